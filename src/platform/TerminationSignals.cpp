#include "platform/TerminationSignals.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QSocketNotifier>
#include <QThread>
#include <QTimer>
#include <QWindow>

#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace {

int g_fds[2] = {-1, -1};

void onSignal(int)
{
    const char c = 1;
    // Only async-signal-safe work here: the loop picks it up.
    [[maybe_unused]] const ssize_t n = ::write(g_fds[0], &c, 1);
}

void quitOnceBackAt(int loopLevel);

// Cancels the modal windows that are up, the most recent first, as the user's Escape does: a
// question then counts as answered "no" and a dialog as cancelled, where a plain close takes
// a question's default answer and would carry out work nobody chose. A window Escape leaves
// up is closed as its own close does. False when there were none or one refused (Qt's own
// rule then decides whether the program ends). Each ran an event loop of its own: loopLevel
// tells where the work that opened them goes on.
bool closeModalWindows(int *loopLevel)
{
    int closed = 0;
    while (QWindow *modal = QGuiApplication::modalWindow()) {
        QPointer<QWindow> guard(modal);
        auto stillUp = [&guard] { return guard && guard == QGuiApplication::modalWindow(); };
        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QCoreApplication::sendEvent(modal, &escape);
        if (stillUp() && (!modal->close() || stillUp()))
            return false;
        ++closed;
    }
    *loopLevel = qMax(1, QThread::currentThread()->loopLevel() - closed);
    return closed > 0;
}

// A window that guards a change it has not made yet (a payment window opened by choosing
// "Betalt") puts the change back only after its own loop has returned. Qt's quit closes every
// window at once, the cards first saving what they hold, before that loop can return: the
// program ends with the modal windows cancelled first, the work that opened them finished,
// and only then the rest closed as at any end.
class ModalWindowsFirst : public QObject
{
public:
    using QObject::QObject;

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::Quit || watched != QCoreApplication::instance())
            return false;
        int loopLevel = 1;
        if (!closeModalWindows(&loopLevel))
            return false;
        quitOnceBackAt(loopLevel);
        return true;
    }
};

// The quit asked again once the loops of the closed windows have returned; a window the
// returning work opens meanwhile is closed as the first ones were.
void quitOnceBackAt(int loopLevel)
{
    QTimer::singleShot(0, QCoreApplication::instance(), [loopLevel] {
        if (QGuiApplication::modalWindow() || QThread::currentThread()->loopLevel() <= loopLevel) {
            QCoreApplication::quit();
            return;
        }
        QTimer::singleShot(20, QCoreApplication::instance(),
                           [loopLevel] { quitOnceBackAt(loopLevel); });
    });
}

} // namespace

void QuitOnTerminationSignals()
{
    if (g_fds[0] >= 0 || !QCoreApplication::instance())
        return;
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, g_fds) != 0)
        return;
    QCoreApplication::instance()->installEventFilter(
            new ModalWindowsFirst(QCoreApplication::instance()));
    auto *notifier =
            new QSocketNotifier(g_fds[1], QSocketNotifier::Read, QCoreApplication::instance());
    QObject::connect(notifier, &QSocketNotifier::activated, QCoreApplication::instance(), [] {
        char c;
        [[maybe_unused]] const ssize_t n = ::read(g_fds[1], &c, 1);
        QCoreApplication::quit();
    });
    struct sigaction sa = {};
    sa.sa_handler = onSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    ::sigaction(SIGTERM, &sa, nullptr);
    ::sigaction(SIGINT, &sa, nullptr);
    ::sigaction(SIGHUP, &sa, nullptr);
}
