/*
 * Prints three day-grid plans, for orders, for equipment and for projects with their parts, each
 * driven by option keys read for its kind ("ORP", "ARP", "PRP"). Each top-level print reads its
 * options, draws the page head and grid (which fixes PlanFirstDay and PlanDays from the margin
 * width), then reads calendar entries, purchases and order names in bulk into hashes keyed by id.
 * Only then does it walk the table, loading each row into file-scope globals that the row printers
 * and day-cell functions read. forEachDay sets the current cell's position, date and line count;
 * finishRow moves below the tallest cell. The hashes and current-row globals are cleared when a
 * print ends.
 */
#include "printing/PrintPlans.h"

#include "core/BasicRoutines.h"
#include "core/DataUnit.h"
#include "core/SettingsStore.h"
#include "platform/Dataset.h"
#include "platform/DatasetValues.h"
#include "platform/Prompt.h"
#include "platform/SqlQuery.h"
#include "platform/SqlText.h"
#include "printing/PrintEngine.h"
#include "printing/PrintLists.h"
#include "printing/PrintReads.h"
#include "printing/PrintUnit.h"

#include <QDateTime>
#include <QHash>
#include <QList>

#include <algorithm>
#include <functional>

// Falls back to today in PrintPlanGrid when invalid.
QDate PlanStartDate = QDate::currentDate();
// Set by PrintPlanGrid; every column's date is derived from it.
QDate PlanFirstDay;
int PlanLeftWidth = 80;
int PlanDayWidth = 9;
// The count of day columns that fit beside the left part; 0 until a grid is drawn.
int PlanDays = 0;
int PlanCellX = 0;
// The cell state below is rewritten by forEachDay for each day column and read by the cell
// drawers.
QDate PlanCellDate;
int PlanCellLines = 0;
int PlanRowLines = 0;
// True only while the order plan prints, so calendar labels show equipment numbers instead of
// order numbers.
bool PlanLabelMode = false;
// Left indent of note lines, in millimetres.
int PlanNoteIndent = 5;

namespace {

// Dates the rows leave empty count as day 0, as the stored forms always did: an order
// without a start date has started, a purchase without a date falls on no day of the grid.
const QDate DayZero(1899, 12, 30);

QDate dayOf(const QDate &date)
{
    // DayZero precedes every grid day, so an order without a delivery date covers no day in
    // orderCovers, and a part without an end date is outside the plan.
    return date.isValid() ? date : DayZero;
}

QDateTime momentOf(const QDateTime &moment)
{
    // An entry whose start moment is invalid falls before every day cell and is therefore drawn in
    // none.
    return moment.isValid() ? moment : QDateTime(DayZero, QTime(0, 0));
}

// A plan draws the rows of other tables beside its own (time registrations, purchases,
// orders, project parts) only for a user with the read right on them, and otherwise counts
// them among what the print left out.
bool mayRead(const char *table)
{
    return PrintMayRead(QLatin1String(table));
}

// A value a plan shows beside its own rows, from another table by a LEFT JOIN: the column
// and the join, or NULL and no join for a user who may not read that table (the plan then
// prints the rest without the value, and the table counts as left out once a row that names
// one of its rows is read: leftOutIf).
struct Joined
{
    // The table name, kept so leftOutIf can report it.
    QString table;
    // The SQL expression selected: "alias.column", or NULL without the read right.
    QString column;
    // The text appended to the FROM clause; empty without the read right.
    QString join;
    bool readable = true;
    void leftOutIf(bool named) const
    {
        if (!readable && named)
            PrintMayRead(table);
    }
};
Joined joinedIfReadable(const char *table, const char *alias, const char *column, const char *on)
{
    // Without the right the column stays as NULL rather than being dropped, so the SELECT keeps
    // its column count and the readers' fixed indexes stay aligned.
    const QString name = QLatin1String(table);
    if (!HasReadRight(name))
        return {name, QStringLiteral("NULL"), QString(), false};
    const QString a = QLatin1String(alias);
    // Example: ("orders", "o", "ordernumber", "c.orderid") gives the column o.ordernumber and the
    // join " LEFT JOIN `orders` o ON o.id=c.orderid".
    return {name, a + QLatin1Char('.') + QLatin1String(column),
            QStringLiteral(" LEFT JOIN `") + name + QStringLiteral("` ") + a +
                    QStringLiteral(" ON ") + a + QStringLiteral(".id=") + QLatin1String(on),
            true};
}

// Sunday 1 .. Saturday 7.
int dayOfWeek(const QDate &date)
{
    // QDate counts Monday 1 to Sunday 7; modulo 7 plus 1 turns Sunday 7 into 1, Monday 1 into 2
    // and Saturday 6 into 7.
    return date.dayOfWeek() % 7 + 1;
}

bool isWeekend(const QDate &date)
{
    const int d = dayOfWeek(date);
    return d == 1 || d == 7;
}

QDate dayOfColumn(int i)
{
    // Column 1 is PlanFirstDay itself; column i lies i - 1 days later.
    return PlanFirstDay.addDays(i - 1);
}

QDate planLastDay()
{
    // This is the day after the last column (column PlanDays is PlanFirstDay + PlanDays - 1), so
    // the queries and range checks reach one day beyond the drawn columns.
    return PlanFirstDay.addDays(PlanDays);
}

QString sqlDay(const QDate &date)
{
    // The form used inside quoted SQL date literals in PlanOrderCondition.
    return date.toString(QStringLiteral("yyyy.MM.dd"));
}

const QColor Navy(0, 0, 128);
const QColor Green(0, 128, 0);
const QColor Grey(128, 128, 128);

void blackOnWhite()
{
    // The resting colours: each coloured block calls this afterwards, so the next text is not
    // drawn in its fill.
    PrintSetColors(Qt::black, Qt::white, Qt::SolidPattern);
}

// The option keys of one drawing, read once as it starts: every cell of every row asks them.
struct PlanOptions
{
    // Keys are stored lower-cased and on() lower-cases its argument, so lookups ignore case; a key
    // that was never read yields false.
    QHash<QString, bool> keys;
    bool on(const QString &key) const { return keys.value(key.toLower()); }
};
PlanOptions g_options;

void readOptions(const QString &kind)
{
    // Cleared first so keys read for another plan kind never stay set.
    g_options.keys.clear();
    for (const char *suffix :
         {"_ProgressBar", "_SolidLine", "_Calendar", "_AutoCalendar", "_Persons", "_Asset", "_PO",
          "_OrderText", "_HideBlanks", "_Order", "_NonOrder", "_Collate", "_Hours", "_OrderList",
          "_MainBar", "_SystemText", "_ProjectText", "_Systems"}) {
        // The key is the plan kind followed by the suffix, such as "ORP_Calendar".
        const QString key = kind + QString::fromLatin1(suffix);
        g_options.keys.insert(key.toLower(), RegReadBool(key));
    }
}

bool option(const QString &key)
{
    return g_options.on(key);
}

// ---------------------------------------------------------------- the rows being drawn

struct PlanEntry
{
    // Entry start and end, compared against a cell's day in PrintPlanDayEntries.
    QDateTime from;
    QDateTime to;
    int orderId = 0;
    int assetId = 0;
    int systemId = 0;
    QString orderNumber;
    QString projectNumber;
    QString assetNumber;
    QString initials;
    // The sum of the entry's three hour columns, added up per cell for the hours line.
    double hours = 0;
};

struct PlanOrder
{
    // Zero when the row has no id; g_order is reset to this between rows.
    int id = 0;
    QString number;
    QString subject;
    QString company;
    QString persons;
    QString assetNumber;
    QString note;
    QDate start; // invalid when the order has none
    QDate delivery;
    int assetId = 0;
};

struct PlanPurchase
{
    QString number;
    QString subject;
    QString status;
    QDate ordered;
    QDate delivered;
};

// A project part (a row of subproject); its id doubles as the systemId in calendar keys.
struct PlanPart
{
    int id = 0;
    QString number;
    QString name;
    QString note;
    QDate start;
    QDate end;
};

// The order row being drawn; PrintPlanOrders swaps it temporarily and restores it.
PlanOrder g_order;
int g_assetId = 0;
QString g_assetNumber;
QString g_assetName;
int g_projectId = 0;
QString g_projectNumber;
QString g_projectName;
QString g_projectNote;
QDate g_projectStart;
QDate g_projectEnd;
// The project part being drawn; reset after each project's parts so a later project without parts
// keys its lookups with 0.
PlanPart printPlansG_part;
// Points into a list held by g_calendar; it is set only around the one PlanEntryLabel call and
// reset at once, so it never outlives a change to the hash.
const PlanEntry *g_entry = nullptr;
QList<PlanPurchase> g_purchases; // the purchases the next purchase block draws
int g_weekLineHeight = 0; // the week row's line height, which Monday's line reaches into

// The calendar entries of the grid's days, read once per drawing, by the order, asset or
// project (with its part) they belong to.
QHash<qint64, QList<PlanEntry>> g_calendar;
// The order plan's purchases, read once per drawing, by order.
QHash<int, QList<PlanPurchase>> g_orderPurchases;
// The customer's name and the equipment number of each listed order, read once per drawing
// (the list's look-ups hang on datasets that need not be open).
QHash<int, QPair<QString, QString>> g_orderNames;

qint64 calendarKey(int id, int systemId = 0)
{
    // The id fills the high 32 bits and systemId the low 32; the quint32 cast stops a negative
    // systemId from spilling into the id bits. Example: id 7, system 3 gives 7 << 32 | 3 =
    // 30064771075; order and equipment keys use system 0.
    return (qint64(id) << 32) | quint32(systemId);
}

QSqlDatabase printPlansConnection()
{
    // A default-constructed QSqlDatabase when no data module exists.
    return DatabaseModule ? DatabaseModule->MyConnection : QSqlDatabase();
}

QString idList(const QList<int> &ids, qsizetype from, qsizetype count)
{
    QStringList parts;
    // Takes at most count ids from index from, stopping at the list's end; example: 1200 ids and
    // from 1000 yield the last 200.
    for (qsizetype i = from; i < from + count && i < ids.size(); ++i)
        parts << QString::number(ids.at(i));
    return parts.join(QLatin1Char(','));
}

// Bounds each IN list; 1200 ids are read in three queries, from 0, 500 and 1000.
const qsizetype IdsPerQuery = 500;

// Every entry whose column (orderid, assetid or projectid) is one of the ids and that lies
// in the grid's days, with the numbers and initials the labels show.
void readCalendar(const char *column, const QList<int> &ids)
{
    // Cleared first, so a previous drawing's entries are gone even when the read right is missing.
    g_calendar.clear();
    if (!mayRead("calendar"))
        return;
    const QString keyColumn = QString::fromLatin1(column);
    // The joins are chosen once, before the batches, so every batch selects the same columns.
    const Joined order = joinedIfReadable("orders", "o", "ordernumber", "c.orderid");
    const Joined project = joinedIfReadable("project", "p", "projectnumber", "c.projectid");
    const Joined asset = joinedIfReadable("asset", "a", "assetnumber", "c.assetid");
    const Joined user = joinedIfReadable("users", "u", "initials", "c.userid");
    for (qsizetype at = 0; at < ids.size(); at += IdsPerQuery) {
        SqlQuery q(printPlansConnection());
        q.setForwardOnly(true);
        // The column order here fixes the indexes read below (0 to 13); the time filter keeps only
        // entries lying wholly between PlanFirstDay 00:00 and planLastDay 23:59:59, so planPage
        // must have run first.
        q.prepare(
                QStringLiteral("SELECT c.time_from, c.time_to, c.orderid, c.assetid, c.projectid, "
                               "c.systemid, c.hours, c.hours_50, c.hours_100, ") +
                order.column + QStringLiteral(", ") + project.column + QStringLiteral(", ") +
                asset.column + QStringLiteral(", ") + user.column + QStringLiteral(", c.userid") +
                QStringLiteral(" FROM `calendar` c") + order.join + project.join + asset.join +
                user.join + QStringLiteral(" WHERE c.") + keyColumn + QStringLiteral(" IN (") +
                idList(ids, at, IdsPerQuery) +
                QStringLiteral(") AND c.time_from>=? AND c.time_to<=? "
                               "ORDER BY c.time_from, c.id"));
        q.addBindValue(QDateTime(PlanFirstDay, QTime(0, 0)));
        q.addBindValue(QDateTime(planLastDay(), QTime(23, 59, 59)));
        // A failing batch is skipped; the other batches are still read.
        if (!q.exec())
            continue;
        while (q.next()) {
            PlanEntry e;
            e.from = q.value(0).toDateTime();
            e.to = q.value(1).toDateTime();
            e.orderId = q.value(2).toInt();
            e.assetId = q.value(3).toInt();
            const int projectId = q.value(4).toInt();
            e.systemId = q.value(5).toInt();
            e.hours = q.value(6).toDouble() + q.value(7).toDouble() + q.value(8).toDouble();
            e.orderNumber = q.value(9).toString();
            e.projectNumber = q.value(10).toString();
            e.assetNumber = q.value(11).toString();
            e.initials = q.value(12).toString();
            // Each joined table that could not be read is reported only when this entry refers to
            // one of its rows.
            order.leftOutIf(e.orderId > 0);
            project.leftOutIf(projectId > 0);
            asset.leftOutIf(e.assetId > 0);
            user.leftOutIf(q.value(13).toInt() > 0);
            // The key follows the column searched, so each plan finds its entries by its own row
            // id; project entries are split per part by their systemid.
            qint64 key = 0;
            if (keyColumn == QLatin1String("orderid"))
                key = calendarKey(e.orderId);
            else if (keyColumn == QLatin1String("assetid"))
                key = calendarKey(e.assetId);
            else
                key = calendarKey(projectId, e.systemId);
            // Entries stay in time_from order within each key, the order in which a cell stacks
            // their labels.
            g_calendar[key].append(e);
        }
    }
}

// first is the index of ordernumber: 1 after the leading orderid in readOrderPurchases, 0 in
// readPurchases; the other four follow PurchaseColumns.
PlanPurchase purchaseOf(const SqlQuery &q, int first)
{
    PlanPurchase p;
    p.number = q.value(first).toString();
    p.subject = q.value(first + 1).toString();
    p.status = q.value(first + 2).toString();
    p.ordered = q.value(first + 3).toDate();
    p.delivered = q.value(first + 4).toDate();
    return p;
}

const QString PurchaseColumns =
        QStringLiteral("ordernumber, subject, status, orderdate, deliverydate");
QString notAllReceived()
{
    // Added to the order and equipment plans' purchase reads; the project plan's read in
    // PrintPartPlanRow does not add it.
    return ExactStatusCondition(QStringLiteral("Alt mottatt"), QStringLiteral("<>"));
}

void readOrderNames(const QList<int> &ids)
{
    // Cleared first; without the read right on orders every order then shows no customer and no
    // equipment number.
    g_orderNames.clear();
    if (!mayRead("orders"))
        return;
    const Joined company = joinedIfReadable("company", "c", "companyname", "o.companyid");
    const Joined asset = joinedIfReadable("asset", "a", "assetnumber", "o.assetid");
    for (qsizetype at = 0; at < ids.size(); at += IdsPerQuery) {
        SqlQuery q(printPlansConnection());
        q.setForwardOnly(true);
        if (!q.exec(QStringLiteral("SELECT o.id, ") + company.column + QStringLiteral(", ") +
                    asset.column + QStringLiteral(", o.companyid, o.assetid FROM `orders` o") +
                    company.join + asset.join + QStringLiteral(" WHERE o.id IN (") +
                    idList(ids, at, IdsPerQuery) + QLatin1Char(')')))
            continue;
        while (q.next()) {
            // Stored as (customer name, equipment number); an order missing here reads as two
            // empty texts in loadOrderRow.
            g_orderNames.insert(q.value(0).toInt(), {q.value(1).toString(), q.value(2).toString()});
            company.leftOutIf(q.value(3).toInt() > 0);
            asset.leftOutIf(q.value(4).toInt() > 0);
        }
    }
}

void readOrderPurchases(const QList<int> &ids)
{
    // Cleared first, so an order without purchases in this read shows none.
    g_orderPurchases.clear();
    if (!mayRead("po"))
        return;
    for (qsizetype at = 0; at < ids.size(); at += IdsPerQuery) {
        SqlQuery q(printPlansConnection());
        q.setForwardOnly(true);
        if (!q.exec(QStringLiteral("SELECT orderid, ") + PurchaseColumns +
                    QStringLiteral(" FROM `po` WHERE orderid IN (") + idList(ids, at, IdsPerQuery) +
                    QStringLiteral(") AND ") + notAllReceived() + QStringLiteral(" ORDER BY id")))
            continue;
        while (q.next())
            g_orderPurchases[q.value(0).toInt()].append(purchaseOf(q, 1));
    }
}

// The purchases of the condition (ids only, built here), in the purchase list's order.
QList<PlanPurchase> readPurchases(const QString &condition)
{
    QList<PlanPurchase> out;
    if (!mayRead("po"))
        return out;
    SqlQuery q(printPlansConnection());
    q.setForwardOnly(true);
    // The condition is inserted as given, and the whole read is one query; a failed query yields
    // an empty list.
    if (!q.exec(QStringLiteral("SELECT ") + PurchaseColumns + QStringLiteral(" FROM `po` WHERE ") +
                condition + QStringLiteral(" ORDER BY id")))
        return out;
    while (q.next())
        out.append(purchaseOf(q, 0));
    return out;
}

QString printPlansRowText(Dataset *ds, const char *name)
{
    // A column the dataset lacks reads as empty text through FieldText.
    return FieldText(ds->findField(QString::fromLatin1(name)));
}

QDate rowDate(Dataset *ds, const char *name)
{
    const Field f = ds->findField(QString::fromLatin1(name));
    // Null or missing dates become an invalid QDate, which dayOf later treats as DayZero.
    return f.isValid() && !f.isNull() ? f.asDate() : QDate();
}

void loadOrderRow(Dataset *t)
{
    // Reset first, so no value of the previous row survives into this one.
    g_order = PlanOrder();
    g_order.id = FieldInteger(t->findField(QStringLiteral("id")));
    g_order.number = printPlansRowText(t, "ordernumber");
    g_order.subject = printPlansRowText(t, "subject");
    // Customer and equipment number come from the bulk read, not from the dataset's look-up
    // fields.
    const QPair<QString, QString> names = g_orderNames.value(g_order.id);
    g_order.company = names.first;
    g_order.persons = printPlansRowText(t, "persons");
    g_order.assetId = FieldInteger(t->findField(QStringLiteral("assetid")));
    g_order.assetNumber = names.second;
    g_order.note = printPlansRowText(t, "object_text");
    g_order.start = rowDate(t, "startdate");
    g_order.delivery = rowDate(t, "deliverydate");
}

QList<int> idsOf(Dataset *t)
{
    QList<int> ids;
    // The field is looked up once and reread as the cursor moves. The walk leaves the dataset at
    // its end, so callers call first() again before printing rows.
    const Field id = t->findField(QStringLiteral("id"));
    for (t->first(); !t->eof(); t->next())
        ids << FieldInteger(id);
    return ids;
}

QString printPlansDateText(const QDate &date)
{
    return date.isValid() ? DateText(date) : QString();
}

// The note split at its line breaks and wrapped at the printable width.
void printNoteLines(const QString &note)
{
    // The wrap width is the printable width less the indent and 2 mm; each wrapped line goes one
    // line down.
    for (const QString &line : WrapPrintText(note, PrintWidthMM() - PlanNoteIndent - 2)) {
        PrintTextAt(PlanNoteIndent, line);
        PrintLinesDown(1);
    }
}

bool hasNote(const QString &note)
{
    // A note of blanks only counts as none.
    return !note.trimmed().isEmpty();
}

// Fills the day cells of the current row (i from 1), each through `cell`.
template<typename Cell>
void forEachDay(Cell cell)
{
    // PlanRowLines ends as the largest line count of any cell, which finishRow uses as the row's
    // height.
    PlanRowLines = 0;
    for (int i = 1; i <= PlanDays; ++i) {
        PlanCellLines = 0;
        // Column 1 starts at 80 mm, the left part's width, and each column is 9 mm wide; the 1 mm
        // inset keeps text off the day line at 70 + 9 * i.
        PlanCellX = 71 + 9 * i;
        PlanCellDate = dayOfColumn(i);
        cell(i);
        PlanRowLines = std::max(PlanRowLines, PlanCellLines);
    }
}

// The bottom of a row whose cells reached PlanRowLines lines, its second line (and third)
// under the name beside them.
void finishRow(int savedSize, const std::function<void()> &secondLine)
{
    // The cells' bottom is found first; then the pen returns to one line below the top for the
    // second line under the row's name, and ends on whichever of the two parts reaches lower.
    // Example: cells of 4 lines and a two-line second part end after the 4 cell lines.
    const int top = PrintY;
    PrintLinesDown(PlanRowLines);
    const int bottom = PrintY;
    // The font size is reset before the second line because the cells leave it at their small
    // size.
    PrintSetFontSize(savedSize);
    blackOnWhite();
    PrintY = top;
    PrintLinesDown(1);
    if (secondLine)
        secondLine();
    PrintSetFontSize(savedSize);
    PrintY = std::max(PrintY, bottom);
}

void stackText(const QString &text)
{
    // Each text already in the cell pushes the next one a line height lower, so a cell's texts
    // stack downwards.
    PrintTextXY(PlanCellX + 1, PlanCellLines * PrintLineHeight + 3, text);
    ++PlanCellLines;
}

void planPage(const QString &title)
{
    // PrintPlanGrid sets PlanFirstDay and PlanDays, so this must run before any read or cell of
    // the plan.
    PrintPageHeader(title, true);
    PrintPlanGrid();
}

void newPlanPage(const QString &title)
{
    PrintNewPage();
    planPage(title);
}

} // namespace

QDate PlanStartFromText(const QString &text)
{
    // Blank or unparsable text gives today's date rather than an invalid date.
    if (text.trimmed().isEmpty())
        return QDate::currentDate();
    const QDate read = DatasetValues::parseTypedDate(text);
    return read.isValid() ? read : QDate::currentDate();
}

QString StripAssetPrefix(const QString &text)
{
    // Example: "+A12-P3" gives "P3"; text without a leading '+', or with '+' but no '-', stays
    // whole.
    if (!text.startsWith(QLatin1Char('+')))
        return text;
    const qsizetype dash = text.indexOf(QLatin1Char('-'));
    return dash < 0 ? text : text.mid(dash + 1);
}

// ---------------------------------------------------------------- grid

void PrintPlanDayLine(int x, int dayOfWeek)
{
    TPrintCanvas *c = PrintCanvas;
    int top = PrintY;
    int width = 1;
    // Sunday (1) gets a red double-width line, Monday (2) a black dashed one starting
    // g_weekLineHeight higher so it cuts through the week row, Saturday (7) a blue line and other
    // days a grey dashed one; each runs down to the bottom margin.
    switch (dayOfWeek) {
    case 1:
        c->penColor = QColor(255, 0, 0);
        c->penStyle = Qt::SolidLine;
        width = 2;
        break;
    case 2:
        c->penColor = Qt::black;
        c->penStyle = Qt::DashLine;
        width = 2;
        top -= g_weekLineHeight;
        break;
    case 7:
        c->penColor = QColor(0, 0, 255);
        c->penStyle = Qt::SolidLine;
        break;
    default:
        c->penColor = Grey;
        c->penStyle = Qt::DashLine;
        break;
    }
    PrintSetPenWidth(width);
    // x is in millimetres from the left margin and is converted to device units.
    const int px = PrintMarginRect.Left + PrintToDevice(x);
    c->moveTo(px, PrintToDevice(top));
    c->lineTo(px, PrintMarginRect.Bottom);
    // The pen is restored so later rectangles and text keep their usual outline.
    c->penColor = Qt::black;
    c->penStyle = Qt::SolidLine;
    PrintSetPenWidth(1);
}

void PrintPlanGrid()
{
    PlanDayWidth = 9;
    PlanLeftWidth = 80;
    // Example: 260 mm between the margins gives (260 - 80) / 9 = 20 day columns; a width under 80
    // mm gives 0, not a negative count.
    PlanDays = std::max(0, (PrintWidthMM() - PlanLeftWidth) / PlanDayWidth);
    PlanFirstDay = PlanStartDate.isValid() ? PlanStartDate : QDate::currentDate();

    // The list heads' frame down to the bottom margin and its shaded line, bold, size 8.
    PrintListHeadsStart();
    PrintTextAt(2, QStringLiteral("Nr."));
    const int savedSize = PrintGetFontSize();
    PrintSetFontSize(8);
    // Remembered at the week row's font size so Monday lines in later grids reach up into that
    // row.
    g_weekLineHeight = PrintLineHeight;
    for (int i = 1; i <= PlanDays; ++i) {
        // The week label is placed once per week, at its Thursday column (5 in the Sunday-first
        // count); its number is taken from the day after that column.
        if (dayOfWeek(dayOfColumn(i)) == 5)
            PrintTextAt(71 + 9 * i,
                        QStringLiteral("Uke ") +
                                QString::number(WeekNumber(PlanFirstDay.addDays(i))));
    }
    PrintLinesDown(1);
    PrintSetFontSize(6);
    PrintShadeLine();
    // One line more than there are columns closes the last one; the extra pass draws only the line
    // and no date.
    for (int i = 1; i <= PlanDays + 1; ++i) {
        const QDate day = dayOfColumn(i);
        const int dow = dayOfWeek(day);
        PrintPlanDayLine(70 + 9 * i, dow);
        if (i > PlanDays)
            continue;
        PrintSetTextColor(dow == 1 ? QColor(255, 0, 0) : dow == 7 ? QColor(0, 0, 255) : Qt::black);
        // Only the first five characters of the date text fit a 9 mm column.
        PrintTextAt(71 + 9 * i, DateText(day).left(5));
    }
    PrintSetBold(false);
    PrintSetFontSize(savedSize);
    blackOnWhite();
    PrintLinesDown(2);
}

// ---------------------------------------------------------------- day cells

QString PlanEntryLabel()
{
    // Two blanks stand in for a label when no entry is current.
    if (!g_entry)
        return QStringLiteral("  ");
    const PlanEntry &e = *g_entry;
    QString label;
    // In label mode an entry without equipment gets an empty label; otherwise the order number
    // wins, then "P" with the project number, then the user's initials. Blanks pad the label on
    // its green fill.
    if (PlanLabelMode) {
        if (e.assetId > 0)
            label = StripAssetPrefix(e.assetNumber);
    } else if (!e.orderNumber.isEmpty()) {
        label = e.orderNumber;
    } else if (!e.projectNumber.isEmpty()) {
        label = QStringLiteral("P") + e.projectNumber;
    } else {
        label = e.initials;
    }
    return QLatin1Char(' ') + label + QLatin1Char(' ');
}

void PrintPlanDayEntries(const QString &kind)
{
    qint64 key = 0;
    // An unknown kind draws nothing; the project key uses the current part's id, matching the key
    // readCalendar builds from systemid.
    if (kind == QLatin1String("ARP"))
        key = calendarKey(g_assetId);
    else if (kind == QLatin1String("ORP"))
        key = calendarKey(g_order.id);
    else if (kind == QLatin1String("PRP"))
        key = calendarKey(g_projectId, printPlansG_part.id);
    else
        return;
    const auto found = g_calendar.constFind(key);
    if (found == g_calendar.constEnd())
        return;
    const QDateTime dayStart(PlanCellDate, QTime(0, 0));
    const QDateTime dayEnd(PlanCellDate, QTime(23, 59, 59));
    QList<const PlanEntry *> cell;
    for (const PlanEntry &e : *found) {
        // Only entries lying wholly within the cell's day are drawn in it.
        if (momentOf(e.from) >= dayStart && momentOf(e.to) <= dayEnd)
            cell << &e;
    }
    if (cell.isEmpty())
        return;
    if (kind == QLatin1String("ARP")) {
        // In the equipment plan the first entry decides for the whole cell: a cell whose first
        // entry belongs to an order shows only with ARP_Order, otherwise only with ARP_NonOrder.
        const bool inOrder = cell.first()->orderId > 0;
        if (!(inOrder ? option(QStringLiteral("ARP_Order"))
                      : option(QStringLiteral("ARP_NonOrder"))))
            return;
    }
    const bool collate = option(kind + QStringLiteral("_Collate"));
    const bool persons = option(kind + QStringLiteral("_Persons"));
    double hours = 0;
    for (const PlanEntry *e : std::as_const(cell)) {
        g_entry = e;
        PrintSetColors(Qt::white, Green, Qt::SolidPattern);
        stackText(PlanEntryLabel());
        g_entry = nullptr;
        // With collating on, the cell shows just its first entry's label: no initials and no hours
        // line. Example: three entries yield one label.
        if (collate) {
            blackOnWhite();
            return;
        }
        if (persons) {
            blackOnWhite();
            stackText(e->initials);
        }
        hours += e->hours;
    }
    blackOnWhite();
    // Example: entries of 7.5 and 2 hours add a line "9.5 t"; with no hours no line is added.
    if (option(kind + QStringLiteral("_Hours")) && hours > 0)
        stackText(QString::number(hours, 'f', 1) + QStringLiteral(" t"));
}

// ---------------------------------------------------------------- orders and purchases

QString PlanOrderCondition(const QString &kind)
{
    // Keeps orders overlapping the grid: starting no later than planLastDay and delivered no
    // earlier than PlanFirstDay. The order plan gets an empty condition, which makes
    // readPlanOrders read nothing.
    const QString dates = QStringLiteral(" AND startdate<='") + sqlDay(planLastDay()) +
            QStringLiteral("' AND deliverydate>='") + sqlDay(PlanFirstDay) + QLatin1Char('\'');
    if (kind == QLatin1String("ARP"))
        return QStringLiteral("assetid=") + QString::number(g_assetId) + dates;
    if (kind == QLatin1String("PRP"))
        return QStringLiteral("projectid=") + QString::number(g_projectId) +
                QStringLiteral(" AND systemid=") + QString::number(printPlansG_part.id) + dates;
    return QString();
}

namespace {

QList<PlanOrder> readPlanOrders(const QString &kind)
{
    QList<PlanOrder> out;
    const QString condition = PlanOrderCondition(kind);
    // Without a condition or without the read right no query runs.
    if (condition.isEmpty() || !mayRead("orders"))
        return out;
    SqlQuery q(printPlansConnection());
    q.setForwardOnly(true);
    if (!q.exec(QStringLiteral("SELECT id, ordernumber, subject, startdate, deliverydate FROM "
                               "`orders` WHERE ") +
                condition + QStringLiteral(" ORDER BY id")))
        return out;
    while (q.next()) {
        PlanOrder o;
        o.id = q.value(0).toInt();
        o.number = q.value(1).toString();
        o.subject = q.value(2).toString();
        o.start = q.value(3).toDate();
        o.delivery = q.value(4).toDate();
        out << o;
    }
    return out;
}

bool orderCovers(const PlanOrder &o, const QDate &day)
{
    // A missing start counts as DayZero, so the order covers every day up to its delivery.
    return day >= dayOf(o.start) && day <= dayOf(o.delivery);
}

} // namespace

void PrintPlanOrderBars()
{
    for (int i = 1; i <= PlanDays; ++i) {
        const QDate day = dayOfColumn(i);
        // Weekend days stay empty even inside the order's span.
        if (!orderCovers(g_order, day) || isWeekend(day))
            continue;
        // Blue marks an order with a start date; red marks one whose start is missing and
        // therefore runs from the first column.
        PrintSetColors(Qt::black, g_order.start.isValid() ? QColor(0, 0, 255) : QColor(255, 0, 0),
                       Qt::DiagCrossPattern);
        PrintRectangle(72 + 9 * i, 0, 78 + 9 * i, 2);
    }
    blackOnWhite();
}

void PrintPlanOrders(const QString &kind)
{
    const QList<PlanOrder> orders = readPlanOrders(kind);
    if (!orders.isEmpty()) {
        // PrintPlanOrderBars reads g_order, so each listed order is swapped in and the row's own
        // order restored afterwards.
        const PlanOrder saved = g_order;
        blackOnWhite();
        PrintTextAt(2, QStringLiteral("ORDRE:"));
        PrintLinesDown(1);
        const int size = PrintGetFontSize();
        PrintSetFontSize(7);
        for (const PlanOrder &o : orders) {
            g_order = o;
            PrintTextAt(5, PrintFitText(o.number + QLatin1Char(' ') + o.subject, 73));
            PrintPlanOrderBars();
            PrintLinesDown(1);
        }
        PrintSetFontSize(size);
        g_order = saved;
    }
    // The line feed runs whether or not any orders were listed.
    PrintLinesDown(1);
}

void PrintPlanPurchases()
{
    // Without purchases neither the heading nor any space is printed.
    if (g_purchases.isEmpty())
        return;
    blackOnWhite();
    PrintLinesDown(0.75);
    PrintTextAt(2, QStringLiteral("INNKJØP:"));
    PrintLinesDown(1);
    const int size = PrintGetFontSize();
    PrintSetFontSize(7);
    const QDate first = PlanFirstDay;
    const QDate last = planLastDay();
    for (const PlanPurchase &p : std::as_const(g_purchases)) {
        const QDate ordered = dayOf(p.ordered);
        const QDate delivered = dayOf(p.delivered);
        // A purchase shows when its order day or delivery day lies in the grid, or when it was
        // ordered before the first day and delivered after it.
        const bool drawn = (ordered >= first && ordered <= last) ||
                (delivered >= first && delivered <= last) || (ordered < first && delivered > first);
        if (!drawn)
            continue;
        blackOnWhite();
        PrintTextAt(5,
                    p.number + QLatin1Char(' ') + p.subject + QStringLiteral(" [") + p.status +
                            QLatin1Char(']'));
        const int h = PrintLineHeight;
        // Without an order-day circle in the grid the dotted line starts at the grid's left edge
        // (80 mm).
        int start = 80;
        // Without a delivery circle in the grid the line runs to the right margin.
        int end = PrintWidthMM();
        for (int i = 1; i <= PlanDays; ++i) {
            if (dayOfColumn(i) == ordered) {
                blackOnWhite();
                PrintEllipse(73 + 9 * i, 0, 73 + 9 * i + h, h);
                // The line starts just right of the order-day circle, one line height wide.
                start = 73 + 9 * i + h;
            }
        }
        for (int i = 1; i <= PlanDays; ++i) {
            if (dayOfColumn(i) != delivered)
                continue;
            // The delivery circle's fill follows the status; a status not matched here stays red.
            QColor fill(255, 0, 0);
            if (p.status == QLatin1String("Ordrebekreftet"))
                fill = QColor(0, 0, 255);
            else if (p.status == QLatin1String("Bestilt"))
                fill = QColor(255, 255, 0);
            else if (p.status == QLatin1String("Ikke bestilt"))
                fill = QColor(255, 165, 0);
            else if (p.status == QLatin1String("Alt mottatt"))
                fill = Green;
            PrintSetColors(Qt::black, fill, Qt::SolidPattern);
            PrintEllipse(73 + 9 * i, 0, 73 + 9 * i + h, h);
            // The line ends at the delivery circle's left edge.
            end = 73 + 9 * i;
        }
        blackOnWhite();
        PrintCanvas->penColor = Grey;
        PrintCanvas->penStyle = Qt::DotLine;
        PrintSetPenWidth(2);
        // Drawn at half the circle's height, so it joins the two circles through their middle.
        PrintLineSegment(start, h / 2, end - start, 0);
        PrintCanvas->penColor = Qt::black;
        PrintCanvas->penStyle = Qt::SolidLine;
        PrintSetPenWidth(1);
        // One and a half lines per purchase leave room for the circles below the text line.
        PrintLinesDown(1.5);
    }
    PrintSetFontSize(size);
}

// ---------------------------------------------------------------- checks

bool OrderHasResources()
{
    // An order has resources when it names persons or equipment; the calendar choice in
    // PrintOrderPlanRow depends on this.
    return !g_order.persons.isEmpty() || g_order.assetId > 0;
}

bool OrderOutsidePlan()
{
    // A missing start counts as started long ago; a missing delivery counts as delivered before
    // the grid, so such an order is outside the plan.
    return dayOf(g_order.start) > planLastDay() || dayOf(g_order.delivery) < PlanFirstDay;
}

bool AssetPlanIsBlank()
{
    // Calendar entries in the grid make the row non-blank; otherwise, with ARP_OrderList on, the
    // orders query decides.
    if (g_calendar.contains(calendarKey(g_assetId)))
        return false;
    return !option(QStringLiteral("ARP_OrderList")) ||
            readPlanOrders(QStringLiteral("ARP")).isEmpty();
}

bool ProjectOutsidePlan()
{
    return dayOf(g_projectStart) > planLastDay() || dayOf(g_projectEnd) < PlanFirstDay;
}

bool PartInsidePlan()
{
    // Missing dates follow dayOf: no start counts as started, no end as ended before the grid.
    return dayOf(printPlansG_part.start) <= planLastDay() &&
            dayOf(printPlansG_part.end) >= PlanFirstDay;
}

// ---------------------------------------------------------------- order plan

bool PrintOrderPlanRow()
{
    // A hidden row returns true, so the list goes on without turning a page.
    if (option(QStringLiteral("ORP_HideBlanks")) && OrderOutsidePlan())
        return true;
    const int size = PrintGetFontSize();
    blackOnWhite();
    PrintSetBold(true);
    PrintTextAt(2, g_order.number);
    PrintSetBold(false);
    PrintTextAt(15, printPlansDateText(g_order.start));
    PrintTextAt(37, printPlansDateText(g_order.delivery));
    PrintSetFontSize(6);
    const bool calendar = option(QStringLiteral("ORP_Calendar"));
    const bool autoCalendar = option(QStringLiteral("ORP_AutoCalendar"));
    const bool resources = OrderHasResources();
    // Exactly one of these two is true: with the calendar off the order's own persons and
    // equipment show; with it on they show only when auto-calendar is set and the order has
    // resources, and calendar entries show otherwise.
    const bool fromCalendar = calendar && (!autoCalendar || !resources);
    const bool ownResources = !calendar || (autoCalendar && resources);
    const bool progress = option(QStringLiteral("ORP_ProgressBar"));
    const bool solid = option(QStringLiteral("ORP_SolidLine"));
    const bool persons = option(QStringLiteral("ORP_Persons")) && !g_order.persons.isEmpty();
    const bool asset = option(QStringLiteral("ORP_Asset")) && g_order.assetId > 0;
    QStringList names;
    if (persons) {
        // Persons are comma-separated; names are trimmed and blanks dropped, each stacked as its
        // own cell line.
        for (const QString &name : g_order.persons.split(QLatin1Char(',')))
            if (!name.trimmed().isEmpty())
                names << name.trimmed();
    }
    forEachDay([&](int i) {
        const QDate day = PlanCellDate;
        if (orderCovers(g_order, day) && !isWeekend(day)) {
            if (progress) {
                // Red for an order without a start, black for a solid line, blue crossed
                // otherwise.
                const QColor fill = !g_order.start.isValid() ? QColor(255, 0, 0)
                        : solid                              ? QColor(Qt::black)
                                                             : QColor(0, 0, 255);
                PrintSetColors(Qt::black, fill, solid ? Qt::SolidPattern : Qt::DiagCrossPattern);
                if (solid)
                    PrintRectangle(71 + 9 * i, 0, 80 + 9 * i, 1);
                else
                    PrintRectangle(72 + 9 * i, 0, 78 + 9 * i, 2);
                blackOnWhite();
            }
            if (ownResources) {
                for (const QString &name : std::as_const(names)) {
                    blackOnWhite();
                    stackText(name);
                }
                if (asset) {
                    PrintSetColors(QColor(255, 255, 0), Qt::black, Qt::SolidPattern);
                    stackText(QLatin1Char(' ') + StripAssetPrefix(g_order.assetNumber) +
                              QLatin1Char(' '));
                    blackOnWhite();
                }
            }
        }
        if (fromCalendar)
            PrintPlanDayEntries(QStringLiteral("ORP"));
    });
    // The second part under the order number shows the customer, then the subject on the next
    // line.
    finishRow(size, [] {
        PrintSetFontSize(8);
        PrintTextAt(1, g_order.company);
        PrintLinesDown(1);
        PrintSetFontSize(6);
        PrintTextAt(1, g_order.subject);
    });
    PrintLinesDown(1);
    if (option(QStringLiteral("ORP_PO"))) {
        // The purchases come from the bulk read; g_purchases is emptied after drawing so no later
        // block repeats them.
        g_purchases = g_orderPurchases.value(g_order.id);
        PrintPlanPurchases();
        g_purchases.clear();
    }
    if (option(QStringLiteral("ORP_OrderText")) && hasNote(g_order.note)) {
        PrintLinesDown(1);
        PrintSetFontStyle(0);
        PrintSetFontSize(6);
        printNoteLines(g_order.note);
        PrintSetFontSize(size);
    }
    // With fewer than 5 lines left the row rule is skipped and false makes PrintListRows start a
    // new page before the next row.
    if (PrintNoRoomFor(5))
        return false;
    PrintRowRule(0, 0);
    return true;
}

void PrintOrderResourcePlan()
{
    readOptions(QStringLiteral("ORP"));
    // The order plan's calendar labels show the equipment each entry uses.
    PlanLabelMode = true;
    WaitCursor wait;
    const QString title = QStringLiteral("Ordre resursplan");
    planPage(title);
    Dataset *t = DatabaseModule ? DatabaseModule->OrderTable : nullptr;
    // The guard is created after opening and restores the order table's row when the block ends.
    if (t && OpenForPrint(t) && !t->isEmpty()) {
        ListPrintRows rows(t);
        // The ids are collected before any row prints, because every bulk read below needs the
        // whole list.
        const QList<int> ids = idsOf(t);
        g_calendar.clear();
        g_orderPurchases.clear();
        // Names are read whatever the options, since every row prints its customer.
        readOrderNames(ids);
        if (option(QStringLiteral("ORP_Calendar")))
            readCalendar("orderid", ids);
        if (option(QStringLiteral("ORP_PO")))
            readOrderPurchases(ids);
        t->first();
        PrintListRows(
                t,
                [t] {
                    loadOrderRow(t);
                    return PrintOrderPlanRow();
                },
                [title] { newPlanPage(title); });
    }
    PrintLinesDown(2);
    g_calendar.clear();
    g_orderPurchases.clear();
    g_orderNames.clear();
    // Resetting the globals keeps the next plan from seeing this plan's last order.
    g_order = PlanOrder();
    PlanLabelMode = false;
}

// ---------------------------------------------------------------- equipment plan

bool PrintAssetPlanRow()
{
    // A blank equipment row is skipped without turning a page.
    if (option(QStringLiteral("ARP_HideBlanks")) && AssetPlanIsBlank())
        return true;
    const int size = PrintGetFontSize();
    blackOnWhite();
    PrintSetBold(true);
    PrintTextAt(2, g_assetNumber);
    PrintSetBold(false);
    PrintSetFontSize(6);
    forEachDay([](int) { PrintPlanDayEntries(QStringLiteral("ARP")); });
    finishRow(size, [] {
        PrintSetFontSize(8);
        PrintTextAt(1, g_assetName);
    });
    PrintLinesDown(1);
    const bool orders = option(QStringLiteral("ARP_OrderList"));
    const bool purchases = option(QStringLiteral("ARP_PO"));
    // With fewer than 6 lines left and lists to follow, the lists go to a new page and the row
    // stays where it is.
    if (PrintNoRoomFor(6) && (orders || purchases))
        newPlanPage(QStringLiteral("Utstyr resursplan"));
    if (orders)
        PrintPlanOrders(QStringLiteral("ARP"));
    if (purchases) {
        // Purchases are read per equipment row here, not in bulk, and only those not all received.
        g_purchases = readPurchases(QStringLiteral("assetid=") + QString::number(g_assetId) +
                                    QStringLiteral(" AND ") + notAllReceived());
        PrintPlanPurchases();
        g_purchases.clear();
    }
    blackOnWhite();
    // Same room rule as the order plan: false starts the next row on a new page.
    if (PrintNoRoomFor(5))
        return false;
    PrintRowRule(0, 0);
    return true;
}

void PrintAssetResourcePlan()
{
    readOptions(QStringLiteral("ARP"));
    PlanLabelMode = false;
    WaitCursor wait;
    const QString title = QStringLiteral("Utstyr resursplan");
    planPage(title);
    Dataset *t = DatabaseModule ? DatabaseModule->AssetTable : nullptr;
    if (t && OpenForPrint(t) && !t->isEmpty()) {
        ListPrintRows rows(t);
        readCalendar("assetid", idsOf(t));
        t->first();
        PrintListRows(
                t,
                [t] {
                    // The equipment globals are loaded before the row prints, since
                    // PrintAssetPlanRow and the day cells read only them.
                    g_assetId = FieldInteger(t->findField(QStringLiteral("id")));
                    g_assetNumber = printPlansRowText(t, "assetnumber");
                    g_assetName = printPlansRowText(t, "assetname");
                    return PrintAssetPlanRow();
                },
                [title] { newPlanPage(title); });
    }
    PrintLinesDown(2);
    g_calendar.clear();
    g_assetId = 0;
}

// ---------------------------------------------------------------- project plan

void PrintProjectMainBar()
{
    // The outline pen is navy so the bars' borders match their fill; only the pen colour is reset
    // afterwards.
    PrintCanvas->penColor = Navy;
    PrintSetColors(Grey, Navy, Qt::SolidPattern);
    for (int i = 1; i <= PlanDays; ++i) {
        const QDate day = dayOfColumn(i);
        // Missing dates follow dayOf: no start fills from the first column, no end fills no day.
        if (day >= dayOf(g_projectStart) && day <= dayOf(g_projectEnd))
            PrintRectangle(70 + 9 * i, 0, 79 + 9 * i, 2);
    }
    PrintCanvas->penColor = Qt::black;
}

bool PrintPartPlanRow()
{
    const int size = PrintGetFontSize();
    // The rule runs from 80 mm, under the day columns only.
    PrintRowRule(80, 0);
    blackOnWhite();
    PrintSetBold(true);
    PrintTextAt(5, printPlansG_part.number);
    PrintSetBold(false);
    // The name goes one line below the number, then the pen moves back up so the day cells start
    // level with the number.
    PrintLinesDown(1);
    PrintTextAt(7, printPlansG_part.name);
    PrintLinesUp(1);
    PrintSetFontSize(6);
    const bool progress = option(QStringLiteral("PRP_ProgressBar"));
    const bool calendar = option(QStringLiteral("PRP_Calendar"));
    forEachDay([&](int i) {
        const QDate day = PlanCellDate;
        if (progress && day >= dayOf(printPlansG_part.start) &&
            day <= dayOf(printPlansG_part.end)) {
            PrintSetColors(Qt::black, QColor(0, 0, 255), Qt::SolidPattern);
            PrintRectangle(70 + 9 * i, 0, 79 + 9 * i, 1);
            blackOnWhite();
        }
        if (calendar)
            PrintPlanDayEntries(QStringLiteral("PRP"));
    });
    // Parts have no second part; their name was printed above.
    finishRow(size, nullptr);
    PrintLinesDown(2);
    if (option(QStringLiteral("PRP_OrderList")))
        PrintPlanOrders(QStringLiteral("PRP"));
    if (option(QStringLiteral("PRP_PO"))) {
        // Unlike the other plans, this read does not leave out purchases whose status is "Alt
        // mottatt".
        g_purchases = readPurchases(QStringLiteral("projectid=") + QString::number(g_projectId) +
                                    QStringLiteral(" AND systemid=") +
                                    QString::number(printPlansG_part.id));
        PrintPlanPurchases();
        g_purchases.clear();
    }
    blackOnWhite();
    if (option(QStringLiteral("PRP_SystemText")) && hasNote(printPlansG_part.note)) {
        PrintSetFontSize(9);
        PrintLinesDown(1);
        PrintSetFontStyle(0);
        PrintSetFontSize(6);
        printNoteLines(printPlansG_part.note);
    }
    PrintLinesDown(2);
    // False when fewer than 4 lines remain; printProject then starts a new page before the next
    // part.
    return !PrintNoRoomFor(4);
}

namespace {

QList<PlanPart> printPlansReadParts(int projectId)
{
    QList<PlanPart> out;
    // Without the read right on subproject no part is listed, and the project prints without
    // parts.
    if (!mayRead("subproject"))
        return out;
    SqlQuery q(printPlansConnection());
    q.setForwardOnly(true);
    // Parts are ordered by their number, then id.
    q.prepare(QStringLiteral("SELECT id, systemnumber, systemname, startdate, enddate, "
                             "object_text FROM `subproject` WHERE project=? ORDER BY "
                             "systemnumber, id"));
    // The project id is bound, not inserted as text.
    q.addBindValue(projectId);
    if (!q.exec())
        return out;
    while (q.next()) {
        PlanPart p;
        p.id = q.value(0).toInt();
        p.number = q.value(1).toString();
        p.name = q.value(2).toString();
        p.start = q.value(3).toDate();
        p.end = q.value(4).toDate();
        p.note = q.value(5).toString();
        out << p;
    }
    return out;
}

void printProject(const QString &title)
{
    // Hidden projects use no space at all.
    if (option(QStringLiteral("PRP_HideBlanks")) && ProjectOutsidePlan())
        return;
    // A project block starts on a page with room for its head.
    if (PrintNoRoomFor(6))
        newPlanPage(title);
    PrintSetFontSize(12);
    PrintSetColors(Qt::white, Navy, Qt::SolidPattern);
    // The navy box covers the left part over the number and name lines.
    PrintRectangle(0, -2, 79, 2 * PrintLineHeight + 2);
    PrintSetBold(true);
    PrintTextAt(1, g_projectNumber);
    // The main bar is drawn on the project number's line, across the day columns.
    if (option(QStringLiteral("PRP_MainBar")))
        PrintProjectMainBar();
    // The main bar leaves its own colours, so the name line sets the white-on-navy text again.
    PrintSetColors(Qt::white, Navy, Qt::SolidPattern);
    PrintLinesDown(1);
    PrintSetFontSize(10);
    PrintTextAt(1, PrintFitText(g_projectName, 77));
    blackOnWhite();
    if (option(QStringLiteral("PRP_ProjectText")) && hasNote(g_projectNote)) {
        PrintSetFontSize(9);
        PrintLinesDown(3);
        PrintSetFontStyle(0);
        PrintSetFontSize(6);
        printNoteLines(g_projectNote);
    }
    PrintLinesDown(3);
    PrintSetFontSize(9);
    const QList<PlanPart> parts = printPlansReadParts(g_projectId);
    // Parts show only with PRP_Systems; a part outside the grid is skipped, and a part that leaves
    // too little room is followed by a new page.
    if (!parts.isEmpty() && option(QStringLiteral("PRP_Systems"))) {
        for (const PlanPart &part : parts) {
            printPlansG_part = part;
            if (!PartInsidePlan())
                continue;
            if (!PrintPartPlanRow())
                newPlanPage(title);
        }
        // Reset so no part id lingers for the next project.
        printPlansG_part = PlanPart();
    } else {
        PrintLinesDown(1);
    }
    PrintLinesDown(1);
}

} // namespace

void PrintProjectPlan()
{
    readOptions(QStringLiteral("PRP"));
    PlanLabelMode = false;
    WaitCursor wait;
    const QString title = QStringLiteral("Prosjektplan");
    planPage(title);
    Dataset *t = DatabaseModule ? DatabaseModule->ProjectTable : nullptr;
    if (t && OpenForPrint(t) && !t->isEmpty()) {
        ListPrintRows rows(t);
        // Project calendar entries are read only when they will be drawn.
        if (option(QStringLiteral("PRP_Calendar")))
            readCalendar("projectid", idsOf(t));
        // This loop does its own paging inside printProject instead of using PrintListRows.
        for (t->first(); !t->eof(); t->next()) {
            g_projectId = FieldInteger(t->findField(QStringLiteral("id")));
            g_projectNumber = printPlansRowText(t, "projectnumber");
            g_projectName = printPlansRowText(t, "projectname");
            g_projectNote = printPlansRowText(t, "object_text");
            g_projectStart = rowDate(t, "startdate");
            g_projectEnd = rowDate(t, "enddate");
            printProject(title);
        }
    }
    PrintLinesDown(2);
    g_calendar.clear();
    // The project id is reset so no later plan sees this one.
    g_projectId = 0;
}

// The tables the prints of this file are made of (what else they read, they read as the
// user may).
static const PrintLayoutTables printPlansTables[] = {
        {PrintOrderResourcePlan, {"orders"}},
        {PrintAssetResourcePlan, {"asset"}},
        {PrintProjectPlan, {"project"}},
};
