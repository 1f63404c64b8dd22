/*
 * Turns a stock count and a tally of cleared sample orders into a chance: the two pick a row and a
 * column of a fixed table, and the entry is held between kLeast and kMost.
 */
#include "game/fair_calibration.h"

#include <algorithm>
#include <array>

namespace game::fair_detail {

namespace {

#include "game/fair_calibration_table.inc"

// The ends a sample may state: the app shows 1% and 99% there.
constexpr double kLeast = 0.005;
constexpr double kMost = 0.995;

}  // namespace

int stockRowOf(int stock) {
    const int s = std::clamp(stock, 1, static_cast<int>(kStockRowOf.size()) - 1);
    return kStockRowOf[static_cast<std::size_t>(s)];
}

int shareBinOf(int clears, int orders) {
    if (orders <= 0) {
        return kShareBins - 1;
    }
    if (clears <= 0) {
        return 0;
    }
    if (clears >= orders) {
        return kShareBins - 2;
    }
    // Integer division rounds down: 39 of 40 gives 1 + 390 / 40 = 10, short of the all-clear bin
    // 11.
    return std::clamp(1 + 10 * clears / orders, 1, kShareBins - 3);
}

double calibratedChance(int stock, int clears, int orders) {
    const double chance = kCleared[static_cast<std::size_t>(stockRowOf(stock))]
                                  [static_cast<std::size_t>(shareBinOf(clears, orders))];
    return std::clamp(chance, kLeast, kMost);
}

}  // namespace game::fair_detail
