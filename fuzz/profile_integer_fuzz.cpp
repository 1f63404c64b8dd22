// The integer reader against a separate, deliberately plain model of its
// rules: "0x"/"0X" and more makes the whole text hex; otherwise blanks, an
// optional sign, then decimal digits or "$" and hex digits, nothing after.
// Hex holds at most 32 bits (two's complement, the sign negating them);
// decimal must fit 32 signed bits. Anything else is no number.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "fuzz/fuzz_support.h"
#include "platform/ini_file.h"

namespace {

int hexValue(char c) {
    const std::string_view digits = "0123456789abcdef";
    const char lower = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    const std::size_t at = digits.find(lower);
    return at == std::string_view::npos ? -1 : static_cast<int>(at);
}

// Hex digits to the 32 bits they stand for, when there are at most eight
// significant ones.
std::optional<std::uint32_t> hexBits(std::string_view digits) {
    if (digits.empty()) {
        return std::nullopt;
    }
    for (const char c : digits) {
        if (hexValue(c) < 0) {
            return std::nullopt;
        }
    }
    const std::size_t first = digits.find_first_not_of('0');
    digits = first == std::string_view::npos ? std::string_view("0") : digits.substr(first);
    if (digits.size() > 8) {
        return std::nullopt;
    }
    std::uint64_t value = 0;
    for (const char c : digits) {
        value = value * 16 + static_cast<std::uint64_t>(hexValue(c));
    }
    return static_cast<std::uint32_t>(value);
}

std::int32_t asSigned(std::uint32_t bits) {
    const std::int64_t wide = bits;
    return static_cast<std::int32_t>(bits >= 0x80000000u ? wide - 0x100000000LL : wide);
}

std::optional<std::int32_t> model(std::string_view s) {
    if (s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
        const auto bits = hexBits(s.substr(2));
        return bits ? std::optional(asSigned(*bits)) : std::nullopt;
    }
    while (!s.empty() && (s[0] == ' ' || s[0] == '\t')) {
        s.remove_prefix(1);
    }
    bool negative = false;
    if (!s.empty() && (s[0] == '-' || s[0] == '+')) {
        negative = s[0] == '-';
        s.remove_prefix(1);
    }
    if (!s.empty() && s[0] == '$') {
        const auto bits = hexBits(s.substr(1));
        if (!bits) {
            return std::nullopt;
        }
        return asSigned(negative ? static_cast<std::uint32_t>(0x100000000ULL - *bits) : *bits);
    }
    if (s.empty() || s.find_first_not_of("0123456789") != std::string_view::npos) {
        return std::nullopt;
    }
    const std::size_t first = s.find_first_not_of('0');
    s = first == std::string_view::npos ? std::string_view("0") : s.substr(first);
    if (s.size() > 10) {
        return std::nullopt;
    }
    std::int64_t value = 0;
    for (const char c : s) {
        value = value * 10 + (c - '0');
    }
    value = negative ? -value : value;
    if (value < -2147483648LL || value > 2147483647LL) {
        return std::nullopt;
    }
    return static_cast<std::int32_t>(value);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    constexpr std::int32_t kUntouched = 0x5EED;
    std::int32_t got = kUntouched;
    const bool ok = platform::parseProfileInteger(text, got);
    const std::optional<std::int32_t> expected = model(text);
    fuzz::check(ok == expected.has_value(),
                ok ? "read a number the rules refuse" : "refused a number the rules allow", text);
    if (ok) {
        fuzz::check(got == *expected, "read the wrong value",
                    text + " -> " + std::to_string(got) + ", not " + std::to_string(*expected));
    } else {
        fuzz::check(got == kUntouched, "a refused text leaves the output alone", text);
    }
    return 0;
}
