// Statistics files written on Windows, in its code page or in UTF-16, or by
// other tools: the player finds his name and counts, and the file goes back
// in its own encoding, changed only where the game changed it.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ini_file.h"
#include "platform/profile_file.h"
#include "platform/text_encoding.h"
#include "records/records.h"
#include "tests/support/scripted_records_host.h"
#include "tests/support/temp_dir.h"

namespace {

using testing_support::readAll;
using testing_support::TempDir;

std::string fixture(const std::string& name) {
    return readAll(std::string(BRINDLOW_SOURCE_DIR) + "/tests/data/" + name);
}

std::string replaced(std::string text, const std::string& from, const std::string& to) {
    const std::size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    return at == std::string::npos ? text : text.replace(at, from.size(), to);
}

// ASCII text as the file's units: each character with the NUL bytes of
// its width, in the file's byte order.
std::string widened(std::string_view ascii, platform::TextEncoding encoding) {
    int width = 1;
    bool bigEndian = false;
    switch (encoding) {
        case platform::TextEncoding::Utf8:
        case platform::TextEncoding::Windows1252:
            break;
        case platform::TextEncoding::Utf16LE:
        case platform::TextEncoding::Utf16BE:
            width = 2;
            bigEndian = encoding == platform::TextEncoding::Utf16BE;
            break;
        case platform::TextEncoding::Utf32LE:
        case platform::TextEncoding::Utf32BE:
            width = 4;
            bigEndian = encoding == platform::TextEncoding::Utf32BE;
            break;
    }
    std::string out;
    for (const char c : ascii) {
        if (bigEndian) {
            out.append(static_cast<std::size_t>(width - 1), '\0');
        }
        out.push_back(c);
        if (!bigEndian) {
            out.append(static_cast<std::size_t>(width - 1), '\0');
        }
    }
    return out;
}

std::string hex(std::string_view bytes) {
    std::string out;
    for (const char c : bytes) {
        char digits[4];
        std::snprintf(digits, sizeof digits, "%02X ", static_cast<unsigned char>(c));
        out.append(digits);
    }
    return out;
}

struct Foreign {
    const char* file;
    platform::TextEncoding encoding;
    const char* name;
};

class ForeignFileTest : public testing::TestWithParam<Foreign> {};

TEST_P(ForeignFileTest, NamesReadRightAndTheFileGoesBackInItsEncoding) {
    TempDir dir;
    const std::string path = dir.file("brindlow.ini");
    const std::string original = fixture(GetParam().file);
    testing_support::writeAll(path, original);
    const std::string jerome = "J\xC3\x89R\xC3\x94ME";  // JÉRÔME in UTF-8

    testing_support::ScriptedRecordsHost host;
    records::Records records(host, path);
    records.FormCreate();
    ASSERT_EQ(records.UserName(), jerome);
    records.SignIn(records.UserName());  // OK on the name offered
    EXPECT_EQ(host.captions.back(), "Brindlow - " + jerome);
    EXPECT_EQ(records.GamesPlayed(), 3);
    EXPECT_EQ(records.TotalScore(), 50);
    EXPECT_EQ(host.highLabels.back(), "High Score [" + jerome + "]");

    records.RecordGame(10);
    records.saveRecords();
    records.FormClose();

    // Only the two counts changed, in the file's own encoding and line ends;
    // every other byte is as it was.
    const platform::TextEncoding encoding = GetParam().encoding;
    ASSERT_EQ(platform::decodeText(original).encoding, encoding);
    const std::string expected =
        replaced(replaced(original, widened("games=3", encoding), widened("games=4", encoding)),
                 widened("total=50", encoding), widened("total=60", encoding));
    EXPECT_EQ(hex(readAll(path)), hex(expected));
}

INSTANTIATE_TEST_SUITE_P(
    Files, ForeignFileTest,
    testing::Values(
        Foreign{"windows-1252.ini", platform::TextEncoding::Windows1252, "Windows1252"},
        Foreign{"utf-16le.ini", platform::TextEncoding::Utf16LE, "Utf16LE"},
        Foreign{"utf-16le-no-bom.ini", platform::TextEncoding::Utf16LE, "Utf16LEWithoutMark"},
        Foreign{"utf-16be-no-bom.ini", platform::TextEncoding::Utf16BE, "Utf16BEWithoutMark"},
        Foreign{"utf-32le.ini", platform::TextEncoding::Utf32LE, "Utf32LE"},
        // Our UTF-8 file after a Windows program added a player
        // in its code page.
        Foreign{"utf-8-with-1252-line.ini", platform::TextEncoding::Utf8, "Utf8WithACodePageLine"}),
    [](const testing::TestParamInfo<Foreign>& p) { return std::string(p.param.name); });

// A name the code page has no letters for moves the file to UTF-16 with its
// mark, which Windows reads too, and every name in it still reads back as
// it was.
TEST(ForeignFileTest, ANameBeyondTheCodePageMovesTheFileToUtf16) {
    TempDir dir;
    const std::string path = dir.file("brindlow.ini");
    testing_support::writeAll(path, fixture("windows-1252.ini"));
    testing_support::ScriptedRecordsHost host;
    records::Records records(host, path);
    records.SignIn("\xD0\x96\xD0\x95\xD0\x9D\xD0\xAF");  // ЖЕНЯ
    records.RecordGame(40);
    records.saveRecords();

    const std::string now = readAll(path);
    ASSERT_TRUE(now.starts_with("\xFF\xFE"));
    const platform::DecodedText decoded = platform::decodeText(now);
    EXPECT_EQ(decoded.encoding, platform::TextEncoding::Utf16LE);
    const platform::IniFile ini(path);
    EXPECT_EQ(ini.ReadString("game", "user", ""), "\xD0\x96\xD0\x95\xD0\x9D\xD0\xAF");
    EXPECT_EQ(ini.ReadString("game", "name", ""), "\xD0\x96\xD0\x95\xD0\x9D\xD0\xAF");
    EXPECT_EQ(ini.ReadInteger("J\xC3\x89R\xC3\x94ME", "games", 0), 3);
    EXPECT_EQ(ini.ReadInteger("ZO\xC3\x8B", "total", 0), 12);
    // The new section keeps the file's line ends.
    EXPECT_NE(decoded.text.find("\r\n[\xD0\x96\xD0\x95\xD0\x9D\xD0\xAF]\r\ngames=1\r\n"),
              std::string::npos)
        << decoded.text;
}

// Bytes as UTF-16 or UTF-32, for the files of the table below (built
// before any test runs, so a failure shows as bytes no file has).
std::string encoded(const std::string& text, platform::TextEncoding encoding) {
    std::string out;
    return platform::encodeText(text, encoding, "", out) ? out : "(no encoding)";
}

struct Read {
    std::string section;
    std::string key;
    std::string value;
};

// A file as found, what it reads as, what a save stores, and the file then.
struct SaveCase {
    const char* name;
    std::string before;
    std::vector<Read> reads;
    std::vector<platform::ProfileEntry> save;
    std::string after;
};

class SaveTableTest : public testing::TestWithParam<SaveCase> {};

TEST_P(SaveTableTest, ReadsEveryNameAndStoresTheSaveInTheFilesEncoding) {
    const SaveCase& c = GetParam();
    TempDir dir;
    const std::string path = dir.file("brindlow.ini");
    testing_support::writeAll(path, c.before);
    platform::ProfileFile file(path);
    for (const Read& r : c.reads) {
        EXPECT_EQ(file.getString(r.section, r.key, "?"), r.value) << r.section << "/" << r.key;
    }
    const platform::WriteStatus status = file.writeStrings(c.save);
    ASSERT_TRUE(status) << status.reason;
    EXPECT_EQ(hex(readAll(path)), hex(c.after));
    // Every other key still reads as before the save.
    for (const Read& r : c.reads) {
        std::string expected = r.value;
        for (const platform::ProfileEntry& e : c.save) {
            if (e.section == r.section && e.key == r.key) {
                expected = e.value;
            }
        }
        EXPECT_EQ(file.getString(r.section, r.key, "?"), expected) << r.section << "/" << r.key;
    }
}

const std::string kJerome = "J\xC3\x89R\xC3\x94ME";              // JÉRÔME
const std::string kZoe = "ZO\xC3\x8B";                           // ZOË
const std::string kZuri = "Z\xC3\x9CRI";                         // ZÜRI
const std::string kJoel = "JO\xC3\x8BL";                         // JOËL
const std::string kZhenya = "\xD0\x96\xD0\x95\xD0\x9D\xD0\xAF";  // ЖЕНЯ
const std::string kMark = "\xEF\xBB\xBF";                        // U+FEFF

const std::string kWindowsFile =
    "[game]\r\nuser=J\xC9R\xD4ME\r\nhigh=36\r\nname=J\xC9R\xD4ME\r\n[J\xC9R\xD4ME]\r\ngames=3\r\n"
    "total=50\r\n[ZO\xCB]\r\ngames=1\r\ntotal=12\r\n";
const std::string kWindowsText = "[game]\r\nuser=" + kJerome + "\r\nhigh=36\r\nname=" + kJerome +
                                 "\r\n[" + kJerome + "]\r\ngames=3\r\ntotal=50\r\n[" + kZoe +
                                 "]\r\ngames=1\r\ntotal=12\r\n";
const std::vector<Read> kWindowsReads = {
    {"game", "user", kJerome}, {"game", "name", kJerome}, {kJerome, "games", "3"},
    {kZoe, "total", "12"},     {kZoe, "games", "1"},
};
const std::string kSmallText = "[game]\r\nuser=" + kJerome + "\r\n[" + kJerome + "]\r\ngames=3\r\n";
const std::string kSmallTextSaved = "[game]\r\nuser=" + kZhenya + "\r\n[" + kJerome +
                                    "]\r\ngames=3\r\n[" + kZhenya + "]\r\ngames=1\r\n";
const std::vector<Read> kSmallReads = {{"game", "user", kJerome}, {kJerome, "games", "3"}};
const std::vector<platform::ProfileEntry> kZhenyaSave = {{"game", "user", kZhenya},
                                                         {kZhenya, "games", "1"}};

const SaveCase kSaveCases[] = {
    {"CodePageNameThatFitsStaysCodePage",
     kWindowsFile,
     kWindowsReads,
     {{"game", "user", kZoe}, {kZoe, "games", "2"}},
     "[game]\r\nuser=ZO\xCB\r\nhigh=36\r\nname=J\xC9R\xD4ME\r\n[J\xC9R\xD4ME]\r\ngames=3\r\n"
     "total=50\r\n[ZO\xCB]\r\ngames=2\r\ntotal=12\r\n"},
    {"CodePageNameBeyondMovesToUtf16",
     kWindowsFile,
     kWindowsReads,
     {{"game", "user", kZhenya}, {kZhenya, "games", "1"}},
     encoded(kMark + "[game]\r\nuser=" + kZhenya + "\r\nhigh=36\r\nname=" + kJerome + "\r\n[" +
                 kJerome + "]\r\ngames=3\r\ntotal=50\r\n[" + kZoe +
                 "]\r\ngames=1\r\ntotal=12\r\n[" + kZhenya + "]\r\ngames=1\r\n",
             platform::TextEncoding::Utf16LE)},
    // A Windows program added JOËL to our UTF-8 file in its code page: that
    // line reads in the code page, every other as UTF-8.
    {"Utf8FileWithACodePageLine",
     "[game]\r\nuser=" + kZuri + "\r\nhigh=90\r\nname=JO\xCBL\r\n[" + kZuri +
         "]\r\ngames=5\r\ntotal=200\r\n[JO\xCBL]\r\ngames=1\r\ntotal=90\r\n",
     {{"game", "user", kZuri},
      {"game", "name", kJoel},
      {kZuri, "games", "5"},
      {kJoel, "total", "90"}},
     {{"game", "user", kZuri}, {kZuri, "games", "6"}, {kZuri, "total", "230"}},
     "[game]\r\nuser=" + kZuri + "\r\nhigh=90\r\nname=JO\xCBL\r\n[" + kZuri +
         "]\r\ngames=6\r\ntotal=230\r\n[JO\xCBL]\r\ngames=1\r\ntotal=90\r\n"},
    {"Utf8FileStaysUtf8", kSmallText, kSmallReads, kZhenyaSave, kSmallTextSaved},
    {"AsciiFileStaysUtf8",
     "[game]\r\nuser=ADA\r\n",
     {{"game", "user", "ADA"}},
     {{"game", "user", kZoe}},
     "[game]\r\nuser=" + kZoe + "\r\n"},
    {"Utf16LEWithoutMarkStaysSo", encoded(kSmallText, platform::TextEncoding::Utf16LE), kSmallReads,
     kZhenyaSave, encoded(kSmallTextSaved, platform::TextEncoding::Utf16LE)},
    {"Utf16BEWithoutMarkStaysSo", encoded(kSmallText, platform::TextEncoding::Utf16BE), kSmallReads,
     kZhenyaSave, encoded(kSmallTextSaved, platform::TextEncoding::Utf16BE)},
    {"Utf16BEStaysSo", encoded(kMark + kSmallText, platform::TextEncoding::Utf16BE), kSmallReads,
     kZhenyaSave, encoded(kMark + kSmallTextSaved, platform::TextEncoding::Utf16BE)},
    {"Utf32LEStaysSo", encoded(kMark + kSmallText, platform::TextEncoding::Utf32LE), kSmallReads,
     kZhenyaSave, encoded(kMark + kSmallTextSaved, platform::TextEncoding::Utf32LE)},
    {"Utf32BEStaysSo", encoded(kMark + kSmallText, platform::TextEncoding::Utf32BE), kSmallReads,
     kZhenyaSave, encoded(kMark + kSmallTextSaved, platform::TextEncoding::Utf32BE)},
};

INSTANTIATE_TEST_SUITE_P(Files, SaveTableTest, testing::ValuesIn(kSaveCases),
                         [](const testing::TestParamInfo<SaveCase>& p) {
                             return std::string(p.param.name);
                         });

}  // namespace
