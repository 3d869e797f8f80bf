/*
 * Runs a piece of work once when another window is hidden or deleted. A hidden child object of the
 * owner filters the opener's events and also listens for its destruction. Watches are found again
 * by object name among the owner's direct children, so a new watch deletes the earlier one, and a
 * watch dies with its owner as a QObject child.
 */
#include "core/ui/OpenerWatch.h"

#include <QEvent>
#include <QPointer>
#include <QWidget>

namespace {

const char watchName[] = "openerWatch";

class OpenerWatcher : public QObject
{
public:
    OpenerWatcher(QObject *owner, QWidget *opener, std::function<void()> whenClosed)
        : QObject(owner), m_opener(opener), m_whenClosed(std::move(whenClosed))
    {
        setObjectName(QLatin1String(watchName));
        opener->installEventFilter(this);
        // Deletion sends no Hide event, so destruction is caught separately.
        connect(opener, &QObject::destroyed, this, [this] { closed(); });
    }
    ~OpenerWatcher() override
    {
        if (m_opener)
            m_opener->removeEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // A minimised window gets a Hide event yet stays visible to Qt, so only a real hide
        // passes.
        if (watched == m_opener && event->type() == QEvent::Hide && !m_opener->isVisible())
            closed();
        // Returns false, so the opener still receives every event.
        return false;
    }

private:
    void closed()
    {
        // Once: the watch is out of the owner's sight before the work runs (which may start
        // another watch).
        const std::function<void()> whenClosed = std::move(m_whenClosed);
        m_whenClosed = nullptr;
        // Clearing the name hides this watch from StopWatchingOpener, so a WatchOpener called by
        // the work cannot delete this object while closed() is still running in it.
        setObjectName(QString());
        // deleteLater, not delete, because closed() runs inside this object's own filter or slot.
        deleteLater();
        if (m_opener)
            m_opener->removeEventFilter(this);
        m_opener = nullptr;
        if (whenClosed)
            whenClosed();
    }

    QPointer<QWidget> m_opener;
    std::function<void()> m_whenClosed;
};

} // namespace

void StopWatchingOpener(QObject *owner)
{
    const auto watches = owner->findChildren<OpenerWatcher *>(QLatin1String(watchName),
                                                              Qt::FindDirectChildrenOnly);
    for (OpenerWatcher *w : watches)
        delete w;
}

void WatchOpener(QObject *owner, QWidget *opener, std::function<void()> whenClosed)
{
    StopWatchingOpener(owner);
    if (opener)
        new OpenerWatcher(owner, opener, std::move(whenClosed));
}
