// Table access, SQL statements and scripts, the finders and the calendar filter of the data
// module.

#include "core/DataUnit.h"

#include "core/LogonState.h"
#include "core/textfil.h"
#include "core/zb_basic.h"
#include "platform/Dataset.h"
#include "platform/DbConnection.h"
#include "platform/Prompt.h"
#include "platform/SqlScript.h"
#include "platform/SqlText.h"
#include "platform/TextEncoding.h"

#include <QFile>
#include <QSqlError>
#include <QSqlQuery>

void TDatabaseModule::TableOpen(Dataset *table, bool refresh, bool goLast)
{
    if (!table)
        return;
    const QString area = TableArea(table);
    WaitCursor wait(CursorShape::SqlWait);
    const QString fullName =
            table->database().databaseName() + QLatin1Char('.') + table->tableName();

    if (!HasReadRight(area)) {
        LogLine(QStringLiteral("INGEN TILGANG TIL ") + fullName);
        if (!LogonInProgress)
            Prompt::message(QStringLiteral("Ingen tilgang til tabellen ") + fullName, QString(),
                            MessageKind::Warning);
        return;
    }

    // The table's own message would only repeat ours; its detail still reaches the log.
    const bool reporting = table->reportErrors();
    table->setReportErrors(false);
    bool ok = true;
    try {
        const bool mayWrite = HasWriteRight(area);
        // A writable table must be reopened read-only for a user who may not write.
        if (!mayWrite && !table->isReadOnly())
            refresh = false;
        if (refresh) {
            ok = table->isActive() ? bool(table->refresh()) : bool(table->open());
        } else {
            table->close();
            table->setReadOnly(!mayWrite);
            ok = bool(table->open());
        }
        if (ok && goLast)
            table->last();
    } catch (const OperationAborted &) {
        ok = false;
    } catch (const std::exception &e) {
        LogLine(QStringLiteral("FEIL: ") + QString::fromUtf8(e.what()));
        ok = false;
    }
    table->setReportErrors(reporting);

    if (!ok) {
        LogLine(QStringLiteral("FEIL (TableOpen): kan ikke åpne tabellen ") + fullName);
        // A lost connection is said as one, so that the action it stopped says it once.
        if (!LogonInProgress && DbConnection::isGone(MyConnection))
            Prompt::error(DbConnection::lostConnectionText(QStringLiteral("Tabellen ") + fullName +
                                                           QStringLiteral(" kunne ikke åpnes.")));
        else if (!LogonInProgress)
            Prompt::message(QStringLiteral("Kan ikke åpne tabellen ") + fullName, QString(),
                            MessageKind::Error);
        return;
    }
    LogLine(QStringLiteral("Åpner tabellen ") + fullName + QStringLiteral(" [") + area +
            QLatin1Char(']'));
    if (table->controlsDisabled())
        table->enableControls();
}

bool TDatabaseModule::ExecuteSQL(const QString &statement)
{
    return ExecuteSQL(statement, QVariantList(), SqlLogging::Logged);
}

bool TDatabaseModule::ExecuteSQL(const QString &statement, SqlLogging logging)
{
    return ExecuteSQL(statement, QVariantList(), logging);
}

bool TDatabaseModule::ExecuteSQL(const QString &statement, const QVariantList &values,
                                 SqlLogging logging)
{
    WaitCursor wait(CursorShape::SqlWait);
    const bool secret = logging == SqlLogging::Secret;
    if (VerboseLog && !secret)
        LogLine(QStringLiteral("SQL: ") + statement);
    QSqlQuery query(MyConnection);
    bool ok;
    if (values.isEmpty()) {
        ok = query.exec(statement);
    } else {
        ok = query.prepare(statement);
        if (ok) {
            for (const QVariant &v : values)
                query.addBindValue(v);
            ok = query.exec();
        }
    }
    if (!ok) {
        // A secret statement (a password ...) and its server error, which may quote it,
        // stay out of the log.
        LogLine(QStringLiteral("SQL ERROR: ") +
                (secret ? QStringLiteral("(skjult setning)") : statement));
    }
    return ok;
}

Result TDatabaseModule::RunSQLScript(const QString &fileName)
{
    WaitCursor wait(CursorShape::SqlWait);
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return Result::failure(QStringLiteral("Kan ikke lese filen ") + fileName,
                               file.errorString());
    const QString script = TextEncoding::decodeUtf8OrWindows1252(file.readAll());
    file.close();
    LogLine(QStringLiteral("Kjører SQL-script: ") + fileName);
    const QList<SqlScript::Statement> statements = SqlScript::split(script);
    for (const SqlScript::Statement &s : statements) {
        QSqlQuery query(MyConnection);
        if (!query.exec(s.text)) {
            LogLine(QStringLiteral("SQL-Script ERROR: ") + fileName);
            return Result::failure(QStringLiteral("Feil i SQL-script ") + fileName +
                                           QStringLiteral(" (linje ") + QString::number(s.line) +
                                           QLatin1Char(')'),
                                   query.lastError().text());
        }
    }
    return Result::success();
}

void TDatabaseModule::OpenLookupTables()
{
    if (!CompanyTable->isActive())
        TableOpen(CompanyTable, true, false);
    if (!ContactQuery->isActive())
        ContactQuery->open();
    for (Dataset *ds : {ProjectTable, SubProjectTable, AssetTable, UserTable}) {
        if (!ds->isActive())
            TableOpen(ds, true, false);
    }
}

// The finders keep the datasets' SQL filters (the rows a window chose stay as they are),
// except the product finder, which fetches the one product by its code.
static int locateId(Dataset *ds, const QString &fieldName, const QString &text)
{
    WaitCursor wait(CursorShape::SqlWait);
    if (!ds->isActive() || !ds->locate(fieldName, text))
        return 0;
    return ds->fieldByName(QStringLiteral("id")).asInteger();
}

int TDatabaseModule::FindProjectId(const QString &projectNumber)
{
    return locateId(ProjectTable, QStringLiteral("projectnumber"), projectNumber);
}

int TDatabaseModule::FindUserId(const QString &initialsOrName)
{
    const QString column =
            initialsOrName.size() < 4 ? QStringLiteral("initials") : QStringLiteral("realname");
    return locateId(UserTable, column, initialsOrName);
}

int TDatabaseModule::FindContactId(const QString &realName)
{
    if (!ContactWhere.isEmpty()) {
        ContactWhere.clear();
        ReopenContactQuery();
    }
    return locateId(ContactQuery, QStringLiteral("realname"), realName);
}

int TDatabaseModule::FindSubProjectId(const QString &systemNumber)
{
    return locateId(SubProjectTable, QStringLiteral("systemnumber"), systemNumber);
}

int TDatabaseModule::FindAssetId(const QString &assetNumber)
{
    return locateId(AssetTable, QStringLiteral("assetnumber"), assetNumber);
}

int TDatabaseModule::FindProductId(const QString &productCode)
{
    if (!ProductTable->filterSql().isEmpty())
        ProductTable->setFilterSql(QStringLiteral("productcode=") + SqlText::quote(productCode));
    return locateId(ProductTable, QStringLiteral("productcode"), productCode);
}

QString TDatabaseModule::CalendarFilterText(const QString &extraWhere) const
{
    QString filter = CalendarShowToDo ? QStringLiteral("event_type=1024")
                                      : QStringLiteral("event_type<>1024");
    if (CalendarShowHours) {
        filter += QStringLiteral(" AND timetype>0");
        filter += QStringLiteral(" AND (time_from>=") + SqlText::quote(PeriodFrom) +
                QStringLiteral(" AND time_to<=") +
                SqlText::quote(PeriodTo + QStringLiteral(" 23:59:59")) + QLatin1Char(')');
    } else {
        filter += QStringLiteral(" AND timetype=0");
    }
    if (CalendarOnlyMine && CalendarUserFilter)
        filter += QStringLiteral(" AND userid=") + QString::number(CurrentUserId);
    if (CalendarStatusFilter)
        filter += CalendarShowDone ? QStringLiteral(" AND status=20")
                                   : QStringLiteral(" AND status<20");
    if (CalendarReadFilter)
        filter += CalendarShowRead ? QStringLiteral(" AND read_order=1")
                                   : QStringLiteral(" AND read_order=0");
    if (!extraWhere.isEmpty())
        filter += QStringLiteral(" AND ") + extraWhere;
    filter = RowAccessFilter(QStringLiteral("calendar"), false) + QStringLiteral(" AND ") + filter;
    if (ProjectFilterId > 0)
        filter += QStringLiteral(" AND projectid=") + QString::number(ProjectFilterId);
    return filter;
}

QString TDatabaseModule::SetCalendarFilter(const QString &extraWhere)
{
    if (CalendarTable->orderFields().isEmpty())
        CalendarTable->setOrderFields(QStringLiteral("time_from"));
    const QString filter = CalendarFilterText(extraWhere);
    CalendarTable->setFilterSql(filter);
    CalendarExtraWhere = extraWhere;
    return filter;
}
