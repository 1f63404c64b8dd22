/*
 * Turns the system clock into a UTC time of day and into whole epoch seconds.
 */
#include "platform/clock.h"

#include <chrono>

namespace platform {

TimeOfDay systemTimeUtc() {
    using namespace std::chrono;
    const auto now = system_clock::now();
    // Flooring to days gives the last UTC midnight; at 13:05:09.250 the remainder is 47109250 ms,
    // which hh_mm_ss splits again.
    const auto sinceMidnight = now - floor<days>(now);
    const hh_mm_ss<milliseconds> t{duration_cast<milliseconds>(sinceMidnight)};
    return TimeOfDay{static_cast<int>(t.hours().count()), static_cast<int>(t.minutes().count()),
                     static_cast<int>(t.seconds().count()),
                     static_cast<int>(t.subseconds().count())};
}

std::int64_t systemEpochSeconds() {
    using namespace std::chrono;
    return duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
}

}  // namespace platform
