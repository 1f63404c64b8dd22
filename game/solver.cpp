// The search walks the column counts of one hand, level by level (one card
// fewer per level), and keeps for each count vector only the most stock any
// line can have there, per card lying on the foundation.
//
// Why that is enough: with the same columns and the same foundation value,
// more stock is never worse, since turning the extra cards at once reaches
// the position with less. And with the columns fixed, the foundation is
// either the card last played from some column (seven choices) or a stock
// card: from the most stock S a count vector is reached with, every smaller
// stock count s is reached too, with Stock[s + 1] on the foundation.
// The points played follow from the counts alone, so the best blocked line
// ends at the reachable counts that played the most.
//
// A first pass keeps only the most promising count vectors of each level
// (by the bound in solver_bound.cpp), which finds a good line at once; the
// exact pass then drops only the count vectors whose stock is already no
// more than that line keeps at its clear.
#include "game/solver.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <utility>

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

// A stored stock count or source as the int it stands for.
constexpr int asInt(std::int8_t v) {
    return v;
}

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

// Counts the states of both passes against limits.maxStates, and asks
// limits.cancelled at the first state and every kCancelCheckEvery after: a
// state costs one compare, as a plain budget would.
class Budget {
  public:
    explicit Budget(const SolverLimits& limits)
        : limits_(limits), checkAt_(limits.cancelled ? 0 : limits.maxStates) {}

    // Counts one more state into states; false once past the budget or
    // cancelled.
    bool take(std::uint64_t& states) {
        if (++states <= checkAt_) [[likely]] {
            return true;
        }
        return check(states);
    }
    bool cancelled() const { return cancelled_; }

  private:
    bool check(std::uint64_t states) {
        if (states > limits_.maxStates) {
            return false;
        }
        if (limits_.cancelled(states - 1)) {
            cancelled_ = true;
            return false;
        }
        checkAt_ = std::min(limits_.maxStates, states - 1 + kCancelCheckEvery);
        return true;
    }

    const SolverLimits& limits_;
    std::uint64_t checkAt_;
    bool cancelled_ = false;
};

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
    bool run(Budget& budget, std::uint64_t& states);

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

bool Search::run(Budget& budget, std::uint64_t& states) {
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

// The exact pass over a flat table: count vectors numbered in mixed radix 6,
// column 1 lowest, so taking a card always lowers the number and walking the
// numbers downwards meets every parent before its children. Per count vector
// and source, the most stock and where it came from; no allocation per state.
class ExactSearch {
  public:
    ExactSearch(const Hand& hand, std::int32_t floor);

    bool run(Budget& budget, std::uint64_t& states);
    std::int32_t best() const { return best_; }
    std::vector<int> line() const;

  private:
    std::int8_t& stockAt(std::size_t index, int source) {
        return data_[index * kRecord + static_cast<std::size_t>(source)];
    }
    int mostAt(std::size_t index, int* source = nullptr) const {
        int most = kNone;
        for (int s = 0; s < kSources; ++s) {
            const int v = asInt(data_[index * kRecord + static_cast<std::size_t>(s)]);
            if (v > most) {
                most = v;
                if (source != nullptr) {
                    *source = s;
                }
            }
        }
        return most;
    }

    const Hand& hand_;
    std::int32_t best_;
    std::size_t bestIndex_ = 0;
    bool found_ = false;
    std::size_t startIndex_ = 0;
    std::array<std::size_t, kColumnCount + 1> place_{};
    TurnedTable turnedFor_{};
    // Per count vector one record: the most stock per source, then where
    // each came from, side by side so a move touches one cache line.
    static constexpr std::size_t kRecord = std::size_t{2} * kSources;
    std::vector<std::int8_t> data_;
};

ExactSearch::ExactSearch(const Hand& hand, std::int32_t floor) : hand_(hand), best_(floor) {
    std::size_t p = 1;
    for (int c = 1; c <= kColumnCount; ++c) {
        place_[static_cast<std::size_t>(c)] = p;
        startIndex_ += p * static_cast<std::size_t>(countOf(hand.start, c));
        p *= kRowCount + 1;
    }
    turnedFor_ = turnedTable(hand_);
    data_.assign((startIndex_ + 1) * kRecord, kNone);
}

bool ExactSearch::run(Budget& budget, std::uint64_t& states) {
    stockAt(startIndex_, kStart) = static_cast<std::int8_t>(hand_.stock);
    data_[startIndex_ * kRecord + kSources] = kStart;
    Array1<int, kColumnCount> start{};
    Array1<int, kColumnCount> count{};
    for (int c = 1; c <= kColumnCount; ++c) {
        start[c] = countOf(hand_.start, c);
        count[c] = start[c];
    }
    // Value class of each column's bottom card, and of the card last played
    // from it, at every count.
    Array1<std::array<int, kRowCount + 2>, kColumnCount> cls{};
    for (int c = 1; c <= kColumnCount; ++c) {
        for (int r = 1; r <= kRowCount; ++r) {
            cls[c][static_cast<std::size_t>(r)] = valueClass(hand_.value[c][r]);
        }
    }
    const int startClass = valueClass(hand_.foundation);
    std::size_t index = startIndex_;
    for (;;) {
        std::array<std::int8_t, kSources> st{};
        std::memcpy(st.data(), &data_[index * kRecord], kSources);
        int most = kNone;
        for (const std::int8_t v : st) {
            most = std::max<int>(most, v);
        }
        if (most != kNone && kClearBase + most > best_) {
            if (!budget.take(states)) {
                return false;
            }
            // Points never beat a clear: once one is the floor, skip them.
            std::int32_t points = kClearBase + most;
            if (index != 0) {
                points = 0;
                for (int c = 1; c <= kColumnCount && best_ < kClearBase; ++c) {
                    points += hand_.abovePoints[c][static_cast<std::size_t>(start[c])] -
                              hand_.abovePoints[c][static_cast<std::size_t>(count[c])];
                }
            }
            if (points > best_) {
                best_ = points;
                bestIndex_ = index;
                found_ = true;
            }
            // Per foundation value class (shifted by one, so that a
            // neighbour below 0 reads as nothing), the most stock of any
            // source showing it, packed with that source as 8 stock + source.
            std::array<int, 17> byClass{};
            byClass.fill(-1);
            for (int s = 0; s < kSources; ++s) {
                const int v = asInt(st[static_cast<std::size_t>(s)]);
                if (v != kNone) {
                    const int w =
                        s == kStart ? startClass : cls[s][static_cast<std::size_t>(count[s]) + 1];
                    int& slot = byClass[static_cast<std::size_t>(w) + 1];
                    slot = std::max(slot, v * kSources + s);
                }
            }
            int anyKey = -1;
            for (const int k : byClass) {
                anyKey = std::max(anyKey, k);
            }
            for (int c = 1; c <= kColumnCount; ++c) {
                if (count[c] == 0) {
                    continue;
                }
                const int x = cls[c][static_cast<std::size_t>(count[c])];
                // A joker plays on anything; else a neighbour or a joker.
                const int key =
                    x == 14 ? anyKey
                            : std::max({byClass[static_cast<std::size_t>(x)],
                                        byClass[static_cast<std::size_t>(x) + 2], byClass[15]});
                std::int8_t stock =
                    turnedFor_[static_cast<std::size_t>(x)][static_cast<std::size_t>(most)];
                std::int8_t from = kTurned;
                if (key >= 0 && key / kSources > stock) {
                    stock = static_cast<std::int8_t>(key / kSources);
                    from = static_cast<std::int8_t>(key % kSources);
                }
                if (stock == kNone) {
                    continue;
                }
                const std::size_t child = index - place_[static_cast<std::size_t>(c)];
                std::int8_t& slot = stockAt(child, c);
                if (stock > slot) {
                    slot = stock;
                    data_[child * kRecord + kSources + static_cast<std::size_t>(c)] = from;
                }
            }
        }
        // The next lower count vector under the start, as an odometer.
        int c = 1;
        while (c <= kColumnCount && count[c] == 0) {
            count[c] = start[c];
            index += place_[static_cast<std::size_t>(c)] * static_cast<std::size_t>(start[c]);
            ++c;
        }
        if (c > kColumnCount) {
            return true;
        }
        --count[c];
        index -= place_[static_cast<std::size_t>(c)];
    }
}

std::vector<int> ExactSearch::line() const {
    if (!found_) {
        return {};
    }
    std::size_t n = bestIndex_;
    int source = 0;
    int stock = mostAt(n, &source);
    std::vector<int> reversed;
    while (source != kStart) {
        reversed.push_back(source);
        const std::int8_t from = data_[n * kRecord + kSources + static_cast<std::size_t>(source)];
        n += place_[static_cast<std::size_t>(source)];
        if (from == kTurned) {
            int parentSource = 0;
            const int parentMost = mostAt(n, &parentSource);
            reversed.insert(reversed.end(), static_cast<std::size_t>(parentMost - stock), 0);
            source = parentSource;
            stock = parentMost;
        } else {
            source = from;
        }
    }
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
    const Hand hand = flatten(table);
    Solution s;
    Budget budget(limits);
    Search first(hand, kFirstPassWidth, -1);
    if (!first.run(budget, s.states)) {
        s.cancelled = budget.cancelled();
        return s;
    }
    ExactSearch exact(hand, first.best());
    if (!exact.run(budget, s.states)) {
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
