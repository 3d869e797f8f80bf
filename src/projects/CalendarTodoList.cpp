#include "projects/CalendarTodoList.h"

#include "core/AccessRights.h"
#include "core/BasicRoutines.h"
#include "core/DataUnit.h"
#include "core/LogonState.h"
#include "core/SettingsStore.h"
#include "core/TradeKinds.h"
#include "platform/Dataset.h"
#include "platform/Field.h"
#include "platform/SqlText.h"
#include "printing/PrintEngine.h"
#include "trade/POData.h"

#include <QScopedValueRollback>

// Filled by PrintToDoListOnReceipt before the job and read by PrintToDoList during it.
QStringList ToDoPrintLines;

namespace {

QString userCondition(bool withPersons)
{
    // The user's own rows, or, with persons, also rows whose persons column matches the user's
    // initials through the LIKE helper.
    QString s = QStringLiteral("(userid=") + QString::number(CurrentUserId);
    if (withPersons)
        s += QStringLiteral(" OR persons LIKE ") + SqlText::likePattern(UserInitials);
    return s + QLatin1Char(')');
}

// PeriodFrom/PeriodTo as a date: the chooser writes them year.month.day.
QDate periodDate(const QString &text)
{
    // Only the first ten characters are read, so a time after the date is ignored; a text in
    // neither form gives an invalid QDate.
    QDate d = QDate::fromString(text.left(10), QStringLiteral("yyyy.MM.dd"));
    if (!d.isValid())
        d = QDate::fromString(text.left(10), QStringLiteral("yyyy-MM-dd"));
    return d;
}

// A date of our own making (never typed text) as an SQL literal.
QString dateLiteral(const QDate &d, const char *clock)
{
    // clock is joined to the date before quoting: "" for the start of a day, " 23:59:59" to take
    // in the whole day.
    return SqlText::quote(d.toString(QStringLiteral("yyyy-MM-dd")) + QLatin1String(clock));
}

// Whether the page reads a list of the table: one the user may not read is left out, without
// a statement and without a message (the page says once what it left out).
bool pageMayRead(const Dataset *ds)
{
    return HasReadRight(TDatabaseModule::TableArea(ds));
}

// The table read once with the filter and order (a null order keeps the table's): setting
// either on an open table reads it again, so a change of order closes it first. Nothing is
// read of a table the user may not read. The page's filters name the user: each is worked
// out by workOut, which the table keeps, so that a state change that puts the table's view
// back (a change of user, a restore) works it out for the user then.
void readWith(TDatabaseModule &m, Dataset *ds, const std::function<QString()> &workOut,
              const QString &order)
{
    // For a table without the read right nothing is announced, read or recorded; readLines and
    // countRows then report nothing.
    if (!pageMayRead(ds))
        return;
    // The filter is worked out once here, and that string is compared, applied and stored. The
    // announcement below comes before any close or filter change, while the card's row is still
    // current.
    const QString filter = workOut();
    // The page's rows are not a card's: a card open on the table notes its own row first.
    if (ds->isActive() &&
        (ds->filterSql() != filter || (!order.isNull() && ds->orderFields() != order)))
        AnnounceViewChange(ds);
    // Closing first lets the new order and the filter take effect in one open instead of two
    // reads.
    if (ds->isActive() && !order.isNull() && ds->orderFields() != order)
        ds->close();
    if (!order.isNull())
        ds->setOrderFields(order);
    // A closed table opens with the filter; an open table with another filter reads again when the
    // filter is set; one with the same filter is refreshed, so the page shows current rows.
    if (!ds->isActive()) {
        ds->setFilterSql(filter);
        m.TableOpen(ds, false, false);
    } else if (ds->filterSql() != filter) {
        ds->setFilterSql(filter);
    } else {
        ds->refresh();
    }
    // The generator is stored with the filter it gave, so the dataset can work the filter out
    // again later.
    ds->setWorkOut(Dataset::WorkedOut::Filter, workOut, filter);
}

// A filter that names nobody.
void readWith(TDatabaseModule &m, Dataset *ds, const QString &filter, const QString &order)
{
    // The filter is captured by value, so it stays the same whoever is logged on.
    readWith(
            m, ds, [filter] { return filter; }, order);
}

QList<ToDoLine> readLines(Dataset *ds, bool withFrom)
{
    QList<ToDoLine> lines;
    if (!ds->isActive() || !pageMayRead(ds))
        return lines;
    // Every row is fetched so that fetchedCount covers the whole result.
    ds->fetchAll();
    const int idIndex = ds->fieldByName(QStringLiteral("id")).index();
    const int subjectIndex = ds->fieldByName(QStringLiteral("subject")).index();
    const int fromIndex = ds->fieldByName(QStringLiteral("time_from")).index();
    const int toIndex = ds->fieldByName(QStringLiteral("time_to")).index();
    const int count = ds->fetchedCount();
    lines.reserve(count);
    for (int row = 0; row < count; ++row) {
        QString text = ds->valueAt(row, subjectIndex).toString();
        if (withFrom) {
            // ShortFrom: the start to the minute, "-" and the end's clock time.
            const QString from = DateTimeText(ds->valueAt(row, fromIndex).toDateTime());
            const QString to = DateTimeText(ds->valueAt(row, toIndex).toDateTime());
            text = from.left(16) + QLatin1Char('-') + to.mid(11, 5) + QStringLiteral("  ") + text;
        }
        // Each line pairs the row id with its text, so the caller can select or tick the row by
        // id.
        lines.append({ds->valueAt(row, idIndex).toInt(), text});
    }
    return lines;
}

int countRows(Dataset *ds)
{
    // recordCount only for an open table the user may read; otherwise 0, which the checks below
    // treat as nothing to show.
    return ds->isActive() && pageMayRead(ds) ? ds->recordCount() : 0;
}

} // namespace

QStringList ToDoListsLeftOut(TDatabaseModule &m)
{
    const std::pair<Dataset *, const char *> lists[] = {
            {m.CalendarTable, "Oppgaver og kalender"},
            {m.CertificateTable, "Sertifikater"},
            {m.DeviationTable, "Avvik"},
            {m.OrderTable, "Ordre"},
            {m.POTable, "Innkjøp"},
    };
    QStringList out;
    for (const auto &[ds, caption] : lists) {
        // The captions hold non-ASCII letters as UTF-8 literals, hence fromUtf8.
        if (!pageMayRead(ds))
            out << QString::fromUtf8(caption);
    }
    return out;
}

QString ToDoLeftOutLine(const QStringList &captions)
{
    // No line when every list may be read.
    if (captions.isEmpty())
        return QString();
    return QStringLiteral("Ikke vist (ingen lesetilgang): ") + captions.join(QStringLiteral(", ")) +
            QLatin1Char('.');
}

QString MyToDoString(bool showInvolved)
{
    // Open to-dos are event type 1024 below status 20, the status TickToDo sets.
    return QStringLiteral("(event_type=1024 AND status<20) AND ") + userCondition(showInvolved);
}

QString MyCalendarString(bool showInvolved)
{
    // time_to is compared with 23:59:59 of PeriodTo, so entries that end on the period's last day
    // are included.
    return QStringLiteral("(event_type<>1024 AND status<20) AND ") + userCondition(showInvolved) +
            QStringLiteral(" AND (time_from>=") + dateLiteral(periodDate(PeriodFrom), "") +
            QStringLiteral(" AND time_to<=") + dateLiteral(periodDate(PeriodTo), " 23:59:59") +
            QLatin1Char(')');
}

QString ThisToDoString(int id)
{
    // Selecting a to-do includes rows that name the user in persons; ThisCalendarString takes only
    // the user's own rows.
    return QStringLiteral("(id=") + QString::number(id) +
            QStringLiteral(" AND event_type=1024 AND status<20) AND ") + userCondition(true);
}

QString ThisCalendarString(int id)
{
    return QStringLiteral("(id=") + QString::number(id) +
            QStringLiteral(" AND event_type<>1024 AND status<20) AND ") + userCondition(false);
}

QList<ToDoLine> RefreshToDoLines(TDatabaseModule &m, bool showInvolved)
{
    Dataset *ds = m.CalendarTable;
    // Sorted by priority, then start, then creation.
    readWith(
            m, ds, [showInvolved] { return MyToDoString(showInvolved); },
            QStringLiteral("priority,time_from,created"));
    return readLines(ds, false);
}

QList<ToDoLine> RefreshCalendarLines(TDatabaseModule &m, bool showInvolved)
{
    Dataset *ds = m.CalendarTable;
    // The period is the one the lines were read for.
    readWith(
            m, ds,
            [showInvolved, from = PeriodFrom, to = PeriodTo] {
                // The globals take the captured period only while the string is built and get
                // their values back afterwards, so a later re-evaluation uses the period of this
                // read, not a newer one.
                const QScopedValueRollback chosenFrom(PeriodFrom, from);
                const QScopedValueRollback chosenTo(PeriodTo, to);
                return MyCalendarString(showInvolved);
            },
            QStringLiteral("time_from,priority,created"));
    return readLines(ds, true);
}

bool TickToDo(TDatabaseModule &m, int id)
{
    Dataset *ds = m.CalendarTable;
    // Controls stay disabled through the narrowing and the restore, so views never show the
    // one-row state.
    ds->disableControls();
    const QString saved = ds->filterSql();
    // The filter and its generator are saved so they can be put back after the one-row edit.
    const std::function<QString()> savedWorkOut = ds->workOut(Dataset::WorkedOut::Filter, saved);
    // A null order keeps the table's order; only the filter changes.
    readWith(
            m, ds, [id] { return ThisToDoString(id); }, QString());
    bool done = false;
    // The edit happens only if the to-do still exists, is open and is visible to the user under
    // ThisToDoString.
    if (ds->isActive() && !ds->isEmpty() && ds->edit()) {
        ds->fieldByName(QStringLiteral("status")).setAsInteger(20);
        done = ds->post().ok();
        // A failed post is cancelled so the table is not left in edit state.
        if (!done)
            ds->cancel();
    }
    // Setting the saved filter reads the table again under it.
    ds->setFilterSql(saved);
    if (savedWorkOut)
        ds->setWorkOut(Dataset::WorkedOut::Filter, savedWorkOut, saved);
    ds->enableControls();
    return done;
}

bool AddToDo(TDatabaseModule &m, const QString &subject)
{
    // A blank subject is refused before the table is touched.
    if (subject.trimmed().isEmpty())
        return false;
    Dataset *ds = m.CalendarTable;
    if (!ds->isActive())
        m.TableOpen(ds, false, false);
    // The calendar is left on the new to-do.
    AnnounceViewChange(ds);
    if (!ds->isActive() || !ds->insert())
        return false;
    ds->fieldByName(QStringLiteral("event_type")).setAsInteger(1024);
    ds->fieldByName(QStringLiteral("subject")).setAsString(subject);
    // On a failed post the insert is cancelled, so no pending row remains.
    if (ds->post().ok())
        return true;
    ds->cancel();
    return false;
}

void SelectToDoRow(TDatabaseModule &m, int id)
{
    // Narrows CalendarTable to the one row, so a card opened on the table shows that row.
    readWith(
            m, m.CalendarTable, [id] { return ThisToDoString(id); }, QString());
}

void SelectCalendarRow(TDatabaseModule &m, int id)
{
    readWith(
            m, m.CalendarTable, [id] { return ThisCalendarString(id); }, QString());
}

CertificateReminder CheckCertificate(TDatabaseModule &m, const QDate &today)
{
    CertificateReminder r;
    Dataset *ds = m.CertificateTable;
    // Certificates expiring before 30 days from today, those already expired included, except rows
    // with usertag 1.
    readWith(m, ds,
             QStringLiteral("date_expire<") + dateLiteral(today.addDays(30), "") +
                     QStringLiteral(" AND usertag<>1"),
             QStringLiteral("date_expire"));
    const int n = countRows(ds);
    if (n == 0)
        return r;
    r.shown = true;
    // The label comes from the last row in date_expire order; daysTo is negative for an expiry
    // already passed.
    ds->last();
    const QDate expire = ds->fieldByName(QStringLiteral("date_expire")).asDate();
    r.label = ds->fieldByName(QStringLiteral("certtype")).asString() +
            QStringLiteral(" utgår om ") + QString::number(today.daysTo(expire)) +
            QStringLiteral(" dager (") + DateText(expire) + QLatin1Char(')');
    // The plural ending "er" is added only for more than one.
    r.text = QStringLiteral("Det er ") + QString::number(n) + QStringLiteral(" sertifikat") +
            (n > 1 ? QStringLiteral("er") : QString()) +
            QStringLiteral(" som snart går ut, eller må fornyes.");
    return r;
}

DeviationReminder CheckDeviation(TDatabaseModule &m, const QDate &today)
{
    DeviationReminder r;
    Dataset *ds = m.DeviationTable;
    readWith(m, ds, QStringLiteral("status<5"), QStringLiteral("deviationdate"));
    r.count = countRows(ds);
    if (r.count == 0)
        return r;
    const int dateIndex = ds->fieldByName(QStringLiteral("deviationdate")).index();
    for (int row = 0; row < ds->fetchedCount(); ++row) {
        const QDate d = ds->valueAt(row, dateIndex).toDate();
        // Each deviation's age in days; a missing date counts as 0. The starting values of newest
        // and oldest come from DeviationReminder.
        const int days = d.isValid() ? int(d.daysTo(today)) : 0;
        r.newest = std::min(r.newest, days);
        r.oldest = std::max(r.oldest, days);
    }
    // Red marks a deviation within the last 6 days, 10 or more open, or an oldest over 60 days.
    r.newestColor = r.newest <= 6 ? QColor(Qt::red) : QColor(Qt::black);
    r.countColor = r.count >= 10 ? QColor(Qt::red) : QColor(Qt::black);
    r.oldestColor = r.oldest > 60 ? QColor(Qt::red) : QColor(Qt::black);
    r.text = QStringLiteral("Det er ") + QString::number(r.count) +
            QStringLiteral(" åpne avvik. Det er ") + QString::number(r.newest) +
            QStringLiteral(" dager siden siste registrerte avvik. Eldste åpne avvik er ") +
            QString::number(r.oldest) + QStringLiteral(" dager.");
    r.shown = true;
    return r;
}

OpenReminder CheckOrder(TDatabaseModule &m, const QDate &today)
{
    OpenReminder r;
    Dataset *ds = m.OrderTable;
    readWith(
            m, ds,
            []() -> QString {
                // The open filter of the order trade kind, limited to the user's orders and those
                // naming the user's initials.
                return QLatin1Char('(') + TradeKindOf(TradeKind::Order).openFilter +
                        QStringLiteral(") and ") + userCondition(true);
            },
            QString());
    const int n = countRows(ds);
    r.text = QStringLiteral("Du har totalt ") + QString::number(n) +
            QStringLiteral(" åpne ordrer. ");
    int a = 0, b = 0, c = 0;
    // earliest starts at today, so with no older valid date the age reported is 0.
    QDate earliest = today;
    if (n > 0) {
        const int statusIndex = ds->fieldByName(QStringLiteral("status")).index();
        const int dateIndex = ds->fieldByName(QStringLiteral("orderdate")).index();
        for (int row = 0; row < ds->fetchedCount(); ++row) {
            const QString status = ds->valueAt(row, statusIndex).toString();
            // Each comparison adds 0 or 1, counting rows per status text.
            a += status == QStringLiteral("Pågående");
            b += status == QStringLiteral("Ikke startet");
            c += status == QStringLiteral("Venter på kontroll");
            const QDate d = ds->valueAt(row, dateIndex).toDate();
            if (d.isValid() && d < earliest)
                earliest = d;
        }
    }
    if (a > 0)
        r.text += QStringLiteral(" Det er ") + QString::number(a) +
                QStringLiteral(" pågående ordrer.");
    if (b > 0)
        r.text +=
                QLatin1Char(' ') + QString::number(b) + QStringLiteral(" ordrer er ikke startet.");
    if (c > 0)
        r.text += QLatin1Char(' ') + QString::number(c) +
                QStringLiteral(" ordrer venter på kontroll.");
    r.text += QStringLiteral(" Eldste ordre er ") + QString::number(earliest.daysTo(today)) +
            QStringLiteral(" dager gammel.");
    // The text is built even with no orders, but shown stays false then.
    r.shown = n > 0;
    return r;
}

OpenReminder CheckPO(TDatabaseModule &m, const QDate &today)
{
    OpenReminder r;
    Dataset *ds = m.POTable;
    readWith(
            m, ds,
            []() -> QString {
                // Purchases are limited by userid alone, without the persons match.
                return PONotReceivedFilter() + QStringLiteral(" and userid=") +
                        QString::number(CurrentUserId);
            },
            QString());
    const int n = countRows(ds);
    r.text = QStringLiteral("Du har ") + QString::number(n) +
            QStringLiteral(" innkjøp som ikke er mottatt.");
    if (n > 0) {
        int ordered = 0;
        QDate earliest = today;
        const int statusIndex = ds->fieldByName(QStringLiteral("status")).index();
        const int dateIndex = ds->fieldByName(QStringLiteral("orderdate")).index();
        for (int row = 0; row < ds->fetchedCount(); ++row) {
            // Rows with status "Bestilt" are counted as ordered but not confirmed.
            ordered += ds->valueAt(row, statusIndex).toString() == QLatin1String("Bestilt");
            const QDate d = ds->valueAt(row, dateIndex).toDate();
            if (d.isValid() && d < earliest)
                earliest = d;
        }
        if (ordered > 0)
            r.text += QStringLiteral(" Det er ") + QString::number(ordered) +
                    QStringLiteral(" innkjøp som ikke er ordrebekreftet.");
        r.text += QStringLiteral(" Eldste innkjøp er ") + QString::number(earliest.daysTo(today)) +
                QStringLiteral(" dager gammelt.");
    }
    r.shown = n > 0;
    return r;
}

void PrintToDoList()
{
    // The print state is reset so this layout does not take over settings from an earlier job.
    PrintSetBold(false);
    PrintSetX(0);
    PrintSetY(0);
    PrintSetPenWidth(1);
    const QString font = RegReadString(QStringLiteral("Skriver_Font"));
    PrintSetFont(font, 15);
    PrintTextCentred(RegReadString(QStringLiteral("Firma_Navn")));
    PrintLinesDown(1);
    PrintSetFont(font, 8);
    PrintTextCentred(PrintLabelled(QStringLiteral(" Org.nr: "),
                                   RegReadString(QStringLiteral("Firma_OrgNr"))));
    PrintLinesDown(1);
    PrintTextCentred(RegReadString(QStringLiteral("Firma_PostNr")) + QLatin1Char(' ') +
                     RegReadString(QStringLiteral("Firma_PostSted")) +
                     PrintLabelled(QStringLiteral(" Telefon: "),
                                   RegReadString(QStringLiteral("Firma_Telefon"))));
    PrintLinesDown(2);
    PrintSetFont(font, 15);
    PrintTextCentred(QStringLiteral("Oppgaveliste for ") + UserInitials);
    PrintLinesDown(1);
    PrintSetFont(font, 8);
    // The line height is set from the current 8-point font, so the lines below use that spacing.
    PrintLineHeight = int(PrintTextHeight() / PrintScale) + 1;
    PrintLinesDown(2);
    // Auto line feed makes each PrintLine advance to a new line.
    PrintAutoLineFeed = true;
    // Reads the global set before RunPrintJob; the print engine calls this function as
    // PrintLayoutProc.
    for (const QString &line : std::as_const(ToDoPrintLines))
        PrintLine(line);
}

void PrintToDoListOnReceipt(const QStringList &lines)
{
    // An empty list prints nothing and leaves the globals untouched.
    if (lines.isEmpty())
        return;
    ToDoPrintLines = lines;
    PrintTitle = QStringLiteral("Oppgaveliste for ") + UserInitials;
    PrintLayoutProc = PrintToDoList;
    // The small printer is chosen for this job only and switched off after RunPrintJob returns.
    UseSmallPrinter = true;
    RunPrintJob();
    UseSmallPrinter = false;
}
