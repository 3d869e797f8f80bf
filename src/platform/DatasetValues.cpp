/*
 * Converts between incoming QVariants, typed text and the value types fields store, and reads,
 * writes and decodes files. convert turns an incoming value into a field's storage type. toText,
 * displayText and the to* readers give a stored value back as text, a whole number, a float, a
 * date-time or a boolean. Typed numbers, dates and times are parsed by tryParseWhole,
 * tryParseFloat, parseTypedDate, parseDateTime and the local parseTime. Input that cannot be
 * converted throws ConvertError, while null or invalid values become null, empty text, zero or
 * false. The file helpers return a Result instead of throwing.
 */
#include "platform/DatasetValues.h"

#include "platform/ErrorWords.h"
#include "platform/TextEncoding.h"

#include <QFile>
#include <QSaveFile>
#include <QStringList>

#include <cmath>
#include <limits>

namespace {

// Covers the integral QMetaType ids, signed and unsigned, which convert reads with toLongLong.
bool isIntegral(const QVariant &v)
{
    switch (v.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
    case QMetaType::Long:
    case QMetaType::ULong:
        return true;
    default:
        return false;
    }
}

bool isFloating(const QVariant &v)
{
    return v.metaType().id() == QMetaType::Double || v.metaType().id() == QMetaType::Float;
}

bool isText(const QVariant &v)
{
    return v.metaType().id() == QMetaType::QString || v.metaType().id() == QMetaType::QByteArray;
}

// Byte arrays are decoded as UTF-8; every other type goes through QVariant::toString.
QString textOf(const QVariant &v)
{
    if (v.metaType().id() == QMetaType::QByteArray)
        return QString::fromUtf8(v.toByteArray());
    return v.toString();
}

[[noreturn]] void notInteger(const QString &text)
{
    throw ConvertError(QStringLiteral("'%1' er ikke en gyldig heltallsverdi.").arg(text));
}

[[noreturn]] void notNumber(const QString &text)
{
    throw ConvertError(QStringLiteral("'%1' er ikke et gyldig tall.").arg(text));
}

// A whole number from a double: one beyond 64 bits has no rounding that is not undefined.
qint64 roundedWhole(double d)
{
    // 9.2e18 is below 2^63 (about 9.22e18), so qRound64 cannot overflow. NaN and the infinities
    // are refused as well.
    if (!std::isfinite(d) || std::fabs(d) >= 9.2e18)
        throw ConvertError(QStringLiteral("'%1' er utenfor tallområdet feltet kan lagre.")
                                   .arg(QString::number(d)));
    return qRound64(d);
}

[[noreturn]] void notDate(const QString &text)
{
    throw ConvertError(QStringLiteral("'%1' er ikke en gyldig dato.").arg(text));
}

[[noreturn]] void wrongType(const QString &fieldName, const QString &what)
{
    throw ConvertError(QStringLiteral("Feltet «%1» kan ikke brukes som %2.").arg(fieldName, what));
}

qint64 parseInteger(const QString &text)
{
    qint64 v = 0;
    if (!DatasetValues::tryParseWhole(text, &v))
        notInteger(text);
    return v;
}

bool allDigits(const QString &s)
{
    if (s.isEmpty())
        return false;
    for (const QChar c : s) {
        if (!c.isDigit())
            return false;
    }
    return true;
}

// Accepts h:m or h:m:s in digits only, after dropping everything from the first dot. Empty text is
// midnight and counts as valid. For example, "7:05:30.25" gives 07:05:30, while "25:00" fails
// QTime's range check.
QTime parseTime(const QString &text, bool *ok)
{
    *ok = true;
    if (text.isEmpty())
        return QTime(0, 0);
    QString t = text;
    const int dot = t.indexOf(QLatin1Char('.'));
    if (dot >= 0)
        t = t.left(dot); // fractions of seconds
    const QStringList parts = t.split(QLatin1Char(':'));
    if (parts.size() < 2 || parts.size() > 3) {
        *ok = false;
        return QTime();
    }
    for (const QString &p : parts) {
        if (!allDigits(p)) {
            *ok = false;
            return QTime();
        }
    }
    const QTime time(parts[0].toInt(), parts[1].toInt(), parts.size() > 2 ? parts[2].toInt() : 0);
    *ok = time.isValid();
    return time;
}

} // namespace

namespace DatasetValues {

QString dateText(const QDate &date)
{
    // An invalid date gives empty text.
    return date.isValid() ? date.toString(QStringLiteral("dd.MM.yyyy")) : QString();
}

QString dateTimeText(const QDateTime &dateTime)
{
    if (!dateTime.isValid())
        return QString();
    // A midnight time is left out, so a date-only value reads as a plain date. An exact 00:00:00
    // cannot be told apart from no time at all.
    if (dateTime.time() == QTime(0, 0))
        return dateText(dateTime.date());
    return dateText(dateTime.date()) + QLatin1Char(' ') +
            dateTime.time().toString(QStringLiteral("hh:mm:ss"));
}

QDate parseTypedDate(const QString &text)
{
    const QString t = text.trimmed();
    QString day;
    QString month;
    QString year;
    // Digits only: six or eight digits split as two for the day, two for the month, and the rest
    // for the year.
    if (allDigits(t)) {
        if (t.size() != 6 && t.size() != 8)
            return QDate();
        day = t.left(2);
        month = t.mid(2, 2);
        year = t.mid(4);
    } else {
        // Otherwise the first non-digit is the separator, which must be ., / or -. The text must
        // split by it into exactly three digit groups.
        qsizetype at = 0;
        while (at < t.size() && t.at(at).isDigit())
            ++at;
        if (at == t.size())
            return QDate();
        const QChar separator = t.at(at);
        if (separator != QLatin1Char('.') && separator != QLatin1Char('/') &&
            separator != QLatin1Char('-'))
            return QDate();
        const QStringList parts = t.split(separator);
        if (parts.size() != 3)
            return QDate();
        for (const QString &p : parts) {
            if (!allDigits(p))
                return QDate();
        }
        // The program's own order, as the database and its texts write dates.
        const bool yearFirst = parts[0].size() == 4;
        day = parts[yearFirst ? 2 : 0];
        month = parts[1];
        year = parts[yearFirst ? 0 : 2];
        if (day.size() > 2 || month.size() > 2)
            return QDate();
    }
    // A year of one or three digits is a date still being typed, never a date.
    if (year.size() != 2 && year.size() != 4)
        return QDate();
    // Two-digit years count from 2000, so 99 becomes 2099. QDate rejects an impossible day or
    // month, which leaves the result invalid.
    const int y = year.toInt() + (year.size() == 2 ? 2000 : 0);
    return QDate(y, month.toInt(), day.toInt());
}

QDateTime parseDateTime(const QString &text)
{
    QString t = text.trimmed();
    if (t.isEmpty())
        return QDateTime();
    QString timePart;
    // The date and time are split at the first space, or at a T if there is no space. With no time
    // part, parseTime gives midnight.
    int sep = t.indexOf(QLatin1Char(' '));
    if (sep < 0)
        sep = t.indexOf(QLatin1Char('T'));
    if (sep >= 0) {
        timePart = t.mid(sep + 1).trimmed();
        t = t.left(sep);
    }
    const QDate date = parseTypedDate(t);
    if (!date.isValid())
        return QDateTime();
    bool ok = false;
    const QTime time = parseTime(timePart, &ok);
    if (!ok)
        return QDateTime();
    return QDateTime(date, time);
}

QString withoutDigitGrouping(const QString &text)
{
    QString t = text.trimmed();
    // Removes ordinary and non-breaking spaces used to group digits, so "1 234" becomes "1234".
    t.remove(QLatin1Char(' '));
    t.remove(QChar(0x00A0));
    return t;
}

bool tryParseWhole(const QString &text, qint64 *value)
{
    const QString t = withoutDigitGrouping(text);
    bool ok = false;
    // Parsing is base 10 only, so a leading 0 is not octal. toLongLong fails on overflow and on
    // any character other than digits and a sign.
    const qint64 v = t.toLongLong(&ok, 10);
    if (ok && value)
        *value = v;
    return ok;
}

bool tryParseWhole(const QString &text, int *value)
{
    qint64 v = 0;
    // A value outside the int range is rejected rather than truncated.
    if (!tryParseWhole(text, &v) || v < std::numeric_limits<int>::min() ||
        v > std::numeric_limits<int>::max())
        return false;
    if (value)
        *value = int(v);
    return true;
}

bool tryParseFloat(const QString &text, double *value)
{
    QString t = withoutDigitGrouping(text);
    // A decimal comma is read as a point, so "3,5" gives 3.5 and "1,234" gives 1.234.
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    if (t.isEmpty())
        return false;
    bool ok = false;
    const double d = t.toDouble(&ok);
    if (ok && value)
        *value = d;
    return ok;
}

QVariant convert(const QVariant &value, FieldType type, const QString &fieldName)
{
    // Invalid and null values convert to null for every field type.
    if (!value.isValid() || value.isNull())
        return QVariant();
    const int id = value.metaType().id();
    switch (type) {
    case FieldType::String:
    case FieldType::Memo:
        if (id == QMetaType::QString)
            return value;
        if (id == QMetaType::QDate)
            return dateText(value.toDate());
        if (id == QMetaType::QDateTime)
            return dateTimeText(value.toDateTime());
        // A float becomes text with 15 significant digits, so 0.1 is written as "0.1".
        if (isFloating(value))
            return QString::number(value.toDouble(), 'g', 15);
        return textOf(value);
    case FieldType::Integer:
    case FieldType::LargeInt: {
        qint64 v = 0;
        if (isIntegral(value)) {
            v = value.toLongLong();
        } else if (isFloating(value)) {
            v = roundedWhole(value.toDouble());
        } else if (id == QMetaType::Bool) {
            v = value.toBool() ? 1 : 0;
        } else if (isText(value)) {
            const QString t = textOf(value);
            // Blank text clears the field instead of failing.
            if (t.trimmed().isEmpty())
                return QVariant();
            v = parseInteger(t);
        } else {
            wrongType(fieldName, QStringLiteral("heltall"));
        }
        // An Integer field takes the value as int; a LargeInt field keeps all 64 bits.
        if (type == FieldType::Integer)
            return QVariant(int(v));
        return QVariant(v);
    }
    case FieldType::Float: {
        if (isIntegral(value) || isFloating(value))
            return QVariant(value.toDouble());
        if (id == QMetaType::Bool)
            return QVariant(value.toBool() ? 1.0 : 0.0);
        if (isText(value)) {
            const QString t = textOf(value);
            if (t.trimmed().isEmpty())
                return QVariant();
            double d = 0;
            if (!tryParseFloat(t, &d))
                notNumber(t);
            return QVariant(d);
        }
        // wrongType never returns, so this case never runs on into the date cases.
        wrongType(fieldName, QStringLiteral("tall"));
    }
    case FieldType::Date:
    case FieldType::DateTime:
    case FieldType::Time: {
        QDateTime dt;
        if (id == QMetaType::QDateTime) {
            dt = value.toDateTime();
        } else if (id == QMetaType::QDate) {
            dt = QDateTime(value.toDate(), QTime(0, 0));
        } else if (id == QMetaType::QTime) {
            // A QTime fits only a Time field, and an invalid QTime clears it.
            if (type == FieldType::Time)
                return value.toTime().isValid() ? value : QVariant();
            wrongType(fieldName, QStringLiteral("dato"));
        } else if (isText(value)) {
            const QString t = textOf(value);
            if (t.trimmed().isEmpty())
                return QVariant();
            if (type == FieldType::Time) {
                bool ok = false;
                const QTime time = parseTime(t.trimmed(), &ok);
                if (!ok)
                    throw ConvertError(
                            QStringLiteral("'%1' er ikke et gyldig klokkeslett.").arg(t));
                return QVariant(time);
            }
            // Date and DateTime text goes through parseDateTime. A Date field then keeps only the
            // date part.
            dt = parseDateTime(t);
            if (!dt.isValid())
                notDate(t);
        } else {
            wrongType(fieldName, QStringLiteral("dato"));
        }
        if (!dt.isValid())
            return QVariant();
        if (type == FieldType::Date)
            return QVariant(dt.date());
        if (type == FieldType::Time)
            return QVariant(dt.time());
        return QVariant(dt);
    }
    case FieldType::Blob:
        // A byte array is stored as it is; anything else is stored as the UTF-8 bytes of its text.
        if (id == QMetaType::QByteArray)
            return value;
        return QVariant(textOf(value).toUtf8());
    case FieldType::Unknown:
        break;
    }
    // A field of Unknown type keeps the value as given.
    return value;
}

QString toText(const QVariant &value, FieldType type)
{
    if (!value.isValid() || value.isNull())
        return QString();
    switch (type) {
    case FieldType::Date:
        return dateText(value.toDate());
    case FieldType::DateTime:
        return dateTimeText(value.toDateTime());
    case FieldType::Time:
        return value.toTime().toString(QStringLiteral("hh:mm:ss"));
    case FieldType::Float:
        return QString::number(value.toDouble(), 'g', 15);
    case FieldType::Integer:
    case FieldType::LargeInt:
        return QString::number(value.toLongLong());
    default:
        return textOf(value);
    }
}

qint64 toLargeInt(const QVariant &value, FieldType type, const QString &fieldName)
{
    if (!value.isValid() || value.isNull())
        return 0;
    switch (type) {
    case FieldType::Integer:
    case FieldType::LargeInt:
        return value.toLongLong();
    case FieldType::Float:
        // A float is rounded to the nearest whole number, and one beyond the 64-bit range is
        // refused.
        return roundedWhole(value.toDouble());
    case FieldType::String:
    case FieldType::Memo:
    case FieldType::Unknown:
        // Text must be a whole number once digit grouping is removed, so "12.5" throws.
        return parseInteger(textOf(value));
    default:
        wrongType(fieldName, QStringLiteral("heltall"));
    }
}

double toFloat(const QVariant &value, FieldType type, const QString &fieldName)
{
    if (!value.isValid() || value.isNull())
        return 0.0;
    switch (type) {
    case FieldType::Integer:
    case FieldType::LargeInt:
    case FieldType::Float:
        return value.toDouble();
    case FieldType::String:
    case FieldType::Memo:
    case FieldType::Unknown: {
        const QString t = textOf(value);
        double d = 0;
        if (!tryParseFloat(t, &d))
            notNumber(t);
        return d;
    }
    default:
        wrongType(fieldName, QStringLiteral("tall"));
    }
}

QDateTime toDateTime(const QVariant &value, FieldType type, const QString &fieldName)
{
    if (!value.isValid() || value.isNull())
        return QDateTime();
    switch (type) {
    case FieldType::Date:
        return QDateTime(value.toDate(), QTime(0, 0));
    case FieldType::DateTime:
        return value.toDateTime();
    case FieldType::Time:
        // A time is placed on a fixed date so it can be returned as a QDateTime.
        return QDateTime(QDate(1899, 12, 30), value.toTime());
    case FieldType::String:
    case FieldType::Memo: {
        const QString t = textOf(value);
        if (t.trimmed().isEmpty())
            return QDateTime();
        const QDateTime dt = parseDateTime(t);
        if (!dt.isValid())
            notDate(t);
        return dt;
    }
    default:
        wrongType(fieldName, QStringLiteral("dato"));
    }
}

bool toBoolean(const QVariant &value, FieldType type)
{
    if (!value.isValid() || value.isNull())
        return false;
    switch (type) {
    case FieldType::Integer:
    case FieldType::LargeInt:
    case FieldType::Float:
        // A number is true when it is non-zero.
        return value.toDouble() != 0.0;
    default: {
        const QString t = textOf(value).trimmed();
        if (t.isEmpty())
            return false;
        // Text is true when its first character is T, Y, J or 1, in either case. Anything else,
        // "false" and "0" included, is false.
        return QStringLiteral("TtYyJj1").contains(t.at(0));
    }
    }
}

QString displayText(const QVariant &value, FieldType type, int decimals)
{
    if (!value.isValid() || value.isNull())
        return QString();
    // A non-negative decimals count fixes the digits after the point for Float fields; for
    // example, 2.5 with 2 gives "2.50". A negative count falls back to toText.
    if (type == FieldType::Float && decimals >= 0)
        return QString::number(value.toDouble(), 'f', decimals);
    return toText(value, type);
}

Result readFile(const QString &path, QByteArray *bytes)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return Result::failure(
                QStringLiteral("Kan ikke åpne filen %1: %2").arg(path, ErrorWords::ofFile(f)),
                f.errorString());
    *bytes = f.readAll();
    // A read error is checked after a successful open, and it fails the call even though bytes has
    // already been assigned.
    if (f.error() != QFileDevice::NoError)
        return Result::failure(
                QStringLiteral("Kan ikke lese filen %1: %2").arg(path, ErrorWords::ofFile(f)),
                f.errorString());
    return Result::success();
}

Result writeFile(const QString &path, const QByteArray &bytes)
{
    QSaveFile f(path);
    // QSaveFile replaces the target only on commit, so a failed open or write leaves the old file
    // in place. A short write also fails.
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit())
        return Result::failure(
                QStringLiteral("Kan ikke skrive filen %1: %2").arg(path, ErrorWords::ofFile(f)),
                f.errorString());
    return Result::success();
}

Result decodeText(const QString &path, const QByteArray &bytes, QString *text)
{
    // The bytes are decoded by TextEncoding with Windows-1252 passed as the codec. A refusal
    // becomes a failure naming the path, and text is then left untouched.
    const TextEncoding::Decoded d = TextEncoding::readText(bytes, TextEncoding::Codec::Windows1252);
    if (d.refused())
        return Result::failure(d.refusal(path));
    *text = d.text;
    return Result::success();
}

} // namespace DatasetValues
