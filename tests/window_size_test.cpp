// The window grows: the table scales to fit the green and stays centred on
// it, presses and boxes find the same table points as at the designed size,
// and the size the player chose comes back at the next start.

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <QAccessible>
#include <QFrame>
#include <QMenuBar>
#include <QScreen>
#include <QWindow>
#include <filesystem>
#include <fstream>
#include <vector>

#include "app/table/table_fit.h"
#include "app/window/window_settings.h"
#include "cards/render/card_art.h"
#include "tests/support/painted_card.h"
#include "tests/support/window_fixture.h"

using testing_support::readAll;
using testing_support::showsFace;
using testing_support::TempDir;
using testing_support::WindowFixture;

namespace {

constexpr QSize kTable(app::kClientWidth, app::kTableHeight);
const QColor kGreen(0, 128, 0);

// Gives the window a client area (table and status bar) of this size.
void resizeClient(WindowFixture& w, QSize client) {
    const int bar = w.form->menuBar()->height();
    w.form->resize(client.width(), client.height() + bar);
    EXPECT_TRUE(QTest::qWaitFor([&] { return w.form->centralWidget()->size() == client; }, 2000));
}

// Caps this process's address space, unless a sanitizer reserves its own
// vast shadow of it.
#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define BRINDLOW_SHADOW_MEMORY 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define BRINDLOW_SHADOW_MEMORY 1
#endif
void holdAddressSpaceTo(rlim_t bytes) {
#ifndef BRINDLOW_SHADOW_MEMORY
    const rlimit limit{bytes, bytes};
    ASSERT_EQ(setrlimit(RLIMIT_AS, &limit), 0);
#else
    (void)bytes;
#endif
}

QSize greenOf(QSize green) {
    return green + QSize(0, app::kStatusBarHeight);
}

void writeFile(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// The bottom card of column c, and where it lies on the table.
struct Spot {
    cards::CardId card;
    QPoint at;
};
Spot bottomOf(const WindowFixture& w, int c) {
    const game::TColumn& column = w.table().Columns[c];
    const cards::CardId card = column.Cards[column.Count];
    return {card, QPoint(w.store.GetCardX(card), w.store.GetCardY(card))};
}

TEST(TableFitTest, ScalesInEighthsToTheLargestThatFitsAndCentres) {
    struct Case {
        QSize area;
        qreal scale;
        QPoint origin;
    };
    const Case cases[] = {
        {{542, 307}, 1.0, {0, 0}},
        {{1084, 614}, 2.0, {0, 0}},
        {{1084, 800}, 2.0, {0, 93}},
        {{1300, 614}, 2.0, {108, 0}},
        {{813, 461}, 1.5, {0, 0}},
        {{700, 395}, 1.25, {11, 5}},
        {{600, 307}, 1.0, {29, 0}},
        {{1280, 980}, 2.25, {30, 144}},
        // Past the ceiling the table stays at it, centred: a 4K screen is
        // filled, anything larger shows green around it.
        {{3794, 2149}, 7.0, {0, 0}},
        {{7680, 4320}, 7.0, {1943, 1085}},
        {{65535, 65535}, 7.0, {30870, 31693}},
        {{65535, 400}, 1.25, {32428, 8}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.area.width() << "x" << c.area.height());
        const app::TableFit fit = app::TableFit::of(c.area, kTable);
        EXPECT_EQ(fit.scale, c.scale);
        EXPECT_EQ(fit.origin, c.origin);
        // The table's corners map back to its first and last pixels, and the
        // green just outside them lies off the table.
        const QPointF last =
            QPointF(fit.origin) + QPointF(kTable.width(), kTable.height()) * c.scale;
        EXPECT_EQ(fit.toTable(QPointF(fit.origin)), QPoint(0, 0));
        EXPECT_EQ(fit.toTable(last - QPointF(0.5, 0.5)), QPoint(541, 306));
        EXPECT_EQ(fit.toTable(QPointF(fit.origin) - QPointF(0.5, 0.5)), QPoint(-1, -1));
        EXPECT_EQ(fit.toTable(last), QPoint(542, 307));
        EXPECT_EQ(fit.toTable(QPointF(fit.toWidget(QPoint(100, 250)))), QPoint(100, 250));
    }
}

TEST(TableFitTest, TheCeilingIsSevenDevicePixelsPerTablePixelInWholeSteps) {
    struct Case {
        qreal ratio;
        qreal ceiling;
    };
    // A ratio no screen has (none, or one that would put the table below
    // its own size) still leaves the table at least at its own size.
    for (const Case c : {Case{1.0, 7.0}, Case{2.0, 3.5}, Case{1.25, 5.5}, Case{3.0, 2.25},
                         Case{8.0, 1.0}, Case{0.0, 7.0}, Case{-1.0, 7.0}}) {
        SCOPED_TRACE(testing::Message() << "ratio " << c.ratio);
        EXPECT_EQ(app::TableFit::maxScale(c.ratio), c.ceiling);
        const app::TableFit fit = app::TableFit::of({65535, 65535}, kTable, c.ceiling);
        EXPECT_EQ(fit.scale, c.ceiling);
        EXPECT_EQ(fit.origin, QPoint(static_cast<int>((65535 - 542 * c.ceiling) / 2),
                                     static_cast<int>((65535 - 307 * c.ceiling) / 2)));
    }
}

TEST(WindowSizeTest, TableScalesToTheGreenWithCrispCardsAndANormalStatusBar) {
    WindowFixture w;
    const int bar = w.form->menuBar()->height();
    const Spot spot = bottomOf(w, 1);
    struct Case {
        QSize green;
        qreal scale;
        QPoint origin;
    };
    for (const Case& c : {Case{{1084, 614}, 2.0, {0, 0}}, Case{{1084, 800}, 2.0, {0, 93}},
                          Case{{813, 461}, 1.5, {0, 0}}}) {
        SCOPED_TRACE(testing::Message() << c.green.width() << "x" << c.green.height());
        resizeClient(w, greenOf(c.green));
        app::TableWidget* table = w.tableWidget();
        EXPECT_EQ(table->geometry(), QRect(QPoint(0, 0), c.green));
        EXPECT_EQ(table->fit().scale, c.scale);
        EXPECT_EQ(table->fit().origin, c.origin);
        // The menu bar and the status bar keep their height; the status
        // bar's boxes keep their places from the left.
        EXPECT_EQ(w.form->menuBar()->height(), bar);
        EXPECT_EQ(w.child<QFrame>("Panel2")->geometry(),
                  QRect(0, c.green.height(), c.green.width(), app::kStatusBarHeight));
        EXPECT_EQ(w.label("Panel5")->geometry(), QRect(506, 3, 34, 19));

        const QImage image = table->grab().toImage();
        EXPECT_EQ(image.pixelColor(1, 1), kGreen);
        EXPECT_EQ(image.pixelColor(c.green.width() - 2, c.green.height() - 2), kGreen);
        // The card is the art drawn for the scale, not the 1x art stretched.
        cards::CardArt art(c.scale);
        EXPECT_TRUE(showsFace(image, art.face(spot.card).toImage(),
                              c.origin + (QPointF(spot.at) * c.scale).toPoint()));
    }
}

TEST(WindowSizeTest, APressFindsTheTablePointItStandsOver) {
    WindowFixture w;
    resizeClient(w, greenOf({1084, 800}));
    const app::TableFit fit = w.tableWidget()->fit();
    ASSERT_EQ(fit.scale, 2.0);
    ASSERT_EQ(fit.origin, QPoint(0, 93));
    const int c = w.playableColumn();
    ASSERT_NE(c, 0) << "this deal has a column card that plays";
    const int left = game::columnX(c) + 30;

    // On the green above and below the table, where the rules would read a
    // column's band (a negative y) or the stock zone: nothing happens.
    for (const QPoint at : {QPoint(2 * left, 40), QPoint(40, 93 + 614 + 40)}) {
        SCOPED_TRACE(testing::Message() << at.x() << "," << at.y());
        const game::Table before = w.table();
        QTest::mouseClick(w.tableWidget(), Qt::LeftButton, Qt::NoModifier, at);
        EXPECT_EQ(w.table().StockCount, before.StockCount);
        EXPECT_EQ(w.table().CardsLeft, before.CardsLeft);
    }

    const int cardsLeft = w.table().CardsLeft;
    QTest::mouseClick(w.tableWidget(), Qt::LeftButton, Qt::NoModifier,
                      fit.toWidget(QPoint(left, 100)));
    EXPECT_EQ(w.table().CardsLeft, cardsLeft - 1);
    EXPECT_EQ(w.table().History[w.table().HistoryTop].Column, c);
    QTest::mouseClick(w.tableWidget(), Qt::LeftButton, Qt::NoModifier,
                      fit.toWidget(QPoint(100, 250)));
    EXPECT_EQ(w.table().StockCount, 18);
}

// The largest X window there can be: the window is brought back to what a
// screen can show, the table stays at its ceiling, centred, and presses
// still find their cards.
TEST(WindowSizeTest, AHugeWindowComesBackToTheCeilingAndStillPlays) {
    // Were the size kept, the window's back buffer alone would be 17 GB:
    // held to less, the fault fails this test instead of the machine.
    holdAddressSpaceTo(8LL << 30);
    WindowFixture w;
    // As a window system that ignores the window's largest size would
    // (a script, or a window manager that pays the hint no heed).
    w.form->windowHandle()->setMaximumSize(QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));
    w.form->windowHandle()->resize(65535, 65535);
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.form->width() > 1000; }, 5000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.form->width() < 65535; }, 5000));
    QCoreApplication::processEvents();
    const QSize screen = w.form->screen()->virtualSize();
    EXPECT_EQ(w.form->size(), QSize(7680, 4320).expandedTo(screen));
    EXPECT_EQ(w.form->maximumSize(), w.form->size());

    app::TableWidget* table = w.tableWidget();
    const app::TableFit fit = table->fit();
    EXPECT_EQ(fit.scale, 7.0);
    EXPECT_EQ(fit.origin, QPoint((table->width() - 542 * 7) / 2, (table->height() - 307 * 7) / 2));

    const int c = w.playableColumn();
    ASSERT_NE(c, 0) << "this deal has a column card that plays";
    const int cardsLeft = w.table().CardsLeft;
    QTest::mouseClick(table, Qt::LeftButton, Qt::NoModifier,
                      fit.toWidget(QPoint(game::columnX(c) + 30, 100)));
    EXPECT_EQ(w.table().CardsLeft, cardsLeft - 1);
    EXPECT_EQ(w.table().History[w.table().HistoryTop].Column, c);
    QTest::mouseClick(table, Qt::LeftButton, Qt::NoModifier, fit.toWidget(QPoint(100, 250)));
    EXPECT_EQ(w.table().StockCount, 18);

    // Made small again, the table is drawn at its own size.
    resizeClient(w, greenOf(kTable));
    EXPECT_EQ(table->fit().scale, 1.0);
}

// The table alone, at the size X allows at most: the scale stops at its
// ceiling and a press reaches the table point under it.
TEST(WindowSizeTest, AtTheLargestSizeAPressStillMapsToItsTablePoint) {
    platform::Executor pool(2);
    app::TableWidget table(pool);
    table.resize(65535, 65535);
    const app::TableFit fit = table.fit();
    ASSERT_EQ(fit.scale, app::TableFit::maxScale(table.devicePixelRatioF()));
    std::vector<QPoint> pressed;
    table.onPress = [&](int x, int y) { pressed.emplace_back(x, y); };
    for (const QPoint at : {QPoint(0, 0), QPoint(541, 306), QPoint(100, 250), QPoint(270, 40)}) {
        QTest::mouseClick(&table, Qt::LeftButton, Qt::NoModifier, fit.toWidget(at));
    }
    // The green far from the table is no table point.
    QTest::mouseClick(&table, Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
    QTest::mouseClick(&table, Qt::LeftButton, Qt::NoModifier, QPoint(65000, 65000));
    EXPECT_EQ(pressed, (std::vector<QPoint>{{0, 0}, {541, 306}, {100, 250}, {270, 40}}));
}

TEST(WindowSizeTest, BoxesStandOverTheSameTablePointAtAnySize) {
    WindowFixture w;
    w.dialogs.boxAnswers = {app::DialogResult::No, app::DialogResult::No};
    w.action("New1")->trigger();
    ASSERT_EQ(w.dialogs.ofKind("MessageDlgPos").size(), 1u);
    const auto designed = w.dialogs.ofKind("MessageDlgPos").at(0);
    EXPECT_EQ(QPoint(designed.x, designed.y), QPoint(w.form->Left() + 14, w.form->Top() + 227));
    const QPoint fromTable =
        QPoint(designed.x, designed.y) - w.tableWidget()->mapToGlobal(QPoint(0, 0));

    resizeClient(w, greenOf({1300, 614}));
    w.action("New1")->trigger();
    ASSERT_EQ(w.dialogs.ofKind("MessageDlgPos").size(), 2u);
    const auto scaled = w.dialogs.ofKind("MessageDlgPos").at(1);
    const app::TableFit fit = w.tableWidget()->fit();
    ASSERT_EQ(fit.scale, 2.0);
    ASSERT_EQ(fit.origin, QPoint(108, 0));
    EXPECT_EQ(QPoint(scaled.x, scaled.y), w.tableWidget()->mapToGlobal(fit.origin + fromTable * 2));
}

TEST(WindowSizeTest, MarkNoticeAndCardRectanglesScaleWithTheTable) {
    WindowFixture w;
    resizeClient(w, greenOf({1084, 800}));
    app::TableWidget* table = w.tableWidget();
    const app::TableFit fit = table->fit();
    ASSERT_EQ(fit.scale, 2.0);

    // Assistive technology is told where each card is on the screen, and
    // finds the card under a point of it.
    QAccessibleInterface* access = QAccessible::queryAccessibleInterface(table);
    const QRect card(game::columnX(3), game::rowY(5), cards::kCardWidth, cards::kCardHeight);
    EXPECT_EQ(access->child(14)->rect(),
              QRect(table->mapToGlobal(fit.toWidget(card.topLeft())), card.size() * 2));
    const QPoint onCard = table->mapToGlobal(fit.toWidget(card.center()));
    EXPECT_EQ(access->childAt(onCard.x(), onCard.y()), access->child(14));

    table->setMark(card, {});
    table->setNotice("Game over", "Your score stands.");
    const QImage image = table->grab().toImage();
    // The outline, 3 table pixels wide, runs just left of the card.
    EXPECT_EQ(image.pixelColor(fit.toWidget(card.topLeft() + QPoint(-2, 40))), QColor(255, 214, 0));
    // The notice's panel, in its top padding.
    const QRect area = app::TableWidget::textArea();
    EXPECT_EQ(image.pixelColor(fit.toWidget(area.topLeft() + QPoint(area.width() / 2, 3))),
              QColor(0, 92, 0));
    EXPECT_EQ(image.pixelColor(fit.toWidget(area.topLeft() - QPoint(0, 4))), kGreen);
}

TEST(WindowSizeTest, F11AndTheItemToggleFullScreenAndTheCheckFollowsTheState) {
    WindowFixture w;
    w.form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.form.get()));
    QAction* item = w.action("FullScreen1");
    EXPECT_FALSE(item->isChecked());
    QTest::keyClick(w.form.get(), Qt::Key_F11);
    EXPECT_TRUE(w.form->isFullScreen());
    EXPECT_TRUE(item->isChecked());
    item->trigger();
    EXPECT_FALSE(w.form->isFullScreen());
    EXPECT_FALSE(item->isChecked());
    // Full screen reached another way still checks the item.
    w.form->showFullScreen();
    EXPECT_TRUE(item->isChecked());
}

TEST(WindowSizeTest, TheChosenSizeAndStateComeBackAtTheNextStart) {
    WindowFixture w;
    const auto reopen = [&w] {
        w.form->close();
        w.form.reset();
        w.open();
        w.waitForStart();
    };
    // Left at the designed size, the window keeps no file.
    reopen();
    EXPECT_FALSE(std::filesystem::exists(w.settingsPath));
    EXPECT_EQ(w.form->size(), QSize(542, 351));

    const QSize chosen(700, 500);
    w.form->resize(chosen);
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.form->size() == chosen; }, 2000));
    reopen();
    EXPECT_EQ(w.form->size(), chosen);
    EXPECT_EQ(w.tableWidget()->fit().scale, 1.25);
    const std::string stored = readAll(w.settingsPath);
    EXPECT_NE(stored.find("Width=700"), std::string::npos) << stored;
    // Never in the statistics file.
    EXPECT_EQ(readAll(w.statsPath).find("Width"), std::string::npos);

    w.action("FullScreen1")->trigger();
    reopen();
    EXPECT_TRUE(w.form->isFullScreen());
    EXPECT_TRUE(w.action("FullScreen1")->isChecked());
    w.action("FullScreen1")->trigger();
    EXPECT_TRUE(QTest::qWaitFor([&] { return w.form->size() == chosen; }, 2000));
    EXPECT_TRUE(w.dialogs.ofKind("Error").empty());
}

TEST(WindowSizeTest, AnUnusableSettingsFileGivesTheDesignedSizeAndNoBox) {
    struct Case {
        const char* what;
        std::string text;
    };
    const Case cases[] = {
        {"noise", std::string("\x00\xff\x13[Window\nWidth=\n=\n", 17)},
        {"nonsense sizes", "[Window]\nWidth=-700\nHeight=abc\n"},
        {"no height", "[Window]\nWidth=900\n"},
        {"past any screen", "[Window]\nWidth=99999999\nHeight=99999999\n"},
        {"too long to be one",
         "[Window]\nWidth=900\nHeight=600\n" + std::string(app::kMaxWindowSettingsBytes, ';')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WindowFixture w(false);
        writeFile(w.settingsPath, c.text);
        w.open();
        w.waitForStart();
        EXPECT_EQ(w.form->size(), QSize(542, 351));
        EXPECT_TRUE(w.dialogs.ofKind("Error").empty());
    }
    // A folder where the file would be: nothing read, and the save after a
    // resize fails without a word.
    WindowFixture w(false);
    std::filesystem::create_directory(w.settingsPath);
    w.open();
    w.waitForStart();
    EXPECT_EQ(w.form->size(), QSize(542, 351));
    w.form->resize(700, 500);
    w.form->close();
    EXPECT_TRUE(w.dialogs.ofKind("Error").empty());
    EXPECT_TRUE(w.dialogs.ofKind("FailedSave").empty());
    EXPECT_NE(readAll(w.statsPath).find("user=TESTER"), std::string::npos);
}

TEST(WindowSizeTest, ASizeLargerThanTheScreenIsCutToIt) {
    WindowFixture w(false);
    writeFile(w.settingsPath, "[Window]\nWidth=5000\nHeight=4000\n");
    w.open();
    w.waitForStart();
    const QSize screen = w.form->screen()->availableGeometry().size();
    EXPECT_EQ(w.form->size(), screen.expandedTo(QSize(542, 351)));
}

TEST(WindowSettingsTest, WhatIsWrittenIsReadBackAndNothingElseIsTouched) {
    TempDir dir;
    const std::string path = dir.file("brindlow/window.ini");
    EXPECT_EQ(app::windowSettingsPath(dir.file("brindlow/brindlow.ini")), path);
    EXPECT_EQ(app::windowSettingsPath(""), "");
    EXPECT_EQ(app::readWindowSettings(path), app::WindowSettings{});
    for (const app::WindowSettings& s :
         {app::WindowSettings{{900, 640}, true, false}, app::WindowSettings{{}, false, true},
          app::WindowSettings{{}, false, false, false},
          app::WindowSettings{{}, true, false, true}}) {
        ASSERT_TRUE(app::writeWindowSettings(path, s));
        EXPECT_EQ(app::readWindowSettings(path), s);
    }
    // Line ends of another system and any case of the names read alike.
    writeFile(path, "[Window]\r\nwidth=800\r\nHEIGHT=600\r\nMaximized=true\r\n");
    EXPECT_EQ(app::readWindowSettings(path), (app::WindowSettings{{800, 600}, true, false}));
    // Only the file itself is replaced: nothing else is left in the folder.
    EXPECT_EQ(testing_support::entriesOf(dir.file("brindlow")),
              std::vector<std::string>{"window.ini"});
    EXPECT_FALSE(app::writeWindowSettings(path + "/under-a-file", {}));
    EXPECT_FALSE(app::writeWindowSettings("", {}));
    // The player's own link is followed and stays a link.
    const std::string elsewhere = dir.file("elsewhere.ini");
    std::filesystem::remove(path);
    std::filesystem::create_symlink(elsewhere, path);
    ASSERT_TRUE(app::writeWindowSettings(path, {{900, 640}, false, false}));
    EXPECT_TRUE(std::filesystem::is_symlink(path));
    EXPECT_EQ(app::readWindowSettings(elsewhere), (app::WindowSettings{{900, 640}, false, false}));
}

}  // namespace
