#include "core/ClipFormat.h"
#include "platform/TextEncoding.h"

#include <QRandomGenerator>
#include <QtTest>

// The clip files' record layout on its own: what is written reads back equal, and lines the
// Windows program wrote read as it wrote them.
class TestClipFormat : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void awkwardValues_data();
    void awkwardValues();
    void randomRecordsReadBackEqual();
    void windowsLinesReadAsWritten_data();
    void windowsLinesReadAsWritten();
    void lastFieldTakesTheRest();
};

namespace {

// The text of a file of these records as the text-file routines write it, read back.
QList<QStringList> roundTrip(const QList<QStringList> &records, int fields)
{
    QString text;
    for (const QStringList &r : records)
        text += ClipFormat::record(r) + QStringLiteral("\r\n");
    const QString read =
            TextEncoding::decode(TextEncoding::encode(text, TextEncoding::Codec::Windows1252),
                                 TextEncoding::Codec::Windows1252);
    QList<QStringList> back;
    for (const QString &r : ClipFormat::records(read)) {
        QStringList f = ClipFormat::split(r);
        while (f.size() < fields)
            f << QString();
        back << f;
    }
    return back;
}

} // namespace

void TestClipFormat::awkwardValues_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("written");

    QTest::newRow("inch mark") << QStringLiteral("\"") << QStringLiteral("\"\"\"\"");
    QTest::newRow("three quarter inch") << QStringLiteral("3/4\"") << QStringLiteral("\"3/4\"\"\"");
    QTest::newRow("semicolon") << QStringLiteral(";") << QStringLiteral("\";\"");
    QTest::newRow("CR LF") << QStringLiteral("\r\n") << QStringLiteral("\"\r\n\"");
    QTest::newRow("leading quote") << QStringLiteral("\"tykk") << QStringLiteral("\"\"\"tykk\"");
    QTest::newRow("quoted whole") << QStringLiteral("\"A\"") << QStringLiteral("\"\"\"A\"\"\"");
    // Quoted only first or last in a record, where the reader drops blanks.
    QTest::newRow("blanks at the edges") << QStringLiteral(" kabel ") << QStringLiteral(" kabel ");
    QTest::newRow("empty") << QString() << QString();
    QTest::newRow("plain") << QStringLiteral("Kabel 3 m") << QStringLiteral("Kabel 3 m");
}

// Each value in every place of a record: first, inside and last, next to an inch mark.
void TestClipFormat::awkwardValues()
{
    QFETCH(QString, value);
    QFETCH(QString, written);
    const QStringList fields = {value, QStringLiteral("\""), value, QStringLiteral("x"), value};
    QCOMPARE(roundTrip({fields}, fields.size()), QList<QStringList> {fields});
    QCOMPARE(ClipFormat::record({QStringLiteral("a"), value, QStringLiteral("b")}),
             QStringLiteral("a;") + written + QStringLiteral(";b"));
}

void TestClipFormat::randomRecordsReadBackEqual()
{
    const QString alphabet = QStringLiteral("\"\";;\r\n  a3/,øÅ<br>'");
    QRandomGenerator random(43);
    QList<QStringList> records;
    for (int r = 0; r < 20000; ++r) {
        QStringList fields;
        for (int i = 0; i < 18; ++i) {
            QString value;
            const int length = int(random.bounded(5));
            for (int k = 0; k < length; ++k)
                value += alphabet.at(random.bounded(alphabet.size()));
            fields << value;
        }
        records << fields;
    }
    const QList<QStringList> back = roundTrip(records, 18);
    QCOMPARE(back.size(), records.size());
    for (int r = 0; r < records.size(); ++r)
        QVERIFY2(back.at(r) == records.at(r), qPrintable(ClipFormat::record(records.at(r))));
}

void TestClipFormat::windowsLinesReadAsWritten_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QStringList>("fields");

    QTest::newRow("plain") << QStringLiteral("1001;Kabel;11,5;2;MTR")
                           << QStringList {"1001", "Kabel", "11,5", "2", "MTR"};
    QTest::newRow("inch mark inside") << QStringLiteral("1001;Rør 1/2\" \"tykk\";8")
                                      << QStringList {"1001", "Rør 1/2\" \"tykk\"", "8"};
    QTest::newRow("quote, then more")
            << QStringLiteral("\"Super\" kabel;8") << QStringList {"\"Super\" kabel", "8"};
    QTest::newRow("empty fields") << QStringLiteral(";;x;") << QStringList {"", "", "x", ""};
}

void TestClipFormat::windowsLinesReadAsWritten()
{
    QFETCH(QString, line);
    QFETCH(QStringList, fields);
    const QStringList records = ClipFormat::records(line + QStringLiteral("\r\n"));
    QCOMPARE(records.size(), 1);
    QCOMPARE(ClipFormat::split(records.first()), fields);
}

// The order head's last field is the rest of its line, and a quoted one still reads whole.
void TestClipFormat::lastFieldTakesTheRest()
{
    QCOMPARE(ClipFormat::split(QStringLiteral("a;b;c;d"), 3), (QStringList {"a", "b", "c;d"}));
    const QStringList fields = {QStringLiteral("a"), QStringLiteral("\""),
                                QStringLiteral("3/4\";x")};
    QCOMPARE(ClipFormat::split(ClipFormat::record(fields), 3), fields);
}

QTEST_GUILESS_MAIN(TestClipFormat)
#include "tst_clipformat.moc"
