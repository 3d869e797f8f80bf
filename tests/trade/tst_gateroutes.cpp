/*
 * Checks that operations which write beyond the user's current table, or read another table's
 * money or personal data, behave correctly when the user lacks one right. They must refuse with at
 * most one message, send no forbidden statement to the server and leave the tables unchanged. Each
 * row of routes_data names a route, the area and letter taken away, the expected reaction and a
 * watched table. routes() seeds data as administrator, opens the route's datasets, runs it under
 * narrowed rights inside a server log, compares messages, logged statements and table checksums,
 * then reruns with full rights and expects a change. closedQueryReopensReadOnly checks that a
 * shared query closed before a rights switch reopens read-only.
 */
#include "DataModuleFixture.h"
#include "ServerLog.h"
#include "TestDatabase.h"
#include "TradeTestSupport.h"

#include "core/DataUnit.h"
#include "core/DatasetRights.h"
#include "core/DateUnit.h"
#include "core/LogonState.h"
#include "core/SendMail.h"
#include "core/SettingsStore.h"
#include "documents/DocumentData.h"
#include "documents/WebNews.h"
#include "platform/Dataset.h"
#include "projects/CalendarReg.h"
#include "projects/ProjectCalc.h"
#include "projects/ProjectList.h"
#include "projects/ui/ProjectCalc.h"
#include "registers/ContactFormat.h"
#include "registers/ContactImportExport.h"
#include "registers/ProductTerminal.h"
#include "registers/StockLocations.h"
#include "trade/InvoiceEHF.h"
#include "trade/InvoicePayment.h"
#include "trade/ItemsFrame.h"
#include "trade/ItemsMenu.h"
#include "trade/OrderData.h"
#include "trade/OrderImports.h"
#include "trade/OrderResources.h"
#include "trade/POData.h"

#include <QImage>
#include <QTemporaryDir>
#include <QtTest>

using namespace TradeTest;

// Routes that write past the table the user works in, or read another table's money or
// personal data: each checks every right it needs before it asks, reads or writes anything,
// so that a user lacking one gets one box, no statement the rights forbid reaches the server
// and every table stays as it was; work the program does by itself (on opening or saving a
// card) leaves out what the user may not do, without a box. With the rights each still works.
class TestGateRoutes : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // QtTest calls this before every data row, so each row starts from a new fixture and its own
    // database state; if the fixture is invalid the row fails here and m stays null.
    void init();
    // Resets every global the routes set (filters, current ids, confirmation and link flags, the
    // calculation form) so one row cannot steer the next. It clears m before resetting f because m
    // points into the fixture.
    void cleanup();
    // Runs once after all rows, after every ServerLog scope has ended.
    void cleanupTestCase();

    void routes_data();
    void routes();
    void closedQueryReopensReadOnly_data();
    void closedQueryReopensReadOnly();

private:
    // Owns the database fixture for one data row; created in init, destroyed in cleanup.
    std::unique_ptr<DataModuleFixture> f;
    // Borrowed from f and valid only while f lives.
    TDatabaseModule *m = nullptr;
};

namespace {

// One value per operation under test. It is stored in the data table as an int and cast back in
// routes(), so the order of the values only has to match between those two places.
enum class Route {
    CorrectDates,
    ProjectCalc,
    CalcWindowOpens,
    OrderHours,
    DeleteInvoice,
    FormatContacts,
    FormatCompanies,
    NewsPicture,
    EntryLink,
    Thumbnail,
    Certificates,
    PackageCost,
    IniFiles,
    EmptiedDocument,
    Payment,
    LineFromRegister,
    AllLinesFromRegister,
    WeightsFromRegister,
    WorkIntoPrice,
    GridPick,
    StockStatus,
    LocationBackup,
    LocationUpdate,
    LocationCopy,
    WebPicture,
    MailAddress,
    EhfContact,
    EhfUser,
    POReceived,
    POAddress,
    LinesFromPurchases,
    RegistrationForOrder,
    EstimatedHours,
    WorkLines,
    InventorParts,
    HoursToOrder,
    ContactVCard,
    ContactOpera,
    ExpandPackage,
    TerminalToStock,
    TerminalToOrder,
    DeliverAvailable,
};

// Every right on every table, but the letter on the area.
QString rightsLacking(const QString &area, QChar letter)
{
    // QString::remove drops every copy of the letter, so for area "items" and letter 'W' this
    // yields "items=RDIF;" after the rights string for the other tables. A letter outside "RWDIF"
    // leaves all five letters in place.
    QString letters = QStringLiteral("RWDIF");
    letters.remove(letter);
    return EveryRightBut({area}) + area + QLatin1Char('=') + letters + QLatin1Char(';');
}

// The words of the one box, as the program's own tests of each letter say them.
QString refusalOf(const QString &area, QChar letter)
{
    const QString name = TableCaption(area);
    switch (letter.toLatin1()) {
    case 'R':
        return QStringLiteral("Ingen tilgang til tabellen ") + name;
    case 'I':
        return QStringLiteral("Du har ikke tilgang til å legge inn nye poster i tabellen ") + name +
                QLatin1Char('.');
    default:
        return QStringLiteral("Du har ikke tilgang til å endre tabellen ") + name +
                QLatin1Char('.');
    }
}

// Matching the name plus a space keeps "lager2" from matching "lager2x" and "items" from matching
// a longer name. A table that is not listed gives an empty string, so two missing tables compare
// equal.
QString checksumOf(const QStringList &checksums, const QString &table)
{
    for (const QString &line : checksums) {
        if (line.startsWith(table + QLatin1Char(' ')))
            return line;
    }
    return QString();
}

} // namespace

void TestGateRoutes::init()
{
    // A new fixture per row, so changes made by the full-rights run never reach the next row.
    f = std::make_unique<DataModuleFixture>();
    QVERIFY2(f->isValid(), qPrintable(f->error()));
    m = f->module();
}

void TestGateRoutes::cleanup()
{
    ItemsWhere.clear();
    DocumentWhere.clear();
    ConfirmItemDelete = true;
    CurrentOrderId = 0;
    CurrentPOId = 0;
    CurrentNewsId = 0;
    CurrentEntryId = 0;
    LinkToCurrentRecords = false;
    delete ProjectCalcForm;
    m = nullptr;
    f.reset();
}

void TestGateRoutes::cleanupTestCase()
{
    ServerLog::switchOff();
}

void TestGateRoutes::routes_data()
{
    // Five columns per row: the route, the area whose letter is removed, that letter, the expected
    // reaction and the watched table.
    QTest::addColumn<int>("route");
    QTest::addColumn<QString>("area");
    QTest::addColumn<QString>("letter");
    // "box": the one refusal in the letter's words, every table as it was; "calc": the
    // calculation's own words, nothing stored; "quiet": no box, the table as it was.
    QTest::addColumn<QString>("told");
    // The table the route changes (its checksum stays without the right and changes with
    // it); empty for a route that reads a value, which is then left out.
    QTest::addColumn<QString>("table");
    // Turns the Latin-1 literals into QStrings so each row fits on one call.
    const auto row = [](const char *name, Route route, const char *area, const char *letter,
                        const char *told, const char *table) {
        QTest::newRow(name) << int(route) << QString::fromLatin1(area)
                            << QString::fromLatin1(letter) << QString::fromLatin1(told)
                            << QString::fromLatin1(table);
    };
    // Writes past a right.
    row("Korriger dato: subproject W", Route::CorrectDates, "subproject", "W", "box", "subproject");
    // The rights removed here are on other tables, but the watched table stays subproject: the
    // refusal must come before subproject is written.
    row("Korriger dato: project W", Route::CorrectDates, "project", "W", "box", "subproject");
    row("Korriger dato: calendar R", Route::CorrectDates, "calendar", "R", "box", "subproject");
    row("Korriger dato: users R", Route::CorrectDates, "users", "R", "box", "subproject");
    // Without W on subproject the calculation reports with its own message (the "calc" case)
    // instead of the generic refusal.
    row("Kalkulasjon: subproject W", Route::ProjectCalc, "subproject", "W", "calc", "subproject");
    row("Kalkulasjon: calendar R", Route::ProjectCalc, "calendar", "R", "box", "subproject");
    row("Kalkulasjon: items R", Route::ProjectCalc, "items", "R", "box", "subproject");
    // Opening the calculation window runs work by itself, so it must stay silent and write nothing
    // when the right is missing.
    row("Kalkulasjon as the window opens: subproject W", Route::CalcWindowOpens, "subproject", "W",
        "quiet", "subproject");
    row("order's hours: calendar W", Route::OrderHours, "calendar", "W", "quiet", "calendar");
    row("Slett faktura: items W", Route::DeleteInvoice, "items", "W", "box", "invoice");
    row("Slett faktura: orders R", Route::DeleteInvoice, "orders", "R", "box", "invoice");
    row("Formatér kontakter", Route::FormatContacts, "contact", "W", "box", "contact");
    row("Formatér firmaer", Route::FormatCompanies, "company", "W", "box", "company");
    row("document opened for a news card", Route::NewsPicture, "news", "W", "box", "news");
    row("document taken in with an entry's card open", Route::EntryLink, "entries", "W", "quiet",
        "entries");
    row("Lag miniatyrbilde", Route::Thumbnail, "document", "W", "box", "document");
    row("Sjekk sertifikat i varelinjer", Route::Certificates, "items", "W", "box", "items");
    row("Pakke Oppdater: package W", Route::PackageCost, "package", "W", "box", "package");
    row("Pakke Oppdater: product W", Route::PackageCost, "product", "W", "box", "package");
    // IniFiles has no watched table and leaves value empty, so the full-rights run in routes()
    // checks only that no message appears.
    row("Hent konfigurasjonsfil: users W", Route::IniFiles, "users", "W", "box", "");
    row("Hent konfigurasjonsfil: company W", Route::IniFiles, "company", "W", "box", "");
    row("last line of an order deleted", Route::EmptiedDocument, "orders", "W", "quiet", "orders");
    row("Godkjenn betaling", Route::Payment, "entries", "W", "box", "entries");
    // Reads of another table's money or personal data.
    row("Oppdater varelinje fra vareregisteret", Route::LineFromRegister, "product", "R", "box",
        "items");
    row("Oppdater alle varer fra vareregisteret", Route::AllLinesFromRegister, "product", "R",
        "box", "items");
    row("Oppdater vekt fra vareregister", Route::WeightsFromRegister, "product", "R", "box",
        "items");
    row("Legg til arbeid i pris", Route::WorkIntoPrice, "product", "R", "box", "items");
    row("item grid's product button", Route::GridPick, "product", "R", "box", "items");
    // Routes with an empty table are read-only. Their result goes into value, which must be filled
    // with full rights and, for quiet rows, empty without them.
    row("Varelagerstatus", Route::StockStatus, "product", "R", "box", "");
    row("stock copy: Backup", Route::LocationBackup, "product", "R", "box", "");
    // lager2 exists only because setup creates it for LocationUpdate and LocationCopy.
    row("stock copy: Oppdater", Route::LocationUpdate, "product", "R", "box", "lager2");
    row("stock copy: Kopier", Route::LocationCopy, "product", "R", "box", "lager2");
    row("news card's picture", Route::WebPicture, "document", "R", "quiet", "");
    row("Send på epost", Route::MailAddress, "contact", "R", "quiet", "");
    row("EHF: the buyer's reference", Route::EhfContact, "contact", "R", "quiet", "");
    row("EHF: our reference", Route::EhfUser, "users", "R", "quiet", "");
    // Of the same shape, found beside them.
    row("purchase order Alt mottatt: items W", Route::POReceived, "items", "W", "box", "items");
    row("purchase order's address from the project", Route::POAddress, "project", "R", "box", "");
    row("Hent varer fra innkjøp: po R", Route::LinesFromPurchases, "po", "R", "box", "items");
    row("new registration for the open order", Route::RegistrationForOrder, "orders", "R", "quiet",
        "");
    // Sums, copies and look-ups of another table that were written though it was not read.
    row("Hent beregna timer: product R", Route::EstimatedHours, "product", "R", "box", "orders");
    row("Hent beregna timer: orders W", Route::EstimatedHours, "orders", "W", "box", "orders");
    row("Hent timer som egne varelinjer: product R", Route::WorkLines, "product", "R", "box",
        "items");
    row("Inventor parts list: product R", Route::InventorParts, "product", "R", "box", "items");
    row("Hent til ordre: orders R", Route::HoursToOrder, "orders", "R", "box", "items");
    row("Hent til ordre: project R", Route::HoursToOrder, "project", "R", "box", "items");
    row("Hent til ordre: subproject R", Route::HoursToOrder, "subproject", "R", "box", "items");
    row("vCard export: company R", Route::ContactVCard, "company", "R", "quiet", "");
    row("Opera export: company R", Route::ContactOpera, "company", "R", "quiet", "");
    row("Ekspandér pakke: package R", Route::ExpandPackage, "package", "R", "box", "items");
    row("Ekspandér pakke: product R", Route::ExpandPackage, "product", "R", "box", "items");
    // The only row that removes I, so the refusal uses the wording for inserting rows.
    row("Ekspandér pakke: items I", Route::ExpandPackage, "items", "I", "box", "items");
    row("purchase order Alt mottatt: product R", Route::POReceived, "product", "R", "box", "items");
    row("Lever tilgjengelige: product R", Route::DeliverAvailable, "product", "R", "box", "items");
    row("hand-held terminal to stock: product R", Route::TerminalToStock, "product", "R", "box",
        "product");
    row("hand-held terminal to the order: product R", Route::TerminalToOrder, "product", "R", "box",
        "items");
    // As for the W row above: reading rights missing at window open must produce no message and
    // leave subproject unchanged.
    row("Kalkulasjon as the window opens: items R", Route::CalcWindowOpens, "items", "R", "quiet",
        "subproject");
    row("Kalkulasjon as the window opens: calendar R", Route::CalcWindowOpens, "calendar", "R",
        "quiet", "subproject");
}

void TestGateRoutes::routes()
{
    // Missing rows or wrong column types make QFETCH fail, which is why every row fills all five
    // columns.
    QFETCH(int, route);
    QFETCH(QString, area);
    QFETCH(QString, letter);
    QFETCH(QString, told);
    QFETCH(QString, table);
    // The temporary folder and everything written in it is removed when this row ends.
    const QTemporaryDir dir;
    // Every letter column holds a single character.
    const QChar missing = letter.at(0);

    // What the route works on, as the administrator, straight into the database.
    int documentId = 0;
    int orderId = 0;
    // Seeding happens before the rights are narrowed (IsAdministrator is set to false later), so
    // none of it passes through the gates under test.
    switch (Route(route)) {
    // Turns on both hour settings and ties order 2 to project 951, so recalculating the order's
    // totals reaches the calendar table.
    case Route::OrderHours:
        RegWriteBool(QStringLiteral("SumHourInOrder"), true);
        RegWriteBool(QStringLiteral("CheckHourInOrder"), true);
        QVERIFY(f->exec(QStringLiteral("UPDATE orders SET projectid=951 WHERE id=2")));
        break;
    case Route::NewsPicture:
    case Route::Thumbnail:
    // Imports a 64×32 picture with automatic insertion on and takes its id from the current row of
    // DocumentQuery. Clearing the thumbnail column lets a thumbnail made later change the document
    // checksum.
    case Route::WebPicture: {
        const QString path = dir.filePath(QStringLiteral("bilde.png"));
        QImage picture(64, 32, QImage::Format_RGB32);
        picture.fill(Qt::blue);
        QVERIFY(picture.save(path));
        RegWriteBool(QStringLiteral("AutoDocumentInsertData"), true);
        const QFileInfo info(path);
        QVERIFY(ImportDocumentFile(path, info.fileName(), info.size(), info.lastModified()));
        documentId = m->DocumentQuery->fieldByName(QStringLiteral("id")).asInteger();
        QVERIFY(documentId > 0);
        QVERIFY(f->exec(QStringLiteral("UPDATE document SET document_tumb_data=NULL")));
        break;
    }
    // Entry 990 is the record the imported file is linked to in run.
    case Route::EntryLink:
        RegWriteBool(QStringLiteral("AutoDocumentInsertData"), true);
        QVERIFY(f->exec(
                QStringLiteral("INSERT INTO entries (id, entrytext) VALUES (990, 'Bilag')")));
        break;
    case Route::Payment:
        RegWriteString(QStringLiteral("PosteringKontoBank"), QStringLiteral("1920"));
        RegWriteString(QStringLiteral("PosteringKontoFordring"), QStringLiteral("1500"));
        // Only a booked invoice is paid.
        QVERIFY(f->exec(QStringLiteral("UPDATE invoice SET status='Fakturert' WHERE id=1")));
        break;
    case Route::POAddress:
        QVERIFY(f->exec(QStringLiteral("UPDATE po SET projectid=951 WHERE id=1")));
        break;
    case Route::RegistrationForOrder:
    case Route::HoursToOrder:
        QVERIFY(f->exec(QStringLiteral("UPDATE orders SET projectid=951 WHERE id=2")));
        RegWriteString(QStringLiteral("Arbeid_Timepris"), QStringLiteral("100"));
        RegWriteString(QStringLiteral("Arbeid_Kostpris"), QStringLiteral("50"));
        break;
    case Route::ExpandPackage:
        QVERIFY(f->exec(QStringLiteral("UPDATE items SET productcode='PAKKE-BAD' WHERE id=8")));
        break;
    // The terminal file is placed in the temporary folder, and the separator matches the comma in
    // the lines written in run.
    case Route::TerminalToStock:
    case Route::TerminalToOrder:
        RegWriteString(QStringLiteral("ProductTerminalFilePath"), dir.path());
        RegWriteString(QStringLiteral("ProductTerminalFilename"), QStringLiteral("FORM.DAT"));
        RegWriteString(QStringLiteral("TerminalFileSeperator"), QStringLiteral(","));
        break;
    // Gives every product internal work and sets order 1's volume to zero, so adding hours changes
    // the watched table once the rights allow it.
    case Route::EstimatedHours:
    case Route::WorkLines:
        QVERIFY(f->exec(QStringLiteral("UPDATE product SET internalwork=2")));
        QVERIFY(f->exec(QStringLiteral("UPDATE orders SET volume=0 WHERE id=1")));
        RegWriteString(QStringLiteral("Arbeid_Timepris"), QStringLiteral("100"));
        RegWriteString(QStringLiteral("Arbeid_Kostpris"), QStringLiteral("50"));
        break;
    case Route::Certificates:
        QVERIFY(f->exec(QStringLiteral("UPDATE items SET user_favorite=3 WHERE orderid=1")));
        break;
    // Zeroed costs ensure that recalculating package 44 with full rights changes the package
    // checksum.
    case Route::PackageCost:
        QVERIFY(f->exec(QStringLiteral("UPDATE package SET cost=0, sumcost=0")));
        break;
    // A separate order with one line, so deleting that line empties the order. Turning off delete
    // confirmation keeps the questions list empty, which is checked after the narrowed run.
    case Route::EmptiedDocument:
        orderId = insertRow(*f, QStringLiteral("orders"),
                            {{QStringLiteral("ordernumber"), QStringLiteral("77001")},
                             {QStringLiteral("status"), QStringLiteral("Ikke startet")},
                             {QStringLiteral("ordertotal"), 100},
                             {QStringLiteral("ordercost"), 50}});
        insertLine(*f, QStringLiteral("orderid"), orderId, {100, 1, 0, 0, 50, 0},
                   {{QStringLiteral("productcode"), QStringLiteral("GATE-1")}});
        ConfirmItemDelete = false;
        break;
    // Line costs are zeroed so that refreshing from the product register visibly changes items
    // with full rights.
    case Route::LineFromRegister:
    case Route::AllLinesFromRegister:
    case Route::WorkIntoPrice:
    case Route::GridPick:
        QVERIFY(f->exec(QStringLiteral("UPDATE items SET cost=0 WHERE orderid=1")));
        RegWriteString(QStringLiteral("Arbeid_Timepris"), QStringLiteral("100"));
        RegWriteString(QStringLiteral("Arbeid_Kostpris"), QStringLiteral("50"));
        break;
    // Weights are zeroed for the same reason, so weights read from the register change items.
    case Route::WeightsFromRegister:
        QVERIFY(f->exec(QStringLiteral("UPDATE items SET weight=0 WHERE orderid=1")));
        break;
    // lager2 copies product without the KABEL group except product 1001, and its costs are raised
    // by one. Updating by group KABEL therefore changes 1001, and copying adds the missing KABEL
    // products.
    case Route::LocationUpdate:
    case Route::LocationCopy:
        QVERIFY(f->exec(QStringLiteral("CREATE TABLE lager2 LIKE product")));
        QVERIFY(f->exec(QStringLiteral("INSERT INTO lager2 SELECT * FROM product WHERE "
                                       "productgroup<>'KABEL' OR productcode='1001'")));
        QVERIFY(f->exec(QStringLiteral("UPDATE lager2 SET cost=cost+1")));
        break;
    default:
        break;
    }

    // The datasets as the user's own windows open them, then the route.
    const auto open = [&] {
        switch (Route(route)) {
        case Route::OrderHours:
            openOn(m, m->OrderTable, 2);
            break;
        case Route::DeleteInvoice:
            openOn(m, m->InvoiceTable, 1);
            break;
        case Route::CalcWindowOpens:
            openOn(m, m->ProjectTable, 951);
            // The period frames the calculation that runs when the window is shown.
            SetPeriod(QDate(2026, 11, 1), QDate(2026, 12, 31));
            break;
        case Route::FormatContacts:
            m->ReopenContactQuery();
            break;
        case Route::FormatCompanies:
            m->TableOpen(m->CompanyTable, false, false);
            break;
        case Route::NewsPicture:
        case Route::Thumbnail:
            // Narrows the document query to the picture imported during setup, so that picture is
            // the current row.
            DocumentWhere = QStringLiteral("document.id=") + QString::number(documentId);
            m->ReopenDocumentQuery();
            break;
        case Route::Certificates:
        case Route::DeliverAvailable:
        case Route::ExpandPackage:
        case Route::TerminalToOrder:
        case Route::EstimatedHours:
        case Route::WorkLines:
        case Route::InventorParts:
        case Route::LineFromRegister:
        case Route::AllLinesFromRegister:
        case Route::WeightsFromRegister:
        case Route::WorkIntoPrice:
        case Route::GridPick:
            // Order 1 becomes the open document, with its items as the current lines.
            openOn(m, m->OrderTable, 1);
            CurrentOrderId = 1;
            ItemsWhere = QStringLiteral("orderid=1");
            m->ReopenItemsQuery();
            break;
        case Route::EmptiedDocument:
            // The line as "Varetransaksjoner" lists it, filtered on its product (again for
            // the second run: the first deleted it).
            if (f->scalar(
                         QStringLiteral("SELECT COUNT(*) FROM items WHERE orderid=%1").arg(orderId))
                        .toInt() == 0)
                insertLine(*f, QStringLiteral("orderid"), orderId, {100, 1, 0, 0, 50, 0},
                           {{QStringLiteral("productcode"), QStringLiteral("GATE-1")}});
            ItemsWhere = QStringLiteral("productcode='GATE-1'");
            m->ReopenItemsQuery();
            break;
        case Route::Payment:
            CancelInvoicePayment(*m);
            // Opening invoice 1 makes it the current invoice for the payment steps.
            openOn(m, m->InvoiceTable, 1);
            break;
        case Route::POReceived:
        case Route::POAddress:
            // Purchase order 1 is opened with its lines, for the status change and the address
            // copy.
            openOn(m, m->POTable, 1);
            CurrentPOId = 1;
            ItemsWhere = QStringLiteral("poid=1");
            m->ReopenItemsQuery();
            break;
        case Route::LinesFromPurchases:
            openOn(m, m->OrderTable, 2); // served by purchase order 1
            CurrentOrderId = 2;
            ItemsWhere = QStringLiteral("orderid=2");
            m->ReopenItemsQuery();
            break;
        case Route::RegistrationForOrder:
            // This route needs only the open order's id and no dataset.
            CurrentOrderId = 2;
            break;
        case Route::HoursToOrder:
            CurrentOrderId = 2;
            ItemsWhere = QStringLiteral("orderid=2");
            m->ReopenItemsQuery();
            break;
        case Route::ContactVCard:
        case Route::ContactOpera:
            m->ReopenContactQuery();
            break;
        default:
            break;
        }
    };
    // Filled only by reading routes. A quiet row needs it empty without rights, and a row with no
    // watched table needs it filled with full rights.
    QString value; // what a reading route took from the other table
    const auto run = [&] {
        // The copy folder is created on every run; mkpath succeeds even if it already exists.
        QString folder = dir.path() + QStringLiteral("/kopi");
        QDir().mkpath(folder);
        CleanupOptions phones;
        phones.removeBlanks = true;
        int count = 0;
        int existing = 0;
        switch (Route(route)) {
        case Route::CorrectDates:
            CorrectProjectDates(*m, 951, QDate(2027, 6, 1));
            break;
        case Route::ProjectCalc:
            RecalcProjectFigures(*m, 951, QDate(2026, 11, 1), QDate(2026, 12, 31), true, true,
                                 nullptr);
            break;
        case Route::CalcWindowOpens:
            // Hiding first makes show() go through the form's opening again, even when the form is
            // still visible from the earlier run.
            EnsureProjectCalcForm()->hide();
            ProjectCalcForm->show();
            break;
        case Route::OrderHours:
            m->RecalcOrderTotals();
            break;
        case Route::DeleteInvoice:
            m->DeleteInvoice();
            break;
        case Route::FormatContacts:
            RunCleanup(*m, CleanupTarget::Contacts, phones, {});
            break;
        case Route::FormatCompanies:
            RunCleanup(*m, CleanupTarget::Companies, phones, {});
            break;
        case Route::NewsPicture:
            // The news id is set only around the call, so the document opens as if from news card
            // 902.
            CurrentNewsId = 902;
            OpenCurrentDocument();
            CurrentNewsId = 0;
            break;
        case Route::EntryLink: {
            // The file name carries the rights string's length, so the two runs import under
            // different names whenever those lengths differ.
            const QString path = dir.filePath(QStringLiteral("bilag%1.txt").arg(UserRights.size()));
            writeFile(path, "Bilag fra leverandøren");
            CurrentEntryId = 990;
            // The link flag and entry id are set only for the import, so the new document is
            // attached to entry 990.
            LinkToCurrentRecords = true;
            const QFileInfo info(path);
            ImportDocumentFile(path, info.fileName(), info.size(), info.lastModified());
            LinkToCurrentRecords = false;
            CurrentEntryId = 0;
            break;
        }
        case Route::Thumbnail:
            MakeCurrentThumbnail();
            break;
        case Route::Certificates:
            CheckLineCertificates(*m);
            break;
        case Route::PackageCost:
            RefreshPackageCost(*m, 44);
            break;
        case Route::IniFiles:
            // Håkon's own settings file and his row: both files have a row to go to.
            LoggedOnUserName = QStringLiteral("hakon");
            RegUseUserIni();
            RegWriteString(QStringLiteral("BrevandolinWEB"), QStringLiteral("https://web.example"));
            RegUseMainIni();
            m->UpDateIniFiles();
            break;
        case Route::EmptiedDocument:
            ItemLineCommands::deleteCurrentLine(m);
            break;
        case Route::Payment:
            // Approval happens only if preparation succeeds, so a refusal during preparation stops
            // the route before anything is booked.
            if (PrepareInvoicePayment(*m))
                ApproveInvoicePayment(*m);
            break;
        case Route::LineFromRegister:
            UpdateItemFromRegister(*m);
            break;
        case Route::AllLinesFromRegister:
            UpdateAllItemsFromRegister(*m);
            break;
        case Route::WeightsFromRegister:
            UpdateItemWeightsFromRegister(*m);
            break;
        case Route::WorkIntoPrice:
            AddWorkToCurrentItem(*m);
            break;
        case Route::GridPick:
            FillItemFromProduct(*m, QStringLiteral("1002"));
            break;
        case Route::StockStatus: {
            StockStatusFigures figures;
            // figures.all is read only when the status read succeeds, so a refusal leaves value
            // empty.
            if (ReadStockStatus(*m, QString(), &figures))
                value = QString::number(figures.all);
            break;
        }
        case Route::LocationBackup: {
            QString file;
            if (BackupLocationTable(*m, QStringLiteral("product"), folder, &file))
                value = file;
            break;
        }
        case Route::LocationUpdate:
            UpdateLocationProducts(*m, QStringLiteral("product"), QStringLiteral("lager2"),
                                   ProductUpdateBy::Group, QStringLiteral("KABEL"), &count);
            break;
        case Route::LocationCopy:
            CopyLocationProducts(*m, QStringLiteral("product"), QStringLiteral("lager2"),
                                 ProductUpdateBy::Group, QStringLiteral("KABEL"), &count,
                                 &existing);
            break;
        case Route::WebPicture:
            // Only the file name of the loaded picture is kept; an empty name means the document
            // table was not read.
            value = LoadWebPicture(m->MyConnection, documentId, false).file;
            break;
        case Route::MailAddress:
            value = ContactEmailAddress(3);
            break;
        case Route::POReceived:
            ChangePOStatus(*m, QStringLiteral("Alt mottatt"));
            break;
        case Route::POAddress:
            ApplyPOProject(*m);
            // The address is read and the edit is cancelled, so the purchase order row is never
            // posted and the checksums stay equal.
            value = m->POTable->fieldByName(QStringLiteral("deliveryaddress")).asString();
            m->POTable->cancel();
            break;
        case Route::LinesFromPurchases:
            AddLinesFromPurchases(*m);
            break;
        case Route::RegistrationForOrder:
            if (NewRegistrationForOpenDocument(*m)) {
                // The project is taken from the new calendar row, and then that row is cancelled,
                // so it is never stored.
                const int project =
                        m->CalendarTable->fieldByName(QStringLiteral("projectid")).asInteger();
                value = project > 0 ? QString::number(project) : QString();
                m->CalendarTable->cancel();
            }
            break;
        case Route::EstimatedHours:
            AddEstimatedHours(*m);
            break;
        case Route::DeliverAvailable:
            DeliverAvailableOrderItems(*m);
            break;
        case Route::ExpandPackage:
            // QVERIFY inside a lambda returns only from the lambda. A failure is still recorded,
            // but the rest of routes() keeps running.
            QVERIFY(m->ItemsQuery->locate(QStringLiteral("id"), 8));
            m->ExpandPackageLine(true);
            break;
        case Route::TerminalToStock:
        case Route::TerminalToOrder: {
            TerminalImport terminal(m);
            // Added to stock (a stock reading ends in a check character); the order's lines
            // replaced (after the question).
            if (Route(route) == Route::TerminalToStock) {
                // The stock reading passes 2 and the order reading 0 as the second argument, with
                // file contents to match.
                writeFile(TerminalFilePath(), "10011,2\r\n");
                terminal.readIn(TerminalStock, 2);
            } else {
                writeFile(TerminalFilePath(), "1001,2\r\n");
                terminal.readIn(TerminalOrder, 0);
            }
            // Removing the file means the full-rights run reads only the line it writes itself.
            QFile::remove(TerminalFilePath());
            break;
        }
        case Route::WorkLines:
            AddWorkLines(*m);
            break;
        case Route::InventorParts: {
            const QString path = dir.filePath(QStringLiteral("stykkliste.csv"));
            // Semicolon-separated parts list: a header line, then one part that refers to product
            // 1001.
            writeFile(path, "Pos;Antall;;Varenr;;Tekst\r\n1;2;2;1001;;Kabel\r\n");
            ImportInventorParts(*m, path);
            break;
        }
        case Route::HoursToOrder:
            HoursToOpenOrder(*m);
            break;
        case Route::ContactVCard:
        case Route::ContactOpera: {
            // Every contact is written; the companies' lines only as the user may read them.
            const bool vCard = Route(route) == Route::ContactVCard;
            const QString path = dir.filePath(QStringLiteral("kontakter"));
            if (vCard)
                ExportVCard(*m, path, {});
            else
                ExportOperaHotlist(*m, path, {});
            QFile file(path);
            QVERIFY(file.open(QIODevice::ReadOnly));
            const QByteArray written = file.readAll();
            QVERIFY(written.contains(vCard ? "BEGIN:VCARD" : "#CONTACT"));
            static const QRegularExpression company(QStringLiteral("\r\n(ORG:|\tFAX=[^\r])"));
            if (QString::fromUtf8(written).contains(company))
                value = QStringLiteral("company");
            break;
        }
        case Route::EhfContact:
        case Route::EhfUser: {
            EhfInvoice invoice;
            QString message;
            // The return value is ignored; only the chosen contact field is compared.
            ReadEhfInvoice(m->MyConnection, 1, &invoice, &message);
            value = Route(route) == Route::EhfUser ? invoice.contactInternal
                                                   : invoice.contactExternal;
            break;
        }
        }
        // Lets queued events, such as those from showing the calculation form, run while the
        // server log is still open.
        QCoreApplication::processEvents();
    };

    // The baseline for both runs: the narrowed run must keep it and the full-rights run must move
    // the watched table away from it.
    const QStringList before = f->tableChecksums();
    IsAdministrator = false;
    UserRights = rightsLacking(area, missing);
    // Answers for questions the full-rights run may ask; the narrowed run must ask none.
    f->prompt().yesNoAnswers = {true, true, true};
    {
        // Only statements made inside this block are logged. The full-rights run below is outside
        // it.
        const ServerLog log(f->db().databaseName());
        QVERIFY2(log.error().isEmpty(), qPrintable(log.error()));
        open();
        // Messages raised while the datasets open are discarded, so only messages from the route
        // itself count.
        f->prompt().messages.clear();
        run();
        // Nothing the rights forbid reached the server.
        if (missing == QLatin1Char('R'))
            QCOMPARE(log.reading(area), QStringList());
        else
            QCOMPARE(log.writing(area), QStringList());
        // A refused route may not write to any table, not only the area.
        if (told == QLatin1String("box"))
            QCOMPARE(log.writing(), QStringList());
    }
    QCOMPARE(f->prompt().questions, QStringList());
    if (told == QLatin1String("box"))
        QCOMPARE(f->prompt().messages, QStringList {refusalOf(area, missing)});
    else if (told == QLatin1String("calc"))
        QCOMPARE(f->prompt().messages, QStringList {ProjectCalcNoWriteRight});
    else
        QCOMPARE(f->prompt().messages, QStringList());
    const QStringList after = f->tableChecksums();
    // A quiet route compares only its watched table and the value it read. A refusal requires
    // every table checksum to be unchanged.
    if (told == QLatin1String("quiet")) {
        if (!table.isEmpty())
            QCOMPARE(checksumOf(after, table), checksumOf(before, table));
        QCOMPARE(value, QString());
    } else {
        QCOMPARE(after, before);
    }

    // With every right the same route does its work.
    UserRights = EveryRightBut({});
    f->prompt().messages.clear();
    value.clear();
    open();
    run();
    QCOMPARE(f->prompt().messages, QStringList());
    // Writing routes must change their watched table and reading routes must return something.
    // IniFiles has neither check.
    if (!table.isEmpty())
        QVERIFY(checksumOf(f->tableChecksums(), table) != checksumOf(before, table));
    else if (Route(route) != Route::IniFiles)
        QVERIFY(!value.isEmpty());
}

void TestGateRoutes::closedQueryReopensReadOnly_data()
{
    QTest::addColumn<QString>("area");
    // One row for each shared query that the test closes before the rights change.
    QTest::newRow("contact") << "contact";
    QTest::newRow("document") << "document";
    QTest::newRow("jobs") << "jobs";
    QTest::newRow("items") << "items";
}

// "Bytt bruker" to a user who may read but not change the table while its shared query is
// closed: the query a card opens afterwards is read-only, and its "Lagre" stores nothing.
void TestGateRoutes::closedQueryReopensReadOnly()
{
    QFETCH(QString, area);
    // The area name chooses both the dataset and, further down, how it is reopened.
    Dataset *query = area == QLatin1String("contact") ? m->ContactQuery
            : area == QLatin1String("document")       ? m->DocumentQuery
            : area == QLatin1String("jobs")           ? m->JobQuery
                                                      : m->ItemsQuery;
    // The query is closed before the switch, so only the reopen below decides how it is opened.
    query->close();
    const QStringList before = f->tableChecksums();
    IsAdministrator = false;
    // The user may still read the area but not change it.
    UserRights = rightsLacking(area, QLatin1Char('W'));
    ReopenDatasetsForUser(*m);
    // Without the filter the items query would not be limited to order 1's lines.
    if (area == QLatin1String("items"))
        ItemsWhere = QStringLiteral("orderid=1");
    if (query == m->ContactQuery)
        m->ReopenContactQuery();
    else if (query == m->DocumentQuery)
        m->ReopenDocumentQuery();
    else if (query == m->JobQuery)
        m->ReopenJobQuery();
    else
        m->ReopenItemsQuery();
    // The query must reopen for reading and also be marked read-only.
    QVERIFY(query->isActive());
    QVERIFY(query->isReadOnly());
    // The card's "Lagre" on what was typed into the row.
    if (!query->isEmpty() && query->edit())
        query->post();
    QCOMPARE(f->tableChecksums(), before);
}

// QTEST_MAIN supplies main, which runs every slot above, each data row between init and cleanup.
QTEST_MAIN(TestGateRoutes)
#include "tst_gateroutes.moc"
