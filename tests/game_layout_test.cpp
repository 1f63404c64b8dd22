// The one layout of the table: what the paint draws, where the card
// component placed each card, and the order the cards cover each other.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "game/hand.h"
#include "game/layout.h"
#include "tests/support/game_fixture.h"
#include "tests/support/positions.h"

using game::DrawnCard;
using game::Pile;
using testing_support::GameFixture;

namespace {

// The first way the paint, the card component and the layout disagree, or
// "" when they agree.
std::string paintProblems(GameFixture& f) {
    // Earlier paints are dropped, so the recording holds exactly one pass over the table.
    f.canvas.paints.clear();
    f.game.FormPaint();
    const game::Table& t = f.game.table();
    const std::vector<DrawnCard> drawn = game::layout(t);
    if (f.canvas.paints.size() != drawn.size()) {
        return "painted " + std::to_string(f.canvas.paints.size()) + " cards, laid out " +
               std::to_string(drawn.size());
    }
    // Cards are compared by position in the list, so the order counts as well: a card painted
    // later covers the ones before it.
    for (std::size_t i = 0; i < drawn.size(); ++i) {
        const DrawnCard& d = drawn[i];
        const auto& p = f.canvas.paints[i];
        const std::string at = "card " + std::to_string(i) + ": ";
        // A face-down card must be painted as the table back, whatever card it is.
        if (p.face != d.faceUp || p.x != d.x || p.y != d.y ||
            p.what != (d.faceUp ? d.card : cards::kTableBack)) {
            return at + "painted other than laid out";
        }
        // Where the component was told the card lies when it was dealt,
        // played or taken back.
        if (f.store.GetCardX(d.card) != d.x || f.store.GetCardY(d.card) != d.y) {
            return at + "laid out away from where the component placed it";
        }
        if (d.width != cards::kCardWidth || d.height != cards::kCardHeight) {
            return at + "not a whole card";
        }
    }
    // Every column card the component still shows is laid out, and none of
    // those that left.
    for (int c = 1; c <= game::kColumnCount; ++c) {
        for (int r = 1; r <= game::kRowCount; ++r) {
            // Slots above Count still hold the cards that left the column, which is why all rows
            // can be asked about. With a Count of 4, rows 1 to 4 must be enabled and row 5
            // disabled.
            const bool shown = f.store.IsCardDisabled(t.Columns[c].Cards[r]) == 0;
            if (shown != (r <= t.Columns[c].Count)) {
                return "column " + std::to_string(c) + " row " + std::to_string(r) +
                       " shown by the component and the layout differently";
            }
        }
    }
    return "";
}

TEST(LayoutTest, PaintsWhatTheComponentPlacedThroughWholeGames) {
    for (const int seed : {1, 2, 3}) {
        SCOPED_TRACE(seed);
        // The clock stands still at 10:00:01, 10:00:02 or 10:00:03, which gives each run a
        // repeatable start.
        GameFixture f(testing_support::fixedClock(10, 0, seed, 0));
        f.game.startFirstDeal();
        ASSERT_EQ(paintProblems(f), "");
        std::mt19937 random(static_cast<std::uint32_t>(seed));
        for (int step = 0; step < 400; ++step) {
            game::Move move;
            // Undo, redo and stock get one value in ten each, and the other seven go to a random
            // column. The output of mt19937 is fixed by the standard and is used here without a
            // distribution, so a seed makes the same moves with any library.
            switch (random() % 10) {
                case 0:
                    move = game::Move::undo();
                    break;
                case 1:
                    move = game::Move::redo();
                    break;
                case 2:
                    move = game::Move::stock();
                    break;
                default:
                    move = game::Move::ofColumn(static_cast<int>(random() % 7) + 1);
            }
            // apply() reports a blocked game but leaves the next deal to its caller, so the test
            // deals here to keep the steps meaningful.
            if (f.game.apply(move).outcome == game::Outcome::Blocked) {
                f.game.dealAgain();
            }
            // Moves that did nothing are checked too, as they must not disturb the agreement
            // either.
            ASSERT_EQ(paintProblems(f), "") << "after step " << step;
        }
    }
}

TEST(LayoutTest, CardsCoverInRowsThenTheStockThenTheFoundation) {
    GameFixture f;
    f.game.startFirstDeal();
    // Columns of unequal length show that a row skips the columns that do not reach it: row 4 has
    // cards only in columns 1, 3, 4, 6 and 7.
    testing_support::shrinkColumn(f, 2, 3);
    testing_support::shrinkColumn(f, 5, 0);
    testing_support::shrinkStock(f, 2);
    const game::Table& t = f.game.table();
    const std::vector<DrawnCard> drawn = game::layout(t);
    // Column 2 loses 2 cards and column 5 loses 5, which leaves 28; with 2 stock cards and the
    // foundation that makes 31.
    ASSERT_EQ(drawn.size(), 35u - 2u - 5u + 2u + 1u);

    struct Place {
        Pile pile;
        int column;
        int row;
        bool operator==(const Place&) const = default;
    };
    std::vector<Place> places;
    for (const DrawnCard& d : drawn) {
        places.push_back({d.pile, d.column, d.row});
    }
    std::vector<Place> expected;
    // Rows are the outer loop, so a whole row lies down before the next one starts to cover it.
    // With the loops swapped the columns would come one by one.
    for (int r = 1; r <= game::kRowCount; ++r) {
        for (int c = 1; c <= game::kColumnCount; ++c) {
            if (r <= t.Columns[c].Count) {
                expected.push_back({Pile::Column, c, r});
            }
        }
    }
    // Stock cards have no column and carry 0 there, with their stock slot as the row. The
    // foundation has 0 for both.
    expected.push_back({Pile::Stock, 0, 1});
    expected.push_back({Pile::Stock, 0, 2});
    expected.push_back({Pile::Foundation, 0, 0});
    EXPECT_TRUE(places == expected);

    // Each row covers the one above by all but its strip; the stock fans to
    // the right, its next card last and face down.
    const auto at = [&drawn](int column, int row) {
        for (const DrawnCard& d : drawn) {
            if (d.pile == Pile::Column && d.column == column && d.row == row) {
                return d;
            }
        }
        return DrawnCard{};
    };
    // Column 2 kept three cards, so its rows 1 and 2 are both laid out.
    const DrawnCard covered = at(2, 1);
    const DrawnCard below = at(2, 2);
    EXPECT_EQ(covered.card, t.Columns[2].Cards[1]);
    EXPECT_EQ(below.y - covered.y, game::kRowDY);
    EXPECT_EQ(below.x, covered.x);
    // Of the 31 cards the last three are the two stock cards and the foundation, at indexes 28, 29
    // and 30, so this is index 29, the stock card to be turned next.
    const DrawnCard& top = drawn[drawn.size() - 2];
    EXPECT_EQ(top.card, t.Stock[2]);
    EXPECT_FALSE(top.faceUp);
    EXPECT_EQ(top.x - drawn[drawn.size() - 3].x, game::kStockDX);
    EXPECT_EQ(drawn.back().card, t.FoundationCard);
    EXPECT_TRUE(drawn.back().faceUp);
}

TEST(LayoutTest, AnUndealtTableShowsNothingAndABareOneItsFoundation) {
    // A default table has no foundation card either, so even the last entry of the layout has to
    // be missing.
    EXPECT_TRUE(game::layout(game::Table{}).empty());
    game::Table bare = game::firstHandOf(5);
    for (int c = 1; c <= game::kColumnCount; ++c) {
        // Only the counts go to 0 and the dealt card slots stay filled, so the layout has to go by
        // Count.
        bare.Columns[c].Count = 0;
    }
    bare.StockCount = 0;
    const std::vector<DrawnCard> drawn = game::layout(bare);
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_EQ(drawn[0].pile, Pile::Foundation);
    EXPECT_EQ(drawn[0].x, game::kFoundationX);
    EXPECT_EQ(drawn[0].y, game::kFoundationY);
}

}  // namespace
