#pragma once

#include <QSqlDatabase>
#include <QString>

// A fresh database of its own for one test, on the private MariaDB that the CTest fixture
// started; dropped again when the object goes. Tests run in parallel, each on its own
// database.
class TestDatabase
{
public:
    TestDatabase();
    // The seed business (SeedData) in a database of its own, as the seed script leaves it,
    // from the program's seeded databases (SeededDatabases); given back to them when the object
    // goes.
    enum Seed { WithSeed };
    explicit TestDatabase(Seed);
    ~TestDatabase();
    TestDatabase(const TestDatabase &) = delete;
    TestDatabase &operator=(const TestDatabase &) = delete;

    bool isValid() const { return m_valid; }
    QString error() const { return m_error; }
    QString name() const { return m_name; }
    QSqlDatabase db() const;
    // Another connection to the same database (a second workstation).
    QSqlDatabase openExtraConnection(const QString &connectionName) const;

    static QString socketPath();
    // A status counter of the connection's own session ("Com_select", "Handler_read_key"),
    // -1 when the server does not answer.
    static qint64 sessionCounter(const QSqlDatabase &db, const char *name);
    // A connection as the server's administrator, to the given database (or none).
    static QSqlDatabase openAdminConnection(const QString &connectionName,
                                            const QString &database = QString());
    // Makes a new empty database with the business tables' character set; its name, or an
    // empty text with *error set.
    static QString createDatabase(QString *error);
    // Drops the database with the grants on it and its tables (the server keeps those).
    static void dropDatabase(const QString &name);

private:
    void connect();

    QString m_name;
    QString m_connection;
    bool m_valid = false;
    bool m_seeded = false;
    QString m_error;
};
