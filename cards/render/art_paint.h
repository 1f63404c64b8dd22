#pragma once

// Drawing helpers shared by the face, court, back and icon painters. Every
// painter works in card units (71 x 96) unless it says otherwise.

#include <QColor>
#include <QPainterPath>
#include <QRectF>
#include <QString>

#include "cards/card_identity.h"

class QPainter;

namespace cards::art {

inline constexpr qreal kWidth = 71.0;
inline constexpr qreal kHeight = 96.0;

inline const QColor kInk{28, 28, 34};
inline const QColor kRed{196, 22, 38};
inline const QColor kDeepRed{128, 14, 28};
inline const QColor kGold{226, 172, 42};
inline const QColor kDarkGold{150, 104, 18};
inline const QColor kBlue{30, 66, 150};
inline const QColor kSkin{246, 214, 178};
inline const QColor kCream{253, 249, 238};
inline const QColor kBorder{92, 92, 98};

constexpr bool isRedSuit(Suit suit) {
    return suit == Suit::Diamonds || suit == Suit::Hearts;
}
inline QColor suitColor(Suit suit) {
    return isRedSuit(suit) ? kRed : kInk;
}

// The suit's outline, centred on the origin, one unit tall. The path is the
// calling thread's own: hand it to no other thread.
const QPainterPath& suitPath(Suit suit);

// One pip of the given height; flipped pips point down, as on the lower half
// of a card.
void drawSuit(QPainter& p, Suit suit, QPointF centre, qreal height, bool flipped,
              const QColor& color);

// Text as a filled outline whose capital height fills box; too-wide text is
// narrowed rather than overflowing, so "10" keeps to the index column.
QPainterPath fittedText(const QString& text, const QRectF& box, bool serif = false);

// The white card with its rounded outline.
void paintBlank(QPainter& p);

// Paints the top-left index and its half-turned twin in the bottom-right.
template <typename Draw>
void paintBothCorners(QPainter& p, Draw draw);

void paintCourt(QPainter& p, Suit suit, int rank);
void paintJoker(QPainter& p, int index);
void paintBackDesign(QPainter& p, int design);

// The program icon in a 32 x 32 unit square.
void paintIcon(QPainter& p);

}  // namespace cards::art

#include <QPainter>

template <typename Draw>
void cards::art::paintBothCorners(QPainter& p, Draw draw) {
    draw();
    p.save();
    p.translate(kWidth, kHeight);
    p.rotate(180.0);
    draw();
    p.restore();
}
