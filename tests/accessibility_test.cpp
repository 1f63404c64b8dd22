#include <gtest/gtest.h>
#include <QAccessible>
#include <QAction>
#include <QLabel>
#include <QMenuBar>
#include <QTextBrowser>
#include <fstream>
#include <vector>

#include "app/table/card_names.h"
#include "tests/support/window_fixture.h"

using testing_support::WindowFixture;

namespace {

QAccessibleInterface* accessible(QObject* object) {
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(object);
    EXPECT_NE(iface, nullptr);
    return iface;
}

QString name(QObject* object) {
    return accessible(object)->text(QAccessible::Name);
}

QStringList childNames(QAccessibleInterface* iface) {
    QStringList out;
    for (int i = 0; i < iface->childCount(); ++i) {
        out << iface->child(i)->text(QAccessible::Name);
    }
    return out;
}

// Plays one card from a column, turning stock cards until one can go; false
// when none could.
bool playACard(WindowFixture& w) {
    for (int turns = 0; turns <= 19; ++turns) {
        if (const int c = w.playableColumn(); c != 0) {
            w.click(game::columnX(c) + 30, 100);
            return true;
        }
        w.click(20, 250);
    }
    return false;
}

TEST(AccessibilityTest, CardsAreNamedAndEveryMoveIsHeard) {
    WindowFixture w;
    QAccessibleInterface* table = accessible(w.tableWidget());
    ASSERT_EQ(table->childCount(), 35 + 2);
    const game::Table& t = w.table();
    EXPECT_EQ(table->child(0)->text(QAccessible::Name),
              "Column 1, covered: " + app::cardName(t.Columns[1].Cards[1]));
    EXPECT_EQ(table->child(4)->text(QAccessible::Name),
              "Column 1, bottom card: " + app::cardName(t.Columns[1].Cards[5]));
    EXPECT_EQ(table->child(35)->text(QAccessible::Name), "Stock: 19 cards face down");
    EXPECT_EQ(table->child(36)->text(QAccessible::Name),
              "Foundation: " + app::cardName(t.FoundationCard));
    // A point on a card finds that card.
    const QPoint bottom = w.tableWidget()->mapToGlobal(QPoint(game::columnX(3) + 30, 120));
    EXPECT_EQ(table->childAt(bottom.x(), bottom.y()), table->child(14));

    // Each move is told as the table's new value, the line sent with the
    // change event. (The offscreen platform passes no events on, so the
    // value is read back here.)
    const auto heard = [&] { return table->text(QAccessible::Value); };
    const game::CardId top = t.Stock[t.StockCount];
    w.click(100, 250);
    EXPECT_EQ(heard(), app::cardName(top) + " from the stock; 18 left");
    const int c = w.playableColumn();
    ASSERT_NE(c, 0) << "this deal has a card to play after one turn";
    const game::CardId played = t.Columns[c].Cards[t.Columns[c].Count];
    w.click(game::columnX(c) + 30, 100);
    EXPECT_EQ(heard(),
              app::cardName(played) + " to the foundation; score " + QString::number(t.Score));
    w.action("Undo1")->trigger();
    EXPECT_EQ(heard(), app::cardName(played) + " back to column " + QString::number(c) +
                           "; score " + QString::number(t.Score));
    EXPECT_EQ(table->child(36)->text(QAccessible::Name), "Foundation: " + app::cardName(top));
    w.action("Redo1")->trigger();
    EXPECT_EQ(heard(), "Redo: " + app::cardName(played) + " to the foundation; score " +
                           QString::number(t.Score));
}

// The bus passes the table's description change on without its words; the
// same line shows as a notification too, which is read whole.
TEST(AccessibilityTest, EveryLineShowsAsANotificationToo) {
    WindowFixture w;
    w.click(100, 250);
    auto* announcer = w.form->findChild<QWidget*>(app::kAnnouncerName);
    ASSERT_NE(announcer, nullptr);
    QAccessibleInterface* notification = accessible(announcer);
    EXPECT_EQ(notification->role(), QAccessible::Notification);
    EXPECT_EQ(notification->text(QAccessible::Name),
              accessible(w.tableWidget())->text(QAccessible::Description));
    EXPECT_TRUE(announcer->isVisible());
    EXPECT_TRUE(announcer->testAttribute(Qt::WA_TransparentForMouseEvents));
    EXPECT_EQ(announcer->focusPolicy(), Qt::NoFocus);
}

}  // namespace

TEST(AccessibilityTest, StatusBoxesHaveNamesAndReadOutTheirFigures) {
    WindowFixture w(false);
    std::ofstream(w.statsPath) << "[game]\nhigh=120\nname=Alice\n";
    w.open();
    w.waitForStart();
    EXPECT_EQ(name(w.label("Panel3")), "Current Score");
    EXPECT_EQ(name(w.label("Panel4")), "Average Score");
    EXPECT_EQ(name(w.label("Panel5")), "High Score");
    EXPECT_EQ(name(w.label("Label2")), "Current Score");
    EXPECT_EQ(name(w.label("Label3")), "Average Score");
    EXPECT_EQ(name(w.child<QFrame>("Panel2")), "Status");
    // The caption names the holder, and so does what a screen reader says.
    EXPECT_EQ(name(w.label("Label4")), "High Score [Alice]");
    EXPECT_EQ(accessible(w.label("Panel5"))->text(QAccessible::Description), "120");

    // The figures follow play. (On the offscreen platform QAccessible stays
    // inactive, so change events are not seen here; the interfaces still are.)
    ASSERT_TRUE(playACard(w));
    ASSERT_NE(w.label("Panel3")->text(), "0");
    for (QLabel* box : {w.label("Panel3"), w.label("Panel4"), w.label("Panel5")}) {
        EXPECT_EQ(accessible(box)->text(QAccessible::Description), box->text())
            << box->objectName().toStdString();
    }
}

TEST(AccessibilityTest, MenuBarOffersTheMenusAndTheirItems) {
    WindowFixture w;
    QAccessibleInterface* bar = accessible(w.child<QMenuBar>("MainMenu1"));
    ASSERT_EQ(childNames(bar), (QStringList{"Game", "Undo", "Help", "Play", "View"}));
    EXPECT_EQ(bar->child(0)->role(), QAccessible::MenuItem);
    // Undo is greyed out until a column card has been played.
    EXPECT_TRUE(bar->child(1)->state().disabled);
    EXPECT_FALSE(bar->child(2)->state().disabled);

    QAccessibleInterface* game = accessible(w.child<QMenu>("Game1"));
    EXPECT_EQ(childNames(game),
              (QStringList{"New", "", "Change User...", "", "Exit", "", "Statistics...", "",
                           "Select Deal...", "Restart Deal"}));
    EXPECT_EQ(game->child(1)->role(), QAccessible::Separator);

    ASSERT_TRUE(playACard(w));
    EXPECT_FALSE(bar->child(1)->state().disabled);
}

TEST(AccessibilityTest, TableAndHelpAreNamed) {
    WindowFixture w;
    QAccessibleInterface* table = accessible(w.tableWidget());
    EXPECT_EQ(table->text(QAccessible::Name), "Table");
    EXPECT_TRUE(table->text(QAccessible::Description).contains("column"));

    w.action("Help1")->trigger();
    auto* browser = w.form->findChild<QTextBrowser*>();
    ASSERT_NE(browser, nullptr);
    EXPECT_EQ(name(browser), "Help");
    EXPECT_TRUE(browser->isVisible());
    QTest::keyClick(browser, Qt::Key_Escape);
    EXPECT_FALSE(browser->isVisible());
}
