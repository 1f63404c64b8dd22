#pragma once

#include <QMainWindow>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/dialogs/dialogs.h"
#include "app/window/window_menus.h"
#include "cards/card_component.h"
#include "flow/game_flow.h"
#include "game/game.h"
#include "platform/clock.h"
#include "platform/executor.h"
#include "records/records.h"

namespace history {
class GameHistory;
}

class QAction;
class QFrame;
class QLabel;
class QMenu;
class QMenuBar;
class QTimer;

namespace app {

class Announcer;
class CardMotion;
class CloseGuard;
class DialogAnswers;
class HelpPopup;
class HintMark;
class SaveWait;
class StatusBar;
class TableNotices;
class TableWidget;
class WindowSizer;
struct FormProbe;

// What the window is built from; main() makes these and the window keeps
// references to the card component and the dialogs.
struct FormDeps {
    cards::CardComponent& cards;
    Dialogs& dialogs;
    std::string statisticsPath;
    std::string helpFile;
    platform::Clock clock = platform::systemTimeUtc;
    // The calls by which the statistics file is saved.
    platform::WriteOps& writeOps = platform::realWriteOps();
    // The deal to open with, as practice; none: the clock's.
    std::optional<std::uint32_t> firstDeal = std::nullopt;
    // Whether cards travel; none: as the desktop asks.
    std::optional<bool> motion = std::nullopt;
    // The file that keeps the window's size; empty keeps none.
    std::string windowSettingsPath = {};
    // The program's pool for background work (the hint, the hand review);
    // it must outlive the window.
    platform::Executor& executor;
    // Where a game the desktop ends is kept for the player's next start;
    // none keeps nothing. It must outlive the window.
    game::KeptGameStore* keptGames = nullptr;
    // The history of recorded games, written at each game's end and shown
    // by Statistics; none keeps none. It must outlive the window.
    history::GameHistory* history = nullptr;
    // When a finished game is dated.
    platform::EpochClock epochNow = platform::systemEpochSeconds;
};

// The main window: a shell that composes the parts (the status bar, the
// menus and keys, the table's notices, the announcer, the close, the
// dialogs' answers, the hint, the cards' motion) and hands each what it
// needs. It holds no rules; every handler forwards to the flow, and what
// the flow tells goes to the part that shows it.
class TForm1 : public QMainWindow,
               public game::GameHost,
               public flow::FlowHost,
               public MenuCommands {
  public:
    explicit TForm1(FormDeps deps, QWidget* parent = nullptr);
    ~TForm1() override;

    // Handlers.
    void FormCreate();
    void FormPaint();
    void FormMouseDown(int x, int y);
    // Whether the window may close now: the records saved, or the player
    // chose to go without them.
    bool FormClose();
    void Timer1Timer();
    void Exit1Click() override;
    void Undo1Click() override;
    void Redo1Click() override;
    void New1Click() override;
    void HighScores1Click() override;
    void Help1Click() override;
    void Statistics1Click() override;
    void SelectDeal1Click() override;
    void RestartDeal1Click() override;
    void Hint1Click() override;
    // A move from the mouse, a key or the menu: applied by the flow, shown
    // and told.
    void play(game::Move move) override;

    // The window's outer top-left corner on the screen.
    int Left() const;
    int Top() const;
    // A signal or the session's end: one save, no box, and the window goes.
    // Any box still open answers at once. Returns the line to report when
    // the save failed.
    std::optional<std::string> endWithoutAsking();
    // A signal: as endWithoutAsking, then ended gets the line to report. A
    // save waiting for another program's lock waits a moment at most from
    // now, and the ending follows once it is done, never inside it.
    void endOnSignal(std::function<void(const std::optional<std::string>& failure)> ended);

    // GameHost
    void showScore(std::int32_t score) override;
    void setUndoEnabled(bool enabled) override;
    void setRedoEnabled(bool enabled) override;

    // FlowHost
    bool promptName(std::string& name) override;
    flow::Answer ask(const std::string& message) override;
    void congratulate(bool atWindow) override;
    void reportSaveFailure(const std::exception& error) override;
    flow::AfterFailedSave askAfterFailedSave(const std::exception& error) override;
    void closeProgram() override;
    bool ending() const override;
    void showNotice(const flow::StandingNotice& notice) override;
    void moved(const game::Step& step, bool gameOverRaised) override;
    void newGameDealt() override;
    void started() override;
    void tell(const std::string& line) override;

  protected:
    void closeEvent(QCloseEvent* event) override;

  private:
    // Tests reach the game, the records and the close count through it; the
    // components they find by object name like any other widget.
    friend struct FormProbe;

    // Runs a handler; an error it does not deal with ends the handler and is
    // shown in the error box, and the program goes on.
    void guarded(const std::function<void()>& handler);
    void showDeal();
    // A told line stands until the next move or deal.
    void dropToldLine();

    FormDeps deps_;
    TableWidget* table_;
    std::unique_ptr<StatusBar> status_;
    std::unique_ptr<WindowMenus> menus_;
    // The components, named by kind and number; the status bar's and the
    // menus' parts made them.
    QMenuBar* MainMenu1;
    QMenu* Game1;
    QAction* New1;
    QAction* N1;
    QAction* Exit1;
    QFrame* Panel2;
    QAction* Undo1;
    QAction* N2;
    QAction* HighScores1;
    QLabel* Label2;
    QLabel* Panel3;
    QLabel* Label3;
    QLabel* Panel4;
    QLabel* Label4;
    QLabel* Panel5;
    QTimer* Timer1;
    QAction* Help1;
    WindowSizer* sizer_;
    std::unique_ptr<game::Game> game_;
    // Before records_, which saves through it.
    std::unique_ptr<SaveWait> saveWait_;
    std::unique_ptr<records::Records> records_;
    std::unique_ptr<flow::GameFlow> flow_;
    std::unique_ptr<DialogAnswers> answers_;
    std::unique_ptr<CloseGuard> close_;
    std::unique_ptr<Announcer> announcer_;
    bool dealtBefore_ = false;
    std::unique_ptr<CardMotion> motion_;
    TableNotices* notices_;
    HintMark* hint_;
    // Made at the first request: a text browser is costly to build and most
    // starts never need one.
    HelpPopup* help_ = nullptr;
    bool lineTold_ = false;
    bool startupRan_ = false;
};

}  // namespace app
