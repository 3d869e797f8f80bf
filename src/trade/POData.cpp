/*
 * Carries out the purchase-order card's status changes and builds the purchase list's filters,
 * colours and captions, all without a window. ChangePOStatus asks every question first. Then it
 * either only edits POTable's row, or it writes the head together with a stock move or the lines
 * marked delivered inside one committed write over POTable and ItemsQuery. The list filters are
 * SQL condition text: each position's own condition, then the project clause and the filter bar's
 * boxes. They read the shared ProjectFilterId and CurrentUserId.
 */
#include "trade/POData.h"

#include "core/BasicRoutines.h"
#include "core/DataUnit.h"
#include "core/DataUnitWrites.h"
#include "core/DeleteRight.h"
#include "core/LogonState.h"
#include "core/TradeKinds.h"
#include "platform/Dataset.h"
#include "platform/Prompt.h"
#include "platform/SqlQuery.h"
#include "platform/SqlText.h"
#include "trade/OrderData.h"
#include "trade/OrderList.h"

using namespace DataUnitWrites;

namespace {

// The statuses are compared exactly with the stored text, and the same texts are written back, so
// a change in spelling here changes what the list filters match.
const QString ordered = QStringLiteral("Bestilt");
const QString partly = QStringLiteral("Delvis mottatt");
const QString allReceived = QStringLiteral("Alt mottatt");
const QString paid = QStringLiteral("Betalt");

// A null pointer, a closed dataset and an empty one all count as no row, so callers return before
// touching the dataset.
bool pODataHasRow(Dataset *ds)
{
    return ds && ds->isActive() && !ds->isEmpty();
}

// Appended with no separator after each position's own condition, so that condition must be a
// complete term on its own.
QString pODataProjectAndBoxes(const POListBoxes &boxes)
{
    return ProjectFilterClause() + POListExtraCondition(boxes, CurrentUserId);
}

QString userCondition(int userId)
{
    return QStringLiteral("userid=") + QString::number(userId);
}

} // namespace

// For example, a note and an existing PDF give "+MPLT@", and neither gives "MPLT".
QString POSidePanelCode(bool hasNote, bool pdfExists)
{
    QString code = QStringLiteral("MPLT");
    if (hasNote)
        code.prepend(QLatin1Char('+'));
    if (pdfExists)
        code += QLatin1Char('@');
    return code;
}

QString POStockQuestion(const QString &productTable)
{
    // An empty name or the main "product" table gives the plain question; a table named "lager2"
    // gives "Oppdatere varelager (lager2)?".
    if (productTable.isEmpty() || productTable == QLatin1String("product"))
        return QStringLiteral("Oppdatere varelager?");
    return QStringLiteral("Oppdatere varelager (") + productTable + QStringLiteral(")?");
}

Result ChangePOStatus(TDatabaseModule &m, const QString &status)
{
    Dataset *po = m.POTable;
    if (!pODataHasRow(po))
        return Result::success();
    // Taken once, so the order-date and delivery-date comparisons and writes all use the same day.
    const QDate today = QDate::currentDate();
    const bool receipt = status == partly || status == allReceived;

    // The questions first: nothing is written until every answer is in. The stock question
    // is asked only of a user whose "Ja" may move stock; refused once otherwise.
    if (status == ordered || receipt) {
        if (const Result right = TDatabaseModule::StockChangeAllowed(); !right)
            return right;
        // The head takes the status, a receipt changes its lines and the stock moves for the
        // lines' products found in the register: all before the first question, so that no
        // answer is asked for in vain.
        if (!RouteAllowed(receipt ? QStringLiteral("po=W;items=W;product=R;")
                                  : QStringLiteral("po=W;product=R;")))
            return Result::failure(QString());
    }
    // Short-circuits: only "Bestilt" on an order whose date is not already today asks this
    // question.
    const bool orderDateToday = status == ordered &&
            po->fieldByName(QStringLiteral("orderdate")).asDate() != today &&
            Prompt::askYesNo(QStringLiteral("Skal bestillingsdato settes til i dag?"), true);
    bool moveStock = false;
    bool markDelivered = false;
    bool deliveryToday = false;
    if (status == ordered || receipt) {
        moveStock = Prompt::askYesNo(POStockQuestion(m.ProductTable->tableName()), false);
        // Only "Alt mottatt" answered Nei marks the lines delivered; "Delvis mottatt" answered Nei
        // writes nothing but the status and dates.
        if (!moveStock && status == allReceived) {
            deliveryToday = Prompt::askYesNo(
                    QStringLiteral("Skal leveringsdatoen settes til i dag?"), true);
            markDelivered = true;
        }
    }
    const QDate delivery = po->fieldByName(QStringLiteral("deliverydate")).asDate();
    // A receipt on an order without a delivery date gets today without being asked.
    if (receipt && !delivery.isValid())
        deliveryToday = true;

    const auto setFields = [&] {
        po->fieldByName(QStringLiteral("status")).setAsString(status);
        if (orderDateToday)
            po->fieldByName(QStringLiteral("orderdate")).setAsDate(today);
        // An invalid delivery date also differs from today, so it is filled; a date already today
        // is not written again.
        if (deliveryToday && delivery != today)
            po->fieldByName(QStringLiteral("deliverydate")).setAsDate(today);
    };
    // Nothing to move: the row is left in edit and unposted, for the card to save.
    if (!moveStock && !markDelivered) {
        if (!po->isEditing() && !po->edit())
            return Result::failure(QString());
        setFields();
        return Result::success();
    }
    // The status and the stock or lines it moves are stored together or not at all.
    const QString before = po->fieldByName(QStringLiteral("status")).oldValue().toString();
    // Read before the write, because posting changes the state; a row still being inserted has no
    // stored status, so the stock move is told "Ikke bestilt".
    const bool inserting = po->state() == Dataset::State::Insert;
    LostConnectionMessage lost(
            moveStock ? QStringLiteral("Varelageret ble ikke oppdatert, og bestillingen har sin "
                                       "status fra før.")
                      : QStringLiteral("Varelinjene ble ikke merket som levert, og bestillingen "
                                       "har sin status fra før."));
    Result result;
    {
        // The block ends `held` before the stored head is shown again after a failure.
        MessagesAfterWork held;
        result = runCommittedWrite(m.MyConnection, {po, m.ItemsQuery}, [&]() -> Result {
            if (!po->isEditing() && !po->edit())
                return Result::failure(QStringLiteral("Kunne ikke endre bestillingen."));
            setFields();
            // The head is posted before the stock or lines change; a failed post returns at once,
            // so nothing else is attempted.
            const Result posted = PostHeadShown(po);
            if (!posted)
                return posted;
            if (moveStock)
                return m.ApplyPOStatusToStock(status,
                                              inserting ? QStringLiteral("Ikke bestilt") : before);
            return m.MarkAllItemsDelivered();
        });
    }
    // A row that was being inserted has no stored head to show again, so only an existing order
    // gets `before` back.
    if (!result && !inserting)
        ShowStoredHead(po, before);
    return result;
}

void RevertUnpaidPOStatus(TDatabaseModule &m, const QString &before)
{
    Dataset *po = m.POTable;
    // Nothing happens unless the row is in edit and the earlier status was not itself "Betalt".
    if (!pODataHasRow(po) || !po->isEditing() || before == paid)
        return;
    Field status = po->fieldByName(QStringLiteral("status"));
    // Only a "Betalt" still in the row is replaced, so any other status chosen since stays.
    if (status.asString() == paid)
        status.setAsString(before);
}

void ApplyPOProject(TDatabaseModule &m)
{
    Dataset *po = m.POTable;
    // The address is the project's: refused before the question without the read right.
    if (!pODataHasRow(po) || !m.MayReadTable(QStringLiteral("project")) ||
        !Prompt::askYesNo(QStringLiteral("Vil du hente vareleveringsadressen fra prosjektet?"),
                          false))
        return;
    SqlQuery q(m.MyConnection);
    q.prepare(QStringLiteral("SELECT projectlocation FROM project WHERE id=?"));
    q.addBindValue(po->fieldByName(QStringLiteral("projectid")).asInteger());
    // A missing project or a failed read leaves the order untouched even after a "Ja".
    if (!q.exec() || !q.next())
        return;
    // Edit starts only after the address was read, so a failed lookup never leaves the row in
    // edit.
    if (!po->isEditing() && !po->edit())
        return;
    po->fieldByName(QStringLiteral("deliveryaddress")).setAsString(q.value(0).toString());
}

Result SetPOListStatus(TDatabaseModule &m, const QString &status)
{
    Dataset *po = m.POTable;
    if (!pODataHasRow(po))
        return Result::success();
    // Unlike ChangePOStatus, the status is posted at once, and no question is asked.
    if (!po->isEditing() && !po->edit())
        return Result::failure(QString());
    po->fieldByName(QStringLiteral("status")).setAsString(status);
    return PostHeadShown(po);
}

const QStringList &POListFilterNames()
{
    // The order must match the POListFilter positions 0 to 10; the final empty entry is
    // POFilterNone.
    static const QStringList names = {
            QStringLiteral("Alle"),
            QStringLiteral("Filter ..."),
            QStringLiteral("Ikke bestilt"),
            QStringLiteral("Ikke mottatt"),
            QStringLiteral("Levert"),
            QStringLiteral("Denne leverandøren"),
            QStringLiteral("Prisforespørsler"),
            QStringLiteral("Velg leverandør..."),
            QStringLiteral("Tidsperiode"),
            QStringLiteral("Ferdig til kontering"),
            QString(),
    };
    return names;
}

QString POListExtraCondition(const POListBoxes &boxes, int userId)
{
    QString s;
    if (boxes.mine)
        s = QStringLiteral(" AND (") + userCondition(userId) + QLatin1Char(')');
    if (!boxes.department.isEmpty())
        s += QStringLiteral(" AND department LIKE ") + SqlText::likePattern(boxes.department);
    return s;
}

QString PONotReceivedFilter()
{
    return ExactStatusIn(
            {ordered, QStringLiteral("Ordrebekreftet"), QStringLiteral("Ikke bestilt"), partly});
}

QString POListFilterText(int position, const POListBoxes &boxes, int thisCompanyId)
{
    switch (position) {
    // This position has no leading condition and ignores the department box. Project 3 with "Mine"
    // for user 7 gives "projectid=3 AND userid=7"; neither gives an empty filter.
    case POFilterAll: {
        QString filter;
        if (ProjectFilterId > 0)
            filter = QStringLiteral("projectid=") + QString::number(ProjectFilterId);
        if (boxes.mine) {
            if (!filter.isEmpty())
                filter += QStringLiteral(" AND ");
            filter += userCondition(CurrentUserId);
        }
        return filter;
    }
    case POFilterNotOrdered:
        return ExactStatusIn({QStringLiteral("Ikke bestilt")}) + pODataProjectAndBoxes(boxes);
    case POFilterNotReceived:
        return PONotReceivedFilter() + pODataProjectAndBoxes(boxes);
    case POFilterMineNotReceived:
        // The user's condition is added whether or not the "Mine" box is ticked.
        return PONotReceivedFilter() + QStringLiteral(" AND ") + userCondition(CurrentUserId) +
                pODataProjectAndBoxes(boxes);
    case POFilterReceived:
        return ExactStatusIn({allReceived}) + pODataProjectAndBoxes(boxes);
    case POFilterThisSupplier:
        return POCompanyFilter(thisCompanyId, boxes);
    case POFilterAllMine:
        return QLatin1Char('(') + userCondition(CurrentUserId) + QLatin1Char(')') +
                pODataProjectAndBoxes(boxes);
    case POFilterPriceRequests:
        return ExactStatusIn({QStringLiteral("Prisforespørsel")}) + pODataProjectAndBoxes(boxes);
    case POFilterReadyForBooking:
        return ExactStatusIn({allReceived, QStringLiteral("Faktura inn")}) +
                pODataProjectAndBoxes(boxes);
    case POFilterWithoutOrder:
        // Both 0 and NULL mean no linked order; the same holds for systemid below.
        return QStringLiteral("(orderid=0 OR orderid IS NULL)") + pODataProjectAndBoxes(boxes);
    case POFilterWithoutSystem:
        return QStringLiteral("(systemid=0 OR systemid IS NULL)") + pODataProjectAndBoxes(boxes);
    // Positions 1, 7, 8 and 10 land here, as do unknown numbers.
    default:
        return QString();
    }
}

QString POTextFilter(const QString &typed, const POListBoxes &boxes)
{
    // One pattern is used for both columns, so a typed text matches either the number or the
    // subject.
    const QString pattern = SqlText::likePattern(typed);
    return QStringLiteral("(ordernumber LIKE ") + pattern + QStringLiteral(" OR subject LIKE ") +
            pattern + QLatin1Char(')') + pODataProjectAndBoxes(boxes);
}

QString POCompanyFilter(int companyId, const POListBoxes &boxes)
{
    return QStringLiteral("(companyid=") + QString::number(companyId) + QLatin1Char(')') +
            pODataProjectAndBoxes(boxes);
}

QString POPeriodFilter(const POListBoxes &boxes)
{
    return OrderDateFilter + pODataProjectAndBoxes(boxes);
}

QString POListSortField(const QString &fieldName)
{
    // Only "OrderIDnumber" is mapped here, to orderid; every other name is lower-cased and handed
    // to the order list's mapping.
    if (fieldName == QLatin1String("OrderIDnumber"))
        return QStringLiteral("orderid");
    return OrderListSortField(fieldName.toLower());
}

QColor PORowTextColor(const QString &status)
{
    if (status == allReceived)
        return QColor(128, 128, 128);
    if (status == ordered)
        return QColor(128, 0, 0);
    return QColor();
}

QColor POCellBackground(const QString &field, const QString &status, const QDate &orderDate,
                        const QDate &deliveryDate, const QDate &today)
{
    // Only a valid delivery date on an open status is coloured. A past date is coral, today is
    // yellow, and a later date falls through.
    if (field == QLatin1String("deliverydate") && deliveryDate.isValid() &&
        (status == ordered || status == QLatin1String("Ordrebekreftet") || status == partly)) {
        if (deliveryDate < today)
            return QColor(240, 128, 128);
        if (deliveryDate == today)
            return QColor(Qt::yellow);
    }
    // Sky blue, colour value 15780518 (blue 240, green 202, red 166).
    if (field == QLatin1String("orderdate") && status == QLatin1String("Ikke bestilt") &&
        orderDate.isValid() && orderDate <= today)
        return QColor(166, 202, 240);
    return QColor();
}

QString POTotalsCaption(int count)
{
    return QStringLiteral("Sum ") + QString::number(count) + QStringLiteral(" bestillinger:");
}

Result InsertNewPO(TDatabaseModule &m, const QString &filter)
{
    return InsertNewHead(m, m.POTable, filter);
}
