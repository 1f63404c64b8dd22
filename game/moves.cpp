// The card moves: a column card or a stock card onto the foundation, taking
// a column move back and playing it again.
#include "game/game.h"

namespace game {

void Game::ExtractCard(int column, int row) {
    if (row <= 0) {
        return;
    }
    Table& t = table_;
    TColumn& col = t.Columns[column];
    const CardId card = col.Cards[row];
    forgetRedo();

    cards_.RemoveCard(handle_, card);
    cards_.SetCardDisabled(card, 1);
    if (row > 1) {
        cards_.AdjustCardBlocked(col.Cards[row - 1], 1);
    }
    col.Count -= 1;
    cards_.DealCard(handle_, card, kFoundationX, kFoundationY);
    t.FoundationCard = card;
    t.UndoCount += 1;
    t.History[t.HistoryTop + 1] = MoveRecord{card, column};
    t.CardsLeft -= 1;
    t.HistoryTop += 1;
    t.Score += cards_.GetUser2(card);
    showScore();
    host_.setUndoEnabled(true);

    if (t.CardsLeft == 0 && !t.PickingUp) {
        // The hand is cleared: the bonus, then a fresh table that keeps the
        // score. The gathering below cannot start a second end of hand.
        t.KeepScore = true;
        t.Score += kHandBonus + t.StockCount;
        showScore();
        PickUpCards();
        Deal();
    }
}

Outcome Game::TakeCard() {
    Table& t = table_;
    if (t.StockCount <= 0) {
        return CheckifStuck() ? Outcome::Blocked : Outcome::Nothing;
    }

    const CardId card = t.Stock[t.StockCount];
    forgetRedo();
    cards_.RemoveCard(handle_, card);
    cards_.SetCardDisabled(card, 1);
    cards_.SetCardStatus(card, 1);
    cards_.DealCard(handle_, card, kFoundationX, kFoundationY);
    t.FoundationCard = card;
    t.History[t.HistoryTop + 1] = MoveRecord{card, 0};
    t.StockCount -= 1;
    t.HistoryTop += 1;
    t.UndoCount = 0;
    host_.setUndoEnabled(false);
    return Outcome::Turned;
}

Outcome Game::takeBack() {
    Table& t = table_;
    // The menu item is greyed at 0; a stray call must not unwind a stock turn
    // or the deal's own entry.
    if (t.UndoCount <= 0 || t.HistoryTop <= 1) {
        return Outcome::Nothing;
    }
    const int k = t.HistoryTop;
    const CardId card = t.History[k].Card;
    const int c = t.History[k].Column;
    if (c < 1 || c > kColumnCount) {
        return Outcome::Nothing;
    }
    TColumn& col = t.Columns[c];
    const int n = col.Count;

    t.Score -= cards_.GetUser2(card) + kUndoPenalty;
    showScore();
    cards_.RemoveCard(handle_, card);
    cards_.SetCardDisabled(card, 0);
    cards_.AdjustCardBlocked(card, 0);
    if (n > 0) {
        cards_.AdjustCardBlocked(col.Cards[n], 1);
    }
    col.Count = n + 1;
    t.CardsLeft += 1;
    cards_.DealCard(handle_, card, columnX(c), kRowY0 + kRowDY * n);
    t.FoundationCard = t.History[k - 1].Card;
    t.HistoryTop = k - 1;
    t.UndoCount -= 1;
    if (t.UndoCount == 0) {
        host_.setUndoEnabled(false);
    }
    t.RedoCount += 1;
    host_.setRedoEnabled(true);
    return Outcome::Undone;
}

Outcome Game::playAgain() {
    Table& t = table_;
    if (t.RedoCount <= 0 || t.HistoryTop >= kDeckSize) {
        return Outcome::Nothing;
    }
    const MoveRecord next = t.History[t.HistoryTop + 1];
    // The undo put the card back at the bottom of its column, over the card
    // it was played onto; anything else is a table that was set up by hand.
    if (!bottomPlays(next.Column) ||
        t.Columns[next.Column].Cards[t.Columns[next.Column].Count] != next.Card) {
        return Outcome::Nothing;
    }
    const int left = t.RedoCount - 1;
    const bool last = t.CardsLeft == 1;
    // Held off while the card is played, so the play does not forget the
    // rest and the host hears of the item once.
    t.RedoCount = 0;
    ExtractCard(next.Column, t.Columns[next.Column].Count);
    if (last) {
        return Outcome::HandCleared;  // the new deal has nothing to redo
    }
    t.RedoCount = left;
    host_.setRedoEnabled(left > 0);
    return Outcome::Redone;
}

void Game::forgetRedo() {
    if (table_.RedoCount != 0) {
        table_.RedoCount = 0;
        host_.setRedoEnabled(false);
    }
}

}  // namespace game
