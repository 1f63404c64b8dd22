#pragma once

#include <QImage>
#include <QPixmap>
#include <QRectF>
#include <array>
#include <memory>

#include "cards/card_identity.h"
#include "platform/executor.h"

class QPainter;

namespace cards {

// Card faces and backs, drawn with vector paths and kept as pixmaps at the
// screen's pixel ratio so they stay sharp on high-density displays.
//
// Drawing the whole pack takes tens of milliseconds of processor time, so a
// window starts it on the program's pool once it is on screen
// (drawInBackground, then useMoreThreads() for helpers) and it is done while
// the player is still reading the name prompt. The pool's tasks draw into
// QImages only; the pixmaps are made from them on the thread that owns the
// CardArt, which must be the GUI thread.
class CardArt {
  public:
    static constexpr int kBackCount = 3;
    static_assert(kTableBack >= 1 && kTableBack <= kBackCount, "the table's back is drawn");

    explicit CardArt(qreal devicePixelRatio = 1.0);
    // Stops the drawing, dropping what is not drawn yet: returns once no task
    // of this art draws any more (each ends the card it is on first); its
    // tasks still waiting on the pool do nothing when they start.
    ~CardArt();
    CardArt(const CardArt&) = delete;
    CardArt& operator=(const CardArt&) = delete;

    // Starts drawing every face and the table's back as a task of pool,
    // which must outlive this art. face() and back() then wait only for the
    // card they are asked for, and draw it themselves when no task has
    // started on it. Later calls do nothing.
    void drawInBackground(platform::Executor& pool);
    // Adds helper tasks to the background drawing; they start drawing once
    // the first task has shaped the letters, so the font engines stay on one
    // thread. Does nothing without drawInBackground() or when called again.
    // face() and back() call it themselves when they find their card undrawn.
    void useMoreThreads();
    // The same with a given number of helpers (at most kMaxHelpers) instead
    // of one fitted to the pool; for checks that need helpers on any
    // machine. Helpers past the pool's free workers wait their turn there.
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
    // Runs body of workers on a worker of the pool, unless the art has gone.
    static void runOnPool(const std::shared_ptr<Workers>& workers, void (Workers::*body)());

    // job is the background job drawing this card, or -1 when there is none.
    const QPixmap& cached(QPixmap& pixmap, int job, bool isFace, int which);

    qreal ratio_;
    platform::Executor* pool_ = nullptr;
    // Shared with the pool's tasks, which may start after this art is gone.
    std::shared_ptr<Workers> workers_;
    std::array<QPixmap, kCardCount> faces_;
    std::array<QPixmap, kBackCount> backs_;
    QPixmap none_;
};

// The queen of hearts at 32 x 32 in a palette of at most 16 colours.
QImage programIcon32();
// The same design in full colour at size x size.
QImage programIconLarge(int size = 256);

}  // namespace cards
