#pragma once

#include <QWidget>
#include <string>

#include "history/history_reader.h"

class QLabel;

namespace app {

class ScoreChart;

// The part of Statistics that shows one player's kept games: the best game,
// the hands cleared per game and a chart of the last games' scores, or why
// the history cannot show them.
class HistoryPanel : public QWidget {
  public:
    // How many of the latest games the chart and the hands line show.
    static constexpr int kLastGames = 20;

    // reader must outlive the panel.
    HistoryPanel(history::HistoryReader& reader, QWidget* parent);

    // Reads and shows player's games.
    void showPlayer(const std::string& player);

  private:
    history::HistoryReader& reader_;
    QLabel* title_ = nullptr;
    QLabel* text_ = nullptr;
    QLabel* chartTitle_ = nullptr;
    ScoreChart* chart_ = nullptr;
};

}  // namespace app
