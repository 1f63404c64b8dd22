#pragma once

#include "cards/card_identity.h"

namespace cards {

inline constexpr int kCardWidth = 71;
inline constexpr int kCardHeight = 96;
// What the table shows of a covered card: its rows above this line.
inline constexpr int kCoveredStrip = 20;

// The surface the card component draws on: the window's table. The window
// implements it; the component never sees a widget.
class CardCanvas {
  public:
    virtual ~CardCanvas() = default;

    // Readies the card images. False when they cannot be made.
    virtual bool prepareCards() = 0;

    // Asks for the rectangle to be repainted at the next paint.
    virtual void invalidate(int x, int y, int width, int height) = 0;

    // Paint one card with its top-left corner at (x, y). Only has an effect
    // while the canvas is painting; otherwise ignored.
    virtual void paintFace(CardId card, int x, int y) = 0;
    virtual void paintBack(int back, int x, int y) = 0;
};

}  // namespace cards
