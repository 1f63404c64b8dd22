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

TEST(DealWindowTest, TheDealOnTheTableIsShownWithoutMovingAnything) {
    WindowFixture w;
    // 00:00:00.000 deals deal 0.
    EXPECT_EQ(dealLabel(w), "Deal 0");
    EXPECT_EQ(w.form->size(), QSize(542, 351));
    EXPECT_EQ(w.child<QWidget>("Client")->geometry().y(), 19);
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
    EXPECT_EQ(dealLabel(w), "Deal 0");
}

TEST(DealWindowTest, SelectDealGivesUpTheRecordedGameThenRestartLaysTheHandOutAgain) {
    WindowFixture w;
    const int column = w.playableColumn();
    ASSERT_NE(column, 0);
    w.action(("Column" + std::to_string(column)).c_str())->trigger();

    // Cancel changes nothing; a number asks first, then deals it.
    w.dialogs.deals = {std::nullopt, 1234};
    w.action("SelectDeal1")->trigger();
    EXPECT_TRUE(w.dialogs.ofKind("MessageDlgPos").empty());
    EXPECT_EQ(dealLabel(w), "Deal 0");
    w.action("SelectDeal1")->trigger();
    const auto asked = w.dialogs.ofKind("SelectDeal");
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked.back().text, "86399999");  // the last deal
    EXPECT_EQ(asked.back().value, "0");        // offered: the deal on the table
    EXPECT_EQ(w.dialogs.ofKind("MessageDlgPos").back().text, "Abort current game?");
    EXPECT_EQ(w.records().GamesPlayed(), 1);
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
