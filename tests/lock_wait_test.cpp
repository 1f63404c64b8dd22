// A save's wait for a lock another open file holds: on the pool, as the
// window waits, and without one, as a save given plain calls waits.

#include "platform/lock_wait.h"

#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <string>

#include "platform/executor.h"
#include "platform/unique_fd.h"
#include "platform/write_ops.h"
#include "tests/support/temp_dir.h"

namespace {

using namespace std::chrono_literals;
using platform::UniqueFd;

// The real calls; onLook runs at the start of each look for the lock (with
// its number, from 1) on the waiting save's thread. endAfter: the waits must
// be over once that many looks have begun.
class ScriptedOps : public platform::WriteOps {
  public:
    explicit ScriptedOps(platform::Executor* pool) : pool_(pool) {}

    int looks = 0;
    int endAfter = -1;
    std::function<void(int look)> onLook;

    bool waitReadable(int fd, std::chrono::steady_clock::time_point deadline) override {
        ++looks;
        if (onLook) {
            onLook(looks);
        }
        return WriteOps::waitReadable(fd, deadline);
    }
    std::chrono::steady_clock::time_point waitsEndBy() const override {
        return endAfter >= 0 && looks >= endAfter ? std::chrono::steady_clock::time_point::min()
                                                  : WriteOps::waitsEndBy();
    }
    platform::Executor* lockWaits() override { return pool_; }

  private:
    platform::Executor* pool_;
};

int lockOn(int fd, short type) {
    struct flock request {};
    request.l_type = type;
    request.l_whence = SEEK_SET;
    return ::fcntl(fd, F_OFD_SETLK, &request) == 0 ? 0 : errno;
}

struct Mode {
    const char* name;
    unsigned workers;  // 0: no pool
};

// A file, a holder's open file locking it and the waiter's open file.
class LockWaitTest : public testing::TestWithParam<Mode> {
  protected:
    void SetUp() override {
        if (GetParam().workers > 0) {
            pool = std::make_unique<platform::Executor>(GetParam().workers);
        }
        folder.reset(::open(dir.path().c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
        holder.reset(::open(path().c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600));
        waiter.reset(::open(path().c_str(), O_RDWR | O_CLOEXEC));
        ASSERT_GE(folder.get(), 0);
        ASSERT_GE(waiter.get(), 0);
        ASSERT_EQ(lockOn(holder.get(), F_WRLCK), 0);
    }

    std::string path() const { return dir / "brindlow.ini"; }

    // Whether a third open file could lock the file right now.
    bool freeNow(short type = short{F_WRLCK}) const {
        const UniqueFd other(::open(path().c_str(), O_RDWR | O_CLOEXEC));
        return lockOn(other.get(), type) == 0;
    }

    int wait(ScriptedOps& ops, short type = short{F_WRLCK}, std::chrono::milliseconds idle = 30s) {
        platform::LockProgress progress(folder.get(), "brindlow.ini", "brindlow.ini.lock", idle);
        return platform::waitForLock(waiter.get(), type, ops, progress);
    }

    testing_support::TempDir dir;
    std::unique_ptr<platform::Executor> pool;
    UniqueFd folder;
    UniqueFd holder;
    UniqueFd waiter;
};

TEST_P(LockWaitTest, TheLockPassesOnOnceItsHolderLetsGo) {
    for (const short type : {short{F_WRLCK}, short{F_RDLCK}}) {
        SCOPED_TRACE(type == F_WRLCK ? "write" : "read");
        ASSERT_EQ(lockOn(holder.get(), F_WRLCK), 0);
        ScriptedOps ops(pool.get());
        ops.onLook = [&](int look) {
            if (look == 3) {
                ASSERT_EQ(lockOn(holder.get(), F_UNLCK), 0);
            }
        };
        EXPECT_EQ(wait(ops, type), 0);
        EXPECT_GE(ops.looks, 3);
        EXPECT_FALSE(freeNow()) << "the waiter holds it";
        EXPECT_EQ(freeNow(F_RDLCK), type == F_RDLCK);
        ASSERT_EQ(lockOn(waiter.get(), F_UNLCK), 0);
    }
}

// Given up, the request is gone: the worker is free at once (the pool's end
// joins it), and the lock later let go of is not taken by it.
TEST_P(LockWaitTest, AWaitThatEndsLeavesNothingWaiting) {
    for (int round = 0; round < 12; ++round) {
        SCOPED_TRACE(testing::Message() << "round " << round);
        ScriptedOps ops(pool.get());
        ops.endAfter = 1 + round % 3;
        EXPECT_EQ(wait(ops), EWOULDBLOCK);
        EXPECT_EQ(ops.looks, ops.endAfter);
    }
    pool.reset();
    ASSERT_EQ(lockOn(holder.get(), F_UNLCK), 0);
    EXPECT_TRUE(freeNow());
}

TEST_P(LockWaitTest, AHolderThatNeverMovesIsGivenUpOn) {
    ScriptedOps ops(pool.get());
    EXPECT_EQ(wait(ops, F_WRLCK, 300ms), EWOULDBLOCK);
    EXPECT_FALSE(freeNow());
}

INSTANTIATE_TEST_SUITE_P(Waits, LockWaitTest,
                         testing::Values(Mode{"OnThePool", 2}, Mode{"WithoutAPool", 0},
                                         Mode{"OnAOneWorkerPool", 1}),
                         [](const testing::TestParamInfo<Mode>& mode) { return mode.param.name; });

// A pool busy with other work: the save asks for the lock itself meanwhile,
// and the request that starts late finds it given up and leaves at once.
TEST(LockWaitBusyPoolTest, ASaveBehindABusyPoolStillGetsTheLock) {
    testing_support::TempDir dir;
    const std::string path = dir / "brindlow.ini";
    const UniqueFd folder(::open(dir.path().c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    UniqueFd holder(::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600));
    const UniqueFd waiter(::open(path.c_str(), O_RDWR | O_CLOEXEC));
    ASSERT_EQ(lockOn(holder.get(), F_WRLCK), 0);

    platform::Executor pool(1);
    std::promise<void> gate;
    pool.post([opened = gate.get_future().share()] { opened.wait(); });
    ScriptedOps ops(&pool);
    ops.onLook = [&](int look) {
        if (look == 2) {
            holder.reset();
        }
    };
    platform::LockProgress progress(folder.get(), "brindlow.ini", "brindlow.ini.lock", 30s);
    EXPECT_EQ(platform::waitForLock(waiter.get(), F_WRLCK, ops, progress), 0);
    const UniqueFd other(::open(path.c_str(), O_RDWR | O_CLOEXEC));
    EXPECT_NE(lockOn(other.get(), F_WRLCK), 0) << "the waiter holds it";
    gate.set_value();
    std::promise<void> ran;
    pool.post([&ran] { ran.set_value(); });
    ran.get_future().wait();
}

}  // namespace
