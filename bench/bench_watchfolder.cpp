// The watched import folder: one run over a folder of files the archive already holds,
// beside a raw walk of the same folder plus one bound SELECT per file; then new files taken
// in by one run, beside the same number imported with ImportDocumentFile directly. All
// figures from the same run. Starts a private MariaDB (scripts/dbserver.sh) unless
// BV_BENCH_DB_SOCKET names one.
//
//   bench_watchfolder [files already in the archive] [new files]

#include "BenchServer.h"
#include "BenchSupport.h"
#include "core/DataUnit.h"
#include "core/LogonState.h"
#include "core/SettingsStore.h"
#include "documents/DocumentData.h"
#include "documents/ImportFolder.h"

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <cstdio>

using Bench::exec;

namespace {

// Builds a scratch archive in a temporary folder, seeds the document table with rows that match
// pre-written files, then times a hand-written directory walk against ScanImportFolder, and a loop
// of ImportDocumentFile against one scan of a folder of new files. measure sets the logon globals,
// points DatabaseModule at a local TDatabaseModule and writes the import settings before any
// import call. It returns 0 on success and 1 when a setup step fails. Every file gets the same
// fixed modification time, FileTime, so the seeded rows can carry the same date. main reads the
// two counts and hands measure to the shared server runner.
const QDateTime FileTime(QDate(2020, 1, 1), QTime(12, 0));

// Writes files named prefix1.txt up to prefix<count>.txt, each holding size bytes of 'b'. The
// folder must end with a slash, since names are joined by plain concatenation. It stops with false
// at the first file that fails to open or write in full, and a count of zero or less writes
// nothing and returns true. The time is set after flush so a later buffered write cannot move it.
bool makeFiles(const QString &folder, const QString &prefix, int count, int size)
{
    QDir().mkpath(folder);
    const QByteArray bytes(size, 'b');
    for (int i = 1; i <= count; ++i) {
        QFile f(folder + prefix + QString::number(i) + QStringLiteral(".txt"));
        if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != size)
            return false;
        f.flush();
        f.setFileTime(FileTime, QFileDevice::FileModificationTime);
    }
    return true;
}

// Gives -1 when the query fails or yields no row, so differences of two counts are only meaningful
// when both succeed.
int documentCount(const QSqlDatabase &db)
{
    QSqlQuery q(db);
    return q.exec(QStringLiteral("SELECT COUNT(*) FROM document")) && q.next() ? q.value(0).toInt()
                                                                               : -1;
}

int measure(QSqlDatabase &db, int known, int fresh)
{
    // User 1 in group 147 matches the user and usergroup columns written into the seeded rows
    // below.
    ResetDataUnitState();
    CurrentUserId = 1;
    CurrentGroupId = 147;
    UserInitials = QStringLiteral("HS");
    IsAdministrator = true;
    ConnectionState = 1;
    TDatabaseModule module(db);
    // DatabaseModule points at this local object, so it is cleared before the successful return.
    DatabaseModule = &module;
    module.ApplyDocumentBlobMode();
    // Fixed before any import so both timed paths run under the same settings, whatever the
    // settings home held before.
    RegWriteBool(QStringLiteral("AutoDocumentInsertData"), true);
    RegWriteBool(QStringLiteral("AutoDocumentDeleteFiles"), false);
    RegWriteBool(QStringLiteral("AutoDocumentConfirmOverwrite"), false);
    RegWriteBool(QStringLiteral("AutoDocument_UseDatePrefix"), false);
    RegWriteString(QStringLiteral("AutoDocumentFilePrefix"), QString());
    RegWriteBool(QStringLiteral("AutoDocumentCreateTumb"), false);

    QTemporaryDir dir;
    // Paths end with a slash because makeFiles and the probe append file names directly.
    const QString archived = dir.filePath(QStringLiteral("kjent")) + QLatin1Char('/');
    constexpr int KnownSize = 2048;
    if (!makeFiles(archived, QStringLiteral("k"), known, KnownSize))
        return 1;
    // The archive holds each of them already, as the import would have stored it.
    if (!exec(db,
              QStringLiteral("INSERT INTO document (user, usergroup, rwx_group, rwx_all, "
                             "subject, category, document_created, document_name, "
                             "document_path, document_type, object_tag, dataincluded, "
                             "document_size) SELECT 1, 147, 7, 0, CONCAT('k', seq), "
                             "'AutoDokument', '%1', CONCAT('k', seq, '.txt'), NULL, 1, 0, 1, "
                             "%2 FROM seq_1_to_%3")
                      .arg(FileTime.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")))
                      .arg(KnownSize)
                      .arg(known)))
        return 1;
    const QString probe = archived + QStringLiteral("k1.txt");
    // A single probe checks that a seeded row counts as an unchanged stored copy of its file. If
    // the name, size or date written by the INSERT drift from what makeFiles produced, the run
    // stops here instead of timing a scan that would import everything.
    if (ImportDocumentFileOutcome(probe, QStringLiteral("k1.txt"), KnownSize, FileTime) !=
        ImportOutcome::UnchangedStored) {
        std::printf("Arkivets rader passer ikke til filene\n");
        return 1;
    }

    const int before = documentCount(db);
    QElapsedTimer t;
    t.start();
    {
        QSqlQuery q(db);
        // Prepared once and rebound on each pass. The seeded rows hold NULL paths, so they match
        // through the IS NULL branch.
        q.prepare(QStringLiteral("SELECT id,document_created,document_size FROM document WHERE "
                                 "document_name=? AND (document_path=? OR document_path IS NULL) "
                                 "LIMIT 1"));
        QDirIterator it(archived, QDir::AllEntries | QDir::Hidden | QDir::System);
        int found = 0;
        while (it.hasNext()) {
            it.next();
            const QFileInfo info = it.fileInfo();
            if (!info.isFile())
                continue;
            // Read and discarded so the baseline also pays for each file's size and time lookup.
            info.size();
            info.lastModified();
            q.addBindValue(info.fileName());
            q.addBindValue(QString());
            if (q.exec() && q.next())
                ++found;
        }
        if (found != known)
            std::printf("Rå gjennomgang fant %d av %d\n", found, known);
    }
    const double rawMs = t.elapsed();
    t.restart();
    const ScanResult tick = ScanImportFolder(archived);
    const double tickMs = t.elapsed();
    // Scanning files the archive already holds should add no rows; after - before reports any it
    // did add. The ratio is scan time over raw time, e.g. 300 ms against 120 ms prints 2.50 x.
    const int after = documentCount(db);
    std::printf("%-58s %9.0f  %d filer\n", "Rå gjennomgang + én SELECT per fil", rawMs, known);
    std::printf("%-58s %9.0f  %s, %d nye rader  (%.2f x)\n", "Én kjøring over filer i arkivet",
                tickMs, tick == ScanResult::Done ? "ferdig" : "AVBRUTT", after - before,
                tickMs / rawMs);

    // New files: the same number through one run and through the import directly.
    constexpr int FreshSize = 16 * 1024;
    const QString direct = dir.filePath(QStringLiteral("direkte")) + QLatin1Char('/');
    const QString watched = dir.filePath(QStringLiteral("ny")) + QLatin1Char('/');
    // Same count and size in both folders; the d and n prefixes keep the names apart.
    if (!makeFiles(direct, QStringLiteral("d"), fresh, FreshSize) ||
        !makeFiles(watched, QStringLiteral("n"), fresh, FreshSize))
        return 1;
    t.restart();
    int imported = 0;
    for (int i = 1; i <= fresh; ++i) {
        const QString name = QStringLiteral("d%1.txt").arg(i);
        // The returned value is summed, so imported is the number of calls that reported success.
        imported += ImportDocumentFile(direct + name, name, FreshSize, FileTime);
    }
    const double directMs = t.elapsed();
    const int beforeScan = documentCount(db);
    t.restart();
    ScanImportFolder(watched);
    const double scanMs = t.elapsed();
    // Rows added by the single scan of the watched folder, compared with the direct loop's count.
    const int taken = documentCount(db) - beforeScan;
    std::printf("%-58s %9.0f  %d filer\n", "ImportDocumentFile direkte", directMs, imported);
    std::printf("%-58s %9.0f  %d filer  (%.2f x)\n", "Én kjøring over nye filer", scanMs, taken,
                scanMs / directMs);
    // Left pointing at module, the global would dangle once measure returns.
    DatabaseModule = nullptr;
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    Bench::preferOffscreen();
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    // Defaults are 10000 archived files and 1000 new ones.
    const int known = args.size() > 1 ? args[1].toInt() : 10000;
    const int fresh = args.size() > 2 ? args[2].toInt() : 1000;

    QTemporaryDir home;
    // The temporary home lives until main returns, covering every RegWrite call in measure.
    Bench::useSettingsHome(home.path());

    return Bench::runOnFilledBusiness(
            [](QSqlDatabase &db) {
                // Seeds user 1, the CurrentUserId measure runs as.
                return exec(db,
                            QStringLiteral("INSERT INTO users (id, username, realname, "
                                           "initials) VALUES (1,'hakon','Håkon Sæther','HS')"));
            },
            [&](QSqlDatabase &db, double) {
                // Header line: the value column is in milliseconds.
                std::printf("%-58s %9s\n", "", "ms");
                return measure(db, known, fresh);
            });
}
