#pragma once

// The one question the fair hint asks of a hand whose stock order it has
// imagined: can it still be cleared, and with how many stock cards left.
// Every ask goes through here, so the search behind it is one place.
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
    int stockLeft = 0;        // Clears: stock left at the clear found
    std::uint64_t nodes = 0;  // work done, the unit of every budget
};

// One per thread. It keeps what it learnt between asks on the same cards
// (the moves of one imagined order) until forget().
class Clearer {
  public:
    Clearer();
    ~Clearer();
    Clearer(Clearer&&) noexcept;

    // The first clear found that keeps at least atLeast stock cards; Unknown
    // once the search passes maxNodes or stop says so.
    Clear firstClear(const Table& table, int atLeast, std::uint64_t maxNodes, Stop& stop);

    // The most stock any clear keeps. Past maxNodes: Unknown, with the most
    // proved so far as stockLeft when a clear was found, else Unknown alone.
    Clear bestClear(const Table& table, std::uint64_t maxNodes, Stop& stop);

    // A clear keeping more than kept, one step at a time, each within
    // stepNodes: the most found before a step failed or ran out.
    Clear raise(const Table& table, int kept, std::uint64_t stepNodes, Stop& stop);

    // Drops what was learnt, so the work of the next asks, and so any
    // budget counted in it, does not hang on what this thread did before.
    void forget();

  private:
    // 2^kTableBits entries (384 KiB): enough for one imagined order's moves,
    // each cut off at FairHintEffort::moveNodes, to share their work, and
    // small enough that one per thread of the pool costs little while a hint
    // runs (at 2^18 a hint held 3 MiB per thread). The calibration table was
    // learnt at this size.
    static constexpr int kTableBits = 15;
    std::unique_ptr<DecisionSearch> search_;
};

}  // namespace game::fair_detail
