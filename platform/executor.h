#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace platform {

// The program's one pool of worker threads, made once in main() and handed
// to whatever works in the background (the hint, the hand review, the
// census, the card art, a save's wait for the lock). Threads started per call would each leave an
// allocator arena behind, so memory would creep over a long session; a pool keeps them.
//
// Tasks must not throw. Any thread may post and call forEach, a task too.
class Executor {
  public:
    // Starts threads workers; 0 takes one per core. Fewer start when the
    // system refuses more; with none at all, post() runs its task at once on
    // the caller and forEach runs every item there.
    explicit Executor(unsigned threads = 0);
    // Tasks not yet begun are dropped; running ones are waited for, so their
    // owners must have asked them to stop first.
    ~Executor();
    Executor(const Executor&) = delete;
    Executor& operator=(const Executor&) = delete;

    // Workers running.
    unsigned threads() const { return static_cast<unsigned>(workers_.size()); }

    // Runs task on a worker, in the order posted.
    void post(std::function<void()> task);

    // Runs body(i, slot) once for every i in 0..count-1 and returns when all
    // have run. The calling thread takes items too, so a task may call it
    // without waiting on workers that are busy (it then does the work alone);
    // which thread runs an item must not matter to body. slot numbers the
    // threads taking part in this call, 0 (the caller) to threads(): no two
    // run items with the same slot at once, so per-slot scratch needs no lock.
    void forEach(int count, const std::function<void(int item, unsigned slot)>& body);

  private:
    void work();

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> queue_;  // under mutex_
    bool stopping_ = false;                    // under mutex_
    std::vector<std::thread> workers_;
};

}  // namespace platform
