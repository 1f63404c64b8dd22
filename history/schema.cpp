#include "history/schema.h"

#include <QSqlQuery>
#include <array>

#include "history/results.h"

namespace history {

namespace {

// The statements that take a database from version i to i + 1. A new
// version adds a step; an existing one never changes.
const std::array<std::vector<const char*>, kSchemaVersion> kSteps = {{
    {
        // The player as recorded, and as matched: ASCII letters folded, as a
        // sign-in folds them. Both as bytes, since a name from an old
        // statistics file need not be UTF-8. At most one of the best line's
        // figures is known.
        "CREATE TABLE games ("
        " id INTEGER PRIMARY KEY,"
        " player BLOB NOT NULL,"
        " player_key BLOB NOT NULL,"
        " played_at INTEGER NOT NULL,"
        " deal INTEGER NOT NULL,"
        " score INTEGER NOT NULL,"
        " hands_cleared INTEGER NOT NULL,"
        " best_stock_left INTEGER,"
        " best_blocked_points INTEGER,"
        " CHECK (best_stock_left IS NULL OR best_blocked_points IS NULL))",
        "CREATE INDEX games_by_player ON games (player_key)",
    },
}};

Result readVersion(Connection& db, int& version) {
    return db.exec("PRAGMA user_version", {},
                   [&](const QSqlQuery& row) { version = row.value(0).toInt(); });
}

}  // namespace

Result readShape(Connection& db, Shape& shape) {
    int version = 0;
    Result result = readVersion(db, version);
    if (!result.ok()) {
        return result;
    }
    if (version > kSchemaVersion) {
        shape = Shape::Newer;
        return {};
    }
    if (version > 0) {
        shape = version == kSchemaVersion ? Shape::Current : Shape::Older;
        return {};
    }
    int tables = 0;
    result = db.exec("SELECT count(*) FROM sqlite_master", {},
                     [&](const QSqlQuery& row) { tables = row.value(0).toInt(); });
    shape = tables == 0 ? Shape::Empty : Shape::Foreign;
    return result;
}

Result migrate(Connection& db) {
    int version = 0;
    Result result = readVersion(db, version);
    for (; result.ok() && version < kSchemaVersion; ++version) {
        for (const char* statement : kSteps[static_cast<std::size_t>(version)]) {
            result = db.exec(statement);
            if (!result.ok()) {
                return result;
            }
        }
        // Inside the same transaction, so a cut-short step leaves the old
        // version whole.
        result = db.exec(QStringLiteral("PRAGMA user_version = %1").arg(version + 1));
    }
    return result;
}

Result quickCheck(Connection& db, const std::string& path) {
    QStringList problems;
    Result result = db.exec("PRAGMA quick_check", {},
                            [&](const QSqlQuery& row) { problems << row.value(0).toString(); });
    if (!result.ok()) {
        return result;
    }
    if (problems != QStringList{"ok"}) {
        return damagedResult(path);
    }
    return {};
}

}  // namespace history
