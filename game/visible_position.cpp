/*
 * Builds the player's view of a hand, from a live table or from separate parts, and hashes it.
 * Both builders clamp the counts, copy only that many cards into a fresh zeroed position and
 * finish with the same sort, so the stock's order is gone before the position is returned. The
 * hash then reads just the counted cards.
 */
#include "game/visible_position.h"

#include <algorithm>

namespace game {

namespace {

void sortUnseen(std::array<CardId, kStockSize>& unseen, int count) {
    std::sort(unseen.begin(), unseen.begin() + count);
    // The defaulted == compares the whole array, so slots past count must match too.
    std::fill(unseen.begin() + count, unseen.end(), 0);
}

std::uint64_t mix(std::uint64_t h, std::uint64_t v) {
    // One round of a 64-bit finaliser per item: cheap, and every bit of v
    // reaches every bit of h.
    h ^= v + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2);
    h ^= h >> 33;
    h *= 0xFF51AFD7ED558CCDull;
    h ^= h >> 33;
    return h;
}

}  // namespace

int VisiblePosition::columnCards() const {
    int n = 0;
    for (const VisibleColumn& c : columns_) {
        n += c.count;
    }
    return n;
}

std::uint64_t VisiblePosition::hash() const {
    std::uint64_t h = 0x42524E444CULL;
    for (const VisibleColumn& c : columns_) {
        // The count goes in first to mark the column's end: across two columns, card 5 in the
        // first feeds 1, 5, 0, in the second 0, 1, 5.
        h = mix(h, static_cast<std::uint64_t>(c.count));
        for (int r = 0; r < c.count; ++r) {
            h = mix(h, static_cast<std::uint64_t>(c.cards[static_cast<std::size_t>(r)]));
        }
    }
    h = mix(h, static_cast<std::uint64_t>(foundation_));
    for (const CardId card : unseen()) {
        h = mix(h, static_cast<std::uint64_t>(card));
    }
    return mix(h, static_cast<std::uint64_t>(stockCount_));
}

VisiblePosition visibleOf(const Table& table) {
    VisiblePosition p;
    for (int c = 1; c <= kColumnCount; ++c) {
        // The table counts from 1, the view from 0: Columns[1].Cards[1] becomes
        // columns_[0].cards[0].
        VisibleColumn& col = p.columns_[static_cast<std::size_t>(c - 1)];
        col.count = std::clamp(table.Columns[c].Count, 0, kRowCount);
        for (int r = 1; r <= col.count; ++r) {
            col.cards[static_cast<std::size_t>(r - 1)] = table.Columns[c].Cards[r];
        }
    }
    p.foundation_ = table.FoundationCard;
    p.stockCount_ = std::clamp(table.StockCount, 0, kStockSize);
    for (int k = 1; k <= p.stockCount_; ++k) {
        p.unseen_[static_cast<std::size_t>(k - 1)] = table.Stock[k];
    }
    sortUnseen(p.unseen_, p.stockCount_);
    return p;
}

VisiblePosition visibleFrom(const std::array<VisibleColumn, kColumnCount>& columns,
                            CardId foundation, std::span<const CardId> stock) {
    VisiblePosition p;
    for (std::size_t c = 0; c < columns.size(); ++c) {
        VisibleColumn& col = p.columns_[c];
        col.count = std::clamp(columns[c].count, 0, kRowCount);
        // Cards past the count stay behind, so leftovers in the caller's array cannot make equal
        // positions differ.
        std::copy_n(columns[c].cards.begin(), col.count, col.cards.begin());
    }
    p.foundation_ = foundation;
    p.stockCount_ = static_cast<int>(std::min<std::size_t>(stock.size(), kStockSize));
    std::copy_n(stock.begin(), p.stockCount_, p.unseen_.begin());
    sortUnseen(p.unseen_, p.stockCount_);
    return p;
}

}  // namespace game
