/*
 * Exercises undo of column moves through the game's public entry points. A test starts the first
 * deal, rigs columns, stock and foundation through the support setters, plays by simulated
 * presses, then applies an undo move. The results are read from the places that must agree: the
 * game's table, the card store, the values the host was shown and, in some tests, the recorded
 * paints. Rigging comes before the presses whose undo is checked, since an undo is compared with
 * the rigged table.
 */
#include <gtest/gtest.h>

#include <cstddef>
#include <vector>

#include "tests/support/game_fixture.h"
#include "tests/support/positions.h"

using cards::Suit;
using game::CardId;
using game::columnX;
using game::rowY;
using testing_support::card;
using testing_support::GameFixture;
using testing_support::kJoker1;
using testing_support::sameTable;
using testing_support::setBottom;
using testing_support::setCard;
using testing_support::setFoundation;
using testing_support::settle;
using testing_support::tableProblems;

namespace {

// A press on the bottom card of a column.
void press(GameFixture& f, int column) {
    // The x picks the column, 30 to the right of its left edge. The y of 100 serves for a column
    // of any length used here: even a lone card placed at y 10 is played by it.
    f.game.apply(game::interpret(columnX(column) + 30, 100));
}

// What a paint of the table draws now, in order.
std::vector<testing_support::RecordingCanvas::Paint> paintNow(GameFixture& f) {
    // The canvas keeps adding to its list, so it is emptied first; otherwise the indexes would mix
    // this paint with earlier ones.
    f.canvas.paints.clear();
    f.game.FormPaint();
    return f.canvas.paints;
}

// Where in paints the face of card is drawn at its place; -1 when it is not.
int paintedAt(const std::vector<testing_support::RecordingCanvas::Paint>& paints, CardId card,
              int x, int y) {
    // The index is the place in drawing order, so of two overlapping cards the one with the higher
    // index lies on top.
    for (std::size_t i = 0; i < paints.size(); ++i) {
        const auto& p = paints[i];
        if (p.face && p.what == card && p.x == x && p.y == y) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// After every step the table agrees with the store and Undo with UndoCount.
void undoAndCheck(GameFixture& f) {
    f.game.apply(game::Move::undo());
    EXPECT_EQ(tableProblems(f), "");
}

}  // namespace

// Undo takes back what the play earned and one point more. For the ace, 20 + 8 = 28 is shown, then
// 28 - 8 - 1 = 19.
TEST(UndoScoreTest, CostsTheCardsPointsAndOne) {
    struct Case {
        CardId played;
        CardId foundation;
        std::int32_t before;
        std::vector<std::int32_t> shown;  // after the play, after the undo
    };
    const std::vector<Case> cases = {
        {card(1), card(2, Suit::Diamonds), 20, {28, 19}},  // an ace is worth 8
        {card(2), card(3, Suit::Diamonds), 0, {6, -1}},    // below 0 is shown as is
        {kJoker1, card(9, Suit::Hearts), 10, {10, 9}},     // a joker is worth 0
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "card " << c.played);
        // Each case gets its own fixture, because the whole list of shown scores is compared and a
        // leftover from the case before would break it.
        GameFixture f;
        f.game.startFirstDeal();
        setBottom(f, 1, c.played);
        setFoundation(f, c.foundation);
        settle(f, c.before);
        press(f, 1);
        undoAndCheck(f);
        EXPECT_EQ(f.host.scores, c.shown);
        EXPECT_EQ(f.game.table().Score, c.shown.back());
    }
}

TEST(UndoTest, FirstMoveOfAHandBringsBackTheDealtFoundationCard) {
    GameFixture f;
    f.game.startFirstDeal();
    setBottom(f, 6, card(2));
    setFoundation(f, card(3, Suit::Diamonds));
    // A copy, taken after the rigging and before the press, so later moves leave it alone.
    const game::Table dealt = f.game.table();
    press(f, 6);
    // Entry 1 is the dealt foundation card and entry 2 the card just played, so one undo must lead
    // back to 1.
    ASSERT_EQ(f.game.table().HistoryTop, 2);
    undoAndCheck(f);
    const game::Table& t = f.game.table();
    EXPECT_EQ(t.FoundationCard, card(3, Suit::Diamonds));
    EXPECT_EQ(t.HistoryTop, 1);
    EXPECT_EQ(t.UndoCount, 0);
    EXPECT_FALSE(f.host.undoEnabled);
    // The 2 earned 6 from a score of 0, and its undo costs 6 + 1, which leaves -1.
    EXPECT_EQ(t.Score, -1);
    EXPECT_EQ(f.host.scores.back(), -1);
    // Apart from the score the dealt table is back.
    game::Table expected = dealt;
    expected.Score = -1;
    // Taken from the table under test, so the comparison passes whatever this entry holds.
    expected.History[2] = t.History[2];  // the undone entry stays in the array
    expected.RedoCount = 1;              // and can be played again
    EXPECT_TRUE(sameTable(t, expected));
}

TEST(UndoTest, TwoCardsOfOneColumnReturnInReverseOrderToTheirRows) {
    GameFixture f;
    f.game.startFirstDeal();
    // A reference, unlike the copies in other tests: each check below reads the table as it is
    // after the latest move.
    const game::Table& t = f.game.table();
    // With the 4 on the foundation, the 5 in row 5 plays first and uncovers this 6, which then
    // plays on the 5.
    setCard(f, 3, 4, card(6));
    setBottom(f, 3, card(5));
    setFoundation(f, card(4, Suit::Diamonds));
    // Whatever card lies in row 3 is remembered, since the 6 must be painted over it once it is
    // back.
    const CardId row3 = t.Columns[3].Cards[3];
    press(f, 3);
    press(f, 3);
    ASSERT_EQ(t.Columns[3].Count, 3);

    undoAndCheck(f);
    EXPECT_EQ(t.Columns[3].Count, 4);
    EXPECT_EQ(t.FoundationCard, card(5));
    // These are the place of column 3, row 4, written as plain numbers; rows are 20 apart from y
    // 10, so row 4 is at 70 and row 5 at 90.
    EXPECT_EQ(f.store.GetCardX(card(6)), 160);
    EXPECT_EQ(f.store.GetCardY(card(6)), 70);
    // Drawn over the card it covers again.
    auto paints = paintNow(f);
    EXPECT_GT(paintedAt(paints, card(6), 160, 70), paintedAt(paints, row3, 160, 50));
    // Needed beside the check above, which would also pass if the row 3 card were not painted at
    // all and gave -1.
    EXPECT_GE(paintedAt(paints, row3, 160, 50), 0);

    undoAndCheck(f);
    EXPECT_EQ(t.Columns[3].Count, 5);
    EXPECT_EQ(t.CardsLeft, 35);
    EXPECT_EQ(t.FoundationCard, card(4, Suit::Diamonds));
    EXPECT_EQ(f.store.GetCardX(card(5)), 160);
    EXPECT_EQ(f.store.GetCardY(card(5)), 90);
    EXPECT_EQ(f.store.IsCardDisabled(card(5)), 0);
    EXPECT_EQ(f.store.cardStatus(card(5)), 1);
    paints = paintNow(f);
    EXPECT_GT(paintedAt(paints, card(5), 160, 90), paintedAt(paints, card(6), 160, 70));
    EXPECT_GE(paintedAt(paints, card(6), 160, 70), 0);
    // A press on the column takes the card back on it, not the one it covers.
    press(f, 3);
    EXPECT_EQ(t.FoundationCard, card(5));
    EXPECT_EQ(t.Columns[3].Count, 4);
    EXPECT_EQ(t.Columns[3].Cards[4], card(6));
}

TEST(UndoTest, MovesFromSeveralColumnsAreUndoneNewestFirst) {
    GameFixture f;
    f.game.startFirstDeal();
    const game::Table& t = f.game.table();
    // 4 on the foundation; 5, 6 and 7 in columns 2, 5 and 7; a turned card
    // first, so HistoryTop does not start at 1.
    testing_support::shrinkStock(f, 18);
    setBottom(f, 2, card(5));
    setBottom(f, 5, card(6));
    setBottom(f, 7, card(7));
    setFoundation(f, card(4, Suit::Diamonds));
    // Read after the rigging, which has already moved it; three plays and three undos must end at
    // this same value.
    const int top = t.HistoryTop;
    press(f, 2);
    press(f, 5);
    press(f, 7);
    ASSERT_EQ(t.UndoCount, 3);

    struct Step {
        CardId back;
        int column;
        CardId foundation;
    };
    // The presses put 5, 6 and 7 on the 4 in turn. Each undo therefore returns the top one to its
    // own column and shows the one below: 7 goes back and 6 shows, and so on down to the 4.
    for (const Step& s : {Step{card(7), 7, card(6)}, Step{card(6), 5, card(5)},
                          Step{card(5), 2, card(4, Suit::Diamonds)}}) {
        SCOPED_TRACE(testing::Message() << "undo of " << s.back);
        undoAndCheck(f);
        EXPECT_EQ(t.Columns[s.column].Count, 5);
        EXPECT_EQ(t.Columns[s.column].Cards[5], s.back);
        EXPECT_EQ(f.store.GetCardX(s.back), columnX(s.column));
        EXPECT_EQ(f.store.GetCardY(s.back), rowY(5));
        EXPECT_EQ(t.FoundationCard, s.foundation);
    }
    EXPECT_EQ(t.HistoryTop, top);
    EXPECT_EQ(t.UndoCount, 0);
    EXPECT_FALSE(f.host.undoEnabled);
    EXPECT_EQ(t.StockCount, 18);
}

TEST(UndoTest, EmptiedColumnGetsItsCardBackAtRowOneAndNoOtherCardChanges) {
    GameFixture f;
    f.game.startFirstDeal();
    const game::Table& t = f.game.table();
    // The column is shortened before its bottom card is set, so the 8 becomes the one card left,
    // in row 1.
    testing_support::shrinkColumn(f, 4, 1);
    testing_support::shrinkStock(f, 18);
    setBottom(f, 4, card(8));
    setFoundation(f, card(9, Suit::Diamonds));
    press(f, 4);
    ASSERT_EQ(t.Columns[4].Count, 0);

    // The foundation card apart, every card is drawn as it was, and the card
    // back on the column besides.
    auto before = paintNow(f);
    ASSERT_FALSE(before.empty());
    // The foundation card is painted last. It differs before and after the undo, so it is taken
    // off both lists.
    EXPECT_EQ(before.back().what, card(8));
    before.pop_back();
    undoAndCheck(f);
    EXPECT_EQ(t.Columns[4].Count, 1);
    EXPECT_EQ(f.store.GetCardX(card(8)), 235);
    EXPECT_EQ(f.store.GetCardY(card(8)), 10);
    auto after = paintNow(f);
    const int back = paintedAt(after, card(8), 235, 10);
    // Must stop the test here: with -1 the erase below would start before the beginning of the
    // list.
    ASSERT_GE(back, 0);
    after.erase(after.begin() + back);
    ASSERT_FALSE(after.empty());
    EXPECT_EQ(after.back().what, card(9, Suit::Diamonds));
    after.pop_back();
    // Must hold before the loop, which uses one index for both lists.
    ASSERT_EQ(after.size(), before.size());
    for (std::size_t k = 0; k < after.size(); ++k) {
        const auto& a = after[k];
        const auto& b = before[k];
        EXPECT_TRUE(a.face == b.face && a.what == b.what && a.x == b.x && a.y == b.y)
            << "paint " << k << ": " << a.what << " at " << a.x << "," << a.y << ", was " << b.what
            << " at " << b.x << "," << b.y;
    }
    // And a press on the column plays it again.
    press(f, 4);
    EXPECT_EQ(t.FoundationCard, card(8));
    EXPECT_EQ(t.Columns[4].Count, 0);
}

TEST(UndoTest, NothingToUndoAfterAStockTurn) {
    GameFixture f;
    f.game.startFirstDeal();
    // Jokers play on whatever card the deal put on the foundation, and on each other, so no
    // foundation card is set.
    setBottom(f, 1, kJoker1);
    setCard(f, 1, 4, testing_support::kJoker2);
    press(f, 1);
    press(f, 1);
    ASSERT_EQ(f.game.table().UndoCount, 2);
    f.game.apply(game::interpret(100, 250));
    EXPECT_EQ(f.game.table().UndoCount, 0);
    EXPECT_FALSE(f.host.undoEnabled);
    const game::Table turned = f.game.table();
    f.game.apply(game::Move::undo());
    // The whole table is compared, score included, so an undo with nothing to undo must not cost
    // its point either.
    EXPECT_TRUE(sameTable(f.game.table(), turned));
    EXPECT_EQ(tableProblems(f), "");
}

TEST(UndoTest, LastColumnMoveOfAHandCannotBeUndone) {
    GameFixture f;
    f.game.startFirstDeal();
    for (int c = 2; c <= 7; ++c) {
        testing_support::shrinkColumn(f, c, 0);
    }
    testing_support::shrinkColumn(f, 1, 1);
    // The only card left in the columns, so pressing it ends the hand and the next one is dealt
    // within the same press.
    setBottom(f, 1, kJoker1);
    settle(f, 50);
    press(f, 1);
    const game::Table redealt = f.game.table();
    // Seven columns of five cards again, which shows that the copy holds the new deal and not the
    // cleared table.
    ASSERT_EQ(redealt.CardsLeft, 35);
    // The total is 79, with 0 for the joker itself; the undo below must leave it as it is.
    EXPECT_EQ(redealt.Score, 50 + 0 + 10 + 19);
    EXPECT_EQ(redealt.UndoCount, 0);
    EXPECT_FALSE(f.host.undoEnabled);
    f.game.apply(game::Move::undo());
    EXPECT_TRUE(sameTable(f.game.table(), redealt));
    EXPECT_EQ(tableProblems(f), "");
}

TEST(UndoTest, AnUndoneCardPlaysAndScoresAgain) {
    GameFixture f;
    f.game.startFirstDeal();
    setBottom(f, 2, card(1));
    setFoundation(f, card(2, Suit::Diamonds));
    settle(f, 0);
    press(f, 2);
    undoAndCheck(f);
    press(f, 2);
    const game::Table& t = f.game.table();
    // From 0 the ace gives 8, its undo 8 - 8 - 1 = -1, and the second play -1 + 8 = 7, so the
    // round trip costs one point.
    EXPECT_EQ(f.host.scores, (std::vector<std::int32_t>{8, -1, 7}));
    EXPECT_EQ(t.FoundationCard, card(1));
    EXPECT_EQ(t.Columns[2].Count, 4);
    // One and not two: the undone play no longer counts once the card has been played again.
    EXPECT_EQ(t.UndoCount, 1);
    EXPECT_TRUE(f.host.undoEnabled);
    EXPECT_EQ(tableProblems(f), "");
}
