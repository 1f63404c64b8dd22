#pragma once

#include <QObject>
#include <functional>
#include <memory>

#include "game/fair_hint.h"
#include "game/visible_position.h"
#include "platform/executor.h"

namespace app {

class ThreadDoorbell;

// Runs the fair hint off the GUI thread, so a hard hand never freezes the
// window; the answer comes back on the GUI thread. It is handed what the
// player sees (a VisiblePosition), never the table. One search at a time: a
// start while one runs stops it and waits its turn, and only the newest such
// start is kept.
//
// The search runs on a thread of its own that touches no Qt object: the
// position goes in by copy, the answer comes back under a mutex, and a
// doorbell wakes the GUI thread to collect it.
class HintSearch : public QObject {
  public:
    // How a position is searched; called on the search's thread.
    using Search =
        std::function<game::FairHint(const game::VisiblePosition&, const game::FairHintLimits&)>;

    // Searches with game::fairHint, spread over pool (one thread when null).
    explicit HintSearch(platform::Executor* pool, QObject* parent = nullptr);
    // Searches with search rather than game::fairHint.
    explicit HintSearch(Search search, QObject* parent = nullptr);
    // Cancels: a running search stops within a few milliseconds, on its own
    // thread, and nothing of it reaches done. Nothing waits for it.
    ~HintSearch() override;

    // Searches position; done runs on the GUI thread with the answer unless
    // the search was cancelled or another started first.
    void start(const game::VisiblePosition& position,
               std::function<void(const game::FairHint&)> done);
    // Stops the running search and drops the one waiting, if any: the table
    // moved on.
    void cancel();

    // Searches begun so far: each start() begins at most one, and none while
    // another still runs.
    int searchesBegun() const;
    // True when no search runs or waits (its answer may still be on its way
    // to the event loop).
    bool idle() const;

  private:
    struct Request;
    struct Shared;
    static void work(const std::shared_ptr<Shared>& shared, Request request);
    void collect();

    // Shared with the search's thread, which may outlive this object.
    std::shared_ptr<Shared> shared_;
    // Runs the searches when set; else each gets a thread of its own.
    platform::Executor* pool_ = nullptr;
    ThreadDoorbell* doorbell_ = nullptr;
    // The newest start's answer goes here; GUI thread only.
    std::function<void(const game::FairHint&)> done_;
    unsigned doneFor_ = 0;
};

}  // namespace app
