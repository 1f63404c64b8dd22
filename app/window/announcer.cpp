/*
 * Turns a step's outcome, or a move that did nothing, into one sentence for the table widget to
 * announce, and lists the cards on the table as named rectangles. The sentences mix the step or
 * move with the game's current table, such as its score and stock count, so they have to be asked
 * for once the step is applied and before the next one. An empty sentence means there is nothing
 * to say, and it is dropped before it reaches the table.
 */
#include "app/window/announcer.h"

#include <algorithm>
#include <tuple>

#include "app/table/card_names.h"
#include "app/table/table_widget.h"
#include "game/layout.h"

namespace app {

Announcer::Announcer(TableWidget& table, const game::Game& game) : table_(table), game_(game) {}

void Announcer::announce(const game::Step& step, const QString& notice) {
    QString text = stepText(step);
    if (!notice.isEmpty()) {
        // One line, heard whole: the move, then what it led to.
        text = text.isEmpty() ? notice : text + QStringLiteral(". ") + notice;
    }
    announce(text);
}

void Announcer::announce(const QString& text) {
    if (!text.isEmpty()) {
        table_.announce(text);
    }
}

void Announcer::refused(const game::Move& move) {
    announce(refusalText(move));
}

QString Announcer::refusalText(const game::Move& move) const {
    if (!game_.dealt()) {
        return {};
    }
    const game::Table& t = game_.table();
    switch (move.kind) {
        case game::Move::Kind::None:
            return {};
        case game::Move::Kind::Column: {
            const game::TColumn& column = t.Columns[move.column];
            if (column.Count <= 0) {
                return QStringLiteral("Column %1 is empty").arg(move.column);
            }
            // Cards are counted from 1, so Cards[Count] is the bottom card: with Count 5 it is
            // Cards[5]. An empty column has no such card and is answered above.
            return QStringLiteral("The %1 does not play on the %2")
                .arg(cardName(column.Cards[column.Count]), cardName(t.FoundationCard));
        }
        case game::Move::Kind::Stock:
            return QStringLiteral("The stock is empty");
        case game::Move::Kind::Undo:
            // A turned stock card is never taken back, so Undo stops there.
            if (t.HistoryTop > 1 && t.History[t.HistoryTop].Column == 0) {
                // Column 0 marks a history entry as a turned stock card. With HistoryTop 4 this
                // line is chosen if History[4].Column is 0; with HistoryTop 1 or less the entry is
                // not looked at and the plain answer follows.
                return QStringLiteral("Nothing to undo: a stock card is never taken back");
            }
            return QStringLiteral("Nothing to undo");
        case game::Move::Kind::Redo:
            return QStringLiteral("Nothing to redo");
    }
    return {};
}

QString Announcer::stepText(const game::Step& step) const {
    const game::Table& t = game_.table();
    const QString score = QString::number(t.Score);
    switch (step.outcome) {
        case game::Outcome::Nothing:
            return {};
        case game::Outcome::Played:
            // Both values go in through one arg call, which fills the markers in a single pass;
            // chained calls would search the inserted card name for markers too.
            return QStringLiteral("%1 to the foundation; score %2").arg(cardName(step.card), score);
        case game::Outcome::HandCleared:
            return QStringLiteral("Hand cleared: bonus %1 + %2; score %3; a new hand is dealt")
                .arg(QString::number(game::kHandBonus), QString::number(step.stockBefore), score);
        case game::Outcome::Turned:
            return QStringLiteral("%1 from the stock; %2 left")
                .arg(cardName(step.card), QString::number(t.StockCount));
        case game::Outcome::Blocked:
            return QStringLiteral("No card plays and the stock is empty; game over, score %1")
                .arg(score);
        case game::Outcome::Undone:
            return QStringLiteral("%1 back to column %2; score %3")
                .arg(cardName(step.card), QString::number(step.column), score);
        case game::Outcome::Redone:
            return QStringLiteral("Redo: %1 to the foundation; score %2")
                .arg(cardName(step.card), score);
    }
    return {};
}

std::vector<CardSpot> Announcer::describeCards() const {
    std::vector<CardSpot> spots;
    const game::Table& t = game_.table();
    std::vector<game::DrawnCard> drawn = game::layout(t);
    // Told column by column, each from its uppermost card, then the stock
    // and the foundation.
    const auto key = [](const game::DrawnCard& card) {
        // Tuples compare from left to right, so the numeric order of the game::Pile values decides
        // which pile is told first. Reordering that enum changes the reading order.
        return std::tuple(static_cast<int>(card.pile), card.column, card.row);
    };
    std::stable_sort(
        drawn.begin(), drawn.end(),
        [&key](const game::DrawnCard& a, const game::DrawnCard& b) { return key(a) < key(b); });
    // The stock is one spot, over all its cards; its top card is drawn last
    // of them.
    QRect stock;
    for (const game::DrawnCard& card : drawn) {
        const QRect rect(card.x, card.y, card.width, card.height);
        switch (card.pile) {
            case game::Pile::Column: {
                // Only the card at row Count shows whole. In a column of 5, row 5 gets its full
                // rectangle, while rows below 5 get a strip kRowDY high, so that the spots follow
                // what is visible of each card.
                const bool bottom = card.row == t.Columns[card.column].Count;
                spots.push_back(
                    {bottom ? rect : QRect(card.x, card.y, card.width, game::kRowDY),
                     QStringLiteral("Column %1, %2: %3")
                         .arg(QString::number(card.column),
                              bottom ? QStringLiteral("bottom card") : QStringLiteral("covered"),
                              cardName(card.card))});
                break;
            }
            case game::Pile::Stock:
                // The rectangle starts null, and uniting with a null rectangle gives the other
                // one. With StockCount 3, the card at row 2 only widens it and the card at row 3
                // adds the spot, which relies on the sort by row above.
                stock = stock.united(rect);
                if (card.row == t.StockCount) {
                    spots.push_back(
                        {stock, QStringLiteral("Stock: %1 cards face down").arg(t.StockCount)});
                }
                break;
            case game::Pile::Foundation:
                spots.push_back({rect, QStringLiteral("Foundation: %1").arg(cardName(card.card))});
                break;
        }
    }
    return spots;
}

}  // namespace app
