/*
 * Declares the standard-job card, a register card over the job query whose fields are public
 * widgets, with the clock and persons handlers the card connects itself, the global JobDataForm
 * and its openers.
 */
#pragma once

#include "registers/ui/RegisterWindows.h"

class DbCheckBox;
class DbEdit;
class DbLookupCombo;
class DbMemo;
class QComboBox;
class QLineEdit;
class QToolButton;

// "Standardjobb": one standard job of JobQuery.
class TJobDataForm : public TRegisterCardForm
{
    Q_OBJECT
public:
    explicit TJobDataForm(QWidget *parent = nullptr);
    ~TJobDataForm() override;

    DbEdit *JobEdit = nullptr; // "Jobbnr.:"
    DbEdit *SubjectEdit = nullptr;
    DbEdit *LocationEdit = nullptr;
    DbEdit *HoursEdit = nullptr;
    DbEdit *IntervalEdit = nullptr;
    QLineEdit *FromClock = nullptr; // "Fra kl.:"
    QLineEdit *ToClock = nullptr; // "Til kl.:"
    DbLookupCombo *UserCombo = nullptr;
    DbLookupCombo *ContactCombo = nullptr;
    DbLookupCombo *CompanyCombo = nullptr;
    DbLookupCombo *ProjectCombo = nullptr;
    DbLookupCombo *SystemCombo = nullptr;
    DbLookupCombo *AssetCombo = nullptr;
    DbEdit *PersonsEdit = nullptr;
    QToolButton *PersonsButton = nullptr; // "..."
    DbCheckBox *OutdoorBox = nullptr;
    DbCheckBox *AllDayBox = nullptr;
    QComboBox *TimeTypeCombo = nullptr; // "Timegruppe:"
    DbMemo *NoteMemo = nullptr;

    // Leaving a clock field (FromClock: time_from, ToClock: time_to).
    void ClockExit(QLineEdit *clock);
    void PersonsButtonClick();

protected:
    void formShow() override;
    void formClose() override;
    // Its close saves a row in edit without asking.
    bool savesOnClose() const override { return true; }
    // Sets the title from the current id and re-reads both clocks from the row.
    void updateCaption() override;

private:
    // Selects the combo entry whose data is the row's timetype; does nothing without an active,
    // non-empty row.
    void showTimeType();
};

extern TJobDataForm *JobDataForm;
TJobDataForm *EnsureJobDataForm();
void ShowJobDataForm();
