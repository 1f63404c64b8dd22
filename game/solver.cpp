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
#include "game/solver.h"

#include <algorithm>
#include <array>

#include "cards/card_identity.h"

namespace game {

namespace {

// A count vector, three bits per column, column 1 lowest.
using Counts = std::uint32_t;
constexpr int kCountBits = 3;

constexpr int countOf(Counts counts, int column) {
    return static_cast<int>(counts >> (kCountBits * (column - 1))) & 7;
}
constexpr Counts oneCard(int column) {
    return Counts{1} << (kCountBits * (column - 1));
}

// What lies on the foundation: 0 the starting card, 1..7 the card last
// played from that column. A turned stock card is told apart by kTurned in
// the parent links.
constexpr int kSources = kColumnCount + 1;
constexpr std::int8_t kStart = 0;
constexpr std::int8_t kTurned = -1;
constexpr std::int8_t kNone = -1;

std::int32_t valueOf(CardId card) {
    return cards::isJoker(card) ? cards::kJokerValue : cards::rankOf(card);
}

// The hand, flattened for the search.
struct Hand {
    Array1<Array1<std::int32_t, kRowCount>, kColumnCount> value{};
    // Points of rows 1..r of a column.
    Array1<std::array<std::int32_t, kRowCount + 1>, kColumnCount> abovePoints{};
    Array1<std::int32_t, kStockSize> stockValue{};
    std::int32_t foundation = 0;
    Counts start = 0;
    int stock = 0;
};

Hand flatten(const Table& t) {
    Hand h;
    for (int c = 1; c <= kColumnCount; ++c) {
        const int count = std::clamp(t.Columns[c].Count, 0, kRowCount);
        h.start |= static_cast<Counts>(count) * oneCard(c);
        for (int r = 1; r <= kRowCount; ++r) {
            h.value[c][r] = valueOf(t.Columns[c].Cards[r]);
            h.abovePoints[c][r] = h.abovePoints[c][r - 1] + cardPoints(h.value[c][r]);
        }
    }
    h.stock = std::clamp(t.StockCount, 0, kStockSize);
    for (int k = 1; k <= h.stock; ++k) {
        h.stockValue[k] = valueOf(t.Stock[k]);
    }
    h.foundation = valueOf(t.FoundationCard);
    return h;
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

// Count vector to node index. Open addressing, grown as it fills.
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

class Search {
  public:
    Search(const Hand& hand, SolverLimits limits);

    // Walks every level; false when the budget ran out first.
    bool run();

    bool cleared() const { return cleared_ >= 0; }
    // The moves to the counts found best: the clear, or the most points.
    std::vector<int> line() const;
    int stockLeft() const { return nodes_[static_cast<std::size_t>(cleared_)].most(); }
    std::int32_t points() const { return bestPoints_; }
    std::uint64_t states() const { return states_; }

  private:
    std::int32_t pointsOf(Counts counts) const {
        std::int32_t p = 0;
        for (int c = 1; c <= kColumnCount; ++c) {
            p += hand_.abovePoints[c][countOf(hand_.start, c)] -
                 hand_.abovePoints[c][countOf(counts, c)];
        }
        return p;
    }
    // The foundation's value at counts when source lies on it.
    std::int32_t sourceValue(Counts counts, int source) const {
        return source == kStart ? hand_.foundation
                                : hand_.value[source][countOf(counts, source) + 1];
    }
    void expand(std::uint32_t index, std::vector<std::uint32_t>& next);

    const Hand& hand_;
    SolverLimits limits_;
    // Per card value (a joker as 14) and most stock S: the largest s < S
    // whose Stock[s + 1] that value plays on, or -1.
    std::array<std::array<std::int8_t, kStockSize + 1>, 15> turnedFor_{};
    std::vector<Node> nodes_;
    NodeIndex index_;
    std::uint64_t states_ = 0;
    int cleared_ = -1;
    std::uint32_t bestNode_ = 0;
    std::int32_t bestPoints_ = -1;
};

int valueClass(std::int32_t value) {
    return value == cards::kJokerValue ? 14 : value;
}

Search::Search(const Hand& hand, SolverLimits limits) : hand_(hand), limits_(limits) {
    for (int v = 0; v < 15; ++v) {
        const std::int32_t value = v == 14 ? cards::kJokerValue : v;
        std::int8_t last = kNone;
        for (int s = 0; s <= kStockSize; ++s) {
            turnedFor_[static_cast<std::size_t>(v)][static_cast<std::size_t>(s)] = last;
            if (s < hand_.stock && canPlay(value, hand_.stockValue[s + 1])) {
                last = static_cast<std::int8_t>(s);
            }
        }
    }
}

bool Search::run() {
    std::vector<std::uint32_t> level{index_.findOrAdd(hand_.start, nodes_)};
    nodes_[0].stock[kStart] = static_cast<std::int8_t>(hand_.stock);
    nodes_[0].from[kStart] = kStart;
    std::vector<std::uint32_t> next;
    while (!level.empty()) {
        next.clear();
        for (const std::uint32_t n : level) {
            states_ += 1;
            if (states_ > limits_.maxStates) {
                return false;
            }
            const Counts counts = nodes_[n].counts;
            if (counts == 0) {
                cleared_ = static_cast<int>(n);
                return true;
            }
            const std::int32_t p = pointsOf(counts);
            if (p > bestPoints_) {
                bestPoints_ = p;
                bestNode_ = n;
            }
            expand(n, next);
        }
        level.swap(next);
    }
    return true;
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
    std::uint32_t n = cleared() ? static_cast<std::uint32_t>(cleared_) : bestNode_;
    int source = nodes_[n].mostSource();
    int stock = nodes_[n].most();
    std::vector<int> reversed;
    while (source != kStart) {
        const Node& node = nodes_[n];
        reversed.push_back(source);
        const int from = node.from[static_cast<std::size_t>(source)];
        n = index_.find(node.counts + oneCard(source), nodes_);
        if (from == kTurned) {
            const Node& parent = nodes_[n];
            reversed.insert(reversed.end(), static_cast<std::size_t>(parent.most() - stock), 0);
            source = parent.mostSource();
            stock = parent.most();
        } else {
            source = from;
        }
    }
    // At the start, turns may still come before the first play.
    reversed.insert(reversed.end(), static_cast<std::size_t>(hand_.stock - stock), 0);
    return {reversed.rbegin(), reversed.rend()};
}

}  // namespace

Solution solve(const Table& table, SolverLimits limits) {
    const Hand hand = flatten(table);
    Search search(hand, limits);
    Solution s;
    const bool finished = search.run();
    s.states = search.states();
    if (!finished) {
        return s;
    }
    s.line = search.line();
    if (search.cleared()) {
        s.verdict = Solution::Verdict::Clearable;
        s.stockLeft = search.stockLeft();
        return s;
    }
    s.verdict = Solution::Verdict::Blocked;
    s.points = search.points();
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
    for (const int move : s.line) {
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
        s.line.push_back(move);
    }
    return s;
}

}  // namespace game
