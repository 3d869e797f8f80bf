/*
 * Holds the rules of time registrations that need no window. Typed date and clock texts are
 * completed and normalised, then read into start and end times. The hours overview collects sums
 * per month in the global HourSums through ClearHourSums, then AddHourSumRow for each row, then
 * FinishHourSums; ScanHourSums runs all three over a dataset. Other functions check work settings,
 * build a search condition and pick the list's box colours. The rest act on the module's shared
 * CalendarTable: HoursToOpenOrder filters it to the open order and hands its rows to
 * AddHoursOfCalendarRows, and the two New functions leave it with an inserted, prefilled row.
 */
#include "projects/CalendarReg.h"

#include "core/BasicRoutines.h"
#include "core/DataUnit.h"
#include "core/DataUnitWrites.h"
#include "core/DeleteRight.h"
#include "core/LogonState.h"
#include "core/RecordLookup.h"
#include "core/SettingsStore.h"
#include "platform/Dataset.h"
#include "platform/DatasetValues.h"
#include "platform/Field.h"
#include "platform/SqlQuery.h"
#include "platform/SqlText.h"
#include "trade/OrderImports.h"

#include <QSet>
#include <QSqlError>

using namespace DataUnitWrites;

// ---------------------------------------------------------------- entry of dates and times

QString NormaliseClockText(const QString &text)
{
    // Example: "7" gives "07:00" and "1630" gives "16:30"; a three-character text such as "830"
    // stays unchanged and then fails to read in readEntry.
    switch (text.size()) {
    case 0:
        return QStringLiteral("00:00");
    case 1:
        return QStringLiteral("0") + text + QStringLiteral(":00");
    case 2:
        return text + QStringLiteral(":00");
    case 4:
        return text.left(2) + QLatin1Char(':') + text.mid(2);
    default:
        return text;
    }
}

QString CompleteDateOnLeave(const QString &dateText, const QDate &today)
{
    if (dateText.size() != 2)
        return dateText;
    // The two typed characters keep the day, and today's DateText from its third character on
    // supplies the rest.
    return dateText + DateText(today).mid(2, 8);
}

QString CompleteDateOnSave(const QString &dateText, int year)
{
    if (dateText.size() != 5)
        return dateText;
    // Any other length, a full date included, is returned unchanged.
    return dateText + QLatin1Char('.') + QString::number(year);
}

// A date-time from the card's texts, read from the values: a date as dates are typed
// everywhere (DatasetValues::parseTypedDate) and hours:minutes, nothing else.
static QDateTime readEntry(const QString &dateText, const QString &clockText)
{
    const QDate date = DatasetValues::parseTypedDate(dateText);
    // "H:m" takes one or two digits for hours and for minutes; the text is trimmed but must hold
    // the colon.
    const QTime time = QTime::fromString(clockText.trimmed(), QStringLiteral("H:m"));
    if (!date.isValid() || !time.isValid())
        throw ConvertError(QStringLiteral("'%1' er ikke en gyldig dato.")
                                   .arg(dateText + QLatin1Char(' ') + clockText));
    return QDateTime(date, time);
}

RegistrationTimes RegistrationTimesFromTexts(const QString &dateText, const QString &fromText,
                                             const QString &toText, int year)
{
    RegistrationTimes t;
    t.dateText = CompleteDateOnSave(dateText, year);
    t.fromText = NormaliseClockText(fromText);
    t.toText = NormaliseClockText(toText);
    // Both times are read on the same date; the shift for an overnight span comes after.
    t.from = readEntry(t.dateText, t.fromText);
    // Example: "22:00" to "06:00": "06:00" sorts before "22:00", so the end moves to the next day.
    // Equal texts keep a span of zero length.
    t.to = readEntry(t.dateText, t.toText);
    // The stored date text is rewritten from the parsed date, so any typed form ends up in
    // DateText's form.
    t.dateText = DateText(t.from.date());
    // A plain comparison of the texts, as typed: an end before the start is the next day.
    if (t.toText < t.fromText)
        t.to = t.to.addDays(1);
    return t;
}

// ---------------------------------------------------------------- absence done or open

int AbsenceStatusOnArrival(int timetype, int timetype2, int status, const QDateTime &from,
                           const QDateTime &now)
{
    // Only time type 16 with timetype2 above 15 and a valid start is considered; anything else
    // keeps its status.
    if (timetype != 16 || timetype2 <= 15 || !from.isValid())
        return -1;
    // A start equal to now passes neither test and leaves the status unchanged.
    if (from < now && status != 20)
        return 20;
    if (from > now && status == 20)
        return 0;
    return -1;
}

// ---------------------------------------------------------------- the hours overview

double HourSums[10][14];
// Stays 1 until SetHourDecimals runs.
int HourDecimals = 1;

void SetHourDecimals()
{
    HourDecimals = RegReadBool(QStringLiteral("Arbeid_ToDesimaler")) ? 2 : 1;
}

void ClearHourSums()
{
    // Row 0 and column 0 are cleared too, though they are never filled.
    for (auto &row : HourSums)
        for (double &cell : row)
            cell = 0;
}

void AddHourSumRow(const QDateTime &from, int timetype, double hours, double hours50,
                   double hours100)
{
    // Rows without a valid start are skipped; the month, 1 to 12, is the column.
    if (!from.isValid())
        return;
    const int month = from.date().month();
    if (month < 1 || month > 12)
        return;
    switch (timetype) {
    // Type 16 adds to row 5 and the total row 7, type 7 only to row 4 and not to the total, and
    // type 9 to row 6 and row 7.
    case 16:
        HourSums[5][month] += hours;
        HourSums[7][month] += hours;
        break;
    case 7:
        HourSums[4][month] += hours;
        break;
    case 9:
        HourSums[6][month] += hours;
        HourSums[7][month] += hours;
        break;
    default:
        // Every other type: hours go to row 1, hours50 to row 2, hours100 to row 3, and the total
        // row 7 gets all three.
        HourSums[2][month] += hours50;
        HourSums[3][month] += hours100;
        HourSums[1][month] += hours;
        HourSums[7][month] += hours + hours100 + hours50;
        break;
    }
}

// CountWorkdaysInMonth counts in CurrentYear; the year is passed so a caller may choose.
static int workdaysInMonth(int year, int month)
{
    int days = 0;
    const QDate first(year, month, 1);
    // Walks every day of the month. dayOfWeek 1 to 5 is Monday to Friday, so public holidays count
    // as working days.
    for (QDate d = first; d.month() == month; d = d.addDays(1)) {
        if (d.dayOfWeek() <= 5)
            ++days;
    }
    return days;
}

void FinishHourSums(int year)
{
    for (int month = 1; month <= 12; ++month) {
        // Row 8 is 7.5 hours per weekday and row 9 is row 7 less row 8. Example: 22 weekdays give
        // 165, and 170 registered hours give 5.
        HourSums[8][month] = workdaysInMonth(year, month) * 7.5;
        HourSums[9][month] = HourSums[7][month] - HourSums[8][month];
    }
    // Column 13 is each row's sum over the twelve months; it runs after rows 8 and 9 are filled,
    // so they get a year sum too.
    for (int row = 1; row <= 9; ++row) {
        double sum = 0;
        for (int month = 1; month <= 12; ++month)
            sum += HourSums[row][month];
        HourSums[row][13] = sum;
    }
}

void ScanHourSums(Dataset &ds, int year)
{
    ClearHourSums();
    if (ds.isActive()) {
        // Controls are disabled while every row is fetched and read, so bound views do not follow
        // the reading.
        ds.disableControls();
        ds.fetchAll();
        // The indices are looked up once; rows are then read with valueAt, without moving the
        // cursor.
        const int from = ds.findField(QStringLiteral("time_from")).index();
        const int type = ds.findField(QStringLiteral("timetype")).index();
        const int h = ds.findField(QStringLiteral("hours")).index();
        const int h50 = ds.findField(QStringLiteral("hours_50")).index();
        const int h100 = ds.findField(QStringLiteral("hours_100")).index();
        for (int row = 0; row < ds.fetchedCount(); ++row) {
            AddHourSumRow(ds.valueAt(row, from).toDateTime(), ds.valueAt(row, type).toInt(),
                          ds.valueAt(row, h).toDouble(), ds.valueAt(row, h50).toDouble(),
                          ds.valueAt(row, h100).toDouble());
        }
        // The view change is announced before the cursor moves to the last row, where ds is left.
        AnnounceViewChange(&ds);
        ds.last();
        ds.enableControls();
    }
    // Runs for an inactive dataset too, so rows 8 and 9 and column 13 are filled from zero sums.
    FinishHourSums(year);
}

// ---------------------------------------------------------------- work settings

bool IsWorkClockKey(const QString &key)
{
    // The set is built on the first call. Keys are lower-cased before the test, so a key matches
    // in any case.
    static const QSet<QString> keys = {
            QStringLiteral("arbeid_arbeidstidstart"), QStringLiteral("arbeid_arbeidstidslutt"),
            QStringLiteral("arbeid_pausetid1"),       QStringLiteral("arbeid_pausetid2"),
            QStringLiteral("arbeid_pausetid3"),       QStringLiteral("arbeid_pausetid4")};
    return keys.contains(key.toLower());
}

bool IsWorkNumberKey(const QString &key)
{
    static const QSet<QString> keys = {
            QStringLiteral("arbeid_timepris"),     QStringLiteral("arbeid_timepris_50"),
            QStringLiteral("arbeid_timepris_100"), QStringLiteral("arbeid_kostpris"),
            QStringLiteral("arbeid_kostpris50"),   QStringLiteral("arbeid_kostpris100")};
    return keys.contains(key.toLower());
}

Result CheckWorkSettings(const QList<WorkSettingText> &settings)
{
    for (const WorkSettingText &s : settings) {
        if (IsWorkClockKey(s.key)) {
            QString compact = s.text;
            // Blanks are removed first, so " 7 : 30 " reads as "7:30"; an empty text or a lone
            // colon counts as no entry. Keys in neither set are not checked.
            compact.remove(QLatin1Char(' '));
            if (compact.isEmpty() || compact == QLatin1String(":"))
                continue;
            // "H:mm" needs two minute digits: "7:30" passes and "7:3" fails.
            const QTime t = QTime::fromString(compact, QStringLiteral("H:mm"));
            if (!t.isValid())
                return Result::failure(
                        QStringLiteral("'%1' er ikke et gyldig klokkeslett.").arg(s.text));
        } else if (IsWorkNumberKey(s.key)) {
            const QString t = s.text.trimmed();
            double value = 0;
            // An empty number is allowed; any other text must satisfy TryParseNumber. The value is
            // only checked, not kept.
            if (!t.isEmpty() && !TryParseNumber(t, &value))
                return Result::failure(QStringLiteral("'%1' er ikke et tall.").arg(s.text));
        }
    }
    return Result::success();
}

// ---------------------------------------------------------------- filters

QString CalendarSearchCondition(const QString &text)
{
    // An empty condition means no filter.
    if (text.isEmpty())
        return QString();
    // The same pattern is used for both columns.
    const QString pattern = SqlText::likePattern(text);
    return QStringLiteral("(subject like ") + pattern + QStringLiteral(" OR location like ") +
            pattern + QLatin1Char(')');
}

// ---------------------------------------------------------------- "Hent til ordre"

Result HoursToOpenOrder(TDatabaseModule &m, int *lines)
{
    // *lines is zeroed first, so every early return reports no lines.
    if (lines)
        *lines = 0;
    // The checks run in this order: an open order, permission to turn hours into lines, readable
    // work rates, then read access to orders.
    if (CurrentOrderId <= 0)
        return Result::failure(QString());
    if (const Result allowed = HoursToLinesAllowed(); !allowed)
        return allowed;
    if (const Result r = WorkRatesReadable(m); !r)
        return r;
    // The order's project decides which registrations come and marks the lines: an order
    // not read is no order without a project.
    if (!RouteAllowed(QStringLiteral("orders=R;")))
        return Result::failure(QString());
    Dataset *cal = m.CalendarTable;
    Dataset *order = m.OrderTable;
    // The calendar is left on the order's registrations.
    AnnounceViewChange(cal);
    m.TableOpen(cal, false, false);
    if (!cal->isActive())
        return Result::failure(QString());
    // The project of the order being edited: the order table may stand on another row.
    int projectId = 0;
    {
        SqlQuery q(m.MyConnection);
        q.prepare(QStringLiteral("SELECT projectid FROM orders WHERE id=?"));
        q.addBindValue(CurrentOrderId);
        // A failing SELECT is reported on the connection, with the query's error as detail.
        if (!q.exec())
            return report(m.MyConnection,
                          Result::failure(QStringLiteral("Ordren kunne ikke leses."),
                                          q.lastError().text()));
        // With no row, projectId stays 0 and the filter takes only the order's own registrations.
        if (q.next())
            projectId = q.value(0).toInt();
    }
    // Without a project the lines keep CurrentItemMark.
    QString mark = CurrentItemMark;
    // The lines' mark names the project and its part.
    if (projectId != 0 && !RouteAllowed(QStringLiteral("project=R;subproject=R;")))
        return Result::failure(QString());
    if (projectId != 0) {
        // With a project, the filter also takes the project's registrations that are not tied to
        // this order.
        cal->setFilterSql(QStringLiteral("orderid=") + QString::number(CurrentOrderId) +
                          QStringLiteral(" OR projectid=") + QString::number(projectId));
        // first() makes the mark come from the first row under the new filter.
        cal->first();
        QString project, part;
        if (!cal->isEmpty()) {
            // The numbers of the first row's project and part, read now: the look-up lists
            // may be older than the project.
            QStringList v;
            if (LookUpById(m, QStringLiteral("project"), QStringLiteral("projectnumber"),
                           cal->fieldByName(QStringLiteral("projectid")).asInteger(), &v))
                project = v.at(0);
            if (LookUpById(m, QStringLiteral("subproject"), QStringLiteral("systemnumber"),
                           cal->fieldByName(QStringLiteral("systemid")).asInteger(), &v))
                part = v.at(0);
        }
        // When the filtered calendar is empty or a look-up fails, the parts stay empty and the
        // mark is "/".
        mark = project + QLatin1Char('/') + part;
    } else {
        cal->setFilterSql(QStringLiteral("orderid=") + QString::number(CurrentOrderId));
    }
    // sum receives the number of lines added. On a failed write the returned failure has an empty
    // message and keeps the write's detail.
    int sum = 0;
    // The SQL wait cursor shows until the function returns.
    WaitCursor wait(CursorShape::SqlWait);
    // A failed write has been told by the write (its refusal of an invoiced order, once).
    if (const Result result = AddHoursOfCalendarRows(m, mark, &sum); !result)
        return Result::failure(QString(), result.detail());
    if (lines)
        *lines = sum;
    // The totals of the order that received the lines, whatever row the table stood on.
    if (!order->isActive() || !order->locate(QStringLiteral("id"), CurrentOrderId))
        return Result::success();
    // Reached only when the order table is open and stands on CurrentOrderId; a closed table or a
    // missing row returns success above, without new totals.
    return m.RecalcOrderTotals();
}

// ---------------------------------------------------------------- the list's painted boxes

QColor CalendarBoxColor(CalendarBoxColumn column, const CalendarBoxRow &r)
{
    switch (column) {
    // Billable means hourly work (type 1) on an order or for company 1, or type 3 on a project.
    // Only billable rows get a box.
    case CalendarBoxColumn::ReadOrder: {
        const bool billable = (r.orderId > 0 && r.timetype == 1) ||
                (r.projectId > 0 && r.timetype == 3) || (r.timetype == 1 && r.company == 1);
        if (!billable)
            return QColor();
        // Green when readOrder is 1, red for any other value.
        return r.readOrder == 1 ? QColor(0, 255, 0) : QColor(255, 0, 0);
    }
    case CalendarBoxColumn::Outdoor:
        return r.outdoor > 0 ? QColor(128, 128, 128) : QColor();
    case CalendarBoxColumn::Status:
        // Status 20 gives dark green and every other status yellow.
        return r.status == 20 ? QColor(0, 128, 0) : QColor(255, 255, 0);
    case CalendarBoxColumn::TimeType:
        // Types 1 and 3 get a darker shade at status 20 than when open; types not listed are
        // white.
        switch (r.timetype) {
        case 1:
            return r.status == 20 ? QColor(128, 0, 128) : QColor(255, 0, 255);
        case 2:
            return QColor(0, 0, 255);
        case 3:
            return r.status == 20 ? QColor(0, 0, 128) : QColor(0, 0, 255);
        case 4:
            return QColor(0, 0, 0);
        case 7:
            return QColor(166, 202, 240);
        case 9:
            return QColor(192, 192, 192);
        case 16:
            return QColor(128, 128, 128);
        default:
            return QColor(255, 255, 255);
        }
    }
    // Reached only for a column value outside the enum.
    return QColor();
}

// ---------------------------------------------------------------- new rows from an order

namespace {

// The order's links in one SELECT; a deleted order gives none.
void fillFromOrder(TDatabaseModule &m, Dataset &cal, int orderId)
{
    // orderid is set even for a user who may not read orders, so the row is still tied to the
    // order.
    cal.fieldByName(QStringLiteral("orderid")).setAsInteger(orderId);
    // The order's links are left out for a user who may not read the orders.
    if (!RouteHeld(QStringLiteral("orders=R;"), QStringLiteral("KALENDER")))
        return;
    SqlQuery q(m.MyConnection);
    q.prepare(QStringLiteral(
            "SELECT projectid, systemid, assetid, companyid FROM orders WHERE id=?"));
    q.addBindValue(orderId);
    // A failed query or a missing order leaves the other links as the insert left them.
    if (!q.exec() || !q.next())
        return;
    cal.fieldByName(QStringLiteral("projectid")).setAsInteger(q.value(0).toInt());
    cal.fieldByName(QStringLiteral("systemid")).setAsInteger(q.value(1).toInt());
    cal.fieldByName(QStringLiteral("assetid")).setAsInteger(q.value(2).toInt());
    cal.fieldByName(QStringLiteral("external_company")).setAsInteger(q.value(3).toInt());
}

Result insertCalendarRow(TDatabaseModule &m)
{
    Dataset *cal = m.CalendarTable;
    m.TableOpen(cal, false, false);
    // If the table does not open or the insert fails, the result is a failure with an empty
    // message and no row is inserted.
    if (!cal->isActive() || !cal->insert())
        return Result::failure(QString());
    return Result::success();
}

} // namespace

Result NewRegistrationForOpenDocument(TDatabaseModule &m)
{
    if (const Result r = insertCalendarRow(m); !r)
        return r;
    Dataset &cal = *m.CalendarTable;
    if (CurrentOrderId > 0) {
        cal.fieldByName(QStringLiteral("timetype")).setAsInteger(1);
        fillFromOrder(m, cal, CurrentOrderId);
    }
    // When both an order and a project are open, the project's type 3 and ids overwrite the
    // order's type and projectid, and systemid becomes CurrentSubProjectId.
    if (CurrentProjectId > 0) {
        cal.fieldByName(QStringLiteral("timetype")).setAsInteger(3);
        cal.fieldByName(QStringLiteral("projectid")).setAsInteger(CurrentProjectId);
        cal.fieldByName(QStringLiteral("systemid")).setAsInteger(CurrentSubProjectId);
    }
    // Status 20: the registration counts as done from the start.
    cal.fieldByName(QStringLiteral("status")).setAsInteger(20);
    return Result::success();
}

Result NewOrderResourceRow(TDatabaseModule &m)
{
    if (const Result r = insertCalendarRow(m); !r)
        return r;
    Dataset &cal = *m.CalendarTable;
    // Any non-zero order id fills the row, not only a positive one.
    if (CurrentOrderId != 0) {
        cal.fieldByName(QStringLiteral("timetype"))
                .setAsInteger(RegReadBool(QStringLiteral("ORP_UseCalReg")) ? 1 : 0);
        fillFromOrder(m, cal, CurrentOrderId);
        cal.fieldByName(QStringLiteral("subject"))
                .setAsString(QStringLiteral("ARBEID TILORDNET AV ") + UserInitials);
    }
    // Status 0: the row starts open.
    cal.fieldByName(QStringLiteral("status")).setAsInteger(0);
    return Result::success();
}
