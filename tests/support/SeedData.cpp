/*
 * Fills a test database from seed.sql in the folder named by BV_TEST_DATA, after creating the
 * business schema on it, and copies seed.ini into the settings store. load returns an error text,
 * or an empty string on success.
 */
#include "SeedData.h"

#include "core/DatabaseSchema.h"
#include "core/SettingsStore.h"
#include "platform/IniFile.h"
#include "platform/SqlScript.h"

#include <QFile>
#include <QSqlError>
#include <QSqlQuery>

namespace SeedData {

QString scriptPath()
{
    const QString folder = qEnvironmentVariable("BV_TEST_DATA");
    return folder.isEmpty() ? QString() : folder + QStringLiteral("/seed.sql");
}

QString load(QSqlDatabase db)
{
    const QString path = scriptPath();
    if (path.isEmpty())
        return QStringLiteral("BV_TEST_DATA er ikke satt (kjør testen med ctest)");
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("Kan ikke lese %1: %2").arg(path, file.errorString());
    const QString script = QString::fromUtf8(file.readAll());

    // The schema is created before any seed statement runs.
    const Result schema = CreateBusinessSchema(db);
    if (!schema.ok())
        return schema.message() + QLatin1Char('\n') + schema.detail();

    const QList<SqlScript::Statement> statements = SqlScript::split(script);
    for (const SqlScript::Statement &statement : statements) {
        QSqlQuery q(db);
        // Stops at the first failing statement and reports its line in seed.sql; statements run
        // before it stay applied.
        if (!q.exec(statement.text)) {
            return QStringLiteral("%1 (seed.sql, linje %2)")
                    .arg(q.lastError().text())
                    .arg(statement.line);
        }
    }
    return QString();
}

bool applySettings()
{
    const QString folder = qEnvironmentVariable("BV_TEST_DATA");
    IniFile sample;
    // Returns false when the folder is unset, the file cannot be loaded or it has no sections;
    // nothing is written then.
    if (folder.isEmpty() || !sample.load(folder + QStringLiteral("/seed.ini")) ||
        sample.sectionNames().isEmpty())
        return false;
    for (const QString &section : sample.sectionNames()) {
        RegSetSection(section);
        for (const QString &key : sample.keys(section))
            RegWriteString(key, sample.value(section, key));
    }
    // Returns to the default section, so later writes do not land in the last seed section.
    RegDefaultSection();
    return true;
}

} // namespace SeedData
