#pragma once

// The plans the fair hint weighs. Column cards are face up, so nothing is
// learnt until the stock turns: a plan is the set of column cards to play
// before the next turn, and since the turned card covers the foundation,
// all that matters of it is the count vector it leaves. Internal to the
// fair hint.

#include <vector>

#include "game/solver_hand.h"
#include "game/visible_position.h"

namespace game::fair_detail {

struct Plans {
    // Every count vector the columns can be brought to by column plays
    // alone, the position's own first.
    std::vector<solver_detail::Counts> counts;
    // Per playable column (1..7, slot 0 unused), the plans reachable once
    // its card is played; empty for a column that does not play.
    Array1<std::vector<int>, kColumnCount> after;
};

std::int32_t valueOfCard(CardId card);
solver_detail::Counts countsOf(const VisiblePosition& position);
bool columnPlays(const VisiblePosition& position, int column);

Plans plansOf(const VisiblePosition& position);

// Every count vector the columns of position can be brought to from counts
// by column plays alone, with on (a value) lying on the foundation; counts
// first.
std::vector<solver_detail::Counts> reachableCounts(const VisiblePosition& position,
                                                   solver_detail::Counts counts, std::int32_t on);

}  // namespace game::fair_detail
