/*
 * Each test opens a tool as the administrator, changes to a user without the users right, and uses
 * the window still open inside a Shown recorder and a ServerLog. A test passes when Shown saw the
 * refusal box alone and the log holds no writing statement. init makes a fresh fixture and logs on
 * through LogOnForChangeOfUser; cleanup removes the other windows, then the main window, the
 * connection globals and the fixture, in that order.
 */
#include "ChangeOfUser.h"
#include "DataModuleFixture.h"
#include "ProgramWindows.h"
#include "ServerLog.h"
#include "ShownToUser.h"
#include "TestDatabase.h"

#include "admin/ui/Ravlo4Import.h"
#include "admin/ui/SelectUser.h"
#include "admin/ui/SetupAdvanced.h"
#include "admin/ui/UserAccess.h"
#include "core/DataUnit.h"
#include "core/LogonState.h"
#include "core/MainUnit.h"
#include "core/ui/ParameterUnit.h"
#include "platform/Dataset.h"
#include "shell/MainUnit.h"
#include "shell/ProgramHooks.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

namespace {

// The entry Shown writes for the refusal box; its "! " prefix marks a message.
const char *const refused = "! Bare brukeradministratoren har tilgang til dette.";

} // namespace

// The user administrator's windows stay open across "Bytt bruker": every command on them asks
// the right of the user logged on at the click, before any window, question or chooser, and
// nothing reaches the server for a user who lacks it. Judged by what is shown, in order, and by
// the server's general log.
class TestAdminTools : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void toolsPageAfterChangeOfUser_data();
    void toolsPageAfterChangeOfUser();
    void importWindowAfterChangeOfUser_data();
    void importWindowAfterChangeOfUser();
    void rightsWindowsAfterChangeOfUser();

private:
    // "Bytt bruker" to Ørjan with every letter of every table but A.
    bool changeToNarrowUser();

    std::unique_ptr<DataModuleFixture> f;
    std::unique_ptr<TMainForm6> m_main;
    TDatabaseModule *m = nullptr;
};

void TestAdminTools::init()
{
    f = std::make_unique<DataModuleFixture>();
    QVERIFY2(f->isValid(), qPrintable(f->error()));
    m = f->module();
    InstallProgramHooks();
    m_main = LogOnForChangeOfUser(*f);
    QVERIFY(m_main);
    // The starting user must hold the users right, so a later refusal can only come from the
    // change of user.
    QVERIFY(HasAdminRight(QStringLiteral("users")));
}

void TestAdminTools::cleanup()
{
    // Windows a test opened go while the data module they use still exists; the fixture goes last.
    DeleteWindowsBut(m_main.get());
    m_main.reset();
    MainForm6 = nullptr;
    DatabaseServer.clear();
    DatabaseName.clear();
    m = nullptr;
    f.reset();
}

bool TestAdminTools::changeToNarrowUser()
{
    if (!f->exec(QStringLiteral("UPDATE users SET parameter='") + EveryRightBut({}) +
                 QStringLiteral("' WHERE id=3")))
        return false;
    // The log-on filtered the user table to one group; clearing it lets locate reach id 3.
    m->UserTable->setFilterSql(QString());
    if (!m->UserTable->locate(QStringLiteral("id"), 3))
        return false;
    // True only when the change went through, user 3 is now current and the users right is gone.
    return ChangeUserFromCurrentRow() && CurrentUserId == 3 &&
            !HasAdminRight(QStringLiteral("users"));
}

void TestAdminTools::toolsPageAfterChangeOfUser_data()
{
    QTest::addColumn<int>("label");
    // -1: the caption panel's side menu, "O" (table settings).
    const char *const labels[] = {"Koble til database",
                                  "Kjør SQL",
                                  "Kjør SQL fra fil",
                                  "Importer fra Brevandolin 4",
                                  "Backup av alle hele databasen og brukere",
                                  "Backup av tabell",
                                  "Hent konfigurasjonsfil (pluvento.ini) fra server",
                                  "Rediger parametertabell",
                                  "Administratorverktøy",
                                  "Oppsett sikkerhetskopi"};
    // One row per label, named by its text; the value is the index commandLabel takes.
    for (int i = 0; i < 10; ++i)
        QTest::newRow(labels[i]) << i;
}

void TestAdminTools::toolsPageAfterChangeOfUser()
{
    QFETCH(int, label);
    // Opened by the administrator, left open.
    ShowSetupAdvForm();
    QVERIFY(SetupAdvForm && SetupAdvForm->isVisible());
    QLabel *text = SetupAdvForm->commandLabel(label);
    QVERIFY(text);
    QVERIFY(changeToNarrowUser());
    QStringList seen;
    {
        // The log and the recorder exist only for the click, so the set-up before it is not
        // counted; seen is copied out before Shown is destroyed.
        const ServerLog log(f->db().databaseName());
        QVERIFY2(log.error().isEmpty(), qPrintable(log.error()));
        Shown user;
        QTest::mouseClick(text, Qt::LeftButton);
        QCoreApplication::processEvents();
        seen = user.seen;
        // No statement wrote anything, and none read the users table.
        QCOMPARE(log.writing(), QStringList());
        QCOMPARE(log.reading(QStringLiteral("users")), QStringList());
    }
    // Exactly one entry: no window, question or typed prompt came before or after the refusal.
    QCOMPARE(seen, QStringList {QString::fromUtf8(refused)});
}

void TestAdminTools::importWindowAfterChangeOfUser_data()
{
    QTest::addColumn<QString>("button");
    for (const char *b : {"Importér Ansatte", "Importer kontakter", "Importér Ordrer",
                          "Slett varetransaksjoner", "Importér Produkter", "Importér Alt"})
        QTest::newRow(b) << QString::fromUtf8(b);
}

void TestAdminTools::importWindowAfterChangeOfUser()
{
    QFETCH(QString, button);
    ShowSetupAdvForm();
    {
        Shown admin;
        // Command 3, clicked as the administrator, shows the import window and nothing else.
        QTest::mouseClick(SetupAdvForm->commandLabel(3), Qt::LeftButton);
        QCOMPARE(admin.seen, QStringList {QStringLiteral("# TRavlo4ImportForm")});
    }
    QVERIFY(Ravlo4ImportForm && Ravlo4ImportForm->isVisible());
    QPushButton *b = Ravlo4ImportForm->button(button);
    QVERIFY(b);
    Ravlo4ImportForm->VelgFil->setChecked(true);
    QVERIFY(changeToNarrowUser());
    // The checksum of every table before the click, a second check beside the log that nothing
    // changed.
    const QStringList sums = f->tableChecksums();
    QStringList seen;
    {
        const ServerLog log(f->db().databaseName());
        QVERIFY2(log.error().isEmpty(), qPrintable(log.error()));
        Shown user;
        // Any yes/no question is answered yes, so only the refusal can stop the command before it
        // runs.
        f->prompt().yesNoAnswers = {true, true};
        b->click();
        QCoreApplication::processEvents();
        seen = user.seen;
        QCOMPARE(log.writing(), QStringList());
    }
    QCOMPARE(seen, QStringList {QString::fromUtf8(refused)});
    QCOMPARE(f->tableChecksums(), sums);
}

// The rights window and the parameter editor, open when the user changes: the rights are not
// saved for the new user, and the editor goes.
void TestAdminTools::rightsWindowsAfterChangeOfUser()
{
    const QString before =
            f->scalar(QStringLiteral("SELECT CAST(parameter AS CHAR) FROM users WHERE id=2"))
                    .toString();
    m->UserTable->setFilterSql(QString());
    m->TableOpen(m->UserTable, false, false);
    // User 2 is made current in the unfiltered table before the rights window opens.
    QVERIFY(m->UserTable->locate(QStringLiteral("id"), 2));
    ShowUserAccess(false);
    QVERIFY(UserAccessForm && UserAccessForm->isVisible());
    ShowParameterForm();
    QVERIFY(ParameterForm && ParameterForm->isVisible());
    QVERIFY(changeToNarrowUser());
    // Either outcome counts: the editor's global cleared or its window hidden.
    QVERIFY(!ParameterForm || !ParameterForm->isVisible());
    // changeToNarrowUser left user 3 current; user 2 is made current again, the row whose stored
    // text is compared at the end.
    QVERIFY(m->UserTable->locate(QStringLiteral("id"), 2));
    QStringList seen;
    {
        const ServerLog log(f->db().databaseName());
        QVERIFY2(log.error().isEmpty(), qPrintable(log.error()));
        Shown user;
        // Both commands are pressed on the window left open; each must show the refusal once.
        UserAccessForm->Lagre1Click();
        UserAccessForm->SpeedButton1Click();
        QCoreApplication::processEvents();
        seen = user.seen;
        QCOMPARE(log.writing(), QStringList());
    }
    QCOMPARE(seen, (QStringList {QString::fromUtf8(refused), QString::fromUtf8(refused)}));
    QCOMPARE(f->scalar(QStringLiteral("SELECT CAST(parameter AS CHAR) FROM users WHERE id=2"))
                     .toString(),
             before);
}

QTEST_MAIN(TestAdminTools)
#include "tst_admintools.moc"
