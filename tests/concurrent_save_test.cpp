// Several copies of the game on one statistics file, each a real process
// saving after every game as the window does: whatever the interleaving,
// the file ends with every game, every point and the best score.

#include <fcntl.h>
#include <grp.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/executor.h"
#include "platform/file_store.h"
#include "platform/ini_file.h"
#include "platform/profile_file.h"
#include "platform/write_ops.h"
#include "records/records.h"
#include "tests/support/lock_holder.h"
#include "tests/support/scripted_records_host.h"
#include "tests/support/temp_dir.h"
#include "tests/support/write_faults.h"

namespace {

using testing_support::TempDir;

struct Copy {
    std::string player;
    int games;
    uid_t uid = 0;  // another user's copy, when not 0 (the test runs as root then)
};

// Scores differ from copy to copy, so the best one has a single holder.
std::int32_t scoreOf(std::size_t copy, int game) {
    return static_cast<std::int32_t>(copy * 1000 + static_cast<std::size_t>(game) * 7 % 61);
}

// One copy: signs in, records and saves each game, then closes. Exit status
// 0 when every save went through.
[[noreturn]] void runCopy(const std::string& path, const Copy& copy, std::size_t index,
                          int startPipe) {
    if (copy.uid != 0 &&
        (::setgroups(0, nullptr) != 0 || ::setgid(copy.uid) != 0 || ::setuid(copy.uid) != 0)) {
        ::_exit(5);
    }
    char go = 0;
    if (::read(startPipe, &go, 1) != 1) {
        ::_exit(3);
    }
    testing_support::ScriptedRecordsHost host;
    records::Records records(host, path);
    records.FormCreate();
    records.SignIn(copy.player);
    try {
        for (int game = 0; game < copy.games; ++game) {
            records.RecordGame(scoreOf(index, game));
            records.saveRecords();
        }
        records.FormClose();
    } catch (const platform::IniWriteError& error) {
        std::fprintf(stderr, "copy %zu: %s (%s)\n", index, error.what(), error.detail().c_str());
        ::_exit(1);
    }
    ::_exit(0);
}

// Starts the copies at once on a file with an earlier high score and counts
// to add to, and disturb (when given) in a process of its own until they have
// all ended; then the file must hold every game, every point and the best
// score.
void saveAtOnceAndCheck(const std::string& path, const std::vector<Copy>& copies,
                        const std::function<void()>& disturb = {},
                        const std::string& trailer = {}) {
    testing_support::writeAll(path,
                              "[game]\r\nuser=ANN\r\nhigh=36\r\nname=ZOE\r\n[ANN]\r\ngames=10\r\n"
                              "total=100\r\n" +
                                  trailer);
    ::chmod(path.c_str(), 0666);  // for another user's copies, which write it in place
    int start[2];
    ASSERT_EQ(::pipe(start), 0);
    std::vector<pid_t> children;
    std::fflush(nullptr);
    for (std::size_t i = 0; i < copies.size(); ++i) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(start[1]);
            runCopy(path, copies[i], i, start[0]);
        }
        children.push_back(child);
    }
    ::close(start[0]);
    pid_t disturber = -1;
    if (disturb) {
        disturber = ::fork();
        ASSERT_GE(disturber, 0);
        if (disturber == 0) {
            for (;;) {
                disturb();
            }
        }
    }
    // One byte each releases them all at once.
    const std::string go(copies.size(), 'g');
    ASSERT_EQ(::write(start[1], go.data(), go.size()), static_cast<ssize_t>(go.size()));
    ::close(start[1]);
    for (const pid_t child : children) {
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
    }
    if (disturber > 0) {
        ::kill(disturber, SIGKILL);
        ::waitpid(disturber, nullptr, 0);
    }

    std::map<std::string, std::pair<std::int64_t, std::int64_t>> expected = {{"ANN", {10, 100}}};
    std::int32_t best = 36;
    std::string holder = "ZOE";
    for (std::size_t i = 0; i < copies.size(); ++i) {
        auto& [games, total] = expected[records::upperAscii(copies[i].player)];
        for (int game = 0; game < copies[i].games; ++game) {
            games += 1;
            total += scoreOf(i, game);
            if (scoreOf(i, game) > best) {
                best = scoreOf(i, game);
                holder = records::upperAscii(copies[i].player);
            }
        }
    }
    const platform::IniFile ini(path);
    for (const auto& [player, counts] : expected) {
        SCOPED_TRACE(player);
        EXPECT_EQ(ini.ReadInteger(player, "games", -1), counts.first);
        EXPECT_EQ(ini.ReadInteger(player, "total", -1), counts.second);
    }
    EXPECT_EQ(ini.ReadInteger("game", "high", -1), best);
    EXPECT_EQ(ini.ReadString("game", "name", ""), holder);
}

TEST(ConcurrentSaveTest, CopiesSavingAtOnceLoseNoGameAndKeepTheBestScore) {
    TempDir dir;
    const std::string path = dir.file("brindlow.ini");
    saveAtOnceAndCheck(path, {{"ann", 40}, {"ann", 35}, {"bob", 40}, {"cid", 25}});
    EXPECT_EQ(testing_support::entriesOf(dir.path()), std::vector<std::string>{"brindlow.ini"});
}

// Six copies saving back to back on a file of a megabyte, and on one at the
// largest size a save may leave, each save then taking a while: every one
// waits its turn, however long the queue ahead of it, and none gives up.
TEST(ConcurrentSaveTest, SixCopiesSavingBackToBackNeverGiveUpWaiting) {
    constexpr std::size_t kRoom = 8 << 10;  // for the copies' own keys
    for (const std::size_t size :
         {std::size_t{1} << 20, static_cast<std::size_t>(platform::kMaxProfileFileSize) - kRoom}) {
        SCOPED_TRACE(size);
        TempDir dir;
        std::string trailer;
        const std::string comment = "; " + std::string(60, 'x') + "\r\n";
        while (trailer.size() + comment.size() < size) {
            trailer += comment;
        }
        saveAtOnceAndCheck(
            dir.file("brindlow.ini"),
            {{"ann", 12}, {"bob", 12}, {"cid", 12}, {"dan", 12}, {"eve", 12}, {"fay", 12}}, {},
            trailer);
        EXPECT_EQ(testing_support::entriesOf(dir.path()), std::vector<std::string>{"brindlow.ini"});
    }
}

// Threads of one program saving at once shut each other out as copies do:
// each adds one to a count under the lock, and no addition is lost.
TEST(ConcurrentSaveTest, ThreadsSavingAtOnceLoseNothing) {
    TempDir dir;
    const std::string path = dir.file("brindlow.ini");
    constexpr int kThreads = 6;
    constexpr int kSaves = 40;
    std::atomic<int> failures{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&] {
            platform::ProfileFile file(path);
            for (int save = 0; save < kSaves; ++save) {
                const platform::WriteStatus status =
                    file.update([](const platform::ProfileSnapshot& stored) {
                        const int count = std::stoi(stored.getString("game", "count", "0"));
                        return std::vector<platform::ProfileEntry>{
                            {"game", "count", std::to_string(count + 1)}};
                    });
                if (!status) {
                    failures.fetch_add(1);
                }
            }
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    EXPECT_EQ(failures.load(), 0);
    EXPECT_EQ(platform::ProfileFile(path).getString("game", "count", ""),
              std::to_string(kThreads * kSaves));
    EXPECT_EQ(testing_support::entriesOf(dir.path()), std::vector<std::string>{"brindlow.ini"});
}

// Runs the real calls, and onWait at the start of each wait for the lock
// (with its number, from 1), on the waiting save's own thread.
class WaitHook : public platform::WriteOps {
  public:
    int waits = 0;
    std::function<void(int wait)> onWait;
    // Lock requests made on a pool, as the window makes them.
    platform::Executor pool{2};
    platform::Executor* lockWaits() override { return &pool; }
    bool waitReadable(int fd, std::chrono::steady_clock::time_point deadline) override {
        if (onWait) {
            onWait(++waits);
        }
        return WriteOps::waitReadable(fd, deadline);
    }
};

// A save waiting for the lock while its folder is renamed away and a new one,
// with another save under way in it, put in its place: once it holds the old
// folder's lock it finds that the path leads elsewhere, waits for the save in
// the new folder, and then saves there, under that folder's lock.
TEST(ConcurrentSaveTest, ASaveWhoseFolderIsReplacedWhileItWaitsSavesInTheNewOne) {
    TempDir dir;
    const std::string folder = dir.file("brindlow");
    const std::string path = folder + "/brindlow.ini";
    ASSERT_EQ(::mkdir(folder.c_str(), 0755), 0);
    testing_support::writeAll(path, "[game]\r\nhigh=1\r\n");
    std::optional<testing_support::LockHolder> oldSave(std::in_place, path);
    std::optional<testing_support::LockHolder> newSave;
    std::string whileTheNewSaveHeldIt;
    WaitHook ops;
    ops.onWait = [&](int wait) {
        if (wait == 1) {
            ASSERT_EQ(::rename(folder.c_str(), dir.file("old").c_str()), 0);
            ASSERT_EQ(::mkdir(folder.c_str(), 0755), 0);
            testing_support::writeAll(path, "[game]\r\nhigh=7\r\n");
            newSave.emplace(path);
            oldSave.reset();
        } else if (newSave) {
            whileTheNewSaveHeldIt = testing_support::readAll(path);
            testing_support::writeAll(path, "[game]\r\nhigh=7\r\nname=ZOE\r\n");
            newSave.reset();
        }
    };
    const platform::WriteStatus status =
        platform::ProfileFile(path, ops).writeString("game", "high", "2");
    newSave.reset();

    EXPECT_TRUE(status) << status.reason;
    EXPECT_EQ(whileTheNewSaveHeldIt, "[game]\r\nhigh=7\r\n") << "it saved without the lock";
    EXPECT_EQ(testing_support::readAll(path), "[game]\r\nhigh=2\r\nname=ZOE\r\n");
    EXPECT_EQ(testing_support::readAll(dir.file("old/brindlow.ini")), "[game]\r\nhigh=1\r\n");
    EXPECT_EQ(testing_support::entriesOf(folder), std::vector<std::string>{"brindlow.ini"});
}

bool makeSocket(const std::string& path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (path.size() >= sizeof address.sun_path) {
        return false;
    }
    path.copy(address.sun_path, path.size());
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    const bool made =
        fd >= 0 && ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    if (fd >= 0) {
        ::close(fd);
    }
    return made;
}

struct Surroundings {
    const char* what;
    // Puts things beside the file before the copies start.
    std::function<bool(const TempDir& dir)> prepare;
    // Runs again and again while they save.
    std::function<void(const TempDir& dir)> disturb;
    bool twoUsers = false;
};

// Whatever lies beside the file under the name a lock file would have (put
// there by a player or a tool), whatever deletes things there while the
// copies save, and whichever user each copy runs as: every copy shuts out
// every other, so every game is kept, and nothing beside the file is touched.
TEST(ConcurrentSaveTest, EveryCopyShutsOutEveryOtherWhateverIsBesideTheFile) {
    const std::string lock = ".brindlow.ini.lock";
    const std::vector<Surroundings> cases = {
        {"a link in the lock file's place",
         [&](const TempDir& dir) {
             testing_support::writeAll(dir / "elsewhere", "kept");
             return ::symlink((dir / "elsewhere").c_str(), (dir / lock).c_str()) == 0;
         },
         {}},
        {"a FIFO there",
         [&](const TempDir& dir) { return ::mkfifo((dir / lock).c_str(), 0644) == 0; },
         {}},
        {"a folder there",
         [&](const TempDir& dir) { return ::mkdir((dir / lock).c_str(), 0755) == 0; },
         {}},
        {"a socket there", [&](const TempDir& dir) { return makeSocket(dir / lock); }, {}},
        {"a lock file deleted and made again during the saves",
         {},
         [&](const TempDir& dir) {
             ::unlink((dir / lock).c_str());
             const int fd = ::open((dir / lock).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
             if (fd >= 0) {
                 ::close(fd);
             }
         }},
        {"two users, one who may only write the file in place", {}, {}, true},
    };
    for (const Surroundings& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.twoUsers && ::geteuid() != 0) {
            std::printf("skipped \"%s\": needs root\n", c.what);
            continue;
        }
        TempDir dir;
        if (c.prepare && !c.prepare(dir)) {
            std::printf("skipped \"%s\": this file system cannot hold it\n", c.what);
            continue;
        }
        struct stat before {};
        const bool odd = ::lstat((dir / lock).c_str(), &before) == 0;
        constexpr uid_t kNobody = 65534;
        const uid_t other = c.twoUsers ? kNobody : 0;
        if (c.twoUsers) {
            ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0);  // the other user makes nothing here
        }
        saveAtOnceAndCheck(
            dir / "brindlow.ini",
            {{"ann", 30, 0}, {"bob", 30, other}, {"ann", 30, 0}, {"cid", 30, other}},
            c.disturb ? std::function<void()>([&] { c.disturb(dir); }) : std::function<void()>());
        if (odd) {
            struct stat after {};
            ASSERT_EQ(::lstat((dir / lock).c_str(), &after), 0);
            EXPECT_EQ(after.st_ino, before.st_ino);
            EXPECT_EQ(after.st_mode, before.st_mode);
        }
        for (const std::string& name : testing_support::entriesOf(dir.path())) {
            EXPECT_TRUE(name == lock || name == "brindlow.ini" || name == "elsewhere") << name;
        }
        if (::access((dir / "elsewhere").c_str(), F_OK) == 0) {
            EXPECT_EQ(testing_support::readAll(dir / "elsewhere"), "kept");
        }
    }
}

// Two windows in one process, as two copies would be: each save shows the
// merged figures, and the older high score never replaces a newer one.
TEST(ConcurrentSaveTest, EachSaveShowsWhatTheFileNowHolds) {
    TempDir dir;
    const std::string path = dir.file("brindlow.ini");
    testing_support::ScriptedRecordsHost hostA;
    testing_support::ScriptedRecordsHost hostB;
    records::Records a(hostA, path);
    records::Records b(hostB, path);
    a.SignIn("ann");
    b.SignIn("ann");

    EXPECT_TRUE(a.RecordGame(36));
    a.saveRecords();
    EXPECT_TRUE(b.RecordGame(5));  // B still knows no higher score
    b.saveRecords();

    EXPECT_EQ(b.GamesPlayed(), 2);
    EXPECT_EQ(b.TotalScore(), 41);
    EXPECT_EQ(hostB.averages.back(), "20");
    EXPECT_EQ(b.HighScore(), 36);
    EXPECT_EQ(hostB.highScores.back(), "36");
    EXPECT_EQ(hostB.highLabels.back(), "High Score [ANN]");

    a.FormClose();
    EXPECT_EQ(a.GamesPlayed(), 2);
    EXPECT_EQ(hostA.averages.back(), "20");
    const platform::IniFile ini(path);
    EXPECT_EQ(ini.ReadInteger("ANN", "games", -1), 2);
    EXPECT_EQ(ini.ReadInteger("ANN", "total", -1), 41);
    EXPECT_EQ(ini.ReadInteger("game", "high", -1), 36);
}

using testing_support::ReadWatch;

// A sign-in reads its four keys from one read of the file: another window's
// save arriving just after that read began never mixes the new high score
// with the old counts.
TEST(ConcurrentSaveTest, SignInReadsTheFileOnceSoAnotherSaveCannotMixIn) {
    TempDir dir;
    const std::string path = dir.file("brindlow.ini");
    testing_support::writeAll(path,
                              "[game]\r\nuser=ANN\r\nhigh=36\r\nname=ZOE\r\n[ANN]\r\ngames=10\r\n"
                              "total=100\r\n");
    testing_support::ScriptedRecordsHost hostB;
    records::Records b(hostB, path);
    b.SignIn("ann");
    b.RecordGame(900);

    ReadWatch watch;
    testing_support::ScriptedRecordsHost hostA;
    records::Records a(hostA, path, watch);
    watch.afterOpen = [&] {
        if (watch.opens == 1) {
            b.saveRecords();
        }
    };
    a.SignIn("ann");
    EXPECT_EQ(watch.opens, 1);
    // The file as A's one read found it, all of a piece.
    EXPECT_EQ(a.HighScore(), 36);
    EXPECT_EQ(a.HighScoreName(), "ZOE");
    EXPECT_EQ(a.GamesPlayed(), 10);
    EXPECT_EQ(a.TotalScore(), 100);
    EXPECT_EQ(hostA.averages.back(), "10");
    EXPECT_EQ(hostA.highScores.back(), "36");
    EXPECT_EQ(hostA.highLabels.back(), "High Score [ZOE]");

    // Its next save brings in B's game and high score.
    watch.afterOpen = nullptr;
    a.saveRecords();
    EXPECT_EQ(a.GamesPlayed(), 11);
    EXPECT_EQ(a.HighScore(), 900);
    EXPECT_EQ(hostA.highLabels.back(), "High Score [ANN]");
}

class RenameFails : public platform::WriteOps {
  public:
    int rename(int, const std::string&, const std::string&) override {
        errno = EIO;
        return -1;
    }
};

// A game that beats the high score a window holds is congratulated only if
// it also beats what the file holds when the save merges into it: another
// window may have stored a higher score since.
TEST(ConcurrentSaveTest, TheCongratulationsFollowTheHighScoreTheSaveFound) {
    constexpr std::int32_t kScore = 500;
    struct Case {
        const char* what;
        std::int32_t otherScore;  // stored by BOB's window first; 0: none
        bool saveFails;
        bool stands;
    };
    const Case cases[] = {
        {"no other window saved", 0, false, true},
        {"a lower score was stored", 400, false, true},
        {"the same score was stored", kScore, false, false},
        {"a higher score was stored", 900, false, false},
        {"a higher score was stored and the save fails", 900, true, false},
        {"a lower score was stored and the save fails", 400, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        const std::string path = dir.file("brindlow.ini");
        testing_support::writeAll(path, "[game]\r\nhigh=36\r\nname=ZOE\r\n");
        testing_support::ScriptedRecordsHost hostA;
        testing_support::ScriptedRecordsHost hostB;
        testing_support::SwitchableWriteOps opsA;
        records::Records a(hostA, path, opsA);
        records::Records b(hostB, path);
        a.SignIn("ann");
        b.SignIn("bob");
        if (c.otherScore > 0) {
            b.RecordGame(c.otherScore);
            b.saveRecords();
        }

        EXPECT_TRUE(a.RecordGame(kScore)) << "A knows only ZOE's 36";
        EXPECT_TRUE(a.newHighScoreStands()) << "until a save has read the file";
        {
            RenameFails failing;
            std::optional<testing_support::SwitchableWriteOps::Fault> fault;
            if (c.saveFails) {
                fault.emplace(opsA, failing);
                EXPECT_THROW(a.saveRecords(), platform::IniWriteError);
            } else {
                a.saveRecords();
            }
        }
        EXPECT_EQ(a.newHighScoreStands(), c.stands);
        if (c.saveFails) {
            continue;
        }
        const std::string high = std::to_string(c.stands ? kScore : c.otherScore);
        const std::string holder = c.stands ? "ANN" : "BOB";
        EXPECT_EQ(hostA.highScores.back(), high);
        EXPECT_EQ(hostA.highLabels.back(), "High Score [" + holder + "]");
        const platform::IniFile ini(path);
        EXPECT_EQ(ini.ReadString("game", "high", ""), high);
        EXPECT_EQ(ini.ReadString("game", "name", ""), holder);
    }
}

}  // namespace
