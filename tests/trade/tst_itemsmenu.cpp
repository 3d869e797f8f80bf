/*
 * Drives the order grid's item-line popup menu and the grid itself against a fixture database,
 * then checks the stored rows after each entry or key. Each test starts from init, which builds a
 * fresh fixture, makes a new order, inserts four lines and stands the items query on the first;
 * cleanup deletes the order form and drops the fixture. Entries run through run(), which refreshes
 * the menu's entries for the order grid and triggers the named action. The fixture's prompt hands
 * out queued yes/no and input answers and records questions and messages for the tests to compare.
 * Globals such as ItemsOrderBy, CurrentOrderId and the values behind RegWriteString/RegReadString
 * carry state between the tested code and the tests.
 */
#include "DataModuleFixture.h"
#include "NextModal.h"
#include "TestDatabase.h"
#include "TradeTestSupport.h"

#include "core/DataUnit.h"
#include "core/LogonState.h"
#include "core/SettingsStore.h"
#include "core/TradeKinds.h"
#include "platform/Dataset.h"
#include "platform/DatasetModel.h"
#include "platform/Prompt.h"
#include "trade/ItemsMenu.h"
#include "trade/ui/ItemsGrid.h"
#include "trade/ui/ItemsMenu.h"
#include "trade/ui/OrderData.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QtTest>

using namespace TradeTest;

// The item-line menu and the order grid, on a new order of the seed business holding four
// lines (ordered by mark and product code as the grid shows them):
//   A  2001  price 10.2, cost 5, count 2, line code X, extra text "ekstra1", blue
//   A  2003  price 20.5, cost 0, count 1, line code Y, red
//   B  ""    "Fri tekst", price 7.5, cost 4, count 1, black
//   B  1001  price 30.4, cost 10, count 3, price locked, green
class TestItemsMenu : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Runs before every test function: a fresh fixture, a new order and the four lines of the
    // class comment, sorted by mark and product code.
    void init();
    void cleanup();

    void lineCommands_data();
    void lineCommands();
    void markupAnswerThatIsNoNumber();
    void sameDiscount();
    void updateFromTheRegister();
    void updateAllKeepsLockedPrices();
    void weightsFromTheRegister();
    void workIntoPrice();
    void workRateThatIsNoNumber();
    void eanToTheRegister();
    void deleteLines();
    void tenderHeadersAndPackages();
    void productOfTheLine();
    void copyToTheClipFile();
    void orderOnlyEntriesAndAnotherDocument();
    void gridColours();
    void tenderGreysLinesOutsideGroupHeaders();
    void colourKeyAndShortcuts();
    void typedLineFilledFromTheRegister();
    void sortByTitle_data();
    void sortByTitle();
    void enterInACellEditor_data();
    void enterInACellEditor();
    void columnTitles_data();
    void columnTitles();
    void readOnlyLinesRefusedByEveryEntry_data();
    void readOnlyLinesRefusedByEveryEntry();

private:
    // Triggers one named entry of the items popup menu for the order grid, failing if it is
    // missing, hidden or disabled.
    void run(const QString &entry);
    // Moves the items query onto the line with this id, so entries acting on "the line" act on it.
    void standOn(int line);
    QStringList column(const QString &name);
    // Owns the database fixture; reset in cleanup, so each test function gets a new one.
    std::unique_ptr<DataModuleFixture> f;
    // Module of the fixture, borrowed from f; cleared in cleanup before f is destroyed.
    TDatabaseModule *m = nullptr;
    // Id of the order init creates; init requires it to be above 3.
    int order = 0;
    // Ids of the four inserted lines in insertion order, which is also the grid's row order under
    // "mark,productcode"; index 0..3 follows the class comment.
    QList<int> lines;
};

void TestItemsMenu::init()
{
    // A new fixture per test function keeps changes made by one test out of the next.
    f = std::make_unique<DataModuleFixture>();
    QVERIFY2(f->isValid(), qPrintable(f->error()));
    m = f->module();
    // Every logon lookup query must open, or the test fails here rather than inside an entry.
    for (const TDatabaseModule::LookupStep &step : m->LogonLookupSteps())
        QVERIFY(step.query->open());
    // Order and product tables are opened before the new order is made; several entries look
    // products up through ProductTable.
    m->TableOpen(m->OrderTable, false, false);
    m->TableOpen(m->ProductTable, false, false);
    // Makes the order the lines belong to; CurrentOrderId then holds its id.
    QVERIFY(NewOrderNy1Click());
    order = CurrentOrderId;
    QVERIFY(order > 3);
    // In each number list the first, second and fifth values are price, count and cost, as the
    // class comment shows (10.2, 2 and 5 for the first line); user_favorite is the colour number
    // and rec_lock 1 locks the price.
    lines = {
            insertLine(*f, QStringLiteral("orderid"), order, {10.2, 2, 0, 0, 5, 0},
                       {{"productcode", "2001"},
                        {"producttext", "Stikkontakt"},
                        {"piece", "STK"},
                        {"mark", "A"},
                        {"customerorder", "X"},
                        {"from_location", "ekstra1"},
                        {"user_favorite", 2},
                        {"rec_lock", 0}}),
            insertLine(*f, QStringLiteral("orderid"), order, {20.5, 1, 0, 0, 0, 0},
                       {{"productcode", "2003"},
                        {"producttext", "Bryter"},
                        {"piece", "STK"},
                        {"mark", "A"},
                        {"customerorder", "Y"},
                        {"user_favorite", 3},
                        {"rec_lock", 0}}),
            insertLine(*f, QStringLiteral("orderid"), order, {7.5, 1, 0, 0, 4, 0},
                       {{"productcode", ""},
                        {"producttext", "Fri tekst"},
                        {"mark", "B"},
                        {"customerorder", ""},
                        {"user_favorite", 0},
                        {"rec_lock", 0}}),
            insertLine(*f, QStringLiteral("orderid"), order, {30.4, 3, 0, 0, 10, 0},
                       {{"productcode", "1001"},
                        {"producttext", ""},
                        {"piece", ""},
                        {"mark", "B"},
                        {"customerorder", "Z"},
                        {"user_favorite", 1},
                        {"rec_lock", 1}}),
    };
    // Sorting by mark, then product code gives rows A 2001, A 2003, B "" and B 1001, so grid row i
    // is lines[i]; the empty code sorts before 1001.
    ItemsOrderBy = QStringLiteral("mark,productcode");
    m->ReopenItemsQuery();
    // The reopened query must see exactly the four lines, or every column comparison below would
    // be off.
    QCOMPARE(m->ItemsQuery->recordCount(), 4);
    // Tests that don't move start on the first line, 2001.
    standOn(lines[0]);
}

void TestItemsMenu::cleanup()
{
    // The global order form is deleted before m is cleared and the fixture destroyed.
    delete OrderDataForm;
    lines.clear();
    m = nullptr;
    f.reset();
}

void TestItemsMenu::run(const QString &entry)
{
    // updateEntries sets which entries are visible and enabled for this grid, so it must come
    // before the lookup and the check below.
    TItemsPopupMenu *menu = ItemsPopupMenu();
    menu->updateEntries(OrderDataForm->OrderGrid);
    QAction *a = menu->entry(entry);
    QVERIFY2(a, qPrintable(entry));
    // Fails instead of triggering an entry the user could not reach.
    QVERIFY2(a->isVisible() && a->isEnabled(), qPrintable(entry));
    a->trigger();
    // Lets queued work finish before the test reads the database.
    QCoreApplication::processEvents();
}

void TestItemsMenu::standOn(int line)
{
    // Fails if no line of the query has this id.
    QVERIFY(m->ItemsQuery->locate(QStringLiteral("id"), line));
}

// The column of the four lines, in the order of the class comment.
QStringList TestItemsMenu::column(const QString &name)
{
    // Values come from the database through value(), not from the grid, so they show what was
    // stored; a whole number reads as "11", a fraction as "30.4".
    QStringList values;
    for (int id : {lines[0], lines[1], lines[2], lines[3]})
        values << value(*f, QStringLiteral("items"), id, name).toString();
    return values;
}

void TestItemsMenu::lineCommands_data()
{
    // Name of the menu entry to trigger.
    QTest::addColumn<QString>("entry");
    // Queued yes/no answers; an empty list means the entry is expected to ask no yes/no question.
    QTest::addColumn<QList<bool>>("answers");
    // Queued text answers for input prompts.
    QTest::addColumn<QStringList>("inputs");
    // Field of the items table compared after the entry.
    QTest::addColumn<QString>("column");
    // Expected values of that field for the four lines, in class-comment order.
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<int>("on"); // the line the grid stands on (of the four)

    const QList<bool> none;
    const QList<bool> yes = {true};
    const QList<bool> no = {false};
    QTest::newRow("lock the line") << "LockLine1" << none << QStringList() << "rec_lock"
                                   << QStringList {"1", "0", "0", "1"} << 0;
    QTest::newRow("unlock the line") << "UnlockLine1" << none << QStringList() << "rec_lock"
                                     << QStringList {"0", "0", "0", "0"} << 3;
    QTest::newRow("unlock every line") << "UnlockAll1" << none << QStringList() << "rec_lock"
                                       << QStringList {"0", "0", "0", "0"} << 0;
    QTest::newRow("lock every line") << "LockAll1" << none << QStringList() << "rec_lock"
                                     << QStringList {"1", "1", "1", "1"} << 0;
    // Prices go up to the next whole number: 10.2 to 11, 20.5 to 21, 7.5 to 8; the locked line
    // keeps 30.4.
    QTest::newRow("round, Ja") << "RoundPrices1" << yes << QStringList() << "price"
                               << QStringList {"11", "21", "8", "30.4"} << 0;
    QTest::newRow("round, Nei") << "RoundPrices1" << no << QStringList() << "price"
                                << QStringList {"10.2", "20.5", "7.5", "30.4"} << 0;
    // A 25 % mark-up sets price from cost: 5 × 1.25 = 6.25 and 4 × 1.25 = 5; the cost-0 line keeps
    // 20.5 and the locked line keeps 30.4.
    QTest::newRow("mark-up 25 %") << "Markup1" << yes << QStringList {"25"} << "price"
                                  << QStringList {"6.25", "20.5", "5", "30.4"} << 0;
    // The decimal comma answer is accepted as input, but the declined confirmation leaves every
    // price as it was.
    QTest::newRow("mark-up 12,5 % declined") << "Markup1" << no << QStringList {"12,5"} << "price"
                                             << QStringList {"10.2", "20.5", "7.5", "30.4"} << 0;
    QTest::newRow("zero prices, Ja") << "ZeroPrices1" << yes << QStringList() << "price"
                                     << QStringList {"0", "20.5", "0", "30.4"} << 0;
    QTest::newRow("zero prices, Nei") << "ZeroPrices1" << no << QStringList() << "price"
                                      << QStringList {"10.2", "20.5", "7.5", "30.4"} << 0;
    // Standing on a line with mark A renames A on both A lines; the B lines keep theirs.
    QTest::newRow("rename the mark") << "RenameMark1" << none << QStringList {"Kjøkken"} << "mark"
                                     << QStringList {"Kjøkken", "Kjøkken", "B", "B"} << 0;
    // The answer is the escape character and the marks are expected unchanged.
    QTest::newRow("rename the mark, cancelled") << "RenameMark1" << none << QStringList {"\x1b"}
                                                << "mark" << QStringList {"A", "A", "B", "B"} << 0;
    // Clears the current line's mark A on every line that has it, not only the current one.
    QTest::newRow("clear the mark") << "ClearMark1" << none << QStringList() << "mark"
                                    << QStringList {"", "", "B", "B"} << 0;
    // Each line's code becomes its mark, replacing X, Y, "" and Z.
    QTest::newRow("marks to line codes")
            << "MarkToLineCode1" << none << QStringList() << "customerorder"
            << QStringList {"A", "A", "B", "B"} << 0;
    // Each line's extra text becomes its mark, replacing "ekstra1" on the first line.
    QTest::newRow("marks to the extra text")
            << "MarkToExtraText1" << none << QStringList() << "from_location"
            << QStringList {"A", "A", "B", "B"} << 0;
    // Marks are taken from the extra text, so the three lines without one end with an empty mark.
    QTest::newRow("marks from the extra text")
            << "MarkFromExtraText1" << none << QStringList() << "mark"
            << QStringList {"ekstra1", "", "", ""} << 0;
    QTest::newRow("clear every mark") << "ClearAllMarks1" << none << QStringList() << "mark"
                                      << QStringList {"", "", "", ""} << 0;
    // Only the current line's code X becomes Q; Y and Z stay.
    QTest::newRow("rename the line code")
            << "RenameLineCode1" << none << QStringList {"Q"} << "customerorder"
            << QStringList {"Q", "Y", "", "Z"} << 0;
    // Clears the current line's code only; the others keep Y, "" and Z.
    QTest::newRow("clear the line code") << "ClearLineCode1" << none << QStringList()
                                         << "customerorder" << QStringList {"", "Y", "", "Z"} << 0;
    // In the order the grid shows the lines.
    QTest::newRow("number the line codes")
            << "NumberLineCodes1" << none << QStringList() << "customerorder"
            << QStringList {"1", "2", "3", "4"} << 0;
    // Sets every colour number to 0, the locked line included.
    QTest::newRow("clear the colours") << "ClearColours1" << none << QStringList()
                                       << "user_favorite" << QStringList {"0", "0", "0", "0"} << 0;
}

void TestItemsMenu::lineCommands()
{
    QFETCH(QString, entry);
    QFETCH(QList<bool>, answers);
    QFETCH(QStringList, inputs);
    QFETCH(QString, column);
    QFETCH(QStringList, expected);
    QFETCH(int, on);
    // The row's "on" picks the line the entry acts on.
    standOn(lines[on]);
    // Answers are queued before the entry runs, since the entry reads them while it runs.
    f->prompt().yesNoAnswers = answers;
    f->prompt().inputAnswers = inputs;
    run(entry);
    QCOMPARE(this->column(column), expected);
    // None of these entries may show a message on success.
    QVERIFY(f->prompt().messages.isEmpty());
    // The grid shows what was stored.
    const DatasetModel *model = OrderDataForm->OrderGrid->datasetModel();
    // columnOf gives a negative number for a field the grid has no column for, which skips the
    // check.
    const int c = model->columnOf(column);
    // Row 0 is lines[0] in this sort, so its cell must equal expected[0]; the price column is not
    // compared here.
    if (c >= 0 && expected.size() == 4 && column != QLatin1String("price")) {
        QCOMPARE(model->index(0, c).data().toString(), expected[0]);
    }
}

void TestItemsMenu::markupAnswerThatIsNoNumber()
{
    // A previous mark-up of 10 is stored, to see whether a bad answer replaces it.
    RegWriteString(QStringLiteral("LastPriceAdd"), QStringLiteral("10"));
    // "ti" is not a number, so the entry stops after its input prompt.
    f->prompt().inputAnswers = {QStringLiteral("ti")};
    run(QStringLiteral("Markup1"));
    // Only the input question was asked; no yes/no confirmation followed.
    QCOMPARE(f->prompt().questions, QStringList {QStringLiteral("Fast påslag på alle varer:")});
    QCOMPARE(column(QStringLiteral("price")), (QStringList {"10.2", "20.5", "7.5", "30.4"}));
    // The stored last mark-up keeps 10 when the answer is no number.
    QCOMPARE(RegReadString(QStringLiteral("LastPriceAdd")), QStringLiteral("10"));

    // A numeric answer leads on to a confirmation that quotes it, and it replaces the stored last
    // mark-up.
    f->prompt().inputAnswers = {QStringLiteral("20")};
    f->prompt().yesNoAnswers = {true};
    run(QStringLiteral("Markup1"));
    QCOMPARE(f->prompt().questions.constLast(),
             QStringLiteral("Sett 20% påslag på alle varelinjer?"));
    QCOMPARE(RegReadString(QStringLiteral("LastPriceAdd")), QStringLiteral("20"));
}

void TestItemsMenu::sameDiscount()
{
    // The discount is set in SQL, so the query must be refreshed before the entry can read it.
    QVERIFY(f->exec(QStringLiteral("UPDATE items SET discount=12.5 WHERE id=%1").arg(lines[1])));
    m->ItemsQuery->refresh();
    standOn(lines[1]);
    f->prompt().yesNoAnswers = {true};
    // Copies the current line's 12.5 % to every line; the locked line keeps 0.
    run(QStringLiteral("SameDiscount1"));
    QCOMPARE(f->prompt().questions,
             QStringList {QStringLiteral("Sett 12.5% rabatt på alle varelinjer?")});
    QCOMPARE(column(QStringLiteral("discount")), (QStringList {"12.5", "12.5", "12.5", "0"}));
    // The line sums follow the discount.
    QCOMPARE(value(*f, QStringLiteral("items"), lines[0], QStringLiteral("sum")).toDouble(),
             (10.2 - 10.2 / 100 * 12.5) * 2);
}

void TestItemsMenu::updateFromTheRegister()
{
    // Query template; %1 is filled with the product column to read for 2001.
    const QString product = QStringLiteral("SELECT %1 FROM product WHERE productcode='2001'");
    run(QStringLiteral("UpdateLine1"));
    // Price, cost (from real_cost), EAN and from_pos (from vendorid2) are copied from the product
    // row.
    QCOMPARE(value(*f, QStringLiteral("items"), lines[0], QStringLiteral("price")).toDouble(),
             f->scalar(product.arg(QStringLiteral("price"))).toDouble());
    QCOMPARE(value(*f, QStringLiteral("items"), lines[0], QStringLiteral("cost")).toDouble(),
             f->scalar(product.arg(QStringLiteral("real_cost"))).toDouble());
    QCOMPARE(value(*f, QStringLiteral("items"), lines[0], QStringLiteral("EAN")).toString(),
             f->scalar(product.arg(QStringLiteral("EAN"))).toString());
    QCOMPARE(value(*f, QStringLiteral("items"), lines[0], QStringLiteral("from_pos")).toString(),
             f->scalar(product.arg(QStringLiteral("vendorid2"))).toString());
    // The line's own text stays; the sum follows the new price.
    QCOMPARE(value(*f, QStringLiteral("items"), lines[0], QStringLiteral("producttext")).toString(),
             QStringLiteral("Stikkontakt"));
    // The sum is the new price times the count of 2.
    QCOMPARE(value(*f, QStringLiteral("items"), lines[0], QStringLiteral("sum")).toDouble(),
             f->scalar(product.arg(QStringLiteral("price"))).toDouble() * 2);
    // Only the current line.
    QCOMPARE(value(*f, QStringLiteral("items"), lines[1], QStringLiteral("price")).toDouble(),
             20.5);

    // A line without a product code is left as it is.
    standOn(lines[2]);
    // The line without a product code has no product to copy from.
    run(QStringLiteral("UpdateLine1"));
    QCOMPARE(value(*f, QStringLiteral("items"), lines[2], QStringLiteral("price")).toDouble(), 7.5);
    QCOMPARE(value(*f, QStringLiteral("items"), lines[2], QStringLiteral("cost")).toDouble(), 4.0);
}

void TestItemsMenu::updateAllKeepsLockedPrices()
{
    const QString product = QStringLiteral("SELECT %1 FROM product WHERE productcode='1001'");
    // Declining the question changes nothing: the costs are still 5, 0, 4 and 10.
    f->prompt().yesNoAnswers = {false};
    run(QStringLiteral("UpdateAllLines1"));
    QCOMPARE(f->prompt().questions,
             QStringList {QStringLiteral("Vil du oppdatere pris på alle varelinjer?")});
    QCOMPARE(column(QStringLiteral("cost")), (QStringList {"5", "0", "4", "10"}));

    f->prompt().yesNoAnswers = {true};
    // Confirmed, every line is updated from the register.
    run(QStringLiteral("UpdateAllLines1"));
    // The locked line keeps its price, its cost and the rest come from the register; its
    // empty text and unit are filled.
    QCOMPARE(value(*f, QStringLiteral("items"), lines[3], QStringLiteral("price")).toDouble(),
             30.4);
    QCOMPARE(value(*f, QStringLiteral("items"), lines[3], QStringLiteral("cost")).toDouble(),
             f->scalar(product.arg(QStringLiteral("real_cost"))).toDouble());
    // The locked line's empty text and unit are filled from the product; "MTR" is the unit the
    // seed data gives 1001.
    QCOMPARE(value(*f, QStringLiteral("items"), lines[3], QStringLiteral("producttext")).toString(),
             f->scalar(product.arg(QStringLiteral("producttext"))).toString());
    QCOMPARE(value(*f, QStringLiteral("items"), lines[3], QStringLiteral("piece")).toString(),
             QStringLiteral("MTR"));
    // An unlocked line takes the register price.
    QCOMPARE(value(*f, QStringLiteral("items"), lines[1], QStringLiteral("price")).toDouble(),
             f->scalar(QStringLiteral("SELECT price FROM product WHERE productcode='2003'"))
                     .toDouble());
}

void TestItemsMenu::weightsFromTheRegister()
{
    f->prompt().yesNoAnswers = {true};
    // Weights are copied from the register even for the locked line, whose price stays.
    run(QStringLiteral("UpdateWeights1"));
    QCOMPARE(value(*f, QStringLiteral("items"), lines[3], QStringLiteral("weight")).toDouble(),
             0.095);
    QCOMPARE(value(*f, QStringLiteral("items"), lines[3], QStringLiteral("price")).toDouble(),
             30.4);
    // The order is summed again: its weight is that of its lines.
    const double weight = f->scalar(QStringLiteral("SELECT SUM(weight*itemcount) FROM items "
                                                   "WHERE orderid=%1")
                                            .arg(order))
                                  .toDouble();
    QCOMPARE(value(*f, QStringLiteral("orders"), order, QStringLiteral("weight")).toDouble(),
             weight);
}

void TestItemsMenu::workIntoPrice()
{
    // Half an hour of work on 2001 and 1001, so the work rates below give visible amounts.
    QVERIFY(f->exec(QStringLiteral("UPDATE product SET internalwork=0.5 WHERE productcode IN "
                                   "('2001','1001')")));
    // Hourly price 650 and hourly cost 400,5 with a decimal comma; 0.5 h gives 325 on the price
    // and 200.25 on the cost.
    RegWriteString(QStringLiteral("Arbeid_Timepris"), QStringLiteral("650"));
    RegWriteString(QStringLiteral("Arbeid_Kostpris"), QStringLiteral("400,5"));
    const QString product = QStringLiteral("SELECT %1 FROM product WHERE productcode='%2'");
    run(QStringLiteral("WorkIntoLine1"));
    QCOMPARE(value(*f, QStringLiteral("items"), lines[0], QStringLiteral("price")).toDouble(),
             f->scalar(product.arg(QStringLiteral("price"), QStringLiteral("2001"))).toDouble() +
                     325);
    QCOMPARE(
            value(*f, QStringLiteral("items"), lines[0], QStringLiteral("cost")).toDouble(),
            f->scalar(product.arg(QStringLiteral("real_cost"), QStringLiteral("2001"))).toDouble() +
                    200.25);
    QCOMPARE(value(*f, QStringLiteral("items"), lines[0], QStringLiteral("producttext")).toString(),
             f->scalar(product.arg(QStringLiteral("producttext"), QStringLiteral("2001")))
                     .toString());

    // Every line: the locked line's price stays, its cost takes the work.
    run(QStringLiteral("WorkIntoAll1"));
    QCOMPARE(value(*f, QStringLiteral("items"), lines[3], QStringLiteral("price")).toDouble(),
             30.4);
    QCOMPARE(
            value(*f, QStringLiteral("items"), lines[3], QStringLiteral("cost")).toDouble(),
            f->scalar(product.arg(QStringLiteral("real_cost"), QStringLiteral("1001"))).toDouble() +
                    200.25);
    QVERIFY(f->prompt().messages.isEmpty());
}

void TestItemsMenu::workRateThatIsNoNumber()
{
    // A work rate that is not a number: the entry shows one message naming the setting and changes
    // no price.
    RegWriteString(QStringLiteral("Arbeid_Timepris"), QStringLiteral("650); DROP TABLE items; --"));
    RegWriteString(QStringLiteral("Arbeid_Kostpris"), QStringLiteral("400"));
    run(QStringLiteral("WorkIntoAll1"));
    QCOMPARE(f->prompt().messages.size(), 1);
    QVERIFY(f->prompt().messages[0].contains(QStringLiteral("Arbeid_Timepris")));
    QCOMPARE(column(QStringLiteral("price")), (QStringList {"10.2", "20.5", "7.5", "30.4"}));

    // An empty rate is refused as well, with a second message, and no cost changes.
    RegWriteString(QStringLiteral("Arbeid_Timepris"), QString());
    run(QStringLiteral("WorkIntoLine1"));
    QCOMPARE(f->prompt().messages.size(), 2);
    QCOMPARE(column(QStringLiteral("cost")), (QStringList {"5", "0", "4", "10"}));
}

void TestItemsMenu::eanToTheRegister()
{
    QVERIFY(f->exec(
            QStringLiteral("UPDATE items SET EAN='7040000000017' WHERE id=%1").arg(lines[0])));
    QVERIFY(f->exec(
            QStringLiteral("UPDATE items SET EAN='7040000000024' WHERE id=%1").arg(lines[2])));
    m->ItemsQuery->refresh();
    f->prompt().yesNoAnswers = {true};
    // After confirming, each line's EAN is written to the product with the line's code.
    run(QStringLiteral("TransferEan1"));
    QCOMPARE(f->prompt().questions,
             QStringList {QStringLiteral("Vil du oppdatere/overføre EAN til vareregisteret?")});
    QCOMPARE(f->scalar(QStringLiteral("SELECT EAN FROM product WHERE productcode='2001'"))
                     .toString(),
             QStringLiteral("7040000000017"));
    // The line without a code gives its EAN to no product.
    QCOMPARE(f->scalar(QStringLiteral("SELECT COUNT(*) FROM product WHERE EAN='7040000000024'"))
                     .toInt(),
             0);
}

void TestItemsMenu::deleteLines()
{
    f->prompt().yesNoAnswers = {true};
    // Deletes the current line, 2001, after its confirmation, leaving three.
    run(QStringLiteral("DeleteItem1"));
    QCOMPARE(f->prompt().questions, QStringList {QStringLiteral("Slette denne varelinjen?")});
    QCOMPARE(f->scalar(QStringLiteral("SELECT COUNT(*) FROM items WHERE orderid=%1").arg(order))
                     .toInt(),
             3);

    // Cleared so the next comparison sees only the question of the next entry.
    f->prompt().questions.clear();
    f->prompt().yesNoAnswers = {false};
    // Declining the question for every line deletes none.
    run(QStringLiteral("DeleteAllItems1"));
    QCOMPARE(f->prompt().questions,
             QStringList {QStringLiteral("Vil du slette alle varelinjene?")});
    QCOMPARE(f->scalar(QStringLiteral("SELECT COUNT(*) FROM items WHERE orderid=%1").arg(order))
                     .toInt(),
             3);
    f->prompt().yesNoAnswers = {true};
    // Confirmed, every line of the order goes and the grid shows no rows.
    run(QStringLiteral("DeleteAllItems1"));
    QCOMPARE(f->scalar(QStringLiteral("SELECT COUNT(*) FROM items WHERE orderid=%1").arg(order))
                     .toInt(),
             0);
    QCOMPARE(OrderDataForm->OrderGrid->model()->rowCount(), 0);

    // "Klipp ut" and "Lim inn" bring them back through the clip file.
    ItemsOrderBy = QStringLiteral("mark,productcode");
    QVERIFY(NewOrderNy1Click());
    const int second = CurrentOrderId;
    // One line, price 100 and count 2, on the second order.
    insertLine(*f, QStringLiteral("orderid"), second, {100, 2}, {{"productcode", "2001"}});
    m->ReopenItemsQuery();
    // Cutting takes the line out of the order; pasting then brings it back with the same code and
    // count.
    run(QStringLiteral("CutItems1"));
    QCOMPARE(f->scalar(QStringLiteral("SELECT COUNT(*) FROM items WHERE orderid=%1").arg(second))
                     .toInt(),
             0);
    run(QStringLiteral("PasteItems1"));
    QCOMPARE(f->scalar(QStringLiteral("SELECT COUNT(*) FROM items WHERE orderid=%1 AND "
                                      "productcode='2001' AND itemcount=2")
                               .arg(second))
                     .toInt(),
             1);
}

void TestItemsMenu::tenderHeadersAndPackages()
{
    // The second line heads group X, whose one other line is 2001 (2 at 10.2, cost 5).
    QVERIFY(f->exec(QStringLiteral("UPDATE items SET productcode='', customerorder='X' WHERE id=%1")
                            .arg(lines[1])));
    m->ReopenItemsQuery();
    // Declining leaves the header's price at 20.5.
    f->prompt().yesNoAnswers = {false};
    run(QStringLiteral("FormatTender1"));
    QCOMPARE(f->prompt().questions,
             QStringList {QStringLiteral("Vil du formatere og kalkulere som anbud?")});
    QCOMPARE(value(*f, QStringLiteral("items"), lines[1], QStringLiteral("price")).toDouble(),
             20.5);
    f->prompt().yesNoAnswers = {true};
    // Confirmed, the header gets its group's totals: price 2 × 10.2 = 20.4 and cost 2 × 5 = 10.
    run(QStringLiteral("FormatTender1"));
    QCOMPARE(value(*f, QStringLiteral("items"), lines[1], QStringLiteral("price")).toDouble(),
             20.4);
    QCOMPARE(value(*f, QStringLiteral("items"), lines[1], QStringLiteral("cost")).toDouble(), 10.0);

    // A package line keeps its line and gets its nine parts after it.
    QVERIFY(f->exec(
            QStringLiteral("UPDATE items SET productcode='PAKKE-BAD' WHERE id=%1").arg(lines[0])));
    m->ItemsQuery->refresh();
    standOn(lines[0]);
    run(QStringLiteral("ExpandPackage1"));
    QCOMPARE(f->scalar(QStringLiteral("SELECT COUNT(*) FROM items WHERE orderid=%1").arg(order))
                     .toInt(),
             4 + 9);
}

void TestItemsMenu::productOfTheLine()
{
    // 2001 is in the register: its card comes with the product register.
    run(QStringLiteral("ProductData1"));
    QCOMPARE(f->prompt().messages, QStringList {Prompt::notAvailableYetText()});
    QCOMPARE(m->ProductTable->fieldByName(QStringLiteral("productcode")).asString(),
             QStringLiteral("2001"));
    // X-99 is not in the register, so the message names the code.
    QVERIFY(f->exec(
            QStringLiteral("UPDATE items SET productcode='X-99' WHERE id=%1").arg(lines[0])));
    m->ItemsQuery->refresh();
    f->prompt().messages.clear();
    run(QStringLiteral("ProductData1"));
    QCOMPARE(f->prompt().messages,
             QStringList {QStringLiteral("Finner ikke varenummer X-99 i vareregisteret")});
    f->prompt().messages.clear();
    // The go-to entry has its own message for a line whose product is missing.
    run(QStringLiteral("GoToProduct1"));
    QCOMPARE(f->prompt().messages,
             QStringList {QStringLiteral("Finner ikke varen i vareregisteret")});
    // "Varedata" is Ctrl+Enter in the grid too.
    standOn(lines[3]);
    f->prompt().messages.clear();
    QTest::keyClick(OrderDataForm->OrderGrid, Qt::Key_Return, Qt::ControlModifier);
    QCOMPARE(f->prompt().messages, QStringList {Prompt::notAvailableYetText()});
    // A user who may not read the products hears that alone.
    m->ProductTable->close();
    IsAdministrator = false;
    UserRights = QStringLiteral("orders=RWDIF;items=RWDIF;\r\n");
    f->prompt().messages.clear();
    run(QStringLiteral("ProductData1"));
    QCOMPARE(f->prompt().messages,
             QStringList {QStringLiteral("Ingen tilgang til tabellen Varer")});
}

void TestItemsMenu::copyToTheClipFile()
{
    // Removed first, so the existence check below proves this run wrote the file.
    QFile::remove(ItemsClipFilePath());
    run(QStringLiteral("CopyItems1"));
    QVERIFY(QFile::exists(ItemsClipFilePath()));
    // The lines stay; pasted into another order they come back as copies.
    QCOMPARE(f->scalar(QStringLiteral("SELECT COUNT(*) FROM items WHERE orderid=%1").arg(order))
                     .toInt(),
             4);
    // The copy is pasted into a second order, which receives all four lines while the first keeps
    // its own.
    QVERIFY(NewOrderNy1Click());
    const int second = CurrentOrderId;
    run(QStringLiteral("PasteItems1"));
    QCOMPARE(f->scalar(QStringLiteral("SELECT COUNT(*) FROM items WHERE orderid=%1").arg(second))
                     .toInt(),
             4);
    // The clip file is removed so it does not carry over into later tests.
    QFile::remove(ItemsClipFilePath());
}

void TestItemsMenu::orderOnlyEntriesAndAnotherDocument()
{
    // On the order grid, the order-only entries and the Hours1 submenu are visible.
    TItemsPopupMenu *menu = ItemsPopupMenu();
    menu->updateEntries(OrderDataForm->OrderGrid);
    for (const char *name : {"WorkIntoAll1", "WorkIntoLine1", "CostsFromPurchases1",
                             "HoursFromCalendar1", "FromPurchases1"})
        QVERIFY2(menu->entry(QString::fromLatin1(name))->isVisible(), name);
    QVERIFY(menu->findChild<QMenu *>(QStringLiteral("Hours1"))->menuAction()->isVisible());

    // With the offer open instead (its card's grid): the order's entries are hidden and
    // "Oppdater status og summer vareliste" sums the offer.
    OrderDataForm->close();
    QVERIFY(f->exec(QStringLiteral("UPDATE offer SET ordertotal=0 WHERE id=1")));
    // Positions OfferTable on offer 1 and loads its lines into ItemsSource, which the local grid
    // shows.
    openOn(m, m->OfferTable, 1);
    CurrentOfferId = 1;
    m->OpenDocumentItems(QStringLiteral("offer"), 1);
    TItemsGrid offerGrid(m->ItemsSource, QStringLiteral("OfferGrid"));
    // Attached and refreshed for the offer grid, the menu hides every order-only entry.
    menu->attachTo(&offerGrid);
    menu->updateEntries(&offerGrid);
    for (const char *name : {"WorkIntoAll1", "WorkIntoLine1", "CostsFromPurchases1",
                             "HoursFromCalendar1", "FromPurchases1"})
        QVERIFY2(!menu->entry(QString::fromLatin1(name))->isVisible(), name);
    QVERIFY(!menu->findChild<QMenu *>(QStringLiteral("Hours1"))->menuAction()->isVisible());
    offerGrid.setFocus();
    // F5 reaches the menu through runShortcut, which returns true when it handled the key; the
    // offer total then equals the sum of its lines.
    QKeyEvent f5(QEvent::KeyPress, Qt::Key_F5, Qt::NoModifier);
    QVERIFY(menu->runShortcut(&offerGrid, &f5));
    QCOMPARE(value(*f, QStringLiteral("offer"), 1, QStringLiteral("ordertotal")).toDouble(),
             f->scalar(QStringLiteral("SELECT SUM(sum) FROM items WHERE offerid=1")).toDouble());
    // offerGrid is local, so it is detached from the menu before it is destroyed.
    menu->detachFrom(&offerGrid);
}

void TestItemsMenu::gridColours()
{
    TItemsGrid *grid = OrderDataForm->OrderGrid;
    // Colour numbers map to text colours: 2 blue, 3 red, 0 black and 1 green.
    QCOMPARE(grid->lineTextColor(0), QColor(0, 0, 255)); // 2 blue
    QCOMPARE(grid->lineTextColor(1), QColor(255, 0, 0)); // 3 red
    QCOMPARE(grid->lineTextColor(2), QColor(Qt::black)); // 0 black
    QCOMPARE(grid->lineTextColor(3), QColor(0, 128, 0)); // 1 green
    const int price = grid->columnOfField(QStringLiteral("price"));
    const int text = grid->columnOfField(QStringLiteral("producttext"));
    // The locked line's price lies on sky blue; its other cells and other lines do not.
    QCOMPARE(grid->cellBackground(grid->model()->index(3, price)).color(), LockedPriceColor());
    QCOMPARE(grid->cellBackground(grid->model()->index(3, text)).style(), Qt::NoBrush);
    QCOMPARE(grid->cellBackground(grid->model()->index(0, price)).style(), Qt::NoBrush);
    // White for 4; any other number leaves the grid's colour.
    QVERIFY(f->exec(QStringLiteral("UPDATE items SET user_favorite=4 WHERE id=%1").arg(lines[0])));
    QVERIFY(f->exec(QStringLiteral("UPDATE items SET user_favorite=7 WHERE id=%1").arg(lines[1])));
    m->ItemsQuery->refresh();
    QCOMPARE(grid->lineTextColor(0), QColor(Qt::white));
    QVERIFY(!grid->lineTextColor(1).isValid());
    // The rec_lock column is the grid's last column.
    QCOMPARE(grid->columnOfField(QStringLiteral("rec_lock")), grid->model()->columnCount() - 1);
    QCOMPARE(grid->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Varenr."));
    QCOMPARE(grid->model()
                     ->headerData(grid->columnOfField(QStringLiteral("from_location")),
                                  Qt::Horizontal)
                     .toString(),
             QStringLiteral("Ekstra tekstlinje"));
}

void TestItemsMenu::tenderGreysLinesOutsideGroupHeaders()
{
    // "KALK": the order is a calculation in tender layout.
    QVERIFY(f->exec(QStringLiteral("UPDATE orders SET object_tag=1 WHERE id=%1").arg(order)));
    // Every colour is reset to 0 so only the tender greying shows in the text colours.
    QVERIFY(f->exec(
            QStringLiteral("UPDATE items SET user_favorite=0 WHERE orderid=%1").arg(order)));
    QVERIFY(f->exec(
            QStringLiteral("UPDATE items SET customerorder='2003' WHERE id=%1").arg(lines[1])));
    // The order table is refreshed so tenderTag reads the new object_tag.
    m->OrderTable->refresh();
    m->ReopenItemsQuery();
    TItemsGrid *grid = OrderDataForm->OrderGrid;
    QCOMPARE(grid->tenderTag(), 1);
    const QColor grey(0x80, 0x80, 0x80);
    // Lines whose line code is not their own product code (2001 with X, 1001 with Z) are greyed;
    // 2003 with 2003 and the line with no code stay black.
    QCOMPARE(grid->lineTextColor(0), grey); // 2001 in group X
    QCOMPARE(grid->lineTextColor(1), QColor(Qt::black)); // 2003 heads group 2003
    QCOMPARE(grid->lineTextColor(2), QColor(Qt::black)); // no code, no group: a header
    QCOMPARE(grid->lineTextColor(3), grey);
}

void TestItemsMenu::colourKeyAndShortcuts()
{
    TItemsGrid *grid = OrderDataForm->OrderGrid;
    grid->setFocus();
    standOn(lines[0]);
    // Ctrl+Alt+Space steps the colour number: 2 to 3, then 3 to 4 and 4 back to 0.
    QTest::keyClick(grid, Qt::Key_Space, Qt::ControlModifier | Qt::AltModifier);
    QCOMPARE(value(*f, QStringLiteral("items"), lines[0], QStringLiteral("user_favorite")).toInt(),
             3);
    QTest::keyClick(grid, Qt::Key_Space, Qt::ControlModifier | Qt::AltModifier);
    QTest::keyClick(grid, Qt::Key_Space, Qt::ControlModifier | Qt::AltModifier);
    QCOMPARE(value(*f, QStringLiteral("items"), lines[0], QStringLiteral("user_favorite")).toInt(),
             0);
    QCOMPARE(NextColourNumber(4), 0);

    // Ctrl+F5 in the grid is the menu's "Oppdater varelinje fra vareregisteret".
    QTest::keyClick(grid, Qt::Key_F5, Qt::ControlModifier);
    QCOMPARE(value(*f, QStringLiteral("items"), lines[0], QStringLiteral("price")).toDouble(),
             f->scalar(QStringLiteral("SELECT price FROM product WHERE productcode='2001'"))
                     .toDouble());
    // Ctrl+Del in the grid deletes the line, not the order.
    f->prompt().yesNoAnswers = {true};
    // Ctrl+Del asks about the line only; the order row is still there afterwards and three lines
    // remain.
    QTest::keyClick(grid, Qt::Key_Delete, Qt::ControlModifier);
    QCOMPARE(f->prompt().questions, QStringList {QStringLiteral("Slette denne varelinjen?")});
    QCOMPARE(
            f->scalar(QStringLiteral("SELECT COUNT(*) FROM orders WHERE id=%1").arg(order)).toInt(),
            1);
    QCOMPARE(f->scalar(QStringLiteral("SELECT COUNT(*) FROM items WHERE orderid=%1").arg(order))
                     .toInt(),
             3);
    // A line that cannot be changed takes its key all the same: the card behind does not get
    // it either.
    OrderDataForm->OrderGrid->setLinesReadOnly(true);
    f->prompt().questions.clear();
    // With the grid read-only the key is taken anyway: no question is asked and the order stays.
    QTest::keyClick(grid, Qt::Key_Delete, Qt::ControlModifier);
    QVERIFY(f->prompt().questions.isEmpty());
    QCOMPARE(
            f->scalar(QStringLiteral("SELECT COUNT(*) FROM orders WHERE id=%1").arg(order)).toInt(),
            1);
}

void TestItemsMenu::typedLineFilledFromTheRegister()
{
    TItemsGrid *grid = OrderDataForm->OrderGrid;
    grid->setFocus();
    const int code = grid->columnOfField(QStringLiteral("productcode"));
    // The cursor is put on the last row's product code column.
    grid->setCurrentIndex(grid->model()->index(3, code));
    // Down past the last line begins a new one; typing opens the cell's editor.
    QTest::keyClick(grid, Qt::Key_Down);
    QCOMPARE(m->ItemsQuery->state(), Dataset::State::Insert);
    // The first key opens the cell editor; with "002" after it the code reads 2002.
    QTest::keyClick(grid, Qt::Key_2);
    QWidget *editor = grid->indexWidget(grid->currentIndex());
    QVERIFY(editor);
    QTest::keyClicks(editor, QStringLiteral("002"));
    // Tab writes the code and edits the next cell, whose editor passes Ctrl+F5 on.
    QTest::keyClick(editor, Qt::Key_Tab);
    editor = grid->indexWidget(grid->currentIndex());
    QVERIFY(editor);
    // Ctrl+F5 in that editor closes it and fills the new line from the register.
    QTest::keyClick(editor, Qt::Key_F5, Qt::ControlModifier);
    QVERIFY(!grid->indexWidget(grid->currentIndex()));
    const int line = m->ItemsQuery->fieldByName(QStringLiteral("id")).asInteger();
    // The new line's id is none of the four, and the line belongs to this order.
    QVERIFY(!lines.contains(line));
    QCOMPARE(value(*f, QStringLiteral("items"), line, QStringLiteral("productcode")).toString(),
             QStringLiteral("2002"));
    QCOMPARE(value(*f, QStringLiteral("items"), line, QStringLiteral("producttext")).toString(),
             QStringLiteral("Dobbel stikkontakt jordet innfelt hvit"));
    QCOMPARE(value(*f, QStringLiteral("items"), line, QStringLiteral("orderid")).toInt(), order);
    // The grid stays on the line, in the column it was in.
    QCOMPARE(grid->currentIndex().row(), m->ItemsQuery->currentRow());
    // The cursor stays on the query's current row, in the column after the code column.
    QCOMPARE(grid->currentIndex().column(), code + 1);
}

void TestItemsMenu::sortByTitle_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("orderBy");
    QTest::addColumn<QStringList>("codes");
    // Clicking the mark title sorts by mark alone; no row order is checked.
    QTest::newRow("mark") << "mark"
                          << "mark" << QStringList();
    // The line code W of 2003 puts it before 2001 (X) within section A.
    QTest::newRow("line code") << "customerorder"
                               << "mark,customerorder" << QStringList {"2003", "2001", "", "1001"};
    // Any other title sorts by mark, line code and product code; in section B the empty code ""
    // comes before Z.
    QTest::newRow("any other") << "price"
                               << "mark,customerorder,productcode"
                               << QStringList {"2003", "2001", "", "1001"};
}

void TestItemsMenu::sortByTitle()
{
    QFETCH(QString, field);
    QFETCH(QString, orderBy);
    QFETCH(QStringList, codes);
    QVERIFY(f->exec(
            QStringLiteral("UPDATE items SET customerorder='W' WHERE id=%1").arg(lines[1])));
    m->ReopenItemsQuery();
    TItemsGrid *grid = OrderDataForm->OrderGrid;
    QHeaderView *header = grid->horizontalHeader();
    const int column = grid->columnOfField(field);
    // Scrolled so the column's header section is on screen before it is clicked at its centre.
    grid->scrollTo(grid->model()->index(0, column));
    const QPoint at(header->sectionViewportPosition(column) + header->sectionSize(column) / 2,
                    header->height() / 2);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, at);
    // The header click sets ItemsOrderBy and reorders the grid.
    QCOMPARE(ItemsOrderBy, orderBy);
    if (codes.isEmpty())
        return;
    QStringList shown;
    const int code = grid->columnOfField(QStringLiteral("productcode"));
    // Reads the product codes as the grid shows them, row by row.
    for (int row = 0; row < grid->model()->rowCount(); ++row)
        shown << grid->model()->index(row, code).data().toString();
    QCOMPARE(shown, codes);
}

void TestItemsMenu::enterInACellEditor_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<double>("count");
    QTest::addColumn<bool>("saved");
    // A count is saved: the stored itemcount becomes 7.
    QTest::newRow("a count") << "7" << 7.0 << true;
    // Refused with its message: the line is not saved and waits to be put right.
    QTest::newRow("letters") << "mange" << 2.0 << false;
}

void TestItemsMenu::enterInACellEditor()
{
    QFETCH(QString, typed);
    QFETCH(double, count);
    QFETCH(bool, saved);
    TItemsGrid *grid = OrderDataForm->OrderGrid;
    grid->setFocus();
    standOn(lines[0]);
    // The query must not be editing beforehand, or the state check after Enter would prove
    // nothing.
    QVERIFY(!m->ItemsQuery->isEditing());
    const QModelIndex cell = grid->model()->index(m->ItemsQuery->currentRow(),
                                                  grid->columnOfField(QStringLiteral("itemcount")));
    grid->setCurrentIndex(cell);
    grid->edit(cell);
    auto *editor = qobject_cast<QLineEdit *>(grid->indexWidget(cell));
    QVERIFY(editor);
    // Selecting all lets the typed text replace the old count of 2.
    editor->selectAll();
    QTest::keyClicks(editor, typed);
    // One Enter writes the value and saves the line.
    QTest::keyClick(editor, Qt::Key_Return);
    QCoreApplication::processEvents();
    // After Enter the editor is gone, whether or not the value was accepted.
    QVERIFY(!grid->indexWidget(cell));
    QCOMPARE(value(*f, QStringLiteral("items"), lines[0], QStringLiteral("itemcount")).toDouble(),
             count);
    // A refused value leaves the query editing, with a message, and the stored count stays 2.
    QCOMPARE(m->ItemsQuery->isEditing(), !saved);
    QCOMPARE(f->prompt().messages.isEmpty(), saved);
    // The query stays on the same line either way.
    QCOMPARE(m->ItemsQuery->fieldByName(QStringLiteral("id")).asInteger(), lines[0]);
}

void TestItemsMenu::columnTitles_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("title");
    QTest::addColumn<int>("alignment"); // horizontal part; 0: the header's own
    // Pris is right-aligned, Enhet centred, and Antall has no alignment of its own.
    QTest::newRow("Pris") << "price"
                          << "Pris" << int(Qt::AlignRight);
    QTest::newRow("Enhet") << "piece"
                           << "Enhet" << int(Qt::AlignHCenter);
    QTest::newRow("Antall") << "itemcount"
                            << "Antall" << 0;
}

void TestItemsMenu::columnTitles()
{
    QFETCH(QString, field);
    QFETCH(QString, title);
    QFETCH(int, alignment);
    TItemsGrid *grid = OrderDataForm->OrderGrid;
    const int column = grid->columnOfField(field);
    QVERIFY(column >= 0);
    QAbstractItemModel *model = grid->model();
    QCOMPARE(model->headerData(column, Qt::Horizontal).toString(), title);
    const QVariant aligned = model->headerData(column, Qt::Horizontal, Qt::TextAlignmentRole);
    // headerData gives an invalid value when no alignment is set for the column.
    QCOMPARE(aligned.isValid(), alignment != 0);
    if (alignment != 0)
        QCOMPARE(aligned.toInt() & int(Qt::AlignHorizontal_Mask), alignment);
}

// The entries that change lines, on an order invoiced behind the card's back (its grid still
// editable), and on a grid shown read-only through the entries' keys.
void TestItemsMenu::readOnlyLinesRefusedByEveryEntry_data()
{
    QTest::addColumn<bool>("invoiced");
    // The order's status is changed in the database only, so the card still takes it as editable.
    QTest::newRow("invoiced order") << true;
    // The grid is set read-only and the entries are reached through their keys.
    QTest::newRow("grid shown read-only") << false;
}

void TestItemsMenu::readOnlyLinesRefusedByEveryEntry()
{
    QFETCH(bool, invoiced);
    // One string per order: the line count, then each line's fields joined in id order; if it is
    // unchanged, no line was added, removed or edited.
    const QString snapshot = QStringLiteral(
            "SELECT CONCAT(COUNT(*), ':', IFNULL(GROUP_CONCAT(CONCAT_WS(',', id, productcode, "
            "producttext, price, itemcount, discount, user_favorite, mark, customerorder, "
            "from_location, rec_lock, weight) ORDER BY id SEPARATOR '|'), '')) FROM items WHERE "
            "orderid=%1");
    // Something in the clip file, so that pasting would add lines.
    QVERIFY(m->CopyItemsToClipFile(true, false));
    const QString before = f->scalar(snapshot.arg(order)).toString();
    QString refusal = QStringLiteral("Varelinjene er skrivebeskyttet og kan ikke endres.");
    TItemsPopupMenu *menu = ItemsPopupMenu();
    if (!invoiced) {
        TItemsGrid *grid = OrderDataForm->OrderGrid;
        grid->setLinesReadOnly(true);
        grid->setFocus();
        menu->updateEntries(grid);
        // On the read-only grid, deleting a line is disabled in the menu.
        QVERIFY(!menu->entry(QStringLiteral("DeleteItem1"))->isEnabled());
        const QList<QKeySequence> keys = {
                QKeySequence(Qt::CTRL | Qt::Key_Delete), QKeySequence(Qt::CTRL | Qt::Key_F5),
                QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F5), QKeySequence(Qt::Key_F11)};
        // Each of Ctrl+Del, Ctrl+F5, Ctrl+Shift+F5 and F11 must give exactly the read-only
        // refusal.
        for (const QKeySequence &key : keys) {
            f->prompt().messages.clear();
            QTest::keySequence(grid, key);
            QCOMPARE(f->prompt().messages, QStringList {refusal});
        }
        QCOMPARE(f->scalar(snapshot.arg(order)).toString(), before);
        return;
    }
    // Invoiced behind the card's back; the refusal then says the order was invoiced elsewhere.
    QVERIFY(f->exec(QStringLiteral("UPDATE orders SET status='Faktura' WHERE id=%1").arg(order)));
    // Invoiced since the card read the order: the refusal says so.
    refusal = QStringLiteral("Ordren er fakturert på en annen arbeidsstasjon, og varelinjene kan "
                             "ikke endres lenger. Endringen ble ikke lagret.");
    menu->updateEntries(OrderDataForm->OrderGrid);
    const QStringList entries = {
            "DeleteItem1",        "PasteItems1",    "DeleteAllItems1", "CutItems1",
            "LockLine1",          "UnlockLine1",    "LockAll1",        "UnlockAll1",
            "RenameMark1",        "ClearMark1",     "MarkToLineCode1", "MarkToExtraText1",
            "MarkFromExtraText1", "ClearAllMarks1", "RenameLineCode1", "ClearLineCode1",
            "NumberLineCodes1",   "ClearColours1",  "UpdateLine1",     "UpdateAllLines1",
            "UpdateWeights1",     "RoundPrices1",   "Markup1",         "SameDiscount1",
            "FormatTender1",      "ZeroPrices1",    "WorkIntoLine1",   "WorkIntoAll1",
            "AddByNumber1",       "ExpandPackage1"};
    for (const QString &name : entries) {
        QAction *a = menu->entry(name);
        QVERIFY2(a, qPrintable(name));
        f->prompt().messages.clear();
        // Three yes answers and two inputs are queued, so an entry that asks is never stopped by a
        // missing answer.
        f->prompt().yesNoAnswers = {true, true, true};
        f->prompt().inputAnswers = {QStringLiteral("Ny"), QStringLiteral("10")};
        standOn(lines[0]);
        a->trigger();
        QCoreApplication::processEvents();
        // The failure text names the entry and the messages it showed.
        QVERIFY2(f->prompt().messages == QStringList {refusal},
                 qPrintable(name + QStringLiteral(": ") + f->prompt().messages.join('|')));
        QVERIFY2(f->scalar(snapshot.arg(order)).toString() == before, qPrintable(name));
    }
    // The handlers other windows run directly refuse as well.
    for (void (*handler)() : {ItemsDeleteLineClick, ItemsPasteClick, ItemsCutClick}) {
        f->prompt().messages.clear();
        f->prompt().yesNoAnswers = {true, true};
        handler();
        QCOMPARE(f->prompt().messages, QStringList {refusal});
    }
    // After every entry and handler, the order's lines must be exactly as before.
    QCOMPARE(f->scalar(snapshot.arg(order)).toString(), before);
}

QTEST_MAIN(TestItemsMenu)
#include "tst_itemsmenu.moc"
