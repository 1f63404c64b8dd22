/*
 * Builds the main window and carries the player's input to the game flow, and the flow's questions
 * and results back to the screen. The constructor makes the widgets first, then the game, the
 * records and the flow, and starts a one-shot timer that runs sign-in and the first deal once the
 * event loop is going. Mouse presses, Undo and Redo meet in play(), which drops the hint and hands
 * the move to flow_ inside guarded(), where a standard exception becomes an error box. The host
 * methods at the end turn plain requests into dialogs and menu states.
 */
#include "app/form1.h"

#include <QAction>
#include <QApplication>
#include <QGuiApplication>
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
#include "app/hint_search.h"
#include "app/save_failure.h"
#include "app/save_wait.h"
#include "app/table_widget.h"

namespace app {

namespace {

constexpr int kHelpContext = 1000;
}  // namespace

TForm1::TForm1(FormDeps deps, QWidget* parent)
    : QMainWindow(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                              Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                              Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint),
      deps_(std::move(deps)) {
    // From here on only deps_ is used: the parameter deps has been moved from.
    setObjectName("Form1");
    setWindowTitle("Brindlow");

    installTableAccessibility();
    auto* client = new QWidget(this);
    client->setObjectName("Client");
    table_ = new TableWidget(deps_.executor, client);
    table_->setAccessibleDescription(
        "Click a column to play its bottom card onto the foundation; click the stock to turn "
        "its next card.");
    buildStatusBar(client);
    setCentralWidget(client);
    // setUndoEnabled uses Undo1 without a null check, so the menu is there before game_ is given
    // this window as its host.
    buildMenu();

    // Each of these takes references to ones made before it, so the order is fixed. The header
    // declares them in the same order, so flow_ is destroyed first. table_ is a child widget,
    // deleted after the members, and so outlives game_, which holds a pointer to it.
    game_ = std::make_unique<game::Game>(deps_.cards, *this, table_, deps_.clock);
    saveWait_ = std::make_unique<SaveWait>(deps_.writeOps, deps_.executor, this);
    records_ = std::make_unique<records::Records>(*this, deps_.statisticsPath, *saveWait_);
    flow_ = std::make_unique<flow::GameFlow>(*game_, *records_, *this);
    table_->onPaint = [this] { FormPaint(); };
    table_->onPress = [this](int x, int y) { FormMouseDown(x, y); };
    table_->describeCards = [this] { return describeCards(); };
    hint_ = new HintSearch(deps_.executor, this);
    buildNotices();
    buildKeys();
    buildStatistics();
    buildDeals();
    buildWindowSize(client);
    buildMotion();

    Timer1 = new QTimer(this);
    Timer1->setObjectName("Timer1");
    // The timer can fire only from the event loop, so sign-in and its prompt wait until the
    // constructor has returned.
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
            if (saveWait_->waiting()) {
                return;  // the save under way stores everything
            }
            try {
                records_->saveRecords();
            } catch (const std::exception& error) {
                // Qt does not support an exception leaving a slot, so the failure ends here as a
                // line on standard error.
                std::fprintf(stderr, "brindlow: %s\n", errorLine(error).c_str());
            }
        },
        Qt::DirectConnection);
#endif

    // Comes last, so that the widgets records_ may write to through its host are already built.
    FormCreate();
}

// Defined here because the header only declares SaveWait, and destroying a unique_ptr needs the
// complete type.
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

// The exception stops here, so a caller's lines after guarded() still run, as play() needs. Only
// types derived from std::exception are caught.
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
    // With a work area 1050 high starting at y 30, a frame 600 high goes to 30 + 225 = 255. One
    // 1200 high would go to 30 - 75 = -45 and is held at the screen's top, 0, so its title bar
    // stays in reach.
    const int x = std::max(area.x() + (area.width() - frame.width()) / 2, s->geometry().x());
    const int y = std::max(area.y() + (area.height() - frame.height()) / 2, s->geometry().y());
    move(x, y);
}

void TForm1::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    // Only the first show places the window; a later one leaves it where the player put it.
    if (!centred_) {
        centred_ = true;
        // The frame's size is known only once the window manager has framed
        // the window, some time after the first show; without a window
        // manager there is no frame and the first placement stands.
        centreOnScreen();
        auto* watch = new QTimer(this);
        watch->setInterval(20);
        // The count is shared because the lambda's own captures are const.
        auto tries = std::make_shared<int>(0);
        connect(watch, &QTimer::timeout, this, [this, watch, tries] {
            // frameGeometry includes the window manager's frame and geometry does not, so the
            // sizes differ once there is a frame.
            const bool framed = frameGeometry().size() != geometry().size();
            if (framed) {
                centreOnScreen();
            }
            // Gives up after 25 ticks of 20 ms, about half a second.
            if (framed || ++*tries >= 25) {
                watch->stop();
                // The timer is still emitting its signal here, so it is deleted later, from the
                // event loop.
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
    play(game::interpret(x, y));
}

void TForm1::play(game::Move move) {
    forgetHint();
    if (table_->motionEnabled()) {
        // A copy, since the move changes the game's table; it is taken only when motion will need
        // it.
        moveFrom_ = game_->table();
    }
    guarded([&] { flow_->play(move); });
    // Also reached when the move failed, so no old table is left for the next motion to start
    // from.
    moveFrom_.reset();
}

void TForm1::moved(game::Outcome outcome, cards::CardId card, int column, int stockBefore) {
    // Runs while moveFrom_ still holds the table from before the move, which play() clears on its
    // return.
    showMotion(outcome);
    announce(outcome, card, column, stockBefore);
    // A cleared hand is a new deal.
    showDeal();
}

void TForm1::newGameDealt() {
    clearNotices();
    showDeal();
    showDealMotion();
    // Only a practice deal is announced here; an ordinary one is shown without these words.
    if (flow_->practice()) {
        // Heard as well as shown: the number and that nothing is recorded.
        table_->announce(QStringLiteral("Deal %1 is dealt for practice; its play is not recorded")
                             .arg(game_->lastSeed()));
    }
}

void TForm1::Exit1Click() {
    close();
}

void TForm1::Undo1Click() {
    play(game::Move::undo());
}

void TForm1::Redo1Click() {
    play(game::Move::redo());
}

void TForm1::New1Click() {
    forgetHint();
    guarded([&] { flow_->newGame(); });
}

void TForm1::HighScores1Click() {
    Timer1->stop();
    forgetHint();
    guarded([&] { flow_->changeUser(); });
}

void TForm1::Help1Click() {
    forgetHint();
    // Made at the first request: a text browser is costly to build and most
    // starts never need one.
    if (help_ == nullptr) {
        // Kept for later requests and, as a child of the window, deleted with it.
        help_ = new HelpPopup(deps_.helpFile, this);
    }
    help_->showTopic(kHelpContext, table_);
}

void TForm1::Timer1Timer() {
    Timer1->stop();
    if (startupRan_) {
        return;
    }
    // Set before the work, so a second call returns at once even while the sign-in prompt is open,
    // and a start-up that failed is not run again.
    startupRan_ = true;
    guarded([&] {
        // A cancelled sign-in leaves before the deck is set up or a card dealt.
        if (flow_->signIn() == flow::SignInOutcome::Cancelled) {
            return;
        }
        // Zero means the deck could not be set up, and without cards the window closes.
        if (deps_.cards.InitializeDeck(table_) == 0) {
            close();
            return;
        }
        deps_.cards.SetCurrentBack(cards::kTableBack);
        flow_->firstDeal(deps_.firstDeal);
        // The dealt cards go to the screen first: taking the focus back
        // waits on the server.
        table_->repaint();
        // The keys belong to the window: it takes them back from the prompt
        // even where no window manager hands the focus on. The table holds
        // the focus, so what it tells is what a screen reader speaks.
        table_->setFocus(Qt::OtherFocusReason);
        activateWindow();
        askDesktopAboutMotion();
    });
}

void TForm1::setUndoEnabled(bool enabled) {
    Undo1->setEnabled(enabled);
}

// Redo1 is not made in buildMenu, so this must not be called until the Play menu exists.
void TForm1::setRedoEnabled(bool enabled) {
    Redo1->setEnabled(enabled);
}

flow::Answer TForm1::ask(const std::string& message) {
    const QPoint at = boxCorner();
    switch (deps_.dialogs.MessageDlgPos(message, DialogType::Confirmation, DialogButtons::YesNo,
                                        at.x(), at.y())) {
        case DialogResult::Yes:
            return flow::Answer::Yes;
        case DialogResult::No:
            return flow::Answer::No;
        // A box ended with neither button is told apart from No, so the flow can treat the two
        // differently.
        default:
            return flow::Answer::Closed;
    }
}

void TForm1::reportSaveFailure(const std::exception& error) {
    deps_.dialogs.ShowError(errorText(error));
}

// name goes in as the text to start from and carries the entry back.
bool TForm1::promptName(std::string& name) {
    return deps_.dialogs.InputQuery("User", "Enter your name", name);
}

void TForm1::congratulate(bool atWindow) {
    const std::string text = "Congratulations - High Score";
    if (atWindow) {
        const QPoint at = boxCorner();
        deps_.dialogs.MessageDlgPos(text, DialogType::Information, DialogButtons::Ok, at.x(),
                                    at.y());
    } else {
        deps_.dialogs.MessageDlg(text, DialogType::Information, DialogButtons::Ok);
    }
}

}  // namespace app
