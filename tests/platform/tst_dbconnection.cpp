/*
 * Checks DbConnection against a live test database, either through a fresh TestDatabase or through
 * a named connection that DbConnection::open registers. Each slot reads session variables, server
 * status or the outcome of statements to see what the connection set up. The session checks
 * compare against DbConnection::sessionSqlMode, both after the first open and after a reconnect.
 * The failure rows check that a Result carries a fixed message plus the server's own text as its
 * detail. Connections opened by name are removed with QSqlDatabase::removeDatabase once no handle
 * to them is left.
 */
#include "TestDatabase.h"
#include "platform/DbConnection.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QtTest>

class TestDbConnection : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void sessionIsPrepared();
    void multiStatementsRefused();
    void compressionOnRequest();
    void failureCarriesServerText_data();
    void failureCarriesServerText();
    void reconnectsAfterKilledConnection();
    void changedRowsAreNotMatchedRows();
};

// Gives the first column of the first row, or an invalid QVariant when the query fails or yields
// no row, so a failed query compares unequal to any expected value instead of stopping the slot.
static QVariant scalar(const QSqlDatabase &db, const QString &sql)
{
    QSqlQuery q(db);
    if (!q.exec(sql) || !q.next())
        return QVariant();
    return q.value(0);
}

// Builds settings for a second connection to the database TestDatabase made, over its socket as
// root; callers then change single fields such as compress before opening.
static DbConnection::Settings settingsFor(const TestDatabase &tdb)
{
    DbConnection::Settings s;
    s.server = TestDatabase::socketPath();
    s.database = tdb.name();
    s.user = QStringLiteral("root");
    return s;
}

void TestDbConnection::sessionIsPrepared()
{
    TestDatabase tdb;
    QVERIFY2(tdb.isValid(), qPrintable(tdb.error()));
    const QSqlDatabase db = tdb.db();
    QCOMPARE(scalar(db, QStringLiteral("SELECT @@SESSION.sql_mode")).toString(),
             DbConnection::sessionSqlMode());
    QCOMPARE(scalar(db, QStringLiteral("SELECT @@character_set_client")).toString(),
             QStringLiteral("utf8mb4"));
    QCOMPARE(scalar(db, QStringLiteral("SELECT @@character_set_results")).toString(),
             QStringLiteral("utf8mb4"));
    // Strict: a value that does not fit is refused, not cut; zero dates stay allowed.
    QSqlQuery q(db);
    QVERIFY2(q.exec(QStringLiteral("CREATE TABLE `t` (`id` INT AUTO_INCREMENT PRIMARY KEY, "
                                   "`d` DATETIME NOT NULL DEFAULT '0000-00-00 00:00:00', "
                                   "`n` INT, `s` VARCHAR(3))")),
             qPrintable(q.lastError().text()));
    // Each of these three inserts breaks a column: '12abc' is no whole number, 'abcdef' is six
    // characters for VARCHAR(3), and 99999999999 is above the INT maximum of 2147483647. Strict
    // mode must reject each rather than store a cut or converted value.
    QVERIFY(!q.exec(QStringLiteral("INSERT INTO `t` (`n`, `s`) VALUES ('12abc', 'abc')")));
    QVERIFY(!q.exec(QStringLiteral("INSERT INTO `t` (`n`, `s`) VALUES (12, 'abcdef')")));
    QVERIFY(!q.exec(QStringLiteral("INSERT INTO `t` (`n`, `s`) VALUES (99999999999, 'abc')")));
    // The quoted '12' is all digits, so it converts cleanly, and it is the only row stored.
    QVERIFY2(q.exec(QStringLiteral("INSERT INTO `t` (`n`, `s`) VALUES ('12', 'abc')")),
             qPrintable(q.lastError().text()));
    // The third column compares the defaulted `d` with the zero date, giving 1 only if the zero
    // default was stored as written.
    QVERIFY(q.exec(QStringLiteral("SELECT `n`, `s`, `d` = '0000-00-00 00:00:00' FROM `t`")));
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toInt(), 12);
    QCOMPARE(q.value(1).toString(), QStringLiteral("abc"));
    QCOMPARE(q.value(2).toInt(), 1);
    // Backslash escapes and double-quoted strings as the system writes them.
    QCOMPARE(scalar(db, QStringLiteral("SELECT \"a\\'b\"")).toString(), QStringLiteral("a'b"));
}

void TestDbConnection::multiStatementsRefused()
{
    TestDatabase tdb;
    QVERIFY2(tdb.isValid(), qPrintable(tdb.error()));
    QSqlQuery q(tdb.db());
    // A statement list must fail on a connection as opened; the single statement after it shows
    // the query object still works.
    QVERIFY(!q.exec(QStringLiteral("SELECT 1; SELECT 2")));
    QVERIFY(q.exec(QStringLiteral("SELECT 1")));
    // The driver turns them on by itself: switching them on again proves the check means it.
    QVERIFY(DbConnection::setMultiStatements(tdb.db(), true));
    QVERIFY(q.exec(QStringLiteral("SELECT 1; SELECT 2")));
    // Drops the second statement's pending result before multi statements are switched off again,
    // so nothing unread is left on the connection.
    q.finish();
    q.clear();
    QVERIFY(DbConnection::setMultiStatements(tdb.db(), false));
}

void TestDbConnection::compressionOnRequest()
{
    TestDatabase tdb;
    QVERIFY2(tdb.isValid(), qPrintable(tdb.error()));
    const QString name = tdb.name() + QStringLiteral("_compressed");
    DbConnection::Settings s = settingsFor(tdb);
    s.compress = true;
    const Result r = DbConnection::open(name, s);
    QVERIFY2(r.ok(), qPrintable(r.message()));
    {
        QSqlDatabase db = QSqlDatabase::database(name, false);
        QSqlQuery q(db);
        QVERIFY(q.exec(QStringLiteral("SHOW SESSION STATUS LIKE 'Compression'")));
        QVERIFY(q.next());
        // The session status row 'Compression' reads ON only because compress was set in the
        // settings.
        QCOMPARE(q.value(1).toString(), QStringLiteral("ON"));
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
}

void TestDbConnection::failureCarriesServerText_data()
{
    // Each row names a server (empty means the test socket), a database (empty means none) and
    // text the server's error detail must contain.
    QTest::addColumn<QString>("server");
    QTest::addColumn<QString>("database");
    QTest::addColumn<QString>("serverText");
    QTest::newRow("unknown database")
            << QString() << QStringLiteral("finnes_ikke_xyz") << QStringLiteral("finnes_ikke_xyz");
    QTest::newRow("no such socket") << QStringLiteral("/tmp/finnes-ikke-bv/s") << QString()
                                    << QStringLiteral("/tmp/finnes-ikke-bv/s");
    QTest::newRow("closed port") << QStringLiteral("127.0.0.1:1") << QString()
                                 << QStringLiteral("127.0.0.1");
}

void TestDbConnection::failureCarriesServerText()
{
    QFETCH(QString, server);
    QFETCH(QString, database);
    QFETCH(QString, serverText);
    DbConnection::Settings s;
    s.server = server.isEmpty() ? TestDatabase::socketPath() : server;
    s.database = database;
    s.user = QStringLiteral("root");
    // The data tag gives each row its own connection name, so no row reuses a connection left by
    // another.
    const QString name = QStringLiteral("failing_%1").arg(QTest::currentDataTag());
    const Result r = DbConnection::open(name, s);
    QVERIFY(!r.ok());
    // The message is Norwegian; the server's own text is the detail.
    const QString expected = database.isEmpty()
            ? QStringLiteral("Databaseserveren svarer ikke. Start den med scripts/run.sh, eller "
                             "sjekk oppsettet.")
            : QStringLiteral("Kan ikke koble til databaseserveren %1.").arg(s.server);
    // The two rows with an empty database expect the message for a server that cannot be reached;
    // the unknown-database row expects the message naming s.server, here the test socket path.
    QCOMPARE(r.message(), expected);
    QVERIFY2(r.detail().contains(serverText), qPrintable(r.detail()));
    // A failed open must leave the registered connection closed, not half open.
    QVERIFY(!QSqlDatabase::database(name, false).isOpen());
    QSqlDatabase::removeDatabase(name);
}

void TestDbConnection::reconnectsAfterKilledConnection()
{
    TestDatabase tdb;
    QVERIFY2(tdb.isValid(), qPrintable(tdb.error()));
    const QSqlDatabase db = tdb.db();
    // The current session id, which the admin connection then kills.
    const QVariant id = scalar(db, QStringLiteral("SELECT CONNECTION_ID()"));
    QSqlDatabase admin = tdb.openExtraConnection(QStringLiteral("admin"));
    QVERIFY(QSqlQuery(admin).exec(QStringLiteral("KILL %1").arg(id.toLongLong())));

    QSqlQuery q(db);
    // The killed session makes the next statement fail, and isConnectionLost must tell that error
    // apart from an empty QSqlError.
    QVERIFY(!q.exec(QStringLiteral("SELECT 1")));
    QVERIFY2(DbConnection::isConnectionLost(q.lastError()), qPrintable(q.lastError().text()));
    QVERIFY(!DbConnection::isConnectionLost(QSqlError()));

    // reconnect works on the same QSqlDatabase handle, so db itself gets a new server session and
    // so a new CONNECTION_ID.
    const Result r = DbConnection::reconnect(db);
    QVERIFY2(r.ok(), qPrintable(r.message()));
    QVERIFY(scalar(db, QStringLiteral("SELECT CONNECTION_ID()")) != id);
    // A new session: prepared again, not left with the server's defaults.
    QCOMPARE(scalar(db, QStringLiteral("SELECT @@SESSION.sql_mode")).toString(),
             DbConnection::sessionSqlMode());
    // The new session refuses multi statements just as a first open does.
    QVERIFY(!QSqlQuery(db).exec(QStringLiteral("SELECT 1; SELECT 2")));
}

// Affected rows count the rows an UPDATE matched; whether anything was written is asked apart.
void TestDbConnection::changedRowsAreNotMatchedRows()
{
    TestDatabase tdb;
    QVERIFY2(tdb.isValid(), qPrintable(tdb.error()));
    const QSqlDatabase db = tdb.db();
    QSqlQuery q(db);
    QVERIFY(q.exec(QStringLiteral("CREATE TABLE `t` (`id` INT PRIMARY KEY, `n` DOUBLE)")));
    QVERIFY(q.exec(QStringLiteral("INSERT INTO `t` VALUES (1, 2.5), (2, 2.5), (3, 7)")));
    // Ids 1 and 2 already hold 2.5, so the UPDATE matches 3 rows but changes only id 3:
    // numRowsAffected gives the matched 3, changedRows the changed 1.
    QVERIFY(q.exec(QStringLiteral("UPDATE `t` SET `n`=2.5")));
    QCOMPARE(q.numRowsAffected(), 3);
    QCOMPARE(DbConnection::changedRows(db), 1);
    QSqlQuery bound(db);
    bound.prepare(QStringLiteral("UPDATE `t` SET `n`=? WHERE `id`<?"));
    bound.addBindValue(2.5);
    bound.addBindValue(3);
    // Ids below 3 are 1 and 2, both already 2.5: 2 matched, 0 changed.
    QVERIFY(bound.exec());
    QCOMPARE(bound.numRowsAffected(), 2);
    QCOMPARE(DbConnection::changedRows(db), 0);
    bound.addBindValue(1.25);
    bound.addBindValue(10);
    // Binding 1.25 and 10 reaches every row, since ids 1 to 3 are all below 10, and each differs
    // from 1.25, so 3 changed.
    QVERIFY(bound.exec());
    QCOMPARE(DbConnection::changedRows(db), 3);
    // No UPDATE said anything: unknown.
    QVERIFY(q.exec(QStringLiteral("SELECT 1")));
    // The last statement was a SELECT, so changedRows returns -1.
    QCOMPARE(DbConnection::changedRows(db), -1);
}

QTEST_GUILESS_MAIN(TestDbConnection)
#include "tst_dbconnection.moc"
