#include "core/ui/WindowPlacement.h"

#include "core/DesktopLook.h"
#include "core/SettingsStore.h"
#include "core/ui/BvIcons.h"
#include "core/ui/BvStyle.h"

#include <QApplication>
#include <QEvent>
#include <QLayout>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <functional>

namespace {

bool g_reshowing = false;

QScreen *screenOf(const QWidget *widget)
{
    QScreen *s = widget ? widget->screen() : nullptr;
    return s ? s : QGuiApplication::primaryScreen();
}

// Changes the frame of a top-level window; a visible window is shown again, as Qt hides a
// window whose frame changes.
void setWindowFrame(QWidget *window, bool frameless, bool tool)
{
    if (!window->isWindow())
        return;
    const Qt::WindowFlags old = window->windowFlags();
    Qt::WindowFlags type = old & Qt::WindowType_Mask;
    if (tool)
        type = Qt::Tool;
    else if (type == Qt::Tool)
        type = Qt::Window;
    Qt::WindowFlags flags = (old & ~(Qt::WindowType_Mask | Qt::FramelessWindowHint)) | type;
    if (frameless)
        flags |= Qt::FramelessWindowHint;
    if (flags == old)
        return;
    const bool visible = window->isVisible();
    // Qt takes a tool window out of those whose closing may end the program, and the program
    // would then end as the next dialog closes: the window keeps its own part in that.
    const bool quitOnClose = window->testAttribute(Qt::WA_QuitOnClose);
    window->setWindowFlags(flags);
    window->setAttribute(Qt::WA_QuitOnClose, quitOnClose);
    if (visible) {
        const bool was = g_reshowing;
        g_reshowing = true;
        window->show();
        g_reshowing = was;
        // Mapped anew, it would be put behind the window that has the focus meanwhile (the
        // window manager's rule for a window that does not ask): it stays the one in front.
        window->raise();
        window->activateWindow();
    }
}

// Puts the window's frame, not its inside, at the point; the request is sent even when Qt
// believes the window stands there already. A request made before the window system framed
// the window placed its inside only, and can be carried out after the frame came (the title
// bar then off the top of the screen): sent again once the frame is known, ours comes last.
void moveFrameTo(QWidget *window, const QPoint &topLeft)
{
    if (QWindow *handle = window->windowHandle())
        handle->setFramePosition(topLeft);
    else
        window->move(topLeft);
}

// Shrinks the window and puts its frame at the point nearest `wanted` (the frame's top left)
// where window and frame lie in the work area; `always` sends the position even when Qt
// believes it unchanged.
void placeOnScreen(QWidget *window, const QPoint &wanted, bool always)
{
    if (!window->isWindow() ||
        (window->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)))
        return;
    const QScreen *s = QGuiApplication::screenAt(window->frameGeometry().center());
    if (!s)
        s = screenOf(window);
    const QRect area = s->availableGeometry();
    // The window frame, where the window system has told it, is on the screen too.
    const QSize frame = window->frameGeometry().size() - window->size();
    const QSize fitted = window->size().boundedTo(area.size() - frame);
    if (fitted != window->size())
        window->resize(fitted);
    const QSize outer = window->size() + frame;
    const int x = qMax(area.left(), qMin(wanted.x(), area.left() + area.width() - outer.width()));
    const int y = qMax(area.top(), qMin(wanted.y(), area.top() + area.height() - outer.height()));
    if (always || QPoint(x, y) != window->pos())
        moveFrameTo(window, QPoint(x, y));
}

void fitFramedWindow(QWidget *window)
{
    placeOnScreen(window, window->pos(), true);
}

// Runs an action on a window once the window system has put its frame round it: until then
// Qt knows no frame, and a window placed by its inner size alone (as large as the work area,
// or centred on another) would lie off by its title bar. A window that maps without a frame
// runs nothing. For a short while after the action the window is kept on the screen: a
// request sent before the frame was known may still be carried out after it and undo the
// action.
class WhenFramed : public QObject
{
public:
    WhenFramed(QWidget *window, const char *name, std::function<void(QWidget *)> action)
        : QObject(window), m_action(std::move(action))
    {
        setObjectName(QString::fromLatin1(name));
        window->installEventFilter(this);
    }
    // Once per window and name, for a window whose frame is still unknown (one placed before
    // it shows, too); the latest placement's action replaces one arranged before it.
    static void arrange(QWidget *window, const char *name, std::function<void(QWidget *)> action)
    {
        cancel(window, name);
        if (window->isWindow() && window->frameGeometry() == window->geometry() &&
            !(window->windowFlags() & Qt::FramelessWindowHint))
            new WhenFramed(window, name, std::move(action));
    }
    // A placement that needs nothing once framed drops what an earlier one arranged.
    static void cancel(QWidget *window, const char *name)
    {
        if (auto *before = window->findChild<WhenFramed *>(QString::fromLatin1(name),
                                                           Qt::FindDirectChildrenOnly)) {
            window->removeEventFilter(before);
            before->setObjectName(QString());
            before->deleteLater();
        }
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *window = static_cast<QWidget *>(watched);
        switch (event->type()) {
        case QEvent::Move:
        case QEvent::Resize:
            if (m_settling) {
                fitOnScreen(window);
                break;
            }
            if (window->frameGeometry() == window->geometry())
                break;
            m_settling = true;
            QTimer::singleShot(SettleMilliseconds, this, [this, window] {
                window->removeEventFilter(this);
                deleteLater();
            });
            m_action(window);
            break;
        case QEvent::Hide:
            window->removeEventFilter(this);
            deleteLater();
            break;
        default:
            break;
        }
        return false;
    }

private:
    static constexpr int SettleMilliseconds = 2000;
    std::function<void(QWidget *)> m_action;
    bool m_settling = false;
};

void setBounds(QWidget *window, const QRect &bounds)
{
    window->move(bounds.topLeft());
    window->resize(bounds.size());
}

// A frameless window placed while it was hidden is mapped by the window system at the size
// it had with the frame it had when it was hidden (a card closed in a frame and opened again
// full screen came up 1364×743 on a 1366×768 screen, the main window's status strip below it
// and the side window left out). For a short while after it shows, a frameless window that
// does not stand where it was placed is placed again.
class KeepFramelessBounds : public QObject
{
public:
    // Called before the window is given its bounds: the size it has then is the stale one the
    // window system may still map it at. Only that is put right, never a size or place the
    // program itself gives the window meanwhile.
    static void arrange(QWidget *window, const QRect &bounds, bool maximized)
    {
        if (auto *before = window->findChild<KeepFramelessBounds *>(QString::fromLatin1(Name),
                                                                    Qt::FindDirectChildrenOnly)) {
            window->removeEventFilter(before);
            before->setObjectName(QString());
            before->deleteLater();
        }
        if (window->size() == bounds.size())
            return;
        auto *keep = new KeepFramelessBounds(window, bounds, maximized, window->size());
        if (window->isVisible())
            keep->settle(window);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *window = static_cast<QWidget *>(watched);
        switch (event->type()) {
        case QEvent::Show:
            settle(window);
            break;
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::WindowStateChange:
            if (m_settling)
                placeSoon(window);
            break;
        default:
            break;
        }
        return false;
    }

private:
    static constexpr const char *Name = "keepFramelessBounds";
    static constexpr int SettleMilliseconds = 2000;

    KeepFramelessBounds(QWidget *window, const QRect &bounds, bool maximized, const QSize &stale)
        : QObject(window), m_bounds(bounds), m_stale(stale), m_maximized(maximized)
    {
        setObjectName(QString::fromLatin1(Name));
        window->installEventFilter(this);
    }
    void settle(QWidget *window)
    {
        placeSoon(window);
        if (m_settling)
            return;
        m_settling = true;
        QTimer::singleShot(SettleMilliseconds, this, [this, window] {
            window->removeEventFilter(this);
            deleteLater();
        });
    }
    // After the event in hand: the window system's own answer to a request may still follow.
    void placeSoon(QWidget *window)
    {
        if (m_pending)
            return;
        m_pending = true;
        QTimer::singleShot(0, this, [this, window] {
            m_pending = false;
            if (!window->isVisible() || !(window->windowFlags() & Qt::FramelessWindowHint) ||
                window->size() != m_stale)
                return;
            const Qt::WindowStates state = window->windowState() & ~Qt::WindowMaximized;
            // A window the user maximised meanwhile stays so.
            if (!m_maximized && (window->windowState() & Qt::WindowMaximized))
                return;
            window->setWindowState(state);
            setBounds(window, m_bounds);
            if (m_maximized)
                window->setWindowState(state | Qt::WindowMaximized);
        });
    }

    QRect m_bounds;
    QSize m_stale;
    bool m_maximized;
    bool m_settling = false;
    bool m_pending = false;
};

void fitInFrame(QWidget *window)
{
    fitOnScreen(window);
    WhenFramed::arrange(window, "fitWhenFramed", fitFramedWindow);
}

int leftInnerMargin(const QWidget *window)
{
    if (window->layout())
        return window->layout()->contentsMargins().left();
    return window->contentsMargins().left();
}

} // namespace

void setUpWindowLook()
{
    setUpIconTheme();
    installBvStyle();
    QPalette pal = QGuiApplication::palette();
    // Without a desktop theme Qt's link colour is pure blue, which no theme would choose.
    if (pal.color(QPalette::Active, QPalette::Link) == QColor(Qt::blue)) {
        pal.setColor(QPalette::Link, pal.color(QPalette::Active, QPalette::Highlight).darker(135));
        QApplication::setPalette(pal);
    }
}

double windowScale(const QWidget *widget)
{
    const qreal dpi = widget ? widget->logicalDpiY() : screenOf(nullptr)->logicalDotsPerInchY();
    return dpi > 0 ? dpi / 96.0 : 1.0;
}

int scaledPixels(int designPixels, const QWidget *widget)
{
    return qRound(designPixels * windowScale(widget));
}

QColor contrastingTextColor(const QColor &background)
{
    const int luminance =
            (299 * background.red() + 587 * background.green() + 114 * background.blue()) / 1000;
    return luminance > 150 ? QColor(Qt::black) : QColor(Qt::white);
}

void paintPanel(QWidget *panel, int colorNumber)
{
    const QColor background = colorFromNumber(colorNumber);
    const QColor text = contrastingTextColor(background);
    QPalette pal = panel->palette();
    pal.setColor(QPalette::Window, background);
    pal.setColor(QPalette::WindowText, text);
    panel->setPalette(pal);
    panel->setAutoFillBackground(true);
}

void PaintCaptionPanel(QWidget *panel)
{
    paintPanel(panel, DesktopColorTopPanel);
    panel->setFixedHeight(scaledPixels(CaptionPanelHeight, panel));
}

QList<QRect> screenRects()
{
    QList<QRect> rects;
    if (QScreen *primary = QGuiApplication::primaryScreen())
        rects << primary->geometry();
    const QList<QScreen *> screens = QGuiApplication::screens();
    for (QScreen *s : screens) {
        if (s != QGuiApplication::primaryScreen())
            rects << s->geometry();
    }
    return rects;
}

void RestoreWindowPlacement(QWidget *window, const QString &name, QString &mode)
{
    const QRect screen = screenOf(window)->geometry();
    const bool framed = leftInnerMargin(window) != 0 && window->x() > screen.left();
    paintPanel(window, framed ? DesktopColorFrame : DesktopColorFormBackground);

    QSize size = window->size();
    // Qt scales windows to the screen itself; the setting is kept for the windows that
    // read it.
    WindowPixelsPerInch = RegReadInt(QStringLiteral("WinPPI"));

    if (mode.contains(QLatin1String("Win8"))) {
        setWindowFrame(window, true, false);
        // A window that changed its frame is a new one to the window system, which can map it
        // at its framed size while Qt still counts it maximised: it is given the whole work
        // area itself, and maximised anew.
        const Qt::WindowStates state =
                window->windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized);
        window->setWindowState(state);
        const QRect area = screenOf(window)->availableGeometry();
        KeepFramelessBounds::arrange(window, area, true);
        setBounds(window, area);
        window->setWindowState(state | Qt::WindowMaximized);
        return;
    }

    if (mode == QLatin1String("WinFrame")) {
        setWindowFrame(window, true, false);
        window->setWindowState(Qt::WindowNoState);
        const QRect area = screenOf(window)->availableGeometry();
        // A frame rectangle set on a larger screen, or lying off this one, would put the window
        // where it cannot be seen: it lies on the work area.
        const QRect bounds = onArea(winFrameBounds(area.size()), area);
        KeepFramelessBounds::arrange(window, bounds, false);
        setBounds(window, bounds);
    } else {
        const bool win7 = mode == QLatin1String("Win7");
        if (win7) {
            setWindowFrame(window, false, true);
            window->setWindowState(Qt::WindowNoState);
        }
        const StoredWindowPlacement stored = readWindowPlacement(name);
        if (mode != QLatin1String("OnlyPos")) {
            if (stored.height > 0)
                size.setHeight(stored.height);
            if (stored.width > 0)
                size.setWidth(stored.width);
        }
        if (!win7)
            mode = stored.diverse;
        PreviousPlacement = CurrentPlacement;
        // A stored size from a larger screen, or a design size, never reaches past this one.
        window->resize(size.boundedTo(screenOf(window)->availableGeometry().size()));
        if (stored.positioned) {
            WhenFramed::cancel(window, "centreWhenFramed");
            moveFrameTo(window,
                        pullOntoScreens(QRect(QPoint(stored.left, stored.top), window->size()),
                                        screenRects())
                                .topLeft());
        } else {
            // Never saved: in the middle of the window it is opened from, not in the corner.
            centreOnOwner(window);
        }
        if (stored.maximized)
            window->setWindowState(window->windowState() | Qt::WindowMaximized);
        else if (win7)
            fitInFrame(window);
    }
    CurrentPlacement = QRect(window->pos(), window->size());
}

void RestoreWindowPlacement(QWidget *window, const QString &name, const QString &mode)
{
    QString m = mode;
    RestoreWindowPlacement(window, name, m);
}

void SaveWindowPlacement(QWidget *window, const QString &name, const QString &mode)
{
    if (!window->isWindow()) {
        const QRect frame = winFrameRectangle();
        window->setParent(nullptr, Qt::Window | (window->windowFlags() & ~Qt::WindowType_Mask));
        setBounds(window, frame);
        return;
    }
    StoredWindowPlacement p;
    p.maximized = window->isMaximized();
    const QRect normal =
            p.maximized ? window->normalGeometry() : QRect(window->pos(), window->size());
    p.left = normal.left();
    p.top = normal.top();
    p.width = normal.width();
    p.height = normal.height();
    p.diverse = mode;
    writeWindowPlacement(name, p);
    CurrentPlacement = PreviousPlacement;
}

void RememberMainPlacement(QWidget *mainWindow)
{
    CurrentPlacement = QRect(mainWindow->pos(), mainWindow->size());
}

void PlaceFormInArea(QWidget *window, int area)
{
    const QRect screen = screenOf(window)->geometry();
    const QRect r = screenAreaBounds(area, screen.size());
    if (r.isNull())
        return;
    setBounds(window, r.translated(screen.topLeft()));
}

namespace {

// A window never shown has Qt's default size (640×480) until it shows, when Qt gives it its
// own: placed at the default size it would stand off centre at its own. It takes its own size
// now, as Qt would at the show.
void takeOwnSize(QWidget *window)
{
    if (!window->isWindow() || window->isVisible() || window->testAttribute(Qt::WA_Resized))
        return;
    window->adjustSize();
    // Still unsized in Qt's eyes, as after its own sizing at the show.
    window->setAttribute(Qt::WA_Resized, false);
}

// Centres the window's frame on the rectangle, kept on the screens. A window not shown yet
// has no frame: the donor's frame stands in for it, or its title bar would put it half that
// height low; with no donor (or a frameless one) it is centred again once its own frame is
// known.
void centreOn(QWidget *window, const QRect &around, const QWidget *frameDonor)
{
    // The latest placement holds.
    WhenFramed::cancel(window, "centreWhenFramed");
    takeOwnSize(window);
    QSize outer = window->frameGeometry().size();
    if (outer == window->size() && frameDonor)
        outer += frameDonor->frameGeometry().size() - frameDonor->size();
    QRect r(QPoint(0, 0), outer);
    r.moveCenter(around.center());
    window->move(pullOntoScreens(r, screenRects()).topLeft());
    if (outer == window->size())
        WhenFramed::arrange(window, "centreWhenFramed", [around](QWidget *w) {
            QRect framed(QPoint(0, 0), w->frameGeometry().size());
            framed.moveCenter(around.center());
            placeOnScreen(w, pullOntoScreens(framed, screenRects()).topLeft(), true);
        });
    fitOnScreen(window);
}

} // namespace

void centreOnCurrentPlacement(QWidget *dialog)
{
    takeOwnSize(dialog);
    dialog->move(centredOnCurrentPlacement(dialog->size(), screenRects()));
}

QWidget *windowOwner(const QWidget *window)
{
    for (QWidget *candidate : {QApplication::activeModalWidget(), QApplication::activeWindow()}) {
        if (candidate && candidate != window && candidate->isVisible() &&
            !(window && window->isAncestorOf(candidate)))
            return candidate->window();
    }
    return nullptr;
}

void centreOnOwner(QWidget *window)
{
    const QWidget *owner = windowOwner(window);
    const QRect around = owner ? owner->frameGeometry() : CurrentPlacement;
    if (around.width() <= 0 || around.height() <= 0) {
        WhenFramed::cancel(window, "centreWhenFramed");
        centreOnCurrentPlacement(window);
        fitOnScreen(window);
        return;
    }
    centreOn(window, around, owner);
}

void centreOnScreen(QWidget *window)
{
    const QWidget *owner = windowOwner(window);
    const QScreen *s = owner ? screenOf(owner) : screenOf(window);
    centreOn(window, s->availableGeometry(), owner);
}

void placeFrame(QWidget *window, const std::function<QPoint(const QSize &frame)> &place)
{
    // Moved by the program: the show rules leave its place alone.
    window->move(place(window->frameGeometry().size()));
    // Once the frame is known the inside is placed: a window manager can take a frame's
    // place asked for as the inside's (its caption bar's height too low).
    const auto putInside = [place](QWidget *w) {
        const QRect frame = w->frameGeometry();
        const QPoint inside = place(frame.size()) + (w->geometry().topLeft() - frame.topLeft());
        if (QWindow *handle = w->windowHandle())
            handle->setPosition(inside);
    };
    if (window->isVisible() && window->frameGeometry() != window->geometry())
        putInside(window);
    else
        WhenFramed::arrange(window, "placeWhenFramed", putInside);
}

void fitOnScreen(QWidget *window)
{
    placeOnScreen(window, window->pos(), false);
}

bool placementReshowing()
{
    return g_reshowing;
}

PlacementReshowScope::PlacementReshowScope() : m_was(g_reshowing)
{
    g_reshowing = true;
}

PlacementReshowScope::~PlacementReshowScope()
{
    g_reshowing = m_was;
}
