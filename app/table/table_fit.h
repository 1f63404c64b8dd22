#pragma once

#include <QPoint>
#include <QPointF>
#include <QRect>
#include <QSize>
#include <QTransform>

namespace app {

// How the table's fixed layout (table pixels) sits on a green area of any
// size: scaled uniformly to the largest size that fits, centred. The rules
// and the card component see only table pixels; this maps between the two.
struct TableFit {
    // Widget pixels per table pixel: a multiple of kScaleStep, at least one
    // step. The steps keep card positions on whole device pixels often, the
    // product with a screen's pixel ratio exact, and a drag across sizes from
    // drawing the pack anew at every pixel.
    qreal scale = 1.0;
    // Where the table's corner lies in the area, in widget pixels.
    QPoint origin;

    static constexpr qreal kScaleStep = 0.125;
    // The most device pixels a table pixel is drawn on. Seven fills a
    // 3840 x 2160 screen at any pixel ratio (a 7680 x 4320 one at the 200%
    // it is used at) and keeps the pack's art near 75 MB; at 14 the art
    // alone would be 300 MB. A larger area shows the table centred at the
    // ceiling, so no size of window costs more.
    static constexpr qreal kMaxDeviceScale = 7.0;

    // The largest scale on a screen of this pixel ratio: kMaxDeviceScale
    // device pixels per table pixel, in whole steps, never below one.
    static qreal maxScale(qreal devicePixelRatio);
    // The fit of a table of size tableSize on an area of size area, at most
    // at maxScale (at least one step).
    static TableFit of(QSize area, QSize tableSize, qreal maxScale = kMaxDeviceScale);

    bool isIdentity() const { return scale == 1.0 && origin.isNull(); }
    QTransform transform() const;
    // The table pixel under a widget point; outside the table when the point
    // is on the green around it (negative, or past the table's size).
    QPoint toTable(QPointF widgetPoint) const;
    // The first widget pixel inside the table pixel at tablePoint.
    QPoint toWidget(QPoint tablePoint) const;
    // The widget pixels that cover tableRect.
    QRect toWidget(const QRect& tableRect) const;
};

}  // namespace app
