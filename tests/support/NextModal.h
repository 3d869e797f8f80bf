#pragma once

#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>

#include <functional>

// Closes a modal window that is still showing after two seconds, so a failing check cannot
// hang the test; it goes away when the window hides, so it never touches a later showing of
// the same window.
class ModalWatchdog : public QTimer
{
public:
    explicit ModalWatchdog(QWidget *modal) : QTimer(modal), m_modal(modal)
    {
        setSingleShot(true);
        connect(this, &QTimer::timeout, this, [this] {
            m_modal->close();
            deleteLater();
        });
        modal->installEventFilter(this);
        start(2000);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_modal && event->type() == QEvent::Hide) {
            stop();
            m_modal->removeEventFilter(this);
            deleteLater();
        }
        return false;
    }

private:
    QWidget *m_modal;
};

// Runs the action on the next modal window once it is shown: call it right before the
// routine that shows the window and waits.
inline void runOnNextModal(std::function<void(QWidget *)> action)
{
    auto *timer = new QTimer;
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, action] {
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible())
            return;
        timer->stop();
        timer->deleteLater();
        if (modal->isVisible())
            new ModalWatchdog(modal);
        action(modal);
    });
    timer->start();
}
