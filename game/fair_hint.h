#pragma once

// The fair hint: the move with the best chance of clearing the hand, judged
// from what the player sees. It takes a VisiblePosition, so it cannot know
// the stock's order. Late in a hand it weighs every order at once and plays
// exactly; earlier it imagines orders of the unseen cards, the same for
// every move, and asks of each whether the hand can still be cleared after
// the move and with how much stock to spare.

#include <cstdint>
#include <functional>
#include <vector>

#include "game/move.h"
#include "game/visible_position.h"
#include "platform/executor.h"

namespace game {

// How one legal move fares: a column or the stock, never an undo or redo.
struct MoveOdds {
    Move move;
    // Of clearing the hand's column cards by following the hint after this
    // move, 0..1, for a player who cannot see the stock. Exactly 1 only when
    // every order clears, exactly 0 only when none can; an estimate between.
    double chance = 0;
    // Points this move's card scores, and the rest of the column cards and
    // the bonus of a clear weighed by chance (the stock a clear leaves and
    // the cards a lost hand still plays are not counted).
    double expectedPoints = 0;
};

struct FairHint {
    // The legal move with the best chance; when orders were imagined, of
    // moves that clear as many, the one whose clears spare more stock, then
    // the first listed. None when nothing is legal or on a cancel.
    Move best;
    // Every legal move: the playable columns in order, then the stock.
    std::vector<MoveOdds> moves;
    bool cancelled = false;
    // How the answer was found: every order weighed (chances exact), else
    // the orders imagined and, of the best move, those it clears.
    bool exact = false;
    int orders = 0;
    int clears = 0;
    int slack = 0;  // the stock those clears keep, summed
};

// How hard the hint looks, in work counted, never in time. The defaults are
// what bench/fair_hint_bench.cpp measured as within its time: on one core a
// first hand's hint takes a few tens of milliseconds, a tenth of a second
// at worst but for a few. The calibration table was learnt with them; other
// efforts play differently, and bench/fair_calibration.md says how to learn
// it again. Keep 0 with no practical caps plays stronger still
// (bench/fair_hint.md) but costs several times this time on a first hand;
// capped to fit it, it plays weaker than these.
struct FairHintEffort {
    int samples = 48;  // orders imagined at most
    int fewest = 16;   // orders imagined before one move may be left alone
    // Search for whether each move clears the orders may take, all orders.
    std::uint64_t maxNodes = 1'000'000;
    // One move on one order may take; past it the move counts as not
    // clearing that order (clears are found fast, failures take long).
    std::uint64_t moveNodes = 20'000;
    // Clears behind the best that stop a move being asked.
    int lead = 4;
    // Stock a clear must keep to count: a clear found knowing the order
    // with nothing to spare is one a player who cannot see it often misses.
    int keep = 2;
    // Search for the stock kept by the moves that clear the most orders (it
    // breaks their tie) may take, all steps and one step up.
    std::uint64_t tieNodes = 1'000'000;
    std::uint64_t raiseNodes = 100'000;
    // The tie asks of each tied move and order the most stock any clear
    // keeps (raiseNodes each), summed over the orders asked, instead of
    // raising the first clear a step at a time.
    bool bestStock = true;
    int exactStock = 8;                  // exact play from this stock down
    std::uint64_t exactNodes = 300'000;  // positions it may weigh
    // Positions weighed to prove that no order clears, when none imagined did.
    std::uint64_t proofNodes = 200'000;
};

struct FairHintLimits {
    // The pool the search spreads over, with the calling thread; null: the
    // calling thread alone. The answer does not depend on it.
    platform::Executor* executor = nullptr;
    // Asked from the workers, one call at a time, before the first state and
    // every few thousand after; true makes the hint return at once with
    // cancelled set. Empty: never cancelled.
    std::function<bool()> cancelled;
    FairHintEffort effort;
};

// The same answer every time for the same position and effort, whatever the
// threads: the orders imagined are drawn from position.hash(). A pure
// function otherwise: any thread may call it.
FairHint fairHint(const VisiblePosition& position, const FairHintLimits& limits = {});

}  // namespace game
