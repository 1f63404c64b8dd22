// Two passes. The first asks, for every order and move, whether the move
// still clears with a little stock to spare: a search that stops at its
// first such clear, cut short past a cap, for a clear is found fast or
// rarely at all and a failure costs tens of times a clear to prove. Moves race: one left far behind
// is asked no more. The second is for ties only: of the moves that clear the most orders, how much
// stock their clears can keep, which costs more to prove and so is asked only where it decides
// something.
#include "game/fair_sampled.h"

#include <algorithm>

#include "game/fair_clear.h"

namespace game::fair_detail {

namespace {

// Orders handed to the pool at once after the first batch: after each batch
// the budget and the race are looked at again.
constexpr int kBatch = 8;

struct OrderResult {
    std::uint64_t nodes = 0;
    std::vector<int> stockLeft;  // per move; -1 when not cleared or not asked
};

// Runs work(i, clearer, result) on orders from..from+count-1 on the pool.
// The clearer forgets first, so the work done, on which every budget rests,
// is the same whichever thread did what before. clearers holds one per slot
// of pool, kept for the whole hint: each holds megabytes, so made again per
// batch they would churn the allocator of every worker.
template <typename Work>
void runBatch(int from, int count, platform::Executor* pool, Stop& stop,
              std::vector<OrderResult>& results, std::vector<Clearer>& clearers, const Work& work) {
    forEachSlot(pool, count, [&](int item, unsigned slot) {
        const int i = from + item;
        OrderResult& result = results[static_cast<std::size_t>(i)];
        if (stop.stopped()) {
            return;
        }
        Clearer& clearer = clearers[slot];
        clearer.forget();
        result.nodes = work(i, clearer, result);
    });
}

}  // namespace

Sampled sampleMoves(const VisiblePosition& position, const std::vector<Move>& moves,
                    const SampleBudget& budget, platform::Executor* pool, Stop& stop) {
    const int most = std::max(1, budget.orders);
    std::vector<Clearer> clearers(pool != nullptr ? pool->threads() + 1 : 1);
    std::vector<OrderResult> first(static_cast<std::size_t>(most));
    Sampled sampled;
    sampled.moves.assign(moves.size(), MoveTally{});
    sampled.judged.assign(moves.size(), 0);
    std::vector<bool> racing(moves.size(), true);
    int looked = 0;
    std::uint64_t spent = 0;
    while (looked < most && spent < budget.maxNodes && !stop.stopped()) {
        const int count =
            std::min(looked == 0 ? std::max(budget.fewest, 1) : kBatch, most - looked);
        runBatch(looked, count, pool, stop, first, clearers,
                 [&](int i, Clearer& clearer, OrderResult& result) {
                     const Table table = tableOf(position, orderOf(position, i));
                     std::uint64_t used = 0;
                     result.stockLeft.assign(moves.size(), -1);
                     for (std::size_t m = 0; m < moves.size(); ++m) {
                         if (!racing[m]) {
                             continue;
                         }
                         const Table next = after(table, moves[m]);
                         if (next.CardsLeft == 0) {
                             result.stockLeft[m] = next.StockCount;
                             continue;
                         }
                         const Clear clear = clearer.firstClear(
                             next, std::min(budget.keep, next.StockCount), budget.moveNodes, stop);
                         used += clear.nodes;
                         if (clear.kind == Clear::Kind::Clears) {
                             result.stockLeft[m] = clear.stockLeft;
                         }
                     }
                     return used;
                 });
        if (stop.stopped()) {
            return sampled;
        }
        for (int i = looked; i < looked + count; ++i) {
            const OrderResult& r = first[static_cast<std::size_t>(i)];
            spent += r.nodes;
            for (std::size_t m = 0; m < moves.size(); ++m) {
                if (racing[m]) {
                    sampled.moves[m].clears += r.stockLeft[m] >= 0 ? 1 : 0;
                    sampled.judged[m] += 1;
                }
            }
        }
        looked += count;
        int leader = 0;
        for (std::size_t m = 0; m < moves.size(); ++m) {
            leader = racing[m] ? std::max(leader, sampled.moves[m].clears) : leader;
        }
        int left = 0;
        for (std::size_t m = 0; m < moves.size(); ++m) {
            racing[m] = racing[m] && leader - sampled.moves[m].clears < std::max(budget.lead, 1);
            left += racing[m] ? 1 : 0;
        }
        if (left <= 1 && looked >= budget.fewest) {
            break;
        }
    }
    sampled.orders = looked;
    sampled.nodes = spent;

    int top = 0;
    for (std::size_t m = 0; m < moves.size(); ++m) {
        top = racing[m] ? std::max(top, sampled.moves[m].clears) : top;
    }
    std::vector<std::size_t> tied;
    for (std::size_t m = 0; m < moves.size(); ++m) {
        if (racing[m] && sampled.moves[m].clears == top && top > 0) {
            tied.push_back(m);
        }
    }
    // The stock the tied moves' clears keep, raised as far as the second
    // budget lets each batch of orders; past it, what the first clear kept.
    std::vector<OrderResult> second(static_cast<std::size_t>(looked));
    int raised = 0;
    for (std::uint64_t tieSpent = 0;
         tied.size() >= 2 && raised < looked && tieSpent < budget.tieNodes && !stop.stopped();) {
        const int count = std::min(kBatch, looked - raised);
        runBatch(raised, count, pool, stop, second, clearers,
                 [&](int i, Clearer& clearer, OrderResult& result) {
                     const OrderResult& seen = first[static_cast<std::size_t>(i)];
                     const Table table = tableOf(position, orderOf(position, i));
                     std::uint64_t used = 0;
                     result.stockLeft = seen.stockLeft;
                     for (const std::size_t m : tied) {
                         const Table next = after(table, moves[m]);
                         if (seen.stockLeft[m] < 0 || next.CardsLeft == 0) {
                             continue;
                         }
                         if (budget.bestStock) {
                             const Clear best = clearer.bestClear(next, budget.raiseNodes, stop);
                             used += best.nodes;
                             result.stockLeft[m] = std::max(best.stockLeft, seen.stockLeft[m]);
                             continue;
                         }
                         // The first clear again, which the raise builds on.
                         const Clear again = clearer.firstClear(next, 0, budget.moveNodes, stop);
                         used += again.nodes;
                         if (again.kind != Clear::Kind::Clears) {
                             continue;
                         }
                         const Clear more =
                             clearer.raise(next, std::max(again.stockLeft, seen.stockLeft[m]),
                                           budget.raiseNodes, stop);
                         used += more.nodes;
                         result.stockLeft[m] = more.stockLeft;
                     }
                     return used;
                 });
        for (int i = raised; i < raised + count; ++i) {
            tieSpent += second[static_cast<std::size_t>(i)].nodes;
            sampled.nodes += second[static_cast<std::size_t>(i)].nodes;
        }
        raised += count;
    }
    if (stop.stopped()) {
        return sampled;
    }
    // The best stock of some orders beside the first clear's of others would
    // favour whichever move the best was asked of: ties are told apart on
    // the orders asked alone.
    const int counted = budget.bestStock && raised > 0 ? raised : looked;
    for (int i = 0; i < counted; ++i) {
        const OrderResult& r =
            i < raised ? second[static_cast<std::size_t>(i)] : first[static_cast<std::size_t>(i)];
        for (std::size_t m = 0; m < moves.size(); ++m) {
            sampled.moves[m].slack += std::max(r.stockLeft[m], 0);
        }
    }
    return sampled;
}

}  // namespace game::fair_detail
