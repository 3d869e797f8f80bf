/*
 * Qt Test suite that drives the equipment register windows against a test database. Each test gets
 * a fresh DataModuleFixture from init(), which opens the logon look-ups, sets user 1 "HS", inserts
 * three extra asset rows and opens the shared asset table. cleanup() deletes every global form a
 * test may have created and flushes deferred deletes before dropping the fixture. The tests show a
 * form and act on it as a user would: choosing filters, typing, triggering menu actions, or
 * answering modal dialogs through runOnNextModal/onNextModal callbacks. They then read
 * m->AssetTable through numbers(), or read settings and database values back. The forms and
 * datasets are globals, so each test relies on init() having reset them.
 */
#include "DataModuleFixture.h"
#include "NextModal.h"
#include "TestDatabase.h"

#include "admin/ui/TFM.h"
#include "core/DataUnit.h"
#include "core/LogonState.h"
#include "core/SettingsStore.h"
#include "core/WindowUnit.h"
#include "documents/AssetList.h"
#include "documents/ui/AssetData.h"
#include "documents/ui/AssetList.h"
#include "documents/ui/AssetSelect.h"
#include "documents/ui/DeviationList.h"
#include "platform/Dataset.h"
#include "platform/Prompt.h"
#include "printing/PrintEngine.h"
#include "printing/PrintPlans.h"
#include "projects/ui/CalendarRegList.h"
#include "projects/ui/JobList.h"
#include "registers/ui/CompanyData.h"
#include "registers/ui/CompanyList.h"
#include "shell/ProgramHooks.h"
#include "shell/WindowUnit.h"
#include "trade/ui/ItemsList.h"
#include "trade/ui/OrderList.h"
#include "trade/ui/TradeList.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QtTest>

// The equipment register on the seed business (assets 901-909, tests/data/README.md) and three
// rows of its own:
//
//  id  number          name              status  priority
//  20  123-4           Kai O'Brien 50%   4       7
//  21  +-1             Tak_1             6       NULL
//  22  +B1=442.001.9   Back\slash        0       0
//
// logged on as Håkon Sæther (1, "HS").
class TestAssets : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Runs before every test function, so each test starts from the same database, user and asset
    // rows regardless of what the previous test filtered, edited or left open.
    void init();
    void cleanup();

    void listFilters_data();
    void listFilters();
    void openedFromTheMainWindow();
    void searches_data();
    void searches();
    void subLevel();
    void shortNumbersAndIndentation_data();
    void shortNumbersAndIndentation();
    void colours();
    void menuFilters();
    void pickerFilters();
    void pickAssetClosedGivesZero();
    void pickAssetIntoOrder();
    void cardTakesNumberFromTfm();
    void cardCodeLists();
    void links();
    void companyAndLastOpened();
    void printOptions();

private:
    QStringList numbers();
    // Forwards to the fixture and returns its success flag, so callers wrap it in QVERIFY and a
    // failed statement stops the test.
    bool sql(const QString &statement) { return f->exec(statement); }

    // Owns the test database for one test; it is created in init() and reset in cleanup() only
    // after the forms using it are gone.
    std::unique_ptr<DataModuleFixture> f;
    // Borrowed from the fixture, never owned; it is cleared before the fixture is reset so nothing
    // keeps a pointer into a destroyed module.
    TDatabaseModule *m = nullptr;
};

void TestAssets::init()
{
    f = std::make_unique<DataModuleFixture>();
    QVERIFY2(f->isValid(), qPrintable(f->error()));
    m = f->module();
    InstallWindowHooks(); // the windows above the one tested, as the program has them
    // Each look-up query the program opens at logon must open here too, because the list and card
    // forms read from them when shown.
    for (const TDatabaseModule::LookupStep &step : m->LogonLookupSteps())
        QVERIFY(step.query->open());
    // These globals stand in for the logged-on user; the "Mine" filter and the picker's
    // "mine"/"involved" choices compare against id 1 and initials "HS".
    CurrentUserId = 1;
    UserInitials = QStringLiteral("HS");
    // The doubled quote and the four backslashes are escapes. The C++ literal passes two
    // backslashes to the SQL, and the table above gives the stored name as Back\slash, which the
    // backslash search relies on.
    QVERIFY(sql("INSERT INTO asset (id, assetnumber, assetname, status, priority, location) "
                "VALUES (20, '123-4', 'Kai O''Brien 50%', 4, 7, ''),"
                "(21, '+-1', 'Tak_1', 6, NULL, ''),"
                "(22, '+B1=442.001.9', 'Back\\\\slash', 0, 0, '')"));
    // The table is opened after the insert so rows 20-22 are part of the dataset the forms show.
    m->TableOpen(m->AssetTable, false, false);
}

void TestAssets::cleanup()
{
    // Deleting a null pointer does nothing, so every global form can be deleted whether or not
    // this test created it.
    delete AssetListForm;
    delete AssetDataForm;
    delete AssetSelectForm;
    delete AssetListPrintForm;
    delete TFMform;
    delete OrderListForm;
    delete ItemsListForm;
    delete CalendarRegListForm;
    delete JobListForm;
    delete CompanyDataForm;
    delete DeviationListForm;
    // Objects scheduled with deleteLater are destroyed now, while the database module still
    // exists, rather than after the fixture is gone.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    m = nullptr;
    f.reset();
}

// Collects the asset number of every row the shared dataset currently holds. It reads through
// ListRowValue, so the result reflects the active filter rather than the whole table.
QStringList TestAssets::numbers()
{
    QStringList list;
    Dataset *ds = m->AssetTable;
    for (int row = 0; row < ds->recordCount(); ++row)
        list << ListRowValue(ds, row, QStringLiteral("assetnumber")).toString();
    // Sorting makes the comparison independent of the grid's order. QStringList::sort is
    // case-sensitive code-point order: "+-1" comes before "+B1" because '-' (0x2D) is below 'B',
    // and "123-4" follows every "+" number because '+' (0x2B) is below '1'.
    list.sort();
    return list;
}

void TestAssets::listFilters_data()
{
    // "position" is the filter's index in the list's combo, and "expected" is the sorted numbers
    // that filter must leave.
    QTest::addColumn<int>("position");
    QTest::addColumn<QStringList>("expected");
    // All twelve rows, nine from the seed business and the three inserted in init().
    QTest::newRow("Alle") << int(AssetFilterAll)
                          << QStringList {"+-1",           "+B1",
                                          "+B1=433.001",   "+B1=433.001-QA01",
                                          "+B1=442.001",   "+B1=442.001-LB01T",
                                          "+B1=442.001.9", "123-4",
                                          "M12",           "M14",
                                          "M15",           "V01"};
    // Compared with "Alle", this drops +-1 (status 6) and M12, M14 and M15, and keeps 123-4
    // (status 4) and +B1=442.001.9 (status 0).
    QTest::newRow("Tilgjengelig") << int(AssetFilterAvailable) << QStringList {"+B1",
                                                                               "+B1=433.001",
                                                                               "+B1=433.001-QA01",
                                                                               "+B1=442.001",
                                                                               "+B1=442.001-LB01T",
                                                                               "+B1=442.001.9",
                                                                               "123-4",
                                                                               "V01"};
    QTest::newRow("Serviceavtale")
            << int(AssetFilterService) << QStringList {"+B1=442.001-LB01T", "V01"};
    QTest::newRow("Service") << int(AssetFilterAtService) << QStringList {"M14"};
    QTest::newRow("Utlån") << int(AssetFilterLent) << QStringList {"M12"};
    // 123-4 (priority 7) is listed, while +-1 (NULL priority) and +B1=442.001.9 (priority 0) are
    // not.
    QTest::newRow("Høy prioritet")
            << int(AssetFilterHighPriority)
            << QStringList {"+B1=433.001-QA01", "+B1=442.001-LB01T", "123-4"};
    // Rows tied to the logged-on user 1 / "HS"; the same two appear in the picker's "mine" step in
    // pickerFilters.
    QTest::newRow("Mine") << int(AssetFilterMine) << QStringList {"+B1=442.001-LB01T", "V01"};
    QTest::newRow("Lokalisering") << int(AssetFilterLocations) << QStringList {"+B1"};
    QTest::newRow("Systemer") << int(AssetFilterSystems)
                              << QStringList {"+B1=433.001", "+B1=442.001", "+B1=442.001.9"};
    QTest::newRow("Komponenter") << int(AssetFilterComponents)
                                 << QStringList {"+B1=433.001-QA01", "+B1=442.001-LB01T", "123-4"};
}

// The list opens on the "available" filter; each data row then switches to another filter and
// checks the rows it leaves.
void TestAssets::listFilters()
{
    QFETCH(int, position);
    QFETCH(QStringList, expected);
    ShowAssetList();
    QCOMPARE(AssetListForm->ComboBox1->currentIndex(), int(AssetFilterAvailable));
    AssetListForm->chooseFilter(position);
    QCOMPARE(numbers(), expected);
    // The search box belongs to the text filter only (searches shows it visible there), so every
    // filter listed here must hide it.
    QCOMPARE(AssetListForm->Edit1->isVisible(), false);
}

// From the main window the list shows the rows its filter list says, not the one supplier's
// equipment the company list last asked for.
void TestAssets::openedFromTheMainWindow()
{
    ShowAssetList();
    AssetListForm->chooseFilter(AssetFilterSystems);
    const QStringList systems = numbers();
    AssetListForm->close();
    // Leaves the shared dataset on a filter that matches nothing, as the company list's link
    // would, to show that opening from the main window does not keep it.
    m->AssetTable->setFilterSql(QStringLiteral("vendor=99999"));
    ShowAssetListFromMain();
    // The combo index chosen before closing is restored, and its filter is applied again.
    QCOMPARE(AssetListForm->ComboBox1->currentIndex(), int(AssetFilterSystems));
    QCOMPARE(numbers(), systems);
    // Guards against both lists being empty, which would make the comparison above pass trivially.
    QVERIFY(!systems.isEmpty());
}

void TestAssets::searches_data()
{
    // Several typed texts contain SQL LIKE wildcards or quote characters. Each must match
    // literally: "50%" finds only Kai O'Brien 50%, and "k_1" only Tak_1. The last three rows show
    // that location, spare part and note fields are searched as well.
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("apostrophe") << "O'Brien" << QStringList {"123-4"};
    QTest::newRow("percent") << "50%" << QStringList {"123-4"};
    QTest::newRow("underscore") << "k_1" << QStringList {"+-1"};
    // The C++ literal is k\s, which occurs only in Back\slash.
    QTest::newRow("backslash") << "k\\s" << QStringList {"+B1=442.001.9"};
    QTest::newRow("location") << "kjeller" << QStringList {"+B1=433.001", "+B1=433.001-QA01"};
    QTest::newRow("spare part") << "NL-3B" << QStringList {"+B1=442.001-LB01T"};
    QTest::newRow("note") << "Vinterdekk" << QStringList {"V01"};
}

void TestAssets::searches()
{
    QFETCH(QString, typed);
    QFETCH(QStringList, expected);
    ShowAssetList();
    AssetListForm->chooseFilter(AssetFilterText);
    QVERIFY(AssetListForm->Edit1->isVisible());
    // keyClicks sends one key at a time, so the filter is already applied when typing ends; no
    // Enter is pressed.
    QTest::keyClicks(AssetListForm->Edit1, typed);
    QCOMPARE(numbers(), expected);
    // The text is stored under two settings keys; the panel search below relies on the stored
    // value.
    QCOMPARE(RegReadString(QStringLiteral("LastAssetSearch")), typed);
    QCOMPARE(RegReadString(QStringLiteral("LastInputStr")), typed);
    // An empty text changes nothing.
    const QString filter = m->AssetTable->filterSql();
    AssetListForm->search(QString());
    QCOMPARE(m->AssetTable->filterSql(), filter);
    // The side panel's search takes the stored text.
    AssetListForm->chooseFilter(AssetFilterAll);
    // Panel command 3 reruns the search from the stored text, even though the list was just
    // switched to "Alle".
    AssetListForm->runPanelCommand(3);
    QCOMPARE(numbers(), expected);
}

// With 902 (+B1=442.001) current, the sub-level view lists that number and the numbers that begin
// with it, including the inserted +B1=442.001.9.
void TestAssets::subLevel()
{
    ShowAssetList();
    QVERIFY(m->AssetTable->locate(QStringLiteral("id"), 902));
    AssetListForm->VisUndernivaClick();
    QCOMPARE(numbers(), QStringList({"+B1=442.001", "+B1=442.001-LB01T", "+B1=442.001.9"}));
    // The current number is matched literally.
    QVERIFY(sql("UPDATE asset SET assetnumber='A_%' WHERE id=906"));
    // The previous sub-level filter hides 906, so it is cleared before locating the row.
    m->AssetTable->setFilterSql(QString());
    QVERIFY(m->AssetTable->locate(QStringLiteral("id"), 906));
    AssetListForm->VisUndernivaClick();
    QCOMPARE(numbers(), QStringList {"A_%"});
}

void TestAssets::shortNumbersAndIndentation_data()
{
    // "shortNumber" is the computed ShortNumber field. "hidden" is AssetNumberHidden's answer for
    // that row when the list is ordered by assetnumber.
    QTest::addColumn<int>("id");
    QTest::addColumn<QString>("shortNumber");
    QTest::addColumn<bool>("hidden"); // blank in "Nummer" while ordered by number
    // For +B1=442.001-LB01T the short number is LB01T, the part after the '-'; systems, locations
    // and numbers without '+' get an empty one.
    QTest::newRow("component") << 903 << "LB01T" << true;
    QTest::newRow("component QA01") << 905 << "QA01" << true;
    QTest::newRow("system") << 902 << "" << false;
    QTest::newRow("location") << 901 << "" << false;
    QTest::newRow("no plus") << 20 << "" << false;
    // +-1 gets no short number, but its full number is still hidden under number order.
    QTest::newRow("three characters") << 21 << "" << true;
}

void TestAssets::shortNumbersAndIndentation()
{
    QFETCH(int, id);
    QFETCH(QString, shortNumber);
    QFETCH(bool, hidden);
    ShowAssetList();
    AssetListForm->chooseFilter(AssetFilterAll);
    QVERIFY(m->AssetTable->locate(QStringLiteral("id"), id));
    QCOMPARE(m->AssetTable->fieldByName(QStringLiteral("ShortNumber")).asString(), shortNumber);
    const QString number = m->AssetTable->fieldByName(QStringLiteral("assetnumber")).asString();
    // A click on the "-nr." title orders by number.
    emit AssetListForm->AssetGrid->titleClicked(QStringLiteral("ShortNumber"));
    QCOMPARE(m->AssetTable->orderFields(), QStringLiteral("assetnumber"));
    QCOMPARE(AssetNumberHidden(m->AssetTable->orderFields(), number), hidden);
    emit AssetListForm->AssetGrid->titleClicked(QStringLiteral("assetname"));
    // Under any other order the full number is always shown.
    QVERIFY(!AssetNumberHidden(m->AssetTable->orderFields(), number));
    // The grid paints every row (the delegate runs over each kind of cell).
    AssetListForm->AssetGrid->grab();
}

void TestAssets::colours()
{
    // Priorities 0-5 each have a colour. 6 and -1 fall outside that range and must give a
    // default-constructed, invalid QColor.
    const QList<std::pair<int, QColor>> priorities = {{0, QColor(0xFF, 0xFF, 0xFF)},
                                                      {1, QColor(0xC0, 0xC0, 0xC0)},
                                                      {2, QColor(0xA0, 0xA0, 0xA4)},
                                                      {3, QColor(0xA6, 0xCA, 0xF0)},
                                                      {4, QColor(0x55, 0x55, 0xFF)},
                                                      {5, QColor(0x00, 0x00, 0xFF)},
                                                      {6, QColor()},
                                                      {-1, QColor()}};
    for (const auto &[priority, colour] : priorities)
        QCOMPARE(AssetPriorityColor(priority), colour);
    // Several statuses share a colour (0 and 3, 6 and 8, 9 and 10), and status 11 gives an invalid
    // QColor.
    const QList<std::pair<int, QColor>> states = {
            {0, QColor(0, 0, 0x80)},       {3, QColor(0, 0, 0x80)},        {4, QColor(0, 0, 0)},
            {5, QColor(0, 0, 0xFF)},       {6, QColor(0xFF, 0, 0)},        {8, QColor(0xFF, 0, 0)},
            {9, QColor(0x80, 0x80, 0x80)}, {10, QColor(0x80, 0x80, 0x80)}, {11, QColor()}};
    for (const auto &[status, colour] : states)
        QCOMPARE(AssetStatusColor(status, false), colour);
    // The second argument changes the result for status 9 from grey to green.
    QCOMPARE(AssetStatusColor(9, true), QColor(0, 0x80, 0));
}

void TestAssets::menuFilters()
{
    ShowAssetList();
    QCOMPARE(AssetTypeMenuNames().first(), QStringLiteral("Ikke spesifisert"));
    QCOMPARE(AssetStatusMenuNames().at(5), QStringLiteral("På utlån"));
    // Finds the submenu by object name and triggers the action whose text matches. QVERIFY and
    // QFAIL return from the lambda only, but the failure is still recorded for the test.
    auto trigger = [](const QString &menu, const QString &text) {
        auto *sub = AssetListForm->PopupMenu1->findChild<QMenu *>(menu);
        QVERIFY(sub);
        for (QAction *a : sub->actions())
            if (a->text() == text) {
                a->trigger();
                return;
            }
        QFAIL(qPrintable(text));
    };
    trigger(QStringLiteral("Utstyrstype1"), QStringLiteral("Bærbart / Håndverktøy"));
    // A type choice replaces the list's filter with a plain equality on assettype.
    QCOMPARE(m->AssetTable->filterSql(), QStringLiteral("assettype=2"));
    QCOMPARE(numbers(), QStringList({"M12", "M14"}));
    trigger(QStringLiteral("Status1"), QStringLiteral("Skrotet"));
    QCOMPARE(numbers(), QStringList {"M15"});
    trigger(QStringLiteral("Prioritering1"), QStringLiteral("Høyeste"));
    QCOMPARE(numbers(), QStringList {"+B1=433.001-QA01"});
}

// AssetSelectFilter takes search text, a "mine" flag, an "involved" flag, the user id and the
// initials. Both flags join the user's id and initials with OR. One flag gives only its condition.
// Text is quoted with a backslash escape, "a'b" becoming 'a\'b', and the status condition is then
// parenthesised.
void TestAssets::pickerFilters()
{
    QCOMPARE(AssetSelectFilter(QString(), true, true, 1, QStringLiteral("HS")),
             QStringLiteral("status<5 AND (assetuser=1 OR persons like '%HS%')"));
    QCOMPARE(AssetSelectFilter(QStringLiteral("a'b"), false, false, 1, QStringLiteral("HS")),
             QStringLiteral("(status<5) AND (assetname like '%a\\'b%' OR assetnumber like "
                            "'%a\\'b%')"));
    QCOMPARE(AssetSelectFilter(QString(), true, false, 3, QStringLiteral("ØB")),
             QStringLiteral("status<5 AND assetuser=3"));
    QCOMPARE(AssetSelectFilter(QString(), false, true, 3, QStringLiteral("ØB")),
             QStringLiteral("status<5 AND persons like '%ØB%'"));

    // Stored choices are preset so the picker must open with "involved" checked and "B1" typed.
    RegWriteBool(QStringLiteral("AssetSelectInvolved"), true);
    RegWriteString(QStringLiteral("AssetSelectText"), QStringLiteral("B1"));
    QStringList listed;
    // The callback is registered before PickAsset because PickAsset runs the picker modally and
    // returns only once the dialog is done.
    runOnNextModal([&](QWidget *modal) {
        auto *picker = qobject_cast<TAssetSelectForm *>(modal);
        QVERIFY(picker);
        QVERIFY(picker->InvolvedCheck->isChecked());
        QCOMPARE(picker->SearchEdit->text(), QStringLiteral("B1"));
        // Three snapshots: "involved" with B1 finds only LB01T; clearing "involved" gives every
        // number containing B1; "mine" with no text gives the user's two rows.
        listed << numbers().join(QLatin1Char(' '));
        picker->InvolvedCheck->click();
        listed << numbers().join(QLatin1Char(' '));
        picker->MineCheck->click();
        picker->SearchEdit->setText(QString());
        listed << numbers().join(QLatin1Char(' '));
        QVERIFY(m->AssetTable->locate(QStringLiteral("id"), 906));
        // Choosing with 906 current makes PickAsset return that id.
        picker->ChooseCurrent();
    });
    QCOMPARE(PickAsset(), 906);
    QCOMPARE(listed,
             QStringList({"+B1=442.001-LB01T",
                          "+B1 +B1=433.001 +B1=433.001-QA01 +B1=442.001 "
                          "+B1=442.001-LB01T +B1=442.001.9",
                          "+B1=442.001-LB01T V01"}));
    // Closing leaves the shared dataset on available equipment and stores the choices.
    QCOMPARE(m->AssetTable->filterSql(), QStringLiteral("status<5"));
    QVERIFY(RegReadBool(QStringLiteral("AssetSelectMine")));
    QVERIFY(!RegReadBool(QStringLiteral("AssetSelectInvolved")));
    QCOMPARE(RegReadString(QStringLiteral("AssetSelectText")), QString());
}

// Closing through the picker's close image returns 0. Even though the test cleared the filter
// first, closing still sets the shared dataset to status<5.
void TestAssets::pickAssetClosedGivesZero()
{
    m->AssetTable->setFilterSql(QString());
    runOnNextModal(
            [](QWidget *modal) { static_cast<TAssetSelectForm *>(modal)->CloseImage->click(); });
    QCOMPARE(PickAsset(), 0);
    QCOMPARE(m->AssetTable->filterSql(), QStringLiteral("status<5"));
}

void TestAssets::pickAssetIntoOrder()
{
    // Order 1 is located so PickAssetInto has a row to edit.
    m->TableOpen(m->OrderTable, false, false);
    QVERIFY(m->OrderTable->locate(QStringLiteral("id"), 1));
    runOnNextModal([this](QWidget *modal) {
        QVERIFY(m->AssetTable->locate(QStringLiteral("id"), 905));
        static_cast<TAssetSelectForm *>(modal)->ChooseCurrent();
    });
    // A choice puts the order into edit mode and writes the chosen id to assetid; only post()
    // stores it.
    PickAssetInto(m->OrderTable);
    QVERIFY(m->OrderTable->isEditing());
    QCOMPARE(m->OrderTable->fieldByName(QStringLiteral("assetid")).asInteger(), 905);
    QVERIFY(m->OrderTable->post());
    QCOMPARE(f->scalar("SELECT assetid FROM orders WHERE id=1").toInt(), 905);
    // Closed: the order keeps its equipment.
    runOnNextModal([](QWidget *modal) { modal->close(); });
    PickAssetInto(m->OrderTable);
    QCOMPARE(m->OrderTable->fieldByName(QStringLiteral("assetid")).asInteger(), 905);
    // Discards any edit left open so the order row is not pending when cleanup runs.
    m->OrderTable->cancel();
}

// A new card starts at status 2, which the combo shows as "Klar til bruk".
void TestAssets::cardTakesNumberFromTfm()
{
    ShowAssetList();
    AssetListForm->Ny1Click();
    QVERIFY(AssetDataForm && AssetDataForm->isVisible());
    QCOMPARE(m->AssetTable->fieldByName(QStringLiteral("status")).asInteger(), 2);
    QCOMPARE(AssetDataForm->StatusCombo->currentText(), QStringLiteral("Klar til bruk"));
    // The number is built from the leading code of each field. "B1 BYGG 1", "442 Lys", "001", "LB
    // Lysarmatur" and "02" give +B1=442.001-LB02, as the comparison below checks.
    runOnNextModal([](QWidget *modal) {
        auto *tfm = qobject_cast<TTFMform *>(modal);
        QVERIFY(tfm && tfm->HentButton->isVisible());
        tfm->Lokalisering->setEditText(QStringLiteral("B1 BYGG 1"));
        tfm->System->setEditText(QStringLiteral("442 Lys"));
        tfm->Nr1->setText(QStringLiteral("001"));
        tfm->Produkt->setEditText(QStringLiteral("LB Lysarmatur"));
        tfm->Nr2->setText(QStringLiteral("02"));
        tfm->HentButton->click();
    });
    AssetDataForm->LagNummerFraTFMClick();
    QCOMPARE(m->AssetTable->fieldByName(QStringLiteral("assetnumber")).asString(),
             QStringLiteral("+B1=442.001-LB02"));
    m->AssetTable->fieldByName(QStringLiteral("assetname")).setAsString(QStringLiteral("Lampe"));
    // Saving posts the row, so the name can be read back from the database by its new number.
    AssetDataForm->Lagre1Click();
    QVERIFY(!m->AssetTable->isEditing());
    QCOMPARE(f->scalar("SELECT assetname FROM asset WHERE assetnumber='+B1=442.001-LB02'")
                     .toString(),
             QStringLiteral("Lampe"));
    QVERIFY(AssetDataForm->windowTitle().startsWith(QStringLiteral("Utstyr [")));
    QCOMPARE(CurrentAssetId, m->AssetTable->fieldByName(QStringLiteral("id")).asInteger());
    QCOMPARE(LastAssetId, CurrentAssetId);
    // Ordered by number it stands under its system, blank in "Nummer", "LB02" as "-nr.".
    m->AssetTable->setOrderFields(QStringLiteral("assetnumber"));
    QVERIFY(m->AssetTable->locate(QStringLiteral("assetnumber"),
                                  QStringLiteral("+B1=442.001-LB02")));
    QCOMPARE(m->AssetTable->fieldByName(QStringLiteral("ShortNumber")).asString(),
             QStringLiteral("LB02"));
    QVERIFY(AssetNumberHidden(m->AssetTable->orderFields(), QStringLiteral("+B1=442.001-LB02")));
    AssetDataForm->close();
    // Closing the card clears CurrentAssetId and records the number and name in LastAssetText.
    QCOMPARE(CurrentAssetId, 0);
    QVERIFY(LastAssetText.startsWith(QStringLiteral("+B1=442.001-LB02 Lampe")));
    // Closing the TFM window otherwise changes nothing.
    ShowAssetDataForm();
    runOnNextModal([](QWidget *modal) { modal->close(); });
    // The TFM dialog is closed without fetching, so the card must not enter edit mode.
    AssetDataForm->LagNummerFraTFMClick();
    QVERIFY(!m->AssetTable->isEditing());
}

void TestAssets::cardCodeLists()
{
    // Status 12 and type -1 have no entry in their combos, and priority 5 is the one shown as
    // "Høyeste".
    QVERIFY(sql("UPDATE asset SET status=12, assettype=-1, priority=5 WHERE id=909"));
    m->AssetTable->setFilterSql(QString());
    QVERIFY(m->AssetTable->locate(QStringLiteral("id"), 909));
    ShowAssetDataForm();
    QCOMPARE(AssetDataForm->StatusCombo->currentIndex(), -1);
    QCOMPARE(AssetDataForm->TypeCombo->currentIndex(), -1);
    QCOMPARE(AssetDataForm->PriorityCombo->currentText(), QStringLiteral("Høyeste"));
    // setCurrentIndex does not emit activated, so the signal is emitted by hand as a user's choice
    // would; that is what writes status 7 and starts editing.
    AssetDataForm->StatusCombo->setCurrentIndex(7);
    emit AssetDataForm->StatusCombo->activated(7);
    QVERIFY(m->AssetTable->isEditing());
    QCOMPARE(m->AssetTable->fieldByName(QStringLiteral("status")).asInteger(), 7);
    // Closing posts.
    AssetDataForm->close();
    QCOMPARE(f->scalar("SELECT status FROM asset WHERE id=909").toInt(), 7);
}

// The choose lambda registers a callback that clicks the button inside the named panel of the
// links dialog, then opens the dialog for the current asset (906). Each panel filters its own list
// on assetid=906.
void TestAssets::links()
{
    ShowAssetList();
    QVERIFY(m->AssetTable->locate(QStringLiteral("id"), 906));
    auto choose = [this](const QString &panel) {
        onNextModal([panel](QWidget *modal) {
            auto *p = modal->findChild<QFrame *>(panel);
            QVERIFY(p);
            QTest::mouseClick(p->findChild<QPushButton *>(), Qt::LeftButton);
        });
        ShowAssetLinks(AssetListForm);
    };
    choose(QStringLiteral("P5"));
    QCOMPARE(m->OrderTable->filterSql(), QStringLiteral("assetid=906"));
    choose(QStringLiteral("P2"));
    QCOMPARE(ItemsWhere, QStringLiteral("assetid=906"));
    choose(QStringLiteral("P3"));
    // The calendar filter may hold further conditions, so only containment is checked.
    QVERIFY(m->CalendarTable->filterSql().contains(QStringLiteral("assetid=906")));
    f->prompt().messages.clear();
    choose(QStringLiteral("P10"));
    QCOMPARE(m->DeviationTable->filterSql(), QStringLiteral("assetid=906"));
    // Opening the deviations list produces no prompt message.
    QVERIFY(f->prompt().messages.isEmpty());
    // The eight kinds only: no accounting entries or equipment among them.
    onNextModal([](QWidget *modal) {
        QVERIFY(modal->findChild<QFrame *>(QStringLiteral("P8"))->isHidden());
        QVERIFY(modal->findChild<QFrame *>(QStringLiteral("P9"))->isHidden());
        QVERIFY(modal->findChild<QFrame *>(QStringLiteral("P10"))->isVisible());
        modal->close();
    });
    ShowAssetLinks(AssetListForm);
    // The card's standard jobs.
    ShowAssetRelated(AssetRelated::Jobs);
    QCOMPARE(JobWhere, QStringLiteral("assetid=906"));
    QVERIFY(JobListForm && JobListForm->isVisible());
}

void TestAssets::companyAndLastOpened()
{
    // The company card's links: the supplier's equipment.
    QVERIFY(LocateRegisterRow(m->CompanyTable, 4));
    ShowCompanyDataForm();
    onNextModal([](QWidget *modal) {
        QTest::mouseClick(
                modal->findChild<QFrame *>(QStringLiteral("P9"))->findChild<QPushButton *>(),
                Qt::LeftButton);
    });
    ShowCompanyLinks(CompanyDataForm);
    QCOMPARE(m->AssetTable->filterSql(), QStringLiteral("vendor=4"));
    QCOMPARE(numbers(), QStringList {"+B1=442.001-LB01T"});
    // "Sist åpnet": the card on the equipment last shown, hidden by the list's filter.
    LastAssetId = 908;
    OpenLastRecord(LastRecordKind::Asset);
    QVERIFY(AssetDataForm && AssetDataForm->isVisible());
    QCOMPARE(CurrentAssetId, 908);
}

// A stored index of 1 opens the print window on the plan choice with its panel shown, and the
// stored hours flag is read back. Closing writes the choices back: index 0 for the list choice,
// the hours flag, and the typed start date.
void TestAssets::printOptions()
{
    TAssetListPrintForm *print = EnsureAssetListPrintForm();
    RegWriteInt(QStringLiteral("AssetListPrintIndex"), 1);
    RegWriteBool(QStringLiteral("ARP_Hours"), true);
    print->show();
    QVERIFY(print->PlanChoice->isChecked());
    QVERIFY(print->PlanPanel->isVisible());
    QCOMPARE(print->options().size(), 8);
    print->ListChoice->setChecked(true);
    QVERIFY(print->PlanPanel->isHidden());
    print->StartDateEdit->setText(QStringLiteral("01.02.2027"));
    print->close();
    QCOMPARE(RegReadInt(QStringLiteral("AssetListPrintIndex")), 0);
    QVERIFY(RegReadBool(QStringLiteral("ARP_Hours")));
    QCOMPARE(RegReadString(QStringLiteral("ARP_StartDate")), QStringLiteral("01.02.2027"));
    // The resource plan starts on the typed date.
    print->show();
    print->PlanChoice->setChecked(true);
    print->PreviewCheck->setChecked(false);
    // Cleared so the assertion below proves that printing set it.
    PrintLayoutProc = nullptr;
    // The scripted prompt answers its one yes/no question with no; preview is off, so the only
    // effect checked is the print setup.
    f->prompt().yesNoAnswers = {false}; // the printer question declined
    print->PrintButtonClick();
    // The start date typed earlier is read with the day first.
    QCOMPARE(PlanStartDate, QDate(2027, 2, 1));
    QCOMPARE(PrintTitle, QStringLiteral("Utstyr resursplan"));
    QVERIFY(PrintLayoutProc == PrintAssetResourcePlan);
}

// Generates main(), which creates the application and runs every private slot. The moc include is
// needed because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TestAssets)
#include "tst_assets.moc"
