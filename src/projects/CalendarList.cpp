/*
 * Builds an iCalendar text from the rows of a calendar dataset and writes it to a file.
 * CalendarICalendar writes the fixed calendar header, then one VEVENT or VTODO per fetched row
 * through appendComponent. appendComponent reads columns by name through RowReader, escapes TEXT
 * values with escapeText and sends every property through appendLine, which folds long lines and
 * ends each with CR LF. ExportCalendarFile takes the finished bytes and writes them through
 * QSaveFile, so the target file changes only when the commit succeeds.
 */
#include "projects/CalendarList.h"

#include "core/FileErrors.h"
#include "platform/Dataset.h"
#include "platform/Field.h"

#include <QDateTime>
#include <QSaveFile>
#include <QTimeZone>
#include <QUrl>

namespace {

// RFC 5545 3.3.11: backslash, semicolon and comma escaped, every line break as "\n".
QString escapeText(const QString &text)
{
    QString out;
    out.reserve(text.size() + 8);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        switch (c.unicode()) {
        case '\\':
            out += QLatin1String("\\\\");
            break;
        case ';':
            out += QLatin1String("\\;");
            break;
        case ',':
            out += QLatin1String("\\,");
            break;
        // A CR LF pair becomes one "\n": the LF is skipped by advancing i, so "a\r\nb" gives one
        // escaped break, not two. A lone CR also becomes "\n".
        case '\r':
            if (i + 1 < text.size() && text.at(i + 1) == QLatin1Char('\n'))
                ++i;
            out += QLatin1String("\\n");
            break;
        case '\n':
            out += QLatin1String("\\n");
            break;
        default:
            // Other control characters are not allowed in TEXT at all.
            if (c.unicode() < 0x20 && c != QLatin1Char('\t'))
                out += QLatin1Char(' ');
            else
                out += c;
        }
    }
    return out;
}

// One content line, folded at 75 octets with CR LF and a blank, never inside a character.
void appendLine(QByteArray &out, const QString &line)
{
    const QByteArray bytes = line.toUtf8();
    // used counts the octets on the current physical line, including the blank that opens a
    // continuation line.
    int used = 0;
    for (qsizetype i = 0; i < bytes.size();) {
        qsizetype len = 1;
        const uchar lead = uchar(bytes.at(i));
        // The length of a UTF-8 sequence comes from its lead byte, so a fold falls only between
        // whole characters; i always moves by a whole sequence, so a continuation byte is never
        // read as a lead.
        if (lead >= 0xF0)
            len = 4;
        else if (lead >= 0xE0)
            len = 3;
        else if (lead >= 0xC0)
            len = 2;
        // Example: with 74 octets used, a three-octet character would make 77, so the line is
        // folded first and the character starts the next line at 1 + 3 = 4.
        if (used + len > 75) {
            out += "\r\n ";
            // The blank that opens the continuation line counts as its first octet.
            used = 1;
        }
        out += bytes.mid(i, len);
        used += int(len);
        i += len;
    }
    out += "\r\n";
}

QString localStamp(const QDateTime &value)
{
    // Floating local time with no zone suffix and no conversion, so the calendar program shows the
    // clock time the database holds.
    return value.toString(QStringLiteral("yyyyMMdd'T'HHmmss"));
}

// A local time of the database as UTC with "Z".
QString utcStamp(const QDateTime &local)
{
    // The database value is taken as wall time in the system zone, whatever zone the QDateTime
    // carried, before it is converted to UTC.
    QDateTime t(local.date(), local.time(), QTimeZone::systemTimeZone());
    return t.toUTC().toString(QStringLiteral("yyyyMMdd'T'HHmmss'Z'"));
}

QDateTime dateTimeValue(const QVariant &value)
{
    if (value.isNull())
        return {};
    // The QVariant conversion is tried first; the text is read in the two forms, with a blank or a
    // "T" between date and time, only when that conversion gives an invalid value.
    QDateTime t = value.toDateTime();
    if (!t.isValid()) {
        const QString text = value.toString().trimmed();
        t = QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        if (!t.isValid())
            t = QDateTime::fromString(text, QStringLiteral("yyyy-MM-ddTHH:mm:ss"));
    }
    // Years before 1 count as absent, so such a value writes no DTSTART, DTEND, LAST-MODIFIED or
    // COMPLETED.
    if (t.isValid() && t.date().year() < 1)
        return {};
    return t;
}

QString validUrl(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return {};
    const QUrl url(trimmed, QUrl::TolerantMode);
    // Only absolute URLs with a scheme pass; a text without a scheme is relative and is left out
    // rather than written.
    if (!url.isValid() || url.isRelative() || url.scheme().isEmpty())
        return {};
    if ((url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https")) &&
        url.host().isEmpty())
        return {};
    // The fully encoded form keeps the value in ASCII, so the URL gets no TEXT escaping.
    return QString::fromLatin1(url.toEncoded(QUrl::FullyEncoded));
}

class RowReader
{
public:
    RowReader(Dataset &ds, int row) : m_ds(ds), m_row(row) { }
    // A column the dataset lacks reads as a null QVariant, so every property built from it is left
    // out.
    QVariant value(const char *name) const
    {
        const Field f = m_ds.findField(QLatin1String(name));
        return f.isValid() ? m_ds.valueAt(m_row, f.index()) : QVariant();
    }
    QString text(const char *name) const
    {
        const QVariant v = value(name);
        return v.isNull() ? QString() : v.toString();
    }
    // Whole numbers: a NULL or text that is none counts as absent.
    bool number(const char *name, int *out) const
    {
        // ok stays false for a NULL and for text that toInt cannot read, so number() reports the
        // value as absent while *out holds 0.
        bool ok = false;
        const QVariant v = value(name);
        *out = v.isNull() ? 0 : v.toString().trimmed().toInt(&ok);
        return ok;
    }
    int integer(const char *name) const
    {
        int n = 0;
        number(name, &n);
        return n;
    }

private:
    Dataset &m_ds;
    int m_row;
};

void appendComponent(QByteArray &out, const RowReader &r)
{
    const int eventType = r.integer("event_type");
    const bool todo = eventType >= 1024 && eventType <= 2047;
    const QString kind = todo ? QStringLiteral("VTODO") : QStringLiteral("VEVENT");
    appendLine(out, QStringLiteral("BEGIN:") + kind);
    const int privacy = r.integer("privacy");
    appendLine(out,
               privacy == 1           ? QStringLiteral("CLASS:PRIVATE")
                       : privacy == 2 ? QStringLiteral("CLASS:CONFIDENTIAL")
                                      : QStringLiteral("CLASS:PUBLIC"));
    // "created" of the new-row rule holds only the date: no time of day to convert.
    const QString created = r.text("created").trimmed();
    // Longer than ten characters means a time follows the date; a value holding only the date
    // writes no CREATED.
    if (created.size() > 10) {
        QDateTime c = QDateTime::fromString(created, QStringLiteral("dd.MM.yyyy HH:mm:ss"));
        if (!c.isValid())
            c = QDateTime::fromString(created, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        if (c.isValid())
            appendLine(out, QStringLiteral("CREATED:") + utcStamp(c));
    }
    const QDateTime updated = dateTimeValue(r.value("updated"));
    if (updated.isValid()) {
        // DTSTAMP takes the same value as LAST-MODIFIED rather than the time of export, so
        // repeated exports give the same bytes.
        appendLine(out, QStringLiteral("LAST-MODIFIED:") + utcStamp(updated));
        appendLine(out, QStringLiteral("DTSTAMP:") + utcStamp(updated));
    } else {
        // DTSTAMP is required; a fixed stamp keeps two exports equal.
        appendLine(out, QStringLiteral("DTSTAMP:19990101T000000Z"));
    }
    const QDateTime from = dateTimeValue(r.value("time_from"));
    const QDateTime to = dateTimeValue(r.value("time_to"));
    if (!todo && from.isValid()) {
        if (r.integer("allday") == 1) {
            // DTEND of an all-day entry is exclusive, so one day is added to the last day.
            // Example: from day 10 to day 12 gives DTSTART day 10 and DTEND day 13. An end on or
            // before the start day gives one day.
            const QDate last = to.isValid() && to.date() > from.date() ? to.date() : from.date();
            appendLine(out,
                       QStringLiteral("DTSTART;VALUE=DATE:") +
                               from.date().toString(QStringLiteral("yyyyMMdd")));
            appendLine(out,
                       QStringLiteral("DTEND;VALUE=DATE:") +
                               last.addDays(1).toString(QStringLiteral("yyyyMMdd")));
        } else {
            appendLine(out, QStringLiteral("DTSTART:") + localStamp(from));
            // DTEND is written only when it is later than the start; otherwise DTSTART stands
            // alone.
            if (to.isValid() && to > from)
                appendLine(out, QStringLiteral("DTEND:") + localStamp(to));
        }
    }
    const QString subject = r.text("subject");
    if (!subject.isEmpty())
        appendLine(out, QStringLiteral("SUMMARY;LANGUAGE=no:") + escapeText(subject));
    int priority = 0;
    // Written only when the value reads as a whole number from 0 to 9.
    if (r.number("priority", &priority) && priority >= 0 && priority <= 9)
        appendLine(out, QStringLiteral("PRIORITY:") + QString::number(priority));
    const QString category = r.text("category");
    if (!category.isEmpty())
        appendLine(out, QStringLiteral("CATEGORIES:") + escapeText(category));
    const QString note = r.text("object_text");
    if (!note.isEmpty())
        appendLine(out, QStringLiteral("DESCRIPTION:") + escapeText(note));
    const QString location = r.text("location");
    if (!location.isEmpty())
        appendLine(out, QStringLiteral("LOCATION:") + escapeText(location));
    const QString url = validUrl(r.text("object_url"));
    if (!url.isEmpty())
        appendLine(out, QStringLiteral("URL:") + url);
    // The row id keeps the UID the same across exports; a NULL id leaves the part before "@"
    // empty.
    appendLine(out, QStringLiteral("UID:") + r.text("id") + QStringLiteral("@VE6-2"));
    const int status = r.integer("status");
    if (!todo) {
        // Events: status 25 is cancelled, any other positive status confirmed, zero or below
        // tentative.
        appendLine(out,
                   status > 0 ? (status == 25 ? QStringLiteral("STATUS:CANCELLED")
                                              : QStringLiteral("STATUS:CONFIRMED"))
                              : QStringLiteral("STATUS:TENTATIVE"));
    } else if (status > 9) {
        // Tasks above 9: 25 is tested first and is cancelled, 20 and up completed, with the end
        // time as the moment of completion, and 10 to 19 in process. 9 and below need action.
        if (status == 25) {
            appendLine(out, QStringLiteral("STATUS:CANCELLED"));
        } else if (status >= 20) {
            appendLine(out, QStringLiteral("STATUS:COMPLETED"));
            if (to.isValid())
                appendLine(out, QStringLiteral("COMPLETED:") + utcStamp(to));
        } else {
            appendLine(out, QStringLiteral("STATUS:IN-PROCESS"));
            int percent = 0;
            // Written only for 1 to 100; 0 or an unreadable value leaves it out.
            if (r.number("percent_complete", &percent) && percent > 0 && percent <= 100)
                appendLine(out, QStringLiteral("PERCENT-COMPLETE:") + QString::number(percent));
        }
    } else {
        appendLine(out, QStringLiteral("STATUS:NEEDS-ACTION"));
    }
    appendLine(out, QStringLiteral("END:") + kind);
}

} // namespace

QByteArray CalendarICalendar(Dataset &calendar, const QString &calendarName)
{
    QByteArray out;
    // The header lines in a fixed order, each folded and ended like every other line.
    for (const char *head : {"BEGIN:VCALENDAR", "PRODID:-//Pluvento/Brevandolin", "VERSION:2.0",
                             "CALSCALE:GREGORIAN", "METHOD:PUBLISH"})
        appendLine(out, QLatin1String(head));
    if (!calendarName.isEmpty())
        appendLine(out, QStringLiteral("X-WR-CALNAME:") + escapeText(calendarName));
    appendLine(out, QStringLiteral("X-WR-TIMEZONE:Europe/Brussels"));
    // An inactive dataset gives a calendar with the header and the END line only.
    if (calendar.isActive()) {
        // fetchAll comes before fetchedCount so that every row under the current filter is
        // written, not only the rows fetched so far.
        calendar.fetchAll();
        const int count = calendar.fetchedCount();
        for (int row = 0; row < count; ++row)
            appendComponent(out, RowReader(calendar, row));
    }
    appendLine(out, QStringLiteral("END:VCALENDAR"));
    return out;
}

Result ExportCalendarFile(Dataset &calendar, const QString &fileName, const QString &calendarName)
{
    const QByteArray bytes = CalendarICalendar(calendar, calendarName);
    // QSaveFile writes into a temporary file and replaces fileName only on commit, so after a
    // failure an existing file stays as it was.
    QSaveFile file(fileName);
    // The message reads the file's error state at call time, so it reports the step that failed.
    auto failure = [&fileName, &file] {
        return Result::failure(QStringLiteral("Feil under oppretting av ny fil: ") + fileName +
                                       QStringLiteral(" (") + FileErrorWords(file) +
                                       QLatin1Char(')'),
                               file.errorString());
    };
    if (!file.open(QIODevice::WriteOnly))
        return failure();
    if (file.write(bytes) != bytes.size()) {
        // The failure is built before cancelWriting so that it carries the write's error, not the
        // state after cancelling.
        const Result failed = failure();
        file.cancelWriting();
        return failed;
    }
    // The commit can still fail, and its error is returned the same way.
    if (!file.commit())
        return failure();
    return Result::success();
}
