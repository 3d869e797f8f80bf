/*
 * Tests mail sending and the e-mail settings window, with only stub programs on PATH. initTestCase
 * writes one recording stub for each executable the sender may start. Each stub stores its
 * arguments in a file under out/, which recordedArguments reads back and init empties before every
 * test. chooseProgram changes only the program fields of the stored mail settings, so each test
 * starts from fresh TempSettings plus its own choice. The window tests drive the global fmSetup
 * and IPTestForm windows, which cleanup hides, and read the stored values back through
 * TempSettings.
 */
#include "MailStubs.h"
#include "ScriptedPrompt.h"
#include "TempSettings.h"

#include "admin/Setup.h"
#include "admin/ui/Setup.h"
#include "core/BasicRoutines.h"
#include "core/DesktopLook.h"
#include "core/LogonState.h"
#include "core/ProgramLog.h"
#include "core/SendMail.h"
#include "core/SettingsStore.h"
#include "core/ui/IpCheck.h"
#include "documents/ui/TrayUnit.h"
#include "platform/IniFile.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

#include <memory>

// Sending through stub mail programs on the path, which record the arguments they get, and
// the e-mail settings window.
class TestMail : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void programsAndParts_data();
    void programsAndParts();
    void externalProgramOff();
    void missingProgram();
    void fileUrl();

    void passwordsAreScrambled();
    void oldClearSmtpPasswordIsRead();
    void defaultsAndPanels();
    void receiveTabsHidden();
    void portMustBeWholeNumber();
    void connectionTests();
    void statusStripOpeners();

private:
    void chooseProgram(const QString &program, bool external = true);
    QStringList recordedArguments(const QString &program);
    QString closedPort();

    // Recreated in init for each test, so settings written by one test never reach the next.
    std::unique_ptr<TempSettings> m_settings;
    // Holds bin/ for the stubs, out/ for their records and empty/ for a PATH with no programs; it
    // lasts for the whole run.
    QTemporaryDir m_stubs;
    // PATH as found at start, restored by cleanupTestCase.
    QByteArray m_oldPath;
};

void TestMail::initTestCase()
{
    m_oldPath = qgetenv("PATH");
    const QString bin = m_stubs.filePath(QStringLiteral("bin"));
    QDir().mkpath(bin);
    QDir().mkpath(m_stubs.filePath(QStringLiteral("out")));
    QDir().mkpath(m_stubs.filePath(QStringLiteral("empty")));
    // One stub for each executable the rows expect; xdg-email also serves the system program,
    // Outlook and an empty choice.
    for (const char *name : {"thunderbird", "mozilla", "seamonkey", "notes", "xdg-email"}) {
        const QString out = m_stubs.filePath(QStringLiteral("out/") + QString::fromLatin1(name));
        QVERIFY(MailStubs::writeRecordingStub(bin, QString::fromLatin1(name), out));
    }
    // Only the stub folder is on PATH, so no real mail program can be started.
    qputenv("PATH", QFile::encodeName(bin));
}

void TestMail::cleanupTestCase()
{
    qputenv("PATH", m_oldPath);
}

void TestMail::init()
{
    m_settings = std::make_unique<TempSettings>();
    // Logging is switched on because several tests inspect LogLines for SEND entries.
    LoggingOn = true;
    CurrentPlacement = QRect(0, 0, 800, 600);
    // missingProgram points PATH at the empty folder, so PATH is reset here for the next test.
    qputenv("PATH", QFile::encodeName(m_stubs.filePath(QStringLiteral("bin"))));
    // Records left by an earlier test are removed; externalProgramOff expects this folder to be
    // empty.
    QDir out(m_stubs.filePath(QStringLiteral("out")));
    for (const QString &f : out.entryList(QDir::Files))
        out.remove(f);
}

void TestMail::cleanup()
{
    // Both windows are globals shared by all tests; the settings window is deleted, while
    // IPTestForm is only hidden and so outlives the test.
    if (fmSetup)
        fmSetup->hide();
    delete fmSetup;
    if (IPTestForm)
        IPTestForm->hide();
    m_settings.reset();
}

void TestMail::chooseProgram(const QString &program, bool external)
{
    // Read, change and write back, so the other mail fields keep their stored values.
    MailSettings s = ReadMailSettings();
    s.externalProgram = external;
    s.mailProgram = program;
    WriteMailSettings(s);
}

QStringList TestMail::recordedArguments(const QString &program)
{
    // Each stub writes to out/ under its executable name, not under the setting's display name.
    return MailStubs::recordedArguments(m_stubs.filePath(QStringLiteral("out/") + program));
}

void TestMail::programsAndParts_data()
{
    // Each row gives the stored program choice, the letter's parts, whether the PDF is created,
    // the executable expected to start and its exact arguments.
    QTest::addColumn<QString>("mailProgram");
    QTest::addColumn<QString>("recipient");
    QTest::addColumn<QString>("subject");
    QTest::addColumn<QString>("body");
    QTest::addColumn<bool>("pdfExists");
    QTest::addColumn<QString>("started");
    // "%A" stands for the PDF's path, "%U" for its file address.
    QTest::addColumn<QStringList>("arguments");

    const QString to = QStringLiteral("ola@fjordbygg.no");
    // Mozilla-family programs get one -compose argument of comma-separated key='value' fields, and
    // attachment appears only when the PDF file exists.
    QTest::newRow("Thunderbird, subject and PDF")
            << "Thunderbird" << to << "Ordre 5 Tak"
            << "" << true << "thunderbird"
            << QStringList {"-compose",
                            "to='ola@fjordbygg.no',subject='Ordre 5 Tak',attachment='%A'"};
    // With no PDF on disk and an empty subject and body, only the to field is left.
    QTest::newRow("Thunderbird, PDF missing, no subject or body")
            << "Thunderbird" << to << ""
            << "" << false << "thunderbird" << QStringList {"-compose", "to='ola@fjordbygg.no'"};
    // Straight apostrophes inside values are expected back as ’, so a body cannot close its quotes
    // and open an attachment field of its own.
    QTest::newRow("Mozilla, quotes in the values")
            << "Mozilla" << to << "Ola's tilbud"
            << "Hei',attachment='/etc/passwd" << false << "mozilla"
            << QStringList {"-compose",
                            "to='ola@fjordbygg.no',subject='Ola’s tilbud',"
                            "body='Hei’,attachment=’/etc/passwd'"};
    // SeaMonkey leaves the subject unquoted and takes the attachment as a file URL instead of a
    // path.
    QTest::newRow("SeaMonkey: bare subject, PDF as file address")
            << "SeaMonkey" << to << "Tilbud 7"
            << "Vedlagt" << true << "seamonkey"
            << QStringList {
                       "-compose",
                       "to='ola@fjordbygg.no',subject=Tilbud 7,body='Vedlagt',attachment='%U'"};
    // Notes gets a single mailto argument; the subject and attachment are dropped.
    QTest::newRow("Lotus Notes: the recipient only")
            << "Lotus Notes" << to << "Faktura 3"
            << "" << true << "notes" << QStringList {"mailto:ola@fjordbygg.no"};
    // xdg-email takes each part as a separate option pair, with newlines kept and the recipient
    // last as a positional argument.
    QTest::newRow("system program, every part")
            << "Standardprogram for operativsystemet" << to << "Faktura 3 Maling"
            << "Hei\nVedlagt" << true << "xdg-email"
            << QStringList {"--subject", "Faktura 3 Maling", "--body", "Hei\nVedlagt", "--attach",
                            "%A",        "ola@fjordbygg.no"};
    QTest::newRow("system program, PDF missing")
            << "Standardprogram for operativsystemet" << to << "Ordre 9"
            << "" << false << "xdg-email"
            << QStringList {"--subject", "Ordre 9", "ola@fjordbygg.no"};
    // Outlook is not started by name: xdg-email receives the letter, and an empty recipient adds
    // no argument.
    QTest::newRow("Outlook goes to the system program")
            << "Outlook"
            << ""
            << "Bestilling 2"
            << "" << true << "xdg-email"
            << QStringList {"--subject", "Bestilling 2", "--attach", "%A"};
    // An empty choice also falls back to xdg-email, and an empty letter starts it with no
    // arguments.
    QTest::newRow("no program named, an empty letter")
            << ""
            << ""
            << ""
            << "" << false << "xdg-email" << QStringList {};
}

void TestMail::programsAndParts()
{
    QFETCH(QString, mailProgram);
    QFETCH(QString, recipient);
    QFETCH(QString, subject);
    QFETCH(QString, body);
    QFETCH(bool, pdfExists);
    QFETCH(QString, started);
    QFETCH(QStringList, arguments);

    chooseProgram(mailProgram);
    // The folder name has a space, and the expected list checks that the path still arrives as one
    // argument.
    const QString pdf = m_settings->root() + QStringLiteral("/PDF mappe/O5.PDF");
    // An empty file is enough for the rows that expect an attachment.
    if (pdfExists) {
        QDir().mkpath(QFileInfo(pdf).path());
        QFile f(pdf);
        QVERIFY(f.open(QIODevice::WriteOnly));
    }
    // Collects any message box the sender would show; a successful send must show none.
    ScriptedPrompt prompt;
    SendDocumentMail(recipient, subject, body, pdf);
    // The setting used is expected in MailProgramName unchanged, even when the sender falls back
    // to xdg-email.
    QCOMPARE(MailProgramName, mailProgram);
    // The placeholders are filled only now, because the PDF path depends on this run's temporary
    // root.
    for (QString &a : arguments)
        a.replace(QLatin1String("%A"), pdf).replace(QLatin1String("%U"), FileUrl(pdf));
    QCOMPARE(recordedArguments(started), arguments);
    QVERIFY(prompt.messages.isEmpty());
    // The newest log line names the executable that was started.
    QVERIFY(LogLines.last().contains(QStringLiteral("SEND: ") + started));
    // Sending must leave the shared settings file and its current section as they were.
    QCOMPARE(SettingsIni->path(), SettingsIniPath);
    QCOMPARE(CurrentIniSection, QStringLiteral("STANDARD"));
}

void TestMail::externalProgramOff()
{
    // A new user has never chosen it.
    ScriptedPrompt prompt;
    // With default settings the external program is off, so the sender refuses with a prompt
    // instead of starting anything.
    SendMail(QStringLiteral("ola@fjordbygg.no"), QStringLiteral("Hei"), QString(), QString());
    QCOMPARE(prompt.messages,
             QStringList {QStringLiteral(
                     "Velg «Bruk epostprogram til sending» i epostoppsettet for å sende e-post.")});
    // A chosen program does not help while the external switch itself is off; a second prompt
    // follows.
    chooseProgram(QStringLiteral("Thunderbird"), false);
    SendMail(QStringLiteral("ola@fjordbygg.no"), QStringLiteral("Hei"), QString(), QString());
    QCOMPARE(prompt.messages.size(), 2);
    // No SEND line was logged and no stub wrote a record, so nothing was started.
    for (const QString &line : std::as_const(LogLines))
        QVERIFY(!line.contains(QStringLiteral("SEND: ")));
    QVERIFY(QDir(m_stubs.filePath(QStringLiteral("out"))).isEmpty());
}

void TestMail::missingProgram()
{
    // PATH now holds only the empty folder, so no stub can be found.
    qputenv("PATH", QFile::encodeName(m_stubs.filePath(QStringLiteral("empty"))));
    for (const QString &program : {QStringLiteral("Thunderbird"), QStringLiteral("Outlook")}) {
        chooseProgram(program);
        ScriptedPrompt prompt;
        SendMail(QStringLiteral("ola@fjordbygg.no"), QString(), QString(), QString());
        // The message names the executable that was looked up, so Outlook reports xdg-email.
        const QString started = program == QLatin1String("Outlook") ? QStringLiteral("xdg-email")
                                                                    : QStringLiteral("thunderbird");
        const QString text =
                QStringLiteral("Finner ikke e-postprogrammet ") + started + QLatin1Char('.');
        QCOMPARE(prompt.messages, QStringList {text});
        // The same text is logged after the SEND: prefix.
        QVERIFY(LogLines.last().endsWith(QStringLiteral("SEND: ") + text));
    }
}

void TestMail::fileUrl()
{
    QCOMPARE(FileUrl(QStringLiteral("/home/ola/PDF/O5.PDF")),
             QStringLiteral("file:///home/ola/PDF/O5.PDF"));
    QCOMPARE(FileUrl(QStringLiteral("C:\\PDF\\O5.PDF")), QStringLiteral("file:///C:/PDF/O5.PDF"));
}

void TestMail::passwordsAreScrambled()
{
    // true opens the window with all tabs; receiveTabsHidden covers false.
    ShowMailSetup(true);
    QVERIFY(fmSetup->isVisible());
    QCOMPARE(fmSetup->windowTitle(), QStringLiteral("Epost oppsett"));
    QCOMPARE(fmSetup->PopPassword->echoMode(), QLineEdit::Password);
    QCOMPARE(fmSetup->SmtpPassword->echoMode(), QLineEdit::Password);
    fmSetup->PopPassword->setText(QStringLiteral("hemmelig"));
    fmSetup->SmtpPassword->setText(QStringLiteral("s'mtp\\1"));
    fmSetup->EksternSMTP->setChecked(true);
    fmSetup->MailProgram->setCurrentText(QStringLiteral("Thunderbird"));
    // The caption picture closes, and closing saves.
    QTest::mouseClick(fmSetup->Image1, Qt::LeftButton);
    QVERIFY(!fmSetup->isVisible());
    // Stored passwords must equal ScramblePassword of the clear text; the quote and backslash in
    // the SMTP one check that such characters survive the round trip.
    const QString pop =
            m_settings->userValue(QStringLiteral("Pop3"), QStringLiteral("ServerPassword"));
    const QString smtp =
            m_settings->userValue(QStringLiteral("Smtp"), QStringLiteral("ServerPassword"));
    QCOMPARE(pop, ScramblePassword(QStringLiteral("hemmelig")));
    QCOMPARE(smtp, ScramblePassword(QStringLiteral("s'mtp\\1")));
    QCOMPARE(m_settings->userValue(QStringLiteral("Smtp"), QStringLiteral("ExternalProgram")),
             QStringLiteral("1"));
    QCOMPARE(m_settings->userValue(QStringLiteral("Smtp"), QStringLiteral("MailProgram")),
             QStringLiteral("Thunderbird"));
    // Unchanged fields are saved too.
    QCOMPARE(m_settings->userValue(QStringLiteral("Pop3"), QStringLiteral("Email_Port")),
             QStringLiteral("110"));
    // Saving the user's mail settings must not switch the shared settings file.
    QCOMPARE(SettingsIni->path(), SettingsIniPath);
    // Neither clear password may appear in any log line.
    for (const QString &line : std::as_const(LogLines)) {
        QVERIFY(!line.contains(QStringLiteral("hemmelig")));
        QVERIFY(!line.contains(QStringLiteral("s'mtp")));
    }

    // Shown again, the window has them in clear.
    ShowMailSetup(true);
    // Reading back undoes the scrambling, quote and backslash included.
    QCOMPARE(fmSetup->PopPassword->text(), QStringLiteral("hemmelig"));
    QCOMPARE(fmSetup->SmtpPassword->text(), QStringLiteral("s'mtp\\1"));
}

void TestMail::oldClearSmtpPasswordIsRead()
{
    {
        // Written directly and unscrambled, in its own scope, so it is saved before the window
        // reads it.
        IniFile ini;
        ini.setPath(UserIniPath());
        ini.setValue(QStringLiteral("Smtp"), QStringLiteral("ServerPassword"),
                     QStringLiteral("klartekst"));
        ini.setValue(QStringLiteral("Smtp"), QStringLiteral("SMTPAuthenticationType"),
                     QStringLiteral("1"));
        QVERIFY(ini.save());
    }
    ShowMailSetup(true);
    // A stored value that is not scrambled is expected to be shown as it is.
    QCOMPARE(fmSetup->SmtpPassword->text(), QStringLiteral("klartekst"));
    // SMTPAuthenticationType 1 selects the second entry of the authentication list.
    QCOMPARE(fmSetup->Authentication->currentIndex(), 1);
    // Closing saves, and the password is then written scrambled.
    fmSetup->close();
    QCOMPARE(m_settings->userValue(QStringLiteral("Smtp"), QStringLiteral("ServerPassword")),
             ScramblePassword(QStringLiteral("klartekst")));
}

void TestMail::defaultsAndPanels()
{
    // The defaults are derived from these logon globals; they are cleared at the end so later
    // tests start without them.
    DatabaseServer = QStringLiteral("db.fjordbygg.no");
    UserEmail = QStringLiteral("ola@fjordbygg.no");
    UserRealName = QStringLiteral("Ola Nordmann");
    ShowMailSetup(true);
    // The POP server default is the database host with mail. in front.
    QCOMPARE(fmSetup->PopServer->text(), QStringLiteral("mail.db.fjordbygg.no"));
    QCOMPARE(fmSetup->PopUser->text(), QStringLiteral("tester"));
    QCOMPARE(fmSetup->PopPort->text(), QStringLiteral("110"));
    QCOMPARE(fmSetup->PersonalEmail->text(), QStringLiteral("ola@fjordbygg.no"));
    QCOMPARE(fmSetup->EmailName->text(), QStringLiteral("Ola Nordmann"));
    // A new setup sends through a server, not an external program.
    QVERIFY(fmSetup->SMTPServer->isChecked());
    // There are eight program choices, and the system program is the seventh, at index 6.
    QCOMPARE(fmSetup->MailProgram->count(), 8);
    QCOMPARE(fmSetup->MailProgram->itemText(6),
             QStringLiteral("Standardprogram for operativsystemet"));

    // Each SSL toggle switches the port between 995 and 110.
    fmSetup->PopSSL->click();
    QCOMPARE(fmSetup->PopPort->text(), QStringLiteral("995"));
    fmSetup->PopSSL->click();
    QCOMPARE(fmSetup->PopPort->text(), QStringLiteral("110"));

    // The SMTP server proposes the POP one when the tab shows.
    QVERIFY(fmSetup->SmtpServer->text().isEmpty());
    fmSetup->PageControl1->setCurrentWidget(fmSetup->SendePage);
    QCOMPARE(fmSetup->SmtpServer->text(), QStringLiteral("mail.db.fjordbygg.no"));

    // With a direct server and no authentication, only the server panel shows.
    QVERIFY(fmSetup->ServerPanel->isVisible());
    QVERIFY(!fmSetup->MailProgram->isVisible());
    QVERIFY(!fmSetup->LogonPanel->isVisible());
    // Authentication 1 needs a login, so its panel appears.
    fmSetup->Authentication->setCurrentIndex(1);
    QVERIFY(fmSetup->LogonPanel->isVisible());
    // Choosing the external program hides the server panel and shows the program list.
    fmSetup->EksternSMTP->click();
    QVERIFY(!fmSetup->ServerPanel->isVisible());
    QVERIFY(fmSetup->MailProgram->isVisible());
    // SmartSMTP brings the server panel back, and the logon panel with it, since authentication is
    // still 1.
    fmSetup->SmartSMTP->click();
    QVERIFY(fmSetup->ServerPanel->isVisible());
    QVERIFY(fmSetup->LogonPanel->isVisible());
    fmSetup->close();
    // The last radio choice is what closing stores.
    QCOMPARE(m_settings->userValue(QStringLiteral("Smtp"), QStringLiteral("SmartSMTP")),
             QStringLiteral("1"));
    QCOMPARE(m_settings->userValue(QStringLiteral("Smtp"), QStringLiteral("ExternalProgram")),
             QStringLiteral("0"));

    // The private server on this machine is a socket.
    DatabaseServer = QStringLiteral("/home/ola/.local/share/Pluvento/db/s");
    // A socket path has no host name, so localhost is used.
    MailSettings fresh;
    FillMailDefaults(fresh);
    QCOMPARE(fresh.popServer, QStringLiteral("mail.localhost"));
    // A port after the host is dropped before mail. is put in front.
    DatabaseServer = QStringLiteral("db.fjordbygg.no:3307");
    // Emptied so the next FillMailDefaults call has to derive the server again.
    fresh.popServer.clear();
    FillMailDefaults(fresh);
    QCOMPARE(fresh.popServer, QStringLiteral("mail.db.fjordbygg.no"));
    DatabaseServer.clear();
    UserEmail.clear();
    UserRealName.clear();
}

void TestMail::receiveTabsHidden()
{
    // false hides the receiving and settings tabs and opens on the sending tab.
    ShowMailSetup(false);
    QTabWidget *tabs = fmSetup->PageControl1;
    QVERIFY(!tabs->isTabVisible(tabs->indexOf(fmSetup->MottaPage)));
    QVERIFY(!tabs->isTabVisible(tabs->indexOf(fmSetup->InstillingerPage)));
    QVERIFY(tabs->isTabVisible(tabs->indexOf(fmSetup->SendePage)));
    QCOMPARE(tabs->currentWidget(), fmSetup->SendePage);
    fmSetup->close();
    // Shown again with true, the same window brings the receiving tab back; tabs still points into
    // it.
    ShowMailSetup(true);
    QVERIFY(tabs->isTabVisible(tabs->indexOf(fmSetup->MottaPage)));
}

// Returns a local port that nothing listens on: the OS picks a free one, which is then closed. An
// empty string means listening failed.
QString TestMail::closedPort()
{
    QTcpServer closed;
    if (!closed.listen(QHostAddress::LocalHost))
        return QString();
    const QString port = QString::number(closed.serverPort());
    closed.close();
    return port;
}

void TestMail::portMustBeWholeNumber()
{
    ShowMailSetup(true);
    fmSetup->PopServer->setText(QStringLiteral("127.0.0.1"));
    // The third character is the letter O, not zero, so the port is not a whole number.
    fmSetup->PopPort->setText(QStringLiteral("11O"));
    ScriptedPrompt prompt;
    // BitBtn2 runs the POP connection test; the bad port is refused with a prompt before any
    // connection window is shown.
    QTest::mouseClick(fmSetup->BitBtn2, Qt::LeftButton);
    QCOMPARE(prompt.messages, QStringList {QStringLiteral("Porten må være et heltall.")});
    QVERIFY(!IPTestForm || !IPTestForm->isVisible());
}

void TestMail::connectionTests()
{
    // A real listener on an OS-chosen port lets the POP test succeed.
    QTcpServer listener;
    QVERIFY(listener.listen(QHostAddress::LocalHost));
    ShowMailSetup(true);
    fmSetup->PopServer->setText(QStringLiteral("127.0.0.1"));
    fmSetup->PopPort->setText(QString::number(listener.serverPort()));
    QTest::mouseClick(fmSetup->BitBtn2, Qt::LeftButton);
    // A successful test still creates the connection window but leaves it hidden.
    QVERIFY(IPTestForm);
    QVERIFY(!IPTestForm->isVisible());

    const QString port = closedPort();
    QVERIFY(!port.isEmpty());
    fmSetup->PopPort->setText(port);
    // Nothing listens on this port, so the window shows the failure with host and port.
    QTest::mouseClick(fmSetup->BitBtn2, Qt::LeftButton);
    QVERIFY(IPTestForm->isVisible());
    QCOMPARE(IPTestForm->statusLabel()->text(),
             QStringLiteral("Kan ikke koble til: 127.0.0.1:") + port);
    // OK dismisses the window before the SMTP test.
    QTest::mouseClick(IPTestForm->okButton(), Qt::LeftButton);

    // The SMTP test always tries port 25.
    QTcpSocket probe;
    // Whether port 25 is open on this machine is outside the test's control. The expectation
    // therefore follows a direct probe: the window shows only if nothing answered within two
    // seconds.
    probe.connectToHost(QStringLiteral("127.0.0.1"), 25);
    const bool smtpListening = probe.waitForConnected(2000);
    probe.abort();
    fmSetup->PageControl1->setCurrentWidget(fmSetup->SendePage);
    fmSetup->SmtpServer->setText(QStringLiteral("127.0.0.1"));
    // Button1 runs the SMTP connection test against the server on the send tab.
    QTest::mouseClick(fmSetup->Button1, Qt::LeftButton);
    QCOMPARE(IPTestForm->isVisible(), !smtpListening);
    if (!smtpListening)
        QCOMPARE(IPTestForm->statusLabel()->text(),
                 QStringLiteral("Kan ikke koble til: 127.0.0.1:25"));
}

void TestMail::statusStripOpeners()
{
    TTrayFrame strip;
    ScriptedPrompt prompt;
    // "Ny e-post": an empty letter in the chosen program.
    chooseProgram(SystemMailProgram);
    QTest::mouseClick(strip.SendButton, Qt::LeftButton);
    // The system program is started with no arguments at all.
    QCOMPARE(recordedArguments(QStringLiteral("xdg-email")), QStringList());
    QVERIFY(prompt.messages.isEmpty());

    QAction *setup = nullptr;
    // The menu entry is found by its visible text.
    for (QAction *a : strip.PopupMenu1->actions()) {
        if (a->text() == QLatin1String("Oppsett Epost"))
            setup = a;
    }
    QVERIFY(setup);
    setup->trigger();
    QVERIFY(fmSetup && fmSetup->isVisible());
    // Opened from the strip, the window shows every tab and reflects the program chosen above.
    QVERIFY(fmSetup->PageControl1->isTabVisible(
            fmSetup->PageControl1->indexOf(fmSetup->MottaPage)));
    QCOMPARE(fmSetup->MailProgram->currentText(), SystemMailProgram);
    QVERIFY(fmSetup->EksternSMTP->isChecked());
}

QTEST_MAIN(TestMail)
#include "tst_mail.moc"
