/*
 * Tests the program log and the text-file helpers: how logged lines raise the error, warning and
 * hint counters; clearing, writing and reloading the log file; Norwegian wording shown for failed
 * opens while the system's text goes to the log; Windows-1252 text with CRLF endings; line search;
 * in-use detection through flock; and block copying that keeps the modification time. LoggingOn,
 * LogLines and the counters are globals, so each test sets LoggingOn itself and creates its own
 * TempSettings. Prompts are captured by a ScriptedPrompt instead of being shown.
 */
#include "ScriptedPrompt.h"
#include "TempSettings.h"
#include "core/FileErrors.h"
#include "core/ProgramLog.h"
#include "core/SettingsStore.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QtTest>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

class TestLog : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void counters_data();
    void counters();
    void offLogsNothing();
    void clearLogWritesOneLine();
    void logFileRoundTrip();
    void failedOpenIsCountedAndShown();
    void systemErrorsInNorwegianWords_data();
    void systemErrorsInNorwegianWords();
    void textFilesUseWindows1252();
    void findLineInFile();
    void fileInUse();
    void copyFileBlocksExactBlock();
};

// Returns an empty array when the file cannot be opened.
static QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void TestLog::counters_data()
{
    // Each row expects counts of 0 or 1, which assumes the counters start from zero in each row.
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("errors");
    QTest::addColumn<int>("warnings");
    QTest::addColumn<int>("hints");
    QTest::newRow("FEIL") << "FEIL: noe gikk galt" << 1 << 0 << 0;
    QTest::newRow("ERROR") << "ERROR:x" << 1 << 0 << 0;
    // Only an upper-case prefix at the very first character counts; a leading blank or lower case
    // does not.
    QTest::newRow("blank first") << " FEIL: x" << 0 << 0 << 0;
    QTest::newRow("lower case") << "feil: x" << 0 << 0 << 0;
    QTest::newRow("ADVARSEL") << "ADVARSEL: x" << 0 << 1 << 0;
    QTest::newRow("WARNING") << "WARNING: x" << 0 << 1 << 0;
    QTest::newRow("HINT") << "HINT: x" << 0 << 0 << 1;
    QTest::newRow("plain") << "START: x" << 0 << 0 << 0;
}

void TestLog::counters()
{
    QFETCH(QString, text);
    TempSettings ts;
    LoggingOn = true;
    // LogLine returns 0 when it logs and -1 when logging is off.
    QCOMPARE(LogLine(text), 0);
    QTEST(ErrorCount, "errors");
    QTEST(WarningCount, "warnings");
    QTEST(HintCount, "hints");
    QCOMPARE(LogLines.size(), 1);
    // date, time, one blank, the text
    QVERIFY(LogLines.first().endsWith(QLatin1Char(' ') + text));
    // dd.mm.yyyy, an optional hh:mm:ss, then one blank before the text.
    QVERIFY(QRegularExpression(QStringLiteral("^\\d\\d\\.\\d\\d\\.\\d{4}( \\d\\d:\\d\\d:\\d\\d)? "))
                    .match(LogLines.first())
                    .hasMatch());
}

void TestLog::offLogsNothing()
{
    TempSettings ts;
    LoggingOn = false;
    QCOMPARE(LogLine(QStringLiteral("FEIL: x")), -1);
    QVERIFY(LogLines.isEmpty());
    QCOMPARE(ErrorCount, 0);
}

void TestLog::clearLogWritesOneLine()
{
    TempSettings ts;
    LoggingOn = true;
    SetLogFileName();
    LogLine(QStringLiteral("FEIL: a"));
    LogLine(QStringLiteral("ADVARSEL: b"));
    // ClearLog resets ErrorCount but leaves WarningCount at 1; afterward LogLines and the file
    // each hold one line.
    ClearLog();
    QCOMPARE(ErrorCount, 0);
    QCOMPARE(WarningCount, 1);
    QCOMPARE(LogLines.size(), 1);
    const QString file = QString::fromUtf8(readAll(LogFileName));
    QVERIFY(file.endsWith(QStringLiteral(" LOGGFIL TØMT (TextFile.ClearLog).\r\n")));
    // Exactly one CRLF: the file was rewritten with only the marker line.
    QCOMPARE(file.count(QStringLiteral("\r\n")), 1);
}

void TestLog::logFileRoundTrip()
{
    TempSettings ts;
    LoggingOn = true;
    SetLogFileName();
    // The log sits in a fixed subfolder under the settings' appData folder.
    QVERIFY(LogFileName.startsWith(ts.appData() + QStringLiteral("/Pluvento/log/")));
    // The non-ASCII letters must survive writing and reloading.
    LogLine(QStringLiteral("første æøå"));
    LogLine(QStringLiteral("andre"));
    QVERIFY(WriteLogFile());
    const QStringList written = LogLines;
    LogLines.clear();
    LoadLogFile();
    QCOMPARE(LogLines, written);
}

void TestLog::failedOpenIsCountedAndShown()
{
    TempSettings ts;
    ScriptedPrompt prompt;
    LoggingOn = false;
    TextFile f;
    const QString path = ts.root() + QStringLiteral("/finnes/ikke.txt");
    // The errno value is returned and stored in LastIOError; ErrorCount rises even though logging
    // is off.
    QCOMPARE(OpenTextRead(f, path), ENOENT);
    QCOMPARE(ErrorCount, 1);
    QCOMPARE(LastIOError, ENOENT);
    QCOMPARE(prompt.captions, QStringList {QStringLiteral("FEIL")});
    // 2 is ENOENT on this platform; note the two blanks before the parenthesis.
    QVERIFY(prompt.messages.first().startsWith(QStringLiteral("Feil under åpning av ") + path +
                                               QStringLiteral("  (FEILNR.: 2 ")));
    QCOMPARE(OpenTextRewrite(f, ts.root() + QStringLiteral("/finnes/ny.txt")), ENOENT);
    QVERIFY(prompt.messages.last().startsWith(QStringLiteral("Feil under oppretting av ny fil: ")));
    QCOMPARE(ErrorCount, 2);
}

void TestLog::systemErrorsInNorwegianWords_data()
{
    QTest::addColumn<QString>("kind");
    // TextFile messages include the error number (2 ENOENT, 21 EISDIR); FileErrorWords gives only
    // the words.
    QTest::addColumn<QString>("words");
    QTest::newRow("tekstfil som mangler") << "textfile missing"
                                          << "2 finnes ikke";
    QTest::newRow("tekstfil som er en mappe") << "textfile folder"
                                              << "21 er en mappe";
    QTest::newRow("fil som mangler") << "file missing"
                                     << "finnes ikke";
    QTest::newRow("fil som er en mappe") << "file folder"
                                         << "er en mappe";
    QTest::newRow("ny fil i en mappe som mangler") << "new file"
                                                   << "finnes ikke";
}

// A missing postnummer.txt and its kin: the user reads what went wrong in Norwegian words; the
// system's own text, in the system's language, is in the log.
void TestLog::systemErrorsInNorwegianWords()
{
    QFETCH(QString, kind);
    QFETCH(QString, words);
    TempSettings ts;
    ScriptedPrompt prompt;
    LoggingOn = true;
    LogLines.clear();
    const QString missing = ts.root() + QStringLiteral("/postnummer.txt");
    const QString folder = ts.root();
    QString shown;
    QString logged;
    if (kind.startsWith(QLatin1String("textfile"))) {
        const QString path = kind.endsWith(QLatin1String("missing")) ? missing : folder;
        TextFile f;
        QVERIFY(OpenTextRead(f, path) != 0);
        QCOMPARE(prompt.messages.size(), 1);
        shown = prompt.messages.first();
        QCOMPARE(shown,
                 QStringLiteral("Feil under åpning av ") + path + QStringLiteral("  (FEILNR.: ") +
                         words + QLatin1Char(')'));
        logged = path;
    } else {
        std::unique_ptr<QFileDevice> file;
        if (kind == QLatin1String("new file")) {
            // The folder "postnummer.txt.d" does not exist, so the QSaveFile cannot open.
            file = std::make_unique<QSaveFile>(missing + QStringLiteral(".d/ny.txt"));
            QVERIFY(!file->open(QIODevice::WriteOnly));
        } else {
            file = std::make_unique<QFile>(kind == QLatin1String("file missing") ? missing
                                                                                 : folder);
            // A folder fails when opened for ReadWrite; the missing file fails when opened
            // ReadOnly.
            QVERIFY(!file->open(kind == QLatin1String("file missing") ? QIODevice::ReadOnly
                                                                      : QIODevice::ReadWrite));
        }
        shown = FileErrorWords(*file);
        QCOMPARE(shown, words);
        // The log must hold the file name and Qt's own errorString, in the system's wording.
        logged = file->fileName() + QStringLiteral(": ") + file->errorString();
    }
    // Not a word of the system's English reaches the user.
    for (const char *english : {"No such", "directory", "Permission", "denied"})
        QVERIFY2(!shown.contains(QLatin1String(english)), qPrintable(shown));
    bool inLog = false;
    // Scans every log line, since other lines may have been logged before the system error.
    for (const QString &line : std::as_const(LogLines))
        inLog = inLog || line.contains(QStringLiteral("SYSTEMFEIL: ") + logged);
    QVERIFY2(inLog, qPrintable(LogLines.join(QLatin1Char('\n'))));
    // Reset so the global setting does not carry over into later tests.
    LoggingOn = false;
}

void TestLog::textFilesUseWindows1252()
{
    TempSettings ts;
    const QString path = ts.root() + QStringLiteral("/t.txt");
    TextFile f;
    QCOMPARE(OpenTextRewrite(f, path), 0);
    QCOMPARE(WriteTextLine(f, QStringLiteral("  Blåbær  ")), 0);
    QCOMPARE(WriteTextLine(f, QStringLiteral("linje 2")), 0);
    QCOMPARE(CloseTextFile(f), 0);
    // å and æ are the single bytes E5 and E6; the "b" is written as \x62 because "\xE5b" would
    // read b as a further hex digit.
    QCOMPARE(readAll(path), QByteArray("  Bl\xE5\x62\xE6r  \r\nlinje 2\r\n"));
    QCOMPARE(OpenTextAppend(f, path), 0);
    WriteTextLine(f, QStringLiteral("tre"));
    CloseTextFile(f);
    QCOMPARE(OpenTextRead(f, path), 0);
    QStringList lines;
    while (!TextEof(f))
        lines << ReadTextLine(f);
    CloseTextFile(f);
    // Reading drops the blanks around "Blåbær", and the appended third line follows the first two.
    QCOMPARE(lines,
             (QStringList {QStringLiteral("Blåbær"), QStringLiteral("linje 2"),
                           QStringLiteral("tre")}));
}

void TestLog::findLineInFile()
{
    TempSettings ts;
    const QString path = ts.root() + QStringLiteral("/f.txt");
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("alfa\r\nbeta gamma\r\nBeta\r\n");
    file.close();
    // The first line containing the text is returned, case-sensitively: "eta" hits "beta gamma"
    // before "Beta", and an empty search returns empty.
    QCOMPARE(FindLineInFile(path, QStringLiteral("eta")), QStringLiteral("beta gamma"));
    QCOMPARE(FindLineInFile(path, QStringLiteral("Beta")), QStringLiteral("Beta"));
    QCOMPARE(FindLineInFile(path, QStringLiteral("delta")), QString());
    QCOMPARE(FindLineInFile(path, QString()), QString());
}

void TestLog::fileInUse()
{
    TempSettings ts;
    const QString path = ts.root() + QStringLiteral("/u.txt");
    // A missing file counts as in use.
    QVERIFY(IsFileInUse(path)); // missing
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("x");
    file.close();
    QVERIFY(!IsFileInUse(path));
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY);
    QVERIFY(fd >= 0);
    // An exclusive flock on a separate descriptor stands for another program holding the file;
    // closing the descriptor releases it.
    QCOMPARE(::flock(fd, LOCK_EX), 0);
    QVERIFY(IsFileInUse(path)); // held by another program
    ::close(fd);
    QVERIFY(!IsFileInUse(path));
}

void TestLog::copyFileBlocksExactBlock()
{
    TempSettings ts;
    const QString src = ts.root() + QStringLiteral("/src.bin");
    const QString dst = ts.root() + QStringLiteral("/dst.bin");
    QByteArray data(16384, 'a');
    // One differing byte at offset 100 would show up if a block were lost or copied out of place.
    data[100] = 'b';
    QFile f(src);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(data);
    f.close();
    // Three days back, so the copy's time cannot match by chance; it is compared in whole seconds.
    const QDateTime old = QDateTime::currentDateTime().addDays(-3);
    QVERIFY(f.open(QIODevice::ReadWrite));
    QVERIFY(f.setFileTime(old, QFileDevice::FileModificationTime));
    f.close();
    CopyFileBlocks(src, dst);
    QCOMPARE(readAll(dst), data);
    QCOMPARE(QFileInfo(dst).lastModified().toSecsSinceEpoch(), old.toSecsSinceEpoch());
    // A missing source leaves the existing destination untouched.
    CopyFileBlocks(ts.root() + QStringLiteral("/missing"), dst);
    QCOMPARE(readAll(dst), data); // nothing copied, nothing lost
}

QTEST_GUILESS_MAIN(TestLog)
#include "tst_log.moc"
