// What the window tells assistive technology: each card by name, and a short
// line for every play, stock turn, undo, redo, cleared hand and blocked game.
#include "app/card_names.h"
#include "app/form1.h"
#include "app/table_widget.h"

namespace app {

// The move's words are built before updateNotice runs, and both come from the table as it stands
// after the move. Either part may be empty; when both are, nothing is announced.
void TForm1::announce(game::Outcome outcome, cards::CardId card, int column, int stockBefore) {
    QString text = outcomeText(outcome, card, column, stockBefore);
    // Called even when the outcome has no words, because it also raises or removes the notice on
    // the table.
    const QString notice = updateNotice(outcome, stockBefore);
    if (!notice.isEmpty()) {
        // One line, heard whole: the move, then what it led to.
        text = text.isEmpty() ? notice : text + QStringLiteral(". ") + notice;
    }
    if (!text.isEmpty()) {
        table_->announce(text);
    }
}

// Score and stock count are read after the move; only stockBefore looks back. The column is used
// for an undo alone.
QString TForm1::outcomeText(game::Outcome outcome, cards::CardId card, int column,
                            int stockBefore) const {
    const game::Table& t = game_->table();
    const QString score = QString::number(t.Score);
    switch (outcome) {
        case game::Outcome::Nothing:
            return {};
        case game::Outcome::Played:
            return QStringLiteral("%1 to the foundation; score %2").arg(cardName(card), score);
        // The table already holds the next hand here, so the second part of the bonus must come
        // from stockBefore: with 4 cards left it reads "+ 4", whatever the new stock is.
        case game::Outcome::HandCleared:
            return QStringLiteral("Hand cleared: bonus %1 + %2; score %3; a new hand is dealt")
                .arg(QString::number(game::kHandBonus), QString::number(stockBefore), score);
        case game::Outcome::Turned:
            return QStringLiteral("%1 from the stock; %2 left")
                .arg(cardName(card), QString::number(t.StockCount));
        case game::Outcome::Blocked:
            return QStringLiteral("No card plays and the stock is empty; game over, score %1")
                .arg(score);
        case game::Outcome::Undone:
            return QStringLiteral("%1 back to column %2; score %3")
                .arg(cardName(card), QString::number(column), score);
        case game::Outcome::Redone:
            return QStringLiteral("Redo: %1 to the foundation; score %2")
                .arg(cardName(card), score);
    }
    return {};
}

// Lists the columns from 1 up, each from its first row to its bottom card, then the stock if there
// is one, then the foundation. Before a deal the list is empty.
std::vector<CardSpot> TForm1::describeCards() const {
    std::vector<CardSpot> spots;
    if (!game_->dealt()) {
        return spots;
    }
    const game::Table& t = game_->table();
    const auto place = [](int x, int y, int height) {
        return QRect(x, y, cards::kCardWidth, height);
    };
    for (int c = 1; c <= game::kColumnCount; ++c) {
        const game::TColumn& col = t.Columns[c];
        for (int r = 1; r <= col.Count; ++r) {
            // A covered card gets only a strip kRowDY high, the bottom one its full height: with
            // Count 3, rows 1 and 2 are strips and row 3 is whole. An empty column adds nothing.
            const bool bottom = r == col.Count;
            spots.push_back(
                {place(game::columnX(c), game::rowY(r), bottom ? cards::kCardHeight : game::kRowDY),
                 QStringLiteral("Column %1, %2: %3")
                     .arg(QString::number(c),
                          bottom ? QStringLiteral("bottom card") : QStringLiteral("covered"),
                          cardName(col.Cards[r]))});
        }
    }
    if (t.StockCount > 0) {
        // One spot covers the whole pile, reaching to the right edge of the last stock card, so it
        // narrows as the stock is turned.
        const int width = game::stockX(t.StockCount) - game::kStockX0 + cards::kCardWidth;
        spots.push_back({QRect(game::kStockX0, game::kStockY, width, cards::kCardHeight),
                         QStringLiteral("Stock: %1 cards face down").arg(t.StockCount)});
    }
    spots.push_back({place(game::kFoundationX, game::kFoundationY, cards::kCardHeight),
                     QStringLiteral("Foundation: %1").arg(cardName(t.FoundationCard))});
    return spots;
}

}  // namespace app
