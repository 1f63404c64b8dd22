#include "app/dialogs/history_panel.h"

#include <QDateTime>
#include <QLabel>
#include <QVBoxLayout>
#include <vector>

#include "app/dialogs/score_chart.h"
#include "app/window/name_text.h"

namespace app {

namespace {

QString bestLineText(const history::BestLine& line) {
    if (line.kind == history::BestLine::Kind::Cleared) {
        return QString("the best line from its last deal cleared it with %1 stock %2 left")
            .arg(line.value)
            .arg(line.value == 1 ? "card" : "cards");
    }
    return QString("the best line from its last deal played %1 points before it was blocked")
        .arg(line.value);
}

QString bestGameText(const history::GameRecord& best) {
    // The day as the player's clock had it.
    const QString day =
        QDateTime::fromSecsSinceEpoch(best.playedAt, Qt::UTC).toLocalTime().toString("yyyy-MM-dd");
    QString text = QString("Best game: %1 on %2, deal %3, %4 %5 cleared")
                       .arg(best.score)
                       .arg(day)
                       .arg(best.deal)
                       .arg(best.handsCleared)
                       .arg(best.handsCleared == 1 ? "hand" : "hands");
    if (best.bestLine) {
        text += "; " + bestLineText(*best.bestLine);
    }
    return text + ".";
}

QString handsText(const history::PlayerHistory& kept) {
    QStringList last;
    for (const history::GameRecord& game : kept.lastGames) {
        last << QString::number(game.handsCleared);
    }
    return QString("Hands cleared per game: %1 on average over %2 %3; in the last %4: %5.")
        .arg(kept.averageHandsCleared, 0, 'f', 1)
        .arg(kept.games)
        .arg(kept.games == 1 ? "game" : "games")
        .arg(kept.lastGames.size())
        .arg(last.join(", "));
}

}  // namespace

HistoryPanel::HistoryPanel(history::HistoryReader& reader, QWidget* parent)
    : QWidget(parent), reader_(reader) {
    setObjectName("HistoryPanel");
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    title_ = new QLabel(this);
    title_->setObjectName("HistoryTitle");
    QFont bold = title_->font();
    bold.setBold(true);
    title_->setFont(bold);
    text_ = new QLabel(this);
    text_->setObjectName("HistoryText");
    chartTitle_ = new QLabel(this);
    chartTitle_->setObjectName("HistoryChartTitle");
    for (QLabel* label : {title_, text_, chartTitle_}) {
        label->setTextFormat(Qt::PlainText);  // names are never markup
        label->setWordWrap(true);
    }
    chart_ = new ScoreChart(this);
    chartTitle_->setBuddy(chart_);
    layout->addWidget(title_);
    layout->addWidget(text_);
    layout->addWidget(chartTitle_);
    layout->addWidget(chart_);
}

void HistoryPanel::showPlayer(const std::string& player) {
    const QString name = withoutControlCharacters(QString::fromStdString(player));
    title_->setText("History of " + name);
    const history::PlayerHistory kept = reader_.read(player, kLastGames);
    QStringList lines;
    std::vector<std::int32_t> scores;
    if (!kept.result.ok()) {
        lines << QString::fromStdString(kept.result.reason) + ".";
    } else if (kept.games == 0 || !kept.best) {
        lines << "No games of " + name + " are kept yet.";
    } else {
        lines << bestGameText(*kept.best) << handsText(kept);
        for (const history::GameRecord& game : kept.lastGames) {
            scores.push_back(game.score);
        }
    }
    text_->setText(lines.join('\n'));
    chartTitle_->setText(QString("Scores of the last %1 %2, oldest first:")
                             .arg(scores.size())
                             .arg(scores.size() == 1 ? "game" : "games"));
    chartTitle_->setVisible(!scores.empty());
    chart_->setVisible(!scores.empty());
    chart_->setScores(std::move(scores));
}

}  // namespace app
