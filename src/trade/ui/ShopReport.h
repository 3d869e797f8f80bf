#pragma once

#include "core/ui/BvWindow.h"

class CaptionPanel;
class QCheckBox;
class QLineEdit;
class QPushButton;

// "Rapport kasse": chooses the dates of the cash report and shows it in the preview or prints
// it on the receipt printer.
class TShopReportForm : public BvWindow
{
    Q_OBJECT
public:
    explicit TShopReportForm(QWidget *parent = nullptr);
    ~TShopReportForm() override;

    QLineEdit *Adate; // "Fra dato:"
    QLineEdit *Bdate; // "Til dato:"
    QCheckBox *PreView; // "Forhåndsvisning"
    QPushButton *BitBtn1; // "Utskrift"

    void AdateClick();
    void BitBtn1Click();

protected:
    void formShow() override;
    void formClose() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    CaptionPanel *m_caption;
};

extern TShopReportForm *ShopReportForm;
TShopReportForm *EnsureShopReportForm();
void ShowShopReport();
