#pragma once

#include <cstdint>
#include <exception>
#include <functional>
#include <optional>
#include <string>

#include "game/game.h"
#include "game/kept_game_store.h"
#include "history/history_writer.h"
#include "platform/clock.h"
#include "records/records.h"

namespace flow {

// How the player answered a Yes/No box.
enum class Answer { Yes, No, Closed };

// What the player chose after the close's save failed.
enum class AfterFailedSave { Retry, Quit, Stay };

// The notice that stands on the table: none, the game is over (until a move
// takes it back or the game ends), or a hand was cleared (until the next
// move or command, or its time is up).
enum class Notice { None, GameOver, HandCleared };

struct StandingNotice {
    Notice kind = Notice::None;
    std::int32_t score = 0;  // the score when it was raised
    int stockAtClear = 0;    // a cleared hand's stock bonus
    bool operator==(const StandingNotice&) const = default;
};

// The questions the flow asks and what it tells, answered by the window
// with its boxes.
class FlowHost {
  public:
    virtual ~FlowHost() = default;

    // The name prompt ("User", "Enter your name"), its field starting with
    // name, all selected. True on OK with name set; false on Cancel, Escape
    // or close.
    virtual bool promptName(std::string& name) = 0;
    // A Yes/No confirmation at the window, over the stock.
    virtual Answer ask(const std::string& message) = 0;
    // "Congratulations - High Score": at the window when atWindow, else
    // centred on the screen.
    virtual void congratulate(bool atWindow) = 0;
    // A save after a game failed; the game goes on.
    virtual void reportSaveFailure(const std::exception& error) = 0;
    // The close's save failed: try again, end without it, or stay.
    virtual AfterFailedSave askAfterFailedSave(const std::exception& error) = 0;
    // The program ends with its records already saved: the window goes
    // without saving again.
    virtual void closeProgram() = 0;
    // True once the program is ending (closed, or ended by a signal while a
    // box was open): nothing may follow then.
    virtual bool ending() const = 0;
    // The notice that stands is now notice (told only when it changes, or a
    // new hand is cleared).
    virtual void showNotice(const StandingNotice& notice) = 0;
    // What a move did, told before anything follows it (a blocked game's
    // boxes), after the notice it changed; gameOverRaised when this move
    // raised the game-over notice.
    virtual void moved(const game::Step& step, bool gameOverRaised) = 0;
    // A new game is on the table.
    virtual void newGameDealt() = 0;
    // The start-up is done: a player is signed in and the first deal is on
    // the table.
    virtual void started() = 0;
    // A line for the player that needs no answer (a game brought back, a
    // history that could not be written); it stands until the next move.
    virtual void tell(const std::string& line) = 0;
};

// Where the flow keeps a game the desktop ends and the history of recorded
// games; either may be missing, and then nothing is kept there.
struct FlowKeeping {
    game::KeptGameStore* keptGames = nullptr;
    history::HistoryWriter* history = nullptr;
    platform::EpochClock epochNow = platform::systemEpochSeconds;
    // What the player need not see (why a kept copy gave nothing): the
    // terminal's standard error by default.
    std::function<void(const std::string&)> note = {};
};

// What the player hears when a kept game is laid out again.
inline constexpr const char* kGameBackLine = "Your game is back as it was when the program ended.";

// Whether a sign-in ended with a player at the table.
enum class SignInOutcome { SignedIn, Cancelled };

// The game's whole sequence: the start-up, what follows each outcome of
// play and each command of the Game menu (recording a finished game, its
// save, the congratulations, the questions, dealing again), the notice that
// stands, and the close. The window and the tests drive this one object, so
// the order lives here alone.
class GameFlow {
  public:
    // game, records, host and what keeping names must outlive the flow.
    GameFlow(game::Game& game, records::Records& records, FlowHost& host, FlowKeeping keeping = {});

    // The program's start: the sign-in, the card component opened, the
    // first deal (deal's first hand, as practice, when one is given). With
    // no deal given, the player's kept game comes back instead when there
    // is one; a chosen deal leaves it for the next plain start.
    // A cancelled prompt or a card component that cannot start ends the
    // program.
    void start(std::optional<std::uint32_t> deal);
    // The start-up sign-in; a cancelled prompt ends the program.
    SignInOutcome signIn();
    // Game/Change User...; a cancelled prompt ends the program. Throws
    // platform::IniWriteError when the outgoing player's save fails.
    SignInOutcome changeUser();
    // A move from the mouse, a key or the menu, told to the host; a blocked
    // game is recorded and "Deal Again?" asked.
    game::Step play(game::Move move);
    // Game/New: on Yes the game is recorded and a new one dealt.
    void newGame();

    // Practice: a deal known in advance (chosen by number, or a hand laid out
    // again) must not compete with blind deals, so nothing of its play is
    // recorded. The next Game/New or "Deal Again?" returns to recorded play.
    //
    // The program's first deal: the chosen deal's first hand, as practice,
    // when one is given; else the next seed's.
    void firstDeal(std::optional<std::uint32_t> deal);
    // Select Deal... with a deal number below game::kDealCount, and Restart
    // Deal. From recorded play each first asks "Abort current game?" and on
    // Yes records that game, as Game/New does.
    void selectDeal(std::uint32_t deal);
    void restartDeal();
    bool practice() const { return practice_; }
    // Hands cleared since the game's first deal; Restart Deal keeps them.
    int handsCleared() const { return handsCleared_; }
    // What the review of the deal on the table found once its game was
    // over: written to the game's row in the history, now or when the game
    // is recorded. Dropped once another deal is on the table.
    void bestLineFound(const history::BestLine& line);

    const StandingNotice& notice() const { return notice_; }
    // A cleared hand's notice goes at the next command or when its time is
    // up; any other notice stays.
    void dismissClearedNotice();

    // The close: the records saved, asking what to do when the save fails.
    // True when the program may end.
    bool close();
    // An end that may ask nothing (a signal, the session's end): one save;
    // failed hears of a failure.
    void closeWithoutAsking(const std::function<void(const std::exception&)>& failed);
    // The save at logout, while the desktop waits; the program goes on.
    // Both ends that ask nothing keep the game on the table first, so the
    // player's next start brings it back.
    void saveNow(const std::function<void(const std::exception&)>& failed);
    // The game on the table kept for the player's next start, unless it is
    // over (its boxes are open: it is already counted).
    void keepGame();
    // How many times a close has saved the records.
    int closeRuns() const { return closeRuns_; }

  private:
    // The name prompt, offering the name signed in: entered or cancelled
    // follows it, unless the program ended while it was open.
    SignInOutcome askName(const std::function<void(const std::string&)>& entered,
                          const std::function<void()>& cancelled);
    // Leaves recorded play for practice; false when the player stays.
    bool leaveRecordedPlay();
    void endBlockedGame();
    // The game ends with the table's score: counted, saved before any box,
    // congratulated when it set the high score.
    void recordGame(bool atWindow);
    // A new game is on the table: no notice stands over it.
    void dealt();
    void setNotice(const StandingNotice& notice);
    // The close, and the program's end when it may.
    void endProgram();
    void discardKeptGame();
    // The player's kept game laid out again; false when there is none.
    bool resumeKeptGame();
    void recordInHistory();
    void note(const std::string& line) const;

    game::Game& game_;
    records::Records& records_;
    FlowHost& host_;
    FlowKeeping keeping_;
    bool practice_ = false;
    int handsCleared_ = 0;
    // From a game's end until the next deal: the table holds a game
    // already counted.
    bool gameEnded_ = false;
    // A copy of the game on the table was written by this run and not yet
    // removed.
    bool keptThisRun_ = false;
    std::optional<std::int64_t> lastRow_;
    // The best line from the table's deal, when its review came before the
    // game was recorded.
    std::optional<history::BestLine> pendingLine_;
    StandingNotice notice_;
    int closeRuns_ = 0;
};

}  // namespace flow
