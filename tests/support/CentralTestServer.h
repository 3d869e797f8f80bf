#pragma once

#include "TestDatabase.h"

#include <QSqlDatabase>
#include <QString>
#include <QVariant>

// A central server for one test: a second fresh database on the test server holding the
// central tables (db/central.sql), and the settings that lead the central connection there.
class CentralTestServer
{
public:
    CentralTestServer();

    bool isValid() const { return m_valid; }
    QString error() const { return m_error; }
    QString name() const { return m_db.name(); }
    // A connection of the test's own to the central database.
    QSqlDatabase db() const { return m_db.db(); }

    // Writes "SQLUNIT_server", "SQLUNIT_username", "SQLUNIT_password" and "SQLUNIT_database"
    // into section "STANDARD" of the settings store (open it first).
    void pointSettingsHere() const;

    int addCompany(const QString &name, const QString &inifile = QString()) const;
    // passwords as typed; they are stored scrambled.
    int addContact(const QString &email, const QString &password, int activ, int companyId,
                   const QString &sqlHost, const QString &sqlDatabase, const QString &sqlUser,
                   const QString &sqlPassword, const QString &realname = QString()) const;
    // usertag: 0 leaves the scope empty.
    int addParameter(const QString &company, const QString &machine, const QString &user,
                     const QString &category, const QString &name, const QString &value,
                     int usertag) const;
    QVariant scalar(const QString &sql) const;

private:
    TestDatabase m_db;
    bool m_valid = false;
    QString m_error;
};
