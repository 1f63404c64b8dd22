#pragma once

// What a failed save says: in the error box, and in the one line left on
// standard error when there is no window to show it in.

#include <exception>
#include <string>

namespace app {

// The message with its full stop, then, for a failed save, which file and
// why.
std::string errorText(const std::exception& error);

// The message, then, for a failed save, which file and why in brackets.
std::string errorLine(const std::exception& error);

}  // namespace app
