#pragma once

#include <optional>
#include <string>

#include "game/kept_game.h"
#include "platform/write_ops.h"

namespace game {

// A real kept game is under two kilobytes; past this a file is none.
inline constexpr off_t kMaxKeptGameBytes = off_t{64} << 10;

// The player's data folder that holds the kept games:
// $XDG_DATA_HOME/brindlow, else ~/.local/share/brindlow (a relative
// XDG_DATA_HOME or HOME is ignored); empty when there is no home at all.
std::string keptGameFolder();

// One kept game per player, each in its own file in one folder, named from
// the player's name by escapeName (long names are cut and given a hash),
// so no byte of a name reaches the path as a path character. Only a
// regular file directly in the folder counts: a link, a FIFO or a device in
// its place is never followed, read from or written through. Two programs
// of one player may save at once: each copy is whole, the later stands.
class KeptGameStore {
  public:
    // folder: where the files live, made (0700) at the first save when
    // missing; ops: the calls reads and saves make. ops must outlive the
    // store.
    explicit KeptGameStore(std::string folder, platform::WriteOps& ops = platform::realWriteOps());

    // Stores kept as kept.player's game, replacing the one stored before
    // (or a link, FIFO or device in its place) whole and at once (temporary
    // file, flush, rename): a crash leaves the old copy or the new one.
    // False, with the system's reason, when the folder or the file cannot
    // be written, a folder stands in the file's place, or kept is no game
    // play could reach (keptGameProblem).
    bool save(const KeptGame& kept, std::string& reason);

    // The player's kept game, removed from the folder as it is read, so it
    // comes back once: a copy that is damaged, too large, unreadable or not
    // a regular file is removed too and gives nullopt, as does no copy at
    // all. reason, when given, says why a copy that was there gave nothing
    // (empty when there was none). A copy that cannot be removed (a
    // read-only folder) is left and gives nullopt, or it would come back
    // at every start.
    std::optional<KeptGame> take(const std::string& player, std::string* reason = nullptr);

    // Removes the player's kept game, if there is one: a game that ended
    // normally or was taken back by other means must not come back. False,
    // with the reason, only when one is there and cannot be removed.
    bool discard(const std::string& player, std::string& reason);

    // The file's name for player, in the folder.
    static std::string fileNameFor(const std::string& player);
    std::string pathFor(const std::string& player) const {
        return folder_ + "/" + fileNameFor(player);
    }

  private:
    std::string folder_;
    platform::WriteOps& ops_;
};

}  // namespace game
