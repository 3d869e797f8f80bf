/*
 * Turns the server's general query log on for the life of one object and reads back what one
 * database's connections sent. The constructor opens a root connection named after the database,
 * sends the log to the mysql.general_log table, switches it on and empties it; the destructor
 * switches it off and removes that connection. statements() gathers the thread ids of the
 * database's connections and keeps only their logged queries, split at semicolons; reading() and
 * writing() filter that list with patterns. EveryRightBut builds a rights text from TableNames.
 */
#include "ServerLog.h"

#include "TestDatabase.h"

#include "core/DataUnit.h"
#include "platform/SqlText.h"

#include <QRegularExpression>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>

ServerLog::ServerLog(const QString &database)
    : m_database(database), m_connection(QStringLiteral("serverlog_") + database)
{
    // Each failing statement overwrites m_error, so it holds the last failure's text, and the
    // statements after a failure still run.
    QSqlDatabase admin = TestDatabase::openAdminConnection(m_connection);
    QSqlQuery q(admin);
    // The order matters: output goes to the table before logging starts, and the truncation
    // empties what earlier logging left, so statements() sees only what came after this point.
    for (const char *sql : {"SET GLOBAL log_output='TABLE'", "SET GLOBAL general_log=1",
                            "TRUNCATE TABLE mysql.general_log"}) {
        if (!q.exec(QString::fromLatin1(sql)))
            m_error = q.lastError().text();
    }
}

ServerLog::~ServerLog()
{
    // The log takes every statement of every test running beside this one.
    QSqlQuery(QSqlDatabase::database(m_connection, false))
            .exec(QStringLiteral("SET GLOBAL general_log=0"));
    // No handle to the connection is left in scope when removeDatabase runs, so it is closed and
    // removed without an open handle.
    QSqlDatabase::database(m_connection, false).close();
    QSqlDatabase::removeDatabase(m_connection);
}

void ServerLog::switchOff()
{
    // A connection of its own, so this works with no ServerLog alive.
    const QString name = QStringLiteral("serverlog_off");
    {
        QSqlDatabase admin = TestDatabase::openAdminConnection(name);
        QSqlQuery(admin).exec(QStringLiteral("SET GLOBAL general_log=0"));
        admin.close();
    }
    QSqlDatabase::removeDatabase(name);
}

QStringList ServerLog::statements() const
{
    QSqlQuery q(QSqlDatabase::database(m_connection, false));
    QSet<qint64> threads;
    // The connections whose current database is this one when statements() is called.
    q.prepare(QStringLiteral("SELECT ID FROM information_schema.PROCESSLIST WHERE DB=?"));
    q.addBindValue(m_database);
    q.exec();
    while (q.next())
        threads.insert(q.value(0).toLongLong());
    // The database's own connections only: a name is a whole word there, and "_" in it is no
    // wildcard ("user@host on db using Socket" for a connect, the name alone for a change).
    q.prepare(QStringLiteral("SELECT thread_id FROM mysql.general_log WHERE "
                             "(command_type='Connect' AND CONVERT(argument USING utf8mb4) LIKE %1) "
                             "OR (command_type='Init DB' AND CONVERT(argument USING utf8mb4)=?)")
                      .arg(SqlText::likePattern(QStringLiteral(" on ") + m_database +
                                                QLatin1Char(' '))));
    // The second bound value matches an "Init DB" line, a switch to the database, only when its
    // whole argument is the name.
    q.addBindValue(m_database);
    q.exec();
    while (q.next())
        threads.insert(q.value(0).toLongLong());
    QStringList found;
    q.exec(QStringLiteral("SELECT thread_id, CONVERT(argument USING utf8mb4) FROM "
                          "mysql.general_log WHERE command_type IN ('Query','Execute')"));
    while (q.next()) {
        // Lines of threads not found above belong to other databases and are skipped.
        if (!threads.contains(q.value(0).toLongLong()))
            continue;
        // A batch of statements (the log-on's first pages) is judged statement by statement.
        for (const QString &part : q.value(1).toString().split(QLatin1Char(';'))) {
            const QString statement = part.trimmed();
            if (!statement.isEmpty())
                found << statement;
        }
    }
    return found;
}

QStringList ServerLog::reading(const QString &table) const
{
    // The table name goes into the pattern as given; the lookahead stops a longer name from
    // counting, so for "konto", "SELECT * FROM `konto` WHERE" matches but "SELECT * FROM
    // konto_linje" does not.
    const QRegularExpression reads(
            QStringLiteral("\\b(?:FROM|JOIN)\\s+`?%1`?(?![A-Za-z0-9_$])").arg(table),
            QRegularExpression::CaseInsensitiveOption);
    QStringList found;
    for (const QString &statement : statements()) {
        // Only statements starting with "select" or "(select" count, so an INSERT ... SELECT FROM
        // the table is not a read here.
        const bool select = statement.startsWith(QLatin1String("select"), Qt::CaseInsensitive) ||
                statement.startsWith(QLatin1String("(select"), Qt::CaseInsensitive);
        if (select && reads.match(statement).hasMatch())
            found << statement;
    }
    return found;
}

QStringList ServerLog::writing(const QString &table) const
{
    // With no table, any plain or backquoted name after the verb counts; with one, the same
    // lookahead as in reading() keeps "konto" from matching "konto_linje".
    const QString name = table.isEmpty() ? QStringLiteral("`?[A-Za-z0-9_$]+`?")
                                         : QStringLiteral("`?%1`?(?![A-Za-z0-9_$])").arg(table);
    // Anchored at the start, so only the statement's first words decide; "CREATE TEMPORARY TABLE
    // x" does not match because TEMPORARY stands between CREATE and TABLE.
    const QRegularExpression writes(
            QStringLiteral("^(?:INSERT(?:\\s+IGNORE)?(?:\\s+INTO)?|REPLACE(?:\\s+INTO)?|UPDATE|"
                           "DELETE\\s+FROM|TRUNCATE(?:\\s+TABLE)?|(?:CREATE|ALTER|DROP)\\s+"
                           "TABLE(?:\\s+IF\\s+(?:NOT\\s+)?EXISTS)?|RENAME\\s+TABLE)\\s+") +
                    name,
            QRegularExpression::CaseInsensitiveOption);
    QStringList found;
    for (const QString &statement : statements()) {
        if (writes.match(statement).hasMatch())
            found << statement;
    }
    return found;
}

QString EveryRightBut(const QStringList &tables)
{
    QString rights;
    // Each area not given and not "unknown" adds "=RWDIF;": with areas a, b and unknown and tables
    // [b], the text is "a=RWDIF;".
    for (const QString &area : TableNames) {
        if (!tables.contains(area) && area != QLatin1String("unknown"))
            rights += area + QStringLiteral("=RWDIF;");
    }
    return rights;
}
