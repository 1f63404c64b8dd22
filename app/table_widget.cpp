#include "app/table_widget.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>

#include "cards/render/card_art.h"

namespace app {

namespace {
const QColor kTableGreen(0, 128, 0);
}

TableWidget::TableWidget(QWidget* parent) : QWidget(parent) {
    setObjectName("Table");
    setFixedSize(kClientWidth, kTableHeight);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAccessibleName("Table");
}

TableWidget::~TableWidget() = default;

cards::CardArt& TableWidget::art() {
    // The art follows the screen the window is on, so a move to a 2x screen
    // gets sharp cards at the next paint.
    const qreal ratio = devicePixelRatioF();
    if (!art_ || art_->devicePixelRatio() != ratio) {
        art_ = std::make_unique<cards::CardArt>(ratio);
    }
    return *art_;
}

bool TableWidget::prepareCards() {
    const QPixmap& back = art().back(3);
    const QPixmap& face = art().face(1);
    return !back.isNull() && !face.isNull();
}

void TableWidget::invalidate(int x, int y, int width, int height) {
    update(x, y, width, height);
}

void TableWidget::paintFace(cards::CardId card, int x, int y) {
    if (painter_ != nullptr) {
        painter_->drawPixmap(x, y, art().face(card));
    }
}

void TableWidget::paintBack(int back, int x, int y) {
    if (painter_ != nullptr) {
        painter_->drawPixmap(x, y, art().back(back));
    }
}

void TableWidget::paintTable(QPainter& p) {
    p.fillRect(rect(), kTableGreen);
    painter_ = &p;
    if (onPaint) {
        onPaint();
    }
    painter_ = nullptr;
}

void TableWidget::paintEvent(QPaintEvent* /*event*/) {
    QPainter p(this);
    paintTable(p);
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
