/*
 * Tests DatabaseLogon and the module's start-up log-on against a test database server. Each test
 * gets a fresh LogonFixture and a TestDbAccount on the fixture's database, fills LogonValues and
 * calls ConnectButtonClick. It then checks the returned Outcome, the global log-on state
 * (ConnectionState, CurrentUserId, UserRights, IsAdministrator and the rest), which datasets
 * opened and whether read-only, the prompt messages and the log lines. The e-mail tests add a
 * CentralTestServer whose contact names the test database. The automatic log-on tests write
 * settings, call DataModuleCreate and watch for the window through SetLogonWindowHook. Two tests
 * start the built program as a separate process with its own settings file and read the log file
 * it writes.
 */
#include "CentralTestServer.h"
#include "LogonFixture.h"
#include "ProgramRun.h"

#include "core/AccessRights.h"
#include "core/BasicRoutines.h"
#include "core/DataUnit.h"
#include "core/DesktopLook.h"
#include "core/Logon.h"
#include "core/LogonState.h"
#include "core/ProgramLog.h"
#include "core/SettingsStore.h"
#include "platform/Dataset.h"
#include "platform/IniFile.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

using Outcome = DatabaseLogon::Outcome;

// The database log-on on the test server: by user name with the user's rights, without a
// users row, the failures, the e-mail log-on through the central server, the automatic
// log-on and the program logging on by itself.
class TestLogon : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void logOnByUserNameWithRights();
    void accountWithoutUsersRowIsAdministrator();
    // QtTest runs connectionFailures once for each row that connectionFailures_data adds, with
    // init and cleanup around every row.
    void connectionFailures_data();
    void connectionFailures();
    void unreadableUsersTableIsNoLogon();
    void laterLogonTakesOnlyItsOwnRights();
    void failedLaterLogonKeepsTheConnection_data();
    void failedLaterLogonKeepsTheConnection();
    void savedLogonKeepsPasswordScrambled();
    void sampleAccountStandsIn();
    void queriesFailingOrSkipped();
    void logonReadsFirstRowsOnly();
    void logonLeavesNoStatementRunning();
    void logonAsksForItsListsAtOnce();

    // Each row is one central-server answer: a right or wrong password, and an open or closed
    // contact.
    void emailLogon_data();
    void emailLogon();
    void emailWithoutUsersRowHasNoRights();
    void emailWithoutCentralServerEndsProgram();

    void autologonWithoutWindow();
    void failedAutologonEndsProgram();
    void programEndsWhenTheServerIsDown();
    void withoutAutologonTheWindowShows();
    void cancelEndsProgram();

    void programLogsOnByItself();

private:
    // Values for an account on the test server's socket and the fixture's database; every other
    // field keeps its LogonValues default.
    LogonValues valuesFor(const TestDbAccount &account) const;
    // The whole log joined into one string, for checks such as a password appearing anywhere
    // inside any entry.
    QString logText() const { return LogLines.join(QLatin1Char('\n')); }
    // The module under test belongs to the fixture, so it exists only between init and cleanup.
    TDatabaseModule *m() const { return m_f->module(); }

    // Made anew by init for every test function and data row, and destroyed by cleanup.
    std::unique_ptr<LogonFixture> m_f;
};

// Runs once before all tests, so the variable is in place before any test opens a connection.
void TestLogon::initTestCase()
{
    // The e-mail log-on's hosted server is "localhost", which the client library reaches
    // through its default socket: the test server's. Read when the library starts.
    qputenv("MYSQL_UNIX_PORT", QFile::encodeName(TestDatabase::socketPath()));
}

void TestLogon::init()
{
    // A fresh fixture for every test and data row; an invalid one fails the test at once, with the
    // fixture's own error text.
    m_f = std::make_unique<LogonFixture>();
    QVERIFY2(m_f->isValid(), qPrintable(m_f->error()));
}

void TestLogon::cleanup()
{
    // Dropping the fixture here also drops its module before the next init builds a new one.
    m_f.reset();
}

LogonValues TestLogon::valuesFor(const TestDbAccount &account) const
{
    LogonValues v;
    v.userName = account.user();
    v.password = account.password();
    // The server field holds the socket path; later checks compare DatabaseServer and the first
    // progress label with this same path.
    v.server = TestDatabase::socketPath();
    v.database = m_f->databaseName();
    return v;
}

// Maps the account onto users row 2 (group 100) and switches the calendar off. It then checks all
// the state a log-on by user name sets, each table's open mode, the order of the log lines and the
// progress signals.
void TestLogon::logOnByUserNameWithRights()
{
    TestDbAccount account(m_f->databaseName());
    QVERIFY2(account.isValid(), qPrintable(account.error()));
    // Ingrid (sales, group 100) logs on with this account.
    QVERIFY(m_f->exec(
            QStringLiteral("UPDATE users SET username='%1' WHERE id=2").arg(account.user())));
    // NO_calendar is written in section RAVLO_SQL, and CalendarTable below is expected to stay
    // closed. RegDefaultSection sends later reads and writes back to the default section.
    RegSetSection(QStringLiteral("RAVLO_SQL"));
    RegWriteBool(QStringLiteral("NO_calendar"), true);
    RegDefaultSection();

    DatabaseLogon logon(m());
    // The spies must exist before the call, because both signals are emitted inside
    // ConnectButtonClick.
    QSignalSpy labels(&logon, &DatabaseLogon::progressLabelChanged);
    QSignalSpy shown(&logon, &DatabaseLogon::progressShown);
    LogonValues v = valuesFor(account);
    // Returns only when the whole log-on has ended, so everything checked below is its final
    // state.
    QCOMPARE(logon.ConnectButtonClick(v), Outcome::LoggedOn);

    // In these tests ConnectionState is 1 after a log-on, -1 after a failed connection and 0 when
    // no connection was tried.
    QCOMPARE(ConnectionState, 1);
    QVERIFY(!LogonInProgress);
    // The user id is the users row the account name was written into above.
    QCOMPARE(CurrentUserId, 2);
    QCOMPARE(CurrentGroupId, 100);
    QCOMPARE(UserInitials, QStringLiteral("IL"));
    QCOMPARE(UserRealName, QStringLiteral("Ingrid Løvås"));
    QCOMPARE(LoggedOnUserName, account.user());
    QCOMPARE(UserDepartment, QStringLiteral("Salg"));
    QCOMPARE(UserCompanyId, 1);
    // UserRights is text of table=letters entries joined by CRLF; this prefix pins offer and
    // orders to RWDIF.
    QVERIFY(UserRights.startsWith(QStringLiteral("offer=RWDIF;\r\norders=RWDIF;")));
    QVERIFY(!IsAdministrator);
    QCOMPARE(LogonUserName, account.user());
    QCOMPARE(DatabaseServer, TestDatabase::socketPath());
    QCOMPARE(DatabaseName, m_f->databaseName());
    // The user's own row counts one log-on, and the sum over all rows is also 1, so no other row
    // was counted.
    QCOMPARE(m_f->scalar(QStringLiteral("SELECT logoncount FROM users WHERE id=2")).toInt(), 1);
    QCOMPARE(m_f->scalar(QStringLiteral("SELECT SUM(logoncount) FROM users")).toInt(), 1);

    // Read-only without "W", closed without "R" or by its switch.
    struct Expect
    {
        // The dataset, whether it must be open and, only if open, whether it must be read-only.
        Dataset *ds;
        bool active;
        bool readOnly;
    };
    // Fourteen datasets: the first eight are expected open, the last six closed. readOnly is
    // checked only for open ones, so the false in closed entries means nothing.
    const QList<Expect> tables = {
            {m()->OrderTable, true, false},     {m()->InvoiceTable, true, false},
            {m()->ProjectTable, true, true},    {m()->SubProjectTable, true, true},
            {m()->AccountTable, true, true},    {m()->ProductGroupTable, true, true},
            {m()->ContactQuery, true, false},   {m()->CompanyTable, true, false},
            {m()->CalendarTable, false, false}, {m()->UserTable, false, false},
            {m()->GroupTable, false, false},    {m()->NewsTable, false, false},
            {m()->EntriesTable, false, false},  {m()->JobQuery, false, false},
    };
    // The dataset's objectName labels a failing check.
    for (const Expect &e : tables) {
        QVERIFY2(e.ds->isActive() == e.active, qPrintable(e.ds->objectName()));
        if (e.active)
            QVERIFY2(e.ds->isReadOnly() == e.readOnly, qPrintable(e.ds->objectName()));
    }
    // A look-up list is read only with the read right on its table.
    for (const auto &s : m()->LogonLookupSteps())
        QVERIFY2(s.query->isActive() == HasReadRight(s.query->updatingTable()),
                 qPrintable(s.query->objectName()));
    // Under this user's rights the order look-up opens and the user look-up stays closed.
    QVERIFY(m()->OrderQS->isActive());
    QVERIFY(!m()->UserQS->isActive());
    // The user list is filtered on the logged-on user's group: 100 here, 147 for the administrator
    // in the next test.
    QCOMPARE(m()->UserTable->filterSql(), QStringLiteral("defaultgroup=100"));

    const QString db = m_f->databaseName();
    QString missing;
    // The lines must come in this order but need not be adjacent. On failure, missing gets text
    // that is printed with the whole log. The INGEN TILGANG lines show the log-on goes on past
    // tables it cannot read.
    QVERIFY2(LogonFixture::logHasInOrder(
                     {"Kobler til databaseserver",
                      "Henter brukerdata",
                      "Henter oppslag",
                      "Henter tabeller",
                      "Klargjør tabellen users (LES)",
                      "INGEN TILGANG TIL " + db + ".users",
                      "Klargjør tabellen groups (LES)",
                      "Klargjør tabellen company (LES/SKRIV)",
                      "Åpner tabellen " + db + ".company [company]",
                      "Klargjør tabellen calendar (LES/SKRIV), valgt ikke åpnes.",
                      "Klargjør tabellen product (LES/SKRIV)",
                      "Klargjør tabellen project (LES)",
                      "Åpner tabellen " + db + ".project [project]",
                      "Åpner Query document",
                      "Query på document er utført",
                      "INGEN TILGANG TIL " + db + ".jobs",
                      "Klargjør tabellen accounts (LES)",
                      "Klargjør tabellen invoice (LES/SKRIV)",
                      "Åpner tabellen " + db + ".invoice [invoice]",
                      "Innlogging ferdig"},
                     &missing),
             qPrintable(missing + QLatin1Char('\n') + logText()));
    // A query logs its text only when a switch keeps it closed.
    QVERIFY(!LogonFixture::logTexts().contains(QStringLiteral("Klargjør tabellen (query) contact "
                                                              "(LES/SKRIV)")));
    // Checked on the joined text, so the password must appear in no entry, not even as part of
    // one.
    QVERIFY(!logText().contains(account.password()));
    // A normal log-on gives no warning; the log-on without a users row below gives exactly one.
    QCOMPARE(WarningCount, 0);
    QVERIFY(m_f->prompt().messages.isEmpty());

    // progressShown fires once and carries the bar's maximum. Afterwards the position must lie
    // above 30 and at most ProgressMaximum.
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown.first().first().toInt(), DatabaseLogon::ProgressMaximum);
    QVERIFY(logon.progressPosition() > 30);
    QVERIFY(logon.progressPosition() <= DatabaseLogon::ProgressMaximum);
    // Collects the first argument of each label signal, in the order emitted.
    QStringList texts;
    for (const auto &args : std::as_const(labels))
        texts << args.first().toString();
    // The first label is built as user@server:database. For example, user u, socket /tmp/a.sock
    // and database db1 give "kobler til u@/tmp/a.sock:db1".
    QCOMPARE(texts.first(),
             QStringLiteral("kobler til ") + account.user() + QLatin1Char('@') +
                     TestDatabase::socketPath() + QLatin1Char(':') + db);
    // Labels for look-ups and tables this user may read must each have appeared at least once.
    for (const char *t : {"Henter firmaer for oppslag...", "Henter utstyr for oppslag...",
                          "Henter tabeller ...", "Firmaer", "Faktura"})
        QVERIFY2(texts.contains(QString::fromUtf8(t)), t);
    QVERIFY(texts.contains(QStringLiteral("Henter brukerdata for ") + account.user()));
    // That label belongs only to the log-on without a users row, as the next test shows.
    QVERIFY(!texts.contains(QStringLiteral("Administratormodus ...")));
}

// An account with no users row logs on in administrator mode. It gets user id 0, group 147, empty
// UserRights and one warning, and every table opens for writing.
void TestLogon::accountWithoutUsersRowIsAdministrator()
{
    TestDbAccount account(m_f->databaseName());
    QVERIFY2(account.isValid(), qPrintable(account.error()));
    DatabaseLogon logon(m());
    QSignalSpy labels(&logon, &DatabaseLogon::progressLabelChanged);
    LogonValues v = valuesFor(account);
    QCOMPARE(logon.ConnectButtonClick(v), Outcome::LoggedOn);

    QVERIFY(IsAdministrator);
    QCOMPARE(CurrentUserId, 0);
    // Group 147 also comes back for the e-mail log-on whose address has no users row.
    QCOMPARE(CurrentGroupId, 147);
    QVERIFY(UserRights.isEmpty());
    // Any one matching label is enough; its place among the others is not checked.
    bool seen = false;
    for (const auto &args : std::as_const(labels))
        seen = seen || args.first().toString() == QStringLiteral("Administratormodus ...");
    QVERIFY(seen);
    QVERIFY(LogonFixture::logTexts().contains(
            QStringLiteral("WARNING: Fant ingen rad i tabellen users for databasebrukeren ") +
            account.user() + QStringLiteral(", logger på i administratormodus")));
    // The missing users row is the only warning.
    QCOMPARE(WarningCount, 1);
    // Every right: every table opens for writing.
    QVERIFY(LogonFixture::logTexts().contains(
            QStringLiteral("Klargjør tabellen users (LES/SKRIV)")));
    // These include the user, group, calendar, entries and news tables, which stayed closed for
    // the rights-limited user in the previous test.
    for (Dataset *ds : {m()->UserTable, m()->GroupTable, m()->CalendarTable, m()->InvoiceTable,
                        m()->EntriesTable, m()->NewsTable}) {
        QVERIFY2(ds->isActive(), qPrintable(ds->objectName()));
        QVERIFY2(!ds->isReadOnly(), qPrintable(ds->objectName()));
    }
    QCOMPARE(m()->UserTable->filterSql(), QStringLiteral("defaultgroup=147"));
    // With no users row nothing is counted, so the sum of logoncount stays 0.
    QCOMPARE(m_f->scalar(QStringLiteral("SELECT SUM(logoncount) FROM users")).toInt(), 0);
}

void TestLogon::connectionFailures_data()
{
    // The server is either the test socket with a wrong password, or a place where no server
    // answers.
    QTest::addColumn<QString>("server");
    QTest::addColumn<bool>("wrongPassword");
    QTest::newRow("wrong password") << TestDatabase::socketPath() << true;
    QTest::newRow("no server at the socket") << QStringLiteral("/nonexistent/bv/s") << false;
    // Port 1 on the loopback address, where the test expects nothing to listen.
    QTest::newRow("nothing on the port") << QStringLiteral("127.0.0.1:1") << false;
}

// Every failure must leave the program running, with ConnectionState -1 and exactly one prompt
// message. The same DatabaseLogon must then log on with correct values.
void TestLogon::connectionFailures()
{
    QFETCH(QString, server);
    QFETCH(bool, wrongPassword);
    TestDbAccount account(m_f->databaseName());
    QVERIFY2(account.isValid(), qPrintable(account.error()));
    DatabaseLogon logon(m());
    QSignalSpy ending(&logon, &DatabaseLogon::programEnding);
    LogonValues v = valuesFor(account);
    // Only one value is broken per row, so each row shows the effect of one cause.
    v.server = server;
    if (wrongPassword)
        v.password = QStringLiteral("feil-passord");
    // The programEnding spy stays empty: a failed typed log-on does not end the program.
    QCOMPARE(logon.ConnectButtonClick(v), Outcome::NotConnected);

    QCOMPARE(ConnectionState, -1);
    QVERIFY(!LogonInProgress);
    QVERIFY(!ProgramTerminating);
    QCOMPARE(ending.size(), 0);
    // One Norwegian message; the server's own (English) words only in the log.
    QCOMPARE(m_f->prompt().messages,
             QStringList {
                     wrongPassword ? QStringLiteral("Pålogging avvist av databaseserveren ") +
                                     server + QStringLiteral(": feil brukernavn eller passord.")
                                   : QStringLiteral("Databaseserveren svarer ikke. Start den med "
                                                    "scripts/run.sh, eller sjekk oppsettet.")});
    // The log names the server that was tried, exactly as typed.
    QVERIFY(LogonFixture::logTexts().contains(QStringLiteral("DB: Kan ikke koble til ") + server));
    if (wrongPassword)
        QVERIFY(logText().contains(QStringLiteral("Access denied")));
    // No user data was fetched, because the connection failed first.
    QVERIFY(!LogonFixture::logTexts().contains(QStringLiteral("Henter brukerdata")));
    QVERIFY(!logText().contains(v.password));
    // first() exists because the message list was just compared with a one-entry list.
    QVERIFY(!m_f->prompt().messages.first().contains(v.password));
    // Neither look-ups nor tables opened after the failure.
    QVERIFY(!m()->CompanyQS->isActive());
    QVERIFY(!m()->OrderTable->isActive());

    // Back at the user panel, another try goes through.
    LogonValues again = valuesFor(account);
    // The retry uses fresh values from valuesFor, so the broken server or password does not carry
    // over. Its success shows the failure left nothing behind that blocks another try.
    QCOMPARE(logon.ConnectButtonClick(again), Outcome::LoggedOn);
    QCOMPARE(ConnectionState, 1);
    QVERIFY(m()->OrderTable->isActive());
}

// The account is made with false as second argument and granted SELECT only on company. The checks
// expect it cannot read users, so the log-on fails as NotConnected and closes the connection. It
// does not take administrator mode the way a missing users row does.
void TestLogon::unreadableUsersTableIsNoLogon()
{
    TestDbAccount account(m_f->databaseName(), false);
    QVERIFY2(account.isValid(), qPrintable(account.error()));
    QVERIFY(account.grant(QStringLiteral("SELECT"),
                          QStringLiteral("`%1`.`company`").arg(m_f->databaseName())));
    DatabaseLogon logon(m());
    LogonValues v = valuesFor(account);
    QCOMPARE(logon.ConnectButtonClick(v), Outcome::NotConnected);
    // Rights unknown: no administrator mode on a guess.
    QVERIFY(!IsAdministrator);
    QCOMPARE(ConnectionState, -1);
    QVERIFY(!LogonInProgress);
    // The connection opened for the try is closed again.
    QVERIFY(!m()->MyConnection.isOpen());
    QCOMPARE(m_f->prompt().messages,
             QStringList {QStringLiteral("Kan ikke lese brukertabellen i databasen ") +
                          m_f->databaseName() + QStringLiteral(". Pålogging er ikke mulig.")});
    // The log-on never reached its closing line.
    QVERIFY(!LogonFixture::logTexts().contains(QStringLiteral("Innlogging ferdig")));
}

// A second log-on on the same DatabaseLogon replaces the first one's state. After an administrator
// log-on, the account mapped to row 3 loses administrator mode and the invoice right, and the
// tables reopen for it.
void TestLogon::laterLogonTakesOnlyItsOwnRights()
{
    TestDbAccount admin(m_f->databaseName());
    TestDbAccount orjan(m_f->databaseName());
    QVERIFY2(admin.isValid() && orjan.isValid(), qPrintable(admin.error() + orjan.error()));
    // The second account's name goes into users row 3, whose rights are checked below.
    QVERIFY(m_f->exec(
            QStringLiteral("UPDATE users SET username='%1' WHERE id=3").arg(orjan.user())));
    DatabaseLogon logon(m());
    LogonValues first = valuesFor(admin);
    QCOMPARE(logon.ConnectButtonClick(first), Outcome::LoggedOn);
    QVERIFY(IsAdministrator);

    // The database tools show the window again: Ørjan logs on.
    LogonValues second = valuesFor(orjan);
    QCOMPARE(logon.ConnectButtonClick(second), Outcome::LoggedOn);
    QVERIFY(!IsAdministrator);
    QCOMPARE(CurrentUserId, 3);
    // Row 3 has no read right on invoice, so InvoiceTable, open after the administrator log-on,
    // must now be closed.
    QVERIFY(!HasReadRight(QStringLiteral("invoice")));
    QVERIFY(!m()->InvoiceTable->isActive());
    QVERIFY(m()->OrderTable->isActive());
    // OrderTable's connection carries the second account's user name, so tables were reopened, not
    // kept on the first connection.
    QCOMPARE(m()->OrderTable->database().userName(), orjan.user());
}

void TestLogon::failedLaterLogonKeepsTheConnection_data()
{
    // The three ways the later log-on fails: wrong password, nothing at the socket, or no read
    // access to users.
    QTest::addColumn<QString>("failure");
    QTest::newRow("wrong password") << QStringLiteral("password");
    QTest::newRow("no server at the socket") << QStringLiteral("server");
    QTest::newRow("users table unreadable") << QStringLiteral("users");
}

// After a log-on as users row 3, a failed later log-on must change nothing. The connection, user,
// rights and open tables stay those of the first log-on.
void TestLogon::failedLaterLogonKeepsTheConnection()
{
    QFETCH(QString, failure);
    TestDbAccount orjan(m_f->databaseName());
    // Only for the users row is the second account made with false, so that it has just SELECT on
    // company, as in unreadableUsersTableIsNoLogon.
    TestDbAccount other(m_f->databaseName(), failure != QLatin1String("users"));
    QVERIFY2(orjan.isValid() && other.isValid(), qPrintable(orjan.error() + other.error()));
    if (failure == QLatin1String("users"))
        QVERIFY(other.grant(QStringLiteral("SELECT"),
                            QStringLiteral("`%1`.`company`").arg(m_f->databaseName())));
    QVERIFY(m_f->exec(
            QStringLiteral("UPDATE users SET username='%1' WHERE id=3").arg(orjan.user())));
    DatabaseLogon logon(m());
    LogonValues first = valuesFor(orjan);
    QCOMPARE(logon.ConnectButtonClick(first), Outcome::LoggedOn);
    // A copy of the rights taken before the failed try, to compare with afterwards.
    const QString rights = UserRights;
    QCOMPARE(CurrentUserId, 3);

    // "Koble til database" on the tools page, and the new log-on fails.
    LogonValues second = valuesFor(other);
    if (failure == QLatin1String("password"))
        second.password = QStringLiteral("feil-passord");
    else if (failure == QLatin1String("server"))
        second.server = QStringLiteral("/nonexistent/bv/s");
    QCOMPARE(logon.ConnectButtonClick(second), Outcome::NotConnected);
    // Exactly one prompt message, whichever of the three failures it was.
    QCOMPARE(m_f->prompt().messages.size(), 1);
    QVERIFY(!LogonInProgress);

    // The program goes on as Ørjan, on his connection, with his rights.
    QCOMPARE(ConnectionState, 1);
    QCOMPARE(LogonUserName, orjan.user());
    QCOMPARE(DatabaseServer, TestDatabase::socketPath());
    QCOMPARE(CurrentUserId, 3);
    QCOMPARE(UserRights, rights);
    QVERIFY(!IsAdministrator);
    QVERIFY(m()->MyConnection.isOpen());
    QVERIFY(m()->OrderTable->isActive());
    QCOMPARE(m()->OrderTable->database().userName(), orjan.user());
    // A new query on MyConnection returns the same order count as the fixture's own connection. So
    // the kept connection still works and still points at the same database.
    QSqlQuery q(m()->MyConnection);
    QVERIFY(q.exec(QStringLiteral("SELECT COUNT(*) FROM orders")) && q.next());
    QCOMPARE(q.value(0).toInt(),
             m_f->scalar(QStringLiteral("SELECT COUNT(*) FROM orders")).toInt());
}

// Window mode and slow line take effect whether or not the log-on is saved. User, server, database
// and password reach the settings only with saveLogon, and the stored password is scrambled and
// comes back through SavedValues.
void TestLogon::savedLogonKeepsPasswordScrambled()
{
    TestDbAccount account(m_f->databaseName());
    QVERIFY2(account.isValid(), qPrintable(account.error()));
    DatabaseLogon logon(m());
    LogonValues v = valuesFor(account);
    // Window mode 1 gives WindowModeName Win8 (mode 2 gives Win7 in the automatic log-on test),
    // and the slow line turns on CLIENT_COMPRESS.
    v.windowMode = 1;
    v.slowLine = true;
    QCOMPARE(logon.ConnectButtonClick(v), Outcome::LoggedOn);
    QCOMPARE(WindowModeName, QStringLiteral("Win8"));
    // Not ticked: nothing of the log-on is kept.
    RegSetSection(QStringLiteral("RAVLO_SQL"));
    // With saveLogon off, no user name was written to RAVLO_SQL.
    QVERIFY(RegReadString(QStringLiteral("Username")).isEmpty());
    RegDefaultSection();
    // SQL_SlowLine lives in the default section and was written even though the log-on was not
    // saved.
    QVERIFY(RegReadBool(QStringLiteral("SQL_SlowLine")));
    QVERIFY(m()->MyConnection.connectOptions().contains(QStringLiteral("CLIENT_COMPRESS")));

    // valuesFor leaves slowLine at its default. The saved file below shows SQL_SlowLine as 0, so
    // this second log-on rewrote it.
    v = valuesFor(account);
    v.saveLogon = true;
    v.windowMode = 2;
    QCOMPARE(logon.ConnectButtonClick(v), Outcome::LoggedOn);
    // Flushes the settings to SettingsIniPath, so the file can be read back on its own through
    // IniFile.
    RegWriteFile();
    IniFile ini;
    QVERIFY(ini.load(SettingsIniPath));
    const QString section = QStringLiteral("RAVLO_SQL");
    QCOMPARE(ini.value(section, QStringLiteral("Username")), account.user());
    QCOMPARE(ini.value(section, QStringLiteral("Servername")), TestDatabase::socketPath());
    QCOMPARE(ini.value(section, QStringLiteral("Database")), m_f->databaseName());
    QCOMPARE(ini.value(section, QStringLiteral("ProgramWindowMode")), QStringLiteral("2"));
    QCOMPARE(ini.value(QStringLiteral("STANDARD"), QStringLiteral("SQL_SlowLine")),
             QStringLiteral("0"));
    // The stored Password must unscramble to the real password.
    const QString stored = ini.value(section, QStringLiteral("Password"));
    QCOMPARE(UnscramblePassword(stored), account.password());
    // The raw bytes of the file must not hold the password in plain text.
    QFile file(SettingsIniPath);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QVERIFY(!QString::fromUtf8(file.readAll()).contains(account.password()));
    QVERIFY(!logText().contains(account.password()));
    // The window shows it again as it was saved.
    const LogonValues saved = DatabaseLogon::SavedValues();
    QCOMPARE(saved.userName, account.user());
    QCOMPARE(saved.password, account.password());
}

// With qzvk typed as both user name and password, the log-on uses the SampleLogon_ settings, whose
// password is stored scrambled. The checks show that v itself is changed to those values.
void TestLogon::sampleAccountStandsIn()
{
    TestDbAccount account(m_f->databaseName());
    QVERIFY2(account.isValid(), qPrintable(account.error()));
    RegWriteString(QStringLiteral("SampleLogon_Servername"), TestDatabase::socketPath());
    RegWriteString(QStringLiteral("SampleLogon_Database"), m_f->databaseName());
    RegWriteString(QStringLiteral("SampleLogon_SQLUser"), account.user());
    // Stored scrambled, in the same form a saved log-on uses for its Password.
    RegWriteString(QStringLiteral("SampleLogon_SQLPassword"), ScramblePassword(account.password()));
    DatabaseLogon logon(m());
    LogonValues v;
    v.userName = QStringLiteral("qzvk");
    v.password = QStringLiteral("qzvk");
    // v is passed by reference; the checks below read the values the log-on put back into it.
    QCOMPARE(logon.ConnectButtonClick(v), Outcome::LoggedOn);
    QCOMPARE(v.userName, account.user());
    QCOMPARE(v.server, TestDatabase::socketPath());
    QCOMPARE(LogonUserName, account.user());
    QCOMPARE(DatabaseName, m_f->databaseName());
    QVERIFY(!logText().contains(account.password()));
}

// Calls OpenLogonQuery directly after a log-on. A failing statement returns -1, logs three lines
// and shows nothing to the user. A query switched off by NO_jobs returns 0, stays closed and logs
// only its skip line.
void TestLogon::queriesFailingOrSkipped()
{
    TestDbAccount account(m_f->databaseName());
    QVERIFY2(account.isValid(), qPrintable(account.error()));
    DatabaseLogon logon(m());
    LogonValues v = valuesFor(account);
    QCOMPARE(logon.ConnectButtonClick(v), Outcome::LoggedOn);
    // Cleared so the log holds only the lines of the call under test.
    LogLines.clear();

    m()->ListQuery->setSql(QStringLiteral("SELECT * FROM finnes_ikke"));
    QCOMPARE(logon.OpenLogonQuery(m()->ListQuery, QStringLiteral("items")), -1);
    // The server's own words go to the log between the two, not to the user.
    const QStringList logged = LogonFixture::logTexts();
    // Three lines: the opening, the server's error and the statement that failed.
    QCOMPARE(logged.size(), 3);
    QCOMPARE(logged.at(0), QStringLiteral("Åpner Query items"));
    QVERIFY2(logged.at(1).startsWith(QStringLiteral("FEIL: ")) &&
                     logged.at(1).contains(QStringLiteral("finnes_ikke")),
             qPrintable(logged.at(1)));
    QCOMPARE(logged.at(2), QStringLiteral("SQLERROR: SELECT * FROM finnes_ikke"));
    QVERIFY(m_f->prompt().messages.isEmpty());

    LogLines.clear();
    RegSetSection(QStringLiteral("RAVLO_SQL"));
    RegWriteBool(QStringLiteral("NO_jobs"), true);
    RegDefaultSection();
    // Closed first, so an inactive JobQuery afterwards shows the switch kept it closed and not
    // that it stayed open from the log-on.
    m()->JobQuery->close();
    QCOMPARE(logon.OpenLogonQuery(m()->JobQuery, QStringLiteral("jobs")), 0);
    QCOMPARE(LogonFixture::logTexts(),
             QStringList {"Klargjør tabellen (query) jobs (LES/SKRIV), valgt ikke åpnes."});
    QVERIFY(!m()->JobQuery->isActive());
    // The switch was written in RAVLO_SQL and took effect, yet the current section is STANDARD
    // after the call.
    QCOMPARE(CurrentIniSection, QStringLiteral("STANDARD"));
}

// With 3000 rows in each list, the log-on must fetch at most 200 rows per open dataset. Asking for
// the rest later must bring every row exactly once.
void TestLogon::logonReadsFirstRowsOnly()
{
    // Far more rows than a first screen in every list the log-on opens.
    const int rows = 3000;
    // seq_1_to_N yields one row per number from 1 to N, so 3000 orders get order numbers 900001 to
    // 903000.
    for (const QString &sql :
         {QStringLiteral("INSERT INTO company (companyname) SELECT CONCAT('Firma ', seq) FROM "
                         "seq_1_to_%1"),
          QStringLiteral("INSERT INTO contact (realname) SELECT CONCAT('Kontakt ', seq) FROM "
                         "seq_1_to_%1"),
          QStringLiteral("INSERT INTO product (productcode, producttext, sale) SELECT "
                         "CONCAT('S', LPAD(seq, 6, '0')), CONCAT('Vare ', seq), 1 FROM "
                         "seq_1_to_%1"),
          QStringLiteral("INSERT INTO orders (ordernumber, status) SELECT 900000 + seq, "
                         "'Ikke startet' FROM seq_1_to_%1"),
          QStringLiteral("INSERT INTO offer (ordernumber) SELECT 700000 + seq FROM seq_1_to_%1"),
          QStringLiteral("INSERT INTO po (ordernumber) SELECT 600000 + seq FROM seq_1_to_%1"),
          QStringLiteral("INSERT INTO invoice (ordernumber) SELECT 500000 + seq FROM "
                         "seq_1_to_%1")})
        QVERIFY2(m_f->exec(sql.arg(rows)), qPrintable(sql));
    TestDbAccount account(m_f->databaseName());
    QVERIFY2(account.isValid(), qPrintable(account.error()));
    DatabaseLogon logon(m());
    LogonValues v = valuesFor(account);
    QCOMPARE(logon.ConnectButtonClick(v), Outcome::LoggedOn);

    // Every dataset from both step lists; only the open ones are checked.
    QList<Dataset *> opened;
    for (const auto &s : m()->LogonLookupSteps())
        opened << s.query;
    for (const auto &s : m()->LogonOpenSteps())
        opened << s.dataset;
    // At most 200 of 3000 rows fetched, so the log-on read only a first part.
    for (Dataset *ds : std::as_const(opened)) {
        if (ds->isActive())
            QVERIFY2(ds->fetchedCount() <= 200,
                     qPrintable(ds->objectName() + QLatin1Char(' ') +
                                QString::number(ds->fetchedCount())));
    }
    QVERIFY(m()->ProductTable->isActive() && m()->OrderQS->isActive());

    // The rest comes when it is wanted, each row once.
    const int products = m_f->scalar(QStringLiteral("SELECT COUNT(*) FROM product WHERE web=1 "
                                                    "OR sale=1 OR rwx_all=5"))
                                 .toInt();
    QCOMPARE(m()->ProductTable->recordCount(), products);
    // Looking up the highest id is expected to find order number 900000 + 3000 = 903000, a row far
    // past the first part.
    const QVariant lastOrder = m_f->scalar(QStringLiteral("SELECT MAX(id) FROM orders"));
    QCOMPARE(m()->OrderQS->lookup(QStringLiteral("id"), lastOrder, QStringLiteral("ordernumber"))
                     .toInt(),
             900000 + rows);
    // recordCount equals COUNT(*), so no row was fetched twice.
    QCOMPARE(m()->OrderQS->recordCount(),
             m_f->scalar(QStringLiteral("SELECT COUNT(*) FROM orders")).toInt());
    QCOMPARE(m()->CompanyQS->recordCount(),
             m_f->scalar(QStringLiteral("SELECT COUNT(*) FROM company")).toInt());
    QVERIFY(m_f->prompt().messages.isEmpty());
}

// Lists of 4000 rows with long text columns must not keep a statement running after the log-on.
// The account must end with two idle connections and 50 rows fetched in each list.
void TestLogon::logonLeavesNoStatementRunning()
{
    // Longer lists than a screenful, with far more rows than a connection's buffers hold:
    // streamed, each of them would keep its statement running and its connection busy.
    for (const QString &sql :
         {QStringLiteral("INSERT INTO company (companyname, object_text) SELECT "
                         "CONCAT('Firma ', seq), REPEAT('a', 200) FROM "
                         "seq_1_to_4000"),
          QStringLiteral("INSERT INTO orders (ordernumber, status, subject) SELECT 800000 + seq, "
                         "'Ikke startet', REPEAT('c', 120) FROM seq_1_to_4000")})
        QVERIFY2(m_f->exec(sql), qPrintable(sql));
    // The rows are inserted first, so the log-on meets the large lists.
    TestDbAccount account(m_f->databaseName());
    QVERIFY2(account.isValid(), qPrintable(account.error()));
    DatabaseLogon logon(m());
    LogonValues v = valuesFor(account);
    QCOMPARE(logon.ConnectButtonClick(v), Outcome::LoggedOn);

    // The log-on's own connection and one reading connection, both waiting for a statement.
    const QString ofAccount = QStringLiteral("SELECT COUNT(*) FROM information_schema.PROCESSLIST "
                                             "WHERE USER='%1'")
                                      .arg(account.user());
    // None of them is doing anything but Sleep.
    QCOMPARE(m_f->scalar(ofAccount + QStringLiteral(" AND COMMAND<>'Sleep'")).toInt(), 0);
    // Exactly two connections for the account.
    QCOMPARE(m_f->scalar(ofAccount).toInt(), 2);
    // Each of these lists has fetched exactly its first 50 rows.
    for (Dataset *ds : {m()->CompanyQS, m()->CompanyTable, m()->OrderQS, m()->OrderTable})
        QVERIFY2(ds->isActive() && ds->fetchedCount() == 50,
                 qPrintable(ds->objectName() + QLatin1Char(' ') +
                            QString::number(ds->fetchedCount())));
    // The rest, when wanted, is every row of the list once.
    QCOMPARE(m()->OrderTable->recordCount(),
             m_f->scalar(QStringLiteral("SELECT COUNT(*) FROM orders WHERE ") +
                         m()->OrderTable->filterSql())
                     .toInt());
    QVERIFY(m_f->prompt().messages.isEmpty());
}

// More than 25 lists open, and the select counter of the log-on's own connection is at least that
// number, which the existing comment explains. The switched-off calendar stays closed.
void TestLogon::logonAsksForItsListsAtOnce()
{
    TestDbAccount account(m_f->databaseName());
    QVERIFY2(account.isValid(), qPrintable(account.error()));
    // Switches the calendar off, as in logOnByUserNameWithRights.
    RegSetSection(QStringLiteral("RAVLO_SQL"));
    RegWriteBool(QStringLiteral("NO_calendar"), true);
    RegDefaultSection();
    DatabaseLogon logon(m());
    LogonValues v = valuesFor(account);
    QCOMPARE(logon.ConnectButtonClick(v), Outcome::LoggedOn);

    // A bool adds 0 or 1, so opened counts the open datasets of both step lists.
    int opened = 0;
    for (const auto &s : m()->LogonLookupSteps())
        opened += s.query->isActive();
    for (const auto &s : m()->LogonOpenSteps())
        opened += s.dataset->isActive();
    // Com_select is the session's count of SELECT statements on MyConnection, read back through
    // the test database.
    QVERIFY(opened > 25);
    QVERIFY(!m()->CalendarTable->isActive());
    // Each list's first page came over the log-on's own connection, asked together with the
    // others, not by a statement of its own on a reading connection.
    QVERIFY2(TestDatabase::sessionCounter(m()->MyConnection, "Com_select") >= opened,
             qPrintable(QString::number(
                     TestDatabase::sessionCounter(m()->MyConnection, "Com_select"))));
    // The switched-off calendar stays closed, its skip logged as before.
    QVERIFY(logText().contains(QStringLiteral(", valgt ikke åpnes.")));
}

void TestLogon::emailLogon_data()
{
    QTest::addColumn<QString>("password");
    // The contact's activ flag at the central server; 0 makes the log-on fail with the
    // closed-account message.
    QTest::addColumn<int>("activ");
    QTest::addColumn<bool>("loggedOn");
    QTest::addColumn<QString>("message");
    QTest::newRow("right password") << "hemmelig" << 1 << true << QString();
    QTest::newRow("wrong password")
            << "feil" << 1 << false << QStringLiteral("Feil passord eller brukernavn");
    QTest::newRow("closed account")
            << "hemmelig" << 0 << false
            << QStringLiteral("Pålogging for kontoen hakon@fjordlys.no er ikke åpnet, kontakt "
                              "administrator for å åpne opp denne kontoen");
}

// An e-mail address log-on through the central server. On success it connects to the database
// named by the contact, finds the users row by the address and moves the settings to the
// business's own file. On failure the program ends.
void TestLogon::emailLogon()
{
    QFETCH(QString, password);
    QFETCH(int, activ);
    QFETCH(bool, loggedOn);
    QFETCH(QString, message);

    TestDbAccount account(m_f->databaseName());
    QVERIFY2(account.isValid(), qPrintable(account.error()));
    CentralTestServer central;
    QVERIFY2(central.isValid(), qPrintable(central.error()));
    // Must come before the log-on; the contact's database is localhost, reached through the socket
    // set in initTestCase.
    central.pointSettingsHere();
    const int company = central.addCompany(QStringLiteral("Fjordlys Elektro AS"));
    central.addContact(QStringLiteral("hakon@fjordlys.no"), QStringLiteral("hemmelig"), activ,
                       company, QStringLiteral("localhost"), m_f->databaseName(), account.user(),
                       account.password(), QStringLiteral("Håkon Sæther"));
    // Kept to show that SettingsIniPath moves to the business's file on success and stays put on
    // failure.
    const QString mainFile = SettingsIniPath;

    DatabaseLogon logon(m());
    QSignalSpy ending(&logon, &DatabaseLogon::programEnding);
    LogonValues v;
    v.userName = QStringLiteral("hakon@fjordlys.no");
    v.password = password;
    // The typed server and database are replaced by the contact's; only the main file keeps the
    // typed server.
    v.server = QStringLiteral("skrevet.example.no");
    v.database = QStringLiteral("skrevet");
    v.saveLogon = true;
    const Outcome outcome = logon.ConnectButtonClick(v);
    // Checked before the branch: the e-mail log-on sets slowLine in v on both success and failure.
    QVERIFY(v.slowLine);

    if (!loggedOn) {
        QCOMPARE(outcome, Outcome::ProgramEnds);
        QVERIFY(ProgramTerminating);
        QCOMPARE(ending.size(), 1);
        QCOMPARE(m_f->prompt().messages, QStringList {message});
        // State 0, not -1: no database connection was tried.
        QCOMPARE(ConnectionState, 0);
        QVERIFY(!LogonInProgress);
        QVERIFY(!m()->MyConnection.isOpen());
        QCOMPARE(SettingsIniPath, mainFile);
        return;
    }
    QCOMPARE(outcome, Outcome::LoggedOn);
    QVERIFY(!ProgramTerminating);
    QVERIFY(CloudLogonActive);
    // On success v holds the database account from the contact, not what was typed.
    QCOMPARE(v.userName, account.user());
    QCOMPARE(v.server, QStringLiteral("localhost"));
    QCOMPARE(v.database, m_f->databaseName());
    QCOMPARE(ConnectionState, 1);
    // The users row is found by the e-mail address.
    QCOMPARE(CurrentUserId, 1);
    QCOMPARE(CurrentGroupId, 147);
    QCOMPARE(UserInitials, QStringLiteral("HS"));
    QVERIFY(!IsAdministrator);
    QCOMPARE(m_f->scalar(QStringLiteral("SELECT logoncount FROM users WHERE id=1")).toInt(), 1);
    QVERIFY(LogonFixture::logTexts().contains(QStringLiteral("SQLUNIT: Hent bruker i skyen: "
                                                             "hakon@fjordlys.no")));
    QVERIFY(m()->OrderTable->isActive());
    QVERIFY(!logText().contains(account.password()));

    // "Husk pålogging": the main file got what was typed, the business's own file the
    // e-mail address with the hosted server and database.
    QCOMPARE(SettingsIniPath,
             EtcFolder + QStringLiteral("localhost_") + m_f->databaseName() +
                     QStringLiteral(".ini"));
    // The business's file holds the e-mail address, the scrambled central password and the
    // contact's server and database.
    RegSetSection(QStringLiteral("RAVLO_SQL"));
    QCOMPARE(RegReadString(QStringLiteral("Username")), QStringLiteral("hakon@fjordlys.no"));
    QCOMPARE(RegReadString(QStringLiteral("Servername")), QStringLiteral("localhost"));
    QCOMPARE(RegReadString(QStringLiteral("Database")), m_f->databaseName());
    QCOMPARE(UnscramblePassword(RegReadString(QStringLiteral("Password"))),
             QStringLiteral("hemmelig"));
    RegDefaultSection();
    // The main file is read straight from disk and shows the typed server and the slow line turned
    // on.
    IniFile main;
    QVERIFY(main.load(mainFile));
    QCOMPARE(main.value(QStringLiteral("RAVLO_SQL"), QStringLiteral("Username")),
             QStringLiteral("hakon@fjordlys.no"));
    QCOMPARE(main.value(QStringLiteral("RAVLO_SQL"), QStringLiteral("Servername")),
             QStringLiteral("skrevet.example.no"));
    QCOMPARE(main.value(QStringLiteral("STANDARD"), QStringLiteral("SQL_SlowLine")),
             QStringLiteral("1"));
}

// An e-mail address with no users row logs on without rights. This differs from the administrator
// mode of a by-name account without a row.
void TestLogon::emailWithoutUsersRowHasNoRights()
{
    TestDbAccount account(m_f->databaseName());
    QVERIFY2(account.isValid(), qPrintable(account.error()));
    CentralTestServer central;
    QVERIFY2(central.isValid(), qPrintable(central.error()));
    central.pointSettingsHere();
    central.addContact(QStringLiteral("ny@fjordlys.no"), QStringLiteral("hemmelig"), 1,
                       central.addCompany(QStringLiteral("Fjordlys Elektro AS")),
                       QStringLiteral("localhost"), m_f->databaseName(), account.user(),
                       account.password());
    // The business's own file keeps the log on after the e-mail log-on.
    IniFile business;
    // The same path the settings move to after an e-mail log-on, for this test's database.
    business.setPath(EtcFolder + QStringLiteral("localhost_") + m_f->databaseName() +
                     QStringLiteral(".ini"));
    business.setValue(QStringLiteral("STANDARD"), QStringLiteral("LogToFile"), QStringLiteral("1"));
    QVERIFY(business.save());
    DatabaseLogon logon(m());
    LogonValues v;
    v.userName = QStringLiteral("ny@fjordlys.no");
    v.password = QStringLiteral("hemmelig");
    QCOMPARE(logon.ConnectButtonClick(v), Outcome::LoggedOn);
    QVERIFY(!IsAdministrator);
    QCOMPARE(CurrentUserId, 0);
    QCOMPARE(CurrentGroupId, 147);
    // With empty rights no table can be read, so OrderTable stays closed.
    QVERIFY(UserRights.isEmpty());
    QVERIFY(!HasReadRight(QStringLiteral("orders")));
    QVERIFY(!m()->OrderTable->isActive());
    QVERIFY(LogonFixture::logTexts().contains(
            QStringLiteral("WARNING: Fant ingen rad i tabellen users med epostadressen "
                           "ny@fjordlys.no, logger på uten rettigheter")));
}

void TestLogon::emailWithoutCentralServerEndsProgram()
{
    // The installed defaults name no central server.
    DatabaseLogon logon(m());
    // programEnding must fire exactly once as the log-on gives up.
    QSignalSpy ending(&logon, &DatabaseLogon::programEnding);
    LogonValues v;
    v.userName = QStringLiteral("kari@firma.no");
    v.password = QStringLiteral("hemmelig");
    QCOMPARE(logon.ConnectButtonClick(v), Outcome::ProgramEnds);
    QVERIFY(ProgramTerminating);
    QCOMPARE(ending.size(), 1);
    QCOMPARE(m_f->prompt().messages,
             QStringList {QStringLiteral("Får ikke kontakt med den sentrale serveren. Pålogging "
                                         "med epostadresse er ikke mulig nå.")});
    QVERIFY(LogonFixture::logTexts().contains(
            QStringLiteral("SQLUNIT: FEIL, KAN IKKE KOBLE TIL DATABASE")));
}

// With autologon and a saved log-on, DataModuleCreate logs on without showing the window.
void TestLogon::autologonWithoutWindow()
{
    TestDbAccount account(m_f->databaseName());
    QVERIFY2(account.isValid(), qPrintable(account.error()));
    // Saves user, password, server and database as a saved log-on.
    LogonFixture::saveLogon(account.user(), account.password(), TestDatabase::socketPath(),
                            m_f->databaseName());
    // ProgramWindowMode 2 and SQL_SlowLine are read by the automatic log-on. The checks show mode
    // 2 gives Win7 while the slow line does not turn on compression.
    RegWriteBool(QStringLiteral("autologon"), true);
    RegWriteInt(QStringLiteral("ProgramWindowMode"), 2);
    RegWriteBool(QStringLiteral("SQL_SlowLine"), true);
    int windows = 0;
    // Counts calls of the window hook; any call would mean the window was shown.
    SetLogonWindowHook([&windows](TDatabaseModule *) { ++windows; });
    m()->DataModuleCreate();
    // Cleared before windows goes out of scope, since the hook captures it by reference.
    SetLogonWindowHook({});

    QCOMPARE(windows, 0);
    QCOMPARE(ConnectionState, 1);
    QCOMPARE(WindowModeName, QStringLiteral("Win7"));
    QCOMPARE(LogonUserName, account.user());
    // The account has no users row, so this is administrator mode, as in
    // accountWithoutUsersRowIsAdministrator.
    QVERIFY(IsAdministrator);
    QVERIFY(m()->InvoiceTable->isActive());
    // The automatic log-on leaves compression as designed.
    QVERIFY(!m()->MyConnection.connectOptions().contains(QStringLiteral("CLIENT_COMPRESS")));
    QVERIFY(LogonFixture::logTexts().contains(QStringLiteral("Innlogging ferdig")));
    QVERIFY(!logText().contains(account.password()));
}

void TestLogon::failedAutologonEndsProgram()
{
    TestDbAccount account(m_f->databaseName());
    QVERIFY2(account.isValid(), qPrintable(account.error()));
    // A saved log-on with a wrong password, so the automatic log-on is refused.
    LogonFixture::saveLogon(account.user(), QStringLiteral("feil"), TestDatabase::socketPath(),
                            m_f->databaseName());
    RegWriteBool(QStringLiteral("autologon"), true);
    // DataModuleCreate returns after the failure; the checks then read its state.
    m()->DataModuleCreate();
    QCOMPARE(ConnectionState, -1);
    // Nothing to work on without a log-on: the program ends after its message.
    QVERIFY(ProgramTerminating);
    // One Norwegian message; the server's own words go to the log.
    QCOMPARE(m_f->prompt().messages,
             QStringList {QStringLiteral("Pålogging avvist av databaseserveren %1: feil "
                                         "brukernavn eller passord.")
                                  .arg(TestDatabase::socketPath())});
    QVERIFY(logText().contains(QStringLiteral("Access denied")));
    QVERIFY(LogonFixture::logTexts().contains(QStringLiteral("DB: Kan ikke koble til ") +
                                              TestDatabase::socketPath()));
}

// The real program, its automatic log-on aimed at a database server that is not running.
void TestLogon::programEndsWhenTheServerIsDown()
{
    // The program gets a temporary home, working folder and APPDATA, so its settings and log stay
    // apart from the test's.
    QTemporaryDir home;
    const QString cwd = home.path() + QStringLiteral("/cwd");
    QVERIFY(QDir().mkpath(cwd));
    IniFile ini;
    // The settings file sits in the working folder the program is started in.
    ini.setPath(cwd + QStringLiteral("/pluvento.ini"));
    ini.setValue(QStringLiteral("INI_SELF"), QStringLiteral("MODIFIED_TIME"),
                 QStringLiteral("01.01.2020 10:00:00"));
    ini.setValue(QStringLiteral("STANDARD"), QStringLiteral("NimbraConfig"), QStringLiteral("0"));
    ini.setValue(QStringLiteral("STANDARD"), QStringLiteral("LogToFile"), QStringLiteral("1"));
    ini.setValue(QStringLiteral("STANDARD"), QStringLiteral("autologon"), QStringLiteral("1"));
    ini.setValue(QStringLiteral("RAVLO_SQL"), QStringLiteral("Username"), QStringLiteral("root"));
    // The socket of a stopped private server: the folder is there, the server is not.
    const QString socket = home.path() + QStringLiteral("/mysql.sock");
    ini.setValue(QStringLiteral("RAVLO_SQL"), QStringLiteral("Servername"), socket);
    ini.setValue(QStringLiteral("RAVLO_SQL"), QStringLiteral("Database"),
                 QStringLiteral("brevandolin"));
    QVERIFY(ini.save());

    // settleMs is the time given to the program before the stop request is sent.
    ProgramRun run;
    run.workingFolder = cwd;
    run.environment.insert(QStringLiteral("APPDATA"), home.path() + QStringLiteral("/appdata"));
    run.environment.insert(QStringLiteral("HOME"), home.path());
    run.environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    run.environment.insert(QStringLiteral("USER"), QStringLiteral("tester"));
    // The stop request closes the message the failed log-on shows.
    run.settleMs = 1500;
    // Starts the built program with no arguments; on failure its output is printed.
    QVERIFY2(run.run({}), qPrintable(run.output));

    // The program's log file under the APPDATA given above.
    QFile log(home.path() + QStringLiteral("/appdata/Pluvento/log/brevandolin6.log"));
    QVERIFY(log.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(log.readAll());
    QVERIFY2(text.contains(QStringLiteral("DB: Kan ikke koble til ") + socket), qPrintable(text));
    // No main window over a program that has no database.
    QVERIFY2(!text.contains(QStringLiteral("Viser hovedmeny")), qPrintable(text));
    QVERIFY2(!text.contains(QStringLiteral("Innlogging ferdig")), qPrintable(text));
}

// Without autologon, DataModuleCreate calls the window hook with its module and leaves
// ConnectionState at 0.
void TestLogon::withoutAutologonTheWindowShows()
{
    TDatabaseModule *shownFor = nullptr;
    SetLogonWindowHook([&shownFor](TDatabaseModule *module) { shownFor = module; });
    RegWriteBool(QStringLiteral("Arbeid_ToDesimaler"), true);
    m()->DataModuleCreate();
    // Cleared before shownFor goes out of scope, since the hook captures it by reference.
    SetLogonWindowHook({});
    QCOMPARE(shownFor, m());
    QCOMPARE(ConnectionState, 0);
}

void TestLogon::cancelEndsProgram()
{
    DatabaseLogon logon(m());
    QSignalSpy ending(&logon, &DatabaseLogon::programEnding);
    // Cancel with no log-on tried must end the program through programEnding and write nothing to
    // the log.
    logon.Cancel();
    QVERIFY(ProgramTerminating);
    QCOMPARE(ending.size(), 1);
    QCOMPARE(ConnectionState, 0);
    QVERIFY(LogLines.isEmpty());
}

// Runs the built program with a correct saved log-on and autologon. It waits for the users row to
// count the log-on, then asks the program to close, and checks a normal exit and the log-on lines
// in its log file.
void TestLogon::programLogsOnByItself()
{
    TestDbAccount account(m_f->databaseName());
    QVERIFY2(account.isValid(), qPrintable(account.error()));
    // Row 1 gets the account's name, so its logoncount shows when the log-on has got that far.
    QVERIFY(m_f->exec(
            QStringLiteral("UPDATE users SET username='%1' WHERE id=1").arg(account.user())));

    QTemporaryDir home;
    const QString cwd = home.path() + QStringLiteral("/cwd");
    QVERIFY(QDir().mkpath(cwd));
    IniFile ini;
    ini.setPath(cwd + QStringLiteral("/pluvento.ini"));
    ini.setValue(QStringLiteral("INI_SELF"), QStringLiteral("MODIFIED_TIME"),
                 QStringLiteral("01.01.2020 10:00:00"));
    ini.setValue(QStringLiteral("STANDARD"), QStringLiteral("NimbraConfig"), QStringLiteral("0"));
    ini.setValue(QStringLiteral("STANDARD"), QStringLiteral("LogToFile"), QStringLiteral("1"));
    ini.setValue(QStringLiteral("STANDARD"), QStringLiteral("autologon"), QStringLiteral("1"));
    ini.setValue(QStringLiteral("RAVLO_SQL"), QStringLiteral("Username"), account.user());
    // Stored scrambled, the same form a saved log-on uses.
    ini.setValue(QStringLiteral("RAVLO_SQL"), QStringLiteral("Password"),
                 ScramblePassword(account.password()));
    ini.setValue(QStringLiteral("RAVLO_SQL"), QStringLiteral("Servername"),
                 TestDatabase::socketPath());
    ini.setValue(QStringLiteral("RAVLO_SQL"), QStringLiteral("Database"), m_f->databaseName());
    QVERIFY(ini.save());

    // QProcess is used directly so the test can watch the database while the program runs.
    QProcess program;
    program.setProgram(ProgramRun::builtProgram());
    program.setWorkingDirectory(cwd);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("APPDATA"), home.path() + QStringLiteral("/appdata"));
    env.insert(QStringLiteral("HOME"), home.path());
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("USER"), QStringLiteral("tester"));
    program.setProcessEnvironment(env);
    // Output and errors in one channel, printed when the exit code is not 0.
    program.setProcessChannelMode(QProcess::MergedChannels);
    program.start();
    QVERIFY(program.waitForStarted());
    // The users row counts the log-on; the program is then asked to close as the desktop
    // would, and finishes its log-on first.
    QTRY_VERIFY_WITH_TIMEOUT(
            m_f->scalar(QStringLiteral("SELECT logoncount FROM users WHERE id=1")).toInt() == 1 ||
                    program.state() == QProcess::NotRunning,
            60000);
    // If the wait ended because the program exited, this fails, telling an early exit apart from a
    // counted log-on.
    QCOMPARE(program.state(), QProcess::Running);
    // The close request a desktop sends; the program must finish its log-on and exit normally with
    // code 0.
    program.terminate();
    QVERIFY(program.waitForFinished(30000));
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QVERIFY2(program.exitCode() == 0, program.readAll().constData());

    QFile log(home.path() + QStringLiteral("/appdata/Pluvento/log/brevandolin6.log"));
    QVERIFY(log.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(log.readAll());
    // Each entry ends in CRLF, with a space before the text, so whole lines are matched and not
    // parts of longer ones.
    for (const char *line : {" Kobler til databaseserver\r\n", " Henter brukerdata\r\n",
                             " Henter tabeller\r\n", " Innlogging ferdig\r\n"})
        QVERIFY2(text.contains(QString::fromUtf8(line)), qPrintable(text));
    QVERIFY(!text.contains(QStringLiteral("DB: Kan ikke koble til")));
    QVERIFY(!text.contains(account.password()));
    // Still 1 after the program ended, so it counted only one log-on.
    QCOMPARE(m_f->scalar(QStringLiteral("SELECT logoncount FROM users WHERE id=1")).toInt(), 1);
}

// QTEST_MAIN makes main() for this class; the moc include is needed because Q_OBJECT is declared
// in this .cpp.
QTEST_MAIN(TestLogon)
#include "tst_logon.moc"
