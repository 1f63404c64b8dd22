#include "platform/executor.h"

#include <algorithm>
#include <atomic>
#include <memory>
#include <system_error>

namespace platform {

Executor::Executor(unsigned threads) {
    if (threads == 0) {
        threads = std::max(1u, std::thread::hardware_concurrency());
    }
    workers_.reserve(threads);
    try {
        for (unsigned i = 0; i < threads; ++i) {
            workers_.emplace_back([this] { work(); });
        }
    } catch (const std::system_error&) {
        // Fewer workers: the work is shared among those that started.
    }
}

Executor::~Executor() {
    {
        const std::lock_guard lock(mutex_);
        stopping_ = true;
        queue_.clear();
    }
    wake_.notify_all();
    for (std::thread& t : workers_) {
        t.join();
    }
}

void Executor::post(std::function<void()> task) {
    if (workers_.empty()) {
        task();
        return;
    }
    {
        const std::lock_guard lock(mutex_);
        if (stopping_) {
            return;
        }
        queue_.push_back(std::move(task));
    }
    wake_.notify_one();
}

void Executor::work() {
    for (;;) {
        std::function<void()> task;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
            if (stopping_) {
                return;
            }
            task = std::move(queue_.front());
            queue_.pop_front();
        }
        task();
    }
}

namespace {

// One forEach call, shared with the helper tasks it posted: a helper that
// starts after the call has returned finds it closed and leaves body alone.
struct Items {
    Items(int n, const std::function<void(int, unsigned)>& b) : count(n), body(&b) {}

    // Runs items until none are left.
    void take(unsigned slot) {
        for (int i = next.fetch_add(1); i < count; i = next.fetch_add(1)) {
            (*body)(i, slot);
        }
    }

    const int count;
    const std::function<void(int, unsigned)>* const body;
    std::atomic<int> next{0};
    std::mutex mutex;
    std::condition_variable done;
    int helping = 0;      // under mutex
    bool closed = false;  // under mutex
};

}  // namespace

void Executor::forEach(int count, const std::function<void(int, unsigned)>& body) {
    if (count <= 0) {
        return;
    }
    auto items = std::make_shared<Items>(count, body);
    const int helpers = std::min(static_cast<int>(threads()), count - 1);
    for (int h = 0; h < helpers; ++h) {
        post([items, slot = static_cast<unsigned>(h + 1)] {
            {
                const std::lock_guard lock(items->mutex);
                if (items->closed) {
                    return;
                }
                ++items->helping;
            }
            items->take(slot);
            const std::lock_guard lock(items->mutex);
            if (--items->helping == 0) {
                items->done.notify_all();
            }
        });
    }
    items->take(0);
    // Every item is taken; wait for those still running elsewhere.
    std::unique_lock lock(items->mutex);
    items->closed = true;
    items->done.wait(lock, [&] { return items->helping == 0; });
}

}  // namespace platform
