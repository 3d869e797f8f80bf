/*
 * Holds the project list window, the commands it shares with the other project windows, and the
 * project report options window. The shared commands read the current row of DatabaseModule's
 * ProjectTable. To show a related list, they check the read right on that list's table, set a
 * filter made by ProjectRelatedFilter and call the list's opener. TProjectListForm shows
 * ProjectTable in a grid with a filter choice and a search box. A popup menu and a menu panel
 * reach its commands, and runPanelCommand maps panel numbers to them. TProjectPrintForm ties four
 * check boxes to settings keys through a member-pointer table and runs PrintProjectReport.
 */
#include "projects/ui/ProjectList.h"

#include "core/BasicRoutines.h"
#include "core/DataUnit.h"
#include "core/DesktopLook.h"
#include "core/LogonState.h"
#include "core/SettingsStore.h"
#include "core/WindowUnit.h"
#include "core/ui/CaptionPanel.h"
#include "core/ui/GridLayoutUi.h"
#include "core/ui/LinkUnit.h"
#include "core/ui/ListMenu.h"
#include "core/ui/MenuPanel.h"
#include "core/ui/SharedListView.h"
#include "core/ui/ShellLinks.h"
#include "core/ui/WindowPlacement.h"
#include "documents/ui/AssetList.h"
#include "documents/ui/DeviationList.h"
#include "platform/DataSource.h"
#include "platform/Dataset.h"
#include "platform/Prompt.h"
#include "printing/PrintEngine.h"
#include "printing/PrintProjects.h"
#include "printing/ui/PrinterFrame.h"
#include "projects/ProjectList.h"
#include "projects/ui/CalendarRegList.h"
#include "projects/ui/ProjectAccount.h"
#include "projects/ui/ProjectCalc.h"
#include "projects/ui/ProjectData.h"
#include "projects/ui/ProjectItems.h"
#include "projects/ui/SubProjectList.h"
#include "trade/OrderResources.h"
#include "trade/ui/EntriesList.h"
#include "trade/ui/InvoiceList.h"
#include "trade/ui/ItemsList.h"
#include "trade/ui/OfferList.h"
#include "trade/ui/OrderList.h"
#include "trade/ui/POList.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QHash>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>

TProjectListForm *ProjectListForm = nullptr;
TProjectPrintForm *ProjectPrintForm = nullptr;

namespace {

const QString ProjectListPlacementName = QStringLiteral("ProjectListForm");
const QString ProjectListSearchKey = QStringLiteral("ProjectSearchStr");

// Null while there is no database module, which is why every caller checks the result.
Dataset *projectListProjectTable()
{
    return DatabaseModule ? DatabaseModule->ProjectTable : nullptr;
}

void PrintProjectListNow()
{
    // Title and layout procedure must be set before RunPrintJob, which prints with them.
    PrintTitle = QStringLiteral("Prosjektliste");
    PrintLayoutProc = PrintProjectList;
    RunPrintJob();
}

// "projectnumber" and "projectname" are also the fields that headings and captions read through
// CurrentProjectRowText.
const QList<TradeListColumn> listColumns = {
        {"projectnumber", "Prosjektnr.", 90}, {"projectname", "Prosjektnavn", 260},
        {"startdate", "Startdato", 100},      {"enddate", "Sluttdato", 100},
        {"department", "Avdeling", 160},
};

// The registrations of a project (every time type, or only "Tilleggstimer") or of a part.
void showHours(int projectId, int partId, bool extraOnly)
{
    // With a part, ShowProjectHours gets both ids. Otherwise ShowProjectExtraHours gets only the
    // project. Both receive extraOnly.
    if (partId > 0)
        ShowProjectHours(projectId, partId, extraOnly);
    else
        ShowProjectExtraHours(projectId, extraOnly);
}

// The table whose rows a related list shows.
QString relatedTable(ProjectRelated kind)
{
    // ShowProjectRelated checks the read right on this table. Hours and ExtraHours both check
    // "calendar".
    switch (kind) {
    case ProjectRelated::Parts:
        return QStringLiteral("subproject");
    case ProjectRelated::Documents:
        return QStringLiteral("document");
    case ProjectRelated::Hours:
    case ProjectRelated::ExtraHours:
        return QStringLiteral("calendar");
    case ProjectRelated::Items:
        return QStringLiteral("items");
    case ProjectRelated::Offers:
        return QStringLiteral("offer");
    case ProjectRelated::Orders:
        return QStringLiteral("orders");
    case ProjectRelated::Purchases:
        return QStringLiteral("po");
    case ProjectRelated::Invoices:
        return QStringLiteral("invoice");
    case ProjectRelated::Entries:
        return QStringLiteral("entries");
    case ProjectRelated::Deviations:
        return QStringLiteral("deviations");
    case ProjectRelated::Equipment:
        return QStringLiteral("asset");
    }
    // Reached only for a value outside the enumerators; an empty name then goes to MayReadTable.
    return QString();
}

void filterAndShow(Dataset *table, const QString &filter, void (*show)())
{
    if (!table)
        return;
    // The filter is set before the opener runs, so the list opens already narrowed to the project.
    SetSharedFilter(table, filter);
    show();
}

} // namespace

// ---------------------------------------------------------------- shared commands

int CurrentProjectRowId()
{
    // Returns 0 when there is no module or the table is closed or empty, and callers treat 0 or
    // less as no project.
    Dataset *ds = projectListProjectTable();
    if (!ds || !ds->isActive() || ds->isEmpty())
        return 0;
    return ds->fieldByName(QStringLiteral("id")).asInteger();
}

QString CurrentProjectRowText(const char *field)
{
    Dataset *ds = projectListProjectTable();
    if (!ds || !ds->isActive() || ds->isEmpty())
        return QString();
    // Returns an empty string in the same cases as CurrentProjectRowId.
    return ds->fieldByName(QString::fromLatin1(field)).asString();
}

void ShowProjectRelated(ProjectRelated kind, int projectId, int partId)
{
    TDatabaseModule *m = DatabaseModule;
    // Refused before any filter is set on the list's table (which would read it) and before
    // its window exists; the lists' own openers then find the right held.
    if (!m || projectId <= 0 || !m->MayReadTable(relatedTable(kind)))
        return;
    // The shared filter serves offers, orders, purchases, invoices and equipment. Items and
    // entries build their own with "subprojectid" as the part column, and deviations filter on the
    // project id alone, so partId does not narrow them.
    const QString filter = ProjectRelatedFilter(projectId, partId);
    WaitCursor wait(CursorShape::SqlWait);
    switch (kind) {
    case ProjectRelated::Parts:
        ShowSubProjectList();
        break;
    case ProjectRelated::Documents:
        // The hook may be unset, and then only a notice is shown.
        if (!ShowDocumentListHook) {
            Prompt::notAvailableYet(); // the program installs the archive at start-up
            break;
        }
        // For a part, the caption reads "systemnumber" from the current row of SubProjectTable,
        // not from partId.
        if (partId > 0) {
            ShowDocumentListHook(
                    QStringLiteral("document.systemid=") + QString::number(partId),
                    QStringLiteral("Dokument: ") +
                            m->SubProjectTable->fieldByName(QStringLiteral("systemnumber"))
                                    .asString());
        } else {
            // ProjectFilterId is set to the project before the document list opens, and
            // UpdateProjectMark runs after it. FormClose resets both.
            ProjectFilterId = projectId;
            ShowDocumentListHook(QStringLiteral("document.projectid=") + QString::number(projectId),
                                 QStringLiteral("Dokumenter til prosjekt ") +
                                         CurrentProjectRowText("projectnumber"));
            UpdateProjectMark();
        }
        break;
    case ProjectRelated::Hours:
        showHours(projectId, partId, false);
        break;
    case ProjectRelated::ExtraHours:
        showHours(projectId, partId, true);
        break;
    case ProjectRelated::Items:
        // The item list takes the condition directly instead of a shared filter on a table.
        ShowItemsListWhere(ProjectRelatedFilter(projectId, partId, QStringLiteral("subprojectid")),
                           false);
        break;
    case ProjectRelated::Offers:
        filterAndShow(m->OfferTable, filter, ShowOfferList);
        break;
    case ProjectRelated::Orders:
        filterAndShow(m->OrderTable, filter, ShowOrderList);
        break;
    case ProjectRelated::Purchases:
        ShowPOListFiltered(filter);
        break;
    case ProjectRelated::Invoices:
        SetSharedFilter(m->InvoiceTable, filter);
        ShowInvoiceList(false, true);
        break;
    case ProjectRelated::Entries:
        SetSharedFilter(m->EntriesTable,
                        ProjectRelatedFilter(projectId, partId, QStringLiteral("subprojectid")));
        ShowEntriesList(true);
        break;
    case ProjectRelated::Deviations:
        ShowDeviationListFiltered(QStringLiteral("projectid=") + QString::number(projectId));
        break;
    case ProjectRelated::Equipment:
        ShowAssetListFiltered(filter);
        break;
    }
}

QMenu *AddRelatedMenu(QWidget *owner, QMenu *menu, bool forPart,
                      const std::function<void(ProjectRelated)> &run)
{
    QMenu *show = menu->addMenu(QStringLiteral("Vis tilhørende"));
    show->setObjectName(QStringLiteral("VisTilhorende1"));
    const QList<std::pair<const char *, ProjectRelated>> entries = {
            {"Prosjektdeler", ProjectRelated::Parts},
            {"Dokumenter", ProjectRelated::Documents},
            {"Timeregistreringer", ProjectRelated::Hours},
            {"Tilleggstimer", ProjectRelated::ExtraHours},
            {"Varetransaksjoner", ProjectRelated::Items},
            {"Tilbud", ProjectRelated::Offers},
            {"Ordrer", ProjectRelated::Orders},
            {"Innkjøp", ProjectRelated::Purchases},
            {"Fakturaer", ProjectRelated::Invoices},
            {"Utstyr", ProjectRelated::Equipment},
    };
    // kind is copied into the lambda by an init-capture, because a structured binding cannot be
    // captured directly before C++20. Entries and deviations are not in this menu;
    // ShowProjectLinks reaches them.
    for (const auto &[text, kind] : entries) {
        // A part has no parts, and its hours come as one list.
        if (forPart && (kind == ProjectRelated::Parts || kind == ProjectRelated::ExtraHours))
            continue;
        // run gets only the kind, so the caller's lambda decides which project and part it applies
        // to.
        addMenuEntry(owner, show, QString(), QString::fromUtf8(text), {},
                     [run, kind = kind] { run(kind); });
    }
    return show;
}

void ShowProjectLinks(QWidget *owner)
{
    // Nothing happens without an owner or a current project row.
    const int id = CurrentProjectRowId();
    if (!owner || id <= 0)
        return;
    // Maps ShowLinks' result 1 to 10 onto a kind. For example, 3 gives byChoice[2], which is
    // Hours. Any other result does nothing.
    static const ProjectRelated byChoice[] = {
            ProjectRelated::Documents,  ProjectRelated::Items,   ProjectRelated::Hours,
            ProjectRelated::Offers,     ProjectRelated::Orders,  ProjectRelated::Purchases,
            ProjectRelated::Invoices,   ProjectRelated::Entries, ProjectRelated::Equipment,
            ProjectRelated::Deviations,
    };
    const int choice =
            ShowLinks(owner, QStringLiteral("123456789A"), CurrentProjectRowText("projectname"));
    if (choice >= 1 && choice <= 10)
        ShowProjectRelated(byChoice[choice - 1], id);
}

void ShowProjectCalculation()
{
    if (CurrentProjectRowId() > 0)
        ShowProjectCalcForm();
}

void ShowProjectConsumption()
{
    if (CurrentProjectRowId() <= 0)
        return;
    // The heading is "Vareforbruk for prosjekt", then the number and the name. Part 0 covers the
    // whole project.
    ShowProjectItemsForm(QStringLiteral("Vareforbruk for prosjekt ") +
                                 CurrentProjectRowText("projectnumber") + QLatin1Char(' ') +
                                 CurrentProjectRowText("projectname"),
                         0);
}

void ShowProjectAccounts()
{
    const int id = CurrentProjectRowId();
    if (id <= 0)
        return;
    // The row's id is CurrentProjectId only while ShowProjectAccountForm runs, and the caller's
    // value comes back after it returns.
    const int saved = CurrentProjectId;
    CurrentProjectId = id;
    ShowProjectAccountForm();
    CurrentProjectId = saved;
}

void ShowProjectPlanOptions()
{
    ShowInFront(EnsureProjectPlanPrintForm());
}

// ---------------------------------------------------------------- the list

TProjectListForm::TProjectListForm(QWidget *parent)
    : TTradeListWindow(projectListProjectTable(), parent)
{
    // The base class gets ProjectTable, which may be null without a database module.
    setObjectName(QStringLiteral("ProjectListForm"));
    setWindowTitle(QStringLiteral("Prosjekter"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    MainPanel =
            AddListCaption(this, layout, QStringLiteral("Prosjekter"), [this] { Image6Click(); });
    QHBoxLayout *bar = AddFilterBar(this, layout, &FilterPanel);
    AddFilterChoice(this, bar, ProjectListFilterNames(), ProjectFilterRunning, &ComboBox1, &Edit1);
    connect(ComboBox1, &QComboBox::activated, this, &TProjectListForm::ComboBox1CloseUp);
    // textEdited fires only on user edits, so applyFilter's setText does not start a second
    // search.
    connect(Edit1, &QLineEdit::textEdited, this, &TProjectListForm::Edit1Change);
    bar->addStretch(1);

    Dataset *ds = projectListProjectTable();
    ProjectGrid = new TradeListGrid(ds, QStringLiteral("ProjectGrid"), listColumns, this);
    if (DatabaseModule) {
        DataSource *source = DatabaseModule->ProjectSource;
        // A change with an invalid field stands for more than one field and brings the grid to the
        // current row. Changes to a single field are ignored.
        connect(source, &DataSource::dataChanged, ProjectGrid, [this](const Field &field) {
            if (!field.isValid())
                ProjectGrid->showCurrentRow();
        });
        connect(source, &DataSource::stateChanged, ProjectGrid, &TradeListGrid::showCurrentRow);
    }
    // Clicking a column title orders ProjectTable by that field.
    connect(ProjectGrid, &TradeListGrid::titleClicked, this, [](const QString &field) {
        if (Dataset *p = projectListProjectTable())
            p->setOrderFields(field);
    });
    connect(ProjectGrid, &TradeListGrid::rowOpened, this, &TProjectListForm::Rediger1Click);
    layout->addWidget(ProjectGrid, 1);
    buildPopupMenu();
    resize(scaledPixels(800, this), scaledPixels(520, this));
}

TProjectListForm::~TProjectListForm()
{
    if (ProjectListForm == this)
        ProjectListForm = nullptr;
}

void TProjectListForm::buildPopupMenu()
{
    auto add = [this](QMenu *menu, const QString &name, const QString &text,
                      const QKeySequence &key, std::function<void()> slot) {
        return addMenuEntry(this, menu, name, text, key, std::move(slot));
    };
    // apply(position) makes a slot that calls applyFilter with that position directly. The first
    // four filter entries go through chooseFilter instead.
    auto apply = [this](int position) { return [this, position] { applyFilter(position); }; };
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    addListEditEntries(this, PopupMenu1,
                       {[this] { Ny1Click(); }, [this] { Rediger1Click(); },
                        [this] { Slett1Click(); }, [this] { Oppdater1Click(); }});
    QMenu *filter = addFilterMenu(this, PopupMenu1, [this] { chooseFilter(ProjectFilterText); });
    filter->setObjectName(QStringLiteral("Filter1"));
    add(filter, QStringLiteral("VisAlle1"), QStringLiteral("Vis alle"),
        QKeySequence(Qt::CTRL | Qt::Key_A), [this] { chooseFilter(ProjectFilterAll); });
    add(filter, QStringLiteral("Pagaende1"), QStringLiteral("Pågående"), {},
        [this] { chooseFilter(ProjectFilterRunning); });
    add(filter, QStringLiteral("Stoppet1"), QStringLiteral("Midlertidig stoppet"), {},
        [this] { chooseFilter(ProjectFilterPaused); });
    add(filter, QStringLiteral("Ferdigstilt1"), QStringLiteral("Ferdigstilt"), {},
        [this] { chooseFilter(ProjectFilterDone); });
    add(filter, QStringLiteral("Oppstartet1"), QStringLiteral("Oppstartet"), {},
        apply(ProjectFilterStarted));
    add(filter, QStringLiteral("MinePagaende1"), QStringLiteral("Mine pågående"), {},
        apply(ProjectFilterMineRunning));
    add(filter, QStringLiteral("AlleMine1"), QStringLiteral("Alle mine"), {},
        apply(ProjectFilterAllMine));
    // The project id is read when an entry is clicked, so the entry follows the row that is
    // current then.
    AddRelatedMenu(this, PopupMenu1, false,
                   [](ProjectRelated kind) { ShowProjectRelated(kind, CurrentProjectRowId()); });
    add(PopupMenu1, QStringLiteral("Kalkulasjon1"), QStringLiteral("Kalkulasjon"), {},
        ShowProjectCalculation);
    add(PopupMenu1, QStringLiteral("Vareforbruk1"), QStringLiteral("Vareforbruk"), {},
        ShowProjectConsumption);
}

void TProjectListForm::FormShow()
{
    if (!DatabaseModule)
        return;
    // Does nothing without a database module. Otherwise the frame is set up first, then the grid
    // goes to the current row and takes focus.
    ShowListFrame(this, MainPanel, FilterPanel, ProjectListPlacementName, projectListProjectTable(),
                  false);
    ProjectGrid->showCurrentRow();
    ProjectGrid->setFocus();
}

void TProjectListForm::FormClose()
{
    SaveWindowPlacement(this, ProjectListPlacementName, WindowModeName);
    // Clears the project mark that the document list set through ShowProjectRelated.
    ProjectFilterId = 0;
    UpdateProjectMark();
}

void TProjectListForm::ComboBox1CloseUp()
{
    applyFilter(ComboBox1->currentIndex());
}

void TProjectListForm::applyFilter(int position)
{
    if (!projectListProjectTable())
        return;
    // The search box is visible only while the combo stands on the text filter.
    Edit1->setVisible(ComboBox1->currentIndex() == ProjectFilterText);
    // The text filter restores and reruns the last saved search. If nothing was saved, search
    // returns, and the table's filter stays as it was.
    if (position == ProjectFilterText) {
        const QString text = RegReadString(ProjectListSearchKey);
        Edit1->setText(text);
        Edit1->setFocus();
        search(text);
        return;
    }
    WaitCursor wait(CursorShape::SqlWait);
    // The filter is passed as a function, so the user's id and initials are read when it is
    // called, not when the menu is built.
    setUserFilter(
            [position] { return ProjectListFilterText(position, CurrentUserId, UserInitials); });
}

void TProjectListForm::search(const QString &text)
{
    // An empty text changes nothing, so clearing the box keeps the last filter.
    if (text.isEmpty())
        return;
    WaitCursor wait(CursorShape::SqlWait);
    setFilter(ProjectSearchFilter(text));
    // The box's text is saved. When the box is empty, as it can be for searchLastInput, the
    // searched text is saved instead.
    RegWriteString(ProjectListSearchKey, Edit1->text().isEmpty() ? text : Edit1->text());
}

void TProjectListForm::Edit1Change(const QString &text)
{
    search(text);
}

void TProjectListForm::searchLastInput()
{
    search(RegReadString(QStringLiteral("LastInputStr")));
}

void TProjectListForm::Ny1Click()
{
    Dataset *ds = projectListProjectTable();
    // A new row is inserted only if the list's rows are open and insert succeeds, and then the
    // card opens on it.
    if (!listRowsOpen(ds, this) || !ds->insert())
        return;
    ShowProjectDataForm();
}

void TProjectListForm::Rediger1Click()
{
    if (hasRow())
        ShowProjectDataForm();
}

void TProjectListForm::Slett1Click()
{
    if (hasRow())
        projectListProjectTable()->deleteRecord();
}

void TProjectListForm::Image6Click()
{
    // The saved search is copied to LastInputStr before the menu opens, so command 3 reruns it.
    RegWriteString(QStringLiteral("LastInputStr"), RegReadString(ProjectListSearchKey));
    runPanelCommand(BuildMenuPanel(0, 0, QStringLiteral("Prosjekt"),
                                   QStringLiteral("ESLPZ-132-133-142-148"), this));
}

void TProjectListForm::runPanelCommand(int number)
{
    // A number missing from the table, such as 8, gets an empty function from value() and does
    // nothing.
    const QHash<int, std::function<void()>> commands = {
            {1, [this] { Ny1Click(); }},
            {2, [this] { Rediger1Click(); }},
            {3, [this] { searchLastInput(); }},
            {4, [this] { Slett1Click(); }},
            {5, ShowProjectCalculation},
            {6, [this] { ShowProjectLinks(this); }},
            {7, PrintProjectListNow},
            {9, [this] { close(); }},
            {13, [this] { Oppdater1Click(); }},
            {31, [this] { chooseFilter(ProjectFilterAll); }},
            {132, [] { ShowProjectRelated(ProjectRelated::Parts, CurrentProjectRowId()); }},
            {133, ShowProjectAccounts},
            {142, ShowProjectPlanOptions},
            {148, ShowProjectConsumption},
    };
    if (const std::function<void()> command = commands.value(number))
        command();
}

TProjectListForm *EnsureProjectListForm()
{
    if (!ProjectListForm) {
        ProjectListForm = new TProjectListForm;
        DeleteAtQuit(ProjectListForm, [] { ProjectListForm = nullptr; });
    }
    return ProjectListForm;
}

void ShowProjectList()
{
    if (DatabaseModule)
        ShowInFront(EnsureProjectListForm());
}

void ShowProjectListFromMain()
{
    if (!DatabaseModule)
        return;
    TProjectListForm *list = EnsureProjectListForm();
    ShowInFront(list);
    // The document cards leave the projects filtered to the running ones for their look-up.
    list->ComboBox1CloseUp();
}

// ---------------------------------------------------------------- report options

namespace {

// A member pointer lets one table build, load and save all four boxes. key is the settings name,
// text is the label and name is the object name.
struct PrintKey
{
    QCheckBox *TProjectPrintForm::*box;
    const char *key;
    const char *text;
    const char *name;
};
const PrintKey printKeys[] = {
        {&TProjectPrintForm::cProjectData, "PrintProjectData", "Prosjektdata", "cProjectData"},
        {&TProjectPrintForm::cProjectStatus, "PrintProjectStatus", "Kalkulasjon", "cProjectStatus"},
        {&TProjectPrintForm::cProjectAccount, "PrintProjectAccount", "Kontoplan",
         "cProjectAccount"},
        {&TProjectPrintForm::cSystemData, "PrintSystemData", "Systemdetaljer", "cSystemData"},
};

} // namespace

TProjectPrintForm::TProjectPrintForm(QWidget *parent) : BvWindow(parent)
{
    setObjectName(QStringLiteral("ProjectPrintForm"));
    setWindowTitle(QStringLiteral("Prosjektutskrift"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    MainPanel = new CaptionPanel(this);
    MainPanel->setObjectName(QStringLiteral("MainPanel"));
    MainPanel->setCaption(QStringLiteral("Prosjektutskrift"));
    // The menu button is hidden, and a close button is the only panel command.
    MainPanel->menuButton()->hide();
    connect(MainPanel->addCloseButton(QStringLiteral("CloseImage")), &QToolButton::clicked, this,
            &QWidget::close);
    layout->addWidget(MainPanel);
    auto *body = new QWidget(this);
    body->setObjectName(QStringLiteral("Panel1"));
    auto *boxes = new QVBoxLayout(body);
    for (const PrintKey &k : printKeys) {
        auto *box = new QCheckBox(QString::fromUtf8(k.text), body);
        box->setObjectName(QString::fromLatin1(k.name));
        // Stores the new box in the member that k.box points to.
        this->*k.box = box;
        boxes->addWidget(box);
    }
    PrintButton = new QPushButton(QStringLiteral("Skriv ut"), body);
    PrintButton->setObjectName(QStringLiteral("PrintButton"));
    connect(PrintButton, &QPushButton::clicked, this, &TProjectPrintForm::PrintButtonClick);
    boxes->addWidget(PrintButton);
    layout->addWidget(body, 1);
    PrinterFrame1 = new TPrinterFrame(this);
    layout->addWidget(PrinterFrame1);
}

TProjectPrintForm::~TProjectPrintForm()
{
    if (ProjectPrintForm == this)
        ProjectPrintForm = nullptr;
}

void TProjectPrintForm::formShow()
{
    PaintCaptionPanel(MainPanel);
    paintPanel(this, DesktopColorFrame);
    paintPanel(PrinterFrame1, DesktopColorTopPanel);
    // Each box starts from its saved setting.
    for (const PrintKey &k : printKeys)
        (this->*k.box)->setChecked(RegReadBool(QString::fromLatin1(k.key)));
}

void TProjectPrintForm::PrintButtonClick()
{
    PrintTitle = QStringLiteral("Prosjekt ") + CurrentProjectRowText("projectnumber");
    // Three choices go to the print globals. The account box is only saved to its setting here.
    PrintProjectData = cProjectData->isChecked();
    PrintSystemData = cSystemData->isChecked();
    PrintProjectStatus = cProjectStatus->isChecked();
    for (const PrintKey &k : printKeys)
        RegWriteBool(QString::fromLatin1(k.key), (this->*k.box)->isChecked());
    PrintLayoutProc = PrintProjectReport;
    RunPrintJob();
    // The window closes after the print job runs.
    close();
}

TProjectPrintForm *EnsureProjectPrintForm()
{
    if (!ProjectPrintForm) {
        ProjectPrintForm = new TProjectPrintForm;
        DeleteAtQuit(ProjectPrintForm, [] { ProjectPrintForm = nullptr; });
    }
    return ProjectPrintForm;
}
