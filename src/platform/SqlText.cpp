#include "platform/SqlText.h"

#include <QSqlQuery>

namespace SqlText {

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

QString likePattern(const QString &typed, bool anyBefore, bool anyAfter)
{
    QString pattern;
    pattern.reserve(typed.size() + 4);
    if (anyBefore)
        pattern += QLatin1Char('%');
    for (const QChar c : typed) {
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
    n.replace(QLatin1Char('`'), QLatin1String("``"));
    return QLatin1Char('`') + n + QLatin1Char('`');
}

bool tableExists(const QSqlDatabase &db, const QString &name)
{
    if (!isPlainIdentifier(name) || !db.isOpen())
        return false;
    QSqlQuery q(db);
    // The server compares names here without case; tables on Linux are named with case.
    q.prepare(QStringLiteral("SELECT table_name FROM information_schema.tables "
                             "WHERE table_schema=DATABASE() AND table_name=?"));
    q.addBindValue(name);
    if (!q.exec())
        return false;
    while (q.next()) {
        if (q.value(0).toString() == name)
            return true;
    }
    return false;
}

} // namespace SqlText

namespace {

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
    return QLatin1Char('(') + statusList(states, QStringLiteral("="), QStringLiteral(" OR ")) +
            QLatin1Char(')');
}

QString ExactStatusNotIn(const QStringList &states)
{
    return statusList(states, QStringLiteral("<>"), QStringLiteral(" AND "));
}
