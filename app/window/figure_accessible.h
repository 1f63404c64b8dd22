#pragma once

class QLabel;
class QWidget;

namespace app {

// Makes label a figure for assistive technology: its name stays what the
// figure is ("Average Score") and the figure itself is its text and its
// value, so a review of the window reads "Average Score 12", not the name
// alone.
void markAsFigure(QLabel* label);

// The same for a label that assistive technology would not find where it
// lies (a menu bar lists only its menus): it is told as the last child of
// window. window must be a top-level widget whose interface is not yet made.
void showFigureIn(QLabel* label, QWidget* window);

}  // namespace app
