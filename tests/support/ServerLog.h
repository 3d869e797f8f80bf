#pragma once

#include <QString>
#include <QStringList>

// What the server was asked on one database while this lives, from the server's general query
// log: the statements of the database's connections (those open at the end and those that
// connected meanwhile) that read a table. The log is the server's own, shared by every test
// program of the run: CTest runs the programs that use it one at a time (tests/CMakeLists.txt).
class ServerLog
{
public:
    explicit ServerLog(const QString &database);
    ~ServerLog();
    ServerLog(const ServerLog &) = delete;
    ServerLog &operator=(const ServerLog &) = delete;

    QString error() const { return m_error; }

    // The statements that read the table: a SELECT naming it after FROM or JOIN.
    QStringList reading(const QString &table) const;

    // Stops the server's logging, for the end of a test program.
    static void switchOff();

private:
    QString m_database;
    QString m_connection;
    QString m_error;
};

// The rights text a route is judged with: every table area with every letter but
// administration (which would grant what the text does not name), less the tables given.
QString EveryRightBut(const QStringList &tables);
