#pragma once

// Which positions of a hand whose every card is known can still be cleared
// once the stock has turned: for every count vector and every card lying
// on the foundation, the least stock that still clears. One sweep answers
// every plan the fair hint weighs for one imagined stock order, much
// cheaper than the solver's best line for each.

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "game/solver_hand.h"
#include "game/table.h"

namespace game {

class ClearTable {
  public:
    // Sweeps the hand of table (its columns, Stock[1..StockCount] and
    // FoundationCard, as the solver reads them) for the positions after at
    // least one turn: every count vector up to the table's own. stop is
    // polled every few thousand count vectors; true ends the sweep, and
    // build returns false.
    bool build(const Table& table, const std::function<bool()>& stop);

    // Whether the columns at counts (none above the table's) can still be
    // cleared when the stock has turned down to stock cards (fewer than the
    // table's StockCount) and the last card turned lies on the foundation.
    bool clearableAfterTurn(solver_detail::Counts counts, int stock) const;

    // The least stock the columns at counts still clear with, the last card
    // turned on the foundation; more than the table's StockCount when none.
    int leastStockAfterTurn(solver_detail::Counts counts) const;

  private:
    std::size_t indexOf(solver_detail::Counts counts) const;

    solver_detail::Hand hand_;
    std::array<std::size_t, kColumnCount + 1> place_{};
    // Per count vector and source (0: the last card turned; c: the card
    // last played from column c), the least stock that clears, or kNever.
    std::vector<std::uint8_t> need_;
};

}  // namespace game
