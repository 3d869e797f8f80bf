/*
 * Copies item lines, an order head and products to the program's clip files and pastes them back,
 * checking the exact bytes written and the rows each paste makes. Item lines go from offer 1 into
 * a new order 100 made by openNewOrder; order heads and products are pasted into a new row of
 * their own table. Hand-written files test how pasting reads other encodings, lines from the
 * Windows program, bad numbers and sums too large to store, and that a refused file adds no row.
 * Each test gets a fresh fixture in init, and ShowProductCardHook counts product cards instead of
 * showing a window.
 */
#include "DataModuleFixture.h"
#include "TestDatabase.h"
#include "TradeTestSupport.h"
#include "core/DataUnit.h"
#include "core/ProgramLog.h"
#include "core/SettingsStore.h"
#include "platform/Dataset.h"
#include "platform/Prompt.h"
#include "platform/TextEncoding.h"

#include <QSqlQuery>
#include <QtTest>

using namespace TradeTest;

// The item, order-head and product clip files, written and read back, on the seed business
// (offer 1: lines 1-7; line 1 is 4002, line 4 is 1001).
class TestClipFiles : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void paths();
    void itemLineBytes();
    void oneLineThenAllAppended();
    void pastedBack();
    void pastedIntoAnotherGroup();
    void specialTexts_data();
    void specialTexts();
    void windowsLines_data();
    void windowsLines();
    void badNumberPastesNothing();
    void badFiles_data();
    void badFiles();
    void nothingToPaste();
    void cutLines_data();
    void cutLines();
    void orderHead();
    void productCopied();
    void productKeepingItsCode();
    void productsOneAfterAnother();
    void productCardNotThereYet();
    void awkwardValuesRoundTrip_data();
    void awkwardValuesRoundTrip();
    void productPasteAllOrNothing_data();
    void productPasteAllOrNothing();

private:
    QByteArray ansi(const QString &text);
    void openOffer();
    void openNewOrder(const QString &group = QString());
    bool setColumns(const QString &table, int id, const QStringList &columns, const QString &value);
    QString text(const QString &table, const QString &where, const QString &column);
    std::unique_ptr<DataModuleFixture> f;
    TDatabaseModule *m = nullptr;
    // Product cards shown by pastes in the current test; init's hook counts them, and
    // productCardNotThereYet clears the hook.
    int cardsShown = 0;
};

void TestClipFiles::init()
{
    f = std::make_unique<DataModuleFixture>();
    QVERIFY2(f->isValid(), qPrintable(f->error()));
    m = f->module();
    cardsShown = 0;
    // Replaces the product card with a counter, so pasting products runs without a window and each
    // card shown can be counted.
    ShowProductCardHook = [this] { ++cardsShown; };
}

void TestClipFiles::cleanup()
{
    ShowProductCardHook = nullptr;
    m = nullptr;
    f.reset();
    // productCopied turns RoundPriceToKrone on; resetting it here keeps it out of later tests.
    RoundPriceToKrone = false;
}

QByteArray TestClipFiles::ansi(const QString &text)
{
    // The clip files are written in Windows-1252, so expected bytes are built with the same codec.
    return TextEncoding::encode(text, TextEncoding::Codec::Windows1252);
}

void TestClipFiles::openOffer()
{
    // Offer 1 with its seven seed lines becomes the current document, the source of item copies.
    openOn(m, m->OfferTable, 1);
    CurrentOfferId = 1;
    m->OpenDocumentItems(QStringLiteral("offer"), 1);
}

// Order 100, empty but for one line in the group given, which is current.
void TestClipFiles::openNewOrder(const QString &group)
{
    // The current offer is cleared and the current order is set to 100 below, so order 100 is the
    // open document for a paste.
    CurrentOfferId = 0;
    insertRow(
            *f, QStringLiteral("orders"),
            {{QStringLiteral("id"), 100}, {QStringLiteral("status"), QStringLiteral("Pågående")}});
    // The line is added only with a group; without one, order 100 starts empty, which is what the
    // pasted-line counts rely on.
    if (!group.isEmpty())
        insertLine(*f, QStringLiteral("orderid"), 100, {1, 1, 0, 0, 0, 0},
                   {{QStringLiteral("productcode"), QStringLiteral("0000")},
                    {QStringLiteral("customerorder"), group}});
    openOn(m, m->OrderTable, 100);
    CurrentOrderId = 100;
    m->OpenDocumentItems(QStringLiteral("order"), 100);
}

void TestClipFiles::paths()
{
    // All three clip files live in the program's tmp folder under fixed names.
    const QString tmp = pluventopath(QStringLiteral("tmp"));
    QCOMPARE(ItemsClipFilePath(), tmp + QStringLiteral("items.csv"));
    QCOMPARE(ProductClipFilePath(), tmp + QStringLiteral("product.csv"));
    QCOMPARE(OrderHeaderClipFilePath(), tmp + QStringLiteral("orders.txt"));
}

void TestClipFiles::itemLineBytes()
{
    openOffer();
    QVERIFY(m->ItemsQuery->locate(QStringLiteral("id"), 1));
    QVERIFY(m->CopyItemsToClipFile(false, false));
    QCOMPARE(fileBytes(ItemsClipFilePath()),
             QByteArray("4002;LED-panel 60x60 36 W 4000 K;792;12;STK;10;;480;0;;3,2;;PN-6036;"
                        "PN-6036;;;;\r\n"));
    // A second single-line copy replaces the file rather than adding to it.
    QVERIFY(m->ItemsQuery->locate(QStringLiteral("id"), 4));
    QVERIFY(m->CopyItemsToClipFile(false, false));
    QCOMPARE(fileBytes(ItemsClipFilePath()),
             QByteArray("1001;Installasjonskabel PFSP 3G1,5 mm\xb2;11;150;MTR;0;;6,86;0;;0,095;;"
                        "PFSP3G15;PFSP3G15;;;;\r\n"));
}

void TestClipFiles::oneLineThenAllAppended()
{
    openOffer();
    QVERIFY(m->ItemsQuery->locate(QStringLiteral("id"), 3));
    QVERIFY(m->CopyItemsToClipFile(false, false));
    const QByteArray first = fileBytes(ItemsClipFilePath());
    // With both arguments true, every line of the offer is appended after the line already in the
    // file.
    QVERIFY(m->CopyItemsToClipFile(true, true));
    const QList<QByteArray> lines = fileBytes(ItemsClipFilePath()).split('\n');
    QCOMPARE(lines.size(), 9); // eight lines and the empty rest after the last line end
    // The first line is the earlier copy unchanged, which proves the second call appended.
    QCOMPARE(lines[0] + '\n', first);
    // All lines in the order they are shown, from the first.
    QVERIFY(lines[1].startsWith("1001;"));
    QVERIFY(lines[7].startsWith("9003;"));
    // The current line is where it was.
    QCOMPARE(m->ItemsQuery->fieldByName(QStringLiteral("id")).asInteger(), 3);
    // A new file replaces the old.
    QVERIFY(m->CopyItemsToClipFile(false, false));
    QCOMPARE(fileBytes(ItemsClipFilePath()), first);
}

void TestClipFiles::pastedBack()
{
    QVERIFY(f->exec(QStringLiteral("UPDATE items SET from_location='Lager A', rec_lock=1, "
                                   "serial='SN-1', to_pos='T1', to_location='Bod', mark='M1' "
                                   "WHERE id=1")));
    openOffer();
    QVERIFY(m->CopyItemsToClipFile(true, false));
    // Set here so the check after the paste proves that pasting clears it.
    ItemsCutToClipFile = true;
    openNewOrder();
    QVERIFY(m->PasteItemsFromClipFile());
    QVERIFY(!ItemsCutToClipFile);
    // All seven offer lines arrive in order 100.
    QCOMPARE(f->scalar(QStringLiteral("SELECT COUNT(*) FROM items WHERE orderid=100")).toInt(), 7);
    // Empty texts may come back as empty rather than null; numbers as the row rules compute.
    const QStringList texts = {"productcode",   "producttext", "piece",  "mark",       "serial",
                               "customerorder", "from_pos",    "to_pos", "to_location"};
    const QStringList numbers = {"price",   "itemcount", "discount", "cost",
                                 "VATcode", "weight",    "sum",      "sumcost"};
    // Pairs are joined on productcode, so a count of 7 means every line came back with that column
    // equal; texts count null and empty as the same, numbers are compared to six decimals.
    for (const QString &column : texts + numbers) {
        const QString compare = texts.contains(column)
                ? QStringLiteral("IFNULL(a.%1,'')=IFNULL(b.%1,'')")
                : QStringLiteral("ROUND(IFNULL(a.%1,0),6)=ROUND(IFNULL(b.%1,0),6)");
        const QString sql = QStringLiteral("SELECT COUNT(*) FROM items a JOIN items b ON "
                                           "a.productcode=b.productcode AND a.offerid=1 AND "
                                           "b.orderid=100 WHERE ") +
                compare.arg(column);
        QVERIFY2(f->scalar(sql).toInt() == 7, qPrintable(column));
    }
    // What a new line gets, not what the file says.
    QSqlQuery q(f->db());
    QVERIFY(q.exec(QStringLiteral("SELECT from_location, rec_lock, offerid FROM items WHERE "
                                  "orderid=100 AND productcode='4002'")));
    QVERIFY(q.next());
    QVERIFY(q.value(0).isNull());
    QVERIFY(q.value(1).isNull());
    QCOMPARE(q.value(2).toInt(), 0);
}

// A pasted line whose group text was empty stays without one, whatever line was current.
void TestClipFiles::pastedIntoAnotherGroup()
{
    openOffer();
    QVERIFY(m->ItemsQuery->locate(QStringLiteral("id"), 1));
    QVERIFY(m->CopyItemsToClipFile(false, false));
    openNewOrder(QStringLiteral("Gruppe 1"));
    QVERIFY(m->PasteItemsFromClipFile());
    QCOMPARE(f->scalar(QStringLiteral("SELECT IFNULL(customerorder,'') FROM items WHERE "
                                      "orderid=100 AND productcode='4002'"))
                     .toString(),
             QString());
}

void TestClipFiles::specialTexts_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("field");

    // A field is quoted when it holds a semicolon, a line break or a quote, and each quote inside
    // it is doubled, so "A" in quotes is written as three quotes, A, three quotes.
    QTest::newRow("semicolon") << QStringLiteral("Kabel; 3 m") << QByteArray("\"Kabel; 3 m\"");
    QTest::newRow("line break") << QStringLiteral("Linje 1\r\nLinje 2")
                                << QByteArray("\"Linje 1\r\nLinje 2\"");
    QTest::newRow("inch mark") << QStringLiteral("Rør 1/2\" grå")
                               << QByteArray("\"R\xf8r 1/2\"\" gr\xe5\"");
    QTest::newRow("quote, then more")
            << QStringLiteral("\"Super\" kabel") << QByteArray("\"\"\"Super\"\" kabel\"");
    QTest::newRow("quoted whole") << QStringLiteral("\"A\"") << QByteArray("\"\"\"A\"\"\"");
    QTest::newRow("quote and semicolon")
            << QStringLiteral("Rør 1/2\"; grå") << QByteArray("\"R\xf8r 1/2\"\"; gr\xe5\"");
}

void TestClipFiles::specialTexts()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, field);
    QSqlQuery q(f->db());
    // The mark gets a semicolon too, so two quoted fields on one line must both read back.
    q.prepare(QStringLiteral("UPDATE items SET producttext=?, mark='Del; 2' WHERE id=3"));
    q.addBindValue(text);
    QVERIFY(q.exec());
    openOffer();
    QVERIFY(m->ItemsQuery->locate(QStringLiteral("id"), 3));
    QVERIFY(m->CopyItemsToClipFile(false, false));
    QCOMPARE(fileBytes(ItemsClipFilePath()),
             "4008;" + field + ";523;4;STK;0;\"Del; 2\";307,5;0;;0,25;;PIR-180;PIR-180;;;;\r\n");
    openNewOrder();
    QVERIFY(m->PasteItemsFromClipFile());
    // Pasting undoes the quoting: the text, the mark and the price come back exactly.
    QCOMPARE(
            f->scalar(QStringLiteral("SELECT producttext FROM items WHERE orderid=100")).toString(),
            text);
    QCOMPARE(f->scalar(QStringLiteral("SELECT mark FROM items WHERE orderid=100")).toString(),
             QStringLiteral("Del; 2"));
    QCOMPARE(f->scalar(QStringLiteral("SELECT price FROM items WHERE orderid=100")).toDouble(),
             523.0);
}

void TestClipFiles::windowsLines_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QStringList>("expected"); // code, text, price, count, piece

    // A decimal point is read as well as a decimal comma: 11.5 and 2.5 come back as numbers.
    QTest::newRow("decimal point") << QByteArray("1001;Kabel;11.5;2.5;MTR;0;;6,86;0;;;;;;;;;\r\n")
                                   << QStringList {"1001", "Kabel", "11.5", "2.5", "MTR"};
    // The Windows program wrote ";" inside a text as it stood: the later fields move on.
    QTest::newRow("semicolon in a text")
            << QByteArray("1001;Kabel; 3;11;150;0;;6,86;0;;;;;;;;;\r\n")
            << QStringList {"1001", "Kabel", "3", "11", "150"};
    // Quotes inside an unquoted field are kept as written, not read as quoting.
    QTest::newRow("quote inside a text")
            << QByteArray("1001;R\xf8r 1/2\" \"tykk\";8;1;STK;0;;4;0;;;;;;;;;\r\n")
            << QStringList {"1001", "Rør 1/2\" \"tykk\"", "8", "1", "STK"};
    // Blanks around the line and a missing final line end are tolerated.
    QTest::newRow("no line end at the end, blanks around")
            << QByteArray("  1001;Kabel;11;1;MTR;0;;6,86;0;;;;;;;;;  ")
            << QStringList {"1001", "Kabel", "11", "1", "MTR"};
}

void TestClipFiles::windowsLines()
{
    QFETCH(QByteArray, line);
    QFETCH(QStringList, expected);
    // Written directly, as the Windows program would have left it, with no copy made first.
    writeFile(ItemsClipFilePath(), line);
    openNewOrder();
    QVERIFY(m->PasteItemsFromClipFile());
    QSqlQuery q(f->db());
    QVERIFY(q.exec(QStringLiteral("SELECT productcode, producttext, price, itemcount, piece FROM "
                                  "items WHERE orderid=100")));
    QVERIFY(q.next());
    QStringList got;
    for (int i = 0; i < 5; ++i)
        got << (i == 2 || i == 3 ? QString::number(q.value(i).toDouble()) : q.value(i).toString());
    QCOMPARE(got, expected);
    // Exactly one line is pasted.
    QVERIFY(!q.next());
}

void TestClipFiles::badNumberPastesNothing()
{
    writeFile(ItemsClipFilePath(),
              QByteArray("1001;Kabel;11;1;MTR;0;;6,86;0;;;;;;;;;\r\n"
                         "1002;Kabel; gr\xe5;16;1;MTR;0;;9;0;;;;;;;;\r\n"));
    openNewOrder();
    QVERIFY(!m->PasteItemsFromClipFile());
    QCOMPARE(f->prompt().messages,
             QStringList {
                     QStringLiteral("Linje 2 i utklippsfilen: ' grå' er ikke et gyldig tall.")});
    QCOMPARE(f->scalar(QStringLiteral("SELECT COUNT(*) FROM items WHERE orderid=100")).toInt(), 0);
}

// Item clip files in other encodings and with values no line can hold: the message, and the
// lines pasted (none when the file is refused).
void TestClipFiles::badFiles_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QStringList>("pasted");

    const QString good = QStringLiteral("1001;Kabel grå;11;2;MTR;0;;6,86;0;;;;;;;;;\r\n");
    const QStringList kabel {QStringLiteral("1001|Kabel grå|11|2")};
    auto second = [&](const QString &line) { return ansi(good + line); };
    auto refused = [](const QString &why) -> QString {
        return QStringLiteral("Linje 2 i utklippsfilen: ") + why;
    };
    // UTF-16 LE is read when it starts with its byte order mark.
    QTest::newRow("UTF-16 with mark")
            << EncodeEditedText(good, EditedTextEncoding::Utf16LE) << QString() << kabel;
    QTest::newRow("UTF-16 without mark")
            << EncodeEditedText(good, EditedTextEncoding::Utf16LE).mid(2)
            << "Linje 1 i utklippsfilen: linjen har NUL-tegn." << QStringList();
    QTest::newRow("UTF-8 with mark")
            << QByteArray("\xEF\xBB\xBF") + good.toUtf8() << QString() << kabel;
    // Plain Windows-1252 bytes are read without any mark.
    QTest::newRow("Windows-1252") << ansi(good) << QString() << kabel;
    // UTF-8 letters with bytes that are not UTF-8: refused whole, never read as Windows-1252.
    const QString mixed = QStringLiteral("Kan ikke lese filen <fil>: den har både UTF-8-tegn og "
                                         "tegn som ikke er UTF-8 (det første på linje 2), og kan "
                                         "ikke leses uten at teksten blir feil. Ingenting er lest "
                                         "inn.");
    QTest::newRow("UTF-8 and a Windows-1252 line")
            << good.toUtf8() + ansi(QStringLiteral("1002;Rør;9;1;MTR;0;;0;0;;;;;;;;;\r\n")) << mixed
            << QStringList();
    QTest::newRow("UTF-8 and UTF-16 bytes") << good.toUtf8() +
                    EncodeEditedText(QStringLiteral("1002;Rør;9;1;MTR;0;;0;0;;;;;;;;;\r\n"),
                                     EditedTextEncoding::Utf16LE)
                            .mid(2) << mixed << QStringList();
    // Each line fits; the order's total of both does not.
    QTest::newRow("lines that overflow together")
            << QByteArray("1001;Kabel;6000000000000;1;MTR;0;;0;0;;;;;;;;;\r\n").repeated(2)
            << QStringLiteral("Varelinjene kan ikke lagres: ordresummen for ordre 100 blir "
                              "12\u00a0000\u00a0000\u00a0000\u00a0000,00, og det største "
                              "beløpet som kan lagres er 9\u00a0999\u00a0999\u00a0999\u00a0999,99. "
                              "Ingenting er lagret.")
            << QStringList();
    QTest::newRow("NUL in a field")
            << ansi(good) + "1002;Ka" + QByteArray(1, '\0') + "bel;9;1;MTR;0;;0;0;;;;;;;;;\r\n"
            << refused("linjen har NUL-tegn.") << QStringList();
    QTest::newRow("price 1e300") << second("1002;Kabel;1e300;1;MTR;0;;0;0;;;;;;;;;\r\n")
                                 << refused("prisen er utenfor tallområdet som kan lagres.")
                                 << QStringList();
    QTest::newRow("price of 20 digits")
            << second("1002;Kabel;99999999999999999999;1;MTR;0;;0;0;;;;;;;;;\r\n")
            << refused("prisen er utenfor tallområdet som kan lagres.") << QStringList();
    QTest::newRow("count 1e20") << second("1002;Kabel;0;1e20;MTR;0;;0;0;;;;;;;;;\r\n")
                                << refused("antallet er utenfor tallområdet som kan lagres.")
                                << QStringList();
    // 100 000 000 times 1 000 000 is 10^14, more than an order can sum, although each number alone
    // fits.
    QTest::newRow("price times count")
            << second("1002;Kabel;100000000;1000000;MTR;0;;0;0;;;;;;;;;\r\n")
            << refused("pris ganger antall er større enn en ordre kan summere.") << QStringList();
    QTest::newRow("VAT code 1e300") << second("1002;Kabel;1;1;MTR;0;;0;1e300;;;;;;;;;\r\n")
                                    << refused("Mva-koden «1e300» er utenfor tallområdet som kan "
                                               "lagres.")
                                    << QStringList();
    // 200 letters against the 128 that producttext holds.
    QTest::newRow("over-long text")
            << second("1002;" + QString(200, QLatin1Char('k')) + ";1;1;MTR;0;;0;0;;;;;;;;;\r\n")
            << refused("feltet producttext er lengre enn 128 tegn.") << QStringList();
    // A complete line with fewer fields than the copy writes is still pasted.
    QTest::newRow("too few fields")
            << ansi(QStringLiteral("1001;Kabel grå;11;2\r\n")) << QString() << kabel;
    // A last record without its line end, short of fields, was cut: nothing is pasted.
    QTest::newRow("cut in the middle")
            << second("1002;Kabel;1;3;MT")
            << "Linje 2 i utklippsfilen: filen slutter midt i linjen, linjen er ikke hel. "
               "Ingenting er lagret."
            << QStringList();
}

void TestClipFiles::badFiles()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, message);
    QFETCH(QStringList, pasted);
    writeFile(ItemsClipFilePath(), bytes);
    openNewOrder();
    // The paste succeeds exactly when no message is expected.
    QCOMPARE(m->PasteItemsFromClipFile().ok(), message.isEmpty());
    // <fil> in the expected text stands for the clip file's path.
    const QString shown = QString(message).replace(QStringLiteral("<fil>"), ItemsClipFilePath());
    QCOMPARE(f->prompt().messages, message.isEmpty() ? QStringList() : QStringList {shown});
    QSqlQuery q(f->db());
    // Rows in insertion order, each one's code, text, price and count joined by "|".
    QVERIFY(q.exec(QStringLiteral("SELECT CONCAT_WS('|', productcode, producttext, price, "
                                  "itemcount) FROM items WHERE orderid=100 ORDER BY id")));
    QStringList rows;
    while (q.next())
        rows << q.value(0).toString();
    QCOMPARE(rows, pasted);
}

void TestClipFiles::nothingToPaste()
{
    // With no clip file, the paste fails with the fixed message rather than a file error.
    QFile::remove(ItemsClipFilePath());
    openNewOrder();
    QVERIFY(!m->PasteItemsFromClipFile());
    QCOMPARE(f->prompt().messages, QStringList {QStringLiteral("Det er ingenting å lime inn")});
}

void TestClipFiles::cutLines_data()
{
    QTest::addColumn<bool>("unholdable");

    QTest::newRow("every line") << false;
    QTest::newRow("a line the file cannot hold") << true;
}

void TestClipFiles::cutLines()
{
    QFETCH(bool, unholdable);
    if (unholdable)
        QVERIFY(f->exec(QStringLiteral("UPDATE items SET producttext='Motstand 10 Ω' WHERE id=2")));
    openOffer();
    // Cutting still reports success when one line has to stay behind.
    QVERIFY(m->CutItemsToClipFile());
    QVERIFY(ItemsCutToClipFile);
    const int written = fileBytes(ItemsClipFilePath()).count('\n');
    const int left =
            f->scalar(QStringLiteral("SELECT COUNT(*) FROM items WHERE offerid=1")).toInt();
    QCOMPARE(written, unholdable ? 6 : 7);
    QCOMPARE(left, unholdable ? 1 : 0);
    // The offer's total drops to 0 only when every line was cut.
    QCOMPARE(value(*f, QStringLiteral("offer"), 1, QStringLiteral("ordertotal")).toDouble() == 0,
             !unholdable);
    if (unholdable) {
        QCOMPARE(f->prompt().messages.size(), 1);
        // The one message names the line left behind by its code and text.
        QVERIFY(f->prompt().messages.first().contains(QStringLiteral("4005 Motstand 10 Ω")));
    } else {
        QVERIFY(f->prompt().messages.isEmpty());
        // Cutting the empty document again keeps what was cut.
        const QByteArray cutLines = fileBytes(ItemsClipFilePath());
        QVERIFY(m->CutItemsToClipFile());
        QCOMPARE(fileBytes(ItemsClipFilePath()), cutLines);
    }
    // Cutting must leave the delete-confirmation setting on.
    QVERIFY(ConfirmItemDelete);
}

void TestClipFiles::orderHead()
{
    // Each head column gets a value the file format must handle: a semicolon in the subject, CR LF
    // in the object text, a decimal weight, a NULL job and a price lock.
    QVERIFY(f->exec(QStringLiteral(
            "UPDATE orders SET companyid=5, external_contact=2, subject='Bad; kjøkken', "
            "payment='14 dager', object_text='Linje 1\\r\\nLinje 2', "
            "deliverycondition='Levert montert', department='Salg', projectid=952, systemid=953, "
            "assetid=0, jobid=NULL, transport='Bring', weight=12.5, volume=40, pricelock=1, "
            "lockedprice=1000.5, pricelocktext='Fast pris', vatcode=1, currency='EUR' WHERE "
            "id=1")));
    openOn(m, m->OrderTable, 1);
    QVERIFY(m->CopyOrderHeader());
    // The delivery address comes from the seed data; line breaks are written as <br>, decimals
    // with a comma, and NULL as an empty field.
    QCOMPARE(fileBytes(OrderHeaderClipFilePath()),
             ansi(QStringLiteral(
                     "5;2;\"Bad; kjøkken\";Fjellheim Bygg AS<br>Sandviksveien 94<br>"
                     "5035 BERGEN;14 dager;Linje 1<br>Linje 2;Levert montert;Salg;952;953;"
                     "0;;Bring;12,5;40;1;1000,5;Fast pris;1;EUR\r\n")));

    // The filter used to open order 1 is cleared before the new row is appended.
    m->OrderTable->setFilterSql(QString());
    QVERIFY(m->OrderTable->append());
    QVERIFY(m->PasteOrderHeader());
    const int copy = m->OrderTable->fieldByName(QStringLiteral("id")).asInteger();
    // The paste went into a new row, not one of the seed orders.
    QVERIFY(copy > 3);
    for (const char *column : {"companyid",         "external_contact", "subject",
                               "deliveryaddress",   "payment",          "object_text",
                               "deliverycondition", "department",       "projectid",
                               "systemid",          "assetid",          "jobid",
                               "transport",         "weight",           "volume",
                               "pricelock",         "lockedprice",      "pricelocktext",
                               "vatcode",           "currency"}) {
        // <=> is null-safe, so the NULL job id matches NULL in the copy.
        const QString sql = QStringLiteral("SELECT COUNT(*) FROM orders a JOIN orders b ON a.id=1 "
                                           "AND b.id=%1 WHERE a.%2<=>b.%2")
                                    .arg(copy)
                                    .arg(QString::fromLatin1(column));
        QVERIFY2(f->scalar(sql).toInt() == 1, column);
    }
}

void TestClipFiles::productCopied()
{
    // cleanup turns this off again.
    RoundPriceToKrone = true;
    QVERIFY(f->exec(QStringLiteral("UPDATE product SET internaltext='Linje 1\\r\\nLinje 2' "
                                   "WHERE id=1")));
    m->TableOpen(m->ProductTable, false, false);
    QVERIFY(m->ProductTable->locate(QStringLiteral("id"), 1));
    QVERIFY(m->CopyProductToClipFile(true));
    // One "column:=value" entry per CR LF, blank parts skipped.
    const QStringList lines =
            TextEncoding::decode(fileBytes(ProductClipFilePath()), TextEncoding::Codec::Windows1252)
                    .split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    // One line per column of the product table, counted through information_schema, so a new
    // column that is not copied fails here.
    QCOMPARE(lines.size(),
             f->scalar(QStringLiteral("SELECT COUNT(*) FROM information_schema.columns WHERE "
                                      "table_schema=DATABASE() AND table_name='product'"))
                     .toInt());
    // The id comes first.
    QCOMPARE(lines.first(), QStringLiteral("id:=1"));
    // Line breaks become <br>, decimals use a comma, a NULL picture is written as NULL, and dates
    // are day.month.year.
    for (const char *line : {"productcode:=1001", "producttext:=Installasjonskabel PFSP 3G1,5 mm²",
                             "internaltext:=Linje 1<br>Linje 2", "cost:=9,8", "real_cost:=6,86",
                             "picture:=NULL", "lastpriceupdate:=01.09.2026", "vendorid2:=PFSP3G15"})
        QVERIFY2(lines.contains(QString::fromUtf8(line)), line);

    // The paste must clear this filter, which is checked after it.
    m->ProductTable->setFilterSql(QStringLiteral("id=1"));
    QVERIFY(m->PasteProductsFromClipFile(false, false));
    // One product pasted shows one card.
    QCOMPARE(cardsShown, 1);
    QVERIFY(m->ProductTable->filterSql().isEmpty());
    const int copy = m->ProductTable->fieldByName(QStringLiteral("id")).asInteger();
    // A new id, beyond the seed products.
    QVERIFY(copy > 44);
    // Without keeping its code, the copy gets the original code with "-Kopi" added.
    QCOMPARE(value(*f, QStringLiteral("product"), copy, QStringLiteral("productcode")).toString(),
             QStringLiteral("1001-Kopi"));
    const char *const same[] = {"producttext",  "internaltext", "EAN",      "piece",
                                "productgroup", "vendor",       "vendorid", "vendorid2",
                                "location",     "locationpos",  "firstsale"};
    for (const char *column : same) {
        const QString sql = QStringLiteral("SELECT COUNT(*) FROM product a JOIN product b ON "
                                           "a.id=1 AND b.id=%1 WHERE a.%2<=>b.%2")
                                    .arg(copy)
                                    .arg(QString::fromLatin1(column));
        QVERIFY2(f->scalar(sql).toInt() == 1, column);
    }
    // Amounts are compared to six decimals between product 1 and its copy.
    const char *const amounts[] = {"cost",       "price",  "real_cost", "discount",
                                   "addpercent", "weight", "instock"};
    for (const char *column : amounts) {
        const QString sql = QStringLiteral("SELECT COUNT(*) FROM product a JOIN product b ON "
                                           "a.id=1 AND b.id=%1 WHERE ROUND(a.%2,6)=ROUND(b.%2,6)")
                                    .arg(copy)
                                    .arg(QString::fromLatin1(column));
        QVERIFY2(f->scalar(sql).toInt() == 1, column);
    }
}

// A copy keeping its code fails on the unique code; the card still shows it.
void TestClipFiles::productKeepingItsCode()
{
    m->TableOpen(m->ProductTable, false, false);
    QVERIFY(m->ProductTable->locate(QStringLiteral("id"), 2));
    QVERIFY(m->CopyProductToClipFile(true));
    // Passing true as the second argument keeps the code, so the insert breaks the unique code and
    // the paste fails with one message.
    QVERIFY(!m->PasteProductsFromClipFile(false, true));
    QCOMPARE(cardsShown, 1);
    QCOMPARE(f->prompt().messages.size(), 1);
    // The new row stays in insert state on the card; cancelling drops it, leaving the 44 products.
    QCOMPARE(m->ProductTable->state(), Dataset::State::Insert);
    m->ProductTable->cancel();
    QCOMPARE(f->scalar(QStringLiteral("SELECT COUNT(*) FROM product")).toInt(), 44);
}

void TestClipFiles::productsOneAfterAnother()
{
    m->TableOpen(m->ProductTable, false, false);
    QVERIFY(m->ProductTable->locate(QStringLiteral("id"), 1));
    // true starts a new file; false then adds product 2 after product 1.
    QVERIFY(m->CopyProductToClipFile(true));
    QVERIFY(m->ProductTable->locate(QStringLiteral("id"), 2));
    QVERIFY(m->CopyProductToClipFile(false));
    // With all, both products are pasted, each with its own card and a -Kopi code.
    QVERIFY(m->PasteProductsFromClipFile(true, false));
    QCOMPARE(cardsShown, 2);
    QCOMPARE(f->scalar(QStringLiteral("SELECT COUNT(*) FROM product WHERE productcode IN "
                                      "('1001-Kopi','1002-Kopi')"))
                     .toInt(),
             2);
    // Without "all" only the first.
    QVERIFY(f->exec(QStringLiteral("DELETE FROM product WHERE productcode LIKE '%-Kopi'")));
    // Re-reads the table after its rows were deleted through SQL.
    m->ProductTable->refresh();
    // Without all, only the first product in the file is pasted.
    QVERIFY(m->PasteProductsFromClipFile(false, false));
    QCOMPARE(f->scalar(QStringLiteral("SELECT COUNT(*) FROM product WHERE productcode LIKE "
                                      "'%-Kopi'"))
                     .toInt(),
             1);
}

void TestClipFiles::productCardNotThereYet()
{
    // With no card to show, the paste still succeeds and tells the user the card is not available
    // yet.
    ShowProductCardHook = nullptr;
    m->TableOpen(m->ProductTable, false, false);
    // Copies whichever row the freshly opened table is on.
    QVERIFY(m->CopyProductToClipFile(true));
    QVERIFY(m->PasteProductsFromClipFile(false, false));
    QCOMPARE(f->prompt().messages, QStringList {Prompt::notAvailableYetText()});
}

bool TestClipFiles::setColumns(const QString &table, int id, const QStringList &columns,
                               const QString &value)
{
    // One "column=?" per column, each bound to the same value, followed by the id.
    QStringList sets;
    for (const QString &c : columns)
        sets << c + QStringLiteral("=?");
    QSqlQuery q(f->db());
    q.prepare(
            QStringLiteral("UPDATE %1 SET %2 WHERE id=?").arg(table, sets.join(QLatin1Char(','))));
    for (int i = 0; i < columns.size(); ++i)
        q.addBindValue(value);
    q.addBindValue(id);
    // True only when the update ran and affected exactly one row.
    return q.exec() && q.numRowsAffected() == 1;
}

QString TestClipFiles::text(const QString &table, const QString &where, const QString &column)
{
    // IFNULL makes a NULL column read as "", so an empty value compares equal whether it is stored
    // as null or empty.
    return f->scalar(QStringLiteral("SELECT IFNULL(%1,'') FROM %2 WHERE %3")
                             .arg(column, table, where))
            .toString();
}

void TestClipFiles::awkwardValuesRoundTrip_data()
{
    QTest::addColumn<QString>("value");

    QTest::newRow("inch mark") << QStringLiteral("\"");
    QTest::newRow("three quarter inch") << QStringLiteral("3/4\"");
    QTest::newRow("semicolon") << QStringLiteral(";");
    QTest::newRow("CR LF") << QStringLiteral("\r\n");
    QTest::newRow("leading quote") << QStringLiteral("\"tykk");
    QTest::newRow("empty") << QString();
}

// The value in every text column of a line, an order head and a product, copied and pasted:
// each comes back as it was, and no later field moves.
void TestClipFiles::awkwardValuesRoundTrip()
{
    QFETCH(QString, value);

    const QStringList itemTexts = {"productcode",   "producttext", "piece",  "mark",       "serial",
                                   "customerorder", "from_pos",    "to_pos", "to_location"};
    QVERIFY(setColumns(QStringLiteral("items"), 3, itemTexts, value));
    openOffer();
    QVERIFY(m->ItemsQuery->locate(QStringLiteral("id"), 3));
    QVERIFY(m->CopyItemsToClipFile(false, false));
    openNewOrder();
    QVERIFY(m->PasteItemsFromClipFile());
    QCOMPARE(f->scalar(QStringLiteral("SELECT COUNT(*) FROM items WHERE orderid=100")).toInt(), 1);
    for (const QString &column : itemTexts)
        QVERIFY2(text(QStringLiteral("items"), QStringLiteral("orderid=100"), column) == value,
                 qPrintable(column));
    // The numbers after the texts are still 523, 4, 307.5 and 0.25, so no text moved a later
    // field.
    QCOMPARE(f->scalar(QStringLiteral("SELECT CONCAT_WS('|', price+0, itemcount+0, cost+0, "
                                      "weight+0) FROM items WHERE orderid=100"))
                     .toString(),
             QStringLiteral("523|4|307.5|0.25"));

    const QStringList headTexts = {"subject",     "deliveryaddress",   "payment",
                                   "object_text", "deliverycondition", "department",
                                   "transport",   "pricelocktext",     "currency"};
    // The same check for the head of order 1, pasted into an appended order.
    QVERIFY(setColumns(QStringLiteral("orders"), 1, headTexts, value));
    openOn(m, m->OrderTable, 1);
    QVERIFY(m->CopyOrderHeader());
    m->OrderTable->setFilterSql(QString());
    QVERIFY(m->OrderTable->append());
    QVERIFY(m->PasteOrderHeader());
    const QString copy = QStringLiteral("id=%1").arg(
            m->OrderTable->fieldByName(QStringLiteral("id")).asInteger());
    for (const QString &column : headTexts)
        QVERIFY2(text(QStringLiteral("orders"), copy, column) == value, qPrintable(column));

    const QStringList productTexts = {"producttext", "internaltext", "piece", "location",
                                      "vendorid2"};
    // productcode is not among the columns set, so the copy's code must still come out as
    // 1001-Kopi.
    QVERIFY(setColumns(QStringLiteral("product"), 1, productTexts, value));
    m->TableOpen(m->ProductTable, false, false);
    QVERIFY(m->ProductTable->locate(QStringLiteral("id"), 1));
    QVERIFY(m->CopyProductToClipFile(true));
    QVERIFY(m->PasteProductsFromClipFile(false, false));
    const QString product = QStringLiteral("id=%1").arg(
            m->ProductTable->fieldByName(QStringLiteral("id")).asInteger());
    QCOMPARE(text(QStringLiteral("product"), product, QStringLiteral("productcode")),
             QStringLiteral("1001-Kopi"));
    for (const QString &column : productTexts)
        QVERIFY2(text(QStringLiteral("product"), product, column) == value, qPrintable(column));
}

void TestClipFiles::productPasteAllOrNothing_data()
{
    QTest::addColumn<bool>("all");
    QTest::addColumn<bool>("garbage"); // else three products, the third priced "tjue"
    QTest::addColumn<int>("pasted");

    // With all, the bad third product is reached, so none are added although the first two are
    // valid.
    QTest::newRow("all, the third not a number") << true << false << 0;
    // Without all, only the first product is pasted, and the bad third does not stop it.
    QTest::newRow("one, the third not a number") << false << false << 1;
    // A file with no field lines adds nothing in either mode.
    QTest::newRow("all, no field lines") << true << true << 0;
    QTest::newRow("one, no field lines") << false << true << 0;
}

// Every product to paste is checked before the first is added: a bad one adds none.
void TestClipFiles::productPasteAllOrNothing()
{
    QFETCH(bool, all);
    QFETCH(bool, garbage);
    QFETCH(int, pasted);
    const QString path = ProductClipFilePath();
    QString expected;
    m->TableOpen(m->ProductTable, false, false);
    if (garbage) {
        writeFile(path, QByteArray("dette er ingen vare\r\nbare tull\r\n"));
        expected = QStringLiteral("Feil i utklippsfilen %1, linje 1: «dette er ingen vare» er "
                                  "ingen linje av formen felt:=verdi. Ingen varer er lagt inn.")
                           .arg(path);
    } else {
        // Three products are copied, the first starting the file and the next two appended.
        for (int id = 1; id <= 3; ++id) {
            QVERIFY(m->ProductTable->locate(QStringLiteral("id"), id));
            QVERIFY(m->CopyProductToClipFile(id == 1));
        }
        QList<QByteArray> lines = fileBytes(path).split('\n');
        int third = -1;
        // Finds the third "price:=" line, which is product 3's price.
        for (int i = 0, seen = 0; i < lines.size() && third < 0; ++i) {
            if (lines[i].startsWith("price:=") && ++seen == 3)
                third = i;
        }
        QVERIFY(third > 0);
        // Keeps the "\r" so the line still ends in CR LF after the join.
        lines[third] = "price:=tjue\r";
        writeFile(path, lines.join('\n'));
        // Line numbers start at 1, so the message names the index plus one.
        expected = QStringLiteral("Feil i utklippsfilen %1, linje %2: price: 'tjue' er ikke et "
                                  "gyldig tall. Ingen varer er lagt inn.")
                           .arg(path)
                           .arg(third + 1);
    }
    const bool ok = m->PasteProductsFromClipFile(all, false).ok();
    QCOMPARE(ok, pasted > 0);
    QCOMPARE(f->prompt().messages, pasted > 0 ? QStringList() : QStringList {expected});
    // The 44 seed products plus those pasted.
    QCOMPARE(f->scalar(QStringLiteral("SELECT COUNT(*) FROM product")).toInt(), 44 + pasted);
    // One card for each product pasted, and none when the paste is refused.
    QCOMPARE(cardsShown, pasted);
}

// No widgets are shown, so the tests run under QTEST_GUILESS_MAIN with a QCoreApplication.
QTEST_GUILESS_MAIN(TestClipFiles)
#include "tst_clipfiles.moc"
