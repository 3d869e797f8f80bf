// The cash register on a business with many item lines: a quick key adding a line and the
// sale shown with its total, and "NY" taking the next sale number, each beside the raw
// QSqlQuery statements that do the same. Each figure is the median of five runs. Starts a
// private MariaDB (scripts/dbserver.sh) unless BV_BENCH_DB_SOCKET names one; the lines are
// made through MariaDB's sequence engine.
//
//   bench_shop [item lines]

#include "BenchServer.h"
#include "BenchSupport.h"
#include "core/BasicRoutines.h"
#include "core/DataUnit.h"
#include "core/LogonState.h"
#include "core/SettingsStore.h"
#include "platform/Dataset.h"
#include "trade/Shop.h"

#include <QApplication>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>

#include <cstdio>
#include <functional>

using Bench::exec;

namespace {

const int repeats = 5;

bool fill(const QSqlDatabase &db, int lines)
{
    // Sales of four lines each, the rest of the lines belonging to orders.
    return exec(db,
                QStringLiteral("INSERT INTO users (id, username, realname, initials) VALUES "
                               "(1,'hakon','Håkon Sæther','HS')")) &&
            exec(db,
                 QStringLiteral("INSERT INTO items (productcode, producttext, price, itemcount, "
                                "sum, VATcode, usertag, orderid, header, date, user) SELECT "
                                "CONCAT('P', seq % 5000), CONCAT('Vare ', seq % 5000), 100, 1, "
                                "100, 0, IF(seq % 2 = 0, seq DIV 8 + 1, 0), IF(seq % 2 = 0, 0, "
                                "seq DIV 10 + 1), IF(seq % 2 = 0, '1', ''), '2026-01-01' + "
                                "INTERVAL (seq % 340) DAY, 1 FROM seq_1_to_%1")
                         .arg(lines));
}

void figure(const char *name, const std::function<QString()> &step)
{
    Bench::figure(name, 52, repeats, step);
}

// The first runs of these statements cost up to a millisecond more than the later ones (the
// number's statement here: about 1.0, 0.4, 0.2, 0.16, 0.11 ms, then 0.09; the raw MAX alike),
// more than a median of five leaves out. Each "NY" step, the raw MAX as well, runs this often
// before its five are timed.
const int warmRuns = 5;

void warmFigure(const char *name, const std::function<QString()> &step)
{
    for (int i = 0; i < warmRuns; ++i)
        step();
    figure(name, step);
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
    RegWriteString(QStringLiteral("CashType1"), QStringLiteral("DIV"));
    RegWriteString(QStringLiteral("CashString1"), QStringLiteral("Diverse"));
    RegWriteString(QStringLiteral("CashVAT1"), QStringLiteral("0"));

    ShopSaleNumber sale;
    // The register shows the last sale when it opens, before the first "NY".
    ShowShopSale(&module, HighestShopSaleNumber(db));
    warmFigure("\"NY\": neste salgsnummer holdt, tomt salg vist", [&] {
        const int number = sale.take(module.MyConnection, 0);
        ShowNewShopSale(&module, number);
        return QStringLiteral("salg %1").arg(number);
    });
    warmFigure("\"NY\": det tomme salget lest likevel", [&] {
        const int number = sale.take(module.MyConnection, 0);
        ShowShopSale(&module, number);
        return QStringLiteral("salg %1").arg(number);
    });
    warmFigure("\"NY\": bare nummeret tatt og holdt",
               [&] { return QStringLiteral("salg %1").arg(sale.take(module.MyConnection, 0)); });
    warmFigure("\"NY\": rå SELECT MAX(usertag)", [&] {
        QSqlQuery q(db);
        q.exec(QStringLiteral("SELECT MAX(usertag) FROM items"));
        q.next();
        return QStringLiteral("høyeste %1").arg(q.value(0).toInt());
    });

    const int number = sale.take(module.MyConnection, 0);
    ShowShopSale(&module, number);
    figure("Hurtigtast: linje lagret, salget og summen vist", [&] {
        double line = 0;
        ShopQuickKeyAdd(&module, 1, QStringLiteral("125*2"), &line);
        return QStringLiteral("%1 linjer, sum %2")
                .arg(module.ItemsQuery->recordCount())
                .arg(FormatAmount(ShopSaleTotal(&module), 12, 2));
    });
    const int rawNumber = number + 1000000;
    figure("Hurtigtast: rå INSERT og SELECT av salget", [&] {
        QSqlQuery insert(db);
        insert.prepare(QStringLiteral(
                "INSERT INTO items (productcode, producttext, VATcode, price, itemcount, sum, "
                "usertag, date, user) VALUES (?, ?, 0, 100, 2, 200, ?, NOW(), 1)"));
        insert.addBindValue(QStringLiteral("DIV"));
        insert.addBindValue(QStringLiteral("Diverse"));
        insert.addBindValue(rawNumber);
        insert.exec();
        QSqlQuery q(db);
        q.setForwardOnly(true);
        q.prepare(QStringLiteral("SELECT * FROM items WHERE usertag=?"));
        q.addBindValue(rawNumber);
        q.exec();
        int rows = 0;
        double total = 0;
        const int columns = q.record().count();
        while (q.next()) {
            for (int c = 0; c < columns; ++c)
                q.value(c);
            total += q.value(QStringLiteral("sum")).toDouble() * 1.25;
            ++rows;
        }
        return QStringLiteral("%1 linjer, sum %2").arg(rows).arg(FormatAmount(total, 12, 2));
    });
    sale.release();
    DatabaseModule = nullptr;
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    Bench::preferOffscreen();
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    const int lines = args.size() > 1 ? args[1].toInt() : 500000;

    QTemporaryDir home;
    Bench::useSettingsHome(home.path());

    return Bench::runOnFilledBusiness(
            [&](QSqlDatabase &db) { return fill(db, lines); },
            [&](QSqlDatabase &db, double fillSeconds) {
                std::printf("%d varelinjer, fylt på %.1f s; median av %d kjøringer\n\n", lines,
                            fillSeconds, repeats);
                std::printf("%-52s %9s\n", "", "ms");
                return measure(db);
            });
}
