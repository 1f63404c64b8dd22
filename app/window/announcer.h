#pragma once

#include <QString>
#include <vector>

#include "app/table/table_accessible.h"
#include "game/game.h"
#include "game/move.h"

namespace app {

class TableWidget;

// What the table tells assistive technology: each card by name where it
// lies, and a short line for every play, stock turn, undo, redo, cleared
// hand and blocked game. It only speaks: notices and reviews are raised by
// those who own them.
class Announcer {
  public:
    // table and game must outlive the announcer.
    Announcer(TableWidget& table, const game::Game& game);

    // The line for step, followed by notice (the words of a notice the step
    // raised) when there is one, heard whole.
    void announce(const game::Step& step, const QString& notice = {});
    void announce(const QString& text);
    // Why move, which changed nothing, did nothing ("Nothing to undo"); a
    // press that named no card is left unsaid.
    void refused(const game::Move& move);
    QString refusalText(const game::Move& move) const;
    // The cards on the table, named, where they show.
    std::vector<CardSpot> describeCards() const;

  private:
    QString stepText(const game::Step& step) const;

    TableWidget& table_;
    const game::Game& game_;
};

}  // namespace app
