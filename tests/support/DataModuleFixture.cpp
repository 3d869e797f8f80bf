/*
 * Builds a data module over a freshly seeded test database and sets the program-wide log-on,
 * period and log globals to fixed values, so each test starts from the same user and the same
 * state. The constructor stops early when the database cannot be made, leaving only the error set.
 * The destructor releases the members in the reverse order of their creation and then clears the
 * rights, connection and log globals. scalar, exec, logTexts and tableChecksums read the database
 * and the log directly rather than through the module, so a test can check what the module stored.
 */
#include "DataModuleFixture.h"

#include "core/BasicRoutines.h"
#include "core/DataUnit.h"
#include "core/LogonState.h"
#include "core/ProgramLog.h"
#include "core/SettingsStore.h"

#include <QSqlError>
#include <QSqlQuery>

DataModuleFixture::DataModuleFixture()
{
    // When the database is invalid the other members stay null, so callers check isValid() before
    // using module() or prompt().
    m_database = std::make_unique<TestDatabase>(TestDatabase::WithSeed);
    if (!m_database->isValid()) {
        m_error = m_database->error();
        return;
    }
    m_settings = std::make_unique<TempSettings>();
    m_prompt = std::make_unique<ScriptedPrompt>();
    LoggingOn = true;
    VerboseLog = false;
    LogLines.clear();

    // The data-unit state is reset first, and the user and period values below are then set over
    // it.
    ResetDataUnitState();
    CurrentUserId = 1;
    CurrentGroupId = 147;
    UserInitials = QStringLiteral("HS");
    UserRealName = QStringLiteral("Håkon Sæther");
    UserDepartment = QStringLiteral("Administrasjon");
    UserCompanyId = 1;
    UserRights.clear();
    IsAdministrator = true;
    LogonInProgress = false;
    ConnectionState = 1;
    DocumentBlobMode = false;
    CalendarEntryDate = QDate();
    RoundPriceToKrone = false;
    RoundPriceToKrone4 = false;
    PeriodFrom = QStringLiteral("2026.11.01");
    PeriodTo = QStringLiteral("2026.11.30");
    EntryDateFilter.clear();

    // The module is made last, on the seeded connection, once every global above holds its test
    // value.
    m_module = std::make_unique<TDatabaseModule>(m_database->db());
}

DataModuleFixture::~DataModuleFixture()
{
    // The module goes first, while the database it was made on still exists.
    m_module.reset();
    m_prompt.reset();
    m_settings.reset();
    m_database.reset();
    IsAdministrator = false;
    UserRights.clear();
    ConnectionState = 0;
    LoggingOn = false;
    LogLines.clear();
}

QSqlDatabase DataModuleFixture::db() const
{
    return m_database->db();
}

QVariant DataModuleFixture::scalar(const QString &sql) const
{
    QSqlQuery q(db());
    if (!q.exec(sql)) {
        qWarning("%s: %s", qPrintable(sql), qPrintable(q.lastError().text()));
        return QVariant();
    }
    // An empty result and a failed statement both give a null QVariant; only the failure prints a
    // warning.
    return q.next() ? q.value(0) : QVariant();
}

bool DataModuleFixture::exec(const QString &sql) const
{
    QSqlQuery q(db());
    if (q.exec(sql))
        return true;
    qWarning("%s: %s", qPrintable(sql), qPrintable(q.lastError().text()));
    return false;
}

QStringList DataModuleFixture::logTexts() const
{
    QStringList texts;
    for (const QString &line : std::as_const(LogLines)) {
        // "dd.MM.yyyy hh:mm:ss text" (the time is left out at midnight)
        QString rest = line.mid(11);
        // mid(11) drops "dd.MM.yyyy "; for "14:05:09 Saved" position 2 is ':' and position 8 is '
        // ', so 9 more characters go and "Saved" is left, while a midnight line keeps its text
        // whole.
        if (rest.size() >= 9 && rest.at(2) == QLatin1Char(':') && rest.at(8) == QLatin1Char(' '))
            rest = rest.mid(9);
        texts << rest;
    }
    return texts;
}

QStringList DataModuleFixture::tableChecksums() const
{
    QStringList tables;
    QSqlQuery q(db());
    // The result of exec is not checked: on failure the loop finds no rows and the list comes back
    // empty.
    q.exec(QStringLiteral("SELECT TABLE_NAME FROM information_schema.TABLES WHERE "
                          "TABLE_SCHEMA=DATABASE() AND TABLE_TYPE='BASE TABLE' ORDER BY 1"));
    while (q.next())
        tables << q.value(0).toString();
    QStringList sums;
    for (const QString &t : std::as_const(tables)) {
        QSqlQuery c(db());
        c.exec(QStringLiteral("SELECT COUNT(*) FROM `%1`").arg(t));
        // A table whose count gives no row shows "?" in its place.
        const QString rows = c.next() ? c.value(0).toString() : QStringLiteral("?");
        c.exec(QStringLiteral("CHECKSUM TABLE `%1`").arg(t));
        // CHECKSUM TABLE returns the table name and then the checksum, so column 1 holds the
        // checksum.
        sums << t + QLatin1Char(' ') + rows + QLatin1Char(' ') +
                        (c.next() ? c.value(1).toString() : QStringLiteral("?"));
    }
    return sums;
}
