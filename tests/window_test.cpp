/*
 * Drives the whole main window, from its layout and start-up to closing, help and painting,
 * through a WindowFixture with scripted dialogs and a card store that counts its calls. A fixture
 * made with false is not opened yet, so a test can first arrange a failure or a prompt's answer,
 * then call open() and waitForStart(). One made without it has already signed in and dealt.
 * Results are read from the game's table, the widgets, the counters, the record of dialogs and the
 * statistics file.
 */
#include <gtest/gtest.h>
#include <QAction>
#include <QFrame>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QTimer>

#include "app/dialogs/help_popup.h"
#include "cards/render/card_art.h"
#include "tests/support/painted_card.h"
#include "tests/support/window_fixture.h"

using testing_support::readAll;
using testing_support::WindowFixture;

namespace {

// Separators become "-", so comparing one list checks the texts, their order and the grouping
// together. The & marks of the access keys stay in the text.
QStringList captions(const QList<QAction*>& actions) {
    QStringList out;
    for (const QAction* a : actions) {
        out << (a->isSeparator() ? QStringLiteral("-") : a->text());
    }
    return out;
}

}  // namespace

TEST(WindowTest, LayoutMenuAndStatusBarAsDesigned) {
    WindowFixture w(false);
    // There is no waitForStart() here: the checks see the window before sign-in, with no user in
    // the title and zeros in the boxes.
    w.open();
    app::TForm1& f = *w.form;
    EXPECT_EQ(f.windowTitle(), "Brindlow");
    // The 332 is 307 of table and 25 of status bar; the window's full height of 351 leaves 19 for
    // the menu bar.
    EXPECT_EQ(f.centralWidget()->size(), QSize(542, 332));
    EXPECT_EQ(w.tableWidget()->geometry(), QRect(0, 0, 542, 307));
    // It opens at the designed size, the least it can be dragged to; it
    // grows, and can be maximised.
    EXPECT_EQ(f.size(), QSize(542, 351));
    EXPECT_EQ(f.minimumSize(), QSize(542, 351));
    EXPECT_GT(f.maximumSize().width(), 542);
    EXPECT_TRUE(f.windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_TRUE(f.windowFlags() & Qt::WindowMinimizeButtonHint);

    EXPECT_EQ(captions(w.child<QMenuBar>("MainMenu1")->actions()),
              (QStringList{"&Game", "Undo", "&Help", "&Play", "&View"}));
    EXPECT_EQ(captions(w.child<QMenu>("Game1")->actions()),
              (QStringList{"&New", "-", "Change User...", "-", "E&xit", "-", "&Statistics...", "-",
                           "Select &Deal...", "&Restart Deal"}));
    // Undo and Help sit in the menu bar itself and act at once when clicked, so they must have no
    // menu to drop down.
    EXPECT_EQ(w.action("Undo1")->menu(), nullptr);
    EXPECT_EQ(w.action("Help1")->menu(), nullptr);
    EXPECT_FALSE(w.action("Undo1")->isEnabled());
    // Keys are shown beside the items (menu_keys_test.cpp); Change User has none.
    EXPECT_TRUE(w.action("HighScores1")->shortcut().isEmpty());

    EXPECT_EQ(w.child<QFrame>("Panel2")->geometry(), QRect(0, 307, 542, 25));
    EXPECT_EQ(w.child<QFrame>("Panel2")->frameShadow(), QFrame::Raised);
    struct Box {
        QLabel* box;
        QRect at;
    };
    // Places are relative to the status bar: each box runs from y 3 to 22 within its 25 pixels.
    // The object name in the message tells which box failed.
    for (const Box& b :
         {Box{w.label("Panel3"), {78, 3, 34, 19}}, Box{w.label("Panel4"), {281, 3, 34, 19}},
          Box{w.label("Panel5"), {506, 3, 34, 19}}}) {
        EXPECT_EQ(b.box->geometry(), b.at) << b.box->objectName().toStdString();
        EXPECT_EQ(b.box->text(), "0");
        EXPECT_EQ(b.box->frameShadow(), QFrame::Sunken);
    }
    EXPECT_EQ(w.label("Label2")->text(), "Current Score");
    EXPECT_EQ(w.label("Label2")->pos(), QPoint(3, 6));
    EXPECT_EQ(w.label("Label3")->text(), "Average Score");
    EXPECT_EQ(w.label("Label3")->pos(), QPoint(200, 6));
    EXPECT_EQ(w.label("Label4")->text(), "High Score");
    // QRect::right() is left + width - 1, so 1 is added to get the true edge: 498, which is 8
    // pixels short of the box at 506. This label is checked by its right edge, so its width may
    // vary with the font.
    EXPECT_EQ(w.label("Label4")->geometry().right() + 1, 498);
    EXPECT_EQ(w.child<QTimer>("Timer1")->interval(), 1);
}

TEST(WindowTest, StartUpSignsInAndDealsOnceEvenWhenThePromptWaits) {
    WindowFixture w(false);
    int extraTicks = 0;
    // Must be set before open(), as the prompt comes up during start-up.
    w.dialogs.whilePrompting = [&] {
        // A player who leaves the prompt open: time passes, events run.
        QTest::qWait(60);
        // Adds 1 if the timer is still active after the wait; it does not count ticks. With an
        // interval of 1 ms, a running timer could fire many times in those 60 ms and begin the
        // start-up again under the open prompt.
        extraTicks += w.child<QTimer>("Timer1")->isActive() ? 1 : 0;
    };
    w.open();
    w.waitForStart();
    // Gives a second start-up time to show itself before the counts below are compared with 1.
    QTest::qWait(20);
    EXPECT_EQ(w.dialogs.ofKind("InputQuery").size(), 1u);
    EXPECT_EQ(extraTicks, 0);
    EXPECT_EQ(w.store.initCalls, 1);
    EXPECT_EQ(w.store.backCalls, 1);
    EXPECT_EQ(w.store.currentBack(), 3);
    EXPECT_EQ(w.table().CardsLeft, 35);
    EXPECT_EQ(w.table().StockCount, 19);
    EXPECT_EQ(w.form->windowTitle(), "Brindlow - TESTER");
    EXPECT_EQ(w.label("Panel3")->text(), "0");
    EXPECT_FALSE(w.action("Undo1")->isEnabled());
}

TEST(WindowTest, CardComponentFailureClosesOnceWithoutDealing) {
    WindowFixture w(false);
    // Set before open(), because the store is initialised during start-up.
    w.store.failInit = true;
    w.open();
    w.waitForStart();
    EXPECT_EQ(w.closeRuns(), 1);
    EXPECT_FALSE(w.form->isVisible());
    EXPECT_EQ(w.store.backCalls, 0);
    EXPECT_FALSE(w.game().dealt());
    // The window closes without a word: neither kind of box was asked for.
    EXPECT_TRUE(w.dialogs.ofKind("Error").empty());
    EXPECT_TRUE(w.dialogs.ofKind("MessageDlg").empty());
}

TEST(WindowTest, CancelledSignInEndsBeforeTheCardsStart) {
    WindowFixture w(false);
    // An empty optional answers the name prompt as Cancel does.
    w.dialogs.names.push_back(std::nullopt);
    w.open();
    w.waitForStart();
    EXPECT_EQ(w.closeRuns(), 1);
    EXPECT_FALSE(w.form->isVisible());
    // Sign-in comes before the card store is initialised, so a cancel leaves the store untouched.
    EXPECT_EQ(w.store.initCalls, 0);
    EXPECT_FALSE(w.game().dealt());
    // The statistics file is written even when nobody signed in. Only the key is looked for, not a
    // name.
    EXPECT_NE(readAll(w.statsPath).find("user="), std::string::npos);
}

TEST(WindowTest, ExitAndCloseButtonRunTheCloseHandlerOnce) {
    for (const bool viaMenu : {true, false}) {
        // Each way of closing needs a fresh window, as the first pass leaves its own closed.
        WindowFixture w;
        if (viaMenu) {
            w.action("Exit1")->trigger();
        } else {
            w.form->close();
        }
        // Lets events still in the queue run, so that a second pass through the close handler
        // would be counted.
        QCoreApplication::processEvents();
        EXPECT_EQ(w.closeRuns(), 1);
        EXPECT_FALSE(w.form->isVisible());
        EXPECT_NE(readAll(w.statsPath).find("user=TESTER"), std::string::npos);
    }
}

TEST(WindowTest, HelpShowsTheRulesTopicAndChangesNothing) {
    WindowFixture w;
    w.click(300, 250);  // one stock turn, so there is something to keep
    // A copy, not a reference: w.table() gives the live table, which would otherwise be compared
    // with itself.
    const game::Table before = w.table();
    w.action("Help1")->trigger();
    // Found by type and object name among the window's children, so the popup has to keep both its
    // name and its parent.
    auto* popup = w.form->findChild<app::HelpPopup*>("HelpPopup");
    ASSERT_NE(popup, nullptr);
    EXPECT_TRUE(popup->isVisible());
    EXPECT_TRUE(popup->shownText().contains("joker"));
    EXPECT_EQ(w.table().StockCount, before.StockCount);
    EXPECT_EQ(w.table().Score, before.Score);
    EXPECT_EQ(w.label("Panel3")->text(), QString::number(before.Score));
    // A stock turn cannot be undone, so the item was disabled before Help was opened and must
    // still be.
    EXPECT_FALSE(w.action("Undo1")->isEnabled());
    QTest::keyClick(popup, Qt::Key_Escape);
    // The pointer is used after Escape, so closing may only hide the popup, not delete it.
    EXPECT_FALSE(popup->isVisible());
}

TEST(WindowTest, MissingHelpFileSaysSoInThePopup) {
    // The second argument is the path of the help file. The popup still opens and explains itself
    // there.
    WindowFixture w(true, "/nonexistent/brindlow-help.html");
    w.action("Help1")->trigger();
    auto* popup = w.form->findChild<app::HelpPopup*>("HelpPopup");
    ASSERT_NE(popup, nullptr);
    EXPECT_TRUE(popup->shownText().contains("Help is not available"));
}

TEST(WindowTest, UncoveringRepaintsTheWholeTable) {
    WindowFixture w;
    // A grab repaints the widget from scratch: the cards come from the table
    // state, not from what was on the screen before.
    const QImage image = w.tableWidget()->grab().toImage();
    // pixelColor counts device pixels, so these points hold at a pixel ratio of 1. The added 35
    // and 50 step from a card's top left corner well into its face.
    EXPECT_EQ(image.pixelColor(2, 2), QColor(0, 128, 0));
    EXPECT_NE(image.pixelColor(10 + 35, 90 + 50), QColor(0, 128, 0));    // a bottom card
    EXPECT_NE(image.pixelColor(235 + 35, 196 + 50), QColor(0, 128, 0));  // the foundation
    EXPECT_EQ(image.pixelColor(400, 250), QColor(0, 128, 0));
}

// The table paints its cards with art at the pixel ratio of what it paints
// on, copied pixel for pixel: on a 2x screen a card shows the 2x art, never
// the 1x art scaled up.
TEST(WindowTest, TablePaintsCardsAtTheRatioOfItsDevice) {
    WindowFixture w;
    const game::TColumn& column = w.table().Columns[1];
    // Cards are counted from 1, so Cards[Count] is the bottom one; an empty column would have no
    // card to look for.
    ASSERT_GT(column.Count, 0);
    const cards::CardId card = column.Cards[column.Count];
    const int x = w.store.GetCardX(card);
    const int y = w.store.GetCardY(card);
    for (const qreal ratio : {1.0, 1.5, 2.0, 3.0}) {
        SCOPED_TRACE(ratio);
        // At 1.5 the 542 x 307 table becomes 813 x 461, with 460.5 rounded up.
        QImage table(qRound(app::kClientWidth * ratio), qRound(app::kTableHeight * ratio),
                     QImage::Format_ARGB32_Premultiplied);
        // Set before the painter is made, so that it takes table coordinates and paintTable can
        // see the ratio.
        table.setDevicePixelRatio(ratio);
        {
            // The painter lives in its own block, so painting has ended before the image is read.
            QPainter p(&table);
            w.tableWidget()->paintTable(p);
        }
        // The expected face is drawn afresh at this ratio and compared at the scaled place: at
        // 1.5, a card at (10, 90) is looked for at (15, 135).
        cards::CardArt art(ratio);
        EXPECT_TRUE(testing_support::showsFace(table, art.face(card).toImage(),
                                               QPoint(qRound(x * ratio), qRound(y * ratio))));
    }
}
