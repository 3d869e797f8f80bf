#include "platform/IniFile.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

class TestIniFile : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void keysAndSectionsIgnoreCase();
    void keepsOrderAndOddLines();
    void badInputLoadsGoodLines();
    void windows1252FallBack();
    void writesAtomicallyAsUtf8();
};

void TestIniFile::keysAndSectionsIgnoreCase()
{
    IniFile ini;
    ini.setValue(QStringLiteral("Standard"), QStringLiteral("LogToFile"), QStringLiteral("1"));
    QCOMPARE(ini.value(QStringLiteral("STANDARD"), QStringLiteral("logtofile")),
             QStringLiteral("1"));
    ini.setValue(QStringLiteral("standard"), QStringLiteral("LOGTOFILE"), QStringLiteral("0"));
    QCOMPARE(ini.keys(QStringLiteral("STANDARD")), QStringList {QStringLiteral("LogToFile")});
    QCOMPARE(ini.value(QStringLiteral("Standard"), QStringLiteral("LogToFile")),
             QStringLiteral("0"));
    QVERIFY(!ini.hasKey(QStringLiteral("Standard"), QStringLiteral("Other")));
    QCOMPARE(ini.value(QStringLiteral("Nope"), QStringLiteral("x"), QStringLiteral("d")),
             QStringLiteral("d"));
}

void TestIniFile::keepsOrderAndOddLines()
{
    IniFile ini;
    ini.loadText(QStringLiteral("; kommentar\n[B]\nz=1\na=2\n\n[A]\nk=v\nrar linje\n"));
    QCOMPARE(ini.sectionNames(), (QStringList {QStringLiteral("B"), QStringLiteral("A")}));
    QCOMPARE(ini.keys(QStringLiteral("b")),
             (QStringList {QStringLiteral("z"), QStringLiteral("a")}));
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
    f.write("\xEF\xBB\xBF[STANDARD]\r\nA=1\r\n\x01\x02garbage\r\n=no key\r\n[FOLDERS]\r\n"
            "tmp_folder=/x/\r\n[standard]\r\nB=2\r\nA=3\r\n");
    f.close();
    IniFile ini;
    QVERIFY(ini.load(path));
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
    f.write("[Firma]\r\nFirma_Navn=Bl\xE5\x62\xE6r AS\r\n");
    f.close();
    IniFile ini;
    QVERIFY(ini.load(path));
    QVERIFY(ini.wasWindows1252());
    QCOMPARE(ini.value(QStringLiteral("firma"), QStringLiteral("Firma_Navn")),
             QStringLiteral("Blåbær AS"));
    QVERIFY(ini.save());
    QFile back(path);
    QVERIFY(back.open(QIODevice::ReadOnly));
    QCOMPARE(back.readAll(), QByteArray("[Firma]\r\nFirma_Navn=Bl\xC3\xA5\x62\xC3\xA6r AS\r\n"));
}

void TestIniFile::writesAtomicallyAsUtf8()
{
    QTemporaryDir dir;
    IniFile ini;
    ini.setPath(dir.filePath(QStringLiteral("nope/missing/x.ini")));
    QString error;
    QVERIFY(!ini.save(&error));
    QVERIFY(!error.isEmpty());
    ini.setPath(dir.filePath(QStringLiteral("ok.ini")));
    ini.setValue(QStringLiteral("S"), QStringLiteral("k"), QStringLiteral("linje1\nlinje2"));
    QVERIFY(ini.save());
    IniFile back;
    QVERIFY(back.load(ini.path()));
    QCOMPARE(back.value(QStringLiteral("S"), QStringLiteral("k")), QStringLiteral("linje1 linje2"));
}

QTEST_GUILESS_MAIN(TestIniFile)
#include "tst_inifile.moc"
