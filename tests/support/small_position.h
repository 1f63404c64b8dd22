#pragma once

// Small random positions for checking the searches against exhaustive play:
// few columns, few rows, a short stock, jokers often.

#include <algorithm>
#include <cstddef>
#include <random>
#include <vector>

#include "cards/card_identity.h"
#include "game/table.h"

namespace testing_support {

// A small position: up to maxColumns columns of up to maxRows cards, a short
// stock, distinct cards, jokers often.
inline game::Table smallPosition(std::mt19937& rng, int maxColumns, int maxRows, int maxStock) {
    std::vector<game::CardId> deck;
    for (int i = 1; i <= 52; ++i) {
        deck.push_back(i);
    }
    std::shuffle(deck.begin(), deck.end(), rng);
    // Jokers go in near the front more often than their share.
    for (game::CardId j = cards::kFirstJoker; j <= cards::kLastJoker; ++j) {
        const auto at = std::uniform_int_distribution<std::size_t>(0, 14)(rng);
        deck.insert(deck.begin() + static_cast<std::ptrdiff_t>(at), j);
    }
    std::size_t next = 0;
    game::Table t;
    const int columns = std::uniform_int_distribution<int>(1, maxColumns)(rng);
    for (int i = 0; i < columns; ++i) {
        const int c = std::uniform_int_distribution<int>(1, 7)(rng);
        auto& col = t.Columns[c];
        col.Count = std::uniform_int_distribution<int>(0, maxRows)(rng);
        for (int r = 1; r <= col.Count; ++r) {
            col.Cards[r] = deck[next++];
        }
        for (int r = col.Count + 1; r <= 5; ++r) {
            col.Cards[r] = 0;
        }
    }
    t.StockCount = std::uniform_int_distribution<int>(0, maxStock)(rng);
    for (int k = 1; k <= t.StockCount; ++k) {
        t.Stock[k] = deck[next++];
    }
    t.FoundationCard = deck[next++];
    return t;
}

}  // namespace testing_support
