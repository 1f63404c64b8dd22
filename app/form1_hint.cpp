// The hint: the solver's best line for the table as it stands, shown as a
// mark on the card it plays next. It changes nothing of the game.
#include "app/card_names.h"
#include "app/form1.h"
#include "app/hint_search.h"
#include "app/table_widget.h"

namespace app {

void TForm1::showHint() {
    forgetHint();
    if (!game_->dealt()) {
        return;
    }
    const game::Table position = game_->table();
    hint_->start(position, [this, position](const game::Solution& solution) {
        showHint(position, solution);
    });
}

void TForm1::forgetHint() {
    hint_->cancel();
    table_->clearMark();
}

void TForm1::showHint(const game::Table& position, const game::Solution& solution) {
    QRect mark;
    QString said;
    if (!solution.line.empty()) {
        const int move = solution.line.front();
        if (move == 0) {
            mark = QRect(game::stockX(position.StockCount), game::kStockY, cards::kCardWidth,
                         cards::kCardHeight);
            said = QStringLiteral("Hint: turn the stock");
        } else {
            const game::TColumn& col = position.Columns[move];
            mark = QRect(game::columnX(move), game::rowY(col.Count), cards::kCardWidth,
                         cards::kCardHeight);
            said = QStringLiteral("Hint: %1 from column %2")
                       .arg(cardName(col.Cards[col.Count]), QString::number(move));
        }
    }
    switch (solution.verdict) {
        case game::Solution::Verdict::Clearable:
            table_->setMark(mark, {});
            table_->announce(said);
            break;
        case game::Solution::Verdict::Blocked:
            table_->setMark(mark, QStringLiteral("No line clears this hand any more"));
            break;
        case game::Solution::Verdict::Unknown:
            table_->setMark({}, QStringLiteral("No hint: this hand is too hard to search"));
            break;
    }
}

}  // namespace app
