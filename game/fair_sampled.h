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
    // Per move, the orders its clears are over: a move left behind stops
    // being asked, so its count stops there.
    std::vector<int> judged;
    int orders = 0;           // orders looked at in all
    std::uint64_t nodes = 0;  // work done
};

struct SampleBudget {
    int orders = 1;                // at most
    int fewest = 1;                // looked at before the race may end
    std::uint64_t maxNodes = 0;    // for whether each move clears them
    std::uint64_t moveNodes = 0;   // per order and move; past it: not cleared
    int lead = 0;                  // clears behind the best that drop a move
    int keep = 0;                  // stock a clear must keep to count
    std::uint64_t tieNodes = 0;    // for the stock kept by moves tied on clears
    std::uint64_t raiseNodes = 0;  // per step up in the stock kept
    // Ties ask for the most stock any clear keeps, within raiseNodes a move
    // and order (past it, the most proved by then), instead of raising the
    // first clear step by step; the stock is summed over the orders asked.
    bool bestStock = false;
};

// Orders 0, 1, ... in batches, while the work of the batches before is under
// budget.maxNodes. A move that falls budget.lead clears behind the best is
// asked no more, and once budget.fewest orders are looked at, sampling ends
// when one move is left. The stock kept is the first clear's, raised for the
// moves tied on the most clears while tieNodes lasts. What the answer rests
// on is counted in nodes, never in time, and decided between batches only,
// so it is the same on any pool.
Sampled sampleMoves(const VisiblePosition& position, const std::vector<Move>& moves,
                    const SampleBudget& budget, platform::Executor* pool, Stop& stop);

}  // namespace game::fair_detail
