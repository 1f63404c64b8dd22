#pragma once

#include <QRectF>
#include <QString>

#include "cards/render/path_data.h"

namespace cards::art {

// Text as a filled outline in bold DejaVu at 100 px, baseline at y = 0. Kept
// as plain points (PathData), since it is shared by every drawing thread.
struct GlyphOutline {
    PathData path;
    QRectF bounds;
};

// Shaping text into outlines is the costly part of drawing a card face, so
// each text is shaped once per font and kept for the life of the program.
// Safe to call from any thread; the reference stays valid and unchanged.
const GlyphOutline& glyphOutline(const QString& text, bool serif);

}  // namespace cards::art
