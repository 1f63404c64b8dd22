#pragma once

#include <QObject>

#include "game/fair_hint.h"
#include "game/game.h"
#include "game/visible_position.h"
#include "platform/executor.h"

namespace app {

class HintSearch;
class TableWidget;

// H: the move with the best chance of clearing the hand, judged from what
// the player sees (the stock's order is hidden from it), shown as a mark on
// the card it plays with the chance beside the foundation, once the search
// (off the GUI thread) is done. It changes nothing of the game.
class HintMark : public QObject {
  public:
    // table, game and executor must outlive the mark.
    HintMark(TableWidget& table, const game::Game& game, platform::Executor& executor,
             QObject* parent);

    void show();
    // The search stopped and the mark taken away: at the next press, key or
    // command.
    void forget();

    const HintSearch& search() const { return *search_; }

  private:
    void show(const game::VisiblePosition& position, const game::FairHint& answer);

    TableWidget& table_;
    const game::Game& game_;
    HintSearch* search_;
};

}  // namespace app
