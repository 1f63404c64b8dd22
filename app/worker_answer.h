#pragma once

#include <functional>
#include <mutex>
#include <optional>
#include <utility>

namespace app {

// What a worker thread leaves for the GUI thread: its answer, tagged with
// the request it answers.
template <typename Answer>
using WorkerAnswer = std::optional<std::pair<unsigned, Answer>>;

// On the GUI thread, once the worker has rung: takes the answer out of slot
// (under mutex, the worker's lock) and hands it to done, once, when it
// answers waitedFor. A cancel or a newer request since the ring leaves
// nothing to hand, or an answer no longer waited for.
template <typename Answer>
void handBack(std::mutex& mutex, WorkerAnswer<Answer>& slot, unsigned waitedFor,
              std::function<void(const Answer&)>& done) {
    WorkerAnswer<Answer> answer;
    {
        const std::lock_guard lock(mutex);
        answer.swap(slot);
    }
    if (!answer || answer->first != waitedFor || !done) {
        return;
    }
    auto call = std::move(done);
    done = nullptr;
    call(answer->second);
}

}  // namespace app
