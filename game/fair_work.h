#pragma once

// What the fair hint's steps share: the cancel question, the workers, and
// the stock orders imagined. Internal to the fair hint.

#include <array>
#include <atomic>
#include <functional>
#include <mutex>
#include <vector>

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

// Runs work(item, local) for items 0..count-1 on pool (on the calling
// thread alone when pool is null), each thread with a Local of its own.
// Which thread takes an item changes nothing: work writes only what belongs
// to its item.
template <typename Local, typename Work>
void forEachItem(platform::Executor* pool, int count, const Work& work) {
    if (pool == nullptr) {
        Local local{};
        for (int i = 0; i < count; ++i) {
            work(i, local);
        }
        return;
    }
    std::vector<Local> locals(pool->threads() + 1);
    pool->forEach(count, [&](int i, unsigned slot) { work(i, locals[slot]); });
}

// An order of the unseen cards, the first to turn first.
using StockOrder = std::array<CardId, kStockSize>;

// The order imagined as number i: the unseen cards shuffled. A pure
// function of the position and i.
StockOrder orderOf(const VisiblePosition& p, int i);

// The order imagined as number i among those that turn first: the rest
// shuffled after it.
StockOrder orderAfter(const VisiblePosition& p, CardId first, int i);

// The position with its stock in order, as the solver reads a table.
Table tableOf(const VisiblePosition& p, const StockOrder& order);

}  // namespace game::fair_detail
