#pragma once

// What the fair hint's steps share: the cancel question, the workers, and
// the stock orders imagined. Internal to the fair hint.

#include <array>
#include <atomic>
#include <functional>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#include "game/visible_position.h"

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

// Runs work(item, local) for items 0..count-1 on up to threads threads,
// each with its own local from make(). Which thread takes an item changes
// nothing: work writes only what belongs to its item.
template <typename Make, typename Work>
void forEachItem(int count, unsigned threads, const Make& make, const Work& work) {
    std::atomic<int> next{0};
    const auto run = [&] {
        auto local = make();
        for (int i = next.fetch_add(1); i < count; i = next.fetch_add(1)) {
            work(i, local);
        }
    };
    if (count <= 0) {
        return;
    }
    const unsigned helpers =
        std::min<unsigned>(std::max(threads, 1u), static_cast<unsigned>(count)) - 1;
    std::vector<std::thread> pool;
    pool.reserve(helpers);
    try {
        for (unsigned k = 0; k < helpers; ++k) {
            pool.emplace_back(run);
        }
    } catch (const std::system_error&) {
        // Fewer threads: the items are shared among those that started.
    }
    run();
    for (std::thread& t : pool) {
        t.join();
    }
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
