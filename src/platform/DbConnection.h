#pragma once

#include "platform/Result.h"

#include <QSqlDatabase>
#include <QString>

class QSqlError;
struct st_mysql;

// Opening and keeping the business database connection (QMYSQL). Every connection the
// program opens goes through open(), so each session runs with the same settings: utf8mb4,
// an explicit sql_mode that MySQL 8 and MariaDB both accept (strict for transactional
// tables, zero dates allowed, no ONLY_FULL_GROUP_BY, backslash escapes and plain double quotes as
// MySQL's defaults give them), and multi-statements refused, so one statement text can never carry
// a second one.
namespace DbConnection {

struct Settings
{
    // A host name, "host:port", "[ipv6]:port", or the path of a unix socket ("/...").
    QString server;
    QString database;
    QString user;
    QString password;
    bool compress = false; // protocol compression, for slow lines
    int connectTimeout = 15; // seconds before an unanswered connection attempt fails
};

// Opens (or re-opens) the named QMYSQL connection and prepares its session. On failure the
// connection stays registered but closed, and the Result carries the server's error text.
Result open(const QString &connectionName, const Settings &settings);

// The client library's handle of an open QMYSQL connection; null for any other.
st_mysql *nativeHandle(const QSqlDatabase &db);

// The rows the last UPDATE on the connection changed, not only matched (the session reports
// matched rows as affected); -1 when the server did not say.
qint64 changedRows(const QSqlDatabase &db);

// The session set-up open() runs after connecting; also run after a reconnect.
Result prepareSession(const QSqlDatabase &db);

// The sql_mode every session gets.
QString sessionSqlMode();

// Whether the error says the connection itself is gone (server restarted, connection
// killed, network down), as opposed to an error in the statement.
bool isConnectionLost(const QSqlError &error);
// The words for the user when the server's text tells that a trigger or view the statement
// ran runs as an account that no longer exists (made by an account since removed), or as one
// that was refused a right it needs in this database (a copy of a database under another name
// keeps triggers whose account has its rights in the original only): they name the set-up
// program that makes such objects and their account's rights again. loggedOnUser is the
// account of the connection, which a refusal of the user's own rights names. Empty for any
// other text.
QString definerProblemText(const QString &serverText, const QString &loggedOnUser);

// Whether the connection has gone (a ping, never reconnecting, finds the server not there):
// asked after a failure, to tell a lost connection from an error in the work.
bool isGone(const QSqlDatabase &db);

// The one message of an action that failed because the connection went: the loss, what was
// not done or saved (a Norwegian sentence), and when to try again. The server's own words go
// to the log only.
QString lostConnectionText(const QString &what);
// Whether a message tells of a lost connection (every such message begins alike).
bool isLostConnectionText(const QString &text);

// Every reader and writer an action touches fails alike when the connection is gone, and the
// user hears of it once: tellLossOnce() is true for the first message of a loss until the
// event loop that ran the action runs again (not the message box's own) or a read succeeds
// (lossOver()); later ones go to the log only. Every loss met counts, also one a caller
// reports itself (noteLoss()): a window that met one while it read its data does not open
// half filled.
bool tellLossOnce();
void noteLoss();
void lossOver();
int lossesNoticed();
// Whether a loss has been told and no read has succeeded since, in this turn of the loop.
bool lossTold();

// Reconnects a connection whose server went away, on the same driver handle (queries and
// results that hold the connection stay valid), and prepares the new session.
Result reconnect(const QSqlDatabase &db);

// Switches multi-statements on the connection on or off; false when the driver has no
// native MySQL handle.
bool setMultiStatements(const QSqlDatabase &db, bool enabled);

} // namespace DbConnection
