#include "DataModuleFixture.h"
#include "TestDatabase.h"
#include "TradeTestSupport.h"
#include "core/DataUnit.h"
#include "core/TradeKinds.h"
#include "platform/Dataset.h"

#include <QtTest>

using namespace TradeTest;

// An invoice's totals follow its lines only while it has not been sent: a booked invoice keeps
// the totals its booking used, whoever recalculates (the card, a print, a copy or a reminder).
class TestInvoiceTotals : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void storedStatusDecides_data();
    void storedStatusDecides();
    void unsavedStatusChangeStillStores();
    void bookedInvoiceShowsTheDiscount();

private:
    int makeInvoice(const QString &status);
    std::unique_ptr<DataModuleFixture> f;
    TDatabaseModule *m = nullptr;
};

void TestInvoiceTotals::init()
{
    f = std::make_unique<DataModuleFixture>();
    QVERIFY2(f->isValid(), qPrintable(f->error()));
    m = f->module();
}

void TestInvoiceTotals::cleanup()
{
    m = nullptr;
    f.reset();
}

// Invoice 100 with stored totals of 100.00 (VAT 25.00) and one line that was changed to
// 2 x 75 after they were stored.
int TestInvoiceTotals::makeInvoice(const QString &status)
{
    const int id = insertRow(*f, QStringLiteral("invoice"),
                             {{QStringLiteral("id"), 100},
                              {QStringLiteral("ordernumber"), QStringLiteral("5100")},
                              {QStringLiteral("status"), status},
                              {QStringLiteral("companyid"), 7},
                              {QStringLiteral("projectid"), 3},
                              {QStringLiteral("object_tag"), 0},
                              {QStringLiteral("pricelock"), 0},
                              {QStringLiteral("vatcode"), 0},
                              {QStringLiteral("ordertotal"), 100},
                              {QStringLiteral("ordercost"), 40},
                              {QStringLiteral("orderVAT"), 25},
                              {QStringLiteral("profit"), 60}});
    insertLine(*f, QStringLiteral("invoiceid"), id, {75, 2, 0, 0, 20, 0});
    openOn(m, m->InvoiceTable, id);
    return id;
}

void TestInvoiceTotals::storedStatusDecides_data()
{
    QTest::addColumn<QString>("status");
    QTest::addColumn<bool>("stored");

    QTest::newRow("not sent") << QStringLiteral("Ikke fakturert") << true;
    for (const char *status :
         {"Fakturert", "Betalt", "Forfalt", "Purring", "Feil", "Kreditnota", "Kreditert"})
        QTest::newRow(status) << QString::fromUtf8(status) << false;
}

void TestInvoiceTotals::storedStatusDecides()
{
    QFETCH(QString, status);
    QFETCH(bool, stored);
    const int id = makeInvoice(status);
    QCOMPARE(m->InvoiceTotalsMayBeStored(), stored);
    // Both ways in: the print's and the item-line menu's.
    QVERIFY(m->RecalcInvoiceTotals());
    QVERIFY(m->RecalcTotals(TradeKind::Invoice));
    const double total =
            value(*f, QStringLiteral("invoice"), id, QStringLiteral("ordertotal")).toDouble();
    QCOMPARE(total, stored ? 150.0 : 100.0);
    QCOMPARE(value(*f, QStringLiteral("invoice"), id, QStringLiteral("orderVAT")).toDouble(),
             stored ? 37.5 : 25.0);
    QCOMPARE(m->InvoiceTable->fieldByName(QStringLiteral("ordertotal")).asFloat(), total);
    // The lines are shown either way, the first one current; a booked invoice's lines are
    // not written (not stamped with the head's project).
    QCOMPARE(ItemsWhere, QStringLiteral("invoiceid=100"));
    QCOMPARE(m->ItemsQuery->recordCount(), 1);
    QCOMPARE(m->ItemsQuery->recNo(), 1);
    QCOMPARE(f->scalar(QStringLiteral("SELECT COUNT(*) FROM items WHERE invoiceid=100 AND "
                                      "projectid=3"))
                     .toInt(),
             stored ? 1 : 0);
}

void TestInvoiceTotals::unsavedStatusChangeStillStores()
{
    const int id = makeInvoice(QStringLiteral("Ikke fakturert"));
    QVERIFY(m->InvoiceTable->edit());
    m->InvoiceTable->fieldByName(QStringLiteral("status")).setAsString(QStringLiteral("Fakturert"));
    QVERIFY(m->InvoiceTotalsMayBeStored());
    QVERIFY(m->RecalcInvoiceTotals());
    QCOMPARE(value(*f, QStringLiteral("invoice"), id, QStringLiteral("ordertotal")).toDouble(),
             150.0);
    // Booked by another workstation meanwhile: this one no longer stores.
    QVERIFY(f->exec(QStringLiteral("UPDATE invoice SET status='Fakturert', ordertotal=100 "
                                   "WHERE id=100")));
    QVERIFY(!m->InvoiceTotalsMayBeStored());
}

void TestInvoiceTotals::bookedInvoiceShowsTheDiscount()
{
    makeInvoice(QStringLiteral("Betalt"));
    insertLine(*f, QStringLiteral("invoiceid"), 100, {10, 1, 5, 0, 0, 0});
    ItemsHaveDiscount = false;
    QVERIFY(m->RecalcInvoiceTotals());
    QVERIFY(DocumentHasDiscount);
    QCOMPARE(m->ItemsQuery->recordCount(), 2);
    QCOMPARE(value(*f, QStringLiteral("invoice"), 100, QStringLiteral("ordertotal")).toDouble(),
             100.0);
}

QTEST_MAIN(TestInvoiceTotals)
#include "tst_invoicetotals.moc"
