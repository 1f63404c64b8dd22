// Shuffling, dealing, gathering and painting the table.
#include <utility>

#include "game/game.h"
#include "game/hand.h"
#include "game/layout.h"

namespace game {

Game::Game(cards::CardComponent& cards, GameHost& host, cards::Handle handle, SeedSource seeds)
    : cards_(cards), host_(host), handle_(handle), seeds_(std::move(seeds)) {}

bool Game::openDeck() {
    if (cards_.InitializeDeck(handle_) == 0) {
        return false;
    }
    cards_.SetCurrentBack(cards::kTableBack);
    return true;
}

// Fixes the deal number first, then lets dealHand fill the table from it. lastSeed_ keeps that
// number so that restartHand can ask for the same hand again.
void Game::Shuffle() {
    Table& t = table_;
    cards_.SetDefaultValues();
    // A chosen seed serves one shuffle and is taken as it is; without one, the drawn number is
    // reduced to 0..kDealCount - 1.
    lastSeed_ = chosenSeed_ ? *chosenSeed_ : seeds_() % kDealCount;
    chosenSeed_.reset();
    dealHand(t, lastSeed_);
    for (int i = 1; i <= kDeckSize; ++i) {
        cards_.SetUser2(t.Deck[i], cardPoints(valueOf(t.Deck[i])));
    }
}

void Game::Deal() {
    PickUpCards();
    Shuffle();
    Table& t = table_;
    for (int r = 1; r <= kRowCount; ++r) {
        for (int c = 1; c <= kColumnCount; ++c) {
            const CardId card = t.Columns[c].Cards[r];
            cards_.SetCardStatus(card, 1);
            // Only the card in the last row, r == kRowCount, starts unblocked in its column.
            if (r < kRowCount) {
                cards_.AdjustCardBlocked(card, 1);
            }
            cards_.DealCard(handle_, card, columnX(c), rowY(r));
        }
    }
    for (int k = 1; k <= kStockSize; ++k) {
        cards_.SetCardStatus(t.Stock[k], 0);
        cards_.DealCard(handle_, t.Stock[k], stockX(k), kStockY);
    }
    cards_.SetCardStatus(t.FoundationCard, 1);
    cards_.DealCard(handle_, t.FoundationCard, kFoundationX, kFoundationY);

    t.UndoCount = 0;
    host_.setUndoEnabled(false);
    t.RedoCount = 0;
    host_.setRedoEnabled(false);
    t.CardsLeft = kColumnCards;
    t.HistoryTop = 1;
    t.History[1] = MoveRecord{t.FoundationCard, 0};
    // KeepScore holds for a single deal: it is cleared below, so the next one starts from 0 unless
    // it is set again.
    if (!t.KeepScore) {
        t.Score = 0;
    }
    showScore();
    t.KeepScore = false;
    // The snapshot comes last, once score, history and counters are settled, because restartHand
    // reads its starting score from it.
    handBefore_ = handDealt_;
    handDealt_ = t;
}

void Game::PickUpCards() {
    Table& t = table_;
    t.PickingUp = true;
    const int n = t.StockCount;
    for (int i = 0; i < n; ++i) {
        TakeCard();
    }
    for (int c = 1; c <= kColumnCount; ++c) {
        // Goes from the last row up, so the rows still to be visited keep their numbers as cards
        // leave the end.
        for (int r = t.Columns[c].Count; r >= 1; --r) {
            ExtractCard(c, r);
        }
    }
    t.PickingUp = false;
}

// An empty deal leaves the choice to seeds_.
void Game::startFirstDeal(std::optional<std::uint32_t> deal) {
    table_.Score = 0;
    table_.KeepScore = false;
    chosenSeed_ = deal;
    Deal();
}

void Game::dealAgain() {
    table_.KeepScore = false;
    PickUpCards();
    Deal();
}

void Game::dealChosen(std::uint32_t deal) {
    chosenSeed_ = deal;
    dealAgain();
}

void Game::restartHand() {
    if (!dealt()) {
        return;
    }
    // The gathering scores what it gathers; the hand starts where it was
    // dealt.
    const std::int32_t dealtScore = handDealt_.Score;
    // Deal moves handDealt_ into handBefore_. With hand A followed by B, restarting B would leave
    // B in both, so A is saved here and put back afterwards.
    const Table before = handBefore_;
    PickUpCards();
    // Set after the gathering, to replace whatever score that left; KeepScore then stops Deal from
    // zeroing it.
    table_.Score = dealtScore;
    table_.KeepScore = true;
    chosenSeed_ = lastSeed_;
    Deal();
    // The same hand again: the one before it stays what it was.
    handBefore_ = before;
}

void Game::FormPaint() {
    for (const DrawnCard& drawn : layout(table_)) {
        cards_.DrawCard(handle_, drawn.card, drawn.x, drawn.y);
    }
}

}  // namespace game
