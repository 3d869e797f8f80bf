/*
 * Runs the full backup, the script runner and the typed-statement path of the administrator tools
 * against a real MariaDB server, with a new fixture database for each test. Most tests fill the
 * database with values that are hard to dump, back it up and move the database on. They then
 * restore through the program, through the mariadb client or through the data module, and compare
 * state() snapshots of tables, views and grants. init derives the extra account's name from the
 * fixture database's name. cleanup drops that account, any owner account and every database a
 * restore kept, and puts DatabaseServer back.
 */
#include "DataModuleFixture.h"
#include "TestDatabase.h"

#include "admin/SetupAdvanced.h"
#include "admin/ui/SetupAdvanced.h"
#include "core/DataUnit.h"
#include "core/DatabaseSchema.h"
#include "core/FirstUseSetup.h"
#include "core/LogonState.h"
#include "core/ProgramLog.h"
#include "core/SqlDump.h"
#include "platform/Dataset.h"
#include "platform/DbConnection.h"
#include "platform/SqlQuery.h"
#include "platform/SqlText.h"
#include "platform/ui/DbControls.h"
#include "projects/ui/ProjectItems.h"
#include "registers/StockLocations.h"
#include "registers/ui/CompanyData.h"

#include <QCryptographicHash>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

// The full backup and the script runner against the real server: what the mariadb client
// restores from the backup, and what a failing script leaves behind.
class TestBackup : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void fullBackupRestoredByTheClient();
    void fullBackupRestoredByTheScriptRunner();
    void accountsAsTheProgramsOwnAccount_data();
    void accountsAsTheProgramsOwnAccount();
    void restoreWholeOrNothing_data();
    void restoreWholeOrNothing();
    void restoreAsTheSetUpsAccount_data();
    void restoreAsTheSetUpsAccount();
    void restoreKeepsTheLineSumTriggers_data();
    void restoreKeepsTheLineSumTriggers();
    void restoreReadsEveryListAgain_data();
    void restoreReadsEveryListAgain();
    void restoreWaitsForEdits();
    void damagedBackupRefusedBeforeTheQuestion();
    void clientRestoreCutAnywhere();
    void scriptNeitherUtf8Nor8Bit();
    void unwritableFolderKeepsTheOldFile();
    void dataScriptFailingLeavesTheDatabase();
    void ddlScriptStopsAndNamesTheSafetyFile();
    void scriptForAnotherDatabaseIsRefused();
    void unreadableScript();
    void typedStatement_data();
    void typedStatement();
    void typedModeChangeIsPutBack();
    void tableBackupOfUnknownTables_data();
    void tableBackupOfUnknownTables();

private:
    void fillFixture();
    // What backUpThenChange leaves for a test: the backup and the two snapshots a restore is
    // judged against.
    struct BackupThenChange
    {
        // The path FullBackup returned.
        QString file;
        QStringList backedUp; // state() when the backup was taken
        QStringList changed; // state() after the database moved on
        QByteArray bytes; // the backup file
        QSqlDatabase admin; // on the test's database, for state()
    };
    // The fixture filled and backed up into folder, then the database moved on from the
    // backup; false when a step failed.
    bool backUpThenChange(const QString &folder, BackupThenChange *run);
    // Per table: row count, checksum and creation statement; the views' definitions; the
    // test account's grants.
    QStringList state(const QSqlDatabase &db, bool withCounters = true);
    // Feeds file to the mariadb client as root over the test socket; true only on exit code 0, and
    // false without reading the client's output when it runs past two minutes.
    bool runClient(const QString &file, QString *error, QString *output = nullptr);
    // The databases restores left beside the test's own, holding the replaced tables.
    QStringList keptDatabases(const QSqlDatabase &db);
    // The data module logged on as an account made as the set-up makes it (owner), without
    // the rights named.
    void logOnAsSetUpsAccount(const QStringList &withoutRights);
    // The triggers on `items`: their number and their definers.
    QString itemsTriggers(const QSqlDatabase &db);

    // Made anew for each test, so every test gets its own database.
    std::unique_ptr<DataModuleFixture> f;
    TDatabaseModule *m = nullptr;
    // The extra account fillFixture makes; its name takes the last 12 characters of the database
    // name, so each fixture gets its own.
    QString account;
    QString owner; // an account as the set-up makes it, when a test made one
    // Put back by cleanup, since restoreKeepsTheLineSumTriggers points DatabaseServer elsewhere.
    QString oldDatabaseServer;
};

void TestBackup::init()
{
    f = std::make_unique<DataModuleFixture>();
    QVERIFY2(f->isValid(), qPrintable(f->error()));
    m = f->module();
    // For a database named test_abcdefghijkl this gives 'bk_abcdefghijkl'@'localhost'.
    account = QStringLiteral("'bk_") + f->database().name().right(12) +
            QStringLiteral("'@'localhost'");
    oldDatabaseServer = DatabaseServer;
}

void TestBackup::cleanup()
{
    // delete on a null pointer does nothing, so this holds whether or not the test opened these
    // forms.
    delete CompanyDataForm;
    delete ProjectItemsForm;
    DatabaseServer = oldDatabaseServer;
    // A new root connection, since by now the data module may be logged on as the owner account.
    QSqlDatabase admin = TestDatabase::openAdminConnection(QStringLiteral("bk_cleanup"));
    QSqlQuery(admin).exec(QStringLiteral("DROP USER IF EXISTS ") + account);
    // owner is set only by tests that made that account.
    if (!owner.isEmpty())
        QSqlQuery(admin).exec(QStringLiteral("DROP USER IF EXISTS '%1'@'localhost'").arg(owner));
    owner.clear();
    // keptDatabases builds its pattern from the fixture's database name, so it runs only while f
    // exists.
    if (f)
        for (const QString &kept : keptDatabases(admin))
            QSqlQuery(admin).exec(QStringLiteral("DROP DATABASE `") + kept + QLatin1Char('`'));
    f.reset();
}

void TestBackup::fillFixture()
{
    // Values a dump has to carry exactly: a doubled quote, a backslash, a newline and CR LF in one
    // text, NULL beside an empty string, non-ASCII text, a zero date, sums of doubles, date-like
    // text, a copied table, a view built on another view, and an account with grants.
    const QStringList sql = {
            QStringLiteral("UPDATE company SET companyname='O''Brien \\\\ a\\nb\\r\\nc', "
                           "email=NULL, orgnumber='', city='Ærøskøbing «Å»' WHERE id=1"),
            QStringLiteral("INSERT INTO asset (id, installed, price) VALUES (9001, "
                           "'0000-00-00 00:00:00', 0.1+0.2), (9002, NULL, 1e-300)"),
            QStringLiteral("INSERT INTO deviations (created) VALUES ('01.02.2026')"),
            QStringLiteral("INSERT INTO certificate (created) VALUES ('02.02.2026')"),
            QStringLiteral("INSERT INTO km (created) VALUES (NULL)"),
            QStringLiteral("CREATE TABLE lager2 LIKE product"),
            QStringLiteral("INSERT INTO lager2 SELECT * FROM product LIMIT 5"),
            QStringLiteral("CREATE VIEW firmanavn AS SELECT id, companyname FROM company"),
            QStringLiteral("CREATE VIEW firmanavn2 AS SELECT id FROM firmanavn"),
            QStringLiteral("CREATE USER ") + account + QStringLiteral(" IDENTIFIED BY 'hemmelig'"),
            QStringLiteral("GRANT SELECT, INSERT ON `") + f->database().name() +
                    QStringLiteral("`.* TO ") + account,
    };
    // A root connection, since CREATE USER and GRANT need it.
    QSqlDatabase admin =
            TestDatabase::openAdminConnection(QStringLiteral("bk_fill"), f->database().name());
    for (const QString &s : sql) {
        QSqlQuery q(admin);
        // A failure ends only this helper; callers check QTest::currentTestFailed.
        QVERIFY2(q.exec(s), qPrintable(s + QStringLiteral(": ") + q.lastError().text()));
    }
    // A blob of every byte value, 1 MiB.
    QByteArray blob(1024 * 1024, '\0');
    // i % 256 runs through 0 to 255, 4096 times over in 1 MiB.
    for (int i = 0; i < blob.size(); ++i)
        blob[i] = char(i % 256);
    QSqlQuery q(admin);
    q.prepare(QStringLiteral("INSERT INTO document_blob (document_data, document_tumb_data) "
                             "VALUES (?, '')"));
    // Bound rather than written into the statement text, so the bytes reach the column untouched.
    q.addBindValue(blob);
    QVERIFY2(q.exec(), qPrintable(q.lastError().text()));
}

// Fills, backs up into folder, then moves the database on; this order makes backedUp the backup's
// state and changed the state a refused restore must keep.
bool TestBackup::backUpThenChange(const QString &folder, BackupThenChange *run)
{
    fillFixture();
    // QVERIFY in fillFixture returned from fillFixture alone, so its failure is picked up here.
    if (QTest::currentTestFailed())
        return false;
    run->admin =
            TestDatabase::openAdminConnection(QStringLiteral("bk_state"), f->database().name());
    const QSqlDatabase &admin = run->admin;
    if (!FullBackup(*m, folder, &run->file).ok())
        return false;
    // Taken after the backup, as the state the backup must bring back.
    run->backedUp = state(admin);
    // Three kinds of change: a value, every blob row, and the view that depends on another view.
    if (!f->exec(QStringLiteral("UPDATE company SET companyname='Endret'")) ||
        !f->exec(QStringLiteral("DELETE FROM document_blob")) ||
        !f->exec(QStringLiteral("DROP VIEW firmanavn2")))
        return false;
    // The snapshot a refused restore must leave untouched.
    run->changed = state(admin);
    QFile dump(run->file);
    if (!dump.open(QIODevice::ReadOnly))
        return false;
    run->bytes = dump.readAll();
    // False when the changes left the snapshot equal, which would let a failed restore pass
    // unseen.
    return run->changed != run->backedUp;
}

// Turns the database into comparable lines; two databases with equal snapshots hold the same rows,
// tables, views and grants, as far as these queries see.
QStringList TestBackup::state(const QSqlDatabase &db, bool withCounters)
{
    QStringList out;
    QSqlQuery q(db);
    // Sorted by name, so two snapshots compare line by line.
    q.exec(QStringLiteral("SELECT table_name, table_type FROM information_schema.tables "
                          "WHERE table_schema=DATABASE() ORDER BY table_name"));
    QStringList tables;
    while (q.next()) {
        // What a restore that stopped leaves under its staging names is not the business's.
        if (!q.value(0).toString().startsWith(QLatin1String("bv_")))
            tables << q.value(0).toString() + QLatin1Char('|') + q.value(1).toString();
    }
    for (const QString &entry : tables) {
        const QString t = entry.section(QLatin1Char('|'), 0, 0);
        QSqlQuery s(db);
        // A view gets its definition only: no count, checksum or create statement.
        if (entry.endsWith(QLatin1String("VIEW"))) {
            s.exec(QStringLiteral("SELECT view_definition FROM information_schema.views "
                                  "WHERE table_schema=DATABASE() AND table_name='") +
                   t + QLatin1Char('\''));
            s.next();
            out << t + QStringLiteral(" view ") + s.value(0).toString();
            continue;
        }
        s.exec(QStringLiteral("SELECT COUNT(*) FROM `") + t + QLatin1Char('`'));
        s.next();
        const QString count = s.value(0).toString();
        // CHECKSUM TABLE returns the name and the checksum, so column 1 is the checksum, just as
        // column 1 of SHOW CREATE TABLE is the statement.
        s.exec(QStringLiteral("CHECKSUM TABLE `") + t + QLatin1Char('`'));
        s.next();
        const QString sum = s.value(1).toString();
        s.exec(QStringLiteral("SHOW CREATE TABLE `") + t + QLatin1Char('`'));
        s.next();
        QString create = s.value(1).toString();
        // A rolled-back insert still uses up its number.
        if (!withCounters)
            create.remove(QRegularExpression(QStringLiteral(" AUTO_INCREMENT=\\d+")));
        // One line per table: name, row count, checksum and create statement.
        out << t + QLatin1Char(' ') + count + QLatin1Char(' ') + sum + QLatin1Char(' ') + create;
    }
    QSqlQuery g(db);
    // SHOW GRANTS fails once the account is gone, so a dropped account shows as "ingen konto", and
    // a restore must bring its grants back.
    if (g.exec(QStringLiteral("SHOW GRANTS FOR ") + account)) {
        while (g.next())
            out << g.value(0).toString();
    } else {
        out << QStringLiteral("ingen konto");
    }
    return out;
}

bool TestBackup::runClient(const QString &file, QString *error, QString *output)
{
    QProcess client;
    // The backup reaches the client on standard input, as a shell redirect would give it.
    client.setStandardInputFile(file);
    client.start(QStringLiteral("mariadb"),
                 {QStringLiteral("--socket=") + TestDatabase::socketPath(), QStringLiteral("-u"),
                  QStringLiteral("root")});
    // Two minutes at most; on a timeout, error is left as it was.
    if (!client.waitForFinished(120000))
        return false;
    *error = QString::fromUtf8(client.readAllStandardError());
    if (output)
        *output = QString::fromUtf8(client.readAllStandardOutput());
    // The exit code alone decides; error and output are filled whenever the client finished.
    return client.exitCode() == 0;
}

// Lists the databases named after the test's own with _gammel_ in their names.
QStringList TestBackup::keptDatabases(const QSqlDatabase &db)
{
    QSqlQuery q(db);
    q.prepare(QStringLiteral("SELECT schema_name FROM information_schema.schemata "
                             "WHERE schema_name LIKE ?"));
    // \_ is a literal underscore in LIKE, so for a database db1 this matches db1_gammel_ followed
    // by anything.
    q.addBindValue(QString(f->database().name() + QStringLiteral("\\_gammel\\_%")));
    q.exec();
    QStringList out;
    while (q.next())
        out << q.value(0).toString();
    return out;
}

void TestBackup::logOnAsSetUpsAccount(const QStringList &withoutRights)
{
    const QString database = f->database().name();
    // Sets the member, so cleanup drops the account.
    owner = QStringLiteral("bo_") + database.right(12);
    const QString ownerAccount = QLatin1Char('\'') + owner + QStringLiteral("'@'localhost'");
    QSqlDatabase admin = TestDatabase::openAdminConnection(QStringLiteral("bk_owner"), database);
    QVERIFY(QSqlQuery(admin).exec(QStringLiteral("CREATE USER ") + ownerAccount +
                                  QStringLiteral(" IDENTIFIED BY 'eier'")));
    // The rights the set-up gives its account; the listed rights are then taken away from these.
    const Result granted = FirstUseSetup::grantAccountRights(admin, owner, database);
    QVERIFY2(granted, qPrintable(granted.detail()));
    // Each entry is what goes between REVOKE and FROM, for example "SET USER ON *.*".
    for (const QString &revoke : withoutRights) {
        QSqlQuery q(admin);
        QVERIFY2(q.exec(QStringLiteral("REVOKE ") + revoke + QStringLiteral(" FROM ") +
                        ownerAccount),
                 qPrintable(revoke + QLatin1Char(' ') + q.lastError().text()));
    }
    // Closed before the new name and password are set, since a Qt connection takes them when it
    // opens.
    m->MyConnection.close();
    m->MyConnection.setUserName(owner);
    m->MyConnection.setPassword(QStringLiteral("eier"));
    QVERIFY2(m->MyConnection.open(), qPrintable(m->MyConnection.lastError().text()));
    QVERIFY(DbConnection::prepareSession(m->MyConnection));
}

QString TestBackup::itemsTriggers(const QSqlDatabase &db)
{
    QSqlQuery q(db);
    // IFNULL turns no triggers into an empty text, so a table without triggers gives "0 ", and
    // three triggers by one account give "3 " followed by that user@host; on failure the error
    // text is returned, so a compare shows it.
    if (!q.exec(QStringLiteral("SELECT COUNT(*), IFNULL(GROUP_CONCAT(DISTINCT DEFINER), '') FROM "
                               "information_schema.TRIGGERS WHERE EVENT_OBJECT_SCHEMA = "
                               "DATABASE() AND EVENT_OBJECT_TABLE = 'items'")) ||
        !q.next())
        return q.lastError().text();
    return q.value(0).toString() + QLatin1Char(' ') + q.value(1).toString();
}

// Restored by the client into an emptied server, the database must give the same snapshot as
// before the backup, line for line.
void TestBackup::fullBackupRestoredByTheClient()
{
    fillFixture();
    QSqlDatabase admin =
            TestDatabase::openAdminConnection(QStringLiteral("bk_state"), f->database().name());
    const QStringList before = state(admin);
    // The copied table, with its 5 rows, is part of the snapshot.
    QVERIFY(before.join(QLatin1Char('\n')).contains(QLatin1String("lager2 5 ")));

    QTemporaryDir dir;
    QString file;
    QString note;
    const Result r = FullBackup(*m, dir.path(), &file, &note);
    QVERIFY2(r.ok(), qPrintable(r.message() + r.detail()));
    // The backup is written as backup.sql in the folder given.
    QCOMPARE(file, dir.path() + QStringLiteral("/backup.sql"));
    QVERIFY2(note.isEmpty(), qPrintable(note));
    // Password hashes: the owner alone reads the file.
    QCOMPARE(int(QFile::permissions(file) & 0x0077), 0);
    QVERIFY(QFile::permissions(file) & QFile::ReadOwner);
    // The log line names the database and the file written.
    QVERIFY(f->logTexts().contains(QStringLiteral("SQL-BACKUP: Full backup av database ") +
                                   f->database().name() + QStringLiteral(" til ") + file));
    QFile dump(file);
    QVERIFY(dump.open(QIODevice::ReadOnly));
    const QByteArray text = dump.readAll();
    // Without DEFINER clauses, views and triggers are made under whoever runs the restore.
    QVERIFY(!text.contains("DEFINER="));
    // The file makes the database itself, which lets the test drop the database before the client
    // runs.
    QVERIFY(text.contains("CREATE DATABASE IF NOT EXISTS"));

    QSqlQuery(admin).exec(QStringLiteral("DROP DATABASE `") + f->database().name() +
                          QLatin1Char('`'));
    // The extra account goes too, so its grants must come back from the file.
    QSqlQuery(admin).exec(QStringLiteral("DROP USER ") + account);
    QString error;
    QVERIFY2(runClient(file, &error), qPrintable(error));
    // A new connection, since the old one's database was dropped.
    admin = TestDatabase::openAdminConnection(QStringLiteral("bk_state2"), f->database().name());
    QCOMPARE(state(admin), before);
}

void TestBackup::accountsAsTheProgramsOwnAccount_data()
{
    QTest::addColumn<bool>("setUpGrant");
    QTest::newRow("as the set-up makes the account") << true;
    QTest::newRow("an account without the reading right") << false;
}

// The private server's account (all rights on the database, the right to make accounts)
// takes the other accounts along once the set-up has let it read them; without that, the
// note says why and what to do.
void TestBackup::accountsAsTheProgramsOwnAccount()
{
    QFETCH(bool, setUpGrant);
    const QString database = f->database().name();
    // This local name hides the member, so cleanup does not drop this account; it is dropped below
    // instead.
    const QString owner = QStringLiteral("bo_") + database.right(12);
    const QString ownerAccount = QLatin1Char('\'') + owner + QStringLiteral("'@'localhost'");
    // The owner gets every right on the database and may make accounts; the extra account has a
    // narrower grant the dump must carry.
    const QStringList sql = {
            QStringLiteral("DROP USER IF EXISTS ") + ownerAccount,
            QStringLiteral("CREATE USER ") + ownerAccount + QStringLiteral(" IDENTIFIED BY 'eier'"),
            QStringLiteral("GRANT ALL PRIVILEGES ON `") + database + QStringLiteral("`.* TO ") +
                    ownerAccount + QStringLiteral(" WITH GRANT OPTION"),
            QStringLiteral("GRANT CREATE USER ON *.* TO ") + ownerAccount,
            QStringLiteral("CREATE USER ") + account + QStringLiteral(" IDENTIFIED BY 'hemmelig'"),
            QStringLiteral("GRANT SELECT, INSERT ON `") + database + QStringLiteral("`.* TO ") +
                    account,
    };
    QSqlDatabase admin = TestDatabase::openAdminConnection(QStringLiteral("bk_owner"), database);
    for (const QString &statement : sql) {
        QSqlQuery q(admin);
        QVERIFY2(q.exec(statement), qPrintable(statement + q.lastError().text()));
    }
    // Only the first row lets the owner read the accounts.
    if (setUpGrant) {
        const Result granted = FirstUseSetup::grantAccountReading(admin, owner);
        QVERIFY2(granted.ok(), qPrintable(granted.message() + granted.detail()));
    }

    QTemporaryDir dir;
    const QString file = dir.path() + QStringLiteral("/backup.sql");
    QString note;
    {
        // A connection of its own as the owner, not the data module's.
        DbConnection::Settings settings;
        settings.server = TestDatabase::socketPath();
        settings.database = database;
        settings.user = owner;
        settings.password = QStringLiteral("eier");
        const Result opened = DbConnection::open(QStringLiteral("bk_as_owner"), settings);
        QVERIFY2(opened.ok(), qPrintable(opened.message()));
        QSqlDatabase asOwner = QSqlDatabase::database(QStringLiteral("bk_as_owner"), false);
        const Result r = FullDump(asOwner, file, &note);
        asOwner.close();
        QVERIFY2(r.ok(), qPrintable(r.message() + r.detail()));
    }
    // asOwner went out of scope with the block, so no handle is left when the connection is
    // removed.
    QSqlDatabase::removeDatabase(QStringLiteral("bk_as_owner"));
    QSqlQuery(admin).exec(QStringLiteral("DROP USER ") + ownerAccount);

    QFile dump(file);
    QVERIFY(dump.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(dump.readAll());
    // The backquoted form in which the dump names the extra account.
    const QString other =
            QStringLiteral("`bk_") + database.right(12) + QStringLiteral("`@`localhost`");
    if (setUpGrant) {
        QVERIFY2(note.isEmpty(), qPrintable(note));
        QVERIFY(text.contains(QStringLiteral("CREATE USER IF NOT EXISTS ") + other));
        QVERIFY(text.contains(QStringLiteral("GRANT SELECT, INSERT ON `") + database +
                              QStringLiteral("`.* TO ") + other));
        // The owner's own account is in the dump as well.
        QVERIFY(text.contains(QStringLiteral("CREATE USER IF NOT EXISTS `") + owner));
    } else {
        QVERIFY2(note.startsWith(QStringLiteral("Brukerkontoene er ikke tatt med.")),
                 qPrintable(note));
        // Who lacks what, and the way to it.
        QVERIFY2(note.contains(owner) && note.contains(QStringLiteral("GRANT SELECT ON mysql.*")),
                 qPrintable(note));
        // The note is also written into the file as an SQL comment.
        QVERIFY(text.contains(QStringLiteral("-- ") + note));
        QVERIFY(!text.contains(QStringLiteral("CREATE USER")));
    }
}

// The program's own runner must bring back the same snapshot the client does.
void TestBackup::fullBackupRestoredByTheScriptRunner()
{
    fillFixture();
    QSqlDatabase admin =
            TestDatabase::openAdminConnection(QStringLiteral("bk_state"), f->database().name());
    const QStringList before = state(admin);
    QTemporaryDir dir;
    QString file;
    QVERIFY(FullBackup(*m, dir.path(), &file).ok());
    // Three changes after the backup: rows deleted, a view dropped and a value changed.
    QVERIFY(f->exec(QStringLiteral("DELETE FROM km")));
    QVERIFY(f->exec(QStringLiteral("DROP VIEW firmanavn2")));
    QVERIFY(f->exec(QStringLiteral("UPDATE company SET companyname='x'")));
    QVERIFY(state(admin) != before);

    // rows starts at -1, so a runner that never sets it is caught by the check below.
    int rows = -1;
    QString safety;
    QString kept;
    // A safety folder is given, yet a backup needs none, as the empty safety path shows.
    const Result r =
            RunSqlFile(*m, file, dir.path() + QStringLiteral("/sikring"), &rows, &safety, &kept);
    QVERIFY2(r.ok(), qPrintable(r.message()));
    QVERIFY(safety.isEmpty());
    // Exactly one kept database: the one named in kept.
    QCOMPARE(keptDatabases(admin), QStringList {kept});
    QVERIFY(rows > 0);
    // The done text names the kept database.
    QVERIFY(SqlDoneText(rows, kept).contains(kept));
    QCOMPARE(state(admin), before);
    // The session is the program's own again.
    QVERIFY(!f->exec(QStringLiteral("INSERT INTO km (id, user) VALUES (1, 'tekst')")));
}

static bool writeFile(const QString &path, const QByteArray &bytes)
{
    // Truncate drops what the file held; true only when every byte was written.
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
            file.write(bytes) == bytes.size();
}

// A backup restored over a database that has moved on since, through the program and through
// the mariadb client: whole, or (cut, changed, a byte that is not UTF-8) refused with every
// table as it was.
void TestBackup::restoreWholeOrNothing_data()
{
    QTest::addColumn<QString>("damage");
    QTest::addColumn<QString>("route");
    // Each damage is run through both the program and the client.
    for (const char *route : {"program", "klient"}) {
        QTest::addRow("%s: hel", route) << "" << route;
        QTest::addRow("%s: avkortet ved setningsslutt", route) << "cut at end" << route;
        QTest::addRow("%s: avkortet midt i setning", route) << "cut inside" << route;
        QTest::addRow("%s: ugyldig UTF-8", route) << "not utf-8" << route;
    }
    // Only the program can tell a changed value; the checked count needs a file marked anew.
    QTest::addRow("program: én byte endret") << "changed"
                                             << "program";
    QTest::addRow("program: rader mangler, merket på nytt") << "rows"
                                                            << "program";
    // The data module's script routine runs a backup as the client does.
    QTest::addRow("datamodul: hel") << ""
                                    << "datamodul";
    QTest::addRow("datamodul: avkortet ved setningsslutt") << "cut at end"
                                                           << "datamodul";
}

void TestBackup::restoreWholeOrNothing()
{
    QFETCH(QString, damage);
    QFETCH(QString, route);
    QTemporaryDir dir;
    BackupThenChange run;
    QVERIFY(backUpThenChange(dir.path(), &run));
    const QSqlDatabase &admin = run.admin;
    const QString &file = run.file;
    const QStringList &backedUp = run.backedUp;
    const QStringList &changed = run.changed;
    // A copy, so the damage leaves run.bytes whole.
    QByteArray bytes = run.bytes;
    // Truncates at the first occurrence of before, which must not be at the very start.
    auto cutAt = [&](const QByteArray &before) {
        const qsizetype at = bytes.indexOf(before);
        QVERIFY(at > 0);
        bytes.truncate(at);
    };
    if (damage == QLatin1String("cut at end")) {
        cutAt("SET @bv_bytt="); // every table filled, none swapped
    } else if (damage == QLatin1String("cut inside")) {
        // A plain RENAME cut here would still swap the first tables.
        cutAt(", `asset` TO `bv_gml_asset`");
    } else if (damage == QLatin1String("not utf-8")) {
        const qsizetype at = bytes.indexOf("Ærøskøbing");
        QVERIFY(at > 0);
        // Æ takes two bytes in UTF-8, so both are replaced by the one byte.
        bytes.replace(at, 2, "\xC6"); // Æ as Windows-1252 among UTF-8 text
    } else if (damage == QLatin1String("changed")) {
        const qsizetype at = bytes.indexOf("O\\'Brien");
        QVERIFY(at > 0);
        // Same length, one letter different: only a check of the content can see it.
        bytes[at] = 'P';
    } else if (damage == QLatin1String("rows")) {
        // Raises km's listed row count by one, then rewrites the closing line with the new size
        // and SHA-256, so the file checks out as whole and only the count disagrees with the rows.
        const QRegularExpressionMatch count =
                QRegularExpression(QStringLiteral("-- tabell `km` fra `bv_ny_km`: (\\d+) rader\n"))
                        .match(QString::fromUtf8(bytes));
        QVERIFY(count.hasMatch());
        bytes.replace(
                count.captured(0).toUtf8(),
                count.captured(0)
                        .replace(count.captured(1), QString::number(count.captured(1).toInt() + 1))
                        .toUtf8());
        // The last byte is a newline, so searching back from size - 2 finds the newline before the
        // last line; for example, "a\nT\n" is cut to "a\n".
        bytes.truncate(bytes.lastIndexOf('\n', bytes.size() - 2) + 1);
        // The size is taken before the closing line is added, and the hash covers the same bytes.
        bytes += "-- Brevandolin 6: hel sikkerhetskopi, " + QByteArray::number(bytes.size()) +
                " byte, SHA-256 " +
                QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex() + '\n';
    }
    // The damaged bytes replace the backup on disk.
    QVERIFY(writeFile(file, bytes));

    if (route == QLatin1String("datamodul")) {
        // Must succeed for the whole file and fail for every damaged one.
        QCOMPARE(m->RunSQLScript(file).ok(), damage.isEmpty());
    } else if (route == QLatin1String("klient")) {
        QString error;
        QString output;
        const bool ok = runClient(file, &error, &output);
        // The success line is judged for every file, but the exit code only for the whole one,
        // since a cut file may still end with exit code 0.
        QCOMPARE(output.contains(QLatin1String("Sikkerhetskopien er lagt inn.")), damage.isEmpty());
        if (damage.isEmpty())
            QVERIFY2(ok, qPrintable(error));
    } else {
        int rows = -1;
        QString safety;
        QString kept;
        // dir.path() serves as the safety folder.
        const Result r = RunSqlFile(*m, file, dir.path(), &rows, &safety, &kept);
        QCOMPARE(r.ok(), damage.isEmpty());
        // No safety file for a backup, whole or refused.
        QVERIFY(safety.isEmpty());
        if (damage.isEmpty()) {
            // The replaced tables wait in the kept database.
            QCOMPARE(keptDatabases(admin), QStringList {kept});
            QSqlQuery q(admin);
            // The kept tables hold the state the restore replaced.
            QVERIFY(q.exec(QStringLiteral("SELECT DISTINCT companyname FROM `") + kept +
                           QStringLiteral("`.company")));
            QVERIFY(q.next());
            QCOMPARE(q.value(0).toString(), QStringLiteral("Endret"));
        } else {
            // The refusal tells the user that nothing was changed, and neither a kept database nor
            // a staging table is left.
            QVERIFY2(r.message().contains(QLatin1String("Ingenting er")), qPrintable(r.message()));
            QCOMPARE(keptDatabases(admin), QStringList());
            QVERIFY(!SqlText::tableExists(admin, QStringLiteral("bv_ny_company")));
        }
    }
    // A whole file brings back the backup's state; a refused one leaves the state the database
    // moved on to.
    QCOMPARE(state(admin), damage.isEmpty() ? backedUp : changed);
}

// The mariadb client stops at the end of a cut file as if it were whole: whichever statement
// the file ends after or inside, no table has changed until the swap itself has run.
void TestBackup::restoreAsTheSetUpsAccount_data()
{
    QTest::addColumn<bool>("restoreRight");
    QTest::newRow("as the set-up gives the account its rights") << true;
    QTest::newRow("an account without the right to restore") << false;
}

// "Kjør SQL fra fil" as the account the set-up makes on the private server: the backup is put
// in, every table with the rows the backup lists; without the right to make the database it
// fills, the file is refused before the question, naming the right and how to get it.
void TestBackup::restoreAsTheSetUpsAccount()
{
    QFETCH(bool, restoreRight);
    QTemporaryDir dir;
    BackupThenChange run;
    QVERIFY(backUpThenChange(dir.path(), &run));
    const QString database = f->database().name();
    // Stored in the member for cleanup to drop.
    owner = QStringLiteral("bo_") + database.right(12);
    const QString ownerAccount = QLatin1Char('\'') + owner + QStringLiteral("'@'localhost'");
    // A root connection on the test database, to make the owner account and shape its rights.
    QSqlDatabase admin = TestDatabase::openAdminConnection(QStringLiteral("bk_owner"), database);
    QVERIFY(QSqlQuery(admin).exec(QStringLiteral("CREATE USER ") + ownerAccount +
                                  QStringLiteral(" IDENTIFIED BY 'eier'")));
    const Result granted = FirstUseSetup::grantAccountRights(admin, owner, database);
    QVERIFY2(granted, qPrintable(granted.detail()));
    // Takes away every right on the databases in which restores keep the replaced tables.
    if (!restoreRight)
        QVERIFY(QSqlQuery(admin).exec(QStringLiteral("REVOKE ALL PRIVILEGES ON `") +
                                      SqlDump::keptDatabasesPattern(database) +
                                      QStringLiteral("`.* FROM ") + ownerAccount));
    // The data module logs on as that account.
    m->MyConnection.close();
    m->MyConnection.setUserName(owner);
    m->MyConnection.setPassword(QStringLiteral("eier"));
    QVERIFY2(m->MyConnection.open(), qPrintable(m->MyConnection.lastError().text()));
    // The data module's connection is now the owner's, so ReadSqlFile and RunSqlFile act with its
    // rights.
    QVERIFY(DbConnection::prepareSession(m->MyConnection));

    SqlFile file;
    // The file is checked before any question or change, so a missing right is refused here.
    const Result read = ReadSqlFile(*m, run.file, &file);
    if (!restoreRight) {
        QVERIFY(!read);
        for (const QString &told : QStringList {
                     QStringLiteral("databasebrukeren ") + owner, QStringLiteral("CREATE"),
                     QStringLiteral("GRANT ALL PRIVILEGES ON `") +
                             SqlDump::keptDatabasesPattern(database) + QStringLiteral("`.* TO '") +
                             owner + QStringLiteral("'@'localhost'"),
                     QStringLiteral("brevandolin6-oppsett"),
                     QStringLiteral("Ingenting er endret.")})
            QVERIFY2(read.message().contains(told), qPrintable(read.message()));
        // The refusal kept nothing and changed nothing.
        QCOMPARE(keptDatabases(run.admin), QStringList());
        QCOMPARE(state(run.admin), run.changed);
        return;
    }
    QVERIFY2(read, qPrintable(read.message()));
    // ReadSqlFile marks the program's backup as such.
    QVERIFY(file.isBackup);
    int rows = -1;
    QString kept;
    // No safety file is asked for here.
    const Result r = RunSqlFile(*m, file, dir.path(), &rows, nullptr, &kept);
    QVERIFY2(r, qPrintable(r.message() + QLatin1Char(' ') + r.detail()));
    QCOMPARE(keptDatabases(run.admin), QStringList {kept});
    // Every table holds the rows the backup lists for it, and the rows changed are their sum.
    const QRegularExpression listed(QStringLiteral("^-- tabell `([^`]+)` fra `[^`]+`: (\\d+) "
                                                   "rader$"),
                                    QRegularExpression::MultilineOption);
    qint64 listedRows = 0;
    int tables = 0;
    // The counts are read from the backup as it was written, run.bytes.
    for (auto it = listed.globalMatch(QString::fromUtf8(run.bytes)); it.hasNext();) {
        const QRegularExpressionMatch table = it.next();
        // After the restore, each listed table holds exactly the listed count.
        QCOMPARE(f->scalar(QStringLiteral("SELECT COUNT(*) FROM `%1`").arg(table.captured(1)))
                         .toLongLong(),
                 table.captured(2).toLongLong());
        listedRows += table.captured(2).toLongLong();
        ++tables;
    }
    // More than 20 listed tables, so the loop checked more than a handful.
    QVERIFY(tables > 20);
    // The rows RunSqlFile reports are the sum of the listed counts.
    QCOMPARE(qint64(rows), listedRows);
    QCOMPARE(state(run.admin), run.backedUp);
}

void TestBackup::restoreKeepsTheLineSumTriggers_data()
{
    QTest::addColumn<QString>("route"); // the program's backup, or a script that replaces items
    QTest::addColumn<bool>("setUser"); // the account holds SET USER
    QTest::addColumn<bool>("privateServer"); // the log-on names the set-up's private server
    QTest::addColumn<QStringList>("told"); // in the one closing message besides "Utført."
    // The account the triggers must be defined by, written with backquotes.
    const QString definer = ItemSumsDefiner();
    const QString notMade = QStringLiteral("Triggerne som holder summene av varelinjene, kunne "
                                           "ikke lages igjen");
    // Three accounts per route: the set-up's, one without SET USER on the private server, and one
    // without it on another server; only the first is told nothing.
    for (const char *route : {"sikkerhetskopi", "script"}) {
        QTest::addRow("%s: the set-up's account", route) << route << true << true << QStringList();
        QTest::addRow("%s: an older set-up's account, before the set-up ran again", route)
                << route << false << true
                << QStringList {notMade, QStringLiteral("SET USER"), definer,
                                QStringLiteral("Kjør oppsettsprogrammet brevandolin6-oppsett")};
        // The GRANT text holds %1, which the test fills with the owner's name.
        QTest::addRow("%s: an account on another server without SET USER", route)
                << route << false << false
                << QStringList {notMade, definer, QStringLiteral("Be databasens administrator"),
                                QStringLiteral("GRANT CREATE USER, SET USER ON *.* TO "
                                               "'%1'@'localhost'")};
    }
}

// "Kjør SQL fra fil" with the program's backup (or a script that replaces `items`), by the
// account the set-up makes: the triggers that take the kept line sums away stand as before,
// running as their own account; an account that may not make them is told once, in the
// closing message, what makes them.
void TestBackup::restoreKeepsTheLineSumTriggers()
{
    QFETCH(QString, route);
    QFETCH(bool, setUser);
    QFETCH(bool, privateServer);
    QFETCH(QStringList, told);
    QTemporaryDir dir;
    BackupThenChange run;
    QVERIFY(backUpThenChange(dir.path(), &run));
    const QString before = itemsTriggers(run.admin);
    // information_schema shows the definer without backquotes, hence the removal; the fixture
    // starts with three triggers on items.
    QCOMPARE(before, QStringLiteral("3 ") + QString(ItemSumsDefiner()).remove(QLatin1Char('`')));
    QString file = run.file;
    if (route == QLatin1String("script")) {
        file = dir.path() + QStringLiteral("/varelinjer.sql");
        // Copying, dropping and renaming replaces items, and dropping a table drops its triggers,
        // so the runner has to make them again.
        QVERIFY(writeFile(file,
                          "CREATE TABLE items_ny LIKE items;\n"
                          "INSERT INTO items_ny SELECT * FROM items;\n"
                          "DROP TABLE items;\n"
                          "RENAME TABLE items_ny TO items;\n"));
    }
    logOnAsSetUpsAccount(setUser ? QStringList() : QStringList {QStringLiteral("SET USER ON *.*")});
    // logOnAsSetUpsAccount fails only inside itself, so the test stops here.
    if (QTest::currentTestFailed())
        return;
    // The advice in the message depends on whether the log-on names the set-up's private server.
    DatabaseServer =
            privateServer ? FirstUseSetup::privateServer().socketPath : TestDatabase::socketPath();

    // One yes for the question asked before the script runs.
    f->prompt().yesNoAnswers << true;
    // The tools page's own command path, with its question and closing message.
    TSetupAdvForm form;
    form.RunSqlScriptFile(file);
    // One question and one closing message, so trouble with the triggers does not get a box of its
    // own.
    QCOMPARE(f->prompt().questions.size(), 1);
    QCOMPARE(f->prompt().messages.size(), 1);
    const QString message = f->prompt().messages.first();
    QVERIFY2(message.startsWith(QStringLiteral("Utført.")), qPrintable(message));
    // Only the backup route has a known state to compare with.
    if (route == QLatin1String("sikkerhetskopi"))
        QCOMPARE(state(run.admin), run.backedUp);
    if (told.isEmpty()) {
        // With the rights, the message says nothing of triggers, and the triggers stand as before.
        QVERIFY2(!message.contains(QStringLiteral("Trigger")), qPrintable(message));
        QCOMPARE(itemsTriggers(run.admin), before);
        return;
    }
    for (const QString &words : std::as_const(told))
        QVERIFY2(message.contains(words.contains(QLatin1String("%1")) ? words.arg(owner) : words),
                 qPrintable(message));
    // Told once, not once per table or trigger.
    QCOMPARE(message.count(QStringLiteral("Triggerne")), 1);
    // "0 " is what itemsTriggers gives when no trigger is left.
    QCOMPARE(itemsTriggers(run.admin), QStringLiteral("0 "));
}

void TestBackup::restoreReadsEveryListAgain_data()
{
    QTest::addColumn<QString>("list");
    QTest::addColumn<QString>("restored"); // what it shows after the restore
    QTest::newRow("firmaregisteret") << "CompanyTable"
                                     << "Fjellheim Bygg AS";
    QTest::newRow("firmaoppslaget") << "CompanyQS"
                                    << "Fjellheim Bygg AS";
    QTest::newRow("kontaktene") << "ContactQuery"
                                << "Per Fjellheim";
    QTest::newRow("firmakortets «Kontakt:»") << "DefaultContactCombo"
                                             << "Per Fjellheim";
    QTest::newRow("vareforbruket") << "ProjectItems"
                                   << "2";
}

// A list, look-up list or a card's own picker open when "Kjør SQL fra fil" puts a backup in
// shows the rows of the backup at once, not those it read before.
void TestBackup::restoreReadsEveryListAgain()
{
    QFETCH(QString, list);
    QFETCH(QString, restored);
    // A row for project 951 with a count of 2, in the backup; after the backup its count becomes
    // 7.
    QVERIFY(f->exec(QStringLiteral("INSERT INTO items (orderid, projectid, productcode, "
                                   "producttext, piece, itemcount) VALUES (1, 951, 'RESTORE1', "
                                   "'Endret', 'STK', 2)")));
    QTemporaryDir dir;
    QString file;
    QVERIFY(FullBackup(*m, dir.path(), &file).ok());
    QVERIFY(f->exec(QStringLiteral("UPDATE company SET companyname='Endret'")));
    QVERIFY(f->exec(QStringLiteral("UPDATE contact SET realname='Endret'")));
    QVERIFY(f->exec(QStringLiteral("UPDATE items SET itemcount=7 WHERE productcode='RESTORE1'")));

    // Company 5 is made current in the company table.
    m->TableOpen(m->CompanyTable, false, false);
    QVERIFY(m->CompanyTable->locate(QStringLiteral("id"), 5));
    // What the list now shows for the watched row; for ProjectItems the count is mapped to text, 7
    // to Endret and anything else to 2, so one check fits every row.
    const auto shown = [&]() -> QString {
        if (list == QLatin1String("CompanyTable"))
            return m->CompanyTable->fieldByName(QStringLiteral("companyname")).asString();
        if (list == QLatin1String("DefaultContactCombo")) {
            auto *combo = CompanyDataForm->findChild<DbLookupCombo *>(list);
            QStringList items;
            // Every entry of the combo, joined with |.
            for (int i = 0; combo && i < combo->count(); ++i)
                items << combo->itemText(i);
            return items.join(QLatin1Char('|'));
        }
        if (list == QLatin1String("ProjectItems")) {
            // The form's query 3, located on the test's product code.
            Dataset *all = ProjectItemsForm->query(3);
            if (!all->locate(QStringLiteral("varenr"), QStringLiteral("RESTORE1")))
                return QStringLiteral("(ingen rad)");
            return QStringLiteral("%1").arg(
                    all->fieldByName(QStringLiteral("antall")).asFloat() == 7 ? "Endret" : "2");
        }
        Dataset *ds = list == QLatin1String("CompanyQS") ? m->CompanyQS : m->ContactQuery;
        // Company 5 in the look-up list, contact 1 in the contacts.
        if (!ds->locate(QStringLiteral("id"), list == QLatin1String("CompanyQS") ? 5 : 1))
            return QStringLiteral("(ingen rad)");
        return ds
                ->fieldByName(list == QLatin1String("CompanyQS") ? QStringLiteral("companyname")
                                                                 : QStringLiteral("realname"))
                .asString();
    };
    // Each list is opened before the restore, so it holds the changed rows.
    if (list == QLatin1String("CompanyQS")) {
        QVERIFY(m->CompanyQS->open());
    } else if (list == QLatin1String("ContactQuery")) {
        // Cleared so the contact query reads every contact.
        ContactWhere.clear();
        m->ReopenContactQuery();
    } else if (list == QLatin1String("DefaultContactCombo")) {
        ShowCompanyDataForm();
        QVERIFY(CompanyDataForm && CompanyDataForm->isVisible());
    } else if (list == QLatin1String("ProjectItems")) {
        // Project 951 is made current before its items window opens.
        m->TableOpen(m->ProjectTable, false, false);
        QVERIFY(m->ProjectTable->locate(QStringLiteral("id"), 951));
        ShowProjectItemsForm(QStringLiteral("Vareforbruk"), 0);
        QVERIFY(ProjectItemsForm && ProjectItemsForm->isVisible());
    }
    // Before the restore, every list shows the change.
    QVERIFY2(shown().startsWith(QStringLiteral("Endret")), qPrintable(shown()));

    f->prompt().yesNoAnswers << true;
    TSetupAdvForm form;
    form.RunSqlScriptFile(file);
    QCOMPARE(f->prompt().messages.size(), 1);
    QVERIFY2(f->prompt().messages.first().startsWith(QStringLiteral("Utført.")),
             qPrintable(f->prompt().messages.first()));
    // After the restore, the list shows the restored row at once, with no trace of the change.
    QVERIFY2(shown().startsWith(restored), qPrintable(shown()));
    QVERIFY2(!shown().contains(QStringLiteral("Endret")), qPrintable(shown()));
}

// Every list is read again after a restore: a row being edited is neither read over nor
// saved into the restored tables, and the file is refused before the question.
void TestBackup::restoreWaitsForEdits()
{
    QTemporaryDir dir;
    QString file;
    QVERIFY(FullBackup(*m, dir.path(), &file).ok());
    // The stored name changes after the backup; the dataset then edits that same row.
    QVERIFY(f->exec(QStringLiteral("UPDATE company SET companyname='Endret' WHERE id=5")));
    m->TableOpen(m->CompanyTable, false, false);
    QVERIFY(m->CompanyTable->locate(QStringLiteral("id"), 5));
    // The row is put in edit with a typed value that is never saved.
    QVERIFY(m->CompanyTable->edit());
    m->CompanyTable->fieldByName(QStringLiteral("companyname"))
            .setAsString(QStringLiteral("Under arbeid"));
    f->prompt().yesNoAnswers << true;
    TSetupAdvForm form;
    form.RunSqlScriptFile(file);
    // Refused before the question, with only the request to save or cancel.
    QVERIFY(f->prompt().questions.isEmpty());
    QCOMPARE(f->prompt().messages,
             QStringList {QStringLiteral("Lagre eller avbryt endringene du holder på med før du "
                                         "kjører scriptet.")});
    // The edit is left open with its typed value.
    QVERIFY(m->CompanyTable->isEditing());
    QCOMPARE(m->CompanyTable->fieldByName(QStringLiteral("companyname")).asString(),
             QStringLiteral("Under arbeid"));
    // The stored name is still the one written after the backup, so the restore did not run.
    QCOMPARE(f->scalar(QStringLiteral("SELECT companyname FROM company WHERE id=5")).toString(),
             QStringLiteral("Endret"));
    // Ends the edit before cleanup.
    m->CompanyTable->cancel();
}

// A backup changed after it was written is refused before "Vil du kjøre scriptet ...?", not
// after a "Ja".
void TestBackup::damagedBackupRefusedBeforeTheQuestion()
{
    QTemporaryDir dir;
    BackupThenChange run;
    QVERIFY(backUpThenChange(dir.path(), &run));
    QByteArray bytes = run.bytes;
    const qsizetype at = bytes.indexOf("O\\'Brien");
    QVERIFY(at > 0);
    // One letter changed; the length stays the same.
    bytes[at] = 'P';
    QVERIFY(writeFile(run.file, bytes));
    f->prompt().yesNoAnswers << true;
    TSetupAdvForm form;
    form.RunSqlScriptFile(run.file);
    // The damaged file is refused with no question at all.
    QVERIFY(f->prompt().questions.isEmpty());
    QCOMPARE(f->prompt().messages.size(), 1);
    QVERIFY2(f->prompt().messages.first().contains(QStringLiteral("er ikke hel")),
             qPrintable(f->prompt().messages.first()));
    // The refusal changed nothing.
    QCOMPARE(state(run.admin), run.changed);
    // A whole one is asked about first, and "Nei" runs nothing.
    QVERIFY(writeFile(run.file, run.bytes));
    // This time the question is answered no.
    f->prompt().yesNoAnswers = {false};
    f->prompt().messages.clear();
    form.RunSqlScriptFile(run.file);
    // For the whole file, one question, and the no answer leaves everything as it was.
    QCOMPARE(f->prompt().questions.size(), 1);
    // No message, since nothing ran.
    QVERIFY(f->prompt().messages.isEmpty());
    QCOMPARE(state(run.admin), run.changed);
}

void TestBackup::clientRestoreCutAnywhere()
{
    QTemporaryDir dir;
    BackupThenChange run;
    QVERIFY(backUpThenChange(dir.path(), &run));
    const QByteArray &bytes = run.bytes;
    // Where the swap statement's line begins; the + 1 skips the newline before it.
    const qsizetype swap = bytes.indexOf("\nEXECUTE bv_bytt;\n") + 1;
    // The last DROP of a bv_gml_ table before the swap; every statement end after it is tried as a
    // cut.
    const qsizetype lastSteps = bytes.lastIndexOf("\nDROP TABLE IF EXISTS `bv_gml_", swap);
    QVERIFY(swap > 0 && lastSteps > 0);
    // A sample of the statements' ends and middles while the tables are filled, and every one
    // of the last steps before the swap.
    QList<qsizetype> ends;
    // Offsets just after each statement's ";\n", up to the swap line.
    for (qsizetype at = bytes.indexOf(";\n"); at >= 0 && at + 2 <= swap;
         at = bytes.indexOf(";\n", at + 2))
        ends << at + 2;
    QList<qsizetype> cuts;
    // About five samples: with 100 ends the step is 20, giving ends 0, 20, 40, 60 and 80; with
    // fewer than five ends, every end is taken.
    const qsizetype step = qMax<qsizetype>(1, ends.size() / 5);
    for (qsizetype i = 0; i < ends.size(); ++i) {
        // Ends that are not sampled are skipped unless they come after lastSteps.
        if (i % step != 0 && ends.at(i) <= lastSteps)
            continue;
        cuts << ends.at(i);
        if (i + 1 < ends.size())
            cuts << (ends.at(i) + ends.at(i + 1)) / 2;
    }
    // More than 12 cuts, or the sample says too little.
    QVERIFY(cuts.size() > 12);
    for (const qsizetype cut : std::as_const(cuts)) {
        QVERIFY(writeFile(run.file, bytes.left(cut)));
        QString error;
        QString output;
        // The exit code is ignored; only the success line and the state are judged.
        runClient(run.file, &error, &output);
        QVERIFY2(!output.contains(QLatin1String("Sikkerhetskopien er lagt inn.")),
                 qPrintable(QString::number(cut)));
        // A failure names the cut offset and the 60 bytes before it.
        QVERIFY2(state(run.admin) == run.changed,
                 qPrintable(QStringLiteral("avkortet ved byte ") + QString::number(cut) +
                            QStringLiteral(": ") + QString::fromUtf8(bytes.mid(cut - 60, 60))));
    }

    // Cut just before the swap's own semicolon, the client still runs it: then every table
    // is the backup's.
    QVERIFY(writeFile(run.file, bytes.left(swap + qsizetype(strlen("EXECUTE bv_bytt")))));
    QString error;
    runClient(run.file, &error);
    // Table lines only: view definitions and grants are left out of both snapshots.
    auto tablesOf = [](const QStringList &s) {
        QStringList out;
        for (const QString &line : s)
            if (!line.contains(QLatin1String(" view ")) && !line.startsWith(QLatin1String("GRANT")))
                out << line;
        return out;
    };
    QCOMPARE(tablesOf(state(run.admin)), tablesOf(run.backedUp));
}

void TestBackup::scriptNeitherUtf8Nor8Bit()
{
    // The city before the test, to compare with after the refusal.
    const QString city =
            f->scalar(QStringLiteral("SELECT city FROM company WHERE id=1")).toString();
    QTemporaryDir dir;
    const QString script = dir.path() + QStringLiteral("/blandet.sql");
    QVERIFY(writeFile(script,
                      "UPDATE company SET city='Ærø' WHERE id=1;\n"
                      "UPDATE company SET city='\xC6r\xF8' WHERE id=2;\n"));
    int rows = -1;
    const Result r = RunSqlFile(*m, script, dir.path(), &rows);
    QVERIFY(!r.ok());
    QVERIFY2(r.message().contains(QLatin1String("linje 2")), qPrintable(r.message()));
    QCOMPARE(f->scalar(QStringLiteral("SELECT city FROM company WHERE id=1")).toString(), city);
    // The data module's script routine refuses the file too.
    QVERIFY(!m->RunSQLScript(script).ok());
}

void TestBackup::unwritableFolderKeepsTheOldFile()
{
    QTemporaryDir dir;
    const QString file = dir.path() + QStringLiteral("/backup.sql");
    QFile old(file);
    QVERIFY(old.open(QIODevice::WriteOnly));
    // An old backup with known content.
    old.write("gammel");
    old.close();
    // A folder that cannot be written, whoever runs the test: it lies below a plain file.
    const QString blocked = file + QStringLiteral("/kopi");
    const Result r = FullBackup(*m, blocked);
    QVERIFY(!r.ok());
    // The refusal names the folder it could not write to.
    QVERIFY2(r.message().startsWith(QStringLiteral("Kan ikke skrive sikkerhetskopien til ")),
             qPrintable(r.message()));
    bool logged = false;
    // Some log line must start with the error prefix.
    for (const QString &line : f->logTexts())
        logged = logged || line.startsWith(QStringLiteral("SQL-BACKUP: FEIL: "));
    QVERIFY(logged);

    // A folder without write permission keeps the old file whole.
    QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::ExeOwner);
    const Result denied = FullBackup(*m, dir.path());
    // Write permission comes back before any check, so the temporary folder can be removed even
    // when a check fails.
    QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    if (denied.ok())
        return; // the superuser writes everywhere
    QVERIFY(old.open(QIODevice::ReadOnly));
    // The old file is unchanged.
    QCOMPARE(old.readAll(), QByteArray("gammel"));
}

void TestBackup::dataScriptFailingLeavesTheDatabase()
{
    QSqlDatabase admin =
            TestDatabase::openAdminConnection(QStringLiteral("bk_state"), f->database().name());
    const QStringList before = state(admin, false);
    QTemporaryDir dir;
    const QString script = dir.path() + QStringLiteral("/data.sql");
    QFile s(script);
    QVERIFY(s.open(QIODevice::WriteOnly));
    s.write("UPDATE company SET companyname='Endret' WHERE id=1;\n"
            "INSERT INTO km (created) VALUES ('x');\n"
            "INSERT INTO finnes_ikke VALUES (1);\n"
            "DELETE FROM km;\n");
    s.close();
    int rows = -1;
    QString safety;
    const Result r = RunSqlFile(*m, script, dir.path(), &rows, &safety);
    QVERIFY(!r.ok());
    // The message names the failing line, 3, and its table.
    QVERIFY2(r.message().contains(QLatin1String("linje 3")), qPrintable(r.message()));
    QVERIFY(r.message().contains(QLatin1String("finnes_ikke")));
    // A script of data alone needs no safety file.
    QVERIFY(safety.isEmpty());
    QCOMPARE(state(admin, false), before);
    // The failure is logged with the script's path.
    QVERIFY(f->logTexts().contains(QStringLiteral("SQL-Script ERROR: ") + script));

    // The same script without its faulty line runs and counts its rows.
    QVERIFY(s.open(QIODevice::WriteOnly));
    s.write("UPDATE company SET companyname='Endret' WHERE id=1;\n"
            "INSERT INTO km (created) VALUES ('x'), ('y');\n");
    s.close();
    // The same runner, without a safety file.
    QVERIFY(RunSqlFile(*m, script, dir.path(), &rows).ok());
    // One updated company row plus two inserted km rows gives 3.
    QCOMPARE(rows, 3);
}

void TestBackup::ddlScriptStopsAndNamesTheSafetyFile()
{
    // Two rows in km, so the safety file has rows to bring back.
    QVERIFY(f->exec(QStringLiteral("INSERT INTO km (created) VALUES ('a'), ('b')")));
    QSqlDatabase admin =
            TestDatabase::openAdminConnection(QStringLiteral("bk_state"), f->database().name());
    const QStringList before = state(admin);
    QTemporaryDir dir;
    const QString script = dir.path() + QStringLiteral("/ddl.sql");
    QFile s(script);
    QVERIFY(s.open(QIODevice::WriteOnly));
    // Script lines: 1 a comment, 2 DROP km, 3 blank, 4 CREATE ny, 5 the failing INSERT, 6 DROP
    // company, which never runs.
    s.write("-- rydding\nDROP TABLE km;\n\nCREATE TABLE ny (id int);\nINSERT INTO finnes_ikke "
            "VALUES (1);\nDROP TABLE company;\n");
    s.close();
    int rows = -1;
    QString safety;
    // The safety file goes to the sikring folder below dir.
    const Result r =
            RunSqlFile(*m, script, dir.path() + QStringLiteral("/sikring"), &rows, &safety);
    QVERIFY(!r.ok());
    QVERIFY2(r.message().contains(QLatin1String("linje 5")), qPrintable(r.message()));
    // The message names the safety file, which exists.
    QVERIFY(r.message().contains(safety));
    QVERIFY(QFile::exists(safety));
    QVERIFY(SqlText::tableExists(admin, QStringLiteral("company")));
    QVERIFY(!SqlText::tableExists(admin, QStringLiteral("km")));

    QSqlQuery(admin).exec(QStringLiteral("DROP TABLE ny"));
    QString error;
    // The safety file, run through the client, brings back km with its two rows.
    QVERIFY2(runClient(safety, &error), qPrintable(error));
    QCOMPARE(state(admin), before);
}

void TestBackup::scriptForAnotherDatabaseIsRefused()
{
    QTemporaryDir dir;
    const QString script = dir.path() + QStringLiteral("/annen.sql");
    QFile s(script);
    QVERIFY(s.open(QIODevice::WriteOnly));
    // First its own database, then another one on the script's third line.
    s.write(QStringLiteral("USE `%1`;\nDELETE FROM km;\nUSE mysql;\nDELETE FROM km;\n")
                    .arg(f->database().name())
                    .toUtf8());
    s.close();
    // km's row count before the test adds one row.
    const int seeded = f->scalar(QStringLiteral("SELECT COUNT(*) FROM km")).toInt();
    QVERIFY(f->exec(QStringLiteral("INSERT INTO km (created) VALUES ('a')")));
    int rows = -1;
    const Result r = RunSqlFile(*m, script, dir.path(), &rows);
    QVERIFY(!r.ok());
    // The message names the other database.
    QVERIFY(r.message().contains(QLatin1String("mysql")));
    // Even the first DELETE, on the test's own database, did not run: km keeps the added row.
    QCOMPARE(f->scalar(QStringLiteral("SELECT COUNT(*) FROM km")).toInt(), seeded + 1);
}

void TestBackup::unreadableScript()
{
    int rows = -1;
    const QString missing = QStringLiteral("/finnes/ikke.sql");
    // A path that does not exist.
    const Result r = RunSqlFile(*m, missing, QDir::tempPath(), &rows);
    QVERIFY(!r.ok());
    // The message starts with the path it could not read.
    QVERIFY(r.message().startsWith(QStringLiteral("Kan ikke lese filen ") + missing));
    const QStringList log = f->logTexts();
    // Both the start and the error are logged with the path.
    QVERIFY(log.contains(QStringLiteral("Kjører SQL-script: ") + missing));
    QVERIFY(log.contains(QStringLiteral("SQL-Script ERROR: ") + missing));
}

void TestBackup::typedStatement_data()
{
    QTest::addColumn<QString>("statement");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<int>("rows");
    QTest::addColumn<bool>("secret");
    // A rows value of -1 is replaced by the number of company rows, since the update touches each
    // one.
    QTest::newRow("update") << "UPDATE company SET companyname=CONCAT(companyname,'x')" << true
                            << -1 << false;
    // A select changes no rows, and a failing statement reports 0.
    QTest::newRow("select") << "SELECT * FROM company" << true << 0 << false;
    QTest::newRow("error") << "UPDATE finnes_ikke SET a=1" << false << 0 << false;
    // A password statement counts as secret; it is expected to fail here.
    QTest::newRow("password") << "SET PASSWORD FOR nobody@nowhere = PASSWORD('hemmelig')" << false
                              << 0 << true;
}

void TestBackup::typedStatement()
{
    QFETCH(QString, statement);
    QFETCH(bool, ok);
    QFETCH(int, rows);
    QFETCH(bool, secret);
    QCOMPARE(IsSecretStatement(statement), secret);
    if (rows < 0)
        rows = f->scalar(QStringLiteral("SELECT COUNT(*) FROM company")).toInt();
    int changed = -1;
    // changed receives the rows the statement touched.
    const Result r = RunSqlStatement(*m, statement, &changed);
    QCOMPARE(r.ok(), ok);
    QCOMPARE(changed, rows);
    const QString log = f->logTexts().join(QLatin1Char('\n'));
    // The server's words are in the log, not in the message.
    if (!ok) {
        // A failure carries the server's detail.
        QVERIFY(!r.detail().isEmpty());
        QVERIFY2(!r.message().contains(r.detail()), qPrintable(r.message()));
        QVERIFY2(log.contains(r.detail()), qPrintable(log));
    }
    // The password in the statement never reaches the log, whether the statement ran or failed.
    QCOMPARE(log.contains(QLatin1String("hemmelig")), false);
}

// A typed change of how the server reads text lasts for that statement only: the program's
// statements after it are read by the statement gate as the server reads them.
void TestBackup::typedModeChangeIsPutBack()
{
    int changed = -1;
    QVERIFY(RunSqlStatement(*m, QStringLiteral("SET SESSION sql_mode='ANSI_QUOTES'"), &changed));
    // The program's own query path reads the session mode.
    SqlQuery q(m->MyConnection);
    QVERIFY(q.exec(QStringLiteral("SELECT @@SESSION.sql_mode")) && q.next());
    QVERIFY2(!q.value(0).toString().contains(QLatin1String("ANSI_QUOTES")),
             qPrintable(q.value(0).toString()));
}

void TestBackup::tableBackupOfUnknownTables_data()
{
    QTest::addColumn<QString>("table");
    // A name that does not exist, one with a statement separator in it, and one that climbs a
    // folder.
    QTest::newRow("missing") << "finnes_ikke";
    QTest::newRow("injection") << "x;DROP";
    QTest::newRow("path") << "../company";
}

void TestBackup::tableBackupOfUnknownTables()
{
    QFETCH(QString, table);
    QTemporaryDir dir;
    // Each name asks for a backup of a table that is not there.
    const Result r = BackupLocationTable(*m, table, dir.path());
    QVERIFY(!r.ok());
    // Every name is refused with the same message, naming the table as given.
    QCOMPARE(r.message(), QStringLiteral("Finner ikke tabellen ") + table + QLatin1Char('.'));
    // No file was written in the folder, hidden ones included.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
    // company is still there after every name tried.
    QVERIFY(SqlText::tableExists(f->db(), QStringLiteral("company")));
}

QTEST_MAIN(TestBackup)
#include "tst_backup.moc"
