/*
 * Tests the purchase-order list window against eight purchase orders built by init(). Each init()
 * clears the seed's purchase lines and orders, inserts rows with ids 301–308 from the table above
 * the class, and reopens POTable with no filter; cleanup() deletes the list, status and data forms
 * before the fixture goes. The data-driven tests set a filter position, the "Mine" box and a
 * department, then compare the sorted order numbers the grid's model holds, read by listed().
 * Other tests cover text search, row and cell colours, the status shortcuts, a new order made from
 * the list and the totals window. Call showList() before listed(), since listed() reads
 * POListForm's grid.
 */
#include "DataModuleFixture.h"
#include "TestDatabase.h"
#include "TradeTestSupport.h"

#include "core/DataUnit.h"
#include "core/LogonState.h"
#include "core/SettingsStore.h"
#include "platform/Dataset.h"
#include "trade/POData.h"
#include "trade/ui/POData.h"
#include "trade/ui/POList.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QtTest>

using namespace TradeTest;

// The purchase list on orders of its own (the seed's removed), logged on as user 1:
//
//  no.   status           user company department  subject     orderid systemid cost
//  7201  Ikke bestilt     1    2       Salg        O'Brien     0       0        100
//  7202  Bestilt          1    3       Montasje    Tak 50%     0       0        200
//  7203  Ordrebekreftet   2    2       Montasje    a_b         0       0        300
//  7204  Delvis mottatt   2    5       Salg        Tak         0       3        400
//  7205  Alt mottatt      1    2       Service     Vegg        2       0        500
//  7206  Faktura inn      2    3                   axb         0       0        600
//  7207  Prisforespørsel  1    5       Mont'asje   Gulv        0       0        700
//  7208  Betalt           1    2       Salg%       Dør         0       0        800
class TestPOList : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void filters_data();
    void filters();
    void search_data();
    void search();
    void mainWindowPanelShowsNotReceived();
    void colours_data();
    void colours();
    void setStatusTouchesOnlyTheField();
    void newOrderFromTheList();
    void totalsWindow();

private:
    QStringList listed() const;
    TPOListForm *showList();

    std::unique_ptr<DataModuleFixture> f;
    TDatabaseModule *m = nullptr;
};

// Runs before every test function and every data row, so each test starts from the same eight
// orders and user 1.
void TestPOList::init()
{
    f = std::make_unique<DataModuleFixture>();
    QVERIFY2(f->isValid(), qPrintable(f->error()));
    m = f->module();
    // Opens every logon lookup query before the list is shown; a query that fails to open stops
    // the test here.
    for (const TDatabaseModule::LookupStep &step : m->LogonLookupSteps())
        QVERIFY(step.query->open());
    CurrentUserId = 1;
    // Stores "Mine" as off, so no test inherits a stored "Mine" setting from another test.
    RegWriteBool(QStringLiteral("POFilterMine"), false);
    // Purchase lines go first, then every order, so only the eight rows below are left in po.
    QVERIFY(f->exec(QStringLiteral("DELETE FROM items WHERE poid>0")));
    QVERIFY(f->exec(QStringLiteral("DELETE FROM po")));
    // One purchase order from the table above the class; an order or system value of 0 means that
    // column gets no explicit value from this row.
    struct Row
    {
        const char *number, *status;
        int user, company;
        const char *department, *subject;
        int order, system;
    };
    const Row rows[] = {
            {"7201", "Ikke bestilt", 1, 2, "Salg", "O'Brien", 0, 0},
            {"7202", "Bestilt", 1, 3, "Montasje", "Tak 50%", 0, 0},
            {"7203", "Ordrebekreftet", 2, 2, "Montasje", "a_b", 0, 0},
            {"7204", "Delvis mottatt", 2, 5, "Salg", "Tak", 0, 3},
            {"7205", "Alt mottatt", 1, 2, "Service", "Vegg", 2, 0},
            {"7206", "Faktura inn", 2, 3, "", "axb", 0, 0},
            {"7207", "Prisforespørsel", 1, 5, "Mont'asje", "Gulv", 0, 0},
            {"7208", "Betalt", 1, 2, "Salg%", "Dør", 0, 0},
    };
    // Ids start at 301, so id - 300 runs 1..8: 7203 (id 303) gets ordercost 300 and orderVAT 75.
    int id = 301;
    for (const Row &r : rows) {
        QVariantMap c = {
                {QStringLiteral("id"), id},
                {QStringLiteral("ordernumber"), QString::fromLatin1(r.number)},
                {QStringLiteral("status"), QString::fromUtf8(r.status)},
                {QStringLiteral("userid"), r.user},
                {QStringLiteral("companyid"), r.company},
                {QStringLiteral("department"), QString::fromUtf8(r.department)},
                {QStringLiteral("subject"), QString::fromUtf8(r.subject)},
                {QStringLiteral("ordercost"), (id - 300) * 100},
                {QStringLiteral("orderVAT"), (id - 300) * 25},
                {QStringLiteral("orderdate"), QStringLiteral("2026-12-01")},
        };
        // One order without an order id at all, one with 0.
        if (r.order)
            c.insert(QStringLiteral("orderid"), r.order);
        else if (id % 2)
            c.insert(QStringLiteral("orderid"), 0);
        // Only 7204 has a system link (3); every other row leaves systemid out of the insert.
        if (r.system)
            c.insert(QStringLiteral("systemid"), r.system);
        // insertRow must return the id passed in, which proves the explicit id was stored.
        QCOMPARE(insertRow(*f, QStringLiteral("po"), c), id);
        ++id;
    }
    // Clears any filter left on the table before it opens, so all eight rows are listed at the
    // start.
    m->POTable->setFilterSql(QString());
    m->TableOpen(m->POTable, false, false);
    QVERIFY(m->POTable->isActive());
}

// The forms are deleted before the fixture, so none of them outlives the database module it reads.
void TestPOList::cleanup()
{
    delete POListForm;
    delete POStatusForm;
    delete PODataForm;
    // Runs any pending deleteLater requests now, before the fixture is dropped below.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    CurrentUserId = 1;
    m = nullptr;
    f.reset();
}

// Fetches until the model has nothing more to load, so rows not yet fetched are also counted.
// Column 0 is the order number, and sorting removes any dependence on the grid's order. POListForm
// must exist.
QStringList TestPOList::listed() const
{
    QStringList numbers;
    QAbstractItemModel *model = POListForm->OrderGrid->model();
    while (model->canFetchMore(QModelIndex()))
        model->fetchMore(QModelIndex());
    for (int row = 0; row < model->rowCount(); ++row)
        numbers << model->index(row, 0).data().toString();
    numbers.sort();
    return numbers;
}

TPOListForm *TestPOList::showList()
{
    // Processing events lets anything the window queued while opening run before the test uses it.
    ShowPOList();
    QCoreApplication::processEvents();
    return POListForm;
}

// "position" is the filter entry's index. Expected lists follow from the table: for example,
// "Mine" is user 1's rows (7201, 7202, 7205, 7207, 7208), and "Ikke mottatt" is the four statuses
// before any goods arrive (7201–7204).
void TestPOList::filters_data()
{
    QTest::addColumn<int>("position");
    QTest::addColumn<bool>("mine");
    QTest::addColumn<QString>("department");
    QTest::addColumn<QStringList>("expected");
    const QStringList all = {"7201", "7202", "7203", "7204", "7205", "7206", "7207", "7208"};
    const QStringList mine = {"7201", "7202", "7205", "7207", "7208"};
    QTest::newRow("Alle") << 0 << false << "" << all;
    QTest::newRow("Alle, Mine") << 0 << true << "" << mine;
    // "Alle" carries only "Mine".
    QTest::newRow("Alle, Mine, department") << 0 << true << "Montasje" << mine;
    QTest::newRow("Ikke bestilt") << 2 << false << "" << QStringList {"7201"};
    QTest::newRow("Ikke mottatt") << 3 << false << ""
                                  << QStringList {"7201", "7202", "7203", "7204"};
    QTest::newRow("Ikke mottatt, Mine") << 3 << true << "" << QStringList {"7201", "7202"};
    QTest::newRow("Ikke mottatt, Mine, Montasje")
            << 3 << true << "Montasje" << QStringList {"7202"};
    QTest::newRow("Ikke mottatt, Salg") << 3 << false << "Salg" << QStringList {"7201", "7204"};
    // No department is named "%", so no row is listed: the department is matched as written, not
    // as a pattern. "Salg%" below likewise finds only 7208, not the "Salg" rows.
    QTest::newRow("Ikke mottatt, %") << 3 << false << "%" << QStringList {};
    QTest::newRow("Levert") << 4 << false << "" << QStringList {"7205"};
    // The current row is 7203 (company 2), so the supplier filter lists company 2's rows: 7201,
    // 7203, 7205 and 7208.
    QTest::newRow("Denne leverandøren")
            << 5 << false << "" << QStringList {"7201", "7203", "7205", "7208"};
    QTest::newRow("Prisforespørsler, quote") << 6 << false << "Mont'asje" << QStringList {"7207"};
    QTest::newRow("Ferdig til kontering") << 9 << false << "" << QStringList {"7205", "7206"};
    QTest::newRow("Ferdig til kontering, Mine") << 9 << true << "" << QStringList {"7205"};
    QTest::newRow("Betalt by the percent") << 14 << false << "Salg%" << QStringList {"7208"};
    QTest::newRow("Mine ikke mottatt") << 11 << false << "" << QStringList {"7201", "7202"};
    QTest::newRow("Alle mine") << 12 << false << "" << mine;
    // Only 7205 has a nonzero order id; rows stored with 0 and rows with no order id are listed
    // alike. The system filter below likewise drops only 7204.
    QTest::newRow("uten ordretilknytning")
            << 13 << false << ""
            << QStringList {"7201", "7202", "7203", "7204", "7206", "7207", "7208"};
    QTest::newRow("uten systemtilknytning")
            << 14 << false << ""
            << QStringList {"7201", "7202", "7203", "7205", "7206", "7207", "7208"};
}

void TestPOList::filters()
{
    QFETCH(int, position);
    QFETCH(bool, mine);
    QFETCH(QString, department);
    QFETCH(QStringList, expected);
    TPOListForm *list = showList();
    // 7203 becomes the current row before filtering, which gives the supplier filter its company.
    QVERIFY(m->POTable->locate(QStringLiteral("ordernumber"), QStringLiteral("7203")));
    list->cMine->setChecked(mine);
    list->DepartmentCombo->setEditText(department);
    // Positions below POFilterNone are picked through chooseFilter; POFilterNone and above are
    // passed to applyFilter.
    if (position < POFilterNone)
        list->chooseFilter(position);
    else
        list->applyFilter(position);
    QCOMPARE(listed(), expected);
    // The department typed in the combo must also reach the PODepartmentFilter global.
    QCOMPARE(PODepartmentFilter, department);
    // The empty entry changes nothing.
    const QString filter = m->POTable->filterSql();
    list->chooseFilter(POFilterNone);
    QCOMPARE(m->POTable->filterSql(), filter);
}

// Quote, percent and underscore must match literally: "a_b" finds 7203 but not "axb" (7206), and
// "50%" finds only "Tak 50%". "Tak" with "Mine" drops 7204, which belongs to user 2.
void TestPOList::search_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("mine");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("number") << "720" << false << QStringList {"7201", "7202", "7203", "7204",
                                                              "7205", "7206", "7207", "7208"};
    QTest::newRow("quote") << "O'Brien" << false << QStringList {"7201"};
    QTest::newRow("percent") << "50%" << false << QStringList {"7202"};
    QTest::newRow("underscore") << "a_b" << false << QStringList {"7203"};
    QTest::newRow("Mine") << "Tak" << true << QStringList {"7202"};
}

void TestPOList::search()
{
    QFETCH(QString, typed);
    QFETCH(bool, mine);
    QFETCH(QStringList, expected);
    TPOListForm *list = showList();
    list->cMine->setChecked(mine);
    list->chooseFilter(POFilterText);
    // Picking the text filter must show the search box before anything is typed into it.
    QVERIFY(list->Edit1->isVisible());
    list->Edit1->clear();
    QTest::keyClicks(list->Edit1, typed);
    QCOMPARE(listed(), expected);
    // Each search is also stored as "POSearchStr".
    QCOMPARE(RegReadString(QStringLiteral("POSearchStr")), typed);
    // The side panel proposes it and searches with it.
    list->chooseFilter(POFilterAll);
    RegWriteString(QStringLiteral("LastInputStr"), typed);
    // Moves back to "Alle" and stores the text as the last input, so panel command 3 has only that
    // text to search with.
    list->runPanelCommand(3);
    QCOMPARE(listed(), expected);
}

void TestPOList::mainWindowPanelShowsNotReceived()
{
    // Opening from the main window's panel selects "Ikke mottatt", which shows the four orders
    // 7201–7204.
    ShowPOListFromMain();
    QVERIFY(POListForm && POListForm->isVisible());
    QCOMPARE(POListForm->ComboBox1->currentText(), QStringLiteral("Ikke mottatt"));
    QCOMPARE(listed(), (QStringList {"7201", "7202", "7203", "7204"}));
}

void TestPOList::colours_data()
{
    QTest::addColumn<QString>("status");
    QTest::addColumn<QDate>("orderDate");
    QTest::addColumn<QDate>("deliveryDate");
    QTest::addColumn<QColor>("text");
    QTest::addColumn<QColor>("orderCell");
    QTest::addColumn<QColor>("deliveryCell");
    // A default QColor means no colour at all, in the text column and in both cell columns.
    const QColor none;
    // A fixed "today" is passed in, so the results do not depend on the clock. For example, "late"
    // has delivery on 13 December, one day before today.
    const QDate today(2026, 12, 14);
    // An ordered row past its delivery date gets dark red text and a light red delivery cell; due
    // on the day itself, the cell is yellow instead.
    QTest::newRow("late") << "Bestilt" << today.addDays(-9) << today.addDays(-1)
                          << QColor(128, 0, 0) << none << QColor(240, 128, 128);
    QTest::newRow("due today") << "Bestilt" << today.addDays(-9) << today << QColor(128, 0, 0)
                               << none << QColor(Qt::yellow);
    QTest::newRow("confirmed, later")
            << "Ordrebekreftet" << today << today.addDays(3) << none << none << none;
    QTest::newRow("partly, late") << "Delvis mottatt" << today << today.addDays(-3) << none << none
                                  << QColor(240, 128, 128);
    QTest::newRow("received") << "Alt mottatt" << today.addDays(-9) << today.addDays(-1)
                              << QColor(128, 128, 128) << none << none;
    // A row not yet ordered gets a light blue order-date cell only when its order date is today;
    // tomorrow gives no colour.
    QTest::newRow("not ordered, today")
            << "Ikke bestilt" << today << QDate() << none << QColor(166, 202, 240) << none;
    QTest::newRow("not ordered, tomorrow")
            << "Ikke bestilt" << today.addDays(1) << QDate() << none << none << none;
}

void TestPOList::colours()
{
    QFETCH(QString, status);
    QFETCH(QDate, orderDate);
    QFETCH(QDate, deliveryDate);
    QFETCH(QColor, text);
    QFETCH(QColor, orderCell);
    QFETCH(QColor, deliveryCell);
    const QDate today(2026, 12, 14);
    QCOMPARE(PORowTextColor(status), text);
    QCOMPARE(POCellBackground(QStringLiteral("orderdate"), status, orderDate, deliveryDate, today),
             orderCell);
    QCOMPARE(POCellBackground(QStringLiteral("deliverydate"), status, orderDate, deliveryDate,
                              today),
             deliveryCell);
    // Columns other than the two date columns never get a background in these rows.
    QCOMPARE(POCellBackground(QStringLiteral("subject"), status, orderDate, deliveryDate, today),
             QColor());
}

void TestPOList::setStatusTouchesOnlyTheField()
{
    // Gives order 301 (7201) one line for product 1001, so any change a status switch made to the
    // product's ordered count would show.
    insertLine(*f, QStringLiteral("poid"), 301, {10, 10, 0, 0, 5, 0},
               {{QStringLiteral("productcode"), QStringLiteral("1001")},
                {QStringLiteral("itemremain"), 10}});
    const QVariant ordered =
            f->scalar(QStringLiteral("SELECT inorder FROM product WHERE productcode='1001'"));
    TPOListForm *list = showList();
    list->chooseFilter(POFilterAll);
    QVERIFY(m->POTable->locate(QStringLiteral("ordernumber"), QStringLiteral("7201")));
    // Ctrl+Shift+B on the grid sets "Bestilt" on the current order; Ctrl+Shift+O below sets
    // "Ordrebekreftet".
    QTest::keyClick(list->OrderGrid, Qt::Key_B, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(value(*f, QStringLiteral("po"), 301, QStringLiteral("status")).toString(),
             QStringLiteral("Bestilt"));
    QTest::keyClick(list->OrderGrid, Qt::Key_O, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(value(*f, QStringLiteral("po"), 301, QStringLiteral("status")).toString(),
             QStringLiteral("Ordrebekreftet"));
    // Only the status changes: the product's "inorder" value and the order date stay as they were,
    // no question is asked, and the table is not left in editing.
    QCOMPARE(f->scalar(QStringLiteral("SELECT inorder FROM product WHERE productcode='1001'")),
             ordered);
    QCOMPARE(value(*f, QStringLiteral("po"), 301, QStringLiteral("orderdate")).toDate(),
             QDate(2026, 12, 1));
    QVERIFY(f->prompt().questions.isEmpty());
    QVERIFY(!m->POTable->isEditing());
}

void TestPOList::newOrderFromTheList()
{
    TPOListForm *list = showList();
    // The department and "Alle" set here are the list's state when Ny1Click runs.
    list->DepartmentCombo->setEditText(QStringLiteral("Salg"));
    list->chooseFilter(POFilterAll);
    list->Ny1Click();
    QVERIFY(PODataForm && PODataForm->isVisible());
    // Making a new order switches the list to the not-received filter.
    QCOMPARE(list->ComboBox1->currentIndex(), int(POFilterNotReceived));
    const int id = m->POTable->fieldByName(QStringLiteral("id")).asInteger();
    // The new order's id lies beyond the eight seeded ids 301–308, and it becomes CurrentPOId.
    QVERIFY(id > 308);
    QCOMPARE(CurrentPOId, id);
    QCOMPARE(value(*f, QStringLiteral("po"), id, QStringLiteral("status")).toString(),
             QStringLiteral("Ikke bestilt"));
    // The new number follows the highest one listed: 7208 + 1 = 7209, with status "Ikke bestilt".
    // The row stays in editing for the data window.
    QCOMPARE(value(*f, QStringLiteral("po"), id, QStringLiteral("ordernumber")).toString(),
             QStringLiteral("7209"));
    QVERIFY(m->POTable->isEditing());
}

void TestPOList::totalsWindow()
{
    TPOListForm *list = showList();
    // With "Ikke mottatt" the list holds 7201–7204, so the totals below cover those four orders.
    list->chooseFilter(POFilterNotReceived);
    list->runPanelCommand(5);
    QVERIFY(POStatusForm && POStatusForm->isVisible());
    QCOMPARE(POStatusForm->windowTitle(), QStringLiteral("Innkjøpsstatus"));
    QCOMPARE(POStatusForm->Sumlabel->text(), QStringLiteral("Sum 4 bestillinger:"));
    // The cost totals 100 + 200 + 300 + 400 = 1000; LD4 adds their VAT of 25 + 50 + 75 + 100,
    // giving 1250.
    QCOMPARE(POStatusForm->LD1->text().trimmed(), QStringLiteral("1 000.00"));
    QCOMPARE(POStatusForm->LD4->text().trimmed(), QStringLiteral("1 250.00"));
    POStatusForm->close();
}

QTEST_MAIN(TestPOList)
#include "tst_polist.moc"
