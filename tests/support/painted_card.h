#pragma once

#include <QImage>
#include <QPoint>

namespace testing_support {

// Whether painted shows face copied pixel for pixel wherever the face is
// opaque, its corner at `at` or a pixel off it: at a fractional ratio the
// corner may round either way. Art scaled on the way would differ.
inline bool showsFace(const QImage& paintedImage, const QImage& faceImage, QPoint at) {
    const QImage painted = paintedImage.convertToFormat(QImage::Format_ARGB32);
    const QImage face = faceImage.convertToFormat(QImage::Format_ARGB32);
    for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) {
            const QPoint corner = at + QPoint(dx, dy);
            int differing = 0;
            for (int fy = 0; fy < face.height() && differing == 0; ++fy) {
                for (int fx = 0; fx < face.width(); ++fx) {
                    const QPoint p = corner + QPoint(fx, fy);
                    if (qAlpha(face.pixel(fx, fy)) == 255 &&
                        (!painted.valid(p) || painted.pixel(p) != face.pixel(fx, fy))) {
                        ++differing;
                        break;
                    }
                }
            }
            if (differing == 0) {
                return true;
            }
        }
    }
    return false;
}

}  // namespace testing_support
