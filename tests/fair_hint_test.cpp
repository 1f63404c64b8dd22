// The fair hint: it sees only what the player sees, answers the same every
// time and on any number of threads, gets forced positions right and stops
// when asked. Its sweep of clearable positions agrees with the solver.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <map>
#include <memory>
#include <random>
#include <vector>

#include "game/clear_search.h"
#include "game/fair_hint.h"
#include "game/hand.h"
#include "game/solver.h"

namespace {

using game::CardId;
using game::FairHint;
using game::FairHintLimits;
using game::Move;
using game::Table;

constexpr CardId card(int rank, cards::Suit suit = cards::Suit::Clubs) {
    return cards::packCard(suit, rank);
}
constexpr CardId kJoker = cards::kFirstJoker;

// A table from its columns (top card first), foundation and stock (the
// next to turn first).
Table tableOf(const std::vector<std::vector<CardId>>& columns, CardId foundation,
              const std::vector<CardId>& stock) {
    Table t;
    for (std::size_t c = 0; c < columns.size(); ++c) {
        game::TColumn& col = t.Columns[c + 1];
        col.Count = static_cast<std::int32_t>(columns[c].size());
        for (std::size_t r = 0; r < columns[c].size(); ++r) {
            col.Cards[r + 1] = columns[c][r];
        }
    }
    t.FoundationCard = foundation;
    t.StockCount = static_cast<std::int32_t>(stock.size());
    for (std::size_t k = 0; k < stock.size(); ++k) {
        t.Stock[stock.size() - k] = stock[k];
    }
    return t;
}

// Little effort, so the tests stay quick under the sanitizers too.
// A pool of threads workers (none: the calling thread alone), kept for the
// whole run as the program keeps its one.
platform::Executor* poolOf(unsigned threads) {
    static std::map<unsigned, std::unique_ptr<platform::Executor>> pools;
    if (threads == 0) {
        return nullptr;
    }
    auto& pool = pools[threads];
    if (!pool) {
        pool = std::make_unique<platform::Executor>(threads);
    }
    return pool.get();
}

FairHintLimits quick(unsigned threads = 2) {
    FairHintLimits limits;
    limits.executor = poolOf(threads);
    limits.effort.samples = 8;
    limits.effort.pointSamples = 2;
    return limits;
}

void expectSame(const FairHint& a, const FairHint& b) {
    EXPECT_EQ(a.best, b.best);
    EXPECT_EQ(a.cancelled, b.cancelled);
    ASSERT_EQ(a.moves.size(), b.moves.size());
    for (std::size_t i = 0; i < a.moves.size(); ++i) {
        EXPECT_EQ(a.moves[i].move, b.moves[i].move);
        EXPECT_EQ(a.moves[i].chance, b.moves[i].chance);
        EXPECT_EQ(a.moves[i].expectedPoints, b.moves[i].expectedPoints);
    }
}

// The first of the first hands where two columns play, after a turn: a
// position with three moves to weigh and a stock to imagine.
Table midHand() {
    for (std::uint32_t seed = 0;; ++seed) {
        Table t = game::firstHandOf(seed);
        t.FoundationCard = t.Stock[t.StockCount];
        t.StockCount -= 1;
        int playable = 0;
        for (int c = 1; c <= game::kColumnCount; ++c) {
            const CardId bottom = t.Columns[c].Cards[t.Columns[c].Count];
            const auto value = [](CardId id) {
                return cards::isJoker(id) ? cards::kJokerValue : cards::rankOf(id);
            };
            playable += game::canPlay(value(bottom), value(t.FoundationCard)) ? 1 : 0;
        }
        if (playable >= 2) {
            return t;
        }
    }
}

TEST(FairHintTest, TheStockOrderChangesNothing) {
    const Table t = midHand();
    Table reordered = t;
    std::reverse(reordered.Stock.begin() + 1, reordered.Stock.begin() + 1 + t.StockCount);
    std::rotate(reordered.Stock.begin() + 1, reordered.Stock.begin() + 4,
                reordered.Stock.begin() + 1 + t.StockCount);
    ASSERT_NE(reordered.Stock, t.Stock);
    EXPECT_EQ(game::visibleOf(reordered), game::visibleOf(t));
    EXPECT_EQ(game::visibleOf(reordered).hash(), game::visibleOf(t).hash());
    const FairHint a = game::fairHint(game::visibleOf(t), quick());
    ASSERT_FALSE(a.moves.empty());
    expectSame(a, game::fairHint(game::visibleOf(reordered), quick()));

    // Written down with the stock in yet another order: the same position.
    std::array<game::VisibleColumn, game::kColumnCount> columns{};
    for (int c = 1; c <= game::kColumnCount; ++c) {
        columns[static_cast<std::size_t>(c - 1)] = game::visibleOf(t).column(c);
    }
    std::vector<CardId> stock(t.Stock.begin() + 1, t.Stock.begin() + 1 + t.StockCount);
    std::sort(stock.rbegin(), stock.rend());
    EXPECT_EQ(game::visibleFrom(columns, t.FoundationCard, stock), game::visibleOf(t));
}

TEST(FairHintTest, SameAnswerEveryTimeOnAnyNumberOfThreads) {
    const game::VisiblePosition p = game::visibleOf(midHand());
    const FairHint one = game::fairHint(p, quick(1));
    expectSame(one, game::fairHint(p, quick(1)));
    expectSame(one, game::fairHint(p, quick(4)));
    expectSame(one, game::fairHint(p, quick(0)));  // the calling thread alone
    EXPECT_EQ(one.moves.size(), 3u);
    for (const game::MoveOdds& m : one.moves) {
        EXPECT_GE(m.chance, 0.0);
        EXPECT_LE(m.chance, 1.0);
        EXPECT_GE(m.expectedPoints, 0.0);
    }
}

struct Forced {
    const char* what;
    Table table;
    Move best;
    std::vector<Move> legal;
    std::vector<double> chance;  // per legal move; -1: not asserted
};

std::vector<Forced> forcedCases() {
    using cards::Suit;
    return {
        {"the last column card plays: it clears at once",
         tableOf({{}, {}, {card(7)}, {}, {}, {}, {}}, card(8), {card(2), card(13), card(1)}),
         Move::ofColumn(3),
         {Move::ofColumn(3), Move::stock()},
         {1.0, 0.0}},
        {"nothing plays: only the stock",
         tableOf({{card(5)}, {card(9)}, {}, {}, {}, {}, {}}, card(1), {card(4), card(8)}),
         Move::stock(),
         {Move::stock()},
         {-1}},
        {"the stock is empty: only the column that plays",
         tableOf({{card(5)}, {card(3, Suit::Hearts), card(2)}, {}, {}, {}, {}, {}}, card(1), {}),
         Move::ofColumn(2),
         {Move::ofColumn(2)},
         {0.0}},
        {"a joker on the foundation, the stock empty: the order that clears",
         tableOf({{card(5), card(7)}, {card(6), card(8)}, {}, {}, {}, {}, {}}, kJoker, {}),
         Move::ofColumn(2),
         {Move::ofColumn(1), Move::ofColumn(2)},
         {0.0, 1.0}},
    };
}

TEST(FairHintTest, ForcedPositionsAreAnsweredRight) {
    for (const Forced& f : forcedCases()) {
        const FairHint h = game::fairHint(game::visibleOf(f.table), quick());
        EXPECT_EQ(h.best, f.best) << f.what;
        std::vector<Move> legal;
        for (const game::MoveOdds& m : h.moves) {
            legal.push_back(m.move);
        }
        EXPECT_EQ(legal, f.legal) << f.what;
        ASSERT_EQ(h.moves.size(), f.chance.size()) << f.what;
        for (std::size_t i = 0; i < f.chance.size(); ++i) {
            if (f.chance[i] >= 0) {
                EXPECT_EQ(h.moves[i].chance, f.chance[i]) << f.what << ", move " << i;
            }
        }
    }
}

TEST(FairHintTest, NoLegalMoveGivesNone) {
    const Table stuck = tableOf({{card(5)}, {card(9)}, {}, {}, {}, {}, {}}, card(1), {});
    const FairHint h = game::fairHint(game::visibleOf(stuck), quick());
    EXPECT_EQ(h.best, Move::none());
    EXPECT_TRUE(h.moves.empty());
    EXPECT_FALSE(h.cancelled);
}

TEST(FairHintTest, ACancelReturnsWithNothing) {
    const game::VisiblePosition p = game::visibleOf(game::firstHandOf(7));
    // At once, and after a few questions (one thread, so always the same).
    for (const int yesAt : {1, 3}) {
        FairHintLimits limits = quick(1);
        int asked = 0;
        limits.cancelled = [&asked, yesAt] { return ++asked >= yesAt; };
        const FairHint h = game::fairHint(p, limits);
        EXPECT_TRUE(h.cancelled) << yesAt;
        EXPECT_EQ(h.best, Move::none()) << yesAt;
        EXPECT_TRUE(h.moves.empty()) << yesAt;
        EXPECT_EQ(asked, yesAt);
    }
    // Several threads asking: each question is one call at a time.
    FairHintLimits limits = quick(4);
    std::atomic<int> asked{0};
    limits.cancelled = [&asked] { return ++asked >= 2; };
    EXPECT_TRUE(game::fairHint(p, limits).cancelled);
}

// The sweep against the solver, on positions after a turn: first hands with
// columns cut short and the stock turned down, at random.
TEST(ClearTableTest, AgreesWithTheSolver) {
    std::mt19937 random(20261224);
    const std::function<bool()> never;
    int clearable = 0;
    int blocked = 0;
    for (std::uint32_t seed = 0; seed < 60; ++seed) {
        Table t = game::firstHandOf(seed * 7919u);
        for (int c = 1; c <= game::kColumnCount; ++c) {
            t.Columns[c].Count = static_cast<std::int32_t>(random() % 6);
        }
        t.StockCount = 1 + static_cast<std::int32_t>(random() % game::kStockSize);
        game::ClearTable sweep;
        ASSERT_TRUE(sweep.build(t, never));
        for (int s = t.StockCount - 1; s >= 0; s -= 5) {
            Table after = t;
            after.FoundationCard = t.Stock[s + 1];
            after.StockCount = s;
            game::solver_detail::Counts counts = 0;
            for (int c = 1; c <= game::kColumnCount; ++c) {
                counts += static_cast<game::solver_detail::Counts>(t.Columns[c].Count)
                          << (3 * (c - 1));
            }
            const bool solved = game::solve(after).verdict == game::Solution::Verdict::Clearable;
            EXPECT_EQ(sweep.clearableAfterTurn(counts, s), solved) << seed << " " << s;
            (solved ? clearable : blocked) += 1;
        }
    }
    // Both answers were put to the test.
    EXPECT_GT(clearable, 10);
    EXPECT_GT(blocked, 10);
}

TEST(ClearTableTest, StopsWhenAsked) {
    game::ClearTable sweep;
    EXPECT_FALSE(sweep.build(game::firstHandOf(3), [] { return true; }));
}

}  // namespace
