// The order road on a large business: the order card opened and closed on an order of 1 000
// lines, that order's totals, and a barcode scan's product look-up, each beside the raw SQL
// that reads or writes the same data, in the same run. Every figure is the median of three
// runs; the statements the server counted for one run (Com_select, Com_update) stand beside it.
// Starts a private MariaDB (scripts/dbserver.sh) unless BV_BENCH_DB_SOCKET names one; the
// business is made through MariaDB's sequence engine.
//
//   bench_orderroad [products companies orders lines]

#include "BenchServer.h"
#include "BenchSupport.h"
#include "BusinessFill.h"
#include "core/DataUnit.h"
#include "core/DatabaseSchema.h"
#include "core/LogonState.h"
#include "core/zb_reg.h"
#include "platform/Dataset.h"
#include "trade/ProductSelect.h"
#include "trade/ui/OrderData.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>

using Bench::exec;

namespace {

const int repeats = 3;
using Bench::median;
const int bigOrder = 1;

using Size = Bench::BusinessSize;

qint64 counter(const QSqlDatabase &db, const char *name)
{
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("SHOW SESSION STATUS LIKE '%1'").arg(QLatin1String(name))) ||
        !q.next())
        return -1;
    return q.value(1).toLongLong();
}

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
    const qint64 s = counter(db, "Com_select");
    const qint64 u = counter(db, "Com_update");
    QElapsedTimer t;
    t.start();
    step();
    runs.ms << t.nsecsElapsed() / 1e6;
    runs.selects = counter(db, "Com_select") - s;
    runs.updates = counter(db, "Com_update") - u;
}

Runs timed(const QSqlDatabase &db, const std::function<void()> &step)
{
    Runs runs;
    for (int i = 0; i < repeats; ++i)
        timeOnce(db, runs, step);
    return runs;
}

void print(const char *name, const Runs &runs, const Runs &anchor, double goal)
{
    const double ratio = anchor.median() > 0 ? runs.median() / anchor.median() : 0;
    std::printf("%-40s %9.1f %9.1f %6.2f× (mål ≤ %.0f×)  %lld SELECT, %lld UPDATE\n", name,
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

void twoSelects(const QSqlDatabase &db)
{
    QSqlQuery order(db);
    order.prepare(QStringLiteral("SELECT * FROM orders WHERE id=?"));
    order.addBindValue(bigOrder);
    order.exec();
    readAll(order);
    QSqlQuery lines(db);
    lines.prepare(QStringLiteral("SELECT * FROM items WHERE orderid=?"));
    lines.addBindValue(bigOrder);
    lines.exec();
    readAll(lines);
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

int measure(const QSqlDatabase &db)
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
    if (!module.OrderTable->gotoBookmark(bigOrder)) {
        std::fprintf(stderr, "Finner ikke ordre %d i ordretabellen\n", bigOrder);
        return 1;
    }

    std::printf("%-40s %9s %9s\n", "", "ms", "rå SQL");
    const Runs raw = timed(db, [&] { twoSelects(db); });
    Runs open;
    Runs closed;
    for (int i = 0; i < repeats; ++i) {
        timeOnce(db, open, [] {
            ShowOrderDataForm();
            QCoreApplication::processEvents();
        });
        timeOnce(db, closed, [] {
            OrderDataForm->close();
            QCoreApplication::processEvents();
        });
    }
    print("Ordrekort åpnet (1 000 linjer)", open, raw, 2);
    print("Ordrekort lukket", closed, raw, 2);

    module.OrderTable->gotoBookmark(bigOrder);
    const Runs totals = timed(db, [&] { module.RecalcOrderTotals(); });
    print("Summer for ordren (1 000 linjer)", totals, timed(db, [&] { threeStatements(db); }), 2);

    module.TableOpen(module.ProductTable, false, false);
    const QString ean = QStringLiteral("70%1").arg(50000, 11, 10, QLatin1Char('0'));
    const Runs scan = timed(db, [&] { LocateProductByEan(&module, ean); });
    const Runs one = timed(db, [&] {
        QSqlQuery q(db);
        q.prepare(QStringLiteral("SELECT id FROM product WHERE EAN=?"));
        q.addBindValue(ean);
        q.exec();
        q.next();
    });
    print("Strekkode: vare funnet etter EAN", scan, one, 3);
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
    const Size n = Bench::businessSizeFrom(args);

    QTemporaryDir home;
    Bench::useSettingsHome(home.path());

    return Bench::runOnFilledBusiness(
            [&](QSqlDatabase &db) { return Bench::fillBusiness(db, n); },
            [&](QSqlDatabase &db, double fillSeconds) {
                std::printf("%d varer, %d firmaer, %d ordrer, %d varelinjer, fylt på %.1f s; "
                            "median av %d kjøringer\n\n",
                            n.products, n.companies, n.orders, n.lines, fillSeconds, repeats);
                return measure(db);
            });
}
