// Game/Statistics...: the window that lists every player of the statistics
// file, on the real window and the real file.

#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>
#include <QAccessible>
#include <QApplication>
#include <QDateTime>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <string>

#include "app/dialogs/score_chart.h"
#include "app/dialogs/statistics_window.h"
#include "history/game_history.h"
#include "tests/support/lock_holder.h"
#include "tests/support/temp_dir.h"
#include "tests/support/window_fixture.h"

namespace {

using app::StatisticsWindow;
using testing_support::WindowFixture;

// One section for each way a count can be odd. [game] and [options] carry settings and must not
// turn into rows. The second spelling, [ann], must not replace [ANN]: the tests expect 10 games
// for it, not 99. The byte \xE9 is an e with an acute accent in Latin-1, and the bracket after it
// ends the escape because it is no hex digit.
const char* const kSeveralPlayers =
    "[game]\r\nuser=BOB\r\nhigh=120\r\nname=ann\r\n"
    "[ANN]\r\ngames=10\r\ntotal=100\r\n"
    "[Bob]\r\ngames=2\r\ntotal=5\r\n"
    "[CAROL]\r\ngames=lots\r\ntotal=50\r\n"
    "[DAN]\r\ngames=-3\r\ntotal=30\r\n"
    "[EVE]\r\ngames=99999999999\r\ntotal=7\r\n"
    "[FRED]\r\ngames=0x10\r\ntotal=$20\r\n"
    "[GIL]\r\ngames=4\r\ntotal=-10\r\n"
    "[MAX]\r\ngames=1\r\ntotal=2147483647\r\n"
    "[Jos\xE9]\r\ngames=9\r\ntotal=87\r\n"
    "[options]\r\nsound=on\r\n"
    "[ann]\r\ngames=99\r\ntotal=99\r\n";

// Counts the opens that start a read of the file.
class CountingOps : public platform::WriteOps {
  public:
    // Goes up before the call is passed on, so an open that fails counts as well.
    int opens = 0;
    int openToRead(int dir, const std::string& name) override {
        ++opens;
        return WriteOps::openToRead(dir, name);
    }
};

// Runs look on the statistics window that open brings up, then closes it
// with Escape as a player would. False when no such window came up.
bool withStatistics(const std::function<void()>& open,
                    const std::function<void(StatisticsWindow&, QTableWidget&)>& look) {
    // The window is expected to be modal, so open does not return until it is closed. The look
    // therefore has to run from a timer inside the window's own event loop, and seen is final once
    // open is back. If open returns without a window, the timer ends with this function and the
    // result is false.
    bool seen = false;
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        // With no modal widget up yet, or one of another class, the cast gives null and the next
        // tick, 10 ms later, tries again.
        auto* window = dynamic_cast<StatisticsWindow*>(QApplication::activeModalWidget());
        if (window == nullptr || !window->isVisible()) {
            return;
        }
        // Stopped before look runs: look may spin the event loop itself, and another tick would
        // then start a second look inside the first.
        poll.stop();
        seen = true;
        look(*window, *window->findChild<QTableWidget*>("StatisticsTable"));
        QTest::keyClick(window, Qt::Key_Escape);
        if (window->isVisible()) {
            ADD_FAILURE() << "Escape left the window open";
            // Without this the modal loop would go on and the test would hang in open instead of
            // reporting the failure above.
            window->reject();
        }
    });
    // Has to be running before open, which blocks while the window is up.
    poll.start();
    open();
    return seen;
}

QString summaryOf(const StatisticsWindow& window) {
    return window.findChild<QLabel*>("StatisticsSummary")->text();
}

// The texts of a row as the player reads them, not the numbers behind them, so rounding and blank
// cells are part of what is compared. The name is left out because rowsOf uses it as the key.
struct Shown {
    QString games;
    QString average;
    QString highScore;
    bool bold;
    // Compares all four members, which lets EXPECT_EQ compare whole maps of rows.
    bool operator==(const Shown&) const = default;
};

// Keyed by player name, so a comparison does not depend on the order the table is sorted in. Two
// rows with the same name would fall together here, the lower one winning.
std::map<QString, Shown> rowsOf(const QTableWidget& table) {
    std::map<QString, Shown> rows;
    for (int row = 0; row < table.rowCount(); ++row) {
        rows[table.item(row, StatisticsWindow::kPlayerColumn)->text()] = {
            table.item(row, StatisticsWindow::kGamesColumn)->text(),
            table.item(row, StatisticsWindow::kAverageColumn)->text(),
            table.item(row, StatisticsWindow::kHighScoreColumn)->text(),
            table.item(row, StatisticsWindow::kPlayerColumn)->font().bold()};
    }
    return rows;
}

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of Shown.
// A failed comparison then prints the cell texts rather than raw bytes.
void PrintTo(const Shown& s, std::ostream* os) {
    *os << "{" << s.games.toStdString() << ", " << s.average.toStdString() << ", "
        << s.highScore.toStdString() << ", " << s.bold << "}";
}

// The window over a file that holds text, signed in as player.
struct Signed {
    // The file is written and the name queued before the window opens, so both are in place for
    // its start. An empty text writes nothing, which is how a test asks for a missing file.
    Signed(const std::string& text, const char* player) : w(false) {
        if (!text.empty()) {
            testing_support::writeAll(w.statsPath, text);
        }
        w.dialogs.names = {std::string(player)};
        w.open();
        w.waitForStart();
    }
    WindowFixture w;
};

TEST(StatisticsWindowTest, TheMenuItemListsEveryPlayerFromOneReadOfTheFile) {
    Signed s(kSeveralPlayers, "bob");
    CountingOps counting;
    // Put in place after the window has started, so reads made during the start are not in the
    // count.
    const testing_support::SwitchableWriteOps::Fault watch(s.w.writeOps, counting);
    // The average is total / games, with halves going to the even neighbour. FRED shows both hex
    // spellings: 0x10 is 16 and $20 is 32, so 32 / 16 gives 2. Where the count is read as 0 the
    // average is 0 as well, whatever the total says.
    const std::map<QString, Shown> expected = {
        {"ANN", {"10", "10", "120", false}},  // the holder, named in another case
        {"Bob", {"2", "2", "", true}},        // signed in as BOB; 2.5 to the even 2
        {"CAROL", {"0", "0", "", false}},     // no number
        {"DAN", {"-3", "0", "", false}},      // a negative count shows no average
        {"EVE", {"0", "0", "", false}},       // past 32 bits
        {"FRED", {"16", "2", "", false}},     // hex
        {"GIL", {"4", "-2", "", false}},      // -2.5 to the even -2
        {"MAX", {"1", "2147483647", "", false}},
        // A code-page name; 9.67 to the nearest 10, not cut to 9.
        {QString::fromUtf8("Jos\xC3\xA9"), {"9", "10", "", false}},
    };
    bool looked = false;
    EXPECT_TRUE(withStatistics([&] { s.w.action("Statistics1")->trigger(); },
                               [&](StatisticsWindow& window, QTableWidget& table) {
                                   looked = true;
                                   EXPECT_EQ(rowsOf(table), expected);
                                   // The holder is spelled as the name entry in [game] has it,
                                   // while the row for the same player shows the section's ANN.
                                   EXPECT_EQ(summaryOf(window), "High score: 120, held by ann.");
                                   EXPECT_EQ(window.windowTitle(), "Statistics");
                               }));
    EXPECT_TRUE(looked);
    // Checked before the window is opened a second time below, since that may read the file again.
    EXPECT_EQ(counting.opens, 1);
    // F4, the key the menu shows, opens it too.
    s.w.form->activateWindow();
    // Activation comes through the event loop, so the key is sent once the form is known to be
    // active.
    ASSERT_TRUE(QTest::qWaitForWindowActive(s.w.form.get()));
    // The return value alone says that the key brought the window up, so there is nothing to look
    // at inside.
    EXPECT_TRUE(withStatistics([&] { QTest::keyClick(s.w.form.get(), Qt::Key_F4); },
                               [](StatisticsWindow&, QTableWidget&) {}));
}

TEST(StatisticsWindowTest, AClickOnAHeaderSortsByItsColumnNumbersAsNumbers) {
    Signed s(kSeveralPlayers, "bob");
    // Reads a column from the top row down, which after a sort is the order on the screen.
    const auto column = [](const QTableWidget& table, int c) {
        QStringList values;
        for (int row = 0; row < table.rowCount(); ++row) {
            values << table.item(row, c)->text();
        }
        return values;
    };
    struct Case {
        StatisticsWindow::Column column;
        QStringList firstClick;  // the first click on a figure puts the highest first
        QStringList secondClick;
    };
    const QString jose = QString::fromUtf8("Jos\xC3\xA9");
    // The clicks add up on one window, so the order of the cases matters: the player column comes
    // first because the window opens sorted by it. The figures are chosen to tell numbers from
    // text: as text, 9 would stand above 16 and 10, and -3 would not reliably fall below 0. A
    // blank high score sorts below 120.
    const Case cases[] = {
        // The names start sorted from A, so the first click turns them round.
        {StatisticsWindow::kPlayerColumn,
         {"MAX", jose, "GIL", "FRED", "EVE", "DAN", "CAROL", "Bob", "ANN"},
         {"ANN", "Bob", "CAROL", "DAN", "EVE", "FRED", "GIL", jose, "MAX"}},
        {StatisticsWindow::kGamesColumn,
         {"16", "10", "9", "4", "2", "1", "0", "0", "-3"},
         {"-3", "0", "0", "1", "2", "4", "9", "10", "16"}},
        {StatisticsWindow::kAverageColumn,
         {"2147483647", "10", "10", "2", "2", "0", "0", "0", "-2"},
         {"-2", "0", "0", "0", "2", "2", "10", "10", "2147483647"}},
        {StatisticsWindow::kHighScoreColumn,
         {"120", "", "", "", "", "", "", "", ""},
         {"", "", "", "", "", "", "", "", "120"}},
    };
    EXPECT_TRUE(withStatistics(
        [&] { s.w.action("Statistics1")->trigger(); },
        [&](StatisticsWindow&, QTableWidget& table) {
            // The window opens in the order that the second click on the player column comes back
            // to.
            EXPECT_EQ(column(table, StatisticsWindow::kPlayerColumn), cases[0].secondClick);
            QHeaderView* header = table.horizontalHeader();
            const auto clickHeader = [&](int c) {
                // Section positions are relative to the header's viewport, so the click goes
                // there, at the middle of the section and away from the edges, where a press would
                // start a resize.
                QTest::mouseClick(
                    header->viewport(), Qt::LeftButton, {},
                    QPoint(header->sectionViewportPosition(c) + header->sectionSize(c) / 2,
                           header->height() / 2));
            };
            for (const Case& c : cases) {
                SCOPED_TRACE(c.column);
                clickHeader(c.column);
                EXPECT_EQ(column(table, c.column), c.firstClick);
                clickHeader(c.column);
                EXPECT_EQ(column(table, c.column), c.secondClick);
            }
            // A row keeps its cells together whatever the order.
            const std::map<QString, Shown> rows = rowsOf(table);
            // Eight sorts have gone by at this point, two for each of the four columns. A sort
            // that moved single cells would have mixed another player's figures into this row.
            EXPECT_EQ(rows.at("GIL"), (Shown{"4", "-2", "", false}));
        }));
}

TEST(StatisticsWindowTest, NothingInItCanBeEdited) {
    Signed s(kSeveralPlayers, "bob");
    EXPECT_TRUE(
        withStatistics([&] { s.w.action("Statistics1")->trigger(); },
                       [&](StatisticsWindow&, QTableWidget& table) {
                           // The table's triggers and the items' flags are checked apart, since
                           // either could be changed without the other.
                           EXPECT_EQ(table.editTriggers(), QAbstractItemView::NoEditTriggers);
                           for (int row = 0; row < table.rowCount(); ++row) {
                               for (int c = 0; c < StatisticsWindow::kColumns; ++c) {
                                   EXPECT_FALSE(table.item(row, c)->flags() & Qt::ItemIsEditable);
                               }
                           }
                           // Row 1 is Bob in the opening order by name, and this cell reads 2.
                           const QRect cell = table.visualItemRect(table.item(1, 1));
                           // A double click, F2 and plain typing are the usual ways to start an
                           // edit in an item view, so all three are tried on the real widget.
                           QTest::mouseDClick(table.viewport(), Qt::LeftButton, {}, cell.center());
                           QTest::keyClick(&table, Qt::Key_F2);
                           QTest::keyClicks(&table, "7");
                           // Qt's default delegate edits text in a QLineEdit below the table.
                           // Finding none means no editor opened, and the unchanged 2 shows that
                           // the typed 7 went nowhere.
                           EXPECT_EQ(table.findChild<QLineEdit*>(), nullptr);
                           EXPECT_EQ(table.item(1, 1)->text(), "2");
                       }));
}

TEST(StatisticsWindowTest, AFileWithoutPlayersSaysNoGamesAreRecordedYet) {
    struct Case {
        const char* what;
        std::string text;  // empty: no file
        QString summary;
    };
    // The empty file holds a line break because an empty text would mean no file at all. In the
    // last case the high score has a holder but no section for him: the summary gets a second
    // line, yet no row is made up for ZOE.
    const Case cases[] = {
        {"no file", "", "No games are recorded yet."},
        {"an empty file", "\r\n", "No games are recorded yet."},
        {"a high score whose holder's section is gone", "[game]\r\nhigh=50\r\nname=ZOE\r\n",
         "No games are recorded yet.\nHigh score: 50, held by ZOE."},
    };
    // A fresh window for each case, so nothing written for one is found by the next.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Signed s(c.text, "bob");
        EXPECT_TRUE(withStatistics([&] { s.w.action("Statistics1")->trigger(); },
                                   [&](StatisticsWindow& window, QTableWidget& table) {
                                       EXPECT_EQ(table.rowCount(), 0);
                                       EXPECT_EQ(summaryOf(window), c.summary);
                                   }));
    }
}

// Every column is in view, and every row up to a screenful; past that the
// list scrolls and the window still fits on the screen.
TEST(StatisticsWindowTest, ItsSizeFitsWhatItLists) {
    // One and three players fit without scrolling; 40 is well past the limit of 15 rows.
    for (const int players : {1, 3, 40}) {
        SCOPED_TRACE(players);
        const std::string longName = "A VERY LONG NAME OF A PLAYER INDEED";
        // Built by appending: GCC 12 takes "x" + std::string for an
        // overlapping copy at -O3 (-Wrestrict).
        std::string text = "[game]\r\nhigh=7\r\nname=";
        text.append(longName).append("\r\n");
        // The first player gets the long name and is also the holder of the high score, so his row
        // fills all four columns and the summary line is long too. The others are P1, P2 and so
        // on.
        for (int i = 0; i < players; ++i) {
            text.append("[");
            if (i == 0) {
                text.append(longName);
            } else {
                text.append("P").append(std::to_string(i));
            }
            text.append("]\r\ngames=1234567\r\ntotal=9\r\n");
        }
        Signed s(text, "bob");
        EXPECT_TRUE(withStatistics(
            [&] { s.w.action("Statistics1")->trigger(); },
            [&](StatisticsWindow& window, QTableWidget& table) {
                // The header's length is the sum of the column widths; within the viewport's
                // width, no column needs scrolling sideways.
                EXPECT_LE(table.horizontalHeader()->length(), table.viewport()->width());
                const int rowHeight = table.rowHeight(0);
                // Whole rows only, as the division drops a part row. It takes all rows to be as
                // high as the first.
                const int inView = table.viewport()->height() / rowHeight;
                // 1 and 3 players give 1 and 3 rows in view; 40 players give 15.
                EXPECT_EQ(inView, std::min(players, 15));
                EXPECT_EQ(table.verticalScrollBar()->isVisible(), players > 15);
                EXPECT_LE(window.frameGeometry().height(), window.screen()->geometry().height());
                for (int c = 0; c < StatisticsWindow::kColumns; ++c) {
                    // Sorted by name, the long name starting with A comes before the P names, so
                    // row 0 is the widest one.
                    const QTableWidgetItem* cell = table.item(0, c);
                    EXPECT_GE(table.columnWidth(c),
                              table.fontMetrics().horizontalAdvance(cell->text()));
                }
            }));
    }
}

// Opened while another copy's save holds the lock, the window waits for it,
// goes on painting, and shows what that save stored.
TEST(StatisticsWindowTest, WaitsForASaveUnderWayAndShowsWhatItStored) {
    Signed s("[ANN]\r\ngames=1\r\ntotal=5\r\n", "bob");
    // Taken after the window has started, so it is the opening of Statistics that meets the lock.
    testing_support::LockHolder lock(s.w.statsPath);
    int paintsMeanwhile = 0;
    s.w.tableWidget()->onPaint = [&] { ++paintsMeanwhile; };
    // Both timers fire only if events are handled during the wait. This repaint is asked for at
    // 100 ms, well before the lock goes at 300 ms; a wait that blocked the thread would run
    // neither timer.
    QTimer::singleShot(100, [&] { s.w.tableWidget()->update(); });
    QTimer::singleShot(300, [&] {
        // Written while the lock is still held, as a real save would do. Released first, the
        // waiting window could read the old figures.
        testing_support::writeAll(s.w.statsPath, "[ANN]\r\ngames=2\r\ntotal=8\r\n");
        lock.release();
    });
    EXPECT_TRUE(withStatistics(
        [&] { s.w.action("Statistics1")->trigger(); },
        [&](StatisticsWindow&, QTableWidget& table) {
            // 8 / 2 gives 4. The file as it was at the start would show 1 game and an average of
            // 5.
            EXPECT_EQ(rowsOf(table), (std::map<QString, Shown>{{"ANN", {"2", "4", "", false}}}));
        }));
    EXPECT_GT(paintsMeanwhile, 0);
}

}  // namespace

// The game history below the list: the window made directly, on a real
// history file.
namespace {

using history::BestLine;
using history::GameRecord;

// Noon UTC falls on the same calendar day in zones less than 12 hours away, so the dates expected
// in the texts do not hang on the zone of the machine there.
std::int64_t middayOf(int year, int month, int day) {
    return QDateTime(QDate(year, month, day), QTime(12, 0), Qt::UTC).toSecsSinceEpoch();
}

// The list of players is separate from the history: a test can keep games for some of them and
// none for others, and the table still has three rows.
records::StoredPlayers threePlayers() {
    records::StoredPlayers stored;
    for (const char* name : {"ANN", "BOB", "CAROL"}) {
        stored.list.players.push_back({name, 1, 1, "1", false});
    }
    return stored;
}

// The name has to be that of a label the window does have, since the result of the lookup is used
// directly.
QString textOf(const QWidget& window, const char* name) {
    return window.findChild<QLabel*>(name)->text();
}

// The classes have no meta-object of their own, so they are found by name.
app::ScoreChart* chartOf(const QWidget& window) {
    // The lookup as a plain QWidget says nothing about the class, so the cast checks it.
    auto* chart = dynamic_cast<app::ScoreChart*>(window.findChild<QWidget*>("ScoreChart"));
    EXPECT_NE(chart, nullptr);
    return chart;
}

void clickRowOf(QTableWidget& table, const QString& player) {
    for (int row = 0; row < table.rowCount(); ++row) {
        QTableWidgetItem* item = table.item(row, StatisticsWindow::kPlayerColumn);
        if (item->text() == player) {
            // A real click on the viewport, so the selection goes the way a player's would. The
            // row has to be scrolled into view for the point to hit it.
            QTest::mouseClick(table.viewport(), Qt::LeftButton, {},
                              table.visualItemRect(item).center());
            return;
        }
    }
    ADD_FAILURE() << "no row for " << player.toStdString();
}

TEST(StatisticsHistoryTest, ShowsTheGamesOfThePlayerSignedInAndOfTheOneSelected) {
    testing_support::TempDir dir;
    history::GameHistory kept(dir / "history.sqlite");
    const std::int64_t day = middayOf(2027, 1, 2);
    // All on the same day, so the order of the games has to come from the order they were recorded
    // in. The last is filed under bob and belongs to BOB all the same: his hands are 1, 3, 0 and
    // 2, which is 6 / 4 = 1.5 on average. The negative score and the ANN game in between check
    // that neither upsets his list.
    const GameRecord games[] = {
        {"BOB", day, 11, 100, 1, std::nullopt},
        {"BOB", day, 12345, 812, 3, BestLine{BestLine::Kind::Cleared, 4}},
        {"ANN", day, 7, 50, 1, BestLine{BestLine::Kind::Blocked, 61}},
        {"BOB", day, 13, -20, 0, std::nullopt},
        {"bob", day, 14, 300, 2, std::nullopt},
    };
    for (const GameRecord& game : games) {
        ASSERT_TRUE(kept.record(game).ok());
    }
    const records::StoredPlayers stored = threePlayers();
    // The window opens on the history of the player passed as signed in, before any row is
    // clicked.
    StatisticsWindow window(stored, "BOB", nullptr, &kept);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    auto& table = *window.findChild<QTableWidget*>("StatisticsTable");
    auto& chart = *chartOf(window);
    // What the window showed before stays as it was.
    EXPECT_EQ(summaryOf(window), "No high score yet.");
    EXPECT_EQ(table.rowCount(), 3);

    struct Case {
        QString select;  // empty: as the window opens
        QString title;
        QString text;
        QString chartTitle;
        std::vector<std::int32_t> scores;
    };
    // Both kinds of best line are covered: the 4 of a cleared hand is read as stock cards left,
    // the 61 of a blocked one as points played. ANN's single game also checks the singular forms.
    const Case cases[] = {
        {"",
         "History of BOB",
         "Best game: 812 on 2027-01-02, deal 12345, 3 hands cleared; the best line from its "
         "last deal cleared it with 4 stock cards left.\n"
         "Hands cleared per game: 1.5 on average over 4 games; in the last 4: 1, 3, 0, 2.",
         "Scores of the last 4 games, oldest first:",
         {100, 812, -20, 300}},
        {"ANN",
         "History of ANN",
         "Best game: 50 on 2027-01-02, deal 7, 1 hand cleared; the best line from its last "
         "deal played 61 points before it was blocked.\n"
         "Hands cleared per game: 1.0 on average over 1 game; in the last 1: 1.",
         "Scores of the last 1 game, oldest first:",
         {50}},
        {"CAROL", "History of CAROL", "No games of CAROL are kept yet.", "", {}},
    };
    // The cases run on one window in this order. CAROL comes after ANN so that a chart left over
    // from the player before would show up.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title.toStdString());
        if (!c.select.isEmpty()) {
            clickRowOf(table, c.select);
        }
        EXPECT_EQ(textOf(window, "HistoryTitle"), c.title);
        EXPECT_EQ(textOf(window, "HistoryText"), c.text);
        EXPECT_EQ(chart.scores(), c.scores);
        // With no games the chart is hidden, and the title over it is not checked.
        EXPECT_EQ(chart.isVisible(), !c.scores.empty());
        if (!c.scores.empty()) {
            EXPECT_EQ(textOf(window, "HistoryChartTitle"), c.chartTitle);
        }
    }
    EXPECT_EQ(chart.accessibleName(), "Scores of the last games");
    // Back from CAROL, who has no games, to BOB: the description has to be built anew for the
    // selected player.
    clickRowOf(table, "BOB");
    EXPECT_EQ(chart.accessibleDescription(), "100, 812, -20, 300 (oldest first)");
}

TEST(StatisticsHistoryTest, SaysWhyTheHistoryIsMissingAndShowsTheListAsEver) {
    testing_support::TempDir dir;
    const std::string damaged = dir / "damaged.sqlite";
    // An SQLite database starts with a fixed header text, so 4096 letters x cannot be taken for
    // one.
    testing_support::writeAll(damaged, std::string(4096, 'x'));
    const std::string folder = dir / "folder.sqlite";
    // A directory where the file should be gives a failure of the system rather than of the
    // content, with a message of its own.
    std::filesystem::create_directory(folder);
    const struct {
        std::string path;
        QString text;
    } cases[] = {
        {damaged, QString::fromStdString(
                      "The game history is damaged and is left as it is: " + damaged + ".")},
        {folder, "The game history cannot be read: Is a directory."},
        {dir / "none.sqlite", "No games of BOB are kept yet."},
    };
    const records::StoredPlayers stored = threePlayers();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        history::GameHistory kept(c.path);
        StatisticsWindow window(stored, "BOB", nullptr, &kept);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        EXPECT_EQ(textOf(window, "HistoryText"), c.text);
        EXPECT_FALSE(chartOf(window)->isVisible());
        // Trouble with the history must not cost the player the list above it.
        EXPECT_EQ(window.findChild<QTableWidget*>("StatisticsTable")->rowCount(), 3);
        // The reason wraps rather than widening the window past the screen.
        EXPECT_LE(window.frameGeometry().width(), window.screen()->geometry().width());
    }
    // Compared after the window has read the file: the bytes must be as written, neither repaired
    // nor replaced by a new database.
    EXPECT_EQ(testing_support::readAll(damaged), std::string(4096, 'x'));
}

// The window's own history: a game ended through Game > New is in it when
// the menu item opens Statistics.
TEST(StatisticsHistoryTest, TheMenuItemShowsTheGameJustRecorded) {
    testing_support::WindowFixture w(false);
    // Set before the window opens, so the history is there from the start.
    w.history.emplace(w.dir.file("data/history.sqlite"));
    w.open();
    w.waitForStart();
    // Set directly in place of playing a game; the history is expected to show this 37 later.
    w.table().Score = 37;
    // Queued before New is triggered, because the question comes up while that call runs.
    w.dialogs.boxAnswers = {app::DialogResult::Yes};  // "Abort current game?"
    w.action("New1")->trigger();
    // Checked before Statistics opens, so a game that was never recorded is told apart from one
    // that is not shown.
    ASSERT_EQ(w.history->read("TESTER", 10).games, 1);
    bool looked = false;
    EXPECT_TRUE(withStatistics(
        [&] { w.action("Statistics1")->trigger(); },
        [&](StatisticsWindow& window, QTableWidget&) {
            looked = true;
            EXPECT_EQ(textOf(window, "HistoryTitle"), "History of TESTER");
            // Only the start is compared, as the date that follows is the day of the test run.
            EXPECT_TRUE(textOf(window, "HistoryText").startsWith("Best game: 37 on "))
                << textOf(window, "HistoryText").toStdString();
            EXPECT_EQ(chartOf(window)->scores(), std::vector<std::int32_t>{37});
        }));
    EXPECT_TRUE(looked);
}

TEST(StatisticsHistoryTest, WithoutAHistoryTheWindowHasNoPartForIt) {
    const records::StoredPlayers stored = threePlayers();
    // The history argument is left out here, and the panel and the chart must then not be made at
    // all, rather than made and hidden.
    StatisticsWindow window(stored, "BOB", nullptr);
    EXPECT_EQ(window.findChild<QWidget*>("HistoryPanel"), nullptr);
    EXPECT_EQ(window.findChild<QWidget*>("ScoreChart"), nullptr);
}

// A large font (or a scaled screen) would make the list and the history
// taller than the screen: the list gives up rows, and Close stays in reach.
TEST(StatisticsHistoryTest, OnAShortScreenTheListScrollsSoTheWindowFits) {
    testing_support::TempDir dir;
    history::GameHistory kept(dir / "history.sqlite");
    // A kept game for the signed-in player gives the history its text and chart, so it takes up
    // height that the list has to do without.
    ASSERT_TRUE(kept.record({"P1", middayOf(2027, 1, 2), 5, 120, 2, std::nullopt}).ok());
    records::StoredPlayers stored;
    for (int i = 0; i < 40; ++i) {
        stored.list.players.push_back({"P" + std::to_string(i), 1, 1, "1", false});
    }
    const QFont usual = QApplication::font();
    for (const int pixels : {12, 30}) {
        SCOPED_TRACE(pixels);
        QFont large = usual;
        large.setPixelSize(pixels);
        // Set before the window is made, so that its size is worked out with this font.
        QApplication::setFont(large);
        StatisticsWindow window(stored, "P1", nullptr, &kept);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        const QTableWidget& table = *window.findChild<QTableWidget*>("StatisticsTable");
        const int inView = table.viewport()->height() / table.rowHeight(0);
        // However tall the history gets, at least three rows stay in view; 15 is the limit with
        // any font.
        EXPECT_GE(inView, 3);
        EXPECT_LE(inView, 15);
        EXPECT_TRUE(table.verticalScrollBar()->isVisible());
        EXPECT_LE(window.frameGeometry().height(), window.screen()->availableGeometry().height());
        // The small font has room for the whole fifteen.
        if (pixels == 12) {
            // Guards the other way: rows must not be given up when there is room for them.
            EXPECT_EQ(inView, 15);
        }
    }
    QApplication::setFont(usual);
}

TEST(StatisticsHistoryTest, TheChartDrawsEachScoreFromTheZeroLine) {
    app::ScoreChart chart(nullptr);
    chart.resize(200, chart.height());
    // These run from -50 to 300, a span of 350, with a zero to check that no bar is drawn for it.
    const std::vector<std::int32_t> scores = {100, -50, 300, 0};
    chart.setScores(scores);
    const QImage image = chart.grab().toImage();
    const QColor bar = chart.palette().color(QPalette::Highlight);
    const int zero = chart.zeroLine();
    for (int i = 0; i < static_cast<int>(scores.size()); ++i) {
        SCOPED_TRACE(i);
        const QRect column = chart.column(i);
        const int x = column.center().x();
        int barPixels = 0;
        int above = 0;
        // Walks down the middle of the column and counts pixels in the bar colour. Positions in
        // the image are taken as positions in the chart, which holds at a device pixel ratio of 1.
        for (int y = 0; y < image.height(); ++y) {
            if (image.pixelColor(x, y) == bar) {
                ++barPixels;
                above += y < zero ? 1 : 0;
            }
        }
        // The span of 350 is spread over the height less 8 pixels. In an image 148 high that
        // leaves 140, so 100 gives 40 pixels, -50 gives 20 and 300 gives 120. The tolerance of 1
        // allows for rounding.
        const int expected =
            std::abs(scores[static_cast<std::size_t>(i)]) * (image.height() - 8) / 350;
        EXPECT_NEAR(barPixels, expected, 1);
        // A positive score has its whole bar above the zero line; a negative one or a zero has
        // nothing there.
        EXPECT_EQ(above, scores[static_cast<std::size_t>(i)] > 0 ? barPixels : 0);
    }
    // Bars stay apart, so equal scores in a row still read as so many games.
    EXPECT_LT(chart.barRect(0).right(), chart.barRect(1).left() - 1);
}

}  // namespace

namespace {

// A screen reader hears the signed-in player's mark (shown only in bold) and
// can leave the list by Tab to reach Close.
TEST(StatisticsWindowTest, TheSignedInMarkIsHeardAndTabLeavesTheListForClose) {
    Signed s(kSeveralPlayers, "bob");
    EXPECT_TRUE(withStatistics(
        [&] { s.w.action("Statistics1")->trigger(); },
        [](StatisticsWindow& window, QTableWidget& table) {
            QAccessibleInterface* list = QAccessible::queryAccessibleInterface(&table);
            // A failed ASSERT leaves only this lambda, so withStatistics still goes on to close
            // the window.
            ASSERT_NE(list, nullptr);
            QAccessibleTableInterface* cells = list->tableInterface();
            ASSERT_NE(cells, nullptr);
            QStringList marked;
            for (int row = 0; row < table.rowCount(); ++row) {
                QAccessibleInterface* cell = cells->cellAt(row, StatisticsWindow::kPlayerColumn);
                ASSERT_NE(cell, nullptr);
                const bool bold = table.item(row, StatisticsWindow::kPlayerColumn)->font().bold();
                const QString heard = cell->text(QAccessible::Name);
                // Holds both ways: a bold name must carry the words, and a name that is not bold
                // must not.
                EXPECT_EQ(heard.endsWith(" (signed in)"), bold) << heard.toStdString();
                if (bold) {
                    marked << heard;
                    EXPECT_EQ(cell->text(QAccessible::Description), "signed in");
                }
            }
            EXPECT_EQ(marked, QStringList{"Bob (signed in)"});

            table.setFocus(Qt::TabFocusReason);
            // Focus arrives through the event loop, and the Tab keys below would go astray without
            // it.
            ASSERT_TRUE(QTest::qWaitFor([&] { return table.hasFocus(); }, 2000));
            // Starts from the first cell, so that Tab moving from cell to cell would run past the
            // end of row 0 within the six presses and show up below.
            table.setCurrentCell(0, 0);
            auto* close = window.findChild<QPushButton*>("Close");
            ASSERT_NE(close, nullptr);
            // Tab moves on from the list (through any part between) to Close.
            for (int tabs = 0; tabs < 6 && !close->hasFocus(); ++tabs) {
                // Sent to whatever has the focus at that moment, since it moves on with each
                // press.
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
                EXPECT_EQ(table.currentRow(), 0) << "Tab moved within the list";
            }
            EXPECT_TRUE(close->hasFocus());
        }));
}

}  // namespace
