/*
 * Checks IniFile, a store of sections and keys that is filled by load or loadText, changed with
 * setValue, removeKey and removeSection, and written back by save or saveIfChanged. Each test
 * drives only the public calls: it writes bytes into its own QTemporaryDir, loads them, then
 * queries the store or compares toText and the saved bytes. Together the tests fix the store's
 * rules: lookups ignore case, file order is kept, output is UTF-8 with CRLF line ends, files that
 * mix encodings are refused, and a save puts a new file in place of the old one.
 */
#include "platform/IniFile.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

// Each slot below is a separate QtTest case; none of them shares an IniFile or a file with
// another.
class TestIniFile : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void keysAndSectionsIgnoreCase();
    void keepsOrderAndOddLines();
    void badInputLoadsGoodLines();
    void windows1252FallBack();
    void mixedFileIsNotRead();
    void writesAtomicallyAsUtf8();
    void sameTextNotWrittenAgain_data();
    void sameTextNotWrittenAgain();
    void emptySectionNameKeepsItsHeader_data();
    void emptySectionNameKeepsItsHeader();
    void manyKeysKeepTheirOrder();
};

void TestIniFile::keysAndSectionsIgnoreCase()
{
    IniFile ini;
    ini.setValue(QStringLiteral("Standard"), QStringLiteral("LogToFile"), QStringLiteral("1"));
    QCOMPARE(ini.value(QStringLiteral("STANDARD"), QStringLiteral("logtofile")),
             QStringLiteral("1"));
    // Setting the key again under other spellings only replaces the value; keys() still lists the
    // key once, with the spelling it was first given.
    ini.setValue(QStringLiteral("standard"), QStringLiteral("LOGTOFILE"), QStringLiteral("0"));
    QCOMPARE(ini.keys(QStringLiteral("STANDARD")), QStringList {QStringLiteral("LogToFile")});
    QCOMPARE(ini.value(QStringLiteral("Standard"), QStringLiteral("LogToFile")),
             QStringLiteral("0"));
    QVERIFY(!ini.hasKey(QStringLiteral("Standard"), QStringLiteral("Other")));
    // A section that does not exist gives back the third argument as the default.
    QCOMPARE(ini.value(QStringLiteral("Nope"), QStringLiteral("x"), QStringLiteral("d")),
             QStringLiteral("d"));
}

void TestIniFile::keepsOrderAndOddLines()
{
    IniFile ini;
    // The comment line, the blank line and the line without '=' are kept, and sectionNames keeps
    // file order (B before A), not sorted order.
    ini.loadText(QStringLiteral("; kommentar\n[B]\nz=1\na=2\n\n[A]\nk=v\nrar linje\n"));
    QCOMPARE(ini.sectionNames(), (QStringList {QStringLiteral("B"), QStringLiteral("A")}));
    QCOMPARE(ini.keys(QStringLiteral("b")),
             (QStringList {QStringLiteral("z"), QStringLiteral("a")}));
    // The new key goes after B's last key, before the blank line that ends B, and toText writes
    // CRLF after every line although the input used LF.
    ini.setValue(QStringLiteral("B"), QStringLiteral("n"), QStringLiteral("3"));
    QCOMPARE(ini.toText(),
             QStringLiteral("; kommentar\r\n[B]\r\nz=1\r\na=2\r\nn=3\r\n\r\n"
                            "[A]\r\nk=v\r\nrar linje\r\n"));
}

void TestIniFile::badInputLoadsGoodLines()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("x.ini"));
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    // The bytes hold a byte-order mark, a line of control bytes, a line with an empty key, and a
    // second [standard] header in other case.
    f.write("\xEF\xBB\xBF[STANDARD]\r\nA=1\r\n\x01\x02garbage\r\n=no key\r\n[FOLDERS]\r\n"
            "tmp_folder=/x/\r\n[standard]\r\nB=2\r\nA=3\r\n");
    f.close();
    IniFile ini;
    // Bad lines do not fail the load; the good lines around them are still read.
    QVERIFY(ini.load(path));
    // The two STANDARD headers merge into one section, and the later A=3 wins over A=1, so only
    // two section names are left.
    QCOMPARE(ini.value(QStringLiteral("STANDARD"), QStringLiteral("A")), QStringLiteral("3"));
    QCOMPARE(ini.value(QStringLiteral("STANDARD"), QStringLiteral("B")), QStringLiteral("2"));
    QCOMPARE(ini.value(QStringLiteral("FOLDERS"), QStringLiteral("tmp_folder")),
             QStringLiteral("/x/"));
    QCOMPARE(ini.sectionNames().size(), 2);
}

void TestIniFile::windows1252FallBack()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("w.ini"));
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    // These bytes are not valid UTF-8 and hold no multi-byte UTF-8, so load reads them as
    // Windows-1252 and wasWindows1252 reports it.
    f.write("[Firma]\r\nFirma_Navn=Bl\xE5\x62\xE6r AS\r\n");
    f.close();
    IniFile ini;
    QVERIFY(ini.load(path));
    QVERIFY(ini.wasWindows1252());
    QCOMPARE(ini.value(QStringLiteral("firma"), QStringLiteral("Firma_Navn")),
             QStringLiteral("Blåbær AS"));
    // Saving always writes UTF-8, so the bytes read back differ from the Windows-1252 bytes that
    // were loaded.
    QVERIFY(ini.save());
    QFile back(path);
    QVERIFY(back.open(QIODevice::ReadOnly));
    QCOMPARE(back.readAll(), QByteArray("[Firma]\r\nFirma_Navn=Bl\xC3\xA5\x62\xC3\xA6r AS\r\n"));
}

// UTF-8 letters with a Windows-1252 line: not read (either reading would garble a line), and
// refused with the line of the first byte that is not UTF-8.
void TestIniFile::mixedFileIsNotRead()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("m.ini"));
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("[Firma]\r\nFirma_Navn=Bl\xC3\xA5\x62\xC3\xA6r AS\r\nBy=\xC5lesund\r\n");
    f.close();
    IniFile ini;
    // A refused file leaves the store empty rather than half read.
    QVERIFY(!ini.load(path));
    QVERIFY(!ini.hasSection(QStringLiteral("Firma")));
    QVERIFY2(ini.refusal().contains(QStringLiteral("linje 3")), qPrintable(ini.refusal()));
    // A file that does not exist is not refused: load returns true and the earlier refusal is
    // cleared.
    QVERIFY(ini.load(dir.filePath(QStringLiteral("finnes-ikke.ini"))));
    QVERIFY(ini.refusal().isEmpty());
}

void TestIniFile::writesAtomicallyAsUtf8()
{
    QTemporaryDir dir;
    IniFile ini;
    // The parent folders do not exist, so save must fail and fill the error text.
    ini.setPath(dir.filePath(QStringLiteral("nope/missing/x.ini")));
    QString error;
    QVERIFY(!ini.save(&error));
    QVERIFY(!error.isEmpty());
    ini.setPath(dir.filePath(QStringLiteral("ok.ini")));
    ini.setValue(QStringLiteral("S"), QStringLiteral("k"), QStringLiteral("linje1\nlinje2"));
    QVERIFY(ini.save());
    IniFile back;
    QVERIFY(back.load(ini.path()));
    // A newline inside a value cannot be written as one line; the reloaded value has a space in
    // its place.
    QCOMPARE(back.value(QStringLiteral("S"), QStringLiteral("k")), QStringLiteral("linje1 linje2"));
}

void TestIniFile::sameTextNotWrittenAgain_data()
{
    QTest::addColumn<QByteArray>("onDisk");
    QTest::addColumn<QString>("value"); // set before saving; empty: none
    // Written after load but before saveIfChanged, so the check must compare against the file as
    // it is at save time.
    QTest::addColumn<QByteArray>("writtenElsewhere"); // by another program after the load
    QTest::addColumn<bool>("written");

    const QByteArray text("[S]\r\nk=1\r\n");
    QTest::newRow("same text") << text << QString() << QByteArray() << false;
    QTest::newRow("same value set again") << text << QStringLiteral("1") << QByteArray() << false;
    QTest::newRow("value changed") << text << QStringLiteral("2") << QByteArray() << true;
    // The store still holds k=1, so the file changed on disk after the load differs from the
    // store's text and is written again.
    QTest::newRow("changed on disk meanwhile")
            << text << QString() << QByteArray("[S]\r\nk=9\r\n") << true;
    // The store's text is the same, but it is written as UTF-8, so these Windows-1252 bytes do not
    // match and the file is replaced.
    QTest::newRow("written as UTF-8")
            << QByteArray("[S]\r\nk=\xE6\r\n") << QString() << QByteArray() << true;
    // toText ends every line with CRLF, so a file missing the last line end differs and is
    // rewritten.
    QTest::newRow("no line end after the last")
            << QByteArray("[S]\r\nk=1") << QString() << QByteArray() << true;
}

// A file that already holds the text the store would write keeps its bytes, and is not
// replaced; any other difference writes the store's text.
void TestIniFile::sameTextNotWrittenAgain()
{
    QFETCH(QByteArray, onDisk);
    QFETCH(QString, value);
    QFETCH(QByteArray, writtenElsewhere);
    QFETCH(bool, written);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("s.ini"));
    // Truncating the existing file keeps its inode, so the inode check only sees a new file when
    // saveIfChanged itself put one in place.
    auto put = [&path](const QByteArray &bytes) {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    };
    put(onDisk);
    IniFile ini;
    QVERIFY(ini.load(path));
    if (!value.isEmpty())
        ini.setValue(QStringLiteral("S"), QStringLiteral("k"), value);
    if (!writtenElsewhere.isEmpty())
        put(writtenElsewhere);
    struct stat before
    {
    };
    QCOMPARE(::stat(QFile::encodeName(path).constData(), &before), 0);
    // saveIfChanged returns true both when it writes and when it leaves the file alone.
    QVERIFY(ini.saveIfChanged());
    struct stat after
    {
    };
    QCOMPARE(::stat(QFile::encodeName(path).constData(), &after), 0);
    // Written whole and atomically: a new file takes the old one's place.
    QCOMPARE(after.st_ino != before.st_ino, written);
    QFile back(path);
    QVERIFY(back.open(QIODevice::ReadOnly));
    // In every row, the file ends up holding exactly toText as UTF-8.
    QCOMPARE(back.readAll(), ini.toText().toUtf8());

    // A missing file is written, also for an empty store.
    IniFile empty;
    empty.setPath(dir.filePath(QStringLiteral("ny.ini")));
    QVERIFY(empty.saveIfChanged());
    QVERIFY(QFileInfo::exists(empty.path()));
}

void TestIniFile::emptySectionNameKeepsItsHeader_data()
{
    QTest::addColumn<QString>("header");
    QTest::newRow("[]") << QStringLiteral("[]");
    QTest::newRow("[ ]") << QStringLiteral("[ ]");
}

// The keys under a header without a name stay under it when the file is written, so they
// never replace the keys of the section before it.
void TestIniFile::emptySectionNameKeepsItsHeader()
{
    // Both "[]" and "[ ]" count as a section without a name; the expected text shows both written
    // back as "[]".
    QFETCH(QString, header);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("e.ini"));
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(QStringLiteral("[Server1]\r\nServername=alfa\r\n%1\r\nServername=beta\r\n"
                           "[Server2]\r\nServername=gamma\r\n%1\r\nPort=3307\r\n")
                    .arg(header)
                    .toUtf8());
    f.close();
    IniFile ini;
    QVERIFY(ini.load(path));
    QCOMPARE(ini.value(QStringLiteral("Server1"), QStringLiteral("Servername")),
             QStringLiteral("alfa"));
    // Database is added after Server2's last key, Servername=gamma, which is where it appears in
    // the expected text.
    ini.setValue(QStringLiteral("Server2"), QStringLiteral("Database"), QStringLiteral("firma"));
    QVERIFY(ini.save());
    IniFile back;
    QVERIFY(back.load(path));
    QCOMPARE(back.toText(), ini.toText());
    // Port=3307, read under the second nameless header, joins the one nameless section after
    // Servername=beta; that section is written between Server1 and Server2.
    QCOMPARE(back.toText(),
             QStringLiteral("[Server1]\r\nServername=alfa\r\n\r\n[]\r\nServername=beta\r\n"
                            "Port=3307\r\n\r\n[Server2]\r\nServername=gamma\r\n"
                            "Database=firma\r\n"));
    // The nameless section is not listed by sectionNames.
    QCOMPARE(back.sectionNames(), (QStringList {"Server1", "Server2"}));
    QCOMPARE(back.value(QStringLiteral("Server1"), QStringLiteral("Servername")),
             QStringLiteral("alfa"));
    QCOMPARE(back.value(QStringLiteral("Server2"), QStringLiteral("Servername")),
             QStringLiteral("gamma"));
    // Port stayed under the nameless header, so Server2 never got it.
    QVERIFY(!back.hasKey(QStringLiteral("Server2"), QStringLiteral("Port")));
}

// Keys found by name among many, in file order, after removals and additions.
void TestIniFile::manyKeysKeepTheirOrder()
{
    // 50 sections of 200 keys each, 10,000 key lines; each value is s*1000+k, so S49 Key199 holds
    // 49199.
    QString text;
    for (int s = 0; s < 50; ++s) {
        text += QStringLiteral("[S%1]\n").arg(s);
        for (int k = 0; k < 200; ++k)
            text += QStringLiteral("Key%1=%2\n").arg(k).arg(s * 1000 + k);
    }
    IniFile ini;
    ini.loadText(text);
    QCOMPARE(ini.sectionNames().size(), 50);
    QCOMPARE(ini.value(QStringLiteral("s49"), QStringLiteral("KEY199")), QStringLiteral("49199"));
    ini.removeKey(QStringLiteral("S3"), QStringLiteral("key0"));
    ini.removeSection(QStringLiteral("S1"));
    // Key0 was removed first, so setting it again appends it after Key199 instead of putting it
    // back in first place.
    ini.setValue(QStringLiteral("S3"), QStringLiteral("Key0"), QStringLiteral("ny"));
    QCOMPARE(ini.value(QStringLiteral("S3"), QStringLiteral("Key1")), QStringLiteral("3001"));
    QCOMPARE(ini.keys(QStringLiteral("S3")).last(), QStringLiteral("Key0"));
    QCOMPARE(ini.value(QStringLiteral("S3"), QStringLiteral("key0")), QStringLiteral("ny"));
    QVERIFY(!ini.hasSection(QStringLiteral("S1")));
    QCOMPARE(ini.value(QStringLiteral("S2"), QStringLiteral("Key7")), QStringLiteral("2007"));
    // With S1 removed, S2 moves from index 2 to index 1.
    QCOMPARE(ini.sectionNames().at(1), QStringLiteral("S2"));
}

QTEST_GUILESS_MAIN(TestIniFile)
#include "tst_inifile.moc"
