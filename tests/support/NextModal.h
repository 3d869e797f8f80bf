#pragma once

#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>

// Closes a modal window that is still showing after ten seconds, so a failing check cannot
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
        start(10000);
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

// Runs the action on the next modal window once it is shown and has taken the focus (on a
// loaded machine the focus may arrive a few events after the window shows): call it right
// before the routine that shows the window and waits.
inline void runOnNextModal(std::function<void(QWidget *)> action)
{
    auto *timer = new QTimer;
    timer->setInterval(5);
    auto waited = std::make_shared<int>(0);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, action, waited] {
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible())
            return;
        const QWidget *focus = QApplication::focusWidget();
        const bool focused = focus && (focus == modal || modal->isAncestorOf(focus));
        if (!focused && ++*waited < 400)
            return;
        timer->stop();
        timer->deleteLater();
        if (modal->isVisible())
            new ModalWatchdog(modal);
        action(modal);
    });
    timer->start();
}

inline void onNextModal(std::function<void(QWidget *)> action)
{
    runOnNextModal(std::move(action));
}
