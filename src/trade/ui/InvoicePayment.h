#pragma once

#include "core/ui/BvWindow.h"
#include "platform/Result.h"

class CaptionPanel;
class Dataset;
class DbDateEdit;
class DbEdit;
class DbLookupCombo;
class DbComboBox;
class QLineEdit;
class QPushButton;

// "Innbetaling faktura": the payment of the invoice InvoiceTable stands on, as an entry the
// user may adjust before approving it. Exists only while it is shown. The purchase order's
// payment window is the same window over its own entry.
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
    DbEdit *InvoiceNoEdit = nullptr; // "Fakturanr.:", only where the user types it

protected:
    TInvoicePaymentForm(const QString &objectName, const QString &caption, bool withInvoiceNo,
                        QWidget *parent);
    void formShow() override;
    void formClose() override;
    // The window's title for the document paid.
    virtual QString shownTitle() const;
    virtual Result approvePayment();
    virtual void cancelPayment();

private:
    bool m_prepared = false;
    Dataset *m_accounts = nullptr; // the chart its account look-ups list
};

extern TInvoicePaymentForm *InvoicePaymentForm;
// Shows the payment window of the invoice InvoiceTable stands on, modally, and frees it.
void ShowInvoicePayment();
