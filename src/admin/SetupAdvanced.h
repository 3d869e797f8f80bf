#pragma once

#include "platform/Result.h"

#include <QByteArray>
#include <QString>

class TDatabaseModule;

// The administrator's database commands, without their windows.

// "backup.sql" in the folder: the whole database through FullDump. Logged "SQL-BACKUP: "
// before, and "SQL-BACKUP: FEIL: " with the reason when it fails (the old file stays).
Result FullBackup(TDatabaseModule &m, const QString &folder, QString *file = nullptr,
                  QString *accountsNote = nullptr);

// Statements that carry a password are run unlogged and not remembered as input.
bool IsSecretStatement(const QString &statement);

// One typed statement. Success: rowsChanged holds the rows it changed (0 for others). A
// failure's message holds the server's own text.
Result RunSqlStatement(TDatabaseModule &m, const QString &statement, int *rowsChanged);

// A script file. Statements that only change data run together in one transaction: a
// failure leaves the database as it was. A script with statements that commit by themselves
// (tables, views, accounts) first gets a safety backup in backupFolder, whose path is given
// in safetyFile, and stops at the first failing statement. "USE" and "CREATE DATABASE" of the
// connected database are passed over; naming another database refuses the whole script
// before anything runs. A file that is neither UTF-8 nor plain 8-bit text is refused.
//
// A full backup that marks its end is checked first and refused when cut or changed; a whole
// one replaces the tables all at once (restoreDatabase), rowsChanged then holding its rows
// and keptDatabase the database where the replaced tables are kept.
//
// The triggers on `items` stay as they were: what the run took away is made again, and where
// the account may not, note (or a failure's message) says what to run. Once the database may
// have changed, every dataset of the module is read again as after a change of user
// (ReopenDatasetsForUser); the windows' own queries are for the caller
// (ApplyRightsToOpenWindows). Refused before anything runs while a row is being edited.
Result RunSqlFile(TDatabaseModule &m, const QString &fileName, const QString &backupFolder,
                  int *rowsChanged, QString *safetyFile = nullptr, QString *keptDatabase = nullptr,
                  QString *note = nullptr);

// The same in two steps, so that a file is refused before the user is asked to run it: the
// file read and checked (a backup cut or changed, text that is neither UTF-8 nor 8-bit, a
// whole backup that the account may not restore), then run as it was read.
struct SqlFile
{
    QString name;
    QString script; // a script's text
    QByteArray backup; // a whole backup as read
    bool isBackup = false;
};
Result ReadSqlFile(TDatabaseModule &m, const QString &fileName, SqlFile *file);
Result RunSqlFile(TDatabaseModule &m, const SqlFile &file, const QString &backupFolder,
                  int *rowsChanged, QString *safetyFile = nullptr, QString *keptDatabase = nullptr,
                  QString *note = nullptr);

// The message shown after a command succeeded: "Utført." with the rows changed; after a
// backup was put in, also where the replaced tables are kept; then the run's note, if any.
QString SqlDoneText(int rowsChanged, const QString &keptDatabase = QString(),
                    const QString &note = QString());

// "Backup av tabell": the table into "<folder>/<table>.sql" (the name is kept as
// "Last_Backup_Table" first); a failure is logged "SQL-BACKUP: FEIL: ".
Result TableBackup(TDatabaseModule &m, const QString &tableName, const QString &folder,
                   QString *file = nullptr);
