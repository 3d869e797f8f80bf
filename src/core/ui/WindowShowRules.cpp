/*
 * An application-wide event filter applies the rules that every window gets as it shows. Show and
 * hide events of work windows drive shown() and hidden(). shown() lends a window modality on the
 * modal window that is up, and centres it or fits it on its screen. hidden() ends that loan, and
 * shows again any window whose modal owner went away. Two lists carry state between events:
 * m_loans holds the lent windows, and m_leftOpen holds the windows shown again, which
 * WindowLeftOpenBy consumes. The filter lives as a named child of the application, and the free
 * functions find it by that name.
 */
#include "core/ui/WindowShowRules.h"

#include "core/ui/WindowPlacement.h"

#include <QApplication>
#include <QEvent>
#include <QList>
#include <QPointer>
#include <QWidget>
#include <QWindow>

namespace {

// Set by KeepOutOfModalOwners; a window carrying it is never lent to a modal window.
constexpr char OutOfModalOwnersProperty[] = "bvOutOfModalOwners";
// On a window of the window system (QWindow): it has been on the screen since it was last shown.
constexpr char BeenOnScreenProperty[] = "bvBeenOnScreen";

// Windows the user works in; pop-ups, tool tips and the like are shown over anything.
bool isWorkWindow(const QWidget *w)
{
    if (!w->isWindow())
        return false;
    // Only these three types count; Qt::Popup, Qt::ToolTip and the other window types fall to the
    // default and are left alone.
    switch (w->windowType()) {
    case Qt::Window:
    case Qt::Dialog:
    case Qt::Tool:
        return true;
    default:
        return false;
    }
}

QWidget *modalOwnerFor(const QWidget *w)
{
    // A window that is modal of its own accord gets no owner, and neither does one marked to stay
    // out.
    if (w->windowModality() != Qt::NonModal || w->property(OutOfModalOwnersProperty).toBool())
        return nullptr;
    QWidget *modal = QApplication::activeModalWidget();
    // There is no loan when the modal widget is the window itself or is hidden. There is none
    // either when the two are parent and child in either direction.
    if (!modal || modal == w || !modal->isVisible() || modal->isAncestorOf(w) ||
        w->isAncestorOf(modal))
        return nullptr;
    return modal;
}

class WindowShowRules : public QObject
{
public:
    explicit WindowShowRules(QObject *parent) : QObject(parent)
    {
        setObjectName(QStringLiteral("WindowShowRules"));
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        const QEvent::Type type = event->type();
        // Expose events arrive on the QWindow, not on the widget. Every branch returns false, so
        // each event still reaches its target.
        if (type == QEvent::Expose) {
            if (auto *handle = qobject_cast<QWindow *>(watched); handle && handle->isExposed())
                handle->setProperty(BeenOnScreenProperty, true);
            return false;
        }
        // Only shows and hides that the program causes are handled; spontaneous ones from the
        // window system pass through.
        if ((type != QEvent::Show && type != QEvent::Hide) || event->spontaneous() ||
            !watched->isWidgetType())
            return false;
        auto *w = static_cast<QWidget *>(watched);
        if (!isWorkWindow(w))
            return false;
        if (type == QEvent::Show)
            shown(w);
        else
            hidden(w);
        return false;
    }

private:
    // The QPointer fields turn null when their widget is deleted. hidden() and leftOpenBy() test
    // for that and drop stale entries.
    struct Loan
    {
        QPointer<QWidget> window;
        QPointer<QWidget> owner;
    };

    // Runs before the window system maps the window, so modality and place apply at once.
    void shown(QWidget *w)
    {
        // The flag restarts at each show, so TakenOffScreen only counts exposure since this show.
        if (QWindow *handle = w->windowHandle())
            handle->setProperty(BeenOnScreenProperty, false);
        if (QWidget *owner = modalOwnerFor(w)) {
            w->setWindowModality(Qt::ApplicationModal);
            if (w->windowHandle() && owner->windowHandle())
                w->windowHandle()->setTransientParent(owner->windowHandle());
            m_loans.append(Loan {w, owner});
        }
        // A maximised window is the window system's to place.
        if (w->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen))
            return;
        // WA_Moved is set once the window has been given a position. Without it the window is
        // centred; with it, the window is only kept on its screen.
        if (!w->testAttribute(Qt::WA_Moved))
            centreOnOwner(w);
        else
            fitOnScreen(w);
    }

    void hidden(QWidget *w)
    {
        QList<QWidget *> orphans;
        // The loop walks backwards, so removeAt(i) never shifts an entry still to be visited.
        for (qsizetype i = m_loans.size() - 1; i >= 0; --i) {
            const Loan &loan = m_loans.at(i);
            if (!loan.window) {
                m_loans.removeAt(i);
            } else if (loan.window == w) {
                w->setWindowModality(Qt::NonModal);
                if (w->windowHandle())
                    w->windowHandle()->setTransientParent(nullptr);
                m_loans.removeAt(i);
            } else if (loan.owner == w && loan.window->isVisible()) {
                orphans.append(loan.window);
            }
        }
        // Modality does not change on a visible window: it is shown again, on the next modal
        // window if one is up, else as a window of its own.
        for (QWidget *orphan : std::as_const(orphans)) {
            ShowWindowAnew(orphan);
            m_leftOpen.append(Loan {orphan, w});
        }
    }

public:
    // Drops every entry for this modal window, and every entry whose window or owner is gone. A
    // second call for the same modal window therefore gives null.
    QWidget *leftOpenBy(const QWidget *modal)
    {
        QWidget *found = nullptr;
        for (qsizetype i = m_leftOpen.size() - 1; i >= 0; --i) {
            const Loan &left = m_leftOpen.at(i);
            if (!left.window || !left.owner || left.owner == modal) {
                // Walking backwards, the first visible match is the one appended last.
                if (!found && left.owner == modal && left.window && left.window->isVisible())
                    found = left.window;
                m_leftOpen.removeAt(i);
            }
        }
        return found;
    }

private:
    QList<Loan> m_loans;
    // Windows shown anew as the modal window they were opened from hid, with that window.
    QList<Loan> m_leftOpen;
};

WindowShowRules *installedRules()
{
    QCoreApplication *app = QCoreApplication::instance();
    // The cast holds because only this class's instance takes that object name as a direct child
    // of the application.
    return app ? static_cast<WindowShowRules *>(app->findChild<QObject *>(
                         QStringLiteral("WindowShowRules"), Qt::FindDirectChildrenOnly))
               : nullptr;
}

} // namespace

void InstallWindowShowRules()
{
    QCoreApplication *app = QCoreApplication::instance();
    // A second call finds the existing child and returns, so the application never gets more than
    // one filter.
    if (!app ||
        app->findChild<QObject *>(QStringLiteral("WindowShowRules"), Qt::FindDirectChildrenOnly))
        return;
    // Parented to the application, the filter is deleted with it.
    app->installEventFilter(new WindowShowRules(app));
}

void KeepOutOfModalOwners(QWidget *window)
{
    window->setProperty(OutOfModalOwnersProperty, true);
}

bool BlockedByModalWindow(const QWidget *window)
{
    return window->isVisible() && isWorkWindow(window) && modalOwnerFor(window) != nullptr;
}

bool TakenOffScreen(const QWidget *window)
{
    const QWindow *handle = window->windowHandle();
    // A minimised window is unexposed too, so it is excluded. The flag separates a window taken
    // away from one not yet exposed since it was shown.
    return window->isVisible() && isWorkWindow(window) && !window->isMinimized() && handle &&
            handle->property(BeenOnScreenProperty).toBool() && !handle->isExposed();
}

void ShowWindowAnew(QWidget *window)
{
    PlacementReshowScope reshow;
    window->hide();
    // Destroying the handle makes show() create a new native window instead of mapping the old one
    // again.
    if (QWindow *handle = window->windowHandle())
        handle->destroy();
    window->show();
}

QWidget *WindowLeftOpenBy(const QWidget *modal)
{
    WindowShowRules *rules = installedRules();
    return rules ? rules->leftOpenBy(modal) : nullptr;
}
