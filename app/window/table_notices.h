#pragma once

#include <QObject>
#include <functional>
#include <optional>
#include <utility>

#include "flow/game_flow.h"
#include "game/game.h"
#include "game/solver.h"
#include "platform/executor.h"

class QTimer;

namespace app {

class HandReview;
class TableWidget;

// The notices on the table, as the flow has them stand. A game that is over
// says so, with the score, and that a click on the stock ends it; a cleared
// hand shows its bonus for a few seconds. Each then tells what the best line
// from that hand's deal would have reached: the solver sees the whole deal,
// stock order included, so it is shown only once the hand is over, when it
// spoils nothing.
class TableNotices : public QObject {
  public:
    // table, game and executor must outlive the notices; timedOut runs when
    // a cleared hand's notice has stood its time.
    TableNotices(TableWidget& table, const game::Game& game, platform::Executor& executor,
                 std::function<void()> timedOut, QObject* parent);
    ~TableNotices() override;

    void show(const flow::StandingNotice& notice);
    // The words a screen reader hears for the notice on the table now.
    QString spoken() const;

    const HandReview& review() const { return *review_; }

    // Told what the review of a game that is over found, while its notice
    // still stands; a cancelled review tells nothing.
    std::function<void(const game::Solution&)> gameOverReviewed;

  private:
    // Shows what the best line from hand reached, once it is known.
    void reviewHand(const game::Table& hand);
    void showReview(const game::Solution& review);

    TableWidget& table_;
    const game::Game& game_;
    HandReview* review_;
    QTimer* timer_;
    flow::Notice shown_ = flow::Notice::None;
    // The last hand reviewed and its best line, kept for a game that is
    // over again after an Undo.
    std::optional<std::pair<game::Table, game::Solution>> reviewed_;
};

}  // namespace app
