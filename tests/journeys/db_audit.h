#pragma once

#include <QString>
#include <QStringList>

class Api;

/*
 * What a day's work must leave in a company: the database passes SQLite's integrity and foreign key checks,
 * every item with boxes holds as much stock as its boxes together and no box is negative, every invoice's
 * stored subtotal and total are what the exact rules compute from its lines and charges, and every file row
 * has its copy on disk. Answers one line per fault; none when all hold. Reads the database file directly,
 * and the facade only to recompute invoices and resolve file paths.
 */
namespace DbAudit {
QStringList check(const QString& databasePath, Api& api);
} // namespace DbAudit
