#pragma once

#include "trade/ui/TradeList.h"

class CaptionPanel;
class QCheckBox;
class QComboBox;
class QFrame;
class QLineEdit;
class QMenu;

// "Innkjøp": the list of POTable's rows with its status, supplier, period, "Mine" and
// department filters and a search in the number and the text; late and due deliveries are
// coloured. It creates and deletes purchase orders, sets two statuses directly and opens the
// purchase-order card; it docks into the main window's bottom dock site on a double-click on
// its caption.
class TPOListForm : public TTradeListWindow
{
    Q_OBJECT
public:
    explicit TPOListForm(QWidget *parent = nullptr);
    ~TPOListForm() override;

    CaptionPanel *MainPanel = nullptr;
    QFrame *FilterPanel = nullptr;
    QLineEdit *Edit1 = nullptr; // the text of "Filter ..."
    QCheckBox *cMine = nullptr;
    QComboBox *DepartmentCombo = nullptr;
    TradeListGrid *OrderGrid = nullptr;

    // The filter chosen in ComboBox1 applied to POTable; PODepartmentFilter takes the
    // department box's text.
    void ComboBox1CloseUp() override;
    // A filter by its position (the combo's or the pop-up's own), with the boxes.
    void applyFilter(int position);
    void Edit1Change(const QString &text);
    // The search of the side panel: the text of "LastInputStr".
    void searchLastInput();

    void Ny1Click();
    void Rediger1Click();
    void Slett1Click();
    // "Sett status": "Bestilt" or "Ordrebekreftet" saved at once.
    void SetStatusClick(const QString &status);
    void VisVarer1Click(); // "Vis varer i bestilling"
    void Image6Click(); // the side command panel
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

extern TPOListForm *POListForm;
TPOListForm *EnsurePOListForm();
// Creates the list when it does not exist, then shows it (the filter as it stands).
void ShowPOList();
// The main window's "Innkjøp" panel: the list shown, then the filter box's choice applied.
void ShowPOListFromMain();
// POTable filtered as given (the purchases of an order or a company), then the list shown.
void ShowPOListFiltered(const QString &filter);
// "Ny" of the list, which the card's "Ny post" runs too: a new purchase order shown in the
// card. False when none was made (the reason has been shown).
bool NewPONy1Click();
// "Tilknytninger" of POTable's current purchase order (the card's and the list's panel 6);
// nothing without an owner.
void ShowPOLinks(QWidget *owner);

// "Innkjøpsstatus": the sums of the listed purchase orders, worked out each time it shows.
class TPOStatusForm : public TTradeStatusWindow
{
    Q_OBJECT
public:
    explicit TPOStatusForm(QWidget *parent = nullptr);
    ~TPOStatusForm() override;
};

extern TPOStatusForm *POStatusForm;
TPOStatusForm *EnsurePOStatusForm();
