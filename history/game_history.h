#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "history/history_reader.h"
#include "history/history_writer.h"

namespace history {

class Connection;

// The history of recorded games in an SQLite database (Qt's SQL module and
// its SQLite driver), kept for every player apart from the statistics file.
//
// Contract:
// - Only recorded games go in; practice is never handed to record().
// - No call throws or stops play: each returns a Result, and anything but Ok
//   leaves the file as it was, with the reason in the Result's text. A
//   damaged file, or one a newer version made, is never written, moved or
//   deleted.
// - Several windows (processes) may write one file at once: each write is
//   one transaction, and a write that finds the file busy waits while the
//   other writers make progress, giving up (Locked) only once nothing has
//   moved for Options::patience.
// - Every call opens the file afresh and closes it before returning, so a
//   file moved away or replaced meanwhile is never written through a stale
//   handle, and no lock is held between calls.
// - The object belongs to the thread that made it (as Qt's SQL connections
//   do), and must be destroyed there. Calls run there too: a record takes
//   a few milliseconds, mostly the disk's syncs; a read of ten thousand games
//   about ten; a busy file adds its wait.
class GameHistory : public HistoryReader, public HistoryWriter {
  public:
    struct Options {
        // How long a busy file may stay unchanged before a call gives up.
        std::chrono::milliseconds patience{5000};
    };

    // path: the database file (historyFilePath() for the player's own);
    // nothing is read or made until the first call.
    explicit GameHistory(std::string path);
    GameHistory(std::string path, Options options);
    ~GameHistory() override;
    GameHistory(const GameHistory&) = delete;
    GameHistory& operator=(const GameHistory&) = delete;

    Result record(const GameRecord& game, std::int64_t* id = nullptr) override;
    Result setBestLine(std::int64_t id, const BestLine& line) override;

    PlayerHistory read(const std::string& player, int lastGames) override;
    // The hands cleared in each of player's games, oldest first.
    Result handsCleared(const std::string& player, std::vector<int>& perGame);

    const std::string& path() const { return path_; }

  private:
    // Runs work on a fresh connection, again while the file stays busy and
    // other writers keep it moving. A file that does not exist yet reads as
    // empty (work is not run) unless forWriting.
    Result withConnection(bool forWriting, const std::function<Result(Connection&)>& work);
    Result once(bool forWriting, const std::function<Result(Connection&)>& work);

    std::string path_;
    Options options_;
    std::string connectionName_;  // unique to this object
    // The file (device, inode) whose integrity was last checked, so the
    // check runs once per file rather than on every call.
    std::uint64_t checkedDevice_ = 0;
    std::uint64_t checkedInode_ = 0;
    // Once found damaged, the file is left alone for this object's life.
    Result damaged_;
};

}  // namespace history
