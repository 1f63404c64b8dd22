// The fair hint on first hands of seeds: how long it takes to answer, and
// how many hands following it clears beside other players.
//   fair_hint_bench --time FIRST COUNT [--threads N]
//       one hint on each first hand, all cores unless told: median and p95
//   fair_hint_bench --play FIRST COUNT [--jobs N]
//       plays each first hand by the hint (one thread per hint, N hands at
//       once), and by a simple player, a one-move look-ahead and the
//       perfect-information solver: the share each clears (--no-hint: all
//       but the hint)
// Either takes --samples and --point-samples to try other efforts.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string_view>
#include <thread>
#include <vector>

#include "game/fair_hint.h"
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
    bool withHint = true;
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
    for (std::uint32_t seed = o.first; seed < o.first + o.count; ++seed) {
        const game::VisiblePosition p = game::visibleOf(game::firstHandOf(seed));
        const auto start = std::chrono::steady_clock::now();
        const game::FairHint h = game::fairHint(p, limits);
        const auto end = std::chrono::steady_clock::now();
        ms.push_back(std::chrono::duration<double, std::milli>(end - start).count());
        if (h.moves.empty() && h.best.kind != Move::Kind::None) {
            return 1;
        }
    }
    std::printf(
        "hint on first hands %u..%u, %u threads: median %.1f ms, p95 %.1f ms, max %.1f ms\n",
        o.first, o.first + o.count - 1, pool ? pool->threads() + 1 : 1, quantile(ms, 0.5),
        quantile(ms, 0.95), quantile(ms, 1.0));
    return 0;
}

int playHands(const Options& o) {
    game::FairHintLimits limits;  // each hint on its own job's thread
    limits.effort = o.effort;
    std::atomic<std::uint32_t> next{o.first};
    std::atomic<int> fair{0}, simple{0}, lookAhead{0}, perfect{0}, done{0};
    std::atomic<long long> decisions{0};
    const auto work = [&] {
        for (std::uint32_t seed = next++; seed < o.first + o.count; seed = next++) {
            const Table t = game::firstHandOf(seed);
            if (o.withHint) {
                fair += playOut(t, [&](const Table& now) {
                    ++decisions;
                    return game::fairHint(game::visibleOf(now), limits).best;
                });
            }
            simple += playOut(t, simpleMove);
            lookAhead += playOut(t, lookAheadMove);
            perfect += game::solve(t).verdict == game::Solution::Verdict::Clearable;
            const int d = ++done;
            if (d % 50 == 0) {
                std::fprintf(stderr, "%d hands, fair hint %d cleared\n", d, fair.load());
            }
        }
    };
    const unsigned jobs = o.jobs != 0 ? o.jobs : std::thread::hardware_concurrency();
    const auto start = std::chrono::steady_clock::now();
    std::vector<std::thread> pool;
    for (unsigned k = 0; k < jobs; ++k) {
        pool.emplace_back(work);
    }
    for (std::thread& th : pool) {
        th.join();
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const double n = o.count;
    std::printf(
        "first hands %u..%u cleared: fair hint %.1f%%, simple %.1f%%, "
        "one-move look-ahead %.1f%%, perfect information %.1f%%\n",
        o.first, o.first + o.count - 1, 100.0 * fair / n, 100.0 * simple / n, 100.0 * lookAhead / n,
        100.0 * perfect / n);
    std::printf("effort: samples %d, point samples %d; %lld hints in %.0f s\n", o.effort.samples,
                o.effort.pointSamples, decisions.load(), seconds);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    Options o;
    int mode = 0;
    for (int i = 1; i < argc; ++i) {
        const std::string_view a = argv[i];
        const auto number = [&] { return i + 1 < argc ? std::atoi(argv[++i]) : 0; };
        if ((a == "--time" || a == "--play") && i + 2 < argc) {
            mode = a == "--time" ? 1 : 2;
            o.first = static_cast<std::uint32_t>(std::strtoul(argv[++i], nullptr, 10));
            o.count = static_cast<std::uint32_t>(std::strtoul(argv[++i], nullptr, 10));
        } else if (a == "--threads") {
            o.threads = static_cast<unsigned>(number());
        } else if (a == "--no-hint") {
            o.withHint = false;
        } else if (a == "--jobs") {
            o.jobs = static_cast<unsigned>(number());
        } else if (a == "--samples") {
            o.effort.samples = number();

        } else if (a == "--point-samples") {
            o.effort.pointSamples = number();
        } else {
            mode = 0;
            break;
        }
    }
    if (mode == 0 || o.count == 0) {
        std::fprintf(stderr,
                     "usage: fair_hint_bench --time|--play FIRST COUNT [--threads N] [--jobs N] "
                     "[--no-hint]\n"
                     "       [--samples N] [--point-samples N]\n");
        return 2;
    }
    return mode == 1 ? timeHints(o) : playHands(o);
}
