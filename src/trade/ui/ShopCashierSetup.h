#pragma once

#include "core/ui/BvWindow.h"

class CaptionPanel;
class QCheckBox;
class QPushButton;
class QTableWidget;

// "Kasseoppsett": the fourteen quick keys of the cash register and its receipt options.
class TShopCashierSetupForm : public BvWindow
{
    Q_OBJECT
public:
    explicit TShopCashierSetupForm(QWidget *parent = nullptr);
    ~TShopCashierSetupForm() override;

    QTableWidget *StringGrid1;
    QCheckBox *PrintVAT;
    QCheckBox *PrintBong;
    QPushButton *SmallPrinterButton; // "Innstillinger Kvitteringsskriver"
    QPushButton *PrintSetupButton; // "Utskrifts- innstillinger"
    QWidget *BottomPanel;

protected:
    void formShow() override;
    void formClose() override;

private:
    CaptionPanel *m_caption;
};

extern TShopCashierSetupForm *ShopCashierSetupForm;
TShopCashierSetupForm *EnsureShopCashierSetupForm();
void ShowShopCashierSetup();
