/*
 * Checks how a player's name is cut to length, shown and stored. Two functions are tried directly
 * on tables of strings, one cutting at a limit and one leaving out control characters; the other
 * tests go through the real prompt, caption and label. Lengths are UTF-16 units, as QString counts
 * them, so one character on screen may take several, and the expected sizes rest on that. Control
 * characters are dropped only from what is shown: the statistics file keeps them.
 */
#include <gtest/gtest.h>
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QWindow>
#include <algorithm>

#include "app/window/name_text.h"
#include "tests/support/box_clock.h"
#include "tests/support/window_fixture.h"

using testing_support::readAll;
using testing_support::WindowFixture;
using testing_support::writeAll;

namespace {

// Filler of one unit per letter, to place the next character exactly: after a(254) one unit is
// left before the limit of 255.
QString a(qsizetype n) {
    return QString(n, u'a');
}

const QString kGrin = QString::fromUtf8("\xF0\x9F\x98\x80");                  // 2 units
// Two regional indicators of 2 units each. Half a flag is still valid UTF-16, so only the expected
// size can catch a cut through its middle.
const QString kFlag = QString::fromUtf8("\xF0\x9F\x87\xA9\xF0\x9F\x87\xAA");  // 4 units
// man ZWJ woman ZWJ girl: 8 units, one character on screen.
const QString kFamily =
    QString::fromUtf8("\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x91\xA7");

bool hasControlCharacter(const QString& text) {
    return std::any_of(text.begin(), text.end(),
                       [](QChar c) { return c.category() == QChar::Other_Control; });
}

TEST(NameTextTest, TheCaptionShowsQtsModifiedMarkerAsText) {
    // Qt takes a lone [*] as the place for its modified mark and removes it, and takes [*][*] as
    // an escaped [*]. Set as they are, the first two names would lose text; "[*" is no marker.
    for (const char* name : {"a[*]b", "[*][*]", "[*"}) {
        SCOPED_TRACE(name);
        WindowFixture w(false);
        w.dialogs.names.push_back(std::string(name));
        w.open();
        w.waitForStart();
        ASSERT_NE(w.form->windowHandle(), nullptr);
        // The native window's title is the text after Qt has replaced its markers; windowTitle()
        // would give back the string as it was set.
        EXPECT_EQ(w.form->windowHandle()->title().toStdString(),
                  "Brindlow - " + records::upperAscii(name));
    }
}

}  // namespace

TEST(NameTextTest, CutsOnlyBetweenWholeCharacters) {
    // 2 units plus 200 tones of 2 make 402 units with no character boundary inside the limit. The
    // cut then falls back to whole code points: 254, as 255 would split a pair.
    QString thumbs = QString::fromUtf8("\xF0\x9F\x91\x8D");
    for (int i = 0; i < 200; ++i) {
        thumbs += QString::fromUtf8("\xF0\x9F\x8F\xBB");  // skin tone: joins the thumb
    }
    struct Case {
        const char* what;
        QString text;
        qsizetype kept;
    };
    // A character that would pass unit 255 goes entirely. For the two flags, 250 + 2 = 252 and the
    // first flag would end at 256, so 252 are kept. The accent at unit 256 belongs to the "e"
    // before it and takes that along, leaving 254.
    const Case cases[] = {
        {"ASCII at the limit", a(255), 255},
        {"ASCII one over", a(256), 255},
        {"stored name of 1023 units, emoji across the limit", a(254) + kGrin + a(767), 254},
        {"emoji ending at the limit", a(253) + kGrin + "z", 255},
        {"flag across the limit", a(253) + kFlag + "z", 253},
        {"flag ending at the limit", a(251) + kFlag + "z", 255},
        {"flags after an emoji, across the limit", a(250) + kGrin + kFlag + kFlag, 252},
        {"ZWJ sequence across the limit", a(250) + kFamily + "z", 250},
        {"accent after the limit", a(254) + QString::fromUtf8("e\xCC\x81"), 254},
        {"one character longer than the limit", thumbs, 254},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString cut = app::cutToWholeCharacters(c.text, 255);
        EXPECT_EQ(cut.size(), c.kept);
        EXPECT_TRUE(c.text.startsWith(cut));
        EXPECT_TRUE(QStringView(cut).isValidUtf16());
    }
}

TEST(NameTextTest, ControlCharactersAreLeftOutOfWhatIsShown) {
    struct Case {
        QString name;
        QString shown;
    };
    // Only the control characters go, not the sequence they introduce, so "[31m" stays readable.
    // \001 is octal because \x01B would take the B as another hex digit.
    const Case cases[] = {
        {"Alice", "Alice"},
        {QString::fromUtf8("A\001B"), "AB"},
        {QString::fromUtf8("\x1b[31mRED\x1b[0m"), "[31mRED[0m"},
        {"tab\tand\nline\r", "tabandline"},
        {QString::fromUtf8("\x7f\xC2\x85\xC2\x9F"), ""},  // DEL, NEL, APC
        // Format characters and emoji are not controls.
        {QString::fromUtf8("Zo\xC3\xAB ") + kFamily, QString::fromUtf8("Zo\xC3\xAB ") + kFamily},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(app::withoutControlCharacters(c.name).toStdString(), c.shown.toStdString());
    }
}

TEST(NameTextTest, PromptReturnsWholeCharactersOfWhatIsOfferedTypedAndPasted) {
    app::QtDialogs dialogs(nullptr, testing_support::longAfterShown());
    std::string value = (a(254) + kGrin + a(767)).toStdString();
    QString offered;
    // Never hang the run on a prompt left open by a failure.
    QTimer watchdog;
    // InputQuery returns only when the box closes, and a failed ASSERT in the lambda below leaves
    // just the lambda, with OK never pressed.
    watchdog.setSingleShot(true);
    QObject::connect(&watchdog, &QTimer::timeout, [] {
        if (QWidget* box = QApplication::activeModalWidget()) {
            box->close();
        }
    });
    watchdog.start(10000);
    // Queued before the prompt opens, this runs inside the prompt's own event loop, when the box
    // is the active modal widget.
    QTimer::singleShot(0, [&] {
        QWidget* box = QApplication::activeModalWidget();
        ASSERT_NE(box, nullptr);
        auto* edit = box->findChild<QLineEdit*>();
        ASSERT_NE(edit, nullptr);
        offered = edit->text();
        QTest::keyClick(edit, Qt::Key_End);
        // The offered 254 units become 252, which leaves room for 3. The pasted emoji takes 2 of
        // them, a second one would need 256, and "c" fills the last.
        QTest::keyClick(edit, Qt::Key_Backspace);
        QTest::keyClick(edit, Qt::Key_Backspace);
        QGuiApplication::clipboard()->setText(kGrin + kGrin);
        QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);  // room for one of them
        // Sent as one event because keyClicks goes through a string unit by unit and would break
        // the surrogate pair.
        QTest::sendKeyEvent(QTest::Click, edit, Qt::Key_unknown, kGrin, Qt::NoModifier);  // none
        QTest::keyClicks(edit, "cd");                                                     // "c"
        QTest::keyClick(edit, Qt::Key_Home);
        QTest::keyClicks(edit, "X");  // full: nothing, and what follows stays
        box->findChild<QPushButton*>("OK")->click();
    });
    ASSERT_TRUE(dialogs.InputQuery("User", "Enter your name", value));
    EXPECT_EQ(offered.toStdString(), a(254).toStdString());
    EXPECT_EQ(value, (a(252) + kGrin + "c").toStdString());
}

TEST(NameTextTest, WindowShowsNamesWithoutControlCharactersAndKeepsThemStored) {
    WindowFixture w(false);
    writeAll(w.statsPath, "[game]\nhigh=120\nname=Al\001ice\x1b[0m\n");
    const std::string entered = "bo\001b\t\x1b[1m\x7f";
    w.dialogs.names.push_back(entered);
    w.open();
    w.waitForStart();
    const QString caption = w.form->windowTitle();
    EXPECT_FALSE(hasControlCharacter(caption)) << caption.toStdString();
    // The name is put in upper case as a whole, even the "m" after the escape character, and then
    // shown without its controls.
    EXPECT_EQ(caption.toStdString(), "Brindlow - BOB[1M");
    EXPECT_EQ(w.label("Label4")->text().toStdString(), "High Score [Alice[0m]");
    EXPECT_EQ(w.label("Label4")->accessibleName().toStdString(), "High Score [Alice[0m]");

    w.form->close();
    // The stored name keeps every control byte, in upper case like the caption.
    EXPECT_NE(readAll(w.statsPath).find("user=BO\001B\t\x1b[1M\x7f"), std::string::npos);
}
