#pragma once

#include <QImage>
#include <QPixmap>
#include <QRectF>
#include <array>

#include "cards/card_identity.h"

class QPainter;

namespace cards {

// Card faces and backs, drawn with vector paths and kept as pixmaps at the
// screen's pixel ratio so they stay sharp on high-density displays.
class CardArt {
  public:
    static constexpr int kBackCount = 3;
    static_assert(kTableBack >= 1 && kTableBack <= kBackCount, "the table's back is drawn");

    explicit CardArt(qreal devicePixelRatio = 1.0);

    // 71 x 96 logical pixels; a null pixmap for an identity that names no card.
    const QPixmap& face(CardId card);
    // Designs 1..kBackCount; any other number gives design 1.
    const QPixmap& back(int design);
    qreal devicePixelRatio() const;

    // Draw straight into a painter, scaled to fill rect.
    static void paintFace(QPainter& p, CardId card, const QRectF& rect);
    static void paintBack(QPainter& p, int design, const QRectF& rect);

  private:
    QPixmap render(bool isFace, int which) const;

    qreal ratio_;
    std::array<QPixmap, kCardCount> faces_;
    std::array<QPixmap, kBackCount> backs_;
    QPixmap none_;
};

// The queen of hearts at 32 x 32 in a palette of at most 16 colours.
QImage programIcon32();
// The same design in full colour at size x size.
QImage programIconLarge(int size = 256);

}  // namespace cards
