/*
 * Plays the game window to its end, aborts it or blocks its saves, then compares what the player
 * sees with what reaches the statistics file and the history. WindowFixture supplies the window,
 * its table and records, and scripted dialogs: a test queues the answers, clicks or triggers an
 * action, then reads back the logged boxes and the file. Tests of a natural ending first bring the
 * table to a standstill with playUntilBlocked, so that the next stock press ends the game. Tests
 * of failing saves begin with startUnwritable instead of an ordinary start. The real Qt boxes are
 * tried without a window, answered by timers that fire while each box is open.
 */
#include <gtest/gtest.h>
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <deque>

#include "game/solver.h"
#include "platform/ini_file.h"
#include "tests/support/box_clock.h"
#include "tests/support/window_fixture.h"

using testing_support::readAll;
using testing_support::WindowFixture;

namespace {

// Plays greedily through the window (a column card whenever one plays, else
// a stock turn) until the stock is empty and nothing plays.
bool playUntilBlocked(WindowFixture& w) {
    // The bound turns a table that never gets blocked into a false return, which the callers
    // assert on, instead of an endless loop.
    for (int step = 0; step < 500; ++step) {
        const game::Table& t = w.table();
        // Having no column to play is not enough while stock cards remain, because turning one may
        // open a move; the game counts as over only with the stock at 0 as well.
        if (t.StockCount == 0 && w.game().CheckifStuck()) {
            return true;
        }
        // Column 0 stands for "nothing plays". The click lands 20 to the right of the column's x.
        if (const int column = w.playableColumn(); column != 0) {
            w.click(game::columnX(column) + 20, 120);
        } else {
            // This point presses the stock. Here it turns a card; on a blocked table the tests
            // below use the same point to end the game.
            w.click(100, 250);
        }
    }
    // Reached only when 500 steps did not block the table.
    return false;
}

// Opens the file afresh on each call, so it reports what is on disk and not what the window holds
// in memory. A missing key or file gives -12345, which cannot be mistaken for a stored 0.
std::int32_t stored(const WindowFixture& w, const char* section, const char* key) {
    return platform::IniFile(w.statsPath).ReadInteger(section, key, -12345);
}

// Starts the window with its statistics folder blocked by a regular file,
// so every save fails until the blocker is removed; returns the blocker.
std::string startUnwritable(WindowFixture& w) {
    // The fixture has to be built with false, so that the window is still unopened when the
    // blocker and the path are put in place.
    const std::string blocker = w.dir.file("cfg");
    testing_support::writeAll(blocker, "not a folder");
    // The path leads through a regular file, which fails for root too, whereas permission bits
    // would not stop root.
    w.statsPath = blocker + "/brindlow.ini";
    w.open();
    w.waitForStart();
    return blocker;
}

}  // namespace

// The finished game's row in the history carries what the review of its
// last deal found, as the table showed it.
TEST(GameEndWindowTest, TheHistoryGetsTheGameWithItsLastDealsBestLine) {
    // The window stays unopened until the history is in place.
    WindowFixture w(false);
    w.history.emplace(w.dir.file("data/history.sqlite"));
    w.open();
    w.waitForStart();
    ASSERT_TRUE(playUntilBlocked(w));
    // The best line comes from the review, so the test lets it finish first; a row read earlier
    // might still have no best line.
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.reviewIdle(); }, 20000));
    // Score, deal and solution are taken before the ending click, because answering Yes deals a
    // new game and sets the score back to 0.
    const game::Solution best = game::solve(w.game().handDealt());
    const int score = w.table().Score;
    const std::uint32_t deal = w.game().lastSeed();
    w.dialogs.boxAnswers = {app::DialogResult::Yes, app::DialogResult::Yes};
    w.click(240, 220);  // the stock press that ends the game

    const history::PlayerHistory h = w.history->read("TESTER", 10);
    ASSERT_TRUE(h.result.ok()) << h.result.reason;
    ASSERT_EQ(h.games, 1) << w.tableWidget()->noticeText().toStdString() << " games "
                          << stored(w, "TESTER", "games");
    EXPECT_EQ(h.lastGames[0].score, score);
    EXPECT_EQ(h.lastGames[0].deal, deal);
    // Unknown is ruled out first, since the choice below would otherwise treat it as Blocked.
    ASSERT_NE(best.verdict, game::Solution::Verdict::Unknown);
    // The value's meaning depends on the kind: stock cards left for a cleared deal, points for a
    // blocked one.
    const history::BestLine expected =
        best.verdict == game::Solution::Verdict::Clearable
            ? history::BestLine{history::BestLine::Kind::Cleared, best.stockLeft}
            : history::BestLine{history::BestLine::Kind::Blocked, best.points};
    EXPECT_EQ(h.lastGames[0].bestLine, expected);
}

TEST(GameEndWindowTest, BlockedGameCongratulatesThenAsksAtTheSamePoint) {
    WindowFixture w;
    ASSERT_TRUE(playUntilBlocked(w));
    const int score = w.table().Score;
    // A score of 0 does not beat an empty high score, so the congratulation would be missing and
    // only one box would come up.
    ASSERT_GT(score, 0);
    // Drops the calls logged so far, so the boxes counted below belong to the ending alone.
    w.dialogs.calls.clear();
    w.dialogs.boxAnswers = {app::DialogResult::Yes};
    w.click(240, 220);  // the foundation card: a stock press

    const auto boxes = w.dialogs.ofKind("MessageDlgPos");
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].text, "Congratulations - High Score");
    EXPECT_EQ(boxes[1].text, "Deal Again?");
    for (const auto& b : boxes) {
        // Both boxes keep a fixed offset from the window's corner, so they follow the window
        // wherever it stands.
        EXPECT_EQ(b.x, w.form->Left() + 14);
        EXPECT_EQ(b.y, w.form->Top() + 227);
    }
    // Yes: a new game at 0, and the finished one already safe on disk.
    EXPECT_EQ(w.table().Score, 0);
    EXPECT_EQ(w.label("Panel3")->text(), "0");
    // A fresh deal has 19 cards in the stock, which the tests here use as the sign that a new game
    // began.
    EXPECT_EQ(w.table().StockCount, 19);
    EXPECT_FALSE(w.action("Undo1")->isEnabled());
    EXPECT_EQ(w.label("Panel5")->text(), QString::number(score));
    EXPECT_EQ(w.label("Label4")->text(), "High Score [TESTER]");
    // This is the player's first game, so the total and the high score both equal its score.
    EXPECT_EQ(stored(w, "TESTER", "games"), 1);
    EXPECT_EQ(stored(w, "TESTER", "total"), score);
    EXPECT_EQ(stored(w, "game", "high"), score);
    EXPECT_TRUE(w.form->isVisible());
}

// Another window stored a higher score while this game was played: the save
// brings it in, and this window shows it instead of congratulating.
TEST(GameEndWindowTest, AHigherScoreStoredMeanwhileIsShownNotCongratulated) {
    WindowFixture w;
    ASSERT_TRUE(playUntilBlocked(w));
    const int score = w.table().Score;
    ASSERT_GT(score, 0) << "beats the high score the window holds";
    // Written after play but before the click, so the window still holds the old high score when
    // its save meets the new one. One point more is the smallest score that beats this game.
    platform::IniFile(w.statsPath)
        .WriteStrings({{"game", "high", std::to_string(score + 1)}, {"game", "name", "OTHER"}});
    w.dialogs.calls.clear();
    w.dialogs.boxAnswers = {app::DialogResult::Yes};
    w.click(240, 220);

    const auto boxes = w.dialogs.ofKind("MessageDlgPos");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Deal Again?");
    EXPECT_EQ(w.label("Panel5")->text(), QString::number(score + 1));
    EXPECT_EQ(w.label("Label4")->text(), "High Score [OTHER]");
    EXPECT_EQ(stored(w, "game", "high"), score + 1);
    // Taking over the other player's high score must not cost this player the finished game.
    EXPECT_EQ(stored(w, "TESTER", "games"), 1);
}

// The game is written before the window goes, so the file can be checked right after the click.
TEST(GameEndWindowTest, DealAgainAnsweredNoEndsWithTheRecordsWritten) {
    WindowFixture w;
    ASSERT_TRUE(playUntilBlocked(w));
    const int score = w.table().Score;
    w.dialogs.boxAnswers = {app::DialogResult::No};
    w.click(100, 250);
    EXPECT_FALSE(w.form->isVisible());
    EXPECT_EQ(w.closeRuns(), 1);
    EXPECT_EQ(stored(w, "TESTER", "games"), 1);
    EXPECT_EQ(stored(w, "TESTER", "total"), score);
}

// Cancel is what the title-bar button gives. Only No ends the program, so closing the question
// this way counts as agreeing to another deal.
TEST(GameEndWindowTest, DealAgainClosedByItsButtonDealsAgain) {
    WindowFixture w;
    ASSERT_TRUE(playUntilBlocked(w));
    w.dialogs.boxAnswers = {app::DialogResult::Cancel};
    w.click(100, 250);
    EXPECT_TRUE(w.form->isVisible());
    EXPECT_EQ(w.table().StockCount, 19);
    EXPECT_EQ(w.table().Score, 0);
}

TEST(GameEndWindowTest, NewGameAnsweredNoChangesNothing) {
    WindowFixture w;
    // One stock turn moves the table away from a fresh deal; without it an unwanted redeal would
    // leave the stock count at 19 and go unnoticed.
    w.click(100, 250);
    // A copy, because table() refers to the live table and would otherwise be compared with
    // itself.
    const game::Table before = w.table();
    w.dialogs.boxAnswers = {app::DialogResult::No};
    w.action("New1")->trigger();
    EXPECT_EQ(w.dialogs.ofKind("MessageDlgPos").back().text, "Abort current game?");
    EXPECT_EQ(w.table().StockCount, before.StockCount);
    EXPECT_EQ(w.table().FoundationCard, before.FoundationCard);
    EXPECT_EQ(w.records().GamesPlayed(), 0);
}

TEST(GameEndWindowTest, NewGameRecordsTheWholeCarriedScoreCentredBox) {
    // 57 beats the empty high score and brings up one box; 0 does not beat it and brings up none,
    // yet is still recorded as a game.
    for (const int carried : {0, 57}) {
        WindowFixture w;
        w.table().Score = carried;
        w.dialogs.calls.clear();
        w.action("New1")->trigger();
        EXPECT_EQ(w.records().GamesPlayed(), 1);
        EXPECT_EQ(w.records().TotalScore(), carried);
        EXPECT_EQ(stored(w, "TESTER", "total"), carried);
        EXPECT_EQ(w.table().Score, 0);
        EXPECT_EQ(w.label("Panel3")->text(), "0");
        // A new high score after Game/New is congratulated centred.
        const auto centred = w.dialogs.ofKind("MessageDlg");
        EXPECT_EQ(centred.size(), carried > 0 ? 1u : 0u);
        EXPECT_EQ(w.label("Panel4")->text(), QString::number(carried));
    }
}

TEST(GameEndWindowTest, ChangeUserKeepsTheOutgoingPlayersGames) {
    WindowFixture w;
    w.table().Score = 30;
    w.action("New1")->trigger();  // TESTER: 1 game, 30
    // Typed in lower case; the title and the file show it as BOB.
    w.dialogs.names.push_back(std::string("bob"));
    w.action("HighScores1")->trigger();
    EXPECT_EQ(w.dialogs.ofKind("InputQuery").back().value, "TESTER");
    EXPECT_EQ(w.form->windowTitle(), "Brindlow - BOB");
    EXPECT_EQ(w.label("Label4")->text(), "High Score [TESTER]");
    // Closing writes the records, so the file is read only after it.
    w.form->close();
    EXPECT_EQ(stored(w, "TESTER", "games"), 1);
    EXPECT_EQ(stored(w, "TESTER", "total"), 30);
    // 0 and not -12345: the new player has an entry on disk even without a finished game.
    EXPECT_EQ(stored(w, "BOB", "games"), 0);
    EXPECT_NE(readAll(w.statsPath).find("user=BOB"), std::string::npos);
}

TEST(GameEndWindowTest, PlayerNamesAreShownAsTheyAreNeverAsMarkup) {
    WindowFixture w(false);
    w.dialogs.names.push_back(std::string("<b>x</b>&<img src=/etc/passwd>"));
    w.open();
    w.waitForStart();
    // Any score above 0 is a new high here, which puts the name into the label.
    w.table().Score = 5;
    w.action("New1")->trigger();  // a new high score: the holder's name is shown
    // With QLabel's default, AutoText, a name like this could be rendered as rich text.
    EXPECT_EQ(w.label("Label4")->textFormat(), Qt::PlainText);
    // Too long for the room, so the end of the name is cut from what is shown.
    EXPECT_TRUE(w.label("Label4")->text().startsWith("High Score [<B>X</B>&"));
    // The accessible name keeps the whole name where the visible text is cut.
    EXPECT_EQ(w.label("Label4")->accessibleName(), "High Score [<B>X</B>&<IMG SRC=/ETC/PASSWD>]");
    EXPECT_EQ(w.form->windowTitle(), "Brindlow - <B>X</B>&<IMG SRC=/ETC/PASSWD>");
}

// The error box of a save that failed: the message, then which file and why.
std::string saveErrorText(const WindowFixture& w) {
    return "Unable to write to brindlow.ini.\n\n" + w.statsPath + ": Not a directory";
}

TEST(GameEndWindowTest, FailedWriteAtExitAsksAndCancelKeepsTheWindowOpen) {
    WindowFixture w(false);
    const std::string blocker = startUnwritable(w);
    // Stay is the answer that calls off the exit.
    w.dialogs.saveChoices = {app::FailedSaveChoice::Stay};
    w.action("Exit1")->trigger();
    EXPECT_TRUE(w.form->isVisible());
    ASSERT_EQ(w.dialogs.ofKind("FailedSave").size(), 1u);
    EXPECT_EQ(w.dialogs.ofKind("FailedSave")[0].text, saveErrorText(w));

    // Once the file is gone, the save can make a folder of the same name and write into it.
    std::remove(blocker.c_str());
    w.action("Exit1")->trigger();
    EXPECT_FALSE(w.form->isVisible());
    // The refused exit counts as a run as well, so the two attempts give 2, while the number of
    // failed-save boxes stays at 1.
    EXPECT_EQ(w.closeRuns(), 2);
    EXPECT_EQ(w.dialogs.ofKind("FailedSave").size(), 1u);
    EXPECT_NE(readAll(w.statsPath).find("user=TESTER"), std::string::npos);
}

TEST(GameEndWindowTest, FailedWriteAtExitRetriesOrQuitsWithoutSaving) {
    struct Case {
        const char* what;
        std::deque<app::FailedSaveChoice> choices;
        bool clearWhileAsking;  // the player frees the folder while the box is up
        std::size_t boxes;
        std::int32_t storedTotal;  // -12345: no file
    };
    // In the first case Retry meets the blocker again, so a second box appears and Quit leaves no
    // file: 2 boxes, -12345. In the second the blocker goes while the first box is up, so Retry
    // succeeds: 1 box, and the 12 points are stored.
    const Case cases[] = {
        {"retry, still blocked, then quit",
         {app::FailedSaveChoice::Retry, app::FailedSaveChoice::Quit},
         false,
         2,
         -12345},
        {"retry once the way is clear", {app::FailedSaveChoice::Retry}, true, 1, 12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WindowFixture w(false);
        const std::string blocker = startUnwritable(w);
        w.table().Score = 12;
        w.action("New1")->trigger();
        // A save that fails after a game only reports an Error; the choice between staying,
        // retrying and quitting belongs to the exit. The game stays in memory, which is how its 12
        // points can still be stored later.
        ASSERT_EQ(w.dialogs.ofKind("Error").size(), 1u) << "the game's own save failed first";
        w.dialogs.saveChoices = c.choices;
        if (c.clearWhileAsking) {
            w.dialogs.whileAskingAfterFailedSave = [&] { std::remove(blocker.c_str()); };
        }

        w.action("Exit1")->trigger();

        EXPECT_FALSE(w.form->isVisible());
        EXPECT_EQ(w.dialogs.ofKind("FailedSave").size(), c.boxes);
        EXPECT_EQ(stored(w, "TESTER", "total"), c.storedTotal);
    }
}

// The real Qt boxes, answered the way a player would.
TEST(GameEndWindowTest, RealBoxesAnswerThroughQt) {
    app::QtDialogs dialogs(nullptr, testing_support::longAfterShown());
    std::string typed;
    // The box runs its own event loop and blocks the caller, so the answer must be queued before
    // the call; the timer then fires inside that loop.
    QTimer::singleShot(0, [&] {
        QWidget* box = QApplication::activeModalWidget();
        ASSERT_NE(box, nullptr);
        auto* edit = box->findChild<QLineEdit*>();
        ASSERT_NE(edit, nullptr);
        // The old name comes up selected, so typing replaces it.
        typed = edit->selectedText().toStdString();
        edit->setText(QString(300, u'x'));
        EXPECT_EQ(edit->text().size(), 255);  // the field's limit
        edit->setText("carol");
        QTest::keyClick(edit, Qt::Key_Return);
    });
    std::string name = "ALICE";
    EXPECT_TRUE(dialogs.InputQuery("User", "Enter your name", name));
    EXPECT_EQ(name, "carol");
    EXPECT_EQ(typed, "ALICE");

    QTimer::singleShot(0, [] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->text(), "Deal Again?");
        EXPECT_EQ(box->pos(), QPoint(30, 40));
        // Escape means No, unlike the title-bar button tried next, which gives Cancel.
        QTest::keyClick(box, Qt::Key_Escape);
    });
    EXPECT_EQ(dialogs.MessageDlgPos("Deal Again?", app::DialogType::Confirmation,
                                    app::DialogButtons::YesNo, 30, 40),
              app::DialogResult::No);

    QTimer::singleShot(0, [] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        box->close();  // the title-bar button
    });
    EXPECT_EQ(dialogs.MessageDlgPos("Deal Again?", app::DialogType::Confirmation,
                                    app::DialogButtons::YesNo, 30, 40),
              app::DialogResult::Cancel);

    QTimer::singleShot(0, [] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        // A negative coordinate centres the box on that axis only.
        const QRect area = box->screen()->availableGeometry();
        // The tolerance of 1 allows for whole pixels: a 301 wide box in an 800 wide area would sit
        // at 249.5. The y of 40 is kept exactly.
        EXPECT_NEAR(box->x(), area.x() + (area.width() - box->width()) / 2.0, 1);
        EXPECT_EQ(box->y(), 40);
        QTest::keyClick(box, Qt::Key_Return);  // Yes is the default
    });
    EXPECT_EQ(dialogs.MessageDlgPos("Abort current game?", app::DialogType::Confirmation,
                                    app::DialogButtons::YesNo, -1, 40),
              app::DialogResult::Yes);
}

TEST(GameEndWindowTest, FailedSaveAfterAGameIsShownAndTheGameGoesOn) {
    WindowFixture w(false);
    startUnwritable(w);
    ASSERT_TRUE(playUntilBlocked(w));
    w.dialogs.calls.clear();
    w.dialogs.boxAnswers = {app::DialogResult::Yes};
    w.click(100, 250);
    // Kind and text are joined so that one comparison checks the boxes, their wording and their
    // order: the error comes before the congratulation.
    std::vector<std::string> order;
    for (const auto& c : w.dialogs.calls) {
        order.push_back(c.kind + ":" + c.text);
    }
    EXPECT_EQ(order, (std::vector<std::string>{"Error:" + saveErrorText(w),
                                               "MessageDlgPos:Congratulations - High Score",
                                               "MessageDlgPos:Deal Again?"}));
    EXPECT_EQ(w.table().StockCount, 19);
    // The game counts in memory although its save failed.
    EXPECT_EQ(w.records().GamesPlayed(), 1);
}
