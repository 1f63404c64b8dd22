// The notices on the table. A game that is over says so, with the score,
// and that a click on the stock ends it; a cleared hand shows its bonus for
// a few seconds. Each then tells what the best line from that hand's deal
// would have reached: the solver sees the whole deal, stock order included,
// so it is shown only once the hand is over, when it spoils nothing.
#include <QTimer>

#include "app/form1.h"
#include "app/hand_review.h"
#include "app/table_widget.h"

namespace app {

namespace {

// How long a cleared hand's notice stays when no press takes it away.
constexpr int kClearedNoticeMs = 5000;

const QString kBlockedText =
    QStringLiteral("No card plays and the stock is empty. Click the stock to end the game.");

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
    for (int c = 1; c <= game::kColumnCount; ++c) {
        if (a.Columns[c].Cards != b.Columns[c].Cards) {
            return false;
        }
    }
    return true;
}

}  // namespace

void TForm1::buildNotices() {
    review_ = new HandReview(deps_.executor, this);
    noticeTimer_ = new QTimer(this);
    noticeTimer_->setObjectName("NoticeTimer");
    noticeTimer_->setSingleShot(true);
    connect(noticeTimer_, &QTimer::timeout, this, [this] { dismissClearedNotice(); });
}

QString TForm1::updateNotice(game::Outcome outcome, int stockBefore) {
    // Any move takes a cleared hand's notice away.
    dismissClearedNotice();
    if (outcome == game::Outcome::HandCleared) {
        // Its words are the move's own (outcomeText).
        showClearedNotice(stockBefore);
        return {};
    }
    const game::Table& t = game_->table();
    const bool over = game_->dealt() && t.StockCount == 0 && game_->CheckifStuck();
    if (!over) {
        if (notice_ == Notice::Blocked) {
            clearNotices();
        }
        return {};
    }
    // A click on the stock of a game that is over ends it; the notice stays
    // behind the boxes that follow.
    if (notice_ == Notice::Blocked || outcome == game::Outcome::Blocked) {
        return {};
    }
    showBlockedNotice();
    QString said = table_->noticeHeading() + QStringLiteral(". ") + table_->noticeText();
    return said.replace(QLatin1Char('\n'), QLatin1Char(' '));
}

void TForm1::showBlockedNotice() {
    notice_ = Notice::Blocked;
    noticeTimer_->stop();
    table_->setNotice(QStringLiteral("Game over: score %1").arg(game_->table().Score),
                      kBlockedText);
    reviewHand(game_->handDealt());
}

void TForm1::showClearedNotice(int stockAtClear) {
    notice_ = Notice::Cleared;
    table_->setNotice(QStringLiteral("Hand cleared: bonus %1 + %2")
                          .arg(QString::number(game::kHandBonus), QString::number(stockAtClear)),
                      {});
    noticeTimer_->start(kClearedNoticeMs);
    reviewHand(game_->handBefore());
}

void TForm1::reviewHand(const game::Table& hand) {
    review_->cancel();
    if (reviewed_ && sameDeal(reviewed_->first, hand)) {
        showReview(reviewed_->second);
        return;
    }
    const Notice shownFor = notice_;
    review_->review(hand, [this, hand, shownFor](const game::Solution& best) {
        if (!best.cancelled) {
            reviewed_.emplace(hand, best);
        }
        if (notice_ == shownFor) {
            showReview(best);
            if (const QString said = reviewText(best); !said.isEmpty()) {
                table_->announce(said);
            }
        }
    });
}

void TForm1::showReview(const game::Solution& review) {
    const QString said = reviewText(review);
    if (notice_ == Notice::Blocked) {
        table_->setNotice(table_->noticeHeading(),
                          said.isEmpty() ? kBlockedText : kBlockedText + QLatin1Char('\n') + said);
    } else {
        table_->setNotice(table_->noticeHeading(), said);
    }
}

void TForm1::dismissClearedNotice() {
    if (notice_ == Notice::Cleared) {
        clearNotices();
    }
}

void TForm1::clearNotices() {
    notice_ = Notice::None;
    noticeTimer_->stop();
    review_->cancel();
    table_->clearNotice();
}

}  // namespace app
