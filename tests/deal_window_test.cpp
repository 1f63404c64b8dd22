// Deals by number on the real window: --deal, Select Deal..., Restart Deal,
// the deal's number in the menu bar and practice that nothing records.
#include <gtest/gtest.h>
#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "game/hand.h"
#include "tests/support/box_clock.h"
#include "tests/support/window_fixture.h"

using testing_support::WindowFixture;

namespace {

// The columns, stock and foundation the clock's millisecond deal lays out.
bool showsDeal(const game::Table& t, std::uint32_t deal) {
    game::Table expected;
    game::dealHand(expected, deal);
    for (int c = 1; c <= game::kColumnCount; ++c) {
        if (t.Columns[c].Count != game::kRowCount ||
            t.Columns[c].Cards != expected.Columns[c].Cards) {
            return false;
        }
    }
    return t.Stock == expected.Stock && t.StockCount == game::kStockSize &&
           t.FoundationCard == expected.FoundationCard;
}

QString dealLabel(const WindowFixture& w) {
    return w.label("DealLabel")->text();
}

// Greedy play, by presses, until the game is over; the number must stay
// hidden on the way there.
bool playToGameOver(WindowFixture& w) {
    for (int step = 0; step < 500; ++step) {
        if (w.flow().notice().kind == flow::Notice::GameOver) {
            return true;
        }
        EXPECT_EQ(dealLabel(w), "") << "step " << step;
        if (const int column = w.playableColumn(); column != 0) {
            w.click(game::columnX(column) + 20, 120);
        } else {
            w.click(100, 250);
        }
    }
    return false;
}

TEST(DealWindowTest, ARecordedDealsNumberShowsOnlyOnceItsGameIsOverAndMovesNothing) {
    WindowFixture w(false);
    // 00:00:00.027 deals deal 27.
    w.dealTime.millisecond = 27;
    w.open();
    w.waitForStart();
    ASSERT_EQ(w.game().lastSeed(), 27u);
    EXPECT_EQ(dealLabel(w), "");
    ASSERT_TRUE(playToGameOver(w));
    const QString over = QString("Deal %1").arg(w.game().lastSeed());
    EXPECT_EQ(dealLabel(w), over);
    EXPECT_TRUE(w.tableWidget()->noticeText().startsWith(over + " is over"));
    EXPECT_EQ(w.form->size(), QSize(542, 351));
    EXPECT_EQ(w.child<QWidget>("Client")->geometry().y(), 19);

    // The game ends behind "Deal Again?", the number still shown; the new
    // recorded deal hides its own, and Select Deal offers the one finished.
    w.dialogs.boxAnswers = {app::DialogResult::Yes};
    w.click(game::kFoundationX + 20, game::kFoundationY + 20);
    ASSERT_EQ(w.dialogs.ofKind("MessageDlgPos").back().text, "Deal Again?");
    EXPECT_EQ(w.records().GamesPlayed(), 1);
    EXPECT_EQ(dealLabel(w), "");
    w.dialogs.deals = {std::nullopt};
    w.action("SelectDeal1")->trigger();
    ASSERT_EQ(w.dialogs.ofKind("SelectDeal").size(), 1u);
    EXPECT_EQ(w.dialogs.ofKind("SelectDeal").back().value, over.mid(5).toStdString());
}

TEST(DealWindowTest, DealOptionOpensThatDealAsPracticeAndNewReturnsToRecordedPlay) {
    WindowFixture w(false);
    w.firstDeal = 86'399'999;
    w.open();
    w.waitForStart();
    EXPECT_TRUE(showsDeal(w.game().table(), 86'399'999));
    EXPECT_EQ(dealLabel(w), "Practice: Deal 86399999");
    EXPECT_TRUE(w.flow().practice());

    w.action("New1")->trigger();
    EXPECT_EQ(w.dialogs.ofKind("MessageDlgPos").back().text, "Abort current game?");
    EXPECT_EQ(w.records().GamesPlayed(), 0);
    EXPECT_FALSE(w.flow().practice());
    // Recorded play again: the new deal's number stays hidden.
    EXPECT_EQ(dealLabel(w), "");
}

TEST(DealWindowTest, SelectDealGivesUpTheRecordedGameThenRestartLaysTheHandOutAgain) {
    WindowFixture w(false);
    // 00:00:00.501 deals deal 501, where a column card plays.
    w.dealTime.millisecond = 501;
    w.open();
    w.waitForStart();
    const int column = w.playableColumn();
    ASSERT_NE(column, 0);
    w.action(("Column" + std::to_string(column)).c_str())->trigger();
    const std::int32_t score = w.game().table().Score;
    ASSERT_GT(score, 0);

    // Cancel changes nothing; a number asks first, then deals it.
    w.dialogs.deals = {std::nullopt, 1234};
    w.action("SelectDeal1")->trigger();
    EXPECT_TRUE(w.dialogs.ofKind("MessageDlgPos").empty());
    EXPECT_EQ(dealLabel(w), "");
    w.action("SelectDeal1")->trigger();
    const auto asked = w.dialogs.ofKind("SelectDeal");
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked.back().text, "86399999");  // the last deal
    // No deal is finished yet, and the recorded one on the table stays
    // hidden.
    EXPECT_EQ(asked.front().value, "0");
    EXPECT_EQ(asked.back().value, "0");
    EXPECT_EQ(w.dialogs.ofKind("MessageDlgPos").back().text,
              "Record the game on the table, with its score of " + std::to_string(score) +
                  ", and start practice?");
    EXPECT_EQ(w.records().GamesPlayed(), 1);
    EXPECT_EQ(w.records().TotalScore(), score);
    EXPECT_TRUE(showsDeal(w.game().table(), 1234));
    EXPECT_EQ(dealLabel(w), "Practice: Deal 1234");
    EXPECT_EQ(w.tableWidget()->lastAnnouncement(),
              "Deal 1234 is dealt for practice; its play is not recorded");
    EXPECT_EQ(w.game().table().Score, 0);

    // Practice: play, then Restart asks nothing and records nothing.
    const std::size_t boxes = w.dialogs.calls.size();
    w.action("Stock1")->trigger();
    w.action("RestartDeal1")->trigger();
    EXPECT_EQ(w.dialogs.calls.size(), boxes);
    EXPECT_TRUE(showsDeal(w.game().table(), 1234));
    EXPECT_EQ(w.game().table().HistoryTop, 1);
    EXPECT_FALSE(w.action("Undo1")->isEnabled());
    EXPECT_EQ(w.records().GamesPlayed(), 1);

    // The deal given up is the one finished last, and Select Deal offers it.
    w.dialogs.deals = {std::nullopt};
    w.action("SelectDeal1")->trigger();
    EXPECT_EQ(w.dialogs.ofKind("SelectDeal").back().value, "501");
    EXPECT_EQ(dealLabel(w), "Practice: Deal 1234");
}

// The real box: OK stays greyed until the entry is a deal number.
TEST(SelectDealBoxTest, RefusesWhatIsNoDealNumber) {
    app::QtDialogs dialogs(nullptr, testing_support::longAfterShown());
    std::vector<std::pair<QString, bool>> seen;
    QTimer::singleShot(0, [&seen] {
        auto* box = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        auto* edit = box->findChild<QLineEdit*>("DealNumber");
        auto* ok = box->findChild<QPushButton*>("OK");
        ASSERT_NE(edit, nullptr);
        ASSERT_NE(ok, nullptr);
        for (const char* text : {"", "86400000", "99999999", "0", "86399999", "00042"}) {
            edit->setText(text);
            seen.emplace_back(edit->text(), ok->isEnabled());
        }
        // Nine digits, a sign, a letter: the field does not take them.
        for (const char* text : {"123456789", "-5", "+5", "4a"}) {
            edit->clear();
            QTest::keyClicks(edit, text);
            seen.emplace_back(edit->text(), ok->isEnabled());
        }
        edit->setText("00042");
        ok->click();
    });
    std::uint32_t deal = 7;
    ASSERT_TRUE(dialogs.SelectDeal(86'399'999, deal));
    EXPECT_EQ(deal, 42u);
    const std::vector<std::pair<QString, bool>> expected = {
        {"", false},     {"86400000", false}, {"99999999", false}, {"0", true}, {"86399999", true},
        {"00042", true}, {"12345678", true},  {"5", true},         {"5", true}, {"4", true}};
    EXPECT_EQ(seen, expected);
}

}  // namespace
