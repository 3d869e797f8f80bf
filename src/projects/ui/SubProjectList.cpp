/*
 * Lists and edits the parts of projects, with a list window and a card window that both work on
 * the database module's SubProjectTable, plus helpers that read that table's current row. The list
 * sorts the table by a clicked header's field, narrows it through a typed or last-saved search,
 * lifts the search with "Vis alle" and opens the card for its current row. Both windows send the
 * number chosen in their caption-panel menu to runPanelCommand, and a number with no command there
 * does nothing. Each window is created once on demand and kept in a global pointer, which its
 * destructor and the quit hook set back to null. The card stores the part id in
 * CurrentSubProjectId when shown and releases it when closed, so every show must be followed by a
 * close.
 */
#include "projects/ui/SubProjectList.h"

#include "core/DataUnit.h"
#include "core/DesktopLook.h"
#include "core/SettingsStore.h"
#include "core/WindowUnit.h"
#include "core/ui/CaptionPanel.h"
#include "core/ui/LinkUnit.h"
#include "core/ui/ListMenu.h"
#include "core/ui/MenuPanel.h"
#include "core/ui/SharedListView.h"
#include "core/ui/WindowPlacement.h"
#include "platform/DataSource.h"
#include "platform/Dataset.h"
#include "platform/DatasetModel.h"
#include "platform/Prompt.h"
#include "platform/ui/DbControls.h"
#include "projects/ProjectList.h"
#include "projects/ui/ProjectData.h"
#include "projects/ui/ProjectItems.h"
#include "projects/ui/ProjectList.h"
#include "registers/ui/CompanyList.h"
#include "registers/ui/ContactData.h"
#include "trade/ui/TradeCard.h"

#include <QFrame>
#include <QHash>
#include <QHeaderView>
#include <QMenu>
#include <QTableView>
#include <QToolButton>

// Null until EnsureSubProjectListForm creates the window, and null again once the window is
// destroyed.
TSubProjectListForm *SubProjectListForm = nullptr;
TSubProjectDataForm *SubProjectDataForm = nullptr;

namespace {

// Null without a database module, so every caller checks the result before use.
Dataset *partTable()
{
    return DatabaseModule ? DatabaseModule->SubProjectTable : nullptr;
}

// Empty when there is no table, it isn't open or it has no rows, so a toInt of the result gives 0
// in each of these cases.
QString partText(const char *field)
{
    Dataset *ds = partTable();
    if (!ds || !ds->isActive() || ds->isEmpty())
        return QString();
    return ds->fieldByName(QString::fromLatin1(field)).asString();
}

// The project of the current part (the part list may show parts of every project).
int partProjectId()
{
    return partText("project").toInt();
}

// Does nothing without a current part. Otherwise it opens the kind for that part inside the part's
// own project, which need not be the current project of the project list.
void partRelated(ProjectRelated kind)
{
    const int part = CurrentPartRowId();
    if (part > 0)
        ShowProjectRelated(kind, partProjectId(), part);
}

} // namespace

// Gives 0 without a current row or for a non-numeric id, because toInt of such text is 0.
int CurrentPartRowId()
{
    return partText("id").toInt();
}

void ShowPartLinks(QWidget *owner)
{
    if (!owner || CurrentPartRowId() <= 0)
        return;
    // Maps the link choices 1 to 9 onto kinds, in the order of "123456789"; choice 3, for example,
    // reads index 2 and picks Hours. Parts, ExtraHours and Deviations can't be reached from here.
    static const ProjectRelated byChoice[] = {
            ProjectRelated::Documents, ProjectRelated::Items,   ProjectRelated::Hours,
            ProjectRelated::Offers,    ProjectRelated::Orders,  ProjectRelated::Purchases,
            ProjectRelated::Invoices,  ProjectRelated::Entries, ProjectRelated::Equipment,
    };
    // The part number is the heading. Any result outside 1 to 9 does nothing.
    const int choice = ShowLinks(owner, QStringLiteral("123456789"), partText("systemnumber"));
    if (choice >= 1 && choice <= 9)
        partRelated(byChoice[choice - 1]);
}

void ShowPartConsumption()
{
    const int part = CurrentPartRowId();
    if (part <= 0)
        return;
    // Joins number and name with one space, so system "12" named "Pumper" gives "Vareforbruk for
    // system 12 Pumper". The window is keyed by the part id.
    ShowProjectItemsForm(QStringLiteral("Vareforbruk for system ") + partText("systemnumber") +
                                 QLatin1Char(' ') + partText("systemname"),
                         part);
}

// ---------------------------------------------------------------- the part list

TSubProjectListForm::TSubProjectListForm(QWidget *parent)
    : TRegisterListForm(partTable(), QStringLiteral("SubProjectListForm"),
                        QStringLiteral("Prosjektsystemer"), QStringLiteral("systemnumber"), parent)
{
    // Sorting is done by clicking a column header, so the sort panel isn't needed.
    SortPanel->hide();
    MainPanel->menuButton()->setObjectName(QStringLiteral("Image6"));
    connect(MainPanel, &CaptionPanel::menuRequested, this, &TSubProjectListForm::Image6Click);
    setColumns({{"systemnumber", "Nr.", 80},
                {"systemname", "Navn", 240},
                {"startdate", "Startdato", 100},
                {"enddate", "Sluttdato", 100},
                {"department", "Avdeling", 160}});
    // A header click reorders the table itself by that column's field rather than only the view. A
    // section with no field name is ignored.
    connect(Grid->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int section) {
        const QString field = model()->fieldName(section);
        if (!field.isEmpty() && partTable())
            partTable()->setOrderFields(field);
    });
    // The four callbacks are given in the order new, edit, delete, refresh.
    addListEditEntries(this, PopupMenu1,
                       {[this] { Ny1Click(); }, [this] { Rediger1Click(); },
                        [this] { Slett1Click(); }, [this] { Oppdater1Click(); }});
    QMenu *filter = addFilterMenu(this, PopupMenu1, [this] { FiltrerEtter1Click(); });
    addEntry(filter, "VisAlle1", "Vis alle", QKeySequence(Qt::CTRL | Qt::Key_A),
             [this] { VisAlle1Click(); });
    // In part mode, the chosen kind goes to partRelated, so it acts on the current row's part and
    // that part's project.
    AddRelatedMenu(this, PopupMenu1, true, partRelated);
    addEntry(PopupMenu1, "Vareforbruk1", "Vareforbruk", {}, ShowPartConsumption);
}

TSubProjectListForm::~TSubProjectListForm()
{
    // Clears the global only while it still points to this window, so a newer window isn't lost.
    if (SubProjectListForm == this)
        SubProjectListForm = nullptr;
}

void TSubProjectListForm::openCard()
{
    // The card reads the same table's current row, so it shows whichever part is selected here.
    ShowSubProjectDataForm();
}

void TSubProjectListForm::formShow()
{
    TDatabaseModule *m = DatabaseModule;
    // Without a database module the window shows with no placement, table or caption set.
    if (!m)
        return;
    PaintCaptionPanel(MainPanel);
    RestoreWindowPlacement(this, objectName(), WindowModeName);
    m->TableOpen(partTable(), true, false);
    // Names the current project of the project list, which after a search or "Vis alle" may not be
    // the project of the rows shown.
    MainPanel->setCaption(QStringLiteral("Systemer for ") + CurrentProjectRowText("projectnumber"));
    showCurrentRow();
}

void TSubProjectListForm::formClose()
{
    SaveWindowPlacement(this, objectName(), WindowModeName);
}

void TSubProjectListForm::FiltrerEtter1Click()
{
    QString text;
    // The list's read right is asked before anything is typed for it (a change of user may
    // have closed the list).
    if (listRowsReadable(partTable()) &&
        Prompt::inputText(QStringLiteral("Prosjektsystemer"), QStringLiteral("Filter på system:"),
                          text))
        search(text);
}

void TSubProjectListForm::search(const QString &text)
{
    // Leaves the filter unchanged for an empty text, so an empty answer or empty saved input does
    // nothing.
    if (text.isEmpty() || !partTable())
        return;
    // The wait cursor lasts until the function returns, covering the filter's query.
    WaitCursor wait(CursorShape::SqlWait);
    SetSharedFilter(partTable(), SubProjectSearchFilter(text));
}

void TSubProjectListForm::VisAlle1Click()
{
    // An empty filter lifts any search, so parts of every project are shown.
    if (partTable())
        SetSharedFilter(partTable(), QString());
}

void TSubProjectListForm::Image6Click()
{
    // The number the panel returns goes straight to runPanelCommand.
    runPanelCommand(
            BuildMenuPanel(0, 0, QStringLiteral("Systemer"), QStringLiteral("ESL-148"), this));
}

void TSubProjectListForm::runPanelCommand(int number)
{
    // The table is built anew on each call. Command 3 repeats the last search saved under
    // "LastInputStr".
    const QHash<int, std::function<void()>> commands = {
            {1, [this] { Ny1Click(); }},
            {2, [this] { Rediger1Click(); }},
            {3, [this] { search(RegReadString(QStringLiteral("LastInputStr"))); }},
            {4, [this] { Slett1Click(); }},
            {6, [this] { ShowPartLinks(this); }},
            {9, [this] { close(); }},
            {13, [this] { Oppdater1Click(); }},
            {31, [this] { VisAlle1Click(); }},
            {148, ShowPartConsumption},
    };
    // A number missing from the table, such as 0, yields an empty function, which tests false, so
    // nothing runs.
    if (const std::function<void()> command = commands.value(number))
        command();
}

TSubProjectListForm *EnsureSubProjectListForm()
{
    if (!SubProjectListForm) {
        SubProjectListForm = new TSubProjectListForm;
        // The quit hook nulls the global when the window is deleted at quit, so Ensure never hands
        // back a deleted window.
        DeleteAtQuit(SubProjectListForm, [] { SubProjectListForm = nullptr; });
    }
    return SubProjectListForm;
}

void ShowSubProjectList()
{
    // Without read rights on "subproject" nothing opens.
    if (DatabaseModule && DatabaseModule->MayReadTable(QStringLiteral("subproject")))
        ShowInFront(EnsureSubProjectListForm());
}

// ---------------------------------------------------------------- the part card

TSubProjectDataForm::TSubProjectDataForm(QWidget *parent)
    : TRegisterCardForm(partTable(), DatabaseModule ? DatabaseModule->SubProjectSource : nullptr,
                        QStringLiteral("SubProjectDataForm"), QStringLiteral("Prosjektdel"), parent)
{
    MainPanel->menuButton()->setObjectName(QStringLiteral("Image4"));
    connect(MainPanel, &CaptionPanel::menuRequested, this, &TSubProjectDataForm::Image4Click);
    TDatabaseModule *m = DatabaseModule;
    // Every field widget below binds to the row through this data source.
    DataSource *s = source();
    CardFieldPanel *panel = addFieldPanel();
    auto edit = [s, panel](const char *field, const char *name) {
        return cardEdit(s, QString::fromLatin1(field), QString::fromLatin1(name), panel);
    };
    // Makes a button that opens the id stored in a field of the table's current row, not the value
    // being edited in the combo. An id of 0 or less, including an empty field, opens nothing.
    auto idButton = [this, panel](const char *name, const char *hint, const char *field,
                                  void (*open)(int)) {
        QToolButton *b = cardPickButton(QString::fromLatin1(name), QString::fromUtf8(hint), panel);
        connect(b, &QToolButton::clicked, this, [field, open] {
            const int id = partText(field).toInt();
            if (id > 0)
                open(id);
        });
        return b;
    };
    // Each date edit gets a button that fills it through PickDateInto; the edit is returned so the
    // card can keep it.
    auto dateField = [this, s, panel](const char *label, const char *field, const char *name,
                                      const char *button) {
        DbDateEdit *e =
                cardDateEdit(s, QString::fromLatin1(field), QString::fromLatin1(name), panel);
        QToolButton *b =
                cardPickButton(QString::fromLatin1(button), QStringLiteral("Velg dato"), panel);
        connect(b, &QToolButton::clicked, this, [e] { PickDateInto(e); });
        panel->addField(0, QString::fromUtf8(label), e, {b});
        return e;
    };
    panel->addField(0, QStringLiteral("Systemnummer:"), edit("systemnumber", "NumberEdit"));
    panel->addField(0, QStringLiteral("Systemnavn:"), edit("systemname", "NameEdit"));
    panel->addField(0, QStringLiteral("Systemansvarlig:"),
                    cardLookup(s, QStringLiteral("internalcontact"), m ? m->UserQS : nullptr,
                               QStringLiteral("realname"), 15, QStringLiteral("ResponsibleCombo"),
                               panel));
    panel->addField(0, QStringLiteral("Firma:"),
                    cardLookup(s, QStringLiteral("systemcompany"), m ? m->CompanyQS : nullptr,
                               QStringLiteral("companyname"), 15, QStringLiteral("CompanyCombo"),
                               panel),
                    {idButton("CompanyButton", "Firmakort", "systemcompany",
                              [](int id) { ShowCompanyCardById(id); })});
    DbLookupCombo *contacts =
            cardLookup(s, QStringLiteral("systemcontact"), m ? m->ContactQuery : nullptr,
                       QStringLiteral("realname"), 15, QStringLiteral("ContactCombo"), panel);
    KeepRowContactListed(contacts, s, QStringLiteral("systemcompany"));
    panel->addField(0, QStringLiteral("Kontaktperson:"), contacts,
                    {idButton("ContactButton", "Kontaktkort", "systemcontact", [](int id) {
                        // ContactQuery is moved to the id before the contact card shows. If the
                        // query isn't open or has no such id, nothing opens.
                        TDatabaseModule *mod = DatabaseModule;
                        if (mod && mod->ContactQuery->isActive() &&
                            mod->ContactQuery->locate(QStringLiteral("id"), id))
                            ShowContactDataForm();
                    })});
    panel->addField(0, QStringLiteral("Avdeling:"), edit("department", "DepartmentEdit"));
    StartDateEdit = dateField("Startdato:", "startdate", "StartDateEdit", "StartDateButton");
    EndDateEdit = dateField("Sluttdato:", "enddate", "EndDateEdit", "EndDateButton");
    auto *note = new DbMemo(s, QStringLiteral("object_text"), panel);
    note->setObjectName(QStringLiteral("NoteMemo"));
    panel->addField(1, QStringLiteral("Notat:"), note, {}, 3);
    StatusGroup = new ProjectStatusGroup(s, QStringLiteral("systemstatus"), panel);
    panel->addField(1, QString(), StatusGroup, {}, 2);
    // Called once every field has been added.
    panel->finish();
    watchKeys();
    // Scaled so the size fits the screen's pixel density.
    resize(scaledPixels(760, this), scaledPixels(480, this));
}

TSubProjectDataForm::~TSubProjectDataForm()
{
    if (SubProjectDataForm == this)
        SubProjectDataForm = nullptr;
}

void TSubProjectDataForm::formShow()
{
    // Without a database module, the card shows with no caption and no id set.
    if (!DatabaseModule)
        return;
    PaintCaptionPanel(MainPanel);
    RestoreWindowPlacement(this, objectName(), WindowModeName);
    MainPanel->setCaption(QStringLiteral("System for ") + CurrentProjectRowText("projectnumber"));
    // The global and m_partIdSet get the same id, so formClose can check whether the global still
    // holds the value this card set.
    CurrentSubProjectId = m_partIdSet = currentId();
    UpdateButtons();
    StatusGroup->refresh();
}

void TSubProjectDataForm::formClose()
{
    SaveWindowPlacement(this, objectName(), WindowModeName);
    // Pairs with the assignment in formShow.
    ReleaseCurrentId(CurrentSubProjectId, m_partIdSet);
}

void TSubProjectDataForm::Image4Click()
{
    runPanelCommand(
            BuildMenuPanel(0, 0, QStringLiteral("Prosjektdel"), QStringLiteral("L-148"), this));
}

void TSubProjectDataForm::runPanelCommand(int number)
{
    // The card handles only 6, 9 and 148; any other number from its panel does nothing.
    switch (number) {
    case 6:
        ShowPartLinks(this);
        break;
    case 9:
        close();
        break;
    case 148:
        ShowPartConsumption();
        break;
    default:
        break;
    }
}

TSubProjectDataForm *EnsureSubProjectDataForm()
{
    if (!SubProjectDataForm) {
        SubProjectDataForm = new TSubProjectDataForm;
        DeleteAtQuit(SubProjectDataForm, [] { SubProjectDataForm = nullptr; });
    }
    return SubProjectDataForm;
}

void ShowSubProjectDataForm()
{
    // Without a database module no card is made.
    if (DatabaseModule)
        EnsureSubProjectDataForm()->showCard();
}
