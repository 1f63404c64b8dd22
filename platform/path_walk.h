#pragma once

#include <sys/stat.h>

#include <string>

#include "platform/unique_fd.h"

namespace platform {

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

}  // namespace platform
