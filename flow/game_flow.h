#pragma once

#include <cstdint>
#include <exception>
#include <functional>
#include <optional>
#include <string>

#include "game/game.h"
#include "records/records.h"

namespace flow {

// How the player answered a Yes/No box.
enum class Answer { Yes, No, Closed };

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
    // Ends the program the normal way: the window closes and its close saves.
    virtual void closeProgram() = 0;
    // True once the program is ending (closed, or ended by a signal while a
    // box was open): nothing may follow then.
    virtual bool ending() const = 0;
    // What a move did, told before anything follows it (a blocked game's
    // boxes): card is the card it moved (an undo's the card it took back),
    // column its column, 0 for none; stockBefore the stock's count before
    // it.
    virtual void moved(game::Outcome outcome, cards::CardId card, int column, int stockBefore) = 0;
    // A new game is on the table.
    virtual void newGameDealt() = 0;
};

// Whether a sign-in ended with a player at the table.
enum class SignInOutcome { SignedIn, Cancelled };

// What follows each outcome of play and each command of the Game menu:
// recording a finished game, its save, the congratulations, the questions,
// dealing again or ending the program. The window and the tests drive this
// one object, so the order lives here alone.
class GameFlow {
  public:
    // game, records and host must outlive the flow.
    GameFlow(game::Game& game, records::Records& records, FlowHost& host);

    // The start-up sign-in; a cancelled prompt ends the program.
    SignInOutcome signIn();
    // Game/Change User...; a cancelled prompt ends the program. Throws
    // platform::IniWriteError when the outgoing player's save fails.
    SignInOutcome changeUser();
    // A move from the mouse, a key or the menu, told to the host; a blocked
    // game is recorded and "Deal Again?" asked.
    game::Outcome play(game::Move move);
    // Game/New: on Yes the game is recorded and a new one dealt.
    void newGame();

    // Practice: a deal known in advance (chosen by number, or a hand laid out
    // again) must not compete with blind deals, so nothing of its play is
    // recorded. The next Game/New or "Deal Again?" returns to recorded play.
    //
    // The program's first deal: the chosen deal's first hand, as practice,
    // when one is given; else the clock's.
    void firstDeal(std::optional<std::uint32_t> deal);
    // Select Deal... with a deal number below game::kDealCount, and Restart
    // Deal. From recorded play each first asks "Abort current game?" and on
    // Yes records that game, as Game/New does.
    void selectDeal(std::uint32_t deal);
    void restartDeal();
    bool practice() const { return practice_; }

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

    game::Game& game_;
    records::Records& records_;
    FlowHost& host_;
    bool practice_ = false;
};

}  // namespace flow
