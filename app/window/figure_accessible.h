#pragma once

class QLabel;

namespace app {

// Makes label a figure for assistive technology: its name stays what the
// figure is ("Average Score") and the figure itself is its text and its
// value, so a review of the window reads "Average Score 12", not the name
// alone.
void markAsFigure(QLabel* label);

}  // namespace app
