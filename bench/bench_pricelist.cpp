// The price list of a large product register drawn in the print engine's paper run into its
// recording (no printer), against a raw QSqlQuery fetch of the same rows in the same run.
// Then a supplier's price list of as many lines read in, in mode 1 into an empty product
// table and in mode 0 over the products it made, against the server reading the same file
// itself (LOAD DATA INFILE, its fields cut by SUBSTRING) into an empty copy of the table, and
// a test run of the same file, which reads and checks every line and writes nothing.
// Each figure is the median of three runs. Starts its own private MariaDB (scripts/dbserver.sh),
// which may read files from one folder only; the products are made through MariaDB's sequence
// engine.
//
//   bench_pricelist [products]

#include "BenchServer.h"
#include "BenchSupport.h"
#include "core/BasicRoutines.h"
#include "core/DataUnit.h"
#include "core/DatabaseSchema.h"
#include "core/LogonState.h"
#include "core/SettingsStore.h"
#include "platform/Dataset.h"
#include "printing/PrintEngine.h"
#include "printing/PrintProducts.h"
#include "registers/ProductImport.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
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

// Every figure, both for printing and for import, is the median of this many runs.
const int repeats = 3;
using Bench::median;

bool fill(const QSqlDatabase &db, int products)
{
    // For seq 18: code '0000018', EAN '70' followed by 11 digits, the long text because 18 % 9 =
    // 0, unit 'STK', group 'BELYSNING', cost 18.5, price 27.9.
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
    // The query is forward-only, so the rows are read once and not cached, which is the leanest
    // read to compare against.
    QSqlQuery q(db);
    q.setForwardOnly(true);
    q.exec(QStringLiteral("SELECT * FROM product ORDER BY productcode"));
    int rows = 0;
    double check = 0;
    const int columns = q.record().count();
    while (q.next()) {
        for (int c = 0; c < columns; ++c) {
            const QVariant v = q.value(c);
            // Counting non-null values makes every value actually read. If none was non-null, 0
            // rows are reported.
            check += v.isNull() ? 0 : 1;
        }
        ++rows;
    }
    return check > 0 ? rows : 0;
}

int paperRun()
{
    // The product table is reopened inside the timed step, so each run reads the products again.
    DatabaseModule->ProductTable->close();
    DatabaseModule->TableOpen(DatabaseModule->ProductTable, false, false);
    const double pxPerMM = 600 / 25.4;
    // This is A4 portrait at 600 dpi: 210 × 23.62 ≈ 4960 by 297 × 23.62 ≈ 7015 pixels, with 23 622
    // dots per meter after rounding.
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
    // An empty filter makes the list cover every product.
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
    // The raw fetch and the paper run take turns within each repeat, so both meet the server in a
    // similar state.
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
    // The ratio is 0 when the raw time is 0, so it never divides by zero.
    std::printf("%-52s %9.2f  (mål <= 2.5)\n", "Forhold utskrift / rå henting", r > 0 ? p / r : 0);
    DatabaseModule = nullptr;
    // The run fails when the raw fetch did not see every product that was made.
    return rows == products ? 0 : 1;
}

// A supplier's list in Windows-1252 at the default positions: a record mark, the code from
// column 5, the text from 19, the unit from 71, the price ("1 234,50") from 74, the group
// from 83.
bool writePriceList(const QString &path, int lines)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    static const char *const units[] = {"STK", "MTR", "PAK"};
    static const char *const groups[] = {"KABEL", "SIKRING", "LYS", "VERKTØY"};
    QByteArray all;
    for (int i = 1; i <= lines; ++i) {
        // For i = 12345: kroner 12345, then "12 345", then "12 345,50", which is exactly 9 wide.
        // The largest value, 24999, also fits, and i = 25000 gives "0,50".
        const int kroner = i % 25000;
        QString price = QString::number(kroner);
        if (kroner >= 1000)
            price = price.left(price.size() - 3) + QLatin1Char(' ') + price.right(3);
        price += QStringLiteral(",50");
        // The fields are "VL01" (4), the code padded to 14 (columns 5–18), the text padded to 52
        // (19–70), the unit (71–73), the price right-aligned in 9 (74–82), and the group from 83.
        const QString line = QStringLiteral("VL01") +
                QStringLiteral("V%1").arg(i, 7, 10, QLatin1Char('0')).leftJustified(14) +
                QStringLiteral("Kabel på trommel, blå/grønn, særskilt nr %1")
                        .arg(i)
                        .leftJustified(52) +
                QString::fromLatin1(units[i % 3]) + price.rightJustified(9) +
                QString::fromUtf8(groups[i % 4]) + QStringLiteral("\r\n");
        // å, ø and æ each have a single-byte code in Latin-1, so the line keeps its column
        // positions in bytes.
        all += line.toLatin1();
    }
    // It succeeds only when every byte was written.
    return f.write(all) == all.size();
}

QString loadDataSql(const QString &path)
{
    // Each field is cut by position from the line with trailing spaces removed. Since the line
    // starts with "VL01", TRIM leaves the positions unchanged.
    auto field = [](int pos, int len) {
        return QStringLiteral("TRIM(TRAILING ' ' FROM SUBSTRING(TRIM(@l),%1,%2))")
                .arg(pos)
                .arg(len);
    };
    // The whole line is read into @l. The price turns into a number by removing spaces and
    // changing the comma: "12 345,50" becomes "12345.50".
    return QStringLiteral("LOAD DATA INFILE '%1' INTO TABLE product_copy CHARACTER SET latin1 "
                          "LINES TERMINATED BY '\\r\\n' (@l) SET productcode=%2, "
                          "producttext=%3, piece=%4, cost=REPLACE(REPLACE(%5,' ',''),',','.'), "
                          "productgroup=%6")
            .arg(path, field(5, 10), field(19, 52), field(71, 3), field(74, 9), field(83, 7));
}

int measureImport(const QSqlDatabase &db, const QString &folder, int lines)
{
    // The file goes in the folder the server may read from, so LOAD DATA INFILE can open it.
    const QString path = folder + QStringLiteral("/prisliste.txt");
    // The copy has the product table's structure and starts empty. A failed write or create ends
    // the import part with 1.
    if (!writePriceList(path, lines) ||
        !exec(db, QStringLiteral("CREATE TABLE product_copy LIKE product")))
        return 1;
    ResetDataUnitState();
    CurrentUserId = 1;
    IsAdministrator = true;
    ConnectionState = 1;
    TDatabaseModule module(db);
    DatabaseModule = &module;
    PriceListOptions o;
    ImportCounts counts;
    // prepare runs untimed before each timed run. A false from either step gives -1 at once, which
    // the exit code checks.
    auto timed = [](const std::function<bool()> &prepare, const std::function<bool()> &run) {
        QList<double> ms;
        for (int i = 0; i < repeats; ++i) {
            if (!prepare())
                return -1.0;
            QElapsedTimer t;
            t.start();
            if (!run())
                return -1.0;
            ms << t.nsecsElapsed() / 1e6;
        }
        return median(ms);
    };
    const double load = timed([&] { return exec(db, QStringLiteral("TRUNCATE product_copy")); },
                              [&] { return exec(db, loadDataSql(path)); });
    // Each run starts from an empty product table, so mode 1 inserts every line. counts holds the
    // last run's figures.
    o.mode = 1;
    const double mode1 =
            timed([&] { return exec(db, QStringLiteral("TRUNCATE product")); },
                  [&] { return bool(ImportPriceList(module, path, o, false, {}, &counts)); });
    const int inserted = counts.read;
    o.mode = 0;
    // Setting every cost to 0 first gives each mode 0 run changes to write over the products that
    // mode 1 made.
    const double mode0 =
            timed([&] { return exec(db, QStringLiteral("UPDATE product SET cost=0")); },
                  [&] { return bool(ImportPriceList(module, path, o, false, {}, &counts)); });
    const int updated = counts.read;
    // The reading alone (decoding, cutting, checking and the statements), nothing written:
    // what the program itself spends of an import.
    const double dry =
            timed([] { return true; },
                  [&] { return bool(ImportPriceList(module, path, o, true, {}, &counts)); });
    // This counts the products matched in the copy by code, and how many of them agree on both
    // cost and text.
    QSqlQuery check(db);
    check.exec(QStringLiteral(
            "SELECT COUNT(*), SUM(p.cost = c.cost AND p.producttext = "
            "c.producttext) FROM product p JOIN product_copy c USING (productcode)"));
    check.next();
    std::printf("\n%d linjer prisliste (Windows-1252)\n", lines);
    std::printf("%-52s %9.1f\n", "LOAD DATA INFILE i tom kopi", load);
    std::printf("%-52s %9.1f  %d linjer lest inn\n", "Importvalg 1 i tom varetabell", mode1,
                inserted);
    std::printf("%-52s %9.1f  %d linjer lest inn\n", "Importvalg 0 over varene", mode0, updated);
    std::printf("%-52s %9.1f\n", "Testkjøring (bare lesing og kontroll)", dry);
    std::printf("%-52s %9.2f  (mål <= 3)\n", "Forhold importvalg 1 / LOAD DATA",
                load > 0 ? mode1 / load : 0);
    std::printf("%-52s %9.2f  (mål <= 3)\n", "Forhold importvalg 0 / LOAD DATA",
                load > 0 ? mode0 / load : 0);
    std::printf("%-52s %9d av %d\n", "Like rader med LOAD DATA", check.value(1).toInt(),
                check.value(0).toInt());
    DatabaseModule = nullptr;
    // The exit code is 1 when any timed step failed or when not every line matched the server's
    // own reading.
    return load < 0 || mode1 < 0 || mode0 < 0 || check.value(1).toInt() != lines ? 1 : 0;
}

} // namespace

int main(int argc, char **argv)
{
    Bench::preferOffscreen();
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    // The default is 100 000 products, and the price list gets the same number of lines.
    const int products = args.size() > 1 ? args[1].toInt() : 100000;

    QTemporaryDir home;
    Bench::useSettingsHome(home.path());

    Bench::Server server;
    // This lets the private server read files, which LOAD DATA INFILE needs.
    server.allowServerFiles();
    return Bench::runOnFilledBusiness(
            server, [&](QSqlDatabase &db) { return fill(db, products); },
            [&](QSqlDatabase &db, double fillSeconds) {
                std::printf("%d produkter, fylt på %.1f s; median av %d kjøringer\n\n", products,
                            fillSeconds, repeats);
                std::printf("%-52s %9s\n", "", "ms");
                const int printed = measure(db, products);
                // measureImport runs even when the printing check failed. OR-ing the two codes
                // gives 1 if either one failed.
                return measureImport(db, server.fileFolder(), products) | printed;
            });
}
