#pragma once

// Per-move sampling: orders of the unseen cards are imagined, the same ones
// for every legal move, and each move is judged by how many of them can
// still be cleared after it and with how much stock to spare. Internal to
// the fair hint.

#include <cstdint>
#include <vector>

#include "game/fair_work.h"
#include "game/move.h"
#include "game/visible_position.h"
#include "platform/executor.h"

namespace game::fair_detail {

struct MoveTally {
    int clears = 0;  // orders still clearable after the move
    int slack = 0;   // of those, the most stock left at a clear, summed

    bool operator<(const MoveTally& o) const {
        return clears != o.clears ? clears < o.clears : slack < o.slack;
    }
    bool operator==(const MoveTally&) const = default;
};

struct Sampled {
    std::vector<MoveTally> moves;  // per move asked
    int orders = 0;                // orders the tallies are over
    std::uint64_t nodes = 0;       // work done, orders left out included
};

struct SampleBudget {
    int orders = 1;                // at most
    std::uint64_t maxNodes = 0;    // for whether each move clears them
    std::uint64_t tieNodes = 0;    // for the stock kept by moves tied on that
    std::uint64_t raiseNodes = 0;  // per step up in the stock kept
};

// Orders 0, 1, ... up to budget.orders of them, while the work of those
// before an order is under budget.maxNodes; an order whose moves were not
// all settled within what is left of it is left out. The stock kept is the
// first clear's, raised for the moves that clear the most orders while
// tieNodes lasts. What the answer rests on is counted in nodes, never in
// time, so it is the same on any pool.
Sampled sampleMoves(const VisiblePosition& position, const std::vector<Move>& moves,
                    const SampleBudget& budget, platform::Executor* pool, Stop& stop);

}  // namespace game::fair_detail
