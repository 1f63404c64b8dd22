#pragma once

#include <QString>
#include <cstdint>

namespace app {

// Decides the words each new line goes out with. A screen reader drops the
// line it is reading when the next one arrives, so a line that follows up
// on the last one (a hand's review after "Hand cleared") while that one may
// still be read is joined to it and goes out as one: the reader starts
// again and hears both whole. A line of its own (the answer to a press)
// replaces the last one, as the reader's user expects.
class SpokenLines {
  public:
    // How long a reader is taken to need for a line of n characters, in
    // milliseconds: a slow speaking rate, with a floor for short lines.
    static std::int64_t readingMs(qsizetype n);

    // The words to send for text told at nowMs (any steady clock); followUp
    // when text adds to the last line rather than answering a new press.
    QString next(const QString& text, bool followUp, std::int64_t nowMs);

  private:
    QString last_;
    std::int64_t lastAt_ = 0;
};

}  // namespace app
