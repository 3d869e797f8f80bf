// Row rules of calendar entries, time registrations and mileage.

#include "core/DataUnit.h"

#include "core/AccessRights.h"
#include "core/BasicRoutines.h"
#include "core/CodeSets.h"
#include "core/DataUnitPrivate.h"
#include "core/LogonState.h"
#include "core/SettingsStore.h"
#include "platform/Dataset.h"

#include <algorithm>

using namespace DataUnitRows;

// A clock time of the working-day settings. An empty clock field (nothing, or only its blanks
// and colon) is midnight; other text that is no clock time stops the save.
static QTime clockSetting(const QString &key)
{
    // The blanks are taken out before the test and the parse, so a field of only blanks and a
    // colon counts as midnight, and " 7 : 30" is read as "7:30".
    const QString text = RegReadString(key);
    QString compact = text;
    compact.remove(QLatin1Char(' '));
    if (compact.isEmpty() || compact == QLatin1String(":"))
        return QTime(0, 0);
    // The short form is tried first; "7:30" and "07:30" both give 07:30, and "7:30:15" fails it
    // and is read by the second form with its seconds.
    QTime t = QTime::fromString(compact, QStringLiteral("H:mm"));
    if (!t.isValid())
        t = QTime::fromString(compact, QStringLiteral("H:mm:ss"));
    if (!t.isValid())
        throw ConvertError(
                QStringLiteral("'%1' er ikke et gyldig klokkeslett (%2)").arg(text, key));
    return t;
}

// Called for the breaks 1 to 4. An empty setting means no break; "30" gives 1800 seconds; text
// that is no whole number, or a negative one, throws, and that stops the save as a bad clock time
// does.
static qint64 breakLengthSeconds(int k)
{
    const QString key = QStringLiteral("Arbeid_PauseLengd") + QString::number(k);
    const QString text = RegReadString(key).trimmed();
    if (text.isEmpty())
        return 0;
    bool ok = false;
    const int minutes = text.toInt(&ok);
    if (!ok || minutes < 0)
        throw ConvertError(QStringLiteral("'%1' er ikke en gyldig pauselengde i minutter (%2)")
                                   .arg(text, key));
    return qint64(minutes) * 60;
}

// Hundredths of an hour from seconds, halves to even.
static double roundedHours(qint64 seconds)
{
    // One hundredth of an hour is 36 seconds, so the quotient is whole hundredths and the
    // remainder decides the rounding. For example, 5418 s gives 150 and 18, exactly a half with an
    // even quotient, so 1.50; 5454 s gives 151 and 18, so the odd quotient goes up and gives 1.52.
    // Callers pass no negative seconds.
    const qint64 quotient = seconds / 36;
    const qint64 remainder = seconds % 36;
    qint64 hundredths = quotient;
    if (remainder * 2 > 36 || (remainder * 2 == 36 && quotient % 2 != 0))
        ++hundredths;
    return double(hundredths) / 100.0;
}

CalendarHours SplitCalendarHours(const QDateTime &fromTime, const QDateTime &toTime)
{
    // Wall-clock arithmetic: a summer-time change inside an entry adds or takes no hour.
    const QDateTime f(fromTime.date(), fromTime.time(), Qt::UTC);
    const QDateTime t(toTime.date(), toTime.time(), Qt::UTC);
    // Every limit is taken on the start's date, and so is the weekday: an entry running past
    // midnight is split by the rules of the day it starts.
    const QDate day = f.date();
    const QDateTime ws(day, clockSetting(QStringLiteral("Arbeid_ArbeidsTidStart")), Qt::UTC);
    const QDateTime we(day, clockSetting(QStringLiteral("Arbeid_ArbeidsTidSlutt")), Qt::UTC);
    const QDateTime night(day, QTime(21, 0), Qt::UTC);
    struct Break
    {
        QDateTime start;
        qint64 length;
    };
    // A break is deducted only when its start lies inside the entry, and then with its whole
    // length, even if the entry ends during it.
    QList<Break> breaks;
    for (int k = 1; k <= 4; ++k) {
        const QTime start = clockSetting(QStringLiteral("Arbeid_PauseTid") + QString::number(k));
        breaks.append({QDateTime(day, start, Qt::UTC), breakLengthSeconds(k)});
    }
    auto secs = [](const QDateTime &a, const QDateTime &b) { return a.secsTo(b); };
    auto within = [&](const Break &b) { return f <= b.start && b.start < t; };

    // An end before the start gives a negative total, which the clamping at the end turns into
    // zero hours of every kind.
    const qint64 total = secs(f, t);
    qint64 normal = 0, h50 = 0, h100 = 0;
    const int weekday = day.dayOfWeek();
    // Sunday time is all 100 % and Saturday time all 50 %, less the breaks that start inside the
    // entry.
    if (weekday == Qt::Sunday) {
        h100 = total;
        for (const Break &b : std::as_const(breaks)) {
            if (within(b))
                h100 -= b.length;
        }
    } else if (weekday == Qt::Saturday) {
        h50 = total;
        for (const Break &b : std::as_const(breaks)) {
            if (within(b))
                h50 -= b.length;
        }
    } else {
        // Time before the working day and after it is 50 %, after 21:00 100 %; an entry that
        // ends before the working day starts is all 50 %, never negative normal hours.
        const qint64 before = std::max<qint64>(0, secs(f, std::min(ws, t)));
        const qint64 after = std::max<qint64>(0, secs(std::max(we, f), t));
        const qint64 late = std::max<qint64>(0, secs(std::max(night, f), t));
        // The late part lies inside the time after the working day, so it moves from 50 % to 100
        // %. For example, a working day of 07:00–15:00 and a Monday entry of 06:00–22:00 give a
        // total of 16 h, before 1 h, after 7 h and late 1 h, so 50 % is 7 h, 100 % is 1 h and
        // normal is 8 h.
        h50 = before + after - late;
        h100 = late;
        normal = total - before - after;
        for (const Break &b : std::as_const(breaks)) {
            if (!within(b))
                continue;
            // A break is taken from the kind of the period its start falls in; one starting before
            // the working day starts matches no branch and is taken from no kind.
            if (ws <= b.start && b.start < we)
                normal -= b.length;
            else if (we <= b.start && b.start < night)
                h50 -= b.length;
            else if (night <= b.start)
                h100 -= b.length;
        }
    }
    // A break longer than the time left of its kind leaves none of it, not less than none.
    CalendarHours hours;
    hours.normal = roundedHours(std::max<qint64>(0, normal));
    hours.overtime50 = roundedHours(std::max<qint64>(0, h50));
    hours.overtime100 = roundedHours(std::max<qint64>(0, h100));
    return hours;
}

// Runs before each save of a calendar row. The order matters: the whole-day times are cut to
// midnight before the start date is noted and the hours are split.
static void calendarBeforePost(Dataset &ds)
{
    // Registrations (a time type other than 0) keep no persons.
    const int timetype = field(ds, "timetype").asInteger();
    if (timetype != 0)
        field(ds, "persons").setAsString(QString());
    // An entry for the whole day is kept from its first day to its last as dates, whatever
    // times it had before the day was ticked (a new entry has the work day's).
    if (field(ds, "allday").asInteger() > 0) {
        for (const char *name : {"time_from", "time_to"}) {
            const QDateTime at = field(ds, name).asDateTime();
            if (at.isValid() && at.time() != QTime(0, 0))
                field(ds, name).setAsDateTime(QDateTime(at.date(), QTime(0, 0)));
        }
    }
    // This is read after the whole-day change, so the noted date and the hour split both see the
    // midnight times.
    const QDateTime from = field(ds, "time_from").asDateTime();
    if (from.isValid())
        CalendarEntryDate = from.date();
    // A count left empty is no hours, stored as 0: sums over the column count it so.
    for (const char *name : {"hours", "hours_50", "hours_100"}) {
        if (field(ds, name).isNull())
            field(ds, name).setAsFloat(0);
    }
    // Because nulls were just set to 0, a new row whose hours nobody filled in counts as having
    // none and gets its hours split from its times; hours typed in are kept unless the setting
    // asks for them to be worked out again.
    const bool noHours = field(ds, "hours").asFloat() == 0 &&
            field(ds, "hours_50").asFloat() == 0 && field(ds, "hours_100").asFloat() == 0;
    if (noHours || RegReadBool(QStringLiteral("AutoCorrectHours"))) {
        // A bad working-day setting throws here and the row is not saved.
        const CalendarHours h = SplitCalendarHours(from, field(ds, "time_to").asDateTime());
        field(ds, "hours").setAsFloat(h.normal);
        field(ds, "hours_50").setAsFloat(h.overtime50);
        field(ds, "hours_100").setAsFloat(h.overtime100);
    }
    // The to-do type is turned into a plain calendar type first, and then the time types below may
    // replace it; any other time type keeps what that leaves.
    Field eventType = field(ds, "event_type");
    if (timetype > 0) {
        if (eventType.asInteger() == CalendarEventType::ToDoTask)
            eventType.setAsInteger(CalendarEventType::Calendar);
        if (timetype == TimeType::ProjectAndTender || timetype == TimeType::ProjectExtra)
            eventType.setAsInteger(CalendarEventType::ProjectHours);
        else if (timetype == TimeType::TimeOffInLieu)
            eventType.setAsInteger(CalendarEventType::TimeOffInLieu);
        else if (timetype == TimeType::Holiday)
            eventType.setAsInteger(CalendarEventType::Holiday);
    } else if (timetype == 0) {
        // For entries that are not registrations, a type is given only when none is set yet. The
        // asset test comes first, so the project test sees the type that the asset test may have
        // set.
        if (eventType.asInteger() < 1 && field(ds, "assetid").asInteger() > 0)
            eventType.setAsInteger(CalendarEventType::EquipmentEntry);
        if (eventType.asInteger() < 1 && field(ds, "projectid").asInteger() > 0)
            eventType.setAsInteger(CalendarEventType::ProjectEntry);
    }
}

// The texts are cut by position: 16 characters of the start, a dash, and the five characters from
// position 11 of the end.
static void calendarCalcFields(Dataset &ds)
{
    const QString from = DateTimeText(field(ds, "time_from").asDateTime());
    const QString to = DateTimeText(field(ds, "time_to").asDateTime());
    field(ds, "ShortFrom").setAsString(from.left(16) + QLatin1Char('-') + to.mid(11, 5));
    field(ds, "Hours_Total")
            .setAsFloat(field(ds, "hours").asFloat() + field(ds, "hours_50").asFloat() +
                        field(ds, "hours_100").asFloat());
    // "+A-123" becomes "123"; with a leading '+' and no '-', indexOf gives -1 and the whole number
    // is kept.
    QString asset = field(ds, "assetnumber").asString();
    if (asset.startsWith(QLatin1Char('+')))
        asset = asset.mid(asset.indexOf(QLatin1Char('-')) + 1);
    field(ds, "AssetShortName").setAsString(asset);
}

void TDatabaseModule::installCalendarRules()
{
    // A card's registration held outside the list's filter is one the user may read.
    CalendarTable->setRowReach([] { return RowAccessFilter(QStringLiteral("calendar"), false); });
    // 22 characters hold the 16 of the start text, the dash and the 5 of the end.
    CalendarTable->addCalculatedField(QStringLiteral("ShortFrom"), FieldType::String, 22);
    CalendarTable->addCalculatedField(QStringLiteral("Hours_Total"), FieldType::Float);
    CalendarTable->addCalculatedField(QStringLiteral("AssetShortName"), FieldType::String, 10);
    // A new row belongs to the current user and group and spans today's working day; in the to-do
    // view it starts as a to-do task. Its hours are left unset, so the save splits them from the
    // times.
    CalendarTable->setHandler(Dataset::OnNewRecord, [](Dataset &ds) {
        field(ds, "usergroup").setAsInteger(CurrentGroupId);
        field(ds, "user").setAsInteger(CurrentUserId);
        // The column keeps ten characters: the date.
        field(ds, "created").setAsString(NowText().left(10));
        field(ds, "user_created").setAsInteger(CurrentUserId);
        field(ds, "time_from").setAsDateTime(WorkdayStartToday());
        field(ds, "time_to").setAsDateTime(WorkdayEndToday());
        field(ds, "userid").setAsInteger(CurrentUserId);
        for (const char *name : {"rwx_all", "allday", "outdoor", "status"})
            field(ds, name).setAsInteger(0);
        field(ds, "event_type")
                .setAsInteger(CalendarShowToDo ? CalendarEventType::ToDoTask
                                               : CalendarEventType::Calendar);
        for (const char *name : {"timetype", "timetype2", "read_order"})
            field(ds, name).setAsInteger(0);
    });
    // Its company and contact are chosen from the look-up lists.
    guardChosenRows(*this, CalendarTable, calendarBeforePost);
    CalendarTable->setHandler(Dataset::OnCalcFields, calendarCalcFields);

    // The distance is worked out only when both readings are above zero: 12000 and 12150 give 150;
    // otherwise the stored sum is left as it is.
    KmTable->setHandler(Dataset::BeforePost, [](Dataset &ds) {
        const double start = field(ds, "km_start").asFloat();
        const double stop = field(ds, "km_stop").asFloat();
        if (start > 0 && stop > 0)
            field(ds, "km_sum").setAsFloat(stop - start);
    });
}

// A pending edit is saved first, and a failed save stops the copy, so the unsaved row is not lost.
// The new row is left being inserted, not saved.
void TDatabaseModule::DuplicateCalendarEntry(bool nextDay)
{
    Dataset &ds = *CalendarTable;
    if (ds.isEditing() && !ds.post())
        return;
    if (ds.isEmpty())
        return;
    // The calendar is left on the copy: another calendar card keeps its own row.
    AnnounceViewChange(&ds);
    // The values are read by position into the list, and the loop at the end writes them back in
    // the same order.
    static const char *const copied[] = {"status",          "subject",    "projectid", "systemid",
                                         "orderid",         "userid",     "assetid",   "timetype",
                                         "timetype2",       "event_type", "job",       "outdoor",
                                         "external_company"};
    QList<QVariant> values;
    for (const char *name : copied)
        values << field(ds, name).value();
    QDateTime from = field(ds, "time_from").asDateTime();
    QDateTime to = field(ds, "time_to").asDateTime();
    if (nextDay) {
        from = from.addDays(1);
        to = to.addDays(1);
    }
    // The insert moves to a new row and fills in its defaults, which is why the values were read
    // beforehand; the fields not listed keep those defaults.
    if (!ds.insert())
        return;
    field(ds, "time_from").setAsDateTime(from);
    field(ds, "time_to").setAsDateTime(to);
    for (int i = 0; i < int(std::size(copied)); ++i)
        field(ds, copied[i]).setValue(values[i]);
}

// Copies a job row (the given dataset, or the job list) into a new or edited calendar row and
// saves it. Failures carry no text.
Result TDatabaseModule::CopyJobToCalendar(bool insertNew, bool fromEntryDate, Dataset *jobs)
{
    Dataset &cal = *CalendarTable;
    Dataset &job = jobs ? *jobs : *JobQuery;
    if (!job.isActive() || job.isEmpty())
        return Result::failure(QString());
    // The base is read before any insert, so with a new row it is the start of the row the
    // calendar stood on, not the new row's default.
    const QDateTime base = fromEntryDate ? field(cal, "time_from").asDateTime()
                                         : QDateTime(QDate::currentDate(), QTime(0, 0));
    if (insertNew) {
        // The calendar is left on the new row: another calendar card keeps its own.
        AnnounceViewChange(&cal);
        if (!cal.insert())
            return Result::failure(QString());
    } else if (!cal.isEditing() && !cal.edit()) {
        return Result::failure(QString());
    }
    field(cal, "job").setAsInteger(field(job, "id").asInteger());
    for (const char *name :
         {"subject", "hours", "location", "allday", "outdoor", "userid", "persons", "timetype"})
        field(cal, name).setValue(field(job, name).value());
    const double hours = field(job, "hours").asFloat();
    // The job's hours, rounded to the nearest second: 1.5 h gives 5400 s.
    const qint64 hourSeconds = qint64(hours * 3600.0 + (hours >= 0 ? 0.5 : -0.5));
    if (fromEntryDate) {
        // For example, a base of 3 March 08:00, an interval of 2 and 1.5 hours give 5 March
        // 08:00–09:30.
        const QDateTime from = base.addDays(field(job, "day_interval").asInteger());
        field(cal, "time_from").setAsDateTime(from);
        field(cal, "time_to").setAsDateTime(from.addSecs(hourSeconds));
    } else {
        // Clock times from the values. A job starting at midnight counts as having no start
        // time (the current time is taken), as its text form leaves midnight out.
        const QDateTime jobFrom = field(job, "time_from").asDateTime();
        const QDateTime jobTo = field(job, "time_to").asDateTime();
        QTime start = jobFrom.isValid() ? jobFrom.time() : QTime();
        // Seconds are dropped from the current time as well as from the job's time.
        if (!start.isValid() || start == QTime(0, 0)) {
            const QTime now = QTime::currentTime();
            start = QTime(now.hour(), now.minute());
        }
        const QDate today = QDate::currentDate();
        const QDateTime from(today, QTime(start.hour(), start.minute()));
        field(cal, "time_from").setAsDateTime(from);
        // Without positive hours, the end is the job's end clock time on today's date, or midnight
        // when the job has none.
        if (hours > 0) {
            field(cal, "time_to").setAsDateTime(from.addSecs(hourSeconds));
        } else {
            const QTime end = jobTo.isValid() ? jobTo.time() : QTime(0, 0);
            field(cal, "time_to").setAsDateTime(QDateTime(today, QTime(end.hour(), end.minute())));
        }
    }
    for (const char *name : {"projectid", "systemid", "assetid", "external_contact",
                             "external_company", "object_text"})
        field(cal, name).setValue(field(job, name).value());
    // The save runs the calendar rules, so copied hours that are all zero are worked out from the
    // new times.
    return cal.post();
}

// The summaries keep their select lists and column names; the period is bound.
static Result sumHoursBy(TDatabaseModule &m, const QString &joined, const QString &selectPart,
                         const QString &groupPart)
{
    // The sums are read from the time registrations, named by the joined table's numbers and
    // names: both are refused before anything is read, once; the refusal has been shown.
    if (!m.MayReadTables({QStringLiteral("calendar"), joined})) {
        // Closing it keeps an earlier summary from staying on show.
        m.CalProQuery->close();
        return Result::failure(QString());
    }
    // Null hours count as 0, and Total is the sum of the three kinds per group.
    static const QString sums =
            QStringLiteral("sum(IFNULL(hours,0)) AS Timer,sum(IFNULL(hours_50,0)) AS \"50%\","
                           "sum(IFNULL(hours_100,0)) AS \"100%\","
                           "sum(IFNULL(hours,0)+IFNULL(hours_50,0)+IFNULL(hours_100,0)) AS Total");
    // The select text has one %1, which receives the sum columns.
    QString sql = selectPart.arg(sums);
    // The user condition and the period are added after the select's own where clause, before the
    // grouping.
    if (CalendarOnlyMine)
        sql += QStringLiteral(" and calendar.userid=") + QString::number(CurrentUserId);
    // Only registrations lying wholly inside the period are summed; the end date is extended to
    // 23:59:59 so that the last day counts.
    sql += QStringLiteral(" AND (time_from>=:periodfrom AND time_to<=:periodto)");
    sql += groupPart;
    Dataset *q = m.CalProQuery;
    // The query is closed before its parameters are cleared and its SQL is replaced, and the new
    // parameters are set before it is opened.
    q->close();
    q->clearParams();
    q->setSql(sql);
    q->setParam(QStringLiteral("periodfrom"), PeriodFrom);
    q->setParam(QStringLiteral("periodto"), QString(PeriodTo + QStringLiteral(" 23:59:59")));
    return q->open();
}

// Registrations with an asset, grouped per asset. Because of the left join, an id that matches no
// asset row is still summed, with empty names.
Result TDatabaseModule::SumHoursByAsset()
{
    return sumHoursBy(*this, QStringLiteral("asset"),
                      QStringLiteral("SELECT count(*) AS Antall, asset.serial as Serienummer, "
                                     "asset.assetnumber AS Utstyrnummer,asset.assetname AS "
                                     "Utstyr,%1 FROM calendar LEFT JOIN asset ON "
                                     "calendar.assetid=asset.id where assetid>0"),
                      QStringLiteral("GROUP BY assetid"));
}

// As by asset, grouped per project and showing its department.
Result TDatabaseModule::SumHoursByProject()
{
    return sumHoursBy(*this, QStringLiteral("project"),
                      QStringLiteral("SELECT count(*) AS Antall,project.department as "
                                     "Avdeling,project.projectnumber AS "
                                     "Prosjektnummer,project.projectname AS Prosjekt,%1 FROM "
                                     "calendar LEFT JOIN project ON calendar.projectid=project.id "
                                     "where projectid>0"),
                      QStringLiteral("GROUP BY projectid"));
}

// As by project, grouped per order; the rights check names the orders table.
Result TDatabaseModule::SumHoursByOrder()
{
    return sumHoursBy(*this, QStringLiteral("orders"),
                      QStringLiteral("SELECT count(*) AS Antall,orders.department as "
                                     "Avdeling,orders.ordernumber AS Ordrenummer,orders.subject "
                                     "AS Ordre,%1 FROM calendar LEFT JOIN orders ON "
                                     "calendar.orderid=orders.id where orderid>0"),
                      QStringLiteral("GROUP BY orderid"));
}
