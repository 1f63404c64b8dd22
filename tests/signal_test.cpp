// Logout, Ctrl+C or a kill's SIGTERM end the real window with one save and
// no box, so what the player did since the last save reaches the file and
// nothing waits on a player who is gone.

#include <unistd.h>

#include <gtest/gtest.h>
#include <QAction>
#include <QEvent>
#include <QTimer>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <optional>
#include <string>

#include "app/window/signal_closer.h"
#include "game/kept_game.h"
#include "platform/ini_file.h"
#include "platform/write_ops.h"
#include "tests/support/lock_holder.h"
#include "tests/support/window_fixture.h"

using testing_support::WindowFixture;

namespace {

using testing_support::LockHolder;

std::string stored(const WindowFixture& w, const std::string& section, const std::string& key) {
    return platform::IniFile(w.statsPath).ReadString(section, key, "<missing>");
}

// What main() does on a signal: end the window, keeping what went wrong.
struct Closer {
    explicit Closer(WindowFixture& w)
        : closer([this, &w] {
              ++received;
              w.form->endOnSignal([this](const std::optional<std::string>& why) {
                  ++ended;
                  failure = why;
              });
          }) {}
    int received = 0;
    int ended = 0;
    std::optional<std::string> failure;
    app::SignalCloser closer;
};

// Counts the paint events a widget gets.
struct PaintCount : QObject {
    int paints = 0;
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            ++paints;
        }
        return false;
    }
};

// TESTER finishes a game (saved at once), then Change User signs ZOE in:
// from then on the file is behind the window until it closes.
void playThenChangeUser(WindowFixture& w) {
    w.table().Score = 40;
    w.action("New1")->trigger();
    w.dialogs.names.push_back(std::string("zoe"));
    w.action("HighScores1")->trigger();
    ASSERT_EQ(stored(w, "game", "user"), "TESTER");
    ASSERT_EQ(stored(w, "ZOE", "games"), "<missing>");
}

void expectEverythingStored(const WindowFixture& w) {
    EXPECT_EQ(stored(w, "game", "user"), "ZOE");
    EXPECT_EQ(stored(w, "game", "high"), "40");
    EXPECT_EQ(stored(w, "game", "name"), "TESTER");
    EXPECT_EQ(stored(w, "TESTER", "games"), "1");
    EXPECT_EQ(stored(w, "TESTER", "total"), "40");
    EXPECT_EQ(stored(w, "ZOE", "games"), "0");
    EXPECT_EQ(stored(w, "ZOE", "total"), "0");
}

class SignalTest : public testing::TestWithParam<int> {};

TEST_P(SignalTest, ClosesTheWindowOnceAndLosesNothing) {
    WindowFixture w;
    playThenChangeUser(w);
    Closer closer(w);

    ASSERT_EQ(std::raise(GetParam()), 0);
    EXPECT_TRUE(QTest::qWaitFor([&] { return closer.received > 0; }, 2000));
    QCoreApplication::processEvents();

    EXPECT_EQ(closer.received, 1);
    EXPECT_EQ(closer.failure, std::nullopt);
    EXPECT_TRUE(w.dialogs.abandoned);
    EXPECT_EQ(w.closeRuns(), 1);
    EXPECT_FALSE(w.form->isVisible());
    expectEverythingStored(w);
}

INSTANTIATE_TEST_SUITE_P(Signals, SignalTest, testing::Values(SIGTERM, SIGINT, SIGHUP),
                         [](const testing::TestParamInfo<int>& p) {
                             return std::string(p.param == SIGTERM  ? "Term"
                                                : p.param == SIGINT ? "Int"
                                                                    : "Hup");
                         });

// Every file replacement fails, as on a full disk.
class DiskFull : public platform::WriteOps {
  public:
    int create(int, const std::string&, mode_t) override {
        errno = ENOSPC;
        return -1;
    }
};

TEST(SignalCloseTest, ASignalOnAFullDiskEndsWithoutABoxAndReportsWhy) {
    WindowFixture w;
    playThenChangeUser(w);
    Closer closer(w);
    {
        DiskFull full;
        const testing_support::SwitchableWriteOps::Fault installed(w.writeOps, full);
        ASSERT_EQ(std::raise(SIGTERM), 0);
        EXPECT_TRUE(QTest::qWaitFor([&] { return closer.received > 0; }, 2000));
    }

    EXPECT_FALSE(w.form->isVisible());
    EXPECT_EQ(closer.failure,
              "Unable to write to brindlow.ini (" + w.statsPath + ": No space left on device)");
    EXPECT_TRUE(w.dialogs.ofKind("Error").empty());
    EXPECT_TRUE(w.dialogs.ofKind("FailedSave").empty());
    EXPECT_EQ(stored(w, "game", "user"), "TESTER");

    // A second signal finds nothing left to do.
    ASSERT_EQ(std::raise(SIGTERM), 0);
    EXPECT_TRUE(QTest::qWaitFor([&] { return closer.received > 1; }, 2000));
    EXPECT_EQ(closer.failure, std::nullopt);
    EXPECT_EQ(w.closeRuns(), 1);
}

// A SIGTERM mid-game keeps the table; the same player's next start lays it
// out again and says so, and the first move takes the line away.
TEST(SignalCloseTest, AGameEndedBySigtermIsBackAtTheNextStart) {
    testing_support::TempDir data;
    // The game written whole: deal, moves, Undo and Redo, table, score.
    std::string before;
    {
        WindowFixture w(false);
        w.keptGames.emplace(data.path());
        w.open();
        w.waitForStart();
        for (int i = 0; i < 6; ++i) {
            const int column = w.playableColumn();
            w.form->play(column != 0 ? game::Move::ofColumn(column) : game::Move::stock());
        }
        ASSERT_GT(w.game().table().HistoryTop, 1);
        before = game::writeKeptGame(*game::keptGameOf(w.game(), "TESTER", false, 0));
        Closer closer(w);
        ASSERT_EQ(std::raise(SIGTERM), 0);
        ASSERT_TRUE(QTest::qWaitFor([&] { return closer.ended > 0; }, 5000));
        EXPECT_EQ(closer.failure, std::nullopt);
    }
    WindowFixture next(false);
    next.dealTime = {3, 4, 5, 6};
    next.keptGames.emplace(data.path());
    next.open();
    next.waitForStart();
    EXPECT_EQ(game::writeKeptGame(*game::keptGameOf(next.game(), "TESTER", false, 0)), before);
    EXPECT_EQ(next.tableWidget()->noticeText(), QString::fromLatin1(flow::kGameBackLine));
    EXPECT_EQ(next.tableWidget()->lastAnnouncement(), QString::fromLatin1(flow::kGameBackLine));
    EXPECT_FALSE(next.keptGames->take("TESTER").has_value()) << "taken at the start";

    next.form->play(game::Move::undo());
    EXPECT_EQ(next.tableWidget()->noticeText(), QString());
}

// One closer at a time, and what was there before it comes back after it.
TEST(SignalCloseTest, OneAtATimeAndThePreviousActionsReturn) {
    struct sigaction mine {};
    mine.sa_handler = SIG_IGN;
    sigemptyset(&mine.sa_mask);
    struct sigaction before {};
    ASSERT_EQ(::sigaction(SIGHUP, &mine, &before), 0);
    {
        app::SignalCloser first([] {});
        app::SignalCloser second([] {});
        EXPECT_TRUE(first.active());
        EXPECT_FALSE(second.active());
        struct sigaction now {};
        ASSERT_EQ(::sigaction(SIGHUP, nullptr, &now), 0);
        EXPECT_NE(now.sa_handler, SIG_IGN);
    }
    struct sigaction after {};
    ASSERT_EQ(::sigaction(SIGHUP, &before, &after), 0);
    EXPECT_EQ(after.sa_handler, SIG_IGN);
    app::SignalCloser again([] {});
    EXPECT_TRUE(again.active()) << "a new one installs once the old one is gone";
}

// A game that ends while another program's save holds the lock: the window
// repaints while its save waits, and once the lock is free the game is
// stored and the high score congratulated, in that order.
TEST(SaveWaitTest, TheWindowPaintsWhileItsSaveWaitsAndGoesOnAfterIt) {
    WindowFixture w;
    LockHolder holder(w.statsPath);
    PaintCount count;
    w.tableWidget()->installEventFilter(&count);
    int paintsWhileWaiting = -1;
    QTimer::singleShot(300, [&] {
        count.paints = 0;
        w.tableWidget()->update();  // as an uncovered window would be asked
    });
    QTimer::singleShot(700, [&] {
        paintsWhileWaiting = count.paints;
        EXPECT_EQ(stored(w, "TESTER", "games"), "<missing>") << "saved before the lock was free";
        EXPECT_TRUE(w.dialogs.ofKind("MessageDlg").empty()) << "a box before the save";
        holder.release();
    });
    w.table().Score = 40;
    w.action("New1")->trigger();

    EXPECT_GT(paintsWhileWaiting, 0);
    EXPECT_EQ(stored(w, "TESTER", "games"), "1");
    EXPECT_EQ(stored(w, "game", "high"), "40");
    EXPECT_EQ(w.dialogs.ofKind("MessageDlg").size(), 1u);
    EXPECT_TRUE(w.dialogs.ofKind("Error").empty());
}

// A signal while a save waits for a lock that is never let go: the wait is
// cut short, the window ends once that save is out of the way, with one more
// attempt that does not wait again, and says why nothing was stored.
TEST(SaveWaitTest, ASignalDuringAWaitingSaveEndsTheWindowOnceAndSoon) {
    WindowFixture w;
    LockHolder holder(w.statsPath);
    Closer closer(w);
    std::chrono::steady_clock::time_point signalled{};
    QTimer::singleShot(200, [&] {
        signalled = std::chrono::steady_clock::now();
        std::raise(SIGTERM);
    });
    w.table().Score = 40;
    w.action("New1")->trigger();
    ASSERT_TRUE(QTest::qWaitFor([&] { return closer.ended > 0; }, 10000));
    const auto took = std::chrono::steady_clock::now() - signalled;

    EXPECT_EQ(closer.received, 1);
    EXPECT_EQ(closer.ended, 1);
    EXPECT_EQ(w.closeRuns(), 1);
    EXPECT_FALSE(w.form->isVisible());
    EXPECT_EQ(closer.failure, "Unable to write to brindlow.ini (" + w.statsPath +
                                  ": The file is kept locked by another program)");
    // Well before the 3 s a save waits for a lock otherwise, let alone two.
    EXPECT_LT(took, std::chrono::milliseconds(2500));
    EXPECT_EQ(stored(w, "TESTER", "games"), "<missing>");
}

// A signal while a save waits for a lock whose holder keeps reporting that
// it is at work, so the wait would otherwise go on: the signal still ends
// it within a second or so, and the window with it.
TEST(SaveWaitTest, ASignalEndsAWaitForAHolderThatKeepsMoving) {
    WindowFixture w;
    LockHolder holder(w.statsPath);
    QTimer moving;
    QObject::connect(&moving, &QTimer::timeout, [&] { holder.lock().progressed(); });
    moving.start(50);
    Closer closer(w);
    std::chrono::steady_clock::time_point signalled{};
    QTimer::singleShot(300, [&] {
        signalled = std::chrono::steady_clock::now();
        std::raise(SIGTERM);
    });
    w.table().Score = 40;
    w.action("New1")->trigger();
    ASSERT_TRUE(QTest::qWaitFor([&] { return closer.ended > 0; }, 10000));
    const auto took = std::chrono::steady_clock::now() - signalled;
    moving.stop();

    EXPECT_EQ(closer.ended, 1);
    EXPECT_FALSE(w.form->isVisible());
    EXPECT_EQ(closer.failure, "Unable to write to brindlow.ini (" + w.statsPath +
                                  ": The file is kept locked by another program)");
    EXPECT_LT(took, std::chrono::milliseconds(2500));
    EXPECT_EQ(stored(w, "TESTER", "games"), "<missing>");
}

}  // namespace
