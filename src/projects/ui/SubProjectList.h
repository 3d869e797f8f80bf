#pragma once

#include "registers/ui/RegisterWindows.h"

class DbDateEdit;
class ProjectStatusGroup;

// "Prosjektsystemer": the parts of the current project (SubProjectTable), or of every project
// after a search or "Vis alle".
class TSubProjectListForm : public TRegisterListForm
{
    Q_OBJECT
public:
    explicit TSubProjectListForm(QWidget *parent = nullptr);
    ~TSubProjectListForm() override;

    // "Filtrer etter ...": asks "Filter på system:"; an empty answer does nothing.
    void FiltrerEtter1Click();
    void search(const QString &text);
    void VisAlle1Click();
    void Image6Click();
    void runPanelCommand(int number);

protected:
    void openCard() override;
    void formShow() override;
    void formClose() override;
};

extern TSubProjectListForm *SubProjectListForm;
TSubProjectListForm *EnsureSubProjectListForm();
void ShowSubProjectList();

// "Prosjektdel": the current row of SubProjectTable; while it shows, CurrentSubProjectId
// names its part.
class TSubProjectDataForm : public TRegisterCardForm
{
    Q_OBJECT
public:
    explicit TSubProjectDataForm(QWidget *parent = nullptr);
    ~TSubProjectDataForm() override;

    ProjectStatusGroup *StatusGroup = nullptr;
    DbDateEdit *StartDateEdit = nullptr;
    DbDateEdit *EndDateEdit = nullptr;

    void Image4Click();
    void runPanelCommand(int number);

protected:
    void formShow() override;
    void formClose() override;

private:
    int m_partIdSet = 0; // the CurrentSubProjectId the card set when shown
};

extern TSubProjectDataForm *SubProjectDataForm;
TSubProjectDataForm *EnsureSubProjectDataForm();
void ShowSubProjectDataForm();

// What the part windows share: the related records of the current part, its links
// ("123456789", the part number as heading) and its consumption.
int CurrentPartRowId();
void ShowPartLinks(QWidget *owner);
void ShowPartConsumption();
