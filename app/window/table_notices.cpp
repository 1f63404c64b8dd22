/*
 * Puts a notice on the table and adds the review of its hand when that is known. show first ends
 * what the previous notice left running, then sets the words and calls reviewHand, which reuses
 * the kept result for the same deal or asks HandReview for a new one. A new result may come after
 * the notice has changed, so shown_ decides whether it still reaches the table. showReview keeps
 * the heading it finds there, so the notice must be set before it.
 */
#include "app/window/table_notices.h"

#include <QTimer>

#include "app/background/hand_review.h"
#include "app/table/table_widget.h"

namespace app {

namespace {

// How long a cleared hand's notice stays when no press takes it away.
constexpr int kClearedNoticeMs = 5000;

// With the stock gone, the foundation card is what is left to click in the
// stock's zone. The deal is over, so its number spoils nothing now.
QString blockedText(std::uint32_t deal) {
    return QStringLiteral(
               "Deal %1 is over: no card plays and the stock is empty. Click the "
               "foundation card to end the game.")
        .arg(deal);
}

// Worded to stand inside a sentence: 0 gives "no stock cards", 1 gives "1 stock card" and 3 gives
// "3 stock cards".
QString stockCards(int n) {
    if (n == 0) {
        return QStringLiteral("no stock cards");
    }
    return n == 1 ? QStringLiteral("1 stock card") : QStringLiteral("%1 stock cards").arg(n);
}

// What the best line from the deal reached; empty when the search was
// stopped.
QString reviewText(const game::Solution& best) {
    if (best.cancelled) {
        return {};
    }
    switch (best.verdict) {
        case game::Solution::Verdict::Clearable:
            return QStringLiteral("From the deal, the best line clears this hand with %1 left")
                .arg(stockCards(best.stockLeft));
        case game::Solution::Verdict::Blocked:
            return QStringLiteral("From the deal, the best line plays %1 points and then sticks")
                .arg(best.points);
        case game::Solution::Verdict::Unknown:
            return QStringLiteral("From the deal, this hand is too hard to search");
    }
    return {};
}

// The same deal: the same columns, stock and foundation card.
bool sameDeal(const game::Table& a, const game::Table& b) {
    if (a.FoundationCard != b.FoundationCard || a.Stock != b.Stock) {
        return false;
    }
    // Columns are counted from 1 here, so the last index is kColumnCount itself.
    for (int c = 1; c <= game::kColumnCount; ++c) {
        if (a.Columns[c].Cards != b.Columns[c].Cards) {
            return false;
        }
    }
    return true;
}

}  // namespace

TableNotices::TableNotices(TableWidget& table, const game::Game& game, platform::Executor& executor,
                           std::function<void()> timedOut, QObject* parent)
    : QObject(parent),
      table_(table),
      game_(game),
      review_(new HandReview(executor, this)),
      timer_(new QTimer(this)) {
    timer_->setObjectName("NoticeTimer");
    timer_->setSingleShot(true);
    connect(timer_, &QTimer::timeout, this, std::move(timedOut));
}

TableNotices::~TableNotices() = default;

void TableNotices::show(const flow::StandingNotice& notice) {
    // Set before reviewHand is called, which reads it to know whose result it is handling.
    shown_ = notice.kind;
    // A timer left from a cleared hand would otherwise run timedOut while a newer notice stands.
    timer_->stop();
    review_->cancel();
    switch (notice.kind) {
        case flow::Notice::None:
            table_.clearNotice();
            return;
        case flow::Notice::GameOver:
            table_.setNotice(QStringLiteral("Game over: score %1").arg(notice.score),
                             blockedText(game_.lastSeed()));
            reviewHand(game_.handDealt());
            return;
        case flow::Notice::HandCleared:
            // The text starts empty and is filled by showReview, at once when the result for this
            // deal is already kept.
            table_.setNotice(
                QStringLiteral("Hand cleared: bonus %1 + %2")
                    .arg(QString::number(game::kHandBonus), QString::number(notice.stockAtClear)),
                {});
            timer_->start(kClearedNoticeMs);
            reviewHand(game_.handBefore());
            return;
    }
}

QString TableNotices::spoken() const {
    QString said = table_.noticeHeading() + QStringLiteral(". ") + table_.noticeText();
    // The blocked text and the review are joined by a line break, which becomes a space in speech.
    return said.replace(QLatin1Char('\n'), QLatin1Char(' '));
}

void TableNotices::reviewHand(const game::Table& hand) {
    // A kept result is in the notice before show returns, so this path makes no separate
    // announcement; gameOverReviewed is still told.
    if (reviewed_ && sameDeal(reviewed_->first, hand)) {
        if (shown_ == flow::Notice::GameOver && gameOverReviewed) {
            gameOverReviewed(reviewed_->second);
        }
        showReview(reviewed_->second);
        return;
    }
    const flow::Notice shownFor = shown_;
    // The hand is copied into the callback, so the result is stored with the deal that was
    // searched, whatever the game holds by then.
    review_->review(hand, [this, hand, shownFor](const game::Solution& best) {
        if (!best.cancelled) {
            // Kept even when the notice has gone, in place of the former pair. A cancelled result
            // is left out, or it would answer for this deal from then on.
            reviewed_.emplace(hand, best);
        }
        // If another kind of notice stands now, or none, the result must not be written under it.
        if (shown_ == shownFor) {
            if (shownFor == flow::Notice::GameOver && !best.cancelled && gameOverReviewed) {
                gameOverReviewed(best);
            }
            showReview(best);
            if (const QString said = reviewText(best); !said.isEmpty()) {
                table_.announceMore(said);
            }
        }
    });
}

void TableNotices::showReview(const game::Solution& review) {
    const QString said = reviewText(review);
    if (shown_ == flow::Notice::GameOver) {
        const QString blocked = blockedText(game_.lastSeed());
        // With no review to tell, a game that is over keeps its blocked text alone, without a
        // trailing line break; a cleared hand keeps just its heading.
        table_.setNotice(table_.noticeHeading(),
                         said.isEmpty() ? blocked : blocked + QLatin1Char('\n') + said);
    } else {
        table_.setNotice(table_.noticeHeading(), said);
    }
}

}  // namespace app
