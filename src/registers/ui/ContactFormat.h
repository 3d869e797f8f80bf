#pragma once

#include "core/ui/BvWindow.h"
#include "registers/ContactFormat.h"

class CaptionPanel;
class QCheckBox;
class QProgressBar;
class QPushButton;

// The clean-up window over the rows of ContactQuery or CompanyTable in their current filter;
// TContactFormatForm and TCompanyFormatForm are its two forms.
class TFormatForm : public BvWindow
{
    Q_OBJECT
public:
    TFormatForm(CleanupTarget target, QWidget *parent = nullptr);

    CaptionPanel *MainPanel = nullptr;
    QCheckBox *FormatRealName = nullptr;
    QCheckBox *UpdatePostalcode = nullptr;
    QCheckBox *FormatCity = nullptr;
    QCheckBox *RmHyp = nullptr;
    QCheckBox *RmBlank = nullptr;
    QCheckBox *FmtPhone = nullptr;
    QCheckBox *Add47 = nullptr;
    QCheckBox *Rm47 = nullptr;
    QCheckBox *RMdouble = nullptr; // companies only
    QPushButton *FormatButton = nullptr;
    QProgressBar *ProgressBar1 = nullptr;

    CleanupOptions options() const;
    // The choice rules of the phone operations.
    void PhoneBoxClick();
    void FormatButtonClick();

protected:
    void formShow() override;

private:
    CleanupTarget m_target;
};

class TContactFormatForm : public TFormatForm
{
    Q_OBJECT
public:
    explicit TContactFormatForm(QWidget *parent = nullptr);
    ~TContactFormatForm() override;
};

extern TContactFormatForm *ContactFormatForm;
TContactFormatForm *EnsureContactFormatForm();
