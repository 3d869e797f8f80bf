/*
 * Builds the contact list window over the shared ContactQuery. The list keeps its own filter in
 * m_where and its own sort in m_order. The query source lambda copies them into ContactWhere and
 * ContactOrderBy and reopens the query, so each filter entry, search and header click only sets
 * m_where or m_order and calls apply(). A hidden administrator mode swaps the grid to
 * AdminContactModel, which masks the two password columns and scrambles typed passwords, plus a
 * delegate that hides the typing in password editors. The popup menu and the caption panel's menu
 * lead to the same handlers, and one instance lives in ContactListForm.
 */
#include "registers/ui/ContactList.h"

#include "core/AccessRights.h"
#include "core/BasicRoutines.h"
#include "core/DataUnit.h"
#include "core/DesktopLook.h"
#include "core/SettingsStore.h"
#include "core/ui/CaptionPanel.h"
#include "core/ui/LinkUnit.h"
#include "core/ui/ListMenu.h"
#include "core/ui/MenuPanel.h"
#include "core/ui/MenuText.h"
#include "core/ui/SharedListView.h"
#include "core/ui/WindowHooks.h"
#include "core/ui/WindowPlacement.h"
#include "platform/Dataset.h"
#include "platform/DatasetModel.h"
#include "platform/Prompt.h"
#include "registers/ContactList.h"
#include "registers/ui/ContactData.h"
#include "registers/ui/ContactFormat.h"
#include "registers/ui/ContactImportExport.h"

#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QToolButton>

TContactListForm *ContactListForm = nullptr;

namespace {

const QString ContactListPlacementName = QStringLiteral("ContactListForm");

// Gives null when there is no database module, and the base constructor receives that null as
// well.
Dataset *contactListContactQuery()
{
    return DatabaseModule ? DatabaseModule->ContactQuery : nullptr;
}

// The two column names that the admin grid treats as passwords.
bool isPasswordField(const QString &field)
{
    return field == QLatin1String("passwd") || field == QLatin1String("sql_passwd");
}

// The administrator grid: the two passwords never appear in a cell; typed into a password
// field, they are stored scrambled.
class AdminContactModel : public DatasetModel
{
public:
    using DatasetModel::DatasetModel;

    QVariant data(const QModelIndex &index, int role) const override
    {
        // Editing starts from an empty text, so the stored value never reaches an editor. The
        // display shows a fixed mask for any stored value and nothing for an empty one.
        if (isPasswordField(fieldName(index.column()))) {
            if (role == Qt::EditRole)
                return QString();
            if (role == Qt::DisplayRole) {
                const QString value = DatasetModel::data(index, role).toString();
                return value.isEmpty() ? QString() : QStringLiteral("••••••");
            }
        }
        return DatasetModel::data(index, role);
    }

    bool setData(const QModelIndex &index, const QVariant &value, int role) override
    {
        if (isPasswordField(fieldName(index.column()))) {
            const QString typed = value.toString();
            // An empty edit is refused and the stored password kept, so opening and leaving a
            // password cell, whose editor starts empty, does not wipe it.
            if (typed.isEmpty())
                return false;
            // Only the scrambled form of the typed text is written to the dataset.
            return DatasetModel::setData(index, ScramblePassword(typed), role);
        }
        return DatasetModel::setData(index, value, role);
    }
};

class AdminContactDelegate : public QStyledItemDelegate
{
public:
    AdminContactDelegate(DatasetModel *model, QObject *parent)
        : QStyledItemDelegate(parent), m_model(model)
    { }

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override
    {
        // Only line-edit editors on password columns switch to hidden echo; every other editor is
        // returned unchanged.
        QWidget *editor = QStyledItemDelegate::createEditor(parent, option, index);
        if (auto *line = qobject_cast<QLineEdit *>(editor);
            line && isPasswordField(m_model->fieldName(index.column())))
            line->setEchoMode(QLineEdit::Password);
        return editor;
    }

private:
    DatasetModel *m_model;
};

} // namespace

TContactListForm::TContactListForm(QWidget *parent)
    : TRegisterListForm(contactListContactQuery(), QStringLiteral("ContactListForm"),
                        QStringLiteral("Kontaktliste"), QStringLiteral("realname"), parent)
{
    MainPanel->setCaption(QStringLiteral("Kontakter"));
    m_view = new SharedListView(this, contactListContactQuery());
    // Runs whenever the view applies. The list's own where and order are written into the shared
    // globals before the query is reopened, replacing any selection another window left on the
    // same query.
    m_view->setQuerySource([this] {
        ContactWhere = m_where;
        ContactOrderBy = m_order;
        DatabaseModule->ReopenContactQuery();
    });
    // Kept so Administratormodus1Click can switch back from the admin model.
    m_normalModel = model();
    setColumns({{"realname", "Navn", 200},
                {"mobilephone", "Mobiltelefon", 110},
                {"internalphone", "Jobbtelefon", 110},
                {"homephone", "Hjemmetelefon", 110},
                {"email", "Epost", 200},
                {"companyname", "Firma", 200}});
    // The admin model shows the account columns. The titles below are set by index in the same
    // order, so the two lists must stay aligned.
    m_adminModel = new AdminContactModel(contactListContactQuery(), this);
    m_adminModel->setColumns({QStringLiteral("realname"), QStringLiteral("activ"),
                              QStringLiteral("email"), QStringLiteral("passwd"),
                              QStringLiteral("sql_hostname"), QStringLiteral("sql_database"),
                              QStringLiteral("sql_user"), QStringLiteral("sql_passwd")});
    const QStringList adminTitles = {QStringLiteral("Navn"),         QStringLiteral("activ"),
                                     QStringLiteral("email"),        QStringLiteral("passwd"),
                                     QStringLiteral("sql_hostname"), QStringLiteral("sql_database"),
                                     QStringLiteral("sql_user"),     QStringLiteral("sql_passwd")};
    for (int i = 0; i < adminTitles.size(); ++i)
        m_adminModel->setColumnTitle(i, adminTitles.at(i));
    // A header click sorts the list by that column's field.
    connect(Grid->horizontalHeader(), &QHeaderView::sectionClicked, this,
            &TContactListForm::GridTitleClick);
    MainPanel->menuButton()->setObjectName(QStringLiteral("Image6"));
    connect(MainPanel, &CaptionPanel::menuRequested, this, &TContactListForm::Image6Click);
    buildPopupMenu();
}

TContactListForm::~TContactListForm()
{
    if (ContactListForm == this)
        ContactListForm = nullptr;
}

void TContactListForm::buildPopupMenu()
{
    QMenu *p = PopupMenu1;
    addListEditEntries(this, p,
                       {[this] { Ny1Click(); }, [this] { Rediger1Click(); },
                        [this] { Slett1Click(); }, [this] { Oppdater1Click(); }});
    QMenu *filter = addFilterMenu(this, p, [this] { FiltrerEtter1Click(); });
    addEntry(filter, "TilknyttetFirma1", "Tilknyttet et firma", {},
             [this] { TilknyttetFirma1Click(); });
    addEntry(filter, "IkkeTilknyttetFirma1", "Ikke tilknyttet et firma", {},
             [this] { IkkeTilknyttetFirma1Click(); });
    addEntry(filter, "Alle1", "Vis alle", QKeySequence(Qt::CTRL | Qt::Key_A),
             [this] { Alle1Click(); });
    QMenu *related = p->addMenu(QStringLiteral("Vis tilhørende"));
    addEntry(related, "Dokumenter1", "Dokumenter", {}, [] {
        OpenWindow(&WindowHooks::showDatasetDocuments, DatabaseModule->ContactQuery,
                   QStringLiteral("userid"), QStringLiteral("Dokument: "),
                   QStringLiteral("realname"));
    });
    QMenu *advanced = p->addMenu(QStringLiteral("Avansert"));
    addEntry(advanced, "EksporterImporter1", "Eksporter / Importer", {},
             [] { ShowContactImportExportForm(); });
    addEntry(advanced, "FormaterKontakter1", "Formatér kontakter", {},
             [this] { FormaterKontakter1Click(); });
    TilknyttTilFirma1 = addEntry(p, "TilknyttTilFirma1", "Tilknytt til firma", {},
                                 [this] { TilknyttTilFirma1Click(); });
    addHiddenMenuEntry(
            this, p, QStringLiteral("Administratormodus1"), QStringLiteral("Administratormodus"),
            QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_I), [this] { Administratormodus1Click(); });
    addHiddenMenuEntry(this, p, QStringLiteral("KrypterPassord1"),
                       QStringLiteral("Krypter / Dekrypter passord"),
                       QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_P),
                       [this] { KrypterPassord1Click(); });
    // Renamed each time the menu opens so it names the current company of CompanyTable. When that
    // table is missing, closed or empty, the text ends at "Tilknytt til ".
    connect(PopupMenu1, &QMenu::aboutToShow, this, [this] {
        Dataset *company = DatabaseModule ? DatabaseModule->CompanyTable : nullptr;
        const QString name = company && company->isActive() && !company->isEmpty()
                ? company->fieldByName(QStringLiteral("companyname")).asString()
                : QString();
        TilknyttTilFirma1->setText(MenuText(QStringLiteral("Tilknytt til ") + name));
    });
}

void TContactListForm::formShow()
{
    // Without a database module the window opens without painting or loading anything.
    if (!DatabaseModule)
        return;
    PaintCaptionPanel(MainPanel);
    paintPanel(SortPanel, DesktopColorDetailPanel);
    RestoreWindowPlacement(this, ContactListPlacementName, WindowModeName);
    // The opener's selection (a company's contacts) becomes the list's own.
    m_where = ContactWhere;
    m_order = ContactOrderBy;
    // apply() writes them back through the query source and reopens the query with them.
    m_view->apply();
    showCurrentRow();
    GotoEdit->setFocus();
}

void TContactListForm::formClose()
{
    SaveWindowPlacement(this, ContactListPlacementName, WindowModeName);
    // Closing clears the filter, so the next showing starts from all contacts unless an opener
    // sets ContactWhere first.
    Alle1Click();
}

void TContactListForm::showWhere(const QString &where)
{
    // A hidden list gets the filter through the global, which formShow copies into m_where when
    // show() runs. A visible list applies it directly.
    if (!isVisible()) {
        ContactWhere = where;
        show();
        return;
    }
    m_where = where;
    m_view->apply();
}

void TContactListForm::Alle1Click()
{
    // The view applies only with a database module, since the query source dereferences
    // DatabaseModule. The caption goes back to "Kontakter" in either case.
    m_where.clear();
    if (DatabaseModule)
        m_view->apply();
    MainPanel->setCaption(QStringLiteral("Kontakter"));
}

void TContactListForm::TilknyttetFirma1Click()
{
    m_where = ContactWithCompanyWhere();
    m_view->apply();
}

void TContactListForm::IkkeTilknyttetFirma1Click()
{
    m_where = ContactWithoutCompanyWhere();
    m_view->apply();
}

void TContactListForm::GridTitleClick(int column)
{
    const QString field = qobject_cast<DatasetModel *>(Grid->model())->fieldName(column);
    // Columns without a field name are ignored.
    if (field.isEmpty() || !DatabaseModule)
        return;
    // Receives m_order to change for the field and a lambda that re-reads the query through the
    // view.
    sortListQuery(contactListContactQuery(), &m_order, field, [this] { m_view->apply(); });
}

void TContactListForm::FiltrerEtter1Click()
{
    // The last stored search is offered as the starting text of the prompt.
    QString text = RegReadString(QStringLiteral("LastSearchContact"));
    // The list's read right is asked before anything is typed for it (a change of user may
    // have closed the list).
    if (listRowsReadable(contactListContactQuery()) &&
        Prompt::inputText(QString(), QStringLiteral("Filter på kontakter:"), text))
        search(text);
}

void TContactListForm::search(const QString &text)
{
    // Empty text changes nothing and is not stored, so the previous search stays the prompt's
    // default.
    if (text.isEmpty() || !DatabaseModule)
        return;
    m_where = ContactSearchWhere(text);
    m_view->apply();
    // Stored only after the filter is applied, as the next prompt's starting text.
    RegWriteString(QStringLiteral("LastSearchContact"), text);
}

void TContactListForm::TilknyttTilFirma1Click()
{
    if (DatabaseModule)
        AttachContactToCompany(*DatabaseModule);
}

void TContactListForm::Administratormodus1Click()
{
    // The admin right is checked on every toggle, both into and out of the admin view.
    if (!HasAdminRight(QStringLiteral("contact"))) {
        Prompt::refuse(QStringLiteral("Du har ikke administratorrett til kontaktregisteret."));
        return;
    }
    m_adminView = !m_adminView;
    setModel(m_adminView ? m_adminModel : m_normalModel);
    if (m_adminView) {
        m_adminModel->setEditable(true);
        // In the admin view a double-click or the edit key opens a cell, and the delegate hides
        // password typing.
        Grid->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
        Grid->setItemDelegate(new AdminContactDelegate(m_adminModel, Grid));
    } else {
        // In the normal view the grid is read-only again, with a plain delegate.
        Grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
        Grid->setItemDelegate(new QStyledItemDelegate(Grid));
    }
    showCurrentRow();
}

void TContactListForm::KrypterPassord1Click()
{
    if (!HasAdminRight(QStringLiteral("contact"))) {
        Prompt::refuse(QStringLiteral("Du har ikke administratorrett til kontaktregisteret."));
        return;
    }
    if (DatabaseModule)
        ScrambleContactPasswords(*DatabaseModule);
}

void TContactListForm::FormaterKontakter1Click()
{
    TContactFormatForm *form = EnsureContactFormatForm();
    form->show();
    form->raise();
}

void TContactListForm::openCard()
{
    ShowContactDataForm();
}

void TContactListForm::Image6Click()
{
    // BuildMenuPanel's returned command number goes to runPanelCommand, which maps it to the same
    // handlers as the popup menu.
    runPanelCommand(BuildMenuPanel(0, 0, QStringLiteral("Kontakter"), QStringLiteral("ELS"), this));
}

void TContactListForm::runPanelCommand(int number)
{
    // Numbers without a case do nothing. Case 3 searches with the text stored under LastInputStr,
    // not the list's own last search.
    switch (number) {
    case 1:
        Ny1Click();
        break;
    case 2:
        Rediger1Click();
        break;
    case 3:
        search(RegReadString(QStringLiteral("LastInputStr")));
        break;
    case 4:
        Slett1Click();
        break;
    case 6:
        ShowContactLinks(this);
        break;
    case 9:
        close();
        break;
    case 13:
        Oppdater1Click();
        break;
    case 31:
        Alle1Click();
        break;
    default:
        break;
    }
}

TContactListForm *EnsureContactListForm()
{
    if (!ContactListForm) {
        ContactListForm = new TContactListForm;
        DeleteAtQuit(ContactListForm, [] { ContactListForm = nullptr; });
    }
    return ContactListForm;
}

void ShowContactList()
{
    // Without read right on the contact table nothing is created or shown.
    if (!DatabaseModule || !DatabaseModule->MayReadTable(QStringLiteral("contact")))
        return;
    TContactListForm *form = EnsureContactListForm();
    ShowInFront(form);
    // The filter is cleared after each showing, so the list opens on all contacts.
    form->Alle1Click();
}

void ShowContactCardById(int id)
{
    // The card is shown only when LocateRegisterRow finds the id in ContactQuery.
    if (DatabaseModule && LocateRegisterRow(DatabaseModule->ContactQuery, id))
        ShowContactDataForm();
}

void ShowContactLinks(QWidget *owner)
{
    Dataset *ds = contactListContactQuery();
    // Needs an open, non-empty query, because the current row supplies the name shown and the id
    // used.
    if (!ds || !ds->isActive() || ds->isEmpty())
        return;
    const int choice = ShowLinks(owner, QStringLiteral("1X3XXXXX"),
                                 ds->fieldByName(QStringLiteral("realname")).asString());
    // Choice 1 opens the contact's documents keyed by userid, and choice 3 opens the contact's
    // hours by id. A choice of zero or less does nothing.
    if (choice == 1)
        OpenWindow(&WindowHooks::showDatasetDocuments, ds, QStringLiteral("userid"),
                   QStringLiteral("Dokument: "), QStringLiteral("realname"));
    else if (choice == 3)
        OpenWindow(&WindowHooks::showContactHours,
                   ds->fieldByName(QStringLiteral("id")).asInteger());
    else if (choice > 0)
        Prompt::notAvailableYet(); // not reached: the kinds offer documents and hours only
}
