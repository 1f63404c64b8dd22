#pragma once

#include <cstdint>

#include "game/table.h"

namespace game {

// Shuffles the deck from seed and lays it out as a fresh hand: Deck, the
// seven columns, the stock and the foundation card; touches nothing else
// of t. The game deals through this, so a seed names
// the same hand here as on the window.
void dealHand(Table& t, std::uint32_t seed);

// The first hand a game started at the millisecond of the day seed deals
// (0 .. 86399999), CardsLeft at 35.
Table firstHandOf(std::uint32_t seed);

}  // namespace game
