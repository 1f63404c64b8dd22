#pragma once

#include <QSize>
#include <optional>
#include <string>

#include "platform/write_ops.h"

namespace app {

// What the window keeps of the size the player chose, in a small file of its
// own beside the statistics file: that file holds the records alone, and
// its saves take a lock, which these never do.
struct WindowSettings {
    // The window's size, frame excluded, when neither maximised nor full
    // screen; invalid for the designed size.
    QSize size;
    bool maximized = false;
    bool fullScreen = false;
    // Whether cards travel, once the player has chosen; none: the desktop's
    // wish decides.
    std::optional<bool> motion = std::nullopt;

    bool operator==(const WindowSettings&) const = default;
};

// "window.ini" in the statistics file's folder; empty when statisticsPath
// is (no home folder), and then nothing is kept.
std::string windowSettingsPath(const std::string& statisticsPath);

// A real settings file is a few dozen bytes; past this it is not one.
inline constexpr qint64 kMaxWindowSettingsBytes = 4096;

// What the file holds. A missing, unreadable or oversized file gives the
// defaults, and so does each value that is missing or not a sensible one.
// No more than one byte past kMaxWindowSettingsBytes is ever read. ops: the
// calls the read opens the file with.
WindowSettings readWindowSettings(const std::string& path,
                                  platform::WriteOps& ops = platform::realWriteOps());

// Replaces the file whole (written beside it, then renamed over it), so a
// reader never finds half of it, making its folder when needed, with the
// statistics file's rules for links, owners and modes. False when it was
// not written; the old file is then as it was.
bool writeWindowSettings(const std::string& path, const WindowSettings& settings);

}  // namespace app
