// The price list of a large product register drawn in the print engine's paper run into its
// recording (no printer), against a raw QSqlQuery fetch of the same rows in the same run.
// Each figure is the median of three runs, the two measured in turn. Starts a private
// MariaDB (scripts/dbserver.sh) unless BV_BENCH_DB_SOCKET names one; the products are made
// through MariaDB's sequence engine.
//
//   bench_pricelist [products]

#include "BenchServer.h"
#include "BenchSupport.h"
#include "core/DataUnit.h"
#include "core/DatabaseSchema.h"
#include "core/LogonState.h"
#include "core/zb_basic.h"
#include "core/zb_reg.h"
#include "platform/Dataset.h"
#include "printing/PrintProducts.h"
#include "printing/utskrift.h"

#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <cstdio>

using Bench::exec;

namespace {

const int repeats = 3;
using Bench::median;

bool fill(const QSqlDatabase &db, int products)
{
    return exec(db,
                QStringLiteral(
                        "INSERT INTO product (productcode, EAN, producttext, internaltext, piece, "
                        "productgroup, cost, price, vatcode, value, instock, real_cost, sale, "
                        "web) SELECT LPAD(seq, 7, '0'), CONCAT('70', LPAD(seq, 11, '0')), "
                        "CONCAT('Vare nummer ', seq, IF(seq % 9 = 0, ' med en lang tekst som "
                        "går ut over kolonnen', '')), NULL, ELT(seq % 3 + 1, 'STK', 'MTR', "
                        "'PAK'), ELT(seq % 5 + 1, 'KABEL', 'INSTALLASJON', 'SIKRING', "
                        "'BELYSNING', 'VERKTØY'), seq % 900 + 0.5, seq % 1200 + 9.9, 0, "
                        "seq % 40, seq % 300, seq % 800 + 0.25, 1, 0 FROM seq_1_to_%1")
                        .arg(products));
}

// The rows the price list reads, fetched and read column by column.
int rawFetch(const QSqlDatabase &db)
{
    QSqlQuery q(db);
    q.setForwardOnly(true);
    q.exec(QStringLiteral("SELECT * FROM product ORDER BY productcode"));
    int rows = 0;
    double check = 0;
    const int columns = q.record().count();
    while (q.next()) {
        for (int c = 0; c < columns; ++c) {
            const QVariant v = q.value(c);
            check += v.isNull() ? 0 : 1;
        }
        ++rows;
    }
    return check > 0 ? rows : 0;
}

int paperRun()
{
    DatabaseModule->ProductTable->close();
    DatabaseModule->TableOpen(DatabaseModule->ProductTable, false, false);
    const double pxPerMM = 600 / 25.4;
    QImage measure(1, 1, QImage::Format_RGB32);
    measure.setDotsPerMeterX(int(std::lround(pxPerMM * 1000)));
    measure.setDotsPerMeterY(int(std::lround(pxPerMM * 1000)));
    PrintEngine::PaperTarget target;
    target.device = &measure;
    target.pagePixels = QSize(int(210 * pxPerMM), int(297 * pxPerMM));
    target.dpi = 600;
    const PrintRecording rec = PrintEngine::runOnPaper(target);
    return int(rec.pages.size());
}

int measure(const QSqlDatabase &db, int products)
{
    ResetDataUnitState();
    CurrentUserId = 1;
    CurrentGroupId = 147;
    UserInitials = QStringLiteral("HS");
    IsAdministrator = true;
    ConnectionState = 1;
    TDatabaseModule module(db);
    DatabaseModule = &module;
    module.ProductTable->setFilterSql(QString());
    for (const char *key :
         {"Skriver_VenstreMarg", "Skriver_ToppMarg", "Skriver_HoyreMarg", "Skriver_BunnMarg"})
        RegWriteInt(QString::fromLatin1(key), 10);
    RegWriteString(QStringLiteral("Firma_Navn"), QStringLiteral("Fjordlys Elektro AS"));
    PrintTitle = QStringLiteral("Prisliste (utpriser)");
    ProductListKind = ProductPriceList;
    ProductPrintFromStart = true;
    ProductPrintSeperatorLine = true;
    PrintLayoutProc = PrintProductList;

    QList<double> raw, print;
    int rows = 0, pages = 0;
    for (int i = 0; i < repeats; ++i) {
        QElapsedTimer t;
        t.start();
        rows = rawFetch(db);
        raw << t.nsecsElapsed() / 1e6;
        t.restart();
        pages = paperRun();
        print << t.nsecsElapsed() / 1e6;
    }
    const double r = median(raw);
    const double p = median(print);
    std::printf("%-52s %9.1f  %d rader\n", "Rå QSqlQuery-henting av produktene", r, rows);
    std::printf("%-52s %9.1f  %d sider\n", "Prisliste tegnet i papirkjøringen", p, pages);
    std::printf("%-52s %9.2f  (mål <= 2.5)\n", "Forhold utskrift / rå henting", r > 0 ? p / r : 0);
    DatabaseModule = nullptr;
    return rows == products ? 0 : 1;
}

} // namespace

int main(int argc, char **argv)
{
    Bench::preferOffscreen();
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    const int products = args.size() > 1 ? args[1].toInt() : 100000;

    QTemporaryDir home;
    Bench::useSettingsHome(home.path());

    return Bench::runOnFilledBusiness(
            [&](QSqlDatabase &db) { return fill(db, products); },
            [&](QSqlDatabase &db, double fillSeconds) {
                std::printf("%d produkter, fylt på %.1f s; median av %d kjøringer\n\n", products,
                            fillSeconds, repeats);
                std::printf("%-52s %9s\n", "", "ms");
                return measure(db, products);
            });
}
