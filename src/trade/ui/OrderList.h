#pragma once

#include "core/ui/BvWindow.h"
#include "trade/ui/TradeList.h"

#include <QString>

class CaptionPanel;
class QBoxLayout;
class DatasetModel;
class QAction;
class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QMenu;
class QTableView;
class QToolButton;
struct OrderListBoxes;

// "Ordre": the list of OrderTable's rows. The filter bar chooses which orders show (status,
// person, department, customer, period, resource planning); each row is painted in its
// order's colour with a bar of the hours used; a double-click opens the order card. It docks
// into the main window's bottom dock site on a double-click on its caption.
class TOrderListForm : public BvWindow
{
    Q_OBJECT
public:
    explicit TOrderListForm(QWidget *parent = nullptr);
    ~TOrderListForm() override;

    CaptionPanel *MainPanel = nullptr;
    QFrame *FilterPanel = nullptr;
    QLineEdit *SpeedFindEdit = nullptr;
    QComboBox *ComboBox1 = nullptr; // the filter list
    QLineEdit *Edit1 = nullptr; // the filter text of "Filter ..."
    QCheckBox *cMine = nullptr;
    QCheckBox *Involved = nullptr;
    QToolButton *Colorimage = nullptr;
    QComboBox *DepartmentCombo = nullptr;
    TradeListGrid *OrderListGrid = nullptr;
    QMenu *PopupMenu1 = nullptr;
    QAction *ThisCustomerAction = nullptr; // "Denne leverandøren", captioned by the company

    // The filter chosen in ComboBox1 applied to OrderTable; OrderDepartmentFilter takes the
    // department box's text.
    void ComboBox1CloseUp();
    // Chooses the filter's position in ComboBox1 and applies it (the menu's filter entries).
    void chooseFilter(int position);
    // The extra condition of "Mine", "Involvert" and the department box.
    QString OtherSearchStr() const;
    OrderListBoxes boxes() const;

    // Commands of the pop-up menu and the side panel.
    void Ny1Click();
    void Rediger1Click();
    void Slett1Click();
    void Oppdater1Click();
    void UtskriftAvListen1Click();
    void MineInvolverte1Click();
    void SettStatusSomFerdig1Click();
    void HentTabelloppsett1Click();
    void Resursplan1Click();
    void EndreFarge1Click();
    void Image6Click(); // the side command panel
    void runPanelCommand(int number);

    void OrderListGridTitleClick(int column);
    void SpeedFindEditChange(const QString &text);
    // Enter in the quick find: the card of the order found, never of another order.
    void SpeedFindEditEnter();
    void Edit1Change(const QString &text);
    // The department box's editing ended (Enter, or the focus left): a changed text filters.
    void DepartmentComboExit();
    // "Ordre", or "Ordre (skrivebeskyttet)" while OrderTable is read-only.
    void updateCaption();

    void FormShow();
    void FormClose();
    // The caption's mark and the administrator's colour picture.
    void rightsChanged() override;

protected:
    void formShow() override { FormShow(); }
    void formClose() override { FormClose(); }
    void contextMenuEvent(QContextMenuEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void buildFilterBar(QBoxLayout *layout);
    void buildGrid();
    void buildPopupMenu();
    void setFilter(const QString &filter);
    // A filter that names the user logged on: the new user's after a change of user.
    void setUserFilter(std::function<QString()> workOut);
    void showCurrentRow();
    void fillDepartments();

    DatasetModel *m_model = nullptr;
    QString m_appliedDepartment; // the department box's text when the filter was last applied
};

extern TOrderListForm *OrderListForm;
TOrderListForm *EnsureOrderListForm();
// Creates the list when it does not exist, then shows it.
void ShowOrderList();
// The main window's "Ordre" panel: the list shown, then the filter box's choice applied
// (the open orders on a list not used before).
void ShowOrderListFromMain();

// "Ordrestatus": the sums of the listed orders, worked out each time the window shows.
class TOrderStatusForm : public TTradeStatusWindow
{
    Q_OBJECT
public:
    explicit TOrderStatusForm(QWidget *parent = nullptr);
    ~TOrderStatusForm() override;
};

extern TOrderStatusForm *OrderStatusForm;
TOrderStatusForm *EnsureOrderStatusForm();
