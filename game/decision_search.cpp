// Why the search may stop early and remember what it does:
// - The card on the foundation matters only by which bottom cards play on
//   it, so positions are told apart by the columns and that set.
// - With the same columns and the same playable set, more stock is never
//   worse: a line from the smaller stock is followed from the larger one by
//   turning the extra cards just before its first turn, which reaches the
//   same position; a line without turns clears keeping more.
// - Keeping at least n stock cards is clearing with the bottom n cards cut
//   away, so what cannot keep n cannot keep more.
// So a failure learnt at (columns, playable) with s stock and n to keep holds
// for any stock up to s and any need from n; a clear keeping k with s stock
// holds for any stock from s and any need up to k. Nothing returns to a
// position (each move takes a card), so the memory may forget at will: it
// is a cache, one slot per (columns, playable), newest fact in.
//
// The bound on what can still clear is value_bound.h's.
#include "game/decision_search.h"

#include <algorithm>
#include <bit>

#include "cards/card_identity.h"
#include "game/decision_search_sweep.h"
#include "game/solver_hand.h"
#include "game/value_bound.h"

namespace game {

namespace {

// Column counts, three bits per column, column 1 lowest.
using Counts = std::uint32_t;
constexpr int kCountBits = 3;
constexpr int countOf(Counts counts, int column) {
    return static_cast<int>(counts >> (kCountBits * (column - 1))) & 7;
}
constexpr Counts oneCard(int column) {
    return Counts{1} << (kCountBits * (column - 1));
}
constexpr int kPlayableShift = kCountBits * kColumnCount;

constexpr int kJoker = value_bound::kJoker;
constexpr int kClasses = value_bound::kClasses;
// In the memory's keys, above the playable columns: the position right
// after a turn.
constexpr std::uint32_t kTurnedKey = std::uint32_t{1} << (kPlayableShift + kColumnCount);
constexpr std::uint64_t kPollEvery = 4096;
constexpr std::int8_t kFailsNowhere = -1;
constexpr std::int8_t kClearsNowhere = 127;
// With how many nodes bestClear looks for a first clear, and how often and
// with how many nodes each it looks for a better one before the forward pass
// proves the best.
constexpr std::uint64_t kFirstNodes = 50000;
// Tables of at most this many count vectors are left to the search alone.
constexpr std::uint64_t kSmallTable = 20000;
constexpr int kRaiseTries = 3;
constexpr std::uint64_t kRaiseNodes = 3000;

int classOf(CardId card) {
    return cards::isJoker(card) ? kJoker : cards::rankOf(card);
}

// The play rule on value classes: per class on the foundation, the
// classes that play on it, one bit each.
constexpr std::array<unsigned, kClasses> kPlaysOn = [] {
    std::array<unsigned, kClasses> on{};
    for (int b = 0; b < kClasses; ++b) {
        for (int a = 0; a < kClasses; ++a) {
            if (a == kJoker || b == kJoker || a - b == 1 || b - a == 1) {
                on[static_cast<std::size_t>(b)] |= 1u << a;
            }
        }
    }
    return on;
}();

template <typename A>
auto& at(A& array, int i) {
    return array[static_cast<std::size_t>(i)];
}

}  // namespace

struct DecisionSearch::Entry {
    std::uint32_t key = 0;  // counts, and above them the playable columns or kTurnedKey
    std::uint16_t stamp = 0;
    std::int8_t failNeed = 0;
    std::int8_t failStock = kFailsNowhere;
    std::int8_t clearKept = 0;
    std::int8_t clearStock = kClearsNowhere;
};

// One question asked of one hand: can a position keep need_ stock cards?
class DecisionSearch::Run {
  public:
    // The position of table, whose cards search has adopted.
    Run(DecisionSearch& search, const SearchLimits& limits, const Table& table)
        : search_(search), limits_(limits) {
        for (int c = 1; c <= kColumnCount; ++c) {
            const int count = std::clamp(table.Columns[c].Count, 0, kRowCount);
            counts_ |= static_cast<Counts>(count) * oneCard(c);
            for (int r = 1; r <= count; ++r) {
                ++at(left_, search_.columnClass_[c][r]);
            }
        }
        value_ = classOf(table.FoundationCard);
        stock_ = std::clamp(table.StockCount, 0, kStockSize);
    }

    // False when the limits end the run before it starts.
    bool start() { return poll(); }
    int stock() const { return stock_; }
    // Whether the table's position clears keeping need.
    bool rootClears(int need) {
        need_ = need;
        return clears(counts_, value_, stock_);
    }

    // Whether the position clears keeping need_; found_ then holds what the
    // clear keeps. left_ must count the column cards at counts by class.
    bool clears(Counts counts, int value, int stock);

    value_bound::ByClass left_{};
    int found_ = -1;
    bool stopped_ = false;
    bool cancelled_ = false;  // stopped by the cancel question, not by the nodes
    std::uint64_t nodes_ = 0;

  private:
    bool poll();
    bool feasible(int value, int stock) const;
    Entry& slot(std::uint32_t key) {
        const std::uint32_t i = (key * 0x9E3779B1u) >> (32 - search_.tableBits_);
        Entry& e = search_.entries_[i];
        if (e.key != key || e.stamp != search_.stamp_) {
            e = Entry{key, search_.stamp_};
        }
        return e;
    }
    void learnFail(std::uint32_t key, int stock) {
        Entry& e = slot(key);
        if (e.failNeed > need_ || e.failStock < stock) {
            e.failNeed = static_cast<std::int8_t>(need_);
            e.failStock = static_cast<std::int8_t>(stock);
        }
    }
    void learnClear(std::uint32_t key, int stock) {
        Entry& e = slot(key);
        if (e.clearKept < found_ || e.clearStock > stock) {
            e.clearKept = static_cast<std::int8_t>(found_);
            e.clearStock = static_cast<std::int8_t>(stock);
        }
    }
    bool knownFail(const Entry& e, int stock) const {
        return stock <= e.failStock && need_ >= e.failNeed;
    }
    bool knownClear(const Entry& e, int stock) {
        if (stock >= e.clearStock && need_ <= e.clearKept) {
            found_ = e.clearKept;
            return true;
        }
        return false;
    }
    // Counts a node; false once the limits say stop.
    bool tick() {
        if (++nodes_ > nextPoll_ && !poll()) {
            stopped_ = true;
        }
        return !stopped_;
    }
    // The columns whose bottom card plays on a value, one bit each: per
    // height, and all.
    struct Playable {
        std::array<unsigned, kRowCount + 1> byHeight{};
        std::uint32_t any = 0;
    };
    Playable playableOn(Counts counts, int value) const;
    // Whether some play from the position leads to a clear keeping need_.
    bool plays(Counts counts, const Playable& playable, int stock);
    // The same right after a turn that left stock cards.
    bool turned(Counts counts, int stock);

    DecisionSearch& search_;
    const SearchLimits& limits_;
    Counts counts_ = 0;
    int value_ = 0;
    int stock_ = 0;
    int need_ = 0;
    std::uint64_t nextPoll_ = 0;
};

bool DecisionSearch::Run::poll() {
    if (nodes_ > limits_.maxNodes) {
        return false;
    }
    if (limits_.cancelled && limits_.cancelled()) {
        cancelled_ = true;
        return false;
    }
    nextPoll_ =
        limits_.cancelled ? std::min(limits_.maxNodes, nodes_ + kPollEvery) : limits_.maxNodes;
    return true;
}

bool DecisionSearch::Run::feasible(int value, int stock) const {
    const auto& above = search_.stockBelow_[static_cast<std::size_t>(stock)];
    const auto& kept = search_.stockBelow_[static_cast<std::size_t>(need_)];
    value_bound::ByClass from{};
    for (std::size_t v = 0; v < from.size(); ++v) {
        from[v] = left_[v] + above[v] - kept[v];
    }
    ++at(from, value);
    return value_bound::matches(left_, from);
}

bool DecisionSearch::Run::clears(Counts counts, int value, int stock) {
    if (!tick()) {
        return false;
    }
    if (counts == 0) {
        found_ = stock;
        return true;
    }
    // What lies on the foundation matters only by which columns play on it.
    const Playable playable = playableOn(counts, value);
    const std::uint32_t key = counts | playable.any << kPlayableShift;
    const Entry& e = slot(key);
    if (knownFail(e, stock)) {
        return false;
    }
    if (knownClear(e, stock)) {
        return true;
    }
    if (!feasible(value, stock)) {
        learnFail(key, stock);
        return false;
    }
    bool clear = plays(counts, playable, stock);
    if (!clear && !stopped_ && stock > need_) {
        clear = turned(counts, stock - 1);
    }
    if (stopped_) {
        return false;
    }
    clear ? learnClear(key, stock) : learnFail(key, stock);
    return clear;
}

DecisionSearch::Run::Playable DecisionSearch::Run::playableOn(Counts counts, int value) const {
    Playable p;
    const unsigned onValue = at(kPlaysOn, value);
    for (int c = 1; c <= kColumnCount; ++c) {
        const int height = countOf(counts, c);
        if (height > 0 && (onValue >> search_.columnClass_[c][height] & 1u) != 0) {
            at(p.byHeight, height) |= 1u << (c - 1);
            p.any |= 1u << (c - 1);
        }
    }
    return p;
}

bool DecisionSearch::Run::plays(Counts counts, const Playable& playable, int stock) {
    // Taller columns first: they hide the most.
    for (int height = kRowCount; height >= 1; --height) {
        for (unsigned m = at(playable.byHeight, height); m != 0; m &= m - 1) {
            const int c = std::countr_zero(m) + 1;
            const int x = search_.columnClass_[c][height];
            --at(left_, x);
            const bool clear = clears(counts - oneCard(c), x, stock);
            ++at(left_, x);
            if (clear || stopped_) {
                return clear;
            }
        }
    }
    return false;
}

// After a turn the card on the foundation follows from the stock left, and
// turning on only adds chances: one memory per columns covers the run of
// turns, true from some stock on.
bool DecisionSearch::Run::turned(Counts counts, int stock) {
    if (!tick()) {
        return false;
    }
    const std::uint32_t key = counts | kTurnedKey;
    const Entry& e = slot(key);
    if (knownFail(e, stock)) {
        return false;
    }
    if (knownClear(e, stock)) {
        return true;
    }
    // Below the stock known to fail there is nothing to try.
    const int lowest = need_ >= e.failNeed ? std::max(need_, e.failStock + 1) : need_;
    for (int k = stock; k >= lowest; --k) {
        const int value = search_.stockClass_[k + 1];
        // With less stock there are fewer predecessors still.
        if (!feasible(value, k) || (k < stock && !tick())) {
            break;
        }
        if (plays(counts, playableOn(counts, value), k)) {
            learnClear(key, stock);
            return true;
        }
        if (stopped_) {
            return false;
        }
    }
    if (stopped_) {
        return false;
    }
    learnFail(key, stock);
    return false;
}

DecisionSearch::DecisionSearch(int tableBits) : tableBits_(std::clamp(tableBits, 8, 28)) {}

DecisionSearch::~DecisionSearch() = default;

void DecisionSearch::adopt(const Table& table) {
    bool same = adopted_;
    for (int c = 1; c <= kColumnCount && same; ++c) {
        for (int r = 1; r <= kRowCount && same; ++r) {
            same = cards_[c][r] == table.Columns[c].Cards[r];
        }
    }
    for (int k = 1; k <= kStockSize && same; ++k) {
        same = stock_[k] == table.Stock[k];
    }
    if (same) {
        return;
    }
    if (entries_.empty()) {
        entries_.resize(std::size_t{1} << tableBits_);
    }
    if (++stamp_ == 0) {
        std::fill(entries_.begin(), entries_.end(), Entry{});
        stamp_ = 1;
    }
    adopted_ = true;
    for (int c = 1; c <= kColumnCount; ++c) {
        for (int r = 1; r <= kRowCount; ++r) {
            cards_[c][r] = table.Columns[c].Cards[r];
            columnClass_[c][r] = classOf(cards_[c][r]);
        }
    }
    for (int k = 1; k <= kStockSize; ++k) {
        stock_[k] = table.Stock[k];
        stockClass_[k] = classOf(stock_[k]);
        stockBelow_[static_cast<std::size_t>(k)] = stockBelow_[static_cast<std::size_t>(k) - 1];
        ++at(stockBelow_[static_cast<std::size_t>(k)], stockClass_[k]);
    }
}

ClearVerdict DecisionSearch::clearsWith(const Table& table, int atLeast,
                                        const SearchLimits& limits) {
    adopt(table);
    Run run(*this, limits, table);
    const int need = std::max(atLeast, 0);
    ClearVerdict verdict;
    if (need > run.stock()) {
        verdict.kind = ClearVerdict::Kind::NotClearable;
        return verdict;
    }
    if (!run.start()) {
        return verdict;
    }
    const bool clears = run.rootClears(need);
    verdict.nodes = run.nodes_;
    if (!run.stopped_) {
        verdict.kind = clears ? ClearVerdict::Kind::Clearable : ClearVerdict::Kind::NotClearable;
        verdict.stockLeft = clears ? run.found_ : -1;
    }
    return verdict;
}

ClearVerdict DecisionSearch::bestClear(const Table& table, const SearchLimits& limits) {
    adopt(table);
    ClearVerdict verdict;
    // A first clear, looked for with a few nodes: a hand that cannot be
    // cleared is proved so faster by the forward pass than by this search.
    const auto capped = [&limits, &verdict](std::uint64_t most) {
        return SearchLimits{
            std::min(most, limits.maxNodes - std::min(limits.maxNodes, verdict.nodes)),
            limits.cancelled};
    };
    int best = -1;
    bool proved = false;
    // On a small table the search alone proves the best sooner.
    std::uint64_t size = 1;
    for (int c = 1; c <= kColumnCount; ++c) {
        size *= static_cast<std::uint64_t>(std::clamp(table.Columns[c].Count, 0, kRowCount) + 1);
    }
    const bool small = size <= kSmallTable;
    for (int tries = 0; (small || tries <= kRaiseTries) && !proved; ++tries) {
        const std::uint64_t cap = small ? limits.maxNodes : tries == 0 ? kFirstNodes : kRaiseNodes;
        const SearchLimits some = capped(cap);
        Run run(*this, some, table);
        const bool started = run.start();
        const bool clears = started && run.rootClears(best + 1);
        verdict.nodes += run.nodes_;
        const bool stopped = !started || run.stopped_;
        // Cancelled, or the caller's nodes are spent: what is proved so far.
        if (run.cancelled_ || (stopped && some.maxNodes < cap)) {
            verdict.stockLeft = best;
            return verdict;
        }
        if (stopped) {
            break;
        }
        if (!clears) {
            proved = true;
        } else {
            best = run.found_;
            proved = best == run.stock();
        }
    }
    if (!proved) {
        // The forward pass merges lines by stock: it proves the best cheaply.
        const solver_detail::Hand hand = solver_detail::flatten(table);
        StateBudget budget(limits.maxNodes,
                           limits.cancelled
                               ? std::function<bool(std::uint64_t)>(
                                     [&limits](std::uint64_t) { return limits.cancelled(); })
                               : nullptr,
                           kPollEvery);
        const std::int32_t floor = best >= 0 ? solver_detail::kClearBase + best : -1;
        if (!sweep().run(hand, floor, budget, verdict.nodes)) {
            verdict.stockLeft = best;
            return verdict;
        }
        if (sweep().best() >= solver_detail::kClearBase) {
            best = sweep().best() - solver_detail::kClearBase;
        }
    }
    verdict.kind = best >= 0 ? ClearVerdict::Kind::Clearable : ClearVerdict::Kind::NotClearable;
    verdict.stockLeft = best;
    return verdict;
}

BestStockSweep& DecisionSearch::sweep() {
    if (!sweep_) {
        sweep_ = std::make_unique<BestStockSweep>();
    }
    return *sweep_;
}

}  // namespace game
