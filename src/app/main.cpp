#include "core/ProgramStart.h"
#include "core/textfil.h"
#include "core/ui/DialogPrompt.h"
#include "core/ui/MainUnit.h"
#include "core/ui/SQLunit.h"
#include "core/ui/WindowPlacement.h"
#include "platform/TerminationSignals.h"
#include "platform/ui/BvApplication.h"
#include "printing/ui/utskrift.h"

#include <QTimer>

#include <exception>

static void logException(const QString &text)
{
    LogLine(QStringLiteral("FEIL: ") + text);
}

int main(int argc, char **argv)
{
    BvApplication app(argc, argv);
    QuitOnTerminationSignals();
    setUpWindowLook();
    DialogPrompt prompt;
    Prompt::install(&prompt);
    InstallPrintingUi();
    InstallSQLform();
    BvApplication::setExceptionLogger(logException);

    QStringList arguments = QCoreApplication::arguments();
    arguments.removeFirst();
    try {
        StartModules(arguments);
    } catch (const std::exception &e) {
        BvApplication::showException(QString::fromUtf8(e.what()));
    }

    QApplication::setApplicationName(QStringLiteral("Brevandolin 6"));
    QApplication::setApplicationDisplayName(QStringLiteral("Brevandolin 6"));

    int rc = 0;
    {
        TMainForm6 mainForm;
        MainForm6 = &mainForm;
        // Shown from the event loop, as every later window is: what its show work reports
        // appears inside the loop.
        QTimer::singleShot(0, &mainForm, &QWidget::show);
        rc = app.exec();
        MainForm6 = nullptr;
    }

    try {
        StopModules();
    } catch (const std::exception &e) {
        BvApplication::showException(QString::fromUtf8(e.what()));
    }
    Prompt::install(nullptr);
    return rc;
}
