#pragma once

#include "registers/ui/RegisterWindows.h"

// "Firmaer": the companies of CompanyTable, their filters and searches, and everything
// linked to one company.
class TCompanyListForm : public TRegisterListForm
{
    Q_OBJECT
public:
    explicit TCompanyListForm(QWidget *parent = nullptr);
    ~TCompanyListForm() override;

    void setFilter(const QString &filter);
    // "Filtrer etter ...": the text asked for; from the side panel "LastInputStr".
    void FiltrerEtter1Click();
    void search(const QString &text);
    void Kontakter1Click();
    void Tilbud1Click();
    void Ordrer1Click();
    void Fakturaer1Click();
    void Regnskapsposteringer1Click();
    void KopierAdresse1Click();
    void FormaterFirmaer1Click();
    void ImporterCordel1Click();
    // The Cordel file given (the file dialog's part left out).
    void importCordelFile(const QString &path);
    void Image6Click();
    void runPanelCommand(int number);
    void GridTitleClick(int column);

protected:
    void formShow() override;
    void formClose() override;
    void openCard() override;

private:
    void buildPopupMenu();
};

extern TCompanyListForm *CompanyListForm;
TCompanyListForm *EnsureCompanyListForm();
void ShowCompanyList();
// The card on the company with the id, found under a hiding filter too.
void ShowCompanyCardById(int id);
