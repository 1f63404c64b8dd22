// The hint: the move with the best chance of clearing the hand, judged from
// what the player sees (the stock's order is hidden from it), shown as a
// mark on the card it plays with the chance beside the foundation. It
// changes nothing of the game.
#include "app/card_names.h"
#include "app/form1.h"
#include "app/hint_odds.h"
#include "app/hint_search.h"
#include "app/table_widget.h"

namespace app {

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
    const QString odds = oddsText(answer);
    if (answer.best.kind == game::Move::Kind::None) {
        table_->setMark({}, odds);
        return;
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
    table_->setMark(mark, odds, QStringLiteral("%1: %2").arg(said, odds));
}

}  // namespace app
