/*
 * Checks how a press becomes a move and what that move does to the table. game::interpret() turns
 * a point into a Move without looking at the cards, and apply() then carries it out or leaves the
 * table unchanged. The tests deal first, place chosen cards at column bottoms and on the
 * foundation, and press by coordinates. Most then compare with a copy made before the press, and
 * let tableProblems() confirm that counts, cards and menu items still agree.
 */
#include <gtest/gtest.h>

#include <vector>

#include "tests/support/game_fixture.h"
#include "tests/support/positions.h"

using cards::Suit;
using game::CardId;
using game::Move;
using testing_support::card;
using testing_support::GameFixture;
using testing_support::kJoker1;
using testing_support::kJoker2;
using testing_support::sameTable;
using testing_support::setBottom;
using testing_support::setCard;
using testing_support::setFoundation;
using testing_support::tableProblems;

namespace {

// A fresh deal with a joker on the foundation, so every column can play.
void jokerOnFoundation(GameFixture& f) {
    // The deal has to come first, as it would replace a foundation card set before it.
    f.game.startFirstDeal();
    setFoundation(f, kJoker1);
}

}  // namespace

// Each point is checked twice: for the move it stands for, and for the effect of that move on a
// fresh table where every column can play. A wrong column therefore shows up even if it plays.
TEST(PressTest, PositionChoosesTheAction) {
    struct Case {
        int x, y;
        Move move;
    };
    // The pairs sit on both sides of each border, because the bands are not equally wide: column 1
    // runs from 8 to 86, 79 wide, column 2 from 87 to 158, 72 wide, and the others are 75 wide.
    const std::vector<Case> cases = {
        // Column bands, just above the stock zone.
        {7, 190, Move::none()},
        {8, 190, Move::ofColumn(1)},
        {86, 190, Move::ofColumn(1)},
        {87, 190, Move::ofColumn(2)},
        {158, 190, Move::ofColumn(2)},
        {159, 190, Move::ofColumn(3)},
        {233, 190, Move::ofColumn(3)},
        {234, 190, Move::ofColumn(4)},
        {308, 190, Move::ofColumn(4)},
        {309, 190, Move::ofColumn(5)},
        {383, 190, Move::ofColumn(5)},
        {384, 190, Move::ofColumn(6)},
        {458, 190, Move::ofColumn(6)},
        {459, 190, Move::ofColumn(7)},
        {533, 190, Move::ofColumn(7)},
        {534, 190, Move::none()},
        // The stock zone starts at y 191 and ends left of x 310.
        {100, 191, Move::stock()},
        {309, 250, Move::stock()},
        {310, 250, Move::none()},
        {545, 300, Move::none()},
        {240, 200, Move::stock()},  // on the foundation card
        {10, 196, Move::stock()},   // on the first stock card
        // Signed comparisons: above the zone a negative y is still a
        // column press, a negative x lies in no band; inside it x < 310.
        {100, -1, Move::ofColumn(2)},
        {-1, 100, Move::none()},
        {-5, -5, Move::none()},
        {-1, 250, Move::stock()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "press " << c.x << "," << c.y);
        EXPECT_EQ(game::interpret(c.x, c.y), c.move);
        // A new fixture for each point, since an applied press changes the table.
        GameFixture f;
        jokerOnFoundation(f);
        const game::Table before = f.game.table();
        const game::Table& t = f.game.table();
        f.game.apply(game::interpret(c.x, c.y));
        EXPECT_EQ(tableProblems(f), "");
        if (c.move == Move::none()) {
            EXPECT_TRUE(sameTable(t, before));
        } else if (c.move == Move::stock()) {
            // The full stock has 19 cards and gives up the one in its highest slot. Column cards
            // are not touched, so CardsLeft stays at 35.
            EXPECT_EQ(t.StockCount, 18);
            EXPECT_EQ(t.FoundationCard, before.Stock[19]);
            EXPECT_EQ(t.CardsLeft, 35);
        } else {
            const int col = c.move.column;
            // Only the pressed column may lose a card, and it loses the one at the bottom, in slot
            // 5.
            for (int k = 1; k <= 7; ++k) {
                EXPECT_EQ(t.Columns[k].Count, k == col ? 4 : 5) << "column " << k;
            }
            EXPECT_EQ(t.FoundationCard, before.Columns[col].Cards[5]);
            // Entry 1 of the history is the dealt foundation card, so the first move is entry 2.
            EXPECT_EQ(t.History[2].Column, col);
            EXPECT_EQ(t.StockCount, 19);
        }
    }
}

// The value 99 marks a joker and plays either way round. Other values must differ by exactly one,
// with no step round the corner: 13 on 1 and 1 on 13 are both refused.
TEST(PlayRuleTest, ValuesOneApartOrAJoker) {
    struct Case {
        int bottom, foundation;
        bool plays;
    };
    const std::vector<Case> cases = {
        {7, 6, true},   {7, 8, true},   {7, 5, false},  {7, 7, false},  {7, 9, false},
        {1, 2, true},   {13, 12, true}, {13, 1, false}, {1, 13, false}, {99, 1, true},
        {99, 13, true}, {5, 99, true},  {13, 99, true}, {99, 99, true},
    };
    // Values stand for clubs at the bottom, diamonds on the foundation, and
    // two different jokers.
    const auto bottomCard = [](int v) { return v == 99 ? kJoker1 : card(v, Suit::Clubs); };
    const auto foundationCard = [](int v) { return v == 99 ? kJoker2 : card(v, Suit::Diamonds); };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.bottom << " on " << c.foundation);
        EXPECT_EQ(game::canPlay(c.bottom, c.foundation), c.plays);

        // The rule is tried again through a real press, so that canPlay() and the way apply() uses
        // it cannot drift apart.
        GameFixture f;
        f.game.startFirstDeal();
        setBottom(f, 3, bottomCard(c.bottom));
        setFoundation(f, foundationCard(c.foundation));
        ASSERT_EQ(tableProblems(f), "");
        const game::Table before = f.game.table();
        // x 200 lies in the band of column 3, from 159 to 233, where the bottom card was placed.
        f.game.apply(game::interpret(200, 100));
        const game::Table& t = f.game.table();
        EXPECT_EQ(tableProblems(f), "");
        if (c.plays) {
            EXPECT_EQ(t.Columns[3].Count, 4);
            EXPECT_EQ(t.FoundationCard, bottomCard(c.bottom));
        } else {
            EXPECT_TRUE(sameTable(t, before));
        }
    }
}

TEST(PlayRuleTest, AnEmptyColumnNeverPlays) {
    GameFixture f;
    f.game.startFirstDeal();
    testing_support::shrinkColumn(f, 3, 0);
    // With a joker on the foundation a card of any value would play, so only the empty column can
    // be the reason for a refusal.
    setFoundation(f, kJoker1);
    const game::Table before = f.game.table();
    f.game.apply(game::interpret(200, 100));
    EXPECT_TRUE(sameTable(f.game.table(), before));
    // The joker still takes the neighbour's card.
    f.game.apply(game::interpret(240, 100));
    EXPECT_EQ(f.game.table().Columns[4].Count, 4);
}

TEST(PlayRuleTest, APlayScoresAtOnceAndEnablesUndo) {
    GameFixture f;
    f.game.startFirstDeal();
    setBottom(f, 2, card(1));  // an ace, 8 points
    setFoundation(f, card(2, Suit::Diamonds));
    // The score starts at 20, and the 8 points of the ace make 28. The list below must hold that
    // one entry, so settle() also has to leave no earlier scores in the recording.
    testing_support::settle(f, 20);
    f.game.apply(game::interpret(100, 50));
    const game::Table& t = f.game.table();
    EXPECT_EQ(t.Score, 28);
    EXPECT_EQ(f.host.scores, (std::vector<std::int32_t>{28}));
    EXPECT_TRUE(f.host.undoEnabled);
    EXPECT_EQ(t.UndoCount, 1);
    EXPECT_EQ(t.History[2].Card, card(1));
    EXPECT_EQ(t.History[2].Column, 2);
    EXPECT_EQ(tableProblems(f), "");
}

// A double click is two presses at the same point, each judged on the table the one before it
// left. An 8 above shows this: it is two away from the 6 but plays on the 7. A 5 would have played
// on the 6 but is refused by the 7.
TEST(DoubleClickTest, SecondPressTestsTheNewBottomAgainstTheNewFoundation) {
    struct Case {
        CardId above;  // the card the bottom card covers
        int plays;
    };
    // Bottom 7 of clubs on a 6 of diamonds; then the card above against the 7.
    for (const Case& c : {Case{card(8), 2}, Case{card(6), 2}, Case{kJoker1, 2}, Case{card(5), 1},
                          Case{card(7, Suit::Hearts), 1}}) {
        SCOPED_TRACE(testing::Message() << "above " << c.above);
        GameFixture f;
        f.game.startFirstDeal();
        // Row 4 is the card that comes free when the bottom card in row 5 is played.
        setCard(f, 5, 4, c.above);
        setBottom(f, 5, card(7));
        setFoundation(f, card(6, Suit::Diamonds));
        f.game.apply(game::interpret(350, 150));
        f.game.apply(game::interpret(350, 150));
        const game::Table& t = f.game.table();
        // Two plays leave 3 cards in the column, one play leaves 4.
        EXPECT_EQ(t.Columns[5].Count, 5 - c.plays);
        EXPECT_EQ(t.FoundationCard, c.plays == 2 ? c.above : card(7));
        EXPECT_EQ(tableProblems(f), "");
    }
}

TEST(DoubleClickTest, InTheStockZoneTurnsTwoCards) {
    GameFixture f;
    f.game.startFirstDeal();
    // A copy, because the table reference further down shows the state after both turns.
    const game::Table dealt = f.game.table();
    f.game.apply(game::interpret(240, 200));
    f.game.apply(game::interpret(240, 200));
    const game::Table& t = f.game.table();
    // Two turns take the stock from 19 to 17. Slot 19 goes first and slot 18 after it, so the card
    // from slot 18 ends up on the foundation, face up.
    EXPECT_EQ(t.StockCount, 17);
    EXPECT_EQ(t.History[2].Card, dealt.Stock[19]);
    EXPECT_EQ(t.History[3].Card, dealt.Stock[18]);
    EXPECT_EQ(t.FoundationCard, dealt.Stock[18]);
    EXPECT_EQ(f.store.cardStatus(dealt.Stock[18]), 1);
    EXPECT_EQ(tableProblems(f), "");
}
