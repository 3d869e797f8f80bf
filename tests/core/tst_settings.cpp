#include "ScriptedPrompt.h"
#include "TempSettings.h"
#include "core/ProgramLog.h"
#include "core/SettingsStore.h"

#include <QFile>
#include <QtTest>

class TestSettings : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void newFileIsStampedAndInCloudMode();
    void reopeningChangesOnlyModifiedKeys();
    void twoWritersKeepBothKeys_data();
    void twoWritersKeepBothKeys();
    void valueForms_data();
    void valueForms();
    void perUserFileSwitch();
    void cloudModeKeepsOneFile();
    void userNameCannotLeaveSettingsFolder();
    void recentFiles();
    void recentFileEntryIsClamped();
    void readOnlyStoreGivesDefaults();
    void mixedFileIsLeftAsItIs();
    void unwritableFileStopsSwitch();
    void workdayTimesDefault();
    void currentUserNamePrefersOption();
    void companyOrgNumberDigits();
};

// Reads the whole file as UTF-8. A file that cannot be opened gives an empty string, so a later
// contains() check fails instead of the test stopping here.
static QString fileText(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(f.readAll());
}

// Opening a path that does not exist yet is expected to start in section STANDARD with
// NimbraConfig on. Every INI_SELF creation and modification stamp must be filled in, including the
// fixed INI version and build, and the full path as CREATED_NAME.
void TestSettings::newFileIsStampedAndInCloudMode()
{
    TempSettings ts;
    const QString path = ts.etcFolder() + QStringLiteral("fresh.ini");
    RegOpenIni(path);
    QCOMPARE(CurrentIniSection, QStringLiteral("STANDARD"));
    QVERIFY(RegReadBool(QStringLiteral("NimbraConfig")));
    RegSetSection(QStringLiteral("INI_SELF"));
    // QVERIFY2 passes the key as the failure message, so a failing run names the stamp that was
    // empty.
    for (const char *k :
         {"CREATED_TIME", "CREATED_NAME", "CREATED_PROGRAM", "CREATED_USER", "CREATED_INIVERSION",
          "CREATED_BUILD", "CREATED_LOGIN", "MODIFIED_TIME", "MODIFIED_NAME", "MODIFIED_PROGRAM",
          "MODIFIED_USER", "MODIFIED_INIVERSION", "MODIFIED_BUILD", "MODIFIED_LOGIN"})
        QVERIFY2(!RegReadString(QString::fromLatin1(k)).isEmpty(), k);
    QCOMPARE(RegReadString(QStringLiteral("CREATED_INIVERSION")), QStringLiteral("6.07"));
    QCOMPARE(RegReadString(QStringLiteral("MODIFIED_BUILD")), QStringLiteral("1271"));
    QCOMPARE(RegReadString(QStringLiteral("CREATED_NAME")), path);
    QVERIFY(RegReadString(QStringLiteral("CREATED_LOGIN")).startsWith(QStringLiteral("LOGIN: ")));
    // Opening alone does not write the file.
    QVERIFY(!QFile::exists(path));
}

// Saves a file with an old creation time, a stale MODIFIED_NAME and NimbraConfig off, then opens
// it again. The creation stamp must survive, the modification stamp must be refreshed to the path,
// and the new-file defaults must not be applied.
void TestSettings::reopeningChangesOnlyModifiedKeys()
{
    TempSettings ts;
    const QString path = ts.etcFolder() + QStringLiteral("again.ini");
    RegOpenIni(path);
    RegSetSection(QStringLiteral("INI_SELF"));
    RegWriteString(QStringLiteral("CREATED_TIME"), QStringLiteral("01.01.2001 10:00:00"));
    RegWriteString(QStringLiteral("MODIFIED_NAME"), QStringLiteral("gammel"));
    // Back to the default section before writing NimbraConfig, so it lands where the new-file
    // check reads it.
    RegDefaultSection();
    RegWriteBool(QStringLiteral("NimbraConfig"), false);
    // Saving makes the file exist, so the second RegOpenIni treats it as an existing file and not
    // a new one.
    RegWriteFile();

    RegOpenIni(path);
    QVERIFY(!RegReadBool(QStringLiteral("NimbraConfig"))); // not new: not set again
    RegSetSection(QStringLiteral("INI_SELF"));
    QCOMPARE(RegReadString(QStringLiteral("CREATED_TIME")), QStringLiteral("01.01.2001 10:00:00"));
    QCOMPARE(RegReadString(QStringLiteral("MODIFIED_NAME")), path);
}

// Two programs on one settings folder: B (a second store on the same file) writes its key
// after A has read the file; A then writes what it changed, or nothing.
void TestSettings::twoWritersKeepBothKeys_data()
{
    QTest::addColumn<QString>("keyOfA"); // empty: A only opens and closes
    QTest::addColumn<QString>("keyOfB");
    QTest::addColumn<bool>("bRemoves"); // B removes a key A read
    // In every row B's change must survive A's later save. The rows cover A writing nothing, A
    // writing another key, both writing the same key, and B deleting a key A had loaded.
    QTest::newRow("A unchanged") << QString() << QStringLiteral("LogToFile") << false;
    QTest::newRow("A another key")
            << QStringLiteral("ItemsSkipCount") << QStringLiteral("LogToFile") << false;
    QTest::newRow("both the same key")
            << QStringLiteral("LogToFile") << QStringLiteral("LogToFile") << false;
    // Gammel is in the seeded file, so A saw it on load; the check afterward shows that A's save
    // does not bring back a key it only read.
    QTest::newRow("B removes") << QStringLiteral("ItemsSkipCount") << QStringLiteral("Gammel")
                               << true;
}

void TestSettings::twoWritersKeepBothKeys()
{
    QFETCH(QString, keyOfA);
    QFETCH(QString, keyOfB);
    QFETCH(bool, bRemoves);
    TempSettings ts;
    const QString path = ts.etcFolder() + QStringLiteral("shared.ini");
    {
        // Kept in its own scope so the QFile is closed, and its bytes written, before RegOpenIni
        // reads the file.
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("[INI_SELF]\r\nMODIFIED_TIME=01.01.2001\r\n[STANDARD]\r\nLogToFile=0\r\n"
                "Gammel=x\r\n");
    }
    RegOpenIni(path); // A reads the file
    // B loads the file after A has read it, so A's copy in memory no longer matches the disk when
    // A saves.
    IniFile b;
    QVERIFY(b.load(path));
    if (bRemoves)
        b.removeKey(QStringLiteral("STANDARD"), keyOfB);
    else
        b.setValue(QStringLiteral("STANDARD"), keyOfB, QStringLiteral("1"));
    QString error;
    // error receives the save failure text, which QVERIFY2 prints if saving fails.
    QVERIFY2(b.saveChanges(&error), qPrintable(error));
    RegDefaultSection();
    if (!keyOfA.isEmpty())
        RegWriteBool(keyOfA, true);
    RegWriteFile(); // A ends

    IniFile onDisk;
    QVERIFY(onDisk.load(path));
    if (bRemoves)
        QVERIFY(!onDisk.hasKey(QStringLiteral("STANDARD"), keyOfB));
    else
        QCOMPARE(onDisk.value(QStringLiteral("STANDARD"), keyOfB), QStringLiteral("1"));
    if (!keyOfA.isEmpty())
        QCOMPARE(onDisk.value(QStringLiteral("STANDARD"), keyOfA), QStringLiteral("1"));
    // A's own stamp went in too, and A now reads what B wrote.
    QCOMPARE(onDisk.value(QStringLiteral("INI_SELF"), QStringLiteral("MODIFIED_NAME")), path);
    // Only when B set the key: after saving, A's store must hold B's value as well as the file.
    if (!bRemoves)
        QCOMPARE(RegReadString(keyOfB), QStringLiteral("1"));
}

// Each stored text is read back as bool, int and float. Any nonzero integer is true, and the word
// True is false. An int read of a decimal gives 0, while the float read accepts a comma or a
// point. Surrounding blanks are ignored, and empty gives zero values.
void TestSettings::valueForms_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<bool>("asBool");
    QTest::addColumn<int>("asInt");
    QTest::addColumn<double>("asFloat");
    QTest::newRow("one") << "1" << true << 1 << 1.0;
    QTest::newRow("zero") << "0" << false << 0 << 0.0;
    QTest::newRow("minus one") << "-1" << true << -1 << -1.0;
    QTest::newRow("word True") << "True" << false << 0 << 0.0;
    QTest::newRow("comma decimal") << "12,5" << false << 0 << 12.5;
    QTest::newRow("point decimal") << "12.5" << false << 0 << 12.5;
    QTest::newRow("blank around") << " 7 " << true << 7 << 7.0;
    QTest::newRow("empty") << "" << false << 0 << 0.0;
}

void TestSettings::valueForms()
{
    QFETCH(QString, stored);
    TempSettings ts;
    RegWriteString(QStringLiteral("Verdi"), stored);
    // Written as Verdi but read as VERDI, so key lookup is expected to ignore case.
    QTEST(RegReadBool(QStringLiteral("VERDI")), "asBool");
    QTEST(RegReadInt(QStringLiteral("Verdi")), "asInt");
    QTEST(RegReadFloat(QStringLiteral("Verdi")), "asFloat");
    // A key that was never written reads as a null string.
    QCOMPARE(RegReadString(QStringLiteral("Mangler")), QString());
    RegWriteBool(QStringLiteral("Flagg"), true);
    // A bool is stored as the text 1.
    QCOMPARE(RegReadString(QStringLiteral("Flagg")), QStringLiteral("1"));
}

// Switching to the user file must save the main file and open <user>.INI in the settings folder as
// a new file: STANDARD section, NimbraConfig on and none of the main keys. Switching back must
// save the user file and reopen the main one.
void TestSettings::perUserFileSwitch()
{
    TempSettings ts;
    LoggedOnUserName = QStringLiteral("kari");
    RegWriteString(QStringLiteral("Hoved"), QStringLiteral("ja"));
    // A section other than the default is chosen first, so the test can see that the switch resets
    // it to STANDARD.
    RegSetSection(QStringLiteral("Diverse"));
    RegUseUserIni();
    QCOMPARE(CurrentIniSection, QStringLiteral("STANDARD"));
    QCOMPARE(SettingsIni->path(), ts.etcFolder() + QStringLiteral("kari.INI"));
    QVERIFY(RegReadBool(QStringLiteral("NimbraConfig")));
    QCOMPARE(RegReadString(QStringLiteral("Hoved")), QString());
    RegSetSection(QStringLiteral("VINDU-OrderListForm"));
    RegWriteInt(QStringLiteral("Left"), 40);
    RegUseMainIni();
    QCOMPARE(SettingsIni->path(), SettingsIniPath);
    QCOMPARE(RegReadString(QStringLiteral("Hoved")), QStringLiteral("ja"));
    // The switch wrote both files.
    QVERIFY(fileText(ts.etcFolder() + QStringLiteral("kari.INI"))
                    .contains(QStringLiteral("Left=40")));
    QVERIFY(fileText(SettingsIniPath).contains(QStringLiteral("Hoved=ja")));
}

// With the flag passed to TempSettings, RegUseUserIni keeps the main file and the current section.
// User writes land in the main file, and no per-user file is created.
void TestSettings::cloudModeKeepsOneFile()
{
    TempSettings ts(true);
    LoggedOnUserName = QStringLiteral("kari");
    RegSetSection(QStringLiteral("VINDU-X"));
    RegUseUserIni();
    QCOMPARE(SettingsIni->path(), SettingsIniPath);
    QCOMPARE(CurrentIniSection, QStringLiteral("VINDU-X"));
    RegWriteInt(QStringLiteral("Top"), 5);
    RegUseMainIni();
    QCOMPARE(RegReadInt(QStringLiteral("Top")), 5);
    QVERIFY(!QFile::exists(ts.etcFolder() + QStringLiteral("kari.INI")));
}

// A user name with ../ parts must still give a path directly inside the settings folder: the part
// after the folder contains no slash.
void TestSettings::userNameCannotLeaveSettingsFolder()
{
    TempSettings ts;
    LoggedOnUserName = QStringLiteral("../../evil");
    QVERIFY(UserIniPath().startsWith(ts.etcFolder()));
    QVERIFY(!UserIniPath().mid(ts.etcFolder().size()).contains(QLatin1Char('/')));
}

// Each section keeps a most-recent-first list of nine. After f1 to f9, slot 1 is f9 and slot 9 is
// f1. Adding f5 again moves it to the front with no duplicate, and adding ny then pushes f1 out,
// leaving f2 in slot 9.
void TestSettings::recentFiles()
{
    TempSettings ts;
    const QString section = QStringLiteral("Import");
    for (int i = 1; i <= 9; ++i)
        AddRecentFile(section, QStringLiteral("f%1").arg(i));
    QCOMPARE(GetRecentFile(section, 1), QStringLiteral("f9"));
    QCOMPARE(GetRecentFile(section, 9), QStringLiteral("f1"));
    AddRecentFile(section, QStringLiteral("f5"));
    QStringList got;
    for (int i = 1; i <= 9; ++i)
        got << GetRecentFile(section, i);
    QCOMPARE(got, (QStringList {"f5", "f9", "f8", "f7", "f6", "f4", "f3", "f2", "f1"}));
    AddRecentFile(section, QStringLiteral("ny"));
    QCOMPARE(GetRecentFile(section, 1), QStringLiteral("ny"));
    QCOMPARE(GetRecentFile(section, 9), QStringLiteral("f2")); // the ninth fell off
    // Working on the Import section must not leave it selected afterward.
    QCOMPARE(CurrentIniSection, QStringLiteral("STANDARD"));
}

// Entries are stored as SISTEFIL1 to SISTEFIL9 in the given section. Index 0 reads slot 1, and
// index 12 reads slot 9.
void TestSettings::recentFileEntryIsClamped()
{
    TempSettings ts;
    RegSetSection(QStringLiteral("R"));
    RegWriteString(QStringLiteral("SISTEFIL1"), QStringLiteral("en"));
    RegWriteString(QStringLiteral("SISTEFIL9"), QStringLiteral("ni"));
    RegDefaultSection();
    QCOMPARE(GetRecentFile(QStringLiteral("R"), 0), QStringLiteral("en"));
    QCOMPARE(GetRecentFile(QStringLiteral("R"), 12), QStringLiteral("ni"));
}

// While IniReadOnly is set, reads return defaults, writes are dropped and RegUseUserIni does
// nothing. After clearing it, the earlier value x is still there.
void TestSettings::readOnlyStoreGivesDefaults()
{
    TempSettings ts;
    RegWriteString(QStringLiteral("A"), QStringLiteral("x"));
    RegWriteInt(QStringLiteral("B"), 3);
    IniReadOnly = true;
    QCOMPARE(RegReadString(QStringLiteral("A")), QString());
    QCOMPARE(RegReadInt(QStringLiteral("B")), 0);
    RegWriteString(QStringLiteral("A"), QStringLiteral("y"));
    RegUseUserIni(); // does nothing
    IniReadOnly = false;
    QCOMPARE(RegReadString(QStringLiteral("A")), QStringLiteral("x"));
}

// A settings file holding UTF-8 letters and a Windows-1252 line is neither read garbled nor
// written over: the run says so and leaves the file as it is.
void TestSettings::mixedFileIsLeftAsItIs()
{
    TempSettings ts;
    // ScriptedPrompt collects the messages shown during the run, so the single warning can be
    // counted and read.
    ScriptedPrompt prompt;
    const QString path = ts.etcFolder() + QStringLiteral("blandet.ini");
    // The warning is expected to name linje 3, the third line of these bytes.
    const QByteArray bytes("[STANDARD]\r\nFirma=Bl\xC3\xA5"
                           "b\xC3\xA6r\r\nBy=\xC5lesund\r\n");
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    f.close();
    RegOpenIni(path);
    QVERIFY(IniReadOnly);
    QCOMPARE(prompt.messages.size(), 1);
    QVERIFY2(prompt.messages.first().contains(QStringLiteral("linje 3")),
             qPrintable(prompt.messages.first()));
    QCOMPARE(RegReadString(QStringLiteral("Firma")), QString());
    // Even after a write and RegWriteFile, the file must still hold exactly the seeded bytes.
    RegWriteString(QStringLiteral("Firma"), QStringLiteral("Ny"));
    RegWriteFile();
    // Cleared before the byte check because IniReadOnly is global state shared with later tests.
    IniReadOnly = false;
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), bytes);
}

// With the main file made read-only, RegUseUserIni must throw std::runtime_error and keep the main
// file open. Owner write permission is put back at the end.
void TestSettings::unwritableFileStopsSwitch()
{
    TempSettings ts;
    // Makes sure the main file exists on disk before its permissions are changed.
    RegWriteFile();
    QFile::setPermissions(SettingsIniPath, QFile::ReadOwner | QFile::ReadUser);
    LoggedOnUserName = QStringLiteral("kari");
    QVERIFY_THROWS_EXCEPTION(std::runtime_error, RegUseUserIni());
    // The switch stopped: the main file is still held.
    QCOMPARE(SettingsIni->path(), SettingsIniPath);
    QFile::setPermissions(SettingsIniPath, QFile::ReadOwner | QFile::WriteOwner);
}

void TestSettings::workdayTimesDefault()
{
    TempSettings ts;
    // With CalendarEntryDate null and no stored end time, WorkdayEndToday is expected to give
    // 08:00 today, store 08:00 as Arbeid_ArbeidstidSlutt, and set CalendarEntryDate to today.
    CalendarEntryDate = QDate();
    const QDateTime end = WorkdayEndToday();
    QCOMPARE(end, QDateTime(QDate::currentDate(), QTime(8, 0)));
    QCOMPARE(RegReadString(QStringLiteral("Arbeid_ArbeidstidSlutt")), QStringLiteral("08:00"));
    QCOMPARE(CalendarEntryDate, QDate::currentDate());
    RegWriteString(QStringLiteral("Arbeid_ArbeidstidStart"), QStringLiteral("07:30"));
    // A set date and a stored start of 07:30 combine to 07:30 on that date, not on today.
    CalendarEntryDate = QDate(2026, 3, 2);
    QCOMPARE(WorkdayStartToday(), QDateTime(QDate(2026, 3, 2), QTime(7, 30)));
    // A start time that cannot be parsed gives a time no earlier than one second before the call.
    RegWriteString(QStringLiteral("Arbeid_ArbeidstidStart"), QStringLiteral("tull"));
    const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
    QVERIFY(WorkdayStartToday() >= before);
}

// UserOption wins when LoggedOnUserName is empty. With both empty, a non-empty name is still
// expected.
void TestSettings::currentUserNamePrefersOption()
{
    TempSettings ts;
    UserOption = QStringLiteral("ola");
    LoggedOnUserName.clear();
    QCOMPARE(CurrentUserName(), QStringLiteral("ola"));
    LoggedOnUserName.clear();
    UserOption.clear();
    QVERIFY(!CurrentUserName().isEmpty());
}

// With true only the digits are kept, so NO 912 345 678 MVA gives 912345678; with false the stored
// text comes back unchanged.
void TestSettings::companyOrgNumberDigits()
{
    TempSettings ts;
    RegWriteString(QStringLiteral("Firma_OrgNr"), QStringLiteral("NO 912 345 678 MVA"));
    QCOMPARE(CompanyOrgNumber(true), QStringLiteral("912345678"));
    QCOMPARE(CompanyOrgNumber(false), QStringLiteral("NO 912 345 678 MVA"));
}

QTEST_GUILESS_MAIN(TestSettings)
#include "tst_settings.moc"
