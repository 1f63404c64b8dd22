/*
 * Opens an SQLite database through Qt's SQL module and turns driver errors into Results. The
 * constructor takes a connection already registered under a name, gives it a path and options and
 * opens it; a failure there is kept for opened(), which callers check before exec(). Both paths
 * send their errors through failure(), which sorts them by SQLite's numeric code.
 */
#include "history/connection.h"

#include <QSqlError>
#include <QSqlQuery>

#include "history/results.h"

namespace history {

namespace {

// SQLite's primary result codes that decide the outcome; the driver reports
// extended codes, whose low byte is the primary one.
constexpr int kSqliteBusy = 5;
constexpr int kSqliteLocked = 6;
constexpr int kSqliteCorrupt = 11;
constexpr int kSqliteNotADatabase = 26;

}  // namespace

Connection::Connection(const QString& name, const std::string& path, Purpose purpose, bool readOnly,
                       int busyMs)
    : db_(QSqlDatabase::database(name, false)), path_(path), purpose_(purpose) {
    db_.setDatabaseName(QString::fromStdString(path));
    QString options = QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(busyMs);
    if (readOnly) {
        options += QStringLiteral(";QSQLITE_OPEN_READONLY");
    }
    // Qt applies these options when the connection opens, so they must be set before open(). A
    // busyMs of 100 with readOnly gives "QSQLITE_BUSY_TIMEOUT=100;QSQLITE_OPEN_READONLY".
    db_.setConnectOptions(options);
    if (!db_.open()) {
        opened_ = failure(db_.lastError());
    }
}

Connection::~Connection() {
    db_.close();
}

Result Connection::exec(const QString& sql, const QVariantList& values,
                        const std::function<void(const QSqlQuery&)>& eachRow) {
    QSqlQuery query(db_);
    query.setForwardOnly(true);
    if (!query.prepare(sql)) {
        return failure(query.lastError());
    }
    for (const QVariant& value : values) {
        query.addBindValue(value);
    }
    if (!query.exec()) {
        return failure(query.lastError());
    }
    while (query.next()) {
        if (eachRow) {
            eachRow(query);
        }
    }
    // A step that failed part way through the rows ends next() early.
    if (query.lastError().isValid()) {
        return failure(query.lastError());
    }
    // Read before finish(), which makes the query inactive and its insert id unavailable.
    const QVariant id = query.lastInsertId();
    if (id.isValid()) {
        lastInsertId_ = id.toLongLong();
    }
    query.finish();
    return {};
}

Result Connection::failure(const QSqlError& error) const {
    bool numeric = false;
    // The mask folds extended codes onto their primary one: 261 & 0xff is 5, so it counts as busy.
    // A code that is not a number leaves numeric false and falls through to the last return.
    const int code = error.nativeErrorCode().toInt(&numeric) & 0xff;
    const std::string words = error.databaseText().isEmpty() ? error.text().toStdString()
                                                             : error.databaseText().toStdString();
    if (numeric && (code == kSqliteBusy || code == kSqliteLocked)) {
        return lockedResult();
    }
    if (numeric && (code == kSqliteNotADatabase || code == kSqliteCorrupt)) {
        return damagedResult(path_);
    }
    return purpose_ == Purpose::Read ? unreadableResult(words) : unwritableResult(words);
}

}  // namespace history
