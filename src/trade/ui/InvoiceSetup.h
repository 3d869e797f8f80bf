#pragma once

#include "core/ui/BvWindow.h"

class CaptionPanel;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QToolButton;

// "Fakturaoppsett": the invoice settings new invoices, due dates and the invoice print read.
// Shows them on opening and writes every box back on closing.
class TInvoiceSetupForm : public BvWindow
{
    Q_OBJECT
public:
    explicit TInvoiceSetupForm(QWidget *parent = nullptr);
    ~TInvoiceSetupForm() override;

    CaptionPanel *MainPanel = nullptr;
    QToolButton *Image1 = nullptr; // closes (and so saves)
    QComboBox *DaysCombo = nullptr; // "FakturaDager"
    QLineEdit *FeeEdit = nullptr; // "FakturaGebyr"
    QLineEdit *FeeUnderEdit = nullptr; // "FakturaGebyrUnder"
    QLineEdit *ReminderFeeEdit = nullptr; // "PurreGebyr"
    QLineEdit *InvoiceText1Edit = nullptr; // "FakturaTekst1"
    QLineEdit *InvoiceText2Edit = nullptr; // "FakturaTekst2"
    QLineEdit *ReminderText1Edit = nullptr; // "PurreTekst1"
    QLineEdit *ReminderText2Edit = nullptr; // "PurreTekst2"
    QLineEdit *InterestEdit = nullptr; // "RentenotaProsent"
    QCheckBox *AskFeeCheck = nullptr; // "SpørEtterGebyr"

protected:
    void formShow() override;
    void formClose() override;
};

extern TInvoiceSetupForm *InvoiceSetupForm;
TInvoiceSetupForm *EnsureInvoiceSetupForm();
// Shows the settings window without waiting (the set-up command of the invoice card and list).
void ShowInvoiceSetup();
