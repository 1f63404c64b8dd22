#include "platform/lock_wait.h"

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <memory>
#include <mutex>
#include <utility>

#include "platform/executor.h"
#include "platform/unique_fd.h"

namespace platform {

namespace {

// How often a waiting save looks for progress: often enough that a moving
// queue never runs out its idle time between looks.
constexpr auto kProgressLook = std::chrono::milliseconds(100);
// How often a save asks for the lock itself, when no task of the pool does.
constexpr auto kRetryLook = std::chrono::milliseconds(10);
// How long a save that gives up waits for the task to answer the signal
// before it sends another (one sent just before the request began is lost).
constexpr int kWakeRepeatMs = 1;

long long nanosOf(const struct timespec& t) {
    return static_cast<long long>(t.tv_sec) * 1'000'000'000LL + t.tv_nsec;
}

// command: F_OFD_SETLK, or F_OFD_SETLKW, which a signal may interrupt
// (EINTR) when interruptible.
int lockNow(int fd, short type, int command, bool interruptible = false) {
    struct flock request {};
    request.l_type = type;
    request.l_whence = SEEK_SET;
    while (::fcntl(fd, command, &request) != 0) {
        if (errno == EINTR && !interruptible) {
            continue;
        }
        // EACCES from F_OFD_SETLK is another holder, not a permission.
        return errno == EACCES ? EWOULDBLOCK : errno;
    }
    return 0;
}

// The signal that wakes a worker from its blocking request, which nothing
// else in the program uses.
int wakeSignal() {
    return SIGRTMIN + 5;
}

extern "C" void onWake(int /*signal*/) {
    // Only there so the signal interrupts the request instead of ending the
    // process.
}

// Installs the waking signal's handler, without SA_RESTART so a request
// returns EINTR. False when the signal is taken by someone else.
bool wakeSignalReady() {
    static const bool ready = [] {
        struct sigaction old {};
        if (::sigaction(wakeSignal(), nullptr, &old) != 0 || (old.sa_flags & SA_SIGINFO) != 0 ||
            old.sa_handler != SIG_DFL) {
            return old.sa_handler == &onWake;
        }
        struct sigaction wake {};
        wake.sa_handler = &onWake;
        sigemptyset(&wake.sa_mask);
        return ::sigaction(wakeSignal(), &wake, nullptr) == 0;
    }();
    return ready;
}

// One blocking request for the lock, shared by the save and the task making
// it, which may start after the save has given up.
struct LockWaiter {
    enum class State { Queued, Waiting, Done };

    UniqueFd lock;     // a descriptor of the save's own open file
    UniqueFd readEnd;  // readable once the request is over
    UniqueFd writeEnd;
    std::mutex mutex;
    State state = State::Queued;  // under mutex
    bool abandoned = false;       // under mutex
    pthread_t worker{};           // under mutex, while Waiting
    int error = EWOULDBLOCK;      // under mutex, once Done

    bool queued() {
        const std::lock_guard hold(mutex);
        return state == State::Queued;
    }

    int result() {
        const std::lock_guard hold(mutex);
        return error;
    }

    // On a worker of the pool.
    void request(short type) {
        sigset_t wake;
        sigemptyset(&wake);
        sigaddset(&wake, wakeSignal());
        {
            const std::lock_guard hold(mutex);
            if (abandoned) {
                state = State::Done;
                return;
            }
            state = State::Waiting;
            worker = ::pthread_self();
        }
        // A wake sent to this worker after an earlier request ended is
        // still pending: it arrives here, before the request begins.
        ::pthread_sigmask(SIG_UNBLOCK, &wake, nullptr);
        int got = EINTR;
        for (;;) {
            got = lockNow(lock.get(), type, F_OFD_SETLKW, true);
            const std::lock_guard hold(mutex);
            if (got != EINTR || abandoned) {
                state = State::Done;
                error = got;
                break;
            }
        }
        // Blocked again, so a late wake cannot cut into another task's call.
        ::pthread_sigmask(SIG_BLOCK, &wake, nullptr);
        const char done = 1;
        [[maybe_unused]] const ssize_t n = ::write(writeEnd.get(), &done, 1);
    }

    // On the save's thread: the request is given up. Returns once it has
    // left its worker, or at once when it has not begun (it then does not).
    void abandon() {
        for (;;) {
            pthread_t to{};
            {
                const std::lock_guard hold(mutex);
                abandoned = true;
                if (state != State::Waiting) {
                    return;
                }
                to = worker;
            }
            ::pthread_kill(to, wakeSignal());
            pollfd over{readEnd.get(), POLLIN, 0};
            ::poll(&over, 1, kWakeRepeatMs);
        }
    }
};

// Gives the request up when the save stops waiting, however it stops.
class Abandon {
  public:
    explicit Abandon(LockWaiter* waiter) : waiter_(waiter) {}
    ~Abandon() {
        if (waiter_ != nullptr) {
            waiter_->abandon();
        }
    }
    Abandon(const Abandon&) = delete;
    Abandon& operator=(const Abandon&) = delete;

  private:
    LockWaiter* waiter_;
};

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
    Executor* const pool = ops.lockWaits();
    const bool onPool = pool != nullptr && pool->threads() > 0 && wakeSignalReady();
    if (onPool) {
        waiter->lock.reset(::fcntl(fd, F_DUPFD_CLOEXEC, 0));
        if (waiter->lock.get() < 0) {
            return errno;
        }
        pool->post([waiter, type] { waiter->request(type); });
    }
    const Abandon giveUp(onPool ? waiter.get() : nullptr);
    const auto look = onPool ? kProgressLook : kRetryLook;
    auto nextProgressLook = std::chrono::steady_clock::now() + kProgressLook;
    for (;;) {
        const auto end = std::min(progress.idleDeadline(), ops.waitsEndBy());
        auto now = std::chrono::steady_clock::now();
        if (now >= end) {
            return EWOULDBLOCK;
        }
        if (ops.waitReadable(waiter->readEnd.get(), std::min(end, now + look))) {
            return waiter->result();
        }
        // Asked for here while no request is made on the pool: the kernel
        // treats both as the one open file's, so neither blocks the other.
        if (!onPool || waiter->queued()) {
            if (const int error = lockNow(fd, type, F_OFD_SETLK); error != EWOULDBLOCK) {
                return error;
            }
        }
        now = std::chrono::steady_clock::now();
        if (now >= nextProgressLook) {
            progress.moved(fd);
            nextProgressLook = now + kProgressLook;
        }
    }
}

}  // namespace platform
