#pragma once

#include "core/ui/CodeRadioGroup.h"
#include "registers/ui/RegisterWindows.h"

class DbComboBox;
class DbDateEdit;
class DbLookupCombo;
class DbMemo;
class QButtonGroup;
class QPushButton;
class QToolButton;
class TradeListGrid;

// "Status:" of a project or a part: a radio button per ProjectStatusCode, bound to an integer
// field.
class ProjectStatusGroup : public CodeRadioGroup
{
    Q_OBJECT
public:
    ProjectStatusGroup(DataSource *source, const QString &field, QWidget *parent);
};

// "Prosjektdata": the current row of ProjectTable, its parts and the date correction. While
// it shows, CurrentProjectId and ProjectFilterId name its project.
class TProjectDataForm : public TRegisterCardForm
{
    Q_OBJECT
public:
    explicit TProjectDataForm(QWidget *parent = nullptr);
    ~TProjectDataForm() override;

    DbEdit *NumberEdit = nullptr;
    DbLookupCombo *ResponsibleCombo = nullptr;
    DbLookupCombo *CompanyCombo = nullptr;
    DbLookupCombo *ContactCombo = nullptr;
    QToolButton *ContactClearButton = nullptr; // "X"
    QToolButton *CompanyButton = nullptr;
    QToolButton *ContactButton = nullptr;
    DbComboBox *DepartmentCombo = nullptr;
    DbMemo *PersonsMemo = nullptr;
    QToolButton *PersonsButton = nullptr;
    DbDateEdit *StartDateEdit = nullptr;
    DbDateEdit *EndDateEdit = nullptr;
    ProjectStatusGroup *StatusGroup = nullptr;
    TradeListGrid *PartGrid = nullptr;
    QPushButton *BitBtn1 = nullptr; // "Korriger dato"

    void CompanyChosen(const QVariant &companyId);
    void ContactClearClick();
    void CompanyButtonClick();
    void ContactButtonClick();
    void PersonsClick();
    void BitBtn1Click();
    void Image4Click();
    void runPanelCommand(int number);

protected:
    void formShow() override;
    void formClose() override;
    void updateCaption() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildFields();

    int m_projectIdSet = 0; // the CurrentProjectId the card set when shown
};

extern TProjectDataForm *ProjectDataForm;
TProjectDataForm *EnsureProjectDataForm();
// Shows the card on ProjectTable's current row.
void ShowProjectDataForm();
