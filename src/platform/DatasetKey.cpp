/*
 * Turns a table dataset's order fields into a key of column parts, then builds from that key the
 * ORDER BY text and the condition that splits the rows at one row. parse makes the key, and
 * orderBy and condition both take it. conditionFrom recurses over the parts. It compares each
 * column in turn and moves on to the next part only where the earlier columns are equal.
 */
#include "platform/DatasetKey.h"

#include "platform/SqlText.h"

#include <QRegularExpression>
#include <QStringList>

#include <algorithm>

namespace DatasetKey {

QList<Part> parse(const QString &orderFields, const QString &idColumn,
                  const QList<QStringList> &uniqueKeys)
{
    // Matches one order item: either a backquoted name or a bare name of letters, digits, _ and $,
    // then an optional ASC or DESC, with case ignored. Capture 1 or 2 holds the name and capture 3
    // the direction.
    static const QRegularExpression plain(
            QStringLiteral(R"(^(?:`([^`]+)`|([A-Za-z0-9_$]+))(?:\s+(ASC|DESC))?$)"),
            QRegularExpression::CaseInsensitiveOption);
    QList<Part> key;
    if (!orderFields.trimmed().isEmpty()) {
        for (const QString &text : orderFields.split(QLatin1Char(','))) {
            const QRegularExpressionMatch m = plain.match(text.trimmed());
            // One item that is not a plain column empties the whole key; a partial key is never
            // returned.
            if (!m.hasMatch())
                return {};
            const QString column = m.captured(1).isEmpty() ? m.captured(2) : m.captured(1);
            if (!SqlText::isPlainIdentifier(column))
                return {};
            key.append({column,
                        m.captured(3).compare(QLatin1String("DESC"), Qt::CaseInsensitive) == 0});
        }
    }
    QStringList columns;
    for (const Part &p : std::as_const(key))
        columns << p.column.toLower();
    // The order is unique when some non-empty unique key has all its columns among the order's
    // columns, compared case-insensitively. For example, order "code" with unique key {"CODE"}
    // counts as unique, so no id is appended.
    const bool unique = std::any_of(
            uniqueKeys.cbegin(), uniqueKeys.cend(), [&columns](const QStringList &uniqueKey) {
                return !uniqueKey.isEmpty() &&
                        std::all_of(uniqueKey.cbegin(), uniqueKey.cend(),
                                    [&columns](const QString &c) {
                                        return columns.contains(c.toLower());
                                    });
            });
    // The id is appended ascending as the tie-breaker unless the order is unique or already ends
    // with the id. An empty order therefore becomes just the id.
    if (!unique && (key.isEmpty() || key.last().column.compare(idColumn, Qt::CaseInsensitive) != 0))
        key.append({idColumn, false});
    return key;
}

QString orderBy(const QList<Part> &key, bool reversed)
{
    QStringList parts;
    for (const Part &p : key) {
        // The part's direction is XORed with reversed, so a DESC part in a reversed order is
        // written ascending.
        const bool descending = p.descending != reversed;
        parts << SqlText::quoteIdentifier(p.column) +
                        (descending ? QStringLiteral(" DESC") : QString());
    }
    return parts.join(QStringLiteral(", "));
}

namespace {

// The condition from part i on; the last part decides alone (its values differ row by row).
QString conditionFrom(const QList<Part> &key, const QVariantList &values, bool atOrAfter, int i)
{
    const Part &p = key[i];
    const QString c = SqlText::quoteIdentifier(p.column);
    const QVariant &v = values.value(i);
    const bool isNull = v.isNull() || !v.isValid();
    const QString literal = isNull ? QString() : SqlText::literal(v);
    // Whether the rows wanted lie on the side of larger values.
    const bool larger = atOrAfter != p.descending;
    if (i == key.size() - 1) {
        if (isNull)
            return atOrAfter ? c + QStringLiteral(" IS NULL") : QStringLiteral("0");
        // Only the last part includes equality, and only when atOrAfter is set. For example, an
        // ascending last part gives c>=v for atOrAfter and c<v for the rows before.
        const char *op = larger ? (atOrAfter ? ">=" : ">") : (atOrAfter ? "<=" : "<");
        return c + QLatin1String(op) + literal;
    }
    const QString rest = conditionFrom(key, values, atOrAfter, i + 1);
    // NULL comes before every value going upwards, after every value going downwards.
    const bool nullsWanted = !larger;
    if (isNull) {
        if (nullsWanted)
            return QStringLiteral("(") + c + QStringLiteral(" IS NULL AND ") + rest +
                    QStringLiteral(")");
        return QStringLiteral("(") + c + QStringLiteral(" IS NOT NULL OR (") + c +
                QStringLiteral(" IS NULL AND ") + rest + QStringLiteral("))");
    }
    // For a non-null value the condition is: rows strictly past it on this column, or rows equal
    // to it and past it on the rest. NULLs join only on the side where they sort. For example,
    // ascending a=5 before gives (a IS NULL OR a<5 OR (a=5 AND rest)).
    QString s = QStringLiteral("(");
    if (nullsWanted)
        s += c + QStringLiteral(" IS NULL OR ");
    s += c + (larger ? QStringLiteral(">") : QStringLiteral("<")) + literal;
    s += QStringLiteral(" OR (") + c + QStringLiteral("=") + literal + QStringLiteral(" AND ") +
            rest + QStringLiteral("))");
    return s;
}

} // namespace

QString condition(const QList<Part> &key, const QVariantList &values, bool atOrAfter)
{
    // No parts, or a value count that differs from the part count, gives the always-false
    // condition 0, which matches no rows.
    if (key.isEmpty() || values.size() != key.size())
        return QStringLiteral("0");
    return conditionFrom(key, values, atOrAfter, 0);
}

} // namespace DatasetKey
