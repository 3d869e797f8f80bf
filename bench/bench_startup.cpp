// Start-up to the main window against an empty Qt program with the same connection, on an
// empty business and on a large one (products and orders made through MariaDB's sequence
// engine). Each run is a fresh process of its own; the median of three is printed.
// Starts a private MariaDB (scripts/dbserver.sh) unless BV_BENCH_DB_SOCKET names one.
//
//   bench_startup [products] [orders]

#include "BenchServer.h"
#include "BenchSupport.h"
#include "core/DataUnit.h"
#include "core/DatabaseSchema.h"
#include "core/Logon.h"
#include "core/LogonState.h"
#include "core/ui/MainUnit.h"
#include "core/zb_basic.h"
#include "core/zb_reg.h"
#include "platform/DbConnection.h"
#include "platform/Environment.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QMainWindow>
#include <QProcess>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

using Bench::exec;

namespace {

const int repeats = 3;
using Bench::median;

bool fill(const QSqlDatabase &db, int products, int orders)
{
    if (products > 0 &&
        !exec(db,
              QStringLiteral("INSERT INTO product (productcode, producttext, sale, price) "
                             "SELECT CONCAT('P', LPAD(seq, 7, '0')), CONCAT('Vare nummer ', "
                             "seq, ' med en beskrivende tekst'), 1, seq % 1000 + 0.5 FROM "
                             "seq_1_to_%1")
                      .arg(products)))
        return false;
    if (orders > 0 &&
        !(exec(db,
               QStringLiteral("INSERT INTO company (id, companyname) SELECT seq, "
                              "CONCAT('Kunde ', seq, ' AS') FROM seq_1_to_5000")) &&
          exec(db,
               QStringLiteral("INSERT INTO orders (ordernumber, status, orderdate, "
                              "companyid, subject) SELECT 10000 + seq, IF(seq % 10 < 3, "
                              "'Ikke startet', 'Ferdig'), '2020-01-01' + INTERVAL (seq % "
                              "2400) DAY, seq % 5000 + 1, CONCAT('Ordre ', seq) FROM "
                              "seq_1_to_%1")
                       .arg(orders))))
        return false;
    return true;
}

// "Start-up to the main window": the data module, the log-on (its look-up lists and tables)
// and the main window shown; against the same connection and an empty main window.
int runChild(const QString &phase, const QString &socket, const QString &database, int argc,
             char **argv)
{
    QElapsedTimer t;
    t.start();
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // The program's own start sets this before anything else.
    if (phase != QLatin1String("empty"))
        Env::settleLocalTimeZone();
    QApplication app(argc, argv);
    QTemporaryDir home;
    Bench::useSettingsHome(home.path());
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
        std::printf("%.1f\n", t.nsecsElapsed() / 1e6);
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
            std::printf("%.1f\n", t.nsecsElapsed() / 1e6);
        }
        mainForm.hide();
    }
    MainForm6 = nullptr;
    return rc;
}

double measure(const QString &phase, const QString &socket, const QString &database)
{
    QList<double> ms;
    for (int i = 0; i < repeats; ++i) {
        QProcess child;
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--child"), phase, socket, database});
        child.waitForFinished(-1);
        const QList<QByteArray> lines = child.readAllStandardOutput().trimmed().split('\n');
        if (child.exitCode() != 0 || lines.isEmpty())
            std::fprintf(stderr, "%s: %s\n", qPrintable(phase),
                         child.readAllStandardError().constData());
        else
            ms << lines.last().toDouble();
    }
    return median(ms);
}

} // namespace

int main(int argc, char **argv)
{
    if (argc >= 5 && qstrcmp(argv[1], "--child") == 0)
        return runChild(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]),
                        QString::fromLocal8Bit(argv[4]), argc, argv);
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const int products = args.size() > 1 ? args[1].toInt() : 100000;
    const int orders = args.size() > 2 ? args[2].toInt() : 50000;

    Bench::Server server;
    if (!server.open())
        return 1;
    QSqlDatabase db = server.db();
    if (const Result schema = CreateBusinessSchema(db); !schema) {
        std::fprintf(stderr, "%s\n", qPrintable(schema.message()));
        return 1;
    }
    std::printf("median av %d kjøringer, hver i en egen prosess\n\n", repeats);
    std::printf("%-52s %9s %9s %7s\n", "", "program", "tomt Qt", "forhold");
    QList<double> ratios;
    for (const bool large : {false, true}) {
        if (large && !fill(db, products, orders))
            return 1;
        const double program =
                measure(QStringLiteral("program"), server.socket(), server.database());
        const double empty = measure(QStringLiteral("empty"), server.socket(), server.database());
        const QString name = large ? QStringLiteral("Stor: %1 varer, %2 ordrer, %3 firmaer")
                                             .arg(products)
                                             .arg(orders)
                                             .arg(orders > 0 ? 5000 : 0)
                                   : QStringLiteral("Tom forretning");
        std::printf("%-52s %9.1f %9.1f %7.2f\n", qPrintable(name), program, empty,
                    empty > 0 ? program / empty : 0.0);
        ratios << (empty > 0 ? program / empty : 0.0);
    }
    std::printf("\nOppstart til hovedvinduet: %.2f x tomt Qt-program på tom, %.2f x på stor "
                "forretning (mål: høyst 2, lik innenfor støy)\n",
                ratios.value(0), ratios.value(1));
    return 0;
}
