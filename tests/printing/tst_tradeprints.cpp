/*
 * Draws the offer, purchase-order, order, invoice, reminder and invoice-list layouts through the
 * preview, the paper route and PDF output against one seeded database. It then checks the recorded
 * text operations by text, font and position in millimetres. initTestCase opens the database
 * fixture once for the run. init puts back the seed rows and settings the tests change and resets
 * the print options, so each test starts from the same state. Helpers find a text in a recording,
 * read the value printed beside a label, and turn a column distance into the millimetre where a
 * text should start or end; PDF files are read back through pdftotext or pdfWords.
 */
#include "DataModuleFixture.h"
#include "PrintTestSupport.h"
#include "SeedData.h"
#include "TestDatabase.h"

#include "core/BasicRoutines.h"
#include "core/DataUnit.h"
#include "core/SettingsStore.h"
#include "platform/Dataset.h"
#include "platform/SqlText.h"
#include "printing/PrintTrade.h"
#include "printing/PrintUnit.h"
#include "trade/ShopReport.h"

#include <QPageLayout>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QtTest>

// The offer, purchase-order, invoice and invoice-list prints on the seed business (offer 1,
// purchase order 1, invoice 1) and rows of their own (ids from 100), asserted on the preview's
// recording: 5 pixels a millimetre, margins of 10 mm.
class TestTradePrints : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void deliveryTimeText_data();
    void deliveryTimeText();
    void roundToOre_data();
    void roundToOre();

    void offer();
    void offerStandardTextAfterTheNote();
    void offerCostTotals();
    void purchaseOrder();
    void purchaseOrderLinkedOrder_data();
    void purchaseOrderLinkedOrder();
    void purchaseOrderThenInvoiceShowsSalePrices();
    void invoice();
    void invoiceTotalsInOre();
    void bookedInvoiceWithAChangedLine();
    void reminder_data();
    void reminder();
    void reminderHeldForEveryDrawing_data();
    void reminderHeldForEveryDrawing();
    void creditNoteHasNoInvoiceTexts();
    void longReminderTextKeepsTheBoxFree();
    void companyGone();
    void awkwardItemTexts();
    void invoiceList();
    void invoiceListEmpty();
    void pdfTexts();
    void sampleBusinessInvoice();
    void emptyHeadLabelsLeftOut();
    void receiptThenInvoice_data();
    void receiptThenInvoice();
    void rightColumnsEndOnTheirEdge_data();
    void rightColumnsEndOnTheirEdge();
    void documentPrintedFromItsPreview();

private:
    int insertRow(const QString &table, const QVariantMap &columns);
    void openOn(Dataset *ds, int id);
    QVariant stored(const QString &table, int id, const QString &column);

    // Owns the test database for the whole run; created in initTestCase and destroyed in
    // cleanupTestCase.
    std::unique_ptr<DataModuleFixture> f;
    // Fresh settings for each test; its folder is where the tests write their PDF files.
    std::unique_ptr<PrintTestSettings> s;
    // The fixture's data module, borrowed from f and cleared before f is destroyed.
    TDatabaseModule *m = nullptr;
};

namespace {

// Thin wrapper over findText; lastTextOp is its counterpart where the same text is drawn more than
// once.
const PrintOp *textOp(const PrintRecording &rec, const QString &text)
{
    return rec.findText(text);
}

// Walks every page and overwrites the match each time, so it returns the last text operation with
// exactly this text, or null. The invoice test uses it because "Total" is drawn both in the item
// heads and in the totals box.
const PrintOp *lastTextOp(const PrintRecording &rec, const QString &text)
{
    const PrintOp *found = nullptr;
    for (const PrintPage &page : rec.pages) {
        for (const PrintOp &op : page.ops) {
            if (op.kind == PrintOpKind::Text && op.text == text)
                found = &op;
        }
    }
    return found;
}

// The text printed on the same line as the label, right of it.
QString valueBeside(const PrintRecording &rec, const QString &label)
{
    // A missing label returns a marker string, so a failing QCOMPARE shows the label was absent
    // rather than a blank value.
    const PrintOp *l = rec.findText(label);
    if (!l)
        return QStringLiteral("<no label>");
    // Takes the first text in drawing order whose top equals the label's exactly and whose left
    // lies beyond the label's right end. That is the first one drawn, not necessarily the nearest.
    // An empty string means the label was printed with nothing beside it.
    for (const PrintPage &page : rec.pages) {
        for (const PrintOp &op : page.ops) {
            if (op.kind == PrintOpKind::Text && op.rect.y() == l->rect.y() &&
                op.rect.x() > l->rect.x() + l->rect.width())
                return op.text;
        }
    }
    return QString();
}

// Where a text at x starts and one right at x ends, in mm: the print position is the left
// margin in whole millimetres.
double leftAt(const PrintRecording &rec, int x)
{
    // Worked example: if the margin rectangle's left is 50 at a scale of 5, int(50 / 5) = 10, so a
    // text at column 2 starts at 10 + 2 + 1 = 13 mm.
    return int(PrintMarginRect.Left / rec.scale) + x + 1;
}

double rightAt(const PrintRecording &rec, int x)
{
    // The margin rectangle's width, in millimetres, is added to the whole-millimetre left margin,
    // less the distance and 1 mm. With a margin rectangle from 50 to 1000 at scale 5, column 2
    // ends at 10 + 190 − 2 − 1 = 197 mm.
    return int(PrintMarginRect.Left / rec.scale) +
            (PrintMarginRect.Right - PrintMarginRect.Left) / rec.scale - x - 1;
}

bool startsAt(const PrintRecording &rec, const PrintOp *op, int x)
{
    // Allows just over one millimetre either way. A null operation gives false, so a missing text
    // fails the check instead of being dereferenced.
    return op && qAbs(mmLeft(rec, *op) - leftAt(rec, x)) < 1.01;
}

bool endsAt(const PrintRecording &rec, const PrintOp *op, int x)
{
    return op && qAbs(mmRight(rec, *op) - rightAt(rec, x)) < 1.01;
}

// A machine whose only printer is the printer dialog's file: each job is written as the
// system writes it.
struct FileSpooler : PrintSpooler
{
    // Counts the spool calls, so a test can assert that exactly one job was sent.
    int jobs = 0;
    PrintRecording last; // the last copy handed over
    bool spool(QPrinter &printer, const PrintRecording &copy) override
    {
        ++jobs;
        last = copy;
        // Records the copy first and then leaves the real output to the base spooler, which writes
        // the job to the file the printer was given.
        return PrintSpooler::spool(printer, copy);
    }
};

// Runs pdftotext with -layout, which keeps each line's columns together, and writes the result to
// standard output. The returned text is read as UTF-8.
QString pdfText(const QString &pdf)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    // If the tool fails to start or runs past 30 seconds, the result is an empty string, so the
    // later contains checks fail instead of waiting.
    if (!p.waitForFinished(30000))
        return QString();
    return QString::fromUtf8(p.readAllStandardOutput());
}

} // namespace

// One database for the whole run; each test puts back the seed rows it changes.
void TestTradePrints::initTestCase()
{
    f = std::make_unique<DataModuleFixture>();
    // Stops the whole run when the database could not be set up, with the fixture's error as the
    // message.
    QVERIFY2(f->isValid(), qPrintable(f->error()));
    m = f->module();
}

void TestTradePrints::cleanupTestCase()
{
    // The borrowed module pointer is cleared before the fixture that owns it goes.
    m = nullptr;
    f.reset();
}

void TestTradePrints::init()
{
    // A failed check in init makes QtTest skip the coming test function and count it as failed.
    QVERIFY(f && f->isValid());
    // Removes the rows that tests add: items above the seed's, invoices beyond the first and
    // projects from 100. It also resets the seed offer, purchase order and invoice columns that
    // tests change. Assertions such as the invoice totals 75 654.00 and 18 913.50 then always read
    // the seed values.
    for (const char *sql :
         {"DELETE FROM items WHERE id>46", "DELETE FROM invoice WHERE id>1",
          "DELETE FROM project WHERE id>=100",
          "UPDATE offer SET deliverydate='2027-01-18' WHERE id=1",
          "UPDATE po SET projectid=NULL, orderid=2 WHERE id=1",
          "UPDATE invoice SET object_text=NULL, companyid=6, ordertotal=75654, ordercost=50870, "
          "orderVAT=18913.5, profit=24784, weight=94.76, deliverycondition='Levert montert' "
          "WHERE id=1"})
        QVERIFY(f->exec(QString::fromLatin1(sql)));
    // Project 100 exists in every test. purchaseOrderLinkedOrder links the purchase order to it to
    // get the project lines.
    QVERIFY(insertRow(QStringLiteral("project"),
                      {{QStringLiteral("id"), 100},
                       {QStringLiteral("projectnumber"), QStringLiteral("P-2040")}}));
    // Clears any filter a test left on the order table, such as the open-orders filter set by
    // purchaseOrderLinkedOrder.
    m->OrderTable->close();
    m->OrderTable->setFilterSql(QString());
    // The look-ups the document tables show (company name, our and their reference).
    for (const TDatabaseModule::LookupStep &step : m->LogonLookupSteps())
        QVERIFY(step.query->open());
    // The writes that follow set the company name, account, organisation number and the invoice
    // and reminder texts that the assertions look for.
    s = std::make_unique<PrintTestSettings>();
    RegWriteString(QStringLiteral("Firma_Navn"), QStringLiteral("Fjordlys Elektro AS"));
    RegWriteString(QStringLiteral("Firma_KontoNr"), QStringLiteral("3624.55.12345"));
    RegWriteString(QStringLiteral("Firma_OrgNr"), QStringLiteral("987 654 321"));
    RegWriteString(QStringLiteral("FakturaTekst1"), QStringLiteral("Takk for handelen!"));
    RegWriteString(QStringLiteral("FakturaTekst2"),
                   QStringLiteral("Ved for sen betaling "
                                  "beregnes forsinkelsesrente."));
    RegWriteString(QStringLiteral("PurreTekst1"),
                   QStringLiteral("Vi kan ikke se å ha mottatt "
                                  "betaling."));
    RegWriteString(QStringLiteral("PurreTekst2"), QStringLiteral("Vennligst betal omgående."));
    // The item options as the print windows leave them.
    PrintItemPrice = true;
    PrintCost = false;
    PrintTotalLine = true;
    UseKALK = false;
    ItemPrintDate = false;
    PrintUserOrder = false;
    PrintPriceLocked = false;
    ProductPrintDetails = false;
    OfferTitle = QStringLiteral("TILBUD");
    OfferPrintStdText = false;
    OfferStandardText.clear();
    POTitle = QStringLiteral("BESTILLING");
    InvoiceTitle = QStringLiteral("FAKTURA");
    PrintReminder = false;
    HoldReminderFigures();
    // Set after HoldReminderFigures, so that call cannot change it afterwards.
    ReminderFee = 60;
}

void TestTradePrints::cleanup()
{
    // Only the settings are dropped here; the database rows are put back at the start of the next
    // test, in init.
    s.reset();
}

// Builds one INSERT with a placeholder per column and binds the values in the map's key order, the
// same order used for the names. Returns the new row's id, or 0 when the insert fails.
int TestTradePrints::insertRow(const QString &table, const QVariantMap &columns)
{
    QStringList names;
    QStringList marks;
    for (auto it = columns.cbegin(); it != columns.cend(); ++it) {
        // Table and column names are quoted as identifiers, and values travel only as bound
        // parameters. Texts with quotes, percent signs and backslashes, as in awkwardItemTexts,
        // therefore go in as written.
        names << SqlText::quoteIdentifier(it.key());
        marks << QStringLiteral("?");
    }
    QSqlQuery q(f->db());
    q.prepare(QStringLiteral("INSERT INTO ") + SqlText::quoteIdentifier(table) +
              QStringLiteral(" (") + names.join(QLatin1Char(',')) + QStringLiteral(") VALUES (") +
              marks.join(QLatin1Char(',')) + QLatin1Char(')'));
    for (auto it = columns.cbegin(); it != columns.cend(); ++it)
        q.addBindValue(it.value());
    // The error is logged and the result is 0, which a caller's QVERIFY, as in init, treats as
    // false.
    if (!q.exec()) {
        qWarning("insert into %s: %s", qPrintable(table), qPrintable(q.lastError().text()));
        return 0;
    }
    return q.lastInsertId().toInt();
}

// Closes the dataset first, then replaces its filter, so the reopen reads only this row. Any
// earlier filter is lost, which is why init and the invoice-list tests set the filters they need
// themselves.
void TestTradePrints::openOn(Dataset *ds, int id)
{
    ds->close();
    ds->setFilterSql(QStringLiteral("id=") + QString::number(id));
    m->TableOpen(ds, false, false);
}

// Reads one column straight from the database, past the datasets, so a test can check what a print
// did or did not write.
QVariant TestTradePrints::stored(const QString &table, int id, const QString &column)
{
    return f->scalar(QStringLiteral("SELECT ") + SqlText::quoteIdentifier(column) +
                     QStringLiteral(" FROM ") + SqlText::quoteIdentifier(table) +
                     QStringLiteral(" WHERE id=") + QString::number(id));
}

// ---------------------------------------------------------------- small routines

void TestTradePrints::deliveryTimeText_data()
{
    QTest::addColumn<int>("days");
    QTest::addColumn<bool>("convert");
    QTest::addColumn<QString>("expected"); // "date": the date itself

    // Days from today and the text expected with the day/week conversion on. Under a week the text
    // is in days and whole weeks are weeks; days between weeks become a range to the next week. 29
    // to 41 days reads as one month, 42 as six weeks, 43 to 60 as two months, and past 60 or
    // before today the date itself. For example, 10 days lies between 1 and 2 weeks, giving "1 til
    // 2 uker".
    const struct
    {
        int days;
        const char *text;
    } rows[] = {{0, "Omgående"},      {1, "1 dager"},      {6, "6 dager"},
                {7, "1 uke"},         {8, "1 til 2 uker"}, {10, "1 til 2 uker"},
                {13, "1 til 2 uker"}, {14, "2 uker"},      {15, "2 til 3 uker"},
                {20, "2 til 3 uker"}, {21, "3 uker"},      {22, "3 til 4 uker"},
                {27, "3 til 4 uker"}, {28, "4 uker"},      {29, "En måned"},
                {41, "En måned"},     {42, "6 uker"},      {43, "2 måneder"},
                {60, "2 måneder"},    {61, "date"},        {-1, "date"}};
    for (const auto &r : rows)
        QTest::addRow("%d days", r.days) << r.days << true << QString::fromUtf8(r.text);
    // With the conversion off, even a date 10 days ahead prints as the date.
    QTest::newRow("10 days, no conversion") << 10 << false << QStringLiteral("date");
}

void TestTradePrints::deliveryTimeText()
{
    QFETCH(int, days);
    QFETCH(bool, convert);
    QFETCH(QString, expected);
    RegWriteBool(QStringLiteral("UseDayWeekConvert"), convert);
    // Dates are relative to the day the test runs, so the rows hold on any day.
    const QDate date = QDate::currentDate().addDays(days);
    QCOMPARE(DeliveryTimeText(date), expected == QLatin1String("date") ? DateText(date) : expected);
    // Every row also checks that an invalid date gives an empty text, whatever the setting.
    QCOMPARE(DeliveryTimeText(QDate()), QString());
}

void TestTradePrints::roundToOre_data()
{
    QTest::addColumn<double>("amount");
    QTest::addColumn<double>("expected");
    // Rounding to two decimals, halves away from zero. The rows include values whose binary form
    // lies just below the half, such as 2.675 and 1.005, a negative half, and a sum that should be
    // 82.5.
    QTest::newRow("2.675 (binary below the half)") << 2.675 << 2.68;
    QTest::newRow("-2.675") << -2.675 << -2.68;
    QTest::newRow("0.125 (an exact half)") << 0.125 << 0.13;
    QTest::newRow("1.005") << 1.005 << 1.01;
    QTest::newRow("64.124") << 64.124 << 64.12;
    QTest::newRow("whole") << 75654.0 << 75654.0;
    QTest::newRow("sum of lines a hair below") << 82.49999999999 << 82.5;
}

void TestTradePrints::roundToOre()
{
    QFETCH(double, amount);
    QFETCH(double, expected);
    // QCOMPARE compares doubles with qFuzzyCompare, so the result must equal the expected value to
    // within its precision.
    QCOMPARE(RoundToOre(amount), expected);
}

// ---------------------------------------------------------------- offer

void TestTradePrints::offer()
{
    // With the conversion on and the delivery date 10 days ahead, Leveringstid shows "1 til 2
    // uker", as in the deliveryTimeText table.
    RegWriteBool(QStringLiteral("UseDayWeekConvert"), true);
    QVERIFY(f->exec(QStringLiteral("UPDATE offer SET deliverydate=CURDATE()+INTERVAL 10 DAY "
                                   "WHERE id=1")));
    openOn(m->OfferTable, 1);
    const PrintRecording rec = previewRun(PrintOffer);
    const PrintOp *title = textOp(rec, QStringLiteral("TILBUD"));
    QVERIFY(title);
    const PrintOp *number = textOp(rec, QStringLiteral("Nummer:"));
    QVERIFY(number);
    QVERIFY(number->font.style & PrintBold);
    // The expected values come from seed offer 1 and from the look-ups that init opened:
    // references, payment term, currency and department.
    QCOMPARE(valueBeside(rec, QStringLiteral("Nummer:")), QStringLiteral("3041"));
    QCOMPARE(valueBeside(rec, QStringLiteral("Dato:")), QStringLiteral("23.11.2026"));
    QCOMPARE(valueBeside(rec, QStringLiteral("Leveringstid:")), QStringLiteral("1 til 2 uker"));
    QCOMPARE(valueBeside(rec, QStringLiteral("Vår referanse:")), QStringLiteral("Ingrid Løvås"));
    QCOMPARE(valueBeside(rec, QStringLiteral("Deres referanse:")), QStringLiteral("Tor Sørlie"));
    QCOMPARE(valueBeside(rec, QStringLiteral("Betalingsbetingelse:")), QStringLiteral("30 dager"));
    QCOMPARE(valueBeside(rec, QStringLiteral("Valuta:")), QStringLiteral("NOK"));
    QCOMPARE(valueBeside(rec, QStringLiteral("Avdeling:")), QStringLiteral("Salg"));
    // The note from the row, at 2.
    const PrintOp *note = textOp(rec,
                                 QStringLiteral("Tilbudet gjelder til 31.12.2026. Arbeidet "
                                                "utføres på dagtid."));
    QVERIFY(note);
    QVERIFY(startsAt(rec, note, 2));
    // The totals box: "Total" right at 70, "Mva" at 35, "Inkl. mva" at 2, values bold below.
    const PrintOp *incl = textOp(rec, QStringLiteral("59 417.00"));
    QVERIFY(incl);
    QVERIFY(incl->font.style & PrintBold);
    QVERIFY(endsAt(rec, incl, 2));
    // 47 533.60 net plus 11 883.40 VAT gives the 59 417.00 including VAT. Only the VAT amount's
    // presence is checked, while its label's edge is checked at 35.
    const PrintOp *net = textOp(rec, QStringLiteral("47 533.60"));
    QVERIFY(net);
    QVERIFY(endsAt(rec, net, 70));
    QVERIFY(textOp(rec, QStringLiteral("11 883.40")));
    QVERIFY(endsAt(rec, textOp(rec, QStringLiteral("Inkl. mva")), 2));
    QVERIFY(endsAt(rec, textOp(rec, QStringLiteral("Mva")), 35));
}

void TestTradePrints::offerStandardTextAfterTheNote()
{
    OfferPrintStdText = true;
    // Two lines separated by newlines; each must print as a text of its own.
    OfferStandardText = QStringLiteral("Standardvilkår 1\nStandardvilkår 2\n");
    openOn(m->OfferTable, 1);
    PrintRecording rec = previewRun(PrintOffer);
    const PrintOp *note = textOp(rec,
                                 QStringLiteral("Tilbudet gjelder til 31.12.2026. Arbeidet "
                                                "utføres på dagtid."));
    const PrintOp *first = textOp(rec, QStringLiteral("Standardvilkår 1"));
    const PrintOp *second = textOp(rec, QStringLiteral("Standardvilkår 2"));
    QVERIFY(note && first && second);
    // One empty line between the note and the standard text, one line between its lines.
    const int line = second->rect.y() - first->rect.y();
    QVERIFY(line > 0);
    // Twice the line height: one line for the note's own row plus the empty line.
    QCOMPARE(first->rect.y() - note->rect.y(), 2 * line);
    QVERIFY(startsAt(rec, first, 2));

    // Drawn again with the option off; no standard text may appear.
    OfferPrintStdText = false;
    rec = previewRun(PrintOffer);
    QVERIFY(!textOp(rec, QStringLiteral("Standardvilkår 1")));
}

void TestTradePrints::offerCostTotals()
{
    // With cost printing on, the box's three columns show sale price, profit and total cost, at
    // the same distances 70, 35 and 2 as the offer's sale totals.
    PrintCost = true;
    openOn(m->OfferTable, 1);
    const PrintRecording rec = previewRun(PrintOffer);
    QVERIFY(endsAt(rec, textOp(rec, QStringLiteral("Utpris")), 70));
    QVERIFY(endsAt(rec, textOp(rec, QStringLiteral("Fortjeneste")), 35));
    QVERIFY(endsAt(rec, textOp(rec, QStringLiteral("Kostpris total")), 2));
    // Cost 29 543.00 plus profit 17 990.60 gives the sale price 47 533.60 of offer 1.
    QVERIFY(textOp(rec, QStringLiteral("29 543.00")));
    QVERIFY(textOp(rec, QStringLiteral("17 990.60")));
}

// ---------------------------------------------------------------- purchase order

void TestTradePrints::purchaseOrder()
{
    // With the setting on and an address set, the purchase order carries a confirmation line
    // starting at column 20.
    RegWriteBool(QStringLiteral("UseOrderConfirmMail"), true);
    RegWriteString(QStringLiteral("OrderConfirmMail"), QStringLiteral("innkjop@fjordlys.no"));
    openOn(m->POTable, 1);
    const PrintRecording rec = previewRun(PrintPurchaseOrder);
    QVERIFY(textOp(rec, QStringLiteral("BESTILLING")));
    QCOMPARE(valueBeside(rec, QStringLiteral("Nummer:")), QStringLiteral("7012"));
    QCOMPARE(valueBeside(rec, QStringLiteral("Leveringstid:")), QStringLiteral("11.12.2026"));
    // Seed purchase order 1 has no project: no project lines and no "Ordrenr:".
    QVERIFY(!textOp(rec, QStringLiteral("Ordrenr:")));
    const PrintOp *confirm =
            textOp(rec, QStringLiteral("Ordrebekreftelse sendes til innkjop@fjordlys.no"));
    QVERIFY(confirm);
    QVERIFY(startsAt(rec, confirm, 20));
    // The cost total: ordercost 4 815.75 and its VAT.
    QVERIFY(textOp(rec, QStringLiteral("Total:")));
    QVERIFY(textOp(rec, QStringLiteral("mva")));
    QVERIFY(textOp(rec, QStringLiteral("4 815.75")));
    // Drawing the purchase order leaves the lasting cost option unchanged.
    QVERIFY(!PrintCost);
}

void TestTradePrints::purchaseOrderLinkedOrder_data()
{
    QTest::addColumn<int>("projectId");
    QTest::addColumn<int>("orderId");
    QTest::addColumn<QString>("orderNumber"); // "-": no line

    // init inserts project 100, and order ids 2 and 3 come from the seed. 999 names no existing
    // row, and 0 means no link.
    QTest::newRow("project found, order open") << 100 << 2 << QStringLiteral("5128");
    // The finished order is filtered out of the order table, yet its number 5129 must still print.
    QTest::newRow("project found, order finished (hidden by the order filter)")
            << 100 << 3 << QStringLiteral("5129");
    QTest::newRow("project found, not linked") << 100 << 0 << QStringLiteral("-");
    // A label whose value is empty is left out.
    QTest::newRow("project found, order gone") << 100 << 999 << QStringLiteral("-");
    QTest::newRow("project gone") << 999 << 2 << QStringLiteral("-");
    QTest::newRow("no project") << 0 << 2 << QStringLiteral("-");
}

void TestTradePrints::purchaseOrderLinkedOrder()
{
    QFETCH(int, projectId);
    QFETCH(int, orderId);
    QFETCH(QString, orderNumber);
    // arg is applied twice, filling %1 and then %2, so both ids go into the one update.
    QVERIFY(f->exec(QStringLiteral("UPDATE po SET projectid=%1, orderid=%2 WHERE id=1")
                            .arg(projectId)
                            .arg(orderId)));
    // The order list shows only open orders.
    m->OrderTable->close();
    m->OrderTable->setFilterSql(QStringLiteral("status<>'Faktura'"));
    m->TableOpen(m->OrderTable, false, false);
    openOn(m->POTable, 1);
    const PrintRecording rec = previewRun(PrintPurchaseOrder);
    if (orderNumber == QLatin1String("-"))
        QVERIFY(!textOp(rec, QStringLiteral("Ordrenr:")));
    else
        QCOMPARE(valueBeside(rec, QStringLiteral("Ordrenr:")), orderNumber);
    // The project number label shows exactly when project 100 exists, whatever the order link.
    QCOMPARE(textOp(rec, QStringLiteral("Prosjektnr:")) != nullptr, projectId == 100);
    // The print must leave the order table's filter as it found it.
    QCOMPARE(m->OrderTable->filterSql(), QStringLiteral("status<>'Faktura'"));
}

// The purchase order shows cost prices for its own drawing only: the invoice card's quick
// preview, which stores no options, shows sale prices afterwards.
void TestTradePrints::purchaseOrderThenInvoiceShowsSalePrices()
{
    openOn(m->POTable, 1);
    PrintRecording rec = previewRun(PrintPurchaseOrder);
    // The purchase order, which shows cost prices, must leave PrintCost false, so the invoice
    // drawn next starts from sale prices.
    QVERIFY(!PrintCost);
    openOn(m->InvoiceTable, 1);
    rec = previewRun(PrintInvoice);
    // Seed line 33 of invoice 1: the sale price, not the cost.
    const QVariant price = f->scalar(QStringLiteral("SELECT price FROM items WHERE invoiceid=1 "
                                                    "ORDER BY mark,productcode,producttext "
                                                    "LIMIT 1"));
    const QVariant cost = f->scalar(QStringLiteral("SELECT cost FROM items WHERE invoiceid=1 "
                                                   "ORDER BY mark,productcode,producttext "
                                                   "LIMIT 1"));
    // Formatted as the print formats amounts, so the check matches the drawn text. The same line's
    // cost must be absent.
    QVERIFY(textOp(rec, FormatAmount(price.toDouble(), 100, 2)));
    QVERIFY(!textOp(rec, FormatAmount(cost.toDouble(), 100, 2)));
}

// ---------------------------------------------------------------- invoice

void TestTradePrints::invoice()
{
    // A note on the seed invoice, which init puts back to NULL.
    QVERIFY(f->exec(QStringLiteral("UPDATE invoice SET object_text='Fakturanotat linje 1' "
                                   "WHERE id=1")));
    openOn(m->InvoiceTable, 1);
    const PrintRecording rec = previewRun(PrintInvoice);
    QVERIFY(textOp(rec, QStringLiteral("FAKTURA")));
    QCOMPARE(valueBeside(rec, QStringLiteral("Nummer:")), QStringLiteral("10418"));
    QCOMPARE(valueBeside(rec, QStringLiteral("Bankgiro:")), QStringLiteral("3624.55.12345"));
    QCOMPARE(valueBeside(rec, QStringLiteral("Foretaksregisteret:")),
             QStringLiteral("987 654 321"));
    QCOMPARE(valueBeside(rec, QStringLiteral("Forfallsdato:")), QStringLiteral("25.12.2026"));
    QCOMPARE(valueBeside(rec, QStringLiteral("Betalingsbetingelse:")), QStringLiteral("14 dager"));
    // What the invoice does not carry.
    QVERIFY(!textOp(rec, QStringLiteral("KID:")));
    // The note shows in the preview as on paper.
    QVERIFY(textOp(rec, QStringLiteral("Fakturanotat linje 1")));
    const PrintOp *text1 = textOp(rec, QStringLiteral("Takk for handelen!"));
    QVERIFY(text1);
    QVERIFY(startsAt(rec, text1, 2));
    QVERIFY(textOp(rec, QStringLiteral("Ved for sen betaling beregnes forsinkelsesrente.")));
    // Box columns 2, 25 and 50: 75 654.00 + 18 913.50.
    QVERIFY(endsAt(rec, textOp(rec, QStringLiteral("Inkl. mva")), 2));
    QVERIFY(endsAt(rec, textOp(rec, QStringLiteral("Mva")), 25));
    // The item heads' "Total" comes first; the box's is the last.
    QVERIFY(endsAt(rec, lastTextOp(rec, QStringLiteral("Total")), 50));
    const PrintOp *total = textOp(rec, QStringLiteral("75 654.00"));
    QVERIFY(total);
    QVERIFY(endsAt(rec, total, 50));
    QVERIFY(total->font.style & PrintBold);
    QVERIFY(endsAt(rec, textOp(rec, QStringLiteral("18 913.50")), 25));
    QVERIFY(endsAt(rec, textOp(rec, QStringLiteral("94 567.50")), 2));
    // The seed invoice, with its note and both invoice texts, must fit on one page.
    QCOMPARE(rec.pages.size(), 1);
}

// Stored amounts and fees in øre, halves away from zero, and the box adds up as printed.
void TestTradePrints::invoiceTotalsInOre()
{
    // A reminder invoice of its own: 100.00 net, 25.00 VAT and an earlier reminder fee of 10.005
    // dated 1 December, which must print as 10.01.
    const int id = insertRow(QStringLiteral("invoice"),
                             {{QStringLiteral("ordernumber"), QStringLiteral("10500")},
                              {QStringLiteral("status"), QStringLiteral("Purring")},
                              {QStringLiteral("companyid"), 6},
                              {QStringLiteral("pricelock"), 0},
                              {QStringLiteral("ordertotal"), 100.0},
                              {QStringLiteral("orderVAT"), 25.0},
                              {QStringLiteral("remaindersum1"), 10.005},
                              {QStringLiteral("remainderdate1"), QStringLiteral("2026-12-01")}});
    // The fee setting is written with a decimal comma. 64.125 is exact in binary, so it is a true
    // half in øre and rounds away from zero to 64.13.
    RegWriteString(QStringLiteral("PurreGebyr"), QStringLiteral("64,125"));
    PrintReminder = true;
    InvoiceTitle = QStringLiteral("PURRING");
    openOn(m->InvoiceTable, id);
    const PrintRecording rec = previewRun(PrintInvoice);
    // After the print, ReminderFee holds the fee already rounded to øre.
    QCOMPARE(ReminderFee, 64.13);
    QVERIFY(textOp(rec, QStringLiteral("64.13")));
    QVERIFY(textOp(rec, QStringLiteral("10.01")));
    QVERIFY(textOp(rec, QStringLiteral("Purregebyr 01.12.2026")));
    // 100.00 + 64.13 + 10.01 = 174.14; with 25.00 VAT 199.14.
    QCOMPARE(valueBeside(rec, QStringLiteral("Nummer:")), QStringLiteral("10500"));
    QVERIFY(textOp(rec, QStringLiteral("174.14")));
    QVERIFY(textOp(rec, QStringLiteral("199.14")));
    QVERIFY(textOp(rec, QStringLiteral("25.00")));
}

// A booked invoice whose line changed afterwards: the line prints its own amount, the totals
// stay those of the booking, and nothing is written.
void TestTradePrints::bookedInvoiceWithAChangedLine()
{
    const int id = insertRow(QStringLiteral("invoice"),
                             {{QStringLiteral("ordernumber"), QStringLiteral("10501")},
                              {QStringLiteral("status"), QStringLiteral("Fakturert")},
                              {QStringLiteral("companyid"), 6},
                              {QStringLiteral("pricelock"), 0},
                              {QStringLiteral("object_tag"), 0},
                              {QStringLiteral("ordertotal"), 100.0},
                              {QStringLiteral("orderVAT"), 25.0}});
    // The line sums to 150.00, while the stored totals say 100.00 net and 25.00 VAT. The print
    // must show each as stored.
    insertRow(QStringLiteral("items"),
              {{QStringLiteral("invoiceid"), id},
               {QStringLiteral("orderid"), 0},
               {QStringLiteral("offerid"), 0},
               {QStringLiteral("poid"), 0},
               {QStringLiteral("productcode"), QStringLiteral("9001")},
               {QStringLiteral("producttext"), QStringLiteral("Endret linje")},
               {QStringLiteral("price"), 75.0},
               {QStringLiteral("itemcount"), 2.0},
               {QStringLiteral("sum"), 150.0},
               {QStringLiteral("VATcode"), 0}});
    InvoiceTitle = QStringLiteral("FAKTURAKOPI");
    openOn(m->InvoiceTable, id);
    const PrintRecording rec = previewRun(PrintInvoice);
    QVERIFY(textOp(rec, QStringLiteral("FAKTURAKOPI")));
    // Dates it never got are left out with their labels.
    QVERIFY(!textOp(rec, QStringLiteral("Dato:")));
    QVERIFY(!textOp(rec, QStringLiteral("Forfallsdato:")));
    QVERIFY(textOp(rec, QStringLiteral("Endret linje")));
    QVERIFY(textOp(rec, QStringLiteral("150.00")));
    // The box's total column at 50 shows the stored 100.00, not the line's 150.00, and the total
    // including VAT is 125.00.
    QVERIFY(endsAt(rec, textOp(rec, QStringLiteral("100.00")), 50));
    QVERIFY(textOp(rec, QStringLiteral("125.00")));
    // Read from the database: drawing did not write the line's sum back into the invoice.
    QCOMPARE(stored(QStringLiteral("invoice"), id, QStringLiteral("ordertotal")).toDouble(), 100.0);
}

void TestTradePrints::reminder_data()
{
    QTest::addColumn<QString>("setting");
    QTest::addColumn<QString>("fee");
    QTest::addColumn<QString>("total"); // 75 654.00 + fee
    QTest::addColumn<QString>("incl"); // + 18 913.50

    // A setting of 0, empty or not a number gives a fee of 64.00, and "65,50" is read as 65.50.
    // For example, 75 654.00 + 65.50 = 75 719.50, and adding 18 913.50 VAT gives 94 633.00.
    QTest::newRow("0") << QStringLiteral("0") << QStringLiteral("64.00")
                       << QStringLiteral("75 718.00") << QStringLiteral("94 631.50");
    QTest::newRow("empty") << QString() << QStringLiteral("64.00") << QStringLiteral("75 718.00")
                           << QStringLiteral("94 631.50");
    QTest::newRow("not a number") << QStringLiteral("seksti") << QStringLiteral("64.00")
                                  << QStringLiteral("75 718.00") << QStringLiteral("94 631.50");
    QTest::newRow("65,50") << QStringLiteral("65,50") << QStringLiteral("65.50")
                           << QStringLiteral("75 719.50") << QStringLiteral("94 633.00");
}

void TestTradePrints::reminder()
{
    QFETCH(QString, setting);
    QFETCH(QString, fee);
    QFETCH(QString, total);
    QFETCH(QString, incl);
    RegWriteString(QStringLiteral("PurreGebyr"), setting);
    PrintReminder = true;
    InvoiceTitle = QStringLiteral("PURRING");
    openOn(m->InvoiceTable, 1);
    const PrintRecording rec = previewRun(PrintInvoice);
    QVERIFY(textOp(rec, QStringLiteral("PURRING")));
    // A reminder's due date reads OMGÅENDE, with the invoice's own due date in brackets.
    QCOMPARE(valueBeside(rec, QStringLiteral("Forfallsdato:")),
             QStringLiteral("OMGÅENDE (25.12.2026)"));
    const PrintOp *label = textOp(rec, QStringLiteral("PURREGEBYR"));
    QVERIFY(label);
    QVERIFY(startsAt(rec, label, 25));
    const PrintOp *amount = textOp(rec, fee);
    QVERIFY(amount);
    QCOMPARE(amount->rect.y(), label->rect.y());
    QVERIFY(endsAt(rec, amount, 2));
    // No earlier reminder: no "Purregebyr" line.
    for (const QString &t : rec.texts())
        QVERIFY(!t.startsWith(QLatin1String("Purregebyr ")));
    // The reminder texts replace the invoice texts: both PurreTekst settings print, and
    // FakturaTekst1 does not.
    QVERIFY(textOp(rec, QStringLiteral("Vi kan ikke se å ha mottatt betaling.")));
    QVERIFY(textOp(rec, QStringLiteral("Vennligst betal omgående.")));
    QVERIFY(!textOp(rec, QStringLiteral("Takk for handelen!")));
    QVERIFY(textOp(rec, total));
    QVERIFY(textOp(rec, incl));
}

void TestTradePrints::reminderHeldForEveryDrawing_data()
{
    // Each drawing route is tried for an invoice with no earlier fee, and for one that already has
    // a fee in its first pair.
    QTest::addColumn<QString>("drawing");
    QTest::addColumn<bool>("second");
    for (const char *drawing : {"preview", "paper", "pdf"}) {
        QTest::addRow("first, %s", drawing) << QString::fromLatin1(drawing) << false;
        QTest::addRow("second, %s", drawing) << QString::fromLatin1(drawing) << true;
    }
}

// A reminder's figures are those of its print's start: drawn again after its fee was stored
// in the invoice's pair (and the fee setting changed), the preview, the paper and the PDF file
// show this fee once, the earlier one as earlier, and totals with each fee once.
void TestTradePrints::reminderHeldForEveryDrawing()
{
    QFETCH(QString, drawing);
    QFETCH(bool, second);
    QVariantMap row {{QStringLiteral("ordernumber"), QStringLiteral("10510")},
                     {QStringLiteral("status"), QStringLiteral("Fakturert")},
                     {QStringLiteral("companyid"), 6},
                     {QStringLiteral("pricelock"), 0},
                     {QStringLiteral("ordertotal"), 1000.0},
                     {QStringLiteral("orderVAT"), 250.0}};
    // The second-reminder case starts with 50.00 in the first pair, dated 1 December.
    if (second) {
        row.insert(QStringLiteral("remaindersum1"), 50.0);
        row.insert(QStringLiteral("remainderdate1"), QStringLiteral("2026-12-01"));
    }
    const int id = insertRow(QStringLiteral("invoice"), row);
    RegWriteString(QStringLiteral("PurreGebyr"), QStringLiteral("35"));
    PrintReminder = true;
    InvoiceTitle = QStringLiteral("PURRING");
    openOn(m->InvoiceTable, id);
    // Layout and title are installed because the PDF route below prints whatever layout is set.
    // HoldReminderFigures is then called as a print's start would call it, taking the fee of 35.
    PrintLayoutProc = PrintInvoice;
    PrintTitle = QStringLiteral("F10510_PURRING");
    HoldReminderFigures();
    QCOMPARE(ReminderFee, 35.0);
    // First reminder: 1000.00 + 35.00 = 1 035.00, and with 250.00 VAT 1 285.00. With the earlier
    // 50.00 the totals are 1 085.00 and 1 335.00. twice is the total with 35.00 counted twice,
    // which must never appear.
    const QString total = second ? QStringLiteral("1 085.00") : QStringLiteral("1 035.00");
    const QString incl = second ? QStringLiteral("1 335.00") : QStringLiteral("1 285.00");
    const QString twice = second ? QStringLiteral("1 120.00") : QStringLiteral("1 070.00");
    auto check = [&](const QStringList &texts) {
        QCOMPARE(texts.count(QStringLiteral("PURREGEBYR")), 1);
        QCOMPARE(texts.count(QStringLiteral("35.00")), 1);
        QCOMPARE(texts.count(QStringLiteral("50.00")), second ? 1 : 0);
        QCOMPARE(texts.count(QStringLiteral("Purregebyr 01.12.2026")), second ? 1 : 0);
        QVERIFY(texts.contains(total));
        QVERIFY(texts.contains(incl));
        QVERIFY(!texts.contains(twice));
    };
    // QCOMPARE inside the lambda returns only from the lambda, so a failure is checked here and
    // the rest of the test is skipped.
    check(previewRun(PrintInvoice).texts());
    if (QTest::currentTestFailed())
        return;

    // Stored as the card stores it, and the fee setting changed meanwhile.
    QVERIFY(f->exec(
            QStringLiteral("UPDATE invoice SET status='Purring', %1=35, %2='%3' WHERE "
                           "id=%4")
                    .arg(second ? QStringLiteral("remaindersum2") : QStringLiteral("remaindersum1"),
                         second ? QStringLiteral("remainderdate2")
                                : QStringLiteral("remainderdate1"),
                         QDate::currentDate().toString(Qt::ISODate))
                    .arg(id)));
    // The update above stores the fee in the second pair when the first is taken, dated today, and
    // sets the status to Purring. The setting then moves to 40, which the held figures must
    // ignore.
    RegWriteString(QStringLiteral("PurreGebyr"), QStringLiteral("40"));
    // Refreshed so the dataset reads the stored fee; the print must still count it only once.
    m->InvoiceTable->refresh();
    if (drawing == QLatin1String("preview")) {
        check(previewRun(PrintInvoice).texts());
    } else if (drawing == QLatin1String("paper")) {
        check(paperRun(PrintInvoice, 300).texts());
    } else {
        const QString pdf = s->folder() + QStringLiteral("purring.pdf");
        const Result r = PrintEngine::printToPdf(pdf);
        QVERIFY2(r.ok(), qPrintable(r.message()));
        // The file's words: each amount a word of its own, the thousands apart.
        const QString text = pdfText(pdf);
        QCOMPARE(text.count(QStringLiteral("PURREGEBYR")), 1);
        // Counted with its leading space, so 35.00 is not also found inside 1 035.00 or 1 335.00.
        QCOMPARE(text.count(QStringLiteral(" 35.00")), 1);
        QCOMPARE(text.count(QStringLiteral("Purregebyr 01.12.2026")), second ? 1 : 0);
        QVERIFY(text.contains(total));
        QVERIFY(text.contains(incl));
        QVERIFY(!text.contains(twice));
    }
    // Every drawing route left the held fee at 35, though the setting now says 40.
    QCOMPARE(ReminderFee, 35.0);
    // Another invoice's reminder works out its own.
    openOn(m->InvoiceTable, 1);
    const QStringList other = previewRun(PrintInvoice).texts();
    QVERIFY(other.contains(QStringLiteral("40.00")));
    QVERIFY(!other.contains(QStringLiteral("35.00")));
}

void TestTradePrints::creditNoteHasNoInvoiceTexts()
{
    // Only the title changes: neither invoice text prints, while the totals still do.
    InvoiceTitle = QStringLiteral("KREDITNOTA");
    openOn(m->InvoiceTable, 1);
    const PrintRecording rec = previewRun(PrintInvoice);
    QVERIFY(textOp(rec, QStringLiteral("KREDITNOTA")));
    QVERIFY(!textOp(rec, QStringLiteral("Takk for handelen!")));
    QVERIFY(!textOp(rec, QStringLiteral("Ved for sen betaling beregnes forsinkelsesrente.")));
    QVERIFY(textOp(rec, QStringLiteral("94 567.50")));
}

// Lines fill the first page to just above the foot; the reminder's long text wraps and never
// runs into the totals box.
void TestTradePrints::longReminderTextKeepsTheBoxFree()
{
    const QString longText =
            QStringLiteral("Vi har ikke registrert betaling for denne fakturaen, og ber om at "
                           "beløpet betales omgående til vår bankkonto. Har betaling allerede "
                           "skjedd, kan dette brevet ses bort fra. Ta kontakt dersom det er noe "
                           "galt med fakturaen, så finner vi en løsning sammen.");
    RegWriteString(QStringLiteral("PurreTekst1"), longText);
    PrintReminder = true;
    // A zero-total reminder invoice whose line count runs from 40 to 52, so the page fills to
    // different depths across the rounds.
    const int id = insertRow(QStringLiteral("invoice"),
                             {{QStringLiteral("ordernumber"), QStringLiteral("10502")},
                              {QStringLiteral("status"), QStringLiteral("Purring")},
                              {QStringLiteral("companyid"), 6},
                              {QStringLiteral("pricelock"), 0},
                              {QStringLiteral("ordertotal"), 0.0},
                              {QStringLiteral("orderVAT"), 0.0}});
    for (int lines = 40; lines <= 52; ++lines) {
        // Each round starts with no lines and then inserts its count of lines at 10.00 each.
        QVERIFY(f->exec(QStringLiteral("DELETE FROM items WHERE invoiceid=%1").arg(id)));
        for (int i = 1; i <= lines; ++i) {
            insertRow(QStringLiteral("items"),
                      {{QStringLiteral("invoiceid"), id},
                       {QStringLiteral("orderid"), 0},
                       {QStringLiteral("offerid"), 0},
                       {QStringLiteral("poid"), 0},
                       {QStringLiteral("productcode"),
                        QStringLiteral("P%1").arg(i, 3, 10, QLatin1Char('0'))},
                       {QStringLiteral("producttext"), QStringLiteral("Vare %1").arg(i)},
                       {QStringLiteral("price"), 10.0},
                       {QStringLiteral("itemcount"), 1.0},
                       {QStringLiteral("VATcode"), 0}});
        }
        openOn(m->InvoiceTable, id);
        const PrintRecording rec = paperRun(PrintInvoice, 300);
        // Only the last page is checked, the page expected to hold the box's Inkl. mva label.
        const int last = int(rec.pages.size()) - 1;
        const QList<PrintOp> ops = rec.opsOf(PrintOpKind::Text, last);
        const PrintOp *boxLabel = nullptr;
        // If the label appears more than once on that page, the last one drawn is taken.
        for (const PrintOp &op : ops) {
            if (op.text == QLatin1String("Inkl. mva"))
                boxLabel = &op;
        }
        QVERIFY(boxLabel);
        int textLines = 0;
        for (const PrintOp &op : ops) {
            if (op.text == QLatin1String("Vi har ikke registrert betaling for denne fakturaen,") ||
                op.text.startsWith(QLatin1String("Vi har ikke registrert")))
                ++textLines;
            // Texts on or below the label's row belong to the box. Every other text on the page
            // must end at most one pixel below the label's top.
            const bool box = op.rect.y() >= boxLabel->rect.y();
            if (box)
                continue;
            QVERIFY2(op.rect.y() + op.rect.height() <= boxLabel->rect.y() + 1,
                     qPrintable(QStringLiteral("%1 lines: \"%2\" reaches into the totals box")
                                        .arg(lines)
                                        .arg(op.text)));
        }
        // The wrapped text is all there, each piece inside the right margin.
        QString joined;
        // Pieces of the long text are gathered from all pages. Only pieces over 10 characters
        // count, so short words that also occur elsewhere are not taken for it.
        for (int p = 0; p < rec.pages.size(); ++p) {
            for (const PrintOp &op : rec.opsOf(PrintOpKind::Text, p)) {
                if (longText.contains(op.text) && op.text.size() > 10) {
                    joined += op.text + QLatin1Char(' ');
                    QVERIFY(mmRight(rec, op) <= 200.5);
                }
            }
        }
        // Joined with spaces and simplified, the pieces must give back the whole text, with no
        // word lost or cut at a wrap.
        QCOMPARE(joined.simplified(), longText);
    }
}

void TestTradePrints::companyGone()
{
    // Points the seed invoice at a company id with no row. The head block drops out while the rest
    // still prints.
    QVERIFY(f->exec(QStringLiteral("UPDATE invoice SET companyid=9999 WHERE id=1")));
    openOn(m->InvoiceTable, 1);
    const PrintRecording rec = previewRun(PrintInvoice);
    QVERIFY(!textOp(rec, QStringLiteral("Nummer:")));
    QVERIFY(!textOp(rec, QStringLiteral("Bankgiro:")));
    // The heads, lines and totals follow.
    QVERIFY(textOp(rec, QStringLiteral("Varetekst")));
    QVERIFY(textOp(rec, QStringLiteral("94 567.50")));
}

void TestTradePrints::awkwardItemTexts()
{
    // Quotes, a percent sign, an underscore and a backslash must come through the print unchanged.
    // The product code and mark carry the same characters.
    const QString text = QStringLiteral("Rør 1/2\" 'gjenget' 50% _x_ C:\\mappe");
    insertRow(QStringLiteral("items"),
              {{QStringLiteral("invoiceid"), 1},
               {QStringLiteral("orderid"), 0},
               {QStringLiteral("offerid"), 0},
               {QStringLiteral("poid"), 0},
               {QStringLiteral("productcode"), QStringLiteral("%_'\\")},
               {QStringLiteral("producttext"), text},
               {QStringLiteral("mark"), QStringLiteral("a'b%")},
               {QStringLiteral("price"), 1.0},
               {QStringLiteral("itemcount"), 1.0},
               {QStringLiteral("VATcode"), 0}});
    ProductPrintDetails = true;
    openOn(m->InvoiceTable, 1);
    const PrintRecording rec = previewRun(PrintInvoice);
    ProductPrintDetails = false;
    QVERIFY(textOp(rec, text));
    QVERIFY(textOp(rec, QStringLiteral("%_'\\")));
}

// ---------------------------------------------------------------- invoice list

void TestTradePrints::invoiceList()
{
    // A second invoice for company 5, so the list has two entries.
    insertRow(QStringLiteral("invoice"),
              {{QStringLiteral("ordernumber"), QStringLiteral("10419")},
               {QStringLiteral("status"), QStringLiteral("Fakturert")},
               {QStringLiteral("companyid"), 5},
               {QStringLiteral("orderdate"), QStringLiteral("2026-12-12")},
               {QStringLiteral("subject"), QStringLiteral("Tillegg")},
               {QStringLiteral("ordertotal"), 1000.0},
               {QStringLiteral("orderVAT"), 250.0}});
    // The filter is cleared so both invoices are listed.
    m->InvoiceTable->close();
    m->InvoiceTable->setFilterSql(QString());
    m->TableOpen(m->InvoiceTable, false, false);
    // The list must return the table to this row after walking through it.
    m->InvoiceTable->last();
    const QVariant current = m->InvoiceTable->bookmark();
    const PrintRecording rec = previewRun(PrintInvoiceList);
    QVERIFY(textOp(rec, QStringLiteral("Fakturaliste")));
    for (const char *head : {"Nummer", "Dato", "Navn", "Tekst", "Status"})
        QVERIFY2(textOp(rec, QString::fromLatin1(head)), head);
    QVERIFY(endsAt(rec, textOp(rec, QStringLiteral("Pris eks. mva")), 2));
    const PrintOp *number = textOp(rec, QStringLiteral("10419"));
    QVERIFY(number);
    QVERIFY(startsAt(rec, number, 2));
    // Columns follow each other along the row: number, then date, then company name.
    QCOMPARE(valueBeside(rec, QStringLiteral("10419")), QStringLiteral("12.12.2026"));
    QVERIFY(textOp(rec, QStringLiteral("Tillegg")));
    QCOMPARE(valueBeside(rec, QStringLiteral("12.12.2026")), QStringLiteral("Fjellheim Bygg AS"));
    const PrintOp *sum = textOp(rec, QStringLiteral("Total utpris eks. mva av totalt 2 poster:"));
    QVERIFY(sum);
    QVERIFY(sum->font.style & PrintBold);
    QVERIFY(startsAt(rec, sum, 20));
    // Two entries: 75 654.00 + 1 000.00 = 76 654.00 net, 18 913.50 + 250.00 = 19 163.50 VAT,
    // together 95 817.50.
    QVERIFY(textOp(rec, QStringLiteral("76 654.00")));
    QVERIFY(textOp(rec, QStringLiteral("19 163.50")));
    QVERIFY(textOp(rec, QStringLiteral("95 817.50")));
    // Back on the row the list stood on.
    QCOMPARE(m->InvoiceTable->bookmark(), current);
}

void TestTradePrints::invoiceListEmpty()
{
    m->InvoiceTable->close();
    // A filter under which the list is empty. The heads and the three totals still print, each
    // total as 0.00.
    m->InvoiceTable->setFilterSql(QStringLiteral("status='Betalt'"));
    m->TableOpen(m->InvoiceTable, false, false);
    const PrintRecording rec = previewRun(PrintInvoiceList);
    QVERIFY(textOp(rec, QStringLiteral("Nummer")));
    QVERIFY(textOp(rec, QStringLiteral("Total utpris eks. mva av totalt 0 poster:")));
    QVERIFY(textOp(rec, QStringLiteral("Herav moms: ")));
    QVERIFY(textOp(rec, QStringLiteral("Total utpris inkl. mva ")));
    QCOMPARE(rec.texts().count(QStringLiteral("0.00")), 3);
}

// Each layout written to PDF as a print job draws it, its texts read back by pdftotext.
void TestTradePrints::pdfTexts()
{
    RegWriteBool(QStringLiteral("UseOrderConfirmMail"), true);
    RegWriteString(QStringLiteral("OrderConfirmMail"), QStringLiteral("innkjop@fjordlys.no"));
    openOn(m->OfferTable, 1);
    openOn(m->POTable, 1);
    // All three datasets are opened on their seed rows first, since each layout draws from its own
    // table.
    openOn(m->InvoiceTable, 1);
    const struct
    {
        TPrintLayoutProc layout;
        const char *file;
        QStringList texts;
        // Only the last entry sets this, printing the seed invoice as a reminder.
        bool reminder = false;
    } prints[] = {
            {PrintOffer, "tilbud.pdf", {"TILBUD", "3041", "Tilbudet gjelder til", "59 417.00"}},
            {PrintPurchaseOrder,
             "bestilling.pdf",
             {"BESTILLING", "7012", "Ordrebekreftelse sendes til innkjop@fjordlys.no"}},
            {PrintInvoice,
             "faktura.pdf",
             {"FAKTURA", "10418", "Bankgiro:", "3624.55.12345", "Takk for handelen!", "94 567.50"}},
            {PrintInvoiceList,
             "fakturaliste.pdf",
             {"Fakturaliste", "10418", "Total utpris eks. mva av totalt 1 poster:"}},
            {PrintInvoice,
             "purring.pdf",
             {"PURRING", "OMGÅENDE (25.12.2026)", "PURREGEBYR", "64.00", "94 631.50"},
             true},
    };
    // When BV_PRINT_ARTIFACTS names a folder, each PDF is copied there. Any earlier file is
    // removed first, because QFile::copy does not overwrite.
    const QString keep = qEnvironmentVariable("BV_PRINT_ARTIFACTS");
    for (const auto &p : prints) {
        const QString pdf = s->folder() + QString::fromLatin1(p.file);
        PrintLayoutProc = p.layout;
        PrintTitle = QStringLiteral("Utskrift");
        // Set for every entry, so one entry's reminder choice does not carry into the next.
        PrintReminder = p.reminder;
        InvoiceTitle = p.reminder ? QStringLiteral("PURRING") : QStringLiteral("FAKTURA");
        const Result r = PrintEngine::printToPdf(pdf);
        QVERIFY2(r.ok(), qPrintable(r.message()));
        if (!keep.isEmpty()) {
            QFile::remove(keep + QLatin1Char('/') + QString::fromLatin1(p.file));
            QFile::copy(pdf, keep + QLatin1Char('/') + QString::fromLatin1(p.file));
        }
        const QString text = pdfText(pdf);
        // Each expected phrase is looked for in the layout text, and the file name is given on
        // failure.
        for (const QString &t : p.texts)
            QVERIFY2(text.contains(t),
                     qPrintable(QString::fromLatin1(p.file) + QLatin1String(": ") + t));
    }
}

// The sample business's invoice as a customer gets it: the seller's name, account and
// organisation number, the due date and the invoice texts, and the whole subject (too long
// for the address block, it wraps there), read back from the PDF.
void TestTradePrints::sampleBusinessInvoice()
{
    // The seed's own settings replace those init wrote, so the account and organisation number
    // expected here differ from the other tests'.
    QVERIFY(SeedData::applySettings());
    openOn(m->InvoiceTable, 1);
    const QString pdf = s->folder() + QStringLiteral("eksempelfaktura.pdf");
    PrintLayoutProc = PrintInvoice;
    const Result r = PrintEngine::printToPdf(pdf);
    QVERIFY2(r.ok(), qPrintable(r.message()));
    const QString keep = qEnvironmentVariable("BV_PRINT_ARTIFACTS");
    if (!keep.isEmpty()) {
        QFile::remove(keep + QStringLiteral("/eksempelfaktura.pdf"));
        QFile::copy(pdf, keep + QStringLiteral("/eksempelfaktura.pdf"));
    }
    // pdftotext gives "fi" as its ligature.
    const QString text = pdfText(pdf).normalized(QString::NormalizationForm_KC);
    // The text was normalised with NFKC, which turns the fi ligature back into the letters f and i
    // before any phrase is looked for.
    const QStringList shown = {"Fjordlys Elektro AS",
                               "FAKTURA",
                               "10418",
                               "Bankgiro:",
                               "3201.22.45776",
                               "Foretaksregisteret:",
                               "914 736 250 MVA",
                               "Forfallsdato:",
                               "25.12.2026",
                               "Org.nr: 914 736 250 MVA",
                               "Telefon: 55 92 40 00",
                               "94 567.50"};
    for (const QString &t : shown)
        QVERIFY2(text.contains(t), qPrintable(t + QStringLiteral("\n") + text));
    // Every word of the subject and of the invoice texts, none cut.
    const QString subject =
            stored(QStringLiteral("invoice"), 1, QStringLiteral("subject")).toString();
    // Confirms the subject is the long one, whose last words must survive the wrap.
    QVERIFY(subject.endsWith(QStringLiteral("fire ladepunkt")));
    for (const QString &whole : {subject, RegReadString(QStringLiteral("FakturaTekst1")),
                                 RegReadString(QStringLiteral("FakturaTekst2"))}) {
        for (const QString &word : whole.split(QLatin1Char(' '))) {
            // Each word must stand alone, bounded by whitespace or the text's ends, so a word cut
            // short or run into its neighbour fails. escape keeps any punctuation in the word
            // literal.
            const QRegularExpression alone(QStringLiteral("(^|\\s)") +
                                           QRegularExpression::escape(word) +
                                           QStringLiteral("($|\\s)"));
            QVERIFY2(text.contains(alone), qPrintable(word + QStringLiteral("\n") + text));
        }
    }
}

// A head label whose value is empty is left out, not printed bare.
void TestTradePrints::emptyHeadLabelsLeftOut()
{
    // An empty account, an organisation number of a single space and a NULL delivery condition
    // each count as empty, so their labels go too.
    RegWriteString(QStringLiteral("Firma_KontoNr"), QString());
    RegWriteString(QStringLiteral("Firma_OrgNr"), QStringLiteral(" "));
    QVERIFY(f->exec(QStringLiteral("UPDATE invoice SET deliverycondition=NULL WHERE id=1")));
    openOn(m->InvoiceTable, 1);
    const PrintRecording rec = previewRun(PrintInvoice);
    QVERIFY(!textOp(rec, QStringLiteral("Bankgiro:")));
    QVERIFY(!textOp(rec, QStringLiteral("Foretaksregisteret:")));
    QVERIFY(!textOp(rec, QStringLiteral("Leveringsbetingelse:")));
    // The labels with values stay, one under the other.
    QCOMPARE(valueBeside(rec, QStringLiteral("Forfallsdato:")), QStringLiteral("25.12.2026"));
    QCOMPARE(valueBeside(rec, QStringLiteral("Betalingsbetingelse:")), QStringLiteral("14 dager"));
}

void TestTradePrints::receiptThenInvoice_data()
{
    // The report is printed on a working receipt printer, on one that refuses the job, and shown
    // as a preview.
    QTest::addColumn<bool>("printerThere");
    QTest::addColumn<bool>("preview");
    QTest::newRow("kassarapport skrevet ut") << true << false;
    QTest::newRow("kvitteringsskriveren svarer ikke") << false << false;
    QTest::newRow("kassarapport i forhåndsvisning") << true << true;
}

// The day's cash report on the receipt printer's 80 mm, then an invoice: the invoice is drawn
// on A4, its heading at the right margin of the A4 page.
void TestTradePrints::receiptThenInvoice()
{
    QFETCH(bool, printerThere);
    QFETCH(bool, preview);
    FakeSpooler spooler;
    RegWriteString(QStringLiteral("SmallPrinterName"), QStringLiteral("Kasse"));
    spooler.knownPrinters = {QStringLiteral("Kasse")};
    // A failing spool makes the receipt printer not answer.
    spooler.failSpool = !printerThere;
    f->prompt().yesNoAnswers = {false}; // no preview offered instead
    const QString today = DateText(QDate::currentDate());
    // The report's result is true exactly when the printer answers, in every row.
    QCOMPARE(bool(RunShopReport(m, today, today, preview)), printerThere);
    // Only a print that really went out leaves a spooled job.
    if (!preview && printerThere)
        QCOMPARE(spooler.jobs.size(), 1);

    // Whatever the report left set, the invoice preview must be on A4 portrait.
    openOn(m->InvoiceTable, 1);
    PrintLayoutProc = PrintInvoice;
    ShowPrintPreview();
    const PrintRecording &rec = PrintEngine::previewRecording();
    // 210 mm wide at the preview's zoom.
    QCOMPARE(rec.sheetSize.width(), PreviewZoom * 210);
    QVERIFY(!rec.landscape);
    QCOMPARE(PaperWidthMM, 210);
    const PrintOp *title = textOp(rec, QStringLiteral("FAKTURA"));
    QVERIFY(title);
    // The title ends 1 mm inside the right margin: 210 − 10 − 1 = 199 mm.
    QVERIFY(qAbs(mmRight(rec, *title) - (210 - 10 - 1)) < 1.01);
}

void TestTradePrints::rightColumnsEndOnTheirEdge_data()
{
    QTest::addColumn<int>("document");
    QTest::addColumn<int>("dpi");
    QTest::addColumn<double>("pageMargin"); // the printer dialog's, in points

    QTest::addColumn<int>("setupMargin"); // the print set-up's left and right margins
    const char *const names[] = {"faktura", "ordre", "tilbud", "bestilling"};
    // Page margins of 10 points and of 10 mm (10 × 72 / 25.4 ≈ 28.35 points), and the latter again
    // with the set-up's margins at 25 mm.
    const struct
    {
        const char *name;
        double page;
        int setup;
    } margins[] = {{"sidemarger 10 pt", 10, 10},
                   {"sidemarger 10 mm", 10 * 72 / 25.4, 10},
                   {"sidemarger 10 mm, oppsett 25", 10 * 72 / 25.4, 25}};
    // Each of the four documents at 300 and 600 dpi under each of the three margin choices: 24
    // rows.
    for (int dpi : {300, 600}) {
        for (const auto &margin : margins) {
            for (int d = 0; d < 4; ++d)
                QTest::newRow(QByteArray(QByteArray(names[d]) + ' ' + QByteArray::number(dpi) +
                                         " dpi, " + margin.name)
                                      .constData())
                        << d << dpi << margin.page << margin.setup;
        }
    }
}

// On the real print route (the printer dialog's PDF file) the item columns' heads, the amounts
// under them and the totals box's labels and amounts end on their edge as the paper's
// millimetres put it: the printable page less the right margin, less the column's distance and
// 1 mm. The frames drawn along the right margin meet the same margin line.
void TestTradePrints::rightColumnsEndOnTheirEdge()
{
    QFETCH(int, document);
    QFETCH(int, dpi);
    QFETCH(double, pageMargin);
    QFETCH(int, setupMargin);
    const TPrintLayoutProc layouts[] = {PrintInvoice, PrintOrder, PrintOffer, PrintPurchaseOrder};
    // All four tables are opened on their rows, with seed order 3 for the order, since each layout
    // draws from its own table.
    openOn(m->InvoiceTable, 1);
    openOn(m->OrderTable, 3);
    openOn(m->OfferTable, 1);
    openOn(m->POTable, 1);
    OrderTitle = QStringLiteral("ORDRE");
    RegWriteInt(QStringLiteral("Skriver_VenstreMarg"), setupMargin);
    RegWriteInt(QStringLiteral("Skriver_HoyreMarg"), setupMargin);
    FileSpooler files;
    // The job goes through FileSpooler, which keeps a copy of the recording for the frame checks
    // below.
    PrintEngine::setSpooler(&files);
    const QString pdf = s->folder() + QStringLiteral("kolonner.pdf");
    QRectF page;
    // Called where the printer dialog would be shown. It sends the output to the PDF file at the
    // row's resolution and margins, and reads the printable rectangle in millimetres for the
    // expected edges.
    PrintEngine::setPrintDialogHook([&](QPrinter &printer) {
        printer.setOutputFileName(pdf);
        printer.setResolution(dpi);
        printer.setPageMargins(QMarginsF(pageMargin, pageMargin, pageMargin, pageMargin),
                               QPageLayout::Point);
        page = printer.pageRect(QPrinter::Millimeter);
        return true;
    });
    PrintLayoutProc = layouts[document];
    PrintTitle = QStringLiteral("Kolonner");
    RunPrintJob();
    // Hook and spooler are removed before any check can return, so a failure leaves neither
    // installed for the next test.
    PrintEngine::setPrintDialogHook({});
    PrintEngine::setSpooler(nullptr);
    QCOMPARE(files.jobs, 1);
    QVERIFY(PrintEngine::lastJobResult());

    // The right margin line in millimetres from the paper's left edge. A column at distance x ends
    // at margin − x − 1. For example, with a printable page ending at 200 mm and a set-up margin
    // of 10, column 2 ends at 200 − 10 − 2 − 1 = 187 mm.
    const double margin = page.right() - setupMargin;
    auto edge = [&](int x) { return margin - x - 1; };
    // Each word with its right end in millimetres from the paper's left edge.
    QList<std::pair<QString, double>> words;
    for (const PdfWord &w : pdfWords(pdf, 1))
        words.append({w.text, w.box.right() * 25.4 / 72.0});
    QVERIFY(!words.isEmpty());
    auto endsOnEdge = [&](const QString &text, int x) {
        const auto it = std::find_if(words.begin(), words.end(), [&](const auto &w) {
            // A word is first found within 1 mm of its edge, so a word of the same text elsewhere
            // on the page is passed over. It is then held to 0.05 mm.
            return w.first == text && qAbs(w.second - edge(x)) < 1.0;
        });
        if (it == words.end())
            return QStringLiteral("%1 not found by its edge at %2 mm").arg(text).arg(edge(x));
        if (qAbs(it->second - edge(x)) > 0.05)
            return QStringLiteral("%1 ends at %2 mm, its edge is %3 mm")
                    .arg(text)
                    .arg(it->second, 0, 'f', 3)
                    .arg(edge(x), 0, 'f', 3);
        return QString();
    };
    // The item heads, and the totals box's last label and amount on its right column.
    const std::pair<const char *, int> heads[] = {
            {"Total", 2}, {"Enh.", 27}, {"Antall", 35}, {"Pris", 51}, {"mva", 2}};
    for (const auto &[head, x] : heads) {
        const QString error = endsOnEdge(QLatin1String(head), x);
        QVERIFY2(error.isEmpty(), qPrintable(error));
    }
    // Every amount on the total column.
    int amounts = 0;
    for (const auto &[word, end] : words) {
        // Words within 0.3 mm of the total column's edge count as its amounts, and each must lie
        // within 0.05 mm of it.
        if (qAbs(end - edge(2)) >= 0.3)
            continue;
        ++amounts;
        QVERIFY2(qAbs(end - edge(2)) <= 0.05,
                 qPrintable(QStringLiteral("%1 ends at %2 mm, its edge is %3 mm")
                                    .arg(word)
                                    .arg(end, 0, 'f', 3)
                                    .arg(edge(2), 0, 'f', 3)));
    }
    // At least three amounts, so the check cannot pass on an empty column.
    QVERIFY(amounts >= 3);

    // The frame round the item lines, the heads' shade and the totals box close the columns
    // on the right margin line (a rectangle's right side is drawn right of its last pixel).
    const PrintRecording &rec = files.last;
    int frames = 0;
    for (const PrintOp &op : rec.opsOf(PrintOpKind::Rectangle, 0)) {
        // The recording's pixels count from the printable page's corner as the paper has it.
        const double right = page.left() + (op.rect.x() + op.rect.width()) / rec.scale;
        // Only rectangles ending within 1 mm of the margin are taken as frames. Each must meet it
        // within 0.05 mm, and at least two must be found.
        if (qAbs(right - margin) >= 1.0)
            continue;
        ++frames;
        QVERIFY2(qAbs(right - margin) <= 0.05,
                 qPrintable(QStringLiteral("a frame ends at %1 mm, the margin is at %2 mm")
                                    .arg(right, 0, 'f', 3)
                                    .arg(margin, 0, 'f', 3)));
    }
    QVERIFY(frames >= 2);
}

// A document printed from its preview is the document the preview shows, also when another
// window has installed its own layout since.
void TestTradePrints::documentPrintedFromItsPreview()
{
    openOn(m->InvoiceTable, 1);
    FileSpooler files;
    PrintEngine::setSpooler(&files);
    const QString pdf = s->folder() + QStringLiteral("forhandsvist.pdf");
    PrintEngine::setPrintDialogHook([&](QPrinter &printer) {
        printer.setOutputFileName(pdf);
        return true;
    });
    PrintLayoutProc = PrintInvoice;
    PrintTitle = QStringLiteral("F10418");
    ShowPrintPreview();
    // The texts the preview shows, kept to compare with the PDF.
    const QStringList shown = PrintEngine::previewRecording().texts();
    QVERIFY(shown.contains(QStringLiteral("FAKTURA")));
    // Meanwhile another window prepares a print of its own.
    PrintLayoutProc = PrintInvoiceList;
    PrintTitle = QStringLiteral("Fakturaliste");
    // Prints what the preview recorded, not the layout installed since, and leaves the installed
    // layout as the other window set it.
    PrintEngine::printPreviewed();
    PrintEngine::setPrintDialogHook({});
    PrintEngine::setSpooler(nullptr);
    QCOMPARE(files.jobs, 1);
    QVERIFY(PrintLayoutProc == PrintInvoiceList);
    // Word by word: the PDF's reader puts a line's columns together as it sees fit (and
    // gives "fi" as its ligature).
    const QStringList written = pdfText(pdf)
                                        .normalized(QString::NormalizationForm_KC)
                                        .split(QRegularExpression(QStringLiteral("\\s+")));
    for (const QString &text : shown) {
        // Each word of each shown text, after the same normalisation, must be among the PDF's
        // words.
        for (const QString &word : text.split(QLatin1Char(' '), Qt::SkipEmptyParts))
            QVERIFY2(written.contains(word.normalized(QString::NormalizationForm_KC)),
                     qPrintable(text));
    }
    // Nothing of the list that was installed meanwhile may reach the file.
    QVERIFY(!written.contains(QStringLiteral("Fakturaliste")));
}

QTEST_MAIN(TestTradePrints)
#include "tst_tradeprints.moc"
