/*
 * Resolves a path to an open folder and the last name in it, one name at a time, reading links
 * itself instead of leaving them to the kernel. findFile keeps the names still to walk in a queue;
 * a link's names go in front of the rest, so links inside links meet the same mayFollowLink check.
 * Each step starts from the descriptor in out, so renaming a folder already passed does not
 * redirect the walk. The folder's stat and path move along with that descriptor.
 */
#include "platform/path_walk.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <deque>
#include <string_view>

#include "platform/folder_access.h"
#include "platform/system_reason.h"

namespace platform {

namespace {

// The names of a path, in order, without empty ones.
void pushNames(std::string_view path, std::deque<std::string>& names) {
    // Gathered here first, because putting each name at the head of names in turn would reverse
    // them: with c waiting, a/b must give a, b, c.
    std::deque<std::string> front;
    while (!path.empty()) {
        const std::size_t slash = path.find('/');
        const std::string_view part = path.substr(0, slash);
        if (!part.empty()) {
            front.emplace_back(part);
        }
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    }
    names.insert(names.begin(), front.begin(), front.end());
}

bool readLinkAt(int dir, const std::string& name, const struct stat& st, std::string& link) {
    // One byte more than the link's length, so a result that fills the buffer may have been cut
    // off and the loop doubles it. A size of 0, as some links under /proc report, starts at 256.
    link.assign(st.st_size > 0 ? static_cast<std::size_t>(st.st_size) + 1 : 256, '\0');
    for (;;) {
        const ssize_t n = ::readlinkat(dir, name.c_str(), link.data(), link.size());
        if (n < 0) {
            return false;
        }
        if (static_cast<std::size_t>(n) < link.size()) {
            link.resize(static_cast<std::size_t>(n));
            return true;
        }
        link.resize(link.size() * 2);
    }
}

// Makes folder name in dir, as root for another user in theirs: the new
// folder is that user's. EEXIST counts as made (another save was first).
bool makeFolderAt(int dir, const struct stat& dirSt, const std::string& name) {
    if (::mkdirat(dir, name.c_str(), 0755) != 0) {
        return errno == EEXIST;
    }
    // Opened without following links, so that a link put at this name since the mkdirat is not
    // followed and its target given away.
    const UniqueFd made(
        ::openat(dir, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    struct stat st {};
    return made.get() >= 0 && ::fstat(made.get(), &st) == 0 &&
           giveToFolderOwner(made.get(), st, dirSt);
}

std::string joined(const std::string& folder, const std::string& name) {
    return folder == "/" ? "/" + name : folder + "/" + name;
}

std::string parentOf(const std::string& folder) {
    const std::size_t slash = folder.rfind('/');
    if (slash == std::string::npos) {
        return folder == "." ? ".." : folder + "/..";
    }
    return slash == 0 ? "/" : folder.substr(0, slash);
}

}  // namespace

FindResult findFile(const std::string& path, bool make, FileInFolder& out, std::string& reason) {
    if (path.empty() || path.back() == '/') {
        reason = "No file name";
        return FindResult::Refused;
    }
    const auto failed = [&](int error) {
        reason = systemReason(error);
        return FindResult::Refused;
    };
    constexpr int kDirFlags = O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
    const auto openRoot = [&](bool absolute) {
        out.folderPath.assign(1, absolute ? '/' : '.');
        out.folder.reset(::open(out.folderPath.c_str(), kDirFlags));
        return out.folder.get() >= 0 && ::fstat(out.folder.get(), &out.folderSt) == 0;
    };
    if (!openRoot(path.front() == '/')) {
        return failed(errno);
    }
    const uid_t me = ::geteuid();
    std::deque<std::string> names;
    pushNames(path, names);
    int links = 0;
    while (!names.empty()) {
        const std::string name = std::move(names.front());
        names.pop_front();
        const bool last = names.empty();
        if (name == "." && !last) {
            continue;
        }
        const int dir = out.folder.get();
        struct stat st {};
        // A ".." is opened straight from the folder reached, so after a link it means the parent
        // of the link's target, not of the folder holding the link.
        if (name != ".." && ::fstatat(dir, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
            if (errno != ENOENT) {
                return failed(errno);
            }
            // A missing last name is a file yet to be made. After a dangling link, it is the name
            // the link points to, not the link's own.
            if (last) {
                out.name = name;
                return FindResult::Found;
            }
            if (!make) {
                return FindResult::NoFolder;
            }
            if (!makeFolderAt(dir, out.folderSt, name)) {
                return failed(errno);
            }
            // The next round looks at it like any folder that was there before, which matters when
            // another process made it.
            names.push_front(name);  // now walk into it
            continue;
        }
        if (name != ".." && S_ISLNK(st.st_mode)) {
            const std::string linkPath = joined(out.folderPath, name);
            if (!mayFollowLink(out.folderSt, othersMayWrite(dir, out.folderSt, me), st, me)) {
                reason = "Not following " + linkPath + ": another user could have put it there";
                return FindResult::Refused;
            }
            std::string link;
            // Forty links are followed and the next one fails, which ends the walk when links
            // point at each other.
            if (++links > 40) {
                return failed(ELOOP);
            }
            if (!readLinkAt(dir, name, st, link)) {
                return failed(errno);
            }
            if (link.empty()) {
                return failed(ENOENT);
            }
            // Names left over stay behind the link's: for x/f with x naming /a/b, the queue
            // becomes a, b, f, and the walk restarts at the root.
            pushNames(link, names);
            if (link.front() == '/' && !openRoot(true)) {
                return failed(errno);
            }
            if (names.empty()) {
                return failed(EISDIR);  // the link names "/"
            }
            continue;
        }
        if (last && name != "." && name != "..") {
            out.name = name;
            return FindResult::Found;
        }
        if (name != ".." && !S_ISDIR(st.st_mode)) {
            if (!make) {
                return FindResult::NoFolder;
            }
            return failed(ENOTDIR);
        }
        // With O_NOFOLLOW and O_DIRECTORY, a folder swapped for a link since the fstatat fails
        // here instead of being followed.
        UniqueFd next(::openat(dir, name.c_str(), kDirFlags));
        struct stat nextSt {};
        if (next.get() < 0 || ::fstat(next.get(), &nextSt) != 0) {
            return failed(errno);
        }
        // This closes the descriptor dir stands for, so it has to come after the last use of dir.
        out.folder = std::move(next);
        out.folderSt = nextSt;
        out.folderPath = name == ".." ? parentOf(out.folderPath) : joined(out.folderPath, name);
        if (last) {
            return failed(EISDIR);
        }
    }
    reason = "No file name";
    return FindResult::Refused;
}

}  // namespace platform
