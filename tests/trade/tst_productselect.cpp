#include "DataModuleFixture.h"
#include "NextModal.h"
#include "TestDatabase.h"
#include "TradeTestSupport.h"

#include "core/DataUnit.h"
#include "core/ui/CaptionPanel.h"
#include "platform/Dataset.h"
#include "platform/DatasetModel.h"
#include "trade/ProductSelect.h"
#include "trade/ui/ProductSelect.h"

#include <QLabel>
#include <QSqlQuery>
#include <QTableView>
#include <QToolButton>
#include <QtTest>

using namespace TradeTest;

// The product code picker over the item lines, and the searches of a product by number and
// by EAN, on the seed business (order 1: lines 8-23, two of them hour lines; order 3: lines
// 33-41).
class TestProductSelect : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void codesOfTheOrderLines();
    void enterTakesTheCode();
    void doubleClickTakesTheCode();
    void closingTakesNothing();
    void anotherConditionReadsAgain();
    void linkCondition();
    void byProductNumber_data();
    void byProductNumber();
    void byEan_data();
    void byEan();
    void byEanOnAnotherStockLocation();
    void byEanReadsTheOneRowByItsIndex();

private:
    QStringList codesShown(QWidget *modal);
    std::unique_ptr<DataModuleFixture> f;
    TDatabaseModule *m = nullptr;
};

void TestProductSelect::init()
{
    f = std::make_unique<DataModuleFixture>();
    QVERIFY2(f->isValid(), qPrintable(f->error()));
    m = f->module();
    PickProductCondition.clear();
    PickedProductCode.clear();
}

void TestProductSelect::cleanup()
{
    m = nullptr;
    f.reset();
}

QStringList TestProductSelect::codesShown(QWidget *modal)
{
    auto *form = qobject_cast<TProductSelectForm *>(modal);
    QStringList codes;
    for (int row = 0; form && row < form->model()->rowCount(); ++row)
        codes << form->model()->index(row, 0).data().toString();
    return codes;
}

void TestProductSelect::codesOfTheOrderLines()
{
    // A line without a code and a second line of a code already there.
    insertLine(*f, QStringLiteral("orderid"), 1, {10, 1}, {{"productcode", ""}, {"piece", "STK"}});
    insertLine(*f, QStringLiteral("orderid"), 1, {50, 2},
               {{"productcode", "2001"}, {"producttext", "Stikkontakt"}, {"piece", "STK"}});
    QStringList codes;
    QString caption;
    runOnNextModal([&](QWidget *modal) {
        auto *form = qobject_cast<TProductSelectForm *>(modal);
        QVERIFY(form);
        caption = form->TopLabel()->text();
        codes = codesShown(modal);
        QTest::mouseClick(form->Image2(), Qt::LeftButton);
    });
    QCOMPARE(PickProductCode(QStringLiteral("Velg vare fra ordrelinjer"),
                             ItemsLinkCondition(QStringLiteral("orderid"), 1)),
             QString());
    QCOMPARE(caption, QStringLiteral("Velg vare fra ordrelinjer"));
    // Hour lines (TIM) and lines without a code are left out; each code once.
    QCOMPARE(codes,
             (QStringList {"1001", "1002", "1003", "2001", "2002", "2003", "2004", "2006", "2012",
                           "3001", "3002", "3003", "3004", "3005"}));
}

void TestProductSelect::enterTakesTheCode()
{
    runOnNextModal([](QWidget *modal) {
        auto *form = qobject_cast<TProductSelectForm *>(modal);
        QTest::keyClick(form->grid(), Qt::Key_Down);
        QTest::keyClick(form->grid(), Qt::Key_Down);
        QTest::keyClick(form->grid(), Qt::Key_Return);
    });
    QCOMPARE(PickProductCode(QStringLiteral("Velg vare fra ordrelinjer"),
                             QStringLiteral("orderid=1")),
             QStringLiteral("1003"));
    QCOMPARE(PickedProductCode, QStringLiteral("1003"));
}

void TestProductSelect::doubleClickTakesTheCode()
{
    runOnNextModal([](QWidget *modal) {
        auto *form = qobject_cast<TProductSelectForm *>(modal);
        const QPoint at = form->grid()->visualRect(form->model()->index(4, 1)).center();
        QTest::mouseClick(form->grid()->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(form->grid()->viewport(), Qt::LeftButton, {}, at);
    });
    QCOMPARE(PickProductCode(QStringLiteral("Velg vare fra prosjekt"), QStringLiteral("orderid=1")),
             QStringLiteral("2002"));
}

void TestProductSelect::closingTakesNothing()
{
    PickedProductCode = QStringLiteral("1001");
    runOnNextModal([](QWidget *modal) { QTest::keyClick(modal, Qt::Key_Escape); });
    QCOMPARE(PickProductCode(QStringLiteral("Velg vare fra ordrelinjer"),
                             QStringLiteral("orderid=1")),
             QString());
    QCOMPARE(PickedProductCode, QString());
}

void TestProductSelect::anotherConditionReadsAgain()
{
    QStringList first;
    QStringList second;
    runOnNextModal([&](QWidget *modal) {
        first = codesShown(modal);
        modal->close();
    });
    PickProductCode(QStringLiteral("Velg vare fra ordrelinjer"), QStringLiteral("orderid=1"));
    runOnNextModal([&](QWidget *modal) {
        second = codesShown(modal);
        modal->close();
    });
    PickProductCode(QStringLiteral("Velg vare fra ordrelinjer"), QStringLiteral("orderid=3"));
    QCOMPARE(first.size(), 14);
    QCOMPARE(second, (QStringList {"1005", "1006", "1008", "3002", "6001", "6002", "9003"}));
    QCOMPARE(PickProductCondition, QStringLiteral("orderid=3"));
}

void TestProductSelect::linkCondition()
{
    QCOMPARE(ItemsLinkCondition(QStringLiteral("orderid"), 12), QStringLiteral("orderid=12"));
    QCOMPARE(ItemsLinkCondition(QStringLiteral("subprojectid"), 0),
             QStringLiteral("subprojectid=0"));
    QCOMPARE(ProductPickSql(QStringLiteral("projectid=4")),
             QStringLiteral("select productcode, producttext from items where projectid=4 and "
                            "productcode<>\"\" and piece<>\"TIM\" group by productcode order by "
                            "productcode"));
}

void TestProductSelect::byProductNumber_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<int>("id");
    QTest::newRow("for sale") << "2001" << 9;
    QTest::newRow("not for sale") << "9004" << 39;
    QTest::newRow("unknown") << "2099" << 0;
    QTest::newRow("quote") << "20'01" << 0;
    QTest::newRow("LIKE signs are plain") << "200%" << 0;
    QTest::newRow("SQL is a plain number") << "2001' OR '1'='1" << 0;
    QTest::newRow("backslash") << "2001\\" << 0;
}

void TestProductSelect::byProductNumber()
{
    QFETCH(QString, code);
    QFETCH(int, id);
    // The list narrowed by the product list's own filter, standing on its first product.
    m->ProductTable->setFilterSql(QStringLiteral("sale=1"));
    m->TableOpen(m->ProductTable, false, false);
    const int before = m->ProductTable->fieldByName(QStringLiteral("id")).asInteger();
    QCOMPARE(LocateProductByCode(m, code), id > 0);
    QVERIFY2(f->prompt().messages.isEmpty(), qPrintable(f->prompt().messages.join('\n')));
    QVERIFY(m->ProductTable->isActive());
    if (id > 0) {
        // Every product is found, and no filter is left that the list's filter box would not
        // show: the list is read again from the product found, without one.
        QCOMPARE(m->ProductTable->fieldByName(QStringLiteral("id")).asInteger(), id);
        QCOMPARE(m->ProductTable->filterSql(), QString());
    } else {
        QCOMPARE(m->ProductTable->fieldByName(QStringLiteral("id")).asInteger(), before);
        QCOMPARE(m->ProductTable->filterSql(), QStringLiteral("sale=1"));
    }
}

void TestProductSelect::byEan_data()
{
    QTest::addColumn<QString>("ean");
    QTest::addColumn<int>("id");
    QTest::newRow("scanned") << "7042101200197" << 9;
    QTest::newRow("ISBN") << "9788205422070" << 39;
    QTest::newRow("with the reader's blanks") << " 7042101200265\t" << 10;
    QTest::newRow("unknown") << "7042101299999" << 0;
    // Products without EAN must not be taken for an empty scan.
    QTest::newRow("empty") << "" << 0;
}

void TestProductSelect::byEan()
{
    QFETCH(QString, ean);
    QFETCH(int, id);
    // "Hopp over antall" clears the product filter so that every product can be found.
    m->ProductTable->setFilterSql(QString());
    m->TableOpen(m->ProductTable, false, false);
    m->ProductTable->locate(QStringLiteral("id"), 1);
    QCOMPARE(LocateProductByEan(m, ean), id > 0);
    QCOMPARE(m->ProductTable->fieldByName(QStringLiteral("id")).asInteger(), id > 0 ? id : 1);
    QCOMPARE(m->ProductTable->filterSql(), QString());
}

// The scan is answered by the server from the table of the stock location in use, within the
// product list's filter: a code changed there since the list was read is found by its new
// EAN and no longer by its old one.
void TestProductSelect::byEanOnAnotherStockLocation()
{
    QVERIFY(f->exec(QStringLiteral("CREATE TABLE `lager2` LIKE `product`")));
    QVERIFY(f->exec(QStringLiteral("INSERT INTO `lager2` SELECT * FROM `product`")));
    QVERIFY(m->SetProductTableName(QStringLiteral("lager2")));
    m->ProductTable->setFilterSql(QString());
    m->TableOpen(m->ProductTable, false, false);
    QVERIFY(m->ProductTable->isActive());
    QVERIFY(f->exec(QStringLiteral("UPDATE `lager2` SET `EAN`='7040000000011' WHERE id=10")));
    QVERIFY(f->exec(QStringLiteral("UPDATE `product` SET `EAN`='7040000000028' WHERE id=9")));
    m->ProductTable->locate(QStringLiteral("id"), 1);

    QVERIFY(LocateProductByEan(m, QStringLiteral("7040000000011")));
    QCOMPARE(m->ProductTable->fieldByName(QStringLiteral("id")).asInteger(), 10);
    QVERIFY(!LocateProductByEan(m, QStringLiteral("7042101200265")));
    QVERIFY(!LocateProductByEan(m, QStringLiteral("7040000000028")));
    QVERIFY(LocateProductByEan(m, QStringLiteral("7042101200197")));
    QCOMPARE(m->ProductTable->fieldByName(QStringLiteral("id")).asInteger(), 9);
    // Only the rows the list shows are searched.
    m->ProductTable->setFilterSql(QStringLiteral("id<>9"));
    QVERIFY(!LocateProductByEan(m, QStringLiteral("7042101200197")));
    QCOMPARE(m->ProductTable->tableName(), QStringLiteral("lager2"));
    QVERIFY2(f->prompt().messages.isEmpty(), qPrintable(f->prompt().messages.join('\n')));
}

// A scan on a register of thousands of products for sale, sorted by code, reads the one row
// the EAN index leads to: not the table, and not the code index from its start; the dataset
// moves to it by its id. The scanned product comes last by code.
void TestProductSelect::byEanReadsTheOneRowByItsIndex()
{
    QVERIFY(f->exec(QStringLiteral(
            "INSERT INTO product (productcode, producttext, EAN, sale) SELECT "
            "CONCAT('P', LPAD(seq, 5, '0')), 'Vare', CONCAT('58', LPAD(seq, 11, '0')), 1 "
            "FROM seq_1_to_3000")));
    QVERIFY(f->exec(QStringLiteral("ANALYZE TABLE product")));
    m->TableOpen(m->ProductTable, false, false);
    QVERIFY(m->ProductTable->isActive());
    QVERIFY(!m->ProductTable->orderFields().isEmpty());
    const auto counter = [&](const char *name) {
        return TestDatabase::sessionCounter(f->db(), name);
    };
    const QString ean = QStringLiteral("5800000003000");
    // The server weighs the EAN index alone, not the indexes of the list's filter.
    QSqlQuery plan(f->db());
    QVERIFY(plan.exec(
            QStringLiteral("EXPLAIN ") +
            ProductByEanSql(*m->ProductTable)
                    .replace(QLatin1Char('?'), QLatin1Char('\'') + ean + QLatin1Char('\''))));
    QVERIFY(plan.next());
    QCOMPARE(plan.value(QStringLiteral("possible_keys")).toString(), QStringLiteral("EAN_index"));
    QCOMPARE(plan.value(QStringLiteral("key")).toString(), QStringLiteral("EAN_index"));
    QVERIFY(!plan.next());
    for (int run = 0; run < 2; ++run) {
        const qint64 selects = counter("Com_select");
        const qint64 next = counter("Handler_read_next");
        const qint64 scanned = counter("Handler_read_rnd_next");
        const qint64 first = counter("Handler_read_first");
        QVERIFY(LocateProductByEan(m, ean));
        // The counters' own SHOW statements read a row or two of their own result.
        QCOMPARE(counter("Com_select") - selects, 1);
        QVERIFY(counter("Handler_read_next") - next <= 2);
        QVERIFY(counter("Handler_read_rnd_next") - scanned < 20);
        QCOMPARE(counter("Handler_read_first") - first, 0);
        QCOMPARE(m->ProductTable->fieldByName(QStringLiteral("EAN")).asString(), ean);
    }
    QVERIFY2(f->prompt().messages.isEmpty(), qPrintable(f->prompt().messages.join('\n')));
}

QTEST_MAIN(TestProductSelect)
#include "tst_productselect.moc"
