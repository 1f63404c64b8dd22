#pragma once

#include <cstdint>
#include <vector>

#include "game/table.h"

namespace game {

// The best play of one hand from a position, found by exhaustive search.
struct Solution {
    enum class Verdict { Clearable, Blocked, Unknown };
    Verdict verdict = Verdict::Unknown;
    int stockLeft = 0;         // Clearable: stock cards left at the clear
    std::int32_t points = 0;   // Blocked: column points the line plays before the table is stuck
    std::vector<int> line;     // the moves in order: 1..7 a column, 0 a stock turn
    std::uint64_t states = 0;  // states visited
};

struct SolverLimits {
    std::uint64_t maxStates = 20'000'000;
};

// Reads the columns (Cards, Count), Stock[1..StockCount] and FoundationCard
// of table, nothing else. A cleared hand is answered with the line that keeps
// the most stock (its column points are the same in any order); a hand that
// cannot be cleared with the line that plays the most column points, carried
// on until the stock is empty and nothing plays. Unknown once the search
// passes limits.maxStates. A pure function of its arguments: any thread may
// call it.
Solution solve(const Table& table, SolverLimits limits = {});

}  // namespace game
