#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace history {

// The rows of the game history and what a read of it hands back, in plain
// C++ so a window can show them without knowing where they came from.

// What the best line from a game's last deal reached, once the review of
// that deal has found it.
struct BestLine {
    enum class Kind { Cleared, Blocked };
    Kind kind = Kind::Cleared;
    int value = 0;  // Cleared: stock cards left at the clear; Blocked: column points played
    bool operator==(const BestLine&) const = default;
};

// One recorded game. Practice games are never recorded: the caller decides
// which games are, and hands only those in.
struct GameRecord {
    std::string player;                // the name signed in, as the records hold it
    std::int64_t playedAt = 0;         // seconds since 1970-01-01 00:00 UTC, when it ended
    std::uint32_t deal = 0;            // the deal number (the seed) of its last deal
    std::int32_t score = 0;            // its final score
    int handsCleared = 0;              // hands cleared before it ended
    std::optional<BestLine> bestLine;  // empty while unknown
    bool operator==(const GameRecord&) const = default;
};

// Why a call on the history did nothing. Every one but Ok comes with a short
// reason a player can read; play goes on whatever it is.
enum class Status {
    Ok,
    Locked,      // another window held it for longer than the wait allows
    Damaged,     // not a database, or one that fails its check; left as it is
    Unwritable,  // it, or its folder, cannot be written
    Unreadable,  // it cannot be opened at all: an odd file in its place, a refused link
    Newer,       // a later version of the program made it; left as it is
    NoDriver,    // Qt's SQLite driver is not installed
};

struct Result {
    Status status = Status::Ok;
    std::string reason;  // empty when Ok
    bool ok() const { return status == Status::Ok; }
};

// One player's games, as the statistics show them.
struct PlayerHistory {
    Result result;  // not Ok: nothing below is known
    int games = 0;
    std::optional<GameRecord> best;     // the highest score, the earliest of equals
    double averageHandsCleared = 0.0;   // over every game of the player
    std::vector<GameRecord> lastGames;  // the latest games, oldest first
};

// What the statistics read of the history.
class HistoryReader {
  public:
    virtual ~HistoryReader() = default;
    // player matches as a sign-in matches a name: ASCII letters without
    // regard to case. lastGames: how many of the latest games to hand back.
    virtual PlayerHistory read(const std::string& player, int lastGames) = 0;
};

}  // namespace history
