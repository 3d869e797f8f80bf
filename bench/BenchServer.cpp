/*
 * Provides the benchmark's database server and its root connection. Server::open either takes the
 * socket from BV_BENCH_DB_SOCKET or starts a private server with the bash script, in a folder
 * named by the process id. It then registers one fixed-name root connection and creates and
 * selects a database also named by the pid. The destructor undoes this in reverse order: it drops
 * the database, removes the connection, then stops a self-started server and deletes its folder.
 * exec is the shared statement runner, and it prints each failure.
 */
#include "BenchServer.h"

#include "platform/DbConnection.h"
#include "platform/Result.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QSqlError>
#include <QSqlQuery>

#include <cstdio>

namespace Bench {

namespace {

// open registers the root connection under this name, and db() and the destructor look it up by
// the same name.
const QString ConnectionName = QStringLiteral("admin");

QString serverScript()
{
    // BV_SOURCE_DIR is joined to the literal at compile time, so the script path is fixed by the
    // build, not by the working directory.
    return QStringLiteral(BV_SOURCE_DIR "/scripts/dbserver.sh");
}

} // namespace

bool exec(const QSqlDatabase &db, const QString &sql)
{
    QSqlQuery q(db);
    if (!q.exec(sql)) {
        // Only the first 300 characters of the statement are printed, which keeps the long
        // generated INSERT ... SELECT statements readable.
        std::fprintf(stderr, "SQL-feil: %s\n%s\n", qPrintable(q.lastError().text()),
                     qPrintable(sql.left(300)));
        return false;
    }
    return true;
}

bool Server::open()
{
    const qint64 pid = QCoreApplication::applicationPid();
    m_socket = qEnvironmentVariable("BV_BENCH_DB_SOCKET");
    // fileFolder() lives under m_serverDir, which exists only for a server this object starts, so
    // this combination is refused before anything is started.
    if (!m_socket.isEmpty() && m_serverFiles) {
        std::fprintf(stderr,
                     "Filmappe for serveren krever en egen server (uten BV_BENCH_DB_SOCKET)\n");
        return false;
    }
    if (m_socket.isEmpty()) {
        // The pid keeps the folders of concurrent runs apart; fileFolder() needs m_serverDir, so
        // this must come first.
        m_serverDir = QStringLiteral("/tmp/bvbench-%1").arg(pid);
        QProcess start;
        if (m_serverFiles) {
            QDir().mkpath(fileFolder());
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert(QStringLiteral("BV_DB_FILE_FOLDER"), fileFolder());
            start.setProcessEnvironment(env);
        }
        start.setProcessChannelMode(QProcess::ForwardedChannels);
        start.start(QStringLiteral("bash"), {serverScript(), QStringLiteral("start"), m_serverDir});
        // waitForFinished(-1) has no time limit; a crash or a non-zero exit both fail, and
        // m_serverDir stays set so the destructor still runs stop.
        if (!start.waitForFinished(-1) || start.exitCode() != 0) {
            std::fprintf(stderr, "Kunne ikke starte MariaDB\n");
            return false;
        }
        m_socket = m_serverDir + QStringLiteral("/s");
    }
    DbConnection::Settings admin;
    admin.server = m_socket;
    admin.user = QStringLiteral("root");
    if (const Result r = DbConnection::open(ConnectionName, admin); !r) {
        std::fprintf(stderr, "%s\n", qPrintable(r.message()));
        return false;
    }
    // This is set before the CREATE so the connection is removed even when the CREATE fails; the
    // destructor's DROP ... IF EXISTS tolerates a database that was never made.
    m_connected = true;
    m_database = QStringLiteral("bench_%1").arg(pid);
    const QSqlDatabase admin_db = db();
    // USE makes the new database the connection's default, so later unqualified table names land
    // in it; && skips it after a failed CREATE.
    return exec(admin_db,
                QStringLiteral("CREATE DATABASE `%1` CHARACTER SET utf8mb4 COLLATE "
                               "utf8mb4_danish_ci")
                        .arg(m_database)) &&
            exec(admin_db, QStringLiteral("USE `%1`").arg(m_database));
}

QSqlDatabase Server::db() const
{
    return QSqlDatabase::database(ConnectionName);
}

Server::~Server()
{
    // The inner block lets the admin handle go out of scope before removeDatabase, because Qt
    // warns about removing a connection that still has handles.
    if (m_connected) {
        {
            QSqlDatabase admin = db();
            exec(admin, QStringLiteral("DROP DATABASE IF EXISTS `%1`").arg(m_database));
            admin.close();
        }
        QSqlDatabase::removeDatabase(ConnectionName);
    }
    if (!m_serverDir.isEmpty()) {
        // Only a server this object started is stopped; one named by BV_BENCH_DB_SOCKET keeps
        // running.
        QProcess::execute(QStringLiteral("bash"),
                          {serverScript(), QStringLiteral("stop"), m_serverDir});
        QDir(m_serverDir).removeRecursively();
    }
}

} // namespace Bench
