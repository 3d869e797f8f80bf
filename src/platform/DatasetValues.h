#pragma once

#include "platform/Field.h"
#include "platform/Result.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QVariant>

// Value conversions of the dataset layer: how a field of each type reads and writes as text,
// number and date, in the system's own forms (day.month.year, "." or "," as decimal mark on
// input), never after the machine's locale.
namespace DatasetValues {

// The value as the field's type stores it; null for empty text in a non-text field.
// Throws ConvertError when it cannot be converted.
QVariant convert(const QVariant &value, FieldType type, const QString &fieldName);

QString toText(const QVariant &value, FieldType type);
qint64 toLargeInt(const QVariant &value, FieldType type, const QString &fieldName);
double toFloat(const QVariant &value, FieldType type, const QString &fieldName);
QDateTime toDateTime(const QVariant &value, FieldType type, const QString &fieldName);
bool toBoolean(const QVariant &value, FieldType type);
QString displayText(const QVariant &value, FieldType type, int decimals);

// A number as users type amounts: blanks and no-break blanks between the thousands are
// left out ("1 234 567,89"), "," reads as the decimal mark.
bool tryParseFloat(const QString &text, double *value);
// A whole number typed with the same thousands blanks as an amount ("2 500"); false for any
// other text and for one beyond 64 bits.
bool tryParseWhole(const QString &text, qint64 *value);
// The same for a whole number of an int setting or field; false beyond its range.
bool tryParseWhole(const QString &text, int *value);
// The text with the thousands blanks the number parses leave out removed, trimmed.
QString withoutDigitGrouping(const QString &text);
// A date as users type dates: day, month and year with ".", "/" or "-" between them
// (17.12.2026, 1.2.2026, 17.12.26) or the digits alone (17122026, 171226); a two-digit year
// is 20xx. Year first (2026.12.17, 2026-12-17), as the program writes dates, reads too.
// Invalid for anything else: a day that does not exist, a year of one or three digits.
QDate parseTypedDate(const QString &text);
// A date as parseTypedDate reads it, with an optional time after a blank or "T"; invalid when
// the text is none of these.
QDateTime parseDateTime(const QString &text);
QString dateText(const QDate &date); // dd.MM.yyyy
QString dateTimeText(const QDateTime &dateTime); // the time left out at midnight

Result readFile(const QString &path, QByteArray *bytes);
Result writeFile(const QString &path, const QByteArray &bytes);
// A text file's bytes through TextEncoding::readText (Windows-1252 its code page); a file the
// decoder refuses is a failure naming the file.
Result decodeText(const QString &path, const QByteArray &bytes, QString *text);

} // namespace DatasetValues
