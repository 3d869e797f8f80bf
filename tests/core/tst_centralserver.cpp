/*
 * Qt Test suite for the central-server routines: connecting from the settings, the e-mail cloud
 * log-on, the cloud password change, and downloading or uploading the business's settings file.
 * Most tests build a CentralTestServer and point the settings at it. They seed company, contact
 * and parameter rows, call one routine, then check the globals, the collected log text, the
 * scripted prompt's messages and the rows left on the server. init and cleanup bracket every test
 * function, so each test starts with a fresh settings store, no program arguments, the built-in
 * defaults and a released server connection.
 */
#include "CentralTestServer.h"
#include "ScriptedPrompt.h"
#include "TempSettings.h"

#include "core/BasicRoutines.h"
#include "core/CentralServer.h"
#include "core/DesktopLook.h"
#include "core/LogonState.h"
#include "core/ProgramDefaults.h"
#include "core/ProgramLog.h"
#include "core/SettingsStore.h"
#include "platform/Dataset.h"
#include "platform/IniFile.h"

#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

// The central server: its connection, the e-mail log-on, the password change and the
// business's settings file kept there.
class TestCentralServer : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Qt Test calls this before each test function: a new temporary store and prompt keep one
    // test's written keys and messages out of the next.
    void init();
    // Qt Test calls this after each test function, whether it passed or failed.
    void cleanup();

    void defaultsFileFillsEmptySettings();
    void sampleLogonNeedsSomewhereToGo();
    void noServerMeansNoAttempt();
    void overridesAreLogged();
    void testParameterGoesToLocalhost();

    // A _data slot fills the table that Qt Test runs the slot of the same name against, once per
    // row.
    void cloudLogon_data();
    void cloudLogon();
    void cloudLogonTakesOverTheAccount();
    void cloudLogonRefusesAFileNameOutsideTheFolder();

    void changeCloudPassword_data();
    void changeCloudPassword();

    void downloadKeepsProtectedKeys();
    void downloadWithoutServerCopy();
    void downloadWithoutCompanyRow();
    void uploadLeavesPasswordsBehind();

private:
    bool connectsTo(const QString &logLine) const;
    // Joins every collected log line with newlines so one contains() call can search the whole
    // log.
    QString logText() const { return LogLines.join(QLatin1Char('\n')); }

    // Owns the temporary settings store for one test; a unique_ptr so cleanup can destroy it at a
    // chosen point.
    std::unique_ptr<TempSettings> m_settings;
    // Collects the messages the routines would show the user; tests compare its messages list
    // exactly.
    std::unique_ptr<ScriptedPrompt> m_prompt;
};

void TestCentralServer::init()
{
    m_settings = std::make_unique<TempSettings>();
    m_prompt = std::make_unique<ScriptedPrompt>();
    // Cleared because testParameterGoesToLocalhost sets "test", which changes where the connection
    // goes.
    ProgramArguments.clear();
    // Logging must be on because most tests assert on log lines.
    LoggingOn = true;
    // Reset because cloudLogon compares this flag with the log-on's result.
    CloudLogonActive = false;
    // With no path this loads the built-in defaults, undoing any file a test loaded.
    LoadProgramDefaults();
}

void TestCentralServer::cleanup()
{
    // Released first, while the test's settings still exist, so the next test's isConnected and
    // connection start from a new instance.
    CentralServer::release();
    ProgramArguments.clear();
    m_prompt.reset();
    m_settings.reset();
    // Restores the built-in defaults in case a test loaded its own defaults file.
    LoadProgramDefaults();
}

void TestCentralServer::defaultsFileFillsEmptySettings()
{
    // The built-in copy names no central server but has the account.
    QVERIFY(ProgramDefault(QStringLiteral("STANDARD"), QStringLiteral("SQLUNIT_server")).isEmpty());
    // Read straight from the built-in defaults, without going through the settings store.
    QCOMPARE(ProgramDefault(QStringLiteral("STANDARD"), QStringLiteral("SQLUNIT_database")),
             QStringLiteral("pluvento"));

    // The directory and the file written into it are removed when the test returns.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("defaults.ini"));
    IniFile ini;
    ini.setPath(path);
    ini.setValue(QStringLiteral("STANDARD"), QStringLiteral("SQLUNIT_database"),
                 QStringLiteral("sentral"));
    QVERIFY(ini.save());
    // Loading a file replaces the built-in copy. RegReadStringOrDefault then falls back to
    // "sentral" from this file while the settings hold no value.
    LoadProgramDefaults(path);
    QCOMPARE(ProgramDefaultsPath(), path);
    QCOMPARE(RegReadStringOrDefault(QStringLiteral("SQLUNIT_database")), QStringLiteral("sentral"));
    // A value written to the settings shadows the default, so the same read now gives "egen".
    RegWriteString(QStringLiteral("SQLUNIT_database"), QStringLiteral("egen"));
    QCOMPARE(RegReadStringOrDefault(QStringLiteral("SQLUNIT_database")), QStringLiteral("egen"));
}

void TestCentralServer::sampleLogonNeedsSomewhereToGo()
{
    // The installed defaults name no sample database: the hidden log-in is not offered.
    SampleLogon sample = SampleLogonAccount();
    // The sample account has a name even when it cannot be used.
    QVERIFY(!sample.name.isEmpty());
    // Without a server, database and SQL user in the settings, the sample log-on is unavailable,
    // and matches rejects even its own name and password.
    QVERIFY(!sample.isAvailable());
    QVERIFY(!sample.matches(sample.name, sample.password));

    RegWriteString(QStringLiteral("SampleLogon_Servername"), QStringLiteral("demo.example.no"));
    RegWriteString(QStringLiteral("SampleLogon_Database"), QStringLiteral("demo"));
    RegWriteString(QStringLiteral("SampleLogon_SQLUser"), QStringLiteral("demo_bruker"));
    // Switching section before reading proves SampleLogonAccount reads STANDARD regardless, and
    // the next check shows it leaves the current section as it found it.
    RegSetSection(QStringLiteral("RAVLO_SQL")); // read from "STANDARD" whatever is current
    sample = SampleLogonAccount();
    QCOMPARE(CurrentIniSection, QStringLiteral("RAVLO_SQL"));
    // Back to the default section so later reads go to STANDARD.
    RegDefaultSection();
    QVERIFY(sample.isAvailable());
    QVERIFY(sample.matches(sample.name, sample.password));
    // One extra character in the password is enough to refuse the match.
    QVERIFY(!sample.matches(sample.name, sample.password + QLatin1Char('x')));
    QCOMPARE(sample.server, QStringLiteral("demo.example.no"));
    QCOMPARE(sample.user, QStringLiteral("demo_bruker"));
    // The SQL password is not written by this test, yet the account still carries one.
    QVERIFY(!sample.sqlPassword.isEmpty());
}

void TestCentralServer::noServerMeansNoAttempt()
{
    // With no server configured the call fails and logs the error line, but never the connecting
    // line, so no connection is attempted.
    QVERIFY(!ConnectCentralServer());
    QVERIFY(logText().contains(QLatin1String("SQLUNIT: FEIL, KAN IKKE KOBLE TIL DATABASE")));
    QVERIFY(!logText().contains(QLatin1String("SQLUNIT: kobler til database")));
    QVERIFY(!CentralServer::instance()->isConnected());
}

void TestCentralServer::overridesAreLogged()
{
    CentralTestServer central;
    QVERIFY2(central.isValid(), qPrintable(central.error()));
    // Writes the settings that make ConnectCentralServer reach this test database; needed before
    // connecting.
    central.pointSettingsHere();
    QVERIFY(ConnectCentralServer());
    // The server override is logged with its value, here the test database's socket path.
    QVERIFY(logText().contains(QStringLiteral("SQLUNIT: server=") + TestDatabase::socketPath()));
    QVERIFY(logText().contains(QLatin1String("SQLUNIT: kobler til database")));
    QSqlQuery q(CentralServer::instance()->connection());
    // SELECT DATABASE() proves the connection uses the test server's own database name and not the
    // default one.
    QVERIFY(q.exec(QStringLiteral("SELECT DATABASE()")) && q.next());
    QCOMPARE(q.value(0).toString(), central.name());
}

void TestCentralServer::testParameterGoesToLocalhost()
{
    CentralTestServer central;
    QVERIFY2(central.isValid(), qPrintable(central.error()));
    central.pointSettingsHere();
    // The "test" argument makes the connection ignore the overrides written by pointSettingsHere.
    ProgramArguments = {QStringLiteral("test")};
    // The result is not checked, since whether anything answers on localhost depends on the
    // machine.
    ConnectCentralServer(); // whatever answers on this machine, the overrides are not used
    QVERIFY(!logText().contains(QLatin1String("SQLUNIT: server=")));
    QCOMPARE(CentralServer::instance()->connection().hostName(), QStringLiteral("localhost"));
    // The socket path from the overrides must not reach the connect options either.
    QCOMPARE(CentralServer::instance()->connection().connectOptions().contains(
                     TestDatabase::socketPath()),
             false);
}

void TestCentralServer::cloudLogon_data()
{
    // typedEmail and typedPassword are what the user types, activ is stored on the contact, result
    // is the expected outcome. message is the one prompt expected (empty means none) and logLine
    // is a required log line (empty means not checked).
    QTest::addColumn<QString>("typedEmail");
    QTest::addColumn<QString>("typedPassword");
    QTest::addColumn<int>("activ");
    QTest::addColumn<bool>("result");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("logLine");

    // A successful log-on shows no message at all.
    QTest::newRow("right password") << "kari@firma.no"
                                    << "hemmelig" << 1 << true << QString() << QString();
    QTest::newRow("wrong password") << "kari@firma.no"
                                    << "feil" << 1 << false << "Feil passord eller brukernavn"
                                    << "SQL Feil passord eller brukernavn";
    // With activ 0 the right password is still refused, and the message names the account.
    QTest::newRow("closed account")
            << "kari@firma.no"
            << "hemmelig" << 0 << false
            << "Pålogging for kontoen kari@firma.no er ikke åpnet, kontakt administrator for å "
               "åpne opp denne kontoen"
            << "SQL Pålogging for kontoen kari@firma.no er ikke åpnet";
    // An address with no contact row gets its own message and log line.
    QTest::newRow("unknown address")
            << "ola@firma.no"
            << "hemmelig" << 1 << false
            << "Finner ingen brukere som er registrert med epostadressen ola@firma.no"
            << "SQLUNIT: Finner ingen brukere som er registrert med epostadressen ola@firma.no";
    // The server finds the row; the log-on's own comparison does not take it.
    QTest::newRow("other capitals") << "Kari@Firma.no"
                                    << "hemmelig" << 1 << false << QString() << QString();
}

void TestCentralServer::cloudLogon()
{
    // All six columns are fetched, since every row sets each one.
    QFETCH(QString, typedEmail);
    QFETCH(QString, typedPassword);
    QFETCH(int, activ);
    QFETCH(bool, result);
    QFETCH(QString, message);
    QFETCH(QString, logLine);

    CentralTestServer central;
    QVERIFY2(central.isValid(), qPrintable(central.error()));
    central.pointSettingsHere();
    // The returned id links the contact to this company.
    const int company = central.addCompany(QStringLiteral("Kari's Elektro"));
    // The contact carries the cloud database server, database name, SQL user and SQL password that
    // a successful log-on takes over.
    central.addContact(QStringLiteral("kari@firma.no"), QStringLiteral("hemmelig"), activ, company,
                       QStringLiteral("sky.example.no"), QStringLiteral("firma1"),
                       QStringLiteral("firma1_kari"), QStringLiteral("dbpass"),
                       QStringLiteral("Kari Nordmann"));
    // Kept so a refused log-on can be shown to leave the settings file where it was.
    const QString mainFile = SettingsIniPath;

    // The returned value and CloudLogonActive must agree for every row.
    QCOMPARE(CloudLogon(typedEmail, typedPassword), result);
    QCOMPARE(CloudLogonActive, result);
    // A refusal gives exactly one prompt. The capitals row is refused without any prompt.
    QCOMPARE(m_prompt->messages, message.isEmpty() ? QStringList() : QStringList {message});
    if (!logLine.isEmpty())
        QVERIFY2(logText().contains(logLine), qPrintable(logText()));
    // The lookup line is logged with the typed address for every row, refused or not.
    QVERIFY(logText().contains(QStringLiteral("SQLUNIT: Hent bruker i skyen: ") + typedEmail));
    // On success the settings move to the etc folder under server_database.ini, so sky.example.no
    // and firma1 give "sky.example.no_firma1.ini"; otherwise the path is unchanged.
    QCOMPARE(SettingsIniPath,
             result ? m_settings->etcFolder() + "sky.example.no_firma1.ini" : mainFile);
    // The account's passwords are never logged.
    QVERIFY(!logText().contains(QLatin1String("hemmelig")));
    // Neither the typed password nor the database password appears anywhere in the log.
    QVERIFY(!logText().contains(QLatin1String("dbpass")));
    // The user query is closed again after the log-on, whatever the outcome.
    QVERIFY(!CentralServer::instance()->UserQuery()->isActive());
}

void TestCentralServer::cloudLogonTakesOverTheAccount()
{
    CentralTestServer central;
    QVERIFY2(central.isValid(), qPrintable(central.error()));
    central.pointSettingsHere();
    // One contact and three server-kept parameter rows for the business, with no computer or user
    // given, in category STANDARD.
    const int company = central.addCompany(QStringLiteral("Kari's Elektro"));
    central.addContact(QStringLiteral("kari@firma.no"), QStringLiteral("hemmelig"), 1, company,
                       QStringLiteral("sky.example.no"), QStringLiteral("firma1"),
                       QStringLiteral("firma1_kari"), QStringLiteral("dbpass"),
                       QStringLiteral("Kari Nordmann"));
    // Server-kept settings of the business: colours and logging of the business's own file.
    central.addParameter(QStringLiteral("Kari's Elektro"), QString(), QString(),
                         QStringLiteral("STANDARD"), QStringLiteral("LogToFile"),
                         QStringLiteral("1"), 1);
    central.addParameter(QStringLiteral("Kari's Elektro"), QString(), QString(),
                         QStringLiteral("STANDARD"), QStringLiteral("VerboseLogging"),
                         QStringLiteral("1"), 1);
    central.addParameter(QStringLiteral("Kari's Elektro"), QString(), QString(),
                         QStringLiteral("STANDARD"), QStringLiteral("DesktopColor_TopPanel"),
                         QStringLiteral("255"), 1);
    // Cleared first, so finding it true afterwards proves the VerboseLogging row was applied.
    VerboseLog = false;

    QVERIFY(CloudLogon(QStringLiteral("kari@firma.no"), QStringLiteral("hemmelig")));
    // The contact's fields fill the session globals, and the company name is also written to
    // Firma_Navn in the settings.
    QCOMPARE(UserRealName, QStringLiteral("Kari Nordmann"));
    QCOMPARE(UserInitials, QStringLiteral("NN"));
    QCOMPARE(LogonUserName, QStringLiteral("firma1_kari"));
    QCOMPARE(LogonPassword, QStringLiteral("dbpass"));
    QCOMPARE(DatabaseServer, QStringLiteral("sky.example.no"));
    QCOMPARE(DatabaseName, QStringLiteral("firma1"));
    QCOMPARE(UserEmail, QStringLiteral("kari@firma.no"));
    QCOMPARE(CloudCompanyName, QStringLiteral("Kari's Elektro"));
    QCOMPARE(RegReadString(QStringLiteral("Firma_Navn")), QStringLiteral("Kari's Elektro"));
    // LogToFile, VerboseLogging and DesktopColor_TopPanel from the parameter rows are applied to
    // the running program.
    QVERIFY(LoggingOn);
    QVERIFY(VerboseLog);
    QCOMPARE(DesktopColorTopPanel, 255);
    // The parameter fetch logs its own line.
    QVERIFY(logText().contains(QLatin1String("PARAMETERSQL: Henter innstillinger")));
    // The central connection is closed again once the account is taken over.
    QVERIFY(!CentralServer::instance()->isConnected());
}

// A server of ".." and a database of "/etc/x" would build a file name outside the etc folder. The
// log-on is refused with one message, and both the settings path and CloudLogonActive stay as they
// were.
void TestCentralServer::cloudLogonRefusesAFileNameOutsideTheFolder()
{
    CentralTestServer central;
    QVERIFY2(central.isValid(), qPrintable(central.error()));
    central.pointSettingsHere();
    const int company = central.addCompany(QStringLiteral("Firma"));
    central.addContact(QStringLiteral("kari@firma.no"), QStringLiteral("hemmelig"), 1, company,
                       QStringLiteral(".."), QStringLiteral("/etc/x"), QStringLiteral("u"),
                       QStringLiteral("p"));
    const QString mainFile = SettingsIniPath;
    QVERIFY(!CloudLogon(QStringLiteral("kari@firma.no"), QStringLiteral("hemmelig")));
    QCOMPARE(SettingsIniPath, mainFile);
    QVERIFY(!CloudLogonActive);
    QCOMPARE(m_prompt->messages.size(), 1);
    // CloudSettingsFileName returns empty for ".." anywhere in a part and for any backslash.
    QVERIFY(CloudSettingsFileName(QStringLiteral("a..b"), QStringLiteral("c")).isEmpty());
    QVERIFY(CloudSettingsFileName(QStringLiteral("a\\b"), QStringLiteral("c")).isEmpty());
    // Dots and a colon are accepted, so a host with a port and a database give
    // "host:port_database.ini".
    QCOMPARE(CloudSettingsFileName(QStringLiteral("db.example.no:3307"), QStringLiteral("firma")),
             QStringLiteral("db.example.no:3307_firma.ini"));
}

void TestCentralServer::changeCloudPassword_data()
{
    // storedPassword is the plain text expected in the contact row after the call.
    QTest::addColumn<QString>("email");
    QTest::addColumn<QString>("oldPassword");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("storedPassword");

    const QString changed = QStringLiteral("Passordet er endret og må brukes på neste pålogging.");
    const QString refused =
            QStringLiteral("Passordet ble ikke ENDRET, epostadressen eller passordet er feil");
    // Only the right old password replaces the stored one. The quote and backslash in both
    // passwords must survive the update intact.
    QTest::newRow("right old password") << "kari@firma.no"
                                        << "gam'mel\\" << changed << "ny'tt\\";
    QTest::newRow("wrong old password") << "kari@firma.no"
                                        << "feil" << refused << "gam'mel\\";
    // The address is matched with its capitals, so an upper-case variant is refused like a wrong
    // password.
    QTest::newRow("other capitals") << "KARI@firma.no"
                                    << "gam'mel\\" << refused << "gam'mel\\";
}

void TestCentralServer::changeCloudPassword()
{
    QFETCH(QString, email);
    QFETCH(QString, oldPassword);
    QFETCH(QString, message);
    QFETCH(QString, storedPassword);

    CentralTestServer central;
    QVERIFY2(central.isValid(), qPrintable(central.error()));
    central.pointSettingsHere();
    // A contact with no company or database; only the e-mail and password matter here.
    central.addContact(QStringLiteral("kari@firma.no"), QStringLiteral("gam'mel\\"), 1, 0,
                       QString(), QString(), QString(), QString());
    // The outcome is read from the prompt message and the stored row, not from a return value.
    ChangeCloudPassword(email, oldPassword, QStringLiteral("ny'tt\\"));
    QCOMPARE(m_prompt->messages, QStringList {message});
    // The passwd column holds the scrambled form, so it is unscrambled before comparing with plain
    // text.
    QCOMPARE(UnscramblePassword(
                     central.scalar(QStringLiteral("SELECT passwd FROM contact")).toString()),
             storedPassword);
}

// The local file starts with its own values, including protected keys and a password for each of
// two sections. The server copy tries to overwrite them.
void TestCentralServer::downloadKeepsProtectedKeys()
{
    CentralTestServer central;
    QVERIFY2(central.isValid(), qPrintable(central.error()));
    central.pointSettingsHere();
    RegWriteString(QStringLiteral("Firma_Navn"), QStringLiteral("Firma AS"));
    RegWriteString(QStringLiteral("RunAtStartUp"), QStringLiteral("/usr/bin/egen"));
    RegWriteString(QStringLiteral("Lokal"), QStringLiteral("forsvinner"));
    RegSetSection(QStringLiteral("RAVLO_SQL"));
    RegWriteString(QStringLiteral("Username"), QStringLiteral("kari"));
    RegWriteString(QStringLiteral("Password"), ScramblePassword(QStringLiteral("egen")));
    RegWriteString(QStringLiteral("Servername"), QStringLiteral("/run/egen/s"));
    RegSetSection(QStringLiteral("SERVER-SETTING-LOG"));
    RegWriteString(QStringLiteral("password"), ScramblePassword(QStringLiteral("egen logg")));
    RegDefaultSection();
    // The server copy uses CRLF lines and differs in case from the local keys. "runatstartup" is
    // still recognised as protected and logged with the copy's spelling.
    const QString serverCopy =
            QStringLiteral("[STANDARD]\r\nFirma_Navn=Firma AS\r\nFraServer=ja\r\n"
                           "runatstartup=/tmp/fremmed\r\nRunAtExit=/tmp/fremmed\r\n"
                           "SQLUNIT_server=fremmed.example.no\r\n"
                           "[RAVLO_SQL]\r\nUsername=annen\r\nPassword={x}\r\n"
                           "Servername=fremmed.example.no\r\n"
                           "[Utskrift]\r\nSqlunit_Password={y}\r\nSkriver=HP\r\n"
                           "[SERVER-SETTING-LOG]\r\nusername=fra-server\r\npassword={z}\r\n");
    central.addCompany(QStringLiteral("Firma AS"), serverCopy);
    // Parameter rows for this computer and the user "tester" are merged after the file. The
    // Password row is protected like the file's own key.
    central.addParameter(QStringLiteral("Firma AS"), LocalComputerName(), QStringLiteral("tester"),
                         QStringLiteral("STANDARD"), QStringLiteral("FraRad"),
                         QStringLiteral("rad"), 0);
    central.addParameter(QStringLiteral("Firma AS"), LocalComputerName(), QStringLiteral("tester"),
                         QStringLiteral("SERVER-SETTING-LOG"), QStringLiteral("Password"),
                         QStringLiteral("{rad}"), 0);

    // Passing false shows no window; passing true further down does.
    QVERIFY(DownloadCompanyIni(false));
    // Keys only in the server copy arrive, while "Lokal", found only in the local file, is gone
    // because the file is replaced.
    QCOMPARE(RegReadString(QStringLiteral("FraServer")), QStringLiteral("ja"));
    QCOMPARE(RegReadString(QStringLiteral("Lokal")), QString());
    // Protected keys keep the local value, RunAtExit stays absent, and SQLUNIT_server keeps the
    // socket path pointSettingsHere wrote.
    QCOMPARE(RegReadString(QStringLiteral("RunAtStartUp")), QStringLiteral("/usr/bin/egen"));
    QCOMPARE(RegReadString(QStringLiteral("RunAtExit")), QString());
    QCOMPARE(RegReadString(QStringLiteral("SQLUNIT_server")), TestDatabase::socketPath());
    QCOMPARE(RegReadString(QStringLiteral("FraRad")), QStringLiteral("rad"));
    // The count and the date of the download are written into the new file.
    QCOMPARE(RegReadInt(QStringLiteral("DownLoadCount")), 1);
    QCOMPARE(RegReadString(QStringLiteral("DownLoadDate")), DateText(QDate::currentDate()));
    RegSetSection(QStringLiteral("RAVLO_SQL"));
    // The RAVLO_SQL log-on keeps its local user, password and server, whatever the copy says.
    QCOMPARE(RegReadString(QStringLiteral("Username")), QStringLiteral("kari"));
    QCOMPARE(UnscramblePassword(RegReadString(QStringLiteral("Password"))), QStringLiteral("egen"));
    QCOMPARE(RegReadString(QStringLiteral("Servername")), QStringLiteral("/run/egen/s"));
    RegSetSection(QStringLiteral("Utskrift"));
    QCOMPARE(RegReadString(QStringLiteral("Skriver")), QStringLiteral("HP"));
    // The copy's Sqlunit_Password is dropped; reading SQLUNIT_password finds nothing under either
    // spelling.
    QCOMPARE(RegReadString(QStringLiteral("SQLUNIT_password")), QString());
    // A password of the workstation's stays its own, from the file and from the rows alike.
    RegSetSection(QStringLiteral("SERVER-SETTING-LOG"));
    // A plain key from the copy in this section arrives, unlike its password.
    QCOMPARE(RegReadString(QStringLiteral("username")), QStringLiteral("fra-server"));
    QCOMPARE(UnscramblePassword(RegReadString(QStringLiteral("password"))),
             QStringLiteral("egen logg"));
    RegDefaultSection();
    QVERIFY(logText().contains(
            QLatin1String("SQLUNIT: hopper over [STANDARD] runatstartup i innstillingsfilen")));
    QVERIFY(logText().contains(QLatin1String("SQLUNIT: hopper over [RAVLO_SQL] Password")));
    QCOMPARE(CentralServer::instance()->message(), QStringLiteral("Innstillinger er lastet ned."));
    QVERIFY(!CentralServer::instance()->isWindowShown());

    // The count lives in the file the download replaces: the server's copy has none.
    QVERIFY(DownloadCompanyIni(true));
    QCOMPARE(RegReadInt(QStringLiteral("DownLoadCount")), 1);
    QVERIFY(CentralServer::instance()->isWindowShown());
}

// The company row has no stored file. The download returns false, the local file stays, and
// DownLoadCount stays 0. The parameter rows are still merged, and the message and Found lights
// match a successful download.
void TestCentralServer::downloadWithoutServerCopy()
{
    CentralTestServer central;
    QVERIFY2(central.isValid(), qPrintable(central.error()));
    central.pointSettingsHere();
    RegWriteString(QStringLiteral("Firma_Navn"), QStringLiteral("Firma AS"));
    RegWriteString(QStringLiteral("Lokal"), QStringLiteral("blir"));
    // Saved to disk, so the file the download would replace already holds these keys.
    RegWriteFile();
    central.addCompany(QStringLiteral("Firma AS"));
    central.addParameter(QStringLiteral("Firma AS"), LocalComputerName(), QStringLiteral("tester"),
                         QStringLiteral("Oppsett"), QStringLiteral("FraRad"), QStringLiteral("rad"),
                         7);

    QVERIFY(!DownloadCompanyIni(true));
    QCOMPARE(RegReadString(QStringLiteral("Lokal")), QStringLiteral("blir"));
    QCOMPARE(RegReadInt(QStringLiteral("DownLoadCount")), 0);
    RegSetSection(QStringLiteral("Oppsett"));
    QCOMPARE(RegReadString(QStringLiteral("FraRad")), QStringLiteral("rad"));
    RegDefaultSection();
    QCOMPARE(CentralServer::instance()->message(), QStringLiteral("Innstillinger er lastet ned."));
    QCOMPARE(CentralServer::instance()->lights(), CentralLights::Found);
}

// Firma_Navn names a business with no company row, so the lights show NotFound and nothing from
// the other company's file is merged.
void TestCentralServer::downloadWithoutCompanyRow()
{
    CentralTestServer central;
    QVERIFY2(central.isValid(), qPrintable(central.error()));
    central.pointSettingsHere();
    RegWriteString(QStringLiteral("Firma_Navn"), QStringLiteral("Ukjent AS"));
    central.addCompany(QStringLiteral("Firma AS"), QStringLiteral("[STANDARD]\r\nA=1\r\n"));
    QVERIFY(!DownloadCompanyIni(true));
    QCOMPARE(CentralServer::instance()->lights(), CentralLights::NotFound);
    QCOMPARE(RegReadString(QStringLiteral("A")), QString());
    // Upload also fails for an unknown business and inserts no parameter rows.
    QVERIFY(!UploadCompanyIni(false));
    QCOMPARE(central.scalar(QStringLiteral("SELECT COUNT(*) FROM userparameters")).toInt(), 0);
}

// Upload stores the settings text in the company row, without passwords or the RAVLO_SQL log-on.
// It also writes each remaining key as a userparameters row, and the local file keeps its
// passwords.
void TestCentralServer::uploadLeavesPasswordsBehind()
{
    CentralTestServer central;
    QVERIFY2(central.isValid(), qPrintable(central.error()));
    central.pointSettingsHere();
    RegWriteString(QStringLiteral("Firma_Navn"), QStringLiteral("Firma AS"));
    // Quotes, a backslash and non-ASCII letters test that the value round-trips through both the
    // file text and the rows.
    RegWriteString(QStringLiteral("Skriver"), QStringLiteral("Æøå \"HP\" C:\\skriver"));
    RegSetSection(QStringLiteral("RAVLO_SQL"));
    RegWriteString(QStringLiteral("Username"), QStringLiteral("hakon"));
    RegWriteString(QStringLiteral("Password"), ScramblePassword(QStringLiteral("egen")));
    RegSetSection(QStringLiteral("SERVER-SETTING-LOG"));
    RegWriteString(QStringLiteral("username"), QStringLiteral("logg"));
    RegWriteString(QStringLiteral("password"), ScramblePassword(QStringLiteral("loggpassord")));
    RegDefaultSection();
    const int company = central.addCompany(QStringLiteral("Firma AS"));

    QVERIFY(UploadCompanyIni(false));
    // The upload's count, date and connection are written to the local settings.
    QCOMPARE(RegReadInt(QStringLiteral("UpLoadCount")), 1);
    QVERIFY(!RegReadString(QStringLiteral("UpLoadDate")).isEmpty());
    QVERIFY(!RegReadString(QStringLiteral("UpLoadConnect")).isEmpty());
    QCOMPARE(CentralServer::instance()->message(), QStringLiteral("Innstillinger er lastet opp."));

    IniFile stored;
    // Parses the stored text so its keys can be checked one by one.
    stored.loadText(
            central.scalar(QStringLiteral("SELECT inifile FROM company WHERE id=%1").arg(company))
                    .toString());
    QCOMPARE(stored.value(QStringLiteral("STANDARD"), QStringLiteral("Skriver")),
             QStringLiteral("Æøå \"HP\" C:\\skriver"));
    // No password, scrambled or not, and not the log-on.
    QVERIFY(!stored.hasKey(QStringLiteral("RAVLO_SQL"), QStringLiteral("Password")));
    QVERIFY(!stored.hasKey(QStringLiteral("RAVLO_SQL"), QStringLiteral("Username")));
    QVERIFY(!stored.hasKey(QStringLiteral("STANDARD"), QStringLiteral("SQLUNIT_password")));
    QVERIFY(!stored.hasKey(QStringLiteral("SERVER-SETTING-LOG"), QStringLiteral("password")));
    // Only the password leaves this section; its username still goes up.
    QCOMPARE(stored.value(QStringLiteral("SERVER-SETTING-LOG"), QStringLiteral("username")),
             QStringLiteral("logg"));
    // UpLoadConnect is already in the stored copy, so it is written before the text is taken.
    QVERIFY(!stored.value(QStringLiteral("STANDARD"), QStringLiteral("UpLoadConnect")).isEmpty());
    // The keys went into the server-kept settings too, the protected ones not.
    QCOMPARE(central.scalar(QStringLiteral("SELECT parametervalue FROM userparameters WHERE "
                                           "parametername='Skriver'"))
                     .toString(),
             QStringLiteral("Æøå \"HP\" C:\\skriver"));
    // No row is stored for the RAVLO_SQL category, for any SQLUNIT key, or for any name containing
    // "passw".
    QCOMPARE(central.scalar(QStringLiteral("SELECT COUNT(*) FROM userparameters WHERE "
                                           "category='RAVLO_SQL' OR parametername LIKE "
                                           "'SQLUNIT%' OR parametername LIKE '%passw%'"))
                     .toInt(),
             0);
    // The local file keeps its own password.
    RegSetSection(QStringLiteral("RAVLO_SQL"));
    // The local copy of the RAVLO_SQL password survives the upload.
    QCOMPARE(UnscramblePassword(RegReadString(QStringLiteral("Password"))), QStringLiteral("egen"));
    RegDefaultSection();
}

// QTEST_MAIN creates the application and runs every private slot. The moc include is needed
// because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TestCentralServer)
#include "tst_centralserver.moc"
