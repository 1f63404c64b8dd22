#include "platform/text_encoding.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <utility>

namespace platform {

namespace {

constexpr std::string_view kLittleEndianMark = "\xFF\xFE";
constexpr std::string_view kBigEndianMark = "\xFE\xFF";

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

void decodeUtf16(std::string_view bytes, bool bigEndian, DecodedText& decoded) {
    const std::size_t units = bytes.size() / 2;
    const auto unitAt = [bytes, bigEndian](std::size_t i) {
        const std::uint8_t first = byteAt(bytes, 2 * i);
        const std::uint8_t second = byteAt(bytes, 2 * i + 1);
        return static_cast<char32_t>(bigEndian ? (first << 8) | second : (second << 8) | first);
    };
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

void decodeWindows1252(std::string_view bytes, DecodedText& decoded) {
    decoded.text.reserve(bytes.size() * 2);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const std::uint8_t b = byteAt(bytes, i);
        appendUtf8(decoded.text, b >= 0x80 && b < 0xA0 ? kWindows1252High[b - 0x80] : b);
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

}  // namespace

DecodedText decodeText(std::string_view bytes) {
    DecodedText decoded;
    if (bytes.starts_with(kLittleEndianMark)) {
        decoded.encoding = TextEncoding::Utf16LE;
        decodeUtf16(bytes, false, decoded);
    } else if (bytes.starts_with(kBigEndianMark)) {
        decoded.encoding = TextEncoding::Utf16BE;
        decodeUtf16(bytes, true, decoded);
    } else if (isValidUtf8(bytes)) {
        decoded.text = bytes;
    } else {
        decoded.encoding = TextEncoding::Windows1252;
        decodeWindows1252(bytes, decoded);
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
    const bool bigEndian = encoding == TextEncoding::Utf16BE;
    // Built apart from out, so text may even be a view of out.
    std::string bytes;
    bytes.reserve(utf16 ? text.size() * 2 + trailing.size() : text.size());
    std::size_t length = 0;
    for (std::size_t pos = 0; pos < text.size(); pos += length) {
        char32_t c = 0;
        if (!nextChar(text, pos, true, c, length)) {
            return false;
        }
        if (utf16) {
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
