/*
 * Tests the first-use set-up in two ways: by calling its static helpers directly, and by running
 * the set-up program as a child process against temporary data folders, each with its own private
 * database server. Every process run goes through runSetup, which fixes the data folder, the login
 * name and, optionally, the runtime folder, then waits for the program to finish. The database
 * checks afterwards open their own named connections to the private server's socket and remove
 * them once their query objects are gone. Some tests change APPDATA and XDG_RUNTIME_DIR inside the
 * test process itself, so init and cleanup save and restore both variables around every test
 * function. A StopsServer object stops any server a test started when the test function returns,
 * including after a failed check.
 */
#include "core/AccessRights.h"
#include "core/BasicRoutines.h"
#include "core/FirstUseSetup.h"
#include "core/LogonState.h"
#include "core/SqlDump.h"
#include "core/TradeKinds.h"
#include "platform/DbConnection.h"
#include "platform/IniFile.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

// The first-use set-up: the private database server under the user's data folder, the
// business database with the first user, and the log-on settings. The set-up program runs
// for real against a temporary data folder and its own private server.
class TestFirstUseSetup : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Qt Test runs this before each test function. It records whether each variable was set at
    // all, not only its value, so cleanup can tell an unset variable from one set to an empty
    // string.
    void init();
    // Qt Test runs this after each test function, including one whose check failed. It puts both
    // variables back as init found them.
    void cleanup();

    // Checks the rights text the set-up's user is given: its line count, the order of some lines
    // and the full right on each listed area.
    void rightsTextHasEveryArea();
    // Rows of logins with the account name, real name and initials the set-up must derive from
    // each.
    void namesFromTheLogin_data();
    void namesFromTheLogin();
    // Checks the length, character set, variation and scramble round trip of generated passwords.
    void randomPasswords();
    // Checks that a data folder too long for a socket path gets a short link in the runtime
    // folder.
    void shortLinkForALongDataFolder();

    // The longest flow. A first run creates everything; the test then damages the result the way
    // older set-ups left it; a second run must repair only that damage; a third run handles a
    // copied database.
    void setUpOnFirstUseAndLeaveAlone();
    // Checks the short link from a full run, and that a new session's runtime folder gets a new
    // link to the same server.
    void setUpThroughAShortLink();
    // A settings file naming a remote server must stop the set-up from making a private one.
    void sharedServerStartsNothing();
    // A server script path that does not exist must make the run fail before any settings are
    // written.
    void missingServerScript();
    // Checks sample data loading, the main program's log-on, refusal to load into a database that
    // already has data, and creation of stock location tables.
    void sampleBusinessForANewcomer();
    // Checks that sample settings are added only for keys the settings file lacks.
    void sampleSettingsOnlyWhereMissing();

private:
    // The outcome of one run of the set-up program.
    struct Run
    {
        // Stays -1 when the program could not start, did not finish within the wait, or ended
        // abnormally. Checks for exit code 0 or 1 therefore fail in those cases too.
        int exitCode = -1;
        // Standard output and standard error merged, so the program's own error text appears in a
        // failed check's message.
        QString output;
    };
    // Runs the set-up program once, with appData as APPDATA and workingFolder as its working
    // directory, and waits for it to end. runtimeFolder replaces XDG_RUNTIME_DIR only when it is
    // not empty.
    Run runSetup(const QString &appData, const QString &workingFolder,
                 const QStringList &arguments = {}, const QString &runtimeFolder = {}) const;
    // The set-up binary under BV_BINARY_DIR. With that variable unset the path starts at the root
    // folder and the run ends with exit code -1.
    static QString setupProgram();
    // The server control script in the source tree, which is passed to the set-up with --dbserver
    // and also called directly to stop servers.
    static QString serverScript();
    // Used to prove that a run left a settings file unchanged byte for byte.
    static QByteArray fileHash(const QString &path);
    // A connection as the set-up's account of the login "ola.nordmann" to a database of the
    // private server in dbFolder.
    static Result logOnAsTheUser(const QString &connection, const QString &dbFolder,
                                 const QString &database, const QString &password);

    // APPDATA as it was before the test, restored by cleanup only when m_hadAppData is true.
    QByteArray m_oldAppData;
    // XDG_RUNTIME_DIR as it was before the test, restored by cleanup only when m_hadRuntime is
    // true.
    QByteArray m_oldRuntime;
    bool m_hadAppData = false;
    bool m_hadRuntime = false;
};

// Stops a private server the test started, however the test ends.
class StopsServer
{
public:
    // folder is the path handed to the script's stop command. Tests pass either the real server
    // folder or the short link to it, whichever the server was started through.
    explicit StopsServer(const QString &folder) : m_folder(folder) { }
    // Runs the stop script through bash and ignores its exit code, so a test whose server never
    // started still ends without an extra failure. The script path is built from BV_SOURCE_DIR
    // here because serverScript is a private member of the test class.
    ~StopsServer()
    {
        QProcess::execute(
                QStringLiteral("bash"),
                {qEnvironmentVariable("BV_SOURCE_DIR") + QStringLiteral("/scripts/dbserver.sh"),
                 QStringLiteral("stop"), m_folder});
    }
    // Copying is deleted so that each object issues exactly one stop, from its own destructor.
    StopsServer(const StopsServer &) = delete;
    StopsServer &operator=(const StopsServer &) = delete;

private:
    // The folder given to the stop command.
    QString m_folder;
};

void TestFirstUseSetup::init()
{
    // qgetenv alone returns an empty array both for an unset variable and for one set to an empty
    // value, so the set state is recorded separately.
    m_hadAppData = qEnvironmentVariableIsSet("APPDATA");
    m_oldAppData = qgetenv("APPDATA");
    m_hadRuntime = qEnvironmentVariableIsSet("XDG_RUNTIME_DIR");
    m_oldRuntime = qgetenv("XDG_RUNTIME_DIR");
}

void TestFirstUseSetup::cleanup()
{
    // Unsetting a variable that was not set before keeps a later test's privateServer from seeing
    // a folder this test made, which its QTemporaryDir has already deleted.
    if (m_hadAppData)
        qputenv("APPDATA", m_oldAppData);
    else
        qunsetenv("APPDATA");
    if (m_hadRuntime)
        qputenv("XDG_RUNTIME_DIR", m_oldRuntime);
    else
        qunsetenv("XDG_RUNTIME_DIR");
}

QString TestFirstUseSetup::setupProgram()
{
    // The set-up program's binary under BV_BINARY_DIR.
    return qEnvironmentVariable("BV_BINARY_DIR") + QStringLiteral("/src/brevandolin6-oppsett");
}

QString TestFirstUseSetup::serverScript()
{
    // The server control script under BV_SOURCE_DIR.
    return qEnvironmentVariable("BV_SOURCE_DIR") + QStringLiteral("/scripts/dbserver.sh");
}

QByteArray TestFirstUseSetup::fileHash(const QString &path)
{
    // Hashes the whole file contents read at once. SHA-1 is enough here because the hash is only
    // compared for equality.
    QFile f(path);
    // An unreadable or missing file gives an empty array, so two missing files compare as equal.
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray();
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha1);
}

Result TestFirstUseSetup::logOnAsTheUser(const QString &connection, const QString &dbFolder,
                                         const QString &database, const QString &password)
{
    // The server field holds the socket path "<dbFolder>/s", the same value the set-up writes as
    // Servername when no link is used.
    DbConnection::Settings s;
    s.server = dbFolder + QStringLiteral("/s");
    s.database = database;
    s.user = QStringLiteral("ola.nordmann");
    s.password = password;
    // Registers the connection under the given name. Callers remove it with
    // QSqlDatabase::removeDatabase after closing it.
    return DbConnection::open(connection, s);
}

TestFirstUseSetup::Run TestFirstUseSetup::runSetup(const QString &appData,
                                                   const QString &workingFolder,
                                                   const QStringList &arguments,
                                                   const QString &runtimeFolder) const
{
    // The process object lives only for this call.
    QProcess p;
    // Starts from the test's own environment so PATH and the rest still reach the program and the
    // server script it runs.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("APPDATA"), appData);
    // Without a runtime folder the test process's XDG_RUNTIME_DIR passes through unchanged.
    if (!runtimeFolder.isEmpty())
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtimeFolder);
    // USER is forced and LOGNAME removed, so the login the set-up derives the account, real name
    // and initials from is always ola.nordmann, whichever of the two variables it reads.
    env.insert(QStringLiteral("USER"), QStringLiteral("ola.nordmann"));
    env.remove(QStringLiteral("LOGNAME"));
    p.setProcessEnvironment(env);
    p.setWorkingDirectory(workingFolder);
    // Merges both output channels so a single readAll collects everything the program printed.
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(setupProgram(), arguments);
    Run r;
    // The finish wait is 240000 ms, four minutes, to leave room for a server to initialise its
    // data folder and start. If either wait fails, r is returned with exit code -1 and empty
    // output.
    if (!p.waitForStarted() || !p.waitForFinished(240000))
        return r;
    // A crash counts as -1 even though exitCode may still hold a value.
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    // After the process has finished, readAll returns everything it wrote to the merged channel.
    r.output = QString::fromUtf8(p.readAll());
    return r;
}

void TestFirstUseSetup::rightsTextHasEveryArea()
{
    // SkipEmptyParts drops the empty piece after the final CRLF, so lines holds only the rights
    // lines.
    const QStringList lines =
            FirstUseSetup::fullRightsText().split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    // 27 lines are the 24 areas listed below plus "offer", "certificate" and "file".
    QCOMPARE(lines.size(), 27);
    QCOMPARE(lines.first(), QStringLiteral("offer=RWDIAF;"));
    QCOMPARE(lines.at(25), QStringLiteral("certificate=RWDIAF;"));
    // The last area holds only the right O, while every other checked area holds all six letters
    // RWDIAF.
    QCOMPARE(lines.last(), QStringLiteral("file=O;"));
    // contains does not check position, so these 24 areas may appear anywhere between the first
    // line and the lines fixed at index 25 and at the end.
    for (const char *area :
         {"orders",     "po",          "invoice",  "items",   "calendar",    "project",
          "subproject", "document",    "news",     "asset",   "jobs",        "package",
          "product",    "productview", "accounts", "entries", "groups",      "users",
          "banner",     "company",     "contact",  "task",    "participant", "deviations"})
        QVERIFY2(lines.contains(QString::fromLatin1(area) + QStringLiteral("=RWDIAF;")), area);
    // Split with SkipEmptyParts cannot show whether the last line is terminated, so the terminator
    // is checked on the raw text.
    QVERIFY(FirstUseSetup::fullRightsText().endsWith(QLatin1String("\r\n")));
}

void TestFirstUseSetup::namesFromTheLogin_data()
{
    // Each row gives a login and the three values derived from it.
    QTest::addColumn<QString>("login");
    QTest::addColumn<QString>("account");
    QTest::addColumn<QString>("realName");
    QTest::addColumn<QString>("initials");
    // Dots, hyphens and underscores split the login into name parts. Each part is capitalised for
    // the real name and gives its first letter to the initials: "ola.nordmann" gives "ON".
    QTest::newRow("first and last name") << "ola.nordmann"
                                         << "ola.nordmann"
                                         << "Ola Nordmann"
                                         << "ON";
    // With a single name part, the initials are its first two letters in upper case: "kari" gives
    // "KA".
    QTest::newRow("one name") << "kari"
                              << "kari"
                              << "Kari"
                              << "KA";
    // "per-arne_olsen" splits into three parts, giving "Per Arne Olsen" and one initial from each
    // part, "PAO".
    QTest::newRow("three parts") << "per-arne_olsen"
                                 << "per-arne_olsen"
                                 << "Per Arne Olsen"
                                 << "PAO";
    // Logins that match the server's own accounts get the prefix "bv_" in the account name only;
    // the real name and initials come from the login as usual.
    QTest::newRow("the server's administrator") << "root"
                                                << "bv_root"
                                                << "Root"
                                                << "RO";
    QTest::newRow("the server's own account") << "mysql"
                                              << "bv_mysql"
                                              << "Mysql"
                                              << "MY";
    // A character outside ASCII becomes "_" in the account name, while the real name and initials
    // keep it, upper-cased to "Å".
    QTest::newRow("letters outside ASCII") << QString::fromUtf8("åse") << "_se"
                                           << QString::fromUtf8("Åse") << QString::fromUtf8("ÅS");
    // The quote is replaced by "_" in the account name and splits the name parts, so the real name
    // is "O Neil" and the initials are "ON".
    QTest::newRow("quote") << "o'neil"
                           << "o_neil"
                           << "O Neil"
                           << "ON";
    // A 40-letter login keeps its first 30 characters in the account name. The real name keeps all
    // 40 with only the first letter capitalised, and as a single part it gives the initials "AA".
    QTest::newRow("too long") << QString(40, QLatin1Char('a')) << QString(30, QLatin1Char('a'))
                              << QStringLiteral("A") + QString(39, QLatin1Char('a')) << "AA";
}

// Each row checks all three derivations against the same login.
void TestFirstUseSetup::namesFromTheLogin()
{
    QFETCH(QString, login);
    QFETCH(QString, account);
    QFETCH(QString, realName);
    QFETCH(QString, initials);
    QCOMPARE(FirstUseSetup::accountNameFor(login), account);
    QCOMPARE(FirstUseSetup::realNameFor(login), realName);
    QCOMPARE(FirstUseSetup::initialsFor(login), initials);
}

void TestFirstUseSetup::randomPasswords()
{
    // Two calls are compared to catch a generator that returns a constant value.
    const QString a = FirstUseSetup::randomPassword();
    const QString b = FirstUseSetup::randomPassword();
    QCOMPARE(a.size(), 20);
    QVERIFY(a != b);
    // Every character must be an ASCII letter or digit; c.unicode() < 128 rules out letters such
    // as "å", which isLetterOrNumber also accepts.
    for (const QChar c : a)
        QVERIFY(c.isLetterOrNumber() && c.unicode() < 128);
    // The password must survive being scrambled for the settings file and unscrambled again.
    QCOMPARE(UnscramblePassword(ScramblePassword(a)), a);
}

void TestFirstUseSetup::shortLinkForALongDataFolder()
{
    // The 90-character folder name below makes "<appData>/Pluvento/db/s" longer than the 100-byte
    // limit checked at the end of this block.
    QTemporaryDir dir;
    QTemporaryDir runtime;
    const QString appData = dir.path() + QLatin1Char('/') + QString(90, QLatin1Char('d'));
    // privateServer reads these variables from the test process itself, so they are set here;
    // cleanup puts them back afterwards.
    qputenv("APPDATA", QFile::encodeName(appData));
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));

    // Nothing is created yet; this call only works out the paths.
    const FirstUseSetup::PrivateServer server = FirstUseSetup::privateServer();
    // folder is where the server's files live, under the data folder.
    QCOMPARE(server.folder, appData + QStringLiteral("/Pluvento/db"));
    // viaLink is true because the direct socket path would be too long.
    QVERIFY(server.viaLink);
    QVERIFY(server.serverFolder.startsWith(runtime.path() + QLatin1Char('/')));
    // The socket is reached through the short serverFolder, not through folder.
    QCOMPARE(server.socketPath, server.serverFolder + QStringLiteral("/s"));
    // Measured in encoded bytes, since the limit applies to the path given to the socket call, not
    // to its character count.
    QVERIFY(QFile::encodeName(server.socketPath).size() <= 100);

    // Creates the link and restricts the real folder to its owner.
    QVERIFY(FirstUseSetup::preparePrivateServer(server));
    QCOMPARE(QFileInfo(server.serverFolder).symLinkTarget(), server.folder);
    // Every group and other permission bit is masked out, so the check passes only when none of
    // them is set.
    QCOMPARE(QFileInfo(server.folder).permissions() &
                     (QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther |
                      QFile::WriteOther | QFile::ExeOther),
             QFile::Permissions());
    QVERIFY(FirstUseSetup::preparePrivateServer(server)); // again: the same link is kept
    // The socket is recognised both through the link and through the real folder.
    QVERIFY(FirstUseSetup::isPrivateSocket(server.socketPath, server));
    QVERIFY(FirstUseSetup::isPrivateSocket(server.folder + QStringLiteral("/s"), server));
    // A host name is never taken for the private socket.
    QVERIFY(!FirstUseSetup::isPrivateSocket(QStringLiteral("db.example.no"), server));
    // The same link made in another session's runtime folder.
    QVERIFY(FirstUseSetup::isPrivateSocket(QStringLiteral("/run/user/4711/") +
                                                   QFileInfo(server.serverFolder).fileName() +
                                                   QStringLiteral("/s"),
                                           server));
    // A link with a different name is not this server's socket, even though it sits in a runtime
    // folder.
    QVERIFY(!FirstUseSetup::isPrivateSocket(QStringLiteral("/run/user/4711/bv-1-x/s"), server));

    // Something else in the link's place is never taken over.
    QVERIFY(QFile::remove(server.serverFolder));
    // A plain directory now stands where the link was.
    QVERIFY(QDir().mkdir(server.serverFolder));
    const Result r = FirstUseSetup::preparePrivateServer(server);
    QVERIFY(!r);
    // The failure message names the path in the way, so the user can find it.
    QVERIFY(r.message().contains(server.serverFolder));
}

void TestFirstUseSetup::setUpOnFirstUseAndLeaveAlone()
{
    // The temporary directory and everything under it are removed when the test returns, after
    // stops has run.
    QTemporaryDir dir;
    const QString appData = dir.path() + QStringLiteral("/appdata");
    const QString dbFolder = appData + QStringLiteral("/Pluvento/db");
    const QString iniPath = appData + QStringLiteral("/Pluvento/etc/pluvento.ini");
    // Declared before the first check, so the server is stopped even if a check below ends the
    // test early.
    StopsServer stops(dbFolder);

    // The script is found beside the program.
    const Run first = runSetup(appData, dir.path());
    // The program's output becomes the failure message, so a failed run shows why.
    QVERIFY2(first.exitCode == 0, qPrintable(first.output));
    QVERIFY(first.output.contains(QStringLiteral("Første oppstart")));

    IniFile ini;
    QVERIFY(ini.load(iniPath));
    // Reads a value from the settings file the first run wrote.
    auto value = [&ini](const char *section, const char *key) {
        return ini.value(QString::fromLatin1(section), QString::fromLatin1(key));
    };
    QCOMPARE(value("RAVLO_SQL", "Username"), QStringLiteral("ola.nordmann"));
    QCOMPARE(value("RAVLO_SQL", "Database"), QStringLiteral("brevandolin"));
    // Without a long data folder the socket sits directly in the server folder, with no link.
    QCOMPARE(value("RAVLO_SQL", "Servername"), dbFolder + QStringLiteral("/s"));
    QCOMPARE(value("STANDARD", "NimbraConfig"), QStringLiteral("0"));
    QCOMPARE(value("STANDARD", "autologon"), QStringLiteral("1"));
    // The defaults of a new settings file came first.
    QCOMPARE(value("STANDARD", "SQL_SlowLine"), QStringLiteral("1"));
    QCOMPARE(value("STANDARD", "Skriver_ToppMarg"), QStringLiteral("10"));
    QVERIFY(!value("INI_SELF", "CREATED_TIME").isEmpty());
    // Password holds the scrambled form; the real password is needed further on to log on as the
    // user.
    const QString stored = value("RAVLO_SQL", "Password");
    const QString password = UnscramblePassword(stored);
    QCOMPARE(password.size(), 20);
    // The stored text differs from the password, so it is not kept in the clear.
    QVERIFY(stored != password);
    // The password must not appear in the run's printed output either.
    QVERIFY(!first.output.contains(password));

    // Only the user reaches the server's folder, and the file with the log-on.
    const QFile::Permissions others = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup |
            QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;
    // Group and other bits are masked out; an empty result means only the owner has access.
    QCOMPARE(QFileInfo(dbFolder).permissions() & others, QFile::Permissions());
    QCOMPARE(QFileInfo(iniPath).permissions() & others, QFile::Permissions());

    // The stored log-on works, and the user's row has every right.
    {
        DbConnection::Settings s;
        s.server = value("RAVLO_SQL", "Servername");
        s.database = value("RAVLO_SQL", "Database");
        s.user = value("RAVLO_SQL", "Username");
        s.password = password;
        const Result r = DbConnection::open(QStringLiteral("logon"), s);
        QVERIFY2(r, qPrintable(r.message()));
        QSqlDatabase db = QSqlDatabase::database(QStringLiteral("logon"), false);
        QSqlQuery q(db);
        // The first run must have made exactly one user row, checked by the q.next() after the
        // last value.
        QVERIFY(q.exec(QStringLiteral("SELECT username, realname, initials, defaultgroup, activ, "
                                      "parameter FROM users")));
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toString(), QStringLiteral("ola.nordmann"));
        QCOMPARE(q.value(1).toString(), QStringLiteral("Ola Nordmann"));
        QCOMPARE(q.value(2).toString(), QStringLiteral("ON"));
        // The user's default group is 100 and the row is active (1).
        QCOMPARE(q.value(3).toInt(), 100);
        QCOMPARE(q.value(4).toInt(), 1);
        // The parameter column holds the rights as bytes, equal to the full rights text after
        // UTF-8 decoding.
        QCOMPARE(QString::fromUtf8(q.value(5).toByteArray()), FirstUseSetup::fullRightsText());
        QVERIFY(!q.next());
        // SHOW GRANTS lists the grants of the account this connection logged on as.
        QVERIFY(q.exec(QStringLiteral("SHOW GRANTS")));
        QStringList grants;
        while (q.next())
            grants << q.value(0).toString();
        const QString all = grants.join(QLatin1Char('\n'));
        QVERIFY2(all.contains(QLatin1String("CREATE USER")), qPrintable(all));
        // Backquotes and ".*" match the form the server prints in grant lines.
        QVERIFY2(all.contains(QLatin1String("ALL PRIVILEGES ON `brevandolin`.*")), qPrintable(all));
        QVERIFY2(all.contains(QLatin1String("WITH GRANT OPTION")), qPrintable(all));
        // The full backup reads the accounts.
        QVERIFY2(all.contains(QLatin1String("GRANT SELECT ON `mysql`.*")), qPrintable(all));
        // "Kjør SQL fra fil" makes the database it fills a backup into.
        QVERIFY2(
                all.contains(QLatin1String("GRANT ALL PRIVILEGES ON `brevandolin\\_gammel\\_%`.*")),
                qPrintable(all));
        // ... and makes the triggers on `items` again, as their own account, on the tables it
        // swaps in.
        QVERIFY2(all.contains(QRegularExpression(QStringLiteral("GRANT [^\n]*SET USER[^\n]* ON "
                                                                "\\*\\.\\* TO"))),
                 qPrintable(all));
        // The rights editor can make the next user.
        QVERIFY2(q.exec(QStringLiteral("CREATE USER 'kari'@'localhost' IDENTIFIED BY 'x'")),
                 qPrintable(q.lastError().text()));
        // Proves that the account can pass rights on the business database to another account, as
        // the rights editor needs.
        QVERIFY2(q.exec(QStringLiteral("GRANT SELECT ON `brevandolin`.* TO 'kari'@'localhost'")),
                 qPrintable(q.lastError().text()));
        // As a database made before the lines were indexed by order.
        QVERIFY2(q.exec(QStringLiteral("ALTER TABLE `items` DROP INDEX `orderid_index`")),
                 qPrintable(q.lastError().text()));
        // As one whose triggers an earlier set-up made as a person's account, and whose
        // "I ordre" earlier versions kept wrong: 5 ordered on an open order, 2 delivered.
        for (const char *sql :
             {"DROP TRIGGER `items_sums_insert`",
              "CREATE TRIGGER `items_sums_insert` AFTER INSERT ON `items` FOR EACH ROW DELETE "
              "FROM `itemsums` WHERE `linkcolumn`='orderid' AND `docid`=NEW.`orderid`",
              "INSERT INTO `product` (productcode, insale) VALUES ('P1', 99)",
              "CREATE TABLE `lager2` LIKE `product`",
              "INSERT INTO `lager2` (productcode, insale) VALUES ('P1', 7), ('P2', 0)",
              "INSERT INTO `orders` (id, status) VALUES (1, 'Pågående')",
              "INSERT INTO `items` (orderid, productcode, itemcount, volume) VALUES "
              "(1, 'P1', 5, 2)"})
            QVERIFY2(q.exec(QString::fromUtf8(sql)), qPrintable(q.lastError().text()));
        // Closing before the block ends leaves removeDatabase nothing open to warn about.
        db.close();
    }
    // Removes the connection name so "logon" could be registered again.
    QSqlDatabase::removeDatabase(QStringLiteral("logon"));
    // As a set-up made before the backup read the accounts.
    {
        // The server's root account over the socket, with no password, which the private server
        // accepts for its local owner.
        DbConnection::Settings s;
        s.server = dbFolder + QStringLiteral("/s");
        s.user = QStringLiteral("root");
        const Result r = DbConnection::open(QStringLiteral("root"), s);
        QVERIFY2(r, qPrintable(r.message()));
        QSqlQuery q(QSqlDatabase::database(QStringLiteral("root"), false));
        // Each REVOKE takes back one grant the first run gave, so the second run has something to
        // restore and report.
        QVERIFY2(q.exec(QStringLiteral("REVOKE SELECT ON `mysql`.* FROM "
                                       "'ola.nordmann'@'localhost'")),
                 qPrintable(q.lastError().text()));
        // As a set-up made before the program restored its backups.
        QVERIFY2(q.exec(QStringLiteral("REVOKE ALL PRIVILEGES ON `brevandolin\\_gammel\\_%`.* "
                                       "FROM 'ola.nordmann'@'localhost'")),
                 qPrintable(q.lastError().text()));
        // As a set-up made before a restore made the triggers again.
        QVERIFY2(q.exec(QStringLiteral("REVOKE SET USER ON *.* FROM 'ola.nordmann'@'localhost'")),
                 qPrintable(q.lastError().text()));
        // As a version that kept the password of the user's account in the row.
        QVERIFY2(q.exec(QStringLiteral("UPDATE `brevandolin`.`users` SET passwd='{hemmelig}', "
                                       "passwdvariant=0")),
                 qPrintable(q.lastError().text()));
        // As a version that stored the settings files in the database with the log-on and the
        // passwords in them.
        QVERIFY2(q.exec(QStringLiteral("UPDATE `brevandolin`.`users` SET inifile='[RAVLO_SQL]\\r\\n"
                                       "Username=ola.nordmann\\r\\nPassword={hemmelig}\\r\\n"
                                       "Database=brevandolin\\r\\n'")),
                 qPrintable(q.lastError().text()));
        // Only "Eget AS" has passwords and a log-on in its settings. The report later counts 1 in
        // the company table, so a company without them is left uncounted.
        QVERIFY2(q.exec(QStringLiteral("INSERT INTO `brevandolin`.`company` (companyname, "
                                       "inifile) VALUES ('Eget AS', '[STANDARD]\\r\\n"
                                       "Firma_Navn=Eget AS\\r\\nSQLUNIT_password={sentral}\\r\\n"
                                       "[SERVER-SETTING-LOG]\\r\\nserver=logg.example.no\\r\\n"
                                       "password={logg}\\r\\n'), ('Uten AS', '[STANDARD]\\r\\n"
                                       "Firma_Navn=Uten AS\\r\\n')")),
                 qPrintable(q.lastError().text()));
        // Closed here, before the block ends, as with the "logon" connection above.
        QSqlDatabase::database(QStringLiteral("root"), false).close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("root"));

    // A later run starts the same server and changes nothing but what older set-ups lack.
    QVERIFY(QProcess::execute(QStringLiteral("bash"),
                              {serverScript(), QStringLiteral("stop"), dbFolder}) == 0);
    // Hashed before the second run, for the comparison after it.
    const QByteArray before = fileHash(iniPath);
    // This time the script path is given explicitly with --dbserver.
    const Run second =
            runSetup(appData, dir.path(), {QStringLiteral("--dbserver"), serverScript()});
    QVERIFY2(second.exitCode == 0, qPrintable(second.output));
    // The set-up must find the server running after starting it itself.
    QVERIFY(second.output.contains(QStringLiteral("Den lokale databaseserveren kjører")));
    QVERIFY2(second.output.contains(QStringLiteral(
                     "Indekser lagt til i databasen brevandolin: items.orderid_index.")),
             qPrintable(second.output));
    QVERIFY2(second.output.contains(QStringLiteral(
                     "Lagrede passord fjernet fra brukertabellen i databasen brevandolin: 1.")),
             qPrintable(second.output));
    QVERIFY2(second.output.contains(QStringLiteral("Databasebrukeren ola.nordmann kan nå lese "
                                                   "brukerkontoene")),
             qPrintable(second.output));
    QVERIFY2(second.output.contains(QStringLiteral("Databasebrukeren ola.nordmann kan nå legge "
                                                   "inn sikkerhetskopier av databasen "
                                                   "brevandolin med «Kjør SQL fra fil».")),
             qPrintable(second.output));
    QVERIFY2(second.output.contains(QStringLiteral("Databasebrukeren ola.nordmann kan nå lage "
                                                   "triggerne som holder summene av "
                                                   "varelinjene")),
             qPrintable(second.output));
    QVERIFY2(second.output.contains(QStringLiteral("Passord og pålogging fjernet fra "
                                                   "innstillingene som er lagret i databasen "
                                                   "brevandolin: 1 i brukertabellen, 1 i "
                                                   "firmatabellen.")),
             qPrintable(second.output));
    // One product corrected in the product table.
    QVERIFY2(second.output.contains(QStringLiteral("«I ordre» er rettet for 1 varer i databasen "
                                                   "brevandolin.")),
             qPrintable(second.output));
    // The extra stock table lager2, made above with LIKE, is corrected as well, and is named in
    // its own message.
    QVERIFY2(second.output.contains(QStringLiteral("«I ordre» er rettet for 1 varer i "
                                                   "lagertabellen lager2 i databasen "
                                                   "brevandolin.")),
             qPrintable(second.output));
    // Repairs happen in the database only; the settings file is byte for byte what the first run
    // wrote.
    QCOMPARE(fileHash(iniPath), before);
    {
        // The password from the first run still works after all the repairs.
        const Result r = logOnAsTheUser(QStringLiteral("again"), dbFolder,
                                        QStringLiteral("brevandolin"), password);
        QVERIFY2(r, qPrintable(r.message()));
        QSqlQuery q(QSqlDatabase::database(QStringLiteral("again"), false));
        // The second run added no user row.
        QVERIFY(q.exec(QStringLiteral("SELECT COUNT(*) FROM users")) && q.next());
        QCOMPARE(q.value(0).toInt(), 1);
        // The password written into the row earlier has been cleared.
        QVERIFY(q.exec(QStringLiteral("SELECT COUNT(*) FROM users WHERE passwd<>''")) && q.next());
        QCOMPARE(q.value(0).toInt(), 0);
        QVERIFY(q.exec(QStringLiteral("SELECT COUNT(*) FROM information_schema.STATISTICS "
                                      "WHERE TABLE_SCHEMA = 'brevandolin' AND TABLE_NAME = "
                                      "'items' AND INDEX_NAME = 'orderid_index'")) &&
                q.next());
        // The dropped index exists again.
        QCOMPARE(q.value(0).toInt(), 1);
        QVERIFY(q.exec(QStringLiteral("SELECT insale FROM product WHERE productcode='P1'")) &&
                q.next());
        // 99 was corrected to 5 ordered minus 2 delivered on the open order, giving 3.
        QCOMPARE(q.value(0).toDouble(), 3.0);
        // Every trigger runs as the account made for them, not as a person's.
        QVERIFY(q.exec(QStringLiteral("SELECT GROUP_CONCAT(DISTINCT DEFINER), COUNT(*) FROM "
                                      "information_schema.TRIGGERS WHERE TRIGGER_SCHEMA = "
                                      "'brevandolin'")) &&
                q.next());
        // GROUP_CONCAT(DISTINCT) returns a single name only when every trigger has that same
        // definer.
        QCOMPARE(q.value(0).toString(), QStringLiteral("brevandolin_itemsums@localhost"));
        // Three triggers in all, including the insert trigger that was remade by hand above.
        QCOMPARE(q.value(1).toInt(), 3);
        QVERIFY(q.exec(QStringLiteral("SHOW GRANTS")));
        QStringList grants;
        while (q.next())
            grants << q.value(0).toString();
        // The revoked SET USER grant is back.
        QVERIFY2(grants.join(QLatin1Char('\n')).contains(QStringLiteral("SET USER")),
                 qPrintable(grants.join(QLatin1Char('\n'))));
        // The program's own backup put back by that account leaves the triggers as they were.
        {
            // Uses the same connection as q, so restoring the backup affects the queries that
            // follow.
            QSqlDatabase db = QSqlDatabase::database(QStringLiteral("again"), false);
            const QString backup = dir.path() + QStringLiteral("/backup.sql");
            // Writes a full backup of the business database to a file in the temporary folder.
            const Result dumped = FullDump(db, backup);
            QVERIFY2(dumped, qPrintable(dumped.message() + dumped.detail()));
            QString text;
            QByteArray bytes;
            SqlDump::BackupMark mark = SqlDump::BackupMark::None;
            // readScriptFile fills in the text, the backup mark and the raw bytes; only the bytes
            // are restored below.
            QVERIFY(SqlDump::readScriptFile(backup, &text, &mark, &bytes));
            // The mark shows the file is a whole-database backup.
            QCOMPARE(mark, SqlDump::BackupMark::Whole);
            SqlDump::RestoredBackup restored;
            // The restore is carried out as the user's own account, not as root.
            const Result put = SqlDump::restoreDatabase(db, bytes, &restored);
            QVERIFY2(put, qPrintable(put.message() + put.detail()));
            // An empty triggersNote means the restore had nothing to report about the triggers.
            QVERIFY2(restored.triggersNote.isEmpty(), qPrintable(restored.triggersNote));
            QVERIFY(q.exec(QStringLiteral("SELECT GROUP_CONCAT(DISTINCT DEFINER), COUNT(*) FROM "
                                          "information_schema.TRIGGERS WHERE TRIGGER_SCHEMA = "
                                          "'brevandolin'")) &&
                    q.next());
            QCOMPARE(q.value(0).toString(), QStringLiteral("brevandolin_itemsums@localhost"));
            QCOMPARE(q.value(1).toInt(), 3);
            // keptIn names the database where the restore kept the earlier contents; it is dropped
            // so it does not count in later checks.
            QVERIFY(q.exec(QStringLiteral("DROP DATABASE `") + restored.keptIn + QLatin1Char('`')));
            // Runs the session preparation again on db before the queries below reuse it.
            DbConnection::prepareSession(db);
        }
        // Succeeds only because the SELECT grant on the mysql schema was given back.
        QVERIFY(q.exec(QStringLiteral("SELECT COUNT(*) FROM mysql.db")));
        // The settings stored in the database keep everything but the log-on and the
        // passwords.
        QVERIFY(q.exec(QStringLiteral("SELECT GROUP_CONCAT(inifile SEPARATOR '|') FROM (SELECT "
                                      "inifile FROM users UNION ALL SELECT inifile FROM "
                                      "company) s")) &&
                q.next());
        const QString stored = q.value(0).toString();
        for (const char *kept : {"Database=brevandolin", "Firma_Navn=Eget AS",
                                 "server=logg.example.no", "Firma_Navn=Uten AS"})
            QVERIFY2(stored.contains(QLatin1String(kept)), qPrintable(stored));
        // "assword" matches "Password", "password" and "SQLUNIT_password" alike, whatever the
        // first letter's case.
        for (const char *gone : {"Username", "assword", "{hemmelig}", "{sentral}", "{logg}"})
            QVERIFY2(!stored.contains(QLatin1String(gone)), qPrintable(stored));
        QSqlDatabase::database(QStringLiteral("again"), false).close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("again"));

    // A copy of the business under another name keeps triggers whose account has its rights
    // on the original only: no line can be written there until the set-up has run for it.
    const QString socket = QStringLiteral("--socket=") + dbFolder + QStringLiteral("/s");
    // Runs one statement as root with the MariaDB client. It returns an empty string on success
    // and the client's merged output otherwise, so a QCOMPARE against an empty string shows the
    // error.
    const auto asRoot = [&socket](const QString &database, const QString &sql) {
        QProcess client;
        client.setProcessChannelMode(QProcess::MergedChannels);
        client.start(QStringLiteral("mariadb"),
                     {socket, QStringLiteral("-uroot"), database, QStringLiteral("-e"), sql});
        client.waitForFinished(60000);
        return client.exitCode() == 0 ? QString() : QString::fromUtf8(client.readAll());
    };
    // Creating a database needs no current database, so database is passed empty.
    QCOMPARE(asRoot(QString(), QStringLiteral("CREATE DATABASE brevkopi")), QString());
    {
        // The dump's standard output feeds the loader's input directly.
        QProcess dump;
        QProcess load;
        // The pipe is set up before either process starts, as QProcess requires.
        dump.setStandardOutputProcess(&load);
        dump.start(QStringLiteral("mariadb-dump"),
                   {socket, QStringLiteral("-uroot"), QStringLiteral("--triggers"),
                    QStringLiteral("brevandolin")});
        load.start(QStringLiteral("mariadb"),
                   {socket, QStringLiteral("-uroot"), QStringLiteral("brevkopi")});
        // Both waits must succeed, the dump first and then the loader, which ends when its input
        // closes.
        QVERIFY(dump.waitForFinished(60000) && load.waitForFinished(60000));
        // Exit codes are never negative, so a sum of zero means both succeeded.
        QCOMPARE(dump.exitCode() + load.exitCode(), 0);
    }
    // An order line for the copy's order 1 and product P1, which fires the insert trigger.
    const QString line = QStringLiteral("INSERT INTO items (orderid, productcode, itemcount) "
                                        "VALUES (1, 'P1', 1)");
    // Root can insert, but the trigger runs as its own account, which has no rights on the copy,
    // so the statement is denied.
    QVERIFY(asRoot(QStringLiteral("brevkopi"), line)
                    .contains(QLatin1String("TRIGGER command "
                                            "denied")));
    IniFile copy;
    QVERIFY(copy.load(iniPath));
    // Points the settings at the copy, so the next run works on that database.
    copy.setValue(QStringLiteral("RAVLO_SQL"), QStringLiteral("Database"),
                  QStringLiteral("brevkopi"));
    // Saves back to iniPath, the file that load read.
    QVERIFY(copy.save());
    const Run forCopy =
            runSetup(appData, dir.path(), {QStringLiteral("--dbserver"), serverScript()});
    QVERIFY2(forCopy.exitCode == 0, qPrintable(forCopy.output));
    // The run grants the user every right on the copy.
    QVERIFY2(forCopy.output.contains(QStringLiteral("Databasebrukeren ola.nordmann har nå alle "
                                                    "rettigheter i databasen brevkopi.")),
             qPrintable(forCopy.output));
    {
        const Result r = logOnAsTheUser(QStringLiteral("copy"), dbFolder,
                                        QStringLiteral("brevkopi"), password);
        QVERIFY2(r, qPrintable(r.message()));
        QSqlQuery q(QSqlDatabase::database(QStringLiteral("copy"), false));
        // The same line that was denied above now goes in.
        QVERIFY2(q.exec(line), qPrintable(q.lastError().text()));
        QSqlDatabase::database(QStringLiteral("copy"), false).close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("copy"));
}

void TestFirstUseSetup::setUpThroughAShortLink()
{
    // Three separate folders: the data folder, the first session's runtime folder, and a later
    // one.
    QTemporaryDir dir;
    QTemporaryDir runtime;
    QTemporaryDir laterRuntime;
    // A 90-character folder name forces the set-up to use a short link.
    const QString appData = dir.path() + QLatin1Char('/') + QString(90, QLatin1Char('d'));
    const QString iniPath = appData + QStringLiteral("/Pluvento/etc/pluvento.ini");

    // The first session's runtime folder is given explicitly.
    const Run first = runSetup(appData, dir.path(), {}, runtime.path());
    IniFile ini;
    ini.load(iniPath);
    // The socket path the set-up wrote, taken from the settings.
    const QString socket = ini.value(QStringLiteral("RAVLO_SQL"), QStringLiteral("Servername"));
    // The socket's parent folder is the link, so the server is stopped through it.
    const QString link = QFileInfo(socket).path();
    // Created before the exit code is checked, so the server is stopped even when that check
    // fails.
    StopsServer stops(link);
    QVERIFY2(first.exitCode == 0, qPrintable(first.output));
    // The link is named with the "bv-" prefix inside the runtime folder.
    QVERIFY(socket.startsWith(runtime.path() + QStringLiteral("/bv-")));
    QVERIFY(QFile::encodeName(socket).size() <= 100);
    // The server's files live in the data folder; the link only makes the path short.
    QVERIFY(QFileInfo::exists(appData + QStringLiteral("/Pluvento/db/data/mysql")));
    QCOMPARE(QFileInfo(link).symLinkTarget(), appData + QStringLiteral("/Pluvento/db"));

    // A session with another runtime folder reaches the same server through a new link.
    QVERIFY(QProcess::execute(QStringLiteral("bash"),
                              {serverScript(), QStringLiteral("stop"), link}) == 0);
    // A new runtime folder, as in a new session.
    const Run second = runSetup(appData, dir.path(), {}, laterRuntime.path());
    // A link with the same name is expected in the new runtime folder, and the comparison below
    // confirms it.
    StopsServer stopsLater(laterRuntime.path() + QLatin1Char('/') + QFileInfo(link).fileName());
    QVERIFY2(second.exitCode == 0, qPrintable(second.output));
    ini.load(iniPath);
    const QString moved = ini.value(QStringLiteral("RAVLO_SQL"), QStringLiteral("Servername"));
    // The settings now point at the socket through the new link.
    QCOMPARE(moved,
             laterRuntime.path() + QLatin1Char('/') + QFileInfo(link).fileName() +
                     QStringLiteral("/s"));
    // The socket exists, so the server really started through the new link.
    QVERIFY(QFileInfo::exists(moved));
    // The user is unchanged; only the server path moved.
    QCOMPARE(ini.value(QStringLiteral("RAVLO_SQL"), QStringLiteral("Username")),
             QStringLiteral("ola.nordmann"));
}

void TestFirstUseSetup::sharedServerStartsNothing()
{
    QTemporaryDir dir;
    const QString appData = dir.path() + QStringLiteral("/appdata");
    // A settings file in the working folder is the program's main file: the set-up reads it.
    const QString iniPath = dir.filePath(QStringLiteral("pluvento.ini"));
    IniFile ini;
    // setPath names a file that does not exist yet; save creates it.
    ini.setPath(iniPath);
    ini.setValue(QStringLiteral("RAVLO_SQL"), QStringLiteral("Servername"),
                 QStringLiteral("db.example.no:3307"));
    QVERIFY(ini.save());
    const QByteArray before = fileHash(iniPath);

    // The script is passed but must not be used.
    const Run r = runSetup(appData, dir.path(), {QStringLiteral("--dbserver"), serverScript()});
    QVERIFY2(r.exitCode == 0, qPrintable(r.output));
    // The run reports which server it will use.
    QVERIFY(r.output.contains(QLatin1String("db.example.no:3307")));
    // No private server folder was created.
    QVERIFY(!QFileInfo::exists(appData + QStringLiteral("/Pluvento/db")));
    // The settings file is left untouched.
    QCOMPARE(fileHash(iniPath), before);
}

void TestFirstUseSetup::missingServerScript()
{
    QTemporaryDir dir;
    const QString appData = dir.path() + QStringLiteral("/appdata");
    // The script path names a file that does not exist.
    const Run r =
            runSetup(appData, dir.path(),
                     {QStringLiteral("--dbserver"), dir.filePath(QStringLiteral("ingen.sh"))});
    // An exit code of 1 marks the failure; it is not -1, which would mean a crash or timeout.
    QCOMPARE(r.exitCode, 1);
    QVERIFY2(r.output.contains(QLatin1String("Finner ikke dbserver.sh")), qPrintable(r.output));
    // No settings file was written, since the run failed before reaching that step.
    QVERIFY(!QFileInfo::exists(appData + QStringLiteral("/Pluvento/etc/pluvento.ini")));
}

// "--eksempeldata": the sample business goes into the new private database beside the set-up's
// own user, who then logs on with every right; a database with data is never filled again.
void TestFirstUseSetup::sampleBusinessForANewcomer()
{
    // Data folder, server folder and settings paths, as in the first-use test.
    QTemporaryDir dir;
    const QString appData = dir.path() + QStringLiteral("/appdata");
    const QString dbFolder = appData + QStringLiteral("/Pluvento/db");
    const QString iniPath = appData + QStringLiteral("/Pluvento/etc/pluvento.ini");
    // Declared before the first check, as in the other tests.
    StopsServer stops(dbFolder);
    // The sample with its settings and postal codes beside it, as a sample whose "I ordre" of
    // product 9001 disagrees with its open order lines (78 where they have 64 + 5 not taken
    // from stock).
    const QString seed = dir.filePath(QStringLiteral("seed.sql"));
    // seed.ini and postnummer.txt must sit beside the seed script, where the set-up looks for
    // them.
    for (const char *name : {"seed.ini", "postnummer.txt"})
        QVERIFY(QFile::copy(qEnvironmentVariable("BV_TEST_DATA") + QLatin1Char('/') +
                                    QLatin1String(name),
                            dir.filePath(QLatin1String(name))));
    {
        // Copies the sample script, changing one value on the way.
        QFile source(qEnvironmentVariable("BV_TEST_DATA") + QStringLiteral("/seed.sql"));
        QVERIFY(source.open(QIODevice::ReadOnly));
        QByteArray text = source.readAll();
        // Finds the row of product 9001, then the first match of the value pattern after it, so
        // the change lands in that product's row.
        const qsizetype at = text.indexOf("'9001', 0, NULL, 'Arbeid elektriker'");
        const qsizetype insale = text.indexOf("00:00', DEFAULT, 0, 69, 0,", at);
        // Both texts must be found, the second after the first.
        QVERIFY(at > 0 && insale > at);
        // Replaces 26 bytes with 26, the same length: "69" becomes "78" and the rest of the text
        // stays in place.
        text.replace(insale, 26, "00:00', DEFAULT, 0, 78, 0,");
        QFile copy(seed);
        QVERIFY(copy.open(QIODevice::WriteOnly) && copy.write(text) == text.size());
    }

    // --eksempeldata names the patched seed script to load.
    const QStringList arguments = {QStringLiteral("--dbserver"), serverScript(),
                                   QStringLiteral("--eksempeldata"), seed};
    const Run first = runSetup(appData, dir.path(), arguments);
    QVERIFY2(first.exitCode == 0, qPrintable(first.output));
    // The report names where the sample data came from.
    QVERIFY2(first.output.contains(QStringLiteral("Eksempeldataene fra")),
             qPrintable(first.output));
    // 78 is corrected back to 69, one product.
    QVERIFY2(first.output.contains(QStringLiteral("«I ordre» er rettet for 1 varer i databasen "
                                                  "brevandolin.")),
             qPrintable(first.output));

    IniFile ini;
    QVERIFY(ini.load(iniPath));
    DbConnection::Settings s;
    // Logs on with what the set-up stored.
    s.server = ini.value(QStringLiteral("RAVLO_SQL"), QStringLiteral("Servername"));
    s.database = QStringLiteral("brevandolin");
    s.user = ini.value(QStringLiteral("RAVLO_SQL"), QStringLiteral("Username"));
    s.password =
            UnscramblePassword(ini.value(QStringLiteral("RAVLO_SQL"), QStringLiteral("Password")));
    // The set-up's own user, not one of the sample's users.
    QCOMPARE(s.user, QStringLiteral("ola.nordmann"));
    // The sample business's work day, for its registrations' hours.
    QCOMPARE(ini.value(QStringLiteral("STANDARD"), QStringLiteral("Arbeid_ArbeidstidStart")),
             QStringLiteral("07:00"));
    // Documents kept as files are taken in from the user's own folders, where they lie.
    QCOMPARE(ini.value(QStringLiteral("STANDARD"), QStringLiteral("DOC_LOCAL")),
             QDir::homePath() + QLatin1Char('/'));
    // DOC_URL is empty, so documents are read from DOC_LOCAL.
    QCOMPARE(ini.value(QStringLiteral("STANDARD"), QStringLiteral("DOC_URL")), QString());
    // The run reports the DOC_LOCAL value it chose.
    QVERIFY2(first.output.contains(QStringLiteral("Lokal dokumentmappe (DOC_LOCAL) er satt til ")),
             qPrintable(first.output));
    // The run reports that it added the sample's settings.
    QVERIFY2(first.output.contains(QStringLiteral("Innstillingene til eksempeldataene")),
             qPrintable(first.output));
    // The business's identity and invoice settings, and its postal codes in the import folder.
    QCOMPARE(ini.value(QStringLiteral("STANDARD"), QStringLiteral("Firma_Navn")),
             QStringLiteral("Fjordlys Elektro AS"));
    QCOMPARE(ini.value(QStringLiteral("STANDARD"), QStringLiteral("FakturaDager")),
             QStringLiteral("14 dager"));
    // postnummer.txt is copied to the import folder, and its hash matches the original.
    const QString postal = appData + QStringLiteral("/Pluvento/import/postnummer.txt");
    QCOMPARE(fileHash(postal),
             fileHash(qEnvironmentVariable("BV_TEST_DATA") + QStringLiteral("/postnummer.txt")));
    // Counts of users, orders, companies and order lines, used for the before-and-after
    // comparison.
    const QString counts =
            QStringLiteral("SELECT (SELECT COUNT(*) FROM users), (SELECT COUNT(*) FROM orders), "
                           "(SELECT COUNT(*) FROM company), (SELECT COUNT(*) FROM items)");
    QString before;
    {
        const Result r = DbConnection::open(QStringLiteral("sample"), s);
        QVERIFY2(r, qPrintable(r.message()));
        QSqlQuery q(QSqlDatabase::database(QStringLiteral("sample"), false));
        QVERIFY(q.exec(counts) && q.next());
        // 4 users: the sample's 3 and the set-up's own. Also 3 orders and 12 companies.
        QCOMPARE(q.value(0).toInt(), 4);
        QCOMPARE(q.value(1).toInt(), 3);
        QCOMPARE(q.value(2).toInt(), 12);
        // The four counts joined with commas, to compare after the second loading attempt.
        before = QStringList {q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                              q.value(3).toString()}
                         .join(QLatin1Char(','));
        // The set-up's own row, with every right, after the sample's users.
        QVERIFY(q.exec(QStringLiteral("SELECT id, realname, parameter FROM users WHERE "
                                      "username='ola.nordmann'")));
        QVERIFY(q.next());
        // The set-up's own row comes after the sample's 3 users, so its id is above 3.
        QVERIFY(q.value(0).toInt() > 3);
        QCOMPARE(q.value(1).toString(), QStringLiteral("Ola Nordmann"));
        QCOMPARE(QString::fromUtf8(q.value(2).toByteArray()), FirstUseSetup::fullRightsText());
        const int ownId = q.value(0).toInt();
        // Only one row has the set-up's login.
        QVERIFY(!q.next());
        // In the group of the sample's administrators, so the sample's documents (all five,
        // kept for that group) are the user's to see as the document list reads them.
        QVERIFY(q.exec(QStringLiteral("SELECT defaultgroup, usergroup FROM users WHERE "
                                      "username='ola.nordmann'")) &&
                q.next());
        // Both the default group and the user group are 147.
        QCOMPARE(q.value(0).toInt(), 147);
        QCOMPARE(q.value(1).toInt(), 147);
        // These globals decide what RowAccessFilter lets through. They stay set in the test
        // process after this test ends.
        CurrentUserId = ownId;
        CurrentGroupId = 147;
        UserInitials = QStringLiteral("ON");
        // The first count is filtered by the row access rules, the second is not; both being 5
        // means no document is hidden from the user.
        QVERIFY(q.exec(QStringLiteral("SELECT COUNT(*), (SELECT COUNT(*) FROM document) FROM "
                                      "document WHERE ") +
                       RowAccessFilter(QStringLiteral("document"), true)) &&
                q.next());
        QCOMPARE(q.value(0).toInt(), 5);
        QCOMPARE(q.value(1).toInt(), 5);
        // "I ordre" right after the set-up is what the open order lines have not taken from
        // stock yet.
        QVERIFY(q.exec(QStringLiteral("SELECT COUNT(*), SUM(p.productcode='9001' AND "
                                      "p.insale=69) FROM product p LEFT JOIN (") +
                       UndeliveredOnOpenOrdersSql(QString()) +
                       QStringLiteral(") s ON s.productcode=p.productcode WHERE p.insale <=> "
                                      "IFNULL(s.quantity,0)")) &&
                q.next());
        // 44 products match, including 9001, which is back at 69.
        QCOMPARE(q.value(0).toInt(), 44);
        QCOMPARE(q.value(1).toInt(), 1);
        // The private server keeps its temporary files in its own folder.
        QVERIFY(q.exec(QStringLiteral("SELECT @@tmpdir")) && q.next());
        // Canonical paths are compared, so a link in either path does not cause a mismatch.
        QCOMPARE(QFileInfo(q.value(0).toString()).canonicalFilePath(),
                 QFileInfo(dbFolder + QStringLiteral("/tmp")).canonicalFilePath());
        QSqlDatabase::database(QStringLiteral("sample"), false).close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("sample"));

    // The program logs on by itself with every right (its log written to a file).
    ini.setValue(QStringLiteral("STANDARD"), QStringLiteral("LogToFile"), QStringLiteral("1"));
    QVERIFY(ini.save());
    QProcess program;
    // The main program, not the set-up.
    program.setProgram(qEnvironmentVariable("BV_BINARY_DIR") + QStringLiteral("/src/brevandolin6"));
    program.setWorkingDirectory(dir.path());
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("APPDATA"), appData);
    // HOME points at the temporary folder, so the program does not use the real home folder.
    env.insert(QStringLiteral("HOME"), dir.path());
    // The offscreen platform lets the GUI program run without a display.
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    // The same login the set-up used.
    env.insert(QStringLiteral("USER"), QStringLiteral("ola.nordmann"));
    program.setProcessEnvironment(env);
    program.setProcessChannelMode(QProcess::MergedChannels);
    program.start();
    QVERIFY(program.waitForStarted());
    const QString logPath = appData + QStringLiteral("/Pluvento/log/brevandolin6.log");
    // Returns the log's text, or an empty string while the file does not exist.
    const auto logText = [&logPath] {
        QFile log(logPath);
        return log.open(QIODevice::ReadOnly) ? QString::fromUtf8(log.readAll()) : QString();
    };
    // The users row counts the log-on.
    const auto logons = [&s] {
        int count = -1;
        {
            if (!DbConnection::open(QStringLiteral("count"), s))
                return count;
            QSqlQuery q(QSqlDatabase::database(QStringLiteral("count"), false));
            if (q.exec(QStringLiteral("SELECT logoncount FROM users WHERE "
                                      "username='ola.nordmann'")) &&
                q.next())
                count = q.value(0).toInt();
            QSqlDatabase::database(QStringLiteral("count"), false).close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("count"));
        return count;
    };
    // Polls for up to 60 s until the log-on is counted or the program exits.
    QTRY_VERIFY_WITH_TIMEOUT(logons() == 1 || program.state() == QProcess::NotRunning, 60000);
    // An exit before the log-on would also end the wait, so the program must still be running
    // here.
    QCOMPARE(program.state(), QProcess::Running);
    // Asks the program to end, then allows it 30 s to do so.
    program.terminate();
    QVERIFY(program.waitForFinished(30000));
    const QString text = logText();
    // Each log line ends in CRLF.
    QVERIFY2(text.contains(QStringLiteral(" Innlogging ferdig\r\n")), qPrintable(text));
    // The orders table was prepared for reading and writing.
    QVERIFY2(text.contains(QStringLiteral("Klargjør tabellen orders (LES/SKRIV)")),
             qPrintable(text));
    // No table was prepared read-only.
    QVERIFY2(!text.contains(QStringLiteral(" (LES)\r\n")), qPrintable(text));

    // Asked again, the database has data: nothing more goes in, and that is no failure (the
    // program starts on the business as it is).
    const Run again = runSetup(appData, dir.path(), arguments);
    QVERIFY2(again.exitCode == 0, qPrintable(again.output));
    QVERIFY2(again.output.contains(QStringLiteral("Eksempeldataene er ikke lagt inn: "
                                                  "virksomheten i databasen brevandolin har data "
                                                  "fra før.")),
             qPrintable(again.output));
    {
        const Result r = DbConnection::open(QStringLiteral("sample"), s);
        QVERIFY2(r, qPrintable(r.message()));
        QSqlQuery q(QSqlDatabase::database(QStringLiteral("sample"), false));
        // All four counts are unchanged.
        QVERIFY(q.exec(counts) && q.next());
        QCOMPARE(QStringList({q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                              q.value(3).toString()})
                         .join(QLatin1Char(',')),
                 before);
        QSqlDatabase::database(QStringLiteral("sample"), false).close();
    }

    // A stock location's table, made once, never a table of the schema.
    const QStringList newLocation = {QStringLiteral("--dbserver"), serverScript(),
                                     QStringLiteral("--nytt-lager"), QStringLiteral("bil1")};
    const Run made = runSetup(appData, dir.path(), newLocation);
    QVERIFY2(made.exitCode == 0, qPrintable(made.output));
    QVERIFY2(made.output.contains(QStringLiteral("Lagertabellen bil1 er opprettet.")),
             qPrintable(made.output));
    const Run twice = runSetup(appData, dir.path(), newLocation);
    // Asking again for the same name fails with exit code 1.
    QCOMPARE(twice.exitCode, 1);
    QVERIFY2(twice.output.contains(QStringLiteral("Tabellen bil1 finnes fra før.")),
             qPrintable(twice.output));
    // "users" is a table of the schema, so the set-up refuses it.
    const Run schema = runSetup(appData, dir.path(),
                                {QStringLiteral("--dbserver"), serverScript(),
                                 QStringLiteral("--nytt-lager"), QStringLiteral("users")});
    // The refusal also exits with 1.
    QCOMPARE(schema.exitCode, 1);
    {
        const Result r = DbConnection::open(QStringLiteral("sample"), s);
        QVERIFY2(r, qPrintable(r.message()));
        QSqlQuery q(QSqlDatabase::database(QStringLiteral("sample"), false));
        // The new table exists and is empty.
        QVERIFY(q.exec(QStringLiteral("SELECT COUNT(*) FROM bil1")) && q.next());
        QCOMPARE(q.value(0).toInt(), 0);
        QSqlDatabase::database(QStringLiteral("sample"), false).close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("sample"));
}

void TestFirstUseSetup::sampleSettingsOnlyWhereMissing()
{
    QTemporaryDir dir;
    // The sample settings file is looked for beside the script; here that would be sample.ini.
    const QString script = dir.filePath(QStringLiteral("sample.sql"));
    const QString settings = dir.filePath(QStringLiteral("pluvento.ini"));
    // Writes the text and returns true only if every byte was written.
    auto write = [](const QString &path, const QByteArray &text) {
        QFile f(path);
        return f.open(QIODevice::WriteOnly) && f.write(text) == text.size();
    };
    // A one-line script, enough to serve as the sample script.
    QVERIFY(write(script, "INSERT INTO `groups` (`id`) VALUES (1);\n"));
    // Settings with CRLF line ends and an hour rate of 999 already set.
    QVERIFY(write(settings, "[STANDARD]\r\nArbeid_Timepris=999\r\n"));

    // No settings beside the script: nothing changes.
    QStringList report;
    // Succeeds even without a sample.ini, and reports nothing.
    QVERIFY(FirstUseSetup::addSampleSettings(settings, script, &report));
    QVERIFY(report.isEmpty());

    // The sample settings use plain LF line ends and hold two keys under STANDARD and one under
    // RAVLO_SQL.
    QVERIFY(write(dir.filePath(QStringLiteral("sample.ini")),
                  "[STANDARD]\nArbeid_Timepris=895\nArbeid_ArbeidstidStart=07:00\n"
                  "[RAVLO_SQL]\nNO_km=1\n"));
    QVERIFY(FirstUseSetup::addSampleSettings(settings, script, &report));
    // One report line for the whole run, though two keys were added.
    QCOMPARE(report.size(), 1);
    IniFile ini;
    QVERIFY(ini.load(settings));
    // The existing 999 is kept, not replaced by the sample's 895.
    QCOMPARE(ini.value(QStringLiteral("STANDARD"), QStringLiteral("Arbeid_Timepris")),
             QStringLiteral("999"));
    // A key that was missing is added.
    QCOMPARE(ini.value(QStringLiteral("STANDARD"), QStringLiteral("Arbeid_ArbeidstidStart")),
             QStringLiteral("07:00"));
    // Keys are added in sections other than STANDARD too.
    QCOMPARE(ini.value(QStringLiteral("RAVLO_SQL"), QStringLiteral("NO_km")), QStringLiteral("1"));

    // Everything there already: the file is left alone.
    report.clear();
    // A third call finds every key in place.
    QVERIFY(FirstUseSetup::addSampleSettings(settings, script, &report));
    QVERIFY(report.isEmpty());
}

// Creates the application object and runs every test slot of the class.
QTEST_MAIN(TestFirstUseSetup)
#include "tst_firstusesetup.moc"
