/*
 * Tests how web addresses are opened, how the web reader picks and stores its address, and what
 * the setup dialog and system information window start. init installs fresh TempSettings and
 * ScriptedPrompt and clears WebReaderUrl. It also installs a page opener that records each URL in
 * m_opened and reports success, so nothing really opens, and empties the program-file test and
 * setup hook. cleanup removes every hook, deletes the global SystemInfoForm and LoggForm, and
 * drops the prompt before the settings. User-ini keys are read or written between RegUseUserIni
 * and RegUseMainIni, and each test switches back to the main ini afterwards.
 */
#include "NextModal.h"
#include "ScriptedPrompt.h"
#include "TempSettings.h"

#include "admin/ui/LogViewer.h"
#include "admin/ui/SystemInfo.h"
#include "core/ProgramLog.h"
#include "core/SettingsStore.h"
#include "core/WebLinks.h"
#include "core/ui/WebReaderSetup.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QtTest>

#include <memory>

// Web addresses open through one check; the program information's actions start what they
// should.
class TestWebPage : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void openWebPage_data();
    void openWebPage();
    void programFiles();
    void readerPicksItsAddress();
    void readerSetupKeepsItsKeys();
    void systemInfoActions();

private:
    // Writes StandardNettleser into the user ini, then returns to the main ini so the test's other
    // settings go there.
    void setSwitch(bool on);
    std::unique_ptr<TempSettings> m_settings;
    std::unique_ptr<ScriptedPrompt> m_prompt;
    // URLs handed to the installed opener, in call order; empty means nothing was opened.
    QList<QUrl> m_opened;
};

void TestWebPage::init()
{
    m_settings = std::make_unique<TempSettings>();
    m_prompt = std::make_unique<ScriptedPrompt>();
    m_opened.clear();
    WebReaderUrl.clear();
    SetWebPageOpener([this](const QUrl &url) {
        m_opened << url;
        return true;
    });
    // An empty test restores the default, which programFiles shows refuses every file address.
    SetProgramFileTest({});
    SetWebReaderSetupHook({});
}

void TestWebPage::cleanup()
{
    SetWebPageOpener({});
    SetProgramFileTest({});
    SetWebReaderSetupHook({});
    SetLogViewerStarter({});
    delete SystemInfoForm;
    delete LoggForm;
    m_prompt.reset();
    m_settings.reset();
}

void TestWebPage::setSwitch(bool on)
{
    RegUseUserIni();
    RegWriteBool(QStringLiteral("StandardNettleser"), on);
    RegUseMainIni();
}

void TestWebPage::openWebPage_data()
{
    QTest::addColumn<bool>("reader");
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("opened"); // empty: refused
    QTest::newRow("plain") << false << "www.example.no"
                           << "http://www.example.no";
    QTest::newRow("https") << false << "https://example.no/a?b=1"
                           << "https://example.no/a?b=1";
    QTest::newRow("mailto") << false << "mailto:post@example.no"
                            << "mailto:post@example.no";
    QTest::newRow("ftp scheme") << false << "ftp://example.no/fil"
                                << "";
    QTest::newRow("javascript") << false << "javascript://alert(1)"
                                << "";
    QTest::newRow("reader plain") << true << "www.example.no"
                                  << "http://www.example.no";
    QTest::newRow("reader mailto") << true << "mailto:post@example.no"
                                   << "mailto:post@example.no";
    QTest::newRow("reader ftp") << true << "ftp://example.no/fil"
                                << "";
}

void TestWebPage::openWebPage()
{
    QFETCH(bool, reader);
    QFETCH(QString, address);
    QFETCH(QString, opened);
    setSwitch(reader);
    OpenWebPage(address);
    if (opened.isEmpty()) {
        // The refusal text is checked in full: fixed wording, the address as given, then a period.
        QVERIFY(m_opened.isEmpty());
        QCOMPARE(m_prompt->messages.last(),
                 QStringLiteral("Kan ikke åpne adressen ") + address + QLatin1Char('.'));
    } else {
        QCOMPARE(m_opened.size(), 1);
        QCOMPARE(m_opened.first().toString(), opened);
    }
    // The reader keeps the address as it was given.
    QCOMPARE(WebReaderUrl, reader ? address : QString());
}

void TestWebPage::programFiles()
{
    // Reader off, so the file address goes straight through the file check and the opener.
    setSwitch(false);
    // Without the archive's test no file opens.
    OpenWebPage(QStringLiteral("file:///tmp/brev.pdf"));
    QVERIFY(m_opened.isEmpty());
    QCOMPARE(m_prompt->messages.last(), Prompt::notAvailableYetText());
    // The hook returns true only for .sh, and that is the address refused, while brev.pdf opens as
    // a local file.
    SetProgramFileTest([](const QString &path) { return path.endsWith(QLatin1String(".sh")); });
    OpenWebPage(QStringLiteral("file:///tmp/brev.pdf"));
    OpenWebPage(QStringLiteral("file:///tmp/start.sh"));
    QCOMPARE(m_opened.size(), 1);
    QCOMPARE(m_opened.first().toLocalFile(), QStringLiteral("/tmp/brev.pdf"));
    QCOMPARE(m_prompt->messages.last(),
             QStringLiteral("Kan ikke åpne adressen file:///tmp/start.sh."));
}

void TestWebPage::readerPicksItsAddress()
{
    // No home page and no address: the settings first, then the question.
    int setups = 0;
    // Counts how often the setup window would have been shown, without showing it.
    SetWebReaderSetupHook([&setups] { ++setups; });
    // The scripted answer supplies the address asked for once the setup shows no home page.
    m_prompt->inputAnswers = {QStringLiteral("www.hjemme.no")};
    // A list with only one entry carries no address, so the answer is used and stored as
    // NettleserHjemmeside in the user ini.
    QCOMPARE(WebReaderAddress({QStringLiteral("brevandolin6")}), QStringLiteral("www.hjemme.no"));
    QCOMPARE(setups, 1);
    RegUseUserIni();
    QCOMPARE(RegReadString(QStringLiteral("NettleserHjemmeside")), QStringLiteral("www.hjemme.no"));
    RegUseMainIni();
    // The home page is stored now: no settings window.
    QCOMPARE(WebReaderAddress({QStringLiteral("brevandolin6")}), QStringLiteral("www.hjemme.no"));
    QCOMPARE(setups, 1);
    // A second list entry wins over the stored home page.
    QCOMPARE(WebReaderAddress({QStringLiteral("brevandolin6"), QStringLiteral("www.param.no")}),
             QStringLiteral("www.param.no"));
    // With an empty list, the last reader address comes before the home page.
    WebReaderUrl = QStringLiteral("siste.no");
    QCOMPARE(WebReaderAddress({}), QStringLiteral("siste.no"));
    ShowWebReader(false);
    QCOMPARE(m_opened.last().toString(), QStringLiteral("http://siste.no"));
}

void TestWebPage::readerSetupKeepsItsKeys()
{
    InstallWebReaderSetup();
    // Registered before ShowWebReaderSetup so the callback runs on the modal form it opens: it
    // fills the fields and closes.
    runOnNextModal([](QWidget *modal) {
        auto *form = qobject_cast<TWebReaderSetupForm *>(modal);
        QVERIFY(form);
        form->homepage->setText(QStringLiteral("www.hjem.no"));
        form->bvweb->setText(QStringLiteral("https://portal.example.no"));
        form->standard->setChecked(true);
        form->close();
    });
    ShowWebReaderSetup();
    RegUseUserIni();
    QCOMPARE(RegReadString(QStringLiteral("NettleserHjemmeside")), QStringLiteral("www.hjem.no"));
    QCOMPARE(RegReadString(QStringLiteral("BrevandolinWEB")),
             QStringLiteral("https://portal.example.no"));
    QVERIFY(RegReadBool(QStringLiteral("StandardNettleser")));
    RegUseMainIni();
    // The keys went only to the user ini; the main ini has no home page.
    QVERIFY(!RegKeyExists(QStringLiteral("NettleserHjemmeside")));
}

void TestWebPage::systemInfoActions()
{
    QStringList started;
    // Records the program and its arguments as one string instead of starting anything.
    SetLogViewerStarter([&started](const QString &program, const QStringList &args) {
        started << program + QLatin1Char(' ') + args.join(QLatin1Char(' '));
    });
    // Logging to a file under the temp root lets LogLine write a line the test can read back.
    LoggingOn = true;
    LogFileName = m_settings->root() + QStringLiteral("/program.log");
    LogLine(QStringLiteral("FEIL: noe gikk galt"));
    TSystemInfoForm form;
    form.show();
    QCOMPARE(form.SystemLAbel->text(), QStringLiteral("6.07"));
    QCOMPARE(form.inifilen->text(), SettingsIniPath);
    form.ProgramFileLabelClick();
    QCOMPARE(started, QStringList {QStringLiteral("lunetta ") + LogFileName});
    QFile log(LogFileName);
    QVERIFY(log.open(QIODevice::ReadOnly));
    QVERIFY(log.readAll().contains("FEIL: noe gikk galt"));

    // The log window is the global LoggForm; it reads LogViewerFile, and the line written above
    // makes its list non-empty.
    form.ProgClick();
    QVERIFY(LoggForm && LoggForm->isVisible());
    QCOMPARE(LogViewerFile, LogFileName);
    QVERIFY(LoggForm->ListBox1->count() > 0);

    // The maker's address: empty in the defaults, then a message; set, it opens.
    form.MakerClick();
    // The default maker address is empty, so nothing opens and the message names the key to set.
    QVERIFY(m_opened.isEmpty());
    QVERIFY(m_prompt->messages.last().contains(QStringLiteral("MakerWebAddress")));
    RegWriteString(QStringLiteral("MakerWebAddress"), QStringLiteral("www.pluvento.example"));
    form.MakerClick();
    QCOMPARE(m_opened.last().toString(), QStringLiteral("http://www.pluvento.example"));
    // LoggingOn is global and cleanup leaves it alone, so it is switched off here.
    LoggingOn = false;
}

QTEST_MAIN(TestWebPage)
#include "tst_webpage.moc"
