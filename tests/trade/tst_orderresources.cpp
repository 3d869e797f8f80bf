/*
 * Tests for order 100's resources panel: its calendar filter, the panel on the order card, the FDV
 * document filter for an order or a project, and the certificate filter and line colours. Each
 * test gets a fresh DataModuleFixture, with every logon lookup query open and order 100 (number
 * 9100) inserted, positioned on and set as CurrentOrderId. Filter strings are first run as SQL
 * counts against the fixture's database and then checked through the module's datasets or the
 * panel. Cleanup deletes any order card and zeroes the current ids so no test inherits another's
 * state.
 */
#include "DataModuleFixture.h"
#include "TestDatabase.h"
#include "TradeTestSupport.h"

#include "core/DataUnit.h"
#include "core/SettingsStore.h"
#include "platform/Dataset.h"
#include "trade/OrderResources.h"
#include "trade/ui/OrderData.h"
#include "trade/ui/OrderResources.h"

#include <QCheckBox>
#include <QSqlQuery>
#include <QTableView>
#include <QtTest>

using namespace TradeTest;

// Order 100's resources panel, the FDV documents of its products and its lines' certificates.
class TestOrderResources : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void resourcesFilters_data();
    void resourcesFilters();
    void resourcesPanelOnTheCard();
    void fdvFilter();
    void fdvWithoutReference();
    void fdvOfAProject();
    void certificateFilterMatchesLiterally();
    void certificateColours();

private:
    // Owned per test and reset in cleanup after m is cleared, since m points into the fixture's
    // module.
    std::unique_ptr<DataModuleFixture> f;
    TDatabaseModule *m = nullptr;
};

void TestOrderResources::init()
{
    f = std::make_unique<DataModuleFixture>();
    QVERIFY2(f->isValid(), qPrintable(f->error()));
    m = f->module();
    // Every query the logon lookup opens must open here, or the test stops at once.
    for (const TDatabaseModule::LookupStep &step : m->LogonLookupSteps())
        QVERIFY(step.query->open());
    insertRow(*f, QStringLiteral("orders"),
              {{"id", 100}, {"ordernumber", 9100}, {"status", QStringLiteral("Pågående")}});
    // The dataset is positioned first; CurrentOrderId is what FdvSourceOfOpenDocument reads to
    // choose the order as its source.
    openOn(m, m->OrderTable, 100);
    CurrentOrderId = 100;
}

void TestOrderResources::cleanup()
{
    // Only resourcesPanelOnTheCard creates the card; in the other tests this deletes whatever the
    // global holds.
    delete OrderDataForm;
    CurrentOrderId = 0;
    CurrentProjectId = 0;
    m = nullptr;
    f.reset();
}

void TestOrderResources::resourcesFilters_data()
{
    QTest::addColumn<bool>("showCal");
    QTest::addColumn<bool>("showReg");
    QTest::addColumn<int>("rows");
    // Order 100: two calendar entries, one registration; order 101 one of each.
    QTest::newRow("both") << true << true << 3;
    // Order 100 has timetype 0 twice and 1 once, so calendar alone gives 2, registrations alone 1,
    // both 3; order 101's rows must never count.
    QTest::newRow("registrations") << false << true << 1;
    QTest::newRow("calendar") << true << false << 2;
    QTest::newRow("neither") << false << false << 0;
}

void TestOrderResources::resourcesFilters()
{
    QFETCH(bool, showCal);
    QFETCH(bool, showReg);
    QFETCH(int, rows);
    // Two of the five rows belong to order 101, so the filter's order part is tested as well as
    // its type part.
    for (const auto &[order, type] : {std::pair {100, 0}, {100, 0}, {100, 1}, {101, 0}, {101, 3}})
        insertRow(*f, QStringLiteral("calendar"),
                  {{"orderid", order},
                   {"timetype", type},
                   {"status", 20},
                   {"time_from", QDateTime(QDate(2026, 12, 1), QTime(8, 0))}});
    // The filter text is checked directly in SQL before the panel applies it.
    QCOMPARE(f->scalar(QStringLiteral("SELECT COUNT(*) FROM calendar WHERE ") +
                       ResourcesCalendarFilter(100, showCal, showReg))
                     .toInt(),
             rows);
    // The panel reads these two settings when toggled, so they must be written before it is built.
    RegWriteBool(QStringLiteral("ORP_ShowCal"), showCal);
    RegWriteBool(QStringLiteral("ORP_ShowCalReg"), showReg);
    TOrderResPanel panel;
    panel.toggle();
    QVERIFY(!panel.isHidden());
    // The panel filters the module's shared CalendarTable, and its grid must show the same rows.
    QCOMPARE(m->CalendarTable->recordCount(), rows);
    QCOMPARE(panel.CalGrid->model()->rowCount(), rows);
}

// F8 on the card shows the panel right of the lines; its set-up boxes store their settings.
void TestOrderResources::resourcesPanelOnTheCard()
{
    ShowOrderDataForm();
    QVERIFY(OrderDataForm->ResPanel->isHidden());
    // The same command shows the panel here and hides it again at the end of the test.
    OrderDataForm->runPanelCommand(141);
    QVERIFY(OrderDataForm->ResPanel->isVisible());
    OrderDataForm->ResPanel->showSetup();
    QVERIFY(OrderDataForm->ResPanel->ResSetupPanel->isVisible());
    // The click stores the setting at once, before the set-up panel is closed.
    OrderDataForm->ResPanel->ShowCal->click();
    QCOMPARE(RegReadBool(QStringLiteral("ORP_ShowCal")), true);
    OrderDataForm->ResPanel->closeSetup();
    // After closing the set-up, only the calendar part of the filter applies for order 100.
    QCOMPARE(m->CalendarTable->filterSql(), QStringLiteral("orderid=100 AND timetype=0"));
    OrderDataForm->runPanelCommand(141);
    QVERIFY(OrderDataForm->ResPanel->isHidden());
}

// A product on two lines counts once; 2003 has no document reference and stays out.
void TestOrderResources::fdvFilter()
{
    // Only 2001 and 2002 get document references, 900 and 901; 2003 keeps none.
    QVERIFY(f->exec(QStringLiteral("UPDATE product SET object_tag=900 WHERE productcode='2001'")));
    QVERIFY(f->exec(QStringLiteral("UPDATE product SET object_tag=901 WHERE productcode='2002'")));
    // The empty product code adds a line with no product, which must add nothing to the filter.
    for (const char *code : {"2001", "2001", "2002", "2003", ""})
        insertLine(*f, QStringLiteral("orderid"), 100, {1, 1}, {{"productcode", code}});
    const FdvSource source = FdvSourceOfOpenDocument(*m);
    QCOMPARE(source.where, QStringLiteral("orderid=100"));
    QCOMPARE(source.caption, QStringLiteral("FDV til ordre: 9100"));
    QCOMPARE(FdvDocumentFilter(*m, source.where),
             QStringLiteral("(document_type=1038 OR document_type=1039) AND (document.productid "
                            "IN (9,10) OR document.id IN (900,901))"));
    // With 2002's reference gone, the one remaining id is written as document.id=900 rather than
    // an IN list.
    QVERIFY(f->exec(QStringLiteral("UPDATE product SET object_tag=-1 WHERE productcode='2002'")));
    QCOMPARE(FdvDocumentFilter(*m, source.where),
             QStringLiteral("(document_type=1038 OR document_type=1039) AND (document.productid "
                            "IN (9,10) OR document.id=900)"));
}

void TestOrderResources::fdvWithoutReference()
{
    insertLine(*f, QStringLiteral("orderid"), 100, {1, 1}, {{"productcode", "2001"}});
    // A line whose product has no document reference gives an empty filter, not a filter on
    // product ids alone.
    QCOMPARE(FdvDocumentFilter(*m, QStringLiteral("orderid=100")), QString());
}

void TestOrderResources::fdvOfAProject()
{
    insertRow(*f, QStringLiteral("project"), {{"id", 70}, {"projectnumber", "P-70"}});
    // With no current order, the current project becomes the source and its projectnumber goes
    // into the caption.
    CurrentOrderId = 0;
    CurrentProjectId = 70;
    const FdvSource source = FdvSourceOfOpenDocument(*m);
    QCOMPARE(source.where, QStringLiteral("projectid=70"));
    QCOMPARE(source.caption, QStringLiteral("FDV til prosjekt: P-70"));
}

void TestOrderResources::certificateFilterMatchesLiterally()
{
    // The first text holds _ and %, the SQL LIKE wildcards; the second differs from it only at
    // those places.
    insertRow(*f, QStringLiteral("document"), {{"department", "[MAN=AB_1][SER=50%]"}});
    insertRow(*f, QStringLiteral("document"), {{"department", "[MAN=ABx1][SER=50x]"}});
    auto count = [this](const char *from, const char *serial) {
        return f->scalar(QStringLiteral("SELECT COUNT(*) FROM document WHERE ") +
                         CertificateFilter(QString::fromLatin1(from), QString::fromLatin1(serial)))
                .toInt();
    };
    // Each pair matches only its own document, so the wildcards are matched as plain characters.
    QCOMPARE(count("AB_1", "50%"), 1);
    QCOMPARE(count("ABx1", "50x"), 1);
    QCOMPARE(count("AB_1", "50x"), 0);
    // A manufacturer text containing a quote is expected to count 0.
    QCOMPARE(count("O'Neil", "1"), 0);
}

void TestOrderResources::certificateColours()
{
    // One certificate document for manufacturer X-1 and serial S_1.
    insertRow(*f, QStringLiteral("document"), {{"department", "Lager [MAN=X-1] [SER=S_1]"}});
    // Expected colours in order: no serial (user_favorite 4 is replaced by 0), serial S_1 alone
    // (2), S_1 with manufacturer X-1 (1), and SX1 with X-1 (3), since _ is not taken as a
    // wildcard.
    const QList<int> lines = {
            insertLine(*f, QStringLiteral("orderid"), 100, {1, 1}, {{"user_favorite", 4}}),
            insertLine(*f, QStringLiteral("orderid"), 100, {1, 1}, {{"serial", "S_1"}}),
            insertLine(*f, QStringLiteral("orderid"), 100, {1, 1},
                       {{"serial", "S_1"}, {"from_pos", "X-1"}}),
            insertLine(*f, QStringLiteral("orderid"), 100, {1, 1},
                       {{"serial", "SX1"}, {"from_pos", "X-1"}}),
    };
    // The order's lines are opened first; after the check the items query still holds all four.
    m->OpenDocumentItems(QStringLiteral("order"), 100);
    QVERIFY(CheckLineCertificates(*m));
    QList<int> colours;
    for (int id : lines)
        colours << value(*f, QStringLiteral("items"), id, QStringLiteral("user_favorite")).toInt();
    QCOMPARE(colours, (QList<int> {0, 2, 1, 3}));
    QCOMPARE(m->ItemsQuery->recordCount(), 4);
}

QTEST_MAIN(TestOrderResources)
#include "tst_orderresources.moc"
