#pragma once

#include <QSqlDatabase>
#include <QString>

namespace Bench {

// Runs a statement; a failure is printed with the statement's start.
bool exec(const QSqlDatabase &db, const QString &sql);

// The database server of a benchmark: the one BV_BENCH_DB_SOCKET names, else a private
// MariaDB started for the run and stopped after it. open() connects as root (connection
// "admin") and makes a fresh database in Norwegian order, which the object drops again.
class Server
{
public:
    Server() = default;
    ~Server();
    Server(const Server &) = delete;
    Server &operator=(const Server &) = delete;

    bool open(); // prints why it failed
    QString socket() const { return m_socket; }
    QString database() const { return m_database; }
    QSqlDatabase db() const;

private:
    QString m_socket;
    QString m_serverDir;
    QString m_database;
    bool m_connected = false;
};

} // namespace Bench
