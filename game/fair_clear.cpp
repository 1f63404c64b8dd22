/*
 * Hands each question about clearing a known order to one DecisionSearch, made on the first ask
 * and kept so that later asks can reuse what it learnt. Each ask wraps its node budget and the
 * stop question in fresh limits, then turns the verdict into a Clear, Unknown unless the search
 * settled it.
 */
#include "game/fair_clear.h"

#include <algorithm>

#include "game/decision_search.h"

namespace game::fair_detail {

namespace {

SearchLimits limitsOf(std::uint64_t maxNodes, Stop& stop) {
    SearchLimits limits;
    limits.maxNodes = maxNodes;
    // Holds stop by reference, so the limits must not outlive it.
    limits.cancelled = [&stop] { return stop.poll(); };
    return limits;
}

}  // namespace

Clearer::Clearer() = default;
// Defined here because unique_ptr needs the complete DecisionSearch to delete it.
Clearer::~Clearer() = default;
Clearer::Clearer(Clearer&&) noexcept = default;

Clear Clearer::firstClear(const Table& table, int atLeast, std::uint64_t maxNodes, Stop& stop) {
    // Made on the first ask, so a thread of the pool that takes no order
    // costs nothing.
    if (!search_) {
        search_ = std::make_unique<DecisionSearch>(kTableBits);
    }
    const ClearVerdict v = search_->clearsWith(table, atLeast, limitsOf(maxNodes, stop));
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

Clear Clearer::bestClear(const Table& table, std::uint64_t maxNodes, Stop& stop) {
    if (!search_) {
        search_ = std::make_unique<DecisionSearch>(kTableBits);
    }
    const ClearVerdict v = search_->bestClear(table, limitsOf(maxNodes, stop));
    Clear clear;
    clear.nodes = v.nodes;
    // Copied whatever the verdict, so an Unknown can still carry the most proved so far.
    clear.stockLeft = v.stockLeft;
    if (v.kind == ClearVerdict::Kind::Clearable) {
        clear.kind = Clear::Kind::Clears;
    } else if (v.kind == ClearVerdict::Kind::NotClearable) {
        clear.kind = Clear::Kind::Fails;
    }
    return clear;
}

Clear Clearer::raise(const Table& table, int kept, std::uint64_t stepNodes, Stop& stop) {
    if (!search_) {
        search_ = std::make_unique<DecisionSearch>(kTableBits);
    }
    // Takes the caller's word that a clear keeping kept exists, so the kind stays Clears even when
    // no step succeeds.
    Clear clear{Clear::Kind::Clears, kept, 0};
    while (clear.stockLeft < table.StockCount) {
        // The target follows the clear found: from 3 it asks for 4, and a clear keeping 5 makes
        // the next ask 6.
        const ClearVerdict more =
            search_->clearsWith(table, clear.stockLeft + 1, limitsOf(stepNodes, stop));
        clear.nodes += more.nodes;
        if (more.kind != ClearVerdict::Kind::Clearable) {
            break;
        }
        clear.stockLeft = more.stockLeft;
    }
    return clear;
}

void Clearer::forget() {
    // Other cards start the memory afresh; no hand has every card 0.
    if (search_) {
        search_->clearsWith(Table{}, 0, SearchLimits{1, {}});
    }
}

}  // namespace game::fair_detail
