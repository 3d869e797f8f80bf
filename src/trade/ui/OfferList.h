#pragma once

#include "core/ui/BvWindow.h"
#include "trade/ui/TradeList.h"

class CaptionPanel;
class QAction;
class QComboBox;
class QFrame;
class QLineEdit;
class QMenu;

// "Tilbud": the list of OfferTable's rows with its status and customer filters and a search
// in the number and the text; refused offers are drawn in purple. It creates and deletes
// offers and opens the offer card; it docks into the main window's bottom dock site on a
// double-click on its caption.
class TOfferListForm : public BvWindow
{
    Q_OBJECT
public:
    explicit TOfferListForm(QWidget *parent = nullptr);
    ~TOfferListForm() override;

    CaptionPanel *MainPanel = nullptr;
    QFrame *FilterPanel = nullptr;
    QComboBox *ComboBox1 = nullptr; // the filter list
    QLineEdit *Edit1 = nullptr; // the text of "Filter ..."
    TradeListGrid *OrderGrid = nullptr;
    QMenu *PopupMenu1 = nullptr;
    QAction *ThisCustomerAction = nullptr; // "Denne kunden", captioned by the company

    // The filter chosen in ComboBox1 applied to OfferTable.
    void ComboBox1CloseUp();
    // Chooses the filter's position in ComboBox1 and applies it (the menu's filter entries).
    void chooseFilter(int position);
    void Edit1Change(const QString &text);
    // The search of the side panel: the text of "LastInputStr".
    void searchLastInput();

    void Ny1Click();
    void Rediger1Click();
    void Slett1Click();
    void Oppdater1Click();
    void LinkButtonClick();
    void Image6Click(); // the side command panel
    void runPanelCommand(int number);

    void FormShow();
    void FormClose();

protected:
    void formShow() override { FormShow(); }
    void formClose() override { FormClose(); }
    void keyPressEvent(QKeyEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    void buildPopupMenu();
    void search(const QString &text);
    void setFilter(const QString &filter);
    // A filter that names the user logged on: the new user's after a change of user.
    void setUserFilter(std::function<QString()> workOut);
    bool hasRow() const;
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
class TOfferStatusForm : public TTradeStatusWindow
{
    Q_OBJECT
public:
    explicit TOfferStatusForm(QWidget *parent = nullptr);
    ~TOfferStatusForm() override;
};

extern TOfferStatusForm *OfferStatusForm;
TOfferStatusForm *EnsureOfferStatusForm();
