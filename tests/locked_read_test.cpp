// The statistics window's read: one read of the file under the folder lock
// the saves take, shared, so it waits for a save under way, shuts saves out
// while it reads, and lets other readers in.

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>

#include "platform/profile_file.h"
#include "platform/write_ops.h"
#include "tests/support/temp_dir.h"
#include "tests/support/write_faults.h"

namespace {

using testing_support::TempDir;

// Counts the file's opens and the waits for the lock; runs afterOpen while
// the read is under way. With giveUp a wait ends at once, unanswered.
class WatchedOps : public testing_support::ReadWatch {
  public:
    int waits = 0;
    bool giveUp = false;

    bool waitReadable(int fd, std::chrono::steady_clock::time_point deadline) override {
        ++waits;
        return !giveUp && WriteOps::waitReadable(fd, deadline);
    }
};

// What another program does to the folder lock: flock on a descriptor of
// its own.
int lockFolder(const std::string& folder, int operation) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    EXPECT_GE(fd, 0);
    EXPECT_EQ(::flock(fd, operation | LOCK_NB), 0);
    return fd;
}

bool mayLock(const std::string& folder, int operation) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    const bool locked = ::flock(fd, operation | LOCK_NB) == 0;
    ::close(fd);
    return locked;
}

TEST(LockedReadTest, HoldsTheLockSharedForItsOneRead) {
    TempDir dir;
    const std::string path = dir.file("brindlow.ini");
    testing_support::writeAll(path, "[ANN]\r\ngames=3\r\n");
    WatchedOps ops;
    bool saveShutOut = false;
    bool readerLetIn = false;
    ops.afterOpen = [&] {
        saveShutOut = !mayLock(dir.path(), LOCK_EX);
        readerLetIn = mayLock(dir.path(), LOCK_SH);
    };
    const platform::LockedRead read = platform::ProfileFile(path, ops).lockedSnapshot();
    EXPECT_TRUE(read.status.ok) << read.status.reason;
    EXPECT_EQ(read.snapshot.getString("ann", "games", ""), "3");
    EXPECT_EQ(ops.opens, 1);
    EXPECT_EQ(ops.waits, 0);
    EXPECT_TRUE(saveShutOut);
    EXPECT_TRUE(readerLetIn);
    // Let go once read.
    EXPECT_TRUE(mayLock(dir.path(), LOCK_EX));
}

TEST(LockedReadTest, WaitsForASaveUnderWayAndGivesUpOnOneThatKeepsTheLock) {
    struct Case {
        const char* what;
        int heldAs;         // how another program holds the lock
        bool letsGo;        // it writes its file and lets go a moment later
        bool giveUp;        // the wait ends unanswered
        bool waits;         // the read waited
        bool ok;            // the read went through
        const char* games;  // what it read
    };
    const Case cases[] = {
        {"another reader", LOCK_SH, false, false, false, true, "1"},
        {"a save that finishes", LOCK_EX, true, false, true, true, "2"},
        {"a save that keeps the lock", LOCK_EX, false, true, true, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        const std::string path = dir.file("brindlow.ini");
        testing_support::writeAll(path, "[ANN]\r\ngames=1\r\n");
        const int held = lockFolder(dir.path(), c.heldAs);
        std::thread save;
        if (c.letsGo) {
            save = std::thread([&] {
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
                testing_support::writeAll(path, "[ANN]\r\ngames=2\r\n");
                ::close(held);
            });
        }
        WatchedOps ops;
        ops.giveUp = c.giveUp;
        const platform::LockedRead read = platform::ProfileFile(path, ops).lockedSnapshot();
        if (save.joinable()) {
            save.join();
        } else {
            ::close(held);
        }
        EXPECT_EQ(ops.waits > 0, c.waits);
        EXPECT_EQ(read.status.ok, c.ok);
        EXPECT_EQ(read.status.reason, c.ok ? "" : "The file is kept locked by another program");
        EXPECT_EQ(read.snapshot.getString("ANN", "games", ""), c.games);
    }
}

TEST(LockedReadTest, NothingToReadIsNoFailure) {
    TempDir dir;
    ::mkdir(dir.file("folder").c_str(), 0700);
    for (const std::string& path : {dir.file("brindlow.ini"), dir.file("missing/brindlow.ini"),
                                    dir.file("folder"), std::string()}) {
        SCOPED_TRACE(path);
        WatchedOps ops;
        const platform::LockedRead read = platform::ProfileFile(path, ops).lockedSnapshot();
        EXPECT_TRUE(read.status.ok);
        EXPECT_TRUE(read.snapshot.sections({}).empty());
    }
}

}  // namespace
