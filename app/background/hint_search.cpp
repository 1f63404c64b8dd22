/*
 * Searches a position on the pool through NewestOnPool, or on the calling thread when no answer
 * could come back from there. Both paths use the same search function.
 */
#include "app/background/hint_search.h"

#include <utility>

namespace app {

namespace {

game::FairHint searchSpread(platform::Executor& pool, const game::VisiblePosition& position,
                            game::FairHintLimits limits) {
    // limits is a copy, so the pool is added beside the stop question the caller already set.
    limits.executor = &pool;
    return game::fairHint(position, limits);
}

}  // namespace

HintSearch::HintSearch(platform::Executor& pool, QObject* parent)
    : HintSearch(
          pool,
          [&pool](const game::VisiblePosition& position, const game::FairHintLimits& limits) {
              return searchSpread(pool, position, limits);
          },
          parent) {}

// search_ is declared before searches_, so it is set by the time the job copies it.
HintSearch::HintSearch(platform::Executor& pool, Search search, QObject* parent)
    : QObject(parent),
      search_(std::move(search)),
      searches_(pool, [search = search_](const game::VisiblePosition& position,
                                         const std::function<bool()>& stopped) {
          game::FairHintLimits limits;
          limits.cancelled = stopped;
          return search(position, limits);
      }) {}

HintSearch::~HintSearch() {
    cancel();
}

void HintSearch::start(const game::VisiblePosition& position,
                       std::function<void(const game::FairHint&)> done) {
    // Asked before start(), which takes done by value: after a refused start the callback would be
    // gone.
    if (searches_.canAnswer()) {
        searches_.start(position, std::move(done));
        return;
    }
    // No way back from the pool (out of descriptors): search here, as the
    // window waits for the answer anyway.
    searches_.cancel();
    // Blocks until answered, and is not counted by searchesBegun().
    const game::FairHint answer = search_(position, {});
    if (done) {
        done(answer);
    }
}

void HintSearch::cancel() {
    searches_.cancel();
}

int HintSearch::searchesBegun() const {
    return searches_.begun();
}

bool HintSearch::idle() const {
    return searches_.idle();
}

}  // namespace app
