#pragma once

#include "core/ui/BvWindow.h"
#include "trade/ui/TradeCard.h"

#include <QString>

class CardCaption;
class CardFieldPanel;
class DataSource;
class DbComboBox;
class DbDateEdit;
class DbEdit;
class DbLookupCombo;
class DbMemo;
class DbStatusCombo;
class QBoxLayout;
class QCheckBox;
class QLabel;
class QMenu;
class QToolButton;
class TItemsButtonsFram;
class TItemsGrid;

// "Faktura": the card of one invoice. It edits the current row of InvoiceTable and shows the
// invoice's lines (ItemsQuery) in InvoiceGrid with the item-line menu and toolbar. Showing it
// closes the offer, order and purchase cards. Only an invoice that is "Ikke fakturert" may be
// changed; printing it asks to approve (book) it, which turns the card read-only at once.
class TInvoiceDataForm : public TTradeCardWindow
{
    Q_OBJECT
public:
    explicit TInvoiceDataForm(QWidget *parent = nullptr);
    ~TInvoiceDataForm() override;

    QLabel *CaptionLabel = nullptr;
    QLabel *PurrLabel = nullptr;
    TItemsGrid *InvoiceGrid = nullptr;

    DbEdit *eInvoiceNo = nullptr;
    DbDateEdit *OrderDateEdit = nullptr;
    DbLookupCombo *CompanyCombo = nullptr;
    DbEdit *OrderTotalEdit = nullptr;
    DbEdit *SubjectEdit = nullptr;
    DbStatusCombo *StatusCombo = nullptr;
    DbLookupCombo *UserCombo = nullptr;
    DbLookupCombo *ContactCombo = nullptr;
    QToolButton *ContactClearButton = nullptr;
    DbMemo *DeliveryAddressMemo = nullptr;
    QToolButton *SpeedButton9 = nullptr; // "Hent adresse fra firmaregisteret"
    DbDateEdit *DeliveryDateEdit = nullptr;
    DbComboBox *DeliveryConditionCombo = nullptr;
    DbComboBox *CurrencyCombo = nullptr;
    DbComboBox *PaymentCombo = nullptr;
    DbEdit *OrderVatEdit = nullptr;
    DbEdit *VatCodeEdit = nullptr;
    DbDateEdit *PaymentDateEdit = nullptr;

    DbLookupCombo *ProjectCombo = nullptr;
    DbLookupCombo *SystemCombo = nullptr;
    DbLookupCombo *AssetCombo = nullptr;
    DbLookupCombo *JobCombo = nullptr;
    QCheckBox *PriceLockCheck = nullptr;
    DbEdit *LockedPriceEdit = nullptr;
    DbEdit *PriceLockTextEdit = nullptr;
    DbEdit *WeightEdit = nullptr;
    DbEdit *VolumeEdit = nullptr;
    DbComboBox *DepartmentCombo = nullptr;
    DbEdit *ProfitEdit = nullptr;
    DbEdit *TransportEdit = nullptr;
    QCheckBox *KalkCheck = nullptr;

    // The card's commands (its pop-up menu and side panel).
    void Lagre1Click() override;
    void Oppdater1Click();
    void PrintAndApprove(); // "Utskrift"
    void Preview();
    void Reminder(); // "Purring"
    void VisNotat1Click();
    void LinkButtonClick();
    void Image4Click() override;
    void runPanelCommand(int number);

    void StatusComboChange(const QString &status);
    void CompanyCloseUp();
    void PaymentChosen();

    // The panels and the grid as the stored status allows.
    void applyEditRights() override;

    void FormShow();
    void FormClose();

protected:
    void formShow() override { FormShow(); }
    void formClose() override { FormClose(); }
    void buildHead() override;
    void buildExtended() override;
    void buildPopupMenu() override;
    void updatePopupEntries() override;
    void rowShown() override { updateLabels(); }
    void idChanged() override;
    void recalcTotals() override;

private:
    void updateLabels() override;
    void invoiceNumberTyped();
    // Shows the print window with the heading; true when it closed through "Skriv ut".
    bool showPrintWindow(const QString &heading, bool reminder);
};

extern TInvoiceDataForm *InvoiceDataForm;
TInvoiceDataForm *EnsureInvoiceDataForm();
// Shows the card on InvoiceTable's current row; modal shows it modally and frees it after.
void ShowInvoiceForm(bool modal = false);
// "Tilknytninger" of InvoiceTable's current invoice (the card's and the list's panel 6).
void ShowInvoiceLinks(QWidget *owner);

// "Fakturanotat": the note of the invoice, bound to the invoice's object_text.
class TInvoiceMemoForm : public TTradeMemoWindow
{
    Q_OBJECT
public:
    explicit TInvoiceMemoForm(QWidget *parent = nullptr);
    ~TInvoiceMemoForm() override;
};

extern TInvoiceMemoForm *InvoiceMemoForm;
void ShowInvoiceMemo(bool modal);
void CloseInvoiceMemo();
