/*
 * Checks the item-transaction list, its status, sum and toolbar windows, and the global filter and
 * sort strings that drive them, against four seeded lines. init replaces every item line with four
 * known lines on an order, an order plus invoice, an offer and project 7. Each test sets the
 * shared globals ItemsWhere, ItemsOrderBy and ProjectFilterId, reopens or shows the list through
 * the module's ItemsQuery, and reads back product codes or label texts. cleanup deletes the shared
 * forms and restores those globals, so every test starts from the state of a fresh start.
 */
#include "DataModuleFixture.h"
#include "NextModal.h"
#include "TestDatabase.h"
#include "TradeTestSupport.h"

#include "core/AccessRights.h"
#include "core/BasicRoutines.h"
#include "core/DataUnit.h"
#include "core/LogonState.h"
#include "core/SettingsStore.h"
#include "platform/Dataset.h"
#include "platform/DatasetModel.h"
#include "trade/ItemsList.h"
#include "trade/ui/InvoiceData.h"
#include "trade/ui/ItemsFrame.h"
#include "trade/ui/ItemsList.h"
#include "trade/ui/OfferData.h"
#include "trade/ui/OrderData.h"
#include "trade/ui/TradeList.h"

#include <QLabel>
#include <QSqlQuery>
#include <QTableView>
#include <QToolButton>
#include <QtTest>

using namespace TradeTest;

// The item transaction list and the line status windows on the seed business, whose lines
// are replaced by these (order 100 "O-1", invoice 200, offer 300, project 7):
//   A  1001 "Kabel 3x2,5"  order      serial 50%_A  cost 5  price 10  count 2   MTR  2026-06-10
//   B  1002 "Stikk 'Nord'" order+inv. serial S-1    cost 20 price 40  count 3   stk  2026-06-15
//   23:30 C  2001 "Arbeid"       offer      EAN 7071234   cost 300 price 500 count 1.5 TIM
//   2026-06-16 D  3001 "C:\\mappe"    project 7  mark Tavle    cost 1  price 2   count 4   KG
//   2026-05-01
class TestItemsList : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void statusFigures();
    void statusOfZeroSum();
    void filters_data();
    void filters();
    void sortsByTheKeyBehindALookUp();
    void opensTheDocumentOfTheCell_data();
    void opensTheDocumentOfTheCell();
    void gridReadOnlyWithoutAdministerRight();
    void sums();
    void openedFromTheMainWindow_data();
    void openedFromTheMainWindow();
    void showAllReadsAlongTheOrdersIndex();
    void openedForACompanyAndAProduct();
    void toolbarOfTheList();

private:
    // Returns the product codes of every row of ItemsQuery, sorted so that a comparison does not
    // depend on the query's order.
    QStringList listed();

    // Owns the test database and module; it is rebuilt for each test so that no rows carry over.
    std::unique_ptr<DataModuleFixture> f;
    // Borrowed from the fixture and cleared in cleanup before the fixture is destroyed.
    TDatabaseModule *m = nullptr;
    // Ids returned by insertLine for lines A to D, in that order.
    QList<int> m_lines;
};

void TestItemsList::init()
{
    f = std::make_unique<DataModuleFixture>();
    // Without a working database every later step would fail with less useful messages, so the
    // fixture's error is shown here.
    QVERIFY2(f->isValid(), qPrintable(f->error()));
    m = f->module();
    // Opens the lookup queries a logon would open, so that the windows find their lookup data.
    for (const TDatabaseModule::LookupStep &step : m->LogonLookupSteps())
        QVERIFY(step.query->open());
    // Removes the seed business's own lines so that only the four lines below exist and counts
    // such as 4 hold.
    QVERIFY(f->exec(QStringLiteral("DELETE FROM items")));
    insertRow(*f, QStringLiteral("orders"),
              {{"id", 100}, {"ordernumber", 9100}, {"status", QStringLiteral("Pågående")}});
    insertRow(*f, QStringLiteral("invoice"),
              {{"id", 200}, {"ordernumber", 9200}, {"status", QStringLiteral("Ikke fakturert")}});
    insertRow(*f, QStringLiteral("offer"),
              {{"id", 300}, {"ordernumber", 9300}, {"status", QStringLiteral("Ikke sendt")}});
    const QString order = QStringLiteral("orderid");
    // The numeric lists give price, count, two zeros, cost and the last value; LKG's 0.5 × 2 + 2 ×
    // 4 shows that the last is a weight per unit. Each sum is price × count, e.g. 500 × 1.5 = 750
    // for line C.
    m_lines = {
            insertLine(*f, order, 100, {10, 2, 0, 0, 5, 0.5},
                       {{"productcode", "1001"},
                        {"producttext", "Kabel 3x2,5"},
                        {"serial", "50%_A"},
                        {"piece", "MTR"},
                        {"sum", 20},
                        {"sumcost", 10},
                        {"user_favorite", 1},
                        {"date", QDateTime(QDate(2026, 6, 10), QTime(8, 0))}}),
            insertLine(*f, order, 100, {40, 3, 0, 0, 20, 0},
                       {{"productcode", "1002"},
                        {"producttext", "Stikk 'Nord'"},
                        {"serial", "S-1"},
                        {"piece", "stk"},
                        {"invoiceid", 200},
                        {"sum", 120},
                        {"sumcost", 60},
                        {"date", QDateTime(QDate(2026, 6, 15), QTime(23, 30))}}),
            insertLine(*f, QStringLiteral("offerid"), 300, {500, 1.5, 0, 0, 300, 0},
                       {{"productcode", "2001"},
                        {"producttext", "Arbeid"},
                        {"EAN", "7071234"},
                        {"piece", "TIM"},
                        {"poid", 0},
                        {"sum", 750},
                        {"sumcost", 450},
                        {"date", QDateTime(QDate(2026, 6, 16), QTime(9, 0))}}),
            insertLine(*f, QStringLiteral("projectid"), 7, {2, 4, 0, 0, 1, 2},
                       {{"productcode", "3001"},
                        {"producttext", "C:\\mappe"},
                        {"mark", "Tavle"},
                        {"piece", "KG"},
                        {"sum", 8},
                        {"sumcost", 4},
                        {"date", QDateTime(QDate(2026, 5, 1), QTime(9, 0))}}),
    };
    // A project filter left by the fixture or an earlier test would hide lines from the list.
    ProjectFilterId = 0;
}

void TestItemsList::cleanup()
{
    // The forms are shared globals, so they must go before the next test; deleting a null pointer
    // does nothing.
    delete ItemsListForm;
    delete OrderDataForm;
    delete OfferDataForm;
    delete InvoiceDataForm;
    // "id<1" is the filter a fresh start reads with, the first row of
    // openedFromTheMainWindow_data.
    ItemsWhere = QStringLiteral("id<1");
    ItemsOrderBy = QString();
    ItemsOwnOnly = false;
    ProjectFilterId = 0;
    m = nullptr;
    f.reset();
}

QStringList TestItemsList::listed()
{
    Dataset *ds = m->ItemsQuery;
    // Rows are fetched on demand, so fetchedCount only counts every row after fetchAll.
    ds->fetchAll();
    QStringList codes;
    const int column = ds->findField(QStringLiteral("productcode")).index();
    for (int row = 0; row < ds->fetchedCount(); ++row)
        codes << ds->valueAt(row, column).toString();
    codes.sort();
    return codes;
}

// Units in any case; weight is weight × count; the rest is purchased less ordered.
void TestItemsList::statusFigures()
{
    // Giving line C a purchase id turns its 1.5 into the purchased count that LIC and LxC check.
    QVERIFY(f->exec(QStringLiteral("UPDATE items SET poid=5 WHERE productcode='2001'")));
    ItemsWhere = QString();
    m->ReopenItemsQuery();
    TItemsStatusForm window;
    window.show();
    auto text = [&window](const char *name) {
        return window.findChild<QLabel *>(QString::fromLatin1(name))->text().trimmed();
    };
    // 20 + 120 + 750 + 8 = 898, the sum of all four lines.
    QCOMPARE(text("LD1"), FormatAmount(898, 100, 2).trimmed());
    // 25 % VAT on every line (code 0)
    QCOMPARE(text("LD4"), FormatAmount(898 * 1.25, 100, 2).trimmed());
    // 10 + 60 + 450 + 4 = 524; LD2 is then 898 − 524 = 374.
    QCOMPARE(text("LDCost"), FormatAmount(524, 100, 2).trimmed());
    QCOMPARE(text("LD2"), FormatAmount(374, 100, 2).trimmed());
    QCOMPARE(text("LD2b"),
             QString(FormatNumber(PercentOf(898, 374), 3, 1) + QLatin1Char('%')).trimmed());
    // LCC, LCM and LCW match the counts of the stk, MTR and TIM lines: 3, 2 and 1.5.
    QCOMPARE(text("LCC"), QStringLiteral("3.0"));
    QCOMPARE(text("LCM"), QStringLiteral("2.0"));
    QCOMPARE(text("LCW"), QStringLiteral("1.5"));
    QCOMPARE(text("LKG"), QStringLiteral("9.0")); // 0.5 × 2 + 2 × 4
    QCOMPARE(text("LIC"), QStringLiteral("1.5"));
    // Ordered is 2 + 3, the counts of the two lines with an order id.
    QCOMPARE(text("LOC"), QStringLiteral("5.0"));
    // 1.5 purchased less 5 ordered gives −3.5.
    QCOMPARE(text("LxC"), QStringLiteral("-3.5"));
}

void TestItemsList::statusOfZeroSum()
{
    // With every sum at zero the percentage must still show 0 rather than fail on a division by
    // zero.
    QVERIFY(f->exec(QStringLiteral("UPDATE items SET sum=0, sumcost=0")));
    ItemsWhere = QString();
    m->ReopenItemsQuery();
    TItemsStatusForm window;
    window.show();
    QCOMPARE(window.LD2b->text().trimmed(),
             QString(FormatNumber(0, 3, 1) + QLatin1Char('%')).trimmed());
    QCOMPARE(window.LD1->text().trimmed(), FormatAmount(0, 100, 2).trimmed());
}

void TestItemsList::filters_data()
{
    QTest::addColumn<QString>("where");
    QTest::addColumn<QStringList>("codes");
    const QStringList all = {"1001", "1002", "2001", "3001"};
    // Project 0 means no project filter, so all four lines show.
    QTest::newRow("Vis alle") << ItemsShowAllWhere(0) << all;
    QTest::newRow("Vis alle, prosjekt") << ItemsShowAllWhere(7) << QStringList {"3001"};
    // The whole last day, 23:30 too.
    QTest::newRow("Tidsperiode") << ItemsPeriodWhere(QStringLiteral("2026.06.10"),
                                                     QStringLiteral("2026.06.15"))
                                 << QStringList {"1001", "1002"};
    // The % and _ of the serial must match only as literal characters, so no other serial is
    // matched by them as wildcards.
    QTest::newRow("serial with % and _")
            << ItemsSerialWhere(QStringLiteral("50%_A"), 0) << QStringList {"1001"};
    // Line A is not on project 7, so the same serial with that project gives nothing.
    QTest::newRow("serial of another project")
            << ItemsSerialWhere(QStringLiteral("50%_A"), 7) << QStringList();
    QTest::newRow("search quote") << ItemsSearchWhere(QStringLiteral("'Nord'"), 0)
                                  << QStringList {"1002"};
    // Only line A contains a literal %; an unescaped % would match every line.
    QTest::newRow("search %") << ItemsSearchWhere(QStringLiteral("%"), 0) << QStringList {"1001"};
    // "0%_" is found inside "50%_A" only when % and _ are taken literally.
    QTest::newRow("search _") << ItemsSearchWhere(QStringLiteral("0%_"), 0) << QStringList {"1001"};
    // The C++ literal is C:\m, which must match the single backslash stored in "C:\mappe".
    QTest::newRow("search backslash")
            << ItemsSearchWhere(QStringLiteral("C:\\m"), 0) << QStringList {"3001"};
    // A search matches part of an EAN, here the end of 7071234.
    QTest::newRow("search EAN part")
            << ItemsSearchWhere(QStringLiteral("71234"), 0) << QStringList {"2001"};
    // Lower-case "tavle" finds the mark "Tavle", so the mark search ignores case, and the project
    // narrows it.
    QTest::newRow("search mark, project")
            << ItemsSearchWhere(QStringLiteral("tavle"), 7) << QStringList {"3001"};
    QTest::newRow("search mark, other project")
            << ItemsSearchWhere(QStringLiteral("tavle"), 8) << QStringList();
}

void TestItemsList::filters()
{
    QFETCH(QString, where);
    QFETCH(QStringList, codes);
    ItemsWhere = where;
    m->ReopenItemsQuery();
    // An active query shows the built filter was valid SQL before its rows are compared.
    QVERIFY(m->ItemsQuery->isActive());
    QCOMPARE(listed(), codes);
}

void TestItemsList::sortsByTheKeyBehindALookUp()
{
    ShowItemsListWhere(QString(), false);
    struct Case
    {
        const char *field;
        const char *orderBy;
    };
    // Sorting by a looked-up number must order by the key column behind it, while a plain field
    // like price orders by itself.
    for (const Case &c : {Case {"ordernumber", "orderid"}, Case {"ponumber", "poid"},
                          Case {"offernumber", "offerid"}, Case {"invoicenumber", "invoiceid"},
                          Case {"projectnumber", "projectid"},
                          Case {"systemnumber", "subprojectid"}, Case {"price", "price"}}) {
        ItemsListForm->sortBy(QString::fromLatin1(c.field));
        QCOMPARE(ItemsOrderBy, QString::fromLatin1(c.orderBy));
    }
    ItemsListForm->sortBy(QStringLiteral("price"));
    // Re-sorting keeps all four lines; with the lowest price, 2, line D comes first.
    QCOMPARE(ItemsListForm->ItemsGrid->datasetModel()->rowCount(), 4);
    m->ItemsQuery->first();
    QCOMPARE(m->ItemsQuery->fieldByName(QStringLiteral("productcode")).asString(),
             QStringLiteral("3001"));
}

void TestItemsList::opensTheDocumentOfTheCell_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("window"); // empty: nothing opens
    QTest::newRow("order") << "1001"
                           << "ordernumber"
                           << "OrderDataForm";
    QTest::newRow("invoice") << "1002"
                             << "invoicenumber"
                             << "InvoiceDataForm";
    QTest::newRow("offer") << "2001"
                           << "offernumber"
                           << "OfferDataForm";
    QTest::newRow("empty order cell") << "2001"
                                      << "ordernumber"
                                      << "";
    QTest::newRow("text column") << "1001"
                                 << "producttext"
                                 << "";
}

void TestItemsList::opensTheDocumentOfTheCell()
{
    QFETCH(QString, code);
    QFETCH(QString, field);
    QFETCH(QString, window);
    // A fixed order keeps the located row where it was, so the later check of the current line is
    // meaningful.
    ItemsOrderBy = QStringLiteral("productcode");
    ShowItemsListWhere(QString(), false);
    TItemsListForm *list = ItemsListForm;
    QVERIFY(m->ItemsQuery->locate(QStringLiteral("productcode"), code));
    const int row = m->ItemsQuery->currentRow();
    const int column = list->ItemsGrid->datasetModel()->columnOf(field);
    QVERIFY(column >= 0);
    QString shown;
    // A handler is set only when a window is expected; otherwise shown stays empty and is compared
    // with an empty name.
    if (!window.isEmpty())
        onNextModal([&shown](QWidget *modal) {
            shown = modal->objectName();
            modal->close();
        });
    // Line C has no order, so its order-number cell opens nothing, and a text column opens nothing
    // either.
    list->openDocument(row, column);
    QCOMPARE(shown, window);
    // Back on the list's lines and on the same line.
    QCOMPARE(ItemsWhere, QString());
    QCOMPARE(listed().size(), 4);
    QCOMPARE(m->ItemsQuery->fieldByName(QStringLiteral("productcode")).asString(), code);
    // No message box may be raised on any of these paths.
    QVERIFY(f->prompt().messages.isEmpty());
}

void TestItemsList::gridReadOnlyWithoutAdministerRight()
{
    // Without administrator status the rights string alone decides whether the grid can be edited.
    IsAdministrator = false;
    UserRights = QStringLiteral("items=RWDIF;orders=RWDIF;");
    ShowItemsListWhere(QString(), false);
    QVERIFY(!ItemsListForm->ItemsGrid->datasetModel()->isEditable());
    QCOMPARE(ItemsListForm->ItemsGrid->editTriggers(), QAbstractItemView::NoEditTriggers);
    QVERIFY(!ItemsListForm->windowTitle().contains(QStringLiteral("ADMINISTRATOR")));
    // Searching still works on a read-only grid.
    ItemsListForm->searchFor(QStringLiteral("Kabel"));
    QCOMPARE(listed(), QStringList {"1001"});
    ItemsListForm->close();

    // Adding A to the items rights is what makes the grid editable and puts "[ADMINISTRATOR]" in
    // the title.
    UserRights = QStringLiteral("items=RWDIAF;orders=RWDIF;");
    ShowItemsListWhere(QString(), false);
    QVERIFY(ItemsListForm->ItemsGrid->datasetModel()->isEditable());
    QCOMPARE(ItemsListForm->windowTitle(), QStringLiteral("Varetransaksjoner [ADMINISTRATOR]"));
}

// A line of both an order and an invoice counts in both rows.
void TestItemsList::sums()
{
    ItemsWhere = QString();
    m->ReopenItemsQuery();
    const ItemsSums s = SumItemLines(m->ItemsQuery, QDate(2026, 7, 1));
    // Line D is counted and dated, though its project id puts it in none of the four price rows.
    QCOMPARE(s.count, 4);
    QCOMPARE(s.from, QDate(2026, 5, 1));
    QCOMPARE(s.to, QDate(2026, 6, 16));
    // Index 0 holds offers, 1 purchases, 2 orders and 3 invoices; no line has a purchase id, so
    // index 1 is zero.
    QCOMPARE(s.price[0], 750.0); // offer
    QCOMPARE(s.price[1], 0.0); // purchase
    // 20 + 120 from lines A and B; line B also counts as invoice, giving 120 in index 3.
    QCOMPARE(s.price[2], 140.0); // order
    QCOMPARE(s.price[3], 120.0); // invoice
    // Costs follow the same rows: 10 + 60 for orders and 60 for the invoice.
    QCOMPARE(s.cost[2], 70.0);
    QCOMPARE(s.cost[3], 60.0);

    TItemsSumForm window;
    window.show();
    QCOMPARE(window.CountLabel->text(), QStringLiteral("4 stk"));
    QCOMPARE(window.Price[3]->text().trimmed(), FormatAmount(120, 100, 2).trimmed());
    // The earliest date is at most today.
    const ItemsSums early = SumItemLines(m->ItemsQuery, QDate(2026, 1, 1));
    QCOMPARE(early.from, QDate(2026, 1, 1));
}

void TestItemsList::openedFromTheMainWindow_data()
{
    QTest::addColumn<QString>("where"); // what the item query was last read with
    QTest::addColumn<int>("project");
    QTest::addColumn<QStringList>("shown");
    const QStringList all {"1001", "1002", "2001", "3001"};
    // Whatever filter the query last used, opening from the main window shows all lines unless a
    // project is chosen.
    QTest::newRow("fresh start") << "id<1" << 0 << all;
    QTest::newRow("after a withdrawal's lines") << "projectid=7 AND orderid=100" << 0 << all;
    QTest::newRow("after a search") << "productcode='2001'" << 0 << all;
    QTest::newRow("filtered project") << "id<1" << 7 << QStringList {"3001"};
}

// The list shows no filter: from the main window it showed 0 of the lines after a fresh
// start, and one line after "Vareuttak" had read its own, until "Vis alle".
void TestItemsList::openedFromTheMainWindow()
{
    QFETCH(QString, where);
    QFETCH(int, project);
    QFETCH(QStringList, shown);
    ItemsWhere = where;
    m->ReopenItemsQuery();
    ProjectFilterId = project;
    // Filters on the order and company tables are set so that opening the list is seen to clear
    // them.
    m->OrderTable->setFilterSql(QStringLiteral("id=1"));
    m->CompanyTable->setFilterSql(QStringLiteral("id=1"));
    ShowItemsListFromMain();
    QVERIFY(ItemsListForm->isVisible());
    QStringList listedCodes = listed();
    listedCodes.sort();
    QCOMPARE(listedCodes, shown);
    QCOMPARE(m->OrderTable->filterSql(), QString());
    QCOMPARE(m->CompanyTable->filterSql(), QString());
    // F5 reads the same rows again.
    ItemsListForm->Oppdater1Click();
    QCOMPARE(listed().size(), shown.size());
    // "Mine" is off after the list closes.
    ItemsOwnOnly = true;
    ItemsListForm->close();
    QVERIFY(!ItemsOwnOnly);
}

// Every line: the server reads along the index of the list's order instead of sorting the
// table first; the lines and their order are those of the plain statement.
void TestItemsList::showAllReadsAlongTheOrdersIndex()
{
    const QString hint = QStringLiteral("FORCE INDEX FOR ORDER BY (`mark_productcode_index`)");
    // Giving line B the same mark as line D makes the mark then product-code order visible in the
    // result.
    QVERIFY(f->exec(QStringLiteral("UPDATE items SET mark='Tavle' WHERE productcode='1002'")));
    ShowItemsListWhere(QStringLiteral("id<1"), false);
    ItemsListForm->VisAlle1Click();
    // The hint is MySQL's index hint syntax; the failure message shows the full statement.
    QVERIFY2(m->ItemsQuery->sql().contains(hint), qPrintable(m->ItemsQuery->sql()));
    Dataset *ds = m->ItemsQuery;
    ds->fetchAll();
    QStringList shown;
    for (int row = 0; row < ds->fetchedCount(); ++row)
        shown << ListRowValue(ds, row, QStringLiteral("productcode")).toString();
    // The same order read by a plain statement on the same connection is the reference for rows
    // and order.
    QSqlQuery q(m->MyConnection);
    QVERIFY(q.exec(QStringLiteral("SELECT productcode FROM items ORDER BY mark,productcode")));
    QStringList plain;
    while (q.next())
        plain << q.value(0).toString();
    QCOMPARE(shown, plain);
    QCOMPARE(shown.size(), 4);
    // A filter or another order: the server's own plan.
    ItemsListForm->searchFor(QStringLiteral("Kabel"));
    QVERIFY(!m->ItemsQuery->sql().contains(hint));
    ItemsListForm->VisAlle1Click();
    ItemsListForm->sortBy(QStringLiteral("producttext"));
    QVERIFY(!m->ItemsQuery->sql().contains(hint));
    QCOMPARE(listed().size(), 4);
}

void TestItemsList::openedForACompanyAndAProduct()
{
    // Only line B gets customer 5, so the company list must show it alone.
    QVERIFY(f->exec(QStringLiteral("UPDATE items SET customerid=5 WHERE productcode='1002'")));
    ShowCompanyItemsList(5);
    QCOMPARE(ItemsWhere, QStringLiteral("customerid=5"));
    QCOMPARE(listed(), QStringList {"1002"});
    ItemsListForm->close();

    // The product list is modal and must restore this filter when it closes.
    ItemsWhere = QStringLiteral("id<1");
    QString shown;
    onNextModal([this, &shown](QWidget *modal) {
        // Read inside the modal, while the product filter is still in force.
        shown = listed().join(QLatin1Char(','));
        modal->close();
    });
    ShowProductItemsList(QStringLiteral("3001"));
    QCOMPARE(shown, QStringLiteral("3001"));
    QCOMPARE(ItemsWhere, QStringLiteral("id<1"));
}

void TestItemsList::toolbarOfTheList()
{
    ShowItemsListWhere(QString(), false);
    TItemsButtonsFram *bar = ItemsListForm->ItemsButtonsFram1;
    // Both buttons show while the list is open.
    QVERIFY(bar->SumItemsButton->isVisible());
    QVERIFY(bar->PrintItemsButton->isVisible());
    QString shown;
    onNextModal([&shown](QWidget *modal) {
        shown = modal->objectName();
        modal->close();
    });
    bar->SumItemsButton->click();
    QCOMPARE(shown, QStringLiteral("ItemsStatusForm"));
    ItemsListForm->close();
    // Closing the list hides the sum button again, while the frame itself still exists to be
    // checked.
    QVERIFY(bar->SumItemsButton->isHidden());
}

QTEST_MAIN(TestItemsList)
#include "tst_itemslist.moc"
