// Every way a kept game's text can be damaged or edited gives no game and
// says why; nothing read is half taken.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "game/kept_game.h"
#include "tests/support/game_fixture.h"
#include "tests/support/played_game.h"

namespace {

using testing_support::GameFixture;

// A played game with stock turns, column moves, Undo and Redo pending.
std::string keptText() {
    // The clock is fixed so that every call plays the same game; the cases below edit words by
    // position and need the same text each time.
    GameFixture f(testing_support::clockAt({7, 30, 12, 345}));
    testing_support::play(f, {"", {7, 30, 12, 345}, 0, 40, 4, 0});
    // Then column moves, two of them undone.
    for (int played = 0; played < 3;) {
        // Asked again on each pass, because the move just applied changes what can be played. The
        // loop has no other end than the third column move, so the clock and the play chosen above
        // must leave three within reach.
        const std::vector<game::Move> moves = testing_support::movesNow(f.game);
        const auto column = std::find_if(moves.begin(), moves.end(), [](const game::Move& m) {
            return m.kind == game::Move::Kind::Column;
        });
        // A column move is taken whenever there is one, and the stock is turned only to get to the
        // next. Stock turns don't count towards the three.
        f.game.apply(column != moves.end() ? *column : game::Move::stock());
        played += column != moves.end() ? 1 : 0;
    }
    f.game.apply(game::Move::undo());
    f.game.apply(game::Move::undo());
    const game::Table& t = f.game.table();
    // The damage cases lean on these: the redo cases edit the first undone move, and the moves
    // cases swap the first two played. They are EXPECT and not ASSERT because ASSERT returns
    // without a value, which a function returning a string can't do.
    EXPECT_GT(t.RedoCount, 0);
    EXPECT_LT(t.StockCount, game::kStockSize);
    EXPECT_GT(t.HistoryTop, 3);
    return game::writeKeptGame(game::keptGameOf(f.game, "ALICE", false, 0).value());
}

// The line ends are dropped, so a text with its last newline and one without give the same lines.
// That is why the case without a last newline cuts the string itself.
std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

// Puts a newline after each line, the last one too. Together with linesOf this gives back the same
// text as long as that text ended in a newline.
std::string joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) {
        text += line + "\n";
    }
    return text;
}

// The text with the line of item replaced by line.
std::string withLine(const std::string& text, const std::string& item, const std::string& line) {
    std::vector<std::string> lines = linesOf(text);
    for (std::string& l : lines) {
        // The item must be the whole line or be followed by a space; otherwise "deal" would also
        // replace the "dealt-score" line. If no line matches, the text comes back unchanged, which
        // the test catches before it reads.
        if (l == item || l.rfind(item + " ", 0) == 0) {
            l = line;
        }
    }
    return joined(lines);
}

std::string lineOf(const std::string& text, const std::string& item) {
    for (const std::string& l : linesOf(text)) {
        if (l.rfind(item + " ", 0) == 0 || l == item) {
            return l;
        }
    }
    return {};
}

// The words of the line of item after its name.
std::vector<std::string> wordsOf(const std::string& text, const std::string& item) {
    // Splitting at white space means that lineFrom, with its single spaces, rebuilds the line when
    // nothing was edited.
    std::istringstream in(lineOf(text, item));
    std::vector<std::string> words;
    for (std::string w; in >> w;) {
        words.push_back(w);
    }
    // The first word is the item itself. The item has to be in the text: with no line found there
    // would be no word to erase.
    words.erase(words.begin());
    return words;
}

std::string lineFrom(const std::string& item, const std::vector<std::string>& words) {
    std::string line = item;
    for (const std::string& w : words) {
        line += " " + w;
    }
    return line;
}

// One way to spoil a good text. change is a std::function and not a plain function pointer because
// many of the cases carry captured values, such as the item and its number.
struct Damage {
    const char* what;
    std::function<std::string(const std::string&)> change;
    const char* reasonHas;  // a part of the reason given
};

TEST(KeptGameTextTest, ADamagedTextGivesNoGameAndSaysWhy) {
    const std::string good = keptText();
    // Captures by value because the returned function runs long after this call has ended. The
    // item pointer stays good since the callers pass string literals. For example,
    // numberLine("deal", -1) turns the deal line into "deal -1".
    const auto numberLine = [](const char* item, long long n) {
        return [=](const std::string& t) {
            return withLine(t, item, std::string(item) + " " + std::to_string(n));
        };
    };
    // The copy capture copies the std::function behind the reference too, so the edit outlives the
    // temporary it was passed as. With a swap of w[0] and w[1], "moves a b c" becomes "moves b a
    // c".
    const auto changeWords = [](const char* item,
                                const std::function<void(std::vector<std::string>&)>& edit) {
        return [=](const std::string& t) {
            std::vector<std::string> w = wordsOf(t, item);
            edit(w);
            return withLine(t, item, lineFrom(item, w));
        };
    };
    // Some cases break the layout, some put one value out of range, and others leave every line
    // well formed but at odds with the rest, such as a changed stock count.
    const std::vector<Damage> cases = {
        {"empty", [](const std::string&) { return std::string(); }, "empty"},
        {"no last newline", [](const std::string& t) { return t.substr(0, t.size() - 1); },
         "ends early"},
        {"cut short", [](const std::string& t) { return t.substr(0, t.size() / 2) + "\n"; }, ""},
        {"another file", [](const std::string&) { return std::string("[game]\nuser=A\n"); },
         "not a kept game"},
        {"binary", [](const std::string&) { return std::string("\x7f" "ELF\0\1\2\n", 8); },
         "not a kept game"},
        {"a later version",
         [](const std::string& t) { return withLine(t, "brindlow", "brindlow kept game 2"); },
         "another version"},
        {"CRLF line ends",
         [](const std::string& t) {
             // Each "\n" becomes "\r\n" and every other byte stays, so the line ends are all that
             // is wrong.
             std::string out;
             for (const char ch : t) {
                 out += ch == '\n' ? std::string("\r\n") : std::string(1, ch);
             }
             return out;
         },
         ""},
        {"a line missing",
         [](const std::string& t) {
             std::vector<std::string> lines = linesOf(t);
             // Takes out the twelfth line, so the text must have at least that many.
             lines.erase(lines.begin() + 11);
             return joined(lines);
         },
         ""},
        {"a line more", [](const std::string& t) { return t + "cards-left 3\n"; }, "after"},
        {"two lines swapped",
         [](const std::string& t) {
             std::vector<std::string> lines = linesOf(t);
             // Both lines stay intact and only their order is wrong, so this shows that the order
             // is part of the format.
             std::swap(lines[2], lines[3]);
             return joined(lines);
         },
         "deal"},
        {"deal past the last", numberLine("deal", 86'400'000), "deal"},
        {"deal negative", numberLine("deal", -1), "deal"},
        {"deal not a number", [](const std::string& t) { return withLine(t, "deal", "deal 12a"); },
         "deal"},
        {"deal huge",
         [](const std::string& t) { return withLine(t, "deal", "deal 99999999999999999999999"); },
         "deal"},
        {"another deal", numberLine("deal", 12345), ""},
        {"play unknown", [](const std::string& t) { return withLine(t, "play", "play maybe"); },
         "play"},
        {"hands negative", numberLine("hands-cleared", -1), "hands-cleared"},
        {"dealt score with no hand cleared", numberLine("dealt-score", 5), "dealt with"},
        {"score above what the moves make",
         [](const std::string& t) {
             // Raised from the score the game has, by more than the 233 points mostPointsPerHand()
             // gives for a whole hand. A fixed number might be one the moves could make.
             return withLine(t, "score",
                             "score " + std::to_string(std::stoi(wordsOf(t, "score")[0]) + 500));
         },
         "more than"},
        {"score past the limit", numberLine("score", -1'000'000'001), "score"},
        {"a move not allowed",
         changeWords("moves", [](std::vector<std::string>& w) { std::swap(w[0], w[1]); }),
         "move"},
        {"a move from column 8",
         changeWords("moves", [](std::vector<std::string>& w) { w[0][0] = '8'; }), "moves"},
        {"a move of no card",
         changeWords("moves", [](std::vector<std::string>& w) { w[0] = w[0].substr(0, 2) + "ZZ"; }),
         "moves"},
        {"a move dropped",
         changeWords("moves", [](std::vector<std::string>& w) { w.erase(w.begin()); }), ""},
        {"an undone stock turn",
         changeWords("redo", [](std::vector<std::string>& w) { w[0][0] = 'S'; }), "stock turn"},
        {"an undone move from another column",
         changeWords("redo",
                     [](std::vector<std::string>& w) { w[0][0] = w[0][0] == '1' ? '2' : '1'; }),
         "undone move"},
        {"undo count changed",
         [](const std::string& t) {
             // Counted up from the value in the text, so it differs from the true count whatever
             // the game played.
             return withLine(t, "undo",
                             "undo " + std::to_string(std::stoi(wordsOf(t, "undo")[0]) + 1));
         },
         "undo"},
        {"two deck cards exchanged",
         changeWords("deck", [](std::vector<std::string>& w) { std::swap(w[3], w[40]); }),
         "deck"},
        {"a deck card twice",
         changeWords("deck", [](std::vector<std::string>& w) { w[3] = w[40]; }), "twice"},
        {"a deck card short",
         changeWords("deck", [](std::vector<std::string>& w) { w.pop_back(); }), "deck"},
        {"a column count changed",
         changeWords("columns", [](std::vector<std::string>& w) { w[2] = w[2] == "0" ? "1" : "0"; }),
         "columns"},
        {"a column count missing",
         changeWords("columns", [](std::vector<std::string>& w) { w.pop_back(); }), "columns"},
        {"stock count changed", numberLine("stock", 19), "stock"},
        {"foundation changed",
         [](const std::string& t) {
             // A foundation that is X1 already becomes X2 and any other becomes X1, so the line
             // changes whichever card lies there.
             return withLine(t, "foundation",
                             wordsOf(t, "foundation")[0] == "X1" ? "foundation X2"
                                                                 : "foundation X1");
         },
         "foundation"},
        {"cards left changed", numberLine("cards-left", 35), "cards-left"},
        {"a name with a stray escape",
         [](const std::string& t) { return withLine(t, "player", "player AL%zz"); }, "player"},
        {"a name of two words",
         [](const std::string& t) { return withLine(t, "player", "player AL ICE"); }, "player"},
    };
    for (const Damage& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts again from the good text, so one damage never hides behind another.
        const std::string text = c.change(good);
        // Guards the case itself: a misspelt item would leave the text whole, and the failure
        // would then seem to be the reader's. As an ASSERT it ends the test here, without the
        // cases that follow.
        ASSERT_NE(text, good);
        // Declared inside the loop so that a reason left by one case can't pass for the next
        // one's.
        std::string reason;
        EXPECT_EQ(game::readKeptGame(text, reason), std::nullopt);
        EXPECT_FALSE(reason.empty());
        EXPECT_NE(reason.find(c.reasonHas), std::string::npos) << reason;
    }
    // The counterpart to the cases: without it, a reader that refused every text would pass them
    // all.
    std::string reason;
    EXPECT_TRUE(game::readKeptGame(good, reason).has_value()) << reason;
}

TEST(KeptGameTextTest, AnyByteChangedIsCaughtOrHarmless) {
    // Flipping any one byte either spoils the text or gives a game the
    // rules could have reached: never a crash, never a table they could not.
    const std::string good = keptText();
    // A fixed seed, and an engine whose sequence the standard lays down, so a failure comes back
    // at the same byte with the same value.
    std::mt19937 random(7);
    for (std::size_t at = 0; at < good.size(); ++at) {
        std::string text = good;
        // The new byte can be any of the 256 values, line ends and zero included. Now and then it
        // equals the old one; the text is then still good and takes the first branch below.
        text[at] = static_cast<char>(random() % 256);
        std::string reason;
        const auto kept = game::readKeptGame(text, reason);
        // A game may rightly come back, for instance when one letter of the player's name turns
        // into another. It is then held against keptGameProblem, so that being read is not taken
        // as proof that the table fits its moves.
        if (kept) {
            EXPECT_EQ(game::keptGameProblem(*kept), std::nullopt) << "byte " << at;
        } else {
            EXPECT_FALSE(reason.empty());
        }
    }
}

}  // namespace
