#pragma once

#include <QList>
#include <QSqlDatabase>
#include <QString>

#include <functional>

namespace Bench {

// Runs the benchmark off screen unless the caller chose a platform, in the surroundings the
// program sets up at its start (its local time zone); call before the application object
// is made.
void preferOffscreen();

// The middle of the sorted runs; 0 for none.
double median(QList<double> v);

// Points the program's settings at a fresh home under `home` (APPDATA, the etc folder and
// its settings file), so a run never reads or changes the user's own.
void useSettingsHome(const QString &home);

// Runs `step` `repeats` times and prints one row: the name left in `nameWidth` columns, the
// median in milliseconds and the note the last run gave back. Returns that median.
double figure(const char *name, int nameWidth, int repeats, const std::function<QString()> &step);

// Every row of a statement read straight, each value touched: "<n> rader".
QString fetchAll(const QSqlDatabase &db, const QString &sql);

// A status counter of the connection's own session ("Com_select", "Handler_read_rnd_next");
// -1 when the server does not answer.
qint64 sessionCounter(const QSqlDatabase &db, const char *name);
// The same counter of the whole server, every connection's statements and those their
// triggers ran included ("Queries", "Com_delete").
qint64 serverCounter(const QSqlDatabase &db, const char *name);
// The statements the whole server has run, by its counters of statements by kind (Com_select,
// Com_delete, ...) added up: those of triggers included, a prepared statement's protocol steps
// (Com_stmt_*) not counted twice, and no trigger's IF counted as a statement ("Queries" counts
// that test of every row a trigger fires for).
qint64 serverStatements(const QSqlDatabase &db);

// A memory figure of this process in MB ("VmRSS:", "VmHWM:"); -1 when it cannot be read.
double statusMb(const char *key);

// Opens the benchmark's server, makes the business schema and fills it, timing schema and
// fill together; then runs `measure` with the seconds that took. Returns measure's code, or
// 1 when a step before it failed (the reason printed).
int runOnFilledBusiness(const std::function<bool(QSqlDatabase &)> &fill,
                        const std::function<int(QSqlDatabase &, double fillSeconds)> &measure);
// The same on a server the caller set up (not opened yet).
class Server;
int runOnFilledBusiness(Server &server, const std::function<bool(QSqlDatabase &)> &fill,
                        const std::function<int(QSqlDatabase &, double fillSeconds)> &measure);

} // namespace Bench
