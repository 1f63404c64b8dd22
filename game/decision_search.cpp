// Why the search may stop early and remember what it does:
// - With the same columns and the same value on the foundation, more stock
//   is never worse: a line from the smaller stock is followed from the
//   larger one by turning the extra cards just before its first turn, which
//   reaches the same position; a line without turns clears keeping more.
// - Keeping at least n stock cards is clearing with the bottom n cards cut
//   away, so what cannot keep n cannot keep more.
// So a failure learnt at (columns, value) with s stock and n to keep holds
// for any stock up to s and any need from n; a clear keeping k with s stock
// holds for any stock from s and any need up to k. Nothing returns to a
// position (each move takes a card), so the memory may forget at will: it
// is a cache, one slot per (columns, value), newest fact in.
//
// The bound: in a clear every column card is played right after a card it
// plays on, and no card comes right before two. Those cards are column
// cards, the foundation as it lies and the stock cards above the ones kept.
// Counted by value, a card x needs one of value x - 1 or x + 1, or a joker:
// the values split into two chains by parity, each matched greedily from
// the low end, and what stays unmatched needs a joker each. Jokers in the
// columns never run short: there is always one predecessor more than cards.
#include "game/decision_search.h"

#include <algorithm>

#include "cards/card_identity.h"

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
constexpr int kValueShift = kCountBits * kColumnCount;

constexpr int kJoker = 14;
constexpr int kClasses = 15;
constexpr std::uint64_t kPollEvery = 4096;
constexpr std::int8_t kFailsNowhere = -1;
constexpr std::int8_t kClearsNowhere = 127;

std::int8_t classOf(CardId card) {
    return static_cast<std::int8_t>(cards::isJoker(card) ? kJoker : cards::rankOf(card));
}

// The play rule on value classes.
constexpr bool plays(int a, int b) {
    return a == kJoker || b == kJoker || a - b == 1 || b - a == 1;
}

template <typename A>
auto& at(A& array, int i) {
    return array[static_cast<std::size_t>(i)];
}

}  // namespace

struct DecisionSearch::Entry {
    std::uint32_t key = 0;  // counts, and the value class above them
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

    std::array<int, kClasses> left_{};
    int found_ = -1;
    bool stopped_ = false;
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
    // One child; true once the answer is known (a clear, or stopped).
    bool settles(Counts counts, int value, int stock, std::uint32_t key, int parentStock) {
        if (clears(counts, value, stock)) {
            learnClear(key, parentStock);
            return true;
        }
        return stopped_;
    }

    DecisionSearch& search_;
    const SearchLimits& limits_;
    Counts counts_ = 0;
    int value_ = 0;
    int stock_ = 0;
    int need_ = 0;
    std::uint64_t nextPoll_ = 0;
};

bool DecisionSearch::Run::poll() {
    if (nodes_ > limits_.maxNodes || (limits_.cancelled && limits_.cancelled())) {
        return false;
    }
    nextPoll_ =
        limits_.cancelled ? std::min(limits_.maxNodes, nodes_ + kPollEvery) : limits_.maxNodes;
    return true;
}

bool DecisionSearch::Run::feasible(int value, int stock) const {
    const auto& above = search_.stockBelow_[static_cast<std::size_t>(stock)];
    const auto& kept = search_.stockBelow_[static_cast<std::size_t>(need_)];
    std::array<int, kClasses> from{};
    for (int v = 0; v < kClasses; ++v) {
        at(from, v) = at(left_, v) + at(above, v) - at(kept, v);
    }
    ++at(from, value);
    int unmatched = 0;
    for (int parity = 0; parity < 2; ++parity) {
        // Predecessors one below the next card, not yet taken.
        int spare = parity == 1 ? at(from, 0) : 0;
        for (int x = parity; x < kJoker; x += 2) {
            int wanted = at(left_, x);
            const int below = std::min(spare, wanted);
            wanted -= below;
            const int up = x + 1 < kJoker ? at(from, x + 1) : 0;
            const int above1 = std::min(up, wanted);
            unmatched += wanted - above1;
            spare = up - above1;
        }
    }
    return unmatched <= at(from, kJoker);
}

bool DecisionSearch::Run::clears(Counts counts, int value, int stock) {
    if (++nodes_ > nextPoll_ && !poll()) {
        stopped_ = true;
        return false;
    }
    if (counts == 0) {
        found_ = stock;
        return true;
    }
    const std::uint32_t key = counts | static_cast<std::uint32_t>(value) << kValueShift;
    {
        const Entry& e = slot(key);
        if (stock <= e.failStock && need_ >= e.failNeed) {
            return false;
        }
        if (stock >= e.clearStock && need_ <= e.clearKept) {
            found_ = e.clearKept;
            return true;
        }
    }
    if (!feasible(value, stock)) {
        learnFail(key, stock);
        return false;
    }
    // Plays before turns, taller columns first: they hide the most.
    for (int height = kRowCount; height >= 1; --height) {
        for (int c = 1; c <= kColumnCount; ++c) {
            if (countOf(counts, c) != height) {
                continue;
            }
            const int x = search_.columnClass_[c][height];
            if (!plays(x, value)) {
                continue;
            }
            --at(left_, x);
            const bool settled = settles(counts - oneCard(c), x, stock, key, stock);
            ++at(left_, x);
            if (settled) {
                return !stopped_;
            }
        }
    }
    if (stock > need_ && settles(counts, search_.stockClass_[stock], stock - 1, key, stock)) {
        return !stopped_;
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
    Run run(*this, limits, table);
    ClearVerdict verdict;
    if (!run.start()) {
        return verdict;
    }
    // Each clear found raises what the next must keep; what failed to keep
    // less stays learnt, since it fails to keep more too.
    int best = -1;
    while (best < run.stock()) {
        const bool clears = run.rootClears(best + 1);
        if (run.stopped_) {
            verdict.nodes = run.nodes_;
            verdict.stockLeft = best;
            return verdict;
        }
        if (!clears) {
            break;
        }
        best = run.found_;
    }
    verdict.nodes = run.nodes_;
    verdict.kind = best >= 0 ? ClearVerdict::Kind::Clearable : ClearVerdict::Kind::NotClearable;
    verdict.stockLeft = best;
    return verdict;
}

}  // namespace game
