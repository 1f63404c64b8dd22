#include "game/census.h"

#include <atomic>
#include <memory>
#include <vector>

#include "game/decision_search.h"
#include "game/hand.h"

namespace game {

namespace {

// Seeds per item of the pool: enough that taking an item costs nothing
// beside solving it, few enough that the last items end together.
constexpr std::uint64_t kChunk = 64;
// A first hand's search learns a few ten thousand positions: a memory of
// 2^16 keeps them, and one per thread stays out of the others' cache.
constexpr int kSearchBits = 16;

void add(Census& into, const Census& part) {
    into.hands += part.hands;
    into.clearable += part.clearable;
    into.blocked += part.blocked;
    into.unknown += part.unknown;
    for (std::size_t k = 0; k < into.byStockLeft.size(); ++k) {
        into.byStockLeft[k] += part.byStockLeft[k];
    }
}

}  // namespace

Census takeCensus(std::uint32_t first, std::uint32_t last, platform::Executor& pool,
                  const std::function<void(std::uint64_t done)>& progress) {
    const std::uint64_t hands = std::uint64_t{last} - first + 1;
    const auto chunks = static_cast<int>((hands + kChunk - 1) / kChunk);
    // Per slot of forEach: no two threads share one.
    std::vector<Census> bySlot(pool.threads() + 1);
    // One search memory per slot, kept for all its hands.
    std::vector<std::unique_ptr<DecisionSearch>> searches(bySlot.size());
    std::atomic<std::uint64_t> done{0};
    pool.forEach(chunks, [&](int item, unsigned slot) {
        Census& tally = bySlot[slot];
        if (!searches[slot]) {
            searches[slot] = std::make_unique<DecisionSearch>(kSearchBits);
        }
        const std::uint64_t from = first + kChunk * static_cast<std::uint64_t>(item);
        const std::uint64_t to = std::min<std::uint64_t>(from + kChunk - 1, last);
        for (std::uint64_t seed = from; seed <= to; ++seed) {
            const ClearVerdict v =
                searches[slot]->bestClear(firstHandOf(static_cast<std::uint32_t>(seed)));
            ++tally.hands;
            switch (v.kind) {
                case ClearVerdict::Kind::Clearable:
                    ++tally.clearable;
                    ++tally.byStockLeft[static_cast<std::size_t>(v.stockLeft)];
                    break;
                case ClearVerdict::Kind::NotClearable:
                    ++tally.blocked;
                    break;
                case ClearVerdict::Kind::Unknown:
                    ++tally.unknown;
                    break;
            }
        }
        const std::uint64_t now = done.fetch_add(to - from + 1) + (to - from + 1);
        if (slot == 0 && progress) {
            progress(now);
        }
    });
    Census total;
    for (const Census& part : bySlot) {
        add(total, part);
    }
    return total;
}

}  // namespace game
