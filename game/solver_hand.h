#pragma once

// The solver's view of one hand, and the bound that prunes its search.
// Internal to the solver.

#include <array>
#include <cstdint>

#include "game/table.h"

namespace game::solver_detail {

// A count vector, three bits per column, column 1 lowest.
using Counts = std::uint32_t;
inline constexpr int kCountBits = 3;

constexpr int countOf(Counts counts, int column) {
    return static_cast<int>(counts >> (kCountBits * (column - 1))) & 7;
}
constexpr Counts oneCard(int column) {
    return Counts{1} << (kCountBits * (column - 1));
}

// Lines are ranked by one number: a clear above any points, and among
// clears the one with more stock.
inline constexpr std::int32_t kClearBase = 1 << 20;

// The hand, flattened for the search. Cards are also named by bits: column
// c row r at 5 (c - 1) + r - 1, stock card k at 35 + k - 1.
struct Hand {
    Array1<Array1<std::int32_t, kRowCount>, kColumnCount> value{};
    Array1<Array1<std::int32_t, kRowCount>, kColumnCount> points{};
    // Points of rows 1..r of a column.
    Array1<std::array<std::int32_t, kRowCount + 1>, kColumnCount> abovePoints{};
    Array1<std::int32_t, kStockSize> stockValue{};
    std::int32_t foundation = 0;
    Counts start = 0;
    int stock = 0;
    // Per column card bit, the cards that may lie on the foundation right
    // before it: any card of a neighbouring value or a joker (any card
    // before a joker), but of its own column only the card just below it.
    std::array<std::uint64_t, kColumnCards> before{};
};

Hand flatten(const Table& t);

// Column points played to reach counts.
std::int32_t pointsOf(const Hand& hand, Counts counts);

// The best rank any line from counts can reach when at most stock cards are
// left there, whatever lies on the foundation.
std::int32_t upperBound(const Hand& hand, Counts counts, int stock);

}  // namespace game::solver_detail
