/*
 * Exercises the Dataset class and its DatasetModel against a live test database. Before each test,
 * init makes a fresh TestDatabase holding four products and two companies, plus a ScriptedPrompt
 * whose messages list collects what the dataset reports to the user. Tests drive a dataset through
 * open, navigation, batch fetching, insert, edit, post, cancel, delete, refresh, filtering,
 * lookups and conversions. They then compare what it shows with what plain queries on the same or
 * another connection read. cleanup deletes the datasets in m_datasets before the prompt and
 * database are released.
 */
#include "ScriptedPrompt.h"
#include "TestDatabase.h"
#include "platform/DataSource.h"
#include "platform/Dataset.h"
#include "platform/DatasetModel.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

// Each private slot is a test case; slots ending in _data feed rows to the slot of the same name.
class TestDataset : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void eventOrder();
    void beforeHandlerAbortsSilently_data();
    void beforeHandlerAbortsSilently();
    void exceptionInNewRecordUndoesInsert();
    void insertEditPostCancelDelete();
    void navigationAndFetching();
    void filterAndOrder();
    void badFilterIsShownAndCloses();
    void refusedOrderKeepsTheRows();
    void refreshKeepsCurrentRow();
    void refreshKeepingCurrentRowOutsideTheFilter_data();
    void refreshKeepingCurrentRowOutsideTheFilter();
    void rowHeldOutsideTheFilter_data();
    void rowHeldOutsideTheFilter();
    void readOnlyKeptThroughRefresh();
    void locateAndBookmarks();
    void queryWithParametersAndJoinWrites();
    void updatingTableFoundUnderItsAlias_data();
    void updatingTableFoundUnderItsAlias();
    void onlyChangedColumnsAreWritten();
    void zeroDatesRoundTrip();
    void blobsAndMemosThroughFiles();
    void lookupFieldFollowsList();
    void calculatedFields();
    void duplicateKeyKeepsInsertState();
    void lostConnectionKeepsEditAndRecovers();
    void postToRowDeletedElsewhereFails();
    void asIntegerFailsOnText_data();
    void asIntegerFailsOnText();
    void typedSettersConvert_data();
    void typedSettersConvert();
    void fieldTypesAndLengths();
    void amountsShowTheirDeclaredDecimals_data();
    void amountsShowTheirDeclaredDecimals();
    void disableControlsNests();
    void failedPostStopsRowLoop();
    void modelPassesTester();
    void modelEditsThroughDataset();

private:
    // Runs the DDL and seed inserts that every test relies on.
    void makeTables();
    // where is pasted as SQL text after WHERE; an empty string counts every product.
    int count(const QString &where = QString());
    // Returns the first column of the first row, read on the test's own connection.
    QVariant scalar(const QString &sql);
    // Returns a new, unopened table dataset on product.
    Dataset *productTable();

    // Recreated per test, so every test starts from the same rows and ids 1 to 4.
    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<ScriptedPrompt> m_prompt;
    // Datasets made by the tests; cleanup deletes them, so a test need not delete its own.
    QList<Dataset *> m_datasets;
};

// Runs before every test; a failed QVERIFY2 returns from init, and Qt Test then skips that test
// function.
void TestDataset::init()
{
    m_db = std::make_unique<TestDatabase>();
    QVERIFY2(m_db->isValid(), qPrintable(m_db->error()));
    m_prompt = std::make_unique<ScriptedPrompt>();
    makeTables();
}

// Datasets are deleted first and the database last, so no dataset outlives the connection it was
// given.
void TestDataset::cleanup()
{
    qDeleteAll(m_datasets);
    m_datasets.clear();
    m_prompt.reset();
    m_db.reset();
}

// Seeds product with A100, B200, C300 and d400 as ids 1 to 4. Tests rely on the unique
// productcode, rwx_user defaulting to 7, the server-maintained updated timestamp, time_from as a
// NOT NULL column defaulting to the zero date, and d400 having no company. A100 has company 1 and
// the zero date; C300 has company 1 and price 10.00.
void TestDataset::makeTables()
{
    QSqlQuery q(m_db->db());
    const QStringList sql = {
            QStringLiteral(
                    "CREATE TABLE `product` (`id` INT AUTO_INCREMENT PRIMARY KEY, "
                    "`productcode` VARCHAR(20) NOT NULL DEFAULT '', `producttext` VARCHAR(80), "
                    "`price` DECIMAL(15,2), `instock` DOUBLE, `vat` FLOAT(15,2), `weight` "
                    "FLOAT(15,3), `companyid` INT, "
                    "`rwx_user` INT DEFAULT '7', `created` VARCHAR(10), "
                    "`updated` TIMESTAMP NOT NULL DEFAULT CURRENT_TIMESTAMP ON UPDATE "
                    "CURRENT_TIMESTAMP, "
                    "`time_from` DATETIME NOT NULL DEFAULT '0000-00-00 00:00:00', "
                    "`startdate` DATE, `object_text` TEXT, `picture` BLOB, "
                    "UNIQUE KEY `code` (`productcode`)) ENGINE=InnoDB"),
            QStringLiteral("CREATE TABLE `company` (`id` INT AUTO_INCREMENT PRIMARY KEY, "
                           "`companyname` VARCHAR(80)) ENGINE=InnoDB"),
            QStringLiteral("INSERT INTO `company` (`id`, `companyname`) VALUES (1, 'Ålesund "
                           "Rør AS'), (2, 'Bergen Bygg')"),
            QStringLiteral("INSERT INTO `product` (`productcode`, `producttext`, `price`, "
                           "`companyid`, `time_from`, `startdate`) VALUES "
                           "('A100', 'Skrue', 1.50, 1, '0000-00-00 00:00:00', NULL), "
                           "('B200', 'Mutter', 2.25, 2, '2015-03-12 08:00:00', '2015-03-12'), "
                           "('C300', 'Bolt', 10.00, 1, '2015-03-13 08:00:00', '2015-03-13'), "
                           "('d400', 'Skive', 0.40, NULL, '2015-03-14 08:00:00', NULL)")};
    // Each failure message ends with the statement, so a rejected statement shows which one it
    // was.
    for (const QString &s : sql)
        QVERIFY2(q.exec(s), qPrintable(q.lastError().text() + QLatin1Char('\n') + s));
}

// Always counts on the test connection, outside any dataset, so it sees what was really written.
int TestDataset::count(const QString &where)
{
    return scalar(QStringLiteral("SELECT COUNT(*) FROM `product`") +
                  (where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + where))
            .toInt();
}

// On failure returns the error text between angle brackets instead of a value, so a QCOMPARE
// against an expected string prints the server's error.
QVariant TestDataset::scalar(const QString &sql)
{
    QSqlQuery q(m_db->db());
    if (!q.exec(sql) || !q.next())
        return QVariant(QStringLiteral("<%1>").arg(q.lastError().text()));
    return q.value(0);
}

// Ordered by productcode, so recNo 1 is A100 and rows follow the codes; the dataset is not opened
// here.
Dataset *TestDataset::productTable()
{
    auto *ds = new Dataset(Dataset::Kind::Table);
    // Registered before any setup, so cleanup deletes it even if a later check in the test fails.
    m_datasets << ds;
    ds->setObjectName(QStringLiteral("ProductTable"));
    ds->setDatabase(m_db->db());
    ds->setTableName(QStringLiteral("product"));
    ds->setOrderFields(QStringLiteral("productcode"));
    return ds;
}

// Indexed by event number: eventOrder casts each index to Dataset::Event, so this order must match
// the enum's first nineteen values.
static const char *const eventNames[] = {
        "BeforeOpen",   "AfterOpen",    "BeforeClose",   "AfterClose",   "BeforeInsert",
        "OnNewRecord",  "AfterInsert",  "BeforeEdit",    "AfterEdit",    "BeforePost",
        "AfterPost",    "BeforeCancel", "AfterCancel",   "BeforeDelete", "AfterDelete",
        "BeforeScroll", "AfterScroll",  "BeforeRefresh", "AfterRefresh"};

// Registers a logging handler on every event and logs DataSource state changes between them. The
// log pins, for each operation, the order of its before-handler, its state change and its
// after-handlers.
void TestDataset::eventOrder()
{
    Dataset *ds = productTable();
    DataSource source(ds);
    QStringList log;
    for (int e = 0; e < int(std::size(eventNames)); ++e) {
        // Captures e by value; each handler logs its own name from the table.
        ds->setHandler(Dataset::Event(e), [&log, e](Dataset &d) {
            log << QString::fromLatin1(eventNames[e]);
            // Gives the new row a product code while the insert is in progress, before it is
            // posted.
            if (e == Dataset::OnNewRecord)
                d.fieldByName(QStringLiteral("productcode")).setAsString(QStringLiteral("N1"));
        });
    }
    connect(&source, &DataSource::stateChanged, this, [&]() {
        // Indexed by the State value, so it assumes the order Inactive, Browse, Edit, Insert.
        static const char *states[] = {"Inactive", "Browse", "Edit", "Insert"};
        log << QStringLiteral("state:") + QLatin1String(states[int(source.state())]);
    });

    QVERIFY(ds->open().ok());
    // Open ends on the first row, which counts as a scroll even without a BeforeScroll.
    QCOMPARE(log, QStringList({"BeforeOpen", "state:Browse", "AfterOpen", "AfterScroll"}));
    log.clear();
    QVERIFY(ds->insert());
    // Insert moves to a new row, so scroll events wrap the state change and OnNewRecord.
    QCOMPARE(log,
             QStringList({"BeforeInsert", "BeforeScroll", "state:Insert", "OnNewRecord",
                          "AfterInsert", "AfterScroll"}));
    log.clear();
    QVERIFY(ds->post().ok());
    QCOMPARE(log, QStringList({"BeforePost", "state:Browse", "AfterPost"}));
    log.clear();
    QVERIFY(ds->edit());
    QCOMPARE(log, QStringList({"BeforeEdit", "state:Edit", "AfterEdit"}));
    log.clear();
    ds->cancel();
    QCOMPARE(log, QStringList({"BeforeCancel", "state:Browse", "AfterCancel"}));
    log.clear();
    QVERIFY(ds->refresh().ok());
    // A refresh fires no scroll events and no state change.
    QCOMPARE(log, QStringList({"BeforeRefresh", "AfterRefresh"}));
    log.clear();
    ds->next();
    QCOMPARE(log, QStringList({"BeforeScroll", "AfterScroll"}));
    log.clear();
    QVERIFY(ds->deleteRecord().ok());
    // Delete moves to the next row, so BeforeScroll comes between BeforeDelete and AfterDelete.
    QCOMPARE(log, QStringList({"BeforeDelete", "BeforeScroll", "AfterDelete", "AfterScroll"}));
    log.clear();
    ds->close();
    QCOMPARE(log, QStringList({"BeforeClose", "state:Inactive", "AfterClose"}));
    // No operation failed, so nothing reached the prompt.
    QVERIFY(m_prompt->messages.isEmpty());
}

// One row per abortable event; the test's switch has a case for each.
void TestDataset::beforeHandlerAbortsSilently_data()
{
    QTest::addColumn<int>("event");
    QTest::newRow("BeforeInsert") << int(Dataset::BeforeInsert);
    QTest::newRow("OnNewRecord") << int(Dataset::OnNewRecord);
    QTest::newRow("BeforeEdit") << int(Dataset::BeforeEdit);
    QTest::newRow("BeforePost") << int(Dataset::BeforePost);
    QTest::newRow("BeforeCancel") << int(Dataset::BeforeCancel);
    QTest::newRow("BeforeDelete") << int(Dataset::BeforeDelete);
    QTest::newRow("BeforeScroll") << int(Dataset::BeforeScroll);
}

// Dataset::abort in a before-handler cancels the operation without a message. The returned flag or
// Result fails, the prompt stays empty, and state and data stay as they were.
void TestDataset::beforeHandlerAbortsSilently()
{
    QFETCH(int, event);
    Dataset *ds = productTable();
    QVERIFY(ds->open().ok());
    // Set after open, so the open itself is not aborted.
    ds->setHandler(Dataset::Event(event), [](Dataset &) { Dataset::abort(); });
    const int rowsBefore = ds->recordCount();
    ds->first();
    // The bookmark is the row's id, so it identifies the first row across moves.
    const qint64 firstId = ds->bookmark().toLongLong();

    switch (Dataset::Event(event)) {
    case Dataset::BeforeInsert:
    case Dataset::OnNewRecord:
        // Aborting in OnNewRecord also undoes the row already added, so the row count is
        // unchanged.
        QVERIFY(!ds->insert());
        QCOMPARE(ds->state(), Dataset::State::Browse);
        QCOMPARE(ds->recordCount(), rowsBefore);
        break;
    case Dataset::BeforeEdit:
        QVERIFY(!ds->edit());
        QCOMPARE(ds->state(), Dataset::State::Browse);
        break;
    // Post is refused: the dataset stays in Edit with the change, and the table still holds the
    // old text.
    case Dataset::BeforePost: {
        QVERIFY(ds->edit());
        ds->fieldByName(QStringLiteral("producttext")).setAsString(QStringLiteral("Endret"));
        const Result r = ds->post();
        QVERIFY(!r.ok());
        // An empty message is what tells an abort apart from a failed write.
        QVERIFY(r.message().isEmpty());
        QCOMPARE(ds->state(), Dataset::State::Edit);
        QCOMPARE(ds->fieldByName(QStringLiteral("producttext")).asString(),
                 QStringLiteral("Endret"));
        QCOMPARE(scalar(QStringLiteral("SELECT producttext FROM product WHERE id=%1").arg(firstId))
                         .toString(),
                 QStringLiteral("Skrue"));
        break;
    }
    // An aborted cancel leaves the row in Edit.
    case Dataset::BeforeCancel:
        QVERIFY(ds->edit());
        ds->cancel();
        QCOMPARE(ds->state(), Dataset::State::Edit);
        break;
    case Dataset::BeforeDelete: {
        // The delete is refused and the table still has every row.
        const Result r = ds->deleteRecord();
        QVERIFY(!r.ok());
        QVERIFY(r.message().isEmpty());
        QCOMPARE(count(), rowsBefore);
        break;
    }
    // Every move is refused, including the move a matching locate would make, so the first row
    // stays current.
    case Dataset::BeforeScroll:
        ds->next();
        ds->last();
        QVERIFY(!ds->locate(QStringLiteral("productcode"), QStringLiteral("C300")));
        QCOMPARE(ds->bookmark().toLongLong(), firstId);
        break;
    // Catches a data row added without a matching case.
    default:
        QFAIL("event without a case");
    }
    QVERIFY(m_prompt->messages.isEmpty());
}

// A ConvertError thrown in OnNewRecord leaves insert as an exception, not a Result. The half-made
// row is dropped, leaving Browse and four rows.
void TestDataset::exceptionInNewRecordUndoesInsert()
{
    Dataset *ds = productTable();
    QVERIFY(ds->open().ok());
    ds->setHandler(Dataset::OnNewRecord, [](Dataset &d) {
        // A number that is no number stops the insert with the conversion's text.
        d.fieldByName(QStringLiteral("productcode")).setAsString(QStringLiteral("x"));
        d.fieldByName(QStringLiteral("producttext")).setAsString(QStringLiteral("12x"));
        (void)d.fieldByName(QStringLiteral("producttext")).asInteger();
    });
    bool thrown = false;
    try {
        ds->insert();
    } catch (const ConvertError &e) {
        thrown = true;
        QCOMPARE(e.message(), QStringLiteral("'12x' er ikke en gyldig heltallsverdi."));
    }
    QVERIFY(thrown);
    QCOMPARE(ds->state(), Dataset::State::Browse);
    QCOMPARE(ds->recordCount(), 4);
}

void TestDataset::insertEditPostCancelDelete()
{
    Dataset *ds = productTable();
    QVERIFY(ds->open().ok());
    // Sets rwx_user to 3, so the insert writes it instead of the column's default 7.
    ds->setHandler(Dataset::OnNewRecord,
                   [](Dataset &d) { d.fieldByName(QStringLiteral("rwx_user")).setAsInteger(3); });

    // Insert and post: the server gives the id; the row is read back.
    QVERIFY(ds->insert());
    QCOMPARE(ds->state(), Dataset::State::Insert);
    // The id is null until the post reads back the id the server assigned.
    QVERIFY(ds->fieldByName(QStringLiteral("id")).isNull());
    ds->fieldByName(QStringLiteral("productcode")).setAsString(QStringLiteral("E500"));
    ds->fieldByName(QStringLiteral("producttext")).setAsString(QStringLiteral("Øyebolt"));
    // A decimal comma is accepted; the table then holds 12.50.
    ds->fieldByName(QStringLiteral("price")).setAsString(QStringLiteral("12,50"));
    QVERIFY(ds->post().ok());
    QCOMPARE(ds->state(), Dataset::State::Browse);
    const qint64 id = ds->fieldByName(QStringLiteral("id")).asLargeInt();
    // Above 4 because ids 1 to 4 are the seed rows.
    QVERIFY(id > 4);
    QCOMPARE(ds->bookmark().toLongLong(), id);
    QCOMPARE(scalar(QStringLiteral("SELECT CONCAT(producttext,'|',price,'|',rwx_user) FROM "
                                   "product WHERE id=%1")
                            .arg(id))
                     .toString(),
             QStringLiteral("Øyebolt|12.50|3"));
    // Four seed rows plus the posted one.
    QCOMPARE(ds->recordCount(), 5);

    // Edit and cancel: the row is as before, nothing written.
    QVERIFY(ds->edit());
    ds->fieldByName(QStringLiteral("producttext")).setAsString(QStringLiteral("Feil"));
    QVERIFY(ds->isModified());
    ds->cancel();
    QCOMPARE(ds->fieldByName(QStringLiteral("producttext")).asString(), QStringLiteral("Øyebolt"));
    QCOMPARE(scalar(QStringLiteral("SELECT producttext FROM product WHERE id=%1").arg(id))
                     .toString(),
             QStringLiteral("Øyebolt"));

    // Edit and post.
    QVERIFY(ds->edit());
    ds->fieldByName(QStringLiteral("instock")).setAsFloat(7.5);
    QVERIFY(ds->post().ok());
    QCOMPARE(scalar(QStringLiteral("SELECT instock FROM product WHERE id=%1").arg(id)).toDouble(),
             7.5);

    // Cancelling an insert drops the new row and comes back to where it was.
    QVERIFY(ds->locate(QStringLiteral("productcode"), QStringLiteral("B200")));
    QVERIFY(ds->insert());
    QCOMPARE(ds->recordCount(), 6);
    ds->cancel();
    QCOMPARE(ds->recordCount(), 5);
    QCOMPARE(ds->fieldByName(QStringLiteral("productcode")).asString(), QStringLiteral("B200"));

    // Delete: the next row becomes current.
    QVERIFY(ds->deleteRecord().ok());
    QCOMPARE(count(QStringLiteral("productcode='B200'")), 0);
    QCOMPARE(ds->fieldByName(QStringLiteral("productcode")).asString(), QStringLiteral("C300"));
    QCOMPARE(ds->recordCount(), 4);

    // Edit on an empty dataset inserts, as the original did.
    ds->setFilterSql(QStringLiteral("id<0"));
    QVERIFY(ds->isEmpty());
    QVERIFY(ds->edit());
    QCOMPARE(ds->state(), Dataset::State::Insert);
    ds->cancel();

    // Setting a field outside edit state is a programming error.
    QVERIFY_THROWS_EXCEPTION(DatasetError,
                             ds->fieldByName(QStringLiteral("productcode")).setAsString("X"));
    QVERIFY_THROWS_EXCEPTION(DatasetError, ds->fieldByName(QStringLiteral("nope")));
    QVERIFY(m_prompt->messages.isEmpty());
}

// Adds X0000 to X0449 to the four seed rows, 454 in all, and reads them 100 at a time. The order
// puts d400 fourth, before the X rows, so recNo 200 is X0195 (200 minus 5) and the last row is
// X0449.
void TestDataset::navigationAndFetching()
{
    QSqlQuery q(m_db->db());
    for (int i = 0; i < 450; ++i)
        QVERIFY(q.exec(QStringLiteral("INSERT INTO product (productcode) VALUES ('X%1')")
                               .arg(i, 4, 10, QLatin1Char('0'))));
    Dataset *ds = productTable();
    ds->setFetchRows(100);
    QVERIFY(ds->open().ok());
    // Opening fetches one batch only, so 350 rows are still on the server.
    QCOMPARE(ds->fetchedCount(), 100);
    QVERIFY(ds->canFetchMore());
    // Right after open the first row is current and bof is set.
    QVERIFY(ds->bof());
    QVERIFY(!ds->eof());
    QCOMPARE(ds->recNo(), 1);

    int seen = 0;
    ds->first();
    // Stepping with next fetches further batches as it reaches the end of what is loaded, so the
    // loop sees all 454.
    while (!ds->eof()) {
        ++seen;
        ds->next();
    }
    QCOMPARE(seen, 454);
    // next past the last row sets eof but leaves the last row current.
    QCOMPARE(ds->recNo(), 454);
    QVERIFY(!ds->canFetchMore());

    // prior from eof goes back one row and clears eof.
    ds->prior();
    QCOMPARE(ds->recNo(), 453);
    QVERIFY(!ds->eof());
    ds->first();
    // prior on the first row sets bof and stays on row 1.
    ds->prior();
    QVERIFY(ds->bof());
    QCOMPARE(ds->recNo(), 1);
    // moveBy returns the number of rows actually moved: from row 1, 10 rows gives row 11.
    QCOMPARE(ds->moveBy(10), 10);
    QCOMPARE(ds->recNo(), 11);
    ds->setRecNo(200);
    QCOMPARE(ds->fieldByName(QStringLiteral("productcode")).asString(), QStringLiteral("X0195"));
    ds->last();
    QVERIFY(ds->eof());
    QCOMPARE(ds->fieldByName(QStringLiteral("productcode")).asString(), QStringLiteral("X0449"));

    // RecordCount fetches the rest.
    Dataset *other = productTable();
    other->setFetchRows(50);
    QVERIFY(other->open().ok());
    QCOMPARE(other->recordCount(), 454);
}

// price>1 selects A100 (1.50), B200 (2.25) and C300 (10.00); d400 (0.40) is left out.
void TestDataset::filterAndOrder()
{
    Dataset *ds = productTable();
    ds->setFilterSql(QStringLiteral("price>1"));
    QVERIFY(ds->open().ok());
    QCOMPARE(ds->recordCount(), 3);
    ds->last();
    QVERIFY(ds->recNo() == 3);

    QSignalSpy resets(ds, &Dataset::resetDone);
    // A new order re-reads once, emits one resetDone and goes to the first row, which is C300
    // under price DESC.
    ds->setOrderFields(QStringLiteral("price DESC"));
    QCOMPARE(resets.count(), 1);
    QCOMPARE(ds->recNo(), 1);
    QCOMPARE(ds->fieldByName(QStringLiteral("productcode")).asString(), QStringLiteral("C300"));

    // The new filter replaces price>1 rather than adding to it. LIKE 'S%' matches A100 and d400,
    // and price DESC puts A100 (1.50) first.
    ds->setFilterSql(QStringLiteral("producttext LIKE 'S%'"));
    QCOMPARE(ds->recordCount(), 2);
    QCOMPARE(ds->fieldByName(QStringLiteral("productcode")).asString(), QStringLiteral("A100"));
    ds->setFilterSql(QString());
    QCOMPARE(ds->recordCount(), 4);
    QCOMPARE(ds->filterSql(), QString());

    // The table name changes only while closed.
    QVERIFY_THROWS_EXCEPTION(DatasetError, ds->setTableName(QStringLiteral("company")));
    ds->close();
    ds->setTableName(QStringLiteral("company"));
    ds->setOrderFields(QStringLiteral("companyname"));
    QVERIFY(ds->open().ok());
    // The field list follows the new table's columns.
    QCOMPARE(ds->fieldNames(), QStringList({"id", "companyname"}));
    QCOMPARE(ds->fieldByName(QStringLiteral("companyname")).asString(),
             QStringLiteral("Bergen Bygg"));
}

// A filter set on an open dataset re-reads at once. The server's error goes to the prompt once,
// naming the bad column, and the dataset closes.
void TestDataset::badFilterIsShownAndCloses()
{
    Dataset *ds = productTable();
    QVERIFY(ds->open().ok());
    ds->setFilterSql(QStringLiteral("nosuchcolumn=1"));
    QCOMPARE(m_prompt->messages.size(), 1);
    QVERIFY2(m_prompt->messages[0].startsWith(QStringLiteral("Kan ikke lese product")),
             qPrintable(m_prompt->messages[0]));
    QVERIFY(m_prompt->messages[0].contains(QStringLiteral("nosuchcolumn")));
    QVERIFY(!ds->isActive());

    // With reporting off, a failed open returns its Result without adding a message.
    ds->setReportErrors(false);
    const Result r = ds->open();
    QVERIFY(!r.ok());
    QCOMPARE(m_prompt->messages.size(), 1);
    // A filter that is set while closed takes effect on the next open.
    ds->setFilterSql(QStringLiteral("id>0"));
    QVERIFY(ds->open().ok());
}

// A list's title click sent an order the server did not know: the list closed, and no filter
// or order read anything until it was opened again. The rows, where they stood, and the order
// they were read in stay; the next order and filter read as before.
void TestDataset::refusedOrderKeepsTheRows()
{
    // Under price DESC the rows are C300, B200, A100, d400, so next makes B200 current.
    Dataset *ds = productTable();
    ds->setOrderFields(QStringLiteral("price DESC"));
    QVERIFY(ds->open().ok());
    ds->next();
    const QVariant standing = ds->bookmark();
    QSignalSpy resets(ds, &Dataset::resetDone);
    // The server refuses the unknown column. The message names it, but the dataset stays open with
    // no reset, the old order and the same row.
    ds->setOrderFields(QStringLiteral("SumInclVAT"));
    QCOMPARE(m_prompt->messages.size(), 1);
    QVERIFY2(m_prompt->messages[0].contains(QStringLiteral("SumInclVAT")),
             qPrintable(m_prompt->messages[0]));
    QVERIFY(ds->isActive());
    QCOMPARE(resets.count(), 0);
    QCOMPARE(ds->orderFields(), QStringLiteral("price DESC"));
    QCOMPARE(ds->bookmark(), standing);
    QCOMPARE(ds->recordCount(), 4);

    // A valid order re-reads as usual: A100 first by code.
    ds->setOrderFields(QStringLiteral("productcode"));
    QCOMPARE(ds->fieldByName(QStringLiteral("productcode")).asString(), QStringLiteral("A100"));
    // A filter re-reads as well, and no second message is shown.
    ds->setFilterSql(QStringLiteral("price>1"));
    QCOMPARE(ds->recordCount(), 3);
    QCOMPARE(m_prompt->messages.size(), 1);
}

// C300 is row 3. Another connection then adds 0A and 0B, which sort before A100, so after a
// refresh the same bookmark is row 5 and shows the other connection's edit.
void TestDataset::refreshKeepsCurrentRow()
{
    Dataset *ds = productTable();
    QVERIFY(ds->open().ok());
    QVERIFY(ds->locate(QStringLiteral("productcode"), QStringLiteral("C300")));
    QCOMPARE(ds->recNo(), 3);
    const QVariant mark = ds->bookmark();

    // Writes through another connection, so the dataset learns of them only by re-reading.
    QSqlDatabase other = m_db->openExtraConnection(QStringLiteral("other"));
    QVERIFY(QSqlQuery(other).exec(
            QStringLiteral("INSERT INTO product (productcode, producttext) VALUES ('0A', "
                           "'ny'), ('0B', 'ny')")));
    QVERIFY(QSqlQuery(other).exec(
            QStringLiteral("UPDATE product SET producttext='Bolt M8' WHERE productcode='C300'")));

    QVERIFY(ds->refresh().ok());
    QCOMPARE(ds->bookmark(), mark);
    QCOMPARE(ds->recNo(), 5);
    QCOMPARE(ds->fieldByName(QStringLiteral("producttext")).asString(), QStringLiteral("Bolt M8"));

    // The current row deleted elsewhere: the row at the same place becomes current.
    QVERIFY(QSqlQuery(other).exec(QStringLiteral("DELETE FROM product WHERE productcode='C300'")));
    QVERIFY(ds->refresh().ok());
    QCOMPARE(ds->recNo(), 5);
    QCOMPARE(ds->fieldByName(QStringLiteral("productcode")).asString(), QStringLiteral("d400"));

    // A pending edit is posted before the rows are read again.
    QVERIFY(ds->edit());
    ds->fieldByName(QStringLiteral("producttext")).setAsString(QStringLiteral("Skive 8"));
    QVERIFY(ds->refresh().ok());
    QCOMPARE(ds->state(), Dataset::State::Browse);
    QCOMPARE(scalar(QStringLiteral("SELECT producttext FROM product WHERE productcode='d400'"))
                     .toString(),
             QStringLiteral("Skive 8"));
}

void TestDataset::refreshKeepingCurrentRowOutsideTheFilter_data()
{
    // The two flags give four rows covering both refresh calls and both ways of saving.
    QTest::addColumn<bool>("keeping"); // refreshKeepingCurrent, else refresh
    QTest::addColumn<bool>("saved"); // the change saved through the dataset, else elsewhere
    QTest::newRow("oppfrisk") << false << false;
    QTest::newRow("oppfrisk, lagret her") << false << true;
    QTest::newRow("beholder raden") << true << false;
    QTest::newRow("beholder raden, lagret her") << true << true;
}

// The current row changed so that the filter no longer selects it: a refresh drops it (the
// list shows what its filter selects), a refresh keeping the current row leaves it where it
// was until the next read.
void TestDataset::refreshKeepingCurrentRowOutsideTheFilter()
{
    QFETCH(bool, keeping);
    QFETCH(bool, saved);
    Dataset *ds = productTable();
    ds->setFilterSql(QStringLiteral("price<5"));
    QVERIFY(ds->open().ok());
    QCOMPARE(ds->recordCount(), 3); // A100, B200, d400
    QVERIFY(ds->locate(QStringLiteral("productcode"), QStringLiteral("B200")));
    if (saved) {
        QVERIFY(ds->edit());
        ds->fieldByName(QStringLiteral("price")).setAsFloat(20);
        QVERIFY(ds->post().ok());
    } else {
        QVERIFY(QSqlQuery(m_db->db())
                        .exec(QStringLiteral(
                                "UPDATE product SET price=20 WHERE productcode='B200'")));
    }
    // Both calls re-read; only the chosen one may keep the current row outside the filter.
    QVERIFY((keeping ? ds->refreshKeepingCurrent() : ds->refresh()).ok());
    if (keeping) {
        QCOMPARE(ds->recordCount(), 3);
        QCOMPARE(ds->recNo(), 2);
        QCOMPARE(ds->fieldByName(QStringLiteral("productcode")).asString(), QStringLiteral("B200"));
        // As its table holds it now.
        QCOMPARE(ds->fieldByName(QStringLiteral("price")).asFloat(), 20.0);
        // Its place and the rows around it as they were.
        QVERIFY(ds->locate(QStringLiteral("productcode"), QStringLiteral("d400")));
        QCOMPARE(ds->recNo(), 3);
        QVERIFY(ds->locate(QStringLiteral("productcode"), QStringLiteral("B200")));
    } else {
        QCOMPARE(ds->recordCount(), 2);
        QVERIFY(!ds->locate(QStringLiteral("productcode"), QStringLiteral("B200")));
    }
    // The next plain refresh shows the filter's rows only.
    QVERIFY(ds->refresh().ok());
    QCOMPARE(ds->recordCount(), 2);
    QCOMPARE(ds->filterSql(), QStringLiteral("price<5"));
}

// Crosses the two ways of keeping a row with the three values of how, making six rows.
void TestDataset::rowHeldOutsideTheFilter_data()
{
    QTest::addColumn<bool>("hold"); // holdRow after a plain refresh, else refreshKeepingCurrent
    // "endret": its change elsewhere takes it out of the filter; "slettet": deleted elsewhere;
    // "utenfor rekkevidden": out of the row reach as well
    QTest::addColumn<QString>("how");
    for (bool hold : {true, false}) {
        for (const char *how : {"endret", "slettet", "utenfor rekkevidden"})
            QTest::addRow("%s, %s", hold ? "holdRow" : "refreshKeepingCurrent", how)
                    << hold << QString::fromLatin1(how);
    }
}

// A card's row outside the list's filter: held (by id, as its table holds it) while the table
// has it and it is in the row reach; a row gone, or out of reach, is not held, and a re-read
// that kept it says so.
void TestDataset::rowHeldOutsideTheFilter()
{
    QFETCH(bool, hold);
    QFETCH(QString, how);
    // Only the change case leaves the row in the table and inside the reach.
    const bool kept = how == QLatin1String("endret");
    Dataset *ds = productTable();
    ds->setFilterSql(QStringLiteral("price<5"));
    ds->setRowReach([] { return QStringLiteral("rwx_user>3"); });
    QVERIFY(ds->open().ok());
    QVERIFY(ds->locate(QStringLiteral("productcode"), QStringLiteral("B200")));
    const QVariant id = ds->bookmark();
    QSqlQuery q(m_db->db());
    // The update sets price 20 in both update cases; only rwx_user decides whether the row stays
    // within reach.
    QVERIFY(q.exec(how == QLatin1String("slettet")
                           ? QStringLiteral("DELETE FROM product WHERE productcode='B200'")
                           : QStringLiteral("UPDATE product SET price=20, rwx_user=%1 WHERE "
                                            "productcode='B200'")
                                     .arg(kept ? 7 : 0)));
    // keptRowGone reports a current row that a keeping re-read could not keep.
    QSignalSpy gone(ds, &Dataset::keptRowGone);
    if (hold) {
        // A plain refresh drops B200. holdRow is then asked from another row and returns whether
        // it could make B200 current again, without signalling.
        QVERIFY(ds->refresh().ok());
        QVERIFY(ds->locate(QStringLiteral("productcode"), QStringLiteral("d400")));
        QCOMPARE(ds->holdRow(id), kept);
        QCOMPARE(gone.count(), 0);
    } else {
        // refreshKeepingCurrent signals once when the row it tried to keep is gone or out of
        // reach.
        QVERIFY(ds->refreshKeepingCurrent().ok());
        QCOMPARE(gone.count(), kept ? 0 : 1);
    }
    if (kept) {
        QCOMPARE(ds->bookmark(), id);
        QCOMPARE(ds->fieldByName(QStringLiteral("price")).asFloat(), 20.0);
        // The filter's two rows plus the held one.
        QCOMPARE(ds->recordCount(), 3);
    } else {
        QVERIFY(ds->bookmark() != id);
        QCOMPARE(ds->recordCount(), 2);
        // Not held: the id is not in the dataset at all.
        QVERIFY(!ds->locate(QStringLiteral("id"), id));
    }
}

// setReadOnly before open lasts through a refresh. Edit, insert and delete are refused without
// changing state or rows, and the prompt gets a message.
void TestDataset::readOnlyKeptThroughRefresh()
{
    Dataset *ds = productTable();
    ds->setReadOnly(true);
    QVERIFY(ds->open().ok());
    QVERIFY(!ds->canModify());
    QVERIFY(ds->refresh().ok());
    QVERIFY(ds->isReadOnly());
    QVERIFY(!ds->edit());
    QVERIFY(!ds->insert());
    QVERIFY(!ds->deleteRecord().ok());
    QCOMPARE(ds->state(), Dataset::State::Browse);
    QCOMPARE(count(), 4);
    QVERIFY(!m_prompt->messages.isEmpty());
    QCOMPARE(m_prompt->messages.constFirst(), QStringLiteral("product er skrivebeskyttet."));

    // Reopened writable by the caller that may write.
    ds->close();
    ds->setReadOnly(false);
    QVERIFY(ds->open().ok());
    QVERIFY(ds->edit());
}

// A batch size of 1 makes locate and lookup fetch beyond the loaded rows.
void TestDataset::locateAndBookmarks()
{
    Dataset *ds = productTable();
    ds->setFetchRows(1);
    QVERIFY(ds->open().ok());
    // Whole value, case-insensitive.
    QVERIFY(ds->locate(QStringLiteral("productcode"), QStringLiteral("D400")));
    QCOMPARE(ds->fieldByName(QStringLiteral("producttext")).asString(), QStringLiteral("Skive"));
    QVERIFY(!ds->locate(QStringLiteral("productcode"), QStringLiteral("D40")));
    QCOMPARE(ds->fieldByName(QStringLiteral("productcode")).asString(), QStringLiteral("d400"));
    QVERIFY(ds->locate(QStringLiteral("producttext"), QStringLiteral("SKRUE")));
    // Several fields, numbers by value.
    QVERIFY(ds->locate(QStringLiteral("companyid;price"), QVariantList({1, QStringLiteral("10")})));
    QCOMPARE(ds->fieldByName(QStringLiteral("productcode")).asString(), QStringLiteral("C300"));
    QVERIFY(!ds->locate(QStringLiteral("companyid;price"), QVariantList({2, 10})));
    // An invalid QVariant matches NULL, which finds d400, the only product without a company.
    QVERIFY(ds->locate(QStringLiteral("companyid"), QVariant()));
    QCOMPARE(ds->fieldByName(QStringLiteral("productcode")).asString(), QStringLiteral("d400"));
    // lookup returns the value from the matching row without moving the current row.
    QCOMPARE(ds->lookup(QStringLiteral("productcode"), QStringLiteral("b200"),
                        QStringLiteral("producttext")),
             QVariant(QStringLiteral("Mutter")));
    QCOMPARE(ds->fieldByName(QStringLiteral("productcode")).asString(), QStringLiteral("d400"));

    // Bookmarks are ids, valid through a refresh.
    QVERIFY(ds->locate(QStringLiteral("productcode"), QStringLiteral("B200")));
    const QVariant mark = ds->bookmark();
    ds->first();
    QVERIFY(ds->refresh().ok());
    // The bookmark still finds B200 after a refresh and a move to the first row.
    QVERIFY(ds->gotoBookmark(mark));
    QCOMPARE(ds->fieldByName(QStringLiteral("productcode")).asString(), QStringLiteral("B200"));
    // An unknown id fails and leaves the current row unchanged.
    QVERIFY(!ds->gotoBookmark(QVariant(999999)));
    QCOMPARE(ds->fieldByName(QStringLiteral("productcode")).asString(), QStringLiteral("B200"));
}

// The third column names the updating table when it is set explicitly; empty means the dataset
// finds it from the query.
void TestDataset::updatingTableFoundUnderItsAlias_data()
{
    // The updating table's columns are writable however the query names it; the other
    // table's never.
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("updating");
    QTest::addColumn<bool>("textWritable");
    QTest::newRow("alias") << QStringLiteral("SELECT p.*, c.companyname FROM product p LEFT JOIN "
                                             "company c ON p.companyid=c.id")
                           << QString() << true;
    QTest::newRow("AS and quotes")
            << QStringLiteral("SELECT p.*, c.companyname FROM `product` AS `p` LEFT JOIN "
                              "company AS c ON p.companyid=c.id")
            << QString() << true;
    QTest::newRow("lower case, line break")
            << QStringLiteral("select p.*, c.companyname from product\n  p left join company c "
                              "on p.companyid=c.id")
            << QString() << true;
    QTest::newRow("joined second")
            << QStringLiteral("SELECT p.*, c.companyname FROM company c JOIN product p ON "
                              "p.companyid=c.id")
            << QStringLiteral("product") << true;
    QTest::newRow("other table's name begins alike")
            << QStringLiteral("SELECT p.*, c.companyname FROM company c JOIN product p ON "
                              "p.companyid=c.id")
            << QStringLiteral("company") << false;
    QTest::newRow("no alias") << QStringLiteral("SELECT product.*, company.companyname FROM "
                                                "product LEFT JOIN company ON "
                                                "product.companyid=company.id")
                              << QString() << true;
}

// Opens each query and checks which table's columns came out writable.
void TestDataset::updatingTableFoundUnderItsAlias()
{
    QFETCH(QString, sql);
    QFETCH(QString, updating);
    QFETCH(bool, textWritable);
    auto *ds = new Dataset(Dataset::Kind::Query);
    m_datasets << ds;
    ds->setDatabase(m_db->db());
    ds->setSql(sql);
    // Only set when the row gives one; otherwise the dataset finds the table from the SQL.
    if (!updating.isEmpty())
        ds->setUpdatingTable(updating);
    QVERIFY(ds->open().ok());
    QCOMPARE(!ds->fieldByName(QStringLiteral("producttext")).isReadOnly(), textWritable);
    // companyname is writable only in the row that makes company the updating table.
    QCOMPARE(!ds->fieldByName(QStringLiteral("companyname")).isReadOnly(),
             updating == QLatin1String("company"));
}

// Joins product to company with the named parameter :cid. The ':cid' inside quotes is literal
// text, not a parameter, so companyid=1 selects A100 and C300.
void TestDataset::queryWithParametersAndJoinWrites()
{
    auto *ds = new Dataset(Dataset::Kind::Query);
    m_datasets << ds;
    ds->setDatabase(m_db->db());
    ds->setSql(QStringLiteral("SELECT p.*, company.companyname FROM product p LEFT JOIN "
                              "company ON p.companyid=company.id WHERE p.companyid=:cid AND "
                              "p.producttext <> ':cid' ORDER BY p.productcode"));
    ds->setParam(QStringLiteral("cid"), 1);
    QVERIFY(ds->open().ok());
    // Found from the FROM clause although the query uses the alias p.
    QCOMPARE(ds->updatingTable(), QStringLiteral("product"));
    QCOMPARE(ds->recordCount(), 2);
    QCOMPARE(ds->fieldByName(QStringLiteral("companyname")).asString(),
             QStringLiteral("Ålesund Rør AS"));
    QVERIFY(ds->fieldByName(QStringLiteral("companyname")).isReadOnly());
    QVERIFY(!ds->fieldByName(QStringLiteral("producttext")).isReadOnly());

    // Writes go to the updating table only.
    QVERIFY(ds->edit());
    // Setting a joined column in Edit throws, since writes go only to the updating table.
    QVERIFY_THROWS_EXCEPTION(
            DatasetError,
            ds->fieldByName(QStringLiteral("companyname")).setAsString(QStringLiteral("X")));
    ds->fieldByName(QStringLiteral("producttext")).setAsString(QStringLiteral("Skrue 4x40"));
    QVERIFY(ds->post().ok());
    QCOMPARE(scalar(QStringLiteral("SELECT producttext FROM product WHERE productcode='A100'"))
                     .toString(),
             QStringLiteral("Skrue 4x40"));
    QCOMPARE(scalar(QStringLiteral("SELECT companyname FROM company WHERE id=1")).toString(),
             QStringLiteral("Ålesund Rør AS"));
    // After the post the row is read back with the join, so the company name still shows.
    QCOMPARE(ds->fieldByName(QStringLiteral("companyname")).asString(),
             QStringLiteral("Ålesund Rør AS"));

    // rwx_user was not assigned, so the server's default 7 is read back after the post.
    QVERIFY(ds->append());
    ds->fieldByName(QStringLiteral("productcode")).setAsString(QStringLiteral("F600"));
    ds->fieldByName(QStringLiteral("companyid")).setAsInteger(1);
    QVERIFY(ds->post().ok());
    QVERIFY(ds->fieldByName(QStringLiteral("id")).asInteger() > 0);
    QCOMPARE(ds->fieldByName(QStringLiteral("rwx_user")).asInteger(), 7);
    QCOMPARE(count(QStringLiteral("productcode='F600' AND companyid=1")), 1);

    // New SQL closes; the parameters are bound again on open, as values, never as SQL.
    ds->setSql(QStringLiteral("SELECT * FROM product WHERE producttext=:t"));
    QVERIFY(!ds->isActive());
    // Bound as a value, the quote and OR are compared as text and match nothing.
    ds->setParam(QStringLiteral("t"), QStringLiteral("x' OR '1'='1"));
    QVERIFY(ds->open().ok());
    QCOMPARE(ds->recordCount(), 0);
    ds->close();
    // The parameter name may be given with its leading colon.
    ds->setParam(QStringLiteral(":t"), QStringLiteral("Bolt"));
    QVERIFY(ds->open().ok());
    QCOMPARE(ds->recordCount(), 1);

    // A query over a table without id cannot be written.
    ds->setSql(QStringLiteral("SELECT companyid, COUNT(*) AS n FROM product GROUP BY companyid"));
    QVERIFY(ds->open().ok());
    QVERIFY(!ds->canModify());
}

// Post writes only the columns that changed, so a price another connection changes in the meantime
// survives an edit of the text. Setting companyid to the value it already had does not count as a
// change.
void TestDataset::onlyChangedColumnsAreWritten()
{
    Dataset *ds = productTable();
    QVERIFY(ds->open().ok());
    // Sets a fixed old timestamp, so a later check can show the server replaced it on update.
    QVERIFY(QSqlQuery(m_db->db())
                    .exec(QStringLiteral("UPDATE product SET updated='2001-01-01 00:00:00' WHERE "
                                         "productcode='A100'")));
    QVERIFY(ds->refresh().ok());
    QCOMPARE(ds->fieldByName(QStringLiteral("updated")).asDateTime(),
             QDateTime(QDate(2001, 1, 1), QTime(0, 0)));

    // Another workstation changes the price meanwhile; our edit of the text keeps it.
    QSqlDatabase other = m_db->openExtraConnection(QStringLiteral("other"));
    QVERIFY(QSqlQuery(other).exec(
            QStringLiteral("UPDATE product SET price=99 WHERE productcode='A100'")));
    QVERIFY(ds->edit());
    ds->fieldByName(QStringLiteral("producttext")).setAsString(QStringLiteral("Treskrue"));
    ds->fieldByName(QStringLiteral("companyid")).setAsInteger(1); // assigned, unchanged
    // The UPDATE names producttext only; price stays as the other connection left it.
    QVERIFY(ds->post().ok());
    QCOMPARE(scalar(QStringLiteral("SELECT CONCAT(producttext,'|',price) FROM product WHERE "
                                   "productcode='A100'"))
                     .toString(),
             QStringLiteral("Treskrue|99.00"));
    // The row is read back: the server's timestamp and the other change show.
    QVERIFY(ds->fieldByName(QStringLiteral("updated")).asDateTime().date().year() > 2001);
    QCOMPARE(ds->fieldByName(QStringLiteral("price")).asFloat(), 99.0);

    // Insert: unassigned columns get the server's defaults.
    QVERIFY(ds->insert());
    ds->fieldByName(QStringLiteral("productcode")).setAsString(QStringLiteral("G700"));
    // A cleared field is written as NULL, not left to the column's default.
    ds->fieldByName(QStringLiteral("rwx_user")).clear(); // NULL, written as such
    QVERIFY(ds->post().ok());
    QVERIFY(ds->fieldByName(QStringLiteral("updated")).asDateTime().isValid());
    QVERIFY(ds->fieldByName(QStringLiteral("rwx_user")).isNull());
    QCOMPARE(scalar(QStringLiteral("SELECT COALESCE(rwx_user, 'null') FROM product WHERE "
                                   "productcode='G700'"))
                     .toString(),
             QStringLiteral("null"));
    // An untouched field is left out of the INSERT, so rwx_user gets the default 7 and time_from
    // the zero date, which reads as null.
    QVERIFY(ds->insert());
    ds->fieldByName(QStringLiteral("productcode")).setAsString(QStringLiteral("H800"));
    QVERIFY(ds->post().ok());
    QCOMPARE(ds->fieldByName(QStringLiteral("rwx_user")).asInteger(), 7);
    QVERIFY(ds->fieldByName(QStringLiteral("time_from")).isNull());
}

// A100's NOT NULL time_from holds the zero date, which the dataset reads as null. It is written
// back as the zero date rather than NULL, and is left unwritten when unchanged.
void TestDataset::zeroDatesRoundTrip()
{
    Dataset *ds = productTable();
    QVERIFY(ds->open().ok());
    // A zero date reads as no date.
    Field from = ds->fieldByName(QStringLiteral("time_from"));
    QCOMPARE(from.type(), FieldType::DateTime);
    QVERIFY(from.isRequired());
    QVERIFY(from.isNull());
    QCOMPARE(from.asString(), QString());
    QVERIFY(!from.asDateTime().isValid());

    // Editing another column leaves it zero.
    QVERIFY(ds->edit());
    ds->fieldByName(QStringLiteral("producttext")).setAsString(QStringLiteral("Skrue 2"));
    QVERIFY(ds->post().ok());
    QCOMPARE(scalar(QStringLiteral("SELECT time_from='0000-00-00 00:00:00' FROM product WHERE "
                                   "productcode='A100'"))
                     .toInt(),
             1);

    // Set and cleared again: the NOT NULL column gets the zero date, not NULL.
    QVERIFY(ds->edit());
    // The date is given as day.month.year with the time; it is shown with seconds.
    ds->fieldByName(QStringLiteral("time_from")).setAsString(QStringLiteral("12.03.2015 08:00"));
    QVERIFY(ds->post().ok());
    QCOMPARE(ds->fieldByName(QStringLiteral("time_from")).asString(),
             QStringLiteral("12.03.2015 08:00:00"));
    QCOMPARE(scalar(QStringLiteral("SELECT time_from FROM product WHERE productcode='A100'"))
                     .toDateTime(),
             QDateTime(QDate(2015, 3, 12), QTime(8, 0)));
    QVERIFY(ds->edit());
    // Clearing the required column writes the zero date, since the column refuses NULL.
    ds->fieldByName(QStringLiteral("time_from")).clear();
    ds->fieldByName(QStringLiteral("startdate")).setAsDate(QDate(2015, 3, 1));
    QVERIFY(ds->post().ok());
    QCOMPARE(scalar(QStringLiteral("SELECT CONCAT(time_from, '|', startdate) FROM product WHERE "
                                   "productcode='A100'"))
                     .toString(),
             QStringLiteral("0000-00-00 00:00:00|2015-03-01"));
    QVERIFY(ds->fieldByName(QStringLiteral("time_from")).isNull());
    // Dates are shown as day.month.year.
    QCOMPARE(ds->fieldByName(QStringLiteral("startdate")).asString(), QStringLiteral("01.03.2015"));

    // A nullable date column cleared is NULL.
    QVERIFY(ds->edit());
    // An empty string clears the nullable date, which stores NULL.
    ds->fieldByName(QStringLiteral("startdate")).setAsString(QString());
    QVERIFY(ds->post().ok());
    QCOMPARE(scalar(QStringLiteral("SELECT startdate IS NULL FROM product WHERE "
                                   "productcode='A100'"))
                     .toInt(),
             1);
    // The lambda is called at once, so the macro sees the ConvertError that the impossible date
    // raises.
    QVERIFY_THROWS_EXCEPTION(ConvertError, [&]() {
        ds->edit();
        ds->fieldByName(QStringLiteral("startdate")).setAsString(QStringLiteral("31.02.2015"));
    }());
}

// Writes 3000 bytes cycling through every byte value, including zeros, and a text with CRLF line
// breaks. Both are loaded into A100 and posted, then read back through a second dataset.
void TestDataset::blobsAndMemosThroughFiles()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QByteArray picture;
    for (int i = 0; i < 3000; ++i)
        picture.append(char(i % 256));
    {
        QFile f(dir.filePath(QStringLiteral("bilde.png")));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(picture);
        QFile m(dir.filePath(QStringLiteral("notat.txt")));
        QVERIFY(m.open(QIODevice::WriteOnly));
        m.write("Linje én\r\nLinje to");
    }
    Dataset *ds = productTable();
    QVERIFY(ds->open().ok());
    QVERIFY(ds->edit());
    QVERIFY(ds->fieldByName(QStringLiteral("picture"))
                    .loadFromFile(dir.filePath(QStringLiteral("bilde.png")))
                    .ok());
    QVERIFY(ds->fieldByName(QStringLiteral("object_text"))
                    .loadFromFile(dir.filePath(QStringLiteral("notat.txt")))
                    .ok());
    QVERIFY(ds->post().ok());
    // BLOB columns read as Blob and TEXT columns as Memo.
    QCOMPARE(ds->fieldByName(QStringLiteral("picture")).type(), FieldType::Blob);
    QCOMPARE(ds->fieldByName(QStringLiteral("object_text")).type(), FieldType::Memo);
    QCOMPARE(scalar(QStringLiteral("SELECT LENGTH(picture) FROM product WHERE productcode='A100'"))
                     .toInt(),
             3000);

    // A fresh dataset reads the row from the server, not from the first dataset's buffer.
    Dataset *again = productTable();
    QVERIFY(again->open().ok());
    QVERIFY(again->fieldByName(QStringLiteral("picture"))
                    .saveToFile(dir.filePath(QStringLiteral("ut.png")))
                    .ok());
    QFile out(dir.filePath(QStringLiteral("ut.png")));
    QVERIFY(out.open(QIODevice::ReadOnly));
    QCOMPARE(out.readAll(), picture);
    QCOMPARE(again->fieldByName(QStringLiteral("object_text")).asString(),
             QStringLiteral("Linje én\r\nLinje to"));

    // A missing file: a message, the row stays in edit with what it had.
    QVERIFY(again->edit());
    again->fieldByName(QStringLiteral("producttext")).setAsString(QStringLiteral("Beholdes"));
    const Result r = again->fieldByName(QStringLiteral("object_text"))
                             .loadFromFile(dir.filePath(QStringLiteral("mangler.ini")));
    QVERIFY(!r.ok());
    QVERIFY2(r.message().startsWith(QStringLiteral("Kan ikke åpne filen")),
             qPrintable(r.message()));
    QCOMPARE(again->state(), Dataset::State::Edit);
    QCOMPARE(again->fieldByName(QStringLiteral("producttext")).asString(),
             QStringLiteral("Beholdes"));
}

// The lookup field takes companyid, finds it in the list's id column and shows companyname, with
// size 80. It reads the list's rows by key, so the list's current row does not matter.
void TestDataset::lookupFieldFollowsList()
{
    auto *list = new Dataset(Dataset::Kind::Query);
    m_datasets << list;
    list->setDatabase(m_db->db());
    list->setSql(QStringLiteral("select id,companyname from company order by companyname"));
    QVERIFY(list->open().ok());
    list->last(); // the list's own position does not matter

    Dataset *ds = productTable();
    ds->addLookupField(QStringLiteral("product_companyname"), QStringLiteral("companyid"), list,
                       QStringLiteral("id"), QStringLiteral("companyname"), 80);
    QVERIFY(ds->open().ok());
    DataSource source(ds);
    QSignalSpy changes(&source, &DataSource::dataChanged);

    Field name = ds->fieldByName(QStringLiteral("product_companyname"));
    // A lookup field is read-only and holds no column of its own.
    QCOMPARE(name.kind(), FieldKind::Lookup);
    QCOMPARE(name.size(), 80);
    QVERIFY(name.isReadOnly());
    QCOMPARE(name.asString(), QStringLiteral("Ålesund Rør AS"));
    ds->next();
    QCOMPARE(name.asString(), QStringLiteral("Bergen Bygg"));
    ds->last();
    // The last row, d400, has no company, so the lookup is null.
    QVERIFY(name.isNull()); // no company

    // The key changed in edit: the shown value follows at once.
    QVERIFY(ds->edit());
    ds->fieldByName(QStringLiteral("companyid")).setAsInteger(2);
    QCOMPARE(name.asString(), QStringLiteral("Bergen Bygg"));
    QVERIFY(ds->post().ok());

    // The list re-read after a rename elsewhere: the look-up shows the new name.
    QVERIFY(QSqlQuery(m_db->db())
                    .exec(QStringLiteral(
                            "UPDATE company SET companyname='Bergen Bygg og Anlegg' WHERE id=2")));
    // Refreshing the list notifies the product dataset's DataSource, and the lookup shows the new
    // name. displayTextAt takes a row counted from 0, so row 1 is B200, with company 2.
    changes.clear();
    QVERIFY(list->refresh().ok());
    QVERIFY(changes.count() >= 1);
    QCOMPARE(name.asString(), QStringLiteral("Bergen Bygg og Anlegg"));
    QCOMPARE(ds->displayTextAt(1, name.index()), QStringLiteral("Bergen Bygg og Anlegg"));
    // Setting a lookup field throws DatasetError even in Edit.
    QVERIFY_THROWS_EXCEPTION(DatasetError, [&]() {
        ds->edit();
        name.setAsString(QStringLiteral("x"));
    }());
    ds->cancel();
    // A closed list gives no value.
    list->close();
    QVERIFY(name.isNull());
}

// Two calculated fields are filled by the OnCalcFields handler, and the calls counter shows when
// it runs. A100's price 1.50 gives 1.875, shown as 1.88 with 2 decimals. Row 2, counted from 0, is
// C300, where 10.00 gives 12.50.
void TestDataset::calculatedFields()
{
    Dataset *ds = productTable();
    ds->addCalculatedField(QStringLiteral("PriceInclVAT"), FieldType::Float);
    ds->addCalculatedField(QStringLiteral("Label"), FieldType::String, 30);
    int calls = 0;
    ds->setHandler(Dataset::OnCalcFields, [&calls](Dataset &d) {
        ++calls;
        const double price = d.fieldByName(QStringLiteral("price")).asFloat();
        d.fieldByName(QStringLiteral("PriceInclVAT")).setAsFloat(price * 1.25);
        d.fieldByName(QStringLiteral("Label"))
                .setAsString(d.fieldByName(QStringLiteral("productcode")).asString() +
                             QStringLiteral(" ") +
                             d.fieldByName(QStringLiteral("producttext")).asString());
    });
    // Display decimals can be set before open for a field that exists only after open.
    ds->setDisplayDecimals(QStringLiteral("PriceInclVAT"), 2);
    QVERIFY(ds->open().ok());
    const Field incl = ds->fieldByName(QStringLiteral("PriceInclVAT"));
    QCOMPARE(incl.kind(), FieldKind::Calculated);
    QCOMPARE(incl.asFloat(), 1.875);
    QCOMPARE(incl.displayText(), QStringLiteral("1.88"));
    QCOMPARE(ds->displayTextAt(2, incl.index()), QStringLiteral("12.50"));
    QCOMPARE(ds->displayTextAt(1, ds->fieldByName(QStringLiteral("Label")).index()),
             QStringLiteral("B200 Mutter"));
    // Cached per row, asked again when a field of the row changes.
    const int before = calls;
    (void)incl.asFloat();
    QCOMPARE(calls, before);
    QVERIFY(ds->edit());
    ds->fieldByName(QStringLiteral("price")).setAsFloat(4);
    // A changed field of the row recalculates: 4 times 1.25 is 5.0. Cancel brings back the old
    // value.
    QCOMPARE(incl.asFloat(), 5.0);
    ds->cancel();
    QCOMPARE(incl.asFloat(), 1.875);
    // Only calculated fields are written while they are calculated.
    ds->setHandler(Dataset::OnCalcFields,
                   [](Dataset &d) { d.fieldByName(QStringLiteral("price")).setAsFloat(1); });
    QVERIFY(incl.isNull());
}

// Inserts B200 again, which breaks the unique key on productcode. The post fails but keeps the row
// in Insert with its values. The OnPostError handler runs once, and the same message goes to the
// prompt. Changing the code and posting again succeeds without another error.
void TestDataset::duplicateKeyKeepsInsertState()
{
    Dataset *ds = productTable();
    int postErrors = 0;
    ds->setHandler(Dataset::OnPostError, [&postErrors](Dataset &d) {
        // Told while the row is still being edited.
        QCOMPARE(d.state(), Dataset::State::Insert);
        ++postErrors;
    });
    QVERIFY(ds->open().ok());
    QVERIFY(ds->insert());
    ds->fieldByName(QStringLiteral("productcode")).setAsString(QStringLiteral("B200"));
    ds->fieldByName(QStringLiteral("producttext")).setAsString(QStringLiteral("Ny mutter"));
    const Result r = ds->post();
    QVERIFY(!r.ok());
    QCOMPARE(ds->state(), Dataset::State::Insert);
    QCOMPARE(ds->fieldByName(QStringLiteral("producttext")).asString(),
             QStringLiteral("Ny mutter"));
    QCOMPARE(m_prompt->messages.size(), 1);
    QCOMPARE(m_prompt->messages[0], r.message());
    // In Norwegian, the value named; the server's own words are the detail, for the log.
    QCOMPARE(r.message(),
             QStringLiteral("Posten kunne ikke lagres i product: verdien «B200» "
                            "finnes fra før, og den skal være unik."));
    // detail holds the statement and the server's text; message holds the text shown to the user.
    QVERIFY(r.detail().contains(QStringLiteral("INSERT INTO")));
    QVERIFY(r.detail().contains(QStringLiteral("Duplicate entry 'B200'")));
    QCOMPARE(postErrors, 1);

    ds->fieldByName(QStringLiteral("productcode")).setAsString(QStringLiteral("B201"));
    QVERIFY(ds->post().ok());
    QCOMPARE(postErrors, 1);
    QCOMPARE(count(QStringLiteral("productcode='B201' AND producttext='Ny mutter'")), 1);
}

// Kills the dataset's own server connection from a second one. A post then fails with a message
// and keeps the edit. A second post succeeds, and refresh and open after a kill work without help.
void TestDataset::lostConnectionKeepsEditAndRecovers()
{
    Dataset *ds = productTable();
    QVERIFY(ds->open().ok());
    QSqlDatabase admin = m_db->openExtraConnection(QStringLiteral("admin"));
    // CONNECTION_ID is read on the test connection, which the dataset was given, so KILL ends that
    // one.
    auto killOurConnection = [&]() {
        QSqlQuery q(m_db->db());
        QVERIFY(q.exec(QStringLiteral("SELECT CONNECTION_ID()")) && q.next());
        QVERIFY(QSqlQuery(admin).exec(QStringLiteral("KILL %1").arg(q.value(0).toLongLong())));
    };

    QVERIFY(ds->edit());
    ds->fieldByName(QStringLiteral("producttext")).setAsString(QStringLiteral("Ikke tapt"));
    killOurConnection();
    const Result r = ds->post();
    QVERIFY(!r.ok());
    QVERIFY2(r.message().startsWith(QStringLiteral("Mistet forbindelsen med databasen")),
             qPrintable(r.message()));
    QCOMPARE(ds->state(), Dataset::State::Edit);
    QCOMPARE(ds->fieldByName(QStringLiteral("producttext")).asString(),
             QStringLiteral("Ikke tapt"));
    // The connection was restored meanwhile: saving again works.
    QVERIFY(ds->post().ok());
    QCOMPARE(scalar(QStringLiteral("SELECT producttext FROM product WHERE productcode='A100'"))
                     .toString(),
             QStringLiteral("Ikke tapt"));

    // Reading again after a lost connection reconnects by itself.
    killOurConnection();
    QVERIFY(ds->refresh().ok());
    ds->close();
    killOurConnection();
    QVERIFY(ds->open().ok());
    QCOMPARE(ds->recordCount(), 4);
}

// A100 is deleted by another connection. A post of an edit to it then fails with one message and
// stays in Edit. Deleting it afterwards succeeds and drops it from the dataset, leaving 3 rows.
void TestDataset::postToRowDeletedElsewhereFails()
{
    Dataset *ds = productTable();
    QVERIFY(ds->open().ok());
    QSqlDatabase other = m_db->openExtraConnection(QStringLiteral("other"));
    QVERIFY(QSqlQuery(other).exec(QStringLiteral("DELETE FROM product WHERE productcode='A100'")));
    QVERIFY(ds->edit());
    ds->fieldByName(QStringLiteral("producttext")).setAsString(QStringLiteral("Endret"));
    const Result r = ds->post();
    QVERIFY(!r.ok());
    QVERIFY2(r.message().startsWith(QStringLiteral("Posten finnes ikke lenger i product")),
             qPrintable(r.message()));
    QCOMPARE(ds->state(), Dataset::State::Edit);
    QCOMPARE(m_prompt->messages, QStringList({r.message()}));
    ds->cancel();
    // Deleting a row that is gone already leaves it gone.
    QVERIFY(ds->deleteRecord().ok());
    QCOMPARE(ds->recordCount(), 3);
}

// Values stored in a text field, whether asInteger must throw, and the number expected otherwise.
void TestDataset::asIntegerFailsOnText_data()
{
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<bool>("fails");
    QTest::addColumn<int>("expected");
    QTest::newRow("letters") << QVariant(QStringLiteral("abc")) << true << 0;
    QTest::newRow("digits then letters") << QVariant(QStringLiteral("12x")) << true << 0;
    QTest::newRow("decimal text") << QVariant(QStringLiteral("1.5")) << true << 0;
    // An empty string fails, while the null value in the last row gives 0.
    QTest::newRow("empty text") << QVariant(QString()) << true << 0;
    QTest::newRow("number text") << QVariant(QStringLiteral("1234")) << false << 1234;
    QTest::newRow("blanks around") << QVariant(QStringLiteral(" -7 ")) << false << -7;
    QTest::newRow("null") << QVariant() << false << 0;
}

// Stores the value in producttext while in Edit, then reads it as an integer.
void TestDataset::asIntegerFailsOnText()
{
    QFETCH(QVariant, stored);
    QFETCH(bool, fails);
    QFETCH(int, expected);
    Dataset *ds = productTable();
    QVERIFY(ds->open().ok());
    QVERIFY(ds->edit());
    Field text = ds->fieldByName(QStringLiteral("producttext"));
    text.setValue(stored);
    if (fails) {
        bool thrown = false;
        try {
            (void)text.asInteger();
        } catch (const ConvertError &e) {
            thrown = true;
            // The message quotes the stored text.
            QCOMPARE(
                    e.message(),
                    QStringLiteral("'%1' er ikke en gyldig heltallsverdi.").arg(stored.toString()));
        }
        QVERIFY(thrown);
    } else {
        QCOMPARE(text.asInteger(), expected);
    }
}

// Text typed into fields of different types. The third column is what asString gives afterwards,
// before and after the row goes through the server.
void TestDataset::typedSettersConvert_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("asString");
    QTest::addColumn<bool>("fails");
    QTest::newRow("int from text") << "companyid"
                                   << " 42 "
                                   << "42" << false;
    QTest::newRow("int from letters") << "companyid"
                                      << "abc"
                                      << "" << true;
    // Empty text into an integer field clears it instead of failing.
    QTest::newRow("int from empty") << "companyid"
                                    << ""
                                    << "" << false;
    // A space as group separator and a comma as decimal mark are accepted.
    QTest::newRow("decimal with comma") << "price"
                                        << "1 234,5"
                                        << "1234.5" << false;
    QTest::newRow("decimal with point") << "price"
                                        << "0.25"
                                        << "0.25" << false;
    QTest::newRow("decimal from letters") << "price"
                                          << "tolv"
                                          << "" << true;
    QTest::newRow("date day.month.year") << "startdate"
                                         << "1.2.2015"
                                         << "01.02.2015" << false;
    // A two-digit year is widened to four digits.
    QTest::newRow("date two-digit year") << "startdate"
                                         << "01.02.15"
                                         << "01.02.2015" << false;
    QTest::newRow("date iso") << "startdate"
                              << "2015-02-01"
                              << "01.02.2015" << false;
    QTest::newRow("date impossible") << "startdate"
                                     << "30.02.2015"
                                     << "" << true;
    QTest::newRow("datetime with time") << "time_from"
                                        << "12.03.2015 08:30"
                                        << "12.03.2015 08:30:00" << false;
    // A date with no time is shown without one.
    QTest::newRow("datetime midnight") << "time_from"
                                       << "12.03.2015"
                                       << "12.03.2015" << false;
    QTest::newRow("text") << "producttext"
                          << "Æ Ø Å"
                          << "Æ Ø Å" << false;
}

// Sets the text, checks how it shows, then posts and refreshes to check that the same text comes
// back from the server.
void TestDataset::typedSettersConvert()
{
    QFETCH(QString, field);
    QFETCH(QString, input);
    QFETCH(QString, asString);
    QFETCH(bool, fails);
    Dataset *ds = productTable();
    QVERIFY(ds->open().ok());
    QVERIFY(ds->edit());
    Field f = ds->fieldByName(field);
    if (fails) {
        // A failing conversion throws from the setter itself, before any post.
        QVERIFY_THROWS_EXCEPTION(ConvertError, f.setAsString(input));
        return;
    }
    f.setAsString(input);
    QCOMPARE(f.asString(), asString);
    QVERIFY(ds->post().ok());
    QVERIFY(ds->refresh().ok());
    QCOMPARE(ds->fieldByName(field).asString(), asString);
}

// size is the declared length for text, 65535 for TEXT and 0 for DECIMAL, which reads as Float.
// asBoolean is true for A100's companyid 1 and false for text and for a null date.
void TestDataset::fieldTypesAndLengths()
{
    Dataset *ds = productTable();
    QVERIFY(ds->open().ok());
    QCOMPARE(ds->fieldByName(QStringLiteral("productcode")).size(), 20);
    QCOMPARE(ds->fieldByName(QStringLiteral("producttext")).size(), 80);
    QCOMPARE(ds->fieldByName(QStringLiteral("price")).size(), 0);
    QCOMPARE(ds->fieldByName(QStringLiteral("object_text")).size(), 65535);
    QCOMPARE(ds->fieldByName(QStringLiteral("price")).type(), FieldType::Float);
    QCOMPARE(ds->fieldByName(QStringLiteral("id")).type(), FieldType::Integer);
    QCOMPARE(ds->fieldByName(QStringLiteral("startdate")).type(), FieldType::Date);
    QVERIFY(ds->fieldByName(QStringLiteral("companyid")).asBoolean());
    QVERIFY(!ds->fieldByName(QStringLiteral("producttext")).asBoolean());
    QVERIFY(!ds->fieldByName(QStringLiteral("startdate")).asBoolean());
    QVERIFY(ds->edit());
    ds->fieldByName(QStringLiteral("producttext")).setAsBoolean(true);
    // true written into a text field is stored as 1.
    QCOMPARE(ds->fieldByName(QStringLiteral("producttext")).asString(), QStringLiteral("1"));
    ds->fieldByName(QStringLiteral("companyid")).setAsBoolean(false);
    QCOMPARE(ds->fieldByName(QStringLiteral("companyid")).asInteger(), 0);
    // oldValue keeps the value read from the table until the edit is posted or cancelled.
    QCOMPARE(ds->fieldByName(QStringLiteral("companyid")).oldValue(), QVariant(1));
    ds->cancel();
    ds->next(); // a row with a date: a date is no number
    // B200 has a start date, and asFloat on a date throws ConvertError.
    QVERIFY_THROWS_EXCEPTION(ConvertError, ds->fieldByName(QStringLiteral("startdate")).asFloat());
}

// The decimals column is a value set with setDisplayDecimals, or -1 for none.
void TestDataset::amountsShowTheirDeclaredDecimals_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("field");
    QTest::addColumn<int>("decimals"); // given by the window; -1 none
    QTest::addColumn<QString>("shown");
    QTest::newRow("whole amount") << "C300"
                                  << "price" << -1 << "10.00";
    QTest::newRow("one decimal") << "d400"
                                 << "price" << -1 << "0.40";
    QTest::newRow("the window's decimals win") << "C300"
                                               << "price" << 0 << "10";
    QTest::newRow("a double as it is") << "C300"
                                       << "instock" << -1 << "4815.75";
    QTest::newRow("a whole double") << "A100"
                                    << "instock" << -1 << "4200";
    QTest::newRow("empty") << "B200"
                           << "instock" << -1 << "";
    QTest::newRow("a FLOAT(15,2) sum") << "C300"
                                       << "vat" << -1 << "24282.50";
    QTest::newRow("a FLOAT(15,3) weight") << "C300"
                                          << "weight" << -1 << "60.300";
}

// Amounts in the lists read "47533.6" and "4200" beside "4815.75", and a card's VAT "24282.5":
// a column that declares its decimals (DECIMAL, FLOAT(M,D)) is shown with them, in the grid and
// in the card's fields alike.
void TestDataset::amountsShowTheirDeclaredDecimals()
{
    QFETCH(QString, code);
    QFETCH(QString, field);
    QFETCH(int, decimals);
    QFETCH(QString, shown);
    QSqlQuery q(m_db->db());
    // Gives instock, vat and weight values the seed rows leave null.
    QVERIFY(q.exec(QStringLiteral("UPDATE `product` SET `instock`=4815.75 WHERE "
                                  "`productcode`='C300'")));
    QVERIFY(q.exec(QStringLiteral("UPDATE `product` SET `instock`=4200 WHERE "
                                  "`productcode`='A100'")));
    QVERIFY(q.exec(QStringLiteral("UPDATE `product` SET `vat`=24282.5, `weight`=60.3 WHERE "
                                  "`productcode`='C300'")));
    Dataset *ds = productTable();
    if (decimals >= 0)
        ds->setDisplayDecimals(field, decimals);
    QVERIFY(ds->open().ok());
    QVERIFY(ds->locate(QStringLiteral("productcode"), code));
    const Field f = ds->fieldByName(field);
    QCOMPARE(f.displayText(), shown);
    // currentRow is the index displayTextAt expects, so the grid text is read for the same row.
    QCOMPARE(ds->displayTextAt(ds->currentRow(), f.index()), shown);
}

// Two disables need two enables. While disabled, the DataSource emits nothing, but events still
// run and posts still write. The final enable sends one dataChanged, and stateChanged only if the
// state differs from when controls were disabled.
void TestDataset::disableControlsNests()
{
    Dataset *ds = productTable();
    QVERIFY(ds->open().ok());
    DataSource source(ds);
    QSignalSpy states(&source, &DataSource::stateChanged);
    QSignalSpy data(&source, &DataSource::dataChanged);
    int scrolls = 0;
    ds->setHandler(Dataset::AfterScroll, [&scrolls](Dataset &) { ++scrolls; });

    ds->disableControls();
    ds->disableControls();
    ds->first();
    while (!ds->eof()) {
        QVERIFY(ds->edit());
        ds->fieldByName(QStringLiteral("instock")).setAsFloat(1);
        QVERIFY(ds->post().ok());
        ds->next();
    }
    ds->enableControls();
    // One enable is not enough after two disables.
    QVERIFY(ds->controlsDisabled());
    QCOMPARE(states.count(), 0);
    QCOMPARE(data.count(), 0);
    ds->enableControls();
    QVERIFY(!ds->controlsDisabled());
    QCOMPARE(states.count(), 0); // Browse before and after
    QCOMPARE(data.count(), 1);
    // The single notice carries an invalid Field rather than one per changed field.
    QVERIFY(!data[0][0].value<Field>().isValid());
    // At least one AfterScroll per row moved to.
    QVERIFY(scrolls >= 4); // events still run
    QCOMPARE(count(QStringLiteral("instock=1")), 4);

    // A state that differs at the end is told once.
    ds->disableControls();
    QVERIFY(ds->edit());
    ds->enableControls();
    QCOMPARE(states.count(), 1);
    // An extra enable does not make the counter negative.
    ds->enableControls(); // unbalanced: ignored
    QVERIFY(!ds->controlsDisabled());
}

// Sets every productcode to the same value and relies on next to post. The first post succeeds,
// but row 2's breaks the unique key, so the dataset stays in Edit on row 2. guard bounds the loop,
// which must end well before 50 with one prompt message.
void TestDataset::failedPostStopsRowLoop()
{
    Dataset *ds = productTable();
    QVERIFY(ds->open().ok());
    ds->first();
    int guard = 0;
    while (!ds->eof() && ++guard < 50) {
        ds->edit();
        ds->fieldByName(QStringLiteral("productcode")).setAsString(QStringLiteral("SAMME"));
        ds->next(); // the second row's post fails on the unique key
    }
    QVERIFY(guard < 50);
    QCOMPARE(ds->state(), Dataset::State::Edit);
    QCOMPARE(ds->recNo(), 2);
    QCOMPARE(m_prompt->messages.size(), 1);
    ds->cancel();
    // Only the first row's post reached the table.
    QCOMPARE(count(QStringLiteral("productcode='SAMME'")), 1);
}

// Adds M0000 to M0299 with prices 0 to 299, 304 rows in all, and reads them 50 at a time.
// QAbstractItemModelTester checks the model's consistency and, like a view, fetches more on its
// own. The model's row count always equals the dataset's fetched count.
void TestDataset::modelPassesTester()
{
    QSqlQuery q(m_db->db());
    for (int i = 0; i < 300; ++i)
        QVERIFY(q.exec(QStringLiteral("INSERT INTO product (productcode, price) VALUES ('M%1', %2)")
                               .arg(i, 4, 10, QLatin1Char('0'))
                               .arg(i)));
    Dataset *ds = productTable();
    ds->setFetchRows(50);
    DatasetModel model(ds);
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    // Before open the model has no rows.
    QCOMPARE(model.rowCount(), 0);
    QVERIFY(ds->open().ok());
    // The tester fetches on its own as a view would; the model always agrees with the dataset.
    QVERIFY(model.rowCount() >= 50);
    QVERIFY(model.rowCount() < 304);
    QCOMPARE(model.rowCount(), ds->fetchedCount());
    QCOMPARE(model.columnCount(), ds->fieldCount());
    QVERIFY(model.canFetchMore(QModelIndex()));
    const int before = model.rowCount();
    model.fetchMore(QModelIndex());
    QVERIFY(model.rowCount() > before);
    QCOMPARE(model.rowCount(), ds->fetchedCount());
    // Column 0 is id and column 1 is productcode; a display label replaces the header text.
    QCOMPARE(model.headerData(1, Qt::Horizontal).toString(), QStringLiteral("productcode"));
    ds->setDisplayLabel(QStringLiteral("productcode"), QStringLiteral("Varenr."));
    QCOMPARE(model.headerData(1, Qt::Horizontal).toString(), QStringLiteral("Varenr."));

    const int price = model.columnOf(QStringLiteral("price"));
    // Row 0 is A100, whose DECIMAL price shows two decimals and is right-aligned.
    QCOMPARE(model.data(model.index(0, price)).toString(), QStringLiteral("1.50"));
    QCOMPARE(model.data(model.index(0, price), Qt::TextAlignmentRole).toInt(),
             int(Qt::AlignRight | Qt::AlignVCenter));

    // Changes of the dataset keep the model in step.
    ds->setRecNo(3);
    const int rows = model.rowCount();
    QVERIFY(ds->insert());
    QCOMPARE(model.rowCount(), rows + 1);
    ds->fieldByName(QStringLiteral("productcode")).setAsString(QStringLiteral("AAA"));
    QCOMPARE(model.data(model.index(2, 1)).toString(), QStringLiteral("AAA"));
    QVERIFY(ds->post().ok());
    QVERIFY(ds->deleteRecord().ok());
    QCOMPARE(model.rowCount(), ds->fetchedCount());
    // last fetches everything: 304 rows and nothing more to fetch.
    ds->last();
    QCOMPARE(model.rowCount(), 304);
    QVERIFY(!model.canFetchMore(QModelIndex()));
    QVERIFY(ds->refresh().ok());
    QCOMPARE(model.rowCount(), ds->fetchedCount());
    // price>=100 selects M0100 to M0299; no seed row costs that much.
    ds->setFilterSql(QStringLiteral("price>=100"));
    QCOMPARE(model.rowCount(), ds->fetchedCount());
    QCOMPARE(ds->recordCount(), 200);
    QCOMPARE(model.rowCount(), 200);
    // An unknown column name gives a column whose data is an invalid QVariant.
    model.setColumns({QStringLiteral("productcode"), QStringLiteral("price"),
                      QStringLiteral("finnes_ikke")});
    QCOMPARE(model.columnCount(), 3);
    QCOMPARE(model.data(model.index(0, 2)), QVariant());
    // Closing the dataset empties the model.
    ds->close();
    QCOMPARE(model.rowCount(), 0);

    // Without a view pulling rows, opening shows one batch and no more.
    DatasetModel plain(ds);
    QVERIFY(ds->open().ok());
    QCOMPARE(plain.rowCount(), 50);
}

// setData on a cell moves the dataset to that row and puts it in Edit, taking text the way the
// typed setters do. Editing another row posts the pending change first. Bad text is refused with a
// message, and a read-only dataset makes no cell editable.
void TestDataset::modelEditsThroughDataset()
{
    Dataset *ds = productTable();
    QVERIFY(ds->open().ok());
    DatasetModel model(ds);
    model.setColumns(
            {QStringLiteral("productcode"), QStringLiteral("price"), QStringLiteral("id")});
    // Model row 1 is B200, recNo 2; column 1 is price under the chosen columns.
    const QModelIndex price = model.index(1, 1);
    QVERIFY(model.flags(price) & Qt::ItemIsEditable);
    QVERIFY(model.setData(price, QStringLiteral("3,75")));
    QCOMPARE(ds->state(), Dataset::State::Edit);
    QCOMPARE(ds->recNo(), 2);
    QCOMPARE(model.data(price).toString(), QStringLiteral("3.75"));
    // Moving to another row posts.
    QVERIFY(model.setData(model.index(2, 1), QStringLiteral("11")));
    QCOMPARE(
            scalar(QStringLiteral("SELECT price FROM product WHERE productcode='B200'")).toDouble(),
            3.75);
    // Text that is no number is refused, and the prompt gets the conversion message.
    QVERIFY(!model.setData(model.index(2, 1), QStringLiteral("elleve")));
    QCOMPARE(m_prompt->messages.constLast(), QStringLiteral("'elleve' er ikke et gyldig tall."));
    QVERIFY(ds->post().ok());
    ds->close();
    ds->setReadOnly(true);
    QVERIFY(ds->open().ok());
    QVERIFY(!(model.flags(model.index(0, 0)) & Qt::ItemIsEditable));
}

// Runs the tests without a GUI application object; the moc include supplies the meta-object code
// for the class declared in this .cpp file.
QTEST_GUILESS_MAIN(TestDataset)
#include "tst_dataset.moc"
