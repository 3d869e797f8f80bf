/*
 * These functions build SQL text pieces: escaped string literals, literals for variant values,
 * LIKE patterns, identifier checks and quoting, a table-existence lookup, and status conditions
 * compared byte for byte. literal's text case and likePattern both end in quote, so typed text
 * reaching them passes through escaped.
 */
#include "platform/SqlText.h"

#include "platform/SqlQuery.h"

#include <QDateTime>
#include <QLocale>

#include <cmath>

namespace SqlText {

// A backslash or single quote gets a backslash before it, and a NUL character becomes \0. "a'b"
// gives a\'b.
static QString escaped(const QString &text)
{
    QString out;
    out.reserve(text.size() + 8);
    for (const QChar c : text) {
        if (c == QLatin1Char('\\') || c == QLatin1Char('\''))
            out += QLatin1Char('\\');
        if (c == QChar(0)) {
            out += QLatin1String("\\0");
            continue;
        }
        out += c;
    }
    return out;
}

QString quote(const QString &text)
{
    return QLatin1Char('\'') + escaped(text) + QLatin1Char('\'');
}

// As the driver takes a bound value: a null text, date or time is NULL, an empty text is not.
static bool nullValue(const QVariant &value)
{
    // The switch also catches a null string or byte array and an invalid date, time or datetime
    // held in a non-empty variant.
    if (value.isNull())
        return true;
    switch (value.metaType().id()) {
    case QMetaType::QString:
        return value.toString().isNull();
    case QMetaType::QByteArray:
        return value.toByteArray().isNull();
    case QMetaType::QDate:
        return !value.toDate().isValid();
    case QMetaType::QTime:
        return !value.toTime().isValid();
    case QMetaType::QDateTime:
        return !value.toDateTime().isValid();
    default:
        return false;
    }
}

QString literal(const QVariant &value)
{
    if (nullValue(value))
        return QStringLiteral("NULL");
    switch (value.metaType().id()) {
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    case QMetaType::Int:
    case QMetaType::Short:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::Char:
    case QMetaType::SChar:
        // Signed types widen to long long and unsigned ones to unsigned long long, so no value
        // changes sign. The largest unsigned long long stays 18446744073709551615.
        return QString::number(value.toLongLong());
    case QMetaType::UInt:
    case QMetaType::UShort:
    case QMetaType::ULong:
    case QMetaType::ULongLong:
    case QMetaType::UChar:
        return QString::number(value.toULongLong());
    case QMetaType::Double:
    case QMetaType::Float: {
        const double d = value.toDouble();
        // NaN and infinity have no numeric literal, so they become NULL.
        if (!std::isfinite(d))
            return QStringLiteral("NULL");
        // An exponent keeps a large or tiny double exact; the server reads either form.
        return QString::number(d, 'g', QLocale::FloatingPointShortest);
    }
    case QMetaType::QDate:
        return QLatin1Char('\'') + value.toDate().toString(QStringLiteral("yyyy-MM-dd")) +
                QLatin1Char('\'');
    case QMetaType::QTime:
        // The time is written with its milliseconds.
        return QLatin1Char('\'') + value.toTime().toString(QStringLiteral("HH:mm:ss.zzz")) +
                QLatin1Char('\'');
    case QMetaType::QDateTime:
        // In its own time, unconverted, as the driver binds it.
        return QLatin1Char('\'') +
                value.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")) +
                QLatin1Char('\'');
    case QMetaType::QByteArray: {
        const QByteArray bytes = value.toByteArray();
        // An empty byte array gives an empty string literal. The bytes 01 AB give X'01ab'.
        return bytes.isEmpty()
                ? QStringLiteral("''")
                : QStringLiteral("X'") + QString::fromLatin1(bytes.toHex()) + QLatin1Char('\'');
    }
    default:
        return quote(value.toString());
    }
}

QString likePattern(const QString &typed, bool anyBefore, bool anyAfter)
{
    QString pattern;
    pattern.reserve(typed.size() + 4);
    if (anyBefore)
        pattern += QLatin1Char('%');
    for (const QChar c : typed) {
        // With anyBefore false, "a_b" gives 'a\\_b%': the escape goes in first, and quote then
        // doubles it.
        if (c == QLatin1Char('\\') || c == QLatin1Char('%') || c == QLatin1Char('_'))
            pattern += QLatin1Char('\\');
        pattern += c;
    }
    if (anyAfter)
        pattern += QLatin1Char('%');
    return quote(pattern);
}

bool isPlainIdentifier(const QString &name)
{
    // Names longer than 64 characters are refused.
    if (name.isEmpty() || name.size() > 64)
        return false;
    for (const QChar c : name) {
        const ushort u = c.unicode();
        const bool ok = (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') ||
                (u >= '0' && u <= '9') || u == '_' || u == '$';
        if (!ok)
            return false;
    }
    return true;
}

QString quoteIdentifier(const QString &name)
{
    QString n = name;
    // a`b gives `a``b`.
    n.replace(QLatin1Char('`'), QLatin1String("``"));
    return QLatin1Char('`') + n + QLatin1Char('`');
}

bool tableExists(const QSqlDatabase &db, const QString &name)
{
    // A name that is not plain, or a closed connection, answers false without sending a query.
    if (!isPlainIdentifier(name) || !db.isOpen())
        return false;
    SqlQuery q(db);
    // The server compares names here without case; tables on Linux are named with case.
    q.prepare(QStringLiteral("SELECT table_name FROM information_schema.tables "
                             "WHERE table_schema=DATABASE() AND table_name=?"));
    q.addBindValue(name);
    // A statement the gate refuses, or a query that fails, reads as no such table.
    if (!q.exec())
        return false;
    while (q.next()) {
        // The exact comparison drops rows the server matched without case. Looking for "Kunde"
        // when only "kunde" exists gives false.
        if (q.value(0).toString() == name)
            return true;
    }
    return false;
}

} // namespace SqlText

namespace {

// Each state becomes its own exact condition, and the conditions are joined with join.
QString statusList(const QStringList &states, const QString &op, const QString &join)
{
    QStringList parts;
    for (const QString &state : states)
        parts << ExactStatusCondition(state, op);
    return parts.join(join);
}

} // namespace

QString ExactStatusCondition(const QString &status, const QString &op)
{
    // The table collations ignore case and trailing blanks; the bytes of the status decide.
    return QStringLiteral("CAST(status AS BINARY)") + op + SqlText::quote(status);
}

QString ExactStatusIn(const QStringList &states)
{
    // {"a","b"} gives (CAST(status AS BINARY)='a' OR CAST(status AS BINARY)='b').
    return QLatin1Char('(') + statusList(states, QStringLiteral("="), QStringLiteral(" OR ")) +
            QLatin1Char(')');
}

QString ExactStatusNotIn(const QStringList &states)
{
    // No brackets are added here.
    return statusList(states, QStringLiteral("<>"), QStringLiteral(" AND "));
}
