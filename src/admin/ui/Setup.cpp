/*
 * The mail setup window. The constructor builds a closable frame with a caption and four tab
 * pages, and each page builder creates named controls and wires their signals. formShow reads the
 * stored settings into the controls at every showing and reports any failure. formClose writes
 * every control back through LagreKnappClick and stores the placement. EksternSMTPClick keeps the
 * sending panels in step with the chosen radio button and log-on type. One global window is
 * created by EnsureMailSetup and deleted at quit. ShowMailSetup can hide the two receiving tabs
 * for openers that only set up sending.
 */
#include "admin/ui/Setup.h"

#include "admin/Setup.h"
#include "core/ProgramLog.h"
#include "core/SendMail.h"
#include "core/ui/CaptionPanel.h"
#include "core/ui/IpCheck.h"
#include "core/ui/WindowPlacement.h"
#include "platform/Prompt.h"

#include <QBoxLayout>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QToolButton>

#include <exception>

// The shared window. EnsureMailSetup creates it, and both the destructor and the quit callback
// reset it to null.
TfmSetup *fmSetup = nullptr;

namespace {

// One placement key serves both restore and save, so the saved position is the one restored.
const QString SetupPlacementName = QStringLiteral("fmSetup");

// Sets the object name and returns the same pointer with its own type, so a control can be
// created, named and assigned in one expression.
template<typename W>
W *named(W *widget, const char *name)
{
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

QLineEdit *passwordEdit(const char *name, QWidget *parent)
{
    auto *edit = named(new QLineEdit(parent), name);
    edit->setEchoMode(QLineEdit::Password);
    return edit;
}

// A settings file that cannot be written is said; the window's values stay as they are.
void reportSettingsFailure(const std::exception &e)
{
    // The exception text is read as UTF-8, logged with the "FEIL: " prefix, and then shown as an
    // error prompt.
    const QString text = QString::fromUtf8(e.what());
    LogLine(QStringLiteral("FEIL: ") + text);
    Prompt::error(text);
}

} // namespace

TfmSetup::TfmSetup(QWidget *parent) : BvWindow(parent)
{
    setObjectName(QStringLiteral("fmSetup"));
    setWindowTitle(QStringLiteral("Epost oppsett"));
    // The caption picture closes the window, and closing saves.
    const ClosableFrame frame = buildClosableFrame(this, 0, QStringLiteral("Oppsett epost"));
    MainPanel = named(frame.caption, "MainPanel");
    // Looked up by object name inside the caption panel. findChild returns nullptr if there is no
    // "CloseImage" child.
    Image1 = MainPanel->findChild<QToolButton *>(QStringLiteral("CloseImage"));
    PageControl1 = named(new QTabWidget(frame.body), "PageControl1");
    const int pad = scaledPixels(10, this);
    auto *body = new QVBoxLayout(frame.body);
    body->setContentsMargins(pad, pad, pad, pad);
    body->addWidget(PageControl1);
    // Tabs appear in call order: Motta, Instillinger, Sende, Adresse. setReceiveTabsVisible later
    // hides the first two by widget, not by position.
    buildReceivePage();
    buildSettingsPage();
    buildSendPage();
    buildAddressPage();
    // Switching to the Sende tab pre-fills the SMTP server. formShow covers the case where the
    // window reopens already on that tab, because then no change signal is sent.
    connect(PageControl1, &QTabWidget::currentChanged, this, [this](int index) {
        if (PageControl1->widget(index) == SendePage)
            sendPageShown();
    });
    resize(scaledPixels(560, this), scaledPixels(420, this));
}

TfmSetup::~TfmSetup()
{
    if (fmSetup == this)
        fmSetup = nullptr;
}

void TfmSetup::buildReceivePage()
{
    MottaPage = named(new QWidget(PageControl1), "MottaPage");
    auto *form = new QFormLayout(MottaPage);
    PopServer = named(new QLineEdit(MottaPage), "PopServer");
    PopUser = named(new QLineEdit(MottaPage), "PopUser");
    PopPassword = passwordEdit("PopPassword", MottaPage);
    PopPort = named(new QLineEdit(MottaPage), "PopPort");
    PopPort->setMaximumWidth(scaledPixels(80, this));
    PopSSL = named(new QCheckBox(QStringLiteral("SSL"), MottaPage), "PopSSL");
    BitBtn2 = named(new QPushButton(QStringLiteral("Test"), MottaPage), "BitBtn2");
    form->addRow(QStringLiteral("&Inngående epost server (POP)"), PopServer);
    form->addRow(QStringLiteral("&Brukernavn"), PopUser);
    form->addRow(QStringLiteral("&Passord"), PopPassword);
    auto *port = new QHBoxLayout;
    port->addWidget(PopPort);
    port->addWidget(PopSSL);
    port->addStretch(1);
    port->addWidget(BitBtn2);
    form->addRow(QStringLiteral("Port"), port);
    // clicked is sent only for user clicks, not for setChecked, so readSettings does not overwrite
    // a stored port. Checking SSL sets the port to 995, unchecking sets it to 110.
    connect(PopSSL, &QCheckBox::clicked, this, [this](bool on) {
        PopPort->setText(on ? QStringLiteral("995") : QStringLiteral("110"));
    });
    connect(BitBtn2, &QPushButton::clicked, this, &TfmSetup::BitBtn2Click);
    PageControl1->addTab(MottaPage, QStringLiteral("Motta"));
}

void TfmSetup::buildSettingsPage()
{
    InstillingerPage = named(new QWidget(PageControl1), "InstillingerPage");
    auto *layout = new QVBoxLayout(InstillingerPage);
    // Creates a named check box on the settings page with the given caption.
    auto box = [this](const char *name, const char *caption) {
        return named(new QCheckBox(QString::fromUtf8(caption), InstillingerPage), name);
    };
    StartupCheck = box("StartupCheck", "Se etter nye meldinger ved oppstart");
    layout->addWidget(StartupCheck);
    auto *every = new QHBoxLayout;
    Scheduler = box("Scheduler", "Se etter nye meldinger hvert");
    ScheduleMinutes = named(new QLineEdit(InstillingerPage), "ScheduleMinutes");
    ScheduleMinutes->setMaximumWidth(scaledPixels(60, this));
    every->addWidget(Scheduler);
    every->addWidget(ScheduleMinutes);
    every->addWidget(new QLabel(QStringLiteral("minutt"), InstillingerPage));
    every->addStretch(1);
    layout->addLayout(every);
    HideWindow = box("HideWindow", "Skjul vindu hvis det ikke er post");
    ShowList = box("ShowList", "Vis meldingsliste ved oppstart");
    layout->addWidget(HideWindow);
    layout->addWidget(ShowList);
    auto *onNew = new QGroupBox(QStringLiteral("Når ny melding mottas:"), InstillingerPage);
    auto *onNewLayout = new QVBoxLayout(onNew);
    ShowOnNew = box("ShowOnNew", "Vis meldingstatus");
    BeepOnMail = box("BeepOnMail", "Spill av en lyd");
    ShowListOnNew = box("ShowListOnNew", "Vis meldingslisten");
    for (QCheckBox *b : {ShowOnNew, BeepOnMail, ShowListOnNew})
        onNewLayout->addWidget(b);
    layout->addWidget(onNew);
    layout->addStretch(1);
    PageControl1->addTab(InstillingerPage, QStringLiteral("Instillinger"));
}

void TfmSetup::buildSendPage()
{
    SendePage = named(new QWidget(PageControl1), "SendePage");
    auto *layout = new QVBoxLayout(SendePage);
    EksternSMTP =
            named(new QRadioButton(QStringLiteral("Bruk epostprogram til sending"), SendePage),
                  "EksternSMTP");
    MailProgram = named(new QComboBox(SendePage), "MailProgram");
    // Being editable lets a program name that is not in MailProgramChoices be typed and stored as
    // currentText.
    MailProgram->setEditable(true);
    MailProgram->addItems(MailProgramChoices());
    auto *program = new QHBoxLayout;
    program->addWidget(EksternSMTP);
    program->addWidget(MailProgram, 1);
    layout->addLayout(program);
    SmartSMTP = named(new QRadioButton(QStringLiteral("Smart sending"), SendePage), "SmartSMTP");
    layout->addWidget(SmartSMTP);
    SMTPServer = named(new QRadioButton(QStringLiteral("&Utgående epost server (SMTP)"), SendePage),
                       "SMTPServer");
    layout->addWidget(SMTPServer);
    // The group, owned by the window, is exclusive, so checking one of the three radio buttons
    // unchecks the other two.
    auto *group = new QButtonGroup(this);
    for (QRadioButton *b : {EksternSMTP, SmartSMTP, SMTPServer})
        group->addButton(b);

    ServerPanel = named(new QWidget(SendePage), "ServerPanel");
    auto *server = new QFormLayout(ServerPanel);
    SmtpServer = named(new QLineEdit(ServerPanel), "SmtpServer");
    Button1 = named(new QPushButton(QStringLiteral("Test"), ServerPanel), "Button1");
    auto *serverRow = new QHBoxLayout;
    serverRow->addWidget(SmtpServer, 1);
    serverRow->addWidget(Button1);
    server->addRow(QStringLiteral("Server"), serverRow);
    Authentication = named(new QComboBox(ServerPanel), "Authentication");
    Authentication->addItems(
            {QStringLiteral("Ingen pålogging"), QStringLiteral("Enkel pålogging")});
    server->addRow(QStringLiteral("Pålogging"), Authentication);
    LogonPanel = named(new QWidget(ServerPanel), "LogonPanel");
    auto *logon = new QFormLayout(LogonPanel);
    logon->setContentsMargins(0, 0, 0, 0);
    SmtpUser = named(new QLineEdit(LogonPanel), "SmtpUser");
    SmtpPassword = passwordEdit("SmtpPassword", LogonPanel);
    logon->addRow(QStringLiteral("&Brukernavn"), SmtpUser);
    logon->addRow(QStringLiteral("&Passord"), SmtpPassword);
    server->addRow(LogonPanel);
    layout->addWidget(ServerPanel);
    LogSMTP = named(new QCheckBox(QStringLiteral("Logg SMTP hendelser"), SendePage), "LogSMTP");
    layout->addWidget(LogSMTP);
    layout->addStretch(1);

    // toggled is sent both for the button turning off and for the one turning on, and also for
    // setChecked in readSettings. EksternSMTPClick recomputes everything from the current state,
    // so repeated calls give the same result.
    for (QRadioButton *b : {EksternSMTP, SmartSMTP, SMTPServer})
        connect(b, &QRadioButton::toggled, this, &TfmSetup::EksternSMTPClick);
    connect(Authentication, &QComboBox::currentIndexChanged, this, &TfmSetup::EksternSMTPClick);
    connect(Button1, &QPushButton::clicked, this, &TfmSetup::Button1Click);
    PageControl1->addTab(SendePage, QStringLiteral("Sende"));
}

void TfmSetup::buildAddressPage()
{
    AdressePage = named(new QWidget(PageControl1), "AdressePage");
    auto *form = new QFormLayout(AdressePage);
    PersonalEmail = named(new QLineEdit(AdressePage), "PersonalEmail");
    EmailName = named(new QLineEdit(AdressePage), "EmailName");
    form->addRow(QStringLiteral("&Epost adresse"), PersonalEmail);
    form->addRow(QStringLiteral("Visningsnavn"), EmailName);
    PageControl1->addTab(AdressePage, QStringLiteral("Adresse"));
}

void TfmSetup::readSettings()
{
    // FillMailDefaults is applied to what was read before any control is filled.
    MailSettings s = ReadMailSettings();
    FillMailDefaults(s);
    PopServer->setText(s.popServer);
    PopUser->setText(s.popUser);
    PopPassword->setText(s.popPassword);
    PopPort->setText(s.popPort);
    PopSSL->setChecked(s.popSsl);
    StartupCheck->setChecked(s.startupCheck);
    Scheduler->setChecked(s.scheduler);
    ScheduleMinutes->setText(s.scheduleMinutes);
    HideWindow->setChecked(s.hideWindow);
    ShowList->setChecked(s.showList);
    ShowOnNew->setChecked(s.showOnNew);
    BeepOnMail->setChecked(s.beepOnMail);
    ShowListOnNew->setChecked(s.showListOnNew);
    // externalProgram takes priority over smartSmtp: if both are true, EksternSMTP is checked. If
    // both are false, the SMTP server option is chosen.
    if (s.externalProgram)
        EksternSMTP->setChecked(true);
    else if (s.smartSmtp)
        SmartSMTP->setChecked(true);
    else
        SMTPServer->setChecked(true);
    MailProgram->setCurrentText(s.mailProgram);
    SmtpServer->setText(s.smtpServer);
    SmtpUser->setText(s.smtpUser);
    SmtpPassword->setText(s.smtpPassword);
    Authentication->setCurrentIndex(s.smtpAuthenticationType);
    LogSMTP->setChecked(s.logSmtp);
    PersonalEmail->setText(s.personalEmail);
    EmailName->setText(s.emailName);
    // Called directly because no toggled or currentIndexChanged signal is sent when a value is set
    // to what it already was, which would leave the panels out of step.
    EksternSMTPClick();
}

void TfmSetup::LagreKnappClick()
{
    // A fresh structure in which every field is taken from the controls, so what is written is
    // exactly what the window shows.
    MailSettings s;
    s.popServer = PopServer->text();
    s.popUser = PopUser->text();
    s.popPassword = PopPassword->text();
    s.popPort = PopPort->text();
    s.popSsl = PopSSL->isChecked();
    s.startupCheck = StartupCheck->isChecked();
    s.scheduler = Scheduler->isChecked();
    s.scheduleMinutes = ScheduleMinutes->text();
    s.hideWindow = HideWindow->isChecked();
    s.showList = ShowList->isChecked();
    s.showOnNew = ShowOnNew->isChecked();
    s.beepOnMail = BeepOnMail->isChecked();
    s.showListOnNew = ShowListOnNew->isChecked();
    s.externalProgram = EksternSMTP->isChecked();
    s.smartSmtp = SmartSMTP->isChecked();
    s.mailProgram = MailProgram->currentText();
    s.smtpServer = SmtpServer->text();
    s.smtpUser = SmtpUser->text();
    s.smtpPassword = SmtpPassword->text();
    // Only index 1 is stored as 1. Any other index, including -1 for no selection, is stored as 0.
    s.smtpAuthenticationType = Authentication->currentIndex() == 1 ? 1 : 0;
    s.logSmtp = LogSMTP->isChecked();
    s.personalEmail = PersonalEmail->text();
    s.emailName = EmailName->text();
    try {
        WriteMailSettings(s);
    } catch (const std::exception &e) {
        reportSettingsFailure(e);
    }
}

void TfmSetup::EksternSMTPClick()
{
    const bool program = EksternSMTP->isChecked();
    // When sending uses an external program, the server panel is hidden and the program box is
    // shown. Otherwise it is the other way round.
    ServerPanel->setVisible(!program);
    MailProgram->setVisible(program);
    // The user name and password rows show only when the server panel shows and the log-on type is
    // index 1.
    LogonPanel->setVisible(!program && Authentication->currentIndex() == 1);
}

void TfmSetup::sendPageShown()
{
    // Only an empty SMTP server is filled from the POP server, so a value the user typed is kept.
    if (SmtpServer->text().isEmpty())
        SmtpServer->setText(PopServer->text());
}

void TfmSetup::BitBtn2Click()
{
    int port = 0;
    // A port that ParseMailPort rejects, such as "abc", gets a refusal message and no connection
    // test.
    if (!ParseMailPort(PopPort->text(), &port)) {
        Prompt::refuse(QStringLiteral("Porten må være et heltall."));
        return;
    }
    TestConnection(PopServer->text().trimmed(), port, true);
}

void TfmSetup::Button1Click()
{
    // The SMTP test always uses port 25, because the window has no SMTP port field.
    TestConnection(SmtpServer->text().trimmed(), 25, true);
}

void TfmSetup::setReceiveTabsVisible(bool visible)
{
    // setTabVisible takes an index, so each page's current index is looked up first.
    PageControl1->setTabVisible(PageControl1->indexOf(MottaPage), visible);
    PageControl1->setTabVisible(PageControl1->indexOf(InstillingerPage), visible);
    // If the tab being hidden is the current one, Sende becomes current, so no hidden tab stays on
    // screen.
    if (!visible &&
        (PageControl1->currentWidget() == MottaPage ||
         PageControl1->currentWidget() == InstillingerPage))
        PageControl1->setCurrentWidget(SendePage);
}

void TfmSetup::formShow()
{
    // Read at every showing rather than once: after a change of user the window shows,
    // and saves, that user's settings.
    try {
        readSettings();
    } catch (const std::exception &e) {
        reportSettingsFailure(e);
    }
    // currentChanged is not sent when the window reopens on the tab it already had, so the
    // pre-fill is repeated here.
    if (PageControl1->currentWidget() == SendePage)
        sendPageShown();
    PaintCaptionPanel(MainPanel);
    RestoreWindowPlacement(this, SetupPlacementName, QStringLiteral("OnlyPos"));
}

void TfmSetup::formClose()
{
    // Settings are written before the placement, and the write cannot be cancelled.
    LagreKnappClick();
    SaveWindowPlacement(this, SetupPlacementName, QString());
}

TfmSetup *EnsureMailSetup()
{
    if (!fmSetup) {
        fmSetup = new TfmSetup;
        // Registered once, at creation. The callback resets the global, so EnsureMailSetup would
        // build a new window after the quit-time deletion.
        DeleteAtQuit(fmSetup, [] { fmSetup = nullptr; });
    }
    return fmSetup;
}

void ShowMailSetup(bool allTabs)
{
    TfmSetup *form = EnsureMailSetup();
    // Set on every opening, so a tab choice made by one opener does not carry over to the next.
    form->setReceiveTabsVisible(allTabs);
    ShowInFront(form);
}
