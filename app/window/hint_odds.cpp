#include "app/window/hint_odds.h"

#include <cmath>

namespace app {

int percentOf(double chance) {
    if (!(chance > 0)) {
        return 0;
    }
    if (chance >= 1) {
        return 100;
    }
    const int percent = static_cast<int>(std::lround(chance * 100.0));
    if (percent < 1) {
        return 1;
    }
    return percent > 99 ? 99 : percent;
}

QString noLineText() {
    return QStringLiteral("No line clears this hand any more");
}

QString oddsText(const game::FairHint& answer) {
    if (answer.best.kind == game::Move::Kind::None) {
        return noLineText();
    }
    double chance = 0;
    for (const game::MoveOdds& odds : answer.moves) {
        if (odds.move == answer.best) {
            chance = odds.chance;
        }
    }
    const int percent = percentOf(chance);
    // Nothing clears the hand whatever the stock holds: the mark still shows
    // the move that scores most.
    return percent == 0 ? noLineText() : QStringLiteral("%1% to clear").arg(percent);
}

}  // namespace app
