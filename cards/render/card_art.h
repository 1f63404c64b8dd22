#pragma once

#include <QImage>
#include <QPixmap>
#include <QRectF>
#include <array>
#include <memory>

#include "cards/card_identity.h"

class QPainter;

namespace cards {

// Card faces and backs, drawn with vector paths and kept as pixmaps at the
// screen's pixel ratio so they stay sharp on high-density displays.
//
// Drawing the whole pack takes several milliseconds, so a window starts it on
// worker threads as soon as it exists (drawInBackground) and it is done while
// the player is still reading the name prompt. Workers draw into QImages only;
// the pixmaps are made from them on the thread that owns the CardArt, which
// must be the GUI thread.
class CardArt {
  public:
    static constexpr int kBackCount = 3;
    static_assert(kTableBack >= 1 && kTableBack <= kBackCount, "the table's back is drawn");

    explicit CardArt(qreal devicePixelRatio = 1.0);
    // Stops the workers, dropping what they have not drawn yet.
    ~CardArt();
    CardArt(const CardArt&) = delete;
    CardArt& operator=(const CardArt&) = delete;

    // Starts drawing every face and back on worker threads. face() and back()
    // then wait for those only when they are not drawn yet. Call at most once.
    void drawInBackground();
    // False while background drawing is still going on.
    bool isReady() const;

    // 71 x 96 logical pixels; a null pixmap for an identity that names no card.
    const QPixmap& face(CardId card);
    // Designs 1..kBackCount; any other number gives design 1.
    const QPixmap& back(int design);
    qreal devicePixelRatio() const;

    // Draw straight into a painter, scaled to fill rect.
    static void paintFace(QPainter& p, CardId card, const QRectF& rect);
    static void paintBack(QPainter& p, int design, const QRectF& rect);

  private:
    struct Workers;

    // Waits for the workers, if any, and keeps what they drew.
    void collect();
    const QPixmap& cached(QPixmap& pixmap, QImage& drawn, bool isFace, int which);

    qreal ratio_;
    std::unique_ptr<Workers> workers_;
    std::array<QImage, kCardCount> drawnFaces_;
    std::array<QImage, kBackCount> drawnBacks_;
    std::array<QPixmap, kCardCount> faces_;
    std::array<QPixmap, kBackCount> backs_;
    QPixmap none_;
};

// The queen of hearts at 32 x 32 in a palette of at most 16 colours.
QImage programIcon32();
// The same design in full colour at size x size.
QImage programIconLarge(int size = 256);

}  // namespace cards
