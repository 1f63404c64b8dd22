#include "platform/profile_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdlib>
#include <ctime>
#include <random>
#include <string_view>
#include <utility>

#include "platform/profile_text.h"
#include "platform/write_ops.h"

namespace platform {

namespace {

enum class LoadResult { Loaded, Missing, Unreadable };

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

// Reads a whole regular file. Missing: no such file (or a folder of its path
// is a plain file). Unreadable: it is there but cannot be read as a file.
LoadResult loadFile(const std::string& path, std::string& text, mode_t& mode) {
    text.clear();
    FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (file.fd < 0) {
        return (errno == ENOENT || errno == ENOTDIR) ? LoadResult::Missing : LoadResult::Unreadable;
    }
    struct stat st {};
    if (::fstat(file.fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        return LoadResult::Unreadable;
    }
    mode = st.st_mode & 07777;
    if (st.st_size > 0) {
        text.reserve(static_cast<std::size_t>(st.st_size));
    }
    char buffer[1 << 16];
    for (;;) {
        const ssize_t n = ::read(file.fd, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            text.clear();
            return LoadResult::Unreadable;
        }
        if (n == 0) {
            return LoadResult::Loaded;
        }
        text.append(buffer, static_cast<std::size_t>(n));
    }
}

std::pair<std::string, std::string> splitFolder(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) {
        return {".", path};
    }
    return {slash == 0 ? "/" : path.substr(0, slash), path.substr(slash + 1)};
}

// The file a write must replace: symbolic links are followed to their final
// target, so the link itself stays a link. A dangling link yields the path
// it points to, which the write then creates.
bool resolveLinks(const std::string& path, std::string& target) {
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
                return false;
            }
            if (static_cast<std::size_t>(n) < link.size()) {
                link.resize(static_cast<std::size_t>(n));
                break;
            }
            link.resize(link.size() * 2);
        }
        if (link.empty()) {
            return false;
        }
        if (link.front() == '/') {
            target = link;
        } else {
            target = splitFolder(target).first.append("/").append(link);
        }
    }
    return false;  // a loop of links
}

bool makeFolders(std::string folder) {
    while (folder.size() > 1 && folder.back() == '/') {
        folder.pop_back();
    }
    struct stat st {};
    if (::stat(folder.c_str(), &st) == 0) {
        return S_ISDIR(st.st_mode);
    }
    if (errno != ENOENT) {
        return false;
    }
    const std::size_t slash = folder.rfind('/');
    if (slash != std::string::npos && slash > 0 && !makeFolders(folder.substr(0, slash))) {
        return false;
    }
    if (::mkdir(folder.c_str(), 0755) == 0) {
        return true;
    }
    return errno == EEXIST && ::stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// A temporary file's name: ".", the file's name, "." and then
// kTempSuffixLength of kLetters.
constexpr std::string_view kLetters =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
constexpr std::size_t kTempSuffixLength = 6;
// No save takes this long, so a temporary file this old was left by one
// that was killed before its rename.
constexpr time_t kStaleTempSeconds = time_t{60} * 60;

// Creates a new temporary file next to the target. Unlike mkstemp it asks for
// mode 0666, so a brand-new statistics file gets what the umask allows, as
// any ordinary new file would.
int createTemporary(const std::string& folder, const std::string& name, std::string& tempPath) {
    // Seeded afresh each time: a generator kept from before a fork would give
    // parent and child the same names, so the temporary files a killed
    // process left would be met again and again.
    std::mt19937_64 random{std::random_device{}()};
    std::uniform_int_distribution<std::size_t> pick(0, kLetters.size() - 1);
    for (int attempt = 0; attempt < 100; ++attempt) {
        tempPath = folder;
        tempPath.append("/.").append(name).append(".");
        for (std::size_t i = 0; i < kTempSuffixLength; ++i) {
            tempPath.push_back(kLetters[pick(random)]);
        }
        const int fd = writeOps().create(tempPath, 0666);
        if (fd >= 0 || errno != EEXIST) {
            return fd;
        }
    }
    return -1;
}

bool writeAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = writeOps().write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        if (n == 0) {
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

// Removes the temporary files of this file that killed saves left behind;
// fresh ones may belong to a save still running in another copy.
void removeStaleTemporaries(const std::string& folder, const std::string& name) {
    DIR* dir = ::opendir(folder.c_str());
    if (dir == nullptr) {
        return;
    }
    const std::string prefix = "." + name + ".";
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
            S_ISREG(st.st_mode) && now - st.st_mtime > kStaleTempSeconds) {
            ::unlinkat(::dirfd(dir), entry->d_name, 0);
        }
    }
    ::closedir(dir);
}

// Writes bytes to a temporary file, makes them durable, then renames it over
// target: readers see either the old file or the new one, never a torn one.
bool replaceFile(const std::string& target, std::string_view bytes, const mode_t* keepMode) {
    const auto [folder, name] = splitFolder(target);
    std::string tempPath;
    const int fd = createTemporary(folder, name, tempPath);
    if (fd < 0) {
        return false;
    }
    bool ok = writeAll(fd, bytes);
    if (ok && keepMode != nullptr) {
        ok = ::fchmod(fd, *keepMode) == 0;
    }
    ok = ok && writeOps().fsync(fd) == 0;
    ok = (::close(fd) == 0) && ok;
    ok = ok && writeOps().rename(tempPath, target) == 0;
    if (!ok) {
        ::unlink(tempPath.c_str());
        return false;
    }
    removeStaleTemporaries(folder, name);
    // Makes the rename itself durable. Best effort: the new file is already
    // in place, and some file systems refuse fsync on a folder.
    const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return true;
}

}  // namespace

ProfileFile::ProfileFile(std::string path) : path_(std::move(path)) {}

std::string ProfileFile::getString(const std::string& section, const std::string& key,
                                   const std::string& def) const {
    std::string text;
    mode_t mode = 0;
    if (loadFile(path_, text, mode) != LoadResult::Loaded) {
        return def;
    }
    return profileGet(text, section, key, def);
}

bool ProfileFile::writeString(const std::string& section, const std::string& key,
                              const std::string& value) {
    return writeStrings({{section, key, value}});
}

bool ProfileFile::writeStrings(const std::vector<ProfileEntry>& entries) {
    if (entries.empty()) {
        return true;
    }
    std::string target;
    if (!resolveLinks(path_, target) || splitFolder(target).second.empty()) {
        return false;
    }
    std::string text;
    mode_t mode = 0;
    const LoadResult loaded = loadFile(target, text, mode);
    if (loaded == LoadResult::Unreadable) {
        return false;  // never replace what could not be read
    }
    std::string updated = text;
    for (const ProfileEntry& entry : entries) {
        updated = profileWith(updated, entry.section, entry.key, entry.value);
    }
    if (loaded == LoadResult::Loaded && updated == text) {
        return true;  // already stored: nothing to replace
    }
    // The rename would get past a read-only file's permission bits; the
    // player who made it read-only meant it to stay as it is.
    if (loaded == LoadResult::Loaded &&
        ::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0) {
        return false;
    }
    if (loaded == LoadResult::Missing && !makeFolders(splitFolder(target).first)) {
        return false;
    }
    return replaceFile(target, updated, loaded == LoadResult::Loaded ? &mode : nullptr);
}

std::string statisticsFilePath() {
    const std::string tail = "brindlow/brindlow.ini";
    const char* config = std::getenv("XDG_CONFIG_HOME");
    if (config != nullptr && config[0] == '/') {
        return std::string(config) + "/" + tail;
    }
    const char* home = std::getenv("HOME");
    if (home == nullptr || home[0] == '\0') {
        const passwd* user = ::getpwuid(::getuid());
        home = (user != nullptr && user->pw_dir != nullptr && user->pw_dir[0] != '\0')
                   ? user->pw_dir
                   : nullptr;
    }
    if (home == nullptr) {
        return "brindlow.ini";  // nowhere better: the current folder
    }
    return std::string(home) + "/.config/" + tail;
}

}  // namespace platform
