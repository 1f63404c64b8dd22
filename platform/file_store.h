#pragma once

#include <sys/stat.h>

#include <string>
#include <string_view>
#include <utility>

#include "platform/write_ops.h"

namespace platform {

// The file-system steps of reading and saving the statistics file, kept
// apart from the profile rules. Every failure comes with the system's reason
// in words a player can read ("Permission denied").

// A real statistics file is well under a kilobyte; anything past this is not
// one, and reading it whole would only cost memory.
inline constexpr off_t kMaxProfileFileSize = off_t{4} << 20;
// Why a save that would make a file past that size is refused: it would be
// the last save that file ever took.
inline constexpr std::string_view kTooLargeToSave =
    "The file would grow past 4 MB, the largest statistics file that can be read";

enum class LoadResult { Loaded, Missing, Refused };

struct LoadedFile {
    LoadResult result = LoadResult::Missing;
    std::string bytes;
    struct stat st {};   // Loaded: the file as it was opened
    std::string reason;  // Refused: why it cannot be used
};

// Reads a whole regular file without ever blocking: a FIFO, a device or a
// folder in its place, or a file larger than kMaxProfileFileSize, is
// refused unread. Missing: no such file, or a folder of its path is a file.
// The file is opened through ops.
LoadedFile loadFile(const std::string& path, WriteOps& ops);

// The file a write must replace: symbolic links are followed to their final
// target, so a link stays a link. A dangling link yields the path it names.
bool resolveLinks(const std::string& path, std::string& target, std::string& reason);

// folder and file name of a path ("." for a bare name).
std::pair<std::string, std::string> splitFolder(const std::string& path);

// Creates folder and its parents (0755 before the umask).
bool makeFolders(std::string folder, std::string& reason);

// True when the mode bits let this process write the file: root is refused
// a file that has no write bit at all, since whoever cleared them meant the
// file to stay as it is.
bool mayWrite(const std::string& path, const struct stat& st);

// The exclusive lock every save of one file holds while it reads, merges and
// replaces it, so two windows on one file never lose each other's games. It
// lives in a lock file beside the file, or, where the folder takes no new
// file, on the folder itself. Released when the object goes.
class SaveLock {
  public:
    // Waits up to a few seconds for other holders.
    SaveLock(const std::string& folder, const std::string& name);
    ~SaveLock();
    SaveLock(const SaveLock&) = delete;
    SaveLock& operator=(const SaveLock&) = delete;

    // False when another holder kept the lock too long; reason says so.
    bool held() const { return held_; }
    // True when every save of this file is shut out while the lock is held
    // (false where the file system has no locks: the save goes on without).
    bool exclusive() const { return exclusive_; }
    const std::string& reason() const { return reason_; }

  private:
    int fd_ = -1;
    bool held_ = false;
    bool exclusive_ = false;
    std::string reason_;
};

// The lock file of a file named name.
std::string lockFileName(std::string_view name);

// Removes the temporary files earlier saves of this file left when they were
// killed, recognised by the marked name only a save gives them; no other
// file is touched. allAges: the caller holds the lock, so no save is running
// and every one is litter; otherwise only old ones go.
void removeTemporaries(const std::string& folder, const std::string& name, bool allAges);

// Stores bytes as the new contents of target. A new file, or one in a folder
// that takes new files, is replaced atomically (temporary file, flush,
// rename), keeping its mode, owner and group. Where that cannot be done (the
// folder is read-only, the owner could not be kept, or the rename is refused
// with EBUSY or EXDEV, as for a file mounted on its own) an existing file is
// written in place (rewritten, cut to length, flushed) instead. old: the
// existing file as loaded, or null for a new one.
bool storeFile(const std::string& target, std::string_view bytes, const LoadedFile* old,
               WriteOps& ops, std::string& reason);

}  // namespace platform
