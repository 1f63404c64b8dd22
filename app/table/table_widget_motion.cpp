// The table's motion: cards drawn on their way, frame by frame, over the
// table the rules have already changed.
#include <QApplication>
#include <QEvent>
#include <QPainter>
#include <QTimer>
#include <utility>

#include "app/table/table_widget.h"
#include "cards/render/card_art.h"

namespace app {

namespace {

// A frame about every screen refresh; Qt's coarse timers would stutter.
constexpr int kFrameMs = 16;

}  // namespace

void TableWidget::setMotionEnabled(bool enabled) {
    motionEnabled_ = enabled;
    if (!enabled) {
        finishMotion();
    }
}

void TableWidget::startMotion(std::vector<CardFlight> flights) {
    finishMotion();
    if (!motionEnabled_ || flights.empty()) {
        return;
    }
    if (frames_ == nullptr) {
        frames_ = new QTimer(this);
        frames_->setTimerType(Qt::PreciseTimer);
        frames_->setInterval(kFrameMs);
        connect(frames_, &QTimer::timeout, this, [this] { nextFrame(); });
        motionClock_.start();
        if (!motionNow_) {
            motionNow_ = [this] { return motionClock_.elapsed(); };
        }
    }
    motion_.start(std::move(flights), motionNow_());
    moving_ = true;
    // Every press and key of the program, whatever it is meant for, passes
    // here first while cards travel.
    qApp->installEventFilter(this);
    frames_->start();
    update();
}

void TableWidget::finishMotion() {
    if (!moving_) {
        return;
    }
    moving_ = false;
    motion_.finish();
    frames_->stop();
    qApp->removeEventFilter(this);
    update();
}

void TableWidget::nextFrame() {
    if (!motion_.running(motionNow_())) {
        finishMotion();
        return;
    }
    update();
}

bool TableWidget::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::KeyPress:
        case QEvent::ShortcutOverride:
        case QEvent::Wheel:
        case QEvent::TouchBegin:
            // Landed now, the cards are where the rules put them before
            // the press acts: a game played at any speed is the same game.
            finishMotion();
            break;
        default:
            break;
    }
    return QWidget::eventFilter(watched, event);
}

void TableWidget::paintMovers(QPainter& p) {
    cards::CardArt& cards = art(paintRatio_);
    for (const MoverFrame& m : motion_.movers(paintMs_)) {
        const QPixmap& image = m.faceUp ? cards.face(m.card) : cards.back(back_);
        if (m.width >= 1.0) {
            p.drawPixmap(m.at, image);
            continue;
        }
        // Turning over: the card narrows to its edge and widens again about
        // its middle.
        p.save();
        p.translate(m.at.x() + cards::kCardWidth * (1.0 - m.width) / 2.0, m.at.y());
        p.scale(m.width, 1.0);
        p.drawPixmap(QPointF(0, 0), image);
        p.restore();
    }
}

}  // namespace app
