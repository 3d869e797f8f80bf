// The full backup on a large business, and its restore. `FullDump` beside
// `mariadb-dump --single-transaction` of the same database in the same run; the program's
// restore of that backup ("Kjør SQL fra fil": checked, filled into a new database, swapped
// in) beside the mariadb client running the same file. Prints each one's time, the dumps'
// bytes and rows per second, the ratios, and how far the program's resident memory grew
// during the dump and the restore (VmRSS before, the peak VmHWM after, the peak reset first).
// Every figure is the median of three runs, the program and its anchor taking turns. Starts
// a private MariaDB (scripts/dbserver.sh) unless BV_BENCH_DB_SOCKET names one.
//
//   bench_backup [products companies orders lines]

#include "BenchServer.h"
#include "BenchSupport.h"
#include "BusinessFill.h"
#include "core/SqlDump.h"
#include "platform/DbConnection.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <cstdio>

namespace {

const int repeats = 3;

// A field of /proc/self/status in kB ("VmRSS", "VmHWM"); -1 when missing.
qint64 statusKb(const char *field)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray key = QByteArray(field) + ':';
    for (const QByteArray &line : f.readAll().split('\n')) {
        if (line.startsWith(key))
            return line.mid(key.size()).trimmed().split(' ').value(0).toLongLong();
    }
    return -1;
}

// Starts VmHWM again from the present resident size.
void resetPeak()
{
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    if (f.open(QIODevice::WriteOnly))
        f.write("5");
}

qint64 exactRows(const QSqlDatabase &db)
{
    QSqlQuery tables(db);
    if (!tables.exec(QStringLiteral("SELECT table_name FROM information_schema.tables WHERE "
                                    "table_schema=DATABASE() AND table_type='BASE TABLE'")))
        return 0;
    qint64 sum = 0;
    while (tables.next()) {
        QSqlQuery c(db);
        if (c.exec(QStringLiteral("SELECT COUNT(*) FROM `%1`").arg(tables.value(0).toString())) &&
            c.next())
            sum += c.value(0).toLongLong();
    }
    return sum;
}

// The program's route from the file: read, checked, decoded, restored; the new database
// that then holds the replaced tables is dropped again (not timed).
bool programRestore(const QSqlDatabase &db, const QString &file, double *ms)
{
    QElapsedTimer t;
    t.start();
    QString script;
    QByteArray backup;
    SqlDump::BackupMark mark = SqlDump::BackupMark::None;
    Result r = SqlDump::readScriptFile(file, &script, &mark, &backup);
    SqlDump::RestoredBackup restored;
    if (r && mark != SqlDump::BackupMark::Whole)
        r = Result::failure(QStringLiteral("ikke en hel sikkerhetskopi"));
    if (r)
        r = SqlDump::restoreDatabase(db, backup, &restored);
    DbConnection::prepareSession(db);
    *ms = t.nsecsElapsed() / 1e6;
    if (!restored.keptIn.isEmpty())
        QSqlQuery(db).exec(QStringLiteral("DROP DATABASE `") + restored.keptIn + QLatin1Char('`'));
    if (!r)
        std::fprintf(stderr, "Gjenoppretting: %s (%s)\n", qPrintable(r.message()),
                     qPrintable(r.detail()));
    return r.ok();
}

bool runTool(const QString &tool, const QStringList &args, const QString *input,
             const QString *output, double *ms)
{
    QProcess p;
    if (input)
        p.setStandardInputFile(*input);
    if (output)
        p.setStandardOutputFile(*output);
    else
        p.setStandardOutputFile(QProcess::nullDevice());
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QElapsedTimer t;
    t.start();
    p.start(tool, args);
    const bool ok = p.waitForFinished(-1) && p.exitCode() == 0;
    *ms = t.nsecsElapsed() / 1e6;
    if (!ok)
        std::fprintf(stderr, "%s feilet\n", qPrintable(tool));
    return ok;
}

int measure(const QSqlDatabase &db, const Bench::Server &server, const QString &folder)
{
    const qint64 rows = exactRows(db);
    QList<double> ownMs, dumpMs, growth, restoreMs, clientMs, restoreGrowth;
    qint64 ownBytes = 0, dumpBytes = 0;
    const QString own = folder + QStringLiteral("/full.sql");
    const QString theirs = folder + QStringLiteral("/mariadb-dump.sql");
    const QStringList connect = {QStringLiteral("-uroot"),
                                 QStringLiteral("--socket=") + server.socket()};
    for (int i = 0; i < repeats; ++i) {
        qint64 before = statusKb("VmRSS");
        resetPeak();
        QElapsedTimer t;
        t.start();
        if (const Result r = FullDump(db, own); !r) {
            std::fprintf(stderr, "FullDump: %s (%s)\n", qPrintable(r.message()),
                         qPrintable(r.detail()));
            return 1;
        }
        ownMs << t.nsecsElapsed() / 1e6;
        growth << double(statusKb("VmHWM") - before);
        ownBytes = QFileInfo(own).size();

        double ms = 0;
        if (!runTool(QStringLiteral("mariadb-dump"),
                     connect +
                             QStringList {QStringLiteral("--single-transaction"),
                                          QStringLiteral("--databases"), server.database()},
                     nullptr, &theirs, &ms))
            return 1;
        dumpMs << ms;
        dumpBytes = QFileInfo(theirs).size();
        QFile::remove(theirs);

        before = statusKb("VmRSS");
        resetPeak();
        if (!programRestore(db, own, &ms))
            return 1;
        restoreMs << ms;
        restoreGrowth << double(statusKb("VmHWM") - before);
        if (!runTool(QStringLiteral("mariadb"), connect, &own, nullptr, &ms))
            return 1;
        clientMs << ms;
        QFile::remove(own);
    }
    auto line = [&](const char *name, double ms, qint64 bytes) {
        std::printf("%-26s %9.0f %10.1f %12.0f\n", name, ms, bytes / 1048576.0 / (ms / 1000.0),
                    rows / (ms / 1000.0));
    };
    const double dumpOwn = Bench::median(ownMs);
    const double dumpTheirs = Bench::median(dumpMs);
    const double restoreOwn = Bench::median(restoreMs);
    const double restoreClient = Bench::median(clientMs);
    std::printf("%-26s %9s %10s %12s\n", "", "ms", "MB/s", "rader/s");
    line("FullDump", dumpOwn, ownBytes);
    line("mariadb-dump", dumpTheirs, dumpBytes);
    line("Gjenoppretting (program)", restoreOwn, ownBytes);
    line("Gjenoppretting (mariadb)", restoreClient, ownBytes);
    std::printf("\nFilstørrelse: FullDump %.1f MB, mariadb-dump %.1f MB\n", ownBytes / 1048576.0,
                dumpBytes / 1048576.0);
    std::printf("Tid FullDump / mariadb-dump: %.2f x (mål <= 1.5)\n", dumpOwn / dumpTheirs);
    std::printf("Tid gjenoppretting program / mariadb: %.2f x (mål <= 1.5)\n",
                restoreOwn / restoreClient);
    std::printf("Minnevekst under FullDump (VmHWM - VmRSS før): %.1f MB (mål < 64)\n",
                Bench::median(growth) / 1024.0);
    std::printf("Minnevekst under gjenoppretting: %.1f MB\n",
                Bench::median(restoreGrowth) / 1024.0);
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    Bench::preferOffscreen();
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    const Bench::BusinessSize n = Bench::businessSizeFrom(args);
    QTemporaryDir home;
    Bench::useSettingsHome(home.path());
    Bench::Server server;
    return Bench::runOnFilledBusiness(
            server, [&](QSqlDatabase &db) { return Bench::fillBusiness(db, n); },
            [&](QSqlDatabase &db, double fillSeconds) {
                std::printf("%d varer, %d firma, %d ordre, %d varelinjer, fylt på %.1f s; "
                            "median av %d kjøringer\n\n",
                            n.products, n.companies, n.orders, n.lines, fillSeconds, repeats);
                return measure(db, server, home.path());
            });
}
