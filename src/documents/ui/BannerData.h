#pragma once

#include "documents/ui/QualityWindows.h"

class DbComboBox;
class DbEdit;

// "WEB-objekt": one banner of BannerTable with its picture from the document archive.
class TBannerDataForm : public TPictureCardForm
{
    Q_OBJECT
public:
    explicit TBannerDataForm(QWidget *parent = nullptr);
    ~TBannerDataForm() override;

    DbEdit *PictureEdit = nullptr;
    DbEdit *TagEdit = nullptr;
    DbComboBox *CompanyCombo = nullptr;

    void Image4Click();

protected:
    void formShow() override;
    void formClose() override;
    void updateCaption() override;

private:
    void fillCompanies();
};

extern TBannerDataForm *BannerDataForm;
TBannerDataForm *EnsureBannerDataForm();
// Shows the card on BannerTable's current row.
void ShowBannerDataForm();
