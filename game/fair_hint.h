#pragma once

// The fair hint: the move with the best chance of clearing the hand, judged
// from what the player sees. It takes a VisiblePosition, so it cannot know
// the stock's order; it imagines many orders of the unseen cards instead,
// each equally likely, and asks of each whether the hand can still be
// cleared.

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
    double chance = 0;  // of clearing the hand's column cards, 0..1
    // Points the rest of the hand scores, this move's card and the bonus of
    // a clear included, on average over the orders imagined.
    double expectedPoints = 0;
};

struct FairHint {
    // The legal move with the best chance; of equal chances, the one whose
    // clears spare more stock, then the one with more expected points. None
    // when nothing is legal or on a cancel.
    Move best;
    // Every legal move: the playable columns in order, then the stock.
    std::vector<MoveOdds> moves;
    bool cancelled = false;
};

// How hard the hint looks. The defaults are what bench/fair_hint_bench.cpp
// measured as strong within its time.
struct FairHintEffort {
    int samples = 48;      // stock orders every plan is judged on
    int pointSamples = 2;  // orders the expected points are taken over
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
