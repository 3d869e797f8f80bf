// Totals of offers, orders, purchase orders and invoices from their item lines, the group
// headers of a tender layout, the hours of an order, and what becomes of a document's totals
// when its lines go.

#include "core/DataUnit.h"

#include "core/AccessRights.h"
#include "core/DataUnitPrivate.h"
#include "core/DataUnitWrites.h"
#include "core/textfil.h"
#include "core/zb_basic.h"
#include "core/zb_reg.h"
#include "platform/Dataset.h"
#include "platform/Prompt.h"
#include "platform/SqlText.h"
#include "trade/TradeKinds.h"

#include <QSqlError>
#include <QSqlQuery>

#include <cmath>

using namespace DataUnitRows;
using namespace DataUnitWrites;

bool ItemsHaveDiscount = false;
bool &DocumentHasDiscount = ItemsHaveDiscount;
std::function<void()> OrderHoursChangedHook;

namespace {

// Amounts computed in floating point land a hair beside the stored one; a header is only
// written again when its price or cost really changes.
bool differs(double a, double b)
{
    return std::abs(a - b) > 1e-9;
}

// A line's sum and cost sum as the item row rules store them when it is saved; a line that a
// statement re-priced may still carry older ones.
std::pair<double, double> lineSums(Dataset &line)
{
    const double price = field(line, "price").asFloat();
    const double count = field(line, "itemcount").asFloat();
    return {(price - price / 100 * field(line, "discount").asFloat()) * count,
            field(line, "cost").asFloat() * count};
}

} // namespace

Dataset *TDatabaseModule::HeadTable(TradeKind kind) const
{
    switch (kind) {
    case TradeKind::Offer:
        return OfferTable;
    case TradeKind::Order:
        return OrderTable;
    case TradeKind::PO:
        return POTable;
    case TradeKind::Invoice:
        break;
    }
    return InvoiceTable;
}

Result TDatabaseModule::RecalcOfferTotals()
{
    return recalcDocumentTotals(TradeKind::Offer);
}

Result TDatabaseModule::RecalcOrderTotals()
{
    return recalcDocumentTotals(TradeKind::Order);
}

Result TDatabaseModule::RecalcPOTotals()
{
    return recalcDocumentTotals(TradeKind::PO);
}

Result TDatabaseModule::RecalcInvoiceTotals()
{
    if (!InvoiceTotalsMayBeStored())
        return showInvoiceLines();
    return recalcDocumentTotals(TradeKind::Invoice);
}

Result TDatabaseModule::RecalcTotals(TradeKind kind)
{
    if (kind == TradeKind::Invoice)
        return RecalcInvoiceTotals();
    return recalcDocumentTotals(kind);
}

// What the database holds decides, not the card's edit buffer: a status chosen but not saved
// yet has not sent the invoice, and another workstation may have booked it meanwhile.
bool TDatabaseModule::InvoiceTotalsMayBeStored()
{
    if (!InvoiceTable->isActive() || InvoiceTable->isEmpty() ||
        InvoiceTable->state() == Dataset::State::Insert)
        return true;
    const int id = currentId(InvoiceTable);
    if (id <= 0)
        return true;
    QSqlQuery q(MyConnection);
    q.prepare(QStringLiteral("SELECT status FROM invoice WHERE id=?"));
    q.addBindValue(id);
    if (!q.exec()) {
        LogLine(QStringLiteral("SQL ERROR: ") + q.lastQuery() + QLatin1Char(' ') +
                q.lastError().text());
        return false;
    }
    return q.next() && IsInvoiceChangeable(q.value(0).toString());
}

// A booked invoice's lines, shown as the recalculation shows them, with nothing written.
Result TDatabaseModule::showInvoiceLines()
{
    const int id = currentId(InvoiceTable);
    const QString link = TradeKindOf(TradeKind::Invoice).linkColumn;
    ItemsWhere = id > 0 ? link + QLatin1Char('=') + QString::number(id) : QStringLiteral("id<1");
    ItemsOwnOnly = false;
    ReopenItemsQuery();
    if (!ItemsQuery->isActive())
        return Result::success();
    const int tag = field(*InvoiceTable, "object_tag").asInteger();
    double discount = 0;
    {
        ControlsOff quiet(ItemsQuery);
        ItemsQuery->first();
        while (!ItemsQuery->eof()) {
            if (tag == 0 || IsTenderHeaderLine(tag))
                discount += field(*ItemsQuery, "discount").asFloat();
            ItemsQuery->next();
        }
        ItemsQuery->first();
    }
    ItemsHaveDiscount = discount > 0;
    return Result::success();
}

bool TDatabaseModule::IsOrderClosed()
{
    if (!OrderTable->isActive() || OrderTable->isEmpty())
        return false;
    return IsClosedOrderStatus(field(*OrderTable, "status").asString());
}

bool TDatabaseModule::IsTenderHeaderLine(int tag)
{
    if (tag != 1 || !ItemsQuery->isActive() || ItemsQuery->isEmpty())
        return false;
    const QString code = field(*ItemsQuery, "productcode").asString();
    const QString group = field(*ItemsQuery, "customerorder").asString();
    return (code.isEmpty() && !group.isEmpty()) || code == group;
}

Result TDatabaseModule::recalcDocumentTotals(TradeKind kind)
{
    Dataset *head = HeadTable(kind);
    const TradeKindInfo &info = TradeKindOf(kind);
    if (kind == TradeKind::Invoice && (!head->isActive() || head->isEmpty()))
        return Result::success();
    // A head not saved yet (or none) has no lines. A link condition without an id would
    // select, stamp and sum every line of every document.
    const int headId = currentId(head);
    const bool headHasRow = headId > 0 && head->state() != Dataset::State::Insert;
    ItemsWhere = headHasRow ? info.linkColumn + QLatin1Char('=') + QString::number(headId)
                            : QStringLiteral("id<1");
    // The totals are those of every line of the document, not only the user's own.
    ItemsOwnOnly = false;
    ReopenItemsQuery();
    if (kind == TradeKind::Order && IsOrderClosed())
        return Result::success();
    // No lines: the stored totals stay (the routines that remove every line of a document
    // clear them themselves).
    if (!ItemsQuery->isActive() || ItemsQuery->isReadOnly() ||
        !HasWriteRight(QStringLiteral("items")) || ItemsQuery->isEmpty() || !headHasRow)
        return Result::success();

    QVariant currentLine;
    bool hoursSummed = false;
    const Result result = runWrite(MyConnection, {ItemsQuery, head}, [&]() -> Result {
        const int tag = field(*head, "object_tag").asInteger();
        if (tag == 1) {
            const Result r = recalcTenderHeadersStep();
            if (!r)
                return r;
        }
        currentLine = ItemsQuery->bookmark();
        ControlsOff quiet(ItemsQuery);
        const int projectId = field(*head, "projectid").asInteger();
        const int systemId = field(*head, "systemid").asInteger();
        const int assetId = field(*head, "assetid").asInteger();
        const int jobId = field(*head, "jobid").asInteger();
        const int companyId = field(*head, "companyid").asInteger();
        const bool vatOnCost = kind == TradeKind::PO;
        double total = 0, cost = 0, vat = 0, weight = 0, discount = 0;
        ItemsQuery->first();
        while (!ItemsQuery->eof()) {
            const bool counted = tag == 0 || IsTenderHeaderLine(tag);
            if (!ItemsQuery->edit())
                return failedStep(QStringLiteral("Kan ikke oppdatere varelinjene."));
            field(*ItemsQuery, "projectid").setAsInteger(projectId);
            field(*ItemsQuery, "subprojectid").setAsInteger(systemId);
            field(*ItemsQuery, "assetid").setAsInteger(assetId);
            field(*ItemsQuery, "jobid").setAsInteger(jobId);
            field(*ItemsQuery, "customerid").setAsInteger(companyId);
            const Result posted = ItemsQuery->post();
            if (!posted)
                return posted;
            // Summed after the post, whose row rules bring the line's sums up to date (a line
            // re-priced by a statement still carries its old sums until then).
            if (counted) {
                const double sum = field(*ItemsQuery, "sum").asFloat();
                const double sumCost = field(*ItemsQuery, "sumcost").asFloat();
                total += sum;
                cost += sumCost;
                vat += (vatOnCost ? sumCost : sum) *
                        VatPercent(field(*ItemsQuery, "VATcode").asInteger()) / 100;
                weight += field(*ItemsQuery, "weight").asFloat() *
                        field(*ItemsQuery, "itemcount").asFloat();
                discount += field(*ItemsQuery, "discount").asFloat();
            }
            ItemsQuery->next();
        }
        ItemsHaveDiscount = discount > 0;
        if (!head->canModify())
            return Result::success();
        if (!head->edit())
            return failedStep(QStringLiteral("Kan ikke oppdatere summene i dokumentet."));
        field(*head, "ordercost").setAsFloat(cost);
        field(*head, "ordertotal").setAsFloat(total);
        field(*head, "weight").setAsFloat(weight);
        if (field(*head, "pricelock").asInteger() == 1) {
            const double locked = field(*head, "lockedprice").asFloat();
            field(*head, "profit").setAsFloat(locked - cost);
            field(*head, "orderVAT")
                    .setAsFloat(locked * VatPercent(field(*head, "vatcode").asInteger()) / 100);
        } else {
            field(*head, "profit").setAsFloat(total - cost);
            field(*head, "orderVAT").setAsFloat(vat);
        }
        if (kind == TradeKind::Order && RegReadBool(QStringLiteral("SumHourInOrder"))) {
            const Result r = sumOrderHours(*head);
            if (!r)
                return r;
            hoursSummed = true;
        }
        return head->post();
    });
    if (result && currentLine.isValid())
        ItemsQuery->gotoBookmark(currentLine);
    if (result && hoursSummed && OrderHoursChangedHook)
        OrderHoursChangedHook();
    return result;
}

// The hours registered on the order itself (its own id, never the empty id 0) go into its
// discount column. The entries' project and project part are put right with one statement:
// saving them through the calendar's rules would split their hours anew.
Result TDatabaseModule::sumOrderHours(Dataset &order)
{
    const int orderId = field(order, "id").asInteger();
    if (orderId <= 0)
        return Result::success();
    if (RegReadBool(QStringLiteral("CheckHourInOrder"))) {
        const int projectId = field(order, "projectid").asInteger();
        const int systemId = field(order, "systemid").asInteger();
        if (!ExecuteSQL(QStringLiteral("UPDATE calendar SET projectid=?, systemid=? WHERE "
                                       "orderid=? AND (IFNULL(projectid,0)<>? OR "
                                       "IFNULL(systemid,0)<>?)"),
                        {projectId, systemId, orderId, projectId, systemId}))
            return Result::failure(
                    QStringLiteral("Kunne ikke rette prosjektet på timene i ordren."));
    }
    QSqlQuery q(MyConnection);
    q.prepare(QStringLiteral("SELECT SUM(IFNULL(hours,0)+IFNULL(hours_50,0)+IFNULL(hours_100,0)) "
                             "FROM calendar WHERE orderid=?"));
    q.addBindValue(orderId);
    if (!q.exec())
        return Result::failure(QStringLiteral("Kunne ikke summere timene i ordren."),
                               q.lastError().text());
    const double hours = q.next() ? q.value(0).toDouble() : 0.0;
    field(order, "discount").setAsFloat(hours);
    return Result::success();
}

Result TDatabaseModule::RecalcTenderHeaders()
{
    return runWrite(MyConnection, {ItemsQuery}, [this] { return recalcTenderHeadersStep(); });
}

// A header receives the sums of the lines of its group that sort after it: the lines are
// walked from the last, and the sums start again where the group text changes.
Result TDatabaseModule::recalcTenderHeadersStep()
{
    WaitCursor wait(CursorShape::Hourglass);
    ItemsOrderBy = QStringLiteral("mark,customerorder,productcode");
    ItemsOwnOnly = false;
    ReopenItemsQuery();
    if (!ItemsQuery->isActive() || !ItemsQuery->canModify())
        return Result::success();
    ControlsOff quiet(ItemsQuery);
    double priceSum = 0;
    double costSum = 0;
    QString group;
    ItemsQuery->last();
    while (!ItemsQuery->bof()) {
        const double count = field(*ItemsQuery, "itemcount").asFloat();
        if (IsTenderHeaderLine(1) && count > 0) {
            double newPrice = priceSum / count;
            if (RoundPriceToKrone)
                newPrice = RoundUpToWhole(newPrice);
            const double newCost = costSum / count;
            const bool priceChanges = differs(newPrice, field(*ItemsQuery, "price").asFloat()) &&
                    field(*ItemsQuery, "rec_lock").asInteger() != 1;
            const bool costChanges = differs(newCost, field(*ItemsQuery, "cost").asFloat());
            if (priceChanges || costChanges) {
                if (!ItemsQuery->edit())
                    return failedStep(QStringLiteral("Kan ikke oppdatere varelinjene."));
                if (priceChanges)
                    field(*ItemsQuery, "price").setAsFloat(newPrice);
                if (costChanges)
                    field(*ItemsQuery, "cost").setAsFloat(newCost);
                const Result posted = ItemsQuery->post();
                if (!posted)
                    return posted;
            }
        }
        const QString lineGroup = field(*ItemsQuery, "customerorder").asString();
        const auto [sum, sumCost] = lineSums(*ItemsQuery);
        if (lineGroup != group) {
            priceSum = sum;
            costSum = sumCost;
        } else {
            priceSum += sum;
            costSum += sumCost;
        }
        group = lineGroup;
        ItemsQuery->prior();
    }
    return Result::success();
}

Result TDatabaseModule::DeleteAllItems()
{
    if (!ItemsQuery->isActive())
        return Result::success();
    FlagGuard noQuestions(ConfirmItemDelete, false);
    return runWrite(MyConnection, {ItemsQuery}, [this]() -> Result {
        ControlsOff quiet(ItemsQuery);
        ItemsQuery->first();
        while (!ItemsQuery->isEmpty()) {
            const Result r = ItemsQuery->deleteRecord();
            if (!r)
                return r;
        }
        return Result::success();
    });
}

// ---------------------------------------------------------------- emptied documents

void TDatabaseModule::installTradeRules()
{
    for (Dataset *items : {ItemsQuery, ItemsQuery2}) {
        // The row is still there when this is told, and only then.
        connect(items, &Dataset::rowAboutToBeRemoved, this, [this, items](int row) {
            m_deletedLineDocuments.clear();
            for (TradeKind kind : TradeKinds()) {
                const Field link = items->findField(TradeKindOf(kind).linkColumn);
                if (!link.isValid())
                    continue;
                const int id = items->valueAt(row, link.index()).toInt();
                if (id > 0)
                    m_deletedLineDocuments.append({kind, id});
            }
        });
        items->setHandler(Dataset::AfterDelete,
                          [this](Dataset &) { clearTotalsOfEmptiedDocuments(); });
    }
}

// A document whose last line went shows the totals of no lines: nothing, or what its fixed
// price alone gives.
void TDatabaseModule::clearTotalsOfEmptiedDocuments()
{
    const QList<std::pair<TradeKind, int>> documents = std::exchange(m_deletedLineDocuments, {});
    for (const auto &[kind, id] : documents) {
        const TradeKindInfo &info = TradeKindOf(kind);
        QSqlQuery left(MyConnection);
        left.prepare(QStringLiteral("SELECT 1 FROM items WHERE ") + info.linkColumn +
                     QStringLiteral("=? LIMIT 1"));
        left.addBindValue(id);
        if (!left.exec()) {
            LogLine(QStringLiteral("SQL ERROR: ") + left.lastQuery());
            continue;
        }
        if (left.next())
            continue;
        const QString table = SqlText::quoteIdentifier(info.headTable);
        QSqlQuery headRow(MyConnection);
        headRow.prepare(QStringLiteral("SELECT pricelock, lockedprice, vatcode FROM ") + table +
                        QStringLiteral(" WHERE id=?"));
        headRow.addBindValue(id);
        if (!headRow.exec() || !headRow.next())
            continue;
        double profit = 0;
        double vat = 0;
        if (headRow.value(0).toInt() == 1) {
            profit = headRow.value(1).toDouble();
            vat = profit * VatPercent(headRow.value(2).toInt()) / 100;
        }
        if (!ExecuteSQL(QStringLiteral("UPDATE ") + table +
                                QStringLiteral(" SET ordertotal=0, ordercost=0, weight=0, "
                                               "profit=?, orderVAT=? WHERE id=?"),
                        {profit, vat, id}))
            continue;
        Dataset *head = HeadTable(kind);
        if (currentId(head) != id)
            continue;
        if (head->isEditing()) {
            field(*head, "ordertotal").setAsFloat(0);
            field(*head, "ordercost").setAsFloat(0);
            field(*head, "weight").setAsFloat(0);
            field(*head, "profit").setAsFloat(profit);
            field(*head, "orderVAT").setAsFloat(vat);
        } else {
            head->refresh();
        }
    }
}
