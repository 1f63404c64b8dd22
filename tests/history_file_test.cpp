// What the game history does with a file it cannot use: a clear outcome for
// each, play never stopped, and the file left exactly as it was.

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>
#include <filesystem>
#include <functional>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "history/game_history.h"
#include "tests/support/raw_sqlite.h"
#include "tests/support/temp_dir.h"

namespace {

using history::GameHistory;
using history::GameRecord;
using history::Status;
using testing_support::RawSqlite;
using testing_support::TempDir;

const GameRecord kGame{"ANN", 1'798'000'000, 42, 250, 2, std::nullopt};

// A real history holding games of player: the first made as the program
// makes it, the rest copied in one transaction, which is quicker.
void makeHistory(const std::string& path, int games, const std::string& player = "ANN") {
    GameRecord game = kGame;
    game.player = player;
    ASSERT_TRUE(GameHistory(path).record(game).ok());
    RawSqlite raw(path);
    ASSERT_EQ(raw.exec("BEGIN"), "");
    for (int i = 1; i < games; ++i) {
        ASSERT_EQ(raw.exec("INSERT INTO games (player, player_key, played_at, deal, score,"
                           " hands_cleared) SELECT player, player_key, played_at, deal, score,"
                           " hands_cleared FROM games WHERE id = 1"),
                  "");
    }
    ASSERT_EQ(raw.exec("COMMIT"), "");
}

// Everything in folder, name and bytes, so a test can see nothing changed.
std::vector<std::pair<std::string, std::string>> contentsOf(const std::string& folder) {
    std::vector<std::pair<std::string, std::string>> out;
    for (const std::string& name : testing_support::entriesOf(folder)) {
        const std::string path = folder + "/" + name;
        out.emplace_back(name, std::filesystem::is_regular_file(path)
                                   ? testing_support::readAll(path)
                                   : std::string("(not a file)"));
    }
    return out;
}

TEST(HistoryFileTest, AFileThatCannotBeUsedGetsAClearOutcomeAndStaysAsItWas) {
    struct Case {
        const char* what;
        std::function<void(const std::string& path)> make;
        Status recordStatus;
        std::string recordReason;  // after "The game history "
        Status readStatus;
        std::string readReason;
    };
    const std::string damaged = "is damaged and is left as it is: ";
    const std::string newer = "was made by a newer version of Brindlow and is left as it is";
    const Case cases[] = {
        {"text in its place",
         [](const std::string& p) {
             testing_support::writeAll(p, std::string(3000, 'x') + "\nnot a database\n");
         },
         Status::Damaged, damaged, Status::Damaged, damaged},
        // A page of BOB's games that neither ANN's read nor a new game
        // touches: only the check on opening finds it.
        {"a database with a damaged page",
         [](const std::string& p) {
             makeHistory(p, 300, "BOB");
             std::string bytes = testing_support::readAll(p);
             constexpr std::size_t kPage = 4096;
             ASSERT_EQ(bytes.size(), 6 * kPage);
             bytes.replace(4 * kPage, 64, std::string(64, '\xA5'));
             testing_support::writeAll(p, bytes);
         },
         Status::Damaged, damaged, Status::Damaged, damaged},
        {"another program's database",
         [](const std::string& p) {
             RawSqlite raw(p);
             ASSERT_EQ(raw.exec("CREATE TABLE notes (text)"), "");
         },
         Status::Damaged, damaged, Status::Damaged, damaged},
        {"a newer version's history",
         [](const std::string& p) {
             makeHistory(p, 1);
             RawSqlite raw(p);
             ASSERT_EQ(raw.exec("PRAGMA user_version = 2"), "");
         },
         Status::Newer, newer, Status::Newer, newer},
        {"a FIFO in its place",
         [](const std::string& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }, Status::Unwritable,
         "cannot be written: Not a regular file", Status::Unreadable,
         "cannot be read: Not a regular file"},
        {"a folder in its place",
         [](const std::string& p) { std::filesystem::create_directory(p); }, Status::Unwritable,
         "cannot be written: Is a directory", Status::Unreadable, "cannot be read: Is a directory"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        const std::string path = dir / "history.sqlite";
        c.make(path);
        const auto before = contentsOf(dir.path());
        const std::string prefix = "The game history ";
        const auto withPath = [&](const std::string& reason) {
            return reason == damaged ? reason + path : reason;
        };
        GameHistory kept(path);
        // Twice each: a second try finds the same and still writes nothing.
        for (int attempt = 0; attempt < 2; ++attempt) {
            const history::Result recorded = kept.record(kGame);
            EXPECT_EQ(recorded.status, c.recordStatus);
            EXPECT_EQ(recorded.reason, prefix + withPath(c.recordReason));
            const history::PlayerHistory read = kept.read("ANN", 5);
            EXPECT_EQ(read.result.status, c.readStatus);
            EXPECT_EQ(read.result.reason, prefix + withPath(c.readReason));
            EXPECT_EQ(read.games, 0);
            EXPECT_TRUE(read.lastGames.empty());
        }
        EXPECT_EQ(contentsOf(dir.path()), before);
        // A fresh object (the next start) finds it as it was, too.
        EXPECT_EQ(GameHistory(path).record(kGame).status, c.recordStatus);
        EXPECT_EQ(contentsOf(dir.path()), before);
    }
}

// A file that may be read but not written still shows its games.
TEST(HistoryFileTest, AReadOnlyHistoryIsReadButNotWritten) {
    TempDir dir;
    const std::string path = dir / "history.sqlite";
    makeHistory(path, 2);
    ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
    const std::string before = testing_support::readAll(path);
    GameHistory kept(path);
    const history::Result recorded = kept.record(kGame);
    EXPECT_EQ(recorded.status, Status::Unwritable);
    EXPECT_EQ(recorded.reason, "The game history cannot be written: Permission denied");
    const history::PlayerHistory read = kept.read("ANN", 5);
    EXPECT_TRUE(read.result.ok()) << read.result.reason;
    EXPECT_EQ(read.games, 2);
    EXPECT_EQ(testing_support::readAll(path), before);
}

TEST(HistoryFileTest, AFileWhereItsFolderShouldBeIsNotWrittenThrough) {
    TempDir dir;
    testing_support::writeAll(dir / "data", "mine");
    const std::string path = dir / "data/brindlow/history.sqlite";
    GameHistory kept(path);
    const history::Result recorded = kept.record(kGame);
    EXPECT_EQ(recorded.status, Status::Unwritable);
    EXPECT_EQ(recorded.reason, "The game history cannot be written: Not a directory");
    // Nothing was ever kept there, so a read finds no games.
    EXPECT_TRUE(kept.read("ANN", 5).result.ok());
    EXPECT_EQ(testing_support::readAll(dir / "data"), "mine");
}

TEST(HistoryFileTest, ALockHeldPastThePatienceIsReportedAndTheNextWriteGoesIn) {
    TempDir dir;
    const std::string path = dir / "history.sqlite";
    makeHistory(path, 1);
    GameHistory kept(path, GameHistory::Options{std::chrono::milliseconds(300)});
    {
        RawSqlite other(path);
        ASSERT_EQ(other.exec("BEGIN EXCLUSIVE"), "");
        const history::Result recorded = kept.record(kGame);
        EXPECT_EQ(recorded.status, Status::Locked);
        EXPECT_EQ(recorded.reason, "The game history is locked by another window");
        EXPECT_EQ(kept.read("ANN", 5).result.status, Status::Locked);
        ASSERT_EQ(other.exec("COMMIT"), "");
    }
    ASSERT_TRUE(kept.record(kGame).ok());
    EXPECT_EQ(kept.read("ANN", 5).games, 2);
}

// Another window that keeps the file locked, but commits all the while, is
// waited for however long it takes: only a lock under which nothing moves
// is given up on.
TEST(HistoryFileTest, AWriterThatKeepsMovingIsWaitedForPastThePatience) {
    TempDir dir;
    const std::string path = dir / "history.sqlite";
    makeHistory(path, 1);
    constexpr int kRounds = 100;
    std::promise<void> holding;
    std::thread other([&] {
        RawSqlite raw(path);
        EXPECT_EQ(raw.exec("BEGIN EXCLUSIVE"), "");
        holding.set_value();
        for (int round = 0; round < kRounds; ++round) {
            // A slow writer's work, with the lock held throughout.
            std::this_thread::sleep_for(std::chrono::milliseconds(25));
            EXPECT_EQ(raw.exec("INSERT INTO games (player, player_key, played_at, deal, score,"
                               " hands_cleared) VALUES (X'424F42', X'424F42', 0, 0, 0, 0)"),
                      "");
            EXPECT_EQ(raw.exec("COMMIT"), "");
            EXPECT_EQ(raw.exec("BEGIN EXCLUSIVE"), "");
        }
        EXPECT_EQ(raw.exec("COMMIT"), "");
    });
    holding.get_future().wait();
    // Well under the 2.5 s or more the other window holds the file.
    GameHistory kept(path, GameHistory::Options{std::chrono::milliseconds(1000)});
    const history::Result recorded = kept.record(kGame);
    other.join();
    EXPECT_TRUE(recorded.ok()) << recorded.reason;
    EXPECT_EQ(kept.read("ANN", 5).games, 2);
    EXPECT_EQ(kept.read("BOB", 5).games, kRounds);
}

// The statistics file's rule for links: a player's own link is followed, one
// another user could have planted in a shared folder is not.
TEST(HistoryFileTest, ALinkIsFollowedOnlyWhereTheStatisticsFileWouldFollowIt) {
    TempDir dir;
    const std::string target = dir / "kept.sqlite";
    makeHistory(target, 1);
    const std::string own = dir / "history.sqlite";
    ASSERT_EQ(::symlink(target.c_str(), own.c_str()), 0);
    ASSERT_TRUE(GameHistory(own).record(kGame).ok());
    EXPECT_EQ(GameHistory(target).read("ANN", 5).games, 2);
    EXPECT_TRUE(std::filesystem::is_symlink(own));

    if (::geteuid() != 0) {
        GTEST_SKIP() << "only root can give a link to another user";
    }
    const std::string shared = dir / "shared";
    ASSERT_EQ(::mkdir(shared.c_str(), 0777), 0);
    ASSERT_EQ(::chmod(shared.c_str(), 01777), 0);
    const std::string planted = shared + "/history.sqlite";
    ASSERT_EQ(::symlink(target.c_str(), planted.c_str()), 0);
    ASSERT_EQ(::lchown(planted.c_str(), 65534, 65534), 0);
    const std::string before = testing_support::readAll(target);
    GameHistory kept(planted);
    const history::Result recorded = kept.record(kGame);
    EXPECT_EQ(recorded.status, Status::Unwritable);
    EXPECT_EQ(recorded.reason, "The game history cannot be written: Not following " + planted +
                                   ": another user could have put it there");
    EXPECT_EQ(kept.read("ANN", 5).result.status, Status::Unreadable);
    EXPECT_EQ(testing_support::readAll(target), before);
}

}  // namespace

// A window killed in the middle of a write leaves its journal behind; the
// next read, even before any write, puts the file back as it was and shows
// it, and the next write goes in.
TEST(HistoryFileTest, AWriteCutShortIsUndoneByTheNextRead) {
    TempDir dir;
    const std::string live = dir / "live.sqlite";
    makeHistory(live, 3);
    const std::string copy = dir / "left";
    std::filesystem::create_directory(copy);
    {
        RawSqlite writer(live);
        ASSERT_EQ(writer.exec("BEGIN IMMEDIATE"), "");
        ASSERT_EQ(writer.exec("DELETE FROM games"), "");
        // Enough changed pages that the cache spills some into the file.
        ASSERT_EQ(writer.exec("PRAGMA cache_size = 1"), "");
        ASSERT_EQ(writer.exec("CREATE TABLE filler (x)"), "");
        ASSERT_EQ(writer.exec("INSERT INTO filler VALUES (zeroblob(100000))"), "");
        // The file and its journal as a killed window would leave them.
        for (const char* name : {"live.sqlite", "live.sqlite-journal"}) {
            std::filesystem::copy_file(dir / name, copy + "/" + name);
        }
        ASSERT_EQ(writer.exec("ROLLBACK"), "");
    }
    const std::string path = copy + "/live.sqlite";
    GameHistory kept(path);
    const history::PlayerHistory read = kept.read("ANN", 5);
    ASSERT_TRUE(read.result.ok()) << read.result.reason;
    EXPECT_EQ(read.games, 3);
    ASSERT_TRUE(kept.record(kGame).ok());
    EXPECT_EQ(kept.read("ANN", 5).games, 4);
}
