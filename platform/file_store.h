#pragma once

// The file-system steps of reading and saving the statistics file, kept
// apart from the profile rules, one job to a header: the walk to the file,
// the read, the temporary files and the write. Every failure comes with the
// system's reason in words a player can read ("Permission denied").

#include "platform/file_read.h"   // IWYU pragma: export
#include "platform/file_write.h"  // IWYU pragma: export
#include "platform/path_walk.h"   // IWYU pragma: export
#include "platform/temp_files.h"  // IWYU pragma: export
#include "platform/unique_fd.h"   // IWYU pragma: export
