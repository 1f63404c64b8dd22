#pragma once

#include <cstdint>

#include "cards/card_canvas.h"
#include "cards/card_identity.h"

namespace cards {

// The window a card is drawn into.
using Handle = CardCanvas*;

// What the game asks of its card component: per-card state (status, place,
// disabled flag, blocked state, one user integer) and the drawing of cards
// into the window. Every call with an identity outside 1..52 and 110..112 is
// a harmless no-op; such a card reads as value 0, position (0, 0), not
// disabled.
class CardComponent {
  public:
    virtual ~CardComponent() = default;

    // Readies the card images for the window; non-zero when they are ready.
    // Nothing is bound: every drawing call names the window it draws into.
    virtual std::int32_t InitializeDeck(Handle handle) = 0;
    // Face-down cards show this back from now on.
    virtual void SetCurrentBack(std::int32_t back) = 0;
    // Every card's state back to default: face up, at (0, 0), not disabled,
    // not blocked, user integer 0.
    virtual void SetDefaultValues() = 0;
    // Rank 1..13 for a pack card, 99 for a joker.
    virtual std::int32_t GetCardValue(CardId card) const = 0;
    virtual void SetUser2(CardId card, std::int32_t value) = 0;
    virtual std::int32_t GetUser2(CardId card) const = 0;
    // 1 face up, 0 face down.
    virtual void SetCardStatus(CardId card, std::int32_t status) = 0;
    // Remembers (x, y) and shows the card there at the next paint.
    virtual void DealCard(Handle handle, CardId card, std::int32_t x, std::int32_t y) = 0;
    virtual std::int32_t GetCardX(CardId card) const = 0;
    virtual std::int32_t GetCardY(CardId card) const = 0;
    // Paints the card at (x, y) by its status; call while the window paints.
    virtual void DrawCard(Handle handle, CardId card, std::int32_t x, std::int32_t y) = 0;
    // Clears the card's remembered rectangle so what it covered shows again.
    virtual void RemoveCard(Handle handle, CardId card) = 0;
    virtual void SetCardDisabled(CardId card, std::int32_t flag) = 0;
    virtual std::int32_t IsCardDisabled(CardId card) const = 0;
    virtual void AdjustCardBlocked(CardId card, std::int32_t flag) = 0;
};

}  // namespace cards
