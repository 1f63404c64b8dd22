#pragma once

#include <cstdint>

#include "history/history_reader.h"

namespace history {

// What the end of a recorded game writes to the history. Plain C++, so the
// game's sequence can be handed one without seeing Qt.
class HistoryWriter {
  public:
    virtual ~HistoryWriter() = default;
    // Adds game, one transaction of its own. On Ok, *id (when given) names its
    // row for setBestLine.
    virtual Result record(const GameRecord& game, std::int64_t* id = nullptr) = 0;
    // What the review of that game's last deal found, once it has.
    virtual Result setBestLine(std::int64_t id, const BestLine& line) = 0;
};

}  // namespace history
