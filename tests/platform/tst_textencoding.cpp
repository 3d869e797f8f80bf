/*
 * Tests TextEncoding::readText, which decides how a byte buffer is encoded (UTF-8 or UTF-16 with a
 * byte order mark, UTF-8 without one, the given code page, or a mix it refuses) and the text-file
 * routines that open and read files. decodeText checks the decoded text, the kind found and
 * refused() for each row. textFileLines reads a marked UTF-16 file line by line and whole.
 * refusedLine checks the line reported for the first byte that is not UTF-8, and that opening such
 * a file fails with EILSEQ.
 */
#include "core/ProgramLog.h"
#include "platform/TextEncoding.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <cerrno>

using TextEncoding::Codec;
using TextEncoding::Found;

// Registered so the enums can be QTest data columns and be fetched with QFETCH.
Q_DECLARE_METATYPE(TextEncoding::Codec)
Q_DECLARE_METATYPE(TextEncoding::Found)

namespace {

// Holds letters outside ASCII, CRLF line ends and a line end at the very end, so every encoding
// gives different bytes and line splitting is exercised.
const QString Norwegian = QStringLiteral("Blåbær på Ørsta\r\nÆ;2\r\n");

} // namespace

class TestTextEncoding : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void decodeText_data();
    void decodeText();
    void textFileLines();
    void refusedLine_data();
    void refusedLine();
};

void TestTextEncoding::decodeText_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<Codec>("codePage");
    QTest::addColumn<QString>("text");
    QTest::addColumn<Found>("found");

    const QByteArray utf8 = Norwegian.toUtf8();
    const QByteArray cp1252 = TextEncoding::encode(Norwegian, Codec::Windows1252);
    // The code page column is only the fallback; with a mark the kind found follows the mark
    // regardless of it.
    QTest::newRow("UTF-8 with mark") << QByteArray("\xEF\xBB\xBF") + utf8 << Codec::Windows1252
                                     << Norwegian << Found::Utf8Bom;
    QTest::newRow("UTF-16 LE with mark") << EncodeEditedText(Norwegian, EditedTextEncoding::Utf16LE)
                                         << Codec::Windows1252 << Norwegian << Found::Utf16LE;
    QTest::newRow("UTF-16 BE with mark") << EncodeEditedText(Norwegian, EditedTextEncoding::Utf16BE)
                                         << Codec::Windows1252 << Norwegian << Found::Utf16BE;
    QTest::newRow("UTF-8 without mark") << utf8 << Codec::Windows1252 << Norwegian << Found::Utf8;
    QTest::newRow("Windows-1252") << cp1252 << Codec::Windows1252 << Norwegian << Found::CodePage;
    QTest::newRow("IBM865") << TextEncoding::encode(Norwegian, Codec::Ibm865) << Codec::Ibm865
                            << Norwegian << Found::CodePage;
    // Pure ASCII is valid UTF-8, so it is reported as Utf8 rather than as the code page.
    QTest::newRow("plain ASCII") << QByteArray("V1;2,50\r\n") << Codec::Windows1252
                                 << QStringLiteral("V1;2,50\r\n") << Found::Utf8;
    // Bytes a UTF-8 decoder would replace are no UTF-8: the code page reads them.
    QTest::newRow("overlong UTF-8 form") << QByteArray("a\xC0\xAF") << Codec::Windows1252
                                         << QStringLiteral("aÀ¯") << Found::CodePage;
    // A multibyte sequence cut off at the end of the buffer is no UTF-8, so the code page reads
    // the bytes.
    QTest::newRow("UTF-8 cut in a character") << QByteArray("bl\xC3") << Codec::Windows1252
                                              << QStringLiteral("blÃ") << Found::CodePage;
    // Without a mark UTF-16 is not guessed: its NUL characters are left for the reader.
    QTest::newRow("UTF-16 LE without mark")
            << EncodeEditedText(QStringLiteral("V1"), EditedTextEncoding::Utf16LE).mid(2)
            << Codec::Windows1252
            << QStringLiteral("V\0"
                              "1\0")
            << Found::Utf8;
    // An empty buffer gives empty text and counts as UTF-8.
    QTest::newRow("empty") << QByteArray() << Codec::Windows1252 << QString() << Found::Utf8;
    // UTF-8 letters and bytes that are no UTF-8 in one file: neither reading gives it back.
    QTest::newRow("UTF-8 and a Windows-1252 line")
            << QByteArray("Blåbær\r\n").replace("å", "\xC3\xA5").replace("æ", "\xC3\xA6") +
                    QByteArray("\xC5se\r\n")
            << Codec::Windows1252 << QString() << Found::Mixed;
    // A mark does not save a file holding a byte that is no UTF-8: it is still refused with empty
    // text.
    QTest::newRow("UTF-8 with mark and a bad byte")
            << QByteArray("\xEF\xBB\xBF"
                          "a\r\nb\xFF")
            << Codec::Windows1252 << QString() << Found::Mixed;
    // mid(2) drops the mark, so the UTF-16 bytes follow the UTF-8 text unmarked and fail as UTF-8.
    QTest::newRow("UTF-16 bytes inside UTF-8") << Norwegian.toUtf8() +
                    EncodeEditedText(QStringLiteral("Åse"), EditedTextEncoding::Utf16LE).mid(2)
                                               << Codec::Windows1252 << QString() << Found::Mixed;
}

void TestTextEncoding::decodeText()
{
    QFETCH(QByteArray, bytes);
    QFETCH(Codec, codePage);
    QFETCH(QString, text);
    QFETCH(Found, found);
    const TextEncoding::Decoded d = TextEncoding::readText(bytes, codePage);
    QCOMPARE(d.text, text);
    QCOMPARE(d.found, found);
    // refused() must be true exactly for the Mixed rows.
    QCOMPARE(d.refused(), found == Found::Mixed);
    // isValidUtf8 is checked only for the unmarked outcomes, where it alone tells UTF-8 from the
    // code page.
    if (found == Found::Utf8 || found == Found::CodePage)
        QCOMPARE(TextEncoding::isValidUtf8(bytes), found == Found::Utf8);
    // hasNul must agree with a direct search for NUL, which the unmarked UTF-16 row makes true.
    QCOMPARE(TextEncoding::hasNul(text), text.contains(QChar(u'\0')));
}

// The text-file routines read a UTF-16 file by its characters, not by its bytes.
void TestTextEncoding::textFileLines()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("utf16.txt"));
    QFile out(path);
    QVERIFY(out.open(QIODevice::WriteOnly));
    out.write(EncodeEditedText(Norwegian, EditedTextEncoding::Utf16LE));
    out.close();
    TextFile f;
    // OpenTextRead returns 0 on success and an errno value otherwise, as EILSEQ in refusedLine
    // shows.
    QCOMPARE(OpenTextRead(f, path), 0);
    QStringList lines;
    // Lines come back without their CRLF, and the final line end yields no empty extra line.
    while (!TextEof(f))
        lines << ReadTextLine(f);
    CloseTextFile(f);
    QCOMPARE(lines, (QStringList {QStringLiteral("Blåbær på Ørsta"), QStringLiteral("Æ;2")}));

    // Read whole, the file keeps its line ends, the last one too.
    QCOMPARE(OpenTextRead(f, path), 0);
    QCOMPARE(ReadTextAll(f), Norwegian);
    CloseTextFile(f);
}

void TestTextEncoding::refusedLine_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("line");
    const QByteArray good = QStringLiteral("'1','Åse Blåbær Ærlig'\r\n").toUtf8();
    QTest::newRow("first line") << QByteArray("\xE5\r\n") + good << 1;
    // The third line holds bytes that are no UTF-8 mixed with NULs; the two good lines before it
    // must not be blamed.
    QTest::newRow("third line") << good + good + QByteArray("'2','\xC5\0s\0e\0'\r\n") << 3;
    QTest::newRow("after the letters") << good + QByteArray("x\nBl\xE5\n") << 3;
}

// The line of the first byte that is not UTF-8, whether it comes before or after the letters;
// the text-file routines refuse such a file when they open it.
void TestTextEncoding::refusedLine()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, line);
    const TextEncoding::Decoded d = TextEncoding::readText(bytes, Codec::Windows1252);
    QVERIFY(d.refused());
    QCOMPARE(d.badLine, line);
    // The problem text names the line as "linje N".
    QVERIFY(d.problem().contains(QStringLiteral("linje %1").arg(line)));

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("mixed.csv"));
    QFile out(path);
    QVERIFY(out.open(QIODevice::WriteOnly));
    out.write(bytes);
    out.close();
    TextFile f;
    // Opening is refused with EILSEQ and the file then reads as already at its end.
    QCOMPARE(OpenTextRead(f, path), EILSEQ);
    QVERIFY(TextEof(f));
}

QTEST_GUILESS_MAIN(TestTextEncoding)
#include "tst_textencoding.moc"
