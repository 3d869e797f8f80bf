/*
 * Creates a fresh central database for one test and gives helpers to fill and query it. The
 * constructor stops at the first failure: no valid test database, an unreadable db/central.sql, or
 * a failed schema script. Each failure records its message in m_error, and m_valid is set only
 * when all three steps succeed. pointSettingsHere points the settings store at this database and
 * restores whatever section was current before. The add helpers share insertRow, which returns the
 * new row id or -1, and scalar reads single values back.
 */
#include "CentralTestServer.h"

#include "core/BasicRoutines.h"
#include "core/DatabaseSchema.h"
#include "core/SettingsStore.h"

#include <QFile>
#include <QSqlError>
#include <QSqlQuery>

CentralTestServer::CentralTestServer()
{
    if (!m_db.isValid()) {
        m_error = m_db.error();
        return;
    }
    // The script path is built from the BV_SOURCE_DIR environment variable; if it is unset, the
    // path becomes the absolute "/db/central.sql".
    QFile f(qEnvironmentVariable("BV_SOURCE_DIR") + QStringLiteral("/db/central.sql"));
    if (!f.open(QIODevice::ReadOnly)) {
        m_error = QStringLiteral("db/central.sql: ") + f.errorString();
        return;
    }
    const Result r = createSchemaFromScript(m_db.db(), QString::fromUtf8(f.readAll()));
    if (!r) {
        m_error = r.message() + QLatin1Char('\n') + r.detail();
        return;
    }
    m_valid = true;
}

void CentralTestServer::pointSettingsHere() const
{
    // The section is saved here and restored at the end, so the caller's current section is
    // unchanged after the four keys are written to the default section.
    const QString saved = CurrentIniSection;
    RegDefaultSection();
    RegWriteString(QStringLiteral("SQLUNIT_server"), TestDatabase::socketPath());
    RegWriteString(QStringLiteral("SQLUNIT_username"), QStringLiteral("root"));
    // The test server's administrator has no password: its scrambled form is not empty.
    RegWriteString(QStringLiteral("SQLUNIT_password"), ScramblePassword(QString()));
    RegWriteString(QStringLiteral("SQLUNIT_database"), name());
    RegSetSection(saved);
}

static int insertRow(const QSqlDatabase &db, const QString &sql, const QVariantList &values)
{
    // Values are bound by position, so their order must match the placeholders in sql; a failed
    // exec prints the statement and the driver error.
    QSqlQuery q(db);
    q.prepare(sql);
    for (const QVariant &v : values)
        q.addBindValue(v);
    if (!q.exec()) {
        qWarning("%s: %s", qPrintable(sql), qPrintable(q.lastError().text()));
        return -1;
    }
    return q.lastInsertId().toInt();
}

int CentralTestServer::addCompany(const QString &name, const QString &inifile) const
{
    // A null inifile is stored as SQL NULL, while an empty but non-null string is stored as an
    // empty value.
    return insertRow(
            db(), QStringLiteral("INSERT INTO `company` (`companyname`, `inifile`) VALUES (?, ?)"),
            {name, inifile.isNull() ? QVariant() : QVariant(inifile)});
}

int CentralTestServer::addContact(const QString &email, const QString &password, int activ,
                                  int companyId, const QString &sqlHost, const QString &sqlDatabase,
                                  const QString &sqlUser, const QString &sqlPassword,
                                  const QString &realname) const
{
    // Both the login password and the SQL password pass through ScramblePassword; every other
    // value is stored as given.
    return insertRow(db(),
                     QStringLiteral("INSERT INTO `contact` (`email`, `passwd`, `activ`, "
                                    "`companyid`, `SQL_hostname`, `SQL_database`, `SQL_user`, "
                                    "`SQL_passwd`, `realname`) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                     {email, ScramblePassword(password), activ, companyId, sqlHost, sqlDatabase,
                      sqlUser, ScramblePassword(sqlPassword), realname});
}

int CentralTestServer::addParameter(const QString &company, const QString &machine,
                                    const QString &user, const QString &category,
                                    const QString &name, const QString &value, int usertag) const
{
    // A usertag of 0 is bound as NULL, and any other value, including a negative one, is stored as
    // given.
    return insertRow(db(),
                     QStringLiteral("INSERT INTO `userparameters` (`company`, `machine`, `user`, "
                                    "`category`, `parametername`, `parametervalue`, `usertag`) "
                                    "VALUES (?, ?, ?, ?, ?, ?, ?)"),
                     {company, machine, user, category, name, value,
                      usertag == 0 ? QVariant() : QVariant(usertag)});
}

QVariant CentralTestServer::scalar(const QString &sql) const
{
    // An invalid QVariant is returned on a failed query and also when no row comes back, so
    // callers cannot tell these two cases apart.
    QSqlQuery q(db());
    if (!q.exec(sql) || !q.next())
        return QVariant();
    return q.value(0);
}
