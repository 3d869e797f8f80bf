#include "core/ui/BvWindow.h"

#include "core/ui/WindowPlacement.h"
#include "core/ui/WindowShowRules.h"
#include "platform/DbConnection.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QEventLoop>
#include <QKeyEvent>
#include <QPointer>

BvWindow::BvWindow(QWidget *parent) : QWidget(parent)
{
    InstallWindowShowRules();
}

BvWindow::~BvWindow()
{
    if (m_modalLoop)
        m_modalLoop->quit();
}

void BvWindow::setVisible(bool visible)
{
    if (visible && !isVisible() && !m_inFormShow && !placementReshowing()) {
        m_inFormShow = true;
        const int losses = DbConnection::lossesNoticed();
        formShow();
        m_inFormShow = false;
        // Its data could not be read: the one message has told so, and a window without
        // its rows (a card without its lines) is not shown.
        if (DbConnection::lossesNoticed() != losses)
            return;
    }
    QWidget::setVisible(visible);
    if (!visible && m_modalLoop && !placementReshowing())
        m_modalLoop->quit();
}

void BvWindow::showModal()
{
    if (m_modalLoop)
        return;
    // Hidden first: a window shown on another modal window gives that modality back then.
    if (isVisible())
        hide();
    const Qt::WindowModality old = windowModality();
    QPointer<QWidget> opener = QApplication::activeWindow();
    if (opener == this)
        opener = nullptr;
    setWindowModality(Qt::ApplicationModal);
    show();
    if (!isVisible()) { // its data could not be read
        setWindowModality(old);
        return;
    }
    QPointer<BvWindow> self(this);
    QEventLoop loop;
    m_modalLoop = &loop;
    loop.exec(QEventLoop::DialogExec);
    if (self) {
        m_modalLoop = nullptr;
        setWindowModality(old);
    }
    // The window it was opened from is in front again: left to the window manager, the focus
    // could go to a full-screen list behind a framed card, which then covered the card.
    if (opener && opener->isVisible() && !opener->isMinimized() &&
        !QApplication::activeModalWidget()) {
        opener->raise();
        opener->activateWindow();
    }
}

void BvWindow::closeEvent(QCloseEvent *event)
{
    if (!formCloseQuery()) {
        event->ignore();
        return;
    }
    formClose();
    event->accept();
}

void BvWindow::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        event->accept();
        escapeClose();
        return;
    }
    QWidget::keyPressEvent(event);
}

void BvWindow::showCard()
{
    if (isVisible()) {
        const int losses = DbConnection::lossesNoticed();
        formShow();
        if (DbConnection::lossesNoticed() != losses) {
            hide();
            return;
        }
    }
    ShowInFront(this);
}

void DeleteAtQuit(QWidget *window, void (*forget)())
{
    QObject::connect(qApp, &QCoreApplication::aboutToQuit,
                     [guard = QPointer<QWidget>(window), forget] {
                         delete guard.data();
                         forget();
                     });
}

void ShowInFront(QWidget *window)
{
    if (BlockedByModalWindow(window)) {
        PlacementReshowScope reshow;
        window->hide();
    }
    window->show();
    window->raise();
    window->activateWindow();
}

void ApplyRightsToOpenWindows()
{
    // Docked windows are children of the main window, so every widget is looked at, not only
    // the top-level ones; a hidden window works its rights out when it is shown.
    const QList<QPointer<BvWindow>> windows = [] {
        QList<QPointer<BvWindow>> open;
        for (QWidget *w : QApplication::allWidgets()) {
            if (auto *window = qobject_cast<BvWindow *>(w); window && window->isVisible())
                open.append(window);
        }
        return open;
    }();
    for (const QPointer<BvWindow> &window : windows) {
        if (window)
            window->rightsChanged();
    }
}
