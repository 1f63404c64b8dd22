// Positions written down: what a good text gives, and the line and the
// problem a bad one is refused with.

#include <gtest/gtest.h>

#include <string>
#include <variant>

#include "game/position_text.h"

namespace {

using game::CardId;
using game::PositionTextError;
using game::WrittenPosition;

// Takes the rank first, as the texts write it, and hands packCard its suit-first order, so 7H is
// card(7, Suit::Hearts), T is 10 and K is 13.
constexpr CardId card(int rank, cards::Suit suit) {
    return cards::packCard(suit, rank);
}
using cards::Suit;

TEST(PositionTextTest, ReadsColumnsFoundationAndStock) {
    const auto parsed = game::parsePosition(
        "columns: 7H 8S JC 2D X / QS 3D / / AC / TD 9C KH 4S 5H / X / 6C\n"
        "foundation: QD\n"
        "stock: 3C 9H X\n");
    ASSERT_TRUE(std::holds_alternative<WrittenPosition>(parsed));
    const WrittenPosition& p = std::get<WrittenPosition>(parsed);
    // The third column is empty, between two slashes, and still takes its place; an X counts as a
    // card like any other, which makes the first column five.
    const std::array<int, 7> counts = {5, 2, 0, 1, 5, 1, 1};
    for (std::size_t c = 0; c < counts.size(); ++c) {
        EXPECT_EQ(p.columns[c].count, counts[c]) << c;
    }
    EXPECT_EQ(p.columns[0].cards[0], card(7, Suit::Hearts));  // the top card first
    EXPECT_EQ(p.columns[0].cards[3], card(2, Suit::Diamonds));
    EXPECT_EQ(p.columns[0].cards[4], cards::kFirstJoker);
    EXPECT_EQ(p.columns[4].cards[0], card(10, Suit::Diamonds));
    EXPECT_EQ(p.columns[4].cards[2], card(13, Suit::Hearts));
    // All jokers are written X, so they are told apart by reading order: the one in column 1 is
    // kFirstJoker, this one the next, the stock's the third.
    EXPECT_EQ(p.columns[5].cards[0], cards::kFirstJoker + 1);
    EXPECT_EQ(p.foundation, card(12, Suit::Diamonds));
    EXPECT_EQ(p.stock, (std::vector<CardId>{card(3, Suit::Clubs), card(9, Suit::Hearts),
                                            cards::kFirstJoker + 2}));

    // The player's view of it: the stock's cards, sorted.
    const game::VisiblePosition v = game::visibleOf(p);
    EXPECT_EQ(v.stockCount(), 3);
    EXPECT_TRUE(std::is_sorted(v.unseen().begin(), v.unseen().end()));
    // VisiblePosition counts columns from 1, WrittenPosition from 0: column(5) is columns[4],
    // which holds five cards, while columns[5] holds one.
    EXPECT_EQ(v.column(5).count, 5);
}

TEST(PositionTextTest, TakesAnyOrderOfItemsBlankLinesAndCrlf) {
    const auto parsed = game::parsePosition(
        "\r\n  stock:\r\n\tfoundation:   X  \r\ncolumns: / / / / / / 2C\r\n\r\n");
    // Six slashes make seven columns, so 2C lands in the last. A stock: line with nothing after it
    // is an empty stock, unlike a missing one, which is refused.
    ASSERT_TRUE(std::holds_alternative<WrittenPosition>(parsed));
    const WrittenPosition& p = std::get<WrittenPosition>(parsed);
    EXPECT_TRUE(p.stock.empty());
    EXPECT_EQ(p.foundation, cards::kFirstJoker);
    EXPECT_EQ(p.columns[6].count, 1);
    EXPECT_EQ(p.columns[0].count, 0);
}

struct Bad {
    const char* text;
    // Counted from 1; 0 when the problem is a line that is nowhere in the text.
    int line;
    const char* problem;
};

constexpr const char* kColumns = "columns: 2C / 3C / 4C / 5C / 6C / 7C / 8C\n";

class BadPositionTextTest : public testing::TestWithParam<Bad> {};

TEST_P(BadPositionTextTest, NamesTheLineAndTheProblem) {
    const auto parsed = game::parsePosition(GetParam().text);
    ASSERT_TRUE(std::holds_alternative<PositionTextError>(parsed)) << GetParam().text;
    const PositionTextError& e = std::get<PositionTextError>(parsed);
    EXPECT_EQ(e.line, GetParam().line) << GetParam().text;
    EXPECT_EQ(e.problem, GetParam().problem) << GetParam().text;
}

std::string withColumns(const char* rest) {
    return std::string(kColumns) + rest;
}

// Bad keeps bare pointers, so these texts live at namespace scope, where their c_str() stays valid
// until the last test has run.
const std::string kUnknownCard = withColumns("foundation: 1C\nstock:\n");
const std::string kLowerCase = withColumns("foundation: qd\nstock:\n");
const std::string kRepeated = withColumns("foundation: QD\nstock: 9H QD\n");
const std::string kFourJokers = withColumns("foundation: X\nstock: X X X\n");
const std::string kNoFoundation = withColumns("stock: 9H\n");
const std::string kEmptyFoundation = withColumns("foundation:\nstock: 9H\n");
const std::string kTwoFoundations = withColumns("foundation: QD KD\nstock:\n");
const std::string kSecondStock = withColumns("stock:\nfoundation: QD\nstock: 9H\n");
const std::string kUnknownLine = withColumns("foundation: QD\nstock:\nscore: 12\n");
const std::string kNoColon = withColumns("foundation QD\nstock:\n");
// Twenty different cards, one above the limit; QD is left out because the foundation has it.
const std::string kLongStock = withColumns(
    "foundation: QD\nstock: AD 2D 3D 4D 5D 6D 7D 8D 9D TD JD KD AH 2H 3H 4H 5H 6H 7H 8H\n");
// Columns, foundation and stock take 35 + 1 + 19 = 55 cards, the whole pack with its jokers. The
// last AC is the 56th, and also a repeat and a twentieth stock card; the expected problem is the
// pack's total.
const std::string kTooMany =
    "columns: AC 2C 3C 4C 5C / 6C 7C 8C 9C TC / JC QC KC AD 2D / 3D 4D 5D 6D 7D / 8D 9D TD JD QD "
    "/ KD AH 2H 3H 4H / 5H 6H 7H 8H 9H\n"
    "foundation: TH\n"
    "stock: JH QH KH AS 2S 3S 4S 5S 6S 7S 8S 9S TS JS QS KS X X X AC\n";

// With several lines missing, columns: is the one named, as the empty text shows. Problems inside
// a column carry its number from 1, and bytes that cannot be printed appear as one question mark
// each.
INSTANTIATE_TEST_SUITE_P(
    Texts, BadPositionTextTest,
    testing::Values(
        Bad{kUnknownCard.c_str(), 2, "unknown card 1C"},
        Bad{kLowerCase.c_str(), 2, "unknown card qd"},
        Bad{kRepeated.c_str(), 3, "repeated card QD"},
        Bad{kFourJokers.c_str(), 3, "repeated card X: there are three jokers"},
        Bad{kNoFoundation.c_str(), 0, "no foundation: line"},
        Bad{kEmptyFoundation.c_str(), 2, "no foundation card"},
        Bad{kTwoFoundations.c_str(), 2, "more than one card on the foundation"},
        Bad{kSecondStock.c_str(), 4, "a second stock: line"},
        Bad{kUnknownLine.c_str(), 4, "not a line of columns:, foundation: or stock:"},
        Bad{kNoColon.c_str(), 2, "not a line of columns:, foundation: or stock:"},
        Bad{kLongStock.c_str(), 3, "more than 19 cards in the stock"},
        Bad{kTooMany.c_str(), 3, "more than 55 cards"},
        Bad{"columns: 2C 3C 4C 5C 6C 7C / / / / / /\nfoundation: QD\nstock:\n", 1,
            "column 1: more than five cards in a column"},
        Bad{"columns: 2C / 3C / 4C\nfoundation: QD\nstock:\n", 1,
            "fewer than seven columns (an empty one is nothing between two /)"},
        Bad{"columns: / / / / / / / 2C\nfoundation: QD\nstock:\n", 1, "more than seven columns"},
        Bad{"columns: / / ZZ / / / /\nfoundation: QD\nstock:\n", 1, "column 3: unknown card ZZ"},
        Bad{"foundation: QD\nstock:\n", 0, "no columns: line"}, Bad{"", 0, "no columns: line"},
        Bad{"columns: / / / / / /\nfoundation: QD\n", 0, "no stock: line"},
        Bad{"columns: / / / / / /\nfoundation: QD\nstock: \x01\xff\n", 3, "unknown card ??"}));

}  // namespace
