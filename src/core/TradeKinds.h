#pragma once

// The four kinds of trade document and what the offer, order, purchase-order and invoice
// cards share: the letters, the state vocabularies, the state of a new head, the open filter
// of each head dataset, the link columns of item lines and the current-document ids.
//
// States are stored as the text itself and compared exactly: a text that differs from the
// vocabulary in case or blanks is no state at all (the open filters compare the bytes too).

#include "core/DataUnit.h"
#include "platform/SqlText.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class Dataset;

// In the order the cards offer them.
extern const QStringList OfferStatusText;
extern const QStringList OrderStatusText;
extern const QStringList POStatusText;
extern const QStringList InvoiceStatusText;

struct TradeKindInfo
{
    TradeKind kind;
    QString headTable; // "offer", "orders", "po", "invoice"
    QString rightsArea; // the head table's area
    QString letter; // "T", "O", "B", "F": print titles and PDF file names
    QString itemsKind; // "offer", "order", "po", "invoice" (OpenDocumentItems)
    QString linkColumn; // "offerid", ... in items
    QString newState; // the status of a new head
    QString openFilter; // the default filter of the head dataset
    const QStringList *statuses;
    int *currentId; // CurrentOfferId, ...
};

const TradeKindInfo &TradeKindOf(TradeKind kind);
const QList<TradeKind> &TradeKinds();

// Exact (case- and blank-sensitive) membership of the kind's vocabulary.
bool IsTradeStatus(TradeKind kind, const QString &status);
// "Faktura", "Balanse", "Ferdig" or "Kreditordre" ("Kontant" is hidden, not closed).
bool IsClosedOrderStatus(const QString &status);
// Only an invoice that is "Ikke fakturert" may be changed.
bool IsInvoiceChangeable(const QString &status);
// The same in SQL, of the head status the expression gives: the condition that a document of
// the kind may still have its totals stored (an order not closed, an invoice not sent; any
// offer or purchase order).
QString TotalsStorableSql(TradeKind kind, const QString &status);
// Per product code of the lines of open orders, what is still to be delivered (ordered less
// what delivering has taken from stock, the line's `volume`): the product's "I ordre". SQL
// of a SELECT giving `productcode` and `quantity`; extra (SQL on `items` as `i`, or empty)
// narrows the lines.
QString UndeliveredOnOpenOrdersSql(const QString &extra);
// An UPDATE making "I ordre" of every product of the stock location's table (a plain
// identifier) what its open orders still have to deliver; rows already right are not written.
QString RecountOnOrderSql(const QString &productTable);

// The SQL condition on `items` of the lines a document's totals count, by the head's
// `object_tag`: every line with 0; with 1 (tender layout) only the group headers (no product
// code but a group, or the code equal to the group, case, accents and trailing blanks and
// all); none with any other.
QString CountedItemsCondition(int objectTag);

// The print title of a document ("O" and the order number) and its PDF file name in the
// folder of setting "PDF-mappe" ("O5127.PDF").
QString TradeDocumentTitle(TradeKind kind, const QString &number);
QString TradeDocumentPdfName(TradeKind kind, const QString &number);

// ---- the current documents: at most one of the four cards is open

// Each card installs the routine that closes its window (the purchase-order card also frees
// it). Unset while the card does not exist.
void SetTradeCardCloser(TradeKind kind, std::function<void()> closer);

// The close routines: close the card when it is open and clear its current id (and, for the
// offer and order cards, DefaultVatCode).
void CloseOfferForm();
void CloseOrderForm();
void ClosePOForm();
void CloseInvoiceForm();
void CloseTradeCard(TradeKind kind);

// A card of this kind is being shown on the document headId: the other three cards close
// and clear their ids, and this kind's current id becomes headId.
void TradeCardShown(TradeKind kind, int headId);
// The card's shown row changed (another row, activation, after a save).
void TradeCardRowChanged(TradeKind kind, int headId);
// The card closed: its id (and DefaultVatCode of the offer and order cards) back to 0.
void TradeCardClosed(TradeKind kind);
// The offer and order cards give new lines the head's VAT code (on show, save and change).
void ApplyHeadVatCode(TradeKind kind);

// The kind whose current id is set, tried in the order order, purchase order, offer,
// invoice; false when none is.
bool CurrentTradeKind(TradeKind *kind);
// The number (`ordernumber`) of the document of the kind whose card is open (its current id):
// as the card shows it when the head dataset stands on the card's row, else as its table
// holds it. Empty when no card of the kind is open, or the row cannot be read.
QString OpenDocumentNumber(TDatabaseModule &m, TradeKind kind);
// The totals of the open document (order, purchase order, offer, invoice: the first whose
// card is open), or only the lines read again when none is.
Result RecalcOpenDocument(TDatabaseModule &m);
