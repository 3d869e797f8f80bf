/*
 * Tests the invoice list form and the filter texts behind it. init removes the seed invoices and
 * adds eight invoices, numbered 1 to 8, dated around the fixed day Day, so each filter's expected
 * set can be worked out from init's rows. listedInOrder reads the ordernumber column of
 * InvoiceTable, and listed sorts it for comparisons where order does not matter. Most tests open
 * the list through ShowInvoiceList and drive the form's commands, while the fixture's prompt
 * answers questions and records messages.
 */
#include "DataModuleFixture.h"
#include "NextModal.h"
#include "TestDatabase.h"
#include "TradeTestSupport.h"

#include "core/BasicRoutines.h"
#include "core/DataUnit.h"
#include "core/SettingsStore.h"
#include "core/TradeKinds.h"
#include "core/ui/CaptionPanel.h"
#include "core/ui/MenuPanel.h"
#include "platform/Dataset.h"
#include "trade/InvoiceList.h"
#include "trade/ui/InvoiceData.h"
#include "trade/ui/InvoiceList.h"

#include <QAction>
#include <QComboBox>
#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QTableView>
#include <QtTest>

using namespace TradeTest;

// The invoice list on the seed business with a set of invoices around a fixed day: its
// filters, what opens it, its menu entries, the totals window and its commands.
class TestInvoiceList : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void filtersAtAFixedDay_data();
    void filtersAtAFixedDay();
    void openedFromTheMainWindow();
    void openedWithTheCallersFilter();
    void paymentEntries_data();
    void paymentEntries();
    void totalsWindow();
    void newInvoice();
    void newInvoiceByDueDays_data();
    void newInvoiceByDueDays();
    void deleteOnlyWhatWasNotSent();
    void markAsCredited();
    void textSearch();
    void titlesSortTheListedInvoices_data();
    void titlesSortTheListedInvoices();

private:
    int add(const QString &number, const QString &status, int payd, const QDate &due,
            const QDate &date, int company, double total);
    QStringList listed();
    QStringList listedInOrder();

    std::unique_ptr<DataModuleFixture> f;
    TDatabaseModule *m = nullptr;
};

namespace {
// Fixed so the date filters give the same result on whatever day the tests run.
const QDate Day(2026, 6, 15);
}

void TestInvoiceList::init()
{
    f = std::make_unique<DataModuleFixture>();
    QVERIFY2(f->isValid(), qPrintable(f->error()));
    m = f->module();
    // Opens each logon lookup query as a logon would, before any list is shown.
    for (const TDatabaseModule::LookupStep &step : m->LogonLookupSteps())
        QVERIFY(step.query->open());
    // The seed's invoice is left out: these invoices alone.
    QVERIFY(f->exec(QStringLiteral("UPDATE items SET invoiceid=0")));
    QVERIFY(f->exec(QStringLiteral("DELETE FROM invoice")));
    // Values in order: number, status, paid flag, due date, invoice date, company, total. Invoice
    // 8 is due on Day itself and 7 was made seven days before Day, the edge cases for the overdue
    // and last-week filters.
    add("1", "Fakturert", 0, Day.addDays(10), Day.addDays(-30), 5, 100);
    add("2", "Fakturert", 0, Day.addDays(-1), Day.addDays(-30), 6, 200);
    add("3", "Ikke fakturert", 0, Day.addDays(-1), Day.addDays(-2), 6, 300);
    add("4", "Betalt", 1, Day.addDays(-5), Day.addDays(-20), 7, 400);
    add("5", "Purring", 0, Day.addDays(-10), Day.addDays(-40), 5, 500);
    add("6", "Kreditnota", 0, Day.addDays(-10), Day.addDays(-6), 5, -50);
    add("7", "Feil", 0, Day.addDays(-10), Day.addDays(-7), 6, 70);
    add("8", "Forfalt", 0, Day, Day.addDays(-8), 7, 80);
    // An empty filter so the table opens on all eight rows.
    m->InvoiceTable->setFilterSql(QString());
    m->TableOpen(m->InvoiceTable, false, false);
}

void TestInvoiceList::cleanup()
{
    delete InvoiceListForm;
    delete InvoiceStatusForm;
    delete InvoiceDataForm;
    m = nullptr;
    f.reset();
}

int TestInvoiceList::add(const QString &number, const QString &status, int payd, const QDate &due,
                         const QDate &date, int company, double total)
{
    // VAT is a quarter of the total and profit a tenth, which the totals window and the sort test
    // rely on.
    return insertRow(*f, QStringLiteral("invoice"),
                     {{QStringLiteral("ordernumber"), number},
                      {QStringLiteral("status"), status},
                      {QStringLiteral("payd"), payd},
                      {QStringLiteral("paymentdate"), due},
                      {QStringLiteral("orderdate"), date},
                      {QStringLiteral("companyid"), company},
                      {QStringLiteral("subject"), QString(QStringLiteral("Faktura ") + number)},
                      {QStringLiteral("ordertotal"), total},
                      {QStringLiteral("orderVAT"), total / 4},
                      {QStringLiteral("profit"), total / 10}});
}

QStringList TestInvoiceList::listed()
{
    QStringList numbers = listedInOrder();
    numbers.sort();
    return numbers;
}

void TestInvoiceList::filtersAtAFixedDay_data()
{
    QTest::addColumn<int>("position");
    QTest::addColumn<QStringList>("numbers");
    const QStringList all {"1", "2", "3", "4", "5", "6", "7", "8"};
    QTest::newRow("Alle") << int(InvoiceFilterAll) << all;
    QTest::newRow("Ikke fakturert") << int(InvoiceFilterNotInvoiced) << QStringList {"3"};
    QTest::newRow("Fakturert") << int(InvoiceFilterInvoiced) << QStringList {"1", "2"};
    // Sent, or unpaid and past due; never a credit note or a faulty one.
    QTest::newRow("Utestående") << int(InvoiceFilterOutstanding)
                                << QStringList {"1", "2", "3", "5"};
    // Overdue: 2, 3 and 5 are unpaid and due before Day. 8 is due on Day and is not yet late.
    QTest::newRow("Forfalt") << int(InvoiceFilterOverdue) << QStringList {"2", "3", "5"};
    QTest::newRow("Purring") << int(InvoiceFilterReminded) << QStringList {"5"};
    QTest::newRow("Betalt") << int(InvoiceFilterPaid) << QStringList {"4"};
    QTest::newRow("Feil") << int(InvoiceFilterFaulty) << QStringList {"7"};
    // Invoices 2, 3 and 7 belong to the customer passed as 6 to InvoiceListFilterText.
    QTest::newRow("Denne kunden") << int(InvoiceFilterThisCustomer) << QStringList {"2", "3", "7"};
    // Last week: 3 (two days before Day) and 6 (six days before). 7, made seven days before,
    // already falls outside.
    QTest::newRow("Siste uke") << int(InvoiceFilterLastWeek) << QStringList {"3", "6"};
}

void TestInvoiceList::filtersAtAFixedDay()
{
    QFETCH(int, position);
    QFETCH(QStringList, numbers);
    // Day and customer 6 are passed in, so the filter text depends neither on today nor on a
    // current customer.
    m->InvoiceTable->setFilterSql(InvoiceListFilterText(position, Day, 6));
    QCOMPARE(listed(), numbers);
    QCOMPARE(InvoiceListFilterNames().size(), int(InvoiceFilterCount));
    // The data tags double as the expected combo texts, so each filter position must carry exactly
    // that name.
    QCOMPARE(InvoiceListFilterNames().at(position), QString::fromUtf8(QTest::currentDataTag()));
}

QStringList TestInvoiceList::listedInOrder()
{
    Dataset *ds = m->InvoiceTable;
    QStringList numbers;
    // Fetches all rows first, so fetchedCount covers the whole result.
    ds->fetchAll();
    const int column = ds->findField(QStringLiteral("ordernumber")).index();
    for (int row = 0; row < ds->fetchedCount(); ++row)
        numbers << ds->valueAt(row, column).toString();
    return numbers;
}

void TestInvoiceList::openedFromTheMainWindow()
{
    // A filter that matches nothing, which opening from the main window must replace.
    m->InvoiceTable->setFilterSql(QStringLiteral("id=0"));
    // With both arguments false, the filter panel shows and the filter becomes Outstanding for
    // today.
    ShowInvoiceList(false, false);
    QVERIFY(InvoiceListForm && InvoiceListForm->isVisible());
    QCOMPARE(InvoiceListForm->MainPanel->caption(), QStringLiteral("Fakturaer"));
    QCOMPARE(InvoiceListForm->ComboBox1->currentText(), QStringLiteral("Utestående"));
    QVERIFY(InvoiceListForm->FilterPanel->isVisible());
    QCOMPARE(m->InvoiceTable->filterSql(),
             InvoiceListFilterText(InvoiceFilterOutstanding, QDate::currentDate()));
    QCOMPARE(InvoiceListForm->OrderGrid->model()->columnCount(), 7);
    QCOMPARE(InvoiceListForm->OrderGrid->model()->headerData(5, Qt::Horizontal).toString(),
             QStringLiteral("Inkl. mva"));
    // Closing the list closes the card.
    InvoiceListForm->Rediger1Click();
    QVERIFY(InvoiceDataForm && InvoiceDataForm->isVisible());
    InvoiceListForm->close();
    QVERIFY(!InvoiceDataForm->isVisible());
}

void TestInvoiceList::openedWithTheCallersFilter()
{
    m->InvoiceTable->setFilterSql(QStringLiteral("companyid=7"));
    // With the second argument true, the list keeps the caller's filter and hides the panel.
    // companyid 7 gives invoices 4 and 8.
    ShowInvoiceList(false, true);
    QVERIFY(!InvoiceListForm->FilterPanel->isVisible());
    QCOMPARE(m->InvoiceTable->filterSql(), QStringLiteral("companyid=7"));
    QCOMPARE(listed(), (QStringList {"4", "8"}));
}

void TestInvoiceList::paymentEntries_data()
{
    QTest::addColumn<QString>("number");
    QTest::addColumn<bool>("menuEntry");
    QTest::addColumn<bool>("panelEntry");
    // A sent, unpaid invoice offers payment in both the menu and the panel; a not-sent one only in
    // the panel; a paid one in neither.
    QTest::newRow("sent, unpaid") << "2" << true << true;
    QTest::newRow("not sent") << "3" << false << true;
    QTest::newRow("paid") << "4" << false << false;
}

void TestInvoiceList::paymentEntries()
{
    QFETCH(QString, number);
    QFETCH(bool, menuEntry);
    QFETCH(bool, panelEntry);
    ShowInvoiceList(false, true);
    QVERIFY(m->InvoiceTable->locate(QStringLiteral("ordernumber"), number));
    // Emitting aboutToShow runs the menu's update without showing the menu.
    emit InvoiceListForm->PopupMenu1->aboutToShow();
    QCOMPARE(InvoiceListForm->PayAction->isVisible(), menuEntry);
    QCOMPARE(InvoiceListForm->ThisCustomerAction->text(),
             m->InvoiceTable->fieldByName(QStringLiteral("companyname")).asString());
    bool offered = false;
    // The panel opens modally. The handler records whether entry 102 is visible, then chooses 0 so
    // the modal call returns.
    onNextModal([&offered](QWidget *) {
        offered = MenuPanelForm->entry(102)->isVisibleTo(MenuPanelForm);
        MenuPanelForm->choose(0);
    });
    InvoiceListForm->Image6Click();
    QCOMPARE(offered, panelEntry);
}

void TestInvoiceList::totalsWindow()
{
    ShowInvoiceList(false, true);
    m->InvoiceTable->setFilterSql(QStringLiteral("companyid=6"));
    // Command 5 opens the totals window for what the filter lists: invoices 2, 3 and 7.
    InvoiceListForm->runPanelCommand(5);
    QVERIFY(InvoiceStatusForm && InvoiceStatusForm->isVisible());
    QCOMPARE(InvoiceStatusForm->MainPanel->caption(), QStringLiteral("Fakturastatus"));
    QCOMPARE(InvoiceStatusForm->Sumlabel->text(), QStringLiteral("Sum 3 fakturaer:"));
    // Totals: 200 + 300 + 70 = 570, with VAT a quarter more at 712.50. Profit is 20 + 30 + 7 = 57,
    // which is 10 % of 570.
    QCOMPARE(InvoiceStatusForm->LD1->text(), FormatAmount(570, 12, 2));
    QCOMPARE(InvoiceStatusForm->LD4->text(), FormatAmount(712.5, 12, 2));
    QCOMPARE(InvoiceStatusForm->LD2->text(), FormatAmount(57, 12, 2));
    QCOMPARE(InvoiceStatusForm->LD2b->text(), FormatAmount(10, 5, 2) + "%");
    InvoiceStatusForm->close();

    // Nothing listed: a share of 0.
    m->InvoiceTable->setFilterSql(QStringLiteral("id=0"));
    InvoiceListForm->runPanelCommand(5);
    QCOMPARE(InvoiceStatusForm->Sumlabel->text(), QStringLiteral("Sum 0 fakturaer:"));
    QCOMPARE(InvoiceStatusForm->LD2b->text(), FormatAmount(0, 5, 2) + "%");
}

void TestInvoiceList::newInvoice()
{
    ShowInvoiceList(false, false);
    const int before = f->scalar(QStringLiteral("SELECT COUNT(*) FROM invoice")).toInt();
    // Command 1 stores a new invoice, switches the list to last week for today so the new row
    // shows, and opens that row in the card.
    InvoiceListForm->runPanelCommand(1);
    QCOMPARE(f->scalar(QStringLiteral("SELECT COUNT(*) FROM invoice")).toInt(), before + 1);
    QCOMPARE(InvoiceListForm->ComboBox1->currentText(), QStringLiteral("Siste uke"));
    QCOMPARE(m->InvoiceTable->filterSql(), InvoiceLastWeekFilter(QDate::currentDate()));
    QVERIFY(InvoiceDataForm && InvoiceDataForm->isVisible());
    QCOMPARE(CurrentInvoiceId, f->scalar(QStringLiteral("SELECT MAX(id) FROM invoice")).toInt());
    QCOMPARE(m->InvoiceTable->fieldByName(QStringLiteral("status")).asString(),
             QStringLiteral("Ikke fakturert"));
    QVERIFY(InvoiceDataForm->StdPanel->isEnabled());
}

void TestInvoiceList::newInvoiceByDueDays_data()
{
    QTest::addColumn<QString>("days"); // "FakturaDager"
    QTest::addColumn<int>("due"); // days from today
    QTest::addColumn<QStringList>("messages");
    // "14 dager" gives a due date 14 days from today. With no setting the due date is today, and
    // one information message says so.
    QTest::newRow("14 dager") << "14 dager" << 14 << QStringList();
    QTest::newRow("not set") << QString() << 0
                             << QStringList {"Antall dager til forfall er ikke satt i "
                                             "fakturaoppsett\nForfallsdatoen er satt lik "
                                             "fakturadatoen."};
}

// "Ny" while the invoice card is open: the invoice is made whole and shown, and a missing
// "FakturaDager" is said once, as information, after the new row has its values: a message
// box in the middle let the card store the row half made and then said "Feil før insetting av
// faktura" for an invoice stored without its due date.
void TestInvoiceList::newInvoiceByDueDays()
{
    QFETCH(QString, days);
    QFETCH(int, due);
    QFETCH(QStringList, messages);
    RegWriteString(QStringLiteral("FakturaDager"), days);
    ShowInvoiceList(false, false);
    QVERIFY(m->InvoiceTable->locate(QStringLiteral("ordernumber"), QStringLiteral("3")));
    InvoiceListForm->Rediger1Click();
    QVERIFY(InvoiceDataForm && InvoiceDataForm->isVisible());
    const int before = f->scalar(QStringLiteral("SELECT COUNT(*) FROM invoice")).toInt();
    // Makes the prompt run the event loop while a message is shown, so a card that stored the row
    // during a message would do so here too.
    f->prompt().messagesRunEventLoop = true;
    InvoiceListForm->runPanelCommand(1);
    QCOMPARE(f->prompt().messages, messages);
    QVERIFY(std::all_of(f->prompt().kinds.cbegin(), f->prompt().kinds.cend(),
                        [](MessageKind k) { return k == MessageKind::Information; }));
    QCOMPARE(f->scalar(QStringLiteral("SELECT COUNT(*) FROM invoice")).toInt(), before + 1);
    const int id = f->scalar(QStringLiteral("SELECT MAX(id) FROM invoice")).toInt();
    QCOMPARE(f->scalar(QStringLiteral("SELECT paymentdate FROM invoice WHERE id=%1").arg(id))
                     .toDate(),
             QDate::currentDate().addDays(due));
    // The payment column keeps the setting's text as it was given.
    QCOMPARE(
            f->scalar(QStringLiteral("SELECT payment FROM invoice WHERE id=%1").arg(id)).toString(),
            days);
    QVERIFY(InvoiceDataForm->isVisible());
    QCOMPARE(CurrentInvoiceId, id);
}

void TestInvoiceList::deleteOnlyWhatWasNotSent()
{
    ShowInvoiceList(false, true);
    QVERIFY(m->InvoiceTable->locate(QStringLiteral("ordernumber"), QStringLiteral("2")));
    // Invoice 2 is Fakturert, so the delete is refused with a message before any question. Invoice
    // 3, not yet invoiced, is deleted after a yes.
    InvoiceListForm->Slett1Click();
    QCOMPARE(f->prompt().messages,
             QStringList {QStringLiteral("Kan ikke slette denne fakturaen.")});
    QCOMPARE(f->scalar(QStringLiteral("SELECT COUNT(*) FROM invoice WHERE ordernumber='2'")), 1);

    QVERIFY(m->InvoiceTable->locate(QStringLiteral("ordernumber"), QStringLiteral("3")));
    f->prompt().yesNoAnswers = {true};
    InvoiceListForm->Slett1Click();
    QCOMPARE(f->scalar(QStringLiteral("SELECT COUNT(*) FROM invoice WHERE ordernumber='3'")), 0);
}

void TestInvoiceList::markAsCredited()
{
    ShowInvoiceList(false, true);
    QVERIFY(m->InvoiceTable->locate(QStringLiteral("ordernumber"), QStringLiteral("2")));
    // A no leaves the status unchanged. A yes sets status Kreditert and paid flag 1, which CONCAT
    // joins to Kreditert1.
    f->prompt().yesNoAnswers = {false};
    InvoiceListForm->MerkSomKreditert1Click();
    QCOMPARE(f->scalar(QStringLiteral("SELECT status FROM invoice WHERE ordernumber='2'")),
             QStringLiteral("Fakturert"));
    f->prompt().yesNoAnswers = {true};
    InvoiceListForm->MerkSomKreditert1Click();
    QCOMPARE(f->prompt().questions.last(), QStringLiteral("Vil du merke denne som kreditert?"));
    QCOMPARE(f->scalar(QStringLiteral("SELECT CONCAT(status,payd) FROM invoice "
                                      "WHERE ordernumber='2'")),
             QStringLiteral("Kreditert1"));
}

void TestInvoiceList::textSearch()
{
    ShowInvoiceList(false, false);
    // The text filter starts from the stored search text, which lists only 7, the invoice whose
    // subject is "Faktura 7".
    RegWriteString(QStringLiteral("InvoiceSearchStr"), QStringLiteral("Faktura 7"));
    InvoiceListForm->chooseFilter(InvoiceFilterText);
    QVERIFY(InvoiceListForm->Edit1->isVisibleTo(InvoiceListForm));
    QCOMPARE(listed(), QStringList {"7"});
    // Typed text matches literally: "%" is no wildcard.
    QTest::keyClicks(InvoiceListForm->Edit1, QStringLiteral("%"));
    QCOMPARE(listed(), QStringList());
    QCOMPARE(RegReadString(QStringLiteral("InvoiceSearchStr")), QStringLiteral("Faktura 7%"));
}

void TestInvoiceList::titlesSortTheListedInvoices_data()
{
    QTest::addColumn<QString>("title");
    // Orders are ascending. With VAT: 6 at -62.50, 8 at 80, 7 at 87.50, 2 at 250, 3 at 375, 4 at
    // 500, 5 at 625, 1 at 1100. By total: -50, 70, 80, then 100 to 500.
    QTest::addColumn<QStringList>("numbers");
    // With VAT: 1 has 1000 of it, 8 none stored (counted as 0), the others a quarter.
    QTest::newRow("Inkl. mva") << QStringLiteral("Inkl. mva")
                               << QStringList {"6", "8", "7", "2", "3", "4", "5", "1"};
    QTest::newRow("Fakturasum") << QStringLiteral("Fakturasum")
                                << QStringList {"6", "7", "8", "1", "2", "3", "4", "5"};
    QTest::newRow("Fakturanr.") << QStringLiteral("Fakturanr.")
                                << QStringList {"1", "2", "3", "4", "5", "6", "7", "8"};
}

// "Alle", a click on "Inkl. mva" sent "ORDER BY SumInclVAT", which the server refused: the box
// "FEIL", the list empty. The worked-out sum with VAT sorts as the column shows it.
void TestInvoiceList::titlesSortTheListedInvoices()
{
    QFETCH(QString, title);
    QFETCH(QStringList, numbers);
    QVERIFY(f->exec(QStringLiteral("UPDATE invoice SET orderVAT=1000 WHERE ordernumber='1'")));
    QVERIFY(f->exec(QStringLiteral("UPDATE invoice SET orderVAT=NULL WHERE ordernumber='8'")));
    ShowInvoiceList(false, false);
    InvoiceListForm->chooseFilter(InvoiceFilterAll);
    QTableView *grid = InvoiceListForm->OrderGrid;
    int column = -1;
    // Finds the column by its title, so the test does not rely on a fixed column position.
    for (int c = 0; c < grid->model()->columnCount(); ++c) {
        if (grid->model()->headerData(c, Qt::Horizontal).toString() == title)
            column = c;
    }
    QVERIFY(column >= 0);
    QHeaderView *header = grid->horizontalHeader();
    // Clicks five pixels inside the section so the click lands on the title itself.
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(column) + 5, header->height() / 2));
    // No message, the table still open and its filter still empty: sorting changed only the order.
    QCOMPARE(f->prompt().messages, QStringList());
    QVERIFY(m->InvoiceTable->isActive());
    QCOMPARE(m->InvoiceTable->filterSql(), QString());
    QCOMPARE(listedInOrder(), numbers);
    // Later filters read as before.
    InvoiceListForm->chooseFilter(InvoiceFilterPaid);
    QCOMPARE(listed(), QStringList {"4"});
}

QTEST_MAIN(TestInvoiceList)
#include "tst_invoicelist.moc"
