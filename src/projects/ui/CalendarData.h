#pragma once

#include "registers/ui/RegisterWindows.h"

#include <QDate>

class DbCheckBox;
class DbEdit;
class DbLookupCombo;
class DbMemo;
class QComboBox;
class QDateEdit;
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
    QDateEdit *FromDate = nullptr; // "Fra:"
    QLineEdit *FromClock = nullptr;
    QDateEdit *ToDate = nullptr; // "Til:"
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
    // A date picked in "Fra:" (from true) or "Til:".
    void DatePicked(bool from);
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
    void showTimes();
    void showEventType();
    void showAllDay();
    void writeTime(bool from, const QDate &date, const QString &clock);
    bool m_showing = false;
};

extern TCalendarDataForm *CalendarDataForm;
TCalendarDataForm *EnsureCalendarDataForm();
// Shows the card on CalendarTable's current row.
void ShowCalendarData();
