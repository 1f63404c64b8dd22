/*
 * Flattens a table into one back-to-front list of cards with pixel positions. It only reads the
 * table, and a foundation card of 0 gives an empty list whatever else the table holds.
 */
#include "game/layout.h"

namespace game {

std::vector<DrawnCard> layout(const Table& t) {
    std::vector<DrawnCard> drawn;
    if (t.FoundationCard == 0) {
        return drawn;
    }
    // Room for the column cards, a full stock and the one foundation card.
    drawn.reserve(std::size_t{kColumnCards} + kStockSize + 1);
    for (int r = 1; r <= kRowCount; ++r) {
        for (int c = 1; c <= kColumnCount; ++c) {
            if (r <= t.Columns[c].Count) {
                DrawnCard card;
                card.card = t.Columns[c].Cards[r];
                card.x = columnX(c);
                card.y = rowY(r);
                card.pile = Pile::Column;
                card.column = c;
                card.row = r;
                drawn.push_back(card);
            }
        }
    }
    for (int k = 1; k <= t.StockCount; ++k) {
        DrawnCard card;
        card.card = t.Stock[k];
        card.x = stockX(k);
        card.y = kStockY;
        card.faceUp = false;
        card.pile = Pile::Stock;
        card.row = k;
        drawn.push_back(card);
    }
    // Pile, column and row keep their defaults, which already describe the foundation.
    DrawnCard top;
    top.card = t.FoundationCard;
    top.x = kFoundationX;
    top.y = kFoundationY;
    drawn.push_back(top);
    return drawn;
}

}  // namespace game
