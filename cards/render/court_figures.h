#pragma once

// The parts a court figure is assembled from. A figure is drawn as its upper
// half in half-panel units (kHalfWidth x kHalfHeight, origin top-left); the
// caller repeats it half-turned below the dividing line.

#include <QColor>

#include "cards/card_identity.h"

class QPainter;

namespace cards::art::court {

inline constexpr qreal kHalfWidth = 44.0;
inline constexpr qreal kHalfHeight = 39.5;

enum class Headwear {
    BallCrown,
    FleurCrown,
    CrossCrown,
    ImperialCrown,
    PearlTiara,
    VeilCrown,
    FlowerCoronet,
    SpireCrown,
    FeatherCap,
    BrimHat,
    Beret,
    Hood,
};

enum class Held { Sword, Axe, Halberd, Sceptre, Rose, Tulip, Daisy, Pennant, Arrow };

enum class Pattern { Stripes, Checks, Lozenges, Dots, Chevrons, Scales, SuitMotif };

enum class Beard { None, Moustache, Full, Forked, Pointed };

struct Look {
    Headwear headwear;
    Held held;
    qreal heldAngle;  // degrees from upright, positive leans right
    bool heldRight;   // which hand holds it
    Pattern pattern;
    Beard beard;
    bool longHair;
    QColor hair;
    QColor robe;
    QColor sleeve;
    QColor front;
    QColor motif;  // the pattern's colour on the robe
};

void drawHalfFigure(QPainter& p, const Look& look, Suit suit);

}  // namespace cards::art::court
