// Two passes. The first asks, for every order and move, whether the move
// still clears: a search that stops at its first clear. The second is for
// ties only: of the moves that clear the most orders, how much stock their
// clears can keep, which costs more to prove and so is asked only where it
// decides something.
#include "game/fair_sampled.h"

#include <atomic>
#include <memory>

#include "game/fair_clear.h"

namespace game::fair_detail {

namespace {

// Orders handed to the pool at once: after each batch the budget is looked
// at again, so a spent one stops the work within a batch.
constexpr int kBatch = 8;
constexpr std::uint64_t kPending = ~std::uint64_t{0};

struct OrderResult {
    std::atomic<std::uint64_t> nodes{kPending};
    bool settled = false;
    std::vector<int> stockLeft;  // per move; -1 when it does not clear
};

using Results = std::vector<std::unique_ptr<OrderResult>>;

Results resultsFor(int orders) {
    Results results;
    for (int i = 0; i < orders; ++i) {
        results.push_back(std::make_unique<OrderResult>());
    }
    return results;
}

// Whether the orders before i that have finished already spent budget, so
// that order i cannot count whatever it finds.
bool spentBefore(const Results& results, int i, std::uint64_t budget) {
    std::uint64_t spent = 0;
    for (int j = 0; j < i; ++j) {
        const std::uint64_t n = results[static_cast<std::size_t>(j)]->nodes.load();
        spent += n == kPending ? 0 : n;
    }
    return spent >= budget;
}

// Runs work(i, clearer, result) on orders 0..count-1, batch by batch, and
// returns how many orders count: each while the work of those before it is
// under budget. The clearer forgets first, so the work done, on which the
// count rests, is the same whichever thread did what before.
// clearers holds one per slot of pool, kept for every batch of the hint:
// each holds megabytes, so made again per batch they would churn the
// allocator of every worker.
template <typename Work>
int runOrders(int count, std::uint64_t budget, platform::Executor* pool, Stop& stop,
              Results& results, std::vector<Clearer>& clearers, const Work& work) {
    std::uint64_t spent = 0;
    int counted = 0;
    for (int from = 0; from < count && spent < budget && !stop.stopped(); from += kBatch) {
        const int batch = std::min(kBatch, count - from);
        forEachSlot(pool, batch, [&](int item, unsigned slot) {
            Clearer& clearer = clearers[slot];
            const int i = from + item;
            OrderResult& result = *results[static_cast<std::size_t>(i)];
            if (stop.stopped() || spentBefore(results, i, budget)) {
                result.nodes.store(budget);
                return;
            }
            clearer.forget();
            result.nodes.store(std::max<std::uint64_t>(work(i, clearer, result), 1));
        });
        for (int i = from; i < from + batch && spent < budget; ++i) {
            spent += results[static_cast<std::size_t>(i)]->nodes.load();
            counted = i + 1;
        }
    }
    return counted;
}

}  // namespace

Sampled sampleMoves(const VisiblePosition& position, const std::vector<Move>& moves,
                    const SampleBudget& budget, platform::Executor* pool, Stop& stop) {
    const int orders = std::max(1, budget.orders);
    std::vector<Clearer> clearers(pool != nullptr ? pool->threads() + 1 : 1);
    Results first = resultsFor(orders);
    const int looked = runOrders(
        orders, budget.maxNodes, pool, stop, first, clearers,
        [&](int i, Clearer& clearer, OrderResult& result) {
            const Table table = tableOf(position, orderOf(position, i));
            std::uint64_t used = 0;
            result.settled = true;
            result.stockLeft.assign(moves.size(), -1);
            for (std::size_t m = 0; m < moves.size() && result.settled; ++m) {
                const Table next = after(table, moves[m]);
                if (next.CardsLeft == 0) {
                    result.stockLeft[m] = next.StockCount;
                    continue;
                }
                const Clear clear = clearer.firstClear(next, budget.maxNodes - used, stop);
                used += clear.nodes;
                result.settled = clear.kind != Clear::Kind::Unknown && used < budget.maxNodes;
                if (clear.kind == Clear::Kind::Clears) {
                    result.stockLeft[m] = clear.stockLeft;
                }
            }
            return used;
        });
    Sampled sampled;
    sampled.moves.assign(moves.size(), MoveTally{});
    std::vector<int> counted;  // the settled orders among those looked at
    for (int i = 0; i < looked; ++i) {
        const OrderResult& r = *first[static_cast<std::size_t>(i)];
        sampled.nodes += r.nodes.load();
        if (!r.settled) {
            continue;
        }
        counted.push_back(i);
        for (std::size_t m = 0; m < moves.size(); ++m) {
            sampled.moves[m].clears += r.stockLeft[m] >= 0 ? 1 : 0;
        }
    }
    sampled.orders = static_cast<int>(counted.size());
    int most = 0;
    for (const MoveTally& t : sampled.moves) {
        most = std::max(most, t.clears);
    }
    std::vector<std::size_t> tied;
    for (std::size_t m = 0; m < moves.size(); ++m) {
        if (sampled.moves[m].clears == most && most > 0) {
            tied.push_back(m);
        }
    }
    // The stock the tied moves' clears keep, raised as far as the second
    // budget lets each order; past it, what the first clear kept.
    Results second = resultsFor(static_cast<int>(counted.size()));
    const int raised =
        tied.size() < 2
            ? 0
            : runOrders(static_cast<int>(counted.size()), budget.tieNodes, pool, stop, second,
                        clearers, [&](int k, Clearer& clearer, OrderResult& result) {
                            const int i = counted[static_cast<std::size_t>(k)];
                            const OrderResult& seen = *first[static_cast<std::size_t>(i)];
                            const Table table = tableOf(position, orderOf(position, i));
                            std::uint64_t used = 0;
                            result.stockLeft = seen.stockLeft;
                            for (const std::size_t m : tied) {
                                const Table next = after(table, moves[m]);
                                if (seen.stockLeft[m] < 0 || next.CardsLeft == 0) {
                                    continue;
                                }
                                // The first clear again, which the raise
                                // builds on.
                                const Clear again = clearer.firstClear(next, budget.tieNodes, stop);
                                used += again.nodes;
                                if (again.kind != Clear::Kind::Clears) {
                                    continue;
                                }
                                const Clear more = clearer.raise(
                                    next, std::max(again.stockLeft, seen.stockLeft[m]),
                                    budget.raiseNodes, stop);
                                used += more.nodes;
                                result.stockLeft[m] = more.stockLeft;
                            }
                            result.settled = true;
                            return used;
                        });
    for (std::size_t k = 0; k < counted.size(); ++k) {
        const OrderResult& r = k < static_cast<std::size_t>(raised) && second[k]->settled
                                   ? *second[k]
                                   : *first[static_cast<std::size_t>(counted[k])];
        for (std::size_t m = 0; m < moves.size(); ++m) {
            sampled.moves[m].slack += std::max(r.stockLeft[m], 0);
        }
        sampled.nodes += k < static_cast<std::size_t>(raised) ? second[k]->nodes.load() : 0;
    }
    return sampled;
}

}  // namespace game::fair_detail
