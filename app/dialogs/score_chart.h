#pragma once

#include <QWidget>
#include <cstdint>
#include <vector>

namespace app {

// The scores of a player's last games as bars, oldest on the left, drawn
// from a line at zero (a negative score hangs below it). Read-only; a bar's
// tooltip and the chart's accessible description give the figures.
class ScoreChart : public QWidget {
  public:
    explicit ScoreChart(QWidget* parent);

    void setScores(std::vector<std::int32_t> scores);
    const std::vector<std::int32_t>& scores() const { return scores_; }
    // The strip of the chart that belongs to score i; empty past the end.
    QRect column(int i) const;
    // Where score i's bar is drawn, inside its column; empty for a score of
    // 0 (or one too small to show a pixel) and past the end.
    QRect barRect(int i) const;
    // The y of the zero line.
    int zeroLine() const;

  protected:
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;

  private:
    // The figures' range, always holding 0 and never empty.
    std::int64_t top() const;
    std::int64_t bottom() const;

    std::vector<std::int32_t> scores_;
};

}  // namespace app
