#pragma once

// Exact play for a player who cannot see the stock. Every order of the
// unseen cards is equally likely, so the next card turned is any unseen
// card with equal chance; what matters of a position is its column counts,
// the value on the foundation and which values are still unseen. Over those
// the best chance of clearing is found exactly while they are few enough
// (late in a hand). Internal to the fair hint.

#include <cstdint>
#include <optional>
#include <vector>

#include "game/fair_work.h"
#include "game/move.h"
#include "game/visible_position.h"

namespace game::fair_detail {

struct ExactOdds {
    bool answered = false;       // false: the budget ran out or stop said so
    std::vector<double> chance;  // per move asked: the best chance after it
    std::uint64_t nodes = 0;     // positions weighed
};

// The chance of clearing after each of moves (legal ones) when every later
// choice is the best one, within maxNodes positions.
ExactOdds exactOdds(const VisiblePosition& position, const std::vector<Move>& moves,
                    std::uint64_t maxNodes, Stop& stop);

// Whether some order of the unseen cards lets the hand be cleared; empty
// when that was not settled within maxNodes positions.
std::optional<bool> someOrderClears(const VisiblePosition& position, std::uint64_t maxNodes,
                                    Stop& stop);

}  // namespace game::fair_detail
