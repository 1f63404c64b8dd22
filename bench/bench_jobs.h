#pragma once

// What the play benches share: hands played on several threads at once, and
// the interval their share of clears is given with.

#include <cmath>
#include <thread>
#include <utility>
#include <vector>

namespace bench {

// The 95% Wilson interval of k successes in n, in percent.
inline std::pair<double, double> wilson(double k, double n) {
    const double z = 1.96;
    const double p = k / n;
    const double centre = (p + z * z / (2 * n)) / (1 + z * z / n);
    const double half = z * std::sqrt(p * (1 - p) / n + z * z / (4 * n * n)) / (1 + z * z / n);
    return {100 * (centre - half), 100 * (centre + half)};
}

// Runs work on jobs threads (0: one per core) and waits for them all.
template <typename Work>
void runJobs(unsigned jobs, const Work& work) {
    const unsigned count = jobs != 0 ? jobs : std::thread::hardware_concurrency();
    std::vector<std::thread> threads;
    for (unsigned k = 0; k < count; ++k) {
        threads.emplace_back(work);
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
}

}  // namespace bench
