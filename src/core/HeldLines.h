#pragma once

// Whether the item lines the item query holds for one document may be written: the rule every
// line write passes, the commands of the lines before they start and the item query's own
// posts and deletes under the lock of the document's head row.

#include "core/DataUnit.h"
#include "platform/Result.h"

#include <QSqlDatabase>
#include <QString>

// The document whose lines the item query holds (ItemsWhere "<link column>=<id>"); false when
// it holds no single document's lines.
bool HeldLinesDocument(TradeKind *kind, int *id);

// Why the held document's lines may not be written; empty when they may (or no document is
// held). Without the write right on the document's table or on the lines they are read-only;
// an order that has become an invoice, or an invoice no longer "Ikke fakturert", keeps its
// lines as they are. With lock the rows are read with a row lock inside the open transaction,
// and the refusal says that another workstation changed the document: readStatus is then the
// status the writer read the document with (empty when it did not), and a document already
// closed then is left to the writer's own rules (a credit order of an invoiced order), only a
// change since is refused; lineId (above 0) is an order's line being written, read with the
// invoice readInvoiceId, which counts as closed when it has reached another invoice since
// (before the order's status followed).
Result HeldLinesRefusal(const QSqlDatabase &db, bool lock, QString *refusal,
                        const QString &readStatus = QString(), qint64 lineId = 0,
                        qint64 readInvoiceId = 0);

// The text of lines that may not be changed for want of a right.
QString ReadOnlyLinesText();
