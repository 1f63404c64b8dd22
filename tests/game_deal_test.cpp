/*
 * Each test builds its own GameFixture, drives the game through deals, moves and paints, and then
 * reads the result from the table and from the card store, the host and the canvas around it. A
 * fixture's clock fixes the seed of its deals, so a time of day stands for a known table. Moves
 * change the table in place, and arrange() hands out the same table for writing, so a test can set
 * a score or a position before the call it checks. A deal has to come first, since the moves and
 * position helpers work on a dealt table.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <vector>

#include "tests/support/game_fixture.h"

using game::columnX;
using game::rowY;
using testing_support::fixedClock;
using testing_support::GameFixture;

TEST(RandomTest, SeedZeroDrawsTheKnownSequence) {
    game::Random r(0);
    // The vector compares the draws in order as well as in value, so a generator that gave the
    // same numbers in another order would fail.
    std::vector<std::uint32_t> draws;
    for (int i = 0; i < 5; ++i) {
        draws.push_back(r.below(55));
    }
    EXPECT_EQ(draws, (std::vector<std::uint32_t>{0, 1, 47, 11, 15}));
}

TEST(RandomTest, SeedIsMillisecondsOfTheDay) {
    EXPECT_EQ(flow::seedOfTime({0, 0, 0, 0}), 0u);
    EXPECT_EQ(flow::seedOfTime({23, 59, 59, 999}), 86399999u);
    // One hour, two minutes, three seconds and four milliseconds are 3600000 + 120000 + 3000 + 4 =
    // 3723004. The case above is the last millisecond of the day, the highest seed a clock can
    // give.
    EXPECT_EQ(flow::seedOfTime({1, 2, 3, 4}), 3723004u);
}

TEST(DealTest, SeedZeroDealsTheKnownTable) {
    GameFixture f;
    f.game.startFirstDeal();
    const game::Table& t = f.game.table();
    std::vector<int> column1, column4;
    for (int r = 1; r <= 5; ++r) {
        column1.push_back(t.Columns[1].Cards[r]);
        column4.push_back(t.Columns[4].Cards[r]);
    }
    EXPECT_EQ(column1, (std::vector<int>{7, 42, 13, 14, 46}));
    EXPECT_EQ(column4, (std::vector<int>{15, 16, 8, 21, 25}));
    EXPECT_EQ(t.Stock[1], 3);
    EXPECT_EQ(t.Stock[19], 45);
    EXPECT_EQ(t.FoundationCard, 33);
}

TEST(DealTest, SameMillisecondOfTheDayDealsTheSameTable) {
    // The clock gives only the time of day, so any two days agree.
    GameFixture a(fixedClock(17, 4, 31, 250));
    GameFixture b(fixedClock(17, 4, 31, 250));
    // One millisecond later is enough for a different deck; a seed that dropped the milliseconds
    // would make all three tables equal.
    GameFixture c(fixedClock(17, 4, 31, 251));
    a.game.startFirstDeal();
    b.game.startFirstDeal();
    c.game.startFirstDeal();
    EXPECT_EQ(a.game.table().Deck, b.game.table().Deck);
    EXPECT_NE(a.game.table().Deck, c.game.table().Deck);
}

TEST(DealTest, AChosenDealIsTheTableThatItsMillisecondDeals) {
    // 17:04:31.250 is millisecond 61471250 of the day.
    GameFixture clock(fixedClock(17, 4, 31, 250));
    // These two clocks stand at 01:00, which is seed 3600000, so a match with the 17:04 table can
    // only come from the chosen number. One fixture passes it to the first deal, the other deals
    // by the clock and then chooses.
    GameFixture first(fixedClock(1, 0, 0, 0));
    GameFixture again(fixedClock(1, 0, 0, 0));
    clock.game.startFirstDeal();
    first.game.startFirstDeal(61'471'250);
    again.game.startFirstDeal();
    again.game.dealChosen(61'471'250);
    for (const GameFixture* f : {&first, &again}) {
        EXPECT_EQ(f->game.table().Deck, clock.game.table().Deck);
        EXPECT_EQ(f->game.lastSeed(), 61'471'250u);
        EXPECT_EQ(f->game.table().Score, 0);
    }
    // The chosen number is taken once: the next deal is the clock's again.
    first.game.dealAgain();
    EXPECT_EQ(first.game.lastSeed(), 3'600'000u);
}

TEST(DealTest, RestartLaysTheHandOutAgainAtTheScoreItWasDealtWith) {
    GameFixture f(fixedClock(9, 30, 0, 5));
    f.game.startFirstDeal();
    // A deal that keeps the score, as after a cleared hand (the gathering
    // scores the columns it gathers on the way).
    f.game.arrange().Score = 41;
    // The flag must be set before Deal, which would otherwise begin the new hand at 0.
    f.game.arrange().KeepScore = true;
    f.game.Deal();
    // A copy, not a reference, because the moves below change the table in place.
    const game::Table dealt = f.game.table();
    // The gathering must have added points to the 41. Otherwise the score check after the restart
    // could not tell the score after the deal from the one before it.
    ASSERT_GT(dealt.Score, 41);
    // Turning a stock card changes the hand even when no bottom card happens to play in the loop
    // below.
    f.game.TakeCard();
    for (int c = 1; c <= game::kColumnCount; ++c) {
        if (f.game.bottomPlays(c)) {
            f.game.ExtractCard(c, f.game.table().Columns[c].Count);
        }
    }
    f.game.restartHand();
    const game::Table& t = f.game.table();
    EXPECT_EQ(t.Deck, dealt.Deck);
    EXPECT_EQ(t.Stock, dealt.Stock);
    EXPECT_EQ(t.FoundationCard, dealt.FoundationCard);
    EXPECT_EQ(t.StockCount, 19);
    EXPECT_EQ(t.CardsLeft, 35);
    EXPECT_EQ(t.HistoryTop, 1);
    EXPECT_EQ(t.Score, dealt.Score);
    EXPECT_EQ(f.host.scores.back(), dealt.Score);
    EXPECT_FALSE(t.KeepScore);
    EXPECT_FALSE(f.host.undoEnabled);
}

TEST(DealTest, EveryCardIsDealtOnceWithItsStateAndPlace) {
    GameFixture f(fixedClock(9, 30, 0, 77));
    f.game.startFirstDeal();
    const game::Table& t = f.game.table();
    // A multiset keeps duplicates, so a card dealt twice shows up as a difference, where a plain
    // set would hide it.
    std::multiset<int> seen;
    for (int c = 1; c <= 7; ++c) {
        EXPECT_EQ(t.Columns[c].Count, 5);
        for (int r = 1; r <= 5; ++r) {
            const int card = t.Columns[c].Cards[r];
            seen.insert(card);
            EXPECT_EQ(f.store.GetCardX(card), columnX(c));
            EXPECT_EQ(f.store.GetCardY(card), rowY(r));
            EXPECT_EQ(f.store.cardStatus(card), 1);
            EXPECT_EQ(f.store.IsCardDisabled(card), 0);
            // Only row 5, the bottom card of the column, is free; rows 1 to 4 each have a card
            // lying over them.
            EXPECT_EQ(f.store.cardBlocked(card), r < 5 ? 1 : 0) << "row " << r;
        }
    }
    for (int k = 1; k <= 19; ++k) {
        const int card = t.Stock[k];
        seen.insert(card);
        // The stock is fanned 8 apart, from x 10 for card 1 to x 154 for card 19.
        EXPECT_EQ(f.store.GetCardX(card), 10 + 8 * (k - 1));
        EXPECT_EQ(f.store.GetCardY(card), 196);
        EXPECT_EQ(f.store.cardStatus(card), 0);
        EXPECT_EQ(f.store.IsCardDisabled(card), 0);
    }
    seen.insert(t.FoundationCard);
    EXPECT_EQ(f.store.GetCardX(t.FoundationCard), 235);
    EXPECT_EQ(f.store.GetCardY(t.FoundationCard), 196);
    EXPECT_EQ(f.store.cardStatus(t.FoundationCard), 1);

    std::multiset<int> deck;
    for (int i = 1; i <= 52; ++i) {
        deck.insert(i);
    }
    // The 52 suit cards and these three make 55, which is 35 in the columns, 19 in the stock and 1
    // on the foundation.
    deck.insert({110, 111, 112});
    EXPECT_EQ(seen, deck);

    EXPECT_EQ(t.StockCount, 19);
    EXPECT_EQ(t.CardsLeft, 35);
    EXPECT_EQ(t.HistoryTop, 1);
    EXPECT_EQ(t.History[1].Card, t.FoundationCard);
    // Columns count from 1, so 0 marks a card that came from no column.
    EXPECT_EQ(t.History[1].Column, 0);
    EXPECT_EQ(t.UndoCount, 0);
    EXPECT_FALSE(f.host.undoEnabled);
    EXPECT_EQ(f.host.scores.back(), 0);
}

TEST(DealTest, CardPointsByValue) {
    const std::vector<std::pair<int, int>> cases = {
        {1, 8},  {13, 8}, {2, 6}, {3, 6}, {11, 6}, {12, 6}, {4, 4},  {5, 4},  {9, 4},
        {10, 4}, {6, 2},  {7, 2}, {8, 2}, {0, 0},  {99, 0}, {14, 0}, {-1, 0},
    };
    for (const auto& [value, points] : cases) {
        EXPECT_EQ(game::cardPoints(value), points) << "value " << value;
    }
    GameFixture f;
    // Shuffle alone gives the cards their values and points; no deal is needed for this check.
    f.game.Shuffle();
    for (int card : {1, 13, 26, 40, 52, 110, 111, 112}) {
        EXPECT_EQ(f.store.GetUser2(card), game::cardPoints(f.store.GetCardValue(card)));
    }
    // The loop compares two results of the program with each other, so this line pins one of them
    // to a fixed number.
    EXPECT_EQ(f.store.GetUser2(110), 0);
}

namespace {

// What one paint drew, as (face, card-or-back, x, y).
std::vector<testing_support::RecordingCanvas::Paint> paintOnce(GameFixture& f) {
    // Emptied first, so that the result holds one paint and not those of earlier calls.
    f.canvas.paints.clear();
    f.game.FormPaint();
    return f.canvas.paints;
}

}  // namespace

TEST(PaintTest, NothingBeforeTheFirstDeal) {
    GameFixture f;
    EXPECT_TRUE(paintOnce(f).empty());
}

TEST(PaintTest, DrawsEveryCardInTableOrder) {
    GameFixture f;
    f.game.startFirstDeal();
    const game::Table& t = f.game.table();
    const auto paints = paintOnce(f);
    // A fatal check, because the loops below index up to 54 and would otherwise read past the end.
    ASSERT_EQ(paints.size(), 55u);
    std::size_t i = 0;
    // The outer loop runs over the rows, so the cards are drawn row by row across the table. One
    // index runs on through all parts: columns 0 to 34, stock 35 to 53, foundation 54.
    for (int r = 1; r <= 5; ++r) {
        for (int c = 1; c <= 7; ++c, ++i) {
            EXPECT_TRUE(paints[i].face);
            EXPECT_EQ(paints[i].what, t.Columns[c].Cards[r]);
            EXPECT_EQ(paints[i].x, columnX(c));
            EXPECT_EQ(paints[i].y, rowY(r));
        }
    }
    for (int k = 1; k <= 19; ++k, ++i) {
        EXPECT_FALSE(paints[i].face);
        EXPECT_EQ(paints[i].what, 3);  // back design 3
        EXPECT_EQ(paints[i].x, 10 + 8 * (k - 1));
    }
    EXPECT_TRUE(paints[54].face);
    EXPECT_EQ(paints[54].what, t.FoundationCard);
    EXPECT_EQ(paints[54].x, 235);
}

TEST(PaintTest, CountsFollowColumnMovesAndStockTurns) {
    GameFixture f;
    f.game.startFirstDeal();
    game::Table& t = f.game.arrange();
    // Two column moves (the rule is not the point here) and three turns.
    f.game.ExtractCard(2, t.Columns[2].Count);
    // Count is read anew for each call, so the first takes the card in row 5 and this one the card
    // in row 4.
    f.game.ExtractCard(2, t.Columns[2].Count);
    f.game.TakeCard();
    f.game.TakeCard();
    f.game.TakeCard();
    const auto paints = paintOnce(f);
    // That is 50 paints. The five cards played or turned now lie on the foundation pile, of which
    // only the top card is drawn.
    EXPECT_EQ(paints.size(), static_cast<std::size_t>(35 - 2 + 19 - 3 + 1));
    EXPECT_EQ(paints.back().what, t.FoundationCard);
    EXPECT_EQ(paints.back().x, 235);
    EXPECT_EQ(paints.back().y, 196);
    const long backs = std::count_if(paints.begin(), paints.end(), [](auto& p) { return !p.face; });
    EXPECT_EQ(backs, 16);
}

namespace {

// Leaves one card in column 1 and `stock` cards in the stock, the rest
// already played, with the score at `score`.
void lastCardPosition(GameFixture& f, int stock, int score, int points) {
    // Cards leave each column from the bottom up, and one stays in column 1 because playing the
    // last one would end the hand.
    f.game.startFirstDeal();
    game::Table& t = f.game.arrange();
    for (int c = 2; c <= 7; ++c) {
        while (t.Columns[c].Count > 0) {
            f.game.ExtractCard(c, t.Columns[c].Count);
        }
    }
    while (t.Columns[1].Count > 1) {
        f.game.ExtractCard(1, t.Columns[1].Count);
    }
    while (t.StockCount > stock) {
        f.game.TakeCard();
    }
    // Points and score are set after the moves, since those moves score too. The shown scores are
    // cleared last, so that a test sees only what its own move shows.
    f.store.SetUser2(t.Columns[1].Cards[1], points);
    t.Score = score;
    f.host.scores.clear();
}

}  // namespace

TEST(EndOfHandTest, BonusIsTenPlusTheStockLeftAndTheScoreCarries) {
    struct Case {
        int stock;
        std::vector<std::int32_t> shown;
    };
    for (const Case& c : {Case{4, {108, 122, 122}}, Case{0, {108, 118, 118}}}) {
        GameFixture f;
        lastCardPosition(f, c.stock, 100, 8);
        // This one move ends the hand and also deals the next. With 4 stock cards left the host
        // sees 100 + 8 = 108, then 108 + 10 + 4 = 122, and 122 once more for the new hand.
        f.game.ExtractCard(1, 1);
        const game::Table& t = f.game.table();
        EXPECT_EQ(f.host.scores, c.shown) << "stock " << c.stock;
        EXPECT_EQ(t.Score, c.shown.back());
        EXPECT_EQ(t.CardsLeft, 35);
        EXPECT_EQ(t.StockCount, 19);
        EXPECT_EQ(t.HistoryTop, 1);
        EXPECT_EQ(t.UndoCount, 0);
        EXPECT_FALSE(t.KeepScore);
        EXPECT_FALSE(f.host.undoEnabled);
    }
}

TEST(EndOfHandTest, GatheringThatEmptiesTheColumnsGivesNoBonusAndNoDeal) {
    GameFixture f;
    f.game.startFirstDeal();
    game::Table& t = f.game.arrange();
    t.Score = 0;
    std::int32_t columnPoints = 0;
    for (int c = 1; c <= 7; ++c) {
        for (int r = 1; r <= 5; ++r) {
            // Summed before the gathering, which empties the columns.
            columnPoints += f.store.GetUser2(t.Columns[c].Cards[r]);
        }
    }
    f.game.PickUpCards();
    EXPECT_EQ(t.CardsLeft, 0);
    EXPECT_EQ(t.StockCount, 0);
    // The pile takes the 35 column cards and the 19 stock cards on top of the first foundation
    // card. Only the column cards score.
    EXPECT_EQ(t.HistoryTop, 55);
    EXPECT_EQ(t.Score, columnPoints);
    EXPECT_FALSE(t.PickingUp);
    // The next deal starts afresh at 0.
    f.game.Deal();
    EXPECT_EQ(t.Score, 0);
    EXPECT_EQ(f.host.scores.back(), 0);
}
