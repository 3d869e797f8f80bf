/*
 * Tests the price list and discount list imports on products P1-P3, which init adds. The imports
 * are called directly, and in one test through the import window. priceLine builds fixed-column
 * lines, and write puts them in numbered files in a temporary directory kept for the whole test
 * object. products reads the P products back as one text to compare. Tests compare the stored
 * products, the counts text, log lines and prompt messages. Where a file is refused, table
 * checksums taken before the import show nothing was stored.
 */
#include "DataModuleFixture.h"
#include "TestDatabase.h"

#include "core/DataUnit.h"
#include "core/ProgramLog.h"
#include "core/SettingsStore.h"
#include "platform/Dataset.h"
#include "registers/ProductImport.h"
#include "registers/ui/ProductImport.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// A price-list line at the default positions, counted from its first mark: code from column 5,
// text from 19, unit from 71, price from 74 and group from 83.
QByteArray priceLine(const QString &code, const QString &text, const QString &unit,
                     const QString &price, const QString &group)
{
    // A mark A and three blanks fill columns 1-4, then code 14, text 52 and unit 3 columns, and a
    // price right-aligned in 9. So code starts at 5, text at 19, unit at 71, price at 74 and group
    // at 83. leftJustified does not cut a longer value; it moves every later column right.
    QString line = QStringLiteral("A   ") + code.leftJustified(14) + text.leftJustified(52) +
            unit.leftJustified(3) + price.rightJustified(9) + group;
    return line.toLatin1() + "\r\n"; // Windows-1252 for the letters used here
}

QString products(DataModuleFixture &f)
{
    // Every product whose code is P and one more character, ordered by code, as
    // code|text|cost|unit|group|vendor|discount. A missing vendor shows as -, and products are
    // joined by " / ".
    return f
            .scalar(QStringLiteral(
                    "SELECT GROUP_CONCAT(CONCAT_WS('|', productcode, producttext, cost, "
                    "piece, productgroup, IFNULL(vendor, '-'), discount) ORDER BY "
                    "productcode SEPARATOR ' / ') FROM product WHERE productcode LIKE 'P_'"))
            .toString();
}

} // namespace

// Price and discount lists on products of their own (codes beginning with P).
class TestProductImport : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void statements_data();
    void statements();
    void quotesAndZeroPrices();
    void laterLineWinsAndABadLineRefusesAll();
    void blankColumnsAndNewPrices();
    void testModeWritesNothing();
    void fieldChecks_data();
    void fieldChecks();
    void windowPreviewEqualsImport();
    void discountList();
    void badFiles_data();
    void badFiles();

private:
    QString write(const QByteArray &bytes);
    // Owns the test database for one test, from init until cleanup resets it.
    std::unique_ptr<DataModuleFixture> f;
    TDatabaseModule *m = nullptr;
    // Made once with the test object, so files from all tests share it until the object is
    // destroyed.
    QTemporaryDir m_dir;
};

// P1-P3 get ids 9001-9003 and are added before the product table is opened. Verbose logging is
// turned off and the log cleared, so each test counts only its own lines.
void TestProductImport::init()
{
    f = std::make_unique<DataModuleFixture>();
    QVERIFY2(f->isValid(), qPrintable(f->error()));
    m = f->module();
    QVERIFY(f->exec(QStringLiteral(
            "INSERT INTO product (id, productcode, producttext, cost, piece, productgroup, "
            "discount) VALUES (9001, 'P1', 'Gammel', 10, 'STK', 'G1', 0), "
            "(9002, 'P2', 'Gammel to', 20, 'STK', 'G1', 0), "
            "(9003, 'P3', 'Tre', 30, 'MTR', 'G2', 0)")));
    m->TableOpen(m->ProductTable, false, false);
    VerboseLog = false;
    LogLines.clear();
}

void TestProductImport::cleanup()
{
    VerboseLog = false;
    delete ProductImportForm;
    delete ProductImportDiscountForm;
    m = nullptr;
    f.reset();
}

// The static counter keeps growing across tests, so each call writes a new file in the shared
// directory and none is overwritten.
QString TestProductImport::write(const QByteArray &bytes)
{
    static int n = 0;
    const QString path =
            m_dir.path() + QStringLiteral("/liste") + QString::number(++n) + QStringLiteral(".txt");
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(bytes);
    return path;
}

// Mode 0 updates, 1 updates and adds, 2 inserts every line. Statement is the SQL logged for P1,
// result the products afterwards. The price 1 234,50 is written as 1234.50. Mode 0 leaves P4 out;
// mode 1 adds P4 in full but changes only P1's cost and text; mode 2 fails on P1, which exists.
void TestProductImport::statements_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("updateText");
    QTest::addColumn<QString>("statement");
    QTest::addColumn<QString>("result");

    QTest::newRow("update price")
            << 0 << false << "UPDATE product set cost=1234.50 WHERE productcode='P1'"
            << "P1|Gammel|1234.5|STK|G1|-|0 / P2|Gammel to|20|STK|G1|-|0 / P3|Tre|30|MTR|G2|-|0";
    QTest::newRow("update price and text")
            << 0 << true
            << "UPDATE product set cost=1234.50, producttext='Ny tekst' WHERE productcode='P1'"
            << "P1|Ny tekst|1234.5|STK|G1|-|0 / P2|Gammel to|20|STK|G1|-|0 / P3|Tre|30|MTR|G2|-|0";
    QTest::newRow("update and add")
            << 1 << false
            << "INSERT INTO product (productcode,producttext,cost,piece,productgroup) VALUES "
               "('P1','Ny tekst',1234.50,'PAK','G9') ON DUPLICATE KEY UPDATE cost=1234.50, "
               "producttext='Ny tekst'"
            << "P1|Ny tekst|1234.5|STK|G1|-|0 / P2|Gammel to|20|STK|G1|-|0 / P3|Tre|30|MTR|G2|-|0 "
               "/ "
               "P4|Ny vare|5|PAK|G9|-|0";
    QTest::newRow("insert all")
            << 2 << false
            << "INSERT INTO product (productcode,producttext,cost,piece,productgroup) VALUES "
               "('P1','Ny tekst',1234.50,'PAK','G9')"
            << "P1|Gammel|10|STK|G1|-|0 / P2|Gammel to|20|STK|G1|-|0 / P3|Tre|30|MTR|G2|-|0 / "
               "P4|Ny vare|5|PAK|G9|-|0";
}

void TestProductImport::statements()
{
    QFETCH(int, mode);
    QFETCH(bool, updateText);
    QFETCH(QString, statement);
    QFETCH(QString, result);
    const QString path = write(priceLine("P1", "Ny tekst", "PAK", "1 234,50", "G9") +
                               priceLine("P4", "Ny vare", "PAK", "5,00", "G9"));
    PriceListOptions o;
    o.mode = mode;
    o.updateText = updateText;
    VerboseLog = true;
    ImportCounts counts;
    const QStringList sums = f->tableChecksums();
    // Only mode 2 fails, since P1 is already stored.
    QCOMPARE(ImportPriceList(*m, path, o, false, {}, &counts).ok(), mode != 2);
    const QStringList logged = LogLines.filter(QStringLiteral("'P1'"));
    // Verbose logging writes each statement; in mode 2 P1's statement is logged a second time with
    // its SQL error, giving two lines.
    QCOMPARE(logged.size(), mode == 2 ? 2 : 1);
    QVERIFY2(logged.first().endsWith(statement), qPrintable(LogLines.join('\n')));
    // The line of a code that is there already fails, is logged and named, and the file is
    // refused whole.
    if (mode == 2) {
        QVERIFY(logged.last().endsWith(QStringLiteral("SQL ERROR: ") + statement));
        QCOMPARE(f->prompt().messages.last(),
                 QStringLiteral("Linje 1 i filen: linjen kunne ikke lagres (se loggen). "
                                "Ingenting er lagret."));
        QCOMPARE(f->tableChecksums(), sums);
        return;
    }
    QCOMPARE(products(*f), result);
    QCOMPARE(ImportCountsText(counts), QStringLiteral("2 linjer lest inn, 0 feilet."));
}

// Columns are cut by their positions from the line's first character, blanks included, and
// each value is trimmed; a product the list adds gets its sales price.
void TestProductImport::blankColumnsAndNewPrices()
{
    // Blanking column 1 leaves every other column where it was, so the fields are still found at
    // their positions.
    QByteArray line = priceLine("P7", "Rør", "STK", "12.50", "G1");
    line[0] = ' '; // columns 1-4 blank
    // P1's sale price is set to 99 to show the import leaves an existing product's price alone.
    QVERIFY(f->exec("UPDATE product SET price=99 WHERE id=9001"));
    PriceListOptions o;
    o.mode = 1;
    ImportCounts counts;
    QVERIFY(ImportPriceList(*m, write(line + priceLine("P1", "Gammel", "STK", "11", "G1")), o,
                            false, {}, &counts));
    QCOMPARE(ImportCountsText(counts), QStringLiteral("2 linjer lest inn, 0 feilet."));
    // The new P7 gets 12.50 as cost, real cost and price alike.
    QCOMPARE(f->scalar("SELECT CONCAT_WS('|', producttext, cost, real_cost, price) FROM product "
                       "WHERE productcode='P7'")
                     .toString(),
             QStringLiteral("Rør|12.5|12.5|12.5"));
    // An existing product's price is left to "Rekalkuler alle varer".
    QCOMPARE(f->scalar("SELECT CONCAT_WS('|', cost, price) FROM product WHERE id=9001").toString(),
             QStringLiteral("11|99"));
}

void TestProductImport::quotesAndZeroPrices()
{
    const QString path = write(priceLine("P1", "Kabel 3'' O'Brien", "STK", "12,00", "G1") +
                               priceLine("P2", "Back\\slash", "STK", "0,00", "G1") +
                               priceLine("P3", "Komma, tekst", "STK", "0", "G1") +
                               priceLine("P5", "Ny, med komma", "STK", "7", "G\\1"));
    PriceListOptions o;
    o.mode = 1;
    o.updateText = true;
    o.onlyPrice = true;
    o.useVendor = true;
    o.vendorId = 3;
    ImportCounts counts;
    QVERIFY(ImportPriceList(*m, path, o, false, {}, &counts));
    // Quotes in text are stored as ´, while backslashes and commas go through unchanged. The two
    // zero-price lines, P2 with 0,00 and P3 with 0, are skipped and leave those products as they
    // were. P1 and the new P5 get vendor 3.
    QCOMPARE(products(*f),
             QStringLiteral("P1|Kabel 3´´ O´Brien|12|STK|G1|3|0 / P2|Gammel to|20|STK|G1|-|0 / "
                            "P3|Tre|30|MTR|G2|-|0 / P5|Ny, med komma|7|STK|G\\1|3|0"));
    QCOMPARE(counts.read, 2);
    QCOMPARE(counts.skipped, 2);
}

void TestProductImport::laterLineWinsAndABadLineRefusesAll()
{
    // A later line of the same code wins; a price that is no number refuses the whole file.
    QByteArray bytes;
    for (int i = 0; i < 1500; ++i)
        bytes += priceLine(QStringLiteral("P%1").arg(i % 3 + 1), "Tekst", "STK", QString::number(i),
                           "G1");
    const QByteArray bad = priceLine("P2", "Tekst", "STK", "1-", "G1");
    bytes += priceLine("P3", "Tekst", "STK", "99,5", "G1");
    bytes += "\r\n";
    for (int mode : {0, 1}) {
        PriceListOptions o;
        o.mode = mode;
        ImportCounts counts;
        const QStringList sums = f->tableChecksums();
        QVERIFY(!ImportPriceList(*m, write(bytes + bad), o, false, {}, &counts));
        QCOMPARE(f->prompt().messages.last(),
                 QStringLiteral("Linje 1503 i filen: Prisen «1-» er ikke et tall. Ingenting er "
                                "lagret."));
        QCOMPARE(f->tableChecksums(), sums);
        QVERIFY(ImportPriceList(*m, write(bytes), o, false, {}, &counts));
        // The empty line is not counted: 1500 plus the P3 line make 1501.
        QCOMPARE(counts.read, 1501);
        QCOMPARE(counts.failed, 0);
        QCOMPARE(f->scalar("SELECT cost FROM product WHERE productcode='P1'").toDouble(), 1497.0);
        QCOMPARE(f->scalar("SELECT cost FROM product WHERE productcode='P2'").toDouble(), 1498.0);
        QCOMPARE(f->scalar("SELECT cost FROM product WHERE productcode='P3'").toDouble(), 99.5);
        // Costs are reset so the next mode must write them again.
        QVERIFY(f->exec("UPDATE product SET cost=0 WHERE productcode LIKE 'P%'"));
    }
}

void TestProductImport::testModeWritesNothing()
{
    // Options left at their defaults, as the logged statement shows, change only the cost. The
    // fourth argument true is test mode: nothing is written. Only with verbose logging is the
    // statement logged.
    const QString path = write(priceLine("P1", "Ny", "STK", "55", "G1"));
    PriceListOptions o;
    QVERIFY(ImportPriceList(*m, path, o, true, {}, nullptr));
    QVERIFY(LogLines.isEmpty());
    QCOMPARE(f->scalar("SELECT cost FROM product WHERE id=9001").toDouble(), 10.0);
    VerboseLog = true;
    QVERIFY(ImportPriceList(*m, path, o, true, {}, nullptr));
    QCOMPARE(LogLines.size(), 1);
    QVERIFY(LogLines.first().endsWith("UPDATE product set cost=55 WHERE productcode='P1'"));
    QCOMPARE(f->scalar("SELECT cost FROM product WHERE id=9001").toDouble(), 10.0);
    // A missing file does nothing.
    QVERIFY(ImportPriceList(*m, m_dir.path() + "/ingen.txt", o, false, {}, nullptr));
}

// Position and length are text as typed; productcode's column length here is 40. So 40 passes and
// 41 fails, while a comma, a minus sign or an empty position fails too.
void TestProductImport::fieldChecks_data()
{
    QTest::addColumn<QString>("pos");
    QTest::addColumn<QString>("len");
    QTest::addColumn<bool>("ok");
    QTest::newRow("defaults") << "5"
                              << "10" << true;
    QTest::newRow("column length") << "1"
                                   << "40" << true;
    QTest::newRow("too long") << "1"
                              << "41" << false;
    QTest::newRow("not whole") << "1,5"
                               << "10" << false;
    QTest::newRow("negative") << "-1"
                              << "10" << false;
    QTest::newRow("empty") << ""
                           << "10" << false;
}

void TestProductImport::fieldChecks()
{
    QFETCH(QString, pos);
    QFETCH(QString, len);
    QFETCH(bool, ok);
    // The fourth member is the database column's length, which bounds the length that is accepted.
    ImportFieldText t {QStringLiteral("Varenummer"), pos, len,
                       ImportColumnLength(m->MyConnection, "product", "productcode")};
    ImportField field;
    const Result r = ParseImportField(t, &field);
    QCOMPARE(bool(r), ok);
    if (!ok)
        QCOMPARE(r.message(),
                 QStringLiteral("Feltet Varenummer: posisjon og lengde må være hele "
                                "tall, lengden høyst 40 tegn."));
}

void TestProductImport::windowPreviewEqualsImport()
{
    // The preview shows the first line's fields as they will be stored: ' as ´ and 1 234,50 as
    // 1234.50. Importing with text and group updates then stores those same values.
    TProductImportForm *w = EnsureProductImportForm();
    w->show();
    const QString path = write(priceLine("P1", "Tekst med 'fnutt'", "STK", "1 234,50", "G7"));
    w->FileNameEdit->setText(path);
    w->CheckFile();
    QCOMPARE(w->Fields[0].preview->text(), QStringLiteral("P1"));
    QCOMPARE(w->Fields[1].preview->text(), QStringLiteral("Tekst med ´fnutt´"));
    QCOMPARE(w->Fields[2].preview->text(), QStringLiteral("1234.50"));
    QCOMPARE(w->Fields[4].preview->text(), QStringLiteral("STK"));
    QCOMPARE(w->Fields[5].preview->text(), QStringLiteral("G7"));
    w->UpdateText->setChecked(true);
    w->UpdateGroup->setChecked(true);
    w->ImportProduct(false);
    QCOMPARE(f->scalar("SELECT CONCAT_WS('|', producttext, cost, productgroup) FROM product "
                       "WHERE id=9001")
                     .toString(),
             QStringLiteral("Tekst med ´fnutt´|1234.5|G7"));
    QCOMPARE(f->prompt().messages.last(), QStringLiteral("1 linje lest inn, 0 feilet."));

    // A bad length reads nothing.
    w->Fields[0].len->setText("x");
    // A length that is no number stops ImportProduct with the field's message.
    w->ImportProduct(false);
    QCOMPARE(f->prompt().messages.last(),
             QStringLiteral("Feltet Varenummer: posisjon og lengde må være hele tall, lengden "
                            "høyst 40 tegn."));
    // Checking a missing file gives a message with its path.
    w->FileNameEdit->setText(m_dir.path() + "/borte.txt");
    w->CheckFile();
    QCOMPARE(f->prompt().messages.last(),
             QStringLiteral("Finner ikke importfil: ") + m_dir.path() + "/borte.txt");
}

void TestProductImport::discountList()
{
    // code from 7 (8), discount from 15 (5), type at 21, group from 7 (8)
    auto line = [](const char *code, const char *discount, const char *type) -> QByteArray {
        // RAB001 fills columns 1-6, then the code takes 8 columns from 7, the discount 6 from 15,
        // and the type is at 21.
        return "RAB001" + QByteArray(code).leftJustified(8) +
                QByteArray(discount).leftJustified(6) + type + "\r\n";
    };
    // G1 12,5 gives its products P1 and P2 12.5. P,3 sets 7.5 on the product stored as P.3. The g
    // line gives 40 to the product coded G2, not to P3 in group G2. The P'x line changes no
    // product.
    const QByteArray bytes = line("G1", "12,5", "G") + line("P,3", "7,5", "P") +
            line("G2", "40", "g") + line("P'x", "3", "P");
    QVERIFY(f->exec("INSERT INTO product (id, productcode, productgroup) VALUES "
                    "(9004, 'P.3', 'G9'), (9005, 'G2', 'G9')"));
    DiscountListOptions o;
    int pauses = 0;
    // Called once for each of the four lines.
    o.pause = [&pauses] { ++pauses; };
    ImportCounts counts;
    QVERIFY(ImportDiscountList(*m, write(bytes), o, {}, &counts));
    QCOMPARE(pauses, 4);
    QCOMPARE(counts.read, 4);
    QCOMPARE(f->scalar("SELECT GROUP_CONCAT(CONCAT(productcode, '=', discount) ORDER BY id) FROM "
                       "product WHERE id > 9000")
                     .toString(),
             QStringLiteral("P1=12.5,P2=12.5,P3=0,P.3=7.5,G2=40"));
    // The prices follow the discounts.
    QCOMPARE(f->scalar("SELECT real_cost FROM product WHERE id=9001").toDouble(), 8.75);

    // A discount that is no number, or a last line cut before its discount, refuses the file.
    for (const QByteArray &damaged :
         QList<QByteArray> {line("G1", "5", "G") + line("P1", "fem", "P"),
                            line("G1", "5", "G") + "RAB001P1  "}) {
        const QStringList sums = f->tableChecksums();
        QVERIFY(!ImportDiscountList(*m, write(damaged), DiscountListOptions(), {}, &counts));
        QVERIFY2(f->prompt().messages.last().startsWith(QStringLiteral("Linje 2 i filen: ")),
                 qPrintable(f->prompt().messages.last()));
        QCOMPARE(f->tableChecksums(), sums);
    }

    // A file that cannot be read: the file routines' message only.
    f->prompt().messages.clear();
    QVERIFY(!ImportDiscountList(*m, m_dir.path() + "/borte.txt", DiscountListOptions(), {},
                                nullptr));
    QCOMPARE(f->prompt().messages.size(), 1);
}

// Files that cannot be read, or whose lines cannot all be read, with the price field long
// enough for any number: the message, and the products as the file leaves them.
void TestProductImport::badFiles_data()
{
    // Bytes is the whole file and ok whether the import succeeds. Message is the counts text on
    // success or the first prompt, with <fil> replaced by the path in badFiles. Result is the
    // products afterwards.
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("result");

    // Lines without a group, as badFiles gives the group field position and length 0.
    auto line = [](const QString &code, const QString &text, const QString &price) -> QString {
        return QStringLiteral("A   ") + code.leftJustified(14) + text.leftJustified(52) +
                QStringLiteral("STK") + price.rightJustified(9) + QStringLiteral("\r\n");
    };
    const QString good = line("P1", "Blåbær", "55,00");
    const QString unchanged = "P1|Gammel|10|STK|G1|-|0 / P2|Gammel to|20|STK|G1|-|0 / "
                              "P3|Tre|30|MTR|G2|-|0";
    const QString p1 = "P1|Blåbær|55|STK|G1|-|0 / P2|Gammel to|20|STK|G1|-|0 / "
                       "P3|Tre|30|MTR|G2|-|0";
    const QString line2 = "Linje 2 i filen: ";
    const QString none = " Ingenting er lagret.";
    const QString nul = "linjen har NUL-tegn (filen kan være i et tegnsett som ikke kan leses).";
    QTest::newRow("UTF-16 with mark") << EncodeEditedText(good, EditedTextEncoding::Utf16LE) << true
                                      << "1 linje lest inn, 0 feilet." << p1;
    QTest::newRow("UTF-16 without mark")
            << EncodeEditedText(good + line("P2", "To", "7"), EditedTextEncoding::Utf16LE).mid(2)
            << false << "Linje 1 i filen: " + nul + none << unchanged;
    QTest::newRow("UTF-8 with mark") << QByteArray("\xEF\xBB\xBF") + good.toUtf8() << true
                                     << "1 linje lest inn, 0 feilet." << p1;
    QTest::newRow("UTF-8 without mark")
            << good.toUtf8() << true << "1 linje lest inn, 0 feilet." << p1;
    QTest::newRow("Windows-1252") << good.toLatin1() << true << "1 linje lest inn, 0 feilet." << p1;
    // UTF-8 letters with bytes that are not UTF-8: refused whole, never read as Windows-1252.
    QTest::newRow("UTF-8 and a Windows-1252 line")
            << good.toUtf8() + line("P2", "Tørr", "7").toLatin1() << false
            << QStringLiteral("Kan ikke lese filen <fil>: den har både UTF-8-tegn og tegn som ikke "
                              "er UTF-8 (det første på linje 2), og kan ikke leses uten at "
                              "teksten blir feil. Ingenting er lest inn.")
            << unchanged;
    QTest::newRow("NUL in a field") << (good + line("P2", QStringLiteral("To\0ny"), "7")).toUtf8()
                                    << false << line2 + nul + none << unchanged;
    // A 100-character text moves the rest right, so the 25-column price field from 74 holds 25
    // x's.
    QTest::newRow("text running into the price")
            << (good + line("P2", QString(100, QLatin1Char('x')), "7")).toUtf8() << false
            << line2 + "Prisen «" + QString(25, QLatin1Char('x')) + "» er ikke et tall." + none
            << unchanged;
    // Twenty nines fit in the price field but not in the range of a stored number.
    QTest::newRow("price out of range")
            << (good + line("P2", "To", "99999999999999999999")).toUtf8() << false
            << line2 + "Prisen «99999999999999999999» er utenfor tallområdet som kan lagres." + none
            << unchanged;
    // A number with an exponent is refused as no number.
    QTest::newRow("price with an exponent")
            << (good + line("P2", "To", "1e300")).toUtf8() << false
            << line2 + "Prisen «1e300» er ikke et tall." + none << unchanged;
    // chopped(6) ends the last line inside the price field, which counts as a cut file.
    QTest::newRow("cut in the middle")
            << (good + line("P2", "To", "1234,50").chopped(6)).toUtf8() << false
            << line2 + "linjen slutter før prisen (filen er avkuttet)." + none << unchanged;
    // Thirty blanks and extra text after the price field are ignored.
    QTest::newRow("columns after the fields")
            << (good.chopped(2) + QString(30, QLatin1Char(' ')) + "EKSTRA KOLONNER\r\n").toUtf8()
            << true << "1 linje lest inn, 0 feilet." << p1;
}

void TestProductImport::badFiles()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, ok);
    QFETCH(QString, message);
    QFETCH(QString, result);
    const QString path = m_dir.filePath(QStringLiteral("liste.txt"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    file.close();
    PriceListOptions o;
    o.updateText = true;
    // Price read from column 74 over 25 characters, wider than the 9 the lines use; with the group
    // at position and length 0, P1 keeps its group G1.
    o.price = {74, 25};
    o.group = {0, 0};
    ImportCounts counts;
    const QStringList sums = f->tableChecksums();
    const Result r = ImportPriceList(*m, path, o, false, {}, &counts);
    QCOMPARE(r.ok(), ok);
    // A refused file must leave every table as it was.
    if (!ok)
        QCOMPARE(f->tableChecksums(), sums);
    // On success the counts text is compared, otherwise the first prompt message.
    QCOMPARE(ok ? ImportCountsText(counts) : f->prompt().messages.value(0),
             QString(message).replace(QStringLiteral("<fil>"), path));
    QCOMPARE(products(*f), result);
}

QTEST_MAIN(TestProductImport)
#include "tst_productimport.moc"
