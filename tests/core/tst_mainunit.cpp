/*
 * Tests the main window's rules without opening any window: which module panels show, the menu
 * code, dock and spacer sizes, the tray folder buttons, stored last-opened records, start and
 * close work, password changes, the portal address and files dropped on the side window. Each test
 * runs against a fresh temporary settings store made in init. init also resets the global user,
 * rights, logging and hook state, so no test sees what an earlier one left behind. Hooks stand in
 * for routines that may not be installed, so each test chooses whether a routine exists and counts
 * how often it runs. ScriptedPrompt records questions and messages and feeds scripted answers in
 * place of dialogs.
 */
#include "ScriptedPrompt.h"
#include "TempSettings.h"

#include "core/BasicRoutines.h"
#include "core/DataUnit.h"
#include "core/LogonState.h"
#include "core/MainUnit.h"
#include "core/ProgramLog.h"
#include "core/SettingsStore.h"
#include "core/WindowUnit.h"
#include "platform/IniFile.h"

#include <QDir>
#include <QFile>
#include <QtTest>

// The rules of the main window, its status strip and its side window, without windows.
class TestMainUnit : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void modulePanels_data();
    void modulePanels();
    void everyModuleHasItsPlace();
    void menuCode_data();
    void menuCode();
    void splitWindowSizes_data();
    void splitWindowSizes();
    void centringSpacer_data();
    void centringSpacer();
    void trayFolderButtons_data();
    void trayFolderButtons();

    void lastRecordsRoundTrip();
    void lastRecordsKeepDesignTextsWithoutStoredOnes();

    void startProgramsComeFromTheSettingsAtStartUp();
    void firstShowStartWork_data();
    void firstShowStartWork();
    void updateCheck_data();
    void updateCheck();
    void switchUserWithoutRoutineGivesTheSharedMessage();

    void clipFileQuestion_data();
    void clipFileQuestion();

    void passwordStatement_data();
    void passwordStatement();
    void passwordQuestionsRefuse_data();
    void passwordQuestionsRefuse();
    void storedLogonPasswordFollows();

    void webAddressCarriesNoPassword_data();
    void webAddressCarriesNoPassword();

    void droppedFiles_data();
    void droppedFiles();
    void droppedFilesWithoutArchive();
    void leavingDocumentCards();

private:
    QStringList visibleCaptions(const QString &web) const;
    // Owns the temporary settings for one test; it is created in init and dropped last in cleanup,
    // after the globals that point into it are cleared.
    std::unique_ptr<TempSettings> m_settings;
};

void TestMainUnit::init()
{
    // A new store per test means settings written by one test, such as RunAtStartUp or
    // NotCheckForUpdates, never reach the next.
    m_settings = std::make_unique<TempSettings>();
    ResetDataUnitState();
    ResetLastRecordTexts();
    UserRights.clear();
    IsAdministrator = false;
    UserInitials.clear();
    ProgramTerminating = false;
    ProgramArguments.clear();
    CloudLogonActive = false;
    // Logging stays on during a test so that assertions can search LogLines for STARTPROG,
    // PARAMETERSQL and DOCIMPORT lines.
    LoggingOn = true;
    LogLines.clear();
    // Empty hooks mean the update, switch-user, clip-file and import routines count as not
    // installed unless a test sets them.
    SetProgramUpdateHooks({}, {});
    SetSwitchUserHook({});
    SetItemsCutToClipFileCheck({});
    SetImportDocumentFileHook({});
}

void TestMainUnit::cleanup()
{
    LoggingOn = false;
    LogLines.clear();
    IsAdministrator = false;
    UserRights.clear();
    m_settings.reset();
}

// Returns the captions in MainModules order, so the expected lists in modulePanels_data must
// follow that order and not alphabetical order.
QStringList TestMainUnit::visibleCaptions(const QString &web) const
{
    QStringList shown;
    for (const MainModuleInfo &m : MainModules()) {
        if (MainModuleVisible(m.module, web))
            shown << m.caption;
    }
    return shown;
}

// ---------------------------------------------------------------- module panels

void TestMainUnit::modulePanels_data()
{
    QTest::addColumn<bool>("administrator");
    QTest::addColumn<QString>("rights");
    QTest::addColumn<QString>("initials");
    QTest::addColumn<QString>("web");
    QTest::addColumn<QStringList>("expected");

    // Grants every letter on every area except F on users, so a non-administrator sees all 26
    // captions in everything; the portal and travel-expense panels need a web address or initials
    // instead.
    const QString all =
            QStringLiteral("offer=RWDIAF;orders=RWDIAF;company=RWDIAF;contact=RWDIAF;news=RWDIAF;"
                           "banner=RWDIAF;project=RWDIAF;items=RWDIAF;calendar=RWDIAF;po=RWDIAF;"
                           "product=RWDIAF;productview=RWDIAF;invoice=RWDIAF;accounts=RWDIAF;"
                           "entries=RWDIAF;asset=RWDIAF;jobs=RWDIAF;certificate=RWDIAF;users=RWDIA;"
                           "deviations=RWDIAF;task=RWDIAF;");
    const QStringList everything = {"Tilbud",     "Firmaer",           "Kontakter",
                                    "Nyheter",    "Web-objekt",        "Ordre",
                                    "Prosjekt",   "Vareuttak",         "Timeregistrering",
                                    "Innkjøp",    "Vareregister",      "Varelager",
                                    "Vareutvalg", "Varetransaksjoner", "Faktura",
                                    "Kasse",      "Regnskap",          "Posteringer",
                                    "Utstyr",     "Standardjobber",    "Sertifikater",
                                    "Personal",   "Avvik og RUH",      "Dokumenter",
                                    "To Do",      "Kalender"};

    // Administrator mode alone shows only Personal and Dokumenter; it does not open panels that
    // need rights.
    QTest::newRow("administrator without F") << true << QString() << QString() << QString()
                                             << QStringList {"Personal", "Dokumenter"};
    // A non-empty web address adds the portal panel after Dokumenter, so visibility depends on the
    // web argument as well as on the rights.
    QTest::newRow("administrator with the portal")
            << true << QString() << QString() << QStringLiteral("https://portal.example.no")
            << QStringList {"Personal", "Dokumenter", "Brevandolin Web"};
    QTest::newRow("every right with F")
            << false << all << QStringLiteral("HS") << QString() << everything;
    // Every row expects Dokumenter, even this one with empty-F rights, so that panel shows for any
    // user; the other offer letters are not enough without F.
    QTest::newRow("R, W and A but no F on offers")
            << false << QStringLiteral("offer=RWDIA;") << QString() << QString()
            << QStringList {"Dokumenter"};
    QTest::newRow("Vareuttak: W and F on items")
            << false << QStringLiteral("items=WF;") << QString() << QString()
            << QStringList {"Vareuttak", "Dokumenter"};
    QTest::newRow("Varetransaksjoner: A and F on items")
            << false << QStringLiteral("items=AF;") << QString() << QString()
            << QStringList {"Varetransaksjoner", "Dokumenter"};
    QTest::newRow("Varelager and Vareutvalg: A and F, no R")
            << false << QStringLiteral("product=AF;productview=AF;") << QString() << QString()
            << QStringList {"Varelager", "Vareutvalg", "Dokumenter"};
    QTest::newRow("Vareregister: R and F")
            << false << QStringLiteral("product=RF;") << QString() << QString()
            << QStringList {"Vareregister", "Dokumenter"};
    // Kasse depends on two areas: W and F on items plus F on invoice. The next row keeps items=WF
    // but gives invoice only R, and Kasse disappears.
    QTest::newRow("Kasse: W on items and F on invoice and items")
            << false << QStringLiteral("items=WF;invoice=F;") << QString() << QString()
            << QStringList {"Vareuttak", "Kasse", "Dokumenter"};
    QTest::newRow("Kasse needs F on invoice")
            << false << QStringLiteral("items=WF;invoice=R;") << QString() << QString()
            << QStringList {"Vareuttak", "Dokumenter"};
    QTest::newRow("Posteringer: W and F") << false << QStringLiteral("entries=WF;") << QString()
                                          << QString() << QStringList {"Posteringer", "Dokumenter"};
    // Posteringer needs W; R with F on entries is not enough, unlike Regnskap, which the next row
    // opens with R and F on accounts.
    QTest::newRow("Posteringer not with R alone")
            << false << QStringLiteral("entries=RF;") << QString() << QString()
            << QStringList {"Dokumenter"};
    QTest::newRow("Regnskap on the area accounts")
            << false << QStringLiteral("accounts=RF;") << QString() << QString()
            << QStringList {"Regnskap", "Dokumenter"};
    // Timeregistrering comes from the calendar area, while To Do and Kalender come from task, so
    // each of these captions is tied to its own area.
    QTest::newRow("Kalender and To Do on the area task")
            << false << QStringLiteral("calendar=RF;task=RF;") << QString() << QString()
            << QStringList {"Timeregistrering", "Dokumenter", "To Do", "Kalender"};
    QTest::newRow("Personal: A on users without F")
            << false << QStringLiteral("users=A;") << QString() << QString()
            << QStringList {"Personal", "Dokumenter"};
    // The initials compare exactly; the next row uses the same letters in lower case and loses the
    // panel.
    QTest::newRow("Reiseregning for its initials")
            << false << QString() << QStringLiteral("KDWq") << QString()
            << QStringList {"Reiseregning", "Dokumenter"};
    QTest::newRow("Reiseregning compares with case") << false << QString() << QStringLiteral("kdwq")
                                                     << QString() << QStringList {"Dokumenter"};
    QTest::newRow("empty rights") << false << QString() << QString() << QString()
                                  << QStringList {"Dokumenter"};
}

void TestMainUnit::modulePanels()
{
    QFETCH(bool, administrator);
    QFETCH(QString, rights);
    QFETCH(QString, initials);
    QFETCH(QString, web);
    QFETCH(QStringList, expected);
    IsAdministrator = administrator;
    UserRights = rights;
    UserInitials = initials;
    QCOMPARE(visibleCaptions(web), expected);
}

// Counts the modules: 26 captions in everything plus the portal panel plus the initials-only panel
// give 28, each with its own component and a matching lookup through MainModuleInfoOf.
void TestMainUnit::everyModuleHasItsPlace()
{
    // Six columns, at most five panels each, every component named once.
    QHash<MainColumn, int> perColumn;
    QSet<QString> names;
    for (const MainModuleInfo &m : MainModules()) {
        ++perColumn[m.column];
        names.insert(m.component);
        QCOMPARE(MainModuleInfoOf(m.module).component, m.component);
    }
    QCOMPARE(MainModules().size(), 28);
    QCOMPARE(names.size(), 28);
    QCOMPARE(perColumn.size(), 6);
    for (int n : std::as_const(perColumn))
        QVERIFY(n <= 5);
    // Column names are the component names the layout looks up, so renaming a MainColumn value
    // must keep this string.
    QCOMPARE(MainColumnName(MainColumn::DocAndDo), QStringLiteral("DocAndDoPanel"));
}

// ---------------------------------------------------------------- menu and docks

void TestMainUnit::menuCode_data()
{
    QTest::addColumn<bool>("administrator");
    QTest::addColumn<QString>("rights");
    QTest::addColumn<QString>("code");
    // Both codes share the plain prefix; administrator mode or A on users appends the three
    // user-administration entries at the end.
    const QString plain = QStringLiteral("CO-105-144-143-145");
    const QString admin = QStringLiteral("CO-105-144-143-145-137-138-139");
    QTest::newRow("administrator mode") << true << QString() << admin;
    QTest::newRow("administers users") << false << QStringLiteral("users=RA;") << admin;
    // R, W and F on users are not enough for the longer code; only A on users counts, as the row
    // above shows.
    QTest::newRow("reads users") << false << QStringLiteral("users=RWF;") << plain;
    QTest::newRow("no rights") << false << QString() << plain;
}

void TestMainUnit::menuCode()
{
    QFETCH(bool, administrator);
    QFETCH(QString, rights);
    QFETCH(QString, code);
    IsAdministrator = administrator;
    UserRights = rights;
    QCOMPARE(MainMenuCode(), code);
}

void TestMainUnit::splitWindowSizes_data()
{
    QTest::addColumn<QSize>("workArea");
    QTest::addColumn<double>("scale");
    QTest::addColumn<int>("bottom");
    QTest::addColumn<int>("right");
    // Fixed sizes for known work areas at scale 1; a change to the split formula must keep these
    // pixel values.
    QTest::newRow("1366 x 768") << QSize(1366, 768) << 1.0 << 37 << 83;
    QTest::newRow("1280 x 768: the right dock gets 250") << QSize(1280, 768) << 1.0 << 37 << 250;
    QTest::newRow("1920 x 1080") << QSize(1920, 1080) << 1.0 << 349 << 637;
    // Boundary pair: 10 pixels left over falls back to 250 for both docks, while 11 left over in
    // the next row gives the computed 8 for both.
    QTest::newRow("10 left over is not above 10") << QSize(1290, 738) << 1.0 << 250 << 250;
    QTest::newRow("11 left over") << QSize(1291, 739) << 1.0 << 8 << 8;
    // Twice the 1366 x 768 area at scale 2 gives 77 and 169 rather than exactly double 37 and 83,
    // so the result is not a plain multiple of the scale.
    QTest::newRow("twice the scale") << QSize(2732, 1536) << 2.0 << 77 << 169;
}

void TestMainUnit::splitWindowSizes()
{
    QFETCH(QSize, workArea);
    QFETCH(double, scale);
    QFETCH(int, bottom);
    QFETCH(int, right);
    const DockSizes sizes = SplitWindowDockSizes(workArea, scale);
    QCOMPARE(sizes.bottomHeight, bottom);
    QCOMPARE(sizes.rightWidth, right);
}

void TestMainUnit::centringSpacer_data()
{
    QTest::addColumn<int>("available");
    QTest::addColumn<int>("content");
    QTest::addColumn<int>("spacer");
    // Half the spare room: (1366 - 1040) / 2 = 163.
    QTest::newRow("room") << 1366 << 1040 << 163;
    // Integer division drops the odd pixel: (1367 - 1040) / 2 = 327 / 2 = 163.
    QTest::newRow("odd room") << 1367 << 1040 << 163;
    // With no room, one pixel or negative room, the spacer is 1 and never 0 or negative.
    QTest::newRow("none") << 1040 << 1040 << 1;
    QTest::newRow("one pixel") << 1041 << 1040 << 1;
    QTest::newRow("too small") << 800 << 1040 << 1;
}

void TestMainUnit::centringSpacer()
{
    QFETCH(int, available);
    QFETCH(int, content);
    QFETCH(int, spacer);
    QCOMPARE(CentringSpacer(available, content), spacer);
}

void TestMainUnit::trayFolderButtons_data()
{
    QTest::addColumn<bool>("administrator");
    QTest::addColumn<QString>("rights");
    QTest::addColumn<bool>("visible");
    // Either O on file or A on users shows the buttons, and administrator mode shows them with no
    // rights at all.
    QTest::newRow("O on file") << false << QStringLiteral("file=O;") << true;
    QTest::newRow("administers users") << false << QStringLiteral("users=A;") << true;
    QTest::newRow("neither") << false << QStringLiteral("file=R;users=RW;") << false;
    QTest::newRow("administrator mode") << true << QString() << true;
}

void TestMainUnit::trayFolderButtons()
{
    QFETCH(bool, administrator);
    QFETCH(QString, rights);
    QFETCH(bool, visible);
    IsAdministrator = administrator;
    UserRights = rights;
    QCOMPARE(TrayFolderButtonsVisible(), visible);
}

// ---------------------------------------------------------------- last-opened records

void TestMainUnit::lastRecordsRoundTrip()
{
    LastOfferId = 1;
    LastOrderId = 2;
    LastPOId = 3;
    LastInvoiceId = 4;
    LastContactId = 5;
    LastCompanyId = 6;
    LastCalendarId = 7;
    LastProductId = 8;
    LastAssetId = 9;
    LastProjectId = 10;
    LastSubProjectId = 11;
    LastDocumentId = 12;
    LastMemoId = 13;
    LastOrderText = QStringLiteral("Ordre 5128 Bakeriet på Torget AS");
    LastAssetText = QStringLiteral("Stige 7 m");
    SaveLastRecords();
    // Saving switches to the LastRecords section and must return to the default section, or later
    // reads would use the wrong section.
    QCOMPARE(CurrentIniSection, QStringLiteral("STANDARD"));
    RegWriteFile();

    IniFile file;
    QVERIFY(file.load(SettingsIniPath));
    const QString section = QStringLiteral("LastRecords");
    QCOMPARE(file.value(section, QStringLiteral("LastSubProjectID")), QStringLiteral("11"));
    QCOMPARE(file.value(section, QStringLiteral("LastMemoID")), QStringLiteral("13"));
    QCOMPARE(file.value(section, QStringLiteral("LastOrderString")), LastOrderText);
    // The company text was never set, so its design text is saved as it is.
    QCOMPARE(file.value(section, QStringLiteral("LastCompanyString")), QStringLiteral("Firmadata"));
    // The memo has no stored text; its row text is built from the id instead, as the last
    // assertion shows.
    QVERIFY(file.value(section, QStringLiteral("LastMemoString")).isEmpty());

    ResetDataUnitState();
    ResetLastRecordTexts();
    QCOMPARE(LastOrderText, QStringLiteral("Ordredata"));
    LoadLastRecords();
    QCOMPARE(CurrentIniSection, QStringLiteral("STANDARD"));
    const QList<int> ids = {LastOfferId,   LastOrderId,   LastPOId,         LastInvoiceId,
                            LastContactId, LastCompanyId, LastCalendarId,   LastProductId,
                            LastAssetId,   LastProjectId, LastSubProjectId, LastDocumentId,
                            LastMemoId};
    QCOMPARE(ids, (QList<int> {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13}));
    QCOMPARE(LastOrderText, QStringLiteral("Ordre 5128 Bakeriet på Torget AS"));
    QCOMPARE(LastAssetText, QStringLiteral("Stige 7 m"));
    // The memo row text is derived from the id: 13 gives "Notat 13".
    QCOMPARE(LastRecordRowText(LastRecordRowOf(LastRecordKind::Memo)), QStringLiteral("Notat 13"));
}

void TestMainUnit::lastRecordsKeepDesignTextsWithoutStoredOnes()
{
    // Only the invoice id is stored. Loading then keeps the invoice design text and leaves the
    // unstored order id at 0.
    RegSetSection(QStringLiteral("LastRecords"));
    RegWriteInt(QStringLiteral("LastInvoiceID"), 4);
    RegDefaultSection();
    LoadLastRecords();
    QCOMPARE(LastInvoiceId, 4);
    QCOMPARE(LastInvoiceText, QStringLiteral("Fakturadata"));
    QCOMPARE(LastOrderId, 0);
}

// ---------------------------------------------------------------- show and close work

void TestMainUnit::startProgramsComeFromTheSettingsAtStartUp()
{
    RegWriteString(QStringLiteral("RunAtStartUp"), QStringLiteral("/opt/start/prog"));
    RegWriteString(QStringLiteral("RunAtExit"), QStringLiteral("/opt/exit/prog"));
    // The start and exit programs are captured once; the accessors return the captured values, not
    // what the settings hold later.
    CaptureStartExitPrograms();
    // What a business's settings file or the server-kept settings bring later does not count.
    RegWriteString(QStringLiteral("RunAtStartUp"), QStringLiteral("/tmp/other"));
    RegWriteString(QStringLiteral("RunAtExit"), QString());
    QCOMPARE(RunAtStartUpProgram(), QStringLiteral("/opt/start/prog"));
    QCOMPARE(RunAtExitProgram(), QStringLiteral("/opt/exit/prog"));
    // Captures again from the settings now in place, so the captured programs follow this test's
    // last writes and not the first ones.
    CaptureStartExitPrograms();
}

void TestMainUnit::firstShowStartWork_data()
{
    QTest::addColumn<bool>("cloud");
    QTest::addColumn<bool>("notLoad");
    QTest::addColumn<bool>("started");
    QTest::newRow("plain log-on") << false << false << true;
    QTest::newRow("e-mail log-on") << true << false << false;
    QTest::newRow("NotLoadParameters") << false << true << false;
}

void TestMainUnit::firstShowStartWork()
{
    QFETCH(bool, cloud);
    QFETCH(bool, notLoad);
    QFETCH(bool, started);
    // The program does not exist, so the test checks only the logged start attempt and never
    // depends on a program actually running.
    const QString program = m_settings->root() + QStringLiteral("/no-such-program");
    RegWriteString(QStringLiteral("RunAtStartUp"), program);
    RegWriteBool(QStringLiteral("NotLoadParameters"), notLoad);
    CaptureStartExitPrograms();
    CloudLogonActive = cloud;
    RunFirstShowStartWork();
    CloudLogonActive = false;
    const QStringList lines = LogLines.filter(QStringLiteral("STARTPROG: program=") + program);
    // E-mail log-on or NotLoadParameters suppresses both the start program and the parameter
    // query; a plain log-on runs each once.
    QCOMPARE(lines.size(), started ? 1 : 0);
    QCOMPARE(!LogLines.filter(QStringLiteral("PARAMETERSQL")).isEmpty(), started);
    // Clears the captured start program so later tests do not try to start it.
    RegWriteString(QStringLiteral("RunAtStartUp"), QString());
    CaptureStartExitPrograms();
}

void TestMainUnit::updateCheck_data()
{
    QTest::addColumn<bool>("installed");
    QTest::addColumn<bool>("differs");
    QTest::addColumn<bool>("notCheck");
    QTest::addColumn<bool>("terminating");
    QTest::addColumn<QString>("firstParameter");
    QTest::addColumn<QList<bool>>("answers");
    QTest::addColumn<int>("asked");
    QTest::addColumn<int>("updated");
    // Without the hooks, no question is asked and no update runs, even when the size would differ.
    QTest::newRow("no download side")
            << false << true << false << false << QString() << QList<bool> {} << 0 << 0;
    QTest::newRow("same size") << true << false << false << false << QString() << QList<bool> {}
                               << 0 << 0;
    QTest::newRow("differs, yes") << true << true << false << false << QString()
                                  << QList<bool> {true} << 1 << 1;
    QTest::newRow("differs, no") << true << true << false << false << QString()
                                 << QList<bool> {false} << 1 << 0;
    // The NotCheckForUpdates setting, program termination and a first program argument of "test"
    // each stop the check before the question.
    QTest::newRow("NotCheckForUpdates")
            << true << true << true << false << QString() << QList<bool> {} << 0 << 0;
    QTest::newRow("terminating") << true << true << false << true << QString() << QList<bool> {}
                                 << 0 << 0;
    QTest::newRow("first parameter test")
            << true << true << false << false << QStringLiteral("test") << QList<bool> {} << 0 << 0;
}

void TestMainUnit::updateCheck()
{
    QFETCH(bool, installed);
    QFETCH(bool, differs);
    QFETCH(bool, notCheck);
    QFETCH(bool, terminating);
    QFETCH(QString, firstParameter);
    QFETCH(QList<bool>, answers);
    QFETCH(int, asked);
    QFETCH(int, updated);
    ScriptedPrompt prompt;
    prompt.yesNoAnswers = answers;
    int runs = 0;
    if (installed)
        SetProgramUpdateHooks([differs] { return differs; }, [&runs] { ++runs; });
    RegWriteBool(QStringLiteral("NotCheckForUpdates"), notCheck);
    ProgramTerminating = terminating;
    if (!firstParameter.isEmpty())
        ProgramArguments = QStringList {firstParameter};
    CheckForProgramUpdate();
    ProgramTerminating = false;
    QCOMPARE(prompt.questions.size(), asked);
    // The question text is checked only when one was asked, since constFirst needs a non-empty
    // list.
    if (asked)
        QCOMPARE(prompt.questions.constFirst(),
                 QStringLiteral(
                         "Ny oppdatering av Brevandolin er tilgjengelig, vil du oppdatere nå?"));
    QCOMPARE(runs, updated);
}

void TestMainUnit::switchUserWithoutRoutineGivesTheSharedMessage()
{
    ScriptedPrompt prompt;
    QVERIFY(!SwitchUserInstalled());
    // Without a hook, switching user returns false and shows the shared not-available message;
    // once a hook is set, it returns the hook's result and adds no message.
    QVERIFY(!RunSwitchUser());
    QCOMPARE(prompt.messages, QStringList {Prompt::notAvailableYetText()});
    SetSwitchUserHook([] { return true; });
    QVERIFY(RunSwitchUser());
    QCOMPARE(prompt.messages.size(), 1);
}

void TestMainUnit::clipFileQuestion_data()
{
    QTest::addColumn<bool>("cut");
    QTest::addColumn<QList<bool>>("answers");
    QTest::addColumn<bool>("closes");
    QTest::addColumn<bool>("kept");
    QTest::newRow("nothing cut") << false << QList<bool> {} << true << false;
    QTest::newRow("cut, yes") << true << QList<bool> {true} << true << true;
    QTest::newRow("cut, no") << true << QList<bool> {false} << false << false;
    // With no scripted answer the prompt falls back to no, so an unanswered question keeps the
    // program open and nothing is kept.
    QTest::newRow("cut, default is no") << true << QList<bool> {} << false << false;
}

void TestMainUnit::clipFileQuestion()
{
    QFETCH(bool, cut);
    QFETCH(QList<bool>, answers);
    QFETCH(bool, closes);
    QFETCH(bool, kept);
    ScriptedPrompt prompt;
    prompt.yesNoAnswers = answers;
    // The clip file exists in every row; the cut check alone decides whether the question is
    // asked.
    const QString clip =
            QDir(pluventopath(QStringLiteral("tmp"))).filePath(QStringLiteral("items.csv"));
    QFile f(clip);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("1001;Kabel;10\r\n");
    f.close();
    SetItemsCutToClipFileCheck([cut] { return cut; });
    QCOMPARE(ConfirmCloseWithClipFile(), closes);
    QCOMPARE(prompt.questions.size(), cut ? 1 : 0);
    // A kept clip file is copied to data/docs under a name built from the current date; the test
    // looks it up by the same rule it uses.
    const QString keptName = QDir(pluventopath(QStringLiteral("data/docs")))
                                     .filePath(ClipFileKeptName(QDate::currentDate()));
    QCOMPARE(QFile::exists(keptName), kept);
    // The kept name is "items", then the day and month as two digits, then the four-digit year,
    // joined by dots, then ".csv".
    QCOMPARE(ClipFileKeptName(QDate(2026, 11, 3)), QStringLiteral("items03.11.2026.csv"));
}

// ---------------------------------------------------------------- own password

void TestMainUnit::passwordStatement_data()
{
    QTest::addColumn<QString>("version");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("statement");
    // A MariaDB server and a server below 8 get the PASSWORD() function; from 8 on the password is
    // a plain quoted literal.
    QTest::newRow("MariaDB") << QStringLiteral("10.11.6-MariaDB-0+deb12u1")
                             << QStringLiteral("hemmelig")
                             << QStringLiteral("SET PASSWORD = PASSWORD('hemmelig')");
    QTest::newRow("MySQL 8") << QStringLiteral("8.0.36") << QStringLiteral("hemmelig")
                             << QStringLiteral("SET PASSWORD = 'hemmelig'");
    QTest::newRow("MySQL 5.7") << QStringLiteral("5.7.44-log") << QStringLiteral("hemmelig")
                               << QStringLiteral("SET PASSWORD = PASSWORD('hemmelig')");
    // Each quote becomes \' and each backslash becomes \\, so the typed text stays inside one
    // string literal and cannot end the statement.
    QTest::newRow("quotes and backslashes stay inside")
            << QStringLiteral("8.4.0") << QStringLiteral("a'); DROP USER x; -- \\")
            << QStringLiteral("SET PASSWORD = 'a\\'); DROP USER x; -- \\\\'");
}

void TestMainUnit::passwordStatement()
{
    QFETCH(QString, version);
    QFETCH(QString, password);
    QFETCH(QString, statement);
    QCOMPARE(PasswordChangeStatement(version, password), statement);
}

void TestMainUnit::passwordQuestionsRefuse_data()
{
    QTest::addColumn<QStringList>("inputs");
    QTest::addColumn<QStringList>("messages");
    // An escape character counts as cancelling and an empty answer refuses silently; neither row
    // shows a message.
    QTest::newRow("cancelled") << QStringList {QStringLiteral("\x1b")} << QStringList {};
    QTest::newRow("empty") << QStringList {QString()} << QStringList {};
    QTest::newRow("differing confirmation")
            << QStringList {QStringLiteral("abcd"), QStringLiteral("abce")}
            << QStringList {QStringLiteral("Passord må være like, prøv igjen")};
    // Three matching characters are refused as too short, after the confirmation check has passed.
    QTest::newRow("three characters") << QStringList {QStringLiteral("abc"), QStringLiteral("abc")}
                                      << QStringList {QStringLiteral("Passordet er for kort.")};
}

void TestMainUnit::passwordQuestionsRefuse()
{
    QFETCH(QStringList, inputs);
    QFETCH(QStringList, messages);
    ScriptedPrompt prompt;
    prompt.inputAnswers = inputs;
    LogonUserName = QStringLiteral("hakon");
    ChangeOwnPassword();
    QCOMPARE(prompt.messages, messages);
    // Nothing reached a server and nothing of the password was logged.
    for (const QString &line : std::as_const(LogLines)) {
        for (const QString &typed : std::as_const(inputs)) {
            // One-character inputs are skipped, since such a string would match almost any log
            // line.
            if (typed.size() > 1)
                QVERIFY2(!line.contains(typed), qPrintable(line));
        }
    }
}

void TestMainUnit::storedLogonPasswordFollows()
{
    const QString logon = QStringLiteral("RAVLO_SQL");
    RegSetSection(logon);
    RegWriteString(QStringLiteral("Username"), QStringLiteral("hakon"));
    // The stored password is scrambled, so the test scrambles the old one the same way before
    // writing it.
    RegWriteString(QStringLiteral("Password"), ScramblePassword(QStringLiteral("gammelt")));
    RegDefaultSection();

    // The user differs from the section's Username, so the stored password stays as it was.
    StoreLogonPassword(QStringLiteral("ingrid"), QStringLiteral("nytt1"));
    RegSetSection(logon);
    QCOMPARE(UnscramblePassword(RegReadString(QStringLiteral("Password"))),
             QStringLiteral("gammelt"));
    RegDefaultSection();

    StoreLogonPassword(QStringLiteral("hakon"), QStringLiteral("nytt1"));
    RegSetSection(logon);
    QCOMPARE(UnscramblePassword(RegReadString(QStringLiteral("Password"))),
             QStringLiteral("nytt1"));
    // The stored form is the scrambled one, never the plain password.
    QVERIFY(RegReadString(QStringLiteral("Password")) != QStringLiteral("nytt1"));
    RegDefaultSection();
    QCOMPARE(CurrentIniSection, QStringLiteral("STANDARD"));

    // After an e-mail log-on the store works on the business's file; the start-up file,
    // whose log-on the next start reads, follows too.
    RegWriteFile();
    // Switching to another settings file stands in for an e-mail log-on; storing the password must
    // then update that file and also the start-up file in the etc folder.
    RegUseIni(QStringLiteral("server_base.ini"));
    RegSetSection(logon);
    RegWriteString(QStringLiteral("Username"), QStringLiteral("hakon"));
    RegDefaultSection();
    StoreLogonPassword(QStringLiteral("hakon"), QStringLiteral("nytt2"));
    IniFile start;
    QVERIFY(start.load(m_settings->etcFolder() + QStringLiteral("pluvento.ini")));
    QCOMPARE(UnscramblePassword(start.value(logon, QStringLiteral("Password"))),
             QStringLiteral("nytt2"));
    RegSetSection(logon);
    QCOMPARE(UnscramblePassword(RegReadString(QStringLiteral("Password"))),
             QStringLiteral("nytt2"));
    RegDefaultSection();
}

// ---------------------------------------------------------------- web portal

void TestMainUnit::webAddressCarriesNoPassword_data()
{
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("address");
    QTest::newRow("plain") << QStringLiteral("hakon")
                           << QStringLiteral("https://portal.example.no/?bvuser=hakon");
    // The user name is percent-encoded as UTF-8, so "&" and "=" in a name become %26 and %3D and
    // cannot add a second query parameter.
    QTest::newRow("letters and signs are encoded")
            << QStringLiteral("Ørjan Bøe&bvpasswd=x")
            << QStringLiteral(
                       "https://portal.example.no/?bvuser=%C3%98rjan%20B%C3%B8e%26bvpasswd%3Dx");
}

void TestMainUnit::webAddressCarriesNoPassword()
{
    QFETCH(QString, user);
    QFETCH(QString, address);
    const QString made = BrevandolinWebAddress(QStringLiteral("https://portal.example.no"), user);
    QCOMPARE(made, address);
    // Checks that no password text reaches the address, since the builder is given only the portal
    // and the user.
    QVERIFY(!made.contains(QLatin1String("hemmelig")));
}

// ---------------------------------------------------------------- side window

void TestMainUnit::droppedFiles_data()
{
    QTest::addColumn<bool>("folderAsCategory");
    QTest::addColumn<QString>("category");
    QTest::newRow("folder as category") << true << QStringLiteral("Tilbud");
    QTest::newRow("the set category") << false << QStringLiteral("Innkommende");
}

void TestMainUnit::droppedFiles()
{
    QFETCH(bool, folderAsCategory);
    QFETCH(QString, category);
    // With UseFolderAsCategory on, the folder name Tilbud becomes the category; with it off,
    // AutoDocumentCategory is used.
    RegWriteBool(QStringLiteral("UseFolderAsCategory"), folderAsCategory);
    RegWriteString(QStringLiteral("AutoDocumentCategory"), QStringLiteral("Innkommende"));
    const QString folder = m_settings->root() + QStringLiteral("/Tilbud");
    QVERIFY(QDir().mkpath(folder));
    QStringList paths;
    for (const char *name : {"a.pdf", "b.txt", "c.png"}) {
        const QString path = folder + QLatin1Char('/') + QLatin1String(name);
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // Each file holds its own name, so every file is exactly 5 bytes, for example "a.pdf".
        f.write(QByteArray(name));
        paths << path;
    }
    QStringList imported;
    QStringList categories;
    SetImportDocumentFileHook([&](const QString &path, const QString &name, qint64 size,
                                  const QDateTime &date, const QString &cat) {
        imported << name;
        categories << cat;
        // The hook must receive absolute paths and real sizes and dates, not the names alone.
        QCOMPARE(path, QFileInfo(path).absoluteFilePath());
        QCOMPARE(size, qint64(5));
        QVERIFY(date.isValid());
    });
    ImportDroppedFiles(paths);
    // The drop is logged once with the count of files, 3 here, before any import.
    QCOMPARE(LogLines.filter(QStringLiteral("DOCIMPORT: 3 filer ble sluppet på FILSLEPP")).size(),
             1);
    QCOMPARE(imported, (QStringList {"a.pdf", "b.txt", "c.png"}));
    QCOMPARE(categories, (QStringList {category, category, category}));
}

void TestMainUnit::droppedFilesWithoutArchive()
{
    ScriptedPrompt prompt;
    // Without an import hook the file need not exist: the count is still logged, and the shared
    // not-available message is shown once.
    ImportDroppedFiles({m_settings->root() + QStringLiteral("/x.pdf")});
    QCOMPARE(LogLines.filter(QStringLiteral("DOCIMPORT: 1 filer ble sluppet på FILSLEPP")).size(),
             1);
    QCOMPARE(prompt.messages, QStringList {Prompt::notAvailableYetText()});
}

void TestMainUnit::leavingDocumentCards()
{
    // Static, so the capture-free closer can count its calls.
    static int closed = 0;
    AddDocumentCardCloser([] {
        ++closed;
        // A card reads its id while it closes.
        QCOMPARE(CurrentOrderId, 5);
    });
    CurrentOrderId = 5;
    CurrentPOId = CurrentOfferId = CurrentInvoiceId = CurrentProjectId = 1;
    CurrentSubProjectId = CurrentAssetId = CurrentCompanyId = CurrentPackageId = 2;
    NewItemsUserTag = 77;
    ProjectFilterId = 12;
    LeaveDocumentCards();
    QCOMPARE(closed, 1);
    const QList<int> ids = {CurrentOrderId,   CurrentPOId,         CurrentOfferId, CurrentInvoiceId,
                            CurrentProjectId, CurrentSubProjectId, CurrentAssetId, CurrentCompanyId,
                            CurrentPackageId, NewItemsUserTag};
    // Leaving the cards clears all ten current ids and the tag to 0, while the project filter
    // keeps its value.
    QCOMPARE(ids, QList<int>(10, 0));
    QCOMPARE(ProjectFilterId, 12);
}

QTEST_GUILESS_MAIN(TestMainUnit)
#include "tst_mainunit.moc"
