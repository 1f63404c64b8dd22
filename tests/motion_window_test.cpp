// Cards that travel on the real window, and whether they do: the menu item,
// the desktop's wish for less motion, and presses that land them at once.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <QAction>
#include <QTest>
#include <fstream>

#include "app/window/desktop_motion.h"
#include "tests/support/window_fixture.h"

using testing_support::WindowFixture;

namespace {

void key(WindowFixture& w, Qt::Key k) {
    QTest::keyClick(w.form.get(), k);
}

TEST(MotionWindowTest, AMoveTravelsAndEndsByItself) {
    WindowFixture w(false);
    // A set value fixes motion for the whole test. Left at nullopt, as in the settings test below,
    // the file and then the desktop decide, and the result would depend on the machine.
    w.motion = true;
    w.open();
    w.waitForStart();
    // The first deal shows at once: the player waits on it.
    EXPECT_FALSE(w.tableWidget()->moving());
    EXPECT_TRUE(w.action("Motion1")->isChecked());
    key(w, Qt::Key_Space);
    EXPECT_TRUE(w.tableWidget()->moving());
    // qWaitFor runs the event loop while it polls, so the cards can finish without any press. It
    // returns as soon as they stop and gives false after 2000 ms.
    EXPECT_TRUE(QTest::qWaitFor([&w] { return !w.tableWidget()->moving(); }, 2000));
    // A new deal leaves 19 cards in the stock, so 18 means Space turned exactly one.
    EXPECT_EQ(w.game().table().StockCount, 18);
}

TEST(MotionWindowTest, AnyPressLandsTheTravellingCardsAtOnce) {
    WindowFixture w(false);
    w.motion = true;
    w.open();
    w.waitForStart();
    struct Case {
        const char* what;
        std::function<void()> press;
    };
    // None of these presses may start a move of its own, or moving() would still be true after it.
    // One window serves all three rounds, and each spends one stock card.
    const Case cases[] = {
        {"a click on the bare green", [&w] { w.click(500, 290); }},
        {"a key that is no move", [&w] { key(w, Qt::Key_F12); }},
        {"a menu's own key", [&w] { key(w, Qt::Key_H); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        key(w, Qt::Key_Space);
        // Without this stop, a move that never travelled would let the check after the press pass
        // for nothing.
        ASSERT_TRUE(w.tableWidget()->moving());
        c.press();
        EXPECT_FALSE(w.tableWidget()->moving());
    }
}

TEST(MotionWindowTest, TheMenuItemTurnsMotionOffAndOn) {
    WindowFixture w(false);
    w.motion = true;
    w.open();
    w.waitForStart();
    QAction* item = w.action("Motion1");
    item->trigger();
    EXPECT_FALSE(item->isChecked());
    key(w, Qt::Key_Space);
    EXPECT_FALSE(w.tableWidget()->moving());
    item->trigger();
    key(w, Qt::Key_Space);
    EXPECT_TRUE(w.tableWidget()->moving());
    // Turned off mid-motion, the cards land.
    item->trigger();
    EXPECT_FALSE(w.tableWidget()->moving());
}

TEST(MotionWindowTest, AWindowClosedWhileCardsTravelLeavesNothingWatching) {
    WindowFixture w(false);
    w.motion = true;
    w.open();
    w.waitForStart();
    key(w, Qt::Key_Space);
    ASSERT_TRUE(w.tableWidget()->moving());
    // Destroys the form in mid-travel. The key and the click then go to an unrelated widget, so a
    // watcher left on the application's input would run after its window is gone. Nothing is
    // compared: the test passes by getting through.
    w.form.reset();
    QWidget other;
    other.show();
    QTest::keyClick(&other, Qt::Key_Space);
    QTest::mouseClick(&other, Qt::LeftButton);
}

// The player's choice outlives the run; the desktop's wish is only the
// default until there is one.
TEST(MotionWindowTest, ThePlayersChoiceIsKeptInTheWindowSettings) {
    WindowFixture w(false);
    w.motion = std::nullopt;  // as the program runs: the file, else the desktop
    w.open();
    w.waitForStart();
    // The starting state depends on the desktop. Two runs flip it and flip it back, so both
    // Motion=1 and Motion=0 get written and read again.
    for (int run = 0; run < 2; ++run) {
        w.action("Motion1")->trigger();
        const bool chosen = w.action("Motion1")->isChecked();
        // Read while the form still exists, so the choice has to reach the file when the item is
        // triggered, not when the window closes.
        EXPECT_NE(testing_support::readAll(w.settingsPath).find(chosen ? "Motion=1" : "Motion=0"),
                  std::string::npos);
        w.form.reset();
        w.open();
        w.waitForStart();
        EXPECT_EQ(w.action("Motion1")->isChecked(), chosen);
        EXPECT_EQ(w.tableWidget()->motionEnabled(), chosen);
    }
}

TEST(DesktopMotionTest, ReadsTheToolkitsSettings) {
    struct Case {
        const char* gtk;
        const char* kde;
        bool less;
    };
    // A key counts only in its own section, and blanks around it are ignored. For KDE only a
    // factor of 0 asks for less motion: 0.5 shortens animations but keeps them.
    const Case cases[] = {
        {"[Settings]\ngtk-enable-animations=false\n", "", true},
        {"[Settings]\n gtk-enable-animations = 0 \n", "", true},
        {"[Settings]\ngtk-enable-animations=true\n", "", false},
        {"[Other]\ngtk-enable-animations=false\n", "", false},
        {"", "[KDE]\nAnimationDurationFactor=0\n", true},
        {"", "[KDE]\nAnimationDurationFactor=0.5\n", false},
        {"", "[General]\nAnimationDurationFactor=0\n", false},
        {"", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.gtk) + "|" + c.kde);
        EXPECT_EQ(app::gtkSettingsAskLessMotion(c.gtk) || app::kdeGlobalsAskLessMotion(c.kde),
                  c.less);
        // A new folder each round keeps one case's files from answering for the next. The same
        // texts must give the same verdict from disk as from memory.
        const testing_support::TempDir config;
        ::mkdir((config / "gtk-3.0").c_str(), 0700);
        std::ofstream(config / "gtk-3.0/settings.ini") << c.gtk;
        std::ofstream(config / "kdeglobals") << c.kde;
        EXPECT_EQ(app::settingsFilesAskLessMotion(config.path()), c.less);
    }
}

TEST(DesktopMotionTest, OddFilesInPlaceAskNothingAndNeverBlock) {
    const testing_support::TempDir config;
    ::mkdir((config / "gtk-3.0").c_str(), 0700);
    // Opening a FIFO for plain reading waits until somebody opens it for writing, which nobody
    // does here, so a careless reader would hang the test.
    ASSERT_EQ(::mkfifo((config / "gtk-3.0/settings.ini").c_str(), 0600), 0);
    ::mkdir((config / "kdeglobals").c_str(), 0700);
    EXPECT_FALSE(app::settingsFilesAskLessMotion(config.path()));
    EXPECT_FALSE(app::settingsFilesAskLessMotion(""));
}

}  // namespace
