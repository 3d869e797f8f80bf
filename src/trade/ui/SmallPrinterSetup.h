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
    // A stored printer that is not in the list (a device file the set-up does not offer, a
    // queue removed): kept until another choice is made.
    QString m_absentPrinter;
    bool m_choiceMade = false;
};

extern TSmallPrinterSetupForm *SmallPrinterSetupForm;
TSmallPrinterSetupForm *EnsureSmallPrinterSetupForm();
void ShowSmallPrinterSetup();
