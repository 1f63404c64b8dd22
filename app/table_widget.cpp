#include "app/table_widget.h"

#include <QAccessible>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>

#include "cards/render/card_art.h"

namespace app {

namespace {
const QColor kTableGreen(0, 128, 0);
// The hint's colour: bright on the green and on white cards alike.
const QColor kMarkColour(255, 214, 0);
constexpr int kMarkWidth = 3;
// Where the hint's words go: the bare table right of the foundation.
const QRect kMarkTextBox(318, 200, 216, 96);
}  // namespace

TableWidget::TableWidget(QWidget* parent) : QWidget(parent) {
    setObjectName("Table");
    setFixedSize(kClientWidth, kTableHeight);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAccessibleName("Table");
    // The pack is drawn from the first frame on (paintEvent), while the
    // player reads the name prompt.
}

TableWidget::~TableWidget() = default;

cards::CardArt& TableWidget::art(qreal ratio) {
    if (!art_ || art_->devicePixelRatio() != ratio) {
        art_ = std::make_unique<cards::CardArt>(ratio);
        art_->drawInBackground();
    }
    return *art_;
}

bool TableWidget::event(QEvent* event) {
    // A move to a screen of another pixel ratio: the new art is drawn ahead
    // of the repaint that follows.
    if (event->type() == QEvent::ScreenChangeInternal && art_) {
        art(devicePixelRatioF());
    }
    return QWidget::event(event);
}

bool TableWidget::prepareCards() {
    cards::CardArt& cards = art(devicePixelRatioF());
    return !cards.back(cards::kTableBack).isNull() && !cards.face(1).isNull();
}

void TableWidget::invalidate(int x, int y, int width, int height) {
    // One rectangle around everything waiting to be painted: cards are then
    // copied whole onto the table, where a clip of many rectangles (a deal
    // makes forty) sends every card through Qt's slow, threaded span
    // blending. A rectangle is painted for little more than its parts.
    pending_ = pending_.united(QRect(x, y, width, height));
    update(pending_);
}

void TableWidget::paintFace(cards::CardId card, int x, int y) {
    if (painter_ != nullptr) {
        painter_->drawPixmap(x, y, art(paintRatio_).face(card));
    }
}

void TableWidget::paintBack(int back, int x, int y) {
    if (painter_ != nullptr) {
        painter_->drawPixmap(x, y, art(paintRatio_).back(back));
    }
}

void TableWidget::announce(const QString& text) {
    announcement_ = text;
    QAccessibleValueChangeEvent event(this, text);
    QAccessible::updateAccessibility(&event);
}

void TableWidget::setMark(const QRect& rect, const QString& text) {
    if (rect == markRect_ && text == markText_) {
        return;
    }
    const QRect old = markRect_.adjusted(-kMarkWidth, -kMarkWidth, kMarkWidth, kMarkWidth);
    const bool hadText = !markText_.isEmpty();
    markRect_ = rect;
    markText_ = text;
    if (!old.isEmpty()) {
        invalidate(old.x(), old.y(), old.width(), old.height());
    }
    if (!markRect_.isEmpty()) {
        const QRect now = markRect_.adjusted(-kMarkWidth, -kMarkWidth, kMarkWidth, kMarkWidth);
        invalidate(now.x(), now.y(), now.width(), now.height());
    }
    if (hadText || !markText_.isEmpty()) {
        invalidate(kMarkTextBox.x(), kMarkTextBox.y(), kMarkTextBox.width(), kMarkTextBox.height());
    }
    if (!text.isEmpty()) {
        // Heard as well as seen.
        announce(text);
    }
}

void TableWidget::paintTable(QPainter& p) {
    p.fillRect(rect(), kTableGreen);
    // Art at the device's own ratio is copied pixel for pixel; any other
    // would be scaled on every paint, and blurred.
    paintRatio_ = p.device() != nullptr ? p.device()->devicePixelRatio() : devicePixelRatioF();
    painter_ = &p;
    if (onPaint) {
        onPaint();
    }
    painter_ = nullptr;
    if (!markRect_.isEmpty()) {
        p.setPen(QPen(kMarkColour, kMarkWidth));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(QRectF(markRect_).adjusted(-1.5, -1.5, 1.5, 1.5), 4, 4);
    }
    if (!markText_.isEmpty()) {
        p.setPen(kMarkColour);
        p.drawText(kMarkTextBox, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, markText_);
    }
}

void TableWidget::paintEvent(QPaintEvent* /*event*/) {
    pending_ = QRect();
    {
        QPainter p(this);
        paintTable(p);
    }
    // The window is on screen, and the pack is drawn now on a few cores, so
    // that the first deal finds it ready. Not sooner: drawing while the
    // window is being built slows the building by some milliseconds (the
    // threads meet in the font database and the allocator), however many
    // cores there are.
    art(devicePixelRatioF()).useMoreThreads();
}

void TableWidget::mousePressEvent(QMouseEvent* event) {
    if (onPress) {
        const QPoint at = event->position().toPoint();
        onPress(at.x(), at.y());
    }
}

// The second press of a double click is a press like any other.
void TableWidget::mouseDoubleClickEvent(QMouseEvent* event) {
    mousePressEvent(event);
}

}  // namespace app
