/*
 * Checks the order, equipment and project resource plans on rows that init inserts into a fresh
 * fixture: two assets, two projects with parts, a company, three orders, calendar entries and
 * purchases. The plan's first day is fixed and landscape is forced. Each test switches on stored
 * plan options, opens the table the plan reads with a filter, runs the layout at 300 dpi through
 * run, and asserts the texts, colours and millimetre positions in the recording. Several tests
 * also check that the print leaves the filters and current rows of the tables it reads as they
 * were. The last test drives the order list's plan action against a fake spooler.
 */
#include "LayoutTestSupport.h"
#include "TestDatabase.h"

#include "core/DataUnit.h"
#include "core/SettingsStore.h"
#include "platform/Dataset.h"
#include "printing/PrintLists.h"
#include "printing/PrintPlans.h"
#include "trade/OrderList.h"
#include "trade/ui/OrderList.h"
#include "trade/ui/OrderPrint.h"

#include <QAction>
#include <QComboBox>
#include <QTemporaryDir>
#include <QtTest>

// The order, equipment and project plans on small fixtures, asserted on the landscape paper
// run's recording (300 dpi, margins 10 mm: the print position lies 10 mm in, so a text at x
// starts at 11 + x mm and a shape at x at 10 + x mm). The grid starts on Thursday 4 June 2026.
class TestResourcePlans : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void stripAssetPrefix_data();
    void stripAssetPrefix();
    void gridOnThursday();
    void orderRows();
    void orderCalendarAndPurchases();
    void autoCalendar();
    void assetCells_data();
    void assetCells();
    void projectPlan();
    void plansAsPdf();
    void resourcePlanKeyPrintsAtOnce();

private:
    PrintRecording run(TPrintLayoutProc layout);
    void options(const QStringList &on);
    void openOrders(const QString &filter);

    // Rebuilt by init for every test and dropped by cleanup.
    std::unique_ptr<LayoutFixture> f;
    // The fixture's module; its tables are opened with test filters before each plan run.
    TDatabaseModule *m = nullptr;
};

namespace {

// The plan's first day, a Thursday, so the grid opens on a week label.
const QDate Thursday(2026, 6, 4);

// Counts exact matches only, so " KRAN7 " with its blanks is a different text from KRAN7.
int countOf(const QStringList &texts, const QString &text)
{
    return int(texts.count(text));
}

// Filled rectangles of one brush style and colour, as the plan draws its progress blocks and bars.
QList<PrintOp> rectangles(const PrintRecording &rec, Qt::BrushStyle style, const QColor &colour)
{
    QList<PrintOp> out;
    for (const PrintOp &op : rec.opsOf(PrintOpKind::Rectangle)) {
        if (op.brushStyle == style && op.brushColor == colour)
            out << op;
    }
    return out;
}

// Rounded to whole millimetres and sorted, so the order in which the plan draws the shapes does
// not matter.
QList<int> leftsOf(const PrintRecording &rec, const QList<PrintOp> &ops)
{
    QList<int> out;
    for (const PrintOp &op : ops)
        out << int(std::lround(mmLeft(rec, op)));
    std::sort(out.begin(), out.end());
    return out;
}

} // namespace

void TestResourcePlans::init()
{
    f = std::make_unique<LayoutFixture>();
    QVERIFY2(f->isValid(), qPrintable(f->error()));
    m = f->module();
    // The first asset's number carries the +A1- prefix that the plans strip. The second project,
    // the second part and the third order lie months after the grid and must be left out. Order
    // 9002 has no start date, and the third calendar entry spans two days. The purchases cover
    // ordered, confirmed, fully received and undated cases.
    const QStringList rows = {
            "INSERT INTO asset (id, assetnumber, assetname, status) VALUES "
            "(9101, '+A1-KRAN7', 'Mobilkran', 1), (9102, 'L-2', 'Lift', 1)",
            "INSERT INTO project (id, projectnumber, projectname, startdate, enddate, "
            "projectstatus, object_text) VALUES (9201, 'PRJ-1', 'Kaiombygging «Nord»', "
            "'2026-06-01', '2026-06-30', 10, 'Første linje\\nAndre linje'), (9202, 'PRJ-2', "
            "'Senere', '2027-01-01', '2027-02-01', 10, '')",
            "INSERT INTO subproject (id, project, systemnumber, systemname, startdate, enddate, "
            "object_text) VALUES (9211, 9201, 'S1', 'Fundament', '2026-06-04', '2026-06-09', "
            "'Grav ut'), (9212, 9201, 'S2', 'Utenfor', '2026-09-01', '2026-09-10', '')",
            "INSERT INTO company (id, companyname) VALUES (9301, 'Kaikran AS')",
            "INSERT INTO orders (id, ordernumber, subject, status, startdate, deliverydate, "
            "persons, assetid, projectid, systemid, object_text, companyid) VALUES "
            "(9001, 'ORD-A', 'Løft av bjelker', 'Pågående', '2026-06-05', '2026-06-08', "
            "'Ola, Kari', 9101, 9201, 9211, 'Ring før levering\\nPort 3', 9301), "
            "(9002, 'ORD-B', 'Uten start', 'Pågående', NULL, '2026-06-10', '', 0, 0, 0, '', 0), "
            "(9003, 'ORD-C', 'Til høsten', 'Pågående', '2026-09-01', '2026-09-05', 'Per', 9102, "
            "0, 0, '', 0)",
            "INSERT INTO calendar (userid, time_from, time_to, orderid, assetid, projectid, "
            "systemid, hours, status, timetype) VALUES "
            "(1, '2026-06-05 08:00:00', '2026-06-05 12:00:00', 9001, 9101, 0, 0, 4, 0, 0), "
            "(1, '2026-06-05 13:00:00', '2026-06-05 15:00:00', 9001, 0, 9201, 9211, 2, 0, 0), "
            "(1, '2026-06-08 08:00:00', '2026-06-09 10:00:00', 9001, 9101, 0, 0, 8, 0, 0), "
            "(1, '2026-06-05 16:00:00', '2026-06-05 17:00:00', 0, 9101, 9201, 9211, 1, 0, 0)",
            "INSERT INTO po (id, ordernumber, subject, status, orderdate, deliverydate, orderid, "
            "assetid, projectid, systemid) VALUES "
            "(9501, 'PO-1', 'Sveiseutstyr', 'Bestilt', '2026-06-04', '2026-06-09', 9001, 9101, "
            "9201, 9211), "
            "(9502, 'PO-2', 'Stål', 'Ordrebekreftet', '2026-05-01', '2026-07-01', 9001, 0, 0, 0), "
            "(9503, 'PO-3', 'Mottatt', 'Alt mottatt', '2026-06-05', '2026-06-05', 9001, 0, 0, 0), "
            "(9504, 'PO-4', 'Udatert', 'Bestilt', NULL, NULL, 9001, 0, 0, 0)",
    };
    for (const QString &sql : rows)
        QVERIFY2(f->exec(sql), qPrintable(sql));
    // Plans start on this fixed day instead of today, and print in landscape.
    PlanStartDate = Thursday;
    PrintForceLandscape = true;
}

void TestResourcePlans::cleanup()
{
    // Forms left behind by resourcePlanKeyPrintsAtOnce, where ShowOrderList opens the list and its
    // plan action uses the print form.
    delete OrderListPrintForm;
    delete OrderListForm;
    PrintForceLandscape = false;
    m = nullptr;
    f.reset();
}

// A 300 dpi paper run of the given layout; PrintLayoutProc is set to the same layout.
PrintRecording TestResourcePlans::run(TPrintLayoutProc layout)
{
    PrintLayoutProc = layout;
    return paperRun(layout, 300, true);
}

// Writes each listed key as true; keys that are not listed keep whatever value the settings hold.
void TestResourcePlans::options(const QStringList &on)
{
    for (const QString &key : on)
        RegWriteBool(key, true);
}

// The order plan prints the rows of this table, so the filter picks the orders in the plan; id=-1
// gives none.
void TestResourcePlans::openOrders(const QString &filter)
{
    m->OrderTable->setFilterSql(filter);
    m->TableOpen(m->OrderTable, false, false);
    QVERIFY(m->OrderTable->isActive());
}

void TestResourcePlans::stripAssetPrefix_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("stripped");
    QTest::newRow("prefix") << "+A1-KRAN7"
                            << "KRAN7";
    // Only the part up to the first dash is stripped, and only when the text starts with +; text
    // without a dash comes back unchanged.
    QTest::newRow("first dash only") << "+A1-K-2"
                                     << "K-2";
    QTest::newRow("no dash") << "+A1"
                             << "+A1";
    QTest::newRow("no plus") << "A1-KRAN7"
                             << "A1-KRAN7";
    QTest::newRow("empty") << ""
                           << "";
}

void TestResourcePlans::stripAssetPrefix()
{
    QFETCH(QString, text);
    QFETCH(QString, stripped);
    QCOMPARE(StripAssetPrefix(text), stripped);
}

// An empty order list gives the page head and the grid head only: week labels over the
// Thursdays, Saturdays blue, Sundays red, one day line more than there are days.
void TestResourcePlans::gridOnThursday()
{
    openOrders(QStringLiteral("id=-1"));
    const PrintRecording rec = run(PrintOrderResourcePlan);
    QCOMPARE(rec.pages.size(), 1);
    // The printable width holds an 80 mm label column followed by 9 mm day columns.
    QCOMPARE(PlanDays, (PrintWidthMM() - 80) / 9);
    QVERIFY(PlanDays >= 14);
    QCOMPARE(PlanFirstDay, Thursday);
    const QStringList texts = rec.texts();
    QVERIFY(texts.contains(QStringLiteral("Ordre resursplan")));
    QCOMPARE(leftMM(rec, QStringLiteral("Nr.")), 13);
    // Week labels start at the grid, 11 + 80 mm, and the next one 7 × 9 = 63 mm further on.
    QCOMPARE(leftMM(rec, QStringLiteral("Uke 23")), 11 + 80);
    QCOMPARE(leftMM(rec, QStringLiteral("Uke 24")), 11 + 80 + 63);
    QCOMPARE(rec.findText(QStringLiteral("04.06"))->font.color, QColor(Qt::black));
    QCOMPARE(rec.findText(QStringLiteral("06.06"))->font.color, QColor(0, 0, 255));
    QCOMPARE(rec.findText(QStringLiteral("07.06"))->font.color, QColor(255, 0, 0));
    QCOMPARE(leftMM(rec, QStringLiteral("04.06")), 11 + 80);
    int dates = 0;
    // Day heads are the five-character texts with a dot at index 2; there is one per day.
    for (const QString &t : texts)
        dates += (t.size() == 5 && t.at(2) == QLatin1Char('.')) ? 1 : 0;
    QCOMPARE(dates, PlanDays);
    // Day lines at 70 + 9 i mm right of the margin: Saturday 6 June (i 3) blue, Sunday red.
    QList<int> red, blue, all;
    for (const PrintOp &op : rec.opsOf(PrintOpKind::Line)) {
        if (op.from.x() != op.to.x())
            continue;
        // Vertical lines at 80 mm from the page edge or more are the grid's day lines; those
        // further left belong to the label column.
        const int x = int(std::lround(rec.toMM(op.from).x()));
        if (x < 80)
            continue;
        all << x;
        if (op.penColor == QColor(255, 0, 0))
            red << x;
        if (op.penColor == QColor(0, 0, 255))
            blue << x;
    }
    QCOMPARE(all.size(), PlanDays + 1);
    // This puts the first blue line at 10 + 70 + 27 = 107 mm and the first red one a day later, at
    // 116 mm.
    QCOMPARE(blue.first(), 10 + 70 + 27);
    QCOMPARE(red.first(), 10 + 70 + 36);
    QVERIFY(!texts.contains(QStringLiteral("ORD-A")));
}

// Progress blocks on the weekdays of each order (red for an order without a start), persons
// and equipment in each working day, orders outside the grid left out; the order list keeps
// its filter and row, the purchase and calendar lists theirs.
void TestResourcePlans::orderRows()
{
    options({QStringLiteral("ORP_ProgressBar"), QStringLiteral("ORP_Persons"),
             QStringLiteral("ORP_Asset"), QStringLiteral("ORP_HideBlanks"),
             QStringLiteral("ORP_OrderText")});
    const QString filter = QStringLiteral("id IN (9001, 9002, 9003)");
    openOrders(filter);
    // The current row 9002 and the purchase and calendar filters are recorded before the print and
    // compared after it.
    QVERIFY(m->OrderTable->locate(QStringLiteral("id"), 9002));
    m->POTable->setFilterSql(QStringLiteral("id=9503"));
    m->TableOpen(m->POTable, false, false);
    QVERIFY(m->POTable->isActive());
    const QString calendarFilter = m->CalendarTable->filterSql();

    const PrintRecording rec = run(PrintOrderResourcePlan);
    const QStringList texts = rec.texts();
    QVERIFY(texts.contains(QStringLiteral("ORD-A")));
    QVERIFY(texts.contains(QStringLiteral("ORD-B")));
    QVERIFY(!texts.contains(QStringLiteral("ORD-C")));
    // Start and delivery of the first order print in the label column at x 15 and x 37.
    QCOMPARE(leftMM(rec, QStringLiteral("05.06.2026")), 11 + 15);
    QCOMPARE(leftMM(rec, QStringLiteral("08.06.2026")), 11 + 37);
    // Friday 5 and Monday 8 June: columns 2 and 5.
    QCOMPARE(leftsOf(rec, rectangles(rec, Qt::DiagCrossPattern, QColor(0, 0, 255))),
             (QList<int> {10 + 72 + 18, 10 + 72 + 45}));
    // Without a start every weekday up to the delivery: 4, 5, 8, 9 and 10 June.
    QCOMPARE(rectangles(rec, Qt::DiagCrossPattern, QColor(255, 0, 0)).size(), 5);
    // Persons and equipment appear on each of the first order's two working days; the weekend
    // between them is left out.
    QCOMPARE(countOf(texts, QStringLiteral("Ola")), 2);
    QCOMPARE(countOf(texts, QStringLiteral("Kari")), 2);
    // StripAssetPrefix turns +A1-KRAN7 into KRAN7, printed with one blank on either side.
    QCOMPARE(countOf(texts, QStringLiteral(" KRAN7 ")), 2);
    const PrintOp *asset = rec.findText(QStringLiteral(" KRAN7 "));
    QCOMPARE(asset->font.color, QColor(255, 255, 0));
    QCOMPARE(asset->brushColor, QColor(Qt::black));
    // Friday's cell: 11 + 71 + 9 × 2 = 100 mm.
    QCOMPARE(leftMM(rec, QStringLiteral("Ola")), 11 + 71 + 18);
    // The note in lines at its line breaks.
    QVERIFY(texts.contains(QStringLiteral("Ring før levering")));
    QCOMPARE(leftMM(rec, QStringLiteral("Port 3")), 11 + 5);
    QVERIFY(texts.contains(QStringLiteral("Løft av bjelker")));
    // The company name sits at x 1 and the note lines at x 5 in the label column.
    QCOMPARE(leftMM(rec, QStringLiteral("Kaikran AS")), 11 + 1);

    QCOMPARE(m->OrderTable->filterSql(), filter);
    QCOMPARE(m->OrderTable->fieldByName(QStringLiteral("id")).asInteger(), 9002);
    QCOMPARE(m->POTable->filterSql(), QStringLiteral("id=9503"));
    QCOMPARE(m->POTable->recordCount(), 1);
    QCOMPARE(m->CalendarTable->filterSql(), calendarFilter);
}

// Day cells from the calendar (an entry over two days is in none), the equipment as label;
// the purchases not fully received with their circles and dotted lines.
void TestResourcePlans::orderCalendarAndPurchases()
{
    options({QStringLiteral("ORP_Calendar"), QStringLiteral("ORP_PO"),
             QStringLiteral("ORP_Persons")});
    openOrders(QStringLiteral("id=9001"));
    const PrintRecording rec = run(PrintOrderResourcePlan);
    const QStringList texts = rec.texts();
    QList<PrintOp> green;
    // Green text cells are calendar entries. Each shows the stripped equipment number, or two
    // blanks for an entry without equipment.
    for (const PrintOp &op : rec.opsOf(PrintOpKind::Text)) {
        if (op.brushColor == QColor(0, 128, 0))
            green << op;
    }
    QCOMPARE(green.size(), 2);
    // The morning entry with asset 9101 comes first, and the afternoon entry without equipment is
    // stacked below it in the same day.
    QCOMPARE(green.at(0).text, QStringLiteral(" KRAN7 "));
    QCOMPARE(green.at(1).text, QStringLiteral("  "));
    QCOMPARE(green.at(0).font.color, QColor(Qt::white));
    QCOMPARE(int(std::lround(mmLeft(rec, green.at(0)))), 11 + 71 + 18);
    QVERIFY(mmTop(rec, green.at(1)) > mmTop(rec, green.at(0)));
    // The calendar replaces the order's own persons.
    QVERIFY(!texts.contains(QStringLiteral("Ola")));

    // Only purchases that are dated and not fully received are listed.
    QVERIFY(texts.contains(QStringLiteral("INNKJØP:")));
    QVERIFY(texts.contains(QStringLiteral("PO-1 Sveiseutstyr [Bestilt]")));
    QVERIFY(texts.contains(QStringLiteral("PO-2 Stål [Ordrebekreftet]")));
    QVERIFY(!texts.contains(QStringLiteral("PO-3 Mottatt [Alt mottatt]")));
    QVERIFY(!texts.contains(QStringLiteral("PO-4 Udatert [Bestilt]")));
    // The first purchase draws two circles: white at its order day, column 1, at 10 + 73 + 9 = 92
    // mm, and yellow at its delivery day, column 6, at 10 + 73 + 54 = 137 mm. The second
    // purchase's days lie outside the grid, so it has none.
    const QList<PrintOp> circles = rec.opsOf(PrintOpKind::Ellipse);
    QCOMPARE(circles.size(), 2);
    QCOMPARE(circles.at(0).brushColor, QColor(Qt::white));
    QCOMPARE(int(std::lround(mmLeft(rec, circles.at(0)))), 10 + 73 + 9);
    QCOMPARE(circles.at(1).brushColor, QColor(255, 255, 0));
    QCOMPARE(int(std::lround(mmLeft(rec, circles.at(1)))), 10 + 73 + 54);
    QList<PrintOp> dotted;
    for (const PrintOp &op : rec.opsOf(PrintOpKind::Line)) {
        if (op.penStyle == Qt::DotLine)
            dotted << op;
    }
    // One dotted line per listed purchase.
    QCOMPARE(dotted.size(), 2);
    // Ordered before the grid and delivered after it: from 80 mm to the right edge.
    QCOMPARE(int(std::lround(rec.toMM(dotted.at(1).from).x())), 10 + 80);
    QCOMPARE(int(std::lround(rec.toMM(dotted.at(1).to).x())), 10 + PrintWidthMM());
}

// "hvis ordre ikke har oppføringer": an order with persons or equipment shows them, one
// without shows its calendar entries.
void TestResourcePlans::autoCalendar()
{
    options({QStringLiteral("ORP_Calendar"), QStringLiteral("ORP_AutoCalendar"),
             QStringLiteral("ORP_Persons")});
    // Order 9002 has neither persons nor equipment, so this entry is what the auto option shows
    // for it.
    QVERIFY(f->exec(QStringLiteral("INSERT INTO calendar (userid, time_from, time_to, orderid, "
                                   "hours, status) VALUES (1, '2026-06-05 08:00:00', "
                                   "'2026-06-05 10:00:00', 9002, 2, 0)")));
    openOrders(QStringLiteral("id IN (9001, 9002)"));
    const QStringList texts = run(PrintOrderResourcePlan).texts();
    // The first order has persons, so they print on its two working days, and its calendar
    // entries, with their equipment label, are left out.
    QCOMPARE(countOf(texts, QStringLiteral("Ola")), 2);
    QVERIFY(!texts.contains(QStringLiteral(" KRAN7 ")));
    // Order 9002's entry has no equipment and prints as a single two-blank cell.
    QCOMPARE(countOf(texts, QStringLiteral("  ")), 1);
}

void TestResourcePlans::assetCells_data()
{
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<QStringList>("shown");
    QTest::addColumn<QStringList>("hidden");
    // The asset plan's cell options; each row chooses which entries and details a day cell shows.
    const QStringList all = {"ARP_Order", "ARP_NonOrder", "ARP_Hours", "ARP_Persons"};
    // On the first asset's busy day there is an order entry of 4 hours and an entry of 1 hour
    // outside any order, so the hours add up to 5.0 t; HS are the initials of the user on both
    // entries.
    QTest::newRow("every entry") << all << QStringList {" ORD-A ", " PPRJ-1 ", "HS", "5.0 t"}
                                 << QStringList();
    // Collate keeps one entry a day, the first, so only the order entry prints, without hours or
    // persons.
    QTest::newRow("one a day") << (QStringList(all) << "ARP_Collate") << QStringList {" ORD-A "}
                               << QStringList {" PPRJ-1 ", "HS", "5.0 t"};
    // The day's first entry belongs to an order: without "I ordre" nothing shows.
    QTest::newRow("not in order") << QStringList {"ARP_NonOrder", "ARP_Hours"} << QStringList()
                                  << QStringList {" ORD-A ", " PPRJ-1 ", "5.0 t"};
}

void TestResourcePlans::assetCells()
{
    QFETCH(QStringList, keys);
    QFETCH(QStringList, shown);
    QFETCH(QStringList, hidden);
    options(keys);
    // The order list, purchases and blank hiding are on in every row.
    RegWriteBool(QStringLiteral("ARP_OrderList"), true);
    RegWriteBool(QStringLiteral("ARP_PO"), true);
    RegWriteBool(QStringLiteral("ARP_HideBlanks"), true);
    m->AssetTable->setFilterSql(QStringLiteral("id IN (9101, 9102)"));
    m->TableOpen(m->AssetTable, false, false);
    QVERIFY(m->AssetTable->isActive());
    const PrintRecording rec = run(PrintAssetResourcePlan);
    const QStringList texts = rec.texts();
    QVERIFY(texts.contains(QStringLiteral("Utstyr resursplan")));
    // The asset's full number and its name head its row.
    QVERIFY(texts.contains(QStringLiteral("+A1-KRAN7")));
    QVERIFY(texts.contains(QStringLiteral("Mobilkran")));
    // The lift has neither entries nor orders in the grid's days.
    QVERIFY(!texts.contains(QStringLiteral("L-2")));
    QVERIFY(texts.contains(QStringLiteral("ORD-A Løft av bjelker")));
    QVERIFY(texts.contains(QStringLiteral("PO-1 Sveiseutstyr [Bestilt]")));
    for (const QString &t : shown)
        QVERIFY2(texts.contains(t), qPrintable(t));
    for (const QString &t : hidden)
        QVERIFY2(!texts.contains(t), qPrintable(t));
    QCOMPARE(m->AssetTable->filterSql(), QStringLiteral("id IN (9101, 9102)"));
}

// Projects outside the grid left out; the parts inside it with their bars, entries, orders,
// purchases and notes; the project's note split at its line breaks.
void TestResourcePlans::projectPlan()
{
    options({QStringLiteral("PRP_Systems"), QStringLiteral("PRP_ProjectText"),
             QStringLiteral("PRP_HideBlanks"), QStringLiteral("PRP_ProgressBar"),
             QStringLiteral("PRP_SystemText"), QStringLiteral("PRP_OrderList"),
             QStringLiteral("PRP_PO"), QStringLiteral("PRP_Calendar"),
             QStringLiteral("PRP_MainBar"), QStringLiteral("PRP_Hours")});
    m->ProjectTable->setFilterSql(QStringLiteral("id IN (9201, 9202)"));
    m->TableOpen(m->ProjectTable, false, false);
    QVERIFY(m->ProjectTable->isActive());
    // The part table's filter is saved so the end of the test can check that the plan puts it
    // back.
    const QString partsFilter = m->SubProjectTable->filterSql();
    const PrintRecording rec = run(PrintProjectPlan);
    const QStringList texts = rec.texts();
    QVERIFY(texts.contains(QStringLiteral("Prosjektplan")));
    QVERIFY(texts.contains(QStringLiteral("PRJ-1")));
    QVERIFY(texts.contains(QStringLiteral("Kaiombygging «Nord»")));
    QVERIFY(!texts.contains(QStringLiteral("PRJ-2")));
    QVERIFY(texts.contains(QStringLiteral("Første linje")));
    QVERIFY(texts.contains(QStringLiteral("Andre linje")));
    // The part outside the grid is left out.
    QVERIFY(texts.contains(QStringLiteral("S1")));
    QVERIFY(!texts.contains(QStringLiteral("S2")));
    QVERIFY(texts.contains(QStringLiteral("Grav ut")));
    QVERIFY(texts.contains(QStringLiteral("ORD-A Løft av bjelker")));
    QVERIFY(texts.contains(QStringLiteral("PO-1 Sveiseutstyr [Bestilt]")));
    // The part's two entries of 5 June (one of an order) and their hours.
    QCOMPARE(countOf(texts, QStringLiteral(" ORD-A ")), 1);
    QCOMPARE(countOf(texts, QStringLiteral(" PPRJ-1 ")), 1);
    // 2 hours from the order entry and 1 from the other make 3.0 t.
    QVERIFY(texts.contains(QStringLiteral("3.0 t")));
    // The part's bar: 4 to 9 June, weekends too; the project's navy bar over every day.
    QCOMPARE(rectangles(rec, Qt::SolidPattern, QColor(0, 0, 255)).size(), 6);
    QCOMPARE(rectangles(rec, Qt::SolidPattern, QColor(0, 0, 128)).size(), PlanDays + 1);
    QCOMPARE(m->ProjectTable->filterSql(), QStringLiteral("id IN (9201, 9202)"));
    QCOMPARE(m->SubProjectTable->filterSql(), partsFilter);
}

void TestResourcePlans::plansAsPdf()
{
    options({QStringLiteral("ORP_Persons"), QStringLiteral("PRP_Systems")});
    openOrders(QStringLiteral("id IN (9001, 9002)"));
    m->ProjectTable->setFilterSql(QStringLiteral("id=9201"));
    m->TableOpen(m->ProjectTable, false, false);
    QVERIFY(m->ProjectTable->isActive());
    QTemporaryDir dir;
    QString error;
    // The order plan with persons is exported first, then the project plan with its parts, both
    // into the same directory.
    PrintLayoutProc = PrintOrderResourcePlan;
    const QString orders = pdfText(dir.path(), QStringLiteral("ordreplan"), &error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QVERIFY(orders.contains(QStringLiteral("Ordre resursplan")));
    QVERIFY(orders.contains(QStringLiteral("Løft av bjelker")));
    QVERIFY(orders.contains(QStringLiteral("Uke 23")));
    PrintLayoutProc = PrintProjectPlan;
    PrintForceLandscape = true;
    const QString projects = pdfText(dir.path(), QStringLiteral("prosjektplan"), &error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QVERIFY(projects.contains(QStringLiteral("Kaiombygging «Nord»")));
    QVERIFY(projects.contains(QStringLiteral("Fundament")));
}

// The order list's F8 lists the orders ready for planning and prints their plan on the
// printer at once, in landscape, from the stored options; the list keeps that filter.
void TestResourcePlans::resourcePlanKeyPrintsAtOnce()
{
    // The fake spooler knows one printer, which is also the stored default, and it records every
    // job sent to it.
    FakeSpooler spooler;
    spooler.knownPrinters = {QStringLiteral("Kontor")};
    RegWriteString(QStringLiteral("DefaultPrinterName"), QStringLiteral("Kontor"));
    RegWriteString(QStringLiteral("Skriver_VisDialog"), QStringLiteral("1"));
    // The plan's first day comes from this stored option rather than from PlanStartDate.
    RegWriteString(QStringLiteral("ORP_Startdate"), QStringLiteral("04.06.2026"));
    RegWriteBool(QStringLiteral("ORP_Persons"), true);
    ShowOrderList();
    // Lets the list form appear before its actions are searched.
    QCoreApplication::processEvents();
    TOrderListForm *list = OrderListForm;
    QVERIFY(list && list->isVisible());
    QAction *plan = nullptr;
    // The action is found by its text, and it must carry F8.
    for (QAction *a : list->findChildren<QAction *>()) {
        if (a->text() == QStringLiteral("Resursplan"))
            plan = a;
    }
    QVERIFY(plan);
    QCOMPARE(plan->shortcut(), QKeySequence(Qt::Key_F8));
    plan->trigger();
    // Triggering the action switches the list's filter to the planned orders and sends one
    // landscape job.
    QCOMPARE(list->ComboBox1->currentIndex(), int(OrderFilterPlanned));
    QCOMPARE(spooler.jobs.size(), 1);
    const FakeSpooler::Job &job = spooler.jobs.first();
    QVERIFY(job.landscape);
    QCOMPARE(job.title, QStringLiteral("Ordre resurssplan"));
    const QStringList texts = job.pages.texts();
    QVERIFY(texts.contains(QStringLiteral("Ordre resursplan")));
    QVERIFY(texts.contains(QStringLiteral("ORD-A")));
    QVERIFY(texts.contains(QStringLiteral("Kari")));
    QVERIFY(!texts.contains(QStringLiteral("ORD-B"))); // no equipment: not ready
    // The print form stays hidden, so the plan was printed without it being shown.
    QVERIFY(OrderListPrintForm && !OrderListPrintForm->isVisible());
    // No prompt was recorded, so the print ran without asking the user.
    QVERIFY(f->data().prompt().messages.isEmpty());
}

QTEST_MAIN(TestResourcePlans)
#include "tst_resourceplans.moc"
