#pragma once

// Rules of time registrations that hold without a window: the card's date and clock entry,
// the absence status, the hours overview's table, the work settings' check and the transfer
// of a filtered calendar to the open order ("Hent til ordre").

#include "platform/Result.h"

#include <QColor>
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QPair>
#include <QString>

class Dataset;
class TDatabaseModule;

// ---------------------------------------------------------------- entry of dates and times

// A clock text by its length: "" -> "00:00", "8" -> "08:00", "16" -> "16:00",
// "0800" -> "08:00" (a colon before the third character), any other length unchanged.
QString NormaliseClockText(const QString &text);
// Leaving "Dato:": a text of two characters takes the month and year of today.
QString CompleteDateOnLeave(const QString &dateText, const QDate &today);
// Saving: a text of five characters (day and month) takes "." and the year.
QString CompleteDateOnSave(const QString &dateText, int year);

struct RegistrationTimes
{
    QString dateText; // as completed, shown as day.month.year once read
    QString fromText; // as normalised
    QString toText;
    QDateTime from;
    QDateTime to; // one day later when the end sorts before the start
};
// The card's save step for the three texts. Throws ConvertError with the date routines'
// message when the date or a clock time does not read.
RegistrationTimes RegistrationTimesFromTexts(const QString &dateText, const QString &fromText,
                                             const QString &toText, int year);

// ---------------------------------------------------------------- absence done or open

// Moving onto an absence (time type 16 with a kind above 15): the status it must get, or -1
// when it stays. Past absences are done (20), future ones open (0).
int AbsenceStatusOnArrival(int timetype, int timetype2, int status, const QDateTime &from,
                           const QDateTime &now);

// ---------------------------------------------------------------- the hours overview

// Rows 1..9, columns 1..13 (months, then the year); index 0 is unused.
extern double HourSums[10][14];
// The decimals of hours in the overview and the time-sheet prints: 2 with
// "Arbeid_ToDesimaler", else 1.
extern int HourDecimals;
void SetHourDecimals();
// Fills HourSums from every row of ds (left at its end), "min." from the working days of
// year.
void ScanHourSums(Dataset &ds, int year);
// The same from the result of one SELECT of the columns time_from, timetype, hours,
// hours_50, hours_100 (the large-business path: no dataset on the client).
void AddHourSumRow(const QDateTime &from, int timetype, double hours, double hours50,
                   double hours100);
void ClearHourSums();
void FinishHourSums(int year);

// ---------------------------------------------------------------- work settings

struct WorkSettingText
{
    QString key;
    QString text;
};
// The keys of the work settings window that must be a clock time (empty allowed) or a number
// (empty allowed); the first failure's message ("'<tekst>' er ikke et gyldig klokkeslett." or
// "'<tekst>' er ikke et tall."), else success.
Result CheckWorkSettings(const QList<WorkSettingText> &settings);
bool IsWorkClockKey(const QString &key);
bool IsWorkNumberKey(const QString &key);

// ---------------------------------------------------------------- filters

// "Filtrer etter ..": the subject or location contains the text (through the LIKE helper);
// empty for an empty text.
QString CalendarSearchCondition(const QString &text);

// ---------------------------------------------------------------- "Hent til ordre"

// Every row of CalendarTable under the filter of the open order (and its project) through
// AddHoursToOrder, in one transaction; then the order's totals are summed again. *lines
// counts the lines added. The filter stays in force.
Result HoursToOpenOrder(TDatabaseModule &m, int *lines = nullptr);

// ---------------------------------------------------------------- the list's painted boxes

// The four painted columns of the time registration list.
enum class CalendarBoxColumn { TimeType, Status, Outdoor, ReadOrder };
struct CalendarBoxRow
{
    int timetype = 0;
    int status = 0;
    int outdoor = 0;
    int readOrder = 0;
    int orderId = 0;
    int projectId = 0;
    int company = 0;
};
// The box colour of the cell; invalid when no box is drawn.
QColor CalendarBoxColor(CalendarBoxColumn column, const CalendarBoxRow &row);

// ---------------------------------------------------------------- new rows from an order

// "Legg inn timer": a new, done registration on CalendarTable (left inserted): hourly work on
// the open order (its project, part, equipment and company), or project extra on the open
// project.
Result NewRegistrationForOpenDocument(TDatabaseModule &m);
// The resources panel's "new": a new row of the open order (left inserted), a time
// registration when "ORP_UseCalReg" is on, else a calendar entry, not done.
Result NewOrderResourceRow(TDatabaseModule &m);
