#pragma once

// Whether a hand whose every card is known can be cleared, and with how
// many stock cards left at best: a depth-first search that stops at the
// first clear good enough, and for the best on a large table a forward pass
// over its count vectors that proves no clear keeps more. The aids ask it
// about one imagined stock order at a time; the solver, the hand review and
// the census about the real one.

#include <array>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <vector>

#include "game/table.h"

namespace game {

class BestStockSweep;

struct SearchLimits {
    // Past this many nodes in one call the answer is Unknown.
    std::uint64_t maxNodes = std::numeric_limits<std::uint64_t>::max();
    // Polled before the first node and every few thousand after; true ends
    // the call with Unknown. Empty: never.
    std::function<bool()> cancelled;
};

struct ClearVerdict {
    enum class Kind { Clearable, NotClearable, Unknown };
    Kind kind = Kind::Unknown;
    // Clearable: for bestClear the most stock cards left at any clear; for
    // clearsWith at least the atLeast asked for (more when found so).
    // Unknown: what bestClear had proved before the limit, or -1.
    int stockLeft = -1;
    std::uint64_t nodes = 0;  // nodes this call visited
};

// One per thread; not thread-safe. What a call learns is kept for later
// calls on tables with the same cards in the same places (equal
// Columns[c].Cards[1..5] and Stock[1..kStockSize], whatever their Count,
// StockCount and FoundationCard): the positions after each move on one
// imagined stock order share their work. A table of other cards starts
// afresh at no cost: entries carry the hand's stamp.
class DecisionSearch {
  public:
    // The memory of learnt positions holds 2^tableBits entries of 12 bytes.
    explicit DecisionSearch(int tableBits = 20);
    ~DecisionSearch();
    DecisionSearch(const DecisionSearch&) = delete;
    DecisionSearch& operator=(const DecisionSearch&) = delete;

    // Reads Columns[c].Cards[1..Count], Stock[1..StockCount] (Stock[StockCount]
    // turns first) and FoundationCard. Stops at the first clear that keeps at
    // least atLeast stock cards (0 and below: any clear).
    ClearVerdict clearsWith(const Table& table, int atLeast, const SearchLimits& limits = {});

    // The most stock cards any clear keeps; NotClearable when none clears.
    ClearVerdict bestClear(const Table& table, const SearchLimits& limits = {});

    // The forward pass behind bestClear, for the solver's lines.
    BestStockSweep& sweep();

  private:
    struct Entry;
    class Run;

    // Takes table's cards, starting a new stamp when they differ from the
    // last call's.
    void adopt(const Table& table);

    int tableBits_;
    std::vector<Entry> entries_;
    std::uint16_t stamp_ = 0;
    bool adopted_ = false;
    // The cards the entries were learnt for.
    Array1<Array1<CardId, kRowCount>, kColumnCount> cards_{};
    Array1<CardId, kStockSize> stock_{};
    // The same as value classes (values 0..13, a joker 14), and per stock
    // depth k the classes of Stock[1..k] counted.
    Array1<Array1<int, kRowCount>, kColumnCount> columnClass_{};
    Array1<int, kStockSize> stockClass_{};
    std::array<std::array<int, 16>, kStockSize + 1> stockBelow_{};
    std::unique_ptr<BestStockSweep> sweep_;
};

}  // namespace game
