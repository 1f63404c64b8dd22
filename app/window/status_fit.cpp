/*
 * Fits text to a pixel width by measuring it: captions are cut by binary search, figures get the
 * first font that fits.
 */
#include "app/window/status_fit.h"

#include <QFontInfo>
#include <QFontMetrics>

#include "app/window/name_text.h"

namespace app {

namespace {

const QString kEllipsis = QStringLiteral("\u2026");

// Narrower than half width the digits run together.
constexpr int kStretches[] = {100, 90, 80, 70, 60, 50};

}  // namespace

QString fitCaption(const QString& text, const QFont& font, int width) {
    const QFontMetrics metrics(font);
    if (metrics.horizontalAdvance(text) <= width) {
        return text;
    }
    QString head;
    QString body = text;
    QString tail;
    // "High Score [Anna]" splits into "High Score [", "Anna" and "]". The first "[" counts, so
    // brackets inside the name stay in body.
    if (const qsizetype open = text.indexOf(u'['); open >= 0 && text.endsWith(u']')) {
        head = text.left(open + 1);
        body = text.mid(open + 1, text.size() - open - 2);
        tail = QStringLiteral("]");
    }
    // The longest run of whole characters from the start of body that fits
    // with the ellipsis; measured whole, so kerning is counted.
    const auto shown = [&](qsizetype units) {
        return head + body.left(wholeCharacterEnd(body, units)) + kEllipsis + tail;
    };
    qsizetype low = 0;
    qsizetype high = body.size();
    while (low < high) {
        // Rounded up so that mid is above low: with low 3 and high 4, rounding down would give 3
        // for ever.
        const qsizetype mid = (low + high + 1) / 2;
        if (metrics.horizontalAdvance(shown(mid)) <= width) {
            low = mid;
        } else {
            high = mid - 1;
        }
    }
    // When nothing of body fits, low is still 0 and the head, ellipsis and tail come back even if
    // wider than width.
    return shown(low);
}

QString plainToolTip(const QString& text) {
    return QStringLiteral("<p style=\"white-space:pre-wrap\">%1</p>").arg(text.toHtmlEscaped());
}

QFont fitFont(const QFont& font, const QString& text, int width) {
    if (QFontMetrics(font).horizontalAdvance(text) <= width) {
        return font;
    }
    QFont fitted = font;
    // QFontInfo gives a pixel size even for a font set in points. From 11 pixels, all stretches
    // are tried before 10 pixels at full width.
    for (int pixels = QFontInfo(font).pixelSize(); pixels >= 1; --pixels) {
        fitted.setPixelSize(pixels);
        for (const int stretch : kStretches) {
            fitted.setStretch(stretch);
            if (QFontMetrics(fitted).horizontalAdvance(text) <= width) {
                return fitted;
            }
        }
    }
    return fitted;
}

}  // namespace app
