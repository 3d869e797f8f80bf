/*
 * Tests how the module recalculates product prices. Each case inserts one product row with preset
 * old values, calls RecalcProductPrices and reads the row back from the database. The table-driven
 * case checks the cost and mark-up formula. One case checks that only the table chosen by
 * SetProductTableName changes, and one that read-only rights are refused. init builds a new
 * fixture before every test.
 */
#include "DataModuleFixture.h"
#include "TestDatabase.h"
#include "TradeTestSupport.h"
#include "core/DataUnit.h"
#include "core/LogonState.h"
#include "core/SettingsStore.h"
#include "platform/Dataset.h"

#include <QtTest>

using namespace TradeTest;

// The price formula over the products of the current stock location.
class TestProductPrices : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void formula_data();
    void formula();
    void currentStockLocationOnly();
    void refusedWithoutWriteRight();

private:
    int makeProduct(const QString &table, const QVariantList &values);
    std::unique_ptr<DataModuleFixture> f;
    TDatabaseModule *m = nullptr;
};

void TestProductPrices::init()
{
    f = std::make_unique<DataModuleFixture>();
    QVERIFY2(f->isValid(), qPrintable(f->error()));
    m = f->module();
}

void TestProductPrices::cleanup()
{
    m = nullptr;
    f.reset();
    // The rounding flags are globals that formula sets for each row. Clearing them here stops a
    // row with krone true from carrying over into later tests.
    RoundPriceToKrone = false;
    RoundPriceToKrone4 = false;
}

// cost, discount, freight, direct_cost, addsum, addpercent, usertag; a null value is empty.
int TestProductPrices::makeProduct(const QString &table, const QVariantList &values)
{
    static const char *const names[] = {"cost",   "discount",   "freight", "direct_cost",
                                        "addsum", "addpercent", "usertag"};
    // A skipped product keeps the preset price 999, real_cost 888, user 2 and usergroup 100, so a
    // case can tell an untouched row from a recalculated one. The fixed id 100 allows one product
    // per table in each test.
    QVariantMap c {{QStringLiteral("id"), 100},
                   {QStringLiteral("productcode"), QStringLiteral("T-100")},
                   {QStringLiteral("price"), 999},
                   {QStringLiteral("real_cost"), 888},
                   {QStringLiteral("user"), 2},
                   {QStringLiteral("usergroup"), 100},
                   {QStringLiteral("sale"), 1}};
    // values needs at least seven entries, in the order of names, since each one is read by index.
    for (int i = 0; i < 7; ++i)
        c.insert(QString::fromLatin1(names[i]), values[i]);
    return insertRow(*f, table, c);
}

void TestProductPrices::formula_data()
{
    QTest::addColumn<QVariantList>("values");
    QTest::addColumn<bool>("krone");
    QTest::addColumn<bool>("changed");
    QTest::addColumn<double>("realCost");
    QTest::addColumn<double>("price");
    const QVariant null;

    // Real cost is the cost less the discount as a percentage, plus freight and direct cost: 100
    // less 10 percent is 90, and 90 plus 5 and 2 gives 97. The price is real cost raised by the
    // percentage, then the sum is added: 97 × 1.2 + 10 = 126.4. With no mark-up the price is the
    // cost itself, 100.
    QTest::newRow("no mark-up: the supplier's price")
            << QVariantList {100, 10, 5, 2, 0, 0, 0} << false << true << 97.0 << 100.0;
    QTest::newRow("20 percent") << QVariantList {100, 10, 5, 2, 0, 20, 0} << false << true << 97.0
                                << 116.4;
    QTest::newRow("10 kroner") << QVariantList {100, 10, 5, 2, 10, 0, 0} << false << true << 97.0
                               << 107.0;
    QTest::newRow("10 kroner and 20 percent")
            << QVariantList {100, 10, 5, 2, 10, 20, 0} << false << true << 97.0 << 126.4;
    QTest::newRow("not rounded, whatever the settings")
            << QVariantList {100, 10, 5, 2, 0, 20, 0} << true << true << 97.0 << 116.4;
    // A usertag of 1 or empty, or a negative sum, leaves the whole row as it was.
    QTest::newRow("set by hand") << QVariantList {100, 10, 5, 2, 0, 20, 1} << false << false
                                 << 888.0 << 999.0;
    QTest::newRow("negative mark-up")
            << QVariantList {100, 10, 5, 2, -5, 0, 0} << false << false << 888.0 << 999.0;
    QTest::newRow("empty usertag")
            << QVariantList {100, 10, 5, 2, 0, 20, null} << false << false << 888.0 << 999.0;
    QTest::newRow("empty discount, freight and direct cost")
            << QVariantList {100, null, null, null, 0, 20, 0} << false << true << 100.0 << 120.0;
    QTest::newRow("empty sum, a percentage")
            << QVariantList {100, 10, 5, 2, null, 20, 0} << false << true << 97.0 << 116.4;
    QTest::newRow("empty percentage, a sum")
            << QVariantList {100, 10, 5, 2, 10, null, 0} << false << true << 97.0 << 107.0;
    QTest::newRow("empty mark-up")
            << QVariantList {100, 10, 5, 2, null, null, 0} << false << true << 97.0 << 100.0;
    // With no cost, real cost is 0 less 10 percent, plus 5 and 2, which gives 7. The price without
    // mark-up is the empty cost, 0.
    QTest::newRow("empty cost") << QVariantList {null, 10, 5, 2, 0, 0, 0} << false << true << 7.0
                                << 0.0;
}

void TestProductPrices::formula()
{
    QFETCH(QVariantList, values);
    QFETCH(bool, krone);
    QFETCH(bool, changed);
    QFETCH(double, realCost);
    QFETCH(double, price);
    RoundPriceToKrone = krone;
    RoundPriceToKrone4 = krone;
    const int id = makeProduct(QStringLiteral("product"), values);
    // The list is placed on the new row so the check below can confirm it still stands there after
    // the recalculation.
    m->TableOpen(m->ProductTable, false, false);
    QVERIFY(m->ProductTable->locate(QStringLiteral("id"), id));

    QVERIFY(m->RecalcProductPrices());
    QCOMPARE(value(*f, QStringLiteral("product"), id, QStringLiteral("real_cost")).toDouble(),
             realCost);
    QCOMPARE(value(*f, QStringLiteral("product"), id, QStringLiteral("price")).toDouble(), price);
    // A recalculated row gets user 1 and usergroup 147, while a skipped row keeps 2 and 100.
    QCOMPARE(value(*f, QStringLiteral("product"), id, QStringLiteral("user")).toInt(),
             changed ? 1 : 2);
    QCOMPARE(value(*f, QStringLiteral("product"), id, QStringLiteral("usergroup")).toInt(),
             changed ? 147 : 100);
    // The list shows the new prices on the same product.
    QCOMPARE(m->ProductTable->fieldByName(QStringLiteral("id")).asInteger(), id);
    QCOMPARE(m->ProductTable->fieldByName(QStringLiteral("price")).asFloat(), price);
    QVERIFY(f->prompt().messages.isEmpty());
}

void TestProductPrices::currentStockLocationOnly()
{
    QVERIFY(f->exec(QStringLiteral("CREATE TABLE lager2 LIKE product")));
    makeProduct(QStringLiteral("lager2"), {100, 10, 5, 2, 0, 20, 0});
    makeProduct(QStringLiteral("product"), {100, 10, 5, 2, 0, 20, 0});
    // Both tables hold id 100 with the same values. Only the table chosen here should get 116.4,
    // while product keeps its preset 999.
    QVERIFY(m->SetProductTableName(QStringLiteral("lager2")));
    QVERIFY(m->RecalcProductPrices());
    QCOMPARE(value(*f, QStringLiteral("lager2"), 100, QStringLiteral("price")).toDouble(), 116.4);
    QCOMPARE(value(*f, QStringLiteral("product"), 100, QStringLiteral("price")).toDouble(), 999.0);
}

void TestProductPrices::refusedWithoutWriteRight()
{
    makeProduct(QStringLiteral("product"), {100, 10, 5, 2, 0, 20, 0});
    // Without administrator status, and with only R granted on product, the call fails with one
    // message and leaves the price at 999.
    IsAdministrator = false;
    UserRights = QStringLiteral("product=R;");
    QVERIFY(!m->RecalcProductPrices());
    QCOMPARE(f->prompt().messages,
             QStringList {
                     QStringLiteral("Du har ikke rettighet til å endre prisene i varelisten.")});
    QCOMPARE(value(*f, QStringLiteral("product"), 100, QStringLiteral("price")).toDouble(), 999.0);
}

QTEST_GUILESS_MAIN(TestProductPrices)
#include "tst_productprices.moc"
