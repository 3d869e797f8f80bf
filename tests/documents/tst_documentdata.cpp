/*
 * Runs the document archive's functions against a real database from DataModuleFixture, in both
 * storage layouts, with every file:, http: and https: URL diverted into a DesktopRecorder so
 * nothing reaches the real desktop. Each test gets a fresh fixture, a fresh temporary folder and
 * the same import settings from init. useBlobLayout moves a test to the layout where bytes live in
 * document_blob by dropping the data columns from document. writeFile and importFile are the
 * shared helpers: the first writes bytes into the temporary folder, the second imports a path with
 * its own name, size and time and returns the row's id, or 0 on refusal. Results are checked
 * through plain SQL on the fixture.
 */
#include "DataModuleFixture.h"
#include "TestDatabase.h"
#include "core/DataUnit.h"
#include "core/LogonState.h"
#include "core/SettingsStore.h"
#include "core/WebDocuments.h"
#include "documents/DocumentData.h"
#include "platform/Dataset.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

// The archive's rules on a real database, in both layouts: the import and its refusals,
// the bytes kept and given back, opening (no program ever runs), the list's filters and its
// XML list.

// Records what would have been handed to the desktop.
class DesktopRecorder : public QObject
{
    Q_OBJECT
public:
    // URLs in the order they were handed over; init clears it, so each test sees only its own
    // openings.
    QList<QUrl> opened;
public Q_SLOTS:
    // setUrlHandler finds this slot by the string "open", so its name and its single QUrl
    // parameter must stay as they are.
    void open(const QUrl &url) { opened << url; }
};

class TestDocumentData : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void detailTypes_data();
    void detailTypes();
    void subjects();
    void hostileFileNames_data();
    void hostileFileNames();
    void certificateTags();

    void importStores_data();
    void importStores();
    void sizeBoundary();
    void emptyFileLeavesNoRow();
    void cardTakesFileFromUsersFolder();
    void duplicatesFoundAgain();
    void failureMidStoreLeavesNothing();
    void largeFileStreamed_data();
    void largeFileStreamed();
    void tooLargeForServerRefused();
    void fileTimeOutsideTimestamp();
    void linksToOpenOrder();
    void noStoredData();

    void programFilesNeverRun();
    void opensStoredPdf();
    void openByIdOnlyVisible();

    void everyComboItemReads();
    void searchTextIsLiteral_data();
    void searchTextIsLiteral();
    void xmlList();

private:
    void useBlobLayout();
    QString writeFile(const QString &name, const QByteArray &bytes);
    int importFile(const QString &path);
    std::unique_ptr<DataModuleFixture> f;
    TDatabaseModule *m = nullptr;
    std::unique_ptr<QTemporaryDir> dir;
    DesktopRecorder desktop;
};

void TestDocumentData::initTestCase()
{
    // QDesktopServices calls desktop's open slot for these schemes instead of the system handler;
    // desktop is a member, so it lives as long as the handlers are set.
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &desktop, "open");
    QDesktopServices::setUrlHandler(QStringLiteral("http"), &desktop, "open");
    QDesktopServices::setUrlHandler(QStringLiteral("https"), &desktop, "open");
}

void TestDocumentData::cleanupTestCase()
{
    // Removes all three handlers so code running later in the process reaches the real desktop
    // again.
    for (const char *scheme : {"file", "http", "https"})
        QDesktopServices::unsetUrlHandler(QLatin1String(scheme));
}

void TestDocumentData::init()
{
    // A new fixture for every test, so rows added, changed or dropped by one test never reach the
    // next.
    f = std::make_unique<DataModuleFixture>();
    QVERIFY2(f->isValid(), qPrintable(f->error()));
    m = f->module();
    // Reads the layout the fresh database has; useBlobLayout calls it again after changing the
    // columns.
    m->ApplyDocumentBlobMode();
    dir = std::make_unique<QTemporaryDir>();
    desktop.opened.clear();
    // Globals that tests change are set back here: importStores checks this category on its row,
    // and linksToOpenOrder sets the link flag and the order id.
    RegWriteBool(QStringLiteral("AutoDocumentInsertData"), true);
    ImportCategory = QStringLiteral("Autodokument");
    LinkToCurrentRecords = false;
    CurrentOrderId = 0;
}

void TestDocumentData::cleanup()
{
    // Set back after the test as well, since linksToOpenOrder leaves it at 1.
    CurrentOrderId = 0;
    m = nullptr;
    // m points into the fixture, so it is cleared first; the fixture goes before the temporary
    // folder is removed.
    f.reset();
    dir.reset();
}

void TestDocumentData::useBlobLayout()
{
    // With both data columns gone from document, ApplyDocumentBlobMode detects the blob layout,
    // and DocumentBlobMode must then be on.
    QVERIFY(f->exec(QStringLiteral(
            "ALTER TABLE document DROP COLUMN document_data, DROP COLUMN document_tumb_data")));
    m->ApplyDocumentBlobMode();
    QVERIFY(DocumentBlobMode);
}

QString TestDocumentData::writeFile(const QString &name, const QByteArray &bytes)
{
    // The name may hold a subfolder, as in cardTakesFileFromUsersFolder, which must already exist
    // because QFile does not create folders; on failure the empty path goes on to the caller.
    const QString path = dir->filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return {};
    // QFile closes on return, so the bytes are on disk before the caller reads size or content.
    file.write(bytes);
    return path;
}

int TestDocumentData::importFile(const QString &path)
{
    // Passes the file's own name, size and modification time; fileTimeOutsideTimestamp calls
    // ImportDocumentFile directly to give another time.
    const QFileInfo info(path);
    if (!ImportDocumentFile(path, info.fileName(), info.size(), info.lastModified()))
        return 0;
    // On success the id is read from DocumentQuery's current row, where the import leaves the
    // stored row; 0 therefore means refused.
    return m->DocumentQuery->fieldByName(QStringLiteral("id")).asInteger();
}

void TestDocumentData::detailTypes_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("tag");
    QTest::addColumn<bool>("picture");
    // Each row gives a name, the tag DetailTypeForFile must return and whether IsPictureFile
    // holds: the extension's case does not matter, a name without extension gives 0, and for a URL
    // the dot in the folder part does not count.
    QTest::newRow("pdf upper") << "report.PDF" << 1536 << false;
    QTest::newRow("msi never second row") << "setup.msi" << 2053 << false;
    QTest::newRow("ots first row") << "a.ots" << 1903 << false;
    QTest::newRow("dwg first row") << "b.dwg" << 6200 << false;
    QTest::newRow("gif picture without tag") << "c.gif" << 0 << true;
    QTest::newRow("no extension") << "README" << 0 << false;
    QTest::newRow("url") << "https://example.no/a.b/photo.jpeg" << 5121 << true;
}

void TestDocumentData::detailTypes()
{
    QFETCH(QString, name);
    QFETCH(int, tag);
    QFETCH(bool, picture);
    // The two DetailTypeName checks run on every row: a known tag gives its name, an unknown one
    // an empty string.
    QCOMPARE(DetailTypeForFile(name), tag);
    QCOMPARE(IsPictureFile(name), picture);
    QCOMPARE(DetailTypeName(2062), QStringLiteral("Install"));
    QCOMPARE(DetailTypeName(4242), QString());
}

void TestDocumentData::subjects()
{
    // With the prefix set, "SCANtilbud_fra_lev.pdf" loses the prefix and the extension and its
    // underscores become spaces, giving "tilbud fra lev"; a name that is only a leading dot, or
    // has no extension, comes back unchanged.
    RegWriteString(QStringLiteral("AutoDocumentFilePrefix"), QStringLiteral("SCAN"));
    QCOMPARE(SubjectFromFileName(QStringLiteral("SCANtilbud_fra_lev.pdf")),
             QStringLiteral("tilbud fra lev"));
    QCOMPARE(SubjectFromFileName(QStringLiteral(".profile")), QStringLiteral(".profile"));
    QCOMPARE(SubjectFromFileName(QStringLiteral("x")), QStringLiteral("x"));
}

void TestDocumentData::hostileFileNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("file");
    // Each row gives a stored name and the file name DocumentFileName makes for document 7: only
    // '/' separates folders, so a climbing path keeps its last part and backslashes stay; names
    // that come to nothing fall back to "dokument-" plus the id.
    QTest::newRow("climbs") << "../../etc/passwd"
                            << "passwd";
    QTest::newRow("backslash is a letter") << "a\\..\\b.doc"
                                           << "a\\..\\b.doc";
    QTest::newRow("empty") << ""
                           << "dokument-7";
    QTest::newRow("dot") << "."
                         << "dokument-7";
    QTest::newRow("dotdot") << "a/.."
                            << "dokument-7";
    QTest::newRow("quote and percent") << "O'Brien_50%.pdf"
                                       << "O'Brien_50%.pdf";
}

void TestDocumentData::hostileFileNames()
{
    QFETCH(QString, name);
    QFETCH(QString, file);
    // 7 is the id that the fallback names carry.
    QCOMPARE(DocumentFileName(name, 7), file);
}

void TestDocumentData::certificateTags()
{
    QString department;
    QString reference;
    // Only the serial given: department holds the single [SER=] tag and reference comes back
    // empty, since both out strings are written on every success.
    QVERIFY(CertificateTags(QString(), QStringLiteral("A-12"), QString(), QString(), QString(),
                            &department, &reference));
    QCOMPARE(department, QStringLiteral("[SER=A-12]"));
    QCOMPARE(reference, QString());
    QVERIFY(CertificateTags(QStringLiteral("4711"), QStringLiteral("A-12"), QStringLiteral("C1"),
                            QStringLiteral("1.2.2026"), QStringLiteral("CE"), &department,
                            &reference));
    // With every part given, the manufacturer tag comes before the serial tag; CertificateInfoText
    // turns them into "#4711 A-12", and CertificateNumberText shows the reference as the fifth,
    // third and fourth arguments in that order.
    QCOMPARE(department, QStringLiteral("[MAN=4711][SER=A-12]"));
    QCOMPARE(CertificateInfoText(department), QStringLiteral("#4711 A-12"));
    QCOMPARE(CertificateNumberText(reference), QStringLiteral("CE C1 1.2.2026"));
    QCOMPARE(CertificateInfoText(QStringLiteral("[MAN=12]")), QStringLiteral("#12"));
    // A bracket in any value would break the tag syntax, so the Result is false and carries this
    // message.
    for (const QString &bad : {QStringLiteral("4711]"), QStringLiteral("[x")}) {
        const Result r = CertificateTags(bad, QString(), QString(), QString(), QString(),
                                         &department, &reference);
        QVERIFY(!r);
        QCOMPARE(r.message(), QStringLiteral("Sertifikatdata kan ikke inneholde [ eller ]."));
    }
}

void TestDocumentData::importStores_data()
{
    // Runs a test once per storage layout; largeFileStreamed_data reuses these rows.
    QTest::addColumn<bool>("blob");
    QTest::newRow("document") << false;
    QTest::newRow("document_blob") << true;
}

void TestDocumentData::importStores()
{
    QFETCH(bool, blob);
    if (blob)
        useBlobLayout();
    QByteArray bytes;
    // i * 31 cut to a char runs through every byte value, zero included, so any handling of the
    // data as text would show in the byte comparison.
    for (int i = 0; i < 70000; ++i)
        bytes.append(char(i * 31));
    // The name mixes a non-ASCII letter, a backslash, a quote and a percent sign, all of which a
    // query must take literally.
    const QString path = writeFile(QStringLiteral("måling_\\'50%.bin"), bytes);
    const int id = importFile(path);
    QVERIFY(id > 0);
    // dataincluded 1 marks bytes kept in the database; the size is the full 70000 and the category
    // is the one init set.
    QCOMPARE(f->scalar(QStringLiteral("SELECT dataincluded FROM document WHERE id=%1").arg(id))
                     .toInt(),
             1);
    QCOMPARE(f->scalar(QStringLiteral("SELECT document_size FROM document WHERE id=%1").arg(id))
                     .toInt(),
             70000);
    QCOMPARE(f->scalar(QStringLiteral("SELECT category FROM document WHERE id=%1").arg(id))
                     .toString(),
             QStringLiteral("Autodokument"));
    const QString out = dir->filePath(QStringLiteral("ut.bin"));
    // The bytes written back must equal the imported ones exactly in both layouts.
    QVERIFY(SaveDocumentDataToFile(id, out));
    QFile back(out);
    QVERIFY(back.open(QIODevice::ReadOnly));
    QCOMPARE(back.readAll(), bytes);
    // The copy is the user's alone and never a program.
    QCOMPARE(back.permissions() & (QFileDevice::ExeOwner | QFileDevice::ReadOther),
             QFileDevice::Permissions());
}

void TestDocumentData::sizeBoundary()
{
    // With errors not ignored, the size refusal is shown to the user as well as logged.
    RegWriteBool(QStringLiteral("AutoDocument_IgnoreError"), false);
    // The limit is 16000000 bytes: a file of exactly that size is taken, one byte more is refused.
    const QString exact = writeFile(QStringLiteral("exact.bin"), QByteArray(16000000, 'x'));
    const QString over = writeFile(QStringLiteral("over.bin"), QByteArray(16000001, 'x'));
    QVERIFY(importFile(exact) > 0);
    QCOMPARE(importFile(over), 0);
    // The prompt names only the file name, the log line the full path.
    QVERIFY(f->prompt().messages.contains(
            QStringLiteral("Filen over.bin er større enn 16MB og kan ikke importeres")));
    QVERIFY(f->logTexts().contains(QStringLiteral("DOCIMPORT: Filen ") + over +
                                   QStringLiteral(" er større enn 16MB og kan ikke importeres")));
    // A refused file leaves no row under its name.
    QCOMPARE(f->scalar(QStringLiteral("SELECT COUNT(*) FROM document WHERE document_name="
                                      "'over.bin'"))
                     .toInt(),
             0);
}

void TestDocumentData::emptyFileLeavesNoRow()
{
    // Reopened so the query is browsing; after the empty file is refused, the row count is
    // unchanged and the query is not left in insert or edit.
    m->ReopenDocumentQuery();
    const int before = f->scalar(QStringLiteral("SELECT COUNT(*) FROM document")).toInt();
    // An empty QByteArray makes a file of zero bytes.
    QCOMPARE(importFile(writeFile(QStringLiteral("tom.txt"), {})), 0);
    QCOMPARE(f->scalar(QStringLiteral("SELECT COUNT(*) FROM document")).toInt(), before);
    QVERIFY(!m->DocumentQuery->isEditing());
}

// The card's file button on a row the user is making, with the folders as the set-up leaves
// them: the home folder (here the test's folder) as the local document folder and no web
// folder. A file from a folder of the user's is taken in where it lies; one outside gets the
// one message, which names the setting, and the row keeps what was typed.
void TestDocumentData::cardTakesFileFromUsersFolder()
{
    // The local document folder is the test's folder with a trailing slash; an empty DOC_URL means
    // no web folder.
    RegWriteString(QStringLiteral("DOC_LOCAL"), dir->path() + QLatin1Char('/'));
    RegWriteString(QStringLiteral("DOC_URL"), QString());
    QVERIFY(QDir(dir->path()).mkpath(QStringLiteral("Dokumenter")));
    const QString path = writeFile(QStringLiteral("Dokumenter/testdok.txt"), "tekst");
    Dataset *ds = m->DocumentQuery;
    m->ReopenDocumentQuery();
    const int before = f->scalar(QStringLiteral("SELECT COUNT(*) FROM document")).toInt();
    // append starts a new row in insert state; the subject typed before the file is chosen must
    // survive the fill.
    QVERIFY(ds->append());
    ds->fieldByName(QStringLiteral("subject")).setAsString(QStringLiteral("Tekst"));
    // The file is taken in where it lies: path and name are kept, dataincluded is 0, and the row
    // is posted, since the check reads it from the table.
    QVERIFY(FillDocumentFromFile(path, false, false));
    const int id = ds->fieldByName(QStringLiteral("id")).asInteger();
    QCOMPARE(f->scalar(QStringLiteral("SELECT CONCAT_WS('|', subject, document_path, "
                                      "document_name, dataincluded) FROM document WHERE id=%1")
                               .arg(id))
                     .toString(),
             QStringLiteral("Tekst|%1/Dokumenter/|testdok.txt|0").arg(dir->path()));
    // DocumentLocalPath with true maps the stored path and name back to the same local file.
    QCOMPARE(DocumentLocalPath(ds->fieldByName(QStringLiteral("document_path")).asString() +
                                       ds->fieldByName(QStringLiteral("document_name")).asString(),
                               true),
             path);
    // Opened from where it lies, also with the browser setting.
    for (const bool browser : {false, true}) {
        // With either browser setting, the desktop receives the local file's URL and nothing else.
        RegWriteBool(QStringLiteral("AutoDocument_UseBrowser"), browser);
        desktop.opened.clear();
        OpenCurrentDocument();
        QCOMPARE(desktop.opened, QList<QUrl> {QUrl::fromLocalFile(path)});
    }
    RegWriteBool(QStringLiteral("AutoDocument_UseBrowser"), false);
    QVERIFY(f->prompt().messages.isEmpty());

    // A second temporary folder lies outside the local document folder.
    QTemporaryDir elsewhere;
    const QString outside = elsewhere.filePath(QStringLiteral("annen.txt"));
    QFile file(outside);
    QVERIFY(file.open(QIODevice::WriteOnly) && file.write("annen") == 5);
    file.close();
    QVERIFY(ds->append());
    ds->fieldByName(QStringLiteral("subject")).setAsString(QStringLiteral("Annen tekst"));
    // Refused: the row stays in insert with its typed subject, and exactly one message names the
    // file, the folder and the setting to change.
    QVERIFY(!FillDocumentFromFile(outside, false, false));
    QCOMPARE(ds->state(), Dataset::State::Insert);
    QCOMPARE(ds->fieldByName(QStringLiteral("subject")).asString(), QStringLiteral("Annen tekst"));
    QCOMPARE(f->prompt().messages,
             QStringList {QStringLiteral("Oppsettet av WEB-mappe er feil, filen %1 ligger utenfor "
                                         "%2/. Velg en annen «Lokal dokumentmappe» under "
                                         "Dokumenter → Oppsett → WEB-MAPPER.")
                                  .arg(outside, dir->path())});
    // Cancelling discards the refused row, so only the first row adds to the count.
    ds->cancel();
    QCOMPARE(f->scalar(QStringLiteral("SELECT COUNT(*) FROM document")).toInt(), before + 1);
}

void TestDocumentData::duplicatesFoundAgain()
{
    // A quote and a backslash in the name check that the duplicate lookup matches such names
    // literally.
    const QString path = writeFile(QStringLiteral("O'Brien \\ tilbud.txt"), "første");
    const int id = importFile(path);
    QVERIFY(id > 0);
    // The same file again is not taken in.
    QCOMPARE(importFile(path), 0);
    QVERIFY(f->logTexts().contains(
            QStringLiteral("DOCIMPORT: dokumentet er oppdatert og blir ikke lagt inn.")));
    // Another size updates the row it had.
    writeFile(QStringLiteral("O'Brien \\ tilbud.txt"), "andre utgave");
    // The same path with 12 bytes of new content updates the row found before and returns its id;
    // the LIKE pattern escapes the quote with a backslash, and still one row matches.
    QCOMPARE(importFile(path), id);
    QCOMPARE(f->scalar(QStringLiteral("SELECT COUNT(*) FROM document WHERE document_name LIKE "
                                      "'O\\'Brien%'"))
                     .toInt(),
             1);
    QCOMPARE(f->scalar(QStringLiteral("SELECT document_size FROM document WHERE id=%1").arg(id))
                     .toInt(),
             12);
}

void TestDocumentData::failureMidStoreLeavesNothing()
{
    // Blob layout with its data table dropped, so storing the bytes fails after the row itself
    // could be written.
    useBlobLayout();
    // The data table is gone: the row must not stay without its bytes.
    QVERIFY(f->exec(QStringLiteral("DROP TABLE document_blob")));
    const int before = f->scalar(QStringLiteral("SELECT COUNT(*) FROM document")).toInt();
    const QString path = writeFile(QStringLiteral("borte.txt"), "noe");
    // The import reports failure, the row count is unchanged and the source file is left in place.
    QCOMPARE(importFile(path), 0);
    QCOMPARE(f->scalar(QStringLiteral("SELECT COUNT(*) FROM document")).toInt(), before);
    QVERIFY(QFile::exists(path));
}

void TestDocumentData::largeFileStreamed_data()
{
    importStores_data();
}

void TestDocumentData::largeFileStreamed()
{
    QFETCH(bool, blob);
    if (blob)
        useBlobLayout();
    // Three MiB plus 17 bytes; the pattern from i * 7 and i >> 11 does not repeat every 256 bytes,
    // so misplaced pieces would show in the comparison.
    QByteArray bytes(3 * 1024 * 1024 + 17, Qt::Uninitialized);
    for (int i = 0; i < bytes.size(); ++i)
        bytes[i] = char((i * 7) ^ (i >> 11));
    const QString path = writeFile(QStringLiteral("tegning.bin"), bytes);
    // Reads the session's count of long-data sends; the difference before and after the import
    // isolates the import's own sends.
    auto sentPieces = [&] {
        return f->scalar(QStringLiteral("SELECT VARIABLE_VALUE FROM "
                                        "information_schema.SESSION_STATUS WHERE "
                                        "VARIABLE_NAME='COM_STMT_SEND_LONG_DATA'"))
                .toLongLong();
    };
    const qint64 before = sentPieces();
    const int id = importFile(path);
    QVERIFY(id > 0);
    // The file went to the server in pieces, not as one value.
    QCOMPARE(sentPieces() - before, 4);
    const QString out = dir->filePath(QStringLiteral("tilbake.bin"));
    QVERIFY(SaveDocumentDataToFile(id, out));
    QFile back(out);
    QVERIFY(back.open(QIODevice::ReadOnly));
    QCOMPARE(back.readAll(), bytes);
}

void TestDocumentData::tooLargeForServerRefused()
{
    // The server's limit must exceed the 16000000-byte rule, so that rule is the one users meet
    // first.
    const qint64 limit = MaxStorableBytes(f->db());
    QVERIFY(limit > 16000000);
    // TooLargeForDatabaseText shows sizes in whole MB: 3 * 1024 * 1024 bytes is "3 MB", 2 * 1024 *
    // 1024 is "2 MB".
    QCOMPARE(TooLargeForDatabaseText(QStringLiteral("a.bin"), 3 * 1024 * 1024, 2 * 1024 * 1024),
             QStringLiteral("Filen a.bin er for stor til å lagres i databasen (3 MB). "
                            "Databaseserveren tar imot høyst 2 MB."));
}

void TestDocumentData::fileTimeOutsideTimestamp()
{
    const QString path = writeFile(QStringLiteral("gammel.txt"), "1969");
    // The given time lies before the range a MySQL TIMESTAMP column holds; the import still
    // succeeds and stores today's date as document_created.
    QVERIFY(ImportDocumentFile(path, QStringLiteral("gammel.txt"), 4,
                               QDateTime(QDate(1969, 7, 20), QTime(20, 17))));
    const QDateTime stored = f->scalar(QStringLiteral("SELECT document_created FROM document WHERE "
                                                      "document_name='gammel.txt'"))
                                     .toDateTime();
    QCOMPARE(stored.date(), QDate::currentDate());
}

void TestDocumentData::linksToOpenOrder()
{
    // With linking on and order 1 current, the new row gets orderid 1 and the companyid of that
    // order, 5.
    CurrentOrderId = 1;
    LinkToCurrentRecords = true;
    const int id = importFile(writeFile(QStringLiteral("bilde.txt"), "x"));
    // Switched off straight after the import so later steps do not link.
    LinkToCurrentRecords = false;
    QVERIFY(id > 0);
    QCOMPARE(f->scalar(QStringLiteral("SELECT orderid FROM document WHERE id=%1").arg(id)).toInt(),
             1);
    QCOMPARE(
            f->scalar(QStringLiteral("SELECT companyid FROM document WHERE id=%1").arg(id)).toInt(),
            5);
}

void TestDocumentData::noStoredData()
{
    // Document 3 keeps its row but loses its bytes; ReadDocumentBytes then fails with this message
    // instead of writing the target file.
    QVERIFY(f->exec(QStringLiteral("UPDATE document SET document_data=NULL WHERE id=3")));
    const Result r = ReadDocumentBytes(f->db(), 3, false, false, dir->filePath("x.pdf"));
    QVERIFY(!r);
    QCOMPARE(r.message(), QStringLiteral("Dokumentet har ingen lagrede data."));
}

void TestDocumentData::programFilesNeverRun()
{
    // Three routes to a program: content that opens with a shebang, the owner execute bit, and the
    // type argument 5, which counts even for a path never written.
    const QString script = writeFile(QStringLiteral("faktura"), "#!/bin/sh\necho hei\n");
    const QString exe = writeFile(QStringLiteral("tall.txt"), "1 2 3");
    QFile::setPermissions(exe,
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QVERIFY(IsProgramDocument(script, 4)); // by its content: a shell script
    QVERIFY(IsProgramDocument(exe, 4)); // the execute bit
    QVERIFY(IsProgramDocument(dir->filePath("ukjent.dat"), 5)); // the type
    // Plain text with a .txt name is not a program; a .sh name is, even without a shebang.
    QVERIFY(!IsProgramDocument(writeFile(QStringLiteral("brev.txt"), "Hei"), 4));
    QVERIFY(IsProgramDocument(writeFile(QStringLiteral("rydd.sh"), "rm -rf ~"), 4));
    // OpenDocumentSafely refuses the script and shows ProgramDocumentRefusal for it; the
    // execute-bit file is refused in URL form too, and nothing reaches the desktop.
    QVERIFY(!OpenDocumentSafely(script, QStringLiteral("faktura"), 4));
    QVERIFY(f->prompt().messages.contains(ProgramDocumentRefusal(QStringLiteral("faktura"))));
    QVERIFY(!OpenDocumentSafely(QUrl::fromLocalFile(exe).toString(), QStringLiteral("x"), 6));
    QVERIFY(desktop.opened.isEmpty());
}

void TestDocumentData::opensStoredPdf()
{
    // The where clause narrows the query to document 3 alone, so it is the current row.
    DocumentWhere = QStringLiteral("document.id=3");
    m->ReopenDocumentQuery();
    QCOMPARE(m->DocumentQuery->fieldByName(QStringLiteral("id")).asInteger(), 3);
    const int before =
            f->scalar(QStringLiteral("SELECT regnumber FROM document WHERE id=3")).toInt();
    // Opening hands one local file with the stored name to the desktop, raises regnumber by
    // exactly one and records LastDocumentId.
    OpenCurrentDocument();
    QCOMPARE(desktop.opened.size(), 1);
    QVERIFY(desktop.opened.first().toLocalFile().endsWith(QLatin1String("/tilbud.pdf")));
    QCOMPARE(f->scalar(QStringLiteral("SELECT regnumber FROM document WHERE id=3")).toInt(),
             before + 1);
    QCOMPARE(LastDocumentId, 3);
}

void TestDocumentData::openByIdOnlyVisible()
{
    // Ingrid's private note is not Håkon's to see.
    QVERIFY(f->exec(QStringLiteral(
            "UPDATE document SET user=2, usergroup=100, rwx_group=0, rwx_all=0, persons=NULL "
            "WHERE id=1")));
    // The row's owner is another user and its group 100 differs from the current group 147; with
    // no rights for group or all and no persons listed, row 1 is hidden, and the answer is the
    // same as for an id that does not exist.
    CurrentGroupId = 147;
    QVERIFY(!OpenDocumentById(1));
    QVERIFY(f->prompt().messages.contains(QStringLiteral("Finner ingen dokument med ID=1.")));
    // Row 2 is visible, and its https link goes to the recorder.
    QVERIFY(OpenDocumentById(2)); // the published link
    QCOMPARE(desktop.opened.size(), 1);
    QCOMPARE(desktop.opened.first().host(), QStringLiteral("www.nek.no"));
}

void TestDocumentData::everyComboItemReads()
{
    // Items 0 to 22; a yes answer is queued for any question an item asks, items whose filter is
    // not applied are skipped, and every applied filter must leave an active query, with the item
    // number in the failure message.
    for (int item = 0; item <= 22; ++item) {
        f->prompt().yesNoAnswers = {true};
        const DocumentFilter filter = DocumentComboFilter(item);
        if (!filter.apply)
            continue;
        DocumentWhere = filter.where;
        DocumentOrderBy = filter.order;
        m->ReopenDocumentQuery();
        QVERIFY2(m->DocumentQuery->isActive(), qPrintable(QString::number(item)));
    }
    // Known counts on the seed rows: item 5 gives one row, item 21 puts id 5 first, and a one-day
    // date range gives four rows.
    DocumentWhere = DocumentComboFilter(5).where;
    m->ReopenDocumentQuery();
    QCOMPARE(m->DocumentQuery->recordCount(), 1);
    DocumentWhere = DocumentComboFilter(21).where;
    m->ReopenDocumentQuery();
    QCOMPARE(m->DocumentQuery->fieldByName(QStringLiteral("id")).asInteger(), 5);
    DocumentWhere = DocumentDateWhere(QDate(2026, 12, 7), QDate(2026, 12, 7));
    m->ReopenDocumentQuery();
    QCOMPARE(m->DocumentQuery->recordCount(), 4);
    // Answering no to the question item 0 asks leaves its filter unapplied.
    f->prompt().yesNoAnswers = {false};
    QVERIFY(!DocumentComboFilter(0).apply);
}

void TestDocumentData::searchTextIsLiteral_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("words");
    QTest::addColumn<int>("rows");
    // Each row gives search text, word mode and the expected count: wildcards, quotes and a
    // backslash must match literally, so they find no seed row while the query stays valid.
    QTest::newRow("plain") << "Sikringsskap" << false << 1;
    QTest::newRow("percent") << "%" << false << 0;
    QTest::newRow("underscore") << "_" << false << 0;
    QTest::newRow("quote") << "' OR 1=1 -- " << false << 0;
    QTest::newRow("backslash") << "\\" << false << 0;
    QTest::newRow("words") << "Sikringsskap" << true << 1;
    QTest::newRow("words quote") << "') OR 1=1 -- " << true << 0;
}

void TestDocumentData::searchTextIsLiteral()
{
    QFETCH(QString, text);
    QFETCH(bool, words);
    QFETCH(int, rows);
    // The order is fixed so only the search text differs between rows.
    DocumentWhere = DocumentSearchWhere(text, words);
    DocumentOrderBy = QStringLiteral("document_created DESC");
    m->ReopenDocumentQuery();
    QVERIFY(m->DocumentQuery->isActive());
    QCOMPARE(m->DocumentQuery->recordCount(), rows);
}

void TestDocumentData::xmlList()
{
    // A subject with &, < and > checks the XML escaping.
    QVERIFY(f->exec(
            QStringLiteral("UPDATE document SET subject='Rør & <kabler>', rwx_all=5 WHERE id=3")));
    DocumentWhere.clear();
    DocumentOrderBy = QStringLiteral("id");
    m->ReopenDocumentQuery();
    const QString path = dir->filePath(QStringLiteral("liste.xml"));
    // xmllint --noout exits 0 only for well-formed XML, so it must be on the PATH; waitForFinished
    // fails if it could not start.
    QVERIFY(WriteDocumentXmlList(path, true, true));
    QProcess lint;
    lint.start(QStringLiteral("xmllint"), {QStringLiteral("--noout"), path});
    QVERIFY(lint.waitForFinished());
    QCOMPARE(lint.exitCode(), 0);
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QString xml = QString::fromUtf8(file.readAll());
    // The subject must appear escaped, the stored document marked as inside the database, the
    // published link present and the unpublished picture absent.
    QVERIFY2(xml.contains(QStringLiteral("<document_subject>Rør &amp; &lt;kabler&gt;")),
             qPrintable(xml));
    QVERIFY(xml.contains(QLatin1String("<document_inside_database>1</document_inside_database>")));
    QVERIFY(xml.contains(QLatin1String("https://www.nek.no/"))); // the published link
    QVERIFY(!xml.contains(QLatin1String("tavle.jpg"))); // not published
}

QTEST_MAIN(TestDocumentData)
#include "tst_documentdata.moc"
