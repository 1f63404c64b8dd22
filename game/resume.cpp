// Laying a kept game out again through the moves that made it, so the card
// component ends as play would have left it.
#include "game/game.h"

namespace game {

bool Game::resume(const KeptGame& kept) {
    if (keptGameProblem(kept)) {
        return false;
    }
    const Table& k = kept.table;
    PickUpCards();
    table_.Score = kept.dealtScore;
    table_.KeepScore = true;
    chosenSeed_ = kept.deal;
    Deal();
    handBefore_ = Table{};
    for (int i = 2; i <= k.HistoryTop; ++i) {
        const MoveRecord& m = k.History[i];
        if (m.Column == 0) {
            TakeCard();
        } else {
            ExtractCard(m.Column, table_.Columns[m.Column].Count);
        }
    }
    for (int i = 1; i <= k.RedoCount; ++i) {
        const int column = k.History[k.HistoryTop + i].Column;
        ExtractCard(column, table_.Columns[column].Count);
    }
    for (int i = 1; i <= k.RedoCount; ++i) {
        takeBack();
    }
    // The undos above cost what the kept score has already paid.
    table_.Score = k.Score;
    showScore();
    return true;
}

}  // namespace game
