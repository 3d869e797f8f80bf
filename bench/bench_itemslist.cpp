// "Varetransaksjoner" on a business with many item lines: "Vis alle" (the first rows shown,
// then every row), a search, and the sums window's figures, each against the raw QSqlQuery
// that reads the same rows in the same run. Each figure is the median of three runs.
// Starts a private MariaDB (scripts/dbserver.sh) unless BV_BENCH_DB_SOCKET names one; the
// lines are made through MariaDB's sequence engine.
//
//   bench_itemslist [lines]

#include "BenchServer.h"
#include "BenchSupport.h"
#include "core/BasicRoutines.h"
#include "core/DataUnit.h"
#include "core/LogonState.h"
#include "platform/Dataset.h"
#include "trade/ItemsList.h"
#include "trade/ui/ItemsList.h"

#include <QApplication>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>

#include <cstdio>
#include <functional>

using Bench::exec;

namespace {

// The number of runs behind each median; it is also printed in the header.
const int repeats = 3;

bool fill(const QSqlDatabase &db, int lines)
{
    const int orders = qMax(1, lines / 10);
    return exec(db,
                QStringLiteral("INSERT INTO users (id, username, realname, initials) VALUES "
                               "(1,'hakon','Håkon Sæther','HS')")) &&
            exec(db,
                 QStringLiteral("INSERT INTO orders (id, ordernumber, status) SELECT seq, "
                                "10000 + seq, 'Pågående' FROM seq_1_to_%1")
                         .arg(orders)) &&
            exec(db,
                 QStringLiteral("INSERT INTO invoice (id, ordernumber, status) SELECT seq, "
                                "20000 + seq, 'Fakturert' FROM seq_1_to_%1")
                         .arg(orders / 2)) &&
            exec(db,
                 QStringLiteral(
                         "INSERT INTO items (user, orderid, invoiceid, offerid, poid, projectid, "
                         "date, productcode, producttext, EAN, piece, serial, customerorder, "
                         "to_location, mark, price, itemcount, cost, sum, sumcost, VATcode) "
                         "SELECT 1, seq % %2 + 1, IF(seq % 3 = 0, seq % (%2 / 2) + 1, 0), 0, 0, "
                         "0, '2020-01-01' + INTERVAL (seq % 2400) DAY, CONCAT('V', seq % 5000), "
                         "CONCAT('Installasjonskabel nr. ', seq % 5000), CONCAT('70338', seq), "
                         "'STK', CONCAT('S', seq), CONCAT('L', seq % 40), 'Bod', "
                         "ELT(seq % 3 + 1, 'Tavle', 'Kjeller', 'Loft'), 100, seq % 7 + 1, 60, "
                         "100 * (seq % 7 + 1), 60 * (seq % 7 + 1), 0 FROM seq_1_to_%1")
                         .arg(lines)
                         .arg(orders));
}

// The 56-character label column matches the "%-56s" header printed in main.
void figure(const char *name, const std::function<QString()> &step)
{
    Bench::figure(name, 56, repeats, step);
}

// The raw fetch of the same statement: every row read into QVariants.
QString raw(const QSqlDatabase &db, const QString &where)
{
    QSqlQuery q(db);
    // Forward-only lets the driver drop each row after it is read.
    q.setForwardOnly(true);
    q.exec(QStringLiteral("SELECT * FROM items") +
           (where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + where));
    int rows = 0;
    const int columns = q.record().count();
    while (q.next()) {
        for (int c = 0; c < columns; ++c)
            q.value(c);
        ++rows;
    }
    return QStringLiteral("%1 rader").arg(rows);
}

// Logs on in-process through the globals that a logon sets, builds the module on this connection,
// opens the lookups and the items list, then times the steps. The module is on the stack, so
// DatabaseModule is cleared before returning.
int measure(const QSqlDatabase &db)
{
    ResetDataUnitState();
    CurrentUserId = 1;
    CurrentGroupId = 147;
    UserInitials = QStringLiteral("HS");
    IsAdministrator = true;
    ConnectionState = 1;
    TDatabaseModule module(db);
    DatabaseModule = &module;
    for (const TDatabaseModule::LookupStep &step : module.LogonLookupSteps())
        step.query->open();
    ShowItemsListFromMain();
    // Lets the list's first show finish, so its setup is done before any figure runs.
    QCoreApplication::processEvents();
    TItemsListForm *list = ItemsListForm;
    Dataset *items = module.ItemsQuery;

    // Runs first, before the list has read anything in these timings.
    figure("Rå QSqlQuery: alle linjer", [&] { return raw(db, QString()); });
    figure("\"Vis alle\": første rader vist", [&] {
        list->VisAlle1Click();
        QCoreApplication::processEvents();
        return QStringLiteral("%1 rader hentet").arg(items->fetchedCount());
    });
    // Without processEvents and with recordCount, which counts all rows, this time covers reading
    // every row rather than the first view.
    figure("\"Vis alle\": alle rader", [&] {
        list->VisAlle1Click();
        return QStringLiteral("%1 rader").arg(items->recordCount());
    });
    figure("Summer (TItemsSumForm) over alle rader", [&] {
        // Works on whatever the dataset holds after "Vis alle", which is every line.
        const ItemsSums s = SumItemLines(items, QDate::currentDate());
        return QStringLiteral("%1 linjer").arg(s.count);
    });
    figure("Varestatus over alle rader", [&] {
        const ItemsStatus s = ItemsStatusOf(items);
        return FormatAmount(s.sum, 14, 2).trimmed();
    });
    // Product texts number seq % 5000, so this text occurs in those numbered 49, 490–499 and
    // 4900–4999: 111 of the 5000.
    const QString typed = QStringLiteral("kabel nr. 49");
    // Built once from the same text, so the raw query and the list search can read the same rows.
    const QString where = ItemsSearchWhere(typed, 0);
    figure("Rå QSqlQuery: søket", [&] { return raw(db, where); });
    figure("Søk \"kabel nr. 49\": alle rader", [&] {
        list->searchFor(typed);
        return QStringLiteral("%1 rader").arg(items->recordCount());
    });
    // Sums whatever the dataset holds after the search, not every line.
    figure("Summer etter søket", [&] {
        return QStringLiteral("%1 linjer").arg(SumItemLines(items, QDate::currentDate()).count);
    });
    // Deleted while the module it uses still exists.
    delete ItemsListForm;
    DatabaseModule = nullptr;
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    Bench::preferOffscreen();
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    // Defaults to 500 000; a non-numeric argument gives 0 through toInt.
    const int lines = args.size() > 1 ? args[1].toInt() : 500000;

    QTemporaryDir home;
    Bench::useSettingsHome(home.path());

    // main returns whatever this call returns; measure itself returns 0.
    return Bench::runOnFilledBusiness(
            [&](QSqlDatabase &db) { return fill(db, lines); },
            [&](QSqlDatabase &db, double fillSeconds) {
                std::printf("%d varelinjer, fylt på %.1f s; median av %d kjøringer\n\n", lines,
                            fillSeconds, repeats);
                std::printf("%-56s %9s\n", "", "ms");
                return measure(db);
            });
}
