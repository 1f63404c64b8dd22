#include <QPainter>
#include <QTransform>
#include <array>

#include "cards/render/art_paint.h"
#include "cards/render/glyph_outlines.h"
#include "cards/render/path_data.h"

namespace cards::art {
namespace {

// The shapes are drawn on a 100-unit grid centred on the origin and scaled
// down to one unit, which keeps the control points readable.

QPainterPath heart() {
    QPainterPath path;
    path.moveTo(0, 46);
    path.cubicTo(-16, 30, -49, 10, -49, -16);
    path.cubicTo(-49, -36, -36, -46, -24, -46);
    path.cubicTo(-12, -46, -3, -38, 0, -25);
    path.cubicTo(3, -38, 12, -46, 24, -46);
    path.cubicTo(36, -46, 49, -36, 49, -16);
    path.cubicTo(49, 10, 16, 30, 0, 46);
    path.closeSubpath();
    return path;
}

QPainterPath diamond() {
    // Slightly hollow sides read as a diamond rather than a rotated square.
    QPainterPath path;
    path.moveTo(0, -50);
    path.quadTo(16, -18, 38, 0);
    path.quadTo(16, 18, 0, 50);
    path.quadTo(-16, 18, -38, 0);
    path.quadTo(-16, -18, 0, -50);
    path.closeSubpath();
    return path;
}

// The flared foot shared by spades and clubs, from (±x0, y0) down to y = 48.
QPainterPath stem(qreal x0, qreal y0) {
    QPainterPath path;
    path.moveTo(-x0, y0);
    path.cubicTo(-x0, y0 + 14, -8, 40, -19, 48);
    path.lineTo(19, 48);
    path.cubicTo(8, 40, x0, y0 + 14, x0, y0);
    path.closeSubpath();
    return path;
}

QPainterPath spade() {
    QPainterPath body;
    body.moveTo(0, -48);
    body.cubicTo(-14, -30, -48, -14, -48, 8);
    body.cubicTo(-48, 24, -37, 33, -25, 33);
    body.cubicTo(-14, 33, -6, 28, -3, 20);
    body.lineTo(3, 20);
    body.cubicTo(6, 28, 14, 33, 25, 33);
    body.cubicTo(37, 33, 48, 24, 48, 8);
    body.cubicTo(48, -14, 14, -30, 0, -48);
    body.closeSubpath();
    return body.united(stem(3, 12)).simplified();
}

QPainterPath club() {
    QPainterPath leaves;
    const qreal r = 21.5;
    leaves.addEllipse(QPointF(0, -26), r, r);
    leaves.addEllipse(QPointF(-24, 8), r, r);
    leaves.addEllipse(QPointF(24, 8), r, r);
    leaves.addEllipse(QPointF(0, 0), 12, 12);
    leaves.setFillRule(Qt::WindingFill);
    return leaves.simplified().united(stem(3.5, 10)).simplified();
}

PathData unitPath(const QPainterPath& path) {
    return pathData(QTransform::fromScale(0.01, 0.01).map(path));
}

}  // namespace

const QPainterPath& suitPath(Suit suit) {
    // The shapes are worked out once, by whichever thread asks first; each
    // thread then draws paths of its own made from them (see PathData), kept
    // so that what a path caches at its first draw serves that thread's
    // later pips.
    static const std::array<PathData, 4> shapes = {unitPath(club()), unitPath(diamond()),
                                                   unitPath(heart()), unitPath(spade())};
    thread_local const std::array<QPainterPath, 4> paths = {pathOf(shapes[0]), pathOf(shapes[1]),
                                                            pathOf(shapes[2]), pathOf(shapes[3])};
    return paths[static_cast<std::size_t>(suit)];
}

void drawSuit(QPainter& p, Suit suit, QPointF centre, qreal height, bool flipped,
              const QColor& color) {
    p.save();
    p.translate(centre);
    p.scale(height, flipped ? -height : height);
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    p.drawPath(suitPath(suit));
    p.restore();
}

QPainterPath fittedText(const QString& text, const QRectF& box, bool serif) {
    const qreal capHeight = glyphOutline(QStringLiteral("H"), serif).bounds.height();
    const GlyphOutline& outline = glyphOutline(text, serif);
    const QRectF& bounds = outline.bounds;
    if (capHeight <= 0 || bounds.isEmpty()) {
        return {};
    }
    const qreal sy = box.height() / capHeight;
    qreal sx = sy;
    if (bounds.width() * sx > box.width()) {
        sx = box.width() / bounds.width();
    }
    // Baseline sits on the box bottom; the ink is centred across the box.
    QTransform t;
    t.translate(box.center().x() - bounds.center().x() * sx, box.bottom());
    t.scale(sx, sy);
    return pathOf(outline.path, t);
}

void paintBlank(QPainter& p) {
    p.setPen(QPen(kBorder, 1.0));
    p.setBrush(Qt::white);
    p.drawRoundedRect(QRectF(0.5, 0.5, kWidth - 1.0, kHeight - 1.0), 4.5, 4.5);
}

}  // namespace cards::art
