// Why the least stock is all there is to keep: with the same columns and
// the same source, a position that clears with s cards left clears with
// more, since the extra cards can be turned at once (for source 0 that
// turning is exactly what the position with fewer cards was reached by).
//
// The sweep runs over the count vectors in mixed radix, column 1 lowest,
// so every child (one card fewer) comes before its parent:
//   need(counts, turned) = least s >= need(child c, c) whose Stock[s + 1]
//                          the bottom card of c plays on, over columns c;
//   need(counts, c)      = need(counts, turned) + 1 (turn first), or
//                          need(child c', c') for a bottom card of c' that
//                          plays on the card last played from c.
#include "game/clear_search.h"

#include <algorithm>

#include "cards/card_identity.h"
#include "game/solver.h"

namespace game {

using solver_detail::countOf;
using solver_detail::Counts;

namespace {

constexpr std::size_t kSources = kColumnCount + 1;
constexpr std::uint8_t kNever = 64;
constexpr int kClasses = 15;  // values 1..13, a joker as 14, 0 unused

int classOf(std::int32_t value) {
    return value == cards::kJokerValue ? 14 : value;
}

std::uint8_t atMost(int need, int stock) {
    return need < stock ? static_cast<std::uint8_t>(need) : kNever;
}

}  // namespace

bool ClearTable::build(const Table& table, const std::function<bool()>& stop) {
    hand_ = solver_detail::flatten(table);
    const int stock = hand_.stock;
    std::array<int, kColumnCount + 1> start{};
    std::size_t total = 1;
    for (int c = 1; c <= kColumnCount; ++c) {
        start[static_cast<std::size_t>(c)] = countOf(hand_.start, c);
        place_[static_cast<std::size_t>(c)] = total;
        total *= static_cast<std::size_t>(start[static_cast<std::size_t>(c)]) + 1;
    }
    need_.assign(total * kSources, kNever);

    // Per bottom card class x and least stock m: the least s >= m (below
    // the table's stock) whose Stock[s + 1] x plays on.
    std::array<std::array<std::uint8_t, kNever + 1>, kClasses> nextPlay{};
    for (int x = 1; x < kClasses; ++x) {
        const std::int32_t value = x == 14 ? cards::kJokerValue : x;
        std::uint8_t next = kNever;
        for (int m = kNever; m >= 0; --m) {
            if (m < stock && canPlay(value, hand_.stockValue[m + 1])) {
                next = static_cast<std::uint8_t>(m);
            }
            nextPlay[static_cast<std::size_t>(x)][static_cast<std::size_t>(m)] = next;
        }
    }
    std::array<std::array<int, kRowCount + 2>, kColumnCount + 1> cls{};
    for (int c = 1; c <= kColumnCount; ++c) {
        for (int r = 1; r <= kRowCount; ++r) {
            cls[static_cast<std::size_t>(c)][static_cast<std::size_t>(r)] =
                classOf(hand_.value[c][r]);
        }
    }

    std::array<int, kColumnCount + 1> count{};
    std::fill_n(need_.begin(), kSources, 0);  // counts 0: cleared
    for (std::size_t index = 1; index < total; ++index) {
        // The odometer one up.
        for (std::size_t c = 1; ++count[c] > start[c]; ++c) {
            count[c] = 0;
        }
        if ((index & 4095) == 0 && stop && stop()) {
            return false;
        }
        // Per column with cards, the need of the child it leaves with its
        // bottom card on the foundation; and per foundation class, the
        // least of those whose bottom card plays on it.
        std::array<std::uint8_t, kClasses + 1> onClass{};
        onClass.fill(kNever);
        std::uint8_t afterJoker = kNever;  // a joker plays on anything
        std::uint8_t any = kNever;         // anything plays on a joker
        std::uint8_t turned = kNever;
        for (std::size_t c = 1; c <= kColumnCount; ++c) {
            if (count[c] == 0) {
                continue;
            }
            const int x = cls[c][static_cast<std::size_t>(count[c])];
            const std::uint8_t child = need_[(index - place_[c]) * kSources + c];
            turned = std::min(turned, nextPlay[static_cast<std::size_t>(x)][child]);
            any = std::min(any, child);
            if (x == 14) {
                afterJoker = std::min(afterJoker, child);
            } else {
                onClass[static_cast<std::size_t>(x) - 1] =
                    std::min(onClass[static_cast<std::size_t>(x) - 1], child);
                onClass[static_cast<std::size_t>(x) + 1] =
                    std::min(onClass[static_cast<std::size_t>(x) + 1], child);
            }
        }
        std::uint8_t* record = &need_[index * kSources];
        record[0] = turned;
        const std::uint8_t turnFirst = atMost(turned + 1, stock);
        for (std::size_t c = 1; c <= kColumnCount; ++c) {
            if (count[c] >= start[c]) {
                continue;  // nothing of c was played
            }
            const int f = cls[c][static_cast<std::size_t>(count[c]) + 1];
            const std::uint8_t play =
                f == 14 ? any : std::min(onClass[static_cast<std::size_t>(f)], afterJoker);
            record[c] = std::min(turnFirst, play);
        }
    }
    return true;
}

std::size_t ClearTable::indexOf(Counts counts) const {
    std::size_t index = 0;
    for (int c = 1; c <= kColumnCount; ++c) {
        index += place_[static_cast<std::size_t>(c)] * static_cast<std::size_t>(countOf(counts, c));
    }
    return index;
}

bool ClearTable::clearableAfterTurn(Counts counts, int stock) const {
    return need_[indexOf(counts) * kSources] <= stock;
}

int ClearTable::leastStockAfterTurn(Counts counts) const {
    return need_[indexOf(counts) * kSources];
}

}  // namespace game
