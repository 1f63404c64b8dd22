// The fair hint on first hands of seeds: how long it takes to answer, how
// many hands following it clears, and how honest the chance it states is.
//   fair_hint_bench --time FIRST COUNT [--threads N]
//       one hint on each first hand (all cores unless told): wall time and
//       CPU per hint, median, p95 and maximum
//   fair_hint_bench --play FIRST COUNT [--jobs N] [--record FILE] [--others]
//       plays each first hand by the hint (one thread per hint, N hands at
//       once): the share cleared with its 95% interval; --record writes one
//       line per decision (what the hint saw, the chance it stated, whether
//       the hand was cleared) for bench/fair_calibrate.py; --others also
//       plays a simple player, a one-move look-ahead and the solver
//   fair_hint_bench --exact FIRST COUNT --at-stock S
//       the exact search alone, unbudgeted, on each first hand played by the
//       simple player down to S stock cards: time and positions weighed
// Any mode takes --samples, --fewest, --max-nodes, --move-nodes, --lead, --tie-nodes,
// --raise-nodes, --exact-stock and --exact-nodes to try other efforts.
#include <time.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "bench/bench_jobs.h"
#include "game/fair_exact.h"
#include "game/fair_hint.h"
#include "game/fair_work.h"
#include "game/hand.h"
#include "game/solver.h"
namespace {

using game::Move;
using game::Table;

std::int32_t valueOf(game::CardId card) {
    return cards::isJoker(card) ? cards::kJokerValue : cards::rankOf(card);
}

bool plays(const Table& t, int c) {
    const game::TColumn& col = t.Columns[c];
    return col.Count > 0 && game::canPlay(valueOf(col.Cards[col.Count]), valueOf(t.FoundationCard));
}

bool cleared(const Table& t) {
    for (int c = 1; c <= game::kColumnCount; ++c) {
        if (t.Columns[c].Count > 0) {
            return false;
        }
    }
    return true;
}

void apply(Table& t, const Move& m) {
    if (m.kind == Move::Kind::Column) {
        game::TColumn& col = t.Columns[m.column];
        t.FoundationCard = col.Cards[col.Count];
        col.Count -= 1;
    } else {
        t.FoundationCard = t.Stock[t.StockCount];
        t.StockCount -= 1;
    }
}

int playableCount(const Table& t) {
    int n = 0;
    for (int c = 1; c <= game::kColumnCount; ++c) {
        n += plays(t, c) ? 1 : 0;
    }
    return n;
}

// The playable column with the most cards, else the stock.
Move simpleMove(const Table& t) {
    int best = 0;
    for (int c = 1; c <= game::kColumnCount; ++c) {
        if (plays(t, c) && (best == 0 || t.Columns[c].Count > t.Columns[best].Count)) {
            best = c;
        }
    }
    if (best != 0) {
        return Move::ofColumn(best);
    }
    return t.StockCount > 0 ? Move::stock() : Move::none();
}

// A column play after which another column card plays (the taller column
// first), else the tallest playable column; the stock when no column plays.
// Whether another plays is judged by the foundation the card leaves and
// the bottom cards, without turning anything.
Move lookAheadMove(const Table& t) {
    int best = 0;
    int bestScore = -1;
    for (int c = 1; c <= game::kColumnCount; ++c) {
        if (!plays(t, c)) {
            continue;
        }
        Table next = t;
        apply(next, Move::ofColumn(c));
        // Jokers are kept for when nothing else plays: one on the foundation
        // lets anything follow, a poor reason to spend it.
        const bool joker = cards::isJoker(next.FoundationCard);
        const int score =
            (playableCount(next) > 0 && !joker ? 100 : 0) + (joker ? 0 : 10) + t.Columns[c].Count;
        if (score > bestScore) {
            best = c;
            bestScore = score;
        }
    }
    if (best != 0) {
        return Move::ofColumn(best);
    }
    return t.StockCount > 0 ? Move::stock() : Move::none();
}

template <typename Player>
bool playOut(Table t, const Player& choose) {
    while (!cleared(t)) {
        const Move m = choose(t);
        if (m.kind == Move::Kind::None) {
            return false;
        }
        apply(t, m);
    }
    return true;
}

// What the hint saw and said at one decision.
struct Decision {
    int step = 0;
    int stock = 0;
    bool exact = false;
    int orders = 0;
    int clears = 0;
    int slack = 0;
    double chance = 0;
};

double cpuSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + 1e-9 * static_cast<double>(ts.tv_nsec);
}

template <typename T>
T quantile(std::vector<T> v, double q) {
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, static_cast<std::size_t>(q * static_cast<double>(v.size())))];
}

struct Options {
    std::uint32_t first = 0;
    std::uint32_t count = 0;
    unsigned threads = 0;
    unsigned jobs = 0;
    bool others = false;
    int atStock = 8;
    std::string record;
    game::FairHintEffort effort;
};

int timeHints(const Options& o) {
    // --threads counts the calling thread, which takes part in the search.
    std::optional<platform::Executor> pool;
    if (o.threads != 1) {
        pool.emplace(o.threads == 0 ? 0 : o.threads - 1);
    }
    game::FairHintLimits limits;
    limits.executor = pool ? &*pool : nullptr;
    limits.effort = o.effort;
    std::vector<double> ms;
    std::vector<double> cpu;
    for (std::uint32_t seed = o.first; seed < o.first + o.count; ++seed) {
        const game::VisiblePosition p = game::visibleOf(game::firstHandOf(seed));
        const double cpuStart = cpuSeconds();
        const auto start = std::chrono::steady_clock::now();
        const game::FairHint h = game::fairHint(p, limits);
        const auto end = std::chrono::steady_clock::now();
        cpu.push_back(1000 * (cpuSeconds() - cpuStart));
        ms.push_back(std::chrono::duration<double, std::milli>(end - start).count());
        if (h.moves.empty() && h.best.kind != Move::Kind::None) {
            return 1;
        }
    }
    std::printf(
        "hint on first hands %u..%u, %u threads: median %.1f ms, p95 %.1f ms, max %.1f ms; "
        "CPU per hint median %.1f ms, p95 %.1f ms, max %.1f ms\n",
        o.first, o.first + o.count - 1, pool ? pool->threads() + 1 : 1, quantile(ms, 0.5),
        quantile(ms, 0.95), quantile(ms, 1.0), quantile(cpu, 0.5), quantile(cpu, 0.95),
        quantile(cpu, 1.0));
    return 0;
}

int timeExact(const Options& o) {
    std::vector<double> ms;
    std::vector<double> nodes;
    const std::function<bool()> never;
    for (std::uint32_t seed = o.first; seed < o.first + o.count; ++seed) {
        Table t = game::firstHandOf(seed);
        while (!cleared(t) && t.StockCount > o.atStock) {
            apply(t, simpleMove(t));
        }
        const game::VisiblePosition p = game::visibleOf(t);
        if (cleared(t) || p.stockCount() != o.atStock) {
            continue;
        }
        game::fair_detail::Stop stop(never);
        const auto start = std::chrono::steady_clock::now();
        const game::fair_detail::ExactOdds odds =
            game::fair_detail::exactOdds(p, game::fair_detail::legalMoves(p), UINT64_MAX, stop);
        const auto end = std::chrono::steady_clock::now();
        ms.push_back(std::chrono::duration<double, std::milli>(end - start).count());
        nodes.push_back(static_cast<double>(odds.nodes));
    }
    if (ms.empty()) {
        return 1;
    }
    std::printf(
        "exact search at %d stock, %zu positions: median %.2f ms, p95 %.2f ms, max %.1f ms; "
        "positions weighed median %.0f, p95 %.0f, max %.0f\n",
        o.atStock, ms.size(), quantile(ms, 0.5), quantile(ms, 0.95), quantile(ms, 1.0),
        quantile(nodes, 0.5), quantile(nodes, 0.95), quantile(nodes, 1.0));
    return 0;
}

int playHands(const Options& o) {
    game::FairHintLimits limits;  // each hint on its own job's thread
    limits.effort = o.effort;
    std::FILE* record = nullptr;
    if (!o.record.empty()) {
        record = std::fopen(o.record.c_str(), "w");
        if (record == nullptr) {
            std::fprintf(stderr, "fair_hint_bench: cannot write %s\n", o.record.c_str());
            return 2;
        }
        std::fputs("seed,step,stock,exact,orders,clears,slack,chance,cleared\n", record);
    }
    std::mutex recordMutex;
    std::atomic<std::uint32_t> next{o.first};
    std::atomic<int> fair{0}, simple{0}, lookAhead{0}, perfect{0}, done{0};
    std::atomic<long long> decisions{0};
    const auto work = [&] {
        for (std::uint32_t seed = next++; seed < o.first + o.count; seed = next++) {
            const Table t = game::firstHandOf(seed);
            std::vector<Decision> seen;
            const bool won = playOut(t, [&](const Table& now) {
                const game::FairHint h = game::fairHint(game::visibleOf(now), limits);
                if (h.moves.empty()) {
                    return h.best;  // no chance stated: the hand is lost
                }
                Decision d{
                    static_cast<int>(seen.size()), now.StockCount, h.exact, h.orders, h.clears, 0};
                for (const game::MoveOdds& m : h.moves) {
                    d.chance = m.move == h.best ? m.chance : d.chance;
                }
                seen.push_back(d);
                return h.best;
            });
            fair += won ? 1 : 0;
            decisions += static_cast<long long>(seen.size());
            if (record != nullptr) {
                const std::lock_guard lock(recordMutex);
                for (const Decision& d : seen) {
                    std::fprintf(record, "%u,%d,%d,%d,%d,%d,%d,%.17g,%d\n", seed, d.step, d.stock,
                                 d.exact ? 1 : 0, d.orders, d.clears, d.slack, d.chance,
                                 won ? 1 : 0);
                }
            }
            if (o.others) {
                simple += playOut(t, simpleMove);
                lookAhead += playOut(t, lookAheadMove);
                perfect += game::solve(t).verdict == game::Solution::Verdict::Clearable;
            }
            const int d = ++done;
            if (d % 100 == 0) {
                std::fprintf(stderr, "%d hands, fair hint %d cleared\n", d, fair.load());
            }
        }
    };
    const auto start = std::chrono::steady_clock::now();
    bench::runJobs(o.jobs, work);
    if (record != nullptr && std::fclose(record) != 0) {
        std::fprintf(stderr, "fair_hint_bench: cannot write %s\n", o.record.c_str());
        return 2;
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const double n = o.count;
    const auto [low, high] = bench::wilson(fair, n);
    std::printf("first hands %u..%u cleared by the fair hint: %d of %u, %.1f%% (95%% %.1f-%.1f)\n",
                o.first, o.first + o.count - 1, fair.load(), o.count, 100.0 * fair / n, low, high);
    if (o.others) {
        std::printf("simple %.1f%%, one-move look-ahead %.1f%%, perfect information %.1f%%\n",
                    100.0 * simple / n, 100.0 * lookAhead / n, 100.0 * perfect / n);
    }
    const game::FairHintEffort& e = o.effort;
    std::printf(
        "effort: samples %d (fewest %d), max nodes %llu, per move %llu, lead %d, tie nodes %llu, "
        "raise nodes %llu, best stock %d, keep %d, exact from stock %d within %llu; %lld hints in "
        "%.0f s\n",
        e.samples, e.fewest, static_cast<unsigned long long>(e.maxNodes),
        static_cast<unsigned long long>(e.moveNodes), e.lead,
        static_cast<unsigned long long>(e.tieNodes), static_cast<unsigned long long>(e.raiseNodes),
        int(e.bestStock), e.keep, e.exactStock, static_cast<unsigned long long>(e.exactNodes),
        decisions.load(), seconds);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    Options o;
    int mode = 0;
    for (int i = 1; i < argc; ++i) {
        const std::string_view a = argv[i];
        // A count written 1e9 or 1000000000 alike; anything else, say 1e9
        // read as 1 by a plain parse, ends the run rather than run another
        // effort than the one asked for.
        const auto number = [&] {
            const char* text = i + 1 < argc ? argv[++i] : "";
            char* end = nullptr;
            const double value = std::strtod(text, &end);
            if (end == text || *end != '\0' || !(value >= 0) || value >= 1.8e19 ||
                value != std::floor(value)) {
                std::fprintf(stderr, "fair_hint_bench: %s wants a whole number, not '%s'\n",
                             std::string(a).c_str(), text);
                std::exit(2);
            }
            return static_cast<unsigned long long>(value);
        };
        if ((a == "--time" || a == "--play" || a == "--exact") && i + 2 < argc) {
            mode = a == "--time" ? 1 : a == "--play" ? 2 : 3;
            o.first = static_cast<std::uint32_t>(std::strtoul(argv[++i], nullptr, 10));
            o.count = static_cast<std::uint32_t>(std::strtoul(argv[++i], nullptr, 10));
        } else if (a == "--threads") {
            o.threads = static_cast<unsigned>(number());
        } else if (a == "--at-stock") {
            o.atStock = static_cast<int>(number());
        } else if (a == "--jobs") {
            o.jobs = static_cast<unsigned>(number());
        } else if (a == "--others") {
            o.others = true;
        } else if (a == "--record" && i + 1 < argc) {
            o.record = argv[++i];
        } else if (a == "--samples") {
            o.effort.samples = static_cast<int>(number());
        } else if (a == "--fewest") {
            o.effort.fewest = static_cast<int>(number());
        } else if (a == "--move-nodes") {
            o.effort.moveNodes = number();
        } else if (a == "--keep") {
            o.effort.keep = static_cast<int>(number());
        } else if (a == "--best-stock") {
            o.effort.bestStock = number() != 0;
        } else if (a == "--lead") {
            o.effort.lead = static_cast<int>(number());
        } else if (a == "--max-nodes") {
            o.effort.maxNodes = number();
        } else if (a == "--tie-nodes") {
            o.effort.tieNodes = number();
        } else if (a == "--raise-nodes") {
            o.effort.raiseNodes = number();
        } else if (a == "--exact-stock") {
            o.effort.exactStock = static_cast<int>(number());
        } else if (a == "--exact-nodes") {
            o.effort.exactNodes = number();
        } else {
            mode = 0;
            break;
        }
    }
    if (mode == 0 || o.count == 0) {
        std::fprintf(
            stderr,
            "usage: fair_hint_bench --time|--play|--exact FIRST COUNT [--at-stock S] "
            "[--threads N] [--jobs N]\n"
            "       [--record FILE] [--others] [--samples N] [--fewest N] [--max-nodes N]\n"
            "       [--move-nodes N] [--lead N] [--tie-nodes N] [--raise-nodes N] [--best-stock "
            "0/1]\n"
            "       [--exact-stock N] [--exact-nodes N]\n");
        return 2;
    }
    return mode == 1 ? timeHints(o) : mode == 2 ? playHands(o) : timeExact(o);
}
