#pragma once

#include "core/res.h"
#include "storage/database.h"

#include <QString>
#include <optional>

/*
 * The version of a company database's tables (SQLite's user_version) and the steps that bring an older one up
 * to date. A new company is made at the current version by the creation script; an older one is brought up
 * when it is opened, all steps in one transaction, so a failure leaves it as it was. A database of a newer
 * version than this application knows is refused before it is opened, and left untouched.
 */
namespace Schema {

inline constexpr qint64 version = 2;

// The user_version in the header of the database file; nothing when the file cannot be read or is no
// SQLite database.
std::optional<qint64> fileVersion(const QString& path);

// Brings the open database up to `version`; a database already there, or one of version 0 (not made by this
// application), is not written.
ResV migrate(Database& db);

// Whether the database holds exactly the tables, indexes, triggers and views this application makes for its
// version (a new company at that version, or an older one brought up to it), compared by kind, name, table
// and creation statement with its comments and spacing set aside. The failure names the first difference;
// a database of version 0 was not made by this application, one of a newer version fails with newerErr().
ResV verify(Database& db);

inline QString newerErr() {
    return QStringLiteral("This company was saved by a newer version of Morvane. Update Morvane to open it.");
}

} // namespace Schema
