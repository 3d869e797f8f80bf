// The to-do start page's refresh (task list, entry list and the four reminders) on a business
// with a large calendar, beside the same six SELECTs run raw by QSqlQuery. Each figure is the
// median of five runs. Starts a private MariaDB (scripts/dbserver.sh) unless
// BV_BENCH_DB_SOCKET names one; the rows are made through MariaDB's sequence engine.
//
//   bench_todo [calendar rows]

#include "BenchServer.h"
#include "BenchSupport.h"
#include "core/BasicRoutines.h"
#include "core/DataUnit.h"
#include "core/DateUnit.h"
#include "core/LogonState.h"
#include "platform/Dataset.h"
#include "platform/SqlText.h"
#include "projects/CalendarTodoList.h"

#include <QApplication>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>

#include <cstdio>
#include <functional>

using Bench::exec;

namespace {

// Passed to every Bench::figure call and printed in the heading, so the number of runs shown and
// the number taken stay the same.
const int repeats = 5;
// A fixed date, so the raw statements can hard-code what follows from it: measure passes it to
// ApplyPeriod and to each reminder check, and the raw SELECTs carry the week 2026-12-14 to
// 2026-12-20 and the limit 2027-01-13, thirty days on. The fill reaches it too: seq 712 starts on
// 2025-01-01 + 712 days = 2026-12-14.
const QDate today(2026, 12, 14);

// Three users over two years; every tenth row a task; a few rows in a hundred still open.
bool fill(const QSqlDatabase &db, int rows)
{
    // N is spliced into the table name seq_1_to_N of MariaDB's sequence engine; the && chain stops
    // at the first failing INSERT and returns false. In the calendar, seq % 10 = 0 gives
    // event_type 1024, the tasks the first raw SELECT picks, and status is 0 when seq % 50 < 2 or
    // seq % 730 > 700, else 20. Example: seq 712 lies on 2026-12-14 at 07:00 + 712 % 9 = 1 hour,
    // is open because 712 > 700, and belongs to user 712 % 3 + 1 = 2.
    return exec(db,
                QStringLiteral("INSERT INTO users (id, username, realname, initials) VALUES "
                               "(1,'hakon','Håkon Sæther','HS'), (2,'ingrid','Ingrid Løvås','IL'), "
                               "(3,'orjan','Ørjan Bøe','ØB')")) &&
            exec(db,
                 QStringLiteral(
                         "INSERT INTO calendar (created, user, usergroup, event_type, status, "
                         "persons, time_from, time_to, subject, userid, timetype, priority, "
                         "hours) SELECT '01.01.2025', 1, 147, IF(seq % 10 = 0, 1024, seq % 4), "
                         "IF(seq % 50 < 2 OR seq % 730 > 700, 0, 20), IF(seq % 7 = 0, 'HS, IL', "
                         "''), "
                         "'2025-01-01 07:00:00' + INTERVAL (seq % 730) DAY + INTERVAL "
                         "(seq % 9) HOUR, '2025-01-01 08:00:00' + INTERVAL (seq % 730) DAY + "
                         "INTERVAL (seq % 9) HOUR, CONCAT('Oppføring ', seq), seq % 3 + 1, "
                         "IF(seq % 2 = 0, 1, 0), seq % 5, 1 FROM seq_1_to_%1")
                         .arg(rows)) &&
            exec(db,
                 QStringLiteral("INSERT INTO certificate (certtype, date_expire, usertag) "
                                "SELECT CONCAT('Sertifikat ', seq), '2026-06-01' + INTERVAL "
                                "seq DAY, 0 FROM seq_1_to_2000")) &&
            exec(db,
                 QStringLiteral("INSERT INTO deviations (deviationdate, status, subject) SELECT "
                                "'2025-01-01' + INTERVAL (seq % 700) DAY, seq % 10, CONCAT('Avvik "
                                "', seq) FROM seq_1_to_5000")) &&
            exec(db,
                 QStringLiteral("INSERT INTO orders (ordernumber, status, userid, persons, "
                                "orderdate) SELECT seq, ELT(seq % 6 + 1, 'Pågående', 'Ikke "
                                "startet', 'Ferdig', 'Faktura', 'Venter på kontroll', "
                                "'Kontant'), seq % 3 + 1, '', '2025-01-01' + INTERVAL (seq % 700) "
                                "DAY FROM seq_1_to_50000")) &&
            exec(db,
                 QStringLiteral("INSERT INTO po (ordernumber, status, userid, orderdate) SELECT "
                                "seq, ELT(seq % 5 + 1, 'Bestilt', 'Ordrebekreftet', 'Alt "
                                "mottatt', 'Delvis mottatt', 'Ikke bestilt'), seq % 3 + 1, "
                                "'2025-01-01' + INTERVAL (seq % 700) DAY FROM seq_1_to_20000"));
}

// Counts the rows and calls value() on every column of each, so the raw side pays for converting
// the values and not only for stepping the cursor. Gives 0 when the query failed or found nothing,
// since next() is then false at once.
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

// The six SELECTs in the order of the parts in measure, which pairs them by index. Their literals
// (userid=1, the week of today, HS through likePattern) must agree with the logon state and date
// that measure sets, or the raw side reads other rows than the page does.
QStringList rawStatements()
{
    const QString like = SqlText::likePattern(QStringLiteral("HS"));
    const QStringList statements = {
            QStringLiteral("SELECT * FROM calendar WHERE (event_type=1024 AND status<20) AND "
                           "(userid=1) ORDER BY priority,time_from,created"),
            QStringLiteral("SELECT * FROM calendar WHERE (event_type<>1024 AND status<20) AND "
                           "(userid=1) AND (time_from>='2026-12-14' AND time_to<='2026-12-20 "
                           "23:59:59') ORDER BY time_from,priority,created"),
            QStringLiteral("SELECT * FROM certificate WHERE date_expire<'2027-01-13' AND "
                           "usertag<>1 ORDER BY date_expire"),
            QStringLiteral("SELECT * FROM deviations WHERE status<5 ORDER BY deviationdate"),
            QStringLiteral("SELECT * FROM orders WHERE (status<>'Ferdig' AND status<>'Faktura' "
                           "AND status<>'Balanse' AND status<>'Kontant') and (userid=1 OR "
                           "persons LIKE ") +
                    like + QLatin1Char(')'),
            QStringLiteral("SELECT * FROM po WHERE (status='Bestilt' OR status='Ordrebekreftet' "
                           "OR status='Ikke bestilt' OR status='Delvis mottatt') and userid=1"),
    };
    return statements;
}

QString rawOne(const QSqlDatabase &db, const QString &sql)
{
    QSqlQuery q(db);
    // Forward-only lets the Qt driver drop each row once it is passed instead of keeping it for
    // going back.
    q.setForwardOnly(true);
    q.exec(sql);
    return QStringLiteral("%1 rader").arg(readAll(q));
}

// The total row count of all six statements, each read in full by readAll.
QString raw(const QSqlDatabase &db)
{
    int rows = 0;
    for (const QString &sql : rawStatements()) {
        QSqlQuery q(db);
        q.setForwardOnly(true);
        q.exec(sql);
        rows += readAll(q);
    }
    return QStringLiteral("%1 rader").arg(rows);
}

// Sets the logon globals before the module is made, then opens the lookup queries of a logon and
// the calendar table once, outside every timed step, so each figure times the refresh alone.
int measure(const QSqlDatabase &db)
{
    ResetDataUnitState();
    CurrentUserId = 1;
    CurrentGroupId = 147;
    UserInitials = QStringLiteral("HS");
    IsAdministrator = true;
    ConnectionState = 1;
    ApplyPeriod(PeriodThisWeek, today);
    TDatabaseModule module(db);
    DatabaseModule = &module;
    for (const TDatabaseModule::LookupStep &step : module.LogonLookupSteps())
        step.query->open();
    module.TableOpen(module.CalendarTable, false, false);

    const double page = Bench::figure(
            "To Do: oppgaver, oppføringer og fire påminnelser", 56, repeats, [&module] {
                const int tasks = RefreshToDoLines(module, false).size();
                const int entries = RefreshCalendarLines(module, false).size();
                CheckCertificate(module, today);
                CheckDeviation(module, today);
                CheckOrder(module, today);
                CheckPO(module, today);
                return QStringLiteral("%1 oppgaver, %2 oppføringer").arg(tasks).arg(entries);
            });
    // Each part beside its own raw statement, to see where the time goes.
    const QStringList raws = rawStatements();
    // Each entry's place here must match its statement's place in rawStatements, since the loop
    // below pairs them by index. The order and purchase texts are cut to 30 characters for the
    // printed row.
    const QList<std::pair<const char *, std::function<QString()>>> parts = {
            {"  oppgaveliste",
             [&module] { return QString::number(RefreshToDoLines(module, false).size()); }},
            {"  oppføringsliste",
             [&module] { return QString::number(RefreshCalendarLines(module, false).size()); }},
            {"  sertifikater", [&module] { return CheckCertificate(module, today).text; }},
            {"  avvik", [&module] { return QString::number(CheckDeviation(module, today).count); }},
            {"  ordrer", [&module] { return CheckOrder(module, today).text.left(30); }},
            {"  innkjøp", [&module] { return CheckPO(module, today).text.left(30); }},
    };
    for (int i = 0; i < parts.size(); ++i) {
        // Part and raw statement are timed one after the other, pair by pair, so both meet the
        // server in much the same state.
        Bench::figure(parts[i].first, 56, repeats, parts[i].second);
        Bench::figure("    rå", 56, repeats, [&db, &raws, i] { return rawOne(db, raws[i]); });
    }
    const double direct = Bench::figure("Rå QSqlQuery, de samme seks SELECT", 56, repeats,
                                        [&db] { return raw(db); });
    // The whole page against the six raw reads. 0 is printed instead of dividing when the raw
    // median is 0.
    std::printf("\nForhold: %.2f\n", direct > 0 ? page / direct : 0.0);
    // Cleared before module goes out of scope at return, so the global never points at a destroyed
    // object.
    DatabaseModule = nullptr;
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    Bench::preferOffscreen();
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    // With no argument the count is 500000 rows. An argument that is not a number gives 0 through
    // toInt.
    const int rows = args.size() > 1 ? args[1].toInt() : 500000;

    // useSettingsHome is pointed at a temporary folder that QTemporaryDir removes when main
    // returns.
    QTemporaryDir home;
    Bench::useSettingsHome(home.path());

    return Bench::runOnFilledBusiness(
            [&](QSqlDatabase &db) { return fill(db, rows); },
            [&](QSqlDatabase &db, double fillSeconds) {
                std::printf("%d kalenderrader, fylt på %.1f s; median av %d kjøringer\n\n", rows,
                            fillSeconds, repeats);
                std::printf("%-56s %9s\n", "", "ms");
                return measure(db);
            });
}
