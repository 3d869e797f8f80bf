/*
 * Qt Test cases that post rows through the data module's datasets against a fixture database and
 * check the values its save, delete and calculated-field rules leave. Before each test, init
 * builds a DataModuleFixture and keeps its module in m; cleanup drops both and resets the
 * price-rounding and verbose-log globals. Each test first sets module-wide globals: current order
 * or invoice ids, WHERE strings and registry settings. It then opens or reopens a dataset, appends
 * or edits, posts, and compares field values or rows read back through f->scalar. Data-driven
 * cases pair a _data table with a test that fetches its columns by name.
 */
#include "DataModuleFixture.h"
#include "SeedData.h"
#include "TestDatabase.h"
#include "core/BasicRoutines.h"
#include "core/DataUnit.h"
#include "core/LogonState.h"
#include "core/ProgramLog.h"
#include "core/SettingsStore.h"
#include "platform/Dataset.h"

#include <QtTest>

// The row rules of products, item lines, invoices, calendar entries, mileage, equipment,
// packages and documents, on the seed business.
class TestDataRowRules : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // QtTest runs this before every test function, so each test starts on its own fixture database
    // and module rather than on rows left by the previous one.
    void init();
    // Runs after every test function; it also runs when a test fails early, so the reset globals
    // cannot leak into the next test.
    void cleanup();

    // Each row gives the six cost inputs, the usertag, a typed price, the two rounding switches
    // and the expected real cost and price.
    void productPrices_data();
    void productPrices();
    void productBookkeeping();
    void productPriceChangeDate();
    void sampleProductsKeepTheirPrices();
    void itemLineSums();
    void cashLineBelongsToTheSale();
    void secondItemQueryHasTheSameRules();
    void stockCorrectionOnDelete_data();
    void stockCorrectionOnDelete();
    void invoiceTotalInclVat();
    void calendarEventTypes_data();
    void calendarEventTypes();
    void calendarHoursOnSave();
    void calendarBadSettingStopsTheSave();
    void calendarCalculatedFields();
    void duplicateCalendarEntry_data();
    void duplicateCalendarEntry();
    void mileageDistance();
    void assetShortNumber_data();
    void assetShortNumber();
    void packageCost();
    void documentUpdatedOnSave();

private:
    // Working-day settings the calendar save rules read when they split hours.
    void setWorkingDay();
    // Owns the test database and the module; it is replaced in init and released in cleanup.
    std::unique_ptr<DataModuleFixture> f;
    // Borrowed from f and valid only while f lives, so cleanup clears it before resetting f.
    TDatabaseModule *m = nullptr;
};

void TestDataRowRules::init()
{
    // A fixture that fails to build stops the test here with its own error text, before any
    // dataset is touched.
    f = std::make_unique<DataModuleFixture>();
    QVERIFY2(f->isValid(), qPrintable(f->error()));
    m = f->module();
}

void TestDataRowRules::cleanup()
{
    // Cleared before f.reset() so no pointer to the destroyed module survives.
    m = nullptr;
    f.reset();
    // These globals are set by productPrices and sampleProductsKeepTheirPrices; resetting them
    // keeps the other tests on unrounded prices.
    RoundPriceToKrone = false;
    RoundPriceToKrone4 = false;
    // stockCorrectionOnDelete turns this on to capture SQL in the log.
    VerboseLog = false;
}

void TestDataRowRules::setWorkingDay()
{
    // A day from 08:00 to 16:00 with one 30-minute break at 11:30 gives 7.5 ordinary hours, the
    // figure calendarHoursOnSave expects.
    RegWriteString(QStringLiteral("Arbeid_ArbeidstidStart"), QStringLiteral("08:00"));
    RegWriteString(QStringLiteral("Arbeid_ArbeidstidSlutt"), QStringLiteral("16:00"));
    RegWriteString(QStringLiteral("Arbeid_PauseTid1"), QStringLiteral("11:30"));
    RegWriteInt(QStringLiteral("Arbeid_PauseLengd1"), 30);
}

void TestDataRowRules::productPrices_data()
{
    // The comment lists the order the six values are written into the product fields in
    // productPrices.
    QTest::addColumn<QList<double>>("values"); // cost, discount, freight, direct, add %, add sum
    QTest::addColumn<int>("usertag");
    QTest::addColumn<double>("typedPrice");
    QTest::addColumn<bool>("krone");
    QTest::addColumn<bool>("krone4");
    QTest::addColumn<double>("realCost");
    QTest::addColumn<double>("price");
    // Worked case: a 10 percent discount on cost 100 gives 90, and freight 5 makes the real cost
    // 95. A 25 percent add on 95 gives 118.75, which whole-krone rounding lifts to 119 and the
    // krone-4 setting lifts to 120.
    const QList<double> markUp {100, 10, 5, 0, 25, 0};
    QTest::newRow("mark-up") << markUp << 0 << 0.0 << false << false << 95.0 << 118.75;
    QTest::newRow("mark-up, krone") << markUp << 0 << 0.0 << true << false << 95.0 << 119.0;
    QTest::newRow("mark-up, krone and 4") << markUp << 0 << 0.0 << true << true << 95.0 << 120.0;
    // The add sum is put on top of the real cost: 100 + 1.5 = 101.5. Krone rounding makes that 102
    // and krone-4 makes it 104; the next two rows show 104 is kept and 104.1 goes up to 108.
    QTest::newRow("101.50, krone and 4")
            << QList<double> {100, 0, 0, 0, 0, 1.5} << 0 << 0.0 << true << true << 100.0 << 104.0;
    QTest::newRow("104.00 stays") << QList<double> {104, 0, 0, 0, 0, 0} << 0 << 0.0 << true << true
                                  << 104.0 << 104.0;
    QTest::newRow("104.10, krone and 4")
            << QList<double> {100, 0, 0, 0, 0, 4.1} << 0 << 0.0 << true << true << 100.0 << 108.0;
    // 101.2 becomes 102 and not 101, so the krone rounding rounds up, while an exact 101.00 stays
    // 101.
    QTest::newRow("101.20, krone")
            << QList<double> {100, 0, 0, 0, 0, 1.2} << 0 << 0.0 << true << false << 100.0 << 102.0;
    QTest::newRow("101.00, krone")
            << QList<double> {101, 0, 0, 0, 0, 0} << 0 << 0.0 << true << false << 101.0 << 101.0;
    // The discount is a percentage: 80 less 10 percent is 72, plus freight 5 gives a real cost of
    // 77. With no add percent or add sum the price is the cost 80, not the real cost.
    QTest::newRow("no mark-up gives the cost")
            << QList<double> {80, 10, 5, 0, 0, 0} << 0 << 0.0 << false << false << 77.0 << 80.0;
    // Usertag 1 keeps the typed price 250 even with both rounding switches on.
    QTest::newRow("locked price") << markUp << 1 << 250.0 << true << true << 95.0 << 250.0;
    // Usertag 2 also keeps the typed 250, but the save writes usertag 0, as the usertag check in
    // productPrices expects.
    QTest::newRow("other tag keeps the price once")
            << markUp << 2 << 250.0 << false << false << 95.0 << 250.0;
}

void TestDataRowRules::productPrices()
{
    QFETCH(QList<double>, values);
    QFETCH(int, usertag);
    QFETCH(double, typedPrice);
    QFETCH(bool, krone);
    QFETCH(bool, krone4);
    QFETCH(double, realCost);
    QFETCH(double, price);
    // Set before the post because the save rule reads these globals when it computes the price.
    RoundPriceToKrone = krone;
    RoundPriceToKrone4 = krone4;
    Dataset *p = m->ProductTable;
    m->TableOpen(p, false, false);
    QVERIFY(p->append());
    p->fieldByName(QStringLiteral("productcode")).setAsString(QStringLiteral("T-1"));
    const char *names[] = {"cost", "discount", "freight", "direct_cost", "addpercent", "addsum"};
    for (int i = 0; i < 6; ++i)
        p->fieldByName(QString::fromLatin1(names[i])).setAsFloat(values[i]);
    p->fieldByName(QStringLiteral("usertag")).setAsInteger(usertag);
    p->fieldByName(QStringLiteral("price")).setAsFloat(typedPrice);
    QVERIFY(p->post());
    QCOMPARE(f->scalar(QStringLiteral("SELECT real_cost FROM product WHERE productcode='T-1'"))
                     .toDouble(),
             realCost);
    QCOMPARE(f->scalar(QStringLiteral("SELECT price FROM product WHERE productcode='T-1'"))
                     .toDouble(),
             price);
    // Only usertag 1 survives the save; any other tag comes back as 0.
    QCOMPARE(f->scalar(QStringLiteral("SELECT usertag FROM product WHERE productcode='T-1'"))
                     .toInt(),
             usertag == 1 ? 1 : 0);
    // The calculated field adds 25 percent VAT to the stored price, e.g. 118.75 becomes 148.4375.
    QCOMPARE(p->fieldByName(QStringLiteral("PriceInclVAT")).asFloat(), price * 1.25);
}

void TestDataRowRules::productBookkeeping()
{
    Dataset *p = m->ProductTable;
    m->TableOpen(p, false, false);
    QVERIFY(p->append());
    p->fieldByName(QStringLiteral("productcode")).setAsString(QStringLiteral("T-2"));
    p->fieldByName(QStringLiteral("value")).setAsFloat(0);
    p->fieldByName(QStringLiteral("piece")).setAsString(QStringLiteral("MTR"));
    p->fieldByName(QStringLiteral("productgroup")).setAsString(QStringLiteral("KABEL"));
    p->fieldByName(QStringLiteral("addpercent")).setAsFloat(30);
    p->fieldByName(QStringLiteral("vendor")).setAsInteger(2);
    p->fieldByName(QStringLiteral("minstock")).setAsFloat(50);
    p->fieldByName(QStringLiteral("maxstock")).setAsFloat(20);
    p->fieldByName(QStringLiteral("recalc_id")).setAsInteger(5);
    p->fieldByName(QStringLiteral("vatcode")).setAsInteger(4);
    p->fieldByName(QStringLiteral("cost")).setAsFloat(10);
    QVERIFY(p->post());
    // A value typed as 0 comes back as 100 after the save with cost 10.
    QCOMPARE(p->fieldByName(QStringLiteral("value")).asFloat(), 100.0);
    // A maximum stock below the minimum stock is raised to the minimum, here 20 to 50.
    QCOMPARE(p->fieldByName(QStringLiteral("maxstock")).asFloat(), 50.0);
    // The save clears recalc_id.
    QCOMPARE(p->fieldByName(QStringLiteral("recalc_id")).asInteger(), 0);
    // The price is 10 plus 30 percent, 13. For VAT code 4 the price including VAT is also 13, so
    // no VAT is put on top.
    QCOMPARE(p->fieldByName(QStringLiteral("PriceInclVAT")).asFloat(), 13.0);
    // The next product starts from the one saved last.
    QVERIFY(p->append());
    // These four fields were carried from the saved product into the new row by append.
    QCOMPARE(p->fieldByName(QStringLiteral("piece")).asString(), QStringLiteral("MTR"));
    QCOMPARE(p->fieldByName(QStringLiteral("productgroup")).asString(), QStringLiteral("KABEL"));
    QCOMPARE(p->fieldByName(QStringLiteral("addpercent")).asFloat(), 30.0);
    QCOMPARE(p->fieldByName(QStringLiteral("vendor")).asInteger(), 2);
    // The carried-over row is never posted, so the table keeps only T-2 from this test.
    p->cancel();
}

void TestDataRowRules::productPriceChangeDate()
{
    Dataset *p = m->ProductTable;
    // The filter limits the open table to the two products edited below.
    p->setFilterSql(QStringLiteral("id IN (1, 41)"));
    m->TableOpen(p, false, false);
    const QDate before41 =
            f->scalar(QStringLiteral("SELECT lastpriceupdate FROM product WHERE id=41")).toDate();
    // If the seed date were today, the unchanged-date check further down could not tell a kept
    // date from a new one.
    QVERIFY(before41 != QDate::currentDate());
    // A locked price with an unchanged cost: only the text changes, not the price date.
    QVERIFY(p->locate(QStringLiteral("id"), 41));
    QVERIFY(p->edit());
    p->fieldByName(QStringLiteral("producttext")).setAsString(QStringLiteral("Arbeid, ny tekst"));
    QVERIFY(p->post());
    QCOMPARE(f->scalar(QStringLiteral("SELECT lastpriceupdate FROM product WHERE id=41")).toDate(),
             before41);
    QVERIFY(p->locate(QStringLiteral("id"), 1));
    QVERIFY(p->edit());
    // A changed cost is a price change, so the save writes today's date as the last price update.
    p->fieldByName(QStringLiteral("cost"))
            .setAsFloat(p->fieldByName(QStringLiteral("cost")).asFloat() + 1);
    QVERIFY(p->post());
    QCOMPARE(f->scalar(QStringLiteral("SELECT lastpriceupdate FROM product WHERE id=1")).toDate(),
             QDate::currentDate());
}

// The sample business with its own settings, as the set-up gives them: a product saved with
// a change that is not about its price (a minimum stock typed in the stock list) keeps the
// price, and the date of its last price change, it was listed with.
void TestDataRowRules::sampleProductsKeepTheirPrices()
{
    // The seed's settings are written into the settings store before anything reads them.
    QVERIFY(SeedData::applySettings());
    // As the program reads it at start-up.
    RoundPriceToKrone = RegReadBool(QStringLiteral("KroneAvrunding"));
    RoundPriceToKrone4 = RegReadBool(QStringLiteral("Krone4Avrunding"));
    // One text of code, price and last price date for every product in id order. Comparing the
    // text before and after catches a change to any of the three on any row.
    const QString listed = QStringLiteral(
            "SELECT GROUP_CONCAT(productcode, ' ', price, ' ', lastpriceupdate ORDER BY id "
            "SEPARATOR '; ') FROM product");
    const QString before = f->scalar(listed).toString();
    Dataset *p = m->ProductTable;
    // The filter is set so that every product is opened and not a narrower selection.
    p->setFilterSql(QStringLiteral("id>0"));
    m->TableOpen(p, false, false);
    const int count = f->scalar(QStringLiteral("SELECT COUNT(*) FROM product")).toInt();
    // Checks the open dataset holds every product; the loop then visits ids 1 to count, and locate
    // fails the test if an id in that range is missing.
    QCOMPARE(p->recordCount(), count);
    for (int id = 1; id <= count; ++id) {
        QVERIFY(p->locate(QStringLiteral("id"), id));
        QVERIFY(p->edit());
        // Only the minimum stock changes, so a new price or date on any row would come from the
        // save rule alone.
        p->fieldByName(QStringLiteral("minstock"))
                .setAsFloat(p->fieldByName(QStringLiteral("minstock")).asFloat() + 1);
        QVERIFY(p->post());
    }
    QCOMPARE(f->scalar(listed).toString(), before);
}

void TestDataRowRules::itemLineSums()
{
    // The line's orderid and the query's WHERE come from these globals, so they are set before the
    // items query is reopened.
    CurrentOrderId = 1;
    ItemsWhere = QStringLiteral("orderid=1");
    m->ReopenItemsQuery();
    Dataset *items = m->ItemsQuery;
    QVERIFY(items->append());
    items->fieldByName(QStringLiteral("productcode")).setAsString(QStringLiteral("1001"));
    items->fieldByName(QStringLiteral("price")).setAsFloat(100);
    items->fieldByName(QStringLiteral("itemcount")).setAsFloat(2);
    items->fieldByName(QStringLiteral("discount")).setAsFloat(10);
    items->fieldByName(QStringLiteral("cost")).setAsFloat(50);
    items->fieldByName(QStringLiteral("mark")).setAsString(QStringLiteral("A"));
    QVERIFY(items->post());
    // 100 times 2 less 10 percent discount gives 180.
    QCOMPARE(items->fieldByName(QStringLiteral("sum")).asFloat(), 180.0);
    // Cost 50 times itemcount 2.
    QCOMPARE(items->fieldByName(QStringLiteral("sumcost")).asFloat(), 100.0);
    // Nothing is delivered yet, so the whole count 2 remains.
    QCOMPARE(items->fieldByName(QStringLiteral("itemremain")).asFloat(), 2.0);
    // 25 percent VAT on the unit price 100 gives 125, and on the line sum 180 gives 225.
    QCOMPARE(items->fieldByName(QStringLiteral("priceVAT")).asFloat(), 125.0);
    QCOMPARE(items->fieldByName(QStringLiteral("sumVAT")).asFloat(), 225.0);
    // Shown in kroner and øre, as the lines' other amounts: "125" beside "180.00" read as two
    // kinds of figure in the cash register's lines.
    const int row = items->currentRow();
    // Each VAT amount must show two decimals in the grid text; the field name is the failure
    // message.
    for (const char *amount : {"priceVAT", "sumVAT"})
        QVERIFY2(items->displayTextAt(row, items->fieldByName(QString::fromLatin1(amount)).index())
                         .endsWith(QLatin1String(".00")),
                 amount);
    QCOMPARE(items->fieldByName(QStringLiteral("orderid")).asInteger(), 1);
    // The save copies the line's mark into the CurrentItemMark global.
    QCOMPARE(CurrentItemMark, QStringLiteral("A"));
    // A code outside 0 to 4 is taxed as code 0.
    QVERIFY(items->edit());
    // Code 7 gives the same 225 as before, the 25 percent of code 0.
    items->fieldByName(QStringLiteral("VATcode")).setAsInteger(7);
    // The remaining count is itemcount less delivered: 2 - 0.5 = 1.5.
    items->fieldByName(QStringLiteral("itemdelivered")).setAsFloat(0.5);
    QVERIFY(items->post());
    QCOMPARE(items->fieldByName(QStringLiteral("sumVAT")).asFloat(), 225.0);
    QCOMPARE(items->fieldByName(QStringLiteral("itemremain")).asFloat(), 1.5);
}

void TestDataRowRules::cashLineBelongsToTheSale()
{
    // An order and a project are current on purpose: the new line must still get none of their
    // links.
    CurrentOrderId = 1;
    CurrentProjectId = 3;
    // NewItemsUserTag is stamped on the new line. The WHERE uses the same tag, so the query is the
    // one for lines carrying that usertag.
    NewItemsUserTag = 17;
    ItemsWhere = QStringLiteral("usertag=17");
    m->ReopenItemsQuery();
    QVERIFY(m->ItemsQuery->append());
    QCOMPARE(m->ItemsQuery->fieldByName(QStringLiteral("usertag")).asInteger(), 17);
    // Each link field must stay null; the field name is printed as the failure message.
    for (const char *link :
         {"orderid", "poid", "offerid", "invoiceid", "projectid", "subprojectid", "assetid"})
        QVERIFY2(m->ItemsQuery->fieldByName(QString::fromLatin1(link)).isNull(), link);
    // The line is never posted.
    m->ItemsQuery->cancel();
}

void TestDataRowRules::secondItemQueryHasTheSameRules()
{
    // ItemsQuery2 fills poid from CurrentPOId on append.
    CurrentPOId = 1;
    QVERIFY(m->ItemsQuery2->open());
    QVERIFY(m->ItemsQuery2->append());
    QCOMPARE(m->ItemsQuery2->fieldByName(QStringLiteral("poid")).asInteger(), 1);
    m->ItemsQuery2->fieldByName(QStringLiteral("price")).setAsFloat(40);
    m->ItemsQuery2->fieldByName(QStringLiteral("itemcount")).setAsFloat(3);
    QVERIFY(m->ItemsQuery2->post());
    // 40 times 3 gives 120, and 25 percent VAT on it gives 150, the same rules as ItemsQuery.
    QCOMPARE(m->ItemsQuery2->fieldByName(QStringLiteral("sum")).asFloat(), 120.0);
    QCOMPARE(m->ItemsQuery2->fieldByName(QStringLiteral("sumVAT")).asFloat(), 150.0);
}

void TestDataRowRules::stockCorrectionOnDelete_data()
{
    // At most one of the three ids is non-zero in each row, which picks the kind of document the
    // deleted line belongs to.
    QTest::addColumn<QList<int>>("current"); // order, invoice, purchase order
    QTest::addColumn<double>("volume");
    QTest::addColumn<QString>("productTable");
    QTest::addColumn<double>("change");
    // The expected logged SQL, with %1 filled from the line's product code; empty means no stock
    // update is logged.
    QTest::addColumn<QString>("statement"); // %1: the product code
    QTest::newRow("order line") << QList<int> {1, 0, 0} << 2.0 << "product" << 2.0
                                << "UPDATE `product` SET instock=instock+2.0000 WHERE "
                                   "productcode='%1'";
    QTest::newRow("invoice line") << QList<int> {0, 1, 0} << 1.25 << "product" << 1.25
                                  << "UPDATE `product` SET instock=instock+1.2500 WHERE "
                                     "productcode='%1'";
    // Deleting a purchase line takes the volume out of stock; order and invoice lines put it back.
    QTest::newRow("purchase line") << QList<int> {0, 0, 1} << 2.0 << "product" << -2.0
                                   << "UPDATE `product` SET instock=instock-2.0000 WHERE "
                                      "productcode='%1'";
    // With no order, invoice or purchase order current, and with volume 0, no stock statement is
    // run at all.
    QTest::newRow("no document open") << QList<int> {0, 0, 0} << 2.0 << "product" << 0.0 << "";
    QTest::newRow("nothing moved") << QList<int> {1, 0, 0} << 0.0 << "product" << 0.0 << "";
    // The stock row is changed in the table set by SetProductTableName, not in product.
    QTest::newRow("stock location") << QList<int> {1, 0, 0} << 3.0 << "lager2" << 3.0
                                    << "UPDATE `lager2` SET instock=instock+3.0000 WHERE "
                                       "productcode='%1'";
}

void TestDataRowRules::stockCorrectionOnDelete()
{
    QFETCH(QList<int>, current);
    QFETCH(double, volume);
    QFETCH(QString, productTable);
    QFETCH(double, change);
    QFETCH(QString, statement);
    // The second table is a copy of product, so the line's product code exists in it with the same
    // stock.
    if (productTable != QLatin1String("product")) {
        QVERIFY(f->exec(QStringLiteral("CREATE TABLE lager2 LIKE product")));
        QVERIFY(f->exec(QStringLiteral("INSERT INTO lager2 SELECT * FROM product")));
        QVERIFY(m->SetProductTableName(productTable));
    }
    QVERIFY(f->exec(QStringLiteral("UPDATE items SET volume=%1 WHERE id=9").arg(volume)));
    const QString code =
            f->scalar(QStringLiteral("SELECT productcode FROM items WHERE id=9")).toString();
    const QString stockSql = QStringLiteral("SELECT instock FROM `%1` WHERE productcode='%2'")
                                     .arg(productTable, code);
    // Read before the delete so the change can be checked as a difference.
    const double before = f->scalar(stockSql).toDouble();
    CurrentOrderId = current[0];
    CurrentInvoiceId = current[1];
    CurrentPOId = current[2];
    // Turned off so the delete runs without asking for confirmation.
    ConfirmItemDelete = false;
    // Turned on so the executed SQL is logged and can be compared below.
    VerboseLog = true;
    ItemsWhere = QStringLiteral("id=9");
    m->ReopenItemsQuery();
    // Emptied right before the delete, so older log lines cannot match.
    LogLines.clear();
    QVERIFY(m->ItemsQuery->deleteRecord());
    QCOMPARE(f->scalar(stockSql).toDouble(), before + change);
    // The stock's own statements ("I ordre" is counted again by one of its own).
    const QStringList logged =
            f->logTexts().filter(QStringLiteral("SQL: UPDATE")).filter(QStringLiteral("instock"));
    if (statement.isEmpty())
        QVERIFY(logged.isEmpty());
    else
        QCOMPARE(logged, QStringList {QStringLiteral("SQL: ") + statement.arg(code)});
}

void TestDataRowRules::invoiceTotalInclVat()
{
    m->TableOpen(m->InvoiceTable, false, false);
    QVERIFY(m->InvoiceTable->locate(QStringLiteral("id"), 1));
    // The invoice's SumInclVAT must equal its stored total plus its VAT, read straight from the
    // table.
    const double expected =
            f->scalar(QStringLiteral("SELECT ordertotal + orderVAT FROM invoice WHERE id=1"))
                    .toDouble();
    QCOMPARE(m->InvoiceTable->fieldByName(QStringLiteral("SumInclVAT")).asFloat(), expected);
}

void TestDataRowRules::calendarEventTypes_data()
{
    // timetype and the other inputs are written before the post; expected is the event_type the
    // save leaves.
    QTest::addColumn<int>("timetype");
    QTest::addColumn<int>("eventType");
    QTest::addColumn<int>("projectId");
    QTest::addColumn<int>("assetId");
    QTest::addColumn<int>("expected");
    QTest::newRow("time registration from a to-do") << 1 << 1024 << 0 << 0 << 0;
    QTest::newRow("project and tender") << 2 << 0 << 951 << 0 << 4;
    QTest::newRow("project extra") << 3 << 1024 << 0 << 0 << 4;
    QTest::newRow("time off in lieu") << 7 << 0 << 0 << 0 << 16;
    QTest::newRow("holiday") << 9 << 0 << 0 << 0 << 20;
    // A non-zero event_type entered with timetype 16 is kept as it was typed.
    QTest::newRow("absence keeps its type") << 16 << 24 << 0 << 0 << 24;
    QTest::newRow("calendar with a project") << 0 << 0 << 951 << 0 << 1028;
    // With both a project and an asset set, the result differs from the project-only row above.
    QTest::newRow("calendar with equipment") << 0 << 0 << 951 << 6 << 5;
    // An event_type typed on a plain calendar entry is kept even with a project and asset set.
    QTest::newRow("calendar with its own type") << 0 << 2 << 951 << 6 << 2;
    QTest::newRow("plain calendar") << 0 << 0 << 0 << 0 << 0;
}

void TestDataRowRules::calendarEventTypes()
{
    QFETCH(int, timetype);
    QFETCH(int, eventType);
    QFETCH(int, projectId);
    QFETCH(int, assetId);
    QFETCH(int, expected);
    // The save reads the working-day settings, so they are written even when hours are not
    // checked.
    setWorkingDay();
    Dataset *c = m->CalendarTable;
    m->TableOpen(c, false, false);
    QVERIFY(c->append());
    c->fieldByName(QStringLiteral("timetype")).setAsInteger(timetype);
    c->fieldByName(QStringLiteral("event_type")).setAsInteger(eventType);
    c->fieldByName(QStringLiteral("projectid")).setAsInteger(projectId);
    c->fieldByName(QStringLiteral("assetid")).setAsInteger(assetId);
    c->fieldByName(QStringLiteral("persons")).setAsString(QStringLiteral("HS, IL"));
    QVERIFY(c->post());
    QCOMPARE(c->fieldByName(QStringLiteral("event_type")).asInteger(), expected);
    // A time registration names nobody else.
    QCOMPARE(c->fieldByName(QStringLiteral("persons")).asString(),
             timetype != 0 ? QString() : QStringLiteral("HS, IL"));
}

void TestDataRowRules::calendarHoursOnSave()
{
    setWorkingDay();
    Dataset *c = m->CalendarTable;
    m->TableOpen(c, false, false);
    QVERIFY(c->append());
    c->fieldByName(QStringLiteral("timetype")).setAsInteger(1);
    // From 07:00 to 18:00 the ordinary hours are 08:00 to 16:00 less the 30-minute break, 7.5. The
    // hours outside the day, 07 to 08 and 16 to 18, give 3 hours at 50 percent.
    c->fieldByName(QStringLiteral("time_from"))
            .setAsDateTime(QDateTime(QDate(2015, 3, 10), QTime(7, 0)));
    c->fieldByName(QStringLiteral("time_to"))
            .setAsDateTime(QDateTime(QDate(2015, 3, 10), QTime(18, 0)));
    QVERIFY(c->post());
    QCOMPARE(c->fieldByName(QStringLiteral("hours")).asFloat(), 7.5);
    QCOMPARE(c->fieldByName(QStringLiteral("hours_50")).asFloat(), 3.0);
    QCOMPARE(c->fieldByName(QStringLiteral("hours_100")).asFloat(), 0.0);
    // The save stores the entry's day in this global.
    QCOMPARE(CalendarEntryDate, QDate(2015, 3, 10));
    // Hours typed by hand stay, unless the business corrects them always.
    QVERIFY(c->edit());
    // Without AutoCorrectHours, hand-typed hours survive the post.
    c->fieldByName(QStringLiteral("hours")).setAsFloat(9);
    c->fieldByName(QStringLiteral("hours_50")).setAsFloat(0);
    QVERIFY(c->post());
    QCOMPARE(c->fieldByName(QStringLiteral("hours")).asFloat(), 9.0);
    // With AutoCorrectHours on, even an edit to the subject recomputes the hours from the times,
    // back to 7.5 and 3.
    RegWriteBool(QStringLiteral("AutoCorrectHours"), true);
    QVERIFY(c->edit());
    c->fieldByName(QStringLiteral("subject")).setAsString(QStringLiteral("Montasje"));
    QVERIFY(c->post());
    QCOMPARE(c->fieldByName(QStringLiteral("hours")).asFloat(), 7.5);
    QCOMPARE(c->fieldByName(QStringLiteral("hours_50")).asFloat(), 3.0);
    // The next new entry starts on the day saved last.
    QVERIFY(c->append());
    // The new entry starts on the last saved day at the working day's start, 08:00.
    QCOMPARE(c->fieldByName(QStringLiteral("time_from")).asDateTime(),
             QDateTime(QDate(2015, 3, 10), QTime(8, 0)));
    c->cancel();
}

void TestDataRowRules::calendarBadSettingStopsTheSave()
{
    setWorkingDay();
    // A second break time that cannot be read as a time.
    RegWriteString(QStringLiteral("Arbeid_PauseTid2"), QStringLiteral("halv tolv"));
    Dataset *c = m->CalendarTable;
    m->TableOpen(c, false, false);
    QVERIFY(c->append());
    c->fieldByName(QStringLiteral("timetype")).setAsInteger(1);
    // The post throws ConvertError instead of saving, and the row stays in insert state.
    QVERIFY_THROWS_EXCEPTION(ConvertError, c->post());
    QCOMPARE(c->state(), Dataset::State::Insert);
    // Cancel leaves the dataset out of insert state before the fixture is released.
    c->cancel();
}

void TestDataRowRules::calendarCalculatedFields()
{
    // The rows of the seed's calendar give way to the test's own ids.
    QVERIFY(f->exec(QStringLiteral("DELETE FROM calendar")));
    // Two assets, one with a number that starts with + and has a dash and one without the +, for
    // AssetShortName.
    QVERIFY(f->exec(QStringLiteral("INSERT INTO asset (id, assetnumber, status) VALUES "
                                   "(6, '+A1-MÅLER', 2), (7, 'A1-X', 2)")));
    QVERIFY(f->exec(QStringLiteral(
            "INSERT INTO calendar (id, user, userid, status, time_from, time_to, hours, hours_50, "
            "hours_100, assetid) VALUES "
            "(1, 1, 1, 0, '2015-03-12 08:00:00', '2015-03-12 16:00:00', 7.5, 1, 0.5, 6), "
            "(2, 1, 1, 0, '2015-03-13 00:00:00', '2015-03-13 16:00:00', 0, 0, 0, 7)")));
    // The asset query is opened so the calendar's asset short name can look assets up.
    QVERIFY(m->AssetQS->open());
    Dataset *c = m->CalendarTable;
    // The filter is cleared so that both inserted rows are opened.
    c->setFilterSql(QString());
    m->TableOpen(c, false, false);
    QVERIFY(c->locate(QStringLiteral("id"), 1));
    // Same day, so the date and from time are shown once, followed by the to time.
    QCOMPARE(c->fieldByName(QStringLiteral("ShortFrom")).asString(),
             QStringLiteral("12.03.2015 08:00-16:00"));
    // 7.5 + 1 + 0.5 = 9, the sum of the three hour fields.
    QCOMPARE(c->fieldByName(QStringLiteral("Hours_Total")).asFloat(), 9.0);
    // The short name is the part after the dash of a + number.
    QCOMPARE(c->fieldByName(QStringLiteral("AssetShortName")).asString(), QStringLiteral("MÅLER"));
    QVERIFY(c->locate(QStringLiteral("id"), 2));
    // At midnight the date text carries no time, as everywhere in the system.
    QCOMPARE(c->fieldByName(QStringLiteral("ShortFrom")).asString(),
             QStringLiteral("13.03.2015-16:00"));
    // A number without a + has no short number, so the full asset number is shown.
    QCOMPARE(c->fieldByName(QStringLiteral("AssetShortName")).asString(), QStringLiteral("A1-X"));
}

void TestDataRowRules::duplicateCalendarEntry_data()
{
    // nextDay picks whether the copy moves one day on; day is the expected day of March 2015.
    QTest::addColumn<bool>("nextDay");
    QTest::addColumn<int>("day");
    QTest::newRow("next day") << true << 13;
    QTest::newRow("same day") << false << 12;
}

void TestDataRowRules::duplicateCalendarEntry()
{
    // The seed's calendar rows are removed so id 1 is free for the row inserted below.
    QVERIFY(f->exec(QStringLiteral("DELETE FROM calendar")));
    QFETCH(bool, nextDay);
    QFETCH(int, day);
    setWorkingDay();
    QVERIFY(f->exec(QStringLiteral(
            "INSERT INTO calendar (id, user, userid, status, time_from, time_to, subject, "
            "projectid, systemid, orderid, assetid, timetype, timetype2, event_type, job, outdoor, "
            "external_company, persons) VALUES "
            "(1, 1, 2, 0, '2015-03-12 08:00:00', '2015-03-12 16:00:00', 'Montasje', 951, 952, 1, "
            "0, "
            "1, 0, 0, 3, 1, 7, 'IL')")));
    Dataset *c = m->CalendarTable;
    c->setFilterSql(QString());
    m->TableOpen(c, false, false);
    QVERIFY(c->locate(QStringLiteral("id"), 1));
    QVERIFY(c->edit());
    c->fieldByName(QStringLiteral("subject")).setAsString(QStringLiteral("Montasje, kjøkken"));
    // The unsaved subject change has to reach the database first, then a new row is appended from
    // it.
    m->DuplicateCalendarEntry(nextDay);
    // The entry being edited was saved first; the copy waits to be saved.
    QCOMPARE(f->scalar(QStringLiteral("SELECT subject FROM calendar WHERE id=1")).toString(),
             QStringLiteral("Montasje, kjøkken"));
    QCOMPARE(c->state(), Dataset::State::Insert);
    // The copy keeps the 08:00 to 16:00 times, on day 13 or 12.
    QCOMPARE(c->fieldByName(QStringLiteral("time_from")).asDateTime(),
             QDateTime(QDate(2015, 3, day), QTime(8, 0)));
    QCOMPARE(c->fieldByName(QStringLiteral("time_to")).asDateTime(),
             QDateTime(QDate(2015, 3, day), QTime(16, 0)));
    QCOMPARE(c->fieldByName(QStringLiteral("subject")).asString(),
             QStringLiteral("Montasje, kjøkken"));
    // These fields are copied from the original row.
    QCOMPARE(c->fieldByName(QStringLiteral("userid")).asInteger(), 2);
    QCOMPARE(c->fieldByName(QStringLiteral("systemid")).asInteger(), 952);
    QCOMPARE(c->fieldByName(QStringLiteral("job")).asInteger(), 3);
    QCOMPARE(c->fieldByName(QStringLiteral("outdoor")).asInteger(), 1);
    QCOMPARE(c->fieldByName(QStringLiteral("external_company")).asInteger(), 7);
    QCOMPARE(c->fieldByName(QStringLiteral("timetype")).asInteger(), 1);
    // Not copied: who else takes part, and the owner is the one making the copy.
    QVERIFY(c->fieldByName(QStringLiteral("persons")).isNull());
    QCOMPARE(c->fieldByName(QStringLiteral("user")).asInteger(), 1);
    QVERIFY(c->post());
    // The original and the saved copy now both have the new subject.
    QCOMPARE(f->scalar(QStringLiteral(
                               "SELECT COUNT(*) FROM calendar WHERE subject='Montasje, kjøkken'"))
                     .toInt(),
             2);
}

void TestDataRowRules::mileageDistance()
{
    Dataset *km = m->KmTable;
    QVERIFY(km->open());
    QVERIFY(km->append());
    km->fieldByName(QStringLiteral("km_start")).setAsFloat(10250.5);
    km->fieldByName(QStringLiteral("km_stop")).setAsFloat(10298);
    QVERIFY(km->post());
    // The distance is stop less start: 10298 - 10250.5 = 47.5.
    QCOMPARE(km->fieldByName(QStringLiteral("km_sum")).asFloat(), 47.5);
    QVERIFY(km->append());
    // With no start given, the typed distance 12 is kept instead of being computed.
    km->fieldByName(QStringLiteral("km_stop")).setAsFloat(10298);
    km->fieldByName(QStringLiteral("km_sum")).setAsFloat(12);
    QVERIFY(km->post());
    QCOMPARE(km->fieldByName(QStringLiteral("km_sum")).asFloat(), 12.0);
}

void TestDataRowRules::assetShortNumber_data()
{
    QTest::addColumn<QString>("number");
    QTest::addColumn<QString>("shortNumber");
    // The short number is the text after the dash, only for numbers starting with +.
    QTest::newRow("plant code") << "+A1-MÅLER"
                                << "MÅLER";
    QTest::newRow("no plus") << "A1-MÅLER"
                             << "";
    QTest::newRow("no dash") << "+A12"
                             << "";
    // "+A-" has a + and a dash but no text after it, so the short number is empty.
    QTest::newRow("too short") << "+A-"
                               << "";
}

void TestDataRowRules::assetShortNumber()
{
    QFETCH(QString, number);
    QFETCH(QString, shortNumber);
    Dataset *a = m->AssetTable;
    m->TableOpen(a, false, false);
    QVERIFY(a->append());
    a->fieldByName(QStringLiteral("assetnumber")).setAsString(number);
    QVERIFY(a->post());
    // The row is located again by its number before the calculated field is read.
    QVERIFY(a->locate(QStringLiteral("assetnumber"), number));
    QCOMPARE(a->fieldByName(QStringLiteral("ShortNumber")).asString(), shortNumber);
}

void TestDataRowRules::packageCost()
{
    // New package lines take productid from this global.
    CurrentPackageId = 44;
    Dataset *p = m->PackageTable;
    p->setFilterSql(QStringLiteral("productid=44"));
    m->TableOpen(p, false, false);
    QVERIFY(p->append());
    p->fieldByName(QStringLiteral("productcode")).setAsString(QStringLiteral("2001"));
    p->fieldByName(QStringLiteral("itemcount")).setAsFloat(3);
    p->fieldByName(QStringLiteral("cost")).setAsFloat(12.5);
    QVERIFY(p->post());
    // itemcount 3 times cost 12.5 gives 37.5.
    QCOMPARE(p->fieldByName(QStringLiteral("sumcost")).asFloat(), 37.5);
    QCOMPARE(p->fieldByName(QStringLiteral("productid")).asInteger(), 44);
}

void TestDataRowRules::documentUpdatedOnSave()
{
    // Only this test's documents, not the seed's.
    QVERIFY(f->exec(QStringLiteral("DELETE FROM document")));
    // The stored updated date is far back, so only the save can make it today.
    QVERIFY(f->exec(QStringLiteral("INSERT INTO document (id, user, subject, updated) VALUES "
                                   "(5, 1, 'Tegning', '2020-01-01 00:00:00')")));
    // The document query is reopened with a WHERE for row 5 alone.
    DocumentWhere = QStringLiteral("document.id=5");
    m->ReopenDocumentQuery();
    QVERIFY(m->DocumentQuery->edit());
    m->DocumentQuery->fieldByName(QStringLiteral("subject"))
            .setAsString(QStringLiteral("Tegning B"));
    QVERIFY(m->DocumentQuery->post());
    // Saving the edit sets updated to the current date and time; the check reads back only the
    // date.
    QCOMPARE(f->scalar(QStringLiteral("SELECT DATE(updated) FROM document WHERE id=5")).toDate(),
             QDate::currentDate());
}

// Runs the tests without a GUI application object.
QTEST_GUILESS_MAIN(TestDataRowRules)
#include "tst_datarowrules.moc"
