// Why a line can reach no more than the bound says: a card whose possible
// predecessors are all gone can never be played, nor can the cards above it;
// and every card played has one card right before it on the foundation, a
// column card, the foundation as it lies or a turned stock card, none of
// them right before two. So at least the live cards less a largest matching
// of them to column predecessors start a chain after a turn of their own.
#include <algorithm>
#include <bit>

#include "cards/card_identity.h"
#include "game/solver_hand.h"

namespace game::solver_detail {

namespace {

constexpr int kStockBit0 = kColumnCards;
constexpr std::uint64_t kColumnBits = (std::uint64_t{1} << kColumnCards) - 1;
// The foundation as it lies, as one more predecessor (no card uses bit 63).
constexpr std::uint64_t kFoundationBit = std::uint64_t{1} << 63;

constexpr int bitOf(int column, int row) {
    return kRowCount * (column - 1) + row - 1;
}
constexpr std::uint64_t rowsBits(int column, int rows) {
    return ((std::uint64_t{1} << rows) - 1) << (kRowCount * (column - 1));
}

std::int32_t valueOf(CardId card) {
    return cards::isJoker(card) ? cards::kJokerValue : cards::rankOf(card);
}

template <typename A>
auto& at(A& array, int i) {
    return array[static_cast<std::size_t>(i)];
}

// Matches cards to distinct predecessor bits (column cards, the foundation,
// stock cards), growing by augmenting paths as more bits are allowed.
class Matching {
  public:
    Matching(const std::array<std::uint64_t, kColumnCards>& from, int count)
        : from_(from), count_(count) {}

    int matched() const { return matched_; }
    bool complete() const { return matched_ == count_; }

    // Matches what it can with the predecessors in allowed. The bits a
    // failed path met lead to no free bit while the matching stays as it
    // is, so the next card's path skips them until one succeeds.
    void grow(std::uint64_t allowed) {
        allowed_ = allowed;
        std::uint64_t seen = 0;
        for (int i = 0; i < count_; ++i) {
            if (!at(matchedCard_, i) && augment(i, seen)) {
                at(matchedCard_, i) = true;
                ++matched_;
                seen = 0;
            }
        }
    }

  private:
    // An alternating path from card first to a free allowed bit, each bit
    // tried once; the cards on it move along.
    bool augment(int first, std::uint64_t& seen) {
        std::array<int, kColumnCards + 1> card;
        std::array<int, kColumnCards + 1> via;
        int depth = 0;
        card[0] = first;
        while (depth >= 0) {
            const std::uint64_t open = at(from_, at(card, depth)) & allowed_ & ~seen;
            if (open == 0) {
                --depth;
                continue;
            }
            // A free bit ends the path at once; else go through a held one.
            const std::uint64_t free = open & ~owned_;
            const int b = std::countr_zero(free != 0 ? free : open);
            seen |= std::uint64_t{1} << b;
            at(via, depth) = b;
            const int holder = at(owner_, b) - 1;
            if (holder < 0) {
                for (int d = depth; d >= 0; --d) {
                    at(owner_, at(via, d)) = static_cast<std::int8_t>(at(card, d) + 1);
                }
                owned_ |= std::uint64_t{1} << b;
                return true;
            }
            at(card, ++depth) = holder;
        }
        return false;
    }

    const std::array<std::uint64_t, kColumnCards>& from_;
    int count_;
    std::uint64_t allowed_ = 0;
    std::array<std::int8_t, 64> owner_{};  // per predecessor bit, the card + 1
    std::uint64_t owned_ = 0;              // the bits held
    std::array<bool, kColumnCards> matchedCard_{};
    int matched_ = 0;
};

}  // namespace

Hand flatten(const Table& t) {
    Hand h;
    std::array<std::int32_t, kColumnCards + kStockSize> values{};
    for (int c = 1; c <= kColumnCount; ++c) {
        const int count = std::clamp(t.Columns[c].Count, 0, kRowCount);
        h.start |= static_cast<Counts>(count) * oneCard(c);
        for (int r = 1; r <= kRowCount; ++r) {
            h.value[c][r] = valueOf(t.Columns[c].Cards[r]);
            h.points[c][r] = cardPoints(h.value[c][r]);
            h.abovePoints[c][r] = h.abovePoints[c][r - 1] + h.points[c][r];
            at(values, bitOf(c, r)) = h.value[c][r];
        }
    }
    h.stock = std::clamp(t.StockCount, 0, kStockSize);
    for (int k = 1; k <= kStockSize; ++k) {
        h.stockValue[k] = valueOf(t.Stock[k]);
        at(values, kStockBit0 + k - 1) = h.stockValue[k];
    }
    h.foundation = valueOf(t.FoundationCard);
    for (int c = 1; c <= kColumnCount; ++c) {
        for (int r = 1; r <= kRowCount; ++r) {
            std::uint64_t mask = 0;
            for (int q = 0; q < kColumnCards + kStockSize; ++q) {
                const bool sameColumn = q < kColumnCards && q / kRowCount == c - 1;
                if ((!sameColumn || q == bitOf(c, r) + 1) &&
                    canPlay(h.value[c][r], at(values, q))) {
                    mask |= std::uint64_t{1} << q;
                }
            }
            at(h.before, bitOf(c, r)) = mask;
        }
    }
    return h;
}

std::int32_t pointsOf(const Hand& hand, Counts counts) {
    std::int32_t p = 0;
    for (int c = 1; c <= kColumnCount; ++c) {
        p += hand.abovePoints[c][countOf(hand.start, c)] - hand.abovePoints[c][countOf(counts, c)];
    }
    return p;
}

std::int32_t upperBound(const Hand& hand, Counts counts, int stock) {
    if (counts == 0) {
        return kClearBase + stock;
    }
    std::uint64_t usable = ((std::uint64_t{1} << stock) - 1) << kStockBit0;
    for (int c = 1; c <= kColumnCount; ++c) {
        usable |= rowsBits(c, countOf(counts, c));
    }
    // The dead cards and those above them leave until nothing more falls;
    // a bottom card may always follow the foundation.
    Array1<int, kColumnCount> dead{};
    for (bool changed = true; changed;) {
        changed = false;
        for (int c = 1; c <= kColumnCount; ++c) {
            for (int r = countOf(counts, c) - 1; r > dead[c]; --r) {
                if ((at(hand.before, bitOf(c, r)) & usable) == 0) {
                    dead[c] = r;
                    usable &= ~rowsBits(c, r);
                    changed = true;
                    break;
                }
            }
        }
    }
    std::array<std::uint64_t, kColumnCards> from{};
    std::array<int, 9> byPoints{};  // live cards per points
    bool anyDead = false;
    int live = 0;
    for (int c = 1; c <= kColumnCount; ++c) {
        const int count = countOf(counts, c);
        anyDead = anyDead || dead[c] > 0;
        for (int r = count; r > dead[c]; --r) {
            std::uint64_t f = at(hand.before, bitOf(c, r)) & usable;
            if (r == count) {
                f |= kFoundationBit;
            }
            at(from, live++) = f;
            ++at(byPoints, hand.points[c][r]);
        }
    }
    // The stock left at a clear is one less than the deepest stock card
    // turned, and the cards right after turns need distinct stock cards
    // they play on: allow the stock from the top down until all match.
    Matching matching(from, live);
    matching.grow(kColumnBits | kFoundationBit);
    const int afterColumns = matching.matched();
    std::uint64_t allowed = kColumnBits | kFoundationBit;
    for (int k = stock; k >= 1 && !matching.complete(); --k) {
        allowed |= std::uint64_t{1} << (kStockBit0 + k - 1);
        matching.grow(allowed);
        if (matching.complete() && !anyDead) {
            return kClearBase + k - 1;
        }
    }
    if (matching.complete() && !anyDead) {
        return kClearBase + stock;
    }
    const int turns = live - afterColumns;
    std::int32_t best = pointsOf(hand, counts);
    for (int v = 0; v < static_cast<int>(byPoints.size()); ++v) {
        best += v * at(byPoints, v);
    }
    // Past the stock no chain can start, and no card without a predecessor
    // plays: that many cards stay, at least the cheapest.
    int unplayed = std::max(turns - stock, live - matching.matched());
    for (int v = 0; v < static_cast<int>(byPoints.size()) && unplayed > 0; ++v) {
        const int k = std::min(unplayed, at(byPoints, v));
        best -= v * k;
        unplayed -= k;
    }
    return best;
}

}  // namespace game::solver_detail
