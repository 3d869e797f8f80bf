#pragma once

#include "trade/ui/InvoicePayment.h"
#include "trade/ui/OrderPrint.h"
#include "trade/ui/TradeCard.h"

class TItemsGrid;

// "Bestilling/Innkjøp": the card of one purchase order. It edits the current row of POTable
// and shows the order's lines in POgrid with the item-line menu under the item-line toolbar.
// Choosing a status runs its steps (dates, stock, payment). The card exists only while it is
// shown: closing it disposes of it. Showing it closes the order, offer and invoice cards.
class TPODataForm : public TTradeCardWindow
{
    Q_OBJECT
public:
    explicit TPODataForm(QWidget *parent = nullptr);
    ~TPODataForm() override;

    TItemsGrid *POgrid = nullptr;
    DbEdit *SubjectEdit = nullptr;
    DbLookupCombo *OrderCombo = nullptr; // "OrdreNr:"
    QToolButton *OrderClearButton = nullptr;
    DbLookupCombo *AssetCombo = nullptr;
    QToolButton *AssetPickButton = nullptr;
    DbLookupCombo *JobCombo = nullptr;

    void Lagre1Click() override;
    void NyPost1Click();
    void Slett1Click();
    void Utskrift1Click();
    void SendMail1Click();
    void Terminal1Click();
    void VisNotat1Click();
    void Image4Click() override;
    void runPanelCommand(int number);

    void StatusComboChange(const QString &status);
    void CompanyCloseUp() override;
    void ProjectCloseUp();
    // "X" beside "OrdreNr:": the order list offers every order.
    void OrderClearClick();

    void FormShow();
    void FormClose();
    // Shown modally by ShowPOForm(true): closing then leaves the disposal to the opener.
    void setModalUse(bool modal) { m_modalUse = modal; }

protected:
    void formShow() override { FormShow(); }
    void formClose() override { FormClose(); }
    void buildHead() override;
    void buildExtended() override;
    void buildPopupMenu() override;
    void updatePopupEntries() override;
    void rowShown() override;
    void idChanged() override;
    void recalcTotals() override;
    // A purchase order shows no profit.
    void updateLabels() override { }

private:
    bool m_modalUse = false;
};

extern TPODataForm *PODataForm;
// Creates the card when it does not exist and shows it on POTable's current row; modal shows
// it modally and disposes of it afterwards.
void ShowPOForm(bool modal);
// Installs ShowPOCardHook (an offer's "Lag innkjøp" shows the new purchase order).
void InstallPOCard();
// The PDF file of the purchase order: "PDF-mappe", "B", the number and ".PDF".
QString POPdfPath(const QString &number);

// "Innkjøpsnotat": the note of the purchase order, bound to its object_text.
class TPOMemoForm : public TTradeMemoWindow
{
    Q_OBJECT
public:
    explicit TPOMemoForm(QWidget *parent = nullptr);
    ~TPOMemoForm() override;
};

extern TPOMemoForm *POMemoForm;
TPOMemoForm *EnsurePOMemoForm();

// "Utskrift innkjøp": the purchase order under a heading, with the e-mail address for the
// supplier's order confirmation.
class TPOprintForm : public TOrderPrintWindow
{
    Q_OBJECT
public:
    explicit TPOprintForm(QWidget *parent = nullptr);
    ~TPOprintForm() override;
    void BitBtn1Click() override;

    QComboBox *POHeaderCombo = nullptr;
    QLineEdit *OrderConfirmMail = nullptr;
    QCheckBox *UseOrderConfirmMail = nullptr;

protected:
    void formShow() override;
};

extern TPOprintForm *POprintForm;
TPOprintForm *EnsurePOprintForm();

// "Betaling inngående faktura": the payment of the supplier's invoice for the purchase order
// POTable stands on, as an entry with the supplier's invoice number.
class TPOPaymentForm : public TInvoicePaymentForm
{
    Q_OBJECT
public:
    explicit TPOPaymentForm(QWidget *parent = nullptr);
    ~TPOPaymentForm() override;

protected:
    void formShow() override;
    QString shownTitle() const override;
    Result approvePayment() override;
    void cancelPayment() override;
};

extern TPOPaymentForm *POPaymentForm;
// Prepares the entry, shows the window modally and frees it.
void ShowPOPayment();
