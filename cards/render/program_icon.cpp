#include <QPainter>
#include <algorithm>
#include <array>
#include <limits>

#include "cards/render/art_paint.h"
#include "cards/render/card_art.h"

namespace cards {
namespace art {

// At 32 pixels a full court figure turns to mush, so the icon shows the
// queen of hearts as a card with a crowned heart and a "Q".
void paintIcon(QPainter& p) {
    p.setRenderHint(QPainter::Antialiasing, true);
    const QRectF card(3.5, 0.5, 25.0, 31.0);
    p.setPen(QPen(kBorder, 1.0));
    p.setBrush(Qt::white);
    p.drawRoundedRect(card, 2.5, 2.5);

    p.setPen(Qt::NoPen);
    p.setBrush(kRed);
    const QPainterPath q = fittedText(QStringLiteral("Q"), QRectF(5.5, 2.5, 6.0, 6.5));
    p.drawPath(q);

    drawSuit(p, Suit::Hearts, QPointF(16.5, 20.5), 15.0, false, kRed);

    QPainterPath crown;
    crown.moveTo(12.5, 12.0);
    crown.lineTo(12.0, 6.5);
    crown.lineTo(14.3, 9.0);
    crown.lineTo(16.5, 4.5);
    crown.lineTo(18.7, 9.0);
    crown.lineTo(21.0, 6.5);
    crown.lineTo(20.5, 12.0);
    crown.closeSubpath();
    p.setPen(QPen(kDarkGold, 0.9, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(kGold);
    p.drawPath(crown);
}

}  // namespace art

namespace {

// Sixteen colours: what the drawing uses plus the shades its edges blend to.
const std::array<QRgb, 16> kIconPalette = {
    qRgba(0, 0, 0, 0),   qRgb(0, 0, 0),       qRgb(92, 92, 98),   qRgb(160, 160, 166),
    qRgb(214, 214, 218), qRgb(255, 255, 255), qRgb(196, 22, 38),  qRgb(128, 14, 28),
    qRgb(232, 130, 138), qRgb(246, 200, 204), qRgb(226, 172, 42), qRgb(150, 104, 18),
    qRgb(244, 222, 150), qRgb(200, 140, 60),  qRgb(30, 66, 150),  qRgb(128, 128, 128),
};

int nearestColour(QRgb pixel) {
    if (qAlpha(pixel) < 128) {
        return 0;
    }
    int best = 1;
    int bestDistance = std::numeric_limits<int>::max();
    for (int i = 1; i < static_cast<int>(kIconPalette.size()); ++i) {
        const QRgb c = kIconPalette[static_cast<std::size_t>(i)];
        const int dr = qRed(pixel) - qRed(c);
        const int dg = qGreen(pixel) - qGreen(c);
        const int db = qBlue(pixel) - qBlue(c);
        const int distance = 3 * dr * dr + 4 * dg * dg + 2 * db * db;
        if (distance < bestDistance) {
            bestDistance = distance;
            best = i;
        }
    }
    return best;
}

}  // namespace

QImage programIconLarge(int size) {
    size = std::max(size, 1);
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.scale(size / 32.0, size / 32.0);
    art::paintIcon(p);
    return image;
}

QImage programIcon32() {
    // Drawn smooth, then mapped onto the palette; partial coverage at the
    // edges lands on the in-between shades.
    const QImage smooth = programIconLarge(32).convertToFormat(QImage::Format_ARGB32);
    QImage icon(32, 32, QImage::Format_Indexed8);
    QList<QRgb> table(kIconPalette.begin(), kIconPalette.end());
    icon.setColorTable(table);
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 32; ++x) {
            icon.setPixel(x, y, static_cast<uint>(nearestColour(smooth.pixel(x, y))));
        }
    }
    return icon;
}

}  // namespace cards
