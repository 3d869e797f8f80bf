#pragma once

class QWidget;

// What every window of the program gets as it shows, whoever opens it:
// - shown while a modal window is up, it is modal on that window (Qt would otherwise block
//   it, out of reach behind the modal one); the loan ends when it hides, and a window still
//   showing when its modal owner closes goes on without it (on the next modal window, if any);
// - without a place of its own (none stored, none set) it is centred on the window it is
//   opened from;
// - it is no larger than its screen's work area.
// The rules are installed on the application once; the program's first window does it.
void InstallWindowShowRules();

// A side or status window that floats beside the work, opened by none: never modal on
// another window.
void KeepOutOfModalOwners(QWidget *window);

// True when the visible window sits behind a modal window that blocks it: showing it in front
// must show it again, on that window.
bool BlockedByModalWindow(const QWidget *window);

// True when the window counts as shown but the window system has taken it off the screen since
// it was on it (it is unmapped, and not minimised): only showing it again brings it back.
bool TakenOffScreen(const QWidget *window);

// Hides a visible top-level window and shows it again as a new window of the window system.
// The same one unmapped and mapped again at once could be left unmapped by the window manager
// (a card shown again on the modal window it was opened from came up in one case of two, and
// no later show brought it back).
void ShowWindowAnew(QWidget *window);

// The window last shown while the modal window was up that outlived it (the card its command
// opened): it, not the window the modal one was opened from, belongs in front then. Null when
// none is showing.
QWidget *WindowLeftOpenBy(const QWidget *modal);
