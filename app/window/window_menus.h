#pragma once

#include <cstdint>

#include "game/move.h"

class QAction;
class QLabel;
class QMainWindow;
class QMenu;
class QMenuBar;

namespace app {

// What the menu items and their keys do: the window's handlers.
class MenuCommands {
  public:
    virtual ~MenuCommands() = default;

    virtual void New1Click() = 0;
    virtual void HighScores1Click() = 0;
    virtual void Exit1Click() = 0;
    virtual void Undo1Click() = 0;
    virtual void Redo1Click() = 0;
    virtual void Help1Click() = 0;
    virtual void Statistics1Click() = 0;
    virtual void SelectDeal1Click() = 0;
    virtual void RestartDeal1Click() = 0;
    virtual void Hint1Click() = 0;
    // A move by key: a column's card or a stock turn.
    virtual void play(game::Move move) = 0;
};

// The menu bar, its items and the keys that stand for them, with the number
// of the deal at its right end. Each key belongs to the menu item it stands
// for, so the menus show it; a key held by an item and by the window as well
// would be ambiguous to Qt, and neither would fire.
class WindowMenus {
  public:
    // Builds the menus on window; commands must outlive them.
    WindowMenus(QMainWindow& window, MenuCommands& commands);

    // The number of the deal on the table, with "Practice" while a known
    // deal is played; nothing before the first deal.
    void showDeal(bool dealt, std::uint32_t deal, bool practice);

    // The components, named by kind and number, in the order they were
    // added.
    QMenuBar* MainMenu1 = nullptr;
    QMenu* Game1 = nullptr;
    QAction* New1 = nullptr;
    QAction* N2 = nullptr;
    QAction* HighScores1 = nullptr;
    QAction* N1 = nullptr;
    QAction* Exit1 = nullptr;
    QAction* Undo1 = nullptr;
    QAction* Help1 = nullptr;
    // After those: the Play menu, whose items show the keys of the moves.
    QMenu* Play1 = nullptr;
    QAction* Stock1 = nullptr;
    QAction* Redo1 = nullptr;
    QAction* Hint1 = nullptr;
    // After the Game menu's items: the players' records.
    QAction* N3 = nullptr;
    QAction* Statistics1 = nullptr;
    // After those: deals by number.
    QAction* N4 = nullptr;
    QAction* SelectDeal1 = nullptr;
    QAction* RestartDeal1 = nullptr;
    QLabel* DealLabel = nullptr;
    // After the Play menu: the window's size and the cards' motion.
    QMenu* View1 = nullptr;
    QAction* FullScreen1 = nullptr;
    QAction* Motion1 = nullptr;

  private:
    void buildGameMenu(QMainWindow& window, MenuCommands& commands);
    void buildPlayMenu(QMainWindow& window, MenuCommands& commands);
    void buildDealLabel();
};

}  // namespace app
