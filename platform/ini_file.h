#pragma once

#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/profile_file.h"

namespace platform {

// Raised when a value cannot be stored. The message is the one the player
// sees in the error box (without its final full stop); the path and the
// system's reason say which file and why.
class IniWriteError : public std::runtime_error {
  public:
    explicit IniWriteError(const std::string& displayName, std::string path = {},
                           std::string reason = {});
    const std::string& path() const { return path_; }
    const std::string& reason() const { return reason_; }
    // "path: reason", the line a box or a log puts after the message; empty
    // when neither is known.
    std::string detail() const;

  private:
    std::string path_;
    std::string reason_;
};

// What a save found stored, read by the rules of IniFile's reads.
class IniSnapshot {
  public:
    explicit IniSnapshot(const ProfileSnapshot& stored) : stored_(stored) {}
    std::string ReadString(const std::string& section, const std::string& key,
                           const std::string& def) const;
    std::int32_t ReadInteger(const std::string& section, const std::string& key,
                             std::int32_t def) const;

  private:
    const ProfileSnapshot& stored_;
};

// Typed reads and writes of one profile file. Cheap to create: nothing of the
// file is cached, every call goes to the file.
class IniFile {
  public:
    // path: the file to use. displayName: the name put into error messages.
    // ops: the calls its writes make; they must outlive the object.
    explicit IniFile(std::string path, std::string displayName = "brindlow.ini",
                     WriteOps& ops = realWriteOps());

    // The stored text, at most 1023 characters; def when the key is missing.
    std::string ReadString(const std::string& section, const std::string& key,
                           const std::string& def) const;

    // The stored text read as an integer (decimal, "$" hex or "0x" hex); def
    // when the key is missing or the text is no 32-bit integer.
    std::int32_t ReadInteger(const std::string& section, const std::string& key,
                             std::int32_t def) const;

    // The file from one read, for several reads that must agree: read it
    // through an IniSnapshot (see ProfileFile::snapshot).
    ProfileSnapshot Snapshot() const;

    // Both throw IniWriteError when the file cannot be written; the file is
    // then unchanged.
    void WriteString(const std::string& section, const std::string& key, const std::string& value);
    void WriteInteger(const std::string& section, const std::string& key, std::int32_t value);
    // Several keys in one replacement of the file, so that values which
    // belong together (a player's games and total) are never seen half
    // written. On IniWriteError none of them is stored.
    void WriteStrings(const std::vector<ProfileEntry>& entries);
    // Reads what is stored and writes what merge makes of it, with no other
    // save of the file in between (see ProfileFile::update).
    using Merge = std::function<std::vector<ProfileEntry>(const IniSnapshot& stored)>;
    void Update(const Merge& merge);

  private:
    void check(const WriteStatus& status) const;

    ProfileFile file_;
    std::string displayName_;
};

// The integer rules of ReadInteger applied to a bare text; false when the
// text is no integer (out stays untouched then). "0x" hex is the whole text;
// otherwise leading blanks, an optional sign, then decimal digits or "$" and
// hex digits, with nothing after them. Hex holds at most 32 bits, read as
// two's complement; decimal must fit 32 signed bits.
bool parseProfileInteger(const std::string& text, std::int32_t& out);

}  // namespace platform
