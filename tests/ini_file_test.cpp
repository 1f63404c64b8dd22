/*
 * Pins down how profile integers are parsed and how IniFile reads and writes them. The parser is
 * first run alone over a table of texts, then through ReadInteger on a real file, where a value
 * that does not parse gives way to the caller's default. Writes are checked twice, as exact bytes
 * on disk and by reading the value back. Each file test works in a temporary folder of its own, so
 * no test depends on another.
 */
#include "platform/ini_file.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <optional>
#include <string>
#include <vector>

using platform::IniFile;
using platform::IniWriteError;
using platform::parseProfileInteger;
namespace fs = std::filesystem;

namespace {

constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();

TEST(ParseProfileIntegerTest, FollowsTheClassicRules) {
    struct Case {
        std::string text;
        std::optional<std::int32_t> value;  // nullopt: no number
    };
    // Hex digits are taken as a 32-bit pattern, so 0x80000000 is kMin and 0xFFFFFFFF is -1, while
    // decimals past kMax are refused. Leading zeros do not count towards the width: 0x000000001 is
    // 1, but 0x100000000 is no number. Blanks and a sign may precede a decimal or a $ number, not
    // 0x.
    const std::vector<Case> cases = {
        {"0", 0},
        {"42", 42},
        {"-3", -3},
        {"+7", 7},
        {"  42", 42},
        {"\t 42", 42},
        {"007", 7},
        {"2147483647", kMax},
        {"-2147483648", kMin},
        {"00000000002147483647", kMax},
        {"2147483648", std::nullopt},
        {"-2147483649", std::nullopt},
        {"99999999999999999999999", std::nullopt},
        {"0x1A", 26},
        {"0X1a", 26},
        {"0x7FFFFFFF", kMax},
        {"0x80000000", kMin},
        {"0xFFFFFFFF", -1},
        {"0x000000001", 1},
        {"0x100000000", std::nullopt},
        {"0x", std::nullopt},
        {"0x1G", std::nullopt},
        {"0x1A ", std::nullopt},
        {" 0x1A", std::nullopt},
        {"-0x1A", std::nullopt},
        {"$ff", 255},
        {"$FFFFFFFF", -1},
        {"  $10", 16},
        {"-$1F", -31},
        {"+$1F", 31},
        {"-$80000000", kMin},
        {"$", std::nullopt},
        {"$123456789", std::nullopt},
        {"$-1", std::nullopt},
        {"$fg", std::nullopt},
        {"12abc", std::nullopt},
        {"42 ", std::nullopt},
        {"4 2", std::nullopt},
        {"- 3", std::nullopt},
        {"+", std::nullopt},
        {"-", std::nullopt},
        {"", std::nullopt},
        {"   ", std::nullopt},
        {"1.5", std::nullopt},
        {"1e3", std::nullopt},
        {"\xEF\xBC\x91", std::nullopt},  // a full-width digit one
    };
    for (const Case& c : cases) {
        // A value no case expects: after a refused text it must still be there, so the parser may
        // not touch out on failure.
        std::int32_t out = 12345;
        const bool ok = parseProfileInteger(c.text, out);
        EXPECT_EQ(ok, c.value.has_value()) << '"' << c.text << '"';
        EXPECT_EQ(out, c.value.value_or(12345)) << '"' << c.text << '"';
    }
}

TEST(IniFileTest, ReadsIntegersFromTheFile) {
    testing_support::TempDir dir;
    const std::string path = dir / "brindlow.ini";
    // Binary mode keeps the CRLF endings as written. Blanks around a bare key or value are
    // dropped, while quotes keep the blank in " -3", which the parser then skips.
    std::ofstream(path, std::ios::binary) << "[game]\r\nhigh=0x1A\r\nbad=12abc\r\nempty=\r\n"
                                             "quoted=\" -3\"\r\nspaced =  42  \r\n";
    const IniFile ini(path);
    struct Case {
        const char* key;
        std::int32_t def;
        std::int32_t expected;
    };
    // The key bad is asked with two defaults to show that the default comes back whole, not the 12
    // that its text starts with.
    const Case cases[] = {
        {"high", 0, 26},   {"bad", 0, 0},     {"bad", 9, 9},       {"empty", 5, 5},
        {"quoted", 0, -3}, {"spaced", 0, 42}, {"missing", -1, -1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ini.ReadInteger("GAME", c.key, c.def), c.expected) << c.key;
    }
    EXPECT_EQ(IniFile(dir / "none.ini").ReadInteger("game", "high", 8), 8);
}

TEST(IniFileTest, WritesIntegersAsDecimal) {
    testing_support::TempDir dir;
    const std::string path = dir / "brindlow.ini";
    IniFile ini(path);
    // Every pass writes the same key, so the exact file text also proves that the old value is
    // replaced and not added to.
    for (const std::int32_t value : {0, 26, -5, kMin, kMax}) {
        ini.WriteInteger("BOB", "total", value);
        EXPECT_EQ(testing_support::readAll(path),
                  "[BOB]\r\ntotal=" + std::to_string(value) + "\r\n");
        // 77 is not among the written values, so a read that fell back to its default would show.
        EXPECT_EQ(ini.ReadInteger("bob", "total", 77), value);
    }
    ini.WriteString("game", "name", "BOB");
    EXPECT_EQ(ini.ReadString("Game", "Name", ""), "BOB");
    EXPECT_EQ(ini.ReadString("game", "user", "none"), "none");
}

TEST(IniFileTest, FailedWriteThrowsWithTheFileName) {
    testing_support::TempDir dir;
    const std::string plain = dir / "plain";
    std::ofstream(plain, std::ios::binary) << "[game]\nhigh=1\n";
    struct Case {
        std::optional<std::string> displayName;
        std::string message;
    };
    // Without a display name the message carries the file's last path component, not the whole
    // path.
    const Case cases[] = {
        {std::nullopt, "Unable to write to brindlow.ini"},
        {"stats.ini", "Unable to write to stats.ini"},
    };
    for (const Case& c : cases) {
        // A path below a plain file can never be written.
        IniFile ini = c.displayName ? IniFile(plain + "/brindlow.ini", *c.displayName)
                                    : IniFile(plain + "/brindlow.ini");
        try {
            ini.WriteInteger("game", "high", 2);
            ADD_FAILURE() << "no IniWriteError";
        } catch (const IniWriteError& e) {
            EXPECT_STREQ(e.what(), c.message.c_str());
        }
        EXPECT_THROW(ini.WriteString("game", "name", "X"), IniWriteError);
    }
    // The failed writes must leave the file that stood in the way byte for byte as it was.
    EXPECT_EQ(testing_support::readAll(plain), "[game]\nhigh=1\n");
}

}  // namespace
