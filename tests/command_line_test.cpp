// The program's options as a shell with no display meets them: --help lists
// exactly the options of app/commands/program_options.h, and each of them is taken
// without a word on standard error.

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "app/commands/program_options.h"
#include "tests/support/shell_run.h"
#include "tests/support/temp_dir.h"

namespace {

using Ran = testing_support::ProgramRun;

Ran runProgram(const std::string& arguments) {
    return testing_support::runWithoutDisplay(BRINDLOW_PROGRAM, BRINDLOW_RUNTIME_DIR, arguments);
}

// The left column of each option line of a help text: "-h, --help",
// "--solve <SEED [LAST]>".
std::vector<std::string> listedOptions(const std::string& help) {
    std::vector<std::string> listed;
    std::istringstream in(help);
    for (std::string line; std::getline(in, line);) {
        if (line.starts_with("  -")) {
            const std::size_t gap = line.find("  ", 2);
            listed.push_back(line.substr(2, gap == std::string::npos ? gap : gap - 2));
        }
    }
    return listed;
}

// How the help text shows an option of the table.
std::string shown(const app::ProgramOption& option) {
    std::string text;
    if (!option.letter.empty()) {
        text.append("-").append(option.letter).append(", ");
    }
    text.append("--").append(option.name);
    if (!option.valueName.empty()) {
        text.append(" <").append(option.valueName).append(">");
    }
    return text;
}

TEST(CommandLineTest, HelpListsEveryOptionOfTheProgram) {
    std::vector<std::string> expected;
    for (const app::ProgramOption& option : app::kProgramOptions) {
        expected.push_back(shown(option));
    }
    const Ran help = runProgram("--help");
    ASSERT_EQ(help.status, 0) << help.err;
    EXPECT_EQ(listedOptions(help.out), expected) << help.out;
    for (const app::ProgramOption& option : app::kProgramOptions) {
        if (option.description.empty()) {
            continue;  // Qt's own text
        }
        // Qt wraps the text: its first word is enough to tell it is there.
        const std::string_view firstWord =
            option.description.substr(0, option.description.find(' '));
        EXPECT_NE(help.out.find(firstWord), std::string::npos) << option.name;
    }

    // --help-all: the same first, then Qt's own (--platform and the like).
    const Ran all = runProgram("--help-all");
    ASSERT_EQ(all.status, 0) << all.err;
    const std::vector<std::string> listed = listedOptions(all.out);
    ASSERT_GT(listed.size(), expected.size()) << all.out;
    EXPECT_EQ(std::vector<std::string>(listed.begin(), listed.begin() + expected.size()), expected);
    EXPECT_NE(all.out.find("--platform"), std::string::npos);
}

TEST(CommandLineTest, EveryOptionIsTakenQuietlyWithoutADisplay) {
    // A value each option that takes one is given here.
    const testing_support::TempDir dir;
    std::ofstream(dir / "position") << "columns: / / / / / / 7C\nfoundation: 8H\nstock: 2D\n";
    const std::map<std::string_view, std::string> sampleValue = {
        {"solve", "7"}, {"census", "7 8"}, {"hint", dir / "position"}};
    for (const app::ProgramOption& option : app::kProgramOptions) {
        if (option.opensWindow) {
            continue;
        }
        std::string value;
        if (!option.valueName.empty()) {
            const auto sample = sampleValue.find(option.name);
            if (sample == sampleValue.end()) {
                ADD_FAILURE() << "no sample value for --" << option.name;
                continue;
            }
            value = std::string(" ").append(sample->second);
        }
        std::vector<std::string> spellings = {std::string("--").append(option.name)};
        if (!option.letter.empty()) {
            spellings.push_back(std::string("-").append(option.letter));
        }
        for (const std::string& spelling : spellings) {
            const Ran run = runProgram(spelling + value);
            // 1 is --check-install finding the build tree without the
            // installed icons; an abort or a crash gives neither.
            EXPECT_TRUE(run.status == 0 || run.status == 1) << spelling << ": " << run.status;
            EXPECT_NE(run.out, "") << spelling;
            EXPECT_EQ(run.err, "") << spelling;
        }
    }
}

TEST(CommandLineTest, SolveAnywhereButFirstGetsTheUsageLine) {
    for (const char* arguments : {"--check-install --solve 7", "--solve=7", "--solve=7 8"}) {
        const Ran run = runProgram(arguments);
        EXPECT_EQ(run.status, 2) << arguments;
        EXPECT_EQ(run.out, "") << arguments;
        EXPECT_TRUE(run.err.starts_with("usage: brindlow --solve SEED [LAST]")) << run.err;
    }
}

TEST(CommandLineTest, CensusAnywhereButFirstGetsTheUsageLine) {
    for (const char* arguments : {"--check-install --census 7 8", "--census=7 8"}) {
        const Ran run = runProgram(arguments);
        EXPECT_EQ(run.status, 2) << arguments;
        EXPECT_EQ(run.out, "") << arguments;
        EXPECT_TRUE(run.err.starts_with("usage: brindlow --census FIRST LAST")) << run.err;
    }
}

TEST(CommandLineTest, AWrongDealNumberGetsTheUsageLineWithoutAWindow) {
    for (const char* arguments : {"--deal", "--deal 86400000", "--deal -1", "--deal 12x",
                                  "--deal= ", "--deal=4294967296", "--deal +5"}) {
        const Ran run = runProgram(arguments);
        EXPECT_EQ(run.status, 2) << arguments;
        EXPECT_EQ(run.out, "") << arguments;
        EXPECT_EQ(run.err, "usage: brindlow --deal N (a deal number, 0 to 86399999)\n")
            << arguments;
    }
}

}  // namespace
