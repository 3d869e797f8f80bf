#include "DataModuleFixture.h"
#include "TestDatabase.h"

#include "admin/UserList.h"
#include "core/AccessRights.h"
#include "core/BasicRoutines.h"
#include "core/DataUnit.h"
#include "core/LogonState.h"
#include "core/SettingsStore.h"
#include "core/WindowUnit.h"
#include "documents/ui/DeviationStatus.h"
#include "documents/ui/DocumentList.h"
#include "platform/Dataset.h"
#include "projects/ui/ItemsProject.h"
#include "projects/ui/JobList.h"
#include "projects/ui/ProjectItems.h"
#include "registers/CompanySelect.h"
#include "registers/ContactImportExport.h"
#include "registers/ProductList.h"
#include "registers/ui/CompanySelect.h"
#include "registers/ui/ContactData.h"
#include "registers/ui/ContactList.h"
#include "registers/ui/ProductStore.h"
#include "shell/WindowUnit.h"
#include "trade/AccountList.h"
#include "trade/OrderResources.h"
#include "trade/ShopReport.h"
#include "trade/ui/ItemStatus.h"
#include "trade/ui/ItemsList.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

// Every route by which a window, list, link, print or export reads the rows of a table asks
// for the read right that TableOpen asks for: without it the user reads nothing, no window
// opens and the refusal is shown; with it the rows are read. The documents' row access holds
// for one document by its id too.
class TestReadRights : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void routes_data();
    void routes();
    void documentByIdFollowsRowAccess();
    void logonReadOfDocumentsFollowsRowAccess();
    void changeOfUserClosesWhatTheNewUserMayNotRead();
    void certificateCheckNeedsTheDocuments();

private:
    std::unique_ptr<DataModuleFixture> f;
    TDatabaseModule *m = nullptr;
};

namespace {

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
};

// The rows a dataset holds, or -1 when it is closed.
int rowsOf(Dataset *ds)
{
    if (!ds || !ds->isActive())
        return -1;
    ds->fetchAll();
    return ds->recordCount();
}

// The rows a window shows, or -1 when it did not open.
int rowsShown(const QWidget *window, Dataset *ds)
{
    return window && window->isVisible() ? qMax(0, rowsOf(ds)) : -1;
}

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
    explicit ModalCatcher(std::function<int()> rows)
    {
        m_timer.setInterval(5);
        QObject::connect(&m_timer, &QTimer::timeout, &m_timer, [this, rows] {
            QWidget *modal = QApplication::activeModalWidget();
            if (!modal || !modal->isVisible())
                return;
            m_rows = rows();
            modal->close();
        });
        m_timer.start();
    }
    int rows() const { return m_rows; }

private:
    QTimer m_timer;
    int m_rows = -1;
};

} // namespace

void TestReadRights::init()
{
    f = std::make_unique<DataModuleFixture>();
    QVERIFY2(f->isValid(), qPrintable(f->error()));
    m = f->module();
}

// The windows bound to the module's datasets go before the module does.
template<typename Form>
void deleteWindow(Form *&form)
{
    delete form;
    form = nullptr;
}

void TestReadRights::cleanup()
{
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
    ItemsWhere = QStringLiteral("id<1");
    DocumentWhere.clear();
    ContactWhere.clear();
    ProjectFilterId = 0;
    m = nullptr;
    f.reset();
}

void TestReadRights::routes_data()
{
    QTest::addColumn<int>("route");
    QTest::addColumn<QString>("rights");
    QTest::addColumn<QString>("refusedTable"); // empty: the right is held
    QTest::addColumn<int>("minRows");

    struct Row
    {
        const char *name;
        Route route;
        const char *table;
        const char *others; // the rights held besides the table's
        int minRows;
    };
    const Row rows[] = {
            {"item query", Route::ItemsQuery, "items", "orders=RWF;", 1},
            {"contact query", Route::ContactQuery, "contact", "company=RWF;", 1},
            {"job query", Route::JobQuery, "jobs", "calendar=RWF;", 1},
            {"document query", Route::DocumentQuery, "document", "orders=RWF;", 1},
            {"hours by project", Route::HoursByProject, "calendar", "project=RF;", 0},
            {"company list's Varetransaksjoner", Route::CompanyItemsList, "items",
             "company=RWF;contact=RWF;", 1},
            {"product's Varetransaksjoner", Route::ProductItemsList, "items", "product=RWF;", 1},
            {"Dokumenter panel", Route::DocumentList, "document", "orders=RWF;", 1},
            {"contact list", Route::ContactList, "contact", "company=RWF;", 1},
            {"job list", Route::JobList, "jobs", "calendar=RWF;", 1},
            {"last-opened contact", Route::LastOpenedContact, "contact", "company=RWF;", 1},
            {"product consumption", Route::ProductConsumption, "items", "product=RWF;", 1},
            {"stock of the lines", Route::ItemStock, "items", "product=RWF;", 1},
            {"project consumption", Route::ProjectConsumption, "items", "project=RF;", 0},
            {"deviation statistics", Route::DeviationStatus, "deviations", "orders=RF;", 0},
            {"company picker", Route::CompanyPicker, "company", "orders=RWF;", 1},
            {"contact export", Route::ContactExport, "contact", "company=RWF;", 1},
            {"project's withdrawals", Route::ProjectWithdrawals, "items",
             "project=RF;subproject=RF;orders=RF;", 0},
            {"shop's sales report", Route::ShopReport, "items", "orders=RWF;", 0},
            {"account balances", Route::AccountBalances, "entries", "accounts=RF;", 0},
            {"product dates from lines", Route::ProductDates, "items", "product=RWF;", 0},
    };
    for (const Row &r : rows) {
        const QString others = QString::fromLatin1(r.others);
        const QString table = QString::fromLatin1(r.table);
        QTest::addRow("%s without the right", r.name)
                << int(r.route) << others << table << r.minRows;
        QTest::addRow("%s with the right", r.name)
                << int(r.route) << others + table + QStringLiteral("=R;") << QString() << r.minRows;
    }
}

void TestReadRights::routes()
{
    QFETCH(int, route);
    QFETCH(QString, rights);
    QFETCH(QString, refusedTable);
    QFETCH(int, minRows);
    IsAdministrator = false;
    UserRights = rights;
    QTemporaryDir dir;
    int rows = -1;
    switch (Route(route)) {
    case Route::ItemsQuery:
        ItemsWhere = QStringLiteral("orderid=1");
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
        LastContactId = 3;
        OpenLastRecord(LastRecordKind::Contact);
        rows = rowsShown(ContactDataForm, m->ContactQuery);
        closeWindow(ContactDataForm);
        break;
    case Route::ProductConsumption:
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
        QCOMPARE(SelectCompany(CompanySelectAll, false), -1);
        rows = catcher.rows();
        break;
    }
    case Route::ContactExport: {
        const QString path = dir.filePath(QStringLiteral("kontakter.vcf"));
        const Result r = ExportVCard(*m, path, {});
        QCOMPARE(r.ok(), refusedTable.isEmpty());
        QFile file(path);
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
        QCOMPARE(bool(SelectShopReportLines(m, QStringLiteral("01.01.2026"),
                                            QStringLiteral("31.12.2026"))),
                 refusedTable.isEmpty());
        rows = rowsOf(m->ItemsQuery);
        break;
    case Route::AccountBalances:
        rows = RecalcAllAccountSums(*m) ? 0 : -1;
        break;
    case Route::ProductDates:
        m->TableOpen(m->ProductTable, false, false);
        rows = UpdateProductDatesFromItems(*m) ? 0 : -1;
        break;
    }

    const QString refusal = QStringLiteral("Ingen tilgang til tabellen ") + f->db().databaseName() +
            QLatin1Char('.') + refusedTable;
    if (refusedTable.isEmpty()) {
        QVERIFY2(rows >= minRows, qPrintable(QString::number(rows)));
        QVERIFY2(f->prompt().messages.filter(QStringLiteral("Ingen tilgang")).isEmpty(),
                 qPrintable(f->prompt().messages.join(QLatin1Char('\n'))));
    } else {
        QCOMPARE(rows, -1);
        QCOMPARE(f->prompt().messages, QStringList {refusal});
        QVERIFY(f->logTexts().contains(
                QStringLiteral("INGEN TILGANG TIL ") +
                refusal.mid(QStringLiteral("Ingen tilgang til tabellen ").size())));
    }
}

void TestReadRights::documentByIdFollowsRowAccess()
{
    QVERIFY(f->exec(QStringLiteral("DELETE FROM document")));
    QVERIFY(f->exec(QStringLiteral(
            "INSERT INTO document (id, user, usergroup, rwx_group, rwx_all, persons, subject) "
            "VALUES (77, 2, 100, 0, 0, 'IL', 'Privat'), (78, 1, 147, 0, 0, NULL, 'Eget'), "
            "(79, 2, 100, 0, 5, NULL, 'Publisert')")));
    auto found = [this](int id) {
        DocumentWhere = QStringLiteral("document.id=") + QString::number(id);
        m->ReopenDocumentQuery();
        return rowsOf(m->DocumentQuery);
    };
    IsAdministrator = false;
    UserRights = QStringLiteral("document=RWF;");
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
    QCOMPARE(found(77), 1);
    QVERIFY(f->prompt().messages.isEmpty());
}

void TestReadRights::logonReadOfDocumentsFollowsRowAccess()
{
    const QString access = RowAccessFilter(QStringLiteral("document"), true);
    IsAdministrator = false;
    QCOMPARE(TDatabaseModule::DocumentAccessWhere(QString()), access);
    QCOMPARE(TDatabaseModule::DocumentAccessWhere(QStringLiteral("document.id=5")),
             access + QStringLiteral(" AND (document.id=5)"));
    for (const TDatabaseModule::OpenStep &s : m->LogonOpenSteps()) {
        if (s.dataset == m->DocumentQuery && s.prepare)
            s.prepare();
    }
    QVERIFY(m->DocumentQuery->sql().contains(QStringLiteral(" WHERE ") + access));
    IsAdministrator = true;
    QCOMPARE(TDatabaseModule::DocumentAccessWhere(QString()), QString());
}

void TestReadRights::changeOfUserClosesWhatTheNewUserMayNotRead()
{
    for (Dataset *table : {m->UserTable, m->OfferTable, m->OrderTable, m->InvoiceTable})
        m->TableOpen(table, false, false);
    ItemsWhere = QStringLiteral("orderid=1");
    QVERIFY(m->ReopenItemsQuery());
    QVERIFY(m->ReopenContactQuery());
    QVERIFY(m->ReopenJobQuery());
    // A contact being edited keeps its card's unsaved work.
    QVERIFY(m->ContactQuery->edit());

    // Ørjan holds orders, items, contact and jobs, but no offer or invoice.
    m->UserTable->setFilterSql(QString());
    QVERIFY(m->UserTable->locate(QStringLiteral("id"), 3));
    ChangeToUserRow(m->UserTable);
    QCOMPARE(CurrentUserId, 3);
    QVERIFY(!m->OfferTable->isActive());
    QVERIFY(!m->InvoiceTable->isActive());
    QVERIFY(m->OrderTable->isActive());
    QVERIFY(m->ItemsQuery->isActive());
    QVERIFY(m->JobQuery->isActive());
    QVERIFY(m->ContactQuery->isEditing());
    m->ContactQuery->cancel();
    // The user picker still lists the new user's group, to change user again.
    QVERIFY(m->UserTable->isActive());
    QVERIFY(f->prompt().messages.isEmpty());
}

void TestReadRights::certificateCheckNeedsTheDocuments()
{
    ItemsWhere = QStringLiteral("orderid=1");
    QVERIFY(m->ReopenItemsQuery());
    const QString colours = QStringLiteral(
            "SELECT GROUP_CONCAT(IFNULL(user_favorite,0) ORDER BY id) FROM items WHERE orderid=1");
    const QString before = f->scalar(colours).toString();
    IsAdministrator = false;
    UserRights = QStringLiteral("orders=RWF;items=RWF;");
    QVERIFY(!CheckLineCertificates(*m));
    QCOMPARE(f->scalar(colours).toString(), before);
    QCOMPARE(f->prompt().messages,
             QStringList {QStringLiteral("Ingen tilgang til tabellen ") + f->db().databaseName() +
                          QStringLiteral(".document")});

    // Line 9 has its certificate (document 5, Håkon's, open to nobody else): found by its
    // owner, not by a user the row access keeps out.
    const QString line9 = QStringLiteral("SELECT user_favorite FROM items WHERE id=9");
    UserRights = QStringLiteral("orders=RWF;items=RWF;document=R;");
    QVERIFY(CheckLineCertificates(*m));
    QCOMPARE(f->scalar(line9).toInt(), 1);
    CurrentUserId = 3;
    CurrentGroupId = 100;
    UserInitials = QStringLiteral("ØB");
    QVERIFY(f->exec(QStringLiteral("UPDATE document SET rwx_group=0, rwx_all=0, persons=NULL "
                                   "WHERE id=5")));
    QVERIFY(CheckLineCertificates(*m));
    QCOMPARE(f->scalar(line9).toInt(), 3);
}

QTEST_MAIN(TestReadRights)
#include "tst_readrights.moc"
