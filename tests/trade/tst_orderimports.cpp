/*
 * Runs the order-import functions against a fresh DataModuleFixture database for each test. init
 * puts order 100 in place with one line, opens it as the current order and writes the labour
 * settings that the hour and work imports read; cleanup clears the global current ids and drops
 * the fixture. Each test calls one import, then reads the results straight from the items and
 * calendar tables through orderLines, scalar or a QSqlQuery. It also checks the prompt messages
 * and questions the fixture records, and queues yes/no answers in advance where an import may ask.
 */
#include "DataModuleFixture.h"
#include "TestDatabase.h"
#include "TradeTestSupport.h"

#include "core/DataUnit.h"
#include "core/ProgramLog.h"
#include "core/SettingsStore.h"
#include "platform/Dataset.h"
#include "platform/Prompt.h"
#include "trade/OrderImports.h"

#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

using namespace TradeTest;

// Lines into order 100 from elsewhere: Inventor parts lists (tests/data/inventor-*.csv), the
// lines of its purchase order 500, time registrations and the products' work content. The
// order starts with one line: 2001 × 3.
class TestOrderImports : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void inventor_data();
    void inventor();
    void inventorFileMissing();
    void inventorPackagesAskOnce_data();
    void inventorPackagesAskOnce();
    void purchaseLinesTwice();
    void noPurchases();
    void costsFromPurchases();
    void hoursToOrder_data();
    void hoursToOrder();
    void hoursFromCalendar();
    void estimatedHours();
    void workLines();

private:
    // "code|count|line code|from_pos|text" of the order's lines, by id.
    QStringList orderLines();
    // Inserts a calendar row for user 2 over a fixed eight-hour span with subject "Montering",
    // using the given type, status, read_order and hours, hours_50 and hours_100 values, and
    // returns the id insertRow gives back; orderId defaults to 100, the order init opens.
    int calendarRow(int timetype, int status, int readOrder, double hours, double h50, double h100,
                    int orderId = 100);

    // Owns the test database for one test; created in init and destroyed in cleanup.
    std::unique_ptr<DataModuleFixture> f;
    // Borrowed from f; set to null in cleanup before f is reset, so it never points into a
    // destroyed fixture.
    TDatabaseModule *m = nullptr;
};

namespace {
// Joins the directory named by BV_TEST_DATA with the file name; when that variable is unset the
// result starts at "/" followed by the name.
QString dataFile(const char *name)
{
    return qEnvironmentVariable("BV_TEST_DATA") + QLatin1Char('/') + QLatin1String(name);
}
} // namespace

void TestOrderImports::init()
{
    f = std::make_unique<DataModuleFixture>();
    // Stops the test with the fixture's own error text when the database could not be set up.
    QVERIFY2(f->isValid(), qPrintable(f->error()));
    m = f->module();
    insertRow(*f, QStringLiteral("orders"),
              {{"id", 100}, {"ordernumber", 9100}, {"status", QStringLiteral("Pågående")}});
    // The 2001 × 3 seed line: orderLines starts with this one entry, and purchaseLinesTwice relies
    // on it matching its first purchase line.
    insertLine(*f, QStringLiteral("orderid"), 100, {100, 3, 0, 0, 50, 0},
               {{"productcode", "2001"}, {"producttext", "Stikk"}, {"piece", "STK"}});
    // The imports work on the open order, so the order table, CurrentOrderId and the document
    // items are all set to 100 before any test calls them.
    openOn(m, m->OrderTable, 100);
    CurrentOrderId = 100;
    m->OpenDocumentItems(QStringLiteral("order"), 100);
    m->TableOpen(m->ProductTable, false, false);
    // hoursToOrder expects 650 and 900 as line prices from these settings, and workLines expects
    // "400,5" back as a cost of 400.5.
    RegWriteString(QStringLiteral("Arbeid_Varenummer"), QStringLiteral("ARB"));
    RegWriteString(QStringLiteral("Arbeid_Timepris"), QStringLiteral("650"));
    RegWriteString(QStringLiteral("Arbeid_Kostpris"), QStringLiteral("400,5"));
    RegWriteString(QStringLiteral("Arbeid_Varenummer50"), QStringLiteral("ARB50"));
    RegWriteString(QStringLiteral("Arbeid_Timepris_50"), QStringLiteral("900"));
    RegWriteString(QStringLiteral("Arbeid_Kostpris50"), QStringLiteral("500"));
    // Left empty, so in the "overtime apart" row of hoursToOrder the third line gets no product
    // code, and its code column is expected to hold the first word of the line text.
    RegWriteString(QStringLiteral("Arbeid_Varenummer100"), QString());
    RegWriteString(QStringLiteral("Arbeid_Timepris_100"), QStringLiteral("1200"));
    RegWriteString(QStringLiteral("Arbeid_Kostpris100"), QStringLiteral("600"));
    // Off by default; only hoursToOrder sets it, row by row.
    RegWriteBool(QStringLiteral("Arbeid_FakturerOvertid"), false);
}

void TestOrderImports::cleanup()
{
    // The current ids are globals, so they are reset here or the next test would start on a stale
    // order or project.
    CurrentOrderId = 0;
    CurrentProjectId = 0;
    m = nullptr;
    f.reset();
}

QStringList TestOrderImports::orderLines()
{
    QSqlQuery q(f->db());
    // Ordered by id, so lines an import adds come after the existing ones and tests can compare
    // with before + added.
    q.exec(QStringLiteral("SELECT productcode, itemcount, customerorder, from_pos, producttext "
                          "FROM items WHERE orderid=100 ORDER BY id"));
    QStringList lines;
    while (q.next())
        lines << QStringList {q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                              q.value(3).toString(), q.value(4).toString()}
                         .join(QLatin1Char('|'));
    return lines;
}

int TestOrderImports::calendarRow(int timetype, int status, int readOrder, double hours, double h50,
                                  double h100, int orderId)
{
    return insertRow(*f, QStringLiteral("calendar"),
                     {{"timetype", timetype},
                      {"status", status},
                      {"read_order", readOrder},
                      {"hours", hours},
                      {"hours_50", h50},
                      {"hours_100", h100},
                      {"orderid", orderId},
                      {"userid", 2},
                      {"subject", QStringLiteral("Montering")},
                      {"time_from", QDateTime(QDate(2026, 12, 3), QTime(8, 0))},
                      {"time_to", QDateTime(QDate(2026, 12, 3), QTime(16, 0))}});
}

// Each row names either a file under the test data directory or, in bytes, the exact content
// written to a temporary file; added lists the lines that must be appended, in orderLines form,
// and message the one warning expected, empty when the import must succeed.
void TestOrderImports::inventor_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QByteArray>("bytes"); // when set, the file's content in place of the file
    QTest::addColumn<QStringList>("added");
    QTest::addColumn<QString>("message");
    // 1001 is sold in metres (the length), 2001 by the piece (the count); X-ÆØÅ-1 is unknown.
    const QStringList parts = {
            "1001|2.5|5|PFSP3G15|Installasjonskabel PFSP 3G1,5 mm²",
            "2001|3|6|EL-1321|Stikkontakt 2-polet jordet innfelt hvit",
            "X-ÆØÅ-1|1|7|X-ÆØÅ-1|Ukjent del æøå",
    };
    const QByteArray none;
    QTest::newRow("UTF-8") << "inventor-utf8.csv" << none << parts << QString();
    // The same expected parts as the UTF-8 row, so this file must decode to the same letters.
    QTest::newRow("Windows-1252") << "inventor-1252.csv" << none << parts << QString();
    // A file with only one line adds nothing and still counts as success, with no message.
    QTest::newRow("one line only") << "inventor-oneline.csv" << none << QStringList() << QString();
    QTest::newRow("bad count")
            << "inventor-badcount.csv" << none << QStringList()
            << "Linje 3 i filen: 'to' er ikke et gyldig tall. Ingenting er lagret.";
    QTest::newRow("over-long text")
            << "inventor-overlong.csv" << none << QStringList()
            << "Linje 2 i filen: Varetekst er lengre enn 128 tegn. Ingenting er lagret.";

    // The UTF-16 rows re-encode this file's text, so their expected lines are parts as well.
    QFile utf8(dataFile("inventor-utf8.csv"));
    QVERIFY(utf8.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(utf8.readAll());
    const QString head = QStringLiteral("Pos;Antall;Mengde;Delenummer;Varenummer;Beskrivelse\r\n"
                                        "5;2;2.5 m;1001;;Kabel i meter\r\n");
    QTest::newRow("UTF-16 LE with mark")
            << "" << EncodeEditedText(text, EditedTextEncoding::Utf16LE) << parts << QString();
    QTest::newRow("UTF-16 BE with mark")
            << "" << EncodeEditedText(text, EditedTextEncoding::Utf16BE) << parts << QString();
    // Dropping the first two bytes removes the byte-order mark; the remaining UTF-16 bytes then
    // contain NUL bytes, and the file is refused rather than read.
    QTest::newRow("UTF-16 without mark")
            << "" << EncodeEditedText(text, EditedTextEncoding::Utf16LE).mid(2) << QStringList()
            << "Linje 2 i filen: linjen har NUL-tegn (filen kan være i et tegnsett som ikke kan "
               "leses). Ingenting er lagret.";
    // UTF-8 letters with bytes that are not UTF-8: refused whole, never read as Windows-1252.
    QTest::newRow("UTF-8 and a Windows-1252 line")
            << ""
            << (head + QStringLiteral("6;3;3;2001;2001;Stikk æøå\r\n")).toUtf8() +
                    QStringLiteral("7;1;1;X;X;Rør\r\n").toLatin1()
            << QStringList()
            << QStringLiteral("Kan ikke lese filen <fil>: den har både UTF-8-tegn og tegn som ikke "
                              "er UTF-8 (det første på linje 4), og kan ikke leses uten at "
                              "teksten blir feil. Ingenting er lest inn.");
    // A single NUL byte inside one field is enough to refuse the whole file.
    QTest::newRow("NUL in a field")
            << "" << head.toUtf8() + "6;3;3;2001;20" + QByteArray(1, '\0') + "01;Stikk\r\n"
            << QStringList()
            << "Linje 3 i filen: linjen har NUL-tegn (filen kan være i et tegnsett som ikke kan "
               "leses). Ingenting er lagret.";
    // A count too large to store is refused, naming its line, and nothing is written.
    QTest::newRow("count of 20 digits")
            << "" << (head + "6;99999999999999999999;3;2001;2001;Stikk\r\n").toUtf8()
            << QStringList()
            << "Linje 3 i filen: antallet er utenfor tallområdet som kan lagres. Ingenting er "
               "lagret.";
    // 1e12 parses as a count; the refusal comes from multiplying it by 2001's price.
    QTest::newRow("count times price")
            << "" << (head + "6;1e12;3;2001;2001;Stikk\r\n").toUtf8() << QStringList()
            << "Linje 3 i filen: pris ganger antall er større enn en ordre kan summere. "
               "Ingenting er lagret.";
    const QString cut = QStringLiteral("Linje 4 i filen: filen slutter midt i linjen, linjen "
                                       "er ikke hel. Ingenting er lagret.");
    QTest::newRow("cut in the middle")
            << "" << (head + "6;").toUtf8() << QStringList() << cut.mid(0, 6) + "3" + cut.mid(7);
    // The last record cut after its part number: it would read as product "20".
    QTest::newRow("cut last record")
            << "" << (head + "6;3;3;2001;2001;Stikk\r\n2;2;2;20").toUtf8() << QStringList() << cut;
    // A whole last line without "\r\n" is still read. The expected lines are parts 0 and 1, not
    // head's "Kabel i meter" text, so for known products the text and from_pos come from the
    // product table. The count for 1001 is 2.5, taken from the third column ("2.5 m") rather than
    // from 2.
    QTest::newRow("good last line without line end")
            << "" << (head + "6;3;3;2001;2001;Stikk").toUtf8()
            << QStringList {parts.at(0), parts.at(1)} << QString();
}

void TestOrderImports::inventor()
{
    QFETCH(QString, file);
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, added);
    QFETCH(QString, message);
    // The temporary directory lives until the test returns, so the written file is still there
    // while the import reads it.
    QTemporaryDir dir;
    // In byte rows file is empty, and this path is replaced below.
    QString path = dataFile(file.toLatin1().constData());
    if (!bytes.isEmpty()) {
        path = dir.filePath(QStringLiteral("deler.csv"));
        QFile out(path);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(bytes);
    }
    // A filter the user might have on the product list; the test checks at the end that the import
    // leaves it unchanged.
    m->ProductTable->setFilterSql(QStringLiteral("productgroup='KABEL'"));
    const QStringList before = orderLines();
    // A refused file must leave these checksums equal, so nothing may be written in part.
    const QStringList sums = f->tableChecksums();
    const Result r = ImportInventorParts(*m, path);
    // Success exactly when no message is expected.
    QCOMPARE(bool(r), message.isEmpty());
    if (!message.isEmpty())
        QCOMPARE(f->tableChecksums(), sums);
    // Refused or not, the order's lines must be the old ones followed only by added.
    QCOMPARE(orderLines(), before + added);
    // "<fil>" in the expected text stands for the path actually used.
    QCOMPARE(f->prompt().messages,
             message.isEmpty()
                     ? QStringList()
                     : QStringList {QString(message).replace(QStringLiteral("<fil>"), path)});
    // A refused file shows as the Cordel and version-4 imports show theirs.
    QVERIFY(std::all_of(f->prompt().kinds.cbegin(), f->prompt().kinds.cend(),
                        [](MessageKind k) { return k == MessageKind::Warning; }));
    QVERIFY(f->prompt().questions.isEmpty());
    // The product list keeps the user's filter.
    QCOMPARE(m->ProductTable->filterSql(), QStringLiteral("productgroup='KABEL'"));
    // The open items dataset must show as many rows as the table holds, so the view is refreshed
    // after the import.
    QCOMPARE(m->ItemsQuery->recordCount(), before.size() + added.size());
}

void TestOrderImports::inventorFileMissing()
{
    const Result r = ImportInventorParts(*m, dataFile("inventor-finnes-ikke.csv"));
    QVERIFY(!r);
    QCOMPARE(f->prompt().messages.size(), 1);
    // Only the start of the message is fixed; the rest carries the path.
    QVERIFY(f->prompt().messages.first().startsWith(QStringLiteral("Feil under åpning av ")));
    // Nothing is added beyond the seed line.
    QCOMPARE(orderLines().size(), 1);
}

void TestOrderImports::inventorPackagesAskOnce_data()
{
    QTest::addColumn<bool>("split");
    QTest::addColumn<int>("lines");
    // Split: PAKKE-BAD's nine parts, 2007 has none; else one line per package.
    QTest::newRow("split") << true << 1 + 9 + 1;
    // The seed line plus three package lines.
    QTest::newRow("kept") << false << 1 + 3;
}

void TestOrderImports::inventorPackagesAskOnce()
{
    QFETCH(bool, split);
    QFETCH(int, lines);
    QVERIFY(f->exec(QStringLiteral("UPDATE product SET recalc_id=1 WHERE productcode='2007'")));
    // Only one answer is queued: the question must come exactly once, however many packages the
    // file holds.
    f->prompt().yesNoAnswers = {split};
    QVERIFY(ImportInventorParts(*m, dataFile("inventor-packages.csv")));
    QCOMPARE(f->prompt().questions,
             QStringList {QStringLiteral("Vil du splitte opp pakken i varelinjer")});
    QCOMPARE(orderLines().size(), lines);
    // The last line of each entry carries the file's line code.
    QCOMPARE(orderLines().last().section(QLatin1Char('|'), 2, 2), QStringLiteral("3"));
}

void TestOrderImports::purchaseLinesTwice()
{
    insertRow(*f, QStringLiteral("po"), {{"id", 500}, {"ordernumber", 77}, {"orderid", 100}});
    // Same code and count as the seed line, so it is not imported again.
    insertLine(*f, QStringLiteral("poid"), 500, {100, 3, 0, 0, 42, 0},
               {{"productcode", "2001"}, {"serial", "S-9"}});
    // The imported line must carry this to_location and 9.8 as its cost, as the count query below
    // checks.
    insertLine(*f, QStringLiteral("poid"), 500, {16, 25, 0, 0, 9.8, 0},
               {{"productcode", "1002"}, {"to_location", "Bod"}});
    int added = -1;
    QVERIFY(AddLinesFromPurchases(*m, &added));
    QCOMPARE(added, 1); // 2001 × 3 is on the order already
    // Only code and count are filled: no line code, from_pos or text.
    QCOMPARE(orderLines().last(), QStringLiteral("1002|25|||"));
    QCOMPARE(f->scalar(QStringLiteral("SELECT COUNT(*) FROM items WHERE orderid=100 AND "
                                      "mark='IMPORT INNKJØP' AND to_location='Bod' AND cost=9.8"))
                     .toInt(),
             1);
    // A second run adds nothing, because lines already brought in are recognised.
    QVERIFY(AddLinesFromPurchases(*m, &added));
    QCOMPARE(added, 0);
    // A changed purchase count comes in as a line of its own.
    QVERIFY(f->exec(QStringLiteral("UPDATE items SET itemcount=30 WHERE poid=500 AND "
                                   "productcode='1002'")));
    // Once the purchase count is 30, the imported 1002 × 25 no longer matches it, so one more line
    // comes in: seed, 1002 × 25 and 1002 × 30.
    QVERIFY(AddLinesFromPurchases(*m, &added));
    QCOMPARE(added, 1);
    QCOMPARE(orderLines().size(), 3);
    QVERIFY(f->prompt().messages.isEmpty());
}

void TestOrderImports::noPurchases()
{
    // Both calls fail on an order with no purchase orders, and each adds the same message once.
    QVERIFY(!AddLinesFromPurchases(*m));
    QVERIFY(!UpdateCostsFromPurchases(*m));
    QCOMPARE(f->prompt().messages,
             QStringList(2, QStringLiteral("Det er ikke innkjøp på denne ordre.")));
    QCOMPARE(orderLines().size(), 1);
}

void TestOrderImports::costsFromPurchases()
{
    insertRow(*f, QStringLiteral("po"), {{"id", 500}, {"ordernumber", 77}, {"orderid", 100}});
    insertRow(*f, QStringLiteral("po"), {{"id", 501}, {"ordernumber", 78}, {"orderid", 100}});
    insertLine(*f, QStringLiteral("poid"), 501, {1, 1, 0, 0, 37.5, 0}, {{"productcode", "2001"}});
    insertLine(*f, QStringLiteral("poid"), 500, {1, 1, 0, 0, 12, 0}, {{"productcode", "9999"}});
    // The cost comes from purchase order 501 although 500 is also on the order; 500 holds only
    // 9999, which has no order line.
    QVERIFY(UpdateCostsFromPurchases(*m));
    QCOMPARE(f->scalar(QStringLiteral("SELECT cost FROM items WHERE orderid=100")).toDouble(),
             37.5);
}

// Each row becomes a calendar row with 7, 2 and 1 in hours, hours_50 and hours_100, on order 55,
// and is transferred with mark "M".
void TestOrderImports::hoursToOrder_data()
{
    QTest::addColumn<int>("timetype");
    QTest::addColumn<int>("status");
    QTest::addColumn<int>("readOrder");
    QTest::addColumn<bool>("apart");
    QTest::addColumn<int>("currentOrder");
    QTest::addColumn<QStringList>("lines"); // code|count|price of the new lines
    QTest::addColumn<int>("markedOrder"); // the row's orderid afterwards (-1: not marked)
    const QString text = QStringLiteral("03.12.2026 Arbeid (IL) Montering");
    // Overtime not billed apart: 7 + 2 + 1 = 10 hours on one ARB line at 650.
    QTest::newRow("work, all hours on one line")
            << 1 << 20 << 0 << false << 100 << QStringList {"ARB|10|650"} << 100;
    // Apart: each column gets its own line, 7 at 650, 2 at 900 under ARB50, and 1 at 1200 with no
    // product code set.
    QTest::newRow("work, overtime apart")
            << 1 << 20 << 0 << true << 100
            << QStringList {"ARB|7|650", "ARB50|2|900", "03.12.2026|1|1200"} << 100;
    // timetype 3 gets one line even with the setting on.
    QTest::newRow("project extra, overtime not apart")
            << 3 << 20 << 0 << true << 100 << QStringList {"ARB|10|650"} << 100;
    QTest::newRow("code 11") << 11 << 20 << 0 << false << 100 << QStringList {"ARB|10|650"} << 100;
    // This row and the three after it add nothing and leave read_order as it was.
    QTest::newRow("absence") << 16 << 20 << 0 << false << 100 << QStringList() << -1;
    QTest::newRow("calendar entry") << 0 << 20 << 0 << false << 100 << QStringList() << -1;
    QTest::newRow("not done") << 1 << 10 << 0 << false << 100 << QStringList() << -1;
    QTest::newRow("already transferred") << 1 << 20 << 1 << false << 100 << QStringList() << -1;
    // With no current order the line still comes in and the row keeps orderid 55; in the other
    // transferring rows it becomes 100.
    QTest::newRow("no current order keeps orderid")
            << 1 << 20 << 0 << false << 0 << QStringList {"ARB|10|650"} << 55;
    Q_UNUSED(text);
}

void TestOrderImports::hoursToOrder()
{
    QFETCH(int, timetype);
    QFETCH(int, status);
    QFETCH(int, readOrder);
    QFETCH(bool, apart);
    QFETCH(int, currentOrder);
    QFETCH(QStringList, lines);
    QFETCH(int, markedOrder);
    RegWriteBool(QStringLiteral("Arbeid_FakturerOvertid"), apart);
    const int id = calendarRow(timetype, status, readOrder, 7, 2, 1, 55);
    openOn(m, m->CalendarTable, id);
    CurrentOrderId = currentOrder;
    int added = -1;
    // The calendar table is positioned on the new row just before the call.
    QVERIFY(AddHoursToOrder(*m, QStringLiteral("M"), &added));
    QCOMPARE(added, lines.size());
    QSqlQuery q(f->db());
    // Found by piece and mark, not by orderid, so lines are found even when no order is current.
    q.exec(QStringLiteral("SELECT productcode, itemcount, price, producttext, itemdelivered, "
                          "piece, mark FROM items WHERE piece='TIM' AND mark='M' ORDER BY id"));
    QStringList got;
    while (q.next()) {
        got << QStringList {q.value(0).toString(), q.value(1).toString(), q.value(2).toString()}
                        .join(QLatin1Char('|'));
        // Each hour line is recorded as delivered in full.
        QCOMPARE(q.value(4).toDouble(), q.value(1).toDouble());
        QCOMPARE(q.value(6).toString(), QStringLiteral("M"));
        QVERIFY(q.value(3).toString().startsWith(
                QStringLiteral("03.12.2026 Arbeid (IL) Montering")));
    }
    QCOMPARE(got, lines);
    const QVariant read =
            f->scalar(QStringLiteral("SELECT read_order FROM calendar WHERE id=%1").arg(id));
    // Rows that are skipped keep their read_order; transferred rows get 1 and, when an order is
    // current, its id.
    if (markedOrder < 0) {
        QCOMPARE(read.toInt(), readOrder);
    } else {
        QCOMPARE(read.toInt(), 1);
        QCOMPARE(f->scalar(QStringLiteral("SELECT orderid FROM calendar WHERE id=%1").arg(id))
                         .toInt(),
                 markedOrder);
    }
}

void TestOrderImports::hoursFromCalendar()
{
    // Of the five rows, only this one and the next qualify for order 100: done, not yet read, and
    // of a type that transfers.
    calendarRow(1, 20, 0, 4, 0, 0);
    calendarRow(3, 20, 0, 2, 0, 0);
    calendarRow(1, 20, 1, 8, 0, 0); // transferred before
    calendarRow(16, 20, 0, 8, 0, 0); // absence
    calendarRow(1, 20, 0, 8, 0, 0, 101); // another order
    int added = -1;
    QVERIFY(AddHoursFromCalendar(*m, &added));
    QCOMPARE(added, 2);
    // Three: the two just transferred and the one marked before; the absence row stays unread.
    QCOMPARE(f->scalar(QStringLiteral(
                               "SELECT COUNT(*) FROM calendar WHERE orderid=100 AND read_order=1"))
                     .toInt(),
             3);
    QVERIFY(f->prompt().messages.isEmpty());
    // Nothing left: told, nothing added.
    QVERIFY(AddHoursFromCalendar(*m, &added));
    QCOMPARE(added, 0);
    // A run that finds nothing still succeeds, but tells the user.
    QCOMPARE(f->prompt().messages,
             QStringList {QStringLiteral(
                     "Ingen timer å overføre (ved henting av timer fra kalender).")});
    // A rate that is no number stops before anything is written.
    calendarRow(1, 20, 0, 4, 0, 0);
    RegWriteString(QStringLiteral("Arbeid_Timepris"), QStringLiteral("mye"));
    // The call fails and the new row is not marked, so the count stays 3.
    QVERIFY(!AddHoursFromCalendar(*m, &added));
    QCOMPARE(f->scalar(QStringLiteral(
                               "SELECT COUNT(*) FROM calendar WHERE orderid=100 AND read_order=1"))
                     .toInt(),
             3);
}

void TestOrderImports::estimatedHours()
{
    // The empty-code line × 5 adds nothing to the sum.
    insertLine(*f, QStringLiteral("orderid"), 100, {1, 2, 0, 0, 1, 0}, {{"productcode", "2010"}});
    insertLine(*f, QStringLiteral("orderid"), 100, {1, 5, 0, 0, 1, 0}, {{"productcode", ""}});
    // Reopened so the module sees the lines inserted straight into the table.
    m->OpenDocumentItems(QStringLiteral("order"), 100);
    // One yes answer is queued for the import.
    f->prompt().yesNoAnswers = {true};
    QVERIFY(AddEstimatedHours(*m));
    // 3 × 0.5 + 2 × 2
    QCOMPARE(f->scalar(QStringLiteral("SELECT volume FROM orders WHERE id=100")).toDouble(), 5.5);
}

void TestOrderImports::workLines()
{
    // 1001 × 2 is added after the seed line, so its id is higher.
    insertLine(*f, QStringLiteral("orderid"), 100, {1, 2, 0, 0, 1, 0}, {{"productcode", "1001"}});
    m->OpenDocumentItems(QStringLiteral("order"), 100);
    f->prompt().yesNoAnswers = {true};
    // One ARB line per order line, holding its hours and the ARB price and cost settings.
    QVERIFY(AddWorkLines(*m));
    // 1001 has no work content: a line of 0 hours all the same, as the register says.
    QSqlQuery q(f->db());
    // Ordered by id, so the expected order shows the sequence in which the work lines were
    // written. The 1001 line comes first although its order line was added later; 1.5 is 2001's 3
    // × 0.5, and 400.5 is the "400,5" setting.
    q.exec(QStringLiteral("SELECT itemcount, price, cost, producttext FROM items WHERE "
                          "productcode='ARB' ORDER BY id"));
    QStringList got;
    while (q.next())
        got << q.value(0).toString() + QLatin1Char('|') + q.value(1).toString() + QLatin1Char('|') +
                        q.value(2).toString() + QLatin1Char('|') + q.value(3).toString();
    // In the order the lines show.
    QCOMPARE(got,
             (QStringList {"0|650|400.5|Arbeid på varenummer 1001",
                           "1.5|650|400.5|Arbeid på varenummer 2001"}));
    // Again: added again.
    f->prompt().yesNoAnswers = {true};
    // A second run adds two more, so 4 ARB lines in all; existing work lines are not checked for.
    QVERIFY(AddWorkLines(*m));
    QCOMPARE(
            f->scalar(QStringLiteral("SELECT COUNT(*) FROM items WHERE productcode='ARB'")).toInt(),
            4);
}

QTEST_MAIN(TestOrderImports)
#include "tst_orderimports.moc"
