/*
 * Turns what the player sees into tables the solver can search. An order of the unseen cards is
 * drawn by orderOf, laid under the visible cards by tableOf, and moved on one step by after for
 * each move legalMoves lists. Nothing is kept between calls, so the same position and number give
 * the same table on any thread.
 */
#include "game/fair_work.h"

#include <algorithm>

namespace game::fair_detail {

namespace {

// The SplitMix64 generator, which moves state on at each call. Its sequence is fixed by the seed,
// where std::shuffle may differ between libraries.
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
        // Scales the top 32 bits to 0..span-1 without a division: with span 4, 0xC0000000 gives 3.
        const auto j = from + static_cast<std::size_t>((splitmix(state) >> 32) * span >> 32);
        std::swap(cards[k - 1], cards[j]);
    }
}

}  // namespace

StockOrder orderOf(const VisiblePosition& p, int i) {
    StockOrder order{};
    const std::span<const CardId> unseen = p.unseen();
    std::copy(unseen.begin(), unseen.end(), order.begin());
    // The factor is odd, so different i give different seeds.
    shuffle(order, 0, unseen.size(),
            p.hash() ^ (0xD1B54A32D192ED03ull * static_cast<std::uint64_t>(i + 1)));
    return order;
}

std::int32_t valueOfCard(CardId card) {
    return cards::isJoker(card) ? cards::kJokerValue : cards::rankOf(card);
}

solver_detail::Counts countsOf(const VisiblePosition& position) {
    solver_detail::Counts counts = 0;
    for (int c = 1; c <= kColumnCount; ++c) {
        counts += static_cast<solver_detail::Counts>(position.column(c).count) *
                  solver_detail::oneCard(c);
    }
    return counts;
}

bool columnPlays(const VisiblePosition& position, int column) {
    const VisibleColumn& col = position.column(column);
    return col.count > 0 && canPlay(valueOfCard(col.cards[static_cast<std::size_t>(col.count - 1)]),
                                    valueOfCard(position.foundation()));
}

// The listing order matters: the hint settles full ties for the earliest move.
std::vector<Move> legalMoves(const VisiblePosition& position) {
    std::vector<Move> moves;
    for (int c = 1; c <= kColumnCount; ++c) {
        if (columnPlays(position, c)) {
            moves.push_back(Move::ofColumn(c));
        }
    }
    if (position.stockCount() > 0) {
        moves.push_back(Move::stock());
    }
    return moves;
}

// Tests nothing, so move must be legal for table. CardsLeft counts column cards alone, so a stock
// turn leaves it.
Table after(Table table, const Move& move) {
    if (move.kind == Move::Kind::Column) {
        TColumn& col = table.Columns[move.column];
        table.FoundationCard = col.Cards[col.Count];
        col.Count -= 1;
        table.CardsLeft -= 1;
    } else {
        table.FoundationCard = table.Stock[table.StockCount];
        table.StockCount -= 1;
    }
    return table;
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
        // The stock turns from its highest slot down: of three cards, order[0] goes to Stock[3]
        // and is turned first.
        t.Stock[t.StockCount - j] = order[static_cast<std::size_t>(j)];
    }
    t.FoundationCard = p.foundation();
    t.CardsLeft = p.columnCards();
    return t;
}

}  // namespace game::fair_detail
