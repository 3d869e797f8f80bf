#pragma once

#include "documents/ui/QualityWindows.h"

// "Nyheter": the news items of NewsTable, filtered by state, publication, language and search.
class TNewsListForm : public TFilterListForm
{
    Q_OBJECT
public:
    explicit TNewsListForm(QWidget *parent = nullptr);
    ~TNewsListForm() override;

    // The filter box's item (and the language box) applied; "Filter ..." searches.
    void ComboBox1CloseUp();
    void applyItem(int item);
    // The search field's text searched; the text, empty or not, is stored as "NewsSearchStr".
    void search(const QString &text);
    void panelSearch(const QString &text) override { search(text); }
    void FiltrerEtter1Click();
    void VisAlle1Click();
    void showAll() override { VisAlle1Click(); }
    void Image6Click() override;

protected:
    void openTable() override;
    void openCard() override;
    void showSettings() override;
};

// "Nyhetsoppsett": the news picture width and thumbnail preview.
class TNewsSetupForm : public TPictureSetupForm
{
    Q_OBJECT
public:
    explicit TNewsSetupForm(QWidget *parent = nullptr);
    ~TNewsSetupForm() override;
};

extern TNewsListForm *NewsListForm;
extern TNewsSetupForm *NewsSetupForm;
TNewsListForm *EnsureNewsListForm();
TNewsSetupForm *EnsureNewsSetupForm();
// The main window's "Nyheter".
void ShowNewsList();
