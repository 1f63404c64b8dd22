/*
 * Keeps one game per player as a file in a single folder, and hands it back at most once. Saving,
 * taking and discarding all open the folder first and then name files relative to that open
 * folder, so the path is not walked again between steps. A save checks the game by replaying it
 * before anything on disk is touched. A take renames the file to a temporary name, reads it,
 * removes it and only then judges what it read, so a bad copy is gone as well.
 */
#include "game/kept_game_store.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

#include "platform/file_store.h"
#include "platform/user_folders.h"

namespace game {

namespace {

using platform::FileInFolder;

// Past this an escaped name is cut and a hash of the whole name added, so
// the file's name stays well inside the 255 bytes a name may have.
constexpr std::size_t kLongestEscapedName = 120;
// With '~' and 16 hash digits a cut word has at most 113 characters, and 123 with "game-" and
// ".kept" around it.
constexpr std::size_t kCutEscapedName = 96;

std::string systemReason(int error) {
    return std::generic_category().message(error);
}

// Taken over the raw name, not its escaped form. The result is part of file names on disk, so a
// change here would leave the games of long-named players unfound. The multiplication wraps modulo
// 2^64, as the hash intends.
std::uint64_t nameHash(std::string_view name) {
    std::uint64_t hash = 14695981039346656037ull;  // 64-bit FNV-1a
    for (const char ch : name) {
        hash ^= static_cast<unsigned char>(ch);
        hash *= 1099511628211ull;
    }
    return hash;
}

// Fills from the last digit back, so leading zeros stay and the width is always 16: 0xAB ends in
// "ab" after fourteen zeros.
std::string hexOf(std::uint64_t n) {
    constexpr std::string_view kHex = "0123456789abcdef";
    std::string out(16, '0');
    for (std::size_t i = 16; i-- > 0; n >>= 4) {
        out[i] = kHex[n & 0xF];
    }
    return out;
}

// The folder itself opened, never a link in its place; made (0700) when
// make and missing. nullopt: missing is set when there is no folder, else
// reason says why it cannot be used.
std::optional<FileInFolder> openFolder(const std::string& path, bool make, bool& missing,
                                       std::string& reason) {
    missing = false;
    // keptGameFolder gives an empty path when there is no home.
    if (path.empty()) {
        reason = "No home folder to keep the game in";
        return std::nullopt;
    }
    FileInFolder parent;
    switch (platform::findFile(path, make, parent, reason)) {
        case platform::FindResult::Found:
            break;
        case platform::FindResult::NoFolder:
            missing = true;
            return std::nullopt;
        case platform::FindResult::Refused:
            return std::nullopt;
    }
    const int at = parent.folder.get();
    // Tried without looking first: from the second save on, EEXIST is the usual answer and no
    // error. What stands there may still be a file or a link, which the open below sorts out.
    if (make && ::mkdirat(at, parent.name.c_str(), 0700) == 0) {
        // Made by root in another user's home, it must be theirs.
        if (::geteuid() == 0 && parent.folderSt.st_uid != 0) {
            ::fchownat(at, parent.name.c_str(), parent.folderSt.st_uid, parent.folderSt.st_gid,
                       AT_SYMLINK_NOFOLLOW);
        }
    } else if (make && errno != EEXIST) {
        reason = path + ": " + systemReason(errno);
        return std::nullopt;
    }
    FileInFolder out;
    // O_PATH gives a handle good for fstat and for the calls that take a folder, with no right to
    // list it needed. O_DIRECTORY together with O_NOFOLLOW makes the open fail on a link.
    out.folder.reset(
        ::openat(at, parent.name.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (out.folder.get() < 0 || ::fstat(out.folder.get(), &out.folderSt) != 0) {
        if (errno == ENOENT) {
            missing = true;
        } else {
            reason = path + ": " + systemReason(errno);
        }
        return std::nullopt;
    }
    out.folderPath = path;
    return out;
}

// What stands at name in folder: 0 with st, ENOENT for nothing, or the error.
int standing(const FileInFolder& folder, const std::string& name, struct stat& st) {
    // Describes a link itself, not its target. The error comes back as a value, so later calls
    // that change errno cannot lose it.
    return ::fstatat(folder.folder.get(), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 ? 0 : errno;
}

}  // namespace

// An empty answer is passed on as it is; adding to it would name a folder at the root.
std::string keptGameFolder() {
    const std::string folder = platform::userFolder("XDG_DATA_HOME", ".local/share");
    return folder.empty() ? folder : folder + "/brindlow";
}

KeptGameStore::KeptGameStore(std::string folder, platform::WriteOps& ops)
    : folder_(std::move(folder)), ops_(ops) {}

// The '~' never comes out of escapeName, so a cut name cannot equal the full word of another
// player.
std::string KeptGameStore::fileNameFor(const std::string& player) {
    std::string word = escapeName(player);
    if (word.size() > kLongestEscapedName) {
        // Never inside an escape: every '%' of the word starts one.
        std::size_t cut = kCutEscapedName;
        // An escape is three characters long. With the cut at 96, a '%' at index 95 or 94 would
        // lose its digits, so the cut moves back to just before it; one at 93 ends at 95 and fits.
        if (word[cut - 1] == '%') {
            cut -= 1;
        } else if (word[cut - 2] == '%') {
            cut -= 2;
        }
        word = word.substr(0, cut) + "~" + hexOf(nameHash(player));
    }
    return "game-" + word + ".kept";
}

// Replaces the player's file, or fails with reason set.
bool KeptGameStore::save(const KeptGame& kept, std::string& reason) {
    if (const auto problem = keptGameProblem(kept)) {
        reason = "Not a game play could reach: " + *problem;
        return false;
    }
    bool missing = false;
    std::optional<FileInFolder> target = openFolder(folder_, true, missing, reason);
    if (!target) {
        // openFolder leaves reason alone when it only reports a missing folder, so the text is
        // supplied here.
        if (missing) {
            reason = folder_ + ": " + systemReason(ENOENT);
        }
        return false;
    }
    target->name = fileNameFor(kept.player);
    struct stat st {};
    const int there = standing(*target, target->name, st);
    // A link, a FIFO or a device there is replaced, never written through.
    if (there == 0 && S_ISDIR(st.st_mode)) {
        reason = pathFor(kept.player) + ": a folder stands in its place";
        return false;
    }
    if (there != 0 && there != ENOENT) {
        reason = pathFor(kept.player) + ": " + systemReason(there);
        return false;
    }
    platform::removeTemporaries(*target, false);
    const platform::LoadedFile old =
        there == 0 ? platform::loadFile(*target, ops_, kMaxKeptGameBytes) : platform::LoadedFile{};
    // Only a copy that was really read is handed to storeFile; with nothing there, or something
    // that would not load, it gets null.
    const bool loaded = old.result == platform::LoadResult::Loaded;
    if (!platform::storeFile(*target, writeKeptGame(kept), loaded ? &old : nullptr, ops_, reason)) {
        reason = pathFor(kept.player) + ": " + reason;
        return false;
    }
    return true;
}

// The order matters: look, claim by rename, read, remove, and then check.
std::optional<KeptGame> KeptGameStore::take(const std::string& player, std::string* reason) {
    std::string why;
    // An empty text means no copy was there, and goes out without the path in front so the caller
    // can tell the two cases apart.
    const auto nothing = [&](const std::string& because) -> std::optional<KeptGame> {
        if (reason != nullptr) {
            *reason = because.empty() ? because : pathFor(player) + ": " + because;
        }
        return std::nullopt;
    };
    bool missing = false;
    std::optional<FileInFolder> file = openFolder(folder_, false, missing, why);
    if (!file) {
        return nothing(missing ? std::string() : why);
    }
    const std::string name = fileNameFor(player);
    struct stat st {};
    if (const int there = standing(*file, name, st); there != 0) {
        return nothing(there == ENOENT ? std::string() : systemReason(there));
    }
    // Tested before the rename, so a folder keeps its name.
    if (S_ISDIR(st.st_mode)) {
        return nothing("a folder stands in its place; it is left as it is");
    }
    // Moved aside first, so of two programs starting at once only one gets
    // the game, and a copy that cannot be removed is never laid out.
    const std::string claimed = platform::temporaryName(name);
    // Of two programs here at once, the second finds the name gone. Its ENOENT is reported as no
    // game, not as a failure.
    if (ops_.rename(file->folder.get(), name, claimed) != 0) {
        return nothing(errno == ENOENT ? std::string()
                                       : "cannot be removed: " + systemReason(errno));
    }
    file->name = claimed;
    const platform::LoadedFile loaded = platform::loadFile(*file, ops_, kMaxKeptGameBytes);
    ::unlinkat(file->folder.get(), claimed.c_str(), 0);
    // st was filled before the rename, so it still tells what stood under the player's name.
    if (S_ISLNK(st.st_mode)) {
        return nothing("a link stood in its place; it is removed, not followed");
    }
    if (loaded.result != platform::LoadResult::Loaded) {
        return nothing(loaded.reason.empty() ? systemReason(ENOENT) : loaded.reason);
    }
    // The folder's owner is accepted too, which lets root take a game from another user's home.
    if (loaded.st.st_uid != ::geteuid() && loaded.st.st_uid != file->folderSt.st_uid) {
        return nothing("it belongs to another user");
    }
    std::optional<KeptGame> kept = readKeptGame(loaded.bytes, why);
    if (!kept) {
        return nothing("damaged (" + why + ")");
    }
    // Long names share a file name if their first characters and hashes agree, so the name inside
    // the file decides.
    if (kept->player != player) {
        return nothing("kept for another player");
    }
    if (reason != nullptr) {
        reason->clear();
    }
    return kept;
}

// Having nothing to remove is success, be it the file or the whole folder that is missing.
bool KeptGameStore::discard(const std::string& player, std::string& reason) {
    bool missing = false;
    std::optional<FileInFolder> file = openFolder(folder_, false, missing, reason);
    if (!file) {
        return missing;
    }
    const std::string name = fileNameFor(player);
    struct stat st {};
    if (const int there = standing(*file, name, st); there != 0) {
        if (there == ENOENT) {
            return true;
        }
        reason = pathFor(player) + ": " + systemReason(there);
        return false;
    }
    if (S_ISDIR(st.st_mode)) {
        reason = pathFor(player) + ": a folder stands in its place";
        return false;
    }
    // ENOENT here means another program removed the file after the look above, which is the result
    // wanted. A link is removed itself, not what it points to.
    if (::unlinkat(file->folder.get(), name.c_str(), 0) != 0 && errno != ENOENT) {
        reason = pathFor(player) + ": " + systemReason(errno);
        return false;
    }
    return true;
}

}  // namespace game
