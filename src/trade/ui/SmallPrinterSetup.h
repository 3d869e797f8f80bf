#pragma once

#include "core/ui/BvWindow.h"

class CaptionPanel;
class QCheckBox;
class QComboBox;
class QLineEdit;

// "Oppsett kvitteringsskriver": the receipt printer, its margins and what the receipt shows.
class TSmallPrinterSetupForm : public BvWindow
{
    Q_OBJECT
public:
    explicit TSmallPrinterSetupForm(QWidget *parent = nullptr);
    ~TSmallPrinterSetupForm() override;

    QComboBox *PrintCombo;
    QLineEdit *LM;
    QLineEdit *RM;
    QLineEdit *TM;
    QLineEdit *BM;
    QCheckBox *PVAT;
    QCheckBox *PPC;
    QCheckBox *FF;

protected:
    void formShow() override;
    void formClose() override;

private:
    CaptionPanel *m_caption;
};

extern TSmallPrinterSetupForm *SmallPrinterSetupForm;
TSmallPrinterSetupForm *EnsureSmallPrinterSetupForm();
void ShowSmallPrinterSetup();
