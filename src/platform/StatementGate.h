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
    // SHOW, DESCRIBE, EXPLAIN, SET, transactions, dropping a temporary table, SELECT without a
    // table: touch no rows.
    bool touchesNoRows() const
    {
        return !schemaChange && read.isEmpty() && write.isEmpty() && insert.isEmpty() &&
                remove.isEmpty();
    }
};

namespace StatementGate {

// A reason for a statement to pass without the user's rights: work the program does for
// itself, not for the user. Every one is named, with its reason, in core/StatementExemptions.
struct Exemption
{
    const char *name;
    const char *reason;
    // A right the user must still have for the exemption to count ("A" on "user": work only
    // the user administrator may start); none when null.
    const char *area = nullptr;
    const char *letter = nullptr;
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
