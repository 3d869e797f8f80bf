// Deleting an invoice with its lines.

#include "core/DataUnit.h"

#include "core/DataUnitPrivate.h"
#include "core/DataUnitWrites.h"
#include "core/DeleteRight.h"
#include "core/TradeKinds.h"
#include "platform/Dataset.h"
#include "platform/Prompt.h"
#include "platform/SqlQuery.h"

#include <QSqlError>

using namespace DataUnitRows;
using namespace DataUnitWrites;

namespace {

const QString refusedText = QStringLiteral("Kan ikke slette denne fakturaen.");

// The status the database holds for the invoice (empty when it is gone, so a deleted one is
// refused too); with lock, read under a row lock inside the delete's transaction.
Result storedStatus(const QSqlDatabase &db, int invoiceId, bool lock, QString *status)
{
    status->clear();
    SqlQuery q(db);
    q.prepare(QStringLiteral("SELECT IFNULL(status,'') FROM invoice WHERE id=?") +
              (lock ? QStringLiteral(" FOR UPDATE") : QString()));
    q.addBindValue(invoiceId);
    if (!q.exec())
        return Result::failure(QStringLiteral("Kunne ikke lese fakturaen."), q.lastError().text());
    if (q.next())
        *status = q.value(0).toString();
    return Result::success();
}

bool execBound(const QSqlDatabase &db, const QString &statement, int id, QString *error)
{
    SqlQuery q(db);
    q.prepare(statement);
    q.addBindValue(id);
    if (q.exec())
        return true;
    *error = statement + QLatin1Char('\n') + q.lastError().text();
    return false;
}

} // namespace

Result TDatabaseModule::DeleteInvoice()
{
    Dataset *invoice = InvoiceTable;
    if (!invoice->isActive() || invoice->isEmpty())
        return Result::success();
    if (invoice->state() == Dataset::State::Insert) {
        invoice->cancel();
        return Result::success();
    }
    const int invoiceId = currentId(invoice);
    if (invoiceId <= 0)
        return Result::success();
    if (!invoice->canModify())
        return WriteAllowed(*invoice)
                ? notice(MyConnection,
                         QStringLiteral("Du har ikke tilgang til å slette fakturaer."))
                : Result::failure(QString());
    // The lines of an order go back to it: their order is read and the line changed, so
    // those rights count as much as the deletes.
    if (!DeleteAllowed(*invoice) || !RouteAllowed(QStringLiteral("items=DW;orders=R;invoice=R;")))
        return Result::failure(QString());

    QString status;
    const Result read = storedStatus(MyConnection, invoiceId, false, &status);
    if (!read)
        return report(MyConnection, read);
    if (!IsInvoiceChangeable(status))
        return notice(MyConnection, refusedText);
    if (!Prompt::askYesNo(QStringLiteral("Slette denne fakturaen?"), false))
        return Result::failure(QString());

    WaitCursor wait(CursorShape::SqlWait);
    const bool showingLines = ItemsQuery->isActive() &&
            ItemsWhere == QStringLiteral("invoiceid=") + QString::number(invoiceId);
    Result result;
    {
        MessagesAfterWork held;
        result = runCommittedWrite(MyConnection, {invoice, ItemsQuery}, [&]() -> Result {
            // Read again under the lock: another workstation may have booked it since.
            QString lockedStatus;
            const Result locked = storedStatus(MyConnection, invoiceId, true, &lockedStatus);
            if (!locked)
                return locked;
            if (!IsInvoiceChangeable(lockedStatus))
                return Result::failure(refusedText);
            // A line of an order that exists stays with the order, which may then be invoiced
            // again; the invoice's own lines go.
            QString error;
            if (!execBound(MyConnection,
                           QStringLiteral("UPDATE items JOIN orders ON orders.id=items.orderid "
                                          "SET items.invoiceid=0 WHERE items.invoiceid=?"),
                           invoiceId, &error) ||
                !execBound(MyConnection, QStringLiteral("DELETE FROM items WHERE invoiceid=?"),
                           invoiceId, &error))
                return Result::failure(QStringLiteral("Kunne ikke slette varelinjene i "
                                                      "fakturaen."),
                                       error);
            // By statement: the table's own delete asks again, and its question would take
            // its default answer while the work runs.
            if (!execBound(MyConnection, QStringLiteral("DELETE FROM invoice WHERE id=?"),
                           invoiceId, &error))
                return Result::failure(QStringLiteral("Kunne ikke slette fakturaen."), error);
            return Result::success();
        });
    }
    if (!result)
        return result;
    invoice->refresh();
    if (showingLines)
        ReopenItemsQuery();
    return result;
}
