#include "records/player_list.h"

#include <optional>
#include <utility>

#include "platform/ini_file.h"
#include "records/records.h"

namespace records {

namespace {

const std::string kGameSection = "game";

// As the profile reads match section names.
bool sameName(const std::string& a, const std::string& b) {
    return upperAscii(a) == upperAscii(b);
}

// As a sign-in reads a count: 0 when missing or no 32-bit integer.
std::int32_t countOf(const std::optional<std::string>& stored) {
    std::int32_t value = 0;
    if (stored) {
        platform::parseProfileInteger(*stored, value);
    }
    return value;
}

}  // namespace

PlayerList listPlayers(const platform::ProfileSnapshot& stored) {
    const platform::IniSnapshot ini(stored);
    PlayerList list;
    list.highScore = ini.ReadInteger(kGameSection, "high", 0);
    list.holder = ini.ReadString(kGameSection, "name", "");
    list.hasHighScore = list.highScore != 0 || !list.holder.empty();
    // One pass for every section: a read per key would go over the whole
    // file once for each player.
    for (platform::ProfileSection& section : stored.sections({"games", "total"})) {
        const std::optional<std::string>& games = section.values[0];
        const std::optional<std::string>& total = section.values[1];
        if (sameName(section.name, kGameSection) || (!games && !total)) {
            continue;  // not a player's section
        }
        PlayerRecord player;
        player.games = countOf(games);
        player.total = countOf(total);
        player.average = player.games > 0 ? averageText(player.total, player.games) : "0";
        player.holdsHighScore = list.hasHighScore && sameName(section.name, list.holder);
        player.name = std::move(section.name);
        list.players.push_back(std::move(player));
    }
    return list;
}

StoredPlayers readPlayers(const std::string& path, platform::WriteOps& ops) {
    const platform::LockedRead read = platform::ProfileFile(path, ops).lockedSnapshot();
    StoredPlayers out;
    out.list = listPlayers(read.snapshot);
    if (!read.status) {
        out.failure = read.status.reason;
    }
    return out;
}

}  // namespace records
