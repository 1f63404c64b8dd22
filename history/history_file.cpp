#include "history/history_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "history/results.h"
#include "platform/file_write.h"
#include "platform/system_reason.h"
#include "platform/user_folders.h"

namespace history {

namespace {

using platform::systemReason;

Result refusal(bool forWriting, const std::string& why) {
    return forWriting ? unwritableResult(why) : unreadableResult(why);
}

// The folder the walk ended in, made private: the history says what a
// player did and when, which is nobody else's business.
bool makePrivate(const platform::FileInFolder& file) {
    const platform::UniqueFd folder(
        ::openat(file.folder.get(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    return folder.get() >= 0 && ::fchmod(folder.get(), 0700) == 0;
}

}  // namespace

std::string historyFilePath() {
    const std::string folder = platform::userFolder("XDG_DATA_HOME", ".local/share");
    return folder.empty() ? folder : folder + "/brindlow/history.sqlite";
}

VettedFile vetFile(const std::string& path, bool forWriting) {
    VettedFile out;
    if (path.empty()) {
        out.result = refusal(forWriting, "There is no home folder to keep it in");
        return out;
    }
    platform::FileInFolder file;
    std::string reason;
    platform::FindResult found = platform::findFile(path, false, file, reason);
    if (found == platform::FindResult::NoFolder) {
        if (!forWriting) {
            return out;  // nothing kept yet
        }
        found = platform::findFile(path, true, file, reason);
        if (found == platform::FindResult::Found && !makePrivate(file)) {
            out.result = unwritableResult(systemReason(errno));
            return out;
        }
    }
    if (found != platform::FindResult::Found) {
        out.result = refusal(forWriting, reason.empty() ? systemReason(ENOTDIR) : reason);
        return out;
    }
    out.path = file.folderPath + "/" + file.name;
    const int folder = file.folder.get();
    if (forWriting) {
        // Made here rather than by SQLite so it is the user's alone. EEXIST:
        // another window made it first.
        const platform::UniqueFd made(::openat(
            folder, file.name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
        if (made.get() < 0 && errno != EEXIST) {
            out.result = unwritableResult(systemReason(errno));
            return out;
        }
    }
    // Non-blocking, so a FIFO in its place cannot hold the open; no
    // following, as the walk has already followed what it may.
    const platform::UniqueFd pin(
        ::openat(folder, file.name.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC));
    if (pin.get() < 0) {
        if (errno == ENOENT && !forWriting) {
            return out;
        }
        out.result = refusal(forWriting, systemReason(errno));
        return out;
    }
    if (::fstat(pin.get(), &out.st) != 0) {
        out.result = refusal(forWriting, systemReason(errno));
        return out;
    }
    if (S_ISDIR(out.st.st_mode)) {
        out.result = refusal(forWriting, systemReason(EISDIR));
        return out;
    }
    if (!S_ISREG(out.st.st_mode)) {
        out.result = refusal(forWriting, "Not a regular file");
        return out;
    }
    out.exists = true;
    int refused = platform::writeRefusal(file, out.st);
    if (refused == 0 && ::faccessat(folder, ".", W_OK, AT_EACCESS) != 0) {
        refused = errno;
    }
    out.writable = refused == 0;
    if (forWriting && refused != 0) {
        out.result = unwritableResult(systemReason(refused));
    }
    return out;
}

bool stillSameFile(const VettedFile& vetted) {
    struct stat now {};
    return ::lstat(vetted.path.c_str(), &now) == 0 && now.st_dev == vetted.st.st_dev &&
           now.st_ino == vetted.st.st_ino;
}

}  // namespace history
