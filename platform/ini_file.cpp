/*
 * Gives typed reads and throwing writes on top of a profile file's text. A read from the live file
 * and one from a snapshot apply the same integer rules, so equal text gives equal numbers. Live
 * reads load the file anew on each call, so two of them can straddle another program's save; reads
 * that must agree go through one snapshot. A write's status is turned into an exception in a
 * single place, so callers need not test a result.
 */
#include "platform/ini_file.h"

#include <cstddef>
#include <limits>
#include <string_view>
#include <utility>

namespace platform {

namespace {

int hexDigitValue(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    // Outside 0 to 15, so parseHex32 can tell a bad character from the digit 0.
    return -1;
}

// Hex digits only, at most eight of them after leading zeros, read as the 32
// bits of a two's-complement number (so FFFFFFFF is -1).
bool parseHex32(std::string_view digits, std::uint32_t& out) {
    if (digits.empty()) {
        return false;
    }
    std::uint32_t value = 0;
    int significant = 0;
    for (const char c : digits) {
        const int digit = hexDigitValue(c);
        if (digit < 0) {
            return false;
        }
        // Leading zeros leave the count at 0, so 000000001F passes with two significant digits,
        // while 100000000 is refused at its ninth, before the shift could push its top bit out of
        // value.
        if (significant > 0 || digit != 0) {
            if (++significant > 8) {
                return false;
            }
        }
        value = (value << 4) | static_cast<std::uint32_t>(digit);
    }
    out = value;
    return true;
}

std::int32_t fromBits(std::uint32_t bits) {
    // Two's complement, spelled out so no implementation-defined cast is needed.
    if (bits <= static_cast<std::uint32_t>(std::numeric_limits<std::int32_t>::max())) {
        return static_cast<std::int32_t>(bits);
    }
    // Here bits is at least 0x80000000, so the difference fits a signed 32-bit number: FFFFFFFF
    // gives 2147483647, and adding -2147483648 makes -1.
    return static_cast<std::int32_t>(bits - 0x80000000u) + std::numeric_limits<std::int32_t>::min();
}

}  // namespace

// "0x1A" (the whole text), or blanks then "+"/"-" and decimal digits, or
// blanks, an optional sign and "$" with hex digits ("-$1F" is -31; the sign
// negates the 32 bits modulo 2^32). Nothing may follow the digits.
bool parseProfileInteger(const std::string& text, std::int32_t& out) {
    std::string_view s = text;
    // Tested before blanks and sign are dropped, so " 0x1A" and "-0x1A" reach the decimal loop and
    // fail at the "x", as does a bare "0x".
    if (s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
        std::uint32_t bits = 0;
        if (!parseHex32(s.substr(2), bits)) {
            return false;
        }
        out = fromBits(bits);
        return true;
    }
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) {
        s.remove_prefix(1);
    }
    bool negative = false;
    if (!s.empty() && (s.front() == '+' || s.front() == '-')) {
        negative = s.front() == '-';
        s.remove_prefix(1);
    }
    if (!s.empty() && s.front() == '$') {
        std::uint32_t bits = 0;
        if (!parseHex32(s.substr(1), bits)) {
            return false;
        }
        // Unsigned subtraction wraps instead of overflowing: "-$1F" becomes FFFFFFE1, which is
        // -31, and "-$80000000" stays the lowest value.
        out = fromBits(negative ? 0u - bits : bits);
        return true;
    }
    // Without this, blanks or a sign alone would skip the loop below and read as 0.
    if (s.empty()) {
        return false;
    }
    // Accumulated as a magnitude; the limit is one more for negative numbers.
    const std::int64_t limit =
        negative ? -static_cast<std::int64_t>(std::numeric_limits<std::int32_t>::min())
                 : std::numeric_limits<std::int32_t>::max();
    std::int64_t magnitude = 0;
    for (const char c : s) {
        if (c < '0' || c > '9') {
            return false;
        }
        magnitude = magnitude * 10 + (c - '0');
        // Checked after each digit, so the magnitude is within the limit before the next
        // multiplication and 64 bits cannot overflow, however long the text. "-2147483648" passes;
        // "2147483648" does not.
        if (magnitude > limit) {
            return false;
        }
    }
    // Negated while still 64 bits wide, since 2147483648 has no positive 32-bit form.
    out = static_cast<std::int32_t>(negative ? -magnitude : magnitude);
    return true;
}

namespace {

// The integer rules of a read on the stored text (empty when missing).
std::int32_t integerOf(const std::string& text, std::int32_t def) {
    std::int32_t value = def;
    // A key stored with an empty value therefore reads as def, just like a missing one.
    if (text.empty() || !parseProfileInteger(text, value)) {
        return def;
    }
    return value;
}

}  // namespace

IniWriteError::IniWriteError(const std::string& displayName, std::string path, std::string reason)
    : std::runtime_error("Unable to write to " + displayName),
      path_(std::move(path)),
      reason_(std::move(reason)) {}

std::string IniWriteError::detail() const {
    // With one part missing the other stands alone, without the colon.
    if (path_.empty() || reason_.empty()) {
        return path_.empty() ? reason_ : path_;
    }
    return path_ + ": " + reason_;
}

std::string IniSnapshot::ReadString(const std::string& section, const std::string& key,
                                    const std::string& def) const {
    // stored_ is a reference, so the ProfileSnapshot must outlive this object.
    return stored_.getString(section, key, def);
}

std::int32_t IniSnapshot::ReadInteger(const std::string& section, const std::string& key,
                                      std::int32_t def) const {
    return integerOf(stored_.getString(section, key, ""), def);
}

IniFile::IniFile(std::string path, std::string displayName, WriteOps& ops)
    : file_(std::move(path), ops), displayName_(std::move(displayName)) {}

std::string IniFile::ReadString(const std::string& section, const std::string& key,
                                const std::string& def) const {
    return file_.getString(section, key, def);
}

std::int32_t IniFile::ReadInteger(const std::string& section, const std::string& key,
                                  std::int32_t def) const {
    return integerOf(file_.getString(section, key, ""), def);
}

ProfileSnapshot IniFile::Snapshot() const {
    return file_.snapshot();
}

void IniFile::WriteString(const std::string& section, const std::string& key,
                          const std::string& value) {
    check(file_.writeString(section, key, value));
}

void IniFile::WriteStrings(const std::vector<ProfileEntry>& entries) {
    // An empty list succeeds without touching the file.
    check(file_.writeStrings(entries));
}

// merge runs inside the save, before anything is stored, so an exception it throws reaches the
// caller with the old contents in place. The IniSnapshot it gets refers to a temporary of that
// save and must not be kept.
void IniFile::Update(const Merge& merge) {
    check(file_.update(
        [&merge](const ProfileSnapshot& stored) { return merge(IniSnapshot(stored)); }));
}

void IniFile::check(const WriteStatus& status) const {
    if (!status) {
        // The path is empty when no home folder was found; detail() then gives the reason alone.
        throw IniWriteError(displayName_, file_.path(), status.reason);
    }
}

void IniFile::WriteInteger(const std::string& section, const std::string& key, std::int32_t value) {
    // Plain decimal with "-" for negatives, a form parseProfileInteger accepts over the whole
    // 32-bit range, so the number reads back unchanged.
    WriteString(section, key, std::to_string(value));
}

}  // namespace platform
