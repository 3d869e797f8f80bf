/*
 * Checks the per-test database fixture and the transaction scope against a live server. Each test
 * makes a TestDatabase, which gives a connection to a database of its own that is gone once the
 * object is destroyed, and builds its tables with plain queries. The SqlText cases write one value
 * twice, once bound to a parameter and once pasted in as a literal, and compare what the column
 * holds. The TransactionScope cases nest scopes on one connection and read through a second
 * connection to see what has been committed, and when the callbacks handed to whenFinished run.
 */
#include "TestDatabase.h"
#include "platform/SqlText.h"
#include "platform/TransactionScope.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QtTest>

// Qt Test runs each private slot as a test case in declaration order; a slot ending in _data
// supplies the rows for the slot of the same name without the suffix.
class TestDatabaseFixture : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void roundTripsNorwegianLetters();
    void literalStoresWhatBindingStores_data();
    void literalStoresWhatBindingStores();
    void databaseIsDroppedAfterTest();
    void scopeCommits();
    void scopeRollsBackWithoutCommit();
    void nestedScopeJoinsOuter();
    void failedInnerScopeDoomsOuter();
    void workWaitsForTheOutermostEnd_data();
    void workWaitsForTheOutermostEnd();
};

// Returns -1 when the query fails or gives no row, so a comparison with a real count fails instead
// of passing on zero.
static int countRows(const QSqlDatabase &db, const QString &table)
{
    QSqlQuery q(db);
    // The table name is pasted between backticks, not bound, so it must be a plain identifier.
    if (!q.exec(QStringLiteral("SELECT COUNT(*) FROM `%1`").arg(table)) || !q.next())
        return -1;
    return q.value(0).toInt();
}

// QVERIFY2 returns only from this helper. On failure the test is recorded as failed, but the
// caller goes on and its own checks then fail on the missing table.
static void makeTable(const QSqlDatabase &db)
{
    QSqlQuery q(db);
    // InnoDB is the engine here that supports transactions; the scope tests depend on rollback
    // really discarding rows.
    QVERIFY2(q.exec(QStringLiteral("CREATE TABLE `t` (`id` INT AUTO_INCREMENT PRIMARY KEY, "
                                   "`name` VARCHAR(40)) ENGINE=InnoDB")),
             qPrintable(q.lastError().text()));
}

// Checks the character set end to end: the bound text must come back equal, and LENGTH counts
// bytes while CHAR_LENGTH counts characters.
void TestDatabaseFixture::roundTripsNorwegianLetters()
{
    TestDatabase tdb;
    QVERIFY2(tdb.isValid(), qPrintable(tdb.error()));
    makeTable(tdb.db());
    QSqlQuery q(tdb.db());
    const QString text = QStringLiteral("æøå ÆØÅ");
    q.prepare(QStringLiteral("INSERT INTO `t` (`name`) VALUES (?)"));
    q.addBindValue(text);
    QVERIFY2(q.exec(), qPrintable(q.lastError().text()));
    // Reuses the same query object; exec with a string replaces the prepared insert.
    QVERIFY(q.exec(QStringLiteral("SELECT `name`, LENGTH(`name`), CHAR_LENGTH(`name`) FROM `t`")));
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toString(), text);
    QCOMPARE(q.value(1).toInt(), 13); // six two-byte letters and a blank
    QCOMPARE(q.value(2).toInt(), 7);
}

// A value written into a many-row statement as a literal lands in the column as the same
// value bound to a parameter does, rounding and NULLs included.
void TestDatabaseFixture::literalStoresWhatBindingStores_data()
{
    // Each row gives a column type and a value to store in it; the test compares how the two ways
    // of writing land.
    QTest::addColumn<QString>("column");
    QTest::addColumn<QVariant>("value");

    // 2.675 has no exact double form, so the literal must round to two decimals exactly as the
    // bound value does.
    QTest::newRow("decimal rounds half up") << "DECIMAL(10,2)" << QVariant(2.675);
    // 0.1 + 0.2 is not exactly 0.3 as a double, so a literal with too few digits would store a
    // different value in DOUBLE.
    QTest::newRow("decimal of a sum") << "DECIMAL(10,2)" << QVariant(0.1 + 0.2);
    QTest::newRow("double, all digits") << "DOUBLE" << QVariant(0.1 + 0.2);
    // A value near the top of the double range checks that the literal keeps the exponent and
    // every significant digit.
    QTest::newRow("double, large") << "DOUBLE" << QVariant(123456789.123456789e200);
    QTest::newRow("double, tiny") << "DOUBLE" << QVariant(-4.9e-300);
    QTest::newRow("integer") << "INT" << QVariant(-5);
    // 9007199254740993 is 2^53 + 1, the first integer a double cannot hold, so a literal that
    // passed through double would land one off.
    QTest::newRow("long") << "BIGINT" << QVariant(qlonglong(9007199254740993LL));
    QTest::newRow("flag") << "TINYINT" << QVariant(true);
    // Single and double quotes, a backslash and a comment marker check the literal's escaping
    // against how the server parses it.
    QTest::newRow("text with quotes")
            << "VARCHAR(60)" << QVariant(QStringLiteral("O'Brien \\ \"æøå\" '; --"));
    QTest::newRow("empty text") << "VARCHAR(60)" << QVariant(QStringLiteral(""));
    // A null QString is its own row, apart from the empty one above, because the two may map
    // differently to NULL and ''.
    QTest::newRow("null text") << "VARCHAR(60)" << QVariant(QString());
    QTest::newRow("number as text") << "DOUBLE" << QVariant(QStringLiteral("12.5"));
    QTest::newRow("date") << "DATE" << QVariant(QDate(2024, 2, 29));
    QTest::newRow("no date") << "DATE" << QVariant(QDate());
    QTest::newRow("date and time")
            << "DATETIME(3)" << QVariant(QDateTime(QDate(2024, 3, 5), QTime(13, 45, 7, 123)));
    // The same wall time marked UTC checks that the literal treats the time zone as the driver
    // does when binding.
    QTest::newRow("date and time in UTC")
            << "DATETIME(3)"
            << QVariant(QDateTime(QDate(2024, 3, 5), QTime(13, 45, 7, 123), Qt::UTC));
    QTest::newRow("time") << "TIME" << QVariant(QTime(7, 30));
    // Five bytes with an embedded zero byte, a quote and a backslash; the HEX column shows any
    // byte lost or added.
    QTest::newRow("bytes") << "BLOB" << QVariant(QByteArray("a\0'\\b", 5));
    // An invalid QVariant, with no type at all.
    QTest::newRow("no value") << "INT" << QVariant();
}

// Builds a one-column table of the row's type, stores the value bound as id 1 and as a literal as
// id 2, then compares the two rows as text.
void TestDatabaseFixture::literalStoresWhatBindingStores()
{
    QFETCH(QString, column);
    QFETCH(QVariant, value);
    TestDatabase tdb;
    QVERIFY2(tdb.isValid(), qPrintable(tdb.error()));
    QSqlQuery q(tdb.db());
    // The column type comes from the data row and is pasted into the DDL.
    QVERIFY2(q.exec(QStringLiteral("CREATE TABLE `v` (`id` INT PRIMARY KEY, `x` %1)").arg(column)),
             qPrintable(q.lastError().text()));
    // A single query object is reused: the prepared statement first, then two plain exec calls.
    q.prepare(QStringLiteral("INSERT INTO `v` VALUES (1, ?)"));
    q.addBindValue(value);
    QVERIFY2(q.exec(), qPrintable(q.lastError().text()));
    // SqlText::literal must give SQL text the server accepts as a value, since it is pasted
    // between the parentheses as is.
    const QString literal = SqlText::literal(value);
    // The failure message starts with the literal, so a syntax error shows exactly what was sent.
    QVERIFY2(q.exec(QStringLiteral("INSERT INTO `v` VALUES (2, %1)").arg(literal)),
             qPrintable(literal + QLatin1Char(' ') + q.lastError().text()));
    // IS NULL separates NULL from an empty value, and HEX shows differences that toString would
    // hide; ORDER BY id puts the bound row first.
    QVERIFY(q.exec(QStringLiteral("SELECT `x`, `x` IS NULL, HEX(`x`) FROM `v` ORDER BY `id`")));
    QVERIFY(q.next());
    // The bound row's three columns as strings, compared below with the literal row's.
    const QStringList bound = {q.value(0).toString(), q.value(1).toString(), q.value(2).toString()};
    QVERIFY(q.next());
    QCOMPARE(QStringList({q.value(0).toString(), q.value(1).toString(), q.value(2).toString()}),
             bound);
}

// Lets a TestDatabase go out of scope, then asks the server through a separate admin connection
// whether its database still exists.
void TestDatabaseFixture::databaseIsDroppedAfterTest()
{
    QString name;
    {
        TestDatabase tdb;
        QVERIFY2(tdb.isValid(), qPrintable(tdb.error()));
        // The name is copied out before the block ends, because the fixture is destroyed at the
        // closing brace.
        name = tdb.name();
    }
    // An admin connection is needed because the fixture's own connection went with the fixture.
    QSqlDatabase admin = TestDatabase::openAdminConnection(QStringLiteral("check_drop"));
    QVERIFY(admin.isOpen());
    QSqlQuery q(admin);
    // LIKE treats _ and % in the name as wildcards, which can only widen the match, so an empty
    // result still proves the drop.
    QVERIFY(q.exec(QStringLiteral("SHOW DATABASES LIKE '%1'").arg(name)));
    QVERIFY(!q.next());
    admin.close();
}

// A scope on a connection with no transaction begins one, and its commit ends it, so after the
// block inTransaction is false and the row is stored.
void TestDatabaseFixture::scopeCommits()
{
    TestDatabase tdb;
    QVERIFY2(tdb.isValid(), qPrintable(tdb.error()));
    makeTable(tdb.db());
    {
        TransactionScope tx(tdb.db());
        QVERIFY(tx.isActive());
        QVERIFY(TransactionScope::inTransaction(tdb.db()));
        // The insert's result is not checked here; the row count after the block checks it.
        QSqlQuery(tdb.db()).exec(QStringLiteral("INSERT INTO `t` (`name`) VALUES ('a')"));
        QVERIFY(tx.commit().ok());
    }
    // The scope's destructor after a commit must leave no transaction open on the connection.
    QVERIFY(!TransactionScope::inTransaction(tdb.db()));
    QCOMPARE(countRows(tdb.db(), QStringLiteral("t")), 1);
}

// Leaving the scope through an exception, without commit, must roll back the insert.
void TestDatabaseFixture::scopeRollsBackWithoutCommit()
{
    TestDatabase tdb;
    QVERIFY2(tdb.isValid(), qPrintable(tdb.error()));
    makeTable(tdb.db());
    try {
        TransactionScope tx(tdb.db());
        QSqlQuery(tdb.db()).exec(QStringLiteral("INSERT INTO `t` (`name`) VALUES ('a')"));
        // The exception is thrown while the scope is alive, so its destructor runs during
        // unwinding.
        throw std::runtime_error("underveis");
    } catch (const std::exception &) { }
    // Counted on the same connection, which would still see its own insert had the transaction
    // stayed open.
    QCOMPARE(countRows(tdb.db(), QStringLiteral("t")), 0);
}

// Two scopes on one connection: the inner one joins the outer transaction, and its commit only
// reports success. A second connection sees no rows until the outer commit, so the inner commit
// did not end the shared transaction.
void TestDatabaseFixture::nestedScopeJoinsOuter()
{
    TestDatabase tdb;
    QVERIFY2(tdb.isValid(), qPrintable(tdb.error()));
    makeTable(tdb.db());
    // A separate connection is needed because the test connection sees its own uncommitted rows.
    QSqlDatabase other = tdb.openExtraConnection(QStringLiteral("other"));
    {
        TransactionScope outer(tdb.db());
        QSqlQuery(tdb.db()).exec(QStringLiteral("INSERT INTO `t` (`name`) VALUES ('a')"));
        {
            TransactionScope inner(tdb.db());
            // joined is true because a transaction was already active on this connection when the
            // inner scope began.
            QVERIFY(inner.joined());
            QSqlQuery(tdb.db()).exec(QStringLiteral("INSERT INTO `t` (`name`) VALUES ('b')"));
            // The inner commit succeeds without committing; the count on the other connection
            // below checks that.
            QVERIFY(inner.commit().ok());
        }
        // The inner commit must not have committed the outer work.
        QCOMPARE(countRows(other, QStringLiteral("t")), 0);
        QVERIFY(outer.commit().ok());
    }
    QCOMPARE(countRows(other, QStringLiteral("t")), 2);
}

// An inner scope that ends without commit marks the shared transaction as failed. The outer commit
// then fails with a message and rolls back both inserts, so the table ends empty.
void TestDatabaseFixture::failedInnerScopeDoomsOuter()
{
    TestDatabase tdb;
    QVERIFY2(tdb.isValid(), qPrintable(tdb.error()));
    makeTable(tdb.db());
    {
        TransactionScope outer(tdb.db());
        QSqlQuery(tdb.db()).exec(QStringLiteral("INSERT INTO `t` (`name`) VALUES ('a')"));
        {
            // The inner scope is left without commit; no exception is involved, so its destructor
            // alone marks the failure.
            TransactionScope inner(tdb.db());
            QSqlQuery(tdb.db()).exec(QStringLiteral("INSERT INTO `t` (`name`) VALUES ('b')"));
        }
        // The Result carries the failure rather than throwing; its message must not be empty.
        const Result r = outer.commit();
        QVERIFY(!r.ok());
        QVERIFY(!r.message().isEmpty());
    }
    // Counted on the same connection: zero rows means the rollback also discarded the outer
    // insert.
    QCOMPARE(countRows(tdb.db(), QStringLiteral("t")), 0);
}

// One row commits the outer scope and the other lets it end without commit, which rolls back.
void TestDatabaseFixture::workWaitsForTheOutermostEnd_data()
{
    QTest::addColumn<bool>("commit");
    QTest::newRow("commit") << true;
    QTest::newRow("rollback") << false;
}

// Work handed to the transaction runs when the outermost scope ends, after the commit or
// rollback, and sees what another connection sees then.
void TestDatabaseFixture::workWaitsForTheOutermostEnd()
{
    // Traced: with no transaction, whenFinished runs look at once, so seen is [0]. Inside the
    // nested scopes both registrations wait, and seen still has one entry after the inner commit.
    // When the outer scope ends, both run after the transaction ends and see 1 row if it committed
    // or 0 if not, giving [0, 1, 1] or [0, 0, 0]. After that a new registration runs at once
    // again.
    QFETCH(bool, commit);
    TestDatabase tdb;
    QVERIFY2(tdb.isValid(), qPrintable(tdb.error()));
    makeTable(tdb.db());
    QSqlDatabase other = tdb.openExtraConnection(QStringLiteral("other"));
    QList<int> seen;
    // look appends what the other connection counts, so each entry records what had been committed
    // at the moment it ran.
    auto look = [&] { seen << countRows(other, QStringLiteral("t")); };
    // Called outside any scope, so it runs immediately instead of waiting.
    TransactionScope::whenFinished(tdb.db(), look);
    QCOMPARE(seen, QList<int> {0});
    {
        TransactionScope outer(tdb.db());
        QSqlQuery(tdb.db()).exec(QStringLiteral("INSERT INTO `t` (`name`) VALUES ('a')"));
        {
            TransactionScope inner(tdb.db());
            // Registered inside the inner scope, but it waits for the outermost scope, not the
            // inner one.
            TransactionScope::whenFinished(tdb.db(), look);
            QVERIFY(inner.commit().ok());
        }
        TransactionScope::whenFinished(tdb.db(), look);
        // Neither registration has run yet, even though the inner scope has already ended.
        QCOMPARE(seen.size(), 1);
        // Without commit, the outer scope's destructor rolls back and then runs the waiting
        // callbacks.
        if (commit)
            QVERIFY(outer.commit().ok());
    }
    // Both queued callbacks ran once, in order, after the outer scope ended.
    QCOMPARE(seen, (QList<int> {0, commit ? 1 : 0, commit ? 1 : 0}));
    // No transaction remains, so this runs at once and makes seen four entries long.
    TransactionScope::whenFinished(tdb.db(), look);
    QCOMPARE(seen.size(), 4);
}

// Runs the tests without a GUI application object; the moc include supplies the meta-object code
// for the class declared in this .cpp file.
QTEST_GUILESS_MAIN(TestDatabaseFixture)
#include "tst_database.moc"
