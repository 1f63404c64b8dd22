// brindlow --hint run as a shell would run it, with no display: for a
// written position exactly what the engine answers; for a bad file, one line
// on standard error naming the file, the line and the problem, nothing on
// standard output and status 2.

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <variant>
#include <vector>

#include "game/fair_hint.h"
#include "game/position_text.h"
#include "tests/support/shell_run.h"
#include "tests/support/temp_dir.h"

namespace {

using Ran = testing_support::ProgramRun;

Ran runProgram(const std::string& arguments) {
    return testing_support::runWithoutDisplay(BRINDLOW_PROGRAM, BRINDLOW_RUNTIME_DIR, arguments);
}

void writeFile(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// What the program must print for text, from the engine itself.
std::string expectedAnswer(const std::string& text) {
    const auto parsed = game::parsePosition(text);
    const game::FairHint hint =
        game::fairHint(game::visibleOf(std::get<game::WrittenPosition>(parsed)));
    const auto name = [](const game::Move& m) {
        switch (m.kind) {
            case game::Move::Kind::Column:
                return std::string("column ").append(std::to_string(m.column));
            case game::Move::Kind::Stock:
                return std::string("stock");
            case game::Move::Kind::None:
            case game::Move::Kind::Undo:
            case game::Move::Kind::Redo:
                break;
        }
        return std::string("none");
    };
    std::string out = std::string("hint ").append(name(hint.best)).append("\n");
    for (const game::MoveOdds& m : hint.moves) {
        char chance[16];
        std::snprintf(chance, sizeof chance, "%.1f", 100.0 * m.chance);
        out.append("move ").append(name(m.move)).append(" chance ").append(chance).append("\n");
    }
    return out;
}

// The first hand of seed 0, written down.
const char* const kFirstHand =
    "columns: 7C 3S KC AD 7S / 5S 6H 8H AS 4D / 9S JD TC QS 5C / 2D 3D 8C 8D QD / "
    "JC KS KD 4C TH / JH QC 4S 5H 4H / 5D 2H KH 9H 6D\n"
    "foundation: 7H\n"
    "stock: 6S X AH 7D 3H 9D X 6C AC TS TD QH 2S 9C 2C JS X 8S 3C\n";

TEST(HintCommandTest, AnswersWhatTheEngineAnswersFromAFileOrStandardInput) {
    const testing_support::TempDir dir;
    const std::vector<std::string> positions = {
        kFirstHand,
        // Later in a hand: two columns play, the stock is short.
        "columns: / 7C / JS QS / / 4D 5D / / 9H\nfoundation: 8H\nstock: TD 2C X\n",
        // Nothing left to turn or play.
        "columns: 5C / / / / / / 9C\nfoundation: AD\nstock:\n",
    };
    for (std::size_t i = 0; i < positions.size(); ++i) {
        const std::string file = dir / ("position" + std::to_string(i));
        writeFile(file, positions[i]);
        const Ran run = runProgram("--hint " + file);
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.err, "");
        EXPECT_EQ(run.out, expectedAnswer(positions[i])) << positions[i];
        const Ran piped = runProgram("--hint - < " + file);
        EXPECT_EQ(piped.status, 0) << piped.err;
        EXPECT_EQ(piped.out, run.out);
    }
    EXPECT_EQ(runProgram("--hint " + dir / "position2").out, "hint none\n");
}

TEST(HintCommandTest, TheStockOrderWrittenChangesNothing) {
    const testing_support::TempDir dir;
    writeFile(dir / "a", kFirstHand);
    // The same stock the other way round.
    writeFile(dir / "b",
              "columns: 7C 3S KC AD 7S / 5S 6H 8H AS 4D / 9S JD TC QS 5C / 2D 3D 8C 8D QD / "
              "JC KS KD 4C TH / JH QC 4S 5H 4H / 5D 2H KH 9H 6D\n"
              "foundation: 7H\n"
              "stock: 3C 8S X JS 2C 9C 2S QH TD TS AC 6C X 9D 3H 7D AH X 6S\n");
    const Ran a = runProgram("--hint " + dir / "a");
    ASSERT_EQ(a.status, 0) << a.err;
    EXPECT_EQ(runProgram("--hint " + dir / "b").out, a.out);
}

struct BadFile {
    const char* name;
    std::string text;
    const char* says;  // what the one line on standard error ends with
};

TEST(HintCommandTest, ABadFileIsOneLineOnStandardErrorAndStatusTwo) {
    const testing_support::TempDir dir;
    const std::string columns = "columns: 2C / 3C / 4C / 5C / 6C / 7C / 8C\n";
    const std::vector<BadFile> cases = {
        {"unknown", columns + "foundation: 1C\nstock:\n", "line 2: unknown card 1C"},
        {"repeated", columns + "foundation: QD\nstock: QD\n", "line 3: repeated card QD"},
        {"nofoundation", columns + "stock:\n", "no foundation: line"},
        {"strange", columns + "foundation: QD\nstock:\nnotes: hard\n",
         "line 4: not a line of columns:, foundation: or stock:"},
        {"huge", std::string(70000, ' '), "larger than 65536 bytes"},
    };
    for (const BadFile& c : cases) {
        writeFile(dir / c.name, c.text);
        const Ran run = runProgram("--hint " + dir / c.name);
        EXPECT_EQ(run.status, 2) << c.name;
        EXPECT_EQ(run.out, "") << c.name;
        const std::string line = "brindlow: " + dir / c.name + ": " + c.says + "\n";
        EXPECT_EQ(run.err, line) << c.name;
    }
    // Files that are no position file at all.
    ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
    const std::vector<std::pair<std::string, std::string>> odd = {
        {dir / "missing", "No such file or directory"},
        {dir.path(), "is a directory"},
        // A FIFO nobody writes to reads as empty, at once.
        {dir / "fifo", "no columns: line"},
    };
    for (const auto& [path, says] : odd) {
        const Ran run = runProgram("--hint " + path);
        EXPECT_EQ(run.status, 2) << path;
        EXPECT_EQ(run.out, "") << path;
        EXPECT_EQ(run.err, "brindlow: " + path + ": " + says + "\n") << path;
    }
    const Ran piped = runProgram("--hint - < /dev/null");
    EXPECT_EQ(piped.status, 2);
    EXPECT_EQ(piped.err, "brindlow: standard input: no columns: line\n");
}

TEST(HintCommandTest, BadArgumentsGiveTheUsageLine) {
    for (const char* arguments : {"--hint", "--hint a b", "--check-install --hint x", "--hint=x"}) {
        const Ran run = runProgram(arguments);
        EXPECT_EQ(run.status, 2) << arguments;
        EXPECT_EQ(run.out, "") << arguments;
        EXPECT_EQ(run.err, "usage: brindlow --hint FILE (FILE - reads standard input)\n")
            << arguments;
    }
}

}  // namespace
