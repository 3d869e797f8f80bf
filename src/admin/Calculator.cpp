/*
 * Reads typed amounts exactly, as a decimal mantissa and scale, carries them as fractions of
 * 128-bit integers, and rounds to whole øre only at the end, halves away from zero. evaluateInput
 * turns one typed line, with optional "*" and "/" parts, into an øre amount for the tape.
 * computeTotals sums the ticked entries and derives from that sum the average, square, root, the
 * further calculation and 25 % VAT. Tape files store each entry as a tick digit followed by its
 * text. The window's flags are kept as ten digit positions followed by the further calculation's
 * number.
 */
#include "admin/Calculator.h"

#include "admin/TriangleMath.h"
#include "core/BasicRoutines.h"
#include "core/FileErrors.h"
#include "core/ProgramLog.h"
#include "core/SettingsStore.h"
#include "platform/Prompt.h"
#include "platform/TextEncoding.h"

#include <QFileInfo>
#include <QSaveFile>

#include <cmath>

namespace Kalkulator {

namespace {

// Products of two typed numbers need more than 64 bits before they are rounded to øre.
using Wide = __int128;

// Nine whole digits plus eight decimals make at most 17 digits, which fit the qint64 mantissa
// built in readExact.
constexpr int MaxIntegerDigits = 9;
constexpr int MaxFractionDigits = 8;
constexpr qint64 LargestEntryOre = 99999999999; // 999 999 999.99

struct Fraction
{
    // The value is num / den. After a division the denominator can be any integer, including a
    // negative one, which roundDiv handles by sign.
    Wide num = 0;
    Wide den = 1;
};

Wide powerOfTen(int n)
{
    Wide p = 1;
    for (int i = 0; i < n; ++i)
        p *= 10;
    return p;
}

Wide absWide(Wide v)
{
    return v < 0 ? -v : v;
}

// num / den rounded to a whole number, halves away from zero.
Wide roundDiv(Wide num, Wide den)
{
    // Works on magnitudes so the half rule is the same for both signs: a remainder of at least
    // half the divisor rounds the magnitude up, then the sign is put back.
    const bool negative = (num < 0) != (den < 0);
    const Wide n = absWide(num);
    const Wide d = absWide(den);
    Wide q = n / d;
    if ((n % d) * 2 >= d)
        ++q;
    return negative ? -q : q;
}

Fraction fractionOf(const Exact &e)
{
    return {e.mantissa, powerOfTen(e.scale)};
}

Wide oreOfFraction(const Fraction &f)
{
    // Scales to øre before dividing: 2.675 is 2675/1000, so roundDiv(267500, 1000) leaves
    // remainder 500, which doubled reaches 1000 and rounds up to 268.
    return roundDiv(f.num * 100, f.den);
}

// Keeps a product within 8 decimals so a following division cannot overflow.
Fraction limitScale(Fraction f)
{
    const Wide limit = powerOfTen(MaxFractionDigits);
    // Both factors have power-of-ten denominators, so den / limit is a whole power of ten. For
    // 1.23456789 × 0.5 the product is 617283945 / 10^9, which becomes 61728395 / 10^8.
    if (f.den > limit) {
        f.num = roundDiv(f.num, f.den / limit);
        f.den = limit;
    }
    return f;
}

QString wideDigits(Wide v)
{
    if (v == 0)
        return QStringLiteral("0");
    QString s;
    Wide a = absWide(v);
    while (a > 0) {
        s.prepend(QChar(QLatin1Char('0' + int(a % 10))));
        a /= 10;
    }
    return s;
}

// "-1234.56" for -123456 øre.
QString plainText(Wide ore)
{
    QString whole = wideDigits(absWide(ore) / 100);
    const int cents = int(absWide(ore) % 100);
    QString s =
            whole + QLatin1Char('.') + QString::number(cents).rightJustified(2, QLatin1Char('0'));
    if (ore < 0)
        s.prepend(QLatin1Char('-'));
    return s;
}

QString wideAmountText(Wide ore)
{
    // For 123456789 øre, "1234567.89" is padded to 14 with the point at index 11. A blank goes in
    // at 8, then at 5, giving "    1 234 567.89", which is two characters wider than 14.
    QString s = plainText(ore).rightJustified(14, QLatin1Char(' '));
    const qsizetype p = s.indexOf(QLatin1Char('.'));
    if (absWide(ore) >= 100000 && p - 3 >= 0)
        s.insert(p - 3, QLatin1Char(' '));
    if (absWide(ore) >= 100000000 && p - 6 >= 0)
        s.insert(p - 6, QLatin1Char(' '));
    return s;
}

// A number of the input that reads as none counts as 0.
bool readPart(const QString &text, Fraction *value)
{
    Exact e;
    const ReadResult r = readExact(text, &e);
    // Only a part with more than nine whole digits stops the input. "5*" therefore multiplies by 0
    // and ends as Zero.
    if (r == ReadResult::TooBig)
        return false;
    *value = r == ReadResult::Number ? fractionOf(e) : Fraction();
    return true;
}

} // namespace

ReadResult readExact(const QString &text, Exact *value)
{
    *value = Exact();
    // Blanks and no-break spaces are removed anywhere, so grouped entries such as "1 234.50" read
    // back. A "," counts as the point, and a lone sign or point is NotANumber.
    QString s = text.trimmed();
    s.remove(QLatin1Char(' '));
    s.remove(QChar(0x00A0));
    qsizetype i = 0;
    bool negative = false;
    if (i < s.size() && (s.at(i) == QLatin1Char('+') || s.at(i) == QLatin1Char('-'))) {
        negative = s.at(i) == QLatin1Char('-');
        ++i;
    }
    QString whole, fraction;
    bool point = false;
    for (; i < s.size(); ++i) {
        const QChar c = s.at(i);
        if (c == QLatin1Char('.') || c == QLatin1Char(',')) {
            if (point)
                return ReadResult::NotANumber;
            point = true;
        } else if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) {
            (point ? fraction : whole).append(c);
        } else {
            return ReadResult::NotANumber;
        }
    }
    if (whole.isEmpty() && fraction.isEmpty())
        return ReadResult::NotANumber;
    // Leading zeros do not count towards the nine digits: "0001234" reads, while "1234567890" is
    // TooBig.
    while (whole.startsWith(QLatin1Char('0')))
        whole.remove(0, 1);
    if (whole.size() > MaxIntegerDigits)
        return ReadResult::TooBig;
    // Extra decimals are cut, not rounded: "1.123456789" keeps 1.12345678. "-1 234,5" gives
    // mantissa -12345 and scale 1.
    fraction.truncate(MaxFractionDigits);
    qint64 mantissa = 0;
    const QString digits = whole + fraction;
    for (const QChar c : digits)
        mantissa = mantissa * 10 + (c.unicode() - '0');
    value->mantissa = negative ? -mantissa : mantissa;
    value->scale = int(fraction.size());
    return ReadResult::Number;
}

qint64 oreOf(const QString &text)
{
    Exact e;
    if (readExact(text, &e) != ReadResult::Number)
        return 0;
    return qint64(oreOfFraction(fractionOf(e)));
}

QString entryText(qint64 ore)
{
    const QString whole = wideDigits(absWide(ore) / 100);
    QString grouped;
    for (qsizetype i = 0; i < whole.size(); ++i) {
        // Groups from the right: a blank goes before each digit that starts a group of three, so
        // "1234567" becomes "1 234 567". Longer text is not cut by the padding below.
        if (i > 0 && (whole.size() - i) % 3 == 0)
            grouped.append(QLatin1Char(' '));
        grouped.append(whole.at(i));
    }
    QString s = (ore < 0 ? QStringLiteral("-") : QString()) + grouped + QLatin1Char('.') +
            QString::number(int(std::llabs(ore) % 100)).rightJustified(2, QLatin1Char('0'));
    return s.rightJustified(16, QLatin1Char(' '));
}

QString amountText(qint64 ore)
{
    return wideAmountText(ore);
}

InputResult evaluateInput(const QString &input, qint64 sumOre)
{
    const Fraction sum {sumOre, 100};
    QString t = input;
    bool multiply = false, divide = false;
    Fraction factor, dividend;
    // "*" is split off before "/". A part that is empty in front of its sign stands for the tape's
    // sum: with a sum of 100.00, "*1,25" gives 1250000/10000, that is 12500 øre, and "/4" gives
    // 10000/400, that is 2500 øre.
    qsizetype at = t.indexOf(QLatin1Char('*'));
    if (at >= 0) {
        multiply = true;
        if (at == 0)
            factor = sum;
        else if (!readPart(t.left(at), &factor))
            return {InputOutcome::TooBig, 0};
        t = t.mid(at + 1);
    }
    at = t.indexOf(QLatin1Char('/'));
    if (at >= 0) {
        divide = true;
        if (at == 0)
            dividend = sum;
        else if (!readPart(t.left(at), &dividend))
            return {InputOutcome::TooBig, 0};
        t = t.mid(at + 1);
    }
    Fraction d;
    if (!readPart(t, &d))
        return {InputOutcome::TooBig, 0};
    if (multiply)
        d = limitScale({d.num * factor.num, d.den * factor.den});
    if (divide) {
        // A divisor that is zero, including one made zero by the multiplication, is reported
        // before any division.
        if (d.num == 0)
            return {InputOutcome::DivideByZero, 0};
        // The last number is the divisor and the part before "/" the dividend, so "12/3" is 4.
        d = {dividend.num * d.den, dividend.den * d.num};
    }
    const Wide ore = oreOfFraction(d);
    // The limit is checked on the rounded øre, so a result that rounds to 0 is reported as Zero
    // and adds nothing.
    if (absWide(ore) > LargestEntryOre)
        return {InputOutcome::TooBig, 0};
    if (ore == 0)
        return {InputOutcome::Zero, 0};
    return {InputOutcome::Added, qint64(ore)};
}

QString inputMessage(InputOutcome outcome)
{
    switch (outcome) {
    case InputOutcome::DivideByZero:
        return QStringLiteral("Kan ikke dele med null.");
    case InputOutcome::TooBig:
        return QStringLiteral("Tallet er for stort for kalkulatoren.");
    default:
        return QString();
    }
}

QString squareText(const QString &input)
{
    Exact e;
    if (readExact(input, &e) != ReadResult::Number)
        e = Exact();
    const Fraction x = fractionOf(e);
    // Squares the exact fraction: 1.5 is 15/10, so roundDiv(15·15·100, 100) gives 225 øre, that is
    // "2.25".
    const Wide ore = roundDiv(x.num * x.num * 100, x.den * x.den);
    return StripTrailingZeros(plainText(ore));
}

QString rootText(const QString &input)
{
    const double x = ParseNumber(input);
    // A negative number gives empty text. Otherwise the root is shown with eight decimals and is
    // not rounded to øre.
    if (x < 0)
        return QString();
    return QString::number(std::sqrt(x), 'f', 8);
}

QString piText()
{
    return QString::number(M_PI, 'f', 8);
}

QString sineText(const QString &input)
{
    QString s = StripTrailingZeros(QString::number(SinDeg(ParseNumber(input)), 'f', 10));
    // A tiny negative value formats as "-0.0000000000", which stripping turns into "-0", so it is
    // shown as "0".
    if (s == QLatin1String("-0"))
        s = QStringLiteral("0");
    return s;
}

QString droppedText(const QString &labelText)
{
    return StripTrailingZeros(labelText);
}

Totals computeTotals(const Tape &tape, Operation operation, const QString &calcNumber,
                     bool calcPanelShown, bool vatIncluded)
{
    Totals t;
    Wide sum = 0;
    for (const TapeEntry &e : tape) {
        // Only ticked entries count. An entry whose text reads as no number adds 0 but is still
        // counted.
        if (!e.ticked)
            continue;
        sum += oreOf(e.text);
        ++t.count;
    }
    t.sum = qint64(sum);
    // Rounded halves away from zero: three entries summing to 100 øre average 33.
    t.average = t.count > 0 ? qint64(roundDiv(sum, t.count)) : 0;
    t.sumText = wideAmountText(sum);
    t.averageText = wideAmountText(t.average);
    if (sum >= 0) {
        // The sum is in øre, so the square in øre is sum² / 100: 200 øre gives 40000 / 100 = 400,
        // that is 4.00.
        t.squareText = wideAmountText(roundDiv(sum * sum, 100));
        t.rootText = FormatAmount(std::sqrt(double(t.sum) / 100.0), 14, 2);
    }

    Exact v;
    Fraction factor;
    if (readExact(calcNumber, &v) == ReadResult::Number)
        factor = fractionOf(v);
    Wide result = 0;
    // A missing, unreadable or zero number leaves the result 0, which also keeps Divide from
    // dividing by zero. Percent with 10 on 250.00 gives roundDiv(25000·10, 100), that is 2500 øre.
    if (factor.num != 0) {
        switch (operation) {
        case Operation::Percent:
            result = roundDiv(sum * factor.num, 100 * factor.den);
            break;
        case Operation::Divide:
            result = roundDiv(sum * factor.den, factor.num);
            break;
        case Operation::Multiply:
            result = roundDiv(sum * factor.num, factor.den);
            break;
        }
    }
    t.calcText = wideAmountText(result);

    // The VAT works on the further calculation's result when its panel is shown, and on the sum
    // otherwise.
    const Wide base = calcPanelShown ? result : sum;
    if (vatIncluded) {
        // The VAT rate is 25 %: an included 125.00 splits into net 100.00 and VAT 25.00, and an
        // excluded 100.00 grows to 125.00.
        const Wide net = roundDiv(base * 100, 125);
        t.vatText = wideAmountText(base - net);
        t.vatAmountText = wideAmountText(net);
        t.vatCaption = QStringLiteral("eks. mva");
    } else {
        const Wide gross = roundDiv(base * 125, 100);
        t.vatText = wideAmountText(gross - base);
        t.vatAmountText = wideAmountText(gross);
        t.vatCaption = QStringLiteral("inkl. mva");
    }
    return t;
}

void untickMinMax(Tape &tape)
{
    if (tape.isEmpty())
        return;
    // Unticked entries take part too. The strict comparisons keep the first of equal extremes, so
    // with one entry, or all entries equal, only index 0 is unticked.
    qsizetype largest = 0, smallest = 0;
    qint64 high = oreOf(tape.first().text), low = high;
    for (qsizetype i = 1; i < tape.size(); ++i) {
        const qint64 v = oreOf(tape.at(i).text);
        if (v > high) {
            high = v;
            largest = i;
        }
        if (v < low) {
            low = v;
            smallest = i;
        }
    }
    tape[largest].ticked = false;
    tape[smallest].ticked = false;
}

QString tapeFileName(int digit)
{
    QString name = pluventopath(QStringLiteral("data")) + QStringLiteral("liste.kalkulator");
    // The digits 0 to 9 add themselves to the name. Any other value, the default -1 included,
    // gives the plain name.
    if (digit >= 0 && digit <= 9)
        name += QString::number(digit);
    return name;
}

bool saveTape(const Tape &tape, const QString &fileName)
{
    QSaveFile file(fileName);
    auto fail = [&file, &fileName] {
        Prompt::error(QStringLiteral("Feil under oppretting av ny fil: ") + fileName +
                      QStringLiteral("  (") + FileErrorWords(file) + QLatin1Char(')'));
        return false;
    };
    if (!file.open(QIODevice::WriteOnly))
        return fail();
    QByteArray bytes;
    // Each entry is one line: '1' or '0' for its tick, then its text in Windows-1252, then CRLF. A
    // failed write or commit leaves the old file in place.
    for (const TapeEntry &e : tape) {
        bytes += e.ticked ? '1' : '0';
        bytes += TextEncoding::encode(e.text, TextEncoding::Codec::Windows1252);
        bytes += "\r\n";
    }
    if (file.write(bytes) != bytes.size() || !file.commit())
        return fail();
    return true;
}

bool loadTape(Tape &tape, const QString &fileName)
{
    if (!QFileInfo::exists(fileName))
        return false;
    TextFile f;
    if (OpenTextRead(f, fileName) != 0)
        return false;
    const QStringList lines = ReadTextAll(f).split(QLatin1Char('\n'));
    CloseTextFile(f);
    Tape loaded;
    QStringList skipped;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        QString line = lines.at(i);
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        // Empty lines are skipped without note, including the one after the last line end. A
        // line's first character is its tick and the rest is its text.
        if (line.isEmpty())
            continue;
        const QString text = line.mid(1);
        Exact e;
        if (readExact(text, &e) != ReadResult::Number) {
            skipped << QString::number(i + 1);
            continue;
        }
        loaded.append({text, line.at(0) == QLatin1Char('1')});
    }
    // The tape is replaced only once the whole file has been read.
    tape = loaded;
    if (!skipped.isEmpty())
        Prompt::message(
                (skipped.size() == 1 ? QStringLiteral("Linje ") : QStringLiteral("Linjene ")) +
                        skipped.join(QStringLiteral(", ")) + QStringLiteral(" i ") + fileName +
                        QStringLiteral(" er ikke tall og er utelatt."),
                QString(), MessageKind::Warning);
    return true;
}

Flags parseFlags(const QString &text)
{
    // Padding to ten characters with '0' makes missing positions read as off. The lambda takes
    // positions from 1; position 6 is the operation digit, where anything outside 0 to 2 becomes
    // 0, and positions 7 and 8 are never read.
    const QString s = text.leftJustified(10, QLatin1Char('0'));
    auto on = [&s](int position) { return s.at(position - 1) == QLatin1Char('1'); };
    Flags f;
    f.averagePanel = on(1);
    f.vatPanel = on(2);
    f.calcPanel = on(3);
    f.vatIncluded = on(4);
    f.keyboard = on(5);
    const QChar op = s.at(5);
    f.operation = op >= QLatin1Char('0') && op <= QLatin1Char('2') ? op.unicode() - '0' : 0;
    f.microsoftMode = on(9);
    f.alwaysOnTop = on(10);
    // The calculation number is whatever follows the tenth character.
    f.calcNumber = s.mid(10);
    return f;
}

QString flagsText(const Flags &f)
{
    auto bit = [](bool b) { return b ? QLatin1Char('1') : QLatin1Char('0'); };
    QString s;
    s += bit(f.averagePanel);
    s += bit(f.vatPanel);
    s += bit(f.calcPanel);
    s += bit(f.vatIncluded);
    s += bit(f.keyboard);
    // An operation out of range is written as 0, and the "00" fills positions 7 and 8, so
    // parseFlags reads back the same positions.
    s += QString::number(f.operation >= 0 && f.operation <= 2 ? f.operation : 0);
    s += QStringLiteral("00");
    s += bit(f.microsoftMode);
    s += bit(f.alwaysOnTop);
    return s + f.calcNumber;
}

} // namespace Kalkulator
