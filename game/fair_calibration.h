#pragma once

// What the sampled share of clearable orders is worth as a chance. The
// share flatters: each imagined order is cleared knowing that order, which
// a player never does. The table behind this was learnt from the hint's
// own play (bench/fair_calibration.md says how) and maps the stock left
// and the share seen to the share of hands actually cleared from there.

namespace game::fair_detail {

inline constexpr int kShareBins = 13;

// The table's row for a stock count (1..19) and column for clears of
// orders: 0 none clear, 11 all clear, tenths between; 12 when no order
// could be counted within the budget.
int stockRowOf(int stock);
int shareBinOf(int clears, int orders);

// Strictly between 0 and 1: a sample proves nothing either way.
double calibratedChance(int stock, int clears, int orders);

}  // namespace game::fair_detail
