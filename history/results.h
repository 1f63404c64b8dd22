#pragma once

#include <string>

#include "history/history_reader.h"

namespace history {

// The outcomes a call on the history can have besides Ok, each with the few
// words the statistics show for it.
Result lockedResult();
Result damagedResult(const std::string& path);
Result unwritableResult(const std::string& why);
Result unreadableResult(const std::string& why);
Result newerResult();
Result noDriverResult();

}  // namespace history
