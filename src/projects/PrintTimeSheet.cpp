/*
 * Prints the time sheet of the rows the calendar list shows, with its control, absence,
 * distribution and year sections. PrintTimeSheet reads the print options from the settings, reads
 * the list's rows once into g_rows and then runs the sections in a fixed order. The registration
 * section fills g_sums as it prints, so the absence summary only has hours when the details were
 * printed first. PrintTimeSheetLine and PrintControlDay work on the row at g_current, set by their
 * callers' loops. Each returns false when less than two lines of room are left, and the caller
 * then starts a new page with the page head and its section's head.
 */
#include "projects/PrintTimeSheet.h"

#include "core/AccessRights.h"
#include "core/BasicRoutines.h"
#include "core/DataUnit.h"
#include "core/LogonState.h"
#include "core/ProgramLog.h"
#include "core/SettingsStore.h"
#include "platform/Dataset.h"
#include "platform/Prompt.h"
#include "platform/SqlQuery.h"
#include "printing/PrintEngine.h"
#include "printing/PrintReads.h"
#include "printing/PrintUnit.h"
#include "projects/CalendarReg.h"

#include <QDate>
#include <QDateTime>
#include <QList>

namespace {

// One calendar row as the sheet reads it; times as "dd.mm.yyyy hh:nn" (empty without a date).
struct Registration
{
    QString from;
    QString to;
    QString subject;
    // The ordinary hours of the row; hours50 and hours100 are its overtime.
    double hours = 0;
    double hours50 = 0;
    double hours100 = 0;
    int timetype = 0;
    int timetype2 = 0;
    int status = 0;
    int projectid = 0;
    int orderid = 0;
    int assetid = 0;
    int company = 0;
    int readOrder = 0;
    int outdoor = 0;
    QString initials;
};

struct Options
{
    // Each option mirrors one "PrintCalendar…" setting, read again at the start of every print.
    bool details = false;
    bool minorDetails = false;
    bool absence = false;
    bool sumHours = false;
    bool project = false;
    bool order = false;
    bool yearSum = false;
};

struct Sums
{
    double ordinary = 0;
    double overtime50 = 0;
    double overtime100 = 0;
    double timeOff = 0;
    double absence = 0;
    double holiday = 0;
    double total = 0;
    double away = 0;
    // Indexed by the absence code itself, so only entries 16 to 27 are used.
    double byAbsenceType[28] = {};
};

struct ControlState
{
    QString day;
    QString start;
    QString end;
    double ordinary = 0;
    double overtime50 = 0;
    double overtime100 = 0;
    QString remarks;
    double totalOrdinary = 0;
    double total50 = 0;
    double total100 = 0;
};

constexpr int FirstAbsenceType = 16;
constexpr int LastAbsenceType = 27;
// A distribution of up to this many rows must fit after a page break is considered; longer ones
// start after 20 rows of room and go on.
constexpr int KeptTogetherRows = 20;
// The text column starts right of the sum column, which ends at 145 mm: at 140 the two were
// drawn over each other.
constexpr int SubjectX = 148;

// Shared by the sections of one print and cleared at its end; g_current is the row the line
// printers read.
QList<Registration> g_rows;
int g_current = 0;
Options g_options;
Sums g_sums;
ControlState g_control;
// The date of the last printed row, so that a day's date is printed only on its first row.
QString g_previousDate;
QString g_title;

const QColor Black(0, 0, 0);

QString hoursText(double value)
{
    // Every hour figure on the sheet goes through this, with the number of decimals
    // SetHourDecimals set for the print.
    return FormatNumber(value, 100, HourDecimals);
}

QString dateTimeText(const QVariant &value)
{
    const QDateTime dt = value.toDateTime();
    return dt.isValid() ? dt.toString(QStringLiteral("dd.MM.yyyy hh:mm")) : QString();
}

QString clockOf(const QString &dateTime)
{
    // Characters 12 to 16 of "dd.MM.yyyy hh:mm": "03.02.2020 07:30" gives "07:30", and an empty
    // text gives an empty clock.
    return dateTime.mid(11, 5);
}

QDate dateOf(const QString &dayText)
{
    return QDate::fromString(dayText, QStringLiteral("dd.MM.yyyy"));
}

// The rows of one selection of the calendar, read once; the owner's initials come with them.
QList<Registration> readRegistrations(const QString &filter, const QString &order)
{
    QList<Registration> rows;
    // Without a database module, and when the statement fails (it is logged), the list is empty.
    if (!DatabaseModule)
        return rows;
    // The owner's initials only for a user who may read the users.
    QString sql =
            QStringLiteral("SELECT time_from,time_to,subject,hours,hours_50,hours_100,timetype,"
                           "timetype2,status,projectid,orderid,assetid,external_company,"
                           "read_order,outdoor,") +
            (HasReadRight(QStringLiteral("users"))
                     ? QStringLiteral("(SELECT initials FROM users WHERE users.id=calendar.userid)")
                     : QStringLiteral("NULL")) +
            QStringLiteral(" FROM calendar");
    if (!filter.isEmpty())
        sql += QStringLiteral(" WHERE (") + filter + QLatin1Char(')');
    // Rows come in the list's order, or by start time when it has none.
    sql += QStringLiteral(" ORDER BY ") + (order.isEmpty() ? QStringLiteral("time_from") : order);
    SqlQuery q(DatabaseModule->MyConnection);
    q.setForwardOnly(true);
    if (!q.exec(sql)) {
        LogLine(QStringLiteral("PRINT: ") + sql);
        return rows;
    }
    while (q.next()) {
        Registration r;
        r.from = dateTimeText(q.value(0));
        r.to = dateTimeText(q.value(1));
        r.subject = q.value(2).toString();
        r.hours = q.value(3).toDouble();
        r.hours50 = q.value(4).toDouble();
        r.hours100 = q.value(5).toDouble();
        r.timetype = q.value(6).toInt();
        r.timetype2 = q.value(7).toInt();
        r.status = q.value(8).toInt();
        r.projectid = q.value(9).toInt();
        r.orderid = q.value(10).toInt();
        r.assetid = q.value(11).toInt();
        r.company = q.value(12).toInt();
        r.readOrder = q.value(13).toInt();
        r.outdoor = q.value(14).toInt();
        // A NULL column here, when the user may not read the users, gives empty initials.
        r.initials = q.value(15).toString();
        rows.append(r);
    }
    return rows;
}

QString projectNumberOf(int projectId)
{
    QString number;
    // Nothing is read back when the project number cannot be printed, so the title then ends in an
    // empty number.
    PrintProjectNumber(projectId, &number);
    return number;
}

QString timeSheetTitle()
{
    QString title = QStringLiteral("Timeliste");
    // "Timeliste prosjekt <number> (<initials>)" when both filters are on.
    if (ProjectFilterId > 0)
        title += QStringLiteral(" prosjekt ") + projectNumberOf(ProjectFilterId);
    if (CalendarOnlyMine)
        title += QStringLiteral(" (") + UserInitials + QLatin1Char(')');
    return title;
}

void newPageWithHead()
{
    PrintNewPage();
    // The title built once at the start is reused on every following page.
    PrintPageHeader(g_title, false);
}

void bodyFont()
{
    const QString name = RegReadString(QStringLiteral("Skriver_Font"));
    // Arial at 8 points when no printer font is set.
    PrintSetFont(name.isEmpty() ? QStringLiteral("Arial") : name, 8);
}

void printInformationBlock()
{
    const int width = PrintMarginRect.Right - PrintMarginRect.Left;
    // Values start three quarters across the printable width, given in print units by dividing by
    // PrintScale; the labels stand the width of "Periode:  " to the left of them.
    const int valueX = int((width - width / 4) / PrintScale);
    const int labelX = valueX - int(PrintTextWidth(QStringLiteral("Periode:  ")) / PrintScale);
    if (CalendarOnlyMine) {
        PrintTextAt(labelX, QStringLiteral("Navn:"));
        PrintTextAt(valueX, UserRealName);
        PrintLinesDown(1);
    }
    PrintTextAt(labelX, QStringLiteral("Periode:"));
    // The period's dates are turned around with SwapDateDots before they are printed.
    PrintTextAt(valueX, SwapDateDots(PeriodFrom) + QStringLiteral(" - ") + SwapDateDots(PeriodTo));
    PrintLinesDown(1);
    if (CalendarStatusFilter) {
        PrintTextAt(valueX,
                    CalendarShowDone ? QStringLiteral("Utførte timer")
                                     : QStringLiteral("IKKE utførte timer"));
        PrintLinesDown(1);
    }
    if (CalendarReadFilter) {
        PrintTextAt(valueX,
                    CalendarShowRead ? QStringLiteral("Anførte timer")
                                     : QStringLiteral("IKKE anførte timer"));
        PrintLinesDown(1);
    }
    if (!CalendarExtraWhere.isEmpty())
        PrintTextAt(2, QStringLiteral("Filter: ") + CalendarExtraWhere);
    PrintLinesDown(1);
}

void printRegistrationSection()
{
    PrintTimeSheetHead();
    // Cleared so that the first row always prints its date.
    g_previousDate.clear();
    for (g_current = 0; g_current < g_rows.size(); ++g_current) {
        // The row is printed and summed before the room test, so a full page only means the next
        // row starts on a new page.
        if (!PrintTimeSheetLine()) {
            newPageWithHead();
            PrintTimeSheetHead();
        }
    }
    // Four lines keep the sum row and the total line together.
    if (PrintNoRoomFor(4))
        newPageWithHead();
    PrintLinesDown(1);
    PrintSetBold(true);
    PrintTextAt(2, QStringLiteral("Sum timer:"));
    PrintTextRight(55, hoursText(g_sums.ordinary));
    PrintTextRight(70, hoursText(g_sums.overtime50));
    PrintTextRight(85, hoursText(g_sums.overtime100));
    PrintTextRight(100, hoursText(g_sums.timeOff));
    PrintTextRight(115, hoursText(g_sums.absence));
    PrintTextRight(130, hoursText(g_sums.holiday));
    PrintTextRight(145, hoursText(g_sums.total));
    PrintLinesDown(2);
    QString line = QStringLiteral("Sum ordinær + 50% + 100% = ") +
            hoursText(g_sums.ordinary + g_sums.overtime50 + g_sums.overtime100) +
            QStringLiteral(" timer totalt i arbeid");
    // Hours of rows marked as outdoor, also included in the total.
    if (g_sums.away > 0)
        line += QStringLiteral(", herav ") + hoursText(g_sums.away) +
                QStringLiteral(" ute (bortetillegg)");
    PrintTextAt(2, line);
    PrintSetBold(false);
    PrintLinesDown(2);
}

// Each distribution is summed for the sheet's state as the Part keeps it (CalProQuery is left
// with the order summary), but only a distribution that prints moves to a new page.
void printDistributions()
{
    // Skipped for a sheet of one project; nothing is summed then.
    if (ProjectFilterId >= 1 || !DatabaseModule)
        return;
    struct Kind
    {
        Result (TDatabaseModule::*sum)();
        bool Options::*option;
        const char *name;
        const char *table; // whose numbers and names the sums are joined with
    };
    static const Kind kinds[] = {
            {&TDatabaseModule::SumHoursByProject, &Options::project, "Prosjekt", "project"},
            {&TDatabaseModule::SumHoursByOrder, &Options::order, "Ordre", "orders"}};
    for (const Kind &kind : kinds) {
        const bool wanted = g_options.*kind.option;
        const QString table = QString::fromLatin1(kind.table);
        // A wanted distribution needs the print's read right on its table, an unwanted one only
        // the user's read right; without it the kind is neither summed nor printed.
        if (!(wanted ? PrintMayRead(table) : HasReadRight(table)))
            continue;
        // The sum also runs for a distribution that is not printed, and a failed sum prints
        // nothing.
        if (!(DatabaseModule->*kind.sum)().ok() || !wanted)
            continue;
        // A short table is kept on one page; a long one starts with its head and some rows
        // and goes on row by row.
        Dataset *q = DatabaseModule->CalProQuery;
        // With 8 rows this asks for 12 lines of room, with 50 rows for 24.
        if (PrintNoRoomFor(qMin(q->recordCount(), KeptTogetherRows) + 4))
            newPageWithHead();
        PrintLinesDown(2);
        PrintHoursDistribution(QString::fromLatin1(kind.name));
    }
}

void printYearSum()
{
    if (PrintNoRoomFor(22))
        newPageWithHead();
    PrintLinesDown(2);
    // The period is set to the whole of CurrentYear while the filter is built and the sums are
    // finished, and put back before the form is printed.
    const QString keptFrom = PeriodFrom;
    const QString keptTo = PeriodTo;
    PeriodFrom = CurrentYear + QStringLiteral(".01.01");
    PeriodTo = CurrentYear + QStringLiteral(".12.31");
    // The year's sums start from zero and are filled only from the rows this statement returns.
    ClearHourSums();
    if (DatabaseModule) {
        SqlQuery q(DatabaseModule->MyConnection);
        q.setForwardOnly(true);
        const QString sql =
                QStringLiteral("SELECT time_from,timetype,hours,hours_50,hours_100 FROM calendar "
                               "WHERE (") +
                DatabaseModule->CalendarFilterText(CalendarExtraWhere) + QLatin1Char(')');
        if (q.exec(sql)) {
            // Each row goes in by its start and time type with its three hour columns.
            while (q.next())
                AddHourSumRow(q.value(0).toDateTime(), q.value(1).toInt(), q.value(2).toDouble(),
                              q.value(3).toDouble(), q.value(4).toDouble());
        } else {
            // When the statement fails it is logged and the form prints whatever FinishHourSums
            // leaves.
            LogLine(QStringLiteral("PRINT: ") + sql);
        }
    }
    FinishHourSums(CurrentYear.toInt());
    PeriodFrom = keptFrom;
    PeriodTo = keptTo;
    PrintMonthSumForm();
}

void controlHead()
{
    PrintTextAt(2, QStringLiteral("Tid"));
    PrintTextRight(52, QStringLiteral("Ord."));
    PrintTextRight(64, QStringLiteral("50%"));
    PrintTextRight(76, QStringLiteral("100%"));
    PrintTextAt(88, QStringLiteral("Merknad"));
    PrintLinesDown(1);
}

// The day's span in minutes from its first start to its last end; an end before the start is
// the next morning (a night shift). No span without clock times or for a day of 00:00 to 00:00.
bool daySpan(const ControlState &c, int *minutes)
{
    const QDate day = dateOf(c.day);
    const QTime start = QTime::fromString(c.start, QStringLiteral("hh:mm"));
    const QTime end = QTime::fromString(c.end, QStringLiteral("hh:mm"));
    if (!day.isValid() || !start.isValid() || !end.isValid())
        return false;
    // A day from 00:00 to 00:00 has no span, so it never gets the "too many hours" remark.
    if (start == QTime(0, 0) && end == QTime(0, 0))
        return false;
    const QDateTime from(day, start);
    QDateTime to(day, end);
    // 22:00 to 06:00 becomes 06:00 the next morning, a span of 480 minutes.
    if (to < from)
        to = to.addDays(1);
    *minutes = int(from.secsTo(to) / 60);
    return true;
}

void distributionHead(const QString &kind)
{
    PrintSetFontStyle(PrintUnderline);
    PrintTextAt(2, QStringLiteral("Avdeling"));
    PrintTextAt(25, kind + QStringLiteral("nr."));
    PrintTextAt(45, kind);
    PrintTextRight(123, QStringLiteral("Timer"));
    PrintTextRight(138, QStringLiteral("50%"));
    PrintTextRight(153, QStringLiteral("100%"));
    PrintTextRight(168, QStringLiteral("Total"));
    PrintSetFontStyle(0);
    PrintLinesDown(1);
}

void absenceHead()
{
    PrintSetBold(true);
    PrintTextAt(2, QStringLiteral("FRÅVÆR:"));
    PrintSetBold(false);
    PrintLinesDown(1);
}

} // namespace

QString AbsenceTypeName(int code)
{
    static const char *const names[] = {"Egenmelding",         "Sykmeldt 1-3 dager",
                                        "Sykmeldt 4-16 dager", "Sykmeldt over 16 dager",
                                        "Barns sykdom",        "Omsorgspermisjon",
                                        "Lønnet permisjon",    "Lønnet ferie",
                                        "Ulønnet permisjon",   "Skoft",
                                        "Lønnet helsetime",    "Ulønnet helsetime"};
    // Codes 16 to 27 map to the twelve names in order: 16 is "Egenmelding", 27 "Ulønnet
    // helsetime"; any other code gives an empty name.
    if (code < FirstAbsenceType || code > LastAbsenceType)
        return QString();
    return QString::fromUtf8(names[code - FirstAbsenceType]);
}

void PrintTimeSheet()
{
    WaitCursor wait(CursorShape::Hourglass);
    // Sums and control state are reset so that a second print does not add to the first.
    g_sums = Sums();
    g_control = ControlState();
    SetHourDecimals();
    g_options.details = RegReadBool(QStringLiteral("PrintCalendarDetails"));
    g_options.minorDetails = RegReadBool(QStringLiteral("PrintCalendarMinorDetails"));
    g_options.absence = RegReadBool(QStringLiteral("PrintCalendarAbsence"));
    g_options.sumHours = RegReadBool(QStringLiteral("PrintCalendarSumHours"));
    g_options.project = RegReadBool(QStringLiteral("PrintCalendarProject"));
    g_options.order = RegReadBool(QStringLiteral("PrintCalendarOrder"));
    g_options.yearSum = RegReadBool(QStringLiteral("PrintCalendarYearSum"));

    g_title = timeSheetTitle();
    PrintPageHeader(g_title, false);
    printInformationBlock();

    // The rows the list shows, in its order, without moving or re-reading the list's table.
    Dataset *calendar = DatabaseModule ? DatabaseModule->CalendarTable : nullptr;
    // The list table's filter and order give the same rows, read with a separate query.
    g_rows = calendar ? readRegistrations(calendar->filterSql(), calendar->orderFields())
                      : QList<Registration>();

    if (g_options.details)
        printRegistrationSection();
    // g_sums is only filled by the registration section, so the absence summary follows it.
    if (g_sums.absence > 0)
        PrintAbsenceSummary();
    if (g_options.sumHours)
        PrintTimeSheetControl();
    printDistributions();
    if (g_options.yearSum)
        printYearSum();
    // The rows are only needed during the print and are dropped afterwards.
    g_rows.clear();
}

void PrintTimeSheetHead()
{
    bodyFont();
    PrintSetTextColor(Black);
    PrintSetBold(true);
    PrintLinesDown(1.1);
    // Only the detailed layout fills the rest of the page from the current line with a white
    // rectangle, shades the head line and prints the time and text columns.
    if (g_options.minorDetails) {
        PrintSetFillColor(Qt::white);
        PrintCanvas->rectangle(PrintMarginRect.Left, PrintToDevice(PrintY), PrintMarginRect.Right,
                               PrintMarginRect.Bottom);
        PrintShadeLine();
        PrintTextAt(2, QStringLiteral("Tid"));
        PrintTextAt(SubjectX, QStringLiteral("Tekst"));
    }
    PrintTextRight(55, QStringLiteral("Ord."));
    PrintTextRight(70, QStringLiteral("50%"));
    PrintTextRight(85, QStringLiteral("100%"));
    PrintTextRight(100, QStringLiteral("Avsp."));
    PrintTextRight(115, QStringLiteral("Fråvær"));
    PrintTextRight(130, QStringLiteral("Ferie"));
    PrintTextRight(145, QStringLiteral("Sum"));
    PrintSetFillColor(Qt::white);
    PrintSetBold(false);
    // In the short layout the head and later the sum row share the head line's position, as no row
    // moves down.
    if (g_options.minorDetails)
        PrintLinesDown(1.4);
}

bool PrintTimeSheetLine()
{
    // A cursor outside the rows prints nothing and reports room.
    if (g_current < 0 || g_current >= g_rows.size())
        return true;
    const Registration &r = g_rows.at(g_current);
    const QString d = r.from.left(10);
    const bool minor = g_options.minorDetails;
    if (minor) {
        const QDate date = dateOf(d);
        const int weekday = date.isValid() ? date.dayOfWeek() : 0;
        // A blank line before the first row of each Monday sets the weeks apart.
        if (d != g_previousDate && weekday == Qt::Monday)
            PrintLinesDown(1);
        // Sundays print in dark red, Saturdays in dark blue, other days in black.
        PrintSetTextColor(weekday == Qt::Sunday             ? QColor(128, 0, 0)
                                  : weekday == Qt::Saturday ? QColor(0, 0, 128)
                                                            : Black);
        if (d != g_previousDate)
            PrintTextAt(2, d);
        PrintTextAt(20, clockOf(r.from) + QStringLiteral(" - ") + clockOf(r.to));
        PrintTextAt(SubjectX, (r.outdoor == 1 ? QStringLiteral("(U) ") : QString()) + r.subject);
    }
    // In the short layout the rows are only summed; no column is printed.
    auto column = [minor](int x, double value) {
        if (minor)
            PrintTextRight(x, hoursText(value));
    };
    // Rows of time type 7, 16 or 9 count in the "Avsp.", "Fråvær" or "Ferie" column instead of the
    // ordinary one; their overtime still counts in 50% and 100%.
    if (r.timetype != 7 && r.timetype != 16 && r.timetype != 9) {
        column(55, r.hours);
        g_sums.ordinary += r.hours;
    }
    if (r.hours50 > 0) {
        column(70, r.hours50);
        g_sums.overtime50 += r.hours50;
    }
    if (r.hours100 > 0) {
        column(85, r.hours100);
        g_sums.overtime100 += r.hours100;
    }
    if (r.timetype == 7) {
        column(100, r.hours);
        g_sums.timeOff += r.hours;
    } else if (r.timetype == 16) {
        column(115, r.hours);
        g_sums.absence += r.hours;
        // A time-type-16 row whose timetype2 lies outside 16 to 27 is counted under 16.
        const int type = r.timetype2 >= FirstAbsenceType && r.timetype2 <= LastAbsenceType
                ? r.timetype2
                : FirstAbsenceType;
        g_sums.byAbsenceType[type] += r.hours;
    } else if (r.timetype == 9) {
        column(130, r.hours);
        g_sums.holiday += r.hours;
    }
    // A row of 7.5 hours with 2 hours at 50% prints 9.5 under "Sum".
    const double s = r.hours + r.hours50 + r.hours100;
    column(145, s);
    if (r.outdoor == 1)
        g_sums.away += s;
    g_sums.total += s;
    PrintSetTextColor(Black);
    if (minor)
        PrintLinesDown(1);
    g_previousDate = d;
    // False leaves the caller to start a new page before the next row.
    return !PrintNoRoomFor(2);
}

bool PrintControlDay(bool flush)
{
    if (g_current < 0 || g_current >= g_rows.size())
        return true;
    const Registration &r = g_rows.at(g_current);
    ControlState &c = g_control;
    // Only the first row of the print sets the start here; later days get theirs when the previous
    // day is printed.
    if (c.start.isEmpty())
        c.start = clockOf(r.from);
    const QString date = r.from.left(10);
    // A change of date prints the day gathered so far, before this row is added to the next one;
    // flush prints the last day after the loop.
    if (date != c.day || flush) {
        // Both sides in whole minutes: hours are stored with two decimals (08:00-15:20 is
        // 7.33), so comparing them with the span rounded to a tenth warns of hours that fit.
        int span = 0;
        const double booked = c.ordinary + c.overtime50 + c.overtime100;
        // For 08:00 to 15:20 the span is 440 minutes and 7.33 hours give qRound(439.8) = 440, so
        // no remark; 7.5 hours give 450 and the remark.
        if (daySpan(c, &span) && span < qRound(booked * 60))
            c.remarks += QStringLiteral(" FOR MANGE TIMER, oppført ") +
                    FormatNumber(booked, 100, 1) + QStringLiteral(", kan ikke være over ") +
                    FormatNumber(span / 60.0, 100, 1);
        if (dateOf(c.day).dayOfWeek() == Qt::Monday)
            PrintLinesDown(1);
        PrintTextAt(2, c.day);
        PrintTextAt(20, c.start + QStringLiteral(" - ") + c.end);
        PrintTextRight(52, hoursText(c.ordinary));
        PrintTextRight(64, hoursText(c.overtime50));
        PrintTextRight(76, hoursText(c.overtime100));
        PrintTextAt(88, c.remarks);
        PrintLinesDown(1);
        c.totalOrdinary += c.ordinary;
        c.total50 += c.overtime50;
        c.total100 += c.overtime100;
        // The next day starts with this row's times and an empty remark.
        c.ordinary = c.overtime50 = c.overtime100 = 0;
        c.start = clockOf(r.from);
        c.end = clockOf(r.to);
        c.remarks.clear();
    } else {
        c.end = clockOf(r.to);
    }
    // The remarks of this row go to the day it belongs to, printed when the date next changes.
    if (r.status != 20)
        c.remarks += QStringLiteral("IKKE UTFØRT");
    if (r.projectid == 0 && (r.timetype == 2 || r.timetype == 3))
        c.remarks += QStringLiteral(" Prosjektnummer mangler. ");
    if (r.timetype < 6 && r.projectid == 0 && r.orderid == 0 && r.assetid == 0 && r.company == 0)
        c.remarks += QStringLiteral("+Ikke merket med prosjekt, utstyr, ordre eller firma");
    // Only rows of time type 1 on an order, or of type 1 or 3 on a project, count as not entered
    // when read_order is 0.
    if (r.readOrder == 0 &&
        ((r.orderid > 0 && r.timetype == 1) ||
         (r.projectid > 0 && (r.timetype == 1 || r.timetype == 3))))
        c.remarks += QStringLiteral(" - Ikke anført");
    if (r.outdoor == 1)
        c.remarks += QStringLiteral(" (ute)");
    c.ordinary += r.hours;
    c.overtime50 += r.hours50;
    c.overtime100 += r.hours100;
    c.day = date;
    return !PrintNoRoomFor(2);
}

void PrintTimeSheetControl()
{
    g_control = ControlState();
    // Starting on the first row's date keeps the first row from printing an empty day.
    if (!g_rows.isEmpty())
        g_control.day = g_rows.first().from.left(10);
    PrintSetBold(true);
    PrintTextAt(2, QStringLiteral("TIMELISTEKONTROLL:"));
    PrintSetBold(false);
    PrintLinesDown(1.5);
    controlHead();
    for (g_current = 0; g_current < g_rows.size(); ++g_current) {
        if (!PrintControlDay(false)) {
            newPageWithHead();
            controlHead();
        }
    }
    if (!g_rows.isEmpty()) {
        // The last row is handed in again with flush, which prints the last day; the hours it then
        // adds are never printed.
        g_current = int(g_rows.size()) - 1;
        PrintControlDay(true);
    }
    PrintSetBold(true);
    // Totals of the days printed, the last day included by the flush above.
    PrintTextRight(52, hoursText(g_control.totalOrdinary));
    PrintTextRight(64, hoursText(g_control.total50));
    PrintTextRight(76, hoursText(g_control.total100));
    PrintSetBold(false);
}

void PrintAbsenceSummary()
{
    // Twelve lines keep the head together with the first absence rows.
    if (PrintNoRoomFor(12))
        newPageWithHead();
    absenceHead();
    const bool detailed = g_options.absence;
    auto roomForRow = [] {
        if (PrintNoRoomFor(2)) {
            newPageWithHead();
            absenceHead();
        }
    };
    double sum = 0;
    // Codes 16 to 27 in order; the sum covers all of them whether printed or not.
    for (int code = FirstAbsenceType; code <= LastAbsenceType; ++code) {
        const double hours = g_sums.byAbsenceType[code];
        sum += hours;
        if (hours > 0) {
            roomForRow();
            PrintTextAt(2, AbsenceTypeName(code));
            PrintTextRight(50, hoursText(hours));
            PrintLinesDown(1);
            // In the detailed layout each type with hours is followed by its rows, read again from
            // the calendar with the sheet's filter and that code.
            if (!detailed || !DatabaseModule)
                continue;
            const QString filter = DatabaseModule->CalendarFilterText(
                    QStringLiteral("timetype=16 and timetype2=") + QString::number(code));
            for (const Registration &r : readRegistrations(filter, QStringLiteral("time_from"))) {
                roomForRow();
                PrintTextAt(5, r.from.left(16) + QLatin1Char(' ') + clockOf(r.to));
                // Initials are left out on a sheet of the user's own rows and when the print may
                // not read the users.
                PrintTextAt(60,
                            (CalendarOnlyMine || !PrintMayRead(QStringLiteral("users"))
                                     ? QString()
                                     : r.initials + QStringLiteral(", ")) +
                                    r.subject);
                PrintTextRight(50, hoursText(r.hours));
                PrintLinesDown(1);
            }
        } else if (!detailed) {
            roomForRow();
            PrintTextAt(2, AbsenceTypeName(code));
            PrintTextRight(50, QStringLiteral("0"));
            PrintLinesDown(1);
        }
    }
    // Only the short layout ends in a total line.
    if (!detailed) {
        PrintTextAt(2, QStringLiteral("SUM FRAVÆR:"));
        PrintTextRight(50, hoursText(sum));
        PrintLinesDown(1);
    }
    PrintLinesDown(1.5);
}

void PrintHoursDistribution(const QString &kind)
{
    Dataset *q = DatabaseModule ? DatabaseModule->CalProQuery : nullptr;
    PrintSetBold(true);
    PrintTextAt(2, kind + QStringLiteral("fordeling alle timer i perioden:"));
    PrintSetBold(false);
    PrintLinesDown(1.5);
    distributionHead(kind);
    // Without an open CalProQuery only the title and head are printed.
    if (!q || !q->isActive())
        return;
    static const char *const columns[] = {"Timer", "50%", "100%", "Total"};
    static const int xs[] = {123, 138, 153, 168};
    double sums[4] = {};
    const int keptRow = q->recNo();
    // Controls are held while the loop moves the row, and the row kept before is set back unless
    // it was 0.
    q->disableControls();
    for (q->first(); !q->eof(); q->next()) {
        if (PrintNoRoomFor(2)) {
            newPageWithHead();
            distributionHead(kind);
        }
        PrintTextAt(2, CapitalizeWords(q->fieldByName(QStringLiteral("Avdeling")).asString()));
        // The number and name columns are named after the kind: "Prosjektnummer" and "Prosjekt",
        // or "Ordrenummer" and "Ordre".
        PrintTextAt(25, q->fieldByName(kind + QStringLiteral("nummer")).asString());
        PrintTextAt(45, q->fieldByName(kind).asString());
        for (int i = 0; i < 4; ++i) {
            const Field f = q->fieldByName(QString::fromLatin1(columns[i]));
            // The values print as the field gives them, while the bold sums below go through
            // hoursText.
            PrintTextRight(xs[i], f.asString());
            sums[i] += f.asFloat();
        }
        PrintLinesDown(1);
    }
    if (keptRow > 0)
        q->setRecNo(keptRow);
    q->enableControls();
    PrintSetBold(true);
    for (int i = 0; i < 4; ++i)
        PrintTextRight(xs[i], hoursText(sums[i]));
    PrintSetBold(false);
}

void PrintMonthSumForm()
{
    PrintTextAt(2, QStringLiteral("SUMSKJEMA PR. MÅNED:"));
    PrintLinesDown(1.5);
    static const char *const titles[] = {"timer",  "50%",   "100%",  "sum",  "avsp.",
                                         "fråvær", "ferie", "total", "min.", "diff."};
    PrintSetBold(true);
    for (int c = 1; c <= 10; ++c)
        PrintTextRight(15 * c + 20, QString::fromUtf8(titles[c - 1]));
    PrintSetBold(false);
    PrintLinesDown(1);
    PrintRowRule(0, 0);
    for (int m = 1; m <= 13; ++m) {
        // Row 13 is printed without a name.
        if (m <= 12)
            PrintTextAt(2, MonthNames.value(m - 1));
        PrintTextRight(35, hoursText(HourSums[1][m]));
        PrintTextRight(50, hoursText(HourSums[2][m]));
        PrintTextRight(65, hoursText(HourSums[3][m]));
        // The "sum" column is the sum of the first three rows of the month.
        PrintTextRight(80, hoursText(HourSums[1][m] + HourSums[2][m] + HourSums[3][m]));
        // Rows 4 to 9 of HourSums fill the columns at 95 to 170.
        for (int row = 4; row <= 9; ++row)
            PrintTextRight(95 + 15 * (row - 4), hoursText(HourSums[row][m]));
        PrintLinesDown(1);
        // A rule follows April, August and December.
        if (m == 4 || m == 8 || m == 12)
            PrintRowRule(0, 0);
    }
}

// The tables the prints of this file are made of (what else they read, they read as the
// user may).
static const PrintLayoutTables printTimeSheetTables[] = {
        {PrintTimeSheet, {"calendar"}},
};
