/*
 * Decides whether a trade document's head row or its item lines may be written, by reading the
 * head row inside the caller's open transaction and comparing its stored status with the status
 * the writer read. Every check reports a refusal through its refusal parameter as user text, and
 * an empty refusal means the write may go on; the Result fails only when a query fails.
 * HeldLinesRefusal finds the document from ItemsWhere through HeldLinesDocument and hands it to
 * DocumentLinesRefusal, which NewLinesRefusal also calls with a marker status. IsHeadClosed is the
 * one state rule shared by the head and line checks.
 */
#include "core/HeldLines.h"

#include "core/AccessRights.h"
#include "core/DeleteRight.h"
#include "core/TradeKinds.h"
#include "platform/Dataset.h"
#include "platform/SqlQuery.h"

#include <QSqlError>

namespace {

// The one order status IsHeadClosed counts as closed.
const QString invoicedOrder = QStringLiteral("Faktura");

// The read status NewLinesRefusal passes: no status was read, and a closed document's refusal
// names why rather than another workstation.
const QString NewLinesStatus = QStringLiteral("\x01new lines");

// Used only when the refusal is put down to another workstation: an order gets a fixed text, an
// invoice names the status it has now.
QString changedElsewhereText(TradeKind kind, const QString &status)
{
    if (kind == TradeKind::Order)
        return QStringLiteral("Ordren er fakturert på en annen arbeidsstasjon, og varelinjene "
                              "kan ikke endres lenger. Endringen ble ikke lagret.");
    return QStringLiteral("Fakturaen har fått status «%1» på en annen arbeidsstasjon, og "
                          "varelinjene kan ikke endres lenger. Endringen ble ikke lagret.")
            .arg(status);
}

// An invoice in one of these states has been booked.
bool isBookedInvoice(const QString &status)
{
    // closedLinesText uses these four states to say "bokført" instead of naming the status.
    return status == QLatin1String("Fakturert") || status == QLatin1String("Betalt") ||
            status == QLatin1String("Purring") || status == QLatin1String("Kreditert");
}

// Lines of a document that was closed when the card read it: the reason, not only the lock.
QString closedLinesText(TradeKind kind, const QString &status)
{
    // Text for a document already closed when it was read, so it names the reason and not another
    // workstation.
    if (kind == TradeKind::Order)
        return QStringLiteral("Ordren er fakturert, og varelinjene kan ikke endres.");
    if (isBookedInvoice(status))
        return QStringLiteral("Fakturaen er bokført, og varelinjene kan ikke endres.");
    return QStringLiteral("Fakturaen har status «%1», og varelinjene kan ikke endres.").arg(status);
}

// An invoice now "Fakturert" is called booked; any other status is named. PO leaves the switch and
// gets the purchase text after it.
QString headChangedElsewhereText(TradeKind kind, const QString &status)
{
    const QString rest = QStringLiteral(" på en annen arbeidsstasjon og kan ikke endres lenger. "
                                        "Endringen ble ikke lagret.");
    switch (kind) {
    case TradeKind::Order:
        return QStringLiteral("Ordren er fakturert") + rest;
    case TradeKind::Invoice:
        if (status == QLatin1String("Fakturert"))
            return QStringLiteral("Fakturaen er bokført") + rest;
        return QStringLiteral("Fakturaen har fått status «%1»").arg(status) + rest;
    case TradeKind::Offer:
        return QStringLiteral("Tilbudet har fått status «%1»").arg(status) + rest;
    case TradeKind::PO:
        break;
    }
    return QStringLiteral("Innkjøpet har fått status «%1»").arg(status) + rest;
}

} // namespace

// Order, offer and purchase order are closed only by the listed statuses, so an empty or unknown
// status counts as open; an invoice is closed whenever IsInvoiceChangeable refuses its status.
bool IsHeadClosed(TradeKind kind, const QString &status)
{
    switch (kind) {
    case TradeKind::Order:
        return status == invoicedOrder;
    case TradeKind::Invoice:
        return !IsInvoiceChangeable(status);
    case TradeKind::Offer:
        return status == QLatin1String("Tilsagn");
    case TradeKind::PO:
        break;
    }
    return status == QLatin1String("Alt mottatt") || status == QLatin1String("Faktura inn") ||
            status == QLatin1String("Betalt") || status == QLatin1String("Kansellert");
}

QString DocumentGoneText(TradeKind kind)
{
    return Dataset::rowGoneText(TradeKindOf(kind).headTable);
}

// An id of 0 or less is an unsaved document and is never refused; the shared lock makes a
// concurrent delete wait until this transaction ends.
Result HeadGoneRefusal(const QSqlDatabase &db, TradeKind kind, int id, QString *refusal)
{
    refusal->clear();
    if (id <= 0)
        return Result::success();
    SqlQuery head(db);
    head.prepare(QStringLiteral("SELECT 1 FROM ") + TradeKindOf(kind).headTable +
                 QStringLiteral(" WHERE id=? LOCK IN SHARE MODE"));
    head.addBindValue(id);
    if (!head.exec())
        return Result::failure(QStringLiteral("Kunne ikke lese dokumentet."),
                               head.lastError().text());
    if (!head.next())
        *refusal = DocumentGoneText(kind);
    return Result::success();
}

Result HeadWriteRefusal(const QSqlDatabase &db, TradeKind kind, int id, const QString &readStatus,
                        QString *refusal)
{
    // Cleared first so that every success path that finds nothing leaves the refusal empty.
    refusal->clear();
    if (id <= 0)
        return Result::success();
    const TradeKindInfo &info = TradeKindOf(kind);
    SqlQuery head(db);
    head.prepare(QStringLiteral("SELECT status FROM ") + info.headTable +
                 QStringLiteral(" WHERE id=? FOR UPDATE"));
    head.addBindValue(id);
    if (!head.exec())
        return Result::failure(QStringLiteral("Kunne ikke lese dokumentet som skulle lagres."),
                               head.lastError().text());
    // Deleted at another workstation: an UPDATE would find nothing, and what the save writes
    // beside it (numbers, lines' marks) would belong to no document.
    if (!head.next()) {
        *refusal = DocumentGoneText(kind);
        return Result::success();
    }
    // A document the writer already read as closed is left to the writer's own rules, so its
    // stored status is not compared.
    if (IsHeadClosed(kind, readStatus))
        return Result::success();
    const QString status = head.value(0).toString();
    // Refused only when the status changed since the read and the new one closes the document.
    // Example: an order read as "Ny" and now stored as "Faktura" is refused; one read as "Faktura"
    // returned above.
    if (status != readStatus && IsHeadClosed(kind, status))
        *refusal = headChangedElsewhereText(kind, status);
    return Result::success();
}

// The marker status with lock true makes DocumentLinesRefusal skip the read-status shortcut and
// pick the closed-document text.
Result NewLinesRefusal(const QSqlDatabase &db, TradeKind kind, int id, QString *refusal)
{
    // A document closed already is no other workstation's doing: the reason is named.
    return DocumentLinesRefusal(db, kind, id, true, refusal, NewLinesStatus);
}

QString ReadOnlyLinesText()
{
    return QStringLiteral("Varelinjene er skrivebeskyttet og kan ikke endres.");
}

// The first kind whose link column prefixes ItemsWhere decides. Example: "<link column>=42" gives
// that kind and 42; "=0", "=abc" or "=42 AND ..." fails toInt or the sign test and gives false
// without trying the other kinds.
bool HeldLinesDocument(TradeKind *kind, int *id)
{
    for (TradeKind k : TradeKinds()) {
        const QString prefix = TradeKindOf(k).linkColumn + QLatin1Char('=');
        if (!ItemsWhere.startsWith(prefix))
            continue;
        bool isId = false;
        const int n = ItemsWhere.mid(prefix.size()).toInt(&isId);
        if (!isId || n <= 0)
            return false;
        *kind = k;
        *id = n;
        return true;
    }
    return false;
}

QString HeldDocumentReadStatus(TDatabaseModule &m)
{
    TradeKind kind = TradeKind::Order;
    int id = 0;
    if (!HeldLinesDocument(&kind, &id))
        return QString();
    return DocumentReadStatus(m, kind, id);
}

// Gives the field's old value, so a status typed in the card but not yet posted does not count;
// empty when the head dataset stands on another document, is empty, inactive or inserting.
QString DocumentReadStatus(TDatabaseModule &m, TradeKind kind, int id)
{
    Dataset *head = m.HeadTable(kind);
    if (!head || !head->isActive() || head->isEmpty() || head->state() == Dataset::State::Insert)
        return QString();
    const Field headId = head->findField(QStringLiteral("id"));
    const Field status = head->findField(QStringLiteral("status"));
    if (!headId.isValid() || !status.isValid() || headId.asInteger() != id)
        return QString();
    return status.oldValue().toString();
}

Result HeldLinesRefusal(const QSqlDatabase &db, bool lock, QString *refusal,
                        const QString &readStatus, qint64 lineId, qint64 readInvoiceId)
{
    refusal->clear();
    TradeKind kind = TradeKind::Order;
    int id = 0;
    if (!HeldLinesDocument(&kind, &id))
        return Result::success();
    return DocumentLinesRefusal(db, kind, id, lock, refusal, readStatus, lineId, readInvoiceId);
}

// Checks run in this order: rights, existence of the head row, kind, the status the writer read,
// the stored status, then an order line's invoice.
Result DocumentLinesRefusal(const QSqlDatabase &db, TradeKind kind, int id, bool lock,
                            QString *refusal, const QString &readStatus, qint64 lineId,
                            qint64 readInvoiceId)
{
    refusal->clear();
    if (id <= 0)
        return Result::success();
    const TradeKindInfo &info = TradeKindOf(kind);
    // The lines are read-only for a user without these letters: the refusal names the one
    // missing and its table.
    *refusal = MissingRightRefusal(info.rightsArea + QStringLiteral("=RW;items=RW;"));
    if (!refusal->isEmpty())
        return Result::success();
    const auto closedBy = [kind](const QString &status) { return IsHeadClosed(kind, status); };
    const bool newLines = readStatus == NewLinesStatus;
    const QString readFailed = QStringLiteral("Kunne ikke lese dokumentet varelinjene hører til.");
    // Read for every kind of document: a line of one that is gone belongs to nothing. Locked,
    // a delete at another workstation waits for the write, or the write finds it gone.
    SqlQuery head(db);
    head.prepare(QStringLiteral("SELECT status FROM ") + info.headTable +
                 QStringLiteral(" WHERE id=?") +
                 (lock ? QStringLiteral(" FOR UPDATE") : QString()));
    head.addBindValue(id);
    if (!head.exec())
        return Result::failure(readFailed, head.lastError().text());
    if (!head.next()) {
        *refusal = DocumentGoneText(kind);
        return Result::success();
    }
    // Only orders and invoices close their lines by their state.
    if (kind != TradeKind::Order && kind != TradeKind::Invoice)
        return Result::success();
    // Locked and read as closed already: left to the writer, like HeadWriteRefusal; the marker
    // status is not a real read status and is excluded.
    if (lock && !newLines && !readStatus.isEmpty() && closedBy(readStatus))
        return Result::success();
    const QString status = head.value(0).toString();
    const bool closed = closedBy(status);
    bool lineInvoiced = false;
    // Only for a saved order line under the lock, and only when the user may read invoices. A row
    // joined to an invoice other than readInvoiceId counts as invoiced; a line with no invoice
    // gives no row. Example: read with invoice 0, now on invoice 17, is refused.
    if (!closed && lock && kind == TradeKind::Order && lineId > 0 &&
        HasReadRight(QStringLiteral("invoice"))) {
        SqlQuery line(db);
        line.prepare(QStringLiteral("SELECT invoice.id FROM items JOIN invoice ON "
                                    "invoice.id=items.invoiceid WHERE items.id=? FOR UPDATE"));
        line.addBindValue(lineId);
        if (!line.exec())
            return Result::failure(readFailed, line.lastError().text());
        lineInvoiced = line.next() && line.value(0).toLongLong() != readInvoiceId;
    }
    // Locked writes and unlocked reads whose read status differs from the stored one blame another
    // workstation; new lines and unlocked reads with no or the same status get the reason.
    // Example: unlocked, read "Ny", stored "Faktura" blames another workstation; read empty names
    // the invoicing.
    if (closed || lineInvoiced)
        *refusal = !newLines && (lock || (!readStatus.isEmpty() && readStatus != status))
                ? changedElsewhereText(kind, status)
                : closedLinesText(kind, status);
    return Result::success();
}
