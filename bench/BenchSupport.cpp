/*
 * Shared helpers for the benchmark programs: process setup before the application object exists, a
 * settings home redirected into a given folder, and median-based timing that prints one row per
 * figure. There are also readers of MariaDB status counters and of this process's memory from
 * /proc. runOnFilledBusiness ties the run together: it opens a Server, creates the business
 * schema, runs the caller's fill, then hands the elapsed seconds to the caller's measure.
 */
#include "BenchSupport.h"

#include "BenchServer.h"
#include "core/DatabaseSchema.h"
#include "core/SettingsStore.h"
#include "platform/Environment.h"
#include "platform/Result.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlQuery>
#include <QSqlRecord>

#include <algorithm>
#include <cstdio>

namespace Bench {

void preferOffscreen()
{
    // As the program does at its start.
    Env::settleLocalTimeZone();
    Env::keepFreedMemoryForReuse();
    // The variable is only set when it is unset, so a platform the caller exported wins; it must
    // be set before the application object picks its platform plugin.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

double median(QList<double> v)
{
    std::sort(v.begin(), v.end());
    // v is a sorted copy, and an even count takes the upper middle without averaging: {3,1,2,4}
    // sorts to {1,2,3,4}, and index 2 gives 3.
    return v.isEmpty() ? 0.0 : v[v.size() / 2];
}

void useSettingsHome(const QString &home)
{
    // EtcFolder and SettingsIniPath are globals, and the folder is created before RegOpenIni opens
    // the ini inside it.
    qputenv("APPDATA", QFile::encodeName(home));
    EtcFolder = home + QStringLiteral("/Pluvento/etc/");
    QDir().mkpath(EtcFolder);
    SettingsIniPath = EtcFolder + QStringLiteral("pluvento.ini");
    RegOpenIni(SettingsIniPath);
}

QString fetchAll(const QSqlDatabase &db, const QString &sql)
{
    QSqlQuery q(db);
    q.setForwardOnly(true);
    // The result of exec is not checked; a failed statement has no columns and no rows and reports
    // "0 rader".
    q.exec(sql);
    int rows = 0;
    const int columns = q.record().count();
    while (q.next()) {
        for (int c = 0; c < columns; ++c)
            q.value(c);
        ++rows;
    }
    return QStringLiteral("%1 rader").arg(rows);
}

namespace {

qint64 statusCounter(const QSqlDatabase &db, const char *scope, const char *name)
{
    QSqlQuery q(db);
    // scope and name are pasted into the SQL as given, e.g. SHOW SESSION STATUS LIKE 'Com_select';
    // only the first matching row's Value column is read.
    if (!q.exec(QStringLiteral("SHOW %1 STATUS LIKE '%2'")
                        .arg(QLatin1String(scope), QLatin1String(name))) ||
        !q.next())
        return -1;
    return q.value(1).toLongLong();
}

} // namespace

qint64 sessionCounter(const QSqlDatabase &db, const char *name)
{
    return statusCounter(db, "SESSION", name);
}

qint64 serverCounter(const QSqlDatabase &db, const char *name)
{
    return statusCounter(db, "GLOBAL", name);
}

qint64 serverStatements(const QSqlDatabase &db)
{
    QSqlQuery q(db);
    // In the SQL the underscores are escaped as \_, so they match literally instead of acting as
    // LIKE's one-character wildcard.
    if (!q.exec(QStringLiteral("SELECT SUM(VARIABLE_VALUE) FROM information_schema.GLOBAL_STATUS "
                               "WHERE VARIABLE_NAME LIKE 'COM\\_%' AND VARIABLE_NAME NOT LIKE "
                               "'COM\\_STMT\\_%'")) ||
        !q.next())
        return -1;
    // SUM over no matching rows is NULL, which toLongLong turns into 0.
    return q.value(0).toLongLong();
}

double figure(const char *name, int nameWidth, int repeats, const std::function<QString()> &step)
{
    QList<double> ms;
    QString note;
    for (int i = 0; i < repeats; ++i) {
        QElapsedTimer t;
        t.start();
        note = step();
        ms << t.nsecsElapsed() / 1e6;
    }
    const double m = median(ms);
    // Below a millisecond a tenth says too little to compare two figures.
    std::printf(m < 10 ? "%-*s %9.3f  %s\n" : "%-*s %9.1f  %s\n", nameWidth, name, m,
                qPrintable(note));
    return m;
}

int runOnFilledBusiness(const std::function<bool(QSqlDatabase &)> &fill,
                        const std::function<int(QSqlDatabase &, double fillSeconds)> &measure)
{
    Server server;
    // The local Server's destructor drops the database and stops a private server once measure has
    // returned.
    return runOnFilledBusiness(server, fill, measure);
}

int runOnFilledBusiness(Server &server, const std::function<bool(QSqlDatabase &)> &fill,
                        const std::function<int(QSqlDatabase &, double fillSeconds)> &measure)
{
    if (!server.open())
        return 1;
    QSqlDatabase db = server.db();
    QElapsedTimer t;
    // The timer starts after open, so fillSeconds covers schema creation and the fill but not
    // server start; for example, 12500 ms is passed as 12.5.
    t.start();
    if (const Result schema = CreateBusinessSchema(db); !schema) {
        std::fprintf(stderr, "%s\n", qPrintable(schema.message()));
        return 1;
    }
    if (!fill(db))
        return 1;
    return measure(db, t.elapsed() / 1000.0);
}

double statusMb(const char *key)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    const QList<QByteArray> lines = f.readAll().split('\n');
    for (const QByteArray &line : lines) {
        if (line.startsWith(key))
            return line.mid(int(qstrlen(key))).trimmed().split(' ').value(0).toDouble() / 1024.0;
    }
    return -1;
}

} // namespace Bench
