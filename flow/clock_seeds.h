#pragma once

#include <cstdint>

#include "game/game.h"
#include "platform/clock.h"

namespace flow {

// The deal a time of day names: its millisecond since midnight.
std::uint32_t seedOfTime(const platform::TimeOfDay& t);

// Seeds read from clock at each shuffle, so a deal is named by the moment
// it was dealt.
game::SeedSource clockSeeds(platform::Clock clock);

}  // namespace flow
