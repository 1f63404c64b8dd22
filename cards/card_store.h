/*
 * Declares the in-memory card component: one fixed array of records, found by card identity, plus
 * one back design shared by all face-down cards. The canvas is never stored, so a caller passes
 * the window with each drawing call, and the state can be used with no window at all.
 */
#pragma once

#include <array>
#include <cstdint>

#include "cards/card_component.h"

namespace cards {

// The card component: keeps the state of all 55 cards in plain memory and
// draws through the canvas each drawing call names.
class CardStore : public CardComponent {
  public:
    CardStore();

    std::int32_t InitializeDeck(Handle handle) override;
    void SetCurrentBack(std::int32_t back) override;
    void SetDefaultValues() override;
    std::int32_t GetCardValue(CardId card) const override;
    void SetUser2(CardId card, std::int32_t value) override;
    std::int32_t GetUser2(CardId card) const override;
    void SetCardStatus(CardId card, std::int32_t status) override;
    void DealCard(Handle handle, CardId card, std::int32_t x, std::int32_t y) override;
    std::int32_t GetCardX(CardId card) const override;
    std::int32_t GetCardY(CardId card) const override;
    void DrawCard(Handle handle, CardId card, std::int32_t x, std::int32_t y) override;
    void RemoveCard(Handle handle, CardId card) override;
    void SetCardDisabled(CardId card, std::int32_t flag) override;
    std::int32_t IsCardDisabled(CardId card) const override;
    void AdjustCardBlocked(CardId card, std::int32_t flag) override;

    // Read-only views for tests and diagnostics.
    std::int32_t currentBack() const { return back_; }
    std::int32_t cardStatus(CardId card) const;
    std::int32_t cardBlocked(CardId card) const;

  private:
    struct CardState {
        // Face up by default, so a card that was only reset is drawn with its face.
        std::int32_t status = 1;
        std::int32_t x = 0;
        std::int32_t y = 0;
        bool disabled = false;
        std::int32_t blocked = 0;
        std::int32_t user2 = 0;
    };

    CardState* find(CardId card);
    const CardState* find(CardId card) const;

    // Indexed by slotOf: the pack fills 0..51 and the jokers 52..54, so the size must follow that
    // mapping.
    std::array<CardState, kCardCount> cards_{};
    // Holds until SetCurrentBack; SetDefaultValues leaves it alone.
    std::int32_t back_ = 1;
};

}  // namespace cards
