#include "app/table/spoken_lines.h"

#include <algorithm>

namespace app {

namespace {

// About 10 characters a second, below a reader's usual rate, so a line is
// not taken as heard before it has been.
constexpr std::int64_t kMsPerCharacter = 100;
constexpr std::int64_t kShortestMs = 1500;

}  // namespace

std::int64_t SpokenLines::readingMs(qsizetype n) {
    return std::max(kShortestMs, static_cast<std::int64_t>(n) * kMsPerCharacter);
}

QString SpokenLines::next(const QString& text, bool followUp, std::int64_t nowMs) {
    const bool stillRead =
        !last_.isEmpty() && nowMs >= lastAt_ && nowMs - lastAt_ < readingMs(last_.size());
    if (followUp && stillRead) {
        QString joined = last_;
        if (!joined.endsWith(QLatin1Char('.'))) {
            joined += QLatin1Char('.');
        }
        last_ = joined + QLatin1Char(' ') + text;
    } else {
        last_ = text;
    }
    lastAt_ = nowMs;
    return last_;
}

}  // namespace app
