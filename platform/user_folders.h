#pragma once

#include <string>

namespace platform {

// The folder a per-user base-directory variable names (variable, e.g.
// "XDG_DATA_HOME"), or the home folder's homeFallback (".local/share") when
// that variable is unset, empty or relative ($HOME when it is absolute, else
// the user database, gives the home folder). Empty when there is no home
// folder at all: a relative path would put the files wherever the program
// happened to be started.
std::string userFolder(const char* variable, const char* homeFallback);

}  // namespace platform
