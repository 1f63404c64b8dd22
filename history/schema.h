#pragma once

#include "history/connection.h"

namespace history {

// The layout of the history's database, and its version in PRAGMA
// user_version, so a later program can tell what it finds and migrate it.

// The version this program writes and reads.
inline constexpr int kSchemaVersion = 1;

enum class Shape {
    Empty,    // no tables yet: a file made by a write that was cut short, or a new one
    Current,  // this program's version
    Older,    // an earlier version, which a write migrates
    Newer,    // a later program's: read and written by that one alone
    Foreign,  // tables that are not a game history
};

// What the open database holds. Not Ok: the file could not be read.
Result readShape(Connection& db, Shape& shape);

// Inside a write transaction: brings an Empty or Older database to the
// current version, step by step.
Result migrate(Connection& db);

// SQLite's quick check of every page; Damaged unless it passes.
Result quickCheck(Connection& db, const std::string& path);

}  // namespace history
