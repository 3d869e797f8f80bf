/*
 * Unit tests for the basic number, date, text, file, password and start-up routines, run with Qt
 * Test. Most checks are table driven: each X_data slot declares columns and adds named rows, and
 * Qt Test then calls the matching X slot once per row, where QFETCH reads the row and QCOMPARE
 * checks the routine against it. initTestCase fixes the default locale to C first, so every row
 * sees the same number and date formats. Tests that touch the global CurrentYear wrap it in
 * CurrentYearScope so each leaves it as it found it.
 */
#include "core/BasicRoutines.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QStringDecoder>
#include <QTemporaryDir>
#include <QtTest>

#include <limits>
#include <stdexcept>

// Qt Test runs the private slots in declaration order; a slot ending in _data is not a test itself
// but supplies the rows for the slot of the same name without that ending.
class TestZbBasic : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();

    // numbers
    void formatNumber_data();
    void formatNumber();
    void formatAmount_data();
    void formatAmount();
    void formatNumberTrim_data();
    void formatNumberTrim();
    void stripTrailingZeros_data();
    void stripTrailingZeros();
    void parseNumber_data();
    void parseNumber();
    void cleanNumberText_data();
    void cleanNumberText();
    void percentOf_data();
    void percentOf();
    void roundUpToWhole_data();
    void roundUpToWhole();

    // dates
    void dateTimeText_data();
    void dateTimeText();
    void dateTimeTextIgnoresLocale();
    void parseDateTimeText_data();
    void parseDateTimeText();
    void swapDateDots_data();
    void swapDateDots();
    void sqlDate_data();
    void sqlDate();
    void stamps_data();
    void stamps();
    void dateTextToICal_data();
    void dateTextToICal();
    void weekNumber_data();
    void weekNumber();
    void countWorkdaysInMonth_data();
    void countWorkdaysInMonth();
    void countWorkdaysRejectsBadMonth();

    // texts
    void trimBlanks_data();
    void trimBlanks();
    void padding_data();
    void padding();
    void getSemicolonField_data();
    void getSemicolonField();
    void escapeQuotes_data();
    void escapeQuotes();
    void expandTabs_data();
    void expandTabs();
    void capitalizeWords_data();
    void capitalizeWords();
    void convertDosLetters_data();
    void convertDosLetters();
    void convertDosLettersRepairsCodePage865();
    void urlFileName_data();
    void urlFileName();

    // files
    void fileSizeOf();
    void fileSizeOfBeyond2GiB();
    void fileDateOf();
    void parentFolderName_data();
    void parentFolderName();
    void replaceExtension_data();
    void replaceExtension();

    // passwords
    void passwordRoundTrip_data();
    void passwordRoundTrip();
    void scrambledForm();
    void unscrambleIgnoresFraming_data();
    void unscrambleIgnoresFraming();

    // start-up values
    void startupValues();
    void monthNames();
};

namespace {

// CountWorkdaysInMonth works in CurrentYear; tests set it and must leave it as it was.
class CurrentYearScope
{
public:
    // Saves the global before overwriting it; the destructor puts the saved text back, also when a
    // failed QCOMPARE returns from the test early.
    explicit CurrentYearScope(const QString &year) : m_saved(CurrentYear) { CurrentYear = year; }
    ~CurrentYearScope() { CurrentYear = m_saved; }

private:
    QString m_saved;
};

} // namespace

void TestZbBasic::initTestCase()
{
    // Number and date texts must never depend on the machine's locale.
    QLocale::setDefault(QLocale::c());
}

// ---------------------------------------------------------------- numbers

void TestZbBasic::formatNumber_data()
{
    QTest::addColumn<double>("number");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<QString>("expected");

    // width 0 and decimals 0: two decimals, no padding, trailing zeros and point dropped
    QTest::newRow("0/0 fraction") << 1234.5 << 0 << 0 << "1234.5";
    QTest::newRow("0/0 whole") << 12.0 << 0 << 0 << "12";
    QTest::newRow("0/0 keeps zeros before point") << 100.0 << 0 << 0 << "100";
    // Two decimals means 1234.5678 rounds to 1234.57 before any trimming.
    QTest::newRow("0/0 rounds to two") << 1234.5678 << 0 << 0 << "1234.57";
    QTest::newRow("0/0 zero") << 0.0 << 0 << 0 << "0";
    QTest::newRow("0/0 negative") << -7.25 << 0 << 0 << "-7.25";
    // -0.004 rounds to -0.00; the row expects the sign to vanish along with the zeros, leaving 0.
    QTest::newRow("0/0 tiny negative is zero") << -0.004 << 0 << 0 << "0";
    // width 100: no leading blanks
    QTest::newRow("width 100") << 1234.5 << 100 << 2 << "1234.50";
    QTest::newRow("width 100 no decimals") << 42.0 << 100 << 0 << "42";
    // ordinary fields
    QTest::newRow("right-aligned") << 1234.5 << 10 << 2 << "   1234.50";
    QTest::newRow("wider than field") << 1234.5 << 3 << 2 << "1234.50";
    QTest::newRow("no point at 0 decimals") << 5.0 << 6 << 0 << "     5";
    QTest::newRow("three decimals") << 5.0 << 0 << 3 << "5.000";
    // Halves round away from zero in both directions: 2.5 to 3 and -2.5 to -3, not to the even
    // neighbour.
    QTest::newRow("half rounds away from zero") << 2.5 << 1 << 0 << "3";
    QTest::newRow("negative half") << -2.5 << 1 << 0 << "-3";
    QTest::newRow("negative padded") << -12.5 << 8 << 1 << "   -12.5";
    // Same rule as the tiny negative above, but padded: 0.00 is 4 characters, so width 6 adds 2
    // blanks.
    QTest::newRow("no negative zero") << -0.001 << 6 << 2 << "  0.00";
}

void TestZbBasic::formatNumber()
{
    QFETCH(double, number);
    QFETCH(int, width);
    QFETCH(int, decimals);
    QFETCH(QString, expected);
    QCOMPARE(FormatNumber(number, width, decimals), expected);
}

void TestZbBasic::formatAmount_data()
{
    QTest::addColumn<double>("number");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<QString>("expected");

    // Thousands are grouped with a single blank; the point and decimals follow the grouped whole
    // part.
    QTest::newRow("thousands") << 1234.5 << 0 << 2 << "1 234.50";
    QTest::newRow("thousands no decimals") << 15000.0 << 0 << 0 << "15 000";
    QTest::newRow("exactly 1000") << 1000.0 << 0 << 2 << "1 000.00";
    QTest::newRow("millions") << 1234567.0 << 0 << 2 << "1 234 567.00";
    QTest::newRow("tens of millions") << 12345678.0 << 0 << 0 << "12 345 678";
    QTest::newRow("below 1000") << 123.0 << 0 << 2 << "123.00";
    // 999.999 rounds to 1000.00, yet this row expects no group blank, while the exactly-1000 row
    // does get one.
    QTest::newRow("rounds up to 1000 without blank") << 999.999 << 0 << 2 << "1000.00";
    QTest::newRow("negative thousands") << -1234.5 << 0 << 2 << "-1 234.50";
    // With width 0 and decimals 0 the trimmed two-decimal form applies: -999.40 becomes -999.4,
    // and below 1000 no blank is added.
    QTest::newRow("negative hundreds") << -999.4 << 0 << 0 << "-999.4";
    QTest::newRow("negative millions") << -1000000.0 << 0 << 0 << "-1 000 000";
    // The field is padded to width first and the blank added afterwards: 1234.50 gets 5 blanks to
    // reach 12, then grouping makes it 13.
    QTest::newRow("padded field grows by the blank") << 1234.5 << 12 << 2 << "     1 234.50";
    // 10 characters padded to 14, then two group blanks raise it to 16.
    QTest::newRow("padded millions") << 2500000.0 << 14 << 2 << "    2 500 000.00";
    QTest::newRow("width 100") << 1234567.891 << 100 << 2 << "1 234 567.89";
    // Only the thousands and millions groups get a blank; digits above the millions stay together.
    QTest::newRow("at most two blanks") << 123456789012.0 << 0 << 0 << "123456 789 012";
}

void TestZbBasic::formatAmount()
{
    QFETCH(double, number);
    QFETCH(int, width);
    QFETCH(int, decimals);
    QFETCH(QString, expected);
    QCOMPARE(FormatAmount(number, width, decimals), expected);
}

void TestZbBasic::formatNumberTrim_data()
{
    QTest::addColumn<double>("number");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<QString>("expected");

    // The number is formatted with the given decimals, then trailing zeros are removed: 12.50
    // loses its last 0, and when only zeros follow the point the point goes too.
    QTest::newRow("fraction loses zero") << 12.5 << 0 << 2 << "12.5";
    QTest::newRow("whole drops .00") << 12.0 << 0 << 2 << "12";
    QTest::newRow("whole drops .000") << 10.0 << 0 << 3 << "10";
    QTest::newRow("whole drops .0") << 20.0 << 0 << 1 << "20";
    QTest::newRow("100 without decimals stays") << 100.0 << 0 << 0 << "100";
    QTest::newRow("1500 without decimals stays") << 1500.0 << 0 << 0 << "1500";
    QTest::newRow("zero stays") << 0.0 << 0 << 0 << "0";
    QTest::newRow("four zeros keep the point") << 10.0 << 0 << 4 << "10.";
    QTest::newRow("inner zero kept") << 0.05 << 0 << 2 << "0.05";
    QTest::newRow("weight three decimals") << 1.2 << 100 << 3 << "1.2";
    // 0.1 + 0.2 is not exactly 0.3 in binary; at three decimals it formats as 0.300 and trims to
    // 0.3.
    QTest::newRow("sum of fractions") << 0.1 + 0.2 << 100 << 3 << "0.3";
    QTest::newRow("width 100 whole") << 1000.0 << 100 << 3 << "1000";
    // Padding is applied to the untrimmed text, 12.50 padded to 8 with 3 blanks, and the zero is
    // dropped afterwards, leaving 7 characters.
    QTest::newRow("padding kept, zero dropped") << 12.5 << 8 << 2 << "   12.5";
    QTest::newRow("negative") << -3.250 << 0 << 3 << "-3.25";
}

void TestZbBasic::formatNumberTrim()
{
    QFETCH(double, number);
    QFETCH(int, width);
    QFETCH(int, decimals);
    QFETCH(QString, expected);
    QCOMPARE(FormatNumberTrim(number, width, decimals), expected);
}

void TestZbBasic::stripTrailingZeros_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");

    // Every blank goes, also the group blank inside the number, before trailing zeros and a bare
    // trailing point are removed.
    QTest::newRow("blanks and zeros") << " 1 234.500 "
                                      << "1234.5";
    QTest::newRow("whole with decimals") << "10.00"
                                         << "10";
    QTest::newRow("no point keeps zeros") << "100"
                                          << "100";
    QTest::newRow("zero") << "0.0"
                          << "0";
    // A leading point is kept as is; no 0 is put in front.
    QTest::newRow("only fraction") << ".50"
                                   << ".5";
    QTest::newRow("empty") << ""
                           << "";
    // Text without a point is returned unchanged, whether or not it is a number.
    QTest::newRow("not a number") << "abc"
                                  << "abc";
}

void TestZbBasic::stripTrailingZeros()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(StripTrailingZeros(text), expected);
}

void TestZbBasic::parseNumber_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<double>("expected");

    // Blanks are removed and a comma turned into a point before parsing, so 1 234,50 reads as
    // 1234.5.
    QTest::newRow("blanks and comma") << "1 234,50" << true << 1234.5;
    // Only the first comma becomes a point; the second remains and makes the text invalid.
    QTest::newRow("only first comma turned") << "1,234,5" << false << 0.0;
    QTest::newRow("point") << "12.5" << true << 12.5;
    QTest::newRow("negative") << "-3" << true << -3.0;
    QTest::newRow("plus sign") << "+4" << true << 4.0;
    QTest::newRow("exponent") << "1e3" << true << 1000.0;
    QTest::newRow("comma and exponent") << "2,5E-1" << true << 0.25;
    QTest::newRow("leading point") << ".5" << true << 0.5;
    QTest::newRow("negative leading point") << "-.5" << true << -0.5;
    QTest::newRow("trailing point") << "5." << true << 5.0;
    QTest::newRow("surrounding blanks") << " 7 " << true << 7.0;
    QTest::newRow("millions with blanks") << "1 000 000" << true << 1000000.0;
    QTest::newRow("two points") << "1.234.567" << false << 0.0;
    QTest::newRow("point then comma") << "1.5,2" << false << 0.0;
    QTest::newRow("empty") << "" << false << 0.0;
    QTest::newRow("letters") << "abc" << false << 0.0;
    QTest::newRow("currency") << "12 kr" << false << 0.0;
    // Only the blank character is removed; a tab stays in place and makes the text invalid.
    QTest::newRow("tab is no blank") << "\t5" << false << 0.0;
    // Hexadecimal, infinity and a value beyond double range (1e400) are all rejected.
    QTest::newRow("hex") << "0x10" << false << 0.0;
    QTest::newRow("infinity") << "inf" << false << 0.0;
    QTest::newRow("overflow") << "1e400" << false << 0.0;
}

void TestZbBasic::parseNumber()
{
    QFETCH(QString, text);
    QFETCH(bool, valid);
    QFETCH(double, expected);
    // ParseNumber gives 0 for invalid text, so 0.0 in the expected column covers both a real zero
    // and a failure.
    QCOMPARE(ParseNumber(text), expected);
    // v starts at -1 so the check proves TryParseNumber writes its out-value on failure too, there
    // as 0.
    double v = -1;
    QCOMPARE(TryParseNumber(text, &v), valid);
    QCOMPARE(v, expected);
}

void TestZbBasic::cleanNumberText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");

    // Characters that cannot be part of a number are dropped and a comma becomes a point; an empty
    // result becomes 0.
    QTest::newRow("amount with currency") << " 12,50 kr"
                                          << "12.50";
    QTest::newRow("thousands blank") << "kr 1 234,50"
                                     << "1234.50";
    QTest::newRow("letters only") << "abc"
                                  << "0";
    QTest::newRow("empty") << ""
                           << "0";
    QTest::newRow("zero") << "0"
                          << "0";
    QTest::newRow("blanks only") << "   "
                                 << "0";
    QTest::newRow("leading zeros") << "007"
                                   << "7";
    // Leading zeros are removed even before the point, leaving .5, which the parser accepts.
    QTest::newRow("zero before point") << "0.5"
                                       << ".5";
    // When only zeros remain, one 0 is kept rather than giving empty text.
    QTest::newRow("all zeros") << "000"
                               << "0";
    QTest::newRow("negative comma") << "-12,5"
                                    << "-12.5";
    QTest::newRow("plus kept") << "+5"
                               << "+5";
}

void TestZbBasic::cleanNumberText()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    const QString clean = CleanNumberText(text);
    QCOMPARE(clean, expected);
    // Every cleaned text must parse; a nullptr out-pointer is accepted when only validity is
    // wanted.
    QVERIFY(TryParseNumber(clean, nullptr));
}

void TestZbBasic::percentOf_data()
{
    QTest::addColumn<double>("base");
    QTest::addColumn<double>("part");
    QTest::addColumn<double>("expected");

    // The result is part as a percentage of base: 50 / 200 × 100 = 25; a negative base turns the
    // sign.
    QTest::newRow("quarter") << 200.0 << 50.0 << 25.0;
    QTest::newRow("above whole") << 50.0 << 75.0 << 150.0;
    QTest::newRow("negative base") << -200.0 << 50.0 << -25.0;
    // A zero base gives 0 rather than a division by zero.
    QTest::newRow("zero base") << 0.0 << 5.0 << 0.0;
    QTest::newRow("zero part") << 5.0 << 0.0 << 0.0;
}

void TestZbBasic::percentOf()
{
    QFETCH(double, base);
    QFETCH(double, part);
    QFETCH(double, expected);
    QCOMPARE(PercentOf(base, part), expected);
}

void TestZbBasic::roundUpToWhole_data()
{
    QTest::addColumn<double>("number");
    QTest::addColumn<int>("expected");

    const int maxInt = std::numeric_limits<int>::max();
    const int minInt = std::numeric_limits<int>::min();
    QTest::newRow("whole stays") << 1.0 << 1;
    // Any fraction rounds towards positive infinity: 1.2 gives 2, -10.5 gives -10 and -0.25 gives
    // 0.
    QTest::newRow("fraction up") << 1.2 << 2;
    QTest::newRow("small fraction up") << 0.0001 << 1;
    QTest::newRow("zero") << 0.0 << 0;
    QTest::newRow("negative whole") << -2.0 << -2;
    QTest::newRow("negative fraction up") << -10.5 << -10;
    QTest::newRow("negative small fraction") << -0.25 << 0;
    // Results beyond int are clamped: 2147483646.5 rounds up to exactly INT_MAX, and ±3e10 give
    // INT_MAX and INT_MIN.
    QTest::newRow("just below max") << 2147483646.5 << maxInt;
    QTest::newRow("above range") << 3e10 << maxInt;
    QTest::newRow("below range") << -3e10 << minInt;
}

void TestZbBasic::roundUpToWhole()
{
    QFETCH(double, number);
    QFETCH(int, expected);
    QCOMPARE(RoundUpToWhole(number), expected);
}

// ---------------------------------------------------------------- dates

void TestZbBasic::dateTimeText_data()
{
    QTest::addColumn<QDateTime>("dateTime");
    QTest::addColumn<QString>("expected");

    // Texts are day.month.year with two-digit day and month, followed by hh:mm:ss.
    QTest::newRow("with time") << QDateTime(QDate(2015, 2, 1), QTime(10, 30, 5))
                               << "01.02.2015 10:30:05";
    // A time of exactly 00:00:00 is left out; one second later the time appears again.
    QTest::newRow("midnight has no time")
            << QDateTime(QDate(2015, 12, 31), QTime(0, 0)) << "31.12.2015";
    QTest::newRow("one second past midnight")
            << QDateTime(QDate(2015, 12, 31), QTime(0, 0, 1)) << "31.12.2015 00:00:01";
    QTest::newRow("last second") << QDateTime(QDate(1999, 12, 31), QTime(23, 59, 59))
                                 << "31.12.1999 23:59:59";
    // An invalid QDateTime gives empty text; left(10) of empty text is empty too, so DateText is
    // checked against the same row.
    QTest::newRow("invalid") << QDateTime() << "";
}

void TestZbBasic::dateTimeText()
{
    QFETCH(QDateTime, dateTime);
    QFETCH(QString, expected);
    QCOMPARE(DateTimeText(dateTime), expected);
    // DateText of the date part must equal the first 10 characters, the dd.MM.yyyy part of every
    // row.
    QCOMPARE(DateText(dateTime.date()), expected.left(10));
}

void TestZbBasic::dateTimeTextIgnoresLocale()
{
    const QDateTime dt(QDate(2024, 3, 7), QTime(8, 5, 9));
    // Locales with different digits, separators and date orders; if any of them reached the
    // routines the fixed texts would differ.
    const QStringList names = {QStringLiteral("nb_NO"), QStringLiteral("en_US"),
                               QStringLiteral("de_DE"), QStringLiteral("ar_EG")};
    for (const QString &name : names) {
        QLocale::setDefault(QLocale(name));
        QCOMPARE(DateTimeText(dt), QStringLiteral("07.03.2024 08:05:09"));
        QCOMPARE(FormatAmount(-1234.5, 0, 2), QStringLiteral("-1 234.50"));
        QCOMPARE(ParseNumber(QStringLiteral("1 234,50")), 1234.5);
    }
    // Puts back the C locale set in initTestCase for the slots that follow.
    QLocale::setDefault(QLocale::c());
}

void TestZbBasic::parseDateTimeText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QDateTime>("expected");

    QTest::newRow("date") << "31.12.2015" << QDateTime(QDate(2015, 12, 31), QTime(0, 0));
    QTest::newRow("date and time")
            << "01.02.2015 10:30:05" << QDateTime(QDate(2015, 2, 1), QTime(10, 30, 5));
    // A one-digit day and month are accepted and the seconds may be left out.
    QTest::newRow("no seconds") << "1.2.2015 10:30" << QDateTime(QDate(2015, 2, 1), QTime(10, 30));
    // A day that does not exist or an hour above 23 gives an invalid QDateTime, as do year-first
    // order and empty text.
    QTest::newRow("no such day") << "31.02.2015" << QDateTime();
    QTest::newRow("no such hour") << "01.02.2015 25:00" << QDateTime();
    QTest::newRow("database order") << "2015.02.01" << QDateTime();
    QTest::newRow("empty") << "" << QDateTime();
}

void TestZbBasic::parseDateTimeText()
{
    QFETCH(QString, text);
    QFETCH(QDateTime, expected);
    QCOMPARE(ParseDateTimeText(text), expected);
}

void TestZbBasic::swapDateDots_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");

    // A leading dd.MM.yyyy is swapped into yyyy.MM.dd and back; whatever follows the date, such as
    // the time, is kept.
    QTest::newRow("display to database") << "31.12.2015 10:00"
                                         << "2015.12.31 10:00";
    QTest::newRow("database to display") << "2015.12.31 10:00"
                                         << "31.12.2015 10:00";
    QTest::newRow("date only") << "31.12.2015"
                               << "2015.12.31";
    QTest::newRow("database date only") << "2015.12.31"
                                        << "31.12.2015";
    QTest::newRow("full time") << "01.02.2015 10:30:05"
                               << "2015.02.01 10:30:05";
    QTest::newRow("dashes unchanged") << "2015-12-31"
                                      << "2015-12-31";
    // Only the exact two-digit day, two-digit month, four-digit year shape in either order is
    // swapped; other texts come back as they were.
    QTest::newRow("one-digit day unchanged") << "1.12.2015"
                                             << "1.12.2015";
    QTest::newRow("short unchanged") << "31.12.15"
                                     << "31.12.15";
    QTest::newRow("empty") << ""
                           << "";
}

void TestZbBasic::swapDateDots()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(SwapDateDots(text), expected);
    // Swapping twice must give the input back on every row, including the rows left unchanged.
    QCOMPARE(SwapDateDots(SwapDateDots(text)), text);
}

void TestZbBasic::sqlDate_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");

    // Both dotted orders, with or without time, give yyyy-MM-dd; text already in that form is
    // kept.
    QTest::newRow("display order") << "01.02.2015"
                                   << "2015-02-01";
    QTest::newRow("database order") << "2015.02.01"
                                    << "2015-02-01";
    QTest::newRow("display with time") << "01.02.2015 10:30:00"
                                       << "2015-02-01 10:30:00";
    QTest::newRow("database with time") << "2015.02.01 10:30"
                                        << "2015-02-01 10:30";
    QTest::newRow("already SQL") << "2015-02-01"
                                 << "2015-02-01";
    QTest::newRow("empty") << ""
                           << "";
}

void TestZbBasic::sqlDate()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(SqlDate(text), expected);
    // What it gives is what the database reads as that date.
    const QDate d = QDate::fromString(SqlDate(text).left(10), Qt::ISODate);
    // Every non-empty row is the same day, so each result must read back through Qt::ISODate as
    // that date; the empty row gives an invalid date and is skipped.
    if (!text.isEmpty())
        QCOMPARE(d, QDate(2015, 2, 1));
}

void TestZbBasic::stamps_data()
{
    QTest::addColumn<QDateTime>("dateTime");
    QTest::addColumn<QString>("stamp");
    QTest::addColumn<QString>("dateStamp");

    // The stamp is yyyyMMddhhmmss; at midnight it shortens to the date alone, the same as
    // DateStamp.
    QTest::newRow("with time") << QDateTime(QDate(2015, 2, 1), QTime(10, 30, 5)) << "20150201103005"
                               << "20150201";
    QTest::newRow("midnight gives the date only")
            << QDateTime(QDate(2015, 2, 1), QTime(0, 0)) << "20150201"
            << "20150201";
    QTest::newRow("one second past midnight")
            << QDateTime(QDate(1999, 12, 31), QTime(0, 0, 1)) << "19991231000001"
            << "19991231";
}

void TestZbBasic::stamps()
{
    QFETCH(QDateTime, dateTime);
    QFETCH(QString, stamp);
    QFETCH(QString, dateStamp);
    QCOMPARE(DateTimeStamp(dateTime), stamp);
    QCOMPARE(DateStamp(dateTime), dateStamp);
}

void TestZbBasic::dateTextToICal_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");

    // Only a full 19-character text with seconds is converted, and its seconds are replaced by 00;
    // shorter texts give empty text.
    QTest::newRow("seconds present") << "01.02.2015 10:30:00"
                                     << "20150201T103000";
    QTest::newRow("seconds become 00") << "24.12.2023 18:45:59"
                                       << "20231224T184500";
    QTest::newRow("16 characters") << "01.02.2015 10:30"
                                   << "";
    QTest::newRow("date only") << "01.02.2015"
                               << "";
    QTest::newRow("empty") << ""
                           << "";
}

void TestZbBasic::dateTextToICal()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(DateTextToICal(text), expected);
}

void TestZbBasic::weekNumber_data()
{
    QTest::addColumn<QDate>("date");
    QTest::addColumn<int>("expected");

    // 2023 begins on a Sunday
    QTest::newRow("2023 Jan 1 (Sun)") << QDate(2023, 1, 1) << 1;
    QTest::newRow("2023 Jan 7 (Sat)") << QDate(2023, 1, 7) << 1;
    QTest::newRow("2023 Jan 8 (Sun)") << QDate(2023, 1, 8) << 2;
    QTest::newRow("2023 Dec 31 (Sun)") << QDate(2023, 12, 31) << 53;
    // 2022 begins on a Saturday: its first week is one day long
    QTest::newRow("2022 Jan 1 (Sat)") << QDate(2022, 1, 1) << 1;
    QTest::newRow("2022 Jan 2 (Sun)") << QDate(2022, 1, 2) << 2;
    QTest::newRow("2022 Dec 31 (Sat)") << QDate(2022, 12, 31) << 53;
    // a leap year beginning on a Saturday reaches week 54
    QTest::newRow("2000 Jan 1 (Sat)") << QDate(2000, 1, 1) << 1;
    QTest::newRow("2000 Jan 2 (Sun)") << QDate(2000, 1, 2) << 2;
    QTest::newRow("2000 Dec 31 (Sun)") << QDate(2000, 12, 31) << 54;
    // 2025 begins on a Wednesday
    QTest::newRow("2025 Jan 1 (Wed)") << QDate(2025, 1, 1) << 1;
    QTest::newRow("2025 Jan 4 (Sat)") << QDate(2025, 1, 4) << 1;
    QTest::newRow("2025 Jan 5 (Sun)") << QDate(2025, 1, 5) << 2;
    // The rows fit weeks that start on Sunday, with week 1 the possibly partial week holding 1
    // January: week = (day of year − 1 + weekday of 1 January counted from Sunday = 0) / 7 + 1.
    // Here day 166 and Wednesday = 3 give (165 + 3) / 7 + 1 = 25.
    QTest::newRow("2025 Jun 15 (Sun)") << QDate(2025, 6, 15) << 25;
    QTest::newRow("2025 Dec 31 (Wed)") << QDate(2025, 12, 31) << 53;
    QTest::newRow("2024 Feb 29 (Thu)") << QDate(2024, 2, 29) << 9;
    QTest::newRow("2016 Dec 31 (Sat)") << QDate(2016, 12, 31) << 53;
    QTest::newRow("1999 Dec 31 (Fri)") << QDate(1999, 12, 31) << 53;
    // An invalid date gives week 0.
    QTest::newRow("invalid") << QDate() << 0;
}

void TestZbBasic::weekNumber()
{
    QFETCH(QDate, date);
    QFETCH(int, expected);
    QCOMPARE(WeekNumber(date), expected);
}

void TestZbBasic::countWorkdaysInMonth_data()
{
    QTest::addColumn<QString>("year");
    QTest::addColumn<QList<int>>("perMonth");

    // The counts are plain Monday-to-Friday counts with no holidays taken off: a 31-day month
    // starting on a Sunday holds four full weeks (20 workdays) plus Sunday, Monday and Tuesday,
    // giving 22.
    QTest::newRow("2023") << "2023" << QList<int> {22, 20, 23, 20, 23, 22, 21, 23, 21, 22, 22, 21};
    QTest::newRow("2024 leap") << "2024"
                               << QList<int> {23, 21, 21, 22, 23, 20, 23, 22, 21, 23, 21, 22};
    QTest::newRow("2025") << "2025" << QList<int> {23, 20, 21, 22, 22, 21, 23, 21, 22, 23, 20, 23};
}

void TestZbBasic::countWorkdaysInMonth()
{
    QFETCH(QString, year);
    QFETCH(QList<int>, perMonth);
    // CountWorkdaysInMonth takes only the month, so the year is set through the global for the
    // length of the loop.
    const CurrentYearScope scope(year);
    for (int month = 1; month <= 12; ++month)
        QCOMPARE(CountWorkdaysInMonth(month), perMonth.at(month - 1));
}

void TestZbBasic::countWorkdaysRejectsBadMonth()
{
    const CurrentYearScope scope(QStringLiteral("2024"));
    // Months outside 1 to 12 throw std::invalid_argument instead of giving a count.
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument, CountWorkdaysInMonth(0));
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument, CountWorkdaysInMonth(13));
}

// ---------------------------------------------------------------- texts

void TestZbBasic::trimBlanks_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("trimmed");
    QTest::addColumn<QString>("trailingTrimmed");

    // Only the blank character is trimmed; TrimTrailingBlanks leaves the leading ones.
    QTest::newRow("both sides") << "  a b  "
                                << "a b"
                                << "  a b";
    // Tabs survive at either end; only the trailing blank is removed.
    QTest::newRow("tabs are no blanks") << "\ta\t "
                                        << "\ta\t"
                                        << "\ta\t";
    QTest::newRow("blanks only") << "   "
                                 << ""
                                 << "";
    QTest::newRow("empty") << ""
                           << ""
                           << "";
    QTest::newRow("nothing to trim") << "æ ø"
                                     << "æ ø"
                                     << "æ ø";
}

void TestZbBasic::trimBlanks()
{
    QFETCH(QString, text);
    QFETCH(QString, trimmed);
    QFETCH(QString, trailingTrimmed);
    QCOMPARE(TrimBlanks(text), trimmed);
    QCOMPARE(TrimTrailingBlanks(text), trailingTrimmed);
}

void TestZbBasic::padding_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("width");
    QTest::addColumn<QString>("left");
    QTest::addColumn<QString>("right");

    // Both routines cut longer text to its first width characters; PadLeft puts blanks in front of
    // shorter text and PadRight behind it.
    QTest::newRow("longer is cut") << "abcdef" << 3 << "abc"
                                   << "abc";
    QTest::newRow("shorter is padded") << "ab" << 5 << "   ab"
                                       << "ab   ";
    QTest::newRow("exact") << "abc" << 3 << "abc"
                           << "abc";
    QTest::newRow("width 0") << "abc" << 0 << ""
                             << "";
    QTest::newRow("empty text") << "" << 2 << "  "
                                << "  ";
    // Width counts QChar units; æ, ø and å are one unit each, so 3 letters in width 4 get one
    // blank.
    QTest::newRow("letters count once") << "æøå" << 4 << " æøå"
                                        << "æøå ";
    // A negative width gives empty text, as width 0 does.
    QTest::newRow("negative width") << "ab" << -1 << ""
                                    << "";
}

void TestZbBasic::padding()
{
    QFETCH(QString, text);
    QFETCH(int, width);
    QFETCH(QString, left);
    QFETCH(QString, right);
    QCOMPARE(PadLeft(text, width), left);
    QCOMPARE(PadRight(text, width), right);
}

void TestZbBasic::getSemicolonField_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<int>("field");
    QTest::addColumn<QString>("expected");

    // Fields are numbered from 1 and split at every semicolon; blanks inside a field are kept.
    QTest::newRow("first") << "a;b;c" << 1 << "a";
    QTest::newRow("middle") << "a;b;c" << 2 << "b";
    QTest::newRow("last") << "a;b;c" << 3 << "c";
    QTest::newRow("beyond") << "a;b;c" << 4 << "";
    // A field number of 0 or below is taken as 1, and one beyond the last field gives empty text.
    QTest::newRow("zero gives first") << "a;b;c" << 0 << "a";
    QTest::newRow("negative gives first") << "a;b;c" << -5 << "a";
    QTest::newRow("empty middle") << "a;;c" << 2 << "";
    QTest::newRow("after empty fields") << ";;x" << 3 << "x";
    // A trailing semicolon makes an empty last field.
    QTest::newRow("trailing separator") << "a;b;" << 3 << "";
    QTest::newRow("no separator") << "abc" << 1 << "abc";
    QTest::newRow("blanks kept") << " a ; b " << 2 << " b ";
    QTest::newRow("empty line") << "" << 1 << "";
}

void TestZbBasic::getSemicolonField()
{
    QFETCH(QString, line);
    QFETCH(int, field);
    QFETCH(QString, expected);
    QCOMPARE(GetSemicolonField(line, field), expected);
}

void TestZbBasic::escapeQuotes_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");

    // Backslashes are doubled and each single quote gets a backslash in front; double quotes are
    // left alone.
    QTest::newRow("quote") << "O'Brien"
                           << "O\\'Brien";
    QTest::newRow("backslash") << "C:\\temp"
                               << "C:\\\\temp";
    // The input is x, a backslash and a quote; the backslash is doubled and the quote escaped,
    // giving three backslashes before the quote, so the added backslash is not doubled again.
    QTest::newRow("backslash before quote") << "x\\'"
                                            << "x\\\\\\'";
    QTest::newRow("two quotes") << "''"
                                << "\\'\\'";
    QTest::newRow("double quote untouched") << "\"a\""
                                            << "\"a\"";
    QTest::newRow("empty") << ""
                           << "";
}

void TestZbBasic::escapeQuotes()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(EscapeQuotes(text), expected);
}

void TestZbBasic::expandTabs_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");

    const QString b9(9, QLatin1Char(' '));
    // The rows fit a tab being replaced by 10 − (its 1-based column mod 9) blanks: at column 1
    // that is 9, at column 9 it is 10, at column 3 it is 7; in a, tab, tab, b the second tab, now
    // at column 10, gives 9.
    QTest::newRow("tab at 1 is 9 blanks") << "\tx" << QString(b9 + "x");
    QTest::newRow("tab at 9 is 10 blanks")
            << "12345678\tx" << QString("12345678" + QString(10, QLatin1Char(' ')) + "x");
    QTest::newRow("tab at 3 reaches column 10")
            << "ab\tc" << QString("ab" + QString(7, QLatin1Char(' ')) + "c");
    QTest::newRow("second tab reaches column 19")
            << "a\t\tb" << QString("a" + QString(8 + 9, QLatin1Char(' ')) + "b");
    QTest::newRow("no tabs") << "ingen tab"
                             << "ingen tab";
    QTest::newRow("empty") << ""
                           << "";
}

void TestZbBasic::expandTabs()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(ExpandTabs(text), expected);
}

void TestZbBasic::capitalizeWords_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");

    // A letter is raised to upper case at the start and after a blank or any separator in these
    // rows, and every other letter is lowered, so HANS becomes Hans.
    QTest::newRow("quote and dash") << "o'brien-smith"
                                    << "O'Brien-Smith";
    QTest::newRow("upper case") << "HANS PETTER"
                                << "Hans Petter";
    QTest::newRow("Norwegian letters") << "ærlig østlending på åsen"
                                       << "Ærlig Østlending På Åsen";
    QTest::newRow("punctuation") << "a.b/c(d)e"
                                 << "A.B/C(D)E";
    QTest::newRow("more separators") << "x_y{z}w[v]u=t;s:r"
                                     << "X_Y{Z}W[V]U=T;S:R";
    // A digit is not a separator, so a letter after it stays lower case.
    QTest::newRow("digits are no separators") << "123abc 4x"
                                              << "123abc 4x";
    QTest::newRow("double quote") << "\"blåbær\" as"
                                  << "\"Blåbær\" As";
    QTest::newRow("empty") << ""
                           << "";
}

void TestZbBasic::capitalizeWords()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(CapitalizeWords(text), expected);
}

void TestZbBasic::convertDosLetters_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");

    // Each row maps one code to one letter; the no-chaining row checks that a letter produced by
    // one mapping is not mapped again.
    QTest::newRow("143") << QString(QChar(143)) << "Å";
    QTest::newRow("157") << QString(QChar(157)) << "Ø";
    QTest::newRow("248") << QString(QChar(248)) << "°";
    QTest::newRow("8216") << QString(QChar(8216)) << "æ";
    QTest::newRow("8217") << QString(QChar(8217)) << "Æ";
    QTest::newRow("8224") << QString(QChar(8224)) << "å";
    QTest::newRow("8250") << QString(QChar(8250)) << "ø";
    // 8250 becomes 248, which must not go on to become "°"
    QTest::newRow("no chaining") << QString(QString(QChar(8250)) + QChar(248)) << "ø°";
    QTest::newRow("others untouched") << "Abc 123 é"
                                      << "Abc 123 é";
}

void TestZbBasic::convertDosLetters()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(ConvertDosLetters(text), expected);
}

void TestZbBasic::convertDosLettersRepairsCodePage865()
{
    const QString original = QStringLiteral("Blåbær-Øst Ærø Ål 20°");
    // Encodes the letters as code page 865 bytes and reads those bytes back as windows-1252,
    // giving garbled text the routine must turn back into the original.
    QStringEncoder toDos("IBM865");
    QStringDecoder asWindows("windows-1252");
    // isValid is false when a named codec is not available, so both are checked before use.
    QVERIFY(toDos.isValid() && asWindows.isValid());
    const QString misread = asWindows(toDos(original));
    // Makes sure the round trip really changed the text, so the final comparison tests a repair
    // and not an untouched string.
    QVERIFY(misread != original);
    QCOMPARE(ConvertDosLetters(misread), original);
}

void TestZbBasic::urlFileName_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");

    // The part after the last slash is the file name; a text ending in a slash gives empty text.
    QTest::newRow("address") << "http://nedlasting.example.no/oppdatering/b6.zip"
                             << "b6.zip";
    QTest::newRow("no slash") << "b6.zip"
                              << "b6.zip";
    QTest::newRow("ends in slash") << "http://example.no/dir/"
                                   << "";
    QTest::newRow("empty") << ""
                           << "";
}

void TestZbBasic::urlFileName()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(UrlFileName(text), expected);
}

// ---------------------------------------------------------------- files

void TestZbBasic::fileSizeOf()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("fem.txt"));
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    QCOMPARE(f.write("12345"), 5);
    f.close();
    // A plain file reports its byte count, an empty one 0.
    QCOMPARE(FileSizeOf(path), qint64(5));

    const QString empty = dir.filePath(QStringLiteral("tom.txt"));
    QFile e(empty);
    QVERIFY(e.open(QIODevice::WriteOnly));
    e.close();
    QCOMPARE(FileSizeOf(empty), qint64(0));

    // A missing file, a folder and an empty path all give -1.
    QCOMPARE(FileSizeOf(dir.filePath(QStringLiteral("mangler.txt"))), qint64(-1));
    QCOMPARE(FileSizeOf(dir.path()), qint64(-1));
    QCOMPARE(FileSizeOf(QString()), qint64(-1));
}

void TestZbBasic::fileSizeOfBeyond2GiB()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("stor.bin"));
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    // 3 GiB is above the 2^31 − 1 a 32-bit int can hold, so the size must come back in full as
    // qint64.
    const qint64 size = qint64(3) << 30;
    // A sparse file: takes no room on disk on the file systems we run on.
    if (!f.resize(size))
        QSKIP("this file system cannot hold a 3 GiB sparse file");
    f.close();
    QCOMPARE(FileSizeOf(path), size);
}

void TestZbBasic::fileDateOf()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("dato.txt"));
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("x");
    // Flushes the buffered byte before the time is set; writing it later on close would change the
    // modification time again.
    QVERIFY(f.flush());
    const QDateTime stamp(QDate(2015, 2, 1), QTime(10, 30, 5));
    QVERIFY(f.setFileTime(stamp, QFileDevice::FileModificationTime));
    f.close();
    QCOMPARE(FileDateOf(path), stamp);

    const QDateTime before = QDateTime::currentDateTime();
    // A missing file gives the current time, so the result must fall between the two clock
    // readings taken around the call.
    const QDateTime missing = FileDateOf(dir.filePath(QStringLiteral("mangler.txt")));
    const QDateTime after = QDateTime::currentDateTime();
    QVERIFY(missing >= before && missing <= after);
}

void TestZbBasic::parentFolderName_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("expected");

    // The name of the folder holding the last path element; a trailing slash makes the last folder
    // itself the answer, and a file in the root gives empty text.
    QTest::newRow("file in folder") << "/srv/dokumenter/tilbud.pdf"
                                    << "dokumenter";
    QTest::newRow("dotted folders") << "/opt/bv.6/etc.d/b6.txt"
                                    << "etc.d";
    QTest::newRow("file in root") << "/tilbud.pdf"
                                  << "";
    QTest::newRow("path ends in slash") << "/srv/dokumenter/"
                                        << "dokumenter";
    // A relative path is taken from the current folder, so that folder's name is the expected
    // value.
    QTest::newRow("relative") << "tilbud.pdf" << QDir::current().dirName();
}

void TestZbBasic::parentFolderName()
{
    QFETCH(QString, path);
    QFETCH(QString, expected);
    QCOMPARE(ParentFolderName(path), expected);
}

void TestZbBasic::replaceExtension_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QString>("extension");
    QTest::addColumn<QString>("expected");

    // The extension is replaced, or added when there is none; points in folder names are ignored.
    QTest::newRow("program file") << "brevandolin6.exe"
                                  << "txt"
                                  << "brevandolin6.txt";
    QTest::newRow("no extension") << "brevandolin6"
                                  << "log"
                                  << "brevandolin6.log";
    QTest::newRow("full path") << "/opt/bv/brevandolin6.exe"
                               << "txl"
                               << "/opt/bv/brevandolin6.txl";
    QTest::newRow("dotted folder, no extension") << "/opt/bv.6/brevandolin6"
                                                 << "txt"
                                                 << "/opt/bv.6/brevandolin6.txt";
    QTest::newRow("dotted folder and extension") << "/opt/bv.6/brevandolin6.exe"
                                                 << "log"
                                                 << "/opt/bv.6/brevandolin6.log";
    // The name is cut at its first point, so a double extension goes entirely.
    QTest::newRow("cut at the name's first point") << "liste.tar.gz"
                                                   << "txt"
                                                   << "liste.txt";
    // A point at the start of a name does not begin an extension; the new one is appended.
    QTest::newRow("hidden file") << "/home/ola/.brevandolin"
                                 << "log"
                                 << "/home/ola/.brevandolin.log";
}

void TestZbBasic::replaceExtension()
{
    QFETCH(QString, fileName);
    QFETCH(QString, extension);
    QFETCH(QString, expected);
    QCOMPARE(ReplaceExtension(fileName, extension), expected);
}

// ---------------------------------------------------------------- passwords

void TestZbBasic::passwordRoundTrip_data()
{
    QTest::addColumn<QString>("password");

    QTest::newRow("empty") << "";
    QTest::newRow("one letter") << "a";
    QTest::newRow("word") << "hemmelig";
    QTest::newRow("Norwegian letters") << "æøå";
    QTest::newRow("mixed") << "ÆØÅ passord 123!~";
    QTest::newRow("tildes near DEL") << "~~~~~~";
    QTest::newRow("framing characters inside") << "{}{}";
    QTest::newRow("long") << QString(300, QLatin1Char('x'));
}

void TestZbBasic::passwordRoundTrip()
{
    QFETCH(QString, password);
    // The stored form is a framing character, the scrambled password and another framing
    // character, hence 2 more characters than the password.
    const QString stored = ScramblePassword(password);
    QCOMPARE(stored.size(), password.size() + 2);
    QCOMPARE(UnscramblePassword(stored), password);
    if (!password.isEmpty())
        QVERIFY(stored.mid(1, password.size()) != password);
    // The stored form is kept in settings files: no tab or line break may appear in it.
    for (const QChar c : stored)
        QVERIFY(c.unicode() >= 32);
}

void TestZbBasic::scrambledForm()
{
    const QString empty = ScramblePassword(QString());
    // An empty password still gets both framing characters, each printable ASCII and not a blank.
    QCOMPARE(empty.size(), 2);
    for (const QChar c : empty)
        QVERIFY(c.unicode() > 32 && c.unicode() < 127);
    // Each character is raised by its position; the framing is always the same.
    const QString abc = ScramblePassword(QStringLiteral("abc"));
    // a + 1 = b, b + 2 = d, c + 3 = f.
    QCOMPARE(abc.mid(1, 3), QStringLiteral("bdf"));
    QCOMPARE(abc.front(), empty.front());
    QCOMPARE(abc.back(), empty.back());
    QCOMPARE(ScramblePassword(QStringLiteral("æøå")).mid(1, 3),
             QString(QString(QChar(0xE6 + 1)) + QChar(0xF8 + 2) + QChar(0xE5 + 3)));
}

void TestZbBasic::unscrambleIgnoresFraming_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("expected");

    // The first and last character are dropped whatever they are and the rest lowered by position;
    // text shorter than 2 characters gives empty text.
    QTest::newRow("any framing") << "#bdf#"
                                 << "abc";
    QTest::newRow("framing only") << "()"
                                  << "";
    QTest::newRow("one character") << "x"
                                   << "";
    QTest::newRow("empty") << ""
                           << "";
}

void TestZbBasic::unscrambleIgnoresFraming()
{
    QFETCH(QString, stored);
    QFETCH(QString, expected);
    QCOMPARE(UnscramblePassword(stored), expected);
}

// ---------------------------------------------------------------- start-up values

void TestZbBasic::startupValues()
{
    const QString traceBefore = StartupTrace;
    // Reading the year before and after the call lets the test pass when the clock crosses into a
    // new year during it.
    const int yearBefore = QDate::currentDate().year();
    ZbBasicStartup();
    const int yearAfter = QDate::currentDate().year();

    QVERIFY(CurrentYear == QString::number(yearBefore) ||
            CurrentYear == QString::number(yearAfter));
    QCOMPARE(CurrentYear.size(), 4);
    // The period covers the whole current year in yyyy.MM.dd form, and the filter uses the same
    // bounds.
    QCOMPARE(PeriodFrom, CurrentYear + QStringLiteral(".01.01"));
    QCOMPARE(PeriodTo, CurrentYear + QStringLiteral(".12.31"));
    QCOMPARE(EntryDateFilter,
             QStringLiteral("entrydate<='%1.12.31' AND entrydate>='%1.01.01'").arg(CurrentYear));

    // Start-up appends to the trace and keeps what was there; the appended part must be exactly
    // one start and one stop stamp.
    QVERIFY(StartupTrace.startsWith(traceBefore));
    // Stamps follow the DateTimeText form, so the time part is optional, as at midnight.
    static const QRegularExpression added(
            QStringLiteral(R"(^ zb_basic_START: \d\d\.\d\d\.\d{4}( \d\d:\d\d:\d\d)?)"
                           R"( zb_basic_STOP: \d\d\.\d\d\.\d{4}( \d\d:\d\d:\d\d)?$)"));
    const QString tail = StartupTrace.mid(traceBefore.size());
    QVERIFY2(added.match(tail).hasMatch(), qPrintable(tail));
}

void TestZbBasic::monthNames()
{
    // Twelve names; index 4 is the fifth month.
    QCOMPARE(MonthNames.size(), 12);
    QCOMPARE(MonthNames.first(), QStringLiteral("Januar"));
    QCOMPARE(MonthNames.at(4), QStringLiteral("Mai"));
    QCOMPARE(MonthNames.last(), QStringLiteral("Desember"));
}

// Runs the tests with a QCoreApplication and no GUI; the moc include is needed because the
// Q_OBJECT class is declared in this .cpp.
QTEST_GUILESS_MAIN(TestZbBasic)
#include "tst_basicroutines.moc"
