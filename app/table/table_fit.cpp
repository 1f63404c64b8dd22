/*
 * Works out how large the table is drawn and where it sits in an area, then maps points and
 * rectangles between the two. Scales are counted in whole steps of kScaleStep. The mappings share
 * the scale and origin of one fit, so both directions must use the same one.
 */
#include "app/table/table_fit.h"

#include <algorithm>
#include <cmath>

namespace app {

// At a pixel ratio of 1.5, 7 / 1.5 is 4.67, or 37 whole steps: 4.625. A ratio of zero or less
// counts as 1.
qreal TableFit::maxScale(qreal devicePixelRatio) {
    const qreal ratio = devicePixelRatio > 0 ? devicePixelRatio : 1.0;
    return std::max(std::floor(kMaxDeviceScale / ratio / kScaleStep) * kScaleStep, 1.0);
}

TableFit TableFit::of(QSize area, QSize tableSize, qreal maxScale) {
    if (tableSize.isEmpty()) {
        return {};
    }
    // The tighter side decides. A 640 x 480 table on 1000 x 700 could be 1.5625 times as wide but
    // only 1.458 as high: 11 steps, scale 1.375, origin (60, 20).
    const qreal fits = std::min(static_cast<qreal>(area.width()) / tableSize.width(),
                                static_cast<qreal>(area.height()) / tableSize.height());
    // At least 1, because clamp needs its upper bound not below its lower one.
    const qreal most = std::max(std::floor(maxScale / kScaleStep), 1.0);
    const qreal steps = std::clamp(std::floor(fits / kScaleStep), 1.0, most);
    TableFit fit;
    fit.scale = steps * kScaleStep;
    fit.origin =
        QPoint(static_cast<int>(std::floor((area.width() - tableSize.width() * fit.scale) / 2)),
               static_cast<int>(std::floor((area.height() - tableSize.height() * fit.scale) / 2)));
    return fit;
}

QTransform TableFit::transform() const {
    return QTransform::fromTranslate(origin.x(), origin.y()).scale(scale, scale);
}

QPoint TableFit::toTable(QPointF widgetPoint) const {
    // Floored, not rounded: the green just left of or above the table maps
    // to -1, never to the table's first pixel.
    return QPoint(static_cast<int>(std::floor((widgetPoint.x() - origin.x()) / scale)),
                  static_cast<int>(std::floor((widgetPoint.y() - origin.y()) / scale)));
}

// Rounded up: at scale 1.375 table pixel 1 begins at 1.375, so widget pixel 2 is the first inside
// it, and toTable takes 2 back to 1.
QPoint TableFit::toWidget(QPoint tablePoint) const {
    return origin + QPoint(static_cast<int>(std::ceil(tablePoint.x() * scale)),
                           static_cast<int>(std::ceil(tablePoint.y() * scale)));
}

QRect TableFit::toWidget(const QRect& tableRect) const {
    if (tableRect.isEmpty()) {
        return {};
    }
    return transform().mapRect(QRectF(tableRect)).toAlignedRect();
}

}  // namespace app
