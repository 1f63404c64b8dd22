// The hint: the move with the best chance of clearing the hand, judged from
// what the player sees (the stock's order is hidden from it), shown as a
// mark on the card it plays with the chance beside the foundation. It
// changes nothing of the game.
#include <QtMath>

#include "app/card_names.h"
#include "app/form1.h"
#include "app/hint_search.h"
#include "app/table_widget.h"

namespace app {

namespace {

// A chance as the player reads it: a whole percentage, never 0% for a
// chance there is nor 100% for one that may still fail.
int percentOf(double chance) {
    const int percent = qRound(chance * 100.0);
    if (chance > 0 && percent < 1) {
        return 1;
    }
    if (chance < 1 && percent > 99) {
        return 99;
    }
    return percent;
}

}  // namespace

void TForm1::showHint() {
    forgetHint();
    if (!game_->dealt()) {
        return;
    }
    const game::VisiblePosition position = game::visibleOf(game_->table());
    hint_->start(position,
                 [this, position](const game::FairHint& answer) { showHint(position, answer); });
}

void TForm1::forgetHint() {
    hint_->cancel();
    table_->clearMark();
}

void TForm1::showHint(const game::VisiblePosition& position, const game::FairHint& answer) {
    const QString noChance = QStringLiteral("No line clears this hand any more");
    if (answer.best.kind == game::Move::Kind::None) {
        table_->setMark({}, noChance);
        return;
    }
    double chance = 0;
    for (const game::MoveOdds& odds : answer.moves) {
        if (odds.move == answer.best) {
            chance = odds.chance;
        }
    }
    QRect mark;
    QString said;
    if (answer.best.kind == game::Move::Kind::Stock) {
        mark = QRect(game::stockX(position.stockCount()), game::kStockY, cards::kCardWidth,
                     cards::kCardHeight);
        said = QStringLiteral("Hint: turn the stock");
    } else {
        const int c = answer.best.column;
        const game::VisibleColumn& col = position.column(c);
        mark =
            QRect(game::columnX(c), game::rowY(col.count), cards::kCardWidth, cards::kCardHeight);
        said = QStringLiteral("Hint: %1 from column %2")
                   .arg(cardName(col.cards[static_cast<std::size_t>(col.count - 1)]),
                        QString::number(c));
    }
    const int percent = percentOf(chance);
    // Nothing clears the hand whatever the stock holds: the mark shows the
    // move that scores most.
    const QString odds = percent == 0 ? noChance : QStringLiteral("%1% to clear").arg(percent);
    table_->setMark(mark, odds, QStringLiteral("%1: %2").arg(said, odds));
}

}  // namespace app
