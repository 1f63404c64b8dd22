// How the real boxes look: the prompt's plain buttons and the message boxes'
// icons, drawn at the box's pixel ratio.

#include <gtest/gtest.h>
#include <QApplication>
#include <QDialog>
#include <QFont>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QStyle>
#include <QTest>
#include <QTimer>
#include <cstdint>
#include <functional>
#include <string>

#include "app/dialogs/box_icons.h"
#include "app/dialogs/dialogs.h"
#include "tests/support/box_clock.h"

namespace {

void whenTheBoxOpens(const std::function<void(QWidget*)>& answer) {
    QTimer::singleShot(0, [answer] {
        QWidget* box = QApplication::activeModalWidget();
        ASSERT_NE(box, nullptr);
        answer(box);
    });
}

TEST(DialogLookTest, BoxIconsAreDrawnAtEveryRatio) {
    for (const app::DialogType type :
         {app::DialogType::Information, app::DialogType::Confirmation, app::DialogType::Error}) {
        for (const qreal ratio : {1.0, 1.25, 1.5, 2.0, 3.0}) {
            SCOPED_TRACE(ratio);
            const QPixmap icon = app::boxIcon(type, 32, ratio);
            ASSERT_FALSE(icon.isNull());
            EXPECT_DOUBLE_EQ(icon.devicePixelRatio(), ratio);
            EXPECT_EQ(icon.size(), QSize(qRound(32 * ratio), qRound(32 * ratio)));
            const QImage image = icon.toImage().convertToFormat(QImage::Format_ARGB32);
            EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0);
            // A solid disc, not a small icon smeared over the square.
            const int w = image.width();
            EXPECT_EQ(qAlpha(image.pixel(w / 5, w / 2)), 255);
        }
    }
}

TEST(DialogLookTest, MessageBoxesShowTheirIconAtTheBoxRatio) {
    struct Case {
        app::DialogType type;
        QMessageBox::Icon icon;
    };
    const Case cases[] = {{app::DialogType::Information, QMessageBox::Information},
                          {app::DialogType::Confirmation, QMessageBox::Question},
                          {app::DialogType::Error, QMessageBox::Critical}};
    app::QtDialogs dialogs(nullptr, testing_support::longAfterShown());
    for (const Case& c : cases) {
        whenTheBoxOpens([&c](QWidget* widget) {
            auto* box = qobject_cast<QMessageBox*>(widget);
            ASSERT_NE(box, nullptr);
            EXPECT_EQ(box->icon(), c.icon);
            auto* label = box->findChild<QLabel*>("qt_msgboxex_icon_label");
            ASSERT_NE(label, nullptr);
            const QPixmap shown = label->pixmap();
            const int size = box->style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, box);
            EXPECT_DOUBLE_EQ(shown.devicePixelRatio(), box->devicePixelRatioF());
            EXPECT_EQ(shown.deviceIndependentSize(), QSizeF(size, size));
            QTest::keyClick(box, Qt::Key_Escape);
        });
        dialogs.MessageDlg("Deal again?", c.type, app::DialogButtons::YesNo);
    }
}

// Plain buttons with the usual captions: nothing for the style to look up.
TEST(DialogLookTest, NamePromptHasPlainOkAndCancel) {
    app::QtDialogs dialogs(nullptr, testing_support::longAfterShown());
    whenTheBoxOpens([](QWidget* box) {
        auto* ok = box->findChild<QPushButton*>("OK");
        auto* cancel = box->findChild<QPushButton*>("Cancel");
        ASSERT_NE(ok, nullptr);
        ASSERT_NE(cancel, nullptr);
        EXPECT_EQ(ok->text(), "OK");
        EXPECT_EQ(cancel->text(), "Cancel");
        EXPECT_TRUE(ok->icon().isNull());
        EXPECT_TRUE(cancel->icon().isNull());
        EXPECT_TRUE(ok->isDefault());
        QTest::keyClick(box, Qt::Key_Return);
    });
    std::string name = "ann";
    EXPECT_TRUE(dialogs.InputQuery("User", "Enter your name", name));
    EXPECT_EQ(name, "ann");

    whenTheBoxOpens([](QWidget* box) { box->findChild<QPushButton*>("Cancel")->click(); });
    EXPECT_FALSE(dialogs.InputQuery("User", "Enter your name", name));
}

// Once the box is up its field has the focus with the offered name selected,
// so keys sent to the window replace the name. The box hands the focus out
// itself: a field focused before its box shows crashes Qt 6.4 on a Wayland
// compositor without a seat.
TEST(DialogLookTest, NamePromptFocusesItsFieldWithTheNameSelected) {
    app::QtDialogs dialogs(nullptr, testing_support::longAfterShown());
    bool active = false;
    bool fieldFocused = false;
    whenTheBoxOpens([&](QWidget* box) {
        active = QTest::qWaitForWindowActive(box);
        auto* field = box->findChild<QLineEdit*>();
        fieldFocused = field != nullptr && QApplication::focusWidget() == field;
        if (!active || !fieldFocused) {
            box->close();
            return;
        }
        for (const char key : {'b', 'o', 'b'}) {
            QTest::keyClick(box->windowHandle(), key);
        }
        QTest::keyClick(box->windowHandle(), Qt::Key_Return);
    });
    std::string name = "ann";
    EXPECT_TRUE(dialogs.InputQuery("User", "Enter your name", name));
    EXPECT_TRUE(active);
    EXPECT_TRUE(fieldFocused);
    EXPECT_EQ(name, "bob");
}

// Its window is taken down once control is back in the event loop (not
// while the player waits for the table), and never outlives the boxes.
TEST(DialogLookTest, ClosedPromptGoesWithTheEventLoopOrItsOwner) {
    const auto prompts = [] {
        int count = 0;
        for (const QWidget* widget : QApplication::topLevelWidgets()) {
            count += widget->objectName() == "InputQuery" ? 1 : 0;
        }
        return count;
    };
    const auto answer = [] {
        whenTheBoxOpens([](QWidget* box) { QTest::keyClick(box, Qt::Key_Return); });
    };
    std::string name = "ann";
    {
        app::QtDialogs dialogs(nullptr, testing_support::longAfterShown());
        answer();
        EXPECT_TRUE(dialogs.InputQuery("User", "Enter your name", name));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(prompts(), 0);
        answer();
        EXPECT_TRUE(dialogs.InputQuery("User", "Enter your name", name));
    }
    EXPECT_EQ(prompts(), 0);
}

// A title bar the client draws (Wayland) cuts a title wider than the box
// leaves it beside its buttons: each box is wide enough for its title, set
// in bold, with room for three buttons on each side (a box 226 pixels wide
// showed "Select Dea").
TEST(DialogLookTest, EveryBoxIsWideEnoughForItsTitle) {
    struct Case {
        const char* what;
        std::function<void(app::QtDialogs&)> open;
    };
    const Case cases[] = {
        {"Select Deal",
         [](app::QtDialogs& d) {
             std::uint32_t deal = 0;
             d.SelectDeal(86'399'999, deal);
         }},
        {"a short prompt",
         [](app::QtDialogs& d) {
             std::string name;
             d.InputQuery("User", "Enter your name", name);
         }},
        {"a short question",
         [](app::QtDialogs& d) {
             d.MessageDlgPos("Deal Again?", app::DialogType::Confirmation,
                             app::DialogButtons::YesNo, 10, 10);
         }},
        {"a short notice",
         [](app::QtDialogs& d) {
             d.MessageDlg("Saved.", app::DialogType::Information, app::DialogButtons::Ok);
         }},
        {"the failed close", [](app::QtDialogs& d) { d.AskAfterFailedSave("Full."); }},
        {"a long prompt title", [](app::QtDialogs& d) {
             std::string name;
             d.InputQuery("The name of the player who sits at the table now", "Name", name);
         }}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        app::QtDialogs dialogs(nullptr, testing_support::longAfterShown());
        int width = 0;
        int needed = 0;
        whenTheBoxOpens([&](QWidget* box) {
            QFont bold = box->font();
            bold.setBold(true);
            const QFontMetrics metrics(bold);
            width = box->width();
            needed = metrics.horizontalAdvance(box->windowTitle()) + 6 * (metrics.height() + 12);
            QTest::keyClick(box, Qt::Key_Escape);
        });
        c.open(dialogs);
        EXPECT_GT(needed, 6 * 8);
        EXPECT_GE(width, needed);
    }
}

}  // namespace
