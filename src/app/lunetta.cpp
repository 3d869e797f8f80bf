// The stand-alone log viewer: the log viewer window alone, on the files named on its command
// line, without a log-on.

#include "admin/ui/LogViewer.h"
#include "core/ProgramLog.h"
#include "core/ProgramStart.h"
#include "core/ui/DialogPrompt.h"
#include "core/ui/WindowPlacement.h"
#include "platform/TerminationSignals.h"
#include "platform/ui/BvApplication.h"

#include <QStringList>

int main(int argc, char **argv)
{
    BvApplication app(argc, argv);
    BvApplication::installQtTranslation();
    QuitOnTerminationSignals();
    setUpWindowLook();
    DialogPrompt prompt;
    Prompt::install(&prompt);
    QStringList arguments = QCoreApplication::arguments();
    arguments.removeFirst();
    StartModules(arguments);
    // The viewer reads the program's log; it never writes a log of its own over it.
    LoggingOn = false;
    QApplication::setApplicationName(QStringLiteral("lunetta"));
    int rc = 0;
    {
        TLoggForm form;
        LoggForm = &form;
        form.setAttribute(Qt::WA_DeleteOnClose, false);
        form.show();
        rc = QApplication::exec();
        // Asked to stop from outside: the window still keeps its file and switches.
        if (form.isVisible())
            form.close();
        LoggForm = nullptr;
    }
    StopModules();
    return rc;
}
