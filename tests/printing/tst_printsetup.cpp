/*
 * Tests drive the printer set-up form through its widgets. They check what it reads from and
 * writes to the settings store, what the fake spooler receives and what the scripted prompt shows.
 * Each test writes keys first, shows the form, edits widgets, closes it and reads the keys back,
 * because closing is where values get stored. Fresh settings, spooler and prompt come from init
 * and go in cleanup, and the global form is rebuilt each test. Language-file tests start a local
 * HTTP server and write its base address to DownloadServer, so downloads reach it and its requests
 * can be counted.
 */
#include "LocalHttpServer.h"
#include "NextModal.h"
#include "PrintTestSupport.h"
#include "ScriptedPrompt.h"

#include "core/DesktopLook.h"
#include "core/SettingsStore.h"
#include "core/ui/CaptionPanel.h"
#include "core/ui/TextEditorWindow.h"
#include "printing/PrintSetup.h"
#include "printing/ui/PrintSetup.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QtTest>

// The printer set-up window: every key read on showing and written on closing, the printer
// list from the spooler, the test print and the print language file.
class TestPrintSetup : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // QtTest calls init before and cleanup after every test function, once per data row in
    // data-driven tests, so no row sees another's settings, printers, messages or form.
    void init();
    void cleanup();

    void showsAndStoresEveryKey();
    void marginEntries_data();
    void marginEntries();
    void printerListFromTheSpooler();
    void standardPrinterClearsTheChoice();
    void absentPrinterKeepsItsName();
    void noPrinterAtAll();
    void testPrintUsesTheStoredSettings();
    void landscapeActsAtOnce();
    void storedMarginsMoveTheNextPrint();
    void languageCodeRefused_data();
    void languageCodeRefused();
    void languageDownloaded();
    void editButtonFetchesAMissingFileAndOpensIt();
    void courierPrintsInLiberationMono();

private:
    // Creates the global form if needed and shows it, so the show-time loading of keys has run
    // before any widget is checked.
    TPrintSetupForm *shownForm();

    // Its folder() is where downloaded language files are expected to appear.
    std::unique_ptr<PrintTestSettings> m_settings;
    // knownPrinters is what the form lists; jobs records each print sent to it.
    std::unique_ptr<FakeSpooler> m_spooler;
    // messages collects every prompt text shown in place of a real message box.
    std::unique_ptr<ScriptedPrompt> m_prompt;
};

void TestPrintSetup::init()
{
    m_settings = std::make_unique<PrintTestSettings>();
    m_spooler = std::make_unique<FakeSpooler>();
    m_prompt = std::make_unique<ScriptedPrompt>();
}

void TestPrintSetup::cleanup()
{
    // The form lives in a global pointer; nulling it after the delete makes EnsurePrintSetupForm
    // in the next test build a new form rather than reuse a freed one.
    if (PrintSetupForm)
        PrintSetupForm->hide();
    delete PrintSetupForm;
    PrintSetupForm = nullptr;
    // Fakes are released in reverse order of creation, after the form is gone.
    m_prompt.reset();
    m_spooler.reset();
    m_settings.reset();
}

TPrintSetupForm *TestPrintSetup::shownForm()
{
    TPrintSetupForm *form = EnsurePrintSetupForm();
    form->show();
    return form;
}

void TestPrintSetup::showsAndStoresEveryKey()
{
    // Every key is stored as a string before showing; each maps to one widget checked below, and
    // GrayColorFill 2 must show as the entry read back as Magenta.
    const QList<QPair<const char *, const char *>> stored = {
            {"Skriver_VisDialog", "1"},
            {"Skriver_FortryktHeader", "1"},
            {"PrnLHJH", "0"},
            {"Skriver_BrevSidenummer", "1"},
            {"Skriver_Konvolutt", "1"},
            {"RotatedView", "1"},
            {"UseTranselate", "1"},
            {"UseLogo", "0"},
            {"PrintOwnerInfo", "1"},
            {"PrintColorLines", "1"},
            {"Skriver_ToppMarg", "12"},
            {"Skriver_BunnMarg", "14"},
            {"Skriver_VenstreMarg", "16"},
            {"Skriver_HoyreMarg", "18"},
            {"Girojustering", "-6"},
            {"Skriver_Logojustering", "3"},
            {"Skriver_HeaderFont", "Verdana"},
            {"TranselateLang", "en"},
            {"GrayColorFill", "2"},
    };
    for (const auto &[key, value] : stored)
        RegWriteString(QString::fromLatin1(key), QString::fromLatin1(value));

    TPrintSetupForm *form = shownForm();
    QCOMPARE(form->MainPanel->caption(), QStringLiteral("Utskriftsinnstillinger"));
    QVERIFY(form->VisSkriver->isChecked());
    QVERIFY(form->FortryktBrev->isChecked());
    QVERIFY(!form->LHJH->isChecked());
    QVERIFY(form->BrevSidenummer->isChecked());
    QVERIFY(form->konvolutt->isChecked());
    // konvolutt and Giro stay hidden, yet both still load and store their values:
    // Skriver_Konvolutt is written back as 1 and Girojustering as -6.
    QVERIFY(form->konvolutt->isHidden());
    QVERIFY(form->Giro->isHidden());
    QVERIFY(form->Orientering->isChecked());
    QVERIFY(form->UseLang->isChecked());
    QVERIFY(!form->Logo->isChecked());
    QVERIFY(form->PrintOwner->isChecked());
    QVERIFY(form->PrintColorLines->isChecked());
    QCOMPARE(form->topp->text(), QStringLiteral("12"));
    QCOMPARE(form->hoyre->text(), QStringLiteral("18"));
    QCOMPARE(form->Giro->text(), QStringLiteral("-6"));
    QCOMPARE(form->LogoJust->text(), QStringLiteral("3"));
    QCOMPARE(form->FontHeader->currentText(), QStringLiteral("Verdana"));
    QCOMPARE(form->LangExt->text(), QStringLiteral("en"));
    QCOMPARE(form->GrayColorBox->currentText(), QStringLiteral("Magenta"));
    // Showing also sets the global PrintLanguage from TranselateLang, not only the LangExt field.
    QCOMPARE(PrintLanguage, QStringLiteral("en"));

    // Nothing is written while the window is open; closing writes every key.
    form->LHJH->setChecked(true);
    form->VisSkriver->setChecked(false);
    form->Logo->setChecked(true);
    form->bunn->setText(QStringLiteral("9"));
    // A non-numeric logo adjustment is stored verbatim as "x", unlike the margins in
    // marginEntries, which fall back to a default.
    form->LogoJust->setText(QStringLiteral("x"));
    form->FontHeader->setEditText(QStringLiteral("Courier"));
    // GrayColorFill is written back as "3", so the combo's index is what gets stored.
    form->GrayColorBox->setCurrentIndex(3);
    QCOMPARE(RegReadString(QStringLiteral("PrnLHJH")), QStringLiteral("0"));
    // Clicking Image1 closes the form, which hides it and writes every key.
    QTest::mouseClick(form->Image1, Qt::LeftButton);
    QVERIFY(!form->isVisible());
    QCOMPARE(RegReadString(QStringLiteral("PrnLHJH")), QStringLiteral("1"));
    QCOMPARE(RegReadString(QStringLiteral("Skriver_VisDialog")), QStringLiteral("0"));
    QCOMPARE(RegReadString(QStringLiteral("UseLogo")), QStringLiteral("1"));
    QCOMPARE(RegReadString(QStringLiteral("Skriver_BunnMarg")), QStringLiteral("9"));
    // Fields left untouched are rewritten with the values they loaded.
    QCOMPARE(RegReadString(QStringLiteral("Skriver_ToppMarg")), QStringLiteral("12"));
    QCOMPARE(RegReadString(QStringLiteral("Girojustering")), QStringLiteral("-6"));
    QCOMPARE(RegReadString(QStringLiteral("Skriver_Logojustering")), QStringLiteral("x"));
    QCOMPARE(RegReadString(QStringLiteral("Skriver_HeaderFont")), QStringLiteral("Courier"));
    QCOMPARE(RegReadString(QStringLiteral("GrayColorFill")), QStringLiteral("3"));
    QCOMPARE(RegReadString(QStringLiteral("Skriver_Konvolutt")), QStringLiteral("1"));
}

void TestPrintSetup::marginEntries_data()
{
    QTest::addColumn<QString>("entry");
    QTest::addColumn<int>("margin");
    QTest::addColumn<int>("giro");
    // The entry goes into both venstre and Giro. A margin takes only a non-negative whole number,
    // else 25; Giro also takes negatives, else -4. So "-3" gives 25 and -3, and "12,5" gives 25
    // and -4.
    QTest::newRow("whole number") << "12" << 12 << 12;
    QTest::newRow("zero") << "0" << 0 << 0;
    QTest::newRow("empty") << "" << 25 << -4;
    QTest::newRow("text") << "tolv" << 25 << -4;
    QTest::newRow("decimal") << "12,5" << 25 << -4;
    QTest::newRow("negative") << "-3" << 25 << -3;
}

void TestPrintSetup::marginEntries()
{
    QFETCH(QString, entry);
    QFETCH(int, margin);
    QFETCH(int, giro);
    TPrintSetupForm *form = shownForm();
    form->venstre->setText(entry);
    form->Giro->setText(entry);
    // close() alone is enough to store the values read back below.
    form->close();
    QCOMPARE(RegReadInt(QStringLiteral("Skriver_VenstreMarg")), margin);
    QCOMPARE(RegReadInt(QStringLiteral("Girojustering")), giro);
}

void TestPrintSetup::printerListFromTheSpooler()
{
    // Kontor appears at 0 and 2. The stored index 1 points at Lager, but the stored name wins and
    // its last match, index 2, is chosen.
    m_spooler->knownPrinters = {QStringLiteral("Kontor"), QStringLiteral("Lager"),
                                QStringLiteral("Kontor")};
    RegWriteInt(QStringLiteral("Skriver_Index"), 1);
    RegWriteString(QStringLiteral("DefaultPrinterName"), QStringLiteral("Kontor"));
    TPrintSetupForm *form = shownForm();
    QCOMPARE(form->Skriver->count(), 3);
    // The last equal entry wins over the stored index.
    QCOMPARE(form->Skriver->currentIndex(), 2);
    QVERIFY(!form->StandardSkriver->isChecked());
    form->Skriver->setCurrentIndex(1);
    form->close();
    QCOMPARE(RegReadInt(QStringLiteral("Skriver_Index")), 1);
    // Both the index and the name are stored from the selection.
    QCOMPARE(RegReadString(QStringLiteral("DefaultPrinterName")), QStringLiteral("Lager"));
}

void TestPrintSetup::standardPrinterClearsTheChoice()
{
    m_spooler->knownPrinters = {QStringLiteral("Kontor"), QStringLiteral("Lager")};
    RegWriteInt(QStringLiteral("Skriver_Index"), 1);
    RegWriteString(QStringLiteral("DefaultPrinterName"), QStringLiteral("Lager"));
    TPrintSetupForm *form = shownForm();
    QCOMPARE(form->Skriver->currentText(), QStringLiteral("Lager"));
    // Clicking StandardSkriver clears the selection to -1, which is stored as index -1 with an
    // empty name.
    form->StandardSkriver->click();
    QCOMPARE(form->Skriver->currentIndex(), -1);
    form->close();
    QCOMPARE(RegReadInt(QStringLiteral("Skriver_Index")), -1);
    QCOMPARE(RegReadString(QStringLiteral("DefaultPrinterName")), QString());

    // Reopening with an empty stored name checks StandardSkriver again and leaves nothing
    // selected.
    form->show();
    QVERIFY(form->StandardSkriver->isChecked());
    QCOMPARE(form->Skriver->currentIndex(), -1);
}

void TestPrintSetup::absentPrinterKeepsItsName()
{
    m_spooler->knownPrinters = {QStringLiteral("Kontor"), QStringLiteral("Lager")};
    RegWriteInt(QStringLiteral("Skriver_Index"), 1);
    RegWriteString(QStringLiteral("DefaultPrinterName"), QStringLiteral("Fjernet"));
    TPrintSetupForm *form = shownForm();
    // A stored name missing from the list gives no selection, yet StandardSkriver stays unchecked;
    // closing without a choice leaves both stored values as they were.
    QCOMPARE(form->Skriver->currentIndex(), -1);
    QVERIFY(!form->StandardSkriver->isChecked());
    form->close();
    QCOMPARE(RegReadString(QStringLiteral("DefaultPrinterName")), QStringLiteral("Fjernet"));
    QCOMPARE(RegReadInt(QStringLiteral("Skriver_Index")), 1);

    // Once the user chooses, the choice is stored.
    form->show();
    form->Skriver->setCurrentIndex(0);
    // setCurrentIndex does not emit activated, so the test emits it to stand in for a user's pick.
    Q_EMIT form->Skriver->activated(0);
    form->close();
    QCOMPARE(RegReadString(QStringLiteral("DefaultPrinterName")), QStringLiteral("Kontor"));
    QCOMPARE(RegReadInt(QStringLiteral("Skriver_Index")), 0);
}

void TestPrintSetup::noPrinterAtAll()
{
    // The spooler lists nothing here, so the combo is empty and shows its placeholder; closing
    // stores -1 and an empty name.
    RegWriteString(QStringLiteral("DefaultPrinterName"), QString());
    TPrintSetupForm *form = shownForm();
    QCOMPARE(form->Skriver->count(), 0);
    QCOMPARE(form->Skriver->placeholderText(), QStringLiteral("Ingen skriver er installert"));
    form->close();
    QCOMPARE(RegReadInt(QStringLiteral("Skriver_Index")), -1);
    QCOMPARE(RegReadString(QStringLiteral("DefaultPrinterName")), QString());
}

void TestPrintSetup::testPrintUsesTheStoredSettings()
{
    m_spooler->knownPrinters = {QStringLiteral("Kontor"), QStringLiteral("Lager")};
    RegWriteString(QStringLiteral("DefaultPrinterName"), QStringLiteral("Kontor"));
    RegWriteInt(QStringLiteral("Skriver_VisDialog"), 1);
    RegWriteBool(QStringLiteral("RotatedView"), false);
    TPrintSetupForm *form = shownForm();
    form->Skriver->setCurrentIndex(1);
    form->Orientering->setChecked(true);
    form->topp->setText(QStringLiteral("60"));
    // Button2 prints the test page. It goes to the stored Kontor in portrait, not to the selected
    // Lager or the checked Orientering, so the print uses stored keys rather than the open form.
    QTest::mouseClick(form->Button2, Qt::LeftButton);
    // The test print installs PrintTestPage as the global layout procedure.
    QVERIFY(PrintLayoutProc == (&PrintTestPage));
    QCOMPARE(m_spooler->jobs.size(), 1);
    const FakeSpooler::Job &job = m_spooler->jobs.constFirst();
    QCOMPARE(job.title, QStringLiteral("TEST"));
    QCOMPARE(job.printer, QStringLiteral("Kontor"));
    QVERIFY(!job.landscape);
    // The page was drawn with the stored top margin (10 mm), not the one being typed.
    const PrintOp *title = job.pages.findText(QStringLiteral("Test utskrift"));
    QVERIFY(title);
    // Under 30 mm rules out the 60 being typed into topp.
    QVERIFY(mmTop(job.pages, *title) < 30);
}

void TestPrintSetup::landscapeActsAtOnce()
{
    TPrintSetupForm *form = shownForm();
    // Clicking Orientering switches PrintLandscape at once, yet RotatedView stays unwritten (empty
    // in this fresh store) until the form closes.
    PrintLandscape = false;
    form->Orientering->click();
    QVERIFY(PrintLandscape);
    QCOMPARE(RegReadString(QStringLiteral("RotatedView")), QString());
    form->Orientering->click();
    QVERIFY(!PrintLandscape);
}

void TestPrintSetup::storedMarginsMoveTheNextPrint()
{
    // paperRun records a print of PrintTestPage, so the position of the same text can be compared
    // before and after the stored margins change.
    const PrintRecording before = paperRun(PrintTestPage);
    const PrintOp *was = before.findText(QStringLiteral("TESTING"));
    QVERIFY(was);
    TPrintSetupForm *form = shownForm();
    form->venstre->setText(QStringLiteral("30"));
    form->topp->setText(QStringLiteral("25"));
    form->close();
    const PrintRecording after = paperRun(PrintTestPage);
    const PrintOp *now = after.findText(QStringLiteral("TESTING"));
    QVERIFY(now);
    // Typing 30 moves the text 20 mm left-wise and typing 25 moves it 15 mm down, so both earlier
    // margins were 10 mm, as testPrintUsesTheStoredSettings also assumes.
    QCOMPARE(qRound(mmLeft(after, *now) - mmLeft(before, *was)), 20);
    QCOMPARE(qRound(mmTop(after, *now) - mmTop(before, *was)), 15);
}

void TestPrintSetup::languageCodeRefused_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<bool>("editButton");
    // Codes with path parts, query characters, blanks or nothing are refused by both Button1 and
    // SpeedButton1.
    QTest::newRow("path, Last ned") << "../pluvento.ini" << false;
    QTest::newRow("path, edit") << "../pluvento.ini" << true;
    QTest::newRow("address part") << "de?x=1" << false;
    QTest::newRow("blank inside") << "n o" << true;
    QTest::newRow("empty") << "" << false;
}

void TestPrintSetup::languageCodeRefused()
{
    QFETCH(QString, code);
    QFETCH(bool, editButton);
    // The server runs so that any request let through by the check would be recorded.
    LocalHttpServer server;
    QVERIFY(server.start());
    RegWriteString(QStringLiteral("DownloadServer"), server.base());
    TPrintSetupForm *form = shownForm();
    form->LangExt->setText(code);
    if (editButton)
        QTest::mouseClick(form->SpeedButton1, Qt::LeftButton);
    else
        QTest::mouseClick(form->Button1, Qt::LeftButton);
    // Exactly one message is shown, before any download or editor.
    QCOMPARE(m_prompt->messages, QStringList {QStringLiteral("Ugyldig språkkode.")});
    QVERIFY(server.requests().isEmpty());
    // EditorForm may not exist at all, so its absence also passes.
    QVERIFY(!EditorForm || !EditorForm->isVisible());
}

void TestPrintSetup::languageDownloaded()
{
    LocalHttpServer server;
    LocalHttpServer::Reply reply;
    reply.body = QByteArrayLiteral("Dato=Date\r\n");
    // The file is fetched from /ftp/textfiles/language.<code> on DownloadServer and saved as
    // language.<code> in the settings folder; hyphens, underscores and digits are accepted.
    server.setReply(QStringLiteral("/ftp/textfiles/language.en-GB_2"), reply);
    QVERIFY(server.start());
    RegWriteString(QStringLiteral("DownloadServer"), server.base());
    TPrintSetupForm *form = shownForm();
    form->LangExt->setText(QStringLiteral("en-GB_2"));
    QTest::mouseClick(form->Button1, Qt::LeftButton);
    // A successful download also makes the code the current PrintLanguage.
    QCOMPARE(PrintLanguage, QStringLiteral("en-GB_2"));
    QFile file(m_settings->folder() + QStringLiteral("language.en-GB_2"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), QByteArrayLiteral("Dato=Date\r\n"));
    QVERIFY(m_prompt->messages.isEmpty());

    // A language the server does not have: the download's own message, no file.
    form->LangExt->setText(QStringLiteral("xx"));
    QTest::mouseClick(form->Button1, Qt::LeftButton);
    QCOMPARE(m_prompt->messages.size(), 1);
    // A failed download shows a single message with the download-error prefix and leaves no file
    // behind.
    QVERIFY(m_prompt->messages.constFirst().startsWith(QStringLiteral("Feil i nedlasting av: ")));
    QVERIFY(!QFile::exists(m_settings->folder() + QStringLiteral("language.xx")));
}

void TestPrintSetup::editButtonFetchesAMissingFileAndOpensIt()
{
    LocalHttpServer server;
    LocalHttpServer::Reply reply;
    reply.body = QByteArrayLiteral("Side=Seite\r\n");
    server.setReply(QStringLiteral("/ftp/textfiles/language.de"), reply);
    QVERIFY(server.start());
    RegWriteString(QStringLiteral("DownloadServer"), server.base());
    TPrintSetupForm *form = shownForm();
    form->LangExt->setText(QStringLiteral("de"));
    const QString file = m_settings->folder() + QStringLiteral("language.de");
    QString edited;
    // The callback runs on the next modal window, here the editor; reading EditorFileName while it
    // is open shows which file it was given, and closing it lets the click return.
    onNextModal([&edited](QWidget *editor) {
        edited = EditorFileName;
        editor->close();
    });
    QTest::mouseClick(form->SpeedButton1, Qt::LeftButton);
    QCOMPARE(edited, file);
    QVERIFY(QFile::exists(file));
    // Exactly one GET fetched the missing file before the editor opened.
    QCOMPARE(server.requestCount(QStringLiteral("GET /ftp/textfiles/language.de")), 1);

    // Present already: opened without a download.
    onNextModal([](QWidget *editor) { editor->close(); });
    QTest::mouseClick(form->SpeedButton1, Qt::LeftButton);
    // The file now exists, so the second click opens it and the request count stays at one.
    QCOMPARE(server.requestCount(QStringLiteral("GET /ftp/textfiles/language.de")), 1);
}

void TestPrintSetup::courierPrintsInLiberationMono()
{
    // Both Courier names map to the same substitute family for printing.
    QCOMPARE(PrintFontFamily(QStringLiteral("Courier")), QStringLiteral("Liberation Mono"));
    QCOMPARE(PrintFontFamily(QStringLiteral("Courier New")), QStringLiteral("Liberation Mono"));
}

// QTEST_MAIN supplies a main that creates the application object and runs every private slot; the
// moc include is needed because the Q_OBJECT class is declared in this file.
QTEST_MAIN(TestPrintSetup)
#include "tst_printsetup.moc"
