#pragma once

#include <functional>

namespace platform {

// A time of day in UTC, to the millisecond. The shuffle seeds from it, so a
// deal depends on nothing but these four numbers.
struct TimeOfDay {
    int hour = 0;         // 0..23
    int minute = 0;       // 0..59
    int second = 0;       // 0..59
    int millisecond = 0;  // 0..999
};

// Source of the time of day; tests pass a fixed one.
using Clock = std::function<TimeOfDay()>;

// The machine's current time of day in UTC.
TimeOfDay systemTimeUtc();

}  // namespace platform
