#include "admin/ui/SelectUser.h"

#include "admin/UserList.h"
#include "core/DataUnit.h"
#include "core/DesktopLook.h"
#include "core/MainUnit.h"
#include "core/ui/CaptionPanel.h"
#include "core/ui/WindowPlacement.h"
#include "platform/Dataset.h"
#include "platform/DatasetModel.h"
#include "platform/Prompt.h"
#include "registers/CompanySelect.h"

#include <QBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QTableView>

TSelectUserForm::TSelectUserForm(QWidget *parent) : BvWindow(parent)
{
    setObjectName(QStringLiteral("SelectUserForm"));
    setWindowTitle(QStringLiteral("Bytt bruker"));
    const ClosableFrame frame = buildClosableFrame(this, 0, QStringLiteral("Bytt bruker"));
    MainPanel = frame.caption;
    auto *layout = new QVBoxLayout(frame.body);
    layout->setContentsMargins(0, 0, 0, 0);
    SearchPanel = new QWidget(frame.body);
    SearchPanel->setObjectName(QStringLiteral("SearchPanel"));
    SearchPanel->setAutoFillBackground(true);
    auto *strip = new QHBoxLayout(SearchPanel);
    SearchEdit = new QLineEdit(SearchPanel);
    SearchEdit->setObjectName(QStringLiteral("SearchEdit"));
    connect(SearchEdit, &QLineEdit::textEdited, this, &TSelectUserForm::SearchEditChange);
    strip->addWidget(SearchEdit);
    layout->addWidget(SearchPanel);

    Dataset *users = DatabaseModule ? DatabaseModule->UserTable : nullptr;
    Grid = new QTableView(frame.body);
    Grid->setObjectName(QStringLiteral("DBGrid1"));
    Grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    Grid->setSelectionMode(QAbstractItemView::SingleSelection);
    Grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Grid->verticalHeader()->hide();
    Grid->horizontalHeader()->setStretchLastSection(true);
    m_model = new DatasetModel(users, this);
    m_model->setEditable(false);
    m_model->setColumns({QStringLiteral("realname")});
    // The people's names, as the employee list heads them.
    m_model->setColumnTitle(0, QStringLiteral("Navn"));
    Grid->setModel(m_model);
    connect(Grid, &QTableView::doubleClicked, this, [this, users](const QModelIndex &index) {
        if (users && index.isValid())
            users->setRecNo(index.row() + 1);
        GridDblClick();
    });
    layout->addWidget(Grid, 1);
    resize(scaledPixels(360, this), scaledPixels(420, this));
}

void TSelectUserForm::formShow()
{
    PaintCaptionPanel(MainPanel);
    paintPanel(SearchPanel, DesktopColorDetailPanel);
    m_chosen = false;
    // Read again on every show, for a user who may read it: a user added since the table was
    // read is listed too. Without the right the list stays as the log-on read it.
    if (DatabaseModule) {
        Dataset *users = DatabaseModule->UserTable;
        if (!users->isActive())
            DatabaseModule->TableOpen(users, false, false);
        else if (HasReadRight(TDatabaseModule::TableArea(users)))
            DatabaseModule->TableOpen(users, true, false);
    }
    SearchEdit->clear();
    SearchEdit->setFocus();
}

void TSelectUserForm::SearchEditChange(const QString &text)
{
    Dataset *users = DatabaseModule ? DatabaseModule->UserTable : nullptr;
    if (!users || !users->isActive())
        return;
    const int row = FindRowByPrefix(users, QStringLiteral("realname"), text);
    if (row < 0)
        return;
    users->setRecNo(row + 1);
    Grid->selectRow(row);
}

void TSelectUserForm::GridDblClick()
{
    if (!ChangeUserFromCurrentRow())
        return;
    m_chosen = true;
    close();
}

bool ChangeUserFromCurrentRow()
{
    Dataset *users = DatabaseModule ? DatabaseModule->UserTable : nullptr;
    if (!users || !users->isActive() || users->isEmpty())
        return false;
    if (!HoldsUserAdminRight()) {
        QString password;
        const QString name = users->fieldByName(QStringLiteral("realname")).asString();
        if (!Prompt::inputText(QStringLiteral("Bytt bruker"),
                               QStringLiteral("Passord for ") + name + QLatin1Char(':'), password,
                               true))
            return false;
        const Result r =
                TrialLogon(users->fieldByName(QStringLiteral("username")).asString(), password);
        if (!r) {
            Prompt::message(r.message(), QString(), MessageKind::Error);
            return false;
        }
    }
    ChangeToUserRow(users);
    return true;
}

bool RunSelectUser()
{
    if (!DatabaseModule)
        return false;
    TSelectUserForm form;
    form.showModal();
    return form.userChosen();
}

void InstallSelectUser()
{
    SetSwitchUserHook(RunSelectUser);
}
