/*
 * Runs one data-driven test over every route that writes products, with a copy of the product
 * table named bil1 made the location in use before each route. init builds a fresh fixture
 * database and the bil1 table. run drives one route through the forms, dialogs and import
 * functions that route uses. routeStoresInLocation then checks four things: bil1 is still in use,
 * the dataset state is as expected, the bil1 rows the route should leave are there, and the
 * checksum of "product" is unchanged. The global forms, card hook and current order id are shared
 * state that cleanup resets between rows.
 */
#include "DataModuleFixture.h"
#include "TestDatabase.h"

#include "admin/Ravlo4Import.h"
#include "core/DataUnit.h"
#include "core/SettingsStore.h"
#include "core/ui/CardParts.h"
#include "platform/Dataset.h"
#include "platform/DatasetModel.h"
#include "registers/ProductImport.h"
#include "registers/ProductTerminal.h"
#include "registers/StockLocations.h"
#include "registers/ui/ProductData.h"
#include "registers/ui/ProductList.h"
#include "registers/ui/ProductStore.h"
#include "shell/ProgramHooks.h"
#include "trade/ui/ItemsFrame.h"

#include <QBoxLayout>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTableView>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

// Every route that adds, copies or changes products while a second stock location (a table
// made LIKE product, as the set-up program makes one) is the location in use: the row goes
// to that location's table and the standard table "product" stays as it was.
class TestProductLocations : public QObject
{
    Q_OBJECT
public:
    enum Route {
        ListNew, // "Ny" in the product list, the code typed in the card, "Lagre"
        ListNewTaken, // the same with a code the location holds already
        CardNewPost, // "Ny post" (Ctrl+N) in the card
        CardEdit, // a product of the location edited in the card
        ListDelete, // "Slett" in the product list
        StockListNew, // "Ny" in the stock list, the code typed into its grid
        PasteOne, // "Kopier vare" on "product", "Lim inn" on the location
        PasteAll, // every product of the product clip file
        FromItemLine, // "Ny vare fra varelinje" of an order
        PriceList, // "Importer prisliste", updating and adding
        Version4, // "Importér Produkter" of the version-4 import
        Version4All, // "Importér alt": the question counts the location's products
        CopyToLocation, // "Kopier og oppdater varer til annet lager", "Kopier"
        Terminal, // "Oppdater lager fra håndterminal", counted stock
    };
    // Q_ENUM registers Route with the meta-object system, so the data table can hold it as a
    // column and QTest can print its name in failures.
    Q_ENUM(Route)

private Q_SLOTS:
    void init();
    void cleanup();

    void routeStoresInLocation_data();
    void routeStoresInLocation();

private:
    void run(Route route);
    TProductDataForm *shownCard();

    // Owns the test database and module; it is rebuilt in init and released in cleanup, so every
    // data row starts on a fresh database.
    std::unique_ptr<DataModuleFixture> f;
    // Module of f, not owned here; it is cleared in cleanup before f is released.
    TDatabaseModule *m = nullptr;
    // Holds the price-list and terminal files the routes write; it lives as long as the test
    // object, not one row.
    QTemporaryDir m_dir;
};

void TestProductLocations::init()
{
    f = std::make_unique<DataModuleFixture>();
    QVERIFY2(f->isValid(), qPrintable(f->error()));
    m = f->module();
    InstallWindowHooks();
    InstallProductCard();
    // Opens each lookup query that logon would open, so the routes run against the state of a
    // logged-on program.
    for (const TDatabaseModule::LookupStep &step : m->LogonLookupSteps())
        QVERIFY(step.query->open());
    // The location holds two products under the ids the standard table gives 1002 and 1003:
    // a write by id to the wrong table would change those.
    QVERIFY(f->exec(QStringLiteral("CREATE TABLE bil1 LIKE product")));
    // SELECT * copies the id column too, so id 2 carries the code 1002 in both tables.
    QVERIFY(f->exec(QStringLiteral("INSERT INTO bil1 SELECT * FROM product WHERE id IN (2,3)")));
    // An empty filter opens the product dataset on all rows of its table before the first route.
    m->ProductTable->setFilterSql(QString());
    m->TableOpen(m->ProductTable, false, false);
    QVERIFY(m->ProductTable->isActive());
}

void TestProductLocations::cleanup()
{
    // The forms a route may have shown are deleted while the module they were opened on still
    // exists; the card hook and the current order id are globals that would otherwise reach the
    // next row.
    delete ProductTecDataForm;
    delete ProductDataForm;
    delete ProductListForm;
    delete ProductStoreForm;
    ShowProductCardHook = nullptr;
    CurrentOrderId = 0;
    m = nullptr;
    f.reset();
}

TProductDataForm *TestProductLocations::shownCard()
{
    // Lets queued events run so a card shown through the event loop is visible before it is
    // checked; a card that exists but is hidden gives null.
    QCoreApplication::processEvents();
    return ProductDataForm && ProductDataForm->isVisible() ? ProductDataForm : nullptr;
}

void TestProductLocations::routeStoresInLocation_data()
{
    QTest::addColumn<Route>("route");
    QTest::addColumn<QString>("where"); // rows of bil1 that the route leaves
    QTest::addColumn<int>("count");
    QTest::addColumn<bool>("refused"); // told once, the row left in the card
    // 1001 is in "product" only: the location takes it as a new code.
    QTest::newRow("list Ny") << ListNew << "productcode='1001'" << 1 << false;
    // 1002 is already in bil1 as id 2, so the save is expected to be refused with one message and
    // the insert left open.
    QTest::newRow("list Ny, a code the location has")
            << ListNewTaken << "productcode='1002'" << 1 << true;
    QTest::newRow("card Ny post") << CardNewPost << "productcode='1001'" << 1 << false;
    // The card route appends A to the code 1002 of id 2, so the same id must now carry 1002A.
    QTest::newRow("card edit") << CardEdit << "id=2 AND productcode='1002A'" << 1 << false;
    // A count of 0 for id=2 shows the delete reached bil1; the checksum of product shows it did
    // not reach that table.
    QTest::newRow("list Slett") << ListDelete << "id=2" << 0 << false;
    QTest::newRow("stock list Ny") << StockListNew << "productcode='1001'" << 1 << false;
    QTest::newRow("Lim inn") << PasteOne << "productcode='1001'" << 1 << false;
    // The two products copied, ids 1 and 4, are expected in bil1 under their codes 1001 and 1004.
    QTest::newRow("paste all") << PasteAll << "productcode IN ('1001','1004')" << 2 << false;
    QTest::newRow("from item line") << FromItemLine << "productcode='NY-77'" << 1 << false;
    // The price list is expected to set the cost of 1002, which is id 2 in bil1, to 7 and to add
    // P4, so two rows match.
    QTest::newRow("price list") << PriceList << "productcode='P4' OR (id=2 AND cost=7)" << 2
                                << false;
    QTest::newRow("version-4 import") << Version4 << "productcode IN ('V1','V2')" << 2 << false;
    QTest::newRow("version-4 import all")
            << Version4All << "productcode IN ('V1','V2')" << 2 << false;
    QTest::newRow("copy to location") << CopyToLocation << "productcode='1001'" << 1 << false;
    // The reading 10027 loses its last character, finds 1002, id 2, and sets its stock to 5.
    QTest::newRow("terminal stock") << Terminal << "id=2 AND instock=5" << 1 << false;
}

void TestProductLocations::run(Route route)
{
    // Focuses the code field, types the code and presses Ctrl+S, the keys that save the card.
    const auto typeCodeAndSave = [](TProductDataForm *card, const QString &code) {
        card->ProductCodeEdit->setFocus();
        QTest::keyClicks(card->ProductCodeEdit, code);
        QTest::keyClick(card->ProductCodeEdit, Qt::Key_S, Qt::ControlModifier);
    };
    // The list is shown for every route, since several routes act through its buttons or its card.
    TProductListForm *list = EnsureProductListForm();
    list->show();
    switch (route) {
    case ListNew:
    case ListNewTaken: {
        list->NyClick();
        TProductDataForm *card = shownCard();
        QVERIFY(card);
        // ListNewTaken types 1002, which bil1 already holds, to draw the refusal.
        typeCodeAndSave(card, route == ListNew ? QStringLiteral("1001") : QStringLiteral("1002"));
        break;
    }
    case StockListNew: {
        ShowProductStore();
        TProductStoreForm *store = ProductStoreForm;
        QVERIFY(store && store->isVisible());
        // Panel command 1 is expected to start an insert in the product dataset; the QCOMPARE
        // checks this before any cell is set.
        store->runPanelCommand(1);
        QCOMPARE(m->ProductTable->state(), Dataset::State::Insert);
        DatasetModel *model = store->model();
        // The cell is found from the inserting row and the productcode column of the grid's model,
        // so setData writes as an edit in the grid would; Return then ends the edit.
        const QModelIndex cell = model->index(m->ProductTable->currentRow(),
                                              model->columnOf(QStringLiteral("productcode")));
        QVERIFY(model->setData(cell, QStringLiteral("1001")));
        QTest::keyClick(store->Grid, Qt::Key_Return);
        break;
    }
    case CardNewPost: {
        // A product of bil1 is made current first, so the card opens on an existing row and Ctrl+N
        // must switch it to a new one.
        QVERIFY(m->ProductTable->locate(QStringLiteral("id"), 2));
        list->showCard();
        TProductDataForm *card = shownCard();
        QVERIFY(card);
        QTest::keyClick(card->ProductCodeEdit, Qt::Key_N, Qt::ControlModifier);
        QCOMPARE(m->ProductTable->state(), Dataset::State::Insert);
        typeCodeAndSave(card, QStringLiteral("1001"));
        break;
    }
    case CardEdit: {
        QVERIFY(m->ProductTable->locate(QStringLiteral("id"), 2));
        list->showCard();
        TProductDataForm *card = shownCard();
        QVERIFY(card);
        card->ProductCodeEdit->setFocus();
        // Moves the cursor to the end without selecting, so the typed A is appended and 1002
        // becomes 1002A rather than being replaced.
        card->ProductCodeEdit->end(false);
        typeCodeAndSave(card, QStringLiteral("A"));
        break;
    }
    case ListDelete:
        QVERIFY(m->ProductTable->locate(QStringLiteral("id"), 2));
        // Queues one yes for the question the delete is expected to ask.
        f->prompt().yesNoAnswers = {true};
        list->SlettClick();
        break;
    case PasteOne:
    case PasteAll: {
        // Copied while the standard table is in use, pasted on the location.
        QVERIFY(bool(SwitchProductLocation(*m, QStringLiteral("product"))));
        // Product 1 is current when Kopier vare runs, so it is the one copied.
        QVERIFY(m->ProductTable->locate(QStringLiteral("id"), 1));
        list->KopierVareClick();
        if (route == PasteAll) {
            QVERIFY(m->ProductTable->locate(QStringLiteral("id"), 4));
            // PasteAll also puts product 4 in the clip file, so the paste has two products to add.
            QVERIFY(m->CopyProductToClipFile(false));
        }
        // Switching back makes bil1 the location in use for the paste, as the checks in
        // routeStoresInLocation require.
        QVERIFY(bool(SwitchProductLocation(*m, QStringLiteral("bil1"))));
        if (route == PasteOne)
            list->LimInnClick();
        else
            QVERIFY(m->PasteProductsFromClipFile(true, true));
        break;
    }
    case FromItemLine: {
        QVERIFY(f->exec(QStringLiteral(
                "INSERT INTO orders (id, ordernumber, status, object_tag, pricelock) "
                "VALUES (100, 6000, 'Pågående', 0, 0)")));
        QVERIFY(f->exec(QStringLiteral("INSERT INTO items (orderid, productcode, producttext, "
                                       "piece, itemcount, user) VALUES (100, 'NY-77', "
                                       "'Ny lampe', 'STK', 2, 1)")));
        // Order 100 is made current and its items opened, so ItemsQuery holds the NY-77 line.
        CurrentOrderId = 100;
        m->OpenDocumentItems(QStringLiteral("order"), 100);
        // host is on the stack, so the frame and grid, and the model owned by the grid, are
        // destroyed with it when the case ends.
        QWidget host;
        auto *layout = new QVBoxLayout(&host);
        auto *frame = new TItemsButtonsFram(&host);
        auto *grid = new QTableView(&host);
        auto *model = new DatasetModel(m->ItemsQuery, grid);
        model->setColumns({QStringLiteral("productcode")});
        grid->setModel(model);
        layout->addWidget(frame);
        layout->addWidget(grid);
        frame->attach(grid, ItemsFrameHost::Order);
        host.show();
        // Row 0, the NY-77 line, is made current before the click, since the test expects a
        // product with that code.
        grid->setCurrentIndex(model->index(0, 0));
        QTest::mouseClick(frame->SpeedButton12, Qt::LeftButton);
        TProductDataForm *card = shownCard();
        QVERIFY(card);
        QTest::mouseClick(card->MainPanel->saveButton(), Qt::LeftButton);
        break;
    }
    case PriceList: {
        const QString path = m_dir.filePath(QStringLiteral("prisliste.txt"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // Each line is fixed width: code padded to 14 characters, text to 52, then STK and the
        // price right-aligned in 9 with a decimal comma, so 7,00 is expected as cost 7.
        for (const auto &[code, price] : {std::pair {"1002", "7,00"}, std::pair {"P4", "5,00"}})
            file.write(QStringLiteral("A   %1%2%3%4G9\r\n")
                               .arg(QString::fromLatin1(code).leftJustified(14),
                                    QStringLiteral("Fra listen").leftJustified(52),
                                    QStringLiteral("STK"),
                                    QString::fromLatin1(price).rightJustified(9))
                               .toLatin1());
        file.close();
        PriceListOptions o;
        o.mode = 1;
        ImportCounts counts;
        QVERIFY(ImportPriceList(*m, path, o, false, {}, &counts));
        break;
    }
    case Version4:
    case Version4All: {
        // A fresh temporary folder means the import sees only the files copied into it: varer_.csv
        // for Version4, every CSV under BV_TEST_DATA/v4 for Version4All.
        QTemporaryDir folder;
        const QDir data(QString::fromLocal8Bit(qgetenv("BV_TEST_DATA")) + QStringLiteral("/v4"));
        const QStringList files = route == Version4
                ? QStringList {QStringLiteral("varer_.csv")}
                : data.entryList({QStringLiteral("*.csv")}, QDir::Files);
        for (const QString &name : files)
            QVERIFY(QFile::copy(data.filePath(name), folder.filePath(name)));
        TRavlo4Import import(m);
        import.importFolder = folder.path();
        import.quick = true;
        if (route == Version4) {
            QVERIFY(import.ImportProducts());
            break;
        }
        // The expected count is taken before the import, summing the tables the question counts,
        // with bil1 among them and product not.
        const int rows =
                f->scalar(QStringLiteral(
                                  "SELECT (SELECT COUNT(*) FROM "
                                  "contact)+(SELECT COUNT(*) FROM company)+(SELECT COUNT(*) FROM "
                                  "accounts)+(SELECT COUNT(*) FROM asset)+(SELECT COUNT(*) FROM "
                                  "project)+(SELECT COUNT(*) FROM subproject)+(SELECT COUNT(*) "
                                  "FROM entries)+(SELECT COUNT(*) FROM po)+(SELECT COUNT(*) FROM "
                                  "orders)+(SELECT COUNT(*) FROM offer)+(SELECT COUNT(*) FROM "
                                  "invoice)+(SELECT COUNT(*) FROM calendar)+(SELECT COUNT(*) "
                                  "FROM items)+(SELECT COUNT(*) FROM bil1)"))
                        .toInt();
        // Queues yes for the question runImportAll asks; the check after it reads that question
        // back.
        f->prompt().yesNoAnswers = {true};
        RegWriteString(QStringLiteral("FakturaDager"), QStringLiteral("14"));
        QVERIFY(import.runImportAll());
        // value(0) gives an empty string when no question was asked, so the failure message shows
        // the question or nothing.
        QVERIFY2(f->prompt().questions.value(0).contains(QStringLiteral("(%1 rader)").arg(rows)),
                 qPrintable(f->prompt().questions.value(0)));
        break;
    }
    case CopyToLocation: {
        // A route about a named target: "Til varelager:" decides, not the location in use.
        int copied = 0;
        int existing = 0;
        // Source product and target bil1 are given by name and one code, 1001, is copied by code;
        // existing is filled but not checked.
        QVERIFY(CopyLocationProducts(*m, QStringLiteral("product"), QStringLiteral("bil1"),
                                     ProductUpdateBy::Code, QStringLiteral("1001"), &copied,
                                     &existing));
        QCOMPARE(copied, 1);
        break;
    }
    case Terminal: {
        // Points the terminal settings at the temporary folder, with a comma separator and the
        // file kept after the run.
        RegWriteString(QStringLiteral("ProductTerminalFilePath"), m_dir.path());
        RegWriteString(QStringLiteral("ProductTerminalFilename"), QStringLiteral("FORM.DAT"));
        RegWriteString(QStringLiteral("TerminalFileSeperator"), QStringLiteral(","));
        RegWriteBool(QStringLiteral("TerminalFileDeleteOnDone"), false);
        QFile file(m_dir.filePath(QStringLiteral("FORM.DAT")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The terminal's reading ends in a check digit.
        file.write("10027,5\r\n");
        file.close();
        TerminalImport terminal(m);
        // Mode 0 is expected to set the counted stock, so id 2 ends at 5; an empty errorList shows
        // 10027 was found.
        QVERIFY(terminal.applyToStock(0));
        QCOMPARE(terminal.errorList, QStringList());
        break;
    }
    }
}

void TestProductLocations::routeStoresInLocation()
{
    QFETCH(Route, route);
    QFETCH(QString, where);
    QFETCH(int, count);
    QFETCH(bool, refused);
    // Every row starts with bil1 in use; the bool cast reads the switch's result as success.
    QVERIFY(bool(SwitchProductLocation(*m, QStringLiteral("bil1"))));
    const auto standardTable = [this] {
        // The anchored pattern with a trailing space keeps only the line of the table product, not
        // of tables whose names begin with product.
        return f->tableChecksums().filter(QRegularExpression(QStringLiteral("^product ")));
    };
    // Taken after the switch and before the route, so only the route's own writes could change it.
    const QStringList standard = standardTable();
    run(route);
    // A QVERIFY that fails inside run returns only from run, so the test stops here instead of
    // checking a half-run route.
    if (QTest::currentTestFailed())
        return;
    // Routes that switch locations on the way must still leave bil1 in use.
    QCOMPARE(m->ProductTable->tableName(), QStringLiteral("bil1"));
    if (refused) {
        QCOMPARE(f->prompt().messages.size(), 1);
        QVERIFY2(f->prompt().messages.first().contains(QStringLiteral("finnes fra før")),
                 qPrintable(f->prompt().messages.first()));
        // A refused save leaves the insert open; cancelling it keeps the unsaved row out of the
        // count below and out of cleanup.
        QCOMPARE(m->ProductTable->state(), Dataset::State::Insert);
        m->ProductTable->cancel();
    } else {
        QCOMPARE(f->prompt().messages, QStringList());
        QCOMPARE(m->ProductTable->state(), Dataset::State::Browse);
    }
    // where comes from the data row and is appended as SQL, so a count of 0 checks absence, as for
    // the deleted id 2.
    QCOMPARE(f->scalar(QStringLiteral("SELECT COUNT(*) FROM bil1 WHERE ") + where).toInt(), count);
    // The standard location is as it was.
    QCOMPARE(standardTable(), standard);
}

// QTEST_MAIN supplies main; the moc include is needed because the Q_OBJECT class is declared in
// this .cpp file.
QTEST_MAIN(TestProductLocations)
#include "tst_productlocations.moc"
