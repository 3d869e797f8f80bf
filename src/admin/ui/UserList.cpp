/*
 * Builds the "Personal" list of employees over the user table and keeps a single instance of it in
 * UserListForm. The filter box's entries match FilterChoice by index: choiceFilter turns the fixed
 * choices into filter text, while "Filter ..." shows SearchEdit and searches with text remembered
 * under "UserSearchStr". Filters go through the SharedListView attached to the table. Every filter
 * change, refresh, insert or removal asks a CountAfterPaint to rewrite the "ansatte" count after
 * the grid has painted. formShow applies the box's filter and keeps the caller's row. formClose
 * restores the active-user filter and closes the card and rights windows.
 */
#include "admin/ui/UserList.h"

#include "admin/UserList.h"
#include "admin/ui/Groups.h"
#include "admin/ui/KeptWindow.h"
#include "admin/ui/SelectUser.h"
#include "admin/ui/UserAccess.h"
#include "admin/ui/UserData.h"
#include "core/AccessRights.h"
#include "core/DataUnit.h"
#include "core/DesktopLook.h"
#include "core/LogonState.h"
#include "core/MainUnit.h"
#include "core/SettingsStore.h"
#include "core/ui/CaptionPanel.h"
#include "core/ui/CountAfterPaint.h"
#include "core/ui/ListMenu.h"
#include "core/ui/MenuPanel.h"
#include "core/ui/SharedListView.h"
#include "core/ui/ShellLinks.h"
#include "core/ui/WindowHooks.h"
#include "core/ui/WindowPlacement.h"
#include "platform/Dataset.h"
#include "platform/DatasetModel.h"
#include "platform/Prompt.h"
#include "printing/PrintEngine.h"
#include "printing/PrintRegisters.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QToolButton>

TUserListForm *UserListForm = nullptr;

namespace {

const QString UserListPlacementName = QStringLiteral("UserListForm");

Dataset *userListUserTable()
{
    return DatabaseModule ? DatabaseModule->UserTable : nullptr;
}

// The order must match the entries added to ComboBox1: index 0 "Alle", 1 "Filter ...", 2 "Aktive",
// 3 "Ikke aktive", 4 "Publiserte", 5 blank.
enum FilterChoice { All, ByText, Active, Inactive, Published, Blank };

// The filter of a fixed choice of the filter box; false for the search and the blank entry,
// whose filter is the one in force.
bool choiceFilter(int index, QString *filter)
{
    switch (index) {
    case All:
        // An empty filter shows every row.
        filter->clear();
        return true;
    case Active:
        *filter = UserActiveFilter();
        return true;
    case Inactive:
        *filter = QStringLiteral("activ=0");
        return true;
    case Published:
        *filter = QStringLiteral("rwx_all>0");
        return true;
    // ByText and Blank end up here, and the caller leaves the current filter in place.
    default:
        return false;
    }
}

// Employees who left are drawn in grey.
class UserRowDelegate : public QStyledItemDelegate
{
public:
    UserRowDelegate(DatasetModel *model, QObject *parent)
        : QStyledItemDelegate(parent), m_model(model)
    { }

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        Dataset *ds = m_model->dataset();
        const Field f = ds ? ds->findField(QStringLiteral("activ")) : Field();
        if (!f.isValid())
            return;
        // An activ value of 0 draws the row's text in grey 0x808080, and any other value draws it
        // in black. Without an "activ" field the style is left unchanged. The view's row number is
        // used directly as the dataset row.
        const QColor color = ds->valueAt(index.row(), f.index()).toInt() == 0 ? QColor(0x808080)
                                                                              : QColor(Qt::black);
        option->palette.setColor(QPalette::Text, color);
    }

private:
    DatasetModel *m_model;
};

} // namespace

TUserListForm::TUserListForm(QWidget *parent)
    : TRegisterListForm(userListUserTable(), QStringLiteral("UserListForm"),
                        QStringLiteral("Personal"), QStringLiteral("realname"), parent)
{
    // The picker of persons and the change of user filter the same users: the list's own
    // filter comes back when it is in front again or refreshed.
    new SharedListView(this, userListUserTable());
    setColumns({{"initials", "Initialer", 60},
                {"realname", "Navn", 180},
                {"homephone", "Telefon", 100},
                {"mobilephone", "Mobiltelefon", 100},
                {"email", "Epost", 180},
                {"title", "Tittel", 120},
                {"department", "Avdeling", 120},
                {"username", "Brukernavn", 100}});
    Grid->setObjectName(QStringLiteral("UserGrid"));
    // The delegate is owned by Grid and reads activ through the list's model.
    Grid->setItemDelegate(new UserRowDelegate(model(), Grid));
    // Clicking a column title sorts by that column's field (see GridTitleClick).
    connect(Grid->horizontalHeader(), &QHeaderView::sectionClicked, this,
            &TUserListForm::GridTitleClick);
    // A row added by "Ny" or taken away by "Slett" changes the count under the list too.
    for (auto signal : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved})
        connect(model(), signal, this, &TUserListForm::updateCount);
    // A reset, for example after a new filter or a reopen, also recounts.
    connect(model(), &QAbstractItemModel::modelReset, this, &TUserListForm::updateCount);
    GotoEdit->hide();
    ComboBox1 = new QComboBox(SortPanel);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox1->addItems({QStringLiteral("Alle"), QStringLiteral("Filter ..."),
                         QStringLiteral("Aktive"), QStringLiteral("Ikke aktive"),
                         QStringLiteral("Publiserte"), QString()});
    // The list opens on "Aktive", which is the filter formShow applies first.
    ComboBox1->setCurrentIndex(Active);
    connect(ComboBox1, &QComboBox::activated, this, &TUserListForm::ComboBox1CloseUp);
    SearchEdit = new QLineEdit(SortPanel);
    SearchEdit->setObjectName(QStringLiteral("SearchEdit"));
    SearchEdit->setMaximumWidth(scaledPixels(200, this));
    SearchEdit->hide();
    // Every change to the text filters again; an empty text leaves the filter as it was.
    connect(SearchEdit, &QLineEdit::textChanged, this, [this] { Sketter1Click(); });
    // This assumes SortPanel's layout is a QBoxLayout.
    auto *strip = static_cast<QBoxLayout *>(SortPanel->layout());
    strip->insertWidget(0, SearchEdit);
    // Both widgets are inserted at position 0, so the filter box ends up to the left of the search
    // edit.
    strip->insertWidget(0, ComboBox1);
    MainPanel->menuButton()->setObjectName(QStringLiteral("Image1"));
    connect(MainPanel, &CaptionPanel::menuRequested, this, &TUserListForm::Image1Click);
    buildPopupMenu();
}

TUserListForm::~TUserListForm()
{
    if (UserListForm == this)
        UserListForm = nullptr;
}

void TUserListForm::buildPopupMenu()
{
    QMenu *p = PopupMenu1;
    // The four callbacks are, in order, new, edit, delete and refresh.
    addListEditEntries(this, p,
                       {[this] { Ny1Click(); }, [this] { Rediger1Click(); },
                        [this] { Slett1Click(); }, [this] { Oppdater1Click(); }});
    // The filter menu's search entry works like picking "Filter ..." in the box, which shows the
    // search edit and searches once.
    QMenu *filter = addFilterMenu(this, p, [this] {
        ComboBox1->setCurrentIndex(ByText);
        ComboBox1CloseUp(ByText);
    });
    // These entries filter without moving ComboBox1; the next formShow applies whatever the box
    // names.
    addEntry(filter, "AktiveAnsatte1", "Aktive ansatte", {},
             [this] { setFilter(UserActiveFilter()); });
    addEntry(filter, "IkkeAktive1", "Ikke aktive", {},
             [this] { setFilter(QStringLiteral("activ=0")); });
    addEntry(filter, "Publiserte1", "Publiserte", {},
             [this] { setFilter(QStringLiteral("rwx_all>0")); });
    addEntry(filter, "VisAlle1", "Vis alle", QKeySequence(Qt::CTRL | Qt::Key_A),
             [this] { setFilter(QString()); });
    QMenu *related = p->addMenu(QStringLiteral("Vis tilhørende"));
    addEntry(related, "Dokumenter1", "Dokumenter", {}, [] {
        OpenWindow(&WindowHooks::showDatasetDocuments, DatabaseModule->UserTable,
                   QStringLiteral("user"), QStringLiteral("Dokument: "),
                   QStringLiteral("initials"));
    });
    addEntry(p, "Brukertilgang1", "Brukertilgang", {}, [this] { Brukertilgang1Click(); });
    addEntry(p, "ByttBruker1", "Bytt til denne brukeren", {}, [this] { ByttBruker1Click(); });
    // The admin-only entries are enabled or disabled again each time the menu opens, so a change
    // of user takes effect at once.
    connect(p, &QMenu::aboutToShow, this, &TUserListForm::updatePopupEntries);
}

void TUserListForm::updatePopupEntries()
{
    const bool admin = HasAdminRight(QStringLiteral("users"));
    // Entries are looked up by object name, and a name with no matching action is skipped.
    for (const char *name : {"Brukertilgang1", "ByttBruker1", "Slett1"}) {
        if (auto *a = PopupMenu1->findChild<QAction *>(QString::fromLatin1(name)))
            a->setEnabled(admin);
    }
}

void TUserListForm::formShow()
{
    TDatabaseModule *m = DatabaseModule;
    if (!m)
        return;
    PaintCaptionPanel(MainPanel);
    paintPanel(SortPanel, DesktopColorDetailPanel);
    RestoreWindowPlacement(this, UserListPlacementName, WindowModeName);
    // The list shows what its filter box names. The table comes with the filter its last user
    // left: after the log-on only the users of the logged-on user's own group, under "Aktive".
    // The row the caller stood on stays current where the filter selects it.
    // Administrator mode comes with the list's rows: a user refused the employees (the refusal
    // shown once) reads none of them and is granted nothing.
    Dataset *users = m->UserTable;
    // If the table may not be read, none of these steps runs and IsAdministrator is left as it
    // was.
    if (m->MayReadTable(users->tableName())) {
        const QVariant row = users->isActive() ? users->bookmark() : QVariant();
        QString filter;
        // The shared filter is replaced only for a fixed choice that differs from the table's
        // current filter. Under "Filter ..." or the blank entry the table keeps its own filter.
        if (choiceFilter(ComboBox1->currentIndex(), &filter) && users->filterSql() != filter)
            SetSharedFilter(users, filter);
        m->TableOpen(users, true, false);
        // The bookmark is taken only from an open table and is used again only if the table is
        // still open after TableOpen.
        if (row.isValid() && users->isActive())
            users->gotoBookmark(row);
        SharedListView::adoptIn(this);
        IsAdministrator = true;
    }
    showCurrentRow();
    updateCount();
}

void TUserListForm::formClose()
{
    SaveWindowPlacement(this, UserListPlacementName, WindowModeName);
    // Other users of the shared table then find the active-user filter, not this list's filter.
    if (Dataset *ds = userListUserTable())
        SetSharedFilter(ds, UserActiveFilter());
    CloseUserData();
    CloseUserAccess();
}

void TUserListForm::updateCount()
{
    // Counting reads every row: the first ones are on screen before.
    if (!m_counter) {
        m_counter = new CountAfterPaint(
                Grid->viewport(),
                [this] {
                    Dataset *ds = userListUserTable();
                    const int count = ds && ds->isActive() ? ds->recordCount() : 0;
                    // A closed table counts as 0. Exactly 1 gives "1 ansatt"; for example, 0 gives
                    // "0 ansatte" and 7 gives "7 ansatte".
                    InfoLabel->setText(count == 1 ? QStringLiteral("1 ansatt")
                                                  : QString::number(count) +
                                                       QStringLiteral(" ansatte"));
                },
                this);
    }
    m_counter->request();
}

void TUserListForm::setFilter(const QString &filter)
{
    Dataset *ds = userListUserTable();
    if (!ds)
        return;
    // The wait cursor lasts until the function returns, covering the query that the new filter
    // triggers.
    WaitCursor wait(CursorShape::SqlWait);
    // This is the SharedListView made in the constructor, so the filter reaches the table shared
    // with the picker of persons.
    SharedListView::of(this)->setFilter(filter);
    updateCount();
}

void TUserListForm::ComboBox1CloseUp(int index)
{
    // The search edit is shown only under "Filter ..."; any other choice hides it.
    SearchEdit->setVisible(index == ByText);
    QString filter;
    if (choiceFilter(index, &filter)) {
        setFilter(filter);
    } else if (index == ByText) {
        // "Filter ..." starts from the last stored search text.
        const QString text = RegReadString(QStringLiteral("UserSearchStr"));
        SearchEdit->setText(text);
        // An unchanged text sends no change: search once here.
        Sketter1Click();
        SearchEdit->setFocus();
    }
    updateCount();
}

void TUserListForm::Sketter1Click(bool fromPanel)
{
    // From the side panel the text comes from the panel's "LastInputStr", not from SearchEdit.
    const QString text =
            fromPanel ? RegReadString(QStringLiteral("LastInputStr")) : SearchEdit->text();
    // An empty text leaves both the filter and the stored search unchanged.
    if (!text.isEmpty()) {
        setFilter(UserSearchFilter(text));
        // The stored text is what the next "Filter ..." choice fills in.
        RegWriteString(QStringLiteral("UserSearchStr"), text);
    }
    updateCount();
}

void TUserListForm::GridTitleClick(int column)
{
    const QString field = model()->fieldName(column);
    // Columns without a field name do not change the sort order.
    if (Dataset *ds = userListUserTable(); ds && !field.isEmpty())
        ds->setOrderFields(field);
}

void TUserListForm::Brukertilgang1Click()
{
    // The rights window opens only for a holder of the "users" admin right, and only when a row is
    // current.
    if (HasAdminRight(QStringLiteral("users")) && hasRow())
        ShowUserAccess(false);
}

void TUserListForm::ByttBruker1Click()
{
    if (!HasAdminRight(QStringLiteral("users")) || !hasRow())
        return;
    // The main window is refreshed only after a successful change of user and only if it exists.
    if (ChangeUserFromCurrentRow() && MainForm6)
        MainForm6->FormShow();
    updateCount();
}

void TUserListForm::openCard()
{
    ShowUserData(false);
}

void TUserListForm::Image1Click()
{
    QString code = QStringLiteral("ESP");
    // Administrators get "ESP-114-125-150"; the numbers after the letters match the 114, 125 and
    // 150 cases of runPanelCommand.
    if (HasAdminRight(QStringLiteral("users")))
        code += QStringLiteral("-114-125-150");
    // BuildMenuPanel's result is the command number that runPanelCommand acts on.
    runPanelCommand(BuildMenuPanel(0, 0, QStringLiteral("Personal"), code, this));
}

void TUserListForm::runPanelCommand(int number)
{
    // Numbers without a case here do nothing.
    switch (number) {
    case 1:
        Ny1Click();
        break;
    case 2:
        Rediger1Click();
        break;
    case 3:
        Sketter1Click(true);
        break;
    case 4:
        Slett1Click();
        break;
    case 7:
        // The layout and title are set as globals before RunPrintJob, which prints with them.
        PrintLayoutProc = PrintEmployeeList;
        PrintTitle = QStringLiteral("Ansattliste");
        RunPrintJob();
        break;
    case 9:
        close();
        break;
    case 13:
        Oppdater1Click();
        // The refresh is followed by a new count, so the label matches the reloaded rows.
        updateCount();
        break;
    case 114:
        Brukertilgang1Click();
        break;
    case 125:
        ShowGroups();
        break;
    case 150:
        ShowSelectUser();
        break;
    default:
        break;
    }
}

void ShowUserList(bool modal)
{
    if (!DatabaseModule)
        return;
    // The list is created once and reused. Its delete-at-quit hook clears the global, so a later
    // call never reaches a freed window.
    if (!UserListForm) {
        UserListForm = new TUserListForm;
        DeleteAtQuit(UserListForm, [] { UserListForm = nullptr; });
    }
    ShowKeptWindow(UserListForm, modal);
}
