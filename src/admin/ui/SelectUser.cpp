/*
 * Changes the logged-on user. TSelectUserForm lists user names in a read-only query that is reread
 * on each show. Typing selects the first name that starts with the typed text, and a double-click
 * changes user through ChangeToChosenUser. That function asks for the target user's password and
 * tries it, unless the current user holds the user-admin right. It then changes user through
 * SharedListView::followChangeOfUser and reapplies rights to the open windows. RunSelectUser shows
 * the picker modally, and InstallSelectUser registers it as the switch-user hook.
 */
#include "admin/ui/SelectUser.h"

#include "admin/UserList.h"
#include "core/DataUnit.h"
#include "core/DatasetRights.h"
#include "core/DesktopLook.h"
#include "core/MainUnit.h"
#include "core/ProgramLog.h"
#include "core/StatementExemptions.h"
#include "core/ui/BvWindow.h"
#include "core/ui/CaptionPanel.h"
#include "core/ui/SharedListView.h"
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

    // A child of the form; its connection is set here and again on every show.
    m_names = new Dataset(Dataset::Kind::Query, this);
    m_names->setObjectName(QStringLiteral("SelectUserNames"));
    if (DatabaseModule)
        m_names->setDatabase(DatabaseModule->MyConnection);
    m_names->setReadOnly(true);
    Grid = new QTableView(frame.body);
    Grid->setObjectName(QStringLiteral("DBGrid1"));
    Grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    Grid->setSelectionMode(QAbstractItemView::SingleSelection);
    Grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Grid->verticalHeader()->hide();
    Grid->horizontalHeader()->setStretchLastSection(true);
    m_model = new DatasetModel(m_names, this);
    m_model->setEditable(false);
    m_model->setColumns({QStringLiteral("realname")});
    // The people's names, as the employee list heads them.
    m_model->setColumnTitle(0, QStringLiteral("Navn"));
    Grid->setModel(m_model);
    connect(Grid, &QTableView::doubleClicked, this, [this](const QModelIndex &index) {
        // Grid rows count from 0 and record numbers from 1: row 0 is record 1.
        if (index.isValid() && m_names->isActive())
            m_names->setRecNo(index.row() + 1);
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
    // Read on every show, so a user added since is listed too; the connection follows a new
    // log-on.
    m_names->close();
    if (DatabaseModule) {
        m_names->setDatabase(DatabaseModule->MyConnection);
        m_names->setSql(SwitchUserNamesSql(DatabaseModule->UserTable->filterSql()));
        // The names to log on as are shown to whoever may change user, as at the log-on.
        m_names->setStatementExemption(&Exempt::LogOn);
        const bool reporting = m_names->reportErrors();
        // The dataset's own error reporting is off for this open and then restored; a failed open
        // is only logged, and the list stays closed, so typing and double-clicks do nothing.
        m_names->setReportErrors(false);
        if (const Result r = m_names->open(); !r)
            LogLine(QStringLiteral("SQLERROR: ") + m_names->sql() + QStringLiteral(": ") +
                    r.detail());
        m_names->setReportErrors(reporting);
    }
    SearchEdit->clear();
    SearchEdit->setFocus();
}

void TSelectUserForm::SearchEditChange(const QString &text)
{
    if (!m_names->isActive())
        return;
    // A negative row means that no name starts with the text; the selection is then left where it
    // was.
    const int row = FindRowByPrefix(m_names, QStringLiteral("realname"), text);
    if (row < 0)
        return;
    m_names->setRecNo(row + 1);
    Grid->selectRow(row);
}

void TSelectUserForm::GridDblClick()
{
    if (!m_names->isActive() || m_names->isEmpty())
        return;
    if (!ChangeToChosenUser(m_names->fieldByName(QStringLiteral("id")).asInteger(),
                            m_names->fieldByName(QStringLiteral("realname")).asString(),
                            m_names->fieldByName(QStringLiteral("username")).asString()))
        return;
    // Set only after a change that succeeded, so closing the picker otherwise makes RunSelectUser
    // return false.
    m_chosen = true;
    close();
}

// The change of user, and the open windows showing at once what the new user may do: each
// list its rows for the new user, under its own filter worked out for him.
static bool changeToUser(int id)
{
    // When the change fails, rights are not reapplied and false is returned.
    if (!SharedListView::followChangeOfUser([id] { return ChangeToUserId(id); }))
        return false;
    ApplyRightsToOpenWindows();
    return true;
}

bool ChangeToChosenUser(int id, const QString &realName, const QString &userName)
{
    // Ids of zero or below are refused without a prompt.
    if (!DatabaseModule || id <= 0)
        return false;
    // A row being edited refuses the change (with its message) before any password is asked.
    if (AnyDatasetEditing(*DatabaseModule))
        return changeToUser(id);
    // A holder of the user-admin right changes user without any password.
    if (!HoldsUserAdminRight()) {
        QString password;
        if (!Prompt::inputText(QStringLiteral("Bytt bruker"),
                               QStringLiteral("Passord for ") + realName + QLatin1Char(':'),
                               password, true))
            return false;
        // The password is tried for the target user name; on failure its message is shown and
        // nothing changes.
        const Result r = TrialLogon(userName, password);
        if (!r) {
            Prompt::message(r.message(), QString(), MessageKind::Error);
            return false;
        }
    }
    return changeToUser(id);
}

bool ChangeUserFromCurrentRow()
{
    Dataset *users = DatabaseModule ? DatabaseModule->UserTable : nullptr;
    // No active, non-empty user table means no current row, so there is no change.
    if (!users || !users->isActive() || users->isEmpty())
        return false;
    return ChangeToChosenUser(users->fieldByName(QStringLiteral("id")).asInteger(),
                              users->fieldByName(QStringLiteral("realname")).asString(),
                              users->fieldByName(QStringLiteral("username")).asString());
}

bool RunSelectUser()
{
    // Without a database module the picker is not shown.
    if (!DatabaseModule)
        return false;
    TSelectUserForm form;
    form.showModal();
    // The form's flag is read before the form goes out of scope.
    return form.userChosen();
}

void InstallSelectUser()
{
    SetSwitchUserHook(RunSelectUser);
}
