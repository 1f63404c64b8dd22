#pragma once

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QVariant>
#include <string>

namespace testing_support {

// A plain SQLite connection of a test's own on a file, beside the one under
// test: to look at what was stored, to make odd databases, or to hold a
// lock as another window would.
class RawSqlite {
  public:
    explicit RawSqlite(const std::string& path)
        : name_(QStringLiteral("test-raw-%1").arg(reinterpret_cast<quintptr>(this), 0, 16)) {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", name_);
        db.setDatabaseName(QString::fromStdString(path));
        db.setConnectOptions("QSQLITE_BUSY_TIMEOUT=10000");
        opened_ = db.open();
    }
    ~RawSqlite() {
        QSqlDatabase::database(name_, false).close();
        QSqlDatabase::removeDatabase(name_);
    }
    RawSqlite(const RawSqlite&) = delete;
    RawSqlite& operator=(const RawSqlite&) = delete;

    bool opened() const { return opened_; }
    // Runs sql; empty when it worked, else SQLite's words.
    std::string exec(const QString& sql) {
        QSqlQuery query(QSqlDatabase::database(name_, false));
        if (!query.exec(sql)) {
            return query.lastError().text().toStdString();
        }
        return {};
    }
    // The first column of the first row of sql's answer.
    QVariant value(const QString& sql) {
        QSqlQuery query(QSqlDatabase::database(name_, false));
        if (!query.exec(sql) || !query.next()) {
            return {};
        }
        return query.value(0);
    }

  private:
    QString name_;
    bool opened_ = false;
};

}  // namespace testing_support
