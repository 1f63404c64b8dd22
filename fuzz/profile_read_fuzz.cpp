// Any bytes as the statistics file, read the way the program reads it: the
// last player and the high score at start-up, then the counts of the player
// who signs in and of the high score's holder.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/fuzz_support.h"
#include "platform/ini_file.h"
#include "platform/profile_text.h"

namespace {

// Stands for "missing": no read can give it, since values never hold NUL.
const std::string kAbsent("\0absent", 7);

std::string upperAscii(std::string s) {
    for (char& c : s) {
        if (c >= 'a' && c <= 'z') {
            c = static_cast<char>(c - 'a' + 'A');
        }
    }
    return s;
}

std::string swapAsciiCase(std::string s) {
    for (char& c : s) {
        if (c >= 'a' && c <= 'z') {
            c = static_cast<char>(c - 'a' + 'A');
        } else if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return s;
}

// One read, with the properties every read has. Returns the value, or
// kAbsent when the key is missing.
std::string readKey(std::string_view text, const std::string& section, const std::string& key) {
    const std::string value = platform::profileGet(text, section, key, kAbsent);
    const std::string other = platform::profileGet(text, section, key, "");
    if (value == kAbsent) {
        fuzz::check(other.empty(), "a missing key gives its default");
        return value;
    }
    fuzz::check(other == value, "the default counts only when the key is missing", value);
    fuzz::check(value.size() <= 1023, "a read gives at most 1023 characters");
    fuzz::check(value.find_first_of(std::string_view("\0\r\n", 3)) == std::string::npos,
                "a value holds no NUL and no line end", value);
    // Names are matched ignoring ASCII case.
    fuzz::check(
        platform::profileGet(text, swapAsciiCase(section), swapAsciiCase(key), kAbsent) == value,
        "names match ignoring ASCII case", section + "/" + key);
    // Writing back what was read changes nothing a read sees.
    const std::string rewritten = platform::profileWith(text, section, key, value);
    fuzz::check(platform::profileGet(rewritten, section, key, kAbsent) == value,
                "a value written back reads the same", value);
    return value;
}

void readInteger(std::string_view text, const std::string& section, const std::string& key) {
    const std::string value = readKey(text, section, key);
    std::int32_t n = 0;
    if (value != kAbsent && platform::parseProfileInteger(value, n)) {
        std::int32_t again = 0;
        fuzz::check(platform::parseProfileInteger(std::to_string(n), again) && again == n,
                    "a number read writes back as itself", value);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const std::string user = readKey(text, "game", "user");
    readInteger(text, "game", "high");
    const std::string holder = readKey(text, "game", "name");
    for (const std::string& name : {user, holder}) {
        if (name == kAbsent) {
            continue;
        }
        // The sign-in upper-cases the name it files the counts under.
        readInteger(text, upperAscii(name), "games");
        readInteger(text, upperAscii(name), "total");
    }
    return 0;
}
