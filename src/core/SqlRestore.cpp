#include "core/SqlDump.h"
#include "core/SqlDumpFormat.h"

#include "platform/Prompt.h"
#include "platform/SqlScript.h"
#include "platform/SqlText.h"
#include "platform/TransactionScope.h"

#include <QDateTime>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>

#include <algorithm>

namespace SqlDump {

using Format::run;
using Format::StagedTable;

namespace {

const QString NothingChanged = QStringLiteral(" Ingenting er endret.");

// Where a comment line of the writer begins, -1 when the script has none.
qsizetype sectionAt(const QString &script, const char *line, qsizetype from = 0)
{
    const QString needle = QLatin1Char('\n') + QLatin1String(line) + QLatin1Char('\n');
    const qsizetype at = script.indexOf(needle, from);
    return at < 0 ? -1 : at + 1;
}

QString unquoted(const QString &identifier)
{
    return identifier.mid(1, identifier.size() - 2)
            .replace(QStringLiteral("``"), QStringLiteral("`"));
}

bool readTableLines(QStringView section, QList<StagedTable> *tables)
{
    static const QRegularExpression line(QStringLiteral("^-- tabell (`(?:[^`]|``)+`) fra "
                                                        "(`(?:[^`]|``)+`): (\\d+) rader$"));
    for (QStringView l : section.split(QLatin1Char('\n'))) {
        if (!l.startsWith(QLatin1String(Format::TableLine)))
            continue;
        const QRegularExpressionMatch m = line.match(l);
        if (!m.hasMatch())
            return false;
        tables->append(
                {unquoted(m.captured(1)), unquoted(m.captured(2)), m.captured(3).toLongLong()});
    }
    return true;
}

int lineOf(const QString &script, qsizetype at)
{
    return 1 + int(std::count(script.cbegin(), script.cbegin() + at, QLatin1Char('\n')));
}

// The statements of a part of the script, with their lines in the whole file; false with
// the line and the server's text at the first that fails.
bool runPart(const QSqlDatabase &db, const QList<SqlScript::Statement> &statements, int firstLine,
             int *failedLine, QString *error)
{
    for (const SqlScript::Statement &s : statements) {
        if (!run(db, s.text, error)) {
            *failedLine = firstLine + s.line - 1;
            return false;
        }
    }
    return true;
}

// A database name of our own beside the live one, at most the server's 64 characters.
QString keptName(const QString &live)
{
    const QString suffix = QStringLiteral("_gammel_") +
            QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd_HHmmss"));
    return live.left(64 - suffix.size()) + suffix;
}

} // namespace

Result readScriptFile(const QString &fileName, QString *text, BackupMark *mark)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return Result::failure(QStringLiteral("Kan ikke lese filen ") + fileName +
                                       QStringLiteral(": ") + file.errorString(),
                               file.errorString());
    const QByteArray bytes = file.readAll();
    file.close();
    *mark = checkBackupMark(bytes);
    if (*mark == BackupMark::Damaged)
        return Result::failure(QStringLiteral("Sikkerhetskopien ") + fileName +
                               QStringLiteral(" er ikke hel: filen er avkortet eller endret etter "
                                              "at den ble skrevet. Ingenting er kjørt, og "
                                              "databasen er som før."));
    int badLine = 0;
    if (!SqlScript::decode(bytes, text, &badLine))
        return Result::failure(QStringLiteral("Scriptet ") + fileName +
                               QStringLiteral(" er ikke gyldig UTF-8: ugyldig tegn på linje ") +
                               QString::number(badLine) + QStringLiteral(". Ingenting er kjørt."));
    return Result::success();
}

Result restoreDatabase(const QSqlDatabase &db, const QString &script, RestoredBackup *restored)
{
    WaitCursor wait(CursorShape::SqlWait);
    const Result damaged =
            Result::failure(QStringLiteral("Sikkerhetskopien er ikke hel.") + NothingChanged);
    if (TransactionScope::inTransaction(db))
        return Result::failure(QStringLiteral("Sikkerhetskopien kan ikke legges inn mens en "
                                              "annen lagring pågår.") +
                               NothingChanged);
    const qsizetype swapAt = sectionAt(script, Format::SwapSection);
    const qsizetype afterAt = swapAt < 0 ? -1 : sectionAt(script, Format::AfterSection, swapAt);
    QList<StagedTable> tables;
    if (afterAt < 0 || !readTableLines(QStringView(script).mid(swapAt, afterAt - swapAt), &tables))
        return damaged;

    const QString live = db.databaseName();
    QList<SqlScript::Statement> load;
    static const QRegularExpression use(QStringLiteral("^USE\\s+(`(?:[^`]|``)+`)$"));
    for (const SqlScript::Statement &s : SqlScript::split(script.left(swapAt))) {
        if (s.text.startsWith(QLatin1String("CREATE DATABASE ")))
            continue;
        const QRegularExpressionMatch m = use.match(s.text);
        if (!m.hasMatch()) {
            load << s;
            continue;
        }
        const QString named = unquoted(m.captured(1));
        if (named.compare(live, Qt::CaseInsensitive) != 0)
            return Result::failure(QStringLiteral("Sikkerhetskopien gjelder databasen ") + named +
                                   QStringLiteral(", ikke den tilkoblede databasen ") + live +
                                   QLatin1Char('.') + NothingChanged);
    }

    // The tables are filled beside the live ones; until the swap the live database is not
    // touched, and anything that fails takes the new database away again.
    const QString kept = keptName(live);
    const QString keptQ = SqlText::quoteIdentifier(kept);
    const QString liveQ = SqlText::quoteIdentifier(live);
    QString error;
    if (!run(db, QStringLiteral("CREATE DATABASE ") + keptQ, &error))
        return Result::failure(QStringLiteral("Kan ikke lage databasen ") + kept +
                                       QStringLiteral(" for sikkerhetskopien: ") + error +
                                       NothingChanged,
                               error);
    auto abandon = [&](const QString &message, const QString &detail) {
        run(db, QStringLiteral("USE ") + liveQ);
        run(db, QStringLiteral("DROP DATABASE ") + keptQ);
        return Result::failure(message + NothingChanged, detail);
    };
    int failedLine = 0;
    if (!run(db, QStringLiteral("USE ") + keptQ, &error) ||
        !runPart(db, load, 1, &failedLine, &error))
        return abandon(QStringLiteral("Sikkerhetskopien kan ikke legges inn: feil på linje ") +
                               QString::number(failedLine) + QStringLiteral(":\n") + error +
                               QLatin1Char('\n'),
                       error);
    qint64 rows = 0;
    for (const StagedTable &t : std::as_const(tables)) {
        QSqlQuery q(db);
        if (!q.exec(QStringLiteral("SELECT COUNT(*) FROM ") + SqlText::quoteIdentifier(t.staged)) ||
            !q.next() || q.value(0).toLongLong() != t.rows)
            return abandon(QStringLiteral("Sikkerhetskopien er ikke hel: tabellen ") + t.name +
                                   QStringLiteral(" har ikke de ") + QString::number(t.rows) +
                                   QStringLiteral(" radene den skal ha."),
                           q.lastError().text());
        rows += t.rows;
    }

    if (!run(db, QStringLiteral("USE ") + liveQ, &error))
        return abandon(QStringLiteral("Kan ikke bytte inn tabellene: ") + error, error);
    QSet<QString> existing;
    {
        QSqlQuery q(db);
        q.prepare(QStringLiteral("SELECT table_name FROM information_schema.tables "
                                 "WHERE table_schema=?"));
        q.addBindValue(live);
        if (!q.exec())
            return abandon(QStringLiteral("Kan ikke lese databasen ") + live + QLatin1Char('.'),
                           q.lastError().text());
        while (q.next())
            existing.insert(q.value(0).toString());
    }
    // One statement: the server swaps every table or none.
    QStringList pairs;
    for (const StagedTable &t : std::as_const(tables)) {
        const QString name = SqlText::quoteIdentifier(t.name);
        if (existing.contains(t.name))
            pairs << liveQ + QLatin1Char('.') + name + QStringLiteral(" TO ") + keptQ +
                            QLatin1Char('.') + name;
        pairs << keptQ + QLatin1Char('.') + SqlText::quoteIdentifier(t.staged) +
                        QStringLiteral(" TO ") + liveQ + QLatin1Char('.') + name;
    }
    if (!pairs.isEmpty() &&
        !run(db, QStringLiteral("RENAME TABLE ") + pairs.join(QStringLiteral(", ")), &error))
        return abandon(QStringLiteral("Kan ikke bytte inn tabellene: ") + error, error);
    if (restored)
        *restored = {kept, int(tables.size()), rows};

    const QString rest = script.mid(afterAt);
    if (!runPart(db, SqlScript::split(rest), lineOf(script, afterAt), &failedLine, &error))
        return Result::failure(QStringLiteral("Tabellene fra sikkerhetskopien er lagt inn, og de "
                                              "gamle ligger i databasen ") +
                                       kept +
                                       QStringLiteral(", men visningene og brukerne stoppet på "
                                                      "linje ") +
                                       QString::number(failedLine) + QStringLiteral(":\n") + error,
                               error);
    return Result::success();
}

} // namespace SqlDump
