// Table access, SQL statements and scripts, the finders and the calendar filter of the data
// module.

#include "core/DataUnit.h"

#include "core/BasicRoutines.h"
#include "core/DatabaseSchema.h"
#include "core/DatasetRights.h"
#include "core/DeleteRight.h"
#include "core/LogonState.h"
#include "core/ProgramLog.h"
#include "core/SqlDump.h"
#include "core/StatementExemptions.h"
#include "platform/Dataset.h"
#include "platform/DatasetHint.h"
#include "platform/DbConnection.h"
#include "platform/Prompt.h"
#include "platform/SqlQuery.h"
#include "platform/SqlScript.h"
#include "platform/SqlText.h"

#include <QSqlError>

#include <algorithm>

// The one refusal of a read without the right, for the tables and every other reader alike.
bool TDatabaseModule::readAllowed(const QString &area, const QString &fullName)
{
    if (HasReadRight(area))
        return true;
    LogLine(QStringLiteral("INGEN TILGANG TIL ") + fullName);
    if (!LogonInProgress)
        Prompt::refuse(MissingRightText(area, QLatin1Char('R')));
    return false;
}

bool TDatabaseModule::MayReadTable(const QString &tableName)
{
    const QString area =
            tableName == ProductTable->tableName() ? QStringLiteral("product") : tableName;
    return readAllowed(area, MyConnection.databaseName() + QLatin1Char('.') + tableName);
}

bool TDatabaseModule::MayReadTables(const QStringList &tableNames)
{
    return std::all_of(tableNames.cbegin(), tableNames.cend(),
                       [this](const QString &name) { return MayReadTable(name); });
}

void TDatabaseModule::CloseUnreadableDatasets()
{
    // The user table is left to the change of user, which reads the new user's own row
    // through it, as the log-on does, before it is opened again or closed for that user.
    QList<std::pair<Dataset *, QString>> datasets;
    for (Dataset *table :
         {CompanyTable, GroupTable,        CalendarTable,  ProjectTable,     SubProjectTable,
          ProductTable, ProductGroupTable, PackageTable,   NewsTable,        BannerTable,
          AssetTable,   OrderTable,        OfferTable,     POTable,          InvoiceTable,
          AccountTable, EntriesTable,      DeviationTable, CertificateTable, KmTable})
        datasets.append({table, TableArea(table)});
    // The document data table ("document_blob" too) and the shared queries go by the table
    // whose rows they show.
    datasets.append({DocumentTable, QStringLiteral("document")});
    datasets.append({DocumentQuery, QStringLiteral("document")});
    datasets.append({ContactQuery, QStringLiteral("contact")});
    datasets.append({JobQuery, QStringLiteral("jobs")});
    datasets.append({ItemsQuery, QStringLiteral("items")});
    datasets.append({ItemsQuery2, QStringLiteral("items")});
    datasets.append({CalProQuery, QStringLiteral("calendar")});
    // The look-up lists hold the numbers and names of their table for display.
    for (Dataset *list :
         {CompanyQS, ContactQS, ProjectQS, SystemQS, OfferQS, OrderQS, PoQS, InvoiceQS, AssetQS})
        datasets.append({list, list->updatingTable()});
    // A row being edited stays with its card: closing would lose the unsaved work. One closed
    // already is closed again too: a list's next filter would otherwise read a dataset a lost
    // connection closed.
    for (const auto &[dataset, area] : std::as_const(datasets)) {
        if (!dataset->isEditing() && !HasReadRight(area))
            dataset->close();
    }
}

void TDatabaseModule::TableOpen(Dataset *table, bool refresh, bool goLast)
{
    if (!table)
        return;
    const QString area = TableArea(table);
    WaitCursor wait(CursorShape::SqlWait);
    const QString fullName =
            table->database().databaseName() + QLatin1Char('.') + table->tableName();

    if (!readAllowed(area, fullName))
        return;

    // The table's own message would only repeat ours; its detail still reaches the log.
    const bool reporting = table->reportErrors();
    table->setReportErrors(false);
    bool ok = true;
    try {
        const bool mayWrite = HasWriteRight(area);
        // A writable table must be reopened read-only for a user who may not write.
        if (!mayWrite && !table->isReadOnly())
            refresh = false;
        // Opened anew, or taken to its last row, an open table leaves the row it stood on (a
        // log-on opens every table anew for the connection it makes).
        if (table->isActive() && (!refresh || goLast) && !LogonInProgress)
            AnnounceViewChange(table);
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
        // A lost connection is said as one, so that the action it stopped says it once, and
        // in the table's Norwegian name.
        if (DbConnection::isGone(MyConnection)) {
            if (DbConnection::tellLossOnce() && !LogonInProgress)
                Prompt::error(DbConnection::lostConnectionText(
                        TableCaption(area) + QStringLiteral(" kunne ikke leses.")));
        } else if (!LogonInProgress)
            Prompt::message(QStringLiteral("Kan ikke åpne tabellen ") + TableCaption(area),
                            QString(), MessageKind::Error);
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
                                 SqlLogging logging, QString *serverText)
{
    WaitCursor wait(CursorShape::SqlWait);
    const bool secret = logging == SqlLogging::Secret;
    if (VerboseLog && !secret)
        LogLine(QStringLiteral("SQL: ") + statement);
    SqlQuery query(MyConnection);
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
        if (serverText && !secret)
            *serverText = query.lastError().text();
    }
    return ok;
}

Result TDatabaseModule::RunSQLScript(const QString &fileName)
{
    WaitCursor wait(CursorShape::SqlWait);
    // A whole backup runs as the mariadb client runs it: its own layout swaps its tables in
    // at once at the end.
    QString script;
    SqlDump::BackupMark mark = SqlDump::BackupMark::None;
    if (Result r = SqlDump::readScriptFile(fileName, &script, &mark); !r)
        return r;
    LogLine(QStringLiteral("Kjører SQL-script: ") + fileName);
    const QList<SqlScript::Statement> statements = SqlScript::split(script);
    for (const SqlScript::Statement &s : statements) {
        SqlQuery query(MyConnection, &Exempt::UserAdministratorSql);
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
    OpenLookupList(*this, CompanyTable);
    if (!ContactQuery->isActive() && HasReadRight(QStringLiteral("contact")))
        ContactQuery->open();
    for (Dataset *ds : {ProjectTable, SubProjectTable, AssetTable, UserTable})
        OpenLookupList(*this, ds);
}

// The finders keep the datasets' SQL filters (the rows a window chose stay as they are),
// except the product finder, which fetches the one product by its code. They stand the
// dataset on the row found: a card open on it notes its own row first.
static int locateId(Dataset *ds, const QString &fieldName, const QString &text)
{
    WaitCursor wait(CursorShape::SqlWait);
    if (!ds->isActive())
        return 0;
    AnnounceViewChange(ds);
    if (!ds->locate(fieldName, text))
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
        AnnounceViewChange(ContactQuery);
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
    if (!ProductTable->filterSql().isEmpty()) {
        AnnounceViewChange(ProductTable);
        ProductTable->setFilterSql(QStringLiteral("productcode=") + SqlText::quote(productCode));
    }
    return locateId(ProductTable, QStringLiteral("productcode"), productCode);
}

CalendarSwitches CalendarSwitches::current()
{
    CalendarSwitches s;
    s.showToDo = CalendarShowToDo;
    s.showHours = CalendarShowHours;
    s.onlyMine = CalendarOnlyMine;
    s.userFilter = CalendarUserFilter;
    s.statusFilter = CalendarStatusFilter;
    s.showDone = CalendarShowDone;
    s.readFilter = CalendarReadFilter;
    s.showRead = CalendarShowRead;
    s.extraWhere = CalendarExtraWhere;
    s.periodFrom = PeriodFrom;
    s.periodTo = PeriodTo;
    return s;
}

void CalendarSwitches::makeCurrent() const
{
    CalendarShowToDo = showToDo;
    CalendarShowHours = showHours;
    CalendarOnlyMine = onlyMine;
    CalendarUserFilter = userFilter;
    CalendarStatusFilter = statusFilter;
    CalendarShowDone = showDone;
    CalendarReadFilter = readFilter;
    CalendarShowRead = showRead;
    CalendarExtraWhere = extraWhere;
    if (showHours) {
        PeriodFrom = periodFrom;
        PeriodTo = periodTo;
    }
}

QString TDatabaseModule::CalendarFilterText(const QString &extraWhere) const
{
    CalendarSwitches s = CalendarSwitches::current();
    s.extraWhere = extraWhere;
    return CalendarFilterText(s);
}

QString TDatabaseModule::CalendarFilterText(const CalendarSwitches &s) const
{
    QString filter =
            s.showToDo ? QStringLiteral("event_type=1024") : QStringLiteral("event_type<>1024");
    if (s.showHours) {
        filter += QStringLiteral(" AND timetype>0");
        filter += QStringLiteral(" AND (time_from>=") + SqlText::quote(s.periodFrom) +
                QStringLiteral(" AND time_to<=") +
                SqlText::quote(s.periodTo + QStringLiteral(" 23:59:59")) + QLatin1Char(')');
    } else {
        filter += QStringLiteral(" AND timetype=0");
    }
    if (s.onlyMine && s.userFilter)
        filter += QStringLiteral(" AND userid=") + QString::number(CurrentUserId);
    if (s.statusFilter)
        filter += s.showDone ? QStringLiteral(" AND status=20") : QStringLiteral(" AND status<20");
    if (s.readFilter)
        filter += s.showRead ? QStringLiteral(" AND read_order=1")
                             : QStringLiteral(" AND read_order=0");
    if (!s.extraWhere.isEmpty())
        filter += QStringLiteral(" AND ") + s.extraWhere;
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
    // A period reaches to the newest registration: weighed against the whole table, the
    // server would read every registration of every year rather than the period's part of an
    // index (everybody's, or the user's), where the end time is checked in the index itself.
    SetTableHint(CalendarTable, filter,
                 CalendarShowHours
                         ? IndexChoiceHint(MyConnection, CalendarTable->tableName(),
                                           {QStringLiteral("time_from_time_to_index"),
                                            QStringLiteral("userid_time_from_time_to_index")})
                         : QString());
    CalendarTable->setFilterSql(filter);
    CalendarExtraWhere = extraWhere;
    // The filter names the user (its row access, "only mine", an extra condition a window
    // works out from him): worked out again under the same switches when it is put back.
    CalendarSwitches chosen = CalendarSwitches::current();
    chosen.extraWhere = extraWhere;
    CalendarTable->setWorkOut(
            Dataset::WorkedOut::Filter,
            [this, chosen,
             extra = CalendarTable->workOut(Dataset::WorkedOut::Selection, extraWhere)] {
                CalendarSwitches now = chosen;
                const QString extraNow = extra ? extra() : QString();
                if (!extraNow.isNull())
                    now.extraWhere = extraNow;
                return CalendarFilterText(now);
            },
            filter);
    return filter;
}
