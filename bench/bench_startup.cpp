// Start-up to the painted main window, on an empty business and on a large one (the trade
// benchmarks' business: products, companies, orders and their lines, every product for sale,
// made through MariaDB's sequence engine), against an empty Qt main window shown after one
// connection to the same server. Each start is a fresh process, timed from outside: from the
// process's start until it reports its main window painted. Five rounds, each starting the
// program on the empty business, the empty Qt window and the program on the large business
// one after the other; the medians and the medians of each round's ratios are printed, and
// what the server was asked during one start-up of each.
// Starts a private MariaDB (scripts/dbserver.sh) unless BV_BENCH_DB_SOCKET names one.
//
//   bench_startup [products companies orders lines]

#include "BenchServer.h"
#include "BenchSupport.h"
#include "BusinessFill.h"
#include "core/BasicRoutines.h"
#include "core/DataUnit.h"
#include "core/DatabaseSchema.h"
#include "core/Logon.h"
#include "core/LogonState.h"
#include "core/SettingsStore.h"
#include "platform/DbConnection.h"
#include "platform/Environment.h"
#include "shell/MainUnit.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QMainWindow>
#include <QProcess>
#include <QSqlQuery>
#include <QStringList>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

using Bench::exec;

namespace {

const int rounds = 5;
using Bench::median;

// "Start-up to the main window": the data module, the log-on (its look-up lists and tables)
// and the main window shown and painted; against the same connection and an empty main
// window. Prints the milliseconds since the process's main() began once the window is painted.
int runChild(const QString &phase, const QString &socket, const QString &database, int argc,
             char **argv)
{
    QElapsedTimer t;
    t.start();
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // The program's own start sets this before anything else.
    if (phase != QLatin1String("empty")) {
        Env::settleLocalTimeZone();
        Env::keepFreedMemoryForReuse();
    }
    QApplication app(argc, argv);
    QTemporaryDir home;
    Bench::useSettingsHome(home.path());
    const auto painted = [&t] {
        std::printf("%.1f\n", t.nsecsElapsed() / 1e6);
        std::fflush(stdout);
    };
    if (phase == QLatin1String("empty")) {
        DbConnection::Settings settings;
        settings.server = socket;
        settings.user = QStringLiteral("root");
        settings.database = database;
        if (const Result r = DbConnection::open(QStringLiteral("MyConnection"), settings); !r)
            return 1;
        QMainWindow window;
        window.show();
        QCoreApplication::processEvents();
        painted();
        return 0;
    }
    TMainForm6 mainForm;
    MainForm6 = &mainForm;
    int rc = 0;
    {
        TDatabaseModule module(QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"),
                                                         QStringLiteral("MyConnection")));
        DatabaseLogon logon(&module);
        LogonValues values;
        values.userName = QStringLiteral("root");
        values.server = socket;
        values.database = database;
        if (logon.ConnectButtonClick(values) != DatabaseLogon::Outcome::LoggedOn) {
            rc = 1;
        } else {
            mainForm.show();
            QCoreApplication::processEvents();
            painted();
        }
        mainForm.hide();
    }
    MainForm6 = nullptr;
    return rc;
}

struct Start
{
    double outside = 0; // from the process's start until it reported its window painted
    double inside = 0; // from its main() until then
};

Start start(const QString &phase, const QString &socket, const QString &database)
{
    QProcess child;
    QElapsedTimer t;
    t.start();
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--child"), phase, socket, database});
    Start s;
    QByteArray out;
    while (!out.contains('\n') && child.waitForReadyRead(-1))
        out += child.readAllStandardOutput();
    s.outside = t.nsecsElapsed() / 1e6;
    child.waitForFinished(-1);
    out += child.readAllStandardOutput();
    if (child.exitCode() != 0 || !out.contains('\n')) {
        std::fprintf(stderr, "%s: %s\n", qPrintable(phase),
                     child.readAllStandardError().constData());
        return Start();
    }
    s.inside = out.left(out.indexOf('\n')).toDouble();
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
void printCounts(const char *name, const QSqlDatabase &admin, const QString &socket,
                 const QString &database)
{
    const bool logged = exec(admin, QStringLiteral("SET GLOBAL log_output='TABLE'")) &&
            exec(admin, QStringLiteral("TRUNCATE mysql.general_log")) &&
            exec(admin, QStringLiteral("SET GLOBAL general_log=1"));
    const ServerCounts before = serverCounts(admin);
    start(QStringLiteral("program"), socket, database);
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
    return Bench::fillBusiness(db, n) && exec(db, QStringLiteral("UPDATE product SET sale=1")) &&
            exec(db, QStringLiteral("USE `%1`").arg(back));
}

void printRow(const char *name, const QList<Start> &starts)
{
    QList<double> outside, inside;
    for (const Start &s : starts) {
        outside << s.outside;
        inside << s.inside;
    }
    std::printf("%-56s %9.1f %9.1f\n", name, median(outside), median(inside));
}

} // namespace

int main(int argc, char **argv)
{
    if (argc >= 5 && qstrcmp(argv[1], "--child") == 0)
        return runChild(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]),
                        QString::fromLocal8Bit(argv[4]), argc, argv);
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

    // One start of each before the rounds: the files the processes read come from the cache.
    start(QStringLiteral("program"), server.socket(), empty);
    start(QStringLiteral("empty"), server.socket(), empty);
    QList<Start> onEmpty, anchor, onLarge;
    QList<double> largeRatios, emptyRatios;
    for (int i = 0; i < rounds; ++i) {
        onEmpty << start(QStringLiteral("program"), server.socket(), empty);
        anchor << start(QStringLiteral("empty"), server.socket(), empty);
        onLarge << start(QStringLiteral("program"), server.socket(), large);
        largeRatios << onLarge.last().outside / onEmpty.last().outside;
        emptyRatios << onEmpty.last().outside / anchor.last().outside;
    }
    std::printf("%d runder, hver start en egen prosess; ms fra prosessens start til hovedvinduet "
                "er malt (og fra main())\n\n",
                rounds);
    std::printf("%-56s %9s %9s\n", "", "utenfra", "main()");
    printRow("Programmet, tom forretning", onEmpty);
    printRow(qPrintable(QStringLiteral("Programmet, stor: %1 varer, %2 firmaer, %3 ordrer")
                                .arg(n.products)
                                .arg(n.companies)
                                .arg(n.orders)),
             onLarge);
    printRow("Tomt Qt-hovedvindu etter én tilkobling", anchor);
    std::printf("\nStor ÷ tom forretning:          %5.2f  (median av rundene; mål ≤ 1.2)\n",
                median(largeRatios));
    std::printf("Tom forretning ÷ tomt Qt-vindu: %5.2f  (median av rundene; mål ≤ 3)\n\n",
                median(emptyRatios));
    std::printf("Hva serveren ble spurt om under én oppstart:\n");
    printCounts("tom forretning", db, server.socket(), empty);
    printCounts("stor forretning", db, server.socket(), large);
    return 0;
}
