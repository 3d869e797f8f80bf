/*
 * Drives the user-access window against a seeded test database. Each test opens the window on a
 * users row through openOn, ticks or clears its CB_ check boxes, types a name or password, and
 * then checks the row's parameter text, password column and username as stored. Tests that make a
 * server account take its name from uniqueAccount, which records it in m_accounts. cleanup then
 * drops every recorded name over a separate admin connection before the fixture is released. init
 * must run first: it builds the fixture and opens the group and user tables that openOn locates
 * rows in.
 */
#include "DataModuleFixture.h"
#include "TestDatabase.h"

#include "admin/UserAccess.h"
#include "admin/ui/UserAccess.h"
#include "core/BasicRoutines.h"
#include "core/DataUnit.h"
#include "core/LogonState.h"
#include "core/ProgramLog.h"
#include "platform/Dataset.h"
#include "platform/DbConnection.h"
#include "platform/ui/DbControls.h"
#include "trade/ui/TradeCard.h"

#include <QCheckBox>
#include <QPushButton>
#include <QRandomGenerator>
#include <QSqlError>
#include <QSqlQuery>
#include <QToolButton>
#include <QtTest>

// "Brukertilgang" on the seed's users, and the database accounts it creates.
class TestUserAccess : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void boxesShowTheRow();
    void saveWritesTheBoxesAndKeptEntries();
    void cancelOnNewAndEditedRows();
    void rowChangeRereads();
    void noPasswordKept_data();
    void noPasswordKept();
    void createdAccountReadsTheBusinessOnly();
    void existingAccountIsRefused();
    void shortTextsAreRefused();
    void createdAccountKeepsTheEditedBoxes();

private:
    // Moves UserTable to the row with this id and shows the window on it. Returns null when no row
    // has the id, so callers QVERIFY the result before using it.
    TUserAccessForm *openOn(int userId);
    // Hands out a random account name and records it, so cleanup drops it even when the test fails
    // before the account is made.
    QString uniqueAccount();
    // Reads the parameter column straight from the database rather than through the dataset, so a
    // test sees only what a save actually stored.
    QString parameterOf(int userId);

    // Built anew in each init and reset last in cleanup, after m is cleared.
    std::unique_ptr<DataModuleFixture> f;
    TDatabaseModule *m = nullptr;
    // Every name handed out during one test; cleanup drops each one and empties the list.
    QStringList m_accounts;
};

void TestUserAccess::init()
{
    f = std::make_unique<DataModuleFixture>();
    // An invalid fixture fails the test here with the fixture's own error text, before any table
    // is touched.
    QVERIFY2(f->isValid(), qPrintable(f->error()));
    m = f->module();
    m->TableOpen(m->GroupTable, false, false);
    // UserTable has to be open for openOn's locate to find a row.
    m->TableOpen(m->UserTable, false, false);
}

void TestUserAccess::cleanup()
{
    // Closed first, while the module and its tables still exist.
    CloseUserAccess();
    // Every account a test made goes again, made or not.
    QSqlDatabase admin = TestDatabase::openAdminConnection(QStringLiteral("useraccess_admin"));
    for (const QString &account : std::as_const(m_accounts)) {
        QSqlQuery q(admin);
        // IF EXISTS lets names that never became accounts pass without an error; each name is
        // dropped under the host part '%'.
        q.exec(QStringLiteral("DROP USER IF EXISTS '") + account + QStringLiteral("'@'%'"));
    }
    admin.close();
    // The last handle is released before removeDatabase, since Qt warns and keeps a connection
    // that is still referenced.
    admin = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("useraccess_admin"));
    m_accounts.clear();
    m = nullptr;
    f.reset();
}

TUserAccessForm *TestUserAccess::openOn(int userId)
{
    if (!m->UserTable->locate(QStringLiteral("id"), userId))
        return nullptr;
    ShowUserAccess(false);
    // Lets pending events, such as the show, be handled before the test inspects the window.
    QCoreApplication::processEvents();
    return UserAccessForm;
}

QString TestUserAccess::uniqueAccount()
{
    const QString name = QStringLiteral("bvt") +
            QString::number(QRandomGenerator::global()->generate64() % 100000000000ULL, 36);
    m_accounts << name;
    return name;
}

QString TestUserAccess::parameterOf(int userId)
{
    // Cast to CHAR so the value arrives as text that compares directly with a QString.
    return f->scalar(QStringLiteral("SELECT CAST(parameter AS CHAR) FROM users WHERE id=") +
                     QString::number(userId))
            .toString();
}

void TestUserAccess::boxesShowTheRow()
{
    TUserAccessForm *w = openOn(2);
    QVERIFY(w && w->isVisible());
    // The caption carries the user's initials, and the title carries the full name with the id in
    // brackets.
    QCOMPARE(w->MainPanel->caption(), QStringLiteral("Tilgang for IL"));
    QCOMPARE(w->windowTitle(), QStringLiteral("Ingrid Løvås [2]"));
    QVERIFY(w->box("offer", 'R')->isChecked());
    QVERIFY(w->box("offer", 'F')->isChecked());
    QVERIFY(!w->box("offer", 'A')->isChecked());
    // "subproject=R" only: the project row shows project's own letters.
    QVERIFY(w->box("project", 'F')->isChecked());
    QVERIFY(w->box("subproject", 'R')->isChecked());
    QVERIFY(!w->box("subproject", 'F')->isChecked());
    QVERIFY(!w->box("users", 'R')->isChecked());
    // The window holds 156 check boxes whose object names start with CB_, one per area and letter.
    QCOMPARE(w->findChildren<QCheckBox *>(QRegularExpression(QStringLiteral("^CB_"))).size(), 156);
    // Nothing is edited yet, so the save button stays hidden.
    QVERIFY(!w->MainPanel->saveButton()->isVisible());
}

void TestUserAccess::saveWritesTheBoxesAndKeptEntries()
{
    // The doubled backslashes leave \r\n in the SQL literal, which MySQL stores as CR LF. files=O
    // has no box here and is expected back unchanged after the box entries.
    QVERIFY(f->exec(QStringLiteral(
            "UPDATE users SET parameter='offer=R;\\r\\nfiles=O;\\r\\nsubproject=RW;\\r\\n' "
            "WHERE id=3")));
    // The dataset is refreshed so the window reads the value just written by SQL.
    m->UserTable->refresh();
    TUserAccessForm *w = openOn(3);
    QVERIFY(w);
    QVERIFY(!w->box("project", 'R')->isChecked());
    // A real click puts the row into edit, which shows the save button.
    QTest::mouseClick(w->box("offer", 'F'), Qt::LeftButton);
    QVERIFY(m->UserTable->isEditing());
    QVERIFY(w->MainPanel->saveButton()->isVisible());
    // setChecked with no click still counts: the save reads the boxes as they stand.
    w->box("subproject", 'W')->setChecked(false);
    w->Lagre1Click();
    QVERIFY(!m->UserTable->isEditing());
    // offer R plus the clicked F gives RF, and subproject RW minus W gives R. The box entries come
    // first and the kept files=O follows, each ending in ";\r\n".
    QCOMPARE(parameterOf(3), QStringLiteral("offer=RF;\r\nsubproject=R;\r\nfiles=O;\r\n"));

    // No box ticked and nothing kept: an empty text.
    for (QCheckBox *b : w->findChildren<QCheckBox *>(QRegularExpression(QStringLiteral("^CB_"))))
        b->setChecked(false);
    // The row is reset to offer=R and read back into the boxes with ReadAccess, so the one ticked
    // box can then be cleared by hand.
    QVERIFY(f->exec(QStringLiteral("UPDATE users SET parameter='offer=R;' WHERE id=3")));
    m->UserTable->refresh();
    w->ReadAccess();
    w->box("offer", 'R')->setChecked(false);
    w->Lagre1Click();
    // No ticked box and no kept entry leave an empty text.
    QCOMPARE(parameterOf(3), QString());
}

void TestUserAccess::cancelOnNewAndEditedRows()
{
    TUserAccessForm *w = openOn(2);
    QVERIFY(w);
    QTest::mouseClick(w->box("users", 'A'), Qt::LeftButton);
    QVERIFY(m->UserTable->isEditing());
    // Cancel on an edited row keeps the window open, leaves edit and restores the boxes from the
    // stored row.
    w->Avbryt1Click();
    QVERIFY(w->isVisible());
    QVERIFY(!m->UserTable->isEditing());
    QVERIFY(!w->box("users", 'A')->isChecked());
    QVERIFY(!parameterOf(2).contains(QStringLiteral("users")));

    // A new, unsaved row shows no ticked box.
    QVERIFY(m->UserTable->insert());
    QCoreApplication::processEvents();
    QVERIFY(!w->box("offer", 'R')->isChecked());
    // Cancel on a new row discards it and closes the window.
    w->Avbryt1Click();
    QVERIFY(!w->isVisible());
    // Still three users, so the inserted row was never stored.
    QCOMPARE(f->scalar(QStringLiteral("SELECT COUNT(*) FROM users")).toInt(), 3);
}

void TestUserAccess::rowChangeRereads()
{
    TUserAccessForm *w = openOn(2);
    QVERIFY(w);
    QVERIFY(w->box("offer", 'R')->isChecked());
    // Ørjan's row: his own boxes, and a save keeps his rights.
    const QString before = parameterOf(3);
    // Moving UserTable's current row is enough: the window rereads its boxes and caption without
    // being reopened.
    QVERIFY(m->UserTable->locate(QStringLiteral("id"), 3));
    QVERIFY(!w->box("offer", 'R')->isChecked());
    QVERIFY(w->box("deviations", 'W')->isChecked());
    QCOMPARE(w->MainPanel->caption(), QStringLiteral("Tilgang for ØB"));
    // Saving right after the move writes row 3's own boxes, so its text is unchanged and row 2
    // keeps its rights.
    w->Lagre1Click();
    QCOMPARE(parameterOf(3), before);
    QVERIFY(parameterOf(2).startsWith(QStringLiteral("offer=RWDIF;")));
}

void TestUserAccess::noPasswordKept_data()
{
    // The four rows cross the encryption check box with the two ways of storing: a plain save, or
    // making a server account through SpeedButton1.
    QTest::addColumn<bool>("crypted");
    QTest::addColumn<bool>("createAccount");
    QTest::newRow("Lagre, Kryptert ticked") << true << false;
    QTest::newRow("Lagre, Kryptert clear") << false << false;
    QTest::newRow("Opprett bruker, Kryptert ticked") << true << true;
    QTest::newRow("Opprett bruker, Kryptert clear") << false << true;
}

// The password typed is for the server account only: the row keeps none (an old one goes with
// the next save), and the box never shows one.
void TestUserAccess::noPasswordKept()
{
    QFETCH(bool, crypted);
    QFETCH(bool, createAccount);
    const QString old = QStringLiteral("Gammelt1");
    // An old scrambled password is seeded first, so the test can see the next store clear it.
    QVERIFY(f->exec(QStringLiteral("UPDATE users SET passwd='%1', passwdvariant=0 WHERE id=2")
                            .arg(ScramblePassword(old))));
    m->UserTable->refresh();
    TUserAccessForm *w = openOn(2);
    QVERIFY(w);
    QCOMPARE(w->PasswordEdit->echoMode(), QLineEdit::Password);
    QCOMPARE(w->PasswordEdit->text(), QString());
    // Toggled by a click only when the box differs from the wanted state.
    if (w->CryptCheck->isChecked() != crypted)
        w->CryptCheck->click();
    const QString typed = QStringLiteral("Hemm'lig1");
    if (createAccount) {
        // Making an account needs a fresh name in place of the row's own.
        w->UserNameEdit->clear();
        QTest::keyClicks(w->UserNameEdit, uniqueAccount());
    }
    w->PasswordEdit->setFocus();
    QTest::keyClicks(w->PasswordEdit, typed);
    if (createAccount) {
        QTest::mouseClick(w->SpeedButton1, Qt::LeftButton);
        QCOMPARE(f->prompt().messages, QStringList());
        // After the account is made, the password field is emptied and no message is shown.
        QCOMPARE(w->PasswordEdit->text(), QString());
    } else {
        w->Lagre1Click();
    }
    QVERIFY(!m->UserTable->isEditing());
    // The password column is empty after either way of storing.
    QVERIFY(f->scalar(QStringLiteral("SELECT COALESCE(passwd,'') FROM users WHERE id=2"))
                    .toString()
                    .isEmpty());
    // Another row and back: nothing shown, nothing carried over.
    QVERIFY(m->UserTable->locate(QStringLiteral("id"), 3));
    QCOMPARE(w->PasswordEdit->text(), QString());
    QVERIFY(m->UserTable->locate(QStringLiteral("id"), 2));
    QCOMPARE(w->PasswordEdit->text(), QString());
    // The dataset's own field is empty too, not just the database column.
    QVERIFY(m->UserTable->fieldByName(QStringLiteral("passwd")).asString().isEmpty());
}

void TestUserAccess::createdAccountReadsTheBusinessOnly()
{
    const QString account = uniqueAccount();
    // The password holds a single quote, a backslash and a double quote.
    const QString password = QStringLiteral("p'a\\ss\"ord");
    TUserAccessForm *w = openOn(3);
    QVERIFY(w);
    w->UserNameEdit->clear();
    QTest::keyClicks(w->UserNameEdit, account);
    QTest::keyClicks(w->PasswordEdit, password);
    QVERIFY(m->UserTable->isEditing());
    LogLines.clear();
    // Verbose logging is on only around the click, so every line the creation writes is captured
    // and can be searched for the plain and scrambled password.
    VerboseLog = true;
    QTest::mouseClick(w->SpeedButton1, Qt::LeftButton);
    VerboseLog = false;
    QCOMPARE(f->prompt().messages, QStringList());
    QVERIFY(!m->UserTable->isEditing());
    QCOMPARE(f->scalar(QStringLiteral("SELECT username FROM users WHERE id=3")).toString(),
             account);
    QVERIFY(f->logTexts().contains(QStringLiteral("BRUKER: databasebrukeren ") + account +
                                   QStringLiteral(" er opprettet")));
    for (const QString &line : std::as_const(LogLines)) {
        QVERIFY2(!line.contains(QStringLiteral("ss\"ord")), qPrintable(line));
        QVERIFY2(!line.contains(ScramblePassword(password)), qPrintable(line));
    }

    // The account logs on to the business and reads it, and reaches no other database.
    DbConnection::Settings s;
    s.server = TestDatabase::socketPath();
    s.database = f->database().name();
    s.user = account;
    s.password = password;
    const QString name = QStringLiteral("created_account");
    {
        const Result r = DbConnection::open(name, s);
        QVERIFY2(r, qPrintable(r.detail()));
        QSqlDatabase db = QSqlDatabase::database(name, false);
        QSqlQuery q(db);
        QVERIFY(q.exec(QStringLiteral("SELECT COUNT(*) FROM users")) && q.next());
        QCOMPARE(q.value(0).toInt(), 3);
        // An UPDATE that changes nothing still needs write rights on company.
        QVERIFY(q.exec(QStringLiteral("UPDATE company SET phone=phone WHERE id=1")));
        QVERIFY(!q.exec(QStringLiteral("SELECT COUNT(*) FROM mysql.user")));
        QVERIFY(!q.exec(QStringLiteral("CREATE TABLE extra (id int)")));
        QVERIFY(q.exec(QStringLiteral("SHOW DATABASES")));
        QStringList seen;
        while (q.next())
            seen << q.value(0).toString();
        // information_schema is listed for any account, so it is left out of the comparison.
        seen.removeAll(QStringLiteral("information_schema"));
        QCOMPARE(seen, QStringList {f->database().name()});
        // Closed inside the scope so no QSqlDatabase handle remains when removeDatabase runs.
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    s.database.clear();
    // Without a database and with a wrong password, the log-on must fail.
    s.password = QStringLiteral("wrong");
    QVERIFY(!DbConnection::open(name, s));
    QSqlDatabase::removeDatabase(name);
}

void TestUserAccess::existingAccountIsRefused()
{
    const QString account = uniqueAccount();
    // The account exists before the window tries to make it.
    QVERIFY(CreateServerAccount(f->db(), account, QStringLiteral("first1")));
    TUserAccessForm *w = openOn(3);
    QVERIFY(w);
    w->UserNameEdit->clear();
    QTest::keyClicks(w->UserNameEdit, account);
    w->PasswordEdit->setText(QStringLiteral("second2"));
    QTest::mouseClick(w->SpeedButton1, Qt::LeftButton);
    QCOMPARE(f->prompt().messages,
             QStringList {QStringLiteral("Kunne ikke opprette databasebrukeren ") + account +
                          QStringLiteral(": Databasebrukeren ") + account +
                          QStringLiteral(" finnes allerede.")});
    // The row was stored first, as the window showed it; the account keeps its password.
    QVERIFY(!m->UserTable->isEditing());
    QCOMPARE(f->scalar(QStringLiteral("SELECT username FROM users WHERE id=3")).toString(),
             account);
    DbConnection::Settings s;
    s.server = TestDatabase::socketPath();
    s.database = f->database().name();
    s.user = account;
    s.password = QStringLiteral("first1");
    // The first password still logs on, so the failed creation left the account as it was.
    QVERIFY(DbConnection::open(QStringLiteral("existing_account"), s));
    QSqlDatabase::database(QStringLiteral("existing_account"), false).close();
    QSqlDatabase::removeDatabase(QStringLiteral("existing_account"));
    // The refused second password never appears in the log.
    QVERIFY(!f->logTexts().join(QLatin1Char('\n')).contains(QStringLiteral("second2")));
}

void TestUserAccess::shortTextsAreRefused()
{
    TUserAccessForm *w = openOn(3);
    QVERIFY(w);
    // A three-character password is refused with one message. The name is not replaced, so nothing
    // is recorded for cleanup.
    w->PasswordEdit->setText(QStringLiteral("abc"));
    QTest::mouseClick(w->SpeedButton1, Qt::LeftButton);
    QCOMPARE(f->prompt().messages,
             QStringList {QStringLiteral("Passord eller brukernavn er for kort.")});
}

// The boxes as the window shows them are stored before the account is made: nothing edited is
// lost, and the window shows what was stored.
void TestUserAccess::createdAccountKeepsTheEditedBoxes()
{
    const QString account = uniqueAccount();
    TUserAccessForm *w = openOn(2);
    QVERIFY(w);
    QVERIFY(w->box("offer", 'R')->isChecked());
    // offer starts as RWDIF; clicking the ticked R and F boxes clears both, so the saved entry is
    // WDI.
    w->box("offer", 'R')->click();
    w->box("offer", 'F')->click();
    // Ticking po D gives po the full RWDIF once stored.
    w->box("po", 'D')->setChecked(true);
    w->UserNameEdit->clear();
    QTest::keyClicks(w->UserNameEdit, account);
    QTest::keyClicks(w->PasswordEdit, QStringLiteral("passord1"));
    QTest::mouseClick(w->SpeedButton1, Qt::LeftButton);
    QCOMPARE(f->prompt().messages, QStringList());
    QVERIFY(!m->UserTable->isEditing());
    const QString stored = parameterOf(2);
    QVERIFY2(stored.contains(QStringLiteral("offer=WDI;")), qPrintable(stored));
    QVERIFY2(stored.contains(QRegularExpression(QStringLiteral("po=RWDIF;"))), qPrintable(stored));
    // The window shows the stored state after the account is made.
    QVERIFY(!w->box("offer", 'R')->isChecked());
    QVERIFY(w->box("po", 'D')->isChecked());
    QCOMPARE(f->scalar(QStringLiteral("SELECT username FROM users WHERE id=2")).toString(),
             account);
}

QTEST_MAIN(TestUserAccess)
#include "tst_useraccess.moc"
