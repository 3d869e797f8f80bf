/*
 * Tests saving and restoring a QTableView header layout through SaveGridLayout and LoadGridLayout.
 * The grid helper builds a view named "OrderGrid" with every column 60 pixels wide, and order and
 * width read visual order and sizes back by header text. Saving writes "<grid>_VERSION",
 * "_FIELDCOUNT" and per-field "_Width", "_Index" and "_Caption" keys to the user file, then leaves
 * the main file current in section STANDARD. A grid with no saved version, or version 1, keeps its
 * own layout on load. In cloud mode the keys go to the main settings file instead.
 */
#include "TempSettings.h"
#include "core/GridLayout.h"
#include "core/SettingsStore.h"
#include "core/ui/GridLayoutUi.h"
#include "platform/IniFile.h"

#include <QHeaderView>
#include <QStandardItemModel>
#include <QTableView>
#include <QtTest>

// Column order and widths of data grids kept per user in section "DBGRIDS".
class TestGridLayout : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void keysOfASavedGrid();
    void savedGridComesBack();
    void columnWithoutKeysGoesToTheFront();
    void gridNeverSavedKeepsItsLayout_data();
    void gridNeverSavedKeepsItsLayout();
    void captionsAreNotReadBack();
    void cloudModeUsesTheBusinessFile();

private:
    static std::unique_ptr<QTableView> grid(const QStringList &fields);
    static QStringList order(QTableView *view);
    static int width(QTableView *view, const QString &field);
};

std::unique_ptr<QTableView> TestGridLayout::grid(const QStringList &fields)
{
    auto view = std::make_unique<QTableView>();
    // The object name is the prefix of every saved key.
    view->setObjectName(QStringLiteral("OrderGrid"));
    // The model is parented to the view, so it is freed with the returned view.
    auto *model = new QStandardItemModel(1, int(fields.size()), view.get());
    model->setHorizontalHeaderLabels(fields);
    view->setModel(model);
    // Set before the widths, since the new-column test expects a width of 0 to be read back.
    view->horizontalHeader()->setMinimumSectionSize(0);
    for (int i = 0; i < fields.size(); ++i)
        view->horizontalHeader()->resizeSection(i, 60);
    return view;
}

// Walks visual positions left to right and maps each to its logical column's header text.
QStringList TestGridLayout::order(QTableView *view)
{
    QStringList fields;
    QHeaderView *h = view->horizontalHeader();
    for (int visual = 0; visual < h->count(); ++visual)
        fields << view->model()->headerData(h->logicalIndex(visual), Qt::Horizontal).toString();
    return fields;
}

// Looks the column up by header text among logical indexes; -1 when no column has that text.
int TestGridLayout::width(QTableView *view, const QString &field)
{
    QHeaderView *h = view->horizontalHeader();
    for (int logical = 0; logical < h->count(); ++logical) {
        if (view->model()->headerData(logical, Qt::Horizontal).toString() == field)
            return h->sectionSize(logical);
    }
    return -1;
}

void TestGridLayout::keysOfASavedGrid()
{
    TempSettings settings;
    auto view = grid({"ordernumber", "companyname", "status"});
    view->horizontalHeader()->resizeSection(1, 212);
    // Moving status from visual 2 to 0 gives the indexes status 0 and ordernumber 1 checked below.
    view->horizontalHeader()->moveSection(2, 0);
    SaveGridLayout(view.get());
    QCOMPARE(settings.userValue(QStringLiteral("DBGRIDS"), QStringLiteral("OrderGrid_VERSION")),
             QStringLiteral("2"));
    QCOMPARE(settings.userValue(QStringLiteral("DBGRIDS"), QStringLiteral("OrderGrid_FIELDCOUNT")),
             QStringLiteral("3"));
    QCOMPARE(settings.userValue(QStringLiteral("DBGRIDS"),
                                QStringLiteral("OrderGrid_companyname_Width")),
             QStringLiteral("212"));
    QCOMPARE(
            settings.userValue(QStringLiteral("DBGRIDS"), QStringLiteral("OrderGrid_status_Index")),
            QStringLiteral("0"));
    QCOMPARE(settings.userValue(QStringLiteral("DBGRIDS"),
                                QStringLiteral("OrderGrid_ordernumber_Index")),
             QStringLiteral("1"));
    QCOMPARE(settings.userValue(QStringLiteral("DBGRIDS"),
                                QStringLiteral("OrderGrid_status_Caption")),
             QStringLiteral("status"));
    // The main file is current again, in its standard section.
    QCOMPARE(SettingsIni->path(), SettingsIniPath);
    QCOMPARE(CurrentIniSection, QStringLiteral("STANDARD"));
}

void TestGridLayout::savedGridComesBack()
{
    TempSettings settings;
    const QStringList fields {"a", "b", "c", "d", "e", "f", "g", "h"};
    auto saved = grid(fields);
    QHeaderView *h = saved->horizontalHeader();
    h->moveSection(7, 0); // h first
    // After the first move the order is h a b c d e f g; moving visual 3 (c) to 6 gives h a b d e
    // f c g.
    h->moveSection(3, 6); // c to the seventh place
    // resizeSection takes logical indexes, so 0 is "a" and 4 is "e", as the checks below expect.
    h->resizeSection(0, 111);
    h->resizeSection(4, 44);
    const QStringList savedOrder = order(saved.get());
    SaveGridLayout(saved.get());

    auto loaded = grid(fields);
    LoadGridLayout(loaded.get());
    QCOMPARE(order(loaded.get()), savedOrder);
    QCOMPARE(width(loaded.get(), QStringLiteral("a")), 111);
    QCOMPARE(width(loaded.get(), QStringLiteral("e")), 44);
    // An untouched column keeps the default 60.
    QCOMPARE(width(loaded.get(), QStringLiteral("h")), 60);
    QCOMPARE(SettingsIni->path(), SettingsIniPath);
}

void TestGridLayout::columnWithoutKeysGoesToTheFront()
{
    TempSettings settings;
    SaveGridLayout(grid({"a", "b", "c", "d"}).get());
    // "new" takes the place of "c" and has no stored keys.
    auto loaded = grid({"a", "b", "new", "d"});
    LoadGridLayout(loaded.get());
    QCOMPARE(order(loaded.get()).first(), QStringLiteral("new"));
    QCOMPARE(width(loaded.get(), QStringLiteral("new")), 0);
    // The settings side on its own gives the same.
    const QList<GridColumnLayout> read =
            ReadGridLayout(QStringLiteral("OrderGrid"),
                           {{"a", 60, "a"}, {"b", 60, "b"}, {"new", 60, "new"}, {"d", 60, "d"}});
    QCOMPARE(read.first().fieldName, QStringLiteral("new"));
    QCOMPARE(read.first().width, 0);
}

void TestGridLayout::gridNeverSavedKeepsItsLayout_data()
{
    QTest::addColumn<int>("version");
    // 0 leaves nothing saved; 1 saves a layout and then relabels its version as 1.
    QTest::newRow("never saved") << 0;
    QTest::newRow("another version") << 1;
}

void TestGridLayout::gridNeverSavedKeepsItsLayout()
{
    QFETCH(int, version);
    TempSettings settings;
    if (version != 0) {
        auto saved = grid({"a", "b", "c"});
        saved->horizontalHeader()->moveSection(2, 0);
        SaveGridLayout(saved.get());
        // Switches to the user file and DBGRIDS, then restores the default section and main file,
        // the same state SaveGridLayout leaves.
        RegUseUserIni();
        RegSetSection(QStringLiteral("DBGRIDS"));
        RegWriteInt(QStringLiteral("OrderGrid_VERSION"), version);
        RegDefaultSection();
        RegUseMainIni();
    }
    auto view = grid({"a", "b", "c"});
    LoadGridLayout(view.get());
    // Both the moved column and the widths are ignored, so a layout under another version is
    // dropped as a whole.
    QCOMPARE(order(view.get()), (QStringList {"a", "b", "c"}));
    QCOMPARE(width(view.get(), QStringLiteral("c")), 60);
}

void TestGridLayout::captionsAreNotReadBack()
{
    TempSettings settings;
    SaveGridLayout(grid({"a", "b"}).get());
    RegUseUserIni();
    RegSetSection(QStringLiteral("DBGRIDS"));
    RegWriteString(QStringLiteral("OrderGrid_a_Caption"), QStringLiteral("Annen tittel"));
    RegDefaultSection();
    RegUseMainIni();
    auto view = grid({"a", "b"});
    LoadGridLayout(view.get());
    // The header text stays "a", so a stored caption is written but never applied.
    QCOMPARE(view->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("a"));
}

void TestGridLayout::cloudModeUsesTheBusinessFile()
{
    TempSettings settings(true);
    SaveGridLayout(grid({"a", "b"}).get());
    // No user file is created; the keys are read from the main file through RegReadInt.
    QVERIFY(!QFile::exists(settings.userIniPath()));
    RegSetSection(QStringLiteral("DBGRIDS"));
    QCOMPARE(RegReadInt(QStringLiteral("OrderGrid_VERSION")), 2);
    QCOMPARE(RegReadInt(QStringLiteral("OrderGrid_b_Index")), 1);
    RegDefaultSection();
}

QTEST_MAIN(TestGridLayout)
#include "tst_gridlayout.moc"
