// Deleting an order with its lines.

#include "core/DataUnit.h"

#include "core/DataUnitPrivate.h"
#include "core/DataUnitWrites.h"
#include "platform/Dataset.h"
#include "platform/Prompt.h"

#include <QSqlError>
#include <QSqlQuery>

using namespace DataUnitRows;
using namespace DataUnitWrites;

namespace {

const QString readFailed = QStringLiteral("Kunne ikke lese varelinjene i ordren.");

// Why the order's lines keep it from being deleted; empty when nothing does. With lock, the
// lines are read under a row lock (inside the delete's transaction).
Result deleteRefusal(const QSqlDatabase &db, int orderId, bool lock, QString *refusal)
{
    refusal->clear();
    QSqlQuery q(db);
    // An invoice id counts only while that invoice exists: a line whose invoice was deleted
    // belongs to the order alone again.
    q.prepare(QStringLiteral("SELECT IFNULL(items.volume,0), invoice.id FROM items "
                             "LEFT JOIN invoice ON invoice.id=items.invoiceid "
                             "WHERE items.orderid=?") +
              (lock ? QStringLiteral(" FOR UPDATE") : QString()));
    q.addBindValue(orderId);
    if (!q.exec())
        return Result::failure(readFailed, q.lastError().text());
    bool delivered = false;
    bool invoiced = false;
    while (q.next()) {
        delivered = delivered || q.value(0).toDouble() > 0;
        invoiced = invoiced || !q.value(1).isNull();
    }
    if (invoiced)
        *refusal = QStringLiteral("Ordren kan ikke slettes: varelinjene hører til en faktura.");
    else if (delivered)
        *refusal = QStringLiteral("Ordren kan ikke slettes: varer i ordren er levert fra lager.");
    return Result::success();
}

} // namespace

Result TDatabaseModule::DeleteOrder()
{
    Dataset *order = OrderTable;
    if (!order->isActive() || order->isEmpty())
        return Result::success();
    if (order->state() == Dataset::State::Insert) {
        order->cancel();
        return Result::success();
    }
    const int orderId = currentId(order);
    if (orderId <= 0)
        return Result::success();
    if (!order->canModify())
        return notice(MyConnection, QStringLiteral("Du har ikke tilgang til å slette ordrer."));

    QString refusal;
    const Result read = deleteRefusal(MyConnection, orderId, false, &refusal);
    if (!read)
        return report(MyConnection, read);
    if (!refusal.isEmpty())
        return notice(MyConnection, refusal);
    if (ConfirmItemDelete &&
        !Prompt::askYesNo(QStringLiteral("Vil du slette denne posten?"), false))
        return Result::failure(QString());

    WaitCursor wait(CursorShape::SqlWait);
    const bool showingLines = ItemsQuery->isActive() &&
            ItemsWhere == QStringLiteral("orderid=") + QString::number(orderId);
    Result result;
    {
        MessagesAfterWork held;
        FlagGuard asked(ConfirmItemDelete, false);
        result = runCommittedWrite(MyConnection, {order, ItemsQuery}, [&]() -> Result {
            // Read again under the lock: another workstation may have delivered or invoiced
            // the order since the question.
            QString lockedRefusal;
            const Result locked = deleteRefusal(MyConnection, orderId, true, &lockedRefusal);
            if (!locked)
                return locked;
            if (!lockedRefusal.isEmpty())
                return Result::failure(lockedRefusal);
            if (currentId(order) != orderId && !order->gotoBookmark(orderId))
                return Result::failure(QStringLiteral("Ordren finnes ikke lenger."));
            QSqlQuery lines(MyConnection);
            lines.prepare(QStringLiteral("DELETE FROM items WHERE orderid=?"));
            lines.addBindValue(orderId);
            if (!lines.exec())
                return Result::failure(QStringLiteral("Kunne ikke slette varelinjene i ordren."),
                                       lines.lastError().text());
            const Result deleted = order->deleteRecord();
            if (!deleted)
                return deleted.message().isEmpty()
                        ? Result::failure(QStringLiteral("Kunne ikke slette ordren."),
                                          deleted.detail())
                        : deleted;
            return Result::success();
        });
    }
    if (result && showingLines)
        ReopenItemsQuery();
    return result;
}
