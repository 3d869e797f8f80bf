// The full backup on a large business: `FullDump` beside `mariadb-dump --single-transaction`
// of the same database in the same run. Prints each one's time, bytes and rows per second, the
// ratio of the two, and how far the program's resident memory grew during the dump (VmRSS
// before, the peak VmHWM after, the peak reset first). Every figure is the median of three
// runs, the two dumps taking turns. Starts a private MariaDB (scripts/dbserver.sh) unless
// BV_BENCH_DB_SOCKET names one.
//
//   bench_backup [products companies orders lines]

#include "BenchServer.h"
#include "BenchSupport.h"
#include "BusinessFill.h"
#include "core/SqlDump.h"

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

int measure(const QSqlDatabase &db, const Bench::Server &server, const QString &folder)
{
    const qint64 rows = exactRows(db);
    QList<double> ownMs, dumpMs, growth;
    qint64 ownBytes = 0, dumpBytes = 0;
    for (int i = 0; i < repeats; ++i) {
        const QString own = folder + QStringLiteral("/full.sql");
        const qint64 before = statusKb("VmRSS");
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
        QFile::remove(own);

        const QString theirs = folder + QStringLiteral("/mariadb-dump.sql");
        QProcess dump;
        dump.setStandardOutputFile(theirs);
        dump.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        t.restart();
        dump.start(QStringLiteral("mariadb-dump"),
                   {QStringLiteral("--single-transaction"), QStringLiteral("-uroot"),
                    QStringLiteral("--socket=") + server.socket(), QStringLiteral("--databases"),
                    server.database()});
        if (!dump.waitForFinished(-1) || dump.exitCode() != 0) {
            std::fprintf(stderr, "mariadb-dump feilet\n");
            return 1;
        }
        dumpMs << t.nsecsElapsed() / 1e6;
        dumpBytes = QFileInfo(theirs).size();
        QFile::remove(theirs);
    }
    const double own = Bench::median(ownMs);
    const double theirs = Bench::median(dumpMs);
    auto line = [&](const char *name, double ms, qint64 bytes) {
        std::printf("%-26s %9.0f %10.1f %12.0f\n", name, ms, bytes / 1048576.0 / (ms / 1000.0),
                    rows / (ms / 1000.0));
    };
    std::printf("%-26s %9s %10s %12s\n", "", "ms", "MB/s", "rader/s");
    line("FullDump", own, ownBytes);
    line("mariadb-dump", theirs, dumpBytes);
    std::printf("\nFilstørrelse: FullDump %.1f MB, mariadb-dump %.1f MB\n", ownBytes / 1048576.0,
                dumpBytes / 1048576.0);
    std::printf("Fart (rader/s) mot mariadb-dump: %.2f x (mål >= 0.7)\n", theirs / own);
    std::printf("Minnevekst under FullDump (VmHWM - VmRSS før): %.1f MB (mål < 64)\n",
                Bench::median(growth) / 1024.0);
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
