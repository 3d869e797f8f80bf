// The document archive on a large archive: the list's "Siste 20", "Alle", one order's
// documents and the whole-word search beside a raw QSqlQuery reading the same rows; then
// files stored by the import beside raw bound INSERTs, and one large file stored and
// exported beside the client library's plain INSERT and SELECT, with the growth of the
// process's peak memory in each step. Every figure is the median of three runs.
// Starts a private MariaDB (scripts/dbserver.sh) unless BV_BENCH_DB_SOCKET names one.
//
//   bench_documents [documents] [files] [large file MB]

#include "BenchServer.h"
#include "BenchSupport.h"
#include "core/DataUnit.h"
#include "core/LogonState.h"
#include "core/SettingsStore.h"
#include "documents/DocumentData.h"
#include "platform/Dataset.h"

#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QRandomGenerator>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>

#include <mysql.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

using Bench::exec;

namespace {

// This count sets the runs behind every figure, the import loop and the large-file loop; most() in
// the large-file part needs it to be at least 1.
const int repeats = 3;

// With 100 000 documents, orderid = seq % 5000 + 1 gives each order 20 rows (order 42 gets seq 41,
// 5041, and so on). The subject is "Sikringsskap" when seq % 5 == 2, which is a fifth of the rows.
bool fill(const QSqlDatabase &db, int documents)
{
    // Because of &&, the document fill runs only if the user row was inserted first. User 1 with
    // initials HS matches the login state that measure sets.
    return exec(db,
                QStringLiteral("INSERT INTO users (id, username, realname, initials) VALUES "
                               "(1,'hakon','Håkon Sæther','HS')")) &&
            exec(db,
                 QStringLiteral(
                         "INSERT INTO document (user, usergroup, rwx_group, rwx_all, subject, "
                         "category, document_created, document_name, document_path, "
                         "document_type, object_tag, orderid, dataincluded, regnumber) "
                         "SELECT 1, 147, 7, 0, CONCAT(ELT(seq % 5 + 1, 'Tilbud', 'Faktura', "
                         "'Sikringsskap', 'Befaring', 'Tegning'), ' nr. ', seq), "
                         "ELT(seq % 3 + 1, 'Autodokument', 'Sertifikat', 'Notat'), "
                         "'2016-01-01' + INTERVAL (seq % 3600) DAY, CONCAT('fil', seq, '.pdf'), "
                         "'', ELT(seq % 4 + 1, 1, 3, 4, 9), 1536, seq % 5000 + 1, 0, seq % 50 "
                         "FROM seq_1_to_%1")
                         .arg(documents));
}

// Prints each figure with a 52-character name column, as the median of repeats runs.
void figure(const char *name, const std::function<QString()> &step)
{
    Bench::figure(name, 52, repeats, step);
}

// Reads the same fifteen columns the raw figures stand beside. The LEFT JOIN keeps documents with
// no matching user, whose initials are NULL. An empty where adds no WHERE clause, and order is
// appended as-is, so it can carry a LIMIT.
QString rawFetch(const QSqlDatabase &db, const QString &where, const QString &order)
{
    QSqlQuery q(db);
    q.setForwardOnly(true);
    q.exec(QStringLiteral("SELECT document.id,document.subject,document.category,"
                          "document.document_created,document.updated,document.document_name,"
                          "document.document_path,document.document_size,document.regnumber,"
                          "document.department,document.reference,document.object_tag,"
                          "document.rwx_group,document.rwx_all,users.initials FROM document LEFT "
                          "JOIN users ON document.user=users.id") +
           (where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + where) +
           QStringLiteral(" ORDER BY ") + order);
    int rows = 0;
    const int columns = q.record().count();
    while (q.next()) {
        for (int c = 0; c < columns; ++c)
            q.value(c);
        ++rows;
    }
    return QStringLiteral("%1 rader").arg(rows);
}

// Returns the number after key in /proc/self/status, in kB: a line "VmHWM:   123456 kB" gives
// 123456. It returns 0 if the file cannot be read or the key is absent.
long statusKb(const char *key)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : f.readAll().split('\n')) {
        if (line.startsWith(key))
            return line.mid(int(std::strlen(key))).trimmed().split(' ').value(0).toLong();
    }
    return 0;
}

// How much the process's peak memory rose above what it held while `step` ran, in MB: the
// kernel's high-water mark is reset first, so each step is measured by itself.
double peakGrowthMb(const std::function<void()> &step)
{
    // Writing 5 to clear_refs resets the kernel's peak-RSS mark to the current RSS. If the file
    // cannot be opened, VmHWM keeps any earlier peak.
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
    clear.close();
    const long before = statusKb("VmRSS:");
    step();
    // For example, 100 000 kB before the step and a peak of 304 800 kB give 200 MB.
    return (statusKb("VmHWM:") - before) / 1024.0;
}

// The client library used plainly on a connection of its own (closed after, so the buffers
// it grew do not stay): one INSERT with the whole file bound, and one SELECT whose row is
// written to a file.
MYSQL *rawConnection(const QSqlDatabase &db)
{
    // The current database name is taken from the Qt connection so the new connection opens the
    // same schema.
    QSqlQuery current(db);
    const QByteArray database = current.exec(QStringLiteral("SELECT DATABASE()")) && current.next()
            ? current.value(0).toString().toUtf8()
            : QByteArray();
    MYSQL *h = mysql_init(nullptr);
    // Connects with no host and port 0, using the socket path cut from connectOptions: the text
    // after UNIX_SOCKET= up to the first semicolon.
    if (!mysql_real_connect(h, nullptr, db.userName().toUtf8().constData(),
                            db.password().toUtf8().constData(), database.constData(), 0,
                            db.connectOptions()
                                    .section(QStringLiteral("UNIX_SOCKET="), 1)
                                    .section(QLatin1Char(';'), 0, 0)
                                    .toUtf8()
                                    .constData(),
                            0)) {
        // On failure the handle is closed and null is returned, and measure then returns 1.
        std::fprintf(stderr, "Rå forbindelse: %s\n", mysql_error(h));
        mysql_close(h);
        return nullptr;
    }
    return h;
}

bool rawInsert(MYSQL *h, const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    // The whole file is held in memory and bound as a single LONG_BLOB parameter, so one execute
    // sends every byte.
    QByteArray bytes = f.readAll();
    MYSQL_STMT *stmt = mysql_stmt_init(h);
    const char sql[] = "INSERT INTO document (document_name, document_data) VALUES ('raa.bin',?)";
    // b.length points at this variable, which stays in scope through execute.
    unsigned long length = static_cast<unsigned long>(bytes.size());
    MYSQL_BIND b;
    std::memset(&b, 0, sizeof b);
    b.buffer_type = MYSQL_TYPE_LONG_BLOB;
    b.buffer = bytes.data();
    b.buffer_length = length;
    b.length = &length;
    // The && chain stops at the first failing call. sizeof sql - 1 leaves out the terminating NUL.
    const bool ok = mysql_stmt_prepare(stmt, sql, sizeof sql - 1) == 0 &&
            mysql_stmt_bind_param(stmt, &b) == 0 && mysql_stmt_execute(stmt) == 0;
    if (!ok)
        std::fprintf(stderr, "Rå INSERT: %s\n", mysql_stmt_error(stmt));
    // The statement is closed whether or not it succeeded. The caller reads the new id from the
    // handle afterwards.
    mysql_stmt_close(stmt);
    return ok;
}

bool rawSelect(MYSQL *h, int id, const QString &path)
{
    const QByteArray sql = "SELECT document_data FROM document WHERE id=" + QByteArray::number(id);
    if (mysql_real_query(h, sql.constData(), static_cast<unsigned long>(sql.size())) != 0)
        return false;
    // mysql_use_result streams the row from the server instead of reading the whole result into
    // client memory first, as mysql_store_result does.
    MYSQL_RES *result = mysql_use_result(h);
    bool ok = false;
    // A missing row or a NULL value leaves ok false.
    if (MYSQL_ROW row = mysql_fetch_row(result); row && row[0]) {
        QFile out(path);
        ok = out.open(QIODevice::WriteOnly) &&
                out.write(row[0], qint64(mysql_fetch_lengths(result)[0])) > 0;
        // With mysql_use_result, any remaining rows must be fetched before the result is freed.
        while (mysql_fetch_row(result)) { }
    }
    mysql_free_result(result);
    return ok;
}

// Compares sizes first, then 1 MiB blocks read from both files in step; equal sizes keep the block
// boundaries aligned.
bool sameBytes(const QString &a, const QString &b)
{
    QFile fa(a);
    QFile fb(b);
    if (!fa.open(QIODevice::ReadOnly) || !fb.open(QIODevice::ReadOnly) || fa.size() != fb.size())
        return false;
    while (!fa.atEnd()) {
        if (fa.read(1 << 20) != fb.read(1 << 20))
            return false;
    }
    return true;
}

int measure(const QSqlDatabase &db, int files, int largeMb)
{
    ResetDataUnitState();
    // User 1, group 147 and initials HS are the values the access condition below tests.
    CurrentUserId = 1;
    CurrentGroupId = 147;
    UserInitials = QStringLiteral("HS");
    IsAdministrator = true;
    ConnectionState = 1;
    TDatabaseModule module(db);
    DatabaseModule = &module;
    module.ApplyDocumentBlobMode();
    Dataset *ds = module.DocumentQuery;
    // Sets the global where and order, then reopens the query. With all it reports recordCount,
    // otherwise only the rows fetched so far.
    auto list = [&](const QString &where, const QString &order, bool all) {
        DocumentWhere = where;
        DocumentOrderBy = order;
        module.ReopenDocumentQuery();
        return all ? QStringLiteral("%1 rader").arg(ds->recordCount())
                   : QStringLiteral("%1 rader hentet").arg(ds->fetchedCount());
    };
    // Every filled document has user 1, so the first term alone admits every row and the raw reads
    // cover the whole table.
    const QString access = QStringLiteral("(document.user=1 OR (document.usergroup=147 AND "
                                          "document.rwx_group>3) OR document.rwx_all>3 OR "
                                          "document.persons LIKE '%HS%')");
    // Right after a bulk fill the server has not yet counted the table's rows by index (its
    // own recalculation follows within seconds): shown once as it is, then as it stands.
    figure("\"Siste 20\": før serveren har statistikk", [&] {
        return list(QString(), QStringLiteral("document_created DESC LIMIT 20"), false);
    });
    // Makes the server gather the table's statistics now rather than waiting for its own
    // recalculation.
    exec(db, QStringLiteral("ANALYZE TABLE document"));
    figure("\"Siste 20\": første rader", [&] {
        return list(QString(), QStringLiteral("document_created DESC LIMIT 20"), false);
    });
    figure("\"Siste 20\": rå QSqlQuery",
           [&] { return rawFetch(db, access, QStringLiteral("document_created DESC LIMIT 20")); });
    figure("\"Alle\": alle rader",
           [&] { return list(QString(), QStringLiteral("document_created DESC"), true); });
    figure("\"Alle\": rå QSqlQuery",
           [&] { return rawFetch(db, access, QStringLiteral("document_created DESC")); });
    figure("Én ordres dokumenter: alle rader", [&] {
        return list(QStringLiteral("document.orderid=42"), QStringLiteral("document_created DESC"),
                    true);
    });
    figure("Én ordres dokumenter: rå QSqlQuery", [&] {
        return rawFetch(db, access + QStringLiteral(" AND document.orderid=42"),
                        QStringLiteral("document_created DESC"));
    });
    // The search condition is built once. The list gets it alone, while the raw query adds the
    // access condition before it.
    const QString words = DocumentSearchWhere(QStringLiteral("Sikringsskap"), true);
    figure("Hele ord \"Sikringsskap\": alle rader",
           [&] { return list(words, QStringLiteral("document_created DESC"), true); });
    figure("Hele ord: rå MATCH ... AGAINST", [&] {
        return rawFetch(db, access + QStringLiteral(" AND ") + words,
                        QStringLiteral("document_created DESC"));
    });

    // Files through the import, beside raw bound INSERTs of the same bytes.
    QTemporaryDir dir;
    QStringList paths;
    qint64 bytes = 0;
    // The fixed seed gives the same file sizes on every program run: 64 KiB up to just under 1
    // MiB, about 530 MB for 1000 files.
    QRandomGenerator random(37);
    for (int i = 0; i < files; ++i) {
        const int size = 64 * 1024 + int(random.bounded(960 * 1024));
        QByteArray data(size, Qt::Uninitialized);
        // One byte in each 4096 is set from the generator.
        for (int j = 0; j < size; j += 4096)
            data[j] = char(random.bounded(256));
        const QString path = dir.filePath(QStringLiteral("fil%1.bin").arg(i));
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(data);
        paths << path;
        bytes += size;
    }
    RegWriteBool(QStringLiteral("AutoDocumentInsertData"), true);
    QList<double> importRuns;
    QList<double> rawRuns;
    int stored = 0;
    for (int run = 0; run < repeats; ++run) {
        // Other names each run: the import takes no file it already has.
        QStringList named;
        for (int i = 0; i < files; ++i) {
            // Files are renamed to r<run>_fil<i>.bin and paths is updated, so both loops and the
            // next rename use the new names.
            const QString renamed = dir.filePath(QStringLiteral("r%1_fil%2.bin").arg(run).arg(i));
            QFile::rename(paths[i], renamed);
            paths[i] = renamed;
        }
        QElapsedTimer t;
        t.start();
        // stored is reset on each run, so the printed count is the last run's.
        stored = 0;
        for (const QString &path : paths) {
            const QFileInfo info(path);
            stored += ImportDocumentFile(path, info.fileName(), info.size(), info.lastModified());
        }
        importRuns << t.elapsed();
        t.restart();
        for (const QString &path : paths) {
            QFile f(path);
            f.open(QIODevice::ReadOnly);
            QSqlQuery q(db);
            // Prepared once per file, binding the name and all of the file's bytes.
            q.prepare(QStringLiteral(
                    "INSERT INTO document (document_name, document_data) VALUES (?,?)"));
            q.addBindValue(QFileInfo(path).fileName());
            q.addBindValue(f.readAll());
            q.exec();
        }
        rawRuns << t.elapsed();
    }
    // For example, 4200 ms for the import against 3000 ms raw prints a ratio of 1.40.
    const double importMs = Bench::median(importRuns);
    const double rawMs = Bench::median(rawRuns);
    std::printf("%-52s %9.0f  %d filer, %.0f MB\n", "Import av filer", importMs, stored,
                bytes / 1048576.0);
    std::printf("%-52s %9.0f  forhold %.2f\n", "Rå bundne INSERT, samme filer", rawMs,
                importMs / rawMs);

    // A large-file size of 0 or less skips this part.
    if (largeMb > 0) {
        const QString path = dir.filePath(QStringLiteral("stor.bin"));
        {
            // The file is written in 1 MiB blocks with every 512th byte from the generator. The
            // inner scope closes it before it is read.
            QFile f(path);
            f.open(QIODevice::WriteOnly);
            QByteArray block(1024 * 1024, Qt::Uninitialized);
            for (int i = 0; i < largeMb; ++i) {
                for (int j = 0; j < block.size(); j += 512)
                    block[j] = char(random.bounded(256));
                f.write(block);
            }
        }
        const QString out = dir.filePath(QStringLiteral("ut.bin"));
        const QString rawOut = dir.filePath(QStringLiteral("raa.bin"));
        QList<double> storeMs, exportMs, rawInsertMs, rawSelectMs;
        QList<double> storeMb, exportMb, rawInsertMb, rawSelectMb;
        // Each flag is combined with &&, so a single failed run shows in the output.
        bool ok = true;
        bool rawOk = true;
        bool same = true;
        for (int run = 0; run < repeats; ++run) {
            QElapsedTimer t;
            int id = 0;
            storeMb << peakGrowthMb([&] {
                t.start();
                DocumentWhere.clear();
                // Ordering by id DESC LIMIT 1 reopens the query with at most one row, so the
                // timing covers the new row rather than a list.
                DocumentOrderBy = QStringLiteral("id DESC LIMIT 1");
                module.ReopenDocumentQuery();
                ds->insert();
                ok = FillDocumentFromFile(path, true, false) && ok;
                storeMs << t.elapsed();
            });
            // The id is taken from the dataset's current record after storing, outside the
            // measured step.
            id = ds->fieldByName(QStringLiteral("id")).asInteger();
            exportMb << peakGrowthMb([&] {
                t.start();
                ok = SaveDocumentDataToFile(id, out) && ok;
                exportMs << t.elapsed();
            });
            same = same && sameBytes(path, out);
            QFile::remove(out);
            // Each plain step on a fresh connection: a buffer the other step grew would
            // hide its own.
            MYSQL *h = rawConnection(db);
            if (!h)
                return 1;
            rawInsertMb << peakGrowthMb([&] {
                t.start();
                rawOk = rawInsert(h, path) && rawOk;
                rawInsertMs << t.elapsed();
            });
            // The insert id must be read before this handle is closed.
            const int rawId = int(mysql_insert_id(h));
            mysql_close(h);
            h = rawConnection(db);
            if (!h)
                return 1;
            rawSelectMb << peakGrowthMb([&] {
                t.start();
                rawOk = rawSelect(h, rawId, rawOut) && rawOk;
                rawSelectMs << t.elapsed();
            });
            mysql_close(h);
            QFile::remove(rawOut);
        }
        using Bench::median;
        // Memory: the most any run grew, as the first run of a fresh program shows it.
        auto most = [](const QList<double> &v) { return *std::max_element(v.begin(), v.end()); };
        // The growth divided by the file size: 400 MB of peak growth for a 200 MB file prints
        // 2.00.
        std::printf("%-52s %9.0f  %s, toppminne +%.0f MB (%.2f av filen), forhold %.2f\n",
                    "Stor fil lagret", median(storeMs), ok ? "lagret" : "FEILET", most(storeMb),
                    most(storeMb) / largeMb, median(storeMs) / median(rawInsertMs));
        std::printf("%-52s %9.0f  %s, toppminne +%.0f MB\n", "Rå INSERT i klientbiblioteket",
                    median(rawInsertMs), rawOk ? "ok" : "FEILET", most(rawInsertMb));
        std::printf("%-52s %9.0f  %s, toppminne +%.0f MB (%.2f av filen), forhold %.2f\n",
                    "Stor fil hentet ut", median(exportMs), same ? "like bytes" : "ULIKE BYTES",
                    most(exportMb), most(exportMb) / largeMb,
                    median(exportMs) / median(rawSelectMs));
        std::printf("%-52s %9.0f  toppminne +%.0f MB\n", "Rå SELECT i klientbiblioteket",
                    median(rawSelectMs), most(rawSelectMb));
    }
    // module is a local that ends with this function, so the global pointer is cleared first.
    DatabaseModule = nullptr;
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    Bench::preferOffscreen();
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    // Defaults: 100 000 documents, 1000 files and a 200 MB large file.
    const int documents = args.size() > 1 ? args[1].toInt() : 100000;
    const int files = args.size() > 2 ? args[2].toInt() : 1000;
    const int largeMb = args.size() > 3 ? args[3].toInt() : 200;

    // home lives until main returns, which covers the whole run.
    QTemporaryDir home;
    Bench::useSettingsHome(home.path());

    // The first lambda fills the database; the second gets the fill time and runs the
    // measurements.
    return Bench::runOnFilledBusiness(
            [&](QSqlDatabase &db) { return fill(db, documents); },
            [&](QSqlDatabase &db, double fillSeconds) {
                std::printf("%d dokumenter, fylt på %.1f s; median av %d kjøringer\n\n", documents,
                            fillSeconds, repeats);
                std::printf("%-52s %9s\n", "", "ms");
                return measure(db, files, largeMb);
            });
}
