#pragma once

// "Innstillinger arbeid": the work settings.

#include "core/ui/BvWindow.h"

#include <QHash>

class CaptionPanel;
class QLineEdit;
class QRadioButton;
class QSpinBox;
class QCheckBox;

class TWorkSetupForm : public BvWindow
{
    Q_OBJECT
public:
    explicit TWorkSetupForm(QWidget *parent = nullptr);
    ~TWorkSetupForm() override;

    CaptionPanel *MainPanel = nullptr;
    // The text fields by their settings key.
    QHash<QString, QLineEdit *> Texts;
    QHash<QString, QSpinBox *> Numbers;
    QHash<QString, QCheckBox *> Switches;
    QRadioButton *KronerButton = nullptr;
    QRadioButton *ProsentButton = nullptr;

    void LoadSettings();
    // Checks and writes; false (window stays) on a refused value.
    bool SaveSettings();

protected:
    void formShow() override;
    bool formCloseQuery() override;
    void formClose() override;
};

extern TWorkSetupForm *WorkSetupForm;
void ShowWorkSetup();
