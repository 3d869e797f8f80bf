#pragma once

#include <QString>
#include <QStringList>

// What the server was asked on one database while this lives, from the server's general query
// log: the statements of the database's connections (those open at the end and those that
// connected meanwhile). The log is the server's own, shared by every test of the run: the test
// programs that use it run one at a time (the CTest resource lock "bv_general_log"). It is
// switched off again when this ends, so the tests running beside are not logged; switchOff
// does the same for a program that ends while one is still alive.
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
    // The statements that write rows or tables (INSERT, UPDATE, DELETE, REPLACE, TRUNCATE, and
    // the statements that make, change or drop a table other than a temporary one); only those
    // naming the table first when one is given.
    QStringList writing(const QString &table = QString()) const;
    // Every statement, in the order the server was asked.
    QStringList statements() const;

    static void switchOff();

private:
    QString m_database;
    QString m_connection;
    QString m_error;
};

// The rights text a route is judged with: every table area with every letter but
// administration (which would grant what the text does not name), less the tables given.
QString EveryRightBut(const QStringList &tables);
