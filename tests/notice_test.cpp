// The notices on the real window: a game that is over says so with its
// score and how to end it, a cleared hand shows its bonus, and each then
// tells what the best line from that hand's deal reached. They stand on the
// bare table, clear of every card, and only while they apply.

#include <gtest/gtest.h>
#include <QAccessible>
#include <QImage>
#include <QTest>
#include <QTimer>
#include <memory>
#include <ostream>

#include "game/solver.h"
#include "tests/support/window_fixture.h"

using testing_support::WindowFixture;

namespace {

QString heading(const WindowFixture& w) {
    return w.tableWidget()->noticeHeading();
}
QString text(const WindowFixture& w) {
    return w.tableWidget()->noticeText();
}
QString heard(const WindowFixture& w) {
    return QAccessible::queryAccessibleInterface(w.tableWidget())->text(QAccessible::Description);
}

// Greedy play (a column card whenever one plays, else a stock turn) until
// the stock is empty and nothing plays.
bool playUntilBlocked(WindowFixture& w) {
    for (int step = 0; step < 500; ++step) {
        if (w.table().StockCount == 0 && w.game().CheckifStuck()) {
            return true;
        }
        EXPECT_FALSE(heading(w).startsWith("Game over"))
            << "before the game is over, step " << step;
        if (const int column = w.playableColumn(); column != 0) {
            w.click(game::columnX(column) + 20, 120);
        } else {
            w.click(100, 250);
        }
    }
    return false;
}

// Once the review of the hand has come back.
bool reviewShown(const WindowFixture& w) {
    return QTest::qWaitFor([&] { return w.reviewIdle(); }, testing_support::kSearchGuardMs) &&
           text(w).contains("From the deal");
}

// No card the player may press lies under the notice, and it is drawn.
void expectClearOfTheCards(WindowFixture& w) {
    const QRect area = app::TableWidget::textArea();
    QAccessibleInterface* table = QAccessible::queryAccessibleInterface(w.tableWidget());
    for (int i = 0; i < table->childCount(); ++i) {
        const QRect card = table->child(i)->rect().translated(-table->rect().topLeft());
        EXPECT_FALSE(card.intersects(area))
            << table->child(i)->text(QAccessible::Name).toStdString();
    }
    const QImage image = w.tableWidget()->grab().toImage();
    EXPECT_NE(image.pixelColor(area.topLeft() + QPoint(20, 10)), QColor(0, 128, 0));
}

struct BlockedCase {
    int dealMs;  // the millisecond of the day the deal is shuffled from
    const char* review;
};

// Named by its deal: printed as bytes, the padding would be read unset.
void PrintTo(const BlockedCase& c, std::ostream* out) {
    *out << "deal at millisecond " << c.dealMs;
}

class BlockedNoticeTest : public testing::TestWithParam<BlockedCase> {};

TEST_P(BlockedNoticeTest, SaysTheGameIsOverThenWhatTheDealAllowedAndTheClickEndsIt) {
    WindowFixture w(false);
    w.dealTime.millisecond = GetParam().dealMs;
    w.open();
    w.waitForStart();
    ASSERT_TRUE(playUntilBlocked(w));

    const int score = w.table().Score;
    EXPECT_EQ(heading(w), "Game over: score " + QString::number(score));
    // The stock is gone: the notice points at the foundation card, and the
    // deal's number is shown now that nothing of it is left to play.
    EXPECT_TRUE(text(w).startsWith(QString("Deal %1 is over: no card plays and the stock is "
                                           "empty. Click the foundation card to end the game.")
                                       .arg(GetParam().dealMs)))
        << text(w).toStdString();
    EXPECT_TRUE(heard(w).contains("Game over: score " + QString::number(score)));
    ASSERT_TRUE(reviewShown(w));
    EXPECT_TRUE(text(w).endsWith(QString("\n") + GetParam().review)) << text(w).toStdString();
    // Heard after the game-over line, joined to it, so neither is cut off.
    EXPECT_TRUE(heard(w).endsWith(QString(". ") + GetParam().review)) << heard(w).toStdString();
    EXPECT_TRUE(heard(w).contains("Game over: score " + QString::number(score)));
    expectClearOfTheCards(w);

    // A column that does not play changes nothing; the foundation card the
    // notice names ends the game: recorded, then the box, then a new deal.
    w.click(game::columnX(1) + 20, 120);
    EXPECT_EQ(heading(w), "Game over: score " + QString::number(score));
    w.dialogs.boxAnswers = {app::DialogResult::Yes};
    w.click(game::kFoundationX + 20, game::kFoundationY + 20);
    EXPECT_EQ(w.records().GamesPlayed(), 1);
    EXPECT_FALSE(w.dialogs.ofKind("MessageDlgPos").empty());
    EXPECT_EQ(w.dialogs.ofKind("MessageDlgPos").back().text, "Deal Again?");
    EXPECT_EQ(w.table().StockCount, 19);
    EXPECT_TRUE(heading(w).isEmpty());
    EXPECT_TRUE(text(w).isEmpty());
    EXPECT_EQ(w.tableWidget()->grab().toImage().pixelColor(400, 250), QColor(0, 128, 0));
}

INSTANTIATE_TEST_SUITE_P(
    Deals, BlockedNoticeTest,
    testing::Values(
        BlockedCase{0, "From the deal, the best line clears this hand with 3 stock cards left"},
        BlockedCase{27, "From the deal, the best line plays 154 points and then sticks"}));

// A game over after a card played from a column stops being over when that
// card is taken back, and the notice goes with it; played again, it comes
// back with the review it already had.
TEST(NoticeTest, UndoTakesTheGameOverNoticeAwayAndReplayBringsItBack) {
    std::unique_ptr<WindowFixture> found;
    for (int ms = 0; ms < 40 && !found; ++ms) {
        auto w = std::make_unique<WindowFixture>(false);
        w->dealTime.millisecond = ms;
        w->open();
        w->waitForStart();
        ASSERT_TRUE(playUntilBlocked(*w));
        if (w->action("Undo1")->isEnabled()) {
            found = std::move(w);
        }
    }
    ASSERT_NE(found, nullptr) << "no deal's game ended on a column card";
    WindowFixture& w = *found;
    ASSERT_TRUE(reviewShown(w));
    const QString shown = text(w);
    const int column = w.table().History[w.table().HistoryTop].Column;
    w.action("Undo1")->trigger();
    EXPECT_TRUE(heading(w).isEmpty());
    w.click(game::columnX(column) + 20, 120);
    EXPECT_TRUE(heading(w).startsWith("Game over"));
    EXPECT_EQ(text(w), shown);
}

// The deal at midnight clears along the solver's line; the notice shows the
// bonus with the review of the hand just cleared, and the next press takes
// it away (or, left alone, a few seconds).
TEST(NoticeTest, ClearedHandShowsItsBonusUntilTheNextPress) {
    WindowFixture w;
    const game::Solution best = game::solve(w.table());
    ASSERT_EQ(best.verdict, game::Solution::Verdict::Clearable);
    for (const game::Move& move : best.line) {
        ASSERT_TRUE(heading(w).isEmpty());
        if (move == game::Move::stock()) {
            w.click(100, 250);
        } else {
            w.click(game::columnX(move.column) + 20, 120);
        }
    }
    ASSERT_EQ(w.table().CardsLeft, 35) << "a new hand is dealt";
    const QString bonus = "Hand cleared: bonus 10 + " + QString::number(best.stockLeft);
    EXPECT_EQ(heading(w), bonus);
    EXPECT_TRUE(heard(w).startsWith(bonus));
    auto* timer = w.form->findChild<QTimer*>("NoticeTimer");
    ASSERT_NE(timer, nullptr);
    EXPECT_TRUE(timer->isActive());
    EXPECT_GE(timer->interval(), 2000);
    EXPECT_LE(timer->interval(), 8000);
    ASSERT_TRUE(reviewShown(w));
    EXPECT_EQ(text(w), "From the deal, the best line clears this hand with " +
                           QString::number(best.stockLeft) + " stock cards left");
    expectClearOfTheCards(w);

    w.click(100, 250);
    EXPECT_TRUE(heading(w).isEmpty());
    EXPECT_FALSE(timer->isActive());
}

// Left alone, the cleared hand's notice goes when its time is up, and the
// flow no longer has it stand; H in the meantime takes it away as well.
TEST(NoticeTest, AClearedHandsNoticeGoesWhenItsTimeIsUpOrAtTheHint) {
    for (const bool byHint : {false, true}) {
        SCOPED_TRACE(byHint);
        WindowFixture w;
        for (const game::Move& move : game::solve(w.table()).line) {
            if (move == game::Move::stock()) {
                w.click(100, 250);
            } else {
                w.click(game::columnX(move.column) + 20, 120);
            }
        }
        ASSERT_EQ(w.flow().notice().kind, flow::Notice::HandCleared);
        ASSERT_TRUE(heading(w).startsWith("Hand cleared"));
        if (byHint) {
            w.action("Hint1")->trigger();
        } else {
            auto* timer = w.form->findChild<QTimer*>("NoticeTimer");
            ASSERT_NE(timer, nullptr);
            timer->start(0);
        }
        EXPECT_TRUE(QTest::qWaitFor([&] { return heading(w).isEmpty(); }, 5000));
        EXPECT_EQ(w.flow().notice().kind, flow::Notice::None);
        EXPECT_TRUE(QTest::qWaitFor([&] { return w.hintIdle() && w.reviewIdle(); },
                                    testing_support::kSearchGuardMs));
    }
}

}  // namespace
