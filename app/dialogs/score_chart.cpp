#include "app/dialogs/score_chart.h"

#include <QHelpEvent>
#include <QPainter>
#include <QToolTip>
#include <algorithm>

namespace app {

namespace {

constexpr int kHeight = 90;
constexpr int kMargin = 4;
constexpr int kGap = 2;

}  // namespace

ScoreChart::ScoreChart(QWidget* parent) : QWidget(parent) {
    setObjectName("ScoreChart");
    setAccessibleName("Scores of the last games");
    setFixedHeight(kHeight);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void ScoreChart::setScores(std::vector<std::int32_t> scores) {
    scores_ = std::move(scores);
    QStringList figures;
    for (const std::int32_t score : scores_) {
        figures << QString::number(score);
    }
    setAccessibleDescription(figures.isEmpty() ? QString("No games")
                                               : figures.join(", ") + " (oldest first)");
    update();
}

std::int64_t ScoreChart::top() const {
    std::int64_t high = 0;
    for (const std::int32_t score : scores_) {
        high = std::max<std::int64_t>(high, score);
    }
    return high;
}

std::int64_t ScoreChart::bottom() const {
    std::int64_t low = 0;
    for (const std::int32_t score : scores_) {
        low = std::min<std::int64_t>(low, score);
    }
    return low;
}

int ScoreChart::zeroLine() const {
    const std::int64_t span = std::max<std::int64_t>(top() - bottom(), 1);
    const std::int64_t room = height() - 2 * kMargin;
    return kMargin + static_cast<int>(top() * room / span);
}

QRect ScoreChart::column(int i) const {
    const int count = static_cast<int>(scores_.size());
    if (i < 0 || i >= count) {
        return {};
    }
    const int room = width() - 2 * kMargin;
    const int left = kMargin + room * i / count;
    const int right = kMargin + room * (i + 1) / count - 1;
    return QRect(QPoint(left, 0), QPoint(right, height() - 1));
}

QRect ScoreChart::barRect(int i) const {
    const QRect room = column(i);
    if (room.isEmpty()) {
        return {};
    }
    const int left = room.left();
    const int right = std::max(left, room.right() - kGap);
    const std::int64_t span = std::max<std::int64_t>(top() - bottom(), 1);
    const std::int64_t tall = height() - 2 * kMargin;
    const int zero = zeroLine();
    const int end =
        kMargin + static_cast<int>((top() - scores_[static_cast<std::size_t>(i)]) * tall / span);
    if (end == zero) {
        return {};
    }
    return QRect(QPoint(left, std::min(zero, end)), QPoint(right, std::max(zero, end) - 1));
}

void ScoreChart::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), palette().base());
    for (int i = 0; i < static_cast<int>(scores_.size()); ++i) {
        const QRect bar = barRect(i);
        if (bar.isValid()) {
            painter.fillRect(bar, palette().highlight());
        }
    }
    painter.setPen(palette().color(QPalette::Text));
    const int zero = zeroLine();
    painter.drawLine(kMargin, zero, width() - kMargin - 1, zero);
}

bool ScoreChart::event(QEvent* event) {
    if (event->type() == QEvent::ToolTip) {
        const QPoint at = static_cast<QHelpEvent*>(event)->pos();
        for (int i = 0; i < static_cast<int>(scores_.size()); ++i) {
            if (column(i).contains(at)) {
                QToolTip::showText(static_cast<QHelpEvent*>(event)->globalPos(),
                                   QString::number(scores_[static_cast<std::size_t>(i)]), this);
                return true;
            }
        }
        QToolTip::hideText();
        event->ignore();
        return true;
    }
    return QWidget::event(event);
}

}  // namespace app
