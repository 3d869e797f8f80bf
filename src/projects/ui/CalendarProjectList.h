#pragma once

#include "core/ui/BvWindow.h"
#include "platform/Result.h"

class CaptionPanel;
class DatasetModel;
class QTableView;
class TDatabaseModule;

// "Timefordeling": the hour sums per project, order or piece of equipment that the calendar
// lists' commands have just put in CalProQuery.
class TCalendarProjectListForm : public BvWindow
{
    Q_OBJECT
public:
    // The data module's routine that summed the hours shown.
    using Sum = Result (TDatabaseModule::*)();

    explicit TCalendarProjectListForm(QWidget *parent = nullptr);
    ~TCalendarProjectListForm() override;

    CaptionPanel *MainPanel = nullptr;
    QTableView *DBGrid1 = nullptr;
    Sum summedBy = nullptr;

    // The sums again, as the user now may read them (a change of user closed them).
    void rightsChanged() override;

protected:
    void formShow() override;
    void formClose() override;

private:
    void showSums();

    DatasetModel *m_model = nullptr;
};

extern TCalendarProjectListForm *CalendarProjectListForm;
TCalendarProjectListForm *EnsureCalendarProjectListForm();
// Shows the sums in CalProQuery; sum: the routine that put them there, to sum them again
// after a change of user.
void ShowCalendarProjectList(TCalendarProjectListForm::Sum sum = nullptr);
