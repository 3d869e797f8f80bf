#include "core/DatasetRights.h"

#include "core/AccessRights.h"
#include "core/DataUnit.h"
#include "core/ProgramLog.h"
#include "platform/Dataset.h"

#include <QHash>
#include <QVariant>

#include <algorithm>
#include <utility>

QString LookupArea(const Dataset *list)
{
    return list->kind() == Dataset::Kind::Table ? TDatabaseModule::TableArea(list)
                                                : list->updatingTable();
}

bool OpenLookupList(TDatabaseModule &m, Dataset *list)
{
    if (!list)
        return false;
    const QString area = LookupArea(list);
    if (!HasReadRight(area)) {
        LogLine(QStringLiteral("INGEN TILGANG TIL ") + m.MyConnection.databaseName() +
                QLatin1Char('.') + area);
        if (!list->isEditing())
            list->close();
        return false;
    }
    if (list->isActive())
        return true;
    if (list->kind() == Dataset::Kind::Table) {
        m.TableOpen(list, false, false);
        return list->isActive();
    }
    // No message of the list's own: a card opens whether or not its names could be read.
    const bool reporting = list->reportErrors();
    list->setReportErrors(false);
    const Result r = list->open();
    list->setReportErrors(reporting);
    if (!r)
        LogLine(QStringLiteral("SQLERROR: ") + list->sql());
    return list->isActive();
}

namespace {

// The datasets of the module a change of user goes through, with the rights area of each.
struct ModuleDatasets
{
    QList<std::pair<Dataset *, QString>> tables; // opened by TableOpen
    QList<std::pair<Dataset *, QString>> queries; // the shared queries
    QList<Dataset *> lookups; // the read-only look-up lists
    QList<Dataset *> ownQueries; // queries each window sets up before it opens them
};

ModuleDatasets moduleDatasets(const TDatabaseModule &m)
{
    ModuleDatasets d;
    for (Dataset *table : {m.CompanyTable, m.UserTable,       m.GroupTable,     m.CalendarTable,
                           m.ProjectTable, m.SubProjectTable, m.ProductTable,   m.ProductGroupTable,
                           m.PackageTable, m.NewsTable,       m.BannerTable,    m.AssetTable,
                           m.OrderTable,   m.OfferTable,      m.POTable,        m.InvoiceTable,
                           m.AccountTable, m.EntriesTable,    m.DeviationTable, m.CertificateTable,
                           m.KmTable})
        d.tables.append({table, TDatabaseModule::TableArea(table)});
    // The document data table ("document_blob" too) goes by the table whose rows it holds.
    d.tables.append({m.DocumentTable, QStringLiteral("document")});
    d.queries = {{m.ContactQuery, QStringLiteral("contact")},
                 {m.DocumentQuery, QStringLiteral("document")},
                 {m.JobQuery, QStringLiteral("jobs")},
                 {m.ItemsQuery, QStringLiteral("items")},
                 {m.ItemsQuery2, QStringLiteral("items")}};
    d.lookups = {m.CompanyQS, m.ContactQS, m.UserQS, m.ProjectQS, m.SystemQS,
                 m.OfferQS,   m.OrderQS,   m.PoQS,   m.InvoiceQS, m.AssetQS};
    d.ownQueries = {m.CompanyMiniQuery, m.ProductCountQuery, m.CalProQuery, m.ProductMiniQuery,
                    m.ItemStoreQuery,   m.ListQuery,         m.ThumbQuery};
    return d;
}

// Set on a dataset a change of user closed, as the new user may not read it: the id of the
// row it stood on (0: none). A later change to a user who may read it opens it again there,
// so the windows that showed it show their rows again, as before the change.
const char *const ClosedForUserProperty = "bvClosedForUser";

// Notes the row of each open dataset of the list, for those the change of user may close.
QHash<Dataset *, qint64> openRows(const QList<std::pair<Dataset *, QString>> &entries)
{
    QHash<Dataset *, qint64> rows;
    for (const auto &[ds, area] : entries) {
        if (ds->isActive())
            rows.insert(ds, ds->isEmpty() ? 0 : ds->bookmark().toLongLong());
    }
    return rows;
}

// After the change: a dataset open before that is closed now is marked with its row; one open
// now has no mark.
void markClosed(const QList<std::pair<Dataset *, QString>> &entries,
                const QHash<Dataset *, qint64> &before)
{
    for (const auto &[ds, area] : entries) {
        if (ds->isActive())
            ds->setProperty(ClosedForUserProperty, QVariant());
        else if (before.contains(ds))
            ds->setProperty(ClosedForUserProperty, before.value(ds));
    }
}

// Whether a change of user closed the dataset, which the user now may read again.
bool closedForEarlierUser(const Dataset *ds)
{
    return !ds->isActive() && ds->property(ClosedForUserProperty).isValid();
}

// Back at the row it stood on when a change of user closed it.
void backAtClosedRow(Dataset *ds)
{
    const qint64 id = ds->property(ClosedForUserProperty).toLongLong();
    ds->setProperty(ClosedForUserProperty, QVariant());
    if (ds->isActive() && id > 0)
        ds->seekBookmark(id);
}

} // namespace

bool AnyDatasetEditing(const TDatabaseModule &m)
{
    const ModuleDatasets d = moduleDatasets(m);
    auto editing = [](const QList<std::pair<Dataset *, QString>> &entries) {
        return std::any_of(entries.cbegin(), entries.cend(),
                           [](const auto &e) { return e.first->isEditing(); });
    };
    return editing(d.tables) || editing(d.queries);
}

void ReopenDatasetsForUser(TDatabaseModule &m)
{
    const ModuleDatasets d = moduleDatasets(m);
    const QHash<Dataset *, qint64> tablesBefore = openRows(d.tables);
    const QHash<Dataset *, qint64> queriesBefore = openRows(d.queries);
    // What the new user may not read goes first, the look-up lists with it, so that the
    // refreshes below, which read their look-up lists again, read none of those.
    m.CloseUnreadableDatasets();
    for (const auto &[table, area] : d.tables) {
        if (!HasReadRight(area)) {
            table->close();
            continue;
        }
        // The calendar's row access and its "only mine" name the user.
        const bool calendarFilter = table == m.CalendarTable &&
                table->filterSql() != m.CalendarFilterText(CalendarExtraWhere);
        if (closedForEarlierUser(table)) {
            if (calendarFilter)
                m.SetCalendarFilter(CalendarExtraWhere);
            m.TableOpen(table, false, false);
            backAtClosedRow(table);
            continue;
        }
        if (!table->isActive())
            continue;
        table->setReadOnly(!HasWriteRight(area));
        if (calendarFilter) {
            // Read from its start under the new filter: the row shown stays where it may.
            const QVariant row = table->isEmpty() ? QVariant() : table->bookmark();
            m.SetCalendarFilter(CalendarExtraWhere);
            if (row.isValid() && table->isActive())
                table->seekBookmark(row);
        } else {
            table->refreshKeepingCurrent();
        }
    }
    markClosed(d.tables, tablesBefore);
    for (const auto &[query, area] : d.queries) {
        // A closed query takes the new user's flag too: a card opens it later with what it
        // holds, and would otherwise post under the earlier user's right.
        query->setReadOnly(!HasWriteRight(area));
        const bool reopen = closedForEarlierUser(query) && HasReadRight(area);
        if (!query->isActive() && !reopen)
            continue;
        // Built again: their joins and row access follow the user's rights.
        if (query == m.ContactQuery)
            m.ReopenContactQuery();
        else if (query == m.DocumentQuery)
            m.ReopenDocumentQuery();
        else if (query == m.JobQuery)
            m.ReopenJobQuery();
        else if (query == m.ItemsQuery)
            m.ReopenItemsQuery();
        else
            query->refreshKeepingCurrent();
        if (reopen)
            backAtClosedRow(query);
    }
    markClosed(d.queries, queriesBefore);
    for (Dataset *list : d.lookups) {
        if (!HasReadRight(LookupArea(list)))
            list->close();
        else if (list->isActive())
            list->refresh();
        else
            OpenLookupList(m, list);
    }
    for (Dataset *query : d.ownQueries)
        query->close();
}
