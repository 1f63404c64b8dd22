#include "game/fair_clear.h"

#include "game/decision_search.h"

namespace game::fair_detail {

Clearer::Clearer() = default;
Clearer::~Clearer() = default;
Clearer::Clearer(Clearer&&) noexcept = default;

Clear Clearer::bestClear(const Table& table, std::uint64_t maxNodes, Stop& stop) {
    // Made on the first ask, so a thread of the pool that takes no order
    // costs nothing.
    if (!search_) {
        search_ = std::make_unique<DecisionSearch>(kTableBits);
    }
    SearchLimits limits;
    limits.maxNodes = maxNodes;
    limits.cancelled = [&stop] { return stop.poll(); };
    const ClearVerdict v = search_->bestClear(table, limits);
    Clear clear;
    clear.nodes = v.nodes;
    if (v.kind == ClearVerdict::Kind::Clearable) {
        clear.kind = Clear::Kind::Clears;
        clear.stockLeft = v.stockLeft;
    } else if (v.kind == ClearVerdict::Kind::NotClearable) {
        clear.kind = Clear::Kind::Fails;
    }
    return clear;
}

}  // namespace game::fair_detail
