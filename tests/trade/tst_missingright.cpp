/*
 * Checks that a user whose rights string for the orders or items area holds only the row's letters
 * gets one message naming that table, whether he deletes from the order list or presses F11, F12
 * or F4 on the order card. Each row sets the rights, opens the order table, shows order 1 and
 * queues yes answers. It then runs the command while a ServerLog watches and requires that no
 * write reached the server. No question may be asked, and order 1 and its item count must be
 * unchanged.
 */
#include "DataModuleFixture.h"
#include "ServerLog.h"
#include "TestDatabase.h"
#include "core/DataUnit.h"
#include "core/LogonState.h"
#include "platform/Dataset.h"
#include "trade/ui/ItemsGrid.h"
#include "trade/ui/OrderData.h"
#include "trade/ui/OrderList.h"
#include <QTableView>
#include <QtTest>

namespace {

// Stored in the data table as int, since that is the column's type, and cast back with
// Command(command) in the test.
enum class Command { ListDelete, F11, F12, F4 };

} // namespace

// A user who lacks one letter is told that letter and its table, whatever command of the order
// list or card he tried: not a text of the command's own that names a right he holds.
class TestMissingRight : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void refusalNamesTheMissingLetter_data();
    void refusalNamesTheMissingLetter();

private:
    // Built anew in init for each row and destroyed in cleanup, so every row starts from the seed
    // database.
    std::unique_ptr<DataModuleFixture> f;
    // Module owned by f and only borrowed here; it is nulled in cleanup before f is reset so it
    // never outlives the fixture.
    TDatabaseModule *m = nullptr;
};

void TestMissingRight::init()
{
    f = std::make_unique<DataModuleFixture>();
    QVERIFY2(f->isValid(), qPrintable(f->error()));
    m = f->module();
    InstallOrderCard();
    // Every logon lookup query must open, as after a real logon; a failure stops the row here.
    for (const TDatabaseModule::LookupStep &step : m->LogonLookupSteps())
        QVERIFY(step.query->open());
}

void TestMissingRight::cleanup()
{
    // The forms, the card hook and the rights globals are process-wide, so they are deleted and
    // reset here or they would carry into the next row.
    delete OrderDataForm;
    delete OrderMemoForm;
    delete OrderListForm;
    ShowOrderCardHook = nullptr;
    IsAdministrator = false;
    UserRights.clear();
    m = nullptr;
    f.reset();
}

void TestMissingRight::refusalNamesTheMissingLetter_data()
{
    QTest::addColumn<int>("command");
    QTest::addColumn<QString>("area");
    QTest::addColumn<QString>("letters");
    QTest::addColumn<QString>("told");
    // The two expected texts differ only in the table they name; each row expects the one for its
    // area.
    const QString orders = QStringLiteral("Du har ikke tilgang til å endre tabellen Ordrer.");
    const QString items =
            QStringLiteral("Du har ikke tilgang til å endre tabellen Varetransaksjoner.");
    QTest::newRow("SLETT, orders RDIAF") << int(Command::ListDelete) << "orders"
                                         << "RDIAF" << orders;
    QTest::newRow("F11, orders RDIAF") << int(Command::F11) << "orders"
                                       << "RDIAF" << orders;
    QTest::newRow("F12, orders RDIAF") << int(Command::F12) << "orders"
                                       << "RDIAF" << orders;
    QTest::newRow("F4, orders RDIAF") << int(Command::F4) << "orders"
                                      << "RDIAF" << orders;
    QTest::newRow("F11, items RDIAF") << int(Command::F11) << "items"
                                      << "RDIAF" << items;
    QTest::newRow("F4, items RDIAF") << int(Command::F4) << "items"
                                     << "RDIAF" << items;
}

void TestMissingRight::refusalNamesTheMissingLetter()
{
    QFETCH(int, command);
    QFETCH(QString, area);
    QFETCH(QString, letters);
    QFETCH(QString, told);
    // Logged on with the letters: the tables open read-only where the write right is missing.
    IsAdministrator = false;
    // Example: area "orders" with letters "RDIAF" gives the string from EveryRightBut followed by
    // "orders=RDIAF;". Only the area under test is limited.
    UserRights = EveryRightBut({area}) + area + QLatin1Char('=') + letters + QLatin1Char(';');
    // Opened only after UserRights is set, so the table opens under the row's rights.
    m->TableOpen(m->OrderTable, false, false);
    QVERIFY(m->OrderTable->locate(QStringLiteral("id"), 1));
    if (Command(command) == Command::ListDelete) {
        ShowOrderList();
        QCoreApplication::processEvents();
        QVERIFY(OrderListForm && OrderListForm->isVisible());
    } else {
        ShowOrderDataForm();
        QCoreApplication::processEvents();
        QVERIFY(OrderDataForm && OrderDataForm->isVisible());
        // The card must show order 1, the record located above.
        QCOMPARE(CurrentOrderId, 1);
    }
    // Item count kept as text so the same query can be compared after the command.
    const QString items =
            f->scalar(QStringLiteral("SELECT COUNT(*) FROM items WHERE orderid=1")).toString();
    // Two yes answers are queued so that any confirmation would be granted. The empty question
    // list checked below then shows the refusal came before any question.
    f->prompt().yesNoAnswers = {true, true};
    f->prompt().messages.clear();
    f->prompt().questions.clear();
    {
        // The log lives only for the command. Its writing() must still be empty at the end of the
        // block, so no write statement reached the server.
        const ServerLog log(f->db().databaseName());
        QVERIFY2(log.error().isEmpty(), qPrintable(log.error()));
        switch (Command(command)) {
        case Command::ListDelete:
            OrderListForm->Slett1Click();
            break;
        case Command::F11:
            QTest::keyClick(OrderDataForm->OrderGrid, Qt::Key_F11);
            break;
        case Command::F12:
            QTest::keyClick(OrderDataForm->OrderGrid, Qt::Key_F12);
            break;
        case Command::F4:
            QTest::keyClick(OrderDataForm->OrderGrid, Qt::Key_F4);
            break;
        }
        // Lets queued handlers of the click or key run before the log and the prompt are read.
        QCoreApplication::processEvents();
        QCOMPARE(log.writing(), QStringList());
    }
    // One box naming the letter missing and its table; nothing asked, nothing changed.
    QCOMPARE(f->prompt().messages, QStringList {told});
    QCOMPARE(f->prompt().questions, QStringList());
    QCOMPARE(f->scalar(QStringLiteral("SELECT COUNT(*) FROM orders WHERE id=1")).toInt(), 1);
    QCOMPARE(f->scalar(QStringLiteral("SELECT COUNT(*) FROM items WHERE orderid=1")).toString(),
             items);
}

QTEST_MAIN(TestMissingRight)
#include "tst_missingright.moc"
