#pragma once

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>

// Runs the action on the next modal window once it is shown and has taken the focus (on a
// loaded machine the focus may arrive a few events after the window shows): tests call this
// right before the routine that shows the window and waits.
inline void onNextModal(std::function<void(QWidget *)> action)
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
        action(modal);
    });
    timer->start();
}
