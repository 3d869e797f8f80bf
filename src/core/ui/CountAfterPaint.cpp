#include "core/ui/CountAfterPaint.h"

#include <QEvent>
#include <QWidget>

CountAfterPaint::CountAfterPaint(QWidget *view, std::function<void()> count, QObject *parent)
    : QObject(parent), m_view(view), m_count(std::move(count))
{
    if (view)
        view->installEventFilter(this);
}

void CountAfterPaint::request()
{
    m_pending = true;
    if (!m_view) {
        run();
        return;
    }
    // A view being shown paints once it is on screen; one that stays hidden never needs it.
    if (m_view->isVisible())
        m_view->update();
}

void CountAfterPaint::countNow()
{
    m_pending = true;
    run();
}

bool CountAfterPaint::eventFilter(QObject *watched, QEvent *event)
{
    // Queued from the paint: it runs once the window's paint is done and on the screen.
    if (watched == m_view && event->type() == QEvent::Paint && m_pending && !m_queued) {
        m_queued = true;
        QMetaObject::invokeMethod(this, &CountAfterPaint::run, Qt::QueuedConnection);
    }
    return QObject::eventFilter(watched, event);
}

void CountAfterPaint::run()
{
    m_queued = false;
    if (!m_pending)
        return;
    m_pending = false;
    if (m_count)
        m_count();
}
