/*
 * Lays out the order print, the pick list and delivery note, the order list and the production
 * list on A4 paper with 10 mm margins, and checks the texts, fonts, colours and positions of the
 * recorded drawing ops. One DataModuleFixture serves the whole run. init removes every row with an
 * id of 100 or more, resets the global print options and writes the test company, project and
 * subproject. Each test then adds its order and lines with makeOrder and line, and openOrder
 * points the order table and the items query at them. run draws a layout at 600 dpi into a
 * PrintRecording, whose positions are turned into millimetres and compared with leftAt and
 * rightAt.
 */
#include "DataModuleFixture.h"
#include "LayoutTestSupport.h"
#include "PrintTestSupport.h"
#include "TestDatabase.h"

#include "core/BasicRoutines.h"
#include "core/DataUnit.h"
#include "core/LogonState.h"
#include "core/SettingsStore.h"
#include "platform/Dataset.h"
#include "platform/SqlText.h"
#include "printing/PrintUnit.h"

#include <QFile>
#include <QProcess>
#include <QSqlError>
#include <QSqlQuery>
#include <QtTest>

// The order prints and the shared item-line layout on small orders of their own (ids from
// 100 up, company 100), drawn on A4 paper at 600 dpi and asserted on the recording.
class TestOrderPrint : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void orderPrintLayout();
    void headsWithoutPrices();
    void foreignAddress_data();
    void foreignAddress();
    void addressHasNoBlankLines_data();
    void addressHasNoBlankLines();
    void filteredSharedTablesStayAsTheyWere();
    void productDetailsOfALongOrder();
    void codeText_data();
    void codeText();
    void groupsByMark_data();
    void groupsByMark();
    void lineColours_data();
    void lineColours();
    void eachLineShowsItsOwnValues();
    void kalkLayout();
    void backOrderHoldsForEveryDrawing();
    void creditOrderHeading_data();
    void creditOrderHeading();
    void tallLineNearTheFootMovesWhole();
    void longNoteIsWrapped();
    void totalsBox_data();
    void totalsBox();
    void companyGoneLinesStillPrint();
    void noLinesAndAwkwardTexts();
    void choicesOutOfRange_data();
    void choicesOutOfRange();
    void pickListAndDeliveryNote();
    void chosenPalletAfterRefresh();
    void chosenLineOnly();
    void orderList();
    void orderListOfZeroTotals();
    void productionList();
    void printsToPdf();
    void columnsAtTwoResolutions_data();
    void columnsAtTwoResolutions();
    void longTextsWrapWithinTheirBlocks();
    void deliveryTextsWrap();

private:
    void insert(const QString &table, const QVariantMap &columns);
    void makeOrder(int id, const QVariantMap &more = {});
    void line(int orderId, const QVariantMap &columns);
    void openOrder(int id);
    PrintRecording run(TPrintLayoutProc layout, bool landscape = false);
    // Created once in initTestCase and reset in cleanupTestCase; m points into it.
    std::unique_ptr<DataModuleFixture> f;
    TDatabaseModule *m = nullptr;
};

namespace {

// The left edge of the first text op whose text is exactly the given one, in mm.
const PrintOp *textOp(const PrintRecording &rec, const QString &text, int page = -1)
{
    return rec.findText(text, page);
}

// Where a text at x (PrintTextAt) starts and one right at x (PrintTextAtRightMargin) ends; the
// print position is the left margin in whole millimetres.
double leftAt(const PrintRecording &rec, int x)
{
    // With the 10 mm margins init sets, x = 25 gives 10 + 25 + 1 = 36 mm.
    return int(PrintMarginRect.Left / rec.scale) + x + 1;
}

double rightAt(const PrintRecording &rec, int x)
{
    // The left margin plus the printable width, less x and one: on A4 with 10 mm margins, 10 + 190
    // - 2 - 1 = 197 mm for x = 2.
    return int(PrintMarginRect.Left / rec.scale) +
            (PrintMarginRect.Right - PrintMarginRect.Left) / rec.scale - x - 1;
}

bool near(double a, double b)
{
    // Positions pass within 1.5 mm either way; columnsAtTwoResolutions uses a much tighter 0.1 mm.
    return qAbs(a - b) < 1.5;
}

int pageOf(const PrintRecording &rec, const QString &text)
{
    // Pages are searched from the first, so the first page that holds the text is returned, or -1
    // when none does.
    for (int i = 0; i < rec.pages.size(); ++i) {
        if (rec.findText(text, i))
            return i;
    }
    return -1;
}

bool hasTextContaining(const PrintRecording &rec, const QString &part)
{
    // Matches the part anywhere inside any recorded text, where textOp needs the whole text.
    for (const QString &t : rec.texts()) {
        if (t.contains(part))
            return true;
    }
    return false;
}

void resetOptions()
{
    // Every global print option back to its default, so one test's choices never carry into the
    // next; init and cleanup both call it.
    PrintItemPrice = true;
    PrintCost = false;
    PrintTotalLine = false;
    PrintTotalWeight = false;
    UseKALK = false;
    UseLineCode = false;
    PrintCustomerRef = false;
    RMPrefixPO = false;
    UseVendorProductCode = false;
    ProductPrintDetails = false;
    ItemPrintWeightLine = false;
    ItemPrintVAT = false;
    ItemPrintDate = false;
    BlankItemLine = false;
    OrderNoPriceNoPrint = false;
    BigItemListFont = false;
    AlwaysPrintMark = false;
    PrintMarkPrice = false;
    PrintMarkWeight = false;
    PrintUserOrder = false;
    PrintPriceLocked = false;
    OrderTitle = QStringLiteral("ORDRE");
    PrintPallet = false;
    PrintOrderTotal = false;
    OrderPrintChoices = TOrderPrintChoices();
}

} // namespace

// One database for the whole run; each test puts its own rows (ids from 100) there.
void TestOrderPrint::initTestCase()
{
    f = std::make_unique<DataModuleFixture>();
    QVERIFY2(f->isValid(), qPrintable(f->error()));
    m = f->module();
}

void TestOrderPrint::cleanupTestCase()
{
    m = nullptr;
    f.reset();
}

void TestOrderPrint::init()
{
    // Fails at once when initTestCase left no valid fixture.
    QVERIFY(f && f->isValid());
    // Rows with ids from 100 up belong to these tests; product 1's texts are cleared because some
    // tests set them.
    for (const char *sql :
         {"DELETE FROM items WHERE orderid>=100", "DELETE FROM orders WHERE id>=100",
          "DELETE FROM company WHERE id>=100", "DELETE FROM project WHERE id>=100",
          "DELETE FROM subproject WHERE id>=100",
          "UPDATE product SET internaltext=NULL, standard=NULL WHERE id=1"})
        QVERIFY(f->exec(QString::fromLatin1(sql)));
    // The shared tables are closed before their filters are cleared, and the next TableOpen opens
    // them unfiltered.
    for (Dataset *ds : {m->CompanyTable, m->ProductTable, m->ProjectTable})
        ds->close();
    for (Dataset *ds : {m->CompanyTable, m->ProductTable, m->ProjectTable})
        ds->setFilterSql(QString());
    ClearPrintProductDetails();
    // 10 mm on every side, which leftAt, rightAt and the worked numbers in the tests assume.
    for (const char *key :
         {"Skriver_VenstreMarg", "Skriver_ToppMarg", "Skriver_HoyreMarg", "Skriver_BunnMarg"})
        RegWriteInt(QString::fromLatin1(key), 10);
    PrintForceLandscape = false;
    PrintLandscape = false;
    PaperWidthMM = 210;
    PaperHeightMM = 297;
    resetOptions();
    // Two country rows are written to the import directory before each test; 578, the company's
    // country, and 752, used by foreignAddress, are both in them.
    QFile countries(pluventopath(QStringLiteral("import")) + QStringLiteral("ISO-3166.txt"));
    QVERIFY(countries.open(QIODevice::WriteOnly));
    countries.write("Norway;NO;NOR;578;47;NOK\nSweden;SE;SWE;752;46;SEK\n");
    countries.close();
    // The company every order uses, with a customer number and both a street and a postal address.
    insert(QStringLiteral("company"),
           {{"id", 100},
            {"custno", "K-77"},
            {"companyname", "Fjordkanten Bygg AS"},
            {"streetaddress", "Strandgata 4"},
            {"postaladdress", "Postboks 12"},
            {"postalcode", "5003"},
            {"city", "Bergen"},
            {"country", 578}});
    insert(QStringLiteral("project"), {{"id", 100}, {"projectnumber", "P-2040"}});
    insert(QStringLiteral("subproject"), {{"id", 100}, {"project", 100}, {"systemnumber", "S-9"}});
    for (const TDatabaseModule::LookupStep &step : m->LogonLookupSteps())
        QVERIFY(step.query->open());
}

void TestOrderPrint::cleanup()
{
    resetOptions();
    // PrintBackOrder is not covered by resetOptions; the registry choices are emptied so a later
    // capture never reads an earlier test's value.
    PrintBackOrder = false;
    for (const char *key :
         {"PrintColorLines", "PrintExtraItemText", "OrderPrintType", "OrderDeliveryPrintType"})
        RegWriteString(QString::fromLatin1(key), QString());
}

void TestOrderPrint::insert(const QString &table, const QVariantMap &columns)
{
    // Names and ? marks are built in one pass over the map and the values bound in a second pass
    // over the same map; QVariantMap iterates its keys in the same sorted order both times, so
    // each value meets its column.
    QStringList names, marks;
    for (auto it = columns.cbegin(); it != columns.cend(); ++it) {
        names << SqlText::quoteIdentifier(it.key());
        marks << QStringLiteral("?");
    }
    QSqlQuery q(f->db());
    q.prepare(QStringLiteral("INSERT INTO ") + SqlText::quoteIdentifier(table) +
              QStringLiteral(" (") + names.join(QLatin1Char(',')) + QStringLiteral(") VALUES (") +
              marks.join(QLatin1Char(',')) + QLatin1Char(')'));
    for (auto it = columns.cbegin(); it != columns.cend(); ++it)
        q.addBindValue(it.value());
    QVERIFY2(q.exec(), qPrintable(q.lastError().text()));
}

void TestOrderPrint::makeOrder(int id, const QVariantMap &more)
{
    // The order number is 9000 + id, so order 100 prints 9100; entries in more replace or add to
    // these defaults.
    QVariantMap c {{"id", id},
                   {"ordernumber", QString::number(9000 + id)},
                   {"status", "Ikke startet"},
                   {"companyid", 100},
                   {"orderdate", QDate(2026, 3, 2)},
                   {"deliverydate", QDate(2026, 3, 20)},
                   {"startdate", QDate(2026, 3, 5)},
                   {"subject", "Nytt sikringsskap"},
                   {"projectid", 100},
                   {"systemid", 100},
                   {"department", "Service"},
                   {"payment", "14 dager"},
                   {"object_tag", 0},
                   {"pricelock", 0},
                   {"vatcode", 0}};
    for (auto it = more.cbegin(); it != more.cend(); ++it)
        c.insert(it.key(), it.value());
    insert(QStringLiteral("orders"), c);
}

void TestOrderPrint::line(int orderId, const QVariantMap &columns)
{
    // Defaults: one piece at 100 with cost 60, no discount and one remaining; columns override
    // them.
    QVariantMap c {{"orderid", orderId}, {"offerid", 0},  {"poid", 0},      {"invoiceid", 0},
                   {"itemcount", 1},     {"price", 100},  {"VATcode", 0},   {"piece", "STK"},
                   {"cost", 60},         {"discount", 0}, {"itemremain", 1}};
    for (auto it = columns.cbegin(); it != columns.cend(); ++it)
        c.insert(it.key(), it.value());
    insert(QStringLiteral("items"), c);
}

void TestOrderPrint::openOrder(int id)
{
    Dataset *o = m->OrderTable;
    o->close();
    // The order table is filtered to the one order, and the items query to its lines sorted by id,
    // so lines print in the order they were inserted.
    o->setFilterSql(QStringLiteral("id=") + QString::number(id));
    m->TableOpen(o, false, false);
    QVERIFY(!o->isEmpty());
    ItemsWhere = QStringLiteral("orderid=") + QString::number(id);
    ItemsOrderBy = QStringLiteral("id");
    m->ReopenItemsQuery();
}

PrintRecording TestOrderPrint::run(TPrintLayoutProc layout, bool landscape)
{
    // 600 dpi, in portrait unless landscape is asked for.
    return paperRun(layout, 600, landscape);
}

// Head, address block, column heads, lines and their positions in millimetres.
void TestOrderPrint::orderPrintLayout()
{
    // Two lines joined by CR LF, which print as two address lines under Vareadresse:.
    makeOrder(100, {{"deliveryaddress", QByteArray("Byggeplass Nord\r\nKaiveien 9")}});
    line(100,
         {{"productcode", "2001"},
          {"producttext", "Stikkontakt dobbel"},
          {"itemcount", 4},
          {"price", 89.5},
          {"discount", 10}});
    line(100,
         {{"productcode", "1002"},
          {"producttext", "Kabel PFXP 3G2,5"},
          {"itemcount", 50},
          {"price", 12},
          {"piece", "MTR"}});
    openOrder(100);
    const PrintRecording rec = run(PrintOrder);
    QCOMPARE(rec.pages.size(), 1);

    for (const char *t : {"ORDRE",
                          "Nummer:",
                          "9100",
                          "Dato:",
                          "02.03.2026",
                          "Startdato:",
                          "Leveringsdato:",
                          "20.03.2026",
                          "Betalingsbetingelse:",
                          "14 dager",
                          "Valuta:",
                          "NOK",
                          "Prosjektnr:",
                          "P-2040",
                          "Systemnr:",
                          "S-9",
                          "Avdeling:",
                          "Service",
                          "K-77",
                          "Fjordkanten Bygg AS",
                          "Strandgata 4",
                          "5003 Bergen",
                          "Vareadresse:",
                          "Byggeplass Nord",
                          "Kaiveien 9",
                          "Nytt sikringsskap",
                          "Varenr.",
                          "Varetekst",
                          "Total",
                          "Rabatt",
                          "Stikkontakt dobbel",
                          "2001",
                          "10%",
                          "Kabel PFXP 3G2,5"})
        QVERIFY2(textOp(rec, QString::fromUtf8(t)), t);
    // The company's country is 578, which prints no country line.
    QVERIFY(!textOp(rec, QStringLiteral("Sweden")));

    QVERIFY(textOp(rec, QStringLiteral("Nummer:"))->font.style & PrintBold);
    QVERIFY(textOp(rec, QStringLiteral("Nytt sikringsskap"))->font.style & PrintBold);
    QVERIFY(!(textOp(rec, QStringLiteral("Dato:"))->font.style & PrintBold));
    // Code at 2 and text at 25 from the 10 mm margin, one millimetre in.
    QVERIFY(near(mmLeft(rec, *textOp(rec, QStringLiteral("2001"))), leftAt(rec, 2)));
    QVERIFY(near(mmLeft(rec, *textOp(rec, QStringLiteral("Varetekst"))), leftAt(rec, 25)));
    QVERIFY(near(mmLeft(rec, *textOp(rec, QStringLiteral("Stikkontakt dobbel"))), leftAt(rec, 25)));
    // The sum ends 3 mm before the 200 mm margin line; the count 36 mm before it.
    QVERIFY(near(mmRight(rec, *textOp(rec, QStringLiteral("322.20"))), rightAt(rec, 2)));
    QVERIFY(near(mmRight(rec, *textOp(rec, QStringLiteral("4"))), rightAt(rec, 35)));
    // The head values start three quarters across; labels before them; values on one line.
    const PrintOp *label = textOp(rec, QStringLiteral("Avdeling:"));
    const PrintOp *value = textOp(rec, QStringLiteral("Service"));
    QCOMPARE(label->rect.y(), value->rect.y());
    // HeadValueX is 142, so the values start at 10 + 142 + 1 = 153 mm.
    QVERIFY(near(mmLeft(rec, *value), leftAt(rec, HeadValueX)));
    QCOMPARE(HeadValueX, 142);
    // Items start below the address block and the head values.
    const double itemsTop = mmTop(rec, *textOp(rec, QStringLiteral("Varetekst")));
    QVERIFY(itemsTop > mmTop(rec, *value));
    QVERIFY(itemsTop > mmTop(rec, *textOp(rec, QStringLiteral("Nytt sikringsskap"))));
    // The lines in section order: both below the heads, the second under the first.
    QVERIFY(mmTop(rec, *textOp(rec, QStringLiteral("Kabel PFXP 3G2,5"))) > itemsTop);
}

void TestOrderPrint::headsWithoutPrices()
{
    makeOrder(100);
    line(100,
         {{"productcode", "2001"},
          {"producttext", "Bryter"},
          {"itemcount", 3},
          {"itemremain", 2},
          {"discount", 5}});
    openOrder(100);
    PrintItemPrice = false;
    const PrintRecording rec = run(PrintOrder);
    // Without prices the heads show unit and count in place of total and discount, and neither the
    // currency nor the price 100.00 appears.
    QVERIFY(textOp(rec, QStringLiteral("Enh.")));
    QVERIFY(textOp(rec, QStringLiteral("Antall")));
    QVERIFY(!textOp(rec, QStringLiteral("Total")));
    QVERIFY(!textOp(rec, QStringLiteral("Rabatt")));
    QVERIFY(!textOp(rec, QStringLiteral("Valuta:")));
    QVERIFY(!textOp(rec, QStringLiteral("100.00")));
    // The unit ends at 197 mm and the count 3 at 184 mm; the count printed is itemcount, not
    // itemremain 2.
    QVERIFY(near(mmRight(rec, *textOp(rec, QStringLiteral("STK"), 0)), rightAt(rec, 2)));
    QVERIFY(near(mmRight(rec, *textOp(rec, QStringLiteral("3"))), rightAt(rec, 15)));
}

void TestOrderPrint::foreignAddress_data()
{
    QTest::addColumn<int>("country");
    QTest::addColumn<QString>("postal");
    QTest::addColumn<QString>("countryLine");
    // 752 matches the Sweden row: the postal code gets its two-letter prefix and a country line
    // follows. 578 is the Norway row and 47 equals that row's fifth field; both print the plain
    // postal code and no country line.
    QTest::newRow("Sweden") << 752 << "SE-41101 Göteborg"
                            << "Sweden";
    QTest::newRow("578") << 578 << "41101 Göteborg"
                         << "";
    QTest::newRow("47") << 47 << "41101 Göteborg"
                        << "";
}

void TestOrderPrint::foreignAddress()
{
    QFETCH(int, country);
    QFETCH(QString, postal);
    QFETCH(QString, countryLine);
    QVERIFY(f->exec(QStringLiteral("UPDATE company SET postalcode='41101', city='Göteborg', "
                                   "country=%1 WHERE id=100")
                            .arg(country)));
    makeOrder(100);
    openOrder(100);
    const PrintRecording rec = run(PrintOrder);
    QVERIFY(textOp(rec, postal));
    QCOMPARE(bool(textOp(rec, QStringLiteral("Sweden"))), !countryLine.isEmpty());
}

void TestOrderPrint::addressHasNoBlankLines_data()
{
    QTest::addColumn<QString>("street");
    QTest::addColumn<QString>("postbox");
    QTest::addColumn<int>("linesAbovePostalCode"); // below the name
    // The lines between the name and the postal line, plus one for the step to the postal line
    // itself: both give 2 + 1 = 3, one of them 2, neither 1.
    QTest::newRow("both") << "Strandgata 4"
                          << "Postboks 12" << 3;
    QTest::newRow("no postal address") << "Strandgata 4"
                                       << "" << 2;
    QTest::newRow("no street address") << ""
                                       << "Postboks 12" << 2;
    QTest::newRow("neither") << ""
                             << "" << 1;
}

// A customer without a postal address had a blank line inside the address: the lines that
// are there follow one another.
void TestOrderPrint::addressHasNoBlankLines()
{
    QFETCH(QString, street);
    QFETCH(QString, postbox);
    QFETCH(int, linesAbovePostalCode);
    QVERIFY(f->exec(QStringLiteral("UPDATE company SET streetaddress='%1', postaladdress='%2' "
                                   "WHERE id=100")
                            .arg(street, postbox)));
    makeOrder(100);
    openOrder(100);
    const PrintRecording rec = run(PrintOrder);
    const PrintOp *name = textOp(rec, QStringLiteral("Fjordkanten Bygg AS"));
    const PrintOp *postal = textOp(rec, QStringLiteral("5003 Bergen"));
    QVERIFY(name && postal);
    // Vertical distance from the name to the postal line, in device units.
    const int step = postal->rect.top() - name->rect.top();
    QVERIFY(step > 0);
    for (const QString &line : {street, postbox}) {
        if (line.isEmpty())
            continue;
        const PrintOp *op = textOp(rec, line);
        QVERIFY(op);
        QVERIFY(op->rect.top() > name->rect.top() && op->rect.top() < postal->rect.top());
    }
    // The customer number stands one line above the name: the postal code comes that many
    // lines below the name as there are lines in between, and one.
    const PrintOp *custno = textOp(rec, QStringLiteral("K-77"));
    QVERIFY(custno);
    // One line's height, from the customer number to the name; step must be linesAbovePostalCode
    // lines of it, within 2 units.
    const int line = name->rect.top() - custno->rect.top();
    QVERIFY2(qAbs(step - linesAbovePostalCode * line) <= 2,
             qPrintable(QStringLiteral("%1 for %2 lines of %3")
                                .arg(step)
                                .arg(linesAbovePostalCode)
                                .arg(line)));
}

// The print reads company, project and products by itself: a filtered company list or
// product table neither hides the address nor is changed by the print.
void TestOrderPrint::filteredSharedTablesStayAsTheyWere()
{
    makeOrder(100);
    line(100, {{"productcode", "1001"}, {"producttext", "Kabel"}});
    openOrder(100);
    // Filters that leave out company 100, project 100 and the order line's product; the company
    // bookmark and all three filters must be unchanged after the print.
    m->CompanyTable->close();
    m->CompanyTable->setFilterSql(QStringLiteral("id=5"));
    m->TableOpen(m->CompanyTable, false, false);
    m->ProductTable->close();
    m->ProductTable->setFilterSql(QStringLiteral("productcode='2001'"));
    m->TableOpen(m->ProductTable, false, false);
    m->ProjectTable->close();
    m->ProjectTable->setFilterSql(QStringLiteral("id=1"));
    m->TableOpen(m->ProjectTable, false, false);
    const QVariant companyRow = m->CompanyTable->bookmark();
    ProductPrintDetails = true;
    // Details on product 1, which ProductPrintDetails asks the print to show.
    QVERIFY(f->exec(QStringLiteral(
            "UPDATE product SET internaltext='Halogenfri', standard='NEK 400' WHERE id=1")));

    const PrintRecording rec = run(PrintOrder);
    QVERIFY(textOp(rec, QStringLiteral("Fjordkanten Bygg AS")));
    QVERIFY(textOp(rec, QStringLiteral("P-2040")));
    QVERIFY(textOp(rec, QStringLiteral("Halogenfri")));
    QVERIFY(textOp(rec, QStringLiteral("NEK 400")));
    QCOMPARE(m->CompanyTable->filterSql(), QStringLiteral("id=5"));
    QCOMPARE(m->CompanyTable->bookmark(), companyRow);
    QCOMPARE(m->ProductTable->filterSql(), QStringLiteral("productcode='2001'"));
    QCOMPARE(m->ProjectTable->filterSql(), QStringLiteral("id=1"));
}

// The details of a long order's products are read a batch at a time as the print reaches
// its lines: every line gets its own, and no line asks for its product alone.
void TestOrderPrint::productDetailsOfALongOrder()
{
    const int lines = 600;
    QVERIFY(f->exec(QStringLiteral("DELETE FROM product WHERE productcode LIKE 'DET-%'")));
    // 600 products DET-1 to DET-600 and one order line each, made from the seq_1_to_600 sequence
    // table; any left from an earlier run are deleted first.
    QVERIFY(f->exec(QStringLiteral("INSERT INTO product (productcode, producttext, internaltext, "
                                   "standard) SELECT CONCAT('DET-', seq), CONCAT('Vare ', seq), "
                                   "CONCAT('Intern ', seq), CONCAT('NEK ', seq) FROM seq_1_to_%1")
                            .arg(lines)));
    makeOrder(100);
    QVERIFY(f->exec(QStringLiteral("INSERT INTO items (orderid, offerid, poid, invoiceid, "
                                   "productcode, producttext, piece, itemcount, itemremain, "
                                   "price, cost, discount, VATcode) SELECT 100, 0, 0, 0, "
                                   "CONCAT('DET-', seq), CONCAT('Vare ', seq), 'STK', 1, 1, 100, "
                                   "60, 0, 0 FROM seq_1_to_%1")
                            .arg(lines)));
    openOrder(100);
    ProductPrintDetails = true;
    // The session's Com_select counter before and after gives the SELECTs the print ran; fewer
    // than 50 for 600 lines means the details are read in batches.
    const qint64 before = TestDatabase::sessionCounter(m->MyConnection, "Com_select");
    const PrintRecording rec = run(PrintOrder);
    const qint64 selects = TestDatabase::sessionCounter(m->MyConnection, "Com_select") - before;
    // Deleted before the checks, so a failing check leaves no test products behind.
    QVERIFY(f->exec(QStringLiteral("DELETE FROM product WHERE productcode LIKE 'DET-%'")));
    const QStringList texts = rec.texts();
    for (int n = 1; n <= lines; ++n) {
        // Each line's internal text exactly once: a detail carried over to another line would
        // count twice.
        QVERIFY2(texts.count(QStringLiteral("Intern %1").arg(n)) == 1,
                 qPrintable(QString::number(n)));
        QVERIFY(texts.contains(QStringLiteral("NEK %1").arg(n)));
    }
    QVERIFY2(selects < 50, qPrintable(QString::number(selects)));
}

void TestOrderPrint::codeText_data()
{
    QTest::addColumn<QString>("options");
    QTest::addColumn<QString>("productcode");
    QTest::addColumn<QString>("lineCode");
    QTest::addColumn<QString>("customerRef");
    QTest::addColumn<QString>("expected");
    // strip prints what follows the dot, EL.2001 as 2001, and a code with no dot as it is;
    // linecode prints customerorder, ref prints to_location, and both together are joined by " -
    // ". The last row's quote, percent, underscore and backslash must print unchanged.
    QTest::newRow("number") << ""
                            << "EL.2001"
                            << "L1"
                            << "R9"
                            << "EL.2001";
    QTest::newRow("prefix") << "strip"
                            << "EL.2001"
                            << ""
                            << ""
                            << "2001";
    QTest::newRow("no dot") << "strip"
                            << "2001"
                            << ""
                            << ""
                            << "2001";
    QTest::newRow("line code") << "linecode"
                               << "2001"
                               << "L1"
                               << ""
                               << "L1";
    QTest::newRow("reference only") << "ref"
                                    << "2001"
                                    << ""
                                    << "R9"
                                    << "R9";
    QTest::newRow("line code and ref") << "linecode ref"
                                       << "2001"
                                       << "L1"
                                       << "R9"
                                       << "L1 - R9";
    QTest::newRow("quotes") << ""
                            << "A'%_\\1"
                            << ""
                            << ""
                            << "A'%_\\1";
}

void TestOrderPrint::codeText()
{
    QFETCH(QString, options);
    QFETCH(QString, productcode);
    QFETCH(QString, lineCode);
    QFETCH(QString, customerRef);
    QFETCH(QString, expected);
    RMPrefixPO = options.contains(QLatin1String("strip"));
    UseLineCode = options.contains(QLatin1String("linecode"));
    PrintCustomerRef = options.contains(QLatin1String("ref"));
    ProductPrintDetails = true;
    makeOrder(100);
    line(100,
         {{"productcode", productcode},
          {"customerorder", lineCode},
          {"to_location", customerRef},
          {"producttext", "Tekst"}});
    openOrder(100);
    const PrintRecording rec = run(PrintOrder);
    const PrintOp *op = textOp(rec, expected);
    QVERIFY2(op, qPrintable(rec.texts().join(QLatin1Char('|'))));
    // Whatever text is chosen stands in the code column, leftAt(2) = 13 mm.
    QVERIFY(near(mmLeft(rec, *op), leftAt(rec, 2)));
}

void TestOrderPrint::groupsByMark_data()
{
    QTest::addColumn<QStringList>("marks");
    QTest::addColumn<QStringList>("sums");
    QTest::addColumn<QStringList>("heads");
    // A and a form one group: the head takes the first line's mark and the sum the last line's. An
    // unmarked first line gets the sum "SUM " and no head.
    QTest::newRow("case ignored") << QStringList {"A", "a", "B"} << QStringList {"SUM a", "SUM B"}
                                  << QStringList {"A:", "B:"};
    QTest::newRow("first unmarked")
            << QStringList {"", "B"} << QStringList {"SUM ", "SUM B"} << QStringList {"B:"};
    QTest::newRow("one group") << QStringList {"C", "C"} << QStringList {"SUM C"}
                               << QStringList {"C:"};
}

void TestOrderPrint::groupsByMark()
{
    QFETCH(QStringList, marks);
    QFETCH(QStringList, sums);
    QFETCH(QStringList, heads);
    AlwaysPrintMark = true;
    PrintMarkPrice = true;
    makeOrder(100);
    for (int i = 0; i < marks.size(); ++i)
        line(100,
             {{"mark", marks[i]},
              {"producttext", QStringLiteral("Linje %1").arg(i)},
              {"productcode", QStringLiteral("%1").arg(3000 + i)}});
    openOrder(100);
    const PrintRecording rec = run(PrintOrder);
    QStringList gotSums, gotHeads;
    for (const QString &t : rec.texts()) {
        if (t.startsWith(QLatin1String("SUM ")))
            gotSums << t;
        // Heads are the two-character texts a mark and a colon make, such as A:.
        if (t.endsWith(QLatin1Char(':')) && t.size() == 2)
            gotHeads << t;
    }
    QCOMPARE(gotSums, sums);
    QCOMPARE(gotHeads, heads);
    QVERIFY(textOp(rec, sums.constFirst())->font.style & PrintBold);
}

void TestOrderPrint::lineColours_data()
{
    QTest::addColumn<int>("mark");
    QTest::addColumn<QColor>("colour");
    // user_favorite 1 to 3 colour the line green, blue or red; 0 and 4 print black, and the column
    // heads stay black.
    QTest::newRow("none") << 0 << QColor(Qt::black);
    QTest::newRow("green") << 1 << QColor(0, 128, 0);
    QTest::newRow("blue") << 2 << QColor(0, 0, 255);
    QTest::newRow("red") << 3 << QColor(255, 0, 0);
    QTest::newRow("white prints black") << 4 << QColor(Qt::black);
}

void TestOrderPrint::lineColours()
{
    QFETCH(int, mark);
    QFETCH(QColor, colour);
    RegWriteString(QStringLiteral("PrintColorLines"), QStringLiteral("1"));
    makeOrder(100);
    line(100, {{"producttext", "Farget"}, {"productcode", "4001"}, {"user_favorite", mark}});
    openOrder(100);
    const PrintRecording rec = run(PrintOrder);
    QCOMPARE(textOp(rec, QStringLiteral("Farget"))->font.color, colour);
    QCOMPARE(textOp(rec, QStringLiteral("Varetekst"))->font.color, QColor(Qt::black));
}

// Every line is measured and then drawn, and several of its parts read the same columns:
// what one line read never shows on the next, whose columns are empty or hold other values.
void TestOrderPrint::eachLineShowsItsOwnValues()
{
    UseVendorProductCode = true;
    ItemPrintWeightLine = true;
    ProductPrintDetails = true;
    QVERIFY(f->exec(QStringLiteral("UPDATE product SET internaltext='Halogenfri' WHERE id=1")));
    QString productOne;
    {
        QSqlQuery q(f->db());
        QVERIFY(q.exec(QStringLiteral("SELECT productcode FROM product WHERE id=1")) && q.next());
        productOne = q.value(0).toString();
    }
    makeOrder(100);
    line(100,
         {{"productcode", productOne},
          {"producttext", "Lampe"},
          {"from_pos", "M-1"},
          {"serial", "SN-1"},
          {"weight", 2},
          {"itemcount", 3}});
    line(100, {{"productcode", "A2"}, {"producttext", "Bryter"}, {"itemcount", 5}});
    line(100, {{"productcode", productOne}, {"producttext", "Lampe"}, {"serial", "SN-3"}});
    openOrder(100);
    const PrintRecording rec = run(PrintOrder);
    const QStringList texts = rec.texts();
    // Nothing carries over: one vendor code, one weight line, each serial once, and the internal
    // text once for each product-1 line.
    QCOMPARE(texts.count(QStringLiteral("M-1")), 1);
    QCOMPARE(texts.count(QStringLiteral("  # SN-1")), 1);
    QCOMPARE(texts.count(QStringLiteral("  # SN-3")), 1);
    QCOMPARE(texts.count(QStringLiteral("Halogenfri")), 2);
    QCOMPARE(texts.count(productOne), 2);
    QCOMPARE(texts.count(QStringLiteral("A2")), 1);
    QCOMPARE(texts.filter(QStringLiteral("vekt: ")).size(), 1);
    QVERIFY(texts.contains(QStringLiteral("5")));
    // The first line's serial under its vendor number (lines of one product keep no order).
    const qsizetype vendor = texts.indexOf(QStringLiteral("M-1"));
    QVERIFY(vendor >= 0);
    QCOMPARE(texts.indexOf(QStringLiteral("  # SN-1")), vendor + 2);
}

// The calculation layout prints the calculation lines; product lines only with cost prices,
// grey.
void TestOrderPrint::kalkLayout()
{
    UseKALK = true;
    PrintMarkPrice = true;
    // The order has object_tag 1; the calculation line has no product code, the product line has
    // 1001, and both share mark K and code K1.
    makeOrder(100, {{"object_tag", 1}});
    line(100,
         {{"mark", "K"},
          {"customerorder", "K1"},
          {"producttext", "Kalkyle"},
          {"price", 500},
          {"itemcount", 1}});
    line(100,
         {{"mark", "K"},
          {"productcode", "1001"},
          {"customerorder", "K1"},
          {"producttext", "Varelinje"},
          {"price", 70}});
    openOrder(100);
    PrintRecording rec = run(PrintOrder);
    QVERIFY(textOp(rec, QStringLiteral("Kalkyle")));
    // Without PrintCost the product line is left out, and a Kode head appears.
    QVERIFY(!textOp(rec, QStringLiteral("Varelinje")));
    QVERIFY(textOp(rec, QStringLiteral("Kode")));
    PrintCost = true;
    rec = run(PrintOrder);
    // With PrintCost the product line appears in grey 128,128,128 while the calculation line stays
    // black.
    QCOMPARE(textOp(rec, QStringLiteral("Varelinje"))->font.color, QColor(128, 128, 128));
    QCOMPARE(textOp(rec, QStringLiteral("Kalkyle"))->font.color, QColor(Qt::black));
}

// A back order keeps leaving out the delivered lines at every drawing of the job, and only
// in the order print.
void TestOrderPrint::backOrderHoldsForEveryDrawing()
{
    makeOrder(100);
    // One line fully delivered with 0 remaining, and one with 3 of 5 left.
    line(100,
         {{"producttext", "Levert alt"},
          {"productcode", "1001"},
          {"itemdelivered", 1},
          {"itemremain", 0}});
    line(100,
         {{"producttext", "Rest igjen"},
          {"productcode", "1002"},
          {"itemcount", 5},
          {"itemdelivered", 2},
          {"itemremain", 3}});
    openOrder(100);
    // Captured as type 3, the order print then leaves out the delivered line.
    RegWriteString(QStringLiteral("OrderPrintType"), QStringLiteral("3"));
    CaptureOrderPrintChoices();
    PrintItemPrice = false;
    for (int drawing = 0; drawing < 2; ++drawing) {
        // Two drawings from the same captured choices must agree; the count shows the remaining 3,
        // not the ordered 5.
        const PrintRecording rec = run(PrintOrder);
        QVERIFY(!textOp(rec, QStringLiteral("Levert alt")));
        QVERIFY(textOp(rec, QStringLiteral("Rest igjen")));
        QVERIFY2(textOp(rec, QStringLiteral("3")), qPrintable(rec.texts().join(QLatin1Char('|'))));
        QVERIFY(!textOp(rec, QStringLiteral("5")));
    }
    // Neither the setting nor PrintBackOrder is changed by the prints.
    QCOMPARE(RegReadString(QStringLiteral("OrderPrintType")), QStringLiteral("3"));
    QVERIFY(!PrintBackOrder);
}

void TestOrderPrint::creditOrderHeading_data()
{
    QTest::addColumn<QString>("status");
    QTest::addColumn<QString>("heading");
    QTest::addColumn<QString>("proposed");
    QTest::addColumn<QString>("printed");
    // OrderPrintHeading proposes KREDITORDRE for a credit order and turns a KREDITORDRE heading
    // back into ORDRE for other statuses, keeping KOSTPRIS; other headings pass through. The print
    // uses OrderTitle as set, so the first row still prints ORDRE.
    QTest::newRow("credit order") << "Kreditordre"
                                  << "ORDRE"
                                  << "KREDITORDRE"
                                  << "ORDRE";
    QTest::newRow("credit kept") << "Kreditordre"
                                 << "KREDITORDRE KOSTPRIS"
                                 << "KREDITORDRE KOSTPRIS"
                                 << "KREDITORDRE KOSTPRIS";
    QTest::newRow("left from a credit order") << "Pågående"
                                              << "KREDITORDRE"
                                              << "ORDRE"
                                              << "ORDRE";
    QTest::newRow("cost prices") << "Pågående"
                                 << "KREDITORDRE KOSTPRIS"
                                 << "ORDRE KOSTPRIS"
                                 << "ORDRE KOSTPRIS";
    QTest::newRow("other heading") << "Pågående"
                                   << "RESTORDRE"
                                   << "RESTORDRE"
                                   << "RESTORDRE";
}

void TestOrderPrint::creditOrderHeading()
{
    QFETCH(QString, status);
    QFETCH(QString, heading);
    QFETCH(QString, proposed);
    QFETCH(QString, printed);
    QCOMPARE(OrderPrintHeading(status, heading), proposed);
    makeOrder(100, {{"status", status}});
    openOrder(100);
    OrderTitle = heading;
    const PrintRecording rec = run(PrintOrder);
    QVERIFY2(textOp(rec, printed), qPrintable(rec.texts().join(QLatin1Char('|'))));
}

// A line with its second lines never splits over two pages, and no block runs into the
// totals box.
void TestOrderPrint::tallLineNearTheFootMovesWhole()
{
    // 60 lines, each with a vendor code, serial, weight line and, with PrintExtraItemText, an
    // extra text, so the lines fill more than one page.
    PrintTotalLine = true;
    UseVendorProductCode = true;
    ItemPrintWeightLine = true;
    RegWriteString(QStringLiteral("PrintExtraItemText"), QStringLiteral("1"));
    makeOrder(100);
    for (int i = 0; i < 60; ++i) {
        line(100,
             {{"productcode", QStringLiteral("%1").arg(5000 + i)},
              {"producttext", QStringLiteral("Vare %1").arg(i)},
              {"from_pos", QStringLiteral("PROD-%1").arg(i)},
              {"serial", QStringLiteral("SN%1").arg(i)},
              {"weight", 2},
              {"from_location", QStringLiteral("Ekstra %1").arg(i)}});
    }
    openOrder(100);
    const PrintRecording rec = run(PrintOrder);
    QVERIFY(rec.pages.size() >= 2);
    for (int i = 0; i < 60; ++i) {
        // pageOf returns the first page holding a text, so every part of line i must first appear
        // on the page of its product text.
        const int page = pageOf(rec, QStringLiteral("Vare %1").arg(i));
        QCOMPARE(pageOf(rec, QStringLiteral("Ekstra %1").arg(i)), page);
        QCOMPARE(pageOf(rec, QStringLiteral("  # SN%1").arg(i)), page);
        QCOMPARE(pageOf(rec, QStringLiteral("PROD-%1").arg(i)), page);
    }
    // The box's labels sit two lines above the bottom margin (287 mm); every item text ends
    // above them.
    const PrintOp *boxLabel = textOp(rec, QStringLiteral("Inkl. mva"));
    QVERIFY(boxLabel);
    for (int p = 0; p < rec.pages.size(); ++p) {
        for (const PrintOp &op : rec.pages[p].ops) {
            // Each extra text must end no lower than the top of the totals box's label, with 0.5
            // mm slack.
            if (op.kind == PrintOpKind::Text && op.text.startsWith(QLatin1String("Ekstra ")))
                QVERIFY2(mmTop(rec, op) + mmHeight(rec, op) <= mmTop(rec, *boxLabel) + 0.5,
                         qPrintable(op.text));
        }
    }
    // The totals box stands on the last page.
    QCOMPARE(pageOf(rec, QStringLiteral("Inkl. mva")), int(rec.pages.size()) - 1);
}

void TestOrderPrint::longNoteIsWrapped()
{
    QString note;
    // 40 words, more than one line holds, then CR LF and a last line.
    for (int i = 0; i < 40; ++i)
        note += QStringLiteral("Montering%1 ").arg(i);
    note += QStringLiteral("\r\nSiste linje");
    makeOrder(100, {{"object_text", note}});
    line(100, {{"producttext", "Vare"}, {"productcode", "1001"}});
    openOrder(100);
    const PrintRecording rec = run(PrintOrder);
    QStringList words;
    for (const PrintOp &op : rec.opsOf(PrintOpKind::Text)) {
        if (op.text.startsWith(QLatin1String("Montering"))) {
            // Each wrapped line ends within rightAt(-1) = 200 mm and starts at leftAt(2) = 13 mm.
            QVERIFY2(mmRight(rec, op) <= rightAt(rec, -1) + 0.5, qPrintable(op.text));
            QVERIFY(near(mmLeft(rec, op), leftAt(rec, 2)));
            words << op.text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        }
    }
    // Split back into words the wrapped lines give all 40, ending with Montering39, so no word is
    // lost.
    QCOMPARE(words.size(), 40);
    QCOMPARE(words.constLast(), QStringLiteral("Montering39"));
    QVERIFY(textOp(rec, QStringLiteral("Siste linje")));
}

void TestOrderPrint::totalsBox_data()
{
    QTest::addColumn<bool>("cost");
    QTest::addColumn<int>("pricelock");
    QTest::addColumn<QStringList>("labels");
    QTest::addColumn<QStringList>("values");
    QTest::addColumn<QList<int>>("rights");
    // One line: price 100 × 2, cost 60, VAT code 1 (15 %); the locked price 150.
    QTest::newRow("sale") << false << 0 << QStringList {"Inkl. mva", "Mva", "Total"}
                          << QStringList {"230.00", "30.00", "200.00"} << QList<int> {2, 25, 50};
    QTest::newRow("locked") << false << 1 << QStringList {"Inkl. mva", "Mva", "Total"}
                            << QStringList {"172.50", "22.50", "150.00"} << QList<int> {2, 25, 50};
    // Worked: locked 150 plus 15 % is 172.50; cost 2 × 60 = 120 and profit 200 - 120 = 80. Rights
    // 2, 25, 50 end at 197, 174 and 149 mm; 2, 35, 70 at 197, 164 and 129 mm.
    QTest::newRow("cost") << true << 0 << QStringList {"Kostpris total", "Fortjeneste", "Utpris"}
                          << QStringList {"120.00", "80.00", "200.00"} << QList<int> {2, 35, 70};
}

void TestOrderPrint::totalsBox()
{
    QFETCH(bool, cost);
    QFETCH(int, pricelock);
    QFETCH(QStringList, labels);
    QFETCH(QStringList, values);
    QFETCH(QList<int>, rights);
    PrintTotalLine = true;
    PrintCost = cost;
    PrintItemPrice = false;
    makeOrder(100, {{"pricelock", pricelock}, {"lockedprice", 150}, {"vatcode", 1}});
    line(100, {{"producttext", "Vare"}, {"productcode", "1001"}, {"itemcount", 2}, {"VATcode", 1}});
    openOrder(100);
    const PrintRecording rec = run(PrintOrder);
    for (int i = 0; i < 3; ++i) {
        const PrintOp *l = textOp(rec, labels[i]);
        const PrintOp *v = textOp(rec, values[i]);
        QVERIFY2(l && v, qPrintable(rec.texts().join(QLatin1Char('|'))));
        QVERIFY2(near(mmRight(rec, *l), rightAt(rec, rights[i])),
                 qPrintable(QStringLiteral("%1 %2")
                                    .arg(mmRight(rec, *l))
                                    .arg(rightAt(rec, rights[i]))));
        QVERIFY(near(mmRight(rec, *v), rightAt(rec, rights[i])));
        QVERIFY(v->font.style & PrintBold);
        QVERIFY(!(l->font.style & PrintBold));
        // The values on the last line above the bottom margin at 287 mm.
        QVERIFY(mmTop(rec, *v) > PrintMarginRect.Bottom / rec.scale - 6);
        QVERIFY(mmTop(rec, *v) + mmHeight(rec, *v) < PrintMarginRect.Bottom / rec.scale + 1);
    }
}

void TestOrderPrint::companyGoneLinesStillPrint()
{
    // Company 999 has no row: the head with Nummer: and the address are left out, while the column
    // heads and the line still print.
    makeOrder(100, {{"companyid", 999}});
    line(100, {{"producttext", "Vare uten kunde"}, {"productcode", "1001"}});
    openOrder(100);
    const PrintRecording rec = run(PrintOrder);
    QVERIFY(!textOp(rec, QStringLiteral("Nummer:")));
    QVERIFY(!textOp(rec, QStringLiteral("Fjordkanten Bygg AS")));
    QVERIFY(textOp(rec, QStringLiteral("Varetekst")));
    QVERIFY(textOp(rec, QStringLiteral("Vare uten kunde")));
}

void TestOrderPrint::noLinesAndAwkwardTexts()
{
    // An order with no lines, whose subject holds a quote, a percent sign, underscores and a
    // backslash, prints one page with that subject unchanged.
    makeOrder(100, {{"subject", "Tilbud 'A' 50% _x_ C:\\mappe"}});
    openOrder(100);
    PrintRecording rec = run(PrintOrder);
    QVERIFY(textOp(rec, QStringLiteral("Varetekst")));
    QVERIFY(textOp(rec, QStringLiteral("Tilbud 'A' 50% _x_ C:\\mappe")));
    QCOMPARE(rec.pages.size(), 1);
}

void TestOrderPrint::choicesOutOfRange_data()
{
    QTest::addColumn<QString>("orderType");
    QTest::addColumn<QString>("deliveryType");
    QTest::addColumn<int>("order");
    QTest::addColumn<int>("delivery");
    // The rows keep order types up to 3 and delivery kinds up to 4; a value above, a negative one,
    // text that is no whole number, or an empty value falls to 0.
    QTest::newRow("in range") << "3"
                              << "4" << 3 << 4;
    QTest::newRow("too high") << "4"
                              << "5" << 0 << 0;
    QTest::newRow("negative") << "-1"
                              << "-2" << 0 << 0;
    QTest::newRow("not a number") << "x"
                                  << "2b" << 0 << 0;
    QTest::newRow("empty") << ""
                           << "" << 0 << 0;
}

void TestOrderPrint::choicesOutOfRange()
{
    QFETCH(QString, orderType);
    QFETCH(QString, deliveryType);
    QFETCH(int, order);
    QFETCH(int, delivery);
    RegWriteString(QStringLiteral("OrderPrintType"), orderType);
    RegWriteString(QStringLiteral("OrderDeliveryPrintType"), deliveryType);
    CaptureOrderPrintChoices();
    CaptureDeliveryPrintChoices();
    QCOMPARE(OrderPrintChoices.orderPrintType, order);
    QCOMPARE(OrderPrintChoices.deliveryKind, delivery);
}

void TestOrderPrint::pickListAndDeliveryNote()
{
    // One line: 6 ordered, 2 delivered, 4 remaining, on pallet P1; delivery kind 0 is captured.
    makeOrder(100, {{"deliverycondition", "FCA"}});
    line(100,
         {{"producttext", "Lampe"},
          {"productcode", "4001"},
          {"itemcount", 6},
          {"itemremain", 4},
          {"itemdelivered", 2},
          {"to_pos", "P1"}});
    openOrder(100);
    PrintPallet = true;
    RegWriteString(QStringLiteral("OrderDeliveryPrintType"), QStringLiteral("0"));
    CaptureDeliveryPrintChoices();

    OrderTitle = QStringLiteral("PAKKSEDDEL");
    PrintRecording rec = run(PrintOrderDelivery);
    for (const char *t : {"PAKKSEDDEL", "Ordrenummer:", "9100", "Leveringstid:", "20.03.2026",
                          "Leveringsbetingelse:", "FCA", "Rest", "Levert", "Pallenr.", "Lampe", "4",
                          "2", "6", "P1"})
        QVERIFY2(textOp(rec, QString::fromUtf8(t)), t);
    // PAKKSEDDEL: the remaining 4 ends at 197 mm, the delivered 2 at 153 mm, and the text starts
    // at 36 mm.
    QVERIFY(near(mmRight(rec, *textOp(rec, QStringLiteral("4"))), rightAt(rec, 2)));
    QVERIFY(near(mmRight(rec, *textOp(rec, QStringLiteral("2"))), rightAt(rec, 46)));
    QVERIFY(near(mmLeft(rec, *textOp(rec, QStringLiteral("Lampe"))), leftAt(rec, 25)));

    OrderTitle = QStringLiteral("PLUKKLISTE");
    // PLUKKLISTE prints two "__________" blanks and neither the pallet nor the remaining count.
    rec = run(PrintOrderDelivery);
    int blanks = 0;
    for (const QString &t : rec.texts())
        blanks += t == QLatin1String("__________");
    QCOMPARE(blanks, 2);
    QVERIFY(!textOp(rec, QStringLiteral("P1")));
    QVERIFY(!textOp(rec, QStringLiteral("4")));
}

// The delivery print keeps the pallet of the line chosen when the job began, whatever line
// the item query stands on at the later drawings.
void TestOrderPrint::chosenPalletAfterRefresh()
{
    // Three lines, one on pallet P1 and two on P2; P2 weighs 1.5 × 2 + 1 × 1 = 4 kg.
    makeOrder(100);
    line(100,
         {{"producttext", "Palle en A"},
          {"productcode", "1001"},
          {"to_pos", "P1"},
          {"weight", 2},
          {"itemcount", 3}});
    line(100,
         {{"producttext", "Palle to A"},
          {"productcode", "1002"},
          {"to_pos", "P2"},
          {"weight", 1.5},
          {"itemcount", 2}});
    line(100,
         {{"producttext", "Palle to B"},
          {"productcode", "1003"},
          {"to_pos", "P2"},
          {"weight", 1},
          {"itemcount", 1}});
    openOrder(100);
    // A P2 line is current when kind 4 is captured; the refresh and first then move the cursor to
    // the P1 line before any drawing.
    m->ItemsQuery->locate(QStringLiteral("to_pos"), QStringLiteral("P2"));
    RegWriteString(QStringLiteral("OrderDeliveryPrintType"), QStringLiteral("4"));
    CaptureDeliveryPrintChoices();
    OrderTitle = QStringLiteral("PAKKSEDDEL");
    PrintTotalWeight = true;
    m->ItemsQuery->refresh();
    m->ItemsQuery->first();
    const int standing = m->ItemsQuery->recNo();
    for (int drawing = 0; drawing < 2; ++drawing) {
        const PrintRecording rec = run(PrintOrderDelivery);
        QVERIFY(!textOp(rec, QStringLiteral("Palle en A")));
        QVERIFY(textOp(rec, QStringLiteral("Palle to A")));
        QVERIFY(textOp(rec, QStringLiteral("Palle to B")));
        QVERIFY(textOp(rec, QStringLiteral("PalleNr.")));
        QVERIFY(textOp(rec, QStringLiteral("P2")));
        QVERIFY(textOp(rec, QStringLiteral("4 kg")));
        // The print also leaves the items query on the row it found.
        QCOMPARE(m->ItemsQuery->recNo(), standing);
    }
}

void TestOrderPrint::chosenLineOnly()
{
    makeOrder(100);
    line(100, {{"producttext", "Første"}, {"productcode", "1001"}, {"mark", "A"}});
    line(100, {{"producttext", "Valgt"}, {"productcode", "1002"}, {"mark", "A"}});
    line(100, {{"producttext", "Annen seksjon"}, {"productcode", "1003"}, {"mark", "B"}});
    openOrder(100);
    m->ItemsQuery->locate(QStringLiteral("productcode"), QStringLiteral("1002"));
    OrderTitle = QStringLiteral("PAKKSEDDEL");
    RegWriteString(QStringLiteral("OrderDeliveryPrintType"), QStringLiteral("2"));
    CaptureDeliveryPrintChoices();
    m->ItemsQuery->first();
    PrintRecording rec = run(PrintOrderDelivery);
    QVERIFY(textOp(rec, QStringLiteral("Valgt")));
    QVERIFY(!textOp(rec, QString::fromUtf8("Første")));
    QVERIFY(!textOp(rec, QStringLiteral("Annen seksjon")));

    // Kind 1 prints the chosen line's whole section, both A lines but not B; with no weights the
    // weight line reads 0 kg.
    RegWriteString(QStringLiteral("OrderDeliveryPrintType"), QStringLiteral("1"));
    m->ItemsQuery->locate(QStringLiteral("productcode"), QStringLiteral("1002"));
    CaptureDeliveryPrintChoices();
    rec = run(PrintOrderDelivery);
    QVERIFY(textOp(rec, QStringLiteral("Valgt")));
    QVERIFY(textOp(rec, QString::fromUtf8("Første")));
    QVERIFY(!textOp(rec, QStringLiteral("Annen seksjon")));
    QVERIFY(textOp(rec, QStringLiteral("VEKT:  0 kg")));
}

void TestOrderPrint::orderList()
{
    // Totals 1000 + 3000 = 4000 and costs 600 + 1400 = 2000, so the profit of 2000 is 50.0 % of
    // the total.
    makeOrder(100, {{"ordertotal", 1000}, {"ordercost", 600}, {"status", "Pågående"}});
    makeOrder(101,
              {{"ordertotal", 3000},
               {"ordercost", 1400},
               {"subject", "En svært lang ordretekst som ikke får plass i kolonnen sin"}});
    Dataset *o = m->OrderTable;
    o->close();
    o->setFilterSql(QStringLiteral("id>=100"));
    m->TableOpen(o, false, false);
    // The list must leave the table on the row it stood on, here the last, with its controls
    // enabled again.
    o->last();
    const QVariant current = o->bookmark();
    PrintOrderTotal = true;
    PrintRecording rec = run(PrintOrderList);
    for (const char *t : {"Ordreliste", "Nummer", "Dato", "Navn", "Tekst", "Status",
                          "Pris eks. mva", "9100", "9101", "Fjordkanten Bygg AS", "Pågående",
                          "1 000.00", "3 000.00", "Total utpris eks. mva av totalt 2 poster:",
                          "4 000.00", "Kostpris", "2 000.00", "Fortjeneste  (50.0%)"})
        QVERIFY2(textOp(rec, QString::fromUtf8(t)), t);
    QCOMPARE(o->bookmark(), current);
    QVERIFY(!o->controlsDisabled());
    // The long subject is cut before the status column at 140 mm.
    for (const PrintOp &op : rec.opsOf(PrintOpKind::Text)) {
        // Status starts at leftAt(140) = 151 mm; the subject must end by leftAt(139) = 150 mm.
        if (op.text.startsWith(QLatin1String("En svært")))
            QVERIFY(mmRight(rec, op) <= leftAt(rec, 139) + 0.5);
    }
    QVERIFY(near(mmLeft(rec, *textOp(rec, QStringLiteral("9101"))), leftAt(rec, 2)));
    QVERIFY(near(mmLeft(rec, *textOp(rec, QStringLiteral("Status"))), leftAt(rec, 140)));
    QVERIFY(textOp(rec, QStringLiteral("Status"))->font.style & PrintBold);

    // Without PrintOrderTotal there is neither the price column nor the total line.
    PrintOrderTotal = false;
    rec = run(PrintOrderList);
    QVERIFY(!textOp(rec, QStringLiteral("Pris eks. mva")));
    QVERIFY(!hasTextContaining(rec, QStringLiteral("Total utpris")));
}

void TestOrderPrint::orderListOfZeroTotals()
{
    // With every total 0 the profit line prints without a percentage, which is taken of the total.
    makeOrder(100, {{"ordertotal", 0}, {"ordercost", 0}});
    Dataset *o = m->OrderTable;
    o->close();
    o->setFilterSql(QStringLiteral("id>=100"));
    m->TableOpen(o, false, false);
    PrintOrderTotal = true;
    const PrintRecording rec = run(PrintOrderList);
    QVERIFY(textOp(rec, QStringLiteral("Fortjeneste")));
    QVERIFY(!hasTextContaining(rec, QStringLiteral("%")));
}

void TestOrderPrint::productionList()
{
    // 12 orders, so the dashed rules follow rows 5 and 10, two in all.
    for (int i = 0; i < 12; ++i)
        makeOrder(100 + i, {{"persons", "HS, IL"}});
    Dataset *o = m->OrderTable;
    o->close();
    o->setFilterSql(QStringLiteral("id>=100"));
    m->TableOpen(o, false, false);
    // Landscape A4: Tekst starts at leftAt(180) = 191 mm, and the subject ends before 287 mm, the
    // right margin.
    const PrintRecording rec = run(PrintProductionList, true);
    for (const char *t : {"Produksjonsliste", "Nr.", "Startdato", "Lev. dato", "Personer", "Navn",
                          "Status", "Tekst", "9111", "05.03.2026", "HS, IL", "Nytt sikringsskap"})
        QVERIFY2(textOp(rec, QString::fromUtf8(t)), t);
    QVERIFY(near(mmLeft(rec, *textOp(rec, QStringLiteral("Tekst"))), leftAt(rec, 180)));
    QVERIFY(mmRight(rec, *textOp(rec, QStringLiteral("Nytt sikringsskap"))) < 287);
    // The persons one point smaller than the line.
    QVERIFY(textOp(rec, QStringLiteral("HS, IL"))->font.size <
            textOp(rec, QStringLiteral("9111"))->font.size);
    // A dashed rule after every fifth row.
    int dashed = 0;
    for (const PrintOp &op : rec.opsOf(PrintOpKind::Line))
        dashed += op.penStyle != Qt::SolidLine;
    QCOMPARE(dashed, 2);
}

void TestOrderPrint::printsToPdf()
{
    makeOrder(100);
    line(100, {{"producttext", "Kabelkanal hvit"}, {"productcode", "1005"}});
    openOrder(100);
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("ordre.pdf"));
    // Each layout is printed with printToPdf into the same file, and the pdftotext output is
    // searched for the company name and the layout's own title.
    for (TPrintLayoutProc layout :
         {PrintOrder, PrintOrderDelivery, PrintOrderList, PrintProductionList}) {
        OrderTitle = layout == PrintOrderDelivery ? QStringLiteral("PLUKKLISTE")
                                                  : QStringLiteral("ORDREBEKREFTELSE");
        PrintLayoutProc = layout;
        QVERIFY(PrintEngine::printToPdf(pdf));
        QProcess p;
        p.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
        QVERIFY(p.waitForFinished(30000));
        const QString out = QString::fromUtf8(p.readAllStandardOutput());
        QVERIFY2(out.contains(QStringLiteral("Fjordkanten Bygg AS")), qPrintable(out));
        if (layout == PrintOrder) {
            QVERIFY(out.contains(QStringLiteral("ORDREBEKREFTELSE")));
            QVERIFY(out.contains(QStringLiteral("Kabelkanal hvit")));
            QVERIFY(!out.contains(QStringLiteral("Startdato")));
        } else if (layout == PrintOrderDelivery) {
            QVERIFY(out.contains(QStringLiteral("PLUKKLISTE")));
            QVERIFY(out.contains(QStringLiteral("Kabelkanal hvit")));
        } else if (layout == PrintOrderList) {
            QVERIFY(out.contains(QStringLiteral("Ordreliste")));
        } else {
            QVERIFY(out.contains(QStringLiteral("Produksjonsliste")));
        }
    }
}

// The heads, lines and totals land on their columns at 300 and 600 dpi: a text at x starts
// at 10 + x + 1 mm, one right at x ends at 200 - x - 1 mm (margins of 10 mm on A4).
void TestOrderPrint::columnsAtTwoResolutions_data()
{
    QTest::addColumn<int>("dpi");
    QTest::addColumn<bool>("pickList");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("rightAligned");
    QTest::addColumn<int>("x");
    // Each column at 300 and 600 dpi; x = -1 marks the head's label column, worked out from
    // HeadLabelX.
    for (int dpi : {300, 600}) {
        const QByteArray at = ", " + QByteArray::number(dpi) + " dpi";
        QTest::addRow("Enh.%s", at.constData()) << dpi << false << "Enh." << true << 27;
        QTest::addRow("Antall%s", at.constData()) << dpi << false << "Antall" << true << 35;
        QTest::addRow("Pris%s", at.constData()) << dpi << false << "Pris" << true << 51;
        QTest::addRow("Inkl. mva%s", at.constData()) << dpi << false << "Inkl. mva" << true << 2;
        QTest::addRow("line sum%s", at.constData()) << dpi << false << "358.00" << true << 2;
        QTest::addRow("Varenr.%s", at.constData()) << dpi << false << "Varenr." << false << 2;
        QTest::addRow("Varetekst%s", at.constData()) << dpi << false << "Varetekst" << false << 25;
        QTest::addRow("Nummer:%s", at.constData()) << dpi << false << "Nummer:" << false << -1;
        QTest::addRow("pick list blanks%s", at.constData())
                << dpi << true << "__________" << true << 2;
        QTest::addRow("pick list Enh.%s", at.constData()) << dpi << true << "Enh." << true << 22;
    }
}

void TestOrderPrint::columnsAtTwoResolutions()
{
    QFETCH(int, dpi);
    QFETCH(bool, pickList);
    QFETCH(QString, text);
    QFETCH(bool, rightAligned);
    QFETCH(int, x);
    makeOrder(100);
    line(100,
         {{"productcode", "2001"},
          {"producttext", "Stikkontakt"},
          {"itemcount", 4},
          {"price", 89.5}});
    openOrder(100);
    PrintTotalLine = true;
    OrderTitle = pickList ? QStringLiteral("PLUKKLISTE") : QStringLiteral("ORDRE");
    if (pickList) {
        RegWriteString(QStringLiteral("OrderDeliveryPrintType"), QStringLiteral("0"));
        CaptureDeliveryPrintChoices();
    }
    const PrintRecording rec = paperRun(pickList ? PrintOrderDelivery : PrintOrder, dpi);
    const PrintOp *op = textOp(rec, text);
    QVERIFY(op);
    // "Nummer:" stands at the head's label column, worked out from the margins in pixels.
    const double expected = x < 0 ? 10 + HeadLabelX + 1 : rightAligned ? 199 - x : 11 + x;
    const double mm = rightAligned ? mmRight(rec, *op) : mmLeft(rec, *op);
    // 0.1 mm, far tighter than near's 1.5, so a rounding that differs between the two resolutions
    // fails.
    QVERIFY2(qAbs(mm - expected) <= 0.1,
             qPrintable(QStringLiteral("%1 at %2 mm").arg(text).arg(mm, 0, 'f', 3)));
}

// A subject, an address line and a product text too long for their blocks wrap within them:
// nothing is cut, each line stays in its block, and what follows moves down.
void TestOrderPrint::longTextsWrapWithinTheirBlocks()
{
    const QString subject = QStringLiteral("Ladeanlegg for elbil i garasjeanlegget, fire "
                                           "ladepunkt med lastbalansering og ny kurs");
    const QString street = QStringLiteral("Byggeplass bak kjøpesenteret, inngang fra "
                                          "Sandviksveien 96");
    const QString product = QStringLiteral("Ladeboks 22 kW med typegodkjent kabel, "
                                           "lastbalansering og RFID-leser for fellesanlegg");
    const QString companyStreet = QStringLiteral("Sandviksveien 94, Bygg C, inngang fra "
                                                 "bakgården ved lasterampen og heisen");
    // The company's street, the subject, the delivery address's first line and the first product
    // text are each longer than their blocks.
    QVERIFY(f->exec(QStringLiteral("UPDATE company SET streetaddress='%1' WHERE id=100")
                            .arg(companyStreet)));
    makeOrder(100,
              {{"subject", subject},
               {"deliveryaddress", QString(street + QStringLiteral("\r\n5035 BERGEN"))}});
    line(100,
         {{"productcode", "6001"}, {"producttext", product}, {"itemcount", 4}, {"price", 14990}});
    line(100, {{"productcode", "6002"}, {"producttext", "Montasje"}, {"itemcount", 1}});
    openOrder(100);
    for (int dpi : {300, 600}) {
        const PrintRecording rec = paperRun(PrintOrder, dpi);
        QString all;
        for (const QString &t : rec.texts())
            all += t + QLatin1Char(' ');
        // Every word of each text must appear as a whole word among the recorded texts, so nothing
        // was cut.
        for (const QString &whole : {subject, street, product, companyStreet}) {
            for (const QString &word : whole.split(QLatin1Char(' ')))
                QVERIFY2(all.contains(QLatin1Char(' ') + word + QLatin1Char(' ')) ||
                                 all.startsWith(word + QLatin1Char(' ')),
                         qPrintable(word));
        }
        // The subject's lines stay left of the address block's right edge.
        const double blockEdge = HeadMidX / rec.scale;
        const PrintOp *first = textStartingWith(rec, QStringLiteral("Ladeanlegg"));
        const auto ending = [&rec](const QString &tail) -> const PrintOp * {
            for (const PrintOp &op : rec.pages.first().ops) {
                if (op.kind == PrintOpKind::Text && op.text.endsWith(tail))
                    return &op;
            }
            return nullptr;
        };
        const PrintOp *last = ending(QStringLiteral("kurs"));
        QVERIFY(first && first->font.style & PrintBold);
        for (const PrintOp *op : {first, textStartingWith(rec, QStringLiteral("Byggeplass"))})
            QVERIFY(op && mmRight(rec, *op) <= blockEdge);
        // The address frame holds the company's wrapped street.
        const PrintOp *streetEnd = ending(QStringLiteral("heisen"));
        QVERIFY(streetEnd);
        // The frame's bottom is the lowest horizontal rule that starts by the left margin and ends
        // by HeadMidX, in device units; it must lie below the wrapped street's last line.
        int frameBottom = 0;
        for (const PrintOp &op : rec.pages.first().ops) {
            if (op.kind == PrintOpKind::Line && op.from.y() == op.to.y() &&
                std::min(op.from.x(), op.to.x()) <= PrintMarginRect.Left + 1 &&
                std::max(op.from.x(), op.to.x()) <= HeadMidX + 1)
                frameBottom = std::max(frameBottom, op.from.y());
        }
        QVERIFY(frameBottom / rec.scale > mmTop(rec, *streetEnd) + mmHeight(rec, *streetEnd));
        // Heads below the last subject line; the product's last words before the next line.
        QVERIFY(last);
        // The column heads come below the subject's last line, and Montasje below the last line of
        // the wrapped product text.
        const PrintOp *heads = textOp(rec, QStringLiteral("Varetekst"));
        QVERIFY(heads && mmTop(rec, *heads) > mmTop(rec, *last));
        const PrintOp *end = ending(QStringLiteral("fellesanlegg"));
        const PrintOp *next = textOp(rec, QStringLiteral("Montasje"));
        QVERIFY(end && next && mmTop(rec, *next) > mmTop(rec, *end));
        // The product text keeps off the price columns.
        const PrintOp *price = textOp(rec, QStringLiteral("Pris"));
        for (const PrintOp &op : rec.pages.first().ops) {
            // Pieces of the product text longer than three characters must end left of the Pris
            // head.
            if (op.kind == PrintOpKind::Text && product.contains(op.text) && op.text.size() > 3)
                QVERIFY2(mmRight(rec, op) < mmLeft(rec, *price), qPrintable(op.text));
        }
    }
}

// The pick list's and delivery note's product texts wrap before their count columns.
void TestOrderPrint::deliveryTextsWrap()
{
    const QString product = QStringLiteral("Kabelkanal hvit 60x110 mm med lokk, "
                                           "hjørnestykker og endelokk for montasje på vegg");
    makeOrder(100);
    line(100, {{"productcode", "1005"}, {"producttext", product}, {"itemcount", 3}});
    line(100, {{"productcode", "1006"}, {"producttext", "Skjøtestykke"}, {"itemcount", 2}});
    openOrder(100);
    RegWriteString(QStringLiteral("OrderDeliveryPrintType"), QStringLiteral("0"));
    CaptureDeliveryPrintChoices();
    OrderTitle = QStringLiteral("PLUKKLISTE");
    const PrintRecording rec = run(PrintOrderDelivery);
    QStringList parts;
    // Pieces of the product text starting at 36 mm, the text column, are its wrapped lines: more
    // than one, and joined with spaces they give the whole text back.
    for (const PrintOp &op : rec.pages.first().ops) {
        if (op.kind == PrintOpKind::Text && !op.text.isEmpty() && product.contains(op.text) &&
            qAbs(mmLeft(rec, op) - 36) < 0.2)
            parts << op.text;
    }
    QVERIFY2(parts.size() > 1, qPrintable(parts.join(QLatin1Char('|'))));
    QCOMPARE(parts.join(QLatin1Char(' ')), product);
    const PrintOp *blank = textOp(rec, QStringLiteral("__________"));
    QVERIFY(blank);
    const QString lastPart = parts.last();
    const PrintOp *end = textOp(rec, lastPart);
    // The next line's text starts below the last wrapped piece.
    QVERIFY(mmTop(rec, *textOp(rec, QStringLiteral("Skjøtestykke"))) > mmTop(rec, *end));
}

QTEST_MAIN(TestOrderPrint)
#include "tst_orderprint.moc"
