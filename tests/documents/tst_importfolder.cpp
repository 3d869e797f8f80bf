/*
 * Tests the watched-folder document import against a fixture database, mostly through
 * ScanImportFolder or RunAutoDocumentScan, checking rows in the document table and files left on
 * disk. init builds a fresh fixture, a temporary folder and a fixed set of import settings before
 * every test, and clears the remembered looks at files, so no scan state carries from one test to
 * the next. cleanup clears those looks again before dropping the fixture and the folder. The
 * helper put back-dates each file it writes so that a scan takes it at once. The helpers rows and
 * category query the document table directly, so results are checked in the database rather than
 * in any dataset.
 */
#include "DataModuleFixture.h"
#include "LocalHttpServer.h"
#include "TestDatabase.h"
#include "core/DataUnit.h"
#include "core/LogonState.h"
#include "core/SettingsStore.h"
#include "documents/DocumentData.h"
#include "documents/ImportFolder.h"
#include "documents/ui/DocumentData.h"
#include "platform/Dataset.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <ctime>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

// The watched import folder on a real database: what is taken and with which category, what
// waits, what stays in the folder, and what two workstations scanning at once do.

class DesktopRecorder : public QObject
{
    Q_OBJECT
public:
    // Every URL handed to open, in arrival order; missingDocumentDownloadsBeforeOpening makes this
    // object the handler for file URLs, so nothing is launched and the opened path can be
    // compared.
    QList<QUrl> opened;
public Q_SLOTS:
    // A slot so QDesktopServices::setUrlHandler can reach it by the name "open"; it only records
    // the URL.
    void open(const QUrl &url) { opened << url; }
};

class TestImportFolder : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void categoriesFromSubFolders();
    void latin1NamesReadable();
    void maxFilesCountsDotEntries();
    void missingFolderStopsTimerOnce();
    void grownFileWaits();
    void lockedFileWaitsAndSaysItOnce();
    void failureMidImportKeepsFile();
    void unchangedStoredFileGoesOnlyWhenStored();
    void secondWorkstationSkipsAndNothingTwice();
    void outsideWebFolderSaidOnce();
    void missingDocumentDownloadsBeforeOpening();

private:
    // Returns the full path, or an empty string when the file cannot be opened; secondsBack moves
    // the modification time that far into the past, and 0 leaves the file looking freshly written.
    QString put(const QString &relative, const QByteArray &bytes, int secondsBack = 10);
    int rows(const QString &where = QString()) const;
    QString category(const QString &name) const;
    std::unique_ptr<DataModuleFixture> f;
    // Owns the whole temporary tree; missingFolderStopsTimerOnce removes it early to make the
    // watched folder vanish.
    std::unique_ptr<QTemporaryDir> dir;
    // The inn subfolder of the temporary tree, with a trailing slash, which the import settings
    // point at.
    QString watched;
};

void TestImportFolder::init()
{
    f = std::make_unique<DataModuleFixture>();
    // QVERIFY2 returns from init on failure, so no settings are written without a working fixture.
    QVERIFY2(f->isValid(), qPrintable(f->error()));
    f->module()->ApplyDocumentBlobMode();
    dir = std::make_unique<QTemporaryDir>();
    // The trailing slash matters: put and the tests append relative names directly, and the log
    // text in missingFolderStopsTimerOnce ends with this exact string.
    watched = dir->filePath(QStringLiteral("inn")) + QLatin1Char('/');
    QVERIFY(QDir().mkpath(watched));
    // The baseline every test starts from: bytes stored in the archive, files left in the folder,
    // an empty category (the default AutoDokument applies) and an empty file limit; tests change
    // single keys from here.
    RegWriteBool(QStringLiteral("AutoDocumentInsertData"), true);
    RegWriteBool(QStringLiteral("AutoDocumentDeleteFiles"), false);
    RegWriteBool(QStringLiteral("AutoDocumentConfirmOverwrite"), false);
    RegWriteString(QStringLiteral("AutoDocumentCategory"), QString());
    RegWriteString(QStringLiteral("AutoDocumentFolder"), watched);
    RegWriteString(QStringLiteral("AutoDocumentMaxFiles"), QString());
    // Earlier looks at files must be forgotten, or grownFileWaits and the lock test would see
    // files as already examined.
    ForgetImportFolderLooks();
    ScanStopRequested = false;
}

void TestImportFolder::cleanup()
{
    ForgetImportFolderLooks();
    // The fixture is released before the temporary tree it was pointed at.
    f.reset();
    dir.reset();
}

QString TestImportFolder::put(const QString &relative, const QByteArray &bytes, int secondsBack)
{
    const QString path = watched + relative;
    // Creates the parent folders, so nested names such as Tilbud/Kunde/c.txt give the category
    // subfolders.
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return {};
    file.write(bytes);
    // Flushed before the time is set, so buffered bytes written later cannot move the modification
    // time forward again.
    file.flush();
    file.setFileTime(QDateTime::currentDateTime().addSecs(-secondsBack),
                     QFileDevice::FileModificationTime);
    return path;
}

int TestImportFolder::rows(const QString &where) const
{
    // WHERE 1 lets an optional raw SQL condition be appended with AND, with no separate case for
    // the empty one.
    return f->scalar(QStringLiteral("SELECT COUNT(*) FROM document WHERE 1") +
                     (where.isEmpty() ? QString() : QStringLiteral(" AND ") + where))
            .toInt();
}

QString TestImportFolder::category(const QString &name) const
{
    // The name is spliced into the SQL with arg; the names passed in contain no quote.
    return f->scalar(QStringLiteral("SELECT category FROM document WHERE document_name='%1'")
                             .arg(name))
            .toString();
}

void TestImportFolder::categoriesFromSubFolders()
{
    const int before = rows();
    put(QStringLiteral("a.pdf"), "a");
    put(QStringLiteral("Tilbud/b.pdf"), "bb");
    put(QStringLiteral("Tilbud/Kunde/c.txt"), "ccc");
    // The tumbnails folder and Thumbs.db are written only to show that they are skipped.
    put(QStringLiteral("tumbnails/t.jpg"), "t");
    put(QStringLiteral("Thumbs.db"), "x");
    // A leading dash and a newline in one name; it must be stored under exactly that name.
    put(QStringLiteral("-rar\nnavn.txt"), "odd");
    // Links are neither taken nor followed: the target folder is outside.
    QTemporaryDir outside;
    QFile target(outside.filePath(QStringLiteral("hemmelig.txt")));
    QVERIFY(target.open(QIODevice::WriteOnly));
    target.write("s");
    target.close();
    target.setFileTime(QDateTime::currentDateTime().addSecs(-10),
                       QFileDevice::FileModificationTime);
    // One link to a file and one to a folder, both pointing into the outside temporary folder.
    QVERIFY(QFile::link(target.fileName(), watched + QStringLiteral("lenke.txt")));
    QVERIFY(QFile::link(outside.path(), watched + QStringLiteral("lenkemappe")));

    QCOMPARE(RunAutoDocumentScan(), ScanResult::Done);
    // Four rows: a.pdf, b.pdf, c.txt and the newline name; the thumbnail folder, Thumbs.db, both
    // links and the link target add none.
    QCOMPARE(rows(), before + 4);
    QCOMPARE(category(QStringLiteral("a.pdf")), QStringLiteral("AutoDokument"));
    QCOMPARE(category(QStringLiteral("b.pdf")), QStringLiteral("Tilbud"));
    // A file takes the name of its nearest folder, so c.txt in Tilbud/Kunde gets Kunde, not
    // Tilbud.
    QCOMPARE(category(QStringLiteral("c.txt")), QStringLiteral("Kunde"));
    // The C++ literal gives MySQL a backslash and an n, which it reads inside a string as a
    // newline.
    QCOMPARE(rows(QStringLiteral("document_name='-rar\\nnavn.txt'")), 1);
    QCOMPARE(rows(QStringLiteral("document_name IN ('t.jpg','Thumbs.db','lenke.txt',"
                                 "'hemmelig.txt')")),
             0);
    QCOMPARE(ImportCategory, QStringLiteral("AutoDokument"));

    // The next run finds them all in the archive: each file once.
    RegWriteString(QStringLiteral("AutoDocumentCategory"), QStringLiteral("Skannet"));
    put(QStringLiteral("d.pdf"), "d");
    QCOMPARE(RunAutoDocumentScan(), ScanResult::Done);
    // Only d.pdf is new: the other files are still in the folder but already in the archive, so
    // the total rises by one.
    QCOMPARE(rows(), before + 5);
    // A set AutoDocumentCategory replaces the default for top-level files.
    QCOMPARE(category(QStringLiteral("d.pdf")), QStringLiteral("Skannet"));
    QVERIFY(QFile::exists(watched + QStringLiteral("a.pdf")));
}

// Names a Windows program wrote in Latin-1 (no UTF-8): read as the content of a text file is,
// the files are taken under readable names, and keep them in the folder.
void TestImportFolder::latin1NamesReadable()
{
    // The folder name is built from raw bytes, not from a QString, so it is written to disk in
    // Latin-1, not UTF-8.
    const QByteArray folder = QFile::encodeName(watched) + "Kj\xf8kken";
    QVERIFY(::mkdir(folder.constData(), 0755) == 0);
    // Ten seconds back, the same age put gives, so the scan treats these files as finished.
    const time_t back = time(nullptr) - 10;
    // POSIX calls take the byte path unchanged, whereas QFile would first encode a QString name.
    auto putBytes = [&](const QByteArray &path, const QByteArray &bytes) {
        const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        QVERIFY(fd >= 0);
        QCOMPARE(::write(fd, bytes.constData(), size_t(bytes.size())), ssize_t(bytes.size()));
        ::close(fd);
        // Access time, then modification time, both set to back.
        const timeval times[2] = {{back, 0}, {back, 0}};
        QVERIFY(::utimes(path.constData(), times) == 0);
    };
    putBytes(folder + "/latin1-\xe6\xf8\xe5.txt", "innhold");
    // A readable name that is taken already: that file stays as it is, the other is taken.
    putBytes(QFile::encodeName(watched) + "dobbel-\xe6.txt", "latin1");
    put(QStringLiteral("dobbel-æ.txt"), "utf8");
    const int before = rows();
    QCOMPARE(RunAutoDocumentScan(), ScanResult::Done);
    // Two rows: the Kjøkken file and a single dobbel-æ.txt.
    QCOMPARE(rows(), before + 2);
    QCOMPARE(category(QStringLiteral("latin1-æøå.txt")), QStringLiteral("Kjøkken"));
    QCOMPARE(rows(QStringLiteral("document_name='dobbel-æ.txt'")), 1);
    // These UTF-8 paths exist after the scan, so the Latin-1 folder and file now carry readable
    // names on disk.
    QVERIFY(QFile::exists(watched + QStringLiteral("Kjøkken/latin1-æøå.txt")));
    QVERIFY(QFile::exists(watched + QStringLiteral("dobbel-æ.txt")));
    struct stat st;
    // The Latin-1 duplicate is still there under its raw bytes, because its readable name was
    // taken.
    QVERIFY(::stat(QByteArray(QFile::encodeName(watched) + "dobbel-\xe6.txt").constData(), &st) ==
            0);
    // The log mentions the readable name that was already taken.
    QVERIFY(!f->logTexts().filter(QStringLiteral("dobbel-æ.txt et navn i UTF-8")).isEmpty());
}

void TestImportFolder::maxFilesCountsDotEntries()
{
    RegWriteString(QStringLiteral("AutoDocumentMaxFiles"), QStringLiteral("5"));
    const int before = rows();
    // Six files, each with its own name as content.
    for (const char *name : {"f1.txt", "f2.txt", "f3.txt", "f4.txt", "f5.txt", "f6.txt"})
        put(QString::fromLatin1(name), name);
    // The folder path is passed in directly here, unlike RunAutoDocumentScan, which takes no
    // argument.
    QCOMPARE(ScanImportFolder(watched), ScanResult::Done);
    // ".", ".." and each file count; the scan ends once the count passes five.
    QCOMPARE(rows(), before + 4);
    // Counting ".", "..", then f1 to f4 reaches six, which passes the limit of five, so the scan
    // stops before f5.txt.
    QCOMPARE(rows(QStringLiteral("document_name='f5.txt'")), 0);
}

void TestImportFolder::missingFolderStopsTimerOnce()
{
    // The setting is in seconds: 1 gives an interval of 1000 ms.
    RegWriteInt(QStringLiteral("AutoDocumentTimer"), 1);
    TDocumentDataForm *card = EnsureDocumentDataForm();
    QVERIFY(card->AutoDocumentTimer->isActive());
    QCOMPARE(card->AutoDocumentTimer->interval(), 1000);
    // Removing the tree takes the watched folder with it; the second test accepts a folder that is
    // already gone.
    QVERIFY(dir->remove() || !QFileInfo::exists(watched));
    // One tick called by hand instead of waiting for the timer.
    card->AutoDocumentTimerTimer();
    QVERIFY(!card->AutoDocumentTimer->isActive());
    const QString text =
            QStringLiteral("Oppsett for Autodokument er feil, tjenesten blir stoppet.");
    QCOMPARE(f->prompt().messages.count(text), 1);
    QVERIFY(f->logTexts().contains(
            QStringLiteral("AutodocumentTimer stoppet, finner ikke mappen: ") + watched));
    // Longer than one interval: a timer still running would have ticked again and shown the
    // message a second time.
    QTest::qWait(1300);
    QCOMPARE(f->prompt().messages.count(text), 1);
    // cleanup does not touch this form, so the test deletes it and resets the timer setting
    // itself.
    delete card;
    RegWriteInt(QStringLiteral("AutoDocumentTimer"), 0);
}

void TestImportFolder::grownFileWaits()
{
    const int before = rows();
    // secondsBack 0: the file looks freshly written, so the first scan leaves it.
    const QString path = put(QStringLiteral("skanner.pdf"), "123", 0);
    QCOMPARE(ScanImportFolder(watched), ScanResult::Done);
    QCOMPARE(rows(), before); // written just now

    // It grew since the last look: still not taken, however old its time.
    QFile file(path);
    QVERIFY(file.open(QIODevice::Append));
    file.write("456");
    file.flush();
    file.setFileTime(QDateTime::currentDateTime().addSecs(-10), QFileDevice::FileModificationTime);
    file.close();
    // Its size is now 6, not the 3 seen on the last look, so it waits one more scan.
    QCOMPARE(ScanImportFolder(watched), ScanResult::Done);
    QCOMPARE(rows(), before);

    // Same size as at the last look and old enough: taken, with all six bytes.
    QCOMPARE(ScanImportFolder(watched), ScanResult::Done);
    QCOMPARE(rows(), before + 1);
    QCOMPARE(f->scalar(QStringLiteral("SELECT document_size FROM document WHERE "
                                      "document_name='skanner.pdf'"))
                     .toInt(),
             6);
}

void TestImportFolder::lockedFileWaitsAndSaysItOnce()
{
    const int before = rows();
    const QString path = put(QStringLiteral("laast.pdf"), "locked");
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY);
    QVERIFY(fd >= 0);
    // An exclusive, non-blocking flock held by the test makes the file look in use to the scan.
    QCOMPARE(::flock(fd, LOCK_EX | LOCK_NB), 0);
    const QString text = QStringLiteral("FILEN ") + path + QStringLiteral(" ER I BRUK");
    QCOMPARE(ScanImportFolder(watched), ScanResult::Done);
    QCOMPARE(ScanImportFolder(watched), ScanResult::Done);
    QCOMPARE(rows(), before);
    // Two scans but a single message and a single log line: the in-use notice is given once per
    // file.
    QCOMPARE(f->prompt().messages.count(text), 1);
    QCOMPARE(f->logTexts().count(QStringLiteral("DOCIMPORT: Filen er i bruk, avbryter import.")),
             1);
    ::flock(fd, LOCK_UN);
    ::close(fd);
    // With the lock released, the next scan takes the file.
    QCOMPARE(ScanImportFolder(watched), ScanResult::Done);
    QCOMPARE(rows(), before + 1);
}

void TestImportFolder::failureMidImportKeepsFile()
{
    // The bytes go to their own table; while it is unreachable every write fails after the
    // row was posted, and the whole import is rolled back.
    QVERIFY(f->exec(QStringLiteral(
            "ALTER TABLE document DROP COLUMN document_data, DROP COLUMN document_tumb_data")));
    f->module()->ApplyDocumentBlobMode();
    QVERIFY(DocumentBlobMode);
    // Deletion is on, so a kept file shows the failed import was not treated as stored.
    RegWriteBool(QStringLiteral("AutoDocumentDeleteFiles"), true);
    const int before = rows();
    const QString path = put(QStringLiteral("faktura.pdf"), "%PDF-1.4 faktura");
    // With document_blob renamed away, writing the bytes fails after the document row was posted.
    QVERIFY(f->exec(QStringLiteral("RENAME TABLE document_blob TO document_blob_borte")));
    QCOMPARE(ScanImportFolder(watched), ScanResult::Done);
    QCOMPARE(rows(), before);
    // No row, and the file stays although deletion is on.
    QVERIFY(QFile::exists(path));
    const int shown = f->prompt().messages.size();
    QCOMPARE(ScanImportFolder(watched), ScanResult::Done);
    QCOMPARE(f->prompt().messages.size(), shown); // not again for the same file
    QVERIFY(QFile::exists(path));

    // Restoring the table lets the same file go through on the next scan.
    QVERIFY(f->exec(QStringLiteral("RENAME TABLE document_blob_borte TO document_blob")));
    QCOMPARE(ScanImportFolder(watched), ScanResult::Done);
    QCOMPARE(rows(), before + 1);
    // Gone only now that its bytes are committed.
    QVERIFY(!QFile::exists(path));
    // The full "%PDF-1.4 faktura" is 16 bytes, so the whole content reached document_blob.
    QCOMPARE(f->scalar(QStringLiteral("SELECT LENGTH(b.document_data) FROM document d JOIN "
                                      "document_blob b ON b.id=d.id WHERE "
                                      "d.document_name='faktura.pdf'"))
                     .toInt(),
             16);
}

void TestImportFolder::unchangedStoredFileGoesOnlyWhenStored()
{
    const QString path = put(QStringLiteral("kopi.pdf"), "kopi");
    // The first scan imports kopi.pdf with deletion still off.
    QCOMPARE(ScanImportFolder(watched), ScanResult::Done);
    QVERIFY(QFile::exists(path)); // delete off
    RegWriteBool(QStringLiteral("AutoDocumentDeleteFiles"), true);
    // kopi.pdf is already archived with the same bytes: with deletion on, the file is removed and
    // no second row is added.
    QCOMPARE(ScanImportFolder(watched), ScanResult::Done);
    QVERIFY(!QFile::exists(path)); // its bytes are in the archive unchanged
    QCOMPARE(rows(QStringLiteral("document_name='kopi.pdf'")), 1);

    // Files not stored stay where the rows point at them.
    RegWriteBool(QStringLiteral("AutoDocumentInsertData"), false);
    RegWriteString(QStringLiteral("DOC_LOCAL"), dir->path() + QLatin1Char('/'));
    RegWriteString(QStringLiteral("DOC_URL"), QStringLiteral("http://srv/dok/"));
    const QString kept = put(QStringLiteral("lenket.pdf"), "lenket");
    QCOMPARE(ScanImportFolder(watched), ScanResult::Done);
    // A second scan, which would delete an archived copy, leaves the linked file in place.
    QCOMPARE(ScanImportFolder(watched), ScanResult::Done);
    QVERIFY(QFile::exists(kept));
    QCOMPARE(f->scalar(QStringLiteral("SELECT document_path FROM document WHERE "
                                      "document_name='lenket.pdf'"))
                     .toString(),
             QStringLiteral("http://srv/dok/inn/"));
}

void TestImportFolder::secondWorkstationSkipsAndNothingTwice()
{
    const int before = rows();
    put(QStringLiteral("felles1.pdf"), "1");
    put(QStringLiteral("felles2.pdf"), "22");
    // Another workstation's connection holds the scan lock: this run is skipped.
    QSqlDatabase other = f->database().openExtraConnection(QStringLiteral("annen"));
    QVERIFY(other.isOpen());
    {
        QSqlQuery q(other);
        // GET_LOCK with timeout 0 returns 1 only when the lock is acquired; the database name in
        // the lock name means only scans of the same database collide.
        QVERIFY(q.exec(QStringLiteral("SELECT GET_LOCK('bv-docimport:%1',0)")
                               .arg(f->db().databaseName())));
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toInt(), 1);
    }
    QCOMPARE(ScanImportFolder(watched), ScanResult::TakenElsewhere);
    QCOMPARE(rows(), before);
    // A skipped run leaves ScanBusy false, so the next scan is not blocked.
    QVERIFY(!ScanBusy);
    {
        QSqlQuery q(other);
        QVERIFY(q.exec(QStringLiteral("SELECT RELEASE_LOCK('bv-docimport:%1')")
                               .arg(f->db().databaseName())));
    }
    QCOMPARE(ScanImportFolder(watched), ScanResult::Done);
    QCOMPARE(rows(), before + 2);
    // A workstation that never looked at the folder finds every file in the archive.
    ForgetImportFolderLooks();
    // The files are still in the folder, and each matches its archived row, so no row is added.
    QCOMPARE(ScanImportFolder(watched), ScanResult::Done);
    QCOMPARE(rows(), before + 2);
}

void TestImportFolder::outsideWebFolderSaidOnce()
{
    RegWriteBool(QStringLiteral("AutoDocumentInsertData"), false);
    // The watched folder is not below DOC_LOCAL, so no web path can be formed for a linked file
    // and the scan gives up.
    RegWriteString(QStringLiteral("DOC_LOCAL"), QStringLiteral("/srv/annet/"));
    RegWriteString(QStringLiteral("DOC_URL"), QStringLiteral("http://srv/dok/"));
    const int before = rows();
    put(QStringLiteral("utenfor.pdf"), "u");
    QCOMPARE(ScanImportFolder(watched), ScanResult::Abandoned);
    QCOMPARE(ScanImportFolder(watched), ScanResult::Abandoned);
    QCOMPARE(rows(), before);
    // Two abandoned scans, but the set-up message is shown only once.
    const QStringList said = f->prompt().messages.filter(QStringLiteral("Oppsettet av WEB-mappe"));
    QCOMPARE(said.size(), 1);
    QVERIFY(!ScanBusy);
}

void TestImportFolder::missingDocumentDownloadsBeforeOpening()
{
    // Serves the file body at /dok/tegning.pdf on a local port.
    LocalHttpServer server;
    LocalHttpServer::Reply r;
    r.body = "%PDF-1.4 fra web";
    server.setReply(QStringLiteral("/dok/tegning.pdf"), r);
    QVERIFY(server.start());
    DesktopRecorder desktop;
    // File URLs go to the recorder instead of the desktop.
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &desktop, "open");
    const QString local = dir->filePath(QStringLiteral("lokal")) + QLatin1Char('/');
    RegWriteString(QStringLiteral("DOC_LOCAL"), local);
    RegWriteString(QStringLiteral("DOC_URL"), server.base() + QStringLiteral("/dok/"));
    RegWriteBool(QStringLiteral("DOC_URL_ACTIVE"), true);
    // A linked row (dataincluded 0) whose path is on the server, while nothing exists yet under
    // DOC_LOCAL.
    QVERIFY(f->exec(QStringLiteral("INSERT INTO document (document_type,document_name,"
                                   "document_path,subject,dataincluded,rwx_all) VALUES "
                                   "(1,'tegning.pdf','%1/dok/','Tegning',0,7)")
                            .arg(server.base())));
    // MAX(id) is the row just inserted.
    const int id = f->scalar(QStringLiteral("SELECT MAX(id) FROM document")).toInt();
    QVERIFY(OpenDocumentById(id));
    // Removed right after the call, so no later test reaches the recorder, which lives only in
    // this test.
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
    QFile file(local + QStringLiteral("tegning.pdf"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The download landed in DOC_LOCAL under the document's name, with the served bytes.
    QCOMPARE(file.readAll(), QByteArray("%PDF-1.4 fra web"));
    // Opened once, as a local file URL, after the download.
    QCOMPARE(desktop.opened.size(), 1);
    QCOMPARE(desktop.opened.first().toLocalFile(), local + QStringLiteral("tegning.pdf"));
}

QTEST_MAIN(TestImportFolder)
#include "tst_importfolder.moc"
