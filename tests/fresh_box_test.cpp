// A box just shown takes no press for its first moments, so the click or key
// meant for the table it came up over does not answer it; after that it
// answers as ever, and a program that is ending closes it at once.

#include <gtest/gtest.h>
#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <chrono>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "app/dialogs/dialogs.h"
#include "tests/support/box_clock.h"

namespace {

using namespace std::chrono_literals;
using testing_support::HandClock;

// Does act with the next box from the event loop; a box that act left open
// (a failed check) is closed, so the run goes on.
void whenTheBoxOpens(const std::function<void(QWidget*)>& act) {
    QTimer::singleShot(0, [act] {
        const QPointer<QWidget> box = QApplication::activeModalWidget();
        ASSERT_FALSE(box.isNull());
        act(box);
        if (!box.isNull() && box->isVisible()) {
            box->close();
        }
    });
}

QAbstractButton* buttonTitled(QWidget* box, const QString& text) {
    for (QAbstractButton* button : box->findChildren<QAbstractButton*>()) {
        if (button->text().remove(u'&') == text) {
            return button;
        }
    }
    return nullptr;
}

// Through the box's window, the way the window system hands a click over.
void clickOn(QWidget* box, const QString& buttonText) {
    QAbstractButton* button = buttonTitled(box, buttonText);
    ASSERT_NE(button, nullptr) << buttonText.toStdString();
    QTest::mouseClick(box->windowHandle(), Qt::LeftButton, {},
                      button->mapTo(box, button->rect().center()));
}

void typeInto(QWidget* box, const char* text) {
    for (const char* c = text; *c != '\0'; ++c) {
        QTest::keyClick(box->windowHandle(), *c);
    }
}

std::string said(app::DialogResult result) {
    switch (result) {
        case app::DialogResult::Ok:
            return "OK";
        case app::DialogResult::Cancel:
            return "Cancel";
        case app::DialogResult::Yes:
            return "Yes";
        case app::DialogResult::No:
            return "No";
    }
    return "?";
}

std::string said(app::FailedSaveChoice choice) {
    switch (choice) {
        case app::FailedSaveChoice::Retry:
            return "Retry";
        case app::FailedSaveChoice::Quit:
            return "Quit";
        case app::FailedSaveChoice::Stay:
            return "Stay";
    }
    return "?";
}

// Every kind of box the program shows, with the button a test clicks and
// what the box answers to that click and to a program that is ending.
struct BoxKind {
    const char* what;
    QString button;
    std::function<std::string(app::QtDialogs&)> open;
    std::string clicked;
    std::string dismissed;
};

const BoxKind kBoxKinds[] = {
    {"Deal Again?", "Yes",
     [](app::QtDialogs& d) {
         return said(d.MessageDlgPos("Deal Again?", app::DialogType::Confirmation,
                                     app::DialogButtons::YesNo, 30, 40));
     },
     "Yes", "Cancel"},
    {"high score at the window", "OK",
     [](app::QtDialogs& d) {
         return said(d.MessageDlgPos("Congratulations - High Score", app::DialogType::Information,
                                     app::DialogButtons::Ok, 30, 40));
     },
     "OK", "Cancel"},
    {"centred question", "No",
     [](app::QtDialogs& d) {
         return said(d.MessageDlg("Abort current game?", app::DialogType::Confirmation,
                                  app::DialogButtons::YesNo));
     },
     "No", "Cancel"},
    {"error", "OK",
     [](app::QtDialogs& d) {
         d.ShowError("Unable to write to brindlow.ini.");
         return std::string("closed");
     },
     "closed", "closed"},
    {"failed save", "Quit Without Saving",
     [](app::QtDialogs& d) {
         return said(d.AskAfterFailedSave("Unable to write to brindlow.ini."));
     },
     "Quit", "Quit"},
};

// The prompts: they are asked for, never sprung on a player at the table,
// and take typing from the first key.
const BoxKind kPrompts[] = {
    {"name prompt", "OK",
     [](app::QtDialogs& d) {
         std::string name = "ann";
         return d.InputQuery("User", "Enter your name", name) ? name : std::string("Cancel");
     },
     "ann", "Cancel"},
    {"deal number", "OK",
     [](app::QtDialogs& d) {
         std::uint32_t deal = 42;
         return d.SelectDeal(86'399'999, deal) ? std::to_string(deal) : std::string("Cancel");
     },
     "42", "Cancel"},
};

TEST(FreshBoxTest, EveryBoxTakesAClickOnlyOnceItsFirstMomentHasPassed) {
    for (const BoxKind& kind : kBoxKinds) {
        SCOPED_TRACE(kind.what);
        HandClock clock;
        app::QtDialogs dialogs(nullptr, clock.source());
        // Time before the box is shown does not count.
        clock.advance(1h);
        whenTheBoxOpens([&](QWidget* box) {
            clickOn(box, kind.button);
            EXPECT_TRUE(box->isVisible()) << "at once";
            clock.advance(app::kFreshBoxTime - 1ms);
            clickOn(box, kind.button);
            EXPECT_TRUE(box->isVisible()) << "just before the moment has passed";
            clock.advance(1ms);
            clickOn(box, kind.button);
            EXPECT_FALSE(box->isVisible()) << "once it has";
        });
        EXPECT_EQ(kind.open(dialogs), kind.clicked);
    }
}

TEST(FreshBoxTest, DealAgainIgnoresEveryPressWhileFresh) {
    const auto key = [](Qt::Key k, Qt::KeyboardModifiers modifiers = {}) {
        return [k, modifiers](QWidget* box) { QTest::keyClick(box->windowHandle(), k, modifiers); };
    };
    struct Case {
        const char* what;
        std::function<void(QWidget*)> press;
        app::DialogResult answer;  // once the box is no longer fresh
    };
    const Case cases[] = {
        {"click on Yes", [](QWidget* box) { clickOn(box, "Yes"); }, app::DialogResult::Yes},
        {"click on No", [](QWidget* box) { clickOn(box, "No"); }, app::DialogResult::No},
        {"double click on No",
         [](QWidget* box) {
             QAbstractButton* no = buttonTitled(box, "No");
             ASSERT_NE(no, nullptr);
             QTest::mouseDClick(box->windowHandle(), Qt::LeftButton, {},
                                no->mapTo(box, no->rect().center()));
         },
         app::DialogResult::No},
        {"Return", key(Qt::Key_Return), app::DialogResult::Yes},
        {"keypad Enter", key(Qt::Key_Enter, Qt::KeypadModifier), app::DialogResult::Yes},
        {"Space", key(Qt::Key_Space), app::DialogResult::Yes},
        {"Escape", key(Qt::Key_Escape), app::DialogResult::No},
        {"N", key(Qt::Key_N), app::DialogResult::No},
        {"Alt+N", key(Qt::Key_N, Qt::AltModifier), app::DialogResult::No},
        {"a held Return's repeat",
         [](QWidget* box) {
             QTest::simulateEvent(box->windowHandle(), true, Qt::Key_Return, {}, QString(), true);
         },
         app::DialogResult::Yes},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HandClock clock;
        app::QtDialogs dialogs(nullptr, clock.source());
        whenTheBoxOpens([&](QWidget* box) {
            // Keys go where the window system sends them: the focused button.
            ASSERT_TRUE(QTest::qWaitForWindowActive(box));
            c.press(box);
            EXPECT_TRUE(box->isVisible());
            EXPECT_EQ(qobject_cast<QMessageBox*>(box)->clickedButton(), nullptr);
            // A mnemonic holds its button down a moment before it clicks.
            for (const QAbstractButton* button : box->findChildren<QAbstractButton*>()) {
                EXPECT_FALSE(button->isDown()) << button->text().toStdString();
            }
            clock.advance(app::kFreshBoxTime);
            c.press(box);
            EXPECT_TRUE(QTest::qWaitFor([box] { return !box->isVisible(); }, 2000));
        });
        EXPECT_EQ(dialogs.MessageDlgPos("Deal Again?", app::DialogType::Confirmation,
                                        app::DialogButtons::YesNo, 30, 40),
                  c.answer);
    }
}

// A name typed the moment the prompt shows is the name: not a key is lost.
TEST(FreshBoxTest, NamePromptTakesTypingAtOnce) {
    HandClock clock;
    app::QtDialogs dialogs(nullptr, clock.source());
    whenTheBoxOpens([&](QWidget* box) {
        ASSERT_TRUE(QTest::qWaitForWindowActive(box));
        typeInto(box, "bob");
        QTest::keyClick(box->windowHandle(), Qt::Key_Return);
    });
    std::string name = "ann";
    EXPECT_TRUE(dialogs.InputQuery("User", "Enter your name", name));
    EXPECT_EQ(name, "bob");
}

TEST(FreshBoxTest, AProgramThatIsEndingClosesAFreshBoxAtOnce) {
    std::vector<BoxKind> kinds(std::begin(kBoxKinds), std::end(kBoxKinds));
    kinds.insert(kinds.end(), std::begin(kPrompts), std::end(kPrompts));
    for (const BoxKind& kind : kinds) {
        SCOPED_TRACE(kind.what);
        HandClock clock;
        app::QtDialogs dialogs(nullptr, clock.source());
        whenTheBoxOpens([&dialogs](QWidget*) { dialogs.abandon(); });
        EXPECT_EQ(kind.open(dialogs), kind.dismissed);
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    }
}

// The program's own clock: the same click that a fresh box ignored answers
// it once the moment has passed in real time.
TEST(FreshBoxTest, TheProgramsBoxesGoByRealTime) {
    app::QtDialogs dialogs;
    QElapsedTimer sinceOpening;
    sinceOpening.start();
    whenTheBoxOpens([&sinceOpening](QWidget* box) {
        clickOn(box, "Yes");
        // Only a run that reached the click in time can tell.
        if (sinceOpening.elapsed() < app::kFreshBoxTime.count()) {
            EXPECT_TRUE(box->isVisible());
        }
        QTest::qWait(static_cast<int>(2 * app::kFreshBoxTime.count()));
        clickOn(box, "Yes");
    });
    EXPECT_EQ(dialogs.MessageDlgPos("Deal Again?", app::DialogType::Confirmation,
                                    app::DialogButtons::YesNo, 30, 40),
              app::DialogResult::Yes);
}

}  // namespace
