// The document archive on a large archive: the list's "Siste 20", "Alle", one order's
// documents and the whole-word search beside a raw QSqlQuery reading the same rows; then
// files stored by the import beside raw bound INSERTs, and one large file stored and
// exported with the process's peak memory. Each list figure is the median of three runs.
// Starts a private MariaDB (scripts/dbserver.sh) unless BV_BENCH_DB_SOCKET names one.
//
//   bench_documents [documents] [files] [large file MB]

#include "BenchServer.h"
#include "BenchSupport.h"
#include "core/DataUnit.h"
#include "core/LogonState.h"
#include "core/zb_reg.h"
#include "documents/DocumentData.h"
#include "platform/Dataset.h"

#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QRandomGenerator>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>

#include <sys/resource.h>

#include <cstdio>

using Bench::exec;

namespace {

const int repeats = 3;

bool fill(const QSqlDatabase &db, int documents)
{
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

void figure(const char *name, const std::function<QString()> &step)
{
    Bench::figure(name, 52, repeats, step);
}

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

long peakKb()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

int measure(const QSqlDatabase &db, int files, int largeMb)
{
    ResetDataUnitState();
    CurrentUserId = 1;
    CurrentGroupId = 147;
    UserInitials = QStringLiteral("HS");
    IsAdministrator = true;
    ConnectionState = 1;
    TDatabaseModule module(db);
    DatabaseModule = &module;
    module.ApplyDocumentBlobMode();
    Dataset *ds = module.DocumentQuery;
    auto list = [&](const QString &where, const QString &order, bool all) {
        DocumentWhere = where;
        DocumentOrderBy = order;
        module.ReopenDocumentQuery();
        return all ? QStringLiteral("%1 rader").arg(ds->recordCount())
                   : QStringLiteral("%1 rader hentet").arg(ds->fetchedCount());
    };
    const QString access = QStringLiteral("(document.user=1 OR (document.usergroup=147 AND "
                                          "document.rwx_group>3) OR document.rwx_all>3 OR "
                                          "document.persons LIKE '%HS%')");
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
    QRandomGenerator random(37);
    for (int i = 0; i < files; ++i) {
        const int size = 64 * 1024 + int(random.bounded(960 * 1024));
        QByteArray data(size, Qt::Uninitialized);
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
    QElapsedTimer t;
    t.start();
    int stored = 0;
    for (const QString &path : paths) {
        const QFileInfo info(path);
        stored += ImportDocumentFile(path, info.fileName(), info.size(), info.lastModified());
    }
    const double importMs = t.elapsed();
    t.restart();
    for (const QString &path : paths) {
        QFile f(path);
        f.open(QIODevice::ReadOnly);
        QSqlQuery q(db);
        q.prepare(
                QStringLiteral("INSERT INTO document (document_name, document_data) VALUES (?,?)"));
        q.addBindValue(QFileInfo(path).fileName());
        q.addBindValue(f.readAll());
        q.exec();
    }
    const double rawMs = t.elapsed();
    std::printf("%-52s %9.0f  %d filer, %.0f MB\n", "Import av filer", importMs, stored,
                bytes / 1048576.0);
    std::printf("%-52s %9.0f\n", "Rå bundne INSERT, samme filer", rawMs);

    if (largeMb > 0) {
        const QString path = dir.filePath(QStringLiteral("stor.bin"));
        {
            QFile f(path);
            f.open(QIODevice::WriteOnly);
            const QByteArray block(1024 * 1024, 'x');
            for (int i = 0; i < largeMb; ++i)
                f.write(block);
        }
        const long before = peakKb();
        t.restart();
        DocumentWhere.clear();
        DocumentOrderBy = QStringLiteral("id DESC LIMIT 1");
        module.ReopenDocumentQuery();
        ds->insert();
        const bool ok = FillDocumentFromFile(path, true, false);
        const double storeMs = t.elapsed();
        const int id = ds->fieldByName(QStringLiteral("id")).asInteger();
        const long afterStore = peakKb();
        t.restart();
        SaveDocumentDataToFile(id, dir.filePath(QStringLiteral("ut.bin")));
        const double exportMs = t.elapsed();
        const long afterExport = peakKb();
        std::printf("%-52s %9.0f  %s, toppminne +%ld MB\n", "Stor fil lagret", storeMs,
                    ok ? "lagret" : "FEILET", (afterStore - before) / 1024);
        std::printf("%-52s %9.0f  toppminne +%ld MB\n", "Stor fil hentet ut", exportMs,
                    (afterExport - afterStore) / 1024);
    }
    DatabaseModule = nullptr;
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    Bench::preferOffscreen();
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    const int documents = args.size() > 1 ? args[1].toInt() : 100000;
    const int files = args.size() > 2 ? args[2].toInt() : 1000;
    const int largeMb = args.size() > 3 ? args[3].toInt() : 200;

    QTemporaryDir home;
    Bench::useSettingsHome(home.path());

    return Bench::runOnFilledBusiness(
            [&](QSqlDatabase &db) { return fill(db, documents); },
            [&](QSqlDatabase &db, double fillSeconds) {
                std::printf("%d dokumenter, fylt på %.1f s; median av %d kjøringer\n\n", documents,
                            fillSeconds, repeats);
                std::printf("%-52s %9s\n", "", "ms");
                return measure(db, files, largeMb);
            });
}
