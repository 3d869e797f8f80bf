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

    // Before open(): the private server may read files from fileFolder() (LOAD DATA INFILE);
    // refused with a server the environment names.
    void allowServerFiles() { m_serverFiles = true; }
    QString fileFolder() const { return m_serverDir + QStringLiteral("/files"); }
    bool open(); // prints why it failed
    QString socket() const { return m_socket; }
    QString database() const { return m_database; }
    QSqlDatabase db() const;

private:
    QString m_socket;
    QString m_serverDir;
    QString m_database;
    bool m_connected = false;
    bool m_serverFiles = false;
};

} // namespace Bench
