#pragma once

// How many first hands of a range of seeds can be cleared, and with how
// many stock cards left at best: every hand asked of the decision search,
// spread over a pool.

#include <array>
#include <cstdint>
#include <functional>

#include "game/table.h"
#include "platform/executor.h"

namespace game {

struct Census {
    std::uint64_t hands = 0;
    std::uint64_t clearable = 0;
    std::uint64_t blocked = 0;  // no line clears
    std::uint64_t unknown = 0;  // the search gave no answer (it has no limits here: none)
    // Clearable hands by the most stock cards a clear keeps.
    std::array<std::uint64_t, kStockSize + 1> byStockLeft{};
};

// The first hands of seeds first..last (last not below first), in chunks
// over every thread of pool. progress, when given, is called on the calling
// thread now and then with the hands done so far.
Census takeCensus(std::uint32_t first, std::uint32_t last, platform::Executor& pool,
                  const std::function<void(std::uint64_t done)>& progress = {});

}  // namespace game
