#pragma once

#include <chrono>

namespace testing_support {

// How long a test waits for a background search (the hint, the review of a
// hand) to answer or end before it calls the search stuck. An outer guard
// only: tests wait for the answer itself, and this is far past what a
// sanitizer build takes on a machine loaded to three times its cores.
inline constexpr int kSearchGuardMs = 60'000;
inline constexpr std::chrono::milliseconds kSearchGuard{kSearchGuardMs};

}  // namespace testing_support
