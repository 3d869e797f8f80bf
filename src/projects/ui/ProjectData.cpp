/*
 * Card window for one project row, built on TRegisterCardForm over the project table and source.
 * buildFields lays out two columns of data-bound edits, look-ups, date fields and memos, then a
 * grid of the sub-project table with a date correction button. On show the card records the row id
 * in CurrentProjectId and ProjectFilterId, opens the look-up lists and refills the department
 * list; on close it releases the id and clears the filter. Choosing a company fills an empty
 * contact from that company's default contact and limits the contact list to that company. The
 * caption menu returns a number that runPanelCommand maps to an action.
 */
#include "projects/ui/ProjectData.h"

#include "admin/ui/PersonsSelect.h"
#include "core/DataUnit.h"
#include "core/DatasetRights.h"
#include "core/DesktopLook.h"
#include "core/WindowUnit.h"
#include "core/ui/CaptionPanel.h"
#include "core/ui/MenuPanel.h"
#include "core/ui/ShellLinks.h"
#include "core/ui/WindowPlacement.h"
#include "documents/ui/DocumentDrawList.h"
#include "platform/DataSource.h"
#include "platform/Dataset.h"
#include "platform/Prompt.h"
#include "platform/SqlQuery.h"
#include "platform/ui/DbControls.h"
#include "projects/ProjectList.h"
#include "projects/ui/ProjectList.h"
#include "projects/ui/SubProjectList.h"
#include "registers/ui/CompanyList.h"
#include "registers/ui/ContactData.h"
#include "trade/ui/ItemsMenu.h"
#include "trade/ui/TradeCard.h"
#include "trade/ui/TradeList.h"

#include <QBoxLayout>
#include <QButtonGroup>
#include <QEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>

TProjectDataForm *ProjectDataForm = nullptr;

namespace {

const QString ProjectDataPlacementName = QStringLiteral("ProjectDataForm");

Dataset *projectDataProjectTable()
{
    return DatabaseModule ? DatabaseModule->ProjectTable : nullptr;
}

int intField(const char *name)
{
    // Gives 0 when the project table is missing, closed or empty, so callers treat only an id
    // above 0 as a linked row.
    Dataset *ds = projectDataProjectTable();
    if (!ds || !ds->isActive() || ds->isEmpty())
        return 0;
    return ds->fieldByName(QString::fromLatin1(name)).asInteger();
}

} // namespace

// ---------------------------------------------------------------- the status group

namespace {

QList<std::pair<int, QString>> projectStatusChoices()
{
    QList<std::pair<int, QString>> choices;
    // The choices follow the order of ProjectStatusCodes, each code paired with its caption for
    // the radio group bound to the status field.
    for (int code : ProjectStatusCodes())
        choices.append({code, ProjectStatusCaption(code)});
    return choices;
}

} // namespace

ProjectStatusGroup::ProjectStatusGroup(DataSource *source, const QString &field, QWidget *parent)
    : CodeRadioGroup(source, field, QStringLiteral("Status:"), projectStatusChoices(), parent)
{ }

// ---------------------------------------------------------------- the card

TProjectDataForm::TProjectDataForm(QWidget *parent)
    : TRegisterCardForm(projectDataProjectTable(),
                        DatabaseModule ? DatabaseModule->ProjectSource : nullptr,
                        QStringLiteral("ProjectDataForm"), QStringLiteral("Prosjektdata"), parent)
{
    // The caption's menu button opens the project menu through Image4Click.
    MainPanel->menuButton()->setObjectName(QStringLiteral("Image4"));
    connect(MainPanel, &CaptionPanel::menuRequested, this, &TProjectDataForm::Image4Click);
    buildFields();
    // The entries below follow a separator. Kalkulasjon opens the calculation; the others open the
    // related lists of the project row current when the entry is chosen, because each lambda reads
    // CurrentProjectRowId only when run.
    PopupMenu1->addSeparator();
    auto add = [this](const char *name, const char *text, std::function<void()> slot) {
        addMenuEntry(this, PopupMenu1, QString::fromLatin1(name), QString::fromUtf8(text), {},
                     std::move(slot));
    };
    add("Kalkulasjon1", "Kalkulasjon", ShowProjectCalculation);
    add("Prosjektsystemer1", "Prosjektsystemer",
        [] { ShowProjectRelated(ProjectRelated::Parts, CurrentProjectRowId()); });
    add("Dokumenter1", "Dokumenter",
        [] { ShowProjectRelated(ProjectRelated::Documents, CurrentProjectRowId()); });
    add("Timeregistreringer1", "Timeregistreringer",
        [] { ShowProjectRelated(ProjectRelated::Hours, CurrentProjectRowId()); });
    add("Regnskapsposteringer1", "Regnskapsposteringer",
        [] { ShowProjectRelated(ProjectRelated::Entries, CurrentProjectRowId()); });
    watchKeys();
    resize(scaledPixels(900, this), scaledPixels(640, this));
}

TProjectDataForm::~TProjectDataForm()
{
    if (ProjectDataForm == this)
        ProjectDataForm = nullptr;
}

void TProjectDataForm::buildFields()
{
    TDatabaseModule *m = DatabaseModule;
    DataSource *s = source();
    CardFieldPanel *panel = addFieldPanel();
    // Helper lambdas build widgets bound to a field of the project source, each with an object
    // name, inside the field panel.
    auto edit = [s, panel](const char *field, const char *name) {
        return cardEdit(s, QString::fromLatin1(field), QString::fromLatin1(name), panel);
    };
    auto memo = [s, panel](const char *field, const char *name) {
        auto *w = new DbMemo(s, QString::fromLatin1(field), panel);
        w->setObjectName(QString::fromLatin1(name));
        return w;
    };
    // A date field comes with a pick button that opens the date picker into it; the edit also gets
    // this event filter, so a double click opens the same picker.
    auto dateField = [this, s, panel](const char *field, const char *name, const char *button) {
        DbDateEdit *e =
                cardDateEdit(s, QString::fromLatin1(field), QString::fromLatin1(name), panel);
        e->installEventFilter(this);
        QToolButton *b =
                cardPickButton(QString::fromLatin1(button), QStringLiteral("Velg dato"), panel);
        connect(b, &QToolButton::clicked, this, [e] { PickDateInto(e); });
        return std::pair {e, b};
    };

    NumberEdit = edit("projectnumber", "NumberEdit");
    panel->addField(0, QStringLiteral("Prosjektnummer:"), NumberEdit);
    panel->addField(0, QStringLiteral("Prosjektnavn:"), edit("projectname", "NameEdit"));
    // The three look-ups list UserQS by initials, CompanyQS by companyname and ContactQuery by
    // realname; each list is null without a database module.
    ResponsibleCombo =
            cardLookup(s, QStringLiteral("internalcontact"), m ? m->UserQS : nullptr,
                       QStringLiteral("initials"), 15, QStringLiteral("ResponsibleCombo"), panel);
    panel->addField(0, QStringLiteral("Ansvarlig:"), ResponsibleCombo);
    CompanyCombo =
            cardLookup(s, QStringLiteral("projectcompany"), m ? m->CompanyQS : nullptr,
                       QStringLiteral("companyname"), 15, QStringLiteral("CompanyCombo"), panel);
    // Picking a company runs CompanyChosen, which may fill the contact and filters the contact
    // list.
    connect(CompanyCombo, &DbLookupCombo::keyChosen, this, &TProjectDataForm::CompanyChosen);
    CompanyButton =
            cardPickButton(QStringLiteral("CompanyButton"), QStringLiteral("Firmakort"), panel);
    connect(CompanyButton, &QToolButton::clicked, this, &TProjectDataForm::CompanyButtonClick);
    panel->addField(0, QStringLiteral("Firma:"), CompanyCombo, {CompanyButton});
    ContactCombo =
            cardLookup(s, QStringLiteral("projectcontact"), m ? m->ContactQuery : nullptr,
                       QStringLiteral("realname"), 15, QStringLiteral("ContactCombo"), panel);
    KeepRowContactListed(ContactCombo, s, QStringLiteral("projectcompany"));
    ContactClearButton = cardTextButton(QStringLiteral("ContactClearButton"), QStringLiteral("X"),
                                        QStringLiteral("Fjern kontaktperson"), panel);
    connect(ContactClearButton, &QToolButton::clicked, this, &TProjectDataForm::ContactClearClick);
    ContactButton =
            cardPickButton(QStringLiteral("ContactButton"), QStringLiteral("Kontaktkort"), panel);
    connect(ContactButton, &QToolButton::clicked, this, &TProjectDataForm::ContactButtonClick);
    panel->addField(0, QStringLiteral("Kontaktperson:"), ContactCombo,
                    {ContactClearButton, ContactButton});
    // The department list starts empty here; formShow fills it each time the card shows.
    DepartmentCombo = cardCombo(s, QStringLiteral("department"), {}, true,
                                QStringLiteral("DepartmentCombo"), panel);
    panel->addField(0, QStringLiteral("Avdeling:"), DepartmentCombo);
    panel->addField(0, QStringLiteral("Skjema:"), edit("schemafile", "SchemaEdit"));
    const auto start = dateField("startdate", "StartDateEdit", "StartDateButton");
    StartDateEdit = start.first;
    panel->addField(0, QStringLiteral("Startdato:"), StartDateEdit, {start.second});
    const auto end = dateField("enddate", "EndDateEdit", "EndDateButton");
    EndDateEdit = end.first;
    panel->addField(0, QStringLiteral("Sluttdato:"), EndDateEdit, {end.second});
    PersonsMemo = memo("persons", "PersonsMemo");
    // A memo's mouse events arrive on its viewport, so the filter is installed there to catch the
    // double click that opens the person picker.
    PersonsMemo->viewport()->installEventFilter(this);
    PersonsButton =
            cardPickButton(QStringLiteral("PersonsButton"), QStringLiteral("Velg personer"), panel);
    connect(PersonsButton, &QToolButton::clicked, this, &TProjectDataForm::PersonsClick);
    panel->addField(0, QStringLiteral("Personer:"), PersonsMemo, {PersonsButton}, 2);

    panel->addField(1, QStringLiteral("Notat:"), memo("object_text", "NoteMemo"), {}, 2);
    panel->addField(1, QStringLiteral("Administrasjonsadresse:"),
                    memo("adminaddress", "AdminAddressMemo"), {}, 2);
    panel->addField(1, QStringLiteral("Prosjektadresse:"), memo("projectlocation", "LocationMemo"),
                    {}, 2);
    // Radio buttons bound to projectstatus, with one choice per status code.
    StatusGroup = new ProjectStatusGroup(s, QStringLiteral("projectstatus"), panel);
    panel->addField(1, QString(), StatusGroup, {}, 2);
    panel->finish();

    auto *lower = new QWidget(body());
    auto *row = new QHBoxLayout(lower);
    // Sub-project rows with four columns, each given as field, title and width.
    PartGrid = new TradeListGrid(m ? m->SubProjectTable : nullptr, QStringLiteral("PartGrid"),
                                 {{"systemnumber", "Nr.", 80},
                                  {"systemname", "Navn", 240},
                                  {"startdate", "Start", 90},
                                  {"enddate", "Slutt", 90}},
                                 lower);
    // Opening a row in the grid shows the sub-project card.
    connect(PartGrid, &TradeListGrid::rowOpened, this, [] { ShowSubProjectDataForm(); });
    if (m)
        connect(m->SubProjectSource, &DataSource::dataChanged, PartGrid,
                [this](const Field &field) {
                    // A dataChanged signal with an invalid field stands for a change beyond one
                    // field, so the grid moves back to the current sub-project row.
                    if (!field.isValid())
                        PartGrid->showCurrentRow();
                });
    auto *parts = new QVBoxLayout;
    parts->setContentsMargins(0, 0, 0, 0);
    auto *partsCaption = new QLabel(QStringLiteral("Systemer / Delprosjekt:"), lower);
    partsCaption->setObjectName(QStringLiteral("PartGridLabel"));
    partsCaption->setBuddy(PartGrid);
    parts->addWidget(partsCaption);
    parts->addWidget(PartGrid, 1);
    row->addLayout(parts, 1);
    BitBtn1 = new QPushButton(QStringLiteral("Korriger dato"), lower);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    connect(BitBtn1, &QPushButton::clicked, this, &TProjectDataForm::BitBtn1Click);
    row->addWidget(BitBtn1, 0, Qt::AlignTop);
    // The lower part takes the remaining height only when the body's layout is a box layout.
    if (auto *box = qobject_cast<QBoxLayout *>(body()->layout()))
        box->addWidget(lower, 1);
}

void TProjectDataForm::formShow()
{
    TDatabaseModule *m = DatabaseModule;
    // Without a database module the card shows nothing new, and its placement is not restored.
    if (!m)
        return;
    PaintCaptionPanel(MainPanel);
    RestoreWindowPlacement(this, ProjectDataPlacementName, WindowModeName);
    // The shown row's id is also kept in m_projectIdSet, so formClose can release the id set here
    // even after the card has moved to another row.
    CurrentProjectId = m_projectIdSet = currentId();
    ProjectFilterId = currentId();
    UpdateProjectMark();
    // The contacts are the card's look-up list: without the right they stay closed, without a
    // message on every card.
    if (HasReadRight(QStringLiteral("contact"))) {
        // The view change is announced before the contact list is reopened.
        AnnounceViewChange(m->ContactQuery);
        m->ReopenContactQuery();
    }
    // The company and user lists are opened for their look-ups on each show.
    for (Dataset *ds : {m->CompanyTable, m->UserTable})
        OpenLookupList(*m, ds);
    // Emptied before it is filled: each line once however often the card opens.
    {
        // Signals from the combo are blocked while it is cleared and refilled, so the refill sends
        // no change signals.
        const QSignalBlocker quiet(DepartmentCombo);
        DepartmentCombo->clear();
        SizeApartFromEntries(DepartmentCombo);
        DepartmentCombo->addItems(ProjectDepartmentLines());
        DepartmentCombo->refresh();
    }
    // Caption, buttons, status choice and part grid are brought to the current row last, after the
    // lists they read are open.
    updateCaption();
    UpdateButtons();
    StatusGroup->refresh();
    PartGrid->showCurrentRow();
}

void TProjectDataForm::formClose()
{
    SaveWindowPlacement(this, ProjectDataPlacementName, WindowModeName);
    // Moving to another project row in the card moves the id with it.
    ReleaseCurrentId(CurrentProjectId, currentId());
    // The id recorded at formShow is released as well, for a card that moved to another row since
    // then.
    ReleaseCurrentId(CurrentProjectId, m_projectIdSet);
    // Zero clears the project filter that formShow set.
    ProjectFilterId = 0;
    UpdateProjectMark();
}

void TProjectDataForm::updateCaption()
{
    // E.g. row id 17 gives "Prosjektdata [17]", used for both the window title and the caption.
    const QString caption =
            QStringLiteral("Prosjektdata [") + QString::number(currentId()) + QLatin1Char(']');
    setWindowTitle(caption);
    MainPanel->setCaption(caption);
    // An open sub-project list is titled with the number and name of the current project row.
    if (SubProjectListForm)
        SubProjectListForm->setWindowTitle(CurrentProjectRowText("projectnumber") +
                                           QLatin1Char(' ') + CurrentProjectRowText("projectname"));
}

bool TProjectDataForm::eventFilter(QObject *watched, QEvent *event)
{
    // Only double clicks are handled here; all other events go to the base card filter.
    if (event->type() == QEvent::MouseButtonDblClick) {
        if (watched == StartDateEdit || watched == EndDateEdit) {
            PickDateInto(static_cast<DbDateEdit *>(watched));
            return true;
        }
        if (watched == PersonsMemo->viewport()) {
            PersonsClick();
            return true;
        }
    }
    return TRegisterCardForm::eventFilter(watched, event);
}

void TProjectDataForm::CompanyChosen(const QVariant &companyId)
{
    TDatabaseModule *m = DatabaseModule;
    Dataset *ds = projectDataProjectTable();
    // Runs only on an existing row that the table lets into edit; when edit fails, the contact and
    // the contact filter stay as they were.
    if (!m || !hasRow() || !ds->edit())
        return;
    const int company = companyId.toInt();
    // Only an empty contact (0) is filled from the company's default; a contact already set is
    // kept when the company changes.
    if (ds->fieldByName(QStringLiteral("projectcontact")).asInteger() == 0) {
        SqlQuery q(m->MyConnection);
        q.prepare(QStringLiteral("SELECT defaultcontact FROM company WHERE id=?"));
        q.addBindValue(company);
        // When the query fails or finds no company row, the contact stays 0.
        if (q.exec() && q.next())
            ds->fieldByName(QStringLiteral("projectcontact")).setAsInteger(q.value(0).toInt());
    }
    AnnounceViewChange(m->ContactQuery);
    // E.g. company 8 gives "companyid=8"; reopening ContactQuery after that lists only that
    // company's contacts in the combo.
    ContactWhere = QStringLiteral("companyid=") + QString::number(company);
    m->ReopenContactQuery();
}

void TProjectDataForm::ContactClearClick()
{
    TDatabaseModule *m = DatabaseModule;
    Dataset *ds = projectDataProjectTable();
    if (!m || !hasRow() || !ds->edit())
        return;
    // Sets the contact to 0, and with ContactWhere emptied the reopened list has no company limit.
    ds->fieldByName(QStringLiteral("projectcontact")).setAsInteger(0);
    AnnounceViewChange(m->ContactQuery);
    ContactWhere.clear();
    m->ReopenContactQuery();
}

void TProjectDataForm::CompanyButtonClick()
{
    const int id = intField("projectcompany");
    // Opens the company card only when the row names a company id above 0.
    if (id > 0)
        ShowCompanyCardById(id);
}

void TProjectDataForm::ContactButtonClick()
{
    TDatabaseModule *m = DatabaseModule;
    const int id = intField("projectcontact");
    // The contact card shows ContactQuery's current row, so the contact is located first; nothing
    // opens when the list is closed or lacks the id.
    if (m && id > 0 && m->ContactQuery->isActive() &&
        m->ContactQuery->locate(QStringLiteral("id"), id))
        ShowContactDataForm();
}

void TProjectDataForm::PersonsClick()
{
    // The person picker works on the project table and runs only when the card has a row.
    if (hasRow())
        SelectPersons(projectDataProjectTable());
}

void TProjectDataForm::BitBtn1Click()
{
    TDatabaseModule *m = DatabaseModule;
    Dataset *ds = projectDataProjectTable();
    if (!m || !hasRow())
        return;
    // A row in edit is posted first so the correction works on the stored row; if the post fails,
    // nothing is corrected.
    if (ds->isEditing() && !ds->post())
        return;
    CorrectProjectDates(*m, currentId());
}

void TProjectDataForm::Image4Click()
{
    // The number the menu returns goes straight to runPanelCommand; the second string is passed to
    // BuildMenuPanel as it stands.
    runPanelCommand(BuildMenuPanel(0, 0, QStringLiteral("Prosjekt"),
                                   QStringLiteral("ESLPZ-132-133-148-151-152"), this));
}

void TProjectDataForm::runPanelCommand(int number)
{
    // Numbers without a case, such as 0, do nothing.
    switch (number) {
    case 1:
        NyPost1Click();
        break;
    case 5:
        ShowProjectCalculation();
        break;
    case 6:
        ShowProjectLinks(this);
        break;
    case 7:
        // The print form opens only while the card has a row.
        if (hasRow())
            ShowInFront(EnsureProjectPrintForm());
        break;
    case 9:
        // 9 closes the card, the same number KmListForm's menu uses to close its window.
        close();
        break;
    case 132:
        ShowProjectRelated(ProjectRelated::Parts, currentId());
        break;
    case 133:
        ShowProjectAccounts();
        break;
    case 148:
        ShowProjectConsumption();
        break;
    case 151:
        ItemsShowFdvDocumentsClick();
        break;
    case 152:
        ShowDocumentDrawList(currentId(), CurrentProjectRowText("projectnumber"),
                             CurrentProjectRowText("projectname"));
        break;
    default:
        break;
    }
}

TProjectDataForm *EnsureProjectDataForm()
{
    if (!ProjectDataForm) {
        // Created once and reused; DeleteAtQuit resets the shared pointer when it is deleted at
        // quit.
        ProjectDataForm = new TProjectDataForm;
        DeleteAtQuit(ProjectDataForm, [] { ProjectDataForm = nullptr; });
    }
    return ProjectDataForm;
}

void ShowProjectDataForm()
{
    // Without a database module the card is neither created nor shown.
    if (DatabaseModule)
        EnsureProjectDataForm()->showCard();
}
