#pragma once

#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include <functional>

// The one gate every statement passes before it is sent: SqlQuery (platform/SqlQuery.h), the
// datasets' reads and writes and the few native sends (the streamed reads, the backup and the
// restore) all ask it first. The gate reads from the statement's own text which tables it
// reads, changes, adds to and deletes from, and asks the check the program installed whether
// the user logged on now may; a statement refused is not sent. It sends nothing of its own.
// scripts/check_statement_gate.sh fails the build's tests on a statement sent any other way.

// What one statement touches, as its text names the tables (in lower case, without a
// database name in front; one of another database, as information_schema, is left out).
struct StatementTables
{
    QStringList read; // FROM, JOIN, subqueries, the tables an UPDATE or DELETE only joins
    QStringList write; // UPDATE's changed tables, INSERT ... ON DUPLICATE KEY UPDATE
    QStringList insert; // INSERT INTO, REPLACE INTO
    QStringList remove; // DELETE FROM, REPLACE, TRUNCATE
    // The columns an UPDATE (or INSERT's ON DUPLICATE KEY UPDATE) assigns, as "table.column"
    // in lower case.
    QStringList columns;
    // CREATE, DROP, ALTER, RENAME, GRANT, REVOKE, LOCK, CALL and the like: only with a reason.
    bool schemaChange = false;
    // Such a change's first words in upper case ("CREATE TABLE", "DROP TRIGGER", "GRANT") and
    // every table it names (more rather than fewer).
    QString schemaVerb;
    QStringList schemaTables;
    // The statement may change how the server reads the text after it: an sql_mode with
    // ANSI_QUOTES or NO_BACKSLASH_ESCAPES, a character set of the client's text in which a
    // backslash may end a character, or a value of either the text does not show. The gate
    // would read what follows wrongly: only with a reason.
    bool changesReading = false;
    // SHOW, DESCRIBE, EXPLAIN, SET, transactions, dropping a temporary table, SELECT without a
    // table: touch no rows.
    bool touchesNoRows() const
    {
        return !schemaChange && !changesReading && read.isEmpty() && write.isEmpty() &&
                insert.isEmpty() && remove.isEmpty();
    }
};

namespace StatementGate {

// What an exemption lets pass: the kinds of rows its statements touch.
enum Touch : unsigned {
    Reads = 1,
    Changes = 2,
    Adds = 4,
    Deletes = 8,
};

// A reason for a statement to pass without the user's rights: work the program does for
// itself, not for the user. Every one is named, with its reason and what it lets pass, in
// core/StatementExemptions; a statement beyond that is the user's own.
struct Exemption
{
    const char *name;
    const char *reason;
    // A right the user must still have for the exemption to count ("A" on "user": work only
    // the user administrator may start); none when null.
    const char *area = nullptr;
    const char *letter = nullptr;
    // Any statement at all (the user administrator's own SQL); the fields below then say
    // nothing.
    bool anyStatement = false;
    // The rows it may touch (Touch bits) and the tables they are in (names in lower case
    // separated by blanks; every table when null).
    unsigned touches = 0;
    const char *tables = nullptr;
    // The columns an UPDATE under it may assign, as "table.column" separated by blanks; any
    // when null.
    const char *columns = nullptr;
    // The schema changes it may make, separated by "|": a change's first words
    // (StatementTables::schemaVerb), and after a ":" the tables it may name (a change that
    // names another of the business's tables, or none, is not one of them); none when null.
    const char *schema = nullptr;
    // A change of how the server reads later text (StatementTables::changesReading).
    bool changesReading = false;
};

StatementTables tablesOf(const QString &sql);

// The check the program installs: whether the statement may go out on db now. tell: the
// refusal is shown (once) and logged; otherwise the check is silent (a read ahead of need).
using Check = std::function<bool(const QSqlDatabase &db, const QString &sql,
                                 const Exemption *exemption, bool tell)>;
// Installs the check (an empty one lets every statement pass, as before any log-on and in
// the set-up program); returns the one it replaced.
Check install(Check check);

// Whether the statement may be sent; a refusal is told once and marks the turn (below).
bool allow(const QSqlDatabase &db, const QString &sql, const Exemption *exemption = nullptr);
// The same without telling anyone: for reads sent ahead of need.
bool permits(const QSqlDatabase &db, const QString &sql, const Exemption *exemption = nullptr);

// One box per refusal: once the gate has told a refusal, the error boxes that the refused
// statement's routine shows after it in the same turn of the event loop go to the log only
// (platform/Prompt asks). A test's scripted prompt forgets it when it starts.
bool refusalTold();
void noteRefusalTold();
void forgetRefusalTold();

// The text a refused statement's lastError() carries, for the log.
QString refusedText();

} // namespace StatementGate
