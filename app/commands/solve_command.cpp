/*
 * Solves the first hand of each seed in a range, one after another on the calling thread, and
 * prints one line per seed. The arguments are checked in full before the first solve, so a bad
 * range prints no results.
 */
#include "app/commands/solve_command.h"

#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>

#include "game/hand.h"
#include "game/solver.h"

namespace app {

namespace {

constexpr std::uint32_t kLastSeed = 86399999;  // the last millisecond of a day

// A seed written in plain decimal digits, in range.
std::optional<std::uint32_t> seedArgument(const char* text) {
    const std::size_t length = std::strlen(text);
    std::uint32_t value = 0;
    const auto [end, error] = std::from_chars(text, text + length, value);
    // from_chars stops at the first character it cannot use: "12x" parses as 12 but leaves end on
    // the x, so it is refused. A number too big for 32 bits comes back as an error.
    if (length == 0 || error != std::errc() || end != text + length || value > kLastSeed) {
        return std::nullopt;
    }
    return value;
}

// Appended piece by piece: "text" + std::string inserts at the front, which
// GCC 12 at -O2 takes for an overlapping copy (-Wrestrict).
std::string solutionLine(std::uint32_t seed, const game::Solution& s) {
    std::string out = std::to_string(seed);
    switch (s.verdict) {
        case game::Solution::Verdict::Clearable:
            out.append(" clearable stock-left ")
                .append(std::to_string(s.stockLeft))
                .append(" line");
            break;
        case game::Solution::Verdict::Blocked:
            out.append(" blocked points ").append(std::to_string(s.points)).append(" line");
            break;
        case game::Solution::Verdict::Unknown:
            // No moves follow this verdict, so the line ends here with its own newline.
            out.append(" unknown\n");
            return out;
    }
    for (const game::Move& move : s.line) {
        out.push_back(' ');
        // Moves other than stock print their column: column 3, then stock, gives " 3 S".
        if (move.kind == game::Move::Kind::Stock) {
            out.push_back('S');
        } else {
            out.append(std::to_string(move.column));
        }
    }
    out.push_back('\n');
    return out;
}

}  // namespace

int solveCommand(int argc, char** argv) {
    const std::optional<std::uint32_t> first = argc >= 3 ? seedArgument(argv[2]) : std::nullopt;
    // Without LAST the range is the single seed. An unreadable LAST stays empty and is refused,
    // not replaced by SEED.
    const std::optional<std::uint32_t> last = argc == 4 ? seedArgument(argv[3]) : first;
    const bool leads = argc >= 2 && std::strcmp(argv[1], "--solve") == 0;
    if (!leads || argc < 3 || argc > 4 || !first || !last || *last < *first) {
        std::fprintf(stderr,
                     "usage: brindlow --solve SEED [LAST] (seeds 0 to %u, LAST not below SEED)\n",
                     kLastSeed);
        return 2;
    }
    // One search object serves every seed in the range.
    game::DecisionSearch search;
    // The end test follows the printing, so a single seed still gets its line. It compares for
    // equality, which relies on the check above that last is not below first.
    for (std::uint32_t seed = *first;; ++seed) {
        const std::string line = solutionLine(seed, game::solve(search, game::firstHandOf(seed)));
        std::fputs(line.c_str(), stdout);
        if (seed == *last) {
            break;
        }
    }
    return std::fflush(stdout) == 0 ? 0 : 1;
}

}  // namespace app
