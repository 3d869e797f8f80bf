/*
 * Exercises the product register list: first the functions that turn a filter choice, a typed
 * search, a selection or a set of code fields into SQL text, then the list window itself on a test
 * database. Each test function gets a fresh DataModuleFixture from init(), which seeds six
 * products of known values. cleanup() deletes the global form objects and resets the global flags,
 * so no test sees another's windows, pick mode or card hook. Tests drive the window through
 * chooseFilter, search, key clicks and the fixture's prompt, which supplies queued answers and
 * collects messages. They then compare the codes shown (listed()) and the count label with what
 * the database holds.
 */
#include "DataModuleFixture.h"
#include "NextModal.h"
#include "TestDatabase.h"

#include "core/DataUnit.h"
#include "core/LogonState.h"
#include "core/SettingsStore.h"
#include "core/ui/CaptionPanel.h"
#include "platform/Dataset.h"
#include "platform/DatasetModel.h"
#include "registers/ProductList.h"
#include "registers/ui/ProductGroup.h"
#include "registers/ui/ProductList.h"
#include "registers/ui/ProductSetup.h"
#include "registers/ui/ProductStore.h"
#include "shell/ProgramHooks.h"
#include "trade/ProductSelect.h"
#include "trade/ui/ItemsAdd.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTableView>
#include <QtTest>

namespace {

// Fixed date for the pure text functions, so their expected strings never move. For example, Today
// minus 366 days is 2025-12-13, which gives the "moved last year" bound '2025.12.13'. The window
// tests use the real current date instead, matching the dates written in init().
const QDate Today(2026, 12, 14);

// Wraps a date in single quotes in the dotted form the filter texts use, so 2025-12-13 becomes
// '2025.12.13'.
QString quoted(const QDate &d)
{
    return QStringLiteral("'") + d.toString(QStringLiteral("yyyy.MM.dd")) + QStringLiteral("'");
}

} // namespace

// The product list on six products of its own (the seed's products and selections removed):
//
//  code   text                group    vendor fav stock min  flags                 moved
//  100    Kabel 3x1,5         KABEL    5      1   10    5    web                   out 10 days ago
//  150    Rør 20mm            ROR      5      0   0     2                          in today
//  200    Sikring 10A         SIKRING  6 (9)  1   3     0    sale, own production  never
//  250    Brytere 50% rabatt  BRYTER   -      0   0     0    package, value 50     -
//  9      O'Brien lampe       LAMPE    -      0   2     0    published, AB_1       never
//  A-200  Back\slash kontakt  KONTAKT  -      0   0     0    EAN 7012345678900     out 400 days ago
class TestProductList : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void filterTexts_data();
    void filterTexts();
    void extraConditions();
    void searchTexts_data();
    void searchTexts();
    void fixNordicCapitals_data();
    void fixNordicCapitals();
    void selectionTexts_data();
    void selectionTexts();

    void filterEntries();
    void vendorFiltersWithoutVendor();
    void searches();
    void emptySearchKeepsTheFilter();
    void rejectedFilterKeepsTheTable();
    void readAlongTheCodeIndexWhenMuchIsListed();
    void codeFieldsReapplyTheListsFilter();
    void stockStepFromTwoWorkstations();
    void stockStatements();
    void generateEans();
    void fixNordicCapitalsOnTheList();
    void documentId();
    void datesFromItemLines();
    void selectionsApplied();
    void selectionOpensCardWithoutList();
    void selectionFileOutsideTheWebFolderKeepsTheStoredOne();
    void pickModeIntoAnOpenOrder();
    void favouriteAndStatusbar();
    void countFollowsTheRowsShown();
    void countAfterTheFirstPaint_data();
    void countAfterTheFirstPaint();
    void shownAgainShowsWhatIsStored_data();
    void shownAgainShowsWhatIsStored();
    void stockListFilterShownInTheList();
    void goneToProductShownInTheOpenList();
    void searchFindsTheProductTyped_data();
    void searchFindsTheProductTyped();

private:
    // Codes of every row the grid's model holds, sorted.
    QStringList listed() const;
    // Makes the product with this code the current record of the module's product table.
    void gotoCode(const QString &code);
    // Opens (or brings up) the global product list window and returns it.
    TProductListForm *showList();
    int id(const QString &code) const;

    // Owns the fixture for one test function: made in init() and reset in cleanup(), so each test
    // starts on a newly seeded database.
    std::unique_ptr<DataModuleFixture> f;
    // The fixture's data module, without ownership; it is cleared in cleanup() before the fixture
    // goes.
    TDatabaseModule *m = nullptr;
};

void TestProductList::init()
{
    // A new fixture for every test function, so rows changed by one test never reach the next.
    f = std::make_unique<DataModuleFixture>();
    // Ends init() with the fixture's own error text when the database could not be prepared, and
    // the test body then does not run.
    QVERIFY2(f->isValid(), qPrintable(f->error()));
    m = f->module();
    InstallWindowHooks(); // the windows above the one tested, as the program has them
    // Every lookup query the module opens at logon is opened here, and any that fails stops
    // init().
    for (const TDatabaseModule::LookupStep &step : m->LogonLookupSteps())
        QVERIFY(step.query->open());
    // The seed rows are written on a connection of their own, named "fill" and closed once the
    // rows are in, rather than through the module's connection.
    QSqlDatabase extra = f->database().openExtraConnection(QStringLiteral("fill"));
    QSqlQuery q(extra);
    // An empty sql_mode turns strict mode off for this session. The rows below can then store 0 in
    // date columns such as lastsale and lastorder, and backslashes in string literals still act as
    // escapes.
    QVERIFY(q.exec(QStringLiteral("SET SESSION sql_mode=''")));
    // Both tables are emptied, so the lists and selections of every test see only the six rows
    // below and the selections a test inserts itself.
    QVERIFY(q.exec(QStringLiteral("DELETE FROM product")));
    QVERIFY(q.exec(QStringLiteral("DELETE FROM productview")));
    // The dates are relative to the real current date, because the window's filters "moved last
    // year" and "received today" compare with that date. %1 (10 days ago) is lastsale of 100, %2
    // (400 days ago) is lastsale of A-200, and %3 (today) is lastorder of 150.
    const QDate today = QDate::currentDate();
    const QString recent = today.addDays(-10).toString(Qt::ISODate);
    const QString old = today.addDays(-400).toString(Qt::ISODate);
    const QString now = today.toString(Qt::ISODate);
    // In SQL, 'O''Brien lampe' stores one quote. 'Back\\slash kontakt' (written with four
    // backslashes in C++) stores a single backslash. The values follow the column list in order,
    // so for example row 5 has rwx_all=5 and vendorid2 'AB_1'.
    const QString rows = QStringLiteral("INSERT INTO product (id, productcode, producttext, "
                                        "productgroup, vendor, vendor2, "
                                        "vendorid2, EAN, user_favorite, instock, minstock, "
                                        "maxstock, value, ownproduction, "
                                        "web, sale, rwx_all, recalc_id, lastsale, lastorder, "
                                        "price, internaltext) VALUES "
                                        "(1, '100', 'Kabel 3x1,5', 'KABEL', 5, 0, '', '', 1, 10, "
                                        "5, 20, 0, 0, 1, 0, 0, 0, "
                                        "'%1', 0, 12.5, ''),"
                                        "(2, '150', 'Rør 20mm', 'ROR', 5, 0, '', '0', 0, 0, 2, 4, "
                                        "0, 0, 0, 0, 0, 0, 0, '%3', "
                                        "20, ''),"
                                        "(3, '200', 'Sikring 10A', 'SIKRING', 6, 9, 'S-10', '', 1, "
                                        "3, 0, 0, 0, 1, 0, 1, 0, 0, "
                                        "0, 0, 30, ''),"
                                        "(4, '250', 'Brytere 50% rabatt', 'BRYTER', NULL, NULL, "
                                        "'', '', 0, 0, 0, 0, 50, 0, "
                                        "0, 0, 0, 1, 0, 0, 40, ''),"
                                        "(5, '9', 'O''Brien lampe', 'LAMPE', NULL, NULL, 'AB_1', "
                                        "'', 0, 2, 0, 0, 0, 0, 0, 0, "
                                        "5, 0, 0, 0, 50, ''),"
                                        "(6, 'A-200', 'Back\\\\slash kontakt', 'KONTAKT', NULL, "
                                        "NULL, '', '7012345678900', 0, "
                                        "0, 0, 0, 0, 0, 0, 0, 0, 0, '%2', 0, 60, 'notat')")
                                 .arg(recent, old, now);
    QVERIFY2(q.exec(rows), qPrintable(q.lastError().text()));
    extra.close();
    // An empty filter, so the product table opens on all six rows whatever filter a setting or an
    // earlier open left.
    m->ProductTable->setFilterSql(QString());
    // Both tables are opened here, because the window tests and the selection tests expect them to
    // be active before any form is shown.
    m->TableOpen(m->ProductTable, false, false);
    m->TableOpen(m->ProductGroupTable, false, false);
    QVERIFY(m->ProductTable->isActive());
}

void TestProductList::cleanup()
{
    // Deleting a null pointer does nothing, so each global form is deleted whether or not the test
    // opened it.
    delete ProductStoreForm;
    delete ProductListForm;
    delete ProductGroupListForm;
    delete ProductGroupDataForm;
    // These globals are set by pick mode, the card hook and the order test. They are reset so the
    // next test starts with the list in its plain mode and no hook.
    ProductPickMode = false;
    ShowProductCardHook = nullptr;
    CurrentOrderId = 0;
    // m is cleared before the fixture is reset, so it is never left pointing into a fixture that
    // is gone.
    m = nullptr;
    f.reset();
}

int TestProductList::id(const QString &code) const
{
    return f->scalar(QStringLiteral("SELECT id FROM product WHERE productcode='%1'").arg(code))
            .toInt();
}

QStringList TestProductList::listed() const
{
    QStringList codes;
    // Reads through the grid's model, so the codes are what the window shows rather than what the
    // dataset alone holds.
    QAbstractItemModel *model = ProductListForm->Grid->model();
    // The model fetches rows in pages; fetching until canFetchMore is false makes rowCount cover
    // every row of the filter, not only the first page.
    while (model->canFetchMore(QModelIndex()))
        model->fetchMore(QModelIndex());
    for (int row = 0; row < model->rowCount(); ++row)
        codes << model->index(row, 1).data().toString();
    // Sorting makes the comparison independent of the grid's order. Expected lists are therefore
    // in string order: "100" < "250" < "9" < "A-200".
    codes.sort();
    return codes;
}

void TestProductList::gotoCode(const QString &code)
{
    // QVERIFY here returns from this helper only; a failed locate is still recorded against the
    // running test.
    QVERIFY(m->ProductTable->locate(QStringLiteral("productcode"), code));
}

TProductListForm *TestProductList::showList()
{
    ShowProductList();
    // Lets queued events run, so the window has laid out and read its rows before the test uses
    // it.
    QCoreApplication::processEvents();
    return ProductListForm;
}

// ---------------------------------------------------------------- texts

void TestProductList::filterTexts_data()
{
    // position is the index in the list's filter box; vendor is the current product's vendor;
    // expected is the exact SQL text.
    QTest::addColumn<int>("position");
    QTest::addColumn<int>("vendor");
    QTest::addColumn<QString>("expected");
    // Today minus 366 days, in the quoted dotted form.
    const QString d = QStringLiteral("'2025.12.13'");
    QTest::newRow("favourites") << 2 << 7 << "user_favorite=1";
    QTest::newRow("vendor favourites") << 3 << 7 << "vendor=7 AND user_favorite=1";
    // A vendor of 0 means no vendor, and the vendor-favourites choice then gives no condition at
    // all.
    QTest::newRow("vendor favourites, no vendor") << 3 << 0 << "";
    // The group comes from the row built in filterTexts(); its quote is escaped with a backslash,
    // not doubled.
    QTest::newRow("group") << 4 << 7 << "productgroup='O\\'Hara'";
    QTest::newRow("this vendor") << 6 << 7 << "vendor=7";
    QTest::newRow("stock items") << 7 << 7 << "minstock>0";
    // Positions 8, 9 and 10 differ only in how instock and minstock combine; a product with
    // instock 0 and minstock 2 passes 9 and 10 but not 8.
    QTest::newRow("in stock") << 8 << 7 << "instock>0";
    QTest::newRow("stock") << 9 << 7 << "instock>0 OR minstock>0";
    QTest::newRow("below minimum") << 10 << 7 << "minstock>instock";
    QTest::newRow("below minimum of vendor") << 11 << 7 << "minstock>instock AND vendor=7";
    QTest::newRow("own production") << 12 << 7 << "ownproduction=1";
    // Either a value between 0 and 100, or never sold, never received and still in stock. Zero
    // dates fall below '1900-01-01'.
    QTest::newRow("unmarketable")
            << 13 << 7
            << "(value>0 AND value<100) or (lastsale<'1900-01-01' and instock>0 and "
               "lastorder<'1900-01-01')";
    QTest::newRow("web shop") << 14 << 7 << "web=1";
    QTest::newRow("packages") << 15 << 7 << "recalc_id=1";
    QTest::newRow("popular") << 16 << 7 << "web=1 OR sale=1 OR rwx_all=5";
    QTest::newRow("moved last year")
            << 17 << 7 << QStringLiteral("lastsale>") + d + QStringLiteral(" OR lastorder>") + d;
    QTest::newRow("chosen vendor") << 18 << 7 << "vendor=7";
    QTest::newRow("chosen producer") << 19 << 7 << "vendor2=7";
    // The date is Today itself in the dotted form; the window's version compares with the current
    // date.
    QTest::newRow("received today") << 20 << 7 << "lastorder='2026.12.14'";
    // Position 0 is "Alle" and gives an empty filter.
    QTest::newRow("all") << 0 << 7 << "";
}

void TestProductList::filterTexts()
{
    QFETCH(int, position);
    QFETCH(int, vendor);
    QFETCH(QString, expected);
    ProductFilterRow row;
    row.vendor = vendor;
    // The same group for every row; only position 4 puts it into the text.
    row.group = QStringLiteral("O'Hara");
    // Today is passed in, so the date-dependent positions give the fixed strings of the data
    // table.
    QCOMPARE(ProductListFilterText(position, row, Today), expected);
}

void TestProductList::extraConditions()
{
    const QString d = quoted(Today.addDays(-366));
    // Six code fields, one per column code1..code6. The empty ones add nothing, so index 0 gives
    // code1 and index 2 gives code3.
    const QStringList codes = {QStringLiteral("A"), QString(), QStringLiteral("C'3"),
                               QString(),           QString(), QString()};
    // The second argument becomes standard='NEK'. false leaves out the last-year condition, and
    // each part starts with " AND ".
    const QString extra = ProductExtraConditions(codes, QStringLiteral("NEK"), false, Today);
    // Worked case: 'A' and "C'3" become code1='A' and code3='C\'3', then the standard, in that
    // order.
    QCOMPARE(extra, QStringLiteral(" AND code1='A' AND code3='C\\'3' AND standard='NEK'"));
    // The code conditions alone (the list on "Alle"): no leading AND.
    QCOMPARE(CombineProductFilter(QString(), extra),
             QStringLiteral("code1='A' AND code3='C\\'3' AND standard='NEK'"));
    // With a main filter, the main filter goes in parentheses and the extra conditions follow
    // unchanged.
    QCOMPARE(CombineProductFilter(QStringLiteral("web=1"), extra),
             QStringLiteral("(web=1)") + extra);
    // "Brukt siste år" alone: the last-year test in parentheses.
    QCOMPARE(CombineProductFilter(QString(), ProductExtraConditions({}, {}, true, Today)),
             QStringLiteral("(lastsale>") + d + QStringLiteral(" OR lastorder>") + d +
                     QStringLiteral(")"));
    // An empty extra leaves the main filter as given, without parentheses.
    QCOMPARE(CombineProductFilter(QStringLiteral("web=1"), QString()), QStringLiteral("web=1"));
}

void TestProductList::searchTexts_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("expected");
    // The text a search falls back to. like goes into the LIKE columns and exact into the equality
    // columns vendorid and ean, each with its own escaping.
    auto text = [](const QString &like, const QString &exact) {
        return QStringLiteral("productcode like %1 OR producttext like %1 OR vendorid=%2 OR "
                              "vendorid2 like %1 OR ean =%2 OR internaltext like %1 OR "
                              "productgroup like %1")
                .arg(like, exact);
    };
    // Two codes joined by a dash, with blanks around it, become a code range. The range compares
    // strings, so '9' and 'A-200' fall outside '100'..'200'.
    QTest::newRow("range with blanks") << "100 - 200"
                                       << "productcode>='100' and productcode<='200'";
    QTest::newRow("letters fall back to text") << "A-200" << text("'%A-200%'", "'A-200'");
    // A bound of 0 does not make a range, so "0-5" is searched as text.
    QTest::newRow("zero is no range") << "0-5" << text("'%0-5%'", "'0-5'");
    // An empty search gives no filter.
    QTest::newRow("empty") << ""
                           << "";
    // A quote is escaped with a backslash in both the pattern and the exact value.
    QTest::newRow("quote") << "O'B" << text("'%O\\'B%'", "'O\\'B'");
    // % is escaped inside the LIKE pattern, so it matches only a literal percent sign, but it
    // stays as typed in the exact comparisons.
    QTest::newRow("percent") << "50%" << text("'%50\\\\%%'", "'50%'");
    // Underscore is escaped the same way, so it matches only itself and not any single character.
    QTest::newRow("underscore") << "B_1" << text("'%B\\\\_1%'", "'B_1'");
    // One backslash becomes two in the exact comparison and four inside the LIKE pattern. The SQL
    // literal and the LIKE escape each halve them.
    QTest::newRow("backslash") << "\\" << text("'%\\\\\\\\%'", "'\\\\'");
}

void TestProductList::searchTexts()
{
    QFETCH(QString, typed);
    QFETCH(QString, expected);
    QCOMPARE(ProductSearchFilter(typed), expected);
}

void TestProductList::fixNordicCapitals_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    // From the rows below: Å, Æ and Ø inside a word are lowered. They are kept at a word's start,
    // in an all-capital word, at the end after a capital, and in any text that begins with Ø.
    QTest::newRow("capitals word") << "BLÅBÆR"
                                   << "BLÅBÆR";
    // The Å stands between the small t and l, so it becomes å.
    QTest::newRow("inside a word") << "StÅl"
                                   << "Stål";
    QTest::newRow("word start") << "ÅSnes"
                                << "ÅSnes";
    // Even after a capital, Æ is lowered when a small letter follows, so "SÆter" becomes "Sæter".
    QTest::newRow("after capital before small") << "SÆter"
                                                << "Sæter";
    QTest::newRow("all three") << "grØnn blÅ hÆl"
                               << "grønn blå hæl";
    // The text starts with Ø, so even the grØnn later in it is left as it is.
    QTest::newRow("first Ø at the start stops it") << "Øst-grØnn"
                                                   << "Øst-grØnn";
    QTest::newRow("at the end after a capital") << "BLÅ"
                                                << "BLÅ";
    QTest::newRow("empty") << ""
                           << "";
}

void TestProductList::fixNordicCapitals()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(FixNordicCapitals(text), expected);
}

void TestProductList::selectionTexts_data()
{
    QTest::addColumn<QString>("group");
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<bool>("favourites");
    QTest::addColumn<bool>("stocked");
    QTest::addColumn<bool>("producer");
    QTest::addColumn<QString>("note");
    QTest::addColumn<QString>("expected");
    // No field set gives no filter.
    QTest::newRow("nothing") << ""
                             << ""
                             << "" << false << false << false << ""
                             << "";
    // A from without a to gives only the lower bound.
    QTest::newRow("only from") << ""
                               << "100"
                               << "" << false << false << false << ""
                               << "productcode>='100'";
    // The group, then the range, joined by AND in that order.
    QTest::newRow("group and range")
            << "KABEL"
            << "100"
            << "200" << false << false << false << ""
            << "productgroup='KABEL' AND productcode>='100' AND productcode<='200'";
    // With the producer switch on, the range is over vendorid2 instead of productcode.
    QTest::newRow("producer numbers") << ""
                                      << "A"
                                      << "B" << false << false << true << ""
                                      << "vendorid2>='A' AND vendorid2<='B'";
    // Favourites and stocked add their conditions, the stocked one in parentheses because of its
    // OR. The note goes into a LIKE on object_text with its % escaped.
    QTest::newRow("switches") << ""
                              << ""
                              << "" << true << true << false << "50%"
                              << "user_favorite=1 AND (instock>0 or minstock>0) AND object_text "
                                 "like '%50\\\\%%'";
    // A quote in the group is escaped with a backslash, as in the list's own group filter.
    QTest::newRow("quote in the group") << "O'Hara"
                                        << ""
                                        << "" << false << false << false << ""
                                        << "productgroup='O\\'Hara'";
}

void TestProductList::selectionTexts()
{
    // Each field is set from the data row, and the resulting filter is compared as exact text.
    ProductSelection s;
    QFETCH(QString, group);
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(bool, favourites);
    QFETCH(bool, stocked);
    QFETCH(bool, producer);
    QFETCH(QString, note);
    QFETCH(QString, expected);
    s.group = group;
    s.from = from;
    s.to = to;
    s.favourites = favourites;
    s.stocked = stocked;
    s.producerNumbers = producer;
    s.noteText = note;
    QCOMPARE(ProductSelectionFilter(s), expected);
}

// ---------------------------------------------------------------- the window

void TestProductList::filterEntries()
{
    // Expected codes for each filter-box position on the six seeded products, with product 100
    // current. Vendor and group filters take their value from that product: vendor 5, group KABEL.
    // For example, 13 (Ukurante) gives 250 for its value of 50, plus 200 and 9, which are in stock
    // with both dates zero. 100 is left out because it was sold 10 days ago.
    const QList<std::pair<int, QStringList>> entries = {
            {0, {"100", "150", "200", "250", "9", "A-200"}}, // Alle
            {2, {"100", "200"}}, // Favoritter
            {3, {"100"}}, // Favoritter fra denne leverandøren
            {4, {"100"}}, // Denne varegruppen
            {6, {"100", "150"}}, // Denne leverandøren
            {7, {"100", "150"}}, // Lagervare
            {8, {"100", "200", "9"}}, // På lager
            {9, {"100", "150", "200", "9"}}, // Varelager
            {10, {"150"}}, // Varer under minimum
            {11, {"150"}}, // Varer under minimum fra leverandør
            {12, {"200"}}, // Egenproduserte vare
            {13, {"200", "250", "9"}}, // Ukurante varer
            {14, {"100"}}, // I nettbutikken
            {15, {"250"}}, // Pakker
            {16, {"100", "200", "9"}}, // Populære produkt
            {17, {"100", "150"}}, // Bevegelse siste år
            {20, {"150"}}, // Mottatt i dag
    };
    // One window for all positions; the table is reset between them.
    TProductListForm *list = showList();
    for (const auto &[position, codes] : entries) {
        // Back to "Alle" first, so product 100 is in the table to locate even after a filter such
        // as 10 or 12 that leaves it out.
        list->chooseFilter(ProductFilterAll);
        gotoCode(QStringLiteral("100"));
        list->chooseFilter(position);
        // The filter box must show the position chosen, not fall back to another.
        QCOMPARE(list->ComboBox1->currentIndex(), position);
        QCOMPARE(listed(), codes);
        // The count label is filled after the rows are shown, so it is waited for rather than read
        // at once.
        QTRY_COMPARE(list->InfoLabel->text(),
                     QString::number(codes.size()) + QStringLiteral(" stk"));
    }
}

void TestProductList::vendorFiltersWithoutVendor()
{
    // Product 9 is made current below; it has no vendor (NULL).
    TProductListForm *list = showList();
    list->chooseFilter(ProductFilterAll);
    gotoCode(QStringLiteral("9"));
    // Positions 3, 6 and 11 need the current product's vendor.
    for (int position : {3, 6, 11}) {
        // Cleared each round, so the comparison sees only the message of this position.
        f->prompt().messages.clear();
        list->chooseFilter(position);
        // Each position with no vendor gives exactly one message, the text for that position.
        QCOMPARE(f->prompt().messages, QStringList {NoVendorText(position)});
        // The filter is not applied, and all six products stay listed.
        QCOMPARE(listed().size(), 6);
    }
    // The exact wording for position 6.
    QCOMPARE(NoVendorText(6), QStringLiteral("Ingen leverandør er tilknyttet denne varen."));
}

void TestProductList::searches()
{
    // Each typed text with the codes it must find among the six. "%" finds only 250 ("50%") and
    // "_" only 9 (vendorid2 'AB_1'), which shows both are taken literally. "NOTAT" finds the
    // internal text 'notat' whatever its case.
    const QList<std::pair<QString, QStringList>> searches = {
            {"100 - 200", {"100", "150", "200"}},
            {"A-200", {"A-200"}}, // no range: a text
            {"'", {"9"}},
            {"%", {"250"}},
            {"_", {"9"}},
            {"\\", {"A-200"}},
            {"7012345678900", {"A-200"}}, // the EAN
            {"NOTAT", {"A-200"}}, // the internal text
    };
    TProductListForm *list = showList();
    for (const auto &[typed, codes] : searches) {
        // The queued answer is taken by the input prompt that choosing the text filter opens.
        f->prompt().inputAnswers = {typed};
        list->chooseFilter(ProductFilterText);
        // The question asked is recorded, so the last one must be the search prompt.
        QCOMPARE(f->prompt().questions.last(), QStringLiteral("Filter på produkt:"));
        QCOMPARE(listed(), codes);
        // After a search the box shows the text-filter position.
        QCOMPARE(list->ComboBox1->currentIndex(), int(ProductFilterText));
        // A search that finds rows gives no message.
        QVERIFY(f->prompt().messages.isEmpty());
        // The side panel's search takes the text the panel left.
        list->chooseFilter(ProductFilterAll);
        // The side panel's search reads its text from this setting rather than asking for it.
        RegWriteString(QStringLiteral("LastInputStr"), typed);
        // Panel command 3 is the search; it must find the same rows as the typed search.
        list->runPanelCommand(3);
        QCOMPARE(listed(), codes);
    }
}

void TestProductList::emptySearchKeepsTheFilter()
{
    TProductListForm *list = showList();
    // Starts on favourites, products 100 and 200.
    list->chooseFilter(ProductFilterFavourites);
    // An empty answer to the search prompt.
    f->prompt().inputAnswers = {QString()};
    list->chooseFilter(ProductFilterText);
    // The box shows the text position even though no search was made.
    QCOMPARE(list->ComboBox1->currentIndex(), int(ProductFilterText));
    // The favourites filter stays in force with its two rows.
    QCOMPARE(listed(), (QStringList {"100", "200"}));
}

void TestProductList::rejectedFilterKeepsTheTable()
{
    TProductListForm *list = showList();
    // Favourites first, so there is a filter in force to keep.
    list->chooseFilter(ProductFilterFavourites);
    // A filter the server rejects: the unknown column makes the query fail.
    list->ApplyProductFilter(QStringLiteral("nosuchcolumn=1"));
    // The failure is reported once, with this message.
    QCOMPARE(f->prompt().messages, QStringList {QStringLiteral("Feil i sorteringsrutine")});
    // The table is left open on the filter it had and the rows it showed.
    QVERIFY(m->ProductTable->isActive());
    QCOMPARE(m->ProductTable->filterSql(), QStringLiteral("user_favorite=1"));
    QCOMPARE(listed(), (QStringList {"100", "200"}));
}

// "Alle" and a filter that keeps much of the table are read along the code's index (first
// rows at once); a filter that finds few rows, or another order, by the server's own plan.
// The rows and their order are the plain statement's.
void TestProductList::readAlongTheCodeIndexWhenMuchIsListed()
{
    // 30 more products, K1..K30, all named Kabel and marked for sale, taken from the server's
    // sequence table. Together with the six seeded products this gives 36.
    QVERIFY(f->exec(QStringLiteral("INSERT INTO product (productcode, producttext, sale) SELECT "
                                   "CONCAT('K', seq), 'Kabel', 1 FROM seq_1_to_30")));
    // The index hint the dataset adds when it reads along the code index.
    const QString hint = QStringLiteral("FORCE INDEX (`productcode`)");
    TProductListForm *list = showList();
    // Fetches every row of the dataset and returns its codes in the dataset's own order.
    auto shown = [this] {
        Dataset *ds = m->ProductTable;
        ds->fetchAll();
        QStringList codes;
        const int column = ds->findField(QStringLiteral("productcode")).index();
        for (int row = 0; row < ds->fetchedCount(); ++row)
            codes << ds->valueAt(row, column).toString();
        return codes;
    };
    // Runs the case's filter directly, ordered by code, on the module's connection; the rows shown
    // must equal it row for row and in order.
    auto plain = [this](const QString &filter) {
        QSqlQuery q(m->MyConnection);
        q.exec(QStringLiteral("SELECT productcode FROM product%1 ORDER BY productcode")
                       .arg(filter.isEmpty() ? QString() : QStringLiteral(" WHERE ") + filter));
        QStringList codes;
        while (q.next())
            codes << q.value(0).toString();
        return codes;
    };
    // typed selects the action: empty means "Alle", "*" means the popular filter, and any other
    // text is a search. hinted says whether the dataset's SQL must carry the hint.
    const struct
    {
        QString typed;
        QString filter;
        bool hinted;
    } cases[] = {
            {QString(), QString(), true},
            {QStringLiteral("Kabel"), QStringLiteral("producttext LIKE '%Kabel%'"), true},
            {QStringLiteral("lampe"), QStringLiteral("producttext LIKE '%lampe%'"), false},
            // Over columns of their own indexes, which the server would otherwise merge and
            // then sort.
            {QStringLiteral("*"), QStringLiteral("web=1 OR sale=1 OR rwx_all=5"), true},
    };
    // The cases run in order on the same window.
    for (const auto &c : cases) {
        if (c.typed.isEmpty())
            list->chooseFilter(ProductFilterAll);
        else if (c.typed == QLatin1String("*"))
            list->chooseFilter(ProductFilterPopular);
        else
            list->search(c.typed);
        // The hint is in the SQL exactly when the case expects it.
        QCOMPARE(m->ProductTable->sql().contains(hint), c.hinted);
        if (c.hinted) {
            // EXPLAIN's first row tells whether the server sorts the rows itself. With the hint it
            // must not, because the rows already come in code order.
            QSqlQuery plan(m->MyConnection);
            QVERIFY(plan.exec(QStringLiteral("EXPLAIN ") + m->ProductTable->sql()));
            QVERIFY(plan.next());
            QVERIFY2(!plan.record()
                              .value(QStringLiteral("Extra"))
                              .toString()
                              .contains(QLatin1String("filesort")),
                     qPrintable(m->ProductTable->sql()));
        }
        // Whatever the plan, the rows and their order must be those of the plain ordered
        // statement, and never none.
        const QStringList rows = shown();
        QCOMPARE(rows, plain(c.filter));
        QVERIFY(!rows.isEmpty());
    }
    list->chooseFilter(ProductFilterAll);
    // Ordering by text, not by code, takes the hint away, and the count is all 36 rows.
    m->ProductTable->setOrderFields(QStringLiteral("producttext"));
    QVERIFY(!m->ProductTable->sql().contains(hint));
    QCOMPARE(m->ProductTable->recordCount(), 36);
}

void TestProductList::codeFieldsReapplyTheListsFilter()
{
    // Products 100 and 150 get code1 X; both also have minstock above 0.
    QVERIFY(f->exec(QStringLiteral("UPDATE product SET code1='X' WHERE productcode IN "
                                   "('100','150')")));
    // The setting that makes the list show its code fields.
    RegWriteBool(QStringLiteral("UseProductCode"), true);
    TProductListForm *list = showList();
    QVERIFY(list->ProductCodeFrame1->isVisible());
    // The list's own filter is now minstock>0.
    list->chooseFilter(ProductFilterStockItems);
    // A selection applied meanwhile is left when a code field changes.
    m->ProductTable->setFilterSql(QStringLiteral("productcode='200'"));
    // Typing into the first code field rebuilds the filter from the list's own filter plus
    // code1='X'. The directly set filter is dropped.
    QTest::keyClicks(list->ProductCodeFrame1->Data[0], QStringLiteral("X"));
    QCOMPARE(m->ProductTable->filterSql(), QStringLiteral("(minstock>0) AND code1='X'"));
    QCOMPARE(listed(), (QStringList {"100", "150"}));
    // Closing the list stores each code field's text, so the next open gets X back.
    list->close();
    QCOMPARE(RegReadString(QStringLiteral("ProductCodeData1")), QStringLiteral("X"));
}

// Two workstations add one each to the same product: both counts stay, and the price is what
// was stored (no post re-prices it).
void TestProductList::stockStepFromTwoWorkstations()
{
    // Product 100 gets a price that its cost and add-on would not give, so any re-pricing by the
    // stock step would show up.
    QVERIFY(f->exec(QStringLiteral("UPDATE product SET price=99.5, cost=10, addpercent=100 "
                                   "WHERE productcode='100'")));
    // Rounding is on during the steps to show that even then the price is not touched; it is
    // turned off before the checks.
    RoundPriceToKrone = true;
    m->ProductTable->refresh();
    // A second module on its own connection, named "ws2", standing for another workstation; it
    // lives until this test ends.
    TDatabaseModule other(f->database().openExtraConnection(QStringLiteral("ws2")));
    other.ProductTable->setFilterSql(QString());
    QVERIFY(other.ProductTable->open());
    // Both modules are on product 100, each with its own copy of the record, instock 10.
    gotoCode(QStringLiteral("100"));
    QVERIFY(other.ProductTable->locate(QStringLiteral("productcode"), QStringLiteral("100")));
    // The steps alternate between the modules. Each adds to what is stored, not to its own copy,
    // so three +1 steps give 10+3=13, not 12.
    QVERIFY(StepProductStock(*m, 1));
    QVERIFY(StepProductStock(other, 1));
    QVERIFY(StepProductStock(*m, 1));
    RoundPriceToKrone = false;
    QCOMPARE(f->scalar(QStringLiteral("SELECT instock FROM product WHERE id=1")).toDouble(), 13.0);
    QCOMPARE(f->scalar(QStringLiteral("SELECT price FROM product WHERE id=1")).toDouble(), 99.5);
    // After its step, the first module's record shows 13, including the other module's step.
    QCOMPARE(m->ProductTable->fieldByName(QStringLiteral("instock")).asFloat(), 13.0);
    // A plus step stamps lastorder with today; the minus step below stamps lastsale.
    QCOMPARE(m->ProductTable->fieldByName(QStringLiteral("lastorder")).asDate(),
             QDate::currentDate());
    QVERIFY(StepProductStock(other, -1));
    QCOMPARE(f->scalar(QStringLiteral("SELECT instock FROM product WHERE id=1")).toDouble(), 12.0);
    QCOMPARE(other.ProductTable->fieldByName(QStringLiteral("lastsale")).asDate(),
             QDate::currentDate());
    // The step does not leave the first module's table in edit.
    QCOMPARE(m->ProductTable->state(), Dataset::State::Browse);

    // Without the write right nothing moves.
    IsAdministrator = false;
    UserRights = QStringLiteral("product=R;");
    // The step is refused, and the stored count stays 12.
    QVERIFY(!StepProductStock(*m, 1));
    QCOMPARE(f->scalar(QStringLiteral("SELECT instock FROM product WHERE id=1")).toDouble(), 12.0);
}

void TestProductList::stockStatements()
{
    // Every product gets a counted stock of 7, so going back to the counted value gives a known
    // sum of 6×7=42.
    QVERIFY(f->exec(QStringLiteral("UPDATE product SET inrecentstock=7")));
    const QString sum = QStringLiteral("SELECT SUM(instock) FROM product");
    const double before = f->scalar(sum).toDouble();
    // The counted statement copies instock into inrecentstock for the given table and stamps Today
    // in ISO form.
    QCOMPARE(StockStatementSql(StockStatement::AsCounted, QStringLiteral("product"), Today),
             QStringLiteral("UPDATE `product` SET inrecentstock=instock, "
                            "inrecentstockdate='2026-12-14'"));

    // Without the administer right: refused, nothing asked.
    IsAdministrator = false;
    // RWDI lacks the A (administer) right.
    UserRights = QStringLiteral("product=RWDI;");
    // Refused without asking anything, and the sum is unchanged.
    QVERIFY(!RunStockStatement(*m, StockStatement::Zero));
    QVERIFY(f->prompt().questions.isEmpty());
    QCOMPARE(f->scalar(sum).toDouble(), before);

    // With it, "Nei" (also the default) changes nothing.
    UserRights = QStringLiteral("product=RWDIA;");
    f->prompt().yesNoAnswers = {false};
    // The question is asked once and the answer No is taken, so nothing is done.
    QVERIFY(!RunStockStatement(*m, StockStatement::Zero));
    QCOMPARE(
            f->prompt().questions,
            QStringList {QStringLiteral("Vil du sette antall på alle varer i varelageret til 0?")});
    // No answer is left in the queue, so the prompt gives its default of No, and this statement is
    // refused too.
    QVERIFY(!RunStockStatement(*m, StockStatement::BackToCounted));
    QCOMPARE(f->scalar(sum).toDouble(), before);

    // "Ja" acts on every row, whatever the list's filter.
    m->ProductTable->setFilterSql(QStringLiteral("productcode='100'"));
    f->prompt().yesNoAnswers = {true};
    QVERIFY(RunStockStatement(*m, StockStatement::BackToCounted));
    // All six products go back to 7, a sum of 42.
    QCOMPARE(f->scalar(sum).toDouble(), 42.0);
    // The current record is read again and shows the stored 7.
    QCOMPARE(m->ProductTable->fieldByName(QStringLiteral("instock")).asFloat(), 7.0);
}

void TestProductList::generateEans()
{
    // A seventh product whose code is the two escaped characters, with no EAN.
    QVERIFY(f->exec(QStringLiteral("INSERT INTO product (id, productcode, EAN) VALUES "
                                   "(7, '\u6F22\u5B57', '')")));
    // An empty filter, so the run covers all seven rows.
    m->ProductTable->setFilterSql(QString());
    QStringList refused;
    int steps = 0;
    // The callback is called once per product, and the list collects the codes that could not
    // become an EAN.
    QVERIFY(GenerateProductEans(
            *m, [&steps](int, int) { ++steps; }, &refused));
    // Seven products, seven calls.
    QCOMPARE(steps, 7);
    auto ean = [this](int id) {
        return f->scalar(QStringLiteral("SELECT EAN FROM product WHERE id=%1").arg(id)).toString();
    };
    // An empty EAN and an EAN of "0" both take the product code; an EAN already set is kept.
    QCOMPARE(ean(1), QStringLiteral("100")); // empty
    QCOMPARE(ean(2), QStringLiteral("150")); // "0"
    QCOMPARE(ean(6), QStringLiteral("7012345678900")); // kept
    // The seventh code cannot become an EAN; its EAN stays empty, and its code is the only one
    // refused.
    QCOMPARE(ean(7), QString());
    QCOMPARE(refused, QStringList {QStringLiteral("\u6F22\u5B57")});
    // The refused codes are reported in one message that names them.
    QCOMPARE(f->prompt().messages.size(), 1);
    QVERIFY(f->prompt().messages.first().contains(QStringLiteral("\u6F22\u5B57")));
}

void TestProductList::fixNordicCapitalsOnTheList()
{
    QVERIFY(f->exec(QStringLiteral("UPDATE product SET producttext='StÅl' WHERE id=1")));
    QVERIFY(f->exec(QStringLiteral("UPDATE product SET producttext='BLÅBÆR' WHERE id=2")));
    // Only products 1 and 2 are listed, so only they are changed.
    m->ProductTable->setFilterSql(QStringLiteral("id IN (1,2)"));
    QVERIFY(FixListedNordicCapitals(*m, {}));
    QCOMPARE(f->scalar(QStringLiteral("SELECT producttext FROM product WHERE id=1")).toString(),
             QStringLiteral("Stål"));
    QCOMPARE(f->scalar(QStringLiteral("SELECT producttext FROM product WHERE id=2")).toString(),
             QStringLiteral("BLÅBÆR"));
}

void TestProductList::documentId()
{
    // Only products 1 and 2 are listed.
    m->ProductTable->setFilterSql(QStringLiteral("id IN (1,2)"));
    // object_tag of all six products in id order, joined by commas.
    const QString tags = QStringLiteral("SELECT GROUP_CONCAT(object_tag ORDER BY id) FROM product");
    // A text that is not a whole number is refused with a message, and no row is changed.
    QVERIFY(!SetListedDocumentId(*m, QStringLiteral("12x"), {}));
    QCOMPARE(f->prompt().messages,
             QStringList {QStringLiteral("'12x' er ikke en gyldig heltallsverdi.")});
    QCOMPARE(f->scalar(tags).toString(), QStringLiteral("0,0,0,0,0,0"));
    // A whole number sets object_tag on the listed products only, so the other four stay 0.
    QVERIFY(SetListedDocumentId(*m, QStringLiteral("44"), {}));
    QCOMPARE(f->scalar(tags).toString(), QStringLiteral("44,44,0,0,0,0"));
}

void TestProductList::datesFromItemLines()
{
    // No item lines except the five below.
    QVERIFY(f->exec(QStringLiteral("DELETE FROM items")));
    // Product 200 has an order line (03-01), an invoice line (05-01) and two purchase lines (02-01
    // and 04-01). Product 150 has one purchase line from 2020.
    QVERIFY(f->exec(QStringLiteral(
            "INSERT INTO items (productcode, orderid, invoiceid, poid, `date`) VALUES "
            "('200', 3, 0, 0, '2026-03-01 10:00:00'), ('200', 0, 4, 0, '2026-05-01'), "
            "('200', 0, 0, 2, '2026-02-01'), ('200', 0, 0, 2, '2026-04-01'), "
            "('150', 0, 0, 2, '2020-01-01')")));
    // A stored first-sale date later than the earliest line, to show that the earliest line wins.
    QVERIFY(f->exec(QStringLiteral("UPDATE product SET firstsale='2026-03-15' WHERE id=3")));
    m->ProductTable->refresh();
    // The one-product update works on the current record, product 200.
    gotoCode(QStringLiteral("200"));
    QVERIFY(UpdateProductDatesFromItems(*m));
    auto date = [this](const char *column, int id) {
        return f->scalar(QStringLiteral("SELECT DATE(%1) FROM product WHERE id=%2")
                                 .arg(QString::fromLatin1(column))
                                 .arg(id))
                .toDate();
    };
    // lastsale is the latest invoice line (05-01), lastorder is the latest purchase line (04-01),
    // and firstsale is the earliest line of any kind (02-01), replacing the stored 03-15.
    QCOMPARE(date("lastsale", 3), QDate(2026, 5, 1));
    QCOMPARE(date("lastorder", 3), QDate(2026, 4, 1));
    QCOMPARE(date("firstsale", 3), QDate(2026, 2, 1));

    // Every listed product: one without lines stops being a favourite; a newer stored date
    // stays.
    QVERIFY(UpdateListedProductDatesFromItems(*m, {}));
    // Product 100 has no lines and is no longer a favourite.
    QCOMPARE(f->scalar(QStringLiteral("SELECT user_favorite FROM product WHERE id=1")).toInt(), 0);
    // Product 150's lastorder of today is newer than its 2020 line and is kept. firstsale takes
    // that line's 2020 date.
    QCOMPARE(date("lastorder", 2), QDate::currentDate());
    QCOMPARE(date("firstsale", 2), QDate(2020, 1, 1));
}

void TestProductList::selectionsApplied()
{
    // Selections stored as productview rows. Row 4 has object_tag 1, which makes its range run
    // over vendorid2 ('S'..'T' catches S-10 of product 200). Row 5's group is O'Hara.
    QVERIFY(f->exec(QStringLiteral(
            "INSERT INTO productview (id, productname, productgroup, from_product, to_product, "
            "user_favorite, usertag, object_tag, object_text) VALUES "
            "(1, 'Kabel', 'KABEL', '', '', 0, 0, 0, ''), "
            "(2, 'Fra 150', '', '150', '', 0, 0, 0, ''), "
            "(3, 'Tekst 9 over 10', '', '10', '9', 0, 0, 0, ''), "
            "(4, 'Produsent', '', 'S', 'T', 0, 0, 1, ''), "
            "(5, 'Sitat', 'O''Hara', '', '', 0, 0, 0, '')")));
    // Reads the selections just inserted.
    m->ProductGroupTable->refresh();
    TProductListForm *list = showList();
    // Codes each selection must list. Row 2 has a lower bound only. Row 3's string range '10'..'9'
    // takes 100 through 9 but not 'A-200'. Row 5 matches nothing, and its quote causes no error.
    const QList<std::pair<int, QStringList>> cases = {
            {1, {"100"}},
            {2, {"150", "200", "250", "9", "A-200"}},
            {3, {"100", "150", "200", "250", "9"}},
            {4, {"200"}},
            {5, {}},
    };
    // Making a selection current and double-clicking the grid applies it to the list.
    for (const auto &[selection, codes] : cases) {
        QVERIFY(m->ProductGroupTable->locate(QStringLiteral("id"), selection));
        list->GroupgridDblClick();
        QCOMPARE(listed(), codes);
    }
    // Chosen in the selection list the list showed, the selection is the list's own filter:
    // it stays when the list is in front again.
    list->chooseFilter(ProductFilterSelections);
    QVERIFY(ProductGroupListForm && ProductGroupListForm->isVisible());
    ProductGroupListForm->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(ProductGroupListForm));
    QVERIFY(m->ProductGroupTable->locate(QStringLiteral("id"), 4));
    // Panel command 2 applies the current selection (row 4) and closes the selection window.
    ProductGroupListForm->runPanelCommand(2);
    QVERIFY(!ProductGroupListForm->isVisible());
    list->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(list));
    // Brought to the front again, the list keeps the selection, shows only 200, and gives no
    // message.
    QCOMPARE(listed(), (QStringList {"200"}));
    QVERIFY(f->prompt().messages.isEmpty());
    // A code field changed afterwards re-applies the list's own filter, not the selection.
    list->chooseFilter(ProductFilterFavourites);
    QVERIFY(m->ProductGroupTable->locate(QStringLiteral("id"), 1));
    // Applying a selection while favourites is chosen leaves the list's own filter text as it was.
    ApplyProductSelection();
    QCOMPARE(list->CurrentProductFilter, QStringLiteral("user_favorite=1"));
    // Changing this control rebuilds the filter from CurrentProductFilter, not from the selection,
    // so it starts with the favourites condition.
    list->OftenUSe->click();
    QCOMPARE(listed(), (QStringList {"100"}));
    QVERIFY(m->ProductTable->filterSql().startsWith(QStringLiteral("(user_favorite=1) AND")));
}

void TestProductList::selectionOpensCardWithoutList()
{
    // With no list open, applying a selection opens the selection card, and no list is created.
    ApplyProductSelection();
    QVERIFY(ProductGroupDataForm && ProductGroupDataForm->isVisible());
    QVERIFY(!ProductListForm);
}

// A picture or document file chosen for a selection from outside the web folder is refused
// with the one message; the one it had stays.
void TestProductList::selectionFileOutsideTheWebFolderKeepsTheStoredOne()
{
    RegWriteString(QStringLiteral("DOC_LOCAL"), QStringLiteral("/srv/dok/"));
    RegWriteString(QStringLiteral("DOC_URL"), QStringLiteral("http://srv/dok/"));
    ApplyProductSelection();
    QVERIFY(ProductGroupDataForm);
    Dataset *ds = m->ProductGroupTable;
    // The current selection is put in edit with both file fields set, so a refusal can be seen as
    // their values staying.
    QVERIFY(ds->edit());
    ds->fieldByName(QStringLiteral("picture")).setAsString(QStringLiteral("http://srv/dok/a.png"));
    ds->fieldByName(QStringLiteral("object_url"))
            .setAsString(QStringLiteral("http://srv/dok/a.pdf"));
    // Both files lie outside the local web folder. Each is refused with its own message, so there
    // are two in all.
    ProductGroupDataForm->setPictureFile(QStringLiteral("/home/annen/b.png"));
    ProductGroupDataForm->setDocumentFile(QStringLiteral("/home/annen/b.pdf"));
    QCOMPARE(ds->fieldByName(QStringLiteral("picture")).asString(),
             QStringLiteral("http://srv/dok/a.png"));
    QCOMPARE(ds->fieldByName(QStringLiteral("object_url")).asString(),
             QStringLiteral("http://srv/dok/a.pdf"));
    QCOMPARE(f->prompt().messages.size(), 2);
    QVERIFY(f->prompt().messages.first().startsWith(
            QStringLiteral("Oppsettet av WEB-mappe er feil, filen /home/annen/b.png")));
    ProductGroupDataForm->setPictureFile(QStringLiteral("/srv/dok/bilder/c.png"));
    QCOMPARE(ds->fieldByName(QStringLiteral("picture")).asString(),
             QStringLiteral("http://srv/dok/bilder/c.png"));
    // The edit is dropped, so nothing is stored.
    ds->cancel();
}

// The order card's "Plukk varer fra vareregisteret": the list shows the order's lines, and
// Enter opens the quick entry on the product, whose count adds a line to the order.
void TestProductList::pickModeIntoAnOpenOrder()
{
    m->TableOpen(m->OrderTable, false, false);
    // The order with the lowest id becomes the current order, and its lines are opened.
    QVERIFY(m->OrderTable->locate(QStringLiteral("id"),
                                  f->scalar(QStringLiteral("SELECT MIN(id) FROM orders"))));
    CurrentOrderId = m->OrderTable->fieldByName(QStringLiteral("id")).asInteger();
    m->OpenDocumentItems(QStringLiteral("order"), CurrentOrderId);
    // Line count before picking, so the two lines added below can be counted.
    const int lines = f->scalar(QStringLiteral("SELECT COUNT(*) FROM items WHERE orderid=%1")
                                        .arg(CurrentOrderId))
                              .toInt();
    // The window the list picks for (the order card).
    QWidget card;
    // The window the list picks for; hiding it later ends pick mode.
    card.show();
    ShowProductListForPicking(&card);
    QCoreApplication::processEvents();
    TProductListForm *list = ProductListForm;
    // In pick mode the list shows the order's lines under the products.
    QVERIFY(list->Itemsgrid->isVisible());
    list->chooseFilter(ProductFilterAll);
    gotoCode(QStringLiteral("200"));
    bool shown = false;
    // Runs when the next modal window opens. In the quick entry it types 3 and presses Enter. If
    // the form is still open, it is rejected so the modal loop ends.
    runOnNextModal([&shown](QWidget *modal) {
        auto *form = qobject_cast<TItemsAddForm *>(modal);
        shown = form != nullptr;
        if (!form)
            return;
        form->Edit1->setFocus();
        form->Edit1->selectAll();
        QTest::keyClicks(form->Edit1, QStringLiteral("3"));
        QTest::keyClick(form->Edit1, Qt::Key_Return);
        if (form->isVisible())
            form->reject();
    });
    // Enter on the grid, with product 200 current, opens the quick entry.
    QTest::keyClick(list->Grid, Qt::Key_Return);
    QVERIFY(shown);
    // "Hent til ordre" adds one more.
    QCOMPARE(f->scalar(QStringLiteral("SELECT COUNT(*) FROM items WHERE orderid=%1 AND "
                                      "productcode='200' AND itemcount=3")
                               .arg(CurrentOrderId))
                     .toInt(),
             1);
    list->HentTilOrdreClick();
    // Two lines more than before: the quick entry's and "Hent til ordre"'s.
    QCOMPARE(f->scalar(QStringLiteral("SELECT COUNT(*) FROM items WHERE orderid=%1")
                               .arg(CurrentOrderId))
                     .toInt(),
             lines + 2);
    // The card closed, the list picks for nobody: Enter opens the product card.
    card.hide();
    QVERIFY(!ProductPickMode);
    QVERIFY(!list->Itemsgrid->isVisible());
    bool entryShown = false;
    // Closes whatever modal window opens, so the test never waits on it, and records whether it
    // was the quick entry.
    runOnNextModal([&entryShown](QWidget *modal) {
        entryShown = qobject_cast<TItemsAddForm *>(modal) != nullptr;
        modal->close();
    });
    QTest::keyClick(list->Grid, Qt::Key_Return);
    // Outside pick mode, Enter does not open the quick entry.
    QVERIFY(!entryShown);
    list->close();
    QVERIFY(!ProductPickMode);
}

void TestProductList::favouriteAndStatusbar()
{
    TProductListForm *list = showList();
    list->chooseFilter(ProductFilterAll);
    // The caption names the register and its table.
    QCOMPARE(list->MainPanel->caption(), QStringLiteral("Vareregister (product)"));
    gotoCode(QStringLiteral("150"));
    list->Grid->setFocus();
    // Space toggles favourite on the current product (150, 0 to 1), and the change is stored at
    // once.
    QTest::keyClick(list->Grid, Qt::Key_Space);
    QCOMPARE(f->scalar(QStringLiteral("SELECT user_favorite FROM product WHERE id=2")).toInt(), 1);
    // Keypad plus and minus step the stored stock by one: 0 to 1, then back to 0.
    QTest::keyClick(list->Grid, Qt::Key_Plus, Qt::KeypadModifier);
    QCOMPARE(f->scalar(QStringLiteral("SELECT instock FROM product WHERE id=2")).toDouble(), 1.0);
    QTest::keyClick(list->Grid, Qt::Key_Minus, Qt::KeypadModifier);
    QCOMPARE(f->scalar(QStringLiteral("SELECT instock FROM product WHERE id=2")).toDouble(), 0.0);
    // The count still covers all six.
    QTRY_COMPARE(list->InfoLabel->text(), QStringLiteral("6 stk"));
}

// The count is of the rows the list shows: a product added under a narrow filter (as a
// product card adds one) counts at once, and one given up goes from the count.
void TestProductList::countFollowsTheRowsShown()
{
    TProductListForm *list = showList();
    // Favourites: 100 and 200.
    list->chooseFilter(ProductFilterFavourites);
    QTRY_COMPARE(list->InfoLabel->text(), QStringLiteral("2 stk"));
    Dataset *ds = m->ProductTable;
    // A row added and then cancelled leaves the count at 2.
    QVERIFY(ds->append());
    ds->fieldByName(QStringLiteral("productcode")).setAsString(QStringLiteral("300"));
    ds->cancel();
    QTRY_COMPARE(list->InfoLabel->text(), QStringLiteral("2 stk"));
    QVERIFY(ds->append());
    ds->fieldByName(QStringLiteral("productcode")).setAsString(QStringLiteral("300"));
    // A posted row is shown and counted (3) even though the new product is not a favourite. It
    // stays until the list is read again.
    QVERIFY(ds->post());
    QCOMPARE(list->Grid->model()->rowCount(), 3);
    QTRY_COMPARE(list->InfoLabel->text(), QStringLiteral("3 stk"));
    // Read anew under the same filter (a restore, a refresh) after a change elsewhere.
    QVERIFY(f->exec(QStringLiteral("DELETE FROM product WHERE productcode='300'")));
    // Read again under the same filter after the row was deleted elsewhere, the list and the count
    // are back to 2.
    QVERIFY(ds->refresh());
    QCOMPARE(list->Grid->model()->rowCount(), 2);
    QTRY_COMPARE(list->InfoLabel->text(), QStringLiteral("2 stk"));
}

namespace {

// At the grid's first paint after arm(): whether the count under the list was shown already,
// the rows the grid had, and the connection's plain SELECTs by then (the server's own counter;
// the count is one, the dataset's prepared reads are not).
class FirstPaint : public QObject
{
public:
    // Watches the grid's viewport. Nothing is recorded until arm(), and only the first paint after
    // it counts.
    FirstPaint(QTableView *grid, QLabel *count, QSqlDatabase db)
        : m_grid(grid), m_view(grid->viewport()), m_count(count), m_db(std::move(db))
    {
        m_view->installEventFilter(this);
    }
    void arm() { m_armed = true; }
    bool painted() const { return m_painted; }
    bool countShownByThen() const { return m_countShown; }
    qint64 selectsByThen() const { return m_selects; }
    int rowsByThen() const { return m_rows; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // On the first paint after arm(), it records whether the count label had text, the grid's
        // row count, and the session's SELECT counter.
        if (watched == m_view && event->type() == QEvent::Paint && m_armed && !m_painted) {
            m_painted = true;
            m_countShown = !m_count->text().isEmpty();
            m_rows = m_grid->model()->rowCount();
            m_selects = TestDatabase::sessionCounter(m_db, "Com_select");
        }
        // Never consumes the event, so the paint itself still happens.
        return false;
    }

private:
    QTableView *m_grid;
    QWidget *m_view;
    QLabel *m_count;
    QSqlDatabase m_db;
    bool m_armed = false;
    bool m_painted = false;
    bool m_countShown = false;
    // -1 until the first paint after arm().
    qint64 m_selects = -1;
    int m_rows = 0;
};

} // namespace

void TestProductList::countAfterTheFirstPaint_data()
{
    QTest::addColumn<QString>("action");
    // Each action reads the list anew: open, "Alle", this group, sorting, searching and
    // refreshing.
    QTest::newRow("open") << QStringLiteral("open");
    QTest::newRow("filter Alle") << QStringLiteral("all");
    QTest::newRow("filter Denne varegruppen") << QStringLiteral("group");
    QTest::newRow("sort") << QStringLiteral("sort");
    QTest::newRow("search") << QStringLiteral("search");
    QTest::newRow("refresh") << QStringLiteral("refresh");
}

// The count under the list reads the whole filter on the server: every list action shows its
// first rows before that read, and the count follows.
void TestProductList::countAfterTheFirstPaint()
{
    QFETCH(QString, action);
    // More rows than the first page, so the count is the server's.
    QVERIFY(f->exec(QStringLiteral("INSERT INTO product (productcode, producttext, productgroup) "
                                   "SELECT CONCAT('K', seq), 'Kabel', 'KABEL' FROM "
                                   "seq_1_to_3000")));
    TProductListForm *list = showList();
    list->chooseFilter(ProductFilterAll);
    // Waits until the first open has shown its count and the grid is on screen, so the action
    // below starts from a shown list.
    QTRY_VERIFY(!list->InfoLabel->text().isEmpty());
    QTRY_VERIFY(!list->Grid->viewport()->visibleRegion().isEmpty());
    Dataset *ds = m->ProductTable;
    if (action == QLatin1String("open")) {
        // For "open", the list is hidden and its dataset closed, so ShowProductList must read it
        // from nothing.
        list->hide();
        ds->close();
    }
    // An empty label, so text appearing later is the count of this action.
    list->InfoLabel->clear();
    // What asking the counter costs it.
    const qint64 asked = TestDatabase::sessionCounter(f->db(), "Com_select");
    const qint64 before = TestDatabase::sessionCounter(f->db(), "Com_select");
    const qint64 ownCost = before - asked;
    // Set up and armed only now, so the paint it records is that of the action below.
    FirstPaint paint(list->Grid, list->InfoLabel, f->db());
    paint.arm();
    if (action == QLatin1String("open")) {
        ShowProductList();
    } else if (action == QLatin1String("all")) {
        list->chooseFilter(ProductFilterAll);
    } else if (action == QLatin1String("group")) {
        // The first row makes its group the current one for "this group".
        ds->first();
        list->chooseFilter(ProductFilterThisGroup);
    } else if (action == QLatin1String("sort")) {
        list->GridTitleClick(list->model()->columnOf(QStringLiteral("producttext")));
    } else if (action == QLatin1String("search")) {
        list->search(QStringLiteral("Kabel"));
    } else {
        list->OppdaterClick();
    }
    // More rows than were fetched remain, so the count cannot come from the rows on hand.
    QVERIFY(ds->canFetchMore());
    QTRY_VERIFY(paint.painted());
    // At the first paint the count was not yet shown; the message gives the label if it was.
    QVERIFY2(!paint.countShownByThen(), qPrintable(list->InfoLabel->text()));
    QTRY_VERIFY(!list->InfoLabel->text().isEmpty());
    const qint64 after = TestDatabase::sessionCounter(f->db(), "Com_select");
    // The count's own read came after the paint.
    QVERIFY2(
            after - paint.selectsByThen() - ownCost >= 1,
            qPrintable(
                    QStringLiteral("%1 %2 %3").arg(after).arg(paint.selectsByThen()).arg(ownCost)));
    QVERIFY(paint.rowsByThen() > 0);
    // Before the paint, at most one SELECT beyond the counter's own cost.
    QVERIFY(paint.selectsByThen() >= before);
    // Before the rows, at most the one sample of the filter that both weighs it for the index
    // hint and checks it (the rows themselves come on a reading connection of their own).
    QVERIFY2(paint.selectsByThen() - before - ownCost <= 1,
             qPrintable(QString::number(paint.selectsByThen() - before - ownCost)));
    // The label is the server's count under the dataset's filter, with 1 used for an empty filter.
    // For "Alle" that is "3006 stk".
    QCOMPARE(list->InfoLabel->text(),
             f->scalar(QStringLiteral("SELECT COUNT(*) FROM product WHERE ") +
                       (ds->filterSql().isEmpty() ? QStringLiteral("1") : ds->filterSql()))
                             .toString() +
                     QStringLiteral(" stk"));
}

void TestProductList::shownAgainShowsWhatIsStored_data()
{
    // hidden: the list is hidden and shown again; otherwise another window is made active and the
    // list activated again.
    QTest::addColumn<bool>("hidden"); // else another window was active meanwhile
    // The list read whole again before the sale, its filter cleared by a scan elsewhere.
    QTest::addColumn<bool>("filterClearedFirst");
    // The list starts on "Alle", so product 100 is in it.
    QTest::newRow("vist igjen") << true << false;
    QTest::newRow("aktiv igjen") << false << false;
    // The list starts on "På lager", and a locate elsewhere clears that filter before the sale.
    QTest::newRow("vist igjen, filteret fjernet først") << true << true;
    QTest::newRow("aktiv igjen, filteret fjernet først") << false << true;
}

// After a cash sale the list showed stock 10 where 9 was stored until F5: a list shows what is
// stored when it comes back to the front, reading the rows on screen again (not the list).
// The cash register's scan had cleared the list's filter before the sale: the list, read whole
// then, still showed the stock before the sale. Brought to the front it has its own filter
// back; shown again it shows the products as they stand; its filter box and count tell which.
void TestProductList::shownAgainShowsWhatIsStored()
{
    QFETCH(bool, hidden);
    QFETCH(bool, filterClearedFirst);
    TProductListForm *list = showList();
    // With "På lager", product 100 (stock 10) is still listed, so its row can be found either way.
    list->chooseFilter(filterClearedFirst ? ProductFilterInStock : ProductFilterAll);
    list->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(list));
    auto *model = qobject_cast<DatasetModel *>(list->Grid->model());
    QVERIFY(model);
    // Columns are looked up by name, so the test does not depend on the grid's column order.
    const int codeColumn = model->columnOf(QStringLiteral("productcode"));
    const int stockColumn = model->columnOf(QStringLiteral("instock"));
    const int saleColumn = model->columnOf(QStringLiteral("lastsale"));
    QVERIFY(codeColumn >= 0 && stockColumn >= 0 && saleColumn >= 0);
    int row = -1;
    // Finds product 100's row; it holds stock 10 and a sale 10 days ago.
    for (int r = 0; r < model->rowCount(); ++r) {
        if (model->index(r, codeColumn).data().toString() == QLatin1String("100"))
            row = r;
    }
    QVERIFY(row >= 0);
    QCOMPARE(model->index(row, stockColumn).data().toDouble(), 10.0);
    // Kept to show the sale date was read again too.
    const QString saleBefore = model->index(row, saleColumn).data().toString();

    // The sale's stock statement, as the program makes it.
    QWidget other;
    if (hidden) {
        list->hide();
    } else {
        other.show();
        other.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&other));
    }
    if (filterClearedFirst) {
        // The locate clears the list's filter, and the model is read again on all rows, so the row
        // is looked up anew.
        QVERIFY(LocateProductByCode(m, QStringLiteral("100")));
        QVERIFY(m->ProductTable->filterSql().isEmpty());
        row = -1;
        for (int r = 0; r < model->rowCount(); ++r) {
            if (model->index(r, codeColumn).data().toString() == QLatin1String("100"))
                row = r;
        }
        QVERIFY(row >= 0);
    }
    // The sale's statement goes straight to the database, so only reading again can show stock 9.
    QVERIFY(m->ExecuteSQL(QStringLiteral("UPDATE product SET instock=instock-1, lastsale=CURDATE() "
                                         "WHERE productcode='100'")));
    // Counts full resets of the model, to tell reading the whole list apart from reading the rows
    // on screen.
    QSignalSpy reset(model, &QAbstractItemModel::modelReset);
    if (hidden)
        list->show();
    list->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(list));
    // Another window's filter does not stay on a list brought to the front.
    const bool ownFilterBack = filterClearedFirst && !hidden;
    if (ownFilterBack) {
        // The filter is "På lager" again, so the rows are reread and product 100's row is looked
        // up once more.
        QCOMPARE(m->ProductTable->filterSql(),
                 ProductListFilterText(ProductFilterInStock, {}, QDate::currentDate()));
        row = -1;
        for (int r = 0; r < model->rowCount(); ++r) {
            if (model->index(r, codeColumn).data().toString() == QLatin1String("100"))
                row = r;
        }
        QVERIFY(row >= 0);
    } else {
        // Otherwise, the rows on screen are read again in place, without resetting the model.
        QCOMPARE(reset.count(), 0);
    }
    // Either way, the row shows the stored stock of 9 and a changed sale date.
    QCOMPARE(model->index(row, stockColumn).data().toDouble(), 9.0);
    QVERIFY(model->index(row, saleColumn).data().toString() != saleBefore);
    // The filter box and the count tell the filter in force and the rows it gives.
    QCOMPARE(list->ComboBox1->currentIndex(),
             int(ownFilterBack ? ProductFilterInStock : ProductFilterAll));
    QSqlQuery all(m->ProductTable->database());
    // "På lager" keeps 100, 200 and 9, so the count reads 3; "Alle" gives 6.
    QVERIFY(all.exec(QStringLiteral("SELECT COUNT(*) FROM product") +
                     (ownFilterBack ? QStringLiteral(" WHERE instock>0") : QString())) &&
            all.next());
    QTRY_COMPARE(list->InfoLabel->text(), all.value(0).toString() + QStringLiteral(" stk"));
}

// "Gå til denne varen i vareregisteret" with the list open under a filter that leaves the
// product out: the list in front shows the product, not its filter of before.
void TestProductList::goneToProductShownInTheOpenList()
{
    TProductListForm *list = showList();
    // "Populære produkt" leaves out 250, which is neither on the web, nor for sale, nor rwx_all 5.
    list->chooseFilter(ProductFilterPopular);
    // Another window is in front when the product is located, as when a card asks for it.
    QWidget opener;
    opener.show();
    opener.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&opener));
    // Locating 250 clears the filter so the product can be current.
    QVERIFY(LocateProductByCode(m, QStringLiteral("250")));
    ShowProductListForPicking(&opener);
    // Brought to the front, the list keeps 250 as the current product and keeps the empty filter;
    // the popular filter does not come back.
    list->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(list));
    QCOMPARE(m->ProductTable->fieldByName(QStringLiteral("productcode")).asString(),
             QStringLiteral("250"));
    QVERIFY(m->ProductTable->filterSql().isEmpty());
}

// The stock list shares the products with the product list and sets their filter: the
// product list's filter box read "Populære produkt" over the stock list's 38 products.
void TestProductList::stockListFilterShownInTheList()
{
    TProductListForm *list = showList();
    list->chooseFilter(ProductFilterPopular);
    QCOMPARE(list->ComboBox1->currentIndex(), int(ProductFilterPopular));
    // The stock list works on the same product table and sets its filter to the stock filter.
    ShowProductStore();
    QCoreApplication::processEvents();
    QVERIFY(ProductStoreForm && ProductStoreForm->isVisible());
    QCOMPARE(m->ProductTable->filterSql(),
             ProductListFilterText(ProductFilterStock, {}, QDate::currentDate()));
    // The product list's box follows the filter in force and shows the stock position.
    QCOMPARE(list->ComboBox1->currentIndex(), int(ProductFilterStock));
    // A search in the stock list moves the product list's box to the text position.
    ProductStoreForm->search(QStringLiteral("Kabel"));
    QCOMPARE(list->ComboBox1->currentIndex(), int(ProductFilterText));
}

void TestProductList::searchFindsTheProductTyped_data()
{
    // filter is the box position to choose, or -1 to open the list empty; typed is the text
    // entered in the quick find.
    QTest::addColumn<int>("filter");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("opened"); // the card's product; empty: no card
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("filterAfter");
    // %1 is the product found and %2 the box's text for the filter that was removed.
    const QString outside = QStringLiteral("Varenr. %1 er ikke med i filteret «%2». Filteret er "
                                           "fjernet, og listen viser alle varer.");
    // 250 is outside "Populære produkt", so the filter is removed and its card opens.
    QTest::newRow("outside the filter")
            << int(ProductFilterPopular) << "250"
            << "250" << outside.arg(QStringLiteral("250"), QStringLiteral("Populære produkt"))
            << int(ProductFilterAll);
    // "15" is the start of a code, and 150 is the product whose code begins with it.
    QTest::newRow("beginning outside the filter")
            << int(ProductFilterPopular) << "15"
            << "150" << outside.arg(QStringLiteral("150"), QStringLiteral("Populære produkt"))
            << int(ProductFilterAll);
    // With the list opened empty, the box reads "Filter ...". "a-2" finds A-200 regardless of
    // case.
    QTest::newRow("the list opened empty")
            << int(-1) << "a-2"
            << "A-200" << outside.arg(QStringLiteral("A-200"), QStringLiteral("Filter ..."))
            << int(ProductFilterAll);
    // No code begins with 7001. A message is given, no card opens, and the filter stays.
    QTest::newRow("no such product") << int(ProductFilterPopular) << "7001"
                                     << ""
                                     << "Fant ingen vare med varenummer som begynner med «7001»."
                                     << int(ProductFilterPopular);
    QTest::newRow("no such product in any filter")
            << int(ProductFilterAll) << "7001"
            << ""
            << "Fant ingen vare med varenummer som begynner med «7001»." << int(ProductFilterAll);
    // The text is a product number to look for, not a pattern.
    QTest::newRow("a wildcard") << int(ProductFilterPopular) << "%"
                                << ""
                                << "Fant ingen vare med varenummer som begynner med «%»."
                                << int(ProductFilterPopular);
}

// "Vareregister": a product number typed in the quick find and Enter opens that product's
// card, wherever it is: a product the filter leaves out is shown with the filter removed, and
// said so; one that does not exist is said so and no card opens (not one on the row that
// happened to be selected).
void TestProductList::searchFindsTheProductTyped()
{
    QFETCH(int, filter);
    QFETCH(QString, typed);
    QFETCH(QString, opened);
    QFETCH(QString, message);
    QFETCH(int, filterAfter);
    QStringList cards;
    // Records the code of each card opened instead of opening a window.
    ShowProductCardHook = [this, &cards] {
        cards << m->ProductTable->fieldByName(QStringLiteral("productcode")).asString();
    };
    // This setting makes the list open without rows.
    if (filter < 0)
        RegWriteBool(QStringLiteral("OpenProductsEmpty"), true);
    TProductListForm *list = showList();
    if (filter >= 0)
        list->chooseFilter(filter);
    // The filter before the search, to show that a search that finds nothing leaves it.
    const QString filterBefore = m->ProductTable->filterSql();
    // The list is made the active window, so the typed keys and Enter reach the quick find.
    QApplication::setActiveWindow(list);
    list->GotoEdit->setFocus();
    QTest::keyClicks(list->GotoEdit, typed);
    QTest::keyClick(list->GotoEdit, Qt::Key_Return);
    // Exactly one message in each case: either the filter-removed text or the not-found text.
    QCOMPARE(f->prompt().messages, QStringList {message});
    QCOMPARE(cards, opened.isEmpty() ? QStringList() : QStringList {opened});
    QCOMPARE(list->ComboBox1->currentIndex(), filterAfter);
    if (opened.isEmpty()) {
        QCOMPARE(m->ProductTable->filterSql(), filterBefore);
        return;
    }
    // A product found outside the filter leaves the list unfiltered, with that product current and
    // all six counted.
    QCOMPARE(m->ProductTable->filterSql(), QString());
    QCOMPARE(m->ProductTable->fieldByName(QStringLiteral("productcode")).asString(), opened);
    QTRY_COMPARE(list->InfoLabel->text(), QStringLiteral("6 stk"));
}

// Creates the application and runs each test slot, with init() before and cleanup() after each one
// and each of its data rows.
QTEST_MAIN(TestProductList)
#include "tst_productlist.moc"
