#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

// The working period that lists, filters and prints read. PeriodFrom, PeriodTo,
// EntryDateFilter, OrderDateFilter and CurrentYear (the working year most periods are built
// in) belong to zb_basic; the period chooser sets them here.

// The week number of the period's first day when the chooser last closed on "Denne uken" or
// "Forrige uke", else 0 (the cash report prints it).
extern quint16 PeriodWeek;

// The chooser's periods, in the order of its list.
enum PeriodIndex : int {
    PeriodChosenDates = 0, // "Valgt dato"
    PeriodToday = 1,
    PeriodThisWeek = 2,
    PeriodLastWeek = 3,
    PeriodThisMonth = 4,
    PeriodLastMonth = 5,
    PeriodThisYear = 6,
    PeriodLastYear = 7,
    PeriodLastTwoYears = 8,
    PeriodQuarter1 = 9,
    PeriodQuarter2 = 10,
    PeriodQuarter3 = 11,
    PeriodQuarter4 = 12,
    PeriodFirstHalf = 13,
    PeriodSecondHalf = 14,
    PeriodJanuaryFebruary = 15,
    PeriodMarchApril = 16,
    PeriodMayJune = 17,
    PeriodJulyAugust = 18,
    PeriodSeptemberOctober = 19,
    PeriodNovemberDecember = 20,
    PeriodSalary = 21, // "Lønnsperiode"
    PeriodCount = 22
};
const QStringList &PeriodNames();

struct PeriodDates
{
    QDate first;
    QDate last;
};

// A date field of the chooser or a date handed to the picker: day.month.year (two-digit
// years are 20xx), also with a time, which is ignored. Throws ConvertError (its message
// "'<text>' er ikke en gyldig dato.") for anything else.
QDate ReadDateField(const QString &text);

// The dates a click on the period gives, for the day today and the two date fields (read by
// "Valgt dato" only). Most periods lie in the working year CurrentYear; "Dette år" first
// sets it to today's year and "Forrige år" moves it one year back after use.
// "Lønnsperiode" reads the setting "SalaryStartDate" and may show a message (the setting is
// not set; a start day that the current month does not have, both dates then today).
// Throws ConvertError for "Valgt dato" with a field that is not a date.
PeriodDates PeriodDatesOf(int index, const QDate &today, const QString &fromText,
                          const QString &toText);
// "<<" (forward false) and ">>" on the two fields for the selected period; the same dates
// for a period that does not step. Never changes CurrentYear. Throws ConvertError when a
// field the step reads is not a date.
PeriodDates ShiftPeriod(int index, bool forward, const QString &fromText, const QString &toText);

// PeriodFrom and PeriodTo as year.month.day, and the two date filters built from them.
void SetPeriod(const QDate &first, const QDate &last);

// The chooser's selection and its two date fields ("Fra dato:", "Til dato:", day.month.year
// texts). One instance, DateUnitPeriod(), is shared by the chooser window and ApplyPeriod.
// A conversion error met by a click or a step is shown (Prompt) and leaves the fields as
// they were.
class PeriodChooser
{
public:
    int selected() const { return m_selected; }
    void setSelected(int index);
    QString fromText() const { return m_from; }
    QString toText() const { return m_to; }
    void setFields(const QString &fromText, const QString &toText);

    // The chooser opens: the fields show PeriodFrom and PeriodTo.
    void load();
    // A click on a period: it becomes the selection and the fields take its dates.
    void click(int index, const QDate &today);
    void step(bool forward);
    // The chooser closes: PeriodFrom, PeriodTo and the filters from the fields, and
    // PeriodWeek by the selection. A field that is not a date shows the conversion error and
    // changes nothing; the answer is then false.
    bool publish();

private:
    int m_selected = PeriodThisYear;
    QString m_from;
    QString m_to;
};
PeriodChooser &DateUnitPeriod();

// Selects the period in the chooser and sets the global period to its dates as a click
// would, without showing the chooser and without touching PeriodWeek. Index 2, "Denne uken",
// is the week of the time registration list and the to-do page.
void ApplyPeriod(int index);
void ApplyPeriod(int index, const QDate &today);

// The date the date picker opens on: today for an empty text (and for the zero date
// 30.12.1899). Throws ConvertError for a text that is not a date.
QDate PickDateStart(const QString &text, const QDate &today);
