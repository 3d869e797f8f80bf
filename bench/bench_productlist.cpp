// The product list window on a large product register, each step beside a raw QSqlQuery of
// the same statement (columns, WHERE, ORDER BY) reading every value, in the same run:
// "Alle" and "Populære produkt" (the first rows shown, then scrolled to the end), a code range,
// a text search matching few rows and one matching half, and the quick find of a code near
// the end. "første rader" is the filter set and the grid's first rows shown, against the raw
// read of the statement's first 200 rows; "alle rader" has every row read. Memory is the
// growth of the resident set while the rows are held: the window's table against the raw
// values kept in a list. Each time is the median of three runs, the two measured in turn.
// "Listehandlinger" times each action the way the user starts it (the window's own handler:
// open, a filter, a sort, a search, a refresh) to the end of the grid's first paint after it,
// beside the raw LIMIT read of the rows that paint shows, and tells how long after the paint
// the count under the list was shown and which statements ran before the paint.
// Starts a private MariaDB (scripts/dbserver.sh) unless BV_BENCH_DB_SOCKET names one; the
// products are made through MariaDB's sequence engine.
//
//   bench_productlist [products [handlinger]]

#include "BenchServer.h"
#include "BenchSupport.h"
#include "core/DataUnit.h"
#include "core/LogonState.h"
#include "core/SettingsStore.h"
#include "platform/Dataset.h"
#include "platform/DatasetModel.h"
#include "registers/ProductList.h"
#include "registers/ui/ProductList.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTableView>
#include <QTemporaryDir>

#include <cstdio>
#include <unistd.h>

using Bench::exec;

namespace {

const int repeats = 3;

bool fill(const QSqlDatabase &db, int products)
{
    return exec(db,
                QStringLiteral("INSERT INTO company (id, companyname) SELECT seq, "
                               "CONCAT('Leverandør ', seq, ' AS') FROM seq_1_to_5000")) &&
            exec(db,
                 QStringLiteral(
                         "INSERT INTO product (productcode, EAN, producttext, internaltext, "
                         "piece, productgroup, cost, price, vatcode, value, instock, minstock, "
                         "real_cost, sale, web, vendor, vendorid2, lastsale, lastorder) SELECT "
                         "seq, CONCAT('70', LPAD(seq, 11, '0')), CONCAT(IF(seq % 2 = 0, 'Kabel ', "
                         "'Rør '), 'nummer ', seq), NULL, ELT(seq % 3 + 1, 'STK', 'MTR', 'PAK'), "
                         "ELT(seq % 5 + 1, 'KABEL', 'INSTALLASJON', 'SIKRING', 'BELYSNING', "
                         "'VERKTØY'), seq % 900 + 0.5, seq % 1200 + 9.9, 0, 100, seq % 300, "
                         "seq % 7, seq % 800 + 0.25, IF(seq % 3 = 0, 1, 0), 0, seq % 5000 + 1, "
                         "CONCAT('P', seq), '2026-01-01' - INTERVAL (seq % 700) DAY, "
                         "'2025-06-01' - INTERVAL (seq % 900) DAY FROM seq_1_to_%1")
                         .arg(products));
}

qint64 residentBytes()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> parts = statm.readAll().split(' ');
    return parts.size() > 1 ? parts.at(1).toLongLong() * sysconf(_SC_PAGESIZE) : 0;
}

QString statement(const QString &filter, int limit = 0)
{
    QString sql = QStringLiteral("SELECT * FROM `product`");
    if (!filter.isEmpty())
        sql += QStringLiteral(" WHERE (") + filter + QLatin1Char(')');
    sql += QStringLiteral(" ORDER BY productcode");
    if (limit > 0)
        sql += QStringLiteral(" LIMIT %1").arg(limit);
    return sql;
}

// The raw read of the statement, every value taken; the values kept when asked.
int rawRead(const QSqlDatabase &db, const QString &sql, QList<QVariant> *kept = nullptr)
{
    QSqlQuery q(db);
    q.setForwardOnly(true);
    q.exec(sql);
    const int columns = q.record().count();
    int rows = 0;
    while (q.next()) {
        for (int c = 0; c < columns; ++c) {
            const QVariant v = q.value(c);
            if (kept)
                kept->append(v);
        }
        ++rows;
    }
    return rows;
}

double ms(const std::function<void()> &step)
{
    QElapsedTimer t;
    t.start();
    step();
    return t.nsecsElapsed() / 1e6;
}

void row(const char *name, double window, double raw, const QString &note)
{
    std::printf("%-44s %9.1f %9.1f  %s\n", name, window, raw, qPrintable(note));
    std::fflush(stdout);
}

void scrollToEnd(TProductListForm *list)
{
    QAbstractItemModel *model = list->Grid->model();
    while (model->canFetchMore(QModelIndex()))
        model->fetchMore(QModelIndex());
    list->Grid->scrollToBottom();
    QCoreApplication::processEvents();
}

// The end of the view's next paint after arm(): the paint is delivered from here, so the time
// is taken when it is done, before anything it queued runs.
class PaintWatch : public QObject
{
public:
    explicit PaintWatch(QWidget *view) : m_view(view) { view->installEventFilter(this); }
    void arm(const QElapsedTimer *clock)
    {
        m_clock = clock;
        m_doneMs = -1;
    }
    double doneMs() const { return m_doneMs; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched != m_view || event->type() != QEvent::Paint || !m_clock || m_doneMs >= 0)
            return false;
        m_view->removeEventFilter(this);
        QCoreApplication::sendEvent(m_view, event);
        m_view->installEventFilter(this);
        m_doneMs = m_clock->nsecsElapsed() / 1e6;
        return true;
    }

private:
    QWidget *m_view;
    const QElapsedTimer *m_clock = nullptr;
    double m_doneMs = -1;
};

// The statements the connection's session ran, by the server's own counters: plain SELECTs
// (the count, the filter's check and its index hint) and prepared ones (the dataset's reads).
qint64 selects(const QSqlDatabase &db)
{
    return Bench::sessionCounter(db, "Com_select");
}

qint64 prepared(const QSqlDatabase &db)
{
    return Bench::sessionCounter(db, "Com_stmt_execute");
}

struct ActionRun
{
    double toPaint = 0; // handler called .. first paint done
    double countAfter = 0; // paint done .. count label shown
    qint64 selectsBeforePaint = 0;
    qint64 preparedBeforePaint = 0;
    int fetched = 0;
};

// One list action from its handler to the grid's first paint, and on to the count.
ActionRun runAction(TProductListForm *list, PaintWatch &watch, const std::function<void()> &act)
{
    const QSqlDatabase db = DatabaseModule->ProductTable->database();
    list->InfoLabel->clear();
    QCoreApplication::processEvents();
    ActionRun r;
    // What asking the counter adds to it, taken off below.
    const qint64 asked = selects(db);
    const qint64 before = selects(db);
    const qint64 preparedBefore = prepared(db);
    QElapsedTimer clock;
    watch.arm(&clock);
    clock.start();
    act();
    list->Grid->viewport()->update();
    while (watch.doneMs() < 0 && clock.elapsed() < 60000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    r.toPaint = watch.doneMs();
    r.selectsBeforePaint = selects(db) - before - (before - asked);
    r.preparedBeforePaint = prepared(db) - preparedBefore;
    r.fetched = DatabaseModule->ProductTable->fetchedCount();
    while (list->InfoLabel->text().isEmpty() && clock.elapsed() < 120000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    r.countAfter = clock.nsecsElapsed() / 1e6 - r.toPaint;
    watch.arm(nullptr);
    return r;
}

// Each list action beside the raw LIMIT read of the rows its first paint shows.
void measureActions(const QSqlDatabase &db, TProductListForm *list)
{
    PaintWatch watch(list->Grid->viewport());
    struct Action
    {
        const char *name;
        std::function<void()> before; // untimed: the state the action starts from
        std::function<void()> act;
    };
    TDatabaseModule *m = DatabaseModule;
    const QList<Action> actions = {
            {"Åpne (tabellen lukket)",
             [&] {
                 list->hide();
                 m->ProductTable->close();
                 m->ProductTable->setFilterSql(QString());
                 QCoreApplication::processEvents();
             },
             [&] { ShowProductList(); }},
            {"Filter \"Alle\"", [&] { list->chooseFilter(ProductFilterPopular); },
             [&] { list->chooseFilter(ProductFilterAll); }},
            {"Filter \"Populære produkt\"", [&] { list->chooseFilter(ProductFilterAll); },
             [&] { list->chooseFilter(ProductFilterPopular); }},
            {"Filter \"Denne varegruppen\"",
             [&] {
                 list->chooseFilter(ProductFilterAll);
                 m->ProductTable->first();
             },
             [&] { list->chooseFilter(ProductFilterThisGroup); }},
            {"Filter \"Lagervare\"", [&] { list->chooseFilter(ProductFilterAll); },
             [&] { list->chooseFilter(ProductFilterStockItems); }},
            {"Sorter på tekst", [&] { list->chooseFilter(ProductFilterAll); },
             [&] { list->GridTitleClick(list->model()->columnOf(QStringLiteral("producttext"))); }},
            {"Søk \"nummer 4711\"", [&] { list->chooseFilter(ProductFilterAll); },
             [&] { list->search(QStringLiteral("nummer 4711")); }},
            {"Søk \"Kabel\"", [&] { list->chooseFilter(ProductFilterAll); },
             [&] { list->search(QStringLiteral("Kabel")); }},
            {"Oppdater (F5) i \"Denne varegruppen\"",
             [&] {
                 list->chooseFilter(ProductFilterAll);
                 m->ProductTable->first();
                 list->chooseFilter(ProductFilterThisGroup);
             },
             [&] { list->OppdaterClick(); }},
    };
    std::printf("\nListehandlinger, til første maling: %-7s %9s %9s %9s  %s\n", "", "vindu ms",
                "LIMIT ms", "+ ms", "telling etter maling; lesinger før maling");
    for (const Action &a : actions) {
        QList<double> window, raw, count;
        ActionRun last;
        for (int i = 0; i < repeats; ++i) {
            a.before();
            QCoreApplication::processEvents();
            last = runAction(list, watch, a.act);
            window << last.toPaint;
            count << last.countAfter;
            const QString filter = m->ProductTable->filterSql();
            const QString order = m->ProductTable->orderFields();
            QString sql = QStringLiteral("SELECT * FROM `product`");
            if (!filter.isEmpty())
                sql += QStringLiteral(" WHERE (") + filter + QLatin1Char(')');
            sql += QStringLiteral(" ORDER BY ") + (order.isEmpty() ? QStringLiteral("id") : order) +
                    QStringLiteral(" LIMIT %1").arg(qMax(1, last.fetched));
            raw << ms([&] { rawRead(db, sql); });
        }
        const double w = Bench::median(window);
        const double r = Bench::median(raw);
        std::printf("%-52s %9.1f %9.1f %9.1f  telling %.1f ms etter, før maling %lld SELECT "
                    "og %lld forberedte, %d rader\n",
                    a.name, w, r, w - r, Bench::median(count), last.selectsBeforePaint,
                    last.preparedBeforePaint, last.fetched);
        // The next action starts from the list's own order.
        m->ProductTable->setOrderFields(QStringLiteral("productcode"));
        std::fflush(stdout);
    }
    list->chooseFilter(ProductFilterAll);
    m->ProductTable->setOrderFields(QStringLiteral("productcode"));
}

// One filter: its first rows and all its rows in the window, each beside the raw read.
void measureFilter(const QSqlDatabase &db, TProductListForm *list, const char *name,
                   const std::function<void()> &apply)
{
    QList<double> first, firstRaw, all, allRaw;
    int rows = 0;
    int fetched = 0;
    for (int i = 0; i < repeats; ++i) {
        list->chooseFilter(ProductFilterAll);
        first << ms([&] {
            apply();
            // The grid painted with its first rows; the count follows in the event loop.
            list->Grid->viewport()->repaint();
        });
        QCoreApplication::processEvents();
        fetched = DatabaseModule->ProductTable->fetchedCount();
        const QString filter = DatabaseModule->ProductTable->filterSql();
        firstRaw << ms([&] { rawRead(db, statement(filter, 200)); });
        all << ms([&] { scrollToEnd(list); });
        all.last() += first.last();
        allRaw << ms([&] { rows = rawRead(db, statement(filter)); });
    }
    const QByteArray a = QByteArray(name) + ": første rader";
    row(a.constData(), Bench::median(first), Bench::median(firstRaw),
        QStringLiteral("%1 rader hentet").arg(fetched));
    const QByteArray b = QByteArray(name) + ": alle rader";
    row(b.constData(), Bench::median(all), Bench::median(allRaw),
        QStringLiteral("%1 rader").arg(rows));
}

int measure(const QSqlDatabase &db, bool actionsOnly)
{
    ResetDataUnitState();
    CurrentUserId = 1;
    CurrentGroupId = 147;
    IsAdministrator = true;
    ConnectionState = 1;
    TDatabaseModule module(db);
    DatabaseModule = &module;
    for (const TDatabaseModule::LookupStep &step : module.LogonLookupSteps())
        step.query->open();

    QElapsedTimer shown;
    shown.start();
    ShowProductList();
    QCoreApplication::processEvents();
    TProductListForm *list = ProductListForm;
    row("\"Vareregister\" vist (Populære produkt)", shown.nsecsElapsed() / 1e6,
        ms([&] { rawRead(db, statement(module.ProductTable->filterSql(), 200)); }),
        QStringLiteral("%1 rader hentet").arg(module.ProductTable->fetchedCount()));

    if (actionsOnly) {
        measureActions(db, list);
        delete ProductListForm;
        DatabaseModule = nullptr;
        return 0;
    }
    const qint64 beforeList = residentBytes();
    list->chooseFilter(ProductFilterAll);
    scrollToEnd(list);
    const qint64 listBytes = residentBytes() - beforeList;
    // The window's rows stay held, so the raw values take memory of their own.
    qint64 rawBytes = 0;
    {
        QList<QVariant> kept;
        const qint64 before = residentBytes();
        rawRead(db, statement(QString()), &kept);
        rawBytes = residentBytes() - before;
    }

    measureActions(db, list);

    std::printf("\n%-44s %9s %9s\n", "", "vindu ms", "rå ms");
    measureFilter(db, list, "Alle", [&] { list->chooseFilter(ProductFilterAll); });
    measureFilter(db, list, "Populære produkt", [&] { list->chooseFilter(ProductFilterPopular); });
    measureFilter(db, list, "Varenummer 10000 - 20000",
                  [&] { list->search(QStringLiteral("10000 - 20000")); });
    measureFilter(db, list, "Tekst \"nummer 4711\" (få)",
                  [&] { list->search(QStringLiteral("nummer 4711")); });
    measureFilter(db, list, "Tekst \"Kabel\" (halvparten)",
                  [&] { list->search(QStringLiteral("Kabel")); });

    list->chooseFilter(ProductFilterAll);
    QList<double> find, findRaw;
    const QString code = QStringLiteral("99990");
    for (int i = 0; i < repeats; ++i) {
        list->chooseFilter(ProductFilterAll);
        find << ms([&] {
            list->GotoEdit->setText(code);
            list->GotoEditChange(code);
            QCoreApplication::processEvents();
        });
        findRaw << ms([&] { rawRead(db, statement(QString())); });
    }
    row("Hurtigsøk \"99990\" i alle varer", Bench::median(find), Bench::median(findRaw),
        module.ProductTable->fieldByName(QStringLiteral("productcode")).asString());

    std::printf("\nMinne (vekst i resident sett): vindu %.1f MB, rå %.1f MB, forhold %.2f\n",
                listBytes / 1048576.0, rawBytes / 1048576.0,
                rawBytes > 0 ? double(listBytes) / double(rawBytes) : 0.0);
    delete ProductListForm;
    DatabaseModule = nullptr;
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    Bench::preferOffscreen();
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    const int products = args.size() > 1 ? args[1].toInt() : 100000;
    // "handlinger": only the list actions (a large register is not read whole then).
    const bool actionsOnly = args.size() > 2 && args[2] == QLatin1String("handlinger");

    QTemporaryDir home;
    Bench::useSettingsHome(home.path());

    return Bench::runOnFilledBusiness(
            [&](QSqlDatabase &db) { return fill(db, products); },
            [&](QSqlDatabase &db, double fillSeconds) {
                std::printf("%d varer, 5000 firmaer, fylt på %.1f s; median av %d kjøringer\n\n",
                            products, fillSeconds, repeats);
                return measure(db, actionsOnly);
            });
}
