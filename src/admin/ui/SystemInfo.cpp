/*
 * Shows a program information window with the version values, the running program's path and the
 * settings file path. It also has buttons to fetch a program update, download or upload the
 * settings, and open the maker's web page. Three labels are made clickable through this form's own
 * event filter. A mouse release on one of them starts the stand-alone log viewer, the built-in log
 * viewer or the settings editor. The displayed values are filled in formShow on each show, and
 * only the window position is saved on close. One instance is kept in the global pointer, and how
 * the stand-alone viewer is launched can be replaced through SetLogViewerStarter.
 */
#include "admin/ui/SystemInfo.h"

#include "admin/ui/LogViewer.h"
#include "core/BasicRoutines.h"
#include "core/CentralServer.h"
#include "core/DesktopLook.h"
#include "core/HttpDownload.h"
#include "core/ProgramDefaults.h"
#include "core/ProgramLog.h"
#include "core/SettingsStore.h"
#include "core/WebLinks.h"
#include "core/ui/CaptionPanel.h"
#include "core/ui/TextEditorWindow.h"
#include "core/ui/WindowPlacement.h"
#include "platform/Prompt.h"
#include "platform/Shell.h"

#include <QApplication>
#include <QBoxLayout>
#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>

TSystemInfoForm *SystemInfoForm = nullptr;

namespace {

// Empty unless SetLogViewerStarter installs one. When set, ProgramFileLabelClick calls it instead
// of starting a process.
std::function<void(const QString &, const QStringList &)> g_logViewerStarter;

// The filter object receives the label's events, so its eventFilter decides what a click does; the
// label itself has no click handling.
QLabel *clickable(const QString &name, QWidget *parent, QObject *filter)
{
    auto *l = new QLabel(parent);
    l->setObjectName(name);
    l->setCursor(Qt::PointingHandCursor);
    l->installEventFilter(filter);
    return l;
}

} // namespace

void SetLogViewerStarter(std::function<void(const QString &, const QStringList &)> f)
{
    g_logViewerStarter = std::move(f);
}

TSystemInfoForm::TSystemInfoForm(QWidget *parent) : BvWindow(parent)
{
    setObjectName(QStringLiteral("SystemInfoForm"));
    setWindowTitle(QStringLiteral("Programinformasjon"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_caption = new CaptionPanel(this);
    m_caption->setObjectName(QStringLiteral("TopPanel"));
    m_caption->setCaption(QStringLiteral("Programinformasjon"));
    m_caption->menuButton()->setToolTip(QStringLiteral("Meny"));
    // The caption's menu button closes the window rather than opening a menu.
    connect(m_caption, &CaptionPanel::menuRequested, this, &QWidget::close);
    layout->addWidget(m_caption);

    auto *row = new QHBoxLayout;
    auto *grid = new QGridLayout;
    const int pad = 10;
    grid->setContentsMargins(pad, pad, pad, pad);
    SystemLAbel = new QLabel(this);
    SystemLAbel->setObjectName(QStringLiteral("SystemLAbel"));
    SystemDatoLabel = new QLabel(this);
    SystemDatoLabel->setObjectName(QStringLiteral("SystemDatoLabel"));
    SystemBuildt = new QLabel(this);
    SystemBuildt->setObjectName(QStringLiteral("SystemBuildt"));
    m_programLabel = clickable(QStringLiteral("Label5"), this, this);
    m_programLabel->setText(QStringLiteral("Programfil:"));
    Prog = clickable(QStringLiteral("Prog"), this, this);
    inifilen = clickable(QStringLiteral("inifilen"), this, this);
    for (QLabel *l : {Prog, inifilen})
        l->setTextInteractionFlags(Qt::NoTextInteraction);
    grid->addWidget(new QLabel(QStringLiteral("Systemversjon:"), this), 0, 0);
    grid->addWidget(SystemLAbel, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Systemdato:"), this), 1, 0);
    grid->addWidget(SystemDatoLabel, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("Systemnr. (build):"), this), 2, 0);
    grid->addWidget(SystemBuildt, 2, 1);
    grid->addWidget(m_programLabel, 3, 0);
    grid->addWidget(Prog, 3, 1);
    grid->addWidget(new QLabel(QStringLiteral("Innstillinger:"), this), 4, 0);
    grid->addWidget(inifilen, 4, 1);

    // Adds a button spanning both grid columns of row r and wires it to a member slot.
    auto action = [this, grid](int r, const QString &name, const QString &text,
                               void (TSystemInfoForm::*slot)()) {
        auto *b = new QPushButton(text, this);
        b->setObjectName(name);
        grid->addWidget(b, r, 0, 1, 2);
        connect(b, &QPushButton::clicked, this, slot);
    };
    action(5, QStringLiteral("Image6"), QStringLiteral("Last ned siste versjon av programmet"),
           &TSystemInfoForm::Image6Click);
    auto *down = new QPushButton(QStringLiteral("Last ned innstillinger"), this);
    down->setObjectName(QStringLiteral("DownloadIni"));
    connect(down, &QPushButton::clicked, this, [] { DownloadCompanyIni(false); });
    auto *up = new QPushButton(QStringLiteral("Last opp innstillinger"), this);
    up->setObjectName(QStringLiteral("UploadIni"));
    connect(up, &QPushButton::clicked, this, [] { UploadCompanyIni(false); });
    grid->addWidget(down, 6, 0);
    grid->addWidget(up, 6, 1);
    row->addLayout(grid, 1);

    // The maker button sits to the right of the grid, outside it.
    auto *maker = new QToolButton(this);
    maker->setObjectName(QStringLiteral("MakerImage"));
    maker->setText(QStringLiteral("Pluvento"));
    maker->setToolTip(QStringLiteral("Pluvento på nettet"));
    maker->setMinimumSize(120, 120);
    connect(maker, &QToolButton::clicked, this, &TSystemInfoForm::MakerClick);
    row->addWidget(maker);
    layout->addLayout(row);
    // Room left over goes below the values: the caption strip stays at the top.
    layout->addStretch(1);
    // Starting size only; formShow restores a saved position but not a size.
    resize(640, 300);
}

TSystemInfoForm::~TSystemInfoForm()
{
    if (SystemInfoForm == this)
        SystemInfoForm = nullptr;
}

void TSystemInfoForm::formShow()
{
    // A dialog of its own size: laid over the main window's frame it would fill the screen.
    RestoreWindowPlacement(this, QStringLiteral("SystemInfoForm"), QStringLiteral("OnlyPos"));
    // The caption is repainted and all five values are set again on every show, so the paths
    // reflect the current program and settings file.
    PaintCaptionPanel(m_caption);
    SystemLAbel->setText(QStringLiteral("6.07"));
    SystemDatoLabel->setText(QStringLiteral("28.02.2015"));
    SystemBuildt->setText(QStringLiteral("1271"));
    Prog->setText(QCoreApplication::applicationFilePath());
    inifilen->setText(SettingsIniPath);
}

void TSystemInfoForm::formClose()
{
    SaveWindowPlacement(this, QStringLiteral("SystemInfoForm"), QStringLiteral("OnlyPos"));
}

bool TSystemInfoForm::eventFilter(QObject *watched, QEvent *event)
{
    // Only the release is consumed for the three labels; presses and other events go on to the
    // base class.
    if (event->type() == QEvent::MouseButtonRelease) {
        if (watched == m_programLabel) {
            ProgramFileLabelClick();
            return true;
        }
        if (watched == Prog) {
            ProgClick();
            return true;
        }
        if (watched == inifilen) {
            IniFileClick();
            return true;
        }
    }
    // Events of other objects, including any routed here by BvWindow, pass through unchanged.
    return BvWindow::eventFilter(watched, event);
}

void TSystemInfoForm::ProgramFileLabelClick()
{
    // The startup trace is logged and the log written out first, so the viewer opens a file
    // holding it.
    LogLine(StartupTrace);
    WriteLogFile();
    const QStringList args = {LogFileName};
    // An installed starter takes over completely; no program is looked up or started.
    if (g_logViewerStarter) {
        g_logViewerStarter(QStringLiteral("lunetta"), args);
        return;
    }
    // The viewer is installed beside the program; else the search path may know it.
    QString program = Shell::findMakerProgram(QStringLiteral("lunetta"));
    // Falls back to the bare name, leaving the lookup to the search path when no copy is found
    // beside the program.
    if (program.isEmpty())
        program = QStringLiteral("lunetta");
    QString error;
    // On failure the error text that startProgram filled in is shown to the user.
    if (!Shell::startProgram(program, args, QString(), &error))
        Prompt::error(QStringLiteral("Kan ikke starte loggviseren lunetta: ") + error);
}

void TSystemInfoForm::ProgClick()
{
    // Writes the log and records it under the "log" recent-file list before the built-in viewer
    // opens it.
    WriteLogFile();
    AddRecentFile(QStringLiteral("log"), LogFileName);
    ShowLoggForm();
}

void TSystemInfoForm::IniFileClick()
{
    // Settings are written to disk first, so the editor opens the file with the current values.
    RegWriteFile();
    EditTextFile(SettingsIniPath);
}

void TSystemInfoForm::Image6Click()
{
    // The update is fetched into the download folder and never started from here: nothing
    // proves that it is the maker's.
    DownloadProgramUpdate();
}

void TSystemInfoForm::MakerClick()
{
    // With no address set, the user gets a refusal naming the setting and no page is opened.
    const QString address = RegReadStringOrDefault(QStringLiteral("MakerWebAddress"));
    if (address.isEmpty()) {
        Prompt::refuse(QStringLiteral("Ingen nettadresse for Pluvento er satt opp "
                                      "(MakerWebAddress)."));
        return;
    }
    OpenWebPage(address);
}

void ShowSystemInfo(bool modal)
{
    if (!SystemInfoForm)
        SystemInfoForm = new TSystemInfoForm;
    // The modal path sets the caption on every call. formShow does not reset it, so it stays for
    // later non-modal shows. A non-modal call on a visible window does nothing, not even raising
    // it.
    if (modal) {
        SystemInfoForm->captionPanel()->setCaption(QStringLiteral("Brevandolin 6.79"));
        SystemInfoForm->showModal();
    } else if (!SystemInfoForm->isVisible()) {
        ShowInFront(SystemInfoForm);
    }
}
