// The players the statistics file holds, as the statistics window lists
// them: every player section with the counts and the average a sign-in
// would show, the high score's holder marked.

#include "records/player_list.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "platform/profile_file.h"
#include "records/records.h"
#include "tests/support/scripted_records_host.h"
#include "tests/support/temp_dir.h"

namespace {

using testing_support::TempDir;

struct Row {
    std::string name;
    std::int32_t games;
    std::int32_t total;
    std::string average;
    bool holdsHighScore;

    bool operator==(const Row&) const = default;
};

std::vector<Row> rowsOf(const records::PlayerList& list) {
    std::vector<Row> rows;
    for (const records::PlayerRecord& p : list.players) {
        rows.push_back({p.name, p.games, p.total, p.average, p.holdsHighScore});
    }
    return rows;
}

void PrintTo(const Row& r, std::ostream* os) {
    *os << "{\"" << r.name << "\", " << r.games << ", " << r.total << ", \"" << r.average << "\", "
        << r.holdsHighScore << "}";
}

// Odd values of every kind, names in several spellings, sections that are
// no player's.
const char* const kSeveralPlayers =
    "[game]\r\nuser=ANN\r\nhigh=120\r\nname=ann\r\n"
    "[ANN]\r\ngames=10\r\ntotal=100\r\n"
    "[Bob]\r\ngames=2\r\ntotal=5\r\n"
    "[CAROL]\r\ngames=lots\r\ntotal=50\r\n"
    "[DAN]\r\ngames=-3\r\ntotal=30\r\n"
    "[EVE]\r\ngames=99999999999\r\ntotal=7\r\n"
    "[FRED]\r\ngames=0x10\r\ntotal=$20\r\n"
    "[GIL]\r\ngames=4\r\ntotal=-10\r\n"
    "[MAX]\r\ngames=1\r\ntotal=2147483647\r\n"
    "[Zo\xC3\xAB]\r\ngames = \"3\"\r\ntotal=10\r\n"
    "[options]\r\nsound=on\r\n"
    "[ann]\r\ngames=99\r\ntotal=99\r\n"
    "[HAL]\r\ntotal=12\r\n"
    "[]\r\ngames=1\r\ntotal=9\r\n"
    "[GAME]\r\ngames=5\r\n"
    "[IDA]\r\ngames=3\r\ntotal=11\r\n"
    "[JO]\r\ngames=3\r\ntotal=-11\r\n";

TEST(PlayerListTest, ListsEveryPlayerAsTheFileHoldsThem) {
    const records::PlayerList list =
        records::listPlayers(platform::ProfileSnapshot(kSeveralPlayers));
    const std::vector<Row> expected = {
        {"ANN", 10, 100, "10", true},  // the holder, named in another case
        {"Bob", 2, 5, "2", false},     // 2.5 goes to the even 2
        {"CAROL", 0, 50, "0", false},  // no number
        {"DAN", -3, 30, "0", false},   // a negative count shows no average
        {"EVE", 0, 7, "0", false},     // past 32 bits
        {"FRED", 16, 32, "2", false},  // both kinds of hex
        {"GIL", 4, -10, "-2", false},  // -2.5 goes to the even -2
        {"MAX", 1, 2147483647, "2147483647", false},
        {"Zo\xC3\xAB", 3, 10, "3", false},  // quoted, blanks around the "="
        {"HAL", 0, 12, "0", false},         // a total without games
        {"", 1, 9, "9", false},             // OK on an empty name
        {"IDA", 3, 11, "4", false},         // 3.67 to the nearest, not cut to 3
        {"JO", 3, -11, "-4", false},        // and -3.67 to -4
    };
    EXPECT_EQ(rowsOf(list), expected);
    EXPECT_TRUE(list.hasHighScore);
    EXPECT_EQ(list.highScore, 120);
    EXPECT_EQ(list.holder, "ann");
}

// Each row shows what Panel4 shows when that player signs in.
TEST(PlayerListTest, EachAverageIsTheOneTheSignInShows) {
    TempDir dir;
    const std::string path = dir.file("brindlow.ini");
    testing_support::writeAll(path, kSeveralPlayers);
    const records::StoredPlayers stored = records::readPlayers(path, platform::realWriteOps());
    ASSERT_EQ(stored.failure, "");
    ASSERT_EQ(stored.list.players.size(), 13u);
    for (const records::PlayerRecord& player : stored.list.players) {
        SCOPED_TRACE(player.name);
        testing_support::ScriptedRecordsHost host;
        records::Records signedIn(host, path);
        signedIn.SignIn(player.name);
        EXPECT_EQ(signedIn.GamesPlayed(), player.games);
        EXPECT_EQ(signedIn.TotalScore(), player.total);
        // The box starts with "0" and keeps it when the player has no games.
        EXPECT_EQ(host.averages.empty() ? "0" : host.averages.back(), player.average);
        EXPECT_EQ(host.highScores.back(), std::to_string(stored.list.highScore));
        EXPECT_EQ(host.highLabels.back(), "High Score [" + stored.list.holder + "]");
    }
}

TEST(PlayerListTest, MarksTheHolderOnlyWhereTheFileNamesOne) {
    struct Case {
        const char* what;
        const char* game;  // the game section's lines
        bool hasHighScore;
        std::int32_t high;
        std::vector<bool> marks;  // ANN, BOB
    };
    const Case cases[] = {
        {"no game section", "", false, 0, {false, false}},
        {"nothing recorded", "[game]\nhigh=0\nname=\n", false, 0, {false, false}},
        {"held by a player", "[game]\nhigh=50\nname=BOB\n", true, 50, {false, true}},
        {"held by one no longer listed", "[game]\nhigh=50\nname=ZOE\n", true, 50, {false, false}},
        {"a score that is no number", "[game]\nhigh=lots\nname=ANN\n", true, 0, {true, false}},
        {"a negative score", "[game]\nhigh=-7\nname=ANN\n", true, -7, {true, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string text =
            std::string(c.game) + "[ANN]\ngames=1\ntotal=3\n[BOB]\ngames=2\ntotal=4\n";
        const records::PlayerList list = records::listPlayers(platform::ProfileSnapshot(text));
        EXPECT_EQ(list.hasHighScore, c.hasHighScore);
        EXPECT_EQ(list.highScore, c.high);
        ASSERT_EQ(list.players.size(), 2u);
        EXPECT_EQ(list.players[0].holdsHighScore, c.marks[0]);
        EXPECT_EQ(list.players[1].holdsHighScore, c.marks[1]);
    }
}

std::string utf16le(const std::u16string& text) {
    std::string bytes;
    for (const char16_t unit : text) {
        bytes.push_back(static_cast<char>(unit & 0xFF));
        bytes.push_back(static_cast<char>(unit >> 8));
    }
    return bytes;
}

// Names come out as UTF-8 whatever the file's encoding; a missing or
// unusable file lists nobody and is no failure.
TEST(PlayerListTest, ReadsEveryEncodingAndNothingFromWhatIsNoFile) {
    struct Case {
        const char* what;
        std::string bytes;
        bool folderInstead;  // a folder where the file would be
        std::vector<std::string> names;
    };
    const Case cases[] = {
        {"UTF-16 with a byte-order mark",
         utf16le(u"\uFEFF[game]\r\nhigh=9\r\n[Zo\u00EB]\r\ngames=1\r\ntotal=9\r\n[\u738B]\r\n"
                 u"games=2\r\ntotal=4\r\n"),
         false,
         {"Zo\xC3\xAB", "\xE7\x8E\x8B"}},
        {"UTF-16 without a mark",
         utf16le(u"[Jos\u00E9]\r\ngames=1\r\ntotal=2\r\n"),
         false,
         {"Jos\xC3\xA9"}},
        {"code page and UTF-8 lines",
         "[Jos\xE9]\r\ngames=1\r\ntotal=2\r\n[Zo\xC3\xAB]\r\ngames=1\r\ntotal=2\r\n",
         false,
         {"Jos\xC3\xA9", "Zo\xC3\xAB"}},
        {"empty file", "", false, {}},
        {"no players, only the game section", "[game]\r\nuser=ANN\r\n", false, {}},
        {"a folder in the file's place", "", true, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        const std::string path = dir.file("brindlow.ini");
        if (c.folderInstead) {
            std::filesystem::create_directory(path);
        } else {
            testing_support::writeAll(path, c.bytes);
        }
        const records::StoredPlayers stored = records::readPlayers(path, platform::realWriteOps());
        EXPECT_EQ(stored.failure, "");
        std::vector<std::string> names;
        for (const records::PlayerRecord& p : stored.list.players) {
            names.push_back(p.name);
        }
        EXPECT_EQ(names, c.names);
    }
    const TempDir dir;
    EXPECT_TRUE(records::readPlayers(dir.file("missing/brindlow.ini"), platform::realWriteOps())
                    .list.players.empty());
    EXPECT_TRUE(records::readPlayers("", platform::realWriteOps()).list.players.empty());
}

// A file of as many players as the size limit lets in lists every one.
TEST(PlayerListTest, ListsAFileOfManyPlayersInFileOrder) {
    std::string text = "[game]\nhigh=5\nname=P99999\n";
    constexpr int kPlayers = 100000;
    for (int i = 0; i < kPlayers; ++i) {
        text.append("[P").append(std::to_string(i)).append("]\ngames=1\ntotal=");
        text.append(std::to_string(i)).append("\n");
    }
    const records::PlayerList list = records::listPlayers(platform::ProfileSnapshot(text));
    ASSERT_EQ(list.players.size(), static_cast<std::size_t>(kPlayers));
    EXPECT_EQ(list.players[1234].name, "P1234");
    EXPECT_EQ(list.players[1234].average, "1234");
    EXPECT_TRUE(list.players.back().holdsHighScore);
}

}  // namespace
