#pragma once

#include <QDialog>
#include <string>

#include "records/player_list.h"

class QLabel;
class QTableWidget;

namespace app {

// Game/Statistics...: every player the statistics file holds, with games
// and average, the high score's holder and the player signed in marked,
// above a line that names the high score. Read-only; a click on a column
// header sorts by it, numbers as numbers. Escape or Close closes it.
class StatisticsWindow : public QDialog {
  public:
    enum Column { kPlayerColumn, kGamesColumn, kAverageColumn, kHighScoreColumn, kColumns };

    // stored: what the read found; currentPlayer: the name signed in, whose
    // row is drawn bold.
    StatisticsWindow(const records::StoredPlayers& stored, const std::string& currentPlayer,
                     QWidget* parent);

  private:
    // The line above the list.
    static QString summaryText(const records::StoredPlayers& stored);
    void fill(const records::PlayerList& list, const std::string& currentPlayer);
    // Every row and column in view, up to a screenful of rows.
    void fitTable();

    QLabel* summary_ = nullptr;
    QTableWidget* table_ = nullptr;
};

}  // namespace app
