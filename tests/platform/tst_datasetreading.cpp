// How a dataset reads a large result: the first screen before the rest, the same rows as
// the statement gave when it was opened, reads inside the caller's transaction on its own
// connection, and a connection lost while the rest is on its way.

#include "ScriptedPrompt.h"
#include "TestDatabase.h"
#include "platform/Dataset.h"
#include "platform/DatasetCursor.h"
#include "platform/TransactionScope.h"

#include <QScopeGuard>
#include <QSet>
#include <QSignalSpy>
#include <QSqlError>
#include <QSqlQuery>
#include <QtTest>

class TestDatasetReading : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void firstScreenBeforeTheRest();
    void rowsChangedMeanwhileKeepTheOpenedResult();
    void readsInsideTransactionSeeItsOwnRows_data();
    void readsInsideTransactionSeeItsOwnRows();
    void queryParametersAsLiterals();
    void followsTheDatabaseChosenByUse();
    void followsUseWithoutAskingAtEachOpen();
    void openEmptyKeepsTheFieldsAndSendsNothing();
    void openEmptySendsWhenTheColumnsMayDiffer_data();
    void openEmptySendsWhenTheColumnsMayDiffer();
    void reopenEmptyKeepsTheQueryOpen();
    void rowsReadUnderLockAdopted_data();
    void rowsReadUnderLockAdopted();
    void placeholdersBecomeLiterals_data();
    void placeholdersBecomeLiterals();
    void manyListsShareFewConnections();
    void filterChangesKeepTheReadingConnection();
    void lostWhileReadingTheRest_data();
    void lostWhileReadingTheRest();
    void firstPageReadByItself_data();
    void firstPageReadByItself();
    void pageOnlyWhereALimitFits_data();
    void pageOnlyWhereALimitFits();
    void pagesAskedAheadTakenByTheOpens();
    void failedPageAheadLeavesTheRestToTheirReads();
    void everyReadOfATableTakesAFirstPage_data();
    void everyReadOfATableTakesAFirstPage();

private:
    Dataset *bigTable();
    QVariant scalar(const QString &sql);
    // The server's id of the connection still sending the rows of the big table; 0: none.
    qint64 streamingConnection();
    int streamingConnections();
    // Statements of this test's database the server is still running or sending.
    int runningStatements();
    // Other connections to this test's database that meet the condition.
    int connectionsWhere(const char *condition);
    // A server status counter of the dataset's own connection (SHOW counts as no SELECT).
    qint64 ownStatements(const char *counter);
    // A dataset of its own on the test's database that reads a first page of 50 rows.
    Dataset *pagedList(const QString &name, const QString &filter);
    QString firstFiller(Dataset *ds);

    std::vector<std::unique_ptr<Dataset>> m_lists;

    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<ScriptedPrompt> m_prompt;
    std::unique_ptr<Dataset> m_ds;
    QSqlDatabase m_admin;
};

// Wide enough that the whole result is far more than the connection's buffers hold.
const int bigRows = 12000;

void TestDatasetReading::init()
{
    m_db = std::make_unique<TestDatabase>();
    QVERIFY2(m_db->isValid(), qPrintable(m_db->error()));
    m_prompt = std::make_unique<ScriptedPrompt>();
    QSqlQuery q(m_db->db());
    QVERIFY2(q.exec(QStringLiteral("CREATE TABLE `big` (`id` INT AUTO_INCREMENT PRIMARY KEY, "
                                   "`code` VARCHAR(20) NOT NULL, `filler` VARCHAR(1000), "
                                   "`price` DECIMAL(15,2), `day` DATE) ENGINE=InnoDB")),
             qPrintable(q.lastError().text()));
    QVERIFY2(q.exec(QStringLiteral("INSERT INTO `big` (`id`, `code`, `filler`, `price`, `day`) "
                                   "SELECT seq * 10, CONCAT('K', LPAD(seq, 6, '0')), "
                                   "REPEAT('x', 300), seq / 4, '2020-01-01' + INTERVAL "
                                   "(seq % 500) DAY FROM seq_1_to_%1")
                            .arg(bigRows)),
             qPrintable(q.lastError().text()));
    m_admin = TestDatabase::openAdminConnection(QStringLiteral("reading-admin"));
    QVERIFY(m_admin.isOpen());
}

void TestDatasetReading::cleanup()
{
    Dataset::dropFirstPagesAhead();
    m_lists.clear();
    m_ds.reset();
    m_admin = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("reading-admin"));
    m_prompt.reset();
    m_db.reset();
}

Dataset *TestDatasetReading::bigTable()
{
    m_ds = std::make_unique<Dataset>(Dataset::Kind::Table);
    m_ds->setObjectName(QStringLiteral("BigTable"));
    m_ds->setDatabase(m_db->db());
    m_ds->setTableName(QStringLiteral("big"));
    m_ds->setOrderFields(QStringLiteral("id"));
    return m_ds.get();
}

QVariant TestDatasetReading::scalar(const QString &sql)
{
    QSqlQuery q(m_db->db());
    if (!q.exec(sql) || !q.next())
        return QVariant(QStringLiteral("<%1>").arg(q.lastError().text()));
    return q.value(0);
}

qint64 TestDatasetReading::streamingConnection()
{
    QSqlQuery q(m_admin);
    q.prepare(QStringLiteral("SELECT ID FROM information_schema.PROCESSLIST WHERE DB=? AND "
                             "INFO LIKE 'SELECT * FROM `big`%' AND ID<>CONNECTION_ID()"));
    q.addBindValue(m_db->name());
    if (!q.exec() || !q.next())
        return 0;
    return q.value(0).toLongLong();
}

int TestDatasetReading::streamingConnections()
{
    return connectionsWhere("INFO LIKE 'SELECT * FROM `big`%'");
}

int TestDatasetReading::runningStatements()
{
    return connectionsWhere("COMMAND<>'Sleep'");
}

int TestDatasetReading::connectionsWhere(const char *condition)
{
    QSqlQuery q(m_admin);
    q.prepare(QStringLiteral("SELECT COUNT(*) FROM information_schema.PROCESSLIST WHERE DB=? AND "
                             "ID<>CONNECTION_ID() AND ") +
              QLatin1String(condition));
    q.addBindValue(m_db->name());
    if (!q.exec() || !q.next())
        return -1;
    return q.value(0).toInt();
}

void TestDatasetReading::firstScreenBeforeTheRest()
{
    Dataset *ds = bigTable();
    QVERIFY(ds->open().ok());
    // Open returned with one batch held, read by itself; the rest streams once more is wanted.
    QCOMPARE(ds->fetchedCount(), 200);
    QVERIFY(ds->canFetchMore());
    QCOMPARE(streamingConnection(), 0);
    ds->fetchMore();
    QVERIFY(streamingConnection() > 0);
    QCOMPARE(ds->fieldByName(QStringLiteral("code")).asString(), QStringLiteral("K000001"));

    // The rest comes as it is needed, in order, each row once.
    ds->setRecNo(5000);
    QCOMPARE(ds->fieldByName(QStringLiteral("id")).asInteger(), 50000);
    QCOMPARE(ds->recordCount(), bigRows);
    QCOMPARE(streamingConnection(), 0);
    ds->last();
    QCOMPARE(ds->fieldByName(QStringLiteral("code")).asString(), QStringLiteral("K012000"));
    QCOMPARE(ds->fieldByName(QStringLiteral("day")).asDateTime().date(),
             QDate(2020, 1, 1).addDays(12000 % 500));

    // A filter and a refresh near the end read again the same way.
    ds->setFilterSql(QStringLiteral("price >= 1000"));
    QCOMPARE(ds->fetchedCount(), 200);
    QCOMPARE(ds->fieldByName(QStringLiteral("id")).asInteger(), 40000);
    QVERIFY(ds->locate(QStringLiteral("code"), QStringLiteral("k011990")));
    QVERIFY(ds->refresh().ok());
    QCOMPARE(ds->fieldByName(QStringLiteral("code")).asString(), QStringLiteral("K011990"));
    QCOMPARE(ds->recordCount(), bigRows - 3999);
    // Closing a half-read result frees its connection at once.
    ds->first();
    QVERIFY(ds->refresh().ok());
    QVERIFY(ds->canFetchMore());
    ds->close();
    QTRY_COMPARE(streamingConnection(), 0);
    QVERIFY(m_prompt->messages.isEmpty());
}

void TestDatasetReading::rowsChangedMeanwhileKeepTheOpenedResult()
{
    // A query streams its one statement from the open on (a table's rest is sent again).
    m_ds = std::make_unique<Dataset>(Dataset::Kind::Query);
    Dataset *ds = m_ds.get();
    ds->setDatabase(m_db->db());
    ds->setSql(QStringLiteral("SELECT * FROM big ORDER BY id"));
    QVERIFY(ds->open().ok());
    QVERIFY(ds->canFetchMore());
    // Another workstation changes rows held and rows still to come.
    QSqlDatabase other = m_db->openExtraConnection(QStringLiteral("other"));
    QSqlQuery o(other);
    QVERIFY(o.exec(QStringLiteral("DELETE FROM big WHERE id IN (50, 90000)")));
    QVERIFY(o.exec(
            QStringLiteral("INSERT INTO big (id, code) VALUES (55, 'NY1'), (95005, 'NY2')")));
    QVERIFY(o.exec(QStringLiteral("UPDATE big SET code='ENDRET' WHERE id=100000")));

    // The rows are those of the moment the dataset was opened: none twice, none missing.
    QCOMPARE(ds->recordCount(), bigRows);
    QSet<qint64> ids;
    for (int row = 0; row < ds->fetchedCount(); ++row)
        ids.insert(ds->idAt(row));
    QCOMPARE(ids.size(), bigRows);
    QVERIFY(ids.contains(50));
    QVERIFY(ids.contains(90000));
    QVERIFY(!ids.contains(55));
    QVERIFY(!ids.contains(95005));
    QVERIFY(ds->locate(QStringLiteral("id"), 100000));
    QCOMPARE(ds->fieldByName(QStringLiteral("code")).asString(), QStringLiteral("K010000"));

    // A refresh shows what is there now.
    QVERIFY(ds->refresh().ok());
    QCOMPARE(ds->fieldByName(QStringLiteral("code")).asString(), QStringLiteral("ENDRET"));
    QCOMPARE(ds->recordCount(), bigRows);
    QVERIFY(!ds->locate(QStringLiteral("id"), 90000));
    QVERIFY(ds->locate(QStringLiteral("id"), 95005));
}

void TestDatasetReading::readsInsideTransactionSeeItsOwnRows_data()
{
    QTest::addColumn<bool>("byScope");
    QTest::newRow("transaction scope") << true;
    QTest::newRow("plain START TRANSACTION") << false;
}

void TestDatasetReading::readsInsideTransactionSeeItsOwnRows()
{
    QFETCH(bool, byScope);
    QSqlDatabase db = m_db->db();
    std::unique_ptr<TransactionScope> scope;
    if (byScope) {
        scope = std::make_unique<TransactionScope>(db);
        QVERIFY(scope->isActive());
    } else {
        QVERIFY(QSqlQuery(db).exec(QStringLiteral("START TRANSACTION")));
    }
    QVERIFY(QSqlQuery(db).exec(QStringLiteral("INSERT INTO big (id, code) VALUES (1, 'EGEN')")));
    QVERIFY(!DatasetCursors::mayStream(db, QStringLiteral("SELECT * FROM big")));

    Dataset *ds = bigTable();
    QVERIFY(ds->open().ok());
    QCOMPARE(ds->fieldByName(QStringLiteral("code")).asString(), QStringLiteral("EGEN"));
    QCOMPARE(ds->recordCount(), bigRows + 1);
    // A write inside the transaction stays on its connection and goes with its rollback.
    QVERIFY(ds->locate(QStringLiteral("id"), 20));
    QVERIFY(ds->edit());
    ds->fieldByName(QStringLiteral("code")).setAsString(QStringLiteral("RULLES"));
    QVERIFY(ds->post().ok());
    QSqlDatabase other = m_db->openExtraConnection(QStringLiteral("other"));
    QSqlQuery o(other);
    QVERIFY(o.exec(QStringLiteral("SELECT code FROM big WHERE id=20")) && o.next());
    QCOMPARE(o.value(0).toString(), QStringLiteral("K000002"));
    if (byScope)
        scope->rollback();
    else
        QVERIFY(QSqlQuery(db).exec(QStringLiteral("ROLLBACK")));
    QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM big WHERE code IN ('EGEN','RULLES')"))
                     .toInt(),
             0);
    QVERIFY(DatasetCursors::mayStream(db, QStringLiteral("SELECT * FROM big")));
    QVERIFY(m_prompt->messages.isEmpty());
}

void TestDatasetReading::queryParametersAsLiterals()
{
    Dataset ds(Dataset::Kind::Query);
    ds.setDatabase(m_db->db());
    ds.setSql(QStringLiteral("SELECT b.*, ':code' AS label FROM big b WHERE b.code>=:code AND "
                             "b.day=:day AND b.filler IS NULL = :none ORDER BY b.id"));
    ds.setParam(QStringLiteral("code"), QStringLiteral("K011998"));
    ds.setParam(QStringLiteral("day"), QDate(2020, 1, 1).addDays(11998 % 500));
    ds.setParam(QStringLiteral("none"), false);
    QVERIFY(ds.open().ok());
    QCOMPARE(ds.recordCount(), 1);
    QCOMPARE(ds.fieldByName(QStringLiteral("label")).asString(), QStringLiteral(":code"));
    QVERIFY(ds.canModify());
    QVERIFY(ds.edit());
    ds.fieldByName(QStringLiteral("code")).setAsString(QStringLiteral("O'Neil \\ 1"));
    QVERIFY(ds.post().ok());
    ds.setParam(QStringLiteral("code"), QStringLiteral("O'Neil \\ 1"));
    QVERIFY(ds.refresh().ok());
    QCOMPARE(ds.recordCount(), 1);
    QCOMPARE(ds.fieldByName(QStringLiteral("code")).asString(), QStringLiteral("O'Neil \\ 1"));
}

void TestDatasetReading::followsTheDatabaseChosenByUse()
{
    // A connection made without a database, which then chooses one.
    QSqlDatabase db = TestDatabase::openAdminConnection(QStringLiteral("reading-use"));
    QVERIFY(QSqlQuery(db).exec(QStringLiteral("USE `%1`").arg(m_db->name())));
    {
        Dataset ds(Dataset::Kind::Table);
        ds.setDatabase(db);
        ds.setTableName(QStringLiteral("big"));
        QVERIFY(ds.open().ok());
        QCOMPARE(ds.recordCount(), bigRows);
    }
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("reading-use"));
    QVERIFY(m_prompt->messages.isEmpty());
}

qint64 TestDatasetReading::ownStatements(const char *counter)
{
    return TestDatabase::sessionCounter(m_db->db(), counter);
}

void TestDatasetReading::followsUseWithoutAskingAtEachOpen()
{
    const QString other = m_db->name() + QStringLiteral("_b");
    QSqlQuery admin(m_admin);
    QVERIFY2(admin.exec(QStringLiteral("CREATE DATABASE `%1`").arg(other)),
             qPrintable(admin.lastError().text()));
    const auto dropOther = qScopeGuard(
            [&] { QSqlQuery(m_admin).exec(QStringLiteral("DROP DATABASE `%1`").arg(other)); });
    QVERIFY(admin.exec(QStringLiteral("CREATE TABLE `%1`.`big` (`id` INT PRIMARY KEY, "
                                      "`code` VARCHAR(20) NOT NULL)")
                               .arg(other)));
    QVERIFY(admin.exec(
            QStringLiteral("INSERT INTO `%1`.`big` VALUES (1, 'B1'), (2, 'B2')").arg(other)));

    Dataset ds(Dataset::Kind::Query);
    ds.setDatabase(m_db->db());
    ds.setSql(QStringLiteral("SELECT code FROM big ORDER BY id"));
    auto firstCode = [&] {
        ds.close();
        if (!ds.open().ok())
            return QStringLiteral("<ikke åpnet>");
        return ds.fieldByName(QStringLiteral("code")).asString();
    };
    QCOMPARE(firstCode(), QStringLiteral("K000001"));
    // Once the session is known to report its database, opening asks nothing of it.
    const qint64 selects = ownStatements("Com_select");
    QCOMPARE(firstCode(), QStringLiteral("K000001"));
    QCOMPARE(firstCode(), QStringLiteral("K000001"));
    QCOMPARE(ownStatements("Com_select"), selects);

    // Another database chosen on the session, by a plain or a prepared statement.
    QVERIFY(QSqlQuery(m_db->db()).exec(QStringLiteral("USE `%1`").arg(other)));
    QCOMPARE(firstCode(), QStringLiteral("B1"));
    QCOMPARE(ds.recordCount(), 2);
    QSqlQuery back(m_db->db());
    QVERIFY(back.prepare(QStringLiteral("USE `%1`").arg(m_db->name())) && back.exec());
    QCOMPARE(firstCode(), QStringLiteral("K000001"));
    QCOMPARE(ds.recordCount(), bigRows);
    QCOMPARE(ownStatements("Com_select"), selects);

    // A connection the server closed is found without asking, and brought back.
    QSqlQuery id(m_db->db());
    QVERIFY(id.exec(QStringLiteral("SELECT CONNECTION_ID()")) && id.next());
    QVERIFY(admin.exec(QStringLiteral("KILL %1").arg(id.value(0).toLongLong())));
    QCOMPARE(firstCode(), QStringLiteral("K000001"));
    QVERIFY(QSqlQuery(m_db->db()).exec(QStringLiteral("SELECT 1")));
    QVERIFY(m_prompt->messages.isEmpty());
}

void TestDatasetReading::openEmptyKeepsTheFieldsAndSendsNothing()
{
    Dataset ds(Dataset::Kind::Query);
    ds.setDatabase(m_db->db());
    int opened = 0;
    ds.setHandler(Dataset::AfterOpen, [&](Dataset &) { ++opened; });
    ds.setSql(QStringLiteral("SELECT id, code, price, day FROM big WHERE code='K000001'"));
    QVERIFY(ds.open().ok());
    QCOMPARE(ds.recordCount(), 1);
    const QStringList names = ds.fieldNames();
    QSignalSpy newFields(&ds, &Dataset::fieldsChanged);

    // K000002 is there, but the caller says no row matches: the SELECT is not sent.
    ds.setSql(QStringLiteral("SELECT id, code, price, day FROM big WHERE code='K000002'"));
    QVERIFY(ds.openEmpty().ok());
    QVERIFY(ds.isActive());
    QCOMPARE(ds.state(), Dataset::State::Browse);
    QCOMPARE(opened, 2);
    QVERIFY(ds.isEmpty() && ds.eof() && ds.bof());
    QCOMPARE(ds.recordCount(), 0);
    QCOMPARE(ds.fieldNames(), names);
    QCOMPARE(newFields.count(), 0);
    QCOMPARE(ds.fieldByName(QStringLiteral("price")).type(), FieldType::Float);

    // Lines added to it are written as to any open query.
    QVERIFY(ds.append());
    ds.fieldByName(QStringLiteral("code")).setAsString(QStringLiteral("K000002"));
    ds.fieldByName(QStringLiteral("price")).setAsFloat(7.5);
    QVERIFY(ds.post().ok());
    QCOMPARE(ds.recordCount(), 1);
    QVERIFY(ds.fieldByName(QStringLiteral("id")).asInteger() > 0);
    QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM big WHERE code='K000002'")).toInt(), 2);

    // Read for real, the rows are there.
    QVERIFY(ds.refresh().ok());
    QCOMPARE(ds.recordCount(), 2);
    ds.close();
    QVERIFY(ds.open().ok());
    QCOMPARE(ds.recordCount(), 2);
    QCOMPARE(newFields.count(), 0);
    QVERIFY(m_prompt->messages.isEmpty());
}

void TestDatasetReading::openEmptySendsWhenTheColumnsMayDiffer_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<int>("rows");
    QTest::newRow("other columns") << "SELECT id, code FROM big WHERE code='K000002'" << 1;
    QTest::newRow("other table")
            << "SELECT id, code, price, day FROM big b2 WHERE b2.code='K000002'" << 1;
    QTest::newRow("no where") << "SELECT id, code, price, day FROM big ORDER BY id LIMIT 3" << 3;
    QTest::newRow("where only inside")
            << "SELECT id, code, price, day FROM (SELECT * FROM big WHERE id<=30) t" << 3;
    QTest::newRow("union") << "SELECT id, code, price, day FROM big WHERE id=10 UNION "
                              "SELECT id, code, price, day FROM big WHERE id=20"
                           << 2;
}

void TestDatasetReading::openEmptySendsWhenTheColumnsMayDiffer()
{
    QFETCH(QString, sql);
    QFETCH(int, rows);
    Dataset ds(Dataset::Kind::Query);
    ds.setDatabase(m_db->db());
    // Never read: sent.
    ds.setSql(sql);
    QVERIFY(ds.openEmpty().ok());
    QCOMPARE(ds.recordCount(), rows);
    ds.setSql(QStringLiteral("SELECT id, code, price, day FROM big WHERE code='K000001'"));
    QVERIFY(ds.open().ok());
    ds.setSql(sql);
    QVERIFY(ds.openEmpty().ok());
    QCOMPARE(ds.recordCount(), rows);
}

void TestDatasetReading::reopenEmptyKeepsTheQueryOpen()
{
    Dataset ds(Dataset::Kind::Query);
    ds.setDatabase(m_db->db());
    QList<Dataset::Event> events;
    for (Dataset::Event e : {Dataset::BeforeClose, Dataset::AfterClose, Dataset::BeforeOpen,
                             Dataset::AfterOpen, Dataset::AfterScroll})
        ds.setHandler(e, [&events, e](Dataset &) { events << e; });
    const QString columns = QStringLiteral("SELECT id, code, price, day FROM big WHERE ");
    ds.setSql(columns + QStringLiteral("code='K000001'"));
    QVERIFY(ds.open().ok());
    QCOMPARE(ds.recordCount(), 1);
    const QStringList names = ds.fieldNames();
    events.clear();
    QSignalSpy resets(&ds, &Dataset::resetDone);
    QSignalSpy states(&ds, &Dataset::stateChanged);
    QSignalSpy data(&ds, &Dataset::dataChanged);
    QSignalSpy newFields(&ds, &Dataset::fieldsChanged);

    // With rows: they go in one reset, the query stays open, nothing is sent (K000002 exists).
    QVERIFY(ds.reopenEmpty(columns + QStringLiteral("code='K000002'")).ok());
    QCOMPARE(ds.sql(), columns + QStringLiteral("code='K000002'"));
    QCOMPARE(ds.state(), Dataset::State::Browse);
    QVERIFY(ds.isEmpty() && ds.eof() && ds.bof());
    QCOMPARE(ds.recordCount(), 0);
    QCOMPARE(ds.fieldNames(), names);
    QCOMPARE(resets.count(), 1);
    QCOMPARE(states.count(), 0);
    QCOMPARE(data.count(), 1);
    QCOMPARE(events, QList<Dataset::Event>({Dataset::AfterScroll}));

    // Showing no row already: only the SQL changes.
    QVERIFY(ds.reopenEmpty(columns + QStringLiteral("code='K000003'")).ok());
    QCOMPARE(ds.sql(), columns + QStringLiteral("code='K000003'"));
    QCOMPARE(resets.count(), 1);
    QCOMPARE(states.count(), 0);
    QCOMPARE(data.count(), 1);
    QCOMPARE(events.size(), 1);
    QCOMPARE(newFields.count(), 0);

    // Lines added are written as to any open query, and a refresh reads the new SELECT.
    QVERIFY(ds.append());
    ds.fieldByName(QStringLiteral("code")).setAsString(QStringLiteral("K000003"));
    QVERIFY(ds.post().ok());
    QVERIFY(ds.refresh().ok());
    QCOMPARE(ds.recordCount(), 2);

    // Other columns: closed and read as by setSql() and open().
    events.clear();
    QVERIFY(ds.reopenEmpty(QStringLiteral("SELECT id, code FROM big WHERE code='K000002'")).ok());
    QCOMPARE(ds.recordCount(), 1);
    QCOMPARE(events,
             QList<Dataset::Event>({Dataset::BeforeClose, Dataset::AfterClose, Dataset::BeforeOpen,
                                    Dataset::AfterOpen, Dataset::AfterScroll}));
    // Closed: opened as by openEmpty(), with the fields as read last.
    ds.close();
    events.clear();
    QVERIFY(ds.reopenEmpty(QStringLiteral("SELECT id, code FROM big WHERE code='K000004'")).ok());
    QVERIFY(ds.isActive());
    QCOMPARE(ds.recordCount(), 0);
    QCOMPARE(
            events,
            QList<Dataset::Event>({Dataset::BeforeOpen, Dataset::AfterOpen, Dataset::AfterScroll}));
    QVERIFY(m_prompt->messages.isEmpty());
}

void TestDatasetReading::rowsReadUnderLockAdopted_data()
{
    QTest::addColumn<QString>("read"); // the SELECT the rows came from
    QTest::addColumn<QString>("state"); // what the dataset is doing then
    QTest::addColumn<bool>("adopted");

    const QString locking =
            QStringLiteral("SELECT id, code, price FROM big WHERE id<=100 ORDER BY id FOR UPDATE");
    QTest::newRow("every row held") << locking << "browse" << true;
    QTest::newRow("editing") << locking << "edit" << false;
    QTest::newRow("other columns")
            << "SELECT id, code FROM big WHERE id<=100 ORDER BY id FOR UPDATE"
            << "browse" << false;
    QTest::newRow("rest not read yet")
            << "SELECT id, code, price FROM big WHERE id>0 ORDER BY id FOR UPDATE"
            << "browse" << false;
}

// A query takes its own SQL back for rows it read with the locking form of it, without
// reading them again, only when the rows it holds are the whole result of the same columns.
void TestDatasetReading::rowsReadUnderLockAdopted()
{
    QFETCH(QString, read);
    QFETCH(QString, state);
    QFETCH(bool, adopted);
    const QString own = QStringLiteral("SELECT id, code, price FROM big WHERE id<=100 ORDER BY id");
    Dataset ds(Dataset::Kind::Query);
    ds.setDatabase(m_db->db());
    ds.setSql(read);
    if (read.contains(QLatin1String("id>0"))) {
        // Outside a transaction only the first screen is read before the rest is asked for.
        QVERIFY(ds.open().ok());
        QVERIFY(ds.canFetchMore());
    } else {
        TransactionScope tx(m_db->db());
        QVERIFY(ds.open().ok());
        QCOMPARE(ds.recordCount(), 10);
        QVERIFY(tx.commit().ok());
    }
    ds.setRecNo(3);
    const QVariant current = ds.bookmark();
    if (state == QLatin1String("edit"))
        QVERIFY(ds.edit());
    QSignalSpy reads(&ds, &Dataset::resetDone);
    QCOMPARE(ds.adoptSql(own), adopted);
    QCOMPARE(reads.count(), 0);
    QCOMPARE(ds.sql(), adopted ? own : read);
    QCOMPARE(ds.bookmark(), current);
    if (!adopted)
        return;
    QCOMPARE(ds.recordCount(), 10);
    // Read again, it sends its own SQL.
    QVERIFY(QSqlQuery(m_db->db()).exec(QStringLiteral("DELETE FROM big WHERE id=100")));
    QVERIFY(ds.refresh().ok());
    QCOMPARE(ds.recordCount(), 9);
    QCOMPARE(ds.bookmark(), current);
}

void TestDatasetReading::placeholdersBecomeLiterals_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("expected");
    QTest::newRow("text") << "SELECT * FROM t WHERE a=:v" << QVariant(QStringLiteral("O'B\\"))
                          << "SELECT * FROM t WHERE a='O\\'B\\\\'";
    QTest::newRow("null") << "SELECT :v" << QVariant() << "SELECT NULL";
    QTest::newRow("number") << "SELECT :V+1" << QVariant(42) << "SELECT 42+1";
    QTest::newRow("decimal") << "SELECT :v" << QVariant(2.5) << "SELECT 2.5";
    QTest::newRow("date") << "SELECT :v" << QVariant(QDate(2024, 2, 29)) << "SELECT '2024-02-29'";
    QTest::newRow("bytes") << "SELECT :v" << QVariant(QByteArray("\x01'")) << "SELECT X'0127'";
    QTest::newRow("in quotes") << "SELECT ':v', \":v\", `:v`, 'a\\':v' FROM t WHERE x=:v"
                               << QVariant(1)
                               << "SELECT ':v', \":v\", `:v`, 'a\\':v' FROM t WHERE x=1";
    QTest::newRow("in comments") << "SELECT 1 /* :v */ -- :v\n, :v # :v" << QVariant(7)
                                 << "SELECT 1 /* :v */ -- :v\n, 7 # :v";
    QTest::newRow("longer name") << "SELECT :vv, :v" << QVariant(3) << "SELECT :vv, 3";
}

void TestDatasetReading::placeholdersBecomeLiterals()
{
    QFETCH(QString, sql);
    QFETCH(QVariant, value);
    QFETCH(QString, expected);
    QCOMPARE(DatasetCursors::withLiterals(sql, {{QStringLiteral("v"), value}}), expected);
}

void TestDatasetReading::manyListsShareFewConnections()
{
    std::vector<std::unique_ptr<Dataset>> lists;
    for (int i = 0; i < 12; ++i) {
        auto ds = std::make_unique<Dataset>(Dataset::Kind::Table);
        ds->setDatabase(m_db->db());
        ds->setTableName(QStringLiteral("big"));
        ds->setOrderFields(i % 2 ? QStringLiteral("id") : QStringLiteral("code DESC"));
        QVERIFY(ds->open().ok());
        // Scrolled past the first page: the rest streams.
        ds->fetchMore();
        lists.push_back(std::move(ds));
    }
    // The oldest were read to their end to make room for the newest.
    const int streaming = streamingConnections();
    QVERIFY2(streaming > 0 && streaming <= 8, qPrintable(QString::number(streaming)));
    QCOMPARE(lists.front()->fetchedCount(), bigRows);
    QVERIFY(lists.back()->canFetchMore());
    for (const auto &ds : lists) {
        QCOMPARE(ds->recordCount(), bigRows);
        ds->last();
        QCOMPARE(ds->idAt(0), ds->orderFields() == QLatin1String("id") ? 10 : bigRows * 10);
    }
    QCOMPARE(streamingConnections(), 0);
    QVERIFY(m_prompt->messages.isEmpty());
}

void TestDatasetReading::filterChangesKeepTheReadingConnection()
{
    Dataset *ds = bigTable();
    QVERIFY(ds->open().ok());
    // Each list scrolled past its first page, so that its rest streams.
    ds->fetchMore();
    QSet<qint64> readers {streamingConnection()};
    QVERIFY(!readers.contains(0));
    // Each list dropped half read: far more still to come, or only a few rows that the
    // server had already sent whole. The next list's SELECT goes out while the one it
    // replaces is still held, so two connections take turns; none is made per change.
    const struct
    {
        const char *filter;
        int firstId;
        int count;
    } filters[] = {{"price >= 100", 4000, bigRows - 399},
                   {"id <= 2100", 10, 210},
                   {"day = '2020-01-02'", 10, bigRows / 500},
                   {"code > 'K000500'", 5010, bigRows - 500},
                   {"id <= 2050", 10, 205},
                   {"price >= 200", 8000, bigRows - 799},
                   {"", 10, bigRows}};
    for (const auto &f : filters) {
        ds->setFilterSql(QString::fromLatin1(f.filter));
        QCOMPARE(ds->fieldByName(QStringLiteral("id")).asInteger(), f.firstId);
        ds->fetchMore();
        if (const qint64 reader = streamingConnection())
            readers.insert(reader);
    }
    QVERIFY2(readers.size() <= 2, qPrintable(QString::number(readers.size())));
    QCOMPARE(ds->recordCount(), bigRows);
    // Every list read again on the same connections gives all its rows.
    for (const auto &f : filters) {
        ds->setFilterSql(QString::fromLatin1(f.filter));
        QCOMPARE(ds->recordCount(), f.count);
    }
    QVERIFY2(m_prompt->messages.isEmpty(), qPrintable(m_prompt->messages.join(QLatin1Char('\n'))));
    for (const qint64 reader : std::as_const(readers))
        QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM information_schema.PROCESSLIST "
                                       "WHERE ID=%1")
                                .arg(reader))
                         .toInt(),
                 1);
}

void TestDatasetReading::lostWhileReadingTheRest_data()
{
    QTest::addColumn<bool>("retryFails");
    QTest::newRow("read again") << false;
    QTest::newRow("cannot read again") << true;
}

void TestDatasetReading::lostWhileReadingTheRest()
{
    QFETCH(bool, retryFails);
    Dataset *ds = bigTable();
    ds->setFetchRows(500);
    QVERIFY(ds->open().ok());
    // Past the first page: the rest streams.
    ds->fetchMore();
    ds->setRecNo(300);
    QVERIFY(ds->edit());
    ds->fieldByName(QStringLiteral("code")).setAsString(QStringLiteral("LAGRET"));
    QVERIFY(ds->post().ok());

    const qint64 reader = streamingConnection();
    QVERIFY(reader > 0);
    QVERIFY(QSqlQuery(m_admin).exec(QStringLiteral("KILL %1").arg(reader)));
    if (retryFails)
        QVERIFY(QSqlQuery(m_db->db()).exec(QStringLiteral("RENAME TABLE big TO big_gone")));

    const int count = ds->recordCount();
    QCOMPARE(ds->fieldByName(QStringLiteral("code")).asString(), QStringLiteral("LAGRET"));
    QSet<qint64> ids;
    for (int row = 0; row < ds->fetchedCount(); ++row)
        ids.insert(ds->idAt(row));
    QCOMPARE(ids.size(), count);
    if (retryFails) {
        // The rows shown stay; the rest cannot come, and the user is told.
        QVERIFY(count >= 500);
        QVERIFY(count < bigRows);
        QCOMPARE(m_prompt->messages.size(), 1);
        QVERIFY2(m_prompt->messages[0].startsWith(
                         QStringLiteral("Mistet forbindelsen med databasen, og big kunne ikke "
                                        "leses.")),
                 qPrintable(m_prompt->messages[0]));
        QVERIFY(!ds->canFetchMore());
        QVERIFY(QSqlQuery(m_db->db()).exec(QStringLiteral("RENAME TABLE big_gone TO big")));
    } else {
        // Read again: each row once, as if nothing had happened.
        QCOMPARE(count, bigRows);
        QVERIFY(m_prompt->messages.isEmpty());
    }
    // Writing goes on as before, and nothing written was lost.
    ds->setRecNo(2);
    QVERIFY(ds->edit());
    ds->fieldByName(QStringLiteral("code")).setAsString(QStringLiteral("ETTERPÅ"));
    QVERIFY(ds->post().ok());
    QCOMPARE(scalar(QStringLiteral("SELECT code FROM big WHERE id=3000")).toString(),
             QStringLiteral("LAGRET"));
    QCOMPARE(scalar(QStringLiteral("SELECT code FROM big WHERE id=20")).toString(),
             QStringLiteral("ETTERPÅ"));
}

void TestDatasetReading::firstPageReadByItself_data()
{
    QTest::addColumn<QString>("sql"); // empty: the table `big` in id order
    QTest::addColumn<QString>("filter");
    QTest::addColumn<int>("count");
    QTest::addColumn<bool>("paged"); // false: streamed, the statement has a LIMIT of its own
    // false: a card's lines, whose rest is not given up to other lists
    QTest::addColumn<bool>("onDemand");
    QTest::newRow("table") << QString() << QString() << bigRows << true << true;
    QTest::newRow("screenful and no more")
            << QString() << QStringLiteral("id <= 500") << 50 << true << true;
    QTest::newRow("one row more") << QString() << QStringLiteral("id <= 510") << 51 << true << true;
    QTest::newRow("no rows") << QString() << QStringLiteral("id < 0") << 0 << true << true;
    QTest::newRow("query, descending")
            << QStringLiteral(
                       "SELECT id, code, price FROM big WHERE price < 2000 ORDER BY code DESC")
            << QString() << 7999 << true << true;
    QTest::newRow("query without id") << QStringLiteral("SELECT code, day FROM big ORDER BY id")
                                      << QString() << bigRows << true << true;
    QTest::newRow("own limit") << QStringLiteral(
                                          "SELECT id, code, filler FROM big ORDER BY id LIMIT 3000")
                               << QString() << 3000 << false << true;
    QTest::newRow("query, rest not on demand")
            << QStringLiteral("SELECT * FROM big WHERE price < 2000 ORDER BY code DESC")
            << QString() << 7999 << true << false;
}

void TestDatasetReading::firstPageReadByItself()
{
    QFETCH(QString, sql);
    QFETCH(QString, filter);
    QFETCH(int, count);
    QFETCH(bool, paged);
    QFETCH(bool, onDemand);
    Dataset *ds = bigTable();
    if (!sql.isEmpty()) {
        m_ds = std::make_unique<Dataset>(Dataset::Kind::Query);
        ds = m_ds.get();
        ds->setDatabase(m_db->db());
        ds->setSql(sql);
    }
    ds->setFilterSql(filter);
    ds->setRestOnDemand(onDemand);
    ds->setFirstPage(50);
    QVERIFY(ds->open().ok());
    QCOMPARE(ds->fetchedCount(), qMin(count, 50));
    // Nothing is left for the server to send: no connection waits for a reader. A server
    // thread that has sent its last row shows as busy a moment longer on a loaded machine.
    QTRY_COMPARE(runningStatements(), paged ? 0 : 1);

    // The rest, when wanted, gives the statement's rows in its order, each once.
    QSqlQuery plain(m_db->db());
    QVERIFY(plain.exec(
            sql.isEmpty() ? QStringLiteral("SELECT code FROM big") +
                            (filter.isEmpty() ? QString() : QStringLiteral(" WHERE ") + filter) +
                            QStringLiteral(" ORDER BY id")
                          : sql));
    QStringList expected;
    while (plain.next())
        expected << plain.value(QStringLiteral("code")).toString();
    QCOMPARE(ds->recordCount(), count);
    QStringList codes;
    const int column = ds->fieldByName(QStringLiteral("code")).index();
    for (int row = 0; row < ds->fetchedCount(); ++row)
        codes << ds->valueAt(row, column).toString();
    QCOMPARE(codes, expected);
    QTRY_COMPARE(runningStatements(), 0);
    QVERIFY2(m_prompt->messages.isEmpty(), qPrintable(m_prompt->messages.join(QLatin1Char('\n'))));
}

void TestDatasetReading::pageOnlyWhereALimitFits_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<bool>("pages");
    QTest::newRow("plain") << QStringLiteral("SELECT * FROM big WHERE (price > 1) ORDER BY code")
                           << true;
    QTest::newRow("index hint") << QStringLiteral(
                                           "SELECT * FROM `company` FORCE INDEX FOR ORDER BY "
                                           "(`companyname_index`) ORDER BY companyname")
                                << true;
    QTest::newRow("join")
            << QStringLiteral("SELECT contact.*, companyname FROM contact LEFT JOIN company ON "
                              "contact.companyid=company.id ORDER BY realname")
            << true;
    QTest::newRow("own limit") << QStringLiteral("SELECT * FROM big LIMIT 10") << false;
    QTest::newRow("offset") << QStringLiteral("SELECT * FROM big ORDER BY id OFFSET 5 ROWS")
                            << false;
    QTest::newRow("union") << QStringLiteral("SELECT id FROM a UNION SELECT id FROM b") << false;
    QTest::newRow("line comment") << QStringLiteral("SELECT * FROM big -- alle") << false;
    QTest::newRow("hash comment") << QStringLiteral("SELECT * FROM big # alle") << false;
    QTest::newRow("block comment") << QStringLiteral("SELECT * FROM big /* alle */") << false;
    QTest::newRow("two statements") << QStringLiteral("SELECT 1; SELECT 2") << false;
    QTest::newRow("locks rows") << QStringLiteral("SELECT * FROM big FOR UPDATE") << false;
    QTest::newRow("no select") << QStringLiteral("SHOW TABLES") << false;
}

void TestDatasetReading::pageOnlyWhereALimitFits()
{
    QFETCH(QString, sql);
    QFETCH(bool, pages);
    QCOMPARE(DatasetCursors::mayPage(sql), pages);
}

Dataset *TestDatasetReading::pagedList(const QString &name, const QString &filter)
{
    auto ds = std::make_unique<Dataset>(Dataset::Kind::Table);
    ds->setObjectName(name);
    ds->setDatabase(m_db->db());
    ds->setTableName(name);
    ds->setFilterSql(filter);
    ds->setOrderFields(QStringLiteral("id"));
    ds->setRestOnDemand(true);
    ds->setFirstPage(50);
    m_lists.push_back(std::move(ds));
    return m_lists.back().get();
}

QString TestDatasetReading::firstFiller(Dataset *ds)
{
    ds->first();
    return ds->fieldByName(QStringLiteral("filler")).asString();
}

void TestDatasetReading::pagesAskedAheadTakenByTheOpens()
{
    Dataset *low = pagedList(QStringLiteral("big"), QStringLiteral("id <= 1000"));
    auto query = std::make_unique<Dataset>(Dataset::Kind::Query);
    query->setDatabase(m_db->db());
    query->setSql(
            QStringLiteral("SELECT id, code, filler FROM big WHERE code < :upto ORDER BY code"));
    query->setParam(QStringLiteral("upto"), QStringLiteral("K000020"));
    query->setFirstPage(50);
    Dataset *high = pagedList(QStringLiteral("big"), QStringLiteral("id > 119000"));

    const qint64 selects = ownStatements("Com_select");
    Dataset::askFirstPagesAhead({low, query.get(), high}, 50);
    // All three pages came over the dataset's own connection at once.
    QCOMPARE(ownStatements("Com_select") - selects, 3);
    // Rows another workstation changes now do not show in the pages asked before.
    QSqlDatabase other = m_db->openExtraConnection(QStringLiteral("ahead-other"));
    QVERIFY(QSqlQuery(other).exec(
            QStringLiteral("UPDATE big SET filler='ny' WHERE id IN (10, 119010)")));
    // A list whose read changed since asks for its own page.
    high->setFilterSql(QStringLiteral("id >= 119010"));

    for (Dataset *ds : {low, query.get(), high})
        QVERIFY(ds->open().ok());
    QCOMPARE(firstFiller(low), QString(300, QLatin1Char('x')));
    QCOMPARE(firstFiller(query.get()), QString(300, QLatin1Char('x')));
    QCOMPARE(firstFiller(high), QStringLiteral("ny"));
    QCOMPARE(query->recordCount(), 19);
    // The rest of a page taken ahead comes when wanted, in order, each row once.
    QCOMPARE(low->fetchedCount(), 50);
    QCOMPARE(low->recordCount(), 100);
    low->last();
    QCOMPARE(low->fieldByName(QStringLiteral("id")).asInteger(), 1000);
    QCOMPARE(runningStatements(), 0);

    // The connection runs one statement per query again.
    QSqlQuery two(m_db->db());
    QVERIFY(!two.exec(QStringLiteral("SELECT 1; SELECT 2")));

    // What is let go is not taken by a later open.
    Dataset::askFirstPagesAhead({low}, 50);
    Dataset::askFirstPagesAhead({low, high}, 50);
    QVERIFY(QSqlQuery(other).exec(QStringLiteral("UPDATE big SET filler='nyere' WHERE id=10")));
    Dataset::dropFirstPagesAhead();
    low->close();
    QVERIFY(low->open().ok());
    QCOMPARE(firstFiller(low), QStringLiteral("nyere"));
    other = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("ahead-other"));
    m_lists.clear();
    QVERIFY2(m_prompt->messages.isEmpty(), qPrintable(m_prompt->messages.join(QLatin1Char('\n'))));
}

void TestDatasetReading::failedPageAheadLeavesTheRestToTheirReads()
{
    Dataset *before = pagedList(QStringLiteral("big"), QStringLiteral("id <= 100"));
    Dataset *missing = pagedList(QStringLiteral("nosuchtable"), QString());
    Dataset *after = pagedList(QStringLiteral("big"), QStringLiteral("id > 119900"));
    Dataset::askFirstPagesAhead({before, missing, after}, 50);
    QSqlDatabase other = m_db->openExtraConnection(QStringLiteral("ahead-other"));
    QVERIFY(QSqlQuery(other).exec(
            QStringLiteral("UPDATE big SET filler='ny' WHERE id IN (10, 119910)")));

    QVERIFY(before->open().ok());
    QCOMPARE(firstFiller(before), QString(300, QLatin1Char('x')));
    // The failing list reports its own error, as when it asks alone.
    missing->setReportErrors(false);
    const Result failed = missing->open();
    QVERIFY(!failed.ok());
    QVERIFY2(failed.detail().contains(QStringLiteral("nosuchtable")), qPrintable(failed.detail()));
    // Those after it were not read ahead: they read their own pages.
    QVERIFY(after->open().ok());
    QCOMPARE(firstFiller(after), QStringLiteral("ny"));
    Dataset::dropFirstPagesAhead();
    other = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("ahead-other"));
    m_lists.clear();
}

// Every read of a table (its open, another filter or order, a refresh) asks for a batch by a
// LIMIT, which the server answers along an index of its ORDER BY without sorting the table:
// nothing is left running, and the rest comes when wanted, in order, each row once.
void TestDatasetReading::everyReadOfATableTakesAFirstPage_data()
{
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QString>("order");
    QTest::addColumn<int>("way"); // 0 open, 1 filter set, 2 order set, 3 refresh
    QTest::addColumn<int>("count");
    QTest::newRow("open") << QString() << "id" << 0 << bigRows;
    QTest::newRow("filter set") << "price >= 1000"
                                << "id" << 1 << bigRows - 3999;
    QTest::newRow("filter cleared") << QString() << "id" << 1 << bigRows;
    QTest::newRow("another order") << QString() << "code" << 2 << bigRows;
    QTest::newRow("refresh") << "price < 2000"
                             << "code" << 3 << 7999;
}

void TestDatasetReading::everyReadOfATableTakesAFirstPage()
{
    QFETCH(QString, filter);
    QFETCH(QString, order);
    QFETCH(int, way);
    QFETCH(int, count);
    QSqlQuery q(m_db->db());
    QVERIFY(q.exec(QStringLiteral("ALTER TABLE `big` ADD KEY `code_index` (`code`)")));
    Dataset *ds = bigTable();
    ds->setFilterSql(way == 1 ? QStringLiteral("id < 100") : filter);
    ds->setOrderFields(way == 2 ? QStringLiteral("id") : order);
    QVERIFY(ds->open().ok());
    if (way == 1)
        ds->setFilterSql(filter);
    else if (way == 2)
        ds->setOrderFields(order);
    else if (way == 3)
        QVERIFY(ds->refresh().ok());
    QVERIFY(ds->isActive());
    QCOMPARE(ds->fetchedCount(), 200);
    QVERIFY(ds->canFetchMore());
    QTRY_COMPARE(runningStatements(), 0);
    // The statement is one the server reads along the order's index.
    QSqlQuery plan(m_db->db());
    QVERIFY(plan.exec(QStringLiteral("EXPLAIN ") + ds->sql() + QStringLiteral(" LIMIT 201")));
    QVERIFY(plan.next());
    QVERIFY2(!plan.value(QStringLiteral("Extra")).toString().contains(QLatin1String("filesort")),
             qPrintable(plan.value(QStringLiteral("Extra")).toString()));

    QSqlQuery plain(m_db->db());
    QVERIFY(plain.exec(QStringLiteral("SELECT id FROM big") +
                       (filter.isEmpty() ? QString() : QStringLiteral(" WHERE ") + filter) +
                       QStringLiteral(" ORDER BY ") + order));
    QList<qint64> expected;
    while (plain.next())
        expected << plain.value(0).toLongLong();
    QCOMPARE(ds->recordCount(), count);
    QList<qint64> ids;
    for (int row = 0; row < ds->fetchedCount(); ++row)
        ids << ds->idAt(row);
    QCOMPARE(ids, expected);
    QTRY_COMPARE(runningStatements(), 0);
    QVERIFY2(m_prompt->messages.isEmpty(), qPrintable(m_prompt->messages.join(QLatin1Char('\n'))));
}

QTEST_GUILESS_MAIN(TestDatasetReading)
#include "tst_datasetreading.moc"
