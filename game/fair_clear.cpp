#include "game/fair_clear.h"

#include "game/decision_search.h"

namespace game::fair_detail {

Clearer::Clearer() = default;
Clearer::~Clearer() = default;
Clearer::Clearer(Clearer&&) noexcept = default;

Clear Clearer::bestClear(const Table& table, std::uint64_t maxNodes, std::uint64_t raiseNodes,
                         Stop& stop) {
    // Made on the first ask, so a thread of the pool that takes no order
    // costs nothing.
    if (!search_) {
        search_ = std::make_unique<DecisionSearch>(kTableBits);
    }
    SearchLimits limits;
    limits.maxNodes = maxNodes;
    limits.cancelled = [&stop] { return stop.poll(); };
    const ClearVerdict first = search_->clearsWith(table, 0, limits);
    Clear clear;
    clear.nodes = first.nodes;
    if (first.kind == ClearVerdict::Kind::NotClearable) {
        clear.kind = Clear::Kind::Fails;
    }
    if (first.kind != ClearVerdict::Kind::Clearable) {
        return clear;
    }
    clear.kind = Clear::Kind::Clears;
    clear.stockLeft = first.stockLeft;
    // Proving that no clear keeps more is what costs: each raise gets a few
    // nodes, and the stock kept so far stands when they run out.
    while (clear.stockLeft < table.StockCount && clear.nodes < maxNodes) {
        limits.maxNodes = std::min(raiseNodes, maxNodes - clear.nodes);
        const ClearVerdict more = search_->clearsWith(table, clear.stockLeft + 1, limits);
        clear.nodes += more.nodes;
        if (more.kind != ClearVerdict::Kind::Clearable) {
            break;
        }
        clear.stockLeft = more.stockLeft;
    }
    return clear;
}

}  // namespace game::fair_detail
