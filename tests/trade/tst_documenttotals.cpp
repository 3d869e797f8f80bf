/*
 * Checks the data module's document totals against a test database. RecalcTotals and its per-kind
 * forms sum the item lines into the head's ordertotal, ordercost, orderVAT, profit and weight,
 * stamp the lines with the head's links, and leave ItemsQuery showing the lines. Each test gets a
 * fresh DataModuleFixture in init, and cleanup drops it. makeDocument inserts a head with id 100
 * through insertHead, adds its lines and positions the head table on it before the totals run. To
 * measure how much the totals read and write, the tests use session statement counters,
 * ItemsQuery's resetDone signals and storedRows dumps, including the kept sums in itemsums and
 * their triggers.
 */
#include "DataModuleFixture.h"
#include "TestDatabase.h"
#include "TradeTestSupport.h"
#include "core/DataUnit.h"
#include "core/ItemsReadInStep.h"
#include "core/LogonState.h"
#include "core/SettingsStore.h"
#include "core/TradeKinds.h"
#include "platform/Dataset.h"
#include "platform/TransactionScope.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QtTest>

#include <optional>

using namespace TradeTest;

using Lines = QList<QList<double>>; // price, count, discount, VAT code, cost, weight

namespace {

// The four kinds of document, named for the rows of data tables.
const struct
{
    // The kind the rows run on; name only feeds row names through %s.
    TradeKind kind;
    const char *name;
} namedKinds[] = {{TradeKind::Offer, "offer"},
                  {TradeKind::Order, "order"},
                  {TradeKind::PO, "purchase order"},
                  {TradeKind::Invoice, "invoice"}};

} // namespace

// Document totals from the item lines, on the seed business.
class TestDocumentTotals : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // QtTest calls init before and cleanup after every test function and every data row, so each
    // row works on a fixture of its own.
    void init();
    void cleanup();

    void totals_data();
    void totals();
    void noLinesKeepsTheStoredTotals();
    void closedOrderKeepsItsTotals();
    void tenderLayout_data();
    void tenderLayout();
    void tenderHeaderLine_data();
    void tenderHeaderLine();
    void withoutWriteRightNothingChanges();
    void unsavedHeadTouchesNoLine();
    void failureRollsEverythingBack();
    void hoursIntoOrder_data();
    void hoursIntoOrder();
    void emptiedDocumentHasNoTotals_data();
    void emptiedDocumentHasNoTotals();
    void deletingTheLastLineClearsTheTotals();
    void sharedLinesClearBothDocuments();
    void linesStampedInOneStatement_data();
    void linesStampedInOneStatement();
    void unchangedHeadIsNotWritten();
    void lastLineMark_data();
    void lastLineMark();
    void linesReadOnceInAStep_data();
    void linesReadOnceInAStep();
    void lastMarkComesWithTheSums_data();
    void lastMarkComesWithTheSums();
    void longDocumentShowsItsFirstScreenful();
    void linesComeAlongTheirIndex();
    void linesStillComingAreReadOnceAfterTheStamp_data();
    void linesStillComingAreReadOnceAfterTheStamp();
    void keptSumsFollowEveryLineWrite_data();
    void keptSumsFollowEveryLineWrite();
    void keptSumsNeedTheirTriggers();
    void manyDocumentsAsOneByOne_data();
    void manyDocumentsAsOneByOne();
    void linesThatOverflowTogether_data();
    void linesThatOverflowTogether();

private:
    // Reads the server's per-session UPDATE counter; tests take the difference around one call.
    qint64 updates() const;
    // Inserts a head row with the given id and returns the id insertRow reports.
    int insertHead(TradeKind kind, int id, const QVariantMap &head);
    // Always uses id 100, so a test makes at most one document this way.
    int makeDocument(TradeKind kind, const Lines &lines, const QVariantMap &head = {});
    // An order whose lines, with product codes A, B, C, ..., hold these marks.
    int orderWithMarks(const QList<QVariant> &marks);
    // The stored rows the totals write: the documents' heads and lines and the kept sums.
    QStringList storedRows(TradeKind kind) const;
    // Rebuilt in init for each test; m points into it and must not be used after cleanup resets
    // it.
    std::unique_ptr<DataModuleFixture> f;
    TDatabaseModule *m = nullptr;
};

void TestDocumentTotals::init()
{
    f = std::make_unique<DataModuleFixture>();
    // Stops the test with the fixture's error text if the test database could not be set up.
    QVERIFY2(f->isValid(), qPrintable(f->error()));
    m = f->module();
}

void TestDocumentTotals::cleanup()
{
    // The module pointer is cleared before the fixture that owns it goes. RoundPriceToKrone and
    // OrderHoursChangedHook are globals: left set, they would carry krone rounding, or a hook
    // holding a dead local, into the next test.
    m = nullptr;
    f.reset();
    RoundPriceToKrone = false;
    OrderHoursChangedHook = nullptr;
}

// A head of the kind with its links, no fixed price and stored totals of 1; head changes
// columns.
int TestDocumentTotals::insertHead(TradeKind kind, int id, const QVariantMap &head)
{
    // Table name, link column and new status come from TradeKindOf, so one helper serves all four
    // kinds.
    const TradeKindInfo &info = TradeKindOf(kind);
    // The totals stamp the links 7, 3, 4, 5 and 6 onto the lines, where the tests find them as
    // customerid, projectid, subprojectid, assetid and jobid. ordernumber is 9000 plus the id, so
    // document 100 is numbered 9100. Stored totals of 1 show whether the totals wrote the head.
    QVariantMap c {{QStringLiteral("id"), id},
                   {QStringLiteral("ordernumber"), QString::number(9000 + id)},
                   {QStringLiteral("status"), info.newState},
                   {QStringLiteral("companyid"), 7},
                   {QStringLiteral("projectid"), 3},
                   {QStringLiteral("systemid"), 4},
                   {QStringLiteral("assetid"), 5},
                   {QStringLiteral("jobid"), 6},
                   {QStringLiteral("object_tag"), 0},
                   {QStringLiteral("pricelock"), 0},
                   {QStringLiteral("vatcode"), 0},
                   {QStringLiteral("ordertotal"), 1},
                   {QStringLiteral("ordercost"), 1}};
    // A key in head overrides the default with the same key or adds a column.
    for (auto it = head.cbegin(); it != head.cend(); ++it)
        c.insert(it.key(), it.value());
    return insertRow(*f, info.headTable, c);
}

// A document of the kind (id 100) with its lines, the head standing on it.
int TestDocumentTotals::makeDocument(TradeKind kind, const Lines &lines, const QVariantMap &head)
{
    const TradeKindInfo &info = TradeKindOf(kind);
    // The head goes in first so the lines can point at id 100 through the kind's link column.
    const int id = insertHead(kind, 100, head);
    for (const QList<double> &line : lines)
        insertLine(*f, info.linkColumn, id, line);
    // The totals work on the head the table stands on, so the table is positioned on the new row.
    openOn(m, m->HeadTable(kind), id);
    return id;
}

void TestDocumentTotals::totals_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<Lines>("lines");
    QTest::addColumn<QVariantMap>("head");
    QTest::addColumn<QList<double>>("expected"); // total, cost, VAT, profit, weight
    QTest::addColumn<bool>("discount");

    // 2 x 100 less 10 % at 25 %, 200 at 15 %, 4 x 50 at 0 %, 3 x 10 with code 7 (25 %).
    const Lines mixed {{100, 2, 10, 0, 50, 1.5},
                       {200, 1, 0, 1, 120, 2},
                       {50, 4, 0, 4, 30, 0},
                       {10, 3, 0, 7, 5, 0}};
    // 2 × 100 less 10 % gives 180, with cost 2 × 50 = 100 and profit 80; the selling kinds expect
    // VAT 45, at 25 %.
    const Lines single {{100, 2, 10, 0, 50, 0}};
    const QVariantMap fixed {{QStringLiteral("pricelock"), 1},
                             {QStringLiteral("lockedprice"), 1000},
                             {QStringLiteral("vatcode"), 1}};
    // mixed gives sums 180 + 200 + 200 + 30 = 610, costs 100 + 120 + 120 + 15 = 355 and profit
    // 255. Weight counts per unit: 1.5 × 2 + 2 × 1 = 5. At the rates above VAT is 45 + 30 + 0 +
    // 7.5 = 82.5; purchase orders expect 46.75 instead.
    for (const auto &k : namedKinds) {
        const bool po = k.kind == TradeKind::PO;
        QTest::addRow("%s, mixed VAT codes", k.name)
                << int(k.kind) << mixed << QVariantMap()
                << QList<double> {610, 355, po ? 46.75 : 82.5, 255, 5} << true;
        QTest::addRow("%s, one line", k.name)
                << int(k.kind) << single << QVariantMap()
                << QList<double> {180, 100, po ? 25.0 : 45.0, 80, 0} << true;
        // With pricelock, total and cost still come from the lines (610 and 355). Profit is the
        // locked price less the cost, 1000 − 355 = 645, and VAT is taken on the locked price with
        // the head's vatcode 1, giving 150.
        QTest::addRow("%s, fixed price", k.name)
                << int(k.kind) << mixed << fixed << QList<double> {610, 355, 150, 645, 5} << true;
    }
    // The only row with no discounted line: 100 at 25 % gives VAT 25 and profit 100 − 60 = 40.
    QTest::newRow("no discount") << int(TradeKind::Order) << Lines {{100, 1, 0, 0, 60, 0.5}}
                                 << QVariantMap() << QList<double> {100, 60, 25, 40, 0.5} << false;
}

void TestDocumentTotals::totals()
{
    QFETCH(int, kind);
    QFETCH(Lines, lines);
    QFETCH(QVariantMap, head);
    QFETCH(QList<double>, expected);
    QFETCH(bool, discount);
    const TradeKind k = TradeKind(kind);
    const TradeKindInfo &info = TradeKindOf(k);
    // The flag starts at the opposite of what the lines give, so the check after the totals proves
    // that they set it.
    ItemsHaveDiscount = !discount;
    // The lines were stored with sums of 0 and belong to nobody: the totals use the sums the
    // row rules give, and every line counts, also while "Mine" was chosen somewhere.
    ItemsOwnOnly = true;
    const int id = makeDocument(k, lines, head);
    // Runs the totals for the document the head table stands on. Both the stored row and the open
    // head's fields must then carry the new values.
    QVERIFY(m->RecalcTotals(k));
    const QStringList columns = {"ordertotal", "ordercost", "orderVAT", "profit", "weight"};
    // Each column is checked in the database and in the head table's buffer, so a stale dataset
    // would show.
    for (int i = 0; i < columns.size(); ++i) {
        QCOMPARE(value(*f, info.headTable, id, columns[i]).toDouble(), expected[i]);
        QCOMPARE(m->HeadTable(k)->fieldByName(columns[i]).asFloat(), expected[i]);
    }
    QCOMPARE(ItemsHaveDiscount, discount);
    QCOMPARE(DocumentHasDiscount, discount);
    // The lines are shown, stamped with the head's links, the first one current.
    QCOMPARE(ItemsWhere, info.linkColumn + QStringLiteral("=100"));
    QCOMPARE(m->ItemsQuery->recordCount(), lines.size());
    QCOMPARE(m->ItemsQuery->recNo(), 1);
    // A line counts only if every link matches; systemid 4 arrives as subprojectid and companyid 7
    // as customerid.
    const QString stamped = QStringLiteral("SELECT COUNT(*) FROM items WHERE ") + info.linkColumn +
            QStringLiteral("=100 AND projectid=3 AND subprojectid=4 AND assetid=5 AND jobid=6 AND "
                           "customerid=7");
    QCOMPARE(f->scalar(stamped).toInt(), lines.size());
}

void TestDocumentTotals::noLinesKeepsTheStoredTotals()
{
    // No lines: the offer's stored 500 is expected to stay, since there is nothing to sum.
    const int id = makeDocument(TradeKind::Offer, {}, {{QStringLiteral("ordertotal"), 500}});
    QVERIFY(m->RecalcOfferTotals());
    QCOMPARE(value(*f, QStringLiteral("offer"), id, QStringLiteral("ordertotal")).toDouble(),
             500.0);
    QVERIFY(m->ItemsQuery->isEmpty());
}

void TestDocumentTotals::closedOrderKeepsItsTotals()
{
    // Seed order 3 is "Faktura": its stored totals stay while its lines are shown.
    QVERIFY(f->exec(QStringLiteral("UPDATE orders SET ordertotal=123 WHERE id=3")));
    // IsOrderClosed must hold first, or the checks below would test an ordinary order.
    openOn(m, m->OrderTable, 3);
    QVERIFY(m->IsOrderClosed());
    QVERIFY(m->RecalcOrderTotals());
    QCOMPARE(value(*f, QStringLiteral("orders"), 3, QStringLiteral("ordertotal")).toDouble(),
             123.0);
    // The closed order's nine lines are still read and shown, and the count with customerid=6
    // shows they hold the order's customer.
    QCOMPARE(m->ItemsQuery->recordCount(), 9);
    QCOMPARE(
            f->scalar(QStringLiteral("SELECT COUNT(*) FROM items WHERE orderid=3 AND customerid=6"))
                    .toInt(),
            9);
}

void TestDocumentTotals::tenderLayout_data()
{
    QTest::addColumn<bool>("krone");
    QTest::addColumn<double>("secondPrice");
    QTest::addColumn<int>("recLock");
    QTest::addColumn<double>("headerPrice");
    QTest::addColumn<double>("total");

    // Header price is the group's line sum over the header's count: (300 + 500) / 2 = 400, so the
    // total is 800 + 70 = 870. With 501, 801 / 2 = 400.5 rounds to 401 under krone rounding (total
    // 872) and stays 400.5 without it (total 871). A rec_lock of 1 keeps the header's own 350: 700
    // + 70 = 770.
    QTest::newRow("300 and 500") << false << 500.0 << 0 << 400.0 << 870.0;
    QTest::newRow("300 and 501, KroneAvrunding") << true << 501.0 << 0 << 401.0 << 872.0;
    QTest::newRow("300 and 501, no rounding") << false << 501.0 << 0 << 400.5 << 871.0;
    QTest::newRow("locked header price") << false << 500.0 << 1 << 350.0 << 770.0;
}

// Group "Bad": a header counted twice over lines of 300 and 500 (costs 100 and 200); group
// "Kjøkken": a header once over one line of 70 (cost 40). Only the headers count.
void TestDocumentTotals::tenderLayout()
{
    QFETCH(bool, krone);
    QFETCH(double, secondPrice);
    QFETCH(int, recLock);
    QFETCH(double, headerPrice);
    QFETCH(double, total);
    // RoundPriceToKrone is global; cleanup sets it back to false.
    RoundPriceToKrone = krone;
    // object_tag 1 makes the order a tender layout, the only tag under which headers are
    // recognised.
    const int id = makeDocument(TradeKind::Order, {}, {{QStringLiteral("object_tag"), 1}});
    auto line = [&](const QString &code, const QString &group, const QList<double> &amounts,
                    int lock = 0) {
        return insertLine(*f, QStringLiteral("orderid"), id, amounts,
                          {{QStringLiteral("productcode"), code},
                           {QStringLiteral("customerorder"), group},
                           {QStringLiteral("rec_lock"), lock}});
    };
    // The header has no product code and carries the group. Its count of 2 multiplies the group's
    // per-unit price.
    const int bath = line(QString(), QStringLiteral("Bad"), {350, 2, 0, 0, 0, 0}, recLock);
    line(QStringLiteral("A"), QStringLiteral("Bad"), {300, 1, 0, 0, 100, 0});
    line(QStringLiteral("B"), QStringLiteral("Bad"), {secondPrice, 1, 0, 0, 200, 0});
    // The kitchen header has price 0 and count 1, so after the totals it holds the group's 70 and
    // cost 40.
    const int kitchen = line(QString(), QStringLiteral("Kjøkken"), {0, 1, 0, 0, 0, 0});
    line(QStringLiteral("C"), QStringLiteral("Kjøkken"), {70, 1, 0, 0, 40, 0});

    QVERIFY(m->RecalcOrderTotals());
    // The totals also set the sort of the shown lines, bringing each group's lines together within
    // a mark.
    QCOMPARE(ItemsOrderBy, QStringLiteral("mark,customerorder,productcode"));
    QCOMPARE(value(*f, QStringLiteral("items"), bath, QStringLiteral("price")).toDouble(),
             headerPrice);
    // Cost is derived even when the price is locked: (100 + 200) / 2 = 150 per unit. So ordercost
    // is 150 × 2 + 40 = 340 in every row.
    QCOMPARE(value(*f, QStringLiteral("items"), bath, QStringLiteral("cost")).toDouble(), 150.0);
    QCOMPARE(value(*f, QStringLiteral("items"), kitchen, QStringLiteral("price")).toDouble(), 70.0);
    QCOMPARE(value(*f, QStringLiteral("items"), kitchen, QStringLiteral("cost")).toDouble(), 40.0);
    QCOMPARE(value(*f, QStringLiteral("orders"), id, QStringLiteral("ordertotal")).toDouble(),
             total);
    QCOMPARE(value(*f, QStringLiteral("orders"), id, QStringLiteral("ordercost")).toDouble(),
             340.0);
    // Every line uses VAT code 0, so VAT is a quarter of the total.
    QCOMPARE(value(*f, QStringLiteral("orders"), id, QStringLiteral("orderVAT")).toDouble(),
             total / 4);
}

void TestDocumentTotals::tenderHeaderLine_data()
{
    QTest::addColumn<int>("tag");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("group");
    QTest::addColumn<bool>("header");

    // A line is a header only on tag 1, and only when its code is empty or equals its group
    // exactly. 'bad' against 'BAD' is not a header, and tags 0 and 2 give none.
    QTest::newRow("no code, a group") << 1 << QString() << QStringLiteral("Bad") << true;
    QTest::newRow("code equals group")
            << 1 << QStringLiteral("BAD") << QStringLiteral("BAD") << true;
    QTest::newRow("neither") << 1 << QString() << QString() << true;
    QTest::newRow("code differs in case")
            << 1 << QStringLiteral("bad") << QStringLiteral("BAD") << false;
    QTest::newRow("an ordinary line")
            << 1 << QStringLiteral("2001") << QStringLiteral("Bad") << false;
    QTest::newRow("tag 0") << 0 << QString() << QStringLiteral("Bad") << false;
    QTest::newRow("tag 2") << 2 << QString() << QStringLiteral("Bad") << false;
}

void TestDocumentTotals::tenderHeaderLine()
{
    QFETCH(int, tag);
    QFETCH(QString, code);
    QFETCH(QString, group);
    QFETCH(bool, header);
    // Document 99 has no head. IsTenderHeaderLine reads the current opened line, and the tag comes
    // from its argument.
    insertLine(*f, QStringLiteral("orderid"), 99, {1, 1, 0, 0, 0, 0},
               {{QStringLiteral("productcode"), code}, {QStringLiteral("customerorder"), group}});
    m->OpenDocumentItems(QStringLiteral("order"), 99);
    QCOMPARE(m->IsTenderHeaderLine(tag), header);
}

void TestDocumentTotals::withoutWriteRightNothingChanges()
{
    const int id = makeDocument(TradeKind::Order, {{100, 2, 0, 0, 50, 0}});
    // A non-administrator with read-only rights on items: the totals must still succeed but change
    // nothing. So ordertotal stays 1 and no line gets project 3.
    IsAdministrator = false;
    UserRights = QStringLiteral("items=R;orders=RW;");
    QVERIFY(m->RecalcOrderTotals());
    QCOMPARE(value(*f, QStringLiteral("orders"), id, QStringLiteral("ordertotal")).toDouble(), 1.0);
    QCOMPARE(f->scalar(QStringLiteral("SELECT projectid FROM items WHERE orderid=100")).toInt(), 0);
}

// A head being inserted has no id yet: a link condition without one would reach every line.
void TestDocumentTotals::unsavedHeadTouchesNoLine()
{
    // Appending leaves the order in insert state with project 3 and no id.
    m->TableOpen(m->OrderTable, false, false);
    QVERIFY(m->OrderTable->append());
    m->OrderTable->fieldByName(QStringLiteral("projectid")).setAsInteger(3);
    QVERIFY(m->RecalcOrderTotals());
    // No lines are read and none get project 3, where an empty link condition would have matched
    // every line.
    QVERIFY(m->ItemsQuery->isEmpty());
    QCOMPARE(f->scalar(QStringLiteral("SELECT COUNT(*) FROM items WHERE projectid=3")).toInt(), 0);
    // The totals must leave the pending insert alone; cancel drops it afterwards.
    QCOMPARE(m->OrderTable->state(), Dataset::State::Insert);
    m->OrderTable->cancel();
}

void TestDocumentTotals::failureRollsEverythingBack()
{
    const int id = makeDocument(TradeKind::Order, {});
    auto line = [&](const char *code) {
        return insertLine(*f, QStringLiteral("orderid"), id, {100, 1, 0, 0, 50, 0},
                          {{QStringLiteral("productcode"), QString::fromLatin1(code)}});
    };
    line("A");
    line("B");
    const int last = line("C");
    // A server trigger raising SQLSTATE 45000 fails only the update of line C, which may come
    // after A and B were written in the same pass.
    QVERIFY(f->exec(QStringLiteral("CREATE TRIGGER stop_c BEFORE UPDATE ON items FOR EACH ROW "
                                   "IF NEW.id=%1 THEN SIGNAL SQLSTATE '45000' SET "
                                   "MESSAGE_TEXT='stopp'; END IF")
                            .arg(last)));
    const Result r = m->RecalcOrderTotals();
    // The failure returns a false Result and shows exactly one error message, captioned FEIL.
    QVERIFY(!r);
    QCOMPARE(f->prompt().messages.size(), 1);
    QCOMPARE(f->prompt().captions.constFirst(), QStringLiteral("FEIL"));
    // The lines stamped before the failure went back with it; the head kept its totals.
    QCOMPARE(f->scalar(QStringLiteral("SELECT COUNT(*) FROM items WHERE orderid=100 AND "
                                      "projectid=3"))
                     .toInt(),
             0);
    QCOMPARE(value(*f, QStringLiteral("orders"), id, QStringLiteral("ordertotal")).toDouble(), 1.0);
    // The item query is back in browse state with the old project 0 in its buffer, and no
    // transaction stays open on the connection.
    QCOMPARE(m->ItemsQuery->state(), Dataset::State::Browse);
    QCOMPARE(m->ItemsQuery->fieldByName(QStringLiteral("projectid")).asInteger(), 0);
    QVERIFY(!TransactionScope::inTransaction(f->db()));
}

void TestDocumentTotals::hoursIntoOrder_data()
{
    QTest::addColumn<bool>("check");
    QTest::addColumn<int>("projectOfSecond");

    // With CheckHourInOrder, the entry registered on project 9 is moved to the order's project 3;
    // without it, the entry keeps 9.
    QTest::newRow("CheckHourInOrder") << true << 3;
    QTest::newRow("without the check") << false << 9;
}

void TestDocumentTotals::hoursIntoOrder()
{
    QFETCH(bool, check);
    QFETCH(int, projectOfSecond);
    // SumHourInOrder makes the totals add the order's calendar hours into its discount column.
    RegWriteBool(QStringLiteral("SumHourInOrder"), true);
    RegWriteBool(QStringLiteral("CheckHourInOrder"), check);
    const int id = makeDocument(TradeKind::Order, {{100, 1, 0, 0, 50, 0}});
    auto entry = [&](int orderId, int project, int system, const QList<double> &hours) {
        return insertRow(*f, QStringLiteral("calendar"),
                         {{QStringLiteral("orderid"), orderId},
                          {QStringLiteral("projectid"), project},
                          {QStringLiteral("systemid"), system},
                          {QStringLiteral("time_from"), QStringLiteral("2026-12-01 08:00:00")},
                          {QStringLiteral("time_to"), QStringLiteral("2026-12-01 16:00:00")},
                          {QStringLiteral("hours"), hours[0]},
                          {QStringLiteral("hours_50"), hours[1]},
                          {QStringLiteral("hours_100"), hours[2]}});
    };
    // The order's two entries give 2 + 1 + 0.5 and 4 over hours, hours_50 and hours_100, which is
    // the 7.5 expected below. The 7 hours with no order and the hour on order 101 are left out.
    entry(id, 3, 4, {2, 1, 0.5});
    const int second = entry(id, 9, 0, {4, 0, 0});
    const int free = entry(0, 1, 1, {7, 0, 0});
    entry(101, 3, 4, {1, 0, 0});
    // A filter on the calendar table that the totals must leave in place afterwards.
    m->CalendarTable->setFilterSql(QStringLiteral("status<20"));
    int told = 0;
    // The hook captures a local by reference; cleanup resets it so no later test can call it.
    OrderHoursChangedHook = [&told] { ++told; };

    QVERIFY(m->RecalcOrderTotals());
    QCOMPARE(value(*f, QStringLiteral("orders"), id, QStringLiteral("discount")).toDouble(), 7.5);
    // The hook fires once per run.
    QCOMPARE(told, 1);
    QCOMPARE(value(*f, QStringLiteral("calendar"), second, QStringLiteral("projectid")).toInt(),
             projectOfSecond);
    // Corrected, not saved through the calendar's rules: the hours stay as registered.
    QCOMPARE(value(*f, QStringLiteral("calendar"), second, QStringLiteral("hours")).toDouble(),
             4.0);
    // An entry without an order keeps its project, with or without the check.
    QCOMPARE(value(*f, QStringLiteral("calendar"), free, QStringLiteral("projectid")).toInt(), 1);
    QCOMPARE(m->CalendarTable->filterSql(), QStringLiteral("status<20"));
}

void TestDocumentTotals::emptiedDocumentHasNoTotals_data()
{
    QTest::addColumn<QVariantMap>("head");
    QTest::addColumn<double>("profit");
    QTest::addColumn<double>("vat");

    // With a fixed price, the emptied order keeps the locked 1000 as profit because its cost is 0,
    // and VAT 150 from code 1. Otherwise every amount is 0.
    QTest::newRow("priced by its lines") << QVariantMap() << 0.0 << 0.0;
    QTest::newRow("fixed price") << QVariantMap {{QStringLiteral("pricelock"), 1},
                                                 {QStringLiteral("lockedprice"), 1000},
                                                 {QStringLiteral("vatcode"), 1}}
                                 << 1000.0 << 150.0;
}

// Seed order 2 is partly delivered: what its lines took from stock goes back.
void TestDocumentTotals::emptiedDocumentHasNoTotals()
{
    QFETCH(QVariantMap, head);
    QFETCH(double, profit);
    QFETCH(double, vat);
    // Writes the head's columns straight into seed order 2 before it is opened.
    for (auto it = head.cbegin(); it != head.cend(); ++it)
        QVERIFY(f->exec(QStringLiteral("UPDATE orders SET %1=%2 WHERE id=2")
                                .arg(it.key(), it.value().toString())));
    const double stockBefore =
            f->scalar(QStringLiteral("SELECT instock FROM product WHERE productcode='1004'"))
                    .toDouble();
    openOn(m, m->OrderTable, 2);
    // DeleteAllItems works on the current order, so CurrentOrderId must name it as well as the
    // positioned head.
    CurrentOrderId = 2;
    m->OpenDocumentItems(QStringLiteral("order"), 2);
    QCOMPARE(m->ItemsQuery->recordCount(), 9);

    // Every line is deleted without a question being recorded, ConfirmItemDelete stays set, and
    // the 25 units of product 1004 the lines took go back to stock.
    QVERIFY(m->DeleteAllItems());
    QVERIFY(f->prompt().questions.isEmpty());
    QVERIFY(ConfirmItemDelete);
    QCOMPARE(f->scalar(QStringLiteral("SELECT COUNT(*) FROM items WHERE orderid=2")).toInt(), 0);
    QCOMPARE(f->scalar(QStringLiteral("SELECT instock FROM product WHERE productcode='1004'"))
                     .toDouble(),
             stockBefore + 25);
    const QList<std::pair<const char *, double>> expected = {{"ordertotal", 0},
                                                             {"ordercost", 0},
                                                             {"weight", 0},
                                                             {"profit", profit},
                                                             {"orderVAT", vat}};
    for (const auto &[column, amount] : expected) {
        QCOMPARE(value(*f, QStringLiteral("orders"), 2, QString::fromLatin1(column)).toDouble(),
                 amount);
        QCOMPARE(m->OrderTable->fieldByName(QString::fromLatin1(column)).asFloat(), amount);
    }
    // No lines: the totals routine leaves them so.
    QVERIFY(m->RecalcOrderTotals());
    QCOMPARE(value(*f, QStringLiteral("orders"), 2, QStringLiteral("ordertotal")).toDouble(), 0.0);
}

void TestDocumentTotals::deletingTheLastLineClearsTheTotals()
{
    // Offer of 100 + 200. The first RecalcOfferTotals stores 300 and leaves the 100 line current.
    const int id = makeDocument(TradeKind::Offer, {{100, 1, 0, 0, 50, 0}, {200, 1, 0, 0, 50, 0}});
    QVERIFY(m->RecalcOfferTotals());
    QCOMPARE(value(*f, QStringLiteral("offer"), id, QStringLiteral("ordertotal")).toDouble(),
             300.0);
    // Each deleteRecord asks a yes/no question; the two queued answers confirm both deletes.
    f->prompt().yesNoAnswers = {true, true};
    // The stored totals follow every change of the lines.
    QVERIFY(m->ItemsQuery->deleteRecord());
    QCOMPARE(value(*f, QStringLiteral("offer"), id, QStringLiteral("ordertotal")).toDouble(),
             200.0);
    // After the 100 line, 200 is left. Deleting the last line must then store 0, both in the
    // database and in the offer table's buffer.
    QVERIFY(m->ItemsQuery->deleteRecord());
    QCOMPARE(value(*f, QStringLiteral("offer"), id, QStringLiteral("ordertotal")).toDouble(), 0.0);
    QCOMPARE(m->OfferTable->fieldByName(QStringLiteral("ordertotal")).asFloat(), 0.0);
}

// Seed invoice 1 shares its lines with order 3: emptying the invoice empties both.
void TestDocumentTotals::sharedLinesClearBothDocuments()
{
    // The invoice must be current both as the positioned head and as CurrentInvoiceId.
    openOn(m, m->InvoiceTable, 1);
    CurrentInvoiceId = 1;
    m->OpenDocumentItems(QStringLiteral("invoice"), 1);
    QVERIFY(m->DeleteAllItems());
    QCOMPARE(value(*f, QStringLiteral("invoice"), 1, QStringLiteral("ordertotal")).toDouble(), 0.0);
    QCOMPARE(value(*f, QStringLiteral("orders"), 3, QStringLiteral("ordertotal")).toDouble(), 0.0);
    // Other documents keep theirs.
    QCOMPARE(value(*f, QStringLiteral("orders"), 1, QStringLiteral("ordertotal")).toDouble(),
             97130.0);
}

// UPDATE statements this connection has run so far.
qint64 TestDocumentTotals::updates() const
{
    // COM_UPDATE counts statements, not rows, so a statement touching many lines counts once.
    return f->scalar(QStringLiteral("SELECT VARIABLE_VALUE FROM information_schema.SESSION_STATUS "
                                    "WHERE VARIABLE_NAME='COM_UPDATE'"))
            .toLongLong();
}

using LineRows = QList<QVariantMap>;

void TestDocumentTotals::linesStampedInOneStatement_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QVariantMap>("head");
    QTest::addColumn<LineRows>("lines");
    // Per line: sum, sumcost, itemremain; then the head's ordertotal, ordercost, orderVAT,
    // profit, weight. Taken from the line-by-line routine these amounts were once computed by.
    QTest::addColumn<QList<QList<double>>>("lineSums");
    QTest::addColumn<QList<double>>("totals");

    // Builds a line row; the named amounts replace anything in more under the same key.
    auto l = [](double price, double count, double discount, int vat, double cost, double weight,
                QVariantMap more = {}) {
        more.insert(QStringLiteral("price"), price);
        more.insert(QStringLiteral("itemcount"), count);
        more.insert(QStringLiteral("discount"), discount);
        more.insert(QStringLiteral("VATcode"), vat);
        more.insert(QStringLiteral("cost"), cost);
        more.insert(QStringLiteral("weight"), weight);
        return more;
    };
    // 0.25 delivered of a count of 0.5, so itemremain becomes 0.25.
    const QVariantMap delivered {{QStringLiteral("itemdelivered"), 0.25}};
    // Sums stored wrong on purpose. The stamp must overwrite them with 8641.92, 7000.07 and 7.
    const QVariantMap stale {{QStringLiteral("sum"), 77.7},
                             {QStringLiteral("sumcost"), 11.1},
                             {QStringLiteral("itemremain"), 9}};
    // Øre amounts that fall on the half: the stored totals are rounded as the server rounds.
    const LineRows mixed {l(10.05, 3, 33.33, 0, 7.77, 0.125),
                          l(99.99, 0.5, 12.5, 1, 45.5, 2.2, delivered),
                          l(1234.56, 7, 0, 2, 1000.01, 0, stale),
                          l(0.335, 2, 50, 3, 0.105, 0),
                          l(19.9, -2, 0, 4, 10, 1),
                          l(5.025, 1, 0, 7, 2.675, 0)};
    const QVariantMap fixed {{QStringLiteral("pricelock"), 1},
                             {QStringLiteral("lockedprice"), 999.99},
                             {QStringLiteral("vatcode"), 2}};
    const QVariantMap tender {{QStringLiteral("object_tag"), 1}};
    auto g = [&](const char *code, const char *group, double price, double count, double cost,
                 int vat = 0) {
        return l(price, count, 0, vat, cost, 0,
                 {{QStringLiteral("productcode"), QString::fromUtf8(code)},
                  {QStringLiteral("customerorder"), QString::fromUtf8(group)}});
    };
    const LineRows tenderLines {g("", "Bad", 350, 3, 0),         g("A", "Bad", 300.1, 1, 100.05, 1),
                                g("B", "Bad", 500.45, 2, 200),   g("", "Kjøkken", 0, 1, 0, 2),
                                g("C", "Kjøkken", 70.33, 1, 40), g("D", "Kjøkken", 0.005, 1, 0)};
    const LineRows discounted {l(100, 1, 100, 0, 60, 0), l(250.5, 4, 2.5, 1, 200.25, 3.5)};

    const QList<QList<double>> mixedSums {{20.101005000000001, 23.309999999999999, 3},
                                          {43.745624999999997, 22.75, 0.25},
                                          {8641.9200000000001, 7000.0699999999997, 7},
                                          {0.33500000000000002, 0.20999999999999999, 2},
                                          {-39.799999999999997, -20, -2},
                                          {5.0250000000000004, 2.6749999999999998, 1}};
    QTest::newRow("order, mixed VAT")
            << int(TradeKind::Order) << QVariantMap() << mixed << mixedSums
            << QList<double> {8671.33, 7029.02, 1049.9, 1642.31, -0.525};
    QTest::newRow("purchase order, mixed VAT")
            << int(TradeKind::PO) << QVariantMap() << mixed << mixedSums
            << QList<double> {8671.33, 7029.02, 849.93, 1642.31, -0.525};
    // The locked 999.99 makes profit 999.99 − 7029.02 = −6029.03, with VAT from the head's code 2.
    // Line sums are the same as without the lock.
    QTest::newRow("offer, fixed price") << int(TradeKind::Offer) << fixed << mixed << mixedSums
                                        << QList<double> {8671.33, 7029.02, 120, -6029.03, -0.525};
    // A 100 % discount gives a sum of 0 while its cost of 60 still counts. 250.5 × 0.975 × 4 =
    // 976.95, with cost 801 and weight 3.5 × 4 = 14.
    QTest::newRow("invoice, discount")
            << int(TradeKind::Invoice) << QVariantMap() << discounted
            << QList<QList<double>> {{0, 60, 1}, {976.95000000000005, 801, 4}}
            << QList<double> {976.95, 861, 146.54, 115.95, 14};
    // Header rows hold their group's line sums. Bad gets 300.1 + 1000.9 = 1301, with cost 100.05 +
    // 400; Kjøkken gets 70.33 + 0.005 = 70.335. Only headers count: 1301 + 70.335 = 1371.335,
    // stored as 1371.34, with cost 540.05.
    QTest::newRow("order, tender headers") << int(TradeKind::Order) << tender << tenderLines
                                           << QList<QList<double>> {{1301, 500.05000000000001, 3},
                                                                    {300.10000000000002, 100.05, 1},
                                                                    {1000.9, 400, 2},
                                                                    {70.334999999999994, 40, 1},
                                                                    {70.329999999999998, 40, 1},
                                                                    {0.0050000000000000001, 0, 1}}
                                           << QList<double> {1371.34, 540.05, 333.69, 831.29, 0};
    // With object_tag 2 the lines are still stamped with their sums, but every head total is 0.
    QTest::newRow("order, tag 2 counts no line")
            << int(TradeKind::Order) << QVariantMap {{QStringLiteral("object_tag"), 2}} << mixed
            << mixedSums << QList<double> {0, 0, 0, 0, 0};
}

void TestDocumentTotals::linesStampedInOneStatement()
{
    QFETCH(int, kind);
    QFETCH(QVariantMap, head);
    QFETCH(LineRows, lines);
    QFETCH(QList<QList<double>>, lineSums);
    QFETCH(QList<double>, totals);
    const TradeKind k = TradeKind(kind);
    const TradeKindInfo &info = TradeKindOf(k);
    // The head is made with no lines; they are inserted one by one afterwards so that each line's
    // id is kept.
    const int id = makeDocument(k, {}, head);
    QList<int> ids;
    for (const QVariantMap &line : lines)
        ids << insertLine(*f, info.linkColumn, id, {}, line);
    // Tender layouts re-price their headers with statements of their own, so the UPDATE count is
    // only checked for the other layouts.
    const bool tender = head.value(QStringLiteral("object_tag")).toInt() == 1;

    // The counter's difference around the call is the number of UPDATE statements the totals ran.
    const qint64 before = updates();
    QVERIFY(m->RecalcTotals(k));
    const qint64 statements = updates() - before;

    for (int i = 0; i < ids.size(); ++i) {
        QList<double> row;
        for (const char *c : {"sum", "sumcost", "itemremain"})
            row << value(*f, QStringLiteral("items"), ids[i], QString::fromLatin1(c)).toDouble();
        QCOMPARE(row, lineSums[i]);
    }
    QList<double> head5;
    for (const char *c : {"ordertotal", "ordercost", "orderVAT", "profit", "weight"})
        head5 << value(*f, info.headTable, id, QString::fromLatin1(c)).toDouble();
    QCOMPARE(head5, totals);
    QCOMPARE(f->scalar(QStringLiteral("SELECT COUNT(*) FROM items WHERE ") + info.linkColumn +
                       QStringLiteral("=100 AND projectid=3 AND subprojectid=4 AND assetid=5 AND "
                                      "jobid=6 AND customerid=7"))
                     .toInt(),
             lines.size());
    // The lines are shown with the sums they now hold.
    QCOMPARE(m->ItemsQuery->recordCount(), lines.size());
    QCOMPARE(m->ItemsQuery->recNo(), 1);
    // The query may show lines in another order than they were inserted, so each shown row is
    // matched to its line by id.
    for (int row = 0; row < lines.size(); ++row) {
        const qint64 lineId = m->ItemsQuery->idAt(row);
        const int i = ids.indexOf(int(lineId));
        QVERIFY(i >= 0);
        const int sumIndex = m->ItemsQuery->fieldByName(QStringLiteral("sum")).index();
        QCOMPARE(m->ItemsQuery->valueAt(row, sumIndex).toDouble(),
                 value(*f, QStringLiteral("items"), ids[i], QStringLiteral("sum")).toDouble());
    }
    QCOMPARE(m->HeadTable(k)->fieldByName(QStringLiteral("ordertotal")).asFloat(), head5[0]);
    // One statement stamps the lines, one writes the head; a tender layout's headers are
    // re-priced one by one before.
    if (!tender)
        QCOMPARE(statements, 2);
}

// Run again on the same lines, nothing changes: the head is not written.
void TestDocumentTotals::unchangedHeadIsNotWritten()
{
    // Three lines whose amounts round; the first run stamps them and keeps their sums.
    const int id = makeDocument(TradeKind::Order,
                                {{10.05, 3, 33.33, 0, 7.77, 0.125},
                                 {0.335, 2, 50, 3, 0.105, 0},
                                 {99.99, 0.5, 12.5, 1, 45.5, 2.2}});
    QVERIFY(m->RecalcOrderTotals());
    const QVariant updated = value(*f, QStringLiteral("orders"), id, QStringLiteral("updated"));
    const double total =
            value(*f, QStringLiteral("orders"), id, QStringLiteral("ordertotal")).toDouble();
    QVERIFY(total > 0);
    // A server trigger counts every update of an orders row in a session variable, so a head write
    // shows even if it changed no value.
    QVERIFY(f->exec(QStringLiteral("CREATE TRIGGER count_heads BEFORE UPDATE ON orders FOR EACH "
                                   "ROW SET @head_writes=IFNULL(@head_writes,0)+1")));
    QSignalSpy reads(m->ItemsQuery, &Dataset::resetDone);
    // One reopen tells how many resetDone signals a single read of the lines emits, so reads are
    // compared in that unit.
    m->ReopenItemsQuery();
    const qint64 oneRead = reads.count();
    reads.clear();
    const qint64 before = updates();
    QVERIFY(m->RecalcOrderTotals());
    // The kept sums answer for lines nobody wrote since: neither stamped nor summed again.
    QCOMPARE(updates() - before, 0);
    QCOMPARE(reads.count(), oneRead); // the lines shown, not read again after the stamp
    QCOMPARE(f->scalar(QStringLiteral("SELECT IFNULL(@head_writes,0)")).toInt(), 0);
    QCOMPARE(value(*f, QStringLiteral("orders"), id, QStringLiteral("ordertotal")).toDouble(),
             total);
    // updated is unchanged too, showing that the head row was not written at all.
    QCOMPARE(value(*f, QStringLiteral("orders"), id, QStringLiteral("updated")), updated);
    QCOMPARE(m->OrderTable->state(), Dataset::State::Browse);
}

using Marks = QList<QVariant>;

void TestDocumentTotals::lastLineMark_data()
{
    QTest::addColumn<QString>("orderBy");
    QTest::addColumn<Marks>("marks"); // of lines with product codes A, B, C, ...
    QTest::addColumn<QString>("expected");

    const QVariant none;
    const QString byMark = QStringLiteral("mark,productcode");
    // Ordered by mark, then code: 1. etg, 2. etg, Kjeller (B), Kjeller (D). The last line is D,
    // with Kjeller.
    QTest::newRow("greatest mark") << byMark << Marks {"2. etg", "Kjeller", "1. etg", "Kjeller"}
                                   << QStringLiteral("Kjeller");
    QTest::newRow("empty marks sort first")
            << byMark << Marks {none, "Bad", none, QString()} << QStringLiteral("Bad");
    QTest::newRow("no line marked") << byMark << Marks {none, none, none, none} << QString();
    // Equal to the collation, not in their letters: the last line in the sort decides.
    QTest::newRow("marks differing in case")
            << byMark << Marks {"bad", "Bad", "BAD", "Bad"} << QStringLiteral("Bad");
    // 'Bad ' and 'Bad' compare equal to the collation. The order is C and D ('A'), then A ('Bad
    // '), then B ('Bad'), so B's mark is left.
    QTest::newRow("a trailing blank")
            << byMark << Marks {"Bad ", "Bad", "A", "A"} << QStringLiteral("Bad");
    // Sorted on the code alone, D is last whatever the marks, so its 'Loft' is left.
    QTest::newRow("sorted on the product code")
            << QStringLiteral("productcode") << Marks {"Kjeller", "Bad", "Tak", "Loft"}
            << QStringLiteral("Loft");
}

// The mark the totals leave for the next line added is the last shown line's, also when
// only the first lines of a long document have been read.
void TestDocumentTotals::lastLineMark()
{
    QFETCH(QString, orderBy);
    QFETCH(Marks, marks);
    QFETCH(QString, expected);
    const int id = makeDocument(TradeKind::Order, {});
    for (int i = 0; i < marks.size(); ++i)
        insertLine(*f, QStringLiteral("orderid"), id, {10, 1, 0, 0, 5, 0},
                   {{QStringLiteral("productcode"), QString(QLatin1Char('A' + i))},
                    {QStringLiteral("mark"), marks[i]}});
    // ItemsOrderBy is the sort the totals give the shown lines.
    ItemsOrderBy = orderBy;
    // Two rows per fetch: the totals see only the first two of four lines and must still find the
    // last line's mark.
    m->ItemsQuery->setFetchRows(2);
    // A mark the totals must replace; if 'før' remains afterwards, nothing was written.
    CurrentItemMark = QStringLiteral("før");
    QVERIFY(m->RecalcOrderTotals());
    const QString mark = CurrentItemMark;
    QCOMPARE(m->ItemsQuery->recNo(), 1);
    // Fetching everything afterwards reaches the real last line, whose mark must equal what the
    // totals left.
    m->ItemsQuery->fetchAll();
    const int last = m->ItemsQuery->fetchedCount() - 1;
    QCOMPARE(last, marks.size() - 1);
    QCOMPARE(mark,
             m->ItemsQuery->valueAt(last, m->ItemsQuery->fieldByName("mark").index()).toString());
    QCOMPARE(mark, expected);
}

int TestDocumentTotals::orderWithMarks(const QList<QVariant> &marks)
{
    // The lines carry price 10 and cost 5, with codes counting up from 'A'.
    const int id = makeDocument(TradeKind::Order, {});
    for (int i = 0; i < marks.size(); ++i)
        insertLine(*f, QStringLiteral("orderid"), id, {10, 1, 0, 0, 5, 0},
                   {{QStringLiteral("productcode"), QString(QLatin1Char('A' + i))},
                    {QStringLiteral("mark"), marks[i]}});
    return id;
}

void TestDocumentTotals::lastMarkComesWithTheSums_data()
{
    QTest::addColumn<Marks>("marks");
    QTest::addColumn<int>("selects"); // on the module's connection
    QTest::addColumn<QString>("expected");

    // Only one SELECT runs when the sums bring the mark along. With 'bad' and 'Bad' among the
    // marks a second SELECT runs, and the result is still the greatest, 'Tak'.
    QTest::newRow("one text per mark")
            << Marks {"2. etg", "Kjeller", QVariant(), "1. etg", "Kjeller"} << 1
            << QStringLiteral("Kjeller");
    QTest::newRow("no line marked") << Marks {QVariant(), QVariant(), QVariant()} << 1 << QString();
    // Texts the collation calls equal: the lines holding the greatest mark are asked apart.
    QTest::newRow("a mark differing in case")
            << Marks {"bad", "Bad", "Tak", "A"} << 2 << QStringLiteral("Tak");
}

// The totals of a long document, its first lines read, learn the last line's mark in the
// statement that sums the lines: no statement of its own unless marks differ only to the
// collation.
void TestDocumentTotals::lastMarkComesWithTheSums()
{
    QFETCH(Marks, marks);
    QFETCH(int, selects);
    QFETCH(QString, expected);
    orderWithMarks(marks);
    m->ItemsQuery->setFetchRows(2);
    // The first run stamps the lines and keeps their sums, so the counted run is the one answered
    // from what was kept.
    QVERIFY(m->RecalcOrderTotals());
    const auto counted = [&] {
        QSqlQuery q(f->db());
        // Reads the session's SELECT counter; -1 if the statement returns no row.
        q.exec(QStringLiteral("SHOW SESSION STATUS LIKE 'Com_select'"));
        return q.next() ? q.value(1).toLongLong() : -1;
    };
    CurrentItemMark = QStringLiteral("før");
    const qint64 before = counted();
    QVERIFY(m->RecalcOrderTotals());
    QCOMPARE(counted() - before, selects);
    // The query still holds unread lines, so the mark cannot have come from walking them.
    QVERIFY(m->ItemsQuery->canFetchMore());
    QCOMPARE(CurrentItemMark, expected);
}

// The totals of a long document decode its first screenful of lines; the rest comes from the
// same read as it is walked, in batches of the query's own size.
void TestDocumentTotals::longDocumentShowsItsFirstScreenful()
{
    const int id = makeDocument(TradeKind::Order, {});
    // 260 lines of price 10 from a sequence table, coded V001 to V260 and all marked 'Bad', for a
    // total of 2600.
    QVERIFY(f->exec(QStringLiteral("INSERT INTO items (orderid, productcode, price, itemcount, "
                                   "mark) SELECT %1, CONCAT('V', LPAD(seq, 3, '0')), 10, 1, "
                                   "'Bad' FROM seq_1_to_260")
                            .arg(id)));
    // 200 rows per fetch, yet the totals decode only 50. The next fetchMore takes the query's own
    // 200 to reach 250, and walking to the end reads all 260.
    m->ItemsQuery->setFetchRows(200);
    QVERIFY(m->RecalcOrderTotals());
    QCOMPARE(m->ItemsQuery->fetchedCount(), 50);
    QCOMPARE(m->ItemsQuery->recNo(), 1);
    QCOMPARE(CurrentItemMark, QStringLiteral("Bad"));
    QCOMPARE(value(*f, QStringLiteral("orders"), id, QStringLiteral("ordertotal")).toDouble(),
             2600.0);
    m->ItemsQuery->fetchMore();
    QCOMPARE(m->ItemsQuery->fetchedCount(), 250);
    int lines = 0;
    for (m->ItemsQuery->first(); !m->ItemsQuery->eof(); m->ItemsQuery->next())
        ++lines;
    QCOMPARE(lines, 260);
}

// The lines the totals show are read along the index of the order's lines in their order: no
// sort before the first line, and the order a sort gives.
void TestDocumentTotals::linesComeAlongTheirIndex()
{
    const int id = makeDocument(TradeKind::Order, {});
    // 3000 lines spread over 150 other orders, so that reading through the index pays off.
    QVERIFY(f->exec(
            QStringLiteral("INSERT INTO items (orderid, productcode, mark) SELECT "
                           "1000 + seq % 150, CONCAT('V', seq), 'Bad' FROM seq_1_to_3000")));
    // 120 lines of this order whose codes and marks mix NULL, empty, case and Nordic letters, so
    // any gap between the index order and the collation's sort would show.
    QVERIFY(f->exec(QStringLiteral("INSERT INTO items (orderid, productcode, price, itemcount, "
                                   "mark) SELECT %1, CONCAT(ELT(1 + seq % 3, 'b', 'Ø', 'A'), seq), "
                                   "10, 1, ELT(1 + seq % 5, NULL, '', 'bad', 'Å', 'Æ') FROM "
                                   "seq_1_to_120")
                            .arg(id)));
    // ANALYZE refreshes the statistics the server's plan depends on.
    QVERIFY(f->exec(QStringLiteral("ANALYZE TABLE items")));
    QVERIFY(m->RecalcOrderTotals());

    const QString sql = m->ItemsQuery->sql();
    QSqlQuery explain(f->db());
    // EXPLAIN runs the exact SQL the item query used. It must pick orderid_mark_productcode_index
    // and report no filesort in Extra.
    QVERIFY2(explain.exec(QStringLiteral("EXPLAIN ") + sql), qPrintable(sql));
    QVERIFY(explain.next());
    QCOMPARE(explain.value(QStringLiteral("key")).toString(),
             QStringLiteral("orderid_mark_productcode_index"));
    QVERIFY2(!explain.value(QStringLiteral("Extra")).toString().contains(QLatin1String("filesort")),
             qPrintable(explain.value(QStringLiteral("Extra")).toString()));

    QSqlQuery sorted(f->db());
    // The server's own sort, with that index ignored, gives the reference order; the shown ids
    // must match it one for one.
    QVERIFY(sorted.exec(QStringLiteral("SELECT id FROM items IGNORE INDEX "
                                       "(orderid_mark_productcode_index) WHERE orderid=%1 ORDER "
                                       "BY mark,productcode")
                                .arg(id)));
    QList<qint64> ids;
    while (sorted.next())
        ids << sorted.value(0).toLongLong();
    QCOMPARE(ids.size(), 120);
    m->ItemsQuery->fetchAll();
    QList<qint64> shown;
    for (int row = 0; row < m->ItemsQuery->fetchedCount(); ++row)
        shown << m->ItemsQuery->idAt(row);
    QCOMPARE(shown, ids);
}

void TestDocumentTotals::linesStillComingAreReadOnceAfterTheStamp_data()
{
    QTest::addColumn<QString>("meanwhile"); // what another workstation does before the totals
    QTest::addColumn<bool>("inStep");
    QTest::addColumn<int>("updates"); // the stamp, and the head when its totals change
    QTest::addColumn<int>("selects"); // on the module's connection
    QTest::addColumn<int>("reads"); // of the lines by the totals, that brought lines
    QTest::addColumn<double>("total");

    // The kept sums answer: no stamp.
    QTest::newRow("nothing changed") << QString() << false << 0 << 1 << 1 << 700.0;
    // The sums, the head's stored status read under its lock before the head's post (a
    // closed document takes no new totals), and the head read back after it.
    QTest::newRow("a line re-priced") << QStringLiteral("price") << false << 2 << 4 << 1 << 800.0;
    // Reading the lines would have found none: the stored totals stay.
    QTest::newRow("every line removed")
            << QStringLiteral("delete") << false << 1 << 1 << 0 << 700.0;
    // A card's step has just read them: they are taken as they are.
    QTest::newRow("inside a card's step") << QString() << true << 0 << 1 << 0 << 700.0;
}

// The totals of a document whose lines the item query is still receiving stamp and sum the
// lines first and then read them once to show them.
void TestDocumentTotals::linesStillComingAreReadOnceAfterTheStamp()
{
    QFETCH(QString, meanwhile);
    QFETCH(bool, inStep);
    QFETCH(int, updates);
    QFETCH(int, selects);
    QFETCH(int, reads);
    QFETCH(double, total);
    // Four lines of 100 × 1, 2, 3 and 1 make 700. In the price row one count-1 line becomes 200,
    // giving 800.
    const int id = makeDocument(TradeKind::Order,
                                {{100, 1, 0, 0, 50, 0},
                                 {100, 2, 0, 0, 50, 0},
                                 {100, 3, 0, 0, 50, 0},
                                 {100, 1, 0, 0, 50, 0}});
    // Two rows per fetch leaves lines unread after the first totals, which is the state under
    // test.
    m->ItemsQuery->setFetchRows(2);
    QVERIFY(m->RecalcOrderTotals());
    QVERIFY(m->ItemsQuery->canFetchMore());
    QCOMPARE(value(*f, QStringLiteral("orders"), id, QStringLiteral("ordertotal")).toDouble(),
             700.0);
    // These changes run on the fixture's connection, outside anything the module tracks.
    if (meanwhile == QLatin1String("price"))
        QVERIFY(f->exec(QStringLiteral("UPDATE items SET price=200 WHERE orderid=%1 AND "
                                       "itemcount=1 LIMIT 1")
                                .arg(id)));
    if (meanwhile == QLatin1String("delete"))
        QVERIFY(f->exec(QStringLiteral("DELETE FROM items WHERE orderid=%1").arg(id)));
    // An ItemsReadInStep made before ReopenItemsQuery tells the totals that the step's own work
    // has just read the lines.
    std::optional<ItemsReadInStep> step;
    if (inStep) {
        step.emplace(m);
        m->ReopenItemsQuery();
    }
    // A read is a reset that leaves rows; closing the query leaves none.
    int read = 0;
    // Only reads that brought rows are counted, so closing the query, which also resets it, does
    // not count.
    connect(m->ItemsQuery, &Dataset::resetDone, this, [&] {
        if (m->ItemsQuery->fetchedCount() > 0)
            ++read;
    });
    // Both globals get values the totals must overwrite once lines are read, since no line here
    // has a discount or a mark.
    ItemsHaveDiscount = true;
    CurrentItemMark = QStringLiteral("før");
    const qint64 updatesBefore = this->updates();
    const qint64 selectsBefore = TestDatabase::sessionCounter(f->db(), "Com_select");
    QVERIFY(m->RecalcOrderTotals());
    // The lines come on a reading connection.
    QCOMPARE(TestDatabase::sessionCounter(f->db(), "Com_select") - selectsBefore, selects);
    QCOMPARE(this->updates() - updatesBefore, updates);
    QCOMPARE(read, reads);
    disconnect(m->ItemsQuery, &Dataset::resetDone, this, nullptr);
    QCOMPARE(value(*f, QStringLiteral("orders"), id, QStringLiteral("ordertotal")).toDouble(),
             total);

    const int lines =
            f->scalar(QStringLiteral("SELECT COUNT(*) FROM items WHERE orderid=%1").arg(id))
                    .toInt();
    // With every line deleted, the query is open and empty, and both globals keep the values set
    // above.
    if (lines == 0) {
        QVERIFY(m->ItemsQuery->isActive()); // read, and found none
        QVERIFY(m->ItemsQuery->isEmpty());
        QVERIFY(ItemsHaveDiscount); // as when no line was read
        QCOMPARE(CurrentItemMark, QStringLiteral("før"));
        return;
    }
    QVERIFY(!ItemsHaveDiscount);
    QCOMPARE(CurrentItemMark, QString());
    QCOMPARE(m->ItemsQuery->recNo(), 1);
    m->ItemsQuery->fetchAll();
    QCOMPARE(m->ItemsQuery->fetchedCount(), lines);
    const int sum = m->ItemsQuery->fieldByName(QStringLiteral("sum")).index();
    double shown = 0;
    // Each shown sum equals its line's stored sum, and together they make the stored total.
    for (int row = 0; row < lines; ++row) {
        const double lineSum = m->ItemsQuery->valueAt(row, sum).toDouble();
        QCOMPARE(lineSum,
                 value(*f, QStringLiteral("items"), int(m->ItemsQuery->idAt(row)),
                       QStringLiteral("sum"))
                         .toDouble());
        shown += lineSum;
    }
    QCOMPARE(shown, total);
}

void TestDocumentTotals::linesReadOnceInAStep_data()
{
    QTest::addColumn<QString>("work"); // what the step does before the totals
    QTest::addColumn<bool>("inStep");
    QTest::addColumn<int>("reads"); // of the lines, the work's own included

    // reads counts reads of the lines, the work's own included. A step whose work just read them
    // costs one read; outside a step it costs two.
    QTest::newRow("card shown") << QStringLiteral("open") << true << 1;
    QTest::newRow("opened outside a step") << QStringLiteral("open") << false << 2;
    QTest::newRow("a line posted since") << QStringLiteral("post") << true << 2;
    QTest::newRow("own lines opened") << QStringLiteral("own") << true << 2;
    // Read under lock in the delivery's transaction; that wrote nothing, so the query keeps
    // those rows under its own SQL.
    QTest::newRow("card closed") << QStringLiteral("deliver") << true << 1;
    QTest::newRow("delivered outside a step") << QStringLiteral("deliver") << false << 2;
    // The delivery writes its lines by statements and reads them once, after the commit.
    QTest::newRow("card closed, a line delivered") << QStringLiteral("deliver line") << true << 1;
}

// Within one step of a card the totals take the lines the step's own work has just read, and
// read them again when anything could have made them differ.
void TestDocumentTotals::linesReadOnceInAStep()
{
    QFETCH(QString, work);
    QFETCH(bool, inStep);
    QFETCH(int, reads);
    // Three lines, stamped and delivered once first, so later totals and deliveries change no
    // line.
    const int id =
            makeDocument(TradeKind::Order,
                         {{100, 2, 10, 0, 50, 1.5}, {200, 1, 0, 1, 120, 2}, {50, 4, 0, 4, 30, 0}});
    // Stamped and delivered once, so neither changes a line below.
    QVERIFY(m->RecalcOrderTotals());
    QVERIFY(m->DeliverOrder(id, false));
    QVERIFY(m->RecalcOrderTotals());
    QSignalSpy spy(m->ItemsQuery, &Dataset::resetDone);
    // One reopen gives the number of resetDone signals per read; the spy is compared in that unit.
    m->ReopenItemsQuery();
    const qint64 oneRead = spy.count();
    spy.clear();
    {
        // The step lives only inside this block, and it ends before the checks below.
        std::optional<ItemsReadInStep> step;
        if (inStep)
            step.emplace(m);
        if (work.startsWith(QLatin1String("deliver"))) {
            // A direct write to a line before the delivery, which the delivery must see.
            if (work == QLatin1String("deliver line"))
                QVERIFY(f->exec(QStringLiteral("UPDATE items SET volume=NULL WHERE id=%1")
                                        .arg(m->ItemsQuery->idAt(0))));
            QVERIFY(m->DeliverOrder(id, false));
        } else {
            // Opening only the user's own lines gives a read the totals cannot take as theirs, so
            // they read again: two reads.
            ItemsOwnOnly = work == QLatin1String("own");
            m->OpenDocumentItems(QStringLiteral("order"), id);
            // A post through the query, then a write on the fixture's connection. The lines may
            // now differ from what was read, so the totals read again and must show 'Annen tekst'.
            if (work == QLatin1String("post")) {
                m->ItemsQuery->last();
                QVERIFY(m->ItemsQuery->edit());
                m->ItemsQuery->fieldByName(QStringLiteral("producttext"))
                        .setAsString(QStringLiteral("Endret tekst"));
                QVERIFY(m->ItemsQuery->post());
                QVERIFY(f->exec(QStringLiteral("UPDATE items SET producttext='Annen tekst' "
                                               "WHERE orderid=100")));
            }
        }
        QVERIFY(m->RecalcOrderTotals());
    }
    QCOMPARE(spy.count(), reads * oneRead);
    // The lines shown are those the database holds, the first one current.
    QCOMPARE(m->ItemsQuery->recordCount(), 3);
    QCOMPARE(m->ItemsQuery->recNo(), 1);
    const int text = m->ItemsQuery->fieldByName(QStringLiteral("producttext")).index();
    for (int row = 0; row < 3; ++row)
        QCOMPARE(m->ItemsQuery->valueAt(row, text).toString(),
                 value(*f, QStringLiteral("items"), int(m->ItemsQuery->idAt(row)),
                       QStringLiteral("producttext"))
                         .toString());
    // Once the step has ended, the totals read the lines themselves again.
    m->OpenDocumentItems(QStringLiteral("order"), id);
    spy.clear();
    QVERIFY(m->RecalcOrderTotals());
    QCOMPARE(spy.count(), oneRead);
}

void TestDocumentTotals::keptSumsFollowEveryLineWrite_data()
{
    QTest::addColumn<QString>("change"); // a statement, or what the program does
    QTest::addColumn<bool>("otherWorkstation");

    // Matches only the price-100 line with count 1, so every statement here affects one row, as
    // the test checks.
    const QString price = QStringLiteral("UPDATE items SET price=200 WHERE orderid=100 AND "
                                         "itemcount=1");
    QTest::newRow("price, here") << price << false;
    QTest::newRow("price, another workstation") << price << true;
    // A line inserted on the second connection carries no stamp; the totals must stamp it.
    QTest::newRow("line added")
            << QStringLiteral("INSERT INTO items (orderid, price, itemcount, cost) VALUES "
                              "(100, 7, 3, 2)")
            << true;
    QTest::newRow("line removed") << QStringLiteral(
                                             "DELETE FROM items WHERE orderid=100 AND itemcount=2")
                                  << true;
    // Moves order 555's one line of 1000 into the document.
    QTest::newRow("line moved in from another order")
            << QStringLiteral("UPDATE items SET orderid=100 WHERE orderid=555") << true;
    QTest::newRow("line moved out to another order")
            << QStringLiteral("UPDATE items SET orderid=555 WHERE orderid=100 AND itemcount=3")
            << true;
    // A line's own sum that is not what its row rules give is put right again.
    QTest::newRow("line sum written")
            << QStringLiteral("UPDATE items SET sum=1 WHERE orderid=100 AND itemcount=3") << true;
    // These two go through the module: an edited line is posted, and the head's project is changed
    // in edit without a post.
    QTest::newRow("line posted by the program") << QStringLiteral("post") << false;
    QTest::newRow("head's project changed") << QStringLiteral("project") << false;
}

// The sums kept from the last totals answer only while no line of the document has been
// written since, by this program or another workstation, and the head's links are those the
// lines were stamped with.
void TestDocumentTotals::keptSumsFollowEveryLineWrite()
{
    QFETCH(QString, change);
    QFETCH(bool, otherWorkstation);
    // The sums are 100 + 200 + 270 = 570. The 10 % line also has VAT code 1.
    const int id =
            makeDocument(TradeKind::Order,
                         {{100, 1, 0, 0, 50, 1}, {100, 2, 0, 0, 50, 0}, {100, 3, 10, 1, 40, 0.5}});
    // Order 555 holds one line of 1000, to move in or to receive a line.
    insertLine(*f, QStringLiteral("orderid"), 555, {1000, 1, 0, 0, 1, 0});
    // itemsums keeps one row per document, keyed by link column and document id.
    const QString kept = QStringLiteral("SELECT COUNT(*) FROM itemsums WHERE "
                                        "linkcolumn='orderid' AND docid=%1")
                                 .arg(id);
    QVERIFY(m->RecalcOrderTotals());
    QCOMPARE(value(*f, QStringLiteral("orders"), id, QStringLiteral("ordertotal")).toDouble(),
             570.0);
    QCOMPARE(f->scalar(kept).toInt(), 1);
    // Opened again unchanged: answered from what was kept, no line written.
    qint64 before = updates();
    QVERIFY(m->RecalcOrderTotals());
    QCOMPARE(updates() - before, 0);
    QCOMPARE(value(*f, QStringLiteral("orders"), id, QStringLiteral("ordertotal")).toDouble(),
             570.0);

    if (change == QLatin1String("post")) {
        m->ItemsQuery->first();
        QVERIFY(m->ItemsQuery->edit());
        m->ItemsQuery->fieldByName(QStringLiteral("itemcount")).setAsFloat(5);
        QVERIFY(m->ItemsQuery->post());
    } else if (change == QLatin1String("project")) {
        QVERIFY(m->OrderTable->edit());
        m->OrderTable->fieldByName(QStringLiteral("projectid")).setAsInteger(951);
    } else {
        // ws2 is a second connection standing for another workstation; its writes reach the module
        // only through the database.
        QSqlDatabase db = otherWorkstation
                ? f->database().openExtraConnection(QStringLiteral("ws2"))
                : f->db();
        QSqlQuery q(db);
        QVERIFY2(q.exec(change), qPrintable(q.lastError().text()));
        QCOMPARE(q.numRowsAffected(), 1);
    }
    QVERIFY(m->RecalcOrderTotals());

    // The totals and the lines are those a pass over the lines as they are now gives.
    const QString lines = QStringLiteral(" FROM items WHERE orderid=%1").arg(id);
    const int count = f->scalar(QStringLiteral("SELECT COUNT(*)") + lines).toInt();
    // The expected totals are computed by the server from the lines as they are now, rounded to
    // two decimals.
    QCOMPARE(value(*f, QStringLiteral("orders"), id, QStringLiteral("ordertotal")).toDouble(),
             f->scalar(QStringLiteral("SELECT ROUND(SUM((price-price/100*discount)*itemcount),2)") +
                       lines)
                     .toDouble());
    QCOMPARE(value(*f, QStringLiteral("orders"), id, QStringLiteral("ordercost")).toDouble(),
             f->scalar(QStringLiteral("SELECT ROUND(SUM(cost*itemcount),2)") + lines).toDouble());
    // Every line must hold its row-rule sums, customer 7 and the head's current project, which is
    // 951 in the project row.
    QCOMPARE(f->scalar(QStringLiteral("SELECT COUNT(*)") + lines +
                       QStringLiteral(" AND sum=(price-price/100*discount)*itemcount AND "
                                      "sumcost=cost*itemcount AND customerid=7 AND projectid=") +
                       QString::number(
                               m->OrderTable->fieldByName(QStringLiteral("projectid")).asInteger()))
                     .toInt(),
             count);
    QCOMPARE(m->ItemsQuery->recordCount(), count);
    // Kept again for the next time.
    QCOMPARE(f->scalar(kept).toInt(), 1);
    // A further run is answered from the kept sums again, with no UPDATE.
    before = updates();
    QVERIFY(m->RecalcOrderTotals());
    QCOMPARE(updates() - before, 0);
}

// A database restored from a copy has lost the triggers of the tables it replaced: sums kept
// there are not taken, as a line may have changed without taking them away.
void TestDocumentTotals::keptSumsNeedTheirTriggers()
{
    const int id = makeDocument(TradeKind::Order, {{100, 1, 0, 0, 50, 0}, {100, 2, 0, 0, 50, 0}});
    QVERIFY(m->RecalcOrderTotals());
    // With the update trigger gone, the price change below leaves the kept row in place.
    QVERIFY(f->exec(QStringLiteral("DROP TRIGGER items_sums_update")));
    QVERIFY(f->exec(
            QStringLiteral("UPDATE items SET price=200 WHERE orderid=%1 AND itemcount=1").arg(id)));
    // The kept row is still there, now stale.
    QCOMPARE(f->scalar(QStringLiteral("SELECT COUNT(*) FROM itemsums")).toInt(), 1);
    QVERIFY(m->RecalcOrderTotals());
    // The total must be 200 + 200 = 400, not the 300 kept before.
    QCOMPARE(value(*f, QStringLiteral("orders"), id, QStringLiteral("ordertotal")).toDouble(),
             400.0);
}

QStringList TestDocumentTotals::storedRows(TradeKind kind) const
{
    // One text per row of the head table, items and itemsums, each written as column=value with
    // NULL spelled out. Rows come by id, and itemsums by link column and document id, so two dumps
    // compare line for line.
    QStringList rows;
    for (const QString &table :
         {TradeKindOf(kind).headTable, QStringLiteral("items"), QStringLiteral("itemsums")}) {
        QSqlQuery q(f->db());
        const bool kept = table == QLatin1String("itemsums");
        if (!q.exec(QStringLiteral("SELECT * FROM ") + table +
                    (kept ? QStringLiteral(" ORDER BY linkcolumn, docid")
                          : QStringLiteral(" ORDER BY id")))) {
            // A failed read puts its error text in the list, so the comparison fails instead of
            // passing on two empty lists.
            rows << q.lastError().text();
            continue;
        }
        while (q.next()) {
            QStringList values {table};
            const QSqlRecord r = q.record();
            for (int i = 0; i < r.count(); ++i) {
                // The time of the last write is the clock's, not the totals'.
                if (r.fieldName(i) != QLatin1String("updated"))
                    values << r.fieldName(i) + QLatin1Char('=') +
                                    (r.isNull(i) ? QStringLiteral("NULL") : r.value(i).toString());
            }
            rows << values.join(QLatin1Char(' '));
        }
    }
    return rows;
}

void TestDocumentTotals::manyDocumentsAsOneByOne_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("kept"); // the kept sums: "none", "earlier run", "no triggers"

    // Twelve rows: each kind with no kept sums, with sums kept by an earlier run, and with those
    // sums left stale by a dropped trigger.
    for (const auto &k : namedKinds) {
        for (const char *kept : {"none", "earlier run", "no triggers"})
            QTest::addRow("%s, kept sums: %s", k.name, kept)
                    << int(k.kind) << QString::fromLatin1(kept);
    }
}

// The totals of many documents at once store, to the last decimal, what the totals of each
// document standing on it store: the heads' amounts, the lines' stamps and sums, the kept sums.
void TestDocumentTotals::manyDocumentsAsOneByOne()
{
    QFETCH(int, kind);
    QFETCH(QString, kept);
    const TradeKind k = TradeKind(kind);
    const TradeKindInfo &info = TradeKindOf(k);
    const Lines mixed {{100, 2, 10, 0, 50, 1.5}, {200, 1, 0, 1, 120, 2}, {0.1, 3, 0, 7, 0.2, 0}};
    // Orders and invoices get a closing status for document 207; the other kinds get their new
    // status.
    const QString closed = k == TradeKind::Order ? QStringLiteral("Ferdig")
            : k == TradeKind::Invoice            ? QStringLiteral("Fakturert")
                                                 : info.newState;
    // insertHead must return the id asked for, or the ids list would name the wrong rows.
    const auto head = [&](int id, const QVariantMap &more) {
        QCOMPARE(insertHead(k, id, more), id);
    };
    const auto lines = [&](int id, const Lines &amounts, const QVariantMap &more = {}) {
        for (const QList<double> &line : amounts)
            insertLine(*f, info.linkColumn, id, line, more);
    };
    head(201, {});
    lines(201, mixed);
    head(202,
         {{QStringLiteral("pricelock"), 1},
          {QStringLiteral("lockedprice"), 999.99},
          {QStringLiteral("vatcode"), 1}});
    lines(202, mixed);
    head(203, {{QStringLiteral("ordertotal"), 5}}); // no lines
    head(204, {{QStringLiteral("object_tag"), 2}}); // no line counts
    lines(204, mixed);
    // 205 has no project and no VAT code, so nulls must go through both routes alike.
    head(205, {{QStringLiteral("projectid"), QVariant()}, {QStringLiteral("vatcode"), QVariant()}});
    lines(205, {{33.33, 3, 0, 2, 11.11, 0.25}});
    head(206, {{QStringLiteral("object_tag"), 1}}); // a tender layout: one group and its header
    lines(206, {{0, 1, 0, 0, 0, 0}}, {{QStringLiteral("customerorder"), QStringLiteral("A")}});
    lines(206, {{10, 2, 0, 0, 4, 0}},
          {{QStringLiteral("customerorder"), QStringLiteral("A")},
           {QStringLiteral("productcode"), QStringLiteral("P1")}});
    head(207, {{QStringLiteral("status"), closed}});
    lines(207, mixed);
    // 208 has no head. One by one skips it on an empty head table, and the bulk routine must store
    // nothing for it either.
    const QList<int> ids {201, 202, 203, 204, 205, 206, 207, 208};

    const auto oneByOne = [&] {
        for (int id : ids) {
            openOn(m, m->HeadTable(k), id);
            if (!m->HeadTable(k)->isEmpty())
                QVERIFY(m->RecalcTotals(k));
        }
    };
    // With kept sums, the first pass stores them. Then 201's price-100 line is re-priced and 202's
    // project changed, so the kept sums no longer answer for either.
    if (kept != QLatin1String("none")) {
        // Totals taken once, then a line changed and a head's links changed since.
        oneByOne();
        QVERIFY(f->scalar(QStringLiteral("SELECT COUNT(*) FROM itemsums")).toInt() >= 4);
        if (kept == QLatin1String("no triggers"))
            QVERIFY(f->exec(QStringLiteral("DROP TRIGGER items_sums_update")));
        QVERIFY(f->exec(QStringLiteral("UPDATE items SET price=150 WHERE %1=201 AND price=100")
                                .arg(info.linkColumn)));
        QVERIFY(f->exec(
                QStringLiteral("UPDATE %1 SET projectid=8 WHERE id=202").arg(info.headTable)));
    }
    const QStringList before = storedRows(k);

    // Each route runs in a transaction that is rolled back. Both therefore start from the rows in
    // before, and the one-by-one run is compared with together inside its own transaction.
    QStringList together;
    {
        TransactionScope tx(f->db());
        QVERIFY(m->RecalcTotalsOf(k, ids));
        together = storedRows(k);
        tx.rollback();
    }
    QCOMPARE(storedRows(k), before);
    {
        TransactionScope tx(f->db());
        oneByOne();
        QCOMPARE(together, storedRows(k));
        tx.rollback();
    }
    // Something must have changed, or equal dumps would prove nothing.
    QVERIFY(together != before);
    // The document without lines keeps what it held.
    QCOMPARE(value(*f, info.headTable, 203, QStringLiteral("ordertotal")).toDouble(), 5.0);
}

// Lines that each fit their columns but whose document's totals could not be stored: the
// route refuses them with one message naming the document and the limit, the stored lines stay
// as they were, and the totals can still be stored.
void TestDocumentTotals::linesThatOverflowTogether_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("route");
    for (const auto &k : namedKinds) {
        for (const char *route : {"count in the grid", "price in the grid", "paste"})
            QTest::addRow("%s, %s", k.name, route) << int(k.kind) << QString::fromLatin1(route);
    }
}

void TestDocumentTotals::linesThatOverflowTogether()
{
    QFETCH(int, kind);
    QFETCH(QString, route);
    const TradeKind k = TradeKind(kind);
    const TradeKindInfo &info = TradeKindOf(k);
    // 6e12 fits one line, but two such lines make 12e12, above the largest storable total of 9 999
    // 999 999 999,99.
    const double big = 6e12;
    Lines lines {{big, 1, 0, 0, 1, 0}};
    // The count route adds a line of 6e12 × 0 and later sets its count to 1. The price route adds
    // a line of 1 and later prices it at 6e12. For paste, the clip file brings the second 6e12.
    if (route == QLatin1String("count in the grid"))
        lines.append({big, 0, 0, 0, 1, 0});
    else if (route == QLatin1String("price in the grid"))
        lines.append({1, 1, 0, 0, 1, 0});
    const int id = makeDocument(k, lines);
    // Only this kind's current id is set, so no routine can take another kind's document as the
    // open one.
    for (TradeKind other : TradeKinds())
        *TradeKindOf(other).currentId = 0;
    *info.currentId = id;
    m->OpenDocumentItems(info.itemsKind, id);
    // Prices and counts of the document's lines in id order, to prove the refused change left them
    // as stored.
    const QString stored = QStringLiteral("SELECT GROUP_CONCAT(CONCAT_WS('|', price, itemcount) "
                                          "ORDER BY id) FROM items WHERE ") +
            info.linkColumn + QStringLiteral("=100");
    const QString before = f->scalar(stored).toString();
    f->prompt().messages.clear();
    if (route == QLatin1String("paste")) {
        // One clip line priced 6000000000000 with count 1; pasting it must fail.
        writeFile(ItemsClipFilePath(),
                  QByteArray("1001;Kabel;6000000000000;1;MTR;0;;0;0;;;;;;;;;\r\n"));
        QVERIFY(!m->PasteItemsFromClipFile());
    } else {
        QVERIFY(m->ItemsQuery->locate(QStringLiteral("id"),
                                      f->scalar(QStringLiteral("SELECT MAX(id) FROM items"))));
        QVERIFY(m->ItemsQuery->edit());
        const bool count = route.startsWith(QLatin1String("count"));
        m->ItemsQuery->fieldByName(count ? QStringLiteral("itemcount") : QStringLiteral("price"))
                .setAsFloat(count ? 1 : big);
        // The post must fail; cancel drops the refused edit from the buffer.
        QVERIFY(!m->ItemsQuery->post());
        m->ItemsQuery->cancel();
    }
    // Indexed by the kind's integer value, so the order must follow TradeKind: offer, order,
    // purchase order, invoice.
    static const char *const nouns[] = {"tilbud", "ordre", "innkjøpsordre", "faktura"};
    QCOMPARE(f->prompt().messages.size(), 1);
    // The message names the kind and number 9100 (9000 + 100), and the total it would reach begins
    // with 12.
    QVERIFY2(f->prompt().messages.first().startsWith(
                     QStringLiteral("Varelinjene kan ikke lagres: ordresummen for %1 9100 blir 12")
                             .arg(QString::fromUtf8(nouns[kind]))),
             qPrintable(f->prompt().messages.first()));
    QVERIFY(f->prompt().messages.first().contains(
            QStringLiteral("9\u00a0999\u00a0999\u00a0999\u00a0999,99")));
    QCOMPARE(f->scalar(stored).toString(), before);
    QVERIFY(m->RecalcTotals(k));
    // With the lines as stored, the totals go through: 6e12 + 1 for the price route, where the
    // second line is 1, and 6e12 otherwise.
    QCOMPARE(value(*f, info.headTable, id, QStringLiteral("ordertotal")).toDouble(),
             route == QLatin1String("price in the grid") ? big + 1 : big);
}

// A core application is enough, since no widget is shown.
QTEST_GUILESS_MAIN(TestDocumentTotals)
#include "tst_documenttotals.moc"
