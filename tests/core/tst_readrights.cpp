/*
 * Checks that every route to a table's rows (module queries, windows, links, look-ups, prints,
 * exports and the log-on) asks for the read right first, judging each by the SQL statements a
 * ServerLog records against the database, by the rows or windows the route produced, and by the
 * messages and log lines the prompt recorded. routes_data builds a table of routes, each with a
 * rights string that lacks one table's read right, and adds a second row holding the right for the
 * first table of each route. routes sets those rights, runs the route and compares the outcome
 * with the row's expectations. init builds a fresh DataModuleFixture for every row except those
 * whose tag starts with "log-on", which make their own database in logonRoute. cleanup deletes the
 * program's global windows before the fixture and its module are released. The remaining slots
 * check document row access, a change of user, the certificate check and the to-do page's reads.
 */
#include "DataModuleFixture.h"
#include "LogonFixture.h"
#include "ServerLog.h"
#include "TestDatabase.h"

#include "admin/UserList.h"
#include "admin/ui/Groups.h"
#include "core/AccessRights.h"
#include "core/BasicRoutines.h"
#include "core/DataUnit.h"
#include "core/DatasetRights.h"
#include "core/Logon.h"
#include "core/LogonState.h"
#include "core/SettingsStore.h"
#include "core/WindowUnit.h"
#include "documents/ui/DeviationData.h"
#include "documents/ui/DeviationStatus.h"
#include "documents/ui/DocumentData.h"
#include "documents/ui/DocumentList.h"
#include "platform/Dataset.h"
#include "platform/DatasetModel.h"
#include "platform/ui/DbControls.h"
#include "printing/PrintEngine.h"
#include "printing/PrintPlans.h"
#include "printing/PrintProjects.h"
#include "printing/PrintRegisters.h"
#include "projects/ui/CalendarList.h"
#include "projects/ui/CalendarPopup.h"
#include "projects/ui/CalendarProjectList.h"
#include "projects/ui/CalendarRegList.h"
#include "projects/ui/CalendarTodoList.h"
#include "projects/ui/ItemsProject.h"
#include "projects/ui/JobList.h"
#include "projects/ui/ProjectAccount.h"
#include "projects/ui/ProjectItems.h"
#include "projects/ui/ProjectList.h"
#include "registers/CompanySelect.h"
#include "registers/ContactImportExport.h"
#include "registers/ProductList.h"
#include "registers/ui/CompanyList.h"
#include "registers/ui/CompanySelect.h"
#include "registers/ui/ContactData.h"
#include "registers/ui/ContactList.h"
#include "registers/ui/PriceUpdate.h"
#include "registers/ui/ProductData.h"
#include "registers/ui/ProductGroup.h"
#include "registers/ui/ProductList.h"
#include "registers/ui/ProductStore.h"
#include "shell/ProgramHooks.h"
#include "shell/WindowUnit.h"
#include "trade/AccountList.h"
#include "trade/OrderResources.h"
#include "trade/ShopReport.h"
#include "trade/ui/AccountList.h"
#include "trade/ui/InvoiceData.h"
#include "trade/ui/ItemStatus.h"
#include "trade/ui/ItemsList.h"
#include "trade/ui/ItemsMenu.h"
#include "trade/ui/OrderData.h"
#include "trade/ui/OrderResources.h"

#include <QAction>
#include <QFile>
#include <QLabel>
#include <QPointer>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

// Every route by which the log-on, a window, list, link, page, print or export reads the rows
// of a table asks for the read right that TableOpen asks for: without it the server is asked
// for nothing of the table, no window opens and the refusal is shown once (or, where the
// program reads ahead or a page or print goes on without the table, nothing is said); with it
// the rows are read. The documents' row access holds for one document by its id too.
class TestReadRights : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Runs once before all rows, so the hooks stay installed for every test.
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    // Supplies the data for routes: one row per route and table without the right, plus one row
    // with the right per route.
    void routes_data();
    void routes();
    void toDoPageReadsItsListsOncePerOpening();
    void documentByIdFollowsRowAccess();
    void logonReadOfDocumentsFollowsRowAccess();
    void changeOfUserClosesWhatTheNewUserMayNotRead();
    void certificateCheckNeedsTheDocuments();

private:
    // Runs the log-on rows on a database of their own, so it uses neither f nor m.
    void logonRoute(const QString &rights, const QString &refusedTable, const QString &table);
    // Owns the test database and data module for one row; created in init, reset in cleanup, and
    // left null for the log-on rows.
    std::unique_ptr<DataModuleFixture> f;
    // The module inside f, borrowed rather than owned; cleared in cleanup just before f is reset.
    TDatabaseModule *m = nullptr;
};

namespace {

// The route a data row exercises; it goes through the data column as an int and selects one case
// of the switch in routes.
enum class Route {
    ItemsQuery,
    ContactQuery,
    JobQuery,
    DocumentQuery,
    HoursByProject,
    CompanyItemsList,
    ProductItemsList,
    DocumentList,
    ContactList,
    JobList,
    LastOpenedContact,
    ProductConsumption,
    ItemStock,
    ProjectConsumption,
    DeviationStatus,
    CompanyPicker,
    ContactExport,
    ProjectWithdrawals,
    ShopReport,
    AccountBalances,
    ProductDates,
    ProductSelections,
    ProductFilterCheck,
    // Routes of the whole program, for a user with every right but the one.
    Logon,
    LastOpenedOrder,
    ProjectParts,
    ProjectHours,
    ProjectExtraHours,
    ProjectOffers,
    ProjectOrders,
    ProjectPurchases,
    ProjectInvoices,
    ProjectEquipment,
    ProjectEntriesLink,
    ProjectDeviationsLink,
    CompanyEquipment,
    ToDoPage,
    ProjectReport,
    OrderResourcePlan,
    AssetListPrint,
    // The look-up lists a card fills when it is first shown.
    OrderCardLookups,
    InvoiceCardLookups,
    DeviationCardLookups,
    DeviationCardProduct,
    HoursDistribution,
    ProjectAccounts,
    PackageList,
    ProductGroupCard,
    ProductCard,
    ProductPicking,
    ListWindow,
    OrderResourcesPanel,
    ItemsListDocument,
    FdvDocuments,
    DocumentCardLookups,
    WithdrawalLookups,
};

// The rows a dataset holds, or -1 when it is closed.
int rowsOf(Dataset *ds)
{
    // Both a null dataset and one that is not open give -1, so a closed dataset is told apart from
    // an open, empty one (0).
    if (!ds || !ds->isActive())
        return -1;
    // Fetches every row before counting, so the count does not depend on how many rows were read
    // so far.
    ds->fetchAll();
    return ds->recordCount();
}

// The entries a look-up of the window offers as the user opens it, or -1 when it offers none.
int comboRows(const QWidget *window, const QString &name)
{
    // Looks the combo up by object name; a null window or a missing combo both give -1.
    auto *combo = window ? window->findChild<DbLookupCombo *>(name) : nullptr;
    if (!combo)
        return -1;
    // Opening and then hiding the popup does what a user does, so the look-up fills the way it
    // would for them.
    combo->showPopup();
    combo->hidePopup();
    // An empty combo also gives -1, so a look-up that offers nothing is judged the same as one
    // that was refused.
    return combo->count() > 0 ? combo->count() : -1;
}

// The rows a window shows, or -1 when it did not open.
int rowsShown(const QWidget *window, Dataset *ds)
{
    // Only the window's visibility decides -1; a visible window over a closed dataset counts as 0
    // rows rather than -1.
    return window && window->isVisible() ? qMax(0, rowsOf(ds)) : -1;
}

// Closes the window without deleting it; the global pointer stays set, and cleanup deletes the
// form later.
template<typename Form>
void closeWindow(Form *form)
{
    if (form)
        form->close();
}

// While it lives: a modal window the route shows is seen, the rows it shows counted, and the
// window closed. Dies with the test row, so no later window meets it.
class ModalCatcher
{
public:
    // Polls every 5 ms. The timer fires while a route's modal window runs its own event loop, so
    // the catcher sees the window after it shows.
    explicit ModalCatcher(std::function<int()> rows)
    {
        m_timer.setInterval(5);
        // The timer is the connection's context, so the lambda stops firing when the catcher, and
        // with it the timer, is destroyed.
        QObject::connect(&m_timer, &QTimer::timeout, &m_timer, [this, rows] {
            // No active modal, or one not shown yet: wait for the next tick.
            QWidget *modal = QApplication::activeModalWidget();
            if (!modal || !modal->isVisible())
                return;
            // Counts while the modal is still open, so the callback sees the datasets as the
            // window shows them; closing it then lets the route's call return.
            m_rows = rows();
            modal->close();
        });
        m_timer.start();
    }
    int rows() const { return m_rows; }

private:
    QTimer m_timer;
    // Stays -1 until a modal is caught; if several are caught, the last one's count is kept.
    int m_rows = -1;
};

// The windows a route opens (a modal one closed as soon as it shows): how many, -1 for none.
// They are closed and deleted afterwards, before the data module they show goes.
int windowsOpenedBy(const std::function<void()> &route)
{
    // Records the windows already visible, so that only windows the route opens are counted.
    QSet<QWidget *> before;
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (w->isVisible())
            before.insert(w);
    }
    // Each caught modal counts as one window; it is closed before the route returns, so the scan
    // below never sees it.
    const ModalCatcher catcher([] { return 1; });
    route();
    QList<QPointer<QWidget>> opened;
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (w->isVisible() && !before.contains(w))
            opened << w;
    }
    // New visible windows plus one for a caught modal: for example, a list window alone gives 1
    // and nothing at all gives 0.
    const int count = int(opened.size()) + qMax(0, catcher.rows());
    // QPointer goes null if closing a window already deleted it, and deleting a null pointer does
    // nothing.
    for (const QPointer<QWidget> &w : std::as_const(opened)) {
        if (w)
            w->close();
        delete w.data();
    }
    // No window becomes -1, so a route that opened nothing compares like a refused one.
    return count > 0 ? count : -1;
}

// True when any recorded text of the print contains the given text as a substring.
bool textsContain(const PrintRecording &rec, const QString &text)
{
    const QStringList texts = rec.texts();
    return std::any_of(texts.cbegin(), texts.cend(),
                       [&text](const QString &t) { return t.contains(text); });
}

} // namespace

void TestReadRights::initTestCase()
{
    // The links of the lists and cards open the windows of the higher subsystems.
    InstallProgramHooks();
}

void TestReadRights::cleanupTestCase()
{
    // Runs once after all rows.
    ServerLog::switchOff();
}

void TestReadRights::init()
{
    // The log-on rows make a database of their own, with the data module not yet connected.
    if (QByteArray(QTest::currentDataTag()).startsWith("log-on"))
        return;
    f = std::make_unique<DataModuleFixture>();
    // A fixture that fails to build fails the row before the test function runs.
    QVERIFY2(f->isValid(), qPrintable(f->error()));
    m = f->module();
}

// The windows bound to the module's datasets go before the module does.
template<typename Form>
void deleteWindow(Form *&form)
{
    // Nulls the global pointer as well, so the next row does not meet a pointer to a deleted
    // window.
    delete form;
    form = nullptr;
}

void TestReadRights::cleanup()
{
    // The forms are deleted first, while the module whose datasets they show still exists; f is
    // reset only at the end.
    deleteWindow(ItemsListForm);
    deleteWindow(DocumentListForm);
    deleteWindow(ContactDataForm);
    deleteWindow(ContactListForm);
    deleteWindow(JobListForm);
    deleteWindow(ProductCountForm);
    deleteWindow(ItemStatusForm);
    deleteWindow(ProjectItemsForm);
    deleteWindow(DeviationStatusForm);
    deleteWindow(CompanySelectForm);
    deleteWindow(ItemsProjectForm);
    deleteWindow(CalendarToDoListForm);
    deleteWindow(OrderDataForm);
    deleteWindow(InvoiceDataForm);
    deleteWindow(DeviationDataForm);
    deleteWindow(CalendarProjectListForm);
    deleteWindow(CalendarRegListForm);
    deleteWindow(ProjectAccountForm);
    deleteWindow(PackageListForm);
    deleteWindow(ProductGroupDataForm);
    deleteWindow(ProductDataForm);
    deleteWindow(DocumentDataForm);
    deleteWindow(CompanyListForm);
    deleteWindow(ProductListForm);
    // Resets the filters and the project filter the routes set, so no value carries into the next
    // row.
    ItemsWhere = QStringLiteral("id<1");
    DocumentWhere.clear();
    ContactWhere.clear();
    ProjectFilterId = 0;
    // m points into f, so it is cleared before f is released.
    m = nullptr;
    f.reset();
}

void TestReadRights::routes_data()
{
    QTest::addColumn<int>("route");
    QTest::addColumn<QString>("rights");
    QTest::addColumn<QString>("refusedTable"); // empty: the right is held
    QTest::addColumn<QString>("table"); // the table whose reads are judged
    // The fewest rows the route must yield with the right.
    QTest::addColumn<int>("minRows");
    QTest::addColumn<bool>("quiet"); // refused without a message (log-on, pages, prints)

    // One route judged against one table; routes_data turns each Row into one or two data rows.
    struct Row
    {
        const char *name;
        Route route;
        const char *table;
        const char *others; // the rights held besides the table's; null: every other right
        int minRows;
        bool quiet;
    };
    // Rows with a null others string are whole-program routes: the user holds every right except
    // the judged table's.
    const Row rows[] = {
            {"item query", Route::ItemsQuery, "items", "orders=RWF;", 1, false},
            {"contact query", Route::ContactQuery, "contact", "company=RWF;", 1, false},
            {"job query", Route::JobQuery, "jobs", "calendar=RWF;", 1, false},
            {"document query", Route::DocumentQuery, "document", "orders=RWF;", 1, false},
            {"hours by project", Route::HoursByProject, "calendar", "project=RF;", 0, false},
            {"company list's Varetransaksjoner", Route::CompanyItemsList, "items",
             "company=RWF;contact=RWF;", 1, false},
            {"product's Varetransaksjoner", Route::ProductItemsList, "items", "product=RWF;", 1,
             false},
            {"Dokumenter panel", Route::DocumentList, "document", "orders=RWF;", 1, false},
            {"contact list", Route::ContactList, "contact", "company=RWF;", 1, false},
            {"job list", Route::JobList, "jobs", "calendar=RWF;", 1, false},
            {"last-opened contact", Route::LastOpenedContact, "contact", "company=RWF;", 1, false},
            {"product consumption", Route::ProductConsumption, "items", "product=RWF;", 1, false},
            {"stock of the lines", Route::ItemStock, "items", "product=RWF;", 1, false},
            {"project consumption", Route::ProjectConsumption, "items", "project=RF;", 0, false},
            {"deviation statistics", Route::DeviationStatus, "deviations", "orders=RF;", 0, false},
            {"company picker", Route::CompanyPicker, "company", "orders=RWF;", 1, false},
            {"contact export", Route::ContactExport, "contact", "company=RWF;", 1, false},
            {"project's withdrawals", Route::ProjectWithdrawals, "items",
             "project=RF;subproject=RF;orders=RF;", 0, false},
            {"shop's sales report", Route::ShopReport, "items", "orders=RWF;", 0, false},
            {"account balances", Route::AccountBalances, "entries", "accounts=RF;", 0, false},
            {"product dates from lines", Route::ProductDates, "items", "product=RWF;", 0, false},
            {"product list's Vareutvalg", Route::ProductSelections, "productview", "product=RWF;",
             1, true},
            {"product filter's check and index hint", Route::ProductFilterCheck, "product",
             "productview=RF;", 1, true},
            {"log-on: jobs", Route::Logon, "jobs", nullptr, 1, true},
            {"log-on: contact", Route::Logon, "contact", nullptr, 1, true},
            {"log-on: items", Route::Logon, "items", nullptr, 1, true},
            {"log-on: orders", Route::Logon, "orders", nullptr, 1, true},
            {"log-on: po", Route::Logon, "po", nullptr, 1, true},
            {"log-on: offer", Route::Logon, "offer", nullptr, 1, true},
            {"log-on: invoice", Route::Logon, "invoice", nullptr, 1, true},
            {"log-on: company", Route::Logon, "company", nullptr, 1, true},
            {"log-on: asset", Route::Logon, "asset", nullptr, 1, true},
            {"log-on: subproject", Route::Logon, "subproject", nullptr, 1, true},
            {"log-on: document", Route::Logon, "document", nullptr, 1, true},
            {"Sist åpnet: order", Route::LastOpenedOrder, "orders", nullptr, 1, false},
            {"project's Prosjektdeler", Route::ProjectParts, "subproject", nullptr, 1, false},
            {"project's Timeregistreringer", Route::ProjectHours, "calendar", nullptr, 1, false},
            {"project's Tilleggstimer", Route::ProjectExtraHours, "calendar", nullptr, 1, false},
            {"project's Tilbud", Route::ProjectOffers, "offer", nullptr, 1, false},
            {"project's Ordrer", Route::ProjectOrders, "orders", nullptr, 1, false},
            {"project's Innkjøp", Route::ProjectPurchases, "po", nullptr, 1, false},
            {"project's Fakturaer", Route::ProjectInvoices, "invoice", nullptr, 1, false},
            {"project's Utstyr", Route::ProjectEquipment, "asset", nullptr, 1, false},
            {"project link Regnskapsposteringer", Route::ProjectEntriesLink, "entries", nullptr, 1,
             false},
            {"project link Avvik", Route::ProjectDeviationsLink, "deviations", nullptr, 1, false},
            {"company's Utstyr", Route::CompanyEquipment, "asset", nullptr, 1, false},
            {"to-do page: certificate", Route::ToDoPage, "certificate", nullptr, 0, true},
            {"to-do page: deviations", Route::ToDoPage, "deviations", nullptr, 0, true},
            {"to-do page: orders", Route::ToDoPage, "orders", nullptr, 0, true},
            {"to-do page: po", Route::ToDoPage, "po", nullptr, 0, true},
            {"to-do page: calendar", Route::ToDoPage, "calendar", nullptr, 0, true},
            {"project report: contact", Route::ProjectReport, "contact", nullptr, 1, true},
            {"project report: company", Route::ProjectReport, "company", nullptr, 1, true},
            {"order resource plan: company", Route::OrderResourcePlan, "company", nullptr, 1, true},
            {"order resource plan: asset", Route::OrderResourcePlan, "asset", nullptr, 1, true},
            {"equipment list print", Route::AssetListPrint, "asset", nullptr, 1, false},
            {"order card's look-up: company", Route::OrderCardLookups, "company",
             "orders=RWF;items=RWF;", 1, true},
            {"order card's look-up: users", Route::OrderCardLookups, "users",
             "orders=RWF;items=RWF;company=R;", 1, true},
            {"invoice card's look-up: company", Route::InvoiceCardLookups, "company",
             "invoice=RWF;items=RWF;", 1, true},
            {"deviation card's look-up: asset", Route::DeviationCardLookups, "asset",
             "deviations=RWF;", 1, true},
            {"deviation card's look-up: orders", Route::DeviationCardLookups, "orders",
             "deviations=RWF;", 1, true},
            {"deviation card's product", Route::DeviationCardProduct, "product", "deviations=RWF;",
             1, true},
            {"stock of the lines: product", Route::ItemStock, "product", "items=RWF;", 1, false},
            {"calendar's Timer fordelt på prosjekt", Route::HoursDistribution, "project", nullptr,
             0, false},
            {"calendar's Timer fordelt på ordre", Route::HoursDistribution, "orders", nullptr, 0,
             false},
            {"calendar's Timer fordelt på utstyr", Route::HoursDistribution, "asset", nullptr, 0,
             false},
            {"project's Kontoer", Route::ProjectAccounts, "accounts", "project=RWF;", 1, false},
            {"package list", Route::PackageList, "package", "product=RWF;", 1, false},
            {"product group card", Route::ProductGroupCard, "productview", "product=RWF;", 1,
             false},
            {"product card", Route::ProductCard, "product", "items=RWF;", 1, false},
            {"Plukk varer fra vareregisteret", Route::ProductPicking, "product",
             "items=RWF;orders=RWF;", 1, false},
            // The lists each of the main window's panels and menus shows, by their own table.
            {"Firmaer list", Route::ListWindow, "company", nullptr, 1, false},
            {"Kontoplan list", Route::ListWindow, "accounts", nullptr, 1, false},
            {"Kalender list", Route::ListWindow, "calendar", nullptr, 1, false},
            {"Varelager list", Route::ListWindow, "product", nullptr, 1, false},
            {"Varegrupper list", Route::ListWindow, "productview", nullptr, 1, false},
            {"Grupper list", Route::ListWindow, "groups", nullptr, 1, false},
            {"order card's Vis resurser", Route::OrderResourcesPanel, "calendar",
             "orders=RWF;items=RWF;", 0, false},
            {"Varetransaksjoner's order", Route::ItemsListDocument, "orders", "items=RWF;", 1,
             false},
            {"Vis FDV dokumenter", Route::FdvDocuments, "product",
             "orders=RWF;items=RWF;document=RWF;", 0, false},
            {"document card's look-up: project", Route::DocumentCardLookups, "project",
             "document=RWF;", 1, true},
            {"document card's look-up: deviations", Route::DocumentCardLookups, "deviations",
             "document=RWF;", 0, true},
            {"Vareuttak's projects", Route::WithdrawalLookups, "project", "items=RWF;", 1, true},
            {"Vareuttak's orders", Route::WithdrawalLookups, "orders", "items=RWF;", 1, true},
    };
    // A route judged for several tables is shown once to read with the right: that proves the
    // judging of the route; the rows without the rights are what it is about.
    QSet<int> judged;
    // Builds the rights strings for each Row. For example, items with others "orders=RWF;" gives
    // without = "orders=RWF;" and with = "orders=RWF;items=R;".
    for (const Row &r : rows) {
        const QString table = QString::fromLatin1(r.table);
        // With the right means only the read right, R, on the judged table.
        const QString own = table + QStringLiteral("=R;");
        // A null others string gives every right but the table's, as EveryRightBut builds it.
        const QString without = r.others ? QString::fromLatin1(r.others) : EveryRightBut({table});
        // When others is null, the row with the right holds every right.
        const QString with = r.others ? without + own : EveryRightBut({});
        // Every Row gets a row without the right; its refusedTable is the judged table.
        QTest::addRow("%s without the right", r.name)
                << int(r.route) << without << table << table << r.minRows << r.quiet;
        // Only the first Row of each route adds a row with the right. The five to-do page Rows,
        // for instance, give five rows without it and one with it (certificate), and "stock of the
        // lines: product" adds none.
        if (judged.contains(int(r.route)))
            continue;
        judged.insert(int(r.route));
        QTest::addRow("%s with the right", r.name)
                << int(r.route) << with << QString() << table << r.minRows << r.quiet;
    }
}

// Each route, for a user without the read right on one table and for one with it. Judged by
// what the server was asked: without the right no statement reads the table, with it one
// does. Without the right nothing is shown and the refusal comes once (the log-on, the
// pages of several lists and the prints leave it out without a message); with it, the rows.
void TestReadRights::routes()
{
    QFETCH(int, route);
    QFETCH(QString, rights);
    QFETCH(QString, refusedTable);
    QFETCH(QString, table);
    QFETCH(int, minRows);
    QFETCH(bool, quiet);
    // The log-on rows have no fixture of their own here (f is null), so they take a separate path.
    if (Route(route) == Route::Logon) {
        logonRoute(rights, refusedTable, table);
        return;
    }
    // A user who is not an administrator, holding exactly the row's rights, for everything the
    // route does.
    IsAdministrator = false;
    UserRights = rights;
    // Holds the export file of the contact route; removed when it goes out of scope.
    QTemporaryDir dir;
    // Stays -1 when the route yields nothing, which is what every row without the right expects.
    int rows = -1;
    // Started after the setup and before the route, so reading(table) below reports only
    // statements sent after this point.
    const ServerLog server(f->db().databaseName());
    QVERIFY2(server.error().isEmpty(), qPrintable(server.error()));
    switch (Route(route)) {
    case Route::ItemsQuery:
        // Limits the item lines to those of order 1.
        ItemsWhere = QStringLiteral("orderid=1");
        // Reopening must succeed exactly when the right is held.
        QCOMPARE(m->ReopenItemsQuery(), refusedTable.isEmpty());
        rows = rowsOf(m->ItemsQuery);
        break;
    case Route::ContactQuery:
        QCOMPARE(m->ReopenContactQuery(), refusedTable.isEmpty());
        rows = rowsOf(m->ContactQuery);
        break;
    case Route::JobQuery:
        QCOMPARE(m->ReopenJobQuery(), refusedTable.isEmpty());
        rows = rowsOf(m->JobQuery);
        break;
    case Route::DocumentQuery:
        QCOMPARE(m->ReopenDocumentQuery(), refusedTable.isEmpty());
        rows = rowsOf(m->DocumentQuery);
        break;
    case Route::HoursByProject:
        QCOMPARE(m->SumHoursByProject().ok(), refusedTable.isEmpty());
        rows = rowsOf(m->CalProQuery);
        break;
    case Route::CompanyItemsList:
        ShowCompanyItemsList(8);
        rows = rowsShown(ItemsListForm, m->ItemsQuery);
        closeWindow(ItemsListForm);
        break;
    case Route::ProductItemsList: {
        // The product's item list shows as a modal window; the catcher counts its rows while it is
        // open.
        const ModalCatcher catcher([this] { return qMax(0, rowsOf(m->ItemsQuery)); });
        ShowProductItemsList(QStringLiteral("4002"));
        rows = catcher.rows();
        break;
    }
    case Route::DocumentList:
        ShowDocumentListFromMain();
        rows = rowsShown(DocumentListForm, m->DocumentQuery);
        closeWindow(DocumentListForm);
        break;
    case Route::ContactList:
        ShowContactList();
        rows = rowsShown(ContactListForm, m->ContactQuery);
        closeWindow(ContactListForm);
        break;
    case Route::JobList:
        ShowJobList();
        rows = rowsShown(JobListForm, m->JobQuery);
        closeWindow(JobListForm);
        break;
    case Route::LastOpenedContact:
        // The contact the last-opened entry points at.
        LastContactId = 3;
        OpenLastRecord(LastRecordKind::Contact);
        rows = rowsShown(ContactDataForm, m->ContactQuery);
        closeWindow(ContactDataForm);
        break;
    case Route::ProductConsumption:
        // A period for the consumption figures, set before the window opens.
        PeriodFrom = QStringLiteral("2026.01.01");
        PeriodTo = QStringLiteral("2026.12.31");
        ShowProductCount();
        rows = rowsShown(ProductCountForm, m->ProductCountQuery);
        closeWindow(ProductCountForm);
        break;
    case Route::ItemStock:
        ItemsWhere = QStringLiteral("orderid=1");
        ShowItemStock();
        rows = rowsShown(ItemStatusForm, m->ItemStoreQuery);
        closeWindow(ItemStatusForm);
        break;
    case Route::ProjectConsumption:
        ShowProjectItemsForm(QStringLiteral("Vareforbruk"), 0);
        // Only whether the window opened is judged: 0 if it is visible, -1 if not; the server log
        // decides the rest.
        rows = ProjectItemsForm && ProjectItemsForm->isVisible() ? 0 : -1;
        closeWindow(ProjectItemsForm);
        break;
    case Route::DeviationStatus:
        ShowDeviationStatus();
        rows = DeviationStatusForm && DeviationStatusForm->isVisible() ? 0 : -1;
        closeWindow(DeviationStatusForm);
        break;
    case Route::CompanyPicker: {
        const ModalCatcher catcher([this] { return qMax(0, rowsOf(m->CompanyMiniQuery)); });
        // Returns -1 either way: refused, or closed by the catcher with no company chosen.
        QCOMPARE(SelectCompany(CompanySelectAll, false), -1);
        rows = catcher.rows();
        break;
    }
    case Route::ContactExport: {
        const QString path = dir.filePath(QStringLiteral("kontakter.vcf"));
        const Result r = ExportVCard(*m, path, {});
        QCOMPARE(r.ok(), refusedTable.isEmpty());
        QFile file(path);
        // With no file written, rows stays -1; otherwise it counts the vCards in the file, one per
        // contact exported.
        if (file.open(QIODevice::ReadOnly))
            rows = int(file.readAll().count("BEGIN:VCARD"));
        break;
    }
    case Route::ProjectWithdrawals:
        ShowItemsProjectForm();
        rows = ItemsProjectForm && ItemsProjectForm->isVisible() ? 0 : -1;
        closeWindow(ItemsProjectForm);
        break;
    case Route::ShopReport:
        // The result is converted to bool and must be true exactly when the right is held.
        QCOMPARE(bool(SelectShopReportLines(m, QStringLiteral("01.01.2026"),
                                            QStringLiteral("31.12.2026"))),
                 refusedTable.isEmpty());
        rows = rowsOf(m->ItemsQuery);
        break;
    case Route::AccountBalances:
        // True gives 0 and false gives -1; with the right, the server log must show the read.
        rows = RecalcAllAccountSums(*m) ? 0 : -1;
        break;
    case Route::ProductDates:
        // The product table is opened before the update, outside the table being judged.
        m->TableOpen(m->ProductTable, false, false);
        rows = UpdateProductDatesFromItems(*m) ? 0 : -1;
        break;
    case Route::Logon:
        break;
    case Route::LastOpenedOrder:
        // The order the last-opened entry points at.
        LastOrderId = 2;
        rows = windowsOpenedBy([] { OpenLastRecord(LastRecordKind::Order); });
        break;
    case Route::ProjectParts:
    case Route::ProjectHours:
    case Route::ProjectExtraHours:
    case Route::ProjectOffers:
    case Route::ProjectOrders:
    case Route::ProjectPurchases:
    case Route::ProjectInvoices:
    case Route::ProjectEquipment:
    case Route::ProjectEntriesLink:
    case Route::ProjectDeviationsLink: {
        // Maps each project route to the kind of related list ShowProjectRelated opens.
        static const QMap<Route, ProjectRelated> kinds = {
                {Route::ProjectParts, ProjectRelated::Parts},
                {Route::ProjectHours, ProjectRelated::Hours},
                {Route::ProjectExtraHours, ProjectRelated::ExtraHours},
                {Route::ProjectOffers, ProjectRelated::Offers},
                {Route::ProjectOrders, ProjectRelated::Orders},
                {Route::ProjectPurchases, ProjectRelated::Purchases},
                {Route::ProjectInvoices, ProjectRelated::Invoices},
                {Route::ProjectEquipment, ProjectRelated::Equipment},
                {Route::ProjectEntriesLink, ProjectRelated::Entries},
                {Route::ProjectDeviationsLink, ProjectRelated::Deviations},
        };
        // Makes project 951 the current row; the row fails if the project is missing.
        m->TableOpen(m->ProjectTable, false, false);
        QVERIFY(m->ProjectTable->locate(QStringLiteral("id"), 951));
        const ProjectRelated kind = kinds.value(Route(route));
        rows = windowsOpenedBy([kind] { ShowProjectRelated(kind, 951); });
        break;
    }
    case Route::CompanyEquipment: {
        m->TableOpen(m->CompanyTable, false, false);
        QVERIFY(m->CompanyTable->locate(QStringLiteral("id"), 4));
        // The company list form, whose "Utstyr1" action opens the equipment of company 4, the
        // current company.
        TCompanyListForm *list = EnsureCompanyListForm();
        QAction *equipment = list->findChild<QAction *>(QStringLiteral("Utstyr1"));
        QVERIFY(equipment);
        rows = windowsOpenedBy([equipment] { equipment->trigger(); });
        break;
    }
    case Route::ToDoPage: {
        // The words the page's left-out line uses for each table it can leave out.
        static const QHash<QString, QString> captions = {
                {QStringLiteral("certificate"), QStringLiteral("Sertifikater")},
                {QStringLiteral("deviations"), QStringLiteral("Avvik")},
                {QStringLiteral("orders"), QStringLiteral("Ordre")},
                {QStringLiteral("po"), QStringLiteral("Innkjøp")},
                {QStringLiteral("calendar"), QStringLiteral("Oppgaver og kalender")},
        };
        TCalendarToDoListForm *page = EnsureCalendarToDoListForm();
        // A fixed day, so the page's date-based lists come out the same on every run.
        page->setToday(QDate(2026, 12, 14));
        page->show();
        // The table counts as refused only if the left-out line is shown and names its caption;
        // otherwise rows is 0, and minRows 0 passes.
        const bool leftOut = !page->LeftOutLabel->isHidden() &&
                page->LeftOutLabel->text().contains(captions.value(table));
        rows = leftOut ? -1 : 0;
        page->close();
        break;
    }
    case Route::ProjectReport: {
        m->TableOpen(m->ProjectTable, false, false);
        QVERIFY(m->ProjectTable->locate(QStringLiteral("id"), 951));
        // Sets the layout before the preview is refreshed; the preview records every text it
        // prints.
        PrintLayoutProc = PrintProjectReport;
        const PrintRecording &rec = PrintEngine::refreshPreview();
        // The project's own texts must print in either case: the report goes on without the
        // refused table.
        QVERIFY(textsContain(rec, QStringLiteral("P-2026-01")) ||
                textsContain(rec, QStringLiteral("Elektro Åsane borettslag blokk C")));
        const QString value = table == QLatin1String("contact")
                ? QStringLiteral("Arne Åsheim")
                : QStringLiteral("Åsane Borettslag");
        // The judged table's value appears only if its row was read.
        rows = textsContain(rec, value) ? 1 : -1;
        break;
    }
    case Route::OrderResourcePlan: {
        // Gives order 2 asset 903 and the plan's start day, so the order falls within the plan.
        QVERIFY(f->exec(QStringLiteral("UPDATE orders SET assetid=903, startdate='2026-12-14' "
                                       "WHERE id=2")));
        m->OrderTable->setFilterSql(QStringLiteral("id=2"));
        m->TableOpen(m->OrderTable, false, false);
        QVERIFY(m->OrderTable->isActive());
        PlanStartDate = QDate(2026, 12, 14);
        RegWriteBool(QStringLiteral("ORP_Asset"), true);
        PrintLayoutProc = PrintOrderResourcePlan;
        const PrintRecording &rec = PrintEngine::refreshPreview();
        // The order's own text must print whether or not the judged table was read.
        QVERIFY(textsContain(rec, QStringLiteral("5128")));
        const QString value = table == QLatin1String("company")
                ? QStringLiteral("Bakeriet på Torget AS")
                : QStringLiteral("LB01T");
        rows = textsContain(rec, value) ? 1 : -1;
        break;
    }
    case Route::ProductSelections:
        // Closed first, so the dataset is open afterwards only if the route read it.
        m->ProductGroupTable->close();
        ShowProductList();
        QVERIFY(ProductListForm && ProductListForm->isVisible());
        rows = rowsOf(m->ProductGroupTable);
        closeWindow(ProductListForm);
        break;
    case Route::ProductFilterCheck: {
        // A filter the server refuses shows that it was read; nothing is read without the right.
        QString hint;
        // Without the right nothing is sent and the check passes, giving -1. With the right the
        // server rejects the unknown column, the check fails, and that gives 1.
        rows = CheckProductFilter(*m, QStringLiteral("nosuchcolumn LIKE '%Kabel%'"), &hint) ? -1
                                                                                            : 1;
        // The hint stays empty in both cases.
        QVERIFY(hint.isEmpty());
        break;
    }
    case Route::AssetListPrint:
        PrintLayoutProc = PrintAssetList;
        ShowPrintPreview();
        rows = rowsOf(m->AssetTable);
        break;
    case Route::OrderCardLookups:
    case Route::InvoiceCardLookups:
    case Route::DeviationCardLookups: {
        // Each card is shown over its own open dataset, and its look-ups fill as it shows.
        if (Route(route) == Route::OrderCardLookups) {
            m->OrderTable->setFilterSql(QStringLiteral("id=2"));
            m->TableOpen(m->OrderTable, false, false);
            ShowOrderDataForm();
        } else if (Route(route) == Route::InvoiceCardLookups) {
            m->TableOpen(m->InvoiceTable, false, false);
            // The invoice card needs a current invoice to show.
            QVERIFY(!m->InvoiceTable->isEmpty());
            ShowInvoiceForm(false);
        } else {
            m->TableOpen(m->DeviationTable, false, false);
            ShowDeviationDataForm();
        }
        // The deviation card's orders are a list of its own.
        if (Route(route) == Route::DeviationCardLookups && table == QLatin1String("orders")) {
            rows = comboRows(DeviationDataForm, QStringLiteral("OrderCombo"));
            break;
        }
        // Picks the module's look-up dataset for the judged table.
        Dataset *list = table == QLatin1String("company") ? m->CompanyQS
                : table == QLatin1String("users")         ? m->UserQS
                : table == QLatin1String("asset")         ? m->AssetQS
                                                          : m->OrderQS;
        rows = rowsOf(list);
        break;
    }
    case Route::DeviationCardProduct: {
        // Gives every deviation the lowest product id, so the card has a product to look up.
        QVERIFY(f->exec(QStringLiteral("UPDATE deviations SET productid=(SELECT MIN(id) FROM "
                                       "product)")));
        m->TableOpen(m->DeviationTable, false, false);
        QVERIFY(!m->DeviationTable->isEmpty());
        ShowDeviationDataForm();
        QVERIFY(DeviationDataForm && DeviationDataForm->isVisible());
        rows = comboRows(DeviationDataForm, QStringLiteral("ProductCombo"));
        break;
    }
    case Route::HoursDistribution: {
        // The object names of the calendar menu entries, one per distribution.
        static const QHash<QString, QString> entries = {
                {QStringLiteral("project"), QStringLiteral("TimerProsjekt1")},
                {QStringLiteral("orders"), QStringLiteral("TimerOrdre1")},
                {QStringLiteral("asset"), QStringLiteral("TimerUtstyr1")}};
        ShowCalendarRegList(false);
        // The row fails if the list or its menu did not come up.
        QVERIFY(CalendarRegListForm && CalendarRegListForm->CalendarMenu);
        QAction *entry =
                CalendarRegListForm->CalendarMenu->findChild<QAction *>(entries.value(table));
        QVERIFY(entry);
        entry->trigger();
        rows = rowsShown(CalendarProjectListForm, m->CalProQuery);
        break;
    }
    case Route::ProjectAccounts:
        m->TableOpen(m->ProjectTable, false, false);
        QVERIFY(m->ProjectTable->locate(QStringLiteral("id"), 951));
        // Closed first, so only the route can open the accounts again.
        m->AccountTable->close();
        rows = windowsOpenedBy(ShowProjectAccounts);
        break;
    case Route::PackageList:
        m->PackageTable->close();
        rows = windowsOpenedBy(ShowPackageList);
        break;
    case Route::ProductGroupCard:
        m->ProductGroupTable->close();
        rows = windowsOpenedBy(ShowProductGroupDataForm);
        break;
    case Route::ProductCard:
        m->ProductTable->close();
        rows = windowsOpenedBy(ShowProductDataForm);
        break;
    case Route::ListWindow: {
        // Maps each table to its dataset member and the function that shows its list; the accounts
        // entry wraps its bool argument in a lambda with no captures, which converts to the
        // function pointer.
        static const QHash<QString, std::pair<Dataset * TDatabaseModule::*, void (*)()>> lists = {
                {QStringLiteral("company"), {&TDatabaseModule::CompanyTable, ShowCompanyList}},
                {QStringLiteral("accounts"),
                 {&TDatabaseModule::AccountTable, [] { ShowAccountList(false); }}},
                {QStringLiteral("calendar"), {&TDatabaseModule::CalendarTable, ShowCalendarList}},
                {QStringLiteral("product"), {&TDatabaseModule::ProductTable, ShowProductStore}},
                {QStringLiteral("productview"),
                 {&TDatabaseModule::ProductGroupTable, ShowProductGroupList}},
                {QStringLiteral("groups"), {&TDatabaseModule::GroupTable, ShowGroups}}};
        const auto list = lists.value(table);
        // A table missing from the map gives a pair whose function is null, which fails the row.
        QVERIFY(list.second);
        (m->*list.first)->close();
        rows = windowsOpenedBy(list.second);
        break;
    }
    case Route::OrderResourcesPanel:
        // Shows order 2's card with the calendar closed and the resource panel still hidden.
        m->OrderTable->setFilterSql(QStringLiteral("id=2"));
        m->TableOpen(m->OrderTable, false, false);
        m->CalendarTable->close();
        ShowOrderDataForm();
        QVERIFY(OrderDataForm && OrderDataForm->ResPanel->isHidden());
        // Drops what opening the card said, so only the panel command's refusal is counted below.
        f->prompt().messages.clear();
        f->prompt().kinds.clear();
        OrderDataForm->runPanelCommand(141);
        // The panel must be visible; the rows counted are those of the calendar it shows.
        rows = OrderDataForm->ResPanel->isVisible() ? qMax(0, rowsOf(m->CalendarTable)) : -1;
        break;
    case Route::ItemsListDocument: {
        // A double-click on a line's order number.
        m->OrderTable->close();
        ShowItemsListWhere(QStringLiteral("orderid=1"), false);
        QVERIFY(ItemsListForm && ItemsListForm->isVisible());
        // Finds the column of the order number field; the row fails if the grid has no such
        // column.
        const DatasetModel *model = ItemsListForm->ItemsGrid->datasetModel();
        int column = 0;
        while (column < model->columnCount() &&
               model->fieldName(column) != QLatin1String("ordernumber"))
            ++column;
        QVERIFY(column < model->columnCount());
        // Opens the document of the first line through its order number cell.
        rows = windowsOpenedBy([column] { ItemsListForm->openDocument(0, column); });
        closeWindow(ItemsListForm);
        break;
    }
    case Route::ProductPicking: {
        m->ProductTable->close();
        // The order card the pick is for: the list picks for it until it closes.
        QWidget opener;
        rows = windowsOpenedBy([&opener] { ShowProductListForPicking(&opener); });
        // Switches pick mode off, so later rows open the product list for browsing rather than for
        // picking.
        ProductPickMode = false;
        break;
    }
    case Route::FdvDocuments:
        // The open order's lines: the documents of their products, or the word that there are
        // none.
        CurrentOrderId = 1;
        rows = windowsOpenedBy(ItemsShowFdvDocumentsClick);
        CurrentOrderId = 0;
        // No window, but the message that there are no documents means the products were read and
        // none had any: 0 rows.
        if (rows < 0 && f->prompt().messages.contains(NoFdvDocuments))
            rows = 0;
        break;
    case Route::DocumentCardLookups:
    case Route::WithdrawalLookups: {
        // The look-up the window opens as it shows: empty (closed) without the right.
        Dataset *lookup = table == QLatin1String("project") ? m->ProjectTable
                : table == QLatin1String("orders")          ? m->OrderTable
                                                            : m->DeviationTable;
        // Closed first, so it is open afterwards only if the window reopened it.
        lookup->close();
        if (Route(route) == Route::DocumentCardLookups) {
            DocumentWhere.clear();
            // The document card shows the current row of an unfiltered document query, which must
            // hold at least one document.
            QVERIFY(m->ReopenDocumentQuery());
            QVERIFY(!m->DocumentQuery->isEmpty());
            ShowDocumentCard(false);
            QVERIFY(DocumentDataForm && DocumentDataForm->isVisible());
        } else {
            ShowItemsProjectForm();
            QVERIFY(ItemsProjectForm && ItemsProjectForm->isVisible());
        }
        rows = lookup->isActive() ? rowsOf(lookup) : -1;
        break;
    }
    }

    // Statements that read the judged table, logged since the server log started.
    const QStringList reads = server.reading(table);
    // The refusal names the table as the user knows it; the log by its name in the database.
    static const QHash<QString, QString> norwegian = {
            {QStringLiteral("items"), QStringLiteral("Varetransaksjoner")},
            {QStringLiteral("contact"), QStringLiteral("Kontakter")},
            {QStringLiteral("jobs"), QStringLiteral("Jobber")},
            {QStringLiteral("document"), QStringLiteral("Dokumenter")},
            {QStringLiteral("calendar"), QStringLiteral("Kalender")},
            {QStringLiteral("deviations"), QStringLiteral("Avvik")},
            {QStringLiteral("company"), QStringLiteral("Firmaer")},
            {QStringLiteral("entries"), QStringLiteral("Posteringer")},
            {QStringLiteral("orders"), QStringLiteral("Ordrer")},
            {QStringLiteral("subproject"), QStringLiteral("System")},
            {QStringLiteral("offer"), QStringLiteral("Tilbud")},
            {QStringLiteral("po"), QStringLiteral("Innkjøp")},
            {QStringLiteral("invoice"), QStringLiteral("Faktura")},
            {QStringLiteral("asset"), QStringLiteral("Utstyr")},
            {QStringLiteral("product"), QStringLiteral("Varer")},
            {QStringLiteral("project"), QStringLiteral("Prosjekt")},
            {QStringLiteral("accounts"), QStringLiteral("Kontoer")},
            {QStringLiteral("package"), QStringLiteral("Pakker")},
            {QStringLiteral("productview"), QStringLiteral("Varegrupper")},
            {QStringLiteral("groups"), QStringLiteral("Grupper")}};
    // The refusal expected for the refused table; tables missing from the map get "?" in place of
    // a name.
    const QString refusal = QStringLiteral("Ingen tilgang til tabellen ") +
            norwegian.value(refusedTable, QStringLiteral("?"));
    // Every recorded message that reads as a refusal, whatever table it names.
    const QStringList refusals = f->prompt().messages.filter(QStringLiteral("Ingen tilgang"));
    // With the right: the table was read, at least minRows rows came back, and nothing was
    // refused.
    if (refusedTable.isEmpty()) {
        QVERIFY2(!reads.isEmpty(), "the route reads the table with the right");
        QVERIFY2(rows >= minRows, qPrintable(QString::number(rows)));
        QVERIFY2(refusals.isEmpty(), qPrintable(refusals.join(QLatin1Char('\n'))));
    } else {
        // Without the right: not one statement read the table, and the route yielded nothing.
        QVERIFY2(reads.isEmpty(), qPrintable(reads.join(QLatin1Char('\n'))));
        QCOMPARE(rows, -1);
        if (quiet) {
            QVERIFY2(refusals.isEmpty(), qPrintable(refusals.join(QLatin1Char('\n'))));
        } else {
            // Exactly one message, the refusal naming the table, shown as a warning.
            QCOMPARE(f->prompt().messages, QStringList {refusal});
            QCOMPARE(f->prompt().kinds, QList<MessageKind> {MessageKind::Warning});
            // The log names the table by database name and table, joined with a dot.
            QVERIFY(f->logTexts().contains(QStringLiteral("INGEN TILGANG TIL ") +
                                           f->db().databaseName() + QLatin1Char('.') +
                                           refusedTable));
        }
    }
}

// The log-on of a user whose users row gives the rights: its batch and its look-ups ask only
// for what the user may read, and say nothing of what it leaves out.
void TestReadRights::logonRoute(const QString &rights, const QString &refusedTable,
                                const QString &table)
{
    // A database of its own for the log-on, with the data module not yet connected.
    LogonFixture logon;
    QVERIFY2(logon.isValid(), qPrintable(logon.error()));
    // A server account whose user name and password the log-on uses.
    TestDbAccount account(logon.databaseName());
    QVERIFY2(account.isValid(), qPrintable(account.error()));
    QSqlQuery q(logon.database().db());
    // Users row 2 takes the account's name and the row's rights, so logging on as that account
    // loads those rights.
    q.prepare(QStringLiteral("UPDATE users SET username=?, parameter=? WHERE id=2"));
    q.addBindValue(account.user());
    q.addBindValue(rights);
    QVERIFY2(q.exec(), qPrintable(q.lastError().text()));
    // Started after the setup, so only the log-on's statements are judged.
    const ServerLog server(logon.databaseName());
    QVERIFY2(server.error().isEmpty(), qPrintable(server.error()));

    DatabaseLogon run(logon.module());
    LogonValues v;
    v.userName = account.user();
    v.password = account.password();
    v.server = TestDatabase::socketPath();
    v.database = logon.databaseName();
    // The log-on must complete; the rights loaded must equal the users row's parameter.
    QCOMPARE(run.ConnectButtonClick(v), DatabaseLogon::Outcome::LoggedOn);
    QCOMPARE(UserRights, rights);

    const QStringList reads = server.reading(table);
    // The log-on shows no message, whether or not a table was left out.
    QVERIFY(logon.prompt().messages.isEmpty());
    if (refusedTable.isEmpty()) {
        QVERIFY2(!reads.isEmpty(), "the log-on reads the table with the right");
    } else {
        QVERIFY2(reads.isEmpty(), qPrintable(reads.join(QLatin1Char('\n'))));
        // A left-out table is still written to the log, though nothing is shown.
        QVERIFY(LogonFixture::logTexts().contains(QStringLiteral("INGEN TILGANG TIL ") +
                                                  logon.databaseName() + QLatin1Char('.') +
                                                  refusedTable));
    }
}

void TestReadRights::documentByIdFollowsRowAccess()
{
    // Replaces every document with three whose owner, group and access values differ.
    QVERIFY(f->exec(QStringLiteral("DELETE FROM document")));
    QVERIFY(f->exec(QStringLiteral(
            "INSERT INTO document (id, user, usergroup, rwx_group, rwx_all, persons, subject) "
            "VALUES (77, 2, 100, 0, 0, 'IL', 'Privat'), (78, 1, 147, 0, 0, NULL, 'Eget'), "
            "(79, 2, 100, 0, 5, NULL, 'Publisert')")));
    // Filters the query to one document id, reopens it and counts the rows; the reopen result is
    // not checked.
    auto found = [this](int id) {
        DocumentWhere = QStringLiteral("document.id=") + QString::number(id);
        m->ReopenDocumentQuery();
        return rowsOf(m->DocumentQuery);
    };
    IsAdministrator = false;
    UserRights = QStringLiteral("document=RWF;");
    // Document 77 belongs to another user and has no group or all access, so it is not found. 78
    // is found, and so is 79, whose access for all is not zero.
    QCOMPARE(found(77), 0);
    QCOMPARE(found(78), 1);
    QCOMPARE(found(79), 1);
    // The project filter and the list's switches still leave one document by id alone.
    ProjectFilterId = 12;
    RegWriteBool(QStringLiteral("DocumentShowMine"), true);
    QCOMPARE(found(79), 1);
    QCOMPARE(DocumentWhere, QStringLiteral("document.id=79"));
    // An administrator finds it whatever its access, as before.
    IsAdministrator = true;
    // With administrator set, document 77 is found as well.
    QCOMPARE(found(77), 1);
    QVERIFY(f->prompt().messages.isEmpty());
}

void TestReadRights::logonReadOfDocumentsFollowsRowAccess()
{
    // The row access condition expected for the documents.
    const QString access = RowAccessFilter(QStringLiteral("document"), true);
    IsAdministrator = false;
    // With no condition the access filter stands alone; a condition is joined with AND in
    // parentheses, so "document.id=5" becomes access + " AND (document.id=5)".
    QCOMPARE(TDatabaseModule::DocumentAccessWhere(QString()), access);
    QCOMPARE(TDatabaseModule::DocumentAccessWhere(QStringLiteral("document.id=5")),
             access + QStringLiteral(" AND (document.id=5)"));
    // Runs only the prepare step that the log-on uses for the document query, then checks that its
    // SQL filters by row access.
    for (const TDatabaseModule::OpenStep &s : m->LogonOpenSteps()) {
        if (s.dataset == m->DocumentQuery && s.prepare)
            s.prepare();
    }
    QVERIFY(m->DocumentQuery->sql().contains(QStringLiteral(" WHERE ") + access));
    IsAdministrator = true;
    // An administrator gets no access condition.
    QCOMPARE(TDatabaseModule::DocumentAccessWhere(QString()), QString());
}

void TestReadRights::changeOfUserClosesWhatTheNewUserMayNotRead()
{
    // Opens tables and look-up lists as the current user, user 1.
    for (Dataset *table : {m->UserTable, m->OfferTable, m->OrderTable, m->InvoiceTable})
        m->TableOpen(table, false, false);
    ItemsWhere = QStringLiteral("orderid=1");
    QVERIFY(m->ReopenItemsQuery());
    QVERIFY(m->ReopenContactQuery());
    QVERIFY(m->ReopenJobQuery());
    for (Dataset *list : {m->CompanyQS, m->UserQS, m->OfferQS, m->OrderQS})
        QVERIFY(OpenLookupList(*m, list));
    // A contact being edited keeps its card's unsaved work: the change waits for it.
    QVERIFY(m->ContactQuery->edit());
    m->UserTable->setFilterSql(QString());
    QVERIFY(m->UserTable->locate(QStringLiteral("id"), 3));
    QVERIFY(!ChangeToUserRow(m->UserTable));
    QCOMPARE(CurrentUserId, 1);
    QVERIFY(m->ContactQuery->isEditing());
    // Ends the edit and drops its messages, so the check at the end concerns only the change.
    m->ContactQuery->cancel();
    f->prompt().messages.clear();

    // Ørjan holds orders, items, contact and jobs, but no offer, invoice or users.
    const ServerLog server(f->db().databaseName());
    QVERIFY2(server.error().isEmpty(), qPrintable(server.error()));
    QVERIFY(ChangeToUserRow(m->UserTable));
    QCOMPARE(CurrentUserId, 3);
    // Tables the new user may not read are closed; those he may read stay open.
    for (Dataset *closed : {m->OfferTable, m->InvoiceTable, m->UserTable, m->UserQS, m->OfferQS})
        QVERIFY2(!closed->isActive(), qPrintable(closed->objectName()));
    for (Dataset *open :
         {m->OrderTable, m->ItemsQuery, m->JobQuery, m->ContactQuery, m->CompanyQS, m->OrderQS})
        QVERIFY2(open->isActive(), qPrintable(open->objectName()));
    // Read again for him, and read-only where he may not write.
    QVERIFY(!server.reading(QStringLiteral("orders")).isEmpty());
    QVERIFY(!server.reading(QStringLiteral("company")).isEmpty());
    QVERIFY(!m->OrderTable->isReadOnly());
    QVERIFY(m->JobQuery->isReadOnly());
    QVERIFY(!m->ItemsQuery->isReadOnly());
    // Only his own users row is read, as his log-on would read it; no list of users.
    const QStringList users = server.reading(QStringLiteral("users"));
    QCOMPARE(users.size(), 1);
    QVERIFY2(users.first().contains(QStringLiteral("id=3")), qPrintable(users.first()));
    for (const QString &table : {QStringLiteral("offer"), QStringLiteral("invoice")})
        QVERIFY2(server.reading(table).isEmpty(), qPrintable(table));
    QVERIFY(f->prompt().messages.isEmpty());
}

void TestReadRights::certificateCheckNeedsTheDocuments()
{
    // Snapshots the user_favorite value of every line of order 1, in id order, to show whether the
    // check changed any line.
    ItemsWhere = QStringLiteral("orderid=1");
    QVERIFY(m->ReopenItemsQuery());
    const QString colours = QStringLiteral(
            "SELECT GROUP_CONCAT(IFNULL(user_favorite,0) ORDER BY id) FROM items WHERE orderid=1");
    const QString before = f->scalar(colours).toString();
    IsAdministrator = false;
    UserRights = QStringLiteral("orders=RWF;items=RWF;");
    // Without the documents right the check fails, changes no line, and shows a single refusal.
    QVERIFY(!CheckLineCertificates(*m));
    QCOMPARE(f->scalar(colours).toString(), before);
    QCOMPARE(f->prompt().messages,
             QStringList {QStringLiteral("Ingen tilgang til tabellen Dokumenter")});

    // Line 9 has its certificate (document 5, Håkon's, open to nobody else): found by its
    // owner, not by a user the row access keeps out.
    const QString line9 = QStringLiteral("SELECT user_favorite FROM items WHERE id=9");
    UserRights = QStringLiteral("orders=RWF;items=RWF;document=R;");
    QVERIFY(CheckLineCertificates(*m));
    QCOMPARE(f->scalar(line9).toInt(), 1);
    // The current user, group and initials become those of user 3, and document 5 loses its group,
    // all and persons access.
    CurrentUserId = 3;
    CurrentGroupId = 100;
    UserInitials = QStringLiteral("ØB");
    QVERIFY(f->exec(QStringLiteral("UPDATE document SET rwx_group=0, rwx_all=0, persons=NULL "
                                   "WHERE id=5")));
    QVERIFY(CheckLineCertificates(*m));
    QCOMPARE(f->scalar(line9).toInt(), 3);
}

// A user without the rights on certificates, deviations and purchases activates the to-do page
// again and again: no box, its lists read once per opening, one quiet line naming what it left
// out; opened again, it reads them again.
void TestReadRights::toDoPageReadsItsListsOncePerOpening()
{
    // Every right except certificates, deviations and purchases.
    IsAdministrator = false;
    UserRights = EveryRightBut(
            {QStringLiteral("certificate"), QStringLiteral("deviations"), QStringLiteral("po")});
    const ServerLog server(f->db().databaseName());
    QVERIFY2(server.error().isEmpty(), qPrintable(server.error()));
    // Counts the reads of orders and calendar done by the first showing; both must be above zero.
    TCalendarToDoListForm *page = EnsureCalendarToDoListForm();
    page->setToday(QDate(2026, 12, 14));
    page->show();
    const qsizetype orders = server.reading(QStringLiteral("orders")).size();
    const qsizetype calendar = server.reading(QStringLiteral("calendar")).size();
    QVERIFY(orders > 0);
    QVERIFY(calendar > 0);
    // Activates the page five times, delivering each activation change event and processing
    // events, much as the window system would.
    for (int i = 0; i < 5; ++i) {
        page->activateWindow();
        QEvent change(QEvent::ActivationChange);
        QCoreApplication::sendEvent(page, &change);
        QCoreApplication::processEvents();
    }
    // Activating the page does not read its lists again.
    QCOMPARE(server.reading(QStringLiteral("orders")).size(), orders);
    QCOMPARE(server.reading(QStringLiteral("calendar")).size(), calendar);
    // The refused tables are never read.
    for (const char *table : {"certificate", "deviations", "po"})
        QVERIFY2(server.reading(QString::fromLatin1(table)).isEmpty(), table);
    QVERIFY2(f->prompt().messages.isEmpty(),
             qPrintable(f->prompt().messages.join(QLatin1Char('\n'))));
    // Their panels stay hidden, and one line names what was left out, with no message box.
    QVERIFY(page->CertificatePanel->isHidden());
    QVERIFY(page->DeviationPanel->isHidden());
    QVERIFY(page->POPanel->isHidden());
    QVERIFY(!page->LeftOutLabel->isHidden());
    QCOMPARE(page->LeftOutLabel->text(),
             QStringLiteral("Ikke vist (ingen lesetilgang): Sertifikater, Avvik, Innkjøp."));

    // Closing and showing the page again reads its lists once more, still without a message.
    page->close();
    page->show();
    QVERIFY(server.reading(QStringLiteral("orders")).size() > orders);
    QVERIFY(f->prompt().messages.isEmpty());
}

QTEST_MAIN(TestReadRights)
#include "tst_readrights.moc"
