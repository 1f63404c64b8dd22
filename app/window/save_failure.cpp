#include "app/window/save_failure.h"

#include "platform/ini_file.h"

namespace app {

namespace {

// Which file and why, for a failed save; empty for any other error.
std::string failureDetail(const std::exception& error) {
    const auto* failed = dynamic_cast<const platform::IniWriteError*>(&error);
    return failed != nullptr ? failed->detail() : std::string();
}

}  // namespace

std::string errorText(const std::exception& error) {
    const std::string detail = failureDetail(error);
    return std::string(error.what()) + "." + (detail.empty() ? "" : "\n\n" + detail);
}

std::string errorLine(const std::exception& error) {
    const std::string detail = failureDetail(error);
    return std::string(error.what()) + (detail.empty() ? "" : " (" + detail + ")");
}

}  // namespace app
