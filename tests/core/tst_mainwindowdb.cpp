/*
 * Qt Test cases that run the main window's database-facing routines against a test server. The
 * password cases create a throwaway server account through an admin connection, log on with it and
 * change the password through the menu or ChangeOwnPassword. They then check the prompt messages,
 * the logon globals, the scrambled settings entry and which password the server accepts. The
 * last-record cases set a dataset filter and a Last...Id global, call LocateLastRecord, and check
 * the row it lands on and the filter it leaves. Several cases reset the globals they changed,
 * since globals outlive a single test function.
 */
#include "DataModuleFixture.h"
#include "NextModal.h"
#include "ScriptedPrompt.h"
#include "ServerLog.h"
#include "TempSettings.h"
#include "TestDatabase.h"

#include "core/AccessRights.h"
#include "core/BasicRoutines.h"
#include "core/DataUnit.h"
#include "core/LogonState.h"
#include "core/MainUnit.h"
#include "core/ProgramLog.h"
#include "core/SettingsStore.h"
#include "core/WindowUnit.h"
#include "platform/Dataset.h"
#include "platform/DbConnection.h"
#include "shell/MainUnit.h"
#include "shell/WindowUnit.h"
#include "trade/ui/OrderData.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QtTest>

// The main window's work that reaches the database: the own password on a real account,
// and the last-opened records found again in their datasets.
class TestMainWindowDb : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void ownPasswordOnTheServer();
    void ownPasswordFailureIsReported();
    void lastOrderHiddenByTheFilterIsFound();
    void lastRecordThatIsGoneLeavesTheFilterEmpty();
    void lastRegistrationWithinTheUsersReach();
    void lastContactAndDocument();
    void lastOpenedRowOpensTheRecord();

private:
    bool makeAccount(const QString &account, const QString &password, QString *error);
    void dropAccount(const QString &account);
};

// Drops any account of the same name before creating it, so a leftover from an earlier run cannot
// make CREATE USER fail. Because of &&, the create runs only after the drop succeeded. The error
// text is written only when the caller passed a non-null pointer.
bool TestMainWindowDb::makeAccount(const QString &account, const QString &password, QString *error)
{
    // The connection name carries the account name, so the cleanup loop in ownPasswordOnTheServer
    // also removes this admin connection.
    QSqlDatabase admin = TestDatabase::openAdminConnection(QStringLiteral("pw_admin_") + account);
    QSqlQuery q(admin);
    const QString user = QStringLiteral("'%1'@'localhost'").arg(account);
    const bool ok = q.exec(QStringLiteral("DROP USER IF EXISTS ") + user) &&
            q.exec(QStringLiteral("CREATE USER %1 IDENTIFIED BY '%2'").arg(user, password));
    if (!ok && error)
        *error = q.lastError().text();
    admin.close();
    return ok;
}

// The result of the drop is ignored; this is cleanup only.
void TestMainWindowDb::dropAccount(const QString &account)
{
    QSqlDatabase admin = TestDatabase::openAdminConnection(QStringLiteral("pw_drop_") + account);
    QSqlQuery q(admin);
    q.exec(QStringLiteral("DROP USER IF EXISTS '%1'@'localhost'").arg(account));
    admin.close();
}

// Opens a named connection over the test server's socket. The returned Result tests as a bool and
// carries detail() text for the failure message.
static Result connectAs(const QString &name, const QString &user, const QString &password)
{
    DbConnection::Settings settings;
    settings.server = TestDatabase::socketPath();
    settings.user = user;
    settings.password = password;
    return DbConnection::open(name, settings);
}

void TestMainWindowDb::ownPasswordOnTheServer()
{
    TestDatabase database;
    QVERIFY2(database.isValid(), qPrintable(database.error()));
    TempSettings settings;
    ScriptedPrompt prompt;
    // Verbose logging is switched on so the log can later be searched for the new password.
    LoggingOn = true;
    VerboseLog = true;
    LogLines.clear();
    CloudLogonActive = false;
    // The account name is tied to this test database's name, and every connection name below
    // contains it.
    const QString account = QStringLiteral("pw_") + database.name();
    QString error;
    QVERIFY2(makeAccount(account, QStringLiteral("gammelt1"), &error), qPrintable(error));

    const QString connection = QStringLiteral("pw_user_") + account;
    const Result opened = connectAs(connection, account, QStringLiteral("gammelt1"));
    QVERIFY2(opened, qPrintable(opened.detail()));
    {
        // The module wraps the connection connectAs already opened; false asks Qt not to open it
        // again.
        TDatabaseModule module(QSqlDatabase::database(connection, false));
        LogonUserName = account;
        LogonPassword = QStringLiteral("gammelt1");
        // The stored user and scrambled password must be rewritten by the change, so they are
        // seeded with the old values.
        RegSetSection(QStringLiteral("RAVLO_SQL"));
        RegWriteString(QStringLiteral("Username"), account);
        RegWriteString(QStringLiteral("Password"), ScramblePassword(LogonPassword));
        RegDefaultSection();

        // Quotes and backslashes are part of the password, not of the statement.
        const QString fresh = QStringLiteral("ny'tt\\pass");
        // The same new password is queued for both of the prompt's input requests.
        prompt.inputAnswers = {fresh, fresh};
        TMainForm6 main;
        // The menu command is expected to change the password, as the three checks after it show.
        main.runMenuCommand(144);
        QCOMPARE(prompt.messages, QStringList {QStringLiteral("Passordet er endret.")});
        QCOMPARE(LogonPassword, fresh);
        RegSetSection(QStringLiteral("RAVLO_SQL"));
        QCOMPARE(UnscramblePassword(RegReadString(QStringLiteral("Password"))), fresh);
        RegDefaultSection();

        // Even with verbose logging, no log line may contain the new password.
        for (const QString &line : std::as_const(LogLines))
            QVERIFY2(!line.contains(QLatin1String("ny'tt")), qPrintable(line));

        const QString check = QStringLiteral("pw_check_") + account;
        // The server must now accept the new password and refuse the old one.
        const Result withNew = connectAs(check, account, fresh);
        QVERIFY2(withNew, qPrintable(withNew.detail()));
        QSqlDatabase::database(check, false).close();
        // A distinct name is used because the "check" connection name is still registered.
        QVERIFY(!connectAs(check + QStringLiteral("_old"), account, QStringLiteral("gammelt1")));
    }
    // The module's scope has ended, so no handle remains when every connection whose name contains
    // the account is removed: the admin, user, check and check_old ones.
    QSqlDatabase::database(connection, false).close();
    for (const QString &name : QSqlDatabase::connectionNames()) {
        if (name.contains(account))
            QSqlDatabase::removeDatabase(name);
    }
    dropAccount(account);
    LoggingOn = VerboseLog = false;
    LogonUserName.clear();
    LogonPassword.clear();
}

// With the connection closed, the change cannot reach the server. The failure message must show,
// and both the global and the stored password must keep the old value.
void TestMainWindowDb::ownPasswordFailureIsReported()
{
    TestDatabase database;
    QVERIFY2(database.isValid(), qPrintable(database.error()));
    TempSettings settings;
    ScriptedPrompt prompt;
    CloudLogonActive = false;
    QSqlDatabase db = database.db();
    TDatabaseModule module(db);
    LogonUserName = QStringLiteral("root");
    LogonPassword = QStringLiteral("gammelt");
    RegSetSection(QStringLiteral("RAVLO_SQL"));
    RegWriteString(QStringLiteral("Username"), LogonUserName);
    RegWriteString(QStringLiteral("Password"), ScramblePassword(LogonPassword));
    RegDefaultSection();
    // The connection is gone: the server never answers.
    module.MyConnection.close();
    prompt.inputAnswers = {QStringLiteral("nytt1"), QStringLiteral("nytt1")};
    ChangeOwnPassword();
    QCOMPARE(prompt.messages, QStringList {QStringLiteral("Passordet ble ikke endret.")});
    QCOMPARE(LogonPassword, QStringLiteral("gammelt"));
    RegSetSection(QStringLiteral("RAVLO_SQL"));
    QCOMPARE(UnscramblePassword(RegReadString(QStringLiteral("Password"))),
             QStringLiteral("gammelt"));
    RegDefaultSection();
    LogonUserName.clear();
    LogonPassword.clear();
}

// The filter hides order 2. Locating order 1 succeeds under the filter and leaves it in place.
// Locating order 2 must clear the filter before the row can be found.
void TestMainWindowDb::lastOrderHiddenByTheFilterIsFound()
{
    DataModuleFixture f;
    QVERIFY2(f.isValid(), qPrintable(f.error()));
    Dataset *orders = f.module()->OrderTable;
    orders->setFilterSql(QStringLiteral("id<>2"));
    QVERIFY(orders->open());
    LastOrderId = 1;
    QVERIFY(LocateLastRecord(LastRecordKind::Order));
    QCOMPARE(orders->fieldByName(QStringLiteral("id")).asInteger(), 1);
    // Found under the filter: the filter stays.
    QCOMPARE(orders->filterSql(), QStringLiteral("id<>2"));

    LastOrderId = 2;
    QVERIFY(LocateLastRecord(LastRecordKind::Order));
    QCOMPARE(orders->fieldByName(QStringLiteral("id")).asInteger(), 2);
    QVERIFY(orders->filterSql().isEmpty());
}

// Invoice 999 does not exist. The search returns false, but the filter it cleared stays empty and
// the dataset stays open.
void TestMainWindowDb::lastRecordThatIsGoneLeavesTheFilterEmpty()
{
    DataModuleFixture f;
    QVERIFY2(f.isValid(), qPrintable(f.error()));
    Dataset *invoices = f.module()->InvoiceTable;
    invoices->setFilterSql(QStringLiteral("id=1"));
    QVERIFY(invoices->open());
    LastInvoiceId = 999;
    QVERIFY(!LocateLastRecord(LastRecordKind::Invoice));
    QVERIFY(invoices->filterSql().isEmpty());
    QVERIFY(invoices->isActive());
}

// The last registration opened, outside the calendar's filter: found among the registrations
// the user may see, and not found when it is another user's he may not (the last opened may be
// an earlier user's, before a change of user).
void TestMainWindowDb::lastRegistrationWithinTheUsersReach()
{
    // Row 951 is made user 1's own with no rights for everyone else. Row 953 belongs to user 3 in
    // group 100 with no group or all rights, so user 1 in group 147 may not see it.
    DataModuleFixture f;
    QVERIFY2(f.isValid(), qPrintable(f.error()));
    Dataset *calendar = f.module()->CalendarTable;
    calendar->setFilterSql(QStringLiteral("id=952"));
    QVERIFY(calendar->open());
    // Håkon's own, and one of a group of his own he may not see.
    QVERIFY(f.exec(QStringLiteral("UPDATE calendar SET user=1, usergroup=147, rwx_all=0 WHERE "
                                  "id=951")));
    QVERIFY(f.exec(QStringLiteral("UPDATE calendar SET user=3, usergroup=100, rwx_group=0, "
                                  "rwx_all=0 WHERE id=953")));
    // Runs as a non-administrator; these values are restored to administrator with no rights at
    // the end.
    IsAdministrator = false;
    UserRights = EveryRightBut({});
    CurrentUserId = 1;
    CurrentGroupId = 147;
    // The reach is computed before locating; the filter left after each search must equal it,
    // whether the row was found or not.
    const QString reach = RowAccessFilter(QStringLiteral("calendar"), false);
    LastCalendarId = 951;
    QVERIFY(LocateLastRecord(LastRecordKind::Calendar));
    QCOMPARE(calendar->fieldByName(QStringLiteral("id")).asInteger(), 951);
    QCOMPARE(calendar->filterSql(), reach);
    LastCalendarId = 953;
    // 953 lies outside the reach, so the search fails and the current row is some other
    // registration.
    QVERIFY(!LocateLastRecord(LastRecordKind::Calendar));
    QCOMPARE(calendar->filterSql(), reach);
    QVERIFY(calendar->fieldByName(QStringLiteral("id")).asInteger() != 953);
    IsAdministrator = true;
    UserRights.clear();
}

void TestMainWindowDb::lastContactAndDocument()
{
    DataModuleFixture f;
    QVERIFY2(f.isValid(), qPrintable(f.error()));
    // Contacts are filtered by the ContactWhere global, and the query must be reopened to apply
    // it. Finding contact 3 empties ContactWhere.
    ContactWhere = QStringLiteral("contact.id<>3");
    f.module()->ReopenContactQuery();
    LastContactId = 3;
    QVERIFY(LocateLastRecord(LastRecordKind::Contact));
    QVERIFY(ContactWhere.isEmpty());
    QCOMPARE(f.module()->ContactQuery->fieldByName(QStringLiteral("id")).asInteger(), 3);

    // Both documents get rwx_all 7 so they are within reach of the current user.
    QVERIFY(f.exec(QStringLiteral("INSERT INTO document (id, user, usergroup, rwx_all, "
                                  "document_name, subject) VALUES (50, 1, 147, 7, 'notat.txt', "
                                  "'Notat om tavla')")));
    QVERIFY(f.exec(QStringLiteral("INSERT INTO document (id, user, usergroup, rwx_all, "
                                  "document_name, subject) VALUES (51, 1, 147, 7, 'bilde.png', "
                                  "'Tavla')")));
    // A memo is found by narrowing DocumentWhere to its exact id, which leaves a single row in the
    // query.
    LastMemoId = 50;
    QVERIFY(LocateLastRecord(LastRecordKind::Memo));
    QCOMPARE(DocumentWhere, QStringLiteral("document.id=50"));
    QCOMPARE(f.module()->DocumentQuery->recordCount(), 1);
    // A document is found by positioning the document query on its id.
    LastDocumentId = 51;
    QVERIFY(LocateLastRecord(LastRecordKind::Document));
    QCOMPARE(f.module()->DocumentQuery->fieldByName(QStringLiteral("id")).asInteger(), 51);
}

// The filter shows only order 1, while the last-opened order is 3, shown as "Ordre 5129".
void TestMainWindowDb::lastOpenedRowOpensTheRecord()
{
    DataModuleFixture f;
    QVERIFY2(f.isValid(), qPrintable(f.error()));
    Dataset *orders = f.module()->OrderTable;
    orders->setFilterSql(QStringLiteral("id=1"));
    QVERIFY(orders->open());
    LastOrderId = 3;
    LastOrderText = QStringLiteral("Ordre 5129");
    TWindowForm *form = EnsureWindowForm();
    // The callback runs once the form is shown modally. It checks the row's label and clicks the
    // row, and the click ends exec.
    onNextModal([form](QWidget *) {
        QCOMPARE(form->rowLabel(LastRecordKind::Order)->text(), QStringLiteral("Ordre 5129"));
        QTest::mouseClick(form->row(LastRecordKind::Order), Qt::LeftButton);
    });
    form->exec();
    // The click has located order 3, shown the order card and set the current order without any
    // prompt message.
    QCOMPARE(orders->fieldByName(QStringLiteral("id")).asInteger(), 3);
    // The order card shows the order.
    QVERIFY(OrderDataForm && OrderDataForm->isVisible());
    QCOMPARE(CurrentOrderId, 3);
    QVERIFY(f.prompt().messages.isEmpty());
    // Deletes the order card the click left visible.
    delete OrderDataForm;
}

// QTEST_MAIN provides main(). The .moc include is needed because the Q_OBJECT class is declared in
// this .cpp file.
QTEST_MAIN(TestMainWindowDb)
#include "tst_mainwindowdb.moc"
