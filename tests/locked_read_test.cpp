// The statistics window's read: one read of the file under the lock the
// saves take, shared, so it waits for a save under way, shuts saves out
// while it reads, and lets other readers in.

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>

#include "platform/executor.h"
#include "platform/profile_file.h"
#include "platform/save_lock.h"
#include "platform/write_ops.h"
#include "tests/support/lock_holder.h"
#include "tests/support/temp_dir.h"
#include "tests/support/write_faults.h"

namespace {

using platform::LockMode;
using testing_support::LockHolder;
using testing_support::mayLock;
using testing_support::TempDir;

// Counts the file's opens and the waits for the lock; runs afterOpen while
// the read is under way, and onWait at the start of each wait (with its
// number, from 1). With giveUp a wait ends at once, unanswered.
class WatchedOps : public testing_support::ReadWatch {
  public:
    int waits = 0;
    bool giveUp = false;
    std::function<void(int wait)> onWait;
    // Lock requests made on a pool, as the window makes them.
    platform::Executor pool{2};
    platform::Executor* lockWaits() override { return &pool; }

    bool waitReadable(int fd, std::chrono::steady_clock::time_point deadline) override {
        ++waits;
        if (onWait) {
            onWait(waits);
        }
        return !giveUp && WriteOps::waitReadable(fd, deadline);
    }
    std::chrono::steady_clock::time_point waitsEndBy() const override {
        return giveUp && waits > 0 ? std::chrono::steady_clock::time_point::min()
                                   : WriteOps::waitsEndBy();
    }
};

TEST(LockedReadTest, HoldsTheLockSharedForItsOneRead) {
    TempDir dir;
    const std::string path = dir.file("brindlow.ini");
    testing_support::writeAll(path, "[ANN]\r\ngames=3\r\n");
    WatchedOps ops;
    bool saveShutOut = false;
    bool readerLetIn = false;
    ops.afterOpen = [&] {
        saveShutOut = !mayLock(path, LockMode::Exclusive);
        readerLetIn = mayLock(path, LockMode::Shared);
    };
    const platform::LockedRead read = platform::ProfileFile(path, ops).lockedSnapshot();
    EXPECT_TRUE(read.status.ok) << read.status.reason;
    EXPECT_EQ(read.snapshot.getString("ann", "games", ""), "3");
    EXPECT_EQ(ops.opens, 1);
    EXPECT_EQ(ops.waits, 0);
    EXPECT_TRUE(saveShutOut);
    EXPECT_TRUE(readerLetIn);
    // Let go once read, with nothing left beside the file.
    EXPECT_TRUE(mayLock(path, LockMode::Exclusive));
    EXPECT_EQ(testing_support::entriesOf(dir.path()), std::vector<std::string>{"brindlow.ini"});
}

TEST(LockedReadTest, WaitsForASaveUnderWayAndGivesUpOnOneThatKeepsTheLock) {
    struct Case {
        const char* what;
        LockMode heldAs;    // how another program holds the lock
        bool letsGo;        // it writes its file and lets go once the read waits
        bool giveUp;        // the wait ends unanswered
        bool waits;         // the read waited
        bool ok;            // the read went through
        const char* games;  // what it read
    };
    const Case cases[] = {
        {"another reader", LockMode::Shared, false, false, false, true, "1"},
        {"a save that finishes", LockMode::Exclusive, true, false, true, true, "2"},
        {"a save that keeps the lock", LockMode::Exclusive, false, true, true, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        const std::string path = dir.file("brindlow.ini");
        testing_support::writeAll(path, "[ANN]\r\ngames=1\r\n");
        LockHolder held(path, c.heldAs);
        WatchedOps ops;
        ops.giveUp = c.giveUp;
        if (c.letsGo) {
            ops.onWait = [&](int wait) {
                if (wait == 1) {
                    testing_support::writeAll(path, "[ANN]\r\ngames=2\r\n");
                    held.release();
                }
            };
        }
        const platform::LockedRead read = platform::ProfileFile(path, ops).lockedSnapshot();
        held.release();
        EXPECT_EQ(ops.waits > 0, c.waits);
        EXPECT_EQ(read.status.ok, c.ok);
        EXPECT_EQ(read.status.reason, c.ok ? "" : "The file is kept locked by another program");
        EXPECT_EQ(read.snapshot.getString("ANN", "games", ""), c.games);
    }
}

// A read waiting for the lock while its folder is renamed away and a new
// one, with a save of its own under way, put in its place: once it holds
// the old folder's lock it finds that the path leads elsewhere, and reads
// the new folder's file only under that one's lock, once its save is done.
TEST(LockedReadTest, AReadWhoseFolderIsReplacedWhileItWaitsReadsTheNewOneUnderItsLock) {
    TempDir dir;
    const std::string folder = dir.file("brindlow");
    const std::string path = folder + "/brindlow.ini";
    ASSERT_EQ(::mkdir(folder.c_str(), 0755), 0);
    testing_support::writeAll(path, "[ANN]\r\ngames=1\r\n");
    std::optional<LockHolder> oldSave(std::in_place, path);
    std::optional<LockHolder> newSave;
    WatchedOps ops;
    ops.onWait = [&](int wait) {
        if (wait == 1) {
            ASSERT_EQ(::rename(folder.c_str(), dir.file("old").c_str()), 0);
            ASSERT_EQ(::mkdir(folder.c_str(), 0755), 0);
            testing_support::writeAll(path, "[ANN]\r\ngames=7\r\n");
            newSave.emplace(path);
            oldSave.reset();
        } else if (wait == 2 && newSave) {
            testing_support::writeAll(path, "[ANN]\r\ngames=8\r\n");  // that save's result
            newSave.reset();
        }
    };
    const platform::LockedRead read = platform::ProfileFile(path, ops).lockedSnapshot();
    newSave.reset();
    EXPECT_TRUE(read.status.ok) << read.status.reason;
    EXPECT_EQ(read.snapshot.getString("ANN", "games", ""), "8");
    EXPECT_GE(ops.waits, 2);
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
