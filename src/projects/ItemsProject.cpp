/*
 * Builds the item-line filters and statements for project withdrawals and consumption, and moves
 * withdrawals onto an order. TransferWithdrawalsToOrder works on the shared TDatabaseModule. It
 * reads ItemsQuery again under the current ItemsWhere, sets orderid on every line in one write,
 * sums the order again and books the moved lines back on their own project and part. Last it puts
 * ItemsWhere back and reopens ItemsQuery. WithdrawalWhere, ConsumptionColumn and
 * ConsumptionStatement only build text and change no state.
 */
#include "projects/ItemsProject.h"

#include "core/DataUnit.h"
#include "core/DataUnitWrites.h"
#include "core/DeleteRight.h"
#include "platform/Dataset.h"
#include "platform/Prompt.h"
#include "platform/SqlQuery.h"

#include <QMap>
#include <QSqlError>

using namespace DataUnitWrites;

QString WithdrawalWhere(int projectId, int partId, bool byPartOnly)
{
    // With byPartOnly the project id is ignored: part 4 gives "subprojectid=4" plus
    // WithdrawalCondition.
    if (byPartOnly)
        return QStringLiteral("subprojectid=") + QString::number(partId) + WithdrawalCondition;
    QString s = QStringLiteral("projectid=") + QString::number(projectId);
    // Project 12 with part 4 gives "projectid=12 AND subprojectid=4"; with part 0 or below,
    // "projectid=12" alone.
    if (partId > 0)
        s += QStringLiteral(" AND subprojectid=") + QString::number(partId);
    return s + WithdrawalCondition;
}

Result TransferWithdrawalsToOrder(TDatabaseModule &m, int *moved)
{
    // Zeroed first, so the caller reads 0 after every early return, a "Nei" and a failed write.
    if (moved)
        *moved = 0;
    Dataset *order = m.OrderTable;
    Dataset *items = m.ItemsQuery;
    const QSqlDatabase db = m.MyConnection;
    if (!order->isActive() || order->isEmpty())
        return notice(db, TransferNoOrder);
    const int orderId = order->fieldByName(QStringLiteral("id")).asInteger();
    if (orderId <= 0)
        return notice(db, TransferNoOrder);
    if (m.IsOrderClosed())
        return notice(db, TransferClosedOrder);
    // Kept because summing the order leaves ItemsWhere on the order's lines; both the failure path
    // and the end put it back.
    const QString where = ItemsWhere;
    // Without the read right on the lines the refusal has been shown and nothing is moved.
    if (!m.ReopenItemsQuery())
        return Result::failure(QString());
    // Asked only when "Ja" may move the lines.
    if (!WriteAllowed(QStringLiteral("items")))
        return Result::failure(QString());
    if (!Prompt::askYesNo(QStringLiteral("Vil du overføre alle varene til ordre ") +
                          order->fieldByName(QStringLiteral("ordernumber")).asString() +
                          QLatin1Char('?')))
        return Result::success();
    int count = 0;
    // The ids of the moved lines by their project and part.
    QMap<std::pair<int, int>, QStringList> links;
    // The always-true test edits every row ItemsQuery shows, and the given text is the message of
    // a failed write.
    const Result r = editEachRow(
            db, items, [](Dataset &) { return true; },
            [&](Dataset &line) {
                line.fieldByName(QStringLiteral("orderid")).setAsInteger(orderId);
                links[{line.fieldByName(QStringLiteral("projectid")).asInteger(),
                       line.fieldByName(QStringLiteral("subprojectid")).asInteger()}]
                        << QString::number(line.fieldByName(QStringLiteral("id")).asInteger());
                ++count;
            },
            QStringLiteral("Kunne ikke overføre varene, ingenting er endret."));
    // The filter is put back and the list read again so that it shows the withdrawals; moved stays
    // 0.
    if (!r) {
        ItemsWhere = where;
        m.ReopenItemsQuery();
        return report(db, r);
    }
    if (moved)
        *moved = count;
    // The order's sums take in the lines; that leaves ItemsQuery on the order's lines. Summing
    // gives every line of the order the order's project and part, so the moved lines get their
    // own back: they stay booked on the project they were taken out for.
    Result totals = count > 0 ? m.RecalcOrderTotals() : Result::success();
    // With the example above this runs two UPDATEs: "id IN (5,7)" bound to 3, 0 and the order id,
    // then "id IN (9)" bound to 3, 2 and the order id.
    if (totals && !links.isEmpty())
        totals = report(db, runWrite(db, {items}, [&]() -> Result {
                            for (auto it = links.cbegin(); it != links.cend(); ++it) {
                                SqlQuery q(db);
                                // The ids are numbers this code formatted itself, so they are
                                // joined into the IN list, while project, part and order are
                                // bound; orderid=? keeps the change to lines on this order.
                                q.prepare(QStringLiteral("UPDATE items SET projectid=?, "
                                                         "subprojectid=? WHERE orderid=? AND "
                                                         "id IN (") +
                                          it.value().join(QLatin1Char(',')) + QLatin1Char(')'));
                                q.addBindValue(it.key().first);
                                q.addBindValue(it.key().second);
                                q.addBindValue(orderId);
                                if (!q.exec())
                                    return Result::failure(
                                            QStringLiteral("Kan ikke oppdatere varelinjene."),
                                            q.lastError().text());
                            }
                            return Result::success();
                        }));
    // Runs whatever the summing and re-booking gave, so ItemsQuery always ends on the withdrawals
    // again.
    ItemsWhere = where;
    m.ReopenItemsQuery();
    return totals;
}

QString ConsumptionColumn(int comboIndex)
{
    // Any index other than 1 or 2, -1 included, falls to "itemcount".
    switch (comboIndex) {
    case 1:
        return QStringLiteral("itemdelivered");
    case 2:
        return QStringLiteral("itemremain");
    default:
        return QStringLiteral("itemcount");
    }
}

QString ConsumptionStatement(ConsumptionGrid grid, const QString &column, int projectId, int partId)
{
    QString kind;
    // Each grid adds its own condition on the line's links; AllLines only leaves out offer lines.
    switch (grid) {
    case ConsumptionGrid::AllLines:
        kind = QStringLiteral(" and (offerid=0 or offerid is NULL)");
        break;
    case ConsumptionGrid::Purchases:
        kind = QStringLiteral(" and poid>0");
        break;
    case ConsumptionGrid::Orders:
        kind = QStringLiteral(" and orderid>0");
        break;
    case ConsumptionGrid::Withdrawals:
        kind = QStringLiteral(" and (invoiceid=0 or invoiceid is NULL) and (poid=0 or poid is "
                              "NULL) and (orderid=0 or orderid is NULL) and (offerid=0 or "
                              "offerid is NULL)");
        break;
    }
    const QString part =
            partId > 0 ? QStringLiteral(" and subprojectid=") + QString::number(partId) : QString();
    // For Orders, "itemdelivered", project 7 and part 0 this is " from items where projectid=7 and
    // orderid>0 and itemdelivered>0".
    const QString lines = QStringLiteral(" from items where projectid=") +
            QString::number(projectId) + part + kind + QStringLiteral(" and ") + column +
            QStringLiteral(">0");
    // Text and unit come from the code's first line, so that a code with lines in two units
    // still shows as one row.
    return QStringLiteral("select g.varenr, f.producttext as varetekst, g.antall, f.piece as "
                          "enh, g.linjer from (select productcode as varenr, sum(") +
            column + QStringLiteral(") as antall, count(*) as linjer, min(id) as firstid") + lines +
            QStringLiteral(" group by productcode) g join items f on f.id=g.firstid order by "
                           "f.piece, g.varenr");
}
