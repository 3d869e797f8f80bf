#pragma once

#include "core/ui/BvWindow.h"

class CaptionPanel;
class DatasetModel;
class QTableView;

// "Timefordeling": the hour sums per project, order or piece of equipment that the calendar
// lists' commands have just put in CalProQuery.
class TCalendarProjectListForm : public BvWindow
{
    Q_OBJECT
public:
    explicit TCalendarProjectListForm(QWidget *parent = nullptr);
    ~TCalendarProjectListForm() override;

    CaptionPanel *MainPanel = nullptr;
    QTableView *DBGrid1 = nullptr;

protected:
    void formShow() override;
    void formClose() override;

private:
    DatasetModel *m_model = nullptr;
};

extern TCalendarProjectListForm *CalendarProjectListForm;
TCalendarProjectListForm *EnsureCalendarProjectListForm();
void ShowCalendarProjectList();
