#include "DataModuleFixture.h"
#include "TestDatabase.h"
#include "TradeTestSupport.h"
#include "core/DataUnit.h"
#include "platform/Dataset.h"
#include "trade/TradeKinds.h"

#include <QtTest>

using namespace TradeTest;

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

void TestTradeKinds::init()
{
    f = std::make_unique<DataModuleFixture>();
    QVERIFY2(f->isValid(), qPrintable(f->error()));
    m = f->module();
}

void TestTradeKinds::cleanup()
{
    for (TradeKind kind : TradeKinds())
        SetTradeCardCloser(kind, nullptr);
    m = nullptr;
    f.reset();
}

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
    const TradeKindInfo &info = TradeKindOf(kind);
    QCOMPARE(info.headTable, table);
    QCOMPARE(info.letter, letter);
    QCOMPARE(info.linkColumn, link);
    QCOMPARE(info.itemsKind + QStringLiteral("id"), link);
    QCOMPARE(info.statuses->size(), states);
    QCOMPARE(info.statuses->first(), info.newState);
    Dataset *ds = m->HeadTable(kind);
    QCOMPARE(ds->objectName(), head);
    QCOMPARE(ds->tableName(), table);
    QCOMPARE(ds->filterSql(), info.openFilter);
    QCOMPARE(ds->orderFields(), QStringLiteral("id"));
    QCOMPARE(TradeDocumentTitle(kind, QStringLiteral("5127")), letter + QStringLiteral("5127"));
    QCOMPARE(TradeDocumentPdfName(kind, QStringLiteral("5127")),
             letter + QStringLiteral("5127.PDF"));
}

void TestTradeKinds::newHeadState_data()
{
    QTest::addColumn<TradeKind>("kind");
    for (TradeKind kind : TradeKinds())
        QTest::newRow(qPrintable(TradeKindOf(kind).headTable)) << kind;
}

// The data module's new-record rule gives a new head the kind's first state.
void TestTradeKinds::newHeadState()
{
    QFETCH(TradeKind, kind);
    Dataset *head = m->HeadTable(kind);
    m->TableOpen(head, false, false);
    QVERIFY(head->append());
    QCOMPARE(head->fieldByName(QStringLiteral("status")).asString(), TradeKindOf(kind).newState);
    head->cancel();
}

void TestTradeKinds::openFiltersCompareExactly_data()
{
    QTest::addColumn<TradeKind>("kind");
    QTest::addColumn<QString>("state");
    QTest::addColumn<bool>("shown");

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
    insertRow(*f, info.headTable, {{QStringLiteral("id"), 100}, {QStringLiteral("status"), state}});
    Dataset *head = m->HeadTable(kind);
    m->TableOpen(head, false, false);
    QCOMPARE(head->locate(QStringLiteral("id"), 100), shown);
    QCOMPARE(IsTradeStatus(kind, state), info.statuses->contains(state));
}

void TestTradeKinds::closedOrders_data()
{
    QTest::addColumn<QString>("state");
    QTest::addColumn<bool>("closed");

    for (const char *s : {"Faktura", "Balanse", "Ferdig", "Kreditordre"})
        QTest::newRow(s) << QString::fromUtf8(s) << true;
    for (const char *s : {"Kontant", "Ikke startet", "Pågående", "faktura", "Ferdig "})
        QTest::newRow(s) << QString::fromUtf8(s) << false;
}

void TestTradeKinds::closedOrders()
{
    QFETCH(QString, state);
    QFETCH(bool, closed);
    QCOMPARE(IsClosedOrderStatus(state), closed);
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
    QCOMPARE(closed, (QStringList {"offer", "orders", "po"}));
    closed.clear();
    TradeCardShown(TradeKind::Order, 2);
    QCOMPARE(closed, (QStringList {"offer", "po", "invoice"}));
    QCOMPARE(CurrentOrderId, 2);
    QCOMPARE(CurrentInvoiceId, 0);
    TradeCardRowChanged(TradeKind::Order, 3);
    QCOMPARE(CurrentOrderId, 3);
    closed.clear();
    ClosePOForm();
    QCOMPARE(closed, QStringList {"po"});
    QCOMPARE(CurrentOrderId, 3);
    CloseOrderForm();
    QCOMPARE(CurrentOrderId, 0);
}

// Opening the order card while the invoice card is open: a line added afterwards belongs to
// the order only.
void TestTradeKinds::lineFollowsTheOpenCard()
{
    TradeCardShown(TradeKind::Invoice, 1);
    TradeCardShown(TradeKind::Order, 1);
    m->OpenDocumentItems(QStringLiteral("order"), 1);
    m->TableOpen(m->ProductTable, false, false);
    QVERIFY(m->AddProductToItems(1, true));
    const int id = m->ItemsQuery->fieldByName(QStringLiteral("id")).asInteger();
    QCOMPARE(value(*f, QStringLiteral("items"), id, QStringLiteral("orderid")).toInt(), 1);
    QCOMPARE(value(*f, QStringLiteral("items"), id, QStringLiteral("invoiceid")).toInt(), 0);
}

void TestTradeKinds::defaultVatCode()
{
    QVERIFY(f->exec(QStringLiteral("UPDATE offer SET vatcode=2 WHERE id=1")));
    QVERIFY(f->exec(QStringLiteral("UPDATE po SET vatcode=3 WHERE id=1")));
    openOn(m, m->OfferTable, 1);
    openOn(m, m->POTable, 1);
    ApplyHeadVatCode(TradeKind::Offer);
    QCOMPARE(DefaultVatCode, 2);
    ApplyHeadVatCode(TradeKind::PO); // the purchase-order card does not set it
    QCOMPARE(DefaultVatCode, 2);
    TradeCardClosed(TradeKind::PO);
    QCOMPARE(DefaultVatCode, 2);
    TradeCardClosed(TradeKind::Offer);
    QCOMPARE(DefaultVatCode, 0);
}

void TestTradeKinds::currentKind()
{
    TradeKind kind = TradeKind::Offer;
    QVERIFY(!CurrentTradeKind(&kind));
    CurrentInvoiceId = 4;
    CurrentOfferId = 5;
    QVERIFY(CurrentTradeKind(&kind));
    QCOMPARE(kind, TradeKind::Offer);
    CurrentPOId = 6;
    QVERIFY(CurrentTradeKind(&kind));
    QCOMPARE(kind, TradeKind::PO);
}

QTEST_GUILESS_MAIN(TestTradeKinds)
#include "tst_tradekinds.moc"
