/*
 * Builds the SQL filter texts, row colours, hours bars, column sort keys, current-order commands
 * and totals that the order list uses. Each status or period filter is its own condition, followed
 * by ProjectFilterClause and then by the boxes' clause from OrderListOtherSearchStr, which begins
 * with " AND" whenever it is not empty. The filters read the shared ProjectFilterId,
 * CurrentUserId, UserInitials and OrderDateFilter when they are built, so those must be set first.
 * OrderHoursBars only works out rectangles and colours for a painter to draw in order. The two
 * commands edit and post OrderTable's current row, and SumListedRows reads every fetched row.
 */
#include "trade/OrderList.h"

#include "core/AccessRights.h"
#include "core/BasicRoutines.h"
#include "core/DataUnit.h"
#include "core/LogonState.h"
#include "core/TradeKinds.h"
#include "platform/Dataset.h"
#include "platform/SqlText.h"
#include "trade/ItemsMenu.h"

#include <cmath>

namespace {

// The statuses an open order does not have ("Ikke ferdig"), compared as the data module's
// open filter compares them: a status stored in other letters is no state, so the list's
// "Ikke ferdig" shows the orders the list opens on.
QString openStatuses()
{
    // Callers wrap this in parentheses before they add AND terms, so the whole open condition
    // stays one term.
    return TradeKindOf(TradeKind::Order).openFilter;
}

QString number(int value)
{
    return QString::number(value);
}

// Example: with only "Mine" checked and user 7, the boxes part is " AND (userid=7)", appended
// after the project clause.
QString orderListProjectAndBoxes(const OrderListBoxes &boxes)
{
    return ProjectFilterClause() + OrderListOtherSearchStr(boxes, CurrentUserId, UserInitials);
}

// A null, closed or empty dataset counts as having no current row, and the commands then return
// success without writing.
bool orderListHasRow(Dataset *ds)
{
    return ds && ds->isActive() && !ds->isEmpty();
}

// Delphi-style rectangles (right and bottom exclusive), as the bars are worked out.
struct Box
{
    int left, top, right, bottom;
    // QRect built from two points includes both corners, so the exclusive right and bottom lose
    // one. Example: Box{0,0,10,5} gives a rectangle 10 wide and 5 high.
    QRect rect() const { return QRect(QPoint(left, top), QPoint(right - 1, bottom - 1)); }
    void shrink(int by)
    {
        left += by;
        top += by;
        right -= by;
        bottom -= by;
    }
};

// Boxes that shrinking has made empty or inverted are dropped. Example: a 2-pixel box shrunk by 1
// has right equal to left.
void addPart(OrderBars &bars, const Box &box, const QColor &color)
{
    if (box.right > box.left && box.bottom > box.top)
        bars.parts.append({box.rect(), color});
}

// The filled part of a bar for the share pct of the trough box of width w.
void addShare(OrderBars &bars, Box box, int w, int pct, const QColor &color)
{
    // Above 100 the whole box is painted in the over colour. At exactly 100 the whole box keeps
    // the given colour. Below 100 the width is trunc(w/100*pct): w 99 and pct 50 give 49. A
    // negative pct makes right fall before left, and addPart skips it.
    const QColor fill = pct > 100 ? OrderBarOver() : color;
    if (pct < 100)
        box.right = box.left + int(std::trunc(w / 100.0 * pct));
    addPart(bars, box, fill);
}

} // namespace

const QStringList &OrderListFilterNames()
{
    static const QStringList names = {
            QStringLiteral("Alle"),
            QStringLiteral("Filter ..."),
            QStringLiteral("Ikke startet"),
            QStringLiteral("Pågående"),
            QStringLiteral("Utsatt"),
            QStringLiteral("Venter på andre"),
            QStringLiteral("Ferdig"),
            QStringLiteral("Faktura"),
            QStringLiteral("Kontant"),
            QStringLiteral("Ikke ferdig"),
            QStringLiteral("Denne kunden"),
            QStringLiteral("Mine pågående/involverte"),
            QStringLiteral("Venter på kontroll"),
            QStringLiteral("Tidsperiode"),
            QStringLiteral("Kundeliste"),
            QStringLiteral("Ferdig til resursplan"),
            QStringLiteral("Ikke ferdig til resursplan"),
    };
    return names;
}

// Example: mine and involved, user 7, department set gives " AND (userid=7 OR persons LIKE p) AND
// department LIKE d", where p and d are likePattern of the initials and the department.
QString OrderListOtherSearchStr(const OrderListBoxes &boxes, int userId, const QString &initials)
{
    const QString user = QStringLiteral("userid=") + number(userId);
    const QString persons = QStringLiteral("persons LIKE ") + SqlText::likePattern(initials);
    QString s;
    if (boxes.mine && boxes.involved)
        s = QStringLiteral(" AND (") + user + QStringLiteral(" OR ") + persons + QLatin1Char(')');
    else if (boxes.mine)
        s = QStringLiteral(" AND (") + user + QLatin1Char(')');
    else if (boxes.involved)
        s = QStringLiteral(" AND (") + persons + QLatin1Char(')');
    if (!boxes.department.isEmpty())
        s += QStringLiteral(" AND department LIKE ") + SqlText::likePattern(boxes.department);
    return s;
}

// Positions 1, 13 and 14, and any value outside the enum, fall to the default and give an empty
// text.
QString OrderListFilterText(int position, const OrderListBoxes &boxes, int thisCompanyId)
{
    switch (position) {
    // "Alle" looks only at the project id (when above 0) and "Mine". It ignores "Involvert" and
    // the department. Example: project 12, mine, user 3 gives "projectid=12 AND userid=3".
    case OrderFilterAll: {
        QString filter;
        if (ProjectFilterId > 0)
            filter = QStringLiteral("projectid=") + number(ProjectFilterId);
        if (boxes.mine) {
            if (!filter.isEmpty())
                filter += QStringLiteral(" AND ");
            filter += QStringLiteral("userid=") + number(CurrentUserId);
        }
        return filter;
    }
    case OrderFilterNotStarted:
    case OrderFilterInProgress:
    case OrderFilterPostponed:
    case OrderFilterWaiting:
    case OrderFilterDone:
    case OrderFilterInvoice:
    case OrderFilterCash:
    case OrderFilterAwaitingCheck:
        // The status text is the filter box's own entry at this position, so the enum must stay in
        // step with OrderListFilterNames. Example: position 6 gives "Ferdig".
        return ExactStatusIn({OrderListFilterNames().at(position)}) +
                orderListProjectAndBoxes(boxes);
    case OrderFilterOpen:
        return QLatin1Char('(') + openStatuses() + QLatin1Char(')') +
                orderListProjectAndBoxes(boxes);
    case OrderFilterThisCustomer:
        // The customer filter adds the project clause but ignores the boxes.
        return QStringLiteral("(companyid=") + number(thisCompanyId) + QLatin1Char(')') +
                ProjectFilterClause();
    case OrderFilterMineOpen:
        // Built from the current user and initials directly, with neither the project clause nor
        // the boxes.
        return QLatin1Char('(') + openStatuses() + QStringLiteral(") and (userid=") +
                number(CurrentUserId) + QStringLiteral(" OR persons LIKE ") +
                SqlText::likePattern(UserInitials) + QLatin1Char(')');
    case OrderFilterPlanned:
        // Dates in the form the server reads whatever its settings.
        return QLatin1Char('(') + openStatuses() +
                QStringLiteral(" AND startdate>'2013-01-01' AND deliverydate>'2013-01-01'"
                               " AND assetid>0)") +
                orderListProjectAndBoxes(boxes);
    // A line is not ready for planning if any one of the two dates or the asset is missing.
    case OrderFilterNotPlanned:
        // An empty date is stored as NULL or as the zero date.
        return QLatin1Char('(') + openStatuses() +
                QStringLiteral(" AND (startdate IS NULL OR startdate='0000-00-00'"
                               " OR deliverydate IS NULL OR deliverydate='0000-00-00'"
                               " OR assetid=0 OR assetid IS NULL))") +
                orderListProjectAndBoxes(boxes);
    default:
        return QString();
    }
}

// The typed text becomes one pattern used for both columns. The two terms are joined by OR with no
// surrounding parentheses.
QString OrderTextFilter(const QString &typed)
{
    const QString pattern = SqlText::likePattern(typed);
    return QStringLiteral("ordernumber LIKE ") + pattern + QStringLiteral(" OR subject LIKE ") +
            pattern;
}

QString OrderPeriodFilter(const OrderListBoxes &boxes)
{
    // OrderDateFilter is read as it stands when the call is made.
    return OrderDateFilter + orderListProjectAndBoxes(boxes);
}

QString OrderCompanyFilter(int companyId, const OrderListBoxes &boxes)
{
    return QStringLiteral("(companyid=") + number(companyId) + QLatin1Char(')') +
            orderListProjectAndBoxes(boxes);
}

QString OrderMineInvolvedFilter(const OrderListBoxes &boxes)
{
    // No status condition is included, so finished orders are listed too.
    return QStringLiteral("((userid=") + number(CurrentUserId) +
            QStringLiteral(") OR (persons LIKE ") + SqlText::likePattern(UserInitials) +
            QStringLiteral("))") + orderListProjectAndBoxes(boxes);
}

QString OrderListSortField(const QString &fieldName)
{
    // Look-up columns sort by their key column, so for example clicking "companyname" orders by
    // company id, not by the shown name.
    if (fieldName == QLatin1String("companyname"))
        return QStringLiteral("companyid");
    if (fieldName == QLatin1String("contact_int"))
        return QStringLiteral("userid");
    if (fieldName == QLatin1String("contact_ex"))
        return QStringLiteral("external_contact");
    if (fieldName == QLatin1String("projectnumber"))
        return QStringLiteral("projectid");
    if (fieldName == QLatin1String("systemnumber"))
        return QStringLiteral("systemid");
    return fieldName;
}

// Orders take the colours of item lines; a finished one is greyed as a greyed line is.
QColor OrderRowTextColor(int usertag, const QString &status)
{
    // Only the exact status "Ferdig" greys the row.
    return ItemLineTextColor(usertag, status == QLatin1String("Ferdig"));
}

QColor OrderBarGrey()
{
    return QColor(0x80, 0x80, 0x80);
}
QColor OrderBarTrough()
{
    return QColor(240, 255, 255);
}
QColor OrderBarHours()
{
    return QColor(50, 205, 50);
}
QColor OrderBarOver()
{
    return QColor(240, 128, 128);
}
QColor OrderBarTime()
{
    return QColor(0, 128, 0);
}

OrderBars OrderHoursBars(const QRect &cell, double estimatedHours, double usedHours,
                         bool plainSelected, const QDate &startDate, const QDate &deliveryDate,
                         const QDate &today)
{
    OrderBars bars;
    // QRect's right and bottom are inclusive, so adding 1 gives the exclusive Box form.
    Box r {cell.left(), cell.top(), cell.right() + 1, cell.bottom() + 1};
    // The white fill always comes first, so every other part is painted over it.
    addPart(bars, r, Qt::white);
    // With no estimate there is no share to divide by. Only the selected row shows an outline and
    // an empty trough.
    if (estimatedHours <= 0) {
        if (plainSelected) {
            addPart(bars, r, OrderBarGrey());
            r.shrink(1);
            addPart(bars, r, OrderBarTrough());
        }
        return bars;
    }
    // Other rows lose 6 pixels at the top and the bottom. Example: a 20-pixel-high cell leaves 8
    // for the outline, and 6 for the trough inside it.
    if (!plainSelected) {
        r.top += 6;
        r.bottom -= 6;
    }
    addPart(bars, r, OrderBarGrey());
    r.shrink(1);
    addPart(bars, r, OrderBarTrough());
    // w is one more than the trough's exclusive width. Example: trough left 1 and right 99 gives w
    // 99.
    const int w = r.right - r.left + 1;
    // The trough is kept so the time bar's lower half can be measured from it.
    const Box trough = r;
    // Example: 3 used of 8 estimated hours is 37.5, truncated to 37 percent.
    addShare(bars, r, w, int(std::trunc(usedHours / estimatedHours * 100)), OrderBarHours());

    if (!plainSelected)
        return bars;
    Box lower = trough;
    // Example: trough top 1 and bottom 19 gives a lower half from 10. The trough painted there
    // covers the hours share, which then shows only in the upper half.
    lower.top += (trough.bottom - trough.top) / 2;
    addPart(bars, lower, OrderBarTrough());
    // Without both dates there is no span to measure the time against.
    if (!startDate.isValid() || !deliveryDate.isValid())
        return bars;
    const qint64 span = startDate.daysTo(deliveryDate);
    const qint64 elapsed = startDate.daysTo(today);
    // Example: 10 days from start to delivery with 4 elapsed gives 40 percent. Past delivery the
    // share goes above 100 and fills the box in the over colour. Before the start, or with
    // delivery not after the start, no share is drawn.
    if (span > 0 && elapsed > 0)
        addShare(bars, lower, w, int(std::trunc(double(elapsed) / double(span) * 100)),
                 OrderBarTime());
    return bars;
}

Result StepOrderColour(TDatabaseModule &m, bool *changed)
{
    // *changed is reset first, so an early return reports false.
    if (changed)
        *changed = false;
    Dataset *order = m.OrderTable;
    if (!HasAdminRight(QStringLiteral("orders")) || !orderListHasRow(order))
        return Result::success();
    // An edit that cannot start gives a failure with an empty message.
    if (!order->isEditing() && !order->edit())
        return Result::failure(QString());
    Field tag = order->fieldByName(QStringLiteral("usertag"));
    const int now = tag.asInteger();
    // The colour steps 0→1→2→3→4→0. Any value above 3 returns to 0, such as 9→0.
    tag.setAsInteger(now > 3 ? 0 : now + 1);
    const Result posted = order->post();
    // *changed turns true only when the post succeeds.
    if (posted && changed)
        *changed = true;
    return posted;
}

Result SetOrderStatusDone(TDatabaseModule &m)
{
    Dataset *order = m.OrderTable;
    if (!orderListHasRow(order))
        return Result::success();
    // An edit that cannot start gives a failure with an empty message, and nothing is written.
    if (!order->isEditing() && !order->edit())
        return Result::failure(QString());
    order->fieldByName(QStringLiteral("status")).setAsString(QStringLiteral("Ferdig"));
    const Result posted = order->post();
    if (!posted)
        return posted;
    // The table is read again only after a successful post. A failed post is returned as it
    // stands.
    return order->refresh();
}

OrderListTotals SumListedOrders(TDatabaseModule &m)
{
    // Uses the default total field "ordertotal".
    return SumListedRows(m.OrderTable);
}

OrderListTotals SumListedRows(Dataset *order, const QString &totalField)
{
    OrderListTotals totals;
    if (!order || !order->isActive())
        return totals;
    // Read from the rows held, so the list and the card stay on their row.
    order->fetchAll();
    const int total = order->findField(totalField).index();
    const int profit = order->findField(QStringLiteral("profit")).index();
    const int vat = order->findField(QStringLiteral("orderVAT")).index();
    totals.count = order->fetchedCount();
    for (int row = 0; row < totals.count; ++row) {
        const double s = order->valueAt(row, total).toDouble();
        totals.total += s;
        totals.profit += order->valueAt(row, profit).toDouble();
        // Each row adds its own total plus its VAT. Example: totals 100 and 200 with VAT 25 and 50
        // give 375.
        totals.totalWithVat += s + order->valueAt(row, vat).toDouble();
    }
    return totals;
}

QString OrderTotalsCaption(int count)
{
    // Example: 3 gives "Sum 3 ordrer:".
    return QStringLiteral("Sum ") + number(count) + QStringLiteral(" ordrer:");
}

QString OrderProfitShareText(double profit, double total)
{
    // Example: profit 250 of total 1000 gives 25, formatted as FormatAmount(25, 5, 2) followed by
    // "%".
    const double share = total != 0 ? profit / total * 100 : 0;
    return FormatAmount(share, 5, 2) + QLatin1Char('%');
}
