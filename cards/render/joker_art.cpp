/*
 * Paints a joker's card face from vector shapes in card units, with y growing downwards, on a
 * painter the caller has already scaled. The index picks a colour scheme, which is handed to each
 * drawing step; the steps otherwise share only the painter. They leave their pen and brush behind,
 * so each sets its own before drawing. Shapes are opaque for the most part and cover what came
 * before, so the order of calls runs from the background forward.
 */
#include <QPainter>
#include <QTransform>
#include <QtMath>
#include <array>
#include <cmath>

#include "cards/render/art_paint.h"

namespace cards::art {
namespace {

struct JokerScheme {
    QColor main;
    QColor second;
    QColor wash;  // panel background
};

// Three jesters, told apart by their motley and the number on the badge.
JokerScheme jokerScheme(int index) {
    static const std::array<JokerScheme, 3> schemes = {{
        {kRed, kGold, QColor(253, 240, 226)},
        {kBlue, QColor(36, 146, 86), QColor(230, 242, 250)},
        {QColor(112, 42, 140), QColor(238, 128, 28), QColor(245, 234, 248)},
    }};
    // The index is used unchecked, so callers must pass 0, 1 or 2.
    return schemes[static_cast<std::size_t>(index)];
}

// Spans x 14 to 57 and y 8.5 to 87.5. The banner, side stars and frames are placed from these
// edges, but the jester hangs on kCx and fixed heights, so moving the panel alone would leave him
// behind.
const QRectF kPanel(14.0, 8.5, 43.0, 79.0);
constexpr qreal kCx = kWidth / 2;

QPen ink(qreal width) {
    return QPen(kInk, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

void drawStar(QPainter& p, QPointF centre, qreal radius, const QColor& color) {
    QPainterPath star;
    for (int i = 0; i < 10; ++i) {
        // Even points lie on the outer circle and odd ones on the inner, so ten steps of 36
        // degrees give five tips. The -90 turns the first tip straight up: with radius 3 it lies
        // at centre.y - 3.
        const qreal r = i % 2 == 0 ? radius : radius * 0.42;
        const qreal a = qDegreesToRadians(36.0 * i - 90.0);
        const QPointF pt(centre.x() + r * std::cos(a), centre.y() + r * std::sin(a));
        if (i == 0) {
            star.moveTo(pt);
        } else {
            star.lineTo(pt);
        }
    }
    star.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    p.drawPath(star);
}

// Stars where a pack card has its rank and suit: no pack card has a star in
// its top strip, so a covered joker is never taken for a jack.
void drawIndex(QPainter& p, const JokerScheme& s) {
    // The stars must clear each other and the panel. The upper one's lowest tips reach about y
    // 10.9 and the lower one starts at 11.7; the wider of the two ends near x 12.6, short of the
    // panel at 14.
    paintBothCorners(p, [&] {
        drawStar(p, QPointF(8.0, 7.0), 4.8, s.main);
        drawStar(p, QPointF(8.0, 15.0), 3.3, s.second);
    });
}

// A ribbon with the word across the top of the panel, inside the strip a
// covered card still shows.
void drawBanner(QPainter& p, const JokerScheme& s) {
    const QRectF band(kPanel.left() + 2.0, kPanel.top() + 2.0, kPanel.width() - 4.0, 8.0);
    p.setPen(QPen(kDarkGold, 0.5));
    p.setBrush(s.main);
    p.drawRect(band);
    p.setPen(QPen(kGold, 0.6));
    p.drawLine(QPointF(band.left(), band.top() + 0.9), QPointF(band.right(), band.top() + 0.9));
    p.drawLine(QPointF(band.left(), band.bottom() - 0.9),
               QPointF(band.right(), band.bottom() - 0.9));
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    // The band covers y 10.5 to 18.5, so the letters get a box 33 wide and 4 high between the gold
    // lines. fittedText sets the capitals to that height and narrows them only if the word is too
    // wide.
    p.drawPath(fittedText(QStringLiteral("JOKER"), band.adjusted(3.0, 2.0, -3.0, -2.0)));
}

void drawTunic(QPainter& p, const JokerScheme& s) {
    QPainterPath body;
    body.moveTo(kCx - 9.0, 58.0);
    body.lineTo(kCx + 9.0, 58.0);
    body.cubicTo(kCx + 17.0, 60.0, kCx + 19.0, 66.0, kCx + 19.5, 86.0);
    body.lineTo(kCx - 19.5, 86.0);
    body.cubicTo(kCx - 19.0, 66.0, kCx - 17.0, 60.0, kCx - 9.0, 58.0);
    body.closeSubpath();

    // The clip trims the square-cornered fill to the tunic's curves. It has to be undone before
    // returning, or the ruff, head and badge would be cut to the same shape.
    p.save();
    p.setClipPath(body, Qt::IntersectClip);
    p.fillRect(QRectF(kCx - 20, 56, 40, 31), s.second);
    // Harlequin diamonds.
    p.setPen(Qt::NoPen);
    p.setBrush(s.main);
    const qreal w = 6.5;
    const qreal h = 8.0;
    for (int row = 0; row < 5; ++row) {
        for (int col = -4; col <= 4; ++col) {
            if ((row + col) % 2 != 0) {
                continue;
            }
            const QPointF c(kCx + col * w / 2, 58.0 + row * h / 2);
            const QPointF diamond[4] = {{c.x(), c.y() - h / 2},
                                        {c.x() + w / 2, c.y()},
                                        {c.x(), c.y() + h / 2},
                                        {c.x() - w / 2, c.y()}};
            p.drawPolygon(diamond, 4);
        }
    }
    p.restore();
    // Outlined after the restore, since the clip would cut away the outer half of the stroke.
    p.setPen(ink(0.6));
    p.setBrush(Qt::NoBrush);
    p.drawPath(body);
}

void drawRuff(QPainter& p, const JokerScheme& s) {
    const int points = 7;
    const qreal left = kCx - 12.5;
    // Seven points share 25 units, about 3.57 each. An odd number makes the colours symmetrical,
    // with s.main at both ends.
    const qreal step = 25.0 / points;
    p.setPen(ink(0.45));
    for (int i = 0; i < points; ++i) {
        const qreal x = left + i * step;
        const QPointF tri[3] = {{x, 55.0}, {x + step, 55.0}, {x + step / 2, 62.5}};
        p.setBrush(i % 2 == 0 ? s.main : Qt::white);
        p.drawPolygon(tri, 3);
        p.setBrush(kGold);
        p.drawEllipse(QPointF(x + step / 2, 62.5), 0.8, 0.8);
    }
}

void drawHead(QPainter& p, const JokerScheme& s) {
    // Three floppy points, each ending in a bell.
    const QPointF leftTip(kCx - 17.5, 40.0);
    const QPointF rightTip(kCx + 17.5, 40.0);
    const QPointF topTip(kCx + 2.5, 22.5);

    QPainterPath left;
    left.moveTo(kCx - 7.5, 42.0);
    left.cubicTo(kCx - 10.0, 34.0, kCx - 15.0, 31.0, leftTip.x(), leftTip.y());
    left.cubicTo(kCx - 12.0, 27.0, kCx - 4.0, 28.0, kCx - 2.0, 38.0);
    left.closeSubpath();
    // Mirrors x about kCx: kCx - 17.5 becomes 2 * kCx - (kCx - 17.5) = kCx + 17.5, which is
    // rightTip, so the bell drawn there meets its point.
    QPainterPath right = QTransform(-1, 0, 0, 1, 2 * kCx, 0).map(left);
    QPainterPath top;
    top.moveTo(kCx - 5.5, 39.0);
    top.cubicTo(kCx - 5.0, 32.0, kCx - 2.0, 26.0, topTip.x(), topTip.y());
    top.cubicTo(kCx + 6.0, 28.0, kCx + 6.0, 33.0, kCx + 5.5, 39.0);
    top.closeSubpath();

    p.setPen(ink(0.6));
    p.setBrush(s.second);
    p.drawPath(left);
    p.drawPath(right);
    p.setBrush(s.main);
    p.drawPath(top);

    p.setPen(QPen(kDarkGold, 0.5));
    p.setBrush(kGold);
    for (QPointF tip : {leftTip, rightTip, topTip}) {
        p.drawEllipse(tip, 2.0, 2.0);
    }

    // Face.
    p.setPen(ink(0.6));
    p.setBrush(kSkin);
    // Reaches from y 40 to 55, so the chin just touches the ruff's upper edge.
    p.drawEllipse(QPointF(kCx, 47.5), 7.0, 7.5);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(236, 120, 120, 150));
    p.drawEllipse(QPointF(kCx - 4.2, 50.0), 1.6, 1.2);
    p.drawEllipse(QPointF(kCx + 4.2, 50.0), 1.6, 1.2);
    p.setBrush(kInk);
    p.drawEllipse(QPointF(kCx - 2.5, 46.0), 0.75, 0.9);
    p.drawEllipse(QPointF(kCx + 2.5, 46.0), 0.75, 0.9);
    p.setBrush(kRed);
    p.drawEllipse(QPointF(kCx, 48.7), 1.1, 1.1);
    p.setPen(QPen(kInk, 0.6, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    // Qt counts arc angles in sixteenths of a degree, anticlockwise from three o'clock. From 200
    // through 340 degrees the arc passes the bottom of its box at 270, which makes a smile.
    p.drawArc(QRectF(kCx - 3.5, 48.0, 7.0, 4.5), 200 * 16, 140 * 16);

    // Hat band across the brow.
    p.setPen(ink(0.5));
    p.setBrush(s.main);
    // Drawn after the hat points and the face, because it hides the open bases of the points and
    // the top of the head.
    p.drawRoundedRect(QRectF(kCx - 8.5, 38.5, 17.0, 4.0), 1.5, 1.5);
    p.setPen(Qt::NoPen);
    p.setBrush(kGold);
    for (int i = -2; i <= 2; ++i) {
        p.drawEllipse(QPointF(kCx + 3.4 * i, 40.5), 0.7, 0.7);
    }
}

void drawBadge(QPainter& p, const JokerScheme& s, int index) {
    const QPointF c(kCx, 75.0);
    p.setPen(QPen(kDarkGold, 0.7));
    p.setBrush(kCream);
    p.drawEllipse(c, 5.2, 5.2);
    p.setPen(Qt::NoPen);
    p.setBrush(s.main);
    // Shows 1 to 3 for index 0 to 2. The box's corners are about 4.2 from the centre, inside the
    // disc's radius of 5.2.
    p.drawPath(fittedText(QString::number(index + 1), QRectF(c.x() - 3, c.y() - 3, 6, 6)));
}

}  // namespace

void paintJoker(QPainter& p, int index) {
    const JokerScheme s = jokerScheme(index);
    p.setPen(Qt::NoPen);
    p.setBrush(s.wash);
    p.drawRect(kPanel);

    drawBanner(p, s);
    drawStar(p, QPointF(kPanel.left() + 6, kPanel.top() + 16), 3.0, s.main);
    drawStar(p, QPointF(kPanel.right() - 6, kPanel.top() + 16), 3.0, s.main);

    drawTunic(p, s);
    drawRuff(p, s);
    drawHead(p, s);
    drawBadge(p, s, index);

    // The frames come after the figure so that nothing of it overlaps their lines. The brush must
    // be cleared first, or drawRect would fill the panel over the finished picture.
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(kGold, 0.7));
    p.drawRect(kPanel.adjusted(1.0, 1.0, -1.0, -1.0));
    p.setPen(QPen(s.main, 0.9));
    p.drawRect(kPanel);

    drawIndex(p, s);
}

}  // namespace cards::art
