// brindlow --census run as a shell would run it, with no display: its
// figures against --solve's lines for the same seeds, and its usage line.

#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/shell_run.h"

namespace {

using Ran = testing_support::ShellRun;

Ran runProgram(const std::string& arguments, const std::string& streams = " 2>/dev/null") {
    // Unsetting QT_QPA_PLATFORM too keeps a platform chosen in the tester's environment from
    // standing in for the missing display.
    const std::string command =
        std::string("env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM ") + BRINDLOW_PROGRAM +
        " " + arguments + streams;
    return testing_support::runShell(command);
}

using testing_support::linesOf;

std::string percent(int part, int whole) {
    char text[32];
    // Starting from 100.0 makes the whole sum floating point, so 1 of 30 gives "3.33%" where
    // integer division would give 0; whole must not be 0.
    std::snprintf(text, sizeof text, "%.2f%%", 100.0 * part / whole);
    return text;
}

// What --census must print for seeds first..last, tallied from --solve's
// lines for them.
std::vector<std::string> tallyOfSolve(int first, int last) {
    const Ran solved = runProgram("--solve " + std::to_string(first) + " " + std::to_string(last));
    EXPECT_EQ(solved.status, 0);
    int clearable = 0;
    int blocked = 0;
    std::map<int, int> byStock;
    for (const std::string& line : linesOf(solved.out)) {
        std::istringstream words(line);
        std::string seed, verdict, label;
        int figure = 0;
        // The third word is read only to reach the number after it, which counts only on a
        // clearable line.
        words >> seed >> verdict >> label >> figure;
        if (verdict == "clearable") {
            ++clearable;
            ++byStock[figure];
        } else {
            EXPECT_EQ(verdict, "blocked") << line;
            ++blocked;
        }
    }
    // Both ends are included: 20 to 49 is 30 hands.
    const int hands = last - first + 1;
    std::vector<std::string> want{
        "seeds " + std::to_string(first) + ".." + std::to_string(last) + ": " +
        std::to_string(hands) + " hands, " + std::to_string(clearable) + " clearable (" +
        percent(clearable, hands) + "), " + std::to_string(blocked) + " blocked"};
    // Indexing the map yields 0 for a figure no hand had, so all twenty lines are expected even
    // for a single seed.
    for (int k = 0; k <= 19; ++k) {
        want.push_back("stock-left " + std::to_string(k) + ": " + std::to_string(byStock[k]) +
                       " (" + percent(byStock[k], hands) + ")");
    }
    return want;
}

TEST(CensusCommandTest, CountsWhatSolveFindsForTheSameSeeds) {
    // Seed 27's first hand cannot be cleared.
    const Ran run = runProgram("--census 20 49");
    ASSERT_EQ(run.status, 0);
    EXPECT_EQ(linesOf(run.out), tallyOfSolve(20, 49));
}

TEST(CensusCommandTest, OneSeedAndNoProgressOffATerminal) {
    // This is the highest seed taken: 86400000 is among the bad arguments below.
    const Ran one = runProgram("--census 86399999 86399999", " 2>&1");
    ASSERT_EQ(one.status, 0);
    // Standard error is the pipe here, not a terminal: nothing but figures.
    EXPECT_EQ(linesOf(one.out), tallyOfSolve(86399999, 86399999));
}

class CensusCommandUsageTest : public testing::TestWithParam<const char*> {};

TEST_P(CensusCommandUsageTest, BadArgumentsGiveOneUsageLineAndStatusTwo) {
    const std::string arguments = std::string("--census ") + GetParam();
    // The order matters: standard error joins the pipe first, then standard output alone is
    // discarded. The other way round, both would be lost.
    const Ran err = runProgram(arguments, " 2>&1 >/dev/null");
    EXPECT_EQ(err.status, 2);
    const std::vector<std::string> got = linesOf(err.out);
    // An assertion, because got[0] is read next.
    ASSERT_EQ(got.size(), 1u) << err.out;
    EXPECT_TRUE(got[0].starts_with("usage: brindlow --census FIRST LAST")) << got[0];
    // The first run threw standard output away, so a second is needed to show that it stays empty.
    const Ran out = runProgram(arguments);
    EXPECT_EQ(out.status, 2);
    EXPECT_EQ(out.out, "");
}

// The shell splits each string into words: "" passes no seeds, "5 4" a range that runs backwards.
INSTANTIATE_TEST_SUITE_P(Arguments, CensusCommandUsageTest,
                         testing::Values("", "5", "x 9", "3 y", "-1 4", "5 4", "1 2 3",
                                         "0 86400000", "0x10 20"));

}  // namespace
