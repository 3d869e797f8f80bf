// The statement gate's check of the user's rights, and its named exemptions.

#include "core/StatementExemptions.h"

#include "core/AccessRights.h"
#include "core/CentralServer.h"
#include "core/DataUnit.h"
#include "core/DatabaseSchema.h"
#include "core/DeleteRight.h"
#include "core/FirstUseSetup.h"
#include "core/LogonState.h"
#include "core/ProgramLog.h"
#include "platform/Prompt.h"

#include <QSet>

#include <algorithm>

namespace Exempt {

using StatementGate::Adds;
using StatementGate::Changes;
using StatementGate::Deletes;
using StatementGate::Reads;

const StatementGate::Exemption LogOn {
        .name = "LogOn",
        .reason = "the log-on reads the rights themselves",
        .touches = Reads | Changes,
        .tables = "users",
        .columns = "users.logoncount",
};
const StatementGate::Exemption Numbering {
        .name = "Numbering",
        .reason = "numbers stay unique",
        .touches = Reads,
        .tables = "orders offer po invoice entries items",
};
const StatementGate::Exemption UserAdministratorSql {
        .name = "UserAdministratorSql",
        .reason = "the user administrator's own SQL",
        .area = "user",
        .letter = "A",
        .anyStatement = true,
};
const StatementGate::Exemption BackupAndRestore {
        .name = "BackupAndRestore",
        .reason = "the user administrator's backup and restore",
        .area = "user",
        .letter = "A",
        .touches = Reads,
        .schema = "CREATE DATABASE|DROP DATABASE|CREATE TABLE|DROP TABLE:|RENAME TABLE|"
                  "CREATE VIEW|CREATE USER|GRANT",
        .changesReading = true,
};
const StatementGate::Exemption ServerAccounts {
        .name = "ServerAccounts",
        .reason = "the user administrator's server accounts",
        .area = "user",
        .letter = "A",
        .schema = "CREATE USER|GRANT|DROP USER",
};
const StatementGate::Exemption Setup {
        .name = "Setup",
        .reason = "the set-up of the database",
        .touches = Reads | Changes | Adds | Deletes,
        .schema = "CREATE DATABASE|CREATE TABLE|ALTER TABLE|CREATE TRIGGER|DROP TRIGGER|"
                  "CREATE USER|ALTER USER|GRANT|DROP TABLE:",
        .changesReading = true,
};
const StatementGate::Exemption ItemSums {
        .name = "ItemSums",
        .reason = "the triggers that keep the sums of item lines",
        .area = "user",
        .letter = "A",
        .schema = "CREATE TABLE:|CREATE TRIGGER:items|DROP TRIGGER|CREATE USER|"
                  "GRANT:items itemsums",
};

} // namespace Exempt

QString RightsAreaOfTable(const QString &table)
{
    static const QSet<QString> business = [] {
        QSet<QString> names;
        for (const QString &t : businessTableNames())
            names.insert(t.toLower());
        return names;
    }();
    if (table == QLatin1String("itemsums") || table.startsWith(QLatin1String("bv_")))
        return QString();
    if (table == QLatin1String("document_blob"))
        return QStringLiteral("document");
    if (business.contains(table))
        return table;
    // The business makes no tables but its stock locations' (CREATE TABLE ... LIKE product).
    return QStringLiteral("product");
}

namespace {
namespace gaterights {

// Item-line columns whose change moves stock or says it has moved.
bool movesStock(const QString &tableColumn)
{
    return tableColumn == QLatin1String("items.itemdelivered") ||
            tableColumn == QLatin1String("items.volume");
}

enum class Missing { None, Read, Write, Insert, Delete, Stock, Schema, Reading, Administer };

struct Verdict
{
    Missing missing = Missing::None;
    QString area;
    // The exemption the statement was sent under and went beyond.
    const char *beyond = nullptr;
};

Verdict judge(const StatementTables &t)
{
    if (t.touchesNoRows())
        return {};
    if (t.schemaChange)
        return {Missing::Schema, QString()};
    if (t.changesReading)
        return {Missing::Reading, QString()};
    const struct
    {
        const QStringList *tables;
        const char *letter;
        Missing missing;
    } needs[] = {
            {&t.remove, "D", Missing::Delete},
            {&t.insert, "I", Missing::Insert},
            {&t.write, "W", Missing::Write},
            {&t.read, "R", Missing::Read},
    };
    for (const auto &need : needs) {
        for (const QString &table : *need.tables) {
            const QString area = RightsAreaOfTable(table);
            if (!area.isEmpty() && !HasRight(area, QString::fromLatin1(need.letter)))
                return {need.missing, area};
        }
    }
    for (const QString &column : t.columns) {
        if (movesStock(column) && !HasWriteRight(QStringLiteral("product")))
            return {Missing::Stock, QStringLiteral("product")};
    }
    return {};
}

QStringList namesOf(const char *text)
{
    return QString::fromLatin1(text).split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

// Whether every table of names that the gate guards is one of allowed (any when null).
bool tablesAllowed(const QStringList &names, const char *allowed)
{
    if (!allowed)
        return true;
    const QStringList list = namesOf(allowed);
    return std::all_of(names.cbegin(), names.cend(), [&list](const QString &t) {
        return RightsAreaOfTable(t).isEmpty() || list.contains(t);
    });
}

// Whether the schema change is one of the exemption's: its first words, and when the entry
// lists tables, it names a table and of the business's tables only those.
bool schemaAllowed(const StatementTables &t, const char *schema)
{
    if (!schema)
        return false;
    for (const QString &entry : QString::fromLatin1(schema).split(QLatin1Char('|'))) {
        const qsizetype colon = entry.indexOf(QLatin1Char(':'));
        if ((colon < 0 ? entry : entry.left(colon)) != t.schemaVerb)
            continue;
        if (colon < 0)
            return true;
        if (!t.schemaTables.isEmpty() &&
            tablesAllowed(t.schemaTables, qPrintable(entry.mid(colon + 1))))
            return true;
    }
    return false;
}

// Whether the statement is one the exemption lets pass.
bool withinAllowance(const StatementGate::Exemption &e, const StatementTables &t)
{
    if (e.anyStatement)
        return true;
    if (t.changesReading && !e.changesReading)
        return false;
    if (t.schemaChange && !schemaAllowed(t, e.schema))
        return false;
    const struct
    {
        const QStringList *tables;
        unsigned touch;
    } kinds[] = {
            {&t.read, StatementGate::Reads},
            {&t.write, StatementGate::Changes},
            {&t.insert, StatementGate::Adds},
            {&t.remove, StatementGate::Deletes},
    };
    for (const auto &kind : kinds) {
        const bool guarded =
                std::any_of(kind.tables->cbegin(), kind.tables->cend(),
                            [](const QString &n) { return !RightsAreaOfTable(n).isEmpty(); });
        if (guarded && !(e.touches & kind.touch))
            return false;
        if (!tablesAllowed(*kind.tables, e.tables))
            return false;
    }
    if (e.columns) {
        const QStringList columns = namesOf(e.columns);
        for (const QString &c : t.columns) {
            if (!RightsAreaOfTable(c.section(QLatin1Char('.'), 0, 0)).isEmpty() &&
                !columns.contains(c))
                return false;
        }
    }
    return true;
}

// A statement under an exemption passes when the exemption covers it (and the user holds the
// right the exemption asks for); one beyond it is the user's own and judged by the user's
// rights.
Verdict verdictOf(const QString &sql, const StatementGate::Exemption *e)
{
    // The user administrator's own SQL is not read: its exemption allows any statement.
    const StatementTables t =
            e && e->anyStatement ? StatementTables() : StatementGate::tablesOf(sql);
    if (!e)
        return judge(t);
    if (!withinAllowance(*e, t)) {
        Verdict v = judge(t);
        v.beyond = e->name;
        return v;
    }
    if (!e->area || HasRight(QString::fromLatin1(e->area), QString::fromLatin1(e->letter)))
        return {};
    return {Missing::Administer, QString::fromLatin1(e->area)};
}

void tell(const Verdict &v)
{
    if (v.missing == Missing::None)
        return;
    if (v.beyond)
        LogLine(QStringLiteral("Unntaket ") + QLatin1String(v.beyond) +
                QStringLiteral(" gjelder ikke setningen; brukerens rettigheter gjelder"));
    switch (v.missing) {
    case Missing::None:
        return;
    case Missing::Read:
        LogLine(QStringLiteral("INGEN TILGANG TIL ") + v.area);
        if (!LogonInProgress)
            Prompt::refuse(MissingRightText(v.area, QLatin1Char('R')));
        break;
    case Missing::Write:
        WriteAllowed(v.area);
        break;
    case Missing::Insert:
        InsertAllowed(v.area);
        break;
    case Missing::Delete:
        DeleteAllowed(v.area);
        break;
    case Missing::Stock:
        Prompt::failure(TDatabaseModule::StockChangeRight());
        break;
    case Missing::Administer:
        RefuseUserAdministration();
        break;
    case Missing::Schema:
        LogLine(QStringLiteral("INGEN TILGANG TIL Å ENDRE DATABASEN"));
        Prompt::refuse(QStringLiteral("Du har ikke tilgang til å endre databasens oppbygning."));
        break;
    case Missing::Reading:
        LogLine(QStringLiteral("INGEN TILGANG TIL Å ENDRE HVORDAN SETNINGER LESES"));
        Prompt::refuse(QStringLiteral("Du har ikke tilgang til å endre hvordan databasen leser "
                                      "setningene."));
        break;
    }
    StatementGate::noteRefusalTold();
}

bool checkStatement(const QSqlDatabase &db, const QString &sql,
                    const StatementGate::Exemption *exemption, bool tellRefusal)
{
    if (!DatabaseModule || IsOthersConnection(db))
        return true;
    const Verdict v = verdictOf(sql, exemption);
    if (v.missing == Missing::None)
        return true;
    if (tellRefusal)
        tell(v);
    return false;
}

} // namespace gaterights
} // namespace

// Every other connection is the business's, whatever it is connected with: a copy of the
// program's own made with other options, another account's, one to no database that names the
// business's tables with the database in front.
bool IsOthersConnection(const QSqlDatabase &db)
{
    const QString name = db.connectionName();
    return name == CentralServer::ConnectionName || name == FirstUseSetup::SetupConnection;
}

void InstallStatementRights()
{
    StatementGate::install(gaterights::checkStatement);
}

void RemoveStatementRights()
{
    StatementGate::install({});
}
