#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/profile_file.h"
#include "platform/write_ops.h"

namespace records {

// One player section of the statistics file, read as a sign-in reads it.
struct PlayerRecord {
    std::string name;  // the section's name as stored
    std::int32_t games = 0;
    std::int32_t total = 0;
    // What Panel4 shows once this player signs in: averageText for a player
    // with games, else the "0" the box starts with.
    std::string average;
    bool holdsHighScore = false;
};

// Everything the file records: each player, and the one high score.
struct PlayerList {
    std::vector<PlayerRecord> players;  // in file order
    // False when the file holds neither a high score nor its holder's name.
    bool hasHighScore = false;
    std::int32_t highScore = 0;
    std::string holder;
};

// The players stored: every section but `game` that holds a player's `games`
// or `total`, once per name as the reads match names (ASCII case ignored),
// with the values a sign-in would read. The holder's row is marked.
PlayerList listPlayers(const platform::ProfileSnapshot& stored);

// The statistics file's players from one read under its save lock (see
// ProfileFile::lockedSnapshot); failure: why the file could not be read.
struct StoredPlayers {
    PlayerList list;
    std::string failure;
};
StoredPlayers readPlayers(const std::string& path, platform::WriteOps& ops);

}  // namespace records
