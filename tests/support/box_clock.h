#pragma once

#include <chrono>

#include "app/window/press_guard.h"

namespace testing_support {

// The time the real boxes go by, moved on by the test alone.
class HandClock {
  public:
    app::BoxClock source() {
        return [this] { return now_; };
    }
    void advance(std::chrono::milliseconds by) { now_ += by; }

  private:
    std::chrono::steady_clock::time_point now_{};
};

// For tests of what a box answers rather than when: every reading is an
// hour past the last, so a press always comes long after the box was shown.
inline app::BoxClock longAfterShown() {
    return [now = std::chrono::steady_clock::time_point{}]() mutable {
        return now += std::chrono::hours(1);
    };
}

}  // namespace testing_support
