// Keyboard play on the real window: every key names the move of the press
// or the menu command it stands for, so a game played by keys ends exactly
// as the same game played by the mouse.

#include <gtest/gtest.h>
#include <QAction>
#include <QTest>
#include <QTextBrowser>
#include <random>
#include <string>
#include <utility>

#include "tests/support/positions.h"
#include "tests/support/window_fixture.h"

using testing_support::readAll;
using testing_support::WindowFixture;

namespace {

// The key is sent to the form itself, not to whichever child has the focus. keyCode is an int
// because sums such as Qt::Key_0 + c are ints; the cast back to Qt::Key is made here once.
void key(WindowFixture& w, int keyCode, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTest::keyClick(w.form.get(), static_cast<Qt::Key>(keyCode), modifiers);
}

// Both windows dealt from the same clock over statistics files of their own;
// with keysMove the keys' window shows its cards travelling, so every key
// lands while the last move is still on its way.
struct Pair {
    // Only the keys' window takes keysMove, and it is set before that window opens. The mouse's
    // window keeps the fixture's own setting.
    explicit Pair(bool keysMove = false) {
        keys.motion = keysMove;
        for (WindowFixture* w : {&mouse, &keys}) {
            w->open();
            w->waitForStart();
            w->form->activateWindow();
            // A constructor cannot use the ASSERT macros, which return from the function, so a
            // window that stays inactive is reported and the test goes on.
            EXPECT_TRUE(QTest::qWaitForWindowActive(w->form.get()));
        }
    }
    WindowFixture mouse{false};
    WindowFixture keys{false};
};

// One seeded stream picks each event, which is then played on both windows, by a press or menu
// item on one and by a key on the other. The tables are compared after every event, so a failure
// names the first event where they part.
TEST(KeyboardTest, AGamePlayedByKeysEndsAsTheSameGameByTheMouse) {
    for (const unsigned seed : {1u, 2u, 3u}) {
        SCOPED_TRACE(seed);
        // Seed 1 plays without travelling cards, seeds 2 and 3 with them.
        const bool motion = seed != 1;
        Pair p(motion);
        int landedMidMotion = 0;
        std::mt19937 rng(seed);
        // Both ends are included: uniform(0, 99) has 100 outcomes, so the limits on pick below
        // read as percentages: 55 column presses, 37 stock presses, 4 undos, 3 redos and 1 new
        // game.
        const auto uniform = [&](int lo, int hi) {
            return std::uniform_int_distribution(lo, hi)(rng);
        };
        int games = 0;
        for (int event = 0; event < 700; ++event) {
            const int pick = uniform(0, 99);
            // Taken before the event, so that the difference afterwards counts a game ended by any
            // of the branches.
            const int recordedBefore = p.mouse.records().GamesPlayed();
            if (pick < 55) {
                // A column, aimed where a card plays when one does.
                const int playable = p.mouse.playableColumn();
                // When a column plays, three times in four it is the one aimed at; otherwise any
                // of columns 1 to 7 is taken, so presses that do nothing are compared too.
                const int c = playable != 0 && uniform(0, 3) > 0 ? playable : uniform(1, 7);
                p.mouse.click(game::columnX(c) + uniform(20, 60), uniform(0, 190));
                // Key codes of the digits are consecutive, so column 3 is Qt::Key_0 + 3. One key
                // in five carries the keypad modifier, which must make no difference.
                key(p.keys, c == 0 ? Qt::Key_0 : Qt::Key_0 + c,
                    uniform(0, 4) == 0 ? Qt::KeypadModifier : Qt::NoModifier);
            } else if (pick < 92) {
                p.mouse.click(uniform(0, 309), uniform(191, 306));
                // Any of these keys must do what a press in the stock's area does, wherever in
                // that area the press lands.
                const int stockKeys[] = {Qt::Key_Space, Qt::Key_Return, Qt::Key_Enter, Qt::Key_0};
                key(p.keys, stockKeys[uniform(0, 3)]);
            } else if (pick < 96) {
                p.mouse.action("Undo1")->trigger();
                if (uniform(0, 1) == 0) {
                    key(p.keys, Qt::Key_Z, Qt::ControlModifier);
                } else {
                    key(p.keys, Qt::Key_Backspace);
                }
            } else if (pick < 99) {
                p.mouse.action("Redo1")->trigger();
                if (uniform(0, 1) == 0) {
                    key(p.keys, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
                } else {
                    key(p.keys, Qt::Key_Y, Qt::ControlModifier);
                }
            } else {
                p.mouse.action("New1")->trigger();
                if (uniform(0, 1) == 0) {
                    key(p.keys, Qt::Key_F2);
                } else {
                    key(p.keys, Qt::Key_N, Qt::ControlModifier);
                }
            }
            games += p.mouse.records().GamesPlayed() - recordedBefore;
            // Counted straight after the key, without waiting for the cards to arrive. The
            // comparison below therefore also requires the table to change at once, with the
            // motion only following it.
            landedMidMotion += p.keys.tableWidget()->moving() ? 1 : 0;
            ASSERT_TRUE(testing_support::sameTable(p.keys.table(), p.mouse.table()))
                << "after event " << event;
            ASSERT_EQ(p.keys.label("Panel3")->text(), p.mouse.label("Panel3")->text());
            ASSERT_EQ(p.keys.action("Undo1")->isEnabled(), p.mouse.action("Undo1")->isEnabled());
            ASSERT_EQ(p.keys.action("Redo1")->isEnabled(), p.mouse.action("Redo1")->isEnabled());
        }
        // Guards the test itself: a run that seldom ended a game would say little about the
        // records and the files.
        EXPECT_GE(games, 2) << "too few games ended to mean anything";
        if (motion) {
            EXPECT_GT(landedMidMotion, 100) << "the keys did not meet travelling cards";
        }
        EXPECT_EQ(p.keys.dialogs.calls.size(), p.mouse.dialogs.calls.size());
        // Both windows are closed before their statistics files are read, so whatever closing
        // saves is part of the comparison.
        p.mouse.form->close();
        p.keys.form->close();
        EXPECT_EQ(readAll(p.keys.statsPath), readAll(p.mouse.statsPath));
    }
}

TEST(KeyboardTest, EitherRedoKeyPlaysTheUndoneCardsAgainUntilTheItemGreys) {
    WindowFixture w(false);
    w.open();
    w.waitForStart();
    w.form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.form.get()));
    // t follows the live table through every key below, whereas played and expected are copies
    // that stay as they were taken.
    const game::Table& t = w.table();
    QAction* redo = w.action("Redo1");
    // Plays a card where one plays and turns the stock otherwise, until two moves can be undone.
    // The limit of 60 steps ends the loop on a deal that never gets there, and the assertion after
    // it then fails.
    for (int step = 0; t.UndoCount < 2 && step < 60; ++step) {
        const int c = w.playableColumn();
        key(w, c != 0 ? Qt::Key_0 + c : static_cast<int>(Qt::Key_Space));
    }
    ASSERT_EQ(t.UndoCount, 2);
    const game::Table played = t;
    EXPECT_FALSE(redo->isEnabled());

    key(w, Qt::Key_Z, Qt::ControlModifier);
    key(w, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_TRUE(redo->isEnabled());
    key(w, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    // HistoryTop is the index of the foundation card. With two cards undone and one played again,
    // the foundation must be the card one below the top of the history as played.
    EXPECT_EQ(t.FoundationCard, played.History[played.HistoryTop - 1].Card);
    EXPECT_TRUE(redo->isEnabled());
    key(w, Qt::Key_Y, Qt::ControlModifier);
    EXPECT_FALSE(redo->isEnabled());
    // The table as it was played, less the two penalty points.
    game::Table expected = played;
    // Playing the cards again does not give back what the undos cost, so both penalties stay in
    // the score.
    expected.Score -= 2 * game::kUndoPenalty;
    EXPECT_TRUE(testing_support::sameTable(t, expected));
    EXPECT_EQ(w.label("Panel3")->text(), QString::number(expected.Score));
    // Greyed, the keys do nothing.
    key(w, Qt::Key_Y, Qt::ControlModifier);
    EXPECT_TRUE(testing_support::sameTable(t, expected));

    // A stock turn forgets the undone card.
    key(w, Qt::Key_Backspace);
    EXPECT_TRUE(redo->isEnabled());
    key(w, Qt::Key_Space);
    EXPECT_FALSE(redo->isEnabled());
}

TEST(KeyboardTest, HelpExitAndAGreyedUndoByKeys) {
    WindowFixture w(false);
    w.open();
    w.waitForStart();
    w.form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.form.get()));

    // Nothing to undo yet: the key does nothing, as the greyed menu would.
    const game::Table before = w.table();
    key(w, Qt::Key_Backspace);
    EXPECT_TRUE(testing_support::sameTable(w.table(), before));

    key(w, Qt::Key_F1);
    // The help text is looked up among the form's descendants, so this also requires the help to
    // belong to the form. Its top-level window is closed before the test goes on.
    auto* help = w.form->findChild<QTextBrowser*>();
    ASSERT_NE(help, nullptr);
    EXPECT_TRUE(help->isVisible());
    help->window()->close();

    // The menus keep their captions; the keys are shown beside them.
    const std::pair<const char*, const char*> items[] = {{"New1", "&New"},
                                                         {"HighScores1", "Change User..."},
                                                         {"Exit1", "E&xit"},
                                                         {"Undo1", "Undo"},
                                                         {"Help1", "&Help"}};
    // The texts are compared whole, ampersands included, so a shortcut written into a caption
    // would fail here.
    for (const auto& [name, caption] : items) {
        EXPECT_EQ(w.action(name)->text(), caption) << name;
    }
    // The help window may have taken the activation, so the form is made active again before the
    // next key.
    w.form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.form.get()));
    key(w, Qt::Key_Q, Qt::ControlModifier);
    EXPECT_FALSE(w.form->isVisible());
    // The key must go through the ordinary close, and run it once only.
    EXPECT_EQ(w.closeRuns(), 1);
}

}  // namespace
