#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace platform {

// The statistics file is handled as UTF-8 text, but files written on Windows
// come in its code page or in UTF-16, and files edited by hand or by other
// programs mix them. These turn a file's bytes into UTF-8 text and back, so
// that such a file is read right and written back in its own encoding, byte
// for byte where nothing changed.

enum class TextEncoding { Utf8, Windows1252, Utf16LE, Utf16BE, Utf32LE, Utf32BE };

// A line of an 8-bit file, as read and as stored.
struct KeptLine {
    std::string text;   // as decoded, UTF-8
    std::string bytes;  // as in the file
};

// A file's bytes as UTF-8 text, and how to write the text back.
struct DecodedText {
    // UTF-8. From UTF-16 or UTF-32 it starts with the byte-order mark
    // (EF BB BF) when the file does, and may hold lone surrogates in their
    // 3-byte form (ED A0 80 to ED BF BF).
    std::string text;
    // What the file is in. For an 8-bit file, what lines a write changes or
    // adds are written in: Utf8 when any line is UTF-8 beyond ASCII or none
    // needs the code page, Windows1252 otherwise.
    TextEncoding encoding = TextEncoding::Utf8;
    // UTF-16 only: an odd final byte, kept so it is written back.
    std::string trailing;
    // 8-bit files that mix UTF-8 and code-page lines: every line beyond
    // ASCII, in file order, so that a write leaves those lines as they were.
    std::vector<KeptLine> kept;
};

// Which encoding the bytes are in, and their text:
// - starting FF FE 00 00 with more after it, a multiple of 4 bytes and every
//   unit at most U+10FFFF: Utf32LE; 00 00 FE FF and so on: Utf32BE.
// - starting FF FE: Utf16LE; FE FF: Utf16BE. The byte-order mark is decoded
//   as U+FEFF, so encoding the text back re-creates it. A lone surrogate
//   becomes its 3-byte generalized UTF-8 form, so it survives a round trip.
// - without a mark, UTF-16 by the NUL bytes of its first line: every unit up
//   to the first CR or LF unit (or to the end, when there are at least two)
//   a character from U+0001 to U+00FF ("[game]" is 5B 00 67 00 ... little-endian, 00 5B 00 67 ...
//   big-endian). Text never holds NUL bytes, so 8-bit files do not look
//   like this.
// - otherwise 8-bit, decided line by line (CR and LF each end a line): a
//   line that is valid UTF-8 (ASCII included) is its bytes; any other line
//   is Windows-1252, each byte its character, the five bytes the code page
//   leaves undefined (81 8D 8F 90 9D) becoming U+0081 and so on, so they
//   survive a round trip too. A stray code-page byte spoils only its line.
// For any bytes, encodeFile of the result and its own text gives the bytes
// back.
DecodedText decodeText(std::string_view bytes);

// text (UTF-8, possibly with the surrogate forms decodeText makes) as bytes
// in encoding, followed by trailing for UTF-16; for Utf8 out is text as it
// is. False, with out left as it was, when encoding is Windows1252 and some
// character has no byte in it, or when encoding is not Utf8 and text is no
// such UTF-8.
bool encodeText(std::string_view text, TextEncoding encoding, std::string_view trailing,
                std::string& out);

// The bytes to store for text, which is file.text as edited by the profile
// rules (lines changed in place or added, none removed). Lines that are as
// decoded keep their bytes; changed and added lines are written in
// file.encoding. A code-page file that cannot hold a changed line (a
// character it lacks, or bytes that would read back as UTF-8) becomes UTF-16
// little-endian with a byte-order mark, the Unicode form Windows reads too,
// every line converted from what it decoded as. Bytes in text that are no
// UTF-8 are taken as Windows-1252 characters, as a read takes them, so the
// file is never a mix of encodings. Returns the encoding written.
TextEncoding encodeFile(const DecodedText& file, std::string_view text, std::string& out);

// True when bytes are well-formed UTF-8: no overlong forms, no surrogates,
// nothing above U+10FFFF, no sequence cut short.
bool isValidUtf8(std::string_view bytes);

}  // namespace platform
