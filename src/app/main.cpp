#include "core/DataUnit.h"
#include "core/MainUnit.h"
#include "core/ProgramLog.h"
#include "core/ProgramStart.h"
#include "core/SettingsStore.h"
#include "core/ui/DialogPrompt.h"
#include "core/ui/WindowPlacement.h"
#include "documents/ui/DocumentData.h"
#include "documents/ui/DocumentList.h"
#include "platform/Environment.h"
#include "platform/Shell.h"
#include "platform/TerminationSignals.h"
#include "platform/ui/BvApplication.h"
#include "registers/ProductTerminal.h"
#include "shell/MainUnit.h"
#include "shell/ProgramHooks.h"

#include <QSqlDatabase>
#include <QTimer>

#include <exception>

static void logException(const QString &text)
{
    LogLine(QStringLiteral("FEIL: ") + text);
}

int main(int argc, char **argv)
{
    Env::settleLocalTimeZone();
    Env::keepFreedMemoryForReuse();
    BvApplication app(argc, argv);
    BvApplication::installQtTranslation();
    QuitOnTerminationSignals();
    setUpWindowLook();
    DialogPrompt prompt;
    Prompt::install(&prompt);
    Shell::installDesktopOpener();
    InstallProgramHooks();
    BvApplication::setExceptionLogger(logException);

    QStringList arguments = QCoreApplication::arguments();
    arguments.removeFirst();
    try {
        StartModules(arguments);
        ApplyTerminalDefaults();
    } catch (const std::exception &e) {
        BvApplication::showException(QString::fromUtf8(e.what()));
    }

    QApplication::setApplicationName(QStringLiteral("Brevandolin 6"));
    QApplication::setApplicationDisplayName(QStringLiteral("Brevandolin 6"));

    const QString connectionName = QStringLiteral("MyConnection");
    int rc = 0;
    {
        TMainForm6 mainForm;
        MainForm6 = &mainForm;
        TDatabaseModule dataModule(
                QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"), connectionName));
        // The log-on is the message loop's first work: its window is modal, and a request to
        // stop the program while it is up must reach it.
        QTimer::singleShot(0, &mainForm, [&mainForm, &dataModule] {
            QGuiApplication::setQuitOnLastWindowClosed(false);
            try {
                dataModule.DataModuleCreate();
            } catch (const std::exception &e) {
                BvApplication::showException(QString::fromUtf8(e.what()));
            }
            QGuiApplication::setQuitOnLastWindowClosed(true);
            if (ProgramTerminating)
                QCoreApplication::quit();
            else {
                mainForm.show();
                StartDocumentFolderWatch();
            }
        });
        rc = app.exec();
        MainForm6 = nullptr;
    }
    QSqlDatabase::removeDatabase(connectionName);

    try {
        StopModules();
    } catch (const std::exception &e) {
        BvApplication::showException(QString::fromUtf8(e.what()));
    }
    Prompt::install(nullptr);
    return rc;
}
