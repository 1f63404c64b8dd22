#include <QPainter>
#include <QtMath>
#include <cmath>
#include <utility>

#include "cards/render/art_paint.h"

namespace cards::art {
namespace {

// The court picture sits in a framed panel; its upper half is drawn in panel
// coordinates and repeated half-turned below the midline.
const QRectF kPanel(13.5, 8.5, 44.0, 79.0);
constexpr qreal kHalf = 39.5;
constexpr qreal kCx = 26.0;  // the figure's axis, right of the letter column

const QColor kHairBrown(110, 62, 28);
const QColor kHairGold(232, 186, 64);
const QColor kSteel(205, 210, 218);
const QColor kLeaf(40, 128, 64);

struct Scheme {
    QColor robe;
    QColor panel;
};

// Each rank has its own dress; black suits swap the two colours so the
// four kings (and queens, and jacks) do not look identical at a glance.
Scheme schemeFor(Suit suit, int rank) {
    Scheme s = rank == 13   ? Scheme{kRed, kBlue}
               : rank == 12 ? Scheme{kBlue, kRed}
                            : Scheme{kBlue, kGold};
    if (!isRedSuit(suit)) {
        std::swap(s.robe, s.panel);
        if (rank == 11) {
            s = {kRed, kGold};
        }
    }
    return s;
}

QPen outline(qreal width = 0.6) {
    return QPen(kInk, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

void drawRobe(QPainter& p, const Scheme& s, Suit suit) {
    QPainterPath robe;
    robe.moveTo(kCx - 16, kHalf + 1);
    robe.lineTo(kCx - 16, 33);
    robe.cubicTo(kCx - 16, 27, kCx - 12, 24.5, kCx - 7, 24);
    robe.lineTo(kCx + 7, 24);
    robe.cubicTo(kCx + 12, 24.5, kCx + 16, 27, kCx + 16, 33);
    robe.lineTo(kCx + 16, kHalf + 1);
    robe.closeSubpath();
    p.setPen(outline());
    p.setBrush(s.robe);
    p.drawPath(robe);

    // Front panel with gold edging and a row of buttons.
    const QRectF front(kCx - 5, 24.5, 10, kHalf - 24);
    p.setBrush(s.panel);
    p.setPen(QPen(kGold, 1.0));
    p.drawRect(front);
    p.setPen(outline(0.4));
    p.setBrush(kGold);
    for (qreal y = 29.0; y < kHalf; y += 4.5) {
        p.drawEllipse(QPointF(kCx, y), 0.9, 0.9);
    }

    // Gold trim along the sleeves.
    p.setPen(QPen(kGold, 1.1, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(kCx - 12.8, 30), QPointF(kCx - 12.8, kHalf));
    p.drawLine(QPointF(kCx + 12.8, 30), QPointF(kCx + 12.8, kHalf));

    // The suit embroidered on either side of the front.
    for (qreal side : {-1.0, 1.0}) {
        drawSuit(p, suit, QPointF(kCx + side * 8.9, 33.5), 4.6, false, kGold);
    }
}

void drawFace(QPainter& p) {
    p.setPen(outline());
    p.setBrush(kSkin);
    p.drawRect(QRectF(kCx - 1.8, 21.5, 3.6, 3.0));  // neck
    p.drawEllipse(QPointF(kCx, 17.5), 5.0, 5.8);
    p.setPen(Qt::NoPen);
    p.setBrush(kInk);
    p.drawEllipse(QPointF(kCx - 2.0, 17.0), 0.6, 0.6);
    p.drawEllipse(QPointF(kCx + 2.0, 17.0), 0.6, 0.6);
    p.setPen(QPen(kInk, 0.45, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(kCx, 17.6), QPointF(kCx - 0.6, 19.3));
    p.setPen(QPen(kRed, 0.6, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(kCx - 1.2, 20.8), QPointF(kCx + 1.2, 20.8));
}

void drawCollar(QPainter& p, const QColor& fill) {
    p.setPen(outline(0.5));
    p.setBrush(fill);
    QPainterPath collar;
    collar.moveTo(kCx - 8, 24.2);
    collar.quadTo(kCx, 21.5, kCx + 8, 24.2);
    collar.quadTo(kCx, 29.0, kCx - 8, 24.2);
    p.drawPath(collar);
}

void drawKing(QPainter& p, const Scheme& s, Suit suit) {
    // Sword, behind the figure.
    p.setPen(outline(0.5));
    p.setBrush(kSteel);
    p.drawRect(QRectF(kCx - 14.2, 3.0, 2.4, 20.0));
    p.setBrush(kGold);
    p.drawRect(QRectF(kCx - 16.5, 22.0, 7.0, 1.8));
    p.setBrush(kHairBrown);
    p.drawRect(QRectF(kCx - 13.8, 23.8, 1.6, 4.0));

    drawRobe(p, s, suit);
    drawFace(p);
    drawCollar(p, kGold);

    // Beard and moustache.
    QPainterPath beard;
    beard.moveTo(kCx - 5.0, 18.0);
    beard.cubicTo(kCx - 5.0, 23.0, kCx - 2.5, 26.5, kCx, 26.5);
    beard.cubicTo(kCx + 2.5, 26.5, kCx + 5.0, 23.0, kCx + 5.0, 18.0);
    beard.cubicTo(kCx + 3.5, 21.0, kCx + 1.5, 20.0, kCx, 20.0);
    beard.cubicTo(kCx - 1.5, 20.0, kCx - 3.5, 21.0, kCx - 5.0, 18.0);
    p.setPen(outline(0.5));
    p.setBrush(kHairBrown);
    p.drawPath(beard);

    QPainterPath crown;
    crown.moveTo(kCx - 6.0, 12.2);
    crown.lineTo(kCx - 6.8, 4.5);
    crown.lineTo(kCx - 3.4, 8.0);
    crown.lineTo(kCx, 3.0);
    crown.lineTo(kCx + 3.4, 8.0);
    crown.lineTo(kCx + 6.8, 4.5);
    crown.lineTo(kCx + 6.0, 12.2);
    crown.closeSubpath();
    p.setPen(QPen(kDarkGold, 0.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(kGold);
    p.drawPath(crown);
    p.drawLine(QPointF(kCx - 6.2, 10.0), QPointF(kCx + 6.2, 10.0));
    for (QPointF tip : {QPointF(kCx - 6.8, 4.5), QPointF(kCx, 3.0), QPointF(kCx + 6.8, 4.5)}) {
        p.drawEllipse(tip, 0.9, 0.9);
    }
    p.setPen(Qt::NoPen);
    p.setBrush(kRed);
    p.drawEllipse(QPointF(kCx, 11.1), 1.0, 0.8);
}

void drawQueen(QPainter& p, const Scheme& s, Suit suit) {
    // Flower held up beside her.
    p.setPen(QPen(kLeaf, 0.9, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(kCx - 12.5, 30.0), QPointF(kCx - 11.0, 14.0));
    p.setPen(outline(0.4));
    p.setBrush(kRed);
    for (int i = 0; i < 5; ++i) {
        const qreal a = qDegreesToRadians(72.0 * i - 90.0);
        p.drawEllipse(QPointF(kCx - 11.0 + 2.0 * std::cos(a), 12.0 + 2.0 * std::sin(a)), 1.5, 1.5);
    }
    p.setBrush(kGold);
    p.drawEllipse(QPointF(kCx - 11.0, 12.0), 1.1, 1.1);

    // Hair falls behind the face to the shoulders.
    QPainterPath hair;
    hair.moveTo(kCx - 7.5, 26.0);
    hair.cubicTo(kCx - 8.0, 16.0, kCx - 7.0, 10.5, kCx, 10.5);
    hair.cubicTo(kCx + 7.0, 10.5, kCx + 8.0, 16.0, kCx + 7.5, 26.0);
    hair.closeSubpath();
    p.setPen(outline(0.5));
    p.setBrush(kHairGold);
    p.drawPath(hair);

    drawRobe(p, s, suit);
    drawFace(p);
    drawCollar(p, Qt::white);

    QPainterPath crown;
    crown.moveTo(kCx - 5.5, 12.5);
    crown.lineTo(kCx - 5.8, 8.0);
    crown.quadTo(kCx - 3.0, 10.5, kCx, 6.5);
    crown.quadTo(kCx + 3.0, 10.5, kCx + 5.8, 8.0);
    crown.lineTo(kCx + 5.5, 12.5);
    crown.closeSubpath();
    p.setPen(QPen(kDarkGold, 0.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(kGold);
    p.drawPath(crown);
    p.setPen(Qt::NoPen);
    p.setBrush(kBlue);
    p.drawEllipse(QPointF(kCx, 10.8), 0.9, 0.9);
    p.setBrush(Qt::white);
    for (QPointF pearl : {QPointF(kCx - 5.8, 7.6), QPointF(kCx, 6.0), QPointF(kCx + 5.8, 7.6)}) {
        p.drawEllipse(pearl, 0.8, 0.8);
    }
}

void drawJack(QPainter& p, const Scheme& s, Suit suit) {
    // Halberd at his shoulder.
    p.setPen(outline(0.5));
    p.setBrush(kHairBrown);
    p.drawRect(QRectF(kCx + 12.6, 6.0, 1.4, kHalf));
    QPainterPath blade;
    blade.moveTo(kCx + 13.3, 1.5);
    blade.lineTo(kCx + 15.0, 6.5);
    blade.quadTo(kCx + 16.5, 8.0, kCx + 17.5, 12.0);
    blade.lineTo(kCx + 13.3, 10.5);
    blade.lineTo(kCx + 11.6, 6.5);
    blade.closeSubpath();
    p.setBrush(kSteel);
    p.drawPath(blade);

    p.setPen(outline(0.5));
    p.setBrush(kHairBrown);
    p.drawEllipse(QPointF(kCx, 16.5), 6.2, 6.4);

    drawRobe(p, s, suit);
    drawFace(p);
    drawCollar(p, Qt::white);

    // A soft cap, tilted, with a feather.
    QPainterPath feather;
    feather.moveTo(kCx + 3.0, 10.0);
    feather.cubicTo(kCx + 7.0, 4.0, kCx + 11.0, 3.0, kCx + 12.0, 1.5);
    feather.cubicTo(kCx + 11.0, 5.5, kCx + 8.0, 8.5, kCx + 4.5, 11.0);
    feather.closeSubpath();
    p.setPen(outline(0.4));
    p.setBrush(Qt::white);
    p.drawPath(feather);

    QPainterPath cap;
    cap.moveTo(kCx - 6.5, 12.5);
    cap.cubicTo(kCx - 8.0, 5.5, kCx + 5.0, 4.0, kCx + 7.0, 10.5);
    cap.lineTo(kCx + 6.5, 12.5);
    cap.closeSubpath();
    p.setPen(outline(0.5));
    p.setBrush(s.robe == kRed ? kBlue : kRed);
    p.drawPath(cap);
    p.setBrush(kGold);
    p.drawRect(QRectF(kCx - 6.5, 11.3, 13.0, 1.6));
}

void drawHalf(QPainter& p, Suit suit, int rank) {
    const Scheme scheme = schemeFor(suit, rank);
    switch (rank) {
        case 13:
            drawKing(p, scheme, suit);
            break;
        case 12:
            drawQueen(p, scheme, suit);
            break;
        default:
            drawJack(p, scheme, suit);
            break;
    }
    // The suit badge in the free corner of the panel.
    drawSuit(p, suit, QPointF(5.5, 6.5), 7.0, false, suitColor(suit));
}

}  // namespace

void paintCourt(QPainter& p, Suit suit, int rank) {
    const QColor edge = suitColor(suit);
    p.setPen(Qt::NoPen);
    p.setBrush(kCream);
    p.drawRect(kPanel);

    for (int turn = 0; turn < 2; ++turn) {
        p.save();
        if (turn == 1) {
            p.translate(kWidth, kHeight);
            p.rotate(180.0);
        }
        p.translate(kPanel.topLeft());
        p.setClipRect(QRectF(0, 0, kPanel.width(), kHalf), Qt::IntersectClip);
        drawHalf(p, suit, rank);
        p.restore();
    }

    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(edge, 0.8));
    p.drawLine(QPointF(kPanel.left(), kPanel.center().y()),
               QPointF(kPanel.right(), kPanel.center().y()));
    p.setPen(QPen(kGold, 0.7));
    p.drawRect(kPanel.adjusted(1.0, 1.0, -1.0, -1.0));
    p.setPen(QPen(edge, 0.9));
    p.drawRect(kPanel);
}

}  // namespace cards::art
