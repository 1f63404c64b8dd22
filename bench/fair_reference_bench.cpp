// A plain player to hold the fair hint against: per-move sampling with no
// budget and nothing clever, playing the real game.
//   fair_reference_bench --play FIRST COUNT [--orders K] [--keep N] [--jobs N]
//                        [--player reference|fair] [--compare] [--check N] [--log FILE]
//                        [--uniform-deal] [--tie best|first|none] [--salt N]
// At each decision of a first hand with more than one legal move, K orders
// of the unseen cards are drawn (uniform shuffles of what is not on the
// table); each legal move is solved exactly on every order
// (DecisionSearch::bestClear, no limit). A move scores the orders on which
// a clear keeps at least N stock cards (0: any clear), ties broken by the
// stock those clears keep, summed, then by the first listed. The move is
// played on a real Game, whose own rules are held against the player's at
// every step: which columns play, which cards are unseen, what each move
// did. --player fair plays the fair hint instead, on the same footing;
// --compare asks the fair hint too at each of the reference's decisions and
// counts where they part; --check N solves every Nth search again with
// plain_clear.h and counts disagreements. --log writes one line per
// decision and one per hand. --uniform-deal lays each seed's deck out
// from a textbook shuffle instead of the game's, to see what the deal's
// shuffle does to the figures. --tie first breaks ties by the stock of
// the first clear a search finds instead of the most, --tie none not at
// all; --salt N draws other orders.
#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <random>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "bench/bench_jobs.h"
#include "bench/plain_clear.h"
#include "cards/card_store.h"
#include "game/decision_search.h"
#include "game/fair_hint.h"
#include "game/game.h"
#include "game/hand.h"
#include "game/random.h"

namespace {

using cards::CardId;
using game::Move;
using game::Table;

class NoCanvas : public cards::CardCanvas {
  public:
    bool prepareCards() override { return true; }
    void invalidate(int, int, int, int) override {}
    void paintFace(CardId, int, int) override {}
    void paintBack(int, int, int) override {}
};

class NoHost : public game::GameHost {
  public:
    void showScore(std::int32_t) override {}
    void setUndoEnabled(bool) override {}
    void setRedoEnabled(bool) override {}
};

struct Options {
    std::uint32_t first = 0;
    std::uint32_t count = 0;
    int orders = 16;
    int keep = 0;
    // How moves tied on clears are told apart: by the most stock a clear
    // keeps (best), by the stock of the first clear a search finds (first),
    // or not at all (none: the first listed).
    enum class Tie { Best, First, None } tie = Tie::Best;
    // Mixed into the draw of the orders, for a second sample of the same
    // player.
    std::uint64_t salt = 0;
    unsigned jobs = 0;
    bool fair = false;
    bool compare = false;
    // Deal with a textbook shuffle (every order of the deck equally likely)
    // from the same generator, instead of the game's own.
    bool uniformDeal = false;
    std::uint64_t checkEvery = 0;
    std::string log;
};

struct Counters {
    std::atomic<int> won{0};
    std::atomic<int> clearable{0};  // knowing the stock's order
    std::atomic<int> done{0};
    std::atomic<long long> decisions{0};  // with more than one legal move
    std::atomic<long long> forced{0};
    std::atomic<long long> faults{0};
    std::atomic<long long> searches{0};
    std::atomic<long long> checked{0};
    std::atomic<long long> checkDisagree{0};
    std::atomic<long long> checkGaveUp{0};
    std::atomic<long long> compared{0};
    std::atomic<long long> parted{0};
};

struct Shared {
    Shared(const Options& options, Counters& counters) : o(options), n(counters) {}

    const Options& o;
    Counters& n;
    std::FILE* log = nullptr;
    std::mutex logMutex;

    void fault(std::uint32_t seed, int step, const char* what) {
        ++n.faults;
        const std::lock_guard lock(logMutex);
        std::fprintf(stderr, "seed %u step %d: %s\n", seed, step, what);
    }
};

std::string nameOf(const Move& m) {
    // Appended rather than "c" + to_string(...), which GCC 12 at -O3 takes
    // for an overlapping copy (-Wrestrict).
    std::string name = m.kind == Move::Kind::Column ? "c" : m.kind == Move::Kind::Stock ? "s" : "-";
    if (m.kind == Move::Kind::Column) {
        name += std::to_string(m.column);
    }
    return name;
}

bool columnsEmpty(const Table& t) {
    for (int c = 1; c <= game::kColumnCount; ++c) {
        if (t.Columns[c].Count > 0) {
            return false;
        }
    }
    return true;
}

Table after(Table t, const Move& m) {
    if (m.kind == Move::Kind::Column) {
        game::TColumn& col = t.Columns[m.column];
        t.FoundationCard = col.Cards[col.Count];
        col.Count -= 1;
    } else {
        t.FoundationCard = t.Stock[t.StockCount];
        t.StockCount -= 1;
    }
    return t;
}

// The deck in a textbook shuffle from the game's generator, laid out as the
// game lays out its deal.
void dealUniform(Table& t, std::uint32_t seed) {
    std::array<CardId, game::kDeckSize> deck{};
    for (int i = 0; i < 52; ++i) {
        deck[static_cast<std::size_t>(i)] = i + 1;
    }
    for (std::size_t k = 0; k < 3; ++k) {
        deck[52 + k] = cards::kFirstJoker + static_cast<CardId>(k);
    }
    game::Random random(seed);
    for (std::uint32_t i = game::kDeckSize; i > 1; --i) {
        std::swap(deck[i - 1], deck[random.below(i)]);
    }
    for (int r = 1; r <= game::kRowCount; ++r) {
        for (int c = 1; c <= game::kColumnCount; ++c) {
            t.Columns[c].Cards[r] = deck[static_cast<std::size_t>(7 * (r - 1) + c - 1)];
        }
    }
    for (int k = 1; k <= game::kStockSize; ++k) {
        t.Stock[k] = deck[static_cast<std::size_t>(game::kColumnCards + k - 1)];
    }
    t.FoundationCard = deck[game::kDeckSize - 1];
    t.History[1] = game::MoveRecord{t.FoundationCard, 0};
}

struct Score {
    int clears = 0;
    int slack = 0;
};

class Player {
  public:
    Player(Shared& shared, std::uint32_t seed) : s_(shared), seed_(seed) {}

    // Plays the first hand of the seed; true when it is cleared.
    bool play();

  private:
    Move reference(const Table& t, const std::vector<Move>& legal,
                   const std::vector<CardId>& unseen, int step, std::string& line);
    int solve(const Table& t);
    // The stock of the first clear the search finds keeping at least keep,
    // or -1.
    int firstClear(const Table& t, int keep);

    Shared& s_;
    std::uint32_t seed_;
    game::DecisionSearch search_{20};
    std::uint64_t searchCount_ = 0;
};

int Player::solve(const Table& t) {
    if (columnsEmpty(t)) {
        return t.StockCount;
    }
    const game::ClearVerdict v = search_.bestClear(t);
    ++s_.n.searches;
    const int left = v.kind == game::ClearVerdict::Kind::Clearable ? v.stockLeft : -1;
    if (v.kind == game::ClearVerdict::Kind::Unknown) {
        s_.fault(seed_, -1, "bestClear without a limit answered Unknown");
    }
    if (s_.o.checkEvery != 0 && ++searchCount_ % s_.o.checkEvery == 0) {
        const std::optional<int> again = plain::BestClear(t, 20'000'000).run();
        if (!again) {
            ++s_.n.checkGaveUp;
        } else {
            ++s_.n.checked;
            if (*again != left) {
                ++s_.n.checkDisagree;
                s_.fault(seed_, -1, "bestClear and the plain search disagree");
            }
        }
    }
    return left;
}

int Player::firstClear(const Table& t, int keep) {
    if (columnsEmpty(t)) {
        return t.StockCount;
    }
    const game::ClearVerdict v = search_.clearsWith(t, keep);
    ++s_.n.searches;
    return v.kind == game::ClearVerdict::Kind::Clearable ? v.stockLeft : -1;
}

Move Player::reference(const Table& t, const std::vector<Move>& legal,
                       const std::vector<CardId>& unseen, int step, std::string& line) {
    std::mt19937_64 rng((0x5EED0000ull * (seed_ + 1) + static_cast<std::uint64_t>(step)) ^
                        (0x9E3779B97F4A7C15ull * s_.o.salt));
    std::vector<Score> scores(legal.size());
    std::vector<CardId> order = unseen;
    for (int k = 0; k < s_.o.orders; ++k) {
        std::shuffle(order.begin(), order.end(), rng);
        Table imagined = t;
        // order[0] turns first: it goes on top.
        for (std::size_t j = 0; j < order.size(); ++j) {
            imagined.Stock[t.StockCount - static_cast<int>(j)] = order[j];
        }
        for (std::size_t m = 0; m < legal.size(); ++m) {
            const Table next = after(imagined, legal[m]);
            const int left = s_.o.tie == Options::Tie::First
                                 ? firstClear(next, std::min(s_.o.keep, next.StockCount))
                                 : solve(next);
            if (left >= 0 && left >= s_.o.keep) {
                scores[m].clears += 1;
                scores[m].slack += s_.o.tie == Options::Tie::None ? 0 : left;
            }
        }
    }
    std::size_t best = 0;
    for (std::size_t m = 0; m < legal.size(); ++m) {
        const Score& a = scores[m];
        const Score& b = scores[best];
        if (a.clears > b.clears || (a.clears == b.clears && a.slack > b.slack)) {
            best = m;
        }
        line += ' ';
        line += nameOf(legal[m]);
        line += ':';
        line += std::to_string(a.clears);
        line += '/';
        line += std::to_string(a.slack);
    }
    return legal[best];
}

bool Player::play() {
    NoCanvas canvas;
    cards::CardStore store;
    NoHost host;
    game::Game g(store, host, &canvas, [] { return 0u; });
    if (!g.openDeck()) {
        s_.fault(seed_, 0, "the card store did not open");
        return false;
    }
    g.startFirstDeal(seed_);
    if (s_.o.uniformDeal) {
        dealUniform(g.arrange(), seed_);
    } else {
        const Table dealt = game::firstHandOf(seed_);
        for (int k = 1; k <= game::kStockSize; ++k) {
            if (g.table().Stock[k] != dealt.Stock[k]) {
                s_.fault(seed_, 0, "the game dealt another hand than firstHandOf");
            }
        }
    }
    s_.n.clearable += solve(g.table()) >= 0 ? 1 : 0;
    // Cards no longer in a column or the stock, by identity.
    std::vector<bool> gone(cards::kLastJoker + 1, false);
    gone[static_cast<std::size_t>(g.table().FoundationCard)] = true;
    for (int step = 0;; ++step) {
        const Table& t = g.table();
        std::vector<Move> legal;
        for (int c = 1; c <= game::kColumnCount; ++c) {
            const game::TColumn& col = t.Columns[c];
            const bool plays = col.Count > 0 && plain::follows(plain::valueOf(col.Cards[col.Count]),
                                                               plain::valueOf(t.FoundationCard));
            if (plays != g.bottomPlays(c)) {
                s_.fault(seed_, step, "the game and the player differ on a column's play");
            }
            if (plays) {
                legal.push_back(Move::ofColumn(c));
            }
        }
        if (t.StockCount > 0) {
            legal.push_back(Move::stock());
        }
        // What the player may know is in the stock: every card not in sight.
        std::vector<bool> inColumn(gone.size(), false);
        for (int c = 1; c <= game::kColumnCount; ++c) {
            for (int r = 1; r <= t.Columns[c].Count; ++r) {
                inColumn[static_cast<std::size_t>(t.Columns[c].Cards[r])] = true;
            }
        }
        std::vector<CardId> unseen;
        for (CardId card = 1; card <= cards::kLastJoker; ++card) {
            const auto i = static_cast<std::size_t>(card);
            if (cards::isValidCard(card) && !gone[i] && !inColumn[i]) {
                unseen.push_back(card);
            }
        }
        std::vector<CardId> real(t.Stock.begin() + 1, t.Stock.begin() + 1 + t.StockCount);
        std::sort(real.begin(), real.end());
        const game::VisiblePosition seen = game::visibleOf(t);
        if (real != unseen ||
            !std::equal(unseen.begin(), unseen.end(), seen.unseen().begin(), seen.unseen().end())) {
            s_.fault(seed_, step, "the unseen cards are not the stock's");
        }
        if (legal.empty()) {
            if (!g.CheckifStuck() || t.StockCount != 0) {
                s_.fault(seed_, step, "no legal move, yet the game is not blocked");
            }
            if (g.apply(Move::stock()).outcome != game::Outcome::Blocked) {
                s_.fault(seed_, step, "a stuck table's stock press is not Blocked");
            }
            return false;
        }
        std::string line;
        Move m = legal.front();
        if (legal.size() == 1) {
            ++s_.n.forced;
        } else {
            ++s_.n.decisions;
            if (s_.o.fair) {
                m = game::fairHint(seen).best;
            } else {
                m = reference(t, legal, unseen, step, line);
                if (s_.o.compare) {
                    const Move other = game::fairHint(seen).best;
                    ++s_.n.compared;
                    s_.n.parted += other == m ? 0 : 1;
                    line += " fair:";
                    line += nameOf(other);
                }
            }
        }
        if (s_.log != nullptr && legal.size() > 1) {
            const std::lock_guard lock(s_.logMutex);
            std::fprintf(s_.log, "D %u %d %d %d %s%s\n", seed_, step, t.StockCount, t.CardsLeft,
                         nameOf(m).c_str(), line.c_str());
        }
        const CardId card = m.kind == Move::Kind::Stock
                                ? t.Stock[t.StockCount]
                                : t.Columns[m.column].Cards[t.Columns[m.column].Count];
        const bool last = m.kind == Move::Kind::Column && t.CardsLeft == 1;
        const game::Step done = g.apply(m);
        if (done.card != card && done.outcome != game::Outcome::HandCleared) {
            s_.fault(seed_, step, "the move put another card on the foundation");
        }
        if (done.outcome == game::Outcome::HandCleared) {
            if (!last) {
                s_.fault(seed_, step, "the hand was cleared with column cards left");
            }
            return true;
        }
        if (done.outcome !=
            (m.kind == Move::Kind::Stock ? game::Outcome::Turned : game::Outcome::Played)) {
            s_.fault(seed_, step, "the game did not carry out a legal move");
            return false;
        }
        gone[static_cast<std::size_t>(card)] = true;
    }
}

int run(const Options& o) {
    Counters n;
    Shared shared(o, n);
    if (!o.log.empty()) {
        shared.log = std::fopen(o.log.c_str(), "w");
        if (shared.log == nullptr) {
            std::fprintf(stderr, "fair_reference_bench: cannot write %s\n", o.log.c_str());
            return 2;
        }
    }
    std::atomic<std::uint32_t> next{o.first};
    const auto work = [&] {
        for (std::uint32_t seed = next++; seed < o.first + o.count; seed = next++) {
            const bool won = Player(shared, seed).play();
            n.won += won ? 1 : 0;
            if (shared.log != nullptr) {
                const std::lock_guard lock(shared.logMutex);
                std::fprintf(shared.log, "H %u %d\n", seed, won ? 1 : 0);
                std::fflush(shared.log);
            }
            const int d = ++n.done;
            if (d % 50 == 0) {
                std::fprintf(stderr, "%d hands, %d cleared\n", d, n.won.load());
            }
        }
    };
    const auto start = std::chrono::steady_clock::now();
    bench::runJobs(o.jobs, work);
    if (shared.log != nullptr && std::fclose(shared.log) != 0) {
        std::fprintf(stderr, "fair_reference_bench: cannot write %s\n", o.log.c_str());
        return 2;
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const auto [low, high] = bench::wilson(n.won, o.count);
    std::printf("first hands %u..%u cleared by the %s: %d of %u, %.1f%% (95%% %.1f-%.1f)\n",
                o.first, o.first + o.count - 1, o.fair ? "fair hint" : "reference player",
                n.won.load(), o.count, 100.0 * n.won / o.count, low, high);
    std::printf("%s deals; clearable knowing the stock's order: %d\n",
                o.uniformDeal ? "textbook-shuffle" : "the game's", n.clearable.load());
    if (!o.fair) {
        constexpr const char* kTies[] = {"the most stock kept", "the first clear's stock",
                                         "the first listed"};
        std::printf("orders %d, keep %d, ties on clears by %s, salt %llu\n", o.orders, o.keep,
                    kTies[static_cast<int>(o.tie)], static_cast<unsigned long long>(o.salt));
    }
    std::printf("decisions %lld (forced moves %lld), searches %lld; faults %lld; %.0f s\n",
                n.decisions.load(), n.forced.load(), n.searches.load(), n.faults.load(), seconds);
    if (o.checkEvery != 0) {
        std::printf("checked by the plain search: %lld, disagreeing %lld, too big %lld\n",
                    n.checked.load(), n.checkDisagree.load(), n.checkGaveUp.load());
    }
    if (o.compare) {
        std::printf("the fair hint chose otherwise at %lld of %lld decisions\n", n.parted.load(),
                    n.compared.load());
    }
    return n.faults == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    Options o;
    bool ok = false;
    bool badPlayer = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view a = argv[i];
        const auto number = [&] {
            return i + 1 < argc ? std::strtoull(argv[++i], nullptr, 10) : 0ull;
        };
        if (a == "--play" && i + 2 < argc) {
            o.first = static_cast<std::uint32_t>(std::strtoul(argv[++i], nullptr, 10));
            o.count = static_cast<std::uint32_t>(std::strtoul(argv[++i], nullptr, 10));
            ok = true;
        } else if (a == "--orders") {
            o.orders = static_cast<int>(number());
        } else if (a == "--keep") {
            o.keep = static_cast<int>(number());
        } else if (a == "--jobs") {
            o.jobs = static_cast<unsigned>(number());
        } else if (a == "--check") {
            o.checkEvery = number();
        } else if (a == "--tie" && i + 1 < argc) {
            const std::string_view t = argv[++i];
            o.tie = t == "first"  ? Options::Tie::First
                    : t == "none" ? Options::Tie::None
                                  : Options::Tie::Best;
            badPlayer = badPlayer || (t != "first" && t != "none" && t != "best");
        } else if (a == "--salt") {
            o.salt = number();
        } else if (a == "--uniform-deal") {
            o.uniformDeal = true;
        } else if (a == "--compare") {
            o.compare = true;
        } else if (a == "--player" && i + 1 < argc) {
            const std::string_view p = argv[++i];
            o.fair = p == "fair";
            badPlayer = p != "fair" && p != "reference";
        } else if (a == "--log" && i + 1 < argc) {
            o.log = argv[++i];
        } else {
            ok = false;
            break;
        }
    }
    if (!ok || badPlayer || o.count == 0 || o.orders < 1) {
        std::fprintf(stderr,
                     "usage: fair_reference_bench --play FIRST COUNT [--orders K] [--keep N] "
                     "[--jobs N]\n"
                     "       [--player reference|fair] [--compare] [--check N] [--log FILE]\n"
                     "       [--uniform-deal] [--tie best|first|none] [--salt N]\n");
        return 2;
    }
    return run(o);
}
