/*
 * Fills in a visible position with invented stock orders so that the solver can read it as a full
 * table. An order comes from orderOf or orderAfter, and tableOf lays it out. Each shuffle is
 * seeded from the position's hash and the order's number, with no state kept between calls, so
 * workers can take orders in whatever sequence.
 */
#include "game/fair_work.h"

#include <algorithm>

namespace game::fair_detail {

namespace {

std::uint64_t splitmix(std::uint64_t& state) {
    std::uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

// Shuffles cards[from..count-1] from state.
void shuffle(StockOrder& cards, std::size_t from, std::size_t count, std::uint64_t state) {
    for (std::size_t k = count; k > from + 1; --k) {
        const std::size_t span = k - from;
        // Scales the upper 32 random bits to 0..span-1 without a division: 0x80000000 with span 5
        // gives 2.
        const auto j = from + static_cast<std::size_t>((splitmix(state) >> 32) * span >> 32);
        std::swap(cards[k - 1], cards[j]);
    }
}

}  // namespace

StockOrder orderOf(const VisiblePosition& p, int i) {
    StockOrder order{};
    const std::span<const CardId> unseen = p.unseen();
    std::copy(unseen.begin(), unseen.end(), order.begin());
    // With i + 1, order 0 does not multiply to zero and leave the bare hash as its seed.
    shuffle(order, 0, unseen.size(),
            p.hash() ^ (0xD1B54A32D192ED03ull * static_cast<std::uint64_t>(i + 1)));
    return order;
}

StockOrder orderAfter(const VisiblePosition& p, CardId first, int i) {
    StockOrder order{};
    const std::span<const CardId> unseen = p.unseen();
    std::copy(unseen.begin(), unseen.end(), order.begin());
    const auto at = std::find(order.begin(), order.begin() + unseen.size(), first);
    // first must be among the unseen cards. It moves to the front and the rest close up: a b c d
    // with c first becomes c a b d. The shuffle then starts at 1 and leaves it there.
    std::rotate(order.begin(), at, at + 1);
    const std::uint64_t salt =
        (static_cast<std::uint64_t>(first) << 32) ^ static_cast<std::uint64_t>(i + 1);
    shuffle(order, 1, unseen.size(), p.hash() ^ (0x8CB92BA72F3D8DD7ull * salt));
    return order;
}

Table tableOf(const VisiblePosition& p, const StockOrder& order) {
    Table t;
    for (int c = 1; c <= kColumnCount; ++c) {
        const VisibleColumn& col = p.column(c);
        t.Columns[c].Count = col.count;
        for (int r = 1; r <= col.count; ++r) {
            t.Columns[c].Cards[r] = col.cards[static_cast<std::size_t>(r - 1)];
        }
    }
    t.StockCount = p.stockCount();
    for (int j = 0; j < t.StockCount; ++j) {
        // The stock turns from its high end, so the order goes in backwards: of three cards,
        // order[0] lands in Stock[3] and order[2] in Stock[1].
        t.Stock[t.StockCount - j] = order[static_cast<std::size_t>(j)];
    }
    t.FoundationCard = p.foundation();
    t.CardsLeft = p.columnCards();
    return t;
}

}  // namespace game::fair_detail
