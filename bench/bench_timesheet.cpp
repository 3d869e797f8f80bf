// The time sheet ("Timeliste") of one month for all 40 users on a large calendar: the engine's
// paper run into its recording with the registration lines, the control list and both
// distributions, beside a raw QSqlQuery of the same rows plus the two summaries. Median of
// three runs.
//
//   bench_timesheet [rows]

#include "BenchSupport.h"
#include "CalendarFill.h"
#include "PaperRun.h"
#include "core/DataUnit.h"
#include "core/LogonState.h"
#include "core/zb_basic.h"
#include "core/zb_reg.h"
#include "platform/Dataset.h"
#include "printing/PrintTimeSheet.h"
#include "projects/DateUnit.h"

#include <QGuiApplication>
#include <QTemporaryDir>

#include <cstdio>

namespace {

const int repeats = 3;

double figure(const char *name, const std::function<QString()> &step)
{
    return Bench::figure(name, 58, repeats, step);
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
                std::printf("%d timeregistreringer, 40 brukere, fylt på %.1f s; median av %d "
                            "kjøringer\n\n",
                            rows, fillSeconds, repeats);
                std::printf("%-58s %9s\n", "", "ms");
                return measure(db);
            });
}
