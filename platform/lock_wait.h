#pragma once

#include <chrono>
#include <string>

#include "platform/write_ops.h"

namespace platform {

// What a waiting save watches to tell a holder at work from a stuck one:
// the file (replaced, rewritten, grown), the lock file's name (a new lock
// file once a holder has let go) and the lock file itself (a holder's
// progress report). Any change there renews the time left to wait.
class LockProgress {
  public:
    // folder, name and lockName: where the file and the lock file are;
    // idle: how long a wait lasts once nothing moves.
    LockProgress(int folder, std::string name, std::string lockName,
                 std::chrono::steady_clock::duration idle);

    // True, with the time left renewed, when anything watched changed since
    // the last look. fd: the descriptor waited on, or -1.
    bool moved(int fd);
    // The end of the wait, unless something moves before it.
    std::chrono::steady_clock::time_point idleDeadline() const { return deadline_; }
    // Renews the time left: the lock passed on.
    void renew();

  private:
    struct Mark {
        bool present = false;
        dev_t dev = 0;
        ino_t ino = 0;
        off_t size = 0;
        long long mtimeNs = 0;
        long long ctimeNs = 0;
        bool operator==(const Mark&) const = default;
    };
    struct Marks {
        Mark file;
        Mark lockName;
        Mark lockFd;
        bool operator==(const Marks&) const = default;
    };
    Marks sample(int fd) const;

    int folder_;
    std::string name_;
    std::string lockName_;
    std::chrono::steady_clock::duration idle_;
    std::chrono::steady_clock::time_point deadline_;
    Marks last_;
};

// Takes an open file description lock on the whole of fd: F_WRLCK or
// F_RDLCK. 0 once held; EWOULDBLOCK when the holders made no progress for
// the idle time of progress, or ops.waitsEndBy() came first; another errno
// when the file system has no such locks. The blocking request runs as a
// task of ops.lockWaits(), so the kernel hands the lock on the moment it is
// free and no waiter is passed over between looks; the save watches it
// through ops.waitReadable, a short while at a time, looking for progress in
// between, and asks for the lock itself while the task waits its turn on a
// busy pool. Without a pool (or a signal to wake its worker with) the save
// asks at each look instead. A save that gives up wakes the task and is
// back once it has left its worker, or at once when it has not begun.
int waitForLock(int fd, short type, WriteOps& ops, LockProgress& progress);

}  // namespace platform
