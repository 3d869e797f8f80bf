#pragma once

#include "registers/ui/RegisterWindows.h"

#include <QDate>
#include <QDateTime>

class DateBox;
class DbCheckBox;
class DbEdit;
class DbLookupCombo;
class DbMemo;
class QComboBox;
class QFrame;
class QLineEdit;
class QToolButton;

// "Kalenderdata": CalendarTable's current row as a calendar entry or task. It has no save of
// its own: save and cancel go through the time registration card.
class TCalendarDataForm : public TRegisterCardForm
{
    Q_OBJECT
public:
    explicit TCalendarDataForm(QWidget *parent = nullptr);
    ~TCalendarDataForm() override;

    DbLookupCombo *UserCombo = nullptr; // "Ansatt:"
    DateBox *FromDate = nullptr; // "Fra:"
    QLineEdit *FromClock = nullptr;
    DateBox *ToDate = nullptr; // "Til:"
    QLineEdit *ToClock = nullptr;
    DbCheckBox *AllDayBox = nullptr; // "Full dag"
    DbCheckBox *OutdoorBox = nullptr; // "Ute"
    DbCheckBox *DoneBox = nullptr; // "Ferdig"
    DbCheckBox *PublishedBox = nullptr; // "Publisert"
    QComboBox *EventTypeCombo = nullptr; // "Oppføringstype:"
    DbEdit *LocationEdit = nullptr;
    DbEdit *SubjectEdit = nullptr;
    DbMemo *PersonsMemo = nullptr;
    QToolButton *PersonsButton = nullptr; // "..."
    QFrame *ProjectPanel = nullptr;
    DbLookupCombo *ProjectCombo = nullptr;
    DbLookupCombo *SystemCombo = nullptr;
    QFrame *ContactPanel = nullptr;
    DbLookupCombo *ContactCombo = nullptr;
    DbLookupCombo *CompanyCombo = nullptr;
    DbMemo *NoteMemo = nullptr;

    // Save and cancel of the time registration card.
    void Lagre1Click() override;
    void Avbryt1Click() override { CancelClick(); }
    void CancelClick();
    // A date picked in "Fra:" (from true) or "Til:" (the date box shows it).
    void DatePicked(bool from);
    // The calendar button beside a date box: the picker on its date, then DatePicked.
    void DateButtonClick(bool from);
    // A key typed in a date box: the row into edit; a text that is no date held against it.
    void DateTyped(bool from);
    // A typed date finished (Enter, leaving the box): written with the clock field's time.
    void DateEntered(bool from, const QDate &date);
    // Leaving a clock field.
    void ClockExit(bool from);
    // A kind chosen in "Oppføringstype:" by its list position.
    void EventTypeChosen(int position);
    void PersonsButtonClick();

protected:
    void formShow() override;
    void formClose() override;
    void updateCaption() override;

private:
    // wholeRow: the row moved or was read again, so a date box being typed in shows it too.
    void showTimes(bool wholeRow, bool startMoved = false);
    void showEventType();
    void showAllDay();
    // A clock text that is no time is held against the row (and shown when report).
    void writeTime(bool from, const QDate &date, const QString &clock, bool report);
    void refuseDate(bool from, const QString &message, bool report);
    void tellRefused(QLineEdit *box, const QString &column, const QString &message);
    // What the date boxes and clocks show and the row does not hold yet (typed, picked), into
    // the row before it is saved or left; a text that is no date held against it unsaid.
    void takeShownTimes();
    bool m_showing = false;
    // The start as last shown: a start moved past the end takes the end along by as much.
    QDateTime m_shownFrom;
    int m_shownId = -1;
    int m_calendarIdSet = 0; // the CurrentCalendarId the card set when shown
};

extern TCalendarDataForm *CalendarDataForm;
TCalendarDataForm *EnsureCalendarDataForm();
// Shows the card on CalendarTable's current row.
void ShowCalendarData();
