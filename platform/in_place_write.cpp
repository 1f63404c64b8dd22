/*
 * Overwrites a file through one descriptor after matching its device and inode with the loaded
 * file's; if that fails, a second pass writes the old bytes.
 */
#include "platform/in_place_write.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "platform/system_reason.h"

namespace platform {

bool rewriteInPlace(const FileInFolder& target, std::string_view bytes, const struct stat& old,
                    std::string_view oldBytes, WriteOps& ops, std::string& reason) {
    // No O_TRUNC: the contents must survive until the check below has passed.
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
    // Cutting comes after writing: 10 bytes over 25 leave 15 old ones for ftruncate to drop.
    const auto put = [&](std::string_view what) {
        return ::lseek(file.get(), 0, SEEK_SET) == 0 && writeAll(file.get(), what, ops) &&
               ::ftruncate(file.get(), static_cast<off_t>(what.size())) == 0 &&
               ops.fsync(file.get()) == 0;
    };
    if (put(bytes)) {
        return true;
    }
    // Taken before the second put, whose calls may change errno.
    reason = systemReason(errno);
    put(oldBytes);
    return false;
}

}  // namespace platform
