// The keys in the menus: every item shows its key, the items the window has
// always had keep their captions and order with the new ones after them,
// and a key shown in a menu does its work once, as its item does.

#include <gtest/gtest.h>
#include <QAccessible>
#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <functional>

#include "tests/support/window_fixture.h"

using testing_support::WindowFixture;

namespace {

struct ItemKeys {
    const char* item;
    QList<QKeySequence> keys;  // the first is the one the menu shows
};

// The order within a row matters, as the list is compared whole with the action's shortcuts. An
// empty list states that the item has no key. Keypad keys are sequences of their own, apart from
// the same digit or Enter on the main keyboard.
const QList<ItemKeys>& itemKeys() {
    static const QList<ItemKeys> table = {
        {"New1", {QKeySequence(Qt::Key_F2), QKeySequence(Qt::CTRL | Qt::Key_N)}},
        {"HighScores1", {}},
        {"Exit1", {QKeySequence(Qt::CTRL | Qt::Key_Q)}},
        {"Undo1", {QKeySequence(Qt::CTRL | Qt::Key_Z), QKeySequence(Qt::Key_Backspace)}},
        {"Redo1",
         {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)}},
        {"Help1", {QKeySequence(Qt::Key_F1)}},
        {"Column1", {QKeySequence(Qt::Key_1), QKeySequence(Qt::KeypadModifier | Qt::Key_1)}},
        {"Column7", {QKeySequence(Qt::Key_7), QKeySequence(Qt::KeypadModifier | Qt::Key_7)}},
        {"Stock1",
         {QKeySequence(Qt::Key_Space), QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter),
          QKeySequence(Qt::Key_0), QKeySequence(Qt::KeypadModifier | Qt::Key_0),
          QKeySequence(Qt::KeypadModifier | Qt::Key_Enter)}},
        {"Hint1", {QKeySequence(Qt::Key_H)}},
        {"Statistics1", {QKeySequence(Qt::Key_F4)}},
        {"SelectDeal1", {QKeySequence(Qt::Key_F3)}},
        {"RestartDeal1", {QKeySequence(Qt::CTRL | Qt::Key_R)}},
        {"FullScreen1", {QKeySequence(Qt::Key_F11)}},
    };
    return table;
}

// Separators are kept as "-", so the expected lists pin the grouping as well as the order, and an
// index into such a list is also the item's index in the menu.
QStringList captions(const QList<QAction*>& actions) {
    QStringList out;
    for (const QAction* a : actions) {
        out << (a->isSeparator() ? QStringLiteral("-") : a->text());
    }
    return out;
}

// Window shortcuts fire only while their window is active, so key presses have to wait for this.
// The check is an EXPECT because an ASSERT cannot be used in a function that returns a value.
WindowFixture& active(WindowFixture& w) {
    w.form->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(w.form.get()));
    return w;
}

TEST(MenuKeysTest, ItemsShowTheirKeysAfterTheCaptionsTheyAlwaysHad) {
    WindowFixture w;
    EXPECT_EQ(captions(w.child<QMenuBar>("MainMenu1")->actions()),
              (QStringList{"&Game", "Undo", "&Help", "&Play", "&View"}));
    EXPECT_EQ(captions(w.child<QMenu>("View1")->actions()),
              (QStringList{"&Full Screen", "Card &Motion"}));
    EXPECT_EQ(captions(w.child<QMenu>("Game1")->actions()),
              (QStringList{"&New", "-", "Change User...", "-", "E&xit", "-", "&Statistics...", "-",
                           "Select &Deal...", "&Restart Deal"}));
    EXPECT_EQ(
        captions(w.child<QMenu>("Play1")->actions()),
        (QStringList{"Column &1", "Column &2", "Column &3", "Column &4", "Column &5", "Column &6",
                     "Column &7", "-", "Turn &Stock", "Undo", "&Redo", "-", "&Hint"}));
    for (const ItemKeys& c : itemKeys()) {
        SCOPED_TRACE(c.item);
        // This compares every key in order, including the second and later ones that the menu does
        // not display.
        EXPECT_EQ(w.action(c.item)->shortcuts(), c.keys);
    }
    // What the menu shows beside an item is what a screen reader reads as
    // its key.
    QAccessibleInterface* game = QAccessible::queryAccessibleInterface(w.child<QMenu>("Game1"));
    // Separators count as children: Game is New, "-", Change User, "-", Exit, so Exit is child 4
    // and Statistics, after one more separator, child 6. The interfaces belong to Qt and are not
    // deleted here.
    EXPECT_EQ(game->child(0)->text(QAccessible::Accelerator), "F2");
    EXPECT_EQ(game->child(4)->text(QAccessible::Accelerator), "Ctrl+Q");
    EXPECT_EQ(game->child(6)->text(QAccessible::Accelerator), "F4");
    QAccessibleInterface* play = QAccessible::queryAccessibleInterface(w.child<QMenu>("Play1"));
    EXPECT_EQ(play->child(8)->text(QAccessible::Accelerator), "Space");
    // Undo also has Backspace, but only the first key of its list is read out.
    EXPECT_EQ(play->child(9)->text(QAccessible::Accelerator), "Ctrl+Z");
    EXPECT_EQ(play->child(10)->text(QAccessible::Accelerator), "Ctrl+Shift+Z");
    EXPECT_EQ(play->child(12)->text(QAccessible::Accelerator), "H");
    QAccessibleInterface* view = QAccessible::queryAccessibleInterface(w.child<QMenu>("View1"));
    EXPECT_EQ(view->child(0)->text(QAccessible::Accelerator), "F11");
}

// Each key pressed once does its work once: a key the window still held as
// well as the item would fire twice, or, being ambiguous, not at all.
TEST(MenuKeysTest, EachKeyDoesItsWorkOnce) {
    struct Case {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        // Two column cards played first, so a second undo would show; and
        // then both undone, so a second redo would.
        enum { Nothing, PlayTwo, UndoTwo } first;
        // Must rise by exactly 1 when the key's work is done once, whichever way the underlying
        // value moves, since the test looks only at the difference.
        std::function<int(const WindowFixture&)> count;
    };
    const auto boxes = [](const WindowFixture& w) {
        return static_cast<int>(w.dialogs.ofKind("MessageDlgPos").size());
    };
    // StockCount falls with each turn, so it is subtracted to make the count rise. The 19 cancels
    // out in the difference.
    const auto turned = [](const WindowFixture& w) { return 19 - w.table().StockCount; };
    // Negated because an undo lowers UndoCount: going from 2 to 1 reads as -2 to -1, a rise of 1.
    // A redo raises UndoCount, so redone takes it as it is.
    const auto undone = [](const WindowFixture& w) { return -w.table().UndoCount; };
    const auto redone = [](const WindowFixture& w) { return w.table().UndoCount; };
    const auto helped = [](const WindowFixture& w) {
        return w.form->findChild<QWidget*>("HelpPopup") != nullptr ? 1 : 0;
    };
    const auto fullScreen = [](const WindowFixture& w) { return w.form->isFullScreen() ? 1 : 0; };
    const Case cases[] = {
        {Qt::Key_F2, Qt::NoModifier, Case::Nothing, boxes},
        {Qt::Key_N, Qt::ControlModifier, Case::Nothing, boxes},
        {Qt::Key_Space, Qt::NoModifier, Case::Nothing, turned},
        {Qt::Key_Return, Qt::NoModifier, Case::Nothing, turned},
        {Qt::Key_0, Qt::KeypadModifier, Case::Nothing, turned},
        {Qt::Key_Z, Qt::ControlModifier, Case::PlayTwo, undone},
        {Qt::Key_Backspace, Qt::NoModifier, Case::PlayTwo, undone},
        {Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier, Case::UndoTwo, redone},
        {Qt::Key_Y, Qt::ControlModifier, Case::UndoTwo, redone},
        {Qt::Key_F1, Qt::NoModifier, Case::Nothing, helped},
        {Qt::Key_F11, Qt::NoModifier, Case::Nothing, fullScreen},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QKeySequence(c.key | c.modifiers).toString().toStdString());
        // A fresh window for each row, so no dialog, popup or move from an earlier key is counted.
        WindowFixture w;
        active(w);
        // Two answers are queued although one box is expected, so a key that fired twice would
        // have an answer for its second box and show up as a count of 2.
        w.dialogs.boxAnswers = {app::DialogResult::No, app::DialogResult::No};
        const bool playTwo = c.first != Case::Nothing;
        // Plays a column card when one can be played and otherwise clicks at the stock, until two
        // moves can be undone. The limit of 60 steps makes a deal that offers too few moves end at
        // the assertion below instead of looping on.
        for (int step = 0; playTwo && w.table().UndoCount < 2 && step < 60; ++step) {
            if (const int column = w.playableColumn(); column != 0) {
                w.click(game::columnX(column) + 20, 120);
            } else {
                w.click(100, 250);
            }
        }
        ASSERT_TRUE(!playTwo || w.table().UndoCount >= 2);
        // The two undos go through the menu item, so a redo row does not depend on the undo keys,
        // which have rows of their own.
        if (c.first == Case::UndoTwo) {
            w.action("Undo1")->trigger();
            w.action("Undo1")->trigger();
        }
        // Taken after the set-up, so the cards played and undone above are not part of the
        // difference.
        const int before = c.count(w);
        QTest::keyClick(w.form.get(), c.key, c.modifiers);
        // A difference of 0 means the key did nothing, 2 that it fired twice.
        EXPECT_EQ(c.count(w) - before, 1);
    }
}

TEST(MenuKeysTest, HintFromThePlayMenuMarksACard) {
    WindowFixture w;
    w.action("Hint1")->trigger();
    // The hint is not ready when trigger returns, so the test lets the event loop run until the
    // window reports no search in progress, up to the guard time.
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.hintIdle(); }, testing_support::kSearchGuardMs));
    // Either form of mark will do, a rectangle on the table or a text, because which one appears
    // depends on the hint for the deal.
    EXPECT_TRUE(!w.tableWidget()->markRect().isEmpty() || !w.tableWidget()->markText().isEmpty());
}

}  // namespace
