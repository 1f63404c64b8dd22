#pragma once

#include <sys/stat.h>

#include <string>

#include "platform/path_walk.h"
#include "platform/write_ops.h"

namespace platform {

// A real statistics file is well under a kilobyte; anything past this is not
// one, and reading it whole would only cost memory.
inline constexpr off_t kMaxProfileFileSize = off_t{4} << 20;

enum class LoadResult { Loaded, Missing, Refused };

struct LoadedFile {
    LoadResult result = LoadResult::Missing;
    std::string bytes;
    struct stat st {};   // Loaded: the file as it was opened
    std::string reason;  // Refused: why it cannot be used
};

// Reads a whole regular file without ever blocking: a FIFO, a device or a
// folder in its place, or a file larger than maxBytes, is refused, and no
// more than maxBytes + 1 bytes are ever read (it may grow while being read).
// Missing: no such file, or a folder of its path is a file. The file is
// opened through ops.
LoadedFile loadFile(const FileInFolder& file, WriteOps& ops, off_t maxBytes = kMaxProfileFileSize);
// As above, the file found by findFile without making anything.
LoadedFile loadFile(const std::string& path, WriteOps& ops, off_t maxBytes = kMaxProfileFileSize);

}  // namespace platform
