#pragma once

// What the fair hint's steps share: the cancel question, the workers, and
// the stock orders imagined. Internal to the fair hint.

#include <array>
#include <atomic>
#include <functional>
#include <mutex>
#include <vector>

#include "game/move.h"
#include "game/solver_hand.h"
#include "game/visible_position.h"
#include "platform/executor.h"

namespace game::fair_detail {

// The caller's cancel question, asked by one worker at a time; once it has
// said yes, every worker sees that without asking again.
class Stop {
  public:
    // asked must outlive the Stop.
    explicit Stop(const std::function<bool()>& asked) : asked_(asked) {}

    bool poll() {
        if (stopped_.load(std::memory_order_relaxed)) {
            return true;
        }
        if (!asked_) {
            return false;
        }
        const std::lock_guard lock(mutex_);
        if (!stopped_.load(std::memory_order_relaxed) && asked_()) {
            stopped_.store(true, std::memory_order_relaxed);
        }
        return stopped_.load(std::memory_order_relaxed);
    }
    bool stopped() const { return stopped_.load(std::memory_order_relaxed); }

  private:
    const std::function<bool()>& asked_;
    std::mutex mutex_;
    std::atomic<bool> stopped_{false};
};

std::int32_t valueOfCard(CardId card);
solver_detail::Counts countsOf(const VisiblePosition& position);
bool columnPlays(const VisiblePosition& position, int column);

// The moves the player may make: the playable columns in order, then the
// stock when it holds a card.
std::vector<Move> legalMoves(const VisiblePosition& position);

// table after move, a legal one, as the solver reads a table.
Table after(Table table, const Move& move);

// Runs work(item, slot) for items 0..count-1 on pool (on the calling thread
// alone, slot 0, when pool is null); slot is below pool->threads() + 1 and
// no two items with the same slot run at once.
template <typename Work>
void forEachSlot(platform::Executor* pool, int count, const Work& work) {
    if (pool == nullptr) {
        for (int i = 0; i < count; ++i) {
            work(i, 0u);
        }
        return;
    }
    pool->forEach(count, [&](int i, unsigned slot) { work(i, slot); });
}

// An order of the unseen cards, the first to turn first.
using StockOrder = std::array<CardId, kStockSize>;

// The order imagined as number i: the unseen cards shuffled. A pure
// function of the position and i.
StockOrder orderOf(const VisiblePosition& p, int i);

// The position with its stock in order, as the solver reads a table.
Table tableOf(const VisiblePosition& p, const StockOrder& order);

}  // namespace game::fair_detail
