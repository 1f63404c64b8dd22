#pragma once

#include <cstdint>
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

// Seconds since 1970-01-01 00:00 UTC, as a finished game is dated; tests
// pass a fixed one.
using EpochClock = std::function<std::int64_t()>;

std::int64_t systemEpochSeconds();

}  // namespace platform
