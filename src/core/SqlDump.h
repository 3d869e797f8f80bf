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
//
// The script replaces the tables whole or not at all, also when the mariadb client runs a
// file cut anywhere: every table is filled under a temporary name ("bv_ny_" and its name),
// and one RENAME TABLE at the end puts them all in place; only then come the views and the
// accounts. The last line is a comment with the length and SHA-256 sum of all before it.
Result writeDatabase(const QSqlDatabase &db, QIODevice &out, QString *accountsNote = nullptr);

enum class BackupMark {
    None, // not a backup that marks its end (a script, or a backup of an older version)
    Whole, // the last line agrees with everything before it
    Damaged, // cut, or changed after it was written
};
BackupMark checkBackupMark(const QByteArray &file);

// A script file's text for running, and whether it is a whole backup. Refused with the
// reason: a file that cannot be read, a backup cut or changed after it was written, a file
// that is neither UTF-8 nor plain 8-bit text (SqlScript::decode). With backup given, a whole
// backup comes back there as it was read, for restoreDatabase, and text stays empty.
Result readScriptFile(const QString &fileName, QString *text, BackupMark *mark,
                      QByteArray *backup = nullptr);

struct RestoredBackup
{
    QString keptIn; // the database that now holds the replaced tables
    int tables = 0;
    qint64 rows = 0;
    // Set when the triggers on `items` could not be made again (makeItemSumsTriggersAgain).
    QString triggersNote;
};

// A whole backup (checkBackupMark) restored by the program: its tables are filled in a new
// database on the same server and checked against the row counts the backup lists, then
// swapped with the connection's own tables by one RENAME TABLE; the replaced tables stay in
// the new database as the safety copy. Until the swap a failure changes nothing (the new
// database is dropped again); the views and accounts follow the swap. The backup must be
// of the connected database. A swap that replaces `items` takes its triggers away (a table with
// triggers cannot move to another database) and makes them again on the table swapped in;
// where the account may not, restored->triggersNote says so.
Result restoreDatabase(const QSqlDatabase &db, const QByteArray &backup, RestoredBackup *restored);

// The triggers on `items` made again after something took them away (AddMissingItemSums):
// empty when they stand, else, once the failure is logged, what itemSumsTriggersNote says.
QString makeItemSumsTriggersAgain(const QSqlDatabase &db);
// Why the triggers on `items` are missing and what makes them: the rights the connection's
// account needs to name their own account as definer, and on the private server the set-up
// program that gives them, elsewhere the statement the database's administrator runs.
QString itemSumsTriggersNote(const QSqlDatabase &db);

// The names restoreDatabase gives the databases it fills beside the live one
// ("<live>_gammel_<date>_<time>"), as a pattern of the server's grants: an account that holds
// ALL PRIVILEGES on it may restore.
QString keptDatabasesPattern(const QString &live);
// Whether the connection's account may make the database a restore fills, as the grants the
// server shows the account tell; refused with the right it lacks and how to get it. An
// account that works through a role is let through (the server does not show a role's grants
// to it), and the restore itself then says what failed.
Result checkRestoreRights(const QSqlDatabase &db);

// Writes to a temporary name that replaces the file only when the dump is complete; the
// file is readable by its owner alone (it holds password hashes).
Result toFile(const QString &fileName, const std::function<Result(QIODevice &)> &writer);

} // namespace SqlDump

// The data module's full backup: the whole database (every table, the views, the accounts
// with rights on it) as one SQL script that the mariadb client restores into an empty server.
// Written whole or not at all; accountsNote tells why accounts were left out.
Result FullDump(const QSqlDatabase &db, const QString &fileName, QString *accountsNote = nullptr);
