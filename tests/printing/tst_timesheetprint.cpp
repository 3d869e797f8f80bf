/*
 * Tests the time sheet print by seeding calendar registrations in a fixture database, opening the
 * calendar list through the module, switching print options and then asserting on the recording of
 * a paper run: its texts, their positions in mm on paper, fonts, colours and pages. init empties
 * the calendar, inserts one project and sets the period, user and display switches that the print
 * reads; cleanup resets the switches a test may change. add builds one INSERT from defaults that a
 * map can override, options writes every option switch, openList applies a filter and opens the
 * calendar table, and controlLines extracts the control list's day lines. A test adds its rows
 * before openList, so that the opened table holds them, and sets options before paperRun.
 */
#include "LayoutTestSupport.h"
#include "TestDatabase.h"

#include "core/BasicRoutines.h"
#include "core/DataUnit.h"
#include "core/LogonState.h"
#include "core/SettingsStore.h"
#include "platform/Dataset.h"
#include "projects/PrintTimeSheet.h"

#include <QTemporaryDir>
#include <QtTest>

// The time sheet on its own registrations (the seed's are replaced) in the week of Monday
// 30.11.2026, asserted on the paper run's recording at 600 dpi with margins of 10 mm: a text
// "at x" starts at 10 + x mm, one "right at x" ends at 9 + x mm.
class TestTimeSheetPrint : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Each test gets a fresh fixture whose calendar holds only the rows the test adds, in the week
    // Monday 30.11 to Sunday 06.12 with every option on.
    void init();
    // Resets the switches that tests change, so that they do not carry over to the next test.
    void cleanup();

    void wholeWeek();
    void withoutDetailLines();
    // Each row gives one registration and the single control line it must produce.
    void controlListRemarks_data();
    void controlListRemarks();
    void absenceDetails();
    // The print must leave the list's filter, record count and current row as it found them.
    void listOpenedOnAnOrderKeepsItsFilter();
    void projectTitleAndNoDistributions();
    void emptyList();
    void pageBreaksOnlyForSectionsThatPrint();
    void distributionBreaksWithItsHead();
    void absenceNames();
    void timeSheetAsPdf();

private:
    // Inserts one calendar row from defaults. timetype defaults to 1, and any column in more,
    // timetype included, overrides the default.
    void add(const QString &from, const QString &to, double hours, int timetype = 1,
             const QVariantMap &more = {});
    // Turns on exactly the keys in on and turns off every other key of AllOptions.
    void options(const QStringList &on);
    void openList(const QString &extraWhere = QString());
    QStringList controlLines(const PrintRecording &rec);

    // Recreated in init and released in cleanup; m and the database live only as long as it does.
    std::unique_ptr<LayoutFixture> f;
    // Taken from the fixture in init; it is not owned here.
    TDatabaseModule *m = nullptr;
    // The id of the project inserted by init, used as the default projectid in add.
    int m_projectId = 0;
};

namespace {

// The seven switches that options writes; the print reads them back as booleans.
const QStringList AllOptions = {"PrintCalendarDetails", "PrintCalendarMinorDetails",
                                "PrintCalendarAbsence", "PrintCalendarSumHours",
                                "PrintCalendarProject", "PrintCalendarOrder",
                                "PrintCalendarYearSum"};

// Finds op by its address within its page, so op must point into rec itself. The result stays on
// that page: with op at index 3 of a 5-op page, n = 2 reaches index 5 and gives nullptr, as does
// an op that is not in rec.
const PrintOp *opAfter(const PrintRecording &rec, const PrintOp *op, int n = 1)
{
    for (const PrintPage &page : rec.pages) {
        for (int i = 0; i < page.ops.size(); ++i) {
            if (&page.ops.at(i) == op)
                return i + n < page.ops.size() ? &page.ops.at(i + n) : nullptr;
        }
    }
    return nullptr;
}

// The text drawn n operations after op; empty when there is none.
QString textAfter(const PrintRecording &rec, const PrintOp *op, int n = 1)
{
    const PrintOp *next = op ? opAfter(rec, op, n) : nullptr;
    return next ? next->text : QStringLiteral("<none>");
}

// The page a text is first drawn on; -1 when never.
int pageOf(const PrintRecording &rec, const QString &text)
{
    for (int i = 0; i < rec.pages.size(); ++i) {
        // The second argument limits the search to page i, so the first page that holds the text
        // wins.
        if (rec.findText(text, i))
            return i;
    }
    return -1;
}

} // namespace

void TestTimeSheetPrint::init()
{
    f = std::make_unique<LayoutFixture>();
    QVERIFY2(f->isValid(), qPrintable(f->error()));
    m = f->module();
    // Removes the seed's registrations, so sums and the control list count only the rows that each
    // test adds.
    QVERIFY(f->exec(QStringLiteral("DELETE FROM calendar")));
    // The name with quotes and Nordic letters must print as written; wholeWeek expects the
    // lower-case department as "Elektro Montasje".
    QVERIFY(f->exec(QStringLiteral(
            "INSERT INTO project (projectnumber, projectname, department, projectstatus) "
            "VALUES ('P-77', 'Skole \"Nord\" på Åsane', 'elektro montasje', 10)")));
    // MAX(id) is read as the id of the row just inserted.
    m_projectId = f->data().scalar(QStringLiteral("SELECT MAX(id) FROM project")).toInt();
    // The period is kept in dotted year-first form; the registrations in add use dashes.
    PeriodFrom = QStringLiteral("2026.11.30");
    PeriodTo = QStringLiteral("2026.12.06");
    CurrentYear = QStringLiteral("2026");
    CalendarShowToDo = false;
    CalendarShowHours = true;
    CalendarStatusFilter = false;
    CalendarReadFilter = false;
    CalendarOnlyMine = false;
    ProjectFilterId = 0;
    // projectTitleAndNoDistributions expects these initials in the title and the real name beside
    // "Navn:".
    UserInitials = QStringLiteral("HS");
    UserRealName = QStringLiteral("Håkon Sæther");
    RegWriteString(QStringLiteral("Skriver_Font"), QStringLiteral("Arial"));
    // With this switch off, the expected hours carry one decimal, such as 7.5 and 19.0.
    RegWriteBool(QStringLiteral("Arbeid_ToDesimaler"), false);
    // Every option is on by default; the tests narrow them down.
    options(AllOptions);
}

void TestTimeSheetPrint::cleanup()
{
    ProjectFilterId = 0;
    CalendarOnlyMine = false;
    CalendarShowHours = false;
    CalendarExtraWhere.clear();
    // The fixture goes last, after the switches that refer to its data are reset.
    f.reset();
}

void TestTimeSheetPrint::add(const QString &from, const QString &to, double hours, int timetype,
                             const QVariantMap &more)
{
    // Defaults give a done registration (status 20; status 0 is asserted as "IKKE UTFØRT") of
    // ordinary hours on init's project with no order.
    QVariantMap row {{"event_type", 0},       {"status", 20},
                     {"userid", 1},           {"user", 1},
                     {"usergroup", 147},      {"rwx_all", 0},
                     {"hours", hours},        {"hours_50", 0},
                     {"hours_100", 0},        {"timetype", timetype},
                     {"timetype2", 0},        {"read_order", 1},
                     {"outdoor", 0},          {"projectid", m_projectId},
                     {"orderid", 0},          {"assetid", 0},
                     {"external_company", 0}, {"subject", QStringLiteral("Arbeid")}};
    // Entries in more replace defaults and may add other columns.
    for (auto it = more.begin(); it != more.end(); ++it)
        row[it.key()] = it.value();
    // The caller passes times as "yyyy-MM-dd HH:mm"; they are quoted as given.
    QStringList columns {"time_from", "time_to"};
    QStringList values {"'" + from + "'", "'" + to + "'"};
    // Columns and values are appended pairwise in the map's key order, so the two lists stay
    // aligned.
    for (auto it = row.begin(); it != row.end(); ++it) {
        columns << it.key();
        // Strings are quoted with single quotes doubled, so O'Neil becomes 'O''Neil'. Numbers go
        // in through toString, so 7.5 becomes 7.5.
        values << (it.value().typeId() == QMetaType::QString
                           ? "'" + it.value().toString().replace("'", "''") + "'"
                           : it.value().toString());
    }
    QVERIFY(f->exec(QStringLiteral("INSERT INTO calendar (%1) VALUES (%2)")
                            .arg(columns.join(','), values.join(','))));
}

void TestTimeSheetPrint::options(const QStringList &on)
{
    // Every key is written, so no switch keeps the state of an earlier call or test.
    for (const QString &key : AllOptions)
        RegWriteBool(key, on.contains(key));
}

void TestTimeSheetPrint::openList(const QString &extraWhere)
{
    // The extra filter is applied before the table opens, so the opened rows reflect it.
    m->SetCalendarFilter(extraWhere);
    m->TableOpen(m->CalendarTable, false, false);
    QVERIFY(m->CalendarTable->isActive());
}

// The control list's day lines: the texts at 2 mm (13 mm on paper) after its head.
QStringList TestTimeSheetPrint::controlLines(const PrintRecording &rec)
{
    // A day line is a 10-character text whose left edge rounds to 13 mm, seen after
    // "TIMELISTEKONTROLL:" and before a distribution head or the year's form. Texts on the same
    // page with exactly the same top are joined with '|', and empty ones are skipped. For example,
    // a Monday line gives "30.11.2026|08:00 - 15:30|7.5|1.0|0.0| FOR MANGE TIMER, ...".
    QStringList lines;
    bool inList = false;
    for (const PrintPage &page : rec.pages) {
        for (int i = 0; i < page.ops.size(); ++i) {
            const PrintOp &op = page.ops.at(i);
            if (op.kind != PrintOpKind::Text)
                continue;
            if (op.text == QStringLiteral("TIMELISTEKONTROLL:"))
                inList = true;
            else if (inList && qRound(mmLeft(rec, op)) == 13 && op.text.size() == 10) {
                // The day and what stands beside it on its line.
                QStringList parts {op.text};
                for (int k = i + 1; k < page.ops.size(); ++k) {
                    const PrintOp &next = page.ops.at(k);
                    // A non-text op or a different top ends the line, so a following frame or line
                    // drawing stops the collection.
                    if (next.kind != PrintOpKind::Text || next.rect.top() != op.rect.top())
                        break;
                    if (!next.text.isEmpty())
                        parts << next.text;
                }
                lines << parts.join('|');
            } else if (op.text.endsWith(QStringLiteral("fordeling alle timer i perioden:")) ||
                       op.text == QStringLiteral("SUMSKJEMA PR. MÅNED:")) {
                // Day-shaped texts in later sections are not taken as control lines.
                inList = false;
            }
        }
    }
    return lines;
}

// Covers every section except absence details: six registered days (Friday has none) with work, an
// order, absence, time off in lieu, outdoor work and a holiday.
void TestTimeSheetPrint::wholeWeek()
{
    // Monday: 08:00-15:30 with 7.5 ordinary and 1 hour at 50 %.
    add("2026-11-30 08:00", "2026-11-30 15:30", 7.5, 1, {{"hours_50", 1}});
    // Tuesday: two registrations, the second not done and on an order.
    add("2026-12-01 07:00", "2026-12-01 11:00", 4);
    // Tuesday's two rows share one control line, 07:00 - 15:00 with 4 + 3.5 = 7.5 hours.
    add("2026-12-01 11:00", "2026-12-01 15:00", 3.5, 1,
        {{"status", 0}, {"projectid", 0}, {"orderid", 2}, {"subject", "Kurs \"steinovn\""}});
    // Wednesday: absence of a kind outside 16..27 counts as "Egenmelding".
    add("2026-12-02 07:00", "2026-12-02 15:00", 7.5, 16, {{"timetype2", 30}, {"projectid", 0}});
    // Thursday: time off in lieu; Saturday: away from the base; Sunday: holiday.
    add("2026-12-03 07:00", "2026-12-03 09:00", 2, 7);
    add("2026-12-05 10:00", "2026-12-05 14:00", 4, 1, {{"outdoor", 1}, {"subject", "Vakt ute"}});
    add("2026-12-06 08:00", "2026-12-06 15:30", 7.5, 9);
    openList();
    QStringList on = AllOptions;
    // With absence details off, the absence section prints the summary of every kind.
    on.removeOne(QStringLiteral("PrintCalendarAbsence"));
    options(on);

    const PrintRecording rec = paperRun(PrintTimeSheet);
    const QStringList texts = rec.texts();
    QVERIFY(rec.findText(QStringLiteral("Timeliste")));
    QVERIFY(rec.findText(QStringLiteral("30.11.2026 - 06.12.2026")));
    QVERIFY(!texts.contains(QStringLiteral("Navn:")));

    // The column head with its frame and shaded line; titles right-aligned.
    const PrintOp *ord = rec.findText(QStringLiteral("Ord."));
    QVERIFY(ord && (ord->font.style & PrintBold));
    // Right-aligned column titles are checked by their right edge in paper mm, and the text column
    // by its left edge.
    QCOMPARE(rightMM(rec, QStringLiteral("Ord.")), 65);
    QCOMPARE(rightMM(rec, QStringLiteral("Sum")), 155);
    QCOMPARE(leftMM(rec, QStringLiteral("Tekst")), 159);
    QCOMPARE(leftMM(rec, QStringLiteral("Vakt ute").prepend(QStringLiteral("(U) "))), 159);

    // A date once per day; the Tuesday's second line has none.
    QCOMPARE(texts.count(QStringLiteral("01.12.2026")), 2); // lines and control list
    const PrintOp *tuesday = rec.findText(QStringLiteral("07:00 - 11:00"));
    QVERIFY(tuesday);
    // The time column of Tuesday's second detail line starts 31 mm from the paper edge.
    QCOMPARE(qRound(mmLeft(rec, *tuesday)), 31);
    QCOMPARE(textAfter(rec, tuesday), QStringLiteral("Arbeid"));
    QVERIFY(rec.findText(QStringLiteral("Kurs \"steinovn\"")));
    // Away from the base, on a Saturday in navy; the Sunday in maroon.
    const PrintOp *away = rec.findText(QStringLiteral("(U) Vakt ute"));
    QVERIFY(away);
    QCOMPARE(away->font.color, QColor(0, 0, 128));
    const PrintOp *sunday = rec.findText(QStringLiteral("06.12.2026"));
    QVERIFY(sunday);
    QCOMPARE(sunday->font.color, QColor(128, 0, 0));
    // The first "Arbeid" is Monday's ordinary line, printed in black.
    QCOMPARE(rec.findText(QStringLiteral("Arbeid"))->font.color, QColor(0, 0, 0));

    // Sums: ordinary 7.5+4+3.5+4, 50 % 1, off in lieu 2, absence 7.5, holiday 7.5.
    const PrintOp *sum = rec.findText(QStringLiteral("Sum timer:"));
    QVERIFY(sum && (sum->font.style & PrintBold));
    QStringList sums;
    // The seven sums follow the label in this order: ordinary, 50 %, 100 %, off in lieu, absence,
    // holiday and total, where 19 + 1 + 0 + 2 + 7.5 + 7.5 = 37.0.
    for (int i = 1; i <= 7; ++i)
        sums << textAfter(rec, sum, i);
    QCOMPARE(sums, QStringList({"19.0", "1.0", "0.0", "2.0", "7.5", "7.5", "37.0"}));
    QCOMPARE(rightMM(rec, QStringLiteral("37.0")), 155);
    // Work 19 + 1 + 0 = 20.0; only Saturday's 4 hours are outdoor.
    QVERIFY(rec.findText(QStringLiteral("Sum ordinær + 50% + 100% = 20.0 timer totalt i arbeid, "
                                        "herav 4.0 ute (bortetillegg)")));

    // Absence summary without details: all twelve kinds, then the sum.
    const PrintOp *absence = rec.findText(QStringLiteral("FRÅVÆR:"));
    QVERIFY(absence);
    // Wednesday's timetype2 30 falls outside 16..27, so its 7.5 hours count under the first kind.
    QCOMPARE(textAfter(rec, absence), QStringLiteral("Egenmelding"));
    QCOMPARE(textAfter(rec, absence, 2), QStringLiteral("7.5"));
    QCOMPARE(qRound(mmRight(rec, *opAfter(rec, absence, 2))), 60);
    // Kinds without hours still print, with 0.
    QCOMPARE(textAfter(rec, rec.findText(QStringLiteral("Ulønnet helsetime"))),
             QStringLiteral("0"));
    QCOMPARE(textAfter(rec, rec.findText(QStringLiteral("SUM FRAVÆR:"))), QStringLiteral("7.5"));

    // Control list: one line per day; the Monday books more than its span.
    const QStringList lines = controlLines(rec);
    // Six registered days give six lines. Monday's 7.5 + 1 = 8.5 hours exceed its 7.5-hour span,
    // and Saturday, index 4, is marked as outdoor.
    QCOMPARE(lines.size(), 6);
    QCOMPARE(lines.at(0),
             QStringLiteral("30.11.2026|08:00 - 15:30|7.5|1.0|0.0| FOR MANGE TIMER, "
                            "oppført 8.5, kan ikke være over 7.5"));
    QVERIFY(lines.at(1).startsWith(QStringLiteral("01.12.2026|07:00 - 15:00|7.5|")));
    QVERIFY(lines.at(1).endsWith(QStringLiteral("|IKKE UTFØRT")));
    QVERIFY(lines.at(4).endsWith(QStringLiteral("| (ute)")));

    // Both distributions, then the year's form.
    const PrintOp *projects =
            rec.findText(QStringLiteral("Prosjektfordeling alle timer i perioden:"));
    // The project distribution head is bold, and its department column is underlined.
    QVERIFY(projects && (projects->font.style & PrintBold));
    const PrintOp *dept = rec.findText(QStringLiteral("Avdeling"));
    QVERIFY(dept && (dept->font.style & PrintUnderline));
    QVERIFY(rec.findText(QStringLiteral("Elektro Montasje")));
    QVERIFY(rec.findText(QStringLiteral("Skole \"Nord\" på Åsane")));
    QCOMPARE(rightMM(rec, QStringLiteral("Total")), 178);
    QVERIFY(rec.findText(QStringLiteral("Ordrefordeling alle timer i perioden:")));
    // Tuesday's row on order 2 appears in the order distribution.
    QVERIFY(rec.findText(QStringLiteral("5128")));
    QVERIFY(rec.findText(QStringLiteral("SUMSKJEMA PR. MÅNED:")));
    QVERIFY(rec.findText(QStringLiteral("Desember")));
    // The year's form ends with its right-aligned difference column at 180 mm.
    QCOMPARE(rightMM(rec, QStringLiteral("diff.")), 180);
    // The form's thirteenth line, the year, holds the week's 50 % hour.
}

// With only PrintCalendarDetails on, the column head and the sums print without the time column,
// the date lines or the later sections.
void TestTimeSheetPrint::withoutDetailLines()
{
    add("2026-11-30 08:00", "2026-11-30 15:30", 7.5);
    openList();
    options({"PrintCalendarDetails"});
    const PrintRecording rec = paperRun(PrintTimeSheet);
    const QStringList texts = rec.texts();
    QVERIFY(!texts.contains(QStringLiteral("Tid")));
    QVERIFY(!texts.contains(QStringLiteral("30.11.2026")));
    QVERIFY(texts.contains(QStringLiteral("Ord.")));
    QVERIFY(texts.contains(QStringLiteral("Sum timer:")));
    QVERIFY(!texts.contains(QStringLiteral("TIMELISTEKONTROLL:")));
    QVERIFY(!texts.contains(QStringLiteral("Prosjektfordeling alle timer i perioden:")));
    QVERIFY(!texts.contains(QStringLiteral("FRÅVÆR:")));
}

void TestTimeSheetPrint::controlListRemarks_data()
{
    // The timetype for add is read from more, and more then writes the same value again.
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<double>("hours");
    QTest::addColumn<QVariantMap>("more");
    QTest::addColumn<QString>("line");

    // 22:00 to 06:00 the next day is an 8-hour span, so 8.0 hours raise no remark.
    QTest::newRow("night shift runs to the next morning")
            << "2026-12-01 22:00"
            << "2026-12-02 06:00" << 8.0 << QVariantMap() << "01.12.2026|22:00 - 06:00|8.0|0.0|0.0";
    // The same span booked as 9.0 exceeds its 8.0 hours.
    QTest::newRow("a night shift booking too much")
            << "2026-12-01 22:00"
            << "2026-12-02 06:00" << 9.0 << QVariantMap()
            << "01.12.2026|22:00 - 06:00|9.0|0.0|0.0| FOR MANGE TIMER, oppført 9.0, kan ikke "
               "være over 8.0";
    // Spans that are no whole tenth of an hour: hours that fit are no fault.
    QTest::newRow("08:00-15:20 booked as 7.33") << "2026-12-01 08:00"
                                                << "2026-12-01 15:20" << 7.33 << QVariantMap()
                                                << "01.12.2026|08:00 - 15:20|7.3|0.0|0.0";
    // 08:10 to 15:50 is 7.666... hours; 7.67 prints as 7.7 and is not flagged.
    QTest::newRow("08:10-15:50 booked as 7.67") << "2026-12-01 08:10"
                                                << "2026-12-01 15:50" << 7.67 << QVariantMap()
                                                << "01.12.2026|08:10 - 15:50|7.7|0.0|0.0";
    // 08:00 to 15:20 is 7.333... hours; 7.42 exceeds it and prints as 7.4 against 7.3.
    QTest::newRow("08:00-15:20 booked as 7.42")
            << "2026-12-01 08:00"
            << "2026-12-01 15:20" << 7.42 << QVariantMap()
            << "01.12.2026|08:00 - 15:20|7.4|0.0|0.0| FOR MANGE TIMER, oppført 7.4, kan ikke "
               "være over 7.3";
    // An equal start and end raise no remark on 7.5 hours.
    QTest::newRow("midnight to midnight has no span")
            << "2026-12-01 00:00"
            << "2026-12-01 00:00" << 7.5 << QVariantMap() << "01.12.2026|00:00 - 00:00|7.5|0.0|0.0";
    // Project hours (timetype 2) without any project, equipment, order or company get both
    // remarks.
    QTest::newRow("project hours without project")
            << "2026-12-01 07:00"
            << "2026-12-01 10:00" << 3.0 << QVariantMap {{"timetype", 2}, {"projectid", 0}}
            << "01.12.2026|07:00 - 10:00|3.0|0.0|0.0| Prosjektnummer mangler. +Ikke merket med "
               "prosjekt, utstyr, ordre eller firma";
    // Order hours with read_order 0 are marked as not entered.
    QTest::newRow("unread order hours")
            << "2026-12-01 07:00"
            << "2026-12-01 10:00" << 3.0
            << QVariantMap {{"projectid", 0}, {"orderid", 2}, {"read_order", 0}}
            << "01.12.2026|07:00 - 10:00|3.0|0.0|0.0| - Ikke anført";
}

void TestTimeSheetPrint::controlListRemarks()
{
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(double, hours);
    QFETCH(QVariantMap, more);
    QFETCH(QString, line);
    add(from, to, hours, more.value("timetype", 1).toInt(), more);
    // The period ends on Wednesday, the day the night shifts end.
    PeriodTo = QStringLiteral("2026.12.02");
    openList();
    // Only the control list is switched on, so the test compares its lines alone.
    options({"PrintCalendarSumHours"});
    const PrintRecording rec = paperRun(PrintTimeSheet);
    QCOMPARE(controlLines(rec), QStringList {line});
}

void TestTimeSheetPrint::absenceDetails()
{
    // Two registrations of kind 18 by two users, plus one work day that must not appear among the
    // absences.
    add("2026-12-01 07:00", "2026-12-01 15:00", 7.5, 16,
        {{"timetype2", 18}, {"projectid", 0}, {"subject", "Sykmelding"}});
    add("2026-12-02 07:00", "2026-12-02 15:00", 7.5, 16,
        {{"timetype2", 18}, {"projectid", 0}, {"userid", 3}, {"subject", "Syk"}});
    add("2026-12-03 07:00", "2026-12-03 15:00", 7.5);
    openList();
    // Captured before the print, to prove the print restores it.
    const QString listFilter = m->CalendarTable->filterSql();
    options({"PrintCalendarDetails", "PrintCalendarAbsence"});
    const PrintRecording rec = paperRun(PrintTimeSheet);
    const QStringList texts = rec.texts();
    // Only the kinds with hours, each with its registrations and their owners.
    QVERIFY(!texts.contains(QStringLiteral("Egenmelding")));
    QVERIFY(!texts.contains(QStringLiteral("SUM FRAVÆR:")));
    const PrintOp *kind = rec.findText(QStringLiteral("Sykmeldt 4-16 dager"));
    QVERIFY(kind);
    // The kind's line sums both registrations, 7.5 + 7.5 = 15.0. Its registrations follow, each
    // with its date line at 16 mm and then its owner's initials with the subject. The second owner
    // text comes three ops after the first.
    QCOMPARE(textAfter(rec, kind), QStringLiteral("15.0"));
    const PrintOp *first = opAfter(rec, kind, 2);
    QCOMPARE(first->text, QStringLiteral("01.12.2026 07:00 15:00"));
    QCOMPARE(qRound(mmLeft(rec, *first)), 16);
    QCOMPARE(textAfter(rec, kind, 3), QStringLiteral("HS, Sykmelding"));
    QCOMPARE(textAfter(rec, kind, 6), QStringLiteral("ØB, Syk"));
    // The list's own selection is left as it was.
    QCOMPARE(m->CalendarTable->filterSql(), listFilter);
    QVERIFY(CalendarExtraWhere.isEmpty());
}

void TestTimeSheetPrint::listOpenedOnAnOrderKeepsItsFilter()
{
    // Three rows on order 2, one of them absence of kind 16, and one row without an order that
    // must not print.
    add("2026-11-30 07:00", "2026-11-30 15:00", 7.5, 1, {{"orderid", 2}, {"subject", "På ordre"}});
    add("2026-12-01 07:00", "2026-12-01 15:00", 7.5, 1, {{"orderid", 2}, {"subject", "På ordre"}});
    add("2026-12-02 07:00", "2026-12-02 15:00", 7.5, 1, {{"subject", "Annet arbeid"}});
    add("2026-12-03 07:00", "2026-12-03 15:00", 7.5, 16,
        {{"timetype2", 16}, {"projectid", 0}, {"orderid", 2}, {"subject", "Egenmeldt"}});
    Dataset *cal = m->CalendarTable;
    // The list is opened on order 2 and then put on its second row, whose bookmark must survive
    // the print.
    cal->setFilterSql(QStringLiteral("orderid=2"));
    cal->setOrderFields(QStringLiteral("time_from"));
    m->TableOpen(cal, false, false);
    QCOMPARE(cal->recordCount(), 3);
    cal->setRecNo(2);
    const QVariant row = cal->bookmark();

    const PrintRecording rec = paperRun(PrintTimeSheet);
    const QStringList texts = rec.texts();
    // Only the list's rows print, so the line with no order is absent.
    QCOMPARE(texts.count(QStringLiteral("På ordre")), 2);
    QVERIFY(!texts.contains(QStringLiteral("Annet arbeid")));
    // The year's form counts the whole period of the switches, as before.
    QVERIFY(texts.contains(QStringLiteral("SUMSKJEMA PR. MÅNED:")));

    // The absence details and the year's form ran; the list still shows the order's hours.
    QVERIFY(texts.contains(QStringLiteral("Egenmelding")));
    QCOMPARE(cal->filterSql(), QStringLiteral("orderid=2"));
    QCOMPARE(cal->recordCount(), 3);
    QCOMPARE(cal->bookmark(), row);
    QVERIFY(CalendarExtraWhere.isEmpty());
    // The print leaves the period globals as init set them.
    QCOMPARE(PeriodFrom, QStringLiteral("2026.11.30"));
    QCOMPARE(PeriodTo, QStringLiteral("2026.12.06"));
}

// With CalendarOnlyMine set, the title carries the initials and a name line prints. With a project
// filter set, both distributions are left out.
void TestTimeSheetPrint::projectTitleAndNoDistributions()
{
    add("2026-11-30 07:00", "2026-11-30 15:00", 7.5);
    CalendarOnlyMine = true;
    // The project table stands on no project at all: the title looks the project up by id.
    m->ProjectTable->setFilterSql(QStringLiteral("id=0"));
    // The project table is opened on no row, so the title has to find project P-77 through
    // ProjectFilterId.
    m->TableOpen(m->ProjectTable, false, false);
    ProjectFilterId = m_projectId;
    openList();
    const PrintRecording rec = paperRun(PrintTimeSheet);
    const QStringList texts = rec.texts();
    QVERIFY(texts.contains(QStringLiteral("Timeliste prosjekt P-77 (HS)")));
    QVERIFY(texts.contains(QStringLiteral("Navn:")));
    QVERIFY(texts.contains(QStringLiteral("Håkon Sæther")));
    QVERIFY(!texts.contains(QStringLiteral("Prosjektfordeling alle timer i perioden:")));
    QVERIFY(!texts.contains(QStringLiteral("Ordrefordeling alle timer i perioden:")));
}

// No rows match timetype=16 in the empty calendar. The page still shows the status and read
// captions, the filter, the heads, the sums and an empty control list on one page.
void TestTimeSheetPrint::emptyList()
{
    CalendarStatusFilter = true;
    CalendarShowDone = false;
    CalendarReadFilter = true;
    CalendarShowRead = true;
    openList(QStringLiteral("timetype=16"));
    options({"PrintCalendarDetails", "PrintCalendarMinorDetails", "PrintCalendarSumHours"});
    const PrintRecording rec = paperRun(PrintTimeSheet);
    QCOMPARE(rec.pages.size(), 1);
    const QStringList texts = rec.texts();
    QVERIFY(texts.contains(QStringLiteral("IKKE utførte timer")));
    QVERIFY(texts.contains(QStringLiteral("Anførte timer")));
    QVERIFY(texts.contains(QStringLiteral("Filter: timetype=16")));
    QVERIFY(texts.contains(QStringLiteral("Tid")));
    QVERIFY(texts.contains(QStringLiteral("Sum timer:")));
    QVERIFY(texts.contains(QStringLiteral("TIMELISTEKONTROLL:")));
    QVERIFY(controlLines(rec).isEmpty());
}

void TestTimeSheetPrint::pageBreaksOnlyForSectionsThatPrint()
{
    // Enough lines that fewer than 22 are left after the sums.
    for (int day = 0; day < 45; ++day) {
        const QString d = QDate(2026, 11, 30).addDays(day % 7).toString("yyyy-MM-dd");
        add(d + " 07:00", d + " 08:00", 1);
    }
    openList();
    options({"PrintCalendarDetails", "PrintCalendarMinorDetails"});
    const PrintRecording without = paperRun(PrintTimeSheet);
    // The page count without the year's form is the baseline.
    const int pages = int(without.pages.size());
    options({"PrintCalendarDetails", "PrintCalendarMinorDetails", "PrintCalendarYearSum"});
    const PrintRecording with = paperRun(PrintTimeSheet);
    // The year's form needs its 22 lines: it alone starts a page.
    QCOMPARE(int(with.pages.size()), pages + 1);
    QCOMPARE(pageOf(with, QStringLiteral("SUMSKJEMA PR. MÅNED:")), pages);
    // Without the form, the sums stand on the last page.
    QCOMPARE(pageOf(without, QStringLiteral("Sum timer:")), pages - 1);
}

void TestTimeSheetPrint::distributionBreaksWithItsHead()
{
    // Eighty projects with an hour each: more rows than one page holds.
    for (int i = 0; i < 80; ++i) {
        QVERIFY(f->exec(QStringLiteral("INSERT INTO project (projectnumber, projectname, "
                                       "department, projectstatus) VALUES ('Q-%1', 'Prosjekt "
                                       "%1', 'salg', 10)")
                                .arg(i, 2, 10, QLatin1Char('0'))));
        const int id = f->data().scalar(QStringLiteral("SELECT MAX(id) FROM project")).toInt();
        add("2026-12-01 07:00", "2026-12-01 08:00", 1, 1, {{"projectid", id}});
    }
    openList();
    options({"PrintCalendarProject"});
    const PrintRecording rec = paperRun(PrintTimeSheet);
    // The distribution starts on the first page and repeats its column head on every page it
    // covers.
    QVERIFY(rec.pages.size() >= 2);
    QCOMPARE(pageOf(rec, QStringLiteral("Prosjektfordeling alle timer i perioden:")), 0);
    for (int page = 0; page < rec.pages.size(); ++page)
        QVERIFY(rec.findText(QStringLiteral("Prosjektnr."), page));
    // The department 'salg' prints capitalised once per project, and the total is 80 × 1 hour.
    QCOMPARE(rec.texts().count(QStringLiteral("Salg")), 80);
    QVERIFY(rec.findText(QStringLiteral("80.0")));
}

void TestTimeSheetPrint::absenceNames()
{
    // Kinds 16 to 27 have names; 15 and 28, just outside, give empty strings.
    QCOMPARE(AbsenceTypeName(16), QStringLiteral("Egenmelding"));
    QCOMPARE(AbsenceTypeName(19), QStringLiteral("Sykmeldt over 16 dager"));
    QCOMPARE(AbsenceTypeName(27), QStringLiteral("Ulønnet helsetime"));
    QVERIFY(AbsenceTypeName(15).isEmpty());
    QVERIFY(AbsenceTypeName(28).isEmpty());
}

void TestTimeSheetPrint::timeSheetAsPdf()
{
    add("2026-11-30 08:00", "2026-11-30 15:30", 7.5, 1, {{"hours_50", 1}});
    add("2026-12-02 07:00", "2026-12-02 15:00", 7.5, 16, {{"timetype2", 17}, {"projectid", 0}});
    openList();
    // pdfText renders the procedure set here into a PDF under the temporary directory and returns
    // its text. It reports failure through error.
    PrintLayoutProc = PrintTimeSheet;
    QTemporaryDir dir;
    QString error;
    const QString text = pdfText(dir.path(), QStringLiteral("timeliste"), &error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QVERIFY(text.contains(QStringLiteral("Timeliste")));
    QVERIFY(text.contains(QStringLiteral("TIMELISTEKONTROLL:")));
    // Monday's 7.5 + 1 = 8.5 hours against its 7.5-hour span must reach the PDF as well.
    QVERIFY(text.contains(QStringLiteral("FOR MANGE TIMER, oppført 8.5, kan ikke være over 7.5")));
    // Kind 17 prints under its own name in the absence details.
    QVERIFY(text.contains(QStringLiteral("Sykmeldt 1-3 dager")));
    QVERIFY(text.contains(QStringLiteral("SUMSKJEMA PR. MÅNED:")));
}

// Runs every private slot in declaration order, with init before and cleanup after each one.
QTEST_MAIN(TestTimeSheetPrint)
#include "tst_timesheetprint.moc"
