/*
 * Keeps what the game sets for a card and turns deal, draw and remove requests into calls on the
 * window's canvas. Access to a card's record goes through find, whose null result makes a foreign
 * identity do nothing or read as 0. Dealing only stores a place and asks for a repaint; the
 * picture itself comes from DrawCard, called during a paint.
 */
#include "cards/card_store.h"

namespace cards {

CardStore::CardStore() = default;

// Card 52 gives slot 51 and joker 110 slot 52. The pointer goes into the store's own array, so it
// must not outlive the store.
CardStore::CardState* CardStore::find(CardId card) {
    const int slot = slotOf(card);
    return slot < 0 ? nullptr : &cards_[static_cast<std::size_t>(slot)];
}

const CardStore::CardState* CardStore::find(CardId card) const {
    const int slot = slotOf(card);
    return slot < 0 ? nullptr : &cards_[static_cast<std::size_t>(slot)];
}

std::int32_t CardStore::InitializeDeck(Handle handle) {
    return handle != nullptr && handle->prepareCards() ? 1 : 0;
}

void CardStore::SetCurrentBack(std::int32_t back) {
    back_ = back;
}

void CardStore::SetDefaultValues() {
    // The records are overwritten in place; the chosen back is not part of them and stays.
    cards_.fill(CardState{});
}

std::int32_t CardStore::GetCardValue(CardId card) const {
    if (isJoker(card)) {
        return kJokerValue;
    }
    return rankOf(card);
}

void CardStore::SetUser2(CardId card, std::int32_t value) {
    if (CardState* s = find(card)) {
        s->user2 = value;
    }
}

std::int32_t CardStore::GetUser2(CardId card) const {
    const CardState* s = find(card);
    return s ? s->user2 : 0;
}

void CardStore::SetCardStatus(CardId card, std::int32_t status) {
    if (CardState* s = find(card)) {
        s->status = status;
    }
}

void CardStore::DealCard(Handle handle, CardId card, std::int32_t x, std::int32_t y) {
    CardState* s = find(card);
    if (s == nullptr) {
        return;
    }
    // The place is stored before the window is checked, so a null handle still moves the card.
    // Only the new rectangle is invalidated: to repaint the old one, call RemoveCard first, while
    // its place is still stored.
    s->x = x;
    s->y = y;
    if (handle != nullptr) {
        handle->invalidate(x, y, kCardWidth, kCardHeight);
    }
}

std::int32_t CardStore::GetCardX(CardId card) const {
    const CardState* s = find(card);
    return s ? s->x : 0;
}

std::int32_t CardStore::GetCardY(CardId card) const {
    const CardState* s = find(card);
    return s ? s->y : 0;
}

void CardStore::DrawCard(Handle handle, CardId card, std::int32_t x, std::int32_t y) {
    const CardState* s = find(card);
    if (s == nullptr || handle == nullptr) {
        return;
    }
    // Any status but 0 counts as face up.
    if (s->status != 0) {
        handle->paintFace(card, x, y);
    } else {
        handle->paintBack(back_, x, y);
    }
}

void CardStore::RemoveCard(Handle handle, CardId card) {
    const CardState* s = find(card);
    if (s == nullptr || handle == nullptr) {
        return;
    }
    handle->invalidate(s->x, s->y, kCardWidth, kCardHeight);
}

void CardStore::SetCardDisabled(CardId card, std::int32_t flag) {
    if (CardState* s = find(card)) {
        // Only 1 disables; every other value, 2 included, enables the card again.
        s->disabled = flag == 1;
    }
}

std::int32_t CardStore::IsCardDisabled(CardId card) const {
    const CardState* s = find(card);
    return (s != nullptr && s->disabled) ? 1 : 0;
}

void CardStore::AdjustCardBlocked(CardId card, std::int32_t flag) {
    if (CardState* s = find(card)) {
        s->blocked = flag;
    }
}

std::int32_t CardStore::cardStatus(CardId card) const {
    const CardState* s = find(card);
    return s ? s->status : 0;
}

std::int32_t CardStore::cardBlocked(CardId card) const {
    const CardState* s = find(card);
    return s ? s->blocked : 0;
}

}  // namespace cards
