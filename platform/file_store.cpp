#include "platform/file_store.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <ctime>
#include <deque>
#include <random>
#include <system_error>

#include "platform/folder_access.h"

namespace platform {

namespace {

std::string systemReason(int error) {
    return std::generic_category().message(error);
}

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

// Creates a new temporary file next to the target. Unlike mkstemp it asks for
// mode 0666, so a brand-new statistics file gets what the umask allows, as
// any ordinary new file would.
int createTemporary(const FileInFolder& target, WriteOps& ops, std::string& tempName) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        tempName = temporaryName(target.name);
        const int fd = ops.create(target.folder.get(), tempName, 0666);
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

void syncFolder(int folder) {
    // Makes a rename durable. Best effort: the new file is already in place,
    // and some file systems refuse fsync on a folder.
    const int dir = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
}

// What root makes in another user's folder becomes theirs (owner and group
// of the folder), or that user could never save there again.
bool giveToFolderOwner(int fd, const struct stat& made, const struct stat& folder) {
    if (::geteuid() != 0 || folder.st_uid == 0 ||
        (made.st_uid == folder.st_uid && made.st_gid == folder.st_gid)) {
        return true;
    }
    return ::fchown(fd, folder.st_uid, folder.st_gid) == 0;
}

// The names of a path, in order, without empty ones.
void pushNames(std::string_view path, std::deque<std::string>& names) {
    std::deque<std::string> front;
    while (!path.empty()) {
        const std::size_t slash = path.find('/');
        const std::string_view part = path.substr(0, slash);
        if (!part.empty()) {
            front.emplace_back(part);
        }
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    }
    names.insert(names.begin(), front.begin(), front.end());
}

bool readLinkAt(int dir, const std::string& name, const struct stat& st, std::string& link) {
    link.assign(st.st_size > 0 ? static_cast<std::size_t>(st.st_size) + 1 : 256, '\0');
    for (;;) {
        const ssize_t n = ::readlinkat(dir, name.c_str(), link.data(), link.size());
        if (n < 0) {
            return false;
        }
        if (static_cast<std::size_t>(n) < link.size()) {
            link.resize(static_cast<std::size_t>(n));
            return true;
        }
        link.resize(link.size() * 2);
    }
}

// Makes folder name in dir, as root for another user in theirs: the new
// folder is that user's. EEXIST counts as made (another save was first).
bool makeFolderAt(int dir, const struct stat& dirSt, const std::string& name) {
    if (::mkdirat(dir, name.c_str(), 0755) != 0) {
        return errno == EEXIST;
    }
    const UniqueFd made(
        ::openat(dir, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    struct stat st {};
    return made.get() >= 0 && ::fstat(made.get(), &st) == 0 &&
           giveToFolderOwner(made.get(), st, dirSt);
}

std::string joined(const std::string& folder, const std::string& name) {
    return folder == "/" ? "/" + name : folder + "/" + name;
}

std::string parentOf(const std::string& folder) {
    const std::size_t slash = folder.rfind('/');
    if (slash == std::string::npos) {
        return folder == "." ? ".." : folder + "/..";
    }
    return slash == 0 ? "/" : folder.substr(0, slash);
}

enum class Replaced { Done, Failed, NotHere };

// Temporary file, flush, rename: readers see the old file or the new one,
// never a torn one. NotHere: the folder takes no new file, the old file's
// owner could not be given to the new one, or the old file cannot be renamed
// over (a mount point); nothing was changed.
Replaced replaceAtomically(const FileInFolder& target, std::string_view bytes,
                           const struct stat* old, WriteOps& ops, std::string& reason) {
    const int folder = target.folder.get();
    std::string tempName;
    const int fd = createTemporary(target, ops, tempName);
    if (fd < 0) {
        const int error = errno;
        if (old != nullptr && (error == EACCES || error == EPERM)) {
            return Replaced::NotHere;
        }
        reason = systemReason(error);
        return Replaced::Failed;
    }
    UniqueFd temp(fd);
    const auto fail = [&](Replaced how) {
        reason = systemReason(errno);
        ::unlinkat(folder, tempName.c_str(), 0);
        return how;
    };
    struct stat made {};
    if (::fstat(fd, &made) != 0) {
        return fail(Replaced::Failed);
    }
    if (old != nullptr) {
        // Root saving another player's file, or a file in a shared group:
        // the new file must belong to whom the old one did.
        if ((made.st_uid != old->st_uid || made.st_gid != old->st_gid) &&
            ::fchown(fd, old->st_uid, old->st_gid) != 0) {
            ::unlinkat(folder, tempName.c_str(), 0);
            return Replaced::NotHere;
        }
        if (::fchmod(fd, old->st_mode & 07777) != 0) {
            return fail(Replaced::Failed);
        }
    } else if (!giveToFolderOwner(fd, made, target.folderSt)) {
        return fail(Replaced::Failed);
    }
    if (!writeAll(fd, bytes, ops) || ops.fsync(fd) != 0) {
        return fail(Replaced::Failed);
    }
    const int closed = ::close(temp.release());
    if (closed != 0) {
        return fail(Replaced::Failed);
    }
    if (ops.rename(folder, tempName, target.name) != 0) {
        // A file mounted on its own (as a container binds one in) or across
        // a mount boundary cannot be renamed over, only written where it is.
        if (old != nullptr && (errno == EBUSY || errno == EXDEV)) {
            ::unlinkat(folder, tempName.c_str(), 0);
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
bool rewriteInPlace(const FileInFolder& target, std::string_view bytes, const struct stat& old,
                    std::string_view oldBytes, WriteOps& ops, std::string& reason) {
    UniqueFd file(::openat(target.folder.get(), target.name.c_str(),
                           O_WRONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC));
    struct stat st {};
    if (file.get() < 0 || ::fstat(file.get(), &st) != 0) {
        reason = systemReason(errno);
        return false;
    }
    if (st.st_dev != old.st_dev || st.st_ino != old.st_ino || !S_ISREG(st.st_mode)) {
        reason = "The file was replaced while it was being saved";
        return false;
    }
    const auto put = [&](std::string_view what) {
        return ::lseek(file.get(), 0, SEEK_SET) == 0 && writeAll(file.get(), what, ops) &&
               ::ftruncate(file.get(), static_cast<off_t>(what.size())) == 0 &&
               ops.fsync(file.get()) == 0;
    };
    if (put(bytes)) {
        return true;
    }
    reason = systemReason(errno);
    put(oldBytes);
    return false;
}

}  // namespace

FindResult findFile(const std::string& path, bool make, FileInFolder& out, std::string& reason) {
    if (path.empty() || path.back() == '/') {
        reason = "No file name";
        return FindResult::Refused;
    }
    const auto failed = [&](int error) {
        reason = systemReason(error);
        return FindResult::Refused;
    };
    constexpr int kDirFlags = O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
    const auto openRoot = [&](bool absolute) {
        out.folderPath.assign(1, absolute ? '/' : '.');
        out.folder.reset(::open(out.folderPath.c_str(), kDirFlags));
        return out.folder.get() >= 0 && ::fstat(out.folder.get(), &out.folderSt) == 0;
    };
    if (!openRoot(path.front() == '/')) {
        return failed(errno);
    }
    const uid_t me = ::geteuid();
    std::deque<std::string> names;
    pushNames(path, names);
    int links = 0;
    while (!names.empty()) {
        const std::string name = std::move(names.front());
        names.pop_front();
        const bool last = names.empty();
        if (name == "." && !last) {
            continue;
        }
        const int dir = out.folder.get();
        struct stat st {};
        if (name != ".." && ::fstatat(dir, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
            if (errno != ENOENT) {
                return failed(errno);
            }
            if (last) {
                out.name = name;
                return FindResult::Found;
            }
            if (!make) {
                return FindResult::NoFolder;
            }
            if (!makeFolderAt(dir, out.folderSt, name)) {
                return failed(errno);
            }
            names.push_front(name);  // now walk into it
            continue;
        }
        if (name != ".." && S_ISLNK(st.st_mode)) {
            const std::string linkPath = joined(out.folderPath, name);
            if (!mayFollowLink(out.folderSt, othersMayWrite(dir, out.folderSt, me), st, me)) {
                reason = "Not following " + linkPath + ": another user could have put it there";
                return FindResult::Refused;
            }
            std::string link;
            if (++links > 40) {
                return failed(ELOOP);
            }
            if (!readLinkAt(dir, name, st, link)) {
                return failed(errno);
            }
            if (link.empty()) {
                return failed(ENOENT);
            }
            pushNames(link, names);
            if (link.front() == '/' && !openRoot(true)) {
                return failed(errno);
            }
            if (names.empty()) {
                return failed(EISDIR);  // the link names "/"
            }
            continue;
        }
        if (last && name != "." && name != "..") {
            out.name = name;
            return FindResult::Found;
        }
        if (name != ".." && !S_ISDIR(st.st_mode)) {
            if (!make) {
                return FindResult::NoFolder;
            }
            return failed(ENOTDIR);
        }
        UniqueFd next(::openat(dir, name.c_str(), kDirFlags));
        struct stat nextSt {};
        if (next.get() < 0 || ::fstat(next.get(), &nextSt) != 0) {
            return failed(errno);
        }
        out.folder = std::move(next);
        out.folderSt = nextSt;
        out.folderPath = name == ".." ? parentOf(out.folderPath) : joined(out.folderPath, name);
        if (last) {
            return failed(EISDIR);
        }
    }
    reason = "No file name";
    return FindResult::Refused;
}

LoadedFile loadFile(const FileInFolder& in, WriteOps& ops, off_t maxBytes) {
    LoadedFile out;
    // Non-blocking, so a FIFO in the file's place cannot hold the open.
    UniqueFd file(ops.openToRead(in.folder.get(), in.name));
    if (file.get() < 0) {
        if (errno != ENOENT && errno != ENOTDIR) {
            out.result = LoadResult::Refused;
            out.reason = systemReason(errno);
        }
        return out;
    }
    out.result = LoadResult::Refused;
    if (::fstat(file.get(), &out.st) != 0) {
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
    if (out.st.st_size > maxBytes) {
        out.reason = systemReason(EFBIG);
        return out;
    }
    const auto limit = static_cast<std::size_t>(maxBytes) + 1;
    out.bytes.reserve(static_cast<std::size_t>(out.st.st_size));
    char buffer[1 << 16];
    for (;;) {
        const ssize_t n =
            ::read(file.get(), buffer, std::min(sizeof buffer, limit - out.bytes.size()));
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
        if (out.bytes.size() == limit) {
            out.reason = systemReason(EFBIG);
            out.bytes.clear();
            return out;
        }
    }
    out.result = LoadResult::Loaded;
    return out;
}

LoadedFile loadFile(const std::string& path, WriteOps& ops, off_t maxBytes) {
    FileInFolder file;
    std::string reason;
    switch (findFile(path, false, file, reason)) {
        case FindResult::Found:
            return loadFile(file, ops, maxBytes);
        case FindResult::NoFolder:
            return {};
        case FindResult::Refused:
            break;
    }
    LoadedFile out;
    // No file at all is missing, not refused: every key then reads as its default.
    out.result = path.empty() ? LoadResult::Missing : LoadResult::Refused;
    out.reason = reason;
    return out;
}

UniqueFd& UniqueFd::operator=(UniqueFd&& other) noexcept {
    if (this != &other) {
        reset(other.fd_);
        other.fd_ = -1;
    }
    return *this;
}

void UniqueFd::reset(int fd) {
    if (fd_ >= 0) {
        ::close(fd_);
    }
    fd_ = fd;
}

int writeRefusal(const FileInFolder& file, const struct stat& st) {
    if ((st.st_mode & 0222) == 0) {
        return EACCES;
    }
    // The system's own check weighs access lists and read-only mounts; root
    // passes the first anyway, never the second.
    if (::faccessat(file.folder.get(), file.name.c_str(), W_OK, AT_EACCESS) != 0) {
        return errno;
    }
    return 0;
}

std::string temporaryName(const std::string& fileName) {
    // Seeded afresh each time: a generator kept from before a fork would give
    // parent and child the same names.
    std::mt19937_64 random{std::random_device{}()};
    std::uniform_int_distribution<std::size_t> pick(0, kLetters.size() - 1);
    // Built by appending: GCC 12 takes an assignment of "." here for an
    // overlapping copy (-Wrestrict) at -O3.
    std::string name;
    name.append(".").append(fileName).append(kTempMarker);
    for (std::size_t i = 0; i < kTempSuffixLength; ++i) {
        name.push_back(kLetters[pick(random)]);
    }
    return name;
}

void removeTemporaries(const FileInFolder& file, bool allAges) {
    const int fd = ::openat(file.folder.get(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    DIR* dir = fd >= 0 ? ::fdopendir(fd) : nullptr;
    if (dir == nullptr) {
        if (fd >= 0) {
            ::close(fd);
        }
        return;
    }
    std::string prefix = ".";
    prefix.append(file.name).append(kTempMarker);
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

bool storeFile(const FileInFolder& target, std::string_view bytes, const LoadedFile* old,
               WriteOps& ops, std::string& reason) {
    const Replaced replaced =
        replaceAtomically(target, bytes, old != nullptr ? &old->st : nullptr, ops, reason);
    if (replaced != Replaced::NotHere) {
        return replaced == Replaced::Done;
    }
    return rewriteInPlace(target, bytes, old->st, old->bytes, ops, reason);
}

}  // namespace platform
