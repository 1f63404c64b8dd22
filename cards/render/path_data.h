#pragma once

#include <QPainterPath>
#include <QTransform>
#include <vector>

namespace cards::art {

// A path's points as plain data. A QPainterPath fills caches of its own on
// first use (the form a paint engine draws, its bounds), through const
// functions and without a lock, so one path shared by threads that draw is
// a race that shows as a wrong card face. Shapes kept for the life of the
// program are kept as this instead, and every use makes a path of its own.
struct PathData {
    std::vector<QPainterPath::Element> elements;
    Qt::FillRule fillRule = Qt::OddEvenFill;
};

PathData pathData(const QPainterPath& path);

// A new path with data's points mapped through transform.
QPainterPath pathOf(const PathData& data, const QTransform& transform = {});

}  // namespace cards::art
