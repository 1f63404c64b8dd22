// Any bytes as the statistics file, read the way the program reads it: the
// bytes decoded to UTF-8 text, then the last player and the high score at
// start-up, then the counts of the player who signs in and of the high
// score's holder.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/fuzz_support.h"
#include "platform/ini_file.h"
#include "platform/profile_text.h"
#include "platform/text_encoding.h"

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

// isValidUtf8 worked out another way: each sequence's code point first,
// then the range a sequence of its length may hold.
bool wellFormedUtf8(std::string_view s) {
    static constexpr std::uint32_t kLowest[] = {0, 0, 0x80, 0x800, 0x10000};
    std::size_t i = 0;
    while (i < s.size()) {
        const auto lead = static_cast<unsigned char>(s[i]);
        std::size_t length = 0;
        if (lead < 0x80) {
            length = 1;
        } else if (lead >= 0xC0 && lead < 0xF8) {
            length = lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        }
        if (length == 0 || s.size() - i < length) {
            return false;
        }
        std::uint32_t c = length == 1 ? lead : lead & (0x7Fu >> length);
        for (std::size_t k = 1; k < length; ++k) {
            const auto b = static_cast<unsigned char>(s[i + k]);
            if ((b & 0xC0) != 0x80) {
                return false;
            }
            c = (c << 6) | (b & 0x3Fu);
        }
        if (c < kLowest[length] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
            return false;
        }
        i += length;
    }
    return true;
}

// True when UTF-16 bytes hold a surrogate code unit that is not half of a
// pair.
bool hasLoneSurrogate(std::string_view bytes, bool bigEndian) {
    bool highBefore = false;
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
        const auto top = static_cast<unsigned char>(bytes[bigEndian ? i : i + 1]) & 0xFC;
        const bool low = top == 0xDC;
        if (highBefore != low) {
            return true;
        }
        highBefore = !low && top == 0xD8;
    }
    return highBefore;
}

// The file's bytes as the program takes them in, with the properties every
// decoding has.
platform::DecodedText decode(std::string_view bytes) {
    const platform::DecodedText decoded = platform::decodeText(bytes);
    std::string back;
    fuzz::check(platform::encodeText(decoded.text, decoded.encoding, decoded.trailing, back) &&
                    back == bytes,
                "encoding the decoded text gives the bytes back", bytes);
    fuzz::check(platform::isValidUtf8(bytes) == wellFormedUtf8(bytes), "UTF-8 judged right", bytes);
    fuzz::check(platform::isValidUtf8(decoded.text) == wellFormedUtf8(decoded.text),
                "UTF-8 judged right", decoded.text);
    const bool marked = bytes.starts_with("\xFF\xFE") || bytes.starts_with("\xFE\xFF");
    fuzz::check(
        (decoded.encoding == platform::TextEncoding::Utf8) == (!marked && wellFormedUtf8(bytes)),
        "exactly the valid UTF-8 without a UTF-16 mark is taken as UTF-8", bytes);
    switch (decoded.encoding) {
        case platform::TextEncoding::Utf8:
            break;
        case platform::TextEncoding::Windows1252:
            fuzz::check(wellFormedUtf8(decoded.text), "code-page text decodes to valid UTF-8",
                        bytes);
            break;
        case platform::TextEncoding::Utf16LE:
        case platform::TextEncoding::Utf16BE: {
            const bool bigEndian = decoded.encoding == platform::TextEncoding::Utf16BE;
            fuzz::check(bytes.starts_with(bigEndian ? "\xFE\xFF" : "\xFF\xFE"),
                        "the mark gives the byte order", bytes);
            fuzz::check(wellFormedUtf8(decoded.text) != hasLoneSurrogate(bytes, bigEndian),
                        "UTF-16 text is valid UTF-8 unless it holds a lone surrogate", bytes);
            fuzz::check(decoded.trailing.size() == bytes.size() % 2,
                        "only an odd final byte is kept aside", bytes);
            break;
        }
    }
    return decoded;
}

// One read, with the properties every read has. Returns the value, or
// kAbsent when the key is missing.
std::string readKey(const platform::DecodedText& file, const std::string& section,
                    const std::string& key) {
    const std::string_view text = file.text;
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
    std::string bytes;
    fuzz::check(platform::encodeText(rewritten, file.encoding, file.trailing, bytes),
                "a value written back can be stored in the file's own encoding", value);
    return value;
}

void readInteger(const platform::DecodedText& file, const std::string& section,
                 const std::string& key) {
    const std::string value = readKey(file, section, key);
    std::int32_t n = 0;
    if (value != kAbsent && platform::parseProfileInteger(value, n)) {
        std::int32_t again = 0;
        fuzz::check(platform::parseProfileInteger(std::to_string(n), again) && again == n,
                    "a number read writes back as itself", value);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const platform::DecodedText file =
        decode(std::string_view(reinterpret_cast<const char*>(data), size));
    const std::string user = readKey(file, "game", "user");
    readInteger(file, "game", "high");
    const std::string holder = readKey(file, "game", "name");
    for (const std::string& name : {user, holder}) {
        if (name == kAbsent) {
            continue;
        }
        // The sign-in upper-cases the name it files the counts under.
        readInteger(file, upperAscii(name), "games");
        readInteger(file, upperAscii(name), "total");
    }
    return 0;
}
