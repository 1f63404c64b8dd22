#pragma once

#include <QObject>
#include <functional>
#include <memory>

#include "game/solver.h"
#include "game/table.h"

namespace app {

class ThreadDoorbell;

// Solves a hand as it was dealt, once the hand is over, off the GUI thread:
// the search can take a few hundred milliseconds, and the window must not
// freeze for it. The answer comes back on the GUI thread.
//
// Each review runs on a thread of its own that touches no Qt object: the
// hand goes in by copy, the answer comes back under a mutex, and a doorbell
// wakes the GUI thread to collect it. A newer review or a cancel stops the
// one before within a fraction of a millisecond and drops its answer.
class HandReview : public QObject {
  public:
    // How a hand is solved; called on the review's thread.
    using Solver = std::function<game::Solution(const game::Table&, const game::SolverLimits&)>;

    explicit HandReview(QObject* parent = nullptr);
    // Solves with solver rather than game::solve.
    explicit HandReview(Solver solver, QObject* parent = nullptr);
    // Cancels; nothing waits for the thread, which ends on its own.
    ~HandReview() override;
    HandReview(const HandReview&) = delete;
    HandReview& operator=(const HandReview&) = delete;

    // Solves hand; done runs on the GUI thread with the answer unless
    // cancel() or another review came first. False when no thread could be
    // had: then nothing comes, rather than a frozen window.
    bool review(const game::Table& hand, std::function<void(const game::Solution&)> done);
    // Stops the running review, if any, and drops its answer.
    void cancel();
    // Reviews whose threads have not yet ended.
    int running() const;

  private:
    struct Shared;
    static void work(const std::shared_ptr<Shared>& shared, const game::Table& hand,
                     unsigned generation);
    void collect();

    // Shared with the review threads, which may outlive this object.
    std::shared_ptr<Shared> shared_;
    ThreadDoorbell* doorbell_ = nullptr;
    // The newest review's answer goes here; GUI thread only.
    std::function<void(const game::Solution&)> done_;
    unsigned doneFor_ = 0;
};

}  // namespace app
