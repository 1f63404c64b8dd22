#pragma once

// The one question the fair hint asks of a hand whose stock order it has
// imagined: can it still be cleared, and with how many stock cards left at
// best. Every ask goes through here, so the search behind it is one place.
// Internal to the fair hint.

#include <cstdint>
#include <memory>

#include "game/fair_work.h"
#include "game/table.h"

namespace game {
class DecisionSearch;
}

namespace game::fair_detail {

struct Clear {
    enum class Kind { Clears, Fails, Unknown };
    Kind kind = Kind::Unknown;
    int stockLeft = 0;        // Clears: stock left at the best clear found
    std::uint64_t nodes = 0;  // work done, the unit of every budget
};

// One per thread: it may keep what it learnt between asks.
class Clearer {
  public:
    Clearer();
    ~Clearer();
    Clearer(Clearer&&) noexcept;

    // Unknown once the search passes maxNodes or stop says so. The stock
    // left is the most found while each raise of it took under raiseNodes:
    // the best there is, unless proving that cost more.
    Clear bestClear(const Table& table, std::uint64_t maxNodes, std::uint64_t raiseNodes,
                    Stop& stop);

  private:
    // Its memory: 2^kTableBits entries, enough for one imagined order's
    // moves to share their work.
    static constexpr int kTableBits = 18;
    std::unique_ptr<DecisionSearch> search_;
};

}  // namespace game::fair_detail
