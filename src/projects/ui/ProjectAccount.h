#pragma once

#include "core/ui/BvWindow.h"

class CaptionPanel;
class QCheckBox;
class QLineEdit;
class QPushButton;
class QTableView;
class QToolButton;
class TPrinterFrame;

// "Prosjektkontoer": the accounts of the project CurrentProjectId names, edited and added in
// the grid; the account table keeps the project's filter afterwards.
class TProjectAccountForm : public BvWindow
{
    Q_OBJECT
public:
    explicit TProjectAccountForm(QWidget *parent = nullptr);
    ~TProjectAccountForm() override;

    CaptionPanel *MainPanel = nullptr;
    QTableView *Grid = nullptr;

protected:
    void formShow() override;
    void formClose() override;
    bool eventFilter(QObject *watched, QEvent *event) override;
};

extern TProjectAccountForm *ProjectAccountForm;
// Shows the window modally for CurrentProjectId.
void ShowProjectAccountForm();

// "Prosjektutskrift" of the project plan: what the plan shows and its first day, stored in
// the "PRP_" keys when it closes and before it prints.
class TProjectPlanPrintForm : public BvWindow
{
    Q_OBJECT
public:
    explicit TProjectPlanPrintForm(QWidget *parent = nullptr);
    ~TProjectPlanPrintForm() override;

    CaptionPanel *MainPanel = nullptr;
    QList<QCheckBox *> OptionBoxes; // in the order of ProjectPlanOptions()
    QLineEdit *StartDateEdit = nullptr;
    QToolButton *StartDateButton = nullptr;
    QCheckBox *cPreview = nullptr; // "Forhåndsvisning"
    QPushButton *PrintButton = nullptr; // "Skriv ut"
    TPrinterFrame *PrinterFrame1 = nullptr;

    void StartDateButtonClick();
    void PrintButtonClick();
    void storeOptions();

protected:
    void formShow() override;
    void formClose() override;
};

extern TProjectPlanPrintForm *ProjectPlanPrintForm;
TProjectPlanPrintForm *EnsureProjectPlanPrintForm();
