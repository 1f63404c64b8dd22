// The decision search against the solver: on first hands and on mid-game
// positions (random legal play from first hands), both must give the same
// verdict and, for a clear, the same most stock left. Prints the
// disagreements (there must be none) and the time per call of each.
//   decision_search_bench [FIRST_HANDS [MID_GAME [THREADS [ANSWERS]]]]   (10000 10000 0)
// ANSWERS names a file for one line per position (the solver's verdict and
// stock, the search's), to hold against another build's.
// THREADS 0 takes every core; time per call is measured on the thread that
// made it, so a busy machine shows in it.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "game/decision_search.h"
#include "game/hand.h"
#include "game/solver.h"
#include "platform/executor.h"
#include "tests/support/random_play.h"

namespace {

using Clock = std::chrono::steady_clock;

struct Outcome {
    game::ClearVerdict verdict;
    game::Solution::Verdict solved = game::Solution::Verdict::Unknown;
    int solvedStock = 0;
    double searchMs = 0;
    double solveMs = 0;
    int stock = 0;
};

bool agrees(const Outcome& o) {
    using Kind = game::ClearVerdict::Kind;
    if (o.solved == game::Solution::Verdict::Clearable) {
        return o.verdict.kind == Kind::Clearable && o.verdict.stockLeft == o.solvedStock;
    }
    return o.solved == game::Solution::Verdict::Blocked && o.verdict.kind == Kind::NotClearable;
}

double ms(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

double quantile(std::vector<double> v, double q) {
    if (v.empty()) {
        return 0;
    }
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, static_cast<std::size_t>(q * static_cast<double>(v.size())))];
}

void printTimes(const char* what, const std::vector<double>& t) {
    double sum = 0;
    for (const double x : t) {
        sum += x;
    }
    std::printf("  %-28s %6zu calls: mean %8.3f ms, median %8.3f, p99 %8.3f, max %8.3f\n", what,
                t.size(), t.empty() ? 0.0 : sum / static_cast<double>(t.size()), quantile(t, 0.5),
                quantile(t, 0.99), quantile(t, 1.0));
}

// Checks every table, prints the figures; returns the disagreements. With
// answersTo, writes each position's answers there, one line each.
int check(const char* name, const std::vector<game::Table>& tables, platform::Executor& pool,
          std::FILE* answersTo) {
    std::vector<Outcome> out(tables.size());
    std::vector<std::unique_ptr<game::DecisionSearch>> searches(pool.threads() + 1);
    for (auto& s : searches) {
        s = std::make_unique<game::DecisionSearch>();
    }
    pool.forEach(static_cast<int>(tables.size()), [&](int i, unsigned slot) {
        const game::Table& t = tables[static_cast<std::size_t>(i)];
        Outcome& o = out[static_cast<std::size_t>(i)];
        o.stock = t.StockCount;
        auto start = Clock::now();
        o.verdict = searches[slot]->bestClear(t);
        o.searchMs = ms(Clock::now() - start);
        start = Clock::now();
        const game::Solution s = game::solve(t);
        o.solveMs = ms(Clock::now() - start);
        o.solved = s.verdict;
        o.solvedStock = s.stockLeft;
    });
    int disagreements = 0;
    int clearable = 0;
    std::vector<double> searchClear, searchNot, solveAll, searchAll;
    std::uint64_t nodes = 0;
    double searchSum = 0;
    for (std::size_t i = 0; i < out.size(); ++i) {
        const Outcome& o = out[i];
        if (answersTo != nullptr) {
            std::fprintf(answersTo, "%s %zu solver %d %d search %d %d\n", name, i,
                         static_cast<int>(o.solved), o.solvedStock,
                         static_cast<int>(o.verdict.kind), o.verdict.stockLeft);
        }
        if (!agrees(o)) {
            if (++disagreements <= 20) {
                std::printf("  disagreement at %zu (stock %d): search %d/%d, solver %d/%d\n", i,
                            o.stock, static_cast<int>(o.verdict.kind), o.verdict.stockLeft,
                            static_cast<int>(o.solved), o.solvedStock);
            }
        }
        const bool clears = o.verdict.kind == game::ClearVerdict::Kind::Clearable;
        clearable += clears ? 1 : 0;
        (clears ? searchClear : searchNot).push_back(o.searchMs);
        searchAll.push_back(o.searchMs);
        solveAll.push_back(o.solveMs);
        nodes += o.verdict.nodes;
        searchSum += o.searchMs;
    }
    std::printf("%s: %zu positions, %d clearable, disagreements %d\n", name, out.size(), clearable,
                disagreements);
    printTimes("decision search, all", searchAll);
    printTimes("decision search, clearable", searchClear);
    printTimes("decision search, not", searchNot);
    printTimes("solver, all", solveAll);
    std::printf("  decision search: %.1f M nodes/s per thread\n",
                searchSum > 0 ? static_cast<double>(nodes) / searchSum / 1000.0 : 0.0);
    return disagreements;
}

}  // namespace

int main(int argc, char** argv) {
    const auto arg = [&](int i, unsigned long fallback) {
        return argc > i ? std::strtoul(argv[i], nullptr, 10) : fallback;
    };
    const auto firstHands = static_cast<std::uint32_t>(arg(1, 10000));
    const auto midGame = static_cast<std::uint32_t>(arg(2, 10000));
    platform::Executor pool(static_cast<unsigned>(arg(3, 0)));
    std::FILE* answersTo = argc > 4 ? std::fopen(argv[4], "w") : nullptr;
    std::vector<game::Table> tables;
    for (std::uint32_t seed = 0; seed < firstHands; ++seed) {
        tables.push_back(game::firstHandOf(seed));
    }
    int bad = check("first hands of seeds 0..", tables, pool, answersTo);
    tables.clear();
    for (std::uint32_t i = 0; i < midGame; ++i) {
        tables.push_back(testing_support::midGamePosition(100000 + i, i));
    }
    bad += check("mid-game positions", tables, pool, answersTo);
    if (answersTo != nullptr) {
        std::fclose(answersTo);
    }
    return bad == 0 ? 0 : 1;
}
