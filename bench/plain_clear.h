#pragma once

// The most stock cards left at any clear of a hand whose every card is
// known, by the plainest search there is: every move tried, every position
// remembered. Slow, and written apart from the game's searches on purpose,
// so it can check them.

#include <cstdint>
#include <optional>
#include <unordered_map>

#include "cards/card_identity.h"
#include "game/table.h"

namespace plain {

// A card's value: its rank, 99 for a joker.
inline int valueOf(cards::CardId card) {
    if (card >= cards::kFirstJoker && card <= cards::kLastJoker) {
        return 99;
    }
    return (card - 1) % 13 + 1;
}

// Values one apart either way, or either a joker; no wrap from king to ace.
inline bool follows(int bottom, int foundation) {
    return bottom == 99 || foundation == 99 || bottom - foundation == 1 || foundation - bottom == 1;
}

class BestClear {
  public:
    // Gives up (nullopt) past maxPositions positions.
    explicit BestClear(const game::Table& t, std::uint64_t maxPositions)
        : table_(t), maxPositions_(maxPositions) {}

    // -1 when no clear; nullopt when the search gave up.
    std::optional<int> run() {
        int counts[game::kColumnCount + 1] = {};
        for (int c = 1; c <= game::kColumnCount; ++c) {
            counts[c] = table_.Columns[c].Count;
        }
        const int best = search(counts, valueOf(table_.FoundationCard), table_.StockCount);
        if (gaveUp_) {
            return std::nullopt;
        }
        return best;
    }

  private:
    int search(int* counts, int foundation, int stock) {
        bool empty = true;
        std::uint32_t key = 0;
        for (int c = 1; c <= game::kColumnCount; ++c) {
            empty = empty && counts[c] == 0;
            key = key * 6 + static_cast<std::uint32_t>(counts[c]);
        }
        if (empty) {
            return stock;
        }
        key = (key * 100 + static_cast<std::uint32_t>(foundation)) * 20 +
              static_cast<std::uint32_t>(stock);
        if (const auto it = seen_.find(key); it != seen_.end()) {
            return it->second;
        }
        if (seen_.size() >= maxPositions_) {
            gaveUp_ = true;
            return -1;
        }
        int best = -1;
        for (int c = 1; c <= game::kColumnCount && !gaveUp_; ++c) {
            if (counts[c] == 0) {
                continue;
            }
            const int v = valueOf(table_.Columns[c].Cards[counts[c]]);
            if (!follows(v, foundation)) {
                continue;
            }
            --counts[c];
            const int r = search(counts, v, stock);
            ++counts[c];
            best = r > best ? r : best;
        }
        if (stock > 0 && !gaveUp_) {
            const int r = search(counts, valueOf(table_.Stock[stock]), stock - 1);
            best = r > best ? r : best;
        }
        seen_.emplace(key, static_cast<std::int8_t>(best));
        return best;
    }

    const game::Table& table_;
    std::uint64_t maxPositions_;
    bool gaveUp_ = false;
    std::unordered_map<std::uint32_t, std::int8_t> seen_;
};

}  // namespace plain
