#include <gtest/gtest.h>
#include <QAccessible>
#include <QAction>
#include <QLabel>
#include <QMenuBar>
#include <QTest>
#include <QTextBrowser>
#include <fstream>
#include <functional>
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

namespace {

void pressOnTable(WindowFixture& w, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTest::keyClick(w.tableWidget(), static_cast<Qt::Key>(key), modifiers);
}

QString heard(WindowFixture& w) {
    return w.tableWidget()->lastAnnouncement();
}

// A key or press that changes nothing says why, greyed menu item or not.
TEST(AccessibilityTest, AMoveThatDoesNothingSaysWhy) {
    WindowFixture w;
    w.form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.form.get()));
    ASSERT_TRUE(w.tableWidget()->hasFocus());
    const game::Table& t = w.table();
    int stuck = 0;
    for (int c = 1; c <= game::kColumnCount && stuck == 0; ++c) {
        stuck = w.game().bottomPlays(c) ? 0 : c;
    }
    ASSERT_NE(stuck, 0) << "this deal has a column whose card does not play";

    struct Case {
        const char* what;
        std::function<void()> press;
        std::function<QString()> expected;
    };
    const Case cases[] = {
        {"Backspace at the deal", [&] { pressOnTable(w, Qt::Key_Backspace); },
         [] { return QStringLiteral("Nothing to undo"); }},
        {"Ctrl+Z at the deal", [&] { pressOnTable(w, Qt::Key_Z, Qt::ControlModifier); },
         [] { return QStringLiteral("Nothing to undo"); }},
        {"Ctrl+Y with nothing undone", [&] { pressOnTable(w, Qt::Key_Y, Qt::ControlModifier); },
         [] { return QStringLiteral("Nothing to redo"); }},
        {"a click on a card that does not play", [&] { w.click(game::columnX(stuck) + 30, 100); },
         [&] {
             return "The " + app::cardName(t.Columns[stuck].Cards[t.Columns[stuck].Count]) +
                    " does not play on the " + app::cardName(t.FoundationCard);
         }},
        {"its column's key", [&] { pressOnTable(w, Qt::Key_0 + stuck); },
         [&] {
             return "The " + app::cardName(t.Columns[stuck].Cards[t.Columns[stuck].Count]) +
                    " does not play on the " + app::cardName(t.FoundationCard);
         }},
    };
    for (const Case& c : cases) {
        w.tableWidget()->announce(QStringLiteral("before"));
        c.press();
        EXPECT_EQ(heard(w), c.expected()) << c.what;
    }

    // After a stock turn Undo stops: it says so rather than nothing.
    pressOnTable(w, Qt::Key_Space);
    ASSERT_EQ(t.StockCount, 18);
    ASSERT_FALSE(w.action("Undo1")->isEnabled());
    pressOnTable(w, Qt::Key_Backspace);
    EXPECT_EQ(heard(w), "Nothing to undo: a stock card is never taken back");
    // A press on the bare table names nothing, and is not answered.
    w.tableWidget()->announce(QStringLiteral("before"));
    w.click(game::kStockZoneRight + 150, game::kStockZoneTop + 20);
    EXPECT_EQ(heard(w), "before");
}

TEST(AccessibilityTest, EmptyPilesSaySo) {
    WindowFixture w;
    game::Table& t = w.table();
    t.Columns[2].Count = 0;
    w.click(game::columnX(2) + 30, 100);
    EXPECT_EQ(heard(w), "Column 2 is empty");

    // With a column card still to play the empty stock is no end of game.
    for (int turns = 0; turns < 19 && w.playableColumn() == 0; ++turns) {
        w.click(100, 250);
    }
    ASSERT_NE(w.playableColumn(), 0) << "this deal has a card to play within its stock";
    t.StockCount = 0;
    w.click(100, 250);
    EXPECT_EQ(heard(w), "The stock is empty");
}

// The hand's review follows the game-over line at once; it joins it rather
// than cutting it off, and both show in one notification.
TEST(AccessibilityTest, TheReviewJoinsTheGameOverLine) {
    WindowFixture w;
    bool over = false;
    for (int step = 0; step < 500 && !over; ++step) {
        if (const int column = w.playableColumn(); column != 0) {
            w.click(game::columnX(column) + 20, 120);
        } else if (w.table().StockCount > 0) {
            w.click(100, 250);
        }
        over = w.table().StockCount == 0 && w.game().CheckifStuck();
    }
    ASSERT_TRUE(over);
    ASSERT_TRUE(QTest::qWaitFor([&] { return heard(w).contains("From the deal"); }, 30000));
    const QString said = heard(w);
    EXPECT_TRUE(said.contains("Game over: score")) << said.toStdString();
    EXPECT_LT(said.indexOf("Game over: score"), said.indexOf("From the deal"));
    auto* announcer = w.form->findChild<QWidget*>(app::kAnnouncerName);
    ASSERT_NE(announcer, nullptr);
    EXPECT_EQ(accessible(announcer)->text(QAccessible::Name), said);
}

// A new deal is said, with its number as the menu bar shows it, so the last
// game's last line does not stand over the new table: by New, and by "Deal
// Again?" answered Yes after a game that is over.
TEST(AccessibilityTest, ANewDealSaysSo) {
    struct Case {
        const char* what;
        std::function<void(WindowFixture&)> deal;
    };
    const Case cases[] = {
        {"New", [](WindowFixture& w) { w.action("New1")->trigger(); }},
        {"Deal Again",
         [](WindowFixture& w) {
             for (int step = 0; step < 500; ++step) {
                 if (w.table().StockCount == 0 && w.game().CheckifStuck()) {
                     break;
                 }
                 const int column = w.playableColumn();
                 w.click(column != 0 ? game::columnX(column) + 20 : 100, column != 0 ? 120 : 250);
             }
             ASSERT_TRUE(w.game().CheckifStuck());
             w.click(100, 250);  // the stock ends the game; the box's Yes deals again
         }},
    };
    for (const Case& c : cases) {
        WindowFixture w;
        ASSERT_TRUE(playACard(w));
        const int gamesBefore = w.records().GamesPlayed();
        const QString before = heard(w);
        c.deal(w);
        ASSERT_TRUE(QTest::qWaitFor([&] { return w.table().StockCount == 19; }, 5000)) << c.what;
        const QString shown = w.label("DealLabel")->text();
        EXPECT_NE(heard(w), before) << c.what;
        EXPECT_EQ(heard(w), shown.isEmpty() ? QStringLiteral("New deal") : shown) << c.what;
        EXPECT_EQ(w.records().GamesPlayed(), gamesBefore + 1) << c.what;
    }
}

// Each score is a value a review of the window reads, not the box's name.
TEST(AccessibilityTest, EachScoreIsReadAsItsFigure) {
    WindowFixture w(false);
    std::ofstream(w.statsPath) << "[game]\nhigh=120\nname=Alice\n[ALICE]\ngames=2\ntotal=30\n";
    w.dialogs.names = {"Alice"};
    w.open();
    w.waitForStart();
    ASSERT_TRUE(playACard(w));
    for (const char* box : {"Panel3", "Panel4", "Panel5"}) {
        QLabel* label = w.label(box);
        QAccessibleInterface* figure = accessible(label);
        EXPECT_EQ(figure->role(), QAccessible::StaticText) << box;
        QAccessibleTextInterface* text = figure->textInterface();
        ASSERT_NE(text, nullptr) << box;
        EXPECT_EQ(text->text(0, text->characterCount()), label->text()) << box;
        EXPECT_EQ(figure->text(QAccessible::Value), label->text()) << box;
        QAccessibleValueInterface* value = figure->valueInterface();
        ASSERT_NE(value, nullptr) << box;
        EXPECT_EQ(value->currentValue().toDouble(), label->text().toDouble()) << box;
    }
    EXPECT_EQ(w.label("Panel5")->text(), "120");
    EXPECT_EQ(accessible(w.label("Panel4"))->textInterface()->text(0, -1), "15");
}

// The help pop-up is a window of the program's tree, named.
TEST(AccessibilityTest, TheHelpPopUpIsInTheTree) {
    WindowFixture w;
    w.action("Help1")->trigger();
    auto* popup = w.form->findChild<QWidget*>("HelpPopup");
    ASSERT_NE(popup, nullptr);
    ASSERT_TRUE(popup->isVisible());
    QAccessibleInterface* app = QAccessible::queryAccessibleInterface(qApp);
    ASSERT_NE(app, nullptr);
    QStringList windows = childNames(app);
    EXPECT_TRUE(windows.contains("Help")) << windows.join(", ").toStdString();
    EXPECT_EQ(accessible(popup)->text(QAccessible::Name), "Help");
}

}  // namespace

namespace {

// The deal's number stands in the menu bar, whose interface lists only its
// menus; it is told as a part of the window, its words as its text.
TEST(AccessibilityTest, TheDealNumberIsInTheTree) {
    // A recorded deal's number shows only once its game is over; practice
    // shows it at once.
    WindowFixture w(false);
    w.firstDeal = 1234;
    w.open();
    w.waitForStart();
    QLabel* deal = w.label("DealLabel");
    ASSERT_FALSE(deal->text().isEmpty());
    QAccessibleInterface* window = accessible(w.form.get());
    QAccessibleInterface* found = nullptr;
    for (int i = 0; i < window->childCount(); ++i) {
        if (window->child(i)->object() == deal) {
            found = window->child(i);
            EXPECT_EQ(window->indexOfChild(found), i);
        }
    }
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->parent(), window);
    EXPECT_EQ(found->text(QAccessible::Name), "Deal");
    ASSERT_NE(found->textInterface(), nullptr);
    EXPECT_EQ(found->textInterface()->text(0, -1), deal->text());
    // The window's own parts are still there.
    EXPECT_NE(window->indexOfChild(accessible(w.child<QMenuBar>("MainMenu1"))), -1);
}

}  // namespace
