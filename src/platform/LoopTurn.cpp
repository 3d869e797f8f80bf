/*
 * Clears a flag only after control is back at the event loop level that was running when the clear
 * was asked for, checking again every 50 ms while a nested loop runs.
 */
#include "platform/LoopTurn.h"

#include <QThread>
#include <QTimer>

namespace {

void clearAtLoopLevel(bool *flag, int level)
{
    QTimer::singleShot(0, [flag, level] {
        if (QThread::currentThread()->loopLevel() > level)
            QTimer::singleShot(50, [flag, level] { clearAtLoopLevel(flag, level); });
        else
            *flag = false;
    });
}

} // namespace

void ClearWhenActionEnds(bool *flag)
{
    clearAtLoopLevel(flag, QThread::currentThread()->loopLevel());
}
