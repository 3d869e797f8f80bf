#pragma once

#include "core/ui/BvWindow.h"
#include "trade/Shop.h"

class CaptionPanel;
class QLabel;
class QLineEdit;
class QPushButton;
class QStatusBar;
class QToolButton;
class TItemsButtonsFram;
class TItemsGrid;

// "Pluvento Butikk": the keyboard sale window. F4 a new sale (lines through the quick item
// entry), F8 the receipt, F9 cash, F10 card; the item-line toolbar above the sale's lines.
class TShopForm : public BvWindow
{
    Q_OBJECT
public:
    enum class SaleState { Idle, Selling, Paid };

    explicit TShopForm(QWidget *parent = nullptr);
    ~TShopForm() override;

    CaptionPanel *captionPanel() const { return m_caption; }
    SaleState saleState() const { return m_state; }
    int saleNumber() const { return m_number; }

    QToolButton *KalkisKnapp;
    QToolButton *SpeedButton8; // "I DAG"
    QToolButton *ReportButton;
    QToolButton *SpeedButton1; // previous sale
    QToolButton *SpeedButton2; // next sale
    QPushButton *kSalg;
    QPushButton *kKontant;
    QPushButton *kKort;
    QPushButton *PrintBtn;
    QPushButton *BitBtn1; // "Avbryt"
    QLineEdit *SumField;
    QToolButton *UpdateSumButton;
    QPushButton *BitBtn2; // "KASSE"
    TItemsButtonsFram *ItemsButtonsFram1;
    TItemsGrid *DBGrid1;
    QWidget *BetalPanel;
    QLineEdit *betalsum;
    QLineEdit *Betalmed;
    QLineEdit *Tilbake;
    QWidget *Panel2;
    QLineEdit *KortBetalSum;
    QLineEdit *EkstraKort;
    QLineEdit *SumKort;
    QStatusBar *StatusBar1;

    void kSalgClick();
    void UpdateSumButtonClick();
    void kKontantClick();
    void kKortClick();
    void BetalmedChange();
    void EkstraKortChange();
    void PrintBtnClick();
    void BitBtn1Click();
    void SpeedButton1Click();
    void SpeedButton2Click();
    void SpeedButton8Click();
    void BitBtn2Click();
    void ReportButtonClick();
    void KalkisKnappClick();

protected:
    void formShow() override;
    void formClose() override;

private:
    void setState(SaleState state);
    void showSale(int number);
    void showNumber();
    void pay(int kind);

    CaptionPanel *m_caption;
    SaleState m_state = SaleState::Idle;
    int m_number = 0;
    // The sale number new lines took before the window showed (the register's, under it).
    int m_saleBefore = 0;
    // The day's lines shown by "I DAG"; empty while one sale is shown.
    QString m_dayWhere;
    ShopSaleNumber m_sale;
};

extern TShopForm *ShopForm;
TShopForm *EnsureShopForm();
// The window modally (the cash register's "REDIGER").
void ShowShopForm();
