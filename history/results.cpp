/*
 * Builds the failure Results of the history, pairing each Status with a sentence for the player.
 * Where a cause is passed in, it follows a fixed opening, as in "The game history cannot be read:
 * Not a regular file".
 */
#include "history/results.h"

namespace history {

// GameHistory::withConnection() tries again on this status alone; the others end the call at once.
Result lockedResult() {
    return {Status::Locked, "The game history is locked by another window"};
}

Result damagedResult(const std::string& path) {
    // Said with the path, since the player may want to move the file aside.
    return {Status::Damaged, "The game history is damaged and is left as it is: " + path};
}

Result unwritableResult(const std::string& why) {
    return {Status::Unwritable, "The game history cannot be written: " + why};
}

Result unreadableResult(const std::string& why) {
    return {Status::Unreadable, "The game history cannot be read: " + why};
}

Result newerResult() {
    return {Status::Newer,
            "The game history was made by a newer version of Brindlow and is left as it is"};
}

Result noDriverResult() {
    return {Status::NoDriver,
            "The game history cannot be kept: Qt's SQLite driver (libqt6sql6-sqlite) is not "
            "installed"};
}

}  // namespace history
