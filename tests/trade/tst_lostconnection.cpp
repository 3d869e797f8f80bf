/*
 * Checks that trade actions fail cleanly when the module's database connection is lost: one
 * message, the right one, and nothing saved. init creates an account for each test, opens a named
 * connection as that account and gives it to the module. The fixture's admin connection stays
 * untouched and does the setup, reads the snapshots and kills connections. takeServerAway drops
 * the account and kills its connections, and bringServerBack recreates it. In the transaction-kill
 * cases, the admin connection locks rows, a helper thread with its own admin connection polls the
 * process list until the action's statement waits on them and then kills it, and the test joins
 * the thread before rolling back. Each case compares the prompt messages with lostConnectionText
 * and a database snapshot taken before the action.
 */
#include "DataModuleFixture.h"
#include "TestDatabase.h"
#include "TradeTestSupport.h"
#include "core/DataUnit.h"
#include "core/SettingsStore.h"
#include "platform/Dataset.h"
#include "platform/DbConnection.h"
#include "projects/ui/ProjectData.h"
#include "registers/ui/ContactList.h"
#include "trade/InvoiceData.h"
#include "trade/InvoicePayment.h"
#include "trade/OfferData.h"
#include "trade/OrderData.h"
#include "trade/OrderImports.h"
#include "trade/POData.h"
#include "trade/ui/InvoiceData.h"
#include "trade/ui/InvoiceList.h"
#include "trade/ui/OfferData.h"
#include "trade/ui/OfferList.h"
#include "trade/ui/OrderData.h"
#include "trade/ui/OrderList.h"
#include "trade/ui/POData.h"
#include "trade/ui/POList.h"
#include "trade/ui/TradeList.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlError>
#include <QSqlQuery>
#include <QTableView>
#include <QThread>
#include <QtTest>

#include <thread>

using namespace TradeTest;

// The module works on a connection of an account of its own, which the test takes away: the
// connection killed while the account is gone (the server stays down for the program), or
// killed while the action waits inside its transaction for a row another workstation holds
// (the server answers again at once). Either way one action shows one message, the right one,
// and nothing is saved.
class TestLostConnection : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void oneMessage_data();
    void oneMessage();
    void noCardWithoutServer_data();
    void noCardWithoutServer();
    void listReadsAgainWhenServerIsBack_data();
    void listReadsAgainWhenServerIsBack();
    void statusWithItsWork_data();
    void statusWithItsWork();

private:
    QString state() const;
    // The server gone for the module: the account dropped and its connections killed.
    void takeServerAway();
    // The account there again: the server answers as after a restart.
    void bringServerBack();

    std::unique_ptr<DataModuleFixture> f;
    TDatabaseModule *m = nullptr;
    QString m_user;
    QString m_connection;
    qint64 m_id = 0;
};

void TestLostConnection::init()
{
    // The datasets tell of a lost connection once until the event loop runs again.
    QCoreApplication::processEvents();
    f = std::make_unique<DataModuleFixture>();
    QVERIFY2(f->isValid(), qPrintable(f->error()));
    m = f->module();
    // The counter grows across every init in the process, so each test function and row gets its
    // own account name.
    static int n = 0;
    m_user = QStringLiteral("bv_lc_%1_%2").arg(QCoreApplication::applicationPid()).arg(++n);
    QSqlQuery admin(f->db());
    // The test server's accounts outlive a run, and a later run may get the same process id.
    QVERIFY(admin.exec(QStringLiteral("DROP USER IF EXISTS '%1'@'localhost'").arg(m_user)));
    QVERIFY2(admin.exec(QStringLiteral("CREATE USER '%1'@'localhost' IDENTIFIED BY 'pw-lc'")
                                .arg(m_user)),
             qPrintable(admin.lastError().text()));
    // The account gets rights on this test database only.
    QVERIFY(admin.exec(QStringLiteral("GRANT ALL ON `%1`.* TO '%2'@'localhost'")
                               .arg(f->database().name(), m_user)));
    DbConnection::Settings settings;
    settings.server = TestDatabase::socketPath();
    settings.database = f->database().name();
    settings.user = m_user;
    settings.password = QStringLiteral("pw-lc");
    m_connection = QStringLiteral("lc_") + f->database().name();
    QVERIFY(DbConnection::open(m_connection, settings).ok());
    const QSqlDatabase own = QSqlDatabase::database(m_connection, false);
    // The module works through this connection, while f->db() stays on the admin account and
    // survives the account being dropped.
    m->setConnection(own);
    // The server's id of this connection is kept, so the kill in oneMessage can be checked against
    // it.
    QSqlQuery id(own);
    QVERIFY(id.exec(QStringLiteral("SELECT CONNECTION_ID()")) && id.next());
    m_id = id.value(0).toLongLong();
    RegWriteInt(QStringLiteral("PosteringKontoFaktura"), 3000);
    RegWriteInt(QStringLiteral("PosteringKontoFordring"), 1500);
}

void TestLostConnection::cleanup()
{
    // The account is dropped only while the fixture can still run SQL; IF EXISTS covers tests that
    // already dropped it.
    if (f && f->isValid())
        f->exec(QStringLiteral("DROP USER IF EXISTS '%1'@'localhost'").arg(m_user));
    m = nullptr;
    f.reset();
    // The named connection is removed last, after the module that used it is gone.
    QSqlDatabase::removeDatabase(m_connection);
}

// What the actions would change: invoices, entries, orders, the documents' states and
// payment, the lines (their count, invoice links and deliveries) and the stock.
QString TestLostConnection::state() const
{
    // The snapshot is one '|'-joined string. Stock is folded into one sum as instock*1000+inorder
    // (instock 4 and inorder 2 add 4002), so a change in either moves the value.
    return f
            ->scalar(QStringLiteral(
                    "SELECT CONCAT_WS('|', (SELECT COUNT(*) FROM invoice), "
                    "(SELECT COUNT(*) FROM entries), (SELECT COUNT(*) FROM orders), "
                    "(SELECT status FROM orders WHERE id=1), "
                    "(SELECT status FROM invoice WHERE id=1), "
                    "(SELECT IFNULL(payd,0) FROM invoice WHERE id=1), "
                    "(SELECT status FROM po WHERE id=1), "
                    "(SELECT COUNT(*) FROM items WHERE orderid=1 AND invoiceid<>0), "
                    "(SELECT COUNT(*) FROM items), "
                    "(SELECT SUM(IFNULL(itemdelivered,0)) FROM items), "
                    "(SELECT SUM(IFNULL(instock,0)*1000+IFNULL(inorder,0)) FROM product))"))
            .toString();
}

void TestLostConnection::takeServerAway()
{
    // Every connection of the account goes, the reading ones too, and none comes back.
    QSqlQuery admin(f->db());
    // The account is dropped before the kills, so killed connections cannot log in again.
    QVERIFY(admin.exec(QStringLiteral("DROP USER '%1'@'localhost'").arg(m_user)));
    QSqlQuery ids(f->db());
    QVERIFY(ids.exec(QStringLiteral("SELECT ID FROM information_schema.PROCESSLIST WHERE "
                                    "USER='%1'")
                             .arg(m_user)));
    while (ids.next())
        admin.exec(QStringLiteral("KILL CONNECTION %1").arg(ids.value(0).toLongLong()));
}

void TestLostConnection::bringServerBack()
{
    QSqlQuery admin(f->db());
    // The same password and grant as in init let the module's stored settings log in again.
    QVERIFY2(admin.exec(QStringLiteral("CREATE USER '%1'@'localhost' IDENTIFIED BY 'pw-lc'")
                                .arg(m_user)),
             qPrintable(admin.lastError().text()));
    QVERIFY(admin.exec(QStringLiteral("GRANT ALL ON `%1`.* TO '%2'@'localhost'")
                               .arg(f->database().name(), m_user)));
}

void TestLostConnection::oneMessage_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<bool>("serverDown");
    QTest::addColumn<QString>("message");

    // Expected texts go through lostConnectionText, so only the part naming what was not done is
    // written per action.
    const QString invoice =
            DbConnection::lostConnectionText(QStringLiteral("Fakturaen ble ikke laget, og ordren "
                                                            "er som før."));
    const QString booking =
            DbConnection::lostConnectionText(QStringLiteral("Fakturaen ble ikke bokført."));
    QTest::newRow("Faktura, server down") << "Faktura" << true << invoice;
    QTest::newRow("Faktura, killed in the transaction") << "Faktura" << false << invoice;
    QTest::newRow("booking, server down") << "booking" << true << booking;
    QTest::newRow("booking, killed in the transaction") << "booking" << false << booking;
    // Every action that writes says once what was not saved, whichever reader or writer
    // met the loss first.
    const struct
    {
        const char *action;
        const char *notDone;
    } actions[] = {
            {"delivery", "Varene ble ikke levert, og ingenting er endret."},
            {"receipt", "Varelageret ble ikke oppdatert, og bestillingen har sin status fra før."},
            {"cash sale", "Salget ble ikke fullført, og ingenting er endret."},
            {"payment", "Betalingen ble ikke registrert."},
            {"offer to order", "Ordren ble ikke laget av tilbudet."},
            {"lines from purchases", "Linjene fra innkjøpene ble ikke lagt inn i ordren."},
    };
    // These actions are only checked with the server down; delivery is the one also checked killed
    // inside its transaction.
    for (const auto &a : actions) {
        const QString message = DbConnection::lostConnectionText(QString::fromUtf8(a.notDone));
        QTest::newRow(QByteArray(QByteArray(a.action) + ", server down").constData())
                << a.action << true << message;
    }
    QTest::newRow("delivery, killed in the transaction")
            << "delivery" << false
            << DbConnection::lostConnectionText(
                       QStringLiteral("Varene ble ikke levert, og ingenting er endret."));
    // Saving a new order record has its own full message, not one built by lostConnectionText.
    QTest::newRow("numbering, server down")
            << "numbering" << true
            << "Mistet forbindelsen med databasen, og posten i Ordrer ble ikke lagret. Det du har "
               "skrevet, er beholdt; prøv å lagre igjen.";
}

void TestLostConnection::oneMessage()
{
    QFETCH(QString, action);
    QFETCH(bool, serverDown);
    QFETCH(QString, message);
    if (action == QLatin1String("Faktura")) {
        openOn(m, m->OrderTable, 1);
        CurrentOrderId = 1;
        m->OpenDocumentItems(QStringLiteral("order"), 1);
    } else if (action == QLatin1String("booking")) {
        openOn(m, m->InvoiceTable, 1);
    } else if (action == QLatin1String("delivery") || action == QLatin1String("cash sale") ||
               action == QLatin1String("lines from purchases")) {
        openOn(m, m->OrderTable, 1);
        CurrentOrderId = 1;
        m->OpenDocumentItems(QStringLiteral("order"), 1);
    } else if (action == QLatin1String("receipt")) {
        openOn(m, m->POTable, 1);
        CurrentPOId = 1;
        m->OpenDocumentItems(QStringLiteral("po"), 1);
    } else if (action == QLatin1String("payment")) {
        RegWriteString(QStringLiteral("PosteringKontoBank"), QStringLiteral("1920"));
        // The invoice is set to invoiced first, because PrepareInvoicePayment must succeed before
        // the payment is tried.
        QVERIFY(f->exec(QStringLiteral("UPDATE invoice SET status='Fakturert' WHERE id=1")));
        openOn(m, m->InvoiceTable, 1);
        QVERIFY(PrepareInvoicePayment(*m));
    } else if (action == QLatin1String("offer to order")) {
        openOn(m, m->OfferTable, 1);
    } else {
        // The last branch, numbering, appends a new order that is posted only once the server is
        // gone.
        m->TableOpen(m->OrderTable, false, false);
        QVERIFY(m->OrderTable->append());
        m->OrderTable->fieldByName(QStringLiteral("subject")).setAsString(QStringLiteral("Ny"));
    }
    // The snapshot and cleared messages leave only what the action itself does to be compared.
    const QString before = state();
    f->prompt().messages.clear();

    QSqlQuery admin(f->db());
    // Joined however the test ends: a thread left running would end the program.
    struct Joined
    {
        std::thread thread;
        qint64 killed = 0;
        ~Joined()
        {
            if (thread.joinable())
                thread.join();
        }
    } killer;
    if (serverDown) {
        takeServerAway();
    } else {
        // The action's own connection waits long for the rows, so the kill, not the server's
        // lock wait, ends the wait however slowly a loaded machine gets there.
        QSqlQuery own(QSqlDatabase::database(m_connection, false));
        QVERIFY(own.exec(QStringLiteral("SET SESSION innodb_lock_wait_timeout=600")));
        // Another workstation holds the rows the action locks first; whichever connection of
        // the action's account comes to wait for them is killed, and the test tells when that
        // was not the action's own.
        QVERIFY(admin.exec(QStringLiteral("START TRANSACTION")));
        QVERIFY(admin.exec(action == QLatin1String("booking")
                                   ? QStringLiteral("SELECT id FROM invoice WHERE id=1 FOR "
                                                    "UPDATE")
                                   : QStringLiteral("SELECT id FROM items WHERE orderid=1 FOR "
                                                    "UPDATE")));
        const QString database = f->database().name();
        const QString user = m_user;
        // The thread captures copies of the database and user names; killed is a reference into
        // killer, which outlives the thread because its destructor joins.
        killer.thread = std::thread([database, user, &killed = killer.killed] {
            const QString name = QStringLiteral("killer_") + database;
            {
                // The thread opens its own connection, since a QSqlDatabase connection may only be
                // used in the thread that created it.
                QSqlDatabase db = TestDatabase::openAdminConnection(name, database);
                QSqlQuery q(db);
                QElapsedTimer waited;
                waited.start();
                // The server does not list a transaction that waits for its first lock among
                // the lock waits, so the waiting statement is found by what it runs.
                while (waited.elapsed() < 120000) {
                    // A FOR UPDATE statement of the account running longer than 300 ms is taken as
                    // the one waiting. The thread polls every 50 ms for up to 120 s; if nothing is
                    // found, killed stays 0 and the comparison with m_id fails.
                    q.exec(QStringLiteral("SELECT ID FROM information_schema.PROCESSLIST WHERE "
                                          "USER='%1' AND INFO LIKE '%FOR UPDATE%' AND "
                                          "TIME_MS>300")
                                   .arg(user));
                    if (q.next()) {
                        killed = q.value(0).toLongLong();
                        q.exec(QStringLiteral("KILL CONNECTION %1").arg(killed));
                        break;
                    }
                    QThread::msleep(50);
                }
            }
            // removeDatabase runs once db and q are out of scope, so no handle to the connection
            // is left.
            QSqlDatabase::removeDatabase(name);
        });
    }

    // Every action must report failure; the checks that follow look at what it showed and what it
    // left.
    if (action == QLatin1String("Faktura")) {
        f->prompt().yesNoAnswers = {true};
        QVERIFY(!ChangeOrderStatus(*m, QStringLiteral("Faktura")));
    } else if (action == QLatin1String("booking")) {
        f->prompt().yesNoAnswers = {true};
        bool booked = true;
        QVERIFY(!ApproveInvoiceAfterPrint(*m, &booked));
        QVERIFY(!booked);
    } else if (action == QLatin1String("delivery")) {
        QVERIFY(!m->DeliverItems(1, true));
    } else if (action == QLatin1String("receipt")) {
        QVERIFY(!m->ApplyPOStatusToStock(QStringLiteral("Alt mottatt")));
    } else if (action == QLatin1String("cash sale")) {
        QVERIFY(!m->DeliverShopItems(2));
    } else if (action == QLatin1String("payment")) {
        QVERIFY(!ApproveInvoicePayment(*m));
    } else if (action == QLatin1String("offer to order")) {
        QVERIFY(!m->CreateOrderFromOffer(QStringLiteral("Tilsagn")));
    } else if (action == QLatin1String("lines from purchases")) {
        int added = 0;
        QVERIFY(!AddLinesFromPurchases(*m, &added));
        QCOMPARE(added, 0);
    } else {
        QVERIFY(!m->OrderTable->post());
    }
    // The thread is joined before the ROLLBACK releases the rows. killed must equal m_id, proving
    // the module's own connection was killed and not a reading one.
    if (killer.thread.joinable()) {
        killer.thread.join();
        QVERIFY(admin.exec(QStringLiteral("ROLLBACK")));
        QCOMPARE(killer.killed, m_id);
    }

    // All messages are joined, so a second message or a missing one fails the comparison.
    QCOMPARE(f->prompt().messages.join(QStringLiteral("\n---\n")), message);
    QVERIFY(f->prompt().details.isEmpty());
    // The state must match the snapshot exactly, so nothing the action touched was saved.
    QCOMPARE(state(), before);
    // The server's own words are in the log.
    QVERIFY2(!f->logTexts().filter(QStringLiteral("FEIL: ")).isEmpty(),
             qPrintable(f->logTexts().join('\n')));
}

void TestLostConnection::noCardWithoutServer_data()
{
    QTest::addColumn<QString>("card");
    for (const char *card : {"order", "offer", "invoice", "purchase order", "project"})
        QTest::newRow(card) << card;
}

// Enter on a document in its list with the server gone: one Norwegian message, and no card
// without its lines.
void TestLostConnection::noCardWithoutServer()
{
    QFETCH(QString, card);
    // Installing the cards sets the hooks used below to open the order and purchase order cards.
    InstallOrderCard();
    InstallPOCard();
    // The lookup queries are opened while the server is still there, so only the card's own reads
    // meet the loss.
    for (const TDatabaseModule::LookupStep &step : m->LogonLookupSteps())
        step.query->open();
    Dataset *head = card == QLatin1String("order")    ? m->OrderTable
            : card == QLatin1String("offer")          ? m->OfferTable
            : card == QLatin1String("invoice")        ? m->InvoiceTable
            : card == QLatin1String("purchase order") ? m->POTable
                                                      : m->ProjectTable;
    m->TableOpen(head, false, false);
    QVERIFY(head->isActive() && !head->isEmpty());
    QCoreApplication::processEvents();
    f->prompt().messages.clear();
    f->prompt().messagesRunEventLoop = true;
    takeServerAway();

    QWidget *window = nullptr;
    if (card == QLatin1String("order")) {
        // The current row's bookmark is passed to the hook as the document id.
        ShowOrderCardHook(head->bookmark().toInt());
        window = OrderDataForm;
    } else if (card == QLatin1String("offer")) {
        window = EnsureOfferDataForm();
        ShowOfferDataForm();
    } else if (card == QLatin1String("invoice")) {
        window = EnsureInvoiceDataForm();
        ShowInvoiceForm(false);
    } else if (card == QLatin1String("purchase order")) {
        ShowPOCardHook(head->bookmark().toInt());
        window = PODataForm;
    } else {
        window = EnsureProjectDataForm();
        ShowProjectDataForm();
    }
    // The window was built but never shown.
    QVERIFY(window);
    QVERIFY(!window->isVisible());
    QCOMPARE(f->prompt().messages.size(), 1);
    QVERIFY2(DbConnection::isLostConnectionText(f->prompt().messages.first()),
             qPrintable(f->prompt().messages.first()));
    // There is no backtick, so no server text quoting table or column names reached the user.
    QVERIFY(!f->prompt().messages.first().contains(QLatin1Char('`')));
    QVERIFY(f->prompt().details.isEmpty());
    // The window is deleted and the hooks reset, so the next row installs them afresh.
    delete window;
    ShowOrderCardHook = nullptr;
    ShowPOCardHook = nullptr;
}

void TestLostConnection::listReadsAgainWhenServerIsBack_data()
{
    QTest::addColumn<QString>("list");
    QTest::addColumn<bool>("byRefresh"); // else by its filter chosen again
    // Every list runs twice: once brought back by its refresh, once by its filter chosen again.
    for (const char *list : {"invoices", "orders", "offers", "purchase orders", "contacts"}) {
        QTest::newRow(QByteArray(QByteArray(list) + ", Oppdater").constData()) << list << true;
        QTest::newRow(QByteArray(QByteArray(list) + ", filter").constData()) << list << false;
    }
}

// A list whose filter was chosen while the server was gone: one message, no rows; once the
// server answers again, the list's refresh or its filter shows its rows, with no message.
void TestLostConnection::listReadsAgainWhenServerIsBack()
{
    QFETCH(QString, list);
    QFETCH(bool, byRefresh);
    // The lookups must open while the server is there.
    for (const TDatabaseModule::LookupStep &step : m->LogonLookupSteps())
        QVERIFY(step.query->open());
    QWidget *window = nullptr;
    QTableView *grid = nullptr;
    std::function<void()> showAll; // "Alle"
    std::function<void()> refresh;
    // take stores the form and its grid and builds the two actions. The requires-expression picks
    // chooseFilter(0) on forms that have it and Alle1Click on the others.
    const auto take = [&](auto *form, QTableView *formGrid) {
        window = form;
        grid = formGrid;
        if constexpr (requires { form->chooseFilter(0); })
            showAll = [form] { form->chooseFilter(0); };
        else
            showAll = [form] { form->Alle1Click(); };
        refresh = [form] { form->Oppdater1Click(); };
    };
    if (list == QLatin1String("invoices")) {
        ShowInvoiceList();
        take(InvoiceListForm, InvoiceListForm->OrderGrid);
    } else if (list == QLatin1String("orders")) {
        ShowOrderList();
        take(OrderListForm, OrderListForm->OrderListGrid);
    } else if (list == QLatin1String("offers")) {
        ShowOfferList();
        take(OfferListForm, OfferListForm->OrderGrid);
    } else if (list == QLatin1String("purchase orders")) {
        ShowPOList();
        take(POListForm, POListForm->OrderGrid);
    } else {
        // A list of a query the module builds from its parts.
        ShowContactList();
        take(ContactListForm, ContactListForm->Grid);
    }
    // Freed however the test ends.
    const std::unique_ptr<QWidget> owned(window);
    QCoreApplication::processEvents();
    QVERIFY(window && window->isVisible());
    showAll();
    // The row count with the server up is what the list must show again at the end.
    const int shown = grid->model()->rowCount();
    QVERIFY(shown > 0);
    QCoreApplication::processEvents();
    f->prompt().messages.clear();

    takeServerAway();
    showAll();
    // Choosing the filter with the account gone gives one lost-connection message and an empty
    // grid.
    QCOMPARE(f->prompt().messages.size(), 1);
    QVERIFY2(DbConnection::isLostConnectionText(f->prompt().messages.first()),
             qPrintable(f->prompt().messages.first()));
    QCOMPARE(grid->model()->rowCount(), 0);

    // After the account is back and queued events have run, the chosen route must restore the same
    // rows with no message.
    bringServerBack();
    QCoreApplication::processEvents();
    f->prompt().messages.clear();
    if (byRefresh)
        refresh();
    else
        showAll();
    QCOMPARE(grid->model()->rowCount(), shown);
    QVERIFY2(f->prompt().messages.isEmpty(), qPrintable(f->prompt().messages.join('\n')));
}

void TestLostConnection::statusWithItsWork_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("held"); // what another workstation holds, so the action waits
    QTest::addColumn<QString>("waiting"); // LIKE pattern of the statement that waits for it
    QTest::addColumn<QString>("notDone");
    // The new order's insert waits: the offer's "Tilsagn" is written by then.
    QTest::newRow("offer to order") << "offer to order"
                                    << "SELECT id FROM orders WHERE id>=0 FOR UPDATE"
                                    << "INSERT%orders%"
                                    << "Ordren ble ikke laget av tilbudet.";
    // The order's row waits once the invoice is made.
    QTest::newRow("order to invoice") << "Faktura"
                                      << "SELECT id FROM orders WHERE id=1 FOR UPDATE"
                                      << "%orders%"
                                      << "Fakturaen ble ikke laget, og ordren er som før.";
    QTest::newRow("credit order") << "Kreditordre"
                                  << "SELECT id FROM orders WHERE id=1 FOR UPDATE"
                                  << "%orders%"
                                  << "Ordren ble ikke gjort om til kreditordre.";
    // The delivery the status starts waits for the lines: the status is not chosen either.
    QTest::newRow("order delivered") << "Ferdig"
                                     << "SELECT id FROM items WHERE orderid=1 FOR UPDATE"
                                     << "%items%"
                                     << "Varene ble ikke levert, og ingenting er endret.";
    // The order's row waits once the lines are delivered: the delivery goes with the status.
    QTest::newRow("order delivered whole with its status")
            << "Venter på kontroll"
            << "SELECT id FROM orders WHERE id=1 FOR UPDATE"
            << "%orders%"
            << "Varene ble ikke levert, og ingenting er endret.";
    QTest::newRow("purchase receipt with stock")
            << "receipt"
            << "SELECT id FROM product WHERE id>=0 FOR UPDATE"
            << "%product%"
            << "Varelageret ble ikke oppdatert, og bestillingen har sin status fra før.";
    QTest::newRow("purchase received without stock")
            << "received"
            << "SELECT id FROM items WHERE poid=1 FOR UPDATE"
            << "%items%"
            << "Varelinjene ble ikke merket som levert, og bestillingen har sin status fra før.";
}

// A status and the work it starts, with the server lost while the work waits for a row
// another workstation holds: neither is stored, and the card shows the status stored.
void TestLostConnection::statusWithItsWork()
{
    QFETCH(QString, action);
    QFETCH(QString, held);
    QFETCH(QString, waiting);
    QFETCH(QString, notDone);
    Dataset *head = nullptr;
    if (action == QLatin1String("offer to order")) {
        head = m->OfferTable;
        CurrentOfferId = 1;
        m->OpenDocumentItems(QStringLiteral("offer"), 1);
    } else if (action == QLatin1String("receipt") || action == QLatin1String("received")) {
        head = m->POTable;
        CurrentPOId = 1;
        m->OpenDocumentItems(QStringLiteral("po"), 1);
    } else {
        head = m->OrderTable;
        CurrentOrderId = 1;
        m->OpenDocumentItems(QStringLiteral("order"), 1);
    }
    RegWriteString(QStringLiteral("FakturaDager"), QStringLiteral("14 dager"));
    openOn(m, head, 1);
    // The status stored before the action is compared with what the card shows at the end.
    const QString stored = head->fieldByName(QStringLiteral("status")).asString();
    // The snapshot is like state() but also covers the offer's status and the sum of order 1's
    // counts.
    const auto everything = [this] {
        return f->scalar(QStringLiteral(
                                 "SELECT CONCAT_WS('|', (SELECT status FROM offer WHERE id=1), "
                                 "(SELECT status FROM orders WHERE id=1), "
                                 "(SELECT status FROM po WHERE id=1), "
                                 "(SELECT COUNT(*) FROM orders), (SELECT COUNT(*) FROM invoice), "
                                 "(SELECT COUNT(*) FROM items), "
                                 "(SELECT SUM(itemcount) FROM items WHERE orderid=1), "
                                 "(SELECT COUNT(*) FROM items WHERE invoiceid<>0), "
                                 "(SELECT SUM(IFNULL(itemdelivered,0)) FROM items), "
                                 "(SELECT SUM(IFNULL(instock,0)*1000+IFNULL(inorder,0)) FROM "
                                 "product))"))
                .toString();
    };
    const QString before = everything();
    f->prompt().messages.clear();

    QSqlQuery own(QSqlDatabase::database(m_connection, false));
    // A 600-second lock wait on the module's connection means the account's removal, not the
    // server's timeout, ends the wait.
    QVERIFY(own.exec(QStringLiteral("SET SESSION innodb_lock_wait_timeout=600")));
    QSqlQuery admin(f->db());
    QVERIFY(admin.exec(QStringLiteral("START TRANSACTION")));
    QVERIFY(admin.exec(held));
    struct Joined
    {
        std::thread thread;
        bool taken = false;
        ~Joined()
        {
            if (thread.joinable())
                thread.join();
        }
    } killer;
    const QString database = f->database().name();
    const QString user = m_user;
    killer.thread = std::thread([database, user, waiting, &taken = killer.taken] {
        const QString name = QStringLiteral("taker_") + database;
        {
            QSqlDatabase db = TestDatabase::openAdminConnection(name, database);
            QSqlQuery q(db);
            QElapsedTimer waited;
            waited.start();
            while (waited.elapsed() < 120000) {
                // The pattern of the row matches the blocked statement; more than 300 ms of
                // running marks it as waiting.
                q.exec(QStringLiteral("SELECT ID FROM information_schema.PROCESSLIST WHERE "
                                      "USER='%1' AND INFO LIKE '%2' AND TIME_MS>300")
                               .arg(user, waiting));
                if (q.next()) {
                    // The server gone for the action: its account dropped, its connections
                    // killed.
                    q.exec(QStringLiteral("DROP USER '%1'@'localhost'").arg(user));
                    // The ids are all read before any kill, because running the kills through q
                    // discards its result set.
                    q.exec(QStringLiteral("SELECT ID FROM information_schema.PROCESSLIST "
                                          "WHERE USER='%1'")
                                   .arg(user));
                    QList<qint64> ids;
                    while (q.next())
                        ids.append(q.value(0).toLongLong());
                    for (qint64 id : std::as_const(ids))
                        q.exec(QStringLiteral("KILL CONNECTION %1").arg(id));
                    taken = true;
                    break;
                }
                QThread::msleep(50);
            }
        }
        QSqlDatabase::removeDatabase(name);
    });

    if (action == QLatin1String("offer to order")) {
        f->prompt().yesNoAnswers = {true};
        QVERIFY(!ChangeOfferStatus(*m, QStringLiteral("Tilsagn")));
    } else if (action == QLatin1String("receipt")) {
        f->prompt().yesNoAnswers = {true};
        QVERIFY(!ChangePOStatus(*m, QStringLiteral("Alt mottatt")));
    } else if (action == QLatin1String("received")) {
        // The first question is answered no and the second yes.
        f->prompt().yesNoAnswers = {false, true};
        QVERIFY(!ChangePOStatus(*m, QStringLiteral("Alt mottatt")));
    } else {
        f->prompt().yesNoAnswers = {true};
        QVERIFY(!ChangeOrderStatus(*m, action));
    }
    // The thread is joined before the ROLLBACK frees the held rows; taken shows the wait was found
    // and the account taken away.
    killer.thread.join();
    QVERIFY(admin.exec(QStringLiteral("ROLLBACK")));
    QVERIFY(killer.taken);

    // Neither the status nor its work is stored, the one message names what was not done, and the
    // card still shows the stored status.
    QCOMPARE(everything(), before);
    QCOMPARE(f->prompt().messages.join(QStringLiteral("\n---\n")),
             DbConnection::lostConnectionText(notDone));
    QCOMPARE(head->fieldByName(QStringLiteral("status")).asString(), stored);
}

QTEST_MAIN(TestLostConnection)
#include "tst_lostconnection.moc"
