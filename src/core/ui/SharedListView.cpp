#include "core/ui/SharedListView.h"

#include "core/BasicRoutines.h"
#include "core/DataUnit.h"
#include "platform/Dataset.h"

#include <QApplication>
#include <QEvent>
#include <QHash>
#include <QPointer>
#include <QScopedValueRollback>
#include <QWidget>

namespace {

// What the lists' filters read of the program besides the user: the project mark and the
// period. A filter worked out again for a new user keeps those it was chosen with, whatever
// other windows have chosen since.
struct ChosenWith
{
    int project = ProjectFilterId;
    QString periodFrom = PeriodFrom;
    QString periodTo = PeriodTo;
    QString orderDates = OrderDateFilter;
    QString entryDates = EntryDateFilter;

    QString workOut(const std::function<QString()> &filter) const
    {
        const QScopedValueRollback chosenProject(ProjectFilterId, project);
        const QScopedValueRollback chosenFrom(PeriodFrom, periodFrom);
        const QScopedValueRollback chosenTo(PeriodTo, periodTo);
        const QScopedValueRollback chosenOrderDates(OrderDateFilter, orderDates);
        const QScopedValueRollback chosenEntryDates(EntryDateFilter, entryDates);
        return filter();
    }
};

} // namespace

SharedListView::SharedListView(QWidget *window, Dataset *dataset)
    : QObject(window), m_dataset(dataset)
{
    setObjectName(QStringLiteral("SharedListView"));
    window->installEventFilter(this);
    // The row is noted while the list's filter is on: once another window has set its own,
    // the moves are that window's.
    if (!dataset)
        return;
    connect(dataset, &Dataset::dataChanged, this, [this](int field) {
        if (field == -1)
            noteRow();
    });
    // Windows kept to the program's end may outlive the module's datasets.
    connect(dataset, &QObject::destroyed, this, [this] { m_dataset = nullptr; });
}

QString SharedListView::filter() const
{
    return m_wanted ? m_wanted() : m_filter;
}

void SharedListView::setFilter(const QString &where)
{
    m_filter = where;
    m_forUser = nullptr;
    m_wanted = nullptr;
    m_putOn = nullptr;
    apply();
}

void SharedListView::setUserFilter(std::function<QString()> workOut)
{
    setFilter(workOut());
    workOutForUser(std::move(workOut));
    keepWorkOut(m_filter);
}

void SharedListView::claimUserFilter(std::function<QString()> workOut)
{
    claimFilter(workOut());
    if (!m_wanted && !m_query) {
        workOutForUser(std::move(workOut));
        // The list's routine sets the filter next.
        keepWorkOut(m_filter);
    }
}

void SharedListView::workOutForUser(std::function<QString()> workOut)
{
    m_forUser = [workOut = std::move(workOut), with = ChosenWith()] {
        return with.workOut(workOut);
    };
}

void SharedListView::adoptFilter()
{
    if (!m_dataset)
        return;
    // A filter its opener works out from the user is worked out so by the list too.
    std::function<QString()> workOut =
            m_dataset->workOut(Dataset::WorkedOut::Filter, m_dataset->filterSql());
    if (workOut && !workOut().isNull())
        claimUserFilter(std::move(workOut));
    else
        claimFilter(m_dataset->filterSql());
}

void SharedListView::claimFilter(const QString &where)
{
    // A list that works its filter out itself hands it over through its own values.
    if (m_wanted || m_query)
        return;
    m_filter = where;
    m_forUser = nullptr;
    m_putOn = nullptr;
    m_hasFilter = true;
    m_row = QVariant();
}

void SharedListView::setQuerySource(std::function<void()> putOn)
{
    m_query = true;
    m_wanted = nullptr;
    m_putOn = std::move(putOn);
}

void SharedListView::setModuleQuery(std::function<bool()> mine, std::function<QString()> where)
{
    m_where = std::move(where);
    setModuleQuery(std::move(mine));
}

QStringList SharedListView::ownParts() const
{
    if (!m_where || !DatabaseModule || !m_dataset)
        return m_parts;
    return DatabaseModule->SharedQueryPartsWhere(m_dataset, m_parts, m_where());
}

void SharedListView::setModuleQuery(std::function<bool()> mine)
{
    setQuerySource([this] {
        if (DatabaseModule)
            DatabaseModule->PutSharedQueryParts(m_dataset, ownParts());
    });
    m_module = true;
    m_mine = std::move(mine);
    if (m_mine && m_dataset)
        connect(m_dataset, &Dataset::resetDone, this, [this] {
            if (m_dataset && m_dataset->isActive() && m_dataset->sql() != m_appliedSql && m_mine())
                noteQuery();
        });
}

void SharedListView::noteQuery()
{
    if (!m_dataset || !m_module || !DatabaseModule || !m_dataset->isActive())
        return;
    // Other rows: the row stood on under the former parts is not one of them.
    if (m_dataset->sql() != m_appliedSql)
        m_row = QVariant();
    m_parts = DatabaseModule->SharedQueryParts(m_dataset);
    m_appliedSql = m_dataset->sql();
    m_hasFilter = true;
}

void SharedListView::setFilterSource(std::function<QString()> wanted, std::function<void()> putOn)
{
    m_wanted = std::move(wanted);
    m_putOn = std::move(putOn);
}

bool SharedListView::holdsOwnFilter() const
{
    // Rows that follow from the window's own row are its own when the query is built from
    // the parts that row gives now, whichever window read them.
    if (m_where)
        return m_dataset && DatabaseModule && m_dataset->isActive() &&
                DatabaseModule->SharedQueryParts(m_dataset) == ownParts();
    if (m_query)
        return m_dataset && m_dataset->isActive() && m_dataset->sql() == m_appliedSql;
    return m_dataset && m_dataset->filterSql() == filter();
}

void SharedListView::putOn()
{
    AnnounceViewChange(m_dataset);
    if (m_putOn)
        m_putOn();
    else
        m_dataset->setFilterSql(m_filter);
    if (m_query)
        m_appliedSql = m_dataset->sql();
    else
        keepWorkOut(m_dataset->filterSql());
}

void SharedListView::keepWorkOut(const QString &filter)
{
    // A filter worked out from the user is the table's so long as it holds: whoever puts the
    // table's view back after a state change works it out again, never the text noted.
    std::function<QString()> own = m_putOn ? m_wanted : m_forUser;
    if (own && m_dataset && m_dataset->kind() == Dataset::Kind::Table)
        m_dataset->setWorkOut(
                Dataset::WorkedOut::Filter,
                [view = QPointer<SharedListView>(this), own] { return view ? own() : QString(); },
                filter);
}

void SharedListView::apply()
{
    if (!m_dataset)
        return;
    m_hasFilter = true;
    m_row = QVariant();
    putOn();
}

bool SharedListView::reapply()
{
    // A view worked out from the window's row always has one.
    if (!m_dataset || (!m_hasFilter && !m_where) || m_dataset->isEditing() || holdsOwnFilter())
        return false;
    // What was noted under another selection (the parts, the line stood on) was the view of
    // another row: dropped.
    if (m_where && DatabaseModule &&
        DatabaseModule->SharedQueryPartsWhere(m_dataset, m_parts, m_where()) != m_parts) {
        m_parts.clear();
        m_row = QVariant();
    }
    // A query closed meanwhile (a change of user to one who may not read it) is not read
    // again from here: opening it is the opener's, with its question of the right.
    if (m_query && !m_dataset->isActive())
        return false;
    const QVariant row = m_row; // reading from the first row notes that one
    putOn();
    if (row.isValid() && m_dataset->isActive())
        m_dataset->seekBookmark(row);
    return true;
}

void SharedListView::refresh()
{
    if (!m_dataset)
        return;
    if (!m_dataset->isActive()) {
        // A query is built again from the list's parts (the module asks the right); a table
        // takes the list's filter and is opened.
        if (m_query && m_hasFilter) {
            putOn();
            return;
        }
        if (m_hasFilter && !m_dataset->isEditing() && !holdsOwnFilter())
            putOn();
        if (DatabaseModule)
            DatabaseModule->TableOpen(m_dataset, true, false);
        return;
    }
    if (!reapply() && m_dataset->isActive())
        m_dataset->refresh();
}

bool SharedListView::followChangeOfUser(const std::function<bool()> &change)
{
    QList<QPointer<SharedListView>> views;
    QList<SharedListView *> held;
    QHash<SharedListView *, QString> filtersBefore;
    for (QWidget *w : QApplication::allWidgets()) {
        SharedListView *view = of(w);
        // The item lines of the cards and lists are built again from their parts by the
        // change itself, for the new user; the user table shows the new user's group, as the
        // change sets it.
        if (!view || view->m_module || !DatabaseModule ||
            view->m_dataset == DatabaseModule->UserTable)
            continue;
        views << view;
        if (w->isVisible() && view->m_hasFilter && view->holdsOwnFilter()) {
            held << view;
            if (view->m_dataset->kind() == Dataset::Kind::Table)
                filtersBefore.insert(view, view->m_dataset->filterSql());
        }
    }
    if (!change())
        return false;
    for (const QPointer<SharedListView> &view : std::as_const(views)) {
        if (view)
            view->followUser(held.contains(view.data()), filtersBefore.value(view.data()));
    }
    return true;
}

void SharedListView::followUser(bool held, const QString &filterBefore)
{
    if (!m_dataset)
        return;
    if (m_forUser)
        m_filter = m_forUser();
    if (!held || m_dataset->isEditing())
        return;
    // The change read the table under the list's filter worked out for the new user, and put
    // back the row it stood on, held whether or not that filter selects it (a card's row):
    // the list shows the new user's rows alone, read once more under it.
    const bool workedOutAnew = (m_forUser || m_wanted) && !m_query &&
            m_dataset->kind() == Dataset::Kind::Table && m_dataset->filterSql() != filterBefore;
    if (holdsOwnFilter() && !workedOutAnew)
        return;
    // A query the new user may not read stays closed: opening it is the opener's.
    if (m_query && !m_dataset->isActive())
        return;
    const QVariant row =
            m_dataset->isActive() && !m_dataset->isEmpty() ? m_dataset->bookmark() : m_row;
    putOn();
    if (row.isValid() && m_dataset->isActive())
        m_dataset->seekBookmark(row);
}

void SharedListView::noteRow()
{
    // Moves made while another window works (a card of the list going to the next row, a
    // page reading its own rows) are not the list's.
    const auto *window = static_cast<const QWidget *>(parent());
    if (m_dataset && m_hasFilter && window->isActiveWindow() && m_dataset->isActive() &&
        !m_dataset->isEmpty() && holdsOwnFilter())
        m_row = m_dataset->bookmark();
}

bool SharedListView::eventFilter(QObject *watched, QEvent *event)
{
    // An activation that reaches a list after its close (queued by the window system while
    // it showed) puts nothing back: the list shows nothing, and its switches would become the
    // program's under the windows that do.
    if (event->type() == QEvent::WindowActivate && static_cast<QWidget *>(parent())->isVisible())
        reapply();
    // A window over a module query reads its rows again when it is shown again: what it
    // showed before is no view of its any more.
    if (event->type() == QEvent::Hide && watched == parent() && m_module)
        m_hasFilter = false;
    return QObject::eventFilter(watched, event);
}

void SharedListView::adoptIn(const QWidget *window)
{
    if (SharedListView *view = of(window))
        view->adoptFilter();
}

bool SharedListView::reapplyFor(const QWidget *widget)
{
    SharedListView *view = widget ? of(widget->window()) : nullptr;
    return view && view->reapply();
}

void SharedListView::noteQueryFor(const QWidget *widget)
{
    if (SharedListView *view = widget ? of(widget->window()) : nullptr)
        view->noteQuery();
}

void SharedListView::takePartsFor(const QWidget *widget)
{
    SharedListView *view = widget ? of(widget->window()) : nullptr;
    if (view && view->m_module && (view->m_hasFilter || view->m_where) && view->m_dataset &&
        DatabaseModule && !view->holdsOwnFilter())
        DatabaseModule->PutSharedQueryParts(view->m_dataset, view->ownParts(), false);
}

void SharedListView::readQueryFor(const QWidget *widget, const std::function<void()> &read)
{
    takePartsFor(widget);
    read();
    noteQueryFor(widget);
}

SharedListView *SharedListView::of(const QWidget *window)
{
    return window ? window->findChild<SharedListView *>(QStringLiteral("SharedListView"),
                                                        Qt::FindDirectChildrenOnly)
                  : nullptr;
}

struct SharedCardView::Noted
{
    QList<TDatabaseModule::SharedView> views;
};

SharedCardView::SharedCardView(QWidget *card, Dataset *dataset)
    : QObject(card), m_card(card), m_dataset(dataset)
{
    setObjectName(QStringLiteral("SharedCardView"));
    // Every window's activation is watched, not only the card's: which window was active last
    // tells whether the card is at work while none is.
    qApp->installEventFilter(this);
    connect(dataset, &Dataset::viewAboutToChange, this, &SharedCardView::note);
    connect(dataset, &QObject::destroyed, this, [this] {
        m_dataset = nullptr;
        m_noted.reset();
    });
}

SharedCardView::~SharedCardView() = default;

void SharedCardView::forget()
{
    m_noted.reset();
}

bool SharedCardView::isOwnWindow(const QWidget *window) const
{
    // A card docked in the main window is at work while that window is.
    const QWidget *card = m_card->window();
    for (const QWidget *w = window; w;) {
        if (w == card)
            return true;
        const QWidget *parent = w->parentWidget();
        w = parent ? parent->window() : nullptr;
    }
    return false;
}

bool SharedCardView::atWork() const
{
    // A question of the card's own command is parented to the window that was active, and is
    // the active window while it is up; once it has closed, no window is active until the
    // window system gives the card the focus back.
    if (const QWidget *active = QApplication::activeWindow())
        return isOwnWindow(active);
    return m_ownWindowActiveLast;
}

void SharedCardView::note()
{
    // A change made while the card is at work is its own command's doing; a row being
    // inserted has no id to come back to.
    if (m_noted || !m_dataset || !DatabaseModule || !m_card->isVisible() || atWork() ||
        !m_dataset->isActive() || m_dataset->isEmpty() ||
        m_dataset->state() == Dataset::State::Insert)
        return;
    const QList<TDatabaseModule::SharedView> views = DatabaseModule->NoteSharedViews({m_dataset});
    if (views.isEmpty() || !views.first().row.isValid())
        return;
    m_noted = std::make_unique<Noted>(Noted {views});
}

void SharedCardView::putBack()
{
    // A row another window edits is left to it: the card comes back at its next activation.
    if (!m_noted || !m_dataset || !DatabaseModule || m_dataset->isEditing())
        return;
    const QList<TDatabaseModule::SharedView> views = m_noted->views;
    m_noted.reset();
    DatabaseModule->PutBackSharedViews(views);
}

bool SharedCardView::keepsOwnRow()
{
    if (!m_noted || !m_dataset || !DatabaseModule)
        return true;
    QList<TDatabaseModule::SharedView> now = DatabaseModule->NoteSharedViews({m_dataset});
    const TDatabaseModule::SharedView &before = m_noted->views.first();
    if (now.isEmpty() || !m_dataset->isActive() || now.first().table != before.table)
        return false;
    now.first().row = before.row;
    m_noted->views = now;
    return m_dataset->holdsRowInReach(before.row);
}

bool SharedCardView::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::WindowActivate && watched->isWidgetType() &&
        static_cast<QWidget *>(watched)->isWindow())
        m_ownWindowActiveLast = isOwnWindow(static_cast<QWidget *>(watched));
    if (watched == m_card) {
        if (event->type() == QEvent::WindowActivate)
            putBack();
        else if (event->type() == QEvent::Hide && !event->spontaneous()) // not minimised
            forget();
    }
    return QObject::eventFilter(watched, event);
}

SharedCardView *SharedCardView::of(const QWidget *window)
{
    return window ? static_cast<SharedCardView *>(window->findChild<QObject *>(
                            QStringLiteral("SharedCardView"), Qt::FindDirectChildrenOnly))
                  : nullptr;
}

bool SharedCardView::displacedIn(const QWidget *window)
{
    const SharedCardView *view = of(window);
    return view && view->displaced();
}

void SetSharedFilter(Dataset *dataset, const QString &filter)
{
    if (!dataset)
        return;
    AnnounceViewChange(dataset);
    dataset->setFilterSql(filter);
}
