#include "platform/profile_file.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdlib>
#include <random>
#include <string_view>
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
            after = (text_[end] == '\r' && nextLf_ == end + 1) ? end + 2 : end + 1;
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

enum class LoadResult { Loaded, Missing, Unreadable };

struct FileDescriptor {
    int fd = -1;
    explicit FileDescriptor(int f) : fd(f) {}
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    ~FileDescriptor() {
        if (fd >= 0) {
            ::close(fd);
        }
    }
};

// Reads a whole regular file. Missing: no such file (or a folder of its path
// is a plain file). Unreadable: it is there but cannot be read as a file.
LoadResult loadFile(const std::string& path, std::string& text, mode_t& mode) {
    text.clear();
    FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (file.fd < 0) {
        return (errno == ENOENT || errno == ENOTDIR) ? LoadResult::Missing : LoadResult::Unreadable;
    }
    struct stat st {};
    if (::fstat(file.fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        return LoadResult::Unreadable;
    }
    mode = st.st_mode & 07777;
    if (st.st_size > 0) {
        text.reserve(static_cast<std::size_t>(st.st_size));
    }
    char buffer[1 << 16];
    for (;;) {
        const ssize_t n = ::read(file.fd, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            text.clear();
            return LoadResult::Unreadable;
        }
        if (n == 0) {
            return LoadResult::Loaded;
        }
        text.append(buffer, static_cast<std::size_t>(n));
    }
}

std::pair<std::string, std::string> splitFolder(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) {
        return {".", path};
    }
    return {slash == 0 ? "/" : path.substr(0, slash), path.substr(slash + 1)};
}

// The file a write must replace: symbolic links are followed to their final
// target, so the link itself stays a link. A dangling link yields the path
// it points to, which the write then creates.
bool resolveLinks(const std::string& path, std::string& target) {
    target = path;
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st {};
        if (::lstat(target.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) {
            return true;
        }
        std::string link(st.st_size > 0 ? static_cast<std::size_t>(st.st_size) + 1 : 256, '\0');
        for (;;) {
            const ssize_t n = ::readlink(target.c_str(), link.data(), link.size());
            if (n < 0) {
                return false;
            }
            if (static_cast<std::size_t>(n) < link.size()) {
                link.resize(static_cast<std::size_t>(n));
                break;
            }
            link.resize(link.size() * 2);
        }
        if (link.empty()) {
            return false;
        }
        if (link.front() == '/') {
            target = link;
        } else {
            target = splitFolder(target).first + "/" + link;
        }
    }
    return false;  // a loop of links
}

bool makeFolders(std::string folder) {
    while (folder.size() > 1 && folder.back() == '/') {
        folder.pop_back();
    }
    struct stat st {};
    if (::stat(folder.c_str(), &st) == 0) {
        return S_ISDIR(st.st_mode);
    }
    if (errno != ENOENT) {
        return false;
    }
    const std::size_t slash = folder.rfind('/');
    if (slash != std::string::npos && slash > 0 && !makeFolders(folder.substr(0, slash))) {
        return false;
    }
    if (::mkdir(folder.c_str(), 0755) == 0) {
        return true;
    }
    return errno == EEXIST && ::stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Creates a new temporary file next to the target. Unlike mkstemp it asks for
// mode 0666, so a brand-new statistics file gets what the umask allows, as
// any ordinary new file would.
int createTemporary(const std::string& folder, const std::string& name, std::string& tempPath) {
    static constexpr std::string_view kLetters =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    thread_local std::mt19937_64 random{std::random_device{}()};
    std::uniform_int_distribution<std::size_t> pick(0, kLetters.size() - 1);
    for (int attempt = 0; attempt < 100; ++attempt) {
        tempPath = folder + "/." + name + ".";
        for (int i = 0; i < 6; ++i) {
            tempPath.push_back(kLetters[pick(random)]);
        }
        const int fd = ::open(tempPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST) {
            return fd;
        }
    }
    return -1;
}

bool writeAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        if (n == 0) {
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

// Writes bytes to a temporary file, makes them durable, then renames it over
// target: readers see either the old file or the new one, never a torn one.
bool replaceFile(const std::string& target, std::string_view bytes, const mode_t* keepMode) {
    const auto [folder, name] = splitFolder(target);
    std::string tempPath;
    const int fd = createTemporary(folder, name, tempPath);
    if (fd < 0) {
        return false;
    }
    bool ok = writeAll(fd, bytes);
    if (ok && keepMode != nullptr) {
        ok = ::fchmod(fd, *keepMode) == 0;
    }
    ok = ok && ::fsync(fd) == 0;
    ok = (::close(fd) == 0) && ok;
    ok = ok && ::rename(tempPath.c_str(), target.c_str()) == 0;
    if (!ok) {
        ::unlink(tempPath.c_str());
        return false;
    }
    // Makes the rename itself durable. Best effort: the new file is already
    // in place, and some file systems refuse fsync on a folder.
    const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return true;
}

}  // namespace

ProfileFile::ProfileFile(std::string path) : path_(std::move(path)) {}

std::string ProfileFile::getString(const std::string& section, const std::string& key,
                                   const std::string& def) const {
    std::string text;
    mode_t mode = 0;
    if (loadFile(path_, text, mode) != LoadResult::Loaded) {
        return def;
    }
    const Location loc = locate(text, cleanName(section), cleanName(key));
    if (!loc.keyFound) {
        return def;
    }
    std::string_view value = stripOuterQuotes(loc.value);
    if (const std::size_t nul = value.find('\0'); nul != std::string_view::npos) {
        value = value.substr(0, nul);
    }
    return std::string(truncateValue(value));
}

bool ProfileFile::writeString(const std::string& section, const std::string& key,
                              const std::string& value) {
    std::string target;
    if (!resolveLinks(path_, target) || splitFolder(target).second.empty()) {
        return false;
    }
    std::string text;
    mode_t mode = 0;
    const LoadResult loaded = loadFile(target, text, mode);
    if (loaded == LoadResult::Unreadable) {
        return false;  // never replace what could not be read
    }
    const std::string updated =
        withValue(text, cleanName(section), cleanName(key), storedValue(value));
    if (loaded == LoadResult::Loaded && updated == text) {
        return true;  // already stored: nothing to replace
    }
    if (loaded == LoadResult::Missing && !makeFolders(splitFolder(target).first)) {
        return false;
    }
    return replaceFile(target, updated, loaded == LoadResult::Loaded ? &mode : nullptr);
}

std::string statisticsFilePath() {
    const std::string tail = "brindlow/brindlow.ini";
    const char* config = std::getenv("XDG_CONFIG_HOME");
    if (config != nullptr && config[0] == '/') {
        return std::string(config) + "/" + tail;
    }
    const char* home = std::getenv("HOME");
    if (home == nullptr || home[0] == '\0') {
        const passwd* user = ::getpwuid(::getuid());
        home = (user != nullptr && user->pw_dir != nullptr && user->pw_dir[0] != '\0')
                   ? user->pw_dir
                   : nullptr;
    }
    if (home == nullptr) {
        return "brindlow.ini";  // nowhere better: the current folder
    }
    return std::string(home) + "/.config/" + tail;
}

}  // namespace platform
