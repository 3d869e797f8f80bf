/*
 * Reads SQL script files and restores a whole backup written by writeDatabase. readScriptFile
 * checks the backup's end mark and hands back either the raw bytes or the decoded text.
 * restoreDatabase walks the backup in three parts: the statements before the swap section are sent
 * from the file's own bytes into a new database beside the live one; the swap section's table
 * lines give the row counts to check and the pairs for one RENAME TABLE; the part after it (views
 * and accounts) runs only once the swap is done. The triggers on `items` are dropped before that
 * swap and made again after it, and checkRestoreRights tests beforehand whether the account may
 * create the new database.
 */
#include "core/BasicRoutines.h"
#include "core/DatabaseSchema.h"
#include "core/FileErrors.h"
#include "core/FirstUseSetup.h"
#include "core/LogonState.h"
#include "core/ProgramLog.h"
#include "core/SqlDump.h"
#include "core/SqlDumpFormat.h"

#include "core/StatementExemptions.h"
#include "platform/DbConnection.h"
#include "platform/Prompt.h"
#include "platform/SqlQuery.h"
#include "platform/SqlScript.h"
#include "platform/SqlText.h"
#include "platform/StatementGate.h"
#include "platform/TransactionScope.h"

#include <QDateTime>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QSqlError>

#include <algorithm>

#include <mysql.h>

namespace SqlDump {

using Format::run;
using Format::StagedTable;

namespace {

// Added to each refusal that leaves the live database as it was; the leading space lets it follow
// the sentence before it.
const QString NothingChanged = QStringLiteral(" Ingenting er endret.");

// Where a comment line of the writer begins, -1 when the backup has none.
qsizetype sectionAt(const QByteArray &backup, const char *line, qsizetype from = 0)
{
    // The newlines on both sides make only a whole line match, not a longer line that starts the
    // same; the result is the offset just past the first newline, where the comment line itself
    // begins.
    const QByteArray needle = QByteArray("\n") + line + '\n';
    const qsizetype at = backup.indexOf(needle, from);
    return at < 0 ? -1 : at + 1;
}

// One statement of the backup: its byte offset in the file, its length without the closing ";",
// and the file line it starts on for error messages.
struct Piece
{
    qsizetype at = 0;
    qsizetype length = 0;
    int line = 0;
};

// The statements of the backup's first part as its writer lays them out: comment lines
// between statements, each statement ended by ";" outside quotes. They are sent from the
// file's own bytes: a large backup is neither decoded nor copied.
QList<Piece> loadStatements(QByteArrayView text)
{
    QList<Piece> out;
    int line = 1;
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n) {
        const char c = text[i];
        // Whitespace between statements is skipped, and each newline is counted so that
        // Piece::line stays the line in the whole file.
        if (c == '\n' || c == ' ' || c == '\t' || c == '\r') {
            line += c == '\n';
            ++i;
            continue;
        }
        // Only a "-- " at the start of a statement is a comment; i stops on the newline, so the
        // next pass counts it.
        if (text.sliced(i).startsWith("-- ")) {
            const qsizetype end = text.indexOf('\n', i);
            i = end < 0 ? n : end;
            continue;
        }
        Piece piece {i, 0, line};
        // Scans to the ";" that ends the statement. Inside '...', "..." or `...` a ";" does not
        // count, so in "INSERT ... VALUES ('a;b');" the statement ends at the last ";". A
        // backslash skips the next byte in text quotes but not in backticks, and a doubled quote
        // simply closes and opens again.
        for (; i < n && text[i] != ';'; ++i) {
            const char q = text[i];
            line += q == '\n';
            if (q != '\'' && q != '"' && q != '`')
                continue;
            for (++i; i < n && text[i] != q; ++i) {
                if (text[i] == '\\' && q != '`')
                    ++i;
                else
                    line += text[i] == '\n';
            }
        }
        piece.length = i - piece.at;
        out.append(piece);
        // Steps past the ";". A last statement with no ";" runs to the end of the text and is
        // still appended.
        ++i;
    }
    return out;
}

// Sends the bytes through the client library with an explicit length, so the statement needs
// neither a NUL terminator nor decoding. Any result set is stored and freed so the connection can
// take the next statement. mysql_errno is checked because a NULL from mysql_store_result can mean
// either no result set or a failed read. error must not be null.
bool runNative(MYSQL *handle, const char *sql, qsizetype length, QString *error)
{
    if (mysql_real_query(handle, sql, static_cast<unsigned long>(length)) == 0) {
        if (MYSQL_RES *result = mysql_store_result(handle))
            mysql_free_result(result);
        if (mysql_errno(handle) == 0)
            return true;
    }
    *error = QString::fromUtf8(mysql_error(handle));
    return false;
}

// Strips the outer backticks and undoubles the inner ones: "`a``b`" gives "a`b".
QString unquoted(const QString &identifier)
{
    return identifier.mid(1, identifier.size() - 2)
            .replace(QStringLiteral("``"), QStringLiteral("`"));
}

// Reads each line of the form "-- tabell `company` fra `bv_ny_company`: 12 rader" as {company,
// bv_ny_company, 12}. Other lines are passed over, but a line that starts like one and does not
// match makes the whole section unreadable.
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

// The 1-based line of a byte offset, found by counting the newlines before it.
int lineOf(const QByteArray &backup, qsizetype at)
{
    return 1 + int(std::count(backup.cbegin(), backup.cbegin() + at, '\n'));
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

const QString KeptMark = QStringLiteral("_gammel_");
const QString KeptTimeFormat = QStringLiteral("yyyyMMdd_HHmmss");

// The live name's part that a kept database's name begins with: the whole name fits the
// server's 64 characters.
QString keptPrefix(const QString &live)
{
    // KeptMark is 8 characters and the time format gives 15, so the live name is cut to 41
    // characters and the kept name is at most 64.
    return live.left(64 - int(KeptMark.size() + KeptTimeFormat.size()));
}

// The database the connection works on.
Result connectedDatabase(const QSqlDatabase &db, QString *live)
{
    SqlQuery q(db, &Exempt::BackupAndRestore);
    // DATABASE() is NULL when the session has no database selected, and that is refused like a
    // failed query.
    if (!q.exec(QStringLiteral("SELECT DATABASE()")) || !q.next() || q.isNull(0))
        return Result::failure(QStringLiteral("Kan ikke lese databasen.") + NothingChanged,
                               q.lastError().text());
    *live = q.value(0).toString();
    return Result::success();
}

// A database name of our own beside the live one, at most the server's 64 characters.
QString keptName(const QString &live)
{
    // For live "firma" this gives "firma_gammel_" followed by the 15-character date and time, to
    // the second.
    return keptPrefix(live) + KeptMark + QDateTime::currentDateTime().toString(KeptTimeFormat);
}

// The account the server checks the connection's rights for (CURRENT_USER), split in user
// and host; false when the server does not say.
bool currentAccount(const QSqlDatabase &db, QString *user, QString *host, bool *viaRole = nullptr)
{
    SqlQuery q(db, &Exempt::BackupAndRestore);
    // CURRENT_USER is the account the grants are looked up for, which can differ from the user
    // name the connection logged in with.
    if (!q.exec(QStringLiteral("SELECT CURRENT_USER(), CURRENT_ROLE()")) || !q.next())
        return false;
    const QString account = q.value(0).toString();
    // The last '@' splits the account, because a user name may itself hold '@': "bv@%" gives user
    // "bv" and host "%".
    const qsizetype at = account.lastIndexOf(QLatin1Char('@'));
    if (at < 0)
        return false;
    *user = account.left(at);
    *host = account.mid(at + 1);
    if (viaRole) {
        // MySQL 8 says "NONE" where MariaDB gives NULL.
        const QString role = q.value(1).toString();
        *viaRole = !q.isNull(1) && !role.isEmpty() && role != QLatin1String("NONE");
    }
    return true;
}

// The refusal of an account that may not make the database a restore fills.
Result missingRestoreRight(const QString &user, const QString &host, const QString &live,
                           const QString &kept, const QString &detail = QString())
{
    // Names the database the restore would fill and the grant pattern from keptDatabasesPattern
    // that covers every such database, not only this one.
    return Result::failure(
            QStringLiteral("Sikkerhetskopien kan ikke legges inn: databasebrukeren %1 har ikke "
                           "rettigheten CREATE på databasen %2, som tabellene fra "
                           "sikkerhetskopien fylles inn i før de byttes inn. Be databasens "
                           "administrator gi den retten (GRANT ALL PRIVILEGES ON `%3`.* TO "
                           "'%1'@'%4'), eller legg inn sikkerhetskopien med mariadb-klienten. På "
                           "den lokale databaseserveren gir oppsettsprogrammet "
                           "brevandolin6-oppsett retten neste gang det starter serveren.")
                            .arg(user, kept, keptDatabasesPattern(live), host) +
                    NothingChanged,
            detail);
}

} // namespace

Result readScriptFile(const QString &fileName, QString *text, BackupMark *mark, QByteArray *backup)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return Result::failure(QStringLiteral("Kan ikke lese filen ") + fileName +
                                       QStringLiteral(": ") + FileErrorWords(file),
                               file.errorString());
    QByteArray bytes = file.readAll();
    file.close();
    *mark = checkBackupMark(bytes);
    if (*mark == BackupMark::Damaged)
        return Result::failure(QStringLiteral("Sikkerhetskopien ") + fileName +
                               QStringLiteral(" er ikke hel: filen er avkortet eller endret etter "
                                              "at den ble skrevet. Ingenting er kjørt, og "
                                              "databasen er som før."));
    // A whole backup asked for as bytes is moved out undecoded, and text is left untouched.
    // Without backup, a whole backup is decoded like any script, and mark tells the caller what it
    // is.
    if (*mark == BackupMark::Whole && backup) {
        *backup = std::move(bytes);
        return Result::success();
    }
    int badLine = 0;
    if (!SqlScript::decode(bytes, text, &badLine))
        return Result::failure(QStringLiteral("Scriptet ") + fileName +
                               QStringLiteral(" er ikke gyldig UTF-8: ugyldig tegn på linje ") +
                               QString::number(badLine) + QStringLiteral(". Ingenting er kjørt."));
    return Result::success();
}

Result restoreDatabase(const QSqlDatabase &db, const QByteArray &backup, RestoredBackup *restored)
{
    WaitCursor wait(CursorShape::SqlWait);
    const Result damaged =
            Result::failure(QStringLiteral("Sikkerhetskopien er ikke hel.") + NothingChanged);
    // The restore runs CREATE DATABASE and RENAME TABLE, which the server commits implicitly, so
    // an open transaction of another save would be ended by them.
    if (TransactionScope::inTransaction(db))
        return Result::failure(QStringLiteral("Sikkerhetskopien kan ikke legges inn mens en "
                                              "annen lagring pågår.") +
                               NothingChanged);
    MYSQL *handle = DbConnection::nativeHandle(db);
    const qsizetype swapAt = sectionAt(backup, Format::SwapSection);
    // The after section is looked for only past the swap section, so a file that lacks either one,
    // or has them in the wrong order, counts as damaged.
    const qsizetype afterAt = swapAt < 0 ? -1 : sectionAt(backup, Format::AfterSection, swapAt);
    QList<StagedTable> tables;
    if (!handle || afterAt < 0 ||
        !readTableLines(QString::fromUtf8(backup.mid(swapAt, afterAt - swapAt)), &tables))
        return damaged;

    QString live;
    if (const Result read = connectedDatabase(db, &live); !read)
        return read;
    QList<Piece> load;
    static const QRegularExpression use(QStringLiteral("^USE\\s+(`(?:[^`]|``)+`)$"));
    // Statements before the swap section: CREATE DATABASE is dropped because the kept database is
    // made instead. USE is dropped after it is checked to name the connected database, with case
    // ignored. Everything else is kept, to run in the kept database.
    for (const Piece &p : loadStatements(QByteArrayView(backup.constData(), swapAt))) {
        const QByteArrayView text(backup.constData() + p.at, p.length);
        if (text.startsWith("CREATE DATABASE "))
            continue;
        if (!text.startsWith("USE ")) {
            load << p;
            continue;
        }
        const QRegularExpressionMatch m = use.match(QString::fromUtf8(text));
        if (!m.hasMatch())
            return damaged;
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
    if (!run(db, QStringLiteral("CREATE DATABASE ") + keptQ, &error)) {
        QString user;
        QString host;
        // ER_DBACCESS_DENIED_ERROR: the right is missing, and the account can be told which.
        if (mysql_errno(handle) == 1044 && currentAccount(db, &user, &host))
            return missingRestoreRight(user, host, live, kept, error);
        return Result::failure(QStringLiteral("Kan ikke lage databasen ") + kept +
                                       QStringLiteral(" for sikkerhetskopien.") + NothingChanged,
                               error);
    }
    // Switches back to the live database before dropping the kept one, so the session is not left
    // on a database that no longer exists. The result of either statement is ignored.
    auto abandon = [&](const QString &message, const QString &detail) {
        run(db, QStringLiteral("USE ") + liveQ);
        run(db, QStringLiteral("DROP DATABASE ") + keptQ);
        return Result::failure(message + NothingChanged, detail);
    };
    int failedLine = 0;
    bool loaded = run(db, QStringLiteral("USE ") + keptQ, &error);
    // Each statement must pass StatementGate and then goes to the server from the backup's bytes.
    // failedLine is set on every pass, so when the loop stops it holds the line of the statement
    // that failed.
    for (auto p = load.cbegin(); loaded && p != load.cend(); ++p) {
        loaded = StatementGate::allow(db, QString::fromUtf8(backup.constData() + p->at, p->length),
                                      &Exempt::BackupAndRestore) &&
                runNative(handle, backup.constData() + p->at, p->length, &error);
        failedLine = p->line;
    }
    if (!loaded)
        return abandon(QStringLiteral("Sikkerhetskopien kan ikke legges inn: feil på linje ") +
                               QString::number(failedLine) + QStringLiteral(".\n"),
                       error);
    qint64 rows = 0;
    // The session is still on the kept database, so the staged names are counted there. One table
    // off its listed count drops the whole restore.
    for (const StagedTable &t : std::as_const(tables)) {
        SqlQuery q(db, &Exempt::BackupAndRestore);
        if (!q.exec(QStringLiteral("SELECT COUNT(*) FROM ") + SqlText::quoteIdentifier(t.staged)) ||
            !q.next() || q.value(0).toLongLong() != t.rows)
            return abandon(QStringLiteral("Sikkerhetskopien er ikke hel: tabellen ") + t.name +
                                   QStringLiteral(" har ikke de ") + QString::number(t.rows) +
                                   QStringLiteral(" radene den skal ha."),
                           q.lastError().text());
        rows += t.rows;
    }

    // From here on the session works on the live database, where the later statements and the
    // triggers belong.
    if (!run(db, QStringLiteral("USE ") + liveQ, &error))
        return abandon(QStringLiteral("Kan ikke bytte inn tabellene."), error);
    // Which listed tables exist in the live database now: only those are moved out to the kept
    // database. A table that is new in the backup is only moved in, and live tables the backup
    // does not list stay as they are.
    QSet<QString> existing;
    {
        SqlQuery q(db, &Exempt::BackupAndRestore);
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
    // For an existing `items` the pairs read `live`.`items` TO `kept`.`items`,
    // `kept`.`bv_ny_items` TO `live`.`items`. RENAME TABLE works left to right, so the first pair
    // frees the name for the second.
    for (const StagedTable &t : std::as_const(tables)) {
        const QString name = SqlText::quoteIdentifier(t.name);
        if (existing.contains(t.name))
            pairs << liveQ + QLatin1Char('.') + name + QStringLiteral(" TO ") + keptQ +
                            QLatin1Char('.') + name;
        pairs << keptQ + QLatin1Char('.') + SqlText::quoteIdentifier(t.staged) +
                        QStringLiteral(" TO ") + liveQ + QLatin1Char('.') + name;
    }
    // A table with triggers cannot move to another database: the triggers that take the kept
    // line sums away are made again on the tables in place, and sums kept meanwhile go.
    const bool itemsMove = std::any_of(tables.cbegin(), tables.cend(), [&existing](const auto &t) {
        return t.name == QLatin1String("items") && existing.contains(t.name);
    });
    if (itemsMove) {
        if (const Result dropped = DropItemSumsTriggers(db); !dropped)
            return abandon(QStringLiteral("Kan ikke bytte inn tabellene: ") + dropped.message(),
                           dropped.detail());
    }
    // With no table lines there is nothing to swap, and the rename is passed over.
    if (!pairs.isEmpty() &&
        !run(db, QStringLiteral("RENAME TABLE ") + pairs.join(QStringLiteral(", ")), &error)) {
        // The failed rename left every table in place, so the triggers dropped above are made
        // again on the live `items`. Only when that works is the failure a plain "nothing
        // changed".
        const QString note = itemsMove ? makeItemSumsTriggersAgain(db) : QString();
        if (note.isEmpty())
            return abandon(QStringLiteral("Kan ikke bytte inn tabellene."), error);
        // The tables are as they were, their triggers not.
        run(db, QStringLiteral("DROP DATABASE ") + keptQ);
        return Result::failure(QStringLiteral("Kan ikke bytte inn tabellene. Tabellene er som "
                                              "før.\n") +
                                       note,
                               error);
    }
    // The triggers are made on the `items` that was just swapped in. A failure does not stop the
    // restore and is passed on in triggersNote.
    const QString triggersNote = itemsMove ? makeItemSumsTriggersAgain(db) : QString();
    // restored is filled before the views and accounts run, so a caller has the counts and the
    // kept database even when that last part fails.
    if (restored)
        *restored = {kept, int(tables.size()), rows, triggersNote};

    // The views and accounts are decoded and split as ordinary script text, and their lines are
    // counted from the file's start. The tables are already swapped, so a failure here is reported
    // without being undone.
    const QString rest = QString::fromUtf8(backup.mid(afterAt));
    if (!runPart(db, SqlScript::split(rest), lineOf(backup, afterAt), &failedLine, &error))
        return Result::failure(QStringLiteral("Tabellene fra sikkerhetskopien er lagt inn, og de "
                                              "gamle ligger i databasen ") +
                                       kept +
                                       QStringLiteral(", men visningene og brukerne stoppet på "
                                                      "linje ") +
                                       QString::number(failedLine) + QLatin1Char('.'),
                               error);
    return Result::success();
}

QString itemSumsTriggersNote(const QSqlDatabase &db)
{
    QString user = db.userName();
    QString host = QStringLiteral("localhost");
    // When the server does not give the account, the login user name and "localhost" stand in for
    // the message.
    currentAccount(db, &user, &host);
    bool mariaDb = true;
    {
        SqlQuery q(db, &Exempt::BackupAndRestore);
        // A VERSION() that mentions MariaDB picks the privilege name "SET USER", and anything else
        // gets "SET_USER_ID". If the query fails, MariaDB is assumed.
        if (q.exec(QStringLiteral("SELECT VERSION()")) && q.next())
            mariaDb = q.value(0).toString().contains(QLatin1String("MariaDB"), Qt::CaseInsensitive);
    }
    const QString setUser = mariaDb ? QStringLiteral("SET USER") : QStringLiteral("SET_USER_ID");
    const QString note =
            QStringLiteral("Triggerne som holder summene av varelinjene, kunne ikke lages igjen: "
                           "databasebrukeren %1 trenger rettighetene CREATE USER og %2 for å la "
                           "dem kjøre som kontoen %3. Til de er laget, leser hver summering alle "
                           "linjene i dokumentet på nytt.")
                    .arg(user, setUser, ItemSumsDefiner());
    // On the private server the set-up program can give the rights; elsewhere the note gives the
    // GRANT statement for the administrator.
    if (FirstUseSetup::isPrivateSocket(DatabaseServer, FirstUseSetup::privateServer()))
        return note +
                QStringLiteral(" Kjør oppsettsprogrammet brevandolin6-oppsett: det gir "
                               "databasebrukeren rettighetene og lager triggerne.");
    return note +
            QStringLiteral(" Be databasens administrator gi rettighetene (GRANT CREATE USER, %1 "
                           "ON *.* TO '%2'@'%3'); da lages triggerne neste gang en "
                           "sikkerhetskopi legges inn med «Kjør SQL fra fil».")
                    .arg(setUser, user, host);
}

QString makeItemSumsTriggersAgain(const QSqlDatabase &db)
{
    QStringList made;
    QString notMade;
    const Result sums = AddMissingItemSums(db, &made, &notMade);
    // Empty only when AddMissingItemSums succeeds and reports nothing it could not make. Otherwise
    // the reason is logged (what was not made, or the failure's message and detail) and the note
    // for the user is returned.
    if (sums && notMade.isEmpty())
        return QString();
    LogLine(QStringLiteral("Triggerne på items er ikke laget: ") +
            (sums ? notMade : sums.message() + QLatin1Char(' ') + sums.detail()));
    return itemSumsTriggersNote(db);
}

QString keptDatabasesPattern(const QString &live)
{
    // For live "firma" this is EscapeLike("firma_gammel_") followed by '%', so the '%' matches any
    // date and time after the mark.
    return EscapeLike(keptPrefix(live) + KeptMark) + QLatin1Char('%');
}

Result checkRestoreRights(const QSqlDatabase &db)
{
    QString live;
    if (const Result read = connectedDatabase(db, &live); !read)
        return read;
    QString user;
    QString host;
    bool viaRole = false;
    if (!currentAccount(db, &user, &host, &viaRole))
        return Result::success(); // the restore itself says what fails
    // The server matches a database's name against its grants as LIKE matches a pattern.
    const QString grantee = QStringLiteral("'%1'@'%2'").arg(user, host);
    const QString kept = keptName(live);
    SqlQuery q(db, &Exempt::BackupAndRestore);
    // Adds the global CREATE grants to the database-level CREATE grants whose TABLE_SCHEMA, read
    // as a LIKE pattern, matches the name a restore would give now.
    q.prepare(QStringLiteral("SELECT (SELECT COUNT(*) FROM information_schema.USER_PRIVILEGES "
                             "WHERE GRANTEE=? AND PRIVILEGE_TYPE='CREATE') + (SELECT COUNT(*) "
                             "FROM information_schema.SCHEMA_PRIVILEGES WHERE GRANTEE=? AND "
                             "PRIVILEGE_TYPE='CREATE' AND ? LIKE TABLE_SCHEMA)"));
    q.addBindValue(grantee);
    q.addBindValue(grantee);
    q.addBindValue(kept);
    // A failed query, any matching grant, or an active role lets the restore go on; only a
    // readable count of zero without a role is refused.
    if (!q.exec() || !q.next() || q.value(0).toInt() > 0 || viaRole)
        return Result::success();
    return missingRestoreRight(user, host, live, kept);
}

} // namespace SqlDump
