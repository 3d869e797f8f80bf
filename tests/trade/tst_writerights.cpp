/*
 * Checks two kinds of refusal: a write made without the user's rights, and a write that comes
 * after another workstation has closed the document or deleted a row. Rights come from the global
 * UserRights text, built by rightsWithout with one letter taken from one table, while
 * IsAdministrator is off. Each refusal is judged by what prompt() recorded as questions and
 * messages, and by row counts, table checksums, the server log of writing statements and values
 * read straight from the tables. The concurrency tests first edit a dataset, then run statements
 * on a separately named connection through elsewhere or an inline block, and then post. They
 * expect one message, nothing stored, no open transaction and a card that shows what is stored.
 * Every test function starts from a fresh fixture built in init.
 */
#include "DataModuleFixture.h"
#include "ServerLog.h"
#include "TestDatabase.h"
#include "TradeTestSupport.h"

#include "admin/Ravlo4Import.h"
#include "core/DataUnit.h"
#include "core/LogonState.h"
#include "core/SettingsStore.h"
#include "core/ui/DbNavigator.h"
#include "documents/ImportFolder.h"
#include "platform/DataSource.h"
#include "platform/Dataset.h"
#include "platform/TransactionScope.h"
#include "projects/CalendarReg.h"
#include "registers/CompanyList.h"
#include "registers/ContactImportExport.h"
#include "registers/ProductImport.h"
#include "registers/ProductTerminal.h"
#include "registers/StockLocations.h"
#include "trade/InvoiceList.h"
#include "trade/ItemsFrame.h"
#include "trade/ItemsMenu.h"
#include "trade/OfferData.h"
#include "trade/OrderData.h"
#include "trade/OrderImports.h"
#include "trade/POData.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

// Deletes need the delete right of their table, checked before anything is asked or deleted;
// and a line written after another workstation invoiced or booked its document is refused
// under the document's row lock, with nothing stored.
class TestWriteRights : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void cleanupTestCase();

    void deleteRoutes_data();
    void deleteRoutes();
    void insertRoutes_data();
    void insertRoutes();
    void importRoutes_data();
    void importRoutes();
    void lineWriteAfterAnotherWorkstation_data();
    void lineWriteAfterAnotherWorkstation();
    void headWriteAfterAnotherWorkstation_data();
    void headWriteAfterAnotherWorkstation();
    void closedLinesSayWhy_data();
    void closedLinesSayWhy();
    void deletedRowChosen_data();
    void deletedRowChosen();
    void deletedCompanyLeavesPickList();
    void companyWithDocumentsStays_data();
    void companyWithDocumentsStays();
    void bookingRefusedKeepsTheCardsInvoice();

private:
    // Runs a one-value query and converts the result with toInt, so a NULL or non-numeric result
    // counts as 0.
    int count(const QString &sql) const { return f->scalar(sql).toInt(); }
    // Statements run by another workstation on a connection of its own.
    void elsewhere(const QString &statements);
    // Maps a table name to the dataset its card edits; see the definition for the fallback.
    Dataset *headOf(const QString &table) const;

    std::unique_ptr<DataModuleFixture> f;
    TDatabaseModule *m = nullptr;
};

namespace {

// Selects the delete path a deleteRoutes row drives. It is passed through the test data as int,
// because it is not registered as a metatype.
enum class Route {
    Product,
    Contact,
    Order,
    Offer,
    Invoice,
    Line,
    AllLines,
    CutLines,
    Navigator,
    Import,
    ImportedLines,
};

// One value per write path in importRoutes. A value can appear in more than one data row, each
// taking away a different right.
enum class Import {
    PriceUpdate,
    PriceUpdateAndAdd,
    PriceAllAnew,
    DiscountList,
    TerminalStock,
    TerminalOrder,
    TerminalOrderReplaced,
    V4Contacts,
    V4Employees,
    V4Orders,
    V4Products,
    V4Projects,
    Inventor,
    Cordel,
    VCard,
    VCardCompanies,
    PasteOrderHead,
    PasteProducts,
    LinesFromPurchases,
    CostsFromPurchases,
    HoursFromCalendar,
    HoursToOpenOrder,
    EstimatedHours,
    WorkLines,
    ImportFolder,
    LocationUpdate,
    PriceAdjustment,
    PriceByWeight,
};

// Selects the insert path an insertRoutes row drives, passed as int like Route.
enum class NewRow {
    Order,
    Offer,
    PO,
    Invoice,
    Product,
    Company,
    Contact,
    Calendar,
    Project,
    Document,
    Entry,
    PasteLines,
    OrderToInvoice,
    OfferToOrder,
};

// Every area with every letter, but the one table without "D" (or without `letter`).
QString rightsWithout(const QString &area, QChar letter = QLatin1Char('D'))
{
    // For example, rightsWithout("invoice") gives
    // "offer=RWDIAF;orders=RWDIAF;...;invoice=RWIAF;..." for all 17 tables, each entry ending in
    // ';'. An empty area, or one not in the list such as "deviations", removes nothing and gives
    // full rights.
    QString text;
    for (const char *a : {"offer", "orders", "po", "invoice", "items", "product", "productview",
                          "company", "contact", "users", "accounts", "entries", "project",
                          "subproject", "asset", "calendar", "document"}) {
        const QString name = QString::fromLatin1(a);
        QString letters = QStringLiteral("RWDIAF");
        if (name == area)
            letters.remove(letter);
        text += name + QLatin1Char('=') + letters + QLatin1Char(';');
    }
    return text;
}

} // namespace

void TestWriteRights::init()
{
    f = std::make_unique<DataModuleFixture>();
    QVERIFY2(f->isValid(), qPrintable(f->error()));
    m = f->module();
}

// ItemsWhere and CurrentOrderId are globals several tests set; they are cleared here so they do
// not carry into the next test.
void TestWriteRights::cleanup()
{
    ItemsWhere.clear();
    CurrentOrderId = 0;
    m = nullptr;
    f.reset();
}

void TestWriteRights::deleteRoutes_data()
{
    QTest::addColumn<int>("route");
    QTest::addColumn<QString>("area");
    QTest::addColumn<QString>("shownName");
    QTest::addColumn<QString>("remaining"); // counts the rows that must stay
    // The remaining column counts rows that must survive the refused delete. Orders appear twice:
    // once without D on "orders" and once without D on "items", so deleting an order must be
    // refused in both cases.
    QTest::newRow("product list's Slett")
            << int(Route::Product) << "product"
            << "Varer"
            << "SELECT COUNT(*) FROM product WHERE productcode='9001'";
    QTest::newRow("contact") << int(Route::Contact) << "contact"
                             << "Kontakter"
                             << "SELECT COUNT(*) FROM contact WHERE id=1";
    QTest::newRow("order with its lines") << int(Route::Order) << "orders"
                                          << "Ordrer"
                                          << "SELECT COUNT(*) FROM orders WHERE id=1";
    QTest::newRow("order's lines") << int(Route::Order) << "items"
                                   << "Varetransaksjoner"
                                   << "SELECT COUNT(*) FROM items WHERE orderid=1";
    QTest::newRow("offer") << int(Route::Offer) << "offer"
                           << "Tilbud"
                           << "SELECT COUNT(*) FROM offer WHERE id=1";
    QTest::newRow("invoice") << int(Route::Invoice) << "invoice"
                             << "Faktura"
                             << "SELECT COUNT(*) FROM invoice WHERE id=1";
    QTest::newRow("grid's line delete") << int(Route::Line) << "items"
                                        << "Varetransaksjoner"
                                        << "SELECT COUNT(*) FROM items WHERE orderid=1";
    QTest::newRow("menu's delete all lines") << int(Route::AllLines) << "items"
                                             << "Varetransaksjoner"
                                             << "SELECT COUNT(*) FROM items WHERE orderid=1";
    QTest::newRow("cut lines") << int(Route::CutLines) << "items"
                               << "Varetransaksjoner"
                               << "SELECT COUNT(*) FROM items WHERE orderid=1";
    QTest::newRow("navigator") << int(Route::Navigator) << "company"
                               << "Firmaer"
                               << "SELECT COUNT(*) FROM company";
    QTest::newRow("import emptying a table") << int(Route::Import) << "contact"
                                             << "Kontakter"
                                             << "SELECT COUNT(*) FROM contact";
    QTest::newRow("import deleting every line") << int(Route::ImportedLines) << "items"
                                                << "Varetransaksjoner"
                                                << "SELECT COUNT(*) FROM items";
}

void TestWriteRights::deleteRoutes()
{
    QFETCH(int, route);
    QFETCH(QString, area);
    QFETCH(QString, shownName);
    QFETCH(QString, remaining);
    // The seed must already have rows to lose; otherwise an unchanged count would prove nothing.
    const int before = count(remaining);
    QVERIFY(before > 0);
    IsAdministrator = false;
    UserRights = rightsWithout(area);
    // Confirmation is on and three yes answers are queued, so a route that asked before checking
    // rights would go on to delete. The empty question list then shows the check came first.
    ConfirmItemDelete = true;
    f->prompt().yesNoAnswers = {true, true, true};
    // Points the item query at order 1's lines, which must exist, for the three line routes.
    const auto linesOfOrder = [this] {
        ItemsWhere = QStringLiteral("orderid=1");
        QVERIFY(m->ReopenItemsQuery());
        QVERIFY(!m->ItemsQuery->isEmpty());
    };
    switch (Route(route)) {
    case Route::Product:
        m->TableOpen(m->ProductTable, false, false);
        QVERIFY(m->ProductTable->locate(QStringLiteral("productcode"), QStringLiteral("9001")));
        // deleteRecord must report failure; the rows are checked after the switch.
        QVERIFY(!m->ProductTable->deleteRecord());
        break;
    case Route::Contact:
        QVERIFY(m->ReopenContactQuery());
        QVERIFY(m->ContactQuery->locate(QStringLiteral("id"), 1));
        QVERIFY(!m->ContactQuery->deleteRecord());
        break;
    case Route::Order:
        TradeTest::openOn(m, m->OrderTable, 1);
        QVERIFY(!m->DeleteOrder());
        break;
    case Route::Offer:
        TradeTest::openOn(m, m->OfferTable, 1);
        QVERIFY(!m->DeleteOffer());
        break;
    case Route::Invoice:
        TradeTest::openOn(m, m->InvoiceTable, 1);
        QVERIFY(!m->DeleteInvoice());
        break;
    case Route::Line:
        linesOfOrder();
        QVERIFY(!ItemLineCommands::deleteCurrentLine(m));
        break;
    case Route::AllLines:
        linesOfOrder();
        QVERIFY(!DeleteAllItemsAsked(*m));
        break;
    case Route::CutLines:
        linesOfOrder();
        QVERIFY(!m->CutItemsToClipFile());
        break;
    case Route::Navigator: {
        m->TableOpen(m->CompanyTable, false, false);
        DataSource source(m->CompanyTable);
        DbNavigator navigator;
        navigator.setDataSource(&source);
        // The navigator click returns nothing, so this route is judged only by the message and the
        // count.
        navigator.click(DbNavigator::Delete);
        break;
    }
    case Route::Import: {
        TRavlo4Import import(m);
        // Runs the contacts step of the import, the route that empties the contact table.
        QVERIFY(!import.runSingle(TRavlo4Import::Step::Contacts));
        break;
    }
    case Route::ImportedLines: {
        TRavlo4Import import(m);
        QVERIFY(!import.runDeleteItemLines());
        break;
    }
    }
    // The refusal once, before any question; the rows are all there.
    QCOMPARE(f->prompt().questions, QStringList());
    QCOMPARE(f->prompt().messages,
             QStringList {QStringLiteral("Du har ikke tilgang til å slette fra tabellen ") +
                          shownName + QLatin1Char('.')});
    QCOMPARE(count(remaining), before);

    // With the right the same route deletes (a route with a question asks it first).
    if (Route(route) == Route::Line) {
        // Full rights for every table; the message from the refusal is cleared so it does not mix
        // with this run.
        UserRights = rightsWithout(QString());
        f->prompt().messages.clear();
        QVERIFY(ItemLineCommands::deleteCurrentLine(m));
        // With the right, the line route asks its one question before deleting, and exactly one
        // line goes.
        QCOMPARE(f->prompt().questions, QStringList {QStringLiteral("Slette denne varelinjen?")});
        QCOMPARE(count(remaining), before - 1);
    }
}

void TestWriteRights::insertRoutes_data()
{
    QTest::addColumn<int>("route");
    QTest::addColumn<QString>("area");
    QTest::addColumn<QString>("shownName");
    QTest::addColumn<QString>("rows"); // counts the rows that must not grow
    // The area is Latin-1, but the shown names need UTF-8 ("Innkjøp"). The last column becomes a
    // COUNT(*) over the table that must not grow.
    const auto row = [](const char *name, NewRow route, const char *area, const char *shown,
                        const char *table) {
        QTest::newRow(name) << int(route) << QString::fromLatin1(area) << QString::fromUtf8(shown)
                            << QStringLiteral("SELECT COUNT(*) FROM ") + QLatin1String(table);
    };
    row("order's Ny", NewRow::Order, "orders", "Ordrer", "orders");
    row("offer's Ny", NewRow::Offer, "offer", "Tilbud", "offer");
    row("purchase's Ny", NewRow::PO, "po", "Innkjøp", "po");
    row("invoice's Ny", NewRow::Invoice, "invoice", "Faktura", "invoice");
    row("product", NewRow::Product, "product", "Varer", "product");
    row("company through the navigator", NewRow::Company, "company", "Firmaer", "company");
    row("contact", NewRow::Contact, "contact", "Kontakter", "contact");
    row("calendar registration", NewRow::Calendar, "calendar", "Kalender", "calendar");
    row("project", NewRow::Project, "project", "Prosjekt", "project");
    row("document", NewRow::Document, "document", "Dokumenter", "document");
    row("entry", NewRow::Entry, "entries", "Posteringer", "entries");
    row("pasted lines", NewRow::PasteLines, "items", "Varetransaksjoner", "items");
    // A conversion is refused by the insert right on the target table: invoice for an order,
    // orders for an offer.
    row("order to invoice", NewRow::OrderToInvoice, "invoice", "Faktura", "invoice");
    row("offer to order", NewRow::OfferToOrder, "orders", "Ordrer", "orders");
}

// Without the insert right on its table every route that adds a row is refused once, before
// any question, and nothing is stored.
void TestWriteRights::insertRoutes()
{
    QFETCH(int, route);
    QFETCH(QString, area);
    QFETCH(QString, shownName);
    QFETCH(QString, rows);
    // Set up as the administrator: the lines to paste, the document to convert.
    switch (NewRow(route)) {
    case NewRow::PasteLines:
        ItemsWhere = QStringLiteral("orderid=1");
        QVERIFY(m->ReopenItemsQuery());
        QVERIFY(m->CopyItemsToClipFile(true, false));
        break;
    case NewRow::OrderToInvoice:
        TradeTest::openOn(m, m->OrderTable, 1);
        // Clears the invoice link on order 1's lines, so the conversion has lines it could
        // invoice.
        QVERIFY(f->exec(QStringLiteral("UPDATE items SET invoiceid=NULL WHERE orderid=1")));
        break;
    case NewRow::OfferToOrder:
        TradeTest::openOn(m, m->OfferTable, 1);
        ItemsWhere = QStringLiteral("offerid=1");
        QVERIFY(m->ReopenItemsQuery());
        break;
    default:
        break;
    }
    const QVariant before = f->scalar(rows);
    const QVariant lines = f->scalar(QStringLiteral("SELECT COUNT(*) FROM items"));
    // One text made of order 1's status, a slash and offer 1's status. A refused conversion must
    // leave both as they were.
    const QString statuses = QStringLiteral("SELECT CONCAT((SELECT status FROM orders WHERE "
                                            "id=1), '/', (SELECT status FROM offer WHERE id=1))");
    const QVariant statusBefore = f->scalar(statuses);
    IsAdministrator = false;
    UserRights = rightsWithout(area, QLatin1Char('I'));
    f->prompt().yesNoAnswers = {true, true, true};
    // Opens the dataset if needed. insert must fail and must leave the dataset out of edit state.
    const auto insertInto = [this](Dataset *ds) {
        if (!ds->isActive())
            m->TableOpen(ds, true, false);
        QVERIFY(ds->isActive());
        QVERIFY(!ds->insert());
        QVERIFY(!ds->isEditing());
    };
    switch (NewRow(route)) {
    case NewRow::Order:
        QVERIFY(!InsertNewOrder(*m, QString()));
        break;
    case NewRow::Offer:
        QVERIFY(!InsertNewOffer(*m));
        break;
    case NewRow::PO:
        QVERIFY(!InsertNewPO(*m, QString()));
        break;
    case NewRow::Invoice:
        QVERIFY(!InsertNewInvoice(*m, QDate::currentDate()));
        break;
    case NewRow::Product:
        insertInto(m->ProductTable);
        break;
    case NewRow::Company: {
        m->TableOpen(m->CompanyTable, false, false);
        DataSource source(m->CompanyTable);
        DbNavigator navigator;
        navigator.setDataSource(&source);
        navigator.click(DbNavigator::Insert);
        // The navigator gives no result, so the check is that no new row went into editing.
        QVERIFY(!m->CompanyTable->isEditing());
        break;
    }
    case NewRow::Contact:
        QVERIFY(m->ReopenContactQuery());
        QVERIFY(!m->ContactQuery->insert());
        break;
    case NewRow::Calendar:
        QVERIFY(!NewRegistrationForOpenDocument(*m));
        break;
    case NewRow::Project:
        insertInto(m->ProjectTable);
        break;
    case NewRow::Document:
        insertInto(m->DocumentTable);
        break;
    case NewRow::Entry:
        insertInto(m->EntriesTable);
        break;
    case NewRow::PasteLines:
        QVERIFY(!m->PasteItemsFromClipFile());
        break;
    case NewRow::OrderToInvoice:
        QVERIFY(!ChangeOrderStatus(*m, QStringLiteral("Faktura")));
        break;
    case NewRow::OfferToOrder:
        QVERIFY(!ChangeOfferStatus(*m, QStringLiteral("Tilsagn")));
        break;
    }
    // Delivers posted events first, so a message shown later through the event loop is counted
    // too.
    QCoreApplication::processEvents();
    QCOMPARE(f->prompt().questions, QStringList());
    QCOMPARE(f->prompt().messages,
             QStringList {QStringLiteral("Du har ikke tilgang til å legge inn nye poster i "
                                         "tabellen ") +
                          shownName + QLatin1Char('.')});
    // Neither the target table, the items table nor the two statuses may change.
    QCOMPARE(f->scalar(rows), before);
    QCOMPARE(f->scalar(QStringLiteral("SELECT COUNT(*) FROM items")), lines);
    QCOMPARE(f->scalar(statuses), statusBefore);

    // With the right the same dataset begins a new row.
    if (NewRow(route) == NewRow::Product) {
        UserRights = rightsWithout(QString());
        QVERIFY(m->ProductTable->insert());
        m->ProductTable->cancel();
    }
}

void TestWriteRights::cleanupTestCase()
{
    // Runs once after every test function.
    ServerLog::switchOff();
}

void TestWriteRights::importRoutes_data()
{
    QTest::addColumn<int>("route");
    QTest::addColumn<QString>("area");
    // Only the first character is used, as the letter to take away from the area.
    QTest::addColumn<QString>("letter"); // the right taken away
    QTest::addColumn<QString>("message"); // "%1": the database's name
    const QString change = QStringLiteral("Du har ikke tilgang til å endre tabellen %1.");
    const QString add = QStringLiteral("Du har ikke tilgang til å legge inn nye poster i "
                                       "tabellen %1.");
    const QString remove = QStringLiteral("Du har ikke tilgang til å slette fra tabellen %1.");
    const QString stock = QStringLiteral("Du har ikke skriverett til varelageret.");
    const QString read = QStringLiteral("Ingen tilgang til tabellen %1");
    const auto row = [](const char *name, Import route, const char *area, const char *letter,
                        const QString &message) {
        QTest::newRow(name) << int(route) << QString::fromLatin1(area)
                            << QString::fromLatin1(letter) << message;
    };
    const QString products = QStringLiteral("Varer");
    const QString lines = QStringLiteral("Varetransaksjoner");
    row("price list: update", Import::PriceUpdate, "product", "W", change.arg(products));
    row("price list: update and add, no W", Import::PriceUpdateAndAdd, "product", "W",
        change.arg(products));
    row("price list: update and add, no I", Import::PriceUpdateAndAdd, "product", "I",
        add.arg(products));
    row("price list: all anew", Import::PriceAllAnew, "product", "I", add.arg(products));
    row("discount list", Import::DiscountList, "product", "W", change.arg(products));
    // Without W on products, stock delivery gets its own message rather than the table's change
    // message.
    row("hand terminal to stock", Import::TerminalStock, "product", "W", stock);
    row("hand terminal to an order", Import::TerminalOrder, "items", "I", add.arg(lines));
    row("hand terminal replacing the lines", Import::TerminalOrderReplaced, "items", "D",
        remove.arg(lines));
    row("version 4: contacts", Import::V4Contacts, "contact", "I",
        add.arg(QStringLiteral("Kontakter")));
    row("version 4: employees", Import::V4Employees, "users", "W",
        change.arg(QStringLiteral("Brukere")));
    row("version 4: orders' contact persons", Import::V4Orders, "contact", "I",
        add.arg(QStringLiteral("Kontakter")));
    row("version 4: order lines", Import::V4Orders, "product", "W", stock);
    row("version 4: products", Import::V4Products, "product", "I", add.arg(products));
    // R rows take away reading: the import must refuse because it cannot look up the table, before
    // it writes anything.
    row("version 4: projects' look-ups", Import::V4Projects, "users", "R",
        read.arg(QStringLiteral("Brukere")));
    row("Inventor parts list", Import::Inventor, "items", "I", add.arg(lines));
    row("Cordel file", Import::Cordel, "company", "I", add.arg(QStringLiteral("Firmaer")));
    row("vCard", Import::VCard, "contact", "I", add.arg(QStringLiteral("Kontakter")));
    row("vCard's company look-up", Import::VCard, "company", "R",
        read.arg(QStringLiteral("Firmaer")));
    row("vCard making companies", Import::VCardCompanies, "company", "I",
        add.arg(QStringLiteral("Firmaer")));
    row("clip file: order head", Import::PasteOrderHead, "orders", "W",
        change.arg(QStringLiteral("Ordrer")));
    row("clip file: products", Import::PasteProducts, "product", "I", add.arg(products));
    row("lines from purchases", Import::LinesFromPurchases, "items", "I", add.arg(lines));
    row("costs from purchases", Import::CostsFromPurchases, "items", "W", change.arg(lines));
    row("hours from the calendar", Import::HoursFromCalendar, "items", "I", add.arg(lines));
    row("hours to the open order", Import::HoursToOpenOrder, "calendar", "W",
        change.arg(QStringLiteral("Kalender")));
    row("estimated hours", Import::EstimatedHours, "orders", "W",
        change.arg(QStringLiteral("Ordrer")));
    row("work lines", Import::WorkLines, "items", "I", add.arg(lines));
    row("watched import folder, no I", Import::ImportFolder, "document", "I",
        add.arg(QStringLiteral("Dokumenter")));
    row("watched import folder, no W", Import::ImportFolder, "document", "W",
        change.arg(QStringLiteral("Dokumenter")));
    row("products updated from another stock location", Import::LocationUpdate, "product", "W",
        change.arg(products));
    row("Prisjustering", Import::PriceAdjustment, "product", "W", change.arg(products));
    row("Prisjustering på vekt", Import::PriceByWeight, "product", "W", change.arg(products));
}

// Every import, every command that brings lines or values into a document from elsewhere, and
// every update of products in bulk checks the rights of what it writes (W for rows it changes,
// I for rows it adds, D for rows it deletes, R for the tables it looks up, the stock right for
// lines it marks delivered) before it asks, looks at its file or stores anything: the one
// refusal, every table as it was, and no statement that writes sent to the server. The files
// named are not there, so a check made after looking at the file would be told that instead.
void TestWriteRights::importRoutes()
{
    QFETCH(int, route);
    QFETCH(QString, area);
    QFETCH(QString, letter);
    QFETCH(QString, message);
    const QTemporaryDir dir;
    // The file sits in a fresh temporary folder and is never created, so any step that read it
    // would fail in a different way.
    const QString missing = dir.path() + QStringLiteral("/mangler.txt");
    // Opens the order on its card, makes it the current order and loads its lines, which must
    // exist, for the routes that work on an open order.
    const auto linesOfOrder = [this](int id) {
        TradeTest::openOn(m, m->OrderTable, id);
        CurrentOrderId = id;
        m->OpenDocumentItems(QStringLiteral("order"), id);
        QVERIFY(!m->ItemsQuery->isEmpty());
    };
    TRavlo4Import import(m);
    import.importFolder = qEnvironmentVariable("BV_TEST_DATA") + QStringLiteral("/v4");
    // The terminal settings point into the empty temporary folder, so FORM.DAT is missing there
    // too.
    RegWriteString(QStringLiteral("ProductTerminalFilePath"), dir.path());
    RegWriteString(QStringLiteral("ProductTerminalFilename"), QStringLiteral("FORM.DAT"));
    TerminalImport terminal(m);
    switch (Import(route)) {
    case Import::TerminalOrder:
    case Import::TerminalOrderReplaced:
    case Import::Inventor:
    case Import::PasteOrderHead:
    case Import::HoursFromCalendar:
    case Import::HoursToOpenOrder:
    case Import::EstimatedHours:
    case Import::WorkLines:
        linesOfOrder(1);
        break;
    case Import::LinesFromPurchases:
    case Import::CostsFromPurchases:
        linesOfOrder(2); // served by purchase order 1
        break;
    case Import::PasteProducts:
        m->TableOpen(m->ProductTable, false, false);
        break;
    case Import::LocationUpdate:
        // lager2 is a copy of product with every cost raised by 1, so an update from it would
        // change products if it were let through.
        QVERIFY(f->exec(QStringLiteral("CREATE TABLE lager2 LIKE product")));
        QVERIFY(f->exec(QStringLiteral("INSERT INTO lager2 SELECT * FROM product")));
        QVERIFY(f->exec(QStringLiteral("UPDATE lager2 SET cost=cost+1")));
        break;
    default:
        break;
    }
    // Checksums are taken after the setup writes and before rights are cut; they must come back
    // the same.
    const QStringList tables = f->tableChecksums();
    IsAdministrator = false;
    UserRights = rightsWithout(area, letter.at(0));
    // The log is opened after the setup, and its error text must be empty before the route is
    // trusted to record writes.
    const ServerLog log(f->db().databaseName());
    QVERIFY2(log.error().isEmpty(), qPrintable(log.error()));
    // Every case below assigns it, and each must end false.
    bool done = true;
    switch (Import(route)) {
    case Import::PriceUpdate:
    case Import::PriceUpdateAndAdd:
    case Import::PriceAllAnew: {
        PriceListOptions o;
        // PriceUpdate maps to mode 0, PriceUpdateAndAdd to 1 and PriceAllAnew to 2.
        o.mode = Import(route) == Import::PriceUpdate   ? 0
                : Import(route) == Import::PriceAllAnew ? 2
                                                        : 1;
        done = bool(ImportPriceList(*m, missing, o, false, {}, nullptr));
        break;
    }
    case Import::DiscountList:
        done = bool(ImportDiscountList(*m, missing, DiscountListOptions(), {}, nullptr));
        break;
    case Import::TerminalStock:
        done = bool(terminal.readIn(TerminalStock, 2));
        break;
    case Import::TerminalOrder:
        done = bool(terminal.readIn(TerminalOrder, 2));
        break;
    case Import::TerminalOrderReplaced:
        // The replacing row passes 0 where the other terminal rows pass 2, and its data row takes
        // away D on items.
        done = bool(terminal.readIn(TerminalOrder, 0));
        break;
    case Import::V4Contacts:
        done = import.runSingle(TRavlo4Import::Step::Contacts);
        break;
    case Import::V4Employees:
        done = import.runEmployees();
        break;
    case Import::V4Orders:
        done = import.runDocuments(QLatin1Char('o'));
        break;
    case Import::V4Products:
        done = import.runProducts();
        break;
    case Import::V4Projects:
        done = import.runSingle(TRavlo4Import::Step::Projects);
        break;
    case Import::Inventor:
        done = bool(ImportInventorParts(*m, missing));
        break;
    case Import::Cordel:
        done = bool(ImportCordelFile(*m, missing));
        break;
    case Import::VCard:
    case Import::VCardCompanies:
        done = bool(ImportVCard(*m, missing, Import(route) == Import::VCardCompanies, {}, nullptr));
        break;
    case Import::PasteOrderHead:
        done = bool(m->PasteOrderHeader());
        break;
    case Import::PasteProducts:
        done = bool(m->PasteProductsFromClipFile(true, false));
        break;
    case Import::LinesFromPurchases:
        done = bool(AddLinesFromPurchases(*m));
        break;
    case Import::CostsFromPurchases:
        done = bool(UpdateCostsFromPurchases(*m));
        break;
    case Import::HoursFromCalendar:
        done = bool(AddHoursFromCalendar(*m));
        break;
    case Import::HoursToOpenOrder:
        done = bool(HoursToOpenOrder(*m));
        break;
    case Import::EstimatedHours:
        done = bool(AddEstimatedHours(*m));
        break;
    case Import::WorkLines:
        done = bool(AddWorkLines(*m));
        break;
    case Import::ImportFolder:
        // The folder scanned is the empty temporary folder, and only a Done result counts as
        // success.
        done = ScanImportFolder(dir.path() + QLatin1Char('/')) == ScanResult::Done;
        break;
    case Import::PriceAdjustment: {
        PriceUpdate update;
        // A cost change of "10" applied in bulk, which would write products if it were allowed.
        update.cost = true;
        update.costText = QStringLiteral("10");
        done = bool(RunPriceUpdate(*m, update));
        break;
    }
    case Import::PriceByWeight:
        done = bool(RunWeightPrice(*m, QStringLiteral("KABEL"), QStringLiteral("100")));
        break;
    case Import::LocationUpdate: {
        int changed = 0;
        done = bool(UpdateLocationProducts(*m, QStringLiteral("product"), QStringLiteral("lager2"),
                                           ProductUpdateBy::Group, QStringLiteral("KABEL"),
                                           &changed));
        break;
    }
    }
    QCoreApplication::processEvents();
    QVERIFY(!done);
    QCOMPARE(f->prompt().questions, QStringList());
    // The one refusal message. A %1 left in the expected text is filled with the database name.
    QCOMPARE(f->prompt().messages,
             QStringList {message.contains(QLatin1String("%1"))
                                  ? message.arg(f->db().databaseName())
                                  : message});
    // No statement that writes may reach the server, not even one that is rolled back later.
    QCOMPARE(log.writing(), QStringList());
    QCOMPARE(f->tableChecksums(), tables);
}

void TestWriteRights::lineWriteAfterAnotherWorkstation_data()
{
    QTest::addColumn<QString>("link");
    QTest::addColumn<QString>("elsewhere"); // what the other workstation does
    QTest::addColumn<QString>("write"); // "edit", "delete" or "paste"
    QTest::addColumn<QString>("message");
    const QString invoiced = QStringLiteral(
            "Ordren er fakturert på en annen arbeidsstasjon, og varelinjene kan ikke endres "
            "lenger. Endringen ble ikke lagret.");
    const QString booked = QStringLiteral(
            "Fakturaen har fått status «Fakturert» på en annen arbeidsstasjon, og varelinjene "
            "kan ikke endres lenger. Endringen ble ikke lagret.");
    // Workstation 1 makes invoice 10420 of the order: the lines first, then the status.
    const QString lines = QStringLiteral(
            "INSERT INTO invoice (id, ordernumber, status) VALUES (90, '10420', 'Ikke fakturert');"
            "UPDATE items SET invoiceid=90 WHERE orderid=1");
    const QString status = lines + QStringLiteral(";UPDATE orders SET status='Faktura' WHERE id=1");
    const QString booking = QStringLiteral("UPDATE invoice SET status='Fakturert' WHERE id=1");
    // Three writes per case give eight rows; the lines-only case is left out for paste.
    for (const char *write : {"edit", "delete", "paste"}) {
        QTest::addRow("order invoiced, %s", write) << "orderid=1" << status << write << invoiced;
        // A new line has no invoice to have gone to: only the status closes the order for it.
        if (QByteArray(write) != "paste")
            QTest::addRow("order's lines invoiced, %s", write)
                    << "orderid=1" << lines << write << invoiced;
        QTest::addRow("invoice booked, %s", write) << "invoiceid=1" << booking << write << booked;
    }
}

void TestWriteRights::lineWriteAfterAnotherWorkstation()
{
    QFETCH(QString, link);
    QFETCH(QString, elsewhere);
    QFETCH(QString, write);
    QFETCH(QString, message);
    // Turned off so the delete route runs without asking; the only message expected is the
    // refusal.
    ConfirmItemDelete = false;
    ItemsWhere = link;
    QVERIFY(m->ReopenItemsQuery());
    QVERIFY(!m->ItemsQuery->isEmpty());
    // One text of count, item-count sum and amount sum for the linked lines; any stored change
    // shows up in it.
    const QString linesOf = QStringLiteral("SELECT CONCAT(COUNT(*), '/', SUM(itemcount), '/', "
                                           "SUM(sum)) FROM items WHERE ") +
            link;
    // The lines are copied before the other workstation acts, so the clip file holds lines of this
    // document to paste back.
    if (write == QLatin1String("paste"))
        QVERIFY(m->CopyItemsToClipFile(false, false));
    // The current line's id and count are kept, to check afterwards that this line was not
    // written.
    const int lineId = m->ItemsQuery->fieldByName(QStringLiteral("id")).asInteger();
    const double itemCount = m->ItemsQuery->fieldByName(QStringLiteral("itemcount")).asFloat();

    // The other workstation, on a connection of its own.
    {
        // The braces destroy the connection object and its query before removeDatabase, which Qt
        // requires for a connection no longer in use.
        QSqlDatabase other = f->database().openExtraConnection(QStringLiteral("workstation1"));
        QVERIFY(other.isOpen());
        QSqlQuery q(other);
        // Statements are split on ';'. None of the statements used holds a ';' inside a literal.
        for (const QString &statement : elsewhere.split(QLatin1Char(';')))
            QVERIFY2(q.exec(statement), qPrintable(q.lastError().text()));
        other.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("workstation1"));
    // The baseline is taken after the other workstation's changes, so only this workstation's
    // write is measured.
    const QVariantList before = {f->scalar(linesOf),
                                 count(QStringLiteral("SELECT COUNT(*) FROM "
                                                      "items"))};

    if (write == QLatin1String("edit")) {
        QVERIFY(m->ItemsQuery->edit());
        m->ItemsQuery->fieldByName(QStringLiteral("itemcount")).setAsFloat(itemCount + 5);
        // The edit is accepted locally; it is the post that must be refused.
        QVERIFY(!m->ItemsQuery->post());
    } else if (write == QLatin1String("delete")) {
        QVERIFY(!m->ItemsQuery->deleteRecord());
    } else {
        QVERIFY(!m->PasteItemsFromClipFile());
    }
    QCoreApplication::processEvents();
    QCOMPARE(f->prompt().messages, QStringList {message});
    // Count, sums and the number of all lines must match the baseline, so nothing was added,
    // changed or deleted.
    QCOMPARE((QVariantList {f->scalar(linesOf),
                            count(QStringLiteral("SELECT COUNT(*) FROM items"))}),
             before);
    QCOMPARE(TradeTest::value(*f, QStringLiteral("items"), lineId, QStringLiteral("itemcount"))
                     .toDouble(),
             itemCount);
    // The card shows what is stored, and no transaction is left open.
    QVERIFY(!m->ItemsQuery->isEditing());
    // After the refusal the line must still be found on the card, with the stored count.
    QVERIFY(m->ItemsQuery->locate(QStringLiteral("id"), lineId));
    QCOMPARE(m->ItemsQuery->fieldByName(QStringLiteral("itemcount")).asFloat(), itemCount);
    // A write to the same line still goes through after the refusal.
    QVERIFY(f->exec(QStringLiteral("UPDATE items SET itemcount=itemcount WHERE id=") +
                    QString::number(lineId)));
}

void TestWriteRights::elsewhere(const QString &statements)
{
    {
        QSqlDatabase other = f->database().openExtraConnection(QStringLiteral("workstation2"));
        QVERIFY(other.isOpen());
        QSqlQuery q(other);
        // QVERIFY2 returns from this helper on failure, not from the calling test. The failure is
        // recorded, and the caller goes on with a connection that may not have done its work.
        for (const QString &statement : statements.split(QLatin1Char(';')))
            QVERIFY2(q.exec(statement), qPrintable(q.lastError().text()));
        other.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("workstation2"));
}

Dataset *TestWriteRights::headOf(const QString &table) const
{
    if (table == QLatin1String("orders"))
        return m->OrderTable;
    if (table == QLatin1String("invoice"))
        return m->InvoiceTable;
    if (table == QLatin1String("offer"))
        return m->OfferTable;
    if (table == QLatin1String("po"))
        return m->POTable;
    // Cards not covered by the four trade heads. Some are queries rather than tables, which
    // deletedRowChosen handles on its own.
    const QList<std::pair<const char *, Dataset *>> cards = {
            {"project", m->ProjectTable},   {"subproject", m->SubProjectTable},
            {"calendar", m->CalendarTable}, {"jobs", m->JobQuery},
            {"asset", m->AssetTable},       {"certificate", m->CertificateTable},
            {"document", m->DocumentQuery}, {"contact", m->ContactQuery},
            {"company", m->CompanyTable},   {"product", m->ProductTable},
            {"entries", m->EntriesTable},   {"news", m->NewsTable},
    };
    for (const auto &[name, ds] : cards)
        if (table == QLatin1String(name))
            return ds;
    // Any other name, such as "deviations", falls through to this dataset.
    return m->DeviationTable;
}

void TestWriteRights::headWriteAfterAnotherWorkstation_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("status"); // what the other workstation stores
    QTest::addColumn<QString>("column"); // what this one changes
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("message"); // empty: the change is stored
    // Each closing message is its prefix followed by this shared ending.
    const QString rest = QStringLiteral(" på en annen arbeidsstasjon og kan ikke endres lenger. "
                                        "Endringen ble ikke lagret.");
    const QVariant text = QStringLiteral("Endret etter faktura");
    const QVariant date = QDate(2026, 12, 1);
    for (const char *column : {"subject", "companyid", "orderdate"}) {
        // A text, an id and a date column, so the refusal is checked for each value type: subject
        // gets text, companyid 1, orderdate a date.
        const QVariant value = QByteArray(column) == "subject" ? text
                : QByteArray(column) == "companyid"            ? QVariant(1)
                                                               : date;
        QTest::addRow("order invoiced, %s", column)
                << "orders"
                << "Faktura" << column << value << QStringLiteral("Ordren er fakturert") + rest;
        QTest::addRow("invoice booked, %s", column)
                << "invoice"
                << "Fakturert" << column << value << QStringLiteral("Fakturaen er bokført") + rest;
    }
    QTest::newRow("invoice paid") << "invoice"
                                  << "Betalt"
                                  << "subject" << text
                                  << QStringLiteral("Fakturaen har fått status «Betalt»") + rest;
    QTest::newRow("offer made an order")
            << "offer"
            << "Tilsagn"
            << "subject" << text << QStringLiteral("Tilbudet har fått status «Tilsagn»") + rest;
    QTest::newRow("purchase order received")
            << "po"
            << "Alt mottatt"
            << "subject" << text
            << QStringLiteral("Innkjøpet har fått status «Alt mottatt»") + rest;
    // A change of state that closes nothing leaves the head to be written.
    QTest::newRow("order started") << "orders"
                                   << "Pågående"
                                   << "subject" << text << QString();
    QTest::newRow("offer sent") << "offer"
                                << "Utsendt"
                                << "subject" << text << QString();
}

// Workstation 1 holds a document on its card while workstation 2 closes it (invoices the
// order, books the invoice, accepts the offer, receives the purchase): a change of its head
// saved afterwards is refused with one message, nothing is stored, and the card shows what
// is stored.
void TestWriteRights::headWriteAfterAnotherWorkstation()
{
    QFETCH(QString, table);
    QFETCH(QString, status);
    QFETCH(QString, column);
    QFETCH(QVariant, value);
    QFETCH(QString, message);
    Dataset *head = headOf(table);
    const int id = 1;
    TradeTest::openOn(m, head, id);
    // The card enters edit holding the status it read before the other workstation's update.
    QVERIFY(head->edit());
    head->fieldByName(column).setValue(value);
    // The offer is read as sent; another workstation stores the new state meanwhile.
    elsewhere(QStringLiteral("UPDATE %1 SET status='%2' WHERE id=1").arg(table, status));
    // Read after the other workstation's update and before the post; a refused post must leave
    // exactly this.
    const QVariant stored = TradeTest::value(*f, table, id, column);
    f->prompt().messages.clear();

    const Result posted = head->post();
    QCoreApplication::processEvents();
    // Checked before the branches, so neither a stored nor a refused post may leave a transaction
    // open.
    QVERIFY(!TransactionScope::inTransaction(m->MyConnection));
    if (message.isEmpty()) {
        QVERIFY(posted);
        QVERIFY(f->prompt().messages.isEmpty());
        // Compared as text, so a date or an id compares with what the table returns.
        QCOMPARE(TradeTest::value(*f, table, id, column).toString(), value.toString());
        // The other workstation's status must survive; the post must not write back the status the
        // card read earlier.
        QCOMPARE(TradeTest::value(*f, table, id, QStringLiteral("status")).toString(), status);
        return;
    }
    QVERIFY(!posted);
    QCOMPARE(f->prompt().messages, QStringList {message});
    QCOMPARE(TradeTest::value(*f, table, id, column), stored);
    QCOMPARE(TradeTest::value(*f, table, id, QStringLiteral("status")).toString(), status);
    // The card shows what is stored, on its own document.
    QVERIFY(!head->isEditing());
    // After the refusal the card is reread on the same document and shows the stored status and
    // value.
    QCOMPARE(head->fieldByName(QStringLiteral("id")).asInteger(), id);
    QCOMPARE(head->fieldByName(QStringLiteral("status")).asString(), status);
    QCOMPARE(head->fieldByName(column).value(), stored);
}

void TestWriteRights::closedLinesSayWhy_data()
{
    QTest::addColumn<QString>("link");
    QTest::addColumn<QString>("status"); // stored by another workstation
    // When the card has reread the document, the message drops the words about another
    // workstation.
    QTest::addColumn<bool>("readAgain"); // the card has read the document since
    QTest::addColumn<QString>("message");
    QTest::newRow("booked elsewhere")
            << "invoiceid=1"
            << "Fakturert" << false
            << "Fakturaen har fått status «Fakturert» på en annen arbeidsstasjon, og varelinjene "
               "kan ikke endres lenger. Endringen ble ikke lagret.";
    QTest::newRow("booked, card read again")
            << "invoiceid=1"
            << "Fakturert" << true << "Fakturaen er bokført, og varelinjene kan ikke endres.";
    QTest::newRow("order invoiced, card read again")
            << "orderid=1"
            << "Faktura" << true << "Ordren er fakturert, og varelinjene kan ikke endres.";
}

// "Slett vare" and the other line commands on a closed document say why they refuse.
void TestWriteRights::closedLinesSayWhy()
{
    QFETCH(QString, link);
    QFETCH(QString, status);
    QFETCH(bool, readAgain);
    QFETCH(QString, message);
    // Picks the head by the link's prefix, invoice or order.
    Dataset *head = link.startsWith(QLatin1String("invoice")) ? m->InvoiceTable : m->OrderTable;
    TradeTest::openOn(m, head, 1);
    ItemsWhere = link;
    QVERIFY(m->ReopenItemsQuery());
    elsewhere(QStringLiteral("UPDATE %1 SET status='%2' WHERE id=1")
                      .arg(head == m->InvoiceTable ? QStringLiteral("invoice")
                                                   : QStringLiteral("orders"),
                           status));
    if (readAgain)
        QVERIFY(head->refreshRecord());
    f->prompt().messages.clear();
    // Expected to return false and show exactly one message, worded for whether the card has read
    // the change.
    QVERIFY(!RefuseReadOnlyItems(*m, readAgain));
    QCOMPARE(f->prompt().messages, QStringList {message});
}

void TestWriteRights::deletedRowChosen_data()
{
    QTest::addColumn<QString>("table");
    // With the rowsOf pairs below, the "calendar's projectid" row chooses project 952, which the
    // other workstation deletes, and then stores 951. Company and contact choices use 3, then 1.
    QTest::addColumn<int>("id"); // 0: a row of the table made for the case
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("deleted"); // the row another workstation deletes
    QTest::addColumn<int>("chosen");
    QTest::addColumn<int>("other"); // a row still there, chosen next
    QTest::addColumn<QString>("message");
    const QString company = QStringLiteral(
            "Firmaet som er valgt, finnes ikke lenger (det er slettet). Velg et annet firma; "
            "endringen ble ikke lagret.");
    const QString contact = QStringLiteral(
            "Kontaktpersonen som er valgt, finnes ikke lenger (den er slettet). Velg en annen; "
            "endringen ble ikke lagret.");
    const QString vendor = QStringLiteral(
            "Leverandøren som er valgt, finnes ikke lenger (den er slettet). Velg en annen; "
            "endringen ble ikke lagret.");
    const QString producer = QStringLiteral(
            "Produsenten som er valgt, finnes ikke lenger (den er slettet). Velg en annen; "
            "endringen ble ikke lagret.");
    const QString user = QStringLiteral(
            "Brukeren som er valgt, finnes ikke lenger (den er slettet). Velg en annen; "
            "endringen ble ikke lagret.");
    const QString project = QStringLiteral(
            "Prosjektet som er valgt, finnes ikke lenger (det er slettet). Velg et annet "
            "prosjekt; endringen ble ikke lagret.");
    const QString part = QStringLiteral(
            "Prosjektdelen som er valgt, finnes ikke lenger (den er slettet). Velg en annen; "
            "endringen ble ikke lagret.");
    const QString order = QStringLiteral(
            "Ordren som er valgt, finnes ikke lenger (den er slettet). Velg en annen; "
            "endringen ble ikke lagret.");
    // The message members refer to the local strings above, which live until this function
    // returns.
    const struct
    {
        const char *table;
        int id;
        const char *column;
        const char *deleted;
        const QString &message;
    } cards[] = {
            {"project", 0, "projectcompany", "company", company},
            {"project", 0, "projectcontact", "contact", contact},
            {"project", 0, "internalcontact", "users", user},
            {"subproject", 0, "systemcompany", "company", company},
            {"subproject", 0, "systemcontact", "contact", contact},
            {"subproject", 0, "internalcontact", "users", user},
            {"calendar", 0, "external_company", "company", company},
            {"calendar", 0, "external_contact", "contact", contact},
            {"calendar", 0, "userid", "users", user},
            {"calendar", 0, "projectid", "project", project},
            {"calendar", 0, "systemid", "subproject", part},
            {"calendar", 0, "orderid", "orders", order},
            {"jobs", 0, "external_company", "company", company},
            {"jobs", 0, "external_contact", "contact", contact},
            {"jobs", 0, "projectid", "project", project},
            {"asset", 0, "vendor", "company", vendor},
            {"asset", 0, "assetuser", "users", user},
            {"asset", 0, "projectid", "project", project},
            {"asset", 0, "systemid", "subproject", part},
            {"certificate", 0, "certcompany", "company", company},
            {"certificate", 0, "certifier", "company", company},
            {"certificate", 0, "certowner", "users", user},
            {"document", 0, "companyid", "company", company},
            {"document", 0, "user", "users", user},
            {"document", 0, "projectid", "project", project},
            {"document", 0, "systemid", "subproject", part},
            {"news", 0, "author", "users", user},
            {"contact", 0, "companyid", "company", company},
            {"company", 5, "defaultcontact", "contact", contact},
            {"company", 5, "mycontact", "users", user},
            {"product", 9, "vendor", "company", vendor},
            {"product", 9, "vendor2", "company", producer},
            {"entries", 0, "companyid", "company", company},
            {"entries", 0, "projectid", "project", project},
            {"entries", 0, "subprojectid", "subproject", part},
            {"orders", 1, "external_contact", "contact", contact},
            {"orders", 1, "userid", "users", user},
            {"orders", 1, "projectid", "project", project},
            {"orders", 1, "systemid", "subproject", part},
            {"deviations", 901, "companyid", "company", company},
            {"deviations", 901, "vendorid", "company", vendor},
            {"deviations", 901, "contactid", "contact", contact},
            {"deviations", 901, "userid", "users", user},
            {"deviations", 901, "mainperson", "users", user},
            {"deviations", 901, "projectid", "project", project},
            {"deviations", 901, "systemid", "subproject", part},
    };
    // The seed's projects and their parts are numbered from 951.
    const auto rowsOf = [](const char *deleted) {
        const QByteArray table(deleted);
        return table == "project"       ? std::pair {952, 951}
                : table == "subproject" ? std::pair {954, 953}
                                        : std::pair {3, 1};
    };
    for (const auto &c : cards)
        QTest::addRow("%s's %s", c.table, c.column)
                << c.table << c.id << c.column << c.deleted << rowsOf(c.deleted).first
                << rowsOf(c.deleted).second << c.message;
    // The four trade heads edit their own row 1 and choose company 3, then 1.
    for (const char *table : {"offer", "orders", "po", "invoice"})
        QTest::addRow("%s's company", table) << table << 1 << "companyid"
                                             << "company" << 3 << 1 << company;
}

// A row chosen on a card that another workstation deleted meanwhile is not stored: the save
// says so and the card stays in edit to choose again.
void TestWriteRights::deletedRowChosen()
{
    QFETCH(QString, table);
    QFETCH(int, id);
    QFETCH(QString, column);
    QFETCH(QString, deleted);
    QFETCH(int, chosen);
    QFETCH(int, other);
    QFETCH(QString, message);
    Dataset *head = headOf(table);
    if (id == 0) {
        // Returns the new row's id. The single created value is there only to get a row with all
        // else defaulted.
        id = TradeTest::insertRow(*f, table, {{QStringLiteral("created"), QStringLiteral("x")}});
        QVERIFY(id > 0);
        // Deleting the chosen row leaves the row itself.
        QVERIFY(table != deleted || id != chosen);
    }
    // Table datasets open on the row through openOn. Query datasets are closed and reopened with
    // SQL for the one row, since their SQL comes from elsewhere.
    if (head->kind() == Dataset::Kind::Table) {
        TradeTest::openOn(m, head, id);
    } else {
        head->close();
        head->setSql(QStringLiteral("SELECT * FROM %1 WHERE id=%2").arg(table).arg(id));
        QVERIFY(head->open());
    }
    // Exactly the chosen row must be open before editing.
    QCOMPARE(head->recordCount(), 1);
    const QVariant stored = TradeTest::value(*f, table, id, column);
    QVERIFY(head->edit());
    // The id is chosen first, then the other workstation deletes that row, so the choice was valid
    // when made.
    head->fieldByName(column).setAsInteger(chosen);
    elsewhere(QStringLiteral("DELETE FROM %1 WHERE id=%2").arg(deleted).arg(chosen));
    f->prompt().messages.clear();

    QVERIFY(!head->post());
    QCoreApplication::processEvents();
    QCOMPARE(f->prompt().messages, QStringList {message});
    QCOMPARE(TradeTest::value(*f, table, id, column), stored);
    // The refused save must leave no transaction open, even though the card stays in edit.
    QVERIFY(!TransactionScope::inTransaction(m->MyConnection));
    // The card stays in edit so another row can be chosen without starting again.
    QVERIFY(head->isEditing());

    // Another choice is stored.
    head->fieldByName(column).setAsInteger(other);
    // The same edit now posts and stores the other id.
    QVERIFY(head->post());
    QCOMPARE(TradeTest::value(*f, table, id, column).toInt(), other);
}

// "Slett" on a company takes it out of the pick lists the cards choose from.
void TestWriteRights::deletedCompanyLeavesPickList()
{
    QVERIFY(m->CompanyQS->open());
    // The pick list must show company 3 first, so its absence later is caused by the delete.
    QVERIFY(m->CompanyQS->locate(QStringLiteral("id"), 3));
    TradeTest::openOn(m, m->CompanyTable, 3);
    // Two yes answers are queued for the questions the delete may ask.
    f->prompt().yesNoAnswers = {true, true};
    QVERIFY(m->CompanyTable->deleteRecord());
    QCoreApplication::processEvents();
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM company WHERE id=3")), 0);
    QVERIFY(!m->CompanyQS->locate(QStringLiteral("id"), 3));
}

void TestWriteRights::companyWithDocumentsStays_data()
{
    QTest::addColumn<int>("company");
    QTest::addColumn<QStringList>("added"); // trade documents made for the case
    QTest::addColumn<QString>("rights"); // empty: an administrator's
    QTest::addColumn<QString>("message"); // empty: deleted
    const QString refused = QStringLiteral("Firmaet kan ikke slettes: det har %1. Ingenting er "
                                           "slettet.");
    // The seed's order 3 and invoice 1 are made for company 6, purchase order 1 from 2.
    QTest::newRow("an order and an invoice") << 6 << QStringList() << QString()
                                             << refused.arg(QStringLiteral("1 ordre og 1 faktura"));
    QTest::newRow("purchases") << 2 << QStringList {QStringLiteral("po")} << QString()
                               << refused.arg(QStringLiteral("2 innkjøp"));
    // Five documents are added for company 8, yet the message counts one offer, which comes from
    // the seed.
    QTest::newRow("every kind") << 8
                                << QStringList {QStringLiteral("orders"), QStringLiteral("orders"),
                                                QStringLiteral("po"), QStringLiteral("invoice"),
                                                QStringLiteral("invoice")}
                                << QString()
                                << refused.arg(QStringLiteral(
                                           "1 tilbud, 2 ordrer, 1 innkjøp og 2 fakturaer"));
    QTest::newRow("none") << 3 << QStringList() << QString() << QString();
    // What may point at it cannot be read: it stays, though nothing does.
    QTest::newRow("invoices unreadable")
            << 3 << QStringList() << rightsWithout(QStringLiteral("invoice"), QLatin1Char('R'))
            << QStringLiteral("Firmaet kan ikke slettes: du har ikke lesetilgang til alle "
                              "tilbud, ordrer, innkjøp og fakturaer, og de kan vise til "
                              "firmaet. Ingenting er slettet.");
}

// Offers, orders, purchase orders and invoices keep their company: "Slett" on it says what
// points at it and deletes nothing; a company nothing points at goes.
void TestWriteRights::companyWithDocumentsStays()
{
    QFETCH(int, company);
    QFETCH(QStringList, added);
    QFETCH(QString, rights);
    QFETCH(QString, message);
    for (const QString &table : added)
        QVERIFY(TradeTest::insertRow(
                        *f, table, {{QStringLiteral("companyid"), QString::number(company)}}) > 0);
    QVERIFY(m->CompanyQS->open());
    TradeTest::openOn(m, m->CompanyTable, company);
    QCOMPARE(m->CompanyTable->recordCount(), 1);
    // An empty rights column keeps the administrator; only the unreadable case cuts rights.
    if (!rights.isEmpty()) {
        IsAdministrator = false;
        UserRights = rights;
    }
    f->prompt().messages.clear();
    f->prompt().yesNoAnswers = {true, true};

    // Both outcomes must leave no open transaction, checked before the branches.
    const bool deleted = bool(m->CompanyTable->deleteRecord());
    QCoreApplication::processEvents();
    QVERIFY(!TransactionScope::inTransaction(m->MyConnection));
    const int left = count(QStringLiteral("SELECT COUNT(*) FROM company WHERE id=%1").arg(company));
    if (message.isEmpty()) {
        QVERIFY(deleted);
        QVERIFY(f->prompt().messages.isEmpty());
        QCOMPARE(left, 0);
        QVERIFY(!m->CompanyQS->locate(QStringLiteral("id"), company));
        return;
    }
    QVERIFY(!deleted);
    QCOMPARE(f->prompt().messages, QStringList {message});
    // The refusal is shown as a warning.
    QCOMPARE(f->prompt().kinds.last(), MessageKind::Warning);
    QCOMPARE(left, 1);
    // The card goes on showing it, and the pick lists offering it.
    QCOMPARE(m->CompanyTable->fieldByName(QStringLiteral("id")).asInteger(), company);
    // After the refusal the card keeps the company and the pick list still offers it.
    QVERIFY(m->CompanyQS->locate(QStringLiteral("id"), company));
}

// Two workstations approve the same invoice: the one that loses is told it is booked, and its
// card stays on that invoice, as stored, though its list shows only invoices not yet booked.
void TestWriteRights::bookingRefusedKeepsTheCardsInvoice()
{
    // Both posting settings are given values before the booking is tried.
    TradeTest::setSetting(QStringLiteral("PosteringKontoFaktura"), QStringLiteral("3000"));
    TradeTest::setSetting(QStringLiteral("PosteringKontoFordring"), QStringLiteral("1500"));
    const int id =
            TradeTest::insertRow(*f, QStringLiteral("invoice"),
                                 {{QStringLiteral("ordernumber"), QStringLiteral("10419")},
                                  {QStringLiteral("status"), QStringLiteral("Ikke fakturert")},
                                  {QStringLiteral("subject"), QStringLiteral("Andre")}});
    Dataset *invoice = m->InvoiceTable;
    // The list shows only unbooked invoices, so after the other workstation books this one, a
    // plain reread under the filter would lose it.
    invoice->setFilterSql(QStringLiteral("status='Ikke fakturert'"));
    m->TableOpen(invoice, true, false);
    QVERIFY(invoice->locate(QStringLiteral("id"), id));
    // Booked on another connection after the card has read the invoice as unbooked.
    elsewhere(QStringLiteral("UPDATE invoice SET status='Fakturert' WHERE id=%1").arg(id));
    f->prompt().messages.clear();

    QVERIFY(!m->PostInvoiceEntry());
    QCoreApplication::processEvents();
    QCOMPARE(f->prompt().messages, QStringList {QStringLiteral("Fakturaen er allerede bokført.")});
    // The card stays on the same invoice, now showing the stored booked status.
    QCOMPARE(invoice->fieldByName(QStringLiteral("id")).asInteger(), id);
    QCOMPARE(invoice->fieldByName(QStringLiteral("ordernumber")).asString(),
             QStringLiteral("10419"));
    QCOMPARE(invoice->fieldByName(QStringLiteral("status")).asString(),
             QStringLiteral("Fakturert"));
    // The refused booking must write no entries for the invoice.
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM entries WHERE invoiceno='10419'")), 0);
}

// Builds the application object Qt Test selects and runs every slot of the class.
QTEST_MAIN(TestWriteRights)
#include "tst_writerights.moc"
