#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// The profile-file rules on a file's text held in memory. ProfileFile is
// these plus reading the file and replacing it atomically; kept apart so the
// rules can be exercised without a disk.

// What a read of key in section gives from a file holding text: the value
// with outer blanks trimmed and one pair of outer quotes stripped, cut at its
// first NUL and to at most 1023 characters; def when the section or the key
// is missing. Names are matched as ProfileFile matches them.
std::string profileGet(std::string_view text, std::string_view section, std::string_view key,
                       std::string_view def);

// The text after writing value to key in section, exactly as ProfileFile
// writes it: names and value on one line, the value quoted when a read would
// otherwise lose its outer blanks or quotes.
std::string profileWith(std::string_view text, std::string_view section, std::string_view key,
                        std::string_view value);

// One section of a file's text as reads see it: its name, and for each key
// asked for what profileGet would give, or nothing when the key is missing.
struct ProfileSection {
    std::string name;
    std::vector<std::optional<std::string>> values;
};

// Every section of a file's text, in file order, each name once: of names
// that match as ProfileFile matches them, the first spelling, and of their
// sections the first, the only one reads look in. A name holding a NUL is
// left out, as no read can reach its section. One pass over the text,
// however many sections it holds.
std::vector<ProfileSection> profileSections(std::string_view text,
                                            const std::vector<std::string>& keys);

}  // namespace platform
