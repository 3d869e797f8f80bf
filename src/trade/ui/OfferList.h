#pragma once

#include "trade/ui/TradeList.h"

class QAction;

// "Tilbud": the list of OfferTable's rows with its status and customer filters and a search
// in the number and the text; refused offers are drawn in purple. It creates and deletes
// offers and opens the offer card; it docks into the main window's bottom dock site on a
// double-click on its caption.
class TOfferListForm : public TTradeListForm
{
    Q_OBJECT
public:
    explicit TOfferListForm(QWidget *parent = nullptr);
    ~TOfferListForm() override;

    TTradeListGrid *OrderGrid = nullptr;
    QAction *ThisCustomerAction = nullptr; // "Denne kunden", captioned by the company

    void ComboBox1CloseUp() override;
    void Edit1Change(const QString &text) override;
    // The search of the side panel: the text of "LastInputStr".
    void searchLastInput();

    void Ny1Click();
    void Rediger1Click() override;
    void Slett1Click();
    void LinkButtonClick();
    void Image6Click() override;
    void runPanelCommand(int number);

    void FormShow();
    void FormClose();

protected:
    void formShow() override { FormShow(); }
    void formClose() override { FormClose(); }

private:
    void buildPopupMenu();
    void search(const QString &text);
};

extern TOfferListForm *OfferListForm;
TOfferListForm *EnsureOfferListForm();
// Creates the list when it does not exist, then shows it (the filter as it stands).
void ShowOfferList();
// The main window's "Tilbud" panel: the list shown, then the filter box's choice applied.
void ShowOfferListFromMain();
// "Ny" of the list, which the card's "Ny post" runs too: a new offer shown in the card. False
// when no offer was made (the reason has been shown).
bool NewOfferNy1Click();

// "Tilbudstatus": the sums of the listed offers, worked out each time the window shows.
class TOfferStatusForm : public TTradeStatusForm
{
    Q_OBJECT
public:
    explicit TOfferStatusForm(QWidget *parent = nullptr);
    ~TOfferStatusForm() override;

protected:
    QWidget *listWindow() const override;
};

extern TOfferStatusForm *OfferStatusForm;
TOfferStatusForm *EnsureOfferStatusForm();
