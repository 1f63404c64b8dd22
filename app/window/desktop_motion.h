#pragma once

#include <functional>
#include <string>
#include <string_view>

class QObject;

namespace app {

// Whether the desktop asks programs for less motion, from the settings
// files of the user's toolkits under configHome (~/.config): GTK's
// gtk-enable-animations (GTK 3 and 4) turned off, or KDE's animation speed
// (AnimationDurationFactor) at 0. Files that are missing, odd or not plain
// files count as not asking.
bool settingsFilesAskLessMotion(const std::string& configHome);

// The same test on the text of one GTK settings.ini or KDE kdeglobals.
bool gtkSettingsAskLessMotion(std::string_view text);
bool kdeGlobalsAskLessMotion(std::string_view text);

// GNOME keeps its "Animations" switch in a database only its own tools
// read: gsettings is asked, without waiting on it. answer runs once on the
// owner's thread, with true when animations are off; never when gsettings
// is missing, fails, or owner goes first.
void askGnomeAboutMotion(QObject* owner, std::function<void(bool lessMotion)> answer);

}  // namespace app
