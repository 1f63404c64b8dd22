#pragma once

// A bound on whether the column cards can all be played: in a clear every
// column card is played right after a card it plays on, and no card comes
// right before two. Those cards are column cards, the foundation as it lies
// and the stock cards turned. Counted by value, a card x needs one of value
// x - 1 or x + 1, or a joker: the values split into two chains by parity,
// each matched greedily from the low end, and what stays unmatched needs a
// joker each. Jokers in the columns never run short: there is always one
// predecessor more than cards.

#include <algorithm>
#include <array>

namespace game::value_bound {

// Card values as classes: 0..13 as they are, a joker 14.
inline constexpr int kJoker = 14;
inline constexpr int kClasses = 15;
// One slot more than there are classes, so that a whole array is a few
// vector registers.
using ByClass = std::array<int, kClasses + 1>;

// Whether each card counted in cards can have a predecessor of its own among
// those counted in predecessors (which must count the cards too).
inline bool matches(const ByClass& cards, const ByClass& predecessors) {
    int unmatched = 0;
    for (std::size_t parity = 0; parity < 2; ++parity) {
        // Predecessors one below the next card, not yet taken.
        int spare = parity == 1 ? predecessors[0] : 0;
        for (std::size_t x = parity; x < kJoker; x += 2) {
            int wanted = cards[x];
            wanted -= std::min(spare, wanted);
            const int up = x + 1 < kJoker ? predecessors[x + 1] : 0;
            const int taken = std::min(up, wanted);
            unmatched += wanted - taken;
            spare = up - taken;
        }
    }
    return unmatched <= predecessors[kJoker];
}

}  // namespace game::value_bound
