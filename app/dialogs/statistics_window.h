#pragma once

#include <QDialog>
#include <string>

#include "history/history_reader.h"
#include "records/player_list.h"

class QLabel;
class QTableWidget;

namespace app {

class HistoryPanel;

// Game/Statistics...: every player the statistics file holds, with games
// and average, the high score's holder and the player signed in marked,
// above a line that names the high score. Read-only; a click on a column
// header sorts by it, numbers as numbers. Escape or Close closes it. Given
// the game history, it shows below the list the kept games of the player
// signed in, and of whichever player is then selected in the list.
class StatisticsWindow : public QDialog {
  public:
    enum Column { kPlayerColumn, kGamesColumn, kAverageColumn, kHighScoreColumn, kColumns };

    // stored: what the read found; currentPlayer: the name signed in, whose
    // row is drawn bold. history, when given, must outlive the window.
    StatisticsWindow(const records::StoredPlayers& stored, const std::string& currentPlayer,
                     QWidget* parent, history::HistoryReader* history = nullptr);

  private:
    // The line above the list.
    static QString summaryText(const records::StoredPlayers& stored);
    void fill(const records::PlayerList& list, const std::string& currentPlayer);
    // Every column in view, and every row up to maxRows.
    void fitTable(int maxRows);
    // Fewer rows in view where the whole window would not fit the screen.
    void fitToScreen();
    // The history of the player in the selected row.
    void showSelectedPlayer();

    QLabel* summary_ = nullptr;
    QTableWidget* table_ = nullptr;
    HistoryPanel* history_ = nullptr;
};

}  // namespace app
