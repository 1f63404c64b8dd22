#pragma once

// The decision search's forward pass: every count vector of one hand, with
// per card on the foundation only the most stock any line reaches it with.
// Stock is merged there, which the depth-first search cannot do, so this is
// what proves cheaply that no clear keeps more.

#include <array>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "game/solver_hand.h"
#include "game/table.h"

namespace game {

// Counts the states of a search against a most, and asks a cancel question
// before the first state and then every `every` states: a state costs one
// compare, as a plain budget would.
class StateBudget {
  public:
    StateBudget(std::uint64_t maxStates, std::function<bool(std::uint64_t visited)> cancelled,
                std::uint64_t every);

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
    bool check(std::uint64_t states);

    std::uint64_t maxStates_;
    std::function<bool(std::uint64_t)> question_;
    std::uint64_t every_;
    std::uint64_t checkAt_;
    bool cancelled_ = false;
};

// One per thread. Its table of count vectors (a few megabytes) is kept from
// hand to hand; a pass clears only what the one before it reached.
class BestStockSweep {
  public:
    // What lies on the foundation: 0 the starting card, 1..7 the card last
    // played from that column.
    static constexpr int kSources = kColumnCount + 1;

    // Walks hand for lines ranked above floor (solver_detail::kClearBase +
    // k for a clear keeping k, else the column points). With floor a clear,
    // only count vectors reached with more stock than it keeps are
    // followed; below that every reached count vector is, so the best points
    // are found too. False when the budget ran out first.
    bool run(const solver_detail::Hand& hand, std::int32_t floor, StateBudget& budget,
             std::uint64_t& states);

    // The best rank found, at most floor when nothing beat it.
    std::int32_t best() const { return best_; }
    bool found() const { return found_; }
    // The moves to it, 0 a stock turn and 1..7 a column; empty unless found.
    std::vector<int> line() const;

  private:
    void prepare(const solver_detail::Hand& hand);
    // Per foundation value class (shifted by one, so that a neighbour below
    // 0 reads as nothing), the most stock of any source showing it, packed
    // with that source as 8 stock + source; and the largest of them.
    struct Keys {
        std::array<int, 17> byClass;
        int any = -1;
    };
    // lying: per source, the class of its card.
    static Keys keysOf(const std::int8_t* stock, const std::array<int, kSources>& lying);
    // The most stock a play of class x reaches from a record with keys and
    // most stock, and from where: a source, or -1 for a turn.
    std::pair<int, int> pick(const Keys& keys, int most, int x) const;
    int mostAt(std::size_t index, int* source) const;

    const solver_detail::Hand* hand_ = nullptr;
    std::int32_t best_ = 0;
    bool found_ = false;
    std::size_t bestIndex_ = 0;
    std::size_t startIndex_ = 0;
    bool anyLine_ = true;  // the floor is no clear: points count too
    std::array<std::size_t, kColumnCount + 1> place_{};
    // Value class (0..13, a joker 14) per column and row; row count + 1 is
    // the card last played from a column of that count.
    Array1<std::array<int, kRowCount + 2>, kColumnCount> cls_{};
    int startClass_ = 0;
    // Per value class and most stock S: the largest s < S whose
    // Stock[s + 1] that class plays on, or -1.
    std::array<std::array<std::int8_t, kStockSize + 1>, 15> turnedFor_{};
    // Per count vector, numbered in mixed radix 6 with column 1 lowest (so
    // a play lowers the number): the most stock per source, -1 unreached.
    std::vector<std::int8_t> stock_;
};

}  // namespace game
