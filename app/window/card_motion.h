#pragma once

#include <optional>
#include <string>

#include "game/game.h"

class QAction;
class QObject;

namespace app {

class TableWidget;
class WindowSizer;

// View > Card Motion, and the motion of moves and deals: cards travel on
// the table unless the player or the desktop asks for less motion.
class CardMotion {
  public:
    // chosen: the command line's choice, if any; statisticsPath places the
    // desktop's settings. Everything handed in must outlive the motion.
    CardMotion(TableWidget& table, const game::Game& game, QAction& Motion1, WindowSizer& sizer,
               std::optional<bool> chosen, const std::string& statisticsPath, QObject* owner);

    // Keeps the table as it is before a move, when cards travel.
    void beforeMove();
    // What the move kept by beforeMove did, shown travelling.
    void moved(game::Outcome outcome);
    // A new game dealt out from the deck; the program's first deal shows at
    // once, as the player waits on it.
    void dealt();
    // GNOME's switch, asked once the dealt table is up: starting a program
    // is no work for the start-up to wait on, and the first deal does not
    // move.
    void askDesktop();

  private:
    TableWidget& table_;
    const game::Game& game_;
    QAction& Motion1_;
    WindowSizer& sizer_;
    std::optional<bool> chosen_;
    QObject* owner_;
    // The table before the move under way.
    std::optional<game::Table> moveFrom_;
    bool dealtOnce_ = false;
};

}  // namespace app
