#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "tests/support/game_fixture.h"
#include "tests/support/positions.h"

using cards::Suit;
using game::CardId;
using testing_support::card;
using testing_support::GameFixture;
using testing_support::kJoker1;
using testing_support::sameTable;
using testing_support::setBottom;
using testing_support::setFoundation;
using testing_support::settle;
using testing_support::tableProblems;

namespace {

// Bottom cards of columns 1..7, 0 for an empty column.
using Bottoms = std::array<CardId, 8>;

// Seven bottoms none of which plays on a 5.
constexpr Bottoms kNoneOnFive = {0,       card(1),  card(2),  card(8),
                                 card(9), card(10), card(11), card(13)};

// A dealt table with the given bottoms and foundation card, and `stock`
// cards left in the stock.
void position(GameFixture& f, const Bottoms& bottoms, CardId foundation, int stock = 19) {
    f.game.startFirstDeal();
    testing_support::shrinkStock(f, stock);
    for (int c = 1; c <= 7; ++c) {
        if (bottoms[c] == 0) {
            testing_support::shrinkColumn(f, c, 0);
        }
    }
    for (int c = 1; c <= 7; ++c) {
        if (bottoms[c] != 0) {
            setBottom(f, c, bottoms[c]);
        }
    }
    setFoundation(f, foundation);
    ASSERT_EQ(tableProblems(f), "");
}

// A blocked table: stock empty, nothing on a 5 of diamonds, score 42.
void blocked(GameFixture& f) {
    position(f, kNoneOnFive, card(5, Suit::Diamonds), 0);
    settle(f, 42);
}

game::Outcome pressStock(GameFixture& f) {
    return f.press(240, 200);
}

void expectFreshGame(const GameFixture& f) {
    const game::Table& t = f.game.table();
    EXPECT_EQ(t.Score, 0);
    EXPECT_EQ(f.host.scores.back(), 0);
    EXPECT_EQ(t.HistoryTop, 1);
    EXPECT_EQ(t.StockCount, 19);
    EXPECT_EQ(t.CardsLeft, 35);
    EXPECT_EQ(t.UndoCount, 0);
    EXPECT_FALSE(f.host.undoEnabled);
    EXPECT_EQ(tableProblems(f), "");
}

}  // namespace

TEST(CheckifStuckTest, OnlyNonEmptyColumnsCount) {
    const CardId five = card(5, Suit::Diamonds);
    struct Case {
        const char* what;
        Bottoms bottoms;
        CardId foundation;
        bool stuck;
    };
    const std::vector<Case> cases = {
        {"all seven unplayable", kNoneOnFive, five, true},
        {"six unplayable, one 6",
         {0, card(1), card(2), card(8), card(9), card(6), card(11), card(13)},
         five,
         false},
        {"a 4 in column 7 only", {0, 0, 0, 0, 0, 0, 0, card(4)}, five, false},
        {"two unplayable, the rest empty", {0, card(9), 0, card(13), 0, 0, 0, 0}, five, true},
        {"one unplayable, the rest empty", {0, 0, 0, 0, 0, card(1), 0, 0}, five, true},
        {"empty column beside a playable one", {0, 0, card(6), 0, 0, 0, 0, 0}, five, false},
        {"a joker at the bottom", {0, card(9), 0, kJoker1, 0, 0, 0, 0}, five, false},
        {"joker on the foundation", {0, 0, 0, 0, 0, 0, 0, card(13)}, kJoker1, false},
        {"king on ace does not wrap", {0, card(13), 0, 0, 0, 0, 0, 0}, card(1, Suit::Hearts), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameFixture f;
        position(f, c.bottoms, c.foundation);
        const game::Table before = f.game.table();
        EXPECT_EQ(f.game.CheckifStuck(), c.stuck);
        EXPECT_TRUE(sameTable(f.game.table(), before));
    }
}

TEST(BlockedGameTest, EmptyStockWithAPlayableCardDoesNothing) {
    GameFixture f;
    Bottoms bottoms = kNoneOnFive;
    bottoms[6] = card(4);
    position(f, bottoms, card(5, Suit::Diamonds), 0);
    settle(f, 42);
    const game::Table before = f.game.table();
    EXPECT_EQ(pressStock(f), game::Outcome::Nothing);
    EXPECT_TRUE(sameTable(f.game.table(), before));
    EXPECT_TRUE(f.events.empty());
    EXPECT_TRUE(f.host.scores.empty());
}

TEST(BlockedGameTest, RecordsTheScoreThenAsksDealAgain) {
    struct Case {
        testing_support::Answer answer;
        bool dealsAgain;
    };
    for (const Case& c :
         {Case{testing_support::Answer::Yes, true}, Case{testing_support::Answer::Cancel, true},
          Case{testing_support::Answer::No, false}}) {
        SCOPED_TRACE(testing::Message() << "answer " << static_cast<int>(c.answer));
        GameFixture f;
        blocked(f);
        const game::Table before = f.game.table();
        f.answers = {c.answer};
        EXPECT_EQ(pressStock(f), game::Outcome::Blocked);
        using Recorded = std::vector<std::pair<bool, std::int32_t>>;
        EXPECT_EQ(f.recorded, (Recorded{{true, 42}}));
        if (c.dealsAgain) {
            EXPECT_EQ(f.events, (std::vector<std::string>{"record", "Deal Again?"}));
            EXPECT_EQ(f.closes, 0);
            expectFreshGame(f);
        } else {
            EXPECT_EQ(f.events, (std::vector<std::string>{"record", "Deal Again?", "close"}));
            EXPECT_TRUE(sameTable(f.game.table(), before));
            // Should the window stay open, the next stock press ends the
            // same game again.
            pressStock(f);
            EXPECT_EQ(f.recorded, (Recorded{{true, 42}, {true, 42}}));
            expectFreshGame(f);
        }
    }
}

TEST(BlockedGameTest, TurningTheLastStockCardDoesNotEndTheGame) {
    GameFixture f;
    position(f, kNoneOnFive, card(9, Suit::Hearts), 1);
    // The last stock card is the 5 that nothing plays on.
    testing_support::swapCards(f, card(5, Suit::Diamonds), f.game.table().Stock[1]);
    settle(f, 42);
    pressStock(f);
    EXPECT_EQ(f.game.table().StockCount, 0);
    EXPECT_EQ(f.game.table().FoundationCard, card(5, Suit::Diamonds));
    EXPECT_TRUE(f.game.CheckifStuck());
    EXPECT_TRUE(f.events.empty());
    pressStock(f);
    EXPECT_EQ(f.events, (std::vector<std::string>{"record", "Deal Again?"}));
    expectFreshGame(f);
}

TEST(NewGameTest, AnythingButYesChangesNothing) {
    for (const testing_support::Answer answer :
         {testing_support::Answer::No, testing_support::Answer::Cancel}) {
        SCOPED_TRACE(testing::Message() << "answer " << static_cast<int>(answer));
        GameFixture f;
        f.game.startFirstDeal();
        setBottom(f, 1, kJoker1);
        f.press(20, 100);
        ASSERT_TRUE(f.host.undoEnabled);
        settle(f, 57);
        const game::Table before = f.game.table();
        f.answers = {answer};
        f.newGame();
        EXPECT_EQ(f.events, (std::vector<std::string>{"Abort current game?"}));
        EXPECT_TRUE(sameTable(f.game.table(), before));
        EXPECT_TRUE(f.host.undoEnabled);
        EXPECT_TRUE(f.host.scores.empty());
    }
}

TEST(NewGameTest, YesRecordsTheWholeScoreAwayFromTheWindowAndStartsAtZero) {
    for (std::int32_t score : {0, 57}) {
        SCOPED_TRACE(testing::Message() << "score " << score);
        GameFixture f;
        f.game.startFirstDeal();
        if (score != 0) {
            // Some play, then a score carried over from cleared hands.
            setBottom(f, 1, kJoker1);
            f.press(20, 100);
            settle(f, score);
        }
        f.newGame();
        EXPECT_EQ(f.events, (std::vector<std::string>{"Abort current game?", "record"}));
        using Recorded = std::vector<std::pair<bool, std::int32_t>>;
        EXPECT_EQ(f.recorded, (Recorded{{false, score}}));
        expectFreshGame(f);
    }
}
