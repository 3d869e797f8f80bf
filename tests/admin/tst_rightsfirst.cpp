/*
 * Checks, for each command route in the data table, that a user missing one right letter on one
 * area is refused in the expected messages and reaches the server with no write and, without R, no
 * read of that area, and that with every right the same command shows its own window or question
 * first. Each row runs prepare as the administrator with every right, then lowers the rights
 * either by assigning UserRights or through changeUser, then runs prepareForUser, then runs the
 * command under a ServerLog and a Shown recorder. init and cleanup build and tear down the fixture
 * and the program's globals for every row, so rows do not see each other's state.
 */
#include "ChangeOfUser.h"
#include "DataModuleFixture.h"
#include "ProgramWindows.h"
#include "ServerLog.h"
#include "ShownToUser.h"
#include "TestDatabase.h"

#include "admin/ui/Ravlo4Import.h"
#include "admin/ui/SelectUser.h"
#include "admin/ui/SetupAdvanced.h"
#include "core/DataUnit.h"
#include "core/LogonState.h"
#include "core/MainUnit.h"
#include "core/SettingsStore.h"
#include "core/ui/InputDialog.h"
#include "platform/Dataset.h"
#include "registers/ui/ContactImportExport.h"
#include "registers/ui/PriceUpdate.h"
#include "registers/ui/ProductGroup.h"
#include "registers/ui/ProductList.h"
#include "registers/ui/StockLocations.h"
#include "shell/MainUnit.h"
#include "shell/ProgramHooks.h"
#include "trade/ui/ItemsMenu.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

namespace {

// One value per command path; routes_data stores it in an int column and routes casts it back, and
// prepare, prepareForUser and run each switch on it.
enum class Route {
    FullBackup,
    RunSql,
    RunSqlFile,
    TableBackup,
    AddByNumber,
    Inventor,
    PickFromRegister,
    HandTerminal,
    StockCopy,
    StockLocation,
    PriceUpdate,
    PackagePaste,
    PackagePasteNoFile,
    PackageNew,
    PackageCost,
    DocumentId,
    ContactExport,
    ContactImport,
    V4Products,
    GroupCardPicture,
    ProductListNew,
    ProductListRefresh,
    ProductListFilter,
    CompanyListNew,
    AccountListRefresh,
    CalendarListNew,
    DocumentListNew,
    ItemsListNew,
};

// Every right on every table, but on the area only the letters given.
QString rightsWith(const QString &area, const QString &letters)
{
    // Example: rightsWith("orders", "WDIF") is the text from EveryRightBut({"orders"}) followed by
    // "orders=WDIF;".
    return EveryRightBut({area}) + area + QLatin1Char('=') + letters + QLatin1Char(';');
}

} // namespace

// The commands that ask a question, take something typed, open a chooser or a window: each
// asks every right it needs (that does not hang on the answer) before any of that, tells a
// refusal once in the program's words, and sends nothing more. Judged by what the user is
// shown, in order, and by the server's general log; with every right the same command shows
// its window or question first.
class TestRightsFirst : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void routes_data();
    void routes();

private:
    bool changeUser(const QString &rights);
    // Opens what the route works on, as the user administrator with every right.
    void prepare(Route route);
    // Opens what the route works on as the user logged on now sees it (a card read-only
    // without the write right).
    void prepareForUser(Route route);
    void run(Route route);

    // Owns the test database and prompt recorder; created in init and destroyed last in cleanup.
    std::unique_ptr<DataModuleFixture> f;
    // The main window from LogOnForChangeOfUser, which the list routes open modules from and
    // changeUser relies on.
    std::unique_ptr<TMainForm6> m_main;
    // Borrowed from f, so cleanup nulls it before f is reset.
    TDatabaseModule *m = nullptr;
    // Empty folder that the hand terminal route points its file path setting at.
    QTemporaryDir m_dir;
};

// Runs before every row, so each row starts from a fresh fixture and a newly logged-on main
// window; a failed QVERIFY here skips the row.
void TestRightsFirst::init()
{
    f = std::make_unique<DataModuleFixture>();
    QVERIFY2(f->isValid(), qPrintable(f->error()));
    m = f->module();
    InstallProgramHooks();
    m_main = LogOnForChangeOfUser(*f);
    QVERIFY(m_main);
}

void TestRightsFirst::cleanup()
{
    // Clears the globals the routes set (current order, items filter, open windows, main form
    // pointer, server and database names), so the next row starts as init leaves it.
    CurrentOrderId = 0;
    ItemsWhere.clear();
    DeleteWindowsBut(m_main.get());
    m_main.reset();
    MainForm6 = nullptr;
    DatabaseServer.clear();
    DatabaseName.clear();
    m = nullptr;
    f.reset();
}

// Writes the rights text into user 3's parameter column, finds that row in the user table and
// changes to it through the program's own change of user; true only if the change succeeded and
// user 3 is now current.
bool TestRightsFirst::changeUser(const QString &rights)
{
    if (!f->exec(QStringLiteral("UPDATE users SET parameter='") + rights +
                 QStringLiteral("' WHERE id=3")))
        return false;
    // An earlier filter on the user table could hide row 3 and make locate fail.
    m->UserTable->setFilterSql(QString());
    if (!m->UserTable->locate(QStringLiteral("id"), 3))
        return false;
    return ChangeUserFromCurrentRow() && CurrentUserId == 3;
}

void TestRightsFirst::routes_data()
{
    QTest::addColumn<int>("route");
    QTest::addColumn<QString>("area");
    // The letters the user holds on the area (the others are missing); every other table has
    // every letter but administration.
    QTest::addColumn<QString>("letters");
    // Shown without the right, in order.
    QTest::addColumn<QStringList>("shown");
    // Shown first with every right (the route's own question or window); empty: not judged.
    QTest::addColumn<QString>("first");
    // The user is changed to by "Bytt bruker" (the windows open read again for the new user's
    // rights) rather than given the rights.
    QTest::addColumn<bool>("changed");
    // changed comes from the row name: any name containing "Bytt bruker", such as "Pakke Lim inn
    // after Bytt bruker: package W", changes user through changeUser instead of assigning
    // UserRights.
    const auto row = [](const char *name, Route route, const char *area, const char *letters,
                        const QStringList &shown, const char *first) {
        QTest::newRow(name) << int(route) << QString::fromLatin1(area)
                            << QString::fromLatin1(letters) << shown << QString::fromUtf8(first)
                            << QByteArray(name).contains("Bytt bruker");
    };
    // In the expected lists, entries starting with '!' are message texts, '#' a window's class
    // name and '>' a prompt's label.
    const QString admin = QStringLiteral("! Bare brukeradministratoren har tilgang til dette.");
    const auto noRead = [](const char *table) {
        return QStringList {QStringLiteral("! Ingen tilgang til tabellen ") +
                            QString::fromUtf8(table)};
    };
    const auto noInsert = [](const char *table) {
        return QStringList {
                QStringLiteral("! Du har ikke tilgang til å legge inn nye poster i tabellen ") +
                QString::fromUtf8(table) + QLatin1Char('.')};
    };
    const auto noWrite = [](const char *table) {
        return QStringList {QStringLiteral("! Du har ikke tilgang til å endre tabellen ") +
                            QString::fromUtf8(table) + QLatin1Char('.')};
    };
    // The database tools, with every right but administration.
    row("Backup av alle hele databasen og brukere: users A", Route::FullBackup, "users", "RWDIF",
        {admin}, "# QFileDialog");
    row("Kjør SQL: users A", Route::RunSql, "users", "RWDIF", {admin}, "# TInputForm");
    row("Kjør SQL fra fil: users A", Route::RunSqlFile, "users", "RWDIF", {admin}, "# QFileDialog");
    // The one route whose refusal comes after a question: the table to back up is typed first
    // ("orders", set in routes), so its read right can only be checked after that.
    row("Backup av tabell orders: orders R", Route::TableBackup, "orders", "WDIF",
        QStringList {QStringLiteral("# TInputForm")} + noRead("Ordrer"), "# TInputForm");
    // The item menu of order 5127.
    row("Hent inn vare med varenummer: product R", Route::AddByNumber, "product", "WDIF",
        noRead("Varer"), "# TItemsAddForm");
    row("Hent inn vare med varenummer: items I", Route::AddByNumber, "items", "RWDF",
        noInsert("Varetransaksjoner"), "# TItemsAddForm");
    row("Autodesk Inventor (CSV): product R", Route::Inventor, "product", "WDIF", noRead("Varer"),
        "# QFileDialog");
    row("Plukk varer fra vareregisteret: items I", Route::PickFromRegister, "items", "RWDF",
        noInsert("Varetransaksjoner"), "# TProductListForm");
    row("Les inn fra Håndterminal: product R", Route::HandTerminal, "product", "WDIF",
        noRead("Varer"), "# TProductTerminalDialogForm");
    // The product list's stock and price windows.
    row("Kopier og oppdater varer til annet lager: product R", Route::StockCopy, "product", "WDIF",
        noRead("Varer"), "# TProductUpdateForm");
    row("Skift til annet lager: product R", Route::StockLocation, "product", "WDIF",
        noRead("Varer"), "# TProductLocationSelectForm");
    row("Prisjustering: product W", Route::PriceUpdate, "product", "RDIF", noWrite("Varer"),
        "# TProductPriceUpdateForm");
    row("Sett dokument.ID på valgte varer: product W", Route::DocumentId, "product", "RDIF",
        noWrite("Varer"), "> Dokument-ID:");
    // The package list of PAKKE-BAD.
    row("Pakke Lim inn: package I", Route::PackagePaste, "package", "RWDF", noInsert("Pakker"), "");
    row("Pakke Lim inn after Bytt bruker: package W", Route::PackagePaste, "package", "RDIF",
        noWrite("Pakker"), "");
    // prepare removes the clip file and writes it again only for PackagePaste, so with every right
    // this route's first output is the no-items message.
    row("Pakke Lim inn without a clip file: package I", Route::PackagePasteNoFile, "package",
        "RWDF", noInsert("Pakker"), "! Ingen varer i utklippsfilen");
    row("Pakke NY: package I", Route::PackageNew, "package", "RWDF", noInsert("Pakker"),
        "# TProductListForm");
    // Every letter but A on the package table; the expected message names the missing
    // administration right.
    row("Pakke OPPDATER: package A", Route::PackageCost, "package", "RWDIF",
        {QStringLiteral("! Du har ikke administratorrett til tabellen Pakker.")}, "");
    // Imports and exports.
    row("Kontakter, eksport: contact R", Route::ContactExport, "contact", "WDIF",
        noRead("Kontakter"), "# QFileDialog");
    row("Kontakter, import: contact I", Route::ContactImport, "contact", "RWDF",
        noInsert("Kontakter"), "# QFileDialog");
    row("Importér Produkter, Velg fil: product I", Route::V4Products, "product", "RWDF",
        noInsert("Varer"), "# QFileDialog");
    // The card is opened in prepareForUser, after the rights are lowered, so the refusal calls the
    // group card write-protected instead of naming a missing table right.
    row("Varegruppe-kortets bildefil: productview W", Route::GroupCardPicture, "productview",
        "RDIF", {QStringLiteral("! Varegrupper er skrivebeskyttet.")}, "# QFileDialog");
    // Lists open when the user changes to one who may not read them.
    row("Vareregister Ny after Bytt bruker: product R", Route::ProductListNew, "product", "WDIF",
        noRead("Varer"), "");
    row("Vareregister Oppdater after Bytt bruker: product R", Route::ProductListRefresh, "product",
        "WDIF", noRead("Varer"), "");
    row("Vareregister Filtrer etter after Bytt bruker: product R", Route::ProductListFilter,
        "product", "WDIF", noRead("Varer"), "> Filter på produkt:");
    row("Firmaer Ny after Bytt bruker: company R", Route::CompanyListNew, "company", "WDIF",
        noRead("Firmaer"), "");
    row("Kontoplan Oppdater after Bytt bruker: accounts R", Route::AccountListRefresh, "accounts",
        "WDIF", noRead("Kontoer"), "");
    row("Kalender Ny after Bytt bruker: calendar R", Route::CalendarListNew, "calendar", "WDIF",
        noRead("Kalender"), "");
    row("Dokumenter Ny after Bytt bruker: document R", Route::DocumentListNew, "document", "WDIF",
        noRead("Dokumenter"), "");
    row("Varetransaksjoner Ny: items A", Route::ItemsListNew, "items", "RWDIF",
        {QStringLiteral("! Du har ikke administratorrett til tabellen Varetransaksjoner.")}, "");
}

// Runs before the rights are lowered, so it can open tables and forms freely; routes not listed
// need nothing opened.
void TestRightsFirst::prepare(Route route)
{
    switch (route) {
    case Route::AddByNumber:
    case Route::Inventor:
    case Route::PickFromRegister:
    case Route::HandTerminal:
        // The item routes work on order 1: it is located, set as current and the items query
        // reopened with that order's filter so the popup menu acts on it.
        m->TableOpen(m->OrderTable, false, false);
        QVERIFY(m->OrderTable->locate(QStringLiteral("id"), 1));
        CurrentOrderId = 1;
        ItemsWhere = QStringLiteral("orderid=1");
        m->ReopenItemsQuery();
        break;
    case Route::PackagePaste:
    case Route::PackagePasteNoFile:
    case Route::PackageNew:
    case Route::PackageCost: {
        // The package list is shown for product 44, the row the package commands work on.
        m->TableOpen(m->ProductTable, false, false);
        QVERIFY(m->ProductTable->locate(QStringLiteral("id"), 44));
        ShowPackageList();
        QVERIFY(PackageListForm && PackageListForm->isVisible());
        // Removed for every package route so that only PackagePaste has a clip file; its one line
        // is the item a paste would insert.
        QFile::remove(ItemsClipFilePath());
        if (route == Route::PackagePaste) {
            QFile clip(ItemsClipFilePath());
            QVERIFY(clip.open(QIODevice::WriteOnly));
            clip.write("1003;Kabel;27;12,5;MTR;0;;17,22;0;;0,205;;X;X;;;;\r\n");
        }
        break;
    }
    case Route::ProductListNew:
    case Route::ProductListRefresh:
    case Route::ProductListFilter:
    case Route::DocumentId:
        ShowProductList();
        break;
    case Route::CompanyListNew:
        m_main->moduleClicked(MainModule::Company);
        break;
    case Route::AccountListRefresh:
        m_main->moduleClicked(MainModule::Account);
        break;
    case Route::CalendarListNew:
        m_main->moduleClicked(MainModule::Calendar);
        break;
    case Route::DocumentListNew:
        m_main->moduleClicked(MainModule::Document);
        break;
    case Route::ItemsListNew:
        m_main->moduleClicked(MainModule::Items);
        break;
    default:
        break;
    }
    // Lets the windows opened above finish showing before the rights change.
    QCoreApplication::processEvents();
}

// Only the product group card needs opening after the rights change; closing its table first makes
// the form read it again under the new rights.
void TestRightsFirst::prepareForUser(Route route)
{
    if (route != Route::GroupCardPicture)
        return;
    m->ProductGroupTable->close();
    ShowProductGroupDataForm();
    QVERIFY(ProductGroupDataForm && ProductGroupDataForm->isVisible());
}

// Triggers each route's command as the user would: a fresh setup or import form, an entry of the
// item popup menu, a list's action found by object name, or a panel command on the package list.
void TestRightsFirst::run(Route route)
{
    // QVERIFY inside the lambda returns only from the lambda, so a missing window or action fails
    // the row while run still reaches processEvents.
    const auto trigger = [](QWidget *window, const char *name) {
        QVERIFY(window);
        auto *a = window->findChild<QAction *>(QString::fromLatin1(name));
        QVERIFY2(a, name);
        a->trigger();
    };
    // The list the main window opened: the one shown window with the command.
    const auto listWindow = [this](const char *name) -> QWidget * {
        // Returns the first window from ShownWindows that has an action of that name, or null,
        // which trigger then reports as a failure.
        for (QWidget *w : ShownWindows({m_main.get()})) {
            if (w->findChild<QAction *>(QString::fromLatin1(name)))
                return w;
        }
        return nullptr;
    };
    switch (route) {
    case Route::FullBackup: {
        TSetupAdvForm form;
        form.FullBackupCommand();
        break;
    }
    case Route::RunSql: {
        TSetupAdvForm form;
        form.RunSql();
        break;
    }
    case Route::RunSqlFile: {
        TSetupAdvForm form;
        form.RunSqlFromFile();
        break;
    }
    case Route::TableBackup: {
        TSetupAdvForm form;
        form.TableBackupCommand();
        break;
    }
    case Route::AddByNumber:
        ItemsPopupMenu()->entry(QStringLiteral("AddByNumber1"))->trigger();
        break;
    case Route::Inventor:
        ItemsPopupMenu()->entry(QStringLiteral("Inventor1"))->trigger();
        break;
    case Route::PickFromRegister:
        ItemsPopupMenu()->entry(QStringLiteral("PickFromRegister1"))->trigger();
        break;
    case Route::HandTerminal:
        // Points the terminal file path setting at the test's empty folder before the command
        // reads it.
        RegWriteString(QStringLiteral("ProductTerminalFilePath"), m_dir.path());
        ItemsPopupMenu()->entry(QStringLiteral("HandTerminal1"))->trigger();
        break;
    case Route::StockCopy:
        ShowProductUpdate();
        break;
    case Route::StockLocation:
        ShowProductLocationSelect();
        break;
    case Route::PriceUpdate:
        ShowProductPriceUpdate();
        break;
    case Route::DocumentId:
        trigger(ProductListForm, "SettDokumentId1");
        break;
    case Route::PackagePaste:
    case Route::PackagePasteNoFile:
        // Both paste routes use the same panel command; they differ only in whether prepare left a
        // clip file.
        PackageListForm->runPanelCommand(136);
        break;
    case Route::PackageNew:
        PackageListForm->runPanelCommand(1);
        break;
    case Route::PackageCost:
        PackageListForm->runPanelCommand(13);
        break;
    case Route::ContactExport: {
        TContactImportExportForm form;
        form.ExportButtonClick();
        break;
    }
    case Route::ContactImport: {
        TContactImportExportForm form;
        form.BitBtn1Click();
        break;
    }
    case Route::V4Products: {
        TRavlo4ImportForm form;
        form.VelgFil->setChecked(true);
        form.button(QStringLiteral("Importér Produkter"))->click();
        break;
    }
    case Route::GroupCardPicture:
        // The click may leave the group table in edit; cancelling keeps that pending edit out of
        // the server log check and the second run.
        ProductGroupDataForm->PictureButtonClick();
        if (m->ProductGroupTable->isEditing())
            m->ProductGroupTable->cancel();
        break;
    case Route::ProductListNew:
        trigger(ProductListForm, "Ny1");
        break;
    case Route::ProductListRefresh:
        trigger(ProductListForm, "Oppdater1");
        break;
    case Route::ProductListFilter:
        trigger(ProductListForm, "FiltrerEtter1");
        break;
    case Route::CompanyListNew:
    case Route::CalendarListNew:
    case Route::DocumentListNew:
    case Route::ItemsListNew:
        trigger(listWindow("Ny1"), "Ny1");
        break;
    case Route::AccountListRefresh:
        trigger(listWindow("Oppdater1"), "Oppdater1");
        break;
    }
    // Lets queued events, such as windows shown by the command, happen before the recorder is
    // read.
    QCoreApplication::processEvents();
}

void TestRightsFirst::routes()
{
    QFETCH(int, route);
    QFETCH(QString, area);
    QFETCH(QString, letters);
    QFETCH(QStringList, shown);
    QFETCH(QString, first);
    QFETCH(bool, changed);
    const Route r = Route(route);
    QStringList seen;
    {
        // prepare's QVERIFY returns only from prepare, so the failure is checked here before the
        // rights are changed.
        prepare(r);
        if (QTest::currentTestFailed())
            return;
        // Answered "Nei" whatever is asked, and the file chooser's folder is the test's.
        f->prompt().yesNoAnswers = {false, false, false};
        QString rights = rightsWith(area, letters);
        // The user administrator's tools: that right held, the table's letter missing.
        if (r == Route::TableBackup || r == Route::V4Products)
            rights.replace(QStringLiteral("users=RWDIF;"), QStringLiteral("users=RWDIAF;"));
        // Rows named with "Bytt bruker" change user so the open windows read the rights again; the
        // others just assign UserRights.
        if (changed)
            QVERIFY(changeUser(rights));
        else
            UserRights = rights;
        prepareForUser(r);
        // Started after all preparation, so the log judges only what run sends.
        const ServerLog log(f->db().databaseName());
        QVERIFY2(log.error().isEmpty(), qPrintable(log.error()));
        // Created just before run so it records only what the route shows; typed supplies the
        // table name the backup route asks for.
        Shown user;
        if (r == Route::TableBackup)
            user.typed = {QStringLiteral("orders")};
        run(r);
        seen = user.seen;
        user.closeWindows();
        // Nothing the missing letter guards reached the server, nor any change at all.
        QCOMPARE(log.writing(), QStringList());
        // Reads of the area count only when R is missing; with R held and W, I, D or A missing,
        // reading it is allowed.
        if (!letters.contains(QLatin1Char('R')))
            QCOMPARE(log.reading(area), QStringList());
    }
    // Joined with " | " so a mismatch prints both sequences in one readable line.
    QCOMPARE(seen.join(QStringLiteral(" | ")), shown.join(QStringLiteral(" | ")));
    if (first.isEmpty())
        return;

    // With the right, the same command shows its own question or window first.
    UserRights = EveryRightBut({QStringLiteral("users")}) + QStringLiteral("users=RWDIAF;");
    f->prompt().yesNoAnswers = {false, false, false};
    prepareForUser(r);
    Shown user;
    run(r);
    const QStringList withRight = user.seen;
    user.closeWindows();
    // Only the first thing shown is judged, e.g. "> Filter på produkt:" for the product list
    // filter route; the whole list is printed on failure.
    QVERIFY2(!withRight.isEmpty() && withRight.first() == first,
             qPrintable(withRight.join(QStringLiteral(" | "))));
}

// QTEST_MAIN creates a QApplication, which the widgets the routes open need.
QTEST_MAIN(TestRightsFirst)
#include "tst_rightsfirst.moc"
