#include "TestDatabase.h"
#include "platform/Dataset.h"
#include "platform/DatasetModel.h"
#include "platform/DatasetSeek.h"
#include "platform/TransactionScope.h"

#include <QSignalSpy>
#include <QSqlError>
#include <QSqlQuery>
#include <QtTest>

#include <algorithm>

// A list read from a row sought in its middle (seekBookmark) holds that row without the rows
// in front of it, and still gives the whole list, in its order, to whoever goes on from there:
// backwards, from the start, by a search, a count, a refresh or a grid. 400 rows whose codes
// repeat, differ by case and Norwegian letters, or are missing; groups with gaps.
class TestDatasetSeek : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void wholeListFromTheRowSought_data();
    void wholeListFromTheRowSought();
    void firstReadsFromTheStart();
    void searchesAndCountsTakeTheRowsBefore();
    void refreshReadsFromTheCurrentRow();
    void rowsBeforeComeToTheModel();
    void rowOutsideTheFilterIsNotFound();
    void heldRowReadsNothing();
    void orderOfFloatsWalks();
    void insideTransactionReadsNoRowBefore();
    void filterSetAtARow_data();
    void filterSetAtARow();

private:
    struct Listed
    {
        QList<qint64> ids;
        QStringList keys; // the order columns' values of each row
    };
    bool exec(const QString &sql);
    std::unique_ptr<Dataset> table(const QString &order, const QString &filter = QString());
    static QString keyOf(Dataset &ds, const QString &order);
    Listed reference(const QString &order, const QString &filter = QString(),
                     bool idOnTies = false);
    static Listed walkOn(Dataset &ds, const QString &order);

    std::unique_ptr<TestDatabase> m_db;
};

static const int rowCount = 400;
static const int batch = 10;

void TestDatasetSeek::init()
{
    m_db = std::make_unique<TestDatabase>();
    QVERIFY2(m_db->isValid(), qPrintable(m_db->error()));
    QVERIFY(exec(QStringLiteral(
            "CREATE TABLE `seek` (`id` INT AUTO_INCREMENT PRIMARY KEY, `code` VARCHAR(20), "
            "`grp` INT, `dt` DATETIME, `val` DOUBLE, `ref` VARCHAR(10) NOT NULL, KEY "
            "`code_index` (`code`), UNIQUE KEY `ref_index` (`ref`)) ENGINE=InnoDB DEFAULT "
            "CHARSET=utf8mb4 COLLATE=utf8mb4_danish_ci")));
    QVERIFY(exec(QStringLiteral(
            "INSERT INTO `seek` (`code`, `grp`, `dt`, `val`, `ref`) SELECT IF(seq % 37 = 0, "
            "NULL, CONCAT(ELT(seq % 7 + 1, 'a', 'B', 'æ', 'Ø', 'å', 'aa', 'b'), LPAD(seq % 50, "
            "2, '0'))), IF(seq % 11 = 0, NULL, seq % 4), '2024-01-01' + INTERVAL (seq % 90) DAY, "
            "seq / 3, CONCAT(ELT(seq % 5 + 1, 'Å', 'b', 'A', 'ø', 'C'), seq) FROM seq_1_to_400")));
}

void TestDatasetSeek::cleanup()
{
    m_db.reset();
}

bool TestDatasetSeek::exec(const QString &sql)
{
    QSqlQuery q(m_db->db());
    if (q.exec(sql))
        return true;
    qWarning() << sql << q.lastError().text();
    return false;
}

std::unique_ptr<Dataset> TestDatasetSeek::table(const QString &order, const QString &filter)
{
    auto ds = std::make_unique<Dataset>(Dataset::Kind::Table);
    ds->setDatabase(m_db->db());
    ds->setTableName(QStringLiteral("seek"));
    ds->setOrderFields(order);
    ds->setFilterSql(filter);
    ds->setFetchRows(batch);
    ds->setReportErrors(false);
    return ds;
}

QString TestDatasetSeek::keyOf(Dataset &ds, const QString &order)
{
    QStringList values;
    for (QString column : order.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        column = column.trimmed().section(QLatin1Char(' '), 0, 0).remove(QLatin1Char('`'));
        const Field f = ds.fieldByName(column);
        values << (f.isNull() ? QStringLiteral("∅") : f.asString());
    }
    return values.join(QLatin1Char('|'));
}

// The list as a plain open reads it, rows of equal order columns by id when idOnTies.
TestDatasetSeek::Listed TestDatasetSeek::reference(const QString &order, const QString &filter,
                                                   bool idOnTies)
{
    auto ds = table(idOnTies ? order + QStringLiteral(", id") : order, filter);
    ds->setFetchRows(0);
    if (!ds->open())
        return {};
    return walkOn(*ds, order);
}

// From the current row to the end.
TestDatasetSeek::Listed TestDatasetSeek::walkOn(Dataset &ds, const QString &order)
{
    Listed listed;
    while (!ds.eof()) {
        listed.ids << ds.fieldByName(QStringLiteral("id")).asLargeInt();
        listed.keys << keyOf(ds, order);
        ds.next();
    }
    return listed;
}

void TestDatasetSeek::wholeListFromTheRowSought_data()
{
    QTest::addColumn<QString>("order");
    QTest::addColumn<QString>("filter");
    QTest::addColumn<double>("where"); // of the list's length

    QTest::newRow("code, middle") << "code"
                                  << "" << 0.5;
    QTest::newRow("code, last") << "code"
                                << "" << 1.0;
    // Rows of equal codes come in any order from a first page: by id, the first row is known.
    QTest::newRow("code, held") << "code, id"
                                << "" << 0.0;
    QTest::newRow("code descending") << "code DESC"
                                     << "" << 0.5;
    QTest::newRow("group and code") << "grp, code"
                                    << "" << 0.6;
    QTest::newRow("both descending") << "grp DESC, `code` DESC"
                                     << "" << 0.9;
    QTest::newRow("group descending, code") << "grp desc,code asc"
                                            << "" << 0.3;
    QTest::newRow("filtered") << "code"
                              << "grp IS NOT NULL AND grp<>2" << 0.5;
    QTest::newRow("date and code") << "dt, code"
                                   << "" << 0.7;
    QTest::newRow("no order") << ""
                              << "" << 0.5;
    // A unique column needs no id after it: the server reads along its index.
    QTest::newRow("unique column") << "ref"
                                   << "" << 0.4;
    QTest::newRow("unique column descending") << "ref DESC"
                                              << "" << 0.8;
}

void TestDatasetSeek::wholeListFromTheRowSought()
{
    QFETCH(QString, order);
    QFETCH(QString, filter);
    QFETCH(double, where);
    // Rows whose order columns the collation holds equal ("B00" and "b00", "aa49" and "å49")
    // come in any order from a plain read; read from a row sought, or as a first page along
    // the order's index, they come by id. The list to match is read in that order too.
    const bool unique = order.startsWith(QLatin1String("ref"));
    const Listed all = reference(order, filter, !order.isEmpty() && !unique);
    QVERIFY(all.ids.size() > 100);
    const int at = qMin(int(all.ids.size()) - 1, int(where * all.ids.size()));
    const qint64 target = all.ids[at];

    auto ds = table(order, filter);
    QVERIFY(ds->open());
    QVERIFY(ds->seekBookmark(target));
    QCOMPARE(ds->fieldByName(QStringLiteral("id")).asLargeInt(), target);
    QCOMPARE(keyOf(*ds, order), all.keys[at]);
    // A screenful from the row on, nothing before it.
    QVERIFY2(ds->fetchedCount() <= batch, qPrintable(QString::number(ds->fetchedCount())));
    QCOMPARE(ds->canFetchBefore(), at >= batch);
    if (at > 0)
        QVERIFY(!ds->bof());

    // Backwards to the start, then the whole list in its order.
    int back = 0;
    while (!ds->bof()) {
        ds->prior();
        ++back;
    }
    QCOMPARE(back, at + 1);
    QCOMPARE(ds->recNo(), 1);
    QVERIFY(!ds->canFetchBefore());
    const Listed walked = walkOn(*ds, order);
    QCOMPARE(walked.keys, all.keys);
    QList<qint64> sortedWalked = walked.ids;
    QList<qint64> sortedAll = all.ids;
    std::sort(sortedWalked.begin(), sortedWalked.end());
    std::sort(sortedAll.begin(), sortedAll.end());
    QCOMPARE(sortedWalked, sortedAll);
}

// Tests that compare rows by their place order by id after the code, so that rows of the same
// code come in one order.
static const QString codeOrder = QStringLiteral("code,id");

void TestDatasetSeek::firstReadsFromTheStart()
{
    const Listed all = reference(codeOrder);
    auto ds = table(codeOrder);
    QVERIFY(ds->open());
    QVERIFY(ds->seekBookmark(all.ids[300]));
    ds->first();
    QCOMPARE(ds->fieldByName(QStringLiteral("id")).asLargeInt(), all.ids[0]);
    QVERIFY(ds->bof());
    QVERIFY(!ds->canFetchBefore());
    QVERIFY(ds->fetchedCount() <= batch);
    QCOMPARE(walkOn(*ds, codeOrder).ids, all.ids);
}

void TestDatasetSeek::searchesAndCountsTakeTheRowsBefore()
{
    const Listed all = reference(codeOrder);
    auto ds = table(codeOrder);
    QVERIFY(ds->open());
    QVERIFY(ds->seekBookmark(all.ids.last()));
    QCOMPARE(ds->lookup(QStringLiteral("id"), all.ids[20], QStringLiteral("code")).toString() +
                     QStringLiteral("|") + QString::number(all.ids[20]),
             all.keys[20]);
    QCOMPARE(ds->recordCount(), int(all.ids.size()));
    // Still on the row sought, now counted from the list's start.
    QCOMPARE(ds->fieldByName(QStringLiteral("id")).asLargeInt(), all.ids.last());
    QCOMPARE(ds->recNo(), int(all.ids.size()));
    QVERIFY(ds->locate(QStringLiteral("id"), all.ids[5]));
    QCOMPARE(ds->recNo(), 6);

    // A row that comes before those held is found by its id as well.
    auto again = table(codeOrder);
    QVERIFY(again->open());
    QVERIFY(again->seekBookmark(all.ids[350]));
    QVERIFY(again->gotoBookmark(all.ids[200]));
    QCOMPARE(again->fieldByName(QStringLiteral("id")).asLargeInt(), all.ids[200]);
    again->next();
    QCOMPARE(again->fieldByName(QStringLiteral("id")).asLargeInt(), all.ids[201]);
}

void TestDatasetSeek::refreshReadsFromTheCurrentRow()
{
    const Listed all = reference(codeOrder);
    auto ds = table(codeOrder);
    QVERIFY(ds->open());
    QVERIFY(ds->seekBookmark(all.ids[200]));
    ds->moveBy(25); // past the first screenful
    QCOMPARE(ds->fieldByName(QStringLiteral("id")).asLargeInt(), all.ids[225]);
    // Another workstation changes the row meanwhile.
    QVERIFY(exec(QStringLiteral("UPDATE `seek` SET `val`=-1 WHERE `id`=%1").arg(all.ids[225])));
    QVERIFY(ds->refresh());
    QCOMPARE(ds->fieldByName(QStringLiteral("id")).asLargeInt(), all.ids[225]);
    QCOMPARE(ds->fieldByName(QStringLiteral("val")).asFloat(), -1.0);
    QVERIFY(ds->fetchedCount() <= batch);
    ds->prior();
    QCOMPARE(ds->fieldByName(QStringLiteral("id")).asLargeInt(), all.ids[224]);

    // A new filter reads the list from its start again.
    ds->setFilterSql(QStringLiteral("grp=1"));
    QVERIFY(!ds->canFetchBefore());
    QVERIFY(ds->bof());
    QCOMPARE(ds->recordCount(), int(reference(codeOrder, QStringLiteral("grp=1")).ids.size()));
}

void TestDatasetSeek::rowsBeforeComeToTheModel()
{
    const Listed all = reference(codeOrder);
    auto ds = table(codeOrder);
    DatasetModel model(ds.get());
    QVERIFY(ds->open());
    QVERIFY(ds->seekBookmark(all.ids[100]));
    QCOMPARE(model.rowCount(), ds->fetchedCount());
    QCOMPARE(ds->currentRow(), 0);
    QVERIFY(model.canFetchBefore());
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    model.fetchBefore();
    QCOMPARE(inserted.size(), 1);
    QCOMPARE(inserted.at(0).at(1).toInt(), 0);
    QCOMPARE(inserted.at(0).at(2).toInt(), batch - 1);
    QCOMPARE(model.rowCount(), ds->fetchedCount());
    // The row sought stays current, below the rows put in front of it.
    QCOMPARE(ds->currentRow(), batch);
    QCOMPARE(ds->fieldByName(QStringLiteral("id")).asLargeInt(), all.ids[100]);
    const int codeColumn = model.columnOf(QStringLiteral("code"));
    for (int row = 0; row <= batch; ++row)
        QCOMPARE(model.data(model.index(row, codeColumn)).toString() + QStringLiteral("|") +
                         QString::number(all.ids[100 - batch + row]),
                 all.keys[100 - batch + row]);
}

void TestDatasetSeek::rowOutsideTheFilterIsNotFound()
{
    QSqlQuery q(m_db->db());
    QVERIFY(q.exec(QStringLiteral("SELECT id FROM `seek` WHERE grp=2 ORDER BY id DESC LIMIT 1")));
    QVERIFY(q.next());
    auto ds = table(QStringLiteral("code"), QStringLiteral("grp=1"));
    QVERIFY(ds->open());
    ds->next();
    const qint64 current = ds->fieldByName(QStringLiteral("id")).asLargeInt();
    QVERIFY(!ds->seekBookmark(q.value(0)));
    QCOMPARE(ds->fieldByName(QStringLiteral("id")).asLargeInt(), current);
    QCOMPARE(ds->fetchedCount(), batch);
    QVERIFY(!ds->canFetchBefore());
}

void TestDatasetSeek::heldRowReadsNothing()
{
    const Listed all = reference(codeOrder);
    auto ds = table(codeOrder);
    QVERIFY(ds->open());
    const qint64 selects = TestDatabase::sessionCounter(m_db->db(), "Com_select");
    QVERIFY(ds->seekBookmark(all.ids[4]));
    QCOMPARE(TestDatabase::sessionCounter(m_db->db(), "Com_select") - selects, 0);
    QCOMPARE(ds->recNo(), 5);
    QCOMPARE(ds->fetchedCount(), batch);
}

// Numbers read back as text may differ in their last digit from what the server compares:
// such an order is walked as before.
void TestDatasetSeek::orderOfFloatsWalks()
{
    const Listed all = reference(QStringLiteral("val"));
    auto ds = table(QStringLiteral("val"));
    QVERIFY(ds->open());
    QVERIFY(ds->seekBookmark(all.ids[250]));
    QCOMPARE(ds->recNo(), 251);
    QVERIFY(!ds->canFetchBefore());
}

// Inside a transaction the rows are read on the dataset's own connection, whole: from the row
// sought on, by the code index, without the rows before it.
void TestDatasetSeek::insideTransactionReadsNoRowBefore()
{
    const Listed all = reference(codeOrder);
    auto ds = table(codeOrder);
    QVERIFY(ds->open());
    QVERIFY(exec(QStringLiteral("ANALYZE TABLE `seek`")));
    const QSqlDatabase db = m_db->db();
    TransactionScope scope(db);
    QVERIFY(scope.isActive());
    const qint64 sent = TestDatabase::sessionCounter(db, "Rows_sent");
    const qint64 scanned = TestDatabase::sessionCounter(db, "Handler_read_rnd_next");
    const int at = int(all.ids.size()) - 20;
    QVERIFY(ds->seekBookmark(all.ids[at]));
    QVERIFY2(TestDatabase::sessionCounter(db, "Handler_read_rnd_next") - scanned < 20,
             "the table was scanned");
    // The row's key, the 20 rows from it on, and the counters' own rows.
    QVERIFY(TestDatabase::sessionCounter(db, "Rows_sent") - sent <= 25);
    ds->prior();
    QCOMPARE(ds->fieldByName(QStringLiteral("id")).asLargeInt(), all.ids[at - 1]);
    scope.rollback();
}

// A filter set with the row to stand on (a scan that clears the product list's filter) reads
// the list once, from that row on; the rows before it come when wanted. A row the new filter
// leaves out is not found, and the new filter is read from its first row.
void TestDatasetSeek::filterSetAtARow_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("after");
    QTest::addColumn<QString>("rowOf"); // the filter the row sought is taken from
    QTest::addColumn<bool>("found");
    QTest::newRow("cleared") << "grp=1" << QString() << QString() << true;
    QTest::newRow("narrowed") << QString() << "grp=2"
                              << "grp=2" << true;
    QTest::newRow("changed") << "grp=1"
                             << "grp=3"
                             << "grp=3" << true;
    QTest::newRow("left out by the new filter") << QString() << "grp=1"
                                                << "grp=2" << false;
}

void TestDatasetSeek::filterSetAtARow()
{
    QFETCH(QString, before);
    QFETCH(QString, after);
    QFETCH(QString, rowOf);
    QFETCH(bool, found);
    const Listed all = reference(codeOrder, after);
    const Listed from = reference(codeOrder, rowOf);
    const int at = int(from.ids.size() * 0.7);
    auto ds = table(codeOrder, before);
    QVERIFY(ds->open());
    QSignalSpy reads(ds.get(), &Dataset::resetDone);
    QCOMPARE(SetFilterAt(ds.get(), after, from.ids[at]), found);
    QCOMPARE(reads.count(), 1);
    QCOMPARE(ds->filterSql(), after);
    if (!found) {
        QCOMPARE(ds->fieldByName(QStringLiteral("id")).asLargeInt(), all.ids[0]);
        QCOMPARE(walkOn(*ds, codeOrder).ids, all.ids);
        return;
    }
    const int place = int(all.ids.indexOf(from.ids[at]));
    QCOMPARE(ds->fieldByName(QStringLiteral("id")).asLargeInt(), from.ids[at]);
    QVERIFY(ds->fetchedCount() <= batch);
    QCOMPARE(ds->canFetchBefore(), place > 0);
    while (!ds->bof())
        ds->prior();
    QCOMPARE(walkOn(*ds, codeOrder).ids, all.ids);
}

QTEST_MAIN(TestDatasetSeek)
#include "tst_datasetseek.moc"
