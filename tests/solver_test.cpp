// The solver against a search of its own: every move sequence of small
// positions, with no bound and no dominance, only the exact value of each
// position kept. Both must agree on the verdict and the optimum, and the
// solver's line must reach what it claims.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <map>
#include <random>
#include <tuple>
#include <vector>

#include "game/hand.h"
#include "game/solver.h"
#include "tests/support/small_position.h"

namespace {

using game::Solution;
using game::Table;

std::int32_t valueOf(game::CardId card) {
    return cards::isJoker(card) ? cards::kJokerValue : cards::rankOf(card);
}

// Ranks a result as the solver must: any clear above any points, then more
// stock.
constexpr std::int32_t kClear = 1000;

// The best rank from a position by trying every move.
class BruteForce {
  public:
    explicit BruteForce(const Table& t) : t_(t) {}

    std::int32_t best() {
        std::array<int, 8> count{};
        for (int c = 1; c <= 7; ++c) {
            count[c] = t_.Columns[c].Count;
        }
        return from(count, t_.StockCount, t_.FoundationCard, 0);
    }

  private:
    std::int32_t from(std::array<int, 8>& count, int stock, game::CardId top, std::int32_t points) {
        const auto key = std::make_tuple(count, stock, top);
        if (const auto it = memo_.find(key); it != memo_.end()) {
            return it->second;  // the points follow from the counts
        }
        bool empty = true;
        std::int32_t best = points;
        for (int c = 1; c <= 7; ++c) {
            if (count[c] == 0) {
                continue;
            }
            empty = false;
            const game::CardId card = t_.Columns[c].Cards[count[c]];
            if (game::canPlay(valueOf(card), valueOf(top))) {
                --count[c];
                best = std::max(best,
                                from(count, stock, card, points + game::cardPoints(valueOf(card))));
                ++count[c];
            }
        }
        if (empty) {
            best = kClear + stock;
        } else if (stock > 0) {
            best = std::max(best, from(count, stock - 1, t_.Stock[stock], points));
        }
        memo_[key] = best;
        return best;
    }

    const Table& t_;
    std::map<std::tuple<std::array<int, 8>, int, game::CardId>, std::int32_t> memo_;
};

struct Replayed {
    bool legal = true;
    bool cleared = false;
    bool stuck = false;
    int stock = 0;
    std::int32_t points = 0;
};

// Plays line on a copy of the position by the rules' predicates alone.
Replayed replay(Table t, const std::vector<game::Move>& line) {
    Replayed r;
    int left = 0;
    for (int c = 1; c <= 7; ++c) {
        left += t.Columns[c].Count;
    }
    r.cleared = left == 0;
    for (const game::Move& m : line) {
        const int move = m.column;
        const bool turn = m == game::Move::stock() && t.StockCount > 0;
        const bool play = m.kind == game::Move::Kind::Column && move >= 1 && move <= 7 &&
                          t.Columns[move].Count > 0 &&
                          game::canPlay(valueOf(t.Columns[move].Cards[t.Columns[move].Count]),
                                        valueOf(t.FoundationCard));
        // Nothing follows a clear.
        r.legal = r.legal && !r.cleared && (turn || play);
        if (!r.legal) {
            break;
        }
        if (turn) {
            t.FoundationCard = t.Stock[t.StockCount--];
        } else {
            const game::CardId card = t.Columns[move].Cards[t.Columns[move].Count--];
            t.FoundationCard = card;
            r.points += game::cardPoints(valueOf(card));
            r.cleared = --left == 0;
        }
    }
    r.stock = t.StockCount;
    r.stuck = t.StockCount == 0;
    for (int c = 1; c <= 7; ++c) {
        const auto& col = t.Columns[c];
        if (col.Count > 0 &&
            game::canPlay(valueOf(col.Cards[col.Count]), valueOf(t.FoundationCard))) {
            r.stuck = false;
        }
    }
    return r;
}

// The solver's answer held against the brute force and its own line.
void expectAgrees(const Table& t, const Solution& s) {
    const std::int32_t best = BruteForce(t).best();
    const Replayed r = replay(t, s.line);
    ASSERT_TRUE(r.legal);
    if (best >= kClear) {
        ASSERT_EQ(s.verdict, Solution::Verdict::Clearable);
        EXPECT_EQ(s.stockLeft, best - kClear);
        EXPECT_TRUE(r.cleared);
        EXPECT_EQ(r.stock, s.stockLeft);
    } else {
        ASSERT_EQ(s.verdict, Solution::Verdict::Blocked);
        EXPECT_EQ(s.points, best);
        EXPECT_EQ(r.points, s.points);
        EXPECT_TRUE(r.stuck) << "the line stops before the table is stuck";
    }
}

struct Shape {
    int maxColumns;
    int maxRows;
    int maxStock;
    int positions;
};

class SolverAgreesTest : public testing::TestWithParam<Shape> {};

TEST_P(SolverAgreesTest, WithEveryMoveSequenceOnSmallPositions) {
    const Shape shape = GetParam();
    std::mt19937 rng(
        static_cast<std::uint32_t>(shape.maxColumns * 100 + shape.maxRows * 10 + shape.maxStock));
    for (int i = 0; i < shape.positions; ++i) {
        const Table t =
            testing_support::smallPosition(rng, shape.maxColumns, shape.maxRows, shape.maxStock);
        SCOPED_TRACE(i);
        expectAgrees(t, game::solve(t));
        if (HasFatalFailure()) {
            return;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Shapes, SolverAgreesTest,
                         testing::Values(Shape{2, 5, 19, 1000},  // deep columns, the whole stock
                                         Shape{4, 3, 6, 1500},   // more columns, short stock
                                         Shape{7, 2, 4, 800},    // every column
                                         Shape{3, 4, 0, 500}));  // no stock: one chain

TEST(SolverTest, JokersOnTheFoundationAndInTheStockAndColumns) {
    // 5 over a joker over 9; the foundation a joker, the stock a joker then 4.
    Table t;
    t.Columns[1].Count = 3;
    t.Columns[1].Cards = {0, 5, 110, 9, 0, 0};
    t.Columns[2].Count = 1;
    t.Columns[2].Cards = {0, 2, 0, 0, 0, 0};
    t.StockCount = 2;
    t.Stock[1] = 4;
    t.Stock[2] = 111;
    t.FoundationCard = 112;
    const Solution s = game::solve(t);
    expectAgrees(t, s);
    EXPECT_EQ(s.verdict, Solution::Verdict::Clearable);
}

TEST(SolverTest, AnEmptyTableIsClearedWithItsStock) {
    Table t;
    t.StockCount = 7;
    t.FoundationCard = 1;
    const Solution s = game::solve(t);
    EXPECT_EQ(s.verdict, Solution::Verdict::Clearable);
    EXPECT_EQ(s.stockLeft, 7);
    EXPECT_TRUE(s.line.empty());
}

TEST(SolverTest, PastTheBudgetItAnswersUnknown) {
    const Solution s = game::solve(game::firstHandOf(0), {.maxStates = 100, .cancelled = {}});
    EXPECT_EQ(s.verdict, Solution::Verdict::Unknown);
    EXPECT_TRUE(s.line.empty());
    EXPECT_LE(s.states, 101u);
}

// Cancelled once `after` states are visited, in whichever pass that falls:
// the search stops at its next question with no answer.
TEST(SolverTest, ACancelledSearchStopsAtItsNextQuestion) {
    constexpr std::uint64_t kEvery = game::kCancelCheckEvery;
    const Table t = game::firstHandOf(0);
    const std::uint64_t all = game::solve(t).states;
    ASSERT_GT(all, 8 * kEvery) << "pick a harder hand";
    for (const std::uint64_t after :
         {std::uint64_t{0}, std::uint64_t{1}, kEvery, 3 * kEvery + 5, all / 2, all - 2 * kEvery}) {
        SCOPED_TRACE(after);
        game::SolverLimits limits;
        limits.cancelled = [after](std::uint64_t visited) { return visited >= after; };
        const Solution s = game::solve(t, limits);
        EXPECT_TRUE(s.cancelled);
        EXPECT_EQ(s.verdict, Solution::Verdict::Unknown);
        EXPECT_TRUE(s.line.empty());
        EXPECT_GE(s.states, after);
        // Already cancelled: asked before the first state.
        EXPECT_LE(s.states, after == 0 ? 1 : after + kEvery);
    }
}

TEST(SolverTest, ACancelQuestionThatNeverSaysYesChangesNothing) {
    for (const std::uint32_t seed : {0u, 6u, 27u}) {
        SCOPED_TRACE(seed);
        const Table t = game::firstHandOf(seed);
        const Solution plain = game::solve(t);
        std::vector<std::uint64_t> asked;
        game::SolverLimits limits;
        limits.cancelled = [&asked](std::uint64_t visited) {
            asked.push_back(visited);
            return false;
        };
        const Solution s = game::solve(t, limits);
        EXPECT_FALSE(s.cancelled);
        EXPECT_EQ(s.verdict, plain.verdict);
        EXPECT_EQ(s.line, plain.line);
        EXPECT_EQ(s.stockLeft, plain.stockLeft);
        EXPECT_EQ(s.points, plain.points);
        EXPECT_EQ(s.states, plain.states);
        // Asked before the first state, then at every kCancelCheckEvery.
        ASSERT_FALSE(asked.empty());
        for (std::size_t i = 0; i < asked.size(); ++i) {
            EXPECT_EQ(asked[i], i * game::kCancelCheckEvery);
        }
        EXPECT_GE(asked.back() + game::kCancelCheckEvery, s.states);
    }
    // The budget still ends a search that is never cancelled.
    game::SolverLimits small{.maxStates = 100, .cancelled = [](std::uint64_t) { return false; }};
    const Solution s = game::solve(game::firstHandOf(0), small);
    EXPECT_EQ(s.verdict, Solution::Verdict::Unknown);
    EXPECT_FALSE(s.cancelled);
    EXPECT_LE(s.states, 101u);
}

TEST(SolverTest, FirstHandsAgreeWithTheirOwnLines) {
    for (std::uint32_t seed : {0u, 1u, 6u, 27u, 86399999u}) {
        const Table t = game::firstHandOf(seed);
        const Solution s = game::solve(t);
        const Replayed r = replay(t, s.line);
        SCOPED_TRACE(seed);
        ASSERT_NE(s.verdict, Solution::Verdict::Unknown);
        EXPECT_TRUE(r.legal);
        if (s.verdict == Solution::Verdict::Clearable) {
            EXPECT_TRUE(r.cleared);
            EXPECT_EQ(r.stock, s.stockLeft);
        } else {
            EXPECT_TRUE(r.stuck);
            EXPECT_EQ(r.points, s.points);
        }
        EXPECT_GT(s.states, 0u);
    }
}

}  // namespace

// One search memory for hands of every shape in turn, as --solve and the
// census use it: nothing one hand leaves in it may reach the next.
TEST(SolverTest, OneMemoryForManyHandsAnswersAsFreshOnes) {
    constexpr std::array<Shape, 6> kShapes{
        {{2, 5, 19, 0}, {4, 3, 6, 0}, {7, 2, 4, 0}, {3, 4, 0, 0}, {1, 5, 12, 0}, {5, 2, 10, 0}}};
    std::mt19937 rng(11);
    game::DecisionSearch shared;
    for (int i = 0; i < 600; ++i) {
        SCOPED_TRACE(i);
        const bool first = i % 60 == 0;
        const Shape& shape = kShapes[static_cast<std::size_t>(i) % kShapes.size()];
        const Table t = first ? game::firstHandOf(static_cast<std::uint32_t>(i))
                              : testing_support::smallPosition(rng, shape.maxColumns, shape.maxRows,
                                                               shape.maxStock);
        const Solution s = game::solve(shared, t);
        if (!first) {
            expectAgrees(t, s);
            continue;
        }
        const Solution fresh = game::solve(t);
        EXPECT_EQ(s.verdict, fresh.verdict);
        EXPECT_EQ(s.stockLeft, fresh.stockLeft);
        EXPECT_EQ(s.points, fresh.points);
        EXPECT_EQ(s.line, fresh.line);
        EXPECT_EQ(s.states, fresh.states);
    }
}
