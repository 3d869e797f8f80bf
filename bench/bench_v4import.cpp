// The version-4 import of item lines: an order-line file (Windows-1252, æøå, decimal commas)
// through ImportItemLines into an empty items table, against the server reading the same file
// itself (LOAD DATA INFILE, fields enclosed by "'", numbers converted in its SET clause) into
// an empty copy of the table, in the same run. Then "Importér Alt" over export files of as many
// rows each. Each figure is the median of three runs. Starts its own private MariaDB
// (scripts/dbserver.sh), which may read files from one folder only.
//
//   bench_v4import [lines] [rows per file for "Importér Alt"]

#include "BenchServer.h"
#include "BenchSupport.h"
#include "admin/Ravlo4Import.h"
#include "core/DataUnit.h"
#include "core/LogonState.h"
#include "core/zb_reg.h"
#include "platform/Prompt.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <cstdio>

using Bench::exec;
using Bench::median;

namespace {

const int repeats = 3;

// Answers yes to the import's question and keeps its messages off the screen.
class YesPrompt : public PromptHandler
{
public:
    bool askYesNo(const QString &, bool) override { return true; }
    void showMessage(const QString &text, const QString &, MessageKind) override
    {
        if (!text.startsWith(QStringLiteral("Antall dager")))
            std::fprintf(stderr, "melding: %s\n", qPrintable(text.left(300)));
    }
    bool inputText(const QString &, const QString &, QString &, bool) override { return false; }
    void setCursor(CursorShape) override { }
};

QByteArray csvLine(const QStringList &fields)
{
    const QString line =
            QLatin1Char('\'') + fields.join(QStringLiteral("','")) + QStringLiteral("'\r\n");
    QByteArray bytes;
    for (QChar c : line)
        bytes += c.unicode() < 256 ? char(c.unicode()) : '?';
    return bytes;
}

QStringList fields(int count, const QList<std::pair<int, QString>> &values)
{
    QStringList f;
    for (int i = 0; i < count; ++i)
        f << QString();
    for (const auto &v : values)
        f[v.first - 1] = v.second;
    return f;
}

QString money(int i)
{
    return QStringLiteral("%1,%2").arg(i % 5000).arg(i % 100, 2, 10, QLatin1Char('0'));
}

bool writeFile(const QString &path, int count, int rows, const std::function<QStringList(int)> &row)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    QByteArray all = csvLine(fields(count, {}));
    for (int i = 1; i <= rows; ++i)
        all += csvLine(row(i));
    return f.write(all) == all.size();
}

QStringList itemLine(int i)
{
    return fields(22,
                  {{1, QString::number(i / 10 + 1)},
                   {2, QStringLiteral("V%1").arg(i % 9000)},
                   {3, QStringLiteral("Kabel på trommel, blå/grønn, særskilt nr %1").arg(i)},
                   {4, money(i)},
                   {5, QString::number(i % 7 + 1)},
                   {6, QString::number(i % 3 * 5)},
                   {8, money(i / 2)},
                   {14, QString::number(i % 2)},
                   {16, QStringLiteral("Å")},
                   {19, QStringLiteral("%1.%2.2024").arg(i % 28 + 1).arg(i % 12 + 1)},
                   {20, QStringLiteral("stk")},
                   {22, QStringLiteral("0,5")}});
}

QString loadDataSql(const QString &path)
{
    auto num = [](const char *v) {
        return QStringLiteral("REPLACE(REPLACE(%1,' ',''),',','.')").arg(QLatin1String(v));
    };
    return QStringLiteral(
                   "LOAD DATA INFILE '%1' INTO TABLE items_copy CHARACTER SET latin1 FIELDS "
                   "TERMINATED BY ',' ENCLOSED BY '\\'' LINES TERMINATED BY '\\r\\n' IGNORE 1 "
                   "LINES (@f1,productcode,producttext,@f4,@f5,@f6,@f7,@f8,@f9,@f10,@f11,@f12,"
                   "@f13,@f14,@f15,mark,@f17,@f18,@f19,piece,@f21,@f22) SET orderid=@f1, "
                   "poid=0, offerid=0, invoiceid=0, projectid=0, subprojectid=0, assetid=0, "
                   "usertag=0, price=%2, itemcount=%3, discount=%4, cost=%5, itemdelivered=%6, "
                   "weight=%7, date=STR_TO_DATE(@f19,'%d.%m.%Y'), "
                   "sum=(price-price/100*discount)*itemcount, sumcost=cost*itemcount, "
                   "itemremain=itemcount-itemdelivered")
            .arg(path, num("@f4"), num("@f5"), num("@f6"), num("@f8"), num("@f14"), num("@f22"));
}

bool writeExportFiles(const QString &folder, int rows)
{
    auto file = [&](const char *name, int count, const std::function<QStringList(int)> &row) {
        return writeFile(folder + QLatin1Char('/') + QLatin1String(name), count, rows, row);
    };
    auto head = [](int i) {
        return fields(59,
                      {{1, QString::number(i)},
                       {3, QStringLiteral("Ikke startet")},
                       {4, QStringLiteral("Oppdrag %1 på Årstad").arg(i)},
                       {7, QStringLiteral("Kontakt %1").arg(i % 500)},
                       {8, QStringLiteral("HS")},
                       {15, QString::number(i % 1000 + 1)},
                       {20, QStringLiteral("05.03.2024 10:00")},
                       {21, QStringLiteral("01.03.2024")},
                       {26, QStringLiteral("P%1").arg(i % 100)}});
    };
    auto lines = [](int i) {
        QStringList f = itemLine(i);
        f[0] = QString::number(i % 1000 + 1);
        return f;
    };
    return file("ansatt_.csv", 31,
                [](int i) {
                    return fields(31,
                                  {{1, QStringLiteral("A%1").arg(i)},
                                   {3, QStringLiteral("Ansatt Ødegård %1").arg(i)},
                                   {24, QStringLiteral("True")}});
                }) &&
            file("kontakt_.csv", 10,
                 [](int i) {
                     return fields(10,
                                   {{1, QString::number(i % 1000 + 1)},
                                    {2, QStringLiteral("Kontakt %1").arg(i)}});
                 }) &&
            file("lever_.csv", 32,
                 [](int i) {
                     return fields(32,
                                   {{1, QStringLiteral("Firma %1 AS").arg(i)},
                                    {6, QStringLiteral("Person %1").arg(i)},
                                    {10, QString::number(i)},
                                    {18, QStringLiteral("True")}});
                 }) &&
            file("kontoer_.csv", 11,
                 [](int i) {
                     return fields(11,
                                   {{1, QString::number(i + 1000)},
                                    {2, QStringLiteral("Konto %1").arg(i)},
                                    {3, money(i)}});
                 }) &&
            file("utstyr_.csv", 35,
                 [](int i) {
                     return fields(35,
                                   {{1, QStringLiteral("U%1").arg(i)},
                                    {4, QStringLiteral("Varmepumpe %1").arg(i)},
                                    {9, QStringLiteral("01.02.2020")}});
                 }) &&
            file("prosjekt_.csv", 36,
                 [](int i) {
                     return fields(36,
                                   {{1, QStringLiteral("P%1").arg(i)},
                                    {2, QStringLiteral("Prosjekt %1").arg(i)},
                                    {30, QStringLiteral("01.03.2024")},
                                    {33, QStringLiteral("HS")},
                                    {36, QStringLiteral("1")}});
                 }) &&
            file("systemer_.csv", 22,
                 [](int i) {
                     return fields(22,
                                   {{1, QStringLiteral("S%1").arg(i)},
                                    {2, QStringLiteral("System %1").arg(i)},
                                    {22, QString::number(i % 100 + 1)}});
                 }) &&
            file("poster_.csv", 15,
                 [](int i) {
                     return fields(15,
                                   {{1, QString::number(i)},
                                    {2, QStringLiteral("02.01.2024")},
                                    {5, money(i)},
                                    {8, QStringLiteral("P%1").arg(i % 100)},
                                    {15, QStringLiteral("25%")}});
                 }) &&
            file("timer_.csv", 25,
                 [](int i) {
                     return fields(25,
                                   {{2, QStringLiteral("%1.02.2024").arg(i % 28 + 1)},
                                    {3, QStringLiteral("08:00")},
                                    {4, QStringLiteral("15:30")},
                                    {5, QStringLiteral("Arbeid %1").arg(i)},
                                    {6, QStringLiteral("HS")},
                                    {10, QStringLiteral("P%1").arg(i % 100)},
                                    {11, QStringLiteral("S%1").arg(i % 100)}});
                 }) &&
            file("varer_.csv", 40,
                 [](int i) {
                     return fields(40,
                                   {{1, QStringLiteral("V%1").arg(i)},
                                    {3, QStringLiteral("Vare %1 blå").arg(i)},
                                    {7, money(i)},
                                    {15, QStringLiteral("20")},
                                    {16, QStringLiteral("True")}});
                 }) &&
            file("i99_.csv", 59, head) && file("o99_.csv", 59, head) &&
            file("t99_.csv", 59, head) && file("f99_.csv", 59, head) &&
            file("iv99_.csv", 22, lines) && file("ov99_.csv", 22, lines) &&
            file("tv99_.csv", 22, lines) && file("fv99_.csv", 22, lines);
}

int measure(const QSqlDatabase &db, const QString &folder, int lines, int rowsPerFile)
{
    const QString path = folder + QStringLiteral("/ov99_.csv");
    if (!writeFile(path, 22, lines, itemLine) ||
        !exec(db, QStringLiteral("CREATE TABLE items_copy LIKE items")))
        return 1;
    ResetDataUnitState();
    CurrentUserId = 1;
    CurrentGroupId = 147;
    UserInitials = QStringLiteral("HS");
    IsAdministrator = true;
    ConnectionState = 1;
    YesPrompt prompt;
    Prompt::install(&prompt);
    TDatabaseModule module(db);
    DatabaseModule = &module;
    TRavlo4Import imp(&module);
    imp.importFolder = folder;
    imp.quick = true;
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
    const double load = timed([&] { return exec(db, QStringLiteral("DELETE FROM items_copy")); },
                              [&] { return exec(db, loadDataSql(path)); });
    const double import = timed([&] { return exec(db, QStringLiteral("DELETE FROM items")); },
                                [&] { return bool(imp.ImportItemLines(QLatin1Char('o'), false)); });
    QSqlQuery check(db);
    check.exec(QStringLiteral("SELECT (SELECT COUNT(*) FROM items), (SELECT COUNT(*) FROM "
                              "items_copy), (SELECT ROUND(SUM(sum),2) FROM items), "
                              "(SELECT ROUND(SUM(sum),2) FROM items_copy)"));
    check.next();
    std::printf("%d varelinjer (ov99_.csv, Windows-1252); median av %d kjøringer\n", lines,
                repeats);
    std::printf("%-52s %9s\n", "", "ms");
    std::printf("%-52s %9.1f  %d rader\n", "LOAD DATA INFILE i tom kopi av items", load,
                check.value(1).toInt());
    std::printf("%-52s %9.1f  %d rader\n", "ImportItemLines i tom items", import,
                check.value(0).toInt());
    std::printf("%-52s %9.2f  (mål <= 3)\n", "Forhold import / LOAD DATA",
                load > 0 ? import / load : 0);
    std::printf("%-52s %s / %s\n", "Sum av linjene (import / LOAD DATA)",
                qPrintable(check.value(2).toString()), qPrintable(check.value(3).toString()));
    int code = load < 0 || import < 0 || check.value(0).toInt() != lines ? 1 : 0;

    if (rowsPerFile > 0) {
        if (!writeExportFiles(folder, rowsPerFile))
            return 1;
        // Each step opens its file first: the time from one opening to the next is the step's.
        QList<std::pair<QString, double>> steps;
        QElapsedTimer t;
        imp.statusChanged = [&] {
            const QString name = QFileInfo(imp.currentFileName()).fileName();
            if (!name.isEmpty() && (steps.isEmpty() || steps.last().first != name))
                steps.append({name, t.nsecsElapsed() / 1e6});
        };
        QList<QList<std::pair<QString, double>>> runs;
        QList<double> totals;
        QList<bool> oks;
        for (int run = 0; run < 2; ++run) {
            steps.clear();
            t.start();
            oks << imp.runImportAll();
            totals << t.nsecsElapsed() / 1e6;
            runs << steps;
        }
        imp.statusChanged = nullptr;
        std::printf("\n\"Importér Alt\", %d rader per fil (17 filer)\n", rowsPerFile);
        std::printf("%-52s %9s %9s\n", "", "1. ms", "2. ms");
        for (qsizetype i = 0; i < runs[0].size(); ++i) {
            auto span = [&](int run) {
                const auto &r = runs[run];
                if (i >= r.size())
                    return -1.0;
                return (i + 1 < r.size() ? r[i + 1].second : totals[run]) - r[i].second;
            };
            std::printf("%-52s %9.1f %9.1f\n", qPrintable(runs[0][i].first), span(0), span(1));
        }
        std::printf("%-52s %9.1f %9.1f  %s / %s\n", "I alt", totals[0], totals[1],
                    oks[0] ? "ferdig" : "FEILET", oks[1] ? "ferdig" : "FEILET");
        const bool ok = oks[0], ok2 = oks[1];
        if (!ok || !ok2)
            code = 1;
    }
    Prompt::install(nullptr);
    DatabaseModule = nullptr;
    return code;
}

} // namespace

int main(int argc, char **argv)
{
    Bench::preferOffscreen();
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    const int lines = args.size() > 1 ? args[1].toInt() : 100000;
    const int rowsPerFile = args.size() > 2 ? args[2].toInt() : 10000;

    QTemporaryDir home;
    Bench::useSettingsHome(home.path());

    Bench::Server server;
    server.allowServerFiles();
    return Bench::runOnFilledBusiness(
            server, [](QSqlDatabase &) { return true; },
            [&](QSqlDatabase &db, double) {
                return measure(db, server.fileFolder(), lines, rowsPerFile);
            });
}
