// Statistics files written on Windows, in its code page or in UTF-16: the
// player finds his name and counts, and the file goes back in its own
// encoding, changed only where the game changed it.

#include <gtest/gtest.h>

#include <string>

#include "platform/ini_file.h"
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

struct Foreign {
    const char* file;
    platform::TextEncoding encoding;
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
    host.answer(records.UserName());  // OK on the name offered
    ASSERT_EQ(records.SignIn(), records::SignInOutcome::SignedIn);
    EXPECT_EQ(host.captions.back(), "Brindlow - " + jerome);
    EXPECT_EQ(records.GamesPlayed(), 3);
    EXPECT_EQ(records.TotalScore(), 50);
    EXPECT_EQ(host.highLabels.back(), "High Score [" + jerome + "]");

    records.RecordGame(10);
    records.saveRecords();
    records.FormClose();

    // Only the two counts changed, in the file's own encoding and line ends.
    const platform::DecodedText before = platform::decodeText(original);
    ASSERT_EQ(before.encoding, GetParam().encoding);
    std::string expected;
    ASSERT_TRUE(platform::encodeText(
        replaced(replaced(before.text, "games=3", "games=4"), "total=50", "total=60"),
        before.encoding, before.trailing, expected));
    EXPECT_EQ(readAll(path), expected);
}

INSTANTIATE_TEST_SUITE_P(Files, ForeignFileTest,
                         testing::Values(Foreign{"windows-1252.ini",
                                                 platform::TextEncoding::Windows1252},
                                         Foreign{"utf-16le.ini", platform::TextEncoding::Utf16LE}),
                         [](const testing::TestParamInfo<Foreign>& p) {
                             return p.param.encoding == platform::TextEncoding::Windows1252
                                        ? std::string("Windows1252")
                                        : std::string("Utf16LE");
                         });

// A name the code page has no letters for turns the file into UTF-8, and
// every name in it still reads back as it was.
TEST(ForeignFileTest, ANameBeyondTheCodePageMakesTheFileUtf8) {
    TempDir dir;
    const std::string path = dir.file("brindlow.ini");
    testing_support::writeAll(path, fixture("windows-1252.ini"));
    testing_support::ScriptedRecordsHost host;
    records::Records records(host, path);
    host.answer("\xD0\x96\xD0\x95\xD0\x9D\xD0\xAF");  // ЖЕНЯ
    ASSERT_EQ(records.SignIn(), records::SignInOutcome::SignedIn);
    records.RecordGame(40);
    records.saveRecords();

    const std::string now = readAll(path);
    EXPECT_TRUE(platform::isValidUtf8(now));
    const platform::IniFile ini(path);
    EXPECT_EQ(ini.ReadString("game", "user", ""), "\xD0\x96\xD0\x95\xD0\x9D\xD0\xAF");
    EXPECT_EQ(ini.ReadString("game", "name", ""), "\xD0\x96\xD0\x95\xD0\x9D\xD0\xAF");
    EXPECT_EQ(ini.ReadInteger("J\xC3\x89R\xC3\x94ME", "games", 0), 3);
    EXPECT_EQ(ini.ReadInteger("ZO\xC3\x8B", "total", 0), 12);
    // The new section keeps the file's line ends.
    EXPECT_NE(now.find("\r\n[\xD0\x96\xD0\x95\xD0\x9D\xD0\xAF]\r\ngames=1\r\n"), std::string::npos)
        << now;
}

}  // namespace
