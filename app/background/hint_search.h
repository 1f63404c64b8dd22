#pragma once

#include <QObject>
#include <functional>

#include "app/background/newest_on_pool.h"
#include "game/fair_hint.h"
#include "game/visible_position.h"
#include "platform/executor.h"

namespace app {

// Runs the fair hint off the GUI thread, so a hard hand never freezes the
// window; the answer comes back on the GUI thread. It is handed what the
// player sees (a VisiblePosition), never the table. One search at a time: a
// start while one runs stops it and waits its turn, and only the newest such
// start is kept.
//
// The searches run as tasks of the program's pool, which must outlive this
// object; see NewestOnPool.
class HintSearch : public QObject {
  public:
    // How a position is searched; called on a worker of the pool.
    using Search =
        std::function<game::FairHint(const game::VisiblePosition&, const game::FairHintLimits&)>;

    // Searches with game::fairHint, spread over pool.
    explicit HintSearch(platform::Executor& pool, QObject* parent = nullptr);
    // Searches with search rather than game::fairHint.
    HintSearch(platform::Executor& pool, Search search, QObject* parent = nullptr);
    // Cancels: a running search stops within a few milliseconds on its
    // worker, and nothing of it reaches done. Nothing waits for it.
    ~HintSearch() override;
    HintSearch(const HintSearch&) = delete;
    HintSearch& operator=(const HintSearch&) = delete;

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
    // True when every start so far has been answered or dropped: no search
    // runs or waits, and no answer is on its way to done.
    bool idle() const;

  private:
    const Search search_;
    NewestOnPool<game::VisiblePosition, game::FairHint> searches_;
};

}  // namespace app
