/*
 * Turns a QPainterPath into a plain list of its elements and replays such a list into a new path.
 * The two directions rely on the same element order, in which a curve takes up three entries in a
 * row.
 */
#include "cards/render/path_data.h"

namespace cards::art {

PathData pathData(const QPainterPath& path) {
    PathData data;
    data.fillRule = path.fillRule();
    data.elements.reserve(static_cast<std::size_t>(path.elementCount()));
    for (int i = 0; i < path.elementCount(); ++i) {
        data.elements.push_back(path.elementAt(i));
    }
    return data;
}

QPainterPath pathOf(const PathData& data, const QTransform& transform) {
    QPainterPath path;
    path.reserve(static_cast<int>(data.elements.size()));
    // The elements don't carry the fill rule, and overlapping parts could fill differently without
    // it.
    path.setFillRule(data.fillRule);
    const auto& e = data.elements;
    for (std::size_t i = 0; i < e.size(); ++i) {
        const QPointF at = transform.map(QPointF(e[i].x, e[i].y));
        switch (e[i].type) {
            case QPainterPath::MoveToElement:
                path.moveTo(at);
                break;
            case QPainterPath::LineToElement:
                path.lineTo(at);
                break;
            case QPainterPath::CurveToElement:
                // A curve is its first control point followed by two data
                // elements: the second control point and the end.
                if (i + 2 < e.size()) {
                    // Mapping the control points maps the whole curve for an affine transform. A
                    // curve cut short at the end of the list is dropped.
                    path.cubicTo(at, transform.map(QPointF(e[i + 1].x, e[i + 1].y)),
                                 transform.map(QPointF(e[i + 2].x, e[i + 2].y)));
                }
                // With the loop's own step, a curve at 1 continues at 4.
                i += 2;
                break;
            case QPainterPath::CurveToDataElement:
                break;  // read with its curve
        }
    }
    return path;
}

}  // namespace cards::art
