#include "app/hint_search.h"

#include <atomic>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>
#include <utility>

#include "app/thread_doorbell.h"
#include "app/worker_answer.h"

namespace app {

struct HintSearch::Request {
    game::VisiblePosition position;
    unsigned generation = 0;
};

struct HintSearch::Shared {
    Shared(Search s, std::shared_ptr<ThreadDoorbell::Bell> b)
        : search(std::move(s)), bell(std::move(b)) {}

    const Search search;
    const std::shared_ptr<ThreadDoorbell::Bell> bell;
    // Moved on by every start, cancel and the end of the HintSearch: a
    // search whose number is no longer the current one stops, and its answer
    // is dropped. Changed under mutex; read without it by the search.
    std::atomic<unsigned> generation{0};
    mutable std::mutex mutex;
    bool running = false;            // a thread holds the search; under mutex
    std::optional<Request> pending;  // the start that waits for it; under mutex
    int begun = 0;                   // under mutex
    // The answer of the search numbered first, for the GUI thread; under mutex.
    WorkerAnswer<game::FairHint> answer;
};

HintSearch::HintSearch(platform::Executor* pool, QObject* parent)
    : HintSearch(
          [pool](const game::VisiblePosition& position, game::FairHintLimits limits) {
              limits.executor = pool;
              return game::fairHint(position, limits);
          },
          parent) {
    pool_ = pool;
}

HintSearch::HintSearch(Search search, QObject* parent)
    : QObject(parent), doorbell_(new ThreadDoorbell([this] { collect(); }, this)) {
    shared_ = std::make_shared<Shared>(std::move(search), doorbell_->bell());
}

HintSearch::~HintSearch() {
    cancel();
}

void HintSearch::start(const game::VisiblePosition& position,
                       std::function<void(const game::FairHint&)> done) {
    Request request{position, 0};
    {
        const std::lock_guard lock(shared_->mutex);
        request.generation = ++shared_->generation;
        done_ = std::move(done);
        doneFor_ = request.generation;
        shared_->answer.reset();
        if (shared_->running) {
            // The running search sees the new number and stops; its thread
            // takes this one next.
            shared_->pending = request;
            return;
        }
        shared_->running = true;
    }
    if (doorbell_->valid() && pool_ != nullptr) {
        pool_->post([shared = shared_, request] { work(shared, request); });
        return;
    }
    if (doorbell_->valid()) {
        try {
            std::thread(work, shared_, request).detach();
            return;
        } catch (const std::system_error&) {
            // No thread to be had: search here, as the window waits anyway.
        }
    }
    {
        const std::lock_guard lock(shared_->mutex);
        shared_->running = false;
        ++shared_->begun;
    }
    const game::FairHint answer = shared_->search(request.position, {});
    auto doneNow = std::move(done_);
    done_ = nullptr;
    if (doneNow) {
        doneNow(answer);
    }
}

void HintSearch::cancel() {
    const std::lock_guard lock(shared_->mutex);
    ++shared_->generation;
    shared_->pending.reset();
    shared_->answer.reset();
    done_ = nullptr;
}

int HintSearch::searchesBegun() const {
    const std::lock_guard lock(shared_->mutex);
    return shared_->begun;
}

bool HintSearch::idle() const {
    const std::lock_guard lock(shared_->mutex);
    return !shared_->running;
}

void HintSearch::work(const std::shared_ptr<Shared>& shared, Request request) {
    for (;;) {
        game::FairHintLimits limits;
        limits.cancelled = [&shared, mine = request.generation] {
            return shared->generation.load(std::memory_order_relaxed) != mine;
        };
        {
            const std::lock_guard lock(shared->mutex);
            ++shared->begun;
        }
        game::FairHint answer = shared->search(request.position, limits);

        const std::lock_guard lock(shared->mutex);
        if (shared->generation.load() == request.generation) {
            shared->answer.emplace(request.generation, std::move(answer));
            shared->bell->ring();
        }
        if (!shared->pending) {
            shared->running = false;
            return;
        }
        request = *shared->pending;
        shared->pending.reset();
    }
}

void HintSearch::collect() {
    handBack(shared_->mutex, shared_->answer, doneFor_, done_);
}

}  // namespace app
