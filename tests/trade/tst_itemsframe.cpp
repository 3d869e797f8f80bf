/*
 * Tests the item-line toolbar, TItemsButtonsFram, attached to a table view over ItemsQuery inside
 * a bare host widget. init inserts order 100 with four lines, opens them, attaches the toolbar as
 * the order's and selects row 0. Each test clicks buttons through click, which also checks that
 * the host shows the button, and answers questions through the prompt recorder's queue. Results
 * are read back from the items and orders tables, from the clip file, the clipboard and
 * linesChanged signal counts. The globals the commands change are reset in cleanup.
 */
#include "DataModuleFixture.h"
#include "NextModal.h"
#include "TestDatabase.h"
#include "TradeTestSupport.h"

#include "core/DataUnit.h"
#include "core/SettingsStore.h"
#include "platform/Dataset.h"
#include "platform/DatasetModel.h"
#include "platform/Prompt.h"
#include "printing/PrintEngine.h"
#include "printing/PrintUnit.h"
#include "registers/ProductList.h"
#include "registers/ui/ProductList.h"
#include "trade/ItemsAdd.h"
#include "trade/ItemsFrame.h"
#include "trade/ui/ItemsAdd.h"
#include "trade/ui/ItemsFrame.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QClipboard>
#include <QFile>
#include <QLineEdit>
#include <QPrinter>
#include <QSignalSpy>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

using namespace TradeTest;

// The item-line toolbar on its own, above a grid over ItemsQuery showing the lines of order
// 100 (status "Pågående"), in the grid's order (mark, product code):
//   row 0  mark A  1001  price 10.4  count 2.6  cost 5   no text, no unit
//   row 1  mark A  1002  price 99.2  count 1    discount 10, price locked, text "Min tekst"
//   row 2  mark B  1001  price 10.4  count 3    discount 12.5
//   row 3  mark B  2001  price 20.5  count 2.5  colour 4
class TestItemsFrame : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void cutAndPasteBack();
    void cutAnsweredNo();
    void copyOverCutLines_data();
    void copyOverCutLines();
    void oneLineThenAllAppended();
    void emptyClipFile_data();
    void emptyClipFile();
    void zeroPricesLeaveLockedLines();
    void zeroPricesAnsweredNo();
    void sameDiscount();
    void pricesRoundedUp();
    void refreshFromRegister();
    void refreshOneLineFromRegister();
    void merge_data();
    void merge();
    void sumsTheOpenDocument();
    void withoutDocumentOnlyReads();
    void deleteLine_data();
    void deleteLine();
    void lineColour_data();
    void lineColour();
    void listToClipboard_data();
    void listToClipboard();
    void ownLinesOnly();
    void readOnlyLinesStay();
    void readOnlyLinesOnEveryHost_data();
    void readOnlyLinesOnEveryHost();
    void quickEntryRefusesReadOnlyLines();
    void buttonsOfEachHost_data();
    void buttonsOfEachHost();
    void laterWindows_data();
    void laterWindows();
    void productRegisterButtons();
    void printsItemTransactions();
    void quickEntryFromTheToolbar();
    void everyButtonNamesItsCommand();

private:
    // Ids are kept in insertion order, which equals the grid's order by mark and code, so line(2)
    // is the second 1001 line in mark B.
    int line(int row) const { return m_lines.at(row); }
    void selectRow(int row);
    void click(QToolButton *button);
    QVariant column(int lineId, const QString &name);
    int lineCount();
    QStringList clipFileLines();
    QString linesSnapshot();

    std::unique_ptr<DataModuleFixture> f;
    TDatabaseModule *m = nullptr;
    std::unique_ptr<QWidget> host;
    TItemsButtonsFram *frame = nullptr;
    QTableView *grid = nullptr;
    DatasetModel *model = nullptr;
    QList<int> m_lines;
};

void TestItemsFrame::init()
{
    f = std::make_unique<DataModuleFixture>();
    QVERIFY2(f->isValid(), qPrintable(f->error()));
    m = f->module();
    // Clip file left over from another test would change how copy, paste and empty behave.
    QFile::remove(ItemsClipFilePath());

    insertRow(*f, QStringLiteral("orders"),
              {{QStringLiteral("id"), 100},
               {QStringLiteral("ordernumber"), 6000},
               {QStringLiteral("status"), QStringLiteral("Pågående")},
               {QStringLiteral("object_tag"), 0},
               {QStringLiteral("pricelock"), 0}});
    const QString order = QStringLiteral("orderid");
    // Of the six numbers, the first three are price, count and discount and the fifth is cost.
    // rec_lock 1 marks the price-locked line, and user 1 owns all four lines, which ownLinesOnly
    // sets against a line of user 2.
    m_lines = {
            insertLine(*f, order, 100, {10.4, 2.6, 0, 0, 5, 0},
                       {{"productcode", "1001"}, {"mark", "A"}, {"user", 1}}),
            insertLine(*f, order, 100, {99.2, 1, 10, 0, 50, 0},
                       {{"productcode", "1002"},
                        {"mark", "A"},
                        {"producttext", "Min tekst"},
                        {"piece", "M"},
                        {"rec_lock", 1},
                        {"user", 1}}),
            insertLine(*f, order, 100, {10.4, 3, 12.5, 0, 5, 0},
                       {{"productcode", "1001"}, {"mark", "B"}, {"user", 1}}),
            insertLine(*f, order, 100, {20.5, 2.5, 0, 0, 30, 0},
                       {{"productcode", "2001"},
                        {"mark", "B"},
                        {"producttext", "x"},
                        {"piece", "STK"},
                        {"user_favorite", 4},
                        {"user", 1}}),
    };
    openOn(m, m->OrderTable, 100);
    CurrentOrderId = 100;
    m->OpenDocumentItems(QStringLiteral("order"), 100);
    // A failed check here stops init, so no test runs on a wrong set of lines.
    QCOMPARE(m->ItemsQuery->recordCount(), 4);

    host = std::make_unique<QWidget>();
    auto *layout = new QVBoxLayout(host.get());
    frame = new TItemsButtonsFram(host.get());
    grid = new QTableView(host.get());
    model = new DatasetModel(m->ItemsQuery, grid);
    // Column 1 is the count and column 2 the price; the tests read model->index(0, 1) and index(0,
    // 2) by these positions.
    model->setColumns({QStringLiteral("productcode"), QStringLiteral("itemcount"),
                       QStringLiteral("price"), QStringLiteral("mark")});
    grid->setModel(model);
    layout->addWidget(frame);
    layout->addWidget(grid);
    // The order host is the default; tests that need other buttons attach again with their host.
    frame->attach(grid, ItemsFrameHost::Order);
    host->resize(1400, 500);
    host->show();
    selectRow(0);
}

void TestItemsFrame::cleanup()
{
    // productRegisterButtons leaves the product list and its pick mode behind, and quick entry
    // leaves ItemsAddMode at 1.
    delete ProductListForm;
    ProductPickMode = false;
    host.reset();
    frame = nullptr;
    grid = nullptr;
    model = nullptr;
    m = nullptr;
    f.reset();
    QFile::remove(ItemsClipFilePath());
    ItemsAddMode = 0;
}

void TestItemsFrame::selectRow(int row)
{
    grid->setCurrentIndex(model->index(row, 0));
}

void TestItemsFrame::click(QToolButton *button)
{
    // Fails when the attached host hides the button, so no test can pass by clicking a command its
    // host does not offer.
    QVERIFY(button->isVisibleTo(host.get()));
    QTest::mouseClick(button, Qt::LeftButton);
}

QVariant TestItemsFrame::column(int lineId, const QString &name)
{
    return value(*f, QStringLiteral("items"), lineId, name);
}

int TestItemsFrame::lineCount()
{
    return f->scalar(QStringLiteral("SELECT COUNT(*) FROM items WHERE orderid=100")).toInt();
}

// Reads the clip file as Latin-1 and splits it on CRLF after dropping one trailing CRLF.
// "a\r\nb\r\n" gives {"a", "b"}, and an empty or missing file gives an empty list.
QStringList TestItemsFrame::clipFileLines()
{
    QString text = QString::fromLatin1(fileBytes(ItemsClipFilePath()));
    if (text.endsWith(QLatin1String("\r\n")))
        text.chop(2);
    return text.isEmpty() ? QStringList() : text.split(QStringLiteral("\r\n"));
}

// After a yes, the cut empties the order, writes four lines with semicolon fields and comma
// decimals, and sets ItemsCutToClipFile. Paste brings the four lines back and clears the flag,
// counts summing to 2.6 + 1 + 3 + 2.5 = 9.1. Each command emits linesChanged once, giving 2.
void TestItemsFrame::cutAndPasteBack()
{
    QSignalSpy changed(frame, &TItemsButtonsFram::linesChanged);
    f->prompt().yesNoAnswers = {true};
    click(frame->KlippKnapp);
    QCOMPARE(f->prompt().questions, QStringList {"Vil du klippe ut alle varelinjene?"});
    QCOMPARE(lineCount(), 0);
    QVERIFY(ItemsCutToClipFile);
    const QStringList cut = clipFileLines();
    QCOMPARE(cut.size(), 4);
    QVERIFY2(cut.at(0).startsWith(QLatin1String("1001;;10,4;2,6;")), qPrintable(cut.join("|")));
    QVERIFY(cut.at(1).startsWith(QLatin1String("1002;Min tekst;99,2;1;M;10;A;")));

    click(frame->LimKnapp);
    QCOMPARE(lineCount(), 4);
    QVERIFY(!ItemsCutToClipFile);
    QCOMPARE(m->ItemsQuery->recordCount(), 4);
    QCOMPARE(f->scalar("SELECT SUM(itemcount) FROM items WHERE orderid=100").toDouble(), 9.1);
    QCOMPARE(changed.count(), 2);
    QVERIFY2(f->prompt().messages.isEmpty(), qPrintable(f->prompt().messages.join('\n')));
}

void TestItemsFrame::cutAnsweredNo()
{
    QSignalSpy changed(frame, &TItemsButtonsFram::linesChanged);
    click(frame->KlippKnapp); // the question's default is no
    QCOMPARE(lineCount(), 4);
    QVERIFY(!QFile::exists(ItemsClipFilePath()));
    QVERIFY(!ItemsCutToClipFile);
    QCOMPARE(changed.count(), 0);
}

void TestItemsFrame::copyOverCutLines_data()
{
    QTest::addColumn<bool>("cutFirst");
    QTest::addColumn<QList<bool>>("answers");
    QTest::addColumn<int>("questions");
    QTest::addColumn<int>("linesInFile");
    QTest::addColumn<bool>("stillCut");
    QTest::newRow("nothing cut: no question") << false << QList<bool> {} << 0 << 1 << false;
    QTest::newRow("cut lines kept") << true << QList<bool> {false} << 1 << 4 << true;
    QTest::newRow("cut lines replaced") << true << QList<bool> {true} << 1 << 1 << false;
}

// Copying one line over lines that were cut asks first. No keeps the four cut lines and the flag,
// yes replaces them with the current line; without cut lines the copy writes the one line without
// asking.
void TestItemsFrame::copyOverCutLines()
{
    QFETCH(bool, cutFirst);
    QFETCH(QList<bool>, answers);
    QFETCH(int, questions);
    QFETCH(int, linesInFile);
    QFETCH(bool, stillCut);
    if (cutFirst) {
        // Lines cut from another document; this one still has its lines.
        QVERIFY(m->CopyItemsToClipFile(true, false));
        ItemsCutToClipFile = true;
    }
    selectRow(3);
    f->prompt().yesNoAnswers = answers;
    click(frame->Kopiknapp);
    QCOMPARE(f->prompt().questions.size(), questions);
    if (questions > 0)
        QCOMPARE(f->prompt().questions.first(),
                 QStringLiteral("Det er utklipp av mange varelinjer i utklippsfilen, vil du slette "
                                "alt og kopiere denne varelinjen?"));
    const QStringList lines = clipFileLines();
    QCOMPARE(lines.size(), linesInFile);
    if (linesInFile == 1)
        QVERIFY(lines.first().startsWith(QLatin1String("2001;x;20,5;2,5;STK;")));
    QCOMPARE(ItemsCutToClipFile, stillCut);
    QCOMPARE(lineCount(), 4);
}

// SpeedButton4 copies the current line and SpeedButton3 appends all four, giving five lines with
// 1002 first. Neither asks, and both leave the grid and the query on row 1.
void TestItemsFrame::oneLineThenAllAppended()
{
    selectRow(1);
    click(frame->SpeedButton4);
    click(frame->SpeedButton3);
    const QStringList lines = clipFileLines();
    QCOMPARE(lines.size(), 5);
    QVERIFY(lines.at(0).startsWith(QLatin1String("1002;")));
    QVERIFY(lines.at(1).startsWith(QLatin1String("1001;")));
    QVERIFY(lines.at(4).startsWith(QLatin1String("2001;")));
    // The grid stays on the line it was on.
    QCOMPARE(grid->currentIndex().row(), 1);
    QCOMPARE(m->ItemsQuery->currentRow(), 1);
    QVERIFY(f->prompt().questions.isEmpty());
}

void TestItemsFrame::emptyClipFile_data()
{
    QTest::addColumn<bool>("cut");
    QTest::addColumn<QList<bool>>("answers");
    QTest::addColumn<int>("questions");
    QTest::addColumn<bool>("fileLeft");
    QTest::newRow("no cut: deleted without asking") << false << QList<bool> {} << 0 << false;
    QTest::newRow("cut lines kept") << true << QList<bool> {false} << 1 << true;
    QTest::newRow("cut lines deleted") << true << QList<bool> {true} << 1 << false;
}

// Emptying the clip file asks only when it holds cut lines. A no keeps both the file and the cut
// flag, so the flag always matches the file's presence here.
void TestItemsFrame::emptyClipFile()
{
    QFETCH(bool, cut);
    QFETCH(QList<bool>, answers);
    QFETCH(int, questions);
    QFETCH(bool, fileLeft);
    QVERIFY(m->CopyItemsToClipFile(true, false));
    ItemsCutToClipFile = cut;
    f->prompt().yesNoAnswers = answers;
    click(frame->SpeedButton5);
    QCOMPARE(f->prompt().questions.size(), questions);
    if (questions > 0)
        QCOMPARE(f->prompt().questions.first(),
                 QStringLiteral("Vil du slette alt innhold i utklippsfilen?"));
    QCOMPARE(QFile::exists(ItemsClipFilePath()), fileLeft);
    QCOMPARE(ItemsCutToClipFile, fileLeft);
}

// A yes sets price and sum to 0 on every line but the price-locked one, and linesChanged is
// emitted once.
void TestItemsFrame::zeroPricesLeaveLockedLines()
{
    QSignalSpy changed(frame, &TItemsButtonsFram::linesChanged);
    f->prompt().yesNoAnswers = {true};
    click(frame->SpeedButton13);
    QCOMPARE(f->prompt().questions,
             QStringList {"Vil du sette utprisen til 0,- på alle varelinjer?"});
    for (int row : {0, 2, 3}) {
        QCOMPARE(column(line(row), "price").toDouble(), 0.0);
        QCOMPARE(column(line(row), "sum").toDouble(), 0.0);
    }
    QCOMPARE(column(line(1), "price").toDouble(), 99.2);
    QCOMPARE(column(line(1), "sum").toDouble(), 0.0); // untouched, as inserted
    QCOMPARE(changed.count(), 1);
}

// With no answer queued the question is still asked once, and its default leaves every price as it
// was.
void TestItemsFrame::zeroPricesAnsweredNo()
{
    click(frame->SpeedButton13);
    QCOMPARE(f->prompt().questions.size(), 1);
    QCOMPARE(column(line(0), "price").toDouble(), 10.4);
    QCOMPARE(column(line(3), "price").toDouble(), 20.5);
}

void TestItemsFrame::sameDiscount()
{
    selectRow(2);
    click(frame->SpeedButton7); // the question's default is yes
    QCOMPARE(f->prompt().questions, QStringList {"Sett 12.5% rabatt på alle varelinjer?"});
    QCOMPARE(column(line(0), "discount").toDouble(), 12.5);
    QCOMPARE(column(line(3), "discount").toDouble(), 12.5);
    QCOMPARE(column(line(1), "discount").toDouble(), 10.0); // price locked
    QVERIFY(qFuzzyCompare(column(line(0), "sum").toDouble(), (10.4 - 1.3) * 2.6));
}

// Prices round up to whole numbers, 10.4 to 11 and 20.5 to 21, and the sum follows: 21 × 2.5 =
// 52.5. The locked price of 99.2 stays.
void TestItemsFrame::pricesRoundedUp()
{
    click(frame->SpeedButton8);
    QCOMPARE(f->prompt().questions, QStringList {"Rund opp utpriser på alle varelinjer?"});
    QCOMPARE(column(line(0), "price").toDouble(), 11.0);
    QCOMPARE(column(line(2), "price").toDouble(), 11.0);
    QCOMPARE(column(line(3), "price").toDouble(), 21.0);
    QCOMPARE(column(line(1), "price").toDouble(), 99.2);
    QCOMPARE(column(line(3), "sum").toDouble(), 52.5);
}

void TestItemsFrame::refreshFromRegister()
{
    // A line whose code no product has, with a quote in it: left as it is.
    const int unknown = insertLine(*f, QStringLiteral("orderid"), 100, {7, 1, 0, 0, 3, 0},
                                   {{"productcode", "10'01"}, {"mark", "C"}, {"user", 1}});
    // Reopened so the query holds the added line too.
    m->ReopenItemsQuery();
    f->prompt().yesNoAnswers = {true};
    click(frame->SpeedButton10);
    QCOMPARE(f->prompt().questions, QStringList {"Vil du oppdatere pris på alle varelinjer?"});

    // 1001 in the register: price 11, real cost 6.86, weight 0.095.
    QCOMPARE(column(line(0), "price").toDouble(), 11.0);
    QCOMPARE(column(line(0), "cost").toDouble(), 6.86);
    QCOMPARE(column(line(0), "weight").toDouble(), 0.095);
    QCOMPARE(column(line(0), "EAN").toString(), QStringLiteral("7033810100151"));
    QCOMPARE(column(line(0), "from_pos").toString(), QStringLiteral("PFSP3G15"));
    QCOMPARE(column(line(0), "producttext").toString(),
             QStringLiteral("Installasjonskabel PFSP 3G1,5 mm²"));
    QCOMPARE(column(line(0), "piece").toString(), QStringLiteral("MTR"));
    QVERIFY(qFuzzyCompare(column(line(0), "sum").toDouble(), 11 * 2.6));
    QVERIFY(qFuzzyCompare(column(line(0), "sumcost").toDouble(), 6.86 * 2.6));
    // 1002, price locked: the price, the text and the unit stay; the rest is refreshed.
    QCOMPARE(column(line(1), "price").toDouble(), 99.2);
    QCOMPARE(column(line(1), "cost").toDouble(), 9.94);
    QCOMPARE(column(line(1), "EAN").toString(), QStringLiteral("7033810100229"));
    QCOMPARE(column(line(1), "producttext").toString(), QStringLiteral("Min tekst"));
    QCOMPARE(column(line(1), "piece").toString(), QStringLiteral("M"));
    // The line shown in the grid carries the new values too.
    QCOMPARE(model->index(0, 2).data().toDouble(), 11.0);

    QCOMPARE(column(unknown, "price").toDouble(), 7.0);
    QCOMPARE(column(unknown, "cost").toDouble(), 3.0);
    QVERIFY2(!f->logTexts().join('\n').contains(QLatin1String("SQL ERROR")),
             qPrintable(f->logTexts().join('\n')));
}

// The item-line menu's "Oppdater varelinje fra vareregisteret": the current line only, no
// question.
void TestItemsFrame::refreshOneLineFromRegister()
{
    QVERIFY(m->ItemsQuery->gotoBookmark(line(1)));
    QVERIFY(ItemLineCommands::updateLineFromRegister(m));
    QVERIFY(f->prompt().questions.isEmpty());
    QCOMPARE(column(line(1), "price").toDouble(), 99.2);
    QCOMPARE(column(line(1), "cost").toDouble(), 9.94);
    QVERIFY(qFuzzyCompare(column(line(1), "sumcost").toDouble(), 9.94));
    QCOMPARE(column(line(0), "cost").toDouble(), 5.0);
    QCOMPARE(m->ItemsQuery->bookmark().toInt(), line(1));
}

void TestItemsFrame::merge_data()
{
    QTest::addColumn<bool>("withinSection");
    QTest::addColumn<int>("lines");
    QTest::addColumn<int>("lines1001");
    // The two 1001 lines lie in sections A and B.
    QTest::newRow("only within a section") << true << 4 << 2;
    QTest::newRow("across sections") << false << 3 << 1;
}

// The two 1001 lines lie in sections A and B. Answering yes keeps them apart, leaving four lines;
// no merges them into one line, leaving three. Their total count is 2.6 + 3 = 5.6 either way, and
// the query is read again to match.
void TestItemsFrame::merge()
{
    QFETCH(bool, withinSection);
    QFETCH(int, lines);
    QFETCH(int, lines1001);
    f->prompt().yesNoAnswers = {withinSection};
    click(frame->SpeedButton9);
    QCOMPARE(f->prompt().questions,
             QStringList {"Slå sammen varelinjer bare innenfor samme avsnitt?"});
    QCOMPARE(lineCount(), lines);
    QCOMPARE(f->scalar("SELECT COUNT(*) FROM items WHERE orderid=100 AND productcode='1001'")
                     .toInt(),
             lines1001);
    QVERIFY(qFuzzyCompare(f->scalar("SELECT SUM(itemcount) FROM items WHERE orderid=100 AND "
                                    "productcode='1001'")
                                  .toDouble(),
                          5.6));
    QCOMPARE(m->ItemsQuery->recordCount(), lines);
}

void TestItemsFrame::sumsTheOpenDocument()
{
    click(frame->OppdaterKnapp);
    // 10.4 × 2.6 + (99.2 − 9.92) × 1 + (10.4 − 1.3) × 3 + 20.5 × 2.5
    const double total = 27.04 + 89.28 + 27.3 + 51.25;
    QVERIFY(qFuzzyCompare(
            value(*f, QStringLiteral("orders"), 100, QStringLiteral("ordertotal")).toDouble(),
            total));
    QVERIFY(qFuzzyCompare(column(line(3), "sum").toDouble(), 51.25));
    QCOMPARE(m->ItemsQuery->recordCount(), 4);
}

// With no document current the button only reads the lines again: the count of 7 written behind
// the grid shows in column 1, while the order total and line sums keep their inserted 0.
void TestItemsFrame::withoutDocumentOnlyReads()
{
    CurrentOrderId = 0;
    f->exec(QStringLiteral("UPDATE items SET itemcount=7 WHERE id=%1").arg(line(0)));
    click(frame->OppdaterKnapp);
    QCOMPARE(value(*f, QStringLiteral("orders"), 100, QStringLiteral("ordertotal")).toDouble(),
             0.0);
    QCOMPARE(column(line(0), "sum").toDouble(), 0.0);
    // The lines were read again.
    QCOMPARE(model->index(0, 1).data().toDouble(), 7.0);
}

void TestItemsFrame::deleteLine_data()
{
    QTest::addColumn<bool>("answer");
    QTest::newRow("yes") << true;
    QTest::newRow("no") << false;
}

// Deleting asks about the current line, row 3. A yes removes that line alone; its id then reads as
// null.
void TestItemsFrame::deleteLine()
{
    QFETCH(bool, answer);
    selectRow(3);
    f->prompt().yesNoAnswers = {answer};
    click(frame->SletteKnapp);
    QCOMPARE(f->prompt().questions, QStringList {"Slette denne varelinjen?"});
    QCOMPARE(lineCount(), answer ? 3 : 4);
    QCOMPARE(column(line(3), "id").isNull(), answer);
    QCOMPARE(column(line(0), "id").toInt(), line(0));
}

void TestItemsFrame::lineColour_data()
{
    QTest::addColumn<int>("before");
    QTest::addColumn<int>("after");
    QTest::newRow("0 to 1") << 0 << 1;
    QTest::newRow("3 to 4") << 3 << 4;
    QTest::newRow("4 back to 0") << 4 << 0;
    QTest::newRow("unknown to 0") << 9 << 0;
}

// The colour button steps the current line's colour from 0 to 4 and back to 0, and a value outside
// that range also becomes 0. The refresh lets the query see the value written behind it, and row 3
// keeps its 4.
void TestItemsFrame::lineColour()
{
    QFETCH(int, before);
    QFETCH(int, after);
    f->exec(QStringLiteral("UPDATE items SET user_favorite=%1 WHERE id=%2")
                    .arg(before)
                    .arg(line(2)));
    m->ItemsQuery->refresh();
    selectRow(2);
    click(frame->Colorimage);
    QCOMPARE(column(line(2), "user_favorite").toInt(), after);
    QCOMPARE(column(line(3), "user_favorite").toInt(), 4);
}

void TestItemsFrame::listToClipboard_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("text");
    // Counts rounded to whole numbers, a half to the even one: 2.6 → 3, 2.5 → 2.
    QTest::newRow("Ahlsell") << "SpeedButton14"
                             << "1001\t3\n1002\t1\n1001\t3\n2001\t2";
    QTest::newRow("Itegra") << "SpeedButton11"
                            << "1001 3\n1002 1\n1001 3\n2001 2";
}

// The two list buttons, named by object name, copy the code and the rounded count of every line,
// tab- or space-separated and one line per row with no trailing newline. The current row stays on
// 2 afterwards.
void TestItemsFrame::listToClipboard()
{
    QFETCH(QString, button);
    QFETCH(QString, text);
    QGuiApplication::clipboard()->clear();
    selectRow(2);
    click(frame->findChild<QToolButton *>(button));
    QCOMPARE(QGuiApplication::clipboard()->text(), text);
    QCOMPARE(m->ItemsQuery->currentRow(), 2);
}

// The cMine box is offered on the item-transactions host, hence the attach. Each click toggles
// ItemsOwnOnly and reads the lines again, so the line of user 2 disappears (5 to 4) and returns.
void TestItemsFrame::ownLinesOnly()
{
    insertLine(*f, QStringLiteral("orderid"), 100, {1, 1, 0, 0, 0, 0},
               {{"productcode", "5001"}, {"mark", "C"}, {"user", 2}});
    m->ReopenItemsQuery();
    QCOMPARE(model->rowCount(), 5);
    frame->attach(grid, ItemsFrameHost::ItemTransactions);
    QTest::mouseClick(frame->cMine, Qt::LeftButton);
    QVERIFY(ItemsOwnOnly);
    QCOMPARE(m->ItemsQuery->recordCount(), 4);
    QTest::mouseClick(frame->cMine, Qt::LeftButton);
    QVERIFY(!ItemsOwnOnly);
    QCOMPARE(m->ItemsQuery->recordCount(), 5);
}

// A query set read-only gives the refusal message, and the yes answer does not let the prices
// change.
void TestItemsFrame::readOnlyLinesStay()
{
    m->ItemsQuery->setReadOnly(true);
    f->prompt().yesNoAnswers = {true};
    click(frame->SpeedButton13);
    QCOMPARE(f->prompt().messages,
             QStringList {"Varelinjene er skrivebeskyttet og kan ikke endres."});
    QCOMPARE(column(line(0), "price").toDouble(), 10.4);
}

QString TestItemsFrame::linesSnapshot()
{
    // One string holds the count and each line's fields in id order, "0:" when no lines are left,
    // so any insert, delete or changed field shows up in the comparison.
    return f->scalar(QStringLiteral(
                             "SELECT CONCAT(COUNT(*), ':', IFNULL(GROUP_CONCAT(CONCAT_WS(',', id, "
                             "productcode, price, itemcount, discount, user_favorite, mark) "
                             "ORDER BY id SEPARATOR '|'), '')) FROM items WHERE orderid=100"))
            .toString();
}

// Read-only lines are those of an invoiced order, whichever window shows them, and those a
// host's grid shows read-only (for instance for a user without write right on them).
void TestItemsFrame::readOnlyLinesOnEveryHost_data()
{
    QTest::addColumn<bool>("invoiced");
    QTest::newRow("invoiced order") << true;
    QTest::newRow("grid shown read-only") << false;
}

void TestItemsFrame::readOnlyLinesOnEveryHost()
{
    QFETCH(bool, invoiced);
    // The status is written behind the opened order, so a refusal here shows that the status is
    // read again at the click.
    if (invoiced)
        QVERIFY(f->exec(QStringLiteral("UPDATE orders SET status='Faktura' WHERE id=100")));
    else
        grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Something in the clip file, so that pasting would add lines.
    f->prompt().yesNoAnswers = {true};
    // Copies every line, so an unrefused paste would add four lines.
    click(frame->SpeedButton3);
    const QString before = linesSnapshot();
    // An order invoiced on another workstation since its lines were read is named as such.
    const QString refusal = invoiced
            ? QStringLiteral("Ordren er fakturert på en annen arbeidsstasjon, og varelinjene kan "
                             "ikke endres lenger. Endringen ble ikke lagret.")
            : QStringLiteral("Varelinjene er skrivebeskyttet og kan ikke endres.");
    const QList<ItemsFrameHost> hosts = {ItemsFrameHost::Offer,
                                         ItemsFrameHost::Order,
                                         ItemsFrameHost::PO,
                                         ItemsFrameHost::Invoice,
                                         ItemsFrameHost::Shop,
                                         ItemsFrameHost::ProjectWithdrawal,
                                         ItemsFrameHost::ItemTransactions};
    // Every command that writes lines is tried on each host that shows it.
    const QList<QToolButton *> changing = {
            frame->SletteKnapp,   frame->KlippKnapp,   frame->LimKnapp,     frame->SpeedButton2,
            frame->SpeedButton13, frame->SpeedButton7, frame->SpeedButton8, frame->SpeedButton10,
            frame->SpeedButton9,  frame->Colorimage};
    // A window a command should not have opened is closed again and noted.
    QStringList opened;
    // A dialog opened by a command would block the click. Polling every 10 ms closes it and
    // records its name, so the test fails instead of hanging.
    QTimer closer;
    closer.setInterval(10);
    connect(&closer, &QTimer::timeout, [&opened] {
        if (QWidget *modal = QApplication::activeModalWidget()) {
            opened << modal->objectName();
            modal->close();
        }
    });
    for (ItemsFrameHost host : hosts) {
        frame->attach(grid, host);
        for (QToolButton *button : changing) {
            // Hosts hide some commands; the cash register hides the paste, for example.
            if (!button->isVisibleTo(this->host.get()))
                continue;
            const QString row =
                    QStringLiteral("host %1, %2").arg(int(host)).arg(button->objectName());
            // Three yes answers are queued, so any question is answered yes and only the read-only
            // check can stop a change.
            f->prompt().yesNoAnswers = {true, true, true};
            f->prompt().messages.clear();
            selectRow(1);
            closer.start();
            QTest::mouseClick(button, Qt::LeftButton);
            closer.stop();
            QVERIFY2(opened.isEmpty(), qPrintable(row));
            QVERIFY2(f->prompt().messages == QStringList {refusal},
                     qPrintable(row + QStringLiteral(": ") + f->prompt().messages.join('|')));
            QVERIFY2(linesSnapshot() == before, qPrintable(row));
        }
    }
}

// Both quick entry paths, a code with its count and a scanned EAN, are refused on an invoiced
// order with the same message each time and leave the lines untouched. The product list is opened
// so the code and EAN would otherwise be found.
void TestItemsFrame::quickEntryRefusesReadOnlyLines()
{
    QVERIFY(f->exec(QStringLiteral("UPDATE orders SET status='Faktura' WHERE id=100")));
    const QString before = linesSnapshot();
    m->TableOpen(m->ProductTable, false, false);
    ItemsAddMode = 1;
    QCOMPARE(ItemsAddEnterCount(m, QStringLiteral("2002"), QStringLiteral("2"), QString()),
             ItemsAddStep::Refused);
    QCOMPARE(ItemsAddEnterNumber(m, QStringLiteral("7042101900295"), true, QString()),
             ItemsAddStep::Refused);
    QCOMPARE(f->prompt().messages,
             QStringList(2,
                         QStringLiteral("Ordren er fakturert på en annen arbeidsstasjon, og "
                                        "varelinjene kan ikke endres lenger. Endringen ble "
                                        "ikke lagret.")));
    QCOMPARE(linesSnapshot(), before);
}

void TestItemsFrame::buttonsOfEachHost_data()
{
    QTest::addColumn<int>("host");
    QTest::addColumn<QStringList>("hidden");
    const QStringList hiddenByDefault = {"SumItemsButton", "PrintItemsButton", "cMine"};
    QTest::newRow("order") << int(ItemsFrameHost::Order) << hiddenByDefault;
    QTest::newRow("invoice") << int(ItemsFrameHost::Invoice) << hiddenByDefault;
    QTest::newRow("item transactions") << int(ItemsFrameHost::ItemTransactions) << QStringList();
    QTest::newRow("project withdrawal")
            << int(ItemsFrameHost::ProjectWithdrawal) << QStringList {"cMine"};
    QTest::newRow("cash register")
            << int(ItemsFrameHost::Shop)
            << (hiddenByDefault +
                QStringList {"SpeedButton8", "SpeedButton10", "OppdaterKnapp", "LimKnapp",
                             "Kopiknapp", "CalPlusButton", "CalButton", "SpeedButton6",
                             "SpeedButton3", "SpeedButton4", "SpeedButton5"});
}

// Compares the named direct children of the toolbar that the chosen host hides with the expected
// list, and checks that the number of tool buttons is 27 whichever host is attached.
void TestItemsFrame::buttonsOfEachHost()
{
    QFETCH(int, host);
    QFETCH(QStringList, hidden);
    // From another host first: attaching sets every button afresh.
    frame->attach(grid, ItemsFrameHost::Shop);
    frame->attach(grid, ItemsFrameHost(host));
    QStringList shownHidden;
    for (QWidget *w : frame->findChildren<QWidget *>()) {
        if (w->objectName().isEmpty() || w->parentWidget() != frame)
            continue;
        if (w->isHidden())
            shownHidden << w->objectName();
    }
    shownHidden.sort();
    hidden.sort();
    QCOMPARE(shownHidden, hidden);
    QCOMPARE(frame->findChildren<QToolButton *>().size(), 27);
}

void TestItemsFrame::laterWindows_data()
{
    QTest::addColumn<QString>("button");
    for (const char *name : {"NewButton"})
        QTest::newRow(name) << QString::fromLatin1(name);
}

void TestItemsFrame::laterWindows()
{
    QFETCH(QString, button);
    frame->attach(grid, ItemsFrameHost::ItemTransactions);
    // The command gives the not-available message and adds no line.
    click(frame->findChild<QToolButton *>(button));
    QCOMPARE(f->prompt().messages, QStringList {Prompt::notAvailableYetText()});
    QCOMPARE(lineCount(), 4);
}

// "Vareregister" picks into the document; "Hopp til vareregisteret" shows the line's product.
void TestItemsFrame::productRegisterButtons()
{
    // On this host SpeedButton1 opens the product list in pick mode with its lines grid shown, and
    // closing it ends pick mode. SpeedButton15 then shows the product of the current line, 1001 on
    // row 0.
    frame->attach(grid, ItemsFrameHost::ItemTransactions);
    click(frame->SpeedButton1);
    QVERIFY(ProductListForm && ProductListForm->isVisible());
    QVERIFY(ProductPickMode);
    QVERIFY(ProductListForm->Itemsgrid->isVisible());
    ProductListForm->close();
    QVERIFY(!ProductPickMode);
    selectRow(0);
    const QString code = m->ItemsQuery->fieldByName(QStringLiteral("productcode")).asString();
    click(frame->SpeedButton15);
    QVERIFY(ProductListForm->isVisible());
    QCOMPARE(m->ProductTable->fieldByName(QStringLiteral("productcode")).asString(), code);
    QVERIFY(f->prompt().messages.isEmpty());
}

namespace {

// The printer of the test: it keeps each copy it is handed.
class KeepingSpooler : public PrintSpooler
{
public:
    // Each copy handed to the spooler, and the printer's document name of the last one.
    QList<PrintRecording> copies;
    QString title;
    // Returns true without showing anything, so printing goes on with no printer dialog.
    bool selectPrinter(QPrinter &, const QString &) override { return true; }
    bool spool(QPrinter &printer, const PrintRecording &copy) override
    {
        title = printer.docName();
        copies << copy;
        return true;
    }
};

} // namespace

void TestItemsFrame::printsItemTransactions()
{
    KeepingSpooler spooler;
    // The spooler is a local, so it is unset right after the click and no later print reaches it.
    PrintEngine::setSpooler(&spooler);
    RegWriteInt(QStringLiteral("Skriver_VisDialog"), 1);
    // The three print flags are set on, and the print is expected to leave all three off again.
    PrintItemPrice = true;
    PrintCost = true;
    OrderNoPriceNoPrint = true;
    // Limits the printed lines to order 100.
    ItemsWhere = QStringLiteral("orderid=100");
    frame->attach(grid, ItemsFrameHost::ItemTransactions);
    click(frame->findChild<QToolButton *>(QStringLiteral("PrintItemsButton")));
    PrintEngine::setSpooler(nullptr);
    QVERIFY(f->prompt().messages.isEmpty());
    QCOMPARE(spooler.copies.size(), 1);
    QCOMPARE(spooler.title, QStringLiteral("Varetransaksjoner"));
    const QStringList texts = spooler.copies.first().texts();
    QVERIFY(texts.contains(QStringLiteral("Varetransaksjoner")));
    // 1001 appears once for each of its two lines.
    QCOMPARE(texts.count(QStringLiteral("1001")), 2);
    QVERIFY(texts.contains(QStringLiteral("Min tekst")));
    QVERIFY(!PrintItemPrice && !PrintCost && !OrderNoPriceNoPrint);
}

// SpeedButton2 opens quick entry in mode 1. Code 2002 with count 2 adds a fifth line and "00"
// closes the window; the toolbar then emits linesChanged once and the query holds five lines.
void TestItemsFrame::quickEntryFromTheToolbar()
{
    QSignalSpy changed(frame, &TItemsButtonsFram::linesChanged);
    int mode = -1;
    // Set before the click, since the entry window is modal.
    runOnNextModal([&](QWidget *modal) {
        auto *form = qobject_cast<TItemsAddForm *>(modal);
        QVERIFY(form);
        mode = ItemsAddMode;
        form->Edit2->setText(QStringLiteral("2002"));
        QTest::keyClick(form->Edit2, Qt::Key_Return);
        form->Edit1->setText(QStringLiteral("2"));
        QTest::keyClick(form->Edit1, Qt::Key_Return);
        form->Edit2->setText(QStringLiteral("00"));
        QTest::keyClick(form->Edit2, Qt::Key_Return);
    });
    click(frame->SpeedButton2);
    QCOMPARE(mode, 1);
    QCOMPARE(lineCount(), 5);
    QCOMPARE(f->scalar("SELECT itemcount FROM items WHERE orderid=100 AND productcode='2002'")
                     .toDouble(),
             2.0);
    QCOMPARE(changed.count(), 1);
    QCOMPARE(m->ItemsQuery->recordCount(), 5);
}

// A glyph such as "a" or "0,-" says little: every button has its hint, shown also while the
// card is not the active window, and a hovered button keeps its glyph in view.
void TestItemsFrame::everyButtonNamesItsCommand()
{
    const QList<QToolButton *> buttons = frame->findChildren<QToolButton *>();
    QCOMPARE(buttons.size(), 27);
    for (QToolButton *b : buttons) {
        QVERIFY2(!b->toolTip().isEmpty(), qPrintable(b->objectName()));
        // Hints show even while the card is not the active window.
        QVERIFY2(b->testAttribute(Qt::WA_AlwaysShowToolTips), qPrintable(b->objectName()));
        // The raised (hovered) button is drawn in the panel's colour, its glyph in the text
        // colour.
        QCOMPARE(b->palette().color(QPalette::Button), frame->palette().color(QPalette::Window));
        QVERIFY(b->palette().color(QPalette::ButtonText) != b->palette().color(QPalette::Button));
    }
    QCOMPARE(frame->SpeedButton15->toolTip(),
             QStringLiteral("Hopp til vareregisteret til denne varen"));
    QCOMPARE(frame->SpeedButton8->toolTip(),
             QStringLiteral("Rund opp utpriser på alle varelinjer"));
    QCOMPARE(frame->SpeedButton14->toolTip(),
             QStringLiteral("Kopier varelisten til utklippstavlen (Ahlsell TAB-separert format)"));
}

QTEST_MAIN(TestItemsFrame)
#include "tst_itemsframe.moc"
