/*
 * Tests the executor through what its callers can observe. forEach must run each index exactly
 * once and never give one slot to two items at the same time, posted tasks must run in order off
 * the calling thread, and destruction must wait for a running task. Promises and futures fix the
 * order of events, so no test relies on sleeping.
 */
#include "platform/executor.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <future>
#include <memory>
#include <mutex>
#include <set>
#include <vector>

namespace {

TEST(ExecutorTest, ForEachRunsEveryItemOnceWhateverTheWorkers) {
    for (const unsigned threads : {1u, 3u, 8u}) {
        platform::Executor pool(threads);
        EXPECT_EQ(pool.threads(), threads);
        for (const int count : {0, 1, 2, 1000}) {
            // A count of 0 leaves this empty, so any call of the body would be wrong.
            std::vector<std::atomic<int>> runs(static_cast<std::size_t>(count));
            // Per slot, items running now: never more than one.
            std::vector<std::atomic<int>> busy(threads + 1);
            std::atomic<bool> shared{false};
            pool.forEach(count, [&](int i, unsigned slot) {
                runs[static_cast<std::size_t>(i)] += 1;
                // Valid slots run from 0 to threads inclusive, so 3 threads give four. Return
                // before busy is indexed out of range.
                if (slot > threads) {
                    shared = true;
                    return;
                }
                // fetch_add gives the value before adding: anything but 0 means another item is
                // still in this slot.
                if (busy[slot].fetch_add(1) != 0) {
                    shared = true;
                }
                busy[slot].fetch_sub(1);
            });
            EXPECT_FALSE(shared.load()) << threads << " threads, " << count << " items";
            for (int i = 0; i < count; ++i) {
                EXPECT_EQ(runs[static_cast<std::size_t>(i)].load(), 1)
                    << threads << " threads, item " << i << " of " << count;
            }
        }
    }
}

TEST(ExecutorTest, ATaskMayCallForEachEvenWhenEveryWorkerIsBusy) {
    platform::Executor pool(2);
    // Both workers run a task that waits on the other's forEach: each must
    // finish its items on its own thread rather than wait for help.
    std::promise<int> first;
    std::promise<int> second;
    const auto task = [&pool](std::promise<int>& out) {
        std::atomic<int> sum{0};
        // Adds 0 to 99, which is 99 * 100 / 2 = 4950. The body writes to a local, so forEach must
        // not return before its last item ends.
        pool.forEach(100, [&](int i, unsigned) { sum += i; });
        out.set_value(sum.load());
    };
    pool.post([&] { task(first); });
    pool.post([&] { task(second); });
    EXPECT_EQ(first.get_future().get(), 4950);
    EXPECT_EQ(second.get_future().get(), 4950);
}

TEST(ExecutorTest, PostRunsTasksInOrderOnTheWorkers) {
    // One worker, since two could reach the mutex out of posting order.
    platform::Executor pool(1);
    std::mutex mutex;
    std::vector<int> order;
    std::set<std::thread::id> ran;
    std::promise<void> done;
    for (int i = 0; i < 50; ++i) {
        pool.post([&, i] {
            const std::lock_guard lock(mutex);
            order.push_back(i);
            ran.insert(std::this_thread::get_id());
            if (i == 49) {
                done.set_value();
            }
        });
    }
    done.get_future().get();
    // The last task sets done while holding the mutex; locking here waits until it lets go.
    const std::lock_guard lock(mutex);
    ASSERT_EQ(order.size(), 50u);
    for (int i = 0; i < 50; ++i) {
        EXPECT_EQ(order[static_cast<std::size_t>(i)], i);
    }
    EXPECT_EQ(ran.count(std::this_thread::get_id()), 0u);
}

TEST(ExecutorTest, TheEndWaitsForTheTaskThatRuns) {
    std::atomic<bool> finished{false};
    auto pool = std::make_unique<platform::Executor>(1);
    std::promise<void> started;
    std::promise<void> release;
    pool->post([&, go = release.get_future().share()] {
        started.set_value();
        go.wait();
        finished = true;
    });
    // Makes sure the task is running, not merely queued, before destruction begins.
    started.get_future().wait();
    // Destroyed on another thread because the task stays blocked until this one releases it.
    std::thread ender([&] { pool.reset(); });
    release.set_value();
    ender.join();
    EXPECT_TRUE(finished.load());
}

}  // namespace
