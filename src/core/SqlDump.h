#pragma once

#include "platform/Result.h"

#include <QSqlDatabase>
#include <QString>

#include <functional>

class QIODevice;

// SQL scripts of the business database that the mariadb client (and the program's own script
// runner) reads back to the same data: values exactly as stored (zero dates, decimals, doubles,
// NULL against empty text, binary as hex), every statement under the server's packet limit.
// Rows are read in pages ordered by the primary key, so a large table never sits whole in
// memory.
namespace SqlDump {

// One table: dropped, created again and filled. No header comment.
Result writeTable(const QSqlDatabase &db, const QString &tableName, QIODevice &out);

// The whole database inside one consistent snapshot: "CREATE DATABASE IF NOT EXISTS" and
// "USE" first, every base table with its rows, the views without their definer, and the
// accounts that hold rights on the database (with their stored password hash) when the
// connection may read them. accountsNote is set to the reason when they were left out.
Result writeDatabase(const QSqlDatabase &db, QIODevice &out, QString *accountsNote = nullptr);

// Writes to a temporary name that replaces the file only when the dump is complete; the
// file is readable by its owner alone (it holds password hashes).
Result toFile(const QString &fileName, const std::function<Result(QIODevice &)> &writer);

} // namespace SqlDump

// The data module's full backup: the whole database (every table, the views, the accounts
// with rights on it) as one SQL script that the mariadb client restores into an empty server.
// Written whole or not at all; accountsNote tells why accounts were left out.
Result FullDump(const QSqlDatabase &db, const QString &fileName, QString *accountsNote = nullptr);
