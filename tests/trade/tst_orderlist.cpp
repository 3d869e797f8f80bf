/*
 * Tests the order list window: its filter combo, boxes and department, text, side-panel and quick
 * search, header sorting, row colours and hour/time bars, colour stepping, status, refresh,
 * delete, opening the card, new orders, the totals, print and setup windows, docking, stored boxes
 * and placement, and reading again after a lost connection. init empties orders and order lines,
 * inserts the nine orders of the table below with ids 101–109 recorded by number, and opens
 * OrderTable. cleanup deletes the global forms and resets the globals the tests set. listed()
 * returns the sorted order numbers of the whole grid, so comparisons do not depend on sorting.
 * ModalCounter keeps an unexpected chooser from blocking a test.
 */
#include "DataModuleFixture.h"
#include "NextModal.h"
#include "TestDatabase.h"
#include "TradeTestSupport.h"

#include "core/BasicRoutines.h"
#include "core/DataUnit.h"
#include "core/LogonState.h"
#include "core/SettingsStore.h"
#include "core/ui/CaptionPanel.h"
#include "core/ui/DateUnit.h"
#include "core/ui/Docking.h"
#include "core/ui/MenuPanel.h"
#include "platform/Dataset.h"
#include "platform/Prompt.h"
#include "platform/ui/DbControls.h"
#include "printing/PrintEngine.h"
#include "printing/PrintPlans.h"
#include "registers/ui/CompanySelect.h"
#include "shell/MainUnit.h"
#include "trade/OrderList.h"
#include "trade/ui/OrderData.h"
#include "trade/ui/OrderList.h"
#include "trade/ui/OrderPrint.h"
#include "trade/ui/OrderSetup.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

#include <functional>

using namespace TradeTest;

namespace {

// Counts the modal windows that show while it lives, handing each to the action (closing it
// unless told otherwise), so a chooser opened by mistake cannot hang the test.
class ModalCounter
{
public:
    // The timer fires every 5 ms, also inside the nested event loop of a modal dialog, so a dialog
    // opened by the code under test is found and handled. Each tick that finds a visible modal
    // counts once, so an action that leaves the dialog open makes it count again on later ticks.
    explicit ModalCounter(std::function<void(QWidget *)> action = [](QWidget *w) { w->close(); })
    {
        m_timer.setInterval(5);
        // The timer is a member, so it stops together with the counter and the captured this
        // cannot outlive it.
        QObject::connect(&m_timer, &QTimer::timeout, [this, action] {
            QWidget *modal = QApplication::activeModalWidget();
            if (!modal || !modal->isVisible())
                return;
            ++m_count;
            action(modal);
        });
        m_timer.start();
    }
    // Read it while the counter lives; a new counter starts again from zero.
    int count() const { return m_count; }

private:
    QTimer m_timer;
    int m_count = 0;
};

} // namespace

// The order list on a small set of orders of its own (the seed's orders removed), logged on
// as Håkon Sæther (id 1, "HS").
//
//  no.   status              user persons   department     company project start/delivery
//  6001  Ikke startet        1    -         Salg           5       -       both, asset 2
//  6002  Pågående            2    IL, HS    Montasje       7       -       no start, asset 0
//  6003  Ferdig              1    -         Salg           5       -
//  6004  Faktura             2    -         Salg           6       -
//  6005  Kontant             3    -         Montasje       6       -
//  6006  Utsatt              3    ØB        Montasje       8       1       both, asset 3
//  6007  Venter på andre     2    -         Salg           7       -       both, no asset
//  6008  Venter på kontroll  1    HS        Administrasjon 5       -       zero start, asset 4
//  6009  Balanse             2    -         Salg           5       -
class TestOrderList : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void filters_data();
    void filters();
    void shownFromTheMainWindowReadsOnce();
    void statusesCompareExactly();
    void thisCustomerIgnoresTheBoxes();
    void mineInvolvedMenuEntry();
    void periodFilter();
    void customerListFilter();
    void search_data();
    void search();
    void sidePanelSearchAndShowAll();
    void quickSearchMovesToTheOrder();
    void titleClickSortsByTheKey();
    void rowColours_data();
    void rowColours();
    void hoursAndTimeBars();
    void barsInTheGrid();
    void colourStepsWithAdministerRight();
    void setStatusDone();
    void refreshDropsWhatTheFilterNoLongerSelects_data();
    void refreshDropsWhatTheFilterNoLongerSelects();
    void deleteThroughTheOrderRule();
    void doubleClickOpensTheCard();
    void newOrderFromTheList();
    void totalsWindow();
    void totalsWindowCentredWithOneCaption();
    void escapeClosesTheList();
    void printAndSetupWindows();
    void mainWindowPanelShowsOpenOrdersAndDocks();
    void boxesAreKept();
    void departmentTypedWithPeriodChosen();
    void departmentTypedWithFilterTextChosen();
    void openingAgainKeepsPlaceAndRow();
    void sidePanelSearchWithoutLastInput();
    void editShortcuts_data();
    void editShortcuts();
    void readsAgainAfterLostConnection();

private:
    // Unknown numbers give 0, because QHash::value returns a default-constructed int.
    int orderId(const QString &number) const { return m_ids.value(number); }
    QStringList listed() const;
    void gotoOrder(const QString &number);
    TOrderListForm *showList();

    std::unique_ptr<DataModuleFixture> f;
    TDatabaseModule *m = nullptr;
    // Order number to id, filled in init in the order the rows are inserted.
    QHash<QString, int> m_ids;
};

void TestOrderList::init()
{
    f = std::make_unique<DataModuleFixture>();
    QVERIFY2(f->isValid(), qPrintable(f->error()));
    m = f->module();
    InstallOrderCard();
    for (const TDatabaseModule::LookupStep &step : m->LogonLookupSteps())
        QVERIFY(step.query->open());
    // The seed's orders and every line tied to an order are removed, so only the nine rows below
    // are counted, totalled or listed.
    QVERIFY(f->exec(QStringLiteral("DELETE FROM orders")));
    QVERIFY(f->exec(QStringLiteral("DELETE FROM items WHERE orderid>0")));

    // One order of the table above. volume and hours are written to the volume and discount
    // columns; the bar tests treat 6001 (12, 6) as half used and 6002 (12, 15) as over.
    struct Row
    {
        const char *number, *status;
        int user;
        const char *persons, *department;
        int company, project;
        const char *orderdate, *start, *delivery;
        QVariant asset;
        double volume, hours, total, vat, profit;
    };
    // A null QVariant, stored as NULL: the "no asset" case.
    const QVariant none;
    const Row rows[] = {
            {"6001", "Ikke startet", 1, "", "Salg", 5, 0, "2026-11-02", "2026-11-01", "2026-12-01",
             2, 12, 6, 1000, 250, 400},
            {"6002", "Pågående", 2, "IL, HS", "Montasje", 7, 0, "2026-11-20", nullptr, "2026-12-10",
             0, 12, 15, 2000, 500, 500},
            {"6003", "Ferdig", 1, "", "Salg", 5, 0, "2026-10-05", nullptr, nullptr, none, 0, 0, 500,
             125, 100},
            {"6004", "Faktura", 2, "", "Salg", 6, 0, "2026-12-15", nullptr, nullptr, none, 0, 0, 0,
             0, 0},
            {"6005", "Kontant", 3, "", "Montasje", 6, 0, "2026-12-15", nullptr, nullptr, none, 0, 0,
             0, 0, 0},
            {"6006", "Utsatt", 3, "ØB", "Montasje", 8, 1, "2026-12-15", "2026-11-01", "2026-12-01",
             3, 0, 0, 0, 0, 0},
            {"6007", "Venter på andre", 2, "", "Salg", 7, 0, "2026-12-15", "2026-11-01",
             "2026-12-01", none, 0, 0, 0, 0, 0},
            {"6008", "Venter på kontroll", 1, "HS", "Administrasjon", 5, 0, "2026-12-15", nullptr,
             "2026-12-01", 4, 0, 0, 0, 0, 0},
            {"6009", "Balanse", 2, "", "Salg", 5, 0, "2026-12-15", nullptr, nullptr, none, 0, 0, 0,
             0, 0},
    };
    // Ids start at 101, so the nine rows get 101–109. insertRow must return the id given, and the
    // UPDATE below relies on 108 being 6008.
    int id = 101;
    for (const Row &r : rows) {
        // A null pointer becomes a null QVariant, so a missing date is stored as NULL rather than
        // as an empty string.
        auto text = [](const char *s) { return s ? QVariant(QString::fromUtf8(s)) : QVariant(); };
        // Ownership and rights columns are the same on every row, so the filters differ only by
        // the fields in the table.
        const QVariantMap c = {
                {QStringLiteral("id"), id},
                {QStringLiteral("user"), 1},
                {QStringLiteral("usergroup"), 147},
                {QStringLiteral("rwx_all"), 7},
                {QStringLiteral("ordernumber"), text(r.number)},
                {QStringLiteral("status"), text(r.status)},
                {QStringLiteral("userid"), r.user},
                {QStringLiteral("persons"), text(r.persons)},
                {QStringLiteral("department"), text(r.department)},
                {QStringLiteral("companyid"), r.company},
                {QStringLiteral("projectid"), r.project},
                {QStringLiteral("orderdate"), text(r.orderdate)},
                {QStringLiteral("startdate"), text(r.start)},
                {QStringLiteral("deliverydate"), text(r.delivery)},
                {QStringLiteral("assetid"), r.asset},
                {QStringLiteral("volume"), r.volume},
                {QStringLiteral("discount"), r.hours},
                {QStringLiteral("ordertotal"), r.total},
                {QStringLiteral("orderVAT"), r.vat},
                {QStringLiteral("profit"), r.profit},
                {QStringLiteral("usertag"), 0},
                {QStringLiteral("subject"),
                 QString(QStringLiteral("Ordre ") + QString::fromLatin1(r.number))},
        };
        // QCOMPARE returns from init on a mismatch, so the test function does not run on a partial
        // data set.
        QCOMPARE(insertRow(*f, QStringLiteral("orders"), c), id);
        m_ids.insert(QString::fromLatin1(r.number), id);
        ++id;
    }
    // An empty date stored as the zero date.
    QVERIFY(f->exec(QStringLiteral("UPDATE orders SET startdate='0000-00-00' WHERE id=108")));
    // Opened only after all inserts and the UPDATE, so the first read sees the final data.
    m->TableOpen(m->OrderTable, false, false);
    QVERIFY(m->OrderTable->isActive());
}

// The forms are deleted before the fixture goes. The two globals are reset because tests set them
// (filters() sets ProjectFilterId) and they would otherwise carry over to the next function.
void TestOrderList::cleanup()
{
    delete OrderListForm;
    delete OrderStatusForm;
    delete OrderListPrintForm;
    delete OrderSetupForm;
    delete OrderDataForm;
    delete OrderMemoForm;
    ShowOrderCardHook = nullptr;
    ProjectFilterId = 0;
    m = nullptr;
    f.reset();
}

// fetchMore is repeated until the model has nothing left to load, so rows beyond the first batch
// are counted. Column 0 holds the order number, and the sort makes the result independent of the
// grid's order.
QStringList TestOrderList::listed() const
{
    QStringList numbers;
    QAbstractItemModel *model = OrderListForm->OrderListGrid->model();
    while (model->canFetchMore(QModelIndex()))
        model->fetchMore(QModelIndex());
    for (int row = 0; row < model->rowCount(); ++row)
        numbers << model->index(row, 0).data().toString();
    numbers.sort();
    return numbers;
}

// QVERIFY only returns from this helper; the calling test goes on, but the failure is still
// reported.
void TestOrderList::gotoOrder(const QString &number)
{
    QVERIFY(m->OrderTable->locate(QStringLiteral("ordernumber"), number));
}

// Events are processed so the show and its first read finish before the caller looks at the form.
// The global may be null if no form was made.
TOrderListForm *TestOrderList::showList()
{
    ShowOrderList();
    QCoreApplication::processEvents();
    return OrderListForm;
}

// The main window's "Ordre": the chosen filter is the one read of the list (a table not open
// yet is opened first).
void TestOrderList::shownFromTheMainWindowReadsOnce()
{
    // Run once with the table closed and once with it open.
    for (bool open : {false, true}) {
        delete OrderListForm;
        m->OrderTable->close();
        if (open)
            m->TableOpen(m->OrderTable, false, false);
        // Every read of the table emits aboutToReset, so the spy counts reads.
        QSignalSpy reads(m->OrderTable, &Dataset::aboutToReset);
        ShowOrderListFromMain();
        QCoreApplication::processEvents();
        QVERIFY(OrderListForm && OrderListForm->isVisible());
        // Open: only the chosen filter reads, so 1. Closed: opening reads once and the filter once
        // more, so 2.
        QCOMPARE(reads.count(), open ? 1 : 2);
        QVERIFY(m->OrderTable->isActive());
        QCOMPARE(m->OrderTable->recNo(), 1);
    }
}

// A status stored in other letters is no state: the list shows it among the open orders
// whether it opens on them or "Ikke ferdig" is chosen, and under no state of its own.
void TestOrderList::statusesCompareExactly()
{
    // Stored in lower case, "ferdig" matches no status exactly; 110 follows the nine seeded ids.
    QCOMPARE(insertRow(*f, QStringLiteral("orders"),
                       {{QStringLiteral("id"), 110},
                        {QStringLiteral("ordernumber"), QStringLiteral("6010")},
                        {QStringLiteral("status"), QStringLiteral("ferdig")},
                        {QStringLiteral("userid"), 1},
                        {QStringLiteral("companyid"), 5}}),
             110);
    ShowOrderListFromMain();
    QCoreApplication::processEvents();
    QVERIFY(listed().contains(QStringLiteral("6010")));
    // Both open filters list it; user 1 owns it, so it also passes the "Mine" part.
    for (int position : {int(OrderFilterOpen), int(OrderFilterMineOpen)}) {
        OrderListForm->chooseFilter(position);
        QVERIFY2(listed().contains(QStringLiteral("6010")), qPrintable(QString::number(position)));
    }
    // The exact "Ferdig" and "Ikke startet" filters leave it out.
    for (int position : {int(OrderFilterDone), int(OrderFilterNotStarted)}) {
        OrderListForm->chooseFilter(position);
        QVERIFY(!listed().contains(QStringLiteral("6010")));
    }
    OrderListForm->chooseFilter(OrderFilterDone);
    // Only the exact "Ferdig" status, 6003, remains.
    QCOMPARE(listed(), QStringList {"6003"});
}

// position is the combo index; expected is sorted like listed(). Examples traced from the table:
// "Mine" keeps user 1 (6001, 6003, 6008); "Involvert" keeps persons containing HS (6002, 6008);
// "tasj" matches Montasje among the open orders (6002, 6006). Index 16 picks open orders with no
// start (6002), a zero start (6008) or no asset (6007); index 15 picks those with both dates and
// an asset (6001, 6006).
void TestOrderList::filters_data()
{
    QTest::addColumn<int>("position");
    QTest::addColumn<bool>("mine");
    QTest::addColumn<bool>("involved");
    QTest::addColumn<QString>("department");
    QTest::addColumn<int>("project");
    QTest::addColumn<QStringList>("expected");

    const QStringList all = {"6001", "6002", "6003", "6004", "6005",
                             "6006", "6007", "6008", "6009"};
    const QStringList open = {"6001", "6002", "6006", "6007", "6008"};
    QTest::newRow("Alle") << 0 << false << false << "" << 0 << all;
    QTest::newRow("Alle, Mine") << 0 << true << false << "" << 0
                                << QStringList {"6001", "6003", "6008"};
    QTest::newRow("Alle, Involvert and department do not count")
            << 0 << false << true << "Salg" << 0 << all;
    QTest::newRow("Alle, project") << 0 << false << false << "" << 1 << QStringList {"6006"};
    QTest::newRow("Ikke startet") << 2 << false << false << "" << 0 << QStringList {"6001"};
    QTest::newRow("Pågående") << 3 << false << false << "" << 0 << QStringList {"6002"};
    QTest::newRow("Utsatt") << 4 << false << false << "" << 0 << QStringList {"6006"};
    QTest::newRow("Venter på andre") << 5 << false << false << "" << 0 << QStringList {"6007"};
    QTest::newRow("Ferdig") << 6 << false << false << "" << 0 << QStringList {"6003"};
    QTest::newRow("Faktura") << 7 << false << false << "" << 0 << QStringList {"6004"};
    QTest::newRow("Kontant") << 8 << false << false << "" << 0 << QStringList {"6005"};
    QTest::newRow("Ikke ferdig") << 9 << false << false << "" << 0 << open;
    QTest::newRow("Ikke ferdig, Mine")
            << 9 << true << false << "" << 0 << QStringList {"6001", "6008"};
    QTest::newRow("Ikke ferdig, Involvert")
            << 9 << false << true << "" << 0 << QStringList {"6002", "6008"};
    QTest::newRow("Ikke ferdig, Mine and Involvert")
            << 9 << true << true << "" << 0 << QStringList {"6001", "6002", "6008"};
    QTest::newRow("Ikke ferdig, department")
            << 9 << false << false << "Salg" << 0 << QStringList {"6001", "6007"};
    QTest::newRow("Ikke ferdig, part of a department")
            << 9 << false << false << "tasj" << 0 << QStringList {"6002", "6006"};
    QTest::newRow("Ikke ferdig, Mine and department")
            << 9 << true << false << "Salg" << 0 << QStringList {"6001"};
    QTest::newRow("Ikke ferdig, project") << 9 << false << false << "" << 1 << QStringList {"6006"};
    QTest::newRow("Mine pågående/involverte ignores boxes, department and project")
            << 11 << false << false << "Montasje" << 1 << QStringList {"6001", "6002", "6008"};
    QTest::newRow("Venter på kontroll") << 12 << false << false << "" << 0 << QStringList {"6008"};
    QTest::newRow("Ferdig til resursplan")
            << 15 << false << false << "" << 0 << QStringList {"6001", "6006"};
    QTest::newRow("Ikke ferdig til resursplan: no date, zero date, no asset")
            << 16 << false << false << "" << 0 << QStringList {"6002", "6007", "6008"};
    QTest::newRow("Ikke ferdig til resursplan, Involvert")
            << 16 << false << true << "" << 0 << QStringList {"6002", "6008"};
}

// The project filter is a global, so it is set before the filter is chosen.
void TestOrderList::filters()
{
    QFETCH(int, position);
    QFETCH(bool, mine);
    QFETCH(bool, involved);
    QFETCH(QString, department);
    QFETCH(int, project);
    QFETCH(QStringList, expected);

    TOrderListForm *list = showList();
    QVERIFY(list && list->isVisible());
    ProjectFilterId = project;
    list->cMine->setChecked(mine);
    list->Involved->setChecked(involved);
    list->DepartmentCombo->setEditText(department);
    list->ComboBox1->setCurrentIndex(position);
    // setCurrentIndex does not emit activated, which Qt sends only on user interaction, so the
    // signal is emitted by hand to run the list's handler.
    Q_EMIT list->ComboBox1->activated(position);
    QCOMPARE(listed(), expected);
    // The typed department is published in the global even for a filter that ignores it, as in the
    // "Alle" row with "Salg".
    QCOMPARE(OrderDepartmentFilter, department);
    QVERIFY2(f->prompt().messages.isEmpty(), qPrintable(f->prompt().messages.join('\n')));
}

// 6008 belongs to company 5. "Denne kunden" lists every order of company 5 (6001, 6003, 6008,
// 6009) even though 6009 is user 2's and 6008 is not in "Salg", so neither box nor department is
// applied.
void TestOrderList::thisCustomerIgnoresTheBoxes()
{
    TOrderListForm *list = showList();
    list->chooseFilter(OrderFilterAll);
    gotoOrder(QStringLiteral("6008"));
    list->cMine->setChecked(true);
    list->DepartmentCombo->setEditText(QStringLiteral("Salg"));
    // The menu entry carries the customer's name when the menu opens.
    Q_EMIT list->PopupMenu1->aboutToShow();
    QCOMPARE(list->ThisCustomerAction->text(), QStringLiteral("Fjellheim Bygg AS"));
    list->ThisCustomerAction->trigger();
    QCOMPARE(list->ComboBox1->currentText(), QStringLiteral("Denne kunden"));
    QCOMPARE(listed(), (QStringList {"6001", "6003", "6008", "6009"}));
}

// User 1's orders plus those naming HS: 6001, 6003, 6008 and 6002. With "Salg" typed, only 6001
// and 6003 stay.
void TestOrderList::mineInvolvedMenuEntry()
{
    TOrderListForm *list = showList();
    // Any status; the boxes and the department still count.
    list->MineInvolverte1Click();
    QCOMPARE(listed(), (QStringList {"6001", "6002", "6003", "6008"}));
    list->DepartmentCombo->setEditText(QStringLiteral("Salg"));
    list->MineInvolverte1Click();
    QCOMPARE(listed(), (QStringList {"6001", "6003"}));
}

// The period is matched on the order date. 1–30 November 2026 keeps 6001 (2 Nov) and 6002 (20
// Nov), leaves out 6003 (5 Oct) and all the orders dated 15 December.
void TestOrderList::periodFilter()
{
    TOrderListForm *list = showList();
    list->chooseFilter(OrderFilterAll);
    runOnNextModal([](QWidget *modal) {
        auto *form = qobject_cast<TDateUnitForm *>(modal);
        QVERIFY(form);
        form->fromEdit()->setText(QStringLiteral("01.11.2026"));
        form->toEdit()->setText(QStringLiteral("30.11.2026"));
        QTest::mouseClick(form->okButton(), Qt::LeftButton);
    });
    list->chooseFilter(OrderFilterPeriod);
    QCOMPARE(listed(), (QStringList {"6001", "6002"}));

    // With "Mine": the period and the box.
    list->cMine->setChecked(true);
    // OK without typing keeps the dates entered before, so the same period applies; with "Mine"
    // only user 1's 6001 stays.
    runOnNextModal([](QWidget *modal) {
        QTest::mouseClick(qobject_cast<TDateUnitForm *>(modal)->okButton(), Qt::LeftButton);
    });
    list->chooseFilter(OrderFilterPeriod);
    QCOMPARE(listed(), (QStringList {"6001"}));

    // Cancelled: the filter stays.
    list->cMine->setChecked(false);
    // Cancel leaves the list as it was, even with the box now unchecked.
    runOnNextModal([](QWidget *modal) {
        auto *form = qobject_cast<TDateUnitForm *>(modal);
        form->fromEdit()->setText(QStringLiteral("01.01.2020"));
        QTest::mouseClick(form->cancelButton(), Qt::LeftButton);
    });
    list->chooseFilter(OrderFilterPeriod);
    QCOMPARE(listed(), (QStringList {"6001"}));
}

// Open orders with "Involvert": 6002 and 6008 name HS, and of these only 6008 belongs to company
// 5, the company picked by typing its name and pressing Return.
void TestOrderList::customerListFilter()
{
    TOrderListForm *list = showList();
    list->chooseFilter(OrderFilterOpen);
    list->Involved->setChecked(true);
    runOnNextModal([](QWidget *modal) {
        auto *form = qobject_cast<TCompanySelectForm *>(modal);
        QVERIFY(form);
        QTest::keyClicks(form->SpeedFindEdit(), QStringLiteral("Fjellheim"));
        QTest::keyClick(form->SpeedFindEdit(), Qt::Key_Return);
    });
    list->chooseFilter(OrderFilterCustomerList);
    // Company 5 among the orders naming the user.
    QCOMPARE(listed(), (QStringList {"6008"}));

    // The chooser is closed without a choice, so the list is not read again: unchecking
    // "Involvert" alone would otherwise bring back 6001.
    runOnNextModal([](QWidget *modal) {
        QTest::mouseClick(qobject_cast<TCompanySelectForm *>(modal)->closePicture(),
                          Qt::LeftButton);
    });
    list->Involved->setChecked(false);
    list->chooseFilter(OrderFilterCustomerList);
    QCOMPARE(listed(), (QStringList {"6008"}));
}

// The four subjects are inserted by the test as 6010–6013. "50%" must not match 6012's "500", and
// "g_2" must not match 6013's "Bolig-2", so % and _ are taken as plain characters. "601" matches
// all four through the order number.
void TestOrderList::search_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("a per cent sign is a per cent sign") << "50%" << QStringList {"6010"};
    QTest::newRow("an underscore is an underscore") << "g_2" << QStringList {"6011"};
    QTest::newRow("a quote") << "O'Brien" << QStringList {"6011"};
    QTest::newRow("a backslash") << "C:\\" << QStringList {"6013"};
    QTest::newRow("the order number") << "601" << QStringList {"6010", "6011", "6012", "6013"};
    QTest::newRow("a double quote") << "\"tomme\"" << QStringList {"6012"};
}

void TestOrderList::search()
{
    QFETCH(QString, typed);
    QFETCH(QStringList, expected);
    const QStringList subjects = {QStringLiteral("Kabel 50% rabatt"),
                                  QStringLiteral("Bolig_2 hos O'Brien"),
                                  QStringLiteral("Kabel 500 m, 2\"tomme\" rør"),
                                  QStringLiteral("Bolig-2, mappe C:\\data")};
    // No id is given, so the database assigns one; subject i goes with number 6010 + i.
    for (int i = 0; i < subjects.size(); ++i)
        insertRow(*f, QStringLiteral("orders"),
                  {{QStringLiteral("ordernumber"), QString::number(6010 + i)},
                   {QStringLiteral("status"), QStringLiteral("Ikke startet")},
                   {QStringLiteral("subject"), subjects[i]}});

    TOrderListForm *list = showList();
    // Cleared so the edit starts empty; typing writes the text back (checked below).
    RegWriteString(QStringLiteral("OrderSearchStr"), QString());
    list->chooseFilter(OrderFilterText);
    QVERIFY(list->Edit1->isVisible());
    // The list filters as each character is typed, so no Enter is needed.
    QTest::keyClicks(list->Edit1, typed);
    QCOMPARE(listed(), expected);
    QCOMPARE(RegReadString(QStringLiteral("OrderSearchStr")), typed);
    QVERIFY2(f->prompt().messages.isEmpty(), qPrintable(f->prompt().messages.join('\n')));

    // Chosen again, the stored text filters at once; any other choice hides the edit.
    list->chooseFilter(OrderFilterAll);
    QVERIFY(!list->Edit1->isVisible());
    list->chooseFilter(OrderFilterText);
    QCOMPARE(list->Edit1->text(), typed);
    QCOMPARE(listed(), expected);
}

void TestOrderList::sidePanelSearchAndShowAll()
{
    TOrderListForm *list = showList();
    list->chooseFilter(OrderFilterOpen);
    // Command 3 searches for the stored last input. The quotes in this text are searched for as
    // text, so nothing matches and the list is empty rather than showing every order.
    RegWriteString(QStringLiteral("LastInputStr"), QStringLiteral("6003' OR '1'='1"));
    list->runPanelCommand(3);
    QCOMPARE(listed(), QStringList());
    // Every subject starts with "Ordre 600", so all nine orders match.
    RegWriteString(QStringLiteral("LastInputStr"), QStringLiteral("Ordre 600"));
    list->runPanelCommand(3);
    QCOMPARE(listed().size(), 9);
    list->chooseFilter(OrderFilterOpen);
    // Command 31 switches the combo to "Alle" and reads all nine orders.
    list->runPanelCommand(31);
    QCOMPARE(list->ComboBox1->currentIndex(), int(OrderFilterAll));
    QCOMPARE(listed().size(), 9);
    QVERIFY(f->prompt().messages.isEmpty());
}

void TestOrderList::quickSearchMovesToTheOrder()
{
    TOrderListForm *list = showList();
    list->chooseFilter(OrderFilterAll);
    // Each keystroke moves the table to the first match, and the grid's current row follows it.
    QTest::keyClicks(list->SpeedFindEdit, QStringLiteral("6005"));
    QCOMPARE(m->OrderTable->fieldByName(QStringLiteral("ordernumber")).asString(),
             QStringLiteral("6005"));
    QCOMPARE(list->OrderListGrid->currentIndex().row(), m->OrderTable->currentRow());
    // Not there: the row stays, and Enter opens no card on it but says nothing was found.
    QTest::keyClicks(list->SpeedFindEdit, QStringLiteral("9"));
    QCOMPARE(m->OrderTable->fieldByName(QStringLiteral("ordernumber")).asString(),
             QStringLiteral("6005"));
    // Enter with no match prompts with the typed prefix instead of opening the card.
    QTest::keyClick(list->SpeedFindEdit, Qt::Key_Return);
    QVERIFY(!OrderDataForm || !OrderDataForm->isVisible());
    QCOMPARE(f->prompt().messages,
             QStringList {QStringLiteral("Fant ingen i listen som begynner med «60059».")});
    // Enter opens the card on the order typed.
    QTest::keyClick(list->SpeedFindEdit, Qt::Key_Backspace);
    QTest::keyClick(list->SpeedFindEdit, Qt::Key_Return);
    QVERIFY(OrderDataForm && OrderDataForm->isVisible());
    QCOMPARE(CurrentOrderId, orderId(QStringLiteral("6005")));
}

void TestOrderList::titleClickSortsByTheKey()
{
    TOrderListForm *list = showList();
    QHeaderView *header = list->OrderListGrid->horizontalHeader();
    // A header click sorts the table on the column's key field: company id, not the shown name;
    // user id, not the shown contact.
    Q_EMIT header->sectionClicked(2); // "Navn"
    QCOMPARE(m->OrderTable->orderFields(), QStringLiteral("companyid"));
    Q_EMIT header->sectionClicked(5); // "Vår kontakt"
    QCOMPARE(m->OrderTable->orderFields(), QStringLiteral("userid"));
    Q_EMIT header->sectionClicked(1);
    QCOMPARE(m->OrderTable->orderFields(), QStringLiteral("orderdate"));
    // The field names behind these columns sort on the key field they stand for.
    QCOMPARE(OrderListSortField(QStringLiteral("contact_ex")), QStringLiteral("external_contact"));
    QCOMPARE(OrderListSortField(QStringLiteral("projectnumber")), QStringLiteral("projectid"));
    QCOMPARE(OrderListSortField(QStringLiteral("systemnumber")), QStringLiteral("systemid"));
}

// usertag 0 is black unless the status is "Ferdig", which greys it. 1–4 give fixed colours
// whatever the status, and 5 gives an invalid QColor, which leaves the grid's own colour.
void TestOrderList::rowColours_data()
{
    QTest::addColumn<int>("usertag");
    QTest::addColumn<QString>("status");
    QTest::addColumn<QColor>("color");
    QTest::newRow("0") << 0 << "Pågående" << QColor(Qt::black);
    QTest::newRow("0 finished") << 0 << "Ferdig" << QColor(0x80, 0x80, 0x80);
    QTest::newRow("1") << 1 << "Ferdig" << QColor(0, 0x80, 0);
    QTest::newRow("2") << 2 << "Pågående" << QColor(0, 0, 0xFF);
    QTest::newRow("3") << 3 << "Pågående" << QColor(0xFF, 0, 0);
    QTest::newRow("4 white") << 4 << "Pågående" << QColor(Qt::white);
    QTest::newRow("5 the grid's own") << 5 << "Pågående" << QColor();
}

void TestOrderList::rowColours()
{
    QFETCH(int, usertag);
    QFETCH(QString, status);
    QFETCH(QColor, color);
    QCOMPARE(OrderRowTextColor(usertag, status), color);
}

void TestOrderList::hoursAndTimeBars()
{
    // QRect keeps right = left + width − 1 = 200 and bottom = top + height − 1 = 41.
    const QRect cell(100, 20, 101, 22); // right 200, bottom 41
    const QDate today(2026, 11, 16);
    auto last = [](const OrderBars &b) {
        return b.parts.isEmpty() ? OrderBarPart() : b.parts.last();
    };

    // 12 estimated, 15 used: a full light-red thin bar.
    OrderBars b = OrderHoursBars(cell, 12, 15, false, QDate(), QDate(), today);
    QCOMPARE(b.parts.size(), 4);
    QCOMPARE(b.parts[0].rect, cell);
    QCOMPARE(b.parts[0].color, QColor(Qt::white));
    QCOMPARE(b.parts[1].rect, QRect(QPoint(100, 26), QPoint(200, 35)));
    QCOMPARE(b.parts[1].color, OrderBarGrey());
    QCOMPARE(b.parts[2].rect, QRect(QPoint(101, 27), QPoint(199, 34)));
    QCOMPARE(b.parts[2].color, OrderBarTrough());
    QCOMPARE(last(b).rect, b.parts[2].rect);
    QCOMPARE(last(b).color, OrderBarOver());

    // 6 used: half the trough in green (trough 99 wide, W = 100).
    b = OrderHoursBars(cell, 12, 6, false, QDate(), QDate(), today);
    QCOMPARE(last(b).rect, QRect(QPoint(101, 27), QPoint(150, 34)));
    QCOMPARE(last(b).color, OrderBarHours());

    // No estimate: nothing but white in other rows, an empty bar in the selected row.
    b = OrderHoursBars(cell, 0, 5, false, QDate(), QDate(), today);
    QCOMPARE(b.parts.size(), 1);
    b = OrderHoursBars(cell, 0, 5, true, QDate(), QDate(), today);
    QCOMPARE(b.parts.size(), 3);
    QCOMPARE(last(b).rect, QRect(QPoint(101, 21), QPoint(199, 40)));
    QCOMPARE(last(b).color, OrderBarTrough());

    // Selected: the hours bar full height, the time bar below it; 15 of 30 days gone.
    b = OrderHoursBars(cell, 12, 6, true, QDate(2026, 11, 1), QDate(2026, 12, 1), today);
    QCOMPARE(b.parts.size(), 6);
    QCOMPARE(b.parts[3].rect, QRect(QPoint(101, 21), QPoint(150, 40)));
    QCOMPARE(b.parts[4].rect, QRect(QPoint(101, 31), QPoint(199, 40)));
    QCOMPARE(b.parts[4].color, OrderBarTrough());
    QCOMPARE(b.parts[5].rect, QRect(QPoint(101, 31), QPoint(150, 40)));
    QCOMPARE(b.parts[5].color, OrderBarTime());
    // Past the delivery date: the whole lower bar light red.
    b = OrderHoursBars(cell, 12, 6, true, QDate(2026, 11, 1), QDate(2026, 11, 10), today);
    QCOMPARE(last(b).rect, QRect(QPoint(101, 31), QPoint(199, 40)));
    QCOMPARE(last(b).color, OrderBarOver());
    // Not started yet, or without a start date: no time bar.
    b = OrderHoursBars(cell, 12, 6, true, QDate(2026, 12, 1), QDate(2026, 12, 20), today);
    QCOMPARE(b.parts.size(), 5);
    b = OrderHoursBars(cell, 12, 6, true, QDate(), QDate(2026, 12, 20), today);
    QCOMPARE(b.parts.size(), 5);
}

void TestOrderList::barsInTheGrid()
{
    TOrderListForm *list = showList();
    // Wide enough that the last column, "Timeforbruk", is painted in the grab.
    list->resize(3000, 600);
    QCoreApplication::processEvents();
    list->chooseFilter(OrderFilterOpen);
    // 6001 and 6002 are then not selected, so they get thin bars: 12/6 half filled and 12/15 over.
    gotoOrder(QStringLiteral("6008")); // the selected row has no estimate
    QTableView *grid = list->OrderListGrid;
    const int hours = grid->model()->columnCount() - 1;
    QCOMPARE(grid->model()->headerData(hours, Qt::Horizontal).toString(),
             QStringLiteral("Timeforbruk"));
    auto rowOf = [&](const QString &number) {
        for (int row = 0; row < grid->model()->rowCount(); ++row)
            if (grid->model()->index(row, 0).data().toString() == number)
                return row;
        return -1;
    };
    const QImage image = grid->viewport()->grab().toImage();
    const QRect half = grid->visualRect(grid->model()->index(rowOf(QStringLiteral("6001")), hours));
    const QRect over = grid->visualRect(grid->model()->index(rowOf(QStringLiteral("6002")), hours));
    QVERIFY(half.isValid() && over.isValid());
    const int y = half.center().y();
    // A quarter of the way in is inside the filled half; three quarters is bare trough.
    QCOMPARE(image.pixelColor(half.left() + half.width() / 4, y), OrderBarHours());
    QCOMPARE(image.pixelColor(half.left() + half.width() * 3 / 4, y), OrderBarTrough());
    QCOMPARE(image.pixelColor(over.left() + over.width() * 3 / 4, over.center().y()),
             OrderBarOver());
    // A thin bar: white above it.
    QCOMPARE(image.pixelColor(half.left() + half.width() / 4, half.top() + 2), QColor(Qt::white));
}

void TestOrderList::colourStepsWithAdministerRight()
{
    TOrderListForm *list = showList();
    list->chooseFilter(OrderFilterAll);
    gotoOrder(QStringLiteral("6003"));
    const int id = orderId(QStringLiteral("6003"));
    // Each click steps usertag 0→1→2→3→4 and then wraps to 0.
    for (int expected : {1, 2, 3, 4, 0}) {
        list->EndreFarge1Click();
        QCOMPARE(value(*f, QStringLiteral("orders"), id, QStringLiteral("usertag")).toInt(),
                 expected);
    }
    QVERIFY(list->Colorimage->isVisibleTo(list));
    // Space in the grid steps it too.
    list->OrderListGrid->setFocus();
    // Space on the grid steps the current row once, back to 1.
    QTest::keyClick(list->OrderListGrid, Qt::Key_Space);
    QCOMPARE(value(*f, QStringLiteral("orders"), id, QStringLiteral("usertag")).toInt(), 1);

    // The user loses administrator status and gets this rights string. When the list is shown
    // again it hides the colour image and does not step the colour, and the table is not left in
    // edit.
    IsAdministrator = false;
    UserRights = QStringLiteral("orders=RWDIF;items=RWDIF;");
    list->hide();
    showList();
    QVERIFY(!list->Colorimage->isVisibleTo(list));
    gotoOrder(QStringLiteral("6003"));
    list->EndreFarge1Click();
    QCOMPARE(value(*f, QStringLiteral("orders"), id, QStringLiteral("usertag")).toInt(), 1);
    QVERIFY(!m->OrderTable->isEditing());
}

void TestOrderList::setStatusDone()
{
    const int id = orderId(QStringLiteral("6002"));
    // The line's volume is 0: nothing was delivered from it.
    const int line = insertLine(*f, QStringLiteral("orderid"), id, {100, 5, 0, 0, 60, 1},
                                {{QStringLiteral("productcode"), QStringLiteral("1001")},
                                 {QStringLiteral("volume"), 0}});
    TOrderListForm *list = showList();
    list->chooseFilter(OrderFilterOpen);
    gotoOrder(QStringLiteral("6002"));
    // Closing an order with nothing delivered asks nothing and leaves the line's volume at 0; the
    // order drops out of "Ikke ferdig" at once.
    list->SettStatusSomFerdig1Click();
    QCOMPARE(value(*f, QStringLiteral("orders"), id, QStringLiteral("status")).toString(),
             QStringLiteral("Ferdig"));
    // Nothing delivered, no question asked, and the open orders no longer list it.
    QCOMPARE(value(*f, QStringLiteral("items"), line, QStringLiteral("volume")).toDouble(), 0.0);
    QVERIFY(f->prompt().questions.isEmpty());
    QVERIFY(!listed().contains(QStringLiteral("6002")));
}

void TestOrderList::refreshDropsWhatTheFilterNoLongerSelects_data()
{
    QTest::addColumn<QString>("status");
    // Queued answers to the yes/no questions the status change asks, one per question as named in
    // the comments beside the rows.
    QTest::addColumn<QList<bool>>("answers");
    QTest::newRow("fakturert") << "Faktura" << QList<bool> {true}; // "Opprette faktura?"
    QTest::newRow("ferdig") << "Ferdig" << QList<bool> {false}; // "Lever hele ordren?"
}

// An order closed on its card stays on the card, but "Oppdater" (F5) on the list under "Ikke
// ferdig" shows what that filter selects now: the order is gone from it.
void TestOrderList::refreshDropsWhatTheFilterNoLongerSelects()
{
    QFETCH(QString, status);
    QFETCH(QList<bool>, answers);
    const int id = orderId(QStringLiteral("6002"));
    insertLine(*f, QStringLiteral("orderid"), id, {100, 5, 0, 0, 60, 1},
               {{QStringLiteral("productcode"), QStringLiteral("1001")}});
    TOrderListForm *list = showList();
    list->chooseFilter(OrderFilterOpen);
    const QString filter = m->OrderTable->filterSql();
    gotoOrder(QStringLiteral("6002"));
    list->Rediger1Click();
    QVERIFY(OrderDataForm && OrderDataForm->isVisible());
    f->prompt().yesNoAnswers = answers;
    // The status is changed and saved on the card, which keeps the list's table on the order and
    // under the same filter.
    OrderDataForm->StatusComboChange(status);
    OrderDataForm->Lagre1Click();
    QCOMPARE(value(*f, QStringLiteral("orders"), id, QStringLiteral("status")).toString(), status);
    QCOMPARE(m->OrderTable->fieldByName(QStringLiteral("id")).asInteger(), id);
    QCOMPARE(m->OrderTable->filterSql(), filter);

    // F5 on the grid reads the filter again, so the closed order goes and 6001 stays.
    QTest::keyClick(list->OrderListGrid, Qt::Key_F5);
    QVERIFY(!listed().contains(QStringLiteral("6002")));
    QVERIFY(listed().contains(QStringLiteral("6001")));
}

void TestOrderList::deleteThroughTheOrderRule()
{
    // The line on 6001 has volume 5 (delivered from stock), so deleting 6001 is refused with a
    // message and the order stays.
    const int delivered = orderId(QStringLiteral("6001"));
    insertLine(*f, QStringLiteral("orderid"), delivered, {100, 5, 0, 0, 60, 1},
               {{QStringLiteral("volume"), 5}});
    const int plain = orderId(QStringLiteral("6007"));
    insertLine(*f, QStringLiteral("orderid"), plain, {100, 2, 0, 0, 60, 1});
    TOrderListForm *list = showList();
    list->chooseFilter(OrderFilterOpen);

    gotoOrder(QStringLiteral("6001"));
    list->Slett1Click();
    QCOMPARE(f->prompt().messages,
             QStringList {QStringLiteral(
                     "Ordren kan ikke slettes: varer i ordren er levert fra lager.")});
    QVERIFY(listed().contains(QStringLiteral("6001")));

    gotoOrder(QStringLiteral("6007"));
    // The first delete, by Ctrl+Delete, is answered No and keeps 6007. The second, through the
    // menu, is answered Yes and removes the order and its lines.
    f->prompt().yesNoAnswers = {false};
    QTest::keyClick(list->OrderListGrid, Qt::Key_Delete, Qt::ControlModifier);
    QVERIFY(listed().contains(QStringLiteral("6007")));
    f->prompt().yesNoAnswers = {true};
    list->Slett1Click();
    QCOMPARE(f->prompt().questions.last(), QStringLiteral("Vil du slette denne posten?"));
    QVERIFY(!listed().contains(QStringLiteral("6007")));
    QCOMPARE(f->scalar(QStringLiteral("SELECT COUNT(*) FROM items WHERE orderid=%1").arg(plain))
                     .toInt(),
             0);
}

void TestOrderList::doubleClickOpensTheCard()
{
    TOrderListForm *list = showList();
    list->chooseFilter(OrderFilterAll);
    QTableView *grid = list->OrderListGrid;
    int row = -1;
    for (int r = 0; r < grid->model()->rowCount(); ++r)
        if (grid->model()->index(r, 0).data().toString() == QLatin1String("6006"))
            row = r;
    QVERIFY(row >= 0);
    // Column 3 of 6006's row. A single click first makes the row current; the double-click then
    // opens the card on it.
    const QRect cell = grid->visualRect(grid->model()->index(row, 3));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
    QCoreApplication::processEvents();
    QVERIFY(OrderDataForm && OrderDataForm->isVisible());
    QCOMPARE(CurrentOrderId, orderId(QStringLiteral("6006")));
    QCOMPARE(OrderDataForm->OrderNumberEdit->text(), QStringLiteral("6006"));
}

void TestOrderList::newOrderFromTheList()
{
    TOrderListForm *list = showList();
    // "Ferdig" with "Mine" and "Salg"; CloseUp applies the choice before Ctrl+N.
    list->chooseFilter(OrderFilterDone);
    list->cMine->setChecked(true);
    list->DepartmentCombo->setEditText(QStringLiteral("Salg"));
    list->ComboBox1CloseUp();
    QTest::keyClick(list->OrderListGrid, Qt::Key_N, Qt::ControlModifier);
    QCoreApplication::processEvents();
    QVERIFY(OrderDataForm && OrderDataForm->isVisible());
    const int id = CurrentOrderId;
    // The new order's id is above the seeded 101–109. Its department comes from the combo, and it
    // starts as "Ikke startet".
    QVERIFY(id > 109);
    QCOMPARE(value(*f, QStringLiteral("orders"), id, QStringLiteral("department")).toString(),
             QStringLiteral("Salg"));
    QCOMPARE(value(*f, QStringLiteral("orders"), id, QStringLiteral("status")).toString(),
             QStringLiteral("Ikke startet"));
    // The list shows the open orders of its boxes, the new one among them.
    QCOMPARE(list->ComboBox1->currentText(), QStringLiteral("Ikke ferdig"));
    QStringList expected = {"6001"};
    expected << value(*f, QStringLiteral("orders"), id, QStringLiteral("ordernumber")).toString();
    expected.sort();
    QCOMPARE(listed(), expected);
    // The card's "Ny post" runs the list's "Ny".
    OrderDataForm->NyPost1Click();
    QVERIFY(CurrentOrderId > id);
    QCOMPARE(listed().size(), 3);
}

void TestOrderList::totalsWindow()
{
    TOrderListForm *list = showList();
    list->chooseFilter(OrderFilterAll);
    gotoOrder(QStringLiteral("6005"));
    // Command 5 opens the totals. Traced from the seeded rows: LD1 sums ordertotal 1000+2000+500 =
    // 3500; LD4 adds VAT 250+500+125 to give 4375; LD2 sums profit 400+500+100 = 1000; LD2b is
    // 1000/3500·100 ≈ 28.57 %.
    list->runPanelCommand(5);
    QVERIFY(OrderStatusForm && OrderStatusForm->isVisible());
    QCOMPARE(OrderStatusForm->MainPanel->caption(), QStringLiteral("Ordrestatus"));
    QCOMPARE(OrderStatusForm->Sumlabel->text(), QStringLiteral("Sum 9 ordrer:"));
    QCOMPARE(OrderStatusForm->LD1->text(), FormatAmount(3500, 12, 2));
    QCOMPARE(OrderStatusForm->LD4->text(), FormatAmount(4375, 12, 2));
    QCOMPARE(OrderStatusForm->LD2->text(), FormatAmount(1000, 12, 2));
    QCOMPARE(OrderStatusForm->LD2b->text(), FormatAmount(1000.0 / 3500 * 100, 5, 2) + "%");
    // The list stays on its order.
    QCOMPARE(m->OrderTable->fieldByName(QStringLiteral("ordernumber")).asString(),
             QStringLiteral("6005"));

    // Shown again on other orders: worked out again; no total gives no share.
    OrderStatusForm->close();
    // The invoice filter lists only 6004, whose total is 0, so the share is 0 % rather than a
    // division by zero.
    list->chooseFilter(OrderFilterInvoice);
    list->runPanelCommand(5);
    QCOMPARE(OrderStatusForm->Sumlabel->text(), QStringLiteral("Sum 1 ordrer:"));
    QCOMPARE(OrderStatusForm->LD2b->text(), FormatAmount(0, 5, 2) + "%");
}

void TestOrderList::totalsWindowCentredWithOneCaption()
{
    TOrderListForm *list = showList();
    list->move(40, 30);
    list->runPanelCommand(5);
    QVERIFY(OrderStatusForm && OrderStatusForm->isVisible());
    // Its caption panel is its only caption.
    QVERIFY(OrderStatusForm->windowFlags().testFlag(Qt::FramelessWindowHint));
    QVERIFY(OrderStatusForm->MainPanel->isVisible());
    // The window is centred on the list within 4 px, allowing for rounding and frame sizes.
    const QPoint offset =
            OrderStatusForm->frameGeometry().center() - list->frameGeometry().center();
    QVERIFY2(offset.manhattanLength() <= 4,
             qPrintable(QStringLiteral("%1,%2").arg(offset.x()).arg(offset.y())));
}

// Escape on the list does what its "Lukk vindu" does.
void TestOrderList::escapeClosesTheList()
{
    TOrderListForm *list = showList();
    list->OrderListGrid->setFocus();
    QTest::keyClick(list->OrderListGrid, Qt::Key_Escape);
    QVERIFY(!list->isVisible());
}

void TestOrderList::printAndSetupWindows()
{
    TOrderListForm *list = showList();
    list->chooseFilter(OrderFilterOpen);
    const QStringList before = listed();
    // The menu entry and command 7 both open the print window; command 8 opens the setup window.
    // None of them changes the listed orders.
    list->UtskriftAvListen1Click();
    QVERIFY(OrderListPrintForm && OrderListPrintForm->isVisible());
    OrderListPrintForm->close();
    list->runPanelCommand(7);
    QVERIFY(OrderListPrintForm->isVisible());
    OrderListPrintForm->close();
    // 6 shows "Tilknytninger"; closed without a choice it says nothing.
    onNextModal([](QWidget *modal) { modal->close(); });
    list->runPanelCommand(6);
    list->runPanelCommand(8);
    QVERIFY(OrderSetupForm && OrderSetupForm->isVisible());
    QVERIFY(f->prompt().messages.isEmpty());
    QCOMPARE(listed(), before);

    // "Resursplan" lists the orders ready for planning and prints their plan at once, without
    // showing the print window (the printer question declined here).
    OrderListPrintForm->close();
    // The queued No declines the printer question, so nothing is printed and no message is shown.
    f->prompt().yesNoAnswers = {false};
    list->Resursplan1Click();
    QCOMPARE(list->ComboBox1->currentIndex(), int(OrderFilterPlanned));
    // The layout procedure and title are set for the resource plan while the print window stays
    // hidden.
    QVERIFY(PrintLayoutProc == (&PrintOrderResourcePlan));
    QCOMPARE(PrintTitle, QStringLiteral("Ordre resurssplan"));
    QVERIFY(!OrderListPrintForm->isVisible());
    QVERIFY(f->prompt().messages.isEmpty());
}

void TestOrderList::mainWindowPanelShowsOpenOrdersAndDocks()
{
    // The main window is owned here; the global MainForm6 points at it while the list may dock
    // into it.
    auto main = std::make_unique<TMainForm6>();
    MainForm6 = main.get();
    // The module button shows the list on "Ikke ferdig" with the grid's current row on the table's
    // row.
    main->moduleClicked(MainModule::Order);
    QCoreApplication::processEvents();
    TOrderListForm *list = OrderListForm;
    QVERIFY(list && list->isVisible());
    QCOMPARE(list->MainPanel->caption(), QStringLiteral("Ordre"));
    QCOMPARE(list->ComboBox1->currentText(), QStringLiteral("Ikke ferdig"));
    QCOMPARE(listed(), (QStringList {"6001", "6002", "6006", "6007", "6008"}));
    QCOMPARE(list->OrderListGrid->currentIndex().row(), m->OrderTable->currentRow());

    // A double-click on the caption docks it into the main window, another floats it.
    Q_EMIT list->MainPanel->doubleClicked();
    QVERIFY(IsDockedInMainWindow(list));
    Q_EMIT list->MainPanel->doubleClicked();
    QVERIFY(!IsDockedInMainWindow(list));
    // The list is deleted and the global cleared while the main window still exists; the
    // unique_ptr destroys the window after that.
    delete OrderListForm;
    MainForm6 = nullptr;
}

void TestOrderList::boxesAreKept()
{
    TOrderListForm *list = showList();
    list->cMine->setChecked(true);
    list->Involved->setChecked(false);
    // Closing stores both boxes; a new form reads them back.
    list->close();
    QVERIFY(RegReadBool(QStringLiteral("OrderFilterMine")));
    QVERIFY(!RegReadBool(QStringLiteral("OrderFilterInvolved")));
    delete OrderListForm;
    list = showList();
    QVERIFY(list->cMine->isChecked());
    QVERIFY(!list->Involved->isChecked());
    // "Mine" gives the user's id. "Involvert" adds a match on the initials in persons. In the
    // department, % and _ are escaped; each doubled backslash in the SQL literal becomes one
    // backslash in the LIKE pattern, so they match themselves.
    QCOMPARE(list->OtherSearchStr(), QStringLiteral(" AND (userid=1)"));
    list->Involved->setChecked(true);
    list->DepartmentCombo->setEditText(QStringLiteral("50%_"));
    QCOMPARE(list->OtherSearchStr(),
             QStringLiteral(" AND (userid=1 OR persons LIKE '%HS%') AND department LIKE "
                            "'%50\\\\%\\\\_%'"));
}

void TestOrderList::departmentTypedWithPeriodChosen()
{
    TOrderListForm *list = showList();
    // The window must be active for focus and typed keys to reach the combo.
    QVERIFY(QTest::qWaitForWindowActive(list));
    auto okPeriod = [](QWidget *modal) {
        auto *form = qobject_cast<TDateUnitForm *>(modal);
        QVERIFY(form);
        form->fromEdit()->setText(QStringLiteral("01.11.2026"));
        form->toEdit()->setText(QStringLiteral("31.12.2026"));
        QTest::mouseClick(form->okButton(), Qt::LeftButton);
    };
    {
        // 1 November to 31 December keeps every order except 6003 (5 October); exactly one chooser
        // shows.
        ModalCounter chooser(okPeriod);
        list->chooseFilter(OrderFilterPeriod);
        QCOMPARE(chooser.count(), 1);
    }
    const QStringList period = {"6001", "6002", "6004", "6005", "6006", "6007", "6008", "6009"};
    QCOMPARE(listed(), period);

    // Typing opens no chooser and filters nothing yet.
    list->DepartmentCombo->setFocus();
    {
        ModalCounter chooser;
        QTest::keyClicks(list->DepartmentCombo, QStringLiteral("Salg"));
        QCoreApplication::processEvents();
        QCOMPARE(chooser.count(), 0);
    }
    QCOMPARE(list->DepartmentCombo->currentText(), QStringLiteral("Salg"));
    QCOMPARE(OrderDepartmentFilter, QString());
    QCOMPARE(listed(), period);

    // Enter ends the typing: the period chosen again, with the department; leaving the box
    // afterwards changes nothing.
    ModalCounter chooser(okPeriod);
    // Return applies the department and asks for the period again, exactly once: the orders dated
    // in it and in "Salg" are 6001, 6004, 6007 and 6009.
    QTest::keyClick(list->DepartmentCombo, Qt::Key_Return);
    QCOMPARE(chooser.count(), 1);
    QCOMPARE(OrderDepartmentFilter, QStringLiteral("Salg"));
    QCOMPARE(listed(), (QStringList {"6001", "6004", "6007", "6009"}));
    // Leaving the box after Return opens no second chooser.
    list->OrderListGrid->setFocus();
    QCoreApplication::processEvents();
    QCOMPARE(chooser.count(), 1);
    QVERIFY(f->prompt().messages.isEmpty());
}

void TestOrderList::departmentTypedWithFilterTextChosen()
{
    TOrderListForm *list = showList();
    QVERIFY(QTest::qWaitForWindowActive(list));
    RegWriteString(QStringLiteral("OrderSearchStr"), QStringLiteral("Ordre 600"));
    list->chooseFilter(OrderFilterText);
    QCOMPARE(list->Edit1->text(), QStringLiteral("Ordre 600"));

    list->DepartmentCombo->setFocus();
    // Typing keeps focus in the box and changes neither the filter text, the stored search text
    // nor the department filter.
    QTest::keyClicks(list->DepartmentCombo, QStringLiteral("Montasje"));
    QVERIFY(list->DepartmentCombo->hasFocus());
    QCOMPARE(list->DepartmentCombo->currentText(), QStringLiteral("Montasje"));
    QCOMPARE(list->Edit1->text(), QStringLiteral("Ordre 600"));
    QCOMPARE(RegReadString(QStringLiteral("OrderSearchStr")), QStringLiteral("Ordre 600"));
    QCOMPARE(OrderDepartmentFilter, QString());

    // Leaving the box applies the choice once; the filter text does not use the department.
    list->OrderListGrid->setFocus();
    QCOMPARE(OrderDepartmentFilter, QStringLiteral("Montasje"));
    QCOMPARE(list->Edit1->text(), QStringLiteral("Ordre 600"));
    QCOMPARE(RegReadString(QStringLiteral("OrderSearchStr")), QStringLiteral("Ordre 600"));
    // All nine subjects match "Ordre 600", and the text filter ignores the department, so nothing
    // is dropped.
    QCOMPARE(listed().size(), 9);
}

void TestOrderList::openingAgainKeepsPlaceAndRow()
{
    TOrderListForm *list = showList();
    list->chooseFilter(OrderFilterAll);
    // A stored placement to go back to.
    list->close();
    list = showList();
    const QRect moved(list->pos() + QPoint(40, 30), list->size() - QSize(200, 100));
    list->move(moved.topLeft());
    list->resize(moved.size());
    QCoreApplication::processEvents();
    gotoOrder(QStringLiteral("6003"));

    // Showing the list again reuses the same form, keeps the new place and size, and stays on 6003
    // with the grid's current row matching the table's.
    ShowOrderList();
    QCoreApplication::processEvents();
    QCOMPARE(OrderListForm, list);
    QVERIFY(list->isVisible());
    QCOMPARE(list->pos(), moved.topLeft());
    QCOMPARE(list->size(), moved.size());
    QCOMPARE(m->OrderTable->fieldByName(QStringLiteral("ordernumber")).asString(),
             QStringLiteral("6003"));
    QCOMPARE(list->OrderListGrid->currentIndex().row(), m->OrderTable->currentRow());
}

void TestOrderList::sidePanelSearchWithoutLastInput()
{
    TOrderListForm *list = showList();
    list->chooseFilter(OrderFilterDone);
    QCOMPARE(listed(), QStringList {"6003"});
    // With no last input stored, command 3 lists all nine orders instead of filtering on an empty
    // text.
    RegWriteString(QStringLiteral("LastInputStr"), QString());
    list->runPanelCommand(3);
    QCOMPARE(listed().size(), 9);
}

void TestOrderList::editShortcuts_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::newRow("Ctrl+Return") << int(Qt::Key_Return) << int(Qt::ControlModifier);
    // The keypad Enter carries KeypadModifier as well, and is tested separately from Return.
    QTest::newRow("Ctrl+Enter on the keypad")
            << int(Qt::Key_Enter) << int(Qt::ControlModifier | Qt::KeypadModifier);
}

void TestOrderList::editShortcuts()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    TOrderListForm *list = showList();
    list->chooseFilter(OrderFilterAll);
    gotoOrder(QStringLiteral("6004"));
    QTest::keyClick(list->OrderListGrid, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QCoreApplication::processEvents();
    QVERIFY(OrderDataForm && OrderDataForm->isVisible());
    QCOMPARE(CurrentOrderId, orderId(QStringLiteral("6004")));
}

void TestOrderList::readsAgainAfterLostConnection()
{
    // The connection goes (a server restart, a killed session) between two reads: F5 and
    // "VIS ALLE" connect again and show the orders, without a message.
    TOrderListForm *list = showList();
    list->chooseFilter(OrderFilterAll);
    QCOMPARE(listed().size(), 9);
    // A second connection is needed to KILL the fixture's own connection, whose id comes from
    // CONNECTION_ID().
    QSqlDatabase admin = f->database().openExtraConnection(QStringLiteral("admin"));
    // A QVERIFY failure only returns from the lambda; the test itself goes on.
    auto killConnection = [&] {
        QSqlQuery q(f->db());
        QVERIFY(q.exec(QStringLiteral("SELECT CONNECTION_ID()")) && q.next());
        QVERIFY(QSqlQuery(admin).exec(QStringLiteral("KILL %1").arg(q.value(0).toLongLong())));
    };
    killConnection();
    // Both F5 ("Oppdater") and command 31 ("VIS ALLE") connect again and show all nine orders
    // without a prompt message.
    list->Oppdater1Click();
    QCOMPARE(listed().size(), 9);
    killConnection();
    list->runPanelCommand(31);
    QCOMPARE(listed().size(), 9);
    QVERIFY(f->prompt().messages.isEmpty());
}

QTEST_MAIN(TestOrderList)
#include "tst_orderlist.moc"
