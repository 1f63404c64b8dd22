/*
 * Turns the time of day into deal seeds, read afresh from the clock on each call.
 */
#include "flow/clock_seeds.h"

#include <utility>

namespace flow {

std::uint32_t seedOfTime(const platform::TimeOfDay& t) {
    const auto h = static_cast<std::uint32_t>(t.hour);
    const auto m = static_cast<std::uint32_t>(t.minute);
    const auto s = static_cast<std::uint32_t>(t.second);
    const auto ms = static_cast<std::uint32_t>(t.millisecond);
    // 01:02:03.004 gives 3723004; 23:59:59.999 gives 86399999, well within 32 bits.
    return ((h * 60u + m) * 60u + s) * 1000u + ms;
}

game::SeedSource clockSeeds(platform::Clock clock) {
    // The closure owns the clock, so it can outlive this call.
    return [clock = std::move(clock)] { return seedOfTime(clock()); };
}

}  // namespace flow
