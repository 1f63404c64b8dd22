/*
 * Checks that the status bar's labels show their text without clipping, measured with the font
 * each label really has. One test opens a fresh window for each high-score name, with the name
 * already in the statistics file, and looks at the cut text, its position and where the full name
 * is still kept. The other drives three number boxes on a single window, so the font left by one
 * figure is the starting state for the next.
 */
#include <gtest/gtest.h>
#include <QFontInfo>
#include <QFontMetrics>
#include <QLabel>
#include <QTextDocument>
#include <cstdint>
#include <limits>

#include "tests/support/window_fixture.h"

using testing_support::WindowFixture;
using testing_support::writeAll;

namespace {

// The text is drawn whole inside the label's frame.
void expectFits(const QLabel* label) {
    const QFontMetrics metrics(label->font());
    EXPECT_LE(metrics.horizontalAdvance(label->text()), label->contentsRect().width())
        << label->objectName().toStdString() << ": " << label->text().toStdString();
    // The height comes from the font alone, so this catches a font too tall for the box whatever
    // the text.
    EXPECT_LE(metrics.height(), label->contentsRect().height())
        << label->objectName().toStdString();
}

// What a tooltip shows: Qt reads one that looks like markup as markup.
QString toolTipShows(const QString& tip) {
    QTextDocument document;
    if (Qt::mightBeRichText(tip)) {
        // Parsing drops tags and decodes entities: a raw <b>x</b>&amp; would come back as x&, so
        // only an escaped name survives the comparison with the full text.
        document.setHtml(tip);
    } else {
        document.setPlainText(tip);
    }
    return document.toPlainText();
}

std::string repeat(const std::string& piece, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) {
        out += piece;
    }
    return out;
}

}  // namespace

TEST(StatusBarTest, LongHolderNamesAreCutClearOfTheAverageBox) {
    std::string alexandra = repeat("ALEXANDRA-MARIA ", 16);
    // Sixteen pieces of 16 characters make 256; cutting to 255 drops the trailing space.
    alexandra.resize(255);
    struct Case {
        const char* what;
        std::string name;
        bool cut;
    };
    // Each emoji is four UTF-8 bytes but two UTF-16 units, so 127 of them plus the A give 255
    // units.
    const Case cases[] = {
        {"short", "Alice", false},
        {"60 W", std::string(60, 'W'), true},
        {"255 characters", alexandra, true},
        {"emoji, 255 UTF-16 units", repeat("\xF0\x9F\x98\x80", 127) + "A", true},
        {"markup", "<b>x</b>&amp; <img src=/etc/passwd>  " + std::string(40, 'W'), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WindowFixture w(false);
        writeAll(w.statsPath, "[game]\nhigh=120\nname=" + c.name + "\n");
        w.open();
        w.waitForStart();
        const QString full = "High Score [" + QString::fromStdString(c.name) + "]";
        const QString shown = w.label("Label4")->text();

        EXPECT_EQ(w.label("Label4")->accessibleName().toStdString(), full.toStdString());
        // QRect::right() is left + width - 1, so adding 1 gives the first pixel past the box.
        EXPECT_GE(w.label("Label4")->geometry().left(), w.label("Panel4")->geometry().right() + 1);
        EXPECT_EQ(w.label("Label4")->geometry().right() + 1, 498);
        expectFits(w.label("Label4"));
        // A cut between the two halves of an emoji's surrogate pair would leave invalid UTF-16.
        EXPECT_TRUE(QStringView(shown).isValidUtf16());
        if (c.cut) {
            EXPECT_TRUE(shown.startsWith("High Score [")) << shown.toStdString();
            // The bytes are the UTF-8 ellipsis; the closing bracket must outlive the cut.
            EXPECT_TRUE(shown.endsWith(QString::fromUtf8("\xE2\x80\xA6]"))) << shown.toStdString();
            EXPECT_LT(shown.size(), full.size());
            EXPECT_EQ(toolTipShows(w.label("Label4")->toolTip()).toStdString(), full.toStdString());
        } else {
            EXPECT_EQ(shown.toStdString(), full.toStdString());
        }
    }
}

TEST(StatusBarTest, EveryFigureFitsItsBoxAndSmallOnesKeepTheBarFont) {
    WindowFixture w;
    app::TForm1& f = *w.form;
    struct Box {
        QLabel* label;
        // A plain function pointer is enough because the lambdas capture nothing; the form comes
        // in as an argument.
        void (*show)(app::TForm1&, std::int32_t);
    };
    const Box boxes[] = {
        {w.label("Panel3"), [](app::TForm1& form, std::int32_t n) { form.showScore(n); }},
        {w.label("Panel4"),
         [](app::TForm1& form, std::int32_t n) {
             app::FormProbe::statusBar(form).setAverageText(std::to_string(n));
         }},
        {w.label("Panel5"),
         [](app::TForm1& form, std::int32_t n) {
             app::FormProbe::statusBar(form).setHighScoreText(std::to_string(n));
         }},
    };
    struct Figure {
        std::int32_t value;
        bool smaller;
    };
    // Large ones first: a small figure after them goes back to the bar's font.
    const Figure figures[] = {
        {std::numeric_limits<std::int32_t>::max(), true},
        {std::numeric_limits<std::int32_t>::min(), true},
        {-12345, true},
        {0, false},
        {120, false},
        {-99, false},
    };
    for (const Box& b : boxes) {
        for (const Figure& figure : figures) {
            const QString text = QString::number(figure.value);
            SCOPED_TRACE(b.label->objectName().toStdString() + " " + text.toStdString());
            b.show(f, figure.value);
            EXPECT_EQ(b.label->text().toStdString(), text.toStdString());
            EXPECT_EQ(b.label->accessibleDescription().toStdString(), text.toStdString());
            // The box must not grow to make room, so a wide figure can only fit through a change
            // of font.
            EXPECT_EQ(b.label->geometry().size(), QSize(34, 19));
            expectFits(b.label);
            if (figure.smaller) {
                // Too wide in the bar's font, so drawn narrower or smaller.
                EXPECT_GT(QFontMetrics(w.child<QFrame>("Panel2")->font()).horizontalAdvance(text),
                          b.label->contentsRect().width());
                EXPECT_NE(b.label->font(), w.child<QFrame>("Panel2")->font());
            } else {
                EXPECT_EQ(b.label->font(), w.child<QFrame>("Panel2")->font());
                // QFontInfo reports the font actually matched, not just the one requested.
                EXPECT_EQ(QFontInfo(b.label->font()).pixelSize(), 11);
            }
        }
    }
}
