/*
 * Solves the first hand of one seed, or of each seed in an inclusive range, and prints a line of
 * text for each in seed order. The arguments are checked before any solving starts, so a bad one
 * gives only the usage text and exit status 2. Seeds pass as numbers to the solver, and its
 * verdict decides the form of the line.
 */
#include "app/solve_command.h"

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
    // from_chars stops at the first character it cannot use: "12x" gives 12 with end short of the
    // text, and is refused for that. A number too big for 32 bits comes back as an error.
    if (length == 0 || error != std::errc() || end != text + length || value > kLastSeed) {
        return std::nullopt;
    }
    return value;
}

std::string solutionLine(std::uint32_t seed, const game::Solution& s) {
    std::string out = std::to_string(seed);
    switch (s.verdict) {
        case game::Solution::Verdict::Clearable:
            out += " clearable stock-left " + std::to_string(s.stockLeft) + " line";
            break;
        case game::Solution::Verdict::Blocked:
            out += " blocked points " + std::to_string(s.points) + " line";
            break;
        case game::Solution::Verdict::Unknown:
            return out + " unknown\n";
    }
    // Move 0 is written as S and the others as their number, so 3, 0, 5 becomes " 3 S 5".
    for (const int move : s.line) {
        out += move == 0 ? std::string(" S") : " " + std::to_string(move);
    }
    return out + "\n";
}

}  // namespace

int solveCommand(int argc, char** argv) {
    const std::optional<std::uint32_t> first = argc >= 3 ? seedArgument(argv[2]) : std::nullopt;
    const std::optional<std::uint32_t> last = argc == 4 ? seedArgument(argv[3]) : first;
    if (argc < 3 || argc > 4 || !first || !last || *last < *first) {
        std::fprintf(stderr,
                     "usage: brindlow --solve SEED [LAST] (seeds 0 to %u, LAST not below SEED)\n",
                     kLastSeed);
        return 2;
    }
    // The test for the end comes after the printing, so LAST is included.
    for (std::uint32_t seed = *first;; ++seed) {
        const std::string line = solutionLine(seed, game::solve(game::firstHandOf(seed)));
        std::fputs(line.c_str(), stdout);
        if (seed == *last) {
            break;
        }
    }
    // Output is buffered, so a failed write may only show at this flush.
    return std::fflush(stdout) == 0 ? 0 : 1;
}

}  // namespace app
