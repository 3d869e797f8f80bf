/*
 * Tests the product card and its technical data, setup and code windows by clicking and typing
 * into them as a user would. Each test gets a new fixture in init, with the logon lookup queries
 * and the whole product table opened. Cleanup deletes the global forms and clears the global ids,
 * so no window or id carries over to the next test. openCard moves the product table to a row and
 * shows the card, which is then kept in `card`. The checks cover dataset state, visible buttons,
 * the fixture's prompt messages, the settings store, and the stored row read back with SQL.
 */
#include "DataModuleFixture.h"
#include "TestDatabase.h"

#include "core/DataUnit.h"
#include "core/SettingsStore.h"
#include "core/ui/CaptionPanel.h"
#include "documents/ui/DocumentList.h"
#include "platform/Dataset.h"
#include "platform/DatasetModel.h"
#include "platform/Prompt.h"
#include "platform/ui/DbControls.h"
#include "printing/ProductBarcode.h"
#include "registers/ui/PriceUpdate.h"
#include "registers/ui/ProductData.h"
#include "registers/ui/ProductSetup.h"
#include "shell/ProgramHooks.h"
#include "trade/ui/ItemsFrame.h"
#include "trade/ui/ItemsMenu.h"
#include "trade/ui/TradeCard.h"

#include <QAction>
#include <QBoxLayout>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTableView>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

// The product card, its technical data and settings windows on the seed business (products
// 1-44; product 1 is "1001" with EAN 7033810100151), driven through their windows.
class TestProductCard : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void editButtonsFollowTheState();
    void cancelNewClosesEditKeepsOpen_data();
    void cancelNewClosesEditKeepsOpen();
    void duplicateCodeStaysInEdit();
    void typedSalePriceIsKept_data();
    void typedSalePriceIsKept();
    void textThatIsNoNumberRefusedOnce_data();
    void textThatIsNoNumberRefusedOnce();
    void showReadsTheRowAgain();
    void packageShowsItsLinesEntry();
    void documentIdButton();
    void eanButton_data();
    void eanButton();
    void eanSymbolScans_data();
    void eanSymbolScans();
    void openedFromTheItemMenu();
    void newProductFromLine_data();
    void newProductFromLine();
    void setupStoresItsValues();
    void codeFrameKeepsItsValues();

private:
    void openCard(int id);
    QAction *entry(const char *name);

    // Owns the test database for one test: created in init and reset last in cleanup.
    std::unique_ptr<DataModuleFixture> f;
    // Taken from the fixture and not owned; cleared in cleanup before the fixture goes.
    TDatabaseModule *m = nullptr;
    // The global card window once a test has shown it, by openCard or another way; only a pointer,
    // cleared in cleanup.
    TProductDataForm *card = nullptr;
};

// A new fixture for every test function and data row, so each starts from the seed data. A fixture
// that is not valid fails the test with its error text before any window is shown.
void TestProductCard::init()
{
    f = std::make_unique<DataModuleFixture>();
    QVERIFY2(f->isValid(), qPrintable(f->error()));
    m = f->module();
    InstallWindowHooks(); // the windows above the one tested, as the program has them
    InstallProductCard();
    // Each lookup query the logon opens is opened here as well; any that fails to open fails the
    // test.
    for (const TDatabaseModule::LookupStep &step : m->LogonLookupSteps())
        QVERIFY(step.query->open());
    m->TableOpen(m->ProductTable, false, false);
    QVERIFY(m->ProductTable->isActive());
    // Every product, not only those on sale or in the web shop.
    m->ProductTable->setFilterSql(QString());
}

// The three product forms are deleted and the hook and current order and purchase-order ids are
// cleared, so nothing one test leaves reaches the next. The forms go before the fixture that owns
// the module they were opened on.
void TestProductCard::cleanup()
{
    delete ProductTecDataForm;
    delete ProductDataForm;
    delete ProductSetupForm;
    ShowProductCardHook = nullptr;
    CurrentOrderId = 0;
    CurrentPOId = 0;
    card = nullptr;
    m = nullptr;
    f.reset();
}

// A failed locate or show only returns from this helper. That is why every caller checks
// QTest::currentTestFailed before using `card`. processEvents lets the shown window become visible
// before it is checked.
void TestProductCard::openCard(int id)
{
    QVERIFY(m->ProductTable->locate(QStringLiteral("id"), id));
    ShowProductDataForm();
    QCoreApplication::processEvents();
    card = ProductDataForm;
    QVERIFY(card && card->isVisible());
}

// Finds an action in the card's popup menu by its object name; gives null when no action has that
// name.
QAction *TestProductCard::entry(const char *name)
{
    return card->PopupMenu1->findChild<QAction *>(QString::fromLatin1(name));
}

void TestProductCard::editButtonsFollowTheState()
{
    openCard(1);
    if (QTest::currentTestFailed())
        return;
    // The caption shows the product's id in brackets: product 1 gives "Varedata [1]".
    QCOMPARE(card->MainPanel->caption(), QStringLiteral("Varedata [1]"));
    QCOMPARE(CurrentPackageId, 1);
    // The technical data window is opened next to the card; while the row is in browse, neither
    // window offers saving.
    ShowProductTecDataForm();
    TProductTecDataForm *tec = ProductTecDataForm;
    QVERIFY(tec->isVisible());
    QVERIFY(!card->MainPanel->saveButton()->isVisibleTo(card));
    QVERIFY(!tec->MainPanel->saveButton()->isVisibleTo(tec));

    // Typing into the code puts the row in edit; both windows offer saving and cancelling.
    card->ProductCodeEdit->setFocus();
    QTest::keyClicks(card->ProductCodeEdit, QStringLiteral("A"));
    QCOMPARE(m->ProductTable->state(), Dataset::State::Edit);
    for (QToolButton *b : {card->MainPanel->saveButton(), card->MainPanel->cancelButton()})
        QVERIFY(b->isVisibleTo(card));
    QVERIFY(tec->MainPanel->cancelButton()->isVisibleTo(tec));

    // Saving from the card stores the typed letter after the old code, so 1001 becomes 1001A, and
    // hides the save button in both windows.
    QTest::mouseClick(card->MainPanel->saveButton(), Qt::LeftButton);
    QCOMPARE(m->ProductTable->state(), Dataset::State::Browse);
    QCOMPARE(f->scalar(QStringLiteral("SELECT productcode FROM product WHERE id=1")).toString(),
             QStringLiteral("1001A"));
    QVERIFY(!card->MainPanel->saveButton()->isVisibleTo(card));
    QVERIFY(!tec->MainPanel->saveButton()->isVisibleTo(tec));

    // "Ny post" only outside an edit; the new row gets the caption of no id.
    QTest::keyClick(card->ProductCodeEdit, Qt::Key_N, Qt::ControlModifier);
    QCOMPARE(m->ProductTable->state(), Dataset::State::Insert);
    QVERIFY(card->MainPanel->saveButton()->isVisibleTo(card));
    QCOMPARE(card->MainPanel->caption(), QStringLiteral("Varedata [0]"));
    // Only the technical window is closed here; the card and the other product forms are deleted
    // in cleanup.
    tec->close();
}

void TestProductCard::cancelNewClosesEditKeepsOpen_data()
{
    QTest::addColumn<bool>("inserting");
    QTest::addColumn<bool>("staysOpen");
    QTest::newRow("new product") << true << false;
    QTest::newRow("edit") << false << true;
}

// Product 3 is put in insert or edit directly through the dataset, its text set to x, and Cancel
// clicked. A cancelled new row closes the card while a cancelled edit leaves it open. In neither
// case is a row with text x stored.
void TestProductCard::cancelNewClosesEditKeepsOpen()
{
    QFETCH(bool, inserting);
    QFETCH(bool, staysOpen);
    openCard(3);
    if (QTest::currentTestFailed())
        return;
    if (inserting)
        QVERIFY(m->ProductTable->insert());
    else
        QVERIFY(m->ProductTable->edit());
    m->ProductTable->fieldByName(QStringLiteral("producttext")).setAsString(QStringLiteral("x"));
    QTest::mouseClick(card->MainPanel->cancelButton(), Qt::LeftButton);
    QCOMPARE(m->ProductTable->state(), Dataset::State::Browse);
    QCOMPARE(card->isVisible(), staysOpen);
    QCOMPARE(
            f->scalar(QStringLiteral("SELECT COUNT(*) FROM product WHERE producttext='x'")).toInt(),
            0);
}

void TestProductCard::duplicateCodeStaysInEdit()
{
    // Product 2's code is replaced with 1001, which product 1 already has. Ctrl+S gives exactly
    // one message. The row stays in edit with the typed code, so it can be changed, while the
    // stored code stays 1002.
    openCard(2);
    if (QTest::currentTestFailed())
        return;
    card->ProductCodeEdit->selectAll();
    QTest::keyClicks(card->ProductCodeEdit, QStringLiteral("1001"));
    QTest::keyClick(card->ProductCodeEdit, Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(f->prompt().messages.size(), 1);
    QVERIFY2(f->prompt().messages.first().contains(QStringLiteral("finnes fra før")),
             qPrintable(f->prompt().messages.first()));
    QCOMPARE(m->ProductTable->state(), Dataset::State::Edit);
    QVERIFY(card->MainPanel->saveButton()->isVisibleTo(card));
    QCOMPARE(card->ProductCodeEdit->text(), QStringLiteral("1001"));
    QCOMPARE(f->scalar(QStringLiteral("SELECT productcode FROM product WHERE id=2")).toString(),
             QStringLiteral("1002"));
}

// Id 0 inserts a new product coded T-9 instead of editing product 1. The edit column names the
// DbEdit typed into, price the stored price expected and usertag the expected lock flag. On the
// seed data a purchase price of 20 gives a price of 22.4.
void TestProductCard::typedSalePriceIsKept_data()
{
    QTest::addColumn<int>("id"); // 0: a new product
    QTest::addColumn<QString>("edit");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<double>("price");
    QTest::addColumn<int>("usertag");
    QTest::newRow("new product, Utpris 89") << 0 << "PriceEdit"
                                            << "89" << 89.0 << 1;
    QTest::newRow("Utpris 120 on 1001") << 1 << "PriceEdit"
                                        << "120" << 120.0 << 1;
    // Only the purchase price changed: the formula gives the price, nothing is locked.
    QTest::newRow("Innpris on 1001") << 1 << "CostEdit"
                                     << "20" << 22.4 << 0;
}

// "Kostpris" is worked out by the price formula: not typed in the card. A sale price typed is
// kept and locked; a new product with "Utpris" 89 was stored at 0.00 because the formula
// replaced it.
void TestProductCard::typedSalePriceIsKept()
{
    QFETCH(int, id);
    QFETCH(QString, edit);
    QFETCH(QString, typed);
    QFETCH(double, price);
    QFETCH(int, usertag);
    openCard(1);
    if (QTest::currentTestFailed())
        return;
    // Kostpris is the RealCostEdit, which must be read-only in browse and again, as checked below,
    // once the row is in edit or insert.
    auto *realCost = card->findChild<DbEdit *>(QStringLiteral("RealCostEdit"));
    auto *field = card->findChild<DbEdit *>(edit);
    QVERIFY(realCost && field);
    QVERIFY(realCost->isReadOnly());
    // The new row gets the code T-9, by which the SQL checks below find it.
    if (id == 0) {
        QVERIFY(m->ProductTable->insert());
        card->ProductCodeEdit->setFocus();
        QTest::keyClicks(card->ProductCodeEdit, QStringLiteral("T-9"));
    } else {
        QVERIFY(m->ProductTable->edit());
    }
    // In edit too: the card's controls are refreshed as the row goes into edit.
    QVERIFY(realCost->isReadOnly());
    field->setFocus();
    field->selectAll();
    QTest::keyClicks(field, typed);
    QTest::mouseClick(card->MainPanel->saveButton(), Qt::LeftButton);
    QCOMPARE(m->ProductTable->state(), Dataset::State::Browse);
    // Rows are found by code, since the id of a new product is not known here.
    const QString code = id == 0 ? QStringLiteral("'T-9'") : QStringLiteral("'1001'");
    QCOMPARE(f->scalar(QStringLiteral("SELECT price FROM product WHERE productcode=") + code)
                     .toDouble(),
             price);
    QCOMPARE(f->scalar(QStringLiteral("SELECT usertag FROM product WHERE productcode=") + code)
                     .toInt(),
             usertag);
    // The card's checkbox shows the lock: checked exactly when usertag is 1.
    QCOMPARE(card->findChild<QCheckBox *>(QStringLiteral("usertagCheck"))->isChecked(),
             usertag == 1);
}

// Key 0 stands for clicking Lagre; any other key is sent to the price field, with Control when it
// is S. Saving by button or Ctrl+S gives the longer text that also says the row is not stored;
// leaving by Tab gives only the number text.
void TestProductCard::textThatIsNoNumberRefusedOnce_data()
{
    QTest::addColumn<int>("key"); // 0: "Lagre" clicked
    QTest::addColumn<QString>("message");
    const QString saveRefused =
            QStringLiteral("Utpris: 'abc' er ikke et gyldig tall. Posten er ikke lagret.");
    QTest::newRow("Lagre") << 0 << saveRefused;
    QTest::newRow("Ctrl+S") << int(Qt::Key_S) << saveRefused;
    QTest::newRow("left by Tab") << int(Qt::Key_Tab)
                                 << QStringLiteral("'abc' er ikke et gyldig tall.");
}

// "abc" typed into "Utpris": saving it, or leaving the field, is refused in one box, while the
// box takes the focus from the field as a message box does.
void TestProductCard::textThatIsNoNumberRefusedOnce()
{
    QFETCH(int, key);
    QFETCH(QString, message);
    const QVariant stored = f->scalar(QStringLiteral("SELECT price FROM product WHERE id=1"));
    openCard(1);
    if (QTest::currentTestFailed())
        return;
    // The test waits until the card is the active window before the price field gets focus and
    // keys are sent to it.
    card->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(card));
    auto *price = card->findChild<DbEdit *>(QStringLiteral("PriceEdit"));
    QVERIFY(price);
    price->setFocus();
    price->selectAll();
    QTest::keyClicks(price, QStringLiteral("abc"));
    // Set only after the typing, so that just the refusing action runs with messages taking focus.
    // The comparison below then shows the loss of focus to the box brings no second refusal.
    f->prompt().messagesTakeFocus = true;
    if (key == 0)
        QTest::mouseClick(card->MainPanel->saveButton(), Qt::LeftButton);
    else
        QTest::keyClick(price, Qt::Key(key),
                        key == Qt::Key_S ? Qt::ControlModifier : Qt::NoModifier);
    QCOMPARE(f->prompt().messages, QStringList {message});
    QCOMPARE(f->prompt().kinds, QList<MessageKind> {MessageKind::Warning});
    // The row stays in edit with the bad text, and the stored price equals the value read before
    // the card was opened.
    QCOMPARE(m->ProductTable->state(), Dataset::State::Edit);
    QCOMPARE(f->scalar(QStringLiteral("SELECT price FROM product WHERE id=1")), stored);
}

void TestProductCard::showReadsTheRowAgain()
{
    // Product 4 is made current before its row is changed behind the dataset. The card must then
    // show the new text and stock, so showing it reads the row from the database again.
    QVERIFY(m->ProductTable->locate(QStringLiteral("id"), 4));
    // Another workstation's change since the list was read.
    QVERIFY(f->exec(
            QStringLiteral("UPDATE product SET producttext='Endret', instock=7 WHERE id=4")));
    openCard(4);
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(card->findChild<QLineEdit *>(QStringLiteral("ProductTextEdit"))->text(),
             QStringLiteral("Endret"));
    QCOMPARE(m->ProductTable->fieldByName(QStringLiteral("instock")).asFloat(), 7.0);
    // After that reread the dataset is still on product 4.
    QCOMPARE(m->ProductTable->fieldByName(QStringLiteral("id")).asInteger(), 4);
}

void TestProductCard::packageShowsItsLinesEntry()
{
    openCard(5);
    if (QTest::currentTestFailed())
        return;
    // Product 5 starts as no package: no -130 in its panel code and a package box that is not
    // bold. Ticking the box changes both.
    QVERIFY(!card->panelCode().contains(QStringLiteral("-130")));
    QVERIFY(!card->PackageCheck->font().bold());
    QTest::mouseClick(card->PackageCheck, Qt::LeftButton);
    QVERIFY(card->PackageCheck->font().bold());
    QCOMPARE(card->panelCode(), QStringLiteral("L-121-131-151-130"));
    // The package lines, and the product's documents in the document list.
    f->prompt().messages.clear();
    entry("Pakkelinjer1")->trigger();
    QVERIFY(PackageListForm && PackageListForm->isVisible());
    PackageListForm->close();
    entry("Dokumenter1")->trigger();
    QVERIFY(f->prompt().messages.isEmpty());
    QVERIFY(DocumentListForm && DocumentListForm->isVisible());
    // The document list is limited to this product's documents through the global where clause.
    QVERIFY(DocumentWhere.startsWith(QLatin1String("document.productid=")));
    // Deleted here, since cleanup deletes only the product forms.
    delete DocumentListForm;
    QVERIFY(card->LinkedDocumentsButton->isVisibleTo(card));
}

void TestProductCard::documentIdButton()
{
    // Product 6 gets object tag 12 in the database; the refresh lets the dataset see it. The card
    // is opened on product 7, which has no tag and hides the show button.
    QVERIFY(f->exec(QStringLiteral("UPDATE product SET object_tag=12 WHERE id=6")));
    QVERIFY(m->ProductTable->refresh());
    openCard(7);
    if (QTest::currentTestFailed())
        return;
    QVERIFY(!card->ShowDocumentButton->isVisibleTo(card));
    // Moving the table to product 6 while the card is open updates its controls once events are
    // processed.
    QVERIFY(m->ProductTable->locate(QStringLiteral("id"), 6));
    QCoreApplication::processEvents();
    QCOMPARE(card->DocumentIdEdit->text(), QStringLiteral("12"));
    QVERIFY(card->ShowDocumentButton->isVisibleTo(card));
    // The archive holds no document 12.
    QTest::mouseClick(card->ShowDocumentButton, Qt::LeftButton);
    QCOMPARE(f->prompt().messages,
             QStringList {QStringLiteral("Finner ingen dokument med ID=12.")});
}

// Code and ean are written to product 1 before the card opens. Expected is the EAN field's text
// after the button, editing whether the row went into edit, and messages the number of prompts. A
// zero or empty EAN is replaced, 1001 giving 1001 and ÆØÅ-7 keeping its letters. An existing EAN
// is kept without edit, and a € code gives one message naming it.
void TestProductCard::eanButton_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("ean");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<bool>("editing");
    QTest::addColumn<int>("messages");
    QTest::newRow("zero") << "1001"
                          << "0"
                          << "1001" << true << 0;
    QTest::newRow("empty") << "ÆØÅ-7"
                           << ""
                           << "ÆØÅ-7" << true << 0;
    QTest::newRow("kept") << "1001"
                          << "7033810100151"
                          << "7033810100151" << false << 0;
    QTest::newRow("no barcode") << "€-1"
                                << "0"
                                << "0" << false << 1;
}

void TestProductCard::eanButton()
{
    QFETCH(QString, code);
    QFETCH(QString, ean);
    QFETCH(QString, expected);
    QFETCH(bool, editing);
    QFETCH(int, messages);
    // Bound values carry codes with letters outside ASCII to the database unchanged.
    QSqlQuery q(f->db());
    q.prepare(QStringLiteral("UPDATE product SET productcode=?, EAN=? WHERE id=1"));
    q.addBindValue(code);
    q.addBindValue(ean);
    QVERIFY(q.exec());
    openCard(1);
    if (QTest::currentTestFailed())
        return;
    QTest::mouseClick(card->EanButton, Qt::LeftButton);
    QCOMPARE(card->EanEdit->text(), expected);
    QCOMPARE(m->ProductTable->isEditing(), editing);
    QCOMPARE(f->prompt().messages.size(), messages);
    if (messages)
        QVERIFY(f->prompt().messages.first().contains(code));
    // Left for the user to save.
    QCOMPARE(f->scalar(QStringLiteral("SELECT EAN FROM product WHERE id=1")).toString(), ean);
}

// The empty row has the card make an EAN first; the last row checks a value with letters and signs
// rather than digits.
void TestProductCard::eanSymbolScans_data()
{
    QTest::addColumn<QString>("ean");
    QTest::newRow("EAN digits") << "7033810100151";
    QTest::newRow("generated from a code") << "";
    QTest::newRow("letters and signs") << "KH-30115/B";
}

void TestProductCard::eanSymbolScans()
{
    QFETCH(QString, ean);
    // The rendered symbol is read back with zbarimg, so the test is skipped where it cannot be
    // found.
    const QString zbarimg = QStandardPaths::findExecutable(QStringLiteral("zbarimg"));
    if (zbarimg.isEmpty())
        QSKIP("zbarimg (zbar-tools) is not installed");
    QSqlQuery q(f->db());
    q.prepare(QStringLiteral("UPDATE product SET EAN=? WHERE id=1"));
    q.addBindValue(ean);
    QVERIFY(q.exec());
    openCard(1);
    if (QTest::currentTestFailed())
        return;
    // With no EAN, the button fills one in and Ctrl+S stores it, so there is a value to scan.
    if (ean.isEmpty()) {
        QTest::mouseClick(card->EanButton, Qt::LeftButton);
        QTest::keyClick(card->EanEdit, Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(m->ProductTable->state(), Dataset::State::Browse);
    }
    const QString expected = card->EanEdit->text();
    QVERIFY(!expected.isEmpty());
    // The barcode control shows the same text as the edit.
    QCOMPARE(card->EAN->text(), expected);

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("ean.png"));
    // The symbol is drawn at 640x220 into a PNG in a temporary directory removed when the test
    // ends.
    QVERIFY(card->EAN->symbolImage(QSize(640, 220)).save(path));
    QProcess scan;
    // With --raw zbarimg prints only the decoded data and -q leaves out its other output, so the
    // trimmed output must equal the EAN; the wait is limited to 30 seconds.
    scan.start(zbarimg, {QStringLiteral("--raw"), QStringLiteral("-q"), path});
    QVERIFY(scan.waitForFinished(30000));
    QCOMPARE(QString::fromUtf8(scan.readAllStandardOutput()).trimmed(), expected);
}

void TestProductCard::openedFromTheItemMenu()
{
    // An order 100 with one line for product 1003 is made the current order's items.
    // ItemsProductDataClick then opens the card on that line's product, without the test moving
    // the product table.
    QVERIFY(f->exec(
            QStringLiteral("INSERT INTO orders (id, ordernumber, status, object_tag, pricelock) "
                           "VALUES (100, 6000, 'Pågående', 0, 0)")));
    QVERIFY(f->exec(QStringLiteral("INSERT INTO items (orderid, productcode, itemcount, user) "
                                   "VALUES (100, '1003', 1, 1)")));
    CurrentOrderId = 100;
    m->OpenDocumentItems(QStringLiteral("order"), 100);
    ItemsProductDataClick();
    card = ProductDataForm;
    QVERIFY(card && card->isVisible());
    QCOMPARE(card->ProductCodeEdit->text(), QStringLiteral("1003"));
}

// PoId 0 leaves no current purchase order; vendor is the vendor the new product must get. That is
// NewProductVendor's 3 from an order and 2 from purchase order 1.
void TestProductCard::newProductFromLine_data()
{
    QTest::addColumn<int>("poId");
    QTest::addColumn<int>("vendor");
    QTest::newRow("order") << 0 << 3;
    QTest::newRow("purchase order") << 1 << 2;
}

void TestProductCard::newProductFromLine()
{
    QFETCH(int, poId);
    QFETCH(int, vendor);
    NewProductVendor = 3;
    QVERIFY(f->exec(
            QStringLiteral("INSERT INTO orders (id, ordernumber, status, object_tag, pricelock) "
                           "VALUES (100, 6000, 'Pågående', 0, 0)")));
    QVERIFY(f->exec(QStringLiteral(
            "INSERT INTO items (orderid, productcode, producttext, piece, cost, price, itemcount, "
            "VATcode, EAN, from_pos, user) VALUES (100, 'NY-77', 'Ny lampe', 'STK', 123.5, 200, "
            "2, 1, '7040000000077', 'PROD-77', 1)")));
    CurrentOrderId = 100;
    CurrentPOId = poId;
    m->OpenDocumentItems(QStringLiteral("order"), 100);
    // Product count before the click, to show the new row is not stored until saved.
    const int products = f->scalar(QStringLiteral("SELECT COUNT(*) FROM product")).toInt();

    // A host widget holds the items button frame above a grid on the items query. Attaching the
    // frame to the grid makes its buttons act on the grid's current line.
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
    // The only line, NY-77, is made current before the new product button is clicked.
    grid->setCurrentIndex(model->index(0, 0));
    QTest::mouseClick(frame->SpeedButton12, Qt::LeftButton);

    card = ProductDataForm;
    QVERIFY(card && card->isVisible());
    Dataset *p = m->ProductTable;
    // The card opens on a new row filled from the line: code, text, unit, cost, VAT code, EAN, and
    // from_pos as vendorid2.
    QCOMPARE(p->state(), Dataset::State::Insert);
    auto text = [p](const char *name) {
        return p->fieldByName(QString::fromLatin1(name)).asString();
    };
    QCOMPARE(text("productcode"), QStringLiteral("NY-77"));
    QCOMPARE(text("producttext"), QStringLiteral("Ny lampe"));
    QCOMPARE(text("piece"), QStringLiteral("STK"));
    QCOMPARE(p->fieldByName(QStringLiteral("cost")).asFloat(), 123.5);
    QCOMPARE(p->fieldByName(QStringLiteral("vatcode")).asInteger(), 1);
    QCOMPARE(text("EAN"), QStringLiteral("7040000000077"));
    QCOMPARE(text("vendorid2"), QStringLiteral("PROD-77"));
    QCOMPARE(p->fieldByName(QStringLiteral("vendor")).asInteger(), vendor);
    QCOMPARE(card->ProductCodeEdit->text(), QStringLiteral("NY-77"));
    QVERIFY(card->MainPanel->saveButton()->isVisibleTo(card));
    // Unsaved until the user saves it.
    QCOMPARE(f->scalar(QStringLiteral("SELECT COUNT(*) FROM product")).toInt(), products);
    // Saving stores exactly one product with the line's code and vendor number.
    QTest::mouseClick(card->MainPanel->saveButton(), Qt::LeftButton);
    QCOMPARE(f->scalar(QStringLiteral("SELECT COUNT(*) FROM product WHERE productcode='NY-77' "
                                      "AND vendorid2='PROD-77'"))
                     .toInt(),
             1);
}

void TestProductCard::setupStoresItsValues()
{
    // The setting and both rounding globals are cleared first, so every value checked below comes
    // from the form.
    RegWriteBool(QStringLiteral("UseProductCode"), false);
    RoundPriceToKrone = false;
    RoundPriceToKrone4 = false;
    TProductSetupForm *setup = EnsureProductSetupForm();
    setup->show();
    // The code text panel is hidden until UseProductCode is clicked.
    QVERIFY(!setup->CodeTextPanel->isVisibleTo(setup));
    setup->KroneAvrunding->setChecked(true);
    setup->Krone4Avrunding->setChecked(true);
    setup->OpenProductsEmpty->setChecked(true);
    setup->UseProductCode->click();
    QVERIFY(setup->CodeTextPanel->isVisibleTo(setup));
    for (int i = 0; i < 6; ++i)
        setup->CodeTextEdits[i]->setText(QStringLiteral("Kode %1").arg(i + 1));
    // Closing the form stores its values in the settings and sets the two rounding globals, as the
    // checks below show.
    setup->close();

    for (const char *key :
         {"KroneAvrunding", "Krone4Avrunding", "OpenProductsEmpty", "UseProductCode"})
        QVERIFY2(RegReadBool(QString::fromLatin1(key)), key);
    QCOMPARE(RegReadString(QStringLiteral("ProductCodeText6")), QStringLiteral("Kode 6"));
    QVERIFY(RoundPriceToKrone);
    QVERIFY(RoundPriceToKrone4);

    // The card shows its code panel with the stored captions.
    openCard(1);
    if (QTest::currentTestFailed())
        return;
    QVERIFY(card->CodePanel->isVisibleTo(card));
    QCOMPARE(card->CodeLabels.at(2)->text(), QStringLiteral("Kode 3"));
    // Rounding globals are reset here, as cleanup does not reset them.
    RoundPriceToKrone = false;
    RoundPriceToKrone4 = false;
}

void TestProductCard::codeFrameKeepsItsValues()
{
    RegWriteString(QStringLiteral("ProductCodeText2"), QStringLiteral("Farge"));
    // A new frame shows the default caption CODE2 at index 1 until LoadProductCodeCaptions reads
    // ProductCodeText2 from the settings.
    TProductCodeFrame frame;
    QCOMPARE(frame.Codes.at(1)->text(), QStringLiteral("CODE2"));
    frame.LoadProductCodeCaptions();
    QCOMPARE(frame.Codes.at(1)->text(), QStringLiteral("Farge"));
    frame.Data[4]->setText(QStringLiteral("rød"));
    frame.Standard->setText(QStringLiteral("NEK 400"));
    // A second frame reads back what was saved. Data field 4 is stored as ProductCodeData5:
    // indexes count from 0 and keys from 1.
    frame.SaveProductCodes();
    TProductCodeFrame again;
    again.LoadProductCodes();
    QCOMPARE(again.Data.at(4)->text(), QStringLiteral("rød"));
    QCOMPARE(again.Standard->text(), QStringLiteral("NEK 400"));
    QCOMPARE(RegReadString(QStringLiteral("ProductCodeData5")), QStringLiteral("rød"));
}

QTEST_MAIN(TestProductCard)
#include "tst_productcard.moc"
