#pragma once

#include <QFont>
#include <QString>

namespace app {

// text as it fits in width pixels drawn in font. A caption of the form
// "Prefix [NAME]" keeps "Prefix [" and "]" and loses the end of NAME, marked
// with "…"; other text loses its end. Whole characters only.
QString fitCaption(const QString& text, const QFont& font, int width);

// A tooltip that shows text as it is: a tooltip that looks like markup is
// read as markup, and a player's name must never be.
QString plainToolTip(const QString& text);

// The largest font, no larger or wider than font, in which text is no wider
// than width pixels: narrower first, then smaller, so a long figure keeps as
// much height as it can.
QFont fitFont(const QFont& font, const QString& text, int width);

}  // namespace app
