/*
 * Folds a time of day into one number, from hours down to milliseconds.
 */
#include "game/random.h"

namespace game {

std::uint32_t Random::seedFor(const platform::TimeOfDay& t) {
    const auto h = static_cast<std::uint32_t>(t.hour);
    const auto m = static_cast<std::uint32_t>(t.minute);
    const auto s = static_cast<std::uint32_t>(t.second);
    const auto ms = static_cast<std::uint32_t>(t.millisecond);
    // 01:02:03.004 gives 3723004.
    return ((h * 60u + m) * 60u + s) * 1000u + ms;
}

}  // namespace game
