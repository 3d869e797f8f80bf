/*
 * Shows or closes a window kept in a caller's global; the modal path and the close path both
 * delete the window.
 */
#include "admin/ui/KeptWindow.h"

#include "core/ui/BvWindow.h"

void ShowKeptWindow(BvWindow *window, bool modal)
{
    if (!window)
        return;
    if (!modal) {
        window->showCard();
        return;
    }
    window->showModal();
    delete window;
}

void CloseKeptWindow(BvWindow *window)
{
    if (!window)
        return;
    if (window->isVisible())
        window->close();
    delete window;
}
