/*
 * Checks, per trade kind, the description table and the data-module behaviour built on it. The
 * description gives the head table, letter, link column and status list; the head dataset gets its
 * open filter and order from it; new heads get the first state; and titles and PDF names are built
 * from it. Several tests insert rows with deliberate case and space variants of states, to show
 * that the open filters, the list status filters and the closed-order test match spellings
 * exactly. The rest drive the global card state through the card calls and check the current-id
 * globals after each step: only one card is open at a time, item lines follow the open card, the
 * default VAT code follows the card that set it, and CurrentTradeKind makes its choice. init
 * builds a fresh fixture for every test function, and cleanup drops the card closers the tests
 * register.
 */
#include "DataModuleFixture.h"
#include "TestDatabase.h"
#include "TradeTestSupport.h"
#include "core/DataUnit.h"
#include "core/TradeKinds.h"
#include "platform/Dataset.h"
#include "trade/InvoiceList.h"
#include "trade/OfferData.h"
#include "trade/OrderList.h"
#include "trade/POData.h"

#include <QtTest>

using namespace TradeTest;

// Needed so TradeKind can be a QTest data column and be read back with QFETCH; without it
// addColumn<TradeKind> does not compile.
Q_DECLARE_METATYPE(TradeKind)

// The four kinds of trade document: letters, states, open filters and the current documents.
class TestTradeKinds : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void kinds_data();
    void kinds();
    void newHeadState_data();
    void newHeadState();
    void openFiltersCompareExactly_data();
    void openFiltersCompareExactly();
    void listStatusFiltersCompareExactly_data();
    void listStatusFiltersCompareExactly();
    void closedOrders_data();
    void closedOrders();
    void oneCardAtATime();
    void lineFollowsTheOpenCard();
    void defaultVatCode();
    void currentKind();

private:
    std::unique_ptr<DataModuleFixture> f;
    TDatabaseModule *m = nullptr;
};

// Runs before every test function, so each test starts from a newly built fixture. The module
// pointer is taken only after QVERIFY2 has passed, because a failed check returns from init before
// it is set.
void TestTradeKinds::init()
{
    f = std::make_unique<DataModuleFixture>();
    QVERIFY2(f->isValid(), qPrintable(f->error()));
    m = f->module();
}

// oneCardAtATime registers closers that capture a local list by reference. Setting every closer
// back to nullptr keeps a later test from calling into that destroyed list. The module pointer is
// cleared before the object that handed it out is reset.
void TestTradeKinds::cleanup()
{
    for (TradeKind kind : TradeKinds())
        SetTradeCardCloser(kind, nullptr);
    m = nullptr;
    f.reset();
}

// One row per kind. The states column is the expected length of the kind's status list, for
// example 10 for orders and 4 for offers.
void TestTradeKinds::kinds_data()
{
    QTest::addColumn<TradeKind>("kind");
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("letter");
    QTest::addColumn<QString>("link");
    QTest::addColumn<int>("states");
    QTest::addColumn<QString>("head");

    QTest::newRow("offer") << TradeKind::Offer << "offer"
                           << "T"
                           << "offerid" << 4 << "OfferTable";
    QTest::newRow("order") << TradeKind::Order << "orders"
                           << "O"
                           << "orderid" << 10 << "OrderTable";
    QTest::newRow("purchase order") << TradeKind::PO << "po"
                                    << "B"
                                    << "poid" << 9 << "POTable";
    QTest::newRow("invoice") << TradeKind::Invoice << "invoice"
                             << "F"
                             << "invoiceid" << 8 << "InvoiceTable";
}

void TestTradeKinds::kinds()
{
    QFETCH(TradeKind, kind);
    QFETCH(QString, table);
    QFETCH(QString, letter);
    QFETCH(QString, link);
    QFETCH(int, states);
    QFETCH(QString, head);
    // Held by reference, since every check below reads the same description for the fetched kind.
    const TradeKindInfo &info = TradeKindOf(kind);
    QCOMPARE(info.headTable, table);
    QCOMPARE(info.letter, letter);
    QCOMPARE(info.linkColumn, link);
    // The link column comes from itemsKind, not from the head table. For orders the head table is
    // "orders", but the link must be "order" + "id" = "orderid".
    QCOMPARE(info.itemsKind + QStringLiteral("id"), link);
    QCOMPARE(info.statuses->size(), states);
    // The first listed status must be the new state, and newHeadState depends on that.
    QCOMPARE(info.statuses->first(), info.newState);
    // The head dataset has to take its SQL filter from the description, so opening it lists only
    // what openFilter lets through.
    Dataset *ds = m->HeadTable(kind);
    QCOMPARE(ds->objectName(), head);
    QCOMPARE(ds->tableName(), table);
    QCOMPARE(ds->filterSql(), info.openFilter);
    QCOMPARE(ds->orderFields(), QStringLiteral("id"));
    // Title and PDF name are the letter followed by the number. For an invoice, "F" + "5127" gives
    // "F5127" and "F5127.PDF", with the extension in upper case.
    QCOMPARE(TradeDocumentTitle(kind, QStringLiteral("5127")), letter + QStringLiteral("5127"));
    QCOMPARE(TradeDocumentPdfName(kind, QStringLiteral("5127")),
             letter + QStringLiteral("5127.PDF"));
}

void TestTradeKinds::newHeadState_data()
{
    QTest::addColumn<TradeKind>("kind");
    // Each row is named after its head table, which keeps the row tags unique across kinds.
    for (TradeKind kind : TradeKinds())
        QTest::newRow(qPrintable(TradeKindOf(kind).headTable)) << kind;
}

// The data module's new-record rule gives a new head the kind's first state.
void TestTradeKinds::newHeadState()
{
    QFETCH(TradeKind, kind);
    Dataset *head = m->HeadTable(kind);
    m->TableOpen(head, false, false);
    // append must succeed and take the status the data module sets for a new record, before
    // anything else is written.
    QVERIFY(head->append());
    QCOMPARE(head->fieldByName(QStringLiteral("status")).asString(), TradeKindOf(kind).newState);
    // Cancelling drops the appended row, so nothing is posted.
    head->cancel();
}

void TestTradeKinds::openFiltersCompareExactly_data()
{
    QTest::addColumn<TradeKind>("kind");
    QTest::addColumn<QString>("state");
    QTest::addColumn<bool>("shown");

    // The expected results show two kinds of filter. Order and invoice rows are hidden only when
    // spelt exactly like an excluded state, so "ferdig", "Ferdig " and "KREDITNOTA" show. Offer
    // rows are shown only when spelt exactly like an included state, so "utsendt" is hidden.
    QTest::newRow("order Ferdig") << TradeKind::Order << "Ferdig" << false;
    QTest::newRow("order ferdig") << TradeKind::Order << "ferdig" << true;
    QTest::newRow("order 'Ferdig '") << TradeKind::Order << "Ferdig " << true;
    QTest::newRow("order Kontant") << TradeKind::Order << "Kontant" << false;
    QTest::newRow("order Kreditordre") << TradeKind::Order << "Kreditordre" << true;
    QTest::newRow("offer Utsendt") << TradeKind::Offer << "Utsendt" << true;
    QTest::newRow("offer utsendt") << TradeKind::Offer << "utsendt" << false;
    QTest::newRow("offer Tilsagn") << TradeKind::Offer << "Tilsagn" << false;
    QTest::newRow("purchase Betalt") << TradeKind::PO << "Betalt" << false;
    QTest::newRow("purchase Delvis mottatt") << TradeKind::PO << "Delvis mottatt" << true;
    QTest::newRow("invoice Kreditnota") << TradeKind::Invoice << "Kreditnota" << false;
    QTest::newRow("invoice KREDITNOTA") << TradeKind::Invoice << "KREDITNOTA" << true;
    QTest::newRow("invoice Forfalt") << TradeKind::Invoice << "Forfalt" << true;
}

void TestTradeKinds::openFiltersCompareExactly()
{
    QFETCH(TradeKind, kind);
    QFETCH(QString, state);
    QFETCH(bool, shown);
    const TradeKindInfo &info = TradeKindOf(kind);
    // Inserted straight into the head table with id 100, the id the locate below looks for.
    insertRow(*f, info.headTable, {{QStringLiteral("id"), 100}, {QStringLiteral("status"), state}});
    Dataset *head = m->HeadTable(kind);
    m->TableOpen(head, false, false);
    // locate finds the row only when the open filter applied by TableOpen lets its status through.
    QCOMPARE(head->locate(QStringLiteral("id"), 100), shown);
    // IsTradeStatus must agree with exact membership of the status list, so a case variant counts
    // only when it is listed as spelt.
    QCOMPARE(IsTradeStatus(kind, state), info.statuses->contains(state));
}

void TestTradeKinds::listStatusFiltersCompareExactly_data()
{
    QTest::addColumn<TradeKind>("kind");
    QTest::addColumn<QString>("filter");
    QTest::addColumn<bool>("pastDue");
    QTest::addColumn<QStringList>("states");
    QTest::addColumn<QStringList>("shown");

    // Fixed reference day passed to the invoice filter. Rows get a payment date of 2024-03-01 when
    // past due and 2024-04-01 when not, so they fall on either side of it.
    const QDate day(2024, 3, 15);
    const QStringList invoices = {"Fakturert",  "FAKTURERT",  "Betalt",         "betalt",
                                  "Purring",    "PURRING",    "Feil",           "feil",
                                  "Kreditnota", "kreditnota", "Ikke fakturert", "ikke fakturert"};
    // Each invoice row uses the same twelve states, and only the filter position, the past-due
    // flag and the expected survivors vary.
    auto invoice = [&](const char *tag, int position, bool pastDue, const QStringList &shown) {
        QTest::newRow(tag) << TradeKind::Invoice << InvoiceListFilterText(position, day, 0)
                           << pastDue << invoices << shown;
    };
    invoice("invoice Fakturert", InvoiceFilterInvoiced, false, {"Fakturert"});
    invoice("invoice Betalt", InvoiceFilterPaid, false, {"Betalt"});
    invoice("invoice Purring", InvoiceFilterReminded, false, {"Purring"});
    invoice("invoice Feil", InvoiceFilterFaulty, false, {"Feil"});
    invoice("invoice Ikke fakturert", InvoiceFilterNotInvoiced, false, {"Ikke fakturert"});
    // With every payment date after the reference day, only the exact "Fakturert" row counts as
    // outstanding.
    invoice("invoice Utestående, not due", InvoiceFilterOutstanding, false, {"Fakturert"});
    // Past due: every unpaid invoice but a credit note or a faulty one, spelt as the states are.
    QStringList dueShown = invoices;
    // The lower-case "feil" and "kreditnota" stay expected, so 10 of the 12 rows remain. "Betalt"
    // and "betalt" stay as well, because every inserted invoice has payd 0.
    dueShown.removeAll(QStringLiteral("Feil"));
    dueShown.removeAll(QStringLiteral("Kreditnota"));
    invoice("invoice Utestående, past due", InvoiceFilterOutstanding, true, dueShown);
    invoice("invoice Forfalt", InvoiceFilterOverdue, true, dueShown);
    // Not due, so the overdue filter must list nothing at all.
    invoice("invoice Forfalt, not due", InvoiceFilterOverdue, false, {});

    const QStringList orders = {"Ferdig", "FERDIG", "Pågående", "pågående", "Kontant", "kontant"};
    auto order = [&](const char *tag, int position, const QStringList &shown) {
        QTest::newRow(tag) << TradeKind::Order << OrderListFilterText(position, {}, 0) << false
                           << orders << shown;
    };
    order("order Ferdig", OrderFilterDone, {"Ferdig"});
    order("order Pågående", OrderFilterInProgress, {"Pågående"});
    order("order Kontant", OrderFilterCash, {"Kontant"});
    // Six states minus the exact "Ferdig" and "Kontant" leave "FERDIG", "Pågående", "pågående" and
    // "kontant", in insertion order.
    order("order Ikke ferdig", OrderFilterOpen, {"FERDIG", "Pågående", "pågående", "kontant"});

    const QStringList purchases = {"Ikke bestilt", "IKKE BESTILT",    "Bestilt",
                                   "bestilt",      "Alt mottatt",     "alt mottatt",
                                   "Faktura inn",  "Prisforespørsel", "prisforespørsel"};
    auto purchase = [&](const char *tag, int position, const QStringList &shown) {
        QTest::newRow(tag) << TradeKind::PO << POListFilterText(position, {}, 0) << false
                           << purchases << shown;
    };
    purchase("purchase Ikke bestilt", POFilterNotOrdered, {"Ikke bestilt"});
    // Only the exactly spelt states pass; "IKKE BESTILT" and "bestilt" drop out.
    purchase("purchase Ikke mottatt", POFilterNotReceived, {"Ikke bestilt", "Bestilt"});
    purchase("purchase Levert", POFilterReceived, {"Alt mottatt"});
    purchase("purchase Prisforespørsler", POFilterPriceRequests, {"Prisforespørsel"});
    purchase("purchase Ferdig til kontering", POFilterReadyForBooking,
             {"Alt mottatt", "Faktura inn"});

    const QStringList offers = {"Utsendt", "utsendt", "Tilsagn", "TILSAGN", "Avslått", "avslått"};
    auto offer = [&](const char *tag, int position, const QStringList &shown) {
        QTest::newRow(tag) << TradeKind::Offer << OfferListFilterText(position, 0, 0) << false
                           << offers << shown;
    };
    offer("offer Utsendt", OfferFilterSent, {"Utsendt"});
    offer("offer Tilsagn", OfferFilterAccepted, {"Tilsagn"});
    offer("offer Avslått", OfferFilterRefused, {"Avslått"});
}

// Every list's status filter shows a row only when its status is spelt as the state is.
void TestTradeKinds::listStatusFiltersCompareExactly()
{
    QFETCH(TradeKind, kind);
    QFETCH(QString, filter);
    QFETCH(bool, pastDue);
    QFETCH(QStringList, states);
    QFETCH(QStringList, shown);
    const TradeKindInfo &info = TradeKindOf(kind);
    // Emptying the head table first means only the rows inserted here can be listed.
    QVERIFY(f->exec(QStringLiteral("DELETE FROM `%1`").arg(info.headTable)));
    // Ids rise from 100 in the order of the states. The head orders by id, as the kinds test
    // checks, so the fetched order matches the expected list.
    int id = 100;
    for (const QString &state : states) {
        QVariantMap row = {{QStringLiteral("id"), id++}, {QStringLiteral("status"), state}};
        // Only the invoice filters look at payment, so only invoice rows get payd and a payment
        // date on the chosen side of the reference day.
        if (kind == TradeKind::Invoice) {
            row.insert(QStringLiteral("payd"), 0);
            row.insert(QStringLiteral("paymentdate"),
                       pastDue ? QDate(2024, 3, 1) : QDate(2024, 4, 1));
        }
        insertRow(*f, info.headTable, row);
    }
    Dataset *head = m->HeadTable(kind);
    m->TableOpen(head, false, false);
    // The expected lists include states the open filter hides, such as the order state "Ferdig",
    // so the list filter must stand in place of the open filter.
    head->setFilterSql(filter);
    // Fetches every row, so fetchedCount covers them all before they are read by index.
    head->fetchAll();
    QStringList listed;
    // The status column index is looked up once and reused for every row.
    const int column = head->fieldByName(QStringLiteral("status")).index();
    for (int row = 0; row < head->fetchedCount(); ++row)
        listed << head->valueAt(row, column).toString();
    QCOMPARE(listed, shown);
}

void TestTradeKinds::closedOrders_data()
{
    QTest::addColumn<QString>("state");
    QTest::addColumn<bool>("closed");

    // Only exact spellings are closed. The rows below include lower-case "faktura" and "Ferdig "
    // with a trailing space, both expected open.
    for (const char *s : {"Faktura", "Balanse", "Ferdig", "Kreditordre"})
        QTest::newRow(s) << QString::fromUtf8(s) << true;
    for (const char *s : {"Kontant", "Ikke startet", "Pågående", "faktura", "Ferdig "})
        QTest::newRow(s) << QString::fromUtf8(s) << false;
}

void TestTradeKinds::closedOrders()
{
    QFETCH(QString, state);
    QFETCH(bool, closed);
    // The plain status check and the data module's check on the open order row must agree for
    // every state.
    QCOMPARE(IsClosedOrderStatus(state), closed);
    // Order 1 is rewritten in SQL first, so the reopened card reads the new status.
    QVERIFY(f->exec(QStringLiteral("UPDATE orders SET status='%1' WHERE id=1").arg(state)));
    openOn(m, m->OrderTable, 1);
    QCOMPARE(m->IsOrderClosed(), closed);
}

void TestTradeKinds::oneCardAtATime()
{
    QStringList closed;
    for (TradeKind kind : TradeKinds())
        SetTradeCardCloser(kind, [&closed, kind] { closed << TradeKindOf(kind).headTable; });
    TradeCardShown(TradeKind::Invoice, 1);
    QCOMPARE(CurrentInvoiceId, 1);
    // Showing a card runs the closers of every other kind in TradeKinds order and skips the kind
    // shown.
    QCOMPARE(closed, (QStringList {"offer", "orders", "po"}));
    closed.clear();
    TradeCardShown(TradeKind::Order, 2);
    QCOMPARE(closed, (QStringList {"offer", "po", "invoice"}));
    QCOMPARE(CurrentOrderId, 2);
    // Showing the order card closes the invoice card and sets its current id back to 0.
    QCOMPARE(CurrentInvoiceId, 0);
    // A row change on the open card moves only that card's current id.
    TradeCardRowChanged(TradeKind::Order, 3);
    QCOMPARE(CurrentOrderId, 3);
    closed.clear();
    ClosePOForm();
    // Closing the purchase-order form runs its closer and leaves the order's current id alone.
    QCOMPARE(closed, QStringList {"po"});
    QCOMPARE(CurrentOrderId, 3);
    CloseOrderForm();
    QCOMPARE(CurrentOrderId, 0);
}

// Opening the order card while the invoice card is open: a line added afterwards belongs to
// the order only.
void TestTradeKinds::lineFollowsTheOpenCard()
{
    // Both cards are shown for document 1, so a line wrongly linked to the invoice would carry
    // invoiceid 1 and be caught.
    TradeCardShown(TradeKind::Invoice, 1);
    TradeCardShown(TradeKind::Order, 1);
    m->OpenDocumentItems(QStringLiteral("order"), 1);
    m->TableOpen(m->ProductTable, false, false);
    QVERIFY(m->AddProductToItems(1, true));
    const int id = m->ItemsQuery->fieldByName(QStringLiteral("id")).asInteger();
    // Read back from the items table, not from the dataset, to check what was actually stored.
    QCOMPARE(value(*f, QStringLiteral("items"), id, QStringLiteral("orderid")).toInt(), 1);
    QCOMPARE(value(*f, QStringLiteral("items"), id, QStringLiteral("invoiceid")).toInt(), 0);
}

void TestTradeKinds::defaultVatCode()
{
    // Offer and purchase order get different VAT codes, 2 and 3, so the result shows which head
    // set the default.
    QVERIFY(f->exec(QStringLiteral("UPDATE offer SET vatcode=2 WHERE id=1")));
    QVERIFY(f->exec(QStringLiteral("UPDATE po SET vatcode=3 WHERE id=1")));
    openOn(m, m->OfferTable, 1);
    openOn(m, m->POTable, 1);
    ApplyHeadVatCode(TradeKind::Offer);
    QCOMPARE(DefaultVatCode, 2);
    ApplyHeadVatCode(TradeKind::PO); // the purchase-order card does not set it
    QCOMPARE(DefaultVatCode, 2);
    // Closing a card that never set the default leaves it as it is.
    TradeCardClosed(TradeKind::PO);
    QCOMPARE(DefaultVatCode, 2);
    TradeCardClosed(TradeKind::Offer);
    // Closing the card that set the default puts it back to 0.
    QCOMPARE(DefaultVatCode, 0);
}

void TestTradeKinds::currentKind()
{
    TradeKind kind = TradeKind::Offer;
    // Returns false before any current id is set in this test.
    QVERIFY(!CurrentTradeKind(&kind));
    CurrentInvoiceId = 4;
    CurrentOfferId = 5;
    // With invoice 4 and offer 5 both set, the expected kind is Offer. Setting purchase order 6 as
    // well then turns it to PO.
    QVERIFY(CurrentTradeKind(&kind));
    QCOMPARE(kind, TradeKind::Offer);
    CurrentPOId = 6;
    QVERIFY(CurrentTradeKind(&kind));
    QCOMPARE(kind, TradeKind::PO);
}

// Uses QCoreApplication, so the tests run without a GUI application.
QTEST_GUILESS_MAIN(TestTradeKinds)
#include "tst_tradekinds.moc"
