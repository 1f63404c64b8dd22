#pragma once

#include <sys/stat.h>

#include <string>
#include <string_view>

#include "platform/path_walk.h"
#include "platform/write_ops.h"

namespace platform {

// Rewrites an existing file where it is. Not atomic, which is why it is only
// the way out when the file cannot be replaced; it still runs under the
// save's lock on the file just read and merged, checks that it is that very
// file (old: as it was loaded), flushes before it reports success, and on a
// failure puts oldBytes back as best it can. A crash in the middle can tear it.
bool rewriteInPlace(const FileInFolder& target, std::string_view bytes, const struct stat& old,
                    std::string_view oldBytes, WriteOps& ops, std::string& reason);

}  // namespace platform
