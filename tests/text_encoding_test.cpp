/*
 * Checks that bytes in UTF-8, Windows-1252, UTF-16 or UTF-32 decode to UTF-8 text and can be
 * written back without loss. The result of decodeText carries the text, the encoding found and any
 * left-over bytes; encodeFile takes that result with the new text, so that unchanged lines can
 * keep their bytes where the encoding stays. The case tables fix exact results for chosen inputs,
 * while the round-trip tests push exhaustive and random bytes through roundTrips, which asks only
 * that output equals input. encodeText is tested apart, as the conversion that can fail. Files
 * read from disk are also queried with profileGet after decoding.
 */
#include "platform/text_encoding.h"
#include "platform/profile_text.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <cstdio>
#include <iterator>
#include <random>
#include <string>
#include <string_view>
#include <vector>

using platform::DecodedText;
using platform::decodeText;
using platform::encodeFile;
using platform::encodeText;
using platform::isValidUtf8;
using platform::TextEncoding;
using namespace std::string_literals;

namespace {

// Works for any case struct with a name member. GoogleTest accepts only letters, digits and
// underscores in these names and wants them unique within a suite, so a new row needs a fresh name
// without spaces or dashes.
template <typename Case>
std::string caseName(const testing::TestParamInfo<Case>& param) {
    return param.param.name;
}

// Lets failures show NULs and malformed bytes that would print badly as text: "A\xC9" becomes "41
// C9 ", with a space after the last byte too.
std::string hex(std::string_view bytes) {
    std::string out;
    for (const char c : bytes) {
        // Exactly two digits, the space and the terminating NUL. The cast to unsigned char below
        // keeps it so: a negative char would widen to FFFFFFC9 and be cut short.
        char digits[4];
        std::snprintf(digits, sizeof digits, "%02X ", static_cast<unsigned char>(c));
        out += digits;
    }
    return out;
}

// Encodes the decoded text unchanged, so encodeFile has to give back both the same encoding and
// the same bytes. Returning an AssertionResult lets the caller's ASSERT_TRUE print the bytes that
// failed.
testing::AssertionResult roundTrips(std::string_view bytes) {
    const DecodedText decoded = decodeText(bytes);
    std::string out;
    if (encodeFile(decoded, decoded.text, out) != decoded.encoding) {
        return testing::AssertionFailure() << "another encoding back for " << hex(bytes);
    }
    if (out != bytes) {
        return testing::AssertionFailure() << hex(bytes) << "came back as " << hex(out);
    }
    return testing::AssertionSuccess();
}

// Both constants must stay above the case tables: globals of one source file are initialised in
// order of definition, and the tables copy these strings while they are being built.
const std::string kMark = "\xEF\xBB\xBF";       // U+FEFF, as a UTF-16 file's text starts
const std::string kEmoji = "\xF0\x9F\x98\x80";  // U+1F600, a surrogate pair in UTF-16

struct DecodeCase {
    const char* name;
    std::string bytes;
    TextEncoding encoding;
    // UTF-8, except that an unpaired surrogate is held in three-byte form, as ED A0 BD for D83D. A
    // byte-order mark stays in the text, as kMark.
    std::string text;
    // What is left after the last whole UTF-16 unit: 41 00 42 after a little-endian mark gives the
    // text "A" and the trailing byte 42.
    std::string trailing;
};

class DecodeTest : public testing::TestWithParam<DecodeCase> {};

// Strings are compared through hex so that a mismatch in a NUL or a surrogate is readable. The
// last check needs no column of its own, since the expected output is the input.
TEST_P(DecodeTest, DecodesAndEncodesBack) {
    const DecodeCase& c = GetParam();
    const DecodedText decoded = decodeText(c.bytes);
    EXPECT_EQ(decoded.encoding, c.encoding);
    EXPECT_EQ(hex(decoded.text), hex(c.text));
    EXPECT_EQ(hex(decoded.trailing), hex(c.trailing));
    EXPECT_TRUE(roundTrips(c.bytes));
}

// Rows with a NUL in them need the s suffix; a plain literal would end at the first NUL. In
// Utf16LEPair, 3D D8 00 DE are the units D83D and DE00, and 10000 + (3D << 10) + 200 is 1F600, all
// in hex. In Utf32AboveRangeIsUtf16 the last four bytes would be 110000, one past the highest code
// point, so FF FE is taken as a UTF-16 mark and the zeros after it as NUL characters. Six bytes
// are no whole number of UTF-32 units, which decides Utf32CutShortIsUtf16 the same way.
const DecodeCase kDecodeCases[] = {
    {"Empty", "", TextEncoding::Utf8, "", ""},
    {"Ascii", "[game]\r\nhigh=36\r\n", TextEncoding::Utf8, "[game]\r\nhigh=36\r\n", ""},
    {"Utf8", "user=JÉRÔME\n", TextEncoding::Utf8, "user=JÉRÔME\n", ""},
    {"Utf8MarkKept", kMark + "[a]", TextEncoding::Utf8, kMark + "[a]", ""},
    {"Windows1252", "user=J\xC9R\xD4ME\r\n", TextEncoding::Windows1252, "user=JÉRÔME\r\n", ""},
    {"Windows1252Undefined", "\x81\x8D\x8F\x90\x9D", TextEncoding::Windows1252,
     "\xC2\x81\xC2\x8D\xC2\x8F\xC2\x90\xC2\x9D", ""},
    {"Windows1252Nul", "\xE9\0"s, TextEncoding::Windows1252, "é\0"s, ""},
    {"Windows1252AfterUtf8Mark", kMark + "\xE9", TextEncoding::Windows1252, "ï»¿é", ""},
    {"LoneFF", "\xFF", TextEncoding::Windows1252, "ÿ", ""},
    {"Utf16LEMarkOnly", "\xFF\xFE", TextEncoding::Utf16LE, kMark, ""},
    {"Utf16BEMarkOnly", "\xFE\xFF", TextEncoding::Utf16BE, kMark, ""},
    {"Utf16LE", "\xFF\xFE\x41\0\xE9\0\x16\x04\r\0\n\0"s, TextEncoding::Utf16LE, kMark + "AéЖ\r\n",
     ""},
    {"Utf16BE", "\xFE\xFF\0A\0\xE9\x04\x16\0\r\0\n"s, TextEncoding::Utf16BE, kMark + "AéЖ\r\n", ""},
    {"Utf16LENul", "\xFF\xFE\0\0"s, TextEncoding::Utf16LE, kMark + "\0"s, ""},
    {"Utf16LEPair", "\xFF\xFE\x3D\xD8\x00\xDE"s, TextEncoding::Utf16LE, kMark + kEmoji, ""},
    {"Utf16BEPair", "\xFE\xFF\xD8\x3D\xDE\x00"s, TextEncoding::Utf16BE, kMark + kEmoji, ""},
    {"LoneHighAtEnd", "\xFF\xFE\x3D\xD8", TextEncoding::Utf16LE, kMark + "\xED\xA0\xBD", ""},
    {"LoneLowFirst", "\xFE\xFF\xDE\x00\x00\x41"s, TextEncoding::Utf16BE, kMark + "\xED\xB8\x80\x41",
     ""},
    {"HighBeforePair", "\xFF\xFE\x3D\xD8\x3D\xD8\x00\xDE"s, TextEncoding::Utf16LE,
     kMark + "\xED\xA0\xBD" + kEmoji, ""},
    {"LowBeforeHigh", "\xFF\xFE\x00\xDE\x3D\xD8"s, TextEncoding::Utf16LE,
     kMark + "\xED\xB8\x80\xED\xA0\xBD", ""},
    {"OddFinalByte", "\xFF\xFE\x41\x00\x42"s, TextEncoding::Utf16LE, kMark + "A", "B"},
    {"MarkAndOddByte", "\xFE\xFF\x00"s, TextEncoding::Utf16BE, kMark, "\0"s},
    {"HighBeforeOddByte", "\xFF\xFE\x3D\xD8\xDE"s, TextEncoding::Utf16LE, kMark + "\xED\xA0\xBD",
     "\xDE"},
    // 8-bit files are read line by line: a stray code-page byte spoils no
    // other line, and UTF-8 beyond ASCII anywhere makes a UTF-8 file.
    {"CodePageLineInUtf8", "a=\xC3\x89\r\nb=\xC9\nc=\xC3\x89"s, TextEncoding::Utf8,
     "a=É\r\nb=É\nc=É", ""},
    {"CodePageLinesAndAscii", "[a]\r\nb=\xC9\rc=\x80"s, TextEncoding::Windows1252,
     "[a]\r\nb=É\rc=€", ""},
    {"Utf8MarkMakesUtf8", kMark + "[a]\nb=\xC9", TextEncoding::Utf8, kMark + "[a]\nb=É", ""},
    // Without a mark, UTF-16 is known by the NUL bytes of its first line.
    {"Utf16LEUnmarked", "[\0\xC9\0]\0\r\0\n\0"s, TextEncoding::Utf16LE, "[É]\r\n", ""},
    {"Utf16BEUnmarked", "\0[\0\xC9\0]\0\n"s, TextEncoding::Utf16BE, "[É]\n", ""},
    {"Utf16LEUnmarkedOneLine", "[\0a\0]\0"s, TextEncoding::Utf16LE, "[a]", ""},
    {"Utf16LEUnmarkedLaterLinesAnything", "[\0\xC9\0]\0\n\0\x16\x04\n\0"s, TextEncoding::Utf16LE,
     "[É]\nЖ\n", ""},
    {"Utf16LEUnmarkedOddByte", "a\0=\0\n\0x"s, TextEncoding::Utf16LE, "a=\n", "x"},
    {"WideUnitInFirstLineIsNoUtf16", "a\0\x16\x04\n\0"s, TextEncoding::Utf8, "a\0\x16\x04\n\0"s,
     ""},
    {"OneUnitIsNoUtf16", "a\0"s, TextEncoding::Utf8, "a\0"s, ""},
    {"NoLineEndUnitIsNoUtf16", "a\0bc\r\n"s, TextEncoding::Utf8, "a\0bc\r\n"s, ""},
    {"Utf32LE", "\xFF\xFE\0\0A\0\0\0\x00\xF6\x01\0"s, TextEncoding::Utf32LE, kMark + "A" + kEmoji,
     ""},
    {"Utf32BE", "\0\0\xFE\xFF\0\0\0A\0\0\x04\x16"s, TextEncoding::Utf32BE, kMark + "AЖ", ""},
    {"Utf32BEMarkOnly", "\0\0\xFE\xFF"s, TextEncoding::Utf32BE, kMark, ""},
    {"Utf32LoneSurrogate", "\xFF\xFE\0\0\x00\xD8\0\0"s, TextEncoding::Utf32LE,
     kMark + "\xED\xA0\x80", ""},
    {"Utf32AboveRangeIsUtf16", "\xFF\xFE\0\0\0\0\x11\0"s, TextEncoding::Utf16LE,
     kMark + "\0\0\x11"s, ""},
    {"Utf32CutShortIsUtf16", "\xFF\xFE\0\0A\0"s, TextEncoding::Utf16LE, kMark + "\0A"s, ""},
};

// With caseName a single row can be run by name, as Cases/DecodeTest.DecodesAndEncodesBack/LoneFF,
// and its name doesn't shift when rows are added.
INSTANTIATE_TEST_SUITE_P(Cases, DecodeTest, testing::ValuesIn(kDecodeCases), caseName<DecodeCase>);

TEST(Windows1252Test, Bytes80To9FAreTheCodePageCharacters) {
    struct Mapping {
        char byte;
        const char* character;
    };
    const Mapping kDefined[] = {
        {'\x80', "€"}, {'\x82', "‚"}, {'\x83', "ƒ"}, {'\x84', "„"}, {'\x85', "…"}, {'\x86', "†"},
        {'\x87', "‡"}, {'\x88', "ˆ"}, {'\x89', "‰"}, {'\x8A', "Š"}, {'\x8B', "‹"}, {'\x8C', "Œ"},
        {'\x8E', "Ž"}, {'\x91', "‘"}, {'\x92', "’"}, {'\x93', "“"}, {'\x94', "”"}, {'\x95', "•"},
        {'\x96', "–"}, {'\x97', "—"}, {'\x98', "˜"}, {'\x99', "™"}, {'\x9A', "š"}, {'\x9B', "›"},
        {'\x9C', "œ"}, {'\x9E', "ž"}, {'\x9F', "Ÿ"},
    };
    // The range has 32 bytes, and 81, 8D, 8F, 90 and 9D have no character; the
    // Windows1252Undefined row covers those five. The count catches a row dropped from the list.
    ASSERT_EQ(std::size(kDefined), 27u);
    for (const Mapping& m : kDefined) {
        SCOPED_TRACE(m.character);
        // Bytes 80 to 9F are continuation bytes in UTF-8, so one straight after "=" can't be valid
        // there and the line has to be read by the code page.
        const std::string bytes = "x="s + m.byte;
        const DecodedText decoded = decodeText(bytes);
        EXPECT_EQ(decoded.encoding, TextEncoding::Windows1252);
        EXPECT_EQ(decoded.text, "x="s + m.character);
        std::string out;
        EXPECT_TRUE(encodeText(m.character, TextEncoding::Windows1252, "", out));
        EXPECT_EQ(hex(out), hex(std::string(1, m.byte)));
    }
}

// No byte from A0 to FF is valid UTF-8 alone, so each one must be taken as Windows-1252. For
// example, E9 is at or above C0, so its UTF-8 is C3 followed by E9 - 40 = A9, which is "é".
TEST(Windows1252Test, BytesA0ToFFAreTheSameCodePoints) {
    // The counter is an int because an 8-bit one could never pass FF to end the loop.
    for (int b = 0xA0; b <= 0xFF; ++b) {
        SCOPED_TRACE(b);
        const std::string byte(1, static_cast<char>(b));
        // U+00A0..U+00FF in UTF-8: C2 A0..C2 BF, then C3 80..C3 BF.
        const std::string utf8 = {static_cast<char>(b < 0xC0 ? 0xC2 : 0xC3),
                                  static_cast<char>(b < 0xC0 ? b : b - 0x40)};
        const DecodedText decoded = decodeText(byte);
        EXPECT_EQ(decoded.encoding, TextEncoding::Windows1252);
        EXPECT_EQ(hex(decoded.text), hex(utf8));
        std::string out;
        EXPECT_TRUE(encodeText(utf8, TextEncoding::Windows1252, "", out));
        EXPECT_EQ(hex(out), hex(byte));
    }
}

struct EncodeFailCase {
    const char* name;
    std::string text;
    TextEncoding encoding;
};

class EncodeFailTest : public testing::TestWithParam<EncodeFailCase> {};

// A failed encodeText must leave the output string alone, even when, as in "user=Ж", the
// characters before the bad one could be encoded.
TEST_P(EncodeFailTest, Fails) {
    const EncodeFailCase& c = GetParam();
    std::string out = "before";
    EXPECT_FALSE(encodeText(c.text, c.encoding, "", out));
    EXPECT_EQ(out, "before");
}

// The first three rows are well-formed text with no byte in the code page; the rest are malformed
// UTF-8. F4 90 80 80 would be 110000, just past the last code point. encodeFile is more lenient:
// its table has rows where stray bytes are read by the code page instead.
const EncodeFailCase kEncodeFailCases[] = {
    {"CyrillicIn1252", "user=Ж", TextEncoding::Windows1252},
    {"EmojiIn1252", "user=" + kEmoji, TextEncoding::Windows1252},
    // Byte 80 is the euro sign, so this control character has no byte.
    {"ControlCharacterIn1252", "\xC2\x80", TextEncoding::Windows1252},
    {"SurrogateIn1252", "\xED\xA0\x80", TextEncoding::Windows1252},
    {"CutShortIn1252", "é\xC3", TextEncoding::Windows1252},
    {"StrayContinuationInUtf16LE", "a\x80", TextEncoding::Utf16LE},
    {"OverlongInUtf16BE", "\xC0\x80", TextEncoding::Utf16BE},
    {"AboveRangeInUtf16LE", "\xF4\x90\x80\x80", TextEncoding::Utf16LE},
};

INSTANTIATE_TEST_SUITE_P(Cases, EncodeFailTest, testing::ValuesIn(kEncodeFailCases),
                         caseName<EncodeFailCase>);

// The same output string serves both calls, so the second check also shows that encodeText
// replaces old content and doesn't append. The mark written comes from kMark in the text; none is
// added to it.
TEST(EncodeTest, Utf16WritesCharactersTheCodePageLacks) {
    const std::string text = kMark + "Ж" + kEmoji;
    std::string out;
    ASSERT_TRUE(encodeText(text, TextEncoding::Utf16LE, "", out));
    EXPECT_EQ(hex(out), hex("\xFF\xFE\x16\x04\x3D\xD8\x00\xDE"s));
    ASSERT_TRUE(encodeText(text, TextEncoding::Utf16BE, "", out));
    EXPECT_EQ(hex(out), hex("\xFE\xFF\x04\x16\xD8\x3D\xDE\x00"s));
}

// The text is malformed on purpose: for UTF-8 it is passed through unchecked, unlike in the other
// encodings of EncodeFailTest. The "x" given as third argument must not appear in the output.
TEST(EncodeTest, Utf8IsTheTextAsItIs) {
    const std::string text = "\x80\xED\xA0\x80\xFF";
    std::string out;
    ASSERT_TRUE(encodeText(text, TextEncoding::Utf8, "x", out));
    EXPECT_EQ(out, text);
}

// A file's bytes, the text a write makes of it, and the bytes then stored.
struct EncodeFileCase {
    const char* name;
    std::string before;
    std::string text;
    std::string after;
    // What encodeFile returns, which can differ from the encoding of before when the new text
    // doesn't fit it.
    TextEncoding encoding;
};

class EncodeFileTest : public testing::TestWithParam<EncodeFileCase> {};

// A line whose text is unchanged keeps its stored bytes even if they aren't in the file's main
// encoding. SameTextFromUtf8AndCodePage has three lines of equal text stored in two ways, so each
// line must get back its own bytes, not those of an equal line.
TEST_P(EncodeFileTest, KeepsUnchangedLinesAndWritesTheRestInTheFilesEncoding) {
    const EncodeFileCase& c = GetParam();
    std::string out;
    EXPECT_EQ(encodeFile(decodeText(c.before), c.text, out), c.encoding);
    EXPECT_EQ(hex(out), hex(c.after));
}

// In MixedFileWritesUtf8, "a=É" keeps its byte C9, while the new and the altered line are written
// as UTF-8. CodePageFileMovesToUtf16 is different: Ж has no byte in the code page, so the whole
// file, unchanged lines included, becomes UTF-16LE with a mark. Some letters are spelled \x61 or
// \x62 because a hex escape swallows any hex digits that follow it, so an "a" placed right after
// \x89 would become part of that escape.
const EncodeFileCase kEncodeFileCases[] = {
    {"SameTextFromUtf8AndCodePage", "x=\xC9\nx=\xC3\x89\nx=\xC9", "x=É\nx=É\nx=É",
     "x=\xC9\nx=\xC3\x89\nx=\xC9", TextEncoding::Utf8},
    {"MixedFileWritesUtf8", "a=\xC9\nb=\xC3\x89\n", "a=É\nc=Ж\nb=É!\n",
     "a=\xC9\nc=\xD0\x96\nb=\xC3\x89!\n", TextEncoding::Utf8},
    {"ChangedCodePageLineOfMixedFile", "a=\xC9\nb=\xC3\x89\n", "a=Éa\nb=É\n",
     "a=\xC3\x89\x61\nb=\xC3\x89\n", TextEncoding::Utf8},
    {"CodePageFileTakesWhatFits", "a=\xC9\r\n", "a=É\r\nb=€Ÿ\r\n", "a=\xC9\r\nb=\x80\x9F\r\n",
     TextEncoding::Windows1252},
    {"CodePageFileMovesToUtf16", "a=\xC9\r\n", "a=É\r\nb=Ж\r\n",
     "\xFF\xFE\x61\0=\0\xC9\0\r\0\n\0\x62\0=\0\x16\x04\r\0\n\0"s, TextEncoding::Utf16LE},
    // C3 89 would read back as "É".
    {"CodePageBytesThatReadAsUtf8Move", "a=\xC9\n", "a=É\nb=Ã‰\n",
     "\xFF\xFE\x61\0=\0\xC9\0\n\0\x62\0=\0\xC3\0\x30\x20\n\0"s, TextEncoding::Utf16LE},
    {"AsciiFileWritesUtf8", "[a]\r\n", "[a]\r\nb=É\r\n", "[a]\r\nb=\xC3\x89\r\n",
     TextEncoding::Utf8},
    {"NoUtf8InTextIsCodePage", "[a]\n", "[a]\nb=\xC9\xC3\x89\n", "[a]\nb=\xC3\x89\xC3\x89\n",
     TextEncoding::Utf8},
    {"NoUtf8InTextForUtf16", "\xFF\xFE\x61\0"s, kMark + "a\xC9\xED\xA0\x80",
     "\xFF\xFE\x61\0\xC9\0\0\xD8"s, TextEncoding::Utf16LE},
    {"Utf16StaysUnmarked", "a\0\n\0"s, "a\nb=Ж\n", "a\0\n\0\x62\0=\0\x16\x04\n\0"s,
     TextEncoding::Utf16LE},
    {"Utf32StaysUtf32", "\0\0\xFE\xFF\0\0\0a"s, kMark + "ab", "\0\0\xFE\xFF\0\0\0a\0\0\0b"s,
     TextEncoding::Utf32BE},
};

INSTANTIATE_TEST_SUITE_P(Cases, EncodeFileTest, testing::ValuesIn(kEncodeFileCases),
                         caseName<EncodeFileCase>);

struct Utf8Case {
    const char* name;
    std::string bytes;
    bool valid;
};

class Utf8ValidityTest : public testing::TestWithParam<Utf8Case> {};

TEST_P(Utf8ValidityTest, TellsWellFormedFromMalformed) {
    EXPECT_EQ(isValidUtf8(GetParam().bytes), GetParam().valid);
}

// Limits are tested from both sides. ED 9F BF is D7FF and EE 80 80 is E000, the neighbours of the
// surrogates; F4 8F BF BF is 10FFFF, the last code point. E0 9F BF would be 7FF, which fits in two
// bytes, so the three-byte form is overlong.
const Utf8Case kUtf8Cases[] = {
    {"Empty", "", true},
    {"AsciiWithNul", "a\0b"s, true},
    {"Lowest2Byte", "\xC2\x80", true},
    {"Highest2Byte", "\xDF\xBF", true},
    {"Lowest3Byte", "\xE0\xA0\x80", true},
    {"BelowSurrogates", "\xED\x9F\xBF", true},
    {"AboveSurrogates", "\xEE\x80\x80", true},
    {"ByteOrderMark", "\xEF\xBB\xBF", true},
    {"Lowest4Byte", "\xF0\x90\x80\x80", true},
    {"Highest", "\xF4\x8F\xBF\xBF", true},
    {"Overlong2ByteC0", "\xC0\x80", false},
    {"Overlong2ByteC1", "\xC1\xBF", false},
    {"Overlong3Byte", "\xE0\x80\x80", false},
    {"Overlong3ByteHighest", "\xE0\x9F\xBF", false},
    {"Overlong4Byte", "\xF0\x8F\xBF\xBF", false},
    {"HighSurrogate", "\xED\xA0\x80", false},
    {"LowSurrogate", "\xED\xBF\xBF", false},
    {"AboveRange", "\xF4\x90\x80\x80", false},
    {"LeadF5", "\xF5\x80\x80\x80", false},
    {"LeadFE", "\xFE", false},
    {"LeadFF", "\xFF", false},
    {"LoneContinuation", "a\x80", false},
    {"Truncated2Byte", "a\xC3", false},
    {"Truncated3Byte", "\xE2\x82", false},
    {"Truncated4Byte", "\xF0\x9F\x98", false},
    {"ShortBeforeAscii", "\xE2\x82\x61", false},
    {"Windows1252Name", "J\xC9R\xD4ME", false},
};

INSTANTIATE_TEST_SUITE_P(Cases, Utf8ValidityTest, testing::ValuesIn(kUtf8Cases),
                         caseName<Utf8Case>);

// Covers 1 + 256 + 65536 strings, among them both bare UTF-16 marks. ASSERT_TRUE ends the test at
// the first failure, which keeps a broken rule from flooding the log.
TEST(RoundTripTest, EveryStringOfUpToTwoBytes) {
    ASSERT_TRUE(roundTrips(""));
    for (int a = 0; a < 256; ++a) {
        const std::string one(1, static_cast<char>(a));
        ASSERT_TRUE(roundTrips(one));
        for (int b = 0; b < 256; ++b) {
            ASSERT_TRUE(roundTrips(one + static_cast<char>(b)));
        }
    }
}

// The bytes where the decoding rules change, as plain bytes, after each
// byte-order mark and within UTF-16 code units (D8 and DC start surrogates).
TEST(RoundTripTest, EveryShortStringOfBoundaryBytes) {
    // The length has to be given because the first byte is NUL; without it the string would be
    // empty. It must match the number of bytes listed.
    const std::string kBoundaries(
        "\x00\x41\x7F\x80\x81\x9F\xA0\xBF\xC0\xC2\xDF\xE0\xED\xEF\xF0"
        "\xF4\xF5\xD8\xDC\xFE\xFF",
        21);
    // Built up by length: each pass appends every boundary byte to the strings of the pass before,
    // which lie from begin to end. Four passes give 1 + 21 + 441 + 9261 + 194481 = 204205 strings,
    // each then tried with three prefixes.
    std::vector<std::string> strings{""};
    std::size_t begin = 0;
    for (int length = 1; length <= 4; ++length) {
        // Taken before the pass adds anything. Testing against the growing size would make the
        // loop extend its own results without end.
        const std::size_t end = strings.size();
        for (std::size_t i = begin; i < end; ++i) {
            for (const char b : kBoundaries) {
                strings.push_back(strings[i] + b);
            }
        }
        begin = end;
    }
    for (const std::string& prefix : {""s, "\xFF\xFE"s, "\xFE\xFF"s}) {
        for (const std::string& s : strings) {
            ASSERT_TRUE(roundTrips(prefix + s));
        }
    }
}

TEST(RoundTripTest, RandomStrings) {
    // The fixed seed makes a failure repeatable with the same standard library. The distributions
    // are not specified bit for bit, so another library may produce other strings.
    std::mt19937 rng(20240611);
    const std::array<std::string, 4> kPrefixes = {"", "\xFF\xFE", "\xFE\xFF", kMark};
    // Drawn as int because uniform_int_distribution is not defined for character types.
    std::uniform_int_distribution<int> byte(0, 255);
    std::uniform_int_distribution<std::size_t> length(0, 64);
    for (int n = 0; n < 20000; ++n) {
        std::string s = kPrefixes[n % kPrefixes.size()];
        const std::size_t size = length(rng);
        // A share of ASCII that differs from string to string, so that some are
        // valid UTF-8 throughout.
        const int asciiOnly = byte(rng);
        for (std::size_t i = 0; i < size; ++i) {
            const int b = byte(rng);
            // With asciiOnly at 200, C3 (195) becomes 43 while C9 (201) stays. Values up to 80 hex
            // change nothing, since bytes below that are ASCII already; at 255 only FF survives as
            // a byte beyond ASCII.
            s.push_back(static_cast<char>(b < asciiOnly ? b % 0x80 : b));
        }
        ASSERT_TRUE(roundTrips(s));
    }
}

struct FixtureCase {
    const char* name;
    const char* file;
    TextEncoding encoding;
    // What the decoded text has before "[game]": the mark for a marked file, otherwise nothing.
    std::string textStart;
};

class FixtureTest : public testing::TestWithParam<FixtureCase> {};

TEST_P(FixtureTest, ReadsAsUtf8AndWritesBackTheSameBytes) {
    const FixtureCase& c = GetParam();
    const std::string bytes =
        testing_support::readAll(std::string(BRINDLOW_SOURCE_DIR) + "/tests/data/" + c.file);
    // Ends the test with the file's name rather than with a long mismatch of the whole text below.
    ASSERT_FALSE(bytes.empty()) << c.file;
    const DecodedText decoded = decodeText(bytes);
    EXPECT_EQ(decoded.encoding, c.encoding);
    // Both fixtures must hold this same text with CRLF line ends, so a change to one has to be
    // made in the other and here.
    EXPECT_EQ(decoded.text, c.textStart +
                                "[game]\r\nuser=JÉRÔME\r\nhigh=36\r\nname=JÉRÔME\r\n"
                                "[JÉRÔME]\r\ngames=3\r\ntotal=50\r\n"
                                "[ZOË]\r\ngames=1\r\ntotal=12\r\n");
    EXPECT_EQ(decoded.trailing, "");
    // In the UTF-16 case the mark stands directly before "[game]", so this also shows that
    // profileGet finds a first section behind a mark.
    EXPECT_EQ(platform::profileGet(decoded.text, "game", "user", ""), "JÉRÔME");
    // Another section has a "total" too, with 50, so getting 12 proves that the section name
    // beyond ASCII was matched.
    EXPECT_EQ(platform::profileGet(decoded.text, "ZOË", "total", ""), "12");
    EXPECT_TRUE(roundTrips(bytes));
}

const FixtureCase kFixtureCases[] = {
    {"Windows1252", "windows-1252.ini", TextEncoding::Windows1252, ""},
    {"Utf16LE", "utf-16le.ini", TextEncoding::Utf16LE, kMark},
};

INSTANTIATE_TEST_SUITE_P(Files, FixtureTest, testing::ValuesIn(kFixtureCases),
                         caseName<FixtureCase>);

}  // namespace
