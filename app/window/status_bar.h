#pragma once

#include <cstdint>
#include <string>

#include "records/records.h"

class QFrame;
class QLabel;
class QWidget;

namespace app {

// The status bar under the table: the current score, and what the records
// show (the average, the high score and its holder), with the window's
// caption.
class StatusBar : public records::RecordsHost {
  public:
    // The bar is made on client; the caption goes to window. Both must
    // outlive the bar.
    StatusBar(QWidget* client, QWidget& window);

    QFrame* bar() const { return Panel2; }
    QLabel* scoreLabel() const { return Label2; }
    QLabel* scoreBox() const { return Panel3; }
    QLabel* averageLabel() const { return Label3; }
    QLabel* averageBox() const { return Panel4; }
    QLabel* highScoreLabel() const { return Label4; }
    QLabel* highScoreBox() const { return Panel5; }

    void showScore(std::int32_t score);

    void setCaption(const std::string& caption) override;
    void setAverageText(const std::string& text) override;
    void setHighScoreText(const std::string& text) override;
    void setHighScoreLabel(const std::string& text) override;

  private:
    void placeLabel4();

    QWidget& window_;
    QFrame* Panel2 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Panel3 = nullptr;
    QLabel* Label3 = nullptr;
    QLabel* Panel4 = nullptr;
    QLabel* Label4 = nullptr;
    QLabel* Panel5 = nullptr;
};

}  // namespace app
