/*
 * Tests the item print options frame (TIPFrame), whose check boxes are tied to setting keys in the
 * store and, for most entries of ItemPrintOptions(), to a global flag. Each test drives
 * LoadItemPrintOptions with a string of disabling codes, SaveItemPrintOptions, or the frame-less
 * LoadStoredItemPrintOptions. It then checks box ticks, enabled states, stored strings read back
 * through RegReadString, and the globals. Every test runs between init and cleanup, so it begins
 * with a new TempSettings and every global false.
 */
#include "TempSettings.h"

#include "core/SettingsStore.h"
#include "printing/ItemsPrintFrame.h"
#include "printing/PrintUnit.h"
#include "printing/ui/ItemsPrintFrame.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QtTest>

// The item print options frame: its boxes, the settings and option globals it keeps in step,
// the codes that disable boxes, and what a print without the frame reads.
class TestItemsPrintFrame : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void boxesInTheirPanels();
    void codesDisableBoxes_data();
    void codesDisableBoxes();
    void loadReadsTheSettings();
    void costKeptBetweenShowsNotRuns();
    void dayWeekConvertIsLeftAlone();
    void languageBoxOnlyFollowsTheSetting();
    void disabledTickStillCounts();
    void saveStoresEveryOption();
    void sharedByEveryWindow();
    void printWithoutTheFrame();

private:
    void setAllGlobals(bool value);
    std::unique_ptr<TempSettings> m_settings;
};

// A new TempSettings for each test and cleared globals give every assertion about a false global a
// known starting point.
void TestItemsPrintFrame::init()
{
    m_settings = std::make_unique<TempSettings>();
    setAllGlobals(false);
}

void TestItemsPrintFrame::cleanup()
{
    // Destroys this test's TempSettings before the next init makes another.
    m_settings.reset();
}

void TestItemsPrintFrame::setAllGlobals(bool value)
{
    // Entries with a null option pointer are skipped; they have a stored key but no global to set.
    for (const ItemPrintOption &o : ItemPrintOptions()) {
        if (o.option)
            *o.option = value;
    }
}

void TestItemsPrintFrame::boxesInTheirPanels()
{
    TIPFrame frame;
    QCOMPARE(frame.LinePanel->title(), QStringLiteral("Varelinjer:"));
    QCOMPARE(frame.DocumentPanel->title(), QStringLiteral("Dokument:"));
    QCOMPARE(frame.MarkPanel->title(), QStringLiteral("Avsnitt:"));
    // The three panels hold 13 + 7 + 3 = 23 boxes in all.
    QCOMPARE(frame.LinePanel->findChildren<QCheckBox *>().size(), 13);
    QCOMPARE(frame.DocumentPanel->findChildren<QCheckBox *>().size(), 7);
    QCOMPARE(frame.MarkPanel->findChildren<QCheckBox *>().size(), 3);
    QCOMPARE(frame.box(QStringLiteral("PrintCost"))->text(), QStringLiteral("Kostpriser"));
    QCOMPARE(frame.box(QStringLiteral("PrintCost"))->parent(), frame.DocumentPanel);
    // box() looks a box up by its setting key, not by its object name: the PrintMarkWeight box is
    // named cMarkWeight.
    QCOMPARE(frame.box(QStringLiteral("PrintMarkWeight"))->objectName(),
             QStringLiteral("cMarkWeight"));
    QCOMPARE(frame.box(QStringLiteral("PrintMarkWeight"))->parent(), frame.MarkPanel);
    QCOMPARE(frame.box(QStringLiteral("ItemPrintDate"))->parent(), frame.LinePanel);
    QCOMPARE(frame.box(QStringLiteral("UseTranselate"))->text(),
             QStringLiteral("Språkoversetting"));
}

void TestItemsPrintFrame::codesDisableBoxes_data()
{
    QTest::addColumn<QString>("codes");
    // Each codes string joins short codes that each start with '-'. The expected names follow box
    // index order, not code order: "-ptl-pp" yields cPrintPrice before cPrintTotalLine.
    QTest::addColumn<QStringList>("disabled");
    QTest::newRow("order print") << "" << QStringList();
    QTest::newRow("packing slip") << "-pp-ptl-pc-ms-mp"
                                  << QStringList {"cPrintPrice", "cPrintTotalLine", "cPrintCost",
                                                  "cMarkSum", "cMarkPrint"};
    QTest::newRow("purchase order") << "-npnp" << QStringList {"cNoPriceNoPrint"};
    QTest::newRow("offer") << "-pp" << QStringList {"cPrintPrice"};
    QTest::newRow("invoice") << "-ptl-pp" << QStringList {"cPrintPrice", "cPrintTotalLine"};
}

void TestItemsPrintFrame::codesDisableBoxes()
{
    QFETCH(QString, codes);
    QFETCH(QStringList, disabled);
    TIPFrame frame;
    // Every code is loaded first, so each row also checks that a later load re-enables boxes its
    // own codes leave out; the empty "order print" row must end with no box disabled.
    frame.LoadItemPrintOptions(QStringLiteral("-pp-ptl-pc-ms-mp-npnp"));
    frame.LoadItemPrintOptions(codes);
    QStringList found;
    // Walking by index fixes the order of found, which the expected lists must match.
    for (int i = 0; i < ItemPrintOptionCount; ++i) {
        if (!frame.box(i)->isEnabled())
            found << frame.box(i)->objectName();
    }
    QCOMPARE(found, disabled);
}

void TestItemsPrintFrame::loadReadsTheSettings()
{
    RegWriteBool(QStringLiteral("PrintItemPrice"), true);
    RegWriteBool(QStringLiteral("BlankItemLine"), true);
    // Setting names are read without regard to case.
    RegWriteString(QStringLiteral("RMprefixPO"), QStringLiteral("1"));
    RegWriteBool(QStringLiteral("ItemPrintDate"), false);
    ItemPrintDate = true;
    // The frame is built after the settings are written. Loading it puts stored values into both
    // the boxes and the globals: a stored false clears the true ItemPrintDate. PrintMarkPrice has
    // no stored value, so its hand tick is dropped and its global stays false.
    TIPFrame frame;
    frame.box(QStringLiteral("PrintMarkPrice"))->setChecked(true);
    frame.LoadItemPrintOptions(QString());
    QVERIFY(frame.box(QStringLiteral("PrintItemPrice"))->isChecked());
    QVERIFY(frame.box(QStringLiteral("BlankItemLine"))->isChecked());
    QVERIFY(frame.box(QStringLiteral("RMPrefixPO"))->isChecked());
    QVERIFY(!frame.box(QStringLiteral("PrintMarkPrice"))->isChecked());
    QVERIFY(PrintItemPrice);
    QVERIFY(BlankItemLine);
    QVERIFY(RMPrefixPO);
    QVERIFY(!ItemPrintDate);
    QVERIFY(!PrintMarkPrice);
}

// PrintCost differs from most options. Load never reads its stored setting. Instead it copies the
// box's current tick into the global, while save still writes "1" or "0".
void TestItemsPrintFrame::costKeptBetweenShowsNotRuns()
{
    {
        TIPFrame frame;
        frame.LoadItemPrintOptions(QString());
        QVERIFY(!frame.box(QStringLiteral("PrintCost"))->isChecked());
        frame.box(QStringLiteral("PrintCost"))->setChecked(true);
        frame.SaveItemPrintOptions();
        QCOMPARE(RegReadString(QStringLiteral("PrintCost")), QStringLiteral("1"));
        // The global is cleared here so the next load must set it again from the box.
        PrintCost = false;
        // The next showing of the same window keeps the tick, and the print follows it.
        frame.LoadItemPrintOptions(QString());
        QVERIFY(frame.box(QStringLiteral("PrintCost"))->isChecked());
        QVERIFY(PrintCost);
        frame.box(QStringLiteral("PrintCost"))->setChecked(false);
        frame.LoadItemPrintOptions(QString());
        QVERIFY(!PrintCost);
    }
    // Storing true before building a new frame shows the stored value is ignored: the new box
    // starts unticked.
    RegWriteBool(QStringLiteral("PrintCost"), true);
    // A new run: the window's frame is new, and the stored tick is not read.
    TIPFrame next;
    next.LoadItemPrintOptions(QString());
    QVERIFY(!next.box(QStringLiteral("PrintCost"))->isChecked());
    QVERIFY(!PrintCost);
}

// For UseDayWeekConvert, load neither reads the setting nor sets the global. Both stay as they
// were, even with the box ticked. Only save copies the tick to the global and to the store.
void TestItemsPrintFrame::dayWeekConvertIsLeftAlone()
{
    RegWriteBool(QStringLiteral("UseDayWeekConvert"), true);
    UseDayWeekConvert = false;
    TIPFrame frame;
    frame.LoadItemPrintOptions(QString());
    QVERIFY(!frame.box(QStringLiteral("UseDayWeekConvert"))->isChecked());
    QVERIFY(!UseDayWeekConvert);
    frame.box(QStringLiteral("UseDayWeekConvert"))->setChecked(true);
    RegWriteBool(QStringLiteral("UseDayWeekConvert"), false);
    frame.LoadItemPrintOptions(QString());
    QVERIFY(frame.box(QStringLiteral("UseDayWeekConvert"))->isChecked());
    QVERIFY(!UseDayWeekConvert);
    frame.SaveItemPrintOptions();
    QVERIFY(UseDayWeekConvert);
    QCOMPARE(RegReadString(QStringLiteral("UseDayWeekConvert")), QStringLiteral("1"));
}

void TestItemsPrintFrame::languageBoxOnlyFollowsTheSetting()
{
    // The stored true reaches the box on load, and unticking then saving writes "0".
    RegWriteBool(QStringLiteral("UseTranselate"), true);
    TIPFrame frame;
    frame.LoadItemPrintOptions(QString());
    QVERIFY(frame.box(QStringLiteral("UseTranselate"))->isChecked());
    frame.box(QStringLiteral("UseTranselate"))->setChecked(false);
    frame.SaveItemPrintOptions();
    QCOMPARE(RegReadString(QStringLiteral("UseTranselate")), QStringLiteral("0"));
}

void TestItemsPrintFrame::disabledTickStillCounts()
{
    RegWriteBool(QStringLiteral("PrintItemPrice"), true);
    TIPFrame frame;
    // These codes disable the PrintItemPrice box but leave its stored tick in place, and save
    // still copies that tick into the global.
    frame.LoadItemPrintOptions(QStringLiteral("-pp-ptl-pc-ms-mp"));
    QCheckBox *price = frame.box(QStringLiteral("PrintItemPrice"));
    QVERIFY(!price->isEnabled());
    QVERIFY(price->isChecked());
    PrintItemPrice = false;
    frame.SaveItemPrintOptions();
    QVERIFY(PrintItemPrice);
}

void TestItemsPrintFrame::saveStoresEveryOption()
{
    TIPFrame frame;
    frame.LoadItemPrintOptions(QString());
    // Ticks every box by index before saving, so each stored key must read "1" and each global
    // with a pointer must be true.
    for (int i = 0; i < ItemPrintOptionCount; ++i)
        frame.box(i)->setChecked(true);
    frame.SaveItemPrintOptions();
    for (const ItemPrintOption &o : ItemPrintOptions()) {
        QCOMPARE(RegReadString(QString::fromLatin1(o.key)), QStringLiteral("1"));
        if (o.option)
            QVERIFY2(*o.option, o.key);
    }
}

void TestItemsPrintFrame::sharedByEveryWindow()
{
    // The two frames share one settings store, so a save from one shows up in the other's next
    // load, whatever codes it uses.
    TIPFrame orderWindow;
    TIPFrame offerWindow;
    orderWindow.LoadItemPrintOptions(QString());
    offerWindow.LoadItemPrintOptions(QStringLiteral("-pp"));
    orderWindow.box(QStringLiteral("ItemPrintWeightLine"))->setChecked(true);
    orderWindow.SaveItemPrintOptions();
    offerWindow.LoadItemPrintOptions(QStringLiteral("-pp"));
    QVERIFY(offerWindow.box(QStringLiteral("ItemPrintWeightLine"))->isChecked());
}

void TestItemsPrintFrame::printWithoutTheFrame()
{
    // Without a frame, stored trues reach PrintTotalLine and AlwaysPrintMark. PrintItemPrice has
    // no stored value, so its preset true is reset to false. PrintCost ends false despite its
    // stored true, matching how the frame treats the cost setting.
    RegWriteBool(QStringLiteral("PrintTotalLine"), true);
    RegWriteBool(QStringLiteral("PrintCost"), true);
    RegWriteBool(QStringLiteral("AlwaysPrintMark"), true);
    PrintCost = true;
    PrintItemPrice = true;
    LoadStoredItemPrintOptions();
    QVERIFY(PrintTotalLine);
    QVERIFY(AlwaysPrintMark);
    QVERIFY(!PrintItemPrice);
    QVERIFY(!PrintCost);
}

// QTEST_MAIN supplies main() and the application object the widgets need. The moc include is
// required because this Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TestItemsPrintFrame)
#include "tst_itemsprintframe.moc"
