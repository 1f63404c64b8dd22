// Presses on the table, the blocked-game test and Game/New.
#include <array>

#include "game/game.h"

namespace game {

namespace {

struct Band {
    int from;   // included
    int below;  // excluded
};

// Not an even 75 each: the first two bands are 79 and 72 pixels wide, so the
// two leftmost pixel columns of column 2's cards belong to column 1.
constexpr std::array<Band, kColumnCount> kBands{{
    {8, 87},
    {87, 159},
    {159, 234},
    {234, 309},
    {309, 384},
    {384, 459},
    {459, 534},
}};

}  // namespace

int columnAt(int x) {
    for (std::size_t i = 0; i < kBands.size(); ++i) {
        if (x >= kBands[i].from && x < kBands[i].below) {
            return static_cast<int>(i) + 1;
        }
    }
    return 0;
}

Point columnPressPoint(int column) {
    const Band& band = kBands[static_cast<std::size_t>(column - 1)];
    return {(band.from + band.below) / 2, kStockZoneTop / 2};
}

Point stockPressPoint() {
    return {kStockZoneRight / 2, kStockZoneTop + 20};
}

Outcome Game::FormMouseDown(int x, int y) {
    if (!dealt()) {
        return Outcome::Nothing;
    }
    if (y < kStockZoneTop) {
        const int c = columnAt(x);
        if (c == 0 || !bottomPlays(c)) {
            return Outcome::Nothing;
        }
        const bool last = table_.CardsLeft == 1;
        ExtractCard(c, table_.Columns[c].Count);
        return last ? Outcome::HandCleared : Outcome::Played;
    }
    if (x < kStockZoneRight) {
        return TakeCard();
    }
    return Outcome::Nothing;
}

bool Game::bottomPlays(int column) const {
    if (column < 1 || column > kColumnCount) {
        return false;
    }
    const TColumn& col = table_.Columns[column];
    return col.Count > 0 && canPlay(valueOf(col.Cards[col.Count]), valueOf(table_.FoundationCard));
}

bool Game::CheckifStuck() const {
    for (int c = 1; c <= kColumnCount; ++c) {
        if (bottomPlays(c)) {
            return false;
        }
    }
    return true;
}

}  // namespace game
