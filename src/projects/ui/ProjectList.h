#pragma once

#include "trade/ui/TradeList.h"

class CaptionPanel;
class QCheckBox;
class QFrame;
class QLineEdit;
class QMenu;
class QPushButton;
class TPrinterFrame;

// "Prosjekter": ProjectTable's rows by status, "Mine" and a search in name, department and
// address; it creates, edits and deletes projects and reaches their parts, calculation,
// consumption, accounts and related records. Docks into the main window's bottom dock site
// on a double-click on its caption.
class TProjectListForm : public TTradeListWindow
{
    Q_OBJECT
public:
    explicit TProjectListForm(QWidget *parent = nullptr);
    ~TProjectListForm() override;

    CaptionPanel *MainPanel = nullptr;
    QFrame *FilterPanel = nullptr;
    QLineEdit *Edit1 = nullptr; // the search field of "Filter"
    TradeListGrid *ProjectGrid = nullptr;

    void ComboBox1CloseUp() override;
    // A filter of the combo or of the menu (ProjectListFilter).
    void applyFilter(int position);
    void Edit1Change(const QString &text);
    // The search of the side panel: the text of "LastInputStr".
    void searchLastInput();

    void Ny1Click();
    void Rediger1Click();
    void Slett1Click();
    void Image6Click();
    void runPanelCommand(int number);

    void FormShow();
    void FormClose();

protected:
    void formShow() override { FormShow(); }
    void formClose() override { FormClose(); }

private:
    void buildPopupMenu();
    void search(const QString &text);
};

extern TProjectListForm *ProjectListForm;
TProjectListForm *EnsureProjectListForm();
// The main window's "Prosjekt".
void ShowProjectList();
// The main window's "Prosjekter": the rows of the filter its list shows.
void ShowProjectListFromMain();

// "Prosjektutskrift": what the project report takes ("PrintProjectData", "PrintProjectStatus",
// "PrintProjectAccount", "PrintSystemData").
class TProjectPrintForm : public BvWindow
{
    Q_OBJECT
public:
    explicit TProjectPrintForm(QWidget *parent = nullptr);
    ~TProjectPrintForm() override;

    CaptionPanel *MainPanel = nullptr;
    QCheckBox *cProjectData = nullptr; // "Prosjektdata"
    QCheckBox *cProjectStatus = nullptr; // "Kalkulasjon"
    QCheckBox *cProjectAccount = nullptr; // "Kontoplan"
    QCheckBox *cSystemData = nullptr; // "Systemdetaljer"
    TPrinterFrame *PrinterFrame1 = nullptr;
    QPushButton *PrintButton = nullptr; // "Skriv ut"

    void PrintButtonClick();

protected:
    void formShow() override;
};

extern TProjectPrintForm *ProjectPrintForm;
TProjectPrintForm *EnsureProjectPrintForm();

// ---- what the project windows share

// The related records of a project or (partId above 0) of one of its parts.
enum class ProjectRelated {
    Parts,
    Documents,
    Hours,
    ExtraHours,
    Items,
    Offers,
    Orders,
    Purchases,
    Invoices,
    Equipment,
    Entries,
    Deviations,
};
void ShowProjectRelated(ProjectRelated kind, int projectId, int partId = 0);
// The id, number and name of ProjectTable's current row (0 and empty without one).
int CurrentProjectRowId();
QString CurrentProjectRowText(const char *field);
// The "Vis tilhørende" sub-menu of a project's (or, forPart, a part's) related records.
QMenu *AddRelatedMenu(QWidget *owner, QMenu *menu, bool forPart,
                      const std::function<void(ProjectRelated)> &run);
// "Tilknytninger" of the current project: kinds "123456789A", the project name as heading.
void ShowProjectLinks(QWidget *owner);
// The commands of the project windows that open the others.
void ShowProjectCalculation();
void ShowProjectConsumption();
void ShowProjectAccounts();
void ShowProjectPlanOptions();
