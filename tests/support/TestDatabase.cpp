/*
 * Makes and drops uniquely named databases on the test server reached through BV_TEST_DB_SOCKET,
 * and wraps one database per fixture. An instance gets a fresh empty database or one from
 * SeededDatabases, then opens a root connection named "test_" plus the database name. Its
 * destructor closes every connection whose name starts with that, including the extra ones from
 * openExtraConnection, before giving the database back to the pool or dropping it.
 */
#include "TestDatabase.h"

#include "SeededDatabases.h"
#include "platform/DbConnection.h"

#include <QAtomicInt>
#include <QCoreApplication>
#include <QRandomGenerator>
#include <QSqlError>
#include <QSqlQuery>

namespace {
// Atomic, so databases made by different threads of one process get different numbers; the process
// id and a random part separate processes.
QAtomicInt g_counter;
}

QString TestDatabase::socketPath()
{
    return qEnvironmentVariable("BV_TEST_DB_SOCKET");
}

QSqlDatabase TestDatabase::openAdminConnection(const QString &connectionName,
                                               const QString &database)
{
    DbConnection::Settings settings;
    settings.server = socketPath();
    settings.database = database;
    settings.user = QStringLiteral("root");
    // A failure only prints a warning; callers find it by checking isOpen() on the handle
    // returned.
    const Result r = DbConnection::open(connectionName, settings);
    if (!r)
        qWarning("%s", qPrintable(r.message()));
    return QSqlDatabase::database(connectionName, false);
}

QString TestDatabase::createDatabase(QString *error)
{
    if (socketPath().isEmpty()) {
        *error = QStringLiteral("BV_TEST_DB_SOCKET er ikke satt (kjør testen med ctest)");
        return QString();
    }
    // For example, process 4321 making its first database gives "bvt_4321_0_583920", with a random
    // last part below 1000000.
    const QString name = QStringLiteral("bvt_%1_%2_%3")
                                 .arg(QCoreApplication::applicationPid())
                                 .arg(g_counter.fetchAndAddRelaxed(1))
                                 .arg(QRandomGenerator::global()->bounded(1000000));
    const QString connection = QStringLiteral("test_") + name + QStringLiteral("_admin");
    {
        QSqlDatabase admin = openAdminConnection(connection);
        if (!admin.isOpen()) {
            *error = admin.lastError().text();
        } else {
            QSqlQuery q(admin);
            if (!q.exec(QStringLiteral("CREATE DATABASE `%1` CHARACTER SET utf8mb4 COLLATE "
                                       "utf8mb4_danish_ci")
                                .arg(name)))
                *error = q.lastError().text();
        }
        admin.close();
    }
    QSqlDatabase::removeDatabase(connection);
    // The result depends on *error being empty on entry: a text already set by the caller makes
    // this return empty even when the database was made.
    return error->isEmpty() ? name : QString();
}

TestDatabase::TestDatabase()
{
    m_name = createDatabase(&m_error);
    connect();
}

TestDatabase::TestDatabase(Seed)
{
    m_name = SeededDatabases::take(&m_error);
    // m_seeded tells the destructor to give the database back to the pool instead of dropping it.
    m_seeded = !m_name.isEmpty();
    connect();
}

void TestDatabase::connect()
{
    // With no name, m_error already says why, and m_valid stays false.
    if (m_name.isEmpty())
        return;
    m_connection = QStringLiteral("test_") + m_name;
    QSqlDatabase db = openAdminConnection(m_connection, m_name);
    if (!db.isOpen()) {
        m_error = db.lastError().text();
        return;
    }
    m_valid = true;
}

TestDatabase::~TestDatabase()
{
    if (m_name.isEmpty())
        return;
    const QStringList names = QSqlDatabase::connectionNames();
    for (const QString &c : names) {
        // Every connection under this prefix is closed and removed first, as giveBack asks that
        // every connection of the test is closed.
        if (c.startsWith(m_connection)) {
            QSqlDatabase::database(c, false).close();
            QSqlDatabase::removeDatabase(c);
        }
    }
    if (m_seeded)
        SeededDatabases::giveBack(m_name);
    else
        dropDatabase(m_name);
}

void TestDatabase::dropDatabase(const QString &name)
{
    const QString connection = QStringLiteral("test_") + name + QStringLiteral("_drop");
    {
        QSqlDatabase admin = openAdminConnection(connection);
        if (admin.isOpen()) {
            QSqlQuery q(admin);
            // Grants on a database's tables outlive it: the triggers' account gets two with
            // every business database made, and a server kept from run to run gathers them.
            QStringList revokes;
            q.prepare(QStringLiteral("SELECT CONCAT('REVOKE ALL PRIVILEGES ON `', Db, '`.*', "
                                     "' FROM ', QUOTE(User), '@', QUOTE(Host)) FROM mysql.db "
                                     "WHERE Db = ? UNION ALL SELECT CONCAT('REVOKE ALL "
                                     "PRIVILEGES ON `', Db, '`.`', Table_name, '` FROM ', "
                                     "QUOTE(User), '@', QUOTE(Host)) FROM mysql.tables_priv "
                                     "WHERE Db = ?"));
            q.addBindValue(name);
            q.addBindValue(name);
            // The revokes and the drop report nothing: a failure here leaves the database or the
            // grants behind silently.
            if (q.exec())
                while (q.next())
                    revokes << q.value(0).toString();
            for (const QString &revoke : std::as_const(revokes))
                q.exec(revoke);
            q.exec(QStringLiteral("DROP DATABASE IF EXISTS `%1`").arg(name));
        }
        admin.close();
    }
    QSqlDatabase::removeDatabase(connection);
}

QSqlDatabase TestDatabase::db() const
{
    return QSqlDatabase::database(m_connection, false);
}

QSqlDatabase TestDatabase::openExtraConnection(const QString &connectionName) const
{
    return openAdminConnection(m_connection + QLatin1Char('_') + connectionName, m_name);
}

qint64 TestDatabase::sessionCounter(const QSqlDatabase &db, const char *name)
{
    QSqlQuery q(db);
    // The name goes into LIKE, so "_" and "%" in it act as wildcards and the first matching row's
    // value is returned; -1 when the statement fails or no row matches.
    if (!q.exec(QStringLiteral("SHOW SESSION STATUS LIKE '%1'").arg(QLatin1String(name))) ||
        !q.next())
        return -1;
    return q.value(1).toLongLong();
}
