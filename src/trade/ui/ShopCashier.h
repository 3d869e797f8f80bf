#pragma once

#include "core/ui/BvWindow.h"
#include "trade/Shop.h"

#include <QList>

class CaptionPanel;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class QWidget;
class ScreenKeyboard;
class TItemsGrid;

// "Kasse": the touch-screen cash register, full screen and modal. Fourteen quick keys, the
// entry field (EAN on Enter, F1-F12 for the keys, "amount*count"), an on-screen keyboard,
// payment by card or cash with the change, and the receipt.
class TShopCashierForm : public BvWindow
{
    Q_OBJECT
public:
    enum class SaleState { Viewing, Selling, PaidByCard, PaidInCash };

    explicit TShopCashierForm(QWidget *parent = nullptr);
    ~TShopCashierForm() override;

    CaptionPanel *captionPanel() const { return m_caption; }
    SaleState saleState() const { return m_state; }
    double total() const { return m_total; }
    int saleNumber() const { return NewItemsUserTagShown; }

    QWidget *SalePanel;
    QList<QPushButton *> Buttons; // Button1..Button14
    QLineEdit *Edit1;
    ScreenKeyboard *TouchKeyboard;
    QToolButton *StarKey;
    QPushButton *ButtonCard; // "KORT"
    QPushButton *CashButton; // "KONTANT"
    QWidget *CashCalcPanel;
    QLineEdit *Edit2; // paid amount
    QLabel *ChangeLabel;
    TItemsGrid *DBGrid1;
    QLabel *CashSumLabel;
    QWidget *ButtonPanel;
    QPushButton *SletteKnapp; // "Slett post"
    QPushButton *SpeedButton1; // "Vareregister"
    QLabel *CaptionLabel;
    QToolButton *NewButton;
    QToolButton *BongCopyButton;
    QToolButton *MenuButton;

    void NewButtonClick();
    void QuickKeyClick(int n);
    void EanEnter();
    void ButtonCardClick();
    void CashButtonClick();
    void Edit2Change();
    void BongCopyButtonClick();
    void DeleteButtonClick();
    void Recount();
    void SpeedButton1Click();
    void MenuButtonClick();
    void MenuCommand(int command);
    void ConfigButtonClick();

protected:
    // The register shows the sales' lines: without the read right on them it does not open,
    // and nothing is closed or read for it.
    bool showAllowed() override;
    void formShow() override;
    void formClose() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The number and the lines of the last sale; the panels stay as they were left.
    void takeLastSale(bool showLines);
    void setState(SaleState state);
    void showTotal();
    void pay(int kind);
    void printReceipt(bool afterPayment);

    CaptionPanel *m_caption;
    SaleState m_state = SaleState::Viewing;
    double m_total = 0;
    int NewItemsUserTagShown = 0;
    // The sale number new lines took before the register showed (the keyboard sale window's).
    int m_saleBefore = 0;
    bool m_shownBefore = false;
    ShopSaleNumber m_sale;
};

extern TShopCashierForm *ShopCashierForm;
TShopCashierForm *EnsureShopCashierForm();
// The main window's "Kasse": the cash register modally.
void ShowShopCashier();
