// Every line the solver gives, played through the real game move by move, is
// legal and scores exactly what the solver claims: for first
// hands of many seeds and for positions reached by random play.

#include <gtest/gtest.h>

#include <random>

#include "game/hand.h"
#include "game/solver.h"
#include "tests/support/game_fixture.h"

namespace {

using game::Move;
using game::Outcome;
using game::Solution;
using testing_support::GameFixture;

// Deals a game from a seed, solves its table and plays the solver's line through that game,
// comparing each outcome and the final score. A seed is a count of milliseconds into the day,
// split here for the clock: 86399999 becomes 23, 59, 59 and 999. Both tests build their fixture on
// this clock and must call startFirstDeal before the replay; the second also makes random moves in
// between.
platform::Clock clockAt(std::uint32_t seed) {
    return testing_support::fixedClock(
        static_cast<int>(seed / 3600000), static_cast<int>(seed / 60000 % 60),
        static_cast<int>(seed / 1000 % 60), static_cast<int>(seed % 1000));
}

// Solves the game's table as it stands and plays its line.
void expectLinePlaysAsClaimed(GameFixture& f) {
    // A copy, because playing the line changes the game's table and the gain is measured from this
    // score.
    const game::Table before = f.game.table();
    const Solution s = game::solve(before);
    ASSERT_NE(s.verdict, Solution::Verdict::Unknown);
    std::int32_t columnPoints = 0;
    for (std::size_t i = 0; i < s.line.size(); ++i) {
        const Move move = s.line[i];
        const bool turn = move == Move::stock();
        const bool last = i + 1 == s.line.size();
        if (!turn) {
            ASSERT_EQ(move.kind, Move::Kind::Column);
            const auto& col = f.game.table().Columns[move.column];
            ASSERT_GT(col.Count, 0);
            // Cards count from 1, so Cards[Count] is the open one. It has to be read before apply
            // plays it.
            columnPoints += f.store.GetUser2(col.Cards[col.Count]);
        }
        if (s.verdict == Solution::Verdict::Clearable && last) {
            // Compared before the clearing move, so the check does not depend on what the game
            // does with the stock afterwards.
            ASSERT_EQ(f.game.table().StockCount, s.stockLeft);
        }
        const Outcome outcome = f.game.apply(move).outcome;
        // HandCleared is accepted on the last move only, so a line that clears too early fails as
        // well.
        const Outcome expected = turn ? Outcome::Turned
                                 : s.verdict == Solution::Verdict::Clearable && last
                                     ? Outcome::HandCleared
                                     : Outcome::Played;
        ASSERT_EQ(outcome, expected) << "move " << i << " (column " << move.column << ")";
    }
    const std::int32_t gained = f.game.table().Score - before.Score;
    if (s.verdict == Solution::Verdict::Clearable) {
        // Each stock card left adds a point: column cards worth 180 with 3 cards left must gain
        // 183 plus kHandBonus.
        EXPECT_EQ(gained, columnPoints + game::kHandBonus + s.stockLeft);
    } else {
        EXPECT_EQ(gained, s.points);
        EXPECT_EQ(columnPoints, s.points);
        EXPECT_EQ(f.game.table().StockCount, 0);
        EXPECT_TRUE(f.game.CheckifStuck());
        EXPECT_EQ(f.game.TakeCard(), Outcome::Blocked);
    }
}

TEST(SolverReplayTest, FirstHandsOfSeedsPlayAsClaimed) {
    std::mt19937 rng(5);
    for (int i = 0; i < 24; ++i) {
        // Seeds 0 to 7 are always tried; the other 16 are drawn from the whole day by a generator
        // with a fixed start.
        const std::uint32_t seed =
            i < 8 ? static_cast<std::uint32_t>(i)
                  : std::uniform_int_distribution<std::uint32_t>(0, 86399999)(rng);
        SCOPED_TRACE(seed);
        GameFixture f(clockAt(seed));
        f.game.startFirstDeal();
        // The game deals exactly the hand the seed names.
        const game::Table hand = game::firstHandOf(seed);
        ASSERT_EQ(f.game.table().Deck, hand.Deck);
        ASSERT_EQ(f.game.table().FoundationCard, hand.FoundationCard);
        expectLinePlaysAsClaimed(f);
    }
}

TEST(SolverReplayTest, PositionsAfterRandomPlayPlayAsClaimed) {
    std::mt19937 rng(11);
    for (int i = 0; i < 24; ++i) {
        const std::uint32_t seed = std::uniform_int_distribution<std::uint32_t>(0, 86399999)(rng);
        SCOPED_TRACE(seed);
        GameFixture f(clockAt(seed));
        f.game.startFirstDeal();
        // Random moves that neither clear the hand nor end the game.
        const int moves = std::uniform_int_distribution<int>(1, 30)(rng);
        for (int m = 0; m < moves; ++m) {
            const int move = std::uniform_int_distribution<int>(0, 7)(rng);
            // A skipped move still uses up its turn, so fewer than moves may be played. 0 stands
            // for the stock, 1 to 7 for the columns.
            if (f.game.table().CardsLeft == 1 || (move == 0 && f.game.table().StockCount == 0)) {
                continue;
            }
            f.game.apply(move == 0 ? Move::stock() : Move::ofColumn(move));
        }
        expectLinePlaysAsClaimed(f);
    }
}

}  // namespace
