#include "platform/profile_text.h"

#include <algorithm>
#include <cstddef>
#include <unordered_set>
#include <utility>

namespace platform {

namespace {

constexpr std::size_t kMaxValueLength = 1023;
constexpr std::string_view kBom = "\xEF\xBB\xBF";
constexpr std::string_view kBlanks = " \t";
// The classic service writes CRLF; new files keep that so they stay readable
// by programs that expect it.
constexpr std::string_view kDefaultLineEnd = "\r\n";

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

std::string_view trimBlanks(std::string_view s) {
    while (!s.empty() && isBlank(s.front())) {
        s.remove_prefix(1);
    }
    while (!s.empty() && isBlank(s.back())) {
        s.remove_suffix(1);
    }
    return s;
}

char asciiLower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool equalsIgnoringAsciiCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (asciiLower(a[i]) != asciiLower(b[i])) {
            return false;
        }
    }
    return true;
}

// Names and values are C strings to the classic service, and a line end
// inside one would start a new line in the file: cut at the first NUL and
// turn CR and LF into blanks, so a name always stays on its one line and
// reads back as the same record.
std::string singleLine(std::string_view s) {
    if (const std::size_t nul = s.find('\0'); nul != std::string_view::npos) {
        s = s.substr(0, nul);
    }
    std::string out(s);
    for (char& c : out) {
        if (c == '\r' || c == '\n') {
            c = ' ';
        }
    }
    return out;
}

// A name as it is matched and written: on one line, outer blanks dropped
// (the file's names are read trimmed, so untrimmed ones could never match).
std::string cleanName(std::string_view s) {
    return std::string(trimBlanks(singleLine(s)));
}

std::string_view stripOuterQuotes(std::string_view s) {
    if (s.size() >= 2 && (s.front() == '"' || s.front() == '\'') && s.back() == s.front()) {
        return s.substr(1, s.size() - 2);
    }
    return s;
}

// A value as it is written: reads trim blanks and strip one pair of outer
// quotes, so a value that would lose either is quoted to come back whole.
std::string storedValue(std::string_view value) {
    std::string line = singleLine(value);
    const bool blankEdge = !line.empty() && (isBlank(line.front()) || isBlank(line.back()));
    if (blankEdge || stripOuterQuotes(line).size() != line.size()) {
        return '"' + line + '"';
    }
    return line;
}

// Cuts to the longest value a read gives, without splitting a UTF-8 sequence
// when the text is UTF-8.
std::string_view truncateValue(std::string_view s) {
    if (s.size() <= kMaxValueLength) {
        return s;
    }
    std::size_t cut = kMaxValueLength;
    const auto continuation = [](char c) {
        return (static_cast<unsigned char>(c) & 0xC0u) == 0x80u;
    };
    while (cut > kMaxValueLength - 3 && continuation(s[cut])) {
        --cut;
    }
    if (continuation(s[cut])) {
        cut = kMaxValueLength;  // not UTF-8 after all: plain bytes
    }
    return s.substr(0, cut);
}

// A stored value as a read gives it.
std::string readValue(std::string_view stored) {
    std::string_view value = stripOuterQuotes(stored);
    if (const std::size_t nul = value.find('\0'); nul != std::string_view::npos) {
        value = value.substr(0, nul);
    }
    return std::string(truncateValue(value));
}

// The first c at or after pos, or the text's size.
std::size_t findFrom(std::string_view text, char c, std::size_t pos) {
    const std::size_t at = text.find(c, pos);
    return at == std::string_view::npos ? text.size() : at;
}

// One line of the file: its text is [begin, end), its line end [end, next).
struct Line {
    std::size_t begin = 0;
    std::size_t end = 0;
    std::size_t next = 0;
};

// Walks the lines of a file's text; CR, LF and CRLF all end a line. A UTF-8
// byte-order mark at the start belongs to no line.
class LineReader {
  public:
    explicit LineReader(std::string_view text)
        : text_(text),
          pos_(text.starts_with(kBom) ? kBom.size() : 0),
          nextCr_(findFrom(text, '\r', pos_)),
          nextLf_(findFrom(text, '\n', pos_)) {}

    bool next(Line& line) {
        if (pos_ >= text_.size()) {
            return false;
        }
        // The next CR and LF are each looked for only once they are passed,
        // so a file with just one kind of line end is still read in one sweep.
        if (nextCr_ < pos_) {
            nextCr_ = findFrom(text_, '\r', pos_);
        }
        if (nextLf_ < pos_) {
            nextLf_ = findFrom(text_, '\n', pos_);
        }
        const std::size_t end = std::min(nextCr_, nextLf_);
        std::size_t after = end;
        if (end < text_.size()) {
            // nextLf_ is the text's size when there is no LF: a CR that ends
            // the text is a line end of its own.
            const bool crlf = text_[end] == '\r' && nextLf_ == end + 1 && nextLf_ < text_.size();
            after = crlf ? end + 2 : end + 1;
        }
        line = {pos_, end, after};
        pos_ = after;
        return true;
    }

  private:
    std::string_view text_;
    std::size_t pos_;
    std::size_t nextCr_;
    std::size_t nextLf_;
};

enum class LineKind { Blank, Comment, Section, Key, Other };

struct ParsedLine {
    LineKind kind = LineKind::Blank;
    std::string_view name;       // section or key, blanks trimmed
    std::string_view value;      // key lines: blanks trimmed
    std::size_t valueBegin = 0;  // key lines: offset in the file just after "="
};

ParsedLine parseLine(std::string_view text, const Line& line) {
    const std::string_view content = text.substr(line.begin, line.end - line.begin);
    const std::size_t lead = content.find_first_not_of(kBlanks);
    if (lead == std::string_view::npos) {
        return {};
    }
    ParsedLine parsed;
    if (content[lead] == ';') {
        parsed.kind = LineKind::Comment;
        return parsed;
    }
    if (content[lead] == '[') {
        // The name runs to the last "]", so a name may itself hold "]". A
        // "[" line without any "]" is no header and no key either.
        const std::size_t close = content.rfind(']');
        if (close == std::string_view::npos || close < lead) {
            parsed.kind = LineKind::Other;
            return parsed;
        }
        parsed.kind = LineKind::Section;
        parsed.name = trimBlanks(content.substr(lead + 1, close - lead - 1));
        return parsed;
    }
    const std::size_t eq = content.find('=');
    if (eq == std::string_view::npos) {
        parsed.kind = LineKind::Other;
        return parsed;
    }
    parsed.kind = LineKind::Key;
    parsed.name = trimBlanks(content.substr(0, eq));
    parsed.value = trimBlanks(content.substr(eq + 1));
    parsed.valueBegin = line.begin + eq + 1;
    return parsed;
}

// Where a key of a section is, or would go, in a file's text. Only the first
// section of a name counts, and in it only the first line of the key.
struct Location {
    bool sectionFound = false;
    bool keyFound = false;
    Line keyLine;
    std::size_t valueBegin = 0;
    std::string_view value;
    // The section's last line that is neither blank nor a comment (at least
    // its header): new keys go after it, so the blank lines and comments
    // that lead into the next section stay with that section.
    Line lastContent;
};

Location locate(std::string_view text, std::string_view section, std::string_view key) {
    Location loc;
    LineReader lines(text);
    Line line;
    while (lines.next(line)) {
        const ParsedLine parsed = parseLine(text, line);
        if (parsed.kind == LineKind::Section) {
            if (loc.sectionFound) {
                break;
            }
            if (equalsIgnoringAsciiCase(parsed.name, section)) {
                loc.sectionFound = true;
                loc.lastContent = line;
            }
            continue;
        }
        if (!loc.sectionFound) {
            continue;
        }
        if (parsed.kind == LineKind::Key && equalsIgnoringAsciiCase(parsed.name, key)) {
            loc.keyFound = true;
            loc.keyLine = line;
            loc.valueBegin = parsed.valueBegin;
            loc.value = parsed.value;
            break;
        }
        if (parsed.kind == LineKind::Key || parsed.kind == LineKind::Other) {
            loc.lastContent = line;
        }
    }
    return loc;
}

// The line end the file already uses (its first one), so added lines match.
std::string_view lineEndOf(std::string_view text) {
    const std::size_t lf = findFrom(text, '\n', 0);
    const std::size_t cr = findFrom(text.substr(0, lf), '\r', 0);
    if (cr < lf) {
        return cr + 1 == lf ? "\r\n" : "\r";
    }
    return lf < text.size() ? "\n" : kDefaultLineEnd;
}

// True when text ends inside a line that has something on it, so appended
// lines need a line end first.
bool endsInsideLine(std::string_view text) {
    if (text.empty() || text == kBom) {
        return false;
    }
    return text.back() != '\r' && text.back() != '\n';
}

std::string withValue(std::string_view text, std::string_view section, std::string_view key,
                      std::string_view value) {
    const Location loc = locate(text, section, key);
    const std::string_view eol = lineEndOf(text);
    std::string out;
    out.reserve(text.size() + section.size() + key.size() + value.size() + 16);
    if (loc.keyFound) {
        // Everything up to the "=" stays as it was: the stored spelling of the
        // key and any blanks around it.
        out.append(text.substr(0, loc.valueBegin));
        out.append(value);
        out.append(text.substr(loc.keyLine.end));
        return out;
    }
    std::string keyLine;
    keyLine.append(key).append("=").append(value);
    if (loc.sectionFound) {
        const Line& after = loc.lastContent;
        if (after.next > after.end) {
            out.append(text.substr(0, after.next));
            out.append(keyLine).append(eol);
            out.append(text.substr(after.next));
        } else {
            // The section ends the file on a line without a line end.
            out.append(text);
            out.append(eol).append(keyLine).append(eol);
        }
        return out;
    }
    out.append(text);
    if (endsInsideLine(text)) {
        out.append(eol);
    }
    out.append("[").append(section).append("]").append(eol);
    out.append(keyLine).append(eol);
    return out;
}

}  // namespace

std::string profileGet(std::string_view text, std::string_view section, std::string_view key,
                       std::string_view def) {
    const Location loc = locate(text, cleanName(section), cleanName(key));
    if (!loc.keyFound) {
        return std::string(def);
    }
    return readValue(loc.value);
}

std::vector<ProfileSection> profileSections(std::string_view text,
                                            const std::vector<std::string>& keys) {
    std::vector<std::string> wanted;
    wanted.reserve(keys.size());
    for (const std::string& key : keys) {
        wanted.push_back(cleanName(key));
    }
    std::vector<ProfileSection> sections;
    // A file near the size limit can hold hundreds of thousands of sections.
    std::unordered_set<std::string> seen;
    ProfileSection* current = nullptr;  // the first section of its name, or null
    LineReader lines(text);
    Line line;
    while (lines.next(line)) {
        const ParsedLine parsed = parseLine(text, line);
        if (parsed.kind == LineKind::Section) {
            current = nullptr;
            if (parsed.name.find('\0') != std::string_view::npos) {
                continue;
            }
            std::string folded(parsed.name);
            std::transform(folded.begin(), folded.end(), folded.begin(), asciiLower);
            if (seen.insert(std::move(folded)).second) {
                current = &sections.emplace_back();
                current->name = std::string(parsed.name);
                current->values.resize(wanted.size());
            }
            continue;
        }
        if (current == nullptr || parsed.kind != LineKind::Key) {
            continue;
        }
        for (std::size_t i = 0; i < wanted.size(); ++i) {
            if (!current->values[i] && equalsIgnoringAsciiCase(parsed.name, wanted[i])) {
                current->values[i] = readValue(parsed.value);
            }
        }
    }
    return sections;
}

std::string profileWith(std::string_view text, std::string_view section, std::string_view key,
                        std::string_view value) {
    return withValue(text, cleanName(section), cleanName(key), storedValue(value));
}

}  // namespace platform
