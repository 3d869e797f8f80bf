#include "core/ui/SharedListView.h"

#include "core/DataUnit.h"
#include "platform/Dataset.h"

#include <QEvent>
#include <QWidget>

SharedListView::SharedListView(QWidget *window, Dataset *dataset)
    : QObject(window), m_dataset(dataset)
{
    setObjectName(QStringLiteral("SharedListView"));
    window->installEventFilter(this);
}

QString SharedListView::filter() const
{
    return m_wanted ? m_wanted() : m_filter;
}

void SharedListView::setFilter(const QString &where)
{
    m_filter = where;
    m_wanted = nullptr;
    m_putOn = nullptr;
    apply();
}

void SharedListView::adoptFilter()
{
    if (!m_dataset)
        return;
    m_filter = m_dataset->filterSql();
    m_wanted = nullptr;
    m_putOn = nullptr;
    m_hasFilter = true;
    m_row = QVariant();
}

void SharedListView::setFilterSource(std::function<QString()> wanted, std::function<void()> putOn)
{
    m_wanted = std::move(wanted);
    m_putOn = std::move(putOn);
}

bool SharedListView::holdsOwnFilter() const
{
    return m_dataset && m_dataset->filterSql() == filter();
}

void SharedListView::putOn()
{
    if (m_putOn)
        m_putOn();
    else
        m_dataset->setFilterSql(m_filter);
}

void SharedListView::apply()
{
    if (!m_dataset || m_dataset->isEditing())
        return;
    m_hasFilter = true;
    m_row = QVariant();
    putOn();
}

bool SharedListView::reapply()
{
    if (!m_dataset || !m_hasFilter || m_dataset->isEditing() || holdsOwnFilter())
        return false;
    putOn();
    if (m_row.isValid() && m_dataset->isActive())
        m_dataset->seekBookmark(m_row);
    return true;
}

void SharedListView::refresh()
{
    if (!m_dataset)
        return;
    if (!m_dataset->isActive()) {
        if (m_hasFilter && !m_dataset->isEditing() && !holdsOwnFilter())
            putOn();
        if (DatabaseModule)
            DatabaseModule->TableOpen(m_dataset, true, false);
        return;
    }
    if (!reapply())
        m_dataset->refresh();
}

void SharedListView::noteRow()
{
    if (m_dataset && m_hasFilter && m_dataset->isActive() && !m_dataset->isEmpty() &&
        holdsOwnFilter())
        m_row = m_dataset->bookmark();
}

bool SharedListView::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::WindowActivate)
        reapply();
    else if (event->type() == QEvent::WindowDeactivate)
        noteRow();
    return QObject::eventFilter(watched, event);
}

void SharedListView::adoptIn(const QWidget *window)
{
    if (SharedListView *view = of(window))
        view->adoptFilter();
}

SharedListView *SharedListView::of(const QWidget *window)
{
    return window ? window->findChild<SharedListView *>(QStringLiteral("SharedListView"),
                                                        Qt::FindDirectChildrenOnly)
                  : nullptr;
}
