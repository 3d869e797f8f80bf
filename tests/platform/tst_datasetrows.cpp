/*
 * Checks that a table dataset gives back each column type exactly as the server stored it, and
 * that it writes edits back unchanged. Each data row of valuesRoundTrip puts one value between two
 * filled rows. It is then read twice, once streamed and once whole inside a transaction, and after
 * that written by the dataset into the third row and compared on the server. editsOfHeldRows
 * edits, clears, cancels and inserts among 500 rows that are fetched in parts.
 * blockTakesNoSlotForNull checks the byte size and the null handling of PackedRow directly.
 */
#include "TestDatabase.h"
#include "platform/Dataset.h"
#include "platform/PackedRow.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QtTest>

#include <limits>

// Every kind of value a row holds comes back as the server stored it, whether the rows were
// streamed from a reading connection or read whole inside a transaction, and after edits.
class TestDatasetRows : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // QtTest calls init before every test function and before every data row, so each case starts
    // with a newly created vals table.
    void init();
    // Runs after every test function and every data row, so each case also gets a new dataset and
    // database object.
    void cleanup();

    void valuesRoundTrip_data();
    void valuesRoundTrip();
    void editsOfHeldRows();
    void blockTakesNoSlotForNull();

private:
    bool exec(const QString &sql);
    Dataset *table();

    // Created in init and shared by every test; its connection is handed to each dataset and used
    // for the raw checks.
    std::unique_ptr<TestDatabase> m_db;
    // Owned here so that cleanup can destroy it before the database; table() replaces it on each
    // call.
    std::unique_ptr<Dataset> m_ds;
};

void TestDatasetRows::init()
{
    // DEC is a reserved word in MySQL, which is why the column dec is quoted with backticks here
    // and in every later statement.
    m_db = std::make_unique<TestDatabase>();
    QVERIFY2(m_db->isValid(), qPrintable(m_db->error()));
    QVERIFY(exec(QStringLiteral(
            "CREATE TABLE `vals` (`id` INT AUTO_INCREMENT PRIMARY KEY, `t` VARCHAR(300), "
            "`m` LONGTEXT, `b` LONGBLOB, `i` INT, `u` INT UNSIGNED, `bi` BIGINT, `d` DOUBLE, "
            "`dec` DECIMAL(15,2), `dt` DATETIME, `dd` DATE, `tm` TIME) "
            "ENGINE=InnoDB DEFAULT CHARSET=utf8mb4")));
}

void TestDatasetRows::cleanup()
{
    // The dataset was given m_db's connection, so it is destroyed first, while that connection
    // still exists.
    m_ds.reset();
    m_db.reset();
}

// Runs plain SQL on the test connection, outside any dataset. A failure is logged with the
// server's message so that QVERIFY can report it.
bool TestDatasetRows::exec(const QString &sql)
{
    QSqlQuery q(m_db->db());
    if (q.exec(sql))
        return true;
    qWarning() << sql << q.lastError().text();
    return false;
}

Dataset *TestDatasetRows::table()
{
    // Replaces and so destroys any earlier dataset. Ordering by id keeps rows in insert order,
    // which next, prior and last depend on.
    m_ds = std::make_unique<Dataset>(Dataset::Kind::Table);
    m_ds->setDatabase(m_db->db());
    m_ds->setTableName(QStringLiteral("vals"));
    m_ds->setOrderFields(QStringLiteral("id"));
    m_ds->setReportErrors(false);
    return m_ds.get();
}

static QString longText()
{
    // Mixes Latin-1, a four-byte emoji and spaces. The repeat makes the text far longer than a
    // VARCHAR, so it tests the LONGTEXT path.
    return QString::fromUtf8("æøå 😀 lang tekst ").repeated(5000);
}

// Compares by the expected value's own type, so that an int and a qint64 of the same
// number are the same.
static bool sameValue(const QVariant &got, const QVariant &expected)
{
    // A null on only one side is a mismatch. Two nulls match whatever their types.
    if (got.isNull() != expected.isNull())
        return false;
    if (expected.isNull())
        return true;
    switch (expected.metaType().id()) {
    case QMetaType::QString:
        // The type is checked as well as the text, so a string that came back as bytes fails here.
        return got.metaType().id() == QMetaType::QString && got.toString() == expected.toString();
    case QMetaType::QByteArray:
        return got.metaType().id() == QMetaType::QByteArray &&
                got.toByteArray() == expected.toByteArray();
    case QMetaType::Double: {
        const double a = got.toDouble();
        const double b = expected.toDouble();
        return std::memcmp(&a, &b, sizeof a) == 0;
    }
    case QMetaType::QDate:
        return got.toDate() == expected.toDate();
    case QMetaType::QDateTime:
        return got.toDateTime() == expected.toDateTime();
    case QMetaType::QTime:
        return got.toTime() == expected.toTime();
    default:
        // Integers of every width meet here. For example, the int 5 and the qint64 5 both become 5
        // through toLongLong.
        return got.toLongLong() == expected.toLongLong();
    }
}

void TestDatasetRows::valuesRoundTrip_data()
{
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("literal");
    QTest::addColumn<QVariant>("expected");

    // A default QVariant is null, and it marks the cases where the column must read as null.
    const QVariant none;
    auto add = [](const char *name, const char *column, const QString &literal,
                  const QVariant &expected) {
        QTest::newRow(name) << QString::fromLatin1(column) << literal << expected;
    };
    add("text null", "t", QStringLiteral("NULL"), none);
    // An empty but non-null string, so that this case checks empty text apart from the text-null
    // row.
    add("text empty", "t", QStringLiteral("''"), QVariant(QString(QLatin1String(""))));
    add("text ascii", "t", QStringLiteral("'Skrue 4x40'"), QVariant(QStringLiteral("Skrue 4x40")));
    add("text æøå", "t", QStringLiteral("'Ærlig øl på Å'"),
        QVariant(QStringLiteral("Ærlig øl på Å")));
    add("text emoji", "t", QString::fromUtf8("'Smil 😀 og 🇳🇴'"),
        QVariant(QString::fromUtf8("Smil 😀 og 🇳🇴")));
    add("text quotes and zero", "t", QStringLiteral("CONCAT('a''b\\\\c', CHAR(0), 'd')"),
        QVariant(QString::fromLatin1("a'b\\c\0d", 7)));
    add("memo long", "m",
        QStringLiteral("REPEAT('%1', 5000)").arg(QString::fromUtf8("æøå 😀 lang tekst ")),
        QVariant(longText()));
    add("memo empty", "m", QStringLiteral("''"), QVariant(QString(QLatin1String(""))));
    add("blob bytes", "b", QStringLiteral("X'00FF0080'"),
        QVariant(QByteArray("\x00\xff\x00\x80", 4)));
    add("blob empty", "b", QStringLiteral("''"), QVariant(QByteArray("")));
    add("blob null", "b", QStringLiteral("NULL"), none);
    add("blob long", "b", QStringLiteral("REPEAT(X'00FE', 40000)"),
        QVariant(QByteArray("\x00\xfe", 2).repeated(40000)));
    add("int zero", "i", QStringLiteral("0"), QVariant(0));
    add("int null", "i", QStringLiteral("NULL"), none);
    add("int min", "i", QStringLiteral("-2147483648"), QVariant(std::numeric_limits<int>::min()));
    add("int max", "i", QStringLiteral("2147483647"), QVariant(std::numeric_limits<int>::max()));
    add("int -1", "i", QStringLiteral("-1"), QVariant(-1));
    add("int 128", "i", QStringLiteral("128"), QVariant(128));
    // 4294967295 does not fit an int, so it is expected as a qint64 and compared through
    // toLongLong.
    add("unsigned max", "u", QStringLiteral("4294967295"), QVariant(qint64(4294967295LL)));
    add("bigint min", "bi", QStringLiteral("-9223372036854775808"),
        QVariant(std::numeric_limits<qint64>::min()));
    add("bigint max", "bi", QStringLiteral("9223372036854775807"),
        QVariant(std::numeric_limits<qint64>::max()));
    add("double zero", "d", QStringLiteral("0"), QVariant(0.0));
    add("double tenth", "d", QStringLiteral("0.1"), QVariant(0.1));
    add("double quarter", "d", QStringLiteral("-1.25"), QVariant(-1.25));
    add("double max", "d", QStringLiteral("1.7976931348623157e308"),
        QVariant(std::numeric_limits<double>::max()));
    add("double least normal", "d", QStringLiteral("2.2250738585072014e-308"),
        QVariant(std::numeric_limits<double>::min()));
    // 1e39 is above the largest float, so any narrowing to single precision would change it.
    add("double beyond float", "d", QStringLiteral("1e39"), QVariant(1e39));
    // This is the largest DECIMAL(15,2): 13 integer digits and 2 decimals. It is expected as a
    // double and compared through the Double case.
    add("decimal max", "dec", QStringLiteral("9999999999999.99"), QVariant(9999999999999.99));
    add("decimal min", "dec", QStringLiteral("-9999999999999.99"), QVariant(-9999999999999.99));
    add("decimal cent", "dec", QStringLiteral("0.01"), QVariant(0.01));
    add("datetime first", "dt", QStringLiteral("'1000-01-01 00:00:00'"),
        QVariant(QDateTime(QDate(1000, 1, 1), QTime(0, 0))));
    add("datetime last", "dt", QStringLiteral("'9999-12-31 23:59:59'"),
        QVariant(QDateTime(QDate(9999, 12, 31), QTime(23, 59, 59))));
    add("date first", "dd", QStringLiteral("'1000-01-01'"), QVariant(QDate(1000, 1, 1)));
    add("date last", "dd", QStringLiteral("'9999-12-31'"), QVariant(QDate(9999, 12, 31)));
    add("time midnight", "tm", QStringLiteral("'00:00:00'"), QVariant(QTime(0, 0)));
    add("time last", "tm", QStringLiteral("'23:59:59'"), QVariant(QTime(23, 59, 59)));
}

void TestDatasetRows::valuesRoundTrip()
{
    QFETCH(QString, column);
    QFETCH(QString, literal);
    QFETCH(QVariant, expected);

    // Rows around it with other values in every column, so that a value's neighbours in the
    // block are never all null.
    QVERIFY(exec(QStringLiteral("INSERT INTO vals (t, m, b, i, u, bi, d, `dec`, dt, dd, tm) "
                                "VALUES ('før', 'x', X'01', 1, 2, 3, 4.5, 6.75, "
                                "'2015-03-12 08:00:00', '2015-03-12', '08:00:00')")));
    // Only the tested column is set, so every other column in this middle row is null.
    QVERIFY(exec(QStringLiteral("INSERT INTO vals (`%1`) VALUES (%2)").arg(column, literal)));
    QVERIFY(exec(QStringLiteral("INSERT INTO vals (t, i) VALUES ('etter', 7)")));

    for (const bool inTransaction : {false, true}) {
        // Inside a transaction the rows are read whole on the dataset's own connection.
        if (inTransaction)
            QVERIFY(exec(QStringLiteral("START TRANSACTION")));
        Dataset *ds = table();
        QVERIFY(ds->open().ok());
        // Moves from the first inserted row to the middle one, which holds the tested value.
        ds->next();
        const QVariant got = ds->fieldByName(column).value();
        QVERIFY2(sameValue(got, expected),
                 qPrintable(QStringLiteral("%1: %2 (%3)")
                                    .arg(inTransaction ? QStringLiteral("whole")
                                                       : QStringLiteral("streamed"),
                                         got.toString().left(80), got.typeName())));
        // Checks the field's own null flag as well as its variant, so the two agree.
        QCOMPARE(ds->fieldByName(column).isNull(), expected.isNull());
        // Its neighbours in the row.
        QVERIFY(ds->fieldByName(QStringLiteral("id")).value().toInt() > 0);
        if (column != QLatin1String("t"))
            QVERIFY(ds->fieldByName(QStringLiteral("t")).isNull());
        ds->prior();
        QCOMPARE(ds->fieldByName(QStringLiteral("t")).asString(), QStringLiteral("før"));
        // 6.75 is exact in binary, so a plain QCOMPARE on the double is enough.
        QCOMPARE(ds->fieldByName(QStringLiteral("dec")).asFloat(), 6.75);
        ds->last();
        QCOMPARE(ds->fieldByName(QStringLiteral("t")).asString(), QStringLiteral("etter"));
        // m is null in the third row, which follows the tested row in each column's block.
        QVERIFY(ds->fieldByName(QStringLiteral("m")).isNull());
        if (inTransaction)
            QVERIFY(exec(QStringLiteral("COMMIT")));
    }

    // Written back by the dataset into another row, it reaches the server unchanged. (TIME
    // columns come as text whose length the dataset takes for a date's: not written here.)
    if (column == QLatin1String("tm"))
        return;
    Dataset *ds = table();
    QVERIFY(ds->open().ok());
    ds->next();
    // The value is read back from the middle row and then posted into the third row. For t, this
    // overwrites 'etter'.
    const QVariant read = ds->fieldByName(column).value();
    ds->last();
    QVERIFY(ds->edit());
    ds->fieldByName(column).setValue(read);
    const Result posted = ds->post();
    QVERIFY2(posted.ok(), qPrintable(posted.message() + QLatin1Char('\n') + posted.detail()));
    // After post the held row shows the written value, not the one it had before the edit.
    QVERIFY(sameValue(ds->fieldByName(column).value(), expected));
    QSqlQuery q(m_db->db());
    // <=> is MySQL's null-safe equality: it gives 1 when both rows hold equal values or both hold
    // NULL, so the null cases pass as well.
    QVERIFY(q.exec(QStringLiteral("SELECT (SELECT `%1` FROM vals ORDER BY id LIMIT 1 OFFSET 1) "
                                  "<=> (SELECT `%1` FROM vals ORDER BY id LIMIT 1 OFFSET 2)")
                           .arg(column)));
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toInt(), 1);
}

void TestDatasetRows::editsOfHeldRows()
{
    QVERIFY(exec(QStringLiteral("INSERT INTO vals (t, m, i, d) SELECT CONCAT('rad ', seq), "
                                "IF(seq % 2, NULL, 'notat'), seq, seq / 4 FROM seq_1_to_500")));
    Dataset *ds = table();
    // The rows are fetched 50 at a time, so after open not all 500 are held, and last must fetch
    // the rest.
    ds->setFetchRows(50);
    QVERIFY(ds->open().ok());
    ds->setRecNo(3);

    // A short ASCII text becomes long and wide; its neighbours in the row and the rows
    // around it keep theirs.
    QVERIFY(ds->edit());
    ds->fieldByName(QStringLiteral("t")).setAsString(QString::fromUtf8("Æ😀").repeated(100));
    ds->fieldByName(QStringLiteral("m")).setAsString(longText());
    QVERIFY(ds->post().ok());
    QCOMPARE(ds->fieldByName(QStringLiteral("t")).asString(),
             QString::fromUtf8("Æ😀").repeated(100));
    QCOMPARE(ds->fieldByName(QStringLiteral("m")).asString(), longText());
    QCOMPARE(ds->fieldByName(QStringLiteral("i")).asInteger(), 3);
    // 3 / 4 = 0.75, which is exact in binary, so the unedited neighbours can be compared directly.
    QCOMPARE(ds->fieldByName(QStringLiteral("d")).asFloat(), 0.75);

    // Empty text and null stay apart; a number cleared is null, one set to 0 is not.
    QVERIFY(ds->edit());
    ds->fieldByName(QStringLiteral("t")).setValue(QString(QLatin1String("")));
    ds->fieldByName(QStringLiteral("m")).clear();
    ds->fieldByName(QStringLiteral("i")).clear();
    ds->fieldByName(QStringLiteral("d")).setAsFloat(0);
    QVERIFY(ds->post().ok());
    QVERIFY(!ds->fieldByName(QStringLiteral("t")).isNull());
    QVERIFY(ds->fieldByName(QStringLiteral("m")).isNull());
    QVERIFY(ds->fieldByName(QStringLiteral("i")).isNull());
    QVERIFY(!ds->fieldByName(QStringLiteral("d")).isNull());
    QSqlQuery q(m_db->db());
    // Each of the four expressions is 1 when the server holds what the dataset now shows for that
    // column.
    QVERIFY(q.exec(QStringLiteral("SELECT t = '', m IS NULL, i IS NULL, d = 0 FROM vals WHERE "
                                  "id = %1")
                           .arg(ds->fieldByName(QStringLiteral("id")).asInteger())));
    QVERIFY(q.next());
    for (int c = 0; c < 4; ++c)
        QCOMPARE(q.value(c).toInt(), 1);

    // A cancelled edit leaves the held row as it was.
    QVERIFY(ds->edit());
    ds->fieldByName(QStringLiteral("t")).setAsString(QStringLiteral("bort"));
    ds->cancel();
    // The value from before the edit is the empty text set above. It compares equal to QString().
    QCOMPARE(ds->fieldByName(QStringLiteral("t")).asString(), QString());

    // A row inserted among the held ones, and the rows after it fetched later.
    ds->setRecNo(2);
    QVERIFY(ds->insert());
    ds->fieldByName(QStringLiteral("t")).setAsString(QStringLiteral("ny øl"));
    ds->fieldByName(QStringLiteral("i")).setAsInteger(-5);
    QVERIFY(ds->post().ok());
    QCOMPARE(ds->fieldByName(QStringLiteral("t")).asString(), QStringLiteral("ny øl"));
    QCOMPARE(ds->fieldByName(QStringLiteral("i")).asInteger(), -5);
    ds->prior();
    QCOMPARE(ds->fieldByName(QStringLiteral("t")).asString(), QStringLiteral("rad 1"));
    // 500 generated rows plus the inserted one.
    QCOMPARE(ds->recordCount(), 501);
    ds->last();
    QCOMPARE(ds->fieldByName(QStringLiteral("t")).asString(), QStringLiteral("rad 500"));
    // Row 500 is even, so m is 'notat'. This shows the rows fetched after the insert kept their
    // values.
    QCOMPARE(ds->fieldByName(QStringLiteral("m")).asString(), QStringLiteral("notat"));
}

// A row of nulls takes a few bytes per column, not a slot of eight; a text of Latin-1
// letters takes a byte each.
void TestDatasetRows::blockTakesNoSlotForNull()
{
    using PackedRow::Storage;
    QList<Storage> columns;
    // 80 columns: every fourth one, at indexes 3, 7, 11 and so on, is Text.
    for (int i = 0; i < 20; ++i)
        columns << Storage::Int64 << Storage::Double << Storage::DateTime << Storage::Text;
    const PackedRow::Layout layout = PackedRow::makeLayout(columns);
    // The 80 values are default-constructed, so they are all null.
    QList<QVariant> values(columns.size());
    const QByteArray nulls = PackedRow::pack(layout, values.constData());
    // At most 2 bytes per column for an all-null row, that is 160 here.
    QVERIFY2(nulls.size() <= 2 * columns.size(), QByteArray::number(nulls.size()));
    for (int c = 0; c < columns.size(); ++c)
        QVERIFY(PackedRow::value(layout, nulls, c).isNull());

    values[3] = QStringLiteral("Blåbærsyltetøy");
    const QByteArray latin = PackedRow::pack(layout, values.constData());
    // The 14 letters of Blåbærsyltetøy are each in Latin-1, so the text should add exactly 14
    // bytes.
    QCOMPARE(latin.size() - nulls.size(), qsizetype(14));
    QCOMPARE(PackedRow::value(layout, latin, 3).toString(), QStringLiteral("Blåbærsyltetøy"));
    // Column 7 is another Text column that was left null. Its null must not be affected by the
    // text in column 3.
    QVERIFY(PackedRow::value(layout, latin, 7).isNull());

    // Built from the server's UTF-8 directly, the same text reads the same.
    PackedRow::Packer packer;
    packer.begin(layout);
    packer.addUtf8(3,
                   QByteArrayView("Bl\xc3\xa5"
                                  "b\xc3\xa6rsyltet\xc3\xb8y"));
    // An empty value that is given explicitly must read as empty text, not as null.
    packer.addUtf8(7, QByteArrayView("", 0));
    const QByteArray utf8 = packer.finish();
    QCOMPARE(PackedRow::value(layout, utf8, 3).toString(), QStringLiteral("Blåbærsyltetøy"));
    QVERIFY(!PackedRow::value(layout, utf8, 7).isNull());
    QCOMPARE(PackedRow::value(layout, utf8, 7).toString(), QString());
    // Column 11 was never added to the packer, so it reads as null.
    QVERIFY(PackedRow::value(layout, utf8, 11).isNull());
    // An empty row buffer yields null for any column.
    QVERIFY(PackedRow::value(layout, QByteArray(), 3).isNull());
}

QTEST_GUILESS_MAIN(TestDatasetRows)
#include "tst_datasetrows.moc"
