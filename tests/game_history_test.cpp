// The game history on real SQLite files: what goes in comes back per player,
// and two writers at once lose nothing.

#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <gtest/gtest.h>
#include <QSqlDatabase>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "history/game_history.h"
#include "history/history_file.h"
#include "tests/support/raw_sqlite.h"
#include "tests/support/temp_dir.h"

// POSIX leaves it to the program to declare this; posix_spawn needs it to hand the environment to
// the child.
extern char** environ;

// Shown by gtest when a comparison fails.
namespace history {
// Must stand in the namespace of GameRecord, because gtest finds it by argument-dependent lookup.
void PrintTo(const GameRecord& g, std::ostream* os) {
    *os << "{" << g.player << ", " << g.playedAt << ", deal " << g.deal << ", score " << g.score
        << ", hands " << g.handsCleared << ", best ";
    if (g.bestLine) {
        *os << (g.bestLine->kind == BestLine::Kind::Cleared ? "cleared " : "blocked ")
            << g.bestLine->value;
    } else {
        *os << "unknown";
    }
    *os << "}";
}
}  // namespace history

namespace {

using history::BestLine;
using history::GameHistory;
using history::GameRecord;
using history::PlayerHistory;
using testing_support::TempDir;

// The defaults give games the same deal and time, so a test names only the fields it is about.
GameRecord game(const std::string& player, std::int32_t score, int hands,
                std::optional<BestLine> best = std::nullopt, std::uint32_t deal = 7,
                std::int64_t at = 1'798'000'000) {
    return {player, at, deal, score, hands, best};
}

std::vector<std::int32_t> scoresOf(const PlayerHistory& h) {
    std::vector<std::int32_t> scores;
    for (const GameRecord& g : h.lastGames) {
        scores.push_back(g.score);
    }
    return scores;
}

TEST(GameHistoryTest, EachPlayerGetsBackTheirOwnGamesWhole) {
    TempDir dir;
    GameHistory kept(dir / "history.sqlite");
    const std::string codePageName = "Jos\xE9";  // not UTF-8: kept byte for byte
    // The records sit at the edges of their fields: the largest 32-bit deal, a negative score, a
    // time before 1970 and one too large for 32 bits.
    const std::vector<GameRecord> games = {
        game("ANN", 120, 1, BestLine{BestLine::Kind::Cleared, 4}, 4294967295u, 0),
        game("BOB", 900, 5),
        game("ann", -3, 0, BestLine{BestLine::Kind::Blocked, 61}, 12345, -1),
        game("Ann", 300, 2, std::nullopt, 1, 9'000'000'000),
        game(codePageName, 50, 1),
        game("ANN", 300, 4),  // equals the best: the earlier one stays the best
        game("ANN", 10, 3),
    };
    std::vector<std::int64_t> ids;
    for (const GameRecord& g : games) {
        std::int64_t id = -1;
        ASSERT_TRUE(kept.record(g, &id).ok());
        ids.push_back(id);
    }
    // A set drops duplicates, so equal sizes mean that each game got its own id.
    EXPECT_EQ(std::set<std::int64_t>(ids.begin(), ids.end()).size(), games.size());

    // Names match as a sign-in matches them: ASCII letters in any case.
    const PlayerHistory ann = kept.read("aNn", 3);
    ASSERT_TRUE(ann.result.ok()) << ann.result.reason;
    // The limit of 3 applies to lastGames alone. The count, the average (10 hands over 5 games,
    // 2.0) and the best cover all of the player's games.
    EXPECT_EQ(ann.games, 5);
    EXPECT_DOUBLE_EQ(ann.averageHandsCleared, (1 + 0 + 2 + 4 + 3) / 5.0);
    ASSERT_TRUE(ann.best.has_value());
    EXPECT_EQ(*ann.best, games[3]);
    // The order is that of recording, not of playedAt: games[3] has the latest time of the three
    // and still comes first.
    EXPECT_EQ(ann.lastGames, (std::vector<GameRecord>{games[3], games[5], games[6]}));
    // Asked for more than there are: all of them, oldest first, every field.
    EXPECT_EQ(kept.read("ANN", 50).lastGames,
              (std::vector<GameRecord>{games[0], games[2], games[3], games[5], games[6]}));
    EXPECT_TRUE(kept.read("ANN", 0).lastGames.empty());

    std::vector<int> hands;
    ASSERT_TRUE(kept.handsCleared("ann", hands).ok());
    EXPECT_EQ(hands, (std::vector<int>{1, 0, 2, 4, 3}));

    const PlayerHistory jose = kept.read(codePageName, 10);
    EXPECT_EQ(jose.lastGames, (std::vector<GameRecord>{games[4]}));
    // Letters past ASCII are not folded: a different player.
    EXPECT_EQ(kept.read("JOS\xC9", 10).games, 0);
    const PlayerHistory nobody = kept.read("NOBODY", 10);
    // A player without games is an empty answer, not an error.
    EXPECT_TRUE(nobody.result.ok());
    EXPECT_EQ(nobody.games, 0);
    EXPECT_FALSE(nobody.best.has_value());
    EXPECT_TRUE(nobody.lastGames.empty());
}

TEST(GameHistoryTest, TheBestLineArrivesAfterItsGameAndCanChange) {
    TempDir dir;
    GameHistory kept(dir / "history.sqlite");
    std::int64_t first = -1;
    std::int64_t second = -1;
    ASSERT_TRUE(kept.record(game("ANN", 1, 0), &first).ok());
    ASSERT_TRUE(kept.record(game("ANN", 2, 0), &second).ok());
    const struct {
        BestLine line;
    } cases[] = {{{BestLine::Kind::Blocked, 88}},
                 {{BestLine::Kind::Cleared, 0}},
                 {{BestLine::Kind::Blocked, 0}}};
    // The cases run on the same row, so each replaces the line before it, changing the kind both
    // ways. A value of 0 must come back as a real line and not as none.
    for (const auto& c : cases) {
        ASSERT_TRUE(kept.setBestLine(second, c.line).ok());
        const PlayerHistory h = kept.read("ANN", 2);
        ASSERT_EQ(h.lastGames.size(), 2u);
        // The other game of the same player stays without a line, as the update goes by id.
        EXPECT_FALSE(h.lastGames[0].bestLine.has_value());
        EXPECT_EQ(h.lastGames[1].bestLine, c.line);
    }
}

TEST(GameHistoryTest, AReadMakesNothingAndTheFirstRecordMakesAPrivateFile) {
    TempDir dir;
    const std::string folder = dir / "data/brindlow";
    const std::string path = folder + "/history.sqlite";
    GameHistory kept(path);
    const PlayerHistory before = kept.read("ANN", 5);
    EXPECT_TRUE(before.result.ok());
    EXPECT_EQ(before.games, 0);
    // Looks at the upper of the two missing folders, so a read that made even part of the path
    // would be noticed.
    EXPECT_FALSE(std::filesystem::exists(dir / "data"));

    ASSERT_TRUE(kept.record(game("ANN", 5, 1)).ok());
    struct stat st {};
    ASSERT_EQ(::stat(folder.c_str(), &st), 0);
    // The wide mask takes in the set-id and sticky bits, so the folder's mode must be exactly
    // 0700.
    EXPECT_EQ(st.st_mode & 07777, 0700u);
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    // For the file only the group and other bits matter; the owner's bits are left open.
    EXPECT_EQ(st.st_mode & 0077, 0u);
    testing_support::RawSqlite raw(path);
    EXPECT_EQ(raw.value("PRAGMA user_version").toInt(), 1);
    EXPECT_EQ(raw.value("SELECT count(*) FROM games").toInt(), 1);
    // Nothing left beside it: the journal goes with each commit.
    EXPECT_EQ(testing_support::entriesOf(folder), std::vector<std::string>{"history.sqlite"});
}

TEST(GameHistoryTest, EachObjectHasItsOwnConnectionAndRemovesIt) {
    TempDir dir;
    {
        // The inner block destroys both objects before the last check, which expects no connection
        // to remain.
        GameHistory one(dir / "history.sqlite");
        GameHistory two(dir / "history.sqlite");
        ASSERT_TRUE(one.record(game("ANN", 1, 0)).ok());
        ASSERT_TRUE(two.record(game("ANN", 2, 0)).ok());
        // Two names for one path: Qt replaces a connection when its name is added again, so a name
        // shared by both objects would break the first.
        EXPECT_EQ(QSqlDatabase::connectionNames().size(), 2);
        // The first object also sees the row the second one committed.
        EXPECT_EQ(scoresOf(one.read("ANN", 5)), (std::vector<std::int32_t>{1, 2}));
    }
    EXPECT_TRUE(QSqlDatabase::connectionNames().isEmpty());
}

constexpr int kGamesEach = 150;

void expectEveryGameOf(GameHistory& kept, const std::vector<std::string>& players) {
    std::vector<std::int32_t> expected;
    for (int i = 0; i < kGamesEach; ++i) {
        expected.push_back(i);
    }
    for (const std::string& player : players) {
        SCOPED_TRACE(player);
        // Asks for twice as many games as were written, so duplicated rows would show up instead
        // of being cut off by the limit.
        const PlayerHistory h = kept.read(player, kGamesEach * 2);
        ASSERT_TRUE(h.result.ok()) << h.result.reason;
        // Scores were written as 0 to 149, so a lost, doubled or reordered game breaks the
        // comparison.
        EXPECT_EQ(scoresOf(h), expected);
    }
}

// Two windows of one process: a connection each, on threads of their own.
TEST(GameHistoryTest, TwoConnectionsWritingAtOnceLoseNothing) {
    TempDir dir;
    const std::string path = dir / "history.sqlite";
    const auto writer = [&](const std::string& player, std::vector<std::string>& failures) {
        // Opened inside the thread, because a Qt SQL connection may be used only by the thread
        // that created it.
        GameHistory kept(path);
        for (int i = 0; i < kGamesEach; ++i) {
            const history::Result r = kept.record(game(player, i, i % 3));
            if (!r.ok()) {
                failures.push_back(r.reason);
            }
        }
    };
    std::vector<std::string> failuresA;
    std::vector<std::string> failuresB;
    // std::thread copies its arguments, so std::ref is needed for the failures to reach the
    // vectors here. Each thread has its own vector and needs no lock.
    std::thread a(writer, "ANN", std::ref(failuresA));
    std::thread b(writer, "BOB", std::ref(failuresB));
    a.join();
    b.join();
    // The streamed front() is evaluated only when the check fails, and then the vector has an
    // element.
    EXPECT_TRUE(failuresA.empty()) << failuresA.front();
    EXPECT_TRUE(failuresB.empty()) << failuresB.front();
    GameHistory kept(path);
    expectEveryGameOf(kept, {"ANN", "BOB"});
}

TEST(GameHistoryTest, TwoProcessesWritingAtOnceLoseNothing) {
    TempDir dir;
    const std::string path = dir / "history.sqlite";
    const std::string count = std::to_string(kGamesEach);
    std::vector<pid_t> children;
    for (const char* player : {"ANN", "BOB"}) {
        // The argument list must end in a null pointer. Both children are started before either is
        // waited for, so their writes can overlap.
        const char* argv[] = {BRINDLOW_HISTORY_WRITER, path.c_str(), player, count.c_str(),
                              nullptr};
        pid_t pid = 0;
        // posix_spawn returns the error number itself, so 0 means success.
        ASSERT_EQ(::posix_spawn(&pid, BRINDLOW_HISTORY_WRITER, nullptr, nullptr,
                                const_cast<char* const*>(argv), environ),
                  0);
        children.push_back(pid);
    }
    for (const pid_t pid : children) {
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        // The exit code has a meaning only after a normal exit, so that is tested first; a child
        // killed by a signal fails here too.
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    }
    GameHistory kept(path);
    expectEveryGameOf(kept, {"ANN", "BOB"});
}

TEST(GameHistoryTest, TheFileLivesInTheUsersDataFolder) {
    struct Case {
        const char* dataHome;  // null: unset
        const char* home;
        std::string expected;
    };
    // Only an absolute XDG_DATA_HOME is used. Unset, empty and relative values all fall back to
    // .local/share under the home folder.
    const Case cases[] = {
        {"/data/me", "/home/me", "/data/me/brindlow/history.sqlite"},
        {nullptr, "/home/me", "/home/me/.local/share/brindlow/history.sqlite"},
        {"", "/home/me", "/home/me/.local/share/brindlow/history.sqlite"},
        {"relative/data", "/home/me", "/home/me/.local/share/brindlow/history.sqlite"},
    };
    const auto keep = [](const char* name) {
        const char* value = std::getenv(name);
        // Copied into a string, since later changes to the environment may invalidate getenv's
        // pointer. An empty optional keeps "unset" apart from "set to nothing".
        return value ? std::optional<std::string>(value) : std::nullopt;
    };
    const std::optional<std::string> dataHome = keep("XDG_DATA_HOME");
    const std::optional<std::string> home = keep("HOME");
    const auto set = [](const char* name, const char* value) {
        // Null removes the variable, while an empty string sets it to nothing; the cases need
        // both.
        if (value == nullptr) {
            ::unsetenv(name);
        } else {
            ::setenv(name, value, 1);
        }
    };
    for (const Case& c : cases) {
        set("XDG_DATA_HOME", c.dataHome);
        set("HOME", c.home);
        // EXPECT lets the loop go on after a mismatch, so the lines that restore the environment
        // are still reached.
        EXPECT_EQ(history::historyFilePath(), c.expected);
    }
    set("XDG_DATA_HOME", dataHome ? dataHome->c_str() : nullptr);
    set("HOME", home ? home->c_str() : nullptr);
}

}  // namespace
