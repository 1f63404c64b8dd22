#pragma once

// A position written down, one item a line:
//   columns: 7H 8S JC 2D X / QS 3D / ...
//   foundation: QD
//   stock: 3C 9H X ...
// The seven columns are separated by '/', each from its top (covered) card
// to its bottom one; a card is a rank (A 2 .. 9 T J Q K) and a suit
// (C D H S), a joker X. The stock lists the face-down cards, the next to
// turn first. Blank lines are allowed; each item comes exactly once.

#include <array>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "game/visible_position.h"

namespace game {

struct WrittenPosition {
    std::array<VisibleColumn, kColumnCount> columns{};
    CardId foundation = 0;
    std::vector<CardId> stock;  // as written, the next to turn first
};

struct PositionTextError {
    int line = 0;  // 1 for the first; 0 when the text as a whole is at fault
    std::string problem;
};

// The position text describes, or why it describes none: an unknown or
// repeated card, more than 55 cards, more than five in a column or 19 in the
// stock, a missing or repeated item, a line of no known item.
std::variant<WrittenPosition, PositionTextError> parsePosition(std::string_view text);

// The written position as the player sees it (the stock's order dropped).
VisiblePosition visibleOf(const WrittenPosition& written);

}  // namespace game
