// The order resource plan on a large calendar: 2 000 orders over the 21 days of a landscape
// page with "Hent resurser fra kalender" and "Innkjøp", drawn on paper into the engine's
// recording (no spooler), beside the raw SELECTs of the same orders, calendar rows and
// purchases by QSqlQuery. Median of three runs.
//
//   bench_plans [calendar rows]

#include "BenchServer.h"
#include "BenchSupport.h"
#include "CalendarFill.h"
#include "core/DataUnit.h"
#include "core/LogonState.h"
#include "core/SettingsStore.h"
#include "platform/Dataset.h"
#include "printing/PrintEngine.h"
#include "printing/PrintPlans.h"

#include <QGuiApplication>
#include <QImage>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <cstdio>
#include <functional>

namespace {

// Each figure is the median of this many runs, and the count is printed in the header line.
const int repeats = 3;
// The plan starts on this date, and the raw SELECT's period starts on the same day, so both read
// the same window of calendar rows.
const QDate First(2026, 6, 1);

double figure(const char *name, const std::function<QString()> &step)
{
    // The 58 is the label width, the same as the %-58s in the printf lines, so the figures and
    // ratios line up in one column.
    return Bench::figure(name, 58, repeats, step);
}

// Dates, persons and equipment on the calendar's 2 000 orders; 50 pieces of equipment; three
// purchases per order, one of them fully received.
bool fillPlan(const QSqlDatabase &db, int rows)
{
    // Each step runs only when the one before it succeeded, and any failure makes the fill false.
    // For order 45: start 2026-05-20 + 5 days = 2026-05-25, delivery 2026-05-25 + 5 + 0 days =
    // 2026-05-30, persons 'Ola, Kari' because 45 % 3 = 0, assetid 45. Purchases 1 to 6 000 go to
    // order seq % 2000 + 1, so each order gets three, and the status cycles over four values by
    // seq.
    return Bench::fillCalendar(db, rows) &&
            Bench::exec(db,
                        QStringLiteral("INSERT INTO asset (id, assetnumber, assetname, status) "
                                       "SELECT seq, CONCAT('+A', seq, '-K', seq), "
                                       "CONCAT('Kran ', seq), 1 FROM seq_1_to_50")) &&
            Bench::exec(db,
                        QStringLiteral("UPDATE orders SET startdate='2026-05-20' + INTERVAL "
                                       "(id % 40) DAY, deliverydate='2026-05-25' + INTERVAL "
                                       "(id % 40) DAY + INTERVAL (id % 9) DAY, persons="
                                       "IF(id % 3 = 0, 'Ola, Kari', ''), assetid=id % 50")) &&
            Bench::exec(db,
                        QStringLiteral("INSERT INTO po (ordernumber, subject, status, orderdate, "
                                       "deliverydate, orderid) SELECT CONCAT('PO-', seq), "
                                       "CONCAT('Innkjøp ', seq), ELT(seq % 4 + 1, 'Bestilt', "
                                       "'Ordrebekreftet', 'Ikke bestilt', 'Alt mottatt'), "
                                       "'2026-05-25' + INTERVAL (seq % 30) DAY, '2026-06-02' + "
                                       "INTERVAL (seq % 25) DAY, seq % 2000 + 1 FROM "
                                       "seq_1_to_6000"));
}

PrintRecording paper()
{
    // This chooses the order resource plan as the layout before the paper run.
    PrintLayoutProc = PrintOrderResourcePlan;
    // 600 dpi / 25.4 gives about 23.62 px per mm, so the page is 297 × 23.62 ≈ 7015 by 210 × 23.62
    // ≈ 4960 pixels, which is A4 landscape. The image's dots per meter are about 23 622.
    const double pxPerMM = 600 / 25.4;
    // This 1×1 image only carries the resolution for measuring text. It is static because the
    // target keeps a pointer to it, and it is reused by every call.
    static QImage measure(1, 1, QImage::Format_RGB32);
    measure.setDotsPerMeterX(int(pxPerMM * 1000));
    measure.setDotsPerMeterY(int(pxPerMM * 1000));
    PrintEngine::PaperTarget target;
    target.device = &measure;
    target.pagePixels = QSize(int(297 * pxPerMM), int(210 * pxPerMM));
    target.dpi = 600;
    target.landscape = true;
    return PrintEngine::runOnPaper(target);
}

QString orderIds()
{
    // The list "1,2,...,2000" is used in the IN lists, matching the orders with id<=2000.
    QStringList ids;
    for (int i = 1; i <= 2000; ++i)
        ids << QString::number(i);
    return ids.join(QLatin1Char(','));
}

int measure(const QSqlDatabase &db)
{
    // The data unit is reset and a logged-on administrator is set up before the module is built on
    // this connection.
    ResetDataUnitState();
    CurrentUserId = 1;
    CurrentGroupId = 147;
    UserInitials = QStringLiteral("B1");
    IsAdministrator = true;
    ConnectionState = 1;
    TDatabaseModule module(db);
    DatabaseModule = &module;
    // Each logon lookup query is opened, as after a logon, so this reading is not timed inside the
    // plan.
    for (const TDatabaseModule::LookupStep &step : module.LogonLookupSteps())
        step.query->open();
    // All four margins are set to 10, and the three ORP_ switches are turned on.
    for (const char *key :
         {"Skriver_VenstreMarg", "Skriver_ToppMarg", "Skriver_HoyreMarg", "Skriver_BunnMarg"})
        RegWriteInt(QString::fromLatin1(key), 10);
    for (const char *key : {"ORP_Calendar", "ORP_PO", "ORP_ProgressBar"})
        RegWriteBool(QString::fromLatin1(key), true);
    // The plan starts on the same day as the raw SELECT's period.
    PlanStartDate = First;

    const QString ids = orderIds();
    const QString period = QStringLiteral(" AND time_from>='2026-06-01' AND "
                                          "time_to<='2026-06-22 23:59:59'");
    const double raw = figure("Rå SELECT: ordrene, kalenderradene, innkjøpene", [&]() -> QString {
        const QString orders =
                Bench::fetchAll(db, QStringLiteral("SELECT * FROM orders WHERE id<=2000"));
        const QString calendar =
                Bench::fetchAll(db,
                                QStringLiteral("SELECT * FROM calendar WHERE orderid IN (") + ids +
                                        QLatin1Char(')') + period);
        const QString purchases =
                Bench::fetchAll(db,
                                QStringLiteral("SELECT * FROM po WHERE orderid IN (") + ids +
                                        QStringLiteral(") AND status<>'Alt mottatt'"));
        return orders + QStringLiteral(", ") + calendar + QStringLiteral(", ") + purchases;
    });

    Dataset *orders = module.OrderTable;
    // The order list is limited to the same 2 000 orders as the raw SELECT. It is opened and
    // counted before anything is timed.
    orders->setFilterSql(QStringLiteral("id<=2000"));
    module.TableOpen(orders, false, false);
    orders->recordCount();
    PrintRecording rec;
    // rec is captured by reference, so the last run's recording stays alive after the figure. The
    // note gives the days, the pages and the total draw operations.
    const double plan = figure("\"Ordre resursplan\", 2 000 ordrer, på papir", [&rec] {
        rec = paper();
        int ops = 0;
        for (const PrintPage &page : rec.pages)
            ops += int(page.ops.size());
        return QStringLiteral("%1 dager, %2 sider, %3 tegneoperasjoner")
                .arg(PlanDays)
                .arg(rec.pages.size())
                .arg(ops);
    });
    // This is the plan's median divided by the raw median, with the target of at most 3 printed
    // beside it.
    std::printf("%-58s %9.2f  (mål ≤ 3)\n", "  forhold til rå SELECT", plan / raw);
    // The order list is closed and reopened inside each timed run, so the reopening counts in this
    // figure.
    const double opened = figure("  med ordrelisten åpnet på nytt først", [&rec, orders] {
        orders->close();
        DatabaseModule->TableOpen(orders, false, false);
        rec = paper();
        return QStringLiteral("%1 sider").arg(rec.pages.size());
    });
    std::printf("%-58s %9.2f\n", "  forhold til rå SELECT", opened / raw);
    // The recording is emptied and the global module pointer cleared before the local module is
    // destroyed on return.
    rec = PrintRecording();
    DatabaseModule = nullptr;
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    Bench::preferOffscreen();
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    // The default is 500 000 calendar rows. An argument that is not a number gives 0.
    const int rows = args.size() > 1 ? args[1].toInt() : 500000;
    // Settings are written into a temporary folder, which is removed when home goes out of scope.
    QTemporaryDir home;
    Bench::useSettingsHome(home.path());
    return Bench::runOnFilledBusiness(
            [&](QSqlDatabase &db) { return fillPlan(db, rows); },
            [&](QSqlDatabase &db, double fillSeconds) {
                std::printf("%d timeregistreringer, 2 000 ordrer, 6 000 innkjøp, fylt på %.1f s; "
                            "median av %d kjøringer\n\n",
                            rows, fillSeconds, repeats);
                std::printf("%-58s %9s\n", "", "ms");
                return measure(db);
            });
}
