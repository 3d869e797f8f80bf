// The order list on a business with many orders: the main window's "Ordre" (the list shown
// and its open orders read, the newest current), then each filter of the filter box, the
// filter text, the quick search and the totals window's sums. Each figure is the median of
// three runs; "første rader" is the filter set and the first rows shown, "alle rader" also
// counts every listed row (what scrolling to the end or the totals cost).
// Starts a private MariaDB (scripts/dbserver.sh) unless BV_BENCH_DB_SOCKET names one; the
// orders are made through MariaDB's sequence engine.
//
//   bench_orderlist [orders]

#include "BenchServer.h"
#include "BenchSupport.h"
#include "core/BasicRoutines.h"
#include "core/DataUnit.h"
#include "core/DatabaseSchema.h"
#include "core/LogonState.h"
#include "core/SettingsStore.h"
#include "platform/Dataset.h"
#include "platform/DbConnection.h"
#include "trade/OrderList.h"
#include "trade/ui/OrderList.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>

using Bench::exec;

namespace {

const int repeats = 3;

// Fills users, companies, contacts and orders with set-based INSERT ... SELECT statements over
// MariaDB's seq_1_to_N tables, so the row counts follow `orders` without a client-side loop; the
// && chain stops at the first statement that fails and returns false.
bool fill(const QSqlDatabase &db, int orders)
{
    // Picked by seq % 10, so each status gets about a tenth of the orders; seq 3 (order 10003)
    // gets "Venter på andre".
    static const char *const statuses[] = {
            "Ikke startet", "Pågående", "Utsatt",  "Venter på andre", "Venter på kontroll",
            "Ferdig",       "Kontant",  "Balanse", "Faktura",         "Kreditordre"};
    // Joined into "WHEN 0 THEN '…' WHEN 1 THEN '…'" and spliced as %1 into the CASE of the orders
    // insert.
    QStringList cases;
    for (int i = 0; i < 10; ++i)
        cases << QStringLiteral("WHEN %1 THEN '%2'").arg(i).arg(QString::fromUtf8(statuses[i]));
    // Worked row for seq 50: order 10050, company 51, contact 51, user 3, department ELT(3) =
    // 'Service', subject 'Elektrisk anlegg nr. 50 50% ferdig'; the start date is NULL for every
    // seventh order.
    return exec(db,
                QStringLiteral("INSERT INTO users (id, username, realname, initials) VALUES "
                               "(1,'hakon','Håkon Sæther','HS'),(2,'ingrid','Ingrid Løvås','IL'),"
                               "(3,'orjan','Ørjan Bøe','ØB')")) &&
            exec(db,
                 QStringLiteral("INSERT INTO company (id, companyname) SELECT seq, "
                                "CONCAT('Kunde ', seq, ' AS') FROM seq_1_to_500")) &&
            exec(db,
                 QStringLiteral("INSERT INTO contact (id, companyid, realname) SELECT seq, "
                                "seq % 500 + 1, CONCAT('Kontakt ', seq) FROM seq_1_to_1000")) &&
            exec(db,
                 QStringLiteral(
                         "INSERT INTO orders (ordernumber, status, orderdate, startdate, "
                         "deliverydate, companyid, external_contact, userid, department, "
                         "subject, persons, assetid, volume, discount, ordertotal, orderVAT, "
                         "profit, usertag, projectid) SELECT 10000 + seq, CASE seq % 10 %1 "
                         "END, '2020-01-01' + INTERVAL (seq % 2400) DAY, IF(seq % 7 = 0, NULL, "
                         "'2020-01-01' + INTERVAL (seq % 2400) DAY), '2020-02-01' + INTERVAL "
                         "(seq % 2400) DAY, seq % 500 + 1, seq % 1000 + 1, seq % 3 + 1, "
                         "ELT(seq % 4 + 1, 'Salg', 'Montasje', 'Service', 'Administrasjon'), "
                         "CONCAT('Elektrisk anlegg nr. ', seq, IF(seq % 50 = 0, ' 50% ferdig', "
                         "'')), ELT(seq % 3 + 1, 'HS', 'IL, ØB', 'ØB, HS'), seq % 5, seq % 40, "
                         "seq % 47, seq * 3.5, seq * 0.875, seq * 1.25, seq % 5, 0 FROM "
                         "seq_1_to_%2")
                         .arg(cases.join(QLatin1Char(' ')))
                         .arg(orders));
}

// The name is padded to 52 columns, the same width main's header line uses for its "ms" column.
void figure(const char *name, const std::function<QString()> &step)
{
    Bench::figure(name, 52, repeats, step);
}

// Called inside the "alle rader" steps so the cost of counting every row the table holds is part
// of those figures.
int rowsListed()
{
    return DatabaseModule->OrderTable->recordCount();
}

int measure(const QSqlDatabase &db)
{
    // Logon globals are reset, then set to an administrator with user id 1 and initials HS, the
    // first user fill inserted, before the module is built.
    ResetDataUnitState();
    CurrentUserId = 1;
    CurrentGroupId = 147;
    UserInitials = QStringLiteral("HS");
    IsAdministrator = true;
    ConnectionState = 1;
    // The module lives on this function's stack, so DatabaseModule is set back to nullptr before
    // returning.
    TDatabaseModule module(db);
    DatabaseModule = &module;
    // The lookup queries are opened here, before any figure, so their cost stays out of the
    // timings.
    for (const TDatabaseModule::LookupStep &step : module.LogonLookupSteps())
        step.query->open();

    figure("\"Ordre\": listen vist, åpne ordrer, nyeste valgt", [] {
        // Each run deletes the previous form and closes the order table, so every run opens the
        // list from closed rather than reusing the last one.
        delete OrderListForm;
        DatabaseModule->OrderTable->close();
        ShowOrderListFromMain();
        // Work queued while the window was shown runs inside the timed step.
        QCoreApplication::processEvents();
        return QStringLiteral("%1 rader hentet").arg(DatabaseModule->OrderTable->fetchedCount());
    });
    // The form left by the last run of the figure above is the one every filter and search below
    // drives.
    TOrderListForm *list = OrderListForm;
    // Each row sets the Mine, Involved and department boxes; position is the filter index passed
    // to chooseFilter.
    const struct
    {
        const char *name;
        int position;
        bool mine;
        bool involved;
        const char *department;
    } filters[] = {
            {"Alle", OrderFilterAll, false, false, ""},
            {"Ikke ferdig", OrderFilterOpen, false, false, ""},
            {"Ikke ferdig, Mine + Involvert", OrderFilterOpen, true, true, ""},
            {"Ikke ferdig, avdeling \"Mont\"", OrderFilterOpen, false, false, "Mont"},
            {"Pågående", OrderFilterInProgress, false, false, ""},
            {"Ferdig", OrderFilterDone, false, false, ""},
            {"Mine pågående/involverte", OrderFilterMineOpen, false, false, ""},
            {"Ferdig til resursplan", OrderFilterPlanned, false, false, ""},
            {"Ikke ferdig til resursplan", OrderFilterNotPlanned, false, false, ""},
            {"Denne kunden", OrderFilterThisCustomer, false, false, ""},
    };
    // The boxes are set outside the timed steps, so only chooseFilter and what it reads are
    // measured.
    for (const auto &f : filters) {
        list->cMine->setChecked(f.mine);
        list->Involved->setChecked(f.involved);
        list->DepartmentCombo->setEditText(QString::fromUtf8(f.department));
        const QByteArray first = QByteArray(f.name) + ": første rader";
        figure(first.constData(), [&] {
            list->chooseFilter(f.position);
            QCoreApplication::processEvents();
            return QStringLiteral("%1 rader hentet")
                    .arg(DatabaseModule->OrderTable->fetchedCount());
        });
        // The second figure chooses the same filter again and then counts every listed row.
        const QByteArray all = QByteArray(f.name) + ": alle rader";
        figure(all.constData(), [&] {
            list->chooseFilter(f.position);
            return QStringLiteral("%1 rader").arg(rowsListed());
        });
    }
    // The boxes are cleared so the filter texts and the quick search run on an unnarrowed list.
    list->cMine->setChecked(false);
    list->Involved->setChecked(false);
    list->DepartmentCombo->setEditText(QString());

    // Each text occurs in the filled data; "50%" appears only in the subjects of orders whose seq
    // is divisible by 50.
    for (const char *typed : {"1234", "50%", "anlegg nr. 4999"}) {
        const QByteArray name = QByteArray("Filtertekst \"") + typed + "\": alle rader";
        figure(name.constData(), [&] {
            list->Edit1Change(QString::fromUtf8(typed));
            return QStringLiteral("%1 rader").arg(rowsListed());
        });
    }

    // The list is put back on "Alle" and counted once, untimed, so the quick search starts with
    // every order listed.
    list->chooseFilter(OrderFilterAll);
    rowsListed();
    figure("Hurtigsøk \"5999\" i alle ordrer", [&] {
        // Clearing the field first makes each of the three runs search from an empty field.
        list->SpeedFindEdit->clear();
        list->SpeedFindEditChange(QStringLiteral("5999"));
        return DatabaseModule->OrderTable->fieldByName(QStringLiteral("ordernumber")).asString();
    });
    // The note gives the order count and the total formatted to width 12 with 2 decimals.
    figure("Ordrestatus: summer over alle ordrer", [] {
        const OrderListTotals t = SumListedOrders(*DatabaseModule);
        return QStringLiteral("%1 ordrer, %2").arg(t.count).arg(FormatAmount(t.total, 12, 2));
    });
    // The form is deleted while the module it was built on still exists.
    delete OrderListForm;
    DatabaseModule = nullptr;
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    Bench::preferOffscreen();
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    // The order count comes from the first argument, 50000 when there is none; toInt gives 0 for
    // text that is not a number.
    const int orders = args.size() > 1 ? args[1].toInt() : 50000;

    // The settings home is a temporary directory removed when main returns, so the runs leave no
    // settings behind.
    QTemporaryDir home;
    Bench::useSettingsHome(home.path());

    // The fill and the measuring are passed as two callbacks; the second gets the fill time for
    // the header line.
    return Bench::runOnFilledBusiness(
            [&](QSqlDatabase &db) { return fill(db, orders); },
            [&](QSqlDatabase &db, double fillSeconds) {
                std::printf("%d ordrer, 500 firmaer, fylt på %.1f s; median av %d kjøringer\n\n",
                            orders, fillSeconds, repeats);
                std::printf("%-52s %9s\n", "", "ms");
                return measure(db);
            });
}
