#pragma once

#include "core/ui/BvWindow.h"

class CaptionPanel;
class DbMemo;

// The settings file kept in the company's row (column inifile), stored with the row.
class TCompanyIniFileForm : public BvWindow
{
    Q_OBJECT
public:
    explicit TCompanyIniFileForm(QWidget *parent = nullptr);
    ~TCompanyIniFileForm() override;

    CaptionPanel *MainPanel = nullptr;
    DbMemo *IniMemo = nullptr;

protected:
    void formShow() override;
    void formClose() override;
};

extern TCompanyIniFileForm *CompanyIniFileForm;
TCompanyIniFileForm *EnsureCompanyIniFileForm();
