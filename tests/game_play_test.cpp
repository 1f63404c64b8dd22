#include <gtest/gtest.h>

#include <vector>

#include "tests/support/game_fixture.h"
#include "tests/support/positions.h"

using cards::Suit;
using game::CardId;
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

// What a press is expected to do.
enum class Act { Nothing, Stock, Column1, Column2, Column3, Column4, Column5, Column6, Column7 };

int columnOf(Act a) {
    return a >= Act::Column1 ? static_cast<int>(a) - 1 : 0;
}

// A fresh deal with a joker on the foundation, so every column can play.
void jokerOnFoundation(GameFixture& f) {
    f.game.startFirstDeal();
    setFoundation(f, kJoker1);
}

}  // namespace

TEST(PressTest, PositionChoosesTheAction) {
    struct Case {
        int x, y;
        Act act;
    };
    const std::vector<Case> cases = {
        // Column bands, just above the stock zone.
        {7, 190, Act::Nothing},
        {8, 190, Act::Column1},
        {86, 190, Act::Column1},
        {87, 190, Act::Column2},
        {158, 190, Act::Column2},
        {159, 190, Act::Column3},
        {233, 190, Act::Column3},
        {234, 190, Act::Column4},
        {308, 190, Act::Column4},
        {309, 190, Act::Column5},
        {383, 190, Act::Column5},
        {384, 190, Act::Column6},
        {458, 190, Act::Column6},
        {459, 190, Act::Column7},
        {533, 190, Act::Column7},
        {534, 190, Act::Nothing},
        // The stock zone starts at y 191 and ends left of x 310.
        {100, 191, Act::Stock},
        {309, 250, Act::Stock},
        {310, 250, Act::Nothing},
        {545, 300, Act::Nothing},
        {240, 200, Act::Stock},  // on the foundation card
        {10, 196, Act::Stock},   // on the first stock card
        // Signed comparisons: above the zone a negative y is still a
        // column press, a negative x lies in no band; inside it x < 310.
        {100, -1, Act::Column2},
        {-1, 100, Act::Nothing},
        {-5, -5, Act::Nothing},
        {-1, 250, Act::Stock},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "press " << c.x << "," << c.y);
        if (c.y < game::kStockZoneTop) {
            EXPECT_EQ(game::columnAt(c.x), columnOf(c.act));
        }
        GameFixture f;
        jokerOnFoundation(f);
        const game::Table before = f.game.table();
        const game::Table& t = f.game.table();
        f.game.FormMouseDown(c.x, c.y);
        EXPECT_EQ(tableProblems(f), "");
        if (c.act == Act::Nothing) {
            EXPECT_TRUE(sameTable(t, before));
        } else if (c.act == Act::Stock) {
            EXPECT_EQ(t.StockCount, 18);
            EXPECT_EQ(t.FoundationCard, before.Stock[19]);
            EXPECT_EQ(t.CardsLeft, 35);
        } else {
            const int col = columnOf(c.act);
            for (int k = 1; k <= 7; ++k) {
                EXPECT_EQ(t.Columns[k].Count, k == col ? 4 : 5) << "column " << k;
            }
            EXPECT_EQ(t.FoundationCard, before.Columns[col].Cards[5]);
            EXPECT_EQ(t.History[2].Column, col);
            EXPECT_EQ(t.StockCount, 19);
        }
    }
}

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

        GameFixture f;
        f.game.startFirstDeal();
        setBottom(f, 3, bottomCard(c.bottom));
        setFoundation(f, foundationCard(c.foundation));
        ASSERT_EQ(tableProblems(f), "");
        const game::Table before = f.game.table();
        f.game.FormMouseDown(200, 100);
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
    setFoundation(f, kJoker1);
    const game::Table before = f.game.table();
    f.game.FormMouseDown(200, 100);
    EXPECT_TRUE(sameTable(f.game.table(), before));
    // The joker still takes the neighbour's card.
    f.game.FormMouseDown(240, 100);
    EXPECT_EQ(f.game.table().Columns[4].Count, 4);
}

TEST(PlayRuleTest, APlayScoresAtOnceAndEnablesUndo) {
    GameFixture f;
    f.game.startFirstDeal();
    setBottom(f, 2, card(1));  // an ace, 8 points
    setFoundation(f, card(2, Suit::Diamonds));
    testing_support::settle(f, 20);
    f.game.FormMouseDown(100, 50);
    const game::Table& t = f.game.table();
    EXPECT_EQ(t.Score, 28);
    EXPECT_EQ(f.host.scores, (std::vector<std::int32_t>{28}));
    EXPECT_TRUE(f.host.undoEnabled);
    EXPECT_EQ(t.UndoCount, 1);
    EXPECT_EQ(t.History[2].Card, card(1));
    EXPECT_EQ(t.History[2].Column, 2);
    EXPECT_EQ(tableProblems(f), "");
}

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
        setCard(f, 5, 4, c.above);
        setBottom(f, 5, card(7));
        setFoundation(f, card(6, Suit::Diamonds));
        f.game.FormMouseDown(350, 150);
        f.game.FormMouseDown(350, 150);
        const game::Table& t = f.game.table();
        EXPECT_EQ(t.Columns[5].Count, 5 - c.plays);
        EXPECT_EQ(t.FoundationCard, c.plays == 2 ? c.above : card(7));
        EXPECT_EQ(tableProblems(f), "");
    }
}

TEST(DoubleClickTest, InTheStockZoneTurnsTwoCards) {
    GameFixture f;
    f.game.startFirstDeal();
    const game::Table dealt = f.game.table();
    f.game.FormMouseDown(240, 200);
    f.game.FormMouseDown(240, 200);
    const game::Table& t = f.game.table();
    EXPECT_EQ(t.StockCount, 17);
    EXPECT_EQ(t.History[2].Card, dealt.Stock[19]);
    EXPECT_EQ(t.History[3].Card, dealt.Stock[18]);
    EXPECT_EQ(t.FoundationCard, dealt.Stock[18]);
    EXPECT_EQ(f.store.cardStatus(dealt.Stock[18]), 1);
    EXPECT_EQ(tableProblems(f), "");
}
