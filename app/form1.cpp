#include "app/form1.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QLayout>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QSessionManager>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <cstdio>
#include <memory>

#include "app/help_popup.h"
#include "app/name_text.h"
#include "app/status_fit.h"
#include "app/table_widget.h"
#include "platform/ini_file.h"

namespace app {

namespace {

// Message boxes that belong to the table stand at this offset from the
// window's outer corner, over the stock.
constexpr int kBoxOffsetX = 14;
constexpr int kBoxOffsetY = 227;
constexpr int kHelpContext = 1000;

// Status bar layout, relative to the bar.
struct Place {
    int left, top, width, height;
};
constexpr Place kStatusBar{0, kTableHeight, kClientWidth, kStatusBarHeight};
constexpr Place kLabel2{3, 6, 65, 13};
constexpr Place kPanel3{78, 3, 34, 19};
constexpr Place kLabel3{200, 6, 71, 13};
constexpr Place kPanel4{281, 3, 34, 19};
constexpr int kLabel4Left = 445;
constexpr int kLabel4Right = 498;  // right-justified: grows to the left
constexpr Place kPanel5{506, 3, 34, 19};
// Label4 grows no further left than this: clear of the average's box by the
// gap it keeps from the high score's box.
constexpr int kLabel4MinLeft = kPanel4.left + kPanel4.width + (kPanel5.left - kLabel4Right);
constexpr int kLabelHeight = 13;

QLabel* makeLabel(QWidget* parent, const char* name, const QString& text, const Place& at) {
    auto* label = new QLabel(text, parent);
    // Player names reach this label: never read them as markup.
    label->setTextFormat(Qt::PlainText);
    label->setObjectName(name);
    label->setGeometry(at.left, at.top, at.width, at.height);
    label->setAccessibleName(text);
    return label;
}

QLabel* makeBox(QWidget* parent, const char* name, const QString& accessibleName, const Place& at) {
    auto* box = new QLabel("0", parent);
    box->setTextFormat(Qt::PlainText);
    box->setObjectName(name);
    box->setGeometry(at.left, at.top, at.width, at.height);
    box->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    box->setLineWidth(1);
    box->setAlignment(Qt::AlignCenter);
    box->setAccessibleName(accessibleName);
    box->setAccessibleDescription(box->text());
    return box;
}

// The error box's text: the message with its full stop, then, for a failed
// save, which file and why.
std::string errorText(const std::exception& error) {
    std::string text = std::string(error.what()) + ".";
    if (const auto* failed = dynamic_cast<const platform::IniWriteError*>(&error)) {
        if (const std::string detail = failed->detail(); !detail.empty()) {
            text.append("\n\n").append(detail);
        }
    }
    return text;
}

// The one line a save that failed without a window leaves on standard error.
std::string errorLine(const std::exception& error) {
    std::string line = error.what();
    if (const auto* failed = dynamic_cast<const platform::IniWriteError*>(&error)) {
        if (const std::string detail = failed->detail(); !detail.empty()) {
            line.append(" (").append(detail).append(")");
        }
    }
    return line;
}

// A box keeps its fixed name, so the figure it shows goes to screen readers
// as its description (which also tells them it changed). A figure too long
// for the box is drawn smaller rather than cut; one that fits goes back to
// the status bar's font.
void showInBox(QLabel* box, const QString& text) {
    const QFont barFont = box->parentWidget()->font();
    const QFont fitted = fitFont(barFont, text, box->contentsRect().width());
    box->setFont(fitted == barFont ? QFont() : fitted);
    box->setText(text);
    box->setAccessibleDescription(text);
}

}  // namespace

TForm1::TForm1(FormDeps deps, QWidget* parent)
    : QMainWindow(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                              Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                              Qt::WindowCloseButtonHint),
      deps_(std::move(deps)) {
    setObjectName("Form1");
    setWindowTitle("Brindlow");

    installTableAccessibility();
    auto* client = new QWidget(this);
    client->setObjectName("Client");
    client->setFixedSize(kClientWidth, kClientHeight);
    table_ = new TableWidget(client);
    table_->move(0, 0);
    table_->setAccessibleDescription(
        "Click a column to play its bottom card onto the foundation; click the stock to turn "
        "its next card.");
    buildStatusBar(client);
    setCentralWidget(client);
    buildMenu();
    // The designed client area is what stays fixed; the frame is the window
    // manager's.
    layout()->setSizeConstraint(QLayout::SetFixedSize);

    game_ = std::make_unique<game::Game>(deps_.cards, *this, table_, deps_.clock);
    records_ = std::make_unique<records::Records>(*this, deps_.statisticsPath, deps_.writeOps);
    table_->onPaint = [this] { FormPaint(); };
    table_->onPress = [this](int x, int y) { FormMouseDown(x, y); };
    table_->describeCards = [this] { return describeCards(); };
    buildKeys();

    Timer1 = new QTimer(this);
    Timer1->setObjectName("Timer1");
    Timer1->setInterval(1);
    Timer1->setSingleShot(true);
    connect(Timer1, &QTimer::timeout, this, [this] { Timer1Timer(); });
    Timer1->start();

#if QT_CONFIG(sessionmanager)
    // At logout the records are saved while the desktop asks, with no box
    // for it to wait on.
    connect(
        qApp, &QGuiApplication::commitDataRequest, this,
        [this](QSessionManager&) {
            try {
                records_->saveRecords();
            } catch (const std::exception& error) {
                std::fprintf(stderr, "brindlow: %s\n", errorLine(error).c_str());
            }
        },
        Qt::DirectConnection);
#endif

    FormCreate();
}

TForm1::~TForm1() = default;

void TForm1::buildMenu() {
    MainMenu1 = menuBar();
    MainMenu1->setObjectName("MainMenu1");
    Game1 = MainMenu1->addMenu("&Game");
    Game1->setObjectName("Game1");
    New1 = Game1->addAction("&New");
    N2 = Game1->addSeparator();
    HighScores1 = Game1->addAction("Change User...");
    N1 = Game1->addSeparator();
    Exit1 = Game1->addAction("E&xit");
    Undo1 = MainMenu1->addAction("Undo");
    Undo1->setEnabled(false);
    Help1 = MainMenu1->addAction("&Help");
    const std::pair<QAction*, const char*> names[] = {
        {New1, "New1"},   {N2, "N2"},       {HighScores1, "HighScores1"},
        {N1, "N1"},       {Exit1, "Exit1"}, {Undo1, "Undo1"},
        {Help1, "Help1"},
    };
    for (const auto& [action, name] : names) {
        action->setObjectName(name);
    }
    connect(New1, &QAction::triggered, this, [this] { New1Click(); });
    connect(HighScores1, &QAction::triggered, this, [this] { HighScores1Click(); });
    connect(Exit1, &QAction::triggered, this, [this] { Exit1Click(); });
    connect(Undo1, &QAction::triggered, this, [this] { Undo1Click(); });
    connect(Help1, &QAction::triggered, this, [this] { Help1Click(); });
}

void TForm1::buildStatusBar(QWidget* client) {
    Panel2 = new QFrame(client);
    Panel2->setObjectName("Panel2");
    Panel2->setGeometry(kStatusBar.left, kStatusBar.top, kStatusBar.width, kStatusBar.height);
    Panel2->setFrameStyle(QFrame::Panel | QFrame::Raised);
    Panel2->setLineWidth(1);
    Panel2->setAutoFillBackground(true);
    Panel2->setBackgroundRole(QPalette::Button);
    Panel2->setAccessibleName("Status");
    QFont font = Panel2->font();
    font.setPixelSize(11);
    Panel2->setFont(font);

    Label2 = makeLabel(Panel2, "Label2", "Current Score", kLabel2);
    Panel3 = makeBox(Panel2, "Panel3", "Current Score", kPanel3);
    Label3 = makeLabel(Panel2, "Label3", "Average Score", kLabel3);
    Panel4 = makeBox(Panel2, "Panel4", "Average Score", kPanel4);
    Label4 = makeLabel(Panel2, "Label4", "High Score",
                       {kLabel4Left, 6, kLabel4Right - kLabel4Left, kLabelHeight});
    Label4->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Panel5 = makeBox(Panel2, "Panel5", "High Score", kPanel5);
    for (QLabel* label : {Label2, Label3}) {
        label->resize(std::max(label->width(), label->sizeHint().width()), kLabelHeight);
    }
    placeLabel4();
}

// The accessible name holds the whole caption. What is shown is cut to the
// room left of the high score's box; when it is cut, the whole caption is
// the tooltip.
void TForm1::placeLabel4() {
    const QString full = Label4->accessibleName();
    const int room = kLabel4Right - kLabel4MinLeft;
    const QString shown = fitCaption(full, Label4->font(), room);
    Label4->setText(shown);
    Label4->setToolTip(shown == full ? QString() : plainToolTip(full));
    const int width = std::clamp(Label4->sizeHint().width(), kLabel4Right - kLabel4Left, room);
    Label4->setGeometry(kLabel4Right - width, 6, width, kLabelHeight);
}

void TForm1::guarded(const std::function<void()>& handler) {
    try {
        handler();
    } catch (const std::exception& error) {
        deps_.dialogs.ShowError(errorText(error));
    }
}

int TForm1::Left() const {
    return frameGeometry().x();
}
int TForm1::Top() const {
    return frameGeometry().y();
}

void TForm1::centreOnScreen() {
    QScreen* s = screen() != nullptr ? screen() : QGuiApplication::primaryScreen();
    if (s == nullptr) {
        return;
    }
    const QRect area = s->availableGeometry();
    const QRect frame = frameGeometry();
    const int x = std::max(area.x() + (area.width() - frame.width()) / 2, s->geometry().x());
    const int y = std::max(area.y() + (area.height() - frame.height()) / 2, s->geometry().y());
    move(x, y);
}

void TForm1::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    if (!centred_) {
        centred_ = true;
        // The frame's size is known only once the window manager has framed
        // the window, some time after the first show; without a window
        // manager there is no frame and the first placement stands.
        centreOnScreen();
        auto* watch = new QTimer(this);
        watch->setInterval(20);
        auto tries = std::make_shared<int>(0);
        connect(watch, &QTimer::timeout, this, [this, watch, tries] {
            const bool framed = frameGeometry().size() != geometry().size();
            if (framed) {
                centreOnScreen();
            }
            if (framed || ++*tries >= 25) {
                watch->stop();
                watch->deleteLater();
            }
        });
        watch->start();
    }
}

void TForm1::FormCreate() {
    records_->FormCreate();
}

void TForm1::FormPaint() {
    game_->FormPaint();
}

void TForm1::FormMouseDown(int x, int y) {
    table_->clearMark();
    guarded([&] {
        const game::Outcome outcome = game_->FormMouseDown(x, y);
        announce(outcome, game_->table().FoundationCard, 0);
        if (outcome == game::Outcome::Blocked) {
            endBlockedGame();
        }
    });
}

void TForm1::endBlockedGame() {
    recordGame(true);
    if (closed_) {
        return;  // ended by a signal while a box was open
    }
    // Only No ends the program; the box's close button deals again, as a
    // second thought would.
    if (askAtWindow("Deal Again?") == DialogResult::No) {
        close();
        return;
    }
    game_->dealAgain();
}

void TForm1::Exit1Click() {
    close();
}

void TForm1::Undo1Click() {
    table_->clearMark();
    guarded([&] {
        const game::Table& t = game_->table();
        const game::MoveRecord undone = t.History[t.HistoryTop];
        announce(game_->Undo1Click(), undone.Card, undone.Column);
    });
}

void TForm1::New1Click() {
    table_->clearMark();
    guarded([&] {
        if (askAtWindow("Abort current game?") != DialogResult::Yes) {
            return;
        }
        recordGame(false);
        if (!closed_) {
            game_->Deal();
        }
    });
}

void TForm1::HighScores1Click() {
    Timer1->stop();
    guarded([&] {
        if (records_->HighScores1Click() == records::SignInOutcome::Cancelled) {
            close();
        }
    });
}

void TForm1::Help1Click() {
    // Made at the first request: a text browser is costly to build and most
    // starts never need one.
    if (help_ == nullptr) {
        help_ = new HelpPopup(deps_.helpFile, this);
    }
    help_->showTopic(kHelpContext, table_);
}

void TForm1::Timer1Timer() {
    Timer1->stop();
    if (startupRan_) {
        return;
    }
    startupRan_ = true;
    guarded([&] {
        if (records_->SignIn() == records::SignInOutcome::Cancelled) {
            close();
            return;
        }
        if (deps_.cards.InitializeDeck(table_) == 0) {
            close();
            return;
        }
        deps_.cards.SetCurrentBack(cards::kTableBack);
        game_->startFirstDeal();
    });
}

void TForm1::closeEvent(QCloseEvent* event) {
    if (closed_) {
        event->accept();
        return;
    }
#if QT_CONFIG(sessionmanager)
    // The desktop is logging out: it must not wait on a box.
    if (qApp->isSavingSession()) {
        if (const auto failure = endWithoutAsking()) {
            std::fprintf(stderr, "brindlow: %s\n", failure->c_str());
        }
        event->accept();
        return;
    }
#endif
    ++closeRuns_;
    if (!saveBeforeClosing()) {
        event->ignore();
        return;
    }
    closed_ = true;
    if (help_ != nullptr) {
        help_->close();
    }
    event->accept();
}

bool TForm1::saveBeforeClosing() {
    for (;;) {
        try {
            records_->FormClose();
            return true;
        } catch (const std::exception& error) {
            switch (deps_.dialogs.AskAfterFailedSave(errorText(error))) {
                case FailedSaveChoice::Retry:
                    continue;
                case FailedSaveChoice::Quit:
                    return true;
                case FailedSaveChoice::Stay:
                    // A later close writes everything again.
                    return false;
            }
        }
    }
}

std::optional<std::string> TForm1::endWithoutAsking() {
    if (closed_) {
        return std::nullopt;
    }
    ++closeRuns_;
    closed_ = true;
    std::optional<std::string> failure;
    try {
        records_->FormClose();
    } catch (const std::exception& error) {
        failure = errorLine(error);
    }
    deps_.dialogs.abandon();
    if (help_ != nullptr) {
        help_->close();
    }
    close();
    return failure;
}

void TForm1::showScore(std::int32_t score) {
    showInBox(Panel3, QString::number(score));
}

void TForm1::setUndoEnabled(bool enabled) {
    Undo1->setEnabled(enabled);
}

DialogResult TForm1::askAtWindow(const std::string& message) {
    return deps_.dialogs.MessageDlgPos(message, DialogType::Confirmation, DialogButtons::YesNo,
                                       Left() + kBoxOffsetX, Top() + kBoxOffsetY);
}

void TForm1::recordGame(bool atWindow) {
    const bool highScore = records_->RecordGame(game_->table().Score);
    // Saved before any box, so a crash or a killed session while one is
    // open loses no finished game; a failed save is reported and the game
    // goes on.
    guarded([&] { records_->saveRecords(); });
    if (highScore && !closed_) {
        congratulate(atWindow);
    }
}

bool TForm1::promptName(std::string& name) {
    return deps_.dialogs.InputQuery("User", "Enter your name", name);
}

void TForm1::setCaption(const std::string& caption) {
    // Qt reads "[*]" in a title as its modified-marker and drops it; doubled,
    // it stands for itself, so a name holding it is shown exactly.
    setWindowTitle(withoutControlCharacters(QString::fromStdString(caption))
                       .replace(QStringLiteral("[*]"), QStringLiteral("[*][*]")));
}

void TForm1::setAverageText(const std::string& text) {
    showInBox(Panel4, QString::fromStdString(text));
}

void TForm1::setHighScoreText(const std::string& text) {
    showInBox(Panel5, QString::fromStdString(text));
}

void TForm1::setHighScoreLabel(const std::string& text) {
    // The holder's name is part of the caption, so it is part of the name.
    Label4->setAccessibleName(withoutControlCharacters(QString::fromStdString(text)));
    placeLabel4();
}

void TForm1::congratulate(bool atWindow) {
    const std::string text = "Congratulations - High Score";
    if (atWindow) {
        deps_.dialogs.MessageDlgPos(text, DialogType::Information, DialogButtons::Ok,
                                    Left() + kBoxOffsetX, Top() + kBoxOffsetY);
    } else {
        deps_.dialogs.MessageDlg(text, DialogType::Information, DialogButtons::Ok);
    }
}

}  // namespace app
