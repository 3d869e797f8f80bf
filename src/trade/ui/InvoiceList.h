#pragma once

#include "core/ui/BvWindow.h"
#include "trade/ui/TradeList.h"

class CaptionPanel;
class QAction;
class QComboBox;
class QFrame;
class QLineEdit;
class QMenu;

// "Fakturaer": the list of InvoiceTable's rows, from which invoices are made, opened,
// deleted, paid and marked as credited. Opened from the main window it shows the outstanding
// invoices; opened by another window with its own filter, that filter stays and the filter
// bar is hidden. A paid invoice is grey, an overdue one red.
class TInvoiceListForm : public BvWindow
{
    Q_OBJECT
public:
    explicit TInvoiceListForm(QWidget *parent = nullptr);
    ~TInvoiceListForm() override;

    CaptionPanel *MainPanel = nullptr;
    QFrame *FilterPanel = nullptr;
    QComboBox *ComboBox1 = nullptr;
    QLineEdit *Edit1 = nullptr;
    TradeListGrid *OrderGrid = nullptr;
    QMenu *PopupMenu1 = nullptr;
    QAction *ThisCustomerAction = nullptr; // "Denne kunden", captioned by the company
    QAction *PayAction = nullptr; // "Betal faktura"

    // Kept for the next show.
    bool keepFilter = false;

    void ComboBox1CloseUp();
    void chooseFilter(int position);
    void Edit1Change(const QString &text);

    void Ny1Click();
    void Rediger1Click();
    void Slett1Click();
    void Oppdater1Click();
    void UtskriftAvListen1Click();
    void BetalFaktura1Click();
    void MerkSomKreditert1Click();
    void Image6Click();
    void runPanelCommand(int number);

    void FormShow();
    void FormClose();

protected:
    void formShow() override { FormShow(); }
    void formClose() override { FormClose(); }
    void contextMenuEvent(QContextMenuEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void buildPopupMenu();
    void setFilter(const QString &filter);
};

extern TInvoiceListForm *InvoiceListForm;
// Shows the list; keepFilter keeps InvoiceTable's filter as the caller set it and hides the
// filter bar. modal shows it modally and frees it after.
void ShowInvoiceList(bool modal = false, bool keepFilter = false);

// "Fakturastatus": the sums of the listed invoices, worked out each time the window shows.
class TInvoiceStatusForm : public TTradeStatusWindow
{
    Q_OBJECT
public:
    explicit TInvoiceStatusForm(QWidget *parent = nullptr);
    ~TInvoiceStatusForm() override;
};

extern TInvoiceStatusForm *InvoiceStatusForm;
TInvoiceStatusForm *EnsureInvoiceStatusForm();
