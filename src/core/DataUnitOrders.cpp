// Deleting an order or an offer with its lines.

#include "core/DataUnit.h"

#include "core/DataUnitPrivate.h"
#include "core/DataUnitWrites.h"
#include "core/DeleteRight.h"
#include "platform/Dataset.h"
#include "platform/Prompt.h"
#include "platform/SqlQuery.h"

#include <QSqlError>

using namespace DataUnitRows;
using namespace DataUnitWrites;

namespace {

const QString readFailed = QStringLiteral("Kunne ikke lese varelinjene i ordren.");

// Why the order's lines keep it from being deleted; empty when nothing does. With lock, the
// lines are read under a row lock (inside the delete's transaction).
Result deleteRefusal(const QSqlDatabase &db, int orderId, bool lock, QString *refusal)
{
    refusal->clear();
    SqlQuery q(db);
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

// Received goods stay in stock: a purchase order with a line taken into stock stays too.
Result poDeleteRefusal(const QSqlDatabase &db, int poId, bool lock, QString *refusal)
{
    refusal->clear();
    SqlQuery q(db);
    q.prepare(QStringLiteral("SELECT IFNULL(volume,0) FROM items WHERE poid=?") +
              (lock ? QStringLiteral(" FOR UPDATE") : QString()));
    q.addBindValue(poId);
    if (!q.exec())
        return Result::failure(QStringLiteral("Kunne ikke lese varelinjene i bestillingen."),
                               q.lastError().text());
    while (q.next()) {
        if (q.value(0).toDouble() > 0) {
            *refusal = QStringLiteral("Bestillingen kan ikke slettes: varer i bestillingen er "
                                      "tatt inn på lager.");
            break;
        }
    }
    return Result::success();
}

} // namespace

namespace {

// What sets the deletes of an order and of an offer apart.
struct HeadDelete
{
    Dataset *head;
    const char *linkColumn; // of items
    QString noRight;
    QString gone;
    QString linesFailed;
    QString headFailed;
    // Why the lines keep the head from being deleted (read under a lock with lock set).
    std::function<Result(int id, bool lock, QString *refusal)> refusal;
};

// The head with its lines in one transaction, after the shared question; no stock moves.
Result deleteHeadWithLines(TDatabaseModule &m, const HeadDelete &d)
{
    Dataset *head = d.head;
    if (!head->isActive() || head->isEmpty())
        return Result::success();
    if (head->state() == Dataset::State::Insert) {
        head->cancel();
        return Result::success();
    }
    const int headId = currentId(head);
    if (headId <= 0)
        return Result::success();
    const QSqlDatabase db = m.MyConnection;
    // A head opened read-only lacks the write right on its table: that is the letter named.
    if (!head->canModify())
        return WriteAllowed(*head) ? notice(db, d.noRight) : Result::failure(QString());
    if (!DeleteAllowed(*head) || !DeleteAllowed(QStringLiteral("items")))
        return Result::failure(QString());

    QString refusal;
    if (d.refusal) {
        const Result read = d.refusal(headId, false, &refusal);
        if (!read)
            return report(db, read);
        if (!refusal.isEmpty())
            return notice(db, refusal);
    }
    if (ConfirmItemDelete &&
        !Prompt::askYesNo(QStringLiteral("Vil du slette denne posten?"), false))
        return Result::failure(QString());

    WaitCursor wait(CursorShape::SqlWait);
    const QString link = QString::fromLatin1(d.linkColumn);
    const bool showingLines = m.ItemsQuery->isActive() &&
            ItemsWhere == link + QLatin1Char('=') + QString::number(headId);
    Result result;
    {
        MessagesAfterWork held;
        FlagGuard asked(ConfirmItemDelete, false);
        result = runCommittedWrite(db, {head, m.ItemsQuery}, [&]() -> Result {
            if (d.refusal) {
                // Read again under the lock: another workstation may have changed the lines
                // since the question.
                QString lockedRefusal;
                const Result locked = d.refusal(headId, true, &lockedRefusal);
                if (!locked)
                    return locked;
                if (!lockedRefusal.isEmpty())
                    return Result::failure(lockedRefusal);
            }
            if (currentId(head) != headId && !head->gotoBookmark(headId))
                return Result::failure(d.gone);
            // An order's lines leave "I ordre" of their products.
            if (link == QLatin1String("orderid")) {
                SqlQuery codes(db);
                codes.prepare(QStringLiteral("SELECT DISTINCT productcode FROM items WHERE "
                                             "orderid=?"));
                codes.addBindValue(headId);
                if (!codes.exec())
                    return Result::failure(d.linesFailed, codes.lastError().text());
                QStringList products;
                while (codes.next())
                    products << codes.value(0).toString();
                m.LinesChanging({}, products);
            }
            SqlQuery lines(db);
            lines.prepare(QStringLiteral("DELETE FROM items WHERE ") + link + QStringLiteral("=?"));
            lines.addBindValue(headId);
            if (!lines.exec())
                return Result::failure(d.linesFailed, lines.lastError().text());
            const Result deleted = head->deleteRecord();
            if (!deleted)
                return deleted.message().isEmpty() ? Result::failure(d.headFailed, deleted.detail())
                                                   : deleted;
            return Result::success();
        });
    }
    if (result && showingLines)
        m.ReopenItemsQuery();
    return result;
}

} // namespace

Result TDatabaseModule::DeleteOrder()
{
    const QSqlDatabase db = MyConnection;
    return deleteHeadWithLines(*this,
                               {OrderTable, "orderid",
                                QStringLiteral("Du har ikke tilgang til å slette ordrer."),
                                QStringLiteral("Ordren finnes ikke lenger."),
                                QStringLiteral("Kunne ikke slette varelinjene i ordren."),
                                QStringLiteral("Kunne ikke slette ordren."),
                                [db](int id, bool lock, QString *refusal) {
                                    return deleteRefusal(db, id, lock, refusal);
                                }});
}

Result TDatabaseModule::DeleteOffer()
{
    // Offers move no stock and have no invoice: any offer may go, whatever its status.
    return deleteHeadWithLines(*this,
                               {OfferTable,
                                "offerid",
                                QStringLiteral("Du har ikke tilgang til å slette tilbud."),
                                QStringLiteral("Tilbudet finnes ikke lenger."),
                                QStringLiteral("Kunne ikke slette varelinjene i tilbudet."),
                                QStringLiteral("Kunne ikke slette tilbudet."),
                                {}});
}

Result TDatabaseModule::DeletePO()
{
    const QSqlDatabase db = MyConnection;
    return deleteHeadWithLines(*this,
                               {POTable, "poid",
                                QStringLiteral("Du har ikke tilgang til å slette innkjøp."),
                                QStringLiteral("Bestillingen finnes ikke lenger."),
                                QStringLiteral("Kunne ikke slette varelinjene i bestillingen."),
                                QStringLiteral("Kunne ikke slette bestillingen."),
                                [db](int id, bool lock, QString *refusal) {
                                    return poDeleteRefusal(db, id, lock, refusal);
                                }});
}
