#pragma once

#include "core/ui/BvWindow.h"
#include "trade/ui/TradeCard.h"

#include <QString>

#include <functional>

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
class TItemsButtonsFram;
class QCheckBox;
class QLabel;
class QMenu;
class QToolButton;
class TItemsGrid;
class TOrderResPanel;
class CaptionPanel;

// "Ordredata": the card of one customer order. It edits the current row of OrderTable and
// shows the order's lines (ItemsQuery) in OrderGrid with the item-line menu; between the head
// and the grid a slot holds the item-line toolbar. Showing it closes the offer, purchase and
// invoice cards; an invoiced order, or one the user may not write, is read-only here.
class TOrderDataForm : public TTradeCardWindow
{
    Q_OBJECT
public:
    explicit TOrderDataForm(QWidget *parent = nullptr);
    ~TOrderDataForm() override;

    TItemsGrid *OrderGrid = nullptr;
    TOrderResPanel *ResPanel = nullptr; // "Vis resurser"

    // Its own head fields (the shared ones in TTradeCardWindow).
    DbEdit *OrderVatEdit = nullptr;
    DbEdit *WeightEdit = nullptr;
    DbLookupCombo *AssetCombo = nullptr;
    DbLookupCombo *JobCombo = nullptr;
    QToolButton *AssetClearButton = nullptr;
    QToolButton *AssetPickButton = nullptr;
    QToolButton *JobClearButton = nullptr;
    DbComboBox *TransportCombo = nullptr;
    DbEdit *PersonsEdit = nullptr;
    QToolButton *PersonsButton = nullptr;
    DbDateEdit *StartDateEdit = nullptr;
    QToolButton *StartDateButton = nullptr;
    DbEdit *EstimatedHoursEdit = nullptr;
    DbEdit *HoursUsedEdit = nullptr;
    QLabel *HourPercent = nullptr;

    // The card's commands (its pop-up menu and side panel).
    void Lagre1Click() override;
    void NyPost1Click();
    void SlettOrdre1Click();
    void Oppdater1Click();
    void LeverOrdre1Click();
    void LeverHeleOrdren1Click();
    void LeverTilgjengelige1Click();
    void VisNotat1Click();
    void KopierOrdre1Click();
    void Image4Click() override;
    void runPanelCommand(int number);

    // Head events.
    void StatusComboChange(const QString &status);
    void DBEdit12Change(); // "HourPercent" after the hours changed

    // Applies the rights and the invoiced state to the head and the grid.
    void applyEditRights() override;

protected:
    void formShow() override { FormShow(); }
    void formClose() override { FormClose(); }
    bool eventFilter(QObject *watched, QEvent *event) override;
    void buildHead() override;
    void buildExtended() override;
    void buildPopupMenu() override;
    void updatePopupEntries() override;
    void rowShown() override { updateCaption(); }
    void idChanged() override;
    void recalcTotals() override;

public:
    void FormShow();
    void FormClose();

private:
    void updateLabels() override;
    void updateCaption();
    void fillTextCombos();
};

extern TOrderDataForm *OrderDataForm;
TOrderDataForm *EnsureOrderDataForm();
// Shows the card on OrderTable's current row (runs its show work again when it is open).
void ShowOrderDataForm();
// "Tilknytninger" of OrderTable's current order (the card's and the list's panel 6).
void ShowOrderLinks(QWidget *owner);

// "Ordrenotat": the note of the order, bound to the order's object_text.
class TOrderMemoForm : public TTradeMemoWindow
{
    Q_OBJECT
public:
    explicit TOrderMemoForm(QWidget *parent = nullptr);
    ~TOrderMemoForm() override;
};

extern TOrderMemoForm *OrderMemoForm;
TOrderMemoForm *EnsureOrderMemoForm();

// "Ny" of the order list, which the card's "Ny post" and "Kopier ordre" run too: a new order
// (InsertNewOrder with the list's extra condition, which may name the user logged on) shown in
// the card. False when no order was made (the reason has been shown).
bool NewOrderNy1Click(const std::function<QString()> &extraCondition = {});
// The order list installs its own "Ny" here (with its filter boxes); unset, the card's
// commands run NewOrderNy1Click without an extra condition.
extern std::function<void()> OrderListNy1ClickHook;

// Installs what the order card offers the rest of the program: the conversions show it on a
// new order (ShowOrderCardHook). Called once at program start.
void InstallOrderCard();
