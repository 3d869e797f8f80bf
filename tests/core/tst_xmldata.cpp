#include "core/XmlWriter.h"

#include "ScriptedPrompt.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <QtTest>

class TestXmlData : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void documentListBytes();
    void noStyleSheetLine();
    void openEmptiesExistingFile();
    void flagsAndNumbers();
    void pairFormsAreUtf8ReadAsWindows1252_data();
    void pairFormsAreUtf8ReadAsWindows1252();
    void lettersRoundTrip_data();
    void lettersRoundTrip();
    void pairInValueWritesLetter();
    void depthCarriesOverToNextFile();
    void emptyNameEndsCurrentElement();
    void unwritablePathFails();
    void closeFailureReported();
    void valuesAreEscaped();
    void escape_data();
    void escape();

private:
    static QByteArray readAll(const QString &path);

    QTemporaryDir m_dir;
};

void TestXmlData::init()
{
    QVERIFY(m_dir.isValid());
    XmlDepth = 0;
    XmlCurrentElement.clear();
}

void TestXmlData::cleanup()
{
    // A failed test may leave a file open; the next one must start clean.
    XmlClose();
    XmlRootName.clear();
    XmlDepth = 0;
}

QByteArray TestXmlData::readAll(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray();
    return f.readAll();
}

void TestXmlData::documentListBytes()
{
    ScriptedPrompt prompt;
    const QString path = m_dir.filePath(QStringLiteral("dokumenter.xml"));
    QVERIFY(XmlOpen(path, QStringLiteral("dokumenter"), QStringLiteral("pluvento.css")));
    QCOMPARE(XmlFileName, QFileInfo(path).absoluteFilePath());
    QCOMPARE(XmlStartElement(QStringLiteral("document")), 0);
    QCOMPARE(XmlCurrentElement, QStringLiteral("document"));
    QCOMPARE(XmlDepth, 1);
    XmlWriteInt(QStringLiteral("document_id"), 42);
    XmlWriteElement(QStringLiteral("document_filename"), QStringLiteral("/srv/dok/tilbud.pdf"));
    XmlWriteElement(QStringLiteral("document_subject"), QStringLiteral("Tilbud Blåbær AS"));
    XmlWriteElement(QStringLiteral("document_category"), QStringLiteral("Tilbud"));
    XmlWriteBool(QStringLiteral("document_inside_database"), true);
    QCOMPARE(XmlEndElement(QStringLiteral("document")), 0);
    QCOMPARE(XmlDepth, 0);
    QVERIFY(XmlCurrentElement.isEmpty());
    QVERIFY(XmlClose());

    const QByteArray expected = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\" ?>\r\n"
                                "<?xml-stylesheet href=\"pluvento.css\" type=\"text/css\" ?>\r\n"
                                "<dokumenter>\r\n"
                                "\t<document>\r\n"
                                "\t\t<document_id>42</document_id>\r\n"
                                "\t\t<document_filename>/srv/dok/tilbud.pdf</document_filename>\r\n"
                                "\t\t<document_subject>Tilbud Bl\xC3\xA5"
                                "b\xC3\xA6r AS</document_subject>\r\n"
                                "\t\t<document_category>Tilbud</document_category>\r\n"
                                "\t\t<document_inside_database>1</document_inside_database>\r\n"
                                "\t</document>\r\n"
                                "</dokumenter>\r\n";
    QCOMPARE(readAll(path), expected);
    QVERIFY(prompt.messages.isEmpty());
}

void TestXmlData::noStyleSheetLine()
{
    const QString path = m_dir.filePath(QStringLiteral("uten.xml"));
    QVERIFY(XmlOpen(path, QStringLiteral("kontakter"), QString()));
    XmlWriteElement(QStringLiteral("navn"), QStringLiteral("Kari"));
    XmlClose();
    QCOMPARE(readAll(path),
             QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\" ?>\r\n"
                        "<kontakter>\r\n"
                        "\t<navn>Kari</navn>\r\n"
                        "</kontakter>\r\n"));
}

void TestXmlData::openEmptiesExistingFile()
{
    const QString path = m_dir.filePath(QStringLiteral("gammel.xml"));
    {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(5000, 'x'));
    }
    QVERIFY(XmlOpen(path, QStringLiteral("r"), QString()));
    XmlClose();
    QCOMPARE(readAll(path),
             QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\" ?>\r\n"
                        "<r>\r\n</r>\r\n"));
}

void TestXmlData::flagsAndNumbers()
{
    const QString path = m_dir.filePath(QStringLiteral("tall.xml"));
    QVERIFY(XmlOpen(path, QStringLiteral("r"), QString()));
    XmlWriteBool(QStringLiteral("ja"), true);
    XmlWriteBool(QStringLiteral("nei"), false);
    XmlWriteByte(QStringLiteral("byte"), 255);
    XmlWriteInt(QStringLiteral("negativ"), -17);
    XmlWriteInt(QStringLiteral("stor"), Q_INT64_C(9000000000));
    XmlClose();
    const QByteArray body = readAll(path);
    QVERIFY(body.contains("\t<ja>1</ja>\r\n"));
    QVERIFY(body.contains("\t<nei>0</nei>\r\n"));
    QVERIFY(body.contains("\t<byte>255</byte>\r\n"));
    QVERIFY(body.contains("\t<negativ>-17</negativ>\r\n"));
    QVERIFY(body.contains("\t<stor>9000000000</stor>\r\n"));
}

void TestXmlData::pairFormsAreUtf8ReadAsWindows1252_data()
{
    QTest::addColumn<QString>("letter");
    for (const char *letter : {"æ", "ø", "å", "Æ", "Ø", "Å"})
        QTest::newRow(letter) << QString::fromUtf8(letter);
}

void TestXmlData::pairFormsAreUtf8ReadAsWindows1252()
{
    QFETCH(QString, letter);
    QStringDecoder windows1252("windows-1252");
    QVERIFY(windows1252.isValid());
    const QString pair = windows1252(letter.toUtf8());
    QCOMPARE(pair.size(), 2);
    QCOMPARE(LettersToUtf8Pairs(letter), pair);
    QCOMPARE(Utf8PairsToLetters(pair), letter);
}

void TestXmlData::lettersRoundTrip_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("Blåbær") << "Blåbær";
    QTest::newRow("all six") << "ÆØÅ æøå";
    QTest::newRow("none") << "Kari Nordmann 12";
    QTest::newRow("empty") << "";
}

void TestXmlData::lettersRoundTrip()
{
    QFETCH(QString, text);
    const QString pairs = LettersToUtf8Pairs(text);
    for (const QChar c : QStringLiteral("æøåÆØÅ"))
        QVERIFY(!pairs.contains(c));
    QCOMPARE(Utf8PairsToLetters(pairs), text);
    // The pair form is exactly what a UTF-8 file read as Windows-1252 shows.
    QStringDecoder windows1252("windows-1252");
    QCOMPARE(pairs, windows1252(text.toUtf8()));
}

void TestXmlData::pairInValueWritesLetter()
{
    const QString path = m_dir.filePath(QStringLiteral("par.xml"));
    QVERIFY(XmlOpen(path, QStringLiteral("r"), QString()));
    XmlWriteElement(QStringLiteral("by"), QStringLiteral("TrÃ¸ndelag BlÃ¥bÃ¦r"));
    XmlClose();
    QVERIFY(readAll(path).contains("\t<by>Tr\xC3\xB8ndelag Bl\xC3\xA5"
                                   "b\xC3\xA6r</by>\r\n"));
}

void TestXmlData::depthCarriesOverToNextFile()
{
    const QString first = m_dir.filePath(QStringLiteral("ubalansert.xml"));
    QVERIFY(XmlOpen(first, QStringLiteral("dokumenter"), QString()));
    XmlStartElement(QStringLiteral("document"));
    XmlWriteInt(QStringLiteral("document_id"), 1);
    XmlClose();
    QCOMPARE(XmlDepth, 1);

    const QString second = m_dir.filePath(QStringLiteral("neste.xml"));
    QVERIFY(XmlOpen(second, QStringLiteral("dokumenter"), QString()));
    XmlWriteInt(QStringLiteral("document_id"), 2);
    XmlClose();
    QCOMPARE(readAll(second),
             QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\" ?>\r\n"
                        "<dokumenter>\r\n"
                        "\t\t<document_id>2</document_id>\r\n"
                        "</dokumenter>\r\n"));
}

void TestXmlData::emptyNameEndsCurrentElement()
{
    const QString path = m_dir.filePath(QStringLiteral("tomt.xml"));
    QVERIFY(XmlOpen(path, QStringLiteral("r"), QString()));
    XmlStartElement(QStringLiteral("document"));
    XmlEndElement(QString());
    QVERIFY(XmlCurrentElement.isEmpty());
    QCOMPARE(XmlDepth, 0);
    // Nothing is current any more: the caller gets what it asked for.
    XmlEndElement(QString());
    QCOMPARE(XmlDepth, -1);
    XmlClose();
    QCOMPARE(readAll(path),
             QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\" ?>\r\n"
                        "<r>\r\n"
                        "\t<document>\r\n"
                        "\t</document>\r\n"
                        "</>\r\n"
                        "</r>\r\n"));
}

void TestXmlData::unwritablePathFails()
{
    ScriptedPrompt prompt;
    const QString path = m_dir.filePath(QStringLiteral("mangler/liste.xml"));
    XmlRootName.clear();
    QVERIFY(!XmlOpen(path, QStringLiteral("dokumenter"), QStringLiteral("pluvento.css")));
    QCOMPARE(prompt.messages, QStringList {QStringLiteral("XML: 7002 Kan ikke lage ") + path});
    QVERIFY(!QFileInfo::exists(path));
    QVERIFY(XmlRootName.isEmpty());
    // Closing afterwards writes nothing and reports nothing.
    QVERIFY(XmlClose());
    QCOMPARE(prompt.messages.size(), 1);

    // A folder cannot be opened as a file either.
    prompt.messages.clear();
    QVERIFY(!XmlOpen(m_dir.path(), QStringLiteral("dokumenter"), QString()));
    QCOMPARE(prompt.messages,
             QStringList {QStringLiteral("XML: 7002 Kan ikke lage ") + m_dir.path()});
}

void TestXmlData::closeFailureReported()
{
    if (!QFileInfo::exists(QStringLiteral("/dev/full")))
        QSKIP("needs /dev/full");
    ScriptedPrompt prompt;
    QVERIFY(XmlOpen(QStringLiteral("/dev/full"), QStringLiteral("r"), QString()));
    XmlWriteElement(QStringLiteral("a"), QStringLiteral("b"));
    QVERIFY(XmlClose());
    QCOMPARE(prompt.messages, QStringList {QStringLiteral("XML: 7004 Feil under lukking av fil")});
}

void TestXmlData::valuesAreEscaped()
{
    const QString path = m_dir.filePath(QStringLiteral("tegn.xml"));
    const QString subject = QStringLiteral("Tom & Jerry <b>\"sitat\" 'x'</b>");
    const QString styleSheet = QStringLiteral("stil \"1\" & <2>.css");
    QVERIFY(XmlOpen(path, QStringLiteral("dokumenter"), styleSheet));
    XmlStartElement(QStringLiteral("document"));
    XmlWriteElement(QStringLiteral("document_subject"), subject);
    XmlEndElement(QStringLiteral("document"));
    XmlClose();

    const QByteArray body = readAll(path);
    QVERIFY(body.contains("<?xml-stylesheet href=\"stil &quot;1&quot; &amp; &lt;2&gt;.css\" "
                          "type=\"text/css\" ?>\r\n"));
    QVERIFY(body.contains("\t\t<document_subject>Tom &amp; Jerry &lt;b&gt;\"sitat\" "
                          "'x'&lt;/b&gt;</document_subject>\r\n"));

    // A reader gets the texts back unchanged.
    QXmlStreamReader reader(body);
    QString readSubject;
    QString readHref;
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isProcessingInstruction() &&
            reader.processingInstructionTarget() == QLatin1String("xml-stylesheet")) {
            QXmlStreamReader attrs(QStringLiteral("<x ") + reader.processingInstructionData() +
                                   QStringLiteral("/>"));
            attrs.readNextStartElement();
            readHref = attrs.attributes().value(QLatin1String("href")).toString();
        }
        if (reader.isStartElement() && reader.name() == QLatin1String("document_subject"))
            readSubject = reader.readElementText();
    }
    QVERIFY2(!reader.hasError(), qPrintable(reader.errorString()));
    QCOMPARE(readSubject, subject);
    QCOMPARE(readHref, styleSheet);
}

void TestXmlData::escape_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("inValue");
    QTest::addColumn<QString>("inAttribute");

    QTest::newRow("ampersand") << "A & B"
                               << "A &amp; B"
                               << "A &amp; B";
    QTest::newRow("angles") << "<a>"
                            << "&lt;a&gt;"
                            << "&lt;a&gt;";
    QTest::newRow("quotes") << "\"'"
                            << "\"'"
                            << "&quot;&apos;";
    QTest::newRow("entity stays literal") << "&amp;"
                                          << "&amp;amp;"
                                          << "&amp;amp;";
    QTest::newRow("plain") << "Blåbær 12"
                           << "Blåbær 12"
                           << "Blåbær 12";
    QTest::newRow("empty") << ""
                           << ""
                           << "";
}

void TestXmlData::escape()
{
    QFETCH(QString, text);
    QFETCH(QString, inValue);
    QFETCH(QString, inAttribute);
    QCOMPARE(XmlEscape(text), inValue);
    QCOMPARE(XmlEscape(text, true), inAttribute);
}

QTEST_GUILESS_MAIN(TestXmlData)
#include "tst_xmldata.moc"
