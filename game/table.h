#pragma once

#include <array>
#include <cstdint>

#include "cards/card_canvas.h"
#include "cards/card_identity.h"

namespace game {

using cards::CardId;

// Arrays are indexed from 1: each has one slot more than it holds, slot 0
// unused, so the indices read as the rules state them.
template <typename T, std::size_t N>
using Array1 = std::array<T, N + 1>;

inline constexpr int kColumnCount = 7;
inline constexpr int kRowCount = 5;
inline constexpr int kStockSize = 19;
inline constexpr int kDeckSize = 55;
inline constexpr int kColumnCards = kColumnCount * kRowCount;

struct TColumn {
    // Cards[1] lies uppermost and is covered by the others; Cards[Count] is
    // the bottom card, the only playable one. Slots above Count keep the
    // cards that left, so Undo finds them again.
    Array1<CardId, kRowCount> Cards{};
    std::int32_t Count = 0;
};

struct MoveRecord {
    CardId Card = 0;          // the card the move put on top of the foundation
    std::int32_t Column = 0;  // 1..7 for a column move; 0 for a stock turn or the deal
};

struct Table {
    Array1<CardId, kDeckSize> Deck{};
    Array1<TColumn, kColumnCount> Columns{};
    Array1<CardId, kStockSize> Stock{};
    std::int32_t StockCount = 0;
    CardId FoundationCard = 0;
    std::int32_t CardsLeft = 0;
    Array1<MoveRecord, kDeckSize> History{};
    std::int32_t HistoryTop = 0;
    std::int32_t UndoCount = 0;
    // Undone column moves that can be played again, newest undone first from
    // History[HistoryTop + 1] on: an undo leaves its entry in place. Any
    // other move writes over those entries, so it sets this to 0.
    std::int32_t RedoCount = 0;
    std::int32_t Score = 0;
    bool KeepScore = false;
    bool PickingUp = false;
};

// Table geometry, in client pixels of the window.
inline constexpr int kColumnX0 = 10;
inline constexpr int kColumnDX = 75;
inline constexpr int kRowY0 = 10;
inline constexpr int kRowDY = 20;
// The faces are drawn to be read from what a covered card shows.
static_assert(kRowDY == cards::kCoveredStrip, "the row step is the covered strip");
inline constexpr int kStockX0 = 10;
inline constexpr int kStockDX = 8;
inline constexpr int kStockY = 196;
inline constexpr int kFoundationX = 235;
inline constexpr int kFoundationY = 196;

constexpr int columnX(int column) {
    return kColumnX0 + kColumnDX * (column - 1);
}
constexpr int rowY(int row) {
    return kRowY0 + kRowDY * (row - 1);
}
constexpr int stockX(int k) {
    return kStockX0 + kStockDX * (k - 1);
}

// Points a card scores when played from a column, by its card value.
constexpr std::int32_t cardPoints(std::int32_t value) {
    switch (value) {
        case 1:
        case 13:
            return 8;
        case 2:
        case 3:
        case 11:
        case 12:
            return 6;
        case 4:
        case 5:
        case 9:
        case 10:
            return 4;
        case 6:
        case 7:
        case 8:
            return 2;
        default:
            return 0;
    }
}

// The play rule: values one apart, either way, or either card a joker.
// Values do not wrap from king to ace.
constexpr bool canPlay(std::int32_t bottomValue, std::int32_t foundationValue) {
    return bottomValue - foundationValue == 1 || foundationValue - bottomValue == 1 ||
           bottomValue == cards::kJokerValue || foundationValue == cards::kJokerValue;
}

}  // namespace game
