// The manual page and the README name every option the program takes, and
// the --hint example both give is a position whose hint is what they show.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <variant>
#include <vector>

#include "app/commands/program_options.h"
#include "game/fair_hint.h"
#include "game/position_text.h"
#include "tests/support/temp_dir.h"

namespace {

// Both documents are opened by paths built on this directory. The macro has to expand to a string
// literal, since it initialises a std::string at compile-given text.
const std::string kSource = BRINDLOW_SOURCE_DIR;

// The text from the line that is heading up to the next line starting with
// next (or the end).
std::string section(const std::string& text, const std::string& heading, const std::string& next) {
    // The newline on each side makes heading match a whole line, so ".SH OPTIONS" is not found
    // inside a longer heading. A heading on the very first line of the text has no newline before
    // it and is not found.
    const std::size_t from = text.find("\n" + heading + "\n");
    if (from == std::string::npos) {
        return {};
    }
    // The search starts just past the newline that ends the heading line. Otherwise ".SH OPTIONS",
    // which itself begins with ".SH", would end its own section at once.
    const std::size_t to = text.find("\n" + next, from + heading.size() + 2);
    return text.substr(from, to == std::string::npos ? std::string::npos : to - from);
}

// How groff source writes an option: every '-' as "\-".
std::string inRoff(const std::string& option) {
    // "--hint" comes out as "\-\-hint", so a name must go through here before it is looked up in
    // the manual page, while the README is searched for the plain form.
    std::string out;
    for (const char ch : option) {
        out += ch == '-' ? std::string("\\-") : std::string(1, ch);
    }
    return out;
}

// An option without a letter adds one name and an option with a letter adds two, the long form
// first.
std::vector<std::string> optionNames() {
    std::vector<std::string> names;
    for (const app::ProgramOption& o : app::kProgramOptions) {
        names.push_back("--" + std::string(o.name));
        if (!o.letter.empty()) {
            names.push_back("-" + std::string(o.letter));
        }
    }
    return names;
}

TEST(ManualTest, TheManualPageGivesEveryOption) {
    const std::string page = testing_support::readAll(kSource + "/data/brindlow.6");
    ASSERT_FALSE(page.empty());
    const std::string synopsis = section(page, ".SH SYNOPSIS", ".SH");
    const std::string options = section(page, ".SH OPTIONS", ".SH");
    for (const app::ProgramOption& o : app::kProgramOptions) {
        const std::string name = inRoff("--" + std::string(o.name));
        EXPECT_NE(synopsis.find(name), std::string::npos) << name << " is not in the synopsis";
        // Each option heads an entry of its own.
        bool entry = false;
        // Each ".TP" line is followed by the entry's tag line, which starts 4 characters on. If
        // that line is the last of the section, find gives npos and the oversized length makes
        // substr stop at the end of the text.
        for (std::size_t at = options.find(".TP\n"); at != std::string::npos;
             at = options.find(".TP\n", at + 1)) {
            const std::string tag = options.substr(at + 4, options.find('\n', at + 4) - at - 4);
            // The name must be followed by a space, the line's end or a closing quote, so an entry
            // for a longer option that merely starts with this name does not count. Once found,
            // entry stays true.
            entry = entry || tag.find(name + " ") != std::string::npos || tag.ends_with(name) ||
                    tag.find(name + "\"") != std::string::npos;
        }
        EXPECT_TRUE(entry) << name << " has no entry under OPTIONS";
        if (!o.letter.empty()) {
            EXPECT_NE(options.find(inRoff("-" + std::string(o.letter)) + " \""), std::string::npos)
                << "-" << o.letter << " is not under OPTIONS";
        }
    }
}

TEST(ManualTest, TheReadmeGivesEveryOption) {
    const std::string readme = testing_support::readAll(kSource + "/README.md");
    const std::string commandLine = section(readme, "## Command line", "## ");
    ASSERT_FALSE(commandLine.empty());
    for (const std::string& name : optionNames()) {
        // The backtick pins the start of the name: a letter's "`-x" is not satisfied by a long
        // option written "`--x". What follows the name is left open, so a value may stand there.
        EXPECT_NE(commandLine.find("`" + name), std::string::npos) << name;
    }
}

// The first block of lines between the lines ``` after from in text, or
// between .nf and .fi.
std::string blockAfter(const std::string& text, std::size_t from, const std::string& open,
                       const std::string& close) {
    // An npos in from, left by a failed search, also finds nothing here and gives an empty block.
    const std::size_t start = text.find(open, from);
    if (start == std::string::npos) {
        return {};
    }
    const std::size_t body = start + open.size();
    // The block keeps the newline of its last line, because close is matched only from the line
    // after it.
    return text.substr(body, text.find(close, body) - body);
}

std::string moveText(const game::Move& m) {
    return m.kind == game::Move::Kind::Column  ? "column " + std::to_string(m.column)
           : m.kind == game::Move::Kind::Stock ? "stock"
                                               : "none";
}

// What brindlow --hint prints for the position text.
std::string hintFor(const std::string& position) {
    const auto parsed = game::parsePosition(position);
    if (const auto* e = std::get_if<game::PositionTextError>(&parsed)) {
        // A position that does not parse becomes text too, so the comparison with the shown answer
        // fails and prints the problem.
        return "no position: " + e->problem;
    }
    const game::FairHint hint =
        game::fairHint(game::visibleOf(std::get<game::WrittenPosition>(parsed)));
    std::string out = "hint " + moveText(hint.best) + "\n";
    for (const game::MoveOdds& m : hint.moves) {
        char chance[16];
        // One decimal, as in the documented answer: a chance of 0.375 is written "37.5".
        std::snprintf(chance, sizeof chance, "%.1f", 100.0 * m.chance);
        out += "move " + moveText(m.move) + " chance " + chance + "\n";
    }
    return out;
}

TEST(ManualTest, TheHintExampleIsAPositionWithTheAnswerShown) {
    const std::string readme = testing_support::readAll(kSource + "/README.md");
    const std::size_t format = readme.find("### The `--hint` file");
    ASSERT_NE(format, std::string::npos);
    // The opening fence must be bare. With a language name after the backticks it would not match,
    // and the closing fence would be taken as the start.
    const std::string position = blockAfter(readme, format, "```\n", "```\n");
    const std::size_t answerAt = readme.find("The answer", format);
    const std::string answer = blockAfter(readme, answerAt, "```\n", "```\n");
    EXPECT_EQ(hintFor(position), answer);

    const std::string page = testing_support::readAll(kSource + "/data/brindlow.6");
    const std::size_t example = page.find("For example:");
    ASSERT_NE(example, std::string::npos);
    // The page's lines are compared as raw source, so a roff escape inside the example would
    // already make it differ from the README.
    EXPECT_EQ(blockAfter(page, example, ".nf\n", ".fi\n"), position)
        << "the manual shows the README's example";
}

}  // namespace
