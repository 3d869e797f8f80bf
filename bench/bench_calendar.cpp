// Time registrations on a large calendar: the main window's "Timeregistrering" on this week
// (everybody's and the user's own), the hours of an order with 2 000 rows and the hours
// overview over one user's year, each beside a raw QSqlQuery of the same filter text (the
// overview: plus a plain loop over the rows). Median of three runs.
//
//   bench_calendar [rows]

#include "BenchServer.h"
#include "BenchSupport.h"
#include "CalendarFill.h"
#include "core/BasicRoutines.h"
#include "core/DataUnit.h"
#include "core/DateUnit.h"
#include "core/LogonState.h"
#include "platform/Dataset.h"
#include "projects/CalendarReg.h"
#include "projects/ui/CalendarRegList.h"
#include "projects/ui/CalendarRegSum.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>

#include <cstdio>
#include <functional>

namespace {

const int repeats = 3;

void figure(const char *name, const std::function<QString()> &step)
{
    Bench::figure(name, 52, repeats, step);
}

QString rawFetch(const QSqlDatabase &db, const QString &filter, bool sumHours)
{
    QSqlQuery q(db);
    q.setForwardOnly(true);
    q.exec(QStringLiteral("SELECT * FROM calendar WHERE ") + filter +
           QStringLiteral(" ORDER BY time_from"));
    int rows = 0;
    const int columns = q.record().count();
    const int from = q.record().indexOf(QStringLiteral("time_from"));
    const int type = q.record().indexOf(QStringLiteral("timetype"));
    const int h = q.record().indexOf(QStringLiteral("hours"));
    if (sumHours)
        ClearHourSums();
    while (q.next()) {
        for (int c = 0; c < columns; ++c)
            q.value(c);
        if (sumHours)
            AddHourSumRow(q.value(from).toDateTime(), q.value(type).toInt(), q.value(h).toDouble(),
                          0, 0);
        ++rows;
    }
    return QStringLiteral("%1 rader").arg(rows);
}

int measure(const QSqlDatabase &db)
{
    ResetDataUnitState();
    CurrentUserId = 5;
    CurrentGroupId = 147;
    UserInitials = QStringLiteral("B5");
    IsAdministrator = true;
    ConnectionState = 1;
    TDatabaseModule module(db);
    DatabaseModule = &module;
    for (const TDatabaseModule::LookupStep &step : module.LogonLookupSteps())
        step.query->open();
    Dataset *cal = module.CalendarTable;
    SetPeriod(QDate(2026, 6, 8), QDate(2026, 6, 14));

    for (bool mine : {false, true}) {
        const QByteArray name =
                QByteArray("\"Timeregistrering\" denne uken, ") + (mine ? "Mine" : "Alle");
        figure(QByteArray(name + ": første rader").constData(), [&] {
            CalendarOnlyMine = mine;
            CalendarUserFilter = true;
            delete CalendarRegListForm;
            cal->close();
            ShowCalendarRegList(false);
            QCoreApplication::processEvents();
            return QStringLiteral("%1 rader hentet").arg(cal->fetchedCount());
        });
        figure(QByteArray(name + ": alle rader").constData(),
               [&] { return QStringLiteral("%1 rader").arg(cal->recordCount()); });
        const QString filter = cal->filterSql();
        figure(QByteArray(name + ": rå QSqlQuery").constData(),
               [&] { return rawFetch(db, filter, false); });
    }
    figure("ShowOrderHours, ordre med 2 000 rader: alle rader", [&] {
        ShowOrderHours(1);
        QCoreApplication::processEvents();
        return QStringLiteral("%1 rader").arg(cal->recordCount());
    });
    figure("ShowOrderHours: rå QSqlQuery",
           [&] { return rawFetch(db, QStringLiteral("orderid=1"), false); });
    const QString year = QStringLiteral(
            "userid=5 AND time_from>='2026-01-01' AND time_to<='2026-12-31 23:59:59'");
    cal->setFilterSql(year);
    // The overview sums what the list's filter already read: each run reads the year afresh
    // with the one SELECT the list sent, as the raw query below does.
    const std::function<QString()> overview = [&] {
        cal->close();
        cal->setFilterSql(year);
        cal->open();
        ShowCalendarRegSum();
        CalendarRegSumForm->close();
        return QStringLiteral("%1 rader, %2 t").arg(cal->recordCount()).arg(HourSums[1][13]);
    };
    figure("\"Timeoversikt\", ett år for én bruker", overview);
    // The same after two changes of an open list's filter: two SELECTs, the first thrown away.
    figure("\"Timeoversikt\" etter to filterbytter (2 SELECT)", [&] {
        cal->setFilterSql(year + QStringLiteral(" AND 1=1"));
        cal->setFilterSql(year);
        ShowCalendarRegSum();
        CalendarRegSumForm->close();
        return QStringLiteral("%1 rader, %2 t").arg(cal->recordCount()).arg(HourSums[1][13]);
    });
    figure("\"Timeoversikt\": rå QSqlQuery og løkke", [&] { return rawFetch(db, year, true); });
    // On a busy machine the server's time for the same SELECT varies between the figures
    // more than the overview adds to it: the two also run in turn, each pair giving a ratio.
    QList<double> ratios;
    for (int i = 0; i < 5; ++i) {
        QElapsedTimer t;
        t.start();
        overview();
        const double window = t.nsecsElapsed() / 1e6;
        t.restart();
        rawFetch(db, year, true);
        ratios << window / (t.nsecsElapsed() / 1e6);
    }
    std::printf("%-52s %9.2f  median av 5 par\n", "\"Timeoversikt\" / rå, målt vekselvis",
                Bench::median(ratios));
    delete CalendarRegSumForm;
    delete CalendarRegListForm;
    DatabaseModule = nullptr;
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    Bench::preferOffscreen();
    QApplication app(argc, argv);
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
                std::printf("%-52s %9s\n", "", "ms");
                return measure(db);
            });
}
