#pragma once

#include <QSqlDatabase>
#include <QString>
#include <QVariant>
#include <functional>
#include <string>

#include "history/history_reader.h"

class QSqlQuery;

namespace history {

// One open of the history's database on a named Qt SQL connection, closed
// when the object goes. Failures come back as Results: SQLite's busy and
// locked as Locked, "not a database" and corruption as Damaged, the rest as
// Unwritable (or Unreadable for a read) with SQLite's own words.
class Connection {
  public:
    enum class Purpose { Read, Write };

    // name: a connection added with QSqlDatabase::addDatabase; path: a file
    // already vetted; readOnly: open it so; busyMs: how long SQLite itself
    // waits on a lock.
    Connection(const QString& name, const std::string& path, Purpose purpose, bool readOnly,
               int busyMs);
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    const Result& opened() const { return opened_; }

    // Runs sql with values bound in order; eachRow, when given, sees every
    // row of the answer. The statement is finished before this returns, so
    // it holds no lock on the file afterwards.
    Result exec(const QString& sql, const QVariantList& values = {},
                const std::function<void(const QSqlQuery&)>& eachRow = {});
    // The row id of the last insert on this connection.
    qint64 lastInsertId() const { return lastInsertId_; }

  private:
    Result failure(const class QSqlError& error) const;

    QSqlDatabase db_;
    std::string path_;
    Purpose purpose_;
    Result opened_;
    qint64 lastInsertId_ = -1;
};

}  // namespace history
