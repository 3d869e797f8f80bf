#pragma once

// What the windows of every subsystem reach of the program's shell (src/shell), which lies
// above them all: the main window, the side window and "Sist åpnet". The shell's windows
// fill these in as they are made; before that each call does nothing, as when the window
// does not exist.

#include "core/WindowUnit.h"
#include "core/ui/BvWindow.h"
#include "core/ui/Docking.h"

#include <functional>

// The main window as the other windows see it.
class BvMainWindow : public BvWindow
{
    Q_OBJECT
public:
    using BvWindow::BvWindow;

    // The show work, run again after a change of user or desktop settings.
    virtual void FormShow() = 0;
    // The user's name on the main window's status strip, as it stands now.
    virtual void showTrayUser() = 0;
    // Opened also from elsewhere; an empty sender leaves the period of the time
    // registrations as it is.
    virtual void TimeRegButtonClick(QObject *Sender) = 0;
    virtual void CalendarButtonClick(QObject *Sender) = 0;
    // The dock sites (see Docking.h).
    virtual void dockWindow(QWidget *window, DockSite site) = 0;
    virtual void floatWindow(QWidget *window) = 0;
    virtual bool isDocked(const QWidget *window) const = 0;
    virtual void showDockedWindow(QWidget *window) = 0;
};

extern BvMainWindow *MainForm6;

// "Bytt bruker": logs on as another user through the log-on side's routine and, when one
// did, runs the main window's show work again for the new user. Without the routine, the
// shared not-yet message.
bool ShowSelectUser();

// The side window shown or hidden (a window covering the screen hides it).
void ShowSideWindow(bool visible);
// The side window's mark of the project the lists are limited to.
void UpdateProjectMark();
// The row of a kind in "Sist åpnet" shows the text.
void ShowLastRecordText(LastRecordKind kind, const QString &text);

// Installed by the side window and "Sist åpnet" as they are made.
void SetSideWindowHooks(std::function<void(bool visible)> showSideWindow,
                        std::function<void()> updateProjectMark);
void SetLastRecordTextHook(std::function<void(LastRecordKind, const QString &)> showText);
