/*
 * Tests the product prints: the EAN barcode parsing, the price, stock-value and barcode lists, the
 * product label, the item transaction list and the deviation report, all on the seed database.
 * Each test sets the print globals and filters the shared product or deviation table, then runs a
 * layout through paperRun, previewRun or pdfText. The recording's text, line and barcode
 * operations are then checked in millimetres. The print options are process-wide globals, so init
 * puts every one of them back to a known value before each test, and tests that change other
 * globals reset them.
 */
#include "LayoutTestSupport.h"
#include "TestDatabase.h"

#include "core/BasicRoutines.h"
#include "core/DataUnit.h"
#include "core/DeviationCodes.h"
#include "core/ProgramLog.h"
#include "core/SettingsStore.h"
#include "platform/Dataset.h"
#include "printing/PrintProducts.h"
#include "printing/PrintUnit.h"
#include "printing/ProductBarcode.h"

#include <QTemporaryDir>
#include <QtTest>

#include <cmath>

// The product label, the product lists, the item transaction list and the deviation report
// on the seed business, asserted on the paper run's recording (600 dpi, margins 10 mm).
class TestProductPrints : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Builds a fresh fixture and module per test, then resets each product print global and the
    // deviation title. Without this, an option set by one test, such as the separator line or the
    // list kind, would leak into the next test.
    void init();
    void cleanup();

    void productEanBarcode_data();
    void productEanBarcode();
    void refusedBarcodeIsLoggedAndTextsPrint();
    void priceListFromCurrentProduct();
    void ruleAfterEveryFifthProduct();
    void stockValueTotal();
    void barcodeListTwoLabelsARow();
    void label_data();
    void label();
    void itemTransactions();
    void itemTransactionsOfProject();
    void deviationReport();
    void deviationSectionsWrapAndBreak();
    void listsAsPdf();

private:
    // Closes the product table, sets the SQL filter and opens it again, then verifies that the
    // table is active.
    void openProducts(const QString &filter);
    // Removes the "Varenr" heading from the texts in the code column, so only product codes are
    // left.
    QStringList codesPrinted(const PrintRecording &rec) const;

    // Owned per test: created in init and destroyed in cleanup, so each test starts from a fresh
    // database.
    std::unique_ptr<LayoutFixture> f;
    // Points into the fixture and is only valid between init and cleanup.
    TDatabaseModule *m = nullptr;
};

void TestProductPrints::init()
{
    f = std::make_unique<LayoutFixture>();
    QVERIFY2(f->isValid(), qPrintable(f->error()));
    m = f->module();
    ProductListKind = ProductPriceList;
    ProductPrintBarCode = false;
    ProductPrintBarCodeEAN = false;
    ProductPrintDoubleFeed = false;
    ProductPrintFromStart = true;
    ProductPrintSeperatorLine = false;
    ProductPrintProductLine = false;
    ProductLabelMarginLeft = 4;
    ProductLabelMarginTop = 2;
    ProductLabelBarcodeHeight = 10;
    ProductLabelBarcodeWidth = 24;
    ProductLabelPrintPrice = false;
    ProductLabelPrintExtraText = false;
    DeviationTitle = QStringLiteral("Avvik");
}

void TestProductPrints::cleanup()
{
    f.reset();
}

void TestProductPrints::openProducts(const QString &filter)
{
    m->ProductTable->close();
    m->ProductTable->setFilterSql(filter);
    m->TableOpen(m->ProductTable, false, false);
    QVERIFY(m->ProductTable->isActive());
}

// The product codes of a list: the texts at 2 (the print position lies on the whole
// millimetre inside the 10 mm margin, so a text at x starts at 10 + x mm).
QStringList TestProductPrints::codesPrinted(const PrintRecording &rec) const
{
    QStringList codes = textsAtLeft(rec, 13);
    codes.removeAll(QStringLiteral("Varenr"));
    return codes;
}

// ProductEanBarcode chooses the barcode kind and its data. Text with application identifiers
// becomes Gs1_128, and round brackets turn into square ones. Any other text becomes Code128. The
// "encodes" column is the result expected from EncodeProductEan.
void TestProductPrints::productEanBarcode_data()
{
    QTest::addColumn<QString>("ean");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("data");
    QTest::addColumn<bool>("encodes");
    QTest::newRow("ean-13 text") << "7033810100151" << int(BarcodeKind::Code128) << "7033810100151"
                                 << true;
    QTest::newRow("identifiers in round brackets")
            << "(01)07033810100151(10)A12" << int(BarcodeKind::Gs1_128)
            << "[01]07033810100151[10]A12" << true;
    QTest::newRow("identifiers in square brackets")
            << "[01]07033810100151" << int(BarcodeKind::Gs1_128) << "[01]07033810100151" << true;
    // The identifier is parsed and converted, but its data is too short, so EncodeProductEan is
    // expected to fail.
    QTest::newRow("identifier with wrong data")
            << "(01)123" << int(BarcodeKind::Gs1_128) << "[01]123" << false;
    QTest::newRow("letters") << "ABC-123 x" << int(BarcodeKind::Code128) << "ABC-123 x" << true;
    // Input made only of blanks gives empty data and must not encode.
    QTest::newRow("empty") << "  " << int(BarcodeKind::Code128) << "" << false;
}

void TestProductPrints::productEanBarcode()
{
    QFETCH(QString, ean);
    QFETCH(int, kind);
    QFETCH(QString, data);
    QFETCH(bool, encodes);
    const ProductBarcodeData code = ProductEanBarcode(ean);
    QCOMPARE(int(code.kind), kind);
    QCOMPARE(code.data, data);
    QString error;
    // An encoding succeeds exactly when it gives output, and only then must the error stay empty.
    // The two comparisons check this from both sides.
    QCOMPARE(!EncodeProductEan(ean, true, 0, &error).isEmpty(), encodes);
    QCOMPARE(error.isEmpty(), encodes);
}

void TestProductPrints::refusedBarcodeIsLoggedAndTextsPrint()
{
    // Gives product 1002 a GS1 code that cannot be encoded. The list must still print all three
    // codes and their texts, draw only two barcodes and write the refusal to the log.
    QVERIFY(f->exec(QStringLiteral("UPDATE product SET EAN='(01)123' WHERE productcode='1002'")));
    openProducts(QStringLiteral("productcode IN ('1001','1002','1003')"));
    ProductPrintBarCode = true;
    const PrintRecording rec = paperRun(PrintProductList);
    QCOMPARE(codesPrinted(rec), (QStringList {"1001", "1002", "1003"}));
    QCOMPARE(rec.opsOf(PrintOpKind::Barcode).size(), 2);
    bool logged = false;
    // Searches every log line, because the refusal may not be the last one written.
    for (const QString &line : std::as_const(LogLines))
        logged = logged || line.contains(QStringLiteral("PRINT: Strekkoden (01)123"));
    QVERIFY2(logged, qPrintable(LogLines.join(QLatin1Char('\n'))));
    // The preview draws no barcodes but keeps their lines.
    const PrintRecording preview = previewRun(PrintProductList);
    QCOMPARE(preview.opsOf(PrintOpKind::Barcode).size(), 0);
}

void TestProductPrints::priceListFromCurrentProduct()
{
    // The price 12345.5 is printed as "12 345.50", with a space as the thousands separator and two
    // decimals.
    QVERIFY(f->exec(QStringLiteral("UPDATE product SET price=12345.5 WHERE productcode='5002'")));
    openProducts(QStringLiteral("productcode LIKE '5%' OR productcode LIKE '6%'"));
    // Makes 5002 the current record. With ProductPrintFromStart off, the list starts there, so
    // 5001 is left out.
    QVERIFY(m->ProductTable->locate(QStringLiteral("productcode"), QStringLiteral("5002")));
    ProductPrintFromStart = false;
    const PrintRecording rec = paperRun(PrintProductList);
    QCOMPARE(codesPrinted(rec), (QStringList {"5002", "5003", "6001", "6002"}));
    QVERIFY(rec.findText(QStringLiteral("PRISLISTE")));
    QVERIFY(textStartingWith(rec, QStringLiteral("Utskrift dato: ")));
    const PrintOp *price = rec.findText(QStringLiteral("12 345.50"));
    QVERIFY(price);
    // Right at 45 from the right margin (200 mm): it ends at 200 - 45 - 1 = 154 mm.
    QCOMPARE(qRound(mmRight(rec, *price)), 154);
    QCOMPARE(rightMM(rec, QStringLiteral("Utpris")), 154);
    QVERIFY(rec.findText(QStringLiteral("inkl.mva")));
    // Back on the product that was current.
    QCOMPARE(m->ProductTable->fieldByName(QStringLiteral("productcode")).asString(),
             QStringLiteral("5002"));
}

// With 20 products and a separator after each fifth one, four dashed rules are expected (20 / 5).
// With the product line option, one rule per product is expected instead, which is 20.
void TestProductPrints::ruleAfterEveryFifthProduct()
{
    openProducts(QStringLiteral("productcode LIKE '1%' OR productcode LIKE '2%'"));
    const int products = m->ProductTable->recordCount();
    QCOMPARE(products, 20);
    auto dashedRules = [](const PrintRecording &rec) {
        int n = 0;
        for (const PrintOp &op : rec.opsOf(PrintOpKind::Line))
            n += op.penStyle == Qt::DashLine ? 1 : 0;
        return n;
    };
    QCOMPARE(dashedRules(paperRun(PrintProductList)), 0);
    ProductPrintSeperatorLine = true;
    const PrintRecording rec = paperRun(PrintProductList);
    QCOMPARE(dashedRules(rec), 4);
    // The first rule lies between the fifth and the sixth product.
    const QList<PrintOp> lines = rec.opsOf(PrintOpKind::Line);
    const PrintOp fifth = *rec.findText(QStringLiteral("1005"));
    const PrintOp sixth = *rec.findText(QStringLiteral("1006"));
    // Takes the first dashed line in recording order. Its device y divided by rec.scale gives
    // millimetres.
    double ruleY = 0;
    for (const PrintOp &op : lines) {
        if (op.penStyle == Qt::DashLine) {
            ruleY = op.from.y() / rec.scale;
            break;
        }
    }
    QVERIFY(ruleY > mmTop(rec, fifth) && ruleY < mmTop(rec, sixth));
    ProductPrintSeperatorLine = false;
    ProductPrintProductLine = true;
    QCOMPARE(dashedRules(paperRun(PrintProductList)), products);
}

void TestProductPrints::stockValueTotal()
{
    // Every cost is set to 10, with stock 2, 0 and 5. The total is 10·2 + 10·0 + 10·5 = 70,
    // printed as "70.00". The label still counts 3 product kinds, including the one with no stock.
    QVERIFY(f->exec(QStringLiteral("UPDATE product SET real_cost=10, instock=CASE productcode "
                                   "WHEN '1001' THEN 2 WHEN '1002' THEN 0 ELSE 5 END "
                                   "WHERE productcode IN ('1001','1002','1003')")));
    openProducts(QStringLiteral("productcode IN ('1001','1002','1003')"));
    ProductListKind = ProductStockValueList;
    const PrintRecording rec = paperRun(PrintProductList);
    QVERIFY(rec.findText(QStringLiteral("LAGERVERDI")));
    const PrintOp *label = rec.findText(QStringLiteral("Total kostpris av totalt 3 vareslag:"));
    QVERIFY(label);
    QVERIFY(label->font.style & PrintBold);
    const PrintOp *total = rec.findText(QStringLiteral("70.00"));
    QVERIFY(total);
    // The total's right edge lies 174 mm from the page edge.
    QCOMPARE(qRound(mmRight(rec, *total)), 174);
    QVERIFY(rec.findText(QStringLiteral("Gruppe")));
    QVERIFY(rec.findText(QStringLiteral("KABEL")));
}

void TestProductPrints::barcodeListTwoLabelsARow()
{
    openProducts(QStringLiteral("productcode IN ('1001','1002','1003')"));
    ProductListKind = ProductBarcodeList;
    const PrintRecording rec = paperRun(PrintProductList);
    // The barcode list prints no "STREKKODE" title.
    QVERIFY(!rec.findText(QStringLiteral("STREKKODE")));
    const PrintOp *left = rec.findText(QStringLiteral("1001"));
    const PrintOp *right = rec.findText(QStringLiteral("1002"));
    const PrintOp *next = rec.findText(QStringLiteral("1003"));
    QVERIFY(left && right && next);
    // The right-hand label beside the left one, half the paper further right.
    QCOMPARE(mmTop(rec, *right), mmTop(rec, *left));
    // 1001 and 1002 share a row 105 mm apart. 1003 starts the next row under 1001. Each label
    // draws a barcode on paper, but none is drawn in preview.
    QCOMPARE(qRound(mmLeft(rec, *right) - mmLeft(rec, *left)), 105);
    QVERIFY(mmTop(rec, *next) > mmTop(rec, *left));
    QCOMPARE(qRound(mmLeft(rec, *next)), qRound(mmLeft(rec, *left)));
    QCOMPARE(rec.opsOf(PrintOpKind::Barcode).size(), 3);
    QCOMPARE(previewRun(PrintProductList).opsOf(PrintOpKind::Barcode).size(), 0);
}

// Each row gives the stored label font setting, the barcode height and the expected top of the
// product text.
void TestProductPrints::label_data()
{
    QTest::addColumn<QString>("fontSetting");
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("textTop"); // mm from the page corner
    QTest::newRow("as set") << "14" << 10 << 15;
    // With height 0, the run chooses its own barcode height, so the expected text top is worked
    // out in the test.
    QTest::newRow("height 0 is three lines") << "" << 0 << -1;
    QTest::newRow("font not a number") << "stor" << 10 << 15;
}

void TestProductPrints::label()
{
    QFETCH(QString, fontSetting);
    QFETCH(int, height);
    QFETCH(int, textTop);
    RegWriteString(QStringLiteral("LabelPrintFont"), fontSetting);
    QVERIFY(f->exec(QStringLiteral("UPDATE product SET price=1234, internaltext='Lager B1' "
                                   "WHERE productcode='1001'")));
    openProducts(QStringLiteral("productcode='1001'"));
    // A barcode width of 0 is expected to come back as 24 after the run.
    ProductLabelBarcodeHeight = height;
    ProductLabelBarcodeWidth = 0;
    ProductLabelPrintPrice = true;
    ProductLabelPrintExtraText = true;
    const PrintRecording rec = paperRun(PrintProductLabel);
    QCOMPARE(ProductLabelBarcodeWidth, 24);
    if (height == 0) {
        QVERIFY(ProductLabelBarcodeHeight > 5);
        // The text sits 3 mm under the barcode, which starts at the 2 mm top margin. For the rows
        // with height 10, this gives 2 + 10 + 3 = 15.
        textTop = 2 + ProductLabelBarcodeHeight + 3;
    }
    const QList<PrintOp> codes = rec.opsOf(PrintOpKind::Barcode);
    QCOMPARE(codes.size(), 1);
    // The barcode is placed at the label margins: 4 mm left and 2 mm top, with width 24.
    QCOMPARE(qRound(mmLeft(rec, codes.first())), 4);
    QCOMPARE(qRound(mmTop(rec, codes.first())), 2);
    QCOMPARE(qRound(mmWidth(rec, codes.first())), 24);
    const PrintOp *code = rec.findText(QStringLiteral("1001"));
    QVERIFY(code);
    QCOMPARE(qRound(mmLeft(rec, *code)), 34);
    QCOMPARE(qRound(mmTop(rec, *code)), 2);
    QVERIFY(rec.findText(QStringLiteral("Varegruppe: KABEL")));
    QVERIFY(rec.findText(QStringLiteral("Kr 1 234.00")));
    const PrintOp *text = rec.findText(QStringLiteral("Installasjonskabel PFSP 3G1,5 mm²"));
    QVERIFY(text);
    QCOMPARE(qRound(mmLeft(rec, *text)), 5);
    QCOMPARE(qRound(mmTop(rec, *text)), textTop);
    QVERIFY(mmTop(rec, *rec.findText(QStringLiteral("Lager B1"))) > textTop);
    // Only the row with the numeric setting checks the font size. For "stor" the test only checks
    // that the layout still prints in place.
    if (fontSetting == QLatin1String("14"))
        QCOMPARE(code->font.size, 14);
}

void TestProductPrints::itemTransactions()
{
    // Order 1's lines, one with quotes, %, _ and \ in its text, and one product with an
    // internal text; enough lines for a second page.
    QVERIFY(f->exec(QStringLiteral("UPDATE product SET internaltext='Kveil 100 m' "
                                   "WHERE productcode='1001'")));
    QVERIFY(f->exec(QStringLiteral("UPDATE items SET producttext='50% \\'rabatt\\' _x_ \\\\ ok', "
                                   "volume=1234.5 WHERE id=8")));
    // Sixty extra lines on order 1 push the list onto a second page.
    for (int i = 0; i < 60; ++i)
        QVERIFY(f->exec(QStringLiteral("INSERT INTO items (orderid, productcode, producttext, "
                                       "piece, volume, date) VALUES (1, '9005', 'Småmateriell "
                                       "%1', 'STK', 1, '2026-11-20 00:00:00')")
                                .arg(i)));
    QVERIFY(f->exec(QStringLiteral("INSERT INTO items (orderid, productcode, producttext, "
                                   "piece, volume) VALUES (1, '1001', 'Kabel', 'MTR', 100)")));
    // Both project ids are zero, so the list prints no "Prosjekt" heading.
    CurrentProjectId = 0;
    CurrentSubProjectId = 0;
    ItemsWhere = QStringLiteral("orderid=1");
    ItemsOrderBy = QStringLiteral("id");
    const PrintRecording rec = paperRun(PrintItemTransactions);
    QVERIFY(rec.pages.size() >= 2);
    const PrintOp *odd = rec.findText(QStringLiteral("50% 'rabatt' _x_ \\ ok"));
    QVERIFY(odd);
    QCOMPARE(qRound(mmLeft(rec, *odd)), 56);
    // Without a project the rows start right under the page head (one blank line).
    QVERIFY(!textStartingWith(rec, QStringLiteral("Prosjekt ")));
    QVERIFY(rec.findText(QStringLiteral("1 234.50")));
    // Volume 1234.5 prints as "1 234.50", with its right edge at 184 mm.
    QCOMPARE(rightMM(rec, QStringLiteral("1 234.50")), 184);
    const PrintOp *internal = rec.findText(QStringLiteral("Kveil 100 m"));
    QVERIFY(internal);
    QCOMPARE(qRound(mmLeft(rec, *internal)), 48);
    // Later pages: the page head only.
    QVERIFY(rec.findText(QStringLiteral("Varetransaksjoner"), 1));
    QVERIFY(!rec.findText(QStringLiteral("Varenr."), 1));
    QVERIFY(!rec.findText(QStringLiteral("Antall"), 1));
    // The internal texts are looked up without the shared product table.
    QVERIFY(!m->ProductTable->isActive());
}

void TestProductPrints::itemTransactionsOfProject()
{
    // Adds a project and a subproject and moves order 1's lines onto them. With both current ids
    // set, the list must print the bold "Prosjekt …" heading and the "System …" line.
    QVERIFY(f->exec(QStringLiteral("INSERT INTO project (id, projectnumber, projectname) "
                                   "VALUES (70, 'P-2026-07', 'Bad')")));
    QVERIFY(f->exec(QStringLiteral("INSERT INTO subproject (id, systemnumber, systemname) "
                                   "VALUES (71, 'S-3', 'Rør')")));
    QVERIFY(f->exec(QStringLiteral("UPDATE items SET projectid=70, subprojectid=71 "
                                   "WHERE orderid=1")));
    CurrentProjectId = 70;
    CurrentSubProjectId = 71;
    ItemsWhere = QStringLiteral("orderid=1");
    const PrintRecording rec = paperRun(PrintItemTransactions);
    const PrintOp *project = rec.findText(QStringLiteral("Prosjekt P-2026-07"));
    // If the heading is missing, the first eight printed texts are shown, to help find what was
    // printed instead.
    QVERIFY2(project, qPrintable(rec.texts().mid(0, 8).join(QLatin1Char('|'))));
    QVERIFY(project->font.style & PrintBold);
    QVERIFY(rec.findText(QStringLiteral("System S-3")));
    // These ids are globals that init does not reset, so they are cleared here for the tests that
    // follow.
    CurrentProjectId = 0;
    CurrentSubProjectId = 0;
}

void TestProductPrints::deviationReport()
{
    // Deviation 40 has a zero due date, two damage types in "0 2", a cause string longer than its
    // check list, empty vendor and corrective texts, and vendor 0.
    QVERIFY(f->exec(QStringLiteral(
            "INSERT INTO deviations (id, subject, deviationdate, duedate, status, userid, "
            "mainperson, persons, companyid, contactid, orderid, vendorid, damagetype, cause, "
            "impact, corrective, grade, description, vendortext, customersolution, "
            "correctivetext) VALUES (40, 'Feil kabel levert', '2026-11-12', '0000-00-00', 3, 1, "
            "2, 'HS, IL', 5, 1, 1, 0, '0 2', 'xxxxxxxxxxxxxxxxxxxxxx', '', '    4', 4, "
            "'Kabelen var for tynn.', '', 'Ny kabel sendes.', '')")));
    // The company, user, order and contact datasets are opened before the run; the customer,
    // contact and order rows asserted below are read from them.
    m->CompanyQS->open();
    m->UserQS->open();
    m->OrderQS->open();
    m->ContactQS->open();
    m->TableOpen(m->DeviationTable, false, false);
    QVERIFY(m->DeviationTable->locate(QStringLiteral("id"), 40));
    const PrintRecording rec = paperRun(PrintDeviation);
    QVERIFY(rec.findText(QStringLiteral("Avvik")));
    const PrintOp *subject = rec.findText(QStringLiteral("Feil kabel levert"));
    QVERIFY(subject);
    QVERIFY(subject->font.style & PrintBold);
    QCOMPARE(subject->font.size, 12);
    QCOMPARE(qRound(mmLeft(rec, *subject)), 18);
    // Labels at 12, values at 40; empty values (the zero due date) leave their row out.
    const QStringList labels = textsAtLeft(rec, 23);
    QCOMPARE(labels,
             (QStringList {"Nr.:", "Status:", "Dato:", "Saksbehandler:", "Ansvarlig:",
                           "Involverte:", "Type:", "Årsak:", "Standard tiltak:",
                           "Alvorlighetsgrad:", "Kunde:", " kontaktperson:", " ordre:"}));
    const QStringList values = textsAtLeft(rec, 51);
    // Status 3 is printed as "Under behandling".
    QCOMPARE(values.at(1), QStringLiteral("Under behandling"));
    // The damage types "0 2" are printed as two names joined by ", ".
    QCOMPARE(values.at(6), QStringLiteral("Feil fra leverandør, Feil i egen utførelse"));
    // A string longer than its list ticks every item of the list (cut where the page ends).
    QVERIFY(values.at(7).startsWith(DeviationCheckListItems(DeviationCheckList::Cause)
                                            .mid(0, 5)
                                            .join(QStringLiteral(", "))));
    // Grade 4 gives "Ikke akseptabelt" at index 9. Index 8 holds the standard action.
    QCOMPARE(values.at(8), QStringLiteral("Reperasjon"));
    QCOMPARE(values.at(9), QStringLiteral("Ikke akseptabelt"));
    QCOMPARE(values.at(10), QStringLiteral("Fjellheim Bygg AS"));
    QCOMPARE(values.at(12), QStringLiteral("5127"));
    // Sections: none for an empty memo.
    QVERIFY(rec.findText(QStringLiteral("BESKRIVELSE:")));
    QVERIFY(rec.findText(QStringLiteral("AVTALT MED KUNDE:")));
    // An empty vendortext or correctivetext prints no section heading, and vendor 0 prints no
    // "Leverandør:" row.
    QVERIFY(!rec.findText(QStringLiteral("AVTALT MED LEVERANDØR:")));
    QVERIFY(!rec.findText(QStringLiteral("KORRIGERENDE TILTAK:")));
    QVERIFY(!rec.findText(QStringLiteral("Leverandør:")));
}

void TestProductPrints::deviationSectionsWrapAndBreak()
{
    // 2000 short words followed by one long unbroken word, repeated four times. This forces line
    // wrapping, the splitting of a word too long for one line, and at least one page break.
    QString longText;
    for (int i = 0; i < 2000; ++i)
        longText += QStringLiteral("ord%1 ").arg(i);
    longText += QStringLiteral("Uavbruttlangtordsomikkefårplasspåénlinjeogmådelesopp").repeated(4);
    // The corrective text holds an escaped CR LF, so "andre linje" must print as a line of its
    // own. The damage type is NULL, so no "Type:" row is printed.
    QVERIFY(f->exec(QStringLiteral("INSERT INTO deviations (id, subject, status, description, "
                                   "correctivetext, damagetype) VALUES (41, 'Lang', 1, '%1', "
                                   "'Tiltak\\r\\nandre linje', NULL)")
                            .arg(longText)));
    m->TableOpen(m->DeviationTable, false, false);
    QVERIFY(m->DeviationTable->locate(QStringLiteral("id"), 41));
    DeviationTitle = QStringLiteral("Uønsket hendelse");
    const PrintRecording rec = paperRun(PrintDeviation);
    QVERIFY(rec.findText(QStringLiteral("Uønsket hendelse"), 0));
    QVERIFY(rec.pages.size() >= 2);
    // Every line within the right margin (200 mm); no page head on the next page.
    for (int p = 0; p < rec.pages.size(); ++p) {
        for (const PrintOp &op : rec.pages.at(p).ops) {
            // Texts whose top is at 285 mm or lower are not checked. Every other text must end by
            // 200.5 mm, the right margin plus half a millimetre for rounding.
            if (op.kind == PrintOpKind::Text && op.rect.y() / rec.scale < 285)
                QVERIFY2(mmRight(rec, op) <= 200.5, qPrintable(op.text));
        }
    }
    QVERIFY(!rec.findText(QStringLiteral("Uønsket hendelse"), 1));
    QString printed;
    // Joins the wrapped words at the text column so that the last short word, "ord1999", can be
    // found whole, with its trailing space.
    for (const QString &t : textsAtLeft(rec, 18))
        printed += t + QLatin1Char(' ');
    QVERIFY(printed.contains(QStringLiteral("ord1999 ")));
    QVERIFY(rec.findText(QStringLiteral("andre linje")));
    QVERIFY(!rec.findText(QStringLiteral("Type:")));
}

void TestProductPrints::listsAsPdf()
{
    // PrintLayoutProc chooses which layout pdfText renders into the temporary directory. Each run
    // returns the extracted text, so the list, the transactions and the label are checked through
    // the PDF.
    openProducts(QStringLiteral("productcode LIKE '1%'"));
    QTemporaryDir dir;
    QString error;
    PrintLayoutProc = PrintProductList;
    ProductPrintBarCode = true;
    QString text = pdfText(dir.path(), QStringLiteral("prisliste"), &error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QVERIFY(text.contains(QStringLiteral("PRISLISTE")));
    QVERIFY(text.contains(QStringLiteral("Installasjonskabel PFSP 3G1,5 mm²")));
    // ItemsWhere is a global, so it limits the transaction list to order 1 here.
    ItemsWhere = QStringLiteral("orderid=1");
    PrintLayoutProc = PrintItemTransactions;
    text = pdfText(dir.path(), QStringLiteral("varetransaksjoner"), &error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QVERIFY(text.contains(QStringLiteral("Varetransaksjoner")));
    PrintLayoutProc = PrintProductLabel;
    text = pdfText(dir.path(), QStringLiteral("etikett"), &error);
    QVERIFY(text.contains(QStringLiteral("Varegruppe: KABEL")));
}

QTEST_MAIN(TestProductPrints)
#include "tst_productprints.moc"
