/*
 * Builds the main window's parts, wires them together and passes calls between the player, the
 * flow and whatever shows the result. A press on the table becomes a game::Move and goes through
 * play(), as do undo and redo; commands such as a new deal call flow_ directly. The flow and the
 * game answer through the host methods implemented here, such as moved() and newGameDealt(), which
 * bring motion, announcements and the deal number up to date. The constructor fixes the order in
 * which the parts come to exist, and a one-shot timer then starts the flow from the event loop.
 */
#include "app/window/form1.h"

#include <QAction>
#include <QCloseEvent>
#include <QLabel>
#include <QTimer>
#include <algorithm>
#include <memory>
#include <optional>
#include <utility>

#include "app/dialogs/help_popup.h"
#include "app/dialogs/statistics_window.h"
#include "app/table/table_widget.h"
#include "app/window/announcer.h"
#include "app/window/card_motion.h"
#include "app/window/client_fill.h"
#include "app/window/close_guard.h"
#include "app/window/dialog_answers.h"
#include "app/window/figure_accessible.h"
#include "app/window/hint_mark.h"
#include "app/window/refused_keys.h"
#include "app/window/save_failure.h"
#include "app/window/save_wait.h"
#include "app/window/status_bar.h"
#include "app/window/table_notices.h"
#include "app/window/window_centring.h"
#include "app/window/window_sizer.h"
#include "flow/clock_seeds.h"
#include "history/game_history.h"
#include "records/player_list.h"

namespace app {

namespace {

constexpr int kHelpContext = 1000;
}  // namespace

// Qt::CustomizeWindowHint turns the default title bar hints off, so the hints listed after it are
// the whole set. deps is moved into deps_, so the body must read deps_ only.
TForm1::TForm1(FormDeps deps, QWidget* parent)
    : QMainWindow(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                              Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                              Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint),
      deps_(std::move(deps)) {
    setObjectName("Form1");
    setWindowTitle("Brindlow");

    installTableAccessibility();
    auto* client = new QWidget(this);
    client->setObjectName("Client");
    table_ = new TableWidget(deps_.executor, client);
    table_->setAccessibleDescription(
        "Click a column to play its bottom card onto the foundation; click the stock to turn "
        "its next card.");
    status_ = std::make_unique<StatusBar>(client, *this);
    Panel2 = status_->bar();
    Label2 = status_->scoreLabel();
    Panel3 = status_->scoreBox();
    Label3 = status_->averageLabel();
    Panel4 = status_->averageBox();
    Label4 = status_->highScoreLabel();
    Panel5 = status_->highScoreBox();
    setCentralWidget(client);
    new ClientFill(client, table_, Panel2);

    menus_ = std::make_unique<WindowMenus>(*this, *this);
    MainMenu1 = menus_->MainMenu1;
    Game1 = menus_->Game1;
    New1 = menus_->New1;
    N2 = menus_->N2;
    HighScores1 = menus_->HighScores1;
    N1 = menus_->N1;
    Exit1 = menus_->Exit1;
    Undo1 = menus_->Undo1;
    Help1 = menus_->Help1;
    // The menu bar tells assistive technology only of its menus.
    showFigureIn(menus_->DealLabel, this);
    sizer_ = new WindowSizer(*this, *menus_->FullScreen1, deps_.windowSettingsPath);
    sizer_->restore();
    new WindowCentring(*this);

    // The game gets this window as its host, and the host methods use status_, Undo1 and
    // menus_->Redo1, so those must exist before it.
    game_ = std::make_unique<game::Game>(deps_.cards, *this, table_, flow::clockSeeds(deps_.clock));
    saveWait_ = std::make_unique<SaveWait>(deps_.writeOps, deps_.executor, this);
    records_ = std::make_unique<records::Records>(*status_, deps_.statisticsPath, *saveWait_);
    // Members are destroyed in reverse order of declaration, so flow_ goes before the game_ and
    // records_ it was given here. Keep that order in the header.
    flow_ = std::make_unique<flow::GameFlow>(*game_, *records_, *this,
                                             flow::FlowKeeping{
                                                 .keptGames = deps_.keptGames,
                                                 .history = deps_.history,
                                                 .epochNow = deps_.epochNow,
                                             });
    answers_ = std::make_unique<DialogAnswers>(deps_.dialogs, *this, *table_);
    close_ = std::make_unique<CloseGuard>(*this, *flow_, *saveWait_, deps_.dialogs, [this] {
        // help_ is tested when the window closes, not now: it stays null until Help1Click() first
        // runs.
        if (help_ != nullptr) {
            help_->close();
        }
    });
    announcer_ = std::make_unique<Announcer>(*table_, *game_);
    motion_ = std::make_unique<CardMotion>(*table_, *game_, *menus_->Motion1, *sizer_, deps_.motion,
                                           deps_.statisticsPath, this);
    notices_ = new TableNotices(
        *table_, *game_, deps_.executor, [this] { flow_->dismissClearedNotice(); }, this);
    notices_->gameOverReviewed = [this](const game::Solution& best) {
        using Verdict = game::Solution::Verdict;
        // Each verdict carries its own figure: the stock left for a hand that could be cleared,
        // the points for a blocked one. For any other verdict the flow is told nothing.
        if (best.verdict == Verdict::Clearable) {
            flow_->bestLineFound({history::BestLine::Kind::Cleared, best.stockLeft});
        } else if (best.verdict == Verdict::Blocked) {
            flow_->bestLineFound({history::BestLine::Kind::Blocked, best.points});
        }
    };
    hint_ = new HintMark(*table_, *game_, deps_.executor, this);
    table_->onPaint = [this] { FormPaint(); };
    table_->onPress = [this](int x, int y) { FormMouseDown(x, y); };
    table_->describeCards = [this] { return announcer_->describeCards(); };
    new RefusedKeys(
        this, {Undo1, menus_->Redo1},
        [this](QAction* item) {
            // A disabled QAction does not trigger, so its key would not reach Undo1Click() or
            // Redo1Click(). The list holds just these two items, so an item that is not Undo1 is
            // Redo1.
            announcer_->refused(item == Undo1 ? game::Move::undo() : game::Move::redo());
        },
        this);

    Timer1 = new QTimer(this);
    Timer1->setObjectName("Timer1");
    Timer1->setInterval(1);
    Timer1->setSingleShot(true);
    connect(Timer1, &QTimer::timeout, this, [this] { Timer1Timer(); });
    Timer1->start();

    FormCreate();
}

// Defined here because the header only forward declares types such as StatusBar and CloseGuard,
// and unique_ptr needs them complete to delete them.
TForm1::~TForm1() = default;

// Keeps a std::exception from passing out into Qt's event loop. What the handler did before it
// threw is not undone here, and an exception of another type is not caught.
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

void TForm1::FormCreate() {
    records_->FormCreate();
}

void TForm1::FormPaint() {
    game_->FormPaint();
}

void TForm1::FormMouseDown(int x, int y) {
    play(game::interpret(x, y));
}

bool TForm1::FormClose() {
    return close_->mayClose();
}

void TForm1::closeEvent(QCloseEvent* event) {
    // Exit1Click() calls close(), which also arrives here, so the menu and the title bar get the
    // same answer. An ignored event leaves the window open.
    if (FormClose()) {
        event->accept();
    } else {
        event->ignore();
    }
}

void TForm1::play(game::Move move) {
    // The hint goes and the motion is told before the flow changes the table; moved() tells the
    // motion the outcome afterwards.
    hint_->forget();
    motion_->beforeMove();
    guarded([&] {
        if (flow_->play(move).outcome == game::Outcome::Nothing) {
            announcer_->refused(move);
        }
    });
}

void TForm1::showNotice(const flow::StandingNotice& notice) {
    notices_->show(notice);
}

void TForm1::moved(const game::Step& step, bool gameOverRaised) {
    dropToldLine();
    motion_->moved(step.outcome);
    announcer_->announce(step, gameOverRaised ? notices_->spoken() : QString());
    // A cleared hand is a new deal.
    showDeal();
}

void TForm1::newGameDealt() {
    dropToldLine();
    // Comes before the announcement below, which reads the label's text.
    showDeal();
    motion_->dealt();
    // The first deal of the run is told by the table itself (how to play)
    // as it takes the focus.
    if (flow_->practice()) {
        // This branch never reaches the exchange below, so it sets the flag itself and a recorded
        // deal that follows is announced. In a run that opens with a recorded deal, the exchange
        // returns false for the first, which is not announced here, and true from the second on.
        dealtBefore_ = true;
        // Heard as well as shown: the number and that nothing is recorded.
        announcer_->announce(
            QStringLiteral("Deal %1 is dealt for practice; its play is not recorded")
                .arg(game_->lastSeed()));
    } else if (std::exchange(dealtBefore_, true)) {
        // Said as the menu bar shows it, so a number kept hidden there stays
        // unsaid; and the last game's last line no longer stands.
        const QString shown = menus_->DealLabel->text();
        announcer_->announce(shown.isEmpty() ? QStringLiteral("New deal") : shown);
    }
}

void TForm1::tell(const std::string& line) {
    const QString text = QString::fromStdString(line);
    // Beside a notice that stands, not over it.
    if (table_->noticeHeading().isEmpty() && table_->noticeText().isEmpty()) {
        table_->setNotice({}, text);
    } else {
        // Lines told with no move or deal between them also gather here: "A" and then "B" leave
        // "A", a line break and "B".
        table_->setNotice(table_->noticeHeading(), table_->noticeText() + QLatin1Char('\n') + text);
    }
    lineTold_ = true;
    announcer_->announce(text);
}

void TForm1::dropToldLine() {
    if (!lineTold_) {
        return;
    }
    lineTold_ = false;
    // clearNotice() takes the whole notice, so with one of the flow's own standing only the flag
    // is lowered.
    if (flow_->notice().kind == flow::Notice::None) {
        table_->clearNotice();
    }
}

void TForm1::showDeal() {
    std::optional<std::uint32_t> shown;
    // Left empty, shown means that no number is to be displayed, either because nothing is dealt
    // or because the flow keeps it hidden.
    if (game_->dealt() && flow_->dealNumberShown()) {
        shown = game_->lastSeed();
    }
    menus_->showDeal(shown, flow_->practice());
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
    hint_->forget();
    guarded([&] { flow_->newGame(); });
}

void TForm1::HighScores1Click() {
    // If the startup timer is still pending, this keeps flow_->start() from running on top of the
    // change of user.
    Timer1->stop();
    hint_->forget();
    guarded([&] { flow_->changeUser(); });
}

void TForm1::Help1Click() {
    hint_->forget();
    if (help_ == nullptr) {
        help_ = new HelpPopup(deps_.helpFile, this);
    }
    help_->showTopic(kHelpContext, table_);
}

void TForm1::Hint1Click() {
    // There is no forget() here, unlike in the other commands, because HintMark::show() begins
    // with one.
    flow_->dismissClearedNotice();
    hint_->show();
}

void TForm1::Statistics1Click() {
    hint_->forget();
    guarded([&] {
        // Through the window's ops: a save of another copy that holds the
        // lock is waited for with the window painting, as a save waits.
        const records::StoredPlayers stored =
            records::readPlayers(deps_.statisticsPath, *saveWait_);
        StatisticsWindow window(stored, records_->UserName(), this, deps_.history);
        window.exec();
    });
}

void TForm1::SelectDeal1Click() {
    hint_->forget();
    guarded([&] {
        // Never the recorded deal on the table: its number stays hidden
        // until its game is over.
        std::uint32_t deal = flow_->lastFinishedDeal().value_or(
            flow_->practice() && game_->dealt() ? game_->lastSeed() : 0);
        // deal goes in as the proposed number: the last finished deal, else the practice deal on
        // the table, else 0. Deals count from 0, so the highest is kDealCount - 1.
        if (deps_.dialogs.SelectDeal(game::kDealCount - 1, deal)) {
            flow_->selectDeal(deal);
        }
    });
}

void TForm1::RestartDeal1Click() {
    hint_->forget();
    guarded([&] { flow_->restartDeal(); });
}

void TForm1::Timer1Timer() {
    Timer1->stop();
    if (startupRan_) {
        return;
    }
    // Set before the call, so that a timeout arriving while start() still runs, or after it threw,
    // does not start the flow twice.
    startupRan_ = true;
    guarded([&] { flow_->start(deps_.firstDeal); });
}

// repaint() draws before it returns, where update() would only queue the painting until after the
// focus calls.
void TForm1::started() {
    // The dealt cards go to the screen first: taking the focus back waits
    // on the server.
    table_->repaint();
    // The keys belong to the window: it takes them back from the prompt
    // even where no window manager hands the focus on. The table holds the
    // focus, so what it tells is what a screen reader speaks.
    table_->setFocus(Qt::OtherFocusReason);
    activateWindow();
    sizer_->signedIn();
    motion_->askDesktop();
}

void TForm1::showScore(std::int32_t score) {
    status_->showScore(score);
}

void TForm1::setUndoEnabled(bool enabled) {
    Undo1->setEnabled(enabled);
}

void TForm1::setRedoEnabled(bool enabled) {
    menus_->Redo1->setEnabled(enabled);
}

bool TForm1::promptName(std::string& name) {
    return answers_->promptName(name);
}

flow::Answer TForm1::ask(const std::string& message) {
    return answers_->ask(message);
}

void TForm1::congratulate(bool atWindow) {
    answers_->congratulate(atWindow);
}

void TForm1::reportSaveFailure(const std::exception& error) {
    answers_->reportSaveFailure(error);
}

flow::AfterFailedSave TForm1::askAfterFailedSave(const std::exception& error) {
    return answers_->askAfterFailedSave(error);
}

// This and the three methods below use the same CloseGuard that FormClose() asks, so every way of
// ending goes through one object.
void TForm1::closeProgram() {
    close_->closeProgram();
}

bool TForm1::ending() const {
    return close_->ending();
}

std::optional<std::string> TForm1::endWithoutAsking() {
    return close_->endWithoutAsking();
}

void TForm1::endOnSignal(std::function<void(const std::optional<std::string>& failure)> ended) {
    close_->endOnSignal(std::move(ended));
}

}  // namespace app
