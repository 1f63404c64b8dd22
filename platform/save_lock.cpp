#include "platform/save_lock.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>

#include "platform/lock_wait.h"
#include "platform/system_reason.h"
#include "platform/temp_files.h"

namespace platform {

namespace {

// A lock's holder is stuck once this long has passed with nothing moving:
// saves take milliseconds, and even a queue of large ones shows progress
// well within it.
constexpr auto kIdleWait = std::chrono::seconds(3);
// On a machine with more to run than it has cores every step of a save
// takes longer in proportion, up to this many times.
constexpr double kMostSlowdown = 10;

// The idle wait for the machine as busy as it is now: a holder on a machine
// loaded to three times its cores gets three times as long.
std::chrono::steady_clock::duration idleWait() {
    double load = 0;
    const long cores = ::sysconf(_SC_NPROCESSORS_ONLN);
    double slowdown = 1;
    if (::getloadavg(&load, 1) == 1 && cores > 0) {
        slowdown = std::clamp(load / static_cast<double>(cores), 1.0, kMostSlowdown);
    }
    return std::chrono::duration_cast<std::chrono::steady_clock::duration>(kIdleWait * slowdown);
}
// Each attempt follows a lock file let go of or a lock file that appeared:
// only names replaced again and again get this far.
constexpr int kMaxAttempts = 10000;

constexpr std::string_view kLockSuffix = ".brindlow-lock";

bool sameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

bool namesFile(int folder, const std::string& name, const struct stat& file) {
    struct stat st {};
    return ::fstatat(folder, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && sameFile(st, file);
}

bool isMissing(int folder, const std::string& name) {
    struct stat st {};
    return ::fstatat(folder, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 && errno == ENOENT;
}

int lockAtOnce(int fd, short type) {
    struct flock request {};
    request.l_type = type;
    request.l_whence = SEEK_SET;
    while (::fcntl(fd, F_OFD_SETLK, &request) != 0) {
        if (errno != EINTR) {
            return errno;
        }
    }
    return 0;
}

// Makes a lock file, fully formed (owner, group, mode) and already locked
// (type) before it appears under lockName, so nobody ever opens one that is
// half made. The fd, or -1 with errno: EEXIST when another appeared first.
int makeLockFile(const FileInFolder& file, const std::string& lockName, short type) {
    const int folder = file.folder.get();
    struct stat fileSt {};
    const bool fileThere =
        ::fstatat(folder, file.name.c_str(), &fileSt, AT_SYMLINK_NOFOLLOW) == 0 &&
        S_ISREG(fileSt.st_mode);
    std::string tempName;
    UniqueFd fd;
    for (int attempt = 0; attempt < 100 && fd.get() < 0; ++attempt) {
        tempName = temporaryName(file.name);
        fd.reset(::openat(folder, tempName.c_str(),
                          O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
        if (fd.get() < 0 && errno != EEXIST) {
            return -1;
        }
    }
    if (fd.get() < 0) {
        return -1;
    }
    const auto fail = [&] {
        const int error = errno;
        ::unlinkat(folder, tempName.c_str(), 0);
        errno = error;
        return -1;
    };
    struct stat made {};
    if (::fstat(fd.get(), &made) != 0) {
        return fail();
    }
    // The lock file goes with the file: its owner and group, so that the
    // mode bits below mean the same people. Without a file yet, root making
    // it in another user's folder gives it to that user, as the file will be.
    const struct stat& like = fileThere ? fileSt : file.folderSt;
    mode_t mode = fileThere ? lockFileMode(fileSt.st_mode) : 0600;
    if (::geteuid() == 0) {
        if ((fileThere || file.folderSt.st_uid != 0) &&
            (made.st_uid != like.st_uid || made.st_gid != like.st_gid) &&
            ::fchown(fd.get(), like.st_uid, like.st_gid) != 0) {
            return fail();
        }
    } else if (fileThere && made.st_gid != fileSt.st_gid &&
               ::fchown(fd.get(), static_cast<uid_t>(-1), fileSt.st_gid) != 0) {
        mode &= ~mode_t{0070};  // another group: its bits would let the wrong people in
    }
    if (::fchmod(fd.get(), mode) != 0) {
        return fail();
    }
    // Nobody else has it yet, so this fails only where the file system has
    // no such locks; saves there go on as a single window's would.
    lockAtOnce(fd.get(), type);
    if (::linkat(folder, tempName.c_str(), folder, lockName.c_str(), 0) != 0) {
        return fail();
    }
    ::unlinkat(folder, tempName.c_str(), 0);
    return fd.release();
}

}  // namespace

std::string lockFileName(const std::string& fileName) {
    std::string name = ".";
    name.append(fileName).append(kLockSuffix);
    return name;
}

mode_t lockFileMode(mode_t fileMode) {
    mode_t mode = S_IRUSR | S_IWUSR;
    if ((fileMode & S_IWGRP) != 0) {
        mode |= S_IRGRP | S_IWGRP;
    }
    if ((fileMode & S_IWOTH) != 0) {
        mode |= S_IROTH | S_IWOTH;
    }
    return mode;
}

SaveLock::SaveLock(const FileInFolder& file, WriteOps& ops, LockMode mode)
    : folder_(::fcntl(file.folder.get(), F_DUPFD_CLOEXEC, 0)),
      folderSt_(file.folderSt),
      name_(file.name),
      lockName_(lockFileName(file.name)) {
    if (folder_.get() < 0) {
        reason_ = "Cannot lock " + file.folderPath + ": " + systemReason(errno);
        return;
    }
    held_ = acquire(file, ops, mode);
}

bool SaveLock::acquire(const FileInFolder& file, WriteOps& ops, LockMode mode) {
    const int folder = folder_.get();
    const short type = mode == LockMode::Exclusive ? F_WRLCK : F_RDLCK;
    const std::string lockPath = (file.folderPath == "/" ? "" : file.folderPath) + "/" + lockName_;
    LockProgress progress(folder, name_, lockName_, idleWait());
    const auto keptLocked = [this] {
        reason_ = "The file is kept locked by another program";
        return false;
    };
    // A reader that may not lock reads as if alone; a save may not.
    const auto unusable = [&](const std::string& why) {
        if (mode == LockMode::Shared) {
            return true;
        }
        reason_ = "Cannot lock " + lockPath + ": " + why;
        return false;
    };
    for (int attempt = 0; attempt < kMaxAttempts; ++attempt) {
        UniqueFd fd(
            ::openat(folder, lockName_.c_str(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
        bool mine = false;
        if (fd.get() < 0) {
            const int error = errno;
            if (error == EACCES) {
                return unusable(systemReason(error));
            }
            if (error == ELOOP || error == ENXIO || error == EISDIR) {
                return unusable("Not a regular file");
            }
            if (error != ENOENT) {
                return unusable(systemReason(error));
            }
            fd.reset(makeLockFile(file, lockName_, type));
            if (fd.get() < 0) {
                const int made = errno;
                if (made == EEXIST || made == ENOENT) {
                    progress.renew();  // another save was first: take its lock
                    continue;
                }
                if (made != EACCES && made != EPERM && made != EROFS) {
                    return unusable(systemReason(made));
                }
                // No lock file can be made here: lock the file itself.
                UniqueFd self(::openat(folder, name_.c_str(),
                                       (mode == LockMode::Exclusive ? O_RDWR : O_RDONLY) |
                                           O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
                struct stat st {};
                if (self.get() < 0 || ::fstat(self.get(), &st) != 0 || !S_ISREG(st.st_mode)) {
                    return true;  // nothing this save could write, so nothing to guard
                }
                const int waited = waitForLock(self.get(), type, ops, progress);
                if (waited == EWOULDBLOCK) {
                    return keptLocked();
                }
                if (waited == 0 &&
                    (!isMissing(folder, lockName_) || !namesFile(folder, name_, st))) {
                    progress.renew();  // a lock file appeared, or the file was replaced
                    continue;
                }
                if (waited == 0) {
                    lock_ = std::move(self);
                    lockSt_ = st;
                    on_ = On::File;
                    exclusive_ = mode == LockMode::Exclusive;
                }
                return true;  // waited != 0: no locks on this file system
            }
            mine = true;
        }
        struct stat st {};
        if (::fstat(fd.get(), &st) != 0) {
            return unusable(systemReason(errno));
        }
        if (!S_ISREG(st.st_mode)) {
            return unusable("Not a regular file");
        }
        if (!mine) {
            const int waited = waitForLock(fd.get(), type, ops, progress);
            if (waited == EWOULDBLOCK) {
                return keptLocked();
            }
            if (waited != 0) {
                return true;  // a file system without locks: save as a single window would
            }
            if (::fstat(fd.get(), &st) != 0 || st.st_nlink == 0 ||
                !namesFile(folder, lockName_, st)) {
                progress.renew();  // its last holder let go of it: a new one is due
                continue;
            }
        }
        lock_ = std::move(fd);
        lockSt_ = st;
        on_ = On::LockFile;
        // A save that found no lock file may be writing the file in place
        // under a lock on the file itself; it gives way to a lock file, but
        // one that began first is waited for.
        UniqueFd self(
            ::openat(folder, name_.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
        struct stat selfSt {};
        if (self.get() >= 0 && ::fstat(self.get(), &selfSt) == 0 && S_ISREG(selfSt.st_mode)) {
            if (waitForLock(self.get(), F_RDLCK, ops, progress) == EWOULDBLOCK) {
                return keptLocked();
            }
            fileRead_ = std::move(self);
        }
        exclusive_ = mode == LockMode::Exclusive;
        return true;
    }
    reason_ = lockPath + " kept being replaced";
    return false;
}

bool SaveLock::locks(const FileInFolder& file) const {
    struct stat st {};
    if (folder_.get() < 0 || ::fstat(folder_.get(), &st) != 0 || st.st_nlink == 0 ||
        !sameFile(st, folderSt_) || !sameFile(file.folderSt, folderSt_) || file.name != name_) {
        return false;
    }
    switch (on_) {
        case On::Nothing:
            return true;
        case On::LockFile:
            return namesFile(file.folder.get(), lockName_, lockSt_);
        case On::File:
            // A lock file that appears meanwhile is no matter: its holder
            // waits for this save before it reads the file.
            return namesFile(file.folder.get(), name_, lockSt_);
    }
    return false;
}

void SaveLock::progressed() const {
    // Only a lock file of one name: one linked elsewhere as well is not
    // this program's to touch.
    struct stat st {};
    if (on_ == On::LockFile && ::fstat(lock_.get(), &st) == 0 && st.st_nlink == 1) {
        ::futimens(lock_.get(), nullptr);
    }
}

SaveLock::~SaveLock() {
    // The last holder removes the lock file: a save holds it alone, and a
    // reader finds out by asking for it alone. Whoever waits on it then sees
    // that the name no longer names it, and makes a new one.
    if (on_ == On::LockFile && (exclusive_ || lockAtOnce(lock_.get(), F_WRLCK) == 0) &&
        namesFile(folder_.get(), lockName_, lockSt_)) {
        ::unlinkat(folder_.get(), lockName_.c_str(), 0);
    }
}

}  // namespace platform
