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

// Whether the orders before i that have finished already spent the budget,
// so that order i cannot count whatever it finds.
bool spentBefore(const std::vector<std::unique_ptr<OrderResult>>& results, int i,
                 std::uint64_t maxNodes) {
    std::uint64_t spent = 0;
    for (int j = 0; j < i; ++j) {
        const std::uint64_t n = results[static_cast<std::size_t>(j)]->nodes.load();
        spent += n == kPending ? 0 : n;
    }
    return spent >= maxNodes;
}

void solveOrder(const VisiblePosition& p, const std::vector<Move>& moves, int i,
                const SampleBudget& budget, Clearer& clearer, Stop& stop, OrderResult& result) {
    const Table table = tableOf(p, orderOf(p, i));
    std::uint64_t used = 0;
    result.settled = true;
    result.stockLeft.assign(moves.size(), -1);
    for (std::size_t m = 0; m < moves.size() && result.settled; ++m) {
        const Table next = after(table, moves[m]);
        if (next.CardsLeft == 0) {
            result.stockLeft[m] = next.StockCount;
            continue;
        }
        const Clear clear =
            clearer.bestClear(next, budget.maxNodes - used, budget.raiseNodes, stop);
        used += clear.nodes;
        if (clear.kind == Clear::Kind::Unknown || used >= budget.maxNodes) {
            result.settled = clear.kind != Clear::Kind::Unknown && used < budget.maxNodes;
        }
        if (clear.kind == Clear::Kind::Clears) {
            result.stockLeft[m] = clear.stockLeft;
        }
    }
    result.nodes.store(std::max<std::uint64_t>(used, 1));
}

}  // namespace

Sampled sampleMoves(const VisiblePosition& position, const std::vector<Move>& moves,
                    const SampleBudget& budget, platform::Executor* pool, Stop& stop) {
    const int orders = std::max(1, budget.orders);
    const std::uint64_t maxNodes = budget.maxNodes;
    std::vector<std::unique_ptr<OrderResult>> results;
    for (int i = 0; i < orders; ++i) {
        results.push_back(std::make_unique<OrderResult>());
    }
    Sampled sampled;
    sampled.moves.assign(moves.size(), MoveTally{});
    std::uint64_t spent = 0;
    for (int from = 0; from < orders && spent < maxNodes && !stop.stopped(); from += kBatch) {
        const int batch = std::min(kBatch, orders - from);
        forEachItem<Clearer>(pool, batch, [&](int item, Clearer& clearer) {
            const int i = from + item;
            OrderResult& result = *results[static_cast<std::size_t>(i)];
            if (stop.stopped() || spentBefore(results, i, maxNodes)) {
                result.nodes.store(maxNodes);
                return;
            }
            solveOrder(position, moves, i, budget, clearer, stop, result);
        });
        // The orders of this batch that count: each while the work before
        // it is under the budget.
        for (int i = from; i < from + batch && spent < maxNodes; ++i) {
            const OrderResult& result = *results[static_cast<std::size_t>(i)];
            spent += result.nodes.load();
            if (!result.settled) {
                continue;
            }
            sampled.orders += 1;
            for (std::size_t m = 0; m < moves.size(); ++m) {
                if (result.stockLeft[m] >= 0) {
                    sampled.moves[m].clears += 1;
                    sampled.moves[m].slack += result.stockLeft[m];
                }
            }
        }
    }
    sampled.nodes = spent;
    return sampled;
}

}  // namespace game::fair_detail
