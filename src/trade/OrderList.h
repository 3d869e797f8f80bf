#pragma once

// The work of the order list (trade/ui/OrderList.h) that needs no window: its filters, the
// colour and bars of a row, the sort field of a column, the commands on the current order
// and the totals of the listed orders.
//
// Texts a user typed (the filter text, the department, the initials) reach the filters only
// as LIKE patterns that match them literally; the ids are numbers.

#include "platform/Result.h"

#include <QColor>
#include <QDate>
#include <QList>
#include <QRect>
#include <QString>
#include <QStringList>

class Dataset;
class TDatabaseModule;

// The entries of the list's filter box, by position.
enum OrderListFilter : int {
    OrderFilterAll = 0, // "Alle"
    OrderFilterText = 1, // "Filter ..."
    OrderFilterNotStarted = 2,
    OrderFilterInProgress = 3,
    OrderFilterPostponed = 4,
    OrderFilterWaiting = 5,
    OrderFilterDone = 6,
    OrderFilterInvoice = 7,
    OrderFilterCash = 8,
    OrderFilterOpen = 9, // "Ikke ferdig"
    OrderFilterThisCustomer = 10,
    OrderFilterMineOpen = 11, // "Mine pågående/involverte"
    OrderFilterAwaitingCheck = 12,
    OrderFilterPeriod = 13, // "Tidsperiode"
    OrderFilterCustomerList = 14, // "Kundeliste"
    OrderFilterPlanned = 15, // "Ferdig til resursplan"
    OrderFilterNotPlanned = 16, // "Ikke ferdig til resursplan"
    OrderFilterCount = 17
};
// The 17 entries of the filter box, in their order.
const QStringList &OrderListFilterNames();

// The state of the filter bar that the filters read.
struct OrderListBoxes
{
    bool mine = false; // "Mine"
    bool involved = false; // "Involvert"
    QString department; // the department box
};

// The extra condition of the boxes (OtherSearchStr) for the user id and initials: " AND
// (userid=U)", " AND (persons LIKE '%I%')" or both joined by OR, then " AND department LIKE
// '%D%'" for a department D. Empty when no box is used.
QString OrderListOtherSearchStr(const OrderListBoxes &boxes, int userId, const QString &initials);

// The filter of a position that needs nothing but the boxes and the shared values
// (ProjectFilterId, CurrentUserId, UserInitials); thisCompanyId is the company of the
// current order (position 10). Empty for "Alle" without limits, and for the positions that
// need more (1, 13 and 14, below).
QString OrderListFilterText(int position, const OrderListBoxes &boxes, int thisCompanyId = 0);
// Position 1: the typed text T in the order number or the subject.
QString OrderTextFilter(const QString &typed);
// Position 13: the period chosen (OrderDateFilter) with the project and the boxes.
QString OrderPeriodFilter(const OrderListBoxes &boxes);
// Position 14: the chosen company with the project and the boxes.
QString OrderCompanyFilter(int companyId, const OrderListBoxes &boxes);
// The menu entry "Mine involverte": the user's orders or those naming the user, any status.
QString OrderMineInvolvedFilter(const OrderListBoxes &boxes);

// The order by which a click on the title of the column showing the field sorts: the key
// behind a look-up column, else the field itself.
QString OrderListSortField(const QString &fieldName);

// The text colour of a row: usertag 0 black (grey for a finished order), 1 green, 2 blue,
// 3 red, 4 white; invalid for any other value (the grid's own colour).
QColor OrderRowTextColor(int usertag, const QString &status);

// The bars of the "Timeforbruk" cell (rectangle cell, device pixels). The cell is first
// filled white; each bar is an outline (grey) around a pale cyan trough, and over it the
// filled part in its colour. A row not in the plain selected state shows only a thin hours
// bar; the selected row shows the hours bar full height in its upper half and the time bar
// (days since the start against the days from start to delivery) in the lower half.
struct OrderBarPart
{
    QRect rect;
    QColor color;
};
struct OrderBars
{
    QList<OrderBarPart> parts; // painted in this order over the white cell
};
OrderBars OrderHoursBars(const QRect &cell, double estimatedHours, double usedHours,
                         bool plainSelected, const QDate &startDate, const QDate &deliveryDate,
                         const QDate &today);
// The colours of the bars.
QColor OrderBarGrey();
QColor OrderBarTrough(); // pale cyan (240, 255, 255)
QColor OrderBarHours(); // lime green (50, 205, 50)
QColor OrderBarOver(); // light red (240, 128, 128)
QColor OrderBarTime(); // green (0, 128, 0)

// "Endre farge": the colour of the order OrderTable stands on one step on (0 after 4),
// saved. Nothing without administer right on "orders" (answered false then).
Result StepOrderColour(TDatabaseModule &m, bool *changed = nullptr);
// "Sett status som Ferdig": the status of the current order "Ferdig", saved, the table read
// again. No delivery, no conversion.
Result SetOrderStatusDone(TDatabaseModule &m);

// The sums of TOrderStatusForm over every row OrderTable lists.
struct OrderListTotals
{
    int count = 0;
    double total = 0; // Σ ordertotal
    double profit = 0; // Σ profit
    double totalWithVat = 0; // Σ (ordertotal + orderVAT)
};
OrderListTotals SumListedOrders(TDatabaseModule &m);
// The same over every row of another head dataset (the invoice list's), summing totalField
// (the purchase list sums `ordercost`).
OrderListTotals SumListedRows(Dataset *head,
                              const QString &totalField = QStringLiteral("ordertotal"));
// "Sum <n> ordrer:".
QString OrderTotalsCaption(int count);
// The profit as a share of the total, FormatAmount(width 5, 2 decimals) and "%"; a total of
// 0 gives 0.
QString OrderProfitShareText(double profit, double total);
