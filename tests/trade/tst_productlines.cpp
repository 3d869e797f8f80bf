/*
 * Tests database module operations on the seed business: putting products and packages into a
 * document's lines, refreshing and merging lines, setting VAT codes, opening a document's lines,
 * and several small finders. init() opens ProductTable. openOrder() opens an order, sets
 * CurrentOrderId and loads its lines into ItemsQuery. onProduct() moves ProductTable to a code,
 * and AddProductToItems reads the product from that row. Results are read straight from the
 * database through the fixture, and f->prompt() records questions and messages and hands out the
 * prepared yes/no answers in order.
 */
#include "DataModuleFixture.h"
#include "TestDatabase.h"
#include "TradeTestSupport.h"
#include "core/DataUnit.h"
#include "platform/Dataset.h"
#include "platform/TextEncoding.h"

#include <QSqlQuery>
#include <QtTest>

using namespace TradeTest;

// Products and packages into the lines of a document, lines refreshed and merged, and the
// small finders, on the seed business (order 1: lines 8-23; product 44 the package
// PAKKE-BAD with nine parts).
class TestProductLines : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void addProduct();
    void addToTheCurrentLine_data();
    void addToTheCurrentLine();
    void addPackage_data();
    void addPackage();
    void packageInsidePackage();
    void expandPackageLine_data();
    void expandPackageLine();
    void cashSaleLine();
    void updateItemFromProduct();
    void updateItemLeavesOthers_data();
    void updateItemLeavesOthers();
    void mergeItemLines_data();
    void mergeItemLines();
    void setItemsVatCode();
    void openDocumentItems();
    void maxItemsUserTag();
    void orderPOItemsFilter_data();
    void orderPOItemsFilter();
    void getTagValue_data();
    void getTagValue();
    void projectFilterClause();
    void findProductId_data();
    void findProductId();
    void packageDefinitions();
    void pasteIntoPackage();

private:
    void openOrder(int id);
    void onProduct(const QString &code);
    int linesOf(int orderId);
    std::unique_ptr<DataModuleFixture> f;
    TDatabaseModule *m = nullptr;
};

void TestProductLines::init()
{
    f = std::make_unique<DataModuleFixture>();
    QVERIFY2(f->isValid(), qPrintable(f->error()));
    m = f->module();
    m->TableOpen(m->ProductTable, false, false);
}

void TestProductLines::cleanup()
{
    m = nullptr;
    f.reset();
}

// The order row, the CurrentOrderId global and the order's lines are set in that order, so the
// lines load for the order just made current.
void TestProductLines::openOrder(int id)
{
    openOn(m, m->OrderTable, id);
    CurrentOrderId = id;
    m->OpenDocumentItems(QStringLiteral("order"), id);
}

// A failed QVERIFY here returns only from this helper; the test is marked failed, but the caller
// goes on.
void TestProductLines::onProduct(const QString &code)
{
    QVERIFY(m->ProductTable->locate(QStringLiteral("productcode"), code));
}

// Counts straight from the items table, not through ItemsQuery, so lines not loaded in the query
// are counted too.
int TestProductLines::linesOf(int orderId)
{
    return f->scalar(QStringLiteral("SELECT COUNT(*) FROM items WHERE orderid=%1").arg(orderId))
            .toInt();
}

void TestProductLines::addProduct()
{
    QVERIFY(f->exec(QStringLiteral("UPDATE items SET customerorder='Etasje 1' WHERE id=22")));
    openOrder(1);
    QCOMPARE(m->ItemsQuery->fieldByName(QStringLiteral("id")).asInteger(), 22);
    DefaultVatCode = 2;
    CurrentItemMark = QStringLiteral("Kurser");
    onProduct(QStringLiteral("1002"));

    // Adds 5 of product 1002 as a new line, with its mark from CurrentItemMark and its VAT code
    // from DefaultVatCode. Sum is 5 × 16 = 80 and sumcost 5 × 9.94 = 49.7.
    QVERIFY(m->AddProductToItems(5, true));
    const int id = m->ItemsQuery->fieldByName(QStringLiteral("id")).asInteger();
    // Any seeded line id is at most 46, so a larger id is a line made by this call.
    QVERIFY(id > 46);
    const QList<std::pair<const char *, QVariant>> expected = {
            {"productcode", "1002"},
            {"producttext", QStringLiteral("Installasjonskabel PFSP 3G2,5 mm²")},
            {"price", 16.0},
            {"itemcount", 5.0},
            {"piece", "MTR"},
            {"cost", 9.94},
            {"EAN", "7033810100229"},
            {"weight", 0.13},
            {"from_pos", "PFSP3G25"},
            {"mark", "Kurser"},
            {"customerorder", "Etasje 1"},
            {"orderid", 1},
            {"offerid", 0},
            {"VATcode", 2},
            {"sum", 80.0},
            {"sumcost", 49.7}};
    for (const auto &[column, v] : expected) {
        const QVariant stored = value(*f, QStringLiteral("items"), id, QString::fromLatin1(column));
        // Doubles are compared as numbers, so 49.7 stored as a float matches; every other column
        // is compared as text.
        if (v.typeId() == QMetaType::Double)
            QCOMPARE(stored.toDouble(), v.toDouble());
        else
            QCOMPARE(stored.toString(), v.toString());
    }
    QVERIFY(f->prompt().questions.isEmpty());
}

void TestProductLines::addToTheCurrentLine_data()
{
    QTest::addColumn<double>("countBefore");
    QTest::addColumn<double>("countAfter");

    QTest::newRow("count 5 stays") << 5.0 << 5.0;
    QTest::newRow("count 0 takes the given") << 0.0 << 3.0;
}

void TestProductLines::addToTheCurrentLine()
{
    QFETCH(double, countBefore);
    QFETCH(double, countAfter);
    QVERIFY(f->exec(QStringLiteral("UPDATE items SET itemcount=%1 WHERE id=22").arg(countBefore)));
    openOrder(1);
    onProduct(QStringLiteral("2001"));
    QVERIFY(m->AddProductToItems(3, false));
    QCOMPARE(linesOf(1), 16);
    QCOMPARE(value(*f, QStringLiteral("items"), 22, QStringLiteral("productcode")).toString(),
             QStringLiteral("2001"));
    // A count of 5 stays as it was, while a count of 0 takes the 3 that was passed in.
    QCOMPARE(value(*f, QStringLiteral("items"), 22, QStringLiteral("itemcount")).toDouble(),
             countAfter);
    // The line kept its mark.
    QCOMPARE(value(*f, QStringLiteral("items"), 22, QStringLiteral("mark")).toString(),
             QStringLiteral("Arbeid"));
}

void TestProductLines::addPackage_data()
{
    QTest::addColumn<bool>("split");
    QTest::addColumn<bool>("missingPart");
    // Entries sort as the query below sorts them, by product code.
    QTest::addColumn<QStringList>("codes"); // code:count of the new lines, by code
    const QStringList parts = {"1002:30", "2001:2", "2006:6", "2010:2", "2011:2",
                               "3002:2",  "4001:8", "4007:2", "9001:12"};
    QTest::newRow("split") << true << false << parts;
    QTest::newRow("kept whole") << false << false << QStringList {"PAKKE-BAD:2"};
    QStringList withoutBox = parts;
    withoutBox.removeAll(QStringLiteral("2006:6"));
    // Without product 2006 in the register, its part is left out and the other eight parts still
    // become lines.
    QTest::newRow("a part missing from the register") << true << true << withoutBox;
}

void TestProductLines::addPackage()
{
    QFETCH(bool, split);
    QFETCH(bool, missingPart);
    QFETCH(QStringList, codes);
    // The part is removed before the order opens, so the package holds a code that the register no
    // longer has.
    if (missingPart)
        QVERIFY(f->exec(QStringLiteral("DELETE FROM product WHERE productcode='2006'")));
    insertRow(
            *f, QStringLiteral("orders"),
            {{QStringLiteral("id"), 100}, {QStringLiteral("status"), QStringLiteral("Pågående")}});
    openOrder(100);
    m->TableOpen(m->ProductTable, false, false);
    onProduct(QStringLiteral("PAKKE-BAD"));
    // The single answer decides the split question: yes makes one line per part, no keeps one line
    // for the whole package.
    f->prompt().yesNoAnswers = {split};

    // Whichever answer is given, exactly one question is asked.
    QVERIFY(m->AddProductToItems(2, true));
    QCOMPARE(f->prompt().questions,
             QStringList {QStringLiteral("Vil du splitte opp pakken i varelinjer")});
    QStringList lines;
    QSqlQuery q(f->db());
    QVERIFY(q.exec(QStringLiteral("SELECT productcode, itemcount FROM items WHERE orderid=100 "
                                  "ORDER BY productcode")));
    while (q.next())
        lines << q.value(0).toString() + QLatin1Char(':') + QString::number(q.value(1).toDouble());
    QCOMPARE(lines, codes);
    // The expansion flag must be off once the call returns.
    QVERIFY(!PackageExpansionActive);
    // After a split, ProductTable is left with no filter and PackageTable with package 44's parts.
    if (split) {
        QVERIFY(m->ProductTable->filterSql().isEmpty());
        QCOMPARE(m->PackageTable->filterSql(), QStringLiteral("productid=44"));
    }
}

// A part that is a package itself goes in as one line, without a second question.
void TestProductLines::packageInsidePackage()
{
    insertRow(*f, QStringLiteral("product"),
              {{QStringLiteral("id"), 60},
               {QStringLiteral("productcode"), QStringLiteral("PAKKE-MINI")},
               {QStringLiteral("producttext"), QStringLiteral("Liten pakke")},
               {QStringLiteral("recalc_id"), 1},
               {QStringLiteral("sale"), 1}});
    insertRow(*f, QStringLiteral("package"),
              {{QStringLiteral("productid"), 44},
               {QStringLiteral("productcode"), QStringLiteral("PAKKE-MINI")},
               {QStringLiteral("itemcount"), 1}});
    insertRow(*f, QStringLiteral("package"),
              {{QStringLiteral("productid"), 60},
               {QStringLiteral("productcode"), QStringLiteral("1001")},
               {QStringLiteral("itemcount"), 10}});
    insertRow(*f, QStringLiteral("orders"), {{QStringLiteral("id"), 100}});
    openOrder(100);
    m->TableOpen(m->ProductTable, false, false);
    onProduct(QStringLiteral("PAKKE-BAD"));
    // Two yes answers are prepared, but only one question may be asked: nine original parts plus
    // PAKKE-MINI make 10 lines, and none of them is 1001.
    f->prompt().yesNoAnswers = {true, true};
    QVERIFY(m->AddProductToItems(1, true));
    QCOMPARE(f->prompt().questions.size(), 1);
    QCOMPARE(linesOf(100), 10);
    QCOMPARE(f->scalar(QStringLiteral("SELECT itemcount FROM items WHERE orderid=100 AND "
                                      "productcode='PAKKE-MINI'"))
                     .toDouble(),
             1.0);
    QCOMPARE(f->scalar(QStringLiteral("SELECT COUNT(*) FROM items WHERE productcode='1001' AND "
                                      "orderid=100"))
                     .toInt(),
             0);
}

void TestProductLines::expandPackageLine_data()
{
    QTest::addColumn<bool>("keepLine");
    QTest::addColumn<QList<bool>>("answers");
    QTest::addColumn<int>("lines");
    QTest::addColumn<int>("questions");

    // "replaced" asks once and, answered yes, leaves nine part lines; "kept" asks nothing and
    // leaves the package line plus nine parts; "delete refused" leaves only the package line.
    QTest::newRow("replaced") << false << QList<bool> {true} << 9 << 1;
    QTest::newRow("kept") << true << QList<bool>() << 10 << 0;
    QTest::newRow("delete refused") << false << QList<bool> {false} << 1 << 1;
}

void TestProductLines::expandPackageLine()
{
    QFETCH(bool, keepLine);
    QFETCH(QList<bool>, answers);
    QFETCH(int, lines);
    QFETCH(int, questions);
    insertRow(*f, QStringLiteral("orders"), {{QStringLiteral("id"), 100}});
    // A package line with count 2, so part 4001 comes out as 8, as in addPackage's split.
    insertLine(*f, QStringLiteral("orderid"), 100, {7824, 2, 0, 0, 6259.1, 0},
               {{QStringLiteral("productcode"), QStringLiteral("PAKKE-BAD")}});
    openOrder(100);
    // Found also when the product list does not show it.
    m->ProductTable->setFilterSql(QStringLiteral("id=1"));
    f->prompt().yesNoAnswers = answers;
    m->ExpandPackageLine(keepLine);
    QCOMPARE(f->prompt().questions.size(), questions);
    QCOMPARE(linesOf(100), lines);
    if (lines > 1)
        QCOMPARE(f->scalar(QStringLiteral("SELECT itemcount FROM items WHERE orderid=100 AND "
                                          "productcode='4001'"))
                         .toDouble(),
                 8.0);
    // ConfirmItemDelete is on again after the call in each case, including a refused delete.
    QVERIFY(ConfirmItemDelete);
}

// A line added while a cash sale is open belongs to the sale only.
void TestProductLines::cashSaleLine()
{
    openOrder(1);
    // A nonzero user tag marks the new line: it gets usertag 17 and orderid 0, even though order 1
    // is open.
    NewItemsUserTag = 17;
    onProduct(QStringLiteral("2001"));
    QVERIFY(m->AddProductToItems(1, true));
    const int id = m->ItemsQuery->fieldByName(QStringLiteral("id")).asInteger();
    QCOMPARE(value(*f, QStringLiteral("items"), id, QStringLiteral("usertag")).toInt(), 17);
    QCOMPARE(value(*f, QStringLiteral("items"), id, QStringLiteral("orderid")).toInt(), 0);
}

void TestProductLines::updateItemFromProduct()
{
    QVERIFY(m->UpdateItemFromProduct(13, QStringLiteral("1002"), 2.5, QStringLiteral("O'Brien"),
                                     QStringLiteral("Gruppe \\ 2")));
    const QList<std::pair<const char *, QVariant>> expected = {
            {"productcode", "1001"},
            {"cost", 9.94},
            {"price", 16.0},
            {"weight", 0.13},
            {"EAN", "7033810100229"},
            {"from_pos", "PFSP3G25"},
            {"producttext", QStringLiteral("Installasjonskabel PFSP 3G2,5 mm²")},
            {"piece", "MTR"},
            {"itemcount", 2.5},
            {"mark", "O'Brien"},
            {"customerorder", "Gruppe \\ 2"}};
    for (const auto &[column, v] : expected) {
        const QVariant stored = value(*f, QStringLiteral("items"), 13, QString::fromLatin1(column));
        if (v.typeId() == QMetaType::Double)
            QCOMPARE(stored.toDouble(), v.toDouble());
        else
            QCOMPARE(stored.toString(), v.toString());
    }
}

void TestProductLines::updateItemLeavesOthers_data()
{
    QTest::addColumn<QString>("lineCode");
    QTest::addColumn<QString>("productCode");

    // A line with no product code, and a product code not in the register: the call still returns
    // true, but no field changes.
    QTest::newRow("line without a code") << QString() << QStringLiteral("1002");
    QTest::newRow("code not in the register") << QStringLiteral("1001") << QStringLiteral("NOPE");
}

void TestProductLines::updateItemLeavesOthers()
{
    QFETCH(QString, lineCode);
    QFETCH(QString, productCode);
    const int id = insertLine(*f, QStringLiteral("orderid"), 1, {11, 4, 0, 0, 6, 0},
                              {{QStringLiteral("productcode"), lineCode}});
    QVERIFY(m->UpdateItemFromProduct(id, productCode, 9, QStringLiteral("M"), QString()));
    QCOMPARE(value(*f, QStringLiteral("items"), id, QStringLiteral("itemcount")).toDouble(), 4.0);
    QCOMPARE(value(*f, QStringLiteral("items"), 13, QStringLiteral("itemcount")).toDouble(), 220.0);
}

void TestProductLines::mergeItemLines_data()
{
    QTest::addColumn<bool>("ignoreMark");
    QTest::addColumn<QStringList>("expected"); // code/mark:count/volume/delivered

    // Ignoring the mark, the 1001 lines add up to count 2 + 3 + 4 = 9, volume 2 + 0 + 1 = 3 and
    // delivered 2 + 1 + 0 = 3. Within a mark, only the two x lines merge: count 6, volume 3,
    // delivered 2.
    QTest::newRow("whatever the mark") << true << QStringList {"1001/x:9/3/3", "1002/x:1/0/0"};
    QTest::newRow("within a mark")
            << false << QStringList {"1001/x:6/3/2", "1001/y:3/0/1", "1002/x:1/0/0"};
}

// Codes and counts 1001 2, 1001 3, 1002 1, 1001 4 (the second in mark y), some of them
// already taken from stock: stock stays as it is.
void TestProductLines::mergeItemLines()
{
    QFETCH(bool, ignoreMark);
    QFETCH(QStringList, expected);
    insertRow(*f, QStringLiteral("orders"), {{QStringLiteral("id"), 100}});
    // Every line has price 11, and its sum and remaining are set from the count, as the checks
    // below expect.
    auto line = [&](const char *code, const char *mark, double count, double volume,
                    double delivered) {
        insertLine(*f, QStringLiteral("orderid"), 100, {11, count, 0, 0, 6, 0},
                   {{QStringLiteral("productcode"), QString::fromLatin1(code)},
                    {QStringLiteral("mark"), QString::fromLatin1(mark)},
                    {QStringLiteral("volume"), volume},
                    {QStringLiteral("itemdelivered"), delivered},
                    {QStringLiteral("itemremain"), count - delivered},
                    {QStringLiteral("sum"), count * 11}});
    };
    line("1001", "x", 2, 2, 2);
    line("1001", "y", 3, 0, 1);
    line("1002", "x", 1, 0, 0);
    line("1001", "x", 4, 1, 0);
    const double stock =
            value(*f, QStringLiteral("product"), 1, QStringLiteral("instock")).toDouble();
    openOrder(100);

    QVERIFY(m->MergeItemLines(ignoreMark));
    QStringList lines;
    QSqlQuery q(f->db());
    QVERIFY(q.exec(QStringLiteral("SELECT productcode, mark, itemcount, IFNULL(volume,0), "
                                  "itemdelivered, itemremain, sum FROM items WHERE orderid=100 "
                                  "ORDER BY productcode, mark")));
    while (q.next()) {
        lines << QStringLiteral("%1/%2:%3/%4/%5")
                         .arg(q.value(0).toString(), q.value(1).toString())
                         .arg(q.value(2).toDouble())
                         .arg(q.value(3).toDouble())
                         .arg(q.value(4).toDouble());
        // The surviving line's rules ran: remaining and sum follow the new count.
        QCOMPARE(q.value(5).toDouble(), q.value(2).toDouble() - q.value(4).toDouble());
        QCOMPARE(q.value(6).toDouble(), q.value(2).toDouble() * 11);
    }
    QCOMPARE(lines, expected);
    // Merging moves no stock: product 1's instock stays at the value read before.
    QCOMPARE(value(*f, QStringLiteral("product"), 1, QStringLiteral("instock")).toDouble(), stock);
    QVERIFY(f->prompt().questions.isEmpty());
    QVERIFY(ConfirmItemDelete);
    // The lines end up ordered by product code, with the mark first when merging within a mark.
    QCOMPARE(ItemsOrderBy,
             ignoreMark ? QStringLiteral("productcode") : QStringLiteral("mark,productcode"));
}

void TestProductLines::setItemsVatCode()
{
    openOrder(2);
    // Sets VAT code 3 on the lines of order 2, the order opened just above.
    QVERIFY(m->SetItemsVatCode(3));
    QCOMPARE(f->scalar(QStringLiteral("SELECT COUNT(*) FROM items WHERE orderid=2 AND VATcode=3"))
                     .toInt(),
             9);
    // The whole table holds no more than those nine, so no line outside order 2 got code 3.
    QCOMPARE(f->scalar(QStringLiteral("SELECT COUNT(*) FROM items WHERE VATcode=3")).toInt(), 9);
}

void TestProductLines::openDocumentItems()
{
    CurrentItemMark = QStringLiteral("Tavle");
    ContactWhere = QStringLiteral("contact.id=3");
    // A purchase order's lines are found through "poid". Opening them clears CurrentItemMark and
    // ContactWhere, so the contact list shows all 15 contacts.
    m->OpenDocumentItems(QStringLiteral("po"), 1);
    QCOMPARE(ItemsWhere, QStringLiteral("poid=1"));
    QCOMPARE(m->ItemsQuery->recordCount(), 5);
    QVERIFY(CurrentItemMark.isEmpty());
    QVERIFY(ContactWhere.isEmpty());
    QCOMPARE(m->ContactQuery->recordCount(), 15);
    for (Dataset *ds : {m->UserTable, m->ProjectTable, m->SubProjectTable, m->AssetTable,
                        m->CompanyTable, m->JobQuery})
        QVERIFY2(ds->isActive(), qPrintable(ds->objectName()));
    // Only the four kinds name a link column.
    m->OpenDocumentItems(QStringLiteral("orders) OR (1=1"), 1);
    // ItemsWhere still holds the previous call's "poid=1": the unknown kind changed nothing.
    QCOMPARE(ItemsWhere, QStringLiteral("poid=1"));
}

void TestProductLines::maxItemsUserTag()
{
    // No seeded line has a user tag; after two are set, the larger one, 41, comes back.
    QCOMPARE(m->MaxItemsUserTag(), 0);
    QVERIFY(f->exec(QStringLiteral("UPDATE items SET usertag=41 WHERE id=30")));
    QVERIFY(f->exec(QStringLiteral("UPDATE items SET usertag=7 WHERE id=31")));
    QCOMPARE(m->MaxItemsUserTag(), 41);
    // The call leaves ItemsQuery with one record.
    QCOMPARE(m->ItemsQuery->recordCount(), 1);
}

void TestProductLines::orderPOItemsFilter_data()
{
    QTest::addColumn<int>("orderId");
    QTest::addColumn<QString>("filter");

    QTest::newRow("two purchase orders") << 50 << QStringLiteral("poid in (7,9)");
    QTest::newRow("one") << 51 << QStringLiteral("poid=8");
    QTest::newRow("none") << 52 << QString();
    QTest::newRow("no order open") << 0 << QString();
}

void TestProductLines::orderPOItemsFilter()
{
    QFETCH(int, orderId);
    QFETCH(QString, filter);
    // Each pair is a purchase order id and its order: order 50 has two purchases, 51 has one, and
    // 52 has none.
    const std::pair<int, int> purchases[] = {{7, 50}, {8, 51}, {9, 50}, {10, 0}};
    for (const auto &[id, order] : purchases)
        insertRow(*f, QStringLiteral("po"),
                  {{QStringLiteral("id"), id},
                   {QStringLiteral("orderid"), order},
                   {QStringLiteral("status"), QStringLiteral("Alt mottatt")}});
    m->TableOpen(m->POTable, false, false);
    // The filter POTable had before the call must be the same after it.
    const QString openFilter = m->POTable->filterSql();
    CurrentOrderId = orderId;
    QCOMPARE(m->OrderPOItemsFilter(), filter);
    QCOMPARE(m->POTable->filterSql(), openFilter);
    QCOMPARE(m->POTable->recordCount(), 1);
}

void TestProductLines::getTagValue_data()
{
    QTest::addColumn<QString>("tag");
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("value");

    QTest::newRow("found") << "SER"
                           << "Måler [SER=123] levert"
                           << "123";
    QTest::newRow("no closing bracket") << "SER"
                                        << "Måler [SER=123 levert"
                                        << "";
    QTest::newRow("not there") << "SER"
                               << "[COD=9]"
                               << "";
    // "[USER=5]" holds "SER=" but not "[SER=", so the value comes from the second tag. Tags match
    // case as written, and an empty value gives an empty string.
    QTest::newRow("not inside another tag") << "SER"
                                            << "[USER=5] [SER=7]"
                                            << "7";
    QTest::newRow("case counts") << "SER"
                                 << "[ser=1]"
                                 << "";
    QTest::newRow("first occurrence") << "DAT"
                                      << "[DAT=01.02.2026][DAT=x]"
                                      << "01.02.2026";
    QTest::newRow("empty value") << "MAN"
                                 << "[MAN=]"
                                 << "";
}

void TestProductLines::getTagValue()
{
    QFETCH(QString, tag);
    QFETCH(QString, source);
    QFETCH(QString, value);
    QCOMPARE(GetTagValue(tag, source), value);
}

void TestProductLines::projectFilterClause()
{
    QCOMPARE(ProjectFilterClause(), QString());
    ProjectFilterId = 12;
    // The clause begins with " AND " so it can be added to an existing condition.
    QCOMPARE(ProjectFilterClause(), QStringLiteral(" AND (projectid=12)"));
}

void TestProductLines::findProductId_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<int>("id");

    QTest::newRow("by its code") << QStringLiteral("1001") << 1;
    QTest::newRow("ignoring case") << QStringLiteral("pakke-bad") << 44;
    // Product 9002 is found by id 41 whatever filter the product list has. The code comparison
    // ignores case, an unknown code gives 0, and a quote in the code gives 0 with no message.
    QTest::newRow("not in the list's filter") << QStringLiteral("9002") << 41;
    QTest::newRow("missing") << QStringLiteral("NOPE") << 0;
    QTest::newRow("a quote") << QStringLiteral("O'X") << 0;
}

void TestProductLines::findProductId()
{
    QFETCH(QString, code);
    QFETCH(int, id);
    QCOMPARE(m->FindProductId(code), id);
    QVERIFY(f->prompt().messages.isEmpty());
}

void TestProductLines::packageDefinitions()
{
    onProduct(QStringLiteral("1001"));
    // Package 0 returns true but adds nothing: the package table keeps its 9 parts.
    QVERIFY(m->AddProductToPackage(2, 0));
    QCOMPARE(f->scalar(QStringLiteral("SELECT COUNT(*) FROM package")).toInt(), 9);
    // The package the window names, whatever another window set meanwhile.
    CurrentPackageId = 12;
    // The package id passed in (44) wins over CurrentPackageId (12).
    QVERIFY(m->AddProductToPackage(2, 44));
    QSqlQuery q(f->db());
    QVERIFY(q.exec(QStringLiteral("SELECT productid, productcode, packagetext, itemcount, cost, "
                                  "sumcost FROM package WHERE id>9")));
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toInt(), 44);
    QCOMPARE(q.value(1).toString(), QStringLiteral("1001"));
    QCOMPARE(q.value(2).toString(), QStringLiteral("Installasjonskabel PFSP 3G1,5 mm²"));
    QCOMPARE(q.value(3).toDouble(), 2.0);
    QCOMPARE(q.value(4).toDouble(), 6.86);
    // sumcost is count × cost: 2 × 6.86 = 13.72.
    QCOMPARE(q.value(5).toDouble(), 13.72);
}

void TestProductLines::pasteIntoPackage()
{
    // With no clip file, the paste returns false and shows one message.
    QFile::remove(ItemsClipFilePath());
    QVERIFY(!m->PasteItemsIntoPackage(44));
    QCOMPARE(f->prompt().messages, QStringList {QStringLiteral("Ingen varer i utklippsfilen")});
    // Each line has semicolon-separated fields in Windows-1252. The fourth field is the count and
    // the eighth the cost; a decimal comma (12,5 and 17,22) and a dot (8.4) both read as numbers.
    writeFile(ItemsClipFilePath(),
              TextEncoding::encode(
                      QStringLiteral("1003;Kabel 5G2,5 mm²;27;12,5;MTR;0;;17,22;0;;0,205;;"
                                     "X;X;;;;\r\n2006;Boks;17;4;STK;0;;8.4;0;;;;;;;;;\r\n"),
                      TextEncoding::Codec::Windows1252));
    // The parts are added to package 44 in the order of the file's lines.
    QVERIFY(m->PasteItemsIntoPackage(44));
    QSqlQuery q(f->db());
    QVERIFY(q.exec(QStringLiteral("SELECT productcode, packagetext, itemcount, cost FROM package "
                                  "WHERE id>9 ORDER BY id")));
    QStringList rows;
    while (q.next())
        rows << QStringLiteral("%1|%2|%3|%4")
                        .arg(q.value(0).toString(), q.value(1).toString())
                        .arg(q.value(2).toDouble())
                        .arg(q.value(3).toDouble());
    QCOMPARE(rows,
             (QStringList {QStringLiteral("1003|Kabel 5G2,5 mm²|12.5|17.22"),
                           QStringLiteral("2006|Boks|4|8.4")}));
}

QTEST_GUILESS_MAIN(TestProductLines)
#include "tst_productlines.moc"
