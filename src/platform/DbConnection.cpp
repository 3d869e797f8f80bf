/*
 * Opens the business database through Qt's QMYSQL driver, and reaches past the driver to the MySQL
 * client handle for what Qt does not offer: the changed-row count, switching multi-statements,
 * pinging and reconnecting. open() splits the server text into host, port or socket, sets the
 * connect options, turns connection error codes into Norwegian messages and then runs
 * prepareSession. reconnect() runs prepareSession again after a successful ping, so a restored
 * session gets the same character set, sql_mode and multi-statement setting. Lost connections are
 * recognised by Qt's error type or by native codes, and two file-level variables count losses so
 * that an action tells the user of a loss only once.
 */
#include "platform/DbConnection.h"

#include "platform/ErrorWords.h"
#include "platform/LoopTurn.h"
#include "platform/SqlQuery.h"

#include <QRegularExpression>
#include <QSqlDriver>
#include <QSqlError>
#include <QStringList>
#include <QVariant>

#include <mysql.h>

namespace {

// Where to connect, as parseServer splits the server text; port -1 leaves the driver's default
// port, and an empty socket means a TCP connection.
struct ServerAddress
{
    QString host;
    int port = -1;
    QString socket;
};

// A leading "/" is a socket path, reached as localhost. "[::1]:3307" gives host "::1" and port
// 3307, and "db:3307" gives host "db" and port 3307. A bare IPv6 address such as "::1" has more
// than one colon, so the whole text stays the host with no port. A port that is not a number from
// 1 to 65535 is dropped and -1 is kept; an empty host becomes localhost.
ServerAddress parseServer(const QString &server)
{
    ServerAddress a;
    const QString s = server.trimmed();
    if (s.startsWith(QLatin1Char('/'))) {
        a.host = QStringLiteral("localhost");
        a.socket = s;
        return a;
    }
    QString host = s;
    QString port;
    if (s.startsWith(QLatin1Char('['))) {
        const int close = s.indexOf(QLatin1Char(']'));
        if (close > 0) {
            host = s.mid(1, close - 1);
            // Only a colon right after "]" starts the port, so "[::1]" alone keeps the default
            // port.
            if (s.mid(close + 1).startsWith(QLatin1Char(':')))
                port = s.mid(close + 2);
        }
    } else if (s.count(QLatin1Char(':')) == 1) {
        const int colon = s.indexOf(QLatin1Char(':'));
        host = s.left(colon);
        port = s.mid(colon + 1);
    }
    a.host = host.isEmpty() ? QStringLiteral("localhost") : host;
    bool ok = false;
    const int p = port.toInt(&ok);
    if (ok && p > 0 && p < 65536)
        a.port = p;
    return a;
}

// Prefers the server's own words and falls back to Qt's combined text when the server gave none.
QString serverText(const QSqlError &e)
{
    const QString t = e.databaseText().trimmed();
    return t.isEmpty() ? e.text().trimmed() : t;
}

} // namespace

namespace DbConnection {

// The driver hands out its handle as a QVariant whose type name depends on how the client headers
// name the struct. Any other type name, such as another driver's handle, gives null rather than a
// wrong cast. The variant stores a MYSQL pointer, which is read out of its storage.
MYSQL *nativeHandle(const QSqlDatabase &db)
{
    if (!db.isValid() || !db.driver())
        return nullptr;
    const QVariant v = db.driver()->handle();
    if (!v.isValid() || !v.constData())
        return nullptr;
    const char *name = v.typeName();
    if (qstrcmp(name, "MYSQL*") != 0 && qstrcmp(name, "st_mysql*") != 0)
        return nullptr;
    return *static_cast<MYSQL *const *>(v.constData());
}

// Because CLIENT_FOUND_ROWS makes the affected-row count include matched rows, the changed count
// is read from mysql_info's text. For example, "Rows matched: 3  Changed: 1  Warnings: 0" gives 1.
// No handle, no info string, or no "Changed: " in it gives -1.
qint64 changedRows(const QSqlDatabase &db)
{
    MYSQL *h = nativeHandle(db);
    const char *info = h ? mysql_info(h) : nullptr;
    if (!info)
        return -1;
    // "Rows matched: 3  Changed: 1  Warnings: 0"
    const QByteArray text(info);
    const QByteArray key("Changed: ");
    const qsizetype at = text.indexOf(key);
    if (at < 0)
        return -1;
    qsizetype end = at + key.size();
    // Digits are taken up to the first non-digit; when there are no digits, toLongLong fails and
    // the result is -1.
    while (end < text.size() && text[end] >= '0' && text[end] <= '9')
        ++end;
    bool ok = false;
    const qint64 n = text.mid(at + key.size(), end - at - key.size()).toLongLong(&ok);
    return ok ? n : -1;
}

QString sessionSqlMode()
{
    // Strict for transactional tables, so a value that does not fit its column is refused
    // instead of being cut or clipped; deliberately without NO_ZERO_DATE and NO_ZERO_IN_DATE
    // (the schema's zero dates stay), ONLY_FULL_GROUP_BY, NO_BACKSLASH_ESCAPES, ANSI_QUOTES
    // and anything MySQL 8 has removed.
    return QStringLiteral("STRICT_TRANS_TABLES,NO_ENGINE_SUBSTITUTION");
}

// mysql_set_server_option returns 0 on success; the setting belongs to the current server session.
bool setMultiStatements(const QSqlDatabase &db, bool enabled)
{
    MYSQL *h = nativeHandle(db);
    if (!h)
        return false;
    return mysql_set_server_option(h,
                                   enabled ? MYSQL_OPTION_MULTI_STATEMENTS_ON
                                           : MYSQL_OPTION_MULTI_STATEMENTS_OFF) == 0;
}

// The order is the character set through the client library, then sql_mode through a query, then
// multi-statements off. Each step's failure returns at once, with the client or server text as
// detail. The connection is not closed here; open() does that.
Result prepareSession(const QSqlDatabase &db)
{
    MYSQL *h = nativeHandle(db);
    if (!h)
        return Result::failure(
                QStringLiteral("Databaseforbindelsen er ikke en MySQL-forbindelse."));
    // Through the client library, so its own idea of the character set follows the server's.
    if (mysql_set_character_set(h, "utf8mb4") != 0) {
        const QString err = QString::fromUtf8(mysql_error(h));
        return Result::failure(
                QStringLiteral("Kan ikke sette tegnsettet utf8mb4 på databaseforbindelsen."), err);
    }
    SqlQuery q(db);
    // The sql_mode text is a fixed constant, so the statement carries no user text.
    const QString modeSql = QStringLiteral("SET SESSION sql_mode='%1'").arg(sessionSqlMode());
    if (!q.exec(modeSql)) {
        const QString err = serverText(q.lastError());
        return Result::failure(
                ErrorWords::serverMessage(
                        QStringLiteral("Kan ikke sette sql_mode på databaseforbindelsen"),
                        q.lastError()),
                modeSql + QLatin1Char('\n') + err);
    }
    // Done on every prepared session, reconnects included, because a new server session starts
    // with multi-statements at the client's connect-time setting.
    if (!setMultiStatements(db, false)) {
        const QString err = QString::fromUtf8(mysql_error(h));
        return Result::failure(QStringLiteral("Kan ikke slå av flere setninger per spørring på "
                                              "databaseforbindelsen."),
                               err);
    }
    return Result::success();
}

// Reuses a connection already registered under the name, without opening it, and closes it first
// if open, so the new settings take effect on the next open().
Result open(const QString &connectionName, const Settings &settings)
{
    QSqlDatabase db = QSqlDatabase::contains(connectionName)
            ? QSqlDatabase::database(connectionName, false)
            : QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"), connectionName);
    // An invalid database here means Qt could not load the QMYSQL driver.
    if (!db.isValid())
        return Result::failure(QStringLiteral("MySQL-driveren for Qt (QMYSQL) er ikke installert."),
                               db.lastError().text());
    if (db.isOpen())
        db.close();

    const ServerAddress a = parseServer(settings.server);
    db.setHostName(a.host);
    db.setPort(a.port);
    db.setDatabaseName(settings.database);
    db.setUserName(settings.user);
    db.setPassword(settings.password);
    QStringList options;
    // A dead server must not freeze the program for minutes.
    options << QStringLiteral("MYSQL_OPT_CONNECT_TIMEOUT=%1").arg(qMax(1, settings.connectTimeout));
    if (!a.socket.isEmpty())
        options << QStringLiteral("UNIX_SOCKET=") + a.socket;
    if (settings.compress)
        options << QStringLiteral("CLIENT_COMPRESS");
    // An UPDATE reports the rows it matched, also those that already held the new values:
    // the dataset layer tells "changed elsewhere" from "written" by it.
    options << QStringLiteral("CLIENT_FOUND_ROWS");
    // QMYSQL takes its connect options as one string separated by ";".
    db.setConnectOptions(options.join(QLatin1Char(';')));

    if (!db.open()) {
        // The user's message is Norwegian; the server's own text is its detail.
        const QSqlError e = db.lastError();
        // CR_CONNECTION_ERROR, CR_CONN_HOST_ERROR, CR_UNKNOWN_HOST: nothing answers there.
        static const QStringList noAnswer = {QStringLiteral("2002"), QStringLiteral("2003"),
                                             QStringLiteral("2005")};
        // The codes are checked in this order: no answer, login refused, no access to the database
        // (1044), and then a general message naming the server.
        if (noAnswer.contains(e.nativeErrorCode()))
            return Result::failure(QStringLiteral("Databaseserveren svarer ikke. Start den med "
                                                  "scripts/run.sh, eller sjekk oppsettet."),
                                   serverText(e));
        // ER_ACCESS_DENIED_ERROR, ER_ACCESS_DENIED_NO_PASSWORD_ERROR, ER_DBACCESS_DENIED_ERROR.
        static const QStringList denied = {QStringLiteral("1045"), QStringLiteral("1698")};
        if (denied.contains(e.nativeErrorCode()))
            return Result::failure(QStringLiteral("Pålogging avvist av databaseserveren %1: feil "
                                                  "brukernavn eller passord.")
                                           .arg(settings.server.trimmed()),
                                   serverText(e));
        if (e.nativeErrorCode() == QLatin1String("1044"))
            return Result::failure(QStringLiteral("Brukeren har ikke tilgang til databasen %1.")
                                           .arg(settings.database.trimmed()),
                                   serverText(e));
        return Result::failure(QStringLiteral("Kan ikke koble til databaseserveren %1.")
                                       .arg(settings.server.trimmed()),
                               serverText(e));
    }
    // A session that could not be prepared is closed, so no caller works on it with the wrong
    // character set or sql_mode.
    const Result r = prepareSession(db);
    if (!r)
        db.close();
    return r;
}

// Codes are compared as text because QSqlError gives the native code as a string; isGone turns
// mysql_errno into the same form.
static bool isLostCode(const QString &code)
{
    // CR_SERVER_GONE_ERROR, CR_SERVER_LOST, CR_SERVER_LOST_EXTENDED, CR_CONN_UNKNOW_PROTOCOL
    // aside; the server's own "connection was killed" and inactivity disconnects.
    static const QStringList codes = {QStringLiteral("2006"), QStringLiteral("2013"),
                                      QStringLiteral("2055"), QStringLiteral("1927"),
                                      QStringLiteral("4031")};
    return codes.contains(code);
}

// Two server texts are recognised: a definer account that no longer exists, and a refusal that
// names an account other than the logged-on one. Logged on as 'app', a refusal for 'app'@'%' gives
// an empty string, while one for 'owner'@'localhost' gives the message naming owner.
QString definerProblemText(const QString &serverText, const QString &loggedOnUser)
{
    // ER_NO_SUCH_USER: "The user specified as a definer ('name'@'host') does not exist".
    static const QRegularExpression gone(
            QStringLiteral("specified as a definer \\('[^']*'@'[^']*'\\) does not exist"));
    if (gone.match(serverText).hasMatch())
        return QStringLiteral("Databasen har triggere fra et tidligere oppsett som hører til en "
                              "databasebruker som er fjernet, og ingen varelinje kan lagres før "
                              "de er laget på nytt. Kjør oppsettprogrammet brevandolin6-oppsett "
                              "på databasen (på en delt server som databasens administrator).");
    // ER_TABLEACCESS_DENIED_ERROR, ER_COLUMNACCESS_DENIED_ERROR: "... command denied to user
    // 'name'@'host' for table ...": of another account than the one logged on, it is the
    // account a trigger or view runs as.
    static const QRegularExpression refused(
            QStringLiteral("command denied to user '([^']*)'@'[^']*'"));
    const QRegularExpressionMatch m = refused.match(serverText);
    // Only the user part is compared; the host in the refusal is ignored.
    if (!m.hasMatch() || m.captured(1) == loggedOnUser)
        return QString();
    return QStringLiteral("Databasen har triggere som kjører som databasebrukeren %1, og den har "
                          "ikke rettighetene sine i denne databasen (som i en kopi av databasen "
                          "under et annet navn). Ingen varelinje kan lagres før oppsettprogrammet "
                          "brevandolin6-oppsett er kjørt på databasen (på en delt server som "
                          "databasens administrator).")
            .arg(m.captured(1));
}

// Either sign is enough: Qt's error type or one of the codes isLostCode lists.
bool isConnectionLost(const QSqlError &error)
{
    return error.type() == QSqlError::ConnectionError || isLostCode(error.nativeErrorCode());
}

// A connection with no handle, or one not open, is not reported as gone. A ping that fails with a
// code isLostCode does not list also counts as not gone.
bool isGone(const QSqlDatabase &db)
{
    MYSQL *h = nativeHandle(db);
    if (!h || !db.isOpen())
        return false;
    // Reconnecting is off on our connections (reconnect() alone allows it), so the ping only
    // asks.
    return mysql_ping(h) != 0 && isLostCode(QString::number(mysql_errno(h)));
}

// Adds a full stop when the caller's sentence lacks one: "Ordren ble ikke lagret" becomes "…
// databasen. Ordren ble ikke lagret. Prøv igjen …".
QString lostConnectionText(const QString &what)
{
    QString sentence = what.trimmed();
    if (!sentence.isEmpty() && !sentence.endsWith(QLatin1Char('.')))
        sentence += QLatin1Char('.');
    return QStringLiteral("Mistet forbindelsen med databasen. ") + sentence +
            QStringLiteral(" Prøv igjen når databaseserveren svarer.");
}

// Depends on the opening words lostConnectionText writes, so the two must change together.
bool isLostConnectionText(const QString &text)
{
    return text.startsWith(QLatin1String("Mistet forbindelsen med databasen"));
}

namespace {

// Set by the first told loss, and cleared by lossOver or by the ClearWhenActionEnds registration
// tellLossOnce makes.
bool g_lossTold = false;
// Never lowered in this code, so callers compare its value before and after their work to see
// whether a loss occurred.
int g_lossesNoticed = 0;

} // namespace

// Every call counts a loss through noteLoss, but only the first call since the flag was last
// cleared returns true. That call registers the flag with ClearWhenActionEnds.
bool tellLossOnce()
{
    noteLoss();
    if (g_lossTold)
        return false;
    g_lossTold = true;
    ClearWhenActionEnds(&g_lossTold);
    return true;
}

void noteLoss()
{
    ++g_lossesNoticed;
}

void lossOver()
{
    g_lossTold = false;
}

int lossesNoticed()
{
    return g_lossesNoticed;
}

bool lossTold()
{
    return g_lossTold;
}

// Automatic reconnecting is switched on only for the one ping and off again right after, so no
// other call reconnects silently. On failure, the client library's text is both the message's end
// and its detail. On success, prepareSession runs because the new server session has lost the
// character set, sql_mode and multi-statement setting.
Result reconnect(const QSqlDatabase &db)
{
    MYSQL *h = nativeHandle(db);
    if (!h || !db.isOpen())
        return Result::failure(QStringLiteral("Det er ingen forbindelse til databasen."));
    // The client library reconnects in place on a ping when it may; it is only allowed
    // here, where the session is prepared again right after, never behind our back.
    my_bool on = 1;
    mysql_options(h, MYSQL_OPT_RECONNECT, &on);
    const int rc = mysql_ping(h);
    my_bool off = 0;
    mysql_options(h, MYSQL_OPT_RECONNECT, &off);
    if (rc != 0) {
        const QString err = QString::fromUtf8(mysql_error(h));
        return Result::failure(
                QStringLiteral("Forbindelsen til databasen er brutt og kan ikke gjenopprettes: ") +
                        err,
                err);
    }
    return prepareSession(db);
}

} // namespace DbConnection
