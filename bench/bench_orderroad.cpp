// The order road on a large business, each step beside the raw SQL that reads or writes the
// same data, in the same run, each step timed whole as the user's action makes it: barcode
// scans in "Hent vare" (an ordinary product, the last product by code, an EAN nobody has) on a
// list narrowed to a typed number, the clearing included; the product list opened again (the
// filter cleared or chosen, another sort, F5) to its first screen; the order card on a
// 10 000-line order beside the 1 000-line one, the card, its first close and the totals of that
// order beside their statements; and the memory of a whole list beside a raw QSqlQuery. Half
// the products are for sale. Each figure is the median of five pairs, the two of a pair
// measured in turn; the statements the benchmark's own connection sent in the last run
// (Com_select, Com_update) stand beside it (lists read on connections of their own, see
// DatasetReading.md). Starts a private MariaDB (scripts/dbserver.sh) unless BV_BENCH_DB_SOCKET
// names one; the business is made through MariaDB's sequence engine.
//
//   bench_orderroad [products companies orders lines]

#include "BenchServer.h"
#include "BenchSupport.h"
#include "BusinessFill.h"
#include "core/DataUnit.h"
#include "core/DatabaseSchema.h"
#include "core/LogonState.h"
#include "core/SettingsStore.h"
#include "platform/Dataset.h"
#include "platform/DatasetModel.h"
#include "platform/DbConnection.h"
#include "platform/SqlText.h"
#include "trade/ProductSelect.h"
#include "trade/ui/OrderData.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>

using Bench::exec;

namespace {

const int pairs = 5;
const int bigOrder = 1; // 1 000 lines
const int bigOrderLines = 1000;
const int longOrderLines = 10000;

using Size = Bench::BusinessSize;

// Times of the runs of one step, with the statements the last run sent.
struct Runs
{
    QList<double> ms;
    qint64 selects = 0;
    qint64 updates = 0;
    double median() const { return Bench::median(ms); }
};

void timeOnce(const QSqlDatabase &db, Runs &runs, const std::function<void()> &step)
{
    const qint64 s = Bench::sessionCounter(db, "Com_select");
    const qint64 u = Bench::sessionCounter(db, "Com_update");
    QElapsedTimer t;
    t.start();
    step();
    runs.ms << t.nsecsElapsed() / 1e6;
    runs.selects = Bench::sessionCounter(db, "Com_select") - s;
    runs.updates = Bench::sessionCounter(db, "Com_update") - u;
}

// Five pairs: before each run its set-up (not timed), then the step and its anchor in turn.
struct Pair
{
    Runs step;
    Runs anchor;
};

Pair timedPairs(const QSqlDatabase &db, const std::function<void()> &setUp,
                const std::function<void()> &step, const std::function<void()> &anchor)
{
    Pair p;
    for (int i = 0; i < pairs; ++i) {
        if (setUp)
            setUp();
        timeOnce(db, p.step, step);
        timeOnce(db, p.anchor, anchor);
    }
    return p;
}

void printRatio(const char *name, const Runs &runs, const Runs &anchor, double goal)
{
    const double ratio = anchor.median() > 0 ? runs.median() / anchor.median() : 0;
    std::printf("%-44s %9.1f %9.1f %6.2f× (mål ≤ %.1f×)  %lld SELECT, %lld UPDATE\n", name,
                runs.median(), anchor.median(), ratio, goal, static_cast<long long>(runs.selects),
                static_cast<long long>(runs.updates));
}

// Reads every column of every row, as a dataset holding them would.
int readAll(QSqlQuery &q)
{
    int rows = 0;
    const int columns = q.record().count();
    while (q.next()) {
        for (int c = 0; c < columns; ++c)
            q.value(c);
        ++rows;
    }
    return rows;
}

int readBound(const QSqlDatabase &db, const QString &sql, const QVariant &value)
{
    QSqlQuery q(db);
    q.setForwardOnly(true);
    q.prepare(sql);
    q.addBindValue(value);
    q.exec();
    return readAll(q);
}

void twoSelects(const QSqlDatabase &db, int order)
{
    readBound(db, QStringLiteral("SELECT * FROM orders WHERE id=?"), order);
    readBound(db, QStringLiteral("SELECT * FROM items WHERE orderid=?"), order);
}

void threeStatements(const QSqlDatabase &db)
{
    QSqlQuery stamp(db);
    stamp.prepare(QStringLiteral(
            "UPDATE items SET projectid=?, subprojectid=?, assetid=?, jobid=?, customerid=?, "
            "sum=(IFNULL(price,0)-IFNULL(price,0)/100*IFNULL(discount,0))*IFNULL(itemcount,0), "
            "sumcost=IFNULL(cost,0)*IFNULL(itemcount,0), "
            "itemremain=IFNULL(itemcount,0)-IFNULL(itemdelivered,0) WHERE orderid=?"));
    for (int v : {0, 0, 0, 0, 2})
        stamp.addBindValue(v);
    stamp.addBindValue(bigOrder);
    stamp.exec();
    QSqlQuery sum(db);
    sum.prepare(QStringLiteral("SELECT SUM(sum), SUM(sumcost), SUM(sum*25/100), "
                               "SUM(weight*itemcount), SUM(discount) FROM items WHERE orderid=?"));
    sum.addBindValue(bigOrder);
    sum.exec();
    sum.next();
    QSqlQuery head(db);
    head.prepare(QStringLiteral("UPDATE orders SET ordertotal=?, ordercost=? WHERE id=?"));
    head.addBindValue(sum.value(0));
    head.addBindValue(sum.value(1));
    head.addBindValue(bigOrder);
    head.exec();
}

QString eanOf(int product)
{
    return QStringLiteral("70%1").arg(product, 11, 10, QLatin1Char('0'));
}

// The product that comes last in product-code order ("V" and the number as text).
int lastByCode(const Size &n)
{
    int last = 1;
    for (int i = 2; i <= n.products; ++i) {
        if (QString::number(i) > QString::number(last))
            last = i;
    }
    return last;
}

// The columns of the product list's grid.
const QStringList productListColumns = {QStringLiteral("user_favorite"),
                                        QStringLiteral("productcode"),
                                        QStringLiteral("producttext"),
                                        QStringLiteral("instock"),
                                        QStringLiteral("price"),
                                        QStringLiteral("piece"),
                                        QStringLiteral("PriceInclVAT"),
                                        QStringLiteral("productgroup"),
                                        QStringLiteral("EAN"),
                                        QStringLiteral("lastsale"),
                                        QStringLiteral("lastorder"),
                                        QStringLiteral("firstsale"),
                                        QStringLiteral("product_companyname"),
                                        QStringLiteral("real_cost"),
                                        QStringLiteral("vendorid2")};

// The text of a screenful of rows from `first` on, as a grid paints them.
qint64 paintScreen(DatasetModel &model, int first)
{
    qint64 chars = 0;
    for (int row = first; row < qMin(first + 30, model.rowCount()); ++row) {
        for (int c = 0; c < model.columnCount(); ++c)
            chars += model.data(model.index(row, c)).toString().size();
    }
    return chars;
}

// A barcode scan in "Hent vare", timed as ItemsAddEnterNumber makes it up to the product
// found (the line it then adds is another step): the list stands where a typed number left it,
// narrowed to that number, and the scan clears that filter and puts the list on the product of
// the EAN, or finds none. The clearing is inside the timing.
void scan(TDatabaseModule &module, const QSqlDatabase &db, const char *name, int typed,
          const QString &ean, bool known)
{
    const QString typedCode = QStringLiteral("V%1").arg(typed);
    Dataset *products = module.ProductTable;
    int held = 0;
    bool found = true;
    const Pair p = timedPairs(
            db,
            [&] {
                LocateProductByCode(&module, typedCode);
                products->setFilterSql(QStringLiteral("productcode=") + SqlText::quote(typedCode));
            },
            [&] {
                found = LocateAnyProductByEan(&module, ean);
                held = products->fetchedCount();
            },
            [&] { readBound(db, QStringLiteral("SELECT * FROM product WHERE EAN=?"), ean); });
    printRatio(name, p.step, p.anchor, 3);
    std::printf("  listen holder %d rader etter skanningen; filter etterpå: «%s»\n", held,
                qPrintable(products->filterSql()));
    if (found != known || (known && products->fieldByName(QStringLiteral("EAN")).asString() != ean))
        std::printf("  FEIL: listen står på EAN %s\n",
                    qPrintable(products->fieldByName(QStringLiteral("EAN")).asString()));
}

// The product list opened again, each way the user does it, to its first screen painted:
// the filter cleared, a filter chosen, another sort, F5. Against the first 200 rows of the
// same order by LIMIT.
void firstRows(TDatabaseModule &module, const QSqlDatabase &db)
{
    Dataset *products = module.ProductTable;
    const QString forSale = QStringLiteral("web=1 OR sale=1 OR rwx_all=5");
    DatasetModel model(products);
    model.setColumns(productListColumns);
    struct Way
    {
        const char *name;
        QString before; // the filter before the step (its set-up, not timed)
        std::function<void()> step;
        QString anchorWhere;
        QString order;
    };
    const QString byCode = QStringLiteral("productcode");
    const QList<Way> ways = {
            {"Vareliste: filter tømt, 30 rader vist", forSale,
             [&] { products->setFilterSql(QString()); }, QString(), byCode},
            {"Vareliste: filter «til salgs» valgt", QString(),
             [&] { products->setFilterSql(forSale); }, forSale, byCode},
            {"Vareliste: sortert på tekst", QString(),
             [&] { products->setOrderFields(QStringLiteral("producttext")); }, QString(),
             QStringLiteral("producttext")},
            {"Vareliste: F5 (lest på nytt)", QString(), [&] { products->refresh(); }, QString(),
             byCode},
    };
    for (const Way &way : ways) {
        QString sql;
        int held = 0;
        const Pair p = timedPairs(
                db,
                [&] {
                    if (products->orderFields() != byCode)
                        products->setOrderFields(byCode);
                    products->setFilterSql(way.before);
                    if (!products->isActive())
                        module.TableOpen(products, false, false);
                },
                [&] {
                    way.step();
                    paintScreen(model, 0);
                    held = products->fetchedCount();
                    sql = products->sql();
                },
                [&] {
                    QSqlQuery q(db);
                    q.setForwardOnly(true);
                    q.exec(QStringLiteral("SELECT * FROM product%1 ORDER BY %2 LIMIT 200")
                                   .arg(way.anchorWhere.isEmpty() ? QString()
                                                                  : QStringLiteral(" WHERE (%1)")
                                                                            .arg(way.anchorWhere),
                                        way.order));
                    readAll(q);
                });
        const double extra = p.step.median() - p.anchor.median();
        std::printf("%-44s %9.1f %9.1f %+6.1f ms (mål ≤ +50 ms)\n", way.name, p.step.median(),
                    p.anchor.median(), extra);
        std::printf("  %d rader hentet; %s\n", held, qPrintable(sql));
    }
    products->setOrderFields(byCode);
}

void orderCards(TDatabaseModule &module, const QSqlDatabase &db, int longOrder)
{
    auto openCard = [&](int order) {
        module.OrderTable->seekBookmark(order);
        ShowOrderDataForm();
        QCoreApplication::processEvents();
    };
    auto closeCard = [] {
        OrderDataForm->close();
        QCoreApplication::processEvents();
    };
    // Each card opened on its order, the 10 000 lines against the 1 000.
    Pair cards;
    for (int i = 0; i < pairs; ++i) {
        module.OrderTable->seekBookmark(longOrder);
        timeOnce(db, cards.step, [&] { openCard(longOrder); });
        closeCard();
        module.OrderTable->seekBookmark(bigOrder);
        timeOnce(db, cards.anchor, [&] { openCard(bigOrder); });
        closeCard();
    }
    printRatio("Ordrekort åpnet: 10 000 mot 1 000 linjer", cards.step, cards.anchor, 1.3);

    // The kept goals: the card against its two SELECTs, the totals against three statements.
    Pair open;
    for (int i = 0; i < pairs; ++i) {
        module.OrderTable->seekBookmark(bigOrder);
        timeOnce(db, open.step, [&] { openCard(bigOrder); });
        closeCard();
        timeOnce(db, open.anchor, [&] { twoSelects(db, bigOrder); });
    }
    printRatio("Ordrekort åpnet (1 000 linjer)", open.step, open.anchor, 2);

    // The card's first close on the order: its lines delivered (the stock moved, each line's
    // delivered count stamped), against one UPDATE stamping the same lines. Before each run
    // the lines are made undelivered again, and the card opened (neither timed).
    const QString undeliver = QStringLiteral("UPDATE items SET itemdelivered=0, volume=NULL, "
                                             "itemremain=NULL WHERE orderid=%1")
                                      .arg(bigOrder);
    // The statements are counted by the server's own counters, over every connection and with
    // what triggers run: a step's count is the difference less what reading the counters adds
    // by itself. "Queries" is shown beside it: it also counts a trigger's IF for every row.
    struct Counts
    {
        qint64 statements, deletes, queries;
    };
    const auto counts = [&db] {
        return Counts {Bench::serverStatements(db), Bench::serverCounter(db, "Com_delete"),
                       Bench::serverCounter(db, "Queries")};
    };
    const auto difference = [](const Counts &a, const Counts &b, const Counts &reading) {
        return Counts {b.statements - a.statements - reading.statements,
                       b.deletes - a.deletes - reading.deletes,
                       b.queries - a.queries - reading.queries};
    };
    const Counts r0 = counts();
    const Counts r1 = counts();
    const Counts reading = {r1.statements - r0.statements, r1.deletes - r0.deletes,
                            r1.queries - r0.queries};
    Pair firstClose;
    Counts closeCounts {};
    Counts anchorCounts {};
    for (int i = 0; i < pairs; ++i) {
        exec(db, undeliver);
        module.OrderTable->seekBookmark(bigOrder);
        openCard(bigOrder);
        // The window's own close handler (as its close button) to the paint that follows.
        const Counts before = counts();
        timeOnce(db, firstClose.step, closeCard);
        closeCounts = difference(before, counts(), reading);
        exec(db, undeliver);
        // The anchor is the write alone: the triggers are held back for it (not timed), so
        // their statement for every line does not make it slower than the raw UPDATE.
        exec(db, QStringLiteral("SET @bv_itemsums_by_writer=1"));
        const Counts anchorBefore = counts();
        timeOnce(db, firstClose.anchor, [&] {
            exec(db,
                 QStringLiteral("UPDATE items SET volume=itemcount WHERE orderid=%1 AND "
                                "volume IS NULL")
                         .arg(bigOrder));
        });
        anchorCounts = difference(anchorBefore, counts(), reading);
        exec(db, QStringLiteral("SET @bv_itemsums_by_writer=NULL"));
    }
    printRatio("Ordrekort lukket første gang (1 000 linjer)", firstClose.step, firstClose.anchor,
               2);
    std::printf("  på serveren (triggerne medregnet): lukkingen %lld setninger (%lld DELETE, "
                "Queries %lld), ankeret %lld (%lld DELETE, Queries %lld)\n",
                static_cast<long long>(closeCounts.statements),
                static_cast<long long>(closeCounts.deletes),
                static_cast<long long>(closeCounts.queries),
                static_cast<long long>(anchorCounts.statements),
                static_cast<long long>(anchorCounts.deletes),
                static_cast<long long>(anchorCounts.queries));

    module.OrderTable->seekBookmark(bigOrder);
    const Pair totals = timedPairs(
            db, {}, [&] { module.RecalcOrderTotals(); }, [&] { threeStatements(db); });
    printRatio("Summer for ordren (1 000 linjer)", totals.step, totals.anchor, 2);
}

// ---- memory of a whole list, each read in a process of its own ------------------------------

const QString wholeListSql =
        QStringLiteral("SELECT * FROM `product` WHERE (web=1 OR sale=1 OR rwx_all=5) ORDER BY "
                       "productcode");

// Prints "start MB<TAB>peak MB".
int memoryChild(const QString &what, const QString &socket, const QString &database)
{
    DbConnection::Settings settings;
    settings.server = socket;
    settings.user = QStringLiteral("root");
    settings.database = database;
    if (const Result r = DbConnection::open(QStringLiteral("bench"), settings); !r) {
        std::fprintf(stderr, "%s\n", qPrintable(r.message()));
        return 1;
    }
    const QSqlDatabase db = QSqlDatabase::database(QStringLiteral("bench"));
    const double start = Bench::statusMb("VmRSS:");
    if (what == QLatin1String("list")) {
        // The product list scrolled to its end: every row held by the dataset.
        Dataset ds(Dataset::Kind::Table);
        ds.setDatabase(db);
        ds.setTableName(QStringLiteral("product"));
        ds.setFilterSql(QStringLiteral("web=1 OR sale=1 OR rwx_all=5"));
        ds.setOrderFields(QStringLiteral("productcode"));
        DatasetModel model(&ds);
        ds.open();
        while (model.canFetchMore(QModelIndex()))
            model.fetchMore(QModelIndex());
        paintScreen(model, model.rowCount() - 30);
        std::printf("%.1f\t%.1f\t%d\n", start, Bench::statusMb("VmHWM:"), ds.fetchedCount());
    } else {
        QSqlQuery q(db);
        q.setForwardOnly(true);
        q.exec(wholeListSql);
        const int rows = readAll(q);
        std::printf("%.1f\t%.1f\t%d\n", start, Bench::statusMb("VmHWM:"), rows);
    }
    return 0;
}

void wholeListMemory(const Bench::Server &server)
{
    QList<double> listPeak;
    QList<double> rawPeak;
    QList<double> listGrowth;
    QList<double> rawGrowth;
    int rows = 0;
    for (int i = 0; i < pairs; ++i) {
        for (const char *what : {"list", "raw"}) {
            QProcess child;
            child.start(QCoreApplication::applicationFilePath(),
                        {QStringLiteral("--child"), QString::fromLatin1(what), server.socket(),
                         server.database()});
            child.waitForFinished(-1);
            const QStringList parts =
                    QString::fromUtf8(child.readAllStandardOutput()).trimmed().split('\t');
            if (parts.size() < 3) {
                std::fprintf(stderr, "%s", child.readAllStandardError().constData());
                continue;
            }
            const bool list = qstrcmp(what, "list") == 0;
            (list ? listPeak : rawPeak) << parts[1].toDouble();
            (list ? listGrowth : rawGrowth) << parts[1].toDouble() - parts[0].toDouble();
            rows = parts[2].toInt();
        }
    }
    const double peak = Bench::median(listPeak);
    const double raw = Bench::median(rawPeak);
    std::printf("%-44s %9.1f %9.1f %6.2f× (mål ≤ 2×)  toppminne MB, %d rader; vekst %.1f mot "
                "%.1f MB\n",
                "Hele varelisten i minnet mot rå QSqlQuery", peak, raw, raw > 0 ? peak / raw : 0,
                rows, Bench::median(listGrowth), Bench::median(rawGrowth));
}

int measure(const QSqlDatabase &db, const Size &n, const Bench::Server &server)
{
    ResetDataUnitState();
    CurrentUserId = 1;
    CurrentGroupId = 147;
    UserInitials = QStringLiteral("HS");
    IsAdministrator = true;
    ConnectionState = 1;
    TDatabaseModule module(db);
    DatabaseModule = &module;
    InstallOrderCard();
    for (const TDatabaseModule::LookupStep &step : module.LogonLookupSteps())
        step.query->open();
    module.TableOpen(module.OrderTable, false, false);

    std::printf("%-44s %9s %9s\n", "", "ms", "anker");
    // Typed: a product in the middle by code; scanned: one a third in, the last one by code
    // (V99999 sorts after V100000), and an EAN no product carries.
    scan(module, db, "«Hent vare»: strekkode etter tastet varenr.", n.products / 2,
         eanOf(n.products / 3), true);
    scan(module, db, "«Hent vare»: siste vare skannet", n.products / 2, eanOf(lastByCode(n)), true);
    scan(module, db, "«Hent vare»: ukjent EAN skannet", n.products / 2,
         QStringLiteral("7099999999999"), false);
    firstRows(module, db);
    orderCards(module, db, n.orders + 1);
    wholeListMemory(server);
    delete OrderDataForm;
    DatabaseModule = nullptr;
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    Bench::preferOffscreen();
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() >= 5 && args[1] == QLatin1String("--child"))
        return memoryChild(args[2], args[3], args[4]);
    const Size n = Bench::businessSizeFrom(args);

    QTemporaryDir home;
    Bench::useSettingsHome(home.path());

    Bench::Server server;
    return Bench::runOnFilledBusiness(
            server,
            [&](QSqlDatabase &db) {
                // Every other product for sale: the product list's filters keep half of them.
                return Bench::fillBusiness(db, n) &&
                        Bench::addOrder(db, n.orders + 1, longOrderLines, n) &&
                        exec(db, QStringLiteral("UPDATE product SET sale=id % 2")) &&
                        exec(db, QStringLiteral("ANALYZE TABLE product, items, orders"));
            },
            [&](QSqlDatabase &db, double fillSeconds) {
                std::printf(
                        "%d varer (halvparten til salgs), %d firmaer, %d ordrer, %d varelinjer, en "
                        "ordre på %d og en på %d linjer, fylt på %.1f s; median av %d par\n"
                        "Maskinen kan være delt med andre: tallene er veiledende.\n\n",
                        n.products, n.companies, n.orders, n.lines + longOrderLines, bigOrderLines,
                        longOrderLines, fillSeconds, pairs);
                return measure(db, n, server);
            });
}
