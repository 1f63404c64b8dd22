#include "game/hand.h"

#include <utility>

#include "game/random.h"

namespace game {

static_assert(52 + cards::kLastJoker - cards::kFirstJoker + 1 == kDeckSize,
              "the pack and the jokers make the deck");

void dealHand(Table& t, std::uint32_t seed) {
    for (int i = 1; i <= 52; ++i) {
        t.Deck[i] = i;
    }
    for (int k = 0; k < 3; ++k) {
        t.Deck[53 + k] = cards::kFirstJoker + k;
    }

    Random random(seed);
    // The partner is drawn from the whole deck at every step, not from the
    // cards not yet placed: a seed must always give the same table, so this
    // exact sequence of draws must never become a textbook shuffle.
    for (int i = 1; i <= kDeckSize; ++i) {
        const std::uint32_t j = random.below(kDeckSize) + 1u;
        std::swap(t.Deck[i], t.Deck[j]);
    }

    t.StockCount = kStockSize;
    for (int c = 1; c <= kColumnCount; ++c) {
        t.Columns[c].Count = kRowCount;
    }
    for (int r = 1; r <= kRowCount; ++r) {
        for (int c = 1; c <= kColumnCount; ++c) {
            t.Columns[c].Cards[r] = t.Deck[kColumnCount * (r - 1) + c];
        }
    }
    for (int k = 1; k <= kStockSize; ++k) {
        t.Stock[k] = t.Deck[kColumnCards + k];
    }
    t.FoundationCard = t.Deck[kDeckSize];
}

Table firstHandOf(std::uint32_t seed) {
    Table t;
    dealHand(t, seed);
    t.CardsLeft = kColumnCards;
    return t;
}

}  // namespace game
