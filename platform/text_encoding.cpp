#include "platform/text_encoding.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <utility>

namespace platform {

namespace {

constexpr std::string_view kLittleEndianMark = "\xFF\xFE";
constexpr std::string_view kBigEndianMark = "\xFE\xFF";
constexpr std::string_view kLittleEndianMark32("\xFF\xFE\0\0", 4);
constexpr std::string_view kBigEndianMark32("\0\0\xFE\xFF", 4);
// U+FEFF in UTF-8: a text from a marked file starts with it.
constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";
constexpr char32_t kHighestCodePoint = 0x10FFFF;

// Bytes 80..9F of the code page. The five it leaves undefined stand for the
// control characters of their own number, so that every byte has a character
// and any file comes back as it was.
constexpr std::array<char32_t, 32> kWindows1252High = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  //
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,  //
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  //
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

bool isHighSurrogate(char32_t c) {
    return c >= 0xD800 && c <= 0xDBFF;
}

bool isLowSurrogate(char32_t c) {
    return c >= 0xDC00 && c <= 0xDFFF;
}

std::uint8_t byteAt(std::string_view s, std::size_t i) {
    return static_cast<std::uint8_t>(s[i]);
}

// Surrogates get the 3-byte form like any other character below U+10000:
// that is the generalized form a lone one is kept in.
void appendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (c >> 18)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

// The character whose UTF-8 sequence starts at pos, and the sequence's
// length; false when no well-formed sequence starts there. With surrogates,
// the 3-byte forms of U+D800..U+DFFF are taken as well-formed too.
bool nextChar(std::string_view s, std::size_t pos, bool surrogates, char32_t& c,
              std::size_t& length) {
    const std::uint8_t lead = byteAt(s, pos);
    if (lead < 0x80) {
        c = lead;
        length = 1;
        return true;
    }
    // The second byte's range is narrower after some leads: that is what
    // rules out overlong forms, surrogates and anything above U+10FFFF.
    std::uint8_t secondMin = 0x80;
    std::uint8_t secondMax = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        c = lead & 0x1Fu;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        c = lead & 0x0Fu;
        if (lead == 0xE0) {
            secondMin = 0xA0;
        } else if (lead == 0xED && !surrogates) {
            secondMax = 0x9F;
        }
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        c = lead & 0x07u;
        if (lead == 0xF0) {
            secondMin = 0x90;
        } else if (lead == 0xF4) {
            secondMax = 0x8F;
        }
    } else {
        return false;
    }
    if (s.size() - pos < length) {
        return false;
    }
    for (std::size_t i = 1; i < length; ++i) {
        const std::uint8_t b = byteAt(s, pos + i);
        if (b < (i == 1 ? secondMin : 0x80) || b > (i == 1 ? secondMax : 0xBF)) {
            return false;
        }
        c = (c << 6) | (b & 0x3Fu);
    }
    return true;
}

char32_t unit16(std::string_view bytes, std::size_t i, bool bigEndian) {
    const std::uint8_t first = byteAt(bytes, 2 * i);
    const std::uint8_t second = byteAt(bytes, 2 * i + 1);
    return static_cast<char32_t>(bigEndian ? (first << 8) | second : (second << 8) | first);
}

void decodeUtf16(std::string_view bytes, bool bigEndian, DecodedText& decoded) {
    const std::size_t units = bytes.size() / 2;
    const auto unitAt = [bytes, bigEndian](std::size_t i) { return unit16(bytes, i, bigEndian); };
    decoded.text.reserve(bytes.size());
    for (std::size_t i = 0; i < units; ++i) {
        const char32_t unit = unitAt(i);
        if (isHighSurrogate(unit) && i + 1 < units && isLowSurrogate(unitAt(i + 1))) {
            appendUtf8(decoded.text, 0x10000 + ((unit - 0xD800) << 10) + (unitAt(i + 1) - 0xDC00));
            ++i;
        } else {
            appendUtf8(decoded.text, unit);
        }
    }
    if (bytes.size() % 2 != 0) {
        // Pushed, not assigned from a view: GCC 12 at -O2 takes that
        // assignment for an overlapping copy (-Wrestrict).
        decoded.trailing.push_back(bytes.back());
    }
}

char32_t windows1252Char(std::uint8_t b) {
    return b >= 0x80 && b < 0xA0 ? kWindows1252High[b - 0x80] : b;
}

void appendWindows1252Text(std::string& out, std::string_view bytes) {
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        appendUtf8(out, windows1252Char(byteAt(bytes, i)));
    }
}

bool isAscii(std::string_view s) {
    for (const char c : s) {
        if (static_cast<std::uint8_t>(c) >= 0x80) {
            return false;
        }
    }
    return true;
}

// Calls visit(line, end) for each line of s and the CR or LF after it (empty
// for the last line). CR and LF are the same byte in every 8-bit encoding
// and in UTF-8 text, so bytes and text split alike.
template <typename Visit>
void forEachLine(std::string_view s, const Visit& visit) {
    std::size_t pos = 0;
    for (;;) {
        const std::size_t at = s.find_first_of("\r\n", pos);
        if (at == std::string_view::npos) {
            visit(s.substr(pos), std::string_view());
            return;
        }
        visit(s.substr(pos, at - pos), s.substr(at, 1));
        pos = at + 1;
    }
}

// Line by line, so that one line with a code-page byte (a name a Windows
// program added) does not make every UTF-8 name of the file read wrong.
void decode8Bit(std::string_view bytes, DecodedText& decoded) {
    decoded.text.reserve(bytes.size());
    bool utf8BeyondAscii = false;
    bool codePage = false;
    std::vector<KeptLine> beyondAscii;
    forEachLine(bytes, [&](std::string_view line, std::string_view end) {
        const std::size_t begin = decoded.text.size();
        if (isValidUtf8(line)) {
            decoded.text.append(line);
            utf8BeyondAscii = utf8BeyondAscii || !isAscii(line);
        } else {
            appendWindows1252Text(decoded.text, line);
            codePage = true;
        }
        if (!isAscii(line)) {
            beyondAscii.push_back({decoded.text.substr(begin), std::string(line)});
        }
        decoded.text.append(end);
    });
    // A code-page file is one with no UTF-8 beyond ASCII: it gets its lines
    // back byte for byte from the code page, as a file of UTF-8 and ASCII
    // does from UTF-8. Only a mix needs each line's own bytes kept.
    if (utf8BeyondAscii || !codePage) {
        decoded.encoding = TextEncoding::Utf8;
        if (codePage) {
            decoded.kept = std::move(beyondAscii);
        }
    } else {
        decoded.encoding = TextEncoding::Windows1252;
    }
}

bool appendWindows1252(std::string& out, char32_t c) {
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) {
        out.push_back(static_cast<char>(c));
        return true;
    }
    for (std::size_t i = 0; i < kWindows1252High.size(); ++i) {
        if (kWindows1252High[i] == c) {
            out.push_back(static_cast<char>(0x80 + i));
            return true;
        }
    }
    return false;
}

void appendUtf16Unit(std::string& out, char32_t unit, bool bigEndian) {
    const char high = static_cast<char>(unit >> 8);
    const char low = static_cast<char>(unit & 0xFF);
    if (bigEndian) {
        out.push_back(high);
        out.push_back(low);
    } else {
        out.push_back(low);
        out.push_back(high);
    }
}

void appendUtf16(std::string& out, char32_t c, bool bigEndian) {
    if (c < 0x10000) {
        appendUtf16Unit(out, c, bigEndian);
        return;
    }
    const char32_t offset = c - 0x10000;
    appendUtf16Unit(out, 0xD800 + (offset >> 10), bigEndian);
    appendUtf16Unit(out, 0xDC00 + (offset & 0x3FF), bigEndian);
}

void appendUtf32(std::string& out, char32_t c, bool bigEndian) {
    for (int i = 0; i < 4; ++i) {
        const int shift = 8 * (bigEndian ? 3 - i : i);
        out.push_back(static_cast<char>((c >> shift) & 0xFF));
    }
}

char32_t unit32(std::string_view bytes, std::size_t i, bool bigEndian) {
    char32_t unit = 0;
    for (std::size_t k = 0; k < 4; ++k) {
        unit = (unit << 8) | byteAt(bytes, 4 * i + (bigEndian ? k : 3 - k));
    }
    return unit;
}

// The byte order of UTF-32 with its mark, if bytes are that. FF FE 00 00 on
// its own is as much UTF-16 holding a NUL, and is read as that.
std::optional<bool> markedUtf32(std::string_view bytes) {
    if (bytes.size() % 4 != 0) {
        return std::nullopt;
    }
    bool bigEndian = false;
    if (bytes.starts_with(kLittleEndianMark32) && bytes.size() > kLittleEndianMark32.size()) {
        bigEndian = false;
    } else if (bytes.starts_with(kBigEndianMark32)) {
        bigEndian = true;
    } else {
        return std::nullopt;
    }
    for (std::size_t i = 0; i < bytes.size() / 4; ++i) {
        if (unit32(bytes, i, bigEndian) > kHighestCodePoint) {
            return std::nullopt;
        }
    }
    return bigEndian;
}

// The byte order of UTF-16 without a mark, if bytes look like it: its
// first line (units up to the first CR or LF) is ASCII and Latin-1 letters,
// each unit a NUL byte on one side and a character on the other, as a
// profile file's "[game]" is, while an 8-bit text has no NUL bytes at all.
// Only bytes up to the first CR or LF byte decide, and writes never change
// a file's first line, so a file keeps reading the same way after a save.
std::optional<bool> unmarkedUtf16(std::string_view bytes) {
    const std::size_t units = bytes.size() / 2;
    for (const bool bigEndian : {false, true}) {
        std::size_t i = 0;
        for (; i < units; ++i) {
            const char32_t unit = unit16(bytes, i, bigEndian);
            if (unit == '\r' || unit == '\n') {
                return bigEndian;
            }
            if (unit == 0 || unit > 0xFF) {
                break;
            }
        }
        // One unit is too little to tell from two 8-bit characters.
        if (units >= 2 && i == units) {
            return bigEndian;
        }
    }
    return std::nullopt;
}

void decodeUtf32(std::string_view bytes, bool bigEndian, DecodedText& decoded) {
    decoded.text.reserve(bytes.size());
    for (std::size_t i = 0; i < bytes.size() / 4; ++i) {
        appendUtf8(decoded.text, unit32(bytes, i, bigEndian));
    }
}

// text with each byte that starts no well-formed sequence taken as its
// code-page character, as a read takes a line that is no UTF-8.
std::string asUtf8(std::string_view text, bool surrogates) {
    std::string out;
    out.reserve(text.size());
    std::size_t length = 0;
    for (std::size_t pos = 0; pos < text.size(); pos += length) {
        char32_t c = 0;
        if (nextChar(text, pos, surrogates, c, length)) {
            out.append(text.substr(pos, length));
        } else {
            length = 1;
            appendUtf8(out, windows1252Char(byteAt(text, pos)));
        }
    }
    return out;
}

bool isWide(TextEncoding encoding) {
    return encoding != TextEncoding::Utf8 && encoding != TextEncoding::Windows1252;
}

// An 8-bit file's bytes for text: lines kept as they were where they are
// unchanged, others in file.encoding. False when a code-page file cannot
// hold a line.
bool encode8Bit(const DecodedText& file, std::string_view text, std::string& out) {
    // Equal texts stay in file order, so unchanged lines find their own
    // bytes even where a UTF-8 and a code-page line read the same.
    std::multimap<std::string_view, std::string_view> kept;
    for (const KeptLine& line : file.kept) {
        kept.emplace(line.text, line.bytes);
    }
    const bool codePage = file.encoding == TextEncoding::Windows1252;
    std::string bytes;
    bytes.reserve(text.size());
    bool fits = true;
    forEachLine(text, [&](std::string_view line, std::string_view end) {
        if (!fits) {
            return;
        }
        if (const auto it = kept.find(line); it != kept.end()) {
            bytes.append(it->second);
            kept.erase(it);
        } else if (!codePage || isAscii(line)) {
            bytes.append(asUtf8(line, false));
        } else {
            // Code-page bytes that happen to be valid UTF-8 would read back
            // as other letters.
            std::string encoded;
            if (!encodeText(asUtf8(line, false), TextEncoding::Windows1252, "", encoded) ||
                isValidUtf8(encoded)) {
                fits = false;
                return;
            }
            bytes.append(encoded);
        }
        bytes.append(end);
    });
    if (fits) {
        out = std::move(bytes);
    }
    return fits;
}

}  // namespace

DecodedText decodeText(std::string_view bytes) {
    DecodedText decoded;
    if (const std::optional<bool> utf32 = markedUtf32(bytes)) {
        decoded.encoding = *utf32 ? TextEncoding::Utf32BE : TextEncoding::Utf32LE;
        decodeUtf32(bytes, *utf32, decoded);
    } else if (bytes.starts_with(kLittleEndianMark)) {
        decoded.encoding = TextEncoding::Utf16LE;
        decodeUtf16(bytes, false, decoded);
    } else if (bytes.starts_with(kBigEndianMark)) {
        decoded.encoding = TextEncoding::Utf16BE;
        decodeUtf16(bytes, true, decoded);
    } else if (const std::optional<bool> utf16 = unmarkedUtf16(bytes)) {
        decoded.encoding = *utf16 ? TextEncoding::Utf16BE : TextEncoding::Utf16LE;
        decodeUtf16(bytes, *utf16, decoded);
    } else {
        decode8Bit(bytes, decoded);
    }
    return decoded;
}

bool encodeText(std::string_view text, TextEncoding encoding, std::string_view trailing,
                std::string& out) {
    if (encoding == TextEncoding::Utf8) {
        out = text;
        return true;
    }
    const bool utf16 = encoding == TextEncoding::Utf16LE || encoding == TextEncoding::Utf16BE;
    const bool utf32 = encoding == TextEncoding::Utf32LE || encoding == TextEncoding::Utf32BE;
    const bool bigEndian = encoding == TextEncoding::Utf16BE || encoding == TextEncoding::Utf32BE;
    // Built apart from out, so text may even be a view of out.
    std::string bytes;
    bytes.reserve(utf32   ? text.size() * 4
                  : utf16 ? text.size() * 2 + trailing.size()
                          : text.size());
    std::size_t length = 0;
    for (std::size_t pos = 0; pos < text.size(); pos += length) {
        char32_t c = 0;
        if (!nextChar(text, pos, true, c, length)) {
            return false;
        }
        if (utf32) {
            appendUtf32(bytes, c, bigEndian);
        } else if (utf16) {
            appendUtf16(bytes, c, bigEndian);
        } else if (!appendWindows1252(bytes, c)) {
            return false;
        }
    }
    if (utf16) {
        bytes.append(trailing);
    }
    out = std::move(bytes);
    return true;
}

TextEncoding encodeFile(const DecodedText& file, std::string_view text, std::string& out) {
    if (isWide(file.encoding)) {
        // Every character has its units here: nothing can fail.
        encodeText(asUtf8(text, true), file.encoding, file.trailing, out);
        return file.encoding;
    }
    if (encode8Bit(file, text, out)) {
        return file.encoding;
    }
    std::string unicode = asUtf8(text, false);
    if (!unicode.starts_with(kUtf8Mark)) {
        unicode.insert(0, kUtf8Mark);
    }
    encodeText(unicode, TextEncoding::Utf16LE, "", out);
    return TextEncoding::Utf16LE;
}

bool isValidUtf8(std::string_view bytes) {
    std::size_t length = 0;
    for (std::size_t pos = 0; pos < bytes.size(); pos += length) {
        char32_t c = 0;
        if (!nextChar(bytes, pos, false, c, length)) {
            return false;
        }
    }
    return true;
}

}  // namespace platform
