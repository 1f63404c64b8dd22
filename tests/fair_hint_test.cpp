// The fair hint: it sees only what the player sees, answers the same every
// time and on any number of threads, gets forced positions right and stops
// when asked. Its exact play agrees with weighing every turn card by card,
// and it states 0% and 100% only when they are proven.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <vector>

#include "game/decision_search.h"
#include "game/fair_calibration.h"
#include "game/fair_hint.h"
#include "game/fair_sampled.h"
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
    // A budget that runs out part way: the orders it counts are the same.
    FairHintLimits tight = quick(1);
    tight.effort.samples = 32;
    tight.effort.maxNodes = 300'000;
    tight.effort.tieNodes = 5'000;
    const FairHint cut = game::fairHint(p, tight);
    EXPECT_GT(cut.orders, 0);
    EXPECT_LT(cut.orders, 32);
    for (const unsigned threads : {0u, 4u}) {
        tight.executor = poolOf(threads);
        const FairHint again = game::fairHint(p, tight);
        expectSame(cut, again);
        EXPECT_EQ(cut.orders, again.orders);
        EXPECT_EQ(cut.clears, again.clears);
        EXPECT_EQ(cut.slack, again.slack);
    }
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

double bruteTurn(const Table& t);

// The best chance of clearing, weighed card by card: every unseen card
// turned next with equal chance, every choice the best one. Slow but plain.
double bruteChance(const Table& t) {
    if (t.CardsLeft == 0) {
        return 1.0;
    }
    const auto value = [](CardId id) {
        return cards::isJoker(id) ? cards::kJokerValue : cards::rankOf(id);
    };
    double best = 0.0;
    for (int c = 1; c <= game::kColumnCount; ++c) {
        const game::TColumn& col = t.Columns[c];
        if (col.Count > 0 && game::canPlay(value(col.Cards[col.Count]), value(t.FoundationCard))) {
            Table next = t;
            next.FoundationCard = col.Cards[col.Count];
            next.Columns[c].Count -= 1;
            next.CardsLeft -= 1;
            best = std::max(best, bruteChance(next));
        }
    }
    if (t.StockCount > 0) {
        best = std::max(best, bruteTurn(t));
    }
    return best;
}

// The chance once the next card is turned, each unseen card in turn.
double bruteTurn(const Table& t) {
    double sum = 0.0;
    for (int k = 1; k <= t.StockCount; ++k) {
        Table next = t;
        std::swap(next.Stock[k], next.Stock[t.StockCount]);
        next.FoundationCard = next.Stock[t.StockCount];
        next.StockCount -= 1;
        sum += bruteChance(next);
    }
    return sum / t.StockCount;
}

Table withCardsLeft(Table t);

// The same after move; a turn is weighed over every card it may show.
double bruteChanceAfter(const Table& t, const Move& move) {
    if (move.kind == Move::Kind::Column) {
        Table next = t;
        game::TColumn& col = next.Columns[move.column];
        next.FoundationCard = col.Cards[col.Count];
        col.Count -= 1;
        return bruteChance(withCardsLeft(next));
    }
    return bruteTurn(t);
}

Table withCardsLeft(Table t) {
    t.CardsLeft = 0;
    for (int c = 1; c <= game::kColumnCount; ++c) {
        t.CardsLeft += t.Columns[c].Count;
    }
    return t;
}

// Small hands cut from first hands: a few column cards, a few stock cards,
// so that the card-by-card weighing stays quick.
std::vector<Table> smallHands() {
    std::mt19937 random(20270102);
    std::vector<Table> hands;
    for (std::uint32_t seed = 0; hands.size() < 60; ++seed) {
        Table t = game::firstHandOf(seed * 104729u);
        for (int c = 1; c <= game::kColumnCount; ++c) {
            t.Columns[c].Count = static_cast<std::int32_t>(random() % 4);
        }
        t.StockCount = 2 + static_cast<std::int32_t>(random() % 5);
        hands.push_back(withCardsLeft(t));
    }
    return hands;
}

TEST(FairHintTest, ExactPlayAgreesWithWeighingEveryCard) {
    FairHintLimits limits = quick(0);
    limits.effort.exactStock = game::kStockSize;
    int sure = 0;
    int lost = 0;
    int between = 0;
    for (const Table& t : smallHands()) {
        const FairHint h = game::fairHint(game::visibleOf(t), limits);
        ASSERT_TRUE(h.exact);
        double best = 0.0;
        for (const game::MoveOdds& m : h.moves) {
            const double expected = bruteChanceAfter(t, m.move);
            EXPECT_NEAR(m.chance, expected, 1e-12);
            // Sure and lost are exact, not merely near.
            EXPECT_EQ(m.chance == 1.0, expected > 1.0 - 1e-12);
            EXPECT_EQ(m.chance == 0.0, expected < 1e-12);
            best = std::max(best, m.chance);
        }
        if (!h.moves.empty()) {
            EXPECT_EQ(h.moves[static_cast<std::size_t>(std::find_if(h.moves.begin(), h.moves.end(),
                                                                    [&](const game::MoveOdds& m) {
                                                                        return m.move == h.best;
                                                                    }) -
                                                       h.moves.begin())]
                          .chance,
                      best);
            (best == 1.0 ? sure : best == 0.0 ? lost : between) += 1;
        }
    }
    // Each kind of answer was put to the test.
    EXPECT_GT(sure, 3);
    EXPECT_GT(lost, 3);
    EXPECT_GE(between, 3);
}

TEST(FairHintTest, EarlyInAHandTheChanceIsNeverSureNorLost) {
    for (const std::uint32_t seed : {1u, 2u, 3u}) {
        const FairHint h = game::fairHint(game::visibleOf(game::firstHandOf(seed)), quick());
        ASSERT_FALSE(h.moves.empty());
        EXPECT_FALSE(h.exact);
        for (const game::MoveOdds& m : h.moves) {
            EXPECT_GT(m.chance, 0.0) << seed;
            EXPECT_LT(m.chance, 1.0) << seed;
        }
    }
}

// Stock cards that never play on a 4, a 5 or a 6.
std::vector<CardId> farStock() {
    std::vector<CardId> stock;
    for (const int rank : {1, 11, 12, 13}) {
        for (const cards::Suit suit : {cards::Suit::Hearts, cards::Suit::Spades}) {
            stock.push_back(card(rank, suit));
        }
    }
    return stock;
}

TEST(FairHintTest, MovesLeftFarBehindAreAskedNoMore) {
    struct Race {
        const char* what;
        Table table;
        int orders;               // looked at
        std::vector<int> judged;  // per legal move
    };
    const std::vector<Race> races = {
        // The 5 clears at once; a turn buries the foundation under a card
        // nothing plays on. One batch settles it.
        {"decided", withCardsLeft(tableOf({{card(5)}}, card(4), farStock())), 8, {8, 8}},
        // Either 5 leaves the other 5 stranded, and so does a turn: never
        // decided, so every order is looked at.
        {"even",
         withCardsLeft(tableOf({{card(5)}, {card(5, cards::Suit::Hearts)}}, card(4), farStock())),
         32,
         {32, 32, 32}},
    };
    const game::fair_detail::SampleBudget budget{32, 8, 10'000'000, 100'000, 2, 0, 0, 0};
    for (const Race& r : races) {
        const game::VisiblePosition p = game::visibleOf(r.table);
        const std::function<bool()> never;
        game::fair_detail::Stop stop(never);
        const game::fair_detail::Sampled s = game::fair_detail::sampleMoves(
            p, game::fair_detail::legalMoves(p), budget, poolOf(2), stop);
        EXPECT_EQ(s.orders, r.orders) << r.what;
        EXPECT_EQ(s.judged, r.judged) << r.what;
    }
}

TEST(FairHintTest, TiesByBestStockSumTheMostEachClearKeeps) {
    // With budgets that never bind, the tally is that of asking every move
    // on every order for its best clear: clears for all, stock for the tied.
    const std::function<bool()> never;
    int withTies = 0;
    for (const std::uint32_t seed : {3u, 11u}) {
        const game::VisiblePosition p = game::visibleOf(game::firstHandOf(seed));
        const std::vector<Move> moves = game::fair_detail::legalMoves(p);
        const game::fair_detail::SampleBudget budget{12,  12, 1'000'000'000'000, 1'000'000'000,
                                                     100, 0,  1'000'000'000'000, 1'000'000'000,
                                                     true};
        game::fair_detail::Stop stop(never);
        const game::fair_detail::Sampled s =
            game::fair_detail::sampleMoves(p, moves, budget, poolOf(2), stop);
        std::vector<game::fair_detail::MoveTally> plain(moves.size());
        game::DecisionSearch search;
        for (int i = 0; i < 12; ++i) {
            const Table table = game::fair_detail::tableOf(p, game::fair_detail::orderOf(p, i));
            for (std::size_t m = 0; m < moves.size(); ++m) {
                const Table next = game::fair_detail::after(table, moves[m]);
                const game::ClearVerdict v = search.bestClear(next);
                const int left = next.CardsLeft == 0                             ? next.StockCount
                                 : v.kind == game::ClearVerdict::Kind::Clearable ? v.stockLeft
                                                                                 : -1;
                plain[m].clears += left >= 0 ? 1 : 0;
                plain[m].slack += std::max(left, 0);
            }
        }
        int top = 0;
        for (const auto& t : plain) {
            top = std::max(top, t.clears);
        }
        int tied = 0;
        for (std::size_t m = 0; m < moves.size(); ++m) {
            EXPECT_EQ(s.moves[m].clears, plain[m].clears) << seed << " move " << m;
            if (plain[m].clears == top) {
                ++tied;
            }
        }
        withTies += tied >= 2 && top > 0 ? 1 : 0;
        for (std::size_t m = 0; m < moves.size() && tied >= 2 && top > 0; ++m) {
            if (plain[m].clears == top) {
                EXPECT_EQ(s.moves[m].slack, plain[m].slack) << seed << " move " << m;
            }
        }
    }
    EXPECT_GT(withTies, 0);  // else the stock went untested
}

TEST(FairHintTest, ASearchCutShortNeverProvesAHandLost) {
    // No clear is found within one node a move, yet orders that clear exist:
    // the chance stays above nothing.
    FairHintLimits limits = quick();
    limits.effort.moveNodes = 1;
    const FairHint h = game::fairHint(game::visibleOf(game::firstHandOf(5)), limits);
    ASSERT_FALSE(h.moves.empty());
    EXPECT_EQ(h.clears, 0);
    for (const game::MoveOdds& m : h.moves) {
        EXPECT_GT(m.chance, 0.0);
    }
}

TEST(FairHintTest, NoOrderThatCanClearIsProvenLost) {
    // The 7 needs a 6, an 8 or a joker to lie on, and there is none: lost
    // whatever the stock's order, though the stock is long.
    std::vector<CardId> stock;
    for (const int rank : {1, 2, 3, 4, 10, 11, 12, 13}) {
        stock.push_back(card(rank, cards::Suit::Hearts));
        stock.push_back(card(rank, cards::Suit::Spades));
    }
    const Table t =
        withCardsLeft(tableOf({{card(7)}, {card(2), card(3)}, {}, {}, {}, {}, {}}, card(4), stock));
    const FairHint h = game::fairHint(game::visibleOf(t), quick());
    ASSERT_FALSE(h.exact);
    ASSERT_FALSE(h.moves.empty());
    for (const game::MoveOdds& m : h.moves) {
        EXPECT_EQ(m.chance, 0.0);
    }
}

TEST(FairHintTest, TheCalibrationKeepsToItsEnds) {
    for (int stock = 1; stock <= game::kStockSize; ++stock) {
        for (const int orders : {1, 16, 64}) {
            double last = 0.0;
            for (int clears = 0; clears <= orders; ++clears) {
                const double c = game::fair_detail::calibratedChance(stock, clears, orders);
                EXPECT_GT(c, 0.0) << stock << " " << clears << "/" << orders;
                EXPECT_LT(c, 1.0) << stock << " " << clears << "/" << orders;
                EXPECT_GE(c, last) << stock << " " << clears << "/" << orders;
                last = c;
            }
        }
    }
    // Bins at the ends hold only their own share.
    EXPECT_EQ(game::fair_detail::shareBinOf(0, 64), 0);
    EXPECT_EQ(game::fair_detail::shareBinOf(1, 64), 1);
    EXPECT_EQ(game::fair_detail::shareBinOf(63, 64), 10);
    EXPECT_EQ(game::fair_detail::shareBinOf(64, 64), 11);
    // No order counted is not the same as none clearing.
    EXPECT_EQ(game::fair_detail::shareBinOf(0, 0), 12);
    EXPECT_GT(game::fair_detail::calibratedChance(19, 0, 0), 0.0);
    EXPECT_LT(game::fair_detail::calibratedChance(19, 0, 0), 1.0);
}

}  // namespace
