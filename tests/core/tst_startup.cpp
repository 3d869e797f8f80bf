/*
 * Runs the program as a separate process through ProgramRun and checks what it leaves on disk: the
 * settings file it writes or keeps, the folder tree and the log file. Home owns a QTemporaryDir
 * from which every path is derived, so each test starts with an empty data home that is deleted
 * when Home goes out of scope. runner points APPDATA, HOME and the working folder into that
 * directory, fixes USER and forces the offscreen platform. writeCwdIni seeds a settings file in
 * the working folder before the run, which the program then uses instead of writing its own under
 * the base folder.
 */
#include "ProgramRun.h"
#include "platform/IniFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

// Start-up and shut-down driven as a process: a fresh data home, the command-line options,
// the files left behind.
class TestStartup : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void freshDataHomeIsCloudMode();
    void settingsInWorkingFolder();
    void debugLogsClosingLines();
    void userOption_data();
    void userOption();
    void installCreatesTree();
    void readOnlySettingsAreKept();

private:
    // Every path hangs off the temporary directory: the base folder lies under appdata, and the
    // log file lies under the base.
    struct Home
    {
        QTemporaryDir dir;
        QString appData() const { return dir.path() + QStringLiteral("/appdata"); }
        QString cwd() const { return dir.path() + QStringLiteral("/cwd"); }
        QString base() const { return appData() + QStringLiteral("/Pluvento/"); }
        QString logFile() const { return base() + QStringLiteral("log/brevandolin6.log"); }
    };
    static ProgramRun runner(const Home &h);
    static void writeCwdIni(const Home &h, const QByteArray &standard);
};

// An unreadable or absent file yields an empty array, so a missing log fails the later contains
// checks instead of stopping the test.
static QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

ProgramRun TestStartup::runner(const Home &h)
{
    // The working folder must exist before the process can start in it.
    QDir().mkpath(h.cwd());
    ProgramRun r;
    r.workingFolder = h.cwd();
    r.environment.insert(QStringLiteral("APPDATA"), h.appData());
    r.environment.insert(QStringLiteral("HOME"), h.dir.path());
    // Offscreen, so the program needs no display.
    r.environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    // A fixed user name, which the settings file's CREATED_USER and the log's BRUKER line are
    // expected to show.
    r.environment.insert(QStringLiteral("USER"), QStringLiteral("tester"));
    return r;
}

void TestStartup::writeCwdIni(const Home &h, const QByteArray &standard)
{
    QDir().mkpath(h.cwd());
    QFile f(h.cwd() + QStringLiteral("/pluvento.ini"));
    QVERIFY(f.open(QIODevice::WriteOnly));
    // A file that was opened before (it has a modification stamp), so it is not "new".
    f.write("[INI_SELF]\r\nMODIFIED_TIME=01.01.2020 10:00:00\r\n[STANDARD]\r\n" + standard);
}

void TestStartup::freshDataHomeIsCloudMode()
{
    Home h;
    ProgramRun r = runner(h);
    // The program's output is shown if the run fails.
    QVERIFY2(r.run({}), qPrintable(r.output));
    QCOMPARE(r.exitCode, 0);
    IniFile ini;
    QVERIFY(ini.load(h.base() + QStringLiteral("etc/pluvento.ini")));
    // Without a settings file in the working folder the program writes one under the base folder
    // with these defaults and its own folder paths.
    QCOMPARE(ini.value(QStringLiteral("STANDARD"), QStringLiteral("NimbraConfig")),
             QStringLiteral("1"));
    QCOMPARE(ini.value(QStringLiteral("STANDARD"), QStringLiteral("SQL_SlowLine")),
             QStringLiteral("1"));
    QCOMPARE(ini.value(QStringLiteral("STANDARD"), QStringLiteral("Skriver_HoyreMarg")),
             QStringLiteral("10"));
    QCOMPARE(ini.value(QStringLiteral("FOLDERS"), QStringLiteral("etc_folder")),
             h.base() + QStringLiteral("etc/"));
    QCOMPARE(ini.value(QStringLiteral("INI_SELF"), QStringLiteral("CREATED_USER")),
             QStringLiteral("tester"));
    // Cloud mode: no folder tree, nothing logged.
    QVERIFY(!QFileInfo::exists(h.base() + QStringLiteral("data")));
    QVERIFY(!QFileInfo::exists(h.logFile()));
}

// A settings file in the working folder is used in place of the base folder's, and the program
// writes its own path back into it as MODIFIED_NAME.
void TestStartup::settingsInWorkingFolder()
{
    Home h;
    writeCwdIni(h, "NimbraConfig=0\r\nLogToFile=1\r\n");
    ProgramRun r = runner(h);
    QVERIFY2(r.run({}), qPrintable(r.output));
    QVERIFY(!QFileInfo::exists(h.base() + QStringLiteral("etc/pluvento.ini")));
    QVERIFY(QFileInfo(h.base() + QStringLiteral("data/docs")).isDir());
    IniFile ini;
    QVERIFY(ini.load(h.cwd() + QStringLiteral("/pluvento.ini")));
    QCOMPARE(ini.value(QStringLiteral("INI_SELF"), QStringLiteral("MODIFIED_NAME")),
             h.cwd() + QStringLiteral("/pluvento.ini"));
    const QString log = QString::fromUtf8(readAll(h.logFile()));
    QVERIFY2(log.contains(QStringLiteral(" START: ")), qPrintable(log));
    QVERIFY(log.contains(QStringLiteral(" INIFIL: ") + h.cwd() + QStringLiteral("/pluvento.ini")));
    QVERIFY(log.contains(QStringLiteral(" BRUKER: tester\r\n")));
    QVERIFY(log.contains(QStringLiteral(" LOGSTRING:  zb_basic_START: ")));
    // Without --debug no closing line is logged.
    QVERIFY(!log.contains(QStringLiteral("AVSLUTTER PROGRAM")));
    // A second run adds to the same file.
    ProgramRun again = runner(h);
    QVERIFY(again.run({}));
    // A second run appends to the log rather than replacing it, so two START lines are found.
    QCOMPARE(QString::fromUtf8(readAll(h.logFile())).count(QStringLiteral(" START: ")), 2);
}

void TestStartup::debugLogsClosingLines()
{
    Home h;
    writeCwdIni(h, "NimbraConfig=0\r\nLogToFile=1\r\n");
    ProgramRun r = runner(h);
    QVERIFY2(r.run({QStringLiteral("--debug")}), qPrintable(r.output));
    const QString log = QString::fromUtf8(readAll(h.logFile()));
    // --debug adds the logon, the update of the settings file and the closing summary to the log.
    QVERIFY2(log.contains(QStringLiteral(" LOGIN: ")), qPrintable(log));
    QVERIFY(log.contains(QStringLiteral(" Oppdaterer ") + h.cwd() +
                         QStringLiteral("/pluvento.ini")));
    QVERIFY(log.contains(QStringLiteral(" AVSLUTTER PROGRAM. ")));
    QVERIFY(log.contains(QStringLiteral(" feilmeldinger og 0 advarsler")));
}

void TestStartup::userOption_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("user");
    QTest::newRow("given") << QStringList {QStringLiteral("--user"), QStringLiteral("ola")}
                           << QStringLiteral("ola");
    // --user given with no value falls back to the environment's user, "tester".
    QTest::newRow("last parameter")
            << QStringList {QStringLiteral("--user")} << QStringLiteral("tester");
}

void TestStartup::userOption()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, user);
    Home h;
    writeCwdIni(h, "NimbraConfig=0\r\nLogToFile=1\r\n");
    ProgramRun r = runner(h);
    QVERIFY2(r.run(arguments), qPrintable(r.output));
    QVERIFY(QString::fromUtf8(readAll(h.logFile()))
                    .contains(QStringLiteral(" BRUKER: ") + user + QStringLiteral("\r\n")));
}

void TestStartup::installCreatesTree()
{
    Home h;
    ProgramRun r = runner(h);
    QVERIFY2(r.run({QStringLiteral("-install")}), qPrintable(r.output));
    // A failing check reports the folder that is missing.
    for (const char *f : {"archive", "data/kvarnelo", "export/html/varer", "maler/zv7", "spool"})
        QVERIFY2(QFileInfo(h.base() + QString::fromLatin1(f)).isDir(), f);
}

void TestStartup::readOnlySettingsAreKept()
{
    Home h;
    writeCwdIni(h, "NimbraConfig=0\r\nLogToFile=1\r\n");
    const QString ini = h.cwd() + QStringLiteral("/pluvento.ini");
    // Owner read only, so the program cannot write the file back.
    QFile::setPermissions(ini, QFile::ReadOwner);
    const QByteArray before = readAll(ini);
    ProgramRun r = runner(h);
    QVERIFY2(r.run({QStringLiteral("--debug")}), qPrintable(r.output));
    // The file must be byte for byte unchanged, and the log must warn that it will not be saved.
    QCOMPARE(readAll(ini), before);
    QVERIFY(QString::fromUtf8(readAll(h.logFile()))
                    .contains(QStringLiteral("ADVARSEL: ") + ini +
                              QStringLiteral(" er skrivebeskyttet og vil ikke bli lagret.")));
}

// No GUI application in the test process; the program under test runs in its own.
QTEST_GUILESS_MAIN(TestStartup)
#include "tst_startup.moc"
