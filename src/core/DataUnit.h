#pragma once

#include "core/AccessRights.h"
#include "platform/Result.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QObject>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

#include <functional>
#include <map>
#include <memory>
#include <utility>

class Dataset;
class DataSource;

// ---------------------------------------------------------------- state of the unit
// Shared by every window on the one user-interface thread. ResetDataUnitState() gives them
// their start values again.

// Numbering of new documents: the number of the newest row, read before an insert; the
// switches let routines that insert documents themselves skip the step.
extern int LastOrderNumber;
extern int LastOfferNumber;
extern int LastPONumber;
extern int LastInvoiceNumber;
extern bool NoOrderNumbering;
extern bool NoOfferNumbering;
extern bool NoPONumbering;
extern bool NoInvoiceNumbering;

extern QString OrderDepartmentFilter; // the order list's department box
extern QString PODepartmentFilter; // the purchase list's department box
extern bool ConfirmItemDelete; // ask before every delete through the module

// Products and item lines
extern QString NewProductUnit;
extern QString NewProductGroup;
extern double NewProductAddPercent;
extern int NewProductVendor;
extern double ProductPriceBeforeEdit;
extern double ProductRealCostBeforeEdit;
extern int DefaultVatCode;
extern int NewItemsUserTag; // the open cash-register sale, 0 when none
extern QString CurrentItemMark;

// Accounting entries
extern QDate LastEntryDate;
extern int NextEntryNo;

// The records open in cards (0 = none) and the project that lists are limited to.
extern int CurrentProjectId;
extern int CurrentSubProjectId;
extern int CurrentAssetId;
extern int CurrentCompanyId;
extern int CurrentPackageId;
extern int CurrentEntryId;
extern int CurrentCalendarId;
extern int CurrentOrderId;
extern int CurrentOfferId;
extern int CurrentPOId;
extern int CurrentInvoiceId;
extern int CurrentDeviationId;
extern int CurrentNewsId;
extern int CurrentBannerId;
extern int ProjectFilterId;
// A window that set one of the ids above gives it back when it closes, only while the id is
// still the one that window set: another window showing a record of its own keeps its id.
inline void ReleaseCurrentId(int &currentId, int setByWindow)
{
    if (currentId == setByWindow)
        currentId = 0;
}

// The last-opened records of the "Sist åpnet" window (section "LastRecords"); the product,
// project and sub-project ids are only kept there and written back.
extern int LastOrderId;
extern int LastPOId;
extern int LastOfferId;
extern int LastInvoiceId;
extern int LastContactId;
extern int LastCompanyId;
extern int LastCalendarId;
extern int LastAssetId;
extern int LastDocumentId;
extern int LastMemoId;
extern int LastProductId;
extern int LastProjectId;
extern int LastSubProjectId;

// Calendar view switches (SetCalendarFilter): those of the calendar list that last put its
// filter on CalendarTable, or of the opener about to show one.
extern bool CalendarShowToDo;
extern bool CalendarShowHours;
extern bool CalendarOnlyMine;
extern bool CalendarUserFilter;
extern bool CalendarStatusFilter;
extern bool CalendarShowDone;
extern bool CalendarReadFilter;
extern bool CalendarShowRead;
extern QString CalendarExtraWhere;

// One calendar list's own values of the switches above: each list keeps its own and hands
// them to the module when it puts its filter on CalendarTable.
struct CalendarSwitches
{
    bool showToDo = false;
    bool showHours = false;
    bool onlyMine = false;
    bool userFilter = false;
    bool statusFilter = false;
    bool showDone = false;
    bool readFilter = false;
    bool showRead = false;
    QString extraWhere;
    // The period of a list of registrations (showHours): PeriodFrom and PeriodTo.
    QString periodFrom;
    QString periodTo;
    // The module's switches and the program's period now (as an opener set them).
    static CalendarSwitches current();
    // These become the module's switches (and, for registrations, the program's period).
    void makeCurrent() const;
};

// Parts of the four shared queries (set them right before the matching Reopen... call).
extern QString ItemsFields;
extern QString ItemsJoinTable;
extern QString ItemsJoinOn;
extern QString ItemsWhere;
extern QString ItemsExtraWhere;
extern QString ItemsOrderBy;
extern bool ItemsOwnOnly;
extern QString ContactFields;
extern QString ContactJoinTable;
extern QString ContactJoinOn;
extern QString ContactWhere;
extern QString ContactExtraWhere;
extern QString ContactOrderBy;
extern QString JobFields;
extern QString JobJoinTable;
extern QString JobJoinOn;
extern QString JobWhere;
extern QString JobExtraWhere;
extern QString JobOrderBy;
extern QString DocumentFields;
extern QString DocumentJoinTable;
extern QString DocumentJoinOn;
extern QString DocumentWhere;
extern QString DocumentExtraWhere;
extern QString DocumentOrderBy;
extern QString QueryHint; // used by the next SelectBuilder call only

// Trade documents: set by the total routines when the counted lines carry a discount (the
// item print layouts print "Rabatt" only then); the print layouts know it as
// DocumentHasDiscount.
extern bool ItemsHaveDiscount;
extern bool &DocumentHasDiscount;
// Set when every line of a document was cut to the item clip file, cleared by pasting.
extern bool ItemsCutToClipFile;
// True while the parts of a package are added: a part that is a package itself is then added
// as one line without asking.
extern bool PackageExpansionActive;

void ResetDataUnitState();

// ---------------------------------------------------------------- tables and texts

// The 25 table names (the last "unknown") and their Norwegian names, in one order.
extern const QStringList TableNames;
extern const QStringList TableDisplayNames;
// The position 0 to 23 of the name in TableNames (exact, with case), 24 when not there.
int TableNameIndex(const QString &name);
// The Norwegian name a message gives a table (or rights area): its display name; the product
// table of the current stock location and the documents' data table by the rows they hold,
// "km" as its list; any other table by its own name.
QString TableCaption(const QString &table);

// "SELECT list FROM table", the one-shot QueryHint, " LEFT JOIN ... ON ...", the where clause
// (dropped when it ends in "=": an id was never filled in), the extra condition and the order.
QString SelectBuilder(const QString &selectList, const QString &table, const QString &joinTable,
                      const QString &joinOn, const QString &where, const QString &extra,
                      const QString &orderBy);
// Whether the document list shows its sort panel (a type switch is on) or its access panel.
bool AnyDocumentTypeShown();
bool AnyDocumentAccessShown();

// The VAT codes 0 to 4 and their rates; any other code counts as code 0.
enum VatCode : int { VatCode0 = 0, VatCode1 = 1, VatCode2 = 2, VatCode3 = 3, VatCode4 = 4 };
double VatPercent(int vatCode);

// The due date of a document dated dateText ("dd.mm.yyyy") under a payment term text:
// "Kontant" and "Omgående" the same day, "7 dager" and "14 dager" that many days on, any
// other text the same day. An empty term is reported and gives the same day. A date text
// that is no date throws ConvertError.
QDate CalcDueDate(const QString &dateText, const QString &paymentTerm);

// The split of a calendar entry into normal, 50 % and 100 % hours by the working-day
// settings ("Arbeid_ArbeidsTidStart", "Arbeid_ArbeidsTidSlutt", breaks "Arbeid_PauseTid1..4"
// with "Arbeid_PauseLengd1..4" minutes), each rounded to 2 decimals.
struct CalendarHours
{
    double normal = 0;
    double overtime50 = 0;
    double overtime100 = 0;
};
CalendarHours SplitCalendarHours(const QDateTime &from, const QDateTime &to);

// The four kinds of trade document (offer, customer order, purchase order, invoice).
enum class TradeKind { Offer, Order, PO, Invoice };

// Calls from the trade routines to windows, installed by the UI; unset until the window
// exists (the routine then shows Prompt::notAvailableYet() where a window was due).
// The product card on the current row of ProductTable (after a product is pasted).
extern std::function<void()> ShowProductCardHook;
// The hours of the order shown on the order card were summed again.
extern std::function<void()> OrderHoursChangedHook;

// ---- cards shown by the conversions (DataUnitConversions.cpp)
// Called once the new document or entry is committed, with its id; each dataset stands on
// the new row. Unset until the card exists: the routine then shows
// Prompt::notAvailableYet() and the current-document ids stay as they were.
// TOrderDataForm on the order made from an offer.
extern std::function<void(int orderId)> ShowOrderCardHook;
// ShowPOForm, modeless, on the purchase order made from an offer.
extern std::function<void(int poId)> ShowPOCardHook;
// ShowEntryForm, modal, on the entry that booked an invoice.
extern std::function<void(int entryId)> ShowEntryCardHook;

// "[" + tag + "=" ... "]" inside a text: the value up to the closing bracket, empty when the
// tag is not there (case-sensitive) or nothing closes it.
QString GetTagValue(const QString &tag, const QString &source);
// " AND (projectid=<ProjectFilterId>)" while lists are limited to a project, else empty.
QString ProjectFilterClause();
// The clip files in the temporary folder: "items.csv", "product.csv" and "orders.txt".
QString ItemsClipFilePath();
QString ProductClipFilePath();
QString OrderHeaderClipFilePath();

// Whether the ExecuteSQL statement may appear in the log.
enum class SqlLogging { Logged, Secret };

// The server lock under which the new numbers of one table are handed out (named after the
// database and the table, so businesses on one server do not wait for each other). The data
// module takes it for new orders, offers, purchase orders, invoices and entries from their
// check of the number until the row is written; a routine that hands out numbers itself (the
// sale numbers of the cash register) takes it around reading the highest number and writing
// its first row. Released when the object goes.
// How long a save waits for another workstation to finish its number (seconds).
extern int NumberLockTimeoutSeconds;

class NumberLock
{
public:
    NumberLock(const QSqlDatabase &db, const QString &table, int timeoutSeconds);
    ~NumberLock();
    NumberLock(const NumberLock &) = delete;
    NumberLock &operator=(const NumberLock &) = delete;
    bool isHeld() const { return m_held; }
    QString error() const { return m_error; } // the server's error when it was not obtained
    // The lock was not obtained because the connection is gone and could not be restored
    // (rather than because another workstation holds it).
    bool connectionLost() const { return m_lost; }
    void release();
    static QString lockName(const QSqlDatabase &db, const QString &table);

private:
    QSqlDatabase m_db;
    QString m_name;
    bool m_held = false;
    bool m_lost = false;
    QString m_error;
};

// ---------------------------------------------------------------- the data module

// The single home of the business datasets. Create it on an open business connection; it
// opens nothing itself (the log-on opens the datasets, windows use TableOpen and the
// Reopen... routines). Cards do not call it for their buttons: they connect to the
// ...StateChange signal of their data source and update their buttons there.
class TDatabaseModule : public QObject
{
    Q_OBJECT
    Q_MOC_INCLUDE("platform/Dataset.h")
public:
    explicit TDatabaseModule(const QSqlDatabase &connection, QObject *parent = nullptr);
    ~TDatabaseModule() override;

    // Points every dataset at another connection (a new log-on); closes them first.
    void setConnection(const QSqlDatabase &connection);
    // The log-on of the program's start, run right after the module is made: the log-on
    // window shown modally, or the automatic log-on with "autologon"; then the calendar's
    // hour format of the settings in force. (Tests make the module without it.)
    void DataModuleCreate();
    QSqlDatabase MyConnection;

    // Business datasets
    Dataset *CompanyTable = nullptr;
    Dataset *ContactQuery = nullptr;
    Dataset *UserTable = nullptr;
    Dataset *GroupTable = nullptr;
    Dataset *CalendarTable = nullptr;
    Dataset *ProjectTable = nullptr;
    Dataset *SubProjectTable = nullptr;
    Dataset *ProductTable = nullptr;
    Dataset *ProductGroupTable = nullptr;
    Dataset *PackageTable = nullptr;
    Dataset *NewsTable = nullptr;
    Dataset *BannerTable = nullptr;
    Dataset *AssetTable = nullptr;
    Dataset *DocumentQuery = nullptr;
    Dataset *DocumentTable = nullptr;
    Dataset *JobQuery = nullptr;
    Dataset *ItemsQuery = nullptr;
    Dataset *ItemsQuery2 = nullptr;
    Dataset *OrderTable = nullptr;
    Dataset *OfferTable = nullptr;
    Dataset *POTable = nullptr;
    Dataset *InvoiceTable = nullptr;
    Dataset *AccountTable = nullptr;
    Dataset *EntriesTable = nullptr;
    Dataset *DeviationTable = nullptr;
    Dataset *CertificateTable = nullptr;
    Dataset *KmTable = nullptr;

    // Their data sources
    DataSource *CompanySource = nullptr;
    DataSource *CommonSource = nullptr;
    DataSource *ContactSource = nullptr;
    DataSource *UserSource = nullptr;
    DataSource *GroupSource = nullptr;
    DataSource *CalendarSource = nullptr;
    DataSource *ProjectSource = nullptr;
    DataSource *SubProjectSource = nullptr;
    DataSource *ProductSource = nullptr;
    DataSource *ProductGroupSource = nullptr;
    DataSource *PackageSource = nullptr;
    DataSource *NewsSource = nullptr;
    DataSource *BannerSource = nullptr;
    DataSource *Assetsource = nullptr;
    DataSource *Documentsource = nullptr;
    DataSource *DocSource = nullptr;
    DataSource *JobSource = nullptr;
    DataSource *ItemsSource = nullptr;
    DataSource *OrderSource = nullptr;
    DataSource *OfferSource = nullptr;
    DataSource *PoSource = nullptr;
    DataSource *InvoiceSource = nullptr;
    DataSource *AccountSource = nullptr;
    DataSource *EntriesSource = nullptr;
    DataSource *DeviationSource = nullptr;
    DataSource *CertificateSource = nullptr;
    DataSource *KmSource = nullptr;

    // Look-up lists, in the order the log-on opens them, and their data sources
    Dataset *CompanyQS = nullptr;
    Dataset *ContactQS = nullptr;
    Dataset *UserQS = nullptr;
    Dataset *ProjectQS = nullptr;
    Dataset *SystemQS = nullptr;
    Dataset *OfferQS = nullptr;
    Dataset *OrderQS = nullptr;
    Dataset *PoQS = nullptr;
    Dataset *InvoiceQS = nullptr;
    Dataset *AssetQS = nullptr;
    DataSource *CompanySS = nullptr;
    DataSource *ContactSS = nullptr;
    DataSource *UserSS = nullptr;
    DataSource *ProjectSS = nullptr;
    DataSource *SystemSS = nullptr;
    DataSource *OrderSS = nullptr;
    DataSource *OfferSS = nullptr;
    DataSource *InvoiceSS = nullptr;
    DataSource *PoSS = nullptr;
    DataSource *AssetSS = nullptr;

    // Queries whose SQL the using windows set before opening
    Dataset *CompanyMiniQuery = nullptr;
    DataSource *CompanyMiniSource = nullptr;
    Dataset *ProductCountQuery = nullptr;
    DataSource *ProductCountSource = nullptr;
    Dataset *CalProQuery = nullptr;
    DataSource *CalProSource = nullptr;
    Dataset *ProductMiniQuery = nullptr;
    DataSource *ProductMiniSource = nullptr;
    Dataset *ItemStoreQuery = nullptr;
    DataSource *ItemStoreSource = nullptr;
    Dataset *ListQuery = nullptr;
    Dataset *ThumbQuery = nullptr;

    // ---- the log-on's per-dataset steps (the log-on window runs them in this order)
    struct LookupStep
    {
        Dataset *query;
        QString label; // "Henter firmaer for oppslag..."
    };
    QList<LookupStep> LogonLookupSteps() const;
    struct OpenStep
    {
        Dataset *dataset;
        bool isQuery; // opened by OpenLogonQuery, else OpenLogonTable
        QString area; // the rights area (TableArea of a table, the query's name)
        QString skipKey; // the switch of section "RAVLO_SQL" that keeps it closed: "NO_" + name
        std::function<void()> prepare; // run before the step when set (filters, SQL)
    };
    QList<OpenStep> LogonOpenSteps();
    // The rights area of a table: its name, or "product" for the table ProductTable has open
    // (a checked stock-location table).
    static QString TableArea(const Dataset *table);
    // Whether table document lacks its data column: then DocumentTable works on
    // "document_blob". Sets DocumentBlobMode and writes "AutoDocument_BlobFile".
    void ApplyDocumentBlobMode();
    // Points ProductTable at another stock-location table (closed first). The name must pass
    // IsStockLocationTable; false (nothing changes) otherwise.
    bool SetProductTableName(const QString &tableName);
    // Whether a name (from settings, the location picker or the copy lists) may stand for a
    // stock location's table: "product", or a plain identifier naming an existing table that
    // has every column of product and is no other business table.
    bool IsStockLocationTable(const QString &tableName);
    // One table as an SQL script (no header comment) that the mariadb client restores: the
    // table dropped and created again, then its rows. Written whole or not at all.
    Result TableDump(const QString &tableName, const QString &fileName);

    // ---- what the windows show of the shared datasets, through the program's own state changes
    // The datasets the windows show: the tables TableOpen opens and the shared queries, each
    // with its rights area.
    QList<std::pair<Dataset *, QString>> SharedTables() const;
    QList<std::pair<Dataset *, QString>> SharedQueries() const;
    // What one shared dataset shows: the table it reads (a stock location), its filter and
    // order, the parts a shared query is built from (and the calendar's extra condition, from
    // which its filter follows), and the id of its row.
    struct SharedView
    {
        Dataset *dataset = nullptr;
        QString area;
        bool active = false;
        QString table;
        QString filter;
        QString order;
        QStringList parts;
        QVariant row;
        // How the filter and the selection part were worked out by the windows that set them
        // (Dataset::workOut): put back, they are worked out again for the user logged on then.
        std::function<QString()> filterWorkOut;
        std::function<QString()> selectionWorkOut;
    };
    QList<SharedView> NoteSharedViews(const QList<Dataset *> &only = {}) const;
    // Each back as noted after a state change re-read or re-filtered it, read again: the
    // query parts and the filter as before, one that stood open and was closed by the change
    // opened again where the user may read it (one closed before is closed again), the
    // read-only flag by the user's write right, and the row by its id, held whether or not the
    // filter selects it (Dataset::holdRow; not on another location's table). The datasets
    // that could not be put back on their rows (the row gone, out of the user's reach, or the
    // table no longer readable) are answered, and the cards showing them told (SharedRowsGone).
    QList<Dataset *> PutBackSharedViews(const QList<SharedView> &views);
    // The parts a shared query of the module is built from as they stand (empty for a dataset
    // built from none), and the query built again from parts noted so: what a window that
    // owns its view of the query puts back when another window has built it from others.
    QStringList SharedQueryParts(const Dataset *query) const;
    // Without read, the parts are only set, for a read the caller makes next.
    void PutSharedQueryParts(Dataset *query, const QStringList &parts, bool read = true);
    // Parts noted so (those standing now when none were) with their selection replaced by
    // where: a window whose rows follow from a row of its own (a card's lines from its head).
    QStringList SharedQueryPartsWhere(const Dataset *query, QStringList parts,
                                      const QString &where) const;
    // For work that re-filters or re-reads shared datasets for itself: what they show is
    // noted while this lives and put back (PutBackSharedViews) when it goes.
    class ViewsKept
    {
    public:
        ViewsKept(TDatabaseModule &module, const QList<Dataset *> &datasets)
            : m_module(module), m_views(module.NoteSharedViews(datasets))
        { }
        ~ViewsKept() { m_module.PutBackSharedViews(m_views); }
        ViewsKept(const ViewsKept &) = delete;
        ViewsKept &operator=(const ViewsKept &) = delete;

    private:
        TDatabaseModule &m_module;
        QList<SharedView> m_views;
    };
    // The one way a state change of the program re-reads or re-filters the shared datasets
    // (a change of user, "Kjør SQL fra fil", the version-4 import, a change of stock
    // location): what each shows is noted, change runs, every dataset is read again for the
    // user logged on now (ReopenDatasetsForUser's work) and each is put back as noted. With
    // only given, just those datasets are noted, read again and put back (a change that
    // touches no other). A card whose row could not be put back hears of it (SharedRowsGone).
    void ReadSharedAgain(const std::function<void()> &change = {},
                         const QList<Dataset *> &only = {});
    // Its second half, for a change that notes the views itself before it begins (the change
    // of user reads the new user's row through the user table, which then shows the new
    // user's group).
    void ReadNotedAgain(const QList<SharedView> &views);
    // A change that leaves the cards on a dataset no row of theirs to show (the product table
    // on another stock location): each closes, with one box of the message for them all.
    void CloseSharedCards(Dataset *dataset, const QString &message);
    // A write for the document of kind and id was refused because its head row is gone
    // (deleted at another workstation), and that refusal tells the user so. Once control is
    // back in the event loop the head is read again keeping its row, and the cards on it
    // leave the row gone as they do after any read that finds it gone, with no message of
    // their own: the refusal is the one box.
    void DocumentGone(TradeKind kind, int id);

    // ---- table access and SQL
    // Opens, reopens or refreshes a table of the module after checking the read right on its
    // area; read-only without the write right. Never throws; refusals and failures are logged
    // and (outside the log-on) shown.
    void TableOpen(Dataset *table, bool refresh, bool goLast);
    // The read right TableOpen tests, for every other routine that reads the rows of a table
    // (the shared queries, the windows, prints and exports with queries of their own): the
    // area is the table's name ("product" for the product table of the current stock
    // location). Without it the refusal is logged and, outside the log-on, shown as TableOpen
    // shows it; the caller then reads nothing and opens no window.
    bool MayReadTable(const QString &tableName);
    // Each table in turn, for a print or export that reads the rows of several: the first
    // refused stops it (one message).
    bool MayReadTables(const QStringList &tableNames);
    // After a change of user: closes, without a message, every dataset of a table the new
    // user may not read (the user table, through which the change reads the new user's row,
    // excepted), so that no window goes on showing rows read for the user before. The change
    // of user calls it first (ReopenDatasetsForUser, core/DatasetRights.h).
    void CloseUnreadableDatasets();
    // One statement; a failure is logged "SQL ERROR: " + statement and answered false. Values
    // given are bound to the statement's "?" in order. A secret statement is never logged.
    // serverText (when given) receives the server's words of a failure, for its detail.
    bool ExecuteSQL(const QString &statement);
    bool ExecuteSQL(const QString &statement, SqlLogging logging);
    bool ExecuteSQL(const QString &statement, const QVariantList &values,
                    SqlLogging logging = SqlLogging::Logged, QString *serverText = nullptr);
    // The statements of a script file, one by one, stopping at the first that fails. A file
    // that cannot be read is a failure with its message; a failing statement is logged.
    Result RunSQLScript(const QString &fileName);
    void OpenLookupTables();
    int FindProjectId(const QString &projectNumber);
    int FindUserId(const QString &initialsOrName);
    int FindContactId(const QString &realName);
    int FindSubProjectId(const QString &systemNumber);
    int FindAssetId(const QString &assetNumber);
    int FindProductId(const QString &productCode);

    // ---- calendar filter and shared queries
    QString SetCalendarFilter(const QString &extraWhere);
    // The filter SetCalendarFilter would set, without touching CalendarTable or
    // CalendarExtraWhere: prints read other selections of the calendar through their own query.
    QString CalendarFilterText(const QString &extraWhere) const;
    // The filter SetCalendarFilter sets under these switches (and their extra condition).
    QString CalendarFilterText(const CalendarSwitches &switches) const;
    // Each first tests the read right on its table (MayReadTable): without it the query is
    // closed, so no rows of an earlier read stay in view, and false is answered.
    bool ReopenItemsQuery();
    // As ReopenItemsQuery, for a selection the caller knows no line matches yet (a sale
    // number just taken): the lines are not read.
    bool ReopenItemsQueryKnownEmpty();
    bool ReopenContactQuery();

    // For a writer that stores many new rows of a numbered table (orders, offers, purchase
    // orders, invoices, entries) in one transaction: the table's number lock is taken once and
    // held until endNumberBatch, and each row's number is confirmed against the numbers read
    // once and those confirmed since, so that a row costs no statement. A failure has been
    // told (and logged).
    Result beginNumberBatch(Dataset &ds);
    void endNumberBatch(Dataset &ds);
    // The numbers confirmed so far, to go back to when the rows since are posted once more.
    void markNumberBatch(Dataset &ds);
    void rewindNumberBatch(Dataset &ds);
    bool ReopenJobQuery();
    // The row access holds for every selection; only an administrator still finds one
    // document by its id ("document.id=") whatever its access.
    bool ReopenDocumentQuery();
    // The condition for documents that an administrator reads without the row access (one
    // document by its id, the log-on's first read, the certificates of item lines): for any
    // other user the row access and the selection.
    static QString DocumentAccessWhere(const QString &where);

    // ---- row rules
    void DuplicateCalendarEntry(bool nextDay);
    // A calendar row from the current job of jobs (JobQuery when none given): a new row (insertNew)
    // or the current one, timed from the current row's start plus the job's day interval
    // (fromEntryDate) or from today and the job's clock times; posted. A failed post is returned.
    Result CopyJobToCalendar(bool insertNew, bool fromEntryDate, Dataset *jobs = nullptr);
    // CalProQuery on the hours of the period (and of the user with CalendarOnlyMine) summed
    // by equipment, project or order. Without the read right on calendar: refused (shown),
    // CalProQuery closed, a failure with no message.
    Result SumHoursByAsset();
    Result SumHoursByProject();
    Result SumHoursByOrder();

    // ---- settings files in the database
    void UpDateIniFiles();

    // ---- trade documents
    // The routines below that write several rows do it in one transaction (joining one the
    // caller has open). A failure rolls it back, re-reads the datasets involved and is
    // returned; it has been shown to the user already unless a caller's transaction is still
    // open (that caller shows it). A failure with an empty message was a silent stop.

    // Document totals (DataUnitTotals.cpp). Each acts on the row its head dataset stands on,
    // leaves ItemsQuery showing that document's lines and stamps them with the head's project,
    // project part, asset, job and company.
    Result RecalcOfferTotals();
    Result RecalcOrderTotals();
    Result RecalcPOTotals();
    Result RecalcInvoiceTotals();
    Result RecalcTotals(TradeKind kind);
    // The totals of many documents of the kind at once, in one transaction and a few
    // statements for the whole set: each stored as RecalcTotals stores it standing on the
    // document (lines stamped, kept sums, head totals). Documents without lines keep theirs.
    // The head dataset and the item query are read again afterwards, each with the filter and
    // on the row it had (PutBackSharedViews).
    Result RecalcTotalsOf(TradeKind kind, const QList<int> &ids);
    // An invoice's totals are stored only while the database holds it as "Ikke fakturert":
    // a sent invoice keeps the totals its booking used. RecalcInvoiceTotals (and RecalcTotals)
    // of any other invoice only shows its lines and sets DocumentHasDiscount.
    bool InvoiceTotalsMayBeStored();
    // OfferTable, OrderTable, POTable or InvoiceTable.
    Dataset *HeadTable(TradeKind kind) const;
    // The one end of every route that changes item lines (the row rules call it for each line
    // posted or deleted and for an order's change of status; work that writes lines by
    // statements calls it itself): the documents' stored totals become what their lines add
    // up to and the products' "I ordre" (insale, in the current stock location's table) the
    // quantity still to be delivered on open orders, in the transaction open on the
    // connection before it commits, and the head datasets showing those documents read them
    // again once it has ended. Products are named by code, or by linesCondition (SQL on
    // `items`: the products of those lines). LinesChanging only notes what a write about to
    // be made changes; LinesChanged, after the write, also stores it at once when no
    // transaction is open.
    void LinesChanging(const QList<std::pair<TradeKind, int>> &documents,
                       const QStringList &productCodes, const QString &linesCondition = QString());
    void LinesChanged(const QList<std::pair<TradeKind, int>> &documents,
                      const QStringList &productCodes, const QString &linesCondition = QString());
    // Whether "I ordre" may be counted again on the user's behalf: it reads the open orders'
    // lines and writes the products of the current stock location.
    bool MayCountOnOrder() const;
    // Re-prices the group header lines of a tender layout from the lines of their groups.
    Result RecalcTenderHeaders();
    // Whether the current line of ItemsQuery heads its group (only with tag 1).
    bool IsTenderHeaderLine(int tag);
    // OrderTable's current status is "Faktura", "Balanse", "Ferdig" or "Kreditordre".
    bool IsOrderClosed();
    // Deletes every line ItemsQuery holds, without asking; the item row rules put back what
    // the lines took from stock. Whenever the last line of a document goes (here, through
    // "Klipp ut" or one by one) its stored totals become those of no lines.
    Result DeleteAllItems();

    // Products into documents (DataUnitProducts.cpp). ProductTable stands on the product. A
    // package product first asks "Vil du splitte opp pakken i varelinjer" (not while the
    // parts of a package are being added).
    Result AddProductToItems(double count, bool insertNew);
    Result AddPackageLinesToItems(int productId, double factor);
    Result ExpandPackageLine(bool keepLine);
    // The parts of package packageId (the package product's id), which the package window
    // that asks names; nothing is added for 0.
    Result AddProductToPackage(double count, int packageId);
    Result PasteItemsIntoPackage(int packageId);
    // The rights (RouteAllowed) every new part of a package takes, asked before a product is
    // chosen or a file read for it: the parts are added through the package table, which
    // opens for writing only with W, and their products read from the register.
    static QString PackagePartNeeds();
    // Rewrites one stored line from the register in one statement (the caller refreshes).
    bool UpdateItemFromProduct(int itemId, const QString &productCode, double count,
                               const QString &mark, const QString &customerOrder);
    Result MergeItemLines(bool ignoreMark);
    // kind: "order", "offer", "po" or "invoice".
    void OpenDocumentItems(const QString &kind, int id);
    int MaxItemsUserTag();
    QString OrderPOItemsFilter();
    Result SetItemsVatCode(int code);

    // Product prices of the current stock location (DataUnitPrices.cpp). With a product id
    // only that product, whose cost price follows its cost also when its price is locked.
    Result RecalcProductPrices(int productId = 0);

    // Clip files (DataUnitClipFiles.cpp).
    Result CopyItemsToClipFile(bool all, bool append);
    Result PasteItemsFromClipFile();
    // Every line to a new item clip file, then the lines deleted ("Klipp ut").
    Result CutItemsToClipFile();
    void OpenItemsClipFile();
    void DeleteItemsClipFile();
    Result CopyOrderHeader();
    Result PasteOrderHeader();
    Result CopyProductToClipFile(bool newFile);
    Result PasteProductsFromClipFile(bool all, bool sameCode);

    // ---- conversions between documents (DataUnitConversions.cpp)
    // Each runs in one transaction and is all or nothing; the new head keeps its number
    // locked for other workstations until the transaction has committed. Questions belong
    // to the callers (before the call); cards are shown through the hooks after the commit.

    // "Faktura": a new invoice from the order OrderTable stands on (a saved one), sharing the
    // order's lines; refused for an order whose lines already belong to an invoice.
    // "Kreditordre": the positive counts of ItemsQuery's lines become negative. Any other
    // status does nothing.
    Result ConvertOrderByStatus(const QString &status, int *newInvoiceId = nullptr);
    // "Tilsagn": a new order from the offer OfferTable stands on, with copies of the lines
    // ItemsQuery shows (through the item clip file); any other status does nothing.
    Result CreateOrderFromOffer(const QString &status, int *newOrderId = nullptr);
    // A new purchase order from the offer OfferTable stands on, with copies of its lines.
    Result CreatePOFromOffer(int *newPOId = nullptr);
    // Whether the user may make what the conversion makes (read the new document's table,
    // add it and its lines, write what changes); the one refusal is shown otherwise. Asked
    // before a question whose "Ja" converts, and by the conversions themselves.
    bool MayConvertOrder(const QString &status);
    bool MayMakeFromOffer(TradeKind kind);
    // Books the invoice InvoiceTable stands on as an accounting entry ("Fakturert", or a
    // credit note marked paid); an invoice already booked is refused.
    Result PostInvoiceEntry(int *newEntryId = nullptr);

    // ---- stock (DataUnitStock.cpp)
    // Stock moves by statements on the current stock location's table (ProductTable's); the
    // lines are those ItemsQuery shows, read again under a row lock so that two workstations
    // never move the same quantity twice.

    // The one rule of every route that changes stock (a delivery, a cash sale, a purchase
    // receipt, the hand terminal, a stock count, a line's stock put back) or marks lines
    // delivered or received, which a later delivery or receipt takes from stock: the write
    // right on the products. Otherwise a failure carrying the refusal, not shown yet.
    static Result StockChangeRight();
    // StockChangeRight for a route refused before it asks, reads or writes anything: the
    // refusal is shown at once, and the failure carries no message.
    static Result StockChangeAllowed();

    // Delivers the lines: what they say is delivered (all: everything) leaves stock, and
    // for an order (orderId not 0) its reservation too. Needs write right on "items" and
    // StockChangeRight; a read-only item query delivers nothing.
    Result DeliverItems(int orderId, bool all);
    // DeliverItems for an order that is not closed; with all, first offers today as its
    // delivery date, stored with the delivery. status, when given, is stored on OrderTable's
    // row (the order's) in the same transaction; statusStored tells whether it was (a closed
    // order delivers nothing and stores nothing).
    Result DeliverOrder(int orderId, bool all, const QString &status = QString(),
                        bool *statusStored = nullptr);
    // The delivered quantity of each line (of the current line) as far as stock allows;
    // stock itself moves when the order is delivered. Needs StockChangeRight.
    Result DeliverAvailableItems();
    Result DeliverLineFromStock();
    // Completes a cash sale (paymentKind 1 cash, 2 card): its undelivered lines leave stock.
    Result DeliverShopItems(int paymentKind);
    // Moves ordered and received quantities of the purchase order POTable stands on for its
    // new status ("Bestilt", "Delvis mottatt", "Alt mottatt"), and stores that status.
    // statusBefore: the status stored before this change, given by a caller that has already
    // stored the new one in its open transaction (read from the row otherwise).
    Result ApplyPOStatusToStock(const QString &status, const QString &statusBefore = QString());
    // Every line fully delivered, without moving stock; needs StockChangeRight, as the
    // receipt that moves it later does.
    Result MarkAllItemsDelivered();

    // ---- orders (DataUnitOrders.cpp)
    // Deletes the order OrderTable stands on together with its lines, in one transaction and
    // without moving stock; the order card and the order list both delete through it. Refused
    // with a message while a line of the order has been delivered from stock (volume above 0)
    // or belongs to an invoice that exists. Asks the shared "Vil du slette denne posten?"
    // while ConfirmItemDelete is on; a "Nei" is a silent stop. A new order not saved yet is
    // only cancelled.
    Result DeleteOrder();
    // Deletes the offer OfferTable stands on with its lines the same way, whatever its status.
    Result DeleteOffer();
    // A purchase order with its lines, in one transaction and with no stock effect; refused
    // while a line has been taken into stock.
    Result DeletePO();

    // ---- invoices (DataUnitInvoices.cpp)
    // Deletes the invoice InvoiceTable stands on, in one transaction: the lines that belong to
    // the invoice alone go with it, and lines it shares with an order lose their invoice id,
    // so the order is no longer invoiced. Only an invoice the database holds as "Ikke
    // fakturert" is deleted (read again under a row lock); any other gives "Kan ikke slette
    // denne fakturaen.". Asks "Slette denne fakturaen?" first; a "Nei" is a silent stop. A new
    // invoice not saved yet is only cancelled.
    Result DeleteInvoice();

Q_SIGNALS:
    // A data source changed state (browse, edit, insert): the card bound to it updates its
    // buttons. One signal per data source, named after it; the invoice card acts only while
    // visible, the deviation card passes 0 to its UpdateButtons.
    void CompanySourceStateChange();
    void ContactSourceStateChange();
    void UserSourceStateChange(); // TUserDataForm and TUserAccessForm
    void CalendarSourceStateChange();
    void ProjectSourceStateChange();
    void SubProjectSourceStateChange();
    void ProductSourceStateChange();
    void ProductGroupSourceStateChange();
    void NewsSourceStateChange();
    void BannerSourceStateChange();
    void AssetsourceStateChange();
    void DocumentsourceStateChange();
    void JobSourceStateChange();
    void OrderSourceStateChange();
    void OfferSourceStateChange();
    void PoSourceStateChange();
    void InvoiceSourceStateChange();
    void AccountSourceStateChange();
    void EntriesSourceStateChange();
    void DeviationSourceStateChange();
    void CertificateSourceStateChange();
    // Every one of the above, with the source.
    void SourceStateChange(DataSource *source);
    // The current document row changed: the document list refreshes its preview.
    void DocumentsourceDataChange();
    // The caption the note window takes when it exists ("Notat " + the document's id).
    void DocumentNoteCaptionChange(const QString &caption);
    // A state change could not put these datasets back on the rows they stood on (the rows are
    // gone, or the user now may not read them): a card showing one of them closes rather than
    // show, and save, another row.
    // told: set by the first card that says so, so that one message tells it. A card that
    // another window's rows have displaced (SharedCardView) is left to its own put back, which
    // judges its own row.
    void SharedRowsGone(const QList<Dataset *> &datasets, bool *told);
    // Every card on the dataset closes, whatever row it shows, and the first says so with
    // the message (CloseSharedCards).
    void SharedCardsClosing(Dataset *dataset, const QString &message, bool *told);
    // A state change has read these datasets again (ReadSharedAgain, ReadNotedAgain): a card
    // that another window's rows displace judges its own row now, by its id, for the user
    // logged on now, and closes when it is gone or out of reach; told as by SharedRowsGone,
    // so the whole change says it once.
    void SharedViewsReadAgain(const QList<Dataset *> &datasets, bool *told);

private:
    bool readAllowed(const QString &area, const QString &fullName);
    void createDatasets();
    void createLookups();
    void connectStateChanges();
    void connectRowsGone();
    void installHandlers();
    void installRowRules();
    void installCalendarRules();
    void installNumbering();
    void installTradeRules();

    // Handlers
    void ProjectSourceDataChange();
    void DocumentsourceDataChangeStep();
    void sharedDeleteQuestion(Dataset &ds); // NewsTableBeforeDelete
    void refreshAfterPost(Dataset &ds);
    void refreshLookupAfterRefresh(Dataset *lookup);

    // Numbering under a database lock (DataUnitNumbering.cpp)
    void confirmNumberBeforePost(Dataset &ds);
    void releaseNumberLock(Dataset &ds);
    // After a post: the batch, if any, takes the row's number; the lock goes.
    void numberPosted(Dataset &ds);
    std::map<Dataset *, std::unique_ptr<NumberLock>> m_numberLocks;
    struct NumberBatch;
    std::map<Dataset *, std::shared_ptr<NumberBatch>> m_numberBatches;

    bool m_reopening = false;
    // PutBackSharedViews; readAgain false when the datasets have just been read for the user.
    QList<Dataset *> putBackViews(const QList<SharedView> &views, bool readAgain);
    // The cards on rows that are gone close (SharedRowsGone), with one message for a whole
    // state change: while one runs, m_rowsGoneTold is its flag.
    void tellRowsGone(const QList<Dataset *> &gone);
    // After a state change: the cards displaced from these views' datasets judge their rows.
    void tellViewsReadAgain(const QList<SharedView> &views);
    bool *m_rowsGoneTold = nullptr;
    // The heads whose row gone a refusal has told (DocumentGone), until they are read again.
    QList<Dataset *> m_goneTold;

    // Trade routines (DataUnitTotals.cpp)
    Result recalcDocumentTotals(TradeKind kind);
    Result showInvoiceLines();
    Result recalcTenderHeadersStep();
    Result sumOrderHours(Dataset &order, double *hours);
    void clearTotalsOfEmptiedDocuments();
    // The documents of the item line being deleted, read just before its row goes.
    QList<std::pair<TradeKind, int>> m_deletedLineDocuments;
    // What changed lines have left to store (LinesChanging), and the documents whose heads
    // show their stored totals once the transaction has ended.
    Result storeChangedLines();
    void showChangedTotals();
    QList<std::pair<TradeKind, int>> m_changedDocuments;
    QStringList m_changedProducts;
    QStringList m_changedLineConditions;
    QList<std::pair<TradeKind, int>> m_changedShown;
    bool m_changedShowPending = false;
    // Look-up lists whose re-read waits for the open transaction to end.
    QList<Dataset *> m_lookupsAfterTransaction;
};

// The one data module of the program (set while it exists).
extern TDatabaseModule *DatabaseModule;

// A routine about to put a shared dataset of the module on another row, or to read it under
// another filter, order or query, to show a result (a scan, a look-up, the document a
// conversion made), before its first move: a card open on the dataset behind the window at
// work notes its row first, and comes back to it when it is brought to the front
// (Dataset::viewAboutToChange). A walk that always ends on the row it started from needs none.
void AnnounceViewChange(Dataset *dataset);

// Rows copied from another system (the version-4 import) keep the ids they point at, whether
// those rows came along or not: a dataset marked so skips the check that a chosen company or
// contact still exists.
void SetChosenRowsUnchecked(Dataset *ds, bool unchecked);
