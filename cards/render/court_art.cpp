#include <QPainter>
#include <array>

#include "cards/render/art_paint.h"
#include "cards/render/court_figures.h"

namespace cards::art {
namespace {

using court::Beard;
using court::Headwear;
using court::Held;
using court::Look;
using court::Pattern;

// The court picture sits in a framed panel; its upper half is drawn in
// half-panel units and repeated half-turned below the dividing line.
const QRectF kPanel(13.5, 8.5, 44.0, 79.0);

const QColor kGreen(34, 116, 66);
const QColor kPurple(104, 46, 132);
const QColor kBlack(40, 40, 48);
const QColor kBrown(104, 58, 26);
const QColor kAuburn(160, 70, 30);
const QColor kBlond(230, 184, 70);
const QColor kGrey(200, 200, 206);
const QColor kRaven(44, 34, 30);

// Twelve figures, one per rank and suit: each has its own headwear, hair,
// held object, robe pattern and colours, so no two courts are alike.
const Look& lookFor(Suit suit, int rank) {
    // Indexed [suit][rank - 11]: clubs, diamonds, hearts, spades; J, Q, K.
    static const std::array<std::array<Look, 3>, 4> looks = {{
        {{
            {Headwear::Beret, Held::Arrow, -8.0, true, Pattern::Stripes, Beard::None, false, kBrown,
             kGold, kBlue, kRed, kDeepRed},
            {Headwear::FlowerCoronet, Held::Daisy, -10.0, false, Pattern::Chevrons, Beard::None,
             true, kRaven, kGreen, kGold, kRed, kGold},
            {Headwear::FleurCrown, Held::Sceptre, 8.0, true, Pattern::Lozenges, Beard::Full, false,
             kRaven, kBlue, kRed, kGold, kGold},
        }},
        {{
            {Headwear::BrimHat, Held::Halberd, 4.0, false, Pattern::Checks, Beard::None, false,
             kBlond, kRed, kGreen, kBlue, kDeepRed},
            {Headwear::VeilCrown, Held::Tulip, 12.0, true, Pattern::Scales, Beard::None, true,
             kAuburn, kBlue, kRed, kGold, kGold},
            {Headwear::BallCrown, Held::Axe, -6.0, false, Pattern::Dots, Beard::Pointed, false,
             kGrey, kRed, kGold, kBlue, kGold},
        }},
        {{
            {Headwear::FeatherCap, Held::Pennant, 6.0, true, Pattern::Lozenges, Beard::Moustache,
             false, kAuburn, kBlue, kGold, kRed, kGold},
            {Headwear::PearlTiara, Held::Rose, -12.0, false, Pattern::SuitMotif, Beard::None, true,
             kBlond, kRed, kBlue, kGold, kDeepRed},
            {Headwear::CrossCrown, Held::Sword, 12.0, true, Pattern::Stripes, Beard::Full, false,
             kAuburn, kGold, kRed, kBlue, kDeepRed},
        }},
        {{
            {Headwear::Hood, Held::Axe, 8.0, true, Pattern::SuitMotif, Beard::Moustache, false,
             kRaven, kBlack, kRed, kGold, kGold},
            {Headwear::SpireCrown, Held::Sceptre, -8.0, false, Pattern::Dots, Beard::None, true,
             kBrown, kPurple, kGold, kBlue, kGold},
            {Headwear::ImperialCrown, Held::Sword, 0.0, false, Pattern::Checks, Beard::Forked,
             false, kBrown, kBlack, kBlue, kRed, kBlue},
        }},
    }};
    return looks[static_cast<std::size_t>(suit)][static_cast<std::size_t>(rank - 11)];
}

void drawHalf(QPainter& p, Suit suit, int rank) {
    const Look& look = lookFor(suit, rank);
    court::drawHalfFigure(p, look, suit);
    // The suit badge in the top corner the held object leaves free.
    const qreal x = look.heldRight ? 5.0 : kPanel.width() - 5.0;
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawEllipse(QPointF(x, 6.0), 4.2, 4.2);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(kGold, 0.6));
    p.drawEllipse(QPointF(x, 6.0), 4.2, 4.2);
    drawSuit(p, suit, QPointF(x, 6.0), 5.6, false, suitColor(suit));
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
        p.setClipRect(QRectF(0, 0, kPanel.width(), court::kHalfHeight), Qt::IntersectClip);
        drawHalf(p, suit, rank);
        p.restore();
    }

    // The dividing line between the two halves, and a double border.
    const qreal mid = kPanel.center().y();
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(kDarkGold, 1.4));
    p.drawLine(QPointF(kPanel.left(), mid), QPointF(kPanel.right(), mid));
    p.setPen(QPen(edge, 0.6));
    p.drawLine(QPointF(kPanel.left(), mid), QPointF(kPanel.right(), mid));
    p.setPen(QPen(kGold, 0.7));
    p.drawRect(kPanel.adjusted(1.0, 1.0, -1.0, -1.0));
    p.setPen(QPen(edge, 0.9));
    p.drawRect(kPanel);
}

}  // namespace cards::art
