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

Result HeldLinesRefusal(const QSqlDatabase &db, bool lock, QString *refusal,
                        const QString &readStatus, qint64 lineId, qint64 readInvoiceId)
{
    refusal->clear();
    TradeKind kind = TradeKind::Order;
    int id = 0;
    if (!HeldLinesDocument(&kind, &id))
        return Result::success();
    const TradeKindInfo &info = TradeKindOf(kind);
    if (!HasReadRight(info.rightsArea) || !HasReadRight(QStringLiteral("items")) ||
        !HasWriteRight(info.rightsArea) || !HasWriteRight(QStringLiteral("items"))) {
        *refusal = ReadOnlyLinesText();
        return Result::success();
    }
    if (kind != TradeKind::Order && kind != TradeKind::Invoice)
        return Result::success();
    const auto closedBy = [kind](const QString &status) {
        return kind == TradeKind::Order ? status == invoicedOrder : !IsInvoiceChangeable(status);
    };
    if (lock && !readStatus.isEmpty() && closedBy(readStatus))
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
    const bool closed = closedBy(status);
    bool lineInvoiced = false;
    if (!closed && lock && kind == TradeKind::Order && lineId > 0 &&
        HasReadRight(QStringLiteral("invoice"))) {
        QSqlQuery line(db);
        line.prepare(QStringLiteral("SELECT invoice.id FROM items JOIN invoice ON "
                                    "invoice.id=items.invoiceid WHERE items.id=? FOR UPDATE"));
        line.addBindValue(lineId);
        if (!line.exec())
            return Result::failure(readFailed, line.lastError().text());
        lineInvoiced = line.next() && line.value(0).toLongLong() != readInvoiceId;
    }
    if (closed || lineInvoiced)
        *refusal = lock ? changedElsewhereText(kind, status) : ReadOnlyLinesText();
    return Result::success();
}
