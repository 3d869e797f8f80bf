/*
 * Tests the folder-path helpers, each against the throwaway settings set up by TempSettings.
 * Resolving a key with pluventopath creates the folder under BaseFolder, stores it in section
 * FOLDERS under "<key>_folder" and returns it with forward slashes and a trailing slash. Cloud
 * mode, TempSettings(true), only looks paths up. Other tests cover repairing stored paths,
 * building the whole folder tree, and emptying folders without following links or touching
 * protected folders. Log checks read the global LogLines, so those tests switch LoggingOn on
 * first.
 */
#include "TempSettings.h"
#include "core/ProgramLog.h"
#include "core/SettingsStore.h"
#include "platform/Environment.h"

#include <QDir>
#include <QFile>
#include <QtTest>

class TestFolders : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void pathIsCreatedAndStored();
    void cloudModeOnlyLooksUp();
    void brokenOutsidePathIsRepaired();
    void missingInsidePathIsCreated();
    void binFallsBackToBase();
    void folderTreeTwiceLogsFailures();
    void deleteFolderContentsKeepsFolder();
    void deleteNeverFollowsLinks();
    void shortAndProtectedFoldersAreLeftAlone();
    void tempFilesInCloudModeSpareSettings();
    void standardTextsFileUsesProgramName();
};

// On a failed open QVERIFY records the failure and returns from this helper only, so the calling
// test carries on. The default content keeps every file non-empty.
static void touch(const QString &path, const QByteArray &data = "x")
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(data);
}

// Substring match over every logged line, so a fixed phrase is found whatever path surrounds it.
static bool logHas(const QString &text)
{
    for (const QString &l : std::as_const(LogLines)) {
        if (l.contains(text))
            return true;
    }
    return false;
}

void TestFolders::pathIsCreatedAndStored()
{
    TempSettings ts;
    // Backslashes in the key come back as forward slashes, so "data\\docs" gives
    // BaseFolder()+"data/docs/".
    const QString p = pluventopath(QStringLiteral("data\\docs"));
    QCOMPARE(p, BaseFolder() + QStringLiteral("data/docs/"));
    QVERIFY(QFileInfo(p).isDir());
    RegSetSection(QStringLiteral("FOLDERS"));
    // The stored value is the full path with its trailing slash.
    QCOMPARE(RegReadString(QStringLiteral("data/docs_folder")), p);
    RegDefaultSection();
    // An empty key resolves to BaseFolder itself.
    QCOMPARE(pluventopath(QString()), BaseFolder());
    // Every call writes the settings file.
    QVERIFY(QFile::exists(SettingsIniPath));
}

void TestFolders::cloudModeOnlyLooksUp()
{
    TempSettings ts(true);
    // In cloud mode "tmp" maps to EtcFolder and an unset "export" to the environment temp folder,
    // and nothing is created under BaseFolder.
    QCOMPARE(pluventopath(QStringLiteral("tmp")), EtcFolder);
    QCOMPARE(pluventopath(QStringLiteral("export")), Env::tempFolder() + QLatin1Char('/'));
    QVERIFY(!QFileInfo(BaseFolder() + QStringLiteral("export")).exists());
    // An explicitly stored path is returned with a trailing slash added.
    SetFolderPath(QStringLiteral("export"), ts.root());
    QCOMPARE(pluventopath(QStringLiteral("export")), ts.root() + QLatin1Char('/'));
}

void TestFolders::brokenOutsidePathIsRepaired()
{
    TempSettings ts;
    LoggingOn = true;
    // The stored path lies outside the base folder, under a parent "gone" that does not exist.
    SetFolderPath(QStringLiteral("import"), ts.root() + QStringLiteral("/gone/import"));
    const QString p = pluventopath(QStringLiteral("import"));
    QCOMPARE(p, BaseFolder() + QStringLiteral("import/"));
    QVERIFY(QFileInfo(p).isDir());
    // The bad path is replaced by the default under BaseFolder, which is created, and the repair
    // is logged with the new path.
    QVERIFY(logHas(QStringLiteral("zb_reg.pluventopath(import): Lager mappen ") + p +
                   QStringLiteral(" på grunn av feil")));
    QVERIFY(!QFileInfo(ts.root() + QStringLiteral("/gone")).exists());
}

void TestFolders::missingInsidePathIsCreated()
{
    TempSettings ts;
    LoggingOn = true;
    // A missing folder inside the base folder counts as valid, so it is created where stored and
    // no repair is logged.
    const QString inside = BaseFolder() + QStringLiteral("annet/sted/");
    SetFolderPath(QStringLiteral("export"), inside);
    QCOMPARE(pluventopath(QStringLiteral("export")), inside);
    QVERIFY(QFileInfo(inside).isDir());
    QVERIFY(!logHas(QStringLiteral("på grunn av feil")));
}

void TestFolders::binFallsBackToBase()
{
    TempSettings ts;
    // A path stored for "bin" is not used; the key still resolves to its default under BaseFolder.
    SetFolderPath(QStringLiteral("bin"), BaseFolder() + QStringLiteral("programmer/"));
    QCOMPARE(pluventopath(QStringLiteral("bin")), BaseFolder() + QStringLiteral("bin/"));
}

void TestFolders::folderTreeTwiceLogsFailures()
{
    TempSettings ts;
    LoggingOn = true;
    CreateFolderTree();
    // A sample of the tree, including nested folders.
    for (const char *f : {"archive", "data/tfm", "export/html/varer", "maler/zv7", "log"})
        QVERIFY2(QFileInfo(BaseFolder() + QString::fromLatin1(f)).isDir(), f);
    RegSetSection(QStringLiteral("FOLDERS"));
    QCOMPARE(RegReadString(QStringLiteral("export/html/varer_folder")),
             BaseFolder() + QStringLiteral("export/html/varer/"));
    QVERIFY(RegReadString(QStringLiteral("doc_folder")).endsWith(QStringLiteral("/doc/")));
    RegDefaultSection();
    // ErrorCount is global and cumulative, so only the change across the second call is compared.
    const int errorsBefore = ErrorCount;
    CreateFolderTree();
    QCOMPARE(ErrorCount - errorsBefore, 24); // one failure line per existing folder
    QVERIFY(logHas(QStringLiteral("] kan ikke opprette mappen ") + BaseFolder() +
                   QStringLiteral("archive")));
}

void TestFolders::deleteFolderContentsKeepsFolder()
{
    TempSettings ts;
    // Resolving "tmp" also creates it before files are placed there.
    const QString top = pluventopath(QStringLiteral("tmp"));
    QDir().mkpath(top + QStringLiteral("sub/deeper"));
    touch(top + QStringLiteral("a.txt"));
    touch(top + QStringLiteral(".hidden"));
    touch(top + QStringLiteral("sub/deeper/b.txt"));
    touch(top + QStringLiteral("ro.txt"));
    // A hidden file, nested folders and a read-only file must all go, while the folder itself
    // stays.
    QFile::setPermissions(top + QStringLiteral("ro.txt"), QFile::ReadOwner);
    DeleteTempFiles(false);
    QVERIFY(QFileInfo(top).isDir());
    QCOMPARE(QDir(top).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList());
}

void TestFolders::deleteNeverFollowsLinks()
{
    TempSettings ts;
    const QString keep = ts.root() + QStringLiteral("/keep/");
    QDir().mkpath(keep);
    touch(keep + QStringLiteral("precious.txt"));
    const QString top = pluventopath(QStringLiteral("tmp"));
    // The link inside tmp points at a folder outside it that holds a file.
    QVERIFY(QFile::link(ts.root() + QStringLiteral("/keep"), top + QStringLiteral("link")));
    DeleteFolderContents(top);
    QVERIFY(QFile::exists(keep + QStringLiteral("precious.txt")));
    // The link itself is removed while its target's contents stay.
    QVERIFY(!QFileInfo(top + QStringLiteral("link")).isSymLink());
}

void TestFolders::shortAndProtectedFoldersAreLeftAlone()
{
    TempSettings ts;
    // The calls cover the settings folder, the base folder, app data, the system temp folder and
    // the root; afterwards only the file in EtcFolder is checked.
    touch(EtcFolder + QStringLiteral("keep.ini"));
    DeleteFolderContents(EtcFolder);
    DeleteFolderContents(BaseFolder());
    DeleteFolderContents(ts.appData());
    DeleteFolderContents(QStringLiteral("/tmp"));
    DeleteFolderContents(QStringLiteral("/"));
    QVERIFY(QFile::exists(EtcFolder + QStringLiteral("keep.ini")));
}

void TestFolders::tempFilesInCloudModeSpareSettings()
{
    TempSettings ts(true);
    // Writing the settings file first lets its survival be checked.
    RegWriteFile();
    // Another ini file, with an upper-case extension, must also survive.
    touch(EtcFolder + QStringLiteral("kari.INI"));
    DeleteTempFiles(true);
    QVERIFY(QFile::exists(SettingsIniPath));
    QVERIFY(QFile::exists(EtcFolder + QStringLiteral("kari.INI")));
}

void TestFolders::standardTextsFileUsesProgramName()
{
    TempSettings ts;
    // completeBaseName keeps everything before the last dot of the program file name, and both
    // text files use it.
    const QString program = QFileInfo(Env::programFilePath()).completeBaseName();
    QCOMPARE(StandardTextsFile(), EtcFolder + program + QStringLiteral(".txt"));
    QCOMPARE(DeliveryTextsFile(), EtcFolder + program + QStringLiteral(".txl"));
}

QTEST_GUILESS_MAIN(TestFolders)
#include "tst_folders.moc"
