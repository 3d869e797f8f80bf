/*
 * Runs the administrator's SQL against the connected database: single statements, script files,
 * restores of whole backups, and full or per-table backups, logging each outcome. ReadSqlFile
 * reads a script, recognises a whole backup and refuses while a window is editing. runReadFile
 * then either restores the backup or splits the script into statements. A script of data
 * statements only runs in one transaction that is rolled back on failure. Any other statement
 * makes the whole script run after a full safety dump. After a change the session is prepared
 * again, missing triggers on `items` are remade and every window's data is reopened.
 */
#include "admin/SetupAdvanced.h"

#include "core/DataUnit.h"
#include "core/DatasetRights.h"
#include "core/FileErrors.h"
#include "core/ProgramLog.h"
#include "core/SqlDump.h"
#include "core/StatementExemptions.h"
#include "platform/DbConnection.h"
#include "platform/ErrorWords.h"
#include "platform/Prompt.h"
#include "platform/SqlQuery.h"
#include "platform/SqlScript.h"
#include "platform/TransactionScope.h"
#include "registers/StockLocations.h"

#include <QDateTime>
#include <QDir>
#include <QRegularExpression>
#include <QSqlError>

namespace {

// Converts native separators and adds a final slash, so "C:\Backup" gives "C:/Backup/". A folder
// that already ends in '/' stays as it is.
QString withSlash(const QString &folder)
{
    QString path = QDir::fromNativeSeparators(folder);
    if (!path.endsWith(QLatin1Char('/')))
        path += QLatin1Char('/');
    return path;
}

// The statement's text with an executable comment's wrapper ("/*!40101 ... */") taken off,
// so that what it does can be judged.
QString codeOf(const QString &statement)
{
    static const QRegularExpression wrapped(QStringLiteral("^/\\*M?!\\d*\\s*(.*?)\\s*\\*/$"),
                                            QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch m = wrapped.match(statement.trimmed());
    return m.hasMatch() ? m.captured(1) : statement.trimmed();
}

QString firstWord(const QString &code)
{
    // Leading parentheses and spaces are skipped, so "( select 1)" gives "SELECT". Code that
    // starts with any other character, such as a comment, gives an empty word, which
    // isDataStatement treats as self-committing.
    static const QRegularExpression word(QStringLiteral("^\\(*\\s*([A-Za-z_]+)"));
    return word.match(code).captured(1).toUpper();
}

// Statements a transaction can take back. Everything else (tables, views, accounts,
// locks, ...) commits the work before it by itself.
bool isDataStatement(const QString &code)
{
    static const QStringList data = {QStringLiteral("INSERT"), QStringLiteral("UPDATE"),
                                     QStringLiteral("DELETE"), QStringLiteral("REPLACE"),
                                     QStringLiteral("SELECT"), QStringLiteral("WITH"),
                                     QStringLiteral("SET"),    QStringLiteral("DO")};
    const QString w = firstWord(code);
    // SET of variables counts as data, but SET PASSWORD, SET ROLE, SET DEFAULT ROLE and SET
    // [GLOBAL] TRANSACTION do not. This test ignores case, while the list is compared with the
    // upper-cased first word.
    if (w == QLatin1String("SET"))
        return !code.contains(QRegularExpression(QStringLiteral("^SET\\s+(PASSWORD|ROLE|"
                                                                "DEFAULT\\s+ROLE|"
                                                                "(GLOBAL\\s+)?TRANSACTION)\\b"),
                                                 QRegularExpression::CaseInsensitiveOption));
    return data.contains(w);
}

// The database a "USE" or "CREATE DATABASE" names; empty for other statements.
QString databaseNamed(const QString &code, bool *isCreate)
{
    // USE must name only the database, backquoted or bare, so "USE `shop`" gives "shop". CREATE
    // DATABASE or SCHEMA may add IF NOT EXISTS and options, and a bare name there ends at a space,
    // ';' or '/'. *isCreate is set only on a match.
    static const QRegularExpression use(QStringLiteral("^USE\\s+(`([^`]+)`|(\\S+))\\s*$"),
                                        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression create(
            QStringLiteral("^CREATE\\s+(DATABASE|SCHEMA)\\s+(IF\\s+NOT\\s+EXISTS\\s+)?"
                           "(`([^`]+)`|([^\\s;/]+))"),
            QRegularExpression::CaseInsensitiveOption);
    QRegularExpressionMatch m = use.match(code);
    if (m.hasMatch()) {
        *isCreate = false;
        return m.captured(2).isEmpty() ? m.captured(3) : m.captured(2);
    }
    m = create.match(code);
    if (m.hasMatch()) {
        *isCreate = true;
        return m.captured(4).isEmpty() ? m.captured(5) : m.captured(4);
    }
    return QString();
}

Result statementFailure(const QString &fileName, const SqlScript::Statement &s, const SqlQuery &q,
                        const QString &after)
{
    // The server's detail is logged with the statement's line number. The returned message names
    // the file and line, and `after` tells the user what state the database is left in.
    const QString server = ErrorWords::serverDetail(q.lastError());
    LogLine(QStringLiteral("SQL-Script ERROR: ") + fileName);
    LogLine(QStringLiteral("SQL ERROR: linje ") + QString::number(s.line) + QStringLiteral(": ") +
            server);
    return Result::failure(ErrorWords::serverMessage(
                                   QStringLiteral("Feil i SQL-script ") + fileName +
                                           QStringLiteral(" på linje ") + QString::number(s.line),
                                   q.lastError()) +
                                   after,
                           server);
}

} // namespace

Result FullBackup(TDatabaseModule &m, const QString &folder, QString *file, QString *accountsNote)
{
    // The dump is always named backup.sql in the folder. *file is set before dumping so the caller
    // has the path even when the dump fails.
    const QString path = withSlash(folder) + QStringLiteral("backup.sql");
    if (file)
        *file = path;
    LogLine(QStringLiteral("SQL-BACKUP: Full backup av database ") + m.MyConnection.databaseName() +
            QStringLiteral(" til ") + path);
    const Result r = FullDump(m.MyConnection, path, accountsNote);
    if (!r)
        LogLine(QStringLiteral("SQL-BACKUP: FEIL: ") + r.message() +
                (r.detail().isEmpty() ? QString() : QStringLiteral(" (") + r.detail() + ')'));
    return r;
}

bool IsSecretStatement(const QString &statement)
{
    // Either word counts anywhere and in any case, even in a column named password_hint. Such
    // statements are kept out of the log, and their server detail is held back.
    return statement.contains(QLatin1String("IDENTIFIED"), Qt::CaseInsensitive) ||
            statement.contains(QLatin1String("PASSWORD"), Qt::CaseInsensitive);
}

// 3 rows with nothing kept and no note gives "Utført. Rader endret: 3.". The kept-database and
// note parts are added on their own lines.
QString SqlDoneText(int rowsChanged, const QString &keptDatabase, const QString &note)
{
    QString done = QStringLiteral("Utført. Rader endret: ") + QString::number(rowsChanged) +
            QLatin1Char('.');
    if (!keptDatabase.isEmpty())
        done += QStringLiteral("\nTabellene fra sikkerhetskopien er lagt inn. De gamle tabellene "
                               "er tatt vare på i databasen ") +
                keptDatabase + QStringLiteral("; slett den når du ikke lenger trenger dem.");
    if (!note.isEmpty())
        done += QLatin1Char('\n') + note;
    return done;
}

// *rowsChanged is zeroed first, so a failure reports no rows.
Result RunSqlStatement(TDatabaseModule &m, const QString &statement, int *rowsChanged)
{
    *rowsChanged = 0;
    WaitCursor wait(CursorShape::SqlWait);
    const bool secret = IsSecretStatement(statement);
    SqlQuery q(m.MyConnection, &Exempt::UserAdministratorSql);
    const bool ran = q.exec(statement);
    // The program's own statements after it are read by the gate as the session the program
    // prepared reads them: a change of how text is read stays with the statement typed.
    if (StatementGate::tablesOf(statement).changesReading)
        DbConnection::prepareSession(m.MyConnection);
    // The session was prepared again above whether or not the statement succeeded, because the
    // check looks only at its text.
    if (!ran) {
        // A statement with a password may be quoted in the server's words too.
        const QString server = secret ? QStringLiteral("(serverens melding holdes tilbake)")
                                      : ErrorWords::serverDetail(q.lastError());
        LogLine(QStringLiteral("SQL ERROR: ") +
                (secret ? QStringLiteral("(setning med passord)") : statement) +
                QStringLiteral(": ") + server);
        return Result::failure(
                ErrorWords::serverMessage(QStringLiteral("Feil i SQL"), q.lastError()), server);
    }
    *rowsChanged = qMax(0, q.numRowsAffected());
    if (q.isSelect())
        *rowsChanged = 0;
    return Result::success();
}

Result ReadSqlFile(TDatabaseModule &m, const QString &fileName, SqlFile *file)
{
    WaitCursor wait(CursorShape::SqlWait);
    *file = SqlFile();
    file->name = fileName;
    SqlDump::BackupMark mark = SqlDump::BackupMark::None;
    Result r = SqlDump::readScriptFile(fileName, &file->script, &mark, &file->backup);
    // Only a successful read with the whole-backup mark makes the file a restore. Any other script
    // runs statement by statement.
    file->isBackup = r && mark == SqlDump::BackupMark::Whole;
    // Every list is read again after the script: work being edited would be read over.
    if (r && AnyDatasetEditing(m))
        r = Result::refusal(QStringLiteral("Lagre eller avbryt endringene du holder på med før du "
                                           "kjører scriptet."));
    // Restore rights are checked only for backups, and only after the editing check, so a refusal
    // for editing comes first.
    if (r && file->isBackup)
        r = SqlDump::checkRestoreRights(m.MyConnection);
    // On any failure the file is emptied, so a caller that runs it anyway has nothing to run.
    if (!r) {
        LogLine(QStringLiteral("SQL-Script ERROR: ") + fileName);
        *file = SqlFile();
    }
    return r;
}

namespace {

// The triggers on `items` that the kept line sums rely on.
int itemsTriggerCount(const QSqlDatabase &db)
{
    SqlQuery q(db, &Exempt::UserAdministratorSql);
    if (!q.exec(QStringLiteral("SELECT COUNT(*) FROM information_schema.TRIGGERS WHERE "
                               "EVENT_OBJECT_SCHEMA = DATABASE() AND EVENT_OBJECT_TABLE = "
                               "'items'")) ||
        !q.next())
        return 0;
    return q.value(0).toInt();
}

Result runReadFile(TDatabaseModule &m, const SqlFile &file, const QString &backupFolder,
                   int *rowsChanged, QString *safetyFile, QString *keptDatabase, QString *note)
{
    WaitCursor wait(CursorShape::SqlWait);
    const QString &fileName = file.name;
    const QString &script = file.script;
    if (file.isBackup) {
        SqlDump::RestoredBackup restored;
        Result r = SqlDump::restoreDatabase(m.MyConnection, file.backup, &restored);
        // The session is prepared again whether or not the restore succeeded.
        DbConnection::prepareSession(m.MyConnection);
        // A non-empty keptIn means the tables were swapped even if a later step failed. The row
        // count, the kept database and the reopening therefore happen on failure too, with rows
        // above INT_MAX capped.
        if (!restored.keptIn.isEmpty()) {
            *rowsChanged = int(qMin<qint64>(restored.rows, INT_MAX));
            if (keptDatabase)
                *keptDatabase = restored.keptIn;
            LogLine(QStringLiteral("SQL-BACKUP: Sikkerhetskopien ") + fileName +
                    QStringLiteral(" er lagt inn; de gamle tabellene ligger i databasen ") +
                    restored.keptIn);
            // What every window shows was read from the tables swapped out.
            ReopenDatasetsForUser(m);
        }
        if (!r) {
            LogLine(QStringLiteral("SQL-Script ERROR: ") + fileName);
            LogLine(QStringLiteral("SQL ERROR: ") + r.detail());
            // The trigger note goes into the failure's message, or into *note on success.
            if (!restored.triggersNote.isEmpty())
                r = Result::failure(r.message() + QLatin1Char('\n') + restored.triggersNote,
                                    r.detail());
        } else if (note) {
            *note = restored.triggersNote;
        }
        return r;
    }

    const QString connected = m.MyConnection.databaseName();
    QList<SqlScript::Statement> toRun;
    bool selfCommitting = false;
    for (const SqlScript::Statement &s : SqlScript::split(script)) {
        const QString code = codeOf(s.text);
        // A wrapper with nothing inside, or a statement of only spaces, is skipped.
        if (code.isEmpty())
            continue;
        bool isCreate = false;
        const QString named = databaseNamed(code, &isCreate);
        // A USE or CREATE DATABASE that names the connected database, in any case, is dropped
        // rather than run. One that names another database refuses the whole script before any
        // statement runs.
        if (!named.isEmpty()) {
            if (named.compare(connected, Qt::CaseInsensitive) != 0) {
                LogLine(QStringLiteral("SQL-Script ERROR: ") + fileName);
                return Result::failure(QStringLiteral("Scriptet gjelder databasen ") + named +
                                       QStringLiteral(", ikke den tilkoblede databasen ") +
                                       connected + QStringLiteral(". Ingenting er kjørt."));
            }
            continue;
        }
        // A single statement that is not a data statement makes the whole script self-committing.
        selfCommitting = selfCommitting || !isDataStatement(code);
        toRun << s;
    }

    Result outcome;
    // changed tells whether the database may have been altered, which decides the trigger repair
    // and the reopening below.
    bool changed = false;
    // A script that replaces `items` (a backup of an earlier version) takes its triggers along.
    const int itemsTriggers = selfCommitting ? itemsTriggerCount(m.MyConnection) : 0;
    // itemsTriggers stays 0 for a transaction-only script, so the trigger check after it cannot
    // fire.
    if (!selfCommitting) {
        TransactionScope scope(m.MyConnection);
        if (!scope.isActive()) {
            LogLine(QStringLiteral("SQL-Script ERROR: ") + fileName);
            return Result::failure(QStringLiteral("Kan ikke starte scriptet."), scope.startError());
        }
        int rows = 0;
        for (const SqlScript::Statement &s : std::as_const(toRun)) {
            SqlQuery q(m.MyConnection, &Exempt::UserAdministratorSql);
            if (!q.exec(s.text)) {
                outcome = statementFailure(
                        fileName, s, q,
                        QStringLiteral("\nIngen endringer fra scriptet er lagret."));
                break;
            }
            if (!q.isSelect())
                rows += qMax(0, q.numRowsAffected());
        }
        // outcome is still success unless a statement failed. The commit then decides the result,
        // and *rowsChanged is set only after a successful commit.
        if (outcome) {
            outcome = scope.commit();
            if (outcome)
                *rowsChanged = rows;
            changed = outcome.ok();
        } else {
            // After a failure everything the script did is taken back, and changed stays false.
            scope.rollback();
        }
    } else {
        // What the script ends cannot be taken back by the server: the state before it is
        // kept in a file the administrator can run again. Restoring it here would also wipe
        // what other workstations saved since.
        const QString safety = QDir(backupFolder)
                                       .filePath(QStringLiteral("sikkerhetskopi-") +
                                                 QDateTime::currentDateTime().toString(
                                                         QStringLiteral("yyyyMMdd-HHmmss")) +
                                                 QStringLiteral(".sql"));
        // The name carries the date and time to the second, so runs in different seconds get
        // separate files in backupFolder.
        if (safetyFile)
            *safetyFile = safety;
        LogLine(QStringLiteral("SQL-BACKUP: Full backup av database ") + connected +
                QStringLiteral(" til ") + safety);
        // The folder is created first. If the dump fails, no statement of the script has run.
        QDir().mkpath(backupFolder);
        if (Result r = FullDump(m.MyConnection, safety); !r) {
            LogLine(QStringLiteral("SQL-BACKUP: FEIL: ") + r.message());
            LogLine(QStringLiteral("SQL-Script ERROR: ") + fileName);
            return Result::failure(QStringLiteral("Scriptet er ikke kjørt: sikkerhetskopien "
                                                  "før det kunne ikke tas.\n") +
                                           r.message(),
                                   r.detail());
        }
        int rows = 0;
        // changed is set before running, because statements that ran before a failure have already
        // committed.
        changed = !toRun.isEmpty();
        for (const SqlScript::Statement &s : std::as_const(toRun)) {
            SqlQuery q(m.MyConnection, &Exempt::UserAdministratorSql);
            if (!q.exec(s.text)) {
                outcome = statementFailure(
                        fileName, s, q,
                        QStringLiteral("\nDatabasen slik den var før scriptet er lagret i ") +
                                safety +
                                QStringLiteral(". Kjør den filen med «Kjør SQL fra fil» for å "
                                               "gå tilbake."));
                break;
            }
            if (!q.isSelect())
                rows += qMax(0, q.numRowsAffected());
        }
        if (outcome)
            *rowsChanged = rows;
    }
    // A script may change the session's modes (a backup sets its own): the program's own
    // work goes on with the session it expects.
    DbConnection::prepareSession(m.MyConnection);
    if (!changed)
        return outcome;
    // Fewer triggers on `items` than before the script means the script dropped some, so they are
    // made again. If any cannot be made, the message is added to a failed outcome; otherwise it
    // goes to *note, which gets empty text when all were made.
    if (itemsTriggerCount(m.MyConnection) < itemsTriggers) {
        const QString notMade = SqlDump::makeItemSumsTriggersAgain(m.MyConnection);
        if (!notMade.isEmpty() && !outcome)
            outcome = Result::failure(outcome.message() + QLatin1Char('\n') + notMade,
                                      outcome.detail());
        else if (note)
            *note = notMade;
    }
    // Every window reads its data again, since the script may have changed any table.
    ReopenDatasetsForUser(m);
    return outcome;
}

} // namespace

Result RunSqlFile(TDatabaseModule &m, const QString &fileName, const QString &backupFolder,
                  int *rowsChanged, QString *safetyFile, QString *keptDatabase, QString *note)
{
    *rowsChanged = 0;
    // The line is logged before reading, so a file that cannot be read still appears in the log.
    LogLine(QStringLiteral("Kjører SQL-script: ") + fileName);
    SqlFile file;
    if (Result r = ReadSqlFile(m, fileName, &file); !r)
        return r;
    return runReadFile(m, file, backupFolder, rowsChanged, safetyFile, keptDatabase, note);
}

// Runs a file already read by ReadSqlFile. The editing and restore-rights checks are made only
// there, not again here.
Result RunSqlFile(TDatabaseModule &m, const SqlFile &file, const QString &backupFolder,
                  int *rowsChanged, QString *safetyFile, QString *keptDatabase, QString *note)
{
    *rowsChanged = 0;
    LogLine(QStringLiteral("Kjører SQL-script: ") + file.name);
    return runReadFile(m, file, backupFolder, rowsChanged, safetyFile, keptDatabase, note);
}

Result TableBackup(TDatabaseModule &m, const QString &tableName, const QString &folder,
                   QString *file)
{
    const Result r = BackupLocationTable(m, tableName, folder, file);
    if (!r)
        LogLine(QStringLiteral("SQL-BACKUP: FEIL: ") + r.message());
    return r;
}
