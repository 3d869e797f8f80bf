// Start-up to the painted main window of the real program, brevandolin6 started as a process
// and logging on by itself, on an empty business and on a large one (the trade benchmarks'
// business: products, half of them for sale, companies, orders and their lines, made through
// MariaDB's sequence engine), against an empty Qt Widgets program that loads none of the
// project's libraries. Each start is a fresh process, timed from outside: from the process's
// start until it writes that its main window is painted (BV_REPORT_FIRST_PAINT). Five rounds,
// each starting the program on the empty business, the empty Qt program and the program on
// the large business one after the other; the medians and the medians of each round's ratios
// are printed, and what the server was asked during one start-up of each.
// Starts a private MariaDB (scripts/dbserver.sh) unless BV_BENCH_DB_SOCKET names one.
//
//   bench_startup [products companies orders lines]

#include "BenchServer.h"
#include "BenchSupport.h"
#include "BusinessFill.h"
#include "core/DatabaseSchema.h"
#include "core/SettingsStore.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSqlQuery>
#include <QStringList>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

using Bench::exec;

namespace {

const int rounds = 5;
using Bench::median;

struct Start
{
    double outside = 0; // from the process's start until it reported its window painted
};

// A settings folder for the program, logging on by itself as root to the database.
struct ProgramHome
{
    QTemporaryDir dir;
    ProgramHome(const QString &socket, const QString &database)
    {
        Bench::useSettingsHome(dir.path());
        RegDefaultSection();
        RegWriteBool(QStringLiteral("autologon"), true);
        RegSetSection(QStringLiteral("RAVLO_SQL"));
        RegWriteString(QStringLiteral("Username"), QStringLiteral("root"));
        RegWriteString(QStringLiteral("Servername"), socket);
        RegWriteString(QStringLiteral("Database"), database);
        RegDefaultSection();
        RegWriteFile();
    }
};

// One start of the real program (home set) or of the empty Qt program (home null), timed
// from outside: from the process's start until it wrote that its window is painted.
Start start(const ProgramHome *home)
{
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    if (home) {
        env.insert(QStringLiteral("APPDATA"), home->dir.path());
        env.insert(QStringLiteral("BV_REPORT_FIRST_PAINT"), QStringLiteral("1"));
    }
    child.setProcessEnvironment(env);
    child.setWorkingDirectory(home ? home->dir.path() : QDir::tempPath());
    QElapsedTimer t;
    t.start();
    child.start(QString::fromUtf8(home ? BV_PROGRAM_PATH : BV_EMPTY_QT_PATH), {});
    Start s;
    QByteArray out;
    while (!out.contains("painted\n") && child.waitForReadyRead(-1))
        out += child.readAllStandardOutput();
    s.outside = t.nsecsElapsed() / 1e6;
    if (!child.waitForFinished(30000))
        child.kill();
    if (!out.contains("painted\n")) {
        std::fprintf(stderr, "%s: %s\n", home ? "brevandolin6" : "bench_emptyqt",
                     child.readAllStandardError().constData());
        return Start();
    }
    return s;
}

// What the server was asked by everybody since the last call.
struct ServerCounts
{
    qint64 connections = 0;
    qint64 questions = 0;
    qint64 selects = 0;
    qint64 rowsSent = 0;
};

ServerCounts serverCounts(const QSqlDatabase &db)
{
    ServerCounts c;
    QSqlQuery q(db);
    q.exec(QStringLiteral("SELECT VARIABLE_NAME, VARIABLE_VALUE FROM "
                          "information_schema.GLOBAL_STATUS WHERE VARIABLE_NAME IN "
                          "('CONNECTIONS', 'QUESTIONS', 'COM_SELECT', 'ROWS_SENT')"));
    while (q.next()) {
        const QString name = q.value(0).toString();
        const qint64 v = q.value(1).toLongLong();
        if (name == QLatin1String("CONNECTIONS"))
            c.connections = v;
        else if (name == QLatin1String("QUESTIONS"))
            c.questions = v;
        else if (name == QLatin1String("COM_SELECT"))
            c.selects = v;
        else
            c.rowsSent = v;
    }
    return c;
}

// The commands a client sent (each a round trip: a query with several statements is one),
// by kind, from the server's general log; the admin connection's own left out.
QString commandsOf(const QSqlDatabase &admin)
{
    QSqlQuery q(admin);
    q.exec(QStringLiteral("SELECT command_type, COUNT(*) FROM mysql.general_log WHERE "
                          "thread_id <> CONNECTION_ID() GROUP BY command_type ORDER BY 2 DESC"));
    QStringList kinds;
    int all = 0;
    while (q.next()) {
        kinds << QStringLiteral("%1 %2").arg(q.value(1).toInt()).arg(q.value(0).toString());
        all += q.value(1).toInt();
    }
    return QStringLiteral("%1 kommandoer (%2)").arg(all).arg(kinds.join(QStringLiteral(", ")));
}

// One start-up of the program with the server's counters around it (the counting statement
// itself taken off) and the commands it sent.
void printCounts(const char *name, const QSqlDatabase &admin, const ProgramHome &home)
{
    const bool logged = exec(admin, QStringLiteral("SET GLOBAL log_output='TABLE'")) &&
            exec(admin, QStringLiteral("TRUNCATE mysql.general_log")) &&
            exec(admin, QStringLiteral("SET GLOBAL general_log=1"));
    const ServerCounts before = serverCounts(admin);
    start(&home);
    const ServerCounts after = serverCounts(admin);
    if (logged)
        exec(admin, QStringLiteral("SET GLOBAL general_log=0"));
    std::printf("  %s: %lld forbindelser, %lld spørsmål, %lld SELECT, %lld rader sendt\n"
                "    %s\n",
                name, after.connections - before.connections,
                after.questions - before.questions - 1, after.selects - before.selects - 1,
                after.rowsSent - before.rowsSent - 4,
                logged ? qPrintable(commandsOf(admin)) : "(ingen generell logg)");
}

bool makeLargeBusiness(const QSqlDatabase &db, const QString &name, const QString &back,
                       const Bench::BusinessSize &n)
{
    if (!exec(db,
              QStringLiteral("CREATE DATABASE `%1` CHARACTER SET utf8mb4 COLLATE "
                             "utf8mb4_danish_ci")
                      .arg(name)) ||
        !exec(db, QStringLiteral("USE `%1`").arg(name)))
        return false;
    if (const Result schema = CreateBusinessSchema(db); !schema) {
        std::fprintf(stderr, "%s\n", qPrintable(schema.message()));
        return false;
    }
    return Bench::fillBusiness(db, n) &&
            exec(db, QStringLiteral("UPDATE product SET sale=id % 2")) &&
            exec(db, QStringLiteral("USE `%1`").arg(back));
}

void printRow(const char *name, const QList<Start> &starts)
{
    QList<double> outside;
    for (const Start &s : starts)
        outside << s.outside;
    std::printf("%-56s %9.1f\n", name, median(outside));
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const Bench::BusinessSize n = Bench::businessSizeFrom(app.arguments());

    Bench::Server server;
    if (!server.open())
        return 1;
    QSqlDatabase db = server.db();
    if (const Result schema = CreateBusinessSchema(db); !schema) {
        std::fprintf(stderr, "%s\n", qPrintable(schema.message()));
        return 1;
    }
    const QString empty = server.database();
    const QString large = empty + QStringLiteral("_stor");
    const bool made = makeLargeBusiness(db, large, empty, n);
    struct DropLarge
    {
        QSqlDatabase db;
        QString name;
        ~DropLarge() { exec(db, QStringLiteral("DROP DATABASE IF EXISTS `%1`").arg(name)); }
    } drop {db, large};
    if (!made)
        return 1;
    const ProgramHome emptyHome(server.socket(), empty);
    const ProgramHome largeHome(server.socket(), large);

    // One start of each before the rounds: the files the processes read come from the cache.
    start(&emptyHome);
    start(nullptr);
    QList<Start> onEmpty, anchor, onLarge;
    QList<double> largeRatios, emptyRatios;
    for (int i = 0; i < rounds; ++i) {
        onEmpty << start(&emptyHome);
        anchor << start(nullptr);
        onLarge << start(&largeHome);
        largeRatios << onLarge.last().outside / onEmpty.last().outside;
        emptyRatios << onEmpty.last().outside / anchor.last().outside;
    }
    std::printf("%d runder, hver start en egen prosess (brevandolin6 med automatisk pålogging, "
                "og et tomt Qt Widgets-program uten prosjektets biblioteker); ms fra prosessens "
                "start til hovedvinduet er malt\n\n",
                rounds);
    printRow("brevandolin6, tom forretning", onEmpty);
    printRow(qPrintable(QStringLiteral("brevandolin6, stor: %1 varer, %2 firmaer, %3 ordrer")
                                .arg(n.products)
                                .arg(n.companies)
                                .arg(n.orders)),
             onLarge);
    printRow("Tomt Qt Widgets-hovedvindu (anker)", anchor);
    std::printf("\nStor ÷ tom forretning:          %5.2f  (median av rundene; mål ≤ 1.2)\n",
                median(largeRatios));
    std::printf("Tom forretning ÷ tomt Qt-vindu: %5.2f  (median av rundene)\n\n",
                median(emptyRatios));
    std::printf("Hva serveren ble spurt om under én oppstart:\n");
    printCounts("tom forretning", db, emptyHome);
    printCounts("stor forretning", db, largeHome);
    return 0;
}
