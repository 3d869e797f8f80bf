#include "core/DatasetRights.h"

#include "core/AccessRights.h"
#include "core/DataUnit.h"
#include "core/ProgramLog.h"
#include "platform/Dataset.h"

#include <QHash>
#include <QPointer>
#include <QTimer>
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

QList<std::pair<Dataset *, QString>> TDatabaseModule::SharedTables() const
{
    QList<std::pair<Dataset *, QString>> tables;
    for (Dataset *table :
         {CompanyTable,    UserTable,    GroupTable,        CalendarTable,  ProjectTable,
          SubProjectTable, ProductTable, ProductGroupTable, PackageTable,   NewsTable,
          BannerTable,     AssetTable,   OrderTable,        OfferTable,     POTable,
          InvoiceTable,    AccountTable, EntriesTable,      DeviationTable, CertificateTable,
          KmTable})
        tables.append({table, TableArea(table)});
    // The document data table ("document_blob" too) goes by the table whose rows it holds.
    tables.append({DocumentTable, QStringLiteral("document")});
    return tables;
}

QList<std::pair<Dataset *, QString>> TDatabaseModule::SharedQueries() const
{
    return {{ContactQuery, QStringLiteral("contact")},
            {DocumentQuery, QStringLiteral("document")},
            {JobQuery, QStringLiteral("jobs")},
            {ItemsQuery, QStringLiteral("items")},
            {ItemsQuery2, QStringLiteral("items")}};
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
    d.tables = m.SharedTables();
    d.queries = m.SharedQueries();
    d.lookups = {m.CompanyQS, m.ContactQS, m.UserQS, m.ProjectQS, m.SystemQS,
                 m.OfferQS,   m.OrderQS,   m.PoQS,   m.InvoiceQS, m.AssetQS};
    d.ownQueries = {m.CompanyMiniQuery, m.ProductCountQuery, m.CalProQuery, m.ProductMiniQuery,
                    m.ItemStoreQuery,   m.ListQuery,         m.ThumbQuery};
    return d;
}

// The module's parts a shared query is built from (the windows set them before they reopen
// it), and for the calendar the extra condition its filter follows.
struct Parts
{
    QList<QString *> texts;
    bool *flag = nullptr;
};

Parts partsOf(const TDatabaseModule &m, const Dataset *ds)
{
    if (ds == m.ContactQuery)
        return {{&ContactFields, &ContactJoinTable, &ContactJoinOn, &ContactWhere,
                 &ContactExtraWhere, &ContactOrderBy}};
    if (ds == m.DocumentQuery)
        return {{&DocumentFields, &DocumentJoinTable, &DocumentJoinOn, &DocumentWhere,
                 &DocumentExtraWhere, &DocumentOrderBy}};
    if (ds == m.JobQuery)
        return {{&JobFields, &JobJoinTable, &JobJoinOn, &JobWhere, &JobExtraWhere, &JobOrderBy}};
    if (ds == m.ItemsQuery)
        return {{&ItemsFields, &ItemsJoinTable, &ItemsJoinOn, &ItemsWhere, &ItemsExtraWhere,
                 &ItemsOrderBy},
                &ItemsOwnOnly};
    if (ds == m.CalendarTable)
        return {{&CalendarExtraWhere}};
    return {};
}

QStringList readParts(const Parts &p)
{
    QStringList values;
    for (const QString *text : p.texts)
        values << *text;
    if (p.flag)
        values << (*p.flag ? QStringLiteral("1") : QStringLiteral("0"));
    return values;
}

// The part that selects the rows (the where clause of a query built from parts, the calendar's
// extra condition): the one a window may work out from the user logged on; -1 for none.
int selectionPart(const Parts &p)
{
    if (p.texts.size() > 3)
        return 3;
    return p.texts.size() == 1 ? 0 : -1;
}

void writeParts(const Parts &p, const QStringList &values)
{
    if (values.size() != p.texts.size() + (p.flag ? 1 : 0))
        return;
    for (qsizetype i = 0; i < p.texts.size(); ++i)
        *p.texts[i] = values.at(i);
    if (p.flag)
        *p.flag = values.last() == QLatin1String("1");
}

// A shared query built again from its parts, for the user logged on now.
void rebuildQuery(TDatabaseModule &m, Dataset *query)
{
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

void AnnounceViewChange(Dataset *dataset)
{
    if (dataset)
        Q_EMIT dataset->viewAboutToChange();
}

bool AnyDatasetEditing(const TDatabaseModule &m)
{
    const ModuleDatasets d = moduleDatasets(m);
    auto editing = [](const QList<std::pair<Dataset *, QString>> &entries) {
        return std::any_of(entries.cbegin(), entries.cend(),
                           [](const auto &e) { return e.first->isEditing(); });
    };
    return editing(d.tables) || editing(d.queries);
}

namespace {

// Every dataset of the module read again for the user logged on now.
void readForUser(TDatabaseModule &m)
{
    const ModuleDatasets d = moduleDatasets(m);
    const QHash<Dataset *, qint64> tablesBefore = openRows(d.tables);
    const QHash<Dataset *, qint64> queriesBefore = openRows(d.queries);
    // What the new user may not read goes first, the look-up lists with it, so that the
    // refreshes below, which read their look-up lists again, read none of those.
    m.CloseUnreadableDatasets();
    for (const auto &[table, area] : d.tables) {
        // A row being edited stays with its card (a change of user waits for it).
        if (table->isEditing())
            continue;
        if (!HasReadRight(area)) {
            table->close();
            continue;
        }
        // A filter its window works out from the user is worked out for the new user: the
        // text it has now names the user before.
        const std::function<QString()> workOut =
                table->workOut(Dataset::WorkedOut::Filter, table->filterSql());
        const QString workedOut = workOut ? workOut() : QString();
        // The calendar's row access and its "only mine" name the user.
        const bool calendarFilter = workedOut.isNull() && table == m.CalendarTable &&
                table->filterSql() != m.CalendarFilterText(CalendarExtraWhere);
        if (closedForEarlierUser(table)) {
            if (!workedOut.isNull())
                table->setFilterWorkedOut(workOut);
            else if (calendarFilter)
                m.SetCalendarFilter(CalendarExtraWhere);
            m.TableOpen(table, false, false);
            backAtClosedRow(table);
            continue;
        }
        if (!table->isActive()) {
            if (!workedOut.isNull() && workedOut != table->filterSql())
                table->setFilterWorkedOut(workOut);
            continue;
        }
        table->setReadOnly(!HasWriteRight(area));
        if (!workedOut.isNull() && workedOut != table->filterSql()) {
            // Read from its start under the new filter: the row shown stays where it may.
            const QVariant row = table->isEmpty() ? QVariant() : table->bookmark();
            table->setFilterWorkedOut(workOut);
            if (row.isValid() && table->isActive())
                table->seekBookmark(row);
        } else if (calendarFilter) {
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
        if (query->isEditing())
            continue;
        // A closed query takes the new user's flag too: a card opens it later with what it
        // holds, and would otherwise post under the earlier user's right.
        query->setReadOnly(!HasWriteRight(area));
        const bool reopen = closedForEarlierUser(query) && HasReadRight(area);
        if (!query->isActive() && !reopen)
            continue;
        // Built again: their joins and row access follow the user's rights.
        rebuildQuery(m, query);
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

} // namespace

void ReopenDatasetsForUser(TDatabaseModule &m)
{
    m.ReadSharedAgain();
}

QList<TDatabaseModule::SharedView>
TDatabaseModule::NoteSharedViews(const QList<Dataset *> &only) const
{
    QList<SharedView> views;
    for (const auto &[ds, area] : SharedTables() + SharedQueries()) {
        if (!only.isEmpty() && !only.contains(ds))
            continue;
        SharedView v;
        v.dataset = ds;
        v.area = area;
        v.active = ds->isActive();
        if (ds->kind() == Dataset::Kind::Table) {
            v.table = ds->tableName();
            v.filter = ds->filterSql();
            v.order = ds->orderFields();
        } else {
            v.filter = ds->sql();
        }
        const Parts parts = partsOf(*this, ds);
        v.parts = readParts(parts);
        if (ds->kind() == Dataset::Kind::Table)
            v.filterWorkOut = ds->workOut(Dataset::WorkedOut::Filter, v.filter);
        if (const int selection = selectionPart(parts); selection >= 0)
            v.selectionWorkOut =
                    ds->workOut(Dataset::WorkedOut::Selection, v.parts.value(selection));
        if (v.active && !ds->isEmpty())
            v.row = ds->bookmark();
        views.append(v);
    }
    return views;
}

namespace {

// A view as noted, with the texts a window works out (a filter or selection naming the user)
// worked out now: for the user logged on now, with the switches as they are now, never the
// text noted under another. A work-out whose window has gone keeps the text noted.
TDatabaseModule::SharedView workedOutNow(const TDatabaseModule &m,
                                         const TDatabaseModule::SharedView &noted)
{
    TDatabaseModule::SharedView v = noted;
    if (v.filterWorkOut) {
        const QString filter = v.filterWorkOut();
        if (filter.isNull())
            v.filterWorkOut = nullptr;
        else
            v.filter = filter;
    }
    const int selection = selectionPart(partsOf(m, v.dataset));
    if (v.selectionWorkOut && selection >= 0 && selection < v.parts.size()) {
        const QString where = v.selectionWorkOut();
        if (where.isNull())
            v.selectionWorkOut = nullptr;
        else
            v.parts[selection] = where;
    }
    return v;
}

// The work-outs go on holding for the texts worked out now.
void keepWorkOuts(const TDatabaseModule &m, const TDatabaseModule::SharedView &v)
{
    if (v.filterWorkOut)
        v.dataset->setWorkOut(Dataset::WorkedOut::Filter, v.filterWorkOut, v.filter);
    const int selection = selectionPart(partsOf(m, v.dataset));
    if (v.selectionWorkOut && selection >= 0)
        v.dataset->setWorkOut(Dataset::WorkedOut::Selection, v.selectionWorkOut,
                              v.parts.value(selection));
}

} // namespace

QList<Dataset *> TDatabaseModule::putBackViews(const QList<SharedView> &views, bool readAgain)
{
    QList<Dataset *> gone;
    for (const SharedView &noted : views) {
        Dataset *ds = noted.dataset;
        if (ds->isEditing())
            continue;
        const SharedView v = workedOutNow(*this, noted);
        keepWorkOuts(*this, v);
        const bool table = ds->kind() == Dataset::Kind::Table;
        const bool readable = HasReadRight(table ? TableArea(ds) : v.area);
        // Closed before: closed again when the change opened it for itself (the version-4
        // import's steps), not when the change of user opened it again for the new user.
        if (!v.active) {
            if (readAgain) {
                ds->close();
                if (table) {
                    ds->setFilterSql(v.filter);
                    ds->setOrderFields(v.order);
                }
                writeParts(partsOf(*this, ds), v.parts);
            }
            continue;
        }
        if (!readable) {
            // The change of user closed it: a card on it closes too.
            gone.append(ds);
            continue;
        }
        if (table) {
            writeParts(partsOf(*this, ds), v.parts);
            if (ds == UserTable && !readAgain) {
                // The change of user shows the new user's group (and has read the user's own
                // row through the table): the card on it stays where that group holds it.
                if (!ds->isActive())
                    TableOpen(ds, false, false);
            } else if (ds == CalendarTable && !readAgain && ds->isActive()) {
                // The change of user gave the calendar the filter its extra condition names
                // for the new user.
            } else if (!ds->isActive()) {
                ds->setFilterSql(v.filter);
                ds->setOrderFields(v.order);
                TableOpen(ds, false, false);
            } else if (ds->filterSql() != v.filter || ds->orderFields() != v.order) {
                ds->setFilterSql(v.filter);
                ds->setOrderFields(v.order);
            } else if (readAgain) {
                ds->refreshKeepingCurrent();
            }
            if (ds->isActive())
                ds->setReadOnly(!HasWriteRight(TableArea(ds)));
        } else {
            const Parts parts = partsOf(*this, ds);
            const bool partsChanged = readParts(parts) != v.parts;
            writeParts(parts, v.parts);
            if (readAgain || partsChanged || !ds->isActive()) {
                ds->setReadOnly(!HasWriteRight(v.area));
                if (parts.texts.isEmpty()) {
                    if (ds->sql() != v.filter)
                        ds->setSql(v.filter);
                    ds->refreshKeepingCurrent();
                } else {
                    rebuildQuery(*this, ds);
                }
            }
        }
        if (!v.row.isValid())
            continue;
        // A row of another location's table is not this one's row of the same id. The row is
        // the card's whether or not the filter put back (a list's) selects it: only a row gone
        // from its table or out of the user's reach is gone.
        const bool sameTable = !table || ds->tableName() == v.table;
        const bool back = ds->isActive() && sameTable &&
                ((!ds->isEmpty() && ds->bookmark() == v.row) || ds->holdRow(v.row));
        if (!back)
            gone.append(ds);
    }
    return gone;
}

QStringList TDatabaseModule::SharedQueryParts(const Dataset *query) const
{
    return readParts(partsOf(*this, query));
}

QStringList TDatabaseModule::SharedQueryPartsWhere(const Dataset *query, QStringList parts,
                                                   const QString &where) const
{
    const Parts p = partsOf(*this, query);
    // The selection is the fourth text of the queries built from fields, join and selection.
    constexpr int wherePart = 3;
    if (p.texts.size() <= wherePart)
        return parts;
    if (parts.size() != p.texts.size() + (p.flag ? 1 : 0))
        parts = readParts(p);
    parts[wherePart] = where;
    return parts;
}

void TDatabaseModule::PutSharedQueryParts(Dataset *query, const QStringList &parts, bool read)
{
    const Parts p = partsOf(*this, query);
    if (p.texts.isEmpty() || query->isEditing())
        return;
    writeParts(p, parts);
    if (read)
        rebuildQuery(*this, query);
}

// The cards on rows that could not be put back close, with one message for them all: for the
// whole change while one runs (rows found gone as it reads and as it puts back).
void TDatabaseModule::tellRowsGone(const QList<Dataset *> &gone)
{
    if (gone.isEmpty())
        return;
    bool told = false;
    // A write's refusal has said that these rows are gone: the cards close without a word.
    bool saidByRefusal = std::all_of(gone.cbegin(), gone.cend(),
                                     [this](Dataset *ds) { return m_goneTold.contains(ds); });
    Q_EMIT SharedRowsGone(gone,
                          saidByRefusal            ? &saidByRefusal
                                  : m_rowsGoneTold ? m_rowsGoneTold
                                                   : &told);
}

void TDatabaseModule::DocumentGone(TradeKind kind, int id)
{
    Dataset *head = HeadTable(kind);
    if (!head || id <= 0 || m_goneTold.contains(head))
        return;
    m_goneTold.append(head);
    QTimer::singleShot(0, this, [this, head, shown = QPointer<Dataset>(head), id] {
        if (shown && shown->isActive()) {
            if (shown->isEditing())
                shown->cancel();
            const Field headId = shown->findField(QStringLiteral("id"));
            if (headId.isValid() && headId.asInteger() == id)
                shown->refreshKeepingCurrent();
        }
        m_goneTold.removeAll(head);
    });
}

namespace {

// While it lives, the module's cards closing on rows gone say so once.
class OneMessageForTheChange
{
public:
    explicit OneMessageForTheChange(bool *&told) : m_told(told), m_outer(told)
    {
        if (!m_outer)
            m_told = &m_own;
    }
    ~OneMessageForTheChange()
    {
        if (!m_outer)
            m_told = nullptr;
    }
    OneMessageForTheChange(const OneMessageForTheChange &) = delete;
    OneMessageForTheChange &operator=(const OneMessageForTheChange &) = delete;

private:
    bool *&m_told;
    bool *m_outer;
    bool m_own = false;
};

} // namespace

QList<Dataset *> TDatabaseModule::PutBackSharedViews(const QList<SharedView> &views)
{
    const OneMessageForTheChange once(m_rowsGoneTold);
    const QList<Dataset *> gone = putBackViews(views, true);
    tellRowsGone(gone);
    return gone;
}

void TDatabaseModule::ReadSharedAgain(const std::function<void()> &change,
                                      const QList<Dataset *> &only)
{
    const OneMessageForTheChange once(m_rowsGoneTold);
    const QList<SharedView> views = NoteSharedViews(only);
    if (change)
        change();
    if (only.isEmpty()) {
        ReadNotedAgain(views);
        return;
    }
    PutBackSharedViews(views);
    tellViewsReadAgain(views);
}

void TDatabaseModule::tellViewsReadAgain(const QList<SharedView> &views)
{
    QList<Dataset *> datasets;
    for (const SharedView &v : views)
        datasets << v.dataset;
    bool told = false;
    Q_EMIT SharedViewsReadAgain(datasets, m_rowsGoneTold ? m_rowsGoneTold : &told);
}

void TDatabaseModule::ReadNotedAgain(const QList<SharedView> &views)
{
    const OneMessageForTheChange once(m_rowsGoneTold);
    // The windows' query parts and filters first, so that the reading below builds them: what
    // a window works out from the user, worked out for the user logged on now.
    for (const SharedView &noted : views) {
        const SharedView v = workedOutNow(*this, noted);
        writeParts(partsOf(*this, v.dataset), v.parts);
        if (v.dataset->kind() == Dataset::Kind::Table && !v.active) {
            v.dataset->setFilterSql(v.filter);
            v.dataset->setOrderFields(v.order);
        }
        // An open table's filter is worked out as it is read below, from the work-out that
        // holds for the filter it has now.
        SharedView kept = v;
        if (v.active && v.dataset->kind() == Dataset::Kind::Table)
            kept.filterWorkOut = nullptr;
        keepWorkOuts(*this, kept);
    }
    readForUser(*this);
    tellRowsGone(putBackViews(views, false));
    tellViewsReadAgain(views);
}

void TDatabaseModule::CloseSharedCards(Dataset *dataset, const QString &message)
{
    bool told = false;
    Q_EMIT SharedCardsClosing(dataset, message, &told);
}

void TDatabaseModule::connectRowsGone()
{
    // A row a re-read could not keep (deleted at another workstation): the cards that showed
    // it close rather than show, and save, the row now current.
    for (const auto &[ds, area] : SharedTables() + SharedQueries())
        connect(ds, &Dataset::keptRowGone, this, [this, ds = ds] { tellRowsGone({ds}); });
}
