/*
 * Tests the log viewer at three levels: LoadLogView, which turns a file and its LogViewOptions
 * into shown lines, numbers, selection and longest width; the TLoggForm window built on that; and
 * fetching a log over HTTP from a LocalHttpServer. It also runs the stand-alone lunetta program.
 * For each test, init makes fresh settings, a ScriptedPrompt that records messages and answers
 * yes/no questions, and a temporary folder holding FixtureLog at m_log. The window's toggles are
 * read back from settings section LOGPROGRAM, and each test returns to the default section
 * afterwards.
 */
#include "LocalHttpServer.h"
#include "ProgramRun.h"
#include "ScriptedPrompt.h"
#include "TempSettings.h"

#include "admin/LogViewer.h"
#include "admin/ui/LogViewer.h"
#include "core/BasicRoutines.h"
#include "core/ProgramLog.h"
#include "core/SettingsStore.h"
#include "platform/IniFile.h"

#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

#include <memory>

using Reply = LocalHttpServer::Reply;

// The log viewer: its reading of a file under every toggle, its window's load, save and
// emptying, the fetch from the log server, and the stand-alone viewer.
class TestLogViewer : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void load_data();
    void load();
    void timeStamps_data();
    void timeStamps();
    void bigLineNumbers();
    void unreadableFileKeepsTheList();
    void windowLoadAndSaveAs();
    void contextCountMustBeANumber();
    void emptying();
    void fetch_data();
    void fetch();
    void fetchNamesNothing();
    void lunettaShowsTheFile();

private:
    // Every call writes the same test.log, so a test that calls it replaces the fixture at m_log.
    QString writeFile(const QByteArray &bytes);
    std::unique_ptr<TempSettings> m_settings;
    std::unique_ptr<ScriptedPrompt> m_prompt;
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_log;
};

namespace {

// Line 1 and 3 carry the program's stamp, line 2 the other form, line 4 a tab.
const QByteArray FixtureLog = "01.02.2026 10:11:12 START: Brevandolin\n"
                              "Mon Feb 01 10:11:13 FEIL: Fant ikke filen\n"
                              "01.02.2026 10:11:14 feil: liten\n"
                              "a\tb\tFEIL:\n"
                              "kort 12\n";

} // namespace

QString TestLogViewer::writeFile(const QByteArray &bytes)
{
    const QString path = m_dir->filePath(QStringLiteral("test.log"));
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(bytes);
    return path;
}

void TestLogViewer::init()
{
    m_settings = std::make_unique<TempSettings>();
    m_prompt = std::make_unique<ScriptedPrompt>();
    m_dir = std::make_unique<QTemporaryDir>();
    m_log = writeFile(FixtureLog);
}

void TestLogViewer::cleanup()
{
    // When LoggForm is null, this delete does nothing.
    delete LoggForm;
    m_prompt.reset();
    m_settings.reset();
    m_dir.reset();
}

void TestLogViewer::load_data()
{
    QTest::addColumn<QString>("toggles"); // N numbers, D stamps, T tabs, U upper, F filter,
                                          // I invert, C context
    QTest::addColumn<QString>("filter");
    QTest::addColumn<int>("centre");
    QTest::addColumn<QList<int>>("shown");
    QTest::addColumn<QString>("count");
    QTest::addColumn<int>("selected");

    // With no filter every line shows, and the selection is the last row, index 4.
    QTest::newRow("all") << ""
                         << "" << 0 << QList<int> {1, 2, 3, 4, 5} << "5 linjer" << 4;
    QTest::newRow("filter") << "F"
                            << "FEIL:" << 0 << QList<int> {2, 4} << "2 av 5 linjer" << -1;
    QTest::newRow("filter upper") << "FU"
                                  << "feil:" << 0 << QList<int> {2, 3, 4} << "3 av 5 linjer" << -1;
    QTest::newRow("inverted") << "FI"
                              << "FEIL:" << 0 << QList<int> {1, 3, 5} << "3 av 5 linjer" << -1;
    // An empty filter matches nothing; inverted, as in the next row, it matches every line.
    QTest::newRow("empty filter") << "F"
                                  << "" << 0 << QList<int> {} << "0 av 5 linjer" << -1;
    QTest::newRow("empty inverted")
            << "FI"
            << "" << 0 << QList<int> {1, 2, 3, 4, 5} << "5 av 5 linjer" << 4;
    QTest::newRow("number prefix") << "FN"
                                   << "   3 " << 0 << QList<int> {3} << "1 av 5 linjer" << -1;
    QTest::newRow("context first") << "C"
                                   << "" << 1 << QList<int> {1, 2, 3} << "5 linjer" << 2;
    QTest::newRow("context middle") << "C"
                                    << "" << 3 << QList<int> {1, 2, 3, 4, 5} << "5 linjer" << 2;
    QTest::newRow("context none chosen") << "C"
                                         << "" << 0 << QList<int> {3, 4, 5} << "5 linjer" << 2;
}

void TestLogViewer::load()
{
    QFETCH(QString, toggles);
    QFETCH(QString, filter);
    QFETCH(int, centre);
    QFETCH(QList<int>, shown);
    QFETCH(QString, count);
    QFETCH(int, selected);
    LogViewOptions o;
    o.lineNumbers = toggles.contains(QLatin1Char('N'));
    o.upperCase = toggles.contains(QLatin1Char('U'));
    o.filterOn = toggles.contains(QLatin1Char('F'));
    o.invert = toggles.contains(QLatin1Char('I'));
    o.contextOn = toggles.contains(QLatin1Char('C'));
    o.filter = filter;
    o.centreLine = centre;
    LogView view;
    QVERIFY(LoadLogView(m_log, o, &view));
    QCOMPARE(view.numbers, shown);
    QCOMPARE(view.lines.size(), shown.size());
    QCOMPARE(LogCountText(view, o.filterOn), count);
    QCOMPARE(view.selected, selected);
    QCOMPARE(view.longest, 41);
}

void TestLogViewer::timeStamps_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("shown");
    QTest::newRow("own stamp") << "01.02.2026 10:11:12 START: x"
                               << " START: x";
    // Both forms lose their first 19 characters: "Feb 01 10:11:13 202" is removed, so the last
    // digit of the year, "6", stays.
    QTest::newRow("other stamp") << "Feb 01 10:11:13 2026 FEIL:"
                                 << "6 FEIL:";
    // A line of 16 characters is kept whole, even when it has colons where a stamp would.
    QTest::newRow("short") << "01.02.2026 10:11"
                           << "01.02.2026 10:11";
    QTest::newRow("sixteen") << "01.02.2026 10:1:"
                             << "01.02.2026 10:1:";
    QTest::newRow("no stamp") << "Dette er en linje uten dato"
                              << "Dette er en linje uten dato";
}

void TestLogViewer::timeStamps()
{
    QFETCH(QString, line);
    QFETCH(QString, shown);
    QCOMPARE(RemoveTimeStamp(line), shown);
    LogViewOptions o;
    o.removeStamps = true;
    o.expandTabs = true;
    o.lineNumbers = true;
    LogView view;
    QVERIFY(LoadLogView(writeFile(line.toUtf8() + "\n\ta\n"), o, &view));
    // The number comes first, then the line with its stamp removed.
    QCOMPARE(view.lines.value(0), QStringLiteral("   1 ") + shown);
    // "   2 " then the tab at position 6: blanks up to and including position 9.
    QCOMPARE(view.lines.value(1), QStringLiteral("   2     a"));
}

void TestLogViewer::bigLineNumbers()
{
    QByteArray bytes;
    for (int i = 0; i < 12345; ++i)
        bytes += "x\n";
    LogViewOptions o;
    o.lineNumbers = true;
    LogView view;
    QVERIFY(LoadLogView(writeFile(bytes), o, &view));
    QCOMPARE(view.lines.last(), QStringLiteral("1234 x"));
}

void TestLogViewer::unreadableFileKeepsTheList()
{
    TLoggForm form;
    LogViewerFile = m_log;
    form.HentLoggFil();
    QCOMPARE(form.ListBox1->count(), 5);
    LogViewerFile = m_dir->filePath(QStringLiteral("finnes-ikke.log"));
    // A failed load reports the error and leaves the earlier five rows in the list.
    form.HentLoggFil();
    QCOMPARE(form.ListBox1->count(), 5);
    QVERIFY(m_prompt->messages.last().startsWith(QStringLiteral("Feil under åpning av ")));
}

void TestLogViewer::windowLoadAndSaveAs()
{
    TLoggForm form;
    LogViewerFile = m_log;
    // LinjeNr turns on numbers, Tab expands tabs, and SorteringPaa turns on the filter whose text
    // is in Sortering.
    form.LinjeNr->setChecked(true);
    form.Tab->setChecked(true);
    form.SorteringPaa->setChecked(true);
    form.Sortering->setCurrentText(QStringLiteral("FEIL:"));
    form.HentLoggFil();
    QCOMPARE(form.Panel0->text(), QStringLiteral("2 av 5 linjer"));
    QCOMPARE(form.Panel1->text(), QStringLiteral("41"));
    QCOMPARE(form.Panel2->text(), m_log);
    QCOMPARE(form.Nummerliste, (QList<int> {2, 4}));

    const QString saved = m_dir->filePath(QStringLiteral("lagret.log"));
    // SaveAs writes the rows as shown, numbered and tab-expanded, then makes the saved file the
    // current file.
    form.SaveAs(saved);
    QFile f(saved);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(),
             QByteArray("   2 Mon Feb 01 10:11:13 FEIL: Fant ikke filen\n"
                        "   4 a   b        FEIL:\n"));
    QCOMPARE(LogViewerFile, saved);

    // The settings of the toggles outlive the window.
    form.close();
    // The window wrote its toggles under LOGPROGRAM when it closed. CollectCount reads 2 here
    // without being set by this test.
    RegSetSection(QStringLiteral("LOGPROGRAM"));
    QVERIFY(RegReadBool(QStringLiteral("Number")));
    QVERIFY(RegReadBool(QStringLiteral("FixTAB")));
    QCOMPARE(RegReadString(QStringLiteral("LASTFILTERSTR")), QStringLiteral("FEIL:"));
    QCOMPARE(RegReadInt(QStringLiteral("CollectCount")), 2);
    RegDefaultSection();
    QCOMPARE(GetRecentFile(QStringLiteral("log"), 1), saved);
}

void TestLogViewer::contextCountMustBeANumber()
{
    TLoggForm form;
    LogViewerFile = m_log;
    form.HentLoggFil();
    // "to" is not an integer, so the next load is refused and the list is kept.
    form.Omfang->setText(QStringLiteral("to"));
    form.OmfangPaa->setChecked(true);
    form.HentLoggFil();
    QCOMPARE(m_prompt->messages.last(), QStringLiteral("Omfang må være et heltall."));
    QCOMPARE(form.ListBox1->count(), 5);
    form.show();
    QVERIFY(form.close());
    RegSetSection(QStringLiteral("LOGPROGRAM"));
    // The rejected context text is not stored, and the count stays 2.
    QCOMPARE(RegReadInt(QStringLiteral("CollectCount")), 2);
    RegDefaultSection();
}

void TestLogViewer::emptying()
{
    TLoggForm form;
    LogViewerFile = m_log;
    form.HentLoggFil();
    const QString own = LogFileName;
    m_prompt->yesNoAnswers = {false};
    // With the answer no, the file and the list stay as they were.
    form.ClearFile();
    QCOMPARE(m_prompt->questions.last(),
             QStringLiteral("Vil du tømme filen ") + m_log + QLatin1Char('?'));
    QCOMPARE(form.ListBox1->count(), 5);
    m_prompt->yesNoAnswers = {true};
    form.ClearFile();
    QCOMPARE(form.ListBox1->count(), 1);
    QVERIFY(form.ListBox1->item(0)->text().endsWith(
            QStringLiteral(" LOGGFIL TØMT (TextFile.ClearLog).")));
    // Emptying the viewed file leaves the program's own log file name unchanged.
    QCOMPARE(LogFileName, own);
}

void TestLogViewer::fetch_data()
{
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("reason");
    QTest::newRow("right") << "hemmelig"
                           << "/remote_backup_20260201.log" << true << "";
    QTest::newRow("wrong password") << "feil"
                                    << "/remote_backup_20260201.log" << false << "401";
    QTest::newRow("missing") << "hemmelig"
                             << "/finnes_ikke.log" << false << "404";
}

void TestLogViewer::fetch()
{
    QFETCH(QString, password);
    QFETCH(QString, path);
    QFETCH(bool, ok);
    QFETCH(QString, reason);
    LocalHttpServer server;
    Reply logFile;
    logFile.body = FixtureLog;
    // Only the backup path requires Basic authentication, for user logg with password hemmelig.
    logFile.authorization = "Basic " + QByteArray("logg:hemmelig").toBase64();
    server.setReply(QStringLiteral("/remote_backup_20260201.log"), logFile);
    Reply missing;
    missing.status = 404;
    missing.body = "<html>Not found</html>";
    server.setReply(QStringLiteral("/finnes_ikke.log"), missing);
    QVERIFY(server.start());
    RegSetSection(QStringLiteral("SERVER-SETTING-LOG"));
    RegWriteString(QStringLiteral("server"), server.base().mid(7));
    RegWriteString(QStringLiteral("username"), QStringLiteral("logg"));
    RegWriteString(QStringLiteral("password"), ScramblePassword(password));
    RegDefaultSection();

    TLoggForm form;
    LogViewerFile = m_log;
    form.HentLoggFil();
    form.HentHTTPfil(LogServerUrl(path));
    if (ok) {
        // The fetched file is stored under the tmp folder, named by the path without its leading
        // slash, and becomes the current file.
        QCOMPARE(LogViewerFile, pluventopath(QStringLiteral("tmp")) + path.mid(1));
        QCOMPARE(form.ListBox1->count(), 5);
        QVERIFY(m_prompt->messages.isEmpty());
    } else {
        QCOMPARE(LogViewerFile, m_log);
        QVERIFY2(m_prompt->messages.last().contains(reason), qPrintable(m_prompt->messages.last()));
        // The error page never becomes the file.
        QVERIFY(!QFile::exists(pluventopath(QStringLiteral("tmp")) + path.mid(1)));
    }
}

void TestLogViewer::fetchNamesNothing()
{
    for (const QString &url :
         {QStringLiteral("http://127.0.0.1:1/"), QStringLiteral("http://127.0.0.1:1/.."),
          QStringLiteral("http://127.0.0.1:1/logs/.")}) {
        QString local;
        // None of these paths names a file, so each fetch fails before any local name is set.
        const Result r = FetchLogFile(url, &local);
        QVERIFY(!r.ok());
        QVERIFY(local.isEmpty());
    }
    // A refused connection is said.
    QString local;
    const Result r = FetchLogFile(QStringLiteral("http://127.0.0.1:1/a.log"), &local);
    QVERIFY(!r.ok());
    QVERIFY(r.message().contains(QStringLiteral("avviste")));
}

void TestLogViewer::lunettaShowsTheFile()
{
    ProgramRun run;
    run.program = qEnvironmentVariable("BV_BINARY_DIR") + QStringLiteral("/src/lunetta");
    QTemporaryDir home;
    // APPDATA points at the temporary home, so the program's settings are written there and can be
    // searched afterwards.
    run.environment.insert(QStringLiteral("APPDATA"), home.path());
    QVERIFY(run.run({m_log}));
    QCOMPARE(run.exitCode, 0);
    IniFile ini;
    QString userIni;
    const QStringList inis = QDir(home.path() + QStringLiteral("/Pluvento/etc"))
                                     .entryList({QStringLiteral("*.ini")}, QDir::Files);
    bool found = false;
    // Any INI in the folder that has SISTEFIL1 equal to m_log, in section log or LOG, passes the
    // test.
    for (const QString &name : inis) {
        IniFile f;
        f.load(home.path() + QStringLiteral("/Pluvento/etc/") + name);
        for (const QString &section : {QStringLiteral("log"), QStringLiteral("LOG")})
            found = found || f.value(section, QStringLiteral("SISTEFIL1")) == m_log;
    }
    QVERIFY2(found, qPrintable(inis.join(QLatin1Char(',')) + run.output));
}

QTEST_MAIN(TestLogViewer)
#include "tst_logviewer.moc"
