// The decision search against the solver, and on positions built by hand.

#include "game/decision_search.h"

#include <gtest/gtest.h>

#include <atomic>
#include <random>

#include "game/decision_search_sweep.h"
#include "game/hand.h"
#include "game/solver.h"
#include "game/solver_hand.h"
#include "tests/support/random_play.h"
#include "tests/support/small_position.h"

namespace {

using game::ClearVerdict;
using game::Table;
using Kind = ClearVerdict::Kind;

// The solver's answer as a verdict: the most stock left, or -1.
int solvedStock(const Table& t) {
    const game::Solution s = game::solve(t);
    EXPECT_NE(s.verdict, game::Solution::Verdict::Unknown);
    return s.verdict == game::Solution::Verdict::Clearable ? s.stockLeft : -1;
}

void expectAgrees(game::DecisionSearch& search, const Table& t) {
    const int expected = solvedStock(t);
    const ClearVerdict best = search.bestClear(t);
    ASSERT_EQ(best.kind, expected >= 0 ? Kind::Clearable : Kind::NotClearable);
    EXPECT_EQ(best.stockLeft, expected);
    // Asked for exactly the best it clears, for one more it does not.
    if (expected >= 0) {
        const ClearVerdict enough = search.clearsWith(t, expected);
        EXPECT_EQ(enough.kind, Kind::Clearable);
        EXPECT_GE(enough.stockLeft, expected);
    }
    EXPECT_EQ(search.clearsWith(t, expected + 1).kind, Kind::NotClearable);
}

TEST(DecisionSearchTest, AgreesWithTheSolverOnFirstHands) {
    game::DecisionSearch search;
    for (std::uint32_t seed = 0; seed < 12; ++seed) {
        SCOPED_TRACE(seed);
        expectAgrees(search, game::firstHandOf(seed));
    }
}

TEST(DecisionSearchTest, AgreesWithTheSolverOnMidGamePositions) {
    game::DecisionSearch search;
    for (std::uint32_t i = 0; i < 150; ++i) {
        SCOPED_TRACE(i);
        expectAgrees(search, testing_support::midGamePosition(5000 + i, i));
    }
}

// Odd shapes: empty columns, short stocks, jokers anywhere, one memory
// across positions of different cards.
TEST(DecisionSearchTest, AgreesWithTheSolverOnSmallPositions) {
    std::mt19937 rng(2601);
    game::DecisionSearch search;
    for (int i = 0; i < 400; ++i) {
        SCOPED_TRACE(i);
        expectAgrees(search, testing_support::smallPosition(rng, 7, 3, 6));
        if (HasFatalFailure()) {
            return;
        }
    }
}

// The positions after each move of one table share the memory: asked one
// after another, each must still get its own answer.
TEST(DecisionSearchTest, PositionsOfOneHandAskedInTurnKeepTheirOwnAnswers) {
    game::DecisionSearch shared;
    for (std::uint32_t seed = 0; seed < 12; ++seed) {
        const Table start = testing_support::midGamePosition(9000 + seed, seed);
        std::vector<Table> after;
        for (int c = 1; c <= game::kColumnCount; ++c) {
            const game::TColumn& column = start.Columns[c];
            if (column.Count > 0 &&
                game::canPlay(testing_support::valueOf(column.Cards[column.Count]),
                              testing_support::valueOf(start.FoundationCard))) {
                Table t = start;
                t.FoundationCard = column.Cards[column.Count];
                t.Columns[c].Count -= 1;
                after.push_back(t);
            }
        }
        if (start.StockCount > 0) {
            Table t = start;
            t.FoundationCard = t.Stock[t.StockCount];
            t.StockCount -= 1;
            after.push_back(t);
        }
        for (const Table& t : after) {
            game::DecisionSearch fresh;
            const ClearVerdict alone = fresh.bestClear(t);
            const ClearVerdict together = shared.bestClear(t);
            EXPECT_EQ(together.kind, alone.kind);
            EXPECT_EQ(together.stockLeft, alone.stockLeft);
            EXPECT_EQ(shared.clearsWith(t, 0).kind, alone.kind);
        }
    }
}

// A table of hand-picked cards: columns bottom card last, stock turning
// from its end, and the foundation.
Table tableOf(const std::vector<std::vector<game::CardId>>& columns,
              const std::vector<game::CardId>& stock, game::CardId foundation) {
    Table t;
    for (std::size_t c = 0; c < columns.size(); ++c) {
        game::TColumn& column = t.Columns[c + 1];
        column.Count = static_cast<int>(columns[c].size());
        for (std::size_t r = 0; r < columns[c].size(); ++r) {
            column.Cards[r + 1] = columns[c][r];
        }
    }
    t.StockCount = static_cast<int>(stock.size());
    for (std::size_t k = 0; k < stock.size(); ++k) {
        t.Stock[k + 1] = stock[k];
    }
    t.FoundationCard = foundation;
    return t;
}

// Clubs: the card id is the rank; other suits 13 on per suit.
constexpr game::CardId clubs(int rank) {
    return rank;
}
constexpr game::CardId hearts(int rank) {
    return 26 + rank;
}
constexpr game::CardId kJoker = cards::kFirstJoker;

struct HandBuilt {
    const char* name;
    Table table;
    int best;  // the most stock left at a clear, -1 for none
};

class DecisionSearchHandBuiltTest : public testing::TestWithParam<HandBuilt> {};

TEST_P(DecisionSearchHandBuiltTest, KnowsTheBestClear) {
    const HandBuilt& h = GetParam();
    game::DecisionSearch search;
    const ClearVerdict v = search.bestClear(h.table);
    EXPECT_EQ(v.kind, h.best >= 0 ? Kind::Clearable : Kind::NotClearable);
    EXPECT_EQ(v.stockLeft, h.best);
    EXPECT_EQ(solvedStock(h.table), h.best);
}

INSTANTIATE_TEST_SUITE_P(
    Positions, DecisionSearchHandBuiltTest,
    testing::Values(
        HandBuilt{"AlreadyClearedKeepsItsStock", tableOf({}, {clubs(9), clubs(4)}, clubs(1)), 2},
        HandBuilt{"AlreadyClearedWithNoStock", tableOf({}, {}, clubs(1)), 0},
        HandBuilt{"NoStockAndAChainThatStops",
                  tableOf({{clubs(3), clubs(4)}, {hearts(7), clubs(5)}}, {}, clubs(6)), -1},
        HandBuilt{"NoStockAndAChainThatClears",
                  tableOf({{clubs(3), clubs(4)}, {clubs(5)}}, {}, hearts(6)), 0},
        HandBuilt{"NoStockAndNothingPlays", tableOf({{clubs(9)}, {clubs(3)}}, {}, clubs(6)), -1},
        HandBuilt{"NothingPlaysAndTheStockDoesNotHelp",
                  tableOf({{clubs(9)}}, {clubs(1), clubs(12), clubs(2)}, clubs(6)), -1},
        // A joker on the foundation takes any card, and any card takes a joker.
        HandBuilt{"AJokerOnTheFoundationTakesAnything",
                  tableOf({{clubs(9)}, {clubs(2)}}, {clubs(13)}, kJoker), -1},
        HandBuilt{"AJokerBridgesTwoValues",
                  tableOf({{clubs(9), kJoker, clubs(2)}}, {clubs(13)}, clubs(3)), 1},
        // Turning reaches a card that plays; the stock below it is kept.
        HandBuilt{"TurnsJustEnough",
                  tableOf({{clubs(5)}}, {clubs(1), clubs(4), clubs(12), clubs(10)}, clubs(1)), 1},
        // No wrap from king to ace.
        HandBuilt{"KingsDoNotReachAces", tableOf({{clubs(1)}}, {}, clubs(13)), -1}),
    [](const testing::TestParamInfo<HandBuilt>& p) { return std::string(p.param.name); });

// The forward pass follows only what beats its floor, and passes whole
// groups of count vectors that cannot: from any floor below the best it
// still finds the best, from the best or above it finds nothing. The best
// is the depth-first search's, which shares nothing with the pass.
TEST(DecisionSearchTest, TheForwardPassFindsTheBestFromAnyFloorBelowIt) {
    game::DecisionSearch search;
    game::BestStockSweep sweep;
    std::vector<Table> tables;
    for (std::uint32_t seed = 0; seed < 6; ++seed) {
        tables.push_back(game::firstHandOf(seed));
    }
    for (std::uint32_t i = 0; i < 40; ++i) {
        tables.push_back(testing_support::midGamePosition(7000 + i, i));
    }
    int checked = 0;
    for (std::size_t i = 0; i < tables.size(); ++i) {
        SCOPED_TRACE(i);
        const Table& t = tables[i];
        int best = -1;
        while (search.clearsWith(t, best + 1).kind == Kind::Clearable) {
            ++best;
        }
        if (best < 0) {
            continue;
        }
        ++checked;
        const game::solver_detail::Hand hand = game::solver_detail::flatten(t);
        for (int floor = std::max(best - 3, 0); floor <= best + 1; ++floor) {
            SCOPED_TRACE(floor);
            game::StateBudget budget(~std::uint64_t{0}, nullptr, 4096);
            std::uint64_t states = 0;
            ASSERT_TRUE(sweep.run(hand, game::solver_detail::kClearBase + floor, budget, states));
            EXPECT_EQ(sweep.found(), floor < best);
            EXPECT_EQ(sweep.best(), game::solver_detail::kClearBase + std::max(floor, best));
        }
    }
    EXPECT_GE(checked, 20);
}

// The memory tells hands apart by a stamp that wraps after 65,535 hands:
// then it must start clean, not take an old hand's entries for the new one's.
TEST(DecisionSearchTest, ManyHandsLaterTheMemoryStillAnswersRight) {
    game::DecisionSearch search(12);
    const Table hard = game::firstHandOf(3);
    const int best = solvedStock(hard);
    ASSERT_EQ(search.bestClear(hard).stockLeft, best);
    for (int i = 0; i < 70000; ++i) {
        Table other = hard;
        other.Stock[1 + i % game::kStockSize] = 1 + i / game::kStockSize % 52;
        // Asking for more stock than there is learns nothing, but takes the cards.
        ASSERT_EQ(search.clearsWith(other, 99).kind, Kind::NotClearable);
        if (i == 65534 || i == 65535) {
            EXPECT_EQ(search.bestClear(hard).stockLeft, best) << i;
        }
    }
    EXPECT_EQ(search.bestClear(hard).stockLeft, best);
}

TEST(DecisionSearchTest, AskingForMoreStockThanThereIsNeverClears) {
    game::DecisionSearch search;
    const Table t = tableOf({}, {clubs(9), clubs(4)}, clubs(1));
    EXPECT_EQ(search.clearsWith(t, 2).kind, Kind::Clearable);
    EXPECT_EQ(search.clearsWith(t, 3).kind, Kind::NotClearable);
    const ClearVerdict any = search.clearsWith(t, -5);
    EXPECT_EQ(any.kind, Kind::Clearable);
    EXPECT_EQ(any.stockLeft, 2);
}

// A hand that needs many nodes: the first hand the search works hardest on
// among a few.
Table hardHand() {
    return game::firstHandOf(16);
}

TEST(DecisionSearchTest, AnExhaustedBudgetIsUnknown) {
    game::DecisionSearch search;
    game::SearchLimits limits;
    limits.maxNodes = 50;
    const ClearVerdict v = search.bestClear(hardHand(), limits);
    EXPECT_EQ(v.kind, Kind::Unknown);
    EXPECT_LE(v.nodes, 51u);
    EXPECT_EQ(search.clearsWith(hardHand(), 0, limits).kind, Kind::Unknown);
    // What a cut-off call learnt leaves a later full answer right.
    EXPECT_EQ(search.bestClear(hardHand()).stockLeft, solvedStock(hardHand()));
}

TEST(DecisionSearchTest, ACancelledSearchIsUnknown) {
    game::DecisionSearch search;
    std::atomic<int> asked{0};
    game::SearchLimits limits;
    limits.cancelled = [&asked] { return ++asked >= 2; };
    const ClearVerdict v = search.bestClear(hardHand(), limits);
    EXPECT_EQ(v.kind, Kind::Unknown);
    EXPECT_EQ(asked.load(), 2);
    limits.cancelled = [] { return true; };
    const ClearVerdict atOnce = search.clearsWith(hardHand(), 0, limits);
    EXPECT_EQ(atOnce.kind, Kind::Unknown);
    EXPECT_EQ(atOnce.nodes, 0u);
}

}  // namespace

namespace {

// Cancelled at the n-th question, wherever that falls (the first search or
// the forward pass after it): Unknown, asked no more after the yes, and any
// stock it reports is one some clear keeps.
TEST(DecisionSearchTest, ACancelAnywhereStopsAtThatQuestion) {
    const Table t = hardHand();
    const int best = solvedStock(t);
    for (const int n : {1, 2, 3, 5, 20, 60}) {
        SCOPED_TRACE(n);
        game::DecisionSearch search;
        int asked = 0;
        game::SearchLimits limits;
        limits.cancelled = [&asked, n] { return ++asked >= n; };
        const ClearVerdict v = search.bestClear(t, limits);
        EXPECT_EQ(v.kind, Kind::Unknown);
        EXPECT_EQ(asked, n);
        EXPECT_LE(v.stockLeft, best);
        if (v.stockLeft >= 0) {
            EXPECT_EQ(search.clearsWith(t, v.stockLeft).kind, Kind::Clearable);
        }
    }
    // Never yes: the same answer as no question at all.
    game::DecisionSearch search;
    game::SearchLimits never;
    never.cancelled = [] { return false; };
    const ClearVerdict v = search.bestClear(t, never);
    EXPECT_EQ(v.kind, Kind::Clearable);
    EXPECT_EQ(v.stockLeft, best);
}

}  // namespace
