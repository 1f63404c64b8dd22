#include "platform/lock_wait.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <memory>
#include <system_error>
#include <thread>
#include <utility>

#include "platform/unique_fd.h"

namespace platform {

namespace {

// How often a waiting save looks for progress: often enough that a moving
// queue never runs out its idle time between looks.
constexpr auto kProgressLook = std::chrono::milliseconds(100);

long long nanosOf(const struct timespec& t) {
    return static_cast<long long>(t.tv_sec) * 1'000'000'000LL + t.tv_nsec;
}

struct LockWaiter {
    UniqueFd lock;
    UniqueFd readEnd;
    UniqueFd writeEnd;
    std::atomic<int> error{EWOULDBLOCK};
};

int lockNow(int fd, short type, int command) {
    struct flock request {};
    request.l_type = type;
    request.l_whence = SEEK_SET;
    while (::fcntl(fd, command, &request) != 0) {
        if (errno == EINTR) {
            continue;
        }
        // EACCES from F_OFD_SETLK is another holder, not a permission.
        return errno == EACCES ? EWOULDBLOCK : errno;
    }
    return 0;
}

}  // namespace

LockProgress::LockProgress(int folder, std::string name, std::string lockName,
                           std::chrono::steady_clock::duration idle)
    : folder_(folder),
      name_(std::move(name)),
      lockName_(std::move(lockName)),
      idle_(idle),
      deadline_(std::chrono::steady_clock::now() + idle),
      last_(sample(-1)) {}

LockProgress::Marks LockProgress::sample(int fd) const {
    const auto mark = [](int result, const struct stat& st) {
        Mark m;
        if (result == 0) {
            m = {true, st.st_dev, st.st_ino, st.st_size, nanosOf(st.st_mtim), nanosOf(st.st_ctim)};
        }
        return m;
    };
    Marks out;
    struct stat st {};
    out.file = mark(::fstatat(folder_, name_.c_str(), &st, AT_SYMLINK_NOFOLLOW), st);
    out.lockName = mark(::fstatat(folder_, lockName_.c_str(), &st, AT_SYMLINK_NOFOLLOW), st);
    if (fd >= 0) {
        out.lockFd = mark(::fstat(fd, &st), st);
    }
    return out;
}

bool LockProgress::moved(int fd) {
    Marks now = sample(fd);
    // The descriptor waited on changes with each wait; only its changes
    // during one wait count.
    if (fd < 0 || !last_.lockFd.present || last_.lockFd.ino != now.lockFd.ino) {
        last_.lockFd = now.lockFd;
    }
    if (now == last_) {
        return false;
    }
    last_ = now;
    renew();
    return true;
}

void LockProgress::renew() {
    deadline_ = std::chrono::steady_clock::now() + idle_;
}

int waitForLock(int fd, short type, WriteOps& ops, LockProgress& progress) {
    if (const int error = lockNow(fd, type, F_OFD_SETLK); error != EWOULDBLOCK) {
        return error;
    }
    if (std::chrono::steady_clock::now() >= ops.waitsEndBy()) {
        return EWOULDBLOCK;  // no time left to wait at all
    }
    auto waiter = std::make_shared<LockWaiter>();
    int ends[2] = {-1, -1};
    if (::pipe2(ends, O_CLOEXEC) != 0) {
        return errno;
    }
    waiter->readEnd.reset(ends[0]);
    waiter->writeEnd.reset(ends[1]);
    waiter->lock.reset(::fcntl(fd, F_DUPFD_CLOEXEC, 0));
    if (waiter->lock.get() < 0) {
        return errno;
    }
    try {
        std::thread([waiter, type] {
            waiter->error.store(lockNow(waiter->lock.get(), type, F_OFD_SETLKW),
                                std::memory_order_release);
            const char done = 1;
            [[maybe_unused]] const ssize_t n = ::write(waiter->writeEnd.get(), &done, 1);
        }).detach();
    } catch (const std::system_error& failure) {
        return failure.code().value();
    }
    for (;;) {
        const auto end = std::min(progress.idleDeadline(), ops.waitsEndBy());
        const auto now = std::chrono::steady_clock::now();
        if (now >= end) {
            return EWOULDBLOCK;
        }
        if (ops.waitReadable(waiter->readEnd.get(), std::min(end, now + kProgressLook))) {
            return waiter->error.load(std::memory_order_acquire);
        }
        progress.moved(fd);
    }
}

}  // namespace platform
