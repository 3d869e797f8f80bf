#pragma once

#include <QDate>
#include <QDialog>

class QCalendarWidget;

class QCalendarWidget;
class QLineEdit;

// The date picker "Kalender": a month calendar with week numbers. A double-click on a day
// (or Enter) takes that day and closes the picker; closed any other way it keeps the day it
// was opened on.
class TCalendarSelectForm : public QDialog
{
    Q_OBJECT
public:
    explicit TCalendarSelectForm(QWidget *parent = nullptr);
    ~TCalendarSelectForm() override;

    QCalendarWidget *calendar() const { return m_calendar; }
    // Opens the calendar on the day, which is also the answer until another is taken.
    void setDate(const QDate &date);
    QDate chosenDate() const { return m_chosen; }

    void CalendarDblClick(const QDate &date);

private:
    QCalendarWidget *m_calendar;
    QDate m_chosen;
};

extern TCalendarSelectForm *CalendarSelectForm;
TCalendarSelectForm *EnsureCalendarSelectForm();

// Shows the picker on the date of the text (today for an empty text) and gives the date
// taken there, or the date it opened on. A text that is not a date throws ConvertError
// before anything is shown (the caller's field stays as it was).
QDate PickDate(const QString &dateText);
// The picker for a date typed in a plain field (print options): opened on the field's text,
// the date taken written back as day.month.year; a text that is no date is reported.
void PickDateIntoText(QLineEdit *edit);

// A month calendar in Norwegian, wide enough for its short day names ("man.", "tir."): a
// narrow one (the pop-up of a date field) cut them to "m…".
void SetUpNorwegianCalendar(QCalendarWidget *calendar);
