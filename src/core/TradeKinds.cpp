/*
 * Describes the four trade kinds in one fixed table and holds their Norwegian status lists. It
 * builds the SQL for which documents may still store totals and what open orders have yet to
 * deliver, and keeps track of which trade card is open. The card routines share two pieces of
 * state: one closer slot per kind, and each kind's current id, reached through
 * TradeKindInfo::currentId. TradeCardShown closes the other three cards before setting its own id,
 * and CloseTradeCard runs the installed closer and then clears the id.
 */
#include "core/TradeKinds.h"

#include "core/RecordLookup.h"
#include "platform/Dataset.h"
#include "platform/SqlText.h"

#include <algorithm>
#include <array>
#include <iterator>

// TradeKindOf points each kind's statuses here, and IsTradeStatus matches against them exactly.
// The new-head states and open filters in TradeKindOf repeat some of these texts, so renaming an
// entry means changing those too.
const QStringList OfferStatusText = {
        QStringLiteral("Ikke utsendt"),
        QStringLiteral("Utsendt"),
        QStringLiteral("Tilsagn"),
        QStringLiteral("Avslått"),
};

const QStringList OrderStatusText = {
        QStringLiteral("Ikke startet"),
        QStringLiteral("Pågående"),
        QStringLiteral("Utsatt"),
        QStringLiteral("Venter på andre"),
        QStringLiteral("Venter på kontroll"),
        QStringLiteral("Ferdig"),
        QStringLiteral("Kontant"),
        QStringLiteral("Balanse"),
        QStringLiteral("Faktura"),
        QStringLiteral("Kreditordre"),
};

const QStringList POStatusText = {
        QStringLiteral("Ikke bestilt"),   QStringLiteral("Prisforespørsel"),
        QStringLiteral("Bestilt"),        QStringLiteral("Ordrebekreftet"),
        QStringLiteral("Delvis mottatt"), QStringLiteral("Alt mottatt"),
        QStringLiteral("Faktura inn"),    QStringLiteral("Betalt"),
        QStringLiteral("Kansellert"),
};

const QStringList InvoiceStatusText = {
        QStringLiteral("Ikke fakturert"), QStringLiteral("Fakturert"), QStringLiteral("Betalt"),
        QStringLiteral("Forfalt"),        QStringLiteral("Purring"),   QStringLiteral("Feil"),
        QStringLiteral("Kreditnota"),     QStringLiteral("Kreditert"),
};

namespace {

// One closer slot per kind, indexed by the enum value; a slot stays empty until SetTradeCardCloser
// fills it.
struct CardState
{
    std::array<std::function<void()>, 4> closers;
};

CardState &cards()
{
    static CardState s;
    return s;
}

// Both four-element arrays are indexed by this value, so the enum's values must run 0 to 3 in the
// order Offer, Order, PO, Invoice, matching the rows of TradeKindOf.
int index(TradeKind kind)
{
    return int(kind);
}

} // namespace

// Fields in TradeKindInfo order: kind, headTable, rightsArea, letter, itemsKind, linkColumn,
// newState, openFilter, statuses, currentId. Offers stay open while "Ikke utsendt" or "Utsendt";
// the other kinds stay open unless in a listed final state, and the order filter also hides
// "Kontant".
const TradeKindInfo &TradeKindOf(TradeKind kind)
{
    static const std::array<TradeKindInfo, 4> kinds = {{
            {TradeKind::Offer, QStringLiteral("offer"), QStringLiteral("offer"),
             QStringLiteral("T"), QStringLiteral("offer"), QStringLiteral("offerid"),
             QStringLiteral("Ikke utsendt"),
             ExactStatusIn({QStringLiteral("Ikke utsendt"), QStringLiteral("Utsendt")}),
             &OfferStatusText, &CurrentOfferId},
            {TradeKind::Order, QStringLiteral("orders"), QStringLiteral("orders"),
             QStringLiteral("O"), QStringLiteral("order"), QStringLiteral("orderid"),
             QStringLiteral("Ikke startet"),
             ExactStatusNotIn({QStringLiteral("Ferdig"), QStringLiteral("Faktura"),
                               QStringLiteral("Balanse"), QStringLiteral("Kontant")}),
             &OrderStatusText, &CurrentOrderId},
            {TradeKind::PO, QStringLiteral("po"), QStringLiteral("po"), QStringLiteral("B"),
             QStringLiteral("po"), QStringLiteral("poid"), QStringLiteral("Ikke bestilt"),
             ExactStatusNotIn({QStringLiteral("Alt mottatt"), QStringLiteral("Faktura inn"),
                               QStringLiteral("Betalt"), QStringLiteral("Kansellert")}),
             &POStatusText, &CurrentPOId},
            {TradeKind::Invoice, QStringLiteral("invoice"), QStringLiteral("invoice"),
             QStringLiteral("F"), QStringLiteral("invoice"), QStringLiteral("invoiceid"),
             QStringLiteral("Ikke fakturert"),
             ExactStatusNotIn({QStringLiteral("Betalt"), QStringLiteral("Kreditert"),
                               QStringLiteral("Kreditnota")}),
             &InvoiceStatusText, &CurrentInvoiceId},
    }};
    // No bounds check: kind must be one of the four enumerators.
    return kinds[std::size_t(index(kind))];
}

const QList<TradeKind> &TradeKinds()
{
    static const QList<TradeKind> all = {TradeKind::Offer, TradeKind::Order, TradeKind::PO,
                                         TradeKind::Invoice};
    return all;
}

bool IsTradeStatus(TradeKind kind, const QString &status)
{
    // Case-sensitive, so "ferdig" or "Ferdig " is not an order status.
    return TradeKindOf(kind).statuses->contains(status, Qt::CaseSensitive);
}

namespace {

// IsClosedOrderStatus and closedOrderStatusesSql both read this one list, so the C++ test and the
// SQL test agree.
const char *const closedOrderStatuses[] = {"Faktura", "Balanse", "Ferdig", "Kreditordre"};
const char *const changeableInvoiceStatus = "Ikke fakturert";

QString closedOrderStatusesSql()
{
    // Each status is quoted by SqlText::quote and the results are joined with commas, in array
    // order, for an IN list.
    QStringList quoted;
    for (const char *status : closedOrderStatuses)
        quoted << SqlText::quote(QLatin1String(status));
    return quoted.join(QLatin1Char(','));
}

} // namespace

bool IsClosedOrderStatus(const QString &status)
{
    return std::any_of(std::begin(closedOrderStatuses), std::end(closedOrderStatuses),
                       [&status](const char *closed) { return status == QLatin1String(closed); });
}

bool IsInvoiceChangeable(const QString &status)
{
    return status == QLatin1String(changeableInvoiceStatus);
}

QString TotalsStorableSql(TradeKind kind, const QString &status)
{
    // Compared as binary text, as the routines above compare.
    if (kind == TradeKind::Order)
        return QStringLiteral("BINARY IFNULL(") + status + QStringLiteral(",'') NOT IN (") +
                closedOrderStatusesSql() + QLatin1Char(')');
    if (kind == TradeKind::Invoice)
        return QStringLiteral("BINARY IFNULL(") + status + QStringLiteral(",'')=") +
                SqlText::quote(QLatin1String(changeableInvoiceStatus));
    // Offers and purchase orders can always store totals.
    return QStringLiteral("1");
}

QString UndeliveredOnOpenOrdersSql(const QString &extra)
{
    // Per line: itemcount less volume, with NULLs as 0 and a negative volume counted as 0. So
    // itemcount 10 with volume 4 gives 6, and with volume -2 gives 10. Wrapping extra in
    // parentheses keeps an OR inside it from widening past the status condition.
    return QStringLiteral("SELECT i.productcode, SUM(IFNULL(i.itemcount,0)-"
                          "GREATEST(IFNULL(i.volume,0),0)) AS quantity FROM items i "
                          "JOIN orders o ON o.id=i.orderid WHERE ") +
            TotalsStorableSql(TradeKind::Order, QStringLiteral("o.status")) +
            (extra.isEmpty() ? QString() : QStringLiteral(" AND (") + extra + QLatin1Char(')')) +
            QStringLiteral(" GROUP BY i.productcode");
}

QString RecountOnOrderSql(const QString &productTable)
{
    // The LEFT JOIN sets products with no open lines to 0. The null-safe <=> also writes rows
    // whose insale is NULL, and skips rows already equal.
    return QStringLiteral("UPDATE ") + SqlText::quoteIdentifier(productTable) +
            QStringLiteral(" p LEFT JOIN (") + UndeliveredOnOpenOrdersSql(QString()) +
            QStringLiteral(") s ON s.productcode=p.productcode SET p.insale=IFNULL(s.quantity,0) "
                           "WHERE NOT (p.insale <=> IFNULL(s.quantity,0))");
}

QString TradeDocumentTitle(TradeKind kind, const QString &number)
{
    // The order "5127" gives "O5127", and TradeDocumentPdfName gives "O5127.PDF".
    return TradeKindOf(kind).letter + number;
}

QString TradeDocumentPdfName(TradeKind kind, const QString &number)
{
    return TradeDocumentTitle(kind, number) + QStringLiteral(".PDF");
}

void SetTradeCardCloser(TradeKind kind, std::function<void()> closer)
{
    cards().closers[std::size_t(index(kind))] = std::move(closer);
}

void CloseTradeCard(TradeKind kind)
{
    // A copy: the closer may install another one while it runs.
    const std::function<void()> closer = cards().closers[std::size_t(index(kind))];
    if (closer)
        closer();
    // This runs even when no closer is installed, so the id is cleared either way.
    TradeCardClosed(kind);
}

void CloseOfferForm()
{
    CloseTradeCard(TradeKind::Offer);
}

void CloseOrderForm()
{
    CloseTradeCard(TradeKind::Order);
}

void ClosePOForm()
{
    CloseTradeCard(TradeKind::PO);
}

void CloseInvoiceForm()
{
    CloseTradeCard(TradeKind::Invoice);
}

void TradeCardShown(TradeKind kind, int headId)
{
    // Closing each other card clears its id, so only this kind's id stays set.
    for (TradeKind other : TradeKinds()) {
        if (other != kind)
            CloseTradeCard(other);
    }
    TradeCardRowChanged(kind, headId);
}

void TradeCardRowChanged(TradeKind kind, int headId)
{
    *TradeKindOf(kind).currentId = headId;
}

void TradeCardClosed(TradeKind kind)
{
    *TradeKindOf(kind).currentId = 0;
    // Only offers and orders reset DefaultVatCode, matching the kinds ApplyHeadVatCode sets it
    // for.
    if (kind == TradeKind::Offer || kind == TradeKind::Order)
        DefaultVatCode = 0;
}

void ApplyHeadVatCode(TradeKind kind)
{
    if (kind != TradeKind::Offer && kind != TradeKind::Order)
        return;
    if (!DatabaseModule)
        return;
    Dataset *head = DatabaseModule->HeadTable(kind);
    if (!head->isActive() || head->isEmpty())
        return;
    // The code is taken from whatever row the head dataset currently stands on.
    DefaultVatCode = head->fieldByName(QStringLiteral("vatcode")).asInteger();
}

bool CurrentTradeKind(TradeKind *kind)
{
    // The first nonzero id wins, in the order order, purchase order, offer, invoice. A null kind
    // pointer only asks whether any id is set.
    for (TradeKind k : {TradeKind::Order, TradeKind::PO, TradeKind::Offer, TradeKind::Invoice}) {
        if (*TradeKindOf(k).currentId != 0) {
            if (kind)
                *kind = k;
            return true;
        }
    }
    return false;
}

QString OpenDocumentNumber(TDatabaseModule &m, TradeKind kind)
{
    const TradeKindInfo &info = TradeKindOf(kind);
    const int id = *info.currentId;
    // An id of 0 or below means no card of this kind is open.
    if (id <= 0)
        return QString();
    // The shared head dataset may stand on any row a list put it on: only the card's own row
    // is taken from it.
    Dataset *head = m.HeadTable(kind);
    if (head && head->isActive() && !head->isEmpty() &&
        head->fieldByName(QStringLiteral("id")).asInteger() == id)
        return head->fieldByName(QStringLiteral("ordernumber")).asString();
    QStringList values;
    // The lookup reads the number from the head table by id; the first returned value is the
    // number.
    return LookUpById(m, info.headTable, QStringLiteral("ordernumber"), id, &values)
            ? values.value(0)
            : QString();
}

Result RecalcOpenDocument(TDatabaseModule &m)
{
    TradeKind kind;
    // kind is written only when this returns true, and it is used only then.
    if (CurrentTradeKind(&kind))
        return m.RecalcTotals(kind);
    // With no card open there are no totals to store; only the item lines are read again.
    m.ReopenItemsQuery();
    return Result::success();
}

QString CountedItemsCondition(int objectTag)
{
    if (objectTag == 0)
        return QStringLiteral("1");
    // Under tag 1 a line counts when it has no product code but a non-empty group, or when its
    // code equals its group byte for byte. For example, code "" with group "A" counts, and "X"
    // with "X" counts, but "x" with "X" does not.
    if (objectTag == 1)
        return QStringLiteral("((CHAR_LENGTH(IFNULL(items.productcode,''))=0 AND "
                              "CHAR_LENGTH(IFNULL(items.customerorder,''))>0) OR "
                              "BINARY IFNULL(items.productcode,'')="
                              "BINARY IFNULL(items.customerorder,''))");
    // Any tag other than 0 or 1 counts no lines.
    return QStringLiteral("0");
}
