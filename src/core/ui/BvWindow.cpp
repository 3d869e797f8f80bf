#include "core/ui/BvWindow.h"

#include "core/DataUnit.h"
#include "core/ui/CardParts.h"
#include "core/ui/Docking.h"
#include "core/ui/SharedListView.h"
#include "core/ui/WindowPlacement.h"
#include "core/ui/WindowShowRules.h"
#include "platform/Dataset.h"
#include "platform/DbConnection.h"
#include "platform/Prompt.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QEventLoop>
#include <QKeyEvent>
#include <QPointer>
#include <QScopedValueRollback>

namespace {

const QString RowGoneText = QStringLiteral(
        "Posten i kortet finnes ikke lenger, eller du har ikke tilgang til den. Kortet er lukket.");

} // namespace

BvWindow::BvWindow(QWidget *parent) : QWidget(parent)
{
    InstallWindowShowRules();
    if (!DatabaseModule)
        return;
    connect(DatabaseModule, &TDatabaseModule::SharedRowsGone, this,
            [this](const QList<Dataset *> &gone, bool *told) {
                Dataset *shown = cardDataset();
                if (!shown || !isVisible() || !gone.contains(shown))
                    return;
                // Displaced by another window's rows, the card does not show the row gone: its
                // own is judged when it is put back.
                if (SharedCardView::displacedIn(this) && shown->isActive())
                    return;
                closeWithoutItsRow(RowGoneText, told);
            });
    // Displaced, the card is judged by its own row when the change has read its dataset again:
    // closed then, with the change's one message, not later when it comes to the front.
    connect(DatabaseModule, &TDatabaseModule::SharedViewsReadAgain, this,
            [this](const QList<Dataset *> &read, bool *told) {
                Dataset *shown = cardDataset();
                SharedCardView *view = SharedCardView::of(this);
                if (!shown || !isVisible() || !view || !view->displaced() || !read.contains(shown))
                    return;
                if (!view->keepsOwnRow())
                    closeWithoutItsRow(RowGoneText, told);
            });
    connect(DatabaseModule, &TDatabaseModule::SharedCardsClosing, this,
            [this](Dataset *dataset, const QString &message, bool *told) {
                if (dataset && cardDataset() == dataset && isVisible())
                    closeWithoutItsRow(message, told);
            });
}

void BvWindow::closeWithoutItsRow(const QString &message, bool *told)
{
    {
        const QScopedValueRollback closing(m_closingWithoutItsRow, true);
        close();
    }
    if (isVisible() || *told)
        return;
    Prompt::message(message, QString(), MessageKind::Information);
    *told = true;
}

BvWindow::~BvWindow()
{
    if (m_modalLoop)
        m_modalLoop->quit();
}

void BvWindow::setVisible(bool visible)
{
    if (visible && !isVisible() && !m_inFormShow && !placementReshowing()) {
        if (!showAllowed())
            return;
        // A card keeps its row through what lists do to its dataset meanwhile.
        if (!SharedCardView::of(this))
            if (Dataset *shown = cardDataset())
                new SharedCardView(this, shown);
        const int losses = DbConnection::lossesNoticed();
        {
            // Also when the show work throws: a window left marked would show from then on
            // without it, never placed again.
            const QScopedValueRollback inShow(m_inFormShow, true);
            formShow();
        }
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
    // could go to a full-screen list behind a framed card, which then covered the card. A
    // window its command opened and left open (the card of a new row) goes in front of that.
    QWidget *front = WindowLeftOpenBy(this);
    if (!front && opener && opener->isVisible() && !opener->isMinimized())
        front = opener;
    if (front && !QApplication::activeModalWidget()) {
        front->raise();
        front->activateWindow();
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
        if (!showAllowed())
            return;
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
    if (!window)
        return;
    // An opener shows the card on the row it has put the card's dataset on.
    if (SharedCardView *card = SharedCardView::of(window))
        card->forget();
    // Behind a modal window that blocks it, it is shown again on that window; taken off the
    // screen by the window system while the program counts it shown, only a new showing
    // brings it back.
    if (BlockedByModalWindow(window) || TakenOffScreen(window))
        ShowWindowAnew(window);
    else
        window->show();
    // Docked: its dock is opened, and the main window brought forward with it.
    if (IsDockedInMainWindow(window))
        ShowDockedWindow(window);
    QWidget *top = window->window();
    // Minimised ("Minimer programmet", or the frame's button of a framed window) it would
    // stay off the screen, as a show does not bring it back.
    if (top->isMinimized())
        top->setWindowState(top->windowState() & ~Qt::WindowMinimized);
    // Placed off the work area (a frame rectangle of a larger screen): moved onto it.
    if (top->isWindow())
        fitOnScreen(top);
    if (top != window)
        window->raise();
    top->raise();
    top->activateWindow();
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
        if (!window)
            continue;
        ReadCardListsAgain(window);
        window->rightsChanged();
    }
}
