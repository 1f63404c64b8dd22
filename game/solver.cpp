// The best line of one hand: a first pass keeps only the most promising
// count vectors of each level (one card fewer per level, ranked by the bound
// in solver_bound.cpp), which finds a good line at once; the decision
// search's forward pass (decision_search_sweep.cpp), which keeps per count
// vector and card on the foundation only the most stock any line has there,
// then finds the best, following only count vectors reached with more stock
// than that line keeps at its clear. The points played follow from the
// counts alone, so the best blocked line ends at the reachable counts that
// played the most.
#include "game/solver.h"

#include <algorithm>
#include <array>
#include <utility>

#include "game/decision_search_sweep.h"
#include "game/solver_hand.h"

namespace game {

using namespace solver_detail;

namespace {

// What lies on the foundation: 0 the starting card, 1..7 the card last
// played from that column. A turned stock card is told apart by kTurned in
// the parent links.
constexpr int kSources = kColumnCount + 1;
constexpr std::int8_t kStart = 0;
constexpr std::int8_t kTurned = -1;
constexpr std::int8_t kNone = -1;
// Count vectors the first pass keeps per level.
constexpr std::size_t kFirstPassWidth = 24;

int valueClass(std::int32_t value) {
    return value == cards::kJokerValue ? 14 : value;
}

// Per card value (a joker as 14) and most stock S: the largest s < S whose
// Stock[s + 1] that value plays on, or -1.
using TurnedTable = std::array<std::array<std::int8_t, kStockSize + 1>, 15>;

TurnedTable turnedTable(const Hand& hand) {
    TurnedTable table{};
    for (int v = 0; v < 15; ++v) {
        const std::int32_t value = v == 14 ? cards::kJokerValue : v;
        std::int8_t last = kNone;
        for (int s = 0; s <= kStockSize; ++s) {
            table[static_cast<std::size_t>(v)][static_cast<std::size_t>(s)] = last;
            if (s < hand.stock && canPlay(value, hand.stockValue[s + 1])) {
                last = static_cast<std::int8_t>(s);
            }
        }
    }
    return table;
}

// One count vector reached: per source, the most stock and where that came
// from (the parent's source, or kTurned).
struct Node {
    Counts counts = 0;
    std::array<std::int8_t, kSources> stock{};
    std::array<std::int8_t, kSources> from{};

    Node() {
        stock.fill(kNone);
        from.fill(kNone);
    }
    int most() const { return *std::max_element(stock.begin(), stock.end()); }
    int mostSource() const {
        return static_cast<int>(std::max_element(stock.begin(), stock.end()) - stock.begin());
    }
};

// Count vector to node index: open addressing, grown as it fills.
class NodeIndex {
  public:
    NodeIndex() : slots_(std::size_t{1} << 10, kEmpty) {}

    // The index of counts, or nodes.size() after adding it there.
    std::uint32_t findOrAdd(Counts counts, std::vector<Node>& nodes) {
        if (2 * (nodes.size() + 1) > slots_.size()) {
            grow(nodes);
        }
        std::size_t i = slot(counts);
        for (; slots_[i] != kEmpty; i = (i + 1) & (slots_.size() - 1)) {
            if (nodes[slots_[i]].counts == counts) {
                return slots_[i];
            }
        }
        slots_[i] = static_cast<std::uint32_t>(nodes.size());
        nodes.emplace_back().counts = counts;
        return slots_[i];
    }
    std::uint32_t find(Counts counts, const std::vector<Node>& nodes) const {
        std::size_t i = slot(counts);
        while (nodes[slots_[i]].counts != counts) {
            i = (i + 1) & (slots_.size() - 1);
        }
        return slots_[i];
    }

  private:
    static constexpr std::uint32_t kEmpty = 0xFFFFFFFFu;

    std::size_t slot(Counts counts) const {
        return (counts * 0x9E3779B1u >> 8) & (slots_.size() - 1);
    }
    void grow(const std::vector<Node>& nodes) {
        slots_.assign(slots_.size() * 2, kEmpty);
        for (std::uint32_t n = 0; n < nodes.size(); ++n) {
            std::size_t i = slot(nodes[n].counts);
            while (slots_[i] != kEmpty) {
                i = (i + 1) & (slots_.size() - 1);
            }
            slots_[i] = n;
        }
    }

    std::vector<std::uint32_t> slots_;
};

// One pass over the levels, keeping the width best count vectors of each
// whose bound beats the best line so far.
class Search {
  public:
    Search(const Hand& hand, std::size_t width, std::int32_t floor);

    // False when the budget ran out or the search was cancelled first;
    // states counts up across passes.
    bool run(StateBudget& budget, std::uint64_t& states);

    // The rank of the best line found, at most floor when none beat it.
    std::int32_t best() const { return best_; }
    // The moves to the counts found best.
    std::vector<int> line() const;

  private:
    // The foundation's value at counts when source lies on it.
    std::int32_t sourceValue(Counts counts, int source) const {
        return source == kStart ? hand_.foundation
                                : hand_.value[source][countOf(counts, source) + 1];
    }
    void consider(std::uint32_t index, std::int32_t rank) {
        if (rank > best_) {
            best_ = rank;
            bestNode_ = index;
            found_ = true;
        }
    }
    // Keeps the width best of next that may beat the best line so far.
    void select(std::vector<std::uint32_t>& next);
    void expand(std::uint32_t index, std::vector<std::uint32_t>& next);

    const Hand& hand_;
    std::size_t width_;
    std::int32_t best_;
    TurnedTable turnedFor_{};
    std::vector<Node> nodes_;
    NodeIndex index_;
    std::vector<std::pair<std::int32_t, std::uint32_t>> ranked_;
    std::uint32_t bestNode_ = 0;
    bool found_ = false;
};

Search::Search(const Hand& hand, std::size_t width, std::int32_t floor)
    : hand_(hand), width_(width), best_(floor) {
    turnedFor_ = turnedTable(hand_);
}

bool Search::run(StateBudget& budget, std::uint64_t& states) {
    std::vector<std::uint32_t> level{index_.findOrAdd(hand_.start, nodes_)};
    nodes_[0].stock[kStart] = static_cast<std::int8_t>(hand_.stock);
    nodes_[0].from[kStart] = kStart;
    select(level);
    std::vector<std::uint32_t> next;
    while (!level.empty()) {
        next.clear();
        for (const std::uint32_t n : level) {
            if (!budget.take(states)) {
                return false;
            }
            const Counts counts = nodes_[n].counts;
            if (counts == 0) {
                consider(n, kClearBase + nodes_[n].most());
                return true;
            }
            consider(n, pointsOf(hand_, counts));
            expand(n, next);
        }
        select(next);
        level.swap(next);
    }
    return true;
}

void Search::select(std::vector<std::uint32_t>& next) {
    ranked_.clear();
    for (const std::uint32_t n : next) {
        const Node& node = nodes_[n];
        const std::int32_t bound = upperBound(hand_, node.counts, node.most());
        if (bound > best_) {
            ranked_.emplace_back(bound, n);
        }
    }
    if (ranked_.size() > width_) {
        std::nth_element(ranked_.begin(), ranked_.begin() + static_cast<std::ptrdiff_t>(width_),
                         ranked_.end(), std::greater<>());
        ranked_.resize(width_);
    }
    next.clear();
    for (const auto& r : ranked_) {
        next.push_back(r.second);
    }
}

void Search::expand(std::uint32_t index, std::vector<std::uint32_t>& next) {
    const Node node = nodes_[index];
    const int most = node.most();
    for (int c = 1; c <= kColumnCount; ++c) {
        const int count = countOf(node.counts, c);
        if (count == 0) {
            continue;
        }
        const std::int32_t x = hand_.value[c][count];
        std::int8_t stock =
            turnedFor_[static_cast<std::size_t>(valueClass(x))][static_cast<std::size_t>(most)];
        std::int8_t from = kTurned;
        for (int s = 0; s < kSources; ++s) {
            if (node.stock[static_cast<std::size_t>(s)] > stock &&
                canPlay(x, sourceValue(node.counts, s))) {
                stock = node.stock[static_cast<std::size_t>(s)];
                from = static_cast<std::int8_t>(s);
            }
        }
        if (stock == kNone) {
            continue;
        }
        const std::size_t before = nodes_.size();
        const std::uint32_t child = index_.findOrAdd(node.counts - oneCard(c), nodes_);
        if (nodes_.size() != before) {
            next.push_back(child);
        }
        Node& n = nodes_[child];
        if (stock > n.stock[static_cast<std::size_t>(c)]) {
            n.stock[static_cast<std::size_t>(c)] = stock;
            n.from[static_cast<std::size_t>(c)] = from;
        }
    }
}

std::vector<int> Search::line() const {
    if (!found_) {
        return {};
    }
    std::uint32_t n = bestNode_;
    int source = nodes_[n].mostSource();
    int stock = nodes_[n].most();
    std::vector<int> reversed;
    while (source != kStart) {
        const Node& node = nodes_[n];
        reversed.push_back(source);
        const std::int8_t from = node.from[static_cast<std::size_t>(source)];
        n = index_.find(node.counts + oneCard(source), nodes_);
        if (from == kTurned) {
            const Node& parent = nodes_[n];
            reversed.insert(reversed.end(), static_cast<std::size_t>(parent.most() - stock), 0);
            source = parent.mostSource();
            stock = parent.most();
        } else {
            source = static_cast<unsigned char>(from);  // a source, 0..7 here
        }
    }
    // At the start, turns may still come before the first play.
    reversed.insert(reversed.end(), static_cast<std::size_t>(hand_.stock - stock), 0);
    return {reversed.rbegin(), reversed.rend()};
}

// The search's compact moves, 1..7 a column and 0 the stock, as the game's.
std::vector<Move> movesOf(const std::vector<int>& line) {
    std::vector<Move> moves;
    moves.reserve(line.size());
    for (const int move : line) {
        moves.push_back(move == 0 ? Move::stock() : Move::ofColumn(move));
    }
    return moves;
}

}  // namespace

Solution solve(const Table& table, const SolverLimits& limits) {
    DecisionSearch search;
    return solve(search, table, limits);
}

Solution solve(DecisionSearch& search, const Table& table, const SolverLimits& limits) {
    const Hand hand = flatten(table);
    Solution s;
    StateBudget budget(limits.maxStates, limits.cancelled, kCancelCheckEvery);
    Search first(hand, kFirstPassWidth, -1);
    if (!first.run(budget, s.states)) {
        s.cancelled = budget.cancelled();
        return s;
    }
    BestStockSweep& exact = search.sweep();
    if (!exact.run(hand, first.best(), budget, s.states)) {
        s.cancelled = budget.cancelled();
        return s;
    }
    const bool exactBetter = exact.best() > first.best();
    const std::int32_t best = exactBetter ? exact.best() : first.best();
    std::vector<int> line = exactBetter ? exact.line() : first.line();
    if (best >= kClearBase) {
        s.verdict = Solution::Verdict::Clearable;
        s.stockLeft = best - kClearBase;
        s.line = movesOf(line);
        return s;
    }
    s.verdict = Solution::Verdict::Blocked;
    s.points = best;
    // Carry the line on to the stuck table: whatever still plays scores
    // nothing (the line reached the most points), so any order does.
    Array1<int, kColumnCount> count{};
    for (int c = 1; c <= kColumnCount; ++c) {
        count[c] = countOf(hand.start, c);
    }
    int stock = hand.stock;
    std::int32_t foundation = hand.foundation;
    const auto apply = [&](int move) {
        if (move == 0) {
            foundation = hand.stockValue[stock];
            stock -= 1;
        } else {
            foundation = hand.value[move][count[move]];
            count[move] -= 1;
        }
    };
    for (const int move : line) {
        apply(move);
    }
    for (;;) {
        int move = -1;
        for (int c = 1; c <= kColumnCount && move < 0; ++c) {
            if (count[c] > 0 && canPlay(hand.value[c][count[c]], foundation)) {
                move = c;
            }
        }
        if (move < 0 && stock > 0) {
            move = 0;
        }
        if (move < 0) {
            break;
        }
        apply(move);
        line.push_back(move);
    }
    s.line = movesOf(line);
    return s;
}

}  // namespace game
