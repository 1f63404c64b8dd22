/*
 * Stores finished games in SQLite and reads back one player's totals, best game and latest games.
 * Each call on the history passes a lambda to withConnection(), which repeats once() while the
 * file is locked but still changing. A try vets the file, opens it, and runs the layout check, any
 * migration and the lambda in one transaction. Since a try can be repeated, a lambda that collects
 * rows has to clear them first. Writes and reads must build the player's key the same way, or
 * games would not be found.
 */
#include "history/game_history.h"

#include <sys/stat.h>

#include <QByteArray>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <thread>
#include <tuple>

#include "history/connection.h"
#include "history/history_file.h"
#include "history/results.h"
#include "history/schema.h"

namespace history {

namespace {

const QString kDriver = QStringLiteral("QSQLITE");
// How long SQLite itself waits on a lock before the wait is weighed again.
constexpr std::chrono::milliseconds kBusyStep{100};

// gameOf() reads these by position, and record() binds its values in this order after player_key,
// so a change here has to be made in both, along with the eight placeholders of the INSERT.
const char* const kColumns =
    "player, played_at, deal, score, hands_cleared, best_stock_left, best_blocked_points";

// The key a sign-in matches a name by: ASCII letters in capitals.
QByteArray playerKey(const std::string& name) {
    QByteArray key(name.data(), static_cast<qsizetype>(name.size()));
    // Only a to z change; other bytes pass through, so "René" becomes "RENé" and does not match
    // "RENÉ".
    for (char& c : key) {
        if (c >= 'a' && c <= 'z') {
            c = static_cast<char>(c - 'a' + 'A');
        }
    }
    return key;
}

QByteArray bytesOf(const std::string& text) {
    return {text.data(), static_cast<qsizetype>(text.size())};
}

// A typed null, bound as SQL NULL for a best-line figure that is not known.
QVariant nullInt() {
    return QVariant(QMetaType::fromType<int>());
}

// The columns of kColumns, in that order, from row.
GameRecord gameOf(const QSqlQuery& row) {
    GameRecord game;
    const QByteArray player = row.value(0).toByteArray();
    game.player.assign(player.constData(), static_cast<std::size_t>(player.size()));
    game.playedAt = row.value(1).toLongLong();
    // Read as 64 bits first, because a deal above 2147483647, such as 4000000000, does not fit an
    // int.
    game.deal = static_cast<std::uint32_t>(row.value(2).toLongLong());
    game.score = row.value(3).toInt();
    game.handsCleared = row.value(4).toInt();
    // The table's CHECK lets at most one of these two columns be set; with both null, bestLine
    // stays empty.
    if (!row.value(5).isNull()) {
        game.bestLine = BestLine{BestLine::Kind::Cleared, row.value(5).toInt()};
    } else if (!row.value(6).isNull()) {
        game.bestLine = BestLine{BestLine::Kind::Blocked, row.value(6).toInt()};
    }
    return game;
}

// What changes on the disk whenever any connection gets on with its work:
// the file itself at a commit, its journal during one.
using FileMark = std::tuple<bool, ino_t, off_t, time_t, long, bool, ino_t, off_t, time_t, long>;

FileMark markOf(const std::string& path) {
    // Zeroed so that a file that is missing gives the same mark each time and does not look like
    // progress.
    struct stat db {};
    struct stat journal {};
    const bool hasDb = ::stat(path.c_str(), &db) == 0;
    const bool hasJournal = ::stat((path + "-journal").c_str(), &journal) == 0;
    return {hasDb,
            db.st_ino,
            db.st_size,
            db.st_mtim.tv_sec,
            db.st_mtim.tv_nsec,
            hasJournal,
            journal.st_ino,
            journal.st_size,
            journal.st_mtim.tv_sec,
            journal.st_mtim.tv_nsec};
}

}  // namespace

GameHistory::GameHistory(std::string path) : GameHistory(std::move(path), Options{}) {}

// The object's address in hexadecimal goes into the connection name, so two live objects in one
// process never share a connection. Without the driver nothing is registered, and once() reports
// that when it finds the name missing.
GameHistory::GameHistory(std::string path, Options options)
    : path_(std::move(path)),
      options_(options),
      connectionName_(QStringLiteral("brindlow-history-%1")
                          .arg(reinterpret_cast<quintptr>(this), 0, 16)
                          .toStdString()) {
    if (QSqlDatabase::isDriverAvailable(kDriver)) {
        QSqlDatabase::addDatabase(kDriver, QString::fromStdString(connectionName_));
    }
}

// Qt wants no QSqlDatabase copy in use when a connection is removed. The Connection that holds one
// is local to once(), so it is gone by now.
GameHistory::~GameHistory() {
    const QString name = QString::fromStdString(connectionName_);
    if (QSqlDatabase::contains(name)) {
        QSqlDatabase::removeDatabase(name);
    }
}

Result GameHistory::record(const GameRecord& game, std::int64_t* id) {
    std::int64_t made = -1;
    Result result = withConnection(true, [&](Connection& db) {
        const bool cleared = game.bestLine && game.bestLine->kind == BestLine::Kind::Cleared;
        const bool blocked = game.bestLine && game.bestLine->kind == BestLine::Kind::Blocked;
        // A Blocked line of 40 binds NULL and 40 for the last two columns, a Cleared line of 3
        // binds 3 and NULL, and a game without a best line binds NULL twice.
        Result inserted = db.exec(
            QStringLiteral("INSERT INTO games (%1) VALUES (?, ?, ?, ?, ?, ?, ?, ?)")
                .arg("player_key, " + QString(kColumns)),
            {playerKey(game.player), bytesOf(game.player), QVariant::fromValue(game.playedAt),
             QVariant::fromValue(static_cast<qint64>(game.deal)), game.score, game.handsCleared,
             cleared ? QVariant(game.bestLine->value) : nullInt(),
             blocked ? QVariant(game.bestLine->value) : nullInt()});
        made = db.lastInsertId();
        return inserted;
    });
    // The row id is taken before COMMIT, so it is handed out only when the whole call succeeded;
    // after a rollback it would name no row.
    if (result.ok() && id != nullptr) {
        *id = made;
    }
    return result;
}

// Both columns are written, so a later line of the other kind replaces the earlier one without
// breaking the table's CHECK. An id that matches no row changes nothing and still gives Ok.
Result GameHistory::setBestLine(std::int64_t id, const BestLine& line) {
    const bool cleared = line.kind == BestLine::Kind::Cleared;
    return withConnection(true, [&](Connection& db) {
        return db.exec(
            "UPDATE games SET best_stock_left = ?, best_blocked_points = ? WHERE id = ?",
            {cleared ? QVariant(line.value) : nullInt(), cleared ? nullInt() : QVariant(line.value),
             QVariant::fromValue(static_cast<qint64>(id))});
    });
}

PlayerHistory GameHistory::read(const std::string& player, int lastGames) {
    PlayerHistory out;
    const QByteArray key = playerKey(player);
    Result result = withConnection(false, [&](Connection& db) {
        out = PlayerHistory{};  // a retry starts afresh
        // The three queries share one transaction, so the count, the best game and the latest
        // games describe the same state of the file. For a player without games avg() is NULL,
        // which reads as 0.0.
        Result r = db.exec("SELECT count(*), avg(hands_cleared) FROM games WHERE player_key = ?",
                           {key}, [&](const QSqlQuery& row) {
                               out.games = row.value(0).toInt();
                               out.averageHandsCleared = row.value(1).toDouble();
                           });
        if (r.ok()) {
            r = db.exec(QStringLiteral("SELECT %1 FROM games WHERE player_key = ?"
                                       " ORDER BY score DESC, id LIMIT 1")
                            .arg(kColumns),
                        {key}, [&](const QSqlQuery& row) { out.best = gameOf(row); });
        }
        if (r.ok()) {
            // The inner query picks the newest rows and the outer one turns them round: with ids 1
            // to 5 and lastGames 3 it picks 5, 4, 3 and returns 3, 4, 5. A negative lastGames is
            // raised to 0 because SQLite takes a negative LIMIT as no limit.
            r = db.exec(QStringLiteral("SELECT %1 FROM (SELECT id, %1 FROM games"
                                       " WHERE player_key = ? ORDER BY id DESC LIMIT ?)"
                                       " ORDER BY id")
                            .arg(kColumns),
                        {key, std::max(lastGames, 0)},
                        [&](const QSqlQuery& row) { out.lastGames.push_back(gameOf(row)); });
        }
        return r;
    });
    // A later query may fail after an earlier one has filled in its part, so partial figures are
    // dropped.
    if (!result.ok()) {
        out = PlayerHistory{};
    }
    out.result = result;
    return out;
}

Result GameHistory::handsCleared(const std::string& player, std::vector<int>& perGame) {
    perGame.clear();
    Result result = withConnection(false, [&](Connection& db) {
        perGame.clear();
        return db.exec("SELECT hands_cleared FROM games WHERE player_key = ? ORDER BY id",
                       {playerKey(player)},
                       [&](const QSqlQuery& row) { perGame.push_back(row.value(0).toInt()); });
    });
    if (!result.ok()) {
        perGame.clear();
    }
    return result;
}

Result GameHistory::withConnection(bool forWriting,
                                   const std::function<Result(Connection&)>& work) {
    FileMark last = markOf(path_);
    auto still = std::chrono::steady_clock::now();
    for (;;) {
        const auto tried = std::chrono::steady_clock::now();
        Result result = once(forWriting, work);
        if (result.status != Status::Locked) {
            return result;
        }
        const auto now = std::chrono::steady_clock::now();
        const FileMark mark = markOf(path_);
        // Any change to the file or its journal restarts the clock, so patience limits the time
        // without progress, not the total wait. With 5000 ms, a file that changes every 3 seconds
        // keeps the call waiting.
        if (mark != last) {
            last = mark;
            still = now;
        } else if (now - still >= options_.patience) {
            return result;
        }
        // SQLite answers busy at once in a few cases; the wait stays paced.
        if (now - tried < kBusyStep) {
            // A try that came back after 30 ms sleeps the other 70, which keeps the loop from
            // spinning.
            std::this_thread::sleep_for(kBusyStep - (now - tried));
        }
    }
}

Result GameHistory::once(bool forWriting, const std::function<Result(Connection&)>& work) {
    const QString name = QString::fromStdString(connectionName_);
    if (!QSqlDatabase::contains(name)) {
        return noDriverResult();
    }
    if (!damaged_.ok()) {
        return damaged_;
    }
    const VettedFile file = vetFile(path_, forWriting);
    // A missing file on a read returns Ok here without running work, so the caller keeps its empty
    // answer.
    if (!file.result.ok() || !file.exists) {
        return file.result;
    }
    Connection db(name, file.path,
                  forWriting ? Connection::Purpose::Write : Connection::Purpose::Read,
                  !file.writable, static_cast<int>(kBusyStep.count()));
    Result result = db.opened();
    if (result.ok() && !stillSameFile(file)) {
        result = forWriting ? unwritableResult("It was replaced while being opened")
                            : unreadableResult("It was replaced while being opened");
    }
    if (!result.ok()) {
        return result;
    }
    // A write takes the file's write lock at once, so two writers queue
    // rather than one of them failing part way.
    result = db.exec(forWriting ? "BEGIN IMMEDIATE" : "BEGIN");
    Shape shape = Shape::Empty;
    if (result.ok()) {
        result = readShape(db, shape);
    }
    if (result.ok()) {
        if (shape == Shape::Newer) {
            result = newerResult();
        } else if (shape == Shape::Foreign) {
            result = damagedResult(file.path);
        }
    }
    const std::uint64_t device = file.st.st_dev;
    const std::uint64_t inode = file.st.st_ino;
    // A file replaced by another has a different device or inode and is checked again. An empty
    // one is skipped and not marked, so a file first filled by this call gets its check on the
    // next.
    const bool unchecked = device != checkedDevice_ || inode != checkedInode_;
    if (result.ok() && shape != Shape::Empty && unchecked) {
        result = quickCheck(db, file.path);
        if (result.ok()) {
            checkedDevice_ = device;
            checkedInode_ = inode;
        }
    }
    // Migration shares the transaction with work, so if work fails the new tables are rolled back
    // too.
    if (result.ok() && forWriting && (shape == Shape::Empty || shape == Shape::Older)) {
        result = migrate(db);
    }
    // An empty file has nothing to read.
    if (result.ok() && (forWriting || shape != Shape::Empty)) {
        result = work(db);
    }
    if (result.ok()) {
        result = db.exec("COMMIT");
    }
    if (!result.ok()) {
        // Its own result is ignored so that the first failure is the one returned. It also ends a
        // transaction that a failed COMMIT left open.
        db.exec("ROLLBACK");
        if (result.status == Status::Damaged) {
            damaged_ = result;
        }
    }
    return result;
}

}  // namespace history
