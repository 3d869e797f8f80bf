#pragma once

#include "platform/Result.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>

// First use on one machine: "the database on the same machine". The set-up program
// (brevandolin6-oppsett, started by scripts/run.sh before the program) runs a private
// MariaDB instance under the user's data folder, makes the business database "brevandolin"
// with its tables, a database account for the user with a random password and the user's
// row with every right, and stores the log-on in the main settings file, so the program
// logs on by itself. Later runs only start the same instance; settings that name another
// server are left alone and no local server is started.
namespace FirstUseSetup {

QString databaseName(); // "brevandolin"
// The connection the set-up opens to the database server as its administrator: another's than
// the business's, so the rights of the user logged on do not apply on it.
extern const QString SetupConnection; // "brevandolin_oppsett"

// Where the private server lives. Its folder is "db" in the maker's data folder, readable by
// the user only. A unix socket path may not be much longer than 100 bytes: when the folder's
// path is too long, the server is reached through a short link to it in the user's runtime
// folder (or the temporary folder).
struct PrivateServer
{
    QString folder; // the server's own folder: data, socket, log
    QString serverFolder; // the folder dbserver.sh is given: folder, or the short link to it
    QString socketPath; // serverFolder + "/s", what "Servername" holds
    bool viaLink = false;
};
PrivateServer privateServer();
// Makes the folder (user only) and, when needed, the short link; refuses a link that is not
// the user's own.
Result preparePrivateServer(const PrivateServer &server);
// True when a "Servername" names the private server's socket.
bool isPrivateSocket(const QString &servername, const PrivateServer &server);

// dbserver.sh: the given path, else beside the program, else in the installation's
// "libexec/brevandolin6"; empty when none is found.
QString findServerScript(const QString &given = QString());
// Runs "dbserver.sh COMMAND FOLDER".
Result runServerScript(const QString &script, const QString &command, const QString &folder);

// The main settings file the program will open (the same rule as its start-up).
QString mainSettingsPath();

// The users row of the first administrator: every area of the rights text with all six
// letters, and the file folders opened.
QString fullRightsText();
// The database account for a login name: the name itself (letters, digits, ".", "_" and "-",
// at most 30 characters), "bv_" in front when it would be one of the server's own accounts.
QString accountNameFor(const QString &loginName);
QString realNameFor(const QString &loginName); // "ola.nordmann" -> "Ola Nordmann"
QString initialsFor(const QString &loginName); // "ola.nordmann" -> "ON", "kari" -> "KA"
// Lets the account (at localhost) read the server's accounts, so the full backup can take the
// accounts with rights on the business database along; db is an administrator's connection.
Result grantAccountReading(QSqlDatabase db, const QString &account);
// Every right the set-up gives its account (at localhost) for the program's own features:
// all rights on the business database and passing them on, making accounts (the user editor),
// reading the accounts (grantAccountReading), making the database a restore of a backup
// fills (SqlDump::keptDatabasesPattern) and naming the triggers' own account as their definer
// when the restore makes them again (SET USER). db is an administrator's connection.
Result grantAccountRights(QSqlDatabase db, const QString &account, const QString &database);
// A random password of letters and digits.
QString randomPassword(int length = 20);

// The sample business (a script of INSERT statements, tests/data/seed.sql in the source
// tree): the given path, else found from the program's folder (a build folder of the source
// tree, or the installation's "share/brevandolin6/eksempeldata.sql"); empty when none is found.
QString findSampleData(const QString &given = QString());
// Fills the open business database from the sample script when none of the script's tables
// holds rows yet, besides the users row of the account (which is kept, with its rights, under
// a new id after the script's own); all or nothing. A business that has data is left as it is
// and is no failure: the report says the sample was not loaded. *loaded tells which.
Result loadSampleData(QSqlDatabase db, const QString &scriptPath, const QString &account,
                      QStringList *report, bool *loaded = nullptr);

// The sample business's settings (the ".ini" beside the sample script, same base name) into
// the settings file: only keys it does not hold yet, so a user's own choices stay. No file
// beside the script: nothing to do.
Result addSampleSettings(const QString &settingsPath, const QString &sampleScript,
                         QStringList *report);
// The sample's postal codes (the "postnummer.txt" beside the sample script) into the import
// folder the settings name (or the standard one), unless a postnummer.txt is there already.
Result addSamplePostalCodes(const QString &settingsPath, const QString &sampleScript,
                            QStringList *report);

// The whole set-up, as run.sh calls it; report receives the lines to print. With a sample
// script, the private database also gets the sample business when it is empty.
Result run(const QString &serverScript, QStringList *report,
           const QString &sampleScript = QString());

// A stock location's table, made with the columns and indexes of product. Refused (nothing
// made) for a name that is not a plain identifier, names a table of the schema or a table
// that exists already.
Result createLocationTable(QSqlDatabase db, const QString &name, QStringList *report);
// "--nytt-lager": after run, the table in the private business database (the settings must
// name the private server).
Result addLocationTable(const QString &name, QStringList *report);

} // namespace FirstUseSetup
