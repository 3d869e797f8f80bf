#include "core/ClipFormat.h"

#include "core/BasicRoutines.h"
#include "core/ProgramLog.h"

namespace ClipFormat {

namespace {

bool endsField(const QString &text, qsizetype pos)
{
    return pos >= text.size() || text.at(pos) == QLatin1Char(';') ||
            text.at(pos) == QLatin1Char('\r') || text.at(pos) == QLatin1Char('\n');
}

// A quoted field starting at pos (on the quote): its value and the position after the
// closing quote, or false when it is no whole quoted field.
bool readQuoted(const QString &text, qsizetype pos, QString *value, qsizetype *end)
{
    QString v;
    qsizetype i = pos + 1;
    while (i < text.size()) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('"')) {
            if (i + 1 < text.size() && text.at(i + 1) == QLatin1Char('"')) {
                v += c;
                i += 2;
                continue;
            }
            if (!endsField(text, i + 1))
                return false;
            *value = v;
            *end = i + 1;
            return true;
        }
        v += c;
        ++i;
    }
    return false;
}

// One record from pos: its fields, and pos moved past its line end.
QStringList readRecord(const QString &text, qsizetype *pos, int maxFields)
{
    QStringList fields;
    qsizetype i = *pos;
    for (;;) {
        const bool lastAllowed = maxFields > 0 && fields.size() == maxFields - 1;
        QString value;
        qsizetype end = i;
        if (i < text.size() && text.at(i) == QLatin1Char('"') &&
            readQuoted(text, i, &value, &end) &&
            (!lastAllowed || end >= text.size() || text.at(end) != QLatin1Char(';'))) {
            i = end;
        } else {
            end = i;
            while (end < text.size() && text.at(end) != QLatin1Char('\r') &&
                   text.at(end) != QLatin1Char('\n') &&
                   (lastAllowed || text.at(end) != QLatin1Char(';')))
                ++end;
            value = text.mid(i, end - i);
            i = end;
        }
        fields << value;
        if (i < text.size() && text.at(i) == QLatin1Char(';')) {
            ++i;
            continue;
        }
        break;
    }
    if (i < text.size() && text.at(i) == QLatin1Char('\r'))
        ++i;
    if (i < text.size() && text.at(i) == QLatin1Char('\n'))
        ++i;
    *pos = i;
    return fields;
}

QString trimmedRecord(const QString &text)
{
    return TrimBlanks(text);
}

QString clipFormatQuoted(const QString &value)
{
    QString v = value;
    v.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + v + QLatin1Char('"');
}

} // namespace

QString field(const QString &value)
{
    // Every quote is written inside a quoted field, so a field of ours starts with a quote
    // only when it is a whole quoted field: a lone inch mark left bare would open a quoted
    // field reaching into the fields after it.
    const bool quote = value.contains(QLatin1Char('"')) || value.contains(QLatin1Char(';')) ||
            value.contains(QLatin1Char('\r')) || value.contains(QLatin1Char('\n'));
    return quote ? clipFormatQuoted(value) : value;
}

QString record(const QStringList &values)
{
    QStringList fields;
    fields.reserve(values.size());
    for (const QString &v : values)
        fields << field(v);
    // The reader drops blanks at the start and end of a record, as the text-file routines
    // do: blanks there belong to a value only inside quotes.
    if (!fields.isEmpty() && fields.first().startsWith(QLatin1Char(' ')))
        fields.first() = clipFormatQuoted(values.first());
    if (!fields.isEmpty() && fields.last().endsWith(QLatin1Char(' ')))
        fields.last() = clipFormatQuoted(values.last());
    return fields.join(QLatin1Char(';'));
}

QString valueText(const Field &f)
{
    if (f.isNull())
        return QString();
    QString text = f.asString();
    if (f.type() == FieldType::Float)
        text.replace(QLatin1Char('.'), QLatin1Char(','));
    return text;
}

QStringList split(const QString &record, int maxFields)
{
    qsizetype pos = 0;
    return readRecord(record, &pos, maxFields);
}

QStringList records(const QString &text)
{
    QStringList result;
    qsizetype pos = 0;
    while (pos < text.size()) {
        const qsizetype start = pos;
        readRecord(text, &pos, 0);
        QString rec = text.mid(start, pos - start);
        while (rec.endsWith(QLatin1Char('\n')) || rec.endsWith(QLatin1Char('\r')))
            rec.chop(1);
        rec = trimmedRecord(rec);
        if (!rec.isEmpty())
            result << rec;
    }
    return result;
}

Result readFile(const QString &path, QString *text)
{
    TextFile f;
    if (OpenTextRead(f, path) != 0)
        return Result::failure(QString());
    *text = ReadTextAll(f);
    CloseTextFile(f);
    return Result::success();
}

QString breaksToTags(const QString &text)
{
    QString t = text;
    t.replace(QLatin1String("\r\n"), QLatin1String("<br>"));
    t.replace(QLatin1Char('\n'), QLatin1String("<br>"));
    t.replace(QLatin1Char('\r'), QLatin1String("<br>"));
    return t;
}

QString tagsToBreaks(const QString &text)
{
    QString t = text;
    t.replace(QLatin1String("<br>"), QLatin1String("\r\n"));
    return t;
}

} // namespace ClipFormat
