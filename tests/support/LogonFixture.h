#pragma once

#include "ScriptedPrompt.h"
#include "TempSettings.h"
#include "TestDatabase.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>

class TDatabaseModule;

// A database account of the test server for one test, with every privilege on one database
// (or only what grant() gives); dropped when it goes. Names are unique per test run, so tests
// running in parallel never share one.
class TestDbAccount
{
public:
    explicit TestDbAccount(const QString &database, bool allPrivileges = true);
    ~TestDbAccount();
    TestDbAccount(const TestDbAccount &) = delete;
    TestDbAccount &operator=(const TestDbAccount &) = delete;

    bool isValid() const { return m_error.isEmpty(); }
    QString error() const { return m_error; }
    QString user() const { return m_user; }
    QString password() const { return m_password; }
    // Runs "GRANT <privileges> ON <what> TO" the account.
    bool grant(const QString &privileges, const QString &on);

private:
    bool adminExec(const QString &sql);
    QString m_user;
    QString m_password;
    QString m_error;
};

// The seed business on a fresh database and a data module made on a connection that is not
// open yet, as the program makes it before the log-on; a private settings store, a scripted
// prompt, the log on and empty, and the log-on state at its start values.
class LogonFixture
{
public:
    LogonFixture();
    ~LogonFixture();

    bool isValid() const { return m_error.isEmpty(); }
    QString error() const { return m_error; }

    TDatabaseModule *module() const { return m_module.get(); }
    ScriptedPrompt &prompt() { return *m_prompt; }
    TestDatabase &database() { return *m_database; }
    TempSettings &settings() { return *m_settings; }
    QString databaseName() const { return m_database->name(); }

    // One value of a statement run as the server's administrator (null after an error).
    QVariant scalar(const QString &sql) const;
    bool exec(const QString &sql) const;
    // Writes the saved log-on of section "RAVLO_SQL" (the password scrambled).
    static void saveLogon(const QString &user, const QString &password, const QString &server,
                          const QString &database);
    // The logged texts, without their date and time.
    static QStringList logTexts();
    // Whether the texts appear in the log in this order (others may lie between).
    static bool logHasInOrder(const QStringList &texts, QString *missing = nullptr);

private:
    std::unique_ptr<TestDatabase> m_database;
    std::unique_ptr<TempSettings> m_settings;
    std::unique_ptr<ScriptedPrompt> m_prompt;
    std::unique_ptr<TDatabaseModule> m_module;
    QString m_connection;
    QString m_error;
};

// Resets the log-on state of the program (also after a test).
void ResetLogonState();
