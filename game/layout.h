#pragma once

#include <vector>

#include "game/table.h"

namespace game {

// Which part of the table a drawn card belongs to.
enum class Pile { Column, Stock, Foundation };

// One card as the table shows it, in table pixels.
struct DrawnCard {
    CardId card = 0;
    int x = 0;
    int y = 0;
    int width = cards::kCardWidth;
    int height = cards::kCardHeight;
    bool faceUp = true;
    Pile pile = Pile::Foundation;
    // Column cards: the column and the row (1 uppermost). Stock cards: 0 and
    // the place from the left (1 .. StockCount, the last is turned next).
    int column = 0;
    int row = 0;
    bool operator==(const DrawnCard&) const = default;
};

// Every card that shows on t, in the order it is drawn, each over the ones
// before it: the columns row by row, so each row covers the one above; the
// stock left to right, face down; the foundation's top card last. Covered
// foundation cards do not show. Empty before the first deal.
std::vector<DrawnCard> layout(const Table& t);

}  // namespace game
