#pragma once

#include <QPixmap>

#include "app/dialogs/dialogs.h"

class QMessageBox;

namespace app {

// The icon of a box of this type, size x size logical pixels drawn at ratio:
// the desktop theme's icon where it has one, else our own vector drawing, so
// it is sharp on any screen.
QPixmap boxIcon(DialogType type, int size, qreal ratio);

// Puts boxIcon(type) in box at the box's size and pixel ratio, keeping
// QMessageBox::icon() the matching standard icon.
void setBoxIcon(QMessageBox& box, DialogType type);

}  // namespace app
