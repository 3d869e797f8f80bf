#pragma once

#include <functional>

class QObject;
class QWidget;

// A window that works for the window that opened it (a list picking products for a card, an
// import into a card's lines) ends that work when the opener closes: whenClosed runs once the
// opener is hidden (not when it is minimised) or deleted. The watch belongs to owner: it ends
// with owner, when owner watches another opener, or by StopWatchingOpener. A null opener is
// not watched.
void WatchOpener(QObject *owner, QWidget *opener, std::function<void()> whenClosed);
void StopWatchingOpener(QObject *owner);
