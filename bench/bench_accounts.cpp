// The chart of accounts on a business with many entries: RecalcAllAccountSums beside the raw
// aggregate SELECT plus the UPDATEs by QSqlQuery, and the main window's "Posteringer" (the
// list opened at its last row) beside a raw fetch of the same rows. Each figure is the median
// of three runs. Starts a private MariaDB (scripts/dbserver.sh) unless BV_BENCH_DB_SOCKET
// names one; accounts and entries are made through MariaDB's sequence engine.
//
//   bench_accounts [accounts] [entries]

#include "BenchServer.h"
#include "BenchSupport.h"
#include "core/BasicRoutines.h"
#include "core/DataUnit.h"
#include "core/DateUnit.h"
#include "core/LogonState.h"
#include "platform/Dataset.h"
#include "trade/AccountList.h"
#include "trade/ui/EntriesList.h"

#include <QApplication>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>

#include <cstdio>
#include <functional>

using Bench::exec;

namespace {

// This is the number of runs each figure takes the median of, and the header line prints it too.
const int repeats = 3;

// Accounts are numbered 1000 to 1000 + accounts - 1, and every 50th one is a bank account. The
// modulo by accounts keeps both sides of every entry inside that range; with 1000 accounts, seq 1
// posts 1.5 to 1007 from 1013 with VAT 0.375. Dates stay within 2026, the period measure sets.
bool fill(const QSqlDatabase &db, int accounts, int entries)
{
    return exec(db,
                QStringLiteral("INSERT INTO users (id, username, realname, initials) VALUES "
                               "(1,'hakon','Håkon Sæther','HS')")) &&
            exec(db,
                 QStringLiteral("INSERT INTO company (id, companyname) SELECT seq, "
                                "CONCAT('Kunde ', seq, ' AS') FROM seq_1_to_500")) &&
            exec(db,
                 QStringLiteral("INSERT INTO accounts (account, accountname, bankaccount, sum) "
                                "SELECT 1000 + seq, CONCAT('Konto ', seq), IF(seq % 50 = 0, 1, "
                                "0), 0 FROM seq_0_to_%1")
                         .arg(accounts - 1)) &&
            exec(db,
                 QStringLiteral("INSERT INTO entries (entryno, entrydate, to_account, "
                                "from_account, sum, vatcode, vatsum, companyid, entrytext) "
                                "SELECT seq, '2026-01-01' + INTERVAL (seq % 365) DAY, 1000 + "
                                "(seq * 7) % %2, 1000 + (seq * 13) % %2, seq % 9000 + 0.5, 0, "
                                "(seq % 9000 + 0.5) / 4, seq % 500 + 1, CONCAT('Postering ', "
                                "seq) FROM seq_1_to_%1")
                         .arg(entries)
                         .arg(accounts));
}

void figure(const char *name, const std::function<QString()> &step)
{
    // The name column is 56 wide, matching the header row printed in main.
    Bench::figure(name, 56, repeats, step);
}

// What the recomputation does, written straight: the aggregate read, the balances stored.
QString rawRecalc(const QSqlDatabase &db)
{
    // For each account, this sums the 2026 amounts posted to it minus those posted from it; VAT is
    // added only for bank accounts and 1500. The LEFT JOIN with IFNULL gives accounts without
    // entries 0; for example, to 100 (VAT 25) and from 40 (VAT 10) gives 60, or 75 for a bank
    // account.
    QSqlQuery q(db);
    q.setForwardOnly(true);
    q.exec(QStringLiteral(
            "SELECT a.account, IFNULL(t.s,0) + IF(a.bankaccount=1 OR a.account=1500, "
            "IFNULL(t.v,0), 0) FROM accounts a LEFT JOIN (SELECT acc, SUM(s) AS s, SUM(v) AS v "
            "FROM (SELECT to_account AS acc, sum AS s, vatsum AS v FROM entries WHERE "
            "entrydate>='2026-01-01' AND entrydate<='2026-12-31' UNION ALL SELECT "
            "from_account, -sum, -vatsum FROM entries WHERE entrydate>='2026-01-01' AND "
            "entrydate<='2026-12-31') x GROUP BY acc) t ON t.acc=a.account"));
    QList<std::pair<int, double>> balances;
    while (q.next())
        balances.append({q.value(0).toInt(), q.value(1).toDouble()});
    // db is const, so a copy takes the transaction; copies share the same connection. All balances
    // are read before any UPDATE, and they are committed once.
    QSqlDatabase(db).transaction();
    QSqlQuery u(db);
    u.prepare(QStringLiteral("UPDATE accounts SET sum=? WHERE account=?"));
    for (const auto &[account, balance] : balances) {
        // Values bind in placeholder order: first the sum, then the account.
        u.addBindValue(balance);
        u.addBindValue(account);
        u.exec();
    }
    QSqlDatabase(db).commit();
    return QStringLiteral("%1 kontoer").arg(balances.size());
}

QString rawEntries(const QSqlDatabase &db)
{
    QSqlQuery q(db);
    q.setForwardOnly(true);
    q.exec(QStringLiteral("SELECT * FROM entries WHERE entrydate>='2026-01-01' AND "
                          "entrydate<='2026-12-31' ORDER BY entryno"));
    int rows = 0;
    const int columns = q.record().count();
    while (q.next()) {
        for (int c = 0; c < columns; ++c)
            q.value(c);
        ++rows;
    }
    return QStringLiteral("%1 rader").arg(rows);
}

int measure(const QSqlDatabase &db)
{
    // The global logon state is set as for the user inserted by fill, with administrator rights;
    // the period matches the entries' dates, so both recalculations and the list cover every
    // entry.
    ResetDataUnitState();
    CurrentUserId = 1;
    CurrentGroupId = 147;
    UserInitials = QStringLiteral("HS");
    IsAdministrator = true;
    ConnectionState = 1;
    SetPeriod(QDate(2026, 1, 1), QDate(2026, 12, 31));
    // The module lives on the stack; the global DatabaseModule points at it until it is cleared at
    // the end.
    TDatabaseModule module(db);
    DatabaseModule = &module;
    for (const TDatabaseModule::LookupStep &step : module.LogonLookupSteps())
        step.query->open();
    module.EntriesTable->setFilterSql(EntryDateFilter);

    // Each run recomputes the sums from the entries, so the three runs don't build on each other.
    figure("RecalcAllAccountSums", [&module] {
        RecalcAllAccountSums(module);
        return QString();
    });
    figure("Rå aggregat-SELECT + UPDATE per konto", [&db] { return rawRecalc(db); });
    figure("\"Posteringer\": listen vist på siste rad", [&module] {
        // Deleting the previous run's form and closing the table makes each run build and open the
        // list again; the first delete acts on a null pointer. processEvents lets queued work
        // finish inside the timing.
        delete EntriesListForm;
        module.EntriesTable->close();
        ShowEntriesList(false);
        QCoreApplication::processEvents();
        return QStringLiteral("rad %1").arg(module.EntriesTable->recNo());
    });
    figure("Rå QSqlQuery, samme rader", [&db] { return rawEntries(db); });
    // The form from the last run is deleted, and DatabaseModule is cleared before the module
    // leaves scope.
    delete EntriesListForm;
    DatabaseModule = nullptr;
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    Bench::preferOffscreen();
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    // The counts are positional, with defaults 1000 and 200000; a non-numeric argument becomes 0.
    const int accounts = args.size() > 1 ? args[1].toInt() : 1000;
    const int entries = args.size() > 2 ? args[2].toInt() : 200000;

    // The temporary settings home lives until main returns, after the server from
    // runOnFilledBusiness is gone.
    QTemporaryDir home;
    Bench::useSettingsHome(home.path());

    return Bench::runOnFilledBusiness(
            [&](QSqlDatabase &db) { return fill(db, accounts, entries); },
            [&](QSqlDatabase &db, double fillSeconds) {
                std::printf(
                        "%d kontoer, %d posteringer, fylt på %.1f s; median av %d kjøringer\n\n",
                        accounts, entries, fillSeconds, repeats);
                // The header puts "ms" over the figure column, using the same 56 and 9 widths as
                // the rows.
                std::printf("%-56s %9s\n", "", "ms");
                return measure(db);
            });
}
