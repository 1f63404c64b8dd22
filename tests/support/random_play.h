#pragma once

// Mid-game positions for checking the searches against each other: a first
// hand played on by seeded random legal moves until the stock is down to a
// chosen count (or nothing plays).

#include <cstdint>
#include <random>
#include <vector>

#include "cards/card_identity.h"
#include "game/hand.h"
#include "game/table.h"

namespace testing_support {

inline std::int32_t valueOf(game::CardId card) {
    return cards::isJoker(card) ? cards::kJokerValue : cards::rankOf(card);
}

// Plays on t at random until StockCount is at most stockLeft, touching only
// what the searches read (columns' Count, StockCount, FoundationCard).
inline void playRandomly(game::Table& t, int stockLeft, std::uint32_t seed) {
    std::mt19937 random(seed);
    std::vector<int> moves;  // 1..7 a column, 0 a turn
    while (t.StockCount > stockLeft) {
        moves.clear();
        for (int c = 1; c <= game::kColumnCount; ++c) {
            const game::TColumn& column = t.Columns[c];
            if (column.Count > 0 &&
                game::canPlay(valueOf(column.Cards[column.Count]), valueOf(t.FoundationCard))) {
                moves.push_back(c);
            }
        }
        moves.push_back(0);
        const int move = moves[random() % moves.size()];
        if (move == 0) {
            t.FoundationCard = t.Stock[t.StockCount];
            t.StockCount -= 1;
        } else {
            game::TColumn& column = t.Columns[move];
            t.FoundationCard = column.Cards[column.Count];
            column.Count -= 1;
        }
    }
}

// Position i of a reproducible set: the first hand of seed played on to a
// stock count between 0 and 18 drawn from i.
inline game::Table midGamePosition(std::uint32_t seed, std::uint32_t i) {
    game::Table t = game::firstHandOf(seed);
    std::mt19937 random(i * 2654435761u + 12345u);
    const int stockLeft = static_cast<int>(random() % game::kStockSize);
    playRandomly(t, stockLeft, static_cast<std::uint32_t>(random()));
    return t;
}

}  // namespace testing_support
