#pragma once

#include "trade/ui/TradeCard.h"

class QLineEdit;
class TItemsGrid;

// "Tilbudsdata": the card of one offer. It edits the current row of OfferTable and shows the
// offer's lines in OfferGrid with the item-line menu under the item-line toolbar. Offers are
// always editable; "Tilsagn" turns the offer into an order and "Lag innkjøp" into a purchase
// order. Showing it closes the order, purchase and invoice cards.
class TOfferDataForm : public TTradeCardWindow
{
    Q_OBJECT
public:
    explicit TOfferDataForm(QWidget *parent = nullptr);
    ~TOfferDataForm() override;

    TItemsGrid *OfferGrid = nullptr;
    DbEdit *PriceLockTextEdit = nullptr; // "Fastpris tekst:"

    // The card's commands (its pop-up menu and side panel).
    void Lagre1Click() override;
    void Avbryt1Click() override;
    void NyPost1Click();
    void Oppdater1Click();
    void Utskrift1Click();
    void SendMail1Click();
    void VisNotat1Click();
    void LagInnkjop1Click();
    void Image4Click() override;
    void runPanelCommand(int number);

    void StatusComboChange(const QString &status);

    // Offers are always editable.

    void FormShow();
    void FormClose();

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

private:
    // The offer "Ny" made for this showing: cancelling it closes the card.
    int m_newOfferId = 0;
};

extern TOfferDataForm *OfferDataForm;
TOfferDataForm *EnsureOfferDataForm();
// Shows the card on OfferTable's current row (runs its show work again when it is open).
void ShowOfferDataForm();
// Marks the offer just made by "Ny" (the card's "Avbryt" then closes the card).
void OfferMadeByNew(int offerId);
// "Tilknytninger" of OfferTable's current offer (the card's and the list's panel 6).
void ShowOfferLinks(QWidget *owner);

// "Tilbudsnotat": the note of the offer, bound to its object_text.
class TOfferMemoForm : public TTradeMemoWindow
{
    Q_OBJECT
public:
    explicit TOfferMemoForm(QWidget *parent = nullptr);
    ~TOfferMemoForm() override;
};

extern TOfferMemoForm *OfferMemoForm;
TOfferMemoForm *EnsureOfferMemoForm();
