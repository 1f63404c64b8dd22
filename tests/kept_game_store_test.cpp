// The kept games' files: one per player in the player's data folder, written
// whole, taken once, and nothing else in their place ever read, followed or
// left to come back.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "game/kept_game_store.h"
#include "tests/support/game_fixture.h"
#include "tests/support/played_game.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using game::KeptGame;
using game::KeptGameStore;
using testing_support::entriesOf;
using testing_support::GameFixture;
using testing_support::TempDir;

// Plays a whole game on a fixture with a fixed clock and turns it into the kept form for player.
// The seed is what sets two games apart, so tests that must tell an earlier copy from a later one
// pass different seeds. value() throws if the game cannot be kept, which fails the calling test.
KeptGame keptFor(const std::string& player, std::uint32_t seed = 3) {
    GameFixture f(testing_support::clockAt({10, 20, 30, 400}));
    testing_support::play(f, {"", {10, 20, 30, 400}, 0, 20, seed, 0});
    return game::keptGameOf(f.game, player, false, 0).value();
}

// Compares the written forms, so two games count as equal when the file would hold the same bytes
// for both; anything the format leaves out is not compared.
bool sameKept(const KeptGame& a, const KeptGame& b) {
    return game::writeKeptGame(a) == game::writeKeptGame(b);
}

// lstat, not stat: a link reports itself rather than its target, so S_ISREG on the result fails
// for a link to a regular file. A missing path gives 0, which is no file type and has no
// permission bits.
mode_t modeOf(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 ? st.st_mode : 0;
}

TEST(KeptGameStoreTest, ASavedGameIsTakenOnceAndIsThenGone) {
    TempDir home;
    // Neither share nor brindlow exists yet, so the first save has to make both levels.
    const std::string folder = home / "share/brindlow";
    KeptGameStore store(folder);
    const KeptGame kept = keptFor("ALICE");
    std::string reason;
    ASSERT_TRUE(store.save(kept, reason)) << reason;
    // Made for the player alone, holding the one file and no temporary.
    EXPECT_EQ(modeOf(folder) & 0777, 0700u);
    EXPECT_EQ(entriesOf(folder), std::vector<std::string>{"game-ALICE.kept"});

    // Starts non-empty so that the check after the take shows a successful take clears it.
    std::string why = "unset";
    const std::optional<KeptGame> back = store.take("ALICE", &why);
    ASSERT_TRUE(back.has_value()) << why;
    EXPECT_TRUE(sameKept(*back, kept));
    EXPECT_TRUE(why.empty());
    EXPECT_TRUE(entriesOf(folder).empty());
    // No game with an empty reason means there was no copy; no game with a reason means a copy was
    // there but could not be used.
    EXPECT_EQ(store.take("ALICE", &why), std::nullopt);
    EXPECT_TRUE(why.empty()) << "no copy is no fault: " << why;
}

TEST(KeptGameStoreTest, EachPlayerHasTheirOwnAndALaterSaveReplacesTheEarlier) {
    TempDir home;
    KeptGameStore store(home.path());
    std::string reason;
    ASSERT_TRUE(store.save(keptFor("ALICE", 1), reason)) << reason;
    ASSERT_TRUE(store.save(keptFor("BOB", 2), reason)) << reason;
    // Seed 5 against the earlier 1 makes the two games differ, so sameKept below can tell that the
    // later one came back.
    const KeptGame later = keptFor("ALICE", 5);
    ASSERT_TRUE(store.save(later, reason)) << reason;
    EXPECT_EQ(entriesOf(home.path()).size(), 2u);
    const auto alice = store.take("ALICE");
    ASSERT_TRUE(alice.has_value());
    EXPECT_TRUE(sameKept(*alice, later));
    EXPECT_TRUE(store.take("BOB").has_value());
    EXPECT_EQ(store.take("alice"), std::nullopt);
}

TEST(KeptGameStoreTest, DiscardRemovesTheGameAndIsFineWithNone) {
    TempDir home;
    KeptGameStore store(home / "brindlow");
    std::string reason;
    // A missing folder counts as nothing to remove, so discard succeeds before any save.
    EXPECT_TRUE(store.discard("ALICE", reason)) << "no folder yet";
    ASSERT_TRUE(store.save(keptFor("ALICE"), reason)) << reason;
    EXPECT_TRUE(store.discard("ALICE", reason)) << reason;
    // With the file already gone, discarding again still succeeds, so callers need not check
    // first.
    EXPECT_TRUE(store.discard("ALICE", reason)) << reason;
    EXPECT_EQ(store.take("ALICE"), std::nullopt);
}

TEST(KeptGameStoreTest, AnyNameGivesOneFileDirectlyInTheFolder) {
    const std::string longName(1000, 'N');
    // Names that would break a file name used as is: empty, with separators, the dot entries, or
    // beyond the length limit. The "A\0B" entry needs its explicit length 3, since building from
    // the literal alone would stop at the NUL and give "A". The last two share their first 1000
    // bytes, so merely cutting long names short would put both in one file.
    const std::vector<std::string> names = {
        "",
        "../../etc/passwd",
        "A/B",
        ".",
        "..",
        "-rf",
        "100%",
        std::string("A\0B", 3),
        "J\xC3\x9CRGEN",
        std::string(300, '/'),
        longName,
        longName + "X",
    };
    TempDir home;
    KeptGameStore store(home / "kept");
    std::vector<std::string> files;
    for (const std::string& name : names) {
        // PrintToString escapes the NUL and the non-ASCII bytes, and 20 characters keep the long
        // names from flooding the trace.
        SCOPED_TRACE(testing::PrintToString(name.substr(0, 20)));
        std::string reason;
        ASSERT_TRUE(store.save(keptFor(name), reason)) << reason;
        const std::string file = KeptGameStore::fileNameFor(name);
        // 255 bytes is the usual limit for one file name on Linux file systems; the 300 slashes
        // and the 1000-letter names are over it before any encoding.
        EXPECT_LE(file.size(), 255u);
        EXPECT_EQ(file.find('/'), std::string::npos);
        // Catches a name such as ".." or "../../etc/passwd" leading out of the folder.
        EXPECT_EQ(fs::path(store.pathFor(name)).parent_path(), fs::path(home / "kept"));
        files.push_back(file);
    }
    // No two names share a file, the long ones that differ only at the end
    // neither; each comes back to its own player.
    EXPECT_EQ(entriesOf(home / "kept").size(), names.size());
    for (const std::string& name : names) {
        std::string why;
        // A new store for each take, so the file must be found from the name alone and not from
        // anything the saving object remembers.
        const auto back = KeptGameStore(home / "kept").take(name, &why);
        ASSERT_TRUE(back.has_value()) << why;
        // The full name has to come back from the contents, as the file name is too short to hold
        // the 1000-letter ones.
        EXPECT_EQ(back->player, name);
    }
    EXPECT_TRUE(entriesOf(home / "kept").empty());
    EXPECT_EQ(entriesOf(home.path()), std::vector<std::string>{"kept"});
}

// Something else in the file's place.
struct OddFile {
    const char* what;
    // Gets home as well as the path, so a case can put a link's target outside the store's folder.
    std::function<void(const TempDir& home, const std::string& path)> plant;
    const char* reasonHas;
    bool removed;  // whether take removes what was planted
};

TEST(KeptGameStoreTest, AnOddFileIsNoGameAndComesBackNoMore) {
    const std::string good = game::writeKeptGame(keptFor("ALICE"));
    const std::vector<OddFile> cases = {
        {"a FIFO",
         [](const TempDir&, const std::string& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); },
         "regular", true},
        {"a link to a good copy elsewhere",
         [&](const TempDir& home, const std::string& p) {
             // The target is a perfectly good game for ALICE, so a refusal can only come from the
             // link itself and not from what it leads to.
             testing_support::writeAll(home / "elsewhere", good);
             fs::create_symlink(home / "elsewhere", p);
         },
         "link", true},
        {"a link to a device",
         [](const TempDir&, const std::string& p) { fs::create_symlink("/dev/zero", p); }, "link",
         true},
        {"a huge file",
         [&](const TempDir&, const std::string& p) {
             // Begins with a valid game, but the padding alone is kMaxKeptGameBytes long, so the
             // total is over the limit by the size of that game.
             testing_support::writeAll(p, good + std::string(game::kMaxKeptGameBytes, ' '));
         },
         "large", true},
        {"a damaged copy",
         [&](const TempDir&, const std::string& p) {
             testing_support::writeAll(p, good.substr(0, good.size() / 2));
         },
         "damaged", true},
        {"another player's game",
         [](const TempDir&, const std::string& p) {
             // Valid contents under ALICE's file name: the player recorded inside must match the
             // one asked for.
             testing_support::writeAll(p, game::writeKeptGame(keptFor("BOB")));
         },
         "another player", true},
        {"a folder", [](const TempDir&, const std::string& p) { fs::create_directory(p); },
         "folder", false},
    };
    for (const OddFile& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir home;
        // Made by hand because the odd file is planted before any save could create the folder.
        fs::create_directory(home / "brindlow");
        KeptGameStore store(home / "brindlow");
        const std::string path = store.pathFor("ALICE");
        c.plant(home, path);
        std::string why;
        EXPECT_EQ(store.take("ALICE", &why), std::nullopt);
        EXPECT_NE(why.find(c.reasonHas), std::string::npos) << why;
        // symlink_status looks at the entry itself; a plain exists would follow a link and answer
        // for its target.
        EXPECT_EQ(fs::exists(fs::symlink_status(path)), !c.removed);
        // Nothing was followed: what a link named is as it was.
        if (fs::exists(home / "elsewhere")) {
            EXPECT_EQ(testing_support::readAll(home / "elsewhere"), good);
        }
        // The second start deals anew without a word.
        EXPECT_EQ(store.take("ALICE", &why), std::nullopt);
        // A removed file leaves nothing to report the second time, while the folder is still there
        // and is reported again.
        EXPECT_EQ(why.empty(), c.removed) << why;
        // No temporary is left beside it.
        EXPECT_EQ(entriesOf(home / "brindlow").size(), c.removed ? 0u : 1u);
    }
}

// The calls a read or a take makes, one of them failing as it does on a
// file the player may not read or in a folder that is read-only.
class FailingCall : public platform::WriteOps {
  public:
    // The errno to fail with; 0 passes the call on to the real one. Tests set these after a save,
    // so that the save itself goes through.
    int failOpen = 0;
    int failRename = 0;
    int openToRead(int dir, const std::string& name) override {
        if (failOpen != 0) {
            // The errno set here is what the store's reason is worded from: EACCES has to surface
            // as "denied".
            errno = failOpen;
            return -1;
        }
        return WriteOps::openToRead(dir, name);
    }
    int rename(int dir, const std::string& from, const std::string& to) override {
        if (failRename != 0) {
            errno = failRename;
            return -1;
        }
        return WriteOps::rename(dir, from, to);
    }
};

TEST(KeptGameStoreTest, AnUnreadableCopyIsRemovedUnread) {
    TempDir home;
    FailingCall calls;
    // The store works through this very object, so a failure switched on later takes effect. It is
    // declared before the store and so outlives it.
    KeptGameStore store(home.path(), calls);
    std::string reason;
    ASSERT_TRUE(store.save(keptFor("ALICE"), reason)) << reason;
    calls.failOpen = EACCES;
    std::string why;
    EXPECT_EQ(store.take("ALICE", &why), std::nullopt);
    EXPECT_NE(why.find("denied"), std::string::npos) << why;
    EXPECT_TRUE(entriesOf(home.path()).empty());
}

TEST(KeptGameStoreTest, ACopyThatCannotBeRemovedIsNotLaidOut) {
    TempDir home;
    FailingCall calls;
    KeptGameStore store(home.path(), calls);
    std::string reason;
    ASSERT_TRUE(store.save(keptFor("ALICE"), reason)) << reason;
    // Reading still works here, but take must also move the file out of the way, and without that
    // it withholds the game.
    calls.failRename = EROFS;
    std::string why;
    EXPECT_EQ(store.take("ALICE", &why), std::nullopt) << "it would come back at every start";
    EXPECT_NE(why.find("cannot be removed"), std::string::npos) << why;
    // With renames working again the same copy can be taken, which shows the failed take did no
    // harm to it.
    calls.failRename = 0;
    EXPECT_TRUE(store.take("ALICE").has_value()) << "it was left as it was";
}

TEST(KeptGameStoreTest, SaveReplacesALinkOrFifoAndRefusesAFolder) {
    const KeptGame kept = keptFor("ALICE");
    TempDir home;
    KeptGameStore store(home / "brindlow");
    std::string reason;
    ASSERT_TRUE(store.save(kept, reason));
    const std::string path = store.pathFor("ALICE");

    // The saved file has to go first, since create_symlink and mkfifo fail where something already
    // exists.
    fs::remove(path);
    testing_support::writeAll(home / "target", "mine");
    fs::create_symlink(home / "target", path);
    ASSERT_TRUE(store.save(kept, reason)) << reason;
    // A save written through the link would leave the link here and change the target; instead the
    // link itself is replaced by a regular file.
    EXPECT_TRUE(S_ISREG(modeOf(path)));
    EXPECT_EQ(testing_support::readAll(home / "target"), "mine");

    fs::remove(path);
    ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
    ASSERT_TRUE(store.save(kept, reason)) << reason;
    EXPECT_TRUE(S_ISREG(modeOf(path)));

    fs::remove(path);
    fs::create_directory(path);
    // Unlike a link or a FIFO, a folder is not replaced: the save fails with a reason and the
    // folder stays.
    EXPECT_FALSE(store.save(kept, reason));
    EXPECT_NE(reason.find("folder"), std::string::npos) << reason;
    EXPECT_TRUE(fs::is_directory(path));
}

TEST(KeptGameStoreTest, AFileWhereTheFolderBelongsStopsSavesAndGivesNoGame) {
    TempDir home;
    testing_support::writeAll(home / "brindlow", "not a folder");
    KeptGameStore store(home / "brindlow");
    std::string reason;
    EXPECT_FALSE(store.save(keptFor("ALICE"), reason));
    EXPECT_FALSE(reason.empty());
    std::string why;
    EXPECT_EQ(store.take("ALICE", &why), std::nullopt);
    EXPECT_EQ(testing_support::readAll(home / "brindlow"), "not a folder");
    KeptGameStore under(home / "brindlow/kept");
    // Here a file stands where a parent folder should be, so no copy can exist below it: take
    // finds no game and discard has nothing to do.
    EXPECT_EQ(under.take("ALICE", &why), std::nullopt);
    EXPECT_TRUE(under.discard("ALICE", why));
}

// Write calls that fail as a full disk does.
class FullDisk : public platform::WriteOps {
  public:
    // Only write fails; opening, renaming and removing still reach the real calls, so the save
    // gets as far as putting bytes in a file.
    ssize_t write(int, const void*, std::size_t) override {
        errno = ENOSPC;
        return -1;
    }
};

TEST(KeptGameStoreTest, AFailedSaveKeepsTheCopyBeforeIt) {
    TempDir home;
    const KeptGame first = keptFor("ALICE", 1);
    std::string reason;
    ASSERT_TRUE(KeptGameStore(home.path()).save(first, reason)) << reason;
    FullDisk full;
    KeptGameStore store(home.path(), full);
    EXPECT_FALSE(store.save(keptFor("ALICE", 2), reason));
    EXPECT_NE(reason.find("space"), std::string::npos) << reason;
    // The exact listing shows both that the earlier copy is still in place and that the failed
    // save left no partial file beside it.
    EXPECT_EQ(entriesOf(home.path()), std::vector<std::string>{"game-ALICE.kept"});
    const auto back = KeptGameStore(home.path()).take("ALICE");
    ASSERT_TRUE(back.has_value());
    EXPECT_TRUE(sameKept(*back, first));
}

TEST(KeptGameStoreTest, AGameNoPlayCouldReachIsNotSaved) {
    TempDir home;
    KeptGameStore store(home.path());
    KeptGame kept = keptFor("ALICE");
    // The rest of the table is unchanged, so the score no longer fits the game it belongs to, and
    // save must notice before it writes.
    kept.table.Score += 1000;
    std::string reason;
    EXPECT_FALSE(store.save(kept, reason));
    EXPECT_FALSE(reason.empty());
    EXPECT_TRUE(entriesOf(home.path()).empty());
}

TEST(KeptGameStoreTest, OfTwoProgramsTakingAtOnceOnlyOneGetsTheGame) {
    TempDir home;
    const KeptGame kept = keptFor("ALICE");
    // A race may go right by luck, so it is run many times, each round starting from a freshly
    // saved game and an empty folder otherwise.
    for (int round = 0; round < 50; ++round) {
        std::string reason;
        ASSERT_TRUE(KeptGameStore(home.path()).save(kept, reason)) << reason;
        std::atomic<int> got{0};
        std::atomic<bool> go{false};
        std::vector<std::thread> takers;
        for (int i = 0; i < 4; ++i) {
            takers.emplace_back([&] {
                // Each thread has its own store, as separate programs would, so only the file
                // system can decide who wins.
                KeptGameStore store(home.path());
                // Threads start one after another; spinning on go holds the early ones back so
                // that the takes overlap.
                while (!go) {
                }
                got += store.take("ALICE").has_value() ? 1 : 0;
            });
        }
        go = true;
        for (std::thread& t : takers) {
            t.join();
        }
        // Checked only after every join: an ASSERT returns from the test, and destroying a thread
        // not yet joined would end the program.
        ASSERT_EQ(got, 1) << "round " << round;
        ASSERT_TRUE(entriesOf(home.path()).empty());
    }
}

TEST(KeptGameStoreTest, TheFolderIsTheDataHomesOrTheDefault) {
    struct Case {
        const char* dataHome;  // null: unset
        const char* home;
        std::string folder;
    };
    // Only an absolute XDG_DATA_HOME counts; a relative or empty one is treated as unset and falls
    // back to .local/share under HOME.
    const Case cases[] = {
        {"/data", "/home/a", "/data/brindlow"},
        {nullptr, "/home/a", "/home/a/.local/share/brindlow"},
        {"relative/data", "/home/a", "/home/a/.local/share/brindlow"},
        {"", "/home/a", "/home/a/.local/share/brindlow"},
    };
    const char* savedData = std::getenv("XDG_DATA_HOME");
    // Copied before the loop because setenv may invalidate the pointer getenv gave; after this
    // savedData is only tested for null.
    const std::string data = savedData ? savedData : "";
    const std::string home = std::getenv("HOME") ? std::getenv("HOME") : "";
    for (const Case& c : cases) {
        // Null and "" are different cases: one removes the variable, the other leaves it set but
        // empty.
        if (c.dataHome) {
            ::setenv("XDG_DATA_HOME", c.dataHome, 1);
        } else {
            ::unsetenv("XDG_DATA_HOME");
        }
        ::setenv("HOME", c.home, 1);
        EXPECT_EQ(game::keptGameFolder(), c.folder);
    }
    // Puts the environment back for later tests in the same process, unsetting the variable if it
    // was unset before rather than leaving it empty.
    savedData ? ::setenv("XDG_DATA_HOME", data.c_str(), 1) : ::unsetenv("XDG_DATA_HOME");
    ::setenv("HOME", home.c_str(), 1);
}

}  // namespace
