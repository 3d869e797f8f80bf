#pragma once

#include "core/ui/BvWindow.h"

class CaptionPanel;
class DbEdit;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;
class QToolButton;

// The calculation of the current project: calculated hours and cost typed in, the registered
// ones of the period worked out and stored, for the project and each of its parts.
class TProjectCalcForm : public BvWindow
{
    Q_OBJECT
public:
    explicit TProjectCalcForm(QWidget *parent = nullptr);
    ~TProjectCalcForm() override;

    CaptionPanel *MainPanel = nullptr;
    DbEdit *CalcHoursEdit = nullptr;
    QLabel *AccHoursLabel = nullptr;
    DbEdit *CalcCostEdit = nullptr;
    QLabel *AccCostLabel = nullptr;
    QTableWidget *PartGrid = nullptr;
    QLineEdit *FromEdit = nullptr;
    QLineEdit *ToEdit = nullptr;
    QCheckBox *cOrders = nullptr; // "Ta med ordre"
    QCheckBox *cPurchases = nullptr; // "Ta med innkjøp"
    QToolButton *SpeedButton5 = nullptr; // the refresh picture
    QPushButton *SaveButton = nullptr;
    QPushButton *CancelButton = nullptr;

    // Works the registered figures out again and shows them.
    void SpeedButton5Click();
    void PeriodClick();
    void UpdateButtons();

protected:
    void formShow() override;
    void formClose() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void showPeriod();
    // opening: the run as the window opens, which tells nothing of figures left unstored.
    void recalculate(bool opening);
};

extern TProjectCalcForm *ProjectCalcForm;
TProjectCalcForm *EnsureProjectCalcForm();
void ShowProjectCalcForm();
