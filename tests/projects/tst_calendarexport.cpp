/*
 * Tests the iCalendar file that ExportCalendarFile writes from the calendar table. init empties
 * the calendar table, inserts eight rows chosen to hit awkward text, all-day dates, tasks,
 * statuses and out-of-range values, records what each row should read back as in m_rows, and opens
 * the table sorted by id. Each test exports into the shared temporary folder through exportAll or
 * directly. It then checks the file in one of three ways: through an external Python script
 * running two parsers, byte by byte, or as unfolded lines grouped into per-row components. cleanup
 * drops the fixture so every test builds its own.
 */
#include "DataModuleFixture.h"
#include "TestDatabase.h"
#include "core/DataUnit.h"
#include "platform/Dataset.h"
#include "projects/CalendarList.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QTemporaryDir>
#include <QtTest>

// The calendar file as other calendar programs read it: two independent parsers, and the
// bytes themselves.
class TestCalendarExport : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void parsersReadEveryText();
    void bytesFollowTheStandard();
    void componentsAndStatuses();
    void twoExportsAreEqual();
    void unwritableFolderLeavesNoFile();

private:
    // Writes HS.ics into m_dir and returns its bytes. A failed export only logs a warning, so
    // callers must treat an empty array as failure.
    QByteArray exportAll();
    // Undoes line folding and splits on CRLF, dropping the empty entry left after the final CRLF.
    QStringList unfoldedLines(const QByteArray &bytes);
    // What a parser should read back for one inserted row, keyed by the row's database id.
    struct Row
    {
        int id;
        QString subject, note, location, category;
    };
    // Kept in insertion order, so componentsAndStatuses can address rows by index: 0 is the
    // meeting, 1 the all-day event, 3 to 6 the tasks, 7 the zero-length event.
    QList<Row> m_rows;
    std::unique_ptr<DataModuleFixture> f;
    // Borrowed from f and valid only while the fixture lives.
    TDatabaseModule *m = nullptr;
    // Shared by all tests; each export overwrites the same file name.
    QTemporaryDir m_dir;
};

namespace {

// Builds numbered lines with non-ASCII letters, backslashes, quotes, semicolons and CRLF, long
// enough to need many folds.
QString longNote()
{
    QString note;
    int n = 0;
    while (note.size() < 2000)
        note += QStringLiteral("Linje %1: Ærlig, øvre; å\\b \"sitat\" 'enkel'\r\n").arg(++n);
    // The loop can overshoot by part of a line; left trims the note to exactly 2000 characters.
    return note.left(2000);
}

} // namespace

void TestCalendarExport::init()
{
    f = std::make_unique<DataModuleFixture>();
    QVERIFY2(f->isValid(), qPrintable(f->error()));
    m = f->module();
    // Leaves only the rows inserted below, so the component counts in the tests equal
    // m_rows.size().
    QVERIFY(f->exec(QStringLiteral("DELETE FROM calendar")));
    m_rows.clear();
    struct Insert
    {
        int type, status, privacy, allday, percent, priority;
        const char *from, *to;
        QString subject, note, location, category, url;
    };
    // Each entry targets specific mappings: row 0 has text needing escapes and a URL with a space
    // and a non-ASCII letter; row 1 is all-day with a newline in its subject; row 3 has priority
    // 12; rows 3 to 6 vary status as 0, 10, 20 and 25; row 7 ends exactly when it starts.
    const QList<Insert> inserts = {
            {1, 0, 0, 0, 0, 3, "2026-03-02 10:00:00", "2026-03-02 11:30:00",
             QStringLiteral("Møte, med; Ås\\Ørje"), longNote(), QStringLiteral("Kontor \"A\" 'B'"),
             QStringLiteral("Kunde, viktig"), QStringLiteral("https://eksempel.no/a b?x=æ")},
            {0, 10, 1, 1, 0, 0, "2026-03-05 00:00:00", "2026-03-06 00:00:00",
             QStringLiteral("Samling\nto linjer"), QString(), QString(), QString(),
             QStringLiteral("ikke en adresse")},
            {2048, 0, 2, 0, 0, 0, "2026-03-10 00:00:00", "2026-03-10 02:00:00",
             QStringLiteral("Midnatt"), QString(), QString(), QString(), QString()},
            {1024, 0, 1, 0, 0, 12, "2026-03-11 08:00:00", "2026-03-11 16:00:00",
             QStringLiteral("Oppgave ny"), QString(), QString(), QString(), QString()},
            {1024, 10, 2, 0, 40, 1, "2026-03-11 08:00:00", "2026-03-11 16:00:00",
             QStringLiteral("Oppgave påbegynt"), QStringLiteral("a;b,c"), QString(), QString(),
             QString()},
            {1024, 20, 0, 0, 0, 1, "2026-03-11 08:00:00", "2026-03-11 16:00:00",
             QStringLiteral("Oppgave ferdig"), QString(), QString(), QString(), QString()},
            {1500, 25, 0, 0, 0, 1, "2026-03-11 08:00:00", "2026-03-11 16:00:00",
             QStringLiteral("Oppgave avlyst"), QString(), QString(), QString(), QString()},
            {3, 25, 0, 0, 0, 1, "2026-03-12 09:00:00", "2026-03-12 09:00:00",
             QStringLiteral("Avlyst hendelse"), QString(), QString(), QString(), QString()},
    };
    QSqlQuery q(f->db());
    // created and updated are fixed for every row, while userid and timetype are fixed at 1 and 0.
    q.prepare(QStringLiteral(
            "INSERT INTO calendar (created, updated, event_type, status, privacy, allday, "
            "percent_complete, priority, time_from, time_to, subject, object_text, location, "
            "category, object_url, userid, timetype) VALUES "
            "('01.03.2026', '2026-03-01 12:00:00', ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 1, 0)"));
    for (const Insert &i : inserts) {
        // Values are bound positionally, so this list must follow the column order of the INSERT
        // above.
        for (const QVariant &v :
             QVariantList {i.type, i.status, i.privacy, i.allday, i.percent, i.priority,
                           QString::fromLatin1(i.from), QString::fromLatin1(i.to), i.subject,
                           i.note, i.location, i.category, i.url})
            q.addBindValue(v);
        QVERIFY2(q.exec(), qPrintable(q.lastError().text()));
        // The id from lastInsertId is what the exported UID is built from.
        m_rows.append({q.lastInsertId().toInt(), i.subject, i.note, i.location, i.category});
    }
    // No filter and ordering by id make the export hold every row in a stable order, which
    // twoExportsAreEqual depends on.
    m->CalendarTable->setFilterSql(QString());
    m->CalendarTable->setOrderFields(QStringLiteral("id"));
    m->TableOpen(m->CalendarTable, false, false);
    QVERIFY(m->CalendarTable->isActive());
}

void TestCalendarExport::cleanup()
{
    // m points into the fixture, so it is cleared before the fixture is destroyed.
    m = nullptr;
    f.reset();
}

QByteArray TestCalendarExport::exportAll()
{
    const QString file = m_dir.filePath(QStringLiteral("HS.ics"));
    const Result r = ExportCalendarFile(*m->CalendarTable, file, QStringLiteral("hs@firma.no"));
    if (!r.ok())
        qWarning() << r.message();
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly))
        return {};
    return in.readAll();
}

QStringList TestCalendarExport::unfoldedLines(const QByteArray &bytes)
{
    QString text = QString::fromUtf8(bytes);
    // A folded continuation starts with CRLF and one space; removing both rejoins it, so
    // "DESCRIPTION:ab\r\n cd" becomes "DESCRIPTION:abcd".
    text.replace(QStringLiteral("\r\n "), QString());
    QStringList lines = text.split(QStringLiteral("\r\n"));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

void TestCalendarExport::parsersReadEveryText()
{
    const QString file = m_dir.filePath(QStringLiteral("HS.ics"));
    QVERIFY(ExportCalendarFile(*m->CalendarTable, file, QStringLiteral("hs@firma.no")).ok());
    QProcess py;
    // The script path comes from BV_TEST_DATA. The script prints JSON keyed first by parser name
    // and then by UID.
    py.start(QStringLiteral("/usr/bin/python3"),
             {qEnvironmentVariable("BV_TEST_DATA") + QStringLiteral("/ical_check.py"), file});
    QVERIFY(py.waitForFinished(60000));
    const QByteArray err = py.readAllStandardError();
    // A failing script makes the test fail with its standard error as the message.
    QVERIFY2(py.exitCode() == 0, err.constData());
    const QJsonObject both = QJsonDocument::fromJson(py.readAllStandardOutput()).object();
    // Line breaks come back as "\n", whatever the row held.
    auto plain = [](QString t) { return t.replace(QStringLiteral("\r\n"), QStringLiteral("\n")); };
    for (const QString &parser : {QStringLiteral("icalendar"), QStringLiteral("vobject")}) {
        const QJsonObject comps = both.value(parser).toObject();
        // Each parser must find exactly one component per inserted row.
        QCOMPARE(comps.size(), m_rows.size());
        for (const Row &row : std::as_const(m_rows)) {
            // A UID is the row id followed by a fixed suffix, matching the form
            // componentsAndStatuses searches for.
            const QJsonObject c =
                    comps.value(QString::number(row.id) + QStringLiteral("@VE6-2")).toObject();
            QVERIFY2(!c.isEmpty(), qPrintable(parser));
            QCOMPARE(c.value(QStringLiteral("summary")).toString(), plain(row.subject));
            QCOMPARE(c.value(QStringLiteral("description")).toString(), plain(row.note));
            // Location and category hold no line breaks, so they are compared unchanged.
            QCOMPARE(c.value(QStringLiteral("location")).toString(), row.location);
            QStringList cats;
            for (const QJsonValue &v : c.value(QStringLiteral("categories")).toArray())
                cats << v.toString();
            // icalendar 4.0.3 splits at an escaped comma; joined the text is the row's.
            QCOMPARE(cats.join(QLatin1Char(',')), row.category);
        }
    }
}

void TestCalendarExport::bytesFollowTheStandard()
{
    const QByteArray bytes = exportAll();
    QVERIFY(!bytes.isEmpty());
    // The file must not start with a UTF-8 byte order mark.
    QVERIFY(!bytes.startsWith("\xEF\xBB\xBF"));
    QVERIFY(bytes.endsWith("\r\n"));
    // Every LF must follow a CR and every CR must precede an LF, so a bare line ending anywhere
    // fails.
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        if (bytes.at(i) == '\n')
            QVERIFY2(i > 0 && bytes.at(i - 1) == '\r', "LF without CR");
        if (bytes.at(i) == '\r')
            QVERIFY2(i + 1 < bytes.size() && bytes.at(i + 1) == '\n', "CR without LF");
    }
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString decoded = utf8.decode(bytes);
    QVERIFY(!utf8.hasError());
    QVERIFY(decoded.contains(QStringLiteral("Ørje")));
    // Splitting at LF leaves each line's CR attached, which is why the limit is 76 rather than 75.
    for (const QByteArray &line : bytes.split('\n')) {
        QVERIFY2(line.size() <= 76, line.constData()); // 75 octets and the CR
        // A fold never splits a character: each physical line is valid UTF-8 by itself.
        QStringDecoder one(QStringDecoder::Utf8);
        one.decode(line);
        QVERIFY2(!one.hasError(), line.constData());
    }
    QStringList uids;
    for (const QString &line : unfoldedLines(bytes)) {
        // The name is everything before the first colon, so it includes parameters;
        // "DTSTART;VALUE=DATE" on an all-day row skips the time pattern below.
        const QString name = line.section(QLatin1Char(':'), 0, 0);
        // Timestamps must be in UTC form, for example 20260301T120000Z.
        if (name == QLatin1String("DTSTAMP") || name == QLatin1String("LAST-MODIFIED") ||
            name == QLatin1String("COMPLETED") || name == QLatin1String("CREATED"))
            QVERIFY2(QRegularExpression(QStringLiteral(":\\d{8}T\\d{6}Z$")).match(line).hasMatch(),
                     qPrintable(line));
        // Timed starts and ends must be floating local times, with no Z and no parameters.
        if (name == QLatin1String("DTSTART") || name == QLatin1String("DTEND"))
            QVERIFY2(QRegularExpression(QStringLiteral("^DT(START|END):\\d{8}T\\d{6}$"))
                             .match(line)
                             .hasMatch(),
                     qPrintable(line));
        QVERIFY2(!line.contains(QLatin1String("TZID")), qPrintable(line));
        QVERIFY2(!line.endsWith(QLatin1Char(':')), qPrintable(line)); // no empty value
        if (name == QLatin1String("UID"))
            uids << line;
    }
    // Checking the count before and after removing duplicates catches both missing and repeated
    // UIDs.
    QCOMPARE(uids.size(), m_rows.size());
    uids.removeDuplicates();
    QCOMPARE(uids.size(), m_rows.size());
}

void TestCalendarExport::componentsAndStatuses()
{
    const QStringList lines = unfoldedLines(exportAll());
    // The header lines must appear first and in this exact order.
    QCOMPARE(lines.mid(0, 7),
             QStringList({"BEGIN:VCALENDAR", "PRODID:-//Pluvento/Brevandolin", "VERSION:2.0",
                          "CALSCALE:GREGORIAN", "METHOD:PUBLISH", "X-WR-CALNAME:hs@firma.no",
                          "X-WR-TIMEZONE:Europe/Brussels"}));
    QCOMPARE(lines.last(), QStringLiteral("END:VCALENDAR"));
    // The component of each row, by its UID.
    auto component = [&lines](int id) {
        const QString uid = QStringLiteral("UID:%1@VE6-2").arg(id);
        const int at = int(lines.indexOf(uid));
        int begin = at, end = at;
        while (begin > 0 && !lines.at(begin).startsWith(QLatin1String("BEGIN:")))
            --begin;
        while (end < lines.size() && !lines.at(end).startsWith(QLatin1String("END:")))
            ++end;
        return lines.mid(begin, end - begin + 1);
    };
    const QStringList meeting = component(m_rows[0].id);
    QCOMPARE(meeting.first(), QStringLiteral("BEGIN:VEVENT"));
    QVERIFY(meeting.contains(QStringLiteral("CLASS:PUBLIC")));
    QVERIFY(meeting.contains(QStringLiteral("DTSTART:20260302T100000")));
    QVERIFY(meeting.contains(QStringLiteral("DTEND:20260302T113000")));
    QVERIFY(meeting.contains(QStringLiteral("PRIORITY:3")));
    QVERIFY(meeting.contains(QStringLiteral("CATEGORIES:Kunde\\, viktig")));
    QVERIFY(meeting.contains(QStringLiteral("URL:https://eksempel.no/a%20b?x=%C3%A6")));
    // Row 0, type 1 with status 0, is expected as TENTATIVE and without a CREATED line.
    QVERIFY(meeting.contains(QStringLiteral("STATUS:TENTATIVE")));
    QVERIFY(!meeting.join(QString()).contains(QLatin1String("CREATED")));
    const QStringList allDay = component(m_rows[1].id);
    QVERIFY(allDay.contains(QStringLiteral("CLASS:PRIVATE")));
    QVERIFY(allDay.contains(QStringLiteral("DTSTART;VALUE=DATE:20260305")));
    // The stored end is 2026-03-06, but the exported all-day end is one day later, 20260307.
    QVERIFY(allDay.contains(QStringLiteral("DTEND;VALUE=DATE:20260307")));
    // The newline in the subject is escaped as \n, and the summary carries a LANGUAGE parameter.
    QVERIFY(allDay.contains(QStringLiteral("SUMMARY;LANGUAGE=no:Samling\\nto linjer")));
    QVERIFY(!allDay.join(QString()).contains(QLatin1String("URL")));
    QVERIFY(allDay.contains(QStringLiteral("STATUS:CONFIRMED")));
    const QStringList midnight = component(m_rows[2].id);
    QCOMPARE(midnight.first(), QStringLiteral("BEGIN:VEVENT"));
    QVERIFY(midnight.contains(QStringLiteral("CLASS:CONFIDENTIAL")));
    QVERIFY(midnight.contains(QStringLiteral("DTSTART:20260310T000000")));
    const QStringList todo = component(m_rows[3].id);
    // Type 1024 becomes a VTODO, and no start time is written for it.
    QCOMPARE(todo.first(), QStringLiteral("BEGIN:VTODO"));
    QVERIFY(todo.contains(QStringLiteral("STATUS:NEEDS-ACTION")));
    QVERIFY(!todo.join(QString()).contains(QLatin1String("DTSTART")));
    QVERIFY(!todo.join(QString()).contains(QLatin1String("PRIORITY"))); // 12 is out of range
    const QStringList started = component(m_rows[4].id);
    // Status 10 on a task maps to IN-PROCESS, and percent_complete 40 is carried over.
    QVERIFY(started.contains(QStringLiteral("STATUS:IN-PROCESS")));
    QVERIFY(started.contains(QStringLiteral("PERCENT-COMPLETE:40")));
    const QStringList done = component(m_rows[5].id);
    QVERIFY(done.contains(QStringLiteral("STATUS:COMPLETED")));
    QVERIFY(done.indexOf(QRegularExpression(QStringLiteral("^COMPLETED:20260311T\\d{6}Z$"))) > 0);
    // Type 1500 with status 25 is expected as cancelled, like the task rows.
    QVERIFY(component(m_rows[6].id).contains(QStringLiteral("STATUS:CANCELLED")));
    const QStringList cancelled = component(m_rows[7].id);
    QCOMPARE(cancelled.first(), QStringLiteral("BEGIN:VEVENT"));
    QVERIFY(cancelled.contains(QStringLiteral("STATUS:CANCELLED")));
    // Start equals end here, so no DTEND is written.
    QVERIFY(!cancelled.join(QString()).contains(QLatin1String("DTEND"))); // not after start
}

void TestCalendarExport::twoExportsAreEqual()
{
    const QByteArray first = exportAll();
    // Waits over a second so that any field taken from the current clock would change between
    // exports; equal bytes show none does.
    QTest::qWait(1100);
    QCOMPARE(exportAll(), first);
}

void TestCalendarExport::unwritableFolderLeavesNoFile()
{
    // A "folder" that is a plain file cannot be written, not even by root.
    QTemporaryDir dir;
    // Creates an empty file named "fil", so the export path below puts a file where a folder is
    // needed.
    QFile plain(dir.filePath(QStringLiteral("fil")));
    QVERIFY(plain.open(QIODevice::WriteOnly));
    plain.close();
    const QString file = dir.filePath(QStringLiteral("fil/HS.ics"));
    // Passes an empty calendar name, since only the failure path is checked.
    const Result r = ExportCalendarFile(*m->CalendarTable, file, QString());
    QVERIFY(!r.ok());
    // The error message must begin with the fixed prefix followed by the target path.
    QVERIFY(r.message().startsWith(QStringLiteral("Feil under oppretting av ny fil: ") + file));
    QVERIFY(!QFile::exists(file));
    // Only the placeholder file may remain, so no partial or hidden temporary file is left behind.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList {QStringLiteral("fil")});
}

QTEST_GUILESS_MAIN(TestCalendarExport)
#include "tst_calendarexport.moc"
