/*
 * Checks the receipt, the document, asset, employee and certificate lists and the note print
 * against a seed database. Each test runs a layout and measures the recorded texts, lines and
 * fonts in millimetres. Each test starts from a fresh fixture, which init fills with a company
 * head and 3 mm small-printer margins. The tests then set shared globals (item and document
 * filters, PrintLayoutProc, paper size, print options) and reopen the module's queries before a
 * paper or PDF run. cleanup turns the small printer back off, since receiptRun switches it on, and
 * drops the fixture.
 */
#include "LayoutTestSupport.h"
#include "TestDatabase.h"

#include "core/BasicRoutines.h"
#include "core/DataUnit.h"
#include "core/SettingsStore.h"
#include "platform/Dataset.h"
#include "printing/PrintRegisters.h"
#include "printing/PrintUnit.h"

#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

#include <cmath>

// The receipt and the register lists on the seed business, asserted on the paper run's
// recording (600 dpi, margins 10 mm: a text at x starts at 10 + x + 1 mm).
class TestRegisterPrints : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void receipt_data();
    void receipt();
    void receiptRunsOverPages_data();
    void receiptRunsOverPages();
    void receiptAsPdf();
    void receiptLongTextWraps();
    void receiptHeadLeavesOutEmptyLabels();
    void documentList();
    void assetList();
    void employeeList();
    void certificateList();
    void certificateManufacturer_data();
    void certificateManufacturer();
    void noteAsLetter_data();
    void noteAsLetter();
    void noteLookUps();
    void noteBreaksPages();
    void noteAsPdf();
    void emptyTables();

private:
    void openNote(int contact, int company, const QString &text);
    void addSaleLine(const QString &code, const QString &text, double sum, int vatCode,
                     const QString &header);
    PrintRecording receiptRun(int paperHeightMM);
    void addCertificate(const QString &productNumber, const QString &serial,
                        const QString &reference);

    // Rebuilt by init for every test and dropped by cleanup, so no test depends on rows another
    // test inserted.
    std::unique_ptr<LayoutFixture> f;
    // The fixture's module; tests reopen its queries and tables after changing the shared filters,
    // because the print layouts read those open datasets.
    TDatabaseModule *m = nullptr;
};

void TestRegisterPrints::init()
{
    f = std::make_unique<LayoutFixture>();
    QVERIFY2(f->isValid(), qPrintable(f->error()));
    m = f->module();
    // The receipt head reads these settings. receipt() expects three head lines from them: the
    // name, the org. number, and the postcode and place together with the phone.
    RegWriteString(QStringLiteral("Firma_Navn"), QStringLiteral("Fjordlys Elektro AS"));
    RegWriteString(QStringLiteral("Firma_OrgNr"), QStringLiteral("914736250"));
    RegWriteString(QStringLiteral("Firma_PostNr"), QStringLiteral("5257"));
    RegWriteString(QStringLiteral("Firma_PostSted"), QStringLiteral("KOKSTAD"));
    RegWriteString(QStringLiteral("Firma_Telefon"), QStringLiteral("55 92 40 00"));
    // 3 mm on every side of the small printer. A receipt text at x therefore starts at 3 + x + 1
    // mm, and the right margin of the 80 mm paper lies at 77 mm.
    for (const char *key : {"SmallPrinterMargin_Left", "SmallPrinterMargin_Top",
                            "SmallPrinterMargin_Right", "SmallPrinterMargin_Bottom"})
        RegWriteInt(QString::fromLatin1(key), 3);
    // Options that the certificate and note tests switch on are set back to off here, so each test
    // turns on only what it needs.
    BigItemListFont = false;
    NoteAsLetter = false;
    NoteWithGreeting = false;
}

void TestRegisterPrints::cleanup()
{
    // receiptRun and receiptAsPdf switch the small printer on; it is reset here so the next test
    // starts with it off.
    UseSmallPrinter = false;
    f.reset();
}

// Inserts one line tagged 777 with count 1 and price equal to sum; the receipt selects usertag
// 777. The %3 placeholder fills both sum and price with two decimals, so 100 is stored as 100.00.
// A null header is written as SQL NULL rather than quoted, which the no-payment row of
// receipt_data needs.
void TestRegisterPrints::addSaleLine(const QString &code, const QString &text, double sum,
                                     int vatCode, const QString &header)
{
    QVERIFY(f->exec(QStringLiteral("INSERT INTO items (usertag, productcode, producttext, sum, "
                                   "VATcode, header, itemcount, price) VALUES (777, '%1', '%2', "
                                   "%3, %4, %5, 1, %3)")
                            .arg(code, text)
                            .arg(sum, 0, 'f', 2)
                            .arg(vatCode)
                            .arg(header.isNull()
                                         ? QStringLiteral("NULL")
                                         : QLatin1Char('\'') + header + QLatin1Char('\''))));
}

// The receipt on 80 mm paper of the given length.
PrintRecording TestRegisterPrints::receiptRun(int paperHeightMM)
{
    // Only the lines this test added, in insert order, so the first added line prints first.
    ItemsWhere = QStringLiteral("usertag=777");
    ItemsOrderBy = QStringLiteral("id");
    m->ReopenItemsQuery();
    NewItemsUserTag = 777;
    UseSmallPrinter = true;
    PrintLayoutProc = PrintReceipt;
    // 600 dpi is about 23.62 px per mm, or 23622 dots per metre on the 1×1 image that serves as
    // the measuring device. The page is sized from the same factor with truncation: 80 mm becomes
    // 1889 px, 200 mm 4724 px and 120 mm 2834 px.
    const double pxPerMM = 600 / 25.4;
    QImage measure(1, 1, QImage::Format_RGB32);
    measure.setDotsPerMeterX(int(std::lround(pxPerMM * 1000)));
    measure.setDotsPerMeterY(int(std::lround(pxPerMM * 1000)));
    PrintEngine::PaperTarget target;
    target.device = &measure;
    target.pagePixels = QSize(int(80 * pxPerMM), int(paperHeightMM * pxPerMM));
    target.dpi = 600;
    target.receipt = true;
    return PrintEngine::runOnPaper(target);
}

// header is the payment kind stored on every line. The rows expect 2 to print the card text and 1
// the cash text, while a null header or 7 prints no payment line at all.
void TestRegisterPrints::receipt_data()
{
    QTest::addColumn<QString>("header");
    QTest::addColumn<bool>("withCode");
    QTest::addColumn<QString>("payment");
    QTest::newRow("card") << "2" << false << "BETALT MED KORT";
    QTest::newRow("cash, with product codes") << "1" << true << "BETALT KONTANT";
    QTest::newRow("no payment kind") << QString() << false << QString();
    QTest::newRow("other kind") << "7" << false << QString();
}

void TestRegisterPrints::receipt()
{
    QFETCH(QString, header);
    QFETCH(bool, withCode);
    QFETCH(QString, payment);
    // VAT lines and product codes are small-printer settings; withCode decides whether the code is
    // printed in front of the product text.
    RegWriteBool(QStringLiteral("SmallPrinterPrintVAT"), true);
    RegWriteBool(QStringLiteral("SmallPrinterPrintProductCode"), withCode);
    // The checks below show VAT code 0 at 25% and code 4 at 0%. The line of 100 prints as 125.00
    // with 25.00 VAT, the line of 50 stays 50.00, and the total is 175.00.
    addSaleLine(QStringLiteral("1001"), QStringLiteral("Kabel"), 100, 0, header);
    addSaleLine(QStringLiteral("9004"), QStringLiteral("Bok"), 50, 4, header);
    const PrintRecording rec = receiptRun(200);
    QCOMPARE(rec.pages.size(), 1);
    const QStringList texts = rec.texts();
    QCOMPARE(texts.at(0), QStringLiteral("Fjordlys Elektro AS"));
    QCOMPARE(texts.at(1), QStringLiteral(" Org.nr: 914736250"));
    QCOMPARE(texts.at(2), QStringLiteral("5257 KOKSTAD Telefon: 55 92 40 00"));
    QCOMPARE(texts.at(3), QStringLiteral("KVITTERING"));
    // The fifth head line ends with the user tag after a dash.
    QVERIFY(texts.at(4).endsWith(QStringLiteral(" - 777")));
    const PrintOp *line =
            rec.findText(withCode ? QStringLiteral("1001 Kabel") : QStringLiteral("Kabel"));
    QVERIFY(line);
    // At 5 from the 3 mm margin: 3 + 5 + 1 mm.
    QCOMPARE(qRound(mmLeft(rec, *line)), 9);
    // 125.00 at 5 from the right margin (77 mm): it ends at 77 - 5 - 1 mm.
    const PrintOp *amount = rec.findText(QStringLiteral("125.00"));
    QVERIFY(amount);
    QCOMPARE(qRound(mmRight(rec, *amount)), 71);
    QVERIFY(rec.findText(QStringLiteral("herav 25% mva = 25.00")));
    QVERIFY(rec.findText(QStringLiteral("herav 0% mva = 0.00")));
    const PrintOp *total = rec.findText(QStringLiteral("TOTAL:"));
    QVERIFY(total && (total->font.style & PrintBold));
    QVERIFY(rec.findText(QStringLiteral("175.00")));
    QVERIFY(rec.findText(QStringLiteral("MVA:")));
    // Either payment text counts here, so the rows without a payment kind prove that neither text
    // appears.
    const bool paid = rec.findText(QStringLiteral("BETALT MED KORT")) ||
            rec.findText(QStringLiteral("BETALT KONTANT"));
    QCOMPARE(paid, !payment.isEmpty());
    if (!payment.isEmpty())
        QVERIFY(rec.findText(payment));
}

void TestRegisterPrints::receiptRunsOverPages_data()
{
    // On roll paper the receipt continues on the next page without a head; with form feed,
    // KVITTERING heads every page.
    QTest::addColumn<bool>("formFeed");
    QTest::newRow("roll") << false;
    QTest::newRow("form feed") << true;
}

void TestRegisterPrints::receiptRunsOverPages()
{
    QFETCH(bool, formFeed);
    RegWriteBool(QStringLiteral("SmallPrinterFormFeed"), formFeed);
    // Forty lines of 80 at VAT code 0 print as 100.00 each, which is too many for 120 mm of paper.
    // They total 4 000.00, with a blank as the thousands separator.
    for (int i = 0; i < 40; ++i)
        addSaleLine(QStringLiteral("2001"), QStringLiteral("Stikkontakt %1").arg(i), 80, 0,
                    QStringLiteral("1"));
    const PrintRecording rec = receiptRun(120);
    QVERIFY(rec.pages.size() >= 2);
    for (int p = 0; p < rec.pages.size(); ++p) {
        // Nothing below the bottom margin (120 - 3 mm).
        for (const PrintOp &op : rec.pages.at(p).ops) {
            if (op.kind == PrintOpKind::Text)
                QVERIFY2(mmTop(rec, op) + mmHeight(rec, op) <= 117.5, qPrintable(op.text));
        }
        QCOMPARE(bool(rec.findText(QStringLiteral("KVITTERING"), p)), p == 0 || formFeed);
    }
    QVERIFY(rec.findText(QStringLiteral("Stikkontakt 39")));
    // The total and the cash line of header 1 come after the last sale line, so both must be on
    // the last page.
    QVERIFY(rec.findText(QStringLiteral("4 000.00"), rec.pages.size() - 1));
    QVERIFY(rec.findText(QStringLiteral("BETALT KONTANT"), rec.pages.size() - 1));
}

void TestRegisterPrints::receiptAsPdf()
{
    addSaleLine(QStringLiteral("1001"), QStringLiteral("Installasjonskabel"), 100, 0,
                QStringLiteral("2"));
    ItemsWhere = QStringLiteral("usertag=777");
    m->ReopenItemsQuery();
    NewItemsUserTag = 777;
    UseSmallPrinter = true;
    // The PDF run gets an 80 × 120 mm receipt page through these globals. They are set back to A4
    // after the checks, because later tests print on the normal page.
    PaperWidthMM = 80;
    PaperHeightMM = 120;
    PrintLayoutProc = PrintReceipt;
    QTemporaryDir dir;
    QString error;
    const QString text = pdfText(dir.path(), QStringLiteral("kvittering"), &error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QVERIFY(text.contains(QStringLiteral("KVITTERING")));
    QVERIFY(text.contains(QStringLiteral("Installasjonskabel")));
    // Header 2 is the card payment kind.
    QVERIFY(text.contains(QStringLiteral("BETALT MED KORT")));
    PaperWidthMM = 210;
    PaperHeightMM = 297;
}

// A product text too long for the receipt wraps before the amount column; the customer reads
// it whole and the next line follows below it.
void TestRegisterPrints::receiptLongTextWraps()
{
    const QString text = QStringLiteral("Ladeboks 22 kW med typegodkjent kabel og RFID-leser");
    addSaleLine(QStringLiteral("6001"), text, 14990, 0, QStringLiteral("2"));
    addSaleLine(QStringLiteral("2001"), QStringLiteral("Stikkontakt"), 80, 0, QStringLiteral("2"));
    const PrintRecording rec = receiptRun(200);
    // At 14990 with VAT code 0 the amount is 14990 × 1.25 = 18 737.50.
    const PrintOp *amount = rec.findText(QStringLiteral("18 737.50"));
    QVERIFY(amount);
    QStringList parts;
    double lastTop = 0;
    for (const PrintOp &op : rec.pages.first().ops) {
        // A piece is a text that is part of the product text and starts at the line's text column,
        // 9 mm, within 0.2 mm. Every other text is skipped.
        if (op.kind != PrintOpKind::Text || op.text.isEmpty() || !text.contains(op.text) ||
            qAbs(mmLeft(rec, op) - 9) > 0.2)
            continue;
        parts << op.text;
        // Every piece must end left of the amount column.
        QVERIFY2(mmRight(rec, op) < mmLeft(rec, *amount), qPrintable(op.text));
        lastTop = mmTop(rec, op);
    }
    QVERIFY2(parts.size() > 1, qPrintable(parts.join(QLatin1Char('|'))));
    // Joining the pieces with blanks gives back the whole text, so the wrap breaks only at blanks
    // and drops no word.
    QCOMPARE(parts.join(QLatin1Char(' ')), text);
    // lastTop holds the top of the last piece, so the next sale line must start below the wrapped
    // text.
    QVERIFY(mmTop(rec, *rec.findText(QStringLiteral("Stikkontakt"))) > lastTop);
}

// The receipt head leaves out a label whose value is not set, and a name wider than the
// paper ends with "…" inside the margins.
void TestRegisterPrints::receiptHeadLeavesOutEmptyLabels()
{
    // Empty values drop their labels too, and the postal line keeps only the postcode and place.
    RegWriteString(QStringLiteral("Firma_OrgNr"), QString());
    RegWriteString(QStringLiteral("Firma_Telefon"), QString());
    RegWriteString(QStringLiteral("Firma_Navn"),
                   QStringLiteral("Fjordlys Elektro og Ventilasjonsservice AS"));
    addSaleLine(QStringLiteral("1001"), QStringLiteral("Kabel"), 100, 0, QStringLiteral("1"));
    const PrintRecording rec = receiptRun(200);
    const QStringList texts = rec.texts();
    QVERIFY(!texts.join(QLatin1Char('|')).contains(QStringLiteral("Org.nr")));
    QVERIFY(!texts.join(QLatin1Char('|')).contains(QStringLiteral("Telefon")));
    QVERIFY(texts.contains(QStringLiteral("5257 KOKSTAD")));
    // Starts from the page's first operation of any kind, then takes the first text, which is the
    // name at the top of the head.
    const PrintOp *name = &rec.pages.first().ops.first();
    for (const PrintOp &op : rec.pages.first().ops) {
        if (op.kind == PrintOpKind::Text) {
            name = &op;
            break;
        }
    }
    QVERIFY2(name->text.startsWith(QStringLiteral("Fjordlys")) &&
                     name->text.endsWith(QStringLiteral("…")),
             qPrintable(name->text));
    // The shortened name must stay inside the 3 mm margins of the 80 mm paper, from 3 to 77 mm.
    QVERIFY(mmLeft(rec, *name) >= 3 && mmRight(rec, *name) <= 77);
}

void TestRegisterPrints::documentList()
{
    // Only the twelve rows inserted below are listed.
    QVERIFY(f->exec(QStringLiteral("DELETE FROM document")));
    for (int i = 1; i <= 12; ++i)
        QVERIFY(f->exec(QStringLiteral("INSERT INTO document (id, subject, user) VALUES (%1, "
                                       "'Dokument %1', 1)")
                                .arg(i)));
    DocumentOrderBy = QStringLiteral("document.id");
    m->ReopenDocumentQuery();
    QCOMPARE(m->DocumentQuery->recordCount(), 12);
    // Moves the current row to id 4; the last check shows the print leaves it there.
    m->DocumentQuery->locate(QStringLiteral("id"), 4);
    const PrintRecording rec = paperRun(PrintDocumentList);
    QVERIFY(rec.findText(QStringLiteral("Dokumentliste")));
    const PrintOp *head = rec.findText(QStringLiteral("ID"));
    QVERIFY(head && head->font.style == (PrintBold | PrintUnderline));
    // The column at 13 mm (x 2) holds the ID head and the twelve ids.
    QStringList ids = textsAtLeft(rec, 13);
    QCOMPARE(ids.size(), 13);
    // 0.75 line after the fifth and the tenth.
    const double step = mmTop(rec, *rec.findText(QStringLiteral("2"))) -
            mmTop(rec, *rec.findText(QStringLiteral("1")));
    const double gap = mmTop(rec, *rec.findText(QStringLiteral("6"))) -
            mmTop(rec, *rec.findText(QStringLiteral("5")));
    // With 0.75 of a line added, the gap is 1.75 steps. Requiring more than 1.5 steps shows the
    // extra space without fixing the line height.
    QVERIFY(gap > step * 1.5);
    // Subjects start at x 15: 10 + 15 + 1 = 26 mm.
    QCOMPARE(leftMM(rec, QStringLiteral("Dokument 7")), 26);
    QCOMPARE(m->DocumentQuery->fieldByName(QStringLiteral("id")).asInteger(), 4);
}

void TestRegisterPrints::assetList()
{
    for (int i = 1; i <= 3; ++i)
        QVERIFY(f->exec(
                QStringLiteral("INSERT INTO asset (status, assetnumber, assetname, model, serial) "
                               "VALUES (1, 'U-%1', 'Stige %1', 'Modell %1', 'SN%1')")
                        .arg(i)));
    // The list reads the asset table, which is opened after the inserts so it holds the three
    // rows.
    m->TableOpen(m->AssetTable, false, false);
    PrintForceLandscape = true;
    const PrintRecording rec = paperRun(PrintAssetList, 600, true);
    QVERIFY(rec.findText(QStringLiteral("Utstyrsliste")));
    // In landscape the serial head and its values share x 160 (10 + 160 + 1 = 171 mm); models sit
    // at x 100 and asset numbers at x 1.
    QCOMPARE(leftMM(rec, QStringLiteral("Serienummer")), 171);
    QCOMPARE(leftMM(rec, QStringLiteral("SN2")), 171);
    QCOMPARE(leftMM(rec, QStringLiteral("Modell 3")), 111);
    QCOMPARE(leftMM(rec, QStringLiteral("U-1")), 12);
}

void TestRegisterPrints::employeeList()
{
    // The employee list reads the seed's users from the opened user table.
    m->TableOpen(m->UserTable, false, false);
    const PrintRecording rec = paperRun(PrintEmployeeList);
    QVERIFY(rec.findText(QStringLiteral("Ansatte")));
    // E-mail column at x 110.
    QCOMPARE(leftMM(rec, QStringLiteral("epost")), 121);
    QVERIFY(rec.findText(QStringLiteral("Håkon Sæther")));
    QVERIFY(rec.findText(QStringLiteral("hakon@fjordlys.no")));
    // Dashed column rules at 18, 78 and 108 and a dashed rule under every user.
    QList<int> columns;
    int rows = 0;
    for (const PrintOp &op : rec.opsOf(PrintOpKind::Line)) {
        if (op.penStyle != Qt::DashLine)
            continue;
        // A vertical dashed line is a column rule. Its x divided by the recording's scale gives
        // millimetres from the page edge, margin included, so the rule at 18 becomes 28. Every
        // other dashed line is a row rule.
        if (op.from.x() == op.to.x())
            columns << qRound(op.from.x() / rec.scale);
        else
            ++rows;
    }
    QCOMPARE(columns, (QList<int> {28, 88, 118}));
    // One row rule per user; the seed's users give three.
    QCOMPARE(rows, 3);
}

void TestRegisterPrints::addCertificate(const QString &productNumber, const QString &serial,
                                        const QString &reference)
{
    // A certificate is a document whose department holds [MAN=product number][SER=serial] and
    // whose reference holds the other tags (CID, DAT, COD). Bound values keep %, _ and backslashes
    // literal in the stored text.
    QSqlQuery q(f->data().db());
    q.prepare(QStringLiteral("INSERT INTO document (subject, department, reference) "
                             "VALUES ('Sertifikat', ?, ?)"));
    q.addBindValue(QString(QStringLiteral("[MAN=") + productNumber + QStringLiteral("][SER=") +
                           serial + QLatin1Char(']')));
    q.addBindValue(reference);
    QVERIFY(q.exec());
}

void TestRegisterPrints::certificateList()
{
    // Lines of an order: with a certificate, without one, and one whose numbers hold LIKE's
    // wild cards (a decoy document would match them unescaped).
    QVERIFY(f->exec(QStringLiteral("INSERT INTO items (orderid, productcode, producttext, "
                                   "from_pos, serial, customerorder, to_location, itemcount) "
                                   "VALUES (900, '1001', 'Kabel', 'PFSP3G15', 'S-1', 'L1', "
                                   "'Ref A', 2), (900, '1002', 'Uten', 'PFSP3G25', 'S-2', '', "
                                   "'', 1), (900, '2001', 'Jokertegn', '50%_x', 'S\\\\3', 'L3', "
                                   "'', 4)")));
    // Certificate of the first line; its date and the code X9 are read from the reference tags.
    addCertificate(QStringLiteral("PFSP3G15"), QStringLiteral("S-1"),
                   QStringLiteral("[CID=C-1][DAT=01.11.2026][COD=X9]"));
    // The decoy. Read as a LIKE pattern, 50%_x matches 50abcx (50, then ab for %, c for _, then
    // x), so its [DAT=feil] would show if the wild cards were left unescaped.
    addCertificate(QStringLiteral("50abcx"), QStringLiteral("S\\3"), QStringLiteral("[DAT=feil]"));
    // The real certificate of the third line.
    addCertificate(QStringLiteral("50%_x"), QStringLiteral("S\\3"),
                   QStringLiteral("[DAT=02.11.2026][COD=Y1]"));
    // Product PFSP3G15 gets company 3 of the seed as its manufacturer.
    QVERIFY(f->exec(QStringLiteral("UPDATE product SET vendor2=3 WHERE vendorid2='PFSP3G15'")));
    // Saved so that the end of the test can show the certificate lookups did not change the shared
    // document filter.
    const QString where = DocumentWhere;
    ItemsWhere = QStringLiteral("orderid=900");
    ItemsOrderBy = QStringLiteral("id");
    m->ReopenItemsQuery();
    PrintForceLandscape = true;
    const PrintRecording rec = paperRun(PrintCertificateList, 600, true);
    QVERIFY(rec.findText(QStringLiteral("Sertifikatliste")));
    // Rows are numbered only for lines that have a certificate. The line without one is left out,
    // so two rows follow the head.
    QCOMPARE(textsAtLeft(rec, 13), (QStringList {"Nr.", "1", "2"}));
    QCOMPARE(textsAtLeft(rec, 21), (QStringList {"Dato", "01.11.2026", "02.11.2026"}));
    QVERIFY(!rec.findText(QStringLiteral("Uten")));
    QVERIFY(!rec.findText(QStringLiteral("feil")));
    // Code column at x 265; manufacturer at x 210, printed as the first word of the company name
    // with its blank; product number at x 235.
    QCOMPARE(leftMM(rec, QStringLiteral("X9")), 276);
    QCOMPARE(leftMM(rec, QStringLiteral("Kabelhuset ")), 221);
    QCOMPARE(leftMM(rec, QStringLiteral("50%_x")), 246);
    // The list font is 8 pt by default; certificateManufacturer shows that BigItemListFont raises
    // it to 10.
    QCOMPARE(rec.findText(QStringLiteral("Nr."))->font.size, 8);
    // The shared document query is left alone.
    QCOMPARE(DocumentWhere, where);
}

void TestRegisterPrints::certificateManufacturer_data()
{
    QTest::addColumn<QString>("companyName");
    QTest::addColumn<QString>("printed");
    // The printed manufacturer is the company name up to and including its first blank; a name
    // without a blank prints whole.
    QTest::newRow("first word") << "Nexans Norway AS"
                                << "Nexans ";
    QTest::newRow("no blank") << "Draka"
                              << "Draka";
}

void TestRegisterPrints::certificateManufacturer()
{
    QFETCH(QString, companyName);
    QFETCH(QString, printed);
    // Company 3 is renamed and then made the manufacturer of the line's product.
    QVERIFY(f->exec(
            QStringLiteral("UPDATE company SET companyname='%1' WHERE id=3").arg(companyName)));
    QVERIFY(f->exec(QStringLiteral("UPDATE product SET vendor2=3 WHERE vendorid2='PFSP3G15'")));
    QVERIFY(f->exec(QStringLiteral("INSERT INTO items (orderid, productcode, producttext, "
                                   "from_pos, serial) VALUES (901, '1001', 'Kabel', 'PFSP3G15', "
                                   "'S-1')")));
    // A date tag alone is enough for the line to be listed, so the manufacturer column has a value
    // to check.
    addCertificate(QStringLiteral("PFSP3G15"), QStringLiteral("S-1"), QStringLiteral("[DAT=x]"));
    ItemsWhere = QStringLiteral("orderid=901");
    m->ReopenItemsQuery();
    BigItemListFont = true;
    const PrintRecording rec = paperRun(PrintCertificateList, 600, true);
    QCOMPARE(textsAtLeft(rec, 221), (QStringList {"Produsent", printed}));
    QCOMPARE(rec.findText(QStringLiteral("Nr."))->font.size, 10);
}

// Note 60 of Håkon Sæther to a contact and a company of the seed, linked to a finished order,
// an offer, a project that is gone and a deviation.
void TestRegisterPrints::openNote(int contact, int company, const QString &text)
{
    // Order 3 is marked finished and then hidden by the order table's filter below. The note print
    // therefore has to find the order without that table, and noteLookUps checks that the filter
    // stays as set here.
    QVERIFY(f->exec(QStringLiteral("UPDATE orders SET status='Ferdig' WHERE id=3")));
    QSqlQuery q(f->data().db());
    q.prepare(QStringLiteral("INSERT INTO document (id, user, userid, companyid, orderid, "
                             "offerid, projectid, otherid, category, subject, object_text, "
                             "document_created) VALUES (60, 1, ?, ?, 3, 1, 999, 40, 'Brev', "
                             "'Tilbud på bad', ?, '2026-11-20 10:00:00')"));
    q.addBindValue(contact);
    q.addBindValue(company);
    q.addBindValue(text);
    QVERIFY(q.exec());
    m->OrderTable->close();
    m->OrderTable->setFilterSql(QStringLiteral("status<>'Ferdig'"));
    m->TableOpen(m->OrderTable, false, false);
    // The document query the note print reads is narrowed to note 60 alone.
    DocumentWhere = QStringLiteral("document.id=60");
    m->ReopenDocumentQuery();
    QCOMPARE(m->DocumentQuery->recordCount(), 1);
}

void TestRegisterPrints::noteAsLetter_data()
{
    QTest::addColumn<int>("contact");
    QTest::addColumn<int>("company");
    QTest::addColumn<bool>("greeting");
    QTest::addColumn<QStringList>("addressee"); // the lines from "TIL:" on, at 2
    QTest::newRow("contact and company")
            << 1 << 5 << false
            << QStringList {"TIL:", "Per Fjellheim", "10005", "Fjellheim Bygg AS"};
    QTest::newRow("company only, with greeting")
            << 0 << 5 << true << QStringList {"TIL:", "10005", "Fjellheim Bygg AS"};
    QTest::newRow("contact only") << 1 << 0 << false << QStringList {"TIL:", "Per Fjellheim"};
    // With neither contact nor company the TIL: block is not printed; a company id that does not
    // exist still prints the label alone.
    QTest::newRow("neither") << 0 << 0 << true << QStringList();
    QTest::newRow("company gone") << 0 << 999 << false << QStringList {"TIL:"};
}

void TestRegisterPrints::noteAsLetter()
{
    QFETCH(int, contact);
    QFETCH(int, company);
    QFETCH(bool, greeting);
    QFETCH(QStringList, addressee);
    openNote(contact, company, QStringLiteral("Vi viser til befaringen."));
    NoteAsLetter = true;
    NoteWithGreeting = greeting;
    const PrintRecording rec = paperRun(PrintDocumentNote);
    // As a letter, the NOTAT title is left out.
    QVERIFY(!textStartingWith(rec, QStringLiteral("NOTAT")));
    // The block at the right: labels at 100, values at 120.
    QCOMPARE(leftMM(rec, QStringLiteral("Dok.ID:")), 111);
    QCOMPARE(leftMM(rec, QStringLiteral("60")), 131);
    // The greeting replaces the Fra: line in the right-hand block and adds a signature below the
    // text. The author's name is then the last text in the left column.
    QCOMPARE(bool(rec.findText(QStringLiteral("Fra:"))), !greeting);
    QCOMPARE(bool(rec.findText(QStringLiteral("Med vennlig hilsen,"))), greeting);
    if (greeting) {
        const PrintOp *hilsen = rec.findText(QStringLiteral("Med vennlig hilsen,"));
        const PrintOp *text = rec.findText(QStringLiteral("Vi viser til befaringen."));
        QVERIFY(mmTop(rec, *hilsen) > mmTop(rec, *text));
        QCOMPARE(textsAtLeft(rec, 13).last(), QStringLiteral("Håkon Sæther"));
    }
    const PrintOp *to = rec.findText(QStringLiteral("TIL:"));
    QCOMPARE(bool(to), !addressee.isEmpty());
    if (to) {
        // 50 mm from the top of the page's drawing area, whatever the block above holds.
        QCOMPARE(qRound(mmTop(rec, *to)), 50);
        // Empty texts are dropped, then as many lines as expected are taken from TIL: on, so texts
        // above and below the block do not count.
        QStringList lines = textsAtLeft(rec, 13);
        lines.removeAll(QString());
        lines = lines.mid(lines.indexOf(QStringLiteral("TIL:")), addressee.size());
        QCOMPARE(lines, addressee);
    }
}

void TestRegisterPrints::noteLookUps()
{
    openNote(1, 5, QStringLiteral("Tekst"));
    NoteAsLetter = true;
    const PrintRecording rec = paperRun(PrintDocumentNote);
    // Labels of the right-hand block sit at x 100, and their values at x 120 follow in the same
    // order.
    const QStringList labels = textsAtLeft(rec, 111);
    // The finished order is found although the order table hides it; the project that is
    // gone leaves its line out.
    QCOMPARE(labels,
             (QStringList {
                     "Dato:", "Fra:", "Dok.ID:", "Dok. kat.:", "Ordre:", "Tilbud:", "Avvik:"}));
    const QStringList values = textsAtLeft(rec, 131);
    // From the second value on, each lines up with Fra:, Dok.ID:, Dok. kat.:, Ordre:, Tilbud: and
    // Avvik:; the deviation prints its id, 40.
    QCOMPARE(values.mid(1), (QStringList {"Håkon Sæther", "60", "Brev", "5129", "3041", "40"}));
    // Looking up the finished order left the table's filter as openNote set it.
    QCOMPARE(m->OrderTable->filterSql(), QStringLiteral("status<>'Ferdig'"));

    // Not as a letter: "NOTAT" and the id as the title, the author line at the right.
    NoteAsLetter = false;
    const PrintRecording plain = paperRun(PrintDocumentNote);
    QVERIFY(plain.findText(QStringLiteral("NOTAT 60")));
    // In plain mode the author line starts with initials and the creation time, then the
    // last-changed label.
    QVERIFY(textStartingWith(plain, QStringLiteral("HS 20.11.2026 10:00:00, sist endret:")));
    QVERIFY(!plain.findText(QStringLiteral("TIL:")));
    const PrintOp *subject = plain.findText(QStringLiteral("Tilbud på bad"));
    QVERIFY(subject);
    QCOMPARE(subject->font.size, 14);
}

void TestRegisterPrints::noteBreaksPages()
{
    QStringList lines;
    // Ninety CRLF-separated lines do not fit one page, and the test expects exactly two pages.
    for (int i = 1; i <= 90; ++i)
        lines << QStringLiteral("Linje %1 av notatet").arg(i);
    openNote(0, 0, lines.join(QStringLiteral("\r\n")));
    const PrintRecording rec = paperRun(PrintDocumentNote);
    QCOMPARE(rec.pages.size(), 2);
    // The second page repeats the NOTAT 60 title before the remaining lines.
    QVERIFY(rec.findText(QStringLiteral("NOTAT 60"), 1));
    QVERIFY(rec.findText(QStringLiteral("Linje 90 av notatet"), 1));
    for (const PrintOp &op : rec.pages.at(0).ops) {
        if (op.kind == PrintOpKind::Text && op.text.startsWith(QStringLiteral("Linje")))
            QVERIFY(mmTop(rec, op) + mmHeight(rec, op) < 287.5);
    }
}

void TestRegisterPrints::noteAsPdf()
{
    openNote(1, 5, QStringLiteral("Vi viser til befaringen."));
    NoteAsLetter = true;
    NoteWithGreeting = true;
    // The PDF is printed as a letter with greeting, so its text must hold the company addressee,
    // the greeting and the subject.
    PrintLayoutProc = PrintDocumentNote;
    QTemporaryDir dir;
    QString error;
    const QString text = pdfText(dir.path(), QStringLiteral("notat"), &error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QVERIFY(text.contains(QStringLiteral("Fjellheim Bygg AS")));
    QVERIFY(text.contains(QStringLiteral("Med vennlig hilsen,")));
    QVERIFY(text.contains(QStringLiteral("Tilbud på bad")));
}

void TestRegisterPrints::emptyTables()
{
    // Both tables are emptied and the item filter matches no order. Each list must still print its
    // head once, the note must print nothing, and the receipt must show a zero total without a
    // payment line.
    QVERIFY(f->exec(QStringLiteral("DELETE FROM document")));
    QVERIFY(f->exec(QStringLiteral("DELETE FROM asset")));
    m->ReopenDocumentQuery();
    m->TableOpen(m->AssetTable, false, false);
    ItemsWhere = QStringLiteral("orderid=12345");
    m->ReopenItemsQuery();
    QCOMPARE(paperRun(PrintDocumentList).texts().count(QStringLiteral("ID")), 1);
    QCOMPARE(paperRun(PrintAssetList).texts().count(QStringLiteral("Serienummer")), 1);
    QCOMPARE(paperRun(PrintCertificateList).texts().count(QStringLiteral("Produktnr.")), 1);
    // The document query is empty, so the note has no record to print.
    QVERIFY(paperRun(PrintDocumentNote).texts().isEmpty());
    const PrintRecording receipt = receiptRun(120);
    QVERIFY(receipt.findText(QStringLiteral("0.00")));
    QVERIFY(!receipt.findText(QStringLiteral("BETALT KONTANT")));
}

QTEST_MAIN(TestRegisterPrints)
#include "tst_registerprints.moc"
