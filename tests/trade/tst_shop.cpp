/*
 * Exercises the counter-sale code of the trade module: quick-key and EAN entry, sale numbers taken
 * per database connection, cash and card payment, the write right on stock, the two sale windows,
 * the cash report and the receipt-printer setup. Each test gets a new DataModuleFixture from init,
 * with m pointing at its module, and init seeds product 1001's stock and quick key 1 in the
 * settings store. cleanup deletes every sale window, releases the sale number held in sale and
 * clears the globals the shop code reads before the fixture goes. Outcomes are read straight from
 * the items and product tables through f->scalar. User-facing text is checked through the
 * fixture's recorded prompt messages and questions.
 */
#include "DataModuleFixture.h"
#include "NextModal.h"
#include "ServerLog.h"
#include "TestDatabase.h"
#include "TradeTestSupport.h"

#include "admin/Ravlo4Import.h"
#include "core/AccessRights.h"
#include "core/BasicRoutines.h"
#include "core/DataUnit.h"
#include "core/DateUnit.h"
#include "core/LogonState.h"
#include "core/SettingsStore.h"
#include "core/ui/CaptionPanel.h"
#include "platform/Dataset.h"
#include "platform/DatasetModel.h"
#include "printing/PrintEngine.h"
#include "printing/ui/PrintPreview.h"
#include "projects/CalendarReg.h"
#include "projects/ui/CalendarPopup.h"
#include "registers/ProductList.h"
#include "trade/OrderData.h"
#include "trade/OrderImports.h"
#include "trade/Shop.h"
#include "trade/ShopReport.h"
#include "trade/ui/ItemsAdd.h"
#include "trade/ui/ItemsGrid.h"
#include "trade/ui/Shop.h"
#include "trade/ui/ShopCashier.h"
#include "trade/ui/ShopCashierSetup.h"
#include "trade/ui/ShopReport.h"
#include "trade/ui/SmallPrinterSetup.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

using namespace TradeTest;

// Counter sales on the seed business: quick keys, EANs, sale numbers, payment, the two sale
// windows and the cash report's recording.
class TestShop : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Qt Test runs init before every test function, cleanup after each one and cleanupTestCase
    // once after the last.
    void init();
    void cleanup();
    void cleanupTestCase();

    void quickKey_data();
    void quickKey();
    void eanEntry();
    void cashierEan_data();
    void cashierEan();
    void newSaleOnTwoConnections();
    void newSaleShownWithoutReading();
    void payment_data();
    void payment();
    void paymentRefusedWithoutRight();
    void stockRoutesNeedWriteRightOnStock_data();
    void stockRoutesNeedWriteRightOnStock();
    void failingPaymentKeepsSale();
    void failedReceiptAfterPayment();
    void cashierStates();
    void newSaleAfterPaidSaleEmptiesTheGridOnce();
    void shopFormStatesAndCancel();
    void cancelWithoutLines();
    void report_data();
    void report();
    void reportWindow();
    void noSaleShowsNoLines_data();
    void noSaleShowsNoLines();
    void reportPreview_data();
    void reportPreview();
    void cashierSetup();
    void receiptPrinterSetup();

private:
    // The helpers work through the fixture built in init, so they are only usable between init and
    // cleanup.
    void setKey(int n, const QString &vat, const QString &defaultSum, const QString &cost);
    int newSale();
    QVariant lineValue(int usertag, const QString &column);
    double stock(const QString &code);
    void addSaleLine(int usertag, const QString &header, double sumWithoutVat, double count,
                     const QDate &date);
    // Rebuilt in every init and reset last in cleanup; m is taken from it, so m is cleared first
    // and never outlives the fixture.
    std::unique_ptr<DataModuleFixture> f;
    TDatabaseModule *m = nullptr;
    // Sale number taken by newSale; cleanup releases it, and newSaleOnTwoConnections shows that a
    // released number can be taken again.
    ShopSaleNumber sale;
};

void TestShop::init()
{
    f = std::make_unique<DataModuleFixture>();
    QVERIFY2(f->isValid(), qPrintable(f->error()));
    m = f->module();
    // Clears any product filter so the product table covers every product; eanEntry later sets a
    // filter of its own.
    m->ProductTable->setFilterSql(QString());
    m->TableOpen(m->ProductTable, false, false);
    // Product 1001 starts at 50 in stock in each test, the base the payment tests compare 49 (one
    // unit sold) and 50 (nothing moved) against.
    QVERIFY(f->exec(QStringLiteral("UPDATE product SET instock=50 WHERE productcode='1001'")));
    // Quick key 1 sells product type DIV under the text Diverse; setKey then gives it VAT code 0,
    // no default sum and a cost mark-up of 25, which quickKey rows overwrite.
    RegWriteString(QStringLiteral("CashType1"), QStringLiteral("DIV"));
    RegWriteString(QStringLiteral("CashString1"), QStringLiteral("Diverse"));
    setKey(1, QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("25"));
    // Receipt printing is off by default, so paying tries no printer; failedReceiptAfterPayment
    // turns it on for itself.
    RegWriteBool(QStringLiteral("PrintBong"), false);
}

void TestShop::cleanup()
{
    // Deleting a null pointer does nothing, so windows a test never opened need no check.
    delete ShopCashierForm;
    delete ShopForm;
    delete ItemsAddForm;
    delete ShopCashierSetupForm;
    delete ShopReportForm;
    delete SmallPrinterSetupForm;
    sale.release();
    // Globals read by the shop code; cleared so a sale tag, open order or project, or items filter
    // from one test does not carry into the next.
    NewItemsUserTag = 0;
    CurrentOrderId = CurrentProjectId = CurrentSubProjectId = 0;
    ItemsWhere.clear();
    // m points into the fixture's module, so it is cleared before the fixture is reset.
    m = nullptr;
    f.reset();
}

void TestShop::cleanupTestCase()
{
    ServerLog::switchOff();
}

void TestShop::setKey(int n, const QString &vat, const QString &defaultSum, const QString &cost)
{
    // Each setting name gets the key's number appended: n=1 writes CashVAT1, CashDefaultSum1 and
    // CashCostPercent1. Values are strings as typed in the setup window, so a default sum such as
    // "62,50" uses a decimal comma.
    const QString k = QString::number(n);
    RegWriteString(QStringLiteral("CashVAT") + k, vat);
    RegWriteString(QStringLiteral("CashDefaultSum") + k, defaultSum);
    RegWriteString(QStringLiteral("CashCostPercent") + k, cost);
}

int TestShop::newSale()
{
    // Floor 0 sets no lower bound on the number; ShowShopSale then loads that sale's lines into
    // the module's items query, where ShopQuickKeyAdd and ShopAddByEan add to it.
    const int number = sale.take(m->MyConnection, 0);
    ShowShopSale(m, number);
    return number;
}

QVariant TestShop::lineValue(int usertag, const QString &column)
{
    // Reads one column of a sale's first line, ordered by id; a sale's lines carry the sale number
    // as usertag.
    return f->scalar(QStringLiteral("SELECT `%1` FROM items WHERE usertag=%2 ORDER BY id LIMIT 1")
                             .arg(column)
                             .arg(usertag));
}

double TestShop::stock(const QString &code)
{
    // Stock of one product by code, read directly from the table rather than through the module's
    // product table.
    return f->scalar(QStringLiteral("SELECT instock FROM product WHERE productcode='%1'").arg(code))
            .toDouble();
}

void TestShop::quickKey_data()
{
    // Each row gives the entry typed before quick key 1, key 1's VAT code, default sum and cost
    // mark-up, then whether a line is added and that line's price, count, cost and sum with VAT.
    // The first row traced: "125*2" is 125 with VAT per unit times 2; at 25 % the price is 125 /
    // 1.25 = 100 without VAT, the sum is 250, and a mark-up of 25 gives a cost of 100 / 1.25 = 80.
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("vat");
    QTest::addColumn<QString>("defaultSum");
    QTest::addColumn<QString>("costPercent");
    QTest::addColumn<bool>("added");
    QTest::addColumn<double>("price");
    QTest::addColumn<double>("count");
    QTest::addColumn<double>("cost");
    QTest::addColumn<double>("sumVat");
    // Code 1 is 15 %, code 2 12 %, code 4 0 % in the seed's rates.
    QTest::newRow("amount and count, 25 %, mark-up 25")
            << "125*2"
            << "0"
            << "0"
            << "25" << true << 100.0 << 2.0 << 80.0 << 250.0;
    // An amount with no count counts 1: price 125 / 1.25 = 100, sum 125; with mark-up 0 the cost
    // stays 0.
    QTest::newRow("amount alone") << "125"
                                  << "0"
                                  << "0"
                                  << "0" << true << 100.0 << 1.0 << 0.0 << 125.0;
    // A star with no amount takes the default sum per unit: 62,50 / 1.25 = 50 without VAT, times 2
    // gives a sum of 125.
    QTest::newRow("star and count take the default sum")
            << "*2"
            << "0"
            << "62,50"
            << "0" << true << 50.0 << 2.0 << 0.0 << 125.0;
    // An empty entry takes the default sum once: price 50, count 1, sum 62.5.
    QTest::newRow("empty takes the default sum") << ""
                                                 << "0"
                                                 << "62,50"
                                                 << "0" << true << 50.0 << 1.0 << 0.0 << 62.5;
    // Text that is no amount falls back to the default sum 25: price 25 / 1.25 = 20.
    QTest::newRow("unreadable amount takes the default sum")
            << "abc"
            << "0"
            << "25"
            << "0" << true << 20.0 << 1.0 << 0.0 << 25.0;
    // Nothing typed and a default sum of 0: no line is added and, as quickKey checks, no message
    // is shown.
    QTest::newRow("nothing typed, no default sum") << ""
                                                   << "0"
                                                   << "0"
                                                   << "0" << false << 0.0 << 0.0 << 0.0 << 0.0;
    // A count after the star that is no number: no line, and exactly one message about the count.
    QTest::newRow("count that is no number") << "125*x"
                                             << "0"
                                             << "0"
                                             << "0" << false << 0.0 << 0.0 << 0.0 << 0.0;
    // VAT code 7 lies outside the codes 0 to 4 and is charged like code 0 here: 125 with VAT gives
    // price 100.
    QTest::newRow("VAT code outside 0-4 is taxed at 25 %")
            << "125"
            << "7"
            << "0"
            << "0" << true << 100.0 << 1.0 << 0.0 << 125.0;
    // A negative mark-up leaves the cost at 0, the same as a mark-up of 0.
    QTest::newRow("negative mark-up leaves the cost")
            << "125"
            << "0"
            << "0"
            << "-10" << true << 100.0 << 1.0 << 0.0 << 125.0;
}

void TestShop::quickKey()
{
    QFETCH(QString, entry);
    QFETCH(QString, vat);
    QFETCH(QString, defaultSum);
    QFETCH(QString, costPercent);
    QFETCH(bool, added);
    // Key 1 is rewritten from the row before the sale starts, so each row sees only its own
    // settings.
    setKey(1, vat, defaultSum, costPercent);
    const int number = newSale();
    // Starts at -1 so a missing write is visible; on rows that add a line it must end equal to
    // sumVat.
    double lineSum = -1;
    const ShopKeyStep step = ShopQuickKeyAdd(m, 1, entry, &lineSum);
    const int lines =
            f->scalar(QStringLiteral("SELECT COUNT(*) FROM items WHERE usertag=%1").arg(number))
                    .toInt();
    // Rows that add nothing expect one message for a bad count and none for an empty entry without
    // a default sum.
    if (!added) {
        QVERIFY(step != ShopKeyStep::Added);
        QCOMPARE(lines, 0);
        QCOMPARE(f->prompt().messages.size(), entry.contains(QLatin1Char('x')) ? 1 : 0);
        if (entry.contains(QLatin1Char('x')))
            QCOMPARE(f->prompt().messages.first(), QStringLiteral("Antall må være et tall."));
        return;
    }
    QFETCH(double, price);
    QFETCH(double, count);
    QFETCH(double, cost);
    QFETCH(double, sumVat);
    QCOMPARE(step, ShopKeyStep::Added);
    QCOMPARE(lines, 1);
    // The line stores the price without VAT and the cost the mark-up gives; product code and text
    // come from key 1's type and text settings.
    QCOMPARE(lineValue(number, QStringLiteral("price")).toDouble(), price);
    QCOMPARE(lineValue(number, QStringLiteral("itemcount")).toDouble(), count);
    QCOMPARE(lineValue(number, QStringLiteral("cost")).toDouble(), cost);
    QCOMPARE(lineValue(number, QStringLiteral("productcode")).toString(), QStringLiteral("DIV"));
    QCOMPARE(lineValue(number, QStringLiteral("producttext")).toString(),
             QStringLiteral("Diverse"));
    // Both the sum handed back by ShopQuickKeyAdd and the sale total are with VAT, and they agree
    // because the new sale has only this line: 250 for "125*2".
    QCOMPARE(lineSum, sumVat);
    QCOMPARE(ShopSaleTotal(m), sumVat);
}

void TestShop::eanEntry()
{
    // No order open, so the line belongs to the sale alone.
    CurrentOrderId = 0;
    const int number = newSale();
    // The product table is filtered to another product, yet the EAN still finds product 1001, so
    // the lookup does not depend on the table's current filter.
    m->ProductTable->setFilterSql(QStringLiteral("productcode='1004'"));
    QVERIFY(ShopAddByEan(m, QStringLiteral("7033810100151")));
    // An unknown EAN returns false and adds no line, so the count below stays at 1.
    QVERIFY(!ShopAddByEan(m, QStringLiteral("0000000000000")));
    QCOMPARE(f->scalar(QStringLiteral("SELECT COUNT(*) FROM items WHERE usertag=%1").arg(number))
                     .toInt(),
             1);
    QCOMPARE(lineValue(number, QStringLiteral("productcode")).toString(), QStringLiteral("1001"));
    QCOMPARE(lineValue(number, QStringLiteral("itemcount")).toDouble(), 1.0);
    // Product 1001's line is priced, so the total with VAT is above zero.
    QVERIFY(ShopSaleTotal(m) > 0);
}

void TestShop::cashierEan_data()
{
    // Each row: the text typed in the cashier's entry field, the lines the sale should then hold
    // and the exact messages shown. The third row shows the code is trimmed before the lookup and
    // in the message.
    QTest::addColumn<QString>("ean");
    QTest::addColumn<int>("lines");
    QTest::addColumn<QStringList>("messages");
    QTest::newRow("known") << "7033810100151" << 1 << QStringList();
    QTest::newRow("unknown") << "0000000000000" << 0
                             << QStringList {"Ingen vare har EAN-koden 0000000000000."};
    QTest::newRow("unknown, with blanks")
            << " 123 " << 0 << QStringList {"Ingen vare har EAN-koden 123."};
}

// An unknown EAN and Enter in "Kasse" did nothing and said nothing: one message, the code left
// selected for the next scan.
void TestShop::cashierEan()
{
    QFETCH(QString, ean);
    QFETCH(int, lines);
    QFETCH(QStringList, messages);
    // Cashier window, shown and given a new sale by its NY button, as a user would.
    TShopCashierForm *form = EnsureShopCashierForm();
    form->show();
    form->NewButtonClick();
    const int number = form->saleNumber();
    // Messages from opening the window and starting the sale are cleared so only Enter's messages
    // are compared.
    f->prompt().messages.clear();
    form->Edit1->setText(ean);
    QTest::keyClick(form->Edit1, Qt::Key_Return);
    QCOMPARE(f->prompt().messages, messages);
    QCOMPARE(f->scalar(QStringLiteral("SELECT COUNT(*) FROM items WHERE usertag=%1").arg(number))
                     .toInt(),
             lines);
    // A known EAN empties the field for the next scan; an unknown one keeps the code in the field,
    // selected, so the next scan types over it.
    QCOMPARE(form->Edit1->text().isEmpty(), lines > 0);
    if (lines == 0)
        QCOMPARE(form->Edit1->selectedText(), ean);
    form->close();
}

void TestShop::newSaleOnTwoConnections()
{
    // A second connection to the same database plays another workstation taking sale numbers at
    // the same time.
    QSqlDatabase other = QSqlDatabase::cloneDatabase(f->db(), QStringLiteral("shop-other"));
    QVERIFY(other.open());
    {
        ShopSaleNumber mine;
        ShopSaleNumber theirs;
        // While both are held, the two connections never get the same number.
        const int a = mine.take(f->db(), 0);
        const int b = theirs.take(other, 0);
        QVERIFY(a > 0);
        QVERIFY(a != b);
        // A floor above the lines wins (the keyboard window's "ShopTransaction" + 1).
        ShopSaleNumber third;
        // With floor 500 the number is 500 itself, so the floor is the lowest number allowed
        // rather than one to exceed.
        QCOMPARE(third.take(f->db(), 500), 500);
        // Let go, the number is free again.
        mine.release();
        // Once mine releases a, the other connection asked again gets a.
        QCOMPARE(theirs.take(other, 0), a);
    }
    // The connection is closed and the last handle dropped before removeDatabase, which Qt warns
    // about while any QSqlDatabase still refers to the connection.
    other.close();
    other = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("shop-other"));
}

void TestShop::newSaleShownWithoutReading()
{
    // The first sale gets one line, so an empty view of the next sale can be told apart from a
    // stale one.
    const int last = newSale();
    QCOMPARE(ShopQuickKeyAdd(m, 1, QStringLiteral("100"), nullptr), ShopKeyStep::Added);
    ShowShopSale(m, last);
    QCOMPARE(m->ItemsQuery->recordCount(), 1);
    // The column list is kept to check that the empty view of a new sale has the same fields as a
    // sale that was read.
    const QStringList columns = m->ItemsQuery->fieldNames();

    // Another workstation holds the next number; "NY" here takes the one after it.
    QSqlDatabase other = QSqlDatabase::cloneDatabase(f->db(), QStringLiteral("shop-other"));
    QVERIFY(other.open());
    {
        ShopSaleNumber theirs;
        const int b = theirs.take(other, 0);
        // This test's own number is taken on the module's connection after the other workstation
        // took b.
        const int a = sale.take(m->MyConnection, 0);
        // Both numbers lie above the earlier sale and differ from each other.
        QVERIFY(a > last && b > last && a != b);
        // ShowNewShopSale shows sale a without reading it from the database: the query stays
        // active with no rows, the same columns and a total of 0, and new lines get tag a.
        ShowNewShopSale(m, a);
        QCOMPARE(NewItemsUserTag, a);
        QVERIFY(m->ItemsQuery->isActive());
        QCOMPARE(m->ItemsQuery->recordCount(), 0);
        QCOMPARE(m->ItemsQuery->fieldNames(), columns);
        QCOMPARE(ShopSaleTotal(m), 0.0);

        // The sale's first line shows at once, with the sale's number.
        QCOMPARE(ShopQuickKeyAdd(m, 1, QStringLiteral("50"), nullptr), ShopKeyStep::Added);
        QCOMPARE(m->ItemsQuery->recordCount(), 1);
        QCOMPARE(lineValue(a, QStringLiteral("productcode")).toString(), QStringLiteral("DIV"));
        // The other workstation's number b gets no line from this sale.
        QCOMPARE(f->scalar(QStringLiteral("SELECT COUNT(*) FROM items WHERE usertag=%1").arg(b))
                         .toInt(),
                 0);
        // Read again, the sale holds that line only.
        ShowShopSale(m, a);
        QCOMPARE(m->ItemsQuery->recordCount(), 1);
        QCOMPARE(ShopSaleTotal(m), 50.0);
    }
    other.close();
    other = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("shop-other"));
    // The whole sequence shows the user no message.
    QVERIFY(f->prompt().messages.isEmpty());
}

void TestShop::payment_data()
{
    // The kind is the payment method handed to ShopPay, 1 for cash and 2 for card; the paid lines
    // store it as their header.
    QTest::addColumn<int>("kind");
    QTest::newRow("cash") << 1;
    QTest::newRow("card") << 2;
}

void TestShop::payment()
{
    QFETCH(int, kind);
    CurrentOrderId = 4711; // a card open meanwhile gives the sale's lines nothing
    const int number = newSale();
    // Two lines: one unit of product 1001 by EAN and three units at 100 through quick key 1.
    QVERIFY(ShopAddByEan(m, QStringLiteral("7033810100151")));
    QCOMPARE(ShopQuickKeyAdd(m, 1, QStringLiteral("100*3"), nullptr), ShopKeyStep::Added);
    QVERIFY(ShopSaleHasUnpaidLines(m));
    // Paying leaves no unpaid line in the sale.
    QVERIFY(ShopPay(m, kind));
    QVERIFY(!ShopSaleHasUnpaidLines(m));
    QSqlQuery q(f->db());
    QVERIFY(q.exec(QStringLiteral("SELECT header, itemdelivered, itemcount, itemremain, "
                                  "IFNULL(orderid,0), IFNULL(invoiceid,0), IFNULL(offerid,0), "
                                  "IFNULL(poid,0) FROM items WHERE usertag=%1")
                           .arg(number)));
    int rows = 0;
    // Each paid line stores the method as its header, is fully delivered (delivered equals count,
    // nothing remaining) and links to no order, invoice, offer or purchase order, even with an
    // order id current.
    while (q.next()) {
        ++rows;
        QCOMPARE(q.value(0).toString(), QString::number(kind));
        QCOMPARE(q.value(1).toDouble(), q.value(2).toDouble());
        QCOMPARE(q.value(3).toDouble(), 0.0);
        for (int c = 4; c < 8; ++c)
            QCOMPARE(q.value(c).toInt(), 0);
    }
    // Exactly the two lines added above belong to the sale.
    QCOMPARE(rows, 2);
    // The one unit sold by EAN takes product 1001 from 50 to 49.
    QCOMPARE(stock(QStringLiteral("1001")), 49.0);
    CurrentOrderId = 0;
}

void TestShop::paymentRefusedWithoutRight()
{
    const int number = newSale();
    QCOMPARE(ShopQuickKeyAdd(m, 1, QStringLiteral("50"), nullptr), ShopKeyStep::Added);
    // A non-administrator whose items right has R and F but no W: payment is refused with a
    // message and the line's header stays empty, so it is still unpaid.
    IsAdministrator = false;
    UserRights = QStringLiteral("items=RF;invoice=F;");
    QVERIFY(!ShopPay(m, 1));
    QCOMPARE(f->prompt().messages.last(),
             QStringLiteral("Du har ikke skriverett til varelinjer. Salget er ikke betalt."));
    QCOMPARE(lineValue(number, QStringLiteral("header")).toString(), QString());
    // cleanup does not reset IsAdministrator, so the test puts it back itself.
    IsAdministrator = true;
}

void TestShop::stockRoutesNeedWriteRightOnStock_data()
{
    QTest::addColumn<QString>("route");
    QTest::addColumn<bool>("refused"); // false: the route writes nothing and says nothing
    // Every named route expects the refusal; the row after the loop is the one route expected to
    // succeed.
    for (const char *route : {"cash sale",
                              "purchase receipt",
                              "order delivery",
                              "stock step",
                              "stock count",
                              "Lever ordre",
                              "Lever tilgjengelige",
                              "one line from stock",
                              "order status Ferdig",
                              "delivered count typed",
                              "delivered volume typed",
                              "received count typed",
                              "purchase lines marked received",
                              "hours from the calendar",
                              "hours to the open order",
                              "hours to the open order from the calendar's menu",
                              "withdrawal line",
                              "withdrawal count",
                              "sale's first line",
                              "Kasse NY",
                              "Butikk F4",
                              "version-4 order lines"})
        QTest::newRow(route) << QString::fromLatin1(route) << true;
    // Closing the order card with a line already marked delivered: the route succeeds but writes
    // nothing and says nothing.
    QTest::newRow("order card closing") << "order card closing" << false;
}

// Products read-only, lines and documents writable: every route that moves stock, or marks
// lines delivered or received for a later delivery or receipt to move it, is refused the same
// way, before any question, with every table as it was and no statement that writes sent to
// the server.
void TestShop::stockRoutesNeedWriteRightOnStock()
{
    QFETCH(QString, route);
    QFETCH(bool, refused);
    // The user may write lines and documents but has only R, A and F on product, so the missing W
    // there is the stock right under test.
    const QString rights = QStringLiteral(
            "items=RWDIAF;orders=RWDIAF;po=RWDIAF;invoice=RWDIAF;calendar=RWDIAF;contact=RWDIAF;"
            "project=RF;subproject=RF;asset=RF;product=RAF;users=R;");
    // One text of the summed stock and summed on-order quantity over all products, so any stock
    // movement changes it.
    const QString stockOf = QStringLiteral("SELECT CONCAT(SUM(IFNULL(instock,0)), '/', "
                                           "SUM(IFNULL(inorder,0))) FROM product");
    QStringList tables;
    QVariant stockBefore;
    std::unique_ptr<ServerLog> log;
    // Called after each route's own setup, so setup writes form the baseline; then it switches to
    // the limited user, clears the prompts, answers yes to up to three questions so a question
    // cannot stall a route, and starts a server log that catches writing statements.
    auto asTheUser = [&] {
        tables = f->tableChecksums();
        stockBefore = f->scalar(stockOf);
        IsAdministrator = false;
        UserRights = rights;
        f->prompt().messages.clear();
        f->prompt().questions.clear();
        f->prompt().yesNoAnswers = {true, true, true};
        log = std::make_unique<ServerLog>(f->db().databaseName());
    };
    // Opens the purchase order or order card with that id and its lines; the route needs at least
    // one line to work on.
    auto linesOf = [&](const QString &kind, int id) {
        openOn(m, kind == QLatin1String("po") ? m->POTable : m->OrderTable, id);
        m->OpenDocumentItems(kind, id);
        QVERIFY(!m->ItemsQuery->isEmpty());
    };
    // A count typed into the current line's column; the refused line shows the stored count.
    auto typed = [&](const char *column, double count, bool *posted) {
        Field typedField = m->ItemsQuery->fieldByName(QString::fromLatin1(column));
        const QVariant stored = typedField.value();
        QVERIFY(m->ItemsQuery->edit());
        typedField.setAsFloat(count);
        *posted = bool(m->ItemsQuery->post());
        if (!*posted)
            QCOMPARE(typedField.value().toDouble(), stored.toDouble());
        // Cancel leaves the query out of edit state whatever post did.
        m->ItemsQuery->cancel();
    };
    bool done = true;
    if (route == QLatin1String("cash sale")) {
        // Set up as administrator: a new sale with one EAN line, paid as the limited user.
        newSale();
        QVERIFY(ShopAddByEan(m, QStringLiteral("7033810100151")));
        asTheUser();
        done = bool(ShopPay(m, 1));
    } else if (route == QLatin1String("purchase receipt")) {
        // Purchase order 100 with status Bestilt and one line of product 1001.
        insertRow(*f, QStringLiteral("po"),
                  {{QStringLiteral("id"), 100},
                   {QStringLiteral("status"), QStringLiteral("Bestilt")}});
        insertLine(*f, QStringLiteral("poid"), 100, {10, 10, 0, 0, 5, 0},
                   {{QStringLiteral("productcode"), QStringLiteral("1001")}});
        linesOf(QStringLiteral("po"), 100);
        asTheUser();
        // Applying the received status to the purchase order's lines would move stock, so it must
        // be refused.
        done = bool(m->ApplyPOStatusToStock(QStringLiteral("Alt mottatt")));
    } else if (route == QLatin1String("order delivery")) {
        linesOf(QStringLiteral("order"), 1);
        asTheUser();
        done = bool(DeliverWholeOrder(*m));
    } else if (route == QLatin1String("stock step")) {
        // Stock step works on the product table's current record, so product 1001 is selected
        // first.
        QVERIFY(m->ProductTable->locate(QStringLiteral("productcode"), QStringLiteral("1001")));
        asTheUser();
        done = bool(StepProductStock(*m, -1));
    } else if (route == QLatin1String("stock count")) {
        asTheUser();
        done = bool(RunStockStatement(*m, StockStatement::Zero));
    } else if (route == QLatin1String("Lever ordre")) {
        linesOf(QStringLiteral("order"), 2);
        asTheUser();
        done = bool(DeliverOrderLines(*m));
    } else if (route == QLatin1String("Lever tilgjengelige")) {
        linesOf(QStringLiteral("order"), 1);
        asTheUser();
        done = bool(DeliverAvailableOrderItems(*m));
    } else if (route == QLatin1String("one line from stock")) {
        linesOf(QStringLiteral("order"), 1);
        asTheUser();
        done = bool(m->DeliverLineFromStock());
    } else if (route == QLatin1String("order status Ferdig")) {
        linesOf(QStringLiteral("order"), 1);
        asTheUser();
        done = bool(ChangeOrderStatus(*m, QStringLiteral("Ferdig")));
    } else if (route == QLatin1String("delivered count typed")) {
        linesOf(QStringLiteral("order"), 1);
        asTheUser();
        typed("itemdelivered", 1, &done);
    } else if (route == QLatin1String("delivered volume typed")) {
        linesOf(QStringLiteral("order"), 2);
        asTheUser();
        typed("volume", 0, &done);
    } else if (route == QLatin1String("received count typed")) {
        linesOf(QStringLiteral("po"), 1);
        asTheUser();
        typed("itemdelivered", 1, &done);
    } else if (route == QLatin1String("purchase lines marked received")) {
        linesOf(QStringLiteral("po"), 1);
        asTheUser();
        done = bool(m->MarkAllItemsDelivered());
    } else if (route.startsWith(QLatin1String("hours"))) {
        // A calendar entry of two hours on order 1 for user 1; order 1 is made the current order
        // for the routes that take hours to the open order.
        insertRow(*f, QStringLiteral("calendar"),
                  {{QStringLiteral("orderid"), 1},
                   {QStringLiteral("userid"), 1},
                   {QStringLiteral("timetype"), 1},
                   {QStringLiteral("status"), 20},
                   {QStringLiteral("read_order"), 0},
                   {QStringLiteral("hours"), 2},
                   {QStringLiteral("time_from"), QStringLiteral("2026-12-10 08:00:00")},
                   {QStringLiteral("time_to"), QStringLiteral("2026-12-10 10:00:00")}});
        linesOf(QStringLiteral("order"), 1);
        CurrentOrderId = 1;
        asTheUser();
        if (route == QLatin1String("hours to the open order")) {
            done = bool(HoursToOpenOrder(*m));
        } else if (route == QLatin1String("hours from the calendar")) {
            done = bool(AddHoursFromCalendar(*m));
        } else {
            // The menu shows what the route did not say itself.
            const QString linesOfOrder =
                    QStringLiteral("SELECT COUNT(*) FROM items WHERE orderid=1");
            const int before = f->scalar(linesOfOrder).toInt();
            QWidget list;
            TCalendarPopupMenu menu(&list);
            menu.HentTilOrdre1Click();
            done = f->scalar(linesOfOrder).toInt() > before;
        }
    } else if (route == QLatin1String("withdrawal line") ||
               route == QLatin1String("withdrawal count")) {
        // A withdrawal line: project and subproject 951 made current and the items query narrowed
        // to item 951.
        CurrentProjectId = 951;
        CurrentSubProjectId = 951;
        ItemsWhere = QStringLiteral("id=951");
        QVERIFY(m->ReopenItemsQuery());
        asTheUser();
        if (route == QLatin1String("withdrawal line"))
            done = m->ItemsQuery->append();
        else
            typed("itemcount", 101, &done);
    } else if (route == QLatin1String("sale's first line")) {
        newSale();
        asTheUser();
        done = ShopQuickKeyAdd(m, 1, QStringLiteral("50"), nullptr) == ShopKeyStep::Added;
    } else if (route == QLatin1String("Kasse NY")) {
        TShopCashierForm *form = EnsureShopCashierForm();
        form->show();
        asTheUser();
        form->NewButtonClick();
        // The cashier's NY counts as done when the window reaches the selling state.
        done = form->saleState() == TShopCashierForm::SaleState::Selling;
    } else if (route == QLatin1String("Butikk F4")) {
        TShopForm *form = EnsureShopForm();
        form->show();
        asTheUser();
        // Closes the next modal window as soon as it opens, so kSalgClick does not wait on it.
        runOnNextModal([](QWidget *modal) { modal->close(); });
        form->kSalgClick();
        done = form->saleState() == TShopForm::SaleState::Selling;
    } else if (route == QLatin1String("version-4 order lines")) {
        TRavlo4Import import(m);
        import.importFolder = qEnvironmentVariable("BV_TEST_DATA") + QStringLiteral("/v4");
        asTheUser();
        done = import.runDocuments(QLatin1Char('o'));
    } else {
        // A line marked delivered before, which a user who may move stock delivers.
        QVERIFY(f->exec(QStringLiteral(
                "UPDATE items SET itemdelivered=itemcount, itemremain=0 WHERE id=8")));
        linesOf(QStringLiteral("order"), 1);
        asTheUser();
        done = bool(DeliverOrderLinesOnClose(*m));
    }
    // Refused routes return false; the closing route returns true.
    QCOMPARE(done, !refused);
    // The refusal comes before any question, so none is asked on any route.
    QCOMPARE(f->prompt().questions, QStringList());
    QCOMPARE(f->prompt().messages,
             refused ? QStringList {QStringLiteral("Du har ikke skriverett til varelageret.")}
                     : QStringList());
    // No writing statement reached the server, not even one later rolled back.
    QCOMPARE(log->writing(), QStringList());
    QCOMPARE(f->scalar(stockOf), stockBefore);
    // Checksums of every table confirm nothing else changed either.
    QCOMPARE(f->tableChecksums(), tables);
    IsAdministrator = true;
}

void TestShop::failingPaymentKeepsSale()
{
    const int number = newSale();
    QVERIFY(ShopAddByEan(m, QStringLiteral("7033810100151")));
    // The trigger makes every update of a product fail, so the payment's stock write fails.
    QVERIFY(f->exec(QStringLiteral("CREATE TRIGGER no_stock BEFORE UPDATE ON product FOR EACH ROW "
                                   "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT='stopp'")));
    QVERIFY(!ShopPay(m, 1));
    // Dropped straight after the failing payment; the checks below only read.
    QVERIFY(f->exec(QStringLiteral("DROP TRIGGER no_stock")));
    // The whole payment is undone, not only the stock: the header stays empty, nothing is
    // delivered, stock stays at 50 and the sale still has unpaid lines.
    QCOMPARE(lineValue(number, QStringLiteral("header")).toString(), QString());
    QCOMPARE(lineValue(number, QStringLiteral("itemdelivered")).toDouble(), 0.0);
    QCOMPARE(stock(QStringLiteral("1001")), 50.0);
    QVERIFY(ShopSaleHasUnpaidLines(m));
}

void TestShop::failedReceiptAfterPayment()
{
    QTemporaryDir dir;
    // The receipt printer is set to an empty ordinary file, which is no printer device, so the
    // receipt cannot print.
    const QString plain = dir.filePath(QStringLiteral("kvittering.txt"));
    writeFile(plain, QByteArray());
    RegWriteString(QStringLiteral("SmallPrinterName"), plain);
    RegWriteBool(QStringLiteral("PrintBong"), true);
    TShopCashierForm *form = EnsureShopCashierForm();
    form->show();
    form->NewButtonClick();
    const int number = form->saleNumber();
    form->Edit1->setText(QStringLiteral("40"));
    form->QuickKeyClick(1);
    form->CashButtonClick();
    // The cash payment is stored as header 1 although the receipt then fails.
    QCOMPARE(lineValue(number, QStringLiteral("header")).toString(), QStringLiteral("1"));
    // One box: why, and that the sale is stored.
    QCOMPARE(f->prompt().messages,
             QStringList {QStringLiteral("Utskriften ble ikke skrevet ut: Kvitteringsskriveren ") +
                          plain +
                          QStringLiteral(" er ikke en skriverenhet.\nSalget er betalt og lagret. "
                                         "Kvitteringen kan skrives ut på nytt med "
                                         "kopiknappen.")});
    // Nothing was written into the ordinary file.
    QCOMPARE(fileBytes(plain), QByteArray());
    form->close();
}

void TestShop::cashierStates()
{
    // Key 2's text should label the second quick-key button, at index 1.
    RegWriteString(QStringLiteral("CashString2"), QStringLiteral("Kaffe"));
    TShopCashierForm *form = EnsureShopCashierForm();
    form->show();
    // Before any sale the window only views: sale and button panels disabled, the change panel
    // hidden and NY offered.
    QCOMPARE(form->saleState(), TShopCashierForm::SaleState::Viewing);
    QVERIFY(!form->SalePanel->isEnabled());
    QVERIFY(!form->ButtonPanel->isEnabled());
    QVERIFY(form->CashCalcPanel->isHidden());
    QVERIFY(!form->NewButton->isHidden());
    QCOMPARE(form->Buttons.at(1)->text(), QStringLiteral("Kaffe"));

    form->NewButtonClick();
    const int number = form->saleNumber();
    // NY makes the new number the tag for new lines and stores it as the last shop transaction.
    QCOMPARE(NewItemsUserTag, number);
    QCOMPARE(RegReadInt(QStringLiteral("ShopTransaction")), number);
    QCOMPARE(form->captionPanel()->caption(),
             QStringLiteral("Kassetransaksjon nr. ") + QString::number(number));
    QVERIFY(form->SalePanel->isEnabled());
    QVERIFY(form->ButtonPanel->isEnabled());
    QVERIFY(form->NewButton->isHidden());

    // F1 presses quick key 1; Enter looks the EAN up.
    form->Edit1->setText(QStringLiteral("125*2"));
    QTest::keyClick(form->Edit1, Qt::Key_F1);
    // F1 acts as quick key 1 on "125*2", so the shown sum is 2 × 125 = 250.
    QCOMPARE(form->CashSumLabel->text().trimmed(), FormatAmount(250, 100, 2).trimmed());
    form->Edit1->setText(QStringLiteral("7033810100151"));
    QTest::keyClick(form->Edit1, Qt::Key_Return);
    QVERIFY(form->Edit1->text().isEmpty());
    // The EAN line adds to the 250, so the total is above it.
    const double total = form->total();
    QVERIFY(total > 250);

    // After cash the sale panel stays enabled for the amount given, the quick-key buttons are
    // disabled and the change panel appears.
    form->CashButtonClick();
    QCOMPARE(form->saleState(), TShopCashierForm::SaleState::PaidInCash);
    QVERIFY(form->SalePanel->isEnabled());
    QVERIFY(!form->ButtonPanel->isEnabled());
    QVERIFY(!form->CashCalcPanel->isHidden());
    QVERIFY(!form->NewButton->isHidden());
    form->Edit2->setText(QStringLiteral("500"));
    // The change is the amount given minus the total with VAT; the EAN line sold one unit, leaving
    // 49.
    QCOMPARE(form->ChangeLabel->text().trimmed(), FormatAmount(500 - total, 100, 2).trimmed());
    QCOMPARE(stock(QStringLiteral("1001")), 49.0);

    form->NewButtonClick();
    // The next sale takes the following number.
    QCOMPARE(form->saleNumber(), number + 1);
    form->Edit1->setText(QStringLiteral("10"));
    form->QuickKeyClick(1);
    form->ButtonCardClick();
    QCOMPARE(form->saleState(), TShopCashierForm::SaleState::PaidByCard);
    QVERIFY(!form->SalePanel->isEnabled());
    // The card payment stores header 2.
    QCOMPARE(lineValue(number + 1, QStringLiteral("header")).toString(), QStringLiteral("2"));

    form->close();
    // Closing the window clears the tag for new lines.
    QCOMPARE(NewItemsUserTag, 0);
    // Shown again, it opens on the last sale.
    form->show();
    // Shown again, the window opens on the last sale number, kept from the settings store.
    QCOMPARE(form->saleNumber(), number + 1);
    form->close();
}

void TestShop::newSaleAfterPaidSaleEmptiesTheGridOnce()
{
    TShopCashierForm *form = EnsureShopCashierForm();
    form->show();
    form->NewButtonClick();
    form->Edit1->setText(QStringLiteral("40"));
    form->QuickKeyClick(1);
    form->ButtonCardClick();
    const int paid = form->saleNumber();
    DatasetModel *grid = form->DBGrid1->datasetModel();
    QCOMPARE(grid->rowCount(), 1);
    const int columns = grid->columnCount();
    // The spies count model resets of the grid and state changes of the items query during the
    // next NY.
    QSignalSpy resets(grid, &QAbstractItemModel::modelReset);
    QSignalSpy states(m->ItemsQuery, &Dataset::stateChanged);

    // The paid sale's lines leave the grid in one reset; the query stays open throughout.
    form->NewButtonClick();
    QCOMPARE(form->saleNumber(), paid + 1);
    QCOMPARE(grid->rowCount(), 0);
    QCOMPARE(grid->columnCount(), columns);
    QCOMPARE(resets.count(), 1);
    // The query never changes state, so it was neither closed nor reopened; its SQL now selects
    // the new sale's tag.
    QCOMPARE(states.count(), 0);
    QVERIFY(m->ItemsQuery->sql().contains(QStringLiteral("usertag=") + QString::number(paid + 1)));
    QCOMPARE(form->CashSumLabel->text().trimmed(), FormatAmount(0, 100, 2).trimmed());

    // The new sale's first line shows at once.
    form->Edit1->setText(QStringLiteral("10"));
    form->QuickKeyClick(1);
    QCOMPARE(grid->rowCount(), 1);
    QCOMPARE(lineValue(paid + 1, QStringLiteral("productcode")).toString(), QStringLiteral("DIV"));
    form->close();
}

void TestShop::shopFormStatesAndCancel()
{
    // With the counter at 20 the window opens on sale 20, idle: only kSalg is enabled.
    RegWriteInt(QStringLiteral("ShopTransaction"), 20);
    TShopForm *form = EnsureShopForm();
    form->show();
    QCOMPARE(form->saleNumber(), 20);
    QCOMPARE(form->saleState(), TShopForm::SaleState::Idle);
    QVERIFY(form->kSalg->isEnabled());
    QVERIFY(!form->kKontant->isEnabled());
    QVERIFY(!form->BitBtn1->isEnabled());

    runOnNextModal([](QWidget *modal) { modal->close(); });
    form->kSalgClick();
    // kSalg raises the counter to 21, writes it back and starts selling.
    QCOMPARE(form->saleNumber(), 21);
    QCOMPARE(RegReadInt(QStringLiteral("ShopTransaction")), 21);
    QCOMPARE(form->saleState(), TShopForm::SaleState::Selling);
    QVERIFY(!form->kSalg->isEnabled());
    QVERIFY(form->kKontant->isEnabled() && form->kKort->isEnabled() && form->BitBtn1->isEnabled());
    QCOMPARE(form->windowTitle(), QStringLiteral("Pluvento Butikk - Transaksjon nr. 21"));
    QCOMPARE(ShopQuickKeyAdd(m, 1, QStringLiteral("100"), nullptr), ShopKeyStep::Added);

    // "Nei" keeps the sale as it is.
    f->prompt().yesNoAnswers = {false};
    // With the answer Nei the cancel question is asked and the sale keeps its line.
    form->BitBtn1Click();
    QCOMPARE(f->prompt().questions.last(),
             QStringLiteral("Vil du avbryte salget? Varelinjene i salget slettes."));
    QCOMPARE(form->saleState(), TShopForm::SaleState::Selling);
    QCOMPARE(f->scalar(QStringLiteral("SELECT COUNT(*) FROM items WHERE usertag=21")).toInt(), 1);

    f->prompt().yesNoAnswers = {true};
    form->BitBtn1Click();
    QCOMPARE(f->scalar(QStringLiteral("SELECT COUNT(*) FROM items WHERE usertag=21")).toInt(), 0);
    // Cancelling with lines deletes them and rolls the counter back to 20, so the next sale takes
    // 21 again.
    QCOMPARE(RegReadInt(QStringLiteral("ShopTransaction")), 20);
    QCOMPARE(form->saleState(), TShopForm::SaleState::Idle);

    // A new sale, paid by cash with the change.
    runOnNextModal([](QWidget *modal) { modal->close(); });
    form->kSalgClick();
    QCOMPARE(form->saleNumber(), 21);
    // A line of 99,60 with VAT through quick key 1.
    QCOMPARE(ShopQuickKeyAdd(m, 1, QStringLiteral("99,60"), nullptr), ShopKeyStep::Added);
    form->kKontantClick();
    QCOMPARE(form->saleState(), TShopForm::SaleState::Paid);
    QVERIFY(!form->BetalPanel->isHidden());
    QVERIFY(form->Panel2->isHidden());
    QVERIFY(form->kSalg->isEnabled() && !form->kKontant->isEnabled());
    QVERIFY(!form->DBGrid1->isEnabled());
    // After cash the total to pay shows 100 for the line of 99,60, and 200 given leaves 100 back.
    QCOMPARE(form->betalsum->text().trimmed(), FormatAmount(100, 8, 2).trimmed());
    form->Betalmed->setText(QStringLiteral("200"));
    QCOMPARE(form->Tilbake->text().trimmed(), FormatAmount(100, 8, 2).trimmed());
    // The line is stored as paid in cash.
    QCOMPARE(lineValue(21, QStringLiteral("header")).toString(), QStringLiteral("1"));
    form->close();
    QCOMPARE(NewItemsUserTag, 0);
}

void TestShop::cancelWithoutLines()
{
    RegWriteInt(QStringLiteral("ShopTransaction"), 7);
    TShopForm *form = EnsureShopForm();
    form->show();
    runOnNextModal([](QWidget *modal) { modal->close(); });
    form->kSalgClick();
    QCOMPARE(form->saleNumber(), 8);
    // With no lines the cancel asks nothing and the number goes back from 8 to 7, in the window
    // and the counter alike.
    form->BitBtn1Click();
    QVERIFY(f->prompt().questions.isEmpty());
    QCOMPARE(RegReadInt(QStringLiteral("ShopTransaction")), 7);
    QCOMPARE(form->saleNumber(), 7);
    form->close();
}

void TestShop::addSaleLine(int usertag, const QString &header, double sumWithoutVat, double count,
                           const QDate &date)
{
    // The price is the sum over the count: 100 over 2 units gives a price of 50 and a sum of 100.
    // VAT code 0 is charged at 25 % in the report, and the fixed time of day keeps the line inside
    // its date.
    insertRow(*f, QStringLiteral("items"),
              {{QStringLiteral("usertag"), usertag},
               {QStringLiteral("header"), header},
               {QStringLiteral("price"), sumWithoutVat / count},
               {QStringLiteral("itemcount"), count},
               {QStringLiteral("sum"), sumWithoutVat},
               {QStringLiteral("VATcode"), 0},
               {QStringLiteral("productcode"), QStringLiteral("DIV")},
               {QStringLiteral("date"), QDateTime(date, QTime(14, 30))}});
}

void TestShop::report_data()
{
    // Whether sale lines exist, whether the report covers a span of days instead of one, and the
    // week number set before printing (0 for none).
    QTest::addColumn<bool>("withLines");
    QTest::addColumn<bool>("range");
    QTest::addColumn<int>("week");
    QTest::newRow("one day with lines") << true << false << 0;
    QTest::newRow("a range with a week number") << true << true << 50;
    QTest::newRow("no lines") << false << false << 0;
}

void TestShop::report()
{
    QFETCH(bool, withLines);
    QFETCH(bool, range);
    QFETCH(int, week);
    // The test day; sale 34 lies three days later, so it counts only in the span.
    const QDate day(2026, 12, 10);
    if (withLines) {
        // Sale 31's lines on either side of sale 32's count once; sale 33 is not paid yet.
        addSaleLine(31, QStringLiteral("1"), 100, 2, day);
        addSaleLine(32, QStringLiteral("2"), 200, 1, day);
        addSaleLine(31, QStringLiteral("1"), 40, 1, day);
        addSaleLine(33, QString(), 80, 1, day);
        addSaleLine(34, QStringLiteral("1"), 1000, 1, day.addDays(3)); // outside one day
    }
    // The week number is a global the report reads; it is reset once the recording is taken.
    PeriodWeek = quint16(week);
    // A from-date that is no date is refused, and the message quotes the text typed.
    QVERIFY(!SelectShopReportLines(m, QStringLiteral("x"), QStringLiteral("10.12.2026")));
    QCOMPARE(f->prompt().messages.last(), QStringLiteral("'x' er ikke en gyldig dato."));
    QVERIFY(SelectShopReportLines(m, QStringLiteral("10.12.2026"),
                                  range ? QStringLiteral("13.12.2026")
                                        : QStringLiteral("10.12.2026")));
    // The report's layout drives a preview recording whose texts are checked below.
    PrintLayoutProc = PrintShopReport;
    const PrintRecording &rec = PrintEngine::refreshPreview();
    const QStringList texts = rec.texts();
    PeriodWeek = 0;
    QVERIFY(texts.contains(QStringLiteral("KASSESALG")));
    QCOMPARE(texts.contains(QStringLiteral("10.12.2026 - 13.12.2026")), range);
    QCOMPARE(texts.contains(QStringLiteral("10.12.2026")), !range);
    QCOMPARE(texts.contains(QStringLiteral("Ukenummer: 50")), week != 0);
    // The text printed after a label, trimmed; empty when the label is missing or comes last.
    auto after = [&texts](const QString &label) {
        const qsizetype i = texts.indexOf(label);
        return i >= 0 && i + 1 < texts.size() ? texts.at(i + 1).trimmed() : QString();
    };
    // With no lines there is no transaction span, the total is zero, the sale count is 0 and no
    // unpaid amount is printed.
    if (!withLines) {
        QVERIFY(!texts.join(QLatin1Char('|')).contains(QStringLiteral("Transaksjon")));
        QCOMPARE(after(QStringLiteral("TOTAL INKL. MVA:")), FormatAmount(0, 12, 2).trimmed());
        QCOMPARE(after(QStringLiteral("Antall salg:")), QStringLiteral("0"));
        QVERIFY(!texts.contains(QStringLiteral("Ikke betalt:")));
        return;
    }
    // Sale 34's 1000 counts only when the span reaches it.
    const double extra = range ? 1000 : 0;
    // The span runs from the first to the last paid sale number in the period.
    QVERIFY(texts.contains(QStringLiteral("Transaksjon 31 - ") + (range ? "34" : "32")));
    // Paid lines only: 100 + 40 + 200 = 340 without VAT; sale 33's 80 is left out, and the span
    // adds 1000.
    QCOMPARE(after(QStringLiteral("TOTAL EKS MVA:")), FormatAmount(340 + extra, 12, 2).trimmed());
    // VAT at 25 %: 340 × 0.25 = 85, and 425 with VAT.
    QCOMPARE(after(QStringLiteral("MVA:")), FormatAmount((340 + extra) * 0.25, 12, 2).trimmed());
    QCOMPARE(after(QStringLiteral("TOTAL INKL. MVA:")),
             FormatAmount((340 + extra) * 1.25, 12, 2).trimmed());
    // Cash is sale 31 alone: 140 × 1.25 = 175, or 1425 with sale 34.
    QCOMPARE(after(QStringLiteral("Salg med kontanter:")),
             FormatAmount((140 + extra) * 1.25, 100, 2).trimmed());
    // Card is sale 32: 200 × 1.25 = 250.
    QCOMPARE(after(QStringLiteral("Salg med kort:")), FormatAmount(250, 100, 2).trimmed());
    // Unpaid sale 33 is shown apart: 80 × 1.25 = 100.
    QCOMPARE(after(QStringLiteral("Ikke betalt:")), FormatAmount(100, 100, 2).trimmed());
    // Sale 31 counts once although sale 32 lies between its lines: 2 sales, or 3 with sale 34.
    QCOMPARE(after(QStringLiteral("Antall salg:")),
             range ? QStringLiteral("3") : QStringLiteral("2"));
    // Paid lines: 3 for the day, 4 with the span.
    QCOMPARE(after(QStringLiteral("Antall varelinjer:")),
             range ? QStringLiteral("4") : QStringLiteral("3"));
    // Items are the summed counts: 2 + 1 + 1 = 4, and 5 with sale 34.
    QCOMPARE(after(QStringLiteral("Antall varer:")),
             range ? QStringLiteral("5") : QStringLiteral("4"));
}

void TestShop::reportWindow()
{
    QTemporaryDir dir;
    const QString plain = dir.filePath(QStringLiteral("rapport.txt"));
    writeFile(plain, QByteArray());
    RegWriteString(QStringLiteral("SmallPrinterName"), plain);
    TShopReportForm *form = EnsureShopReportForm();
    form->show();
    // Both date fields start at today.
    const QString today = DateText(QDate::currentDate());
    QCOMPARE(form->Adate->text(), today);
    QCOMPARE(form->Bdate->text(), today);
    // A date that does not exist is refused with a message quoting it.
    form->Bdate->setText(QStringLiteral("31.02.2026"));
    form->BitBtn1Click();
    QCOMPARE(f->prompt().messages.last(), QStringLiteral("'31.02.2026' er ikke en gyldig dato."));
    form->Bdate->setText(today);
    f->prompt().messages.clear();
    // The receipt printer is an ordinary file, so the report gives one message, asks nothing and
    // writes nothing into the file.
    form->BitBtn1Click();
    QCOMPARE(f->prompt().messages,
             QStringList {QStringLiteral("Utskriften ble ikke skrevet ut: Kvitteringsskriveren ") +
                          plain + QStringLiteral(" er ikke en skriverenhet.")});
    QVERIFY(f->prompt().questions.isEmpty());
    QCOMPARE(fileBytes(plain), QByteArray());
    form->close();
}

void TestShop::noSaleShowsNoLines_data()
{
    // true for the cashier window, false for the keyboard sale window.
    QTest::addColumn<bool>("cashier"); // "Kasse", else the keyboard sale window
    QTest::newRow("Kasse") << true;
    QTest::newRow("Pluvento Butikk") << false;
}

// Before the first sale, sale number 0 is no sale: the lines of the documents, which carry 0
// too, are not shown as one.
void TestShop::noSaleShowsNoLines()
{
    QFETCH(bool, cashier);
    // Every line is given tag 0, leaving only lines with tag 0; the check makes sure some exist.
    QVERIFY(f->exec(QStringLiteral("DELETE FROM items WHERE usertag<>0")));
    QVERIFY(f->exec(QStringLiteral("UPDATE items SET usertag=0")));
    QVERIFY(f->scalar(QStringLiteral("SELECT COUNT(*) FROM items")).toInt() > 0);
    // Counter 0: no sale has been made yet.
    RegWriteInt(QStringLiteral("ShopTransaction"), 0);
    if (cashier) {
        TShopCashierForm *form = EnsureShopCashierForm();
        form->show();
        QCOMPARE(form->captionPanel()->caption(), QStringLiteral("Kasse"));
        QCOMPARE(form->CashSumLabel->text(), FormatAmount(0, 100, 2));
        QCOMPARE(form->DBGrid1->model()->rowCount(), 0);
        // A recount reads the sale again: still nothing.
        form->Recount();
        QCOMPARE(form->CashSumLabel->text(), FormatAmount(0, 100, 2));
    } else {
        TShopForm *form = EnsureShopForm();
        form->show();
    }
    // In both windows the items query stays empty and no tag is set for new lines.
    QCOMPARE(m->ItemsQuery->recordCount(), 0);
    QCOMPARE(NewItemsUserTag, 0);
}

void TestShop::reportPreview_data()
{
    // Whether Forhåndsvisning is ticked, the answer chosen in the failed print's box (stored as
    // int for the data table), and whether the preview must appear.
    QTest::addColumn<bool>("previewChecked");
    QTest::addColumn<int>("choice"); // in the box of the print that failed
    QTest::addColumn<bool>("shown");
    using A = PrintEngine::FailedJobAnswer;
    QTest::newRow("Forhåndsvisning valgt") << true << int(A::Close) << true;
    QTest::newRow("uten skriver, Forhåndsvisning") << false << int(A::Preview) << true;
    QTest::newRow("uten skriver, PDF-fil") << false << int(A::Pdf) << false;
    QTest::newRow("uten skriver, Lukk") << false << int(A::Close) << false;
}

// Without a receipt printer the report goes through the printer dialog; on a system without
// any printer the print's one box says so and offers the day's report in the preview, as the
// receipt printer would print it, or as a PDF file. A print from that preview which fails
// too leaves the preview open.
void TestShop::reportPreview()
{
    QFETCH(bool, previewChecked);
    QFETCH(int, choice);
    QFETCH(bool, shown);
    // One paid line today, so the day's report has content.
    addSaleLine(31, QStringLiteral("1"), 100, 2, QDate::currentDate());
    // A system without a printer: the canvas is never had.
    struct NoPrinter : PrintSpooler
    {
        // Counts spool calls; printerNames offers none and each spool fails.
        int jobs = 0;
        QStringList printerNames() override { return {}; }
        bool spool(QPrinter &, const PrintRecording &) override
        {
            ++jobs;
            return false;
        }
    } spooler;
    // Each hook set here is cleared at the end so later tests get the engine's defaults.
    PrintEngine::setSpooler(&spooler);
    int dialogs = 0;
    // The dialog hook accepts without showing anything and counts how often the dialog is asked
    // for.
    PrintEngine::setPrintDialogHook([&dialogs](QPrinter &) {
        ++dialogs;
        return true;
    });
    int previews = 0;
    // The preview hook counts previews and shows the print window's preview.
    PrintEngine::setPreviewHook([&previews] {
        ++previews;
        EnsurePrintForm()->showPreview();
    });
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("KASSESALG.pdf"));
    QList<PrintEngine::FailedJob> told;
    // The hook captures choice by reference, so setting choice below changes the answer to the
    // second failure.
    PrintEngine::setJobFailedHook([&](const PrintEngine::FailedJob &job) {
        told << job;
        PrintEngine::FailedJobAnswer answer;
        answer.choice = PrintEngine::FailedJobAnswer::Choice(choice);
        answer.pdfFile = pdf;
        return answer;
    });
    TShopReportForm *form = EnsureShopReportForm();
    form->show();
    QCOMPARE(form->PreView->text(), QStringLiteral("Forhåndsvisning"));
    form->PreView->setChecked(previewChecked);
    QTest::mouseClick(form->BitBtn1, Qt::LeftButton);

    // A ticked preview goes straight to the preview, with no dialog, no spool and no failure box;
    // otherwise one dialog, one failing spool and one box.
    QCOMPARE(dialogs, previewChecked ? 0 : 1);
    QCOMPARE(spooler.jobs, previewChecked ? 0 : 1);
    QCOMPARE(previews, shown ? 1 : 0);
    // The report window closes only when the preview is shown.
    QCOMPARE(form->isVisible(), !shown);
    QCOMPARE(told.size(), previewChecked ? 0 : 1);
    QVERIFY(f->prompt().messages.isEmpty());
    QVERIFY(f->prompt().questions.isEmpty());
    if (!previewChecked) {
        QCOMPARE(told.first().reason,
                 QStringLiteral("Utskriften ble ikke skrevet ut fordi det ikke er installert "
                                "noen skriver på denne maskinen."));
        QVERIFY(!told.first().fromPreview);
    }
    // The PDF file exists only when the box's answer was Pdf.
    QCOMPARE(QFileInfo::exists(pdf), choice == PrintEngine::FailedJobAnswer::Pdf);
    if (shown) {
        const PrintRecording &rec = PrintEngine::previewRecording();
        QVERIFY(rec.texts().contains(QStringLiteral("KASSESALG")));
        // The preview sheet's width is PreviewZoom times 80.
        QCOMPARE(rec.sheetSize.width(), PreviewZoom * 80);
        // Printed from the preview, it fails again: one more box, which knows the preview is
        // open, and the preview stays, the report's still.
        QVERIFY(PrintForm && PrintForm->isVisible());
        told.clear();
        // The second failure is answered with Close.
        choice = int(PrintEngine::FailedJobAnswer::Close);
        PrintForm->Utskrift1Click();
        QCOMPARE(told.size(), 1);
        QVERIFY(told.first().fromPreview);
        QVERIFY(PrintForm->isVisible());
        // Refreshing the preview keeps the report and its width.
        PrintForm->Oppdater1Click();
        QVERIFY(PrintEngine::previewRecording().texts().contains(QStringLiteral("KASSESALG")));
        QCOMPARE(PrintEngine::previewRecording().sheetSize.width(), PreviewZoom * 80);
        PrintForm->close();
    }
    PrintEngine::setJobFailedHook({});
    PrintEngine::setPreviewHook(nullptr);
    PrintEngine::setPrintDialogHook(nullptr);
    PrintEngine::setSpooler(nullptr);
    form->close();
}

void TestShop::cashierSetup()
{
    TShopCashierSetupForm *form = EnsureShopCashierSetupForm();
    form->show();
    // Row 0 is quick key 1 as init set it: type in column 1, text in column 2 and cost mark-up in
    // column 5.
    QCOMPARE(form->StringGrid1->item(0, 1)->text(), QStringLiteral("DIV"));
    QCOMPARE(form->StringGrid1->item(0, 2)->text(), QStringLiteral("Diverse"));
    QCOMPARE(form->StringGrid1->item(0, 5)->text(), QStringLiteral("25"));
    // Row 13's first column reads 14, so rows are numbered from 1.
    QCOMPARE(form->StringGrid1->item(13, 0)->text(), QStringLiteral("14"));
    QVERIFY(!form->PrintBong->isChecked());
    form->PrintBong->click(); // written at once
    QVERIFY(RegReadBool(QStringLiteral("PrintBong")));
    form->StringGrid1->item(1, 1)->setText(QStringLiteral("BOLLE"));
    form->StringGrid1->item(1, 4)->setText(QStringLiteral("28,50"));
    // Grid edits are not stored until the window closes.
    QCOMPARE(RegReadString(QStringLiteral("CashType2")), QString());
    form->close();
    QCOMPARE(RegReadString(QStringLiteral("CashType2")), QStringLiteral("BOLLE"));
    // The typed "28,50" reads back as 28.5 through ReadShopQuickKey.
    QCOMPARE(ReadShopQuickKey(2).defaultSum, 28.5);
}

void TestShop::receiptPrinterSetup()
{
    // A device the list does not offer stays chosen until another choice is made.
    RegWriteString(QStringLiteral("SmallPrinterName"), QStringLiteral("/dev/pts/99"));
    RegWriteInt(QStringLiteral("SmallPrinterIndex"), 0);
    TSmallPrinterSetupForm *form = EnsureSmallPrinterSetupForm();
    form->show();
    // The left margin field shows 0.
    QCOMPARE(form->LM->text(), QStringLiteral("0"));
    form->TM->setText(QStringLiteral("4"));
    form->FF->setChecked(true);
    form->close();
    // Closing stores the unlisted device name unchanged, with the top margin and form feed typed.
    QCOMPARE(RegReadString(QStringLiteral("SmallPrinterName")), QStringLiteral("/dev/pts/99"));
    QCOMPARE(RegReadString(QStringLiteral("SmallPrinterMargin_Top")), QStringLiteral("4"));
    QVERIFY(RegReadBool(QStringLiteral("SmallPrinterFormFeed")));
    // Nothing chosen: the name empty and the index -1, so the receipt takes the default
    // printer.
    RegWriteString(QStringLiteral("SmallPrinterName"), QString());
    form->show();
    // Index -1 is no choice in the list.
    form->PrintCombo->setCurrentIndex(-1);
    form->close();
    QCOMPARE(RegReadString(QStringLiteral("SmallPrinterName")), QString());
    QCOMPARE(RegReadInt(QStringLiteral("SmallPrinterIndex")), -1);
    // The same form object is shown again, so the top margin keeps the 4 typed earlier.
    QCOMPARE(form->TM->text(), QStringLiteral("4"));
}

// QTEST_MAIN creates the application object and runs every private slot of TestShop as a test,
// with its data function where one exists.
QTEST_MAIN(TestShop)
#include "tst_shop.moc"
