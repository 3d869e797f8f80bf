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

#include <QEvent>
#include <QSqlDatabase>
#include <QTimer>

#include <cstdio>
#include <exception>

static void logException(const QString &text)
{
    LogLine(QStringLiteral("FEIL: ") + text);
}

// The start-up benchmark times the program from outside: with BV_REPORT_FIRST_PAINT set, the
// program writes a line on its standard output once its main window has been painted the
// first time, and ends.
class FirstPaintReport : public QObject
{
public:
    explicit FirstPaintReport(QWidget *window) : QObject(window)
    {
        window->installEventFilter(this);
    }
    bool eventFilter(QObject *, QEvent *event) override
    {
        // The window is drawn as one when the first update request reaches it.
        const bool drawn = event->type() == QEvent::UpdateRequest || event->type() == QEvent::Paint;
        if (drawn && !m_painted) {
            m_painted = true;
            QTimer::singleShot(0, this, [] {
                std::fputs("painted\n", stdout);
                std::fflush(stdout);
                QCoreApplication::quit();
            });
        }
        return false;
    }

private:
    bool m_painted = false;
};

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
                if (qEnvironmentVariableIsSet("BV_REPORT_FIRST_PAINT"))
                    new FirstPaintReport(&mainForm);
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
