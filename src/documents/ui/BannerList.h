#pragma once

#include "documents/ui/QualityWindows.h"

// "WEB-objekter": the banners of BannerTable, by language or search.
class TBannerListForm : public TFilterListForm
{
    Q_OBJECT
public:
    explicit TBannerListForm(QWidget *parent = nullptr);
    ~TBannerListForm() override;

    // The language box: every banner of the chosen language.
    void LanguageCloseUp();
    // An empty text does nothing; another is searched and stored as "LastBannerSearch".
    void search(const QString &text);
    void panelSearch(const QString &text) override { search(text); }
    void FiltrerEtter1Click();
    // No filter at all, whatever the language box shows.
    void VisAlle1Click();
    void showAll() override { VisAlle1Click(); }
    void Image6Click() override;

protected:
    void openTable() override;
    void openCard() override;
    void showSettings() override;
};

// "Oppsett WEB-objekter": the banner picture width and thumbnail preview; shown modally.
class TBannerSetupForm : public TPictureSetupForm
{
    Q_OBJECT
public:
    explicit TBannerSetupForm(QWidget *parent = nullptr);
    ~TBannerSetupForm() override;
};

extern TBannerListForm *BannerListForm;
extern TBannerSetupForm *BannerSetupForm;
TBannerListForm *EnsureBannerListForm();
TBannerSetupForm *EnsureBannerSetupForm();
// The main window's "Web-objekt".
void ShowBannerList();
