#pragma once

#include <string>
#include <system_error>

namespace platform {

// The system's reason for error in words a player can read ("Permission denied").
inline std::string systemReason(int error) {
    return std::generic_category().message(error);
}

}  // namespace platform
