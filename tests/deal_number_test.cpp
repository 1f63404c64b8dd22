// When the flow lets a deal's number be seen, and which deal counts as the
// last one finished: a recorded deal's number would let a solver play it.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "tests/support/flow_fixture.h"
#include "tests/support/positions.h"

using testing_support::FlowFixture;

namespace {

// Each shuffle a millisecond later than the one before, starting at 100:
// every deal has its own number.
platform::Clock tickingClock() {
    auto next = std::make_shared<int>(100);
    return [next] { return platform::TimeOfDay{0, 0, 0, (*next)++}; };
}

// One play, of the 4 in column 6, from the end of the game.
void oneMoveFromOver(FlowFixture& f) {
    ASSERT_EQ(testing_support::shapeOneMoveFromOver(f), "");
}

// One card left, a joker, which clears the hand when played.
void oneMoveFromClear(FlowFixture& f) {
    for (int c = 1; c <= game::kColumnCount; ++c) {
        testing_support::shrinkColumn(f, c, c == 4 ? 1 : 0);
    }
    testing_support::shrinkStock(f, 5);
    testing_support::setBottom(f, 4, testing_support::kJoker3);
}

TEST(DealNumberTest, ARecordedDealShowsItsNumberOnlyWhileItsGameIsOver) {
    FlowFixture f(tickingClock());
    f.flow.firstDeal(std::nullopt);
    const std::uint32_t deal = f.game.lastSeed();
    EXPECT_FALSE(f.flow.dealNumberShown());
    EXPECT_EQ(f.flow.lastFinishedDeal(), std::nullopt);
    oneMoveFromOver(f);
    struct Case {
        game::Move move;
        bool shown;
    };
    // Taken back, the game is not over, and nothing of the stock is hidden
    // either way; over again, it shows again.
    for (const Case& c : {Case{game::Move::ofColumn(6), true}, Case{game::Move::undo(), false},
                          Case{game::Move::ofColumn(6), true}}) {
        f.flow.play(c.move);
        EXPECT_EQ(f.flow.dealNumberShown(), c.shown);
        EXPECT_EQ(f.flow.lastFinishedDeal(), std::nullopt);
    }
    // The stock press ends the game: recorded, then "Deal Again?", then a new
    // recorded deal whose number is hidden again.
    f.window.answers = {flow::Answer::Yes};
    f.flow.play(game::Move::stock());
    EXPECT_EQ(f.records.GamesPlayed(), 1);
    EXPECT_EQ(f.flow.lastFinishedDeal(), deal);
    EXPECT_NE(f.game.lastSeed(), deal);
    EXPECT_FALSE(f.flow.dealNumberShown());
}

TEST(DealNumberTest, AClearedHandIsFinishedButTheNextRecordedHandStaysHidden) {
    FlowFixture f(tickingClock());
    f.flow.firstDeal(std::nullopt);
    const std::uint32_t cleared = f.game.lastSeed();
    oneMoveFromClear(f);
    ASSERT_EQ(f.flow.play(game::Move::ofColumn(4)).outcome, game::Outcome::HandCleared);
    EXPECT_EQ(f.flow.lastFinishedDeal(), cleared);
    EXPECT_NE(f.game.lastSeed(), cleared);
    EXPECT_FALSE(f.flow.dealNumberShown());
    EXPECT_EQ(f.records.GamesPlayed(), 0);
}

// Leaving recorded play for a known deal records the game on the table and
// says so, with its score; the deal given up is then the last finished.
TEST(DealNumberTest, LeavingForPracticeNamesTheScoreRecordedAndFinishesThatDeal) {
    struct Case {
        const char* name;
        bool restart;
        std::int32_t score;
        flow::Answer answer;
    };
    for (const Case& c : {Case{"select, yes", false, 57, flow::Answer::Yes},
                          Case{"restart, yes", true, -3, flow::Answer::Yes},
                          Case{"select, no", false, 12, flow::Answer::No},
                          Case{"restart, closed", true, 0, flow::Answer::Closed}}) {
        SCOPED_TRACE(c.name);
        FlowFixture f(tickingClock());
        f.flow.firstDeal(std::nullopt);
        const std::uint32_t given = f.game.lastSeed();
        testing_support::settle(f, c.score);
        f.window.events.clear();
        f.window.answers = {c.answer};
        c.restart ? f.flow.restartDeal() : f.flow.selectDeal(4321);
        ASSERT_FALSE(f.window.events.empty());
        EXPECT_EQ(f.window.events.front(), "Record the game on the table, with its score of " +
                                               std::to_string(c.score) +
                                               ", and start practice? [saved 0]");
        const bool left = c.answer == flow::Answer::Yes;
        EXPECT_EQ(f.records.GamesPlayed(), left ? 1 : 0);
        EXPECT_EQ(f.flow.practice(), left);
        EXPECT_EQ(f.flow.dealNumberShown(), left);
        EXPECT_EQ(f.flow.lastFinishedDeal(), left ? std::optional(given) : std::nullopt);
        EXPECT_EQ(f.game.lastSeed(), left && !c.restart ? 4321u : given);
    }
}

TEST(DealNumberTest, PracticeShowsItsNumberAtOnceAndItsEndFinishesIt) {
    FlowFixture f(tickingClock());
    f.flow.firstDeal(77);
    EXPECT_TRUE(f.flow.dealNumberShown());
    EXPECT_EQ(f.flow.lastFinishedDeal(), std::nullopt);
    f.window.answers = {flow::Answer::Yes};
    f.flow.newGame();
    EXPECT_EQ(f.records.GamesPlayed(), 0);
    EXPECT_EQ(f.flow.lastFinishedDeal(), 77u);
    EXPECT_FALSE(f.flow.practice());
    EXPECT_FALSE(f.flow.dealNumberShown());
}

}  // namespace
