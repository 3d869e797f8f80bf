/*
 * Exercises the employee list, the change of user, the user picker and the persons picker against
 * a seeded database, with a main window logged on through LogOnForChangeOfUser in init. Most tests
 * set the global log-on state directly (UserRights, CurrentUserId, CurrentGroupId,
 * LoggedOnUserName, IsAdministrator). They then act through the list, ChangeUserFromCurrentRow or
 * ShowSelectUser, and compare those globals, the tray's company label and the visible module
 * panels. Modal pickers are driven with runOnNextModal, which hands the dialog to a callback while
 * the call that showed it is still running. cleanup deletes the global forms, clears the switch
 * hook and connection globals, and drops the server account named in m_account, if any.
 */
#include "ChangeOfUser.h"
#include "DataModuleFixture.h"
#include "NextModal.h"
#include "TestDatabase.h"

#include "admin/UserAccess.h"
#include "admin/UserList.h"
#include "admin/ui/PersonsSelect.h"
#include "admin/ui/SelectUser.h"
#include "admin/ui/UserAccess.h"
#include "admin/ui/UserData.h"
#include "admin/ui/UserList.h"
#include "core/DataUnit.h"
#include "core/LogonState.h"
#include "core/MainUnit.h"
#include "core/SettingsStore.h"
#include "core/ui/CaptionPanel.h"
#include "core/ui/CardParts.h"
#include "documents/ui/TrayUnit.h"
#include "platform/Dataset.h"
#include "platform/ui/DbControls.h"
#include "registers/ui/CompanyData.h"
#include "registers/ui/CompanyList.h"
#include "shell/MainUnit.h"
#include "trade/ui/ItemsGrid.h"
#include "trade/ui/ItemsList.h"
#include "trade/ui/OrderData.h"
#include "trade/ui/OrderList.h"
#include "trade/ui/TradeCard.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRandomGenerator>
#include <QSqlError>
#include <QSqlQuery>
#include <QTableView>
#include <QToolButton>
#include <QtTest>

// The employee list, the change of user and the person picker on the seed's users (Håkon in
// group 147 holding every area, Ingrid and Ørjan in group 100 holding less).
class TestUserList : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void pickerHeadedAndComplete();

    void listCountsFiltersAndSetsAdministrator();
    void firstOpenShowsEveryEmployee_data();
    void firstOpenShowsEveryEmployee();
    void searchMatchesLiterally();
    void changeOfUser_data();
    void changeOfUser();
    void pickerListsTheNewGroupAndChanges();
    void changeOfUserReopensOpenWindows_data();
    void changeOfUserReopensOpenWindows();
    void changeOfUserShowsNewRights_data();
    void changeOfUserShowsNewRights();
    void changeOfUserWaitsForEdits();
    void pickerForEveryUser_data();
    void pickerForEveryUser();
    void personsPicker_data();
    void personsPicker();
    void personsPickerLeftByItsPicture();

private:
    // The component names of the main window's module panels that are not hidden, in MainModules
    // order.
    QStringList visiblePanels() const;
    // The realname of every row UserTable has loaded, in dataset order, not just the current row.
    QStringList listedNames();
    // The names the user picker lists (it is opened and closed again).
    QStringList pickerNames();
    // The stored parameter text of a users row, read by SQL.
    QString rightsOf(int id);

    std::unique_ptr<DataModuleFixture> f;
    // The logged-on main window; cleanup resets it and clears the global MainForm6 pointer, which
    // refers to the same window.
    std::unique_ptr<TMainForm6> m_main;
    TDatabaseModule *m = nullptr;
    // At most one server account per test; cleanup drops it when set.
    QString m_account;
};

void TestUserList::init()
{
    f = std::make_unique<DataModuleFixture>();
    QVERIFY2(f->isValid(), qPrintable(f->error()));
    m = f->module();
    // Logs on and returns the main window; a null result fails init.
    m_main = LogOnForChangeOfUser(*f);
    QVERIFY(m_main);
}

void TestUserList::cleanup()
{
    // Each global form is deleted so the next test builds its own.
    delete UserListForm;
    delete CompanyDataForm;
    delete CompanyListForm;
    delete OrderDataForm;
    delete OrderListForm;
    delete ItemsListForm;
    CloseUserData();
    CloseUserAccess();
    m_main.reset();
    MainForm6 = nullptr;
    // An empty hook replaces the one the log-on installed.
    SetSwitchUserHook({});
    if (!m_account.isEmpty()) {
        QSqlQuery q(f->db());
        // Dropped over the fixture's own connection, under the host part '%'.
        q.exec(QStringLiteral("DROP USER IF EXISTS '") + m_account + QStringLiteral("'@'%'"));
        m_account.clear();
    }
    // The server and database globals are cleared along with the fixture they name.
    DatabaseServer.clear();
    DatabaseName.clear();
    m = nullptr;
    f.reset();
}

QString TestUserList::rightsOf(int id)
{
    return f->scalar(QStringLiteral("SELECT CAST(parameter AS CHAR) FROM users WHERE id=") +
                     QString::number(id))
            .toString();
}

QStringList TestUserList::visiblePanels() const
{
    QStringList shown;
    for (const MainModuleInfo &info : MainModules()) {
        if (!m_main->modulePanel(info.module)->isHidden())
            shown << info.component;
    }
    return shown;
}

QStringList TestUserList::listedNames()
{
    QStringList names;
    Dataset *ds = m->UserTable;
    const int count = ds->recordCount();
    // The column index is looked up once and reused for every row.
    const int index = ds->fieldByName(QStringLiteral("realname")).index();
    for (int row = 0; row < count; ++row)
        names << ds->valueAt(row, index).toString();
    return names;
}

// The names the picker's grid shows, top to bottom.
static QStringList pickerRows(TSelectUserForm *picker)
{
    QStringList shown;
    QAbstractItemModel *model = picker->Grid->model();
    for (int row = 0; row < model->rowCount(); ++row)
        shown << model->index(row, 0).data().toString();
    return shown;
}

QStringList TestUserList::pickerNames()
{
    QStringList shown;
    // The callback copies the rows and closes the picker, which lets ShowSelectUser return.
    runOnNextModal([&shown](QWidget *modal) {
        auto *picker = qobject_cast<TSelectUserForm *>(modal);
        QVERIFY(picker);
        shown = pickerRows(picker);
        picker->close();
    });
    ShowSelectUser();
    return shown;
}

void TestUserList::listCountsFiltersAndSetsAdministrator()
{
    // Row 3's rights, which hold nothing on users.
    UserRights = rightsOf(3);
    QVERIFY(f->exec(QStringLiteral("UPDATE users SET activ=0 WHERE id=3")));
    // Ørjan holds nothing on users: the list refuses them once, reads none of them and grants
    // nothing.
    m->UserTable->close();
    ShowUserList(false);
    QVERIFY(UserListForm && UserListForm->isVisible());
    QVERIFY(!IsAdministrator);
    QVERIFY(!m->UserTable->isActive());
    // The refusal is reported once, and the table stays closed.
    QCOMPARE(f->prompt().messages,
             QStringList {QStringLiteral("Ingen tilgang til tabellen Brukere")});
    UserListForm->close();
    f->prompt().messages.clear();
    // With the rights on users but not their administration, the list opens administrator
    // mode.
    UserRights = QStringLiteral("users=RWDI;") + rightsOf(3);
    ShowUserList(false);
    TUserListForm *list = UserListForm;
    QVERIFY(list && list->isVisible());
    QVERIFY(IsAdministrator);
    QVERIFY(HasRight(QStringLiteral("accounts"), QStringLiteral("W")));
    // "Aktive": the active employees of every group, not the log-on's group 147 alone.
    QTRY_COMPARE(list->InfoLabel->text(), QStringLiteral("2 ansatte"));
    QCOMPARE(list->ComboBox1->currentText(), QStringLiteral("Aktive"));
    // Index 0 lists all three users, including the deactivated row 3.
    list->ComboBox1CloseUp(0);
    QTRY_COMPARE(list->InfoLabel->text(), QStringLiteral("3 ansatte"));
    // Index 3 lists only row 3, the inactive one.
    list->ComboBox1CloseUp(3);
    QCOMPARE(listedNames(), QStringList {"Ørjan Bøe"});
    QTRY_COMPARE(list->InfoLabel->text(), QStringLiteral("1 ansatt"));
    QVERIFY(!list->SearchEdit->isVisible());
    // The search text is stored before index 1 is chosen; choosing it shows the edit and filters
    // at once by that text, which matches only row 2.
    RegWriteString(QStringLiteral("UserSearchStr"), QStringLiteral("salg"));
    list->ComboBox1CloseUp(1);
    QVERIFY(list->SearchEdit->isVisible());
    QCOMPARE(listedNames(), QStringList {"Ingrid Løvås"});
    // Every keystroke filters; clearing the edit leaves the last filter.
    list->SearchEdit->clear();
    // Each key filters, and the text typed is written back to the stored setting.
    QTest::keyClicks(list->SearchEdit, QStringLiteral("mont"));
    QCOMPARE(listedNames(), QStringList {"Ørjan Bøe"});
    QCOMPARE(RegReadString(QStringLiteral("UserSearchStr")), QStringLiteral("mont"));
    // Clearing the edit leaves the last filter in place.
    list->SearchEdit->clear();
    QCOMPARE(listedNames(), QStringList {"Ørjan Bøe"});

    // A row stored under the list, as "Ny" and its card store it, is counted at once; one
    // taken away again likewise.
    list->ComboBox1CloseUp(0);
    QTRY_COMPARE(list->InfoLabel->text(), QStringLiteral("3 ansatte"));
    Dataset *users = m->UserTable;
    QVERIFY(users->append());
    users->fieldByName(QStringLiteral("realname")).setAsString(QStringLiteral("Nils Ny"));
    users->fieldByName(QStringLiteral("username")).setAsString(QStringLiteral("nilsny"));
    // A row appended and posted under the list shows in the count without the list being
    // refreshed.
    QVERIFY(users->post().ok());
    QCOMPARE(users->recordCount(), 4);
    QTRY_COMPARE(list->InfoLabel->text(), QStringLiteral("4 ansatte"));
    // Deleting asks a yes/no question; the queued answer confirms it.
    f->prompt().yesNoAnswers << true;
    QVERIFY(users->deleteRecord().ok());
    QTRY_COMPARE(list->InfoLabel->text(), QStringLiteral("3 ansatte"));

    QVERIFY(m->UserTable->locate(QStringLiteral("id"), 3));
    // The data card opens on the current row, and its caption carries id 3.
    list->Rediger1Click();
    QVERIFY(UserDataForm && UserDataForm->isVisible());
    QCOMPARE(UserDataForm->MainPanel->caption(), QStringLiteral("Brukerdata [3]"));
    list->Brukertilgang1Click();
    QVERIFY(UserAccessForm && UserAccessForm->isVisible());
    // Closing the list closes both windows it opened and leaves UserTable filtered on activ=1.
    list->close();
    QVERIFY(!UserDataForm);
    QVERIFY(!UserAccessForm);
    QCOMPARE(m->UserTable->filterSql(), QStringLiteral("activ=1"));
}

void TestUserList::firstOpenShowsEveryEmployee_data()
{
    QTest::addColumn<int>("logonGroup"); // the group whose users the log-on leaves listed
    QTest::newRow("logget på i gruppe 100") << 100;
    QTest::newRow("logget på i gruppe 147") << 147;
}

// The log-on leaves the users of its own group in the table; the list's first open shows what
// its filter box says, "Aktive", as every later open does.
void TestUserList::firstOpenShowsEveryEmployee()
{
    QFETCH(int, logonGroup);
    // The filter the log-on leaves: only the users of the log-on's group.
    m->UserTable->setFilterSql(QStringLiteral("defaultgroup=") + QString::number(logonGroup));
    m->TableOpen(m->UserTable, false, false);
    ShowUserList(false);
    TUserListForm *list = UserListForm;
    QCOMPARE(list->ComboBox1->currentText(), QStringLiteral("Aktive"));
    // Three users whichever group the log-on used, so the first open replaces the group filter.
    QTRY_COMPARE(list->InfoLabel->text(), QStringLiteral("3 ansatte"));
    QCOMPARE(listedNames().size(), 3);
    // Row 1 is reachable after the open whatever the log-on group, so the table is no longer held
    // to one group.
    QVERIFY(m->UserTable->locate(QStringLiteral("id"), 1));
    list->close();
    // A second open of the same window shows the same count.
    ShowUserList(false);
    QTRY_COMPARE(list->InfoLabel->text(), QStringLiteral("3 ansatte"));
    list->close();
}

void TestUserList::searchMatchesLiterally()
{
    // "\\\\" puts two backslashes in the SQL and MySQL stores one, and the doubled quote stores
    // one quote, so the title reads 50% O'Brien_ followed by a backslash.
    QVERIFY(f->exec(QStringLiteral("UPDATE users SET title='50% O''Brien_\\\\' WHERE id=2")));
    ShowUserList(false);
    TUserListForm *list = UserListForm;
    list->ComboBox1CloseUp(1);
    for (const QString &typed :
         {QStringLiteral("50%"), QStringLiteral("O'B"), QStringLiteral("n_\\")}) {
        list->SearchEdit->setText(typed);
        QCOMPARE(listedNames(), QStringList {"Ingrid Løvås"});
    }
    list->SearchEdit->setText(QStringLiteral("_"));
    QCOMPARE(listedNames(), QStringList {"Ingrid Løvås"});
    // "0_" would match "0%" in the title if _ were a wildcard; read literally it matches nothing.
    list->SearchEdit->setText(QStringLiteral("0_"));
    QCOMPARE(listedNames(), QStringList());
}

void TestUserList::changeOfUser_data()
{
    QTest::addColumn<int>("currentUser"); // whose rights the change starts from
    QTest::addColumn<bool>("account"); // Ingrid's row names an account of the server
    QTest::addColumn<QString>("typed"); // empty: no question expected
    QTest::addColumn<int>("companyId"); // Ingrid's companyid
    QTest::addColumn<bool>("changed");
    QTest::addColumn<QString>("message");
    // Row 1 holds the user-administration rights, so no password is asked; companyid 0 leaves
    // UserCompanyId at 1.
    QTest::newRow("user administrator") << 1 << false << "" << 0 << true << "";
    QTest::newRow("right password") << 3 << true << "riktig'\\1" << 5 << true << "";
    QTest::newRow("wrong password")
            << 3 << true << "feil" << 5 << false << "Feil passord eller brukernavn.";
    QTest::newRow("no account") << 3 << false << "riktig'\\1" << 5 << false
                                << "Feil passord eller brukernavn.";
    // The queued answer is a lone escape character, which is expected to end with no change and no
    // message.
    QTest::newRow("not given") << 3 << true << "\x1b" << 5 << false << "";
}

void TestUserList::changeOfUser()
{
    QFETCH(int, currentUser);
    QFETCH(bool, account);
    QFETCH(QString, typed);
    QFETCH(int, companyId);
    QFETCH(bool, changed);
    QFETCH(QString, message);

    // Base 36 of a value below 10^11 gives at most 8 characters after the "bvu" prefix.
    m_account = QStringLiteral("bvu") +
            QString::number(QRandomGenerator::global()->generate64() % 100000000000ULL, 36);
    // The server account is made only for rows that need it; m_account is set either way and
    // dropped in cleanup.
    if (account)
        QVERIFY(CreateServerAccount(f->db(), m_account, QStringLiteral("riktig'\\1")));
    QVERIFY(f->exec(QStringLiteral("UPDATE users SET username='") + m_account +
                    QStringLiteral("', companyid=") + QString::number(companyId) +
                    QStringLiteral(" WHERE id=2")));
    // The globals are set as if currentUser had logged on, with company 1 and administrator mode.
    LoggedOnUserName = f->scalar(QStringLiteral("SELECT username FROM users WHERE id=") +
                                 QString::number(currentUser))
                               .toString();
    UserRights = rightsOf(currentUser);
    CurrentUserId = currentUser;
    UserCompanyId = 1;
    IsAdministrator = true;
    // Shown again so the panels reflect currentUser's rights before the change.
    m_main->FormShow();
    const QStringList panelsBefore = visiblePanels();
    const QString labelBefore = m_main->TrayFrame1->CompanyLabel->text();

    // Cleared so row 2 can be located whatever group filter the log-on left.
    m->UserTable->setFilterSql(QString());
    QVERIFY(m->UserTable->locate(QStringLiteral("id"), 2));
    // An answer is queued only when a password question is expected.
    if (!typed.isEmpty())
        f->prompt().inputAnswers << typed;
    ShowUserList(false);
    UserListForm->ByttBruker1Click();

    QCOMPARE(f->prompt().messages, message.isEmpty() ? QStringList() : QStringList {message});
    // A refused or abandoned change leaves the user, the label, the panels and administrator mode
    // as they were.
    if (!changed) {
        QCOMPARE(CurrentUserId, currentUser);
        QCOMPARE(m_main->TrayFrame1->CompanyLabel->text(), labelBefore);
        QCOMPARE(visiblePanels(), panelsBefore);
        QVERIFY(IsAdministrator);
        return;
    }
    QCOMPARE(CurrentUserId, 2);
    QCOMPARE(CurrentGroupId, 100);
    QCOMPARE(UserInitials, QStringLiteral("IL"));
    QCOMPARE(LoggedOnUserName, m_account);
    // companyid 0 keeps the current company 1; 5 is taken over.
    QCOMPARE(UserCompanyId, companyId == 0 ? 1 : companyId);
    QVERIFY(!IsAdministrator);
    QCOMPARE(m_main->TrayFrame1->CompanyLabel->text(),
             QStringLiteral("Pålogget som : ") + m_account + QStringLiteral(" - Ingrid Løvås"));
    // Ingrid's panels: orders and offers, no deviations and no employees.
    QVERIFY(visiblePanels().contains(QStringLiteral("OrderPAnel")));
    QVERIFY(!visiblePanels().contains(QStringLiteral("DeviationPAnel")));
    QVERIFY(!visiblePanels().contains(QStringLiteral("UserPAnel")));
    // After the change, UserTable holds only the new user's group, 100.
    QCOMPARE(m->UserTable->filterSql(), QStringLiteral("defaultgroup=100"));
}

void TestUserList::pickerListsTheNewGroupAndChanges()
{
    // From Håkon (user administrator) to Ingrid without a password, then the picker shows
    // group 100; Ingrid holds no "A" on users and needs Ørjan's password, which his row does
    // not name an account for.
    QVERIFY(m->UserTable->locate(QStringLiteral("id"), 1));
    m->UserTable->setFilterSql(QString());
    QVERIFY(m->UserTable->locate(QStringLiteral("id"), 2));
    // Row 1's rights let the change to row 2 go through without a password.
    QVERIFY(ChangeUserFromCurrentRow());
    QCOMPARE(pickerNames(), (QStringList {"Ingrid Løvås", "Ørjan Bøe"}));

    // Whatever is typed is refused, since row 3 names no server account.
    f->prompt().inputAnswers << QStringLiteral("hva som helst");
    runOnNextModal([](QWidget *modal) {
        auto *picker = qobject_cast<TSelectUserForm *>(modal);
        QVERIFY(picker);
        picker->SearchEdit->setText(QStringLiteral("ør"));
        // Called directly, so the filter runs without relying on the edit's signal.
        picker->SearchEditChange(picker->SearchEdit->text());
        QCOMPARE(picker->names()->fieldByName(QStringLiteral("id")).asInteger(), 3);
        picker->GridDblClick();
        // Refused: the picker stays for another try.
        QVERIFY(picker->isVisible());
        picker->close();
    });
    // The picker was closed after the refusal, so ShowSelectUser reports no change.
    QVERIFY(!ShowSelectUser());
    QCOMPARE(CurrentUserId, 2);
    QCOMPARE(f->prompt().messages, QStringList {"Feil passord eller brukernavn."});

    // As a user administrator again, the picker's double-click changes at once.
    UserRights = rightsOf(1);
    runOnNextModal([](QWidget *modal) {
        auto *picker = qobject_cast<TSelectUserForm *>(modal);
        QVERIFY(picker);
        // Upper case "ØR" still finds row 3, so the search ignores case.
        picker->SearchEdit->setText(QStringLiteral("ØR"));
        picker->SearchEditChange(picker->SearchEdit->text());
        picker->GridDblClick();
    });
    // With rights that need no password, the double-click changes user and the picker reports it.
    QVERIFY(ShowSelectUser());
    QCOMPARE(CurrentUserId, 3);
    QCOMPARE(m_main->TrayFrame1->CompanyLabel->text(),
             QStringLiteral("Pålogget som : orjan - Ørjan Bøe"));
    // Row 3's rights show the deviations panel.
    QVERIFY(visiblePanels().contains(QStringLiteral("DeviationPAnel")));
}

void TestUserList::changeOfUserReopensOpenWindows_data()
{
    QTest::addColumn<QString>("window"); // open before the change
    QTest::addColumn<QString>("table"); // whose row the window shows, changed meanwhile
    QTest::addColumn<QString>("column");
    QTest::newRow("company card") << "company card"
                                  << "company"
                                  << "bankaccount";
    QTest::newRow("company list") << "company list"
                                  << "company"
                                  << "telefax";
    QTest::newRow("order card") << "order card"
                                << "orders"
                                << "subject";
    QTest::newRow("order card's lines") << "order card"
                                        << "items"
                                        << "producttext";
}

// The administrator opens a window, another workstation changes its row, and the
// administrator changes to Ørjan, who may only read: the window's rows are read again and
// may no longer be changed, as when Ørjan logs on himself; what he may not read is closed.
void TestUserList::changeOfUserReopensOpenWindows()
{
    QFETCH(QString, window);
    QFETCH(QString, table);
    QFETCH(QString, column);
    // Row 3 may only read these tables, so its change of user must turn the open windows
    // read-only.
    QVERIFY(f->exec(QStringLiteral("UPDATE users SET parameter='company=R;\r\norders=R;\r\n"
                                   "items=R;\r\ncontact=R;\r\n' WHERE id=3")));
    QWidget *shown = nullptr;
    if (window == QLatin1String("order card")) {
        m->OrderTable->setFilterSql(QStringLiteral("id=2"));
        m->TableOpen(m->OrderTable, false, false);
        ShowOrderDataForm();
        shown = OrderDataForm;
    } else {
        m->TableOpen(m->CompanyTable, false, false);
        QVERIFY(m->CompanyTable->locate(QStringLiteral("id"), 5));
        if (window == QLatin1String("company card")) {
            ShowCompanyDataForm();
            shown = CompanyDataForm;
        } else {
            shown = EnsureCompanyListForm();
            shown->show();
        }
    }
    QVERIFY(shown && shown->isVisible());
    // The dataset whose row the window shows; the order card's lines come from ItemsQuery.
    Dataset *ds = table == QLatin1String("company") ? m->CompanyTable
            : table == QLatin1String("orders")      ? m->OrderTable
                                                    : m->ItemsQuery;
    QVERIFY(ds->isActive() && !ds->isEmpty());
    // Writable under the administrator's rights before the change.
    QVERIFY(ds->canModify());
    const int id = ds->fieldByName(QStringLiteral("id")).asInteger();
    QVERIFY(id > 0);

    const QString otherName = QStringLiteral("userlist_workstation2");
    {
        // A second connection stands for another workstation; the new value and the id are bound,
        // while the table and column come from the test data, quoted with backticks.
        QSqlDatabase other = QSqlDatabase::cloneDatabase(f->db(), otherName);
        QVERIFY(other.open());
        QSqlQuery q(other);
        q.prepare(QStringLiteral("UPDATE `") + table + QStringLiteral("` SET `") + column +
                  QStringLiteral("`=? WHERE id=?"));
        q.addBindValue(QStringLiteral("Endret av stasjon 2"));
        q.addBindValue(id);
        QVERIFY2(q.exec(), qPrintable(q.lastError().text()));
        other.close();
    }
    // Removed after the scope has closed the clone.
    QSqlDatabase::removeDatabase(otherName);

    m->UserTable->setFilterSql(QString());
    QVERIFY(m->UserTable->locate(QStringLiteral("id"), 3));
    QVERIFY(ChangeUserFromCurrentRow());
    QCOMPARE(CurrentUserId, 3);
    QVERIFY(shown->isVisible());
    QVERIFY(ds->isActive());
    QCOMPARE(ds->fieldByName(QStringLiteral("id")).asInteger(), id);
    // The change read the row again, so the other workstation's value shows.
    QCOMPARE(ds->fieldByName(column).asString(), QStringLiteral("Endret av stasjon 2"));
    QVERIFY(ds->isReadOnly());
    QVERIFY(!ds->canModify());
    // The names of users, which Ørjan may not read, are gone from the look-ups; the
    // companies' are read again for him.
    QVERIFY(!m->UserQS->isActive());
    QVERIFY(!m->UserTable->isActive());
    // The company look-up may be closed; if it is open, it must be read-only.
    if (m->CompanyQS->isActive())
        QVERIFY(m->CompanyQS->isReadOnly());
    QVERIFY(f->prompt().messages.isEmpty());
}

void TestUserList::changeOfUserShowsNewRights_data()
{
    QTest::addColumn<QString>("window"); // open before the change, and not shown again
    QTest::addColumn<QString>("caption"); // right after the change
    QTest::newRow("order card") << "order card"
                                << "Ordredata (skrivebeskyttet) (varelinjer skrivebeskyttet)";
    QTest::newRow("order list") << "order list"
                                << "Ordre (skrivebeskyttet)";
    QTest::newRow("items list") << "items list"
                                << "Varetransaksjoner (skrivebeskyttet)";
    QTest::newRow("company card") << "company card"
                                  << "Firmadata [5]";
}

// The administrator has a card or list open and changes to Ørjan, who may only read: what
// the window worked out from the rights when it was shown follows at once, as if Ørjan had
// opened it himself, without the window being closed or shown again.
void TestUserList::changeOfUserShowsNewRights()
{
    QFETCH(QString, window);
    QFETCH(QString, caption);
    QVERIFY(f->exec(QStringLiteral("UPDATE users SET parameter='company=R;\r\norders=R;\r\n"
                                   "items=R;\r\ncontact=R;\r\n' WHERE id=3")));
    CaptionPanel *shownCaption = nullptr;
    if (window == QLatin1String("company card")) {
        m->TableOpen(m->CompanyTable, false, false);
        QVERIFY(m->CompanyTable->locate(QStringLiteral("id"), 5));
        ShowCompanyDataForm();
        QVERIFY(CompanyDataForm && CompanyDataForm->isVisible());
        shownCaption = CompanyDataForm->MainPanel;
    } else {
        m->OrderTable->setFilterSql(QStringLiteral("id=2"));
        m->TableOpen(m->OrderTable, false, false);
        if (window == QLatin1String("items list")) {
            ShowItemsListWhere(QStringLiteral("orderid=2"), false);
            QVERIFY(ItemsListForm && ItemsListForm->isVisible());
            shownCaption = ItemsListForm->MainPanel;
        } else if (window == QLatin1String("order card")) {
            ShowOrderDataForm();
            QVERIFY(OrderDataForm && OrderDataForm->isVisible());
            // Before the change both panels are enabled and the lines are editable.
            QVERIFY(OrderDataForm->StdPanel->isEnabled());
            QVERIFY(OrderDataForm->ExtPanel->isEnabled());
            QVERIFY(!OrderDataForm->findChild<TItemsGrid *>()->linesReadOnly());
            shownCaption = OrderDataForm->MainPanel;
        } else {
            EnsureOrderListForm()->show();
            QVERIFY(OrderListForm->isVisible());
            QVERIFY(!OrderListForm->Colorimage->isHidden());
            shownCaption = OrderListForm->MainPanel;
        }
    }
    // No read-only marker in the caption while the administrator's rights hold.
    QVERIFY(!shownCaption->caption().contains(QStringLiteral("skrivebeskyttet")));

    m->UserTable->setFilterSql(QString());
    QVERIFY(m->UserTable->locate(QStringLiteral("id"), 3));
    QVERIFY(ChangeUserFromCurrentRow());
    QCOMPARE(CurrentUserId, 3);
    // The caption is updated without the window being shown again.
    QCOMPARE(shownCaption->caption(), caption);
    if (window == QLatin1String("order card")) {
        QVERIFY(!OrderDataForm->StdPanel->isEnabled());
        QVERIFY(!OrderDataForm->ExtPanel->isEnabled());
        QVERIFY(OrderDataForm->findChild<TItemsGrid *>()->linesReadOnly());
    } else if (window == QLatin1String("order list")) {
        // The administrator's colour picture goes with the right it needs.
        QVERIFY(OrderListForm->Colorimage->isHidden());
    } else if (window == QLatin1String("company card")) {
        const QList<DbEdit *> fields = CompanyDataForm->findChildren<DbEdit *>();
        QVERIFY(!fields.isEmpty());
        // Every data edit on the company card turns read-only.
        for (const DbEdit *field : fields)
            QVERIFY2(field->isReadOnly(), qPrintable(field->objectName()));
    }
    QVERIFY(f->prompt().messages.isEmpty());
}

// A row being edited is neither saved under the new user's rights nor lost: the change waits.
void TestUserList::changeOfUserWaitsForEdits()
{
    m->TableOpen(m->CompanyTable, false, false);
    QVERIFY(m->CompanyTable->locate(QStringLiteral("id"), 5));
    // The row is put into edit with a changed fax number but not posted.
    QVERIFY(m->CompanyTable->edit());
    m->CompanyTable->fieldByName(QStringLiteral("telefax")).setAsString(QStringLiteral("55 00"));
    m->UserTable->setFilterSql(QString());
    QVERIFY(m->UserTable->locate(QStringLiteral("id"), 3));
    // Refused with one message; the current user stays 1 and the edit stays open.
    QVERIFY(!ChangeUserFromCurrentRow());
    QCOMPARE(CurrentUserId, 1);
    QCOMPARE(f->prompt().messages,
             QStringList {"Lagre eller avbryt endringene du holder på med før du bytter bruker."});
    QVERIFY(m->CompanyTable->isEditing());
    m->CompanyTable->cancel();
    // Once the edit is cancelled, the same change goes through.
    QVERIFY(ChangeUserFromCurrentRow());
    QCOMPARE(CurrentUserId, 3);
}

void TestUserList::pickerForEveryUser_data()
{
    QTest::addColumn<int>("rightsOf"); // whose rights text Ingrid holds
    QTest::addColumn<bool>("password"); // Ørjan's password is asked
    QTest::newRow("no right on users") << 2 << true;
    QTest::newRow("user administrator") << 1 << false;
}

// Ingrid (group 100) changes to Ørjan through the picker, with her own rights (nothing on
// users: the log-on left the user table closed) or an administrator's. The picker lists the
// group's names either way, and only the names: no password or rights text is read for it.
void TestUserList::pickerForEveryUser()
{
    QFETCH(int, rightsOf);
    QFETCH(bool, password);
    m_account = QStringLiteral("bvu") +
            QString::number(QRandomGenerator::global()->generate64() % 100000000000ULL, 36);
    // Row 3 is given a real server account so its password can be checked.
    QVERIFY(CreateServerAccount(f->db(), m_account, QStringLiteral("Ørjans passord")));
    QVERIFY(f->exec(QStringLiteral("UPDATE users SET username='") + m_account +
                    QStringLiteral("' WHERE id=3")));
    // The globals are set as if user 2 had logged on in group 100 holding rightsOf's rights.
    IsAdministrator = false;
    UserRights = this->rightsOf(rightsOf);
    CurrentUserId = 2;
    CurrentGroupId = 100;
    LoggedOnUserName = QStringLiteral("ingrid");
    m->UserTable->close();
    m->UserTable->setFilterSql(QStringLiteral("defaultgroup=100"));
    // UserTable is opened only with read rights on users, as the log-on does.
    if (HasReadRight(QStringLiteral("users")))
        m->TableOpen(m->UserTable, false, false);
    if (password)
        f->prompt().inputAnswers << QStringLiteral("Ørjans passord");

    QStringList shown;
    QStringList columns;
    runOnNextModal([&](QWidget *modal) {
        auto *picker = qobject_cast<TSelectUserForm *>(modal);
        QVERIFY(picker);
        shown = pickerRows(picker);
        // The picker's dataset holds only id, realname and username.
        columns = picker->names()->fieldNames();
        picker->SearchEdit->setText(QStringLiteral("ør"));
        picker->SearchEditChange(picker->SearchEdit->text());
        picker->GridDblClick();
    });
    QVERIFY(ShowSelectUser());
    QCOMPARE(shown, (QStringList {"Ingrid Løvås", "Ørjan Bøe"}));
    QCOMPARE(columns, (QStringList {"id", "realname", "username"}));
    QVERIFY2(f->prompt().messages.isEmpty(), qPrintable(f->prompt().messages.join('\n')));
    // When a password answer was queued, the change used it.
    QVERIFY(f->prompt().inputAnswers.isEmpty());
    QCOMPARE(CurrentUserId, 3);
    // UserRights now holds row 3's own text.
    QCOMPARE(UserRights, this->rightsOf(3));
    QCOMPARE(m_main->TrayFrame1->CompanyLabel->text(),
             QStringLiteral("Pålogget som : ") + m_account + QStringLiteral(" - Ørjan Bøe"));
}

// The picker heads its names as names and lists every user of the group, also one added
// after the user table was read.
void TestUserList::pickerHeadedAndComplete()
{
    QVERIFY(m->UserTable->locate(QStringLiteral("id"), 1));
    m->UserTable->setFilterSql(QString());
    QVERIFY(m->UserTable->locate(QStringLiteral("id"), 2));
    QVERIFY(ChangeUserFromCurrentRow());
    QCOMPARE(pickerNames(), (QStringList {"Ingrid Løvås", "Ørjan Bøe"}));
    // A user who may read the users table.
    UserRights = rightsOf(1);
    // A user inserted by SQL after UserTable was read.
    QVERIFY(f->exec(QStringLiteral("INSERT INTO users (username, realname, initials, "
                                   "defaultgroup, activ) VALUES ('kari', 'Kari Nes', 'KN', "
                                   "100, 1)")));
    QStringList shown;
    QString heading;
    runOnNextModal([&](QWidget *modal) {
        auto *picker = qobject_cast<TSelectUserForm *>(modal);
        QVERIFY(picker);
        heading = picker->Grid->model()->headerData(0, Qt::Horizontal).toString();
        shown = pickerRows(picker);
        picker->close();
    });
    // The picker was closed, so no change is reported.
    QVERIFY(!ShowSelectUser());
    QCOMPARE(heading, QStringLiteral("Navn"));
    // Sorted, since the test does not depend on the picker's order.
    shown.sort();
    QCOMPARE(shown, (QStringList {"Ingrid Løvås", "Kari Nes", "Ørjan Bøe"}));
}

void TestUserList::personsPicker_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<QStringList>("tick"); // initials ticked in the picker (toggled)
    QTest::addColumn<QStringList>("ticked"); // ticked when shown
    QTest::addColumn<QString>("after");
    QTest::newRow("whole initials only")
            << "HSX, IL" << QStringList() << QStringList {"IL"} << "IL, HSX";
    QTest::newRow("list order") << "IL, ØB" << QStringList {"HS"} << QStringList {"IL"}
                                << "HS, IL, ØB";
    // XY, ØB and KK are not listed, so nothing shows ticked; the newly ticked IL comes first and
    // the others keep their order.
    QTest::newRow("inactive and unknown kept")
            << "XY, ØB, KK" << QStringList {"IL"} << QStringList() << "IL, XY, ØB, KK";
    // Both listed initials are read despite the missing space; unticking both leaves an empty
    // text.
    QTest::newRow("untick") << "HS,IL" << QStringList {"HS", "IL"} << QStringList {"HS", "IL"}
                            << "";
}

void TestUserList::personsPicker()
{
    QFETCH(QString, before);
    QFETCH(QStringList, tick);
    QFETCH(QStringList, ticked);
    QFETCH(QString, after);
    // Ørjan has left: he is not listed, his initials stay in the text.
    QVERIFY(f->exec(QStringLiteral("UPDATE users SET activ=0 WHERE id=3")));
    QVERIFY(f->exec(QStringLiteral("UPDATE orders SET persons='") + before +
                    QStringLiteral("' WHERE id=1")));
    m->TableOpen(m->OrderTable, false, false);
    QVERIFY(m->OrderTable->locate(QStringLiteral("id"), 1));
    runOnNextModal([tick, ticked](QWidget *modal) {
        auto *picker = qobject_cast<TPersonsSelectForm *>(modal);
        QVERIFY(picker);
        QStringList shownTicked;
        QStringList items;
        for (int i = 0; i < picker->CheckList->count(); ++i) {
            QListWidgetItem *item = picker->CheckList->item(i);
            // The initials are the text before the first comma of each item.
            const QString initials = item->text().section(QLatin1Char(','), 0, 0);
            items << item->text();
            if (item->checkState() == Qt::Checked)
                shownTicked << initials;
            if (tick.contains(initials))
                item->setCheckState(item->checkState() == Qt::Checked ? Qt::Unchecked
                                                                      : Qt::Checked);
        }
        QCOMPARE(items, (QStringList {"HS, Håkon Sæther", "IL, Ingrid Løvås"}));
        QCOMPARE(shownTicked, ticked);
        // HentButton takes the ticks over into the row's persons field.
        QTest::mouseClick(picker->HentButton, Qt::LeftButton);
    });
    SelectPersons(m->OrderTable);
    QCOMPARE(m->OrderTable->fieldByName(QStringLiteral("persons")).asString(), after);
    // In edit, not saved.
    QVERIFY(m->OrderTable->isEditing());
    // The field is changed in edit, while the database still holds the old text.
    QCOMPARE(f->scalar(QStringLiteral("SELECT persons FROM orders WHERE id=1")).toString(), before);
    // After the picker, UserTable is left filtered on activ=1.
    QCOMPARE(m->UserTable->filterSql(), QStringLiteral("activ=1"));
    m->OrderTable->cancel();
}

void TestUserList::personsPickerLeftByItsPicture()
{
    QVERIFY(f->exec(QStringLiteral("UPDATE orders SET persons='IL' WHERE id=1")));
    m->TableOpen(m->OrderTable, false, false);
    QVERIFY(m->OrderTable->locate(QStringLiteral("id"), 1));
    runOnNextModal([](QWidget *modal) {
        auto *picker = qobject_cast<TPersonsSelectForm *>(modal);
        QVERIFY(picker);
        // The first item is ticked, and the picker is closed instead of confirmed with HentButton.
        picker->CheckList->item(0)->setCheckState(Qt::Checked);
        picker->close();
    });
    SelectPersons(m->OrderTable);
    QVERIFY(m->OrderTable->isEditing());
    // The persons text stays as it was, though the row is left in edit.
    QCOMPARE(m->OrderTable->fieldByName(QStringLiteral("persons")).asString(),
             QStringLiteral("IL"));
    m->OrderTable->cancel();
}

QTEST_MAIN(TestUserList)
#include "tst_userlist.moc"
