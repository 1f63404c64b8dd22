/*
 * Resolves a per-user folder by trying the given variable, HOME and the user database in turn.
 */
#include "platform/user_folders.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>

namespace platform {

std::string userFolder(const char* variable, const char* homeFallback) {
    const char* set = std::getenv(variable);
    // Only the leading slash is tested, not that the folder exists.
    if (set != nullptr && set[0] == '/') {
        return set;
    }
    const char* home = std::getenv("HOME");
    if (home == nullptr || home[0] != '/') {
        // pw_dir points into static storage; the return below copies it.
        const passwd* user = ::getpwuid(::getuid());
        home = (user != nullptr && user->pw_dir != nullptr && user->pw_dir[0] == '/') ? user->pw_dir
                                                                                      : nullptr;
    }
    if (home == nullptr) {
        return {};
    }
    return std::string(home) + "/" + homeFallback;
}

}  // namespace platform
