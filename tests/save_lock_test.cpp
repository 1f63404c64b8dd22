// The lock the saves of one statistics file take: a write lock on a lock
// file only the file's writers may open, which no reader can hold or block,
// and which a waiting save waits for while its holders get on.

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/executor.h"
#include "platform/file_store.h"
#include "platform/profile_file.h"
#include "platform/save_lock.h"
#include "platform/write_ops.h"
#include "tests/support/lock_holder.h"
#include "tests/support/other_user.h"
#include "tests/support/temp_dir.h"

namespace {

using testing_support::LockHolder;
using testing_support::TempDir;

constexpr uid_t kReader = 65534;
const testing_support::OtherUser kReaderUser{kReader, kReader, {}};

std::string lockPathOf(const TempDir& dir) {
    return dir / platform::lockFileName("brindlow.ini");
}

// The real calls; onWait runs at the start of each wait for the lock (with
// its number, from 1) on the waiting save's thread, and onWrite at each
// write of the new file, while the save holds the lock. endAfter: the waits
// must be over once that many have begun.
class HookedOps : public platform::WriteOps {
  public:
    int waits = 0;
    int endAfter = -1;
    std::function<void(int wait)> onWait;
    std::function<void()> onWrite;
    std::function<void()> onOpen;
    // Lock requests made on a pool, as the window makes them.
    platform::Executor pool{2};
    platform::Executor* lockWaits() override { return &pool; }

    bool waitReadable(int fd, std::chrono::steady_clock::time_point deadline) override {
        ++waits;
        if (onWait) {
            onWait(waits);
        }
        return WriteOps::waitReadable(fd, deadline);
    }
    std::chrono::steady_clock::time_point waitsEndBy() const override {
        return endAfter >= 0 && waits >= endAfter ? std::chrono::steady_clock::time_point::min()
                                                  : WriteOps::waitsEndBy();
    }
    int openToRead(int dir, const std::string& name) override {
        if (onOpen) {
            onOpen();
        }
        return WriteOps::openToRead(dir, name);
    }
    ssize_t write(int fd, const void* data, std::size_t size) override {
        if (onWrite) {
            onWrite();
        }
        return WriteOps::write(fd, data, size);
    }
};

// A wait lasts while the holders get on, however long that is, and ends
// some seconds after they stop, or when the waits must end. Each wait of
// the save is a tenth of a second; the holders keep moving for 40 of them,
// well past the 3 s a wait lasts once nothing moves.
TEST(SaveLockTest, AWaitLastsWhileTheHoldersGetOn) {
    constexpr int kMovingWaits = 40;
    struct Case {
        const char* what;
        // Moves on, at wait number `wait`, what holder holds (or lets it go).
        std::function<void(const std::string& path, std::optional<LockHolder>& holder, int wait)>
            move;
        int endAfter;  // -1: the waits may last
        bool saved;
    };
    const auto replace = [](const std::string& path, std::optional<LockHolder>&, int wait) {
        testing_support::writeAll(path + ".new",
                                  "[game]\r\nmoves=" + std::to_string(wait) + "\r\n");
        ASSERT_EQ(::rename((path + ".new").c_str(), path.c_str()), 0);
    };
    const std::vector<Case> cases = {
        {"the file is replaced again and again", replace, -1, true},
        {"the file is rewritten in place",
         [](const std::string& path, std::optional<LockHolder>&, int wait) {
             testing_support::writeAll(path, "[game]\r\nmoves=" + std::to_string(wait) + "\r\n");
         },
         -1, true},
        {"the lock passes from holder to holder",
         [](const std::string& path, std::optional<LockHolder>& holder, int) {
             holder.reset();
             holder.emplace(path);
         },
         -1, true},
        {"the holder says it is at work",
         [](const std::string&, std::optional<LockHolder>& holder, int) {
             holder->lock().progressed();
         },
         -1, true},
        {"the waits must end, though the holders move", replace, 5, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        const std::string path = dir / "brindlow.ini";
        testing_support::writeAll(path, "[game]\r\nhigh=1\r\n");
        std::optional<LockHolder> holder(std::in_place, path);
        HookedOps ops;
        ops.endAfter = c.endAfter;
        int lastWait = 0;
        ops.onWait = [&](int wait) {
            lastWait = wait;
            if (wait < kMovingWaits) {
                c.move(path, holder, wait);
            } else {
                holder.reset();
            }
        };
        const platform::WriteStatus status =
            platform::ProfileFile(path, ops).writeString("game", "high", "2");
        holder.reset();
        EXPECT_EQ(status.ok, c.saved) << status.reason;
        if (c.saved) {
            EXPECT_GE(lastWait, kMovingWaits) << "gave up while the holders moved";
            EXPECT_EQ(platform::ProfileFile(path).getString("game", "high", ""), "2");
        } else {
            EXPECT_EQ(status.reason, "The file is kept locked by another program");
            EXPECT_EQ(lastWait, c.endAfter);
        }
    }
}

// A holder that makes no progress is given up on once nothing has moved for
// a few seconds.
TEST(SaveLockTest, AHolderThatMakesNoProgressIsGivenUpOn) {
    TempDir dir;
    const std::string path = dir / "brindlow.ini";
    testing_support::writeAll(path, "[game]\r\nhigh=1\r\n");
    LockHolder holder(path);
    HookedOps ops;
    const auto start = std::chrono::steady_clock::now();
    const platform::WriteStatus status =
        platform::ProfileFile(path, ops).writeString("game", "high", "2");
    EXPECT_FALSE(status);
    EXPECT_EQ(status.reason, "The file is kept locked by another program");
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::seconds(3));
    EXPECT_EQ(platform::ProfileFile(path).getString("game", "high", ""), "1");
}

// The lock file exists while a save holds it, made with the file's owner and
// group and open only to those who may write the file; it is gone after.
TEST(SaveLockTest, TheLockFileIsForTheFilesWritersAndGoesWithTheSave) {
    struct Case {
        mode_t fileMode;  // 0: no file yet
        mode_t lockMode;
    };
    const Case cases[] = {
        {0, 0600},    {0644, 0600}, {0600, 0600}, {0640, 0600},
        {0664, 0660}, {0666, 0666}, {0602, 0606}, {0620, 0660},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fileMode);
        TempDir dir;
        const std::string path = dir / "brindlow.ini";
        const bool root = ::geteuid() == 0;
        if (c.fileMode != 0) {
            testing_support::writeAll(path, "[game]\r\nhigh=1\r\n");
            ASSERT_EQ(::chmod(path.c_str(), c.fileMode), 0);
            if (root) {
                ASSERT_EQ(::chown(path.c_str(), kReader, kReader), 0);
            }
        }
        HookedOps ops;
        struct stat lock {};
        bool seen = false;
        ops.onWrite = [&] { seen = ::lstat(lockPathOf(dir).c_str(), &lock) == 0; };
        ASSERT_TRUE(platform::ProfileFile(path, ops).writeString("game", "high", "2"));
        ASSERT_TRUE(seen) << "no lock file while the save held the lock";
        EXPECT_TRUE(S_ISREG(lock.st_mode));
        EXPECT_EQ(lock.st_mode & 07777, c.lockMode);
        if (root && c.fileMode != 0) {
            EXPECT_EQ(lock.st_uid, kReader);
            EXPECT_EQ(lock.st_gid, kReader);
        }
        EXPECT_EQ(testing_support::entriesOf(dir.path()), std::vector<std::string>{"brindlow.ini"});
    }
}

// What a reader (another user, who may read the folder and the file but
// write neither) can lock, it locks on everything it can open there: the
// folder, the file and a lock file a killed save left behind. None of it
// holds up a save or a locked read, and the lock file it cannot even open.
TEST(SaveLockTest, NoLockAReaderCanTakeHoldsUpASave) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "needs root: the reader is another user, made with setuid";
    }
    struct Kind {
        const char* what;
        std::function<bool(int fd)> take;
        bool onFolderToo;  // the kind locks a folder as well
    };
    const auto posix = [](int command) {
        return [command](int fd) {
            struct flock request {};
            request.l_type = F_RDLCK;
            request.l_whence = SEEK_SET;
            return ::fcntl(fd, command, &request) == 0;
        };
    };
    const Kind kinds[] = {
        {"flock shared", [](int fd) { return ::flock(fd, LOCK_SH | LOCK_NB) == 0; }, true},
        {"flock exclusive", [](int fd) { return ::flock(fd, LOCK_EX | LOCK_NB) == 0; }, true},
        {"a POSIX read lock", posix(F_SETLK), false},
        {"an open file description read lock", posix(F_OFD_SETLK), false},
    };
    for (const Kind& kind : kinds) {
        SCOPED_TRACE(kind.what);
        TempDir dir;
        ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0);
        const std::string path = dir / "brindlow.ini";
        testing_support::writeAll(path, "[game]\r\nhigh=1\r\n");
        ASSERT_EQ(::chmod(path.c_str(), 0644), 0);
        // A save killed while it held the lock leaves its lock file.
        std::fflush(nullptr);
        const pid_t killed = ::fork();
        ASSERT_GE(killed, 0);
        if (killed == 0) {
            LockHolder holder(path);
            ::raise(SIGKILL);
        }
        ASSERT_EQ(::waitpid(killed, nullptr, 0), killed);
        const std::string lockPath = lockPathOf(dir);
        ASSERT_EQ(::access(lockPath.c_str(), F_OK), 0);

        testing_support::HeldByOtherUser reader(kReaderUser, [&] {
            const int folder = ::open(dir.path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            const int file = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
            const bool lockOpened = ::open(lockPath.c_str(), O_RDONLY | O_NONBLOCK) >= 0 ||
                                    ::open(lockPath.c_str(), O_RDWR | O_NONBLOCK) >= 0;
            const bool onFolder = folder >= 0 && kind.take(folder);
            const bool onFile = file >= 0 && kind.take(file);
            if (lockOpened) {
                std::fprintf(stderr, "the reader opened the lock file\n");
            }
            return !lockOpened && onFile && (onFolder || !kind.onFolderToo);
        });
        ASSERT_TRUE(reader.took()) << "the reader could not take what it should have";

        testing_support::NoWaitOps noWait;  // a held lock fails these at once
        const platform::LockedRead read = platform::ProfileFile(path, noWait).lockedSnapshot();
        EXPECT_TRUE(read.status.ok) << read.status.reason;
        EXPECT_EQ(read.snapshot.getString("game", "high", ""), "1");
        const platform::WriteStatus status =
            platform::ProfileFile(path, noWait).writeString("game", "high", "2");
        EXPECT_TRUE(status) << status.reason;
        reader.stop();
        EXPECT_EQ(platform::ProfileFile(path).getString("game", "high", ""), "2");
        EXPECT_EQ(testing_support::entriesOf(dir.path()), std::vector<std::string>{"brindlow.ini"});
    }
}

// Something that is no lock file under the lock file's name (only one who
// may write the folder can put it there): saves fail and say so, and leave
// it and the file as they are; reads go on without the lock.
TEST(SaveLockTest, SomethingElseInTheLockFilesPlaceFailsTheSaveClearly) {
    struct Odd {
        const char* what;
        std::function<bool(const std::string& where, const TempDir& dir)> make;
    };
    const Odd odds[] = {
        {"a folder", [](const std::string& where,
                        const TempDir&) { return ::mkdir(where.c_str(), 0700) == 0; }},
        {"a FIFO", [](const std::string& where,
                      const TempDir&) { return ::mkfifo(where.c_str(), 0600) == 0; }},
        {"a link to a file",
         [](const std::string& where, const TempDir& dir) {
             testing_support::writeAll(dir / "elsewhere", "kept");
             return ::symlink((dir / "elsewhere").c_str(), where.c_str()) == 0;
         }},
    };
    for (const Odd& odd : odds) {
        SCOPED_TRACE(odd.what);
        TempDir dir;
        const std::string path = dir / "brindlow.ini";
        testing_support::writeAll(path, "[game]\r\nhigh=1\r\n");
        const std::string lockPath = lockPathOf(dir);
        ASSERT_TRUE(odd.make(lockPath, dir));
        struct stat before {};
        ASSERT_EQ(::lstat(lockPath.c_str(), &before), 0);

        const platform::WriteStatus status =
            platform::ProfileFile(path).writeString("game", "high", "2");
        EXPECT_FALSE(status);
        EXPECT_EQ(status.reason, "Cannot lock " + lockPath + ": Not a regular file");
        const platform::LockedRead read = platform::ProfileFile(path).lockedSnapshot();
        EXPECT_TRUE(read.status.ok) << read.status.reason;
        EXPECT_EQ(read.snapshot.getString("game", "high", ""), "1");
        EXPECT_EQ(testing_support::readAll(path), "[game]\r\nhigh=1\r\n");
        struct stat after {};
        ASSERT_EQ(::lstat(lockPath.c_str(), &after), 0);
        EXPECT_EQ(after.st_ino, before.st_ino);
        EXPECT_EQ(after.st_mode, before.st_mode);
        if (::access((dir / "elsewhere").c_str(), F_OK) == 0) {
            EXPECT_EQ(testing_support::readAll(dir / "elsewhere"), "kept");
        }
    }
}

// The lock file taken away while a save holds it (by hand, or by a cleaner
// of old files): another save could be at work beside this one, so this one
// stores nothing, says why, and the next save goes through.
TEST(SaveLockTest, ASaveWhoseLockFileIsTakenAwayStoresNothing) {
    TempDir dir;
    const std::string path = dir / "brindlow.ini";
    testing_support::writeAll(path, "[game]\r\nhigh=1\r\n");
    HookedOps ops;
    int opens = 0;
    ops.onOpen = [&] {
        if (++opens == 2) {  // the read under the lock; the first is the check before it
            ASSERT_EQ(::unlink(lockPathOf(dir).c_str()), 0);
        }
    };
    const platform::WriteStatus status =
        platform::ProfileFile(path, ops).writeString("game", "high", "2");
    EXPECT_FALSE(status);
    EXPECT_EQ(status.reason, "The lock was taken away during the save");
    EXPECT_EQ(testing_support::readAll(path), "[game]\r\nhigh=1\r\n");
    ops.onOpen = nullptr;
    EXPECT_TRUE(platform::ProfileFile(path, ops).writeString("game", "high", "2"));
    EXPECT_EQ(testing_support::entriesOf(dir.path()), std::vector<std::string>{"brindlow.ini"});
}

}  // namespace
