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

void Game::FormMouseDown(int x, int y) {
    if (!dealt()) {
        return;
    }
    if (y < kStockZoneTop) {
        const int c = columnAt(x);
        if (c == 0) {
            return;
        }
        const TColumn& col = table_.Columns[c];
        const int n = col.Count;
        if (n == 0) {
            return;
        }
        if (canPlay(valueOf(col.Cards[n]), valueOf(table_.FoundationCard))) {
            ExtractCard(c, n);
        }
        return;
    }
    if (x < kStockZoneRight) {
        TakeCard();
    }
}

bool Game::CheckifStuck() const {
    const CardId foundation = table_.FoundationCard;
    for (int c = 1; c <= kColumnCount; ++c) {
        const TColumn& col = table_.Columns[c];
        if (col.Count > 0 && canPlay(valueOf(col.Cards[col.Count]), valueOf(foundation))) {
            return false;
        }
    }
    return true;
}

void Game::New1Click() {
    if (host_.askAtWindow("Abort current game?") != kResultYes) {
        return;
    }
    host_.recordGame(false);
    Deal();
}

}  // namespace game
