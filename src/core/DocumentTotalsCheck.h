#pragma once

// The one check every route that adds or changes item lines runs before its lines are kept:
// each line may fit its own columns while the document's totals (ordertotal and its siblings,
// decimal(15,2), the weight decimal(15,3)) can no longer hold what the lines add up to.

#include "core/DataUnit.h"
#include "platform/Result.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>

#include <utility>

class Dataset;

using TradeDocument = std::pair<TradeKind, int>;

// A line about to be posted: its values as the row rules store them, and its id (0 for a new
// line), whose stored values it replaces.
struct PendingItemLine
{
    int id = 0;
    double price = 0;
    double count = 0;
    double discount = 0;
    double cost = 0;
    double weight = 0;
    int vatCode = 0;
    QString productCode;
    QString group; // customerorder
};

// Whether each document's totals, as its lines in the database (with the pending line in place
// of its stored values) give them, fit the head's columns. A failure names the document, the
// total and the limit, in Norwegian. Run inside the transaction that wrote the lines, before it
// commits, so that a refusal takes them back; documents of id 0 or below are left out.
// With store (and no pending line), each document that passes gets the totals its lines give
// stored in its head (where the user may write it and its status allows; not a tender
// layout's, whose headers are priced by the totals routine).
Result CheckDocumentTotals(const QSqlDatabase &db, const QList<TradeDocument> &documents,
                           const PendingItemLine *pending = nullptr, bool store = false);
// CheckDocumentTotals of each document once, with store, before the transaction open on db
// commits (at once when none is open): for work that writes lines by statements, and for the
// row rules. So every route that changes lines in a transaction ends with its documents'
// stored totals equal to their lines.
Result CheckDocumentTotalsBeforeCommit(const QSqlDatabase &db,
                                       const QList<TradeDocument> &documents);
// The documents new lines are given: those the current ids name (CurrentOrderId, ...).
QList<TradeDocument> CurrentTradeDocuments();
// The documents a line of an item query belongs to, by its link columns.
QList<TradeDocument> TradeDocumentsOf(Dataset &line);
