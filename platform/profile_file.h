#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/profile_text.h"
#include "platform/write_ops.h"

namespace platform {

// One key for ProfileFile::writeStrings to set.
struct ProfileEntry {
    std::string section;
    std::string key;
    std::string value;
};

// How a write went; on failure, the system's reason in words a player can
// read ("Permission denied", "Not a regular file").
struct WriteStatus {
    bool ok = true;
    std::string reason;
    explicit operator bool() const { return ok; }
};

// A file's text as a save found it, for the save to merge into.
class ProfileSnapshot {
  public:
    explicit ProfileSnapshot(std::string text) : text_(std::move(text)) {}
    // As ProfileFile::getString, on this text.
    std::string getString(const std::string& section, const std::string& key,
                          const std::string& def) const;
    // Its sections, each with the values of keys (see profileSections).
    std::vector<ProfileSection> sections(const std::vector<std::string>& keys) const;

  private:
    std::string text_;
};

// A read under the save lock: the text, or why the lock was not had.
struct LockedRead {
    WriteStatus status;
    ProfileSnapshot snapshot{std::string()};
};

// The private-profile service on one real file: "[section]" lines followed by
// "key=value" lines, with the classic rules (names matched ignoring ASCII
// case, first duplicate wins, any line-end style read, every other byte kept
// on write). Each write replaces the file atomically, so a crash or a full
// disk leaves either the old or the new file, never a torn one; only where
// the file cannot be replaced (the folder takes no new file, or the file is
// a mount point of its own) is an existing file rewritten in place.
//
// Writes hold an exclusive lock (see SaveLock) from the read
// to the replacement, so saves from several programs at once follow each
// other and none is lost; the temporary files of killed saves go then too.
//
// Names and values are cut at their first NUL and their CR and LF become
// blanks, on reads and writes alike, so no name can add a line to the file;
// outer blanks of names do not count. A new key goes right after the last
// key of its section, before the blank lines and comments that lead into the
// next one; a new section goes at the end of the file. Added lines use the
// file's line-end style; a new file gets CRLF, the classic format's own.
// A symbolic link is followed and stays a link, unless another user could
// have put it there (see findFile): root with a player's home follows none of
// the player's. The file's permission bits, owner and group are kept, and a
// file without write permission is not written. Anything but a regular file, or a file too large to
// be a statistics file, reads as missing and is never written; a write that would make the file too
// large to read is refused and leaves it as it was.
class ProfileFile {
  public:
    // ops: the calls its writes make; they must outlive the object.
    explicit ProfileFile(std::string path, WriteOps& ops = realWriteOps());

    // The value of key in section, outer quotes stripped, at most 1023
    // characters; def when the file, the section or the key is missing.
    std::string getString(const std::string& section, const std::string& key,
                          const std::string& def) const;

    // The file's text from one read, for reads that must agree with each
    // other: another program's save in between cannot mix two versions.
    // Empty when the file is missing or unusable, so every key reads as def.
    ProfileSnapshot snapshot() const;

    // As snapshot, from one read made while holding the save lock shared:
    // no save is under way meanwhile, not even one rewriting the file in
    // place, and other readers are not shut out. A save holding the lock is
    // waited for as a save waits, through ops.waitReadable; when it keeps
    // the lock past that wait, status says so and the text is empty.
    LockedRead lockedSnapshot() const;

    // Sets key in section to value, creating the file, its folder, the
    // section or the key as needed. On failure the old file is untouched.
    WriteStatus writeString(const std::string& section, const std::string& key,
                            const std::string& value);

    // Sets several keys, in order, with one replacement of the file: after a
    // crash or a failure either all of them are stored or none is.
    WriteStatus writeStrings(const std::vector<ProfileEntry>& entries);

    // Under the lock, reads the file and stores the entries merge makes of
    // what it holds now, as writeStrings would. merge runs at most once, and
    // not at all when the file cannot be locked or read.
    using Merge = std::function<std::vector<ProfileEntry>(const ProfileSnapshot& stored)>;
    WriteStatus update(const Merge& merge);

    const std::string& path() const { return path_; }

  private:
    std::string path_;
    WriteOps* ops_;
};

// Where the statistics file lives: $XDG_CONFIG_HOME/brindlow/brindlow.ini,
// or ~/.config/brindlow/brindlow.ini when that variable is unset, empty or
// relative ($HOME when it is absolute, else the user database, gives the
// home folder). Empty when there is no home folder at all: a relative path
// would put the file wherever the program happened to be started.
std::string statisticsFilePath();

}  // namespace platform
