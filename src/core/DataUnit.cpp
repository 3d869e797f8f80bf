/*
 * Builds the database module, the set of datasets, look-up lists and data sources the windows work
 * through, and keeps the unit-wide state its rules share: the last numbers, the current and last
 * ids, the calendar switches and the parts of the SELECT statements. The constructor wires
 * everything in a fixed order: statement rights, look-up lists, datasets with their look-up
 * fields, the shared handlers, numbering, row, trade and calendar rules, and lastly the routes
 * that turn data-source changes into the module's signals. After a post or a delete a main table
 * reads itself again and its look-up list follows, held back while a transaction is open. The
 * log-on fills the lists from LogonLookupSteps and opens the registers in the order of
 * LogonOpenSteps.
 */
#include "core/DataUnit.h"

#include "core/BasicRoutines.h"
#include "core/DataUnitPrivate.h"
#include "core/DatabaseSchema.h"
#include "core/DeleteRight.h"
#include "core/LogonState.h"
#include "core/ProgramLog.h"
#include "core/SettingsStore.h"
#include "core/StatementExemptions.h"
#include "core/TradeKinds.h"
#include "platform/DataSource.h"
#include "platform/Dataset.h"
#include "platform/DatasetHint.h"
#include "platform/Prompt.h"
#include "platform/SqlQuery.h"
#include "platform/SqlText.h"
#include "platform/TransactionScope.h"

#include <QPointer>

#include <cmath>

// Points to the first module constructed and is cleared only by that module's destructor;
// TableCaption tests it for null before reading the product table's name.
TDatabaseModule *DatabaseModule = nullptr;

// ---------------------------------------------------------------- state of the unit

int LastOrderNumber = 0;
// With LastOrderNumber above, these are the base of a new row's number: OnNewRecord gives an order
// LastOrderNumber + 1, an offer LastOfferNumber + 1 and a purchase LastPONumber + 1, so 41 gives
// 42.
int LastOfferNumber = 0;
int LastPONumber = 0;
int LastInvoiceNumber = 0;
bool NoOrderNumbering = false;
bool NoOfferNumbering = false;
bool NoPONumbering = false;
bool NoInvoiceNumbering = false;
// When not empty, a new order takes this department instead of UserDepartment; PODepartmentFilter
// does the same for purchases, while a new offer always takes UserDepartment.
QString OrderDepartmentFilter;
QString PODepartmentFilter;
// Cleared, it lets sharedDeleteQuestion delete without asking.
bool ConfirmItemDelete = true;

QString NewProductUnit;
QString NewProductGroup;
double NewProductAddPercent = 0;
int NewProductVendor = 0;
double ProductPriceBeforeEdit = 0;
double ProductRealCostBeforeEdit = 0;
int DefaultVatCode = 0;
int NewItemsUserTag = 0;
QString CurrentItemMark;

QDate LastEntryDate;
int NextEntryNo = 0;

// The Current ids feed new rows: a new contact gets CurrentCompanyId, a new package row
// CurrentPackageId as productid, and a new account CurrentProjectId; 0 means none is chosen.
int CurrentProjectId = 0;
int CurrentSubProjectId = 0;
int CurrentAssetId = 0;
int CurrentCompanyId = 0;
int CurrentPackageId = 0;
int CurrentEntryId = 0;
int CurrentCalendarId = 0;
int CurrentOrderId = 0;
int CurrentOfferId = 0;
int CurrentPOId = 0;
int CurrentInvoiceId = 0;
int CurrentDeviationId = 0;
int CurrentNewsId = 0;
int CurrentBannerId = 0;
// Above 0, it puts its project on new documents, orders, offers and purchases, and it follows the
// project row whenever the project source changes state.
int ProjectFilterId = 0;

int LastOrderId = 0;
int LastPOId = 0;
int LastOfferId = 0;
int LastInvoiceId = 0;
int LastContactId = 0;
int LastCompanyId = 0;
int LastCalendarId = 0;
int LastAssetId = 0;
int LastDocumentId = 0;
int LastMemoId = 0;
int LastProductId = 0;
int LastProjectId = 0;
int LastSubProjectId = 0;

bool CalendarShowToDo = false;
bool CalendarShowHours = false;
bool CalendarOnlyMine = true;
bool CalendarUserFilter = true;
bool CalendarStatusFilter = true;
bool CalendarShowDone = false;
bool CalendarReadFilter = false;
bool CalendarShowRead = false;
QString CalendarExtraWhere;

// The column list DocumentFields starts with; the bare initials column comes from the users table
// that the document query joins on document.user.
static const char *const InitialDocumentFields =
        "document.created,document.document_created,document.updated,document.subject,"
        "document.category,document.userid,document.companyid,document.document_name,"
        "document.document_path,document.department,document.reference,document.user,"
        "document.usergroup,document.id,document.systemid,document.jobid,document.productid,"
        "document.assetid,document.projectid,document.persons,document.document_size,"
        "document.document_type,document.regnumber,document.object_text,document.document_info,"
        "document.dataincluded,document.document_mime,document.document_info, "
        "document.rwx_group, document.rwx_all, initials,document.offerid,document.poid,"
        "document.orderid,document.invoiceid,document.entryid,document.newsid,"
        "document.bannerid,document.calendarid,document.otherid,document.object_tag,"
        "document.countrycode";

// These parts are put together into SELECT statements; the document query and the log-on's contact
// and document statements are built from them.
QString ItemsFields;
QString ItemsJoinTable;
QString ItemsJoinOn;
QString ItemsWhere;
QString ItemsExtraWhere;
QString ItemsOrderBy;
bool ItemsOwnOnly = false;
QString ContactFields;
QString ContactJoinTable;
QString ContactJoinOn;
QString ContactWhere;
QString ContactExtraWhere;
QString ContactOrderBy;
QString JobFields;
QString JobJoinTable;
QString JobJoinOn;
QString JobWhere;
QString JobExtraWhere;
QString JobOrderBy;
QString DocumentFields;
QString DocumentJoinTable;
QString DocumentJoinOn;
QString DocumentWhere;
QString DocumentExtraWhere;
QString DocumentOrderBy;
QString QueryHint;

// Puts every piece of the unit's state back to its starting value; the query parts must have
// theirs before createDatasets, which builds the document query's SQL from DocumentFields,
// DocumentJoinTable, DocumentJoinOn and DocumentOrderBy.
void ResetDataUnitState()
{
    LastOrderNumber = LastOfferNumber = LastPONumber = LastInvoiceNumber = 0;
    NoOrderNumbering = NoOfferNumbering = NoPONumbering = NoInvoiceNumbering = false;
    OrderDepartmentFilter.clear();
    PODepartmentFilter.clear();
    ConfirmItemDelete = true;
    NewProductUnit.clear();
    NewProductGroup.clear();
    NewProductAddPercent = 0;
    NewProductVendor = 0;
    ProductPriceBeforeEdit = ProductRealCostBeforeEdit = 0;
    DefaultVatCode = 0;
    NewItemsUserTag = 0;
    CurrentItemMark.clear();
    ItemsHaveDiscount = false;
    ItemsCutToClipFile = false;
    PackageExpansionActive = false;
    LastEntryDate = QDate();
    NextEntryNo = 0;

    CurrentProjectId = CurrentSubProjectId = CurrentAssetId = CurrentCompanyId = 0;
    CurrentPackageId = CurrentEntryId = CurrentCalendarId = CurrentOrderId = 0;
    CurrentOfferId = CurrentPOId = CurrentInvoiceId = CurrentDeviationId = 0;
    CurrentNewsId = CurrentBannerId = ProjectFilterId = 0;
    LastOrderId = LastPOId = LastOfferId = LastInvoiceId = LastContactId = 0;
    LastCompanyId = LastCalendarId = LastAssetId = LastDocumentId = LastMemoId = 0;
    LastProductId = LastProjectId = LastSubProjectId = 0;

    CalendarShowToDo = CalendarShowHours = false;
    CalendarOnlyMine = CalendarUserFilter = CalendarStatusFilter = true;
    CalendarShowDone = CalendarReadFilter = CalendarShowRead = false;
    CalendarExtraWhere.clear();

    ItemsFields = QStringLiteral("*");
    ItemsJoinTable.clear();
    ItemsJoinOn.clear();
    ItemsWhere = QStringLiteral("id<1");
    ItemsExtraWhere.clear();
    ItemsOrderBy = QStringLiteral("mark,productcode");
    ItemsOwnOnly = false;
    ContactFields = QStringLiteral("contact.*, companyname");
    ContactJoinTable = QStringLiteral("company");
    ContactJoinOn = QStringLiteral("contact.companyid=company.id");
    ContactWhere.clear();
    ContactExtraWhere.clear();
    ContactOrderBy = QStringLiteral("realname");
    JobFields = QStringLiteral("*");
    JobJoinTable.clear();
    JobJoinOn.clear();
    JobWhere.clear();
    JobExtraWhere.clear();
    JobOrderBy = QStringLiteral("job");
    DocumentFields = QString::fromLatin1(InitialDocumentFields);
    DocumentJoinTable = QStringLiteral("users");
    DocumentJoinOn = QStringLiteral("document.user=users.id");
    DocumentWhere.clear();
    DocumentExtraWhere.clear();
    // The LIMIT is part of the order text, so the document list reads only the ten most recently
    // updated rows until the order is changed.
    DocumentOrderBy = QStringLiteral("updated DESC LIMIT 10");
    QueryHint.clear();
}

namespace {
// The query parts start with their values before any code runs.
struct InitialState
{
    // Being defined after the variables it sets, it is constructed after them within this unit, so
    // ResetDataUnitState writes to objects that already exist.
    InitialState() { ResetDataUnitState(); }
} initialState;
} // namespace

// Parallel to TableDisplayNames: the caption of TableNames[i] is TableDisplayNames[i]; the 24 real
// tables come first and "unknown" is entry 24.
const QStringList TableNames = {
        QStringLiteral("deviations"), QStringLiteral("users"),       QStringLiteral("document"),
        QStringLiteral("invoice"),    QStringLiteral("company"),     QStringLiteral("groups"),
        QStringLiteral("po"),         QStringLiteral("jobs"),        QStringLiteral("calendar"),
        QStringLiteral("contact"),    QStringLiteral("accounts"),    QStringLiteral("news"),
        QStringLiteral("orders"),     QStringLiteral("package"),     QStringLiteral("entries"),
        QStringLiteral("project"),    QStringLiteral("certificate"), QStringLiteral("subproject"),
        QStringLiteral("banner"),     QStringLiteral("offer"),       QStringLiteral("asset"),
        QStringLiteral("product"),    QStringLiteral("items"),       QStringLiteral("productview"),
        QStringLiteral("unknown"),
};

const QStringList TableDisplayNames = {
        QStringLiteral("Avvik"),
        QStringLiteral("Brukere"),
        QStringLiteral("Dokumenter"),
        QStringLiteral("Faktura"),
        QStringLiteral("Firmaer"),
        QStringLiteral("Grupper"),
        QStringLiteral("Innkjøp"),
        QStringLiteral("Jobber"),
        QStringLiteral("Kalender"),
        QStringLiteral("Kontakter"),
        QStringLiteral("Kontoer"),
        QStringLiteral("Nyheter"),
        QStringLiteral("Ordrer"),
        QStringLiteral("Pakker"),
        QStringLiteral("Posteringer"),
        QStringLiteral("Prosjekt"),
        QStringLiteral("Sertifikat"),
        QStringLiteral("System"),
        QStringLiteral("Reklame"),
        QStringLiteral("Tilbud"),
        QStringLiteral("Utstyr"),
        QStringLiteral("Varer"),
        QStringLiteral("Varetransaksjoner"),
        QStringLiteral("Varegrupper"),
        QStringLiteral("Ukjent"),
};

// Searches only the 24 real tables; any other name, "unknown" included, gives 24, the index of the
// "unknown" entry. For example "calendar" gives 8.
int TableNameIndex(const QString &name)
{
    for (int i = 0; i < 24; ++i) {
        if (TableNames[i] == name)
            return i;
    }
    return 24;
}

// Compares in lower case and maps two stored names to the register they belong to: the blob table
// of documents and whatever table the product dataset reads. For example "PO" gives "Innkjøp",
// "km" gives "Kilometerliste", and a name found nowhere comes back as given, in its own case.
QString TableCaption(const QString &table)
{
    QString name = table.toLower();
    if (name == QLatin1String("document_blob"))
        name = QStringLiteral("document");
    else if (DatabaseModule && DatabaseModule->ProductTable &&
             name == DatabaseModule->ProductTable->tableName().toLower())
        name = QStringLiteral("product");
    if (const int i = TableNameIndex(name); i < 24)
        return TableDisplayNames.at(i);
    if (name == QLatin1String("km"))
        return QStringLiteral("Kilometerliste");
    return table;
}

// ---------------------------------------------------------------- helpers of the rules

namespace DataUnitRows {

// Looks a column up by a Latin-1 name, so the rules below can name fields with plain C strings.
Field field(Dataset &ds, const char *name)
{
    return ds.fieldByName(QString::fromLatin1(name));
}

// Treats two amounts as equal when they lie within 1e-9 of each other, so 0.1 + 0.2 and 0.3 do not
// count as a change.
bool differs(double a, double b)
{
    return std::abs(a - b) > 1e-9;
}

// Makes the logged-on user and group the owners of a new row and sets rwx_all to 0.
void setOwner(Dataset &ds)
{
    field(ds, "usergroup").setAsInteger(CurrentGroupId);
    field(ds, "user").setAsInteger(CurrentUserId);
    field(ds, "rwx_all").setAsInteger(0);
}

// Gives 0 when there is no dataset, it is closed or empty, or it has no id column; otherwise the
// id of its current row.
int currentId(Dataset *ds)
{
    if (!ds || !ds->isActive() || ds->isEmpty())
        return 0;
    const Field id = ds->findField(QStringLiteral("id"));
    return id.isValid() ? id.asInteger() : 0;
}

// The message for a save lost with the connection; the table name is turned into its caption, so
// "orders" shows as "Ordrer".
QString lostSaveText(const QString &table)
{
    return QStringLiteral("Mistet forbindelsen med databasen, og posten i %1 ble ikke lagret. Det "
                          "du har skrevet, er beholdt; prøv å lagre igjen.")
            .arg(TableCaption(table));
}

// Every delete handler made here checks the delete right before running the given step, so
// installing a step later through this function keeps the right check in front of it.
void setDeleteHandler(Dataset *ds, std::function<void(Dataset &)> step)
{
    ds->setHandler(Dataset::BeforeDelete, [step = std::move(step)](Dataset &d) {
        if (!DeleteAllowed(d))
            Dataset::abort();
        if (step)
            step(d);
    });
}

} // namespace DataUnitRows

using namespace DataUnitRows;

// ---------------------------------------------------------------- creation

TDatabaseModule::TDatabaseModule(const QSqlDatabase &connection, QObject *parent)
    : QObject(parent), MyConnection(connection)
{
    setObjectName(QStringLiteral("DatabaseModule"));
    // Queued connections and signal spies carry the source of SourceStateChange.
    qRegisterMetaType<DataSource *>();
    // Only the first module becomes the global one; a later module leaves DatabaseModule as it is.
    if (!DatabaseModule)
        DatabaseModule = this;
    InstallStatementRights();
    // Dataset messages name tables by the captions TableCaption gives.
    Dataset::setTableCaptions([](const QString &table) { return TableCaption(table); });
    // What a dataset shows the user is Norwegian; the server's own words go to the log.
    Dataset::setErrorLogger([](const QString &message, const QString &detail) {
        LogLine(QStringLiteral("FEIL: ") + message +
                (detail.isEmpty() ? QString() : QStringLiteral(" (") + detail + QLatin1Char(')')));
    });
    // The order matters: the look-up lists come first because the datasets' look-up fields read
    // from them, the handlers need the datasets, and the state routes need every data source to
    // exist.
    createLookups();
    createDatasets();
    installHandlers();
    installNumbering();
    installRowRules();
    installTradeRules();
    installCalendarRules();
    connectStateChanges();
    connectRowsGone();
    // The calendar's hours show one decimal, two when the business counts in hundredths.
    const int decimals = RegReadBool(QStringLiteral("Arbeid_ToDesimaler")) ? 2 : 1;
    // Set once the datasets exist, on the three hour columns of the calendar table only.
    for (const char *name : {"hours", "hours_50", "hours_100"})
        CalendarTable->setDisplayDecimals(QString::fromLatin1(name), decimals);
}

TDatabaseModule::~TDatabaseModule()
{
    // The number locks are released before any dataset is closed.
    m_numberLocks.clear();
    // The datasets go before the look-up lists they read from.
    const QList<Dataset *> all = findChildren<Dataset *>(Qt::FindDirectChildrenOnly);
    // Signals are blocked on every dataset before any is closed, so the closes emit nothing to the
    // module's routes or to the windows.
    for (Dataset *ds : all)
        ds->blockSignals(true);
    for (Dataset *ds : all)
        ds->close();
    // Only the module that is the global one clears it and removes the statement rights.
    if (DatabaseModule == this) {
        DatabaseModule = nullptr;
        RemoveStatementRights();
    }
}

// Every dataset is closed before the connection is swapped and is left closed on the new one, so
// the caller must open what it needs again.
void TDatabaseModule::setConnection(const QSqlDatabase &connection)
{
    const QList<Dataset *> all = findChildren<Dataset *>(Qt::FindDirectChildrenOnly);
    for (Dataset *ds : all)
        ds->close();
    MyConnection = connection;
    for (Dataset *ds : all)
        ds->setDatabase(connection);
}

// Each dataset is a child of the module, which the destructor and setConnection find through
// findChildren; it starts on the module's current connection.
static Dataset *makeDataset(TDatabaseModule *module, Dataset::Kind kind, const char *name)
{
    auto *ds = new Dataset(kind, module);
    ds->setObjectName(QString::fromLatin1(name));
    ds->setDatabase(module->MyConnection);
    // Every delete and every new row through the module's datasets passes the delete or insert
    // right of its table.
    setDeleteHandler(ds);
    // A new row is refused whenever InsertAllowed gives false for it.
    ds->setInsertCheck([](Dataset &d) { return InsertAllowed(d); });
    return ds;
}

static Dataset *makeTable(TDatabaseModule *module, const char *name, const char *table,
                          const char *filter = "", const char *order = "")
{
    Dataset *ds = makeDataset(module, Dataset::Kind::Table, name);
    ds->setTableName(QString::fromLatin1(table));
    ds->setFilterSql(QString::fromLatin1(filter));
    ds->setOrderFields(QString::fromLatin1(order));
    return ds;
}

static Dataset *makeQuery(TDatabaseModule *module, const char *name, const QString &sql)
{
    Dataset *ds = makeDataset(module, Dataset::Kind::Query, name);
    ds->setSql(sql);
    return ds;
}

static DataSource *makeSource(TDatabaseModule *module, Dataset *ds, const char *name)
{
    auto *src = new DataSource(ds, module);
    src->setObjectName(QString::fromLatin1(name));
    return src;
}

void TDatabaseModule::createLookups()
{
    // The lists hold only the id and the shown columns, read in the order a pick list shows them.
    CompanyQS =
            makeQuery(this, "CompanyQS",
                      QStringLiteral("select id,companyname from company order by companyname"));
    ContactQS = makeQuery(this, "ContactQS",
                          QStringLiteral("select id, realname from contact order by realname"));
    UserQS = makeQuery(this, "UserQS",
                       QStringLiteral("select id,realname,initials from users order by initials"));
    ProjectQS =
            makeQuery(this, "ProjectQS",
                      QStringLiteral("select id,projectnumber,projectname from project order by "
                                     "projectnumber"));
    SystemQS =
            makeQuery(this, "SystemQS",
                      QStringLiteral("select id,systemnumber,systemname from subproject order by "
                                     "systemnumber"));
    OfferQS = makeQuery(this, "OfferQS",
                        QStringLiteral("select id,ordernumber from offer order by id"));
    OrderQS = makeQuery(this, "OrderQS",
                        QStringLiteral("select id,ordernumber from orders order by id"));
    PoQS = makeQuery(this, "PoQS", QStringLiteral("select id,ordernumber from po order by id"));
    InvoiceQS = makeQuery(this, "InvoiceQS",
                          QStringLiteral("select id,ordernumber from invoice order by id"));
    AssetQS = makeQuery(this, "AssetQS",
                        QStringLiteral("select id,assetnumber,assetname from asset order by "
                                       "assetnumber"));
    // Look-up lists are never written through.
    for (Dataset *qs : {CompanyQS, ContactQS, UserQS, ProjectQS, SystemQS, OfferQS, OrderQS, PoQS,
                        InvoiceQS, AssetQS})
        qs->setReadOnly(true);
    // One data source for each look-up list, for windows to bind pick lists to.
    CompanySS = makeSource(this, CompanyQS, "CompanySS");
    ContactSS = makeSource(this, ContactQS, "ContactSS");
    UserSS = makeSource(this, UserQS, "UserSS");
    ProjectSS = makeSource(this, ProjectQS, "ProjectSS");
    SystemSS = makeSource(this, SystemQS, "SystemSS");
    OrderSS = makeSource(this, OrderQS, "OrderSS");
    OfferSS = makeSource(this, OfferQS, "OfferSS");
    InvoiceSS = makeSource(this, InvoiceQS, "InvoiceSS");
    PoSS = makeSource(this, PoQS, "PoSS");
    AssetSS = makeSource(this, AssetQS, "AssetSS");
}

void TDatabaseModule::createDatasets()
{
    CompanyTable = makeTable(this, "CompanyTable", "company", "", "companyname");
    ContactQuery = makeQuery(this, "ContactQuery",
                             QStringLiteral("select contact.*, companyname from contact LEFT JOIN "
                                            "company ON contact.companyid=company.id ORDER BY "
                                            "realname"));
    // Edits through the joined query are written to the contact table.
    ContactQuery->setUpdatingTable(QStringLiteral("contact"));
    UserTable = makeTable(this, "UserTable", "users", "", "realname");
    GroupTable = makeTable(this, "GroupTable", "groups", "", "group_id");
    // Only open calendar entries, those with a status below Done (20), are read at first: the test
    // CalendarStatusCode::isOpen makes.
    CalendarTable = makeTable(this, "CalendarTable", "calendar", "status<20", "time_from");
    // Only running projects (status 10) are read at first.
    ProjectTable = makeTable(this, "ProjectTable", "project", "projectstatus=10",
                             "startdate,projectnumber");
    SubProjectTable = makeTable(this, "SubProjectTable", "subproject", "", "systemnumber");
    // Products shown on the web, for sale, or with rwx_all 5.
    ProductTable = makeTable(this, "ProductTable", "product", "web=1 OR sale=1 OR rwx_all=5",
                             "productcode");
    // Every read of the two longest registers goes along the index of its order where its
    // filter keeps much of the table: the first rows come before the server has read them all.
    // The products' filters are over columns of indexes of their own, which the server would
    // rather merge, so their walk is forced; the companies' order index is merely preferred.
    SetTableHintRule(CompanyTable,
                     [this](const QString &table, const QString &filter, const QString &order) {
                         // The hints weigh a sample of the table's rows.
                         if (!HasReadRight(TableArea(CompanyTable)))
                             return QString();
                         // The hint is built from the connection, the table and the order and
                         // filter in force at each read.
                         return DenseOrderIndexHint(MyConnection, table, order, filter);
                     });
    SetTableHintRule(ProductTable,
                     [this](const QString &table, const QString &filter, const QString &order) {
                         if (!HasReadRight(TableArea(ProductTable)))
                             return QString();
                         return DenseIndexWalkHint(MyConnection, table, order, filter);
                     });
    ProductGroupTable = makeTable(this, "ProductGroupTable", "productview", "", "productname");
    // Reads only rows with id 0 until its filter is changed.
    PackageTable = makeTable(this, "PackageTable", "package", "id=0");
    NewsTable = makeTable(this, "NewsTable", "news", "status=1", "newsdate");
    BannerTable = makeTable(this, "BannerTable", "banner", "", "time_from");
    // Only assets whose status is below LentOut (5) are read at first: the test
    // AssetStatusCode::isAvailable makes.
    AssetTable = makeTable(this, "AssetTable", "asset", "status<5", "assetnumber");
    // Built from the document query parts as they stand when the module is made; the log-on step
    // replaces it with one that also carries DocumentAccessWhere's condition.
    DocumentQuery = makeQuery(this, "DocumentQuery",
                              QStringLiteral("SELECT ") + DocumentFields +
                                      QStringLiteral(" FROM document LEFT JOIN ") +
                                      DocumentJoinTable + QStringLiteral(" ON ") + DocumentJoinOn +
                                      QStringLiteral(" ORDER BY ") + DocumentOrderBy);
    DocumentQuery->setUpdatingTable(QStringLiteral("document"));
    // A second dataset on the documents, read by table; ApplyDocumentBlobMode later points it at
    // document_blob or document.
    DocumentTable = makeTable(this, "DocumentTable", "document");
    JobQuery = makeQuery(this, "JobQuery", QStringLiteral("select * from jobs"));
    // Starts on the single item with id 1, while ItemsQuery2 reads all items; both write to the
    // items table.
    ItemsQuery = makeQuery(this, "ItemsQuery", QStringLiteral("select * from items where id=1"));
    ItemsQuery->setUpdatingTable(QStringLiteral("items"));
    ItemsQuery2 = makeQuery(this, "ItemsQuery2", QStringLiteral("select * from items"));
    ItemsQuery2->setUpdatingTable(QStringLiteral("items"));
    // The open filters of the four trade documents compare the status texts exactly.
    OrderTable = makeTable(this, "OrderTable", "orders", "", "id");
    OfferTable = makeTable(this, "OfferTable", "offer", "", "id");
    POTable = makeTable(this, "POTable", "po", "", "id");
    InvoiceTable = makeTable(this, "InvoiceTable", "invoice", "", "id");
    // Replaces the empty filter given to each trade head above with its kind's open filter.
    for (TradeKind kind : TradeKinds())
        HeadTable(kind)->setFilterSql(TradeKindOf(kind).openFilter);
    AccountTable = makeTable(this, "AccountTable", "accounts", "", "account");
    EntriesTable = makeTable(this, "EntriesTable", "entries", "", "entryno");
    DeviationTable = makeTable(this, "DeviationTable", "deviations");
    CertificateTable = makeTable(this, "CertificateTable", "certificate", "", "date_expire");
    KmTable = makeTable(this, "KmTable", "km");

    // Counts the products of each vendor company name, with the vendor id as cid.
    CompanyMiniQuery =
            makeQuery(this, "CompanyMiniQuery",
                      QStringLiteral("select product.vendor as cid,companyname, COUNT(*) "
                                     "from product LEFT JOIN company ON "
                                     "product.vendor=company.id group by companyname"));
    // These queries start without SQL.
    ProductCountQuery = makeQuery(this, "ProductCountQuery", QString());
    CalProQuery = makeQuery(this, "CalProQuery", QString());
    ProductMiniQuery = makeQuery(this, "ProductMiniQuery", QString());
    ItemStoreQuery = makeQuery(this, "ItemStoreQuery", QString());
    ListQuery = makeQuery(this, "ListQuery", QString());
    ThumbQuery = makeQuery(this, "ThumbQuery", QString());

    // CommonSource reads the same company table as CompanySource and so shares its current row.
    CompanySource = makeSource(this, CompanyTable, "CompanySource");
    CommonSource = makeSource(this, CompanyTable, "CommonSource");
    ContactSource = makeSource(this, ContactQuery, "ContactSource");
    UserSource = makeSource(this, UserTable, "UserSource");
    GroupSource = makeSource(this, GroupTable, "GroupSource");
    CalendarSource = makeSource(this, CalendarTable, "CalendarSource");
    ProjectSource = makeSource(this, ProjectTable, "ProjectSource");
    SubProjectSource = makeSource(this, SubProjectTable, "SubProjectSource");
    ProductSource = makeSource(this, ProductTable, "ProductSource");
    ProductGroupSource = makeSource(this, ProductGroupTable, "ProductGroupSource");
    PackageSource = makeSource(this, PackageTable, "PackageSource");
    NewsSource = makeSource(this, NewsTable, "NewsSource");
    BannerSource = makeSource(this, BannerTable, "BannerSource");
    Assetsource = makeSource(this, AssetTable, "Assetsource");
    // Documentsource shows the document query, DocSource the document table.
    Documentsource = makeSource(this, DocumentQuery, "Documentsource");
    DocSource = makeSource(this, DocumentTable, "DocSource");
    JobSource = makeSource(this, JobQuery, "JobSource");
    ItemsSource = makeSource(this, ItemsQuery, "ItemsSource");
    OrderSource = makeSource(this, OrderTable, "OrderSource");
    OfferSource = makeSource(this, OfferTable, "OfferSource");
    PoSource = makeSource(this, POTable, "PoSource");
    InvoiceSource = makeSource(this, InvoiceTable, "InvoiceSource");
    AccountSource = makeSource(this, AccountTable, "AccountSource");
    EntriesSource = makeSource(this, EntriesTable, "EntriesSource");
    DeviationSource = makeSource(this, DeviationTable, "DeviationSource");
    CertificateSource = makeSource(this, CertificateTable, "CertificateSource");
    KmSource = makeSource(this, KmTable, "KmSource");
    CompanyMiniSource = makeSource(this, CompanyMiniQuery, "CompanyMiniSource");
    ProductCountSource = makeSource(this, ProductCountQuery, "ProductCountSource");
    CalProSource = makeSource(this, CalProQuery, "CalProSource");
    ProductMiniSource = makeSource(this, ProductMiniQuery, "ProductMiniSource");
    ItemStoreSource = makeSource(this, ItemStoreQuery, "ItemStoreSource");

    // Look-up fields (shown value, key, list)
    auto lookup = [](Dataset *ds, const char *name, const char *key, Dataset *list,
                     const char *result, int size = 0) {
        ds->addLookupField(QString::fromLatin1(name), QString::fromLatin1(key), list,
                           QStringLiteral("id"), QString::fromLatin1(result), size);
    };
    lookup(CalendarTable, "calendar_initials", "userid", UserQS, "initials");
    lookup(CalendarTable, "projectnumber", "projectid", ProjectQS, "projectnumber");
    lookup(CalendarTable, "systemnumber", "systemid", SystemQS, "systemnumber");
    lookup(CalendarTable, "ordernumber", "orderid", OrderQS, "ordernumber");
    lookup(CalendarTable, "assetnumber", "assetid", AssetQS, "assetnumber");

    // Item rows look their order number up in the order table itself, 40 characters wide, and
    // their other numbers in the look-up lists.
    lookup(ItemsQuery, "ordernumber", "orderid", OrderTable, "ordernumber", 40);
    lookup(ItemsQuery, "ponumber", "poid", PoQS, "ordernumber");
    lookup(ItemsQuery, "offernumber", "offerid", OfferQS, "ordernumber");
    lookup(ItemsQuery, "invoicenumber", "invoiceid", InvoiceQS, "ordernumber");
    lookup(ItemsQuery, "projectnumber", "projectid", ProjectQS, "projectnumber");
    lookup(ItemsQuery, "systemnumber", "subprojectid", SystemQS, "systemnumber");
    lookup(ItemsQuery, "initials", "user", UserTable, "initials", 5);

    // The four trade heads share the same company and contact look-ups: contact_ex on
    // external_contact, contact_int on userid.
    for (Dataset *head : {OrderTable, OfferTable, POTable, InvoiceTable}) {
        lookup(head, "companyname", "companyid", CompanyQS, "companyname", 80);
        lookup(head, "contact_ex", "external_contact", ContactQS, "realname", 50);
        lookup(head, "contact_int", "userid", UserQS, "realname", 50);
    }
    lookup(OrderTable, "AssetNumber", "assetid", AssetTable, "assetnumber", 25);
    lookup(OrderTable, "projectnumber", "projectid", ProjectQS, "projectnumber");
    lookup(OrderTable, "systemnumber", "systemid", SystemQS, "systemnumber");
    lookup(POTable, "OrderIDnumber", "orderid", OrderTable, "ordernumber");
    lookup(POTable, "ProjectNumber", "projectid", ProjectQS, "projectnumber");
    lookup(POTable, "SystemNumber", "systemid", SystemQS, "systemnumber");

    lookup(EntriesTable, "companyname", "companyid", CompanyQS, "companyname", 63);
    lookup(ProductTable, "product_companyname", "vendor", CompanyQS, "companyname");
    lookup(NewsTable, "news_initials", "author", UserTable, "initials");

    lookup(DeviationTable, "companyname", "companyid", CompanyQS, "companyname", 40);
    lookup(DeviationTable, "vendorname", "vendorid", CompanyQS, "companyname", 40);
    lookup(DeviationTable, "initials", "userid", UserQS, "initials");
    lookup(DeviationTable, "userinitials", "userid", UserQS, "initials");
    lookup(DeviationTable, "maininitials", "mainperson", UserQS, "initials");
    lookup(DeviationTable, "ordernumber", "orderid", OrderQS, "ordernumber");
    lookup(DeviationTable, "ponumber", "poid", PoQS, "ordernumber");
    lookup(DeviationTable, "contactname", "contactid", ContactQS, "realname", 60);
    lookup(DeviationTable, "invoicenumber", "invoiceid", InvoiceTable, "ordernumber");

    lookup(CertificateTable, "companyname", "certcompany", CompanyQS, "companyname", 80);
    lookup(CertificateTable, "ownername", "certowner", UserQS, "realname", 80);
    lookup(CertificateTable, "certifiername", "certifier", CompanyQS, "companyname", 80);

    // Calculated fields of this module's own steps
    AssetTable->addCalculatedField(QStringLiteral("ShortNumber"), FieldType::String, 5);
    AssetTable->setDisplayLabel(QStringLiteral("ShortNumber"), QStringLiteral("-nr."));
    DocumentQuery->addCalculatedField(QStringLiteral("Rev"), FieldType::Memo);
}

// ---------------------------------------------------------------- state and data changes

void TDatabaseModule::connectStateChanges()
{
    // Each listed source's state change is routed to its own signal and to SourceStateChange with
    // the source; a source not listed here sends neither.
    const QList<std::pair<DataSource *, void (TDatabaseModule::*)()>> routes = {
            {AccountSource, &TDatabaseModule::AccountSourceStateChange},
            {Assetsource, &TDatabaseModule::AssetsourceStateChange},
            {BannerSource, &TDatabaseModule::BannerSourceStateChange},
            {CalendarSource, &TDatabaseModule::CalendarSourceStateChange},
            {CertificateSource, &TDatabaseModule::CertificateSourceStateChange},
            {CompanySource, &TDatabaseModule::CompanySourceStateChange},
            {ContactSource, &TDatabaseModule::ContactSourceStateChange},
            {DeviationSource, &TDatabaseModule::DeviationSourceStateChange},
            {Documentsource, &TDatabaseModule::DocumentsourceStateChange},
            {EntriesSource, &TDatabaseModule::EntriesSourceStateChange},
            {InvoiceSource, &TDatabaseModule::InvoiceSourceStateChange},
            {JobSource, &TDatabaseModule::JobSourceStateChange},
            {NewsSource, &TDatabaseModule::NewsSourceStateChange},
            {OfferSource, &TDatabaseModule::OfferSourceStateChange},
            {OrderSource, &TDatabaseModule::OrderSourceStateChange},
            {PoSource, &TDatabaseModule::PoSourceStateChange},
            {ProductGroupSource, &TDatabaseModule::ProductGroupSourceStateChange},
            {ProductSource, &TDatabaseModule::ProductSourceStateChange},
            {ProjectSource, &TDatabaseModule::ProjectSourceStateChange},
            {SubProjectSource, &TDatabaseModule::SubProjectSourceStateChange},
            {UserSource, &TDatabaseModule::UserSourceStateChange},
    };
    for (const auto &route : routes) {
        DataSource *source = route.first;
        const auto signal = route.second;
        // The source's own signal goes out before the general one; capturing the member pointer
        // lets one loop serve every route.
        connect(source, &DataSource::stateChanged, this, [this, source, signal] {
            Q_EMIT(this->*signal)();
            Q_EMIT SourceStateChange(source);
        });
    }
    // After telling the project card, a project filter or an open project follows the row.
    connect(ProjectSource, &DataSource::stateChanged, this, [this] {
        // Connected after the routes, so it runs after ProjectSourceStateChange. An id of 0, from
        // an empty or closed table, turns the following off until the value is set above 0 again.
        const int id = currentId(ProjectTable);
        if (ProjectFilterId > 0)
            ProjectFilterId = id;
        if (CurrentProjectId > 0)
            CurrentProjectId = id;
    });
    // Changes in a project row end in ProjectSourceDataChange, changes in a document row in
    // DocumentsourceDataChangeStep.
    connect(ProjectSource, &DataSource::dataChanged, this,
            [this](const Field &) { ProjectSourceDataChange(); });
    connect(Documentsource, &DataSource::dataChanged, this,
            [this](const Field &) { DocumentsourceDataChangeStep(); });
}

void TDatabaseModule::ProjectSourceDataChange()
{
    // A closing project table leaves the project parts as they are.
    if (!ProjectTable->isActive())
        return;
    // A project with no row or a null id reads its parts with project=0.
    QString id = QStringLiteral("0");
    if (!ProjectTable->isEmpty()) {
        const Field f = ProjectTable->findField(QStringLiteral("id"));
        if (f.isValid() && !f.isNull())
            id = f.asString();
    }
    // For project id 12 the filter reads project=12.
    const QString filter = QStringLiteral("project=") + id;
    // Re-read the parts only when the project really changed, not on every typed letter.
    if (SubProjectTable->filterSql() != filter)
        SubProjectTable->setFilterSql(filter);
    // Opened here on every project row, so without a message, but only for a user who may
    // read project parts, and read-only for one who may not write them.
    if (!SubProjectTable->isActive() && HasReadRight(TableArea(SubProjectTable))) {
        // The read-only state follows the write right each time the parts are opened here.
        SubProjectTable->setReadOnly(!HasWriteRight(TableArea(SubProjectTable)));
        SubProjectTable->open();
    }
}

void TDatabaseModule::DocumentsourceDataChangeStep()
{
    if (!DocumentQuery->isActive())
        return;
    // The general change signal goes out first, then the note's caption, "Notat 57" for document
    // 57, or "Notat " with nothing after it when the query has no rows.
    Q_EMIT DocumentsourceDataChange();
    QString id;
    if (!DocumentQuery->isEmpty())
        id = DocumentQuery->fieldByName(QStringLiteral("id")).asString();
    Q_EMIT DocumentNoteCaptionChange(QStringLiteral("Notat ") + id);
}

// ---------------------------------------------------------------- the steps of this module

void TDatabaseModule::sharedDeleteQuestion(Dataset &)
{
    // Asked only when ConfirmItemDelete is set, with No as the default answer; any answer but Yes
    // stops the delete.
    if (ConfirmItemDelete &&
        !Prompt::askYesNo(QStringLiteral("Vil du slette denne posten?"), false))
        Dataset::abort();
}

// Only a post that wrote its row can have changed what the table and its look-up list show.
// The row just saved stays shown where its change takes it out of the table's filter (an
// order just invoiced on an "open orders" list): its card goes on showing it.
void TDatabaseModule::refreshAfterPost(Dataset &ds)
{
    // When the post wrote nothing, the table is not read again.
    if (ds.postWroteRow())
        ds.refreshKeepingCurrent();
}

// A look-up list is read again once the transaction that wrote its rows has ended: inside it
// the read would hold the list's rows for the transaction's length, and a rollback would leave
// the list showing what was never stored.
void TDatabaseModule::refreshLookupAfterRefresh(Dataset *lookup)
{
    const QSqlDatabase db = lookup->database();
    if (TransactionScope::inTransaction(db)) {
        // A list already waiting for this transaction is queued once, however many refreshes ask
        // for it.
        if (m_lookupsAfterTransaction.contains(lookup))
            return;
        m_lookupsAfterTransaction.append(lookup);
        // The guarded pointers let the step skip a module or list deleted before the transaction
        // ends; the removeAll test skips a list that was read again outside a transaction in the
        // meantime.
        TransactionScope::whenFinished(
                db, [module = QPointer<TDatabaseModule>(this), list = QPointer<Dataset>(lookup)] {
                    if (module && list &&
                        module->m_lookupsAfterTransaction.removeAll(list.data()) > 0 &&
                        list->isActive())
                        list->refresh();
                });
        return;
    }
    // Outside a transaction the list is read at once, and any wait queued for it earlier is
    // dropped so it is not read twice.
    m_lookupsAfterTransaction.removeAll(lookup);
    if (lookup->isActive())
        lookup->refresh();
}

void TDatabaseModule::installHandlers()
{
    // A function rather than a date, so each new row gets the date of the day it is made.
    auto today = [] { return QDate::currentDate(); };

    // Shared delete question (the companies' in their row rules)
    for (Dataset *ds :
         {UserTable,      CalendarTable,    ProjectTable, SubProjectTable,   GroupTable,
          ContactQuery,   BannerTable,      JobQuery,     OrderTable,        AccountTable,
          EntriesTable,   POTable,          OfferTable,   ProductGroupTable, PackageTable,
          DeviationTable, CertificateTable, KmTable,      NewsTable,         DocumentQuery,
          AssetTable})
        setDeleteHandler(ds, [this](Dataset &d) { sharedDeleteQuestion(d); });

    // After a post the main tables read themselves again, after a refresh their look-up list.
    const QList<std::pair<Dataset *, Dataset *>> cascades = {
            {CompanyTable, CompanyQS}, {ContactQuery, ContactQS},   {UserTable, UserQS},
            {ProjectTable, ProjectQS}, {SubProjectTable, SystemQS}, {AssetTable, AssetQS},
            {OrderTable, OrderQS},     {OfferTable, OfferQS},       {POTable, PoQS},
            {InvoiceTable, InvoiceQS},
    };
    // For each main table and its look-up list: a post reads the table again, a delete finishes
    // the row write and then refreshes the list, and a refresh of the table refreshes the list.
    for (const auto &c : cascades) {
        Dataset *list = c.second;
        c.first->setHandler(Dataset::AfterPost, [this](Dataset &d) { refreshAfterPost(d); });
        // A deleted row leaves the pick lists that offer it, once the transaction its checks
        // opened (a company's) has stored the delete.
        c.first->setHandler(Dataset::AfterDelete, [this, list](Dataset &d) {
            finishRowWrite(d, true);
            refreshLookupAfterRefresh(list);
        });
        // While LogonInProgress is set, a refresh of the users table leaves UserQS alone;
        // LogonLookupSteps reads that list itself.
        if (list == UserQS) {
            c.first->setHandler(Dataset::AfterRefresh, [this, list](Dataset &) {
                if (!LogonInProgress)
                    refreshLookupAfterRefresh(list);
            });
        } else {
            c.first->setHandler(Dataset::AfterRefresh,
                                [this, list](Dataset &) { refreshLookupAfterRefresh(list); });
        }
    }

    // New-record defaults
    CompanyTable->setHandler(Dataset::OnNewRecord, [](Dataset &ds) {
        setOwner(ds);
        // 578 is the same numeric country code that CountryShowCode starts with; news, banners and
        // documents get it too.
        field(ds, "country").setAsInteger(578);
    });
    ContactQuery->setHandler(Dataset::OnNewRecord, [](Dataset &ds) {
        setOwner(ds);
        // A new contact belongs to the company chosen last, or to none when CurrentCompanyId is 0.
        field(ds, "companyid").setAsInteger(CurrentCompanyId);
    });
    UserTable->setHandler(Dataset::OnNewRecord, [](Dataset &ds) {
        setOwner(ds);
        field(ds, "activ").setAsInteger(1);
        // A new user is active and gets default group 100.
        field(ds, "defaultgroup").setAsInteger(100);
    });
    GroupTable->setHandler(Dataset::OnNewRecord, [](Dataset &ds) { setOwner(ds); });
    ProjectTable->setHandler(Dataset::OnNewRecord, [today](Dataset &ds) {
        setOwner(ds);
        // A new project runs from today for 90 days, with status 10 (running), the logged-on user
        // as internal contact and that user's department.
        field(ds, "startdate").setAsDate(today());
        field(ds, "enddate").setAsDate(today().addDays(90));
        field(ds, "projectstatus").setAsInteger(10);
        field(ds, "internalcontact").setAsInteger(CurrentUserId);
        field(ds, "department").setAsString(UserDepartment);
    });
    SubProjectTable->setHandler(Dataset::OnNewRecord, [this](Dataset &ds) {
        // A new part belongs to the current project row, or to 0 when the project table has no
        // row; in that case it takes no status or dates from it.
        field(ds, "project").setAsInteger(currentId(ProjectTable));
        setOwner(ds);
        if (ProjectTable->isActive() && !ProjectTable->isEmpty()) {
            field(ds, "systemstatus").setValue(field(*ProjectTable, "projectstatus").value());
            field(ds, "startdate").setValue(field(*ProjectTable, "startdate").value());
            field(ds, "enddate").setValue(field(*ProjectTable, "enddate").value());
        }
    });
    ProductGroupTable->setHandler(Dataset::OnNewRecord, [](Dataset &ds) {
        setOwner(ds);
        field(ds, "user_favorite").setAsInteger(0);
    });
    PackageTable->setHandler(Dataset::OnNewRecord, [](Dataset &ds) {
        // Package rows belong to the product in CurrentPackageId.
        field(ds, "productid").setAsInteger(CurrentPackageId);
    });
    NewsTable->setHandler(Dataset::OnNewRecord, [today](Dataset &ds) {
        setOwner(ds);
        field(ds, "newsdate").setAsDate(today());
        field(ds, "author").setAsInteger(CurrentUserId);
        field(ds, "status").setAsInteger(1);
        field(ds, "countrycode").setAsInteger(578);
    });
    BannerTable->setHandler(Dataset::OnNewRecord, [](Dataset &ds) {
        setOwner(ds);
        field(ds, "countrycode").setAsInteger(578);
    });
    AssetTable->setHandler(Dataset::OnNewRecord, [](Dataset &ds) {
        setOwner(ds);
        field(ds, "status").setAsInteger(2);
    });
    AccountTable->setHandler(Dataset::OnNewRecord, [](Dataset &ds) {
        setOwner(ds);
        field(ds, "bankaccount").setAsInteger(0);
        field(ds, "projectid").setAsInteger(CurrentProjectId);
    });
    DocumentQuery->setHandler(Dataset::OnNewRecord, [today](Dataset &ds) {
        field(ds, "document_created").setAsDate(today());
        setOwner(ds);
        field(ds, "dataincluded").setAsInteger(0);
        // object_tag 0 is the detailed type DocumentDetailType gives when no extension matches.
        field(ds, "object_tag").setAsInteger(0);
        // Above 0, ProjectFilterId puts the new document in the filtered project.
        if (ProjectFilterId > 0)
            field(ds, "projectid").setAsInteger(ProjectFilterId);
        field(ds, "countrycode").setAsInteger(578);
    });
    JobQuery->setHandler(Dataset::OnNewRecord, [](Dataset &ds) {
        setOwner(ds);
        field(ds, "allday").setAsInteger(0);
        field(ds, "outdoor").setAsInteger(0);
        field(ds, "userid").setAsInteger(CurrentUserId);
    });
    OrderTable->setHandler(Dataset::OnNewRecord, [today](Dataset &ds) {
        setOwner(ds);
        field(ds, "orderdate").setAsDate(today());
        field(ds, "userid").setAsInteger(CurrentUserId);
        // The starting status texts of orders, offers and purchases are among the texts the open
        // filters compare exactly.
        field(ds, "status").setAsString(QStringLiteral("Ikke startet"));
        // A number proposed from LastOrderNumber: 41 gives 42.
        field(ds, "ordernumber").setAsInteger(LastOrderNumber + 1);
        field(ds, "department")
                .setAsString(OrderDepartmentFilter.isEmpty() ? UserDepartment
                                                             : OrderDepartmentFilter);
        field(ds, "vatcode").setAsInteger(0);
        field(ds, "external_contact").setAsInteger(0);
        if (ProjectFilterId > 0)
            field(ds, "projectid").setAsInteger(ProjectFilterId);
        field(ds, "object_tag").setAsInteger(0);
    });
    OfferTable->setHandler(Dataset::OnNewRecord, [today](Dataset &ds) {
        setOwner(ds);
        field(ds, "orderdate").setAsDate(today());
        field(ds, "userid").setAsInteger(CurrentUserId);
        field(ds, "status").setAsString(QStringLiteral("Ikke utsendt"));
        field(ds, "ordernumber").setAsInteger(LastOfferNumber + 1);
        field(ds, "department").setAsString(UserDepartment);
        field(ds, "vatcode").setAsInteger(0);
        field(ds, "external_contact").setAsInteger(0);
        if (ProjectFilterId > 0)
            field(ds, "projectid").setAsInteger(ProjectFilterId);
        field(ds, "object_tag").setAsInteger(0);
    });
    POTable->setHandler(Dataset::OnNewRecord, [today](Dataset &ds) {
        setOwner(ds);
        field(ds, "orderdate").setAsDate(today());
        field(ds, "userid").setAsInteger(CurrentUserId);
        field(ds, "status").setAsString(QStringLiteral("Ikke bestilt"));
        field(ds, "ordernumber").setAsInteger(LastPONumber + 1);
        field(ds, "department")
                .setAsString(PODepartmentFilter.isEmpty() ? UserDepartment : PODepartmentFilter);
        field(ds, "vatcode").setAsInteger(0);
        // The purchase is delivered to the business's own address from the settings: name, postal
        // address and street address on one line each, then postal code and place together on the
        // last line, joined with CR LF.
        const QString address = RegReadString(QStringLiteral("Firma_Navn")) +
                QStringLiteral("\r\n") + RegReadString(QStringLiteral("Firma_PostAdresse")) +
                QStringLiteral("\r\n") + RegReadString(QStringLiteral("Firma_GateAdresse")) +
                QStringLiteral("\r\n") + RegReadString(QStringLiteral("Firma_PostNr")) +
                QLatin1Char(' ') + RegReadString(QStringLiteral("Firma_PostSted"));
        // The address column is written as UTF-8 bytes.
        field(ds, "deliveryaddress").setAsBytes(address.toUtf8());
        if (ProjectFilterId > 0)
            field(ds, "projectid").setAsInteger(ProjectFilterId);
        field(ds, "object_tag").setAsInteger(0);
    });
    DeviationTable->setHandler(Dataset::OnNewRecord, [today](Dataset &ds) {
        field(ds, "userid").setAsInteger(CurrentUserId);
        // A new deviation is Registered (1), dated today and tied to the user through userid,
        // without the owner columns setOwner fills.
        field(ds, "status").setAsInteger(1);
        field(ds, "deviationdate").setAsDate(today());
    });
    CertificateTable->setHandler(Dataset::OnNewRecord,
                                 [](Dataset &ds) { field(ds, "usertag").setAsInteger(0); });

    // Before-post steps
    PackageTable->setHandler(Dataset::BeforePost, [](Dataset &ds) {
        // The stored total is worked out on every post: 3 items at cost 12.5 give 37.5.
        field(ds, "sumcost")
                .setAsFloat(field(ds, "itemcount").asFloat() * field(ds, "cost").asFloat());
    });
    // users.ssid is kept scrambled in the database and edited in plain text.
    auto unscramble = [](Dataset &ds) {
        // Once an edit or insert begins, the stored scrambled text is turned into plain text for
        // editing; before the post it is scrambled again. A null ssid is left as it is both ways.
        Field ssid = field(ds, "ssid");
        if (!ssid.isNull())
            ssid.setAsString(UnscramblePassword(ssid.asString()));
    };
    UserTable->setHandler(Dataset::AfterEdit, unscramble);
    UserTable->setHandler(Dataset::AfterInsert, unscramble);
    UserTable->setHandler(Dataset::BeforePost, [](Dataset &ds) {
        Field ssid = field(ds, "ssid");
        if (!ssid.isNull())
            ssid.setAsString(ScramblePassword(ssid.asString()));
    });

    // Calculated fields of this module
    AssetTable->setHandler(Dataset::OnCalcFields, [](Dataset &ds) {
        const QString number = field(ds, "assetnumber").asString();
        QString shortNumber;
        // Asset numbers of at least four characters that start with "+" show what follows their
        // first "-": "+A1-7" gives "7", and a number without "-" gives the empty text.
        if (number.size() >= 4 && number.startsWith(QLatin1Char('+'))) {
            const int dash = number.indexOf(QLatin1Char('-'));
            if (dash >= 0)
                shortNumber = number.mid(dash + 1);
        }
        field(ds, "ShortNumber").setAsString(shortNumber);
    });
    DocumentQuery->setHandler(Dataset::OnCalcFields, [](Dataset &ds) {
        // Rev repeats the document_info column.
        field(ds, "Rev").setAsString(field(ds, "document_info").asString());
    });
}

// ---------------------------------------------------------------- log-on steps

QList<TDatabaseModule::LookupStep> TDatabaseModule::LogonLookupSteps() const
{
    // Read in this order during the log-on, each with the progress text shown while it loads.
    return {
            {CompanyQS, QStringLiteral("Henter firmaer for oppslag...")},
            {ContactQS, QStringLiteral("Henter kontakter for oppslag...")},
            {UserQS, QStringLiteral("Henter brukerer for oppslag...")},
            {ProjectQS, QStringLiteral("Henter prosjekt for oppslag...")},
            {SystemQS, QStringLiteral("Henter system for oppslag...")},
            {OfferQS, QStringLiteral("Henter tilbud for oppslag...")},
            {OrderQS, QStringLiteral("Henter ordre for oppslag...")},
            {PoQS, QStringLiteral("Henter innkjøp for oppslag...")},
            {InvoiceQS, QStringLiteral("Henter faktura for oppslag...")},
            {AssetQS, QStringLiteral("Henter utstyr for oppslag...")},
    };
}

QList<TDatabaseModule::OpenStep> TDatabaseModule::LogonOpenSteps()
{
    // A table step gets the dataset's right area and the name "NO_" plus its table name; its
    // second member is false for tables and true for queries.
    auto table = [](Dataset *ds, std::function<void()> prepare = {}) {
        return OpenStep {ds, false, TableArea(ds), QStringLiteral("NO_") + ds->tableName(),
                         std::move(prepare)};
    };
    // A query step takes its area and name from the given text instead.
    auto query = [](Dataset *ds, const QString &name, std::function<void()> prepare = {}) {
        return OpenStep {ds, true, name, QStringLiteral("NO_") + name, std::move(prepare)};
    };
    // The order of the log-on: the prepare steps rebuild the contact and document SQL from the
    // current query parts, call SetCalendarFilter with an empty text, set the entries' date
    // filter, and decide the document blob mode just before the assets open.
    return {
            table(UserTable),
            table(GroupTable),
            table(CompanyTable),
            query(ContactQuery, QStringLiteral("contact"),
                  [this] {
                      // Built without a where part, so all contacts are read with their company
                      // name joined in.
                      ContactQuery->setSql(SelectBuilder(ContactFields, QStringLiteral("contact"),
                                                         ContactJoinTable, ContactJoinOn, QString(),
                                                         QString(), ContactOrderBy));
                  }),
            table(CalendarTable, [this] { SetCalendarFilter(QString()); }),
            table(ProductTable),
            table(ProductGroupTable),
            table(PackageTable),
            table(ProjectTable),
            table(SubProjectTable),
            table(NewsTable),
            query(DocumentQuery, QStringLiteral("document"),
                  [this] {
                      // The where part comes from DocumentAccessWhere with an empty extra text.
                      DocumentQuery->setSql(SelectBuilder(
                              DocumentFields, QStringLiteral("document"), DocumentJoinTable,
                              DocumentJoinOn, DocumentAccessWhere(QString()), QString(),
                              DocumentOrderBy));
                  }),
            table(AssetTable, [this] { ApplyDocumentBlobMode(); }),
            table(BannerTable),
            query(JobQuery, QStringLiteral("jobs")),
            query(ItemsQuery, QStringLiteral("items")),
            table(OrderTable),
            table(AccountTable),
            table(EntriesTable, [this] { EntriesTable->setFilterSql(EntryDateFilter); }),
            table(POTable),
            table(OfferTable),
            table(InvoiceTable),
    };
}

QString TDatabaseModule::TableArea(const Dataset *table)
{
    // Only the product dataset is ever pointed at a location's table, and only after the
    // name was checked; a setting naming some other table gives it no product rights.
    if (table->objectName() == QLatin1String("ProductTable"))
        return QStringLiteral("product");
    // Every other dataset's area is its table name, such as "calendar".
    return table->tableName();
}

void TDatabaseModule::ApplyDocumentBlobMode()
{
    // Asked of the schema, not of the table: the log-on asks it of every user, also one who
    // may not read the documents.
    SqlQuery q(MyConnection);
    // True when the schema has no document_data column in the document table, or when the question
    // fails; documents are then read through document_blob.
    DocumentBlobMode =
            !(q.exec(QStringLiteral("SELECT 1 FROM information_schema.COLUMNS WHERE "
                                    "TABLE_SCHEMA=DATABASE() AND TABLE_NAME='document' AND "
                                    "COLUMN_NAME='document_data'")) &&
              q.next());
    // Closed before its table name changes, and left closed.
    DocumentTable->close();
    DocumentTable->setTableName(DocumentBlobMode ? QStringLiteral("document_blob")
                                                 : QStringLiteral("document"));
    // The mode is saved in the settings under AutoDocument_BlobFile.
    RegWriteBool(QStringLiteral("AutoDocument_BlobFile"), DocumentBlobMode);
}

bool TDatabaseModule::SetProductTableName(const QString &tableName)
{
    // A name IsStockLocationTable rejects gives false and leaves the product table as it was.
    if (!IsStockLocationTable(tableName))
        return false;
    // Asking for the name already in use keeps the table open with its hint.
    if (ProductTable->tableName() == tableName)
        return true;
    // The table is left closed on its new name, for the caller to open again.
    ProductTable->close();
    ProductTable->setTableName(tableName);
    // A hint set for a filter named an index of the table before.
    SetTableHint(ProductTable, QString(), QString());
    return true;
}
