#include "platform/temp_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <ctime>
#include <random>
#include <string_view>

namespace platform {

namespace {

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

}  // namespace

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

}  // namespace platform
