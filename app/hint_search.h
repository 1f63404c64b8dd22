#pragma once

#include <QObject>
#include <atomic>
#include <functional>
#include <memory>

#include "game/solver.h"
#include "game/table.h"

namespace app {

// Runs the solver for the hint off the GUI thread, so a hard hand never
// freezes the window; the answer comes back on the GUI thread.
class HintSearch : public QObject {
  public:
    explicit HintSearch(QObject* parent = nullptr);
    ~HintSearch() override;

    // Searches position; done runs on the GUI thread with the answer unless
    // the search was cancelled or another started first.
    void start(const game::Table& position, std::function<void(const game::Solution&)> done);
    // The running search's answer, if any, is dropped: the table moved on.
    void cancel();

  private:
    // Shared with the worker, which may outlive this object.
    std::shared_ptr<std::atomic<unsigned>> generation_;
};

}  // namespace app
