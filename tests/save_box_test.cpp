// The real Qt box of a close that could not save, answered the way a player
// would, and the boxes of a program that is ending without its player.

#include <gtest/gtest.h>
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>
#include <string>

#include "app/dialogs/dialogs.h"
#include "tests/support/box_clock.h"

namespace {

// Answers the next box from the event loop.
void whenTheBoxOpens(const std::function<void(QMessageBox*)>& answer) {
    // A zero timer fires only once an event loop runs, here the one the modal box starts, so this
    // must be called before the call that opens the box. The lambda keeps its own copy of answer
    // because it runs after this function has returned.
    QTimer::singleShot(0, [answer] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        answer(box);
    });
}

// Matches the whole text, with the & that marks the shortcut key; null when no button has it.
QPushButton* buttonTitled(QMessageBox* box, const QString& text) {
    for (QAbstractButton* button : box->buttons()) {
        if (button->text() == text) {
            return qobject_cast<QPushButton*>(button);
        }
    }
    return nullptr;
}

const std::string kMessage =
    "Unable to write to brindlow.ini.\n\n/home/ann/.config/brindlow/brindlow.ini: Permission "
    "denied";

TEST(SaveBoxTest, OffersRetryQuitAndCancel) {
    struct Case {
        const char* what;
        std::function<void(QMessageBox*)> answer;
        app::FailedSaveChoice choice;
    };
    const Case cases[] = {
        {"Return", [](QMessageBox* box) { QTest::keyClick(box, Qt::Key_Return); },
         app::FailedSaveChoice::Retry},
        {"Escape", [](QMessageBox* box) { QTest::keyClick(box, Qt::Key_Escape); },
         app::FailedSaveChoice::Stay},
        {"title-bar close", [](QMessageBox* box) { box->close(); }, app::FailedSaveChoice::Stay},
        {"Quit Without Saving",
         [](QMessageBox* box) {
             QPushButton* quit = buttonTitled(box, "&Quit Without Saving");
             // A failed ASSERT leaves only this lambda, not the test, and the box then stays open
             // unanswered.
             ASSERT_NE(quit, nullptr);
             quit->click();
         },
         app::FailedSaveChoice::Quit},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        app::QtDialogs dialogs(nullptr, testing_support::longAfterShown());
        // Holding c by reference is enough: the box is answered inside AskAfterFailedSave below,
        // within the same turn of the loop.
        whenTheBoxOpens([&c](QMessageBox* box) {
            EXPECT_EQ(box->text().toStdString(), kMessage);
            EXPECT_EQ(box->windowTitle(), "Brindlow");
            EXPECT_EQ(box->icon(), QMessageBox::Critical);
            EXPECT_EQ(box->buttons().size(), 3);
            // The checks above are EXPECTs, so a wrong text or icon still gets here and the box is
            // answered rather than left waiting.
            c.answer(box);
        });
        EXPECT_EQ(dialogs.AskAfterFailedSave(kMessage), c.choice);
    }
}

TEST(SaveBoxTest, AbandonedBoxesCloseAndNoneOpensAgain) {
    app::QtDialogs dialogs;
    // abandon() runs inside the box's own event loop, while MessageDlgPos is still waiting. No
    // button is pressed, yet the call must return, with Cancel.
    whenTheBoxOpens([&dialogs](QMessageBox*) { dialogs.abandon(); });
    EXPECT_EQ(dialogs.MessageDlgPos("Deal Again?", app::DialogType::Confirmation,
                                    app::DialogButtons::YesNo, 30, 40),
              app::DialogResult::Cancel);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);

    // From now on every box answers at once, as if dismissed.
    EXPECT_EQ(dialogs.AskAfterFailedSave(kMessage), app::FailedSaveChoice::Quit);
    EXPECT_EQ(dialogs.MessageDlg("Abort current game?", app::DialogType::Confirmation,
                                 app::DialogButtons::YesNo),
              app::DialogResult::Cancel);
    // A dismissed prompt returns false and leaves the caller's name as it was.
    std::string name = "ANN";
    EXPECT_FALSE(dialogs.InputQuery("User", "Enter your name", name));
    EXPECT_EQ(name, "ANN");
    // There is no result to compare, and no timer is set to answer a box: reaching the next line
    // shows that the call did not wait for one.
    dialogs.ShowError("Unable to write to brindlow.ini.");
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

}  // namespace
