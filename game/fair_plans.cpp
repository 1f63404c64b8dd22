/*
 * Searches the column plays open before the next turn and numbers the count vectors they lead to
 * as plans. plansOf searches once from the position itself, then once per playable column with its
 * bottom card already played. All these searches share one map, so equal counts carry the same
 * number in every list. The first search must come first: it gives the position's own counts
 * number 0, which the fair hint uses as the plan for turning at once.
 */
#include "game/fair_plans.h"

#include <unordered_map>
#include <unordered_set>

namespace game::fair_detail {

using solver_detail::countOf;
using solver_detail::Counts;
using solver_detail::oneCard;

namespace {

// A column-play state: the counts and the value lying on the foundation.
struct Reached {
    Counts counts;
    std::int32_t on;
};

// Packs a state into one key, the value in the low 8 bits and the counts above it: counts 5 with
// value 12 give 5 * 256 + 12 = 1292. The mask keeps the sign bits of a negative value out of the
// counts.
std::uint64_t keyOf(const Reached& r) {
    return (static_cast<std::uint64_t>(r.counts) << 8) | static_cast<std::uint64_t>(r.on & 0xFF);
}

// Everything reachable from start by column plays, as plan numbers.
std::vector<int> reachable(const VisiblePosition& p, Reached start,
                           std::unordered_map<Counts, int>& numbers, std::vector<Counts>& counts) {
    std::vector<int> found;
    for (const Counts c : reachableCounts(p, start.counts, start.on)) {
        // The size before the push is the index the new vector will get, so number and index stay
        // equal. Counts already known keep their old number.
        const auto [at, added] = numbers.emplace(c, static_cast<int>(counts.size()));
        if (added) {
            counts.push_back(c);
        }
        found.push_back(at->second);
    }
    return found;
}

}  // namespace

std::vector<Counts> reachableCounts(const VisiblePosition& p, Counts from, std::int32_t on) {
    std::vector<Counts> found;
    const Reached start{from, on};
    // States are told apart by counts and foundation value, results by counts alone. On a 6,
    // bottom cards 7 and joker can go in either order: the counts left are the same, but a joker
    // or a 7 lies on top, and different cards may follow. Both states are walked, the counts
    // listed once.
    std::unordered_set<std::uint64_t> seen{keyOf(start)};
    std::unordered_set<Counts> listed;
    std::vector<Reached> todo{start};
    while (!todo.empty()) {
        const Reached r = todo.back();
        todo.pop_back();
        if (listed.insert(r.counts).second) {
            found.push_back(r.counts);
        }
        for (int c = 1; c <= kColumnCount; ++c) {
            const int n = countOf(r.counts, c);
            // An empty column has no bottom card to read, and taking one from its count would
            // spoil the packed counts.
            if (n == 0) {
                continue;
            }
            const std::int32_t v = valueOfCard(p.column(c).cards[static_cast<std::size_t>(n - 1)]);
            const Reached next{r.counts - oneCard(c), v};
            if (canPlay(v, r.on) && seen.insert(keyOf(next)).second) {
                todo.push_back(next);
            }
        }
    }
    return found;
}

std::int32_t valueOfCard(CardId card) {
    return cards::isJoker(card) ? cards::kJokerValue : cards::rankOf(card);
}

Counts countsOf(const VisiblePosition& position) {
    Counts counts = 0;
    for (int c = 1; c <= kColumnCount; ++c) {
        counts += static_cast<Counts>(position.column(c).count) * oneCard(c);
    }
    return counts;
}

bool columnPlays(const VisiblePosition& position, int column) {
    const VisibleColumn& col = position.column(column);
    return col.count > 0 && canPlay(valueOfCard(col.cards[static_cast<std::size_t>(col.count - 1)]),
                                    valueOfCard(position.foundation()));
}

Plans plansOf(const VisiblePosition& position) {
    Plans plans;
    std::unordered_map<Counts, int> numbers;
    const Counts start = countsOf(position);
    // Called for the numbering, so the list it returns is dropped. The searches below start from
    // states this one has already reached and add no new counts.
    reachable(position, {start, valueOfCard(position.foundation())}, numbers, plans.counts);
    for (int c = 1; c <= kColumnCount; ++c) {
        if (columnPlays(position, c)) {
            const VisibleColumn& col = position.column(c);
            const Reached after{start - oneCard(c),
                                valueOfCard(col.cards[static_cast<std::size_t>(col.count - 1)])};
            plans.after[c] = reachable(position, after, numbers, plans.counts);
        }
    }
    return plans;
}

}  // namespace game::fair_detail
