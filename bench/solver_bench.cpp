// The solver on first hands of seeds. Without arguments, Google Benchmark
// runs over a few seeds; with --seeds FIRST COUNT, every seed of the range is
// solved once and the spread of times and states is printed (see
// solve_seeds.sh).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "game/hand.h"
#include "game/solver.h"

namespace {

// Making the hand is inside the timed loop, so its cost counts along with the solve. The one
// search object lives across iterations, so no iteration pays to build it. Seeds run 0 to 999 and
// then start again at 0.
void BM_SolveFirstHand(benchmark::State& state) {
    std::uint32_t seed = 0;
    game::DecisionSearch search;
    for (auto _ : state) {
        const game::Solution s = game::solve(search, game::firstHandOf(seed));
        benchmark::DoNotOptimize(s.states);
        seed = (seed + 1) % 1000;
    }
}
BENCHMARK(BM_SolveFirstHand)->Unit(benchmark::kMillisecond);

// As the hint solves: with a cancel question that never says yes.
void BM_SolveFirstHandCancellable(benchmark::State& state) {
    std::uint32_t seed = 0;
    // Declared before limits because the lambda keeps a reference to it, so it must outlive every
    // solve. A relaxed load is enough: the flag guards no other data.
    const std::atomic<bool> cancel{false};
    game::SolverLimits limits;
    limits.cancelled = [&cancel](std::uint64_t) { return cancel.load(std::memory_order_relaxed); };
    game::DecisionSearch search;
    for (auto _ : state) {
        const game::Solution s = game::solve(search, game::firstHandOf(seed), limits);
        benchmark::DoNotOptimize(s.states);
        seed = (seed + 1) % 1000;
    }
}
BENCHMARK(BM_SolveFirstHandCancellable)->Unit(benchmark::kMillisecond);

void BM_FirstHandOf(benchmark::State& state) {
    std::uint32_t seed = 0;
    // Unlike the solving benchmarks, the seed here does not go back to 0 after 999, so each
    // iteration makes a new hand.
    for (auto _ : state) {
        benchmark::DoNotOptimize(game::firstHandOf(seed++).FoundationCard);
    }
}
BENCHMARK(BM_FirstHandOf);

// The value at index q * size, rounded down, of the sorted values. With 1000 values, q 0.5 gives
// index 500; q 1.0 gives 1000, which the min brings back to 999, the largest. v must not be empty.
// It is taken by value, so the sort leaves the caller's order alone.
template <typename T>
T quantile(std::vector<T> v, double q) {
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, static_cast<std::size_t>(q * static_cast<double>(v.size())))];
}

int spread(std::uint32_t first, std::uint32_t count) {
    std::vector<double> ms;
    std::vector<std::uint64_t> states;
    std::uint32_t cleared = 0;
    std::uint32_t unknown = 0;
    // As --solve and the census solve: one search memory for every hand.
    game::DecisionSearch search;
    for (std::uint32_t seed = first; seed < first + count; ++seed) {
        const game::Table t = game::firstHandOf(seed);
        // The hand is already made, so only the solve is timed.
        const auto start = std::chrono::steady_clock::now();
        const game::Solution s = game::solve(search, t);
        const auto end = std::chrono::steady_clock::now();
        ms.push_back(std::chrono::duration<double, std::milli>(end - start).count());
        states.push_back(s.states);
        // A hand with any other verdict adds to neither count, but still to the total behind the
        // percentage.
        cleared += s.verdict == game::Solution::Verdict::Clearable ? 1 : 0;
        unknown += s.verdict == game::Solution::Verdict::Unknown ? 1 : 0;
    }
    std::printf("seeds %u..%u: clearable %u (%.2f%%), unknown %u\n", first, first + count - 1,
                cleared, 100.0 * cleared / count, unknown);
    double sum = 0;
    for (const double x : ms) {
        sum += x;
    }
    std::printf("time per hand (ms): mean %.2f, median %.2f, p99 %.2f, max %.2f\n",
                sum / static_cast<double>(ms.size()), quantile(ms, 0.5), quantile(ms, 0.99),
                quantile(ms, 1.0));
    // Times and states are sorted separately, so the two p99 figures may come from different
    // hands.
    std::printf("states per hand: median %llu, p99 %llu, max %llu\n",
                static_cast<unsigned long long>(quantile(states, 0.5)),
                static_cast<unsigned long long>(quantile(states, 0.99)),
                static_cast<unsigned long long>(quantile(states, 1.0)));
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    // Looked at before Google Benchmark sees the arguments. For example, --seeds 100 50 solves
    // seeds 100 to 149.
    if (argc == 4 && std::strcmp(argv[1], "--seeds") == 0) {
        return spread(static_cast<std::uint32_t>(std::strtoul(argv[2], nullptr, 10)),
                      static_cast<std::uint32_t>(std::strtoul(argv[3], nullptr, 10)));
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
