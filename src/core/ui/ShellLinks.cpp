/*
 * Keeps the shell's window hooks in one shared store that the two setters fill in, and each
 * forwarding call does nothing while its hook is still empty. ShowSelectUser runs the user switch,
 * and reruns the main window's show work only when a switch was actually made.
 */
#include "core/ui/ShellLinks.h"

#include "core/MainUnit.h"
#include "platform/Prompt.h"

BvMainWindow *MainForm6 = nullptr;

namespace {

struct ShellHooks
{
    std::function<void(bool)> showSideWindow;
    std::function<void()> updateProjectMark;
    std::function<void(LastRecordKind, const QString &)> lastRecordText;
};

// A function-local static, so the store exists on first use, whichever setter or caller reaches it
// first.
ShellHooks &hooks()
{
    static ShellHooks h;
    return h;
}

} // namespace

bool ShowSelectUser()
{
    if (!SwitchUserInstalled()) {
        Prompt::notAvailableYet(); // the program installs the picker at start-up
        return false;
    }
    if (!RunSwitchUser())
        return false;
    if (MainForm6)
        MainForm6->FormShow();
    return true;
}

void ShowSideWindow(bool visible)
{
    if (hooks().showSideWindow)
        hooks().showSideWindow(visible);
}

void UpdateProjectMark()
{
    if (hooks().updateProjectMark)
        hooks().updateProjectMark();
}

void ShowLastRecordText(LastRecordKind kind, const QString &text)
{
    if (hooks().lastRecordText)
        hooks().lastRecordText(kind, text);
}

void SetSideWindowHooks(std::function<void(bool visible)> showSideWindow,
                        std::function<void()> updateProjectMark)
{
    hooks().showSideWindow = std::move(showSideWindow);
    hooks().updateProjectMark = std::move(updateProjectMark);
}

void SetLastRecordTextHook(std::function<void(LastRecordKind, const QString &)> showText)
{
    hooks().lastRecordText = std::move(showText);
}
