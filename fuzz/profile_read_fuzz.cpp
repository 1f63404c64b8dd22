// Any bytes as the statistics file, read the way the program reads it: the
// bytes decoded to UTF-8 text, then the last player and the high score at
// start-up, then the counts of the player who signs in and of the high
// score's holder.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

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

// Splits at every CR and LF, as an 8-bit file's lines are decided.
std::vector<std::string_view> lines(std::string_view s) {
    std::vector<std::string_view> out;
    std::size_t pos = 0;
    for (std::size_t at = s.find_first_of("\r\n"); at != std::string_view::npos;
         at = s.find_first_of("\r\n", pos)) {
        out.push_back(s.substr(pos, at - pos));
        pos = at + 1;
    }
    out.push_back(s.substr(pos));
    return out;
}

bool ascii(std::string_view s) {
    for (const char c : s) {
        if (static_cast<unsigned char>(c) >= 0x80) {
            return false;
        }
    }
    return true;
}

// An 8-bit file reads line by line: a valid UTF-8 line as it is, any other
// in the code page; it is a code-page file when it has no UTF-8 beyond
// ASCII and some line needs the code page.
void check8Bit(std::string_view bytes, const platform::DecodedText& decoded) {
    fuzz::check(!bytes.starts_with("\xFF\xFE") && !bytes.starts_with("\xFE\xFF"),
                "a file with a UTF-16 mark is never 8-bit", bytes);
    fuzz::check(wellFormedUtf8(decoded.text), "8-bit text decodes to valid UTF-8", bytes);
    const std::vector<std::string_view> from = lines(bytes);
    const std::vector<std::string_view> to = lines(decoded.text);
    fuzz::check(from.size() == to.size(), "decoding keeps the lines", bytes);
    bool utf8BeyondAscii = false;
    bool codePage = false;
    for (std::size_t i = 0; i < from.size() && i < to.size(); ++i) {
        if (wellFormedUtf8(from[i])) {
            fuzz::check(to[i] == from[i], "a UTF-8 line reads as it is", from[i]);
            utf8BeyondAscii = utf8BeyondAscii || !ascii(from[i]);
        } else {
            std::string back;
            fuzz::check(
                platform::encodeText(to[i], platform::TextEncoding::Windows1252, "", back) &&
                    back == from[i],
                "any other line reads in the code page", from[i]);
            codePage = true;
        }
    }
    fuzz::check(
        (decoded.encoding == platform::TextEncoding::Windows1252) == (codePage && !utf8BeyondAscii),
        "a code-page file has no UTF-8 beyond ASCII", bytes);
}

// The file's bytes as the program takes them in, with the properties every
// decoding has.
platform::DecodedText decode(std::string_view bytes) {
    const platform::DecodedText decoded = platform::decodeText(bytes);
    std::string back;
    fuzz::check(
        platform::encodeFile(decoded, decoded.text, back) == decoded.encoding && back == bytes,
        "writing the decoded text unchanged gives the bytes back", bytes);
    fuzz::check(platform::isValidUtf8(bytes) == wellFormedUtf8(bytes), "UTF-8 judged right", bytes);
    fuzz::check(platform::isValidUtf8(decoded.text) == wellFormedUtf8(decoded.text),
                "UTF-8 judged right", decoded.text);
    switch (decoded.encoding) {
        case platform::TextEncoding::Utf8:
        case platform::TextEncoding::Windows1252:
            check8Bit(bytes, decoded);
            break;
        case platform::TextEncoding::Utf16LE:
        case platform::TextEncoding::Utf16BE: {
            const bool bigEndian = decoded.encoding == platform::TextEncoding::Utf16BE;
            const bool marked = bytes.starts_with(bigEndian ? "\xFE\xFF" : "\xFF\xFE");
            // Without a mark: a character below U+0100 first, in the byte
            // order found.
            const std::size_t zero = bigEndian ? 0 : 1;
            fuzz::check(
                marked || (bytes.size() >= 2 && bytes[zero] == '\0' && bytes[1 - zero] != '\0'),
                "UTF-16 has its mark or starts with one NUL byte in its byte order", bytes);
            fuzz::check(wellFormedUtf8(decoded.text) != hasLoneSurrogate(bytes, bigEndian),
                        "UTF-16 text is valid UTF-8 unless it holds a lone surrogate", bytes);
            fuzz::check(decoded.trailing.size() == bytes.size() % 2,
                        "only an odd final byte is kept aside", bytes);
            break;
        }
        case platform::TextEncoding::Utf32LE:
        case platform::TextEncoding::Utf32BE: {
            const bool bigEndian = decoded.encoding == platform::TextEncoding::Utf32BE;
            fuzz::check(bytes.starts_with(bigEndian ? std::string_view("\0\0\xFE\xFF", 4)
                                                    : std::string_view("\xFF\xFE\0\0", 4)) &&
                            bytes.size() % 4 == 0 && decoded.trailing.empty(),
                        "UTF-32 is whole units after its mark", bytes);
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
    // Stored, the file reads back as written, in its own encoding (a
    // code-page file may have to move to UTF-16, which then has its mark).
    std::string bytes;
    const platform::TextEncoding stored = platform::encodeFile(file, rewritten, bytes);
    const bool moved = stored != file.encoding;
    fuzz::check(!moved || (file.encoding == platform::TextEncoding::Windows1252 &&
                           stored == platform::TextEncoding::Utf16LE),
                "a file keeps its encoding, or leaves the code page for UTF-16", value);
    std::string expected(moved ? "\xEF\xBB\xBF" : "");
    expected.append(rewritten);
    fuzz::check(platform::decodeText(bytes).text == expected,
                "a value written back reads back from the file", value);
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
