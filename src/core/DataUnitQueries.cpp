// The shared queries of the data module, rebuilt from their parts.

#include "core/DataUnit.h"

#include "core/AccessRights.h"
#include "core/DataUnitWrites.h"
#include "core/DatabaseSchema.h"
#include "core/ItemsReadInStep.h"
#include "core/LogonState.h"
#include "core/ProgramLog.h"
#include "core/SettingsStore.h"
#include "platform/Dataset.h"
#include "platform/DbConnection.h"
#include "platform/Prompt.h"
#include "platform/SqlText.h"

#include <QHash>

#include <utility>

// The select list without the joined table's columns: each comes as NULL under its own name,
// so the fields stay as the windows know them.
static QString withoutJoinedColumns(const QString &selectList, const QString &table)
{
    QStringList columns;
    for (const QString &part : selectList.split(QLatin1Char(','))) {
        const QString column = part.trimmed();
        if (column == QLatin1String("*") || column.startsWith(table + QLatin1Char('.')))
            columns << column;
        else
            columns << QStringLiteral("NULL AS ") + column.mid(column.lastIndexOf('.') + 1);
    }
    return columns.join(QLatin1Char(','));
}

QString SelectBuilder(const QString &selectList, const QString &table, const QString &joinTable,
                      const QString &joinOn, const QString &where, const QString &extra,
                      const QString &orderBy)
{
    // A name shown beside the rows (the contact's company, the document's owner) is read only
    // by a user who may read its table.
    const bool joined = !joinTable.isEmpty() && HasReadRight(joinTable);
    QString text = QStringLiteral("SELECT ") +
            (joined || joinTable.isEmpty() ? selectList : withoutJoinedColumns(selectList, table)) +
            QStringLiteral(" FROM ") + table;
    if (!QueryHint.isEmpty())
        text += QLatin1Char(' ') + QueryHint + QLatin1Char(' ');
    if (joined)
        text += QStringLiteral(" LEFT JOIN ") + joinTable + QStringLiteral(" ON ") + joinOn;
    // A caller that set "orderid=" without an id gets no where clause.
    const QString w = where.endsWith(QLatin1Char('=')) ? QString() : where;
    if (!w.isEmpty())
        text += QStringLiteral(" WHERE ") + w;
    if (!extra.isEmpty())
        text += (w.isEmpty() ? QStringLiteral(" WHERE ") : QStringLiteral(" AND ")) + extra;
    if (!orderBy.isEmpty())
        text += QStringLiteral(" ORDER BY ") + orderBy;
    if (VerboseLog)
        LogLine(text);
    QueryHint.clear();
    return text;
}

// A query that fails to open (an error in a part) stays closed, without a message; one that
// fails for a lost connection says so, once, as every reader does.
static void reopenQuietly(Dataset *query, const QString &sql, bool knownEmpty = false)
{
    if (!knownEmpty)
        query->setSql(sql);
    const bool reporting = query->reportErrors();
    query->setReportErrors(false);
    const Result r = knownEmpty ? query->reopenEmpty(sql) : query->open();
    query->setReportErrors(reporting);
    if (r)
        return;
    query->close();
    if (DbConnection::isLostConnectionText(r.message()) && DbConnection::tellLossOnce() &&
        !LogonInProgress)
        Prompt::error(r.message());
}

// Without the read right on its table a shared query reads nothing and is closed, so that no
// rows of an earlier read (another user's, before a change of user) stay in view.
static bool mayRead(TDatabaseModule &m, Dataset *query, const QString &table)
{
    if (m.MayReadTable(table))
        return true;
    query->close();
    return false;
}

// The item query's SELECT as ReopenItemsQuery sends it (it takes QueryHint).
static QString itemsSelectSql(const TDatabaseModule &m)
{
    QString own;
    if (ItemsOwnOnly) {
        own = QStringLiteral("(user=") + QString::number(CurrentUserId) + QLatin1Char(')');
        if (!ItemsWhere.isEmpty())
            own.prepend(QStringLiteral(" AND "));
    }
    // Every line of the table: read along the order's index, so the first lines show before
    // the server has sorted the last.
    const QString where = ItemsWhere + own;
    if (QueryHint.isEmpty() && ItemsJoinTable.isEmpty() && ItemsExtraWhere.isEmpty() &&
        (where.isEmpty() || where.endsWith(QLatin1Char('='))))
        QueryHint = OrderIndexHint(m.ItemsQuery->database(), QStringLiteral("items"), ItemsOrderBy);
    return SelectBuilder(ItemsFields, QStringLiteral("items"), ItemsJoinTable, ItemsJoinOn, where,
                         ItemsExtraWhere, ItemsOrderBy);
}

bool TDatabaseModule::ReopenItemsQuery()
{
    if (!mayRead(*this, ItemsQuery, QStringLiteral("items")))
        return false;
    WaitCursor wait(CursorShape::SqlWait);
    reopenQuietly(ItemsQuery, itemsSelectSql(*this));
    return true;
}

bool TDatabaseModule::ReopenItemsQueryKnownEmpty()
{
    if (!mayRead(*this, ItemsQuery, QStringLiteral("items")))
        return false;
    WaitCursor wait(CursorShape::SqlWait);
    reopenQuietly(ItemsQuery, itemsSelectSql(*this), true);
    return true;
}

namespace {
// Of each module inside an ItemsReadInStep: how many steps are open, and the SELECT of the
// item query's last read (empty when its rows changed after it).
struct ItemsNote
{
    int steps = 0;
    QString sql;
};
QHash<const TDatabaseModule *, ItemsNote> &itemsNotes()
{
    static QHash<const TDatabaseModule *, ItemsNote> notes;
    return notes;
}
} // namespace

ItemsReadInStep::ItemsReadInStep(TDatabaseModule *module) : m_module(module), m_key(module)
{
    if (m_key)
        ++itemsNotes()[m_key].steps;
}

ItemsReadInStep::~ItemsReadInStep()
{
    const auto it = itemsNotes().find(m_key);
    if (it != itemsNotes().end() && (--it->steps <= 0 || !m_module))
        itemsNotes().erase(it);
}

void ItemsReadInStep::itemsRead(TDatabaseModule *module)
{
    const auto it = itemsNotes().find(module);
    if (it != itemsNotes().end())
        it->sql = module->ItemsQuery->sql();
}

void ItemsReadInStep::itemsChanged(TDatabaseModule *module)
{
    const auto it = itemsNotes().find(module);
    if (it != itemsNotes().end())
        it->sql.clear();
}

bool ItemsReadInStep::running(const TDatabaseModule *module)
{
    return itemsNotes().contains(module);
}

void ItemsReadInStep::reopenUnlessRead(TDatabaseModule *module)
{
    Dataset *items = module->ItemsQuery;
    if (!mayRead(*module, items, QStringLiteral("items")))
        return;
    const QString sql = itemsSelectSql(*module);
    const auto it = itemsNotes().find(module);
    if (it != itemsNotes().end()) {
        // A locking read of the same SELECT, whose rows the query kept, read the same rows.
        const QString read = std::exchange(it->sql, QString());
        if (!read.isEmpty() && (read == sql || read == DataUnitWrites::LockingSelect(sql)) &&
            items->sql() == sql && items->isActive() && items->state() == Dataset::State::Browse) {
            items->first();
            return;
        }
    }
    WaitCursor wait(CursorShape::SqlWait);
    reopenQuietly(items, sql);
}

bool TDatabaseModule::ReopenContactQuery()
{
    if (!mayRead(*this, ContactQuery, QStringLiteral("contact")))
        return false;
    WaitCursor wait(CursorShape::SqlWait);
    reopenQuietly(ContactQuery,
                  SelectBuilder(ContactFields, QStringLiteral("contact"), ContactJoinTable,
                                ContactJoinOn, ContactWhere, ContactExtraWhere, ContactOrderBy));
    return true;
}

bool TDatabaseModule::ReopenJobQuery()
{
    if (!mayRead(*this, JobQuery, QStringLiteral("jobs")))
        return false;
    WaitCursor wait(CursorShape::SqlWait);
    reopenQuietly(JobQuery,
                  SelectBuilder(JobFields, QStringLiteral("jobs"), JobJoinTable, JobJoinOn,
                                JobWhere, JobExtraWhere, JobOrderBy));
    return true;
}

namespace {
struct TypeSwitch
{
    const char *key;
    const char *excluding;
    const char *including;
};
// In the order their fragments are appended.
const TypeSwitch documentTypeSwitches[] = {
        {"DocumentShowPicture", " AND (document.object_tag NOT BETWEEN 5120 AND 5299)",
         "(document.object_tag BETWEEN 5120 AND 5299)"},
        {"DocumentShowPDF", " AND (document.object_tag<>1536)", "(document.object_tag=1536)"},
        {"DocumentShowMail", " AND (document.object_tag NOT BETWEEN 1600 AND 1619)",
         "(document.object_tag BETWEEN 1600 AND 1619)"},
        {"DocumentShowOffice", " AND (document.object_tag NOT BETWEEN 1700 AND 1799)",
         "(document.object_tag BETWEEN 1700 AND 1799)"},
        {"DocumentShowVector", " AND (document.object_tag NOT BETWEEN 5900 AND 7010)",
         "(document.object_tag BETWEEN 5900 AND 7010)"},
        {"DocumentShowSource", " AND (document.object_tag NOT BETWEEN 300 AND 399)",
         "(document.object_tag BETWEEN 300 AND 399)"},
        {"DocumentShowProgram", " AND (document.object_tag NOT BETWEEN 2000 AND 2999)",
         "(document.object_tag BETWEEN 2000 AND 2999)"},
        {"DocumentShowVideo", " AND (document.object_tag NOT BETWEEN 5000 AND 5100)",
         "(document.object_tag BETWEEN 5000 AND 5100)"},
};

bool setting(const char *key)
{
    return RegReadBool(QString::fromLatin1(key));
}
} // namespace

bool AnyDocumentTypeShown()
{
    for (const TypeSwitch &s : documentTypeSwitches) {
        if (setting(s.key))
            return true;
    }
    return setting("DocumentShowUndefined") || setting("AutoDocument_ShowSortPanel");
}

bool AnyDocumentAccessShown()
{
    for (const char *key :
         {"AutoDocument_ShowAccessPanel", "DocumentShowMine", "DocumentShowInvolved",
          "DocumentShowPrivate", "DocumentShowPublished", "DocumentShowShared"}) {
        if (setting(key))
            return true;
    }
    return false;
}

QString TDatabaseModule::DocumentAccessWhere(const QString &where)
{
    if (IsAdministrator)
        return where;
    const QString access = RowAccessFilter(QStringLiteral("document"), true);
    return where.isEmpty() ? access : access + QStringLiteral(" AND (") + where + QLatin1Char(')');
}

bool TDatabaseModule::ReopenDocumentQuery()
{
    if (!mayRead(*this, DocumentQuery, QStringLiteral("document")))
        return false;
    WaitCursor wait(CursorShape::SqlWait);
    QString where;
    // One document by its id (the last-opened records, a link) skips the project filter and
    // the list's switches.
    if (DocumentWhere.startsWith(QLatin1String("document.id="))) {
        where = DocumentAccessWhere(DocumentWhere);
    } else {
        if (ProjectFilterId != 0) {
            const QString project = QStringLiteral("(document.projectid=") +
                    QString::number(ProjectFilterId) + QLatin1Char(')');
            DocumentWhere = DocumentWhere.isEmpty()
                    ? project
                    : QLatin1Char('(') + DocumentWhere + QStringLiteral(") AND ") + project;
        }
        where = RowAccessFilter(QStringLiteral("document"), true);
        if (!DocumentWhere.isEmpty())
            where += QStringLiteral(" AND (") + DocumentWhere + QLatin1Char(')');

        if (AnyDocumentTypeShown()) {
            if (setting("DocumentShowUndefined")) {
                for (const TypeSwitch &s : documentTypeSwitches) {
                    if (!setting(s.key))
                        where += QString::fromLatin1(s.excluding);
                }
            } else {
                QStringList chosen;
                for (const TypeSwitch &s : documentTypeSwitches) {
                    if (setting(s.key))
                        chosen << QString::fromLatin1(s.including);
                }
                if (chosen.isEmpty())
                    where += QStringLiteral(" AND document.id=0");
                else
                    where += QStringLiteral(" AND (") + chosen.join(QStringLiteral(" OR ")) +
                            QLatin1Char(')');
            }
        }
        if (AnyDocumentAccessShown()) {
            if (setting("DocumentShowMine"))
                where += QStringLiteral(" AND document.user=") + QString::number(CurrentUserId);
            if (setting("DocumentShowPublished"))
                where += QStringLiteral(" AND document.rwx_all>0");
            if (setting("DocumentShowPrivate"))
                where += QStringLiteral(" AND document.rwx_group=0");
            if (setting("DocumentShowShared"))
                where += QStringLiteral(" AND Length(document.persons)>0");
            if (setting("DocumentShowInvolved"))
                where += QStringLiteral(" AND document.persons LIKE ") +
                        SqlText::likePattern(UserInitials);
        }
    }
    reopenQuietly(DocumentQuery,
                  SelectBuilder(DocumentFields, QStringLiteral("document"), DocumentJoinTable,
                                DocumentJoinOn, where, DocumentExtraWhere, DocumentOrderBy));
    return true;
}
