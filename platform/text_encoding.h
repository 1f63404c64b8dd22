#pragma once

#include <string>
#include <string_view>

namespace platform {

// The statistics file is handled as UTF-8 text, but files written on Windows
// come in its code page or in UTF-16. These turn a file's bytes into UTF-8
// text and back, so that such a file is read right and written back in its
// own encoding, byte for byte where nothing changed.

enum class TextEncoding { Utf8, Windows1252, Utf16LE, Utf16BE };

// A file's bytes as UTF-8 text, and how to write the text back.
struct DecodedText {
    // UTF-8. From UTF-16 it starts with the byte-order mark (EF BB BF) and
    // may hold lone surrogates in their 3-byte form (ED A0 80 to ED BF BF).
    std::string text;
    TextEncoding encoding = TextEncoding::Utf8;
    // UTF-16 only: an odd final byte, kept so it is written back.
    std::string trailing;
};

// Which encoding the bytes are in, and their text:
// - starting FF FE: Utf16LE; FE FF: Utf16BE. The byte-order mark is decoded
//   as U+FEFF, so encoding the text back re-creates it. A lone surrogate
//   becomes its 3-byte generalized UTF-8 form, so it survives a round trip.
// - otherwise valid UTF-8 (ASCII included): Utf8, the text is the bytes (a
//   UTF-8 byte-order mark stays in it).
// - otherwise Windows1252: each byte its character; the five bytes the code
//   page leaves undefined (81 8D 8F 90 9D) become U+0081 and so on, so they
//   survive a round trip too.
// For any bytes, encodeText of the result gives the bytes back.
DecodedText decodeText(std::string_view bytes);

// text (UTF-8, possibly with the surrogate forms decodeText makes) as bytes
// in encoding, followed by trailing for UTF-16; for Utf8 out is text as it
// is. False, with out left as it was, when encoding is Windows1252 and some
// character has no byte in it, or when encoding is Windows1252 or UTF-16 and
// text is no such UTF-8: the caller then writes UTF-8 instead.
bool encodeText(std::string_view text, TextEncoding encoding, std::string_view trailing,
                std::string& out);

// True when bytes are well-formed UTF-8: no overlong forms, no surrogates,
// nothing above U+10FFFF, no sequence cut short.
bool isValidUtf8(std::string_view bytes);

}  // namespace platform
