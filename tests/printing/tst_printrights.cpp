/*
 * Runs every print listed in cases() once with every right, and once for each table it reads with
 * only that table's read right taken away. Each run is judged by the fake spooler's jobs, the
 * prompt messages and the server's query log. prints_data turns each case into rows. prints first
 * opens what the print's window would have open, as an administrator, then switches to the
 * restricted rights, runs the job and compares. initTestCase links and adds the shared data once
 * for all rows, while init and cleanup reset the globals a row changes. The remaining tests follow
 * single routes: a refused preview and PDF, a left-out message given once, a refused list and its
 * print, a print reading no table, and the balance list's filter.
 */
#include "LayoutTestSupport.h"
#include "ServerLog.h"
#include "TestDatabase.h"

#include "admin/ui/UserList.h"
#include "core/AccessRights.h"
#include "core/BasicRoutines.h"
#include "core/DataUnit.h"
#include "core/DatasetRights.h"
#include "core/LogonState.h"
#include "core/SettingsStore.h"
#include "platform/Dataset.h"
#include "printing/PrintAccounts.h"
#include "printing/PrintEngine.h"
#include "printing/PrintPlans.h"
#include "printing/PrintProducts.h"
#include "printing/PrintProjects.h"
#include "printing/PrintReads.h"
#include "printing/PrintRegisters.h"
#include "printing/PrintStock.h"
#include "printing/PrintTrade.h"
#include "printing/PrintUnit.h"
#include "printing/QrPrint.h"
#include "projects/PrintTimeSheet.h"
#include "trade/AccountList.h"
#include "trade/ShopReport.h"

#include <QFile>
#include <QHash>
#include <QPrinter>
#include <QTemporaryDir>
#include <QtTest>

// Every print for a user without the read right on one table it reads, judged by what the
// server was asked (its general query log) and by what the print job was handed: no statement
// reads the table; a print made of that table is refused once, before the printer dialog, and
// nothing is printed; any other print prints the rest without that table's values and says
// once which table it left out. With every right, every value is there and nothing is said.
class TestPrintRights : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void prints_data();
    void prints();
    void refusedPrintShowsNoPreviewAndWritesNoFile();
    void previewSaysOnceWhatItLeftOut();
    void employeeListAfterTheListWasRefused();
    void printOfNoTableNeedsNoRight();
    void balanceListNeedsTheEntries();

private:
    // Builds the refusal message for a table from the name the user knows it by, falling back to
    // the table's own name when the map has no entry.
    QString refusal(const QString &table) const;
    // Shared by every test and row; created in initTestCase and reset last in cleanupTestCase.
    std::unique_ptr<LayoutFixture> f;
    std::unique_ptr<FakeSpooler> m_spooler;
    // Borrowed from the fixture and cleared before the fixture is reset.
    TDatabaseModule *m = nullptr;
};

namespace {

// One value per print exercised. prints_data stores it as an int, and prints converts it back both
// to pick its setup branch and to find the case.
enum class Print {
    Order,
    DeliveryNote,
    Offer,
    PurchaseOrder,
    Invoice,
    OrderList,
    ProductionList,
    InvoiceList,
    ItemTransactions,
    CertificateList,
    Receipt,
    CashReport,
    PriceList,
    Label,
    StockStatus,
    EmployeeList,
    DocumentList,
    Note,
    AssetList,
    Deviation,
    OrderPlan,
    AssetPlan,
    ProjectPlan,
    ProjectList,
    ProjectReport,
    TimeSheet,
    AccountsReport,
    ChartOfAccounts,
    EntriesList,
    BalanceList,
};

// A table a print reads: whether the print is made of it, and a text on the page that only it
// gives (none: the server's log alone shows the read).
struct Read
{
    // Server table name, as used both for the rights and for the query log.
    const char *table;
    // True when the print is made of this table, so taking its right away refuses the whole print.
    bool own;
    // Text expected on the page with every right and absent without this table; null when only the
    // log can show the read.
    const char *value;
};

struct Case
{
    const char *name;
    Print print;
    const char *anchor; // a text of the print's own table on the page
    // Every table the print reads; each one becomes its own "without" row in prints_data.
    QList<Read> reads;
};

// A function-local static, built once and read by every row. Each Print value has exactly one
// case, which prints relies on to find it. A read with own set, such as orders on the order,
// expects refusal; the others expect the rest of the print without that table's values.
const QList<Case> &cases()
{
    static const QList<Case> all = {
            {"order",
             Print::Order,
             "5128",
             {{"orders", true, nullptr},
              {"items", false, "Kabel PFXP 5G6 mm²"},
              {"company", false, "10007"},
              {"contact", false, "Kari Bakke"},
              {"users", false, "Ørjan Bøe"},
              {"project", false, "P-2026-01"},
              {"subproject", false, "Systemnr:"},
              {"product", false, "Intern 1004"}}},
            {"delivery note",
             Print::DeliveryNote,
             "5128",
             {{"orders", true, nullptr},
              {"items", false, "Kabel PFXP 5G6 mm²"},
              {"company", false, "10007"},
              {"contact", false, "Kari Bakke"},
              {"users", false, "Ørjan Bøe"},
              {"project", false, "P-2026-01"},
              {"subproject", false, "Systemnr:"},
              {"product", false, "Intern 1004"}}},
            {"offer",
             Print::Offer,
             "3041",
             {{"offer", true, nullptr},
              {"items", false, "LED-panel 60x60 36 W 4000 K"},
              {"company", false, "10008"},
              {"contact", false, "Tor Sørlie"},
              {"users", false, "Ingrid Løvås"},
              {"project", false, "P-2026-02"},
              {"subproject", false, "Systemnr:"},
              {"product", false, "Intern 4002"}}},
            {"purchase order",
             Print::PurchaseOrder,
             "7012",
             {{"po", true, nullptr},
              {"items", false, "Skjøteklemme 3-leder (eske à 50)"},
              {"company", false, "F-20417"},
              {"contact", false, "Anne Grøtting"},
              {"users", false, "Ørjan Bøe"},
              {"project", false, "P-2026-01"},
              {"subproject", false, "Systemnr:"},
              {"orders", false, "Ordrenr:"},
              {"product", false, "Intern 2008"}}},
            {"invoice",
             Print::Invoice,
             "10418",
             {{"invoice", true, nullptr},
              {"items", false, "Elbillader 22 kW type 2 med kabel"},
              {"company", false, "10006"},
              {"contact", false, "Arne Åsheim"},
              {"users", false, "Ingrid Løvås"},
              {"project", false, "P-2026-01"},
              {"subproject", false, "Systemnr:"},
              {"product", false, "Intern 6001"}}},
            {"order list",
             Print::OrderList,
             "5127",
             {{"orders", true, nullptr}, {"company", false, "Åsane Borettslag"}}},
            {"production list",
             Print::ProductionList,
             "5127",
             {{"orders", true, nullptr}, {"company", false, "Åsane Borettslag"}}},
            {"invoice list",
             Print::InvoiceList,
             "10418",
             {{"invoice", true, nullptr}, {"company", false, "Åsane Borettslag"}}},
            {"item transactions",
             Print::ItemTransactions,
             "Kabel PFXP 5G6 mm²",
             {{"items", true, nullptr},
              {"project", false, "Prosjekt P-2026-01"},
              {"subproject", false, "System 01"},
              {"product", false, "Intern 1004"}}},
            {"certificate list",
             Print::CertificateList,
             "Sertifikatliste",
             {{"items", true, nullptr},
              {"document", true, nullptr},
              {"product", false, "Lysverket"},
              {"company", false, "Lysverket"}}},
            {"receipt", Print::Receipt, "Kabel PFXP 5G6 mm²", {{"items", true, nullptr}}},
            {"cash report", Print::CashReport, "Antall salg:", {{"items", true, nullptr}}},
            {"price list", Print::PriceList, "Kabel PFXP 5G6 mm²", {{"product", true, nullptr}}},
            {"product label", Print::Label, "Kabel PFXP 5G6 mm²", {{"product", true, nullptr}}},
            {"stock status", Print::StockStatus, "Varer på lager", {{"product", true, nullptr}}},
            {"employee list", Print::EmployeeList, "Ørjan Bøe", {{"users", true, nullptr}}},
            {"document list",
             Print::DocumentList,
             "Befaring hos kunden",
             {{"document", true, nullptr}}},
            {"note",
             Print::Note,
             "Befaring hos kunden",
             {{"document", true, nullptr},
              {"users", false, "Håkon Sæther"},
              {"project", false, "P-2026-01"},
              {"subproject", false, "01 Føringsveier og kabling"},
              {"orders", false, "5127"},
              {"offer", false, "3041"},
              {"po", false, "7012"},
              {"invoice", false, "10418"},
              {"contact", false, "Per Fjellheim"},
              {"company", false, "10005"}}},
            {"equipment list", Print::AssetList, "Nødlysarmatur", {{"asset", true, nullptr}}},
            {"deviation",
             Print::Deviation,
             "Feil dimensjon på kabel til tavle",
             {{"deviations", true, nullptr},
              {"company", false, "Åsane Borettslag"},
              {"contact", false, "Arne Åsheim"},
              {"orders", false, "5129"},
              {"invoice", false, "10418"},
              {"po", false, "7012"},
              {"users", false, "ØB"}}},
            {"order resource plan",
             Print::OrderPlan,
             "5128",
             {{"orders", true, nullptr},
              {"company", false, "Bakeriet på Torget AS"},
              {"asset", false, "LB01T"},
              {"calendar", false, nullptr},
              {"po", false, "7012"}}},
            {"equipment resource plan",
             Print::AssetPlan,
             "Nødlysarmatur",
             {{"asset", true, nullptr},
              {"calendar", false, nullptr},
              {"orders", false, "5128"},
              {"po", false, "7012"}}},
            {"project plan",
             Print::ProjectPlan,
             "P-2026-01",
             {{"project", true, nullptr},
              {"subproject", false, "Føringsveier og kabling"},
              {"calendar", false, nullptr}}},
            {"project list", Print::ProjectList, "P-2026-01", {{"project", true, nullptr}}},
            {"project report",
             Print::ProjectReport,
             "Elektro Åsane borettslag blokk C",
             {{"project", true, nullptr},
              {"users", false, "Ansvarlig: HS"},
              {"company", false, "Åsane Borettslag"},
              {"contact", false, "Arne Åsheim"},
              {"subproject", false, "01 Føringsveier og kabling"},
              {"accounts", false, "3000 Salg prosjekt C"}}},
            {"time sheet",
             Print::TimeSheet,
             "Timeliste",
             {{"calendar", true, nullptr},
              {"users", false, "ØB, Syk"},
              {"project", false, "P-2026-01"},
              {"orders", false, "5128"}}},
            {"accounts report",
             Print::AccountsReport,
             "REGNSKAP I PERIODEN",
             {{"accounts", true, nullptr}}},
            {"chart of accounts",
             Print::ChartOfAccounts,
             "Kundefordringer",
             {{"accounts", true, nullptr}}},
            {"entries list",
             Print::EntriesList,
             "Posteringsliste",
             {{"entries", true, nullptr}, {"company", false, "Bakeriet"}}},
            {"balance list",
             Print::BalanceList,
             "Saldoliste konto 1500",
             {{"entries", true, nullptr}, {"company", false, "Bakeriet"}}},
    };
    return all;
}

// The tables' names as a print names what it left out.
const QHash<QString, QString> &tableNames()
{
    // Lists only tables that some case reads without owning; entries and deviations occur only as
    // own tables, and their refusals go through refusal() instead.
    static const QHash<QString, QString> names = {
            {"items", "Varetransaksjoner"},
            {"company", "Firmaer"},
            {"contact", "Kontakter"},
            {"users", "Brukere"},
            {"project", "Prosjekt"},
            {"subproject", "System"},
            {"product", "Varer"},
            {"orders", "Ordrer"},
            {"offer", "Tilbud"},
            {"po", "Innkjøp"},
            {"invoice", "Faktura"},
            {"document", "Dokumenter"},
            {"asset", "Utstyr"},
            {"calendar", "Kalender"},
            {"accounts", "Kontoer"},
    };
    return names;
}

// True when any recorded text contains the given text as a substring, so a value printed inside a
// longer line still counts.
bool shows(const PrintRecording &rec, const QString &text)
{
    const QStringList texts = rec.texts();
    return std::any_of(texts.cbegin(), texts.cend(),
                       [&text](const QString &t) { return t.contains(text); });
}

// Counts print-dialog calls made through the hook; a refused print must leave it at 0.
int g_dialogs = 0;

// Sets the filter before opening, so the table's opening read already uses it.
void openOn(TDatabaseModule *m, Dataset *table, const QString &filter)
{
    table->setFilterSql(filter);
    m->TableOpen(table, false, false);
}

} // namespace

QString TestPrintRights::refusal(const QString &table) const
{
    // The table as the user knows it.
    static const QHash<QString, QString> names = {
            {QStringLiteral("accounts"), QStringLiteral("Kontoer")},
            {QStringLiteral("asset"), QStringLiteral("Utstyr")},
            {QStringLiteral("calendar"), QStringLiteral("Kalender")},
            {QStringLiteral("company"), QStringLiteral("Firmaer")},
            {QStringLiteral("contact"), QStringLiteral("Kontakter")},
            {QStringLiteral("deviations"), QStringLiteral("Avvik")},
            {QStringLiteral("document"), QStringLiteral("Dokumenter")},
            {QStringLiteral("entries"), QStringLiteral("Posteringer")},
            {QStringLiteral("invoice"), QStringLiteral("Faktura")},
            {QStringLiteral("items"), QStringLiteral("Varetransaksjoner")},
            {QStringLiteral("offer"), QStringLiteral("Tilbud")},
            {QStringLiteral("orders"), QStringLiteral("Ordrer")},
            {QStringLiteral("po"), QStringLiteral("Innkjøp")},
            {QStringLiteral("product"), QStringLiteral("Varer")},
            {QStringLiteral("project"), QStringLiteral("Prosjekt")},
            {QStringLiteral("subproject"), QStringLiteral("System")},
            {QStringLiteral("users"), QStringLiteral("Brukere")},
    };
    return QStringLiteral("Ingen tilgang til tabellen ") + names.value(table, table);
}

void TestPrintRights::initTestCase()
{
    f = std::make_unique<LayoutFixture>();
    // Stops the whole run with the fixture's error when the fixture did not come up.
    QVERIFY2(f->isValid(), qPrintable(f->error()));
    m = f->module();
    // Every link of the prints set, and the values only one table gives distinct on the page.
    for (const char *sql :
         {"UPDATE orders SET projectid=951, systemid=951, assetid=903 WHERE id=2",
          "UPDATE offer SET projectid=952, systemid=953 WHERE id=1",
          "UPDATE po SET projectid=951, systemid=951, assetid=903 WHERE id=1",
          "UPDATE invoice SET projectid=951, systemid=951 WHERE id=1",
          "UPDATE product SET internaltext=CONCAT('Intern ', productcode)",
          "UPDATE product SET vendor2=4 WHERE productcode='3005'",
          "UPDATE document SET projectid=951, systemid=951, offerid=1, poid=1, invoiceid=1, "
          "userid=1 WHERE id=1",
          "UPDATE deviations SET persons='' WHERE id=903",
          "INSERT INTO accounts (account, accountname, budget, projectid) VALUES "
          "(3000, 'Salg prosjekt C', 145000, 951)",
          "INSERT INTO entries (entryno, entrydate, sum, vatsum, from_account, to_account, "
          "companyid, entrytext) VALUES (1, '2026-12-01', 1000, 0, 3000, 1500, 7, "
          "'Innbetaling bakeriet')",
          "INSERT INTO calendar (event_type, status, userid, user, usergroup, rwx_all, hours, "
          "hours_50, hours_100, timetype, timetype2, read_order, outdoor, projectid, orderid, "
          "assetid, external_company, time_from, time_to, subject) VALUES (0, 20, 3, 3, 100, 5, "
          "7.5, 0, 0, 16, 18, 0, 0, 0, 0, 0, 0, '2026-12-02 07:00', '2026-12-02 15:00', 'Syk')"}) {
        // Each statement must succeed; its own text is the failure message.
        QVERIFY2(f->exec(QString::fromUtf8(sql)), sql);
    }
    m_spooler = std::make_unique<FakeSpooler>();
    // Every print dialog is counted and accepted without being shown, so a job goes on to the fake
    // spooler.
    PrintEngine::setPrintDialogHook([](QPrinter &) {
        ++g_dialogs;
        return true;
    });
    // The look-up lists the cards fill, read as a user with every right.
    for (Dataset *list : {m->CompanyQS, m->ContactQS, m->UserQS, m->ProjectQS, m->SystemQS,
                          m->OrderQS, m->PoQS, m->InvoiceQS, m->AssetQS})
        QVERIFY(OpenLookupList(*m, list));
}

void TestPrintRights::cleanupTestCase()
{
    // Torn down in reverse: the hook and spooler first, then the module pointer, then the fixture
    // that owns it, and the server's query log last.
    PrintEngine::setPrintDialogHook({});
    m_spooler.reset();
    m = nullptr;
    f.reset();
    ServerLog::switchOff();
}

void TestPrintRights::init()
{
    // Each row starts as administrator with no explicit rights and no project filter. Prompt
    // messages and spooler jobs are emptied so a row counts only its own.
    IsAdministrator = true;
    UserRights.clear();
    CurrentProjectId = 0;
    CurrentSubProjectId = 0;
    ProjectFilterId = 0;
    g_dialogs = 0;
    m_spooler->jobs.clear();
    f->data().prompt().messages.clear();
}

void TestPrintRights::cleanup()
{
    // Also turns off the two calendar flags the time sheet row switches on.
    IsAdministrator = true;
    UserRights.clear();
    CurrentProjectId = 0;
    CurrentSubProjectId = 0;
    ProjectFilterId = 0;
    CalendarOnlyMine = false;
    CalendarShowHours = false;
}

void TestPrintRights::prints_data()
{
    // For the receipt case this gives two rows, "receipt with every right" and "receipt without
    // items", the second with own true.
    QTest::addColumn<int>("print");
    QTest::addColumn<QString>("refused"); // empty: every right
    QTest::addColumn<bool>("own");
    for (const Case &c : cases()) {
        QTest::addRow("%s with every right", c.name) << int(c.print) << QString() << false;
        for (const Read &r : c.reads)
            QTest::addRow("%s without %s", c.name, r.table)
                    << int(c.print) << QString::fromLatin1(r.table) << r.own;
    }
}

void TestPrintRights::prints()
{
    QFETCH(int, print);
    QFETCH(QString, refused);
    QFETCH(bool, own);
    // Rows are built from cases(), so this search always finds the case.
    const Case &c = *std::find_if(cases().cbegin(), cases().cend(),
                                  [print](const Case &x) { return int(x.print) == print; });

    // What the user had open: the windows read it as a user with every right.
    PrintTitle = QString::fromUtf8(c.name);
    // Each branch sets the globals and opens the tables the print's own window would have, all
    // before rights are narrowed, so these reads are not under test.
    switch (Print(print)) {
    case Print::Order:
    case Print::DeliveryNote:
        openOn(m, m->OrderTable, QStringLiteral("id=2"));
        ProductPrintDetails = true;
        if (Print(print) == Print::Order) {
            OrderTitle = QStringLiteral("ORDRE");
            CaptureOrderPrintChoices();
            PrintLayoutProc = PrintOrder;
        } else {
            OrderTitle = QStringLiteral("PAKKSEDDEL");
            RegWriteInt(QStringLiteral("OrderDeliveryPrintType"), 0);
            QVERIFY(m->RecalcOrderTotals());
            CaptureDeliveryPrintChoices();
            PrintLayoutProc = PrintOrderDelivery;
        }
        break;
    case Print::Offer:
        openOn(m, m->OfferTable, QStringLiteral("id=1"));
        ProductPrintDetails = true;
        PrintLayoutProc = PrintOffer;
        break;
    case Print::PurchaseOrder:
        openOn(m, m->POTable, QStringLiteral("id=1"));
        ProductPrintDetails = true;
        PrintLayoutProc = PrintPurchaseOrder;
        break;
    case Print::Invoice:
        openOn(m, m->InvoiceTable, QStringLiteral("id=1"));
        ProductPrintDetails = true;
        InvoiceTitle = QStringLiteral("FAKTURA");
        PrintLayoutProc = PrintInvoice;
        break;
    case Print::OrderList:
    case Print::ProductionList:
        openOn(m, m->OrderTable, QString());
        PrintLayoutProc = Print(print) == Print::OrderList ? PrintOrderList : PrintProductionList;
        break;
    case Print::InvoiceList:
        openOn(m, m->InvoiceTable, QString());
        PrintLayoutProc = PrintInvoiceList;
        break;
    case Print::ItemTransactions:
        // Item transactions are read through ItemsWhere, with current project and subproject 951,
        // the ones initTestCase linked to order 2.
        ItemsWhere = QStringLiteral("orderid=2");
        CurrentProjectId = 951;
        CurrentSubProjectId = 951;
        PrintLayoutProc = PrintItemTransactions;
        break;
    case Print::CertificateList:
    case Print::Receipt:
        // The certificate list is made from order 1's items and the receipt from order 2's.
        ItemsWhere = QStringLiteral("orderid=") +
                (Print(print) == Print::CertificateList ? QStringLiteral("1")
                                                        : QStringLiteral("2"));
        QVERIFY(m->ReopenItemsQuery());
        PrintLayoutProc =
                Print(print) == Print::CertificateList ? PrintCertificateList : PrintReceipt;
        break;
    case Print::CashReport:
        QVERIFY(SelectShopReportLines(m, QStringLiteral("01.01.2026"),
                                      QStringLiteral("31.12.2026")));
        PrintLayoutProc = PrintShopReport;
        break;
    case Print::PriceList:
    case Print::Label:
    case Print::StockStatus:
        openOn(m, m->ProductTable, QStringLiteral("productcode='1004'"));
        ProductListKind = ProductPriceList;
        ProductPrintFromStart = true;
        // A single stock row for the stock status print to show.
        StockStatusPrintRows = {
                {QStringLiteral("Varer på lager"), QStringLiteral("20"), QStringLiteral("stk")}};
        PrintLayoutProc = Print(print) == Print::PriceList ? PrintProductList
                : Print(print) == Print::Label             ? PrintProductLabel
                                                           : PrintStockStatus;
        break;
    case Print::EmployeeList:
        openOn(m, m->UserTable, QString());
        PrintLayoutProc = PrintEmployeeList;
        break;
    case Print::DocumentList:
    case Print::Note:
        // The note reads only document 1, which initTestCase linked to a project, system, offer,
        // purchase order, invoice and user; the list reads all documents.
        DocumentWhere = Print(print) == Print::Note ? QStringLiteral("document.id=1") : QString();
        QVERIFY(m->ReopenDocumentQuery());
        NoteAsLetter = true;
        NoteWithGreeting = false;
        PrintLayoutProc = Print(print) == Print::Note ? PrintDocumentNote : PrintDocumentList;
        break;
    case Print::AssetList:
        openOn(m, m->AssetTable, QString());
        PrintLayoutProc = PrintAssetList;
        break;
    case Print::Deviation:
        openOn(m, m->DeviationTable, QStringLiteral("id=903"));
        openOn(m, m->InvoiceTable, QString());
        PrintLayoutProc = PrintDeviation;
        break;
    case Print::OrderPlan:
    case Print::AssetPlan:
    case Print::ProjectPlan: {
        // A fixed start date keeps the plan's period the same on every run.
        PlanStartDate = QDate(2026, 11, 30);
        // The settings prefix for the plan kind; all of its listed options are switched on so
        // every optional part of the plan is read and drawn.
        const QString kind = Print(print) == Print::OrderPlan ? QStringLiteral("ORP")
                : Print(print) == Print::AssetPlan            ? QStringLiteral("ARP")
                                                              : QStringLiteral("PRP");
        for (const char *option :
             {"_Calendar", "_AutoCalendar", "_Asset", "_PO", "_OrderList", "_Systems"})
            RegWriteBool(kind + QLatin1String(option), true);
        if (Print(print) == Print::OrderPlan) {
            openOn(m, m->OrderTable, QStringLiteral("id=2"));
            PrintLayoutProc = PrintOrderResourcePlan;
        } else if (Print(print) == Print::AssetPlan) {
            openOn(m, m->AssetTable, QStringLiteral("id=903"));
            PrintLayoutProc = PrintAssetResourcePlan;
        } else {
            openOn(m, m->ProjectTable, QStringLiteral("id=951"));
            PrintLayoutProc = PrintProjectPlan;
        }
        break;
    }
    case Print::ProjectList:
        openOn(m, m->ProjectTable, QString());
        PrintLayoutProc = PrintProjectList;
        break;
    case Print::ProjectReport:
        openOn(m, m->ProjectTable, QStringLiteral("id=951"));
        PrintProjectData = true;
        RegWriteBool(QStringLiteral("PrintProjectAccount"), true);
        PrintLayoutProc = PrintProjectReport;
        break;
    case Print::TimeSheet:
        // A period that covers the calendar entry inserted in initTestCase, shown with its hours.
        PeriodFrom = QStringLiteral("2026.11.01");
        PeriodTo = QStringLiteral("2026.12.31");
        CalendarShowHours = true;
        CalendarStatusFilter = false;
        CalendarOnlyMine = false;
        for (const char *option : {"PrintCalendarDetails", "PrintCalendarAbsence",
                                   "PrintCalendarProject", "PrintCalendarOrder"})
            RegWriteBool(QString::fromLatin1(option), true);
        // Clears any calendar filter left from earlier, then opens the calendar as the time
        // sheet's window would.
        m->SetCalendarFilter(QString());
        m->TableOpen(m->CalendarTable, false, false);
        PrintLayoutProc = PrintTimeSheet;
        break;
    case Print::AccountsReport:
    case Print::ChartOfAccounts:
        openOn(m, m->AccountTable, QString());
        PrintLayoutProc =
                Print(print) == Print::AccountsReport ? PrintAccountsReport : PrintChartOfAccounts;
        break;
    case Print::EntriesList:
    case Print::BalanceList:
        PeriodFrom = QStringLiteral("2026.01.01");
        PeriodTo = QStringLiteral("2026.12.31");
        BalanceAccount = 1500;
        openOn(m, m->EntriesTable, QStringLiteral("to_account=1500 OR from_account=1500"));
        PrintLayoutProc = Print(print) == Print::EntriesList ? PrintEntriesList : PrintBalanceList;
        break;
    }
    // Drops whatever the setup said, so only the print's own messages are compared.
    f->data().prompt().messages.clear();

    // The print, for a user with every right or every right but one.
    IsAdministrator = false;
    UserRights = EveryRightBut({refused});
    // Created after the setup reads and before the job, so reading() is used here to judge the
    // job's statements.
    const ServerLog server(f->data().db().databaseName());
    QVERIFY2(server.error().isEmpty(), qPrintable(server.error()));
    RunPrintJob();
    const Result job = PrintEngine::lastJobResult();
    // Administrator again straight after the job, so the checks and later rows do not run as the
    // restricted user.
    IsAdministrator = true;

    const QStringList messages = f->data().prompt().messages;
    // No statement may read the refused table; the statements that did become the failure message.
    if (!refused.isEmpty())
        QVERIFY2(server.reading(refused).isEmpty(),
                 qPrintable(server.reading(refused).join(QLatin1Char('\n'))));
    // A print made of the refused table is refused exactly once, never reaches the dialog, hands
    // nothing to the spooler and returns a failed result.
    if (own) {
        QCOMPARE(messages, QStringList {refusal(refused)});
        QCOMPARE(g_dialogs, 0);
        QVERIFY(m_spooler->jobs.isEmpty());
        QVERIFY(!job);
        return;
    }
    // Any other print succeeds with one job that still shows its own table's anchor text.
    QVERIFY(job);
    QCOMPARE(m_spooler->jobs.size(), 1);
    const PrintRecording &pages = m_spooler->jobs.first().pages;
    QVERIFY2(shows(pages, QString::fromUtf8(c.anchor)), c.anchor);
    // With every right nothing is said and every read's value is on the page. Reads with no value
    // must show up in the log instead, except the print's own table, which the anchor already
    // proves.
    if (refused.isEmpty()) {
        QVERIFY2(messages.isEmpty(), qPrintable(messages.join(QLatin1Char('\n'))));
        for (const Read &r : c.reads) {
            if (r.value)
                QVERIFY2(shows(pages, QString::fromUtf8(r.value)),
                         qPrintable(QString::fromUtf8(r.value) + QLatin1Char(' ') +
                                    pages.texts().join(QLatin1Char('|'))));
            else if (!r.own)
                QVERIFY2(!server.reading(QLatin1String(r.table)).isEmpty(), r.table);
        }
        return;
    }
    // The refused read is one of this case's reads, because its row was made from it.
    const Read &r = *std::find_if(c.reads.cbegin(), c.reads.cend(),
                                  [&refused](const Read &x) { return refused == x.table; });
    if (r.value)
        QVERIFY2(!shows(pages, QString::fromUtf8(r.value)), r.value);
    // One message names the left-out table and ends with a full stop; without company on the order
    // it ends in "Firmaer.".
    QCOMPARE(messages,
             QStringList {QStringLiteral("Ikke med i utskriften (ingen lesetilgang): ") +
                          tableNames().value(refused) + QLatin1Char('.')});
}

// A refused print shows no preview, and the PDF it would have been written to is never made.
void TestPrintRights::refusedPrintShowsNoPreviewAndWritesNoFile()
{
    openOn(m, m->ProductTable, QString());
    ProductListKind = ProductPriceList;
    PrintLayoutProc = PrintProductList;
    PrintTitle = QStringLiteral("Prisliste");
    PrintLayoutProc = PrintProductList;
    IsAdministrator = false;
    UserRights = EveryRightBut({QStringLiteral("product")});
    int previews = 0;
    // Counts previews; a refused print must never reach the preview.
    PrintEngine::setPreviewHook([&previews] { ++previews; });
    ShowPrintPreview();
    PrintEngine::setPreviewHook({});
    QCOMPARE(previews, 0);
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("prisliste.pdf"));
    // Printing to PDF is refused as well, and the file is never created.
    QVERIFY(!PrintEngine::printToPdf(pdf));
    QVERIFY(!QFile::exists(pdf));
    // Two refusals: one for the preview and one for the PDF, because each attempt checks the
    // rights again.
    QCOMPARE(f->data().prompt().messages,
             QStringList({refusal(QStringLiteral("product")), refusal(QStringLiteral("product"))}));

    // A preview drawn again after the right went (a change of user) draws nothing.
    IsAdministrator = true;
    // A refresh as administrator draws the page, while the same refresh after the right is gone
    // draws no text at all.
    QVERIFY(!PrintEngine::refreshPreview().texts().isEmpty());
    IsAdministrator = false;
    QVERIFY(PrintEngine::refreshPreview().texts().isEmpty());
}

// The preview says what it left out once, when it is shown, not at every drawing.
void TestPrintRights::previewSaysOnceWhatItLeftOut()
{
    openOn(m, m->OrderTable, QStringLiteral("id=2"));
    OrderTitle = QStringLiteral("ORDRE");
    PrintLayoutProc = PrintOrder;
    IsAdministrator = false;
    UserRights = EveryRightBut({QStringLiteral("company")});
    ShowPrintPreview();
    // The order's own number is on the preview, but the company's number, which only the company
    // table gives, is not.
    QVERIFY(shows(PrintEngine::previewRecording(), QStringLiteral("5128")));
    QVERIFY(!shows(PrintEngine::previewRecording(), QStringLiteral("10007")));
    // Two more drawings add no message, so the left-out notice stays a single entry.
    PrintEngine::refreshPreview();
    PrintEngine::refreshPreview();
    QCOMPARE(f->data().prompt().messages,
             QStringList {QStringLiteral("Ikke med i utskriften (ingen lesetilgang): Firmaer.")});
    // The left-out list holds the table under its user-facing name.
    QCOMPARE(PrintReads::leftOut(), QStringList {QStringLiteral("Firmaer")});
}

// The route: a user without the right on users opens "Personal" (refused once,
// nothing read, nothing granted), then its print: refused once more, no statement, no job.
void TestPrintRights::employeeListAfterTheListWasRefused()
{
    // Closed first, so the list would have to read users again under the restricted rights.
    m->UserTable->close();
    IsAdministrator = false;
    UserRights = EveryRightBut({QStringLiteral("users")});
    const ServerLog server(f->data().db().databaseName());
    QVERIFY2(server.error().isEmpty(), qPrintable(server.error()));
    ShowUserList(false);
    QVERIFY(UserListForm);
    QVERIFY(!IsAdministrator);
    UserListForm->runPanelCommand(7);
    // Two refusals: one when the list opened and one for its print.
    QCOMPARE(f->data().prompt().messages,
             QStringList({refusal(QStringLiteral("users")), refusal(QStringLiteral("users"))}));
    QVERIFY(m_spooler->jobs.isEmpty());
    QCOMPARE(g_dialogs, 0);
    // The server's log shows no statement reading users for the whole route.
    QVERIFY2(server.reading(QStringLiteral("users")).isEmpty(),
             qPrintable(server.reading(QStringLiteral("users")).join(QLatin1Char('\n'))));
    delete UserListForm;
    UserListForm = nullptr;
}

// A print that reads no table (the QR codes) prints for a user with no right at all.
void TestPrintRights::printOfNoTableNeedsNoRight()
{
    QRPrintText = QStringLiteral("https://www.fjordlys.no/");
    QRPrintCount = QStringLiteral("1");
    PrintLayoutProc = PrintQRCodes;
    IsAdministrator = false;
    // No rights at all, yet the print succeeds with one job and without any message.
    UserRights.clear();
    RunPrintJob();
    QVERIFY(PrintEngine::lastJobResult());
    QCOMPARE(m_spooler->jobs.size(), 1);
    QVERIFY(f->data().prompt().messages.isEmpty());
}

// The balance list chooses the account's entries by a new filter on the open entries, a read:
// without the right on them it is refused once before that, and nothing is printed.
void TestPrintRights::balanceListNeedsTheEntries()
{
    openOn(m, m->EntriesTable, QString());
    IsAdministrator = false;
    UserRights = EveryRightBut({QStringLiteral("entries")});
    const ServerLog server(f->data().db().databaseName());
    QVERIFY2(server.error().isEmpty(), qPrintable(server.error()));
    // Preparing the balance list for account 1500 fails before its filtered read: one refusal, and
    // no entries statement in the server's log.
    QVERIFY(!PrepareBalanceList(*m, 1500));
    QCOMPARE(f->data().prompt().messages, QStringList {refusal(QStringLiteral("entries"))});
    QVERIFY2(server.reading(QStringLiteral("entries")).isEmpty(),
             qPrintable(server.reading(QStringLiteral("entries")).join(QLatin1Char('\n'))));
}

QTEST_MAIN(TestPrintRights)
#include "tst_printrights.moc"
