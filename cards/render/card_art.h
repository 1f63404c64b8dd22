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
// Drawing the whole pack takes tens of milliseconds of processor time, so a
// window starts it on worker threads once it is on screen (drawInBackground,
// then useMoreThreads() for helpers) and it is done while the player is
// still reading the name prompt. Workers draw into QImages only; the pixmaps
// are made from them on the thread that owns the CardArt, which must be the
// GUI thread.
class CardArt {
  public:
    static constexpr int kBackCount = 3;
    static_assert(kTableBack >= 1 && kTableBack <= kBackCount, "the table's back is drawn");

    explicit CardArt(qreal devicePixelRatio = 1.0);
    // Stops the workers, dropping what they have not drawn yet.
    ~CardArt();
    CardArt(const CardArt&) = delete;
    CardArt& operator=(const CardArt&) = delete;

    // Starts drawing every face and the table's back on a worker thread.
    // face() and back() then wait only for the card they are asked for, and
    // draw it themselves when no worker has started on it. Call at most once.
    void drawInBackground();
    // Adds helper threads to the background drawing; they start drawing once
    // the first worker has shaped the letters, so the font engines stay on
    // one thread. Does nothing without drawInBackground() or when called again.
    // face() and back() call it themselves when they find their card undrawn.
    void useMoreThreads();
    // The same with a given number of helpers (at most kMaxHelpers) instead
    // of one fitted to the machine's cores; for checks that need helpers on
    // any machine.
    void useMoreThreads(int helpers);
    static constexpr int kMaxHelpers = 3;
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

    // job is the background job drawing this card, or -1 when there is none.
    const QPixmap& cached(QPixmap& pixmap, int job, bool isFace, int which);

    qreal ratio_;
    std::unique_ptr<Workers> workers_;
    std::array<QPixmap, kCardCount> faces_;
    std::array<QPixmap, kBackCount> backs_;
    QPixmap none_;
};

// The queen of hearts at 32 x 32 in a palette of at most 16 colours.
QImage programIcon32();
// The same design in full colour at size x size.
QImage programIconLarge(int size = 256);

}  // namespace cards
