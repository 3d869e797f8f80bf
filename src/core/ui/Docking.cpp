/*
 * Thin wrappers that hand dock requests to MainForm6, doing nothing (or giving false) when
 * MainForm6 or the window is null.
 */
#include "core/ui/Docking.h"

#include "core/ui/CaptionPanel.h"
#include "core/ui/ShellLinks.h"

void DockIntoMainWindow(QWidget *window, DockSite site)
{
    // The main window is never passed to its own dockWindow.
    if (MainForm6 && window && window != MainForm6)
        MainForm6->dockWindow(window, site);
}

void FloatFromMainWindow(QWidget *window)
{
    if (MainForm6 && window)
        MainForm6->floatWindow(window);
}

bool IsDockedInMainWindow(const QWidget *window)
{
    return MainForm6 && window && MainForm6->isDocked(window);
}

void ShowDockedWindow(QWidget *window)
{
    if (IsDockedInMainWindow(window))
        MainForm6->showDockedWindow(window);
}

void ToggleBottomDock(QWidget *window)
{
    if (IsDockedInMainWindow(window))
        FloatFromMainWindow(window);
    else
        DockIntoMainWindow(window, DockSite::Bottom);
}

void DockOnCaptionDoubleClick(CaptionPanel *caption, QWidget *window)
{
    // The window is the connection's context, so the connection ends when the window is destroyed.
    QObject::connect(caption, &CaptionPanel::doubleClicked, window,
                     [window] { ToggleBottomDock(window); });
}
