/*
 * Support for log-on tests. TestDbAccount creates a throwaway MySQL account through an
 * administrator connection and drops it in its destructor. LogonFixture seeds a fresh database,
 * loads the program defaults, resets the log-on globals and builds the data module on a named
 * QMYSQL connection that is left unopened, so the test drives the log-on itself. The fixture also
 * writes a saved log-on into the settings and reads the log. Account and connection names carry
 * the process id and an atomic counter, so fixtures running at the same time get distinct names.
 */
#include "LogonFixture.h"

#include "core/BasicRoutines.h"
#include "core/CentralServer.h"
#include "core/DataUnit.h"
#include "core/DesktopLook.h"
#include "core/LogonState.h"
#include "core/ProgramDefaults.h"
#include "core/ProgramLog.h"
#include "core/SettingsStore.h"

#include <QAtomicInt>
#include <QCoreApplication>
#include <QRandomGenerator>
#include <QSqlError>
#include <QSqlQuery>

namespace {
QAtomicInt g_accounts;
QAtomicInt g_connections;
} // namespace

// ---------------------------------------------------------------- TestDbAccount

TestDbAccount::TestDbAccount(const QString &database, bool allPrivileges)
{
    // Example: in process 4321 the third account made is "bvl4321_2".
    m_user = QStringLiteral("bvl%1_%2")
                     .arg(QCoreApplication::applicationPid())
                     .arg(g_accounts.fetchAndAddRelaxed(1));
    // bounded's upper end is exclusive, so the number always has six digits.
    m_password = QStringLiteral("Pw%1x").arg(QRandomGenerator::global()->bounded(100000, 999999));
    // When CREATE USER fails the error is kept and no grant is tried; the destructor still runs
    // DROP USER IF EXISTS.
    if (!adminExec(QStringLiteral("CREATE USER '%1'@'localhost' IDENTIFIED BY '%2'")
                           .arg(m_user, m_password)))
        return;
    if (allPrivileges)
        grant(QStringLiteral("ALL PRIVILEGES"), QStringLiteral("`%1`.*").arg(database));
}

TestDbAccount::~TestDbAccount()
{
    adminExec(QStringLiteral("DROP USER IF EXISTS '%1'@'localhost'").arg(m_user));
}

bool TestDbAccount::grant(const QString &privileges, const QString &on)
{
    return adminExec(
            QStringLiteral("GRANT %1 ON %2 TO '%3'@'localhost'").arg(privileges, on, m_user));
}

bool TestDbAccount::adminExec(const QString &sql)
{
    // The connection name is tied to the account, so administrator calls made for different
    // accounts do not share a connection.
    const QString name = QStringLiteral("account_admin_%1").arg(m_user);
    bool ok = false;
    {
        QSqlDatabase db = TestDatabase::openAdminConnection(name);
        QSqlQuery q(db);
        ok = q.exec(sql);
        // Only the first failure is kept as the account's error.
        if (!ok && m_error.isEmpty())
            m_error = sql + QStringLiteral(": ") + q.lastError().text();
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return ok;
}

// ---------------------------------------------------------------- LogonFixture

void ResetLogonState()
{
    // Clears the log-on globals and the data-unit state to their start values, so a log-on done by
    // one test does not carry into the next.
    ResetDataUnitState();
    LogonUserName.clear();
    LogonPassword.clear();
    DatabaseServer.clear();
    DatabaseName.clear();
    ConnectionState = 0;
    LogonInProgress = false;
    CloudLogonActive = false;
    CloudCompanyName.clear();
    CurrentUserId = 0;
    CurrentGroupId = 0;
    UserInitials.clear();
    UserRealName.clear();
    UserDepartment.clear();
    UserCompanyId = 0;
    UserEmail.clear();
    UserRights.clear();
    IsAdministrator = false;
    DocumentBlobMode = false;
    ProgramTerminating = false;
    WindowModeName.clear();
    EntryDateFilter.clear();
    ProgramArguments.clear();
}

LogonFixture::LogonFixture()
{
    m_database = std::make_unique<TestDatabase>(TestDatabase::WithSeed);
    if (!m_database->isValid()) {
        m_error = m_database->error();
        return;
    }
    m_settings = std::make_unique<TempSettings>();
    m_prompt = std::make_unique<ScriptedPrompt>();
    // The defaults are loaded before the reset, so for the globals the reset touches, the reset
    // values win.
    LoadProgramDefaults();
    ResetLogonState();
    LoggingOn = true;
    m_connection = QStringLiteral("logon_%1_%2")
                           .arg(QCoreApplication::applicationPid())
                           .arg(g_connections.fetchAndAddRelaxed(1));
    // addDatabase only registers the connection; it stays closed until the log-on under test opens
    // it.
    m_module = std::make_unique<TDatabaseModule>(
            QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"), m_connection));
}

LogonFixture::~LogonFixture()
{
    m_module.reset();
    // m_connection is empty when the constructor stopped early on a database error.
    if (!m_connection.isEmpty()) {
        // Passing false fetches the handle without opening it.
        QSqlDatabase::database(m_connection, false).close();
        QSqlDatabase::removeDatabase(m_connection);
    }
    CentralServer::release();
    m_prompt.reset();
    m_settings.reset();
    m_database.reset();
    ResetLogonState();
    LoggingOn = false;
    LogLines.clear();
}

QVariant LogonFixture::scalar(const QString &sql) const
{
    QSqlQuery q(m_database->db());
    if (!q.exec(sql)) {
        qWarning("%s: %s", qPrintable(sql), qPrintable(q.lastError().text()));
        return QVariant();
    }
    return q.next() ? q.value(0) : QVariant();
}

bool LogonFixture::exec(const QString &sql) const
{
    QSqlQuery q(m_database->db());
    if (q.exec(sql))
        return true;
    qWarning("%s: %s", qPrintable(sql), qPrintable(q.lastError().text()));
    return false;
}

void LogonFixture::saveLogon(const QString &user, const QString &password, const QString &server,
                             const QString &database)
{
    RegSetSection(QStringLiteral("RAVLO_SQL"));
    RegWriteString(QStringLiteral("Username"), user);
    // The password is stored scrambled, as the log-on reads it back.
    RegWriteString(QStringLiteral("Password"), ScramblePassword(password));
    RegWriteString(QStringLiteral("Servername"), server);
    RegWriteString(QStringLiteral("Database"), database);
    // Returns to the default section so later setting writes do not land under "RAVLO_SQL".
    RegDefaultSection();
}

QStringList LogonFixture::logTexts()
{
    QStringList texts;
    for (const QString &line : std::as_const(LogLines)) {
        // "dd.MM.yyyy hh:mm:ss text" (the time is left out at midnight)
        QString rest = line.mid(11);
        if (rest.size() >= 9 && rest.at(2) == QLatin1Char(':') && rest.at(8) == QLatin1Char(' '))
            rest = rest.mid(9);
        texts << rest;
    }
    return texts;
}

bool LogonFixture::logHasInOrder(const QStringList &texts, QString *missing)
{
    const QStringList log = logTexts();
    // Each search resumes after the previous match, so order matters and a log line counts once:
    // [A, B] on a log of [B, A, B] is found, while [B, B] on [A, B] fails with B as missing.
    qsizetype at = 0;
    for (const QString &t : texts) {
        while (at < log.size() && log.at(at) != t)
            ++at;
        if (at == log.size()) {
            if (missing)
                *missing = t;
            return false;
        }
        ++at;
    }
    return true;
}
