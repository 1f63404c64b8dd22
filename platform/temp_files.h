#pragma once

#include <string>

#include "platform/path_walk.h"
#include "platform/write_ops.h"

namespace platform {

// The temporary files a save writes beside the file it replaces, and the
// clean-up of those a killed save left.

// A fresh name for a temporary file beside fileName, marked as a save's:
// ".", fileName, a marker and random letters. What a killed save left under
// such a name, removeTemporaries finds.
std::string temporaryName(const std::string& fileName);

// Creates a new temporary file next to target through ops, named in tempName;
// the descriptor, or -1 with errno set. Unlike mkstemp it asks for mode 0666,
// so a brand-new statistics file gets what the umask allows, as any ordinary
// new file would.
int createTemporary(const FileInFolder& target, WriteOps& ops, std::string& tempName);

// Removes the temporary files earlier saves of this file left when they were
// killed, recognised by the marked name only a save gives them; no other
// file is touched. allAges: the caller holds the lock, so no save is running
// and every one is litter; otherwise only old ones go.
void removeTemporaries(const FileInFolder& file, bool allAges);

}  // namespace platform
