#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "game/decision_search.h"
#include "game/move.h"
#include "game/table.h"

namespace game {

// The best play of one hand from a position, found by exhaustive search.
struct Solution {
    enum class Verdict { Clearable, Blocked, Unknown };
    Verdict verdict = Verdict::Unknown;
    int stockLeft = 0;         // Clearable: stock cards left at the clear
    std::int32_t points = 0;   // Blocked: column points the line plays before the table is stuck
    std::vector<Move> line;    // the moves in order: columns and stock turns
    std::uint64_t states = 0;  // states visited
    bool cancelled = false;    // stopped by SolverLimits::cancelled: verdict Unknown
};

// How many states a search visits between two questions to
// SolverLimits::cancelled: a few hundred microseconds of search.
inline constexpr std::uint64_t kCancelCheckEvery = 4096;

struct SolverLimits {
    std::uint64_t maxStates = 20'000'000;
    // Asked on the solving thread with the states visited so far, before the
    // first state and then every kCancelCheckEvery states; true ends the
    // search at once. Empty: never cancelled.
    std::function<bool(std::uint64_t visited)> cancelled;
};

// Reads the columns (Cards, Count), Stock[1..StockCount] and FoundationCard
// of table, nothing else. A cleared hand is answered with the line that keeps
// the most stock (its column points are the same in any order); a hand that
// cannot be cleared with the line that plays the most column points, carried
// on until the stock is empty and nothing plays. Unknown once the search
// passes limits.maxStates or limits.cancelled says so. A pure function of its
// arguments (limits.cancelled aside): any thread may call it.
Solution solve(const Table& table, const SolverLimits& limits = {});
// The same with search's memory, kept from call to call: many hands solved
// on one thread take this.
Solution solve(DecisionSearch& search, const Table& table, const SolverLimits& limits = {});

}  // namespace game
