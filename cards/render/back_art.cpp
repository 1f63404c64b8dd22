/*
 * Paints the three card backs in card units. paintBackDesign lays down the blank card and then
 * hands the painter to one design, which fills the rounded field, draws its pattern and adds a
 * frame on top. The designs share the field's shape, and the petal and rosette helpers build the
 * flowers of the medallion. Clips and transforms are undone before a design returns, but pen and
 * brush are left changed, so a caller that needs its own must save the painter.
 */
#include <QPainter>
#include <QRadialGradient>
#include <cmath>

#include "cards/render/art_paint.h"

namespace cards::art {
namespace {

// Every back keeps a white margin inside the card outline, like printed
// cards, and is symmetric under a half turn so a face-down card has no
// readable orientation.
const QRectF kField(3.5, 3.5, kWidth - 7.0, kHeight - 7.0);
constexpr qreal kFieldRadius = 2.5;

// Serves as both fill and clip, so a pattern ends exactly on the coloured field's rounded edge.
QPainterPath fieldPath() {
    QPainterPath path;
    path.addRoundedRect(kField, kFieldRadius, kFieldRadius);
    return path;
}

void blueLattice(QPainter& p) {
    const QColor deep(26, 62, 142);
    const QColor light(132, 168, 230);
    p.fillPath(fieldPath(), deep);
    p.save();
    // Intersecting narrows a clip the caller may have set instead of replacing it.
    p.setClipPath(fieldPath(), Qt::IntersectClip);
    // Drawn about the card centre so the lattice survives a half turn.
    p.translate(kWidth / 2, kHeight / 2);
    const qreal step = 6.0;
    const qreal reach = kHeight;
    p.setPen(QPen(light, 0.7));
    // Offsets run from -144 to 144. Measured from the centre, a diagonal meets the card only up to
    // 35.5 + 48 = 83.5, so the lines cover it with room to spare.
    for (int k = -24; k <= 24; ++k) {
        const qreal d = k * step;
        p.drawLine(QPointF(d - reach, -reach), QPointF(d + reach, reach));
        p.drawLine(QPointF(d + reach, -reach), QPointF(d - reach, reach));
    }
    // Each crossing gets a small bead.
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    const qreal half = step / 2;
    for (int row = -17; row <= 17; ++row) {
        for (int col = -13; col <= 13; ++col) {
            // The lines are x - y = 6j and x + y = 6k, so they cross at x = 3(j + k), y = 3(k -
            // j). In half steps of 3, column and row then always have an even sum; odd sums fall
            // inside the meshes. A negative odd sum leaves -1, which is skipped as well.
            if ((row + col) % 2 == 0) {
                p.drawEllipse(QPointF(col * half, row * half), 0.7, 0.7);
            }
        }
    }
    p.restore();
    // The restore brought back the caller's pen and brush, so both are set again for the frame.
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(Qt::white, 0.8));
    p.drawRoundedRect(kField.adjusted(2.0, 2.0, -2.0, -2.0), 1.5, 1.5);
}

void redDiamonds(QPainter& p) {
    const QColor deep(160, 22, 34);
    const QColor light(226, 86, 90);
    p.fillPath(fieldPath(), deep);
    p.save();
    p.setClipPath(fieldPath(), Qt::IntersectClip);
    const qreal w = 8.0;
    const qreal h = 10.0;
    p.setPen(QPen(QColor(110, 10, 20), 0.5));
    p.setBrush(light);
    const QPointF centre(kWidth / 2, kHeight / 2);
    for (int row = -12; row <= 12; ++row) {
        for (int col = -12; col <= 12; ++col) {
            // Skipping odd sums staggers the rows: diamonds in one row are 8 apart, and the next
            // row lies 5 lower and 4 to the side.
            if ((row + col) % 2 != 0) {
                continue;
            }
            const QPointF c(centre.x() + col * w / 2, centre.y() + row * h / 2);
            // Half diagonals as a share of the cell: 2.88 across and 3.6 down. At 0.5 neighbours
            // would touch along their edges, so a smaller value leaves a lattice of the deep red
            // between them.
            const qreal s = 0.36;
            const QPointF diamond[4] = {{c.x(), c.y() - h * s},
                                        {c.x() + w * s, c.y()},
                                        {c.x(), c.y() + h * s},
                                        {c.x() - w * s, c.y()}};
            p.drawPolygon(diamond, 4);
        }
    }
    p.restore();
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(Qt::white, 0.8));
    p.drawRoundedRect(kField.adjusted(2.0, 2.0, -2.0, -2.0), 1.5, 1.5);
}

// A petal: a pointed oval from the centre outwards along the +y axis.
QPainterPath petal(qreal length, qreal width) {
    QPainterPath path;
    path.moveTo(0, 0);
    // width places the control points, which the curve does not reach: the petal's widest point is
    // about 0.68 of width from the axis. The second curve mirrors the first back to the origin and
    // closes the outline.
    path.cubicTo(width, length * 0.3, width * 0.8, length * 0.8, 0, length);
    path.cubicTo(-width * 0.8, length * 0.8, -width, length * 0.3, 0, 0);
    return path;
}

// Draws two layers of petals about centre, the slim ones turned half a step to show in the gaps:
// with 8 petals the broad ones stand at multiples of 45 degrees and the slim ones 22.5 further on.
// Each petal has its own save and restore, or the rotations would add up.
void rosette(QPainter& p, QPointF centre, qreal radius, int petals, const QColor& outer,
             const QColor& inner, const QColor& line) {
    p.save();
    p.translate(centre);
    p.setPen(QPen(line, 0.5));
    // All the broad petals first, so none of them covers a slim one.
    p.setBrush(outer);
    for (int i = 0; i < petals; ++i) {
        p.save();
        p.rotate(360.0 * i / petals);
        p.drawPath(petal(radius, radius * 0.42));
        p.restore();
    }
    p.setBrush(inner);
    for (int i = 0; i < petals; ++i) {
        p.save();
        p.rotate(360.0 * (i + 0.5) / petals);
        p.drawPath(petal(radius * 0.62, radius * 0.26));
        p.restore();
    }
    p.restore();
}

void tealMedallion(QPainter& p) {
    const QColor teal(12, 92, 94);
    const QColor tealDeep(6, 58, 62);
    const QColor tealLine(40, 128, 128);
    const QColor gold(218, 176, 84);
    const QColor cream(246, 232, 196);

    // The radius is about 59.5, while the field's corners lie about 54.8 from the centre, so the
    // shading still changes right into the corners.
    QRadialGradient glow(QPointF(kWidth / 2, kHeight / 2), kHeight * 0.62);
    glow.setColorAt(0.0, teal.lighter(118));
    glow.setColorAt(1.0, tealDeep);
    p.fillPath(fieldPath(), glow);

    // Fine cross-hatching gives the field a woven texture.
    p.save();
    p.setClipPath(fieldPath(), Qt::IntersectClip);
    p.setPen(QPen(tealLine, 0.4));
    // Lines start along the top edge and slant both ways, so the starts must run a full card
    // height past each side for the slanted lines to fill the lower corners.
    for (qreal d = -kHeight; d < kWidth + kHeight; d += 3.0) {
        p.drawLine(QPointF(d, 0), QPointF(d + kHeight, kHeight));
        p.drawLine(QPointF(d, 0), QPointF(d - kHeight, kHeight));
    }
    p.restore();

    // Double gold frame.
    const QRectF outerFrame = kField.adjusted(2.5, 2.5, -2.5, -2.5);
    const QRectF innerFrame = kField.adjusted(4.5, 4.5, -4.5, -4.5);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(gold, 1.0));
    p.drawRoundedRect(outerFrame, 1.5, 1.5);
    p.setPen(QPen(gold, 0.5));
    p.drawRoundedRect(innerFrame, 1.0, 1.0);

    // Small flowers in the corners of the frame.
    const qreal inset = 9.5;
    for (QPointF c : {QPointF(kField.left() + inset, kField.top() + inset),
                      QPointF(kField.right() - inset, kField.top() + inset),
                      QPointF(kField.left() + inset, kField.bottom() - inset),
                      QPointF(kField.right() - inset, kField.bottom() - inset)}) {
        rosette(p, c, 4.2, 4, gold, cream, tealDeep);
        p.setPen(Qt::NoPen);
        p.setBrush(tealDeep);
        p.drawEllipse(c, 0.9, 0.9);
    }

    // The central medallion: a ring, a sixteen-point rosette and a jewel.
    const QPointF centre(kWidth / 2, kHeight / 2);
    // Painted from back to front: the dark disc, its inner ring, the dots outside it, the rosette
    // and last the jewel that covers the point where the petals meet.
    p.setPen(QPen(gold, 0.9));
    p.setBrush(tealDeep);
    p.drawEllipse(centre, 19.0, 19.0);
    p.setPen(QPen(gold, 0.4));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(centre, 17.2, 17.2);
    // Ring of dots between the circles and the frame's diagonal axes.
    p.setPen(Qt::NoPen);
    p.setBrush(gold);
    // 24 steps of 15 degrees close the circle. At radius 21.3 the dots stay clear of the disc's
    // edge at 19.
    for (int i = 0; i < 24; ++i) {
        const qreal a = qDegreesToRadians(15.0 * i);
        p.drawEllipse(QPointF(centre.x() + 21.3 * std::cos(a), centre.y() + 21.3 * std::sin(a)),
                      0.6, 0.6);
    }
    rosette(p, centre, 15.5, 8, gold, cream, tealDeep);
    p.setPen(QPen(gold, 0.6));
    p.setBrush(teal);
    p.drawEllipse(centre, 4.0, 4.0);
    p.setPen(Qt::NoPen);
    p.setBrush(cream);
    p.drawEllipse(centre, 1.6, 1.6);

    // Leaf sprays above and below the medallion reach toward the frame.
    for (int turn = 0; turn < 2; ++turn) {
        p.save();
        p.translate(centre);
        p.rotate(180.0 * turn);
        p.setPen(QPen(tealDeep, 0.4));
        p.setBrush(gold);
        for (int side = -1; side <= 1; side += 2) {
            p.save();
            p.translate(0, -27.0);
            p.rotate(side * 58.0);
            p.drawPath(petal(7.5, 2.6));
            p.restore();
        }
        // The flip acts on the petal before the shift, so it points away from the centre, from
        // 22.5 to 31 units out, and starts just beyond the dots.
        p.drawPath(QTransform::fromTranslate(0, -22.5).scale(1, -1).map(petal(8.5, 2.6)));
        p.restore();
    }
}

}  // namespace

// The blank comes first because the designs fill only the inset field; the white margin around it
// is the blank showing through. Any design but 2 and 3 gets the blue lattice, so an unknown number
// still yields a back.
void paintBackDesign(QPainter& p, int design) {
    paintBlank(p);
    switch (design) {
        case 2:
            redDiamonds(p);
            break;
        case 3:
            tealMedallion(p);
            break;
        default:
            blueLattice(p);
            break;
    }
}

}  // namespace cards::art
