#pragma once

#include <sys/stat.h>

#include <string>
#include <string_view>

#include "platform/file_read.h"
#include "platform/path_walk.h"
#include "platform/write_ops.h"

namespace platform {

// Why a save that would make a file past kMaxProfileFileSize is refused: it
// would be the last save that file ever took.
inline constexpr std::string_view kTooLargeToSave =
    "The file would grow past 4 MB, the largest statistics file that can be read";

// 0 when this process may write the file; else why not, as an errno (EROFS
// on a read-only file system). Root is refused a file that has no write bit
// at all, since whoever cleared them meant the file to stay as it is.
int writeRefusal(const FileInFolder& file, const struct stat& st);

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
