// The project windows on a large business: the list with "Alle" (first rows, then every row)
// and a search beside a raw QSqlQuery fetch; the calculation and "Korriger dato" of a project
// with 10 parts and 20 000 registrations over a year beside their raw aggregate SELECTs (and
// UPDATEs); the consumption window beside its four statements. Each figure is the median of
// three runs. Starts a private MariaDB (scripts/dbserver.sh) unless BV_BENCH_DB_SOCKET names
// one; the rows are made through MariaDB's sequence engine.
//
//   bench_projects [projects] [parts] [item lines] [registrations]

#include "BenchServer.h"
#include "BenchSupport.h"
#include "core/DataUnit.h"
#include "core/LogonState.h"
#include "platform/Dataset.h"
#include "projects/ItemsProject.h"
#include "projects/ProjectCalc.h"
#include "projects/ProjectList.h"
#include "projects/ui/ProjectItems.h"
#include "projects/ui/ProjectList.h"

#include <QApplication>
#include <QLineEdit>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <cstdio>
#include <functional>

using Bench::exec;

namespace {

const int repeats = 3;

// Builds the test business through the sequence engine's seq_1_to_N tables and stops at the first
// statement that fails, since the && chain skips every later INSERT. Twenty users back
// internalcontact (seq % 20 + 1 gives 1 to 20). Project status cycles 10, 15, 20, 5 from seq 1.
// Only item lines of project 1 (seq % projects = 0) get a part, seq % 10 + 1, which falls on parts
// 1 to 10. Every registration lands on project 1 with 7.5 + 0.5 hours, so the default 20 000 give
// 160 000 hours, 16 000 per part.
bool fill(const QSqlDatabase &db, int projects, int parts, int lines, int registrations)
{
    return exec(db,
                QStringLiteral("INSERT INTO users (id, username, realname, initials) SELECT "
                               "seq, CONCAT('u', seq), CONCAT('Bruker ', seq), CONCAT('U', seq) "
                               "FROM seq_1_to_20")) &&
            exec(db,
                 QStringLiteral("INSERT INTO project (id, projectnumber, projectname, "
                                "projectstatus, internalcontact, department, projectlocation, "
                                "startdate, enddate, persons) SELECT seq, CONCAT('P-', seq), "
                                "CONCAT('Prosjekt ', seq), ELT(seq % 4 + 1, 5, 10, 15, 20), "
                                "seq % 20 + 1, ELT(seq % 3 + 1, 'Salg', 'Montasje', 'Service'), "
                                "CONCAT('Gate ', seq), '2026-01-01' + INTERVAL (seq % 300) DAY, "
                                "'2026-12-31', 'U1, U2' FROM seq_1_to_%1")
                         .arg(projects)) &&
            // Project 1 has 10 parts; the rest are spread over the others.
            exec(db,
                 QStringLiteral("INSERT INTO subproject (id, project, systemnumber, systemname, "
                                "startdate, enddate) SELECT seq, IF(seq <= 10, 1, seq % %2 + "
                                "1), LPAD(seq, 6, '0'), CONCAT('Del ', seq), '2026-01-01', "
                                "'2026-06-30' FROM seq_1_to_%1")
                         .arg(parts)
                         .arg(projects)) &&
            exec(db,
                 QStringLiteral("INSERT INTO items (projectid, subprojectid, offerid, orderid, "
                                "poid, invoiceid, usertag, date, productcode, producttext, "
                                "piece, itemcount, itemdelivered, itemremain, cost, sumcost) "
                                "SELECT seq % %2 + 1, IF(seq % %2 = 0, seq % 10 + 1, 0), 0, "
                                "IF(seq % 3 = 0, seq % 500 + 1, 0), IF(seq % 7 = 0, seq % 200 "
                                "+ 1, 0), 0, 0, '2026-01-01' + INTERVAL (seq % 365) DAY, "
                                "CONCAT('V', seq % 2000), CONCAT('Vare ', seq % 2000), "
                                "ELT(seq % 2 + 1, 'STK', 'MTR'), seq % 9 + 1, seq % 3, seq % 9 "
                                "+ 1 - seq % 3, 10, (seq % 9 + 1) * 10 FROM seq_1_to_%1")
                         .arg(lines)
                         .arg(projects)) &&
            exec(db,
                 QStringLiteral("INSERT INTO calendar (userid, projectid, systemid, status, "
                                "time_from, time_to, hours, hours_50, hours_100) SELECT seq % "
                                "20 + 1, 1, seq % 10 + 1, 20, '2026-01-01 07:00' + INTERVAL "
                                "(seq % 365) DAY, '2026-01-01 15:00' + INTERVAL (seq % 365) "
                                "DAY, 7.5, 0.5, 0 FROM seq_1_to_%1")
                         .arg(registrations));
}

void figure(const char *name, const std::function<QString()> &step)
{
    // 60 is the width that main's header line pads its empty name column to, so the ms column
    // lines up under it.
    Bench::figure(name, 60, repeats, step);
}

// Does by hand what the calculation figure times: one grouped SUM of hours per part and one of
// item cost, then writes the totals back. The result string has the same form as the library
// figure's, so the two can be compared directly.
QString rawCalculation(const QSqlDatabase &db)
{
    QSqlQuery h(db);
    h.exec(QStringLiteral("SELECT systemid, SUM(hours+hours_50+hours_100) FROM calendar WHERE "
                          "projectid=1 AND time_from>='2026-01-01' AND time_to<='2026-12-31 "
                          "23:59:59' GROUP BY systemid"));
    double total = 0;
    QList<std::pair<int, double>> parts;
    while (h.next()) {
        parts.append({h.value(0).toInt(), h.value(1).toDouble()});
        total += h.value(1).toDouble();
    }
    QSqlQuery c(db);
    c.exec(QStringLiteral("SELECT subprojectid, SUM(sumcost) FROM items WHERE projectid=1 AND "
                          "date>='2026-01-01' AND date<='2026-12-31 23:59:59' AND offerid=0 "
                          "AND invoiceid=0 AND orderid=0 AND poid=0 GROUP BY subprojectid"));
    // The cost sums are only read, not used, so the fetch is still paid for.
    while (c.next())
        c.value(1);
    // The transaction is started on a copy because db is const here; a QSqlDatabase copy shares
    // the same connection, so the UPDATEs and the commit run inside it.
    QSqlDatabase(db).transaction();
    QSqlQuery u(db);
    u.prepare(QStringLiteral("UPDATE project SET acc_hours=? WHERE id=1"));
    u.addBindValue(total);
    u.exec();
    // One prepared statement is reused for every part; each pass binds hours, then part id, in
    // placeholder order.
    u.prepare(QStringLiteral("UPDATE subproject SET acc_hours=? WHERE id=?"));
    for (const auto &[part, hours] : parts) {
        u.addBindValue(hours);
        u.addBindValue(part);
        u.exec();
    }
    QSqlDatabase(db).commit();
    return QStringLiteral("%1 timer").arg(total);
}

// Mirrors "Korriger dato" with two grouped SELECTs over project 1's parts: first and last
// registration per part, then first registration per user and part. Only the second result is
// returned, but both are fully fetched.
QString rawCorrection(const QSqlDatabase &db)
{
    Bench::fetchAll(db,
                    QStringLiteral("SELECT systemid, MIN(time_from), MAX(time_to) FROM calendar "
                                   "WHERE systemid IN (SELECT id FROM subproject WHERE project=1) "
                                   "AND status=20 AND time_from>'1992-01-01' GROUP BY systemid"));
    return Bench::fetchAll(db,
                           QStringLiteral("SELECT c.userid, MIN(c.time_from) FROM calendar c JOIN "
                                          "subproject s ON s.id=c.systemid WHERE s.project=1 AND "
                                          "c.status=20 AND c.time_from>'1992-01-01' GROUP BY "
                                          "s.systemnumber, s.id, c.userid"));
}

// Runs the four consumption statements for project 1 that the items window runs. The same
// ConsumptionStatement builder produces them, so only the dataset and form layer differs from the
// timed window. The Withdrawals result is the one returned.
QString rawConsumption(const QSqlDatabase &db)
{
    QString last;
    for (ConsumptionGrid grid : {ConsumptionGrid::AllLines, ConsumptionGrid::Purchases,
                                 ConsumptionGrid::Orders, ConsumptionGrid::Withdrawals})
        last = Bench::fetchAll(db, ConsumptionStatement(grid, QStringLiteral("itemcount"), 1, 0));
    return last;
}

int measure(const QSqlDatabase &db)
{
    // The logon globals must be set before TDatabaseModule is built and before the forms open,
    // since those read them. DatabaseModule points at a local, so it is cleared again before
    // returning.
    ResetDataUnitState();
    CurrentUserId = 1;
    CurrentGroupId = 147;
    UserInitials = QStringLiteral("U1");
    IsAdministrator = true;
    ConnectionState = 1;
    TDatabaseModule module(db);
    DatabaseModule = &module;
    // Opens the lookup datasets the way a logon would, so the forms find them ready.
    for (const TDatabaseModule::LookupStep &step : module.LogonLookupSteps())
        step.query->open();
    Dataset *projects = module.ProjectTable;
    ShowProjectList();
    // Lets the list window finish showing before the first run is timed.
    QCoreApplication::processEvents();

    figure("\"Prosjekt\" med \"Alle\": første rader", [&] {
        // Every run first moves to another filter, so chooseFilter starts from the same state each
        // time instead of the one the previous run left.
        projects->setFilterSql(QStringLiteral("id=0"));
        ProjectListForm->chooseFilter(ProjectFilterAll);
        // Only the first rows are fetched here; recNo reports the current position without moving
        // to the end.
        return QStringLiteral("rad %1").arg(projects->recNo());
    });
    figure("\"Prosjekt\" med \"Alle\": alle rader", [&] {
        projects->setFilterSql(QStringLiteral("id=0"));
        ProjectListForm->chooseFilter(ProjectFilterAll);
        // last() forces every row to be fetched, which is what separates this figure from the one
        // before.
        projects->last();
        return QStringLiteral("%1 rader").arg(projects->recordCount());
    });
    figure("Rå QSqlQuery, alle prosjekter", [&db] {
        return Bench::fetchAll(db,
                               QStringLiteral("SELECT * FROM project ORDER BY startdate, "
                                              "projectnumber"));
    });
    figure("Søk \"Prosjekt 12\", alle treff", [&] {
        projects->setFilterSql(QStringLiteral("id=0"));
        ProjectListForm->Edit1Change(QStringLiteral("Prosjekt 12"));
        projects->last();
        return QStringLiteral("%1 rader").arg(projects->recordCount());
    });
    figure("Rå QSqlQuery, samme søk", [&db] {
        // The same three LIKE columns and ordering as the list's search, so both fetch the same
        // rows.
        return Bench::fetchAll(db,
                               QStringLiteral("SELECT * FROM project WHERE projectname like "
                                              "'%Prosjekt 12%' OR department like '%Prosjekt "
                                              "12%' OR projectlocation like '%Prosjekt 12%' ORDER "
                                              "BY startdate, projectnumber"));
    });
    figure("Kalkulasjon, prosjekt med 10 deler, et år", [&module] {
        ProjectCalculation calc;
        // The two false flags are passed as they stand. For the default data every registration
        // lies in this range, so the expected answer is 160000 timer.
        RecalcProjectFigures(module, 1, QDate(2026, 1, 1), QDate(2026, 12, 31), false, false,
                             &calc);
        return QStringLiteral("%1 timer").arg(calc.project.accHours);
    });
    figure("Rå aggregat-SELECT + UPDATE", [&db] { return rawCalculation(db); });
    figure("\"Korriger dato\" på samme prosjekt", [&module] {
        // Returns an empty string, so this figure's result column stays blank.
        CorrectProjectDates(module, 1);
        return QString();
    });
    figure("Rå aggregat-SELECT", [&db] { return rawCorrection(db); });
    // The filter is cleared and project 1 made current so the items window opens on the project
    // that has parts and lines.
    projects->setFilterSql(QString());
    projects->locate(QStringLiteral("id"), 1);
    ShowProjectItemsForm(QStringLiteral("Vareforbruk"), 0);
    figure("Vareforbruk, fire spørringer", [] {
        ProjectItemsForm->UpdateButtonClick();
        // query(3) is the last of the four statements, so its count is comparable with
        // rawConsumption's result.
        return QStringLiteral("%1 varer").arg(ProjectItemsForm->query(3)->recordCount());
    });
    figure("Rå QSqlQuery, samme fire", [&db] { return rawConsumption(db); });
    // Both forms are deleted before module leaves scope.
    delete ProjectItemsForm;
    delete ProjectListForm;
    DatabaseModule = nullptr;
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    Bench::preferOffscreen();
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    // A non-numeric argument gives 0 through toInt, which fills that table with nothing.
    const int projects = args.size() > 1 ? args[1].toInt() : 5000;
    const int parts = args.size() > 2 ? args[2].toInt() : 20000;
    const int lines = args.size() > 3 ? args[3].toInt() : 300000;
    const int registrations = args.size() > 4 ? args[4].toInt() : 20000;

    // Settings go to a temporary home that is removed when main returns, so runs neither read nor
    // leave user settings.
    QTemporaryDir home;
    Bench::useSettingsHome(home.path());

    // The first lambda fills the new business; the second receives the time that took, prints the
    // heading and runs the figures, and its result becomes the exit code.
    return Bench::runOnFilledBusiness(
            [&](QSqlDatabase &db) { return fill(db, projects, parts, lines, registrations); },
            [&](QSqlDatabase &db, double fillSeconds) {
                std::printf("%d prosjekter, %d deler, %d varelinjer, %d registreringer, fylt på "
                            "%.1f s; median av %d kjøringer\n\n",
                            projects, parts, lines, registrations, fillSeconds, repeats);
                std::printf("%-60s %9s\n", "", "ms");
                return measure(db);
            });
}
