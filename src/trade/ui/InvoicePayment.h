#pragma once

#include "core/ui/BvWindow.h"

class CaptionPanel;
class DbDateEdit;
class DbEdit;
class DbLookupCombo;
class DbComboBox;
class QLineEdit;
class QPushButton;

// "Innbetaling faktura": the payment of the invoice InvoiceTable stands on, as an entry the
// user may adjust before approving it. Exists only while it is shown.
class TInvoicePaymentForm : public BvWindow
{
    Q_OBJECT
public:
    explicit TInvoicePaymentForm(QWidget *parent = nullptr);
    ~TInvoicePaymentForm() override;

    void ApproveButtonClick(); // "Godkjenn betaling"
    void CancelButtonClick(); // "Avbryt"

    CaptionPanel *MainPanel = nullptr;
    DbEdit *EntryNoEdit = nullptr;
    DbDateEdit *EntryDateEdit = nullptr;
    DbLookupCombo *CompanyCombo = nullptr;
    DbLookupCombo *ToAccountCombo = nullptr; // "INN:"
    DbLookupCombo *FromAccountCombo = nullptr; // "UT:"
    DbEdit *SumEdit = nullptr;
    DbEdit *VatSumEdit = nullptr;
    DbComboBox *VatCodeCombo = nullptr;
    DbEdit *TextEdit = nullptr;
    QLineEdit *InclVatEdit = nullptr; // "Inkl. MVA:", not stored
    QPushButton *ApproveButton = nullptr;
    QPushButton *CancelButton = nullptr;

protected:
    void formShow() override;
    void formClose() override;

private:
    bool m_prepared = false;
};

extern TInvoicePaymentForm *InvoicePaymentForm;
// Shows the payment window of the invoice InvoiceTable stands on, modally, and frees it.
void ShowInvoicePayment();
