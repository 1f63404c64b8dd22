#include "game/fair_clear.h"

#include "game/solver.h"

namespace game::fair_detail {

Clear Clearer::bestClear(const Table& table, std::uint64_t maxNodes, Stop& stop) {
    SolverLimits limits;
    limits.maxStates = maxNodes;
    limits.cancelled = [&stop](std::uint64_t) { return stop.poll(); };
    const Solution s = solve(table, limits);
    Clear clear;
    clear.nodes = s.states;
    if (s.verdict == Solution::Verdict::Clearable) {
        clear.kind = Clear::Kind::Clears;
        clear.stockLeft = s.stockLeft;
    } else if (s.verdict == Solution::Verdict::Blocked) {
        clear.kind = Clear::Kind::Fails;
    }
    return clear;
}

}  // namespace game::fair_detail
