/*
 * Solves each hand on a detached thread and sorts the answers by number. review() draws a new
 * generation under the mutex, work() posts its answer only while that number is still current, and
 * collect() takes it over on the GUI thread for the callback kept in done_. Whatever both threads
 * touch sits in Shared, which each thread co-owns. Reviews are not queued, so a stopped one may
 * still be winding down while the next runs.
 */
#include "app/hand_review.h"

#include <atomic>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>
#include <utility>

#include "app/thread_doorbell.h"
#include "app/worker_answer.h"

namespace app {

struct HandReview::Shared {
    Shared(Solver s, std::shared_ptr<ThreadDoorbell::Bell> b)
        : solver(std::move(s)), bell(std::move(b)) {}

    const Solver solver;
    const std::shared_ptr<ThreadDoorbell::Bell> bell;
    // Moved on by every review, cancel and the end of the HandReview: a
    // review whose number is no longer the current one stops, and its
    // answer is dropped. Changed under mutex; read without it by the search.
    std::atomic<unsigned> generation{0};
    mutable std::mutex mutex;
    int running = 0;  // under mutex
    // The newest review's answer, for the GUI thread; under mutex.
    WorkerAnswer<game::Solution> answer;
};

HandReview::HandReview(QObject* parent)
    : HandReview([](const game::Table& hand,
                    const game::SolverLimits& limits) { return game::solve(hand, limits); },
                 parent) {}

HandReview::HandReview(Solver solver, QObject* parent)
    : QObject(parent), doorbell_(new ThreadDoorbell([this] { collect(); }, this)) {
    // Set in the body because shared_ is declared before doorbell_: an initialiser would ask for
    // the bell of a doorbell not yet made.
    shared_ = std::make_shared<Shared>(std::move(solver), doorbell_->bell());
}

HandReview::~HandReview() {
    cancel();
}

bool HandReview::review(const game::Table& hand, std::function<void(const game::Solution&)> done) {
    unsigned generation = 0;
    {
        const std::lock_guard lock(shared_->mutex);
        generation = ++shared_->generation;
        shared_->answer.reset();
        done_ = nullptr;
        // A refusal here still leaves the previous review stopped and its callback dropped.
        if (!doorbell_->valid()) {
            return false;
        }
        // Counted before the thread exists, so the decrement in work() cannot come first; a failed
        // start takes it back.
        ++shared_->running;
    }
    try {
        // std::thread copies its arguments, so the references work() receives are to the thread's
        // own copies.
        std::thread(work, shared_, hand, generation).detach();
    } catch (const std::system_error&) {
        const std::lock_guard lock(shared_->mutex);
        --shared_->running;
        return false;
    }
    done_ = std::move(done);
    doneFor_ = generation;
    return true;
}

void HandReview::cancel() {
    const std::lock_guard lock(shared_->mutex);
    ++shared_->generation;
    shared_->answer.reset();
    done_ = nullptr;
}

int HandReview::running() const {
    const std::lock_guard lock(shared_->mutex);
    return shared_->running;
}

void HandReview::work(const std::shared_ptr<Shared>& shared, const game::Table& hand,
                      unsigned generation) {
    game::SolverLimits limits;
    // With review 1 running, a cancel makes the number 2, and the next poll sees 2 != 1. Relaxed
    // order is enough for this, since the check under the mutex decides whether the answer counts.
    limits.cancelled = [&shared, generation](std::uint64_t) {
        return shared->generation.load(std::memory_order_relaxed) != generation;
    };
    game::Solution solution = shared->solver(hand, limits);

    const std::lock_guard lock(shared->mutex);
    --shared->running;
    if (shared->generation.load() == generation) {
        shared->answer.emplace(generation, std::move(solution));
        shared->bell->ring();
    }
}

void HandReview::collect() {
    handBack(shared_->mutex, shared_->answer, doneFor_, done_);
}

}  // namespace app
