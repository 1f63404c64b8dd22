#include <gtest/gtest.h>
#include <QAction>
#include <QFrame>
#include <QLabel>

#include "tests/support/window_fixture.h"

using testing_support::WindowFixture;

namespace {

// The first column whose bottom card plays, turning stock cards until one
// does; 0 when none is found.
int playableColumn(WindowFixture& w) {
    for (int turns = 0; turns < 19; ++turns) {
        if (const int c = w.playableColumn(); c != 0) {
            return c;
        }
        w.click(20, 250);
    }
    return 0;
}

}  // namespace

TEST(WindowPlayTest, PressesPlayTurnAndUndoThroughTheWindow) {
    WindowFixture w;
    game::Table& t = w.table();
    w.click(300, 300);  // bare table in the stock zone turns a card
    EXPECT_EQ(t.StockCount, 18);
    EXPECT_FALSE(w.action("Undo1")->isEnabled());

    const int c = playableColumn(w);
    ASSERT_NE(c, 0);
    const int card = t.Columns[c].Cards[t.Columns[c].Count];
    const int points = w.store.GetUser2(card);
    const int before = t.Score;
    w.click(game::columnX(c) + 30, 100, Qt::RightButton);  // any button plays
    EXPECT_EQ(t.FoundationCard, card);
    EXPECT_EQ(w.label("Panel3")->text(), QString::number(before + points));
    EXPECT_TRUE(w.action("Undo1")->isEnabled());

    w.action("Undo1")->trigger();
    EXPECT_EQ(w.label("Panel3")->text(), QString::number(before - 1));
    EXPECT_FALSE(w.action("Undo1")->isEnabled());
    EXPECT_EQ(w.store.GetCardY(card), game::rowY(t.Columns[c].Count));
}

TEST(WindowPlayTest, StatusBarTakesPressesWithoutTurningCards) {
    WindowFixture w;
    QTest::mouseClick(w.child<QFrame>("Panel2"), Qt::LeftButton, Qt::NoModifier, QPoint(100, 10));
    QTest::mouseClick(w.label("Panel3"), Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    EXPECT_EQ(w.table().StockCount, 19);
}

TEST(WindowPlayTest, DoubleClickInTheStockZoneTurnsTwoCards) {
    WindowFixture w;
    // Through the window system, so Qt itself turns the second press into
    // a double click.
    const QPoint at = w.tableWidget()->mapTo(w.form.get(), QPoint(100, 250));
    QTest::mouseDClick(w.form->windowHandle(), Qt::LeftButton, Qt::NoModifier, at);
    EXPECT_EQ(w.table().StockCount, 17);
}
