#pragma once

#include <QRect>
#include <QString>
#include <functional>
#include <vector>

namespace app {

// A card as the table shows it to assistive technology.
struct CardSpot {
    QRect rect;  // in the table's own pixels
    QString name;
};

// Makes the table's cards children of its accessible interface, each named
// ("Column 3, bottom card: Seven of hearts"), so a screen reader can walk
// them. Installed once, before the first table is shown.
void installTableAccessibility();

}  // namespace app
