#pragma once

#include <string>
#include <vector>

namespace platform {

// One key for ProfileFile::writeStrings to set.
struct ProfileEntry {
    std::string section;
    std::string key;
    std::string value;
};

// The private-profile service on one real file: "[section]" lines followed by
// "key=value" lines, with the classic rules (names matched ignoring ASCII
// case, first duplicate wins, any line-end style read, every other byte kept
// on write). Each write replaces the file atomically, so a crash or a full
// disk leaves either the old or the new file, never a torn one.
//
// Names and values are cut at their first NUL and their CR and LF become
// blanks, on reads and writes alike, so no name can add a line to the file;
// outer blanks of names do not count. A new key goes right after the last
// key of its section, before the blank lines and comments that lead into the
// next one; a new section goes at the end of the file. Added lines use the
// file's line-end style; a new file gets CRLF, the classic format's own.
// A symbolic link is followed and stays a link; the file's permission bits
// are kept, and a file without write permission for us is not written.
class ProfileFile {
  public:
    explicit ProfileFile(std::string path);

    // The value of key in section, outer quotes stripped, at most 1023
    // characters; def when the file, the section or the key is missing.
    std::string getString(const std::string& section, const std::string& key,
                          const std::string& def) const;

    // Sets key in section to value, creating the file, its folder, the
    // section or the key as needed. False when the file could not be
    // written; the old file is then untouched.
    bool writeString(const std::string& section, const std::string& key, const std::string& value);

    // Sets several keys, in order, with one replacement of the file: after a
    // crash or a failure either all of them are stored or none is.
    bool writeStrings(const std::vector<ProfileEntry>& entries);

    const std::string& path() const { return path_; }

  private:
    std::string path_;
};

// Where the statistics file lives: $XDG_CONFIG_HOME/brindlow/brindlow.ini,
// or ~/.config/brindlow/brindlow.ini when that variable is unset, empty or
// relative ($HOME, else the user database, gives the home folder).
std::string statisticsFilePath();

}  // namespace platform
