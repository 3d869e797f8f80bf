#pragma once

// The work of the purchase-order card and the purchase list (trade/ui/POData.h, POList.h)
// that needs no window: the status steps with their questions, the side panel's code, the
// list's filters, colours and totals caption, the list's own status entries and the new
// purchase order of "Ny".
//
// Texts a user typed (the search, the department) reach the filters only as LIKE patterns
// that match them literally; the ids are numbers.

#include "platform/Result.h"

#include <QColor>
#include <QDate>
#include <QString>
#include <QStringList>

class TDatabaseModule;

// The code of the card's side panel: "MPLT", "+" in front when the order has a note and "@"
// behind when its PDF file exists.
QString POSidePanelCode(bool hasNote, bool pdfExists);

// "Oppdatere varelager?", naming the product table when it is a stock location's.
QString POStockQuestion(const QString &productTable);

// A status chosen on the card, while POTable still holds the old one. Every question is asked
// before anything is written: "Bestilt" on an order not dated today offers today's date;
// "Bestilt", "Delvis mottatt" and "Alt mottatt" ask the stock question (default Nei) and a
// "Ja" moves the stock and stores the status in one transaction (a failure leaves the old
// status, its message shown); "Alt mottatt" answered "Nei" offers today as delivery date and
// marks every line received without moving stock; a receipt gives an empty delivery date
// today. The chosen status then goes into the row (in edit); after a stock move the row is
// saved. "Betalt" and the other statuses only go into the row: the card shows the payment.
Result ChangePOStatus(TDatabaseModule &m, const QString &status);
// After the payment window: an order whose payment was not approved there (it shows "Betalt"
// chosen, not stored) shows the status it had before that choice again.
void RevertUnpaidPOStatus(TDatabaseModule &m, const QString &before);

// "Vil du hente vareleveringsadressen fra prosjektet?" (default Nei) after a project was
// chosen: a "Ja" puts the order into edit and copies the project's `projectlocation` into its
// delivery address.
void ApplyPOProject(TDatabaseModule &m);

// The list's "Sett status" entries: the status into the current order, saved at once; no
// stock, no dates, no payment.
Result SetPOListStatus(TDatabaseModule &m, const QString &status);

// The entries of the list's filter box, by position, and the pop-up's own filters after them.
enum POListFilter : int {
    POFilterAll = 0,
    POFilterText = 1, // "Filter ..."
    POFilterNotOrdered = 2,
    POFilterNotReceived = 3,
    POFilterReceived = 4, // "Levert"
    POFilterThisSupplier = 5,
    POFilterPriceRequests = 6,
    POFilterChooseSupplier = 7, // "Velg leverandør..."
    POFilterPeriod = 8, // "Tidsperiode"
    POFilterReadyForBooking = 9, // "Ferdig til kontering"
    POFilterNone = 10, // the empty entry: no change
    POFilterMineNotReceived = 11, // pop-up "Mine ikke mottatt"
    POFilterAllMine = 12, // pop-up "Alle mine"
    POFilterWithoutOrder = 13, // pop-up "Innkjøp uten ordretilknytning"
    POFilterWithoutSystem = 14, // pop-up "Innkjøp uten systemtilknytning"
};
// The eleven entries of the filter box, in their order (the last one empty).
const QStringList &POListFilterNames();

// The state of the filter bar that the filters read.
struct POListBoxes
{
    bool mine = false; // "Mine"
    QString department; // the department box
};
// The extra condition of the boxes: " AND (userid=U)" for "Mine", then " AND department LIKE
// '%D%'" for a department D.
QString POListExtraCondition(const POListBoxes &boxes, int userId);
// The filter of a position that needs nothing but the boxes and the shared values
// (ProjectFilterId, CurrentUserId); thisCompanyId is the current order's supplier. Empty for
// the positions that need a chooser or a text (1, 7, 8) and for the empty entry.
QString POListFilterText(int position, const POListBoxes &boxes, int thisCompanyId = 0);
// The purchases not received yet ("Ikke mottatt"): ordered, confirmed, not ordered or partly
// received, the status compared exactly.
QString PONotReceivedFilter();
// The typed text in the number or the subject, with the project and the boxes.
QString POTextFilter(const QString &typed, const POListBoxes &boxes);
// A chosen supplier, with the project and the boxes.
QString POCompanyFilter(int companyId, const POListBoxes &boxes);
// The chosen period (OrderDateFilter), with the project and the boxes.
QString POPeriodFilter(const POListBoxes &boxes);

// The order by which a click on the title of the column showing the field sorts.
QString POListSortField(const QString &fieldName);

// The text colour of a row: grey for "Alt mottatt", maroon for "Bestilt", otherwise invalid.
QColor PORowTextColor(const QString &status);
// The background of a cell of the column showing the field: a late delivery coral, one due
// today yellow (orders "Bestilt", "Ordrebekreftet", "Delvis mottatt"); the date of an order
// "Ikke bestilt" dated today or earlier sky blue. Invalid for none.
QColor POCellBackground(const QString &field, const QString &status, const QDate &orderDate,
                        const QDate &deliveryDate, const QDate &today);

// "Sum <n> bestillinger:".
QString POTotalsCaption(int count);

// A new purchase order: a pending edit saved, POTable filtered as given, a row inserted (the
// data module numbers it), saved at once and put into edit.
Result InsertNewPO(TDatabaseModule &m, const QString &filter);
