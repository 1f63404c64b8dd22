#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>

#include "app/background/thread_doorbell.h"
#include "platform/executor.h"

namespace app {

// Runs jobs one at a time on the program's pool and hands the newest job's
// answer back on the GUI thread. A start while a job runs asks that job to
// stop and waits its turn behind it; of such starts only the newest is kept.
// A cancel, or the end of this object, stops the running job the same way
// and drops the one waiting; nothing of a stopped job reaches the GUI.
//
// A job touches no Qt object: its request goes in by copy, its answer comes
// back under a mutex, and a doorbell wakes the GUI thread to collect it. A
// job must look at its stop question often (every millisecond or so): the
// pool outlives this object and joins its workers at the program's end, so
// a job left running after a cancel holds that end up.
//
// Use from the GUI thread only, the job aside.
template <typename Request, typename Answer>
class NewestOnPool {
  public:
    // Answers request; asks stopped() often and returns soon once it says
    // true, with any answer (it is dropped). Runs on a worker of the pool.
    using Job = std::function<Answer(const Request& request, const std::function<bool()>& stopped)>;
    using Done = std::function<void(const Answer&)>;

    NewestOnPool(platform::Executor& pool, Job job)
        : pool_(pool),
          doorbell_(std::make_unique<ThreadDoorbell>([this] { collect(); })),
          shared_(std::make_shared<Shared>(std::move(job), doorbell_->bell())) {}
    ~NewestOnPool() { cancel(); }
    NewestOnPool(const NewestOnPool&) = delete;
    NewestOnPool& operator=(const NewestOnPool&) = delete;

    // False when no answer could come back (the process is out of
    // descriptors): then start() starts nothing.
    bool canAnswer() const { return doorbell_->valid(); }

    // Answers request on the pool; done runs on the GUI thread with the
    // answer unless a cancel or another start comes first. False, with
    // nothing started and any earlier start cancelled, when !canAnswer().
    bool start(Request request, Done done) {
        if (!canAnswer()) {
            cancel();
            return false;
        }
        unsigned number = 0;
        std::optional<Request> first;  // for the pool, when no job runs
        {
            const std::lock_guard lock(shared_->mutex);
            number = ++shared_->generation;
            shared_->answer.reset();
            if (shared_->running) {
                // The running job sees the new number and stops; its worker
                // takes this request next.
                shared_->waiting.emplace(number, std::move(request));
            } else {
                shared_->running = true;
                first.emplace(std::move(request));
            }
        }
        done_ = std::move(done);
        doneFor_ = number;
        if (first) {
            pool_.post([shared = shared_, number, request = std::move(*first)]() mutable {
                run(shared, number, std::move(request));
            });
        }
        return true;
    }

    // Stops the running job and drops the one waiting, if any.
    void cancel() {
        {
            const std::lock_guard lock(shared_->mutex);
            ++shared_->generation;
            shared_->waiting.reset();
            shared_->answer.reset();
        }
        done_ = nullptr;
    }

    // Jobs begun so far: each start begins at most one, and none while
    // another still runs.
    int begun() const {
        const std::lock_guard lock(shared_->mutex);
        return shared_->begun;
    }

    // True when every start so far has been answered or dropped: no job runs
    // or waits, and no answer is on its way to the GUI thread.
    bool idle() const {
        const std::lock_guard lock(shared_->mutex);
        return !shared_->running && !shared_->answer;
    }

  private:
    struct Shared {
        Shared(Job j, std::shared_ptr<ThreadDoorbell::Bell> b)
            : job(std::move(j)), bell(std::move(b)) {}

        const Job job;
        const std::shared_ptr<ThreadDoorbell::Bell> bell;
        // Moved on by every start and cancel: a job whose number is no
        // longer the current one stops, and its answer is dropped. Changed
        // under mutex; read without it by the job.
        std::atomic<unsigned> generation{0};
        mutable std::mutex mutex;
        bool running = false;  // a worker holds the jobs; under mutex
        // The start that waits for the running job, with its number; under mutex.
        std::optional<std::pair<unsigned, Request>> waiting;
        int begun = 0;  // under mutex
        // The current job's answer, for the GUI thread; under mutex.
        std::optional<std::pair<unsigned, Answer>> answer;
    };

    // On a worker: the job numbered number, then whatever start waits.
    static void run(const std::shared_ptr<Shared>& shared, unsigned number, Request request) {
        for (;;) {
            const std::function<bool()> stopped = [&shared, mine = number] {
                return shared->generation.load(std::memory_order_relaxed) != mine;
            };
            {
                const std::lock_guard lock(shared->mutex);
                ++shared->begun;
            }
            Answer answer = shared->job(request, stopped);

            const std::lock_guard lock(shared->mutex);
            if (shared->generation.load() == number) {
                shared->answer.emplace(number, std::move(answer));
                shared->bell->ring();
            }
            if (!shared->waiting) {
                shared->running = false;
                return;
            }
            number = shared->waiting->first;
            request = std::move(shared->waiting->second);
            shared->waiting.reset();
        }
    }

    // On the GUI thread, once a job has rung.
    void collect() {
        std::optional<std::pair<unsigned, Answer>> answer;
        {
            const std::lock_guard lock(shared_->mutex);
            answer.swap(shared_->answer);
        }
        if (!answer || answer->first != doneFor_ || !done_) {
            return;
        }
        auto call = std::move(done_);
        done_ = nullptr;
        call(answer->second);
    }

    platform::Executor& pool_;
    std::unique_ptr<ThreadDoorbell> doorbell_;
    // Shared with the pool's workers, which may hold it past this object.
    std::shared_ptr<Shared> shared_;
    // The newest start's answer goes here.
    Done done_;
    unsigned doneFor_ = 0;
};

}  // namespace app
