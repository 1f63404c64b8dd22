#pragma once

#include <QRect>
#include <QString>
#include <functional>
#include <vector>

namespace app {

// A card as the table shows it to assistive technology.
struct CardSpot {
    QRect rect;  // in table pixels, whatever the table's scale on the screen
    QString name;
};

// The object name of the table's announcer: a widget of no size of its own
// to see, beside the table, shown anew with each line the table tells, in
// the role of a notification, which a screen reader speaks when it shows.
inline constexpr char kAnnouncerName[] = "Announcer";

// Makes the table's cards children of its accessible interface, each named
// ("Column 3, bottom card: Seven of hearts"), so a screen reader can walk
// them, and gives the announcer its role. Installed once, before the first
// table is shown.
void installTableAccessibility();

}  // namespace app
