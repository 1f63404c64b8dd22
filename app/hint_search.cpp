#include "app/hint_search.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QThreadPool>
#include <atomic>
#include <mutex>
#include <optional>
#include <utility>

namespace app {

struct HintSearch::Request {
    game::Table position;
    unsigned generation = 0;
    std::function<void(const game::Solution&)> done;
};

struct HintSearch::Shared {
    explicit Shared(Solver s) : solver(std::move(s)) {}

    const Solver solver;
    // Moved on by every start, cancel and the end of the HintSearch, on the
    // GUI thread and under mutex: a search whose number is no longer the
    // current one stops, and its answer is dropped.
    std::atomic<unsigned> generation{0};
    std::mutex mutex;
    bool running = false;            // a worker holds the search; under mutex
    std::optional<Request> pending;  // the start that waits for it; under mutex
    int begun = 0;                   // under mutex
};

HintSearch::HintSearch(QObject* parent)
    : HintSearch([](const game::Table& position,
                    const game::SolverLimits& limits) { return game::solve(position, limits); },
                 parent) {}

HintSearch::HintSearch(Solver solver, QObject* parent)
    : QObject(parent), shared_(std::make_shared<Shared>(std::move(solver))) {}

HintSearch::~HintSearch() {
    cancel();
}

void HintSearch::start(const game::Table& position,
                       std::function<void(const game::Solution&)> done) {
    {
        const std::lock_guard lock(shared_->mutex);
        Request request{position, ++shared_->generation, std::move(done)};
        if (shared_->running) {
            // The running search sees the new number and stops; its worker
            // takes this one next.
            shared_->pending = std::move(request);
            return;
        }
        shared_->running = true;
        shared_->pending = std::move(request);
    }
    QThreadPool::globalInstance()->start([shared = shared_] {
        std::optional<Request> first;
        {
            const std::lock_guard lock(shared->mutex);
            first.swap(shared->pending);
        }
        if (first) {
            work(shared, std::move(*first));
        } else {
            const std::lock_guard lock(shared->mutex);
            shared->running = false;  // cancelled before it began
        }
    });
}

void HintSearch::cancel() {
    const std::lock_guard lock(shared_->mutex);
    ++shared_->generation;
    shared_->pending.reset();
}

int HintSearch::searchesBegun() const {
    const std::lock_guard lock(shared_->mutex);
    return shared_->begun;
}

void HintSearch::work(const std::shared_ptr<Shared>& shared, Request request) {
    for (;;) {
        game::SolverLimits limits;
        limits.cancelled = [&shared, mine = request.generation](std::uint64_t) {
            return shared->generation.load(std::memory_order_relaxed) != mine;
        };
        {
            const std::lock_guard lock(shared->mutex);
            ++shared->begun;
        }
        game::Solution solution = shared->solver(request.position, limits);

        const std::lock_guard lock(shared->mutex);
        // Under the mutex the HintSearch cannot end between this look and
        // the post, so the application it lives in is still there.
        QCoreApplication* const app = QCoreApplication::instance();
        if (shared->generation.load() == request.generation && app != nullptr) {
            QMetaObject::invokeMethod(
                app,
                [shared, mine = request.generation, done = std::move(request.done),
                 solution = std::move(solution)] {
                    // A cancel, a newer search or the HintSearch's end may have
                    // come since.
                    if (shared->generation.load() == mine) {
                        done(solution);
                    }
                },
                Qt::QueuedConnection);
        }
        if (!shared->pending) {
            shared->running = false;
            return;
        }
        request = std::move(*shared->pending);
        shared->pending.reset();
    }
}

}  // namespace app
