/*
 * Finds the best move for the present position in the background and marks the card it plays. The
 * public show() drops any earlier hint, copies what the player can see and starts the search; the
 * answer comes back to the private show(), which sets the mark and its words. forget() ends both
 * the search and the mark.
 */
#include "app/window/hint_mark.h"

#include "app/background/hint_search.h"
#include "app/table/card_names.h"
#include "app/table/table_widget.h"
#include "app/window/hint_odds.h"
#include "game/layout.h"

namespace app {

namespace {

// Where the card the move plays lies on the table: the stock's top card, or
// the column's bottom card.
QRect markOf(const game::Table& table, const game::Move& move) {
    for (const game::DrawnCard& card : game::layout(table)) {
        // Rows count from 1, so in a stock of five the top card has row 5.
        const bool stockTop = card.pile == game::Pile::Stock && card.row == table.StockCount;
        // The pile is tested first, so Columns is indexed only for a column's card.
        const bool columnBottom = card.pile == game::Pile::Column && card.column == move.column &&
                                  card.row == table.Columns[card.column].Count;
        if ((move.kind == game::Move::Kind::Stock && stockTop) ||
            (move.kind == game::Move::Kind::Column && columnBottom)) {
            return {card.x, card.y, card.width, card.height};
        }
    }
    return {};
}

}  // namespace

HintMark::HintMark(TableWidget& table, const game::Game& game, platform::Executor& executor,
                   QObject* parent)
    : QObject(parent), table_(table), game_(game), search_(new HintSearch(executor, this)) {}

void HintMark::show() {
    forget();
    if (!game_.dealt()) {
        return;
    }
    const game::VisiblePosition position = game::visibleOf(game_.table());
    // position is captured by value because the answer may come after this call has returned.
    search_->start(position,
                   [this, position](const game::FairHint& answer) { show(position, answer); });
}

void HintMark::forget() {
    // Cancelled before the mark is cleared, so that a late answer does not set it again.
    search_->cancel();
    table_.clearMark();
}

void HintMark::show(const game::VisiblePosition& position, const game::FairHint& answer) {
    const QString odds = oddsText(answer);
    if (answer.best.kind == game::Move::Kind::None) {
        table_.setMark({}, odds);
        return;
    }
    // Any press or command forgets the hint, so the table is still the one
    // the position was taken from.
    const QRect mark = markOf(game_.table(), answer.best);
    QString said;
    if (answer.best.kind == game::Move::Kind::Stock) {
        said = QStringLiteral("Hint: turn the stock");
    } else {
        const int c = answer.best.column;
        // The bottom card is the last one: with count 4 it is cards[3].
        const game::VisibleColumn& col = position.column(c);
        said = QStringLiteral("Hint: %1 from column %2")
                   .arg(cardName(col.cards[static_cast<std::size_t>(col.count - 1)]),
                        QString::number(c));
    }
    table_.setMark(mark, odds, QStringLiteral("%1: %2").arg(said, odds));
}

}  // namespace app
