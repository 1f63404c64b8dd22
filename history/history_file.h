#pragma once

#include <sys/stat.h>

#include <string>

#include "history/history_reader.h"
#include "platform/path_walk.h"

namespace history {

// Finding the history's file and making sure it is one SQLite may open by
// name: SQLite takes a path, so the walk to it follows the same rule for
// links as the statistics file (platform::findFile), and what lies at its
// end must be a plain file this process may use.

// Where the history lives: $XDG_DATA_HOME/brindlow/history.sqlite, or
// ~/.local/share/brindlow/history.sqlite when that variable is unset, empty
// or relative. Empty when there is no home folder at all.
std::string historyFilePath();

struct VettedFile {
    Result result;        // Ok, or why the file cannot be used
    bool exists = false;  // false (with Ok): nothing there yet, and nothing was made
    std::string path;     // what SQLite is to open: the walk's own folder and name
    struct stat st {};    // the file as vetted, when it exists
    // The file and its folder (for SQLite's journal) may be written. A read
    // of a writable file opens it for writing too, so SQLite can undo what a
    // write that was cut short left in it.
    bool writable = false;
};

// Vets path for a read, or for a write: a write makes the missing folders
// (the last one private to the user, 0700) and an empty file (0600), and
// is refused unless the file is writable.
VettedFile vetFile(const std::string& path, bool forWriting);

// True when vetted.path still names the file that was vetted, so nothing
// was swapped in while SQLite opened it.
bool stillSameFile(const VettedFile& vetted);

}  // namespace history
