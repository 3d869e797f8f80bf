#pragma once

// "Timedata": the time registration card on CalendarTable's current row.

#include "registers/ui/RegisterWindows.h"

#include <functional>

class DbCheckBox;
class DbEdit;
class DbLookupCombo;
class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QTabWidget;
class QToolButton;

class TCalendarRegDataForm : public TRegisterCardForm
{
    Q_OBJECT
public:
    explicit TCalendarRegDataForm(QWidget *parent = nullptr);
    ~TCalendarRegDataForm() override;

    QLineEdit *DateEdit = nullptr; // "Dato:"
    QLineEdit *FromEdit = nullptr; // "Fra:"
    QLineEdit *ToEdit = nullptr; // "Til:"
    QCheckBox *LockBox = nullptr; // "LÅS"
    QCheckBox *IncDateBox = nullptr; // "Øk dato"
    DbLookupCombo *UserCombo = nullptr;
    DbCheckBox *ReadOrderBox = nullptr; // "Anført/Fakturert"
    QGroupBox *TimeTypeGroup = nullptr;
    QGroupBox *AbsenceGroup = nullptr;
    QButtonGroup *TimeTypeButtons = nullptr; // ids are the time types
    QButtonGroup *AbsenceButtons = nullptr; // ids are the absence kinds
    QToolButton *JobButton = nullptr;
    QToolButton *NewButton = nullptr; // "Ny post", shown while nothing is edited
    QToolButton *DuplicateButton = nullptr;
    QTabWidget *Pages = nullptr;

    // Save ("Lagre", Ctrl+S): the date and clock texts into the row, then post. Also the
    // calendar entry card's save.
    void Lagre1Click() override;
    // Cancel ("Avbryt", Ctrl+Z); a new row closes the card. Also the calendar entry card's.
    void Avbryt();
    // "Ny post".
    void Nypost1Click();
    // The save, cancel, new and job buttons by CalendarSource's state; also those of the
    // calendar entry card (CalendarDataCardButtonsHook).
    void UpdateCalendarButtons();
    void DuplicateClick();
    void JobButtonClick();
    void TimeTypeChanged(int timetype);
    void ClearField(const char *field); // the "X" buttons
    void OrderSumClick(); // "S"
    void DateLeave();
    void DateButtonClick();
    // Row change: caption and the absence status (only while the card is active, unless
    // forced by a test).
    void RowChanged(bool force = false);

protected:
    void formShow() override;
    void formClose() override;
    void updateCaption() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    class ScreenKeyboard *m_keyboard = nullptr;
    // "Dato:", "Fra:" and "Til:" from the row; what was typed in them is given up.
    void showTimes();
    void showTimeType();
    // A key typed in "Dato:", "Fra:" or "Til:": the row into edit, the texts kept until saved.
    void timesTyped();
    // The box whose text the save could not read, marked.
    void markRefusedTime();
    void buildFields();
    bool m_showingTimes = false;
    // The three texts hold what the user typed, not (yet) what the row holds.
    bool m_timesTyped = false;
    int m_shownId = -1;
    bool m_leftForAnotherWindow = false;
    int m_calendarIdSet = 0; // the CurrentCalendarId the card set when shown
    // Its own list of the jobs, not the job query the job list searches in.
    Dataset *m_jobs = nullptr;
};

extern TCalendarRegDataForm *CalendarRegDataForm;
TCalendarRegDataForm *EnsureCalendarRegDataForm();
// Shows the card on CalendarTable's current row.
void ShowCalendarRegData();
// "Ny": the card on a new registration; without the insert right on the calendar the refusal
// alone, and no card.
void ShowNewCalendarRegData();

// Set by the calendar entry card: whether it is visible (the card's save then only posts),
// and how its save and cancel buttons follow the row state.
extern std::function<bool()> CalendarDataCardVisibleHook;
extern std::function<void(bool editing)> CalendarDataCardButtonsHook;
