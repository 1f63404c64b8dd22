#pragma once

#include <QString>

#include "game/fair_hint.h"

namespace app {

// A chance as the player reads it: a whole percentage, never 0% for a
// chance there is nor 100% for one that may still fail. Below 0 (or not a
// number) counts as 0, above 1 as 1.
int percentOf(double chance);

// The words the window shows beside the foundation for a hint's answer:
// "N% to clear" for the best move's chance, or that no line clears the
// hand when nothing is legal or no order of the stock clears it.
QString oddsText(const game::FairHint& answer);

// The words for a hand that no line clears any more.
QString noLineText();

}  // namespace app
