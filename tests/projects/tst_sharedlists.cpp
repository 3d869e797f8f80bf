/*
 * Qt Test cases that open two windows over one shared Dataset of the database module, then
 * activate, refresh or re-filter the first window and check that it shows its own filter, row
 * count, current row or lines again. init() builds a fresh DataModuleFixture, adds two calendar
 * rows through SQL and sets the shared period, and cleanup() deletes the global form pointers so
 * the next case starts without those forms. window() maps a window name to closures that open,
 * refresh or filter that window, and the data-driven slots combine these names. Each check reads
 * the shared Dataset's filter or SQL, its recordCount and bookmark, and compares them with counts
 * taken from the database.
 */
#include "DataModuleFixture.h"
#include "TestDatabase.h"

#include "admin/ui/PersonsSelect.h"
#include "admin/ui/UserList.h"
#include "core/BasicRoutines.h"
#include "core/DataUnit.h"
#include "core/DateUnit.h"
#include "core/LogonState.h"
#include "core/ui/BvWindow.h"
#include "documents/CertificateList.h"
#include "documents/DeviationData.h"
#include "documents/ui/CertificateList.h"
#include "documents/ui/DeviationData.h"
#include "documents/ui/DeviationList.h"
#include "documents/ui/DocumentDrawList.h"
#include "documents/ui/DocumentList.h"
#include "platform/Dataset.h"
#include "platform/DatasetModel.h"
#include "platform/ui/DbControls.h"
#include "projects/ItemsProject.h"
#include "projects/ui/CalendarList.h"
#include "projects/ui/CalendarPopup.h"
#include "projects/ui/CalendarRegData.h"
#include "projects/ui/CalendarRegList.h"
#include "projects/ui/CalendarTodoList.h"
#include "projects/ui/ItemsProject.h"
#include "projects/ui/JobList.h"
#include "projects/ui/ProjectData.h"
#include "registers/ProductList.h"
#include "registers/ui/CompanyData.h"
#include "registers/ui/CompanyList.h"
#include "registers/ui/ContactData.h"
#include "registers/ui/ContactList.h"
#include "registers/ui/PriceUpdate.h"
#include "registers/ui/ProductList.h"
#include "registers/ui/ProductStore.h"
#include "trade/OrderList.h"
#include "trade/ui/AccountList.h"
#include "trade/ui/EntriesList.h"
#include "trade/ui/ItemsGrid.h"
#include "trade/ui/ItemsList.h"
#include "trade/ui/ItemsMenu.h"
#include "trade/ui/OfferData.h"
#include "trade/ui/OrderData.h"
#include "trade/ui/OrderList.h"
#include "trade/ui/POList.h"
#include "trade/ui/TradeList.h"

#include <QAction>
#include <QApplication>
#include <QSqlError>
#include <QSqlQuery>
#include <QToolButton>
#include <QtTest>

#include <functional>

// Two windows on one table of the data module, on the seed business: list A opened with a
// filter of its own, then window B, which sets its own filter on the same table; then A
// brought to the front, refreshed (F5) or filtered by one of its own commands. A shows its
// own filter and rows again, on the row it stood on, whatever B set.
class TestSharedLists : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Runs before each test function; a fixture that fails isValid() stops the test with the
    // fixture's error text.
    void init();
    void cleanup();
    void listKeepsItsFilter_data();
    void listKeepsItsFilter();
    void cardKeepsItsLines_data();
    void cardKeepsItsLines();
    void jobLookUpIsNotTheJobListsSearch();
    void accountLookUpIsNotTheAccountListsSearch();
    void consumptionKeepsItsPeriod();
    void closedListPutsNothingBack();
    void cardKeepsItsRow_data();
    void cardKeepsItsRow();
    void projectCardKeepsItsRowAsADocumentCardOpens();
    void cardKeepsItsRowThroughAnOpener_data();
    void cardKeepsItsRowThroughAnOpener();

private:
    // Closures for one named window. A name window() does not know leaves every member empty, and
    // several names fill only open, so such names serve only as the second window.
    struct Window
    {
        // Called before open() in listKeepsItsFilter, so the dataset pointer is taken before A
        // sets its filter.
        std::function<Dataset *()> table;
        // Opened as the main window opens it.
        std::function<QWidget *()> open;
        // Stands in for the F5 case; no closure built here reads its argument.
        std::function<void(QWidget *)> refresh;
        std::function<void(QWidget *)> filterCommand;
        // Checked with contains() against the dataset's filter or SQL, so a part of the condition
        // is enough.
        QString filterMark; // in the filter after the command
    };
    Window window(const QString &name);
    std::unique_ptr<DataModuleFixture> f;
    // Taken from f->module() in init and set back to null in cleanup.
    TDatabaseModule *m = nullptr;
    // Reset first in cleanup, before the forms and the fixture go.
    std::unique_ptr<QWidget> m_picker; // a picker shown as a window of its own
};

void TestSharedLists::init()
{
    // One fixture per test function; the SQL rows each case inserts are made against this fixture.
    f = std::make_unique<DataModuleFixture>();
    QVERIFY2(f->isValid(), qPrintable(f->error()));
    m = f->module();
    // Two registrations of the user's own in a week (the seed's are other users' rows).
    for (int day : {1, 2})
        QVERIFY(f->exec(
                QStringLiteral("INSERT INTO calendar (user, usergroup, userid, event_type, status, "
                               "timetype, "
                               "time_from, time_to, subject, hours) VALUES (1, 147, 1, 0, %1, 1, "
                               "'2026-12-0%2 07:00:00', '2026-12-0%2 15:00:00', 'Montering', 7.5)")
                        .arg(day == 1 ? 20 : 0)
                        .arg(day)));
    // The two rows inserted above differ in status (20 on day one, 0 on day two), so a status
    // filter can tell them apart; this seven-day period covers both days.
    SetPeriod(QDate(2026, 11, 30), QDate(2026, 12, 6));
}

void TestSharedLists::cleanup()
{
    // The picker is owned by m_picker, while the forms below are reached through global pointers;
    // deleting a null pointer does nothing.
    m_picker.reset();
    delete UserListForm;
    delete EntriesListForm;
    delete EntriesDataForm;
    delete AccountListForm;
    delete JobListForm;
    delete CalendarRegDataForm;
    delete OrderDataForm;
    // Global state that is not a form is cleared here too, so the next test does not start with
    // it.
    JobWhere.clear();
    delete CalendarListForm;
    delete CalendarRegListForm;
    delete CalendarToDoListForm;
    delete DeviationListForm;
    delete CertificateListForm;
    delete OrderListForm;
    delete POListForm;
    delete ContactListForm;
    delete DocumentListForm;
    delete DocumentDrawListForm;
    delete CompanyDataForm;
    delete ProjectDataForm;
    delete DeviationDataForm;
    delete CompanyListForm;
    delete ContactDataForm;
    delete ItemsListForm;
    delete OfferDataForm;
    delete ItemsProjectForm;
    delete ProductListForm;
    delete ProductStoreForm;
    delete ProductStatusForm;
    delete ProductCountForm;
    delete PackageListForm;
    // m came from f->module(), so it is nulled before f is reset.
    m = nullptr;
    f.reset();
}

TestSharedLists::Window TestSharedLists::window(const QString &name)
{
    // Returned unchanged, with all closures empty, for a name that matches no branch below.
    Window w;
    if (name == QLatin1String("Timeregistrering")) {
        w.table = [this] { return m->CalendarTable; };
        w.open = [] {
            // The main window's "Timeregistrering", then "Alle".
            CalendarShowToDo = false;
            CalendarShowHours = true;
            CalendarStatusFilter = false;
            CalendarReadFilter = false;
            CalendarExtraWhere.clear();
            ShowCalendarRegList(false);
            CalendarRegListForm->AlleButton->click();
            return CalendarRegListForm;
        };
        // The window's refresh goes through its calendar menu's Oppdater1Click rather than a key
        // press.
        w.refresh = [](QWidget *) { CalendarRegListForm->CalendarMenu->Oppdater1Click(); };
        w.filterCommand = [](QWidget *) { CalendarRegListForm->IkkeUtfortButton->click(); };
        // The text the calendar filter must hold after IkkeUtfortButton: the timetype test
        // followed by the start of the period condition.
        w.filterMark = QStringLiteral("timetype>0 AND (time_from>=");
    } else if (name == QLatin1String("Kalender")) {
        w.table = [this] { return m->CalendarTable; };
        w.open = [] {
            // Unlike Timeregistrering this sets CalendarStatusFilter and leaves CalendarExtraWhere
            // as it is.
            CalendarShowToDo = false;
            CalendarShowHours = false;
            CalendarStatusFilter = true;
            CalendarReadFilter = false;
            ShowCalendarList();
            return CalendarListForm;
        };
        w.refresh = [](QWidget *) { CalendarListForm->CalendarMenu->Oppdater1Click(); };
        w.filterCommand = [](QWidget *) { CalendarListForm->FerdigButton->click(); };
        // Expected after FerdigButton; the day-one registration from init is the row with status
        // 20.
        w.filterMark = QStringLiteral("AND status=20");
    } else if (name == QLatin1String("To Do")) {
        // Only open is filled, so To Do can only be the second window.
        w.open = [] {
            ShowToDoList();
            return CalendarToDoListForm;
        };
    } else if (name == QLatin1String("Avvik og RUH")) {
        w.table = [this] { return m->DeviationTable; };
        w.open = [] {
            // Opened on one filter and then given another with chooseFilter, so A's own filter is
            // the chosen one.
            ShowDeviationListFiltered(QStringLiteral("status<5"));
            DeviationListForm->chooseFilter(DeviationFilterFinished);
            return DeviationListForm;
        };
        w.refresh = [](QWidget *) { DeviationListForm->Oppdater1Click(); };
        w.filterCommand = [](QWidget *) {
            DeviationListForm->chooseFilter(DeviationFilterAllEvents);
        };
        w.filterMark = QStringLiteral("object_tag=1");
    } else if (name == QLatin1String("Kontakter")) {
        // ContactQuery is a query, so selection() compares its whole SQL rather than a filter.
        w.table = [this] { return m->ContactQuery; };
        w.open = [] {
            ShowContactList();
            // The search runs after the list shows, so A's own selection is the search for "a".
            ContactListForm->search(QStringLiteral("a"));
            return ContactListForm;
        };
        w.refresh = [](QWidget *) { ContactListForm->Oppdater1Click(); };
        w.filterCommand = [](QWidget *) { ContactListForm->TilknyttetFirma1Click(); };
        w.filterMark = QStringLiteral("companyid<>0");
    } else if (name == QLatin1String("Dokument")) {
        w.table = [this] { return m->DocumentQuery; };
        w.open = [] {
            ShowDocumentListFromMain();
            return DocumentListForm;
        };
        w.refresh = [](QWidget *) { DocumentListForm->Oppdater1Click(); };
        w.filterCommand = [](QWidget *) { DocumentListForm->search(QStringLiteral("tavle")); };
        w.filterMark = QStringLiteral("tavle");
    } else if (name == QLatin1String("Tegningsliste")) {
        w.open = [] {
            // Opened on project 951, the project whose withdrawals cardKeepsItsLines inserts.
            ShowDocumentDrawList(951, QStringLiteral("P-2026-01"), QStringLiteral("Montasje"));
            return DocumentDrawListForm;
        };
    } else if (name == QLatin1String("Firma")) {
        w.open = [] {
            // Opens the company card on company id 5, the company cardKeepsItsRowThroughAnOpener
            // locates.
            ShowCompanyCardById(5);
            return CompanyDataForm;
        };
    } else if (name == QLatin1String("Sertifikater")) {
        w.table = [this] { return m->CertificateTable; };
        w.open = [] {
            ShowCertificateList();
            // The filter chosen right after opening is A's own; filterCommand then switches it to
            // CertificateFilterValid.
            CertificateListForm->applyItem(CertificateFilterAll);
            return CertificateListForm;
        };
        w.refresh = [](QWidget *) { CertificateListForm->Oppdater1Click(); };
        w.filterCommand = [](QWidget *) { CertificateListForm->applyItem(CertificateFilterValid); };
        w.filterMark = QStringLiteral("date_expire>");
    } else if (name == QLatin1String("Ordre")) {
        w.table = [this] { return m->OrderTable; };
        w.open = [] {
            ShowOrderListFromMain();
            OrderListForm->chooseFilter(OrderFilterAll);
            return OrderListForm;
        };
        w.refresh = [](QWidget *) { OrderListForm->Oppdater1Click(); };
        w.filterCommand = [](QWidget *) { OrderListForm->chooseFilter(OrderFilterInvoice); };
        w.filterMark = QStringLiteral("Faktura");
    } else if (name == QLatin1String("Vareregister")) {
        w.table = [this] { return m->ProductTable; };
        w.open = [] {
            ShowProductList();
            // A's own filter is ProductFilterPopular; the command switches to
            // ProductFilterFavourites, whose filter holds user_favorite=1.
            ProductListForm->chooseFilter(ProductFilterPopular);
            return ProductListForm;
        };
        w.refresh = [](QWidget *) { ProductListForm->OppdaterClick(); };
        w.filterCommand = [](QWidget *) { ProductListForm->chooseFilter(ProductFilterFavourites); };
        w.filterMark = QStringLiteral("user_favorite=1");
    } else if (name == QLatin1String("Varelager")) {
        w.table = [this] { return m->ProductTable; };
        w.open = [] {
            ShowProductStore();
            return ProductStoreForm;
        };
        w.refresh = [](QWidget *) { ProductStoreForm->runPanelCommand(13); };
        // A search, so the mark is the searched text itself.
        w.filterCommand = [](QWidget *) { ProductStoreForm->search(QStringLiteral("Kabel")); };
        w.filterMark = QStringLiteral("Kabel");
    } else if (name == QLatin1String("Varelagerstatus")) {
        w.open = [] {
            ShowProductStatus();
            return ProductStatusForm;
        };
    } else if (name == QLatin1String("Personal")) {
        w.table = [this] { return m->UserTable; };
        w.open = [] {
            ShowUserList(false);
            UserListForm->ComboBox1->setCurrentIndex(0); // "Alle"
            // The index is set and the close-up handler called with the same index, so the list
            // filters on the first entry.
            UserListForm->ComboBox1CloseUp(0);
            return UserListForm;
        };
        w.refresh = [](QWidget *) { UserListForm->Oppdater1Click(); };
        w.filterCommand = [](QWidget *) { UserListForm->ComboBox1CloseUp(3); }; // those who left
        w.filterMark = QStringLiteral("activ=0");
    } else if (name == QLatin1String("Personvelger")) {
        w.open = [this] {
            // The picker is a top-level window, owned by m_picker so cleanup removes it.
            m_picker = std::make_unique<TPersonsSelectForm>();
            m_picker->show();
            return m_picker.get();
        };
    } else if (name == QLatin1String("Posteringsliste")) {
        w.table = [this] { return m->EntriesTable; };
        w.open = [this] {
            // Two entries numbered 1 and 2 in the period, with texts "Montering 1" and "Montering
            // 2": the search for "Montering" finds both, and "ring 2" only the second. The exec
            // results are not checked.
            for (int no : {1, 2})
                f->exec(QStringLiteral("INSERT INTO entries (entryno, entrydate, to_account, "
                                       "from_account, sum, entrytext) VALUES (%1, '2026-12-0%1', "
                                       "1920, 3000, 100, 'Montering %1')")
                                .arg(no));
            ShowEntriesListFromMain();
            EntriesListForm->search(QStringLiteral("Montering"));
            return EntriesListForm;
        };
        w.refresh = [](QWidget *) { EntriesListForm->Oppdater1Click(); };
        w.filterCommand = [](QWidget *) { EntriesListForm->search(QStringLiteral("ring 2")); };
        w.filterMark = QStringLiteral("ring 2");
    } else if (name == QLatin1String("Kontoplan")) {
        w.open = [] {
            ShowAccountList(false);
            return AccountListForm;
        };
    } else if (name == QLatin1String("Pakkelinjer")) {
        w.table = [this] { return m->PackageTable; };
        w.open = [this] {
            // ProductTable is opened and moved to product 44 before ShowPackageList, the row the
            // package list opens on.
            m->TableOpen(m->ProductTable, false, false);
            m->ProductTable->locate(QStringLiteral("id"), 44);
            ShowPackageList();
            return PackageListForm;
        };
    } else if (name == QLatin1String("Ordre med pakke")) {
        // The order card takes the parts of another package.
        w.open = [this] {
            // A package row for product 1, which AddPackageLinesToItems(1, 1) then adds to the
            // order card's lines.
            f->exec(QStringLiteral("INSERT INTO package (productid, packagecode, productcode, "
                                   "packagetext, itemcount) VALUES (1, '1', '2006', 'Boks', 2)"));
            m->TableOpen(m->OrderTable, false, false);
            m->OrderTable->locate(QStringLiteral("id"), 1);
            // InstallOrderCard comes before ShowOrderDataForm here and in
            // jobLookUpIsNotTheJobListsSearch.
            InstallOrderCard();
            ShowOrderDataForm();
            m->AddPackageLinesToItems(1, 1);
            return OrderDataForm;
        };
    } else if (name == QStringLiteral("Innkjøp")) {
        w.table = [this] { return m->POTable; };
        w.open = [] {
            ShowPOListFromMain();
            return POListForm;
        };
        // Only refresh is filled besides table and open, so the data rows skip the filter action
        // for this list.
        w.refresh = [](QWidget *) { POListForm->Oppdater1Click(); };
    }
    return w;
}

void TestSharedLists::listKeepsItsFilter_data()
{
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    QTest::addColumn<QString>("action");
    // Each pair is first window A, then window B. For every A the closures its actions call are
    // filled, once the skips below have removed the combinations they do not cover.
    const QList<std::pair<QString, QString>> pairs = {
            {QStringLiteral("Timeregistrering"), QStringLiteral("Kalender")},
            {QStringLiteral("Kalender"), QStringLiteral("Timeregistrering")},
            {QStringLiteral("Timeregistrering"), QStringLiteral("To Do")},
            {QStringLiteral("Kalender"), QStringLiteral("To Do")},
            {QStringLiteral("Avvik og RUH"), QStringLiteral("To Do")},
            {QStringLiteral("Sertifikater"), QStringLiteral("To Do")},
            {QStringLiteral("Kontakter"), QStringLiteral("Firma")},
            {QStringLiteral("Dokument"), QStringLiteral("Tegningsliste")},
            {QStringLiteral("Ordre"), QStringLiteral("To Do")},
            {QStringLiteral("Innkjøp"), QStringLiteral("To Do")},
            {QStringLiteral("Vareregister"), QStringLiteral("Varelager")},
            {QStringLiteral("Varelager"), QStringLiteral("Vareregister")},
            {QStringLiteral("Vareregister"), QStringLiteral("Varelagerstatus")},
            {QStringLiteral("Varelager"), QStringLiteral("Varelagerstatus")},
            {QStringLiteral("Personal"), QStringLiteral("Personvelger")},
            {QStringLiteral("Posteringsliste"), QStringLiteral("Kontoplan")},
            {QStringLiteral("Pakkelinjer"), QStringLiteral("Ordre med pakke")},
    };
    // 17 pairs times three actions gives 51 rows; the two filter rows and the two non-front
    // "Pakkelinjer" rows skipped below leave 47.
    for (const auto &[first, second] : pairs) {
        for (const char *action : {"front", "F5", "filter"}) {
            // The purchase list's filter box of the seed gives no second filter to choose; the
            // entries list's filters all hold the period, the filter the chart of accounts
            // leaves.
            if ((first == QStringLiteral("Innkjøp") ||
                 first == QStringLiteral("Posteringsliste")) &&
                qstrcmp(action, "filter") == 0)
                continue;
            // The package list has no command of its own that reads its parts again.
            if (first == QStringLiteral("Pakkelinjer") && qstrcmp(action, "front") != 0)
                continue;
            // Row names read "first, second, action".
            QTest::addRow("%s, %s, %s", qPrintable(first), qPrintable(second), action)
                    << first << second << QString::fromLatin1(action);
        }
    }
}

// What a dataset selects: a table's filter, a shared query's SQL.
static QString selection(Dataset *ds)
{
    // Two windows on a query differ in their full SQL, while two windows on a table differ only in
    // the WHERE text that filterSql() returns.
    return ds->kind() == Dataset::Kind::Query ? ds->sql() : ds->filterSql();
}

void TestSharedLists::listKeepsItsFilter()
{
    QFETCH(QString, first);
    QFETCH(QString, second);
    QFETCH(QString, action);
    // Both sets of closures are built before either window opens; only open() shows anything.
    const Window a = window(first);
    const Window b = window(second);
    Dataset *ds = a.table();
    QWidget *listA = a.open();
    QVERIFY(listA && listA->isVisible());
    // A is made the active window before its state is read, as a user would have it in front.
    QApplication::setActiveWindow(listA);
    const QString own = selection(ds);
    const int ownRows = ds->recordCount();
    // A must list at least one row, and the message prints its selection when it lists none.
    QVERIFY2(ownRows > 0, qPrintable(own));
    ds->last(); // a row that is not the first
    // The bookmark is kept as a number so it can be compared after B has moved the shared dataset.
    const qint64 ownRow = ds->bookmark().toLongLong();

    // B is opened from the main window: A is no longer the active window meanwhile.
    QWidget mainWindow;
    // A plain widget stands in for the main window; it lives on the stack and goes at the end of
    // the test.
    mainWindow.show();
    QApplication::setActiveWindow(&mainWindow);
    QWidget *listB = b.open();
    QVERIFY(listB && listB->isVisible());
    QApplication::setActiveWindow(listB);
    // B's selection must differ from A's, or the checks below could pass without A restoring
    // anything.
    const QString other = selection(ds);
    QVERIFY2(other != own, qPrintable(other)); // the fault needs another filter

    if (action == QLatin1String("front")) {
        QApplication::setActiveWindow(listA);
    } else if (action == QLatin1String("F5")) {
        a.refresh(listA);
    } else {
        // The filter case compares no bookmark or row count from before; it checks the new filter
        // against the database instead.
        a.filterCommand(listA);
        const QString filtered = selection(ds);
        // Both checks are substring tests: the filter must hold A's mark and none of B's selection
        // text.
        QVERIFY2(filtered.contains(a.filterMark), qPrintable(filtered));
        QVERIFY2(!filtered.contains(other), qPrintable(filtered));
        // A query's SQL is run as it stands; for a table, the filter is wrapped as "SELECT id FROM
        // <table> WHERE <filter>".
        const QString select = ds->kind() == Dataset::Kind::Query
                ? filtered
                : QStringLiteral("SELECT id FROM ") + ds->tableName() + QStringLiteral(" WHERE ") +
                        filtered;
        // Rows are counted by stepping through the result, since QSqlQuery::size() is -1 where the
        // driver does not report a size.
        QSqlQuery rows(f->db());
        QVERIFY2(rows.exec(select), qPrintable(rows.lastError().text()));
        int count = 0;
        while (rows.next())
            ++count;
        // The shared dataset must hold exactly the rows the database returns for the same
        // selection.
        QCOMPARE(ds->recordCount(), count);
        return;
    }
    // Front and F5 must give back A's exact selection, its row count and the last row it stood on.
    QCOMPARE(selection(ds), own);
    QCOMPARE(ds->recordCount(), ownRows);
    QCOMPARE(ds->bookmark().toLongLong(), ownRow);
}

// Three cards times three actions give nine rows, named "card, Varetransaksjoner, action".
void TestSharedLists::cardKeepsItsLines_data()
{
    QTest::addColumn<QString>("card");
    QTest::addColumn<QString>("action");
    for (const char *card : {"Ordre", "Tilbud", "Vareuttak"}) {
        for (const char *action : {"front", "edit", "delete"})
            QTest::addRow("%s, Varetransaksjoner, %s", card, action)
                    << QString::fromLatin1(card) << QString::fromLatin1(action);
    }
}

// A trade card's line grid over the shared item query while "Varetransaksjoner" shows every
// line of the business ("Vis alle"): the card lists its own document's lines again when it
// comes to the front, and a line typed into or deleted from the card (its menu run while the
// list is still in front) is one of its own document's.
void TestSharedLists::cardKeepsItsLines()
{
    QFETCH(QString, card);
    QFETCH(QString, action);
    // Counts items rows matching a WHERE text appended as it stands; "1" counts every line.
    const auto count = [this](const QString &where) {
        return f->scalar(QStringLiteral("SELECT COUNT(*) FROM items WHERE ") + where).toInt();
    };
    const bool order = card == QLatin1String("Ordre");
    const bool project = card == QLatin1String("Vareuttak");
    // Two withdrawals of the project, lines of no document.
    if (project)
        QVERIFY(f->exec(QStringLiteral(
                "INSERT INTO items (projectid, date, productcode, producttext, itemcount) "
                "VALUES (951, '2026-12-01', '1001', 'Kabel', 10), "
                "(951, '2026-12-02', '2001', 'Boks', 3)")));
    // The items column that ties a line to its card: orderid for "Ordre", projectid for
    // "Vareuttak", offerid for "Tilbud".
    const QString link = order ? QStringLiteral("orderid")
            : project          ? QStringLiteral("projectid")
                               : QStringLiteral("offerid");
    const int document = order ? 2 : project ? 951 : 1;
    // For example "Ordre" gives "orderid=2", and "Vareuttak" gives "projectid=951" followed by the
    // WithdrawalCondition text.
    const QString ownWhere = link + QLatin1Char('=') + QString::number(document) +
            (project ? WithdrawalCondition : QString());
    // Both counts are read from the database before any window opens and are the figures the later
    // checks compare with.
    const int own = count(ownWhere);
    const int all = count(QStringLiteral("1"));

    ShowItemsListFromMain();
    QVERIFY(ItemsListForm && ItemsListForm->isVisible());
    Dataset *head = order ? m->OrderTable : project ? m->ProjectTable : m->OfferTable;
    // The head dataset's filter is cleared and the table opened so that locate can reach the
    // card's document.
    head->setFilterSql(QString());
    m->TableOpen(head, false, false);
    QVERIFY(head->locate(QStringLiteral("id"), document));
    QWidget *cardWindow = nullptr;
    TItemsGrid *grid = nullptr;
    if (order) {
        ShowOrderDataForm();
        cardWindow = OrderDataForm;
        grid = OrderDataForm->OrderGrid;
    } else if (project) {
        m->SubProjectTable->close(); // the whole project's withdrawals
        ShowItemsProjectForm();
        cardWindow = ItemsProjectForm;
        grid = ItemsProjectForm->ItemsGrid;
    } else {
        ShowOfferDataForm();
        cardWindow = OfferDataForm;
        grid = OfferDataForm->OfferGrid;
    }
    // Events are processed so the card is shown before it is made active.
    QCoreApplication::processEvents();
    QVERIFY(cardWindow && cardWindow->isVisible());
    QApplication::setActiveWindow(cardWindow);
    Dataset *items = m->ItemsQuery;
    // The card's grid and the items list share ItemsQuery, so while the card is active the query
    // must hold just the card's lines.
    QCOMPARE(items->recordCount(), own);
    items->last();
    // The card's last line; the front case expects the query back on it, and the delete case
    // expects this line gone.
    const qint64 line = items->bookmark().toLongLong();

    QApplication::setActiveWindow(ItemsListForm);
    // With the list active, VisAlle1Click widens the shared query to every line.
    ItemsListForm->VisAlle1Click();
    QCOMPARE(items->recordCount(), all); // the fault needs other documents' lines

    if (action == QLatin1String("delete")) {
        // One yes answer is queued for the confirmation the delete asks for.
        f->prompt().yesNoAnswers = {true};
        TItemsPopupMenu *menu = ItemsPopupMenu();
        // The menu is updated from the card's grid while the list is still the active window, so
        // the delete must act on the card's line.
        menu->updateEntries(grid);
        QAction *entry = menu->entry(QStringLiteral("DeleteItem1"));
        QVERIFY(entry && entry->isEnabled());
        entry->trigger();
        QCoreApplication::processEvents();
        // Exactly one line went, and it was the card's: the card's count and the total both drop
        // by one.
        QCOMPARE(count(QStringLiteral("id=") + QString::number(line)), 0);
        QCOMPARE(count(ownWhere), own - 1);
        QCOMPARE(count(QStringLiteral("1")), all - 1);
        return;
    }
    // The edit and front actions bring the card back before they check or type anything.
    QApplication::setActiveWindow(cardWindow);
    if (action == QLatin1String("front")) {
        QCOMPARE(items->recordCount(), own);
        QCOMPARE(grid->model()->rowCount(), own);
        // Each row of the query must name the card's document in its link column.
        for (int row = 0; row < items->recordCount(); ++row)
            QCOMPARE(ListRowValue(items, row, link).toInt(), document);
        QCOMPARE(items->bookmark().toLongLong(), line);
        return;
    }
    // Typed into the line the card stands on.
    const int column = grid->datasetModel()->columnOf(QStringLiteral("producttext"));
    // columnOf gives a negative value when the grid's model has no producttext column.
    QVERIFY(column >= 0);
    // The cell is on the query's current row, the card's line once the card is in front again.
    const QModelIndex cell = grid->model()->index(items->currentRow(), column);
    QVERIFY(grid->model()->setData(cell, QStringLiteral("Endret i kortet")));
    // An edit left open by setData is posted, so the count below reads stored data.
    if (items->isEditing())
        QVERIFY(items->post());
    QCOMPARE(count(QStringLiteral("producttext='Endret i kortet'")), 1);
    // Only one line holds the text, and it is the card's line.
    QCOMPARE(count(QStringLiteral("producttext='Endret i kortet' AND id=") + QString::number(line)),
             1);
}

// The registration card's "Jobb" lists every job and copies the one its registration names,
// whatever the job list searched for; the job list keeps its search.
void TestSharedLists::jobLookUpIsNotTheJobListsSearch()
{
    ShowJobListFromMain();
    QVERIFY(JobListForm && JobListForm->isVisible());
    // The search leaves exactly one job in JobQuery, and its SQL is kept to compare at the end.
    JobListForm->SearchFor(QStringLiteral("nødlys"));
    const QString search = m->JobQuery->sql();
    QCOMPARE(m->JobQuery->recordCount(), 1);
    // The lowest job id other than the found one; an empty result reads as 0, which the check
    // below rejects.
    const int outside = f->scalar(QStringLiteral("SELECT MIN(id) FROM jobs WHERE id<>") +
                                  m->JobQuery->fieldByName(QStringLiteral("id")).asString())
                                .toInt();
    QVERIFY(outside > 0);

    const int row = f->scalar(QStringLiteral("SELECT MIN(id) FROM calendar")).toInt();
    // The lowest calendar row is given that job, which lies outside the job list's search.
    QVERIFY(f->exec(
            QStringLiteral("UPDATE calendar SET job=%1 WHERE id=%2").arg(outside).arg(row)));
    m->TableOpen(m->CalendarTable, false, false);
    // "1=1" lets locate reach the row whatever filter the calendar table had.
    m->CalendarTable->setFilterSql(QStringLiteral("1=1"));
    QVERIFY(m->CalendarTable->locate(QStringLiteral("id"), row));
    ShowCalendarRegData();
    QVERIFY(CalendarRegDataForm && CalendarRegDataForm->isVisible());
    const int jobs = f->scalar(QStringLiteral("SELECT COUNT(*) FROM jobs")).toInt();
    auto *box = CalendarRegDataForm->findChild<DbLookupCombo *>(QStringLiteral("JobCombo"));
    QVERIFY(box);
    // The popup is shown and hidden so the combo fills its entries before they are counted.
    box->showPopup();
    box->hidePopup();
    // The combo lists every job although JobQuery holds only the one the search found.
    QCOMPARE(box->count(), jobs);
    // The order card's "Jobb:" likewise.
    InstallOrderCard();
    ShowOrderDataForm();
    QVERIFY(OrderDataForm && OrderDataForm->isVisible());
    auto *orderBox = OrderDataForm->findChild<DbLookupCombo *>(QStringLiteral("JobCombo"));
    QVERIFY(orderBox);
    orderBox->showPopup();
    orderBox->hidePopup();
    QCOMPARE(orderBox->count(), jobs);
    // The registration card is made active again after the order card opened, before its job
    // button runs.
    QApplication::setActiveWindow(CalendarRegDataForm);

    const int rows = f->scalar(QStringLiteral("SELECT COUNT(*) FROM calendar")).toInt();
    // JobButtonClick must add one calendar row, and the newest row by id must carry the job
    // outside the search.
    CalendarRegDataForm->JobButtonClick();
    QCOMPARE(f->scalar(QStringLiteral("SELECT COUNT(*) FROM calendar")).toInt(), rows + 1);
    QCOMPARE(f->scalar(QStringLiteral("SELECT job FROM calendar ORDER BY id DESC LIMIT 1")).toInt(),
             outside);
    // The job list's query keeps its search SQL through all of the above.
    QCOMPARE(m->JobQuery->sql(), search);
}

// The entry card's accounts list the whole chart, whatever the account list searched for.
void TestSharedLists::accountLookUpIsNotTheAccountListsSearch()
{
    // Entry number 1, from account 3000 to account 1920.
    QVERIFY(f->exec(
            QStringLiteral("INSERT INTO entries (entryno, entrydate, to_account, "
                           "from_account, sum) VALUES (1, '2026-12-01', 1920, 3000, 100)")));
    ShowAccountList(false);
    QVERIFY(AccountListForm && AccountListForm->isVisible());
    // The search narrows AccountTable below the number of accounts in the database.
    AccountListForm->search(QStringLiteral("1920"));
    const int accounts = f->scalar(QStringLiteral("SELECT COUNT(*) FROM accounts")).toInt();
    QVERIFY(m->AccountTable->recordCount() < accounts);
    // The entries filter is cleared so that locate can reach entry number 1.
    m->EntriesTable->setFilterSql(QString());
    m->TableOpen(m->EntriesTable, true, false);
    QVERIFY(m->EntriesTable->locate(QStringLiteral("entryno"), 1));
    ShowEntryForm(false);
    QVERIFY(EntriesDataForm && EntriesDataForm->isVisible());
    auto *box = EntriesDataForm->findChild<DbLookupCombo *>(QStringLiteral("FromAccountCombo"));
    QVERIFY(box);
    box->showPopup();
    box->hidePopup();
    // The combo lists the whole chart although the account list still holds its search.
    QCOMPARE(box->count(), accounts);
    // section(' ', 0, 0) takes the text before the first space, here the entry's from_account.
    QCOMPARE(box->currentText().section(QLatin1Char(' '), 0, 0), QStringLiteral("3000"));
}

// "Forbruk av varer" reads its lines again for a new user over the period it shows, though
// the time registration list, in front again after the calendar list, put its own week in the
// shared period.
void TestSharedLists::consumptionKeepsItsPeriod()
{
    // The time registration list puts the period init set; the calendar list then opens, and a
    // wider period is set before the consumption window opens.
    QWidget *registrations = window(QStringLiteral("Timeregistrering")).open();
    window(QStringLiteral("Kalender")).open();
    SetPeriod(QDate(2026, 11, 1), QDate(2026, 12, 31));
    ShowProductCount();
    QVERIFY(ProductCountForm && ProductCountForm->isVisible());
    const int rows = m->ProductCountQuery->recordCount();
    QVERIFY(rows > 0);
    // Activating the registration list puts its own period start back into PeriodFrom, in
    // year.month.day form.
    QApplication::setActiveWindow(registrations);
    QCOMPARE(PeriodFrom, QStringLiteral("2026.11.30"));
    // The consumption window still shows the start of the wider period, in day.month.year form,
    // and the same number of rows.
    ApplyRightsToOpenWindows(); // as a change of user does
    QCOMPARE(ProductCountForm->FromEdit->text(), QStringLiteral("01.11.2026"));
    QCOMPARE(m->ProductCountQuery->recordCount(), rows);
}

// An activation the window system queued while the list showed reaches it after its close:
// the list puts neither its filter nor its period back under the windows that show.
void TestSharedLists::closedListPutsNothingBack()
{
    QWidget *registrations = window(QStringLiteral("Timeregistrering")).open();
    window(QStringLiteral("Kalender")).open();
    // The calendar filter the calendar list left once it opened.
    const QString calendar = m->CalendarTable->filterSql();
    // The list is closed before the activation arrives.
    registrations->close();
    SetPeriod(QDate(2026, 11, 1), QDate(2026, 12, 31));
    QEvent activate(QEvent::WindowActivate);
    // sendEvent delivers the WindowActivate event at once to the closed widget, as a queued
    // activation would once it arrives.
    QCoreApplication::sendEvent(registrations, &activate);
    // Neither the calendar filter nor the period the test just set may change.
    QCOMPARE(m->CalendarTable->filterSql(), calendar);
    QCOMPARE(PeriodFrom, QStringLiteral("2026.11.01"));
}

// Three cards times two filters plus one deleted-row case give seven rows.
void TestSharedLists::cardKeepsItsRow_data()
{
    QTest::addColumn<QString>("card");
    QTest::addColumn<QString>("listFilter");
    // The order card on 5128 under "Ordre" ("Ferdig" lists no order, "Ikke startet" only
    // 5127), the contact card on Bjørn Vikøren under "Kontakter" and the company card on
    // Bakeriet på Torget under "Firmaer" (a search finding nobody, one finding another).
    for (const char *card : {"Ordre", "Kontakt", "Firma"}) {
        for (const char *filter : {"utenfor", "andre"})
            QTest::addRow("%s, %s", card, filter)
                    << QString::fromLatin1(card) << QString::fromLatin1(filter);
    }
    // The card's row deleted at another workstation meanwhile.
    QTest::addRow("Kontakt, andre, slettet")
            << QStringLiteral("Kontakt") << QStringLiteral("slettet");
}

// A card on a row of a dataset its list filters too: the list brought to the front and given a
// filter that leaves the card's row out (no rows, or only other rows). The card brought back
// shows its own row again, with its own lines, and a field typed and saved there changes that
// row and no other.
void TestSharedLists::cardKeepsItsRow()
{
    QFETCH(QString, card);
    QFETCH(QString, listFilter);
    const bool order = card == QLatin1String("Ordre");
    const bool contact = card == QLatin1String("Kontakt");
    const bool deleted = listFilter == QLatin1String("slettet");
    // The deleted case counts as "others": the list searches for a name that is found and the
    // card's row is then deleted.
    const bool others = deleted || listFilter == QLatin1String("andre");
    const QString table = order ? QStringLiteral("orders")
            : contact           ? QStringLiteral("contact")
                                : QStringLiteral("company");
    // The row the card is opened on: order 2, contact 8 or company 7.
    const int id = order ? 2 : contact ? 8 : 7;
    const QString shownName = order ? QStringLiteral("5128")
            : contact               ? QStringLiteral("Bjørn Vikøren")
                                    : QStringLiteral("Bakeriet på Torget AS");
    const QString field = order ? QStringLiteral("deliveryaddress") : QStringLiteral("email");
    const QString typed = order ? QStringLiteral("Port 2 ") : QStringLiteral("ny@torget.no");
    // What a save may change of the other rows.
    const QString columns = order ? QStringLiteral("status, subject, deliveryaddress, companyid, "
                                                   "ordertotal, ordercost, orderVAT, profit")
            : contact             ? QStringLiteral("realname, title, email, companyid")
                                  : QStringLiteral("name, email");
    // Joins each other row as "id|col|…" with '/' between rows, ordered by id, e.g. "1|…/3|…";
    // CONCAT_WS skips NULL values.
    const auto otherRowsNow = [this, &table, &columns, id] {
        return f->scalar(QStringLiteral("SELECT GROUP_CONCAT(CONCAT_WS('|', id, %1) ORDER BY id "
                                        "SEPARATOR '/') FROM %2 WHERE id<>%3")
                                 .arg(columns, table)
                                 .arg(id))
                .toString();
    };
    // Lines of order 2, checked only for the order card.
    const int ownLines =
            f->scalar(QStringLiteral("SELECT COUNT(*) FROM items WHERE orderid=2")).toInt();
    // Sums of 5127 that its lines do not give: a card working out another order's sums would
    // store them.
    QVERIFY(f->exec(QStringLiteral("UPDATE orders SET ordertotal=1, profit=1 WHERE id=1")));

    // The shared dataset that both the list and the card stand on.
    Dataset *ds = nullptr;
    QWidget *list = nullptr;
    TRegisterCardForm *registerCard = nullptr;
    // The order list shows all orders and is active while order 2 is located, so the card opens on
    // that row.
    if (order) {
        ds = m->OrderTable;
        ShowOrderListFromMain();
        OrderListForm->chooseFilter(OrderFilterAll);
        list = OrderListForm;
        QApplication::setActiveWindow(list);
        QVERIFY(ds->locate(QStringLiteral("id"), id));
        ShowOrderDataForm();
    } else {
        ds = contact ? m->ContactQuery : m->CompanyTable;
        (contact ? ShowContactList : ShowCompanyList)();
        // The casts give both arms of the conditional one pointer type.
        list = contact ? static_cast<QWidget *>(ContactListForm) : CompanyListForm;
        QApplication::setActiveWindow(list);
        (contact ? ShowContactCardById : ShowCompanyCardById)(id);
        registerCard =
                contact ? static_cast<TRegisterCardForm *>(ContactDataForm) : CompanyDataForm;
    }
    QWidget *cardWindow = order ? static_cast<QWidget *>(OrderDataForm) : registerCard;
    // Events are processed before and after activation so the card has shown and handled its
    // activation before it is checked.
    QCoreApplication::processEvents();
    QVERIFY(cardWindow && cardWindow->isVisible());
    QApplication::setActiveWindow(cardWindow);
    QCoreApplication::processEvents();
    QCOMPARE(ds->fieldByName(QStringLiteral("id")).asInteger(), id);
    if (order)
        QCOMPARE(m->ItemsQuery->recordCount(), ownLines);
    // Taken while the card stands on its row, before the list filters anything.
    const QString otherRows = otherRowsNow();

    // The list, in front again, filters: NotStarted or a found name leaves other rows; Done or
    // "Xyzzy" leaves none.
    QApplication::setActiveWindow(list);
    const QString found = contact ? QStringLiteral("Kari") : QStringLiteral("Fjellheim");
    if (order)
        OrderListForm->chooseFilter(others ? OrderFilterNotStarted : OrderFilterDone);
    else if (contact)
        ContactListForm->search(others ? found : QStringLiteral("Xyzzy"));
    else
        CompanyListForm->search(others ? found : QStringLiteral("Xyzzy"));
    QCoreApplication::processEvents();
    // The fault needs the list's rows without the card's.
    QCOMPARE(ds->isActive() && !ds->isEmpty(), others);
    if (others)
        QVERIFY(ds->fieldByName(QStringLiteral("id")).asInteger() != id);

    // The card's row is removed in the database while the card is open behind the list.
    if (deleted)
        QVERIFY(f->exec(QStringLiteral("DELETE FROM %1 WHERE id=%2").arg(table).arg(id)));

    QApplication::setActiveWindow(cardWindow);
    QCoreApplication::processEvents();
    if (deleted) {
        // The deleted case closes the card, shows that one message and leaves the other rows as
        // they were.
        QVERIFY(!cardWindow->isVisible());
        QCOMPARE(f->prompt().messages,
                 QStringList {QStringLiteral("Posten i kortet finnes ikke lenger, eller du har "
                                             "ikke tilgang til den. Kortet er lukket.")});
        QCOMPARE(otherRowsNow(), otherRows);
        return;
    }
    // Otherwise the card stays open with no message and the dataset back on its row.
    QVERIFY(cardWindow->isVisible());
    QVERIFY(f->prompt().messages.isEmpty());
    QCOMPARE(ds->fieldByName(QStringLiteral("id")).asInteger(), id);
    if (order) {
        QCOMPARE(OrderDataForm->OrderNumberEdit->text(), shownName);
        QCOMPARE(CurrentOrderId, id);
        Dataset *items = m->ItemsQuery;
        QCOMPARE(items->recordCount(), ownLines);
        QCOMPARE(OrderDataForm->OrderGrid->model()->rowCount(), ownLines);
        for (int row = 0; row < items->recordCount(); ++row)
            QCOMPARE(ListRowValue(items, row, QStringLiteral("orderid")).toInt(), id);
        // keyClicks adds the text to the memo's content, so the stored value is checked with
        // contains().
        QTest::keyClicks(OrderDataForm->DeliveryAddressMemo, typed);
        OrderDataForm->Lagre1Click();
    } else {
        DbEdit *name = contact ? ContactDataForm->NameEdit : CompanyDataForm->NameEdit;
        DbEdit *email = contact ? ContactDataForm->EmailEdit : CompanyDataForm->EmailEdit;
        QCOMPARE(name->text(), shownName);
        // The e-mail field is cleared first so the stored value is the typed text alone.
        email->clear();
        QTest::keyClicks(email, typed);
        registerCard->Lagre1Click();
    }
    // Saving must leave no edit open on the shared dataset.
    QVERIFY(!ds->isEditing());
    const QString stored =
            f->scalar(QStringLiteral("SELECT %1 FROM %2 WHERE id=%3").arg(field, table).arg(id))
                    .toString();
    QVERIFY2(stored.contains(typed), qPrintable(stored));
    // The save changed the card's row only: every other row's columns match the snapshot.
    QCOMPARE(otherRowsNow(), otherRows);
}

// A document card's "Prosjekt:" lists the running projects from a list of its own: showing it
// leaves the project table, and a project card open on a finished project, as they were.
void TestSharedLists::projectCardKeepsItsRowAsADocumentCardOpens()
{
    // Project 952 gets status 20, which the test treats as a finished project.
    QVERIFY(f->exec(QStringLiteral("UPDATE project SET projectstatus=20 WHERE id=952")));
    // The filter is cleared so that locate can reach project 952 before its card opens.
    m->ProjectTable->setFilterSql(QString());
    m->TableOpen(m->ProjectTable, false, false);
    QVERIFY(m->ProjectTable->locate(QStringLiteral("id"), 952));
    ShowProjectDataForm();
    QVERIFY(ProjectDataForm && ProjectDataForm->isVisible());
    m->TableOpen(m->OrderTable, false, false);
    QVERIFY(m->OrderTable->locate(QStringLiteral("id"), 2));
    ShowOrderDataForm();
    QCoreApplication::processEvents();
    QVERIFY(OrderDataForm && OrderDataForm->isVisible());
    // The order card's opening must leave the project table unfiltered and still on project 952.
    QCOMPARE(m->ProjectTable->filterSql(), QString());
    QCOMPARE(m->ProjectTable->fieldByName(QStringLiteral("id")).asInteger(), 952);
    // The order card offers the running project only.
    DbLookupCombo *offered = OrderDataForm->ProjectCombo;
    // The popup is shown so the combo fills its entries; these are read, joined with '|' and
    // checked by substring.
    offered->showPopup();
    QStringList entries;
    for (int i = 0; i < offered->count(); ++i)
        entries << offered->itemText(i);
    offered->hidePopup();
    QVERIFY2(entries.join('|').contains(QStringLiteral("P-2026-01")),
             qPrintable(entries.join('|')));
    QVERIFY2(!entries.join('|').contains(QStringLiteral("P-2026-02")),
             qPrintable(entries.join('|')));
}

// Two rows: the order card behind a company list's orders, and the deviation card behind a
// filtered deviation list.
void TestSharedLists::cardKeepsItsRowThroughAnOpener_data()
{
    QTest::addColumn<QString>("card");
    // The company list's "Ordrer" for Fjellheim Bygg (5127 only) behind the order card on
    // 5128; the deviations of Åsane borettslag (903 only) behind the deviation card on 905.
    QTest::newRow("Ordre, Firmaer: Ordrer") << QStringLiteral("Ordre");
    QTest::newRow("Avvik, avvik for et firma") << QStringLiteral("Avvik");
}

// An opener filters another window's table for the rows of another company and shows that
// window's list: the card open behind on a row the filter leaves out shows its own row again
// when it comes to the front.
void TestSharedLists::cardKeepsItsRowThroughAnOpener()
{
    QFETCH(QString, card);
    const bool order = card == QLatin1String("Ordre");
    Dataset *ds = order ? m->OrderTable : m->DeviationTable;
    // The card's own row and the one the opener leaves the dataset on: orders 2 and 1, deviations
    // 905 and 903.
    const int own = order ? 2 : 905;
    const int other = order ? 1 : 903;
    QWidget *cardWindow = nullptr;
    if (order) {
        ShowOrderListFromMain();
        OrderListForm->chooseFilter(OrderFilterAll);
        QApplication::setActiveWindow(OrderListForm);
        QVERIFY(ds->locate(QStringLiteral("id"), own));
        ShowOrderDataForm();
        cardWindow = OrderDataForm;
    } else {
        ShowDeviationList();
        QApplication::setActiveWindow(DeviationListForm);
        // The filter is cleared after the list shows so that locate can reach deviation 905.
        ds->setFilterSql(QString());
        QVERIFY(ds->locate(QStringLiteral("id"), own));
        ShowDeviationDataForm();
        cardWindow = DeviationDataForm;
    }
    QCoreApplication::processEvents();
    QVERIFY(cardWindow && cardWindow->isVisible());
    QApplication::setActiveWindow(cardWindow);
    QCoreApplication::processEvents();

    if (order) {
        ShowCompanyList();
        QApplication::setActiveWindow(CompanyListForm);
        QVERIFY(m->CompanyTable->locate(QStringLiteral("id"), 5));
        // The list moves to company 5 and its Ordrer1Click filters the order table for that
        // company's orders.
        CompanyListForm->Ordrer1Click();
    } else {
        QApplication::setActiveWindow(DeviationListForm);
        // The deviation list is filtered for company 6 while the card is behind.
        ShowDeviationListFiltered(QStringLiteral("companyid=6"));
    }
    QCoreApplication::processEvents();
    // The opener must leave the shared dataset on the other row, or the check below would prove
    // nothing.
    QCOMPARE(ds->fieldByName(QStringLiteral("id")).asInteger(), other);

    QApplication::setActiveWindow(cardWindow);
    QCoreApplication::processEvents();
    // Back in front, the card stands on its own row again.
    QCOMPARE(ds->fieldByName(QStringLiteral("id")).asInteger(), own);
    if (order) {
        QCOMPARE(OrderDataForm->OrderNumberEdit->text(), QStringLiteral("5128"));
        QCOMPARE(CurrentOrderId, own);
    }
}

// Makes the test's main function; the moc include that follows is needed because the Q_OBJECT
// class is declared in this source file.
QTEST_MAIN(TestSharedLists)
#include "tst_sharedlists.moc"
