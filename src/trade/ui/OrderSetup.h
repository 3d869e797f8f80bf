#pragma once

#include "core/ui/BvWindow.h"

class CaptionPanel;
class QCheckBox;
class QToolButton;

// "Ordreoppsett": whether the order totals sum the order's time registrations into its hours
// used, and whether they check and correct them for project and part.
class TOrderSetupForm : public BvWindow
{
    Q_OBJECT
public:
    explicit TOrderSetupForm(QWidget *parent = nullptr);
    ~TOrderSetupForm() override;
    // The caption picture: stores both boxes and closes; closing otherwise stores nothing.
    void Image1Click();

    CaptionPanel *MainPanel = nullptr;
    QToolButton *Image1 = nullptr;
    QCheckBox *SumHourInOrder = nullptr;
    QCheckBox *CheckHourInOrder = nullptr;

protected:
    void formShow() override;
    void formClose() override;

private:
    void followSum();
};

extern TOrderSetupForm *OrderSetupForm;
TOrderSetupForm *EnsureOrderSetupForm();
void ShowOrderSetup();
