/*
 * Draws the upper half of one court figure from a Look, in half-panel units with y growing
 * downward. drawHalfFigure() is the way in and works like a painter with opaque layers: hair,
 * robe, collar, face, beard, headwear and hand, with the held object slotted in before the collar
 * or after the headwear. Each layer hides the rough ends of the ones below, so the order of calls
 * is part of the drawing. The helpers share nothing but the QPainter, whose pen and brush they
 * leave changed, so each sets its own before it draws.
 */
#include "cards/render/court_figures.h"

#include <QPainter>
#include <QPainterPath>
#include <QtMath>
#include <cmath>

#include "cards/render/art_paint.h"

namespace cards::art::court {
namespace {

// The figure is built around the vertical axis kCx, with most shapes given as offsets from it.
// kFaceY is the origin of the face: the eyes sit 0.2 above it and the chin 6.5 below, at 22.0. The
// neck then runs down to 24.5, just past kShoulderY, so moving one of the two heights alone opens
// a gap or buries the chin.
constexpr qreal kW = kHalfWidth;
constexpr qreal kH = kHalfHeight;
constexpr qreal kCx = kW / 2;
constexpr qreal kFaceY = 15.5;
constexpr qreal kShoulderY = 24.0;

const QColor kSteel(206, 212, 222);
const QColor kWood(122, 74, 34);
const QColor kLeaf(38, 122, 60);
const QColor kErmine(250, 250, 246);
const QColor kPearl(244, 240, 228);

// Round caps and joins keep the thin outlines from growing spikes at sharp corners such as blade
// tips and crown points.
QPen ink(qreal width = 0.5) {
    return QPen(kInk, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

// Leaves its pen and brush set on the painter. Code that draws directly after a fill() has to
// choose its own again, or it inherits the outline and colour of the last shape.
void fill(QPainter& p, const QPainterPath& path, const QColor& color, qreal pen = 0.5) {
    p.setPen(ink(pen));
    p.setBrush(color);
    p.drawPath(path);
}

// Maps x to 2 * kCx - x and keeps y, so kCx - 7.5 lands on kCx + 7.5 and -1 lands on kW + 1.
// Shapes made for the left side can be reused on the right without a second set of numbers.
QPainterPath mirrored(const QPainterPath& path) {
    return QTransform(-1, 0, 0, 1, 2 * kCx, 0).map(path);
}

// ---- Costume -------------------------------------------------------------

QPainterPath robeOutline() {
    // Runs up the left side, over the shoulder to the neck, and down the right side. The sides and
    // the hem lie one unit outside the half, so their strokes fall beyond its edges and the robe
    // seems to carry on past the frame and the dividing line.
    QPainterPath robe;
    robe.moveTo(-1, kH + 1);
    robe.lineTo(-1, 33.5);
    robe.cubicTo(0.5, 27.5, kCx - 11.0, kShoulderY + 0.8, kCx - 4.5, kShoulderY - 0.6);
    robe.lineTo(kCx + 4.5, kShoulderY - 0.6);
    robe.cubicTo(kCx + 11.0, kShoulderY + 0.8, kW - 0.5, 27.5, kW + 1, 33.5);
    robe.lineTo(kW + 1, kH + 1);
    robe.closeSubpath();
    return robe;
}

QPainterPath leftSleeve() {
    // The outer edge starts at the same point as the robe's, while the inner edge falls from
    // (10.5, 25.4) to (12.0, kH + 1). drawCostume() lays a blue band along that inner edge with
    // its own copy of the numbers, so the two must be moved together.
    QPainterPath s;
    s.moveTo(-1, kH + 1);
    s.lineTo(-1, 33.5);
    s.cubicTo(0.5, 28.5, 5.0, 26.0, 10.5, 25.4);
    s.cubicTo(9.5, 29.0, 10.5, 34.0, 12.0, kH + 1);
    s.closeSubpath();
    return s;
}

QPainterPath frontPanel() {
    // Widens from 8 units at the shoulders to 13 at the hem. The red bands in drawCostume() follow
    // the two slanted sides at nearly the same offsets, 4.2 and 6.6 from the axis, and cover the
    // seams.
    QPainterPath f;
    f.moveTo(kCx - 4.0, kShoulderY);
    f.lineTo(kCx + 4.0, kShoulderY);
    f.lineTo(kCx + 6.5, kH + 1);
    f.lineTo(kCx - 6.5, kH + 1);
    f.closeSubpath();
    return f;
}

// Tiles the whole width of the half without regard to the robe's shape, so the caller must have
// set the robe as the clip. Only the parts that the sleeves and front panel leave open remain
// visible afterwards.
void drawPattern(QPainter& p, Pattern pattern, const QColor& color, Suit suit) {
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    switch (pattern) {
        case Pattern::Stripes:
            // Bars 1.1 wide repeat every 3.2 units, leaving 2.1 of robe between them. They start
            // at y 20, above the robe's neckline, and the clip trims them to the shoulder curve.
            for (qreal x = 0.8; x < kW; x += 3.2) {
                p.drawRect(QRectF(x, 20, 1.1, 22));
            }
            break;
        case Pattern::Checks:
            for (int row = 0; row < 6; ++row) {
                for (int col = 0; col < 16; ++col) {
                    // Painting only the cells with an even sum gives the chequerboard; the robe
                    // colour shows through as the other half. Sixteen columns of 2.8 reach x 44.8,
                    // and six rows run from 23.0 to 39.8.
                    if ((row + col) % 2 == 0) {
                        p.drawRect(QRectF(col * 2.8, 23.0 + row * 2.8, 2.8, 2.8));
                    }
                }
            }
            break;
        case Pattern::Lozenges:
            for (int row = 0; row < 5; ++row) {
                for (int col = 0; col < 12; ++col) {
                    // Odd rows move right by 2.0, half the column step of 4.0, so each lozenge
                    // sits below a gap. Row 1, column 0 is centred at (2.0, 28.4).
                    const QPointF c(col * 4.0 + (row % 2) * 2.0, 25.0 + row * 3.4);
                    const QPointF d[4] = {{c.x(), c.y() - 1.5},
                                          {c.x() + 1.2, c.y()},
                                          {c.x(), c.y() + 1.5},
                                          {c.x() - 1.2, c.y()}};
                    p.drawPolygon(d, 4);
                }
            }
            break;
        case Pattern::Dots:
            for (int row = 0; row < 6; ++row) {
                for (int col = 0; col < 15; ++col) {
                    p.drawEllipse(QPointF(col * 3.2 + (row % 2) * 1.6, 24.5 + row * 2.8), 0.75,
                                  0.75);
                }
            }
            break;
        case Pattern::Chevrons: {
            // Chevrons are open lines, so the colour moves from the brush to the pen. With a brush
            // left on, drawPath() would also fill each zigzag as if it were closed.
            p.setBrush(Qt::NoBrush);
            p.setPen(QPen(color, 0.9));
            for (qreal y = 25.0; y < kH + 2; y += 3.0) {
                QPainterPath zig;
                zig.moveTo(-1, y);
                for (qreal x = -1; x < kW + 2; x += 3.0) {
                    // One tooth rises 1.4 over half a step and falls back over the other half:
                    // from (-1, y) to (0.5, y - 1.4) to (2, y), where the next one begins.
                    zig.lineTo(x + 1.5, y - 1.4);
                    zig.lineTo(x + 3.0, y);
                }
                p.drawPath(zig);
            }
            break;
        }
        case Pattern::Scales:
            p.setBrush(Qt::NoBrush);
            p.setPen(QPen(color, 0.6));
            for (int row = 0; row < 7; ++row) {
                for (int col = 0; col < 16; ++col) {
                    const qreal x = col * 3.0 + (row % 2) * 1.5;
                    const qreal y = 23.0 + row * 2.4;
                    // Qt measures arc angles in sixteenths of a degree, anticlockwise from three
                    // o'clock. Starting at 180 degrees and sweeping 180 more draws the lower half
                    // of the circle, which gives the hanging edge of a scale.
                    p.drawArc(QRectF(x - 1.5, y - 1.5, 3.0, 3.0), 180 * 16, 180 * 16);
                }
            }
            break;
        case Pattern::SuitMotif:
            for (int row = 0; row < 4; ++row) {
                for (int col = 0; col < 10; ++col) {
                    // The offset of 2.4 on odd rows is half the column step of 4.8, the same brick
                    // layout as the dots and lozenges.
                    drawSuit(p, suit, QPointF(col * 4.8 + (row % 2) * 2.4, 27.0 + row * 3.8), 2.6,
                             false, color);
                }
            }
            break;
    }
}

// A gold band with a row of small gems: the ornate edging of a court robe.
void drawBand(QPainter& p, const QLineF& line, qreal width, const QColor& gem) {
    // The dark line is 0.6 wider than the gold one drawn over it, so 0.3 shows along each side as
    // an edge. Flat caps end both lines at the same place.
    p.setPen(QPen(kDarkGold, width + 0.6, Qt::SolidLine, Qt::FlatCap));
    p.drawLine(line);
    p.setPen(QPen(kGold, width, Qt::SolidLine, Qt::FlatCap));
    p.drawLine(line);
    p.setPen(Qt::NoPen);
    p.setBrush(gem);
    // Counts the gaps between gems, not the gems: a band 12 units long gives 12 / 2.4 = 5 gaps and
    // the loop sets six gems, one on each end. The minimum of 2 keeps the division in pointAt()
    // away from zero and gives even a very short band three gems.
    const int gems = qMax(2, qRound(line.length() / 2.4));
    for (int i = 0; i <= gems; ++i) {
        p.drawEllipse(line.pointAt(static_cast<qreal>(i) / gems), width * 0.28, width * 0.28);
    }
}

// Builds the robe from the cloth outward: base colour, pattern, sleeves, front panel, lacing,
// bands and girdle. All but the base and the final outline are drawn under a clip to the robe,
// which lets them be plain oversized shapes.
void drawCostume(QPainter& p, const Look& look, Suit suit) {
    const QPainterPath robe = robeOutline();
    fill(p, robe, look.robe, 0.6);
    p.save();
    // Intersecting keeps the clip that the caller set for this half. Replacing it would let the
    // robe's overhang spill across the dividing line into the other half.
    p.setClipPath(robe, Qt::IntersectClip);
    drawPattern(p, look.pattern, look.motif, suit);
    // Joining both sleeves into one path lets a single fill colour and outline them. They are
    // opaque and cover the pattern at the sides.
    const QPainterPath sleeves = leftSleeve().united(mirrored(leftSleeve()));
    fill(p, sleeves, look.sleeve);
    // Cuff-like bands across the sleeves.
    p.setPen(QPen(kInk, 0.35));
    p.setBrush(Qt::NoBrush);
    for (qreal y = 31.0; y < kH; y += 2.2) {
        // Each pair of lines starts at the outer edges and drops 0.4 on its way in. They stop at
        // 9.5, short of the sleeve's inner edge, which stays beyond x 10.
        p.drawLine(QPointF(0, y), QPointF(9.5, y + 0.4));
        p.drawLine(QPointF(kW, y), QPointF(kW - 9.5, y + 0.4));
    }
    fill(p, frontPanel(), look.front);
    // The front is laced with the suit.
    for (qreal y = 28.0; y < kH; y += 4.6) {
        // The pips take the robe's colour, so a Look needs a front colour that differs from its
        // robe for the lacing to show. They start at y 28.0 and repeat every 4.6, at 32.6 and so
        // on.
        drawSuit(p, suit, QPointF(kCx, y), 2.8, false, look.robe);
    }
    // The bands come after the fills because they hide the seams of the front panel and sleeves,
    // and they run to kH + 1 so that their flat ends stay out of view.
    drawBand(p, QLineF(kCx - 4.2, kShoulderY + 0.5, kCx - 6.6, kH + 1), 1.4, kRed);
    drawBand(p, QLineF(kCx + 4.2, kShoulderY + 0.5, kCx + 6.6, kH + 1), 1.4, kRed);
    drawBand(p, QLineF(10.5, 25.2, 12.0, kH + 1), 1.2, kBlue);
    drawBand(p, QLineF(kW - 10.5, 25.2, kW - 12.0, kH + 1), 1.2, kBlue);
    // Girdle just above the divide.
    drawBand(p, QLineF(-1, kH - 2.2, kW + 1, kH - 2.2), 1.8, look.sleeve);
    p.restore();
    // The outline is stroked again once the clip is gone, because the pattern, sleeves and bands
    // have painted over the inner half of the first stroke.
    p.setPen(ink(0.6));
    p.setBrush(Qt::NoBrush);
    p.drawPath(robe);
}

void drawCollar(QPainter& p, bool ruff) {
    if (ruff) {
        // A pleated white ruff.
        QPainterPath r;
        // Each pleat is 16 / 9, about 1.78 units wide. Both ends are worked out from the index
        // instead of adding up a step, so neighbours meet exactly and the last one ends at kCx +
        // 8.0, where the closing curve begins.
        const int pleats = 9;
        r.moveTo(kCx - 8.0, kShoulderY - 0.5);
        for (int i = 0; i < pleats; ++i) {
            const qreal x0 = kCx - 8.0 + 16.0 * i / pleats;
            const qreal x1 = kCx - 8.0 + 16.0 * (i + 1) / pleats;
            // A quadratic curve reaches only halfway to its control point, so each pleat hangs to
            // kShoulderY + 1.55 and not to + 3.6.
            r.quadTo((x0 + x1) / 2, kShoulderY + 3.6, x1, kShoulderY - 0.5);
        }
        // The upper edge arches back to the start behind the neck. drawFace() runs later and
        // paints the neck over its middle.
        r.quadTo(kCx, kShoulderY - 3.2, kCx - 8.0, kShoulderY - 0.5);
        fill(p, r, Qt::white, 0.45);
        return;
    }
    // Ermine: white fur with black tails.
    QPainterPath fur;
    fur.moveTo(kCx - 9.5, kShoulderY + 0.2);
    fur.quadTo(kCx, kShoulderY - 3.0, kCx + 9.5, kShoulderY + 0.2);
    fur.quadTo(kCx + 7.0, kShoulderY + 4.2, kCx, kShoulderY + 4.6);
    fur.quadTo(kCx - 7.0, kShoulderY + 4.2, kCx - 9.5, kShoulderY + 0.2);
    fill(p, fur, kErmine, 0.45);
    p.setPen(Qt::NoPen);
    p.setBrush(kInk);
    // The outer tails leave little room: at 6.0 from the axis the fur's lower edge is about 3.2
    // below kShoulderY and the tips reach 3.0. Wider offsets or longer tails would stick out of
    // the fur.
    for (qreal x : {-6.0, -3.0, 0.0, 3.0, 6.0}) {
        QPainterPath tail;
        tail.moveTo(kCx + x - 0.5, kShoulderY + 1.0);
        tail.lineTo(kCx + x + 0.5, kShoulderY + 1.0);
        tail.lineTo(kCx + x, kShoulderY + 3.0);
        tail.closeSubpath();
        p.drawPath(tail);
    }
}

// ---- Head ----------------------------------------------------------------

void drawHairBack(QPainter& p, const Look& look) {
    // A solid shape with no opening for the face, which works only because it is the first layer.
    // The costume hides what falls below the shoulder line and the face covers the middle, leaving
    // hair at the sides and crown of the head.
    QPainterPath hair;
    if (look.longHair) {
        hair.moveTo(kCx - 9.5, kShoulderY + 4.0);
        hair.cubicTo(kCx - 10.0, 14.0, kCx - 7.5, 7.5, kCx, 7.5);
        hair.cubicTo(kCx + 7.5, 7.5, kCx + 10.0, 14.0, kCx + 9.5, kShoulderY + 4.0);
        hair.cubicTo(kCx + 6.0, kShoulderY + 1.0, kCx - 6.0, kShoulderY + 1.0, kCx - 9.5,
                     kShoulderY + 4.0);
    } else {
        hair.moveTo(kCx - 7.5, kShoulderY - 1.0);
        hair.cubicTo(kCx - 8.5, 14.0, kCx - 6.5, 8.5, kCx, 8.5);
        hair.cubicTo(kCx + 6.5, 8.5, kCx + 8.5, 14.0, kCx + 7.5, kShoulderY - 1.0);
        hair.closeSubpath();
    }
    fill(p, hair, look.hair);
    // A few strands so the hair is not a flat shape.
    p.setPen(QPen(look.hair.darker(150), 0.35, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    // The strands have to end above the lower corners of the hair, so their end follows the chosen
    // shape: 1.5 above the corners of long hair and 1.0 above those of short hair.
    const qreal bottom = look.longHair ? kShoulderY + 2.5 : kShoulderY - 2.0;
    for (qreal side : {-1.0, 1.0}) {
        for (qreal dx : {5.8, 7.0}) {
            QPainterPath strand;
            strand.moveTo(kCx + side * (dx - 1.0), 12.0);
            // side mirrors the strand about the axis. Each one starts 1.0 inside dx, bows outward
            // and comes back to dx, following the swell of the hair's outline.
            strand.quadTo(kCx + side * (dx + 1.2), 17.0, kCx + side * dx, bottom);
            p.drawPath(strand);
        }
    }
}

// Places every feature relative to kFaceY, so the head can be shifted as a unit; the headwear does
// not follow, as its heights are absolute. The neck goes first and starts at + 5.0, above the chin
// at + 6.5, so the face overlaps its top.
void drawFace(QPainter& p, const Look& look) {
    p.setPen(ink());
    p.setBrush(kSkin);
    p.drawRect(QRectF(kCx - 2.0, kFaceY + 5.0, 4.0, 4.0));  // neck
    QPainterPath face;
    face.moveTo(kCx - 5.0, kFaceY - 3.0);
    face.cubicTo(kCx - 5.3, kFaceY + 3.5, kCx - 2.5, kFaceY + 6.5, kCx, kFaceY + 6.5);
    face.cubicTo(kCx + 2.5, kFaceY + 6.5, kCx + 5.3, kFaceY + 3.5, kCx + 5.0, kFaceY - 3.0);
    // The forehead peaks at kFaceY - 5.25, which is y 10.25. The crowns' rims reach down to y 11.0
    // and are drawn later, so they sit on the brow with no gap.
    face.cubicTo(kCx + 4.0, kFaceY - 6.0, kCx - 4.0, kFaceY - 6.0, kCx - 5.0, kFaceY - 3.0);
    fill(p, face, kSkin);

    // Brows, eyes, nose and mouth in fine strokes.
    p.setBrush(Qt::NoBrush);
    // The brows take a darkened hair colour, so they match the figure and still stand out from the
    // skin on blond or grey heads.
    p.setPen(QPen(look.hair.darker(160), 0.45, Qt::SolidLine, Qt::RoundCap));
    p.drawArc(QRectF(kCx - 4.0, kFaceY - 2.2, 3.0, 1.6), 30 * 16, 120 * 16);
    p.drawArc(QRectF(kCx + 1.0, kFaceY - 2.2, 3.0, 1.6), 30 * 16, 120 * 16);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawEllipse(QPointF(kCx - 2.4, kFaceY - 0.2), 1.0, 0.55);
    p.drawEllipse(QPointF(kCx + 2.4, kFaceY - 0.2), 1.0, 0.55);
    p.setBrush(kBlue.darker(130));
    // Both pupils are 0.1 to the right of the centres of their eyes, so the two look the same way.
    // Mirrored offsets would make the figure squint.
    p.drawEllipse(QPointF(kCx - 2.3, kFaceY - 0.2), 0.45, 0.5);
    p.drawEllipse(QPointF(kCx + 2.5, kFaceY - 0.2), 0.45, 0.5);
    // An alpha of 120 out of 255 lets the skin show through, so the cheeks look flushed instead of
    // painted on.
    p.setBrush(QColor(232, 140, 130, 120));
    p.drawEllipse(QPointF(kCx - 3.2, kFaceY + 2.4), 1.1, 0.7);
    p.drawEllipse(QPointF(kCx + 3.2, kFaceY + 2.4), 1.1, 0.7);
    p.setPen(QPen(kInk, 0.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    QPainterPath nose;
    nose.moveTo(kCx + 0.3, kFaceY - 0.3);
    nose.quadTo(kCx - 1.0, kFaceY + 2.0, kCx + 0.3, kFaceY + 2.5);
    p.drawPath(nose);
    // longHair also decides the make-up here, so setting it on a jack or king would give him
    // lashes and painted lips. This branch returns early to skip the plain mouth below.
    if (look.longHair) {
        // Queens: painted lips and a lash line over each eye.
        p.setPen(QPen(kInk, 0.35, Qt::SolidLine, Qt::RoundCap));
        p.drawArc(QRectF(kCx - 3.5, kFaceY - 0.9, 2.2, 1.4), 20 * 16, 140 * 16);
        p.drawArc(QRectF(kCx + 1.3, kFaceY - 0.9, 2.2, 1.4), 20 * 16, 140 * 16);
        p.setPen(Qt::NoPen);
        p.setBrush(kRed);
        p.drawEllipse(QPointF(kCx, kFaceY + 4.0), 1.3, 0.65);
        return;
    }
    p.setPen(QPen(kDeepRed, 0.6, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(kCx - 1.2, kFaceY + 4.0), QPointF(kCx + 1.2, kFaceY + 4.0));
}

// Must follow drawFace(), since the hair lies over the cheeks and chin. Beard::Moustache gets the
// moustache alone; Full, Pointed and Forked get a beard beneath it as well.
void drawBeard(QPainter& p, const Look& look) {
    const QColor hair = look.hair;
    if (look.beard == Beard::None) {
        return;
    }
    // Built first but filled at the very end, so that it lies over the top of the beard.
    QPainterPath moustache;
    moustache.moveTo(kCx, kFaceY + 3.0);
    moustache.cubicTo(kCx - 1.5, kFaceY + 2.4, kCx - 3.5, kFaceY + 3.0, kCx - 4.0, kFaceY + 4.4);
    moustache.cubicTo(kCx - 2.5, kFaceY + 3.8, kCx - 1.2, kFaceY + 4.0, kCx, kFaceY + 3.6);
    moustache.cubicTo(kCx + 1.2, kFaceY + 4.0, kCx + 2.5, kFaceY + 3.8, kCx + 4.0, kFaceY + 4.4);
    moustache.cubicTo(kCx + 3.5, kFaceY + 3.0, kCx + 1.5, kFaceY + 2.4, kCx, kFaceY + 3.0);
    if (look.beard != Beard::Moustache) {
        QPainterPath beard;
        beard.moveTo(kCx - 5.1, kFaceY + 0.5);
        // A pointed beard ends 5 units below the chin and the others 3. In the forked one both
        // points reach this depth, 2.0 either side of the axis, with a notch between them at
        // kFaceY + 7.5.
        const qreal tip = look.beard == Beard::Pointed ? kFaceY + 11.5 : kFaceY + 9.5;
        if (look.beard == Beard::Forked) {
            beard.cubicTo(kCx - 5.0, kFaceY + 7.0, kCx - 3.5, kFaceY + 9.0, kCx - 2.0, tip);
            beard.lineTo(kCx, kFaceY + 7.5);
            beard.lineTo(kCx + 2.0, tip);
            beard.cubicTo(kCx + 3.5, kFaceY + 9.0, kCx + 5.0, kFaceY + 7.0, kCx + 5.1,
                          kFaceY + 0.5);
        } else {
            // Sets how far out the curve is held just above the tip: 4.0 gives a broad rounded
            // end, 1.5 a narrow one.
            const qreal spread = look.beard == Beard::Full ? 4.0 : 1.5;
            beard.cubicTo(kCx - 5.5, kFaceY + 6.5, kCx - spread, tip - 0.5, kCx, tip);
            beard.cubicTo(kCx + spread, tip - 0.5, kCx + 5.5, kFaceY + 6.5, kCx + 5.1,
                          kFaceY + 0.5);
        }
        // The path returns from one temple to the other beneath the mouth. Its middle at + 5.3
        // keeps the lips and cheeks clear of hair.
        beard.cubicTo(kCx + 4.0, kFaceY + 4.5, kCx + 2.0, kFaceY + 5.3, kCx, kFaceY + 5.3);
        beard.cubicTo(kCx - 2.0, kFaceY + 5.3, kCx - 4.0, kFaceY + 4.5, kCx - 5.1, kFaceY + 0.5);
        fill(p, beard, hair, 0.45);
        p.setPen(QPen(hair.darker(150), 0.35, Qt::SolidLine, Qt::RoundCap));
        for (qreal dx : {-2.5, 0.0, 2.5}) {
            // The factor 0.6 draws the strands together towards the tip: those that start 2.5 from
            // the axis end 1.5 from it.
            p.drawLine(QPointF(kCx + dx, kFaceY + 6.0), QPointF(kCx + dx * 0.6, tip - 1.5));
        }
        // A second lip stroke, 0.4 below the one from drawFace(). Both are 0.6 wide, so they merge
        // into a fuller mouth from + 3.7 to + 4.7, which is not lost between moustache and beard.
        p.setPen(QPen(kDeepRed, 0.6, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(kCx - 1.0, kFaceY + 4.4), QPointF(kCx + 1.0, kFaceY + 4.4));
    }
    // A darker shade than the beard, without which the two would run together.
    fill(p, moustache, hair.darker(115), 0.35);
}

// ---- Headwear ------------------------------------------------------------

QPainterPath crownRim(qreal top, qreal bottom, qreal halfWidth) {
    QPainterPath rim;
    rim.addRect(QRectF(kCx - halfWidth, top, 2 * halfWidth, bottom - top));
    return rim;
}

void gems(QPainter& p, qreal y, qreal halfWidth, const QColor& a, const QColor& b) {
    p.setPen(QPen(kDarkGold, 0.3));
    int i = 0;
    // Places are counted from the left end, 1.6 inside it and then every 2.6, and the loop stops
    // once a gem would be nearer than 1.5 to the right end. Colour a takes the even places and b
    // the odd ones.
    for (qreal x = -halfWidth + 1.6; x <= halfWidth - 1.5; x += 2.6, ++i) {
        p.setBrush(i % 2 == 0 ? a : b);
        p.drawEllipse(QPointF(kCx + x, y), 0.75, 0.75);
    }
}

// Draws in three layers: the body, the rim over its lower edge, then the ornaments on top. The
// kind is passed apart from the Look because the veiled queen wears a CrossCrown while her Look
// says VeilCrown; the Look supplies only the velvet's colour.
void drawCrown(QPainter& p, Headwear kind, const Look& look) {
    const QPen goldEdge(kDarkGold, 0.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    QPainterPath body;
    // Not constant because the spire crown starts lower, at 8.5, which makes its rim 2.5 high
    // instead of 3.0. The gems and the imperial arches are placed from this value and follow it.
    qreal rimTop = 8.0;
    const qreal rimBottom = 11.0;
    const qreal half = 6.3;
    switch (kind) {
        case Headwear::BallCrown:
            body.moveTo(kCx - half, rimTop);
            for (int i = 0; i <= 4; ++i) {
                // Five corners 3.15 apart, peaks at even steps and valleys at odd ones. The peaks
                // fall at -6.3, 0 and 6.3 from the axis, just where the pearls are set further
                // down.
                const qreal x = kCx - half + i * half / 2;
                body.lineTo(x, i % 2 == 0 ? 2.5 : 5.5);
            }
            body.lineTo(kCx + half, rimTop);
            break;
        case Headwear::FleurCrown:
        case Headwear::CrossCrown:
            body.moveTo(kCx - half, rimTop);
            body.lineTo(kCx - half, 4.5);
            body.quadTo(kCx - half / 2, 7.0, kCx, 4.0);
            body.quadTo(kCx + half / 2, 7.0, kCx + half, 4.5);
            body.lineTo(kCx + half, rimTop);
            break;
        case Headwear::ImperialCrown:
            body.moveTo(kCx - half, rimTop);
            // With control points at y 2.0 the dome peaks at 3.5, the height at which the gold
            // arches below are drawn.
            body.cubicTo(kCx - half, 2.0, kCx + half, 2.0, kCx + half, rimTop);
            break;
        case Headwear::SpireCrown:
            rimTop = 8.5;
            body.moveTo(kCx - half, rimTop);
            body.lineTo(kCx - half + 0.5, 5.0);
            body.lineTo(kCx - 3.0, 6.5);
            body.lineTo(kCx, 1.2);
            body.lineTo(kCx + 3.0, 6.5);
            body.lineTo(kCx + half - 0.5, 5.0);
            body.lineTo(kCx + half, rimTop);
            break;
        default:
            break;
    }
    // The closing line runs along the top of the rim, which is painted next and hides the join.
    body.closeSubpath();
    if (kind == Headwear::ImperialCrown) {
        fill(p, body, look.sleeve);  // velvet cap under the arches
    } else {
        p.setPen(goldEdge);
        p.setBrush(kGold);
        p.drawPath(body);
    }
    p.setPen(goldEdge);
    p.setBrush(kGold);
    p.drawPath(crownRim(rimTop, rimBottom, half + 0.4));
    gems(p, (rimTop + rimBottom) / 2, half + 0.4, kRed, kBlue);

    p.setPen(goldEdge);
    switch (kind) {
        case Headwear::BallCrown:
            for (qreal x : {-half, 0.0, half}) {
                p.setBrush(kPearl);
                p.drawEllipse(QPointF(kCx + x, 2.3), 1.0, 1.0);
            }
            break;
        case Headwear::FleurCrown:
            for (qreal x : {-half, 0.0, half}) {
                p.setBrush(kGold);
                const QPointF c(kCx + x, 3.2);
                p.drawEllipse(QPointF(c.x(), c.y() - 1.0), 0.8, 1.3);
                p.drawEllipse(QPointF(c.x() - 1.1, c.y() + 0.2), 0.9, 0.6);
                p.drawEllipse(QPointF(c.x() + 1.1, c.y() + 0.2), 0.9, 0.6);
            }
            break;
        case Headwear::CrossCrown:
            p.setPen(QPen(kDarkGold, 0.9, Qt::SolidLine, Qt::FlatCap));
            for (qreal x : {-half, 0.0, half}) {
                p.drawLine(QPointF(kCx + x, 4.5), QPointF(kCx + x, 1.0));
                p.drawLine(QPointF(kCx + x - 1.0, 2.2), QPointF(kCx + x + 1.0, 2.2));
            }
            break;
        case Headwear::ImperialCrown:
            p.setBrush(Qt::NoBrush);
            p.setPen(QPen(kGold, 1.2));
            p.drawLine(QPointF(kCx, rimTop), QPointF(kCx, 3.5));
            // The ellipse is twice as high as the arch, which puts its centre on rimTop; the sweep
            // from 0 to 180 degrees then draws only the upper half, with both feet on the rim.
            p.drawArc(QRectF(kCx - half, 3.5, 2 * half, 2 * (rimTop - 3.5)), 0, 180 * 16);
            p.setPen(goldEdge);
            p.setBrush(kGold);
            p.drawEllipse(QPointF(kCx, 3.0), 1.2, 1.2);
            p.setPen(QPen(kDarkGold, 0.8));
            p.drawLine(QPointF(kCx, 1.8), QPointF(kCx, 0.0));
            break;
        case Headwear::SpireCrown:
            p.setBrush(kRed);
            p.drawEllipse(QPointF(kCx, 5.5), 0.9, 1.3);
            p.setBrush(kPearl);
            p.drawEllipse(QPointF(kCx, 1.2), 0.8, 0.8);
            break;
        default:
            break;
    }
}

// Receives whatever headwear is in neither the king nor the jack list. Kinds without a case here,
// such as SpireCrown, go on to drawCrown().
void drawQueenHeadwear(QPainter& p, const Look& look) {
    const QPen goldEdge(kDarkGold, 0.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    switch (look.headwear) {
        case Headwear::PearlTiara: {
            QPainterPath t;
            t.moveTo(kCx - 6.0, 10.2);
            t.quadTo(kCx - 3.5, 5.0, kCx, 3.5);
            t.quadTo(kCx + 3.5, 5.0, kCx + 6.0, 10.2);
            t.quadTo(kCx, 8.5, kCx - 6.0, 10.2);
            p.setPen(goldEdge);
            p.setBrush(kGold);
            p.drawPath(t);
            p.setBrush(kPearl);
            for (int i = -3; i <= 3; ++i) {
                const qreal x = i * 1.7;
                // The pearls follow a parabola that imitates the tiara's slope: the middle one is
                // at y 5.2, the next at 5.72, and the outermost, 5.1 from the axis, at about 9.9.
                p.drawEllipse(QPointF(kCx + x, 5.2 + 0.18 * x * x), 0.75, 0.75);
            }
            // The heart is fixed, as no suit is passed in here. That fits the table of looks,
            // where only the queen of hearts wears this tiara; another suit using it would still
            // show a heart.
            drawSuit(p, Suit::Hearts, QPointF(kCx, 8.2), 2.4, false, kRed);
            break;
        }
        case Headwear::VeilCrown: {
            QPainterPath veil;
            // Only the left fall is described, and mirrored() supplies the right. Both go down
            // before the crown, whose rim covers their upper ends, and after the collar, so they
            // hang over the shoulders.
            veil.moveTo(kCx - 6.5, 9.0);
            veil.cubicTo(kCx - 12.0, 12.0, kCx - 11.0, 22.0, kCx - 10.5, kShoulderY + 4.0);
            veil.lineTo(kCx - 7.5, kShoulderY + 1.0);
            veil.cubicTo(kCx - 7.5, 18.0, kCx - 6.5, 12.0, kCx - 5.0, 10.5);
            veil.closeSubpath();
            const QColor gauze(240, 244, 250);
            fill(p, veil, gauze, 0.4);
            fill(p, mirrored(veil), gauze, 0.4);
            drawCrown(p, Headwear::CrossCrown, look);
            break;
        }
        case Headwear::FlowerCoronet: {
            p.setPen(goldEdge);
            p.setBrush(kGold);
            p.drawRoundedRect(QRectF(kCx - 6.5, 8.0, 13.0, 2.2), 1.0, 1.0);
            const QColor petals[] = {Qt::white, kRed, Qt::white, kRed, Qt::white};
            for (int i = 0; i < 5; ++i) {
                // Five flowers from 5.6 left to 5.6 right of the axis, with the second and fourth
                // raised by 1.2 so the wreath looks uneven. The loop bound has to match the number
                // of petal colours.
                const QPointF c(kCx - 5.6 + 2.8 * i, 6.6 - (i % 2 == 0 ? 0.0 : 1.2));
                p.setPen(ink(0.3));
                p.setBrush(petals[i]);
                for (int k = 0; k < 5; ++k) {
                    // Five petals at 72 degree steps, one unit from the flower's centre. The gold
                    // dot follows them so it covers the place where they meet.
                    const qreal a = qDegreesToRadians(72.0 * k);
                    p.drawEllipse(QPointF(c.x() + std::cos(a), c.y() + std::sin(a)), 0.8, 0.8);
                }
                p.setBrush(kGold);
                p.drawEllipse(c, 0.5, 0.5);
            }
            break;
        }
        default:
            drawCrown(p, look.headwear, look);
            break;
    }
}

void drawJackHeadwear(QPainter& p, const Look& look) {
    // The cap takes the colour of the front panel, which ties the jack's hat to his costume.
    const QColor cap = look.front;
    switch (look.headwear) {
        case Headwear::FeatherCap: {
            QPainterPath feather;
            // The feather comes first so that the cap covers its lower end and it seems to be
            // tucked in behind.
            feather.moveTo(kCx + 3.0, 8.5);
            feather.cubicTo(kCx + 8.0, 3.0, kCx + 12.0, 2.0, kCx + 14.0, 0.5);
            feather.cubicTo(kCx + 12.5, 5.0, kCx + 9.0, 8.0, kCx + 4.5, 10.0);
            feather.closeSubpath();
            fill(p, feather, Qt::white, 0.4);
            QPainterPath c;
            c.moveTo(kCx - 6.5, 11.0);
            c.cubicTo(kCx - 8.0, 3.5, kCx + 5.0, 2.5, kCx + 7.0, 9.5);
            c.lineTo(kCx + 6.5, 11.0);
            c.closeSubpath();
            fill(p, c, cap);
            break;
        }
        case Headwear::BrimHat: {
            QPainterPath crown;
            crown.moveTo(kCx - 5.0, 9.0);
            crown.cubicTo(kCx - 5.0, 3.0, kCx + 5.0, 3.0, kCx + 5.0, 9.0);
            crown.closeSubpath();
            fill(p, crown, cap);
            QPainterPath brim;
            brim.addEllipse(QPointF(kCx, 9.5), 10.0, 2.0);
            fill(p, brim, cap.darker(120));
            p.setPen(QPen(kGold, 1.0));
            // The hatband is drawn after the brim because they overlap: the band is at y 8.0 and
            // the brim reaches up to 7.5.
            p.drawLine(QPointF(kCx - 4.8, 8.0), QPointF(kCx + 4.8, 8.0));
            break;
        }
        case Headwear::Beret: {
            QPainterPath plume;
            // As with the feather, the root of the plume is hidden by the beret drawn over it.
            plume.moveTo(kCx - 4.0, 6.0);
            plume.cubicTo(kCx - 10.0, 3.0, kCx - 13.0, 5.0, kCx - 15.0, 9.0);
            plume.cubicTo(kCx - 11.0, 5.5, kCx - 8.0, 6.0, kCx - 3.5, 7.5);
            plume.closeSubpath();
            fill(p, plume, kRed, 0.35);
            QPainterPath b;
            b.addEllipse(QPointF(kCx + 1.0, 7.0), 8.5, 3.8);
            fill(p, b, cap);
            p.setPen(ink(0.4));
            p.setBrush(kGold);
            p.drawRect(QRectF(kCx - 6.0, 9.2, 12.0, 1.8));
            break;
        }
        case Headwear::Hood: {
            // A chaperon: a hood framing the face down to the shoulders.
            QPainterPath h;
            // One closed outline goes over the outer arch and back along the inner one, leaving
            // the face open between. The outer arch peaks at y 7.5 and the inner at about 11.4, so
            // nearly 4 units of cloth frame the brow.
            h.moveTo(kCx - 11.5, kShoulderY + 3.0);
            h.cubicTo(kCx - 10.0, 1.0, kCx + 10.0, 1.0, kCx + 11.5, kShoulderY + 3.0);
            h.quadTo(kCx + 8.0, kShoulderY + 0.5, kCx + 5.4, kShoulderY - 2.5);
            h.cubicTo(kCx + 6.5, 8.0, kCx - 6.5, 8.0, kCx - 5.4, kShoulderY - 2.5);
            h.quadTo(kCx - 8.0, kShoulderY + 0.5, kCx - 11.5, kShoulderY + 3.0);
            h.closeSubpath();
            fill(p, h, cap);
            p.setPen(QPen(kRed, 0.8));
            p.setBrush(Qt::NoBrush);
            QPainterPath edge;
            // The red trim peaks at y 12.0, slightly inside the opening, so it lies along the edge
            // of the cloth.
            edge.moveTo(kCx - 5.0, kShoulderY - 3.0);
            edge.cubicTo(kCx - 6.0, 9.0, kCx + 6.0, 9.0, kCx + 5.0, kShoulderY - 3.0);
            p.drawPath(edge);
            break;
        }
        default:
            break;
    }
}

// ---- Held objects, drawn upright from the hand at the origin --------------

void drawHeldObject(QPainter& p, Held held) {
    // The origin is the middle of the grip and up is negative y, so parts with positive y come out
    // below the fist. The caller has already moved and tilted the painter; nothing here knows
    // which hand is used.
    const QPen goldEdge(kDarkGold, 0.45, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    switch (held) {
        case Held::Sword: {
            QPainterPath blade;
            blade.moveTo(-1.2, -4.0);
            blade.lineTo(-1.2, -29.0);
            blade.lineTo(0.0, -32.0);
            blade.lineTo(1.2, -29.0);
            blade.lineTo(1.2, -4.0);
            blade.closeSubpath();
            fill(p, blade, kSteel, 0.45);
            p.setPen(QPen(kInk, 0.3));
            p.drawLine(QPointF(0, -5.0), QPointF(0, -28.5));
            p.setPen(goldEdge);
            p.setBrush(kGold);
            p.drawRoundedRect(QRectF(-4.5, -4.8, 9.0, 1.6), 0.8, 0.8);
            p.setBrush(kWood);
            // The hand later covers about y -2.9 to 1.9. The guard above and the pommel centred at
            // 2.6 are placed to remain visible on either side of it.
            p.drawRect(QRectF(-0.8, -3.2, 1.6, 5.0));
            p.setBrush(kGold);
            p.drawEllipse(QPointF(0, 2.6), 1.1, 1.1);
            break;
        }
        case Held::Axe:
        case Held::Halberd: {
            const bool halberd = held == Held::Halberd;
            const qreal top = halberd ? -30.0 : -22.0;
            fill(
                p,
                [&] {
                    QPainterPath s;
                    // The height is chosen so that the shaft ends at 18 whatever its top: an axe
                    // starts at -20 and is 38 long, a halberd starts at -28 and is 46 long.
                    s.addRect(QRectF(-0.7, top + 2.0, 1.4, 16.0 - top));
                    return s;
                }(),
                kWood, 0.4);
            QPainterPath head;
            head.moveTo(0.7, top + 4.0);
            head.cubicTo(4.0, top + 3.0, 6.5, top + 5.0, 7.0, top + 2.5);
            head.cubicTo(7.5, top + 7.0, 6.5, top + 11.0, 7.0, top + 13.0);
            head.cubicTo(5.0, top + 10.0, 3.0, top + 10.0, 0.7, top + 10.0);
            head.closeSubpath();
            if (halberd) {
                // The back spike and top point are further subpaths, so one fill gives the whole
                // head the same steel and outline. They must not overlap the blade, as a painter
                // path fills by the odd-even rule by default and the shared area would become a
                // hole.
                head.moveTo(-0.7, top + 5.0);
                head.lineTo(-4.5, top + 7.0);
                head.lineTo(-0.7, top + 8.0);
                head.closeSubpath();
                head.moveTo(-1.0, top + 3.0);
                head.lineTo(0.0, top - 2.0);
                head.lineTo(1.0, top + 3.0);
                head.closeSubpath();
            }
            fill(p, head, kSteel, 0.45);
            break;
        }
        case Held::Sceptre: {
            p.setPen(goldEdge);
            p.setBrush(kGold);
            p.drawRect(QRectF(-0.7, -18.0, 1.4, 22.0));
            for (qreal y : {-12.0, -6.0, 1.0}) {
                p.drawEllipse(QPointF(0, y), 1.1, 0.7);
            }
            // The orb covers the end of the rod at -18, and the three small ellipses above it form
            // a fleuron.
            p.drawEllipse(QPointF(0, -19.5), 2.0, 2.0);
            p.drawEllipse(QPointF(0, -23.0), 0.9, 1.6);
            p.drawEllipse(QPointF(-1.6, -21.8), 1.2, 0.8);
            p.drawEllipse(QPointF(1.6, -21.8), 1.2, 0.8);
            p.setPen(Qt::NoPen);
            p.setBrush(kRed);
            p.drawEllipse(QPointF(0, -19.5), 0.8, 0.8);
            break;
        }
        case Held::Rose:
        case Held::Tulip:
        case Held::Daisy: {
            p.setPen(QPen(kLeaf, 0.8, Qt::SolidLine, Qt::RoundCap));
            p.drawLine(QPointF(0, 3.0), QPointF(0, -13.0));
            QPainterPath leaf;
            leaf.moveTo(0, -6.0);
            leaf.quadTo(3.5, -9.0, 4.5, -7.5);
            leaf.quadTo(3.0, -5.0, 0, -6.0);
            fill(p, leaf, kLeaf, 0.3);
            // Flips the leaf to the other side of the stem and lifts it by 3, so the two leaves
            // sprout at -6 and -9 instead of facing each other.
            fill(p, QTransform(-1, 0, 0, 1, 0, -3.0).map(leaf), kLeaf, 0.3);
            // The stem stops at -13. All three blossoms are centred about here and reach down to
            // -12.3 or lower, so each covers its end.
            const QPointF c(0, -15.0);
            if (held == Held::Rose) {
                p.setPen(ink(0.35));
                p.setBrush(kRed);
                p.drawEllipse(c, 3.0, 2.7);
                p.setBrush(kDeepRed);
                p.drawEllipse(c, 1.8, 1.6);
                p.setPen(QPen(kRed.lighter(130), 0.4));
                p.setBrush(Qt::NoBrush);
                p.drawArc(QRectF(c.x() - 1.0, c.y() - 1.0, 2.0, 2.0), 0, 270 * 16);
            } else if (held == Held::Tulip) {
                QPainterPath cup;
                cup.moveTo(-2.5, -17.5);
                cup.lineTo(-1.2, -15.5);
                cup.lineTo(0, -18.0);
                cup.lineTo(1.2, -15.5);
                cup.lineTo(2.5, -17.5);
                cup.cubicTo(3.0, -13.0, 1.5, -12.0, 0, -12.0);
                cup.cubicTo(-1.5, -12.0, -3.0, -13.0, -2.5, -17.5);
                fill(p, cup, QColor(236, 110, 30), 0.4);
            } else {
                p.setPen(ink(0.3));
                p.setBrush(Qt::white);
                for (int k = 0; k < 8; ++k) {
                    const qreal a = qDegreesToRadians(45.0 * k);
                    // Petals of radius 1.1 on a circle of radius 1.9 overlap their neighbours into
                    // a ring. The hole of radius 0.8 left inside is closed by the gold centre of
                    // radius 1.2.
                    p.drawEllipse(QPointF(c.x() + 1.9 * std::cos(a), c.y() + 1.9 * std::sin(a)),
                                  1.1, 1.1);
                }
                p.setBrush(kGold);
                p.drawEllipse(c, 1.2, 1.2);
            }
            break;
        }
        case Held::Pennant:
        case Held::Arrow: {
            fill(
                p,
                [] {
                    QPainterPath s;
                    s.addRect(QRectF(-0.6, -26.0, 1.2, 36.0));
                    return s;
                }(),
                held == Held::Arrow ? kWood.lighter(130) : kWood, 0.35);
            QPainterPath tip;
            // The steel point starts at -25, one unit below the shaft's end at -26, so the wood
            // never shows past its base.
            tip.moveTo(-1.6, -25.0);
            tip.lineTo(0, -30.0);
            tip.lineTo(1.6, -25.0);
            tip.closeSubpath();
            fill(p, tip, kSteel, 0.4);
            if (held == Held::Pennant) {
                QPainterPath flag;
                // The flag is fixed to the right edge of the shaft, at 0.6, and flies to the right
                // whichever hand holds it.
                flag.moveTo(0.6, -24.5);
                flag.lineTo(9.0, -22.0);
                flag.lineTo(0.6, -18.0);
                flag.closeSubpath();
                fill(p, flag, kRed, 0.4);
                p.setPen(QPen(kGold, 0.6));
                p.drawLine(QPointF(1.5, -21.5), QPointF(6.0, -21.8));
            } else {
                p.setPen(ink(0.3));
                p.setBrush(Qt::white);
                // Draws the two vanes as mirror images. They span 4.0 to 9.5, below the hand and
                // just short of the shaft's end at 10.
                for (qreal side : {-1.0, 1.0}) {
                    QPainterPath vane;
                    vane.moveTo(0, 4.0);
                    vane.lineTo(side * 2.0, 6.0);
                    vane.lineTo(side * 2.0, 9.5);
                    vane.lineTo(0, 8.0);
                    vane.closeSubpath();
                    p.drawPath(vane);
                }
            }
            break;
        }
    }
}

QPointF handPoint(const Look& look) {
    // The held object and the hand both take their place from here, so they stay together. The
    // suit badge in court_art.cpp uses the same heldRight flag to pick the opposite corner;
    // changing the meaning of the flag would put it under the object.
    return {look.heldRight ? kCx + 11.5 : kCx - 11.5, 31.0};
}

// Drawn upright even when the object is tilted, since the painter's rotation has been undone by
// then.
void drawHand(QPainter& p, QPointF at) {
    p.setPen(ink(0.45));
    p.setBrush(kSkin);
    p.drawRoundedRect(QRectF(at.x() - 2.3, at.y() - 1.9, 4.6, 3.8), 1.6, 1.6);
    p.drawEllipse(QPointF(at.x(), at.y() - 2.0), 1.4, 0.9);  // thumb over the grip
    p.setPen(QPen(kInk, 0.3, Qt::SolidLine, Qt::RoundCap));
    // Three short lines divide the fist into four fingers.
    for (qreal dx : {-1.15, 0.0, 1.15}) {
        p.drawLine(QPointF(at.x() + dx, at.y() + 0.2), QPointF(at.x() + dx, at.y() + 1.6));
    }
}

// This list also decides who wears ermine, and it must agree with the cases in drawCrown(). A new
// king's crown left out of it would be given a ruff and sent through drawQueenHeadwear().
bool isKingHeadwear(Headwear h) {
    return h == Headwear::BallCrown || h == Headwear::FleurCrown || h == Headwear::CrossCrown ||
           h == Headwear::ImperialCrown;
}

// A new jack's hat missing from this list would end up in drawCrown(), which has no body for it
// and would draw a bare gold rim.
bool isJackHeadwear(Headwear h) {
    return h == Headwear::FeatherCap || h == Headwear::BrimHat || h == Headwear::Beret ||
           h == Headwear::Hood;
}

}  // namespace

// Expects the painter's origin at the top left of the half and a clip already set, as several
// shapes reach past the edges. It restores its own transform and clip changes but leaves the pen
// and brush altered.
void drawHalfFigure(QPainter& p, const Look& look, Suit suit) {
    const QPointF hand = handPoint(look);
    // Called once, at one of two depths. The save and restore pair keeps the tilt away from later
    // layers. Positive angles lean the top to the right: a sword tip 32 units up, tilted by 12
    // degrees, ends 6.7 to the right and 31.3 above the hand, which at y 31 just reaches the top
    // edge.
    const auto heldObject = [&] {
        p.save();
        p.translate(hand);
        p.rotate(look.heldAngle);
        drawHeldObject(p, look.held);
        p.restore();
    };
    // Weapons pass behind the head; flowers and sceptres are held before it.
    const bool behind = look.held == Held::Sword || look.held == Held::Axe ||
                        look.held == Held::Halberd || look.held == Held::Pennant ||
                        look.held == Held::Arrow;
    drawHairBack(p, look);
    drawCostume(p, look, suit);
    if (behind) {
        heldObject();
    }
    // Coming after the weapons, the collar also covers any part of a shaft that crosses it. Kings
    // get ermine, jacks and queens the ruff.
    drawCollar(p, !isKingHeadwear(look.headwear));
    drawFace(p, look);
    drawBeard(p, look);
    if (isKingHeadwear(look.headwear)) {
        drawCrown(p, look.headwear, look);
    } else if (isJackHeadwear(look.headwear)) {
        drawJackHeadwear(p, look);
    } else {
        drawQueenHeadwear(p, look);
    }
    if (!behind) {
        heldObject();
    }
    // Last in both cases, so that the fingers close over the grip; drawn any earlier, a flower
    // stem or sceptre would run across them.
    drawHand(p, hand);
}

}  // namespace cards::art::court
