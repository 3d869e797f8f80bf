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

namespace Exempt {

const StatementGate::Exemption LogOn {"LogOn", "the log-on reads the rights themselves"};
const StatementGate::Exemption Numbering {"Numbering", "numbers stay unique"};
const StatementGate::Exemption UserAdministratorSql {
        "UserAdministratorSql", "the user administrator's own SQL", "user", "A"};
const StatementGate::Exemption BackupAndRestore {
        "BackupAndRestore", "the user administrator's backup and restore", "user", "A"};
const StatementGate::Exemption ServerAccounts {
        "ServerAccounts", "the user administrator's server accounts", "user", "A"};
const StatementGate::Exemption Setup {"Setup", "the set-up of the database"};

} // namespace Exempt

namespace {
namespace gaterights {

// The rights area of a table a statement names; empty for one the gate does not guard.
QString areaOfTable(const QString &table)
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

// Item-line columns whose change moves stock or says it has moved.
bool movesStock(const QString &tableColumn)
{
    return tableColumn == QLatin1String("items.itemdelivered") ||
            tableColumn == QLatin1String("items.volume");
}

enum class Missing { None, Read, Write, Insert, Delete, Stock, Schema, Administer };

struct Verdict
{
    Missing missing = Missing::None;
    QString area;
};

Verdict judge(const QString &sql)
{
    const StatementTables t = StatementGate::tablesOf(sql);
    if (t.touchesNoRows())
        return {};
    if (t.schemaChange)
        return {Missing::Schema, QString()};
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
            const QString area = areaOfTable(table);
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

// An exemption that the user administrator alone may use.
Verdict exemptionVerdict(const StatementGate::Exemption &e)
{
    const QString area = QString::fromLatin1(e.area);
    if (HasRight(area, QString::fromLatin1(e.letter)))
        return {};
    return {Missing::Administer, area};
}

void tell(const Verdict &v)
{
    switch (v.missing) {
    case Missing::None:
        return;
    case Missing::Read:
        LogLine(QStringLiteral("INGEN TILGANG TIL ") + v.area);
        if (!LogonInProgress)
            Prompt::refuse(QStringLiteral("Ingen tilgang til tabellen ") + TableCaption(v.area));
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
        LogLine(QStringLiteral("INGEN BRUKERADMINISTRASJON"));
        Prompt::refuse(QStringLiteral("Bare brukeradministratoren har tilgang til dette."));
        break;
    case Missing::Schema:
        LogLine(QStringLiteral("INGEN TILGANG TIL Å ENDRE DATABASEN"));
        Prompt::refuse(QStringLiteral("Du har ikke tilgang til å endre databasens oppbygning."));
        break;
    }
    StatementGate::noteRefusalTold();
}

bool checkStatement(const QSqlDatabase &db, const QString &sql,
                    const StatementGate::Exemption *exemption, bool tellRefusal)
{
    if (!DatabaseModule || IsOthersConnection(db))
        return true;
    if (exemption && !exemption->area)
        return true;
    const Verdict v = exemption ? exemptionVerdict(*exemption) : judge(sql);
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
