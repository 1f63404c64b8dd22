// The hint on the real window: H marks the card the solver's best line plays
// next, or says that no line clears the hand; it changes nothing, and the
// next press or key takes the mark away.

#include <gtest/gtest.h>
#include <QAccessible>
#include <QTest>

#include "game/solver.h"
#include "tests/support/positions.h"
#include "tests/support/window_fixture.h"

using testing_support::readAll;
using testing_support::WindowFixture;

namespace {

void pressKey(WindowFixture& w, Qt::Key key) {
    QTest::keyClick(w.form.get(), key);
}

bool marked(const WindowFixture& w) {
    return !w.tableWidget()->markRect().isEmpty() || !w.tableWidget()->markText().isEmpty();
}

// The outline the window draws for a move of the line.
QRect cardOf(const game::Table& t, int move) {
    if (move == 0) {
        return {game::stockX(t.StockCount), game::kStockY, cards::kCardWidth, cards::kCardHeight};
    }
    return {game::columnX(move), game::rowY(t.Columns[move].Count), cards::kCardWidth,
            cards::kCardHeight};
}

WindowFixture& started(WindowFixture& w) {
    w.open();
    w.waitForStart();
    w.form->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(w.form.get()));
    return w;
}

TEST(HintTest, MarksTheNextCardOfTheBestLineAndChangesNothing) {
    WindowFixture w(false);
    started(w);
    // A few moves in, so the hint is not only about the deal.
    w.click(100, 250);
    if (const int c = w.playableColumn(); c != 0) {
        w.click(game::columnX(c) + 30, 100);
    }
    const game::Table before = w.table();
    const QString score = w.label("Panel3")->text();
    const bool undo = w.action("Undo1")->isEnabled();
    const std::string file = readAll(w.statsPath);
    const game::Solution best = game::solve(before);
    ASSERT_FALSE(best.line.empty());

    pressKey(w, Qt::Key_H);
    ASSERT_TRUE(QTest::qWaitFor([&] { return marked(w); }, 10000)) << "no hint came";

    EXPECT_EQ(w.tableWidget()->markRect(), cardOf(before, best.line.front()));
    EXPECT_EQ(w.tableWidget()->markText().isEmpty(),
              best.verdict == game::Solution::Verdict::Clearable);
    EXPECT_TRUE(QAccessible::queryAccessibleInterface(w.tableWidget())
                    ->text(QAccessible::Value)
                    .startsWith("Hint: ") ||
                best.verdict != game::Solution::Verdict::Clearable);
    EXPECT_TRUE(testing_support::sameTable(w.table(), before));
    EXPECT_EQ(w.label("Panel3")->text(), score);
    EXPECT_EQ(w.action("Undo1")->isEnabled(), undo);
    EXPECT_EQ(readAll(w.statsPath), file);

    // A press that plays nothing still ends the hint.
    w.click(540, 300);
    EXPECT_FALSE(marked(w));
}

TEST(HintTest, SaysSoWhenNoLineClearsTheHand) {
    WindowFixture w(false);
    started(w);
    // Greedy play down to an empty stock with nothing to play: stuck, and the
    // next stock press would end the game.
    for (int step = 0; step < 500; ++step) {
        if (w.table().StockCount == 0 && w.game().CheckifStuck()) {
            break;
        }
        if (const int c = w.playableColumn(); c != 0) {
            w.click(game::columnX(c) + 30, 100);
        } else {
            w.click(100, 250);
        }
    }
    ASSERT_TRUE(w.table().StockCount == 0 && w.game().CheckifStuck());
    ASSERT_GT(w.table().CardsLeft, 0) << "the greedy player cleared the hand; pick another deal";

    pressKey(w, Qt::Key_H);
    ASSERT_TRUE(QTest::qWaitFor([&] { return marked(w); }, 10000)) << "no hint came";
    EXPECT_TRUE(w.tableWidget()->markRect().isEmpty()) << "nothing is left to play";
    EXPECT_EQ(w.tableWidget()->markText(), "No line clears this hand any more");
    EXPECT_EQ(QAccessible::queryAccessibleInterface(w.tableWidget())->text(QAccessible::Value),
              "No line clears this hand any more");

    pressKey(w, Qt::Key_F1);  // any key ends the hint
    EXPECT_FALSE(marked(w));
}

TEST(HintTest, AnAnswerForATableThatMovedOnIsDropped) {
    WindowFixture w(false);
    started(w);
    pressKey(w, Qt::Key_H);
    pressKey(w, Qt::Key_Space);  // the stock turns before the answer is in
    QTest::qWait(300);
    QCoreApplication::processEvents();
    EXPECT_FALSE(marked(w));
}

}  // namespace
