#include "app/commands/hint_command.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <variant>

#include "game/fair_hint.h"
#include "game/position_text.h"

namespace app {

namespace {

// A position takes a few hundred bytes; anything past this is no position
// file, and reading on would only hold the terminal.
constexpr std::size_t kMaxBytes = std::size_t{64} * 1024;

struct Read {
    std::string text;
    std::string problem;  // empty when read
};

// The bytes of fd, at most kMaxBytes of them.
Read readAll(int fd) {
    Read r;
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            r.problem = std::strerror(errno);
            return r;
        }
        if (n == 0) {
            return r;
        }
        if (r.text.size() + static_cast<std::size_t>(n) > kMaxBytes) {
            r.problem =
                std::string("larger than ").append(std::to_string(kMaxBytes)).append(" bytes");
            return r;
        }
        r.text.append(buffer, static_cast<std::size_t>(n));
    }
}

// The file named path, or standard input for "-". A FIFO without a writer
// reads as empty rather than waiting for one; a directory is refused.
Read readFile(const char* path) {
    if (std::strcmp(path, "-") == 0) {
        return readAll(STDIN_FILENO);
    }
    const int fd = ::open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        return {{}, std::strerror(errno)};
    }
    Read r;
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        r.problem = std::strerror(errno);
    } else if (S_ISDIR(st.st_mode)) {
        r.problem = "is a directory";
    } else {
        // Opened without waiting; read waiting, as for any file.
        const int flags = ::fcntl(fd, F_GETFL);
        if (flags >= 0) {
            ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
        }
        r = readAll(fd);
    }
    ::close(fd);
    return r;
}

std::string percent(double chance) {
    char text[16];
    std::snprintf(text, sizeof text, "%.1f", 100.0 * chance);
    return text;
}

std::string moveText(const game::Move& move) {
    switch (move.kind) {
        case game::Move::Kind::Column:
            return std::string("column ").append(std::to_string(move.column));
        case game::Move::Kind::Stock:
            return "stock";
        case game::Move::Kind::None:
        case game::Move::Kind::Undo:
        case game::Move::Kind::Redo:
            break;
    }
    return "none";
}

}  // namespace

int hintCommand(int argc, char** argv) {
    if (argc != 3 || std::strcmp(argv[1], "--hint") != 0) {
        std::fputs("usage: brindlow --hint FILE (FILE - reads standard input)\n", stderr);
        return 2;
    }
    const char* path = argv[2];
    const std::string name = std::strcmp(path, "-") == 0 ? "standard input" : path;
    const Read read = readFile(path);
    if (!read.problem.empty()) {
        std::fprintf(stderr, "brindlow: %s: %s\n", name.c_str(), read.problem.c_str());
        return 2;
    }
    const auto parsed = game::parsePosition(read.text);
    if (const auto* e = std::get_if<game::PositionTextError>(&parsed)) {
        if (e->line > 0) {
            std::fprintf(stderr, "brindlow: %s: line %d: %s\n", name.c_str(), e->line,
                         e->problem.c_str());
        } else {
            std::fprintf(stderr, "brindlow: %s: %s\n", name.c_str(), e->problem.c_str());
        }
        return 2;
    }
    const game::FairHint hint =
        game::fairHint(game::visibleOf(std::get<game::WrittenPosition>(parsed)));
    // Appended piece by piece: "text" + std::string is taken by GCC 12 at
    // -O2 for an overlapping copy (-Wrestrict).
    std::string out("hint ");
    out.append(moveText(hint.best)).append("\n");
    for (const game::MoveOdds& m : hint.moves) {
        out.append("move ")
            .append(moveText(m.move))
            .append(" chance ")
            .append(percent(m.chance))
            .append("\n");
    }
    std::fputs(out.c_str(), stdout);
    return std::fflush(stdout) == 0 ? 0 : 1;
}

}  // namespace app
