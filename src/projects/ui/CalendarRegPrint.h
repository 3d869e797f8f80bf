#pragma once

#include "trade/ui/OrderPrint.h"

class QCheckBox;

// "Utskrift av timer": what the time sheet shows, stored under its settings keys before the
// print. The time registration list shows it with CalendarTable ordered by time_from.
class TCalendarRegPrintForm : public TOrderPrintWindow
{
    Q_OBJECT
public:
    explicit TCalendarRegPrintForm(QWidget *parent = nullptr);
    ~TCalendarRegPrintForm() override;
    void BitBtn1Click() override;

    QCheckBox *Details = nullptr;
    QCheckBox *MinorDetails = nullptr;
    QCheckBox *Project = nullptr;
    QCheckBox *Order = nullptr;
    QCheckBox *YearSum = nullptr;
    QCheckBox *SumHours = nullptr;
    QCheckBox *Absence = nullptr;

protected:
    void formShow() override;
};

extern TCalendarRegPrintForm *CalendarRegPrintForm;
TCalendarRegPrintForm *EnsureCalendarRegPrintForm();
void ShowCalendarRegPrint();
