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

// The status the head dataset of the held document holds as read (not as typed), when it
// stands on that document; empty otherwise.
QString HeldDocumentReadStatus(TDatabaseModule &m);

// Why the held document's lines may not be written; empty when they may (or no document is
// held). A document whose head row is gone refuses them (DocumentGoneText). Without the write right
// on the document's table or on the lines they are read-only; an order that has become an invoice,
// or an invoice no longer "Ikke fakturert", keeps its lines as they are. With lock the rows are
// read with a row lock inside the open transaction, and the refusal says that another workstation
// changed the document: readStatus is then the status the writer read the document with (empty when
// it did not), and a document already closed then is left to the writer's own rules (a credit order
// of an invoiced order), only a change since is refused; lineId (above 0) is an order's line being
// written, read with the invoice readInvoiceId, which counts as closed when it has reached another
// invoice since (before the order's status followed). Without lock a closed document's refusal
// names why (invoiced, booked), and names the other workstation when readStatus differs from the
// stored.
Result HeldLinesRefusal(const QSqlDatabase &db, bool lock, QString *refusal,
                        const QString &readStatus = QString(), qint64 lineId = 0,
                        qint64 readInvoiceId = 0);

// HeldDocumentReadStatus of a document named by kind and id.
QString DocumentReadStatus(TDatabaseModule &m, TradeKind kind, int id);

// HeldLinesRefusal for the lines of the document named by kind and id, whatever the item query
// holds: the document a line is written into is the one checked and locked.
Result DocumentLinesRefusal(const QSqlDatabase &db, TradeKind kind, int id, bool lock,
                            QString *refusal, const QString &readStatus = QString(),
                            qint64 lineId = 0, qint64 readInvoiceId = 0);

// Before a routine adds lines to the document of kind and id that a card shows (hours, an
// import): the head row locked inside the open transaction; a document whose lines may not be
// written is refused, a closed one naming why.
Result NewLinesRefusal(const QSqlDatabase &db, TradeKind kind, int id, QString *refusal);

// The text of lines that may not be changed for want of a right.
QString ReadOnlyLinesText();

// Why a write of the head row id of a document of kind may not be stored: its stored status,
// read with a row lock inside the open transaction, has closed the document since the writer
// read it with readStatus (an order invoiced, an invoice booked or paid, an offer accepted, a
// purchase order received, paid or cancelled), or the row is gone (DocumentGoneText). Empty
// when it may; a document closed already
// when it was read is left to the writer's own rules, as for its lines.
Result HeadWriteRefusal(const QSqlDatabase &db, TradeKind kind, int id, const QString &readStatus,
                        QString *refusal);

// The refusal of a write for a document of kind whose head row is gone (deleted at another
// workstation): every check above gives it, and nothing of the write is stored.
QString DocumentGoneText(TradeKind kind);

// DocumentGoneText when the head row id of a document of kind is gone, read with a shared lock
// inside the open transaction (a delete at another workstation waits for it); empty when it is
// there. For work that makes something of a document without writing it (a new document).
Result HeadGoneRefusal(const QSqlDatabase &db, TradeKind kind, int id, QString *refusal);

// Whether a document of kind with this status no longer lets a card change its head.
bool IsHeadClosed(TradeKind kind, const QString &status);
