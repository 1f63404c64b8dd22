#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "cards/card_component.h"
#include "game/kept_game.h"
#include "game/move.h"
#include "game/random.h"
#include "game/table.h"

namespace game {

// What the window shows of the table, kept in step by the rules.
class GameHost {
  public:
    virtual ~GameHost() = default;

    virtual void showScore(std::int32_t score) = 0;  // Panel3
    virtual void setUndoEnabled(bool enabled) = 0;   // Undo1
    virtual void setRedoEnabled(bool enabled) = 0;   // Redo1
};

// What a press or a command led to. The rules have done their part; what
// follows (recording the game, a box, a deal, the close) is the flow's.
enum class Outcome {
    Nothing,      // nothing applied: the table is as it was
    Played,       // a column's bottom card went onto the foundation
    HandCleared,  // the last column card went: bonus added, a new hand dealt
    Turned,       // the top stock card went onto the foundation
    Blocked,      // the stock is empty and no column card plays: the game is over
    Undone,       // the newest column move was taken back
    Redone,       // the column move undone last was played again
};

// What a move did, with what follows it needs to know, so nothing after the
// move reads the history.
struct Step {
    Outcome outcome = Outcome::Nothing;
    // The card the move put on the foundation (an undo's: the card it took
    // back), and that card's column, 0 for a stock turn.
    CardId card = 0;
    int column = 0;
    int stockBefore = 0;
    // After the move the stock is empty and no column card plays.
    bool over = false;
};

// Where each shuffle takes its seed from when no deal is chosen: the
// number of the deal it lays out, below kDealCount.
using SeedSource = std::function<std::uint32_t()>;

inline constexpr std::int32_t kUndoPenalty = 1;
inline constexpr std::int32_t kHandBonus = 10;
// A deal is named by the millisecond of the day whose shuffle lays it out.
inline constexpr std::uint32_t kDealCount = 86'400'000;

// The rules of the game on one table. Every change to the table is mirrored
// at once in the card component; the host hears of the score, Undo and
// Redo.
class Game {
  public:
    // cards, host and the canvas behind handle must outlive the game.
    Game(cards::CardComponent& cards, GameHost& host, cards::Handle handle, SeedSource seeds);

    const Table& table() const { return table_; }
    // The table to set up a position on by hand, for tests and benchmarks;
    // in play only the rules change it.
    Table& arrange() { return table_; }

    // The deck, its points and its order, from the next seed.
    void Shuffle();
    // Gathers the old table, shuffles and lays out a new one.
    void Deal();
    // Moves every remaining card onto the foundation.
    void PickUpCards();
    // Plays Cards[row] of column onto the foundation; row is the column's
    // Count. Does not test the play rule.
    void ExtractCard(int column, int row);
    // Turns the top stock card: Turned. With the stock empty, Blocked when
    // no column card plays, else Nothing.
    Outcome TakeCard();
    // True when column's bottom card can go onto the foundation (false for
    // an empty column).
    bool bottomPlays(int column) const;
    // True when no column's bottom card can be played.
    bool CheckifStuck() const;

    // Carries out move: a column whose card does not play, an empty list to
    // undo or redo, or a table not yet dealt is Nothing and changes nothing.
    // A redo plays its card through ExtractCard, so it scores, counts and
    // can be undone as any column play.
    Step apply(Move move);

    // Opens the card component on the table's canvas with the table's back;
    // false when it cannot start.
    bool openDeck();
    // Draws the cards of layout(table()) through the card component.
    void FormPaint();
    // The first deal of the program's start: the first hand of deal when
    // one is given, else the next seed's.
    void startFirstDeal(std::optional<std::uint32_t> deal = std::nullopt);
    // A fresh game at score 0, after a finished one.
    void dealAgain();
    // A fresh game at score 0 on the first hand of deal (below kDealCount):
    // the very table the seed deal would lay out.
    void dealChosen(std::uint32_t deal);
    // Lays the hand on the table out again as it was dealt, at the score it
    // was dealt with.
    void restartHand();
    // Lays out a kept game (kept_game.h) in place of whatever is on the
    // table: its hand dealt as it was, then its moves played and its undone
    // ones undone, so every card, the score, Undo and Redo stand as they
    // did. False, with nothing changed, when keptGameProblem finds fault
    // with kept. The hand before it is not kept: it is read only when a
    // hand is cleared, and that deal sets it anew.
    bool resume(const KeptGame& kept);

    // True once a table has been dealt.
    bool dealt() const { return table_.FoundationCard != 0; }
    // The seed of the last shuffle: the number of the deal on the table.
    std::uint32_t lastSeed() const { return lastSeed_; }
    // The hand on the table as it was dealt, and the one dealt before it
    // (after a cleared hand, the hand just cleared): what a review after the
    // hand may see, which play could not.
    const Table& handDealt() const { return handDealt_; }
    const Table& handBefore() const { return handBefore_; }

  private:
    std::int32_t valueOf(CardId card) const { return cards_.GetCardValue(card); }
    void showScore() { host_.showScore(table_.Score); }
    Outcome applyOutcome(Move move);
    Outcome playColumn(int column);
    Outcome takeBack();
    Outcome playAgain();
    // A column play or a stock turn writes over the undone entries.
    void forgetRedo();

    cards::CardComponent& cards_;
    GameHost& host_;
    cards::Handle handle_;
    SeedSource seeds_;
    std::uint32_t lastSeed_ = 0;
    // The seed the next shuffle takes instead of the clock's.
    std::optional<std::uint32_t> chosenSeed_;
    Table table_;
    Table handDealt_;
    Table handBefore_;
};

}  // namespace game
