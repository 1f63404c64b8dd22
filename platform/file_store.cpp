#include "platform/file_store.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstddef>
#include <ctime>
#include <random>
#include <system_error>
#include <thread>

namespace platform {

namespace {

std::string systemReason(int error) {
    return std::generic_category().message(error);
}

struct FileDescriptor {
    int fd = -1;
    explicit FileDescriptor(int f) : fd(f) {}
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    ~FileDescriptor() {
        if (fd >= 0) {
            ::close(fd);
        }
    }
};

// A temporary file's name: ".", the file's name, kTempMarker and then
// kTempSuffixLength of kLetters. The marker is what tells a save's leftover
// from a player's own ".brindlow.ini.backup", which the clean-up must never
// take for one.
constexpr std::string_view kTempMarker = ".brindlow-save-";
constexpr std::string_view kLetters =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
constexpr std::size_t kTempSuffixLength = 6;
// Without a lock no save takes this long, so a temporary file this old was
// left by one that was killed before its rename.
constexpr time_t kStaleTempSeconds = time_t{60} * 60;
// How long a save waits for another window's save to finish. Saves take
// milliseconds; a holder past this is stuck, and the player must not be.
constexpr auto kLockWait = std::chrono::seconds(3);
constexpr auto kLockPoll = std::chrono::milliseconds(5);

// Creates a new temporary file next to the target. Unlike mkstemp it asks for
// mode 0666, so a brand-new statistics file gets what the umask allows, as
// any ordinary new file would.
int createTemporary(const std::string& folder, const std::string& name, WriteOps& ops,
                    std::string& tempPath) {
    // Seeded afresh each time: a generator kept from before a fork would give
    // parent and child the same names.
    std::mt19937_64 random{std::random_device{}()};
    std::uniform_int_distribution<std::size_t> pick(0, kLetters.size() - 1);
    for (int attempt = 0; attempt < 100; ++attempt) {
        tempPath = folder;
        tempPath.append("/.").append(name).append(kTempMarker);
        for (std::size_t i = 0; i < kTempSuffixLength; ++i) {
            tempPath.push_back(kLetters[pick(random)]);
        }
        const int fd = ops.create(tempPath, 0666);
        if (fd >= 0 || errno != EEXIST) {
            return fd;
        }
    }
    return -1;
}

bool writeAll(int fd, std::string_view bytes, WriteOps& ops) {
    while (!bytes.empty()) {
        const ssize_t n = ops.write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        if (n == 0) {
            errno = ENOSPC;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

void syncFolder(const std::string& folder) {
    // Makes a rename durable. Best effort: the new file is already in place,
    // and some file systems refuse fsync on a folder.
    const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
}

enum class Replaced { Done, Failed, NotHere };

// Temporary file, flush, rename: readers see the old file or the new one,
// never a torn one. NotHere: the folder takes no new file, the old file's
// owner could not be given to the new one, or the old file cannot be renamed
// over (a mount point); nothing was changed.
Replaced replaceAtomically(const std::string& target, std::string_view bytes,
                           const struct stat* old, WriteOps& ops, std::string& reason) {
    const auto [folder, name] = splitFolder(target);
    std::string tempPath;
    const int fd = createTemporary(folder, name, ops, tempPath);
    if (fd < 0) {
        const int error = errno;
        if (old != nullptr && (error == EACCES || error == EPERM)) {
            return Replaced::NotHere;
        }
        reason = systemReason(error);
        return Replaced::Failed;
    }
    FileDescriptor temp(fd);
    const auto fail = [&](Replaced how) {
        reason = systemReason(errno);
        ::unlink(tempPath.c_str());
        return how;
    };
    if (old != nullptr) {
        struct stat made {};
        if (::fstat(fd, &made) != 0) {
            return fail(Replaced::Failed);
        }
        // Root saving another player's file, or a file in a shared group:
        // the new file must belong to whom the old one did.
        if ((made.st_uid != old->st_uid || made.st_gid != old->st_gid) &&
            ::fchown(fd, old->st_uid, old->st_gid) != 0) {
            ::unlink(tempPath.c_str());
            return Replaced::NotHere;
        }
        if (::fchmod(fd, old->st_mode & 07777) != 0) {
            return fail(Replaced::Failed);
        }
    }
    if (!writeAll(fd, bytes, ops) || ops.fsync(fd) != 0) {
        return fail(Replaced::Failed);
    }
    const int closed = ::close(temp.fd);
    temp.fd = -1;
    if (closed != 0) {
        return fail(Replaced::Failed);
    }
    if (ops.rename(tempPath, target) != 0) {
        // A file mounted on its own (as a container binds one in) or across
        // a mount boundary cannot be renamed over, only written where it is.
        if (old != nullptr && (errno == EBUSY || errno == EXDEV)) {
            ::unlink(tempPath.c_str());
            return Replaced::NotHere;
        }
        return fail(Replaced::Failed);
    }
    syncFolder(folder);
    return Replaced::Done;
}

// Rewrites an existing file where it is. Not atomic, which is why it is only
// the way out when the file cannot be replaced; it still runs under the
// save's lock on the file just read and merged, checks that it is that very
// file, flushes before it reports success, and on a failure puts the old
// bytes back as best it can. A crash in the middle can tear it.
bool rewriteInPlace(const std::string& target, std::string_view bytes, const struct stat& old,
                    std::string_view oldBytes, WriteOps& ops, std::string& reason) {
    FileDescriptor file(::open(target.c_str(), O_WRONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC));
    struct stat st {};
    if (file.fd < 0 || ::fstat(file.fd, &st) != 0) {
        reason = systemReason(errno);
        return false;
    }
    if (st.st_dev != old.st_dev || st.st_ino != old.st_ino || !S_ISREG(st.st_mode)) {
        reason = "The file was replaced while it was being saved";
        return false;
    }
    const auto put = [&](std::string_view what) {
        return ::lseek(file.fd, 0, SEEK_SET) == 0 && writeAll(file.fd, what, ops) &&
               ::ftruncate(file.fd, static_cast<off_t>(what.size())) == 0 &&
               ops.fsync(file.fd) == 0;
    };
    if (put(bytes)) {
        return true;
    }
    reason = systemReason(errno);
    put(oldBytes);
    return false;
}

}  // namespace

LoadedFile loadFile(const std::string& path, WriteOps& ops) {
    LoadedFile out;
    if (path.empty()) {
        return out;
    }
    // Non-blocking, so a FIFO in the file's place cannot hold the open.
    FileDescriptor file(ops.openToRead(path));
    if (file.fd < 0) {
        if (errno != ENOENT && errno != ENOTDIR) {
            out.result = LoadResult::Refused;
            out.reason = systemReason(errno);
        }
        return out;
    }
    out.result = LoadResult::Refused;
    if (::fstat(file.fd, &out.st) != 0) {
        out.reason = systemReason(errno);
        return out;
    }
    if (S_ISDIR(out.st.st_mode)) {
        out.reason = systemReason(EISDIR);
        return out;
    }
    if (!S_ISREG(out.st.st_mode)) {
        out.reason = "Not a regular file";
        return out;
    }
    if (out.st.st_size > kMaxProfileFileSize) {
        out.reason = systemReason(EFBIG);
        return out;
    }
    out.bytes.reserve(static_cast<std::size_t>(out.st.st_size));
    char buffer[1 << 16];
    for (;;) {
        const ssize_t n = ::read(file.fd, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            out.reason = systemReason(errno);
            out.bytes.clear();
            return out;
        }
        if (n == 0) {
            break;
        }
        out.bytes.append(buffer, static_cast<std::size_t>(n));
        // It may grow while being read.
        if (out.bytes.size() > static_cast<std::size_t>(kMaxProfileFileSize)) {
            out.reason = systemReason(EFBIG);
            out.bytes.clear();
            return out;
        }
    }
    out.result = LoadResult::Loaded;
    return out;
}

std::pair<std::string, std::string> splitFolder(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) {
        return {".", path};
    }
    return {slash == 0 ? "/" : path.substr(0, slash), path.substr(slash + 1)};
}

bool resolveLinks(const std::string& path, std::string& target, std::string& reason) {
    target = path;
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st {};
        if (::lstat(target.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) {
            return true;
        }
        std::string link(st.st_size > 0 ? static_cast<std::size_t>(st.st_size) + 1 : 256, '\0');
        for (;;) {
            const ssize_t n = ::readlink(target.c_str(), link.data(), link.size());
            if (n < 0) {
                reason = systemReason(errno);
                return false;
            }
            if (static_cast<std::size_t>(n) < link.size()) {
                link.resize(static_cast<std::size_t>(n));
                break;
            }
            link.resize(link.size() * 2);
        }
        if (link.empty()) {
            reason = systemReason(ENOENT);
            return false;
        }
        if (link.front() == '/') {
            target = link;
        } else {
            target = splitFolder(target).first.append("/").append(link);
        }
    }
    reason = systemReason(ELOOP);
    return false;
}

bool makeFolders(std::string folder, std::string& reason) {
    while (folder.size() > 1 && folder.back() == '/') {
        folder.pop_back();
    }
    struct stat st {};
    if (::stat(folder.c_str(), &st) == 0) {
        if (!S_ISDIR(st.st_mode)) {
            reason = systemReason(ENOTDIR);
            return false;
        }
        return true;
    }
    if (errno != ENOENT) {
        reason = systemReason(errno);
        return false;
    }
    const std::size_t slash = folder.rfind('/');
    if (slash != std::string::npos && slash > 0 && !makeFolders(folder.substr(0, slash), reason)) {
        return false;
    }
    if (::mkdir(folder.c_str(), 0755) == 0 ||
        (errno == EEXIST && ::stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode))) {
        return true;
    }
    reason = systemReason(errno);
    return false;
}

bool mayWrite(const std::string& path, const struct stat& st) {
    if ((st.st_mode & 0222) == 0) {
        return false;
    }
    // Below root the system's own check also weighs access lists.
    return ::geteuid() == 0 || ::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) == 0;
}

std::string lockFileName(std::string_view name) {
    std::string lock = ".";
    lock.append(name).append(".lock");
    return lock;
}

SaveLock::SaveLock(const std::string& folder, const std::string& name) {
    const std::string lockPath = folder + "/" + lockFileName(name);
    // No symbolic link is followed and nothing but a regular file is used,
    // so a planted name cannot make the save create or lock something else.
    constexpr int kFlags = O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;
    fd_ = ::open(lockPath.c_str(), O_RDWR | O_CREAT | kFlags, 0666);
    if (fd_ < 0 && (errno == EACCES || errno == EROFS || errno == EPERM)) {
        // Someone else's lock file in a shared folder locks as well read-only.
        fd_ = ::open(lockPath.c_str(), O_RDONLY | kFlags);
        if (fd_ < 0 && errno == ENOENT) {
            fd_ = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        }
    }
    struct stat st {};
    if (fd_ < 0 || ::fstat(fd_, &st) != 0) {
        reason_ = systemReason(errno);
        return;
    }
    if (!S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode)) {
        reason_ = "Cannot lock the file: " + lockPath + " is not a regular file";
        return;
    }
    const auto deadline = std::chrono::steady_clock::now() + kLockWait;
    for (;;) {
        if (::flock(fd_, LOCK_EX | LOCK_NB) == 0) {
            held_ = true;
            exclusive_ = true;
            return;
        }
        if (errno == EINTR) {
            continue;
        }
        if (errno != EWOULDBLOCK) {
            // A file system without locks: save as a single window would.
            held_ = true;
            return;
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            reason_ = "The file is kept locked by another program";
            return;
        }
        std::this_thread::sleep_for(kLockPoll);
    }
}

SaveLock::~SaveLock() {
    if (fd_ >= 0) {
        ::close(fd_);  // releases the lock
    }
}

void removeTemporaries(const std::string& folder, const std::string& name, bool allAges) {
    DIR* dir = ::opendir(folder.c_str());
    if (dir == nullptr) {
        return;
    }
    std::string prefix = ".";
    prefix.append(name).append(kTempMarker);
    const time_t now = ::time(nullptr);
    while (const dirent* entry = ::readdir(dir)) {
        const std::string_view entryName = entry->d_name;
        if (entryName.size() != prefix.size() + kTempSuffixLength ||
            !entryName.starts_with(prefix) ||
            entryName.find_first_not_of(kLetters, prefix.size()) != std::string_view::npos) {
            continue;
        }
        struct stat st {};
        if (::fstatat(::dirfd(dir), entry->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 &&
            S_ISREG(st.st_mode) && (allAges || now - st.st_mtime > kStaleTempSeconds)) {
            ::unlinkat(::dirfd(dir), entry->d_name, 0);
        }
    }
    ::closedir(dir);
}

bool storeFile(const std::string& target, std::string_view bytes, const LoadedFile* old,
               WriteOps& ops, std::string& reason) {
    const Replaced replaced =
        replaceAtomically(target, bytes, old != nullptr ? &old->st : nullptr, ops, reason);
    if (replaced != Replaced::NotHere) {
        return replaced == Replaced::Done;
    }
    return rewriteInPlace(target, bytes, old->st, old->bytes, ops, reason);
}

}  // namespace platform
