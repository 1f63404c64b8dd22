#pragma once

#include <sys/stat.h>

#include <string>
#include <string_view>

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

// An open file descriptor, closed when the object goes.
class UniqueFd {
  public:
    UniqueFd() = default;
    explicit UniqueFd(int fd) : fd_(fd) {}
    ~UniqueFd() { reset(); }
    UniqueFd(UniqueFd&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
    UniqueFd& operator=(UniqueFd&& other) noexcept;
    UniqueFd(const UniqueFd&) = delete;
    UniqueFd& operator=(const UniqueFd&) = delete;

    int get() const { return fd_; }
    void reset(int fd = -1);
    // Hands the descriptor over; the object then holds none.
    int release() {
        const int fd = fd_;
        fd_ = -1;
        return fd;
    }

  private:
    int fd_ = -1;
};

// A file named in the folder that holds it, that folder open (O_PATH): the
// steps of one save all work in that very folder, so nothing swapped in on
// the way between them can send one elsewhere.
struct FileInFolder {
    UniqueFd folder;
    struct stat folderSt {};
    std::string folderPath;  // for messages
    std::string name;
};

enum class FindResult { Found, NoFolder, Refused };

// Walks path one name at a time. A symbolic link is followed, so a link
// stays a link, but only where mayFollowLink allows (see folder_access.h). Found: out names the
// file, which may not exist yet. NoFolder: a folder of the path is missing
// or is a file, and make is false. With make, missing folders are made
// (0755 before the umask), given the owner and group of the folder they are
// made in when root makes them there. Refused: reason says why.
FindResult findFile(const std::string& path, bool make, FileInFolder& out, std::string& reason);

// Reads a whole regular file without ever blocking: a FIFO, a device or a
// folder in its place, or a file larger than maxBytes, is refused, and no
// more than maxBytes + 1 bytes are ever read (it may grow while being read).
// Missing: no such file, or a folder of its path is a file. The file is
// opened through ops.
LoadedFile loadFile(const FileInFolder& file, WriteOps& ops, off_t maxBytes = kMaxProfileFileSize);
// As above, the file found by findFile without making anything.
LoadedFile loadFile(const std::string& path, WriteOps& ops, off_t maxBytes = kMaxProfileFileSize);

// 0 when this process may write the file; else why not, as an errno (EROFS
// on a read-only file system). Root is refused a file that has no write bit
// at all, since whoever cleared them meant the file to stay as it is.
int writeRefusal(const FileInFolder& file, const struct stat& st);

// A fresh name for a temporary file beside fileName, marked as a save's:
// ".", fileName, a marker and random letters. What a killed save left under
// such a name, removeTemporaries finds.
std::string temporaryName(const std::string& fileName);

// Removes the temporary files earlier saves of this file left when they were
// killed, recognised by the marked name only a save gives them; no other
// file is touched. allAges: the caller holds the lock, so no save is running
// and every one is litter; otherwise only old ones go.
void removeTemporaries(const FileInFolder& file, bool allAges);

// Stores bytes as the new contents of target. A new file, or one in a folder
// that takes new files, is replaced atomically (temporary file, flush,
// rename), keeping its mode, owner and group; a new file made by root in
// another user's folder is theirs. Where that cannot be done (the
// folder is read-only, the owner could not be kept, or the rename is refused
// with EBUSY or EXDEV, as for a file mounted on its own) an existing file is
// written in place (rewritten, cut to length, flushed) instead. old: the
// existing file as loaded, or null for a new one.
bool storeFile(const FileInFolder& target, std::string_view bytes, const LoadedFile* old,
               WriteOps& ops, std::string& reason);

}  // namespace platform
