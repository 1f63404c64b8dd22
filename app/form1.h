#pragma once

#include <QMainWindow>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/dialogs.h"
#include "app/table_accessible.h"
#include "cards/card_component.h"
#include "flow/game_flow.h"
#include "game/fair_hint.h"
#include "game/game.h"
#include "game/solver.h"
#include "game/visible_position.h"
#include "platform/clock.h"
#include "platform/executor.h"
#include "records/records.h"

class QAction;
class QFrame;
class QLabel;
class QMenu;
class QMenuBar;
class QTimer;

namespace app {

class TableWidget;
class WindowSizer;
class HelpPopup;
class HintSearch;
class HandReview;
class SaveWait;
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
};

// The main window: menu, table, status bar and the start-up timer. It holds
// no rules; every handler forwards to the game or the records.
class TForm1 : public QMainWindow,
               public game::GameHost,
               public records::RecordsHost,
               public flow::FlowHost {
  public:
    explicit TForm1(FormDeps deps, QWidget* parent = nullptr);
    ~TForm1() override;

    // Handlers.
    void FormCreate();
    void FormPaint();
    void FormMouseDown(int x, int y);
    void Exit1Click();
    void Undo1Click();
    void Redo1Click();
    void Timer1Timer();
    void New1Click();
    void HighScores1Click();
    void Help1Click();
    void Statistics1Click();
    void SelectDeal1Click();
    void RestartDeal1Click();
    // A move from the mouse, a key or the menu: applied, told to a screen
    // reader, and a blocked game ended.
    void play(game::Move move);

    // The window's outer top-left corner on the screen.
    int Left() const;
    int Top() const;
    // Places the window centred on its screen, never above or left of the
    // screen's corner.
    void centreOnScreen();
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

    // RecordsHost
    void setCaption(const std::string& caption) override;
    void setAverageText(const std::string& text) override;
    void setHighScoreText(const std::string& text) override;
    void setHighScoreLabel(const std::string& text) override;

    // FlowHost
    bool promptName(std::string& name) override;
    flow::Answer ask(const std::string& message) override;
    // The box at the window when atWindow, else centred on the screen.
    void congratulate(bool atWindow) override;
    void reportSaveFailure(const std::exception& error) override;
    void closeProgram() override { close(); }
    bool ending() const override { return closed_; }
    void moved(game::Outcome outcome, cards::CardId card, int column, int stockBefore) override;
    void newGameDealt() override;

  protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

  private:
    // Tests reach the game, the records and the close count through it; the
    // components they find by object name like any other widget.
    friend struct FormProbe;

    // The components, named by kind and number.
    QMenuBar* MainMenu1 = nullptr;
    QMenu* Game1 = nullptr;
    QAction* New1 = nullptr;
    QAction* N1 = nullptr;
    QAction* Exit1 = nullptr;
    QFrame* Panel2 = nullptr;
    QAction* Undo1 = nullptr;
    QAction* N2 = nullptr;
    QAction* HighScores1 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Panel3 = nullptr;
    QLabel* Label3 = nullptr;
    QLabel* Panel4 = nullptr;
    QLabel* Label4 = nullptr;
    QLabel* Panel5 = nullptr;
    QTimer* Timer1 = nullptr;
    QAction* Help1 = nullptr;
    // After those: the Play menu, whose items show the keys of the moves.
    QMenu* Play1 = nullptr;
    QAction* Stock1 = nullptr;
    QAction* Redo1 = nullptr;
    QAction* Hint1 = nullptr;
    QAction* Motion1 = nullptr;
    // After the Game menu's items: the players' records.
    QAction* N3 = nullptr;
    QAction* Statistics1 = nullptr;
    // After those: deals by number.
    QAction* N4 = nullptr;
    QAction* SelectDeal1 = nullptr;
    QAction* RestartDeal1 = nullptr;
    QLabel* DealLabel = nullptr;
    // After the Play menu: the window's size.
    QMenu* View1 = nullptr;
    QAction* FullScreen1 = nullptr;

    void buildMenu();
    // The keys, on the menu items that show them, and the Play menu
    // (form1_keys.cpp).
    void buildKeys();
    // Game/Statistics..., its key and its window (form1_statistics.cpp).
    void buildStatistics();
    // View > Card Motion, and the motion of moves and deals
    // (form1_motion.cpp).
    void buildMotion();
    // GNOME's switch, asked once the dealt table is up: starting a program
    // is no work for the start-up to wait on, and the first deal does not
    // move.
    void askDesktopAboutMotion();
    void showMotion(game::Outcome outcome);
    void showDealMotion();
    // Select Deal..., Restart Deal and the deal's number (form1_deals.cpp).
    void buildDeals();
    void showDeal();
    // What a screen reader hears of what a move did, with the notice that
    // it raised or took away; stockBefore is the stock before the move
    // (form1_access.cpp).
    void announce(game::Outcome outcome, cards::CardId card, int column, int stockBefore);
    QString outcomeText(game::Outcome outcome, cards::CardId card, int column,
                        int stockBefore) const;
    // The notices on the table (form1_notice.cpp): the game is over, or a
    // hand was cleared, each with what the best line from the deal reached.
    void buildNotices();
    // Returns the words a screen reader hears for a notice raised now.
    QString updateNotice(game::Outcome outcome, int stockBefore);
    void showBlockedNotice();
    void showClearedNotice(int stockAtClear);
    // Shows what the best line from hand reached, once it is known.
    void reviewHand(const game::Table& hand);
    void showReview(const game::Solution& review);
    void dismissClearedNotice();
    void clearNotices();
    // The cards on the table, named, for assistive technology.
    std::vector<CardSpot> describeCards() const;
    // H: the move with the best chance of clearing the hand, from what the
    // player sees, marked once the search (off the GUI thread) is done;
    // forgotten at the next press, key or command.
    void showHint();
    void showHint(const game::VisiblePosition& position, const game::FairHint& answer);
    void forgetHint();
    void buildStatusBar(QWidget* client);
    // The layout that lets the table grow with the window, View/Full Screen
    // and the size kept between runs (form1_size.cpp).
    void buildWindowSize(QWidget* client);
    // Where a box that belongs to the table puts its top-left corner, on
    // the screen: over the stock, at any size.
    QPoint boxCorner() const;
    // Runs a handler; an error it does not deal with ends the handler and is
    // shown in the error box, and the program goes on.
    void guarded(const std::function<void()>& handler);
    // The close's save; false when the player chose to stay.
    bool saveBeforeClosing();
    void placeLabel4();

    FormDeps deps_;
    TableWidget* table_ = nullptr;
    WindowSizer* sizer_ = nullptr;
    HelpPopup* help_ = nullptr;
    HintSearch* hint_ = nullptr;
    HandReview* review_ = nullptr;
    QTimer* noticeTimer_ = nullptr;
    enum class Notice { None, Blocked, Cleared };
    Notice notice_ = Notice::None;
    // The last hand reviewed and its best line, kept for a game that is
    // over again after an Undo.
    std::optional<std::pair<game::Table, game::Solution>> reviewed_;
    std::unique_ptr<game::Game> game_;
    // Before records_, which saves through it.
    std::unique_ptr<SaveWait> saveWait_;
    std::unique_ptr<records::Records> records_;
    std::unique_ptr<flow::GameFlow> flow_;
    // The table before the move under way, for its motion.
    std::optional<game::Table> moveFrom_;
    bool dealtOnce_ = false;
    int closeRuns_ = 0;
    bool closed_ = false;
    bool startupRan_ = false;
    bool centred_ = false;
};

}  // namespace app
