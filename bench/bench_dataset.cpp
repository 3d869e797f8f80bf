// The dataset layer against a plain QSqlQuery on a wide product-like table (100 000 rows of
// 61 columns): open, first rows in a grid, scrolling to the end, locate, refresh, a filter;
// with the resident memory. Each measurement runs in a fresh process of its own (so memory
// and allocator state of one do not colour the next), three times; the median is printed.
// Starts a private MariaDB (scripts/dbserver.sh) unless BV_BENCH_DB_SOCKET names one; the
// table is filled through MariaDB's sequence engine.
//
//   bench_dataset [rows]

#include "BenchServer.h"
#include "BenchSupport.h"
#include "platform/DataSource.h"
#include "platform/Dataset.h"
#include "platform/DatasetModel.h"
#include "platform/DbConnection.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>

#include <algorithm>
#include <cstdio>

using Bench::exec;

namespace {

// Each phase runs this many times, each time in a fresh child process, and main prints the median
// of those runs.
const int repeats = 3;
// Both raw reads use this statement. Ordering by productcode makes their rows arrive in the same
// order as the dataset's, which sets its order fields to that column.
const QString selectSql = QStringLiteral("SELECT * FROM `product` ORDER BY productcode");

// About 60 columns of the kinds the product table has.
bool makeTable(const QSqlDatabase &db, int rows)
{
    // id is filled by AUTO_INCREMENT, so it appears in defs but not in cols. productcode is
    // therefore column 1 of every SELECT *, and measureRawToRow relies on that.
    QStringList defs {QStringLiteral("`id` INT AUTO_INCREMENT PRIMARY KEY")};
    QStringList cols;
    QStringList values;
    // Each call adds one column in three lists that stay in step: its definition for CREATE TABLE,
    // its quoted name for the INSERT column list, and the SQL expression over seq that fills it.
    auto add = [&](const QString &name, const QString &type, const QString &value) {
        defs << QStringLiteral("`%1` %2").arg(name, type);
        cols << QStringLiteral("`%1`").arg(name);
        values << value;
    };
    // seq is the sequence table's number for the row, from 1 to rows. Padding it to seven digits
    // turns seq 42 into P0000042, so text order matches numeric order.
    add(QStringLiteral("productcode"), QStringLiteral("VARCHAR(30)"),
        QStringLiteral("CONCAT('P', LPAD(seq, 7, '0'))"));
    add(QStringLiteral("producttext"), QStringLiteral("VARCHAR(120)"),
        QStringLiteral("CONCAT('Vare nummer ', seq, ' med en beskrivende tekst')"));
    add(QStringLiteral("created"), QStringLiteral("VARCHAR(10)"), QStringLiteral("'2015.03.12'"));
    add(QStringLiteral("updated"),
        QStringLiteral("TIMESTAMP NOT NULL DEFAULT CURRENT_TIMESTAMP ON UPDATE CURRENT_TIMESTAMP"),
        QStringLiteral("'2015-03-12 08:00:00' + INTERVAL seq SECOND"));
    // Ten text columns, 28 to 100 characters wide. For i=3 the column is VARCHAR(44) and holds
    // 'T3-' followed by seq modulo 291, so the values repeat across rows.
    for (int i = 1; i <= 10; ++i)
        add(QStringLiteral("text%1").arg(i), QStringLiteral("VARCHAR(%1)").arg(20 + i * 8),
            QStringLiteral("CONCAT('T%1-', seq % %2)").arg(i).arg(97 * i));
    // arg(i + 1) replaces both %1 markers. memo1 is therefore NULL on every even seq and memo5 on
    // every sixth, which gives the reads a mix of NULLs and long text.
    for (int i = 1; i <= 5; ++i)
        add(QStringLiteral("memo%1").arg(i), QStringLiteral("TEXT"),
            QStringLiteral("IF(seq % %1 = 0, NULL, CONCAT('Notat om varen ', seq, "
                           "' som går over flere ord i feltet %1'))")
                    .arg(i + 1));
    // Twelve decimals, eight doubles and fourteen integers follow, so every numeric kind the reads
    // convert is present.
    for (int i = 1; i <= 12; ++i)
        add(QStringLiteral("amount%1").arg(i), QStringLiteral("DECIMAL(15,2)"),
            QStringLiteral("(seq % %1) * 1.25").arg(1000 + i));
    for (int i = 1; i <= 8; ++i)
        add(QStringLiteral("factor%1").arg(i), QStringLiteral("DOUBLE"),
            QStringLiteral("seq / %1").arg(i + 6));
    for (int i = 1; i <= 14; ++i)
        add(QStringLiteral("number%1").arg(i), QStringLiteral("INT"),
            QStringLiteral("seq % %1").arg(10 + i * 3));
    // time5 always holds the zero datetime, which the NOT NULL default also accepts. time1 to
    // time4 step by minutes within 3000·i.
    for (int i = 1; i <= 5; ++i)
        add(QStringLiteral("time%1").arg(i),
            QStringLiteral("DATETIME NOT NULL DEFAULT '0000-00-00 00:00:00'"),
            i == 5 ? QStringLiteral("'0000-00-00 00:00:00'")
                   : QStringLiteral("'2015-01-01 00:00:00' + INTERVAL (seq % %1) MINUTE")
                             .arg(3000 * i));
    add(QStringLiteral("startdate"), QStringLiteral("DATE"),
        QStringLiteral("'2015-01-01' + INTERVAL (seq % 900) DAY"));
    add(QStringLiteral("price"), QStringLiteral("DECIMAL(15,2)"),
        QStringLiteral("(seq % 1000) + 0.5"));

    // id plus the sixty columns added above gives the 61 columns that main prints.
    if (!exec(db,
              QStringLiteral("CREATE TABLE `product` (%1) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4")
                      .arg(defs.join(QStringLiteral(", ")))))
        return false;
    // One INSERT ... SELECT over seq_1_to_<rows> builds every row inside the server, with no
    // client round trip per row. With rows 100000 the ids and codes run from 1 to 100000.
    return exec(db,
                QStringLiteral("INSERT INTO `product` (%1) SELECT %2 FROM seq_1_to_%3")
                        .arg(cols.join(QLatin1Char(',')), values.join(QLatin1Char(',')))
                        .arg(rows));
}

// ---- the measurements, one per child process -----------------------------------------------
// Each prints lines "name<TAB>milliseconds<TAB>resident MB<TAB>peak resident MB<TAB>note".

void report(const char *name, double ms, const QString &note = QString())
{
    // The parent splits this line on tabs and skips lines with fewer than five fields, so a note
    // must contain no tab or newline. An empty note still yields five fields because of the
    // trailing tab. Memory is read when the report is printed: VmRSS is what the process holds
    // after the step, VmHWM the most it has held so far.
    std::printf("%s\t%.1f\t%.1f\t%.1f\t%s\n", name, ms, Bench::statusMb("VmRSS:"),
                Bench::statusMb("VmHWM:"), qPrintable(note));
}

// Reads the whole ordered table with no dataset involved; this is the denominator of the grid
// ratio in main.
int measureRaw(const QSqlDatabase &db)
{
    QElapsedTimer t;
    t.start();
    QSqlQuery q(db);
    q.setForwardOnly(true);
    q.exec(selectSql);
    // This is the time up to the end of exec alone. The forward-only loop below reads the rows,
    // and the note shows this part beside the total.
    const double execMs = t.nsecsElapsed() / 1e6;
    const int n = q.record().count();
    int count = 0;
    qint64 notNull = 0;
    // Every value is fetched and tested for NULL, so each column of each row is converted. The
    // non-NULL count in the note shows that the loop really ran.
    while (q.next()) {
        for (int c = 0; c < n; ++c)
            notNull += q.value(c).isNull() ? 0 : 1;
        ++count;
    }
    report("raw QSqlQuery: every value of every row", t.nsecsElapsed() / 1e6,
           QStringLiteral("%1 rader, %2 verdier; spørringen alene %3 ms")
                   .arg(count)
                   .arg(notNull)
                   .arg(execMs, 0, 'f', 0));
    return 0;
}

// The raw anchor of the first screen: the same statement limited to its first 200 rows (the
// statement without a limit gives its first row only after the whole result has come).
int measureRawFirst(const QSqlDatabase &db)
{
    QElapsedTimer t;
    t.start();
    QSqlQuery q(db);
    q.setForwardOnly(true);
    q.exec(selectSql + QStringLiteral(" LIMIT 200"));
    const int n = q.record().count();
    int count = 0;
    qint64 notNull = 0;
    while (q.next()) {
        for (int c = 0; c < n; ++c)
            notNull += q.value(c).isNull() ? 0 : 1;
        ++count;
    }
    report("raw QSqlQuery: first 200 rows (LIMIT 200)", t.nsecsElapsed() / 1e6,
           QStringLiteral("%1 rader").arg(count));
    return 0;
}

// The product code of the row ten rows before the last.
QString nearEndCode(const QSqlDatabase &db)
{
    // Relies on the product codes following seq with no gaps.
    QSqlQuery q(db);
    q.exec(QStringLiteral("SELECT COUNT(*) FROM product"));
    q.next();
    // The row count minus ten, padded to seven digits. With 100 000 rows this gives P0099990, the
    // row with seq 99990, ten rows before P0100000.
    return QStringLiteral("P%1").arg(q.value(0).toInt() - 10, 7, 10, QLatin1Char('0'));
}

// The raw anchor of a refresh near the end: every value of every row up to that row.
int measureRawToRow(const QSqlDatabase &db)
{
    const QString code = nearEndCode(db);
    QElapsedTimer t;
    t.start();
    QSqlQuery q(db);
    q.setForwardOnly(true);
    q.exec(selectSql);
    const int n = q.record().count();
    int count = 0;
    qint64 notNull = 0;
    while (q.next()) {
        for (int c = 0; c < n; ++c)
            notNull += q.value(c).isNull() ? 0 : 1;
        ++count;
        // The loop stops on the row with that code, so count is the row's 1-based position: 99990
        // with 100 000 rows.
        if (q.value(1).toString() == code)
            break;
    }
    report("raw QSqlQuery: to a row near the end", t.nsecsElapsed() / 1e6,
           QStringLiteral("rad %1").arg(count));
    return 0;
}

// Stands in for one screen of a grid by reading the text of every cell in up to 30 rows from
// firstRow.
qint64 paintScreen(DatasetModel &model, int firstRow)
{
    qint64 chars = 0;
    // The upper bound is clamped to rowCount, so fewer rows are read when the model holds fewer
    // than firstRow + 30. The returned text length lets the caller check that cells actually
    // produced data.
    for (int row = firstRow; row < qMin(firstRow + 30, model.rowCount()); ++row) {
        for (int c = 0; c < model.columnCount(); ++c)
            chars += model.data(model.index(row, c)).toString().size();
    }
    return chars;
}

int measureGrid(const QSqlDatabase &db)
{
    // A table dataset with a DataSource and a DatasetModel attached, as a grid on a form would use
    // it.
    Dataset ds(Dataset::Kind::Table);
    ds.setDatabase(db);
    ds.setTableName(QStringLiteral("product"));
    ds.setOrderFields(QStringLiteral("productcode"));
    DataSource source(&ds);
    DatasetModel model(&ds);
    // The timer starts before open, so the first figure covers opening plus showing the first 30
    // rows.
    QElapsedTimer t;
    t.start();
    ds.open();
    qint64 chars = paintScreen(model, 0);
    report("Dataset+model: open, first 30 rows shown", t.nsecsElapsed() / 1e6,
           QStringLiteral("%1 rader hentet").arg(ds.fetchedCount()));
    // fetchMore is called until canFetchMore reports false, which loads every row through the
    // model. The timer is not restarted, so the second figure is the total time from open.
    while (model.canFetchMore(QModelIndex()))
        model.fetchMore(QModelIndex());
    chars += paintScreen(model, model.rowCount() - 30);
    report("Dataset+model: scrolled to the end (total)", t.nsecsElapsed() / 1e6,
           QStringLiteral("%1 rader").arg(model.rowCount()));
    // The child exits with 1 if no cell text was read, and the parent then prints the child's
    // stderr.
    return chars > 0 ? 0 : 1;
}

int measureOperations(const QSqlDatabase &db)
{
    Dataset ds(Dataset::Kind::Table);
    ds.setDatabase(db);
    ds.setTableName(QStringLiteral("product"));
    ds.setOrderFields(QStringLiteral("productcode"));
    DataSource source(&ds);
    DatasetModel model(&ds);
    // open and fetchAll run before the timer starts, so the walk, locate and refresh figures leave
    // out the loading.
    ds.open();
    ds.fetchAll();
    QElapsedTimer t;

    t.start();
    int walked = 0;
    ds.first();
    while (!ds.eof()) {
        ++walked;
        ds.next();
    }
    report("Dataset: first..eof over fetched rows", t.nsecsElapsed() / 1e6,
           QStringLiteral("%1 rader").arg(walked));

    t.restart();
    // The note gives the row number found, or "ikke funnet" if locate fails.
    const bool found = ds.locate(QStringLiteral("productcode"), QStringLiteral("p0099990"));
    report("Dataset: locate a row near the end", t.nsecsElapsed() / 1e6,
           found ? QStringLiteral("rad %1").arg(ds.recNo()) : QStringLiteral("ikke funnet"));

    t.restart();
    // Refreshes while the located row is current. The note shows which row is current afterwards
    // and how many rows the dataset then holds.
    ds.refresh();
    report("Dataset: refresh, keeping that row", t.nsecsElapsed() / 1e6,
           QStringLiteral("rad %1, %2 rader hentet").arg(ds.recNo()).arg(ds.fetchedCount()));

    t.restart();
    // Moving to the first row before this second refresh shows what a refresh costs when the
    // current row is at the start.
    ds.first();
    ds.refresh();
    report("Dataset: refresh on the first row", t.nsecsElapsed() / 1e6,
           QStringLiteral("%1 rader hentet").arg(ds.fetchedCount()));

    t.restart();
    // The first filter figure times setting the filter and whatever rows it fetches. recordCount
    // is timed on its own as the "all rows" figure.
    ds.setFilterSql(QStringLiteral("price > 500"));
    report("Dataset: filter, first rows", t.nsecsElapsed() / 1e6,
           QStringLiteral("%1 rader hentet").arg(ds.fetchedCount()));
    t.restart();
    const int filtered = ds.recordCount();
    report("Dataset: filter, all rows", t.nsecsElapsed() / 1e6,
           QStringLiteral("%1 rader").arg(filtered));
    return 0;
}

// A list that shows its first screen and is refreshed: what it holds afterwards.
int measureRefreshShown(const QSqlDatabase &db)
{
    // Read before any dataset exists, so the note sets the starting memory beside the VmRSS
    // reported after the refresh.
    const double startMb = Bench::statusMb("VmRSS:");
    Dataset ds(Dataset::Kind::Table);
    ds.setDatabase(db);
    ds.setTableName(QStringLiteral("product"));
    ds.setOrderFields(QStringLiteral("productcode"));
    DataSource source(&ds);
    DatasetModel model(&ds);
    ds.open();
    qint64 chars = paintScreen(model, 0);
    QElapsedTimer t;
    // Only the refresh and repainting the first screen are timed; open and the first paint come
    // before the timer starts.
    t.start();
    ds.refresh();
    chars += paintScreen(model, 0);
    report("Dataset: refresh showing the first rows", t.nsecsElapsed() / 1e6,
           QStringLiteral("%1 rader holdt; %2 MB ved start")
                   .arg(ds.fetchedCount())
                   .arg(startMb, 0, 'f', 1));
    return chars > 0 ? 0 : 1;
}

// A refresh that keeps a row near the end current (it reads every row up to it again).
int measureRefreshNearEnd(const QSqlDatabase &db)
{
    Dataset ds(Dataset::Kind::Table);
    ds.setDatabase(db);
    ds.setTableName(QStringLiteral("product"));
    ds.setOrderFields(QStringLiteral("productcode"));
    DataSource source(&ds);
    DatasetModel model(&ds);
    ds.open();
    const QString code = nearEndCode(db);
    // The row near the end is located before the timer starts, so the figure is the refresh alone.
    ds.locate(QStringLiteral("productcode"), code);
    QElapsedTimer t;
    t.start();
    ds.refresh();
    // The note gives the current row number and its code after the refresh, so you can check that
    // the same row stayed current.
    report("Dataset: refresh keeping a row near the end", t.nsecsElapsed() / 1e6,
           QStringLiteral("rad %1 (%2)")
                   .arg(ds.recNo())
                   .arg(ds.fieldByName(QStringLiteral("productcode")).asString()));
    return 0;
}

// Child mode: connects through the parent's socket as root to the named database, under the
// connection name "bench", then fetches that connection back by name.
int runChild(const QString &phase, const QString &socket, const QString &database)
{
    DbConnection::Settings settings;
    settings.server = socket;
    settings.user = QStringLiteral("root");
    settings.database = database;
    const Result r = DbConnection::open(QStringLiteral("bench"), settings);
    // If the connection fails, the message goes to stderr and the child exits with 1, which makes
    // the parent print that stderr.
    if (!r) {
        std::fprintf(stderr, "%s\n", qPrintable(r.message()));
        return 1;
    }
    const QSqlDatabase db = QSqlDatabase::database(QStringLiteral("bench"));
    // A "start" line at 0 ms records memory after connecting but before any measurement. The
    // parent stores it per phase to subtract later.
    report("start", 0);
    if (phase == QLatin1String("raw"))
        return measureRaw(db);
    if (phase == QLatin1String("grid"))
        return measureGrid(db);
    if (phase == QLatin1String("rawfirst"))
        return measureRawFirst(db);
    if (phase == QLatin1String("rawrow"))
        return measureRawToRow(db);
    if (phase == QLatin1String("shown"))
        return measureRefreshShown(db);
    if (phase == QLatin1String("nearend"))
        return measureRefreshNearEnd(db);
    // Any phase not matched above, including "ops", runs measureOperations.
    return measureOperations(db);
}

// The bytes of every value as text, as the server sends the rows: the raw row data.
double rawDataMb(const QSqlDatabase &db)
{
    // Builds SUM(COALESCE(LENGTH(`col`),0)+...) over every column of the table. LENGTH counts
    // bytes of each value as text, and NULL counts as zero.
    QStringList lengths;
    const QSqlRecord record = db.record(QStringLiteral("product"));
    for (int c = 0; c < record.count(); ++c)
        lengths << QStringLiteral("COALESCE(LENGTH(`%1`),0)").arg(record.fieldName(c));
    QSqlQuery q(db);
    // If the query fails or returns no row, the result is 0, and main then skips the line that
    // divides by it.
    if (!q.exec(QStringLiteral("SELECT SUM(%1) FROM product")
                        .arg(lengths.join(QLatin1Char('+')))) ||
        !q.next())
        return 0;
    return q.value(0).toDouble() / (1024.0 * 1024.0);
}

// Holds one named result line. The lists gain one value per round, so medians are taken across
// rounds; note keeps only the latest text.
struct Figure
{
    QList<double> ms;
    QList<double> mb;
    QList<double> peak;
    QString note;
};

} // namespace

int main(int argc, char **argv)
{
    // The same executable serves as both the parent and each child.
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    // The child mode needs --child followed by phase, socket and database. With fewer arguments
    // the program runs as the parent.
    if (args.size() >= 5 && args[1] == QLatin1String("--child"))
        return runChild(args[2], args[3], args[4]);

    // The optional first argument sets the row count, 100 000 by default.
    const int rows = args.size() > 1 ? args[1].toInt() : 100000;
    int rc = 0;
    {
        // The server object is scoped to this block, so it ends before main returns rc.
        Bench::Server server;
        if (!server.open())
            return 1;
        const QString socket = server.socket();
        const QString dbName = server.database();
        QSqlDatabase db = server.db();
        // The printed fill time runs from here through makeTable.
        QElapsedTimer t;
        t.start();
        if (!makeTable(db, rows)) {
            rc = 1;
        } else {
            std::printf("%d rader, %d kolonner, fylt på %.1f s; median av %d kjøringer, hver i "
                        "en egen prosess\n",
                        rows, db.record(QStringLiteral("product")).count(), t.elapsed() / 1000.0,
                        repeats);
            const double rawData = rawDataMb(db);
            std::printf("Radenes rådata (verdiene som tekst, slik tjeneren sender dem): %.1f "
                        "MB\n\n",
                        rawData);
            QStringList order;
            QMap<QString, Figure> figures;
            // Each round runs all seven phases in turn, so the repeats of one phase are spread
            // across rounds rather than run back to back.
            for (int round = 0; round < repeats; ++round) {
                for (const char *phase :
                     {"raw", "grid", "ops", "rawfirst", "rawrow", "shown", "nearend"}) {
                    QProcess child;
                    // The child is given only the socket and database name and opens its own
                    // connection, so none of the parent's connection state is shared.
                    child.start(app.applicationFilePath(),
                                {QStringLiteral("--child"), QString::fromLatin1(phase), socket,
                                 dbName});
                    // Waits with no time limit, then reads the child's whole stdout at once.
                    child.waitForFinished(-1);
                    const QStringList lines =
                            QString::fromUtf8(child.readAllStandardOutput()).split('\n');
                    for (const QString &line : lines) {
                        const QStringList parts = line.split(QLatin1Char('\t'));
                        // Skips lines with fewer than five fields, such as the empty piece left
                        // after the final newline.
                        if (parts.size() < 5)
                            continue;
                        // Start lines are stored under "start <phase>" with only their memory
                        // value.
                        if (parts[0] == QLatin1String("start")) {
                            figures[QStringLiteral("start ") + QLatin1String(phase)].mb
                                    << parts[2].toDouble();
                            continue;
                        }
                        // order keeps names in the order they first appear, so the table follows
                        // the order in which the first round's children printed them.
                        if (!order.contains(parts[0]))
                            order << parts[0];
                        Figure &f = figures[parts[0]];
                        f.ms << parts[1].toDouble();
                        f.mb << parts[2].toDouble();
                        f.peak << parts[3].toDouble();
                        f.note = parts[4];
                    }
                    // The child's stderr is shown only when it exits with nonzero; any lines it
                    // printed have already been recorded.
                    if (child.exitCode() != 0)
                        std::fprintf(stderr, "%s", child.readAllStandardError().constData());
                }
            }
            // Takes a sorted copy and returns the middle value for an odd count or the upper
            // middle for an even count; an empty list gives 0. For example, 30.1, 9.5 and 12.0
            // give 12.0.
            auto median = [](QList<double> v) {
                std::sort(v.begin(), v.end());
                return v.isEmpty() ? 0.0 : v[v.size() / 2];
            };
            std::printf("%-44s %9s %8s %8s  %s\n", "", "ms", "VmRSS", "VmHWM", "(MB)");
            for (const QString &name : std::as_const(order)) {
                const Figure &f = figures[name];
                std::printf("%-44s %9.1f %8.1f %8.1f  %s\n", qPrintable(name), median(f.ms),
                            median(f.mb), median(f.peak), qPrintable(f.note));
            }
            // order[0] is the first named line, which comes from the raw child in the first round.
            // If it is missing, figures.value returns an empty Figure, the median is 0 and the
            // ratio is skipped.
            const double raw = median(figures.value(order.value(0)).ms);
            const double all =
                    median(figures.value(QStringLiteral("Dataset+model: scrolled to the end "
                                                        "(total)"))
                                   .ms);
            // For example, 900 ms for the grid against 600 ms raw prints 1.50.
            if (raw > 0)
                std::printf("\nAlle rader i rutenettet: %.2f x rå henting (mål: høyst 1.5)\n",
                            all / raw);
            // Looking up a missing name gives an empty Figure, whose median is 0.
            auto figure = [&](const char *name) { return figures.value(QLatin1String(name)); };
            const double first = median(figure("Dataset+model: open, first 30 rows shown").ms);
            const double rawFirst = median(figure("raw QSqlQuery: first 200 rows (LIMIT 200)").ms);
            // This is a difference rather than a ratio: the grid's open-and-first-screen time
            // minus the raw LIMIT 200 read.
            std::printf("Første skjermbilde: %.1f ms mer enn rå LIMIT 200 (mål: høyst 50)\n",
                        first - rawFirst);
            const double peak = median(figure("Dataset+model: scrolled to the end (total)").peak);
            const double rawPeak = median(figure("raw QSqlQuery: every value of every row").peak);
            if (rawPeak > 0)
                std::printf("Største minnebruk, alle rader: %.2f x rå (mål: høyst 2)\n",
                            peak / rawPeak);
            const double gridStart = median(figures.value(QStringLiteral("start grid")).mb);
            const double rawStart = median(figures.value(QStringLiteral("start raw")).mb);
            // Each side subtracts its own phase's start memory. For example, a grid peak of 400
            // MB, a start of 60 MB and 200 MB of raw data print 340 MB and 1.70.
            if (rawData > 0 && rawPeak > rawStart)
                std::printf("Minne for alle rader utover start: datasettet %.1f MB, rå QSqlQuery "
                            "%.1f MB; datasettet %.2f x radenes rådata (mål: høyst 2)\n",
                            peak - gridStart, rawPeak - rawStart, (peak - gridStart) / rawData);
            // The refresh near the end is compared with a raw read that stops at the same row.
            const double nearEnd = median(figure("Dataset: refresh keeping a row near the end").ms);
            const double rawRow = median(figure("raw QSqlQuery: to a row near the end").ms);
            if (rawRow > 0)
                std::printf("Oppfrisking nær slutten: %.2f x rå henting til raden (mål: høyst "
                            "1.5)\n",
                            nearEnd / rawRow);
        }
    }
    return rc;
}
