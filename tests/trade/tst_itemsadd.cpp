/*
 * Tests the quick item entry window against a fresh fixture database for each test. init inserts
 * order 100, makes it the current order, opens its lines and leaves the product list open and
 * unfiltered. Most tests show the window through showWith, which hooks the next modal window to
 * drive its fields and then calls ShowItemsAddForm; the hook must be set first because the window
 * is modal and the call only returns once it closes. Results are read back from the items and
 * package tables by SQL, from the prompt recorder's questions and messages, and from globals such
 * as ItemsAddMode, ItemsAddOrderId and CurrentItemMark.
 */
#include "DataModuleFixture.h"
#include "NextModal.h"
#include "ProgramWindows.h"
#include "TestDatabase.h"
#include "TradeTestSupport.h"

#include "core/DataUnit.h"
#include "core/SettingsStore.h"
#include "core/ui/CaptionPanel.h"
#include "core/ui/ScreenKeyboard.h"
#include "core/ui/TextEditorWindow.h"
#include "platform/Dataset.h"
#include "platform/Prompt.h"
#include "platform/TextEncoding.h"
#include "registers/ProductList.h"
#include "registers/ui/PriceUpdate.h"
#include "registers/ui/ProductList.h"
#include "shell/ProgramHooks.h"
#include "trade/ItemsAdd.h"
#include "trade/ProductSelect.h"
#include "trade/ui/InvoiceData.h"
#include "trade/ui/ItemsAdd.h"
#include "trade/ui/ProductSelect.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTableView>
#include <QToolButton>
#include <QtTest>

using namespace TradeTest;

// Quick item entry ("Hent vare") on order 100 (no lines yet) of the seed business: 2001 is
// "Stikkontakt 2-polet jordet innfelt hvit" (EAN 7042101200197, price 50), 2002 the double one
// (EAN 7042101200265), PAKKE-BAD a package of nine parts (EAN 7040140099017).
class TestItemsAdd : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void byNumberWithCount();
    void byTheNumberPad();
    void byEanWithoutCount_data();
    void byEanWithoutCount();
    void scanAfterACountFindsEveryProduct();
    void scanReadsTheListFromTheProductFound();
    void zeroZeroCloses_data();
    void zeroZeroCloses();
    void countForTheChosenProduct();
    void countForTheChosenProductWhileScanning();
    void countThatIsNoNumber();
    void packageProduct_data();
    void packageProduct();
    void packageWindowBranch();
    void packagePartsAfterACardClosed();
    void searchesTakeTextLiterally_data();
    void searchesTakeTextLiterally();
    void codesOfTheServedOrder();
    void projectOfTheOrder();
    void markList();
    void markListEdited();
    void skipCountKept();

private:
    // Runs the action on the window once it shows, then closes it if the action left it open.
    int showWith(int mode, const std::function<void(TItemsAddForm *)> &action, int packageId = 0);
    int lineCount(const QString &condition = QString());

    std::unique_ptr<DataModuleFixture> f;
    TDatabaseModule *m = nullptr;
};

// Each test starts from one state: mode 0, no pick condition, no mark file, order 100 current with
// no lines, and every product reachable in the product list.
void TestItemsAdd::init()
{
    f = std::make_unique<DataModuleFixture>();
    QVERIFY2(f->isValid(), qPrintable(f->error()));
    m = f->module();
    // ItemsAddMode is a global, and scanReadsTheListFromTheProductFound sets it to 1 without
    // showing the window, so it is set back here.
    ItemsAddMode = 0;
    PickProductCondition.clear();
    // markList writes this file; removing it keeps one test's marks out of another test's
    // drop-down.
    QFile::remove(ItemsAddMarkFile());
    insertRow(*f, QStringLiteral("orders"),
              {{QStringLiteral("id"), 100},
               {QStringLiteral("ordernumber"), 6000},
               {QStringLiteral("status"), QStringLiteral("Pågående")}});
    openOn(m, m->OrderTable, 100);
    // CurrentOrderId picks the document that entered lines go to; packagePartsAfterACardClosed and
    // codesOfTheServedOrder set it to 0 for their own cases.
    CurrentOrderId = 100;
    m->OpenDocumentItems(QStringLiteral("order"), 100);
    m->ProductTable->setFilterSql(QString());
    m->TableOpen(m->ProductTable, false, false);
    QVERIFY(m->ProductTable->isActive());
}

void TestItemsAdd::cleanup()
{
    // The window lives in a global, and deleting it makes the next showing build a new one.
    // Deleting a null pointer does nothing, so this also holds for tests that never showed it.
    delete ItemsAddForm;
    m = nullptr;
    f.reset();
}

int TestItemsAdd::showWith(int mode, const std::function<void(TItemsAddForm *)> &action,
                           int packageId)
{
    // Set before ShowItemsAddForm, since that call blocks while the window is open.
    runOnNextModal([action](QWidget *modal) {
        auto *form = qobject_cast<TItemsAddForm *>(modal);
        QVERIFY(form);
        action(form);
        // Entering "00" or Escape has already closed the window in some actions; rejecting is only
        // needed when it is still open, so that ShowItemsAddForm returns.
        if (form->isVisible())
            form->reject();
    });
    // The tests compare this return value with the number of lines added, for example 2 after two
    // products were entered.
    return ShowItemsAddForm(mode, packageId);
}

// Counts the lines of order 100. A condition is ANDed on, so lineCount("productcode='1001' AND
// itemcount=10") counts only that line.
int TestItemsAdd::lineCount(const QString &condition)
{
    return f->scalar(QStringLiteral("SELECT COUNT(*) FROM items WHERE orderid=100") +
                     (condition.isEmpty() ? QString() : QStringLiteral(" AND ") + condition))
            .toInt();
}

// Enter in the number field moves on to the count without adding anything yet. Enter in the count
// adds the line with the register's price and goes back to the number field, which keeps the
// window open for the next product.
void TestItemsAdd::byNumberWithCount()
{
    bool stayedOpen = false;
    QWidget *focusAfterNumber = nullptr;
    QWidget *focusAfterCount = nullptr;
    QString caption;
    const int added = showWith(1, [&](TItemsAddForm *form) {
        caption = form->captionPanel()->caption();
        QVERIFY(form->Edit2->isEnabled());
        QCOMPARE(QApplication::focusWidget(), form->Edit2);
        TypeAndEnter(form->Edit2, QStringLiteral("2001"));
        focusAfterNumber = QApplication::focusWidget();
        QCOMPARE(lineCount(), 0);
        TypeAndEnter(form->Edit1, QStringLiteral("3"));
        focusAfterCount = QApplication::focusWidget();
        stayedOpen = form->isVisible();
        QVERIFY(form->Shape1->isHidden());
        // The next number: another product with its own count.
        TypeAndEnter(form->Edit2, QStringLiteral("2002"));
        // The count takes a decimal comma: "1,5" is stored as 1.5.
        TypeAndEnter(form->Edit1, QStringLiteral("1,5"));
        // "00" as the number closes the window, so showWith has nothing left to close.
        TypeAndEnter(form->Edit2, QStringLiteral("00"));
    });
    QCOMPARE(caption, QStringLiteral("Hent vare"));
    QCOMPARE(focusAfterNumber, ItemsAddForm->Edit1);
    QCOMPARE(focusAfterCount, ItemsAddForm->Edit2);
    QVERIFY(stayedOpen);
    QCOMPARE(added, 2);
    QCOMPARE(lineCount(), 2);
    QCOMPARE(f->scalar("SELECT itemcount FROM items WHERE orderid=100 AND productcode='2001'")
                     .toDouble(),
             3.0);
    QCOMPARE(f->scalar("SELECT price FROM items WHERE orderid=100 AND productcode='2001'")
                     .toDouble(),
             50.0);
    QCOMPARE(f->scalar("SELECT itemcount FROM items WHERE orderid=100 AND productcode='2002'")
                     .toDouble(),
             1.5);
    QCOMPARE(m->ItemsQuery->recordCount(), 2);
    // Lists any messages in the failure text, so an unexpected prompt shows what it said.
    QVERIFY2(f->prompt().messages.isEmpty(), qPrintable(f->prompt().messages.join('\n')));
}

void TestItemsAdd::byTheNumberPad()
{
    // The on-screen pad types into the focused field and its return key acts as Enter. The keys 2
    // 0 0 1, return, 5, return therefore add product 2001 with count 5.
    showWith(1, [](TItemsAddForm *form) {
        form->Edit2->clear();
        form->Edit2->setFocus();
        ScreenKeyboard *pad = form->TouchKeyboard1;
        for (const char *key : {"2", "0", "0", "1", "⏎", "5", "⏎"})
            QTest::mouseClick(pad->key(QString::fromUtf8(key)), Qt::LeftButton);
    });
    QCOMPARE(f->scalar("SELECT itemcount FROM items WHERE orderid=100 AND productcode='2001'")
                     .toDouble(),
             5.0);
}

void TestItemsAdd::byEanWithoutCount_data()
{
    QTest::addColumn<QString>("ean");
    QTest::addColumn<QString>("code");
    QTest::newRow("scanned") << "7042101200197"
                             << "2001";
    QTest::newRow("with the reader's blanks") << " 7042101200265 "
                                              << "2002";
    QTest::newRow("no product has it") << "7042101299999"
                                       << "";
    QTest::newRow("LIKE signs are plain") << "70421012001%"
                                          << "";
    QTest::newRow("quote") << "7042101200197'"
                           << "";
}

// With "skip count" stored as on, a found EAN is added with count 1 at once. A miss adds nothing,
// shows the Shape1 marker and leaves the typed text in the field, while focus stays in the number
// field either way.
void TestItemsAdd::byEanWithoutCount()
{
    QFETCH(QString, ean);
    QFETCH(QString, code);
    // Written before the window shows, because the window reads the setting when it opens.
    WriteItemsSkipCount(true);
    bool skipChecked = false;
    bool markerShown = false;
    QString leftInField;
    const int added = showWith(1, [&](TItemsAddForm *form) {
        skipChecked = form->SkipCount->isChecked();
        TypeAndEnter(form->Edit2, ean);
        markerShown = form->Shape1->isVisible();
        leftInField = form->Edit2->text();
        QCOMPARE(QApplication::focusWidget(), form->Edit2);
    });
    QVERIFY(skipChecked);
    QCOMPARE(added, code.isEmpty() ? 0 : 1);
    QCOMPARE(lineCount(), added);
    QCOMPARE(markerShown, code.isEmpty());
    if (!code.isEmpty()) {
        QCOMPARE(leftInField, QString());
        QCOMPARE(f->scalar("SELECT productcode FROM items WHERE orderid=100").toString(), code);
        QCOMPARE(f->scalar("SELECT itemcount FROM items WHERE orderid=100").toDouble(), 1.0);
    } else {
        QCOMPARE(leftInField, ean);
    }
    QVERIFY(f->prompt().messages.isEmpty());
}

// A number typed with its count while the check box is on narrows the product list to that code.
// The scan that follows must still search every product, so both lines are added and no miss
// marker shows.
void TestItemsAdd::scanAfterACountFindsEveryProduct()
{
    WriteItemsSkipCount(true);
    showWith(1, [&](TItemsAddForm *form) {
        // A count typed with the check box on puts the product list on one code...
        form->Edit2->setText(QStringLiteral("1001"));
        TypeAndEnter(form->Edit1, QStringLiteral("10"));
        // ...and the next scan must still find any product.
        TypeAndEnter(form->Edit2, QStringLiteral("7042101200265"));
        QVERIFY(form->Shape1->isHidden());
    });
    QCOMPARE(lineCount(QStringLiteral("productcode='1001' AND itemcount=10")), 1);
    QCOMPARE(lineCount(QStringLiteral("productcode='2002' AND itemcount=1")), 1);
}

// On a register of thousands of products, a scan after a typed number puts the product list
// on the product scanned without reading every product before it; the list still holds every
// product, in code order, before and after it.
void TestItemsAdd::scanReadsTheListFromTheProductFound()
{
    // Adds 3000 products P00001 to P03000 for sale, each with an EAN of "58" and the number padded
    // to 11 digits. For number 2900 this gives code P02900 and EAN 5800000002900, the one scanned
    // below.
    QVERIFY(f->exec(QStringLiteral(
            "INSERT INTO product (productcode, producttext, EAN, sale) SELECT CONCAT('P', "
            "LPAD(seq, 5, '0')), CONCAT('Vare ', seq), CONCAT('58', LPAD(seq, 11, '0')), 1 "
            "FROM seq_1_to_3000")));
    // Counted after the insert, so the seed products are included.
    const int products = f->scalar("SELECT COUNT(*) FROM product").toInt();
    // No window is shown here: the mode is set by hand and the entry steps are called directly on
    // the module.
    ItemsAddMode = 1;
    // A number typed with its count puts the list on that product, leaving no filter the
    // product list's filter box would not show...
    m->ProductTable->setFilterSql(QStringLiteral("sale=1"));
    QCOMPARE(ItemsAddEnterCount(m, QStringLiteral("P01500"), QStringLiteral("2"), QString()),
             ItemsAddStep::Added);
    Dataset *list = m->ProductTable;
    // The typed number and count leave the list with no filter, where the filter set just before
    // had narrowed it to products for sale.
    QCOMPARE(list->filterSql(), QString());
    QCOMPARE(list->fieldByName(QStringLiteral("productcode")).asString(), QStringLiteral("P01500"));
    list->setFilterSql(QStringLiteral("sale=1"));
    // ...and a scan clears the list's filter and finds a product far down the list.
    QCOMPARE(ItemsAddEnterNumber(m, QStringLiteral("5800000002900"), true, QString()),
             ItemsAddStep::Added);
    QCOMPARE(list->filterSql(), QString());
    QCOMPARE(list->fieldByName(QStringLiteral("productcode")).asString(), QStringLiteral("P02900"));
    QCOMPARE(lineCount(QStringLiteral("productcode='P02900' AND itemcount=1")), 1);
    // At most 50 rows fetched shows that the list was placed on P02900 without reading the 2899
    // products before it.
    QVERIFY2(list->fetchedCount() <= 50, qPrintable(QString::number(list->fetchedCount())));

    // The neighbours P02899 and P02901 prove that the list around the found product is still in
    // code order.
    list->prior();
    QCOMPARE(list->fieldByName(QStringLiteral("productcode")).asString(), QStringLiteral("P02899"));
    list->moveBy(2);
    QCOMPARE(list->fieldByName(QStringLiteral("productcode")).asString(), QStringLiteral("P02901"));
    // The row count equals every product, so no filter was left behind by the lookup.
    QCOMPARE(list->recordCount(), products);
    list->first();
    QCOMPARE(list->fieldByName(QStringLiteral("productcode")).asString(),
             f->scalar("SELECT productcode FROM product ORDER BY productcode LIMIT 1").toString());
    QVERIFY2(f->prompt().messages.isEmpty(), qPrintable(f->prompt().messages.join('\n')));
}

void TestItemsAdd::zeroZeroCloses_data()
{
    QTest::addColumn<bool>("skipCount");
    QTest::newRow("counting") << false;
    QTest::newRow("scanning") << true;
}

// "00" closes the window both when a count is asked for and when scanning, and adds no line.
void TestItemsAdd::zeroZeroCloses()
{
    QFETCH(bool, skipCount);
    WriteItemsSkipCount(skipCount);
    bool closed = false;
    showWith(1, [&](TItemsAddForm *form) {
        TypeAndEnter(form->Edit2, QStringLiteral("00"));
        closed = !form->isVisible();
    });
    QVERIFY(closed);
    QCOMPARE(lineCount(), 0);
}

// Mode 0 takes the product current in the product list, here id 10 with code 2002. The number
// field shows that code and is disabled, the skip check box is disabled too, and focus is in the
// count with its text selected. A single count with Enter adds the line and closes the window.
void TestItemsAdd::countForTheChosenProduct()
{
    QVERIFY(m->ProductTable->locate(QStringLiteral("id"), 10));
    bool numberEnabled = true;
    bool skipEnabled = true;
    QString number;
    QWidget *focus = nullptr;
    bool closed = false;
    const int added = showWith(0, [&](TItemsAddForm *form) {
        numberEnabled = form->Edit2->isEnabled();
        skipEnabled = form->SkipCount->isEnabled();
        number = form->Edit2->text();
        focus = QApplication::focusWidget();
        QCOMPARE(form->Edit1->selectedText(), form->Edit1->text());
        TypeAndEnter(form->Edit1, QStringLiteral("4"));
        closed = !form->isVisible();
    });
    QVERIFY(!numberEnabled);
    QVERIFY(!skipEnabled);
    QCOMPARE(number, QStringLiteral("2002"));
    QCOMPARE(focus, ItemsAddForm->Edit1);
    QVERIFY(closed);
    QCOMPARE(added, 1);
    QCOMPARE(lineCount(QStringLiteral("productcode='2002' AND itemcount=4")), 1);
}

// "Hopp over antall" kept on from an earlier use reads every product again when the window
// shows; the product chosen in the filtered product list is still the one added.
void TestItemsAdd::countForTheChosenProductWhileScanning()
{
    WriteItemsSkipCount(true);
    // The filter stands in for the user's filtered product list; showing the window clears it, yet
    // the product located below stays the one added.
    m->ProductTable->setFilterSql(QStringLiteral("productgroup='INSTALLASJON'"));
    QVERIFY(m->ProductTable->locate(QStringLiteral("id"), 12));
    const QString code = m->ProductTable->fieldByName(QStringLiteral("productcode")).asString();
    showWith(0, [](TItemsAddForm *form) { TypeAndEnter(form->Edit1, QStringLiteral("2")); });
    QCOMPARE(m->ProductTable->filterSql(), QString());
    QCOMPARE(f->scalar("SELECT productcode FROM items WHERE orderid=100").toString(), code);
    QCOMPARE(lineCount(), 1);
}

// A count that does not parse, such as "tre", gives one message, adds no line, keeps the window
// open and puts focus back on the count.
void TestItemsAdd::countThatIsNoNumber()
{
    bool open = false;
    QWidget *focus = nullptr;
    showWith(1, [&](TItemsAddForm *form) {
        TypeAndEnter(form->Edit2, QStringLiteral("2001"));
        TypeAndEnter(form->Edit1, QStringLiteral("tre"));
        open = form->isVisible();
        focus = QApplication::focusWidget();
    });
    QVERIFY(open);
    QCOMPARE(focus, ItemsAddForm->Edit1);
    QCOMPARE(f->prompt().messages, QStringList {"Antall må være et tall."});
    QCOMPARE(lineCount(), 0);
}

void TestItemsAdd::packageProduct_data()
{
    QTest::addColumn<bool>("split");
    QTest::addColumn<int>("lines");
    QTest::newRow("one line for the package") << false << 1;
    QTest::newRow("its nine parts") << true << 9;
}

// Scanning the package's EAN asks one yes/no question. Yes replaces the package with its nine
// parts, among them 4001 with count 4, while no adds a single line with the package's own code.
void TestItemsAdd::packageProduct()
{
    QFETCH(bool, split);
    QFETCH(int, lines);
    WriteItemsSkipCount(true);
    // The recorder's queued answer decides the question in place of a user.
    f->prompt().yesNoAnswers = {split};
    showWith(1, [](TItemsAddForm *form) {
        TypeAndEnter(form->Edit2, QStringLiteral("7040140099017"));
    });
    QCOMPARE(f->prompt().questions, QStringList {"Vil du splitte opp pakken i varelinjer"});
    QCOMPARE(lineCount(), lines);
    QCOMPARE(lineCount(QStringLiteral("productcode='PAKKE-BAD'")), split ? 0 : 1);
    if (split)
        QCOMPARE(lineCount(QStringLiteral("productcode='4001' AND itemcount=4")), 1);
}

// A package id of 44 sends the entry to product 44's package parts: ShowItemsAddForm still reports
// one added, but order 100 gets no line.
void TestItemsAdd::packageWindowBranch()
{
    int added = -1;
    // Opened by the package list, the product becomes a part of the package it edits, whatever
    // lines are open.
    added = showWith(
            1,
            [](TItemsAddForm *form) {
                TypeAndEnter(form->Edit2, QStringLiteral("2001"));
                TypeAndEnter(form->Edit1, QStringLiteral("2"));
            },
            44);
    QCOMPARE(added, 1);
    QVERIFY(f->prompt().messages.isEmpty());
    QCOMPARE(lineCount(), 0);
    QCOMPARE(f->scalar("SELECT COUNT(*) FROM package WHERE productid=44 AND productcode='2001' "
                       "AND itemcount=2")
                     .toInt(),
             1);
}

// Walks a user's path with no document current: a credit note's card is opened and closed, then
// the package list's command 1 opens the product list, and Enter on 2001 asks for a count. The
// part must land in product 44's package with count 3, the items table must keep its size and no
// message may show.
void TestItemsAdd::packagePartsAfterACardClosed()
{
    // No card open: the order the other tests add to is not shown here.
    CurrentOrderId = 0;
    // The window hooks and the logon lookup queries are needed before the invoice card and the
    // package list can open outside the program's shell.
    InstallWindowHooks();
    for (const TDatabaseModule::LookupStep &step : m->LogonLookupSteps())
        QVERIFY(step.query->open());
    const int credit = insertRow(*f, QStringLiteral("invoice"),
                                 {{QStringLiteral("ordernumber"), 7001},
                                  {QStringLiteral("status"), QStringLiteral("Kreditnota")},
                                  {QStringLiteral("companyid"), 6}});
    insertLine(*f, QStringLiteral("invoiceid"), credit, {-50, 1}, {{"productcode", "2001"}});
    // Cleared so the credit note just inserted can be located.
    m->InvoiceTable->setFilterSql(QString());
    openOn(m, m->InvoiceTable, credit);
    ShowInvoiceForm(false);
    QVERIFY(InvoiceDataForm && InvoiceDataForm->isVisible());
    InvoiceDataForm->close();

    // The package's lines, "Ny": the product list to pick from, Enter on a product, a count.
    QVERIFY(m->ProductTable->locate(QStringLiteral("id"), 44));
    ShowPackageList();
    QVERIFY(PackageListForm && PackageListForm->isVisible());
    PackageListForm->runPanelCommand(1);
    QVERIFY(ProductListForm && ProductListForm->isVisible());
    // The closed invoice's lines are not shown as those picked into.
    QVERIFY(!ProductListForm->Itemsgrid->isVisible());
    QVERIFY(m->ProductTable->locate(QStringLiteral("productcode"), QStringLiteral("2001")));
    const int before = f->scalar(QStringLiteral("SELECT COUNT(*) FROM items")).toInt();
    // Set before GridEnter, whose count window is modal.
    runOnNextModal([](QWidget *modal) {
        auto *form = qobject_cast<TItemsAddForm *>(modal);
        QVERIFY(form);
        TypeAndEnter(form->Edit1, QStringLiteral("3"));
    });
    ProductListForm->GridEnter();
    QCOMPARE(f->prompt().messages, QStringList());
    QCOMPARE(f->scalar("SELECT COUNT(*) FROM package WHERE productid=44 AND productcode='2001' "
                       "AND itemcount=3")
                     .toInt(),
             1);
    QCOMPARE(f->scalar(QStringLiteral("SELECT COUNT(*) FROM items")).toInt(), before);
    PackageListForm->close();
    // These windows are globals that cleanup does not delete, so they are removed here.
    delete ProductListForm;
    delete PackageListForm;
    delete InvoiceDataForm;
}

void TestItemsAdd::searchesTakeTextLiterally_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("found");
    QTest::newRow("plain") << "2001"
                           << "2001";
    QTest::newRow("quote") << "20'01"
                           << "";
    QTest::newRow("percent") << "200%"
                             << "";
    QTest::newRow("underscore") << "20_1"
                                << "";
    QTest::newRow("statement") << "2001' OR '1'='1"
                               << "";
    QTest::newRow("backslash") << "2001\\"
                               << "";
    // Codes that hold the signs themselves are found as they are.
    QTest::newRow("code with quote") << "KA'B"
                                     << "KA'B";
    QTest::newRow("code with LIKE signs") << "50%_RØR"
                                          << "50%_RØR";
}

// Two codes that contain a quote and LIKE signs are added first, so the last two data rows have a
// product to find. Typed text is matched exactly: a quote, %, _, a backslash or a whole statement
// in the text finds nothing, shows the miss marker and leaves no message.
void TestItemsAdd::searchesTakeTextLiterally()
{
    QFETCH(QString, typed);
    QFETCH(QString, found);
    for (const char *code : {"KA'B", "50%_RØR"})
        insertRow(*f, QStringLiteral("product"),
                  {{QStringLiteral("productcode"), QString::fromUtf8(code)},
                   {QStringLiteral("producttext"), QStringLiteral("Spesialvare")},
                   {QStringLiteral("price"), 12},
                   {QStringLiteral("usertag"), 0},
                   {QStringLiteral("recalc_id"), 0}});
    bool markerShown = false;
    showWith(1, [&](TItemsAddForm *form) {
        TypeAndEnter(form->Edit2, typed);
        TypeAndEnter(form->Edit1, QStringLiteral("1"));
        markerShown = form->Shape1->isVisible();
    });
    QCOMPARE(markerShown, found.isEmpty());
    QCOMPARE(lineCount(), found.isEmpty() ? 0 : 1);
    if (!found.isEmpty())
        QCOMPARE(f->scalar("SELECT productcode FROM items WHERE orderid=100").toString(), found);
    QVERIFY2(f->prompt().messages.isEmpty(), qPrintable(f->prompt().messages.join('\n')));
    // A statement broken by the typed text would also add nothing, so the log is searched for an
    // SQL error as well.
    QVERIFY2(!f->logTexts().join('\n').contains(QLatin1String("SQL ERROR")),
             qPrintable(f->logTexts().join('\n')));
}

// With purchase order 1 open and no order current, the window offers the served order's label but
// not the project or system labels. Clicking the label opens a picker limited to orderid=2, Enter
// takes its first row, and that code fills the number field while focus goes to the count.
void TestItemsAdd::codesOfTheServedOrder()
{
    // Purchase order 1 serves order 2.
    CurrentOrderId = 0;
    CurrentPOId = 1;
    openOn(m, m->POTable, 1);
    // The expected first row: the smallest product code on order 2, skipping empty codes and lines
    // whose piece is 'TIM'.
    const QString first =
            f->scalar("SELECT MIN(productcode) FROM items WHERE orderid=2 AND productcode<>'' "
                      "AND piece<>'TIM'")
                    .toString();
    QVERIFY(!first.isEmpty());
    bool orderShown = false;
    bool projectShown = true;
    QString picked;
    QString pickerCaption;
    QWidget *focus = nullptr;
    showWith(1, [&](TItemsAddForm *form) {
        orderShown = form->GetOrderLabel->isVisibleTo(form);
        projectShown =
                form->GetProjectLabel->isVisibleTo(form) || form->GetSystemLabel->isVisibleTo(form);
        // Set inside the action, just before the click, because the picker is modal too.
        runOnNextModal([&](QWidget *picker) {
            pickerCaption = qobject_cast<TProductSelectForm *>(picker)->TopLabel()->text();
            QTest::keyClick(qobject_cast<TProductSelectForm *>(picker)->grid(), Qt::Key_Return);
        });
        QTest::mouseClick(form->GetOrderLabel, Qt::LeftButton);
        picked = form->Edit2->text();
        // The window's own focus: it gets the keyboard back once the picker has gone.
        focus = form->focusWidget();
    });
    QVERIFY(orderShown);
    QVERIFY(!projectShown);
    QCOMPARE(ItemsAddOrderId, 2);
    QCOMPARE(pickerCaption, QStringLiteral("Velg vare fra ordrelinjer"));
    QCOMPARE(PickProductCondition, QStringLiteral("orderid=2"));
    QCOMPARE(picked, first);
    QCOMPARE(focus, ItemsAddForm->Edit1);
}

void TestItemsAdd::projectOfTheOrder()
{
    // The refresh makes the open order see the project and system written behind it.
    f->exec(QStringLiteral("UPDATE orders SET projectid=3, systemid=5 WHERE id=100"));
    m->OrderTable->refresh();
    QList<bool> shown;
    showWith(1, [&](TItemsAddForm *form) {
        shown = {form->GetOrderLabel->isVisibleTo(form), form->GetProjectLabel->isVisibleTo(form),
                 form->GetSystemLabel->isVisibleTo(form)};
    });
    // An order with a project and a system shows their labels instead of the order label, and the
    // window copies both ids into ItemsAddProjectId and ItemsAddSubProjectId.
    QCOMPARE(shown, (QList<bool> {false, true, true}));
    QCOMPARE(ItemsAddProjectId, 3);
    QCOMPARE(ItemsAddSubProjectId, 5);
}

void TestItemsAdd::markList()
{
    // The mark file is read as Windows-1252 with CRLF line ends; its empty last line gives no
    // entry, so the list holds two marks.
    writeFile(ItemsAddMarkFile(),
              TextEncoding::encode(QStringLiteral("Første etasje\r\nAndre etasje\r\n\r\n"),
                                   TextEncoding::Codec::Windows1252));
    // The mark from earlier use is proposed even though the file does not list it.
    CurrentItemMark = QStringLiteral("Kjeller");
    QStringList marks;
    QString proposed;
    showWith(1, [&](TItemsAddForm *form) {
        for (int i = 0; i < form->Edit3->count(); ++i)
            marks << form->Edit3->itemText(i);
        proposed = form->Edit3->currentText();
        TypeAndEnter(form->Edit2, QStringLiteral("2001"));
        form->Edit3->setCurrentIndex(1);
        TypeAndEnter(form->Edit3,
                     QString()); // Enter in the mark field adds as the count field does
    });
    QCOMPARE(marks, (QStringList {"Første etasje", "Andre etasje"}));
    QCOMPARE(proposed, QStringLiteral("Kjeller"));
    QCOMPARE(f->scalar("SELECT mark FROM items WHERE orderid=100").toString(),
             QStringLiteral("Andre etasje"));
    // The chosen mark is stored on the line and kept as the mark proposed next time.
    QCOMPARE(CurrentItemMark, QStringLiteral("Andre etasje"));
}

void TestItemsAdd::markListEdited()
{
    QString editedFile;
    QStringList marks;
    // Image49 opens the mark file in the text editor. The editor hook saves two new lines, and the
    // drop-down shows them as soon as the editor closes.
    showWith(1, [&](TItemsAddForm *form) {
        runOnNextModal([&](QWidget *modal) {
            auto *editor = qobject_cast<TEditorForm *>(modal);
            QVERIFY(editor);
            editedFile = editor->loadedFile();
            editor->textBox()->setPlainText(QStringLiteral("Loft\nGarasje"));
            QVERIFY(editor->saveFile());
            editor->close();
        });
        QTest::mouseClick(form->Image49, Qt::LeftButton);
        for (int i = 0; i < form->Edit3->count(); ++i)
            marks << form->Edit3->itemText(i);
    });
    QCOMPARE(editedFile, ItemsAddMarkFile());
    QCOMPARE(marks, (QStringList {"Loft", "Garasje"}));
}

// The setting starts off. Clicking the check box clears the product list's filter at once, and the
// setting is saved even though the window is left with Escape; the next showing reads it as
// checked.
void TestItemsAdd::skipCountKept()
{
    QVERIFY(!ReadItemsSkipCount());
    m->ProductTable->setFilterSql(QStringLiteral("productcode='1001'"));
    QString filterAfterClick;
    showWith(1, [&](TItemsAddForm *form) {
        QVERIFY(!form->SkipCount->isChecked());
        QTest::mouseClick(form->SkipCount, Qt::LeftButton);
        filterAfterClick = m->ProductTable->filterSql();
        QTest::keyClick(form, Qt::Key_Escape);
    });
    QCOMPARE(filterAfterClick, QString());
    QVERIFY(ReadItemsSkipCount());
    // Read by the next showing.
    bool checked = false;
    showWith(1, [&](TItemsAddForm *form) { checked = form->SkipCount->isChecked(); });
    QVERIFY(checked);
}

QTEST_MAIN(TestItemsAdd)
#include "tst_itemsadd.moc"
