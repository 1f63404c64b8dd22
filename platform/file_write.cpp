#include "platform/file_write.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "platform/folder_access.h"
#include "platform/in_place_write.h"
#include "platform/system_reason.h"
#include "platform/temp_files.h"

namespace platform {

namespace {

void syncFolder(int folder) {
    // Makes a rename durable. Best effort: the new file is already in place,
    // and some file systems refuse fsync on a folder.
    const int dir = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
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

}  // namespace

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
