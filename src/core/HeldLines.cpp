#include "core/HeldLines.h"

#include "core/AccessRights.h"
#include "core/TradeKinds.h"

#include <QSqlError>
#include <QSqlQuery>

namespace {

const QString invoicedOrder = QStringLiteral("Faktura");

QString changedElsewhereText(TradeKind kind, const QString &status)
{
    if (kind == TradeKind::Order)
        return QStringLiteral("Ordren er fakturert på en annen arbeidsstasjon, og varelinjene "
                              "kan ikke endres lenger. Endringen ble ikke lagret.");
    return QStringLiteral("Fakturaen har fått status «%1» på en annen arbeidsstasjon, og "
                          "varelinjene kan ikke endres lenger. Endringen ble ikke lagret.")
            .arg(status);
}

} // namespace

QString ReadOnlyLinesText()
{
    return QStringLiteral("Varelinjene er skrivebeskyttet og kan ikke endres.");
}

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

Result HeldLinesRefusal(const QSqlDatabase &db, bool lock, QString *refusal)
{
    refusal->clear();
    TradeKind kind = TradeKind::Order;
    int id = 0;
    if (!HeldLinesDocument(&kind, &id))
        return Result::success();
    const TradeKindInfo &info = TradeKindOf(kind);
    if (!HasWriteRight(info.rightsArea) || !HasWriteRight(QStringLiteral("items"))) {
        *refusal = ReadOnlyLinesText();
        return Result::success();
    }
    if (kind != TradeKind::Order && kind != TradeKind::Invoice)
        return Result::success();
    const QString readFailed = QStringLiteral("Kunne ikke lese dokumentet varelinjene hører til.");
    QSqlQuery head(db);
    head.prepare(QStringLiteral("SELECT status FROM ") + info.headTable +
                 QStringLiteral(" WHERE id=?") +
                 (lock ? QStringLiteral(" FOR UPDATE") : QString()));
    head.addBindValue(id);
    if (!head.exec())
        return Result::failure(readFailed, head.lastError().text());
    if (!head.next())
        return Result::success();
    const QString status = head.value(0).toString();
    const bool closed =
            kind == TradeKind::Order ? status == invoicedOrder : !IsInvoiceChangeable(status);
    bool lineInvoiced = false;
    if (!closed && kind == TradeKind::Order) {
        // The lines may have gone to an invoice before the order's status followed.
        QSqlQuery lines(db);
        lines.prepare(QStringLiteral("SELECT invoice.id FROM items JOIN invoice ON "
                                     "invoice.id=items.invoiceid WHERE items.orderid=? LIMIT 1") +
                      (lock ? QStringLiteral(" FOR UPDATE") : QString()));
        lines.addBindValue(id);
        if (!lines.exec())
            return Result::failure(readFailed, lines.lastError().text());
        lineInvoiced = lines.next();
    }
    if (closed || lineInvoiced)
        *refusal = lock ? changedElsewhereText(kind, status) : ReadOnlyLinesText();
    return Result::success();
}
