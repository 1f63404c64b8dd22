// brindlow --solve run as a shell would run it, with no display: one line
// per seed in the fixed format, or a usage line and status 2.

#include <gtest/gtest.h>

#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "game/hand.h"
#include "game/solver.h"
#include "tests/support/shell_run.h"

namespace {

using Ran = testing_support::ShellRun;

// Runs the program with arguments (already quoted for the shell) and no
// display; what captures says goes to the pipe, the other stream nowhere.
Ran runProgram(const std::string& arguments, bool stderrOnly = false) {
    // Redirections apply left to right: "2>&1 >/dev/null" first points stderr at the pipe, then
    // drops stdout. Swapped, both streams would be lost.
    const std::string command =
        std::string("env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM ") + BRINDLOW_PROGRAM +
        " " + arguments + (stderrOnly ? " 2>&1 >/dev/null" : " 2>/dev/null");
    return testing_support::runShell(command);
}

using testing_support::linesOf;

std::string expectedLine(std::uint32_t seed) {
    const game::Solution s = game::solve(game::firstHandOf(seed));
    std::string line = std::to_string(seed);
    if (s.verdict == game::Solution::Verdict::Clearable) {
        line += " clearable stock-left " + std::to_string(s.stockLeft) + " line";
    } else {
        line += " blocked points " + std::to_string(s.points) + " line";
    }
    for (const game::Move& m : s.line) {
        line.append(" ").append(m == game::Move::stock() ? "S" : std::to_string(m.column));
    }
    return line;
}

TEST(SolveCommandTest, PrintsOneLinePerSeedInOrder) {
    const Ran run = runProgram("--solve 25 29");
    ASSERT_EQ(run.status, 0);
    const std::vector<std::string> got = linesOf(run.out);
    ASSERT_EQ(got.size(), 5u);
    const std::regex format(R"(^\d+ (clearable stock-left|blocked points) \d+ line( [1-7S])*$)");
    for (std::uint32_t i = 0; i < got.size(); ++i) {
        EXPECT_TRUE(std::regex_match(got[i], format)) << got[i];
        EXPECT_EQ(got[i], expectedLine(25 + i));
    }
    // Seed 27's first hand cannot be cleared.
    EXPECT_TRUE(got[2].starts_with("27 blocked points "));
}

TEST(SolveCommandTest, OneSeedAndTheLastOfTheDay) {
    const Ran one = runProgram("--solve 86399999");
    ASSERT_EQ(one.status, 0);
    EXPECT_EQ(linesOf(one.out), std::vector<std::string>{expectedLine(86399999)});
    const Ran same = runProgram("--solve 7 7");
    ASSERT_EQ(same.status, 0);
    EXPECT_EQ(linesOf(same.out), std::vector<std::string>{expectedLine(7)});
}

class SolveCommandUsageTest : public testing::TestWithParam<const char*> {};

TEST_P(SolveCommandUsageTest, BadArgumentsGiveOneUsageLineAndStatusTwo) {
    const std::string arguments = std::string("--solve ") + GetParam();
    const Ran err = runProgram(arguments, true);
    EXPECT_EQ(err.status, 2);
    const std::vector<std::string> got = linesOf(err.out);
    ASSERT_EQ(got.size(), 1u) << err.out;
    EXPECT_TRUE(got[0].starts_with("usage: brindlow --solve SEED [LAST]")) << got[0];
    const Ran out = runProgram(arguments);
    EXPECT_EQ(out.status, 2);
    EXPECT_EQ(out.out, "");
}

// The shell splits these strings: "" adds no argument, while "''" passes an empty one. 86400000 is
// one past the last seed, 4294967296 is 2^32 and would wrap to 0 in 32 bits, and "5 4" is a range
// that runs backwards.
INSTANTIATE_TEST_SUITE_P(Arguments, SolveCommandUsageTest,
                         testing::Values("", "x", "12x", "-1", "+3", "''", "86400000", "4294967296",
                                         "5 4", "1 2 3", "1 y", "0x10"));

}  // namespace
