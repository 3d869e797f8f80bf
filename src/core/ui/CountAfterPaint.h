#pragma once

#include <QObject>
#include <QPointer>

#include <functional>

class QWidget;

// The count under a list reads the server (a COUNT over the whole filter, or every row): the
// rows a user waits for are painted first. A request runs the count once the view has
// painted after it, so no list action (open, filter, sort, search, refresh) holds its first
// rows back for the count; several requests before that paint count once. A view that is not
// on screen counts when it is shown and painted.
class CountAfterPaint : public QObject
{
public:
    CountAfterPaint(QWidget *view, std::function<void()> count, QObject *parent);

    void request();
    // The count at once, a request pending with it: a list whose rows are on screen already
    // (read again by a change of user) has nothing to wait for.
    void countNow();
    bool pending() const { return m_pending; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void run();

    QPointer<QWidget> m_view;
    std::function<void()> m_count;
    bool m_pending = false;
    bool m_queued = false;
};
