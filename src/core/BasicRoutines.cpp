/*
 * Shared helpers for texts, numbers, dates, file names and stored passwords, plus the period
 * globals. ZbBasicStartup must run before anything reads CurrentYear, PeriodFrom, PeriodTo or
 * EntryDateFilter, because it derives them from the current date text; CountWorkdaysInMonth relies
 * on CurrentYear as well. DateText and DateTimeText put every part at a fixed position, and the
 * stamp, iCal and SQL converters cut those same positions back out, so all of them depend on the
 * "dd.MM.yyyy hh:mm:ss" layout. Number formatting goes through fixedText, which rounds, drops the
 * sign of a negative zero and right-aligns.
 */
#include "core/BasicRoutines.h"

#include <QFileInfo>
#include <QRegularExpression>

#include <cmath>
#include <limits>
#include <stdexcept>

QString StartupTrace = QStringLiteral("LOGSTRING: ");
QString CurrentYear;
QString PeriodFrom;
QString PeriodTo;
QString EntryDateFilter;
QString OrderDateFilter;
const QStringList MonthNames = {
        QStringLiteral("Januar"),  QStringLiteral("Februar"),  QStringLiteral("Mars"),
        QStringLiteral("April"),   QStringLiteral("Mai"),      QStringLiteral("Juni"),
        QStringLiteral("Juli"),    QStringLiteral("August"),   QStringLiteral("September"),
        QStringLiteral("Oktober"), QStringLiteral("November"), QStringLiteral("Desember")};

void AddStartupTrace(const QString &tag)
{
    // Each tag is followed by the time it was added, so the trace shows how long start-up steps
    // took.
    StartupTrace += tag + NowText();
}

void ZbBasicStartup()
{
    AddStartupTrace(QStringLiteral(" zb_basic_START: "));
    // NowText begins "dd.MM.yyyy", so characters 6 to 9 are the four-digit year.
    CurrentYear = NowText().mid(6, 4);
    PeriodFrom = CurrentYear + QStringLiteral(".01.01");
    PeriodTo = CurrentYear + QStringLiteral(".12.31");
    // Both bounds are year.month.day texts, so comparing them as strings follows the order of the
    // dates.
    EntryDateFilter = QStringLiteral("entrydate<='") + PeriodTo + QStringLiteral("'") +
            QStringLiteral(" AND entrydate>=") + QStringLiteral("'") + PeriodFrom +
            QStringLiteral("'");
    AddStartupTrace(QStringLiteral(" zb_basic_STOP: "));
}

void ZbBasicShutdown() { }

QString DateText(const QDate &date)
{
    if (!date.isValid())
        return QString();
    // Zero-padded to fixed widths, so the day sits at 0-1, the month at 3-4 and the year at 6-9.
    return QStringLiteral("%1.%2.%3")
            .arg(date.day(), 2, 10, QLatin1Char('0'))
            .arg(date.month(), 2, 10, QLatin1Char('0'))
            .arg(date.year(), 4, 10, QLatin1Char('0'));
}

QString DateTimeText(const QDateTime &dateTime)
{
    if (!dateTime.isValid())
        return QString();
    QString s = DateText(dateTime.date());
    const QTime t = dateTime.time();
    // A time of exactly midnight prints as the date alone, so callers that cut the time positions
    // get empty pieces.
    if (t != QTime(0, 0)) {
        s += QStringLiteral(" %1:%2:%3")
                     .arg(t.hour(), 2, 10, QLatin1Char('0'))
                     .arg(t.minute(), 2, 10, QLatin1Char('0'))
                     .arg(t.second(), 2, 10, QLatin1Char('0'));
    }
    return s;
}

QString NowText()
{
    return DateTimeText(QDateTime::currentDateTime());
}

QDateTime ParseDateTimeText(const QString &text)
{
    static const QRegularExpression re(QStringLiteral(
            R"(^\s*(\d{1,2})\.(\d{1,2})\.(\d{4})(?:\s+(\d{1,2}):(\d{2})(?::(\d{2}))?)?\s*$)"));
    const auto m = re.match(text);
    if (!m.hasMatch())
        return QDateTime();
    // QDate rejects impossible days such as 31.02, which then gives an invalid result instead of a
    // shifted date.
    const QDate d(m.captured(3).toInt(), m.captured(2).toInt(), m.captured(1).toInt());
    if (!d.isValid())
        return QDateTime();
    QTime t(0, 0);
    // The seconds group may be empty; its toInt gives 0, so "10:30" reads as 10:30:00.
    if (m.capturedLength(4) > 0) {
        t = QTime(m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).toInt());
        if (!t.isValid())
            return QDateTime();
    }
    return QDateTime(d, t);
}

// ---------------------------------------------------------------- texts

QString TrimBlanks(const QString &text)
{
    qsizetype start = 0;
    qsizetype end = text.size();
    // Only the space character counts: tabs and line ends stay, unlike QString::trimmed.
    while (start < end && text.at(start) == QLatin1Char(' '))
        ++start;
    while (end > start && text.at(end - 1) == QLatin1Char(' '))
        --end;
    return text.mid(start, end - start);
}

QString TrimTrailingBlanks(const QString &text)
{
    qsizetype end = text.size();
    while (end > 0 && text.at(end - 1) == QLatin1Char(' '))
        --end;
    return text.left(end);
}

QString PadLeft(const QString &text, int width)
{
    // Width is clamped to 0..255 and longer text is cut from the right: PadLeft("abcdef", 3) gives
    // "abc".
    width = qBound(0, width, 255);
    QString s = text;
    if (s.size() < width)
        s = QString(width - s.size(), QLatin1Char(' ')) + s;
    return s.left(width);
}

QString PadRight(const QString &text, int width)
{
    width = qBound(0, width, 255);
    QString s = text;
    if (s.size() < width)
        s += QString(width - s.size(), QLatin1Char(' '));
    return s.left(width);
}

QString GetSemicolonField(const QString &line, int fieldNumber)
{
    // A field number below 1 reads field 1, and one past the last gives an empty text: "a;b" gives
    // "b" for field 2 and "" for field 3.
    if (fieldNumber < 1)
        fieldNumber = 1;
    const QStringList fields = line.split(QLatin1Char(';'));
    if (fieldNumber > fields.size())
        return QString();
    return fields.at(fieldNumber - 1);
}

QString EscapeQuotes(const QString &text)
{
    // Backslash escapes stay on in our sessions, so a backslash must be escaped too or it
    // would swallow the quote after it.
    QString out;
    out.reserve(text.size() + 8);
    for (const QChar c : text) {
        if (c == QLatin1Char('\'') || c == QLatin1Char('\\'))
            out += QLatin1Char('\\');
        out += c;
    }
    return out;
}

QString EscapeLike(const QString &text)
{
    QString out;
    out.reserve(text.size() + 4);
    for (const QChar c : text) {
        if (c == QLatin1Char('\\') || c == QLatin1Char('%') || c == QLatin1Char('_'))
            out += QLatin1Char('\\');
        out += c;
    }
    return out;
}

QString ExpandTabs(const QString &text)
{
    QString s = text;
    qsizetype idx;
    while ((idx = s.indexOf(QLatin1Char('\t'))) >= 0) {
        const qsizetype p = idx + 1;
        // p is the 1-based column of the tab. A tab at index 0 becomes 9 blanks, one at index 3
        // becomes 6, both leaving the next character at index 9; one at index 8 becomes 10.
        const qsizetype blanks = ((p / 9) + 1) * 9 - p + 1;
        // The search starts again from the beginning after each replacement, so later tabs are
        // measured after the earlier ones have widened the line.
        s.remove(idx, 1);
        s.insert(idx, QString(blanks, QLatin1Char(' ')));
    }
    return s;
}

QString CapitalizeWords(const QString &text)
{
    if (text.isEmpty())
        return text;
    // The character after any of these separators is upper-cased and the rest are lowered:
    // "OLE-olsen o'neil" becomes "Ole-Olsen O'Neil".
    static const QString separators = QStringLiteral(" \"'()*+,-./:;=[\\]^_{}");
    QString s = text.toLower();
    bool upper = true;
    for (qsizetype i = 0; i < s.size(); ++i) {
        if (upper)
            s[i] = s.at(i).toUpper();
        upper = separators.contains(s.at(i));
    }
    return s;
}

QString ConvertDosLetters(const QString &text)
{
    QString s = text;
    for (qsizetype i = 0; i < s.size(); ++i) {
        // Seven fixed code points are replaced one for one; every other character passes
        // unchanged.
        switch (s.at(i).unicode()) {
        case 143:
            s[i] = QChar(197);
            break;
        case 157:
            s[i] = QChar(216);
            break;
        case 248:
            s[i] = QChar(176);
            break;
        case 8216:
            s[i] = QChar(230);
            break;
        case 8217:
            s[i] = QChar(198);
            break;
        case 8224:
            s[i] = QChar(229);
            break;
        case 8250:
            s[i] = QChar(248);
            break;
        default:
            break;
        }
    }
    return s;
}

QString UrlFileName(const QString &text)
{
    const qsizetype i = text.lastIndexOf(QLatin1Char('/'));
    // The text after the last "/": no slash returns it whole, and a trailing slash gives an empty
    // name.
    return i < 0 ? text : text.mid(i + 1);
}

// ---------------------------------------------------------------- numbers

static QString fixedText(double number, int width, int decimals)
{
    width = qBound(0, width, 255);
    decimals = qBound(0, decimals, 255);
    // Rounds to the requested decimals.
    QString s = QString::number(number, 'f', decimals);
    // No "-0.00": a value that rounds to zero has no sign.
    if (s.startsWith(QLatin1Char('-'))) {
        bool allZero = true;
        for (qsizetype i = 1; i < s.size(); ++i) {
            if (s.at(i) != QLatin1Char('0') && s.at(i) != QLatin1Char('.')) {
                allZero = false;
                break;
            }
        }
        // Example: -0.004 with 2 decimals gives "-0.00", which becomes "0.00".
        if (allZero)
            s.remove(0, 1);
    }
    // Pads to the width but never cuts, unlike PadLeft.
    if (s.size() < width)
        s = QString(width - s.size(), QLatin1Char(' ')) + s;
    return s;
}

static QString withoutLeadingBlanks(const QString &s)
{
    qsizetype i = 0;
    while (i < s.size() && s.at(i) == QLatin1Char(' '))
        ++i;
    return s.mid(i);
}

QString FormatNumber(double number, int width, int decimals)
{
    // Width and decimals both 0 mean a free format: rounded to two decimals with trailing zeros
    // dropped, so 12.50 gives "12.5" and 3.00 gives "3".
    if (width == 0 && decimals == 0) {
        QString s = withoutLeadingBlanks(fixedText(number, 12, 2));
        if (s.contains(QLatin1Char('.'))) {
            while (s.endsWith(QLatin1Char('0')))
                s.chop(1);
            if (s.endsWith(QLatin1Char('.')))
                s.chop(1);
        }
        return s;
    }
    QString s = fixedText(number, width, decimals);
    // A width of 100 pads and then strips the padding, so the result is unaligned.
    if (width == 100)
        s = withoutLeadingBlanks(s);
    return s;
}

QString FormatAmount(double number, int width, int decimals)
{
    QString s = FormatNumber(number, width, decimals);
    qsizetype p = s.indexOf(QLatin1Char('.'));
    if (p < 0)
        p = s.size();
    // p is the 0-based index of the point; "before position p - 3" (1-based) is index p - 3.
    // The millions blank lies left of the thousands blank, so inserting it second keeps
    // both positions right.
    const double a = std::fabs(number);
    // Example: "1234567.89" has p = 7; a blank at index 4 gives "1234 567.89", then one at index 1
    // gives "1 234 567.89".
    if (a >= 1000 && p - 3 >= 0)
        s.insert(p - 3, QLatin1Char(' '));
    if (a >= 1000000 && p - 6 >= 0)
        s.insert(p - 6, QLatin1Char(' '));
    return s;
}

QString FormatNumberTrim(double number, int width, int decimals)
{
    QString s = fixedText(number, width, decimals);
    auto dropWhenEnding = [&s](const QString &tail) {
        const qsizetype i = s.indexOf(tail);
        if (i >= 0 && i + tail.size() == s.size())
            s.chop(tail.size());
    };
    // The longest tail is tried first, so "5.000" loses ".000" whole. indexOf finds the point's
    // own tail because the text holds only one point.
    dropWhenEnding(QStringLiteral(".000"));
    dropWhenEnding(QStringLiteral(".00"));
    dropWhenEnding(QStringLiteral(".0"));
    if (width == 100)
        s = withoutLeadingBlanks(s);
    // Only a fraction loses its trailing zeros: 100 stays 100.
    const qsizetype p = s.indexOf(QLatin1Char('.'));
    if (p >= 0) {
        // Example: "2.50" becomes "2.5". Chopping stops before the point would become the last
        // character.
        while (s.endsWith(QLatin1Char('0')) && p < s.size() - 1)
            s.chop(1);
    }
    return s;
}

QString StripTrailingZeros(const QString &numberText)
{
    QString s = numberText.trimmed();
    // Inner blanks go too, so "1 234.50" gives "1234.5".
    s.remove(QLatin1Char(' '));
    if (s.contains(QLatin1Char('.'))) {
        while (s.endsWith(QLatin1Char('0')))
            s.chop(1);
        if (s.endsWith(QLatin1Char('.')))
            s.chop(1);
    }
    return s;
}

bool TryParseNumber(const QString &text, double *value)
{
    QString s = text;
    s.remove(QLatin1Char(' '));
    const qsizetype comma = s.indexOf(QLatin1Char(','));
    // Only the first comma becomes a point, so "1,234,5" turns into "1.234,5" and fails the
    // pattern.
    if (comma >= 0)
        s[comma] = QLatin1Char('.');
    static const QRegularExpression re(
            QStringLiteral(R"(^[+-]?(\d+\.?\d*|\.\d+)([eE][+-]?\d+)?$)"));
    if (!re.match(s).hasMatch()) {
        if (value)
            *value = 0;
        return false;
    }
    bool ok = false;
    const double v = s.toDouble(&ok);
    // A text such as "1e400" matches the pattern but overflows to infinity, so it is refused as
    // well.
    if (!ok || !std::isfinite(v)) {
        if (value)
            *value = 0;
        return false;
    }
    if (value)
        *value = v;
    return true;
}

double ParseNumber(const QString &text)
{
    double v = 0;
    // A failed parse leaves 0, so "abc" and "0" both read as 0.
    TryParseNumber(text, &v);
    return v;
}

QString CleanNumberText(const QString &text)
{
    if (text.isEmpty() || text == QLatin1String("0"))
        return QStringLiteral("0");
    QString s = text;
    s.remove(QLatin1Char(' '));
    if (s.isEmpty())
        return QStringLiteral("0");
    s.replace(QLatin1Char(','), QLatin1Char('.'));
    // At least one character is kept: "007" gives "7", and "0.5" gives ".5".
    while (s.size() > 1 && s.startsWith(QLatin1Char('0')))
        s.remove(0, 1);
    // Runs backwards so each removal leaves the indices still to visit unchanged: "1 000,50 kr"
    // ends as "1000.50".
    for (qsizetype i = s.size() - 1; i >= 0; --i) {
        const QChar c = s.at(i);
        const bool keep = c == QLatin1Char('+') || c == QLatin1Char('-') || c == QLatin1Char('.') ||
                (c >= QLatin1Char('0') && c <= QLatin1Char('9'));
        if (!keep)
            s.remove(i, 1);
    }
    // Never an empty text: SQL and the number readers need something to read.
    return s.isEmpty() ? QStringLiteral("0") : s;
}

double PercentOf(double base, double part)
{
    if (base == 0 || part == 0)
        return 0;
    // Example: PercentOf(200, 50) = 50 / 2 = 25. A zero base returns 0 instead of dividing by
    // zero.
    return part / (base / 100.0);
}

int RoundUpToWhole(double number)
{
    // Up means towards the next whole number above: -10.5 becomes -10, never -9.
    double r = std::ceil(number);
    // Clamped before the cast, since converting an out-of-range double to int is undefined
    // behaviour.
    r = qBound(double(std::numeric_limits<int>::min()), r, double(std::numeric_limits<int>::max()));
    return int(r);
}

// ---------------------------------------------------------------- dates

QString SwapDateDots(const QString &text)
{
    // Shorter texts are not full dates and are returned unchanged. Anything past the tenth
    // character, such as a time, is kept, and swapping twice gives back the original.
    if (text.size() < 10)
        return text;
    const qsizetype dot = text.indexOf(QLatin1Char('.'));
    if (dot == 2) // dd.mm.yyyy
        return text.mid(6, 4) + QLatin1Char('.') + text.mid(3, 2) + QLatin1Char('.') +
                text.left(2) + text.mid(10);
    if (dot == 4) // yyyy.mm.dd
        return text.mid(8, 2) + QLatin1Char('.') + text.mid(5, 2) + QLatin1Char('.') +
                text.left(4) + text.mid(10);
    return text;
}

QString SqlDate(const QString &text)
{
    if (text.size() < 10)
        return text;
    const qsizetype dot = text.indexOf(QLatin1Char('.'));
    // Both orders give year-month-day: that is what SQL reads as a date.
    if (dot == 2)
        return text.mid(6, 4) + QLatin1Char('-') + text.mid(3, 2) + QLatin1Char('-') +
                text.left(2) + text.mid(10);
    if (dot == 4)
        return text.left(4) + QLatin1Char('-') + text.mid(5, 2) + QLatin1Char('-') +
                text.mid(8, 2) + text.mid(10);
    return text;
}

QString DateTimeStamp(const QDateTime &dateTime)
{
    const QString t = DateTimeText(dateTime);
    // Gives yyyyMMddhhmmss; at exactly midnight the time positions lie past the end of the text
    // and the stamp has only 8 digits, and an invalid value gives "".
    return t.mid(6, 4) + t.mid(3, 2) + t.left(2) + t.mid(11, 2) + t.mid(14, 2) + t.mid(17, 2);
}

QString DateStamp(const QDateTime &dateTime)
{
    const QString t = DateText(dateTime.date());
    // Gives yyyyMMdd, or "" for an invalid date.
    return t.mid(6, 4) + t.mid(3, 2) + t.left(2);
}

QString DateTextToICal(const QString &dateTimeText)
{
    const QString &t = dateTimeText;
    // Needs at least the date plus " hh:mm"; the seconds are always written as "00".
    if (t.size() <= 16)
        return QString();
    return t.mid(6, 4) + t.mid(3, 2) + t.left(2) + QLatin1Char('T') + t.mid(11, 2) + t.mid(14, 2) +
            QStringLiteral("00");
}

int WeekNumber(const QDate &date)
{
    if (!date.isValid())
        return 0;
    const QDate jan1(date.year(), 1, 1);
    const int d = int(jan1.daysTo(date));
    // Weeks begin on Sunday. If 1 January is a Saturday (w = 7), day 0 is week 1 and the next day,
    // a Sunday, is already week 2.
    const int w = jan1.dayOfWeek() % 7 + 1; // Sunday = 1 ... Saturday = 7
    return (d + w - 1) / 7 + 1;
}

int CountWorkdaysInMonth(int month)
{
    // A month outside 1..12 throws. An empty CurrentYear reads as year 0, which QDate rejects, so
    // this also throws when ZbBasicStartup has not run.
    const QDate first(CurrentYear.toInt(), month, 1);
    if (!first.isValid())
        throw std::invalid_argument("CountWorkdaysInMonth: ugyldig måned");
    int n = 0;
    for (QDate d = first; d.month() == month; d = d.addDays(1)) {
        // Monday to Friday count; Saturday and Sunday do not.
        if (d.dayOfWeek() <= 5)
            ++n;
    }
    return n;
}

// ---------------------------------------------------------------- files

qint64 FileSizeOf(const QString &path)
{
    const QFileInfo fi(path);
    // -1 for a missing path or a folder, so 0 always means an existing empty file.
    if (!fi.exists() || !fi.isFile())
        return -1;
    return fi.size();
}

QDateTime FileDateOf(const QString &path)
{
    const QFileInfo fi(path);
    // A missing file reports the current time, not an invalid value.
    if (!fi.exists())
        return QDateTime::currentDateTime();
    return fi.lastModified();
}

QString ParentFolderName(const QString &path)
{
    QString folder = QFileInfo(path).absolutePath();
    // Trailing slashes are cut while keeping a lone "/", so "/a/b/c.txt" gives "b" and a file
    // directly under "/" gives "".
    while (folder.size() > 1 && folder.endsWith(QLatin1Char('/')))
        folder.chop(1);
    const qsizetype i = folder.lastIndexOf(QLatin1Char('/'));
    return i < 0 ? folder : folder.mid(i + 1);
}

QString ReplaceExtension(const QString &fileName, const QString &extension)
{
    // The extension starts at the first "." of the file name itself: a "." in a folder name
    // is not one, nor is the leading "." of a hidden file.
    const qsizetype nameStart = fileName.lastIndexOf(QLatin1Char('/')) + 1;
    // Example: "dir.v2/a.tar.gz" with "zip" gives "dir.v2/a.zip", and ".profile" with "bak" gives
    // ".profile.bak".
    const qsizetype dot = fileName.indexOf(QLatin1Char('.'), nameStart + 1);
    const QString base = dot < 0 ? fileName : fileName.left(dot);
    return base + QLatin1Char('.') + extension;
}

// ---------------------------------------------------------------- passwords

namespace {
const QChar ScrambleLead = QLatin1Char('{');
const QChar ScrambleTrail = QLatin1Char('}');
} // namespace

QString ScramblePassword(const QString &password)
{
    QString s;
    s.reserve(password.size() + 2);
    s += ScrambleLead;
    // Each character is shifted up by its 1-based position and the result is wrapped in braces:
    // "abc" becomes "{bdf}".
    for (qsizetype i = 0; i < password.size(); ++i)
        s += QChar(char16_t(password.at(i).unicode() + (i + 1)));
    s += ScrambleTrail;
    return s;
}

QString UnscramblePassword(const QString &stored)
{
    if (stored.size() < 2)
        return QString();
    // The first and last characters are dropped without checking them, then each shift is
    // reversed: "{bdf}" gives back "abc".
    const QString inner = stored.mid(1, stored.size() - 2);
    QString s;
    s.reserve(inner.size());
    for (qsizetype i = 0; i < inner.size(); ++i)
        s += QChar(char16_t(inner.at(i).unicode() - (i + 1)));
    return s;
}
