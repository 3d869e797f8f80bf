/*
 * Checks, one data row per window, whether each of four trade print windows shows maximised, and
 * that a close followed by a second show keeps that state. init() opens the invoice, order and
 * offer tables before any window is built. cleanup() deletes all four global print forms before
 * the fixture goes, and the test never calls anything else.
 */
#include "DataModuleFixture.h"
#include "TestDatabase.h"

#include "core/DataUnit.h"
#include "platform/Dataset.h"
#include "trade/ui/InvoicePrint.h"
#include "trade/ui/OfferPrint.h"
#include "trade/ui/OrderPrint.h"

#include <QtTest>

// How the trade documents' print windows open: "Fakturautskrift" fills the screen, the order
// and offer print windows keep their own size.
class TestPrintWindowStates : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void opened_data();
    void opened();

private:
    std::unique_ptr<DataModuleFixture> f;
};

void TestPrintWindowStates::init()
{
    f = std::make_unique<DataModuleFixture>();
    QVERIFY2(f->isValid(), qPrintable(f->error()));
    TDatabaseModule *m = f->module();
    // The three document tables are open before any print window is built.
    m->TableOpen(m->InvoiceTable, false, false);
    m->TableOpen(m->OrderTable, false, false);
    m->TableOpen(m->OfferTable, false, false);
}

void TestPrintWindowStates::cleanup()
{
    delete InvoicePrintForm;
    delete OrderPrintForm;
    delete OrderDeliveryPrintForm;
    delete OfferPrintForm;
    f.reset();
}

void TestPrintWindowStates::opened_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<bool>("maximised");
    QTest::newRow("Fakturautskrift") << "invoice" << true;
    QTest::newRow("Ordreutskrift") << "order" << false;
    QTest::newRow("Ordrelevering") << "delivery" << false;
    QTest::newRow("Tilbudsutskrift") << "offer" << false;
}

void TestPrintWindowStates::opened()
{
    QFETCH(QString, window);
    QFETCH(bool, maximised);
    QWidget *w = nullptr;
    // Every window name other than the three matched here goes to the offer print window.
    if (window == QLatin1String("invoice"))
        w = EnsureInvoicePrintForm();
    else if (window == QLatin1String("order"))
        w = EnsureOrderPrintForm();
    else if (window == QLatin1String("delivery"))
        w = EnsureOrderDeliveryPrintForm();
    else
        w = EnsureOfferPrintForm();
    QVERIFY(w);
    w->show();
    QVERIFY(w->isVisible());
    // isMaximized() is read right after show(), so the window must take its state as it opens.
    QCOMPARE(w->isMaximized(), maximised);
    // And again after a close: the placement saved keeps it so.
    w->close();
    w->show();
    QCOMPARE(w->isMaximized(), maximised);
    w->close();
}

QTEST_MAIN(TestPrintWindowStates)
#include "tst_printwindowstates.moc"
