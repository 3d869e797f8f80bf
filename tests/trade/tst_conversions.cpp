/*
 * Tests the trade module's document conversions against a fresh database fixture for each test.
 * ConvertOrderByStatus turns the open order into an invoice or negates its lines as a credit
 * order. CreateOrderFromOffer and CreatePOFromOffer copy an offer's head and lines into a new
 * order or purchase order, and PostInvoiceEntry books an invoice as an entry. Each test opens a
 * document through openOn, the Current*Id globals and OpenDocumentItems, runs one conversion, and
 * then checks the rows with SQL and the module's datasets. Refusals are checked through the
 * messages collected by the fixture's prompt, and cleanup resets the global hooks and the lock
 * timeout.
 */
#include "DataModuleFixture.h"
#include "TestDatabase.h"
#include "TradeTestSupport.h"
#include "core/BasicRoutines.h"
#include "core/DataUnit.h"
#include "core/SettingsStore.h"
#include "platform/Dataset.h"
#include "platform/Prompt.h"
#include "platform/TransactionScope.h"

#include <QSqlQuery>
#include <QtTest>

#include <cmath>

using namespace TradeTest;

// Orders into invoices and credit orders, offers into orders and purchase orders, invoices
// booked as entries, on the seed business (order 1, no. 5127: lines 8-23; order 3 is
// invoiced as invoice 1, no. 10418; offer 1, no. 3041: lines 1-7).
class TestConversions : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    // Order conversions chosen by a status text: "Faktura" makes an invoice and "Kreditordre"
    // negates the order's lines, while any other text is expected to change nothing.
    void orderToInvoice();
    void invoiceDueDateAndDeliveryDate_data();
    void invoiceDueDateAndDeliveryDate();
    void orderWithoutIdRefused_data();
    void orderWithoutIdRefused();
    void secondInvoiceRefused();
    void invoiceNumberLockedUntilCommit();
    void busyNumberLockMakesNothing();
    void failedLineMoveRolledBack();
    void creditOrder();
    void creditOrderOfInvoicedOrder_data();
    void creditOrderOfInvoicedOrder();
    void otherStatusesDoNothing();

    // Offer conversions: "Tilsagn" copies the offer into a new order, and CreatePOFromOffer copies
    // it into a purchase order whose supplier is left empty.
    void offerToOrder();
    void offerToOrderWithoutCard();
    void offerToOrderDuringCashSale();
    void offerToPurchaseOrder();

    // Booking an invoice or credit note as an entry, at most once, with everything rolled back
    // when a step fails.
    void bookInvoice();
    void bookCreditNote();
    void bookedInvoiceRefused_data();
    void bookedInvoiceRefused();
    void failedBookingRolledBack();

private:
    // Opens a document the way the module expects before a conversion: dataset position,
    // current-id global, then its lines.
    void openOrder(int id);
    void openOffer();
    int count(const QString &sql) const;
    QString otherLines() const;
    // Owns the fixture and its database; created again in init and destroyed in cleanup, so no
    // test sees another's rows.
    std::unique_ptr<DataModuleFixture> f;
    // Borrowed from the fixture, never owned; it is cleared before the fixture is destroyed so it
    // cannot dangle.
    TDatabaseModule *m = nullptr;
};

void TestConversions::init()
{
    f = std::make_unique<DataModuleFixture>();
    // A failed QVERIFY2 in init skips the test function, so no test runs against a half-built
    // fixture.
    QVERIFY2(f->isValid(), qPrintable(f->error()));
    m = f->module();
    // Payment days a new invoice gets; the "other term" row of invoiceDueDateAndDeliveryDate
    // expects this 10 when the order's term is not recognised.
    RegWriteString(QStringLiteral("FakturaDager"), QStringLiteral("10 dager"));
    // The accounts an invoice is booked between.
    RegWriteInt(QStringLiteral("PosteringKontoFaktura"), 3000);
    RegWriteInt(QStringLiteral("PosteringKontoFordring"), 1500);
}

void TestConversions::cleanup()
{
    // The card hooks are globals that outlive the test object; they go back to null so later tests
    // see the default behaviour (offerToOrderWithoutCard depends on the null order hook to get the
    // not-available prompt).
    ShowOrderCardHook = nullptr;
    ShowPOCardHook = nullptr;
    ShowEntryCardHook = nullptr;
    // Restores the timeout that busyNumberLockMakesNothing lowers to one second.
    NumberLockTimeoutSeconds = 15;
    // Cleared before f.reset() because m points into the fixture.
    m = nullptr;
    f.reset();
}

void TestConversions::openOrder(int id)
{
    // The dataset is positioned first and CurrentOrderId set next, since the conversion takes the
    // order's id from the global; orderWithoutIdRefused shows that an id of 0 is refused.
    openOn(m, m->OrderTable, id);
    CurrentOrderId = id;
    // Loads the order's lines into ItemsQuery; orderToInvoice later checks that this query shows
    // their new invoice id.
    m->OpenDocumentItems(QStringLiteral("order"), id);
}

void TestConversions::openOffer()
{
    // Always the seed offer 1, whose lines are items 1 to 7, so every offer test expects seven
    // copied lines.
    openOn(m, m->OfferTable, 1);
    CurrentOfferId = 1;
    m->OpenDocumentItems(QStringLiteral("offer"), 1);
}

int TestConversions::count(const QString &sql) const
{
    // Takes the first column of the first row as an int; a NULL or missing row gives 0.
    return f->scalar(sql).toInt();
}

// Every line that is not order 1's, with its links.
QString TestConversions::otherLines() const
{
    return f->scalar(QStringLiteral("SELECT GROUP_CONCAT(CONCAT_WS(':', id, IFNULL(orderid,'-'), "
                                    "IFNULL(invoiceid,'-'), IFNULL(offerid,'-'), "
                                    "IFNULL(poid,'-')) ORDER BY id) FROM items WHERE "
                                    "IFNULL(orderid,0)<>1"))
            .toString();
}

void TestConversions::orderToInvoice()
{
    // Gives the head values the seed does not have, so the column-by-column check below tells a
    // copied value from a default; object_tag=1 lets the test see that the invoice gets 0 instead.
    QVERIFY(f->exec(QStringLiteral(
            "UPDATE orders SET projectid=952, systemid=953, assetid=5, jobid=6, pricelock=1, "
            "lockedprice=90000, pricelocktext='Fastpris', volume=12.5, vatcode=1, "
            "currency='SEK', transport='Bring', object_tag=1 WHERE id=1")));
    // Lines of no order: another invoice's, a purchase's and a cash sale's.
    insertLine(*f, QStringLiteral("invoiceid"), 1, {100, 1, 0, 0, 0, 0});
    // A line with no link column set, marked by usertag 17.
    insertLine(*f, QString(), 0, {100, 1, 0, 0, 0, 0}, {{QStringLiteral("usertag"), 17}});
    // Taken before the conversion so the comparison at the end proves that only order 1's lines
    // moved.
    const QString others = otherLines();
    openOrder(1);

    int invoiceId = 0;
    // The new invoice id is written to invoiceId; it must exceed 1 because the seed already has
    // invoice 1.
    QVERIFY(m->ConvertOrderByStatus(QStringLiteral("Faktura"), &invoiceId));
    QVERIFY(invoiceId > 1);
    QVERIFY(f->prompt().messages.isEmpty());

    // The head from the order's fields.
    const QStringList copied = {"companyid",       "userid",       "external_contact",
                                "subject",         "department",   "projectid",
                                "systemid",        "assetid",      "jobid",
                                "pricelock",       "lockedprice",  "pricelocktext",
                                "payment",         "deliverydate", "deliverycondition",
                                "deliveryaddress", "transport",    "volume",
                                "weight",          "vatcode",      "currency"};
    // MySQL's <=> is NULL-safe equality, so two NULLs count as equal; the join returns one row
    // only when the order's and invoice's values match, and the column name is the failure
    // message.
    for (const QString &column : copied)
        QVERIFY2(count(QStringLiteral("SELECT COUNT(*) FROM orders o JOIN invoice i ON o.id=1 "
                                      "AND i.id=%1 WHERE o.%2<=>i.%2")
                               .arg(invoiceId)
                               .arg(column)) == 1,
                 qPrintable(column));
    QSqlQuery q(f->db());
    QVERIFY(q.exec(QStringLiteral("SELECT status, ordernumber, orderdate, object_tag, object_text, "
                                  "ordertotal, paymentdate FROM invoice WHERE id=%1")
                           .arg(invoiceId)));
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toString(), QStringLiteral("Ikke fakturert"));
    // The next number after the seed invoice's 10418.
    QCOMPARE(q.value(1).toString(), QStringLiteral("10419"));
    QCOMPARE(q.value(2).toDate(), QDate::currentDate());
    // object_tag and object_text are not carried over: the tag is 0 although the order has 1, and
    // the text stays NULL.
    QCOMPARE(q.value(3).toInt(), 0);
    QVERIFY(q.value(4).isNull());
    // The totals are stored with the invoice: every line counts (the tender layout is not
    // copied), the fixed price gives the VAT.
    const double lineSum =
            f->scalar(QStringLiteral("SELECT SUM(sum) FROM items WHERE orderid=1")).toDouble();
    QVERIFY(lineSum > 0);
    // The stored total is the line sum rounded to two decimals, e.g. 1234.567 gives 123456.7,
    // rounded to 123457, then 1234.57.
    QCOMPARE(q.value(5).toDouble(), std::round(lineSum * 100) / 100);
    QCOMPARE(value(*f, QStringLiteral("invoice"), invoiceId, QStringLiteral("orderVAT")).toDouble(),
             13500.0);
    QCOMPARE(q.value(6).toDate(), QDate::currentDate().addDays(14)); // "14 dager"

    // The order's 16 lines are the invoice's lines, and no other line moved.
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM items WHERE invoiceid=%1").arg(invoiceId)),
             16);
    // Items 8 to 23 make 16 lines; both filters giving 16 proves the invoice holds exactly order
    // 1's lines and no others.
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM items WHERE orderid=1 AND invoiceid=%1")
                           .arg(invoiceId)),
             16);
    // The other invoice's line and the unlinked line keep every link they had.
    QCOMPARE(otherLines(), others);

    // The invoice list shows the last week, standing on the new invoice.
    QCOMPARE(m->InvoiceTable->filterSql(),
             QStringLiteral("orderdate>'") +
                     QDate::currentDate().addDays(-7).toString(QStringLiteral("yyyy-MM-dd")) +
                     QLatin1Char('\''));
    // The dataset is left in Browse, not in insert or edit, and stands on the new invoice.
    QCOMPARE(m->InvoiceTable->state(), Dataset::State::Browse);
    QCOMPARE(m->InvoiceTable->fieldByName(QStringLiteral("id")).asInteger(), invoiceId);
    // The fixture's log records which order was current during the conversion.
    QVERIFY(f->logTexts().contains(QStringLiteral("CurrentOrderID:1")));
    // The lines shown carry their invoice.
    m->ItemsQuery->first();
    // The items query was reread after the move, so its lines now carry the invoice id.
    QCOMPARE(m->ItemsQuery->fieldByName(QStringLiteral("invoiceid")).asInteger(), invoiceId);
}

void TestConversions::invoiceDueDateAndDeliveryDate_data()
{
    QTest::addColumn<QString>("term");
    QTest::addColumn<bool>("withDeliveryDate");
    QTest::addColumn<int>("dueInDays");

    // Immediate terms are due the same day, and an "N dager" term is due N days from today.
    QTest::newRow("Kontant") << "Kontant" << true << 0;
    QTest::newRow("Omgående") << "Omgående" << true << 0;
    QTest::newRow("7 dager") << "7 dager" << true << 7;
    QTest::newRow("30 dager") << "30 dager" << true << 30;
    // Other terms keep what a new invoice gets ("FakturaDager": 10 dager).
    QTest::newRow("other term") << "Fri måned og 30 dager" << true << 10;
    // A NULL delivery date must stay NULL on the invoice and must not be filled in.
    QTest::newRow("no delivery date") << "14 dager" << false << 14;
}

void TestConversions::invoiceDueDateAndDeliveryDate()
{
    QFETCH(QString, term);
    QFETCH(bool, withDeliveryDate);
    QFETCH(int, dueInDays);
    QSqlQuery set(f->db());
    set.prepare(QStringLiteral("UPDATE orders SET payment=?, deliverydate=? WHERE id=1"));
    set.addBindValue(term);
    // An empty QVariant binds SQL NULL for the delivery date.
    set.addBindValue(withDeliveryDate ? QVariant(QDate(2027, 2, 26)) : QVariant());
    QVERIFY(set.exec());
    openOrder(1);
    int invoiceId = 0;
    QVERIFY(m->ConvertOrderByStatus(QStringLiteral("Faktura"), &invoiceId));
    QCOMPARE(value(*f, QStringLiteral("invoice"), invoiceId, QStringLiteral("payment")).toString(),
             term);
    QCOMPARE(
            value(*f, QStringLiteral("invoice"), invoiceId, QStringLiteral("paymentdate")).toDate(),
            QDate::currentDate().addDays(dueInDays));
    const QVariant delivery =
            value(*f, QStringLiteral("invoice"), invoiceId, QStringLiteral("deliverydate"));
    if (withDeliveryDate)
        QCOMPARE(delivery.toDate(), QDate(2027, 2, 26));
    else
        QVERIFY(delivery.isNull());
}

void TestConversions::orderWithoutIdRefused_data()
{
    QTest::addColumn<bool>("unsaved");
    QTest::newRow("new order not saved") << true;
    QTest::newRow("no order") << false;
}

// "WHERE orderid=0" would take every line that belongs to no order.
void TestConversions::orderWithoutIdRefused()
{
    QFETCH(bool, unsaved);
    // Snapshot of every line's invoice link, compared after the refused call to prove no line was
    // touched.
    const QString lines = f->scalar(QStringLiteral("SELECT GROUP_CONCAT(IFNULL(invoiceid,'-') "
                                                   "ORDER BY id) FROM items"))
                                  .toString();
    const int invoices = count(QStringLiteral("SELECT COUNT(*) FROM invoice"));
    // The "unsaved" case opens order 1 and then appends a new record, which has no id yet; the
    // other case opens the table on id 0.
    openOn(m, m->OrderTable, unsaved ? 1 : 0);
    if (unsaved)
        QVERIFY(m->OrderTable->append());
    // Both cases leave no current order id, which is what the conversion must refuse.
    CurrentOrderId = 0;
    // Starts at -1 so the test can see the out-parameter set to 0 on refusal.
    int invoiceId = -1;
    const Result r = m->ConvertOrderByStatus(QStringLiteral("Faktura"), &invoiceId);
    QVERIFY(!r);
    QCOMPARE(invoiceId, 0);
    // Exactly one message; the prompt collects every text shown.
    QCOMPARE(f->prompt().messages,
             QStringList {QStringLiteral("Ordren må være lagret før den kan gjøres om til "
                                         "faktura.")});
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM invoice")), invoices);
    QCOMPARE(f->scalar(QStringLiteral("SELECT GROUP_CONCAT(IFNULL(invoiceid,'-') ORDER BY id) "
                                      "FROM items"))
                     .toString(),
             lines);
}

void TestConversions::secondInvoiceRefused()
{
    openOrder(1);
    int first = 0;
    QVERIFY(m->ConvertOrderByStatus(QStringLiteral("Faktura"), &first));
    // Counted after the first invoice so the check below proves the second attempt added nothing.
    const int invoices = count(QStringLiteral("SELECT COUNT(*) FROM invoice"));
    openOrder(1);
    int second = -1;
    // Refused because order 1's lines already carry the first invoice's id.
    QVERIFY(!m->ConvertOrderByStatus(QStringLiteral("Faktura"), &second));
    QCOMPARE(second, 0);
    QCOMPARE(f->prompt().messages,
             QStringList {QStringLiteral("Ordren er allerede fakturert: varelinjene hører til en "
                                         "faktura.")});
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM invoice")), invoices);
    // The first invoice still owns all 16 lines.
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM items WHERE invoiceid=%1").arg(first)), 16);
    QCOMPARE(m->InvoiceTable->state(), Dataset::State::Browse);

    // The seed's order 3 was invoiced as invoice 1 long ago.
    f->prompt().messages.clear();
    openOrder(3);
    // The out-parameter is optional; order 3 is refused like order 1 and its nine lines stay on
    // invoice 1.
    QVERIFY(!m->ConvertOrderByStatus(QStringLiteral("Faktura")));
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM items WHERE orderid=3 AND invoiceid=1")),
             9);
}

// Another workstation may not take the new invoice's number until it can see the invoice.
void TestConversions::invoiceNumberLockedUntilCommit()
{
    // Name of the database named lock that guards the invoice number sequence.
    const QString lock = NumberLock::lockName(f->db(), QStringLiteral("invoice"));
    // A second connection stands in for another workstation and sees only committed rows.
    QSqlDatabase other = f->database().openExtraConnection(QStringLiteral("ws2"));
    QVERIFY(other.isOpen());
    // MySQL's IS_FREE_LOCK returns 1 when no session holds the lock.
    auto isFree = [&]() {
        QSqlQuery q(other);
        q.prepare(QStringLiteral("SELECT IS_FREE_LOCK(?)"));
        q.addBindValue(lock);
        return q.exec() && q.next() && q.value(0).toInt() == 1;
    };
    openOrder(1);
    {
        // The test's own transaction keeps the new invoice uncommitted after the call returns;
        // meanwhile the lock must stay taken.
        TransactionScope outer(f->db());
        QVERIFY(m->ConvertOrderByStatus(QStringLiteral("Faktura")));
        QVERIFY(!isFree());
        // This connection sees the seed invoice and the new one, while the other connection below
        // still counts only the seed's.
        QCOMPARE(f->scalar(QStringLiteral("SELECT COUNT(*) FROM invoice")).toInt(), 2);
        QSqlQuery seen(other);
        QVERIFY(seen.exec(QStringLiteral("SELECT COUNT(*) FROM invoice")) && seen.next());
        QCOMPARE(seen.value(0).toInt(), 1);
        // Commit ends the transaction, and once the scope closes the lock must be free.
        QVERIFY(outer.commit());
    }
    QVERIFY(isFree());
}

void TestConversions::busyNumberLockMakesNothing()
{
    QSqlDatabase other = f->database().openExtraConnection(QStringLiteral("ws2"));
    QSqlQuery hold(other);
    // GET_LOCK with timeout 0 takes the lock at once or fails; a result of 1 means the other
    // session now holds it.
    hold.prepare(QStringLiteral("SELECT GET_LOCK(?, 0)"));
    hold.addBindValue(NumberLock::lockName(f->db(), QStringLiteral("invoice")));
    QVERIFY(hold.exec() && hold.next() && hold.value(0).toInt() == 1);
    // One second keeps the wait for the held lock short.
    NumberLockTimeoutSeconds = 1;
    openOrder(1);
    QVERIFY(!m->ConvertOrderByStatus(QStringLiteral("Faktura")));
    QCOMPARE(f->prompt().messages,
             QStringList {QStringLiteral("Kan ikke tildele nummer nå, databasen er opptatt. "
                                         "Prøv igjen.")});
    // Nothing was made: only the seed invoice exists, and no line of order 1 got an invoice id.
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM invoice")), 1);
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM items WHERE orderid=1 AND invoiceid<>0")),
             0);
}

void TestConversions::failedLineMoveRolledBack()
{
    // The trigger rejects any update that changes a line's invoiceid, so the line move fails after
    // the invoice head has been inserted. SQLSTATE '45000' is MySQL's user-defined error.
    QVERIFY(f->exec(QStringLiteral(
            "CREATE TRIGGER no_invoice BEFORE UPDATE ON items FOR EACH ROW BEGIN IF "
            "IFNULL(NEW.invoiceid,0)<>IFNULL(OLD.invoiceid,0) THEN SIGNAL SQLSTATE '45000' SET "
            "MESSAGE_TEXT='stopp'; END IF; END")));
    openOrder(1);
    int invoiceId = -1;
    QVERIFY(!m->ConvertOrderByStatus(QStringLiteral("Faktura"), &invoiceId));
    // On failure the out-parameter is reset to 0 rather than left at -1.
    QCOMPARE(invoiceId, 0);
    QCOMPARE(f->prompt().messages,
             QStringList {QStringLiteral("Kunne ikke knytte varelinjene i ordren til fakturaen.")});
    // The inserted head was rolled back with the failed line move, leaving only the seed invoice.
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM invoice")), 1);
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM items WHERE orderid=1 AND invoiceid<>0")),
             0);
    // The new head went with the rest.
    QCOMPARE(m->InvoiceTable->state(), Dataset::State::Browse);
    // The number 10419 the new head would have taken is not found in the dataset.
    QVERIFY(m->InvoiceTable->locate(QStringLiteral("ordernumber"), QStringLiteral("10419")) ==
            false);
}

void TestConversions::creditOrder()
{
    // A separate order with three lines, so the seed data and other tests are not affected.
    insertRow(*f, QStringLiteral("orders"),
              {{QStringLiteral("id"), 100}, {QStringLiteral("status"), QStringLiteral("Ferdig")}});
    // Counts 3, 0 and -2 cover a positive, a zero and an already negative line.
    int lines[3];
    const double counts[3] = {3, 0, -2};
    for (int i = 0; i < 3; ++i)
        lines[i] = insertLine(*f, QStringLiteral("orderid"), 100, {100, counts[i], 0, 0, 40, 0},
                              {{QStringLiteral("productcode"), QStringLiteral("200%1").arg(i)}});
    openOrder(100);
    QVERIFY(m->ConvertOrderByStatus(QStringLiteral("Kreditordre")));
    // Credit makes each count negative instead of flipping its sign: 3 becomes -3, 0 stays 0 and
    // -2 stays -2.
    const double expected[3] = {-3, 0, -2};
    for (int i = 0; i < 3; ++i)
        QCOMPARE(value(*f, QStringLiteral("items"), lines[i], QStringLiteral("itemcount"))
                         .toDouble(),
                 expected[i]);
    // Posted through the row rules: the sums follow the count.
    QCOMPARE(value(*f, QStringLiteral("items"), lines[0], QStringLiteral("sum")).toDouble(),
             -300.0);
    QCOMPARE(value(*f, QStringLiteral("items"), lines[0], QStringLiteral("sumcost")).toDouble(),
             -120.0);
    // A credit order makes no invoice; the seed's one invoice is all there is.
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM invoice")), 1);
}

void TestConversions::creditOrderOfInvoicedOrder_data()
{
    QTest::addColumn<QString>("invoiceStatus");
    QTest::addColumn<bool>("negated");
    // Only an invoice not yet sent may still change; sent and paid invoices refuse the credit.
    QTest::newRow("invoice not sent") << "Ikke fakturert" << true;
    QTest::newRow("invoice sent") << "Fakturert" << false;
    QTest::newRow("invoice paid") << "Betalt" << false;
}

// The seed's order 3 shares its nine lines with invoice 1.
void TestConversions::creditOrderOfInvoicedOrder()
{
    QFETCH(QString, invoiceStatus);
    QFETCH(bool, negated);
    QSqlQuery set(f->db());
    set.prepare(QStringLiteral("UPDATE invoice SET status=? WHERE id=1"));
    set.addBindValue(invoiceStatus);
    QVERIFY(set.exec());
    openOrder(3);
    const Result r = m->ConvertOrderByStatus(QStringLiteral("Kreditordre"));
    QCOMPARE(r.ok(), negated);
    // Invoice 1's nine lines all turn negative when the credit is allowed, and none do when it is
    // refused.
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM items WHERE invoiceid=1 AND itemcount<0")),
             negated ? 9 : 0);
    if (!negated)
        QCOMPARE(f->prompt().messages,
                 QStringList {QStringLiteral("Ordren er fakturert, og fakturaen kan ikke endres "
                                             "lenger. Varelinjene er ikke endret.")});
}

void TestConversions::otherStatusesDoNothing()
{
    // One entry per line with its count and invoice link, so any change made by the calls below
    // shows up.
    const QString before = f->scalar(QStringLiteral("SELECT GROUP_CONCAT(CONCAT_WS(':', id, "
                                                    "itemcount, IFNULL(invoiceid,'-')) ORDER BY "
                                                    "id) FROM items"))
                                   .toString();
    openOrder(1);
    // Status texts are matched exactly: lowercase "faktura" and "Faktura" with a trailing space
    // act like any other status and change nothing.
    for (const char *status : {"Ferdig", "faktura", "Faktura ", "Kontant"})
        QVERIFY(m->ConvertOrderByStatus(QString::fromUtf8(status)));
    openOffer();
    // Lowercase "tilsagn" is not "Tilsagn", so no order is made from the offer.
    for (const char *status : {"Utsendt", "tilsagn", "Avslått"})
        QVERIFY(m->CreateOrderFromOffer(QString::fromUtf8(status)));
    QCOMPARE(f->scalar(QStringLiteral("SELECT GROUP_CONCAT(CONCAT_WS(':', id, itemcount, "
                                      "IFNULL(invoiceid,'-')) ORDER BY id) FROM items"))
                     .toString(),
             before);
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM invoice")), 1);
    // Still the three seed orders; each call returned success without making anything or
    // prompting.
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM orders")), 3);
    QVERIFY(f->prompt().messages.isEmpty());
}

void TestConversions::offerToOrder()
{
    QVERIFY(f->exec(
            QStringLiteral("UPDATE offer SET projectid=952, systemid=953, assetid=5, jobid=6, "
                           "pricelock=1, lockedprice=45000, pricelocktext='Fast', "
                           "volume=30, vatcode=2, transport='Egen bil' WHERE id=1")));
    // A stale clip line is written first so the test can see the file replaced, not appended to.
    writeFile(ItemsClipFilePath(), QByteArray("9999;Gammel linje;1;1;STK;0;;1;0;;0;;;;;;;\r\n"));
    int shownId = 0;
    QList<int> idsWhenShown;
    // Records the current-document globals at the moment the card is shown: the offer must already
    // be cleared and the order set.
    ShowOrderCardHook = [&](int id) {
        shownId = id;
        idsWhenShown = {CurrentOfferId, CurrentOrderId, CurrentPOId, CurrentInvoiceId};
    };
    openOffer();
    // A filter that hides the new order; the conversion must clear it (checked below).
    m->OrderTable->setFilterSql(QStringLiteral("id=2"));
    int orderId = 0;
    QVERIFY(m->CreateOrderFromOffer(QStringLiteral("Tilsagn"), &orderId));
    // Above 3 because the seed holds three orders.
    QVERIFY(orderId > 3);
    QCOMPARE(shownId, orderId);
    QCOMPARE(idsWhenShown, (QList<int> {0, orderId, 0, 0}));
    QVERIFY(f->prompt().messages.isEmpty());

    // Unlike an invoice, an order made from an offer also takes object_text.
    const QStringList copied = {"companyid",       "userid",       "external_contact",
                                "subject",         "department",   "projectid",
                                "systemid",        "assetid",      "jobid",
                                "pricelock",       "lockedprice",  "pricelocktext",
                                "payment",         "deliverydate", "deliverycondition",
                                "deliveryaddress", "transport",    "volume",
                                "weight",          "vatcode",      "currency",
                                "object_text"};
    for (const QString &column : copied)
        QVERIFY2(count(QStringLiteral("SELECT COUNT(*) FROM offer t JOIN orders o ON t.id=1 AND "
                                      "o.id=%1 WHERE t.%2<=>o.%2")
                               .arg(orderId)
                               .arg(column)) == 1,
                 qPrintable(column));
    QCOMPARE(value(*f, QStringLiteral("orders"), orderId, QStringLiteral("status")).toString(),
             QStringLiteral("Ikke startet"));
    QCOMPARE(value(*f, QStringLiteral("orders"), orderId, QStringLiteral("ordernumber")).toString(),
             QStringLiteral("5130")); // the newest order (no. 5129) + 1

    // Copies of the seven lines, owned by the order only; the offer keeps its own.
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM items WHERE orderid=%1").arg(orderId)), 7);
    // The copies have offerid 0, so they belong to the order only.
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM items WHERE orderid=%1 AND offerid=0")
                           .arg(orderId)),
             7);
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM items WHERE offerid=1")), 7);
    // Each copy matches an original on product code, count and price, giving seven matches.
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM items a JOIN items b ON "
                                  "a.productcode=b.productcode AND a.itemcount=b.itemcount AND "
                                  "a.price=b.price WHERE a.offerid=1 AND b.orderid=%1")
                           .arg(orderId)),
             7);
    // The clip file was replaced by the offer's lines.
    QCOMPARE(fileBytes(ItemsClipFilePath()).count('\n'), 7);
    QVERIFY(!fileBytes(ItemsClipFilePath()).contains("Gammel linje"));
    // The order list shows every order, standing on the new one; the lines are the order's.
    QVERIFY(m->OrderTable->filterSql().isEmpty());
    QCOMPARE(m->OrderTable->fieldByName(QStringLiteral("id")).asInteger(), orderId);
    // ItemsWhere is the global filter of the items query; after the conversion it selects the new
    // order's lines.
    QCOMPARE(ItemsWhere, QStringLiteral("orderid=%1").arg(orderId));
    QCOMPARE(m->ItemsQuery->recordCount(), 7);
}

void TestConversions::offerToOrderWithoutCard()
{
    QVERIFY(f->exec(QStringLiteral("UPDATE offer SET deliverydate=NULL WHERE id=1")));
    openOffer();
    // Set to a known value to show that the conversion leaves it unchanged when no card opens.
    DefaultVatCode = 3;
    int orderId = 0;
    QVERIFY(m->CreateOrderFromOffer(QStringLiteral("Tilsagn"), &orderId));
    QVERIFY(orderId > 3);
    // With no order hook the module shows the not-available text instead of a card, and the order
    // is still made.
    QCOMPARE(f->prompt().messages, QStringList {Prompt::notAvailableYetText()});
    QVERIFY(value(*f, QStringLiteral("orders"), orderId, QStringLiteral("deliverydate")).isNull());
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM items WHERE orderid=%1 AND offerid=0")
                           .arg(orderId)),
             7);
    // No card took over: the offer stays the open document.
    QCOMPARE(CurrentOfferId, 1);
    QCOMPARE(CurrentOrderId, 0);
    QCOMPARE(DefaultVatCode, 3);
    QCOMPARE(ItemsWhere, QStringLiteral("offerid=1"));
    QCOMPARE(m->ItemsQuery->recordCount(), 7);
}

void TestConversions::offerToOrderDuringCashSale()
{
    // An empty hook stands in for the card so no prompt appears.
    ShowOrderCardHook = [](int) {};
    // A user tag for new lines, as during a cash sale; the copied lines must not take it, and it
    // must not be cleared.
    NewItemsUserTag = 17;
    openOffer();
    int orderId = 0;
    QVERIFY(m->CreateOrderFromOffer(QStringLiteral("Tilsagn"), &orderId));
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM items WHERE orderid=%1 AND "
                                  "IFNULL(usertag,0)=0")
                           .arg(orderId)),
             7);
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM items WHERE usertag=17")), 0);
    QCOMPARE(NewItemsUserTag, 17);
}

void TestConversions::offerToPurchaseOrder()
{
    QVERIFY(f->exec(
            QStringLiteral("UPDATE offer SET projectid=952, systemid=953, assetid=5, jobid=6, "
                           "volume=30, vatcode=2, currency='EUR' WHERE id=1")));
    int shownId = 0;
    QList<int> idsWhenShown;
    // The ids recorded when the card opens: only the purchase order is current.
    ShowPOCardHook = [&](int id) {
        shownId = id;
        idsWhenShown = {CurrentOfferId, CurrentOrderId, CurrentPOId, CurrentInvoiceId};
    };
    openOffer();
    int poId = 0;
    QVERIFY(m->CreatePOFromOffer(&poId));
    QVERIFY(poId > 1);
    QCOMPARE(shownId, poId);
    QCOMPARE(idsWhenShown, (QList<int> {0, 0, poId, 0}));
    // Fewer columns than an order: company, contact, payment and delivery fields are not copied.
    for (const char *column : {"userid", "subject", "department", "projectid", "systemid",
                               "assetid", "jobid", "volume", "weight", "vatcode", "currency"})
        QVERIFY2(count(QStringLiteral("SELECT COUNT(*) FROM offer t JOIN po p ON t.id=1 AND "
                                      "p.id=%1 WHERE t.%2<=>p.%2")
                               .arg(poId)
                               .arg(QString::fromLatin1(column))) == 1,
                 column);
    // The supplier is chosen on the card.
    QVERIFY(value(*f, QStringLiteral("po"), poId, QStringLiteral("companyid")).isNull());
    QCOMPARE(value(*f, QStringLiteral("po"), poId, QStringLiteral("status")).toString(),
             QStringLiteral("Ikke bestilt"));
    // The purchase order gets its own number sequence, separate from orders and invoices.
    QCOMPARE(value(*f, QStringLiteral("po"), poId, QStringLiteral("ordernumber")).toString(),
             QStringLiteral("7013"));
    // The copies belong to the purchase order only, linked to neither the offer nor an order.
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM items WHERE poid=%1 AND offerid=0 AND "
                                  "orderid=0")
                           .arg(poId)),
             7);
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM items WHERE offerid=1")), 7);
    QVERIFY(m->POTable->filterSql().isEmpty());
}

void TestConversions::bookInvoice()
{
    // Written again although init wrote the same accounts, which keeps this test's from and to
    // accounts next to its checks.
    RegWriteInt(QStringLiteral("PosteringKontoFaktura"), 3000);
    RegWriteInt(QStringLiteral("PosteringKontoFordring"), 1500);
    QVERIFY(f->exec(QStringLiteral("UPDATE invoice SET projectid=952, systemid=953, assetid=5, "
                                   "vatcode=1 WHERE id=1")));
    int shownId = 0;
    ShowEntryCardHook = [&](int id) { shownId = id; };
    openOn(m, m->InvoiceTable, 1);
    int entryId = 0;
    QVERIFY(m->PostInvoiceEntry(&entryId));
    QVERIFY(entryId > 0);
    QCOMPARE(shownId, entryId);
    QVERIFY(f->prompt().messages.isEmpty());

    QSqlQuery q(f->db());
    QVERIFY(q.exec(QStringLiteral("SELECT entrydate, companyid, sum, entrytext, vatcode, vatsum, "
                                  "projectid, subprojectid, assetid, invoiceno, from_account, "
                                  "to_account, entryno FROM entries WHERE id=%1")
                           .arg(entryId)));
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toDate(), QDate::currentDate());
    // The entry takes the seed invoice's company, total, subject and number.
    QCOMPARE(q.value(1).toInt(), 6);
    QCOMPARE(q.value(2).toDouble(), 75654.00);
    QCOMPARE(q.value(3).toString(),
             QStringLiteral("Ladeanlegg for elbil i garasjeanlegget, fire ladepunkt"));
    QCOMPARE(q.value(4).toInt(), 1);
    QCOMPARE(q.value(5).toDouble(), 18913.50); // the invoice's VAT, not 15 % of the sum
    QCOMPARE(q.value(6).toInt(), 952);
    QCOMPARE(q.value(7).toInt(), 953);
    QCOMPARE(q.value(8).toInt(), 5);
    QCOMPARE(q.value(9).toString(), QStringLiteral("10418"));
    QCOMPARE(q.value(10).toInt(), 3000);
    QCOMPARE(q.value(11).toInt(), 1500);
    // The entry number is one above the highest number among the other entries.
    QCOMPARE(q.value(12).toInt(),
             count(QStringLiteral("SELECT MAX(entryno) FROM entries WHERE id<>%1").arg(entryId)) +
                     1);
    // Booking marks the invoice sent ("Fakturert") and leaves payd at 0.
    QCOMPARE(value(*f, QStringLiteral("invoice"), 1, QStringLiteral("status")).toString(),
             QStringLiteral("Fakturert"));
    QCOMPARE(value(*f, QStringLiteral("invoice"), 1, QStringLiteral("payd")).toInt(), 0);
    QCOMPARE(m->EntriesTable->fieldByName(QStringLiteral("id")).asInteger(), entryId);
    // The entries dataset stands on the new entry, showing the invoice's VAT.
    QCOMPARE(m->EntriesTable->fieldByName(QStringLiteral("vatsum")).asFloat(), 18913.50);

    // Once only.
    const int entries = count(QStringLiteral("SELECT COUNT(*) FROM entries"));
    int again = -1;
    // Refused because the status is no longer "Ikke fakturert"; shownId being unchanged proves no
    // second card opened.
    QVERIFY(!m->PostInvoiceEntry(&again));
    QCOMPARE(again, 0);
    QCOMPARE(f->prompt().messages, QStringList {QStringLiteral("Fakturaen er allerede bokført.")});
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM entries")), entries);
    QCOMPARE(shownId, entryId);
}

void TestConversions::bookCreditNote()
{
    RegWriteInt(QStringLiteral("PosteringKontoFaktura"), 3000);
    RegWriteInt(QStringLiteral("PosteringKontoFordring"), 1500);
    ShowEntryCardHook = [](int) {};
    // A credit note whose total and VAT are negative.
    insertRow(*f, QStringLiteral("invoice"),
              {{QStringLiteral("id"), 50},
               {QStringLiteral("ordernumber"), QStringLiteral("10420")},
               {QStringLiteral("status"), QStringLiteral("Kreditnota")},
               {QStringLiteral("companyid"), 6},
               {QStringLiteral("subject"), QStringLiteral("Kreditnota til 10418")},
               {QStringLiteral("ordertotal"), -500},
               {QStringLiteral("orderVAT"), -100},
               {QStringLiteral("vatcode"), 0},
               {QStringLiteral("payd"), 0}});
    openOn(m, m->InvoiceTable, 50);
    int entryId = 0;
    QVERIFY(m->PostInvoiceEntry(&entryId));
    QSqlQuery q(f->db());
    QVERIFY(q.exec(QStringLiteral("SELECT sum, vatsum, from_account, to_account, invoiceno FROM "
                                  "entries WHERE id=%1")
                           .arg(entryId)));
    QVERIFY(q.next());
    // The negative total is stored as a positive 500.
    QCOMPARE(q.value(0).toDouble(), 500.0);
    // The swapped accounts carry the direction; the VAT is positive like the sum.
    QCOMPARE(q.value(1).toDouble(), 100.0);
    // The accounts are swapped against a normal invoice, which goes from 3000 to 1500.
    QCOMPARE(q.value(2).toInt(), 1500);
    QCOMPARE(q.value(3).toInt(), 3000);
    QCOMPARE(q.value(4).toString(), QStringLiteral("10420"));
    // A credit note keeps its status; payd=1 is what marks it booked.
    QCOMPARE(value(*f, QStringLiteral("invoice"), 50, QStringLiteral("status")).toString(),
             QStringLiteral("Kreditnota"));
    QCOMPARE(value(*f, QStringLiteral("invoice"), 50, QStringLiteral("payd")).toInt(), 1);

    // The second attempt is refused because payd is now 1, so there is still one entry with this
    // number.
    QVERIFY(!m->PostInvoiceEntry());
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM entries WHERE invoiceno='10420'")), 1);
    QCOMPARE(value(*f, QStringLiteral("invoice"), 50, QStringLiteral("payd")).toInt(), 1);
}

void TestConversions::bookedInvoiceRefused_data()
{
    QTest::addColumn<QString>("status");
    QTest::addColumn<int>("paid");
    // Every status past "Ikke fakturert" counts as booked, and so does a credit note with payd
    // set.
    for (const char *status : {"Fakturert", "Betalt", "Purring", "Kreditert"})
        QTest::newRow(status) << QString::fromUtf8(status) << 0;
    QTest::newRow("credit note paid") << "Kreditnota" << 1;
}

void TestConversions::bookedInvoiceRefused()
{
    QFETCH(QString, status);
    QFETCH(int, paid);
    QSqlQuery set(f->db());
    set.prepare(QStringLiteral("UPDATE invoice SET status=?, payd=? WHERE id=1"));
    set.addBindValue(status);
    set.addBindValue(paid);
    QVERIFY(set.exec());
    openOn(m, m->InvoiceTable, 1);
    const int entries = count(QStringLiteral("SELECT COUNT(*) FROM entries"));
    QVERIFY(!m->PostInvoiceEntry());
    QCOMPARE(f->prompt().messages, QStringList {QStringLiteral("Fakturaen er allerede bokført.")});
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM entries")), entries);
    // Refusal leaves status and payd exactly as they were set.
    QCOMPARE(value(*f, QStringLiteral("invoice"), 1, QStringLiteral("status")).toString(), status);
    QCOMPARE(value(*f, QStringLiteral("invoice"), 1, QStringLiteral("payd")).toInt(), paid);
    QCOMPARE(m->InvoiceTable->state(), Dataset::State::Browse);
}

void TestConversions::failedBookingRolledBack()
{
    // QFAIL inside the hook fails the test if a card opens after a failed booking.
    ShowEntryCardHook = [](int) { QFAIL("no card after a failed booking"); };
    // Every update of the invoice table fails, so setting the status fails after the entry has
    // been written.
    QVERIFY(f->exec(QStringLiteral("CREATE TRIGGER no_booking BEFORE UPDATE ON invoice FOR EACH "
                                   "ROW SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT='stopp'")));
    openOn(m, m->InvoiceTable, 1);
    const int entries = count(QStringLiteral("SELECT COUNT(*) FROM entries"));
    QVERIFY(!m->PostInvoiceEntry());
    QCOMPARE(f->prompt().messages, QStringList {QStringLiteral("Kunne ikke bokføre fakturaen.")});
    // The entry was rolled back with the failed status update.
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM entries")), entries);
    QCOMPARE(value(*f, QStringLiteral("invoice"), 1, QStringLiteral("status")).toString(),
             QStringLiteral("Ikke fakturert"));
    // Neither the invoice nor the entry is left half-made in the datasets.
    QCOMPARE(m->InvoiceTable->state(), Dataset::State::Browse);
    QCOMPARE(m->InvoiceTable->fieldByName(QStringLiteral("status")).asString(),
             QStringLiteral("Ikke fakturert"));
    QCOMPARE(m->EntriesTable->state(), Dataset::State::Browse);
}

// Runs the tests under QCoreApplication, with no GUI.
QTEST_GUILESS_MAIN(TestConversions)
#include "tst_conversions.moc"
