// The invoice list on a business with many invoices: the main window's "Fakturaer" (the list
// shown with the outstanding invoices), then "Alle" and the totals window, each beside a raw
// QSqlQuery that reads the same rows. Each figure is the median of three runs; "første rader"
// is the filter set and the first rows shown, "alle rader" also counts every listed row.
// Starts a private MariaDB (scripts/dbserver.sh) unless BV_BENCH_DB_SOCKET names one; the
// invoices are made through MariaDB's sequence engine.
//
//   bench_invoicelist [invoices]

#include "BenchServer.h"
#include "BenchSupport.h"
#include "core/BasicRoutines.h"
#include "core/DataUnit.h"
#include "core/LogonState.h"
#include "platform/Dataset.h"
#include "trade/InvoiceList.h"
#include "trade/ui/InvoiceList.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>

#include <cstdio>
#include <functional>

using Bench::exec;

namespace {

// The number of runs behind each median; it is also printed in the header.
const int repeats = 3;

// Fills the business with one user (id 1, the id measure logs on as), 500 companies and the
// requested invoices. seq % 6 cycles six statuses, and the two 'Betalt' ones (seq % 6 = 2 and 3)
// are marked paid. For example, seq 8 gives 'Betalt', payd 1, company 9 and ordertotal 28. The &&
// chain stops at the first failing statement.
bool fill(const QSqlDatabase &db, int invoices)
{
    return exec(db,
                QStringLiteral("INSERT INTO users (id, username, realname, initials) VALUES "
                               "(1,'hakon','Håkon Sæther','HS')")) &&
            exec(db,
                 QStringLiteral("INSERT INTO company (id, companyname) SELECT seq, "
                                "CONCAT('Kunde ', seq, ' AS') FROM seq_1_to_500")) &&
            exec(db,
                 QStringLiteral(
                         "INSERT INTO invoice (ordernumber, status, orderdate, paymentdate, "
                         "companyid, userid, subject, ordertotal, orderVAT, profit, payd) "
                         "SELECT 10000 + seq, ELT(seq % 6 + 1, 'Ikke fakturert', 'Fakturert', "
                         "'Betalt', 'Betalt', 'Purring', 'Kreditnota'), '2020-01-01' + "
                         "INTERVAL (seq % 2400) DAY, '2020-01-15' + INTERVAL (seq % 2400) DAY, "
                         "seq % 500 + 1, 1, CONCAT('Service nr. ', seq), seq * 3.5, "
                         "seq * 0.875, seq * 1.25, IF(seq % 6 IN (2, 3), 1, 0) FROM seq_1_to_%1")
                         .arg(invoices));
}

// The 52-character label column matches the "%-52s" header printed in main.
void figure(const char *name, const std::function<QString()> &step)
{
    Bench::figure(name, 52, repeats, step);
}

// The same rows read straight: every column of the filtered table, each value touched.
QString rawFetch(const QSqlDatabase &db, const QString &filter)
{
    // Forward-only lets the driver drop each row after it is read, instead of keeping rows for
    // scrolling back.
    QSqlQuery q(db);
    q.setForwardOnly(true);
    // An empty filter reads the whole table.
    q.exec(QStringLiteral("SELECT * FROM invoice") +
           (filter.isEmpty() ? QString() : QStringLiteral(" WHERE ") + filter) +
           QStringLiteral(" ORDER BY id"));
    int rows = 0;
    double sum = 0;
    const int columns = q.record().count();
    while (q.next()) {
        for (int c = 0; c < columns; ++c)
            q.value(c);
        // The sum makes the returned text depend on every row read, and gives a total to set
        // beside the list's.
        sum += q.value(QStringLiteral("ordertotal")).toDouble();
        ++rows;
    }
    return QStringLiteral("%1 rader, %2").arg(rows).arg(FormatAmount(sum, 12, 2));
}

// Logs on in-process by setting the globals that a logon sets, builds the data module on this
// connection and opens its lookups, then times the steps. The module lives on the stack, so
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
    // Opens each lookup that a logon opens, so their cost is not charged to the first figure.
    for (const TDatabaseModule::LookupStep &step : module.LogonLookupSteps())
        step.query->open();
    Dataset *invoices = module.InvoiceTable;

    figure("\"Fakturaer\": listen vist, utestående", [invoices] {
        // Deleting the form and closing the table on each run makes every run a fresh opening
        // rather than a reshow.
        delete InvoiceListForm;
        invoices->close();
        ShowInvoiceList(false, false);
        // Lets the queued work of the first show run, so the count is of the rows fetched for the
        // first view.
        QCoreApplication::processEvents();
        return QStringLiteral("%1 rader hentet").arg(invoices->fetchedCount());
    });
    // The form made by the last run above; it stays alive for the filter figures.
    TInvoiceListForm *list = InvoiceListForm;
    for (int position : {InvoiceFilterOutstanding, InvoiceFilterAll}) {
        const QByteArray name = InvoiceListFilterNames().at(position).toUtf8();
        const QByteArray first = name + ": første rader";
        // Captures by reference; figure runs the step within this iteration, while position, list
        // and invoices still exist.
        figure(first.constData(), [&] {
            list->chooseFilter(position);
            QCoreApplication::processEvents();
            return QStringLiteral("%1 rader hentet").arg(invoices->fetchedCount());
        });
        const QByteArray all = name + ": alle rader";
        figure(all.constData(), [&] {
            list->chooseFilter(position);
            return QStringLiteral("%1 rader").arg(invoices->recordCount());
        });
        const QByteArray raw = name + ": rå QSqlQuery, samme rader";
        // Read after the list has used this filter position, so the raw query uses the same WHERE
        // clause as the list.
        const QString filter = invoices->filterSql();
        figure(raw.constData(), [&] { return rawFetch(db, filter); });
    }
    // Leaves the list on all invoices, which the next status figure works over.
    list->chooseFilter(InvoiceFilterAll);
    figure("Fakturastatus: vinduet over alle fakturaer", [] {
        ShowInFront(EnsureInvoiceStatusForm());
        // Closing leaves the form object in place, so its label texts can be read as the result.
        InvoiceStatusForm->close();
        return QString(InvoiceStatusForm->Sumlabel->text() + InvoiceStatusForm->LD1->text());
    });
    // Unlike the figure above, each run rereads the list first, so the time includes that reading.
    figure("Fakturastatus: listen lest på nytt først", [&] {
        list->chooseFilter(InvoiceFilterAll);
        ShowInFront(EnsureInvoiceStatusForm());
        InvoiceStatusForm->close();
        return QString(InvoiceStatusForm->Sumlabel->text() + InvoiceStatusForm->LD1->text());
    });
    // The forms are deleted while the module they use still exists.
    delete InvoiceStatusForm;
    delete InvoiceListForm;
    DatabaseModule = nullptr;
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    Bench::preferOffscreen();
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    // Defaults to 100 000; a non-numeric argument gives 0 through toInt.
    const int invoices = args.size() > 1 ? args[1].toInt() : 100000;

    QTemporaryDir home;
    // The temporary directory is removed when home goes out of scope at the end of main.
    Bench::useSettingsHome(home.path());

    // main returns whatever this call returns; measure itself returns 0.
    return Bench::runOnFilledBusiness(
            [&](QSqlDatabase &db) { return fill(db, invoices); },
            [&](QSqlDatabase &db, double fillSeconds) {
                std::printf("%d fakturaer, 500 firmaer, fylt på %.1f s; median av %d kjøringer\n\n",
                            invoices, fillSeconds, repeats);
                std::printf("%-52s %9s\n", "", "ms");
                return measure(db);
            });
}
