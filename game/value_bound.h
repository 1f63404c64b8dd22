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
    // Both chains at once: x and x + 1 step together.
    int jokers = predecessors[kJoker];
    int spareOdd = 0;                 // odd predecessors below the next even card
    int spareEven = predecessors[0];  // even predecessors below the next odd card
    for (std::size_t x = 0; x < kJoker; x += 2) {
        int even = cards[x];
        even -= std::min(spareOdd, even);
        const int odd1 = predecessors[x + 1];
        const int takenOdd = std::min(odd1, even);
        jokers -= even - takenOdd;
        spareOdd = odd1 - takenOdd;
        int odd = cards[x + 1];
        odd -= std::min(spareEven, odd);
        const int even1 = x + 2 < kJoker ? predecessors[x + 2] : 0;
        const int takenEven = std::min(even1, odd);
        jokers -= odd - takenEven;
        spareEven = even1 - takenEven;
    }
    return jokers >= 0;
}

}  // namespace game::value_bound
