#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "game/table.h"

namespace game {

// One column as the player sees it: cards[0] is the top (covered) card,
// cards[count - 1] the bottom, playable one.
struct VisibleColumn {
    std::array<CardId, kRowCount> cards{};
    int count = 0;

    bool operator==(const VisibleColumn&) const = default;
};

// What the player sees of a hand during play: the seven columns, the card
// on the foundation, and how many cards the stock holds and which (every
// card not on the table is in the stock, so the player can tell). The
// stock's order is no part of it: the unseen cards are kept sorted, and the
// only ways to build one sort them, so nothing that takes a VisiblePosition
// can learn the order the stock will turn in.
class VisiblePosition {
  public:
    VisiblePosition() = default;

    // c is 1..7.
    const VisibleColumn& column(int c) const { return columns_[static_cast<std::size_t>(c - 1)]; }
    CardId foundation() const { return foundation_; }
    int stockCount() const { return stockCount_; }
    // The stock's cards, in ascending order of identity.
    std::span<const CardId> unseen() const {
        return {unseen_.data(), static_cast<std::size_t>(stockCount_)};
    }
    // Column cards still to clear.
    int columnCards() const;

    // The same for every equal position, and for no other reason.
    std::uint64_t hash() const;

    bool operator==(const VisiblePosition&) const = default;

    friend VisiblePosition visibleOf(const Table& table);
    friend VisiblePosition visibleFrom(const std::array<VisibleColumn, kColumnCount>& columns,
                                       CardId foundation, std::span<const CardId> stock);

  private:
    std::array<VisibleColumn, kColumnCount> columns_{};
    CardId foundation_ = 0;
    int stockCount_ = 0;
    std::array<CardId, kStockSize> unseen_{};
};

// The position as the player sees table: its columns (Cards, Count),
// FoundationCard and Stock[1..StockCount], the last sorted away.
VisiblePosition visibleOf(const Table& table);

// A position written down: the stock's cards in any order, at most
// kStockSize of them (more are dropped); column counts are clamped to 0..5.
VisiblePosition visibleFrom(const std::array<VisibleColumn, kColumnCount>& columns,
                            CardId foundation, std::span<const CardId> stock);

}  // namespace game
