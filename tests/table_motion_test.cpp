// What a move looks like on the table: which card travels from where to
// where, what the table shows meanwhile, and that every motion ends.
#include "app/table/table_motion.h"

#include <gtest/gtest.h>

#include "tests/support/game_fixture.h"
#include "tests/support/positions.h"

using app::CardFlight;
using app::TableMotion;
using testing_support::GameFixture;

namespace {

// Plays land on this point, undos leave from it, and the gather at the end of a hand comes
// together on it.
const QPoint kFoundation(game::kFoundationX, game::kFoundationY);

// One move with all that flightsFor needs: before is a full copy, so it keeps the old positions
// after the game has changed its own table.
struct Moved {
    game::Table before;
    game::Outcome outcome;
    std::vector<CardFlight> flights;
};

// The copy has to be made before the move. Afterwards f.game.table() holds only the new state, and
// flightsFor works out the flights by comparing the two tables under the given outcome.
Moved apply(GameFixture& f, game::Move move) {
    Moved m{f.game.table(), {}, {}};
    m.outcome = f.game.apply(move).outcome;
    m.flights = app::flightsFor(m.outcome, m.before, f.game.table());
    return m;
}

TEST(TableMotionTest, APlayedCardGlidesOntoTheFoundationOverTheCardItCovers) {
    GameFixture f;
    f.game.startFirstDeal();
    // The joker is planted ahead of apply, so that m.before already has it in column 3 and the
    // flight can be checked by card.
    testing_support::setBottom(f, 3, testing_support::kJoker1);
    const Moved m = apply(f, game::Move::ofColumn(3));
    ASSERT_EQ(m.outcome, game::Outcome::Played);
    ASSERT_EQ(m.flights.size(), 1u);
    const CardFlight& flight = m.flights[0];
    EXPECT_EQ(flight.card, testing_support::kJoker1);
    // A dealt column holds five cards and rows count from 1, so the bottom card leaves from row 5.
    EXPECT_EQ(flight.from, QPoint(game::columnX(3), game::rowY(5)));
    EXPECT_EQ(flight.to, kFoundation);
    EXPECT_EQ(flight.under, m.before.FoundationCard);
    EXPECT_LE(flight.durationMs, app::kLongestMotionMs);

    TableMotion motion;
    // The clock starts at 1000, not 0, which shows that start, show, movers and running share one
    // clock while a flight's own times are offsets from the start.
    motion.start(m.flights, 1000);
    cards::CardId under = 0;
    // In flight, the foundation must not show the arriving card yet. Under tells the painter to
    // draw the covered card instead, handed back through the pointer.
    EXPECT_EQ(motion.show(flight.card, kFoundation, 1000, &under), TableMotion::Show::Under);
    EXPECT_EQ(under, m.before.FoundationCard);
    const auto halfway = motion.movers(1000 + flight.durationMs / 2);
    ASSERT_EQ(halfway.size(), 1u);
    // The bounds are loose: any height strictly between the two passes, so the pace of the glide
    // is not fixed here.
    EXPECT_GT(halfway[0].at.y(), game::kRowY0);
    EXPECT_LT(halfway[0].at.y(), game::kFoundationY);
    EXPECT_TRUE(halfway[0].faceUp);
    EXPECT_DOUBLE_EQ(halfway[0].width, 1.0);

    // The end is exclusive: at exactly start plus duration the motion is over and the card is
    // drawn from the table again.
    const qint64 landed = 1000 + flight.durationMs;
    EXPECT_FALSE(motion.running(landed));
    EXPECT_EQ(motion.show(flight.card, kFoundation, landed, nullptr), TableMotion::Show::AsItLies);
    EXPECT_TRUE(motion.movers(landed).empty());
}

TEST(TableMotionTest, AStockTurnSlidesAndTurnsItsCardOverHalfway) {
    GameFixture f;
    f.game.startFirstDeal();
    const Moved m = apply(f, game::Move::stock());
    ASSERT_EQ(m.flights.size(), 1u);
    const CardFlight& flight = m.flights[0];
    // The stock holds 19 cards before the turn, so the turned card starts at place 19, which only
    // the old table still has.
    EXPECT_EQ(flight.from, QPoint(game::stockX(19), game::kStockY));
    EXPECT_FALSE(flight.faceUpFrom);
    EXPECT_TRUE(flight.faceUpTo);
    TableMotion motion;
    motion.start(m.flights, 0);
    // One sample 1 ms after the start and one 1 ms before the end: the old face, then the new one,
    // both at nearly full width.
    const auto early = motion.movers(1);
    const auto late = motion.movers(flight.durationMs - 1);
    ASSERT_EQ(early.size(), 1u);
    ASSERT_EQ(late.size(), 1u);
    EXPECT_FALSE(early[0].faceUp);
    EXPECT_TRUE(late[0].faceUp);
    EXPECT_GT(early[0].width, 0.9);
    EXPECT_GT(late[0].width, 0.9);
}

TEST(TableMotionTest, AnUndoneCardGoesBackAndItsSlotWaitsForIt) {
    GameFixture f;
    f.game.startFirstDeal();
    testing_support::setBottom(f, 6, testing_support::kJoker2);
    // This play only sets the scene, so its flights are not kept; the undo below is the move under
    // test.
    f.game.apply(game::Move::ofColumn(6));
    const Moved m = apply(f, game::Move::undo());
    ASSERT_EQ(m.outcome, game::Outcome::Undone);
    ASSERT_EQ(m.flights.size(), 1u);
    const QPoint slot(game::columnX(6), game::rowY(5));
    EXPECT_EQ(m.flights[0].from, kFoundation);
    EXPECT_EQ(m.flights[0].to, slot);
    TableMotion motion;
    motion.start(m.flights, 0);
    // Unlike the foundation, the emptied slot has no card to show beneath, so it answers Hidden
    // until the joker lands.
    EXPECT_EQ(motion.show(testing_support::kJoker2, slot, 10, nullptr), TableMotion::Show::Hidden);
    // The card it covered shows on the foundation as it lies.
    EXPECT_EQ(motion.show(f.game.table().FoundationCard, kFoundation, 10, nullptr),
              TableMotion::Show::AsItLies);
    // finish() ends the motion without the clock moving on: the same time, 10, now gives the
    // resting answers.
    motion.finish();
    EXPECT_FALSE(motion.running(10));
    EXPECT_EQ(motion.show(testing_support::kJoker2, slot, 10, nullptr),
              TableMotion::Show::AsItLies);
}

TEST(TableMotionTest, AClearedHandGathersThenTheNewHandIsLaidOut) {
    GameFixture f;
    f.game.startFirstDeal();
    // Only column 4 keeps a card, so playing it empties the columns and clears the hand.
    for (int c = 1; c <= game::kColumnCount; ++c) {
        testing_support::shrinkColumn(f, c, c == 4 ? 1 : 0);
    }
    testing_support::shrinkStock(f, 5);
    testing_support::setBottom(f, 4, testing_support::kJoker3);
    const Moved m = apply(f, game::Move::ofColumn(4));
    ASSERT_EQ(m.outcome, game::Outcome::HandCleared);
    // The last card and five stock cards gathered, then 55 dealt.
    ASSERT_EQ(m.flights.size(), 1u + 5u + 55u);
    // The 55 dealt cards are 35 in the columns, 19 in the stock and one on the foundation.
    int gathered = 0;
    int lastEnd = 0;
    for (const CardFlight& flight : m.flights) {
        EXPECT_LE(flight.durationMs, app::kLongestMotionMs);
        gathered += flight.gathered ? 1 : 0;
        if (flight.gathered) {
            EXPECT_EQ(flight.to, kFoundation);
            EXPECT_LE(flight.startMs + flight.durationMs, app::kGatherMs);
        } else {
            EXPECT_GE(flight.startMs, app::kGatherMs);
            EXPECT_LE(flight.startMs + flight.durationMs, app::kGatherMs + app::kDealMs);
        }
        // The latest end is taken over all flights, since the list need not be ordered by when
        // they land.
        lastEnd = std::max(lastEnd, flight.startMs + flight.durationMs);
    }
    EXPECT_EQ(gathered, 6);
    TableMotion motion;
    motion.start(m.flights, 0);
    EXPECT_TRUE(motion.running(lastEnd - 1));
    EXPECT_FALSE(motion.running(lastEnd));
    // Before the deal begins the new table is not shown yet.
    const game::Table& t = f.game.table();
    EXPECT_EQ(
        motion.show(t.Columns[1].Cards[1], QPoint(game::columnX(1), game::rowY(1)), 1, nullptr),
        TableMotion::Show::Hidden);
    // A face-down card is asked for by its place alone. At 1 ms the gather still runs, so the new
    // stock stays hidden too.
    EXPECT_EQ(motion.showBack(QPoint(game::stockX(19), game::kStockY), 1),
              TableMotion::Show::Hidden);
}

TEST(TableMotionTest, NothingMovesWhenNothingHappened) {
    GameFixture f;
    f.game.startFirstDeal();
    // The planted card does not play on this foundation card, so the move is refused; the undo
    // after it then finds no play to take back. Both must give an empty list of flights.
    testing_support::setBottom(f, 1, testing_support::card(1));
    testing_support::setFoundation(f, testing_support::card(5));
    EXPECT_TRUE(apply(f, game::Move::ofColumn(1)).flights.empty());
    EXPECT_TRUE(apply(f, game::Move::undo()).flights.empty());
}

}  // namespace
