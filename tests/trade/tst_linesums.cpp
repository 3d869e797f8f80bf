/*
 * Checks that every route that changes item lines leaves the order's stored ordertotal equal to
 * the sum of its lines and the products' insale in step with open order lines. It also checks that
 * the item-sum triggers keep working once their creating account is gone, or fail with one message
 * when their definer is missing. Each test function and data row gets a fresh DataModuleFixture in
 * init, and cleanup tears it down. The private helpers read single values through the fixture's
 * admin connection, except sessionStatements, which reads the module's own connection. The
 * data-driven tests pick a route by name, answer prompts through ScriptedPrompt and compare stored
 * values before and after.
 */
#include "DataModuleFixture.h"
#include "ScriptedPrompt.h"
#include "TestDatabase.h"
#include "TradeTestSupport.h"
#include "core/DataUnit.h"
#include "core/DatabaseSchema.h"
#include "core/LogonState.h"
#include "core/SettingsStore.h"
#include "platform/Dataset.h"
#include "platform/DbConnection.h"
#include "registers/ProductTerminal.h"
#include "trade/ItemsMenu.h"
#include "trade/OrderImports.h"
#include "trade/ui/OrderData.h"

#include <QCoreApplication>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

using namespace TradeTest;

// What a change of item lines leaves behind, whichever route made it: the document's stored
// and shown totals, the products' "I ordre" (insale), and the triggers that keep the lines'
// sums, which must outlive the account that made them. Order 1 of the seed (lines 8-23) is
// open ("Ikke startet"); product 1001 has 220 on it, and offer 1 another 150.

class TestLineSums : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void headTotalsFollowBulkRoutes_data();
    void headTotalsFollowBulkRoutes();
    void onOrderFollowsOrderLines_data();
    void onOrderFollowsOrderLines();
    void itemWritesOutliveTheSetupAccount();
    void triggersOfARemovedAccountNameTheSetup();
    void firstCloseSendsAHandfulOfStatements();

private:
    void openOrder(int id);
    double onOrder(const QString &code) const;
    double storedTotal(int order) const;
    double linesTotal(int order) const;
    qint64 sessionStatements() const;
    std::unique_ptr<DataModuleFixture> f;
    TDatabaseModule *m = nullptr;
    QTemporaryDir m_dir;
};

void TestLineSums::init()
{
    // A fresh fixture per test function and per data row restores the seed each time; if it cannot
    // be built the test stops with the fixture's own error text.
    f = std::make_unique<DataModuleFixture>();
    QVERIFY2(f->isValid(), qPrintable(f->error()));
    m = f->module();
    m->TableOpen(m->ProductTable, false, false);
}

void TestLineSums::cleanup()
{
    // OrderDataForm is only created by firstCloseSendsAHandfulOfStatements; deleting it when null
    // does nothing, so cleanup works for every test.
    delete OrderDataForm;
    // The hook is reset so a no-op lambda set by an offer-to-order row does not carry over into
    // the next test.
    ShowOrderCardHook = nullptr;
    // m points at the fixture's module, so it is cleared before the fixture is destroyed.
    m = nullptr;
    f.reset();
}

void TestLineSums::openOrder(int id)
{
    // Every test that edits lines calls this first, so the order table is on the order,
    // CurrentOrderId names it, and ItemsQuery holds its lines.
    openOn(m, m->OrderTable, id);
    CurrentOrderId = id;
    m->OpenDocumentItems(QStringLiteral("order"), id);
}

double TestLineSums::onOrder(const QString &code) const
{
    // The product code is pasted into the SQL as text; every caller passes a fixed digit code.
    return f->scalar(QStringLiteral("SELECT insale FROM product WHERE productcode='%1'").arg(code))
            .toDouble();
}

double TestLineSums::storedTotal(int order) const
{
    return f->scalar(QStringLiteral("SELECT ordertotal FROM orders WHERE id=%1").arg(order))
            .toDouble();
}

double TestLineSums::linesTotal(int order) const
{
    // As the column stores the sum: DECIMAL(15,2).
    return f->scalar(QStringLiteral("SELECT CAST(SUM((price-price/100*IFNULL(discount,0))*"
                                    "itemcount) AS DECIMAL(15,2)) FROM items WHERE orderid=%1")
                             .arg(order))
            .toDouble();
}

// Every statement the server ran for the program's connection, those of triggers included, as
// its counters of statements by kind (Com_select, Com_delete, ...) add up; a prepared
// statement's own protocol steps (Com_stmt_prepare, Com_stmt_execute) are not counted twice.
qint64 TestLineSums::sessionStatements() const
{
    // The query runs on the module's connection, because session counters belong to one connection
    // and the fixture's admin connection would count its own statements; -1 means the counters
    // could not be read.
    QSqlQuery q(m->MyConnection);
    // In SQL, '\_' matches a literal underscore, so the patterns match only names that start
    // exactly with COM_ or COM_STMT_, not any character in that position.
    if (!q.exec(QStringLiteral("SELECT SUM(VARIABLE_VALUE) FROM information_schema.SESSION_STATUS "
                               "WHERE VARIABLE_NAME LIKE 'COM\\_%' AND VARIABLE_NAME NOT LIKE "
                               "'COM\\_STMT\\_%'")) ||
        !q.next())
        return -1;
    return q.value(0).toLongLong();
}

void TestLineSums::headTotalsFollowBulkRoutes_data()
{
    // Each row name is the menu caption of the route, and the route string picks its branch in the
    // test.
    QTest::addColumn<QString>("route");
    QTest::newRow("Sett fast påslag på utpriser") << "markup";
    QTest::newRow("Sett samme rabatt på alle varelinje") << "discount";
    QTest::newRow("Oppdater alle varer fra vareregisteret") << "register";
    QTest::newRow("Autodesk Inventor (CSV)") << "inventor";
    QTest::newRow("Håndterminal, legg til antall i ordre") << "terminal";
    QTest::newRow("Håndterminal, bruk som ordreantall") << "terminal replacing";
    QTest::newRow("Lim inn (varelinjer fra fil)") << "paste";
    QTest::newRow("Slett alle varelinjer") << "delete all";
}

void TestLineSums::headTotalsFollowBulkRoutes()
{
    QFETCH(QString, route);
    // The line the discount is taken from.
    QVERIFY(f->exec(QStringLiteral("UPDATE items SET discount=10 WHERE id=8")));
    // The stored total is recalculated first, so the before value is known to equal the lines' sum
    // and any difference afterwards comes from the route.
    openOrder(1);
    QVERIFY(m->ItemsQuery->locate(QStringLiteral("id"), 8));
    QVERIFY(m->RecalcOrderTotals());
    QVERIFY(m->ItemsQuery->locate(QStringLiteral("id"), 8));
    const double before = storedTotal(1);
    // Both the stored column and the open card's field must match before the route runs.
    QCOMPARE(before, linesTotal(1));
    QCOMPARE(m->OrderTable->fieldByName(QStringLiteral("ordertotal")).asFloat(), before);

    // The terminal settings point at the test's temporary directory and FORM.DAT with a comma
    // separator; every row writes them, but only the terminal rows read the file.
    RegWriteString(QStringLiteral("ProductTerminalFilePath"), m_dir.path());
    RegWriteString(QStringLiteral("ProductTerminalFilename"), QStringLiteral("FORM.DAT"));
    RegWriteString(QStringLiteral("TerminalFileSeperator"), QStringLiteral(","));
    // A QVERIFY inside the lambda returns from the lambda only; the failure is still recorded for
    // the test.
    const auto writeFile = [](const QString &path, const QByteArray &bytes) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
    };
    // Each scripted answer list is consumed in order by the prompts the route raises.
    ScriptedPrompt &prompt = f->prompt();
    Result r;
    if (route == QLatin1String("markup")) {
        // A 25 percent markup, then the confirmation.
        prompt.inputAnswers = {QStringLiteral("25")};
        prompt.yesNoAnswers = {true};
        r = SetItemMarkup(*m);
    } else if (route == QLatin1String("discount")) {
        prompt.yesNoAnswers = {true};
        r = SetSameItemDiscount(*m);
    } else if (route == QLatin1String("register")) {
        // Raising every product price by 7 makes the update from the register change the lines'
        // prices, and with them the total.
        QVERIFY(f->exec(QStringLiteral("UPDATE product SET price=price+7, real_cost=cost")));
        prompt.yesNoAnswers = {true};
        r = UpdateAllItemsFromRegister(*m);
    } else if (route == QLatin1String("inventor")) {
        // The CSV is read from the directory named by the BV_TEST_DATA environment variable.
        r = ImportInventorParts(
                *m, qEnvironmentVariable("BV_TEST_DATA") + QStringLiteral("/inventor-utf8.csv"));
    } else if (route.startsWith(QLatin1String("terminal"))) {
        // Two records in code,count form (product 1001 with 5, product 2001 with 2), separated by
        // the comma set above.
        writeFile(m_dir.filePath(QStringLiteral("FORM.DAT")), "1001,5\r\n2001,2\r\n");
        const bool replacing = route.endsWith(QLatin1String("replacing"));
        // Two confirmations, answered yes and then no.
        prompt.yesNoAnswers = {true, false};
        TerminalImport run(m);
        r = run.applyToDocument(TerminalOrder, replacing ? 0 : 2);
    } else if (route == QLatin1String("paste")) {
        // One semicolon-separated line for product 2001, written where the program reads pasted
        // item lines from.
        writeFile(ItemsClipFilePath(), "2001;Stikkontakt;3;89;STK;0;;1;0;;0;;;;;;;\r\n");
        r = m->PasteItemsFromClipFile();
    } else if (route == QLatin1String("delete all")) {
        prompt.yesNoAnswers = {true};
        r = DeleteAllItemsAsked(*m);
    }
    // On failure, the message gathers the result's text and detail, every prompt message and the
    // log, so a failing row shows why.
    QVERIFY2(r,
             qPrintable(r.message() + QLatin1Char(' ') + r.detail() + QLatin1Char(' ') +
                        f->prompt().messages.join(QLatin1Char('|')) + QLatin1Char(' ') +
                        f->logTexts().join(QLatin1Char('|'))));
    // Queued events run before the totals are read, so work the route posted has finished.
    QCoreApplication::processEvents();

    const double after = storedTotal(1);
    // The route must move the total, otherwise the equality below would prove nothing.
    QVERIFY2(after != before, qPrintable(QString::number(after)));
    QCOMPARE(after, linesTotal(1));
    // The card shows what is stored.
    QCOMPARE(m->OrderTable->fieldByName(QStringLiteral("ordertotal")).asFloat(), after);
}

void TestLineSums::onOrderFollowsOrderLines_data()
{
    QTest::addColumn<QString>("route");
    QTest::addColumn<double>("expected"); // "I ordre" of 1001 afterwards
    QTest::addColumn<QString>("rights"); // empty: administrator

    QTest::newRow("order made from an offer") << "offer to order" << 370.0 << QString();
    QTest::newRow("that order delivered whole")
            << "offer to order, delivered" << 220.0 << QString();
    QTest::newRow("line added to an order") << "add" << 233.0 << QString();
    QTest::newRow("count changed") << "change" << 200.0 << QString();
    QTest::newRow("product changed") << "other product" << 0.0 << QString();
    QTest::newRow("part delivered") << "deliver part" << 200.0 << QString();
    QTest::newRow("line removed") << "remove" << 0.0 << QString();
    QTest::newRow("order closed") << "close" << 0.0 << QString();
    // Counted on the user's behalf only by a user who may change the products.
    QTest::newRow("line added, products read-only")
            << "add" << 220.0
            << QStringLiteral("orders=RWF;items=RWDIF;product=R;company=R;contact=R;users=R;");
}

void TestLineSums::onOrderFollowsOrderLines()
{
    QFETCH(QString, route);
    QFETCH(double, expected);
    QFETCH(QString, rights);
    // The baseline is checked first, because every expected value is counted from 220.
    QCOMPARE(onOrder(QStringLiteral("1001")), 220.0);
    // An empty rights string leaves the fixture's administrator in place; otherwise the session
    // becomes a plain user with these rights.
    if (!rights.isEmpty()) {
        IsAdministrator = false;
        UserRights = rights;
    }
    // One yes answers any confirmation the route asks.
    f->prompt().yesNoAnswers = {true};
    const int line = 13; // order 1's 220 of 1001
    if (route.startsWith(QLatin1String("offer to order"))) {
        // A no-op hook keeps the new order's card from being shown.
        ShowOrderCardHook = [](int) {};
        openOn(m, m->OfferTable, 1);
        CurrentOfferId = 1;
        m->OpenDocumentItems(QStringLiteral("offer"), 1);
        int orderId = 0;
        QVERIFY(m->CreateOrderFromOffer(QStringLiteral("Tilsagn"), &orderId));
        // The new order's id must lie above the seed's order ids.
        QVERIFY(orderId > 3);
        if (route.endsWith(QLatin1String("delivered"))) {
            openOrder(orderId);
            QVERIFY(m->DeliverItems(orderId, true));
        }
    } else {
        openOrder(1);
        Dataset *items = m->ItemsQuery;
        if (route == QLatin1String("add")) {
            QVERIFY(items->append());
            items->fieldByName(QStringLiteral("productcode")).setAsString(QStringLiteral("1001"));
            items->fieldByName(QStringLiteral("itemcount")).setAsFloat(13);
            QVERIFY(items->post());
        } else if (route == QLatin1String("change") || route == QLatin1String("other product")) {
            QVERIFY(items->locate(QStringLiteral("id"), line));
            QVERIFY(items->edit());
            if (route == QLatin1String("change"))
                items->fieldByName(QStringLiteral("itemcount")).setAsFloat(200);
            else
                items->fieldByName(QStringLiteral("productcode"))
                        .setAsString(QStringLiteral("1002"));
            QVERIFY(items->post());
            // The 220 moves with the line, so 1002's insale afterwards is 360.
            if (route == QLatin1String("other product"))
                QCOMPARE(onOrder(QStringLiteral("1002")), 360.0);
        } else if (route == QLatin1String("deliver part")) {
            QVERIFY(items->locate(QStringLiteral("id"), line));
            QVERIFY(items->edit());
            items->fieldByName(QStringLiteral("itemdelivered")).setAsFloat(20);
            QVERIFY(items->post());
            // Typed only: nothing has left the stock yet.
            QCOMPARE(onOrder(QStringLiteral("1001")), 220.0);
            // Only the delivery takes the 20 off: 220 - 20 = 200.
            QVERIFY(m->DeliverItems(1, false));
        } else if (route == QLatin1String("remove")) {
            QVERIFY(items->locate(QStringLiteral("id"), line));
            QVERIFY(items->deleteRecord());
        } else if (route == QLatin1String("close")) {
            // Setting the status to "Ferdig" closes the order, and its lines no longer count in
            // insale.
            QVERIFY(m->OrderTable->edit());
            m->OrderTable->fieldByName(QStringLiteral("status"))
                    .setAsString(QStringLiteral("Ferdig"));
            QVERIFY(m->OrderTable->post());
        }
    }
    QCOMPARE(onOrder(QStringLiteral("1001")), expected);
}

// The triggers made by an administrator's account keep working once that account is removed.
void TestLineSums::itemWritesOutliveTheSetupAccount()
{
    // The account name ends with the last 12 characters of this test database's name, so test
    // databases running side by side do not share one account.
    const QString account = QStringLiteral("bv_oppsett_") + f->database().name().right(12);
    const QString quoted = QStringLiteral("'%1'@'localhost'").arg(account);
    // The triggers are dropped so that AddMissingItemSums has to create all of them through the
    // new account; made.size() of 3 below counts those.
    QVERIFY(DropItemSumsTriggers(f->db()));
    // Any account left over from an earlier run is dropped; this result is not checked because the
    // account may not exist.
    f->exec(QStringLiteral("DROP USER IF EXISTS ") + quoted);
    QVERIFY(f->exec(QStringLiteral("CREATE USER %1 IDENTIFIED BY 'oppsett'").arg(quoted)));
    // Full rights with grant option let the account create triggers.
    QVERIFY(f->exec(
            QStringLiteral("GRANT ALL PRIVILEGES ON *.* TO %1 WITH GRANT OPTION").arg(quoted)));
    {
        DbConnection::Settings settings;
        settings.server = TestDatabase::socketPath();
        settings.database = f->database().name();
        settings.user = account;
        settings.password = QStringLiteral("oppsett");
        const Result opened = DbConnection::open(QStringLiteral("oppsett"), settings);
        QVERIFY2(opened, qPrintable(opened.message() + QLatin1Char(' ') + opened.detail()));
        QStringList made;
        QString notMade;
        const Result r = AddMissingItemSums(QSqlDatabase::database(QStringLiteral("oppsett")),
                                            &made, &notMade);
        QVERIFY2(r, qPrintable(r.message() + QLatin1Char(' ') + r.detail()));
        QCOMPARE(notMade, QString());
        QCOMPARE(made.size(), 3);
        // The connection is closed and its handles go out of scope before removeDatabase, which Qt
        // requires of a named connection.
        QSqlDatabase::database(QStringLiteral("oppsett")).close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("oppsett"));
    // None of the triggers made through the account may name it as definer, or they would fail
    // once it is dropped below.
    QCOMPARE(f->scalar(QStringLiteral("SELECT COUNT(*) FROM information_schema.TRIGGERS WHERE "
                                      "EVENT_OBJECT_SCHEMA=DATABASE() AND DEFINER LIKE '%1@%'")
                               .arg(account))
                     .toInt(),
             0);
    QVERIFY(f->exec(QStringLiteral("DROP USER ") + quoted));

    // A line written, changed and deleted, with kept sums of its order there to be taken.
    openOrder(1);
    QVERIFY(m->RecalcOrderTotals());
    // A kept sums row for order 1 is inserted, or reset, so the insert trigger has a row to
    // delete; the count of 0 below shows that it did.
    QVERIFY(f->exec(QStringLiteral("INSERT INTO itemsums (linkcolumn, docid, projectid, "
                                   "subprojectid, assetid, jobid, customerid, object_tag, "
                                   "linecount, marks, binarymarks) VALUES "
                                   "('orderid', 1, 0, 0, 0, 0, 0, 0, 1, 0, 0) "
                                   "ON DUPLICATE KEY UPDATE linecount=1")));
    Dataset *items = m->ItemsQuery;
    QVERIFY(items->append());
    items->fieldByName(QStringLiteral("productcode")).setAsString(QStringLiteral("2001"));
    items->fieldByName(QStringLiteral("itemcount")).setAsFloat(2);
    QVERIFY(items->post());
    QCOMPARE(f->scalar(QStringLiteral("SELECT COUNT(*) FROM itemsums WHERE linkcolumn='orderid' "
                                      "AND docid=1"))
                     .toInt(),
             0);
    QVERIFY(items->edit());
    items->fieldByName(QStringLiteral("itemcount")).setAsFloat(3);
    QVERIFY(items->post());
    // The delete is confirmed, and an empty message list shows that insert, update and delete all
    // ran without a trigger error.
    f->prompt().yesNoAnswers = {true};
    QVERIFY(items->deleteRecord());
    QCOMPARE(f->prompt().messages, QStringList());
}

// A database whose triggers still run as a removed account refuses item writes with one
// Norwegian message that names what to run; the set-up mends it.
void TestLineSums::triggersOfARemovedAccountNameTheSetup()
{
    // Only an insert trigger is recreated, with a definer account that does not exist, so posting
    // a new line fails on it.
    QVERIFY(DropItemSumsTriggers(f->db()));
    QVERIFY(f->exec(QStringLiteral(
            "CREATE DEFINER=`bv_fjernet`@`localhost` TRIGGER `items_sums_insert` AFTER INSERT "
            "ON `items` FOR EACH ROW DELETE FROM `itemsums` WHERE `linkcolumn`='orderid' AND "
            "`docid`=NEW.`orderid`")));
    openOrder(1);
    const int lines = m->ItemsQuery->recordCount();
    Dataset *items = m->ItemsQuery;
    QVERIFY(items->append());
    items->fieldByName(QStringLiteral("productcode")).setAsString(QStringLiteral("2001"));
    items->fieldByName(QStringLiteral("itemcount")).setAsFloat(2);
    QVERIFY(!items->post());
    // Cancelling discards the failed appended row, so the append after the repair starts clean.
    items->cancel();
    const QStringList messages = f->prompt().messages;
    // There is exactly one message; it names the set-up program to run and does not pass on the
    // server's wording about the definer.
    QCOMPARE(messages.size(), 1);
    QVERIFY2(messages.first().contains(QLatin1String("brevandolin6-oppsett")),
             qPrintable(messages.first()));
    QVERIFY2(!messages.first().contains(QLatin1String("definer"), Qt::CaseInsensitive),
             qPrintable(messages.first()));
    // The failed insert left the line count of order 1 unchanged.
    QCOMPARE(f->scalar(QStringLiteral("SELECT COUNT(*) FROM items WHERE orderid=1")).toInt(),
             lines);

    QStringList made;
    // AddMissingItemSums runs on the fixture's connection; after it, the same line posts with no
    // message.
    const Result r = AddMissingItemSums(f->db(), &made);
    QVERIFY2(r, qPrintable(r.message() + QLatin1Char(' ') + r.detail()));
    f->prompt().messages.clear();
    QVERIFY(items->append());
    items->fieldByName(QStringLiteral("productcode")).setAsString(QStringLiteral("2001"));
    items->fieldByName(QStringLiteral("itemcount")).setAsFloat(2);
    QVERIFY(items->post());
    QCOMPARE(f->prompt().messages, QStringList());
}

// The card's first close on a long order delivers and stamps every line: the server runs a
// handful of statements for it, not one of a trigger for every line.
void TestLineSums::firstCloseSendsAHandfulOfStatements()
{
    // 300 extra lines are inserted straight into the table, with itemcount and itemremain cycling
    // 1 to 5 (i=0 gives 1, i=4 gives 5, i=5 gives 1 again).
    const int extra = 300;
    QStringList rows;
    for (int i = 0; i < extra; ++i)
        rows << QStringLiteral("(1, '2001', 'Stikkontakt', 89, %1, %1)").arg(1 + i % 5);
    QVERIFY(f->exec(QStringLiteral("INSERT INTO items (orderid, productcode, producttext, price, "
                                   "itemcount, itemremain) VALUES ") +
                    rows.join(QLatin1Char(','))));
    // The card is opened on order 1 as the list would open it; CurrentOrderId shows that it took
    // order 1.
    m->TableOpen(m->OrderTable, false, false);
    QVERIFY(m->OrderTable->locate(QStringLiteral("id"), 1));
    ShowOrderDataForm();
    QCoreApplication::processEvents();
    QVERIFY(OrderDataForm && OrderDataForm->isVisible());
    QCOMPARE(CurrentOrderId, 1);
    // Every line is written by the close: none is delivered as it would store it yet.
    QVERIFY(f->exec(QStringLiteral("UPDATE items SET volume=NULL WHERE orderid=1")));

    // The difference of the session counters taken around the close counts the statements that the
    // close and any triggers ran.
    const qint64 before = sessionStatements();
    OrderDataForm->close();
    QCoreApplication::processEvents();
    const qint64 statements = sessionStatements() - before;
    // Every line, the 300 new ones included, got a volume, so the close did write them all.
    QCOMPARE(f->scalar(QStringLiteral("SELECT COUNT(*) FROM items WHERE orderid=1 AND volume IS "
                                      "NULL"))
                     .toInt(),
             0);
    qInfo("%lld statements", static_cast<long long>(statements));
    // At most 40 statements: a trigger statement for each of 300+ lines would go far past this
    // bound.
    QVERIFY2(statements > 0 && statements <= 40, qPrintable(QString::number(statements)));
    QCOMPARE(storedTotal(1), linesTotal(1));
}

QTEST_MAIN(TestLineSums)
#include "tst_linesums.moc"
