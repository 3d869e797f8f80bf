// The time registration list's week on a large calendar, everybody's ("Alle") and one user's
// ("Mine"): the list's rows read whole beside a raw QSqlQuery of the same SELECT on the indexed
// table (median of five pairs, measured in turn), with the rows the server scanned for it; and
// the time sheet ("Timeliste") of one month for all 40 users: the engine's paper run into its
// recording with the registration lines, the control list and both distributions, beside a raw
// QSqlQuery of the same rows plus the two summaries (median of three runs). The machine may be
// shared: the figures are a guide.
//
//   bench_timesheet [rows]

#include "BenchSupport.h"
#include "CalendarFill.h"
#include "PaperRun.h"
#include "core/BasicRoutines.h"
#include "core/DataUnit.h"
#include "core/DateUnit.h"
#include "core/LogonState.h"
#include "core/SettingsStore.h"
#include "platform/Dataset.h"
#include "projects/PrintTimeSheet.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <cstdio>

namespace {

const int repeats = 3;

double figure(const char *name, const std::function<QString()> &step)
{
    return Bench::figure(name, 58, repeats, step);
}

const int pairs = 5;

double msOf(const std::function<void()> &step)
{
    QElapsedTimer t;
    t.start();
    step();
    return t.nsecsElapsed() / 1e6;
}

// The week of 1 to 7 June 2026 as the list shows it from the main window's "Timeregistrering",
// everybody's or the logged-on user's.
void week(TDatabaseModule &module, const QSqlDatabase &db, bool mine)
{
    SetPeriod(QDate(2026, 6, 1), QDate(2026, 6, 7));
    CalendarShowToDo = false;
    CalendarShowHours = true;
    CalendarStatusFilter = false;
    CalendarReadFilter = false;
    CalendarOnlyMine = mine;
    CalendarUserFilter = mine;
    Dataset *list = module.CalendarTable;
    QList<double> listMs;
    QList<double> rawMs;
    for (int i = 0; i < pairs; ++i) {
        listMs << msOf([&] {
            module.SetCalendarFilter(QString());
            if (!list->isActive())
                module.TableOpen(list, false, false);
            list->fetchAll();
        });
        rawMs << msOf([&] { Bench::fetchAll(db, list->sql()); });
    }
    const QString sql = list->sql();
    const qint64 scanned = Bench::sessionCounter(db, "Handler_read_rnd_next");
    const qint64 stepped = Bench::sessionCounter(db, "Handler_read_next");
    const QString rows = Bench::fetchAll(db, sql);
    const qint64 fullScan = Bench::sessionCounter(db, "Handler_read_rnd_next") - scanned;
    const qint64 indexRows = Bench::sessionCounter(db, "Handler_read_next") - stepped;
    QSqlQuery plan(db);
    plan.exec(QStringLiteral("EXPLAIN ") + sql);
    plan.next();
    const QString key = plan.value(QStringLiteral("key")).toString();
    // The same SELECT told to leave the two period indexes alone: the full scan of before.
    QString unindexed = sql;
    unindexed.replace(
            QRegularExpression(QStringLiteral("FROM `calendar`( FORCE INDEX \\([^)]*\\))?")),
            QStringLiteral("FROM `calendar` IGNORE INDEX (time_from_time_to_index, "
                           "userid_time_from_time_to_index)"));
    QList<double> unindexedMs;
    for (int i = 0; i < pairs; ++i)
        unindexedMs << msOf([&] { Bench::fetchAll(db, unindexed); });
    const double ours = Bench::median(listMs);
    const double raw = Bench::median(rawMs);
    std::printf("%-58s %9.1f %9.1f %6.2f× (mål ≤ 1.5×)\n",
                mine ? "Timeregistrering, uke, «Mine» (hele uken lest)"
                     : "Timeregistrering, uke, «Alle» (hele uken lest)",
                ours, raw, raw > 0 ? ours / raw : 0);
    std::printf("  %s; indeks %s, %lld rader fra tabellskanning, %lld langs indeksen; uten "
                "indeksene %.1f ms\n",
                qPrintable(rows), qPrintable(key.isEmpty() ? QStringLiteral("ingen") : key),
                static_cast<long long>(fullScan), static_cast<long long>(indexRows),
                Bench::median(unindexedMs));
}

int measure(const QSqlDatabase &db)
{
    ResetDataUnitState();
    CurrentUserId = 1;
    CurrentGroupId = 147;
    UserInitials = QStringLiteral("B1");
    IsAdministrator = true;
    ConnectionState = 1;
    TDatabaseModule module(db);
    DatabaseModule = &module;
    for (const TDatabaseModule::LookupStep &step : module.LogonLookupSteps())
        step.query->open();
    for (const char *key :
         {"Skriver_VenstreMarg", "Skriver_ToppMarg", "Skriver_HoyreMarg", "Skriver_BunnMarg"})
        RegWriteInt(QString::fromLatin1(key), 10);
    for (const char *key : {"PrintCalendarDetails", "PrintCalendarMinorDetails",
                            "PrintCalendarSumHours", "PrintCalendarProject", "PrintCalendarOrder"})
        RegWriteBool(QString::fromLatin1(key), true);

    std::printf("%-58s %9s %9s\n", "", "ms", "rå SQL");
    week(module, db, false);
    week(module, db, true);
    std::printf("\n%-58s %9s\n", "", "ms");
    CalendarOnlyMine = false;
    CalendarUserFilter = false;

    SetPeriod(QDate(2026, 6, 1), QDate(2026, 6, 30));
    CalendarShowToDo = false;
    CalendarShowHours = true;
    CalendarStatusFilter = false;
    CalendarReadFilter = false;
    CalendarOnlyMine = false;
    const QString filter = module.SetCalendarFilter(QString());
    module.TableOpen(module.CalendarTable, false, false);

    const QString period = QStringLiteral(" AND (time_from>='") + PeriodFrom +
            QStringLiteral("' AND time_to<='") + PeriodTo + QStringLiteral(" 23:59:59')");
    const double raw = figure("Rå lesing: månedens rader og de to summeringene", [&] {
        const QString rows =
                Bench::fetchAll(db,
                                QStringLiteral("SELECT * FROM calendar WHERE ") + filter +
                                        QStringLiteral(" ORDER BY time_from"));
        Bench::fetchAll(db,
                        QStringLiteral("SELECT projectid, sum(hours), sum(hours_50), "
                                       "sum(hours_100) FROM calendar WHERE projectid>0") +
                                period + QStringLiteral(" GROUP BY projectid"));
        Bench::fetchAll(db,
                        QStringLiteral("SELECT orderid, sum(hours), sum(hours_50), "
                                       "sum(hours_100) FROM calendar WHERE orderid>0") +
                                period + QStringLiteral(" GROUP BY orderid"));
        return rows;
    });
    const double sheet = figure("Timeliste, én måned, 40 brukere (papirkjøring)", [] {
        const PrintRecording rec = Bench::paperRun(PrintTimeSheet);
        int ops = 0;
        for (const PrintPage &page : rec.pages)
            ops += page.ops.size();
        return QStringLiteral("%1 sider, %2 tegneoperasjoner").arg(rec.pages.size()).arg(ops);
    });
    std::printf("%-58s %9.2f  (mål ≤ 2)\n", "  forhold til rå lesing", sheet / raw);
    DatabaseModule = nullptr;
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    Bench::preferOffscreen();
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    const int rows = args.size() > 1 ? args[1].toInt() : 500000;
    QTemporaryDir home;
    Bench::useSettingsHome(home.path());
    return Bench::runOnFilledBusiness(
            [&](QSqlDatabase &db) { return Bench::fillCalendar(db, rows); },
            [&](QSqlDatabase &db, double fillSeconds) {
                std::printf("%d timeregistreringer, 40 brukere, fylt på %.1f s\n\n", rows,
                            fillSeconds);
                return measure(db);
            });
}
