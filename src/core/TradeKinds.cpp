#include "core/TradeKinds.h"

#include "platform/Dataset.h"
#include "platform/SqlText.h"

#include <array>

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

struct CardState
{
    std::array<std::function<void()>, 4> closers;
};

CardState &cards()
{
    static CardState s;
    return s;
}

int index(TradeKind kind)
{
    return int(kind);
}

} // namespace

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
    return TradeKindOf(kind).statuses->contains(status, Qt::CaseSensitive);
}

bool IsClosedOrderStatus(const QString &status)
{
    return status == QLatin1String("Faktura") || status == QLatin1String("Balanse") ||
            status == QLatin1String("Ferdig") || status == QLatin1String("Kreditordre");
}

bool IsInvoiceChangeable(const QString &status)
{
    return status == QLatin1String("Ikke fakturert");
}

QString TradeDocumentTitle(TradeKind kind, const QString &number)
{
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
    DefaultVatCode = head->fieldByName(QStringLiteral("vatcode")).asInteger();
}

bool CurrentTradeKind(TradeKind *kind)
{
    for (TradeKind k : {TradeKind::Order, TradeKind::PO, TradeKind::Offer, TradeKind::Invoice}) {
        if (*TradeKindOf(k).currentId != 0) {
            if (kind)
                *kind = k;
            return true;
        }
    }
    return false;
}

Result RecalcOpenDocument(TDatabaseModule &m)
{
    TradeKind kind;
    if (CurrentTradeKind(&kind))
        return m.RecalcTotals(kind);
    m.ReopenItemsQuery();
    return Result::success();
}

QString CountedItemsCondition(int objectTag)
{
    if (objectTag == 0)
        return QStringLiteral("1");
    if (objectTag == 1)
        return QStringLiteral("((CHAR_LENGTH(IFNULL(items.productcode,''))=0 AND "
                              "CHAR_LENGTH(IFNULL(items.customerorder,''))>0) OR "
                              "BINARY IFNULL(items.productcode,'')="
                              "BINARY IFNULL(items.customerorder,''))");
    return QStringLiteral("0");
}
