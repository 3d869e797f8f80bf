/*
 * Tests how TDatabaseModule moves stock when order lines are delivered, shop sales are delivered,
 * purchase orders are received and lines are marked or deleted. It checks the product columns
 * instock, insale and inorder and the line columns volume, itemdelivered and itemremain against a
 * test database. Each test gets a fresh DataModuleFixture from init; orderLine and openOrder build
 * order 100 and its lines, and stock and value read results back. Several tests hold row locks or
 * change rows through a second connection to check the module's locking. The same binary also runs
 * as a worker process, chosen in main by an environment variable, so that several workstations can
 * deliver at once.
 */
#include "DataModuleFixture.h"
#include "TestDatabase.h"
#include "TradeTestSupport.h"
#include "core/DataUnit.h"
#include "core/LogonState.h"
#include "platform/Dataset.h"
#include "platform/DbConnection.h"

#include <QCoreApplication>
#include <QProcess>
#include <QSqlQuery>
#include <QtTest>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iostream>
#include <string>

using namespace TradeTest;

// Deliveries, cash sales and purchase receipts moving stock in the current stock location.
// Products 1001, 1002 and 1003 of the seed start each test with 50 in stock and nothing
// ordered; "I ordre" (insale) is what the seed's open order 1 has of them (220, 140, 30) and,
// once a line of theirs is written, what order 100, the tests' own, still has to deliver.

namespace {

// Name of the environment variable that turns this binary into a worker; main reads it, and
// workstationsDeliveringAtOnce sets it to the test database's name in the children's environment
// only.
const char *const WorkerVariable = "BV_DELIVERY_WORKER_DB";
// How many worker processes workstationsDeliveringAtOnce starts against the same order.
const int Workers = 3;

// A second workstation in a process of its own: reads the order's lines, says "ready", waits
// for "go" on its input and delivers the whole order.
int runWorker(const QString &database)
{
    // Connects through the test database's socket as root under the connection name "worker",
    // which the module below is built on; a failed open exits with 2, apart from the 1 of a failed
    // delivery.
    DbConnection::Settings settings;
    settings.server = TestDatabase::socketPath();
    settings.database = database;
    settings.user = QStringLiteral("root");
    if (!DbConnection::open(QStringLiteral("worker"), settings))
        return 2;
    // The global state is reset and the user globals are set by hand, since no fixture runs in
    // this process.
    ResetDataUnitState();
    IsAdministrator = true;
    CurrentUserId = 1;
    CurrentGroupId = 147;
    int exitCode = 0;
    {
        TDatabaseModule module(QSqlDatabase::database(QStringLiteral("worker")));
        // Points the item globals at order 100 and reads its lines before signalling, so each
        // worker holds the undelivered lines when the parent sends go.
        CurrentOrderId = 100;
        ItemsWhere = QStringLiteral("orderid=100");
        module.ReopenItemsQuery();
        // Flushed at once because stdout is a pipe here, and the parent waits for this line from
        // every worker before writing go to any of them.
        std::printf("ready\n");
        std::fflush(stdout);
        std::string go;
        // Blocks until the parent writes its line or closes the channel; what was read is not
        // checked.
        std::getline(std::cin, go);
        // Delivers the whole order from the lines read before the wait; a false result becomes
        // exit code 1, which the parent reports with the worker's stderr.
        if (!module.DeliverItems(100, true))
            exitCode = 1;
    }
    QSqlDatabase::database(QStringLiteral("worker")).close();
    return exitCode;
}

} // namespace

// Qt Test case whose private slots QTest::qExec runs as tests, with init and cleanup around each
// one and each _data slot supplying the rows of the test of the same name.
class TestStockDelivery : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void deliveredStepByStep();
    void deliveredAllAtOnce();
    void creditLineMovesOnce();
    void deliveredLinesNotWrittenAgain();
    void linesReadUnderLockKept_data();
    void linesReadUnderLockKept();
    void deliveredLinesCheckedUnderLock_data();
    void deliveredLinesCheckedUnderLock();
    void deliveredLinesWaitForLock();
    void lineStatesDecidedAlike_data();
    void lineStatesDecidedAlike();
    void lastMarkOfDeliveredLines_data();
    void lastMarkOfDeliveredLines();
    void withdrawalWithoutOrder();
    void currentStockLocation();
    void deliverOrder_data();
    void deliverOrder();
    void closedOrderNotDelivered();
    void lineFromStock_data();
    void lineFromStock();
    void lineWithoutProduct();
    void availableItems();
    void shopItems();
    void receipts();
    void orderedCountsOnce_data();
    void orderedCountsOnce();
    void receiptNeedsWriteRightOnStock();
    void markAllDelivered();
    void deleteAllItems();
    void deleteAllItemsKeepsStock();
    void failedStockUpdateRolledBack();
    void lockedLinesWaitAndFail();
    void secondWorkstationWithOldLines();
    void workstationsDeliveringAtOnce();

private:
    // Reads one column of a product row by code, instock unless another column is named; both go
    // into the SQL as text.
    double stock(const QString &code, const char *column = "instock") const;
    // Inserts a line of order 100 and raises the product's insale as the program would; returns
    // the new line id, or 0 if the insale update fails.
    int orderLine(double count, const QString &code, const QVariantMap &more = {});
    // Creates order 100 with the given status and opens it and its lines in the module; call it
    // after the lines are inserted so the items query reads them.
    void openOrder(const QString &status = QStringLiteral("Pågående"));
    // Types a delivered count on a line of the open items query and posts it.
    void setDelivered(int line, double delivered);
    // The fixture, made anew for each test in init and dropped in cleanup.
    std::unique_ptr<DataModuleFixture> f;
    // The fixture's module, borrowed from it; cleared in cleanup before the fixture goes.
    TDatabaseModule *m = nullptr;
};

// Each test starts with 50 of products 1001, 1002 and 1003 in stock and none on order; a fixture
// that fails to set up fails the test before it runs.
void TestStockDelivery::init()
{
    f = std::make_unique<DataModuleFixture>();
    QVERIFY2(f->isValid(), qPrintable(f->error()));
    m = f->module();
    QVERIFY(f->exec(QStringLiteral("UPDATE product SET instock=50, inorder=0 WHERE "
                                   "productcode IN ('1001','1002','1003')")));
}

void TestStockDelivery::cleanup()
{
    // m is cleared first so no pointer to the fixture's module is left after the reset.
    m = nullptr;
    f.reset();
}

double TestStockDelivery::stock(const QString &code, const char *column) const
{
    return f->scalar(QStringLiteral("SELECT %1 FROM product WHERE productcode='%2'")
                             .arg(QString::fromLatin1(column), code))
            .toDouble();
}

int TestStockDelivery::orderLine(double count, const QString &code, const QVariantMap &more)
{
    // Copies the caller's columns so productcode and a default itemremain can be added; a given
    // itemremain wins, otherwise it equals the count, as for a line with nothing delivered.
    QVariantMap columns = more;
    columns.insert(QStringLiteral("productcode"), code);
    if (!columns.contains(QStringLiteral("itemremain")))
        columns.insert(QStringLiteral("itemremain"), count);
    // As a line added through the program: "I ordre" holds what it still has to deliver.
    const double moved = std::max(columns.value(QStringLiteral("volume")).toDouble(), 0.0);
    // Only what the line has not moved yet counts, and a missing or negative volume counts as
    // nothing moved: orderLine(4, "1002") with volume 1 adds 3, taking the seed's 140 to 143, and
    // orderLine(-3, "1001") subtracts 3.
    if (!f->exec(QStringLiteral("UPDATE product SET insale=insale+%1 WHERE productcode='%2'")
                         .arg(count - moved)
                         .arg(code)))
        return 0;
    // The numbers are price 10, the count, discount 0 and cost 5, in the order in which
    // lineStatesDecidedAlike passes price, count, discount and cost.
    return insertLine(*f, QStringLiteral("orderid"), 100, {10, count, 0, 0, 5, 0}, columns);
}

void TestStockDelivery::openOrder(const QString &status)
{
    // The order row is inserted directly with the given status; closedOrderNotDelivered passes
    // "Ferdig" to get an order that DeliverOrder leaves alone.
    insertRow(*f, QStringLiteral("orders"),
              {{QStringLiteral("id"), 100}, {QStringLiteral("status"), status}});
    // The order table, CurrentOrderId and the items query are all set to order 100 before any test
    // calls the module.
    openOn(m, m->OrderTable, 100);
    CurrentOrderId = 100;
    m->OpenDocumentItems(QStringLiteral("order"), 100);
}

// As the user types it on the card: the row rules make the rest.
void TestStockDelivery::setDelivered(int line, double delivered)
{
    // Each step is verified, so a line that cannot be found, edited or posted fails the check. The
    // post runs the row rules, which in deliveredStepByStep turn 5 delivered of 10 into itemremain
    // 5.
    QVERIFY(m->ItemsQuery->locate(QStringLiteral("id"), line));
    QVERIFY(m->ItemsQuery->edit());
    m->ItemsQuery->fieldByName(QStringLiteral("itemdelivered")).setAsFloat(delivered);
    QVERIFY(m->ItemsQuery->post());
}

// Delivers the line of 10 of product 1001 in steps and checks that each delivery moves only the
// difference between itemdelivered and the volume already moved, out of instock and insale alike.
void TestStockDelivery::deliveredStepByStep()
{
    const int line = orderLine(10, QStringLiteral("1001"));
    openOrder();
    // Checks instock and insale of 1001 and the line's volume together after each step.
    auto check = [&](double inStock, double inSale, double volume) {
        QCOMPARE(stock(QStringLiteral("1001")), inStock);
        QCOMPARE(stock(QStringLiteral("1001"), "insale"), inSale);
        QCOMPARE(value(*f, QStringLiteral("items"), line, QStringLiteral("volume")).toDouble(),
                 volume);
    };
    // Nothing delivered yet: nothing moves.
    QVERIFY(m->DeliverItems(100, false));
    // orderLine raised insale from the seed's 220 to 230.
    check(50, 230, 0);
    setDelivered(line, 6);
    QVERIFY(m->DeliverItems(100, false));
    // With 6 delivered and 0 moved, 6 leave stock (50 to 44) and insale (230 to 224), and volume
    // records 6.
    check(44, 224, 6);
    // The delivery that moved stock stamps lastsale of the product row with id 1 with today's
    // date.
    QCOMPARE(f->scalar(QStringLiteral("SELECT DATE(lastsale) FROM product WHERE id=1")).toDate(),
             QDate::currentDate());
    setDelivered(line, 10);
    QVERIFY(m->DeliverItems(100, false));
    // Raised from 6 to 10, only the 4 not yet moved leave: 44 to 40 and 224 to 220.
    check(40, 220, 10);
    // Again: nothing more.
    QVERIFY(m->DeliverItems(100, false));
    check(40, 220, 10);
    // Fewer delivered than before: the difference comes back.
    setDelivered(line, 5);
    QVERIFY(m->DeliverItems(100, false));
    // With 10 moved and 5 delivered, the 5 go back into instock and insale (40 to 45, 220 to 225),
    // and the volume follows down to 5.
    check(45, 225, 5);
    QCOMPARE(value(*f, QStringLiteral("items"), line, QStringLiteral("itemremain")).toDouble(),
             5.0);
    // None of these deliveries shows a message.
    QVERIFY(f->prompt().messages.isEmpty());
}

// With all set, every line is delivered in full whatever its itemdelivered said. 1001 moves its 10
// (50 to 40, insale 230 to 220). 1002, with 1 already moved, moves the other 3 (50 to 47, insale
// 143 to 140).
void TestStockDelivery::deliveredAllAtOnce()
{
    const int first = orderLine(10, QStringLiteral("1001"));
    const int second = orderLine(4, QStringLiteral("1002"),
                                 {{QStringLiteral("itemdelivered"), 1},
                                  {QStringLiteral("itemremain"), 3},
                                  {QStringLiteral("volume"), 1}});
    // A line whose code has no product row is still marked delivered, with no stock to take from.
    const int unknown = orderLine(2, QStringLiteral("FINNES-IKKE"));
    openOrder();
    QVERIFY(m->DeliverItems(100, true));
    QCOMPARE(stock(QStringLiteral("1001")), 40.0);
    QCOMPARE(stock(QStringLiteral("1001"), "insale"), 220.0);
    QCOMPARE(stock(QStringLiteral("1002")), 47.0);
    QCOMPARE(stock(QStringLiteral("1002"), "insale"), 140.0);
    // Every line, the unknown one too, ends with itemdelivered and volume equal to its count and
    // nothing remaining.
    for (const auto &[id, count] : {std::pair {first, 10.0}, {second, 4.0}, {unknown, 2.0}}) {
        QCOMPARE(value(*f, QStringLiteral("items"), id, QStringLiteral("itemdelivered")).toDouble(),
                 count);
        QCOMPARE(value(*f, QStringLiteral("items"), id, QStringLiteral("itemremain")).toDouble(),
                 0.0);
        QCOMPARE(value(*f, QStringLiteral("items"), id, QStringLiteral("volume")).toDouble(),
                 count);
    }
    // A second full delivery finds nothing left to move.
    QVERIFY(m->DeliverItems(100, true));
    QCOMPARE(stock(QStringLiteral("1001")), 40.0);
    QCOMPARE(stock(QStringLiteral("1002")), 47.0);
}

// A returned quantity put back once stays back, however often the line is delivered.
void TestStockDelivery::creditLineMovesOnce()
{
    // orderLine lowers insale by 3; delivering the credit line puts 3 back in stock, 50 to 53, and
    // records volume -3.
    const int line = orderLine(-3, QStringLiteral("1001"));
    openOrder();
    QVERIFY(m->DeliverItems(100, true));
    QCOMPARE(stock(QStringLiteral("1001")), 53.0);
    QCOMPARE(value(*f, QStringLiteral("items"), line, QStringLiteral("volume")).toDouble(), -3.0);
    // The volume already equals the count, so the second delivery moves nothing more.
    QVERIFY(m->DeliverItems(100, true));
    QCOMPARE(stock(QStringLiteral("1001")), 53.0);
}

// Closing the card again on a delivered order writes nothing; a line changed meanwhile is
// delivered as before.
void TestStockDelivery::deliveredLinesNotWrittenAgain()
{
    // The marks A and B let the test see which line's mark CurrentItemMark ends on.
    const int first =
            orderLine(10, QStringLiteral("1001"), {{QStringLiteral("mark"), QStringLiteral("A")}});
    const int second =
            orderLine(4, QStringLiteral("1002"), {{QStringLiteral("mark"), QStringLiteral("B")}});
    openOrder();
    QVERIFY(m->DeliverItems(100, true));
    // Reads the server's Com_update count for the fixture's session, or -1 if the status row is
    // missing; an unchanged count means no UPDATE ran there in between.
    auto updates = [&] {
        QSqlQuery q(f->db());
        q.exec(QStringLiteral("SHOW SESSION STATUS LIKE 'Com_update'"));
        return q.next() ? q.value(1).toLongLong() : -1;
    };
    // Cleared so that the check below shows the delivery sets it even when it writes no line.
    CurrentItemMark.clear();
    const qint64 before = updates();
    QVERIFY(m->DeliverItems(100, true));
    // The order was delivered just before, so this delivery is expected to run no UPDATE.
    QCOMPARE(updates(), before);
    QCOMPARE(CurrentItemMark, QStringLiteral("B"));
    QCOMPARE(stock(QStringLiteral("1001")), 40.0);

    // The first line's count is raised behind the module's back and the lines are read again, so
    // the module sees 12, of which 10 are moved.
    QVERIFY(f->exec(QStringLiteral("UPDATE items SET itemcount=12 WHERE id=%1").arg(first)));
    m->OpenDocumentItems(QStringLiteral("order"), 100);
    QVERIFY(m->DeliverItems(100, true));
    // Only the 2 not yet moved leave 1001 (40 to 38); 1002 stays at the 46 left by the first
    // delivery.
    QCOMPARE(stock(QStringLiteral("1001")), 38.0);
    QCOMPARE(stock(QStringLiteral("1002")), 46.0);
    QCOMPARE(value(*f, QStringLiteral("items"), first, QStringLiteral("volume")).toDouble(), 12.0);
    QCOMPARE(value(*f, QStringLiteral("items"), second, QStringLiteral("volume")).toDouble(), 4.0);
}

void TestStockDelivery::linesReadUnderLockKept_data()
{
    // In both rows the delivery is expected to read the lines exactly once, whether or not the
    // order was delivered before.
    QTest::addColumn<bool>("deliveredBefore");
    QTest::addColumn<int>("reads"); // of the lines by the delivery

    QTest::newRow("closed again, nothing to deliver") << true << 1;
    QTest::newRow("lines delivered now, by statements") << false << 1;
}

// The lines a delivery read under its lock are those the card shows after it, not read once
// more, when it wrote none of them; they show what another workstation saved before the lock.
void TestStockDelivery::linesReadUnderLockKept()
{
    QFETCH(bool, deliveredBefore);
    QFETCH(int, reads);
    const int first = orderLine(10, QStringLiteral("1001"));
    orderLine(4, QStringLiteral("1002"));
    openOrder();
    if (deliveredBefore)
        QVERIFY(m->DeliverItems(100, true));
    // resetDone signals serve as the measure of reads; one OpenDocumentItems gives the count that
    // a single read of the lines emits.
    QSignalSpy spy(m->ItemsQuery, &Dataset::resetDone);
    m->OpenDocumentItems(QStringLiteral("order"), 100);
    const qint64 oneRead = spy.count();
    QVERIFY(oneRead > 0);
    const QString sql = m->ItemsQuery->sql();
    // The query is moved to its last row so that the bookmark afterwards shows whether the
    // delivery put it back there.
    m->ItemsQuery->last();
    const QVariant current = m->ItemsQuery->bookmark();
    // A change saved directly to the table after the query read the lines; the lines shown after
    // the delivery must carry it.
    QVERIFY(f->exec(QStringLiteral("UPDATE items SET producttext='Fra en annen arbeidsstasjon' "
                                   "WHERE id=%1")
                            .arg(first)));
    spy.clear();
    QVERIFY(m->DeliverItems(100, true));
    // In both rows the signals during the delivery add up to one full read, reads times oneRead.
    QCOMPARE(spy.count(), reads * oneRead);
    QCOMPARE(stock(QStringLiteral("1001")), 40.0);
    QCOMPARE(stock(QStringLiteral("1002")), 46.0);
    // The query has its own SQL back, stands where it stood and shows what the database holds.
    QCOMPARE(m->ItemsQuery->sql(), sql);
    QCOMPARE(m->ItemsQuery->state(), Dataset::State::Browse);
    QCOMPARE(m->ItemsQuery->bookmark(), current);
    // Each shown row is compared with the table on text, volume and the delivered and remaining
    // counts, which shows the query holds the rows as stored.
    QCOMPARE(m->ItemsQuery->recordCount(), 2);
    for (int row = 0; row < 2; ++row) {
        const int id = int(m->ItemsQuery->idAt(row));
        for (const QString &column :
             {QStringLiteral("producttext"), QStringLiteral("volume"),
              QStringLiteral("itemdelivered"), QStringLiteral("itemremain")})
            QCOMPARE(m->ItemsQuery->valueAt(row, m->ItemsQuery->fieldByName(column).index())
                             .toString(),
                     value(*f, QStringLiteral("items"), id, column).toString());
    }
    // Read again, it reads with its own SQL.
    spy.clear();
    // A refresh afterwards reads again, still with the SQL the query had before.
    QVERIFY(m->ItemsQuery->refresh());
    QVERIFY(spy.count() > 0);
    QCOMPARE(m->ItemsQuery->sql(), sql);
    QCOMPARE(m->ItemsQuery->recordCount(), 2);
}

void TestStockDelivery::deliveredLinesCheckedUnderLock_data()
{
    QTest::addColumn<bool>("deliveredBefore");
    QTest::addColumn<bool>("changedElsewhere"); // after the query read the lines
    QTest::addColumn<bool>("withParameter"); // the query's SELECT is not the module's own
    QTest::addColumn<bool>("readUnderLock"); // the lines read into the query by a locking read
    QTest::addColumn<double>("stock1001");

    QTest::newRow("delivered before") << true << false << false << false << 40.0;
    // With 10 of 1001 delivered before, stock ends at 40, unless another workstation raised the
    // count to 12, which moves 2 more to 38.
    QTest::newRow("count raised by another workstation") << true << true << false << false << 38.0;
    QTest::newRow("not delivered yet") << false << false << false << false << 40.0;
    // Only the query with a parameter is expected to be read with FOR UPDATE during the delivery.
    QTest::newRow("query with a parameter") << true << false << true << true << 40.0;
}

// Whether a line is to be delivered is decided on what the database holds under the lock, not
// on the lines the query held; the lines of the module's own SELECT are not read into the
// query under the lock (those to deliver are written by statements), only once after the
// commit.
void TestStockDelivery::deliveredLinesCheckedUnderLock()
{
    QFETCH(bool, deliveredBefore);
    QFETCH(bool, changedElsewhere);
    QFETCH(bool, withParameter);
    QFETCH(bool, readUnderLock);
    QFETCH(double, stock1001);
    const int first =
            orderLine(10, QStringLiteral("1001"), {{QStringLiteral("mark"), QStringLiteral("A")}});
    orderLine(4, QStringLiteral("1002"), {{QStringLiteral("mark"), QStringLiteral("B")}});
    openOrder();
    if (deliveredBefore)
        QVERIFY(m->DeliverItems(100, true));
    // The query gets either a parameterized SELECT of the test's own, ordered by mark, or the
    // module's own SELECT through OpenDocumentItems.
    if (withParameter) {
        m->ItemsQuery->setSql(
                QStringLiteral("SELECT * FROM items WHERE orderid=:id ORDER BY mark"));
        m->ItemsQuery->setParam(QStringLiteral("id"), 100);
    } else {
        m->OpenDocumentItems(QStringLiteral("order"), 100);
    }
    QVERIFY(m->ItemsQuery->open());
    const QString sql = m->ItemsQuery->sql();
    QCOMPARE(m->ItemsQuery->recordCount(), 2);
    // The raise is saved after the query read the lines, so the query still holds a count of 10
    // while the database holds 12.
    if (changedElsewhere)
        QVERIFY(f->exec(QStringLiteral("UPDATE items SET itemcount=12 WHERE id=%1").arg(first)));
    QStringList reads;
    // Each read of the items query records its SQL, so the test can see whether any read used FOR
    // UPDATE.
    connect(m->ItemsQuery, &Dataset::resetDone, this, [&] { reads << m->ItemsQuery->sql(); });
    // Cleared so that the check for B shows this delivery set it.
    CurrentItemMark.clear();

    QVERIFY(m->DeliverItems(100, true));
    QCOMPARE(reads.filter(QStringLiteral("FOR UPDATE")).isEmpty(), !readUnderLock);
    QCOMPARE(stock(QStringLiteral("1001")), stock1001);
    QCOMPARE(stock(QStringLiteral("1002")), 46.0);
    // The first line's volume follows the count the database held under the lock: 12 when it was
    // raised elsewhere, not the 10 the query held.
    QCOMPARE(value(*f, QStringLiteral("items"), first, QStringLiteral("volume")).toDouble(),
             changedElsewhere ? 12.0 : 10.0);
    QCOMPARE(CurrentItemMark, QStringLiteral("B"));
    // With its own SQL back, it shows what the database holds.
    QVERIFY(!reads.isEmpty());
    QCOMPARE(m->ItemsQuery->sql(), sql);
    // After the delivery the query shows the stored itemcount, 12 when it was raised elsewhere.
    QVERIFY(m->ItemsQuery->locate(QStringLiteral("id"), first));
    QCOMPARE(m->ItemsQuery->fieldByName(QStringLiteral("itemcount")).asFloat(),
             changedElsewhere ? 12.0 : 10.0);
    // Again: nothing more moves, and nothing is written.
    const qint64 updates = TestDatabase::sessionCounter(f->db(), "Com_update");
    QVERIFY(m->DeliverItems(100, true));
    QCOMPARE(TestDatabase::sessionCounter(f->db(), "Com_update"), updates);
    QCOMPARE(stock(QStringLiteral("1001")), stock1001);
}

// Lines all delivered are locked all the same: while another workstation saves one of them,
// the delivery waits, gives up after the server's wait and changes nothing.
void TestStockDelivery::deliveredLinesWaitForLock()
{
    // The line of 10 is delivered first, so nothing is left to move when the other connection
    // takes the row lock.
    const int line = orderLine(10, QStringLiteral("1001"));
    openOrder();
    QVERIFY(m->DeliverItems(100, true));
    // Lowers the server's lock wait for the fixture's session to one second so that the blocked
    // delivery fails quickly.
    QVERIFY(f->exec(QStringLiteral("SET SESSION innodb_lock_wait_timeout=1")));
    // The other workstation raises the count and has not saved yet.
    QSqlDatabase other = f->database().openExtraConnection(QStringLiteral("ws2"));
    QVERIFY(other.transaction());
    QVERIFY(QSqlQuery(other).exec(
            QStringLiteral("UPDATE items SET itemcount=12 WHERE id=%1").arg(line)));
    // The delivery fails because it waits for the lock on a line that is fully delivered; it shows
    // one message and writes a FEIL line to the log.
    QVERIFY(!m->DeliverItems(100, true));
    QCOMPARE(f->prompt().messages,
             QStringList {QStringLiteral("Kunne ikke levere varene, ingenting er endret.")});
    QVERIFY(f->logTexts().contains(QStringLiteral("FEIL: DeliverItems O=100")));
    // Once the other has saved, its count is delivered.
    QVERIFY(other.commit());
    f->prompt().messages.clear();
    QVERIFY(m->DeliverItems(100, true));
    QCOMPARE(stock(QStringLiteral("1001")), 38.0);
    QCOMPARE(value(*f, QStringLiteral("items"), line, QStringLiteral("volume")).toDouble(), 12.0);
}

// sumSteps and costSteps shift the stored sum and sumcost by that many representable doubles from
// what the line's own arithmetic gives; written says whether the delivery is expected to run an
// UPDATE.
void TestStockDelivery::lineStatesDecidedAlike_data()
{
    QTest::addColumn<double>("price");
    QTest::addColumn<double>("discount");
    QTest::addColumn<double>("cost");
    QTest::addColumn<double>("delivered");
    QTest::addColumn<double>("remain");
    QTest::addColumn<QVariant>("volume");
    QTest::addColumn<int>("sumSteps"); // the stored sum this many floating-point steps off
    QTest::addColumn<int>("costSteps");
    QTest::addColumn<bool>("all");
    QTest::addColumn<bool>("written");

    // Counts of 3 of a price of 0.1: sums that decimal arithmetic would round differently.
    QTest::newRow("as saved") << 0.1 << 0.0 << 0.07 << 3.0 << 0.0 << QVariant(3.0) << 0 << 0
                              << false << false;
    // 0.1 times 3 is 0.30000000000000004 in doubles; stored one step above or below that, the line
    // no longer matches and is written again.
    QTest::newRow("sum a step above")
            << 0.1 << 0.0 << 0.07 << 3.0 << 0.0 << QVariant(3.0) << 1 << 0 << false << true;
    QTest::newRow("sum a step below")
            << 0.1 << 0.0 << 0.07 << 3.0 << 0.0 << QVariant(3.0) << -1 << 0 << false << true;
    QTest::newRow("cost sum a step off")
            << 0.1 << 0.0 << 0.07 << 3.0 << 0.0 << QVariant(3.0) << 0 << 1 << false << true;
    // A null volume with 3 delivered also gets the line written.
    QTest::newRow("volume empty") << 0.1 << 0.0 << 0.07 << 3.0 << 0.0 << QVariant() << 0 << 0
                                  << false << true;
    // 19.99 with a 12.5 discount gives 19.99 - 2.49875 = 17.49125 a unit, 52.47375 for 3. With 1.2
    // delivered, 1.2 moved and 1.8 remaining, the line already matches and is not written.
    QTest::newRow("partly delivered, with discount")
            << 19.99 << 12.5 << 11.3 << 1.2 << 1.8 << QVariant(1.2) << 0 << 0 << false << false;
    // The same line is written when all is asked, since all of it is then delivered.
    QTest::newRow("partly delivered, all of it asked")
            << 19.99 << 12.5 << 11.3 << 1.2 << 1.8 << QVariant(1.2) << 0 << 0 << true << true;
    // A remaining count of 1.7 is not the count minus the delivered count, so the line is written.
    QTest::newRow("remaining count not the rest")
            << 19.99 << 12.5 << 11.3 << 1.2 << 1.7 << QVariant(1.2) << 0 << 0 << false << true;
    // Nothing delivered and nothing moved leaves nothing to write.
    QTest::newRow("nothing delivered")
            << 19.99 << 12.5 << 11.3 << 0.0 << 3.0 << QVariant(0.0) << 0 << 0 << false << false;
}

// Whether a line is written is decided on the server's values as the line's own values would
// decide it, to the last floating-point step: a line one step off is saved again.
void TestStockDelivery::lineStatesDecidedAlike()
{
    QFETCH(double, price);
    QFETCH(double, discount);
    QFETCH(double, cost);
    QFETCH(double, delivered);
    QFETCH(double, remain);
    QFETCH(QVariant, volume);
    QFETCH(int, sumSteps);
    QFETCH(int, costSteps);
    QFETCH(bool, all);
    QFETCH(bool, written);
    const double count = 3;
    // Moves v by the given number of representable doubles, up for a positive count and down for a
    // negative one, by nextafter toward large bounds.
    auto stepped = [](double v, int steps) {
        for (; steps > 0; --steps)
            v = std::nextafter(v, 1e300);
        for (; steps < 0; ++steps)
            v = std::nextafter(v, -1e300);
        return v;
    };
    // The expected sum: the price less its discount percent, times the count.
    const double sum = (price - price / 100 * discount) * count;
    // Inserted without orderLine, so insale is not raised; the stored sum and sumcost are the
    // values shifted by the data row.
    const int line =
            insertLine(*f, QStringLiteral("orderid"), 100, {price, count, discount, 0, cost, 0},
                       {{QStringLiteral("productcode"), QStringLiteral("1001")},
                        {QStringLiteral("itemdelivered"), delivered},
                        {QStringLiteral("itemremain"), remain},
                        {QStringLiteral("volume"), volume},
                        {QStringLiteral("sum"), stepped(sum, sumSteps)},
                        {QStringLiteral("sumcost"), stepped(cost * count, costSteps)}});
    openOrder();
    QStringList reads;
    connect(m->ItemsQuery, &Dataset::resetDone, this, [&] { reads << m->ItemsQuery->sql(); });
    const qint64 updates = TestDatabase::sessionCounter(f->db(), "Com_update");
    QVERIFY(m->DeliverItems(100, all));
    // Any rise in Com_update counts as the line being written.
    QCOMPARE(TestDatabase::sessionCounter(f->db(), "Com_update") > updates, written);
    // Written by statements of their own, not by posts of lines read under the lock.
    QVERIFY(reads.filter(QStringLiteral("FOR UPDATE")).isEmpty());
    // A written line gets the sum its own values give, compared exactly.
    if (written)
        QCOMPARE(value(*f, QStringLiteral("items"), line, QStringLiteral("sum")).toDouble(), sum);
}

void TestStockDelivery::lastMarkOfDeliveredLines_data()
{
    // marks gives the marks of the lines for 1001 and 1002 in that order, orderBy becomes
    // ItemsOrderBy, readUnderLock says whether a FOR UPDATE read of the query is expected, and
    // lastMark is the mark the delivery should leave.
    QTest::addColumn<QVariantList>("marks");
    QTest::addColumn<QString>("orderBy");
    QTest::addColumn<bool>("readUnderLock");
    QTest::addColumn<QString>("lastMark");

    const QString byMark = QStringLiteral("mark,productcode");
    QTest::newRow("marks") << QVariantList {QStringLiteral("B"), QStringLiteral("A")} << byMark
                           << false << QStringLiteral("B");
    // With mark,productcode the null mark sorts before A, so A is the last mark.
    QTest::newRow("some without") << QVariantList {QVariant(), QStringLiteral("A")} << byMark
                                  << false << QStringLiteral("A");
    // No line has a mark, so the mark left is empty.
    QTest::newRow("none") << QVariantList {QVariant(), QVariant()} << byMark << false << QString();
    // The collation sorts these as equal: which one the walk ends on is its own.
    QTest::newRow("equal but for case") << QVariantList {QStringLiteral("b"), QStringLiteral("B")}
                                        << byMark << true << QString();
    // Ordered by code, 1002 with mark A comes last.
    QTest::newRow("sorted on the code")
            << QVariantList {QStringLiteral("B"), QStringLiteral("A")}
            << QStringLiteral("productcode") << true << QStringLiteral("A");
}

// Delivering lines that are all delivered leaves the mark of the last line shown, as walking
// them would.
void TestStockDelivery::lastMarkOfDeliveredLines()
{
    QFETCH(QVariantList, marks);
    QFETCH(QString, orderBy);
    QFETCH(bool, readUnderLock);
    QFETCH(QString, lastMark);
    const QStringList codes = {QStringLiteral("1001"), QStringLiteral("1002")};
    // Two lines of 2 each, one per code, marked from the data row.
    for (int i = 0; i < marks.size(); ++i)
        orderLine(2, codes[i], {{QStringLiteral("mark"), marks[i]}});
    // ItemsOrderBy is a global; it is saved and put back after the second delivery so that later
    // tests read lines in the usual order.
    const QString savedOrder = ItemsOrderBy;
    ItemsOrderBy = orderBy;
    openOrder();
    // The first delivery moves the lines; the second, after a fresh read, finds them all
    // delivered.
    QVERIFY(m->DeliverItems(100, true));
    m->OpenDocumentItems(QStringLiteral("order"), 100);
    QStringList reads;
    connect(m->ItemsQuery, &Dataset::resetDone, this, [&] { reads << m->ItemsQuery->sql(); });
    // A mark that no line holds, so the check shows the delivery replaced it.
    CurrentItemMark = QStringLiteral("før");
    QVERIFY(m->DeliverItems(100, true));
    ItemsOrderBy = savedOrder;
    QCOMPARE(reads.filter(QStringLiteral("FOR UPDATE")).isEmpty(), !readUnderLock);
    // The mark must be that of the query's last row; where the walk's end is not fixed (a read
    // under the lock with no lastMark), only this check applies.
    m->ItemsQuery->last();
    QCOMPARE(CurrentItemMark, m->ItemsQuery->fieldByName(QStringLiteral("mark")).asString());
    if (!readUnderLock || !lastMark.isEmpty())
        QCOMPARE(CurrentItemMark, lastMark);
}

void TestStockDelivery::withdrawalWithoutOrder()
{
    // A line tied to project 7 rather than an order, delivered with order id 0: 6 leave 1003's
    // stock (50 to 44), and insale is expected to stay at the seed's 30.
    insertLine(*f, QStringLiteral("projectid"), 7, {10, 6, 0, 0, 5, 0},
               {{QStringLiteral("productcode"), QStringLiteral("1003")},
                {QStringLiteral("itemremain"), 6}});
    // ItemsWhere picks the lines the items query reads on reopen.
    ItemsWhere = QStringLiteral("projectid=7");
    m->ReopenItemsQuery();
    QVERIFY(m->DeliverItems(0, true));
    QCOMPARE(stock(QStringLiteral("1003")), 44.0);
    QCOMPARE(stock(QStringLiteral("1003"), "insale"), 30.0);
}

void TestStockDelivery::currentStockLocation()
{
    // A copy of product named lager2 acts as a second stock location, holding 5 of 1001.
    QVERIFY(f->exec(QStringLiteral("CREATE TABLE lager2 LIKE product")));
    QVERIFY(f->exec(QStringLiteral("INSERT INTO lager2 SELECT * FROM product")));
    QVERIFY(f->exec(QStringLiteral("UPDATE lager2 SET instock=5 WHERE productcode='1001'")));
    // With lager2 as the module's product table, the delivery of 3 takes lager2 from 5 to 2 and
    // leaves product at 50.
    QVERIFY(m->SetProductTableName(QStringLiteral("lager2")));
    orderLine(3, QStringLiteral("1001"));
    openOrder();
    QVERIFY(m->DeliverItems(100, true));
    QCOMPARE(f->scalar(QStringLiteral("SELECT instock FROM lager2 WHERE productcode='1001'"))
                     .toDouble(),
             2.0);
    QCOMPARE(stock(QStringLiteral("1001")), 50.0);
}

void TestStockDelivery::deliverOrder_data()
{
    // answers feeds the yes/no prompt, asked says whether the delivery date question is shown, and
    // dated says whether the date becomes today.
    QTest::addColumn<bool>("all");
    QTest::addColumn<QList<bool>>("answers");
    QTest::addColumn<bool>("asked");
    QTest::addColumn<bool>("dated");
    QTest::newRow("all, today") << true << QList<bool> {true} << true << true;
    QTest::newRow("all, keep the date") << true << QList<bool> {false} << true << false;
    // Without all, DeliverOrder delivers what the lines say and asks nothing.
    QTest::newRow("what the lines say") << false << QList<bool> {} << false << false;
}

void TestStockDelivery::deliverOrder()
{
    QFETCH(bool, all);
    QFETCH(QList<bool>, answers);
    QFETCH(bool, asked);
    QFETCH(bool, dated);
    // 10 ordered with 4 delivered: with all, 10 move (stock 40); otherwise only the 4 move (stock
    // 46).
    orderLine(10, QStringLiteral("1001"),
              {{QStringLiteral("itemdelivered"), 4}, {QStringLiteral("itemremain"), 6}});
    openOrder();
    // A set delivery date, refreshed into the order table, which the answer to the question either
    // replaces with today or keeps.
    QVERIFY(f->exec(QStringLiteral("UPDATE orders SET deliverydate='2027-03-01' WHERE id=100")));
    m->OrderTable->refresh();
    f->prompt().yesNoAnswers = answers;
    QVERIFY(m->DeliverOrder(100, all));
    QCOMPARE(stock(QStringLiteral("1001")), all ? 40.0 : 46.0);
    QCOMPARE(f->prompt().questions,
             asked ? QStringList {QStringLiteral("Vil du sette leveringsdato til dagens dato?")}
                   : QStringList());
    const QDate expected = dated ? QDate::currentDate() : QDate(2027, 3, 1);
    QCOMPARE(value(*f, QStringLiteral("orders"), 100, QStringLiteral("deliverydate")).toDate(),
             expected);
    // The stored row and the module's order table both carry the resulting date.
    QCOMPARE(m->OrderTable->fieldByName(QStringLiteral("deliverydate")).asDate(), expected);
}

// An order with status Ferdig is left alone: DeliverOrder still returns true, moves no stock and
// asks nothing.
void TestStockDelivery::closedOrderNotDelivered()
{
    orderLine(10, QStringLiteral("1001"));
    openOrder(QStringLiteral("Ferdig"));
    QVERIFY(m->DeliverOrder(100, true));
    QCOMPARE(stock(QStringLiteral("1001")), 50.0);
    QVERIFY(f->prompt().questions.isEmpty());
}

void TestStockDelivery::lineFromStock_data()
{
    // inStock is 1001's stock, moved is the line's volume and delivered is the expected
    // itemdelivered. The rows fit delivered = min(10, moved + stock), with negative stock counted
    // as none: 4, 10, 10, 9 and 2.
    QTest::addColumn<double>("inStock");
    QTest::addColumn<double>("moved"); // the line's volume
    QTest::addColumn<double>("delivered");
    QTest::newRow("too little") << 4.0 << 0.0 << 4.0;
    QTest::newRow("enough") << 20.0 << 0.0 << 10.0;
    QTest::newRow("just enough for the rest") << 4.0 << 6.0 << 10.0;
    QTest::newRow("too little for the rest") << 3.0 << 6.0 << 9.0;
    QTest::newRow("negative stock") << -3.0 << 2.0 << 2.0;
}

void TestStockDelivery::lineFromStock()
{
    QFETCH(double, inStock);
    QFETCH(double, moved);
    QFETCH(double, delivered);
    QVERIFY(f->exec(
            QStringLiteral("UPDATE product SET instock=%1 WHERE productcode='1001'").arg(inStock)));
    // A line of 10 of 1001 with the given volume, plus a second line so the query has another row
    // it could stand on.
    const int line = orderLine(10, QStringLiteral("1001"), {{QStringLiteral("volume"), moved}});
    orderLine(10, QStringLiteral("1002"));
    openOrder();
    QVERIFY(m->ItemsQuery->locate(QStringLiteral("id"), line));
    // Works on the line the query stands on, which is why that line is located first.
    QVERIFY(m->DeliverLineFromStock());
    QCOMPARE(value(*f, QStringLiteral("items"), line, QStringLiteral("itemdelivered")).toDouble(),
             delivered);
    QCOMPARE(value(*f, QStringLiteral("items"), line, QStringLiteral("itemremain")).toDouble(),
             10 - delivered);
    // Stock moves when the order is delivered.
    QCOMPARE(stock(QStringLiteral("1001")), inStock);
    // The query stays on the line it delivered.
    QCOMPARE(m->ItemsQuery->fieldByName(QStringLiteral("id")).asInteger(), line);
}

void TestStockDelivery::lineWithoutProduct()
{
    const int line = orderLine(10, QStringLiteral("FINNES-IKKE"));
    openOrder();
    // The product table's filter is read first, so the check below shows the failed lookup left it
    // as it was.
    const QString filter = m->ProductTable->filterSql();
    // There is no product row for the code, so the call fails, shows one message and leaves
    // itemdelivered at 0.
    QVERIFY(!m->DeliverLineFromStock());
    QCOMPARE(f->prompt().messages,
             QStringList {QStringLiteral("Finner ikke varen i vareregisteret")});
    QCOMPARE(value(*f, QStringLiteral("items"), line, QStringLiteral("itemdelivered")).toDouble(),
             0.0);
    QCOMPARE(m->ProductTable->filterSql(), filter);
}

void TestStockDelivery::availableItems()
{
    // 1001 has only 4 in stock; 1002 keeps the usual 50.
    QVERIFY(f->exec(QStringLiteral("UPDATE product SET instock=4 WHERE productcode='1001'")));
    const int little = orderLine(10, QStringLiteral("1001"));
    const int enough = orderLine(10, QStringLiteral("1002"));
    const int unknown = orderLine(3, QStringLiteral("FINNES-IKKE"));
    // A line with no code and count 0 is passed over without a message.
    const int text = orderLine(0, QString());
    openOrder();
    // Each line gets as much as the stock allows: 4 of 1001's 10, all 10 of 1002, and none of the
    // unknown code, which the single message lists.
    QVERIFY(m->DeliverAvailableItems());
    QCOMPARE(value(*f, QStringLiteral("items"), little, QStringLiteral("itemdelivered")).toDouble(),
             4.0);
    QCOMPARE(value(*f, QStringLiteral("items"), enough, QStringLiteral("itemdelivered")).toDouble(),
             10.0);
    QCOMPARE(
            value(*f, QStringLiteral("items"), unknown, QStringLiteral("itemdelivered")).toDouble(),
            0.0);
    QCOMPARE(value(*f, QStringLiteral("items"), text, QStringLiteral("itemdelivered")).toDouble(),
             0.0);
    QCOMPARE(f->prompt().messages,
             QStringList {QStringLiteral("Finner ikke varen i vareregisteret\nFINNES-IKKE")});
    // Setting the delivered counts moves no stock by itself.
    QCOMPARE(stock(QStringLiteral("1001")), 4.0);
    QCOMPARE(stock(QStringLiteral("1002")), 50.0);
}

void TestStockDelivery::shopItems()
{
    // Sale lines with no document key, tagged with usertag 17, with the count minus the delivered
    // count remaining.
    auto saleLine = [&](const QString &code, double count, double delivered) {
        return insertLine(*f, QString(), 0, {10, count, 0, 0, 5, 0},
                          {{QStringLiteral("usertag"), 17},
                           {QStringLiteral("productcode"), code},
                           {QStringLiteral("itemdelivered"), delivered},
                           {QStringLiteral("itemremain"), count - delivered}});
    };
    const int open = saleLine(QStringLiteral("1001"), 2, 0);
    const int paid = saleLine(QStringLiteral("1002"), 3, 3);
    const int unknown = saleLine(QStringLiteral("FINNES-IKKE"), 1, 0);
    // The items query reads the tagged lines.
    ItemsWhere = QStringLiteral("usertag=17");
    m->ReopenItemsQuery();
    // DeliverShopItems(2) moves the open line's 2 out of 1001 (50 to 48), leaves insale at 220,
    // stamps lastsale and writes 2 into header of the lines it delivers.
    QVERIFY(m->DeliverShopItems(2));
    QCOMPARE(stock(QStringLiteral("1001")), 48.0);
    QCOMPARE(stock(QStringLiteral("1001"), "insale"), 220.0);
    QCOMPARE(f->scalar(QStringLiteral("SELECT DATE(lastsale) FROM product WHERE id=1")).toDate(),
             QDate::currentDate());
    // The line already delivered, 3 of 3, moves nothing and keeps a null header.
    QCOMPARE(stock(QStringLiteral("1002")), 50.0);
    // The unknown code's line also gets header 2 and nothing remaining, though no stock can move
    // for it.
    for (int id : {open, unknown}) {
        QCOMPARE(value(*f, QStringLiteral("items"), id, QStringLiteral("header")).toString(),
                 QStringLiteral("2"));
        QCOMPARE(value(*f, QStringLiteral("items"), id, QStringLiteral("itemremain")).toDouble(),
                 0.0);
    }
    QCOMPARE(value(*f, QStringLiteral("items"), open, QStringLiteral("itemdelivered")).toDouble(),
             2.0);
    QVERIFY(value(*f, QStringLiteral("items"), paid, QStringLiteral("header")).isNull());
    // Stock moved, but volume is left null on the shop line.
    QVERIFY(value(*f, QStringLiteral("items"), open, QStringLiteral("volume")).isNull());
}

void TestStockDelivery::receipts()
{
    // A zero firstsale for 1001 and a set lastorder let the checks below see both stamped with
    // today.
    QVERIFY(f->exec(QStringLiteral("UPDATE product SET firstsale='0000-00-00 00:00:00', "
                                   "lastorder='2026-01-05' WHERE productcode='1001'")));
    // Price and lastpriceupdate are read first, to show at the end that the product rows were not
    // saved through their row rules.
    const double price = stock(QStringLiteral("1001"), "price");
    const QVariant priceUpdate =
            f->scalar(QStringLiteral("SELECT lastpriceupdate FROM product WHERE id=1"));
    // Purchase order 100 starts as Ikke bestilt, with lines for 1001, an unknown code and 1002.
    insertRow(*f, QStringLiteral("po"),
              {{QStringLiteral("id"), 100},
               {QStringLiteral("status"), QStringLiteral("Ikke bestilt")}});
    auto poLine = [&](const QString &code, double count) {
        return insertLine(
                *f, QStringLiteral("poid"), 100, {10, count, 0, 0, 5, 0},
                {{QStringLiteral("productcode"), code}, {QStringLiteral("itemremain"), count}});
    };
    const int cable = poLine(QStringLiteral("1001"), 10);
    const int unknown = poLine(QStringLiteral("FINNES-IKKE"), 5);
    const int other = poLine(QStringLiteral("1002"), 4);
    openOn(m, m->POTable, 100);
    CurrentPOId = 100;
    m->OpenDocumentItems(QStringLiteral("po"), 100);
    // Opens the product table and takes its filter, which the receipts must leave as found.
    m->TableOpen(m->ProductTable, false, false);
    const QString filter = m->ProductTable->filterSql();
    auto check = [&](double ordered1001, double stock1001, double ordered1002, double stock1002) {
        QCOMPARE(stock(QStringLiteral("1001"), "inorder"), ordered1001);
        QCOMPARE(stock(QStringLiteral("1001")), stock1001);
        QCOMPARE(stock(QStringLiteral("1002"), "inorder"), ordered1002);
        QCOMPARE(stock(QStringLiteral("1002")), stock1002);
    };

    // Moving to Bestilt adds the lines' counts to inorder (10 and 4) without touching instock,
    // stores the status and stamps lastorder, and firstsale where it was zero.
    QVERIFY(m->ApplyPOStatusToStock(QStringLiteral("Bestilt")));
    check(10, 50, 4, 50);
    QCOMPARE(value(*f, QStringLiteral("po"), 100, QStringLiteral("status")).toString(),
             QStringLiteral("Bestilt"));
    QCOMPARE(f->scalar(QStringLiteral("SELECT DATE(lastorder) FROM product WHERE id=1")).toDate(),
             QDate::currentDate());
    QCOMPARE(f->scalar(QStringLiteral("SELECT DATE(firstsale) FROM product WHERE id=1")).toDate(),
             QDate::currentDate());
    // A first sale that is set stays.
    QCOMPARE(f->scalar(QStringLiteral("SELECT DATE(firstsale) FROM product WHERE id=2")).toDate(),
             QDate(2025, 2, 10));

    // Chosen again: nothing more is ordered.
    QVERIFY(m->ApplyPOStatusToStock(QStringLiteral("Bestilt")));
    check(10, 50, 4, 50);

    // With 4 of the 10 of 1001 received, Delvis mottatt moves those 4 from inorder to instock (10
    // to 6, 50 to 54) and records volume 4.
    setDelivered(cable, 4);
    QVERIFY(m->ApplyPOStatusToStock(QStringLiteral("Delvis mottatt")));
    check(6, 54, 4, 50);
    QCOMPARE(value(*f, QStringLiteral("items"), cable, QStringLiteral("volume")).toDouble(), 4.0);
    // Chosen again, nothing more moves.
    QVERIFY(m->ApplyPOStatusToStock(QStringLiteral("Delvis mottatt")));
    check(6, 54, 4, 50);

    // Alt mottatt receives the rest of each line: 1001 takes its other 6 (inorder 0, stock 60) and
    // 1002 its 4 (inorder 0, stock 54).
    QVERIFY(m->ApplyPOStatusToStock(QStringLiteral("Alt mottatt")));
    check(0, 60, 0, 54);
    for (const auto &[id, count] : {std::pair {cable, 10.0}, {other, 4.0}}) {
        QCOMPARE(value(*f, QStringLiteral("items"), id, QStringLiteral("itemdelivered")).toDouble(),
                 count);
        QCOMPARE(value(*f, QStringLiteral("items"), id, QStringLiteral("volume")).toDouble(),
                 count);
        QCOMPARE(value(*f, QStringLiteral("items"), id, QStringLiteral("itemremain")).toDouble(),
                 0.0);
    }
    // A line whose product the register lacks is left as it was.
    QCOMPARE(
            value(*f, QStringLiteral("items"), unknown, QStringLiteral("itemdelivered")).toDouble(),
            0.0);
    QVERIFY(value(*f, QStringLiteral("items"), unknown, QStringLiteral("volume")).isNull());
    QCOMPARE(value(*f, QStringLiteral("po"), 100, QStringLiteral("status")).toString(),
             QStringLiteral("Alt mottatt"));
    // The product itself was not saved through its row rules (which would price it anew), and
    // the product list keeps its filter.
    QCOMPARE(stock(QStringLiteral("1001"), "price"), price);
    QCOMPARE(f->scalar(QStringLiteral("SELECT lastpriceupdate FROM product WHERE id=1")),
             priceUpdate);
    QCOMPARE(m->ProductTable->filterSql(), filter);
    QVERIFY(f->prompt().messages.isEmpty());
}

void TestStockDelivery::orderedCountsOnce_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<double>("ordered");
    QTest::newRow("Ikke bestilt") << "Ikke bestilt" << 10.0;
    QTest::newRow("Prisforespørsel") << "Prisforespørsel" << 10.0;
    QTest::newRow("Bestilt") << "Bestilt" << 0.0;
    QTest::newRow("Ordrebekreftet") << "Ordrebekreftet" << 0.0;
}

// What the purchase order's stored status was before "Bestilt" decides.
void TestStockDelivery::orderedCountsOnce()
{
    QFETCH(QString, stored);
    QFETCH(double, ordered);
    // A purchase order stored with the row's status, with one line of 10 of 1001 and no itemremain
    // given.
    insertRow(*f, QStringLiteral("po"),
              {{QStringLiteral("id"), 100}, {QStringLiteral("status"), stored}});
    insertLine(*f, QStringLiteral("poid"), 100, {10, 10, 0, 0, 5, 0},
               {{QStringLiteral("productcode"), QStringLiteral("1001")}});
    openOn(m, m->POTable, 100);
    // The card has the new status typed, not yet saved.
    QVERIFY(m->POTable->edit());
    m->POTable->fieldByName(QStringLiteral("status")).setAsString(QStringLiteral("Bestilt"));
    m->OpenDocumentItems(QStringLiteral("po"), 100);
    // inorder rises by 10 only when the stored status was Ikke bestilt or Prisforespørsel; from
    // Bestilt or Ordrebekreftet it stays 0.
    QVERIFY(m->ApplyPOStatusToStock(QStringLiteral("Bestilt")));
    QCOMPARE(stock(QStringLiteral("1001"), "inorder"), ordered);
    // The order table is still in edit after the call, and posting it stores the typed status.
    QVERIFY(m->POTable->isEditing());
    QVERIFY(m->POTable->post());
    QCOMPARE(value(*f, QStringLiteral("po"), 100, QStringLiteral("status")).toString(),
             QStringLiteral("Bestilt"));
}

void TestStockDelivery::receiptNeedsWriteRightOnStock()
{
    insertRow(*f, QStringLiteral("po"),
              {{QStringLiteral("id"), 100}, {QStringLiteral("status"), QStringLiteral("Bestilt")}});
    insertLine(*f, QStringLiteral("poid"), 100, {10, 10, 0, 0, 5, 0},
               {{QStringLiteral("productcode"), QStringLiteral("1001")}});
    openOn(m, m->POTable, 100);
    m->OpenDocumentItems(QStringLiteral("po"), 100);
    // A user who is not an administrator, with write rights on po and items but only R on product.
    IsAdministrator = false;
    UserRights = QStringLiteral("po=RWDIAF;items=RWDIAF;product=R;");
    // Alt mottatt is refused with a message; no stock moves and the status stays Bestilt.
    QVERIFY(!m->ApplyPOStatusToStock(QStringLiteral("Alt mottatt")));
    QCOMPARE(f->prompt().messages,
             QStringList {QStringLiteral("Du har ikke skriverett til varelageret.")});
    QCOMPARE(stock(QStringLiteral("1001")), 50.0);
    QCOMPARE(value(*f, QStringLiteral("po"), 100, QStringLiteral("status")).toString(),
             QStringLiteral("Bestilt"));
}

void TestStockDelivery::markAllDelivered()
{
    // A line with 2 of its 10 delivered and moved.
    const int line = orderLine(10, QStringLiteral("1001"),
                               {{QStringLiteral("volume"), 2},
                                {QStringLiteral("itemdelivered"), 2},
                                {QStringLiteral("itemremain"), 8}});
    openOrder();
    // Every line is marked fully delivered, itemdelivered 10 and itemremain 0, while volume stays
    // 2 and no stock moves.
    QVERIFY(m->MarkAllItemsDelivered());
    QCOMPARE(value(*f, QStringLiteral("items"), line, QStringLiteral("itemdelivered")).toDouble(),
             10.0);
    QCOMPARE(value(*f, QStringLiteral("items"), line, QStringLiteral("itemremain")).toDouble(),
             0.0);
    QCOMPARE(value(*f, QStringLiteral("items"), line, QStringLiteral("volume")).toDouble(), 2.0);
    QCOMPARE(stock(QStringLiteral("1001")), 50.0);
}

void TestStockDelivery::deleteAllItems()
{
    // One line with 2 moved, one with nothing moved.
    orderLine(10, QStringLiteral("1001"), {{QStringLiteral("volume"), 2}});
    orderLine(4, QStringLiteral("1002"));
    openOrder();
    // Deleting all lines puts back only what was moved: 1001 gets its 2 (50 to 52) and 1002 stays
    // at 50, with no question asked.
    QVERIFY(m->DeleteAllItems());
    QCOMPARE(f->scalar(QStringLiteral("SELECT COUNT(*) FROM items WHERE orderid=100")).toInt(), 0);
    QCOMPARE(stock(QStringLiteral("1001")), 52.0);
    QCOMPARE(stock(QStringLiteral("1002")), 50.0);
    QVERIFY(f->prompt().questions.isEmpty());
}

// A line whose stock cannot be put back is not deleted, and neither is any other.
void TestStockDelivery::deleteAllItemsKeepsStock()
{
    orderLine(10, QStringLiteral("1001"), {{QStringLiteral("volume"), 2}});
    orderLine(4, QStringLiteral("1002"), {{QStringLiteral("volume"), 1}});
    // The trigger rejects any update of the product row of 1002, so putting back its 1 moved
    // fails.
    QVERIFY(f->exec(QStringLiteral(
            "CREATE TRIGGER stop_1002 BEFORE UPDATE ON product FOR EACH ROW BEGIN IF "
            "NEW.productcode='1002' THEN SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT='stopp'; END "
            "IF; END")));
    openOrder();
    // The whole delete fails: both lines remain, 1001's stock stays at 50 though its 2 could have
    // gone back, one message names 1002, and the query still shows both lines.
    QVERIFY(!m->DeleteAllItems());
    QCOMPARE(f->scalar(QStringLiteral("SELECT COUNT(*) FROM items WHERE orderid=100")).toInt(), 2);
    QCOMPARE(stock(QStringLiteral("1001")), 50.0);
    QCOMPARE(f->prompt().messages,
             QStringList {QStringLiteral("Kunne ikke legge varen 1002 tilbake på lager.")});
    QCOMPARE(m->ItemsQuery->recordCount(), 2);
}

void TestStockDelivery::failedStockUpdateRolledBack()
{
    const int first = orderLine(10, QStringLiteral("1001"));
    const int second = orderLine(4, QStringLiteral("1002"));
    // The same trigger stops the stock update of 1002 during the delivery.
    QVERIFY(f->exec(QStringLiteral(
            "CREATE TRIGGER stop_1002 BEFORE UPDATE ON product FOR EACH ROW BEGIN IF "
            "NEW.productcode='1002' THEN SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT='stopp'; END "
            "IF; END")));
    openOrder();
    // The delivery fails with a message naming 1002 and a FEIL line in the log; 1001 keeps stock
    // 50 and insale 230, and neither line keeps a volume or a delivered count.
    QVERIFY(!m->DeliverItems(100, true));
    QCOMPARE(f->prompt().messages,
             QStringList {QStringLiteral("Kunne ikke oppdatere lagerbeholdningen for varen 1002, "
                                         "ingenting er levert.")});
    QVERIFY(f->logTexts().contains(QStringLiteral("FEIL: DeliverItems O=100")));
    QCOMPARE(stock(QStringLiteral("1001")), 50.0);
    QCOMPARE(stock(QStringLiteral("1001"), "insale"), 230.0);
    for (int id : {first, second}) {
        QVERIFY(value(*f, QStringLiteral("items"), id, QStringLiteral("volume")).isNull());
        QCOMPARE(value(*f, QStringLiteral("items"), id, QStringLiteral("itemdelivered")).toDouble(),
                 0.0);
    }
    // The lines shown are what the database holds.
    m->ItemsQuery->first();
    QVERIFY(m->ItemsQuery->fieldByName(QStringLiteral("volume")).isNull());
    QCOMPARE(m->ItemsQuery->state(), Dataset::State::Browse);
}

// Another workstation is saving one of the lines: the delivery gives up after the server's
// wait and changes nothing.
void TestStockDelivery::lockedLinesWaitAndFail()
{
    const int line = orderLine(10, QStringLiteral("1001"));
    openOrder();
    // The second connection locks the line with SELECT ... FOR UPDATE inside a transaction it
    // keeps open.
    QSqlDatabase other = f->database().openExtraConnection(QStringLiteral("ws2"));
    QVERIFY(other.transaction());
    QSqlQuery hold(other);
    QVERIFY(hold.exec(QStringLiteral("SELECT id FROM items WHERE id=%1 FOR UPDATE").arg(line)));
    // One-second lock wait for the fixture's session, so the blocked delivery gives up quickly.
    QVERIFY(f->exec(QStringLiteral("SET SESSION innodb_lock_wait_timeout=1")));
    QVERIFY(!m->DeliverItems(100, true));
    // The lock is released right after the failed delivery.
    QVERIFY(other.rollback());
    QCOMPARE(f->prompt().messages,
             QStringList {QStringLiteral("Kunne ikke levere varene, ingenting er endret.")});
    QCOMPARE(stock(QStringLiteral("1001")), 50.0);
    QVERIFY(value(*f, QStringLiteral("items"), line, QStringLiteral("volume")).isNull());
    // The lines can be delivered once they are free.
    f->prompt().messages.clear();
    // With the lock gone, the same call succeeds and moves 10, 50 to 40.
    QVERIFY(m->DeliverItems(100, true));
    QCOMPARE(stock(QStringLiteral("1001")), 40.0);
}

// A second workstation read the lines before the first delivered them; what it delivers
// afterwards moves nothing twice.
void TestStockDelivery::secondWorkstationWithOldLines()
{
    orderLine(10, QStringLiteral("1001"));
    orderLine(5, QStringLiteral("1002"));
    openOrder();
    // A second module on its own connection reads the two lines before the first module delivers
    // them.
    QSqlDatabase other = f->database().openExtraConnection(QStringLiteral("ws2"));
    TDatabaseModule second(other);
    second.ReopenItemsQuery();
    QCOMPARE(second.ItemsQuery->recordCount(), 2);

    // Both modules deliver everything, yet the stock moves once, 10 of 1001 and 5 of 1002, and
    // insale of 1001 goes back from 230 to 220.
    QVERIFY(m->DeliverItems(100, true));
    QVERIFY(second.DeliverItems(100, true));
    QCOMPARE(stock(QStringLiteral("1001")), 40.0);
    QCOMPARE(stock(QStringLiteral("1002")), 45.0);
    QCOMPARE(stock(QStringLiteral("1001"), "insale"), 220.0);
    // Its lines show what the first one delivered.
    second.ItemsQuery->first();
    QCOMPARE(second.ItemsQuery->fieldByName(QStringLiteral("volume")).asFloat(),
             second.ItemsQuery->fieldByName(QStringLiteral("itemcount")).asFloat());
}

void TestStockDelivery::workstationsDeliveringAtOnce()
{
    orderLine(10, QStringLiteral("1001"));
    orderLine(5, QStringLiteral("1002"));
    // The order row is inserted but not opened here; the workers read its lines themselves.
    insertRow(
            *f, QStringLiteral("orders"),
            {{QStringLiteral("id"), 100}, {QStringLiteral("status"), QStringLiteral("Pågående")}});

    // Each worker is this binary, started with the variable set to the test database's name so
    // that main runs runWorker instead of the tests.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(WorkerVariable), f->database().name());
    QList<QProcess *> processes;
    for (int i = 0; i < Workers; ++i) {
        auto *p = new QProcess(this);
        p->setProcessEnvironment(env);
        p->start(QCoreApplication::applicationFilePath(), {});
        processes << p;
    }
    // All have read the undelivered lines before any delivers.
    for (QProcess *p : std::as_const(processes)) {
        // Waits up to 60 seconds at a time for a full line, failing with the worker's stderr, and
        // the line must be ready.
        while (!p->canReadLine())
            QVERIFY2(p->waitForReadyRead(60000), p->readAllStandardError().constData());
        QCOMPARE(p->readLine().trimmed(), QByteArray("ready"));
    }
    // go is sent only once every worker has read the lines, and each input is closed afterwards.
    for (QProcess *p : std::as_const(processes)) {
        p->write("go\n");
        p->closeWriteChannel();
    }
    // Each worker must exit normally with code 0 within 120 seconds; a failure shows its stderr.
    for (QProcess *p : std::as_const(processes)) {
        QVERIFY(p->waitForFinished(120000));
        QVERIFY2(p->exitStatus() == QProcess::NormalExit && p->exitCode() == 0,
                 p->readAllStandardError().constData());
    }
    // The processes are deleted here, though they were also parented to the test object.
    qDeleteAll(processes);

    // However the three deliveries interleave, stock moves once: 1001 to 40 and 1002 to 45, insale
    // back to 220, and the lines' volumes sum to the 15 ordered.
    QCOMPARE(stock(QStringLiteral("1001")), 40.0);
    QCOMPARE(stock(QStringLiteral("1001"), "insale"), 220.0);
    QCOMPARE(stock(QStringLiteral("1002")), 45.0);
    QCOMPARE(
            f->scalar(QStringLiteral("SELECT SUM(volume) FROM items WHERE orderid=100")).toDouble(),
            15.0);
}

// Runs as a worker when the variable names a database and returns runWorker's exit code; otherwise
// runs the test cases. The QCoreApplication is made first for both paths.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QString database = qEnvironmentVariable(WorkerVariable);
    if (!database.isEmpty())
        return runWorker(database);
    TestStockDelivery test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_stockdelivery.moc"
