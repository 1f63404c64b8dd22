#pragma once

#include <cstdint>
#include <utility>

#include "game/game.h"
#include "platform/clock.h"

namespace flow {

// The deal a time of day names: its millisecond since midnight.
inline std::uint32_t seedOfTime(const platform::TimeOfDay& t) {
    const auto h = static_cast<std::uint32_t>(t.hour);
    const auto m = static_cast<std::uint32_t>(t.minute);
    const auto s = static_cast<std::uint32_t>(t.second);
    const auto ms = static_cast<std::uint32_t>(t.millisecond);
    return ((h * 60u + m) * 60u + s) * 1000u + ms;
}

// Seeds read from clock at each shuffle, so a deal is named by the moment
// it was dealt.
inline game::SeedSource clockSeeds(platform::Clock clock) {
    return [clock = std::move(clock)] { return seedOfTime(clock()); };
}

}  // namespace flow
