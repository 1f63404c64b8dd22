#pragma once

#include <QObject>
#include <functional>

#include "app/background/newest_on_pool.h"
#include "game/solver.h"
#include "game/table.h"
#include "platform/executor.h"

namespace app {

// Solves a hand as it was dealt, once the hand is over, off the GUI thread:
// the search can take a few hundred milliseconds, and the window must not
// freeze for it. The answer comes back on the GUI thread.
//
// The reviews run as tasks of the program's pool, which must outlive this
// object, one at a time: a newer review or a cancel stops the one before
// within a fraction of a millisecond and drops its answer (NewestOnPool).
class HandReview : public QObject {
  public:
    // How a hand is solved; called on a worker of the pool.
    using Solver = std::function<game::Solution(const game::Table&, const game::SolverLimits&)>;

    // Solves with game::solve.
    explicit HandReview(platform::Executor& pool, QObject* parent = nullptr);
    // Solves with solver rather than game::solve.
    HandReview(platform::Executor& pool, Solver solver, QObject* parent = nullptr);
    // Cancels; nothing waits for the review, which ends on its own.
    ~HandReview() override;
    HandReview(const HandReview&) = delete;
    HandReview& operator=(const HandReview&) = delete;

    // Solves hand; done runs on the GUI thread with the answer unless
    // cancel() or another review came first. False when no answer could
    // come back (out of descriptors): then nothing comes, rather than a
    // frozen window.
    bool review(const game::Table& hand, std::function<void(const game::Solution&)> done);
    // Stops the running review, if any, and drops its answer.
    void cancel();
    // Reviews begun so far.
    int reviewsBegun() const;
    // True when every review so far has been answered or dropped: none runs
    // or waits, and no answer is on its way to done.
    bool idle() const;

  private:
    NewestOnPool<game::Table, game::Solution> reviews_;
};

}  // namespace app
