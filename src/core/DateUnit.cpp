/*
 * Turns a period picked from the chooser's list into a first and last date, and publishes them as
 * the global period texts and the two date filters. PeriodDatesOf gives a click's dates, most of
 * them in the working year read from CurrentYear. ShiftPeriod moves the dates already in the
 * fields back or forward. PeriodChooser keeps the selection and two day.month.year fields: click
 * and step rewrite the fields, and publish reads them back into SetPeriod and PeriodWeek.
 * ApplyPeriod does a click and a publish on the shared chooser, with no window.
 */
#include "core/DateUnit.h"

#include "core/BasicRoutines.h"
#include "core/SettingsStore.h"
#include "platform/DatasetValues.h"
#include "platform/Field.h"
#include "platform/Prompt.h"
#include "platform/SqlText.h"

// Only publish writes this, so ApplyPeriod leaves the last published week in place.
quint16 PeriodWeek = 0;

const QStringList &PeriodNames()
{
    // A position in this list is the PeriodIndex value of that period, so entries must keep the
    // enum's order.
    static const QStringList names = {
            QStringLiteral("Valgt dato"),
            QStringLiteral("I dag"),
            QStringLiteral("Denne uken"),
            QStringLiteral("Forrige uke"),
            QStringLiteral("Denne måned"),
            QStringLiteral("Forrige måned"),
            QStringLiteral("Dette år"),
            QStringLiteral("Forrige år"),
            QStringLiteral("Siste to år"),
            QStringLiteral("1. kvartal"),
            QStringLiteral("2. kvartal"),
            QStringLiteral("3. kvartal"),
            QStringLiteral("4. kvartal"),
            QStringLiteral("Første halvår"),
            QStringLiteral("Andre halvår"),
            QStringLiteral("Januar - Februar"),
            QStringLiteral("Mars -April"),
            QStringLiteral("Mai - Juni"),
            QStringLiteral("Jui - August"),
            QStringLiteral("September - Oktober"),
            QStringLiteral("November - Desember"),
            QStringLiteral("Lønnsperiode"),
    };
    return names;
}

namespace {

// This error propagates to the callers, and their catch blocks leave the chooser fields unchanged.
[[noreturn]] void notADate(const QString &text)
{
    throw ConvertError(QStringLiteral("'%1' er ikke en gyldig dato.").arg(text));
}

QDate endOfMonth(const QDate &date)
{
    // daysInMonth follows leap years, so any day of February 2024 gives 29.02.2024.
    return QDate(date.year(), date.month(), date.daysInMonth());
}

QDate startOfMonth(const QDate &date)
{
    return QDate(date.year(), date.month(), 1);
}

// The working year; a CurrentYear that is not a year (not set yet) counts as today's.
int workingYear(const QDate &today)
{
    bool ok = false;
    // Surrounding spaces are trimmed first, so "2023 " reads as 2023; an empty or non-numeric text
    // falls back to today's year.
    const int y = CurrentYear.trimmed().toInt(&ok);
    return ok && y > 0 && y <= 9999 ? y : today.year();
}

void setWorkingYear(int year)
{
    // The year is padded to four digits, so 987 becomes "0987".
    CurrentYear = QStringLiteral("%1").arg(year, 4, 10, QLatin1Char('0'));
}

PeriodDates months(int year, int firstMonth, int lastMonth)
{
    // For example, months(2024, 4, 6) gives 01.04.2024 to 30.06.2024.
    const QDate first(year, firstMonth, 1);
    return {first, endOfMonth(QDate(year, lastMonth, 1))};
}

QString dayText(int day, int month, int year)
{
    // This text is used only in error messages, zero-padded, for example "31.04.2024".
    return QStringLiteral("%1.%2.%3")
            .arg(day, 2, 10, QLatin1Char('0'))
            .arg(month, 2, 10, QLatin1Char('0'))
            .arg(year, 4, 10, QLatin1Char('0'));
}

PeriodDates salaryPeriod(const QDate &today)
{
    const QString setting = RegReadString(QStringLiteral("SalaryStartDate"));
    if (setting.isEmpty())
        Prompt::message(QStringLiteral(
                "Dato for lønnsperiode er ikke satt. Sett startdato i innstillinger hvis "
                "lønnsperioden ikke er fra den 1. i hver måned."));
    // When the setting is empty, the message above is shown, toInt fails and the start day falls
    // back to 1.
    bool ok = false;
    int day = setting.trimmed().toInt(&ok);
    if (!ok)
        day = 1;
    // From the 1st the period is the whole previous month.
    if (day == 1) {
        // For example, today 15.03.2024 gives 01.02.2024 to 29.02.2024.
        const QDate first = startOfMonth(today).addMonths(-1);
        return {first, endOfMonth(first)};
    }
    try {
        // The period runs from the start day in the previous month to the day before it in this
        // month. With day 20 and today 15.03.2024, it is 20.02.2024 to 19.03.2024. A day this
        // month lacks, such as 31 in April, throws here.
        const QDate start(today.year(), today.month(), day);
        if (!start.isValid())
            notADate(dayText(day, today.month(), today.year()));
        const QDate end(today.year(), today.month(), day - 1);
        if (!end.isValid())
            notADate(dayText(day - 1, today.month(), today.year()));
        return {start.addMonths(-1), end};
    } catch (const ConvertError &e) {
        Prompt::message(QStringLiteral("ConvertError\n") + e.message());
        return {today, today};
    }
}

} // namespace

QDate ReadDateField(const QString &text)
{
    const QDateTime read = DatasetValues::parseDateTime(text);
    // Only the date part is kept; a time in the text is dropped.
    if (!read.isValid())
        notADate(text);
    return read.date();
}

PeriodDates PeriodDatesOf(int index, const QDate &today, const QString &fromText,
                          const QString &toText)
{
    int y = workingYear(today);
    switch (index) {
    case PeriodChosenDates: {
        const QDate first = ReadDateField(fromText);
        const QDate last = ReadDateField(toText);
        // A last date before the first is replaced by the first, so the period is at least one day
        // long.
        return {first, last < first ? first : last};
    }
    case PeriodToday:
        return {today, today};
    case PeriodThisWeek: {
        // dayOfWeek runs from Monday 1 to Sunday 7. Wednesday 13.03.2024 gives Sunday 17.03 and
        // Monday 11.03.
        const QDate sunday = today.addDays(7 - today.dayOfWeek());
        return {sunday.addDays(-6), sunday};
    }
    case PeriodLastWeek: {
        // Wednesday 13.03.2024 gives Sunday 10.03 and Monday 04.03.
        const QDate sunday = today.addDays(-today.dayOfWeek());
        return {sunday.addDays(-6), sunday};
    }
    case PeriodThisMonth: {
        // This uses the working year with today's month: CurrentYear 2022 and today in March 2024
        // give March 2022.
        const QDate first(y, today.month(), 1);
        return {first, endOfMonth(first)};
    }
    case PeriodLastMonth: {
        // Unlike "Denne måned", this is counted from today and ignores the working year.
        const QDate first = startOfMonth(today).addMonths(-1);
        return {first, endOfMonth(first)};
    }
    case PeriodThisYear:
        // The working year is reset to today's year before the dates are built.
        y = today.year();
        setWorkingYear(y);
        return months(y, 1, 12);
    case PeriodLastYear:
        // CurrentYear becomes the year shown, so repeated clicks move back one year each time, for
        // example 2024, then 2023, then 2022.
        setWorkingYear(y - 1);
        return months(y - 1, 1, 12);
    case PeriodLastTwoYears:
        // This spans two years and leaves CurrentYear unchanged.
        return {QDate(y - 1, 1, 1), QDate(y, 12, 31)};
    case PeriodQuarter1:
        return months(y, 1, 3);
    case PeriodQuarter2:
        return months(y, 4, 6);
    case PeriodQuarter3:
        return months(y, 7, 9);
    case PeriodQuarter4:
        return months(y, 10, 12);
    case PeriodFirstHalf:
        return months(y, 1, 6);
    case PeriodSecondHalf:
        return months(y, 7, 12);
    case PeriodJanuaryFebruary:
        return months(y, 1, 2);
    case PeriodMarchApril:
        return months(y, 3, 4);
    case PeriodMayJune:
        return months(y, 5, 6);
    case PeriodJulyAugust:
        return months(y, 7, 8);
    case PeriodSeptemberOctober:
        return months(y, 9, 10);
    case PeriodNovemberDecember:
        return months(y, 11, 12);
    case PeriodSalary:
        return salaryPeriod(today);
    default:
        return {today, today};
    }
}

PeriodDates ShiftPeriod(int index, bool forward, const QString &fromText, const QString &toText)
{
    const int sign = forward ? 1 : -1;
    switch (index) {
    case PeriodToday:
    case PeriodThisWeek:
    case PeriodLastWeek: {
        // Both fields move by the same number of days, so a week stays seven days long.
        const int days = index == PeriodToday ? 1 : 7;
        const QDate first = ReadDateField(fromText);
        const QDate last = ReadDateField(toText);
        return {first.addDays(sign * days), last.addDays(sign * days)};
    }
    case PeriodThisMonth:
    case PeriodLastMonth: {
        if (forward) {
            // Forward runs from the day after the last date to the end of that month, for example
            // 29.02.2024 to 01.03–31.03.2024.
            const QDate next = ReadDateField(toText).addDays(1);
            return {next, endOfMonth(next)};
        }
        // 28 days back lies in the previous calendar month from any first day of a month.
        const QDate first = ReadDateField(fromText);
        // From 01.03.2024, 28 days back is 02.02.2024, so the result is 01.02.2024 to 29.02.2024.
        return {startOfMonth(first.addDays(-28)), first.addDays(-1)};
    }
    case PeriodThisYear:
    case PeriodLastYear:
    case PeriodLastTwoYears: {
        // The result is always one whole calendar year, taken from the first field's year plus the
        // step.
        const int y = ReadDateField(fromText).year() + sign;
        return {QDate(y, 1, 1), QDate(y, 12, 31)};
    }
    case PeriodSalary: {
        const QDate first = ReadDateField(fromText);
        const QDate last = ReadDateField(toText);
        // A salary period of 20.02–19.03 stepped back becomes 20.01–19.02.
        QDate newLast = last.addMonths(sign);
        // A period of whole months (start day 1) keeps ending on the last of its month.
        if (first.day() == 1 && last == endOfMonth(last))
            newLast = endOfMonth(newLast);
        // From 01.02–29.02.2024 forward, the last date 29.03 is moved to 31.03.
        return {first.addMonths(sign), newLast};
    }
    default:
        // An invalid pair tells step to leave the fields as they are.
        return {};
    }
}

void SetPeriod(const QDate &first, const QDate &last)
{
    PeriodFrom = SwapDateDots(DateText(first));
    PeriodTo = SwapDateDots(DateText(last));
    // The texts are dates made here; quoting keeps the filters safe whatever set them.
    EntryDateFilter = QStringLiteral("entrydate>=") + SqlText::quote(PeriodFrom) +
            QStringLiteral(" AND entrydate<=") + SqlText::quote(PeriodTo);
    OrderDateFilter = QStringLiteral("orderdate>=") + SqlText::quote(PeriodFrom) +
            QStringLiteral(" AND orderdate<=") + SqlText::quote(PeriodTo);
}

void PeriodChooser::setSelected(int index)
{
    // An index outside the list is ignored, and the selection stays unchanged.
    if (index >= 0 && index < PeriodCount)
        m_selected = index;
}

void PeriodChooser::setFields(const QString &fromText, const QString &toText)
{
    m_from = fromText;
    m_to = toText;
}

void PeriodChooser::load()
{
    // This swaps the dots back from the year.month.day form that SetPeriod stored.
    m_from = SwapDateDots(PeriodFrom);
    m_to = SwapDateDots(PeriodTo);
}

void PeriodChooser::click(int index, const QDate &today)
{
    // An invalid index returns before the selection is changed.
    if (index < 0 || index >= PeriodCount)
        return;
    m_selected = index;
    try {
        // If this throws, the selection has already changed but the fields keep their texts.
        const PeriodDates dates = PeriodDatesOf(index, today, m_from, m_to);
        m_from = DateText(dates.first);
        m_to = DateText(dates.last);
    } catch (const ConvertError &e) {
        Prompt::refuse(e.message());
    }
}

void PeriodChooser::step(bool forward)
{
    try {
        const PeriodDates dates = ShiftPeriod(m_selected, forward, m_from, m_to);
        // An invalid first date marks a period that does not step.
        if (!dates.first.isValid())
            return;
        m_from = DateText(dates.first);
        m_to = DateText(dates.last);
    } catch (const ConvertError &e) {
        Prompt::refuse(e.message());
    }
}

bool PeriodChooser::publish()
{
    QDate first;
    QDate last;
    try {
        // Both fields are read before anything global is written, so a bad field changes nothing.
        first = ReadDateField(m_from);
        last = ReadDateField(m_to);
    } catch (const ConvertError &e) {
        Prompt::refuse(e.message());
        return false;
    }
    SetPeriod(first, last);
    PeriodWeek = (m_selected == PeriodThisWeek || m_selected == PeriodLastWeek)
            ? quint16(WeekNumber(first))
            : quint16(0);
    return true;
}

PeriodChooser &DateUnitPeriod()
{
    static PeriodChooser chooser;
    return chooser;
}

void ApplyPeriod(int index)
{
    ApplyPeriod(index, QDate::currentDate());
}

void ApplyPeriod(int index, const QDate &today)
{
    if (index < 0 || index >= PeriodCount)
        return;
    PeriodChooser &chooser = DateUnitPeriod();
    chooser.setSelected(index);
    try {
        // This passes the chooser's current fields, so "Valgt dato" uses whatever they already
        // hold.
        const PeriodDates dates = PeriodDatesOf(index, today, chooser.fromText(), chooser.toText());
        chooser.setFields(DateText(dates.first), DateText(dates.last));
        SetPeriod(dates.first, dates.last);
    } catch (const ConvertError &e) {
        Prompt::refuse(e.message());
    }
}

QDate PickDateStart(const QString &text, const QDate &today)
{
    // A blank or spaces-only text opens on today, without parsing.
    if (text.trimmed().isEmpty())
        return today;
    const QDate date = ReadDateField(text);
    // The platform's date 0: nothing was ever set.
    if (date == QDate(1899, 12, 30))
        return today;
    return date;
}
